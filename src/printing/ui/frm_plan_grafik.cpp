/*
 * Edits the pictures of a plan directly in the document: each field change goes into the current
 * picture at once. SetPlanForm therefore copies the pictures first, and done() either reports the
 * change or puts that copy back. ShowPicture carries values from the picture to the fields and the
 * edit handlers carry them the other way, with m_silent keeping one from setting off the other.
 * List rows equal picture indexes, so adding or deleting a picture is followed by RebuildList.
 */
#include "printing/ui/frm_plan_grafik.h"

#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/plan/bar_document.h"
#include "foundation/help_system.h"
#include "foundation/prompt.h"
#include "platform/help_viewer.h"
#include "printing/ui/dialog_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The page of the dialog in the program's help.
constexpr int kPlanGrafikHelpContext = 37000;
// Largest size of the preview in pixels; ShowPicture fits the picture's proportions into it.
constexpr int kPreviewWidth = 149;
constexpr int kPreviewHeight = 125;
// Dots per millimetre at 600 dots per inch.
constexpr double kDotsPerMm = 600 / 25.4;

QString SizeText(qint64 bytes)
{
    // Divides by 1024 * 1024 and uses the German decimal comma: 1572864 bytes read "1,500 MB".
    return QLocale(QLocale::German).toString(bytes / 1048576.0, 'f', 3) + QStringLiteral(" MB");
}

QSpinBox *MillimetreField(QWidget *parent, const char *name, const char *hint)
{
    auto *field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    // Negative distances are needed, for example for a picture standing to the left of the right
    // edge. The size fields share this range, and SizeEdited raises their negative values to 0.
    field->setRange(-9999, 9999);
    field->setToolTip(QString::fromUtf8(hint));
    return field;
}

QComboBox *EdgeList(QWidget *parent, const char *name, const QString &first, const QString &second)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    // The order matters: index 0 is the top or left edge and 1 the bottom or right one, and the
    // index is stored as the picture's edge reference.
    list->addItems({first, second});
    list->setToolTip(QStringLiteral("Bezugsrand der linken oberen Ecke für die Positionseingabe."));
    return list;
}

