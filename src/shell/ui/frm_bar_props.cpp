/*
 * Runs the properties dialog of the plan's bars, with a layer picker and bar tree beside pages of
 * properties. Open starts an edit session; each change goes through Apply as a command on the
 * document, so the plan changes while the dialog is open, and FinishBarDialog commits or cancels
 * the session. The current tree item sets m_bar, from which ShowBar and ShowPage fill the widgets.
 * While m_loading is set, signals are not taken as user input. The links and notes grids each
 * remember one edited row, which SavePending stores before another bar is shown or OK closes the
 * dialog.
 */
#include "shell/ui/frm_bar_props.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/plan_header.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/formular_picture.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_node.h"
#include "document/undo/bar_snapshot.h"
#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/currency_list.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"
#include "foundation/system_info.h"
#include "shell/user_address.h"
#include "shell/ui/bar_dialog_parts.h"
#include "shell/ui/dialog_parts.h"
#include "shell/ui/frm_note_edit.h"
#include "shell/ui/frm_settings_pickers.h"
#include "shell/ui/notes_report.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/table_coupling.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

using namespace bar_dialog_parts;

namespace
{

const QString kNoBars = QStringLiteral(
    "Der Plan enthält noch keine Balken, deshalb kann die gewählte Option nicht ausgeführt werden!");
const QString kDiscardQuestion = QStringLiteral(
    "Möchten Sie wirklich alle Bearbeitungen, die Sie im Eigenschaftendialog vorgenommen haben verwerfen?\n\n"
    "Falls Sie nur den letzten Schritt verwerfen möchten schließen Sie den Dialog mit \"Nein\" und wählen den "
    "Befehl \"Bearbeiten/Rückgängig\" im Menü.");
const QString kNoPartner = QStringLiteral(
    "Sie haben keinen Vorgänger/Nachfolger Vorgang ausgewählt. Die Verknüpfung kann nicht erzeugt werden!!!");
const QString kDeleteLinkQuestion = QStringLiteral("Wollen Sie die Verknüpfung wirklich löschen ?");
const QString kNotLinked = QStringLiteral("<nicht verbunden>");
// An entry's position is the number of its link type: LoadLinks selects the entry by the type's
// number and SaveLink casts the picker's index back. Reordering the texts would change which type
// is stored.
const QStringList kLinkTypes{QStringLiteral("Ende-Anfang"), QStringLiteral("Anfang-Anfang"),
                             QStringLiteral("Ende-Ende"), QStringLiteral("Anfang-Ende")};
// In the order DayTypeOfEntry and EntryOfDayType use: entry 0 is "at", 1 is "kt", 2 is "tt". The
// picker on the general page lists its longer captions in the same order.
const QStringList kDayTypes{QStringLiteral("at"), QStringLiteral("kt"), QStringLiteral("tt")};
// Turns a picker entry into the duration type. Entries other than 1 and 2, the -1 of a picker
// without a choice included, give working days.
TKX_DurationType DayTypeOfEntry(int entry)
{
    return entry == 1 ? TKX_DurationType::CalendarDays
                      : entry == 2 ? TKX_DurationType::ActualWorkingDays : TKX_DurationType::WorkingDays;
}
// The way back from DayTypeOfEntry; a type that is neither of the two named here is shown as entry
// 0.
int EntryOfDayType(TKX_DurationType type)
{
    return type == TKX_DurationType::CalendarDays ? 1 : type == TKX_DurationType::ActualWorkingDays ? 2 : 0;
}

// A button of a page's tool row.
QPushButton *ToolButton(QWidget *page, QHBoxLayout *tools, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, page);
    button->setObjectName(QLatin1String(name));
    tools->addWidget(button);
    return button;
}

// The value a grid column sorts by, when it is not the cell's text (dates, numbers).
constexpr int kSortRole = Qt::UserRole + 8;

// A grid cell that sorts by its sort value when it has one, else by its text.
class TKX_SortedCell : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Sort values count only when both cells have one. The waiting times 9 and 10 then sort as
    // numbers, whereas as texts "10" would come before "9". Name columns have no sort value and
    // are compared by the rules of the user's language.
    bool operator<(const QTableWidgetItem &other) const override
    {
        const QVariant mine = data(kSortRole);
        const QVariant theirs = other.data(kSortRole);
        if (mine.isValid() && theirs.isValid())
            return QVariant::compare(mine, theirs) == QPartialOrdering::Less;
        return text().localeAwareCompare(other.text()) < 0;
    }
};

// Makes a cell that the caller hands to a grid with setItem, which takes ownership. Without a
// valid sort value the cell is sorted by its text.
QTableWidgetItem *Cell(const QString &text, bool editable, const QVariant &sortValue = QVariant())
{
    auto *item = new TKX_SortedCell(text);
    if (sortValue.isValid())
        item->setData(kSortRole, sortValue);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The note serial a notes row names; its new mark.
constexpr int kSerialRole = Qt::UserRole;
// Whether the note is done. FinishNote sets it in the row first; the note itself learns of it when
// SaveNote passes it on.
constexpr int kStateRole = Qt::UserRole + 1;
constexpr int kCreatedRole = Qt::UserRole + 2;
// The partner bar a links row names.
constexpr int kBarRole = Qt::UserRole;

// The time of day of a date, 0 for none.
double TimeOfDay(TDateTime value)
{
    // The whole part of a date is the day and the fraction the time: 100.375 gives 0.375, which is
    // 9:00.
    return value > 0 ? value - std::floor(value) : 0.0;
}

// Has three outcomes: 0 for an empty day, whatever the time text says; no value, with the reason
// in message, for a text that cannot be read; otherwise the day plus the time. A time of "09:00"
// adds 0.375 to the day, and an empty time leaves it at midnight.
std::optional<TDateTime> ReadDayAndTime(const QString &day, const QString &time, QString &message)
{
    if (day.trimmed().isEmpty())
        return 0.0;
    const auto date = TryStrToDate(day.trimmed());
    if (!date) {
        message = QStringLiteral("\"%1\" ist kein gültiges Datum!").arg(day.trimmed());
        return std::nullopt;
    }
    // Just the day is taken from the first text, so the time of day comes from the second one
    // alone.
    TDateTime at = std::floor(*date);
    if (!time.trimmed().isEmpty()) {
        const auto clock = TryStrToTime(time.trimmed());
        if (!clock) {
            message = QStringLiteral("\"%1\" ist keine gültige Uhrzeit!").arg(time.trimmed());
            return std::nullopt;
        }
        at += *clock;
    }
    return at;
}

} // namespace

// ---- making --------------------------------------------------------------------------------------

TfrmEigenschaften::TfrmEigenschaften(const TKX_BarDialogContext &context, TKX_BarEditSession &session,
                                     QWidget *parent)
    : QDialog(parent), m_document(context.Document), m_chart(context.Chart), m_currencies(context.Currencies),
      m_address(context.Address),
      m_session(session)
{
    setObjectName(QStringLiteral("frmEigenschaften"));
    setWindowTitle(QStringLiteral("Eigenschaften"));
    // Kept as a function member so that the way of asking can be exchanged. A QFont has no colour,
    // so the old colour is carried over by hand. On cancel the font stays as it was and false is
    // returned.
    AskFont = [this](TKX_Font &font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font.ToQFont(), this);
        if (ok)
            font = TKX_Font::FromQFont(chosen, font.Color);
        return ok;
    };

    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);

    auto *left = new QWidget(splitter);
    // Wide enough for the activities' names.
    left->setMinimumWidth(240);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    iedLayer = new QComboBox(left);
    iedLayer->setObjectName(QStringLiteral("iedLayer"));
    leftLayout->addWidget(iedLayer);
    dbtlBarnodes = new QTreeWidget(left);
    dbtlBarnodes->setObjectName(QStringLiteral("dbtlBarnodes"));
    dbtlBarnodes->setHeaderHidden(true);
    dbtlBarnodes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    leftLayout->addWidget(dbtlBarnodes, 1);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    tpnlEigenschaften = new QLabel(right);
    tpnlEigenschaften->setObjectName(QStringLiteral("tpnlEigenschaften"));
    QFont titleFont = tpnlEigenschaften->font();
    titleFont.setBold(true);
    tpnlEigenschaften->setFont(titleFont);
    rightLayout->addWidget(tpnlEigenschaften);
    pcEigenschaften = new QTabWidget(right);
    pcEigenschaften->setObjectName(QStringLiteral("pcEigenschaften"));
    rightLayout->addWidget(pcEigenschaften, 1);
    auto page = [this](const char *name, const QString &caption) {
        auto *widget = new QWidget(pcEigenschaften);
        widget->setObjectName(QLatin1String(name));
        pcEigenschaften->addTab(widget, caption);
        return widget;
    };
    tsAllgemein = page("tsAllgemein", QStringLiteral("Allgemein"));
    tsBartext = page("tsBartext", QStringLiteral("Balkentext"));
    tsKosten = page("tsKosten", QStringLiteral("Kosten"));
    tsLinks = page("tsLinks", QStringLiteral("Verknüpfungen"));
    tsNote = page("tsNote", QStringLiteral("Notizen"));
    tsTimeSpace = page("tsTimeSpace", QStringLiteral("Zeit-Wege"));
    // The pages must be complete before FillLayers runs at the end of the constructor: it selects
    // a bar at once, and showing that bar reaches into widgets of several pages.
    BuildGeneralPage(tsAllgemein);
    BuildBarTextPage(tsBartext);
    BuildCostsPage(tsKosten);
    BuildLinksPage(tsLinks);
    BuildNotesPage(tsNote);
    BuildTimeSpacePage(tsTimeSpace);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 620});

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    QPalette palette = lblMessage->palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    lblMessage->setPalette(palette);
    layout->addWidget(lblMessage);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmEigenschaften::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmEigenschaften::reject);
    layout->addWidget(buttons);

    // The guard matters while FillLayers fills the picker: each change of entry would otherwise
    // rebuild the tree, and FillLayers calls FillTree itself when it is done.
    connect(iedLayer, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            FillTree();
    });
    connect(dbtlBarnodes, &QTreeWidget::currentItemChanged, this, [this] { TreeCurrentChanged(); });
    // Connected after the tabs were added, because adding the first tab already sends
    // currentChanged.
    connect(pcEigenschaften, &QTabWidget::currentChanged, this, [this] { ShowPage(); });

    FillLayers();
    resize(900, 560);
}


