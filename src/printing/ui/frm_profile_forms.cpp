// The print form pages of the profile editor: general, page, header, footer, address, logo and
// legend.
#include "printing/ui/frm_profile_parts.h"

#include "document/annotations/graphic_item.h"
#include "document/profiles/field_list.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/formular_picture.h"
#include "document/profiles/printed_field.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"
#include "printing/ui/frm_add_fields.h"
#include "printing/ui/frm_plan_grafik.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Data role under which a tree node or grid cell keeps the index of its entry in the form's list.
// Rows can't be used as indexes, because grids leave blank rows for unused lines and the column
// tree is sorted. Side captions in the column tree carry -1, and filler cells carry nothing, so
// their QVariant is invalid.
constexpr int kFormItemIndexRole = Qt::UserRole;
// Holds the address line's mask on the example cell, so that the delegate can paint the formatted
// text while the cell's own text stays the bare value.
constexpr int kFormMaskRole = Qt::UserRole + 1;
// Holds a QFont for the example cell; it is read when painting and goes stale if the line's font
// changes without the grid being refilled.
constexpr int kFormFontRole = Qt::UserRole + 2;
// The calendar head's colours a form gets when coloured titles are switched on without any.
constexpr TColor kFormDefaultColors[] = {15780518, 12639424, 15793151};
// What the address grid's example and the picture grid's title and file cells hold at most.
constexpr int kFormAddressValueLength = 50;
// These two limits apply to typing in the cells. A path picked through the file chooser is stored
// by ChoosePictureFile and does not pass through them.
constexpr int kFormPictureTitleLength = 30;
constexpr int kFormPictureFileLength = 250;

// Callers connect valueChanged after this returns, so the range set here can't reach a form as an
// edit. Values outside low to high are clamped by the spin box, also when a form is shown.
QSpinBox *FormSpin(QWidget *parent, const char *name, const QString &hint, int low, int high)
{
    auto *spin = NamedWithHint(new QSpinBox(parent), name, hint);
    spin->setRange(low, high);
    return spin;
}

// The address grid: while its example column is typed into, the editor of the current cell stands
// open whenever the grid has the focus, as in a form where that column is the input.
class FormAddressGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    // Set by FillAddressGrid, true while the form uses an individual address. It has to be set
    // before the current cell is moved, because currentChanged looks at it.
    bool AlwaysEditing = false;

    // Opens the current cell's editor once the events at hand are through, so that the focus
    // change or row move that asks for it has ended (an editor opened inside it would be closed
    // again by it).
    void OpenEditorSoon()
    {
        // The grid is the context object, so a call still queued when the grid is destroyed is
        // dropped instead of running on a dead object.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The conditions are tested when the queued call runs, not when it was asked for:
                // by then the focus or the current row may have changed. A focus change and a row
                // move can both queue a call; the EditingState test makes the second one do
                // nothing. The flag test keeps the caption column closed.
                const QTableWidgetItem *item = currentItem();
                if (AlwaysEditing && hasFocus() && state() != EditingState && item &&
                    (item->flags() & Qt::ItemIsEditable))
                    edit(currentIndex());
            },
            Qt::QueuedConnection);
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The base class goes first, so that its own focus handling is done before the editor is
        // requested.
        QTableWidget::focusInEvent(event);
        if (AlwaysEditing)
            OpenEditorSoon();
    }
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        // The base class must see the move first: it ends the editing of the cell being left, and
        // that commit is what brings the typed value to StoreAddressValues.
        QTableWidget::currentChanged(current, previous);
        if (AlwaysEditing)
            OpenEditorSoon();
    }
};

// Sets up the look shared by the grids of the form pages. A caller that needs a subclass passes it
// as "made"; it then already has its parent, and the parent argument is not used.
QTableWidget *FormGrid(QWidget *parent, const char *name, const QStringList &headers, const QString &hint,
                       QTableWidget *made = nullptr)
{
    auto *grid = NamedWithHint(made ? made : new QTableWidget(parent), name, hint);
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    // Stretches every column alike; a caller that wants a fixed column has to override its section
    // afterwards, as the logo tab does for its marker column.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

// The order of the entries is part of the stored data: the chosen index is handed to the form or
// picture as it is. 0 is the top or left edge, 1 the bottom or right edge, and LoadPictureSize
// sets 1 directly on that understanding.
QComboBox *FormRefBox(QWidget *parent, const char *name, bool vertical)
{
    auto *box = NamedWithHint(new QComboBox(parent), name,
                          QStringLiteral("Von welchem Rand des Blattes der Abstand gemessen wird."));
    if (vertical)
        box->addItems({QStringLiteral("oberen Rand"), QStringLiteral("unteren Rand")});
    else
        box->addItems({QStringLiteral("linken Rand"), QStringLiteral("rechten Rand")});
    return box;
}

// Cells typed into take no more characters than their column stores. A longer value already
// stored (a hand-edited file) is not cut when its cell is only opened.
class FormLengthDelegate : public QStyledItemDelegate
{
public:
    // The limits are indexed by column number. Columns past the end of the vector get no limit,
    // such as the marker column of the picture grid with its two limits for three columns.
    FormLengthDelegate(std::vector<int> lengths, QObject *parent)
        : QStyledItemDelegate(parent), m_lengths(std::move(lengths))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The larger of limit and present length wins. With a limit of 30, a title of 5 characters
        // opens with room for 30, and a stored title of 42 characters opens with room for 42, so
        // it can be shortened but not lengthened.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && size_t(index.column()) < m_lengths.size())
            line->setMaxLength(std::max(m_lengths[size_t(index.column())], int(index.data().toString().size())));
        return editor;
    }

private:
    std::vector<int> m_lengths;
};

// The example cell of the address grid: the item's mask with the cell's text in place of "%s",
// in the item's font.
class FormAddressDelegate : public FormLengthDelegate
{
public:
    // The first length keeps the place of column 0, since limits are looked up by column; the
    // example column is column 1 and takes the second one.
    explicit FormAddressDelegate(QObject *parent) : FormLengthDelegate({30, kFormAddressValueLength}, parent) {}

protected:
    // Changes what is painted and nothing else. With the mask "Tel. %s" and the cell text "123"
    // the grid shows "Tel. 123", while the editor and StoreAddressValues still get "123". If the
    // mask were put into the cell text, it would be stored as part of the value.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        FormLengthDelegate::initStyleOption(option, index);
        // Filler rows have no mask and are painted with their plain text.
        const QString mask = index.data(kFormMaskRole).toString();
        if (!mask.isEmpty())
            option->text = QString(mask).replace(QStringLiteral("%s"), option->text);
        const QVariant font = index.data(kFormFontRole);
        if (font.isValid())
            option->font = font.value<QFont>();
    }
};

// A small picture of a sheet in its orientation.
QPixmap FormSheetPicture(bool landscape)
{
    // The sheet is 56 by 40 pixels lying or 40 by 56 standing, centred in a 64 pixel square, so
    // the label keeps its size when the orientation changes.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect sheet = landscape ? QRect(4, 14, 56, 40) : QRect(12, 4, 40, 56);
    painter.fillRect(sheet, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(sheet);
    painter.setPen(Qt::gray);
    // Grey lines stand for text, 6 pixels apart and clear of the lower edge. For the lying sheet,
    // top 14 and bottom 53, they fall at 20, 26, 32, 38 and 44; the standing sheet gets eight,
    // from 10 to 52.
    for (int y = sheet.top() + 6; y < sheet.bottom() - 4; y += 6)
        painter.drawLine(sheet.left() + 5, y, sheet.right() - 5, y);
    return pixmap;
}

void FormSwatch(QPushButton *button, TColor color)
{
    QPixmap swatch(40, 12);
    swatch.fill(TColorToQColor(color));
    button->setIcon(QIcon(swatch));
    // Without its own icon size the button would scale the swatch down to the style's usual icon
    // size.
    button->setIconSize(swatch.size());
}

} // namespace

// The default chooser. An empty result means that nothing was chosen; ChoosePictureFile then
// leaves the picture as it is, and a replacement has to keep to that.
std::function<QString(QWidget *)> TfrmProfile::AskPictureFile = [](QWidget *parent) {
    return TfrmPlanGrafik::AskPictureFile(parent, QString());
};

QWidget *TfrmProfile::BuildFormPage()
{
    m_formTabs = new QTabWidget;
    m_formTabs->setObjectName(QStringLiteral("pgForm"));
    // Both line pages must exist before the tabs are built, because BuildLinesTab dereferences
    // them and fills in their widget pointers. Area tells the shared line methods which list of
    // the form a page edits.
    m_header = std::make_unique<LinePage>();
    m_footer = std::make_unique<LinePage>();
    m_header->Area = paHeader;
    m_footer->Area = paFooter;
    m_formTabs->addTab(BuildGeneralTab(), QStringLiteral("Allgemein"));
    m_formTabs->addTab(BuildSheetTab(), QStringLiteral("Seite"));
    m_formTabs->addTab(BuildLinesTab(paHeader), QStringLiteral("Kopfzeilen"));
    m_formTabs->addTab(BuildLinesTab(paFooter), QStringLiteral("Fußzeilen"));
    m_formTabs->addTab(BuildAddressTab(), QStringLiteral("Adresse"));
    m_formTabs->addTab(BuildLogoTab(), QStringLiteral("Logo"));
    m_formTabs->addTab(BuildLegendTab(), QStringLiteral("Legende"));
    // Tab 5 is "Logo", counted from 0 in the order of the addTab calls above, so a tab inserted
    // before it shifts this number. Entering the tab loads the picture file again, so the preview
    // and the aspect ratio match the file as it is now.
    connect(m_formTabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 5 && m_form)
            ShowPicture();
    });
    return m_formTabs;
}

