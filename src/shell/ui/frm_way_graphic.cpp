/*
 * Lets the user choose, preview and remove the route picture of a time-space plan. The constructor
 * copies the file name, the grey flag and the picture into members; TakeFile and RemovePicture
 * work on those copies alone and call ShowPicture so that the controls match them. The plan's
 * settings and the diagram's picture change only in Apply, which the Ok button calls before
 * closing, so leaving by Abbrechen has nothing to undo.
 */
#include "shell/ui/frm_way_graphic.h"

#include "document/plan/bar_document.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/prompt.h"
#include "views/route_picture.h"
#include "views/ui/time_space_calendar.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

TfrmWayGraphic::TfrmWayGraphic(TKX_TimeSpaceCalendar &diagram, QWidget *parent) : QDialog(parent), m_diagram(diagram)
{
    setObjectName(QStringLiteral("frmWayGraphic"));
    setWindowTitle(QStringLiteral("Streckengrafik"));
    const TKX_TSCalendarHeader &settings = diagram.Document().TimeSpaceItems().Settings();
    m_file = settings.WayGraphic;
    m_gray = settings.WayGraphicGray;
    // Taken from the diagram, not loaded here from m_file, so the preview does not depend on the
    // file still being in its place.
    m_image = diagram.RoutePicture();
    auto *layout = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Streckengrafik Dateiname"), this));
    bedWayGraphic = new QLineEdit(this);
    bedWayGraphic->setObjectName(QStringLiteral("bedWayGraphic"));
    bedWayGraphic->setReadOnly(true);
    fileRow->addWidget(bedWayGraphic, 1);
    m_browse = new QToolButton(this);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setObjectName(QStringLiteral("btnBrowse"));
    fileRow->addWidget(m_browse);
    m_remove = new QToolButton(this);
    m_remove->setText(QStringLiteral("X"));
    m_remove->setObjectName(QStringLiteral("btnRemove"));
    fileRow->addWidget(m_remove);
    layout->addLayout(fileRow);
    auto *previewBox = new QGroupBox(QStringLiteral("Vorschau"), this);
    auto *previewLayout = new QVBoxLayout(previewBox);
    imgWayGraphic = new QLabel(previewBox);
    imgWayGraphic->setObjectName(QStringLiteral("imgWayGraphic"));
    imgWayGraphic->setScaledContents(true);
    imgWayGraphic->setMinimumSize(485, 130);
    previewLayout->addWidget(imgWayGraphic, 0, Qt::AlignCenter);
    lblBitmapSize = new QLabel(previewBox);
    lblBitmapSize->setObjectName(QStringLiteral("lblBitmapSize"));
    previewLayout->addWidget(lblBitmapSize);
    layout->addWidget(previewBox);
    cedWayGraphicPaint = new QCheckBox(QStringLiteral("Streckengrafik am Bildschirm anzeigen"), this);
    cedWayGraphicPaint->setObjectName(QStringLiteral("cedWayGraphicPaint"));
    cedWayGraphicPaint->setChecked(settings.PaintGraphic);
    layout->addWidget(cedWayGraphicPaint);
    cedGrayScale = new QCheckBox(QStringLiteral("In Graustufen umwandeln"), this);
    cedGrayScale->setObjectName(QStringLiteral("cedGrayScale"));
    cedGrayScale->setChecked(m_gray);
    layout->addWidget(cedGrayScale);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        Apply();
        done(1);
    });
    // Ok ends with 1 and Abbrechen with 2, while Escape or closing the window ends with
    // QDialog::Rejected, which is 0. A caller has to compare with 1; a test for non-zero would
    // take Abbrechen for Ok.
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(m_browse, &QToolButton::clicked, this, &TfrmWayGraphic::Browse);
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (CurrentPrompt().Ask(pkConfirmation, QStringLiteral("Wollen Sie die Streckengrafik aus diesem Projekt entfernen?"),
                                pbNo | pbOK, prNo) == prOK)
            RemovePicture();
    });
    // The grey form is made while loading, so a change of the box reads the file again with the
    // new m_gray. The signal is connected after setChecked above; connected earlier, opening the
    // dialog with grey set would already cause a reload.
    connect(cedGrayScale, &QCheckBox::toggled, this, [this](bool gray) {
        m_gray = gray;
        if (!m_file.isEmpty())
            TakeFile(m_file);
    });
    ShowPicture();
}