// Builds the page of dates, duration, look and actual values. Each control sends its change as a
// property name and a text to ApplyProperty. Line edits take the way through FieldEdited, which
// first finds out whether the user changed anything at all.
void TfrmEigenschaften::BuildGeneralPage(QWidget *page)
{
    auto *form = new QFormLayout(page);
    auto line = [page](const char *name) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    auto check = [page](const char *name, const QString &caption) {
        auto *box = new QCheckBox(caption, page);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    dedDateFrom = line("dedDateFrom");
    dedDateTo = line("dedDateTo");
    sedDuration = line("sedDuration");
    pedDurationType = new QComboBox(page);
    pedDurationType->setObjectName(QStringLiteral("pedDurationType"));
    // The entry's index is sent as the value of "DurationType" and is set from EntryOfDayType, so
    // the order has to stay in step with these functions.
    pedDurationType->addItems({QStringLiteral("(at) Arbeitstage"), QStringLiteral("(kt) Kalendertage"),
                               QStringLiteral("(tt) tatsächliche Arbeitstage")});
    tedTimeFrom = line("tedTimeFrom");
    tedTimeTo = line("tedTimeTo");
    sedDurationMinutes = line("sedDurationMinutes");
    iedBarColor = new QComboBox(page);
    iedBarColor->setObjectName(QStringLiteral("iedBarColor"));
    FillColorImageItems(iedBarColor);
    iedBarBrush = new QComboBox(page);
    iedBarBrush->setObjectName(QStringLiteral("iedBarBrush"));
    FillBrushStyleItems(iedBarBrush);
    cedMileStone = check("cedMileStone", QStringLiteral("&Meilenstein"));
    cedFixedMileStone = check("cedFixedMileStone", QStringLiteral("&fixierter Meilenstein"));
    cedSiGePos = check("cedSiGePos", QStringLiteral("Si&Ge Position"));
    dedIstDatumStart = line("dedIstDatumStart");
    dedIstDatumRueck = line("dedIstDatumRueck");
    sedIstPrognose = line("sedIstPrognose");
    bbtDelIst = new QPushButton(QStringLiteral("&Löschen"), page);
    bbtDelIst->setObjectName(QStringLiteral("bbtDelIst"));

    form->addRow(QStringLiteral("Datum &von"), dedDateFrom);
    form->addRow(QStringLiteral("Datum &bis"), dedDateTo);
    form->addRow(QStringLiteral("&Dauer in Tagen"), sedDuration);
    form->addRow(QStringLiteral("Dauertyp"), pedDurationType);
    form->addRow(QStringLiteral("Uhrzeit von"), tedTimeFrom);
    form->addRow(QStringLiteral("Uhrzeit bis"), tedTimeTo);
    form->addRow(QStringLiteral("Dauer in Mi&nuten"), sedDurationMinutes);
    form->addRow(QStringLiteral("Balken&farbe"), iedBarColor);
    form->addRow(QStringLiteral("&Muster"), iedBarBrush);
    auto *flags = new QHBoxLayout;
    flags->addWidget(cedMileStone);
    flags->addWidget(cedFixedMileStone);
    flags->addWidget(cedSiGePos);
    form->addRow(flags);
    auto *actualHead = new QLabel(QStringLiteral("Ist-Werte"), page);
    form->addRow(actualHead);
    form->addRow(QStringLiteral("Datum &Start"), dedIstDatumStart);
    form->addRow(QStringLiteral("&Rückmeldedatum"), dedIstDatumRueck);
    form->addRow(QStringLiteral("&Erledigt in %"), sedIstPrognose);
    form->addRow(QString(), bbtDelIst);

    // The second column holds the property names handed on to plan_commands::ApplyBarProperty.
    // They are part of that interface, not captions, and cannot be renamed here alone.
    const std::pair<QLineEdit *, const char *> fields[] = {
        {dedDateFrom, "DateFrom"},         {dedDateTo, "DateTo"},         {sedDuration, "Duration"},
        {tedTimeFrom, "TimeFrom"},         {tedTimeTo, "TimeTo"},         {sedDurationMinutes, "DurationMinutes"},
        {dedIstDatumStart, "IstDatumStart"}, {dedIstDatumRueck, "IstDatumRueck"}, {sedIstPrognose, "IstPrognose"},
    };
    for (const auto &[edit, key] : fields) {
        const QString name = QLatin1String(key);
        // The connection outlives the loop and this local table, so the lambda captures its own
        // copies of the pointer and the name.
        QLineEdit *field = edit;
        connect(field, &QLineEdit::editingFinished, this, [this, field, name] { FieldEdited(field, name); });
    }
    // The key filter makes itself a child of its edit and is deleted with it. The function reads
    // m_bar at the key press, so "s" follows the bar shown at that moment: its start day here, its
    // end day in the next field. The 0 given without a bar makes the key do nothing.
    new TKX_ActualDateKeys(dedIstDatumStart, [this] { return m_bar ? m_bar->StartDate : 0.0; });
    new TKX_ActualDateKeys(dedIstDatumRueck, [this] { return m_bar ? m_bar->EndDate : 0.0; });

    // The activated and clicked signals come from the user alone. Setting the pickers and boxes in
    // ShowGeneral therefore writes nothing back to the plan, which currentIndexChanged or toggled
    // would do without a further guard.
    connect(pedDurationType, &QComboBox::activated, this,
            [this](int index) { ApplyProperty(QStringLiteral("DurationType"), QString::number(index)); });
    connect(iedBarBrush, &QComboBox::activated, this,
            [this](int index) { ApplyProperty(QStringLiteral("BarBrush"), QString::number(index)); });
    connect(iedBarColor, &QComboBox::activated, this, [this] {
        ChooseColor(iedBarColor,
                    [this](TColor color) { ApplyProperty(QStringLiteral("Color"), QString::number(qint64(color))); });
    });
    connect(cedMileStone, &QCheckBox::clicked, this,
            [this](bool on) { ApplyProperty(QStringLiteral("Milestone"), BoolToDigit(on)); });
    connect(cedFixedMileStone, &QCheckBox::clicked, this,
            [this](bool on) { ApplyProperty(QStringLiteral("FixedMilestone"), BoolToDigit(on)); });
    connect(cedSiGePos, &QCheckBox::clicked, this,
            [this](bool on) { ApplyProperty(QStringLiteral("SiGePos"), BoolToDigit(on)); });
    // Sends 0, the number for no date, under the name the start field uses, without the detour
    // through the field's text and FieldEdited.
    connect(bbtDelIst, &QPushButton::clicked, this, [this] { ApplyProperty(QStringLiteral("IstDatumStart"), QStringLiteral("0")); });
}

// Builds the page of bar texts. The grid picks one text position of the bar, and the controls
// below show and change the text at that position. Their changes go through ApplyBarText, which
// finds the position from the current grid row.
void TfrmEigenschaften::BuildBarTextPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    dbgBarText = new QTableWidget(0, 2, page);
    dbgBarText->setObjectName(QStringLiteral("dbgBarText"));
    dbgBarText->setHorizontalHeaderLabels({QStringLiteral("Position"), QStringLiteral("Verknüpft mit Feld")});
    dbgBarText->horizontalHeader()->setStretchLastSection(true);
    dbgBarText->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgBarText->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgBarText->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(dbgBarText, 1);
    auto *form = new QFormLayout;
    iedBarTextField = new QComboBox(page);
    iedBarTextField->setObjectName(QStringLiteral("iedBarTextField"));
    form->addRow(QStringLiteral("Verknüpft mit Feld"), iedBarTextField);
    // Both widgets share one row and ShowBarText shows one of them: the edit for a free text, the
    // blue label for the value that a linked column supplies.
    auto *valueRow = new QHBoxLayout;
    edBTValue = new QLineEdit(page);
    edBTValue->setObjectName(QStringLiteral("edBTValue"));
    pnlBTValue = new QLabel(page);
    pnlBTValue->setObjectName(QStringLiteral("pnlBTValue"));
    QPalette blue = pnlBTValue->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    pnlBTValue->setPalette(blue);
    valueRow->addWidget(edBTValue, 1);
    valueRow->addWidget(pnlBTValue, 1);
    AddFormRow(form, QStringLiteral("&Wert"), valueRow, edBTValue);
    auto *fontRow = new QHBoxLayout;
    bedFont = new QLineEdit(page);
    bedFont->setObjectName(QStringLiteral("bedFont"));
    bedFont->setReadOnly(true);
    bedFontButton = new QPushButton(QStringLiteral("..."), page);
    bedFontButton->setObjectName(QStringLiteral("bedFontButton"));
    fontRow->addWidget(bedFont, 1);
    fontRow->addWidget(bedFontButton);
    // The mnemonic goes to the button because the edit beside it is read-only and just displays
    // the font.
    AddFormRow(form, QStringLiteral("&Schriftart"), fontRow, bedFontButton);
    iedBarTextColor = new QComboBox(page);
    iedBarTextColor->setObjectName(QStringLiteral("iedBarTextColor"));
    FillColorImageItems(iedBarTextColor);
    form->addRow(QStringLiteral("Hintergrund&farbe"), iedBarTextColor);
    cedBarTextVisible = new QCheckBox(QStringLiteral("Balkentext &sichtbar"), page);
    cedBarTextVisible->setObjectName(QStringLiteral("cedBarTextVisible"));
    form->addRow(cedBarTextVisible);
    layout->addLayout(form);

    connect(dbgBarText, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_loading)
            ShowBarText();
    });
    connect(iedBarTextField, &QComboBox::activated, this, [this](int index) {
        // Entry 0 means "not linked", so the columns are shifted by one: entry 3 is the profile's
        // field 2. For entry 0 an empty field name is sent.
        const TKX_ProfilField *column = index > 0 ? m_document.Profile().GetField(index - 1) : nullptr;
        ApplyBarText(QStringLiteral("FieldName"), column ? column->IntName() : QString());
    });
    connect(edBTValue, &QLineEdit::editingFinished, this, [this] {
        // Compared without trimming, unlike the fields of the general page, so that added or
        // removed blanks at the ends of a bar text count as a change.
        if (!m_loading && edBTValue->text() != edBTValue->property(kShown).toString())
            ApplyBarText(QStringLiteral("Value"), edBTValue->text());
    });
    connect(iedBarTextColor, &QComboBox::activated, this, [this] {
        ChooseColor(iedBarTextColor,
                    [this](TColor color) { ApplyBarText(QStringLiteral("Color"), QString::number(qint64(color))); });
    });
    connect(cedBarTextVisible, &QCheckBox::clicked, this,
            [this](bool on) { ApplyBarText(QStringLiteral("Visible"), BoolToDigit(on)); });
    connect(bedFontButton, &QPushButton::clicked, this, [this] {
        const TKX_BarText *text = CurrentBarText();
        if (!text || !AskFont)
            return;
        // The font is copied first, since AskFont changes its argument. Comparing the text forms,
        // which is also what is sent, keeps an OK without a different font from running a command.
        TKX_Font font = text->Font();
        if (AskFont(font) && FontToText(font) != FontToText(text->Font()))
            ApplyBarText(QStringLiteral("Font"), FontToText(font));
    });
}