// The filter text of the open-picture dialog in Qt's form: "caption (patterns)" entries.
QString QtFilter(const QString &pairs)
{
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // Steps through caption and pattern in pairs; a last caption without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString caption = parts.at(i);
        const int open = caption.indexOf(u'(');
        // Cuts the patterns out of the caption, since they are appended again below with spaces
        // for semicolons. "Bilder (*.tif)|*.tif;*.png" becomes "Bilder (*.tif *.png)".
        if (open >= 0)
            caption = caption.left(open).trimmed();
        filters << caption + QStringLiteral(" (") + QString(parts.at(i + 1)).replace(u';', u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace

std::function<QString(QWidget *, const QString &)> TfrmPlanGrafik::AskPictureFile = [](QWidget *parent,
                                                                                       const QString &start) {
    // Gives an empty string if the user cancels, which the callers take as no choice.
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Grafik öffnen"), start,
                                        QtFilter(TfrmPlanGrafik::PictureFilter()), nullptr,
                                        QFileDialog::DontUseNativeDialog);
};

QString TfrmPlanGrafik::PictureFilter()
{
    // Captions and patterns alternate between the bars. QtFilter relies on that, so a new format
    // needs both parts.
    return QStringLiteral(
               "Alle (*.jpg;*.bmp;*.emf;*.wmf;*.dxf;*.tif;*.png;*.eps)|*.jpg;*.jpeg;*.bmp;*.emf;*.wmf;*.dxf;*.tif;*.png;*.eps"
               "|JPEG-Grafikdatei (*.jpg)|*.jpg") +
           QStringLiteral("|JPEG-Grafikdatei (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Erweiterte Metadateien (*.emf)|*.emf"
                          "|Metadateien (*.wmf)|*.wmf|DXF Dateien (*.dxf)|*.dxf") +
           QStringLiteral("|TIFF 6.0 Dateien (*.tif)|*.tif|Portable Network Graphic Dateien (*.png)|*.png"
                          "|Encapsulated PostScript Dateien (*.eps)|*.eps");
}

TfrmPlanGrafik::TfrmPlanGrafik(QWidget *parent) : QDialog(parent), m_backup(std::make_unique<TKX_GraphicList>())
{
    setObjectName(QStringLiteral("frmPlanGrafik"));
    setWindowTitle(QStringLiteral("Plangrafiken"));
    auto *layout = new QVBoxLayout(this);

    auto *tools = new QHBoxLayout;
    m_new = new QToolButton(this);
    m_new->setObjectName(QStringLiteral("tbNew"));
    m_new->setText(QStringLiteral("&Neu"));
    m_new->setToolTip(QStringLiteral("Neue Einstellungendatei erzeugen"));
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("tbDelete"));
    m_delete->setText(QStringLiteral("&Löschen"));
    m_delete->setToolTip(QStringLiteral("Aktuelle Einstellungendatei löschen"));
    tools->addWidget(m_new);
    tools->addWidget(m_delete);
    tools->addStretch(1);
    layout->addLayout(tools);

    auto *body = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("dbtlPlanGrafik"));
    m_list->setMinimumWidth(160);
    body->addWidget(m_list);

    auto *fields = new QVBoxLayout;
    auto *names = new QFormLayout;
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("dbeGrafikName"));
    m_title->setMaxLength(60);
    names->addRow(QStringLiteral("Bezeichnung der Grafik"), m_title);
    auto *pathRow = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("beGrafikPfad"));
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("beGrafikPfadButton"));
    m_browse->setText(QStringLiteral("..."));
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    names->addRow(QStringLiteral("Pfad und Dateiname"), pathRow);
    fields->addLayout(names);

    auto *place = new QGroupBox(QStringLiteral("Position der linken oberen Ecke"), this);
    auto *placeGrid = new QFormLayout(place);
    const auto addPlaceRow = [this, placeGrid](QSpinBox *distance, QComboBox *edge) {
        auto *row = new QHBoxLayout;
        row->addWidget(distance);
        row->addWidget(new QLabel(QStringLiteral("vom"), this));
        row->addWidget(edge);
        placeGrid->addRow(QStringLiteral("Abstand in mm"), row);
    };
    m_top = MillimetreField(this, "sedTop", "Abstand der linken oberen Ecke in mm vom oberen oder unteren Rand.");
    m_topRef = EdgeList(this, "pedTopRef", QStringLiteral("oberen Rand"), QStringLiteral("unteren Rand"));
    addPlaceRow(m_top, m_topRef);
    m_left = MillimetreField(this, "sedLeft", "Abstand der linken oberen Ecke in mm vom linken oder rechten Rand.");
    m_leftRef = EdgeList(this, "pedLeftRef", QStringLiteral("linken Rand"), QStringLiteral("rechten Rand"));
    addPlaceRow(m_left, m_leftRef);
    fields->addWidget(place);

    auto *size = new QGroupBox(QStringLiteral("Größe der Grafik"), this);
    auto *sizeGrid = new QFormLayout(size);
    m_width = MillimetreField(this, "sedWidth",
                              "Geben Sie die gewünschte Breite der Grafik ein, die Höhe wird automatisch berechnet.");
    m_height = MillimetreField(this, "sedHeight",
                               "Geben Sie die gewünschte Höhe der Grafik ein, die Breite wird automatisch berechnet.");
    sizeGrid->addRow(QStringLiteral("Breite in mm"), m_width);
    sizeGrid->addRow(QStringLiteral("Höhe in mm"), m_height);
    m_gray = new QCheckBox(QStringLiteral("In Graustufen umwandeln"), this);
    m_gray->setObjectName(QStringLiteral("cedGrayScale"));
    sizeGrid->addRow(m_gray);
    fields->addWidget(size);
    body->addLayout(fields, 1);

    auto *previewBox = new QGroupBox(QStringLiteral("Vorschau"), this);
    auto *previewLayout = new QVBoxLayout(previewBox);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("imgPreview"));
    m_preview->setToolTip(QStringLiteral("Vorschaufenster für die Grafik."));
    m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_preview->setScaledContents(true);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("lblBitmapSize"));
    previewLayout->addWidget(m_preview, 0, Qt::AlignCenter);
    previewLayout->addWidget(m_size);
    previewLayout->addStretch(1);
    body->addWidget(previewBox);
    layout->addLayout(body, 1);

    QDialogButtonBox *buttons = OkCancelButtons(*this);
    // The help file as a whole: the viewer opens no single page of it.
    QPushButton *help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    connect(help, &QPushButton::clicked, this, [] {
        if (!ShowHelpContext(kPlanGrafikHelpContext))
            TKX_HelpViewer::Instance().ShowHelpFile();
    });
    layout->addWidget(buttons);

    // RebuildList clears and refills the list with m_silent set, because the row changes in
    // between do not stand for a choice by the user.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        if (!m_silent)
            ShowPicture();
    });
    connect(m_new, &QToolButton::clicked, this, &TfrmPlanGrafik::NewPicture);
    connect(m_delete, &QToolButton::clicked, this, &TfrmPlanGrafik::DeletePicture);
    connect(m_browse, &QToolButton::clicked, this, &TfrmPlanGrafik::BrowseFile);
    // Unlike textChanged, textEdited reports typing only, so filling the field from code does not
    // come back as an edit.
    connect(m_title, &QLineEdit::textEdited, this, &TfrmPlanGrafik::TitleEdited);
    connect(m_path, &QLineEdit::editingFinished, this, [this] {
        // A cleared field is ignored and keeps the picture's file; otherwise merely leaving it
        // empty would count as an entry.
        if (m_silent || !CurrentPicture() || m_path->text().trimmed().isEmpty())
            return;
        TakeFile(m_path->text());
    });
    // valueChanged is also emitted when code sets a value, which is why SizeEdited, PlaceEdited
    // and GrayEdited first check m_silent.
    connect(m_width, &QSpinBox::valueChanged, this, [this] { SizeEdited(true); });
    connect(m_height, &QSpinBox::valueChanged, this, [this] { SizeEdited(false); });
    for (QSpinBox *field : {m_top, m_left})
        connect(field, &QSpinBox::valueChanged, this, &TfrmPlanGrafik::PlaceEdited);
    for (QComboBox *field : {m_topRef, m_leftRef})
        connect(field, &QComboBox::currentIndexChanged, this, &TfrmPlanGrafik::PlaceEdited);
    connect(m_gray, &QCheckBox::toggled, this, &TfrmPlanGrafik::GrayEdited);
    // There is nothing to edit until SetPlanForm has supplied a document.
    EnableFields(false);
}