// ---- general ----------------------------------------------------------------------------------

QWidget *TfrmProfile::BuildGeneralTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    auto *form = new QFormLayout;
    m_formName = NamedWithHint(new QLineEdit(tab), "edtFormName",
                           QStringLiteral("Der Name des Formulars, unter dem es beim Drucken zur Wahl steht."));
    m_formTitle = NamedWithHint(new QLineEdit(tab), "edtFormTitel",
                            QStringLiteral("Die Überschrift, die das Formular über den Plan druckt."));
    form->addRow(QStringLiteral("Formular &Bezeichnung"), m_formName);
    form->addRow(QStringLiteral("&Titel (Überschrift)"), m_formTitle);
    layout->addLayout(form);
    auto *box = new QGroupBox(QStringLiteral("Feldposition"), tab);
    auto *boxLayout = new QHBoxLayout(box);
    m_fieldPos = NamedWithHint(new QTreeWidget(box), "dbtlFieldPos",
                           QStringLiteral("Die Spalten, die links und rechts vom Balkenplan gedruckt werden, in ihrer "
                                          "Reihenfolge."));
    m_fieldPos->setHeaderHidden(true);
    boxLayout->addWidget(m_fieldPos, 1);
    auto *buttons = new QVBoxLayout;
    // Creates a button and appends it to the column beside the tree, so the order of the connect
    // calls below is also the order on screen. The texts are narrow UTF-8 literals with umlauts,
    // hence fromUtf8.
    auto button = [box, buttons](const char *name, const char *caption, const char *hint) {
        auto *b = NamedWithHint(new QPushButton(QString::fromUtf8(caption), box), name, QString::fromUtf8(hint));
        buttons->addWidget(b);
        return b;
    };
    connect(button("btnFieldAdd", "Hinzu", "Weitere Spalten des Profils auf diese Seite des Balkenplans nehmen."),
            &QPushButton::clicked, this, &TfrmProfile::AddFormFields);
    connect(button("btnFieldDelete", "Löschen", "Die gewählte Spalte nicht mehr drucken."), &QPushButton::clicked,
            this, &TfrmProfile::DeleteFormField);
    connect(button("btnFieldUp", "Auf", "Die gewählte Spalte eine Stelle nach vorn rücken."), &QPushButton::clicked,
            this, [this] { MoveFormField(-1); });
    connect(button("btnFieldDown", "Ab", "Die gewählte Spalte eine Stelle nach hinten rücken."),
            &QPushButton::clicked, this, [this] { MoveFormField(1); });
    connect(button("btnFieldSwap", "Tauschen", "Die gewählte Spalte auf die andere Seite des Balkenplans setzen."),
            &QPushButton::clicked, this, &TfrmProfile::SwapFormField);
    buttons->addStretch();
    boxLayout->addLayout(buttons);
    layout->addWidget(box, 1);

    // textEdited comes from typing, not from setText, so showing a form doesn't rename it.
    connect(m_formName, &QLineEdit::textEdited, this, [this](const QString &name) {
        if (m_filling || !m_form)
            return;
        // The tree node and the page title follow when SetFormName accepts the name. On a refusal
        // they keep showing the name the form still has.
        if (m_form->SetFormName(name)) {
            if (QTreeWidgetItem *item = m_tree->currentItem())
                item->setText(0, name);
            m_title->setText(name);
        }
    });
    connect(m_formTitle, &QLineEdit::textEdited, this, [this](const QString &title) {
        if (!m_filling && m_form)
            m_form->SetTitel(title);
    });
    return tab;
}

// Rebuilds the column tree from the form: two side captions, below them the printed columns of
// that side in order of their position. It expects m_form to be set. Nodes from before the call
// are deleted, so callers must not keep pointers to them, and the selection is lost.
void TfrmProfile::FillFormFields()
{
    m_fieldPos->clear();
    QTreeWidgetItem *sides[2];
    for (int side = 0; side < 2; ++side) {
        sides[side] = new QTreeWidgetItem(m_fieldPos, {FieldPosCaption(side)});
        sides[side]->setData(0, kFormItemIndexRole, -1);
    }
    const TKX_FieldList &printed = m_form->PrintedColumns();
    // Sorts a list of borrowed pointers, so the form's own list keeps its order and the indexes
    // stored on the nodes stay right.
    std::vector<const TKX_ProfilField *> ordered;
    for (int i = 0; i < printed.Count(); ++i)
        ordered.push_back(printed.GetField(i));
    // A stable sort leaves columns with equal positions in list order, so that repeated fills show
    // them alike.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TKX_ProfilField *a, const TKX_ProfilField *b) { return a->Position() < b->Position(); });
    for (const TKX_ProfilField *column : ordered) {
        // Side 1 takes the columns with FieldPos 1; any other value is shown on side 0, so no
        // column drops out of the tree.
        auto *item = new QTreeWidgetItem(sides[column->FieldPos() == 1 ? 1 : 0], {column->Name()});
        item->setData(0, kFormItemIndexRole, printed.IndexOf(column));
    }
    m_fieldPos->expandAll();
}

// Carries the order seen in the tree back to the form, so the tree must be changed before this is
// called. The count runs on across both sides: three columns on the first side get 0, 1 and 2, two
// on the second get 3 and 4. Columns are found by the node's text, which therefore has to stay the
// column's name.
void TfrmProfile::RenumberFormFields()
{
    TKX_FieldList &printed = m_form->PrintedColumns();
    int place = 0;
    for (int side = 0; side < m_fieldPos->topLevelItemCount(); ++side) {
        QTreeWidgetItem *sideNode = m_fieldPos->topLevelItem(side);
        for (int i = 0; i < sideNode->childCount(); ++i, ++place)
            if (TKX_ProfilField *column = printed.FindByName(sideNode->child(i)->text(0)))
                column->SetPosition(place);
    }
}

void TfrmProfile::AddFormFields()
{
    if (!m_form || !m_profil)
        return;
    // The side offered to the picker is that of the selection: a column counts for its caption
    // node, a caption for itself, and with nothing selected it is side 0.
    QTreeWidgetItem *item = m_fieldPos->currentItem();
    int side = 0;
    if (item)
        side = m_fieldPos->indexOfTopLevelItem(item->parent() ? item->parent() : item);
    TfrmAddFields picker(*m_profil, *m_form, this);
    // indexOfTopLevelItem gives -1 for a node it can't find; that falls back to side 0.
    picker.SetSide(side < 0 ? 0 : side);
    picker.FillFields();
    if (picker.exec() != QDialog::Accepted)
        return;
    // Reached after an accepted picker; a cancelled one leaves the profile unmarked and the tree
    // as it was.
    m_profil->Changed();
    FillFormFields();
}

void TfrmProfile::DeleteFormField()
{
    // Removes the column from the form first, then its node, then renumbers and refills. A side
    // caption has no parent and is ignored here, as it is in moving and swapping.
    QTreeWidgetItem *item = m_fieldPos->currentItem();
    if (!m_form || !item || !item->parent())
        return;
    m_form->PrintedColumns().DeleteByIntName(
        m_form->PrintedColumns().FindByName(item->text(0)) ? m_form->PrintedColumns().FindByName(item->text(0))->IntName()
                                                            : QString());
    m_profil->Changed();
    // The node has to go before renumbering, because RenumberFormFields counts nodes whether or
    // not it finds their column. After deleting the second of three, the others get 0 and 1; with
    // the node still there they would get 0 and 2.
    delete item;
    RenumberFormFields();
    // The tree is built anew because the indexes stored on the remaining nodes may have shifted
    // with the deletion.
    FillFormFields();
}

// Moves the selected column by step places within its side: -1 towards the front, 1 towards the
// back. At either end nothing happens; crossing to the other side is the job of SwapFormField.
void TfrmProfile::MoveFormField(int step)
{
    QTreeWidgetItem *item = m_fieldPos->currentItem();
    if (!m_form || !item || !item->parent())
        return;
    QTreeWidgetItem *side = item->parent();
    const int at = side->indexOfChild(item);
    const int to = at + step;
    if (to < 0 || to >= side->childCount())
        return;
    // The node is taken out before it is put back, so "to" counts in the list without it. From
    // place 2 with step -1 it lands at 1, and the node that was there slides to 2.
    side->takeChild(at);
    side->insertChild(to, item);
    // Taking the node out moves the current item elsewhere; setting it again lets the user press
    // the button repeatedly for the same column.
    m_fieldPos->setCurrentItem(item);
    RenumberFormFields();
}

// Puts the selected column at the end of the other side. With A, B, C on one side and D on the
// other, swapping B gives A, C and D, B, numbered 0, 1 and 2, 3.
void TfrmProfile::SwapFormField()
{
    QTreeWidgetItem *item = m_fieldPos->currentItem();
    if (!m_form || !item || !item->parent())
        return;
    QTreeWidgetItem *side = item->parent();
    const int from = m_fieldPos->indexOfTopLevelItem(side);
    // There are exactly two sides, 0 and 1, so 1 - from is the other one.
    QTreeWidgetItem *other = m_fieldPos->topLevelItem(1 - from);
    side->removeChild(item);
    other->addChild(item);
    // The side must be stored on the column itself; RenumberFormFields writes positions and knows
    // nothing of sides, and the next FillFormFields would put the column back.
    if (TKX_ProfilField *column = m_form->PrintedColumns().FindByName(item->text(0)))
        column->SetFieldPos(1 - from);
    // The receiving side may have had no columns and so not be expanded; without this the moved
    // node could be hidden.
    m_fieldPos->expandAll();
    m_fieldPos->setCurrentItem(item);
    RenumberFormFields();
    m_profil->Changed();
}