void TfrmWayGraphic::ShowPicture()
{
    bedWayGraphic->setText(m_file);
    imgWayGraphic->clear();
    cedGrayScale->setEnabled(false);
    cedWayGraphicPaint->setEnabled(false);
    m_remove->setVisible(!m_file.isEmpty() && QFileInfo::exists(m_file));
    if (!m_image.isNull()) {
        const double aspect = double(m_image.width()) / m_image.height();
        int width = 485;
        // Fits the picture into the preview with its proportions kept, trying the full width
        // first. 1000 x 200 has the aspect 5 and becomes 485 x 97; 800 x 600 would be 364 high, so
        // it gets the height 129 and the width 172. The label stretches its contents, so its own
        // size must have the right proportions.
        int height = int(std::nearbyint(485 / aspect));
        if (height >= 130) {
            width = int(std::nearbyint(aspect * 129));
            height = 129;
        }
        imgWayGraphic->setFixedSize(width, height);
        imgWayGraphic->setPixmap(QPixmap::fromImage(m_image));
        cedGrayScale->setEnabled(true);
        cedWayGraphicPaint->setEnabled(true);
    }
    // Counts the decoded pixels in memory, not the size of the file: 4000000 bytes show as "3,815
    // MB", no picture as "0,000 MB". asprintf writes a point in every locale, which is then
    // replaced by the German comma.
    const double megabytes = double(m_image.sizeInBytes()) / 1048576;
    lblBitmapSize->setText(QString::asprintf("%.3f", megabytes).replace(QLatin1Char('.'), QLatin1Char(',')) +
                           QStringLiteral(" MB"));
}

bool TfrmWayGraphic::TakeFile(const QString &fileName)
{
    // Loads into a local first: after an error the former name and picture stay and the display is
    // not touched.
    routepicture::Loaded loaded = routepicture::Load(fileName, m_gray);
    if (!loaded.Error.isEmpty()) {
        CurrentPrompt().Tell(pkWarning, loaded.Error);
        return false;
    }
    m_file = fileName;
    m_image = std::move(loaded.Image);
    ShowPicture();
    return true;
}

void TfrmWayGraphic::RemovePicture()
{
    m_file.clear();
    m_image = QImage();
    ShowPicture();
}

void TfrmWayGraphic::Browse()
{
    const QString folder = m_file.isEmpty() ? QFileInfo(m_diagram.Document().FileName()).absolutePath() : m_file;
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Streckengrafik"), folder,
        QStringLiteral("Alle (*.jpg *.jpeg *.bmp *.tif *.png);;JPEG-Grafikdatei (*.jpg);;JPEG-Grafikdatei (*.jpeg);;"
                       "Bitmaps (*.bmp);;TIFF 6.0 Dateien (*.tif);;Portable Network Graphic Dateien (*.png)"),
        nullptr, QFileDialog::DontUseNativeDialog);
    if (!file.isEmpty())
        TakeFile(file);
}

bool TfrmWayGraphic::Apply()
{
    TKX_TSCalendarHeader &settings = m_diagram.Document().TimeSpaceItems().Settings();
    if (m_file == settings.WayGraphic && m_gray == settings.WayGraphicGray &&
        cedWayGraphicPaint->isChecked() == settings.PaintGraphic)
        return false;
    m_diagram.Document().DocumentChanged();
    settings.WayGraphic = m_file;
    settings.WayGraphicGray = m_gray;
    // Without a picture the flag is stored as false even if the box is still ticked, as
    // ShowPicture only disables the box.
    settings.PaintGraphic = cedWayGraphicPaint->isChecked() && !m_image.isNull();
    m_diagram.SetRoutePicture(m_image);
    return true;
}