// Defined where TKX_GraphicList is a complete type, which std::unique_ptr needs to delete the
// backup.
TfrmPlanGrafik::~TfrmPlanGrafik() = default;

bool TfrmPlanGrafik::ShowPlanGraphics(QWidget *parent, TKX_BarDocument &document)
{
    TfrmPlanGrafik dialog(parent);
    dialog.SetPlanForm(document);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmPlanGrafik::SetPlanForm(TKX_BarDocument &document)
{
    m_document = &document;
    // Only the first call takes the copy. A later one would otherwise save pictures already edited
    // here, and cancelling could not bring the earlier ones back.
    if (!m_backedUp) {
        m_backup->AssignFrom(document.Annotations().Pictures());
        m_backedUp = true;
    }
    RebuildList(0);
}

TKX_GraphicItem *TfrmPlanGrafik::CurrentPicture() const
{
    // Null without a document or without a selected row, so the handlers test the result before
    // they use it.
    if (!m_document || m_list->currentRow() < 0)
        return nullptr;
    return m_document->Annotations().Pictures().GetItem(m_list->currentRow());
}

void TfrmPlanGrafik::RebuildList(int current)
{
    m_silent = true;
    m_list->clear();
    // Needs m_document to be set, which each caller has made sure of.
    const TKX_GraphicList &pictures = m_document->Annotations().Pictures();
    for (int i = 0; i < pictures.Count(); ++i)
        m_list->addItem(pictures.GetItem(i)->Title());
    // Keeps the selection inside the list: after deleting row 2 of three pictures, row 1 is
    // selected. With no pictures the row is -1.
    m_list->setCurrentRow(pictures.Count() > 0 ? std::clamp(current, 0, pictures.Count() - 1) : -1);
    m_silent = false;
    // Forgetting the shown file and forcing the refresh makes the preview start anew. The call is
    // made by hand because the row handler was kept quiet above.
    m_shownFile.clear();
    ShowPicture(true);
}

void TfrmPlanGrafik::EnableFields(bool enable)
{
    // The delete button is not among these; ShowPicture switches it on its own.
    for (QWidget *field : std::initializer_list<QWidget *>{m_title, m_path, m_browse, m_top, m_topRef, m_left,
                                                           m_leftRef, m_width, m_height, m_gray})
        field->setEnabled(enable);
}

void TfrmPlanGrafik::ShowPicture(bool forceRefresh)
{
    const TKX_GraphicItem *picture = CurrentPicture();
    // Remembered and restored at the end, so that a call made while signals are already being
    // ignored does not lift that too early.
    const bool wasSilent = m_silent;
    m_silent = true;
    // Without a picture the fields are emptied and locked, so no values of a deleted picture stay
    // visible.
    if (!picture) {
        m_title->clear();
        m_delete->setEnabled(false);
        m_preview->clear();
        m_path->clear();
        for (QSpinBox *field : {m_top, m_left, m_width, m_height})
            field->setValue(0);
        m_topRef->setCurrentIndex(0);
        m_leftRef->setCurrentIndex(0);
        m_shownFile.clear();
        m_size->setText(SizeText(0));
        EnableFields(false);
        m_silent = wasSilent;
        return;
    }
    m_title->setText(picture->Title());
    m_delete->setEnabled(true);
    m_path->setText(picture->FileName());
    // Whole millimetres, cut toward zero; the picture keeps its exact values.
    m_top->setValue(int(picture->Top()));
    // Any reference other than 1 is shown as the top edge, and likewise as the left edge below.
    m_topRef->setCurrentIndex(picture->TopRef() == 1 ? 1 : 0);
    m_left->setValue(int(picture->Left()));
    m_leftRef->setCurrentIndex(picture->LeftRef() == 1 ? 1 : 0);
    m_width->setValue(int(picture->Width()));
    m_height->setValue(int(picture->Height()));
    m_gray->setChecked(picture->GrayScale());

    // Width divided by height. A picture without a usable ratio counts as square, which also
    // avoids dividing by zero.
    const double ratio = picture->AspectRatio() > 0 ? picture->AspectRatio() : 1;
    // Full width is tried first, and if that gets too high the height is fixed instead. A ratio of
    // 1.5 gives 149 x 99; a ratio of 1 would give 149 x 149 and becomes 125 x 125.
    QSize box(kPreviewWidth, int(std::lround(kPreviewWidth / ratio)));
    if (box.height() >= 126)
        box = QSize(int(std::lround(kPreviewHeight * ratio)), kPreviewHeight);
    // Another picture's file redraws the preview. Changes that keep the file name, such as the
    // grey setting, have to force it.
    if (picture->FileName() != m_shownFile || forceRefresh) {
        m_preview->clear();
        m_preview->setFixedSize(box);
        if (picture->Loaded()) {
            QImage shown(box, QImage::Format_ARGB32_Premultiplied);
            // A white ground lets transparent parts look as they would on paper.
            shown.fill(Qt::white);
            QPainter painter(&shown);
            picture->Draw(painter, QRectF(QPointF(0, 0), QSizeF(box)));
            // Painting has to be finished before the image is turned into a pixmap.
            painter.end();
            m_preview->setPixmap(QPixmap::fromImage(shown));
            m_size->setText(SizeText(picture->FileSize()));
        } else {
            m_size->setText(SizeText(0));
        }
        const QString extension = QFileInfo(picture->FileName()).suffix().toUpper();
        m_gray->setText(extension == QStringLiteral("DXF") ? QStringLiteral("In Schwarz-Weiß umwandeln")
                                                           : QStringLiteral("In Graustufen umwandeln"));
        m_shownFile = picture->FileName();
    }
    EnableFields(true);
    // Metafiles and PostScript are not turned grey.
    const QString extension = QFileInfo(picture->FileName()).suffix().toUpper();
    // Must follow EnableFields(true), which has just enabled this box together with the others.
    m_gray->setEnabled(!(QStringList{QStringLiteral("WMF"), QStringLiteral("EMF"), QStringLiteral("EPS")}.contains(extension)));
    m_silent = wasSilent;
}

void TfrmPlanGrafik::NewPicture()
{
    if (!m_document)
        return;
    TKX_GraphicList &pictures = m_document->Annotations().Pictures();
    // The picture is added before a file is asked for, so cancelling the file choice still leaves
    // a new entry without title and file.
    pictures.AddItem(std::make_unique<TKX_GraphicItem>(&pictures));
    // New pictures stand at the end, so selecting the last row makes CurrentPicture() return the
    // one just added.
    RebuildList(pictures.Count() - 1);
    const QString file = AskPictureFile ? AskPictureFile(this, QFileInfo(m_document->FileName()).absolutePath()) : QString();
    TKX_GraphicItem *picture = CurrentPicture();
    // Only the last ending is dropped: "logo.v2.png" gives the title "logo.v2".
    picture->SetTitle(file.isEmpty() ? QString() : QFileInfo(file).completeBaseName());
    m_list->currentItem()->setText(picture->Title());
    if (!file.isEmpty()) {
        m_path->setText(file);
        TakeFile(file);
    }
    // Needed for the cases in which TakeFile was not called or gave up early and so did not
    // refresh the fields.
    ShowPicture(true);
    EnableFields(true);
    m_title->setFocus();
}

void TfrmPlanGrafik::DeletePicture()
{
    TKX_GraphicItem *picture = CurrentPicture();
    if (!picture)
        return;
    const QString question = QStringLiteral("Wollen Sie die Grafik <%1> wirklich aus dem Projekt entfernen?").arg(picture->Title());
    // Only an explicit yes deletes, and No is the preset. The picture leaves the document at once,
    // but cancelling the dialog restores it from the backup.
    if (CurrentPrompt().Ask(pkConfirmation, question, pbYes | pbNo, prNo) != prYes)
        return;
    const int row = m_list->currentRow();
    m_document->Annotations().Pictures().DeleteItem(row);
    // Passing the old row selects the picture that moved up into its place.
    RebuildList(row);
}

void TfrmPlanGrafik::BrowseFile()
{
    const TKX_GraphicItem *picture = CurrentPicture();
    if (!picture || !AskPictureFile)
        return;
    // Starts at the picture's present file, or in the plan's folder if it has none yet.
    const QString start = !picture->FileName().isEmpty() ? picture->FileName()
                                                         : QFileInfo(m_document->FileName()).absolutePath();
    const QString file = AskPictureFile(this, start);
    if (file.isEmpty())
        return;
    m_path->setFocus();
    // Setting the text does not emit editingFinished, so the file is taken over by the explicit
    // call below.
    m_path->setText(file);
    TakeFile(file);
}

bool TfrmPlanGrafik::TakeFile(const QString &text)
{
    TKX_GraphicItem *picture = CurrentPicture();
    const QString file = text.trimmed();
    if (!picture || file.isEmpty())
        return false;
    // A folder is refused as well, and the picture keeps its previous file.
    if (!QFileInfo(file).isFile()) {
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Grafikdatei nicht gefunden !!!"));
        m_path->setFocus();
        return false;
    }
    // Leaving the path field calls this method even if nothing was changed. Returning here avoids
    // a reload that would reset the size and position the user has set. Upper and lower case are
    // not told apart.
    if (file.compare(picture->FileName(), Qt::CaseInsensitive) == 0)
        return true;
    // The name goes in first because LoadPicture() takes no argument and works from the item.
    picture->SetFileName(file);
    if (!picture->LoadPicture()) {
        CurrentPrompt().Tell(pkWarning, picture->ImportErrorText());
        m_silent = true;
        m_path->clear();
        m_silent = false;
        m_path->setFocus();
        return false;
    }
    // The size it prints at 600 dots per inch; a metafile's stored size is taken as hundredths
    // of a millimetre at that resolution.
    double width = 0;
    double height = 0;
    if (picture->ImageKind() == TKX_GraphicItem::gkMetafile) {
        // A stored width of 100 mm becomes 10000, and 10000 / 236.2 gives a width of about 42.3
        // mm.
        const QSizeF stored = picture->Metafile().SizeMM() * 100;
        width = stored.width() / (600 / 2.54);
        height = stored.height() / (600 / 2.54);
    } else {
        // There are about 23.62 dots to a millimetre, so an image 2362 dots wide comes out at
        // about 100 mm.
        width = picture->Image().width() / kDotsPerMm;
        height = picture->Image().height() / kDotsPerMm;
    }
    // Only a picture below 30 mm in both directions is enlarged: 20 x 10 mm with a ratio of 2
    // becomes 60 x 30 mm. One long side is enough to leave the size alone.
    if (width < 30 && height < 30) {
        height = 30;
        width = 30 * picture->AspectRatio();
    }
    picture->SetWidth(width);
    picture->SetHeight(height);
    // At the bottom right corner of the printable area.
    picture->SetTopRef(1);
    picture->SetLeftRef(1);
    // The fields place the top left corner, so it is moved off the two edges by the picture's own
    // size. The signs differ: a picture of 60 x 30 mm gets top 30 from the bottom edge and left
    // -60 from the right edge.
    picture->SetTop(height);
    picture->SetLeft(-width);
    // Brings the new size, position and preview into the fields without the edit handlers writing
    // the whole millimetres back.
    ShowPicture(true);
    return true;
}

void TfrmPlanGrafik::TitleEdited(const QString &title)
{
    TKX_GraphicItem *picture = CurrentPicture();
    if (m_silent || !picture)
        return;
    picture->SetTitle(title);
    // The list holds its own copy of the title, so it has to be changed along with the picture.
    m_list->currentItem()->setText(title);
}

void TfrmPlanGrafik::SizeEdited(bool width)
{
    TKX_GraphicItem *picture = CurrentPicture();
    if (m_silent || !picture)
        return;
    // Setting the other field would otherwise call this method again and shift the value just
    // typed. At a ratio of 1.5, width 100 gives height 67, and computing back from 67 would give
    // width 101.
    m_silent = true;
    QSpinBox *edited = width ? m_width : m_height;
    // The field accepts negative numbers, but a size does not go below 0.
    if (edited->value() < 0)
        edited->setValue(0);
    const double ratio = picture->AspectRatio() > 0 ? picture->AspectRatio() : 1;
    if (width) {
        picture->SetWidth(m_width->value());
        m_height->setValue(int(std::lround(m_width->value() / ratio)));
        // Takes the rounded field value, so the picture and the display agree after an edit: width
        // 100 at a ratio of 1.5 is stored with height 67, not 66.67.
        picture->SetHeight(m_height->value());
    } else {
        picture->SetHeight(m_height->value());
        m_width->setValue(int(std::lround(m_height->value() * ratio)));
        picture->SetWidth(m_width->value());
    }
    m_silent = false;
}

void TfrmPlanGrafik::PlaceEdited()
{
    TKX_GraphicItem *picture = CurrentPicture();
    if (m_silent || !picture)
        return;
    // Writes only the field that was changed, as the others show cut values. A top of 12.7 is
    // displayed as 12 and has to stay 12.7 when only the left distance is edited. sender() is
    // valid only in a call made by a signal.
    QObject *edited = sender();
    if (edited == m_top)
        picture->SetTop(m_top->value());
    else if (edited == m_left)
        picture->SetLeft(m_left->value());
    else if (edited == m_topRef)
        picture->SetTopRef(m_topRef->currentIndex());
    else if (edited == m_leftRef)
        picture->SetLeftRef(m_leftRef->currentIndex());
}

void TfrmPlanGrafik::GrayEdited(bool grey)
{
    TKX_GraphicItem *picture = CurrentPicture();
    if (m_silent || !picture)
        return;
    picture->SetGrayScale(grey);
    // The file name is still the same, so the preview must be forced to show the new setting.
    ShowPicture(true);
}

void TfrmPlanGrafik::done(int result)
{
    if (m_document) {
        if (result == QDialog::Accepted) {
            // The pictures were already changed while editing; what is left on OK is to tell the
            // document. This happens even if no field was touched.
            m_document->DocumentChanged();
        } else {
            // Every end without OK puts the plan's pictures back as they were.
            TKX_GraphicList &pictures = m_document->Annotations().Pictures();
            // The list object stays in place and only its contents are exchanged for the saved
            // ones.
            pictures.Clear();
            pictures.AssignFrom(*m_backup);
        }
    }
    QDialog::done(result);
}