// ---- page -------------------------------------------------------------------------------------

QWidget *TfrmProfile::BuildSheetTab()
{
    auto *tab = new QWidget;
    auto *layout = new QGridLayout(tab);
    auto *orientation = new QGroupBox(QStringLiteral("&Seitenorientierung"), tab);
    auto *orientationLayout = new QHBoxLayout(orientation);
    m_portrait = NamedWithHint(new QRadioButton(QStringLiteral("Hochformat"), orientation), "rbHochformat",
                           QStringLiteral("Das Blatt steht hochkant."));
    m_landscape = NamedWithHint(new QRadioButton(QStringLiteral("Querformat"), orientation), "rbQuerformat",
                            QStringLiteral("Das Blatt liegt quer."));
    m_sheet = new QLabel(orientation);
    m_sheet->setObjectName(QStringLiteral("imgSheet"));
    auto *radios = new QVBoxLayout;
    radios->addWidget(m_portrait);
    radios->addWidget(m_landscape);
    orientationLayout->addLayout(radios);
    orientationLayout->addWidget(m_sheet);
    layout->addWidget(orientation, 0, 0);

    auto *margins = new QGroupBox(QStringLiteral("Randeinstellungen in mm"), tab);
    auto *marginLayout = new QFormLayout(margins);
    // The order top, left, right, bottom is shared by the names, the captions, the setters below
    // and the margin lines in FillFormPages. A change in one has to be made in all four. The
    // legend arrays use a different order.
    const char *names[] = {"spnRandOben", "spnRandLinks", "spnRandRechts", "spnRandUnten"};
    const char *captions[] = {"oben", "links", "rechts", "unten"};
    for (int i = 0; i < 4; ++i) {
        m_margins[size_t(i)] = FormSpin(margins, names[i], QStringLiteral("Der Abstand des Drucks vom Blattrand in mm."), 0, 999);
        marginLayout->addRow(QString::fromLatin1(captions[i]), m_margins[size_t(i)]);
    }
    // The range ends at 0, so the distance can shorten the calendar but not push it past the right
    // margin.
    m_calDistance = FormSpin(margins, "spnKalenderAbstand",
                             QStringLiteral("Mit einem negativen Wert endet der Kalender so viele mm vor dem rechten "
                                            "Rand; dort ist dann Platz für Logos oder die Legende."),
                             -999, 0);
    marginLayout->addRow(QStringLiteral("&Kalenderabstand v. Rand rechts"), m_calDistance);
    layout->addWidget(margins, 0, 1);

    auto *kind = new QGroupBox(QStringLiteral("Formular Typ"), tab);
    auto *kindLayout = new QVBoxLayout(kind);
    m_formType = NamedWithHint(new QComboBox(kind), "cbFormTyp",
                           QStringLiteral("Ob das Formular den Balkenplan oder nur die Vorgangstabelle druckt."));
    kindLayout->addWidget(m_formType);
    m_tableOnly = new QCheckBox(QStringLiteral("nur Vorgangstabelle drucken"), kind);
    m_tableOnly->setObjectName(QStringLiteral("chkNurTabelle"));
    m_tableOnly->hide();
    m_coloredTitles = NamedWithHint(new QCheckBox(QStringLiteral("Kalendertitel farbig drucken"), kind), "chkKalFarbig",
                                QStringLiteral("Der Kopf des Kalenders wird in den gewählten Farben gedruckt."));
    kindLayout->addWidget(m_coloredTitles);
    auto *colors = new QFormLayout;
    const char *colorNames[] = {"btnFarbeJahr", "btnFarbeKW", "btnFarbeTag"};
    const char *colorCaptions[] = {"Jahr/Monat:", "KW:", "Tag:"};
    for (int i = 0; i < 3; ++i) {
        m_colors[size_t(i)] = NamedWithHint(new QPushButton(kind), colorNames[i],
                                        QStringLiteral("Die Farbe dieser Zeile des Kalenderkopfs."));
        colors->addRow(QString::fromLatin1(colorCaptions[i]), m_colors[size_t(i)]);
        connect(m_colors[size_t(i)], &QPushButton::clicked, this, [this, i] { ChooseColor(i); });
    }
    kindLayout->addLayout(colors);
    m_colLines = NamedWithHint(new QCheckBox(QStringLiteral("Kalenderlinien vertikal farbig drucken"), kind),
                           "chkSpaltenLinien", QStringLiteral("Die senkrechten Linien des Kalenders werden farbig."));
    m_rowLines = NamedWithHint(new QCheckBox(QStringLiteral("Kalenderlinien horizontal farbig drucken"), kind),
                           "chkZeilenLinien", QStringLiteral("Die waagerechten Linien des Kalenders werden farbig."));
    kindLayout->addWidget(m_colLines);
    kindLayout->addWidget(m_rowLines);
    layout->addWidget(kind, 1, 0, 1, 2);
    layout->setRowStretch(2, 1);

    // Redraws the sheet at every change but writes to the form when the user made it. Orientation
    // 1 is landscape, 0 portrait.
    auto orientationChosen = [this] {
        m_sheet->setPixmap(FormSheetPicture(m_landscape->isChecked()));
        if (!m_filling && m_form)
            m_form->SetOrientation(m_landscape->isChecked() ? 1 : 0);
    };
    // One connection is enough: both radio buttons share a parent and exclude each other, so each
    // switch toggles the portrait button too. By the time its signal arrives the landscape button
    // already has its new state.
    connect(m_portrait, &QRadioButton::toggled, this, orientationChosen);
    // Pointers to the setters, in the order of m_margins. The lambda takes its own copy of the
    // setter, because the array and the loop index are gone when the signal arrives.
    const std::array<void (TKX_FormularDef::*)(int), 4> setters = {
        &TKX_FormularDef::SetRandOben, &TKX_FormularDef::SetRandLinks, &TKX_FormularDef::SetRandRechts,
        &TKX_FormularDef::SetRandUnten};
    for (size_t i = 0; i < 4; ++i)
        connect(m_margins[i], &QSpinBox::valueChanged, this, [this, setter = setters[i]](int value) {
            if (!m_filling && m_form)
                (m_form->*setter)(std::max(0, value));
        });
    connect(m_calDistance, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_filling && m_form)
            m_form->SetCalendarDistance(std::min(0, value));
    });
    connect(m_formType, &QComboBox::activated, this, &TfrmProfile::FormTypeChosen);
    // toggled is used rather than clicked, so that unticking by FormTypeChosen also reaches the
    // form and the colour buttons.
    connect(m_coloredTitles, &QCheckBox::toggled, this, &TfrmProfile::ColoredTitlesTicked);
    connect(m_colLines, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling && m_form)
            m_form->SetColoredColLines(on);
    });
    connect(m_rowLines, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling && m_form)
            m_form->SetColoredRowLines(on);
    });
    return tab;
}

// Type 0 is the one that allows coloured calendar titles. Runs on the user's choice; FillFormPages
// sets up the same state itself when a form is shown.
void TfrmProfile::FormTypeChosen(int index)
{
    if (m_filling || !m_form)
        return;
    m_form->SetFormularType(index);
    // Unticking the box emits toggled, and ColoredTitlesTicked then clears the setting in the form
    // and disables the colour buttons. If the box was already clear, no signal comes and nothing
    // needs to change.
    if (index == 1)
        m_coloredTitles->setChecked(false);
    m_coloredTitles->setEnabled(index == 0);
}

// The colour buttons follow the tick even while a form is being filled in; the form is written to
// only on a user's change. Unticking calls no colour setter, so colours picked earlier are there
// again when the box is ticked once more.
void TfrmProfile::ColoredTitlesTicked(bool checked)
{
    for (QPushButton *button : m_colors)
        button->setEnabled(checked);
    if (m_filling || !m_form)
        return;
    m_form->SetKalenderFarbig(checked);
    if (!checked)
        return;
    // A colour never chosen takes its default.
    if (m_form->FarbeJahr() == 0)
        m_form->SetFarbeJahr(kFormDefaultColors[0]);
    if (m_form->FarbeKW() == 0)
        m_form->SetFarbeKW(kFormDefaultColors[1]);
    if (m_form->FarbeTag() == 0)
        m_form->SetFarbeTag(kFormDefaultColors[2]);
    // Shows the colours again because one or more may just have taken their default.
    FormSwatch(m_colors[0], m_form->FarbeJahr());
    FormSwatch(m_colors[1], m_form->FarbeKW());
    FormSwatch(m_colors[2], m_form->FarbeTag());
}

// "which" is 0, 1 or 2 for year and month, week and day, the order in which the buttons were
// created. The dialog starts from the present colour, and cancelling changes neither the form nor
// the swatch.
void TfrmProfile::ChooseColor(int which)
{
    if (!m_form)
        return;
    const TColor colors[] = {m_form->FarbeJahr(), m_form->FarbeKW(), m_form->FarbeTag()};
    QColor color = TColorToQColor(colors[which]);
    if (!AskColor(this, color))
        return;
    // Forms store colours as TColor with the red and blue bytes the other way round from a QRgb,
    // so both directions go through the conversion functions.
    const TColor chosen = QColorToTColor(color);
    if (which == 0)
        m_form->SetFarbeJahr(chosen);
    else if (which == 1)
        m_form->SetFarbeKW(chosen);
    else
        m_form->SetFarbeTag(chosen);
    FormSwatch(m_colors[size_t(which)], chosen);
}

// ---- header and footer ------------------------------------------------------------------------