void TfrmEigenschaften::BuildCostsPage(QWidget *page)
{
    auto *form = new QFormLayout(page);
    iedCurrency = new QComboBox(page);
    iedCurrency->setObjectName(QStringLiteral("iedCurrency"));
    // The currency list is optional. Each entry shows the display name and carries the short name,
    // which ShowCosts searches for and the command receives.
    if (m_currencies) {
        for (int i = 0; i < m_currencies->Count(); ++i) {
            const TKX_CurrItem *item = m_currencies->GetItem(i);
            iedCurrency->addItem(item->GetDisplayName(), item->CurrShort);
        }
    }
    auto line = [page](const char *name) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    cedKosten = line("cedKosten");
    cedKostenAbger = line("cedKostenAbger");
    cedAbgInProz = line("cedAbgInProz");
    lblCurrKostenGes = new QLabel(page);
    lblCurrKostenGes->setObjectName(QStringLiteral("lblCurrKostenGes"));
    lblCurrKostenAbger = new QLabel(page);
    lblCurrKostenAbger->setObjectName(QStringLiteral("lblCurrKostenAbger"));
    // Without currencies the picker gets no form row. It still exists, because ShowCosts and
    // EnableByKind use it, and must be hidden, as it would otherwise stand on the page outside the
    // layout.
    if (iedCurrency->count() > 0)
        form->addRow(QStringLiteral("Währung"), iedCurrency);
    else
        iedCurrency->hide();
    auto withUnit = [](QLineEdit *edit, QLabel *unit) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        if (unit)
            row->addWidget(unit);
        return row;
    };
    form->addRow(QStringLiteral("Vorgangskosten gesamt"), withUnit(cedKosten, lblCurrKostenGes));
    form->addRow(QStringLiteral("davon bereits abgerechnet"), withUnit(cedKostenAbger, lblCurrKostenAbger));
    form->addRow(QStringLiteral("Abgerechnet in %"), withUnit(cedAbgInProz, nullptr));

    connect(iedCurrency, &QComboBox::activated, this, [this] {
        if (!m_currencies)
            return;
        const QString currency = iedCurrency->currentData().toString();
        // A new currency goes to all selected bars, while the cost fields connected below change
        // the shown bar alone.
        const std::vector<TKX_BarNode *> bars = SelectedBars();
        const TKX_CurrList *list = m_currencies;
        Apply([this, bars, list, currency] { return plan_commands::ChangeCurrency(m_document, bars, *list, currency); });
    });
    const std::pair<QLineEdit *, plan_commands::TKX_CostField> costs[] = {
        {cedKosten, plan_commands::TKX_CostField::Total},
        {cedKostenAbger, plan_commands::TKX_CostField::Settled},
        {cedAbgInProz, plan_commands::TKX_CostField::SettledPercent},
    };
    for (const auto &[edit, field] : costs) {
        QLineEdit *costEdit = edit;
        const plan_commands::TKX_CostField costField = field;
        connect(costEdit, &QLineEdit::editingFinished, this, [this, costEdit, costField] {
            // The field sends editingFinished on leaving even when nothing was typed. The
            // comparison with the text last shown stops such a visit from running a command, which
            // could also lose decimals that the two-digit display leaves out.
            if (m_loading || !m_bar || costEdit->text() == costEdit->property(kShown).toString())
                return;
            TKX_BarNode *bar = m_bar;
            const QString value = costEdit->text();
            Apply([this, bar, costField, value] { return plan_commands::SetCost(m_document, *bar, costField, value); });
        });
    }
}

// Builds the page of links. One grid serves both directions, and the radio buttons choose whether
// it lists the successors or the predecessors of the shown bar. A changed row is only marked at
// first; SaveLink turns it into a command.
void TfrmEigenschaften::BuildLinksPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *tools = new QHBoxLayout;
    auto button = [page, tools](const char *name, const QString &caption) { return ToolButton(page, tools, name, caption); };
    acLinkNew = button("acLinkNew", QStringLiteral("Neue Verknüpfung"));
    acLinkSave = button("acLinkSave", QStringLiteral("Verknüpfung speichern"));
    acLinkDelete = button("acLinkDelete", QStringLiteral("Verknüpfung löschen"));
    acLinkShowOutLinks = new QRadioButton(QStringLiteral("&Nachfolger"), page);
    acLinkShowOutLinks->setObjectName(QStringLiteral("acLinkShowOutLinks"));
    acLinkShowInLinks = new QRadioButton(QStringLiteral("&Vorgänger"), page);
    acLinkShowInLinks->setObjectName(QStringLiteral("acLinkShowInLinks"));
    // Checked before its toggled signal is connected below, so building the page does not load any
    // links yet.
    acLinkShowOutLinks->setChecked(true);
    tools->addSpacing(12);
    tools->addWidget(acLinkShowOutLinks);
    tools->addWidget(acLinkShowInLinks);
    tools->addStretch(1);
    layout->addLayout(tools);
    dbgLinks = new QTableWidget(0, 5, page);
    dbgLinks->setObjectName(QStringLiteral("dbgLinks"));
    dbgLinks->setHorizontalHeaderLabels({QStringLiteral("Vorgang"), QStringLiteral("Verknüpfungsart"),
                                         QStringLiteral("Wartezeit"), QStringLiteral("Pufferzeit"),
                                         QStringLiteral("Dauertyp")});
    dbgLinks->setColumnWidth(0, 250);
    // Wide enough for the caption and the longest link type in its picker.
    dbgLinks->setColumnWidth(1, 140);
    dbgLinks->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLinks->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(dbgLinks, 1);
    MakeSortable(dbgLinks, m_linkSort);
    acLinkSave->setEnabled(false);

    connect(acLinkNew, &QPushButton::clicked, this, [this] { NewLink(); });
    connect(acLinkSave, &QPushButton::clicked, this, [this] { SaveLink(); });
    connect(acLinkDelete, &QPushButton::clicked, this, [this] { DeleteLink(); });
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing either one toggles this button.
    connect(acLinkShowOutLinks, &QRadioButton::toggled, this, [this] { LoadLinks(); });
    connect(dbgLinks, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading || item->column() != 2)
            return;
        // A waiting time that is no whole number becomes 0.
        if (!TryStrToInt(item->text().trimmed())) {
            // Without the blocker, setText would send itemChanged again and run this handler a
            // second time from within itself.
            const QSignalBlocker block(dbgLinks);
            item->setText(QStringLiteral("0"));
        }
        m_linkEditRow = item->row();
        LinkRowEdited();
    });
}

// Builds the page of notes. The buttons work on the current grid row, and a changed row reaches
// the plan through SaveNote. EnableNoteActions decides which buttons are usable, depending on the
// row, its state and whether a row is being edited.
void TfrmEigenschaften::BuildNotesPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *tools = new QHBoxLayout;
    auto button = [page, tools](const char *name, const QString &caption) { return ToolButton(page, tools, name, caption); };
    acNoteNew = button("acNoteNew", QStringLiteral("Neue Notiz"));
    acNoteCalNew = button("acNoteCalNew", QStringLiteral("Neue Notiz mit Termin"));
    acNoteEdit = button("acNoteEdit", QStringLiteral("Notiz editieren"));
    acNoteSave = button("acNoteSave", QStringLiteral("Notiz speichern"));
    acNoteDelete = button("acNoteDelete", QStringLiteral("Notiz löschen"));
    // The print button prints the second report; its arrow lists them all.
    acNotePrint = new QToolButton(page);
    acNotePrint->setObjectName(QStringLiteral("acNotePrint"));
    acNotePrint->setText(QStringLiteral("Notizen ausdrucken"));
    acNotePrint->setToolButtonStyle(Qt::ToolButtonTextOnly);
    acNotePrint->setPopupMode(QToolButton::MenuButtonPopup);
    auto *reports = new QMenu(acNotePrint);
    reports->setObjectName(QStringLiteral("pmNoteReports"));
    for (const TKX_NotesReportEntry &report : NotesReports()) {
        // The kind is copied, so the menu action does not depend on the report entry after the
        // loop.
        const TKX_NotesReportKind kind = report.Kind;
        reports->addAction(report.Name, this, [this, kind] { PrintNotes(kind); });
    }
    acNotePrint->setMenu(reports);
    tools->addWidget(acNotePrint);
    acNoteFinish = button("acNoteFinish", QStringLiteral("Aufgabe / Termin erledigt"));
    tools->addStretch(1);
    bsCounter = new QLabel(page);
    bsCounter->setObjectName(QStringLiteral("bsCounter"));
    bsCounter->setText(QStringLiteral("%1 von %2").arg(0).arg(0));
    tools->addWidget(bsCounter);
    layout->addLayout(tools);
    dbgNotes = new QTableWidget(0, 8, page);
    dbgNotes->setObjectName(QStringLiteral("dbgNotes"));
    dbgNotes->setHorizontalHeaderLabels({QStringLiteral("Notiz"), QStringLiteral("Erstellt am"),
                                         QStringLiteral("Termin am"), QStringLiteral("Uhrzeit"),
                                         QStringLiteral("für"), QStringLiteral("Erledigt am"),
                                         QStringLiteral("Uhrzeit"), QStringLiteral("von")});
    dbgNotes->setColumnWidth(0, 220);
    dbgNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(dbgNotes, 1);
    MakeSortable(dbgNotes, m_noteSort);

    connect(acNoteNew, &QPushButton::clicked, this, [this] { NewNote(false); });
    connect(acNoteCalNew, &QPushButton::clicked, this, [this] { NewNote(true); });
    connect(acNoteEdit, &QPushButton::clicked, this, [this] { EditNote(); });
    connect(acNoteSave, &QPushButton::clicked, this, [this] { SaveNote(); });
    connect(acNoteDelete, &QPushButton::clicked, this, [this] { DeleteNote(); });
    connect(acNoteFinish, &QPushButton::clicked, this, [this] { FinishNote(); });
    connect(acNotePrint, &QToolButton::clicked, this, [this] {
        if (NotesReports().size() >= 2)
            PrintNotes(NotesReports()[1].Kind);
    });
    connect(dbgNotes, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_loading)
            NoteRowChanged();
    });
    connect(dbgNotes, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_loading)
            return;
        // A typed cell marks its whole row as the one to save; the note in the plan stays as it is
        // until then. Code that fills cells sets m_loading first, so that loading does not count
        // as editing.
        m_noteEditRow = item->row();
        EnableNoteActions();
    });
}

// ---- bars and layers -------------------------------------------------------------------------------

bool TfrmEigenschaften::ReadOnly() const
{
    return m_document.IsReadOnly();
}

TKX_CalendarLayer *TfrmEigenschaften::ChosenLayer() const
{
    // The layer's own index is read from the entry, not the entry's position: FillLayers leaves
    // out layers of the category latSollIstLayer, so the two can differ. Callers have to expect
    // null.
    return m_document.Layers().GetItem(iedLayer->currentData().toInt());
}