QWidget *TfrmProfile::BuildLinesTab(int area)
{
    // Builds the header tab or the footer tab with the same code; the area picks the page to fill,
    // the object names and later the setters. An area other than paHeader gets the footer page.
    LinePage &page = area == paHeader ? *m_header : *m_footer;
    const bool header = area == paHeader;
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    page.NoPrint = NamedWithHint(new QCheckBox(header ? QStringLiteral("Kopfzeilenbereich NICHT drucken !!!")
                                                  : QStringLiteral("Fußzeilenbereich NICHT drucken !!!"),
                                           tab),
                             header ? "chkNoHeader" : "chkNoFooter",
                             QStringLiteral("Der ganze Bereich wird nicht gedruckt."));
    layout->addWidget(page.NoPrint);
    page.Grid = FormGrid(tab, header ? "dbgHeadlines" : "dbgFootlines",
                         {QStringLiteral("Links"), QStringLiteral("Mitte"), QStringLiteral("Rechts")},
                         QStringLiteral("Jede Zeile des Rasters ist eine gedruckte Zeile. Wählen Sie eine Zelle und "
                                        "fügen Sie mit \"Hinzu\" ein, was dort stehen soll."));
    // Cells aren't typed into: their text is the caption of a printed item, which is added through
    // the picker and formatted through the mask field.
    page.Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cells are selected one by one, because a line holds up to three independent items: left,
    // centre and right.
    page.Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    layout->addWidget(page.Grid, 1);
    auto *row = new QHBoxLayout;
    page.Add = NamedWithHint(new QPushButton(QStringLiteral("Hinzu"), tab), header ? "btnHeadAdd" : "btnFootAdd",
                         QStringLiteral("Für die gewählte Zelle wählen, was dort gedruckt wird."));
    page.Delete = NamedWithHint(new QPushButton(QStringLiteral("Löschen"), tab), header ? "btnHeadDelete" : "btnFootDelete",
                            QStringLiteral("Den Eintrag der gewählten Zelle entfernen."));
    row->addWidget(page.Add);
    row->addWidget(page.Delete);
    row->addStretch();
    layout->addLayout(row);
    page.Info = new QLabel(tab);
    page.Info->setObjectName(header ? QStringLiteral("lblHeadInfo") : QStringLiteral("lblFootInfo"));
    layout->addWidget(page.Info);
    auto *form = new QFormLayout;
    page.Mask = NamedWithHint(new QLineEdit(tab), header ? "edtHeadMask" : "edtFootMask",
                          QStringLiteral("Wie der Eintrag gedruckt wird; \"%s\" steht für seinen Wert, z. B. "
                                         "\"Seite %s\"."));
    form->addRow(QStringLiteral("Formatierung"), page.Mask);
    auto *fontRow = new QHBoxLayout;
    page.Font = new QLineEdit(tab);
    page.Font->setObjectName(header ? QStringLiteral("edtHeadFont") : QStringLiteral("edtFootFont"));
    page.Font->setReadOnly(true);
    page.FontButton = NamedWithHint(new QPushButton(QStringLiteral("Schriftart"), tab), header ? "btnHeadFont" : "btnFootFont",
                                QStringLiteral("Die Schrift des Eintrags wählen."));
    fontRow->addWidget(page.Font, 1);
    fontRow->addWidget(page.FontButton);
    form->addRow(QStringLiteral("Schriftart"), fontRow);
    page.Height = FormSpin(tab, header ? "spnHeadHeight" : "spnFootHeight",
                           QStringLiteral("Der Bereich ist so hoch wie dieser Wert oder so hoch, wie seine Zeilen es "
                                          "brauchen, je nachdem, was größer ist."),
                           0, 100);
    form->addRow(header ? QStringLiteral("Höhe der Kopfzeile") : QStringLiteral("Höhe der Fußzeile"), page.Height);
    layout->addLayout(form);

    // The lambdas keep a pointer to the page, since capturing the reference by value would copy
    // the page. It stays valid because the dialog owns both pages through unique_ptr.
    LinePage *p = &page;
    connect(page.Grid, &QTableWidget::currentCellChanged, this, [this, p](int r, int c) {
        if (m_filling || r < 0 || c < 0)
            return;
        p->Line = r + 1;
        p->Align = c + 1;
        ShowLineItem(*p);
    });
    connect(page.Add, &QPushButton::clicked, this, [this, p] { AddLineItem(*p); });
    connect(page.Delete, &QPushButton::clicked, this, [this, p] { DeleteLineItem(*p); });
    connect(page.Mask, &QLineEdit::textEdited, this, [this, p](const QString &mask) {
        // The mask goes straight to the item at each keystroke. The grid shows captions, not
        // masks, so it needs no refresh here, unlike the address grid.
        if (!m_filling && p->Item)
            p->Item->SetMask(mask);
    });
    connect(page.FontButton, &QPushButton::clicked, this, [this, p] {
        ChooseItemFont(p->Item);
        // Refreshes the font text after the dialog; with no item in the cell both calls just leave
        // the fields empty.
        ShowLineItem(*p);
    });
    connect(page.Height, &QSpinBox::valueChanged, this, [this, header](int value) {
        if (m_filling || !m_form)
            return;
        if (header)
            m_form->SetPrintHeaderHeight(value);
        else
            m_form->SetPrintFooterHeight(value);
    });
    connect(page.NoPrint, &QCheckBox::toggled, this, [this, header](bool on) {
        if (!m_filling && m_form) {
            if (header)
                m_form->SetPrintNoHeader(on);
            else
                m_form->SetPrintNoFooter(on);
        }
        // Also called while a form is filled in, so the enabled state follows the box at once.
        // EnableParts touches the widgets of several tabs, so this box must not be toggled before
        // BuildFormPage is through.
        EnableParts();
    });
    return tab;
}

void TfrmProfile::FillLineGrid(LinePage &page)
{
    // The old value is put back at the end instead of false, because this runs both on its own and
    // inside FillFormPages, where filling goes on afterwards.
    const bool wasFilling = m_filling;
    m_filling = true;
    QTableWidget &grid = *page.Grid;
    grid.setRowCount(0);
    const TKX_PrintedFieldList &list = m_form->Area(page.Area);
    for (int i = 0; i < list.Count(); ++i) {
        const TKX_PrintedField *item = list.GetPrintedField(i);
        // Items without a valid line or with an alignment outside 1 to 3 have no cell and are not
        // shown; they stay in the form's list.
        if (item->Row() < 1 || item->Align() < 1 || item->Align() > 3)
            continue;
        while (grid.rowCount() < item->Row())
            grid.insertRow(grid.rowCount());
        auto *cell = new QTableWidgetItem(item->Caption());
        cell->setData(kFormItemIndexRole, i);
        grid.setItem(item->Row() - 1, item->Align() - 1, cell);
    }
    while (grid.rowCount() < 3)
        grid.insertRow(grid.rowCount());
    bool lastUsed = false;
    for (int c = 0; c < 3; ++c)
        lastUsed = lastUsed || (grid.item(grid.rowCount() - 1, c) && !grid.item(grid.rowCount() - 1, c)->text().isEmpty());
    if (lastUsed)
        grid.insertRow(grid.rowCount());
    // After a deletion the grid may be shorter than the line last worked on, so the line is held
    // within it. The cell is set while m_filling is on, so its signal does nothing and
    // ShowLineItem is called by hand below.
    page.Line = qBound(1, page.Line, grid.rowCount());
    grid.setCurrentCell(page.Line - 1, page.Align - 1);
    m_filling = wasFilling;
    ShowLineItem(page);
}

// Finds the item of the current line and alignment and shows it below the grid. page.Item is a
// borrowed pointer into the form's list and null for an empty cell, so it has to be looked up
// again after each change to that list.
void TfrmProfile::ShowLineItem(LinePage &page)
{
    page.Item = m_form ? m_form->Area(page.Area).FindItem(page.Line, page.Align) : nullptr;
    const bool wasFilling = m_filling;
    m_filling = true;
    const QString where = QStringLiteral("Zeile: %1   Seitenausrichtung: %2").arg(page.Line).arg(PrintAlignmentCaption(page.Align));
    page.Info->setText(page.Item ? page.Item->Caption() + QStringLiteral("   ") + where : where);
    page.Mask->setText(page.Item ? page.Item->Mask() : QString());
    // With no item there is nothing the mask could be stored in, so the field can't be typed into.
    page.Mask->setReadOnly(!page.Item);
    page.Font->setText(page.Item ? FontToText(page.Item->Font()) : QString());
    m_filling = wasFilling;
}

void TfrmProfile::AddLineItem(LinePage &page)
{
    if (!m_form || !m_profil)
        return;
    // The picker gets the form and the target cell. Once accepted, the grid is read anew from the
    // form; the page's line and alignment are unchanged, so the new item becomes the current one.
    TfrmAddPrintFields picker(*m_profil, *m_form, this);
    picker.SetArea(page.Area);
    picker.SetLine(page.Line);
    picker.SetAlignment(page.Align);
    picker.FillKinds();
    if (picker.exec() != QDialog::Accepted)
        return;
    FillLineGrid(page);
}

void TfrmProfile::DeleteLineItem(LinePage &page)
{
    if (!m_form || !page.Item)
        return;
    m_form->Area(page.Area).DeletePrintedField(page.Item);
    // The item is gone after the deletion, so the pointer is cleared before anything can read it;
    // FillLineGrid then looks up what is in the cell now.
    page.Item = nullptr;
    FillLineGrid(page);
}

void TfrmProfile::ChooseItemFont(TKX_PrintedField *item)
{
    if (!item || !m_profil)
        return;
    // Works on a copy, so a cancelled dialog leaves the item's font untouched. Header, footer and
    // address lines all use this method, and a null item is ignored.
    TKX_Font font = item->Font();
    if (!AskFont(this, font))
        return;
    item->SetFont(font);
    m_profil->Changed();
}