// Collects the bars that the dialog offers, in row order. Undated and time-space bars are left
// out, so they appear neither in the tree nor among the partners for a new link nor in the report
// of a layer's notes.
std::vector<TKX_BarNode *> TfrmEigenschaften::LayerBars() const
{
    std::vector<TKX_BarNode *> bars;
    if (TKX_CalendarLayer *layer = ChosenLayer()) {
        for (const auto &bar : layer->Bars()) {
            if (bar->Kind != bkUndated && bar->Kind != bkTimeSpace)
                bars.push_back(bar.get());
        }
    }
    // FillTree can hang a bar under its parent only when the parent came earlier in this list. The
    // stable sort keeps bars of the same row in the layer's own order.
    std::stable_sort(bars.begin(), bars.end(), [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->Row < b->Row; });
    return bars;
}

void TfrmEigenschaften::FillLayers()
{
    m_loading = true;
    iedLayer->clear();
    for (const auto &layer : m_document.Layers()) {
        if (layer->Category != latSollIstLayer)
            iedLayer->addItem(layer->Caption, layer->Index());
    }
    const TKX_CalendarLayer *active = m_document.GetActiveLayer();
    // No entry is found when there is no active layer or when it is one of those left out. The -1
    // then becomes 0 and the first layer is shown.
    const int index = active ? iedLayer->findData(active->Index()) : -1;
    iedLayer->setCurrentIndex(std::max(index, 0));
    m_loading = false;
    FillTree();
}

// Rebuilds the tree for the chosen layer, along with the colours offered. It runs when the layer
// changes and once at the start; commands do not rebuild it.
void TfrmEigenschaften::FillTree()
{
    m_loading = true;
    dbtlBarnodes->clear();
    // The colour pickers offer the standard colours and those the layer's bars and texts use.
    const QString custom = QStringLiteral("(Benutzerdefiniert)");
    FillColorImageItems(iedBarColor);
    FillColorImageItems(iedBarTextColor);
    std::unordered_map<const TKX_BarNode *, QTreeWidgetItem *> items;
    for (TKX_BarNode *bar : LayerBars()) {
        AddColorImageItem(iedBarColor, bar->Color, custom);
        for (int i = 0; i < bar->BarTexts().Count(); ++i)
            if (const TKX_BarText *text = bar->BarTexts().GetBarText(i))
                AddColorImageItem(iedBarTextColor, text->FontColor(), custom);
        QTreeWidgetItem *parent = nullptr;
        if (bar->ParentBar) {
            // A parent that is not in the map, because it is not offered or has a later row,
            // leaves the bar at the top level instead of dropping it.
            const auto it = items.find(bar->ParentBar);
            if (it != items.end())
                parent = it->second;
        }
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(dbtlBarnodes);
        item->setText(0, OneLine(bar->GetCaption()));
        item->setIcon(0, ColorImage(bar->Color));
        // The item keeps the bar's address as a number, which SelectedBars and TreeCurrentChanged
        // turn back into a pointer. The item does not own the bar, so the bar has to outlive it.
        item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(bar)));
        items.emplace(bar, item);
    }
    dbtlBarnodes->expandAll();
    // Released before the selection, so that setCurrentItem leads to TreeCurrentChanged. Until
    // then m_bar is still the bar shown before, and a pending row is saved to the bar it belongs
    // to. An empty tree has nothing to select, hence the direct call, which empties the page.
    m_loading = false;
    if (dbtlBarnodes->topLevelItemCount() > 0)
        dbtlBarnodes->setCurrentItem(dbtlBarnodes->topLevelItem(0));
    else
        TreeCurrentChanged();
}

void TfrmEigenschaften::FocusBar(TKX_BarNode *bar)
{
    if (!bar)
        return;
    // Changing the entry rebuilds the tree at once through the picker's signal, so the search
    // below already runs over the right layer. If the layer is not offered, or the bar is not in
    // the tree, the selection stays as it was.
    if (const int index = iedLayer->findData(bar->GetLayerIndex()); index >= 0 && index != iedLayer->currentIndex())
        iedLayer->setCurrentIndex(index);
    for (QTreeWidgetItemIterator it(dbtlBarnodes); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).value<quintptr>() == quintptr(bar)) {
            dbtlBarnodes->clearSelection();
            SelectTreeNode(*it);
            return;
        }
    }
}

// Gives the bars that a change applies to. It is asked anew for each command, so it follows the
// tree's multiple selection.
std::vector<TKX_BarNode *> TfrmEigenschaften::SelectedBars() const
{
    std::vector<TKX_BarNode *> bars;
    for (const QTreeWidgetItem *item : dbtlBarnodes->selectedItems())
        bars.push_back(reinterpret_cast<TKX_BarNode *>(item->data(0, Qt::UserRole).value<quintptr>()));
    // The current item need not be selected, for instance after it was deselected with Ctrl. The
    // bar whose values are on display then still receives the change.
    if (bars.empty() && m_bar)
        bars.push_back(m_bar);
    return bars;
}

void TfrmEigenschaften::TreeCurrentChanged()
{
    if (m_loading)
        return;
    // What the links and notes grids hold belongs to the bar shown so far.
    SavePending();
    // m_bar moves on only now, because the saving above writes to the bar it names. Without a
    // current item it becomes null, and ShowGeneral and ShowCosts empty their fields.
    const QTreeWidgetItem *item = dbtlBarnodes->currentItem();
    m_bar = item ? reinterpret_cast<TKX_BarNode *>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
    ShowBar();
    ShowPage();
}

void TfrmEigenschaften::SetPage(Page page)
{
    // Indexed by the Page value, so the order here has to match that enumeration; the order of the
    // tabs plays no part.
    QWidget *pages[] = {tsAllgemein, tsBartext, tsKosten, tsLinks, tsNote, tsTimeSpace};
    QWidget *shown = pages[int(page)];
    // Outside time-space plans there is no time-space page.
    if (shown == tsTimeSpace && pcEigenschaften->indexOf(tsTimeSpace) < 0)
        shown = tsAllgemein;
    pcEigenschaften->setCurrentWidget(shown);
}

// Loads the page in front if it has a grid; the others are loaded when their tab is opened. The
// general and costs pages need nothing here, since ShowBar fills them whichever page is open.
void TfrmEigenschaften::ShowPage()
{
    QWidget *page = pcEigenschaften->currentWidget();
    if (page == tsLinks)
        LoadLinks();
    else if (page == tsNote)
        LoadNotes();
    else if (page == tsBartext)
        LoadBarTexts();
}

// Shows the current bar outside the grids. Apply calls it after each command, so the fields show
// what the document holds rather than what was typed, and a refused value gives way to the old
// one.
void TfrmEigenschaften::ShowBar()
{
    tpnlEigenschaften->setText(m_bar ? OneLine(m_bar->GetCaption()) : QString());
    if (QTreeWidgetItem *item = dbtlBarnodes->currentItem(); item && m_bar)
        item->setIcon(0, ColorImage(m_bar->Color));
    ShowGeneral();
    ShowCosts();
    EnableByKind();
    ShowTimeSpace();
}

void TfrmEigenschaften::ShowGeneral()
{
    // The former state is put back at the end instead of false, because a caller may itself be
    // loading and still need the guard.
    const bool wasLoading = m_loading;
    m_loading = true;
    const TKX_BarNode *bar = m_bar;
    const bool milestone = bar && bar->Kind == bkMilestone;
    Show(dedDateFrom, bar ? DayText(bar->StartDate) : QString());
    Show(dedDateTo, bar ? DayText(bar->EndDate) : QString());
    // A milestone shows 0 days, and 0 minutes below, whatever duration the bar has stored. Show
    // also records each text as the shown one, against which FieldEdited later compares.
    Show(sedDuration, bar ? QString::number(milestone ? 0 : bar->Duration) : QString());
    pedDurationType->setCurrentIndex(bar ? EntryOfDayType(bar->DurationType) : 0);
    Show(tedTimeFrom, bar ? TimeText(bar->StartDate) : QString());
    Show(tedTimeTo, bar ? TimeText(bar->EndDate) : QString());
    Show(sedDurationMinutes, bar ? QString::number(milestone ? 0 : bar->DurationMinutes) : QString());
    if (bar)
        SetColorValue(iedBarColor, bar->Color);
    // The clamp keeps the index within 0 to 7: a style number of 9 is displayed as entry 7. The
    // bar's own style is not touched.
    iedBarBrush->setCurrentIndex(bar ? std::clamp(int(bar->BrushStyle), 0, 7) : 0);
    // Both boxes describe a bar of kind bkMilestone and differ by its FixedMilestone mark, so at
    // most one of them is checked.
    cedMileStone->setChecked(milestone && !bar->FixedMilestone);
    cedFixedMileStone->setChecked(milestone && bar->FixedMilestone);
    cedSiGePos->setChecked(bar && bar->SiGeRelevant);
    Show(dedIstDatumStart, bar ? DayText(bar->ActualStart) : QString());
    Show(dedIstDatumRueck, bar ? DayText(bar->ReportDate) : QString());
    Show(sedIstPrognose, bar ? FloatToStr(bar->DonePercent) : QString());
    m_loading = wasLoading;
}

void TfrmEigenschaften::ShowCosts()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    // A bar without a currency is shown with the list's standard currency. This is display only;
    // the bar's own field stays empty.
    QString currency = m_bar ? m_bar->Currency : QString();
    if (currency.isEmpty() && m_currencies && m_currencies->StdCurrency())
        currency = m_currencies->StdCurrency()->CurrShort;
    if (const int index = iedCurrency->findData(currency); index >= 0)
        iedCurrency->setCurrentIndex(index);
    lblCurrKostenGes->setText(currency);
    lblCurrKostenAbger->setText(currency);
    Show(cedKosten, m_bar ? FloatToStrNumber(m_bar->Costs, 2) : QString());
    Show(cedKostenAbger, m_bar ? FloatToStrNumber(m_bar->SettledAmount, 2) : QString());
    // The sign is part of the field's text. Changing "25,00 %" to "30,00 %" therefore hands
    // SetCost a text that still has the sign.
    Show(cedAbgInProz, m_bar ? FloatToStrNumber(m_bar->SettledPercent, 2) + QStringLiteral(" %") : QString());
    m_loading = wasLoading;
}