// ---- address ----------------------------------------------------------------------------------

QWidget *TfrmProfile::BuildAddressTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_noAddress = NamedWithHint(new QCheckBox(QStringLiteral("Adressfeld NICHT drucken"), tab), "chkNoAddress",
                            QStringLiteral("Der Adressblock wird nicht gedruckt."));
    m_individual = NamedWithHint(new QCheckBox(QStringLiteral("Individuelle Adressdaten verwenden"), tab), "chkIndAdresse",
                             QStringLiteral("Das Formular druckt eine eigene Adresse statt Ihrer Benutzeradresse; "
                                            "die Werte tragen Sie in der Spalte \"Beispiel\" ein."));
    layout->addWidget(m_noAddress);
    layout->addWidget(m_individual);
    // The grid has to be a FormAddressGrid: FillAddressGrid casts it back to that class without a
    // check.
    m_address = FormGrid(tab, "dbgAddress", {QStringLiteral("Adressfeld"), QStringLiteral("Beispiel")},
                         QStringLiteral("Die Zeilen des Adressblocks mit einem Beispiel, wie sie gedruckt werden."),
                         new FormAddressGrid(tab));
    m_address->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Set for the example column alone; the caption column is painted without a mask or font.
    m_address->setItemDelegateForColumn(1, new FormAddressDelegate(m_address));
    layout->addWidget(m_address, 1);
    auto *row = new QHBoxLayout;
    m_addressAdd = NamedWithHint(new QPushButton(QStringLiteral("Hinzu"), tab), "btnAddressAdd",
                             QStringLiteral("Vor der gewählten Zeile eine Adresszeile einfügen."));
    m_addressDelete = NamedWithHint(new QPushButton(QStringLiteral("Löschen"), tab), "btnAddressDelete",
                                QStringLiteral("Die gewählte Adresszeile entfernen; die folgenden rücken auf."));
    row->addWidget(m_addressAdd);
    row->addWidget(m_addressDelete);
    row->addStretch();
    layout->addLayout(row);
    auto *form = new QFormLayout;
    m_addressMask = NamedWithHint(new QLineEdit(tab), "edtAddressMask",
                              QStringLiteral("Wie die Zeile gedruckt wird; \"%s\" steht für den Wert, z. B. "
                                             "\"Tel. %s\"."));
    form->addRow(QStringLiteral("Formatierung"), m_addressMask);
    auto *fontRow = new QHBoxLayout;
    m_addressFont = new QLineEdit(tab);
    m_addressFont->setObjectName(QStringLiteral("edtAddressFont"));
    m_addressFont->setReadOnly(true);
    m_addressFontButton = NamedWithHint(new QPushButton(QStringLiteral("Schriftart"), tab), "btnAddressFont",
                                    QStringLiteral("Die Schrift der Adresszeile wählen."));
    fontRow->addWidget(m_addressFont, 1);
    fontRow->addWidget(m_addressFontButton);
    form->addRow(QStringLiteral("Schriftart"), fontRow);
    m_addressHorz = NamedWithHint(new QComboBox(tab), "cbAdrPosHorz",
                              QStringLiteral("Wo der Adressblock waagerecht steht."));
    // The chosen index is stored as it is, 0 for no position up to 3 for right-aligned, so entries
    // can't be reordered without changing what existing forms mean.
    m_addressHorz->addItems({QStringLiteral("<keine>"), QStringLiteral("linksbündig"), QStringLiteral("zentriert"),
                             QStringLiteral("rechtsbündig")});
    m_addressVert = NamedWithHint(new QComboBox(tab), "cbAdrPosVert",
                              QStringLiteral("In welchem Bereich der Adressblock steht."));
    m_addressVert->addItems({QStringLiteral("im Kopfzeilenbereich"), QStringLiteral("im Fußzeilenbereich")});
    form->addRow(QStringLiteral("Position"), m_addressHorz);
    form->addRow(QStringLiteral("Vertikal"), m_addressVert);
    layout->addLayout(form);

    connect(m_address, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (!m_filling && r >= 0)
            ShowAddressItem();
    });
    // itemChanged also fires when colours, flags or data roles are set, which FillAddressGrid does
    // for each cell; the m_filling test lets through what the user typed.
    connect(m_address, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling)
            StoreAddressValues();
    });
    connect(m_addressAdd, &QPushButton::clicked, this, &TfrmProfile::AddAddressItem);
    connect(m_addressDelete, &QPushButton::clicked, this, &TfrmProfile::DeleteAddressItem);
    connect(m_addressMask, &QLineEdit::textEdited, this, [this](const QString &mask) {
        if (!m_filling && m_addressItem)
            m_addressItem->SetMask(mask);
    });
    // Typing changes the mask in the item, while the example cells still hold the old mask in
    // their data role. Refilling when the field is left brings the example up to date without
    // rebuilding the grid at each key.
    connect(m_addressMask, &QLineEdit::editingFinished, this, [this] {
        if (m_addressItem)
            FillAddressGrid(AddressList().Count() > 0 ? m_address->currentRow() : -1);
    });
    connect(m_addressFontButton, &QPushButton::clicked, this, [this] {
        ChooseItemFont(m_addressItem);
        // The example cell has its own copy of the font, so the grid is refilled after the choice.
        // This also finds m_addressItem again.
        FillAddressGrid(m_address->currentRow());
    });
    // clicked, not toggled: FillFormPages sets this box when it shows a form, and that must not
    // switch the address or refill the grid.
    connect(m_individual, &QCheckBox::clicked, this, &TfrmProfile::IndividualAddressTicked);
    connect(m_addressHorz, &QComboBox::activated, this, [this](int index) {
        if (!m_filling && m_form)
            m_form->SetADPosHorz(index);
    });
    connect(m_addressVert, &QComboBox::activated, this, [this](int index) {
        if (!m_filling && m_form)
            m_form->SetADPosVert(index);
    });
    connect(m_noAddress, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling && m_form)
            m_form->SetPrintNoAddress(on);
        EnableParts();
    });
    return tab;
}

TKX_PrintedFieldList &TfrmProfile::AddressList() const
{
    // A form holds two separate lists, its own lines and the lines for the user's address, and the
    // flag picks the one edited. Switching the flag therefore doesn't overwrite either. m_form
    // must be set.
    return m_form->Area(m_form->IndAdress() ? paOwnAddress : paAddress);
}