void TfrmEigenschaften::EnableByKind()
{
    // Without a bar the kind is -1 and writable is false, so each widget that goes through the
    // lambda is disabled. The same happens in a read-only plan, whatever the kind allows.
    const int kind = m_bar ? int(m_bar->Kind) : -1;
    const bool writable = m_bar && !ReadOnly();
    auto on = [writable](QWidget *widget, bool byKind) { widget->setEnabled(writable && byKind); };
    // End and duration can be entered for standard bars alone. The start is open to more kinds: a
    // milestone, for example, has an editable start but no editable end.
    for (QWidget *widget : std::initializer_list<QWidget *>{dedDateTo, sedDuration, tedTimeTo, sedDurationMinutes})
        on(widget, kind == bkStandard);
    on(pedDurationType, kind != bkMilestone);
    on(dedDateFrom, kind != bkCoordination);
    on(tedTimeFrom, kind != bkCoordination);
    // Groups, multi bars and coordination bars take no actual dates of their own here. The
    // percentage below follows a narrower rule, so a milestone accepts actual dates but no
    // percentage.
    const bool actual = kind != bkGroup && kind != bkMulti && kind != bkCoordination;
    on(dedIstDatumStart, actual);
    on(dedIstDatumRueck, actual);
    on(sedIstPrognose, kind == bkStandard || kind == bkUndated || kind == bkTimeSpace);
    for (QWidget *widget : std::initializer_list<QWidget *>{iedBarColor, iedBarBrush, cedMileStone, cedFixedMileStone,
                                                             cedSiGePos, bbtDelIst, iedCurrency, cedKosten,
                                                             cedKostenAbger, cedAbgInProz})
        on(widget, true);
    // For groups and multi bars the button is hidden, not just disabled, as their actual date
    // fields are locked as well.
    bbtDelIst->setVisible(kind != bkGroup && kind != bkMulti);
}

// ---- applying ------------------------------------------------------------------------------------

bool TfrmEigenschaften::Apply(const TKX_BarEditSession::Edit &edit)
{
    // The dialog's edits of the plan end here. The session runs the command, and afterwards the
    // message line, the fields and the chart are refreshed, whether the command was accepted or
    // refused. The return value tells SaveLink and SaveNote whether the edit went through.
    const plan_commands::Result result = m_session.Run(edit);
    if (result.Refused)
        ShowRefusal(result.Message);
    else
        lblMessage->clear();
    // When the session reports that it restored something, the grid in front may show outdated
    // rows and is loaded anew. The bar text page is reloaded each time, because ShowBar does not
    // cover it.
    const bool restored = m_session.TakeRestored();
    ShowBar();
    if (restored || pcEigenschaften->currentWidget() == tsBartext)
        ShowPage();
    m_chart.Invalidate();
    return !result.Refused;
}

void TfrmEigenschaften::ShowRefusal(const QString &message)
{
    // The text stays in the message line until a later command is accepted and Apply clears it.
    lblMessage->setText(message);
    // The schedule has told its refusals itself; the dialog's own ones are told here.
    const bool told = message == ScheduleRefusalMessage(TKX_ScheduleRefusal::FrameExceeded) ||
                      message == ScheduleRefusalMessage(TKX_ScheduleRefusal::RecursiveLink);
    if (!message.isEmpty() && !told)
        CurrentPrompt().Tell(pkInformation, message);
}

void TfrmEigenschaften::ApplyProperty(const QString &key, const QString &value)
{
    if (m_loading || !m_bar || ReadOnly())
        return;
    // The change goes to each selected bar, although the page shows the values of m_bar alone.
    const std::vector<TKX_BarNode *> bars = SelectedBars();
    Apply([this, bars, key, value] { return plan_commands::ApplyBarProperty(m_document, bars, key, value); });
}

void TfrmEigenschaften::FieldEdited(QLineEdit *edit, const QString &key)
{
    if (m_loading || !m_bar)
        return;
    QString text = edit->text().trimmed();
    // The field reports the end of editing when it merely loses the focus, too. If it still shows
    // the text that Show recorded, nothing is sent, so walking through the fields with Tab leaves
    // the plan alone.
    if (text == edit->property(kShown).toString())
        return;
    const bool actualDate = edit == dedIstDatumStart || edit == dedIstDatumRueck;
    if (actualDate && IsNoDateText(text)) {
        // The days that stand for "no date" are shown as empty.
        edit->clear();
        text.clear();
        // A second comparison after the clearing: typing such a day into a field that was already
        // empty changes nothing.
        if (text == edit->property(kShown).toString())
            return;
    }
    ApplyProperty(key, text);
}

void TfrmEigenschaften::ChooseColor(QComboBox *picker, const std::function<void(TColor)> &apply)
{
    // Only a user's choice reaches here; the colours shown while a bar is loaded never ask.
    if (m_loading || !m_bar)
        return;
    // The colour to compare with depends on the picker: that of the bar, or that of the bar text
    // in the current grid row.
    TColor current = m_bar->Color;
    if (picker == iedBarTextColor) {
        const TKX_BarText *text = CurrentBarText();
        if (!text)
            return;
        current = text->FontColor();
    }
    // The value -1 stands for the entry that lets the user pick a colour freely, so the colour is
    // asked for; the current one is passed along as the starting point.
    TColor color = ColorValue(picker);
    if (color == TColor(-1))
        color = SelectCustomColor(picker, current);
    // With the colour unchanged, no command runs that would refresh the page. The picker may still
    // stand on another entry, so it is set back by showing the values again.
    if (color == current) {
        ShowBar();
        if (picker == iedBarTextColor)
            ShowBarText();
        return;
    }
    apply(color);
}

bool TfrmEigenschaften::SavePending()
{
    // If the link is refused, the note is not tried. A grid without an edited row counts as saved
    // at once, so normally both calls return true without doing anything.
    return SaveLink() && SaveNote();
}

void TfrmEigenschaften::accept()
{
    // Ends the field being edited, so that its value is applied first.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    // A refused link or an unreadable date in a note keeps the dialog open, so that the user can
    // correct it.
    if (!SavePending())
        return;
    // Open compares the result of exec with mrOk, so the dialog ends with that code directly.
    done(mrOk);
}

void TfrmEigenschaften::reject()
{
    // Without changes the dialog closes without asking. Otherwise only the OK answer discards
    // them; "No" is the preset answer, so a hasty Enter does not lose any work.
    if (m_session.HasChanges() &&
        CurrentPrompt().Ask(pkWarning, kDiscardQuestion, pbNo | pbOK, prNo) != prOK) {
        // "Nein" keeps the changes; single steps can be undone in the plan.
        done(mrOk);
        return;
    }
    done(mrCancel);
}

// ---- bar texts -----------------------------------------------------------------------------------

TKX_BarText *TfrmEigenschaften::CurrentBarText() const
{
    // The row carries the number of its text position, because position 0 is left out of the grid
    // and the row number says nothing about it. The text is looked up anew on each call, so no
    // pointer has to survive a command.
    const int row = dbgBarText->currentRow();
    if (!m_bar || row < 0 || !dbgBarText->item(row, 0))
        return nullptr;
    return m_bar->BarTexts().FindByPosition(dbgBarText->item(row, 0)->data(Qt::UserRole).toInt());
}

// Refills the grid of text positions and the list of columns. As Apply calls for this after each
// command on the page, the row the user works on has to be found again.
void TfrmEigenschaften::LoadBarTexts()
{
    // The position is remembered, not the row. If the grid had no current row, the -1 matches
    // nothing and the first row is selected below.
    const int keepPosition = dbgBarText->currentRow() >= 0 && dbgBarText->item(dbgBarText->currentRow(), 0)
                                 ? dbgBarText->item(dbgBarText->currentRow(), 0)->data(Qt::UserRole).toInt()
                                 : -1;
    m_loading = true;
    iedBarTextField->clear();
    // This entry must come first: ApplyBarText's caller and ShowBarText both reckon with the
    // columns starting at entry 1.
    iedBarTextField->addItem(kNotLinked);
    const TKX_ProfilDef &profile = m_document.Profile();
    for (int i = 0; i < profile.Count(); ++i)
        iedBarTextField->addItem(profile.GetField(i)->Name());
    dbgBarText->setRowCount(0);
    int focus = 0;
    if (m_bar) {
        const TKX_BarTextList &texts = m_bar->BarTexts();
        for (int i = 0; i < texts.Count(); ++i) {
            const TKX_BarText *text = texts.GetBarText(i);
            if (!text || text->PositionIndex() == 0)
                continue;
            const int row = dbgBarText->rowCount();
            dbgBarText->insertRow(row);
            auto *caption = Cell(TKX_ProfilBarText::PositionCaption(text->PositionIndex()), false);
            caption->setData(Qt::UserRole, text->PositionIndex());
            dbgBarText->setItem(row, 0, caption);
            // A field name that the profile does not contain finds no column and is listed as not
            // linked, just like an empty name. Such rows stand out by their background.
            const TKX_ProfilField *column =
                text->FieldName().isEmpty() ? nullptr : profile.FindByIntName(text->FieldName());
            auto *field = Cell(column ? column->Name() : kNotLinked, false);
            if (!column)
                field->setBackground(TColorToQColor(clMoneyGreen));
            dbgBarText->setItem(row, 1, field);
            if (text->PositionIndex() == keepPosition)
                focus = row;
        }
    }
    // Released first, so that selecting the row can report itself. The direct call to ShowBarText
    // is still needed, since an empty grid sends no signal and the controls would keep their old
    // content.
    m_loading = false;
    if (dbgBarText->rowCount() > 0)
        dbgBarText->setCurrentCell(focus, 0);
    ShowBarText();
}

void TfrmEigenschaften::ShowBarText()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    const TKX_BarText *text = CurrentBarText();
    // The field name alone decides this, not whether the profile has such a column.
    const bool linked = text && !text->FieldName().isEmpty();
    pnlBTValue->clear();
    pnlBTValue->setVisible(linked);
    edBTValue->setVisible(!linked);
    // A linked text leaves the hidden edit empty. Because Show records the same empty text, the
    // edit cannot later report a change.
    Show(edBTValue, text && !linked ? text->Value() : QString());
    // m_bar is set here: CurrentBarText gives no text without a bar, and linked requires a text.
    if (linked) {
        QString value;
        m_bar->GetBarTextValue(*text, value);
        pnlBTValue->setText(value);
    }
    const TKX_ProfilField *column = linked ? m_document.Profile().FindByIntName(text->FieldName()) : nullptr;
    // Shifted by one for the "not linked" entry: the profile's field 0 is entry 1.
    iedBarTextField->setCurrentIndex(column ? m_document.Profile().IndexOf(column) + 1 : 0);
    Show(bedFont, text ? FontToText(text->Font()) : QString());
    if (text)
        SetColorValue(iedBarTextColor, text->FontColor());
    cedBarTextVisible->setChecked(text && text->Visible());
    const bool writable = text && !ReadOnly();
    for (QWidget *widget : std::initializer_list<QWidget *>{iedBarTextField, edBTValue, bedFontButton, iedBarTextColor,
                                                             cedBarTextVisible})
        widget->setEnabled(writable);
    m_loading = wasLoading;
}

void TfrmEigenschaften::ApplyBarText(const QString &name, const QString &value)
{
    const TKX_BarText *text = CurrentBarText();
    if (m_loading || !text || ReadOnly())
        return;
    // The position number is passed on instead of the text object, because each selected bar has
    // its own text there. A change at one position thus reaches that same position in all selected
    // bars.
    const int position = text->PositionIndex();
    const std::vector<TKX_BarNode *> bars = SelectedBars();
    Apply([this, bars, position, name, value] {
        return plan_commands::ApplyBarTextProperty(m_document, bars, position, name, value);
    });
}

// ---- links ---------------------------------------------------------------------------------------

bool TfrmEigenschaften::ShowsPredecessors() const
{
    return acLinkShowInLinks->isChecked();
}

// Refills the grid from the plan and drops an edit that was not saved. It follows each saving or
// deletion, accepted or not, so the grid shows the links as the plan has them.
void TfrmEigenschaften::LoadLinks()
{
    m_loading = true;
    m_linkEditRow = -1;
    m_newLink = false;
    dbgLinks->setRowCount(0);
    const bool locked = ReadOnly() || !ChosenLayer() || !ChosenLayer()->Enabled;
    if (m_bar) {
        const bool predecessors = ShowsPredecessors();
        const TKX_BarLinks &links = predecessors ? m_bar->InLinks : m_bar->OutLinks;
        for (const TKX_LinkNode *link : links) {
            // The bar at the other end of the link. Links without one are skipped, so a row number
            // is no index into the bar's links; the row keeps the partner's address in its first
            // cell instead.
            TKX_BarNode *partner = predecessors ? link->FromBar : link->ToBar;
            if (!partner)
                continue;
            const int row = dbgLinks->rowCount();
            dbgLinks->insertRow(row);
            QString outline;
            partner->GetOutlineNumber(outline);
            auto *caption = Cell(QStringLiteral("%1. %2").arg(outline, OneLine(partner->GetCaption())), false);
            caption->setData(kBarRole, QVariant::fromValue(quintptr(partner)));
            dbgLinks->setItem(row, 0, caption);
            // The pickers stand over cells that hold their entries for sorting.
            const int typeEntry = std::clamp(int(link->LinkType), 0, 3);
            dbgLinks->setItem(row, 1, Cell(kLinkTypes[typeEntry], false, typeEntry));
            auto *type = new QComboBox(dbgLinks);
            type->addItems(kLinkTypes);
            type->setCurrentIndex(typeEntry);
            type->setEnabled(!locked);
            dbgLinks->setCellWidget(row, 1, type);
            dbgLinks->setItem(row, 2, Cell(QString::number(link->GetWaitTime()), !locked, link->GetWaitTime()));
            const int buffer = const_cast<TKX_LinkNode *>(link)->GetBuffer();
            dbgLinks->setItem(row, 3, Cell(QString::number(buffer), false, buffer));
            const int unitEntry = EntryOfDayType(link->DurationType);
            dbgLinks->setItem(row, 4, Cell(kDayTypes[unitEntry], false, unitEntry));
            auto *unit = new QComboBox(dbgLinks);
            unit->addItems(kDayTypes);
            unit->setCurrentIndex(unitEntry);
            unit->setEnabled(!locked);
            dbgLinks->setCellWidget(row, 4, unit);
            // Columns 1 and 4 are left out because their cells lie under the pickers, where a text
            // colour would not be seen.
            if (link->CriticalMark) {
                for (int col : {0, 2, 3})
                    dbgLinks->item(row, col)->setForeground(Qt::red);
            }
            for (QComboBox *picker : {type, unit}) {
                connect(picker, &QComboBox::activated, this, [this, picker] {
                    // The row the picker stands in now (the grid may have been sorted).
                    for (int r = 0; r < dbgLinks->rowCount(); ++r)
                        for (int col : {1, 4})
                            if (dbgLinks->cellWidget(r, col) == picker)
                                m_linkEditRow = r;
                    LinkRowEdited();
                });
            }
        }
    }
    SortGrid(dbgLinks);
    m_loading = false;
    if (dbgLinks->rowCount() > 0)
        dbgLinks->setCurrentCell(0, 0);
    // A new link needs a bar and an enabled, writable layer; deleting needs a row as well. Saving
    // stays off until a row is edited.
    acLinkNew->setEnabled(!locked && m_bar);
    acLinkSave->setEnabled(false);
    acLinkDelete->setEnabled(!locked && dbgLinks->rowCount() > 0);
    acLinkShowOutLinks->setEnabled(true);
    acLinkShowInLinks->setEnabled(true);
    LockDisabledLayerActions();
}

// Marks the page as having an unsaved row. Switching the direction would reload the grid and lose
// that row, and a new link would add a second one, so both are blocked until LoadLinks runs again.
void TfrmEigenschaften::LinkRowEdited()
{
    acLinkNew->setEnabled(false);
    acLinkShowOutLinks->setEnabled(false);
    acLinkShowInLinks->setEnabled(false);
    acLinkSave->setEnabled(true);
    LockDisabledLayerActions();
}

void TfrmEigenschaften::LockDisabledLayerActions()
{
    // Acts as a final veto: it only ever disables. Callers therefore set the buttons by their own
    // rules first and call this last; in the other order they would switch buttons on again for a
    // disabled layer.
    const TKX_CalendarLayer *layer = ChosenLayer();
    if (layer && layer->Enabled)
        return;
    for (QWidget *action : std::initializer_list<QWidget *>{
             acLinkNew, acLinkSave, acLinkDelete, acLinkShowOutLinks, acLinkShowInLinks, acNoteNew, acNoteCalNew,
             acNoteEdit, acNoteSave, acNoteDelete, acNotePrint, acNoteFinish})
        action->setEnabled(false);
}

// Makes the headers clickable without using the table's own automatic sorting, which would move
// rows while they are being filled or edited. HeaderClicked and SortGrid sort at chosen moments
// instead.
void TfrmEigenschaften::MakeSortable(QTableWidget *grid, const GridSort &initial)
{
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(initial.Column, initial.Order);
    connect(header, &QHeaderView::sectionClicked, this, [this, grid](int column) { HeaderClicked(grid, column); });
}

void TfrmEigenschaften::SortGrid(QTableWidget *grid)
{
    // Each grid has its own stored sort order. With a column below 0 the rows stay in the order in
    // which they were inserted, which for notes means the newest first.
    const GridSort &sort = grid == dbgNotes ? m_noteSort : m_linkSort;
    if (sort.Column >= 0)
        grid->sortItems(sort.Column, sort.Order);
}

void TfrmEigenschaften::HeaderClicked(QTableWidget *grid, int column)
{
    // The header has turned its sort mark already.
    QHeaderView *header = grid->horizontalHeader();
    // A reference, since the assignment further down has to change the stored order itself.
    GridSort &sort = grid == dbgNotes ? m_noteSort : m_linkSort;
    // The note text is not sorted; a row being edited keeps its place until it is saved.
    const bool editing = grid == dbgNotes ? m_noteEditRow >= 0 : m_linkEditRow >= 0;
    if ((grid == dbgNotes && column == 0) || editing) {
        // The click is declined, so the mark goes back to the order that is really in force.
        header->setSortIndicator(sort.Column, sort.Order);
        return;
    }
    // Stored so that SortGrid applies the same order after each reload, and so that NotesReport
    // prints the notes in it.
    sort = {header->sortIndicatorSection(), header->sortIndicatorOrder()};
    const bool wasLoading = m_loading;
    m_loading = true;
    grid->sortItems(sort.Column, sort.Order);
    m_loading = wasLoading;
}

// Appends a row for a link that does not exist in the plan yet. Its first column holds a partner
// picker where existing links have a text cell, and m_newLink tells the other methods about this
// difference.
void TfrmEigenschaften::NewLink()
{
    if (!m_bar || m_linkEditRow >= 0)
        return;
    m_loading = true;
    const int row = dbgLinks->rowCount();
    dbgLinks->insertRow(row);
    auto *partner = new QComboBox(dbgLinks);
    partner->setObjectName(QStringLiteral("cbLinkPartner"));
    // The blank first entry carries the address 0. If the user never picks a partner, SaveLink
    // recognises this and does not create a link.
    partner->addItem(QString(), QVariant::fromValue(quintptr(0)));
    for (TKX_BarNode *bar : LayerBars()) {
        // A bar is not offered as its own partner.
        if (bar == m_bar)
            continue;
        QString outline;
        bar->GetOutlineNumber(outline);
        partner->addItem(QStringLiteral("%1. %2").arg(outline, OneLine(bar->GetCaption())), QVariant::fromValue(quintptr(bar)));
    }
    dbgLinks->setCellWidget(row, 0, partner);
    auto *type = new QComboBox(dbgLinks);
    type->addItems(kLinkTypes);
    dbgLinks->setCellWidget(row, 1, type);
    dbgLinks->setItem(row, 2, Cell(QStringLiteral("0"), true));
    dbgLinks->setItem(row, 3, Cell(QStringLiteral("0"), false));
    auto *unit = new QComboBox(dbgLinks);
    unit->addItems(kDayTypes);
    dbgLinks->setCellWidget(row, 4, unit);
    m_loading = false;
    m_newLink = true;
    m_linkEditRow = row;
    dbgLinks->setCurrentCell(row, 0);
    LinkRowEdited();
    acLinkDelete->setEnabled(true);
    partner->setFocus();
    // The partner is what a new link needs first: its list opens at once, once the row stands.
    QTimer::singleShot(0, partner, [partner] {
        // The timer is bound to the picker and does not fire if the row has gone by then. The test
        // covers the case that the user has already moved elsewhere.
        if (partner->isVisible() && partner->hasFocus())
            partner->showPopup();
    });
}

// Stores the edited link row. False is returned only when the command was refused; no edited row,
// or a new link given up for lack of a partner, counts as settled, so the caller may go on.
bool TfrmEigenschaften::SaveLink()
{
    if (m_linkEditRow < 0 || !m_bar)
        return true;
    const int row = m_linkEditRow;
    TKX_BarNode *partner = nullptr;
    // A new row names its partner through the picker, an existing one through the address in its
    // first cell.
    if (m_newLink) {
        if (auto *picker = qobject_cast<QComboBox *>(dbgLinks->cellWidget(row, 0)))
            partner = reinterpret_cast<TKX_BarNode *>(picker->currentData().value<quintptr>());
    } else if (dbgLinks->item(row, 0)) {
        partner = reinterpret_cast<TKX_BarNode *>(dbgLinks->item(row, 0)->data(kBarRole).value<quintptr>());
    }
    if (!partner) {
        CurrentPrompt().Tell(pkInformation, kNoPartner);
        LoadLinks();
        return true;
    }
    const auto *typePicker = qobject_cast<QComboBox *>(dbgLinks->cellWidget(row, 1));
    const auto *unitPicker = qobject_cast<QComboBox *>(dbgLinks->cellWidget(row, 4));
    // A picker without a choice reports -1, which is raised to 0, the first link type.
    const TKX_LinkType type = TKX_LinkType(typePicker ? std::max(typePicker->currentIndex(), 0) : 0);
    const TKX_DurationType unit = DayTypeOfEntry(unitPicker ? unitPicker->currentIndex() : 0);
    const int wait = dbgLinks->item(row, 2) ? TryStrToInt(dbgLinks->item(row, 2)->text().trimmed()).value_or(0) : 0;
    // Links run from predecessor to successor. With the predecessors shown, partner A and shown
    // bar B give A to B; with the successors shown, the same pair gives B to A.
    TKX_BarNode *from = ShowsPredecessors() ? partner : m_bar;
    TKX_BarNode *to = ShowsPredecessors() ? m_bar : partner;
    const bool isNew = m_newLink;
    const bool done = Apply([this, from, to, type, wait, unit, isNew] {
        return isNew ? plan_commands::AddLink(m_document, *from, *to, type, wait, unit)
                     : plan_commands::ChangeLink(m_document, *from, *to, type, wait, unit);
    });
    // Also reloads after a refusal: the typed values are dropped and the row is no longer marked
    // as edited.
    LoadLinks();
    return done;
}