// rowToSelect: the grid row to stand on afterwards (-1: the first).
void TfrmProfile::FillAddressGrid(int rowToSelect)
{
    const bool wasFilling = m_filling;
    m_filling = true;
    const bool individual = m_form->IndAdress();
    const TKX_PrintedFieldList &list = AddressList();
    m_address->setRowCount(0);
    for (int i = 0; i < list.Count(); ++i) {
        const TKX_PrintedField *item = list.GetPrintedField(i);
        if (item->Row() < 1)
            continue;
        while (m_address->rowCount() < item->Row())
            m_address->insertRow(m_address->rowCount());
        auto *kind = new QTableWidgetItem(item->Caption());
        kind->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        kind->setData(kFormItemIndexRole, i);
        kind->setBackground(palette().color(QPalette::Button));
        m_address->setItem(item->Row() - 1, 0, kind);
        QString value = item->Value();
        // An individual address shows the values stored in the form. Otherwise the example is the
        // user's own address: the kinds from pkName to pkEMail must be consecutive and in the
        // order of OwnAddress, so that pkName gives entry 0. Other kinds have no example.
        if (!individual)
            value = item->Kind() >= pkName && item->Kind() <= pkEMail ? m_setup.OwnAddress[size_t(item->Kind() - pkName)]
                                                                      : QString();
        // The cell keeps the bare value, and the mask and font travel in data roles for
        // FormAddressDelegate to paint.
        auto *example = new QTableWidgetItem(value);
        example->setData(kFormMaskRole, item->Mask());
        example->setData(kFormFontRole, item->Font().ToQFont());
        example->setForeground(TColorToQColor(item->Font().Color));
        m_address->setItem(item->Row() - 1, 1, example);
    }
    // Three blank rows follow the last line as places for adding more: four lines give seven rows,
    // an empty list gives three.
    for (int i = 0; i < 3; ++i)
        m_address->insertRow(m_address->rowCount());
    // Gives every cell an item, so that item(r, 1) can be used without a null test here and in
    // StoreAddressValues. The fillers have no index, which is how they are told from real lines.
    for (int r = 0; r < m_address->rowCount(); ++r) {
        for (int c = 0; c < 2; ++c)
            if (!m_address->item(r, c))
                m_address->setItem(r, c, new QTableWidgetItem);
        m_address->item(r, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        QTableWidgetItem *example = m_address->item(r, 1);
        example->setFlags(individual ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                     : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Pale yellow marks the example column as display only; with an individual address it has
        // the normal input colour.
        example->setBackground(individual ? palette().color(QPalette::Base) : QColor(255, 255, 225));
    }
    // The example column is the input of an individual address: it becomes the active column,
    // and its editor opens when the grid has (or gets) the focus and follows the current row.
    auto *grid = static_cast<FormAddressGrid *>(m_address);
    // Must come before setCurrentCell, since the grid's currentChanged uses it to decide whether
    // to ask for an editor.
    grid->AlwaysEditing = individual;
    // Clamps the wanted row, so -1 gives the first row and a row beyond a grid that has shrunk
    // gives the last one. The signal is ignored during filling, hence the call to ShowAddressItem
    // at the end.
    m_address->setCurrentCell(qBound(0, rowToSelect, m_address->rowCount() - 1), individual ? 1 : 0);
    // Covers the case that the grid already has the focus, where no focus event would come. A
    // second request for the same cell does nothing, because the editor is open by then.
    if (individual)
        grid->OpenEditorSoon();
    m_filling = wasFilling;
    ShowAddressItem();
}

void TfrmProfile::ShowAddressItem()
{
    // Address lines have a single column, so they are looked up with alignment 1, the value
    // AddAddressItem gives to the picker; grid rows count from 0, lines from 1. The result is null
    // on a blank row, and the mask is then locked.
    m_addressItem = m_form ? AddressList().FindItem(m_address->currentRow() + 1, 1) : nullptr;
    const bool wasFilling = m_filling;
    m_filling = true;
    m_addressMask->setText(m_addressItem ? m_addressItem->Mask() : QString());
    m_addressMask->setReadOnly(!m_addressItem);
    m_addressFont->setText(m_addressItem ? FontToText(m_addressItem->Font()) : QString());
    m_filling = wasFilling;
}

void TfrmProfile::StoreAddressValues()
{
    // With the user's own address the column shows data from the settings, not from the form;
    // storing it would copy the user's address into the form's own lines.
    if (!m_form || !m_form->IndAdress())
        return;
    TKX_PrintedFieldList &list = m_form->OwnAddressLines();
    for (int r = 0; r < m_address->rowCount(); ++r) {
        const QTableWidgetItem *kind = m_address->item(r, 0);
        // The index leads from the row to its item, whatever blank rows lie between. Filler rows
        // have none and are passed over.
        const QVariant index = kind ? kind->data(kFormItemIndexRole) : QVariant();
        if (!index.isValid())
            continue;
        if (TKX_PrintedField *item = list.GetPrintedField(index.toInt()))
            item->SetValue(m_address->item(r, 1)->text());
    }
}

void TfrmProfile::IndividualAddressTicked(bool checked)
{
    // Nothing is done when the form already has this setting, so own lines aren't touched and the
    // grid keeps its state.
    if (m_filling || !m_form || checked == m_form->IndAdress())
        return;
    m_form->SetIndAdress(checked);
    // The first tick copies the normal address lines as a starting point. Later ticks find the
    // list filled and leave it, so an address entered before comes back after the box was cleared
    // and ticked again.
    if (checked && m_form->OwnAddressLines().Count() == 0)
        m_form->OwnAddressLines().AssignItems(m_form->AddressLines());
    FillAddressGrid(m_address->currentRow());
}

void TfrmProfile::AddAddressItem()
{
    if (!m_form || !m_profil)
        return;
    // The grid is rebuilt from the form after the picker, so what has been typed must be in the
    // form before that.
    StoreAddressValues();
    TfrmAddPrintFields picker(*m_profil, *m_form, this);
    picker.SetArea(paAddress);
    // The picker is given the line of the current row, counted from 1, as the place for the new
    // line.
    picker.SetLine(m_address->currentRow() + 1);
    picker.SetAlignment(1);
    picker.FillKinds();
    if (picker.exec() != QDialog::Accepted)
        return;
    FillAddressGrid(m_address->currentRow());
}

void TfrmProfile::DeleteAddressItem()
{
    if (!m_form || !m_addressItem)
        return;
    TKX_PrintedFieldList &list = AddressList();
    // Taken before the list changes, since the grid is rebuilt below and the row is needed for the
    // new selection.
    const int row = m_address->currentRow();
    list.DeletePrintedField(m_addressItem);
    m_addressItem = nullptr;
    // Order matters: the rows are closed up first, then the keys are rebuilt from the new row
    // numbers, and only then is the grid filled, which ends in a lookup by row. Deleting the
    // second of three lines makes the third line the second, and the grid stands on it.
    list.CloseRowGaps();
    list.RebuildKeys();
    FillAddressGrid(row);
}

// ---- pictures ---------------------------------------------------------------------------------

QWidget *TfrmProfile::BuildLogoTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_noGraphics = NamedWithHint(new QCheckBox(QStringLiteral("Grafiken NICHT drucken"), tab), "chkNoGraphics",
                             QStringLiteral("Die Logos des Formulars werden nicht gedruckt."));
    layout->addWidget(m_noGraphics);
    m_pictures = FormGrid(tab, "dbgGraphics", {QStringLiteral("Bezeichnung"), QStringLiteral("Dateiname"), QStringLiteral(" ")},
                          QStringLiteral("Die Logos des Formulars. Ein rotes Quadrat heißt: die Datei des Logos wird "
                                         "nicht gefunden."));
    // Overrides the stretching set by FormGrid: the last column only holds the coloured marker and
    // stays 24 pixels wide.
    m_pictures->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    m_pictures->horizontalHeader()->resizeSection(2, 24);
    m_pictures->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Applies to the whole grid; the marker column needs no limit because its cells aren't
    // editable.
    m_pictures->setItemDelegate(new FormLengthDelegate({kFormPictureTitleLength, kFormPictureFileLength}, m_pictures));
    layout->addWidget(m_pictures, 1);
    auto *buttons = new QHBoxLayout;
    m_pictureAdd = NamedWithHint(new QPushButton(QStringLiteral("Hinzu"), tab), "btnGraphicAdd",
                             QStringLiteral("Ein Logo hinzufügen; es steht zunächst in der rechten unteren Ecke."));
    m_pictureFile = NamedWithHint(new QPushButton(QStringLiteral("Datei ..."), tab), "btnGraphicFile",
                              QStringLiteral("Die Datei des gewählten Logos wählen."));
    m_pictureDelete = NamedWithHint(new QPushButton(QStringLiteral("Löschen"), tab), "btnGraphicDelete",
                                QStringLiteral("Das gewählte Logo entfernen."));
    buttons->addWidget(m_pictureAdd);
    buttons->addWidget(m_pictureFile);
    buttons->addWidget(m_pictureDelete);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto *place = new QHBoxLayout;
    auto *fields = new QGridLayout;
    const char *names[] = {"spnGrafikOben", "spnGrafikLinks", "spnGrafikBreite", "spnGrafikHoehe"};
    // The first two fields are distances and may be negative, since they are measured from either
    // edge; the last two are sizes and start at 0.
    for (int i = 0; i < 4; ++i)
        m_pictureFields[size_t(i)] = FormSpin(tab, names[i], i < 2 ? QStringLiteral("Der Abstand des Logos vom gewählten Rand in mm.")
                                                                  : QStringLiteral("Die Größe des Logos in mm; das Seitenverhältnis bleibt erhalten."),
                                              i < 2 ? -999 : 0, 999);
    m_pictureTopRef = FormRefBox(tab, "cbGrafikObenVom", true);
    m_pictureLeftRef = FormRefBox(tab, "cbGrafikLinksVom", false);
    fields->addWidget(new QLabel(QStringLiteral("Abstand in mm"), tab), 0, 0);
    fields->addWidget(m_pictureFields[0], 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("vom"), tab), 0, 2);
    fields->addWidget(m_pictureTopRef, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("Abstand in mm"), tab), 1, 0);
    fields->addWidget(m_pictureFields[1], 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("vom"), tab), 1, 2);
    fields->addWidget(m_pictureLeftRef, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Breite in mm"), tab), 2, 0);
    fields->addWidget(m_pictureFields[2], 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Höhe in mm"), tab), 3, 0);
    fields->addWidget(m_pictureFields[3], 3, 1);
    place->addLayout(fields);
    auto *preview = new QVBoxLayout;
    m_picturePreview = new QLabel(tab);
    m_picturePreview->setObjectName(QStringLiteral("imgPreview"));
    // Matches ShowPicture, which scales to at most 149 by 125 pixels; the two have to be changed
    // together.
    m_picturePreview->setFixedSize(150, 126);
    m_picturePreview->setAlignment(Qt::AlignCenter);
    m_picturePreview->setFrameShape(QFrame::Box);
    m_pictureSize = new QLabel(tab);
    m_pictureSize->setObjectName(QStringLiteral("lblGrafikGroesse"));
    preview->addWidget(m_picturePreview);
    preview->addWidget(m_pictureSize);
    place->addLayout(preview);
    layout->addLayout(place);

    connect(m_pictures, &QTableWidget::currentCellChanged, this, [this](int r, int, int previous) {
        if (m_filling)
            return;
        // The row being left is stored first, while its cells are still there and m_picture hasn't
        // moved on. The new picture is then found by the index on its title cell; a row without
        // one leaves m_picture null.
        StorePictureRow(previous);
        const QTableWidgetItem *title = r >= 0 ? m_pictures->item(r, 0) : nullptr;
        m_picture = title ? m_form->Pictures().GetItem(title->data(kFormItemIndexRole).toInt()) : nullptr;
        ShowPicture();
    });
    connect(m_pictures, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            StorePictureRow(item->row());
    });
    connect(m_pictureAdd, &QPushButton::clicked, this, &TfrmProfile::AddPicture);
    connect(m_pictureFile, &QPushButton::clicked, this, &TfrmProfile::ChoosePictureFile);
    connect(m_pictureDelete, &QPushButton::clicked, this, &TfrmProfile::DeletePicture);
    connect(m_pictureFields[0], &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_filling && m_picture)
            m_picture->SetTop(v);
    });
    connect(m_pictureFields[1], &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_filling && m_picture)
            m_picture->SetLeft(v);
    });
    // Both size fields share one handler; the flag tells which one was edited and so which one has
    // to follow.
    connect(m_pictureFields[2], &QSpinBox::valueChanged, this, [this] { PictureSizeEdited(true); });
    connect(m_pictureFields[3], &QSpinBox::valueChanged, this, [this] { PictureSizeEdited(false); });
    connect(m_pictureTopRef, &QComboBox::activated, this, [this](int v) {
        if (!m_filling && m_picture)
            m_picture->SetTopRef(v);
    });
    connect(m_pictureLeftRef, &QComboBox::activated, this, [this](int v) {
        if (!m_filling && m_picture)
            m_picture->SetLeftRef(v);
    });
    connect(m_noGraphics, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling && m_form)
            m_form->SetPrintNoGraphics(on);
        EnableParts();
    });
    return tab;
}