void TfrmEigenschaften::DeleteLink()
{
    const int row = dbgLinks->currentRow();
    if (m_newLink || !m_bar || row < 0 || !dbgLinks->item(row, 0))
        return;
    auto *partner = reinterpret_cast<TKX_BarNode *>(dbgLinks->item(row, 0)->data(kBarRole).value<quintptr>());
    // "No" is the preset answer. After a "Yes" the link is identified by its two bars, with the
    // direction worked out as in SaveLink.
    if (!partner || CurrentPrompt().Ask(pkConfirmation, kDeleteLinkQuestion, pbYes | pbNo, prNo) != prYes)
        return;
    TKX_BarNode *from = ShowsPredecessors() ? partner : m_bar;
    TKX_BarNode *to = ShowsPredecessors() ? m_bar : partner;
    Apply([this, from, to] { return plan_commands::DeleteLink(m_document, *from, *to); });
    LoadLinks();
}

// ---- notes ---------------------------------------------------------------------------------------

TColor TfrmEigenschaften::NoteDueColor(bool done, TDateTime target, TDateTime today)
{
    // Whole days are compared, so the time plays no part: with today at 100.6, a target of 100.2
    // is due today and not overdue. The limit is one calendar month ahead, not a fixed number of
    // days; from 31 January it falls on the last day of February.
    const QDate day = DateTimeToQDate(std::floor(today));
    const TDateTime monthAhead = QDateToDateTime(day.addMonths(1));
    const TDateTime targetDay = std::floor(target);
    const TDateTime todayDay = std::floor(today);
    // Open notes tell overdue from due today. Done notes have one colour for both, so they know
    // three cases instead of four.
    if (!done) {
        if (targetDay < todayDay)
            return 0x5555FF;
        if (targetDay == todayDay)
            return 0x40A0FF;
        return targetDay <= monthAhead ? 0x00FFFF : 0x00FF00;
    }
    if (targetDay <= todayDay)
        return 0xB9B9FF;
    return targetDay <= monthAhead ? 0xAAFFFF : 0xBFFFBF;
}

// Refills the grid from the bar's notes and gives up an unsaved row, a new one included. The
// insertion order below is what remains visible when no sort column is set.
void TfrmEigenschaften::LoadNotes()
{
    m_loading = true;
    m_noteEditRow = -1;
    m_newNote = false;
    dbgNotes->setRowCount(0);
    const bool locked = ReadOnly() || !ChosenLayer() || !ChosenLayer()->Enabled;
    if (m_bar) {
        std::vector<const TKX_Note *> notes;
        for (int i = 0; i < m_bar->NoteList().Count(); ++i)
            notes.push_back(m_bar->NoteList().GetNote(i));
        // Newest first.
        std::stable_sort(notes.begin(), notes.end(),
                         [](const TKX_Note *a, const TKX_Note *b) { return a->Date() > b->Date(); });
        // Read once, so that all rows are judged against the same moment.
        const TDateTime today = ClockNow();
        for (const TKX_Note *note : notes) {
            const int row = dbgNotes->rowCount();
            dbgNotes->insertRow(row);
            auto *text = Cell(note->Text(), !locked);
            // The serial identifies the note in the plan. Row numbers cannot do this, as sorting
            // moves the rows; saving, deleting and the report of the current note all go by it.
            text->setData(kSerialRole, note->Serial());
            text->setData(kStateRole, note->Status());
            text->setData(kCreatedRole, note->Date());
            dbgNotes->setItem(row, 0, text);
            // The date goes along as a number, since its text would sort by the day of the month
            // first.
            dbgNotes->setItem(row, 1, Cell(DateTimeToStr(note->Date()), false, note->Date()));
            auto *target = Cell(DayText(note->TargetDate()), !locked, note->TargetDate());
            if (note->TargetDate() > 0)
                target->setBackground(TColorToQColor(NoteDueColor(note->Status(), note->TargetDate(), today)));
            dbgNotes->setItem(row, 2, target);
            dbgNotes->setItem(row, 3, Cell(TimeText(note->TargetDate()), !locked, TimeOfDay(note->TargetDate())));
            dbgNotes->setItem(row, 4, Cell(note->TargetName(), !locked));
            dbgNotes->setItem(row, 5, Cell(DayText(note->DoneDate()), !locked, note->DoneDate()));
            dbgNotes->setItem(row, 6, Cell(TimeText(note->DoneDate()), !locked, TimeOfDay(note->DoneDate())));
            dbgNotes->setItem(row, 7, Cell(note->DoneName(), !locked));
        }
    }
    SortGrid(dbgNotes);
    m_loading = false;
    if (dbgNotes->rowCount() > 0)
        dbgNotes->setCurrentCell(0, 0);
    // Called directly as well, because an empty grid reports no current cell and the counter and
    // buttons would keep their old state.
    NoteRowChanged();
}

void TfrmEigenschaften::NoteRowChanged()
{
    const int row = dbgNotes->currentRow();
    // Rows are counted from 1 for the user: row 0 of 5 reads "1 von 5", and an empty grid "0 von
    // 0".
    bsCounter->setText(QStringLiteral("%1 von %2").arg(row >= 0 ? row + 1 : 0).arg(dbgNotes->rowCount()));
    EnableNoteActions();
}

// Sets the note buttons from the current row and the editing state. A new note has to wait until
// the edited row is saved, while deleting remains possible so that an unsaved new note can be
// dropped.
void TfrmEigenschaften::EnableNoteActions()
{
    const bool locked = !m_bar || ReadOnly() || !ChosenLayer() || !ChosenLayer()->Enabled;
    const bool editing = m_noteEditRow >= 0;
    const int row = dbgNotes->currentRow();
    const bool hasRow = row >= 0 && dbgNotes->item(row, 0);
    acNoteNew->setEnabled(!locked && !editing);
    acNoteCalNew->setEnabled(!locked && !editing);
    acNoteEdit->setEnabled(!locked);
    acNoteSave->setEnabled(!locked && editing);
    acNoteDelete->setEnabled(!locked && hasRow);
    acNotePrint->setEnabled(!locked && hasRow);
    // A note can be finished if it is still open and its row shows a target day. FinishNote itself
    // sets the done state, which turns the button off.
    const bool open = hasRow && !dbgNotes->item(row, 0)->data(kStateRole).toBool();
    const bool withTarget = hasRow && dbgNotes->item(row, 2) && !dbgNotes->item(row, 2)->text().isEmpty();
    acNoteFinish->setEnabled(!locked && !editing && open && withTarget);
    LockDisabledLayerActions();
}

void TfrmEigenschaften::NewNote(bool withTarget, bool openCellEditor)
{
    // Only one row can be pending, so a second new note is not begun before the first is saved or
    // dropped.
    if (!m_bar || m_noteEditRow >= 0)
        return;
    m_loading = true;
    const TDateTime now = ClockNow();
    dbgNotes->insertRow(0);
    auto *text = Cell(QString(), true);
    // One reading of the clock serves as the note's serial and as its creation time. SaveNote
    // passes this serial to AddNote.
    text->setData(kSerialRole, now);
    text->setData(kStateRole, false);
    text->setData(kCreatedRole, now);
    dbgNotes->setItem(0, 0, text);
    dbgNotes->setItem(0, 1, Cell(DateTimeToStr(now), false));
    // "Neue Notiz mit Termin" proposes the bar's start day at 9:00.
    dbgNotes->setItem(0, 2, Cell(withTarget ? DayText(m_bar->StartDate) : QString(), true));
    dbgNotes->setItem(0, 3, Cell(withTarget ? QStringLiteral("09:00") : QString(), true));
    for (int col = 4; col < 8; ++col)
        dbgNotes->setItem(0, col, Cell(QString(), true));
    // The cells are complete, so signals count again. The two marks that follow make SaveNote
    // treat row 0 as a new note.
    m_loading = false;
    m_newNote = true;
    m_noteEditRow = 0;
    dbgNotes->setCurrentCell(0, 0);
    NoteRowChanged();
    // EditNote passes false, since it opens its own dialog and a cell editor would get in the way.
    if (openCellEditor) {
        dbgNotes->setFocus();
        dbgNotes->editItem(dbgNotes->item(0, 0));
    }
}

// Stores the edited row as a new or changed note. An unreadable date returns false and leaves the
// row as typed; a command that is refused returns false too, but the grid has then been reloaded
// from the plan.
bool TfrmEigenschaften::SaveNote()
{
    if (m_noteEditRow < 0 || !m_bar)
        return true;
    const int row = m_noteEditRow;
    // The cell being edited ends first (its editor has the focus).
    if (QWidget *editor = QApplication::focusWidget(); editor && dbgNotes->viewport()->isAncestorOf(editor)) {
        // Both are protected slots of the view, which is why they are called by name. The commit
        // must come before the closing, as it moves the typed text into the cell that is read
        // below.
        QMetaObject::invokeMethod(dbgNotes, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(dbgNotes, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    QString message;
    const auto target = ReadDayAndTime(dbgNotes->item(row, 2)->text(), dbgNotes->item(row, 3)->text(), message);
    // The done date is read only when the target date was good, so message holds the reason for
    // the first problem found.
    const auto doneAt = target ? ReadDayAndTime(dbgNotes->item(row, 5)->text(), dbgNotes->item(row, 6)->text(), message)
                               : std::nullopt;
    if (!target || !doneAt) {
        ShowRefusal(message);
        return false;
    }
    plan_commands::NoteValues values;
    values.Text = dbgNotes->item(row, 0)->text();
    values.TargetDate = *target;
    values.TargetName = dbgNotes->item(row, 4)->text();
    values.DoneDate = *doneAt;
    values.DoneName = dbgNotes->item(row, 7)->text();
    values.Done = dbgNotes->item(row, 0)->data(kStateRole).toBool();
    // For an existing note this names the note to change; for a new one it is the number that
    // NewNote assigned.
    const TDateTime serial = dbgNotes->item(row, 0)->data(kSerialRole).toDouble();
    TKX_BarNode *bar = m_bar;
    const bool isNew = m_newNote;
    const bool done = Apply([this, bar, serial, values, isNew] {
        return isNew ? plan_commands::AddNote(m_document, *bar, serial, values)
                     : plan_commands::ChangeNote(m_document, *bar, serial, values);
    });
    // Ends the editing state and puts the row where the sort order wants it, so the row number is
    // no longer valid afterwards.
    LoadNotes();
    return done;
}

void TfrmEigenschaften::DeleteNote()
{
    const int row = dbgNotes->currentRow();
    if (!m_bar || row < 0 || !dbgNotes->item(row, 0))
        return;
    if (m_newNote && row == m_noteEditRow) {
        LoadNotes(); // an unsaved new note simply goes
        return;
    }
    // Taken from the row, because the sorted grid does not follow the order of the bar's notes.
    // Unlike DeleteLink, no question is asked.
    const TDateTime serial = dbgNotes->item(row, 0)->data(kSerialRole).toDouble();
    TKX_BarNode *bar = m_bar;
    Apply([this, bar, serial] { return plan_commands::DeleteNote(m_document, *bar, serial); });
    LoadNotes();
}

// Opens the current note in a dialog of its own and saves it at once on OK. On cancel the grid
// stays as it is.
void TfrmEigenschaften::EditNote()
{
    if (!m_bar || ReadOnly())
        return;
    // Without a current row a new note is begun, which then becomes the current row and is edited
    // in the dialog.
    if (dbgNotes->currentRow() < 0)
        NewNote(false, false);
    const int row = dbgNotes->currentRow();
    if (row < 0)
        return;
    TfrmNoteEdit editor(this);
    editor.Note = dbgNotes->item(row, 0)->text();
    editor.Created = dbgNotes->item(row, 1)->text();
    editor.TargetDate = dbgNotes->item(row, 2)->text();
    editor.TargetTime = dbgNotes->item(row, 3)->text();
    editor.TargetName = dbgNotes->item(row, 4)->text();
    editor.DoneDate = dbgNotes->item(row, 5)->text();
    editor.DoneTime = dbgNotes->item(row, 6)->text();
    editor.DoneName = dbgNotes->item(row, 7)->text();
    if (editor.exec() != QDialog::Accepted)
        return;
    // Of the dialog's fields, the note text alone is taken back into the row.
    dbgNotes->item(row, 0)->setText(editor.Note);
    // Set in any case: an unchanged text sends no itemChanged, and without the mark SaveNote would
    // return without doing anything.
    m_noteEditRow = row;
    SaveNote();
}

void TfrmEigenschaften::FinishNote()
{
    const int row = dbgNotes->currentRow();
    if (!m_bar || row < 0 || !dbgNotes->item(row, 0))
        return;
    const TDateTime now = ClockNow();
    // The cells are set as one step; unguarded, each setText would run the itemChanged handler.
    m_loading = true;
    dbgNotes->item(row, 5)->setText(DayText(now));
    dbgNotes->item(row, 6)->setText(TimeText(now));
    // The computer's name is entered as the one who finished the note; the cell stays editable
    // until the row is saved.
    dbgNotes->item(row, 7)->setText(GetComputerNameText());
    dbgNotes->item(row, 0)->setData(kStateRole, true);
    m_loading = false;
    // The values reach the note when the row is saved.
    m_noteEditRow = row;
    EnableNoteActions();
}

// Gathers the content of a printed report from the document, not from the cells, so unsaved edits
// are not in it; PrintNotes saves them beforehand. Of the grid it uses the current row and the
// sort order.
TKX_NotesReportData TfrmEigenschaften::NotesReport(TKX_NotesReportKind kind) const
{
    TKX_NotesReportData data;
    data.ProjectTitle = m_document.PlanHeader() ? m_document.PlanHeader()->Title() : QString();
    data.Activity = m_bar ? OneLine(m_bar->GetCaption()) : QString();
    if (m_address)
        for (const QString &part : m_address->Parts)
            if (!part.trimmed().isEmpty())
                data.Address << part;
    // The logo: the first bitmap of the print form "Standard" whose file is there.
    if (const TKX_FormularDef *standard = m_document.Profile().Formulars().FindByName(QStringLiteral("Standard"))) {
        const TKX_FormularPictureList &pictures = standard->Pictures();
        // The loop ends with the first picture that passes both tests. If none does, the file name
        // stays empty.
        for (int i = 0; i < pictures.Count() && data.LogoFile.isEmpty(); ++i) {
            const QString file = ResolveStoredPath(pictures.GetItem(i)->FileName());
            if (file.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) && QFileInfo::exists(file))
                data.LogoFile = file;
        }
    }
    // The notes in the order of the notes grid's sort column.
    const GridSort sort = m_noteSort;
    // Gives a note's value for a grid column, with the same numbering and the same values as the
    // sort values in LoadNotes. Column 0, the note text, has none.
    const auto key = [&sort](const TKX_Note &note) -> QVariant {
        switch (sort.Column) {
        case 1: return note.Date();
        case 2: return note.TargetDate();
        case 3: return TimeOfDay(note.TargetDate());
        case 4: return note.TargetName();
        case 5: return note.DoneDate();
        case 6: return TimeOfDay(note.DoneDate());
        case 7: return note.DoneName();
        default: return QVariant();
        }
    };
    // Builds the section for one bar. With a note given in only, the section holds just that note,
    // otherwise all notes of the bar.
    const auto group = [&](const TKX_BarNode &bar, const TKX_Note *only) {
        TKX_NotesReportGroup notes;
        notes.Activity = OneLine(bar.GetCaption());
        std::vector<const TKX_Note *> list;
        for (int i = 0; i < bar.NoteList().Count(); ++i)
            if (!only || bar.NoteList().GetNote(i) == only)
                list.push_back(bar.NoteList().GetNote(i));
        // Column 0 or no column leaves the notes in the order of the bar's own list.
        if (sort.Column > 0)
            std::stable_sort(list.begin(), list.end(), [&](const TKX_Note *a, const TKX_Note *b) {
                // Less and greater are both strict: equal values give false in either direction,
                // as the sort algorithm requires, and the stable sort then keeps their former
                // order.
                const QPartialOrdering order = QVariant::compare(key(*a), key(*b));
                return sort.Order == Qt::AscendingOrder ? order == QPartialOrdering::Less
                                                        : order == QPartialOrdering::Greater;
            });
        for (const TKX_Note *note : list) {
            // The two lists are filled in step, so entry i of Created belongs to entry i of Notes.
            notes.Notes.push_back(plan_commands::ValuesOfNote(*note));
            notes.Created.push_back(note->Date());
        }
        return notes;
    };
    switch (kind) {
    case TKX_NotesReportKind::CurrentNote: {
        const int row = dbgNotes->currentRow();
        const TKX_Note *current = nullptr;
        if (m_bar && row >= 0 && dbgNotes->item(row, 0)) {
            // The serial was put into the cell as the number itself and comes back unchanged, so
            // an exact comparison finds the note. A row without a counterpart in the plan adds no
            // section.
            const TDateTime serial = dbgNotes->item(row, 0)->data(kSerialRole).toDouble();
            for (int i = 0; i < m_bar->NoteList().Count() && !current; ++i)
                if (m_bar->NoteList().GetNote(i)->Serial() == serial)
                    current = m_bar->NoteList().GetNote(i);
        }
        if (current)
            data.Groups.push_back(group(*m_bar, current));
        break;
    }
    case TKX_NotesReportKind::BarNotes:
        if (m_bar)
            data.Groups.push_back(group(*m_bar, nullptr));
        break;
    case TKX_NotesReportKind::LayerNotes:
        data.Grouped = true;
        // Bars in folded rows and bars without notes get no section, so the report covers the
        // chosen layer as far as its rows are unfolded.
        for (const TKX_BarNode *bar : LayerBars())
            if (!bar->IsInFoldedRow() && bar->NoteList().Count() > 0)
                data.Groups.push_back(group(*bar, nullptr));
        break;
    }
    return data;
}

void TfrmEigenschaften::PrintNotes(TKX_NotesReportKind kind)
{
    // The report reads the plan, so the edited row has to be stored first. If it cannot be,
    // nothing is printed.
    if (!m_bar || !SaveNote())
        return;
    ShowNotesReport(NotesReport(kind), this);
    LoadNotes();
}

// ---- opening -------------------------------------------------------------------------------------

bool TfrmEigenschaften::Open(const TKX_BarDialogContext &context, Page page, TKX_BarNode *startBar, QWidget *owner)
{
    TKX_BarDocument &document = context.Document;
    // The dialog has nothing to show without a bar that LayerBars would offer, so the same kinds
    // and layers are left out in this search. False tells the caller that no dialog was opened.
    bool anyBar = false;
    for (const auto &layer : document.Layers()) {
        if (layer->Category == latSollIstLayer)
            continue;
        for (const auto &bar : layer->Bars())
            anyBar = anyBar || (bar->Kind != bkUndated && bar->Kind != bkTimeSpace);
    }
    if (!anyBar) {
        CurrentPrompt().Tell(pkInformation, kNoBars);
        return false;
    }
    // The bar to begin with is the one given by the caller, else the one under the mouse, else the
    // first selected bar of the active layer. If none is found, the dialog keeps the first bar of
    // its tree.
    if (!startBar)
        startBar = context.Chart.Input().HoverBar;
    if (!startBar) {
        if (const TKX_CalendarLayer *active = document.GetActiveLayer()) {
            for (const auto &bar : active->Bars()) {
                if (bar->Selected && bar->Kind != bkUndated && bar->Kind != bkTimeSpace) {
                    startBar = bar.get();
                    break;
                }
            }
        }
    }
    TKX_BarEditSession session(document, context.Chart.Snapshot());
    int result = mrCancel;
    {
        // The inner block destroys the dialog before the session is closed, as the dialog holds a
        // reference to the session and pointers to bars. The session is declared outside because
        // it has to outlive the dialog.
        TfrmEigenschaften dialog(context, session, owner);
        // The bar comes before the page, so that the page's grid is loaded for the wanted bar.
        dialog.FocusBar(startBar);
        dialog.SetPage(page);
        result = dialog.exec();
    }
    FinishBarDialog(session, result == mrOk, context.Chart);
    // True says that the dialog was shown, also when the user cancelled it.
    return true;
}

// Ends the session by keeping or taking back its changes. The table and the chart are refreshed in
// both cases, because the edits were visible in the plan while the dialog was open and cancelling
// changes it once more.
void FinishBarDialog(TKX_BarEditSession &session, bool keep, TKX_BarCalendar &chart)
{
    if (keep)
        session.Commit();
    else
        session.Cancel();
    TKX_TableCoupling &table = chart.TableCoupling();
    if (table.HasTable())
        table.UpdateGridRows(true);
    chart.Invalidate();
}