void TfrmProfile::FillPictureGrid()
{
    // The flag stays on throughout, so that neither new cells nor the change of row run
    // StorePictureRow on a half-built grid.
    const bool wasFilling = m_filling;
    m_filling = true;
    m_pictures->setRowCount(0);
    const TKX_FormularPictureList &list = m_form->Pictures();
    for (int i = 0; i < list.Count(); ++i) {
        TKX_FormularPicture *picture = list.GetItem(i);
        m_pictures->insertRow(i);
        auto *title = new QTableWidgetItem(picture->Title());
        title->setData(kFormItemIndexRole, i);
        m_pictures->setItem(i, 0, title);
        m_pictures->setItem(i, 1, new QTableWidgetItem(picture->FileName()));
        // Tries to load each picture file to see whether it can be used; if not, the last cell
        // gets the red square. Each refill therefore reads the files of all pictures in the form.
        TKX_GraphicItem probe;
        probe.AssignFormPicture(*picture);
        auto *found = new QTableWidgetItem;
        found->setFlags(Qt::ItemIsEnabled);
        found->setBackground(Qt::white);
        if (!probe.LoadPicture())
            found->setData(Qt::DecorationRole, QColor(Qt::red));
        m_pictures->setItem(i, 2, found);
    }
    // Finds the current picture again by its address rather than its row. With m_picture null, or
    // no longer in the list, the first row is chosen.
    int select = 0;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetItem(i) == m_picture)
            select = i;
    if (list.Count() > 0)
        m_pictures->setCurrentCell(select, 0);
    // The row signal was ignored above, so the current picture is set here. For an empty list this
    // relies on GetItem returning null for -1.
    m_picture = list.GetItem(list.Count() > 0 ? select : -1);
    m_filling = wasFilling;
    ShowPicture();
}

void TfrmProfile::ShowPicture()
{
    const bool wasFilling = m_filling;
    m_filling = true;
    // The fields show whole millimetres, cut off, not rounded. A stored 12.7 appears as 12, and
    // because m_filling is on it isn't written back: the fraction stays until the user edits the
    // field.
    m_pictureFields[0]->setValue(m_picture ? int(std::trunc(m_picture->Top())) : 0);
    m_pictureFields[1]->setValue(m_picture ? int(std::trunc(m_picture->Left())) : 0);
    m_pictureFields[2]->setValue(m_picture ? int(std::trunc(m_picture->Width())) : 0);
    m_pictureFields[3]->setValue(m_picture ? int(std::trunc(m_picture->Height())) : 0);
    m_pictureTopRef->setCurrentIndex(m_picture ? m_picture->TopRef() : 0);
    m_pictureLeftRef->setCurrentIndex(m_picture ? m_picture->LeftRef() : 0);
    m_filling = wasFilling;
    QLocale german(QLocale::German, QLocale::Germany);
    // With no picture, or one that can't be loaded, the ratio is 1, so width and height then
    // follow each other one to one.
    m_pictureAspect = 1;
    m_picturePreview->clear();
    qint64 bytes = 0;
    if (m_picture) {
        TKX_GraphicItem probe;
        probe.AssignFormPicture(*m_picture);
        if (probe.LoadPicture()) {
            // A ratio of 0 or less is replaced by 1, since both the preview and PictureSizeEdited
            // divide by it.
            m_pictureAspect = probe.AspectRatio() > 0 ? probe.AspectRatio() : 1;
            bytes = probe.FileSize();
            // Fits the picture to the width first, then to the height if it is too tall. A ratio
            // of 2 gives 149 by 75; a ratio of 1 would be 149 high and becomes 125 by 125; a ratio
            // of 0.5 becomes 63 by 125.
            int width = 149;
            int height = qRound(149 / m_pictureAspect);
            if (height >= 126) {
                height = 125;
                width = qRound(125 * m_pictureAspect);
            }
            QPixmap image(width, height);
            image.fill(Qt::white);
            QPainter painter(&image);
            probe.Draw(painter, QRectF(0, 0, width, height));
            // Painting has to be finished before the pixmap is handed to the label.
            painter.end();
            m_picturePreview->setPixmap(image);
        }
    }
    // Shown in units of 1048576 bytes with a German decimal comma: 1572864 bytes read "1,500 MB",
    // and a missing picture reads "0,000 MB".
    m_pictureSize->setText(german.toString(double(bytes) / 1048576.0, 'f', 3) + QStringLiteral(" MB"));
}

void TfrmProfile::StorePictureRow(int row)
{
    // The row can be -1 when there was no current row before, so it is checked here and callers
    // may pass it on as it comes.
    if (!m_form || row < 0 || row >= m_pictures->rowCount())
        return;
    const QTableWidgetItem *title = m_pictures->item(row, 0);
    const QTableWidgetItem *file = m_pictures->item(row, 1);
    TKX_FormularPicture *picture = title ? m_form->Pictures().GetItem(title->data(kFormItemIndexRole).toInt()) : nullptr;
    if (!picture || !file)
        return;
    picture->SetTitle(title->text());
    // The file name is set when it differs, so leaving a row or editing just its title doesn't set
    // it again.
    if (file->text() != picture->FileName())
        picture->SetFileName(file->text());
}

// Gives a picture its natural size and puts it into the lower right corner of the sheet. If the
// file can't be loaded, it returns false before changing anything, so size and place stay as they
// were.
bool TfrmProfile::LoadPictureSize(TKX_FormularPicture &picture)
{
    TKX_GraphicItem probe;
    probe.AssignFormPicture(picture);
    if (!probe.LoadPicture())
        return false;
    double width = 0;
    double height = 0;
    // The divisor is about 236.22, so a metafile 60 mm wide comes out as 6000 / 236.22 = 25.4 mm.
    if (probe.ImageKind() == TKX_GraphicItem::gkMetafile) {
        // Hundredths of a millimetre at the 600 dots per centimetre of the printing side.
        const QSizeF mm = probe.Metafile().SizeMM();
        width = mm.width() * 100 / (600 / 2.54);
        height = mm.height() * 100 / (600 / 2.54);
    } else {
        // Pixels at 600 dots per inch.
        width = probe.Image().width() / (600 / 25.4);
        height = probe.Image().height() / (600 / 25.4);
    }
    picture.SetWidth(width);
    picture.SetHeight(height);
    // Both references are 1, the bottom and the right edge. An image of 1200 by 600 pixels gets
    // Top 25.4 and Left -50.8: the vertical distance is positive and the horizontal one negative,
    // and so its lower right corner meets that of the sheet.
    picture.SetTopRef(1);
    picture.SetLeftRef(1);
    picture.SetTop(height);
    picture.SetLeft(-width);
    return true;
}

void TfrmProfile::AddPicture()
{
    if (!m_form)
        return;
    // While the current picture has no file yet, no further empty one is added; the file button
    // completes the existing entry.
    if (m_picture && m_picture->FileName().isEmpty())
        return;
    // The list takes ownership and m_picture keeps a borrowed pointer, by which FillPictureGrid
    // selects the new row. If the file choice is cancelled, the entry stays in the list without a
    // file.
    m_picture = m_form->Pictures().AddItem(std::make_unique<TKX_FormularPicture>());
    FillPictureGrid();
    ChoosePictureFile();
}

void TfrmProfile::ChoosePictureFile()
{
    if (!m_form || !m_picture)
        return;
    const QString file = AskPictureFile(this);
    if (file.isEmpty())
        return;
    // The name must be set before LoadPictureSize, which loads the file through the picture
    // itself.
    m_picture->SetFileName(file);
    // A title already given is kept when the file is exchanged; an empty one takes the file's name
    // without its folder.
    if (m_picture->Title().isEmpty())
        m_picture->SetTitle(QFileInfo(file).fileName());
    // A new file also resets the size and the place in the corner. The result isn't needed: when
    // loading fails, the refilled grid shows the red square.
    LoadPictureSize(*m_picture);
    FillPictureGrid();
}

void TfrmProfile::DeletePicture()
{
    if (!m_form || !m_picture)
        return;
    const int row = m_pictures->currentRow();
    const QTableWidgetItem *title = row >= 0 ? m_pictures->item(row, 0) : nullptr;
    if (!title)
        return;
    // Deletes by the index on the title cell. m_picture pointed to that entry and is cleared at
    // once; the refill then selects the first picture that is left.
    m_form->Pictures().DeleteItem(title->data(kFormItemIndexRole).toInt());
    m_picture = nullptr;
    FillPictureGrid();
}

// Keeps width and height in proportion: the field that was edited leads, the other is worked out
// from m_pictureAspect, which ShowPicture set for the current picture.
void TfrmProfile::PictureSizeEdited(bool width)
{
    if (m_filling || !m_picture)
        return;
    const bool wasFilling = m_filling;
    // Setting the other field emits its own valueChanged. With a ratio of 2, a width of 41 gives a
    // height of 21; without this flag that height would come back as a width of 42 and overwrite
    // what the user typed.
    m_filling = true;
    if (width) {
        const int value = std::max(0, m_pictureFields[2]->value());
        const int height = qRound(value / m_pictureAspect);
        m_picture->SetWidth(value);
        m_picture->SetHeight(height);
        m_pictureFields[3]->setValue(height);
    } else {
        const int value = std::max(0, m_pictureFields[3]->value());
        const int widthValue = qRound(value * m_pictureAspect);
        m_picture->SetHeight(value);
        m_picture->SetWidth(widthValue);
        m_pictureFields[2]->setValue(widthValue);
    }
    m_filling = wasFilling;
}

// ---- legend -----------------------------------------------------------------------------------

QWidget *TfrmProfile::BuildLegendTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    auto *info = new QLabel(QStringLiteral("Die Legende wird in ein Rechteck gedruckt, das durch zwei Ecken bestimmt "
                                           "ist. Jeder Abstand wird in mm von dem daneben gewählten Rand gemessen; "
                                           "so wächst und schrumpft das Rechteck mit dem Blatt, auf das gedruckt "
                                           "wird."),
                            tab);
    info->setWordWrap(true);
    layout->addWidget(info);
    m_noLegend = NamedWithHint(new QCheckBox(QStringLiteral("Legende NICHT drucken"), tab), "chkNoLegend",
                           QStringLiteral("Die Legende wird nicht gedruckt."));
    layout->addWidget(m_noLegend);
    // The order top, left, bottom, right is shared by the names, both setter arrays and
    // FillLegend. It makes even indexes vertical and odd ones horizontal, which the loop below
    // relies on for captions and reference boxes.
    const char *names[] = {"spnLegOben", "spnLegLinks", "spnLegUnten", "spnLegRechts"};
    const char *refNames[] = {"cbLegObenVom", "cbLegLinksVom", "cbLegUntenVom", "cbLegRechtsVom"};
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("obere linke Ecke"), tab), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("untere rechte Ecke"), tab), 2, 0);
    for (int i = 0; i < 4; ++i) {
        m_legendPos[size_t(i)] = FormSpin(tab, names[i], QStringLiteral("Der Abstand der Ecke vom gewählten Rand in mm."),
                                          -9999, 9999);
        m_legendRef[size_t(i)] = FormRefBox(tab, refNames[i], i % 2 == 0);
        // The first two entries form the upper left corner and the last two the lower right one:
        // index 1 goes to row 1, index 2 to row 2, index 3 to 2 + 1 = 3.
        const int row = (i < 2 ? 0 : 2) + (i % 2);
        grid->addWidget(new QLabel(i % 2 == 0 ? QStringLiteral("Abstand oben/unten") : QStringLiteral("Abstand links/rechts"), tab), row, 1);
        grid->addWidget(m_legendPos[size_t(i)], row, 2);
        grid->addWidget(new QLabel(QStringLiteral("vom"), tab), row, 3);
        grid->addWidget(m_legendRef[size_t(i)], row, 4);
    }
    layout->addLayout(grid);
    layout->addStretch();
    // Same order as the widgets; each lambda copies its setter, since these arrays end with the
    // method.
    const std::array<void (TKX_FormularDef::*)(int), 4> posSetters = {
        &TKX_FormularDef::SetLegendeTopPos, &TKX_FormularDef::SetLegendeLeftPos, &TKX_FormularDef::SetLegendeBottomPos,
        &TKX_FormularDef::SetLegendeRightPos};
    const std::array<void (TKX_FormularDef::*)(int), 4> refSetters = {
        &TKX_FormularDef::SetLegendeTopRef, &TKX_FormularDef::SetLegendeLeftRef, &TKX_FormularDef::SetLegendeBottomRef,
        &TKX_FormularDef::SetLegendeRightRef};
    for (size_t i = 0; i < 4; ++i) {
        connect(m_legendPos[i], &QSpinBox::valueChanged, this, [this, setter = posSetters[i]](int v) {
            if (!m_filling && m_form)
                (m_form->*setter)(v);
        });
        connect(m_legendRef[i], &QComboBox::activated, this, [this, setter = refSetters[i]](int v) {
            if (!m_filling && m_form)
                (m_form->*setter)(v);
        });
    }
    connect(m_noLegend, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling && m_form)
            m_form->SetPrintLegende(!on);
        EnableParts();
    });
    return tab;
}

void TfrmProfile::FillLegend()
{
    // Doesn't set m_filling itself: the caller must have it on, as FillFormPages does, because
    // setValue emits valueChanged.
    const int pos[] = {m_form->LegendeTopPos(), m_form->LegendeLeftPos(), m_form->LegendeBottomPos(),
                       m_form->LegendeRightPos()};
    const int refs[] = {m_form->LegendeTopRef(), m_form->LegendeLeftRef(), m_form->LegendeBottomRef(),
                        m_form->LegendeRightRef()};
    for (size_t i = 0; i < 4; ++i) {
        m_legendPos[i]->setValue(pos[i]);
        // The boxes have two entries, so a stored reference outside 0 and 1 is shown as the nearer
        // one; the form's own value isn't changed by that.
        m_legendRef[i]->setCurrentIndex(qBound(0, refs[i], 1));
    }
    m_noLegend->setChecked(!m_form->PrintLegende());
}

// ---- filling and enabling ---------------------------------------------------------------------

void TfrmProfile::EnableParts()
{
    // Reads the "NICHT drucken" boxes and greys out the fields of each part that isn't printed.
    // The boxes themselves are left out, so a part can be switched on again. Values aren't
    // touched; they stay in the form.
    for (LinePage *page : {m_header.get(), m_footer.get()}) {
        const bool on = !page->NoPrint->isChecked();
        for (QWidget *w : std::initializer_list<QWidget *>{page->Grid, page->Height, page->Add, page->Delete, page->Mask,
                                                           page->Font, page->FontButton})
            w->setEnabled(on);
    }
    const bool address = !m_noAddress->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m_individual, m_address, m_addressAdd, m_addressDelete,
                                                       m_addressMask, m_addressFont, m_addressFontButton, m_addressHorz,
                                                       m_addressVert})
        w->setEnabled(address);
    const bool pictures = !m_noGraphics->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m_pictures, m_pictureAdd, m_pictureFile, m_pictureDelete,
                                                       m_pictureTopRef, m_pictureLeftRef})
        w->setEnabled(pictures);
    for (QSpinBox *w : m_pictureFields)
        w->setEnabled(pictures);
    for (QSpinBox *w : m_legendPos)
        w->setEnabled(!m_noLegend->isChecked());
    for (QComboBox *w : m_legendRef)
        w->setEnabled(!m_noLegend->isChecked());
}

void TfrmProfile::FillFormPages()
{
    if (!m_form)
        return;
    // From here on the handlers of the pages don't write to the form, so that showing it can't
    // count as an edit. The nested fillers put the flag back to what they found, so it stays on
    // until it is cleared at the end.
    m_filling = true;
    m_formName->setText(m_form->FormName());
    m_formTitle->setText(m_form->Titel());
    FillFormFields();
    (m_form->Orientation() == 1 ? m_landscape : m_portrait)->setChecked(true);
    m_sheet->setPixmap(FormSheetPicture(m_form->Orientation() == 1));
    m_margins[0]->setValue(m_form->RandOben());
    m_margins[1]->setValue(m_form->RandLinks());
    m_margins[2]->setValue(m_form->RandRechts());
    m_margins[3]->setValue(m_form->RandUnten());
    m_calDistance->setValue(m_form->CalendarDistance());
    // An unknown type from the file is held within the entries of the box.
    m_formType->setCurrentIndex(qBound(0, m_form->FormularType(), m_formType->count() - 1));
    m_tableOnly->setChecked(m_form->NurTabelle());
    m_coloredTitles->setChecked(m_form->KalenderFarbig());
    m_coloredTitles->setEnabled(m_form->FormularType() == 0 && !m_form->NurTabelle());
    // Set explicitly, because the tick above emits toggled only when it differs from the form
    // shown before.
    for (QPushButton *button : m_colors)
        button->setEnabled(m_form->KalenderFarbig());
    FormSwatch(m_colors[0], m_form->FarbeJahr());
    FormSwatch(m_colors[1], m_form->FarbeKW());
    FormSwatch(m_colors[2], m_form->FarbeTag());
    m_colLines->setChecked(m_form->ColoredColLines());
    m_rowLines->setChecked(m_form->ColoredRowLines());
    m_header->NoPrint->setChecked(m_form->PrintNoHeader());
    m_header->Height->setValue(m_form->PrintHeaderHeight());
    m_footer->NoPrint->setChecked(m_form->PrintNoFooter());
    m_footer->Height->setValue(m_form->PrintFooterHeight());
    // Line and alignment still belong to the form shown before; both grids start at the upper left
    // cell. This has to precede the two fills, which use these values to set the current cell.
    m_header->Line = m_header->Align = m_footer->Line = m_footer->Align = 1;
    FillLineGrid(*m_header);
    FillLineGrid(*m_footer);
    m_individual->setChecked(m_form->IndAdress());
    m_noAddress->setChecked(m_form->PrintNoAddress());
    m_addressHorz->setCurrentIndex(qBound(0, m_form->ADPosHorz(), 3));
    m_addressVert->setCurrentIndex(qBound(0, m_form->ADPosVert(), 1));
    FillAddressGrid(0);
    m_noGraphics->setChecked(m_form->PrintNoGraphics());
    // The old pointer may belong to another form's list, so it is cleared first; FillPictureGrid
    // then takes the first picture of this form.
    m_picture = nullptr;
    FillPictureGrid();
    FillLegend();
    m_filling = false;
    // Needed even though the boxes' handlers call it: a box whose state is the same as for the
    // last form emits nothing.
    EnableParts();
}
