/*
 * Lets the user edit a plan settings file, the per-user program settings, currencies and folder
 * paths in one tree-driven dialog, plus a small dialog that names a settings file.
 * SelectSettingFile loads a file over defaults into m_work and LoadTables fills the pages;
 * StoreTables carries the pages back into m_work before a save. Line and colour edits are written
 * to the file at once as a preview, so the bytes read at selection are kept and
 * RestoreSelectedFile can put them back. Ok stores everything, while reject undoes previews.
 * ExecuteSettingsDialog opens the dialog from the main window and links it to the open plans
 * through hooks.
 */
#include "shell/ui/frm_settings.h"

#include "foundation/color_table.h"
#include "foundation/control_helpers.h"
#include "foundation/conversion_helpers.h"
#include "foundation/file_name_helpers.h"
#include "foundation/font.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/resource_bitmaps.h"
#include "foundation/settings_header.h"
#include "foundation/ui/profile_image_combo.h"
#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "shell/program_state.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/plan_window_commands.h"
#include "shell/ui/dialog_parts.h"
#include "shell/ui/frm_currency.h"
#include "shell/ui/frm_settings_pickers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QDir>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr int kFormHelpContext = 22000;
const QString kDefaultHelp = QStringLiteral("Bewegen Sie den Mauszeiger auf ein Eingabefeld oder ein Objekt um den "
                                            "dazugehörenden Hilfetext anzuzeigen!");
// Fallback in three places: when the user settings name no standard file at start, when LoadTables
// decides whether the standard box is ticked, and as the selection after a file was deleted.
const QString kStandardSetFile = QStringLiteral("BRENT.SET");

// One row of the lines page. The section is the settings section whose Visible, Color and Typ keys
// the row edits; the two captions are UTF-8 and are shown only. Rows are matched to grid rows by
// index, so the array order is the display order and the grid grows with the array.
struct LineRow {
    const char *section;
    const char *caption;
    const char *group;
};
constexpr std::array<LineRow, 8> kLineRows = {{
    {"DayLine", "Tageslinie", "Kalenderlinien"},
    {"WeekLine", "Wochenlinie", "Kalenderlinien"},
    {"MonthLine", "Monatslinie", "Kalenderlinien"},
    {"HoursLine", "Stundenlinie", "Kalenderlinien"},
    {"HHoursLine", "Halbe-Stunden Linie", "Kalenderlinien"},
    {"QHoursLine", "Viertel-Stunden Linie", "Kalenderlinien"},
    {"LayerLine", "Layerlinie", "Tabellenlinien"},
    {"BoldLayerLine", "fette Layerlinie", "Tabellenlinien"},
}};

// One row of the colours page. The key is looked up in two sections, PlnScrColors for the screen
// and PlnPrnColors for the printer, and the same default serves both when the section lacks the
// key. These defaults are applied in LoadTables, not in SetSettingsDefaults.
struct ColorRow {
    const char *key;
    const char *caption;
    TColor def;
};
constexpr std::array<ColorRow, 15> kColorRows = {{
    {"Background", "Planhintergrund", 0xFFFFFF},
    {"BankHoliday", "Feiertag", 0x8282FF},
    {"Holiday", "Urlaub", 0xA0A0A0},
    {"InfoDay", "Infotag", 0xFFFFAA},
    {"Today", "Heute", 0x6698FF},
    {"Weekend", "Wochenende", 0xDDDDDD},
    {"ElapTime", "Abgelaufene Zeit", clInfoBk},
    {"NotWorkingH", "arbeitsfreie Stunden", 0xC0C0C0},
    {"QouHour", "Zeitleiste Viertelstunde", 0xC6AD39},
    {"HalfHour", "Zeitleiste Halbestunde", 0xC6AD39},
    {"Hour", "Zeitleiste Stunde", 0xC6AD39},
    {"Day", "Zeitleiste Tag", 0xE6D7D2},
    {"Week", "Zeitleiste Woche", 0xD2B8B0},
    {"Month", "Zeitleiste Monat", 0xBA9287},
    {"Year", "Zeitleiste Jahr", clBtnFace},
}};

// Parallel to kSettingsLayerSections by index: LoadTables and StoreTables walk the sections and
// use the same number as grid row, and the grid has as many rows as there are captions here.
// Adding or reordering a layer means changing both arrays together. StoreTables also writes these
// texts into the file as the layer's Caption.
constexpr std::array<const char *, 5> kLayerCaptions = {"Arbeitslayer", "Soll-Ist Layer", "Hauptlayer", "Unterlayer",
                                                        "Historielayer"};
// The colour columns of the layer grid, after Caption, Enabled, Color, BarHeight and RowHeight.
constexpr std::array<const char *, 5> kLayerColorKeys = {"ColSammelbalken", "ColStandardbalken", "ColVerknuepfung",
                                                         "ColMeilenstein", "ColMultibalken"};
// Parallel to kLayerColorKeys: the default at index i belongs to the key at index i, so
// ColStandardbalken at index 1 gets 0xFF0000, which goes into the settings as the decimal text
// 16711680.
constexpr std::array<TColor, 5> kLayerColorDefaults = {0x0000FF, 0xFF0000, 0, 0x008000, 0};
// Column numbers of the layer grid. LayFirstColor must stay last, because colour key i sits in
// column LayFirstColor + i: ColVerknuepfung has index 2 and so lands in column 5 + 2 = 7. The
// header labels in BuildLayersPage follow the same order.
enum LayerColumn { LayCaption, LayEnabled, LayColor, LayBarHeight, LayRowHeight, LayFirstColor };

// The order is fixed by two local arrays in LoadTables and StoreTables that list the folders as
// StdProject, SysData, Data, Report and Recent. Moving a caption without moving those entries
// would put a path into the wrong folder.
constexpr std::array<const char *, 5> kPathCaptions = {"Standard Projektverzeichnis", "System Daten",
                                                       "Projekt Datenbanken", "Druck Reports", "Pfadfavoriten"};

// The six yes/no options of section Grundeinstellungen: key, caption, default, hint.
struct OptionRow {
    const char *key;
    const char *name;
    const char *caption;
    bool def;
    // Two parts split by the first bar character: tooltip before it, long help after it. A text
    // that starts with the bar has long help but no tooltip, and an empty text gets no hint
    // handling at all.
    const char *hint;
};
// The index into this array is also the index into m_options, which BuildBasicPage fills. The
// default is what LoadProgramSettings shows when the user settings lack the key.
constexpr std::array<OptionRow, 6> kOptionRows = {{
    {"ArbeitsfreieZeigen", "cedShowNotWorkdays", "arbeits&freie Tage anzeigen (Wochenende, Feiertage ...)", true,
     "Arbeitsfreie Tage anzeigen.|Stellen Sie hier ein, ob arbeitsfreie Tage im Plan dargestellt werden sollen."},
    {"BufferAuto", "cedBufferAuto", "&Pufferzeiten automatisch berechnen", false,
     "Pufferzeiten automatisch berechnen.|Wenn die Pufferzeiten automatisch berechnet werden, dann wird der Puffer "
     "zu nachfolgenden Vorgängen vergrößert wenn ein Vorgang vorgezogen wird. Der nachfolgende Vorgang wird nicht "
     "bewegt dadurch."},
    {"DateAuto", "cedDateAuto", "Datum automatisch vor&belegen", false,
     "Datum automatisch vorlegen.|Wenn Sie sich das Datum automatisch vorlegen lassen, können Sie bei Eingabe von "
     "Vorgängen in der Tabelle automatisch das Startdatum vom vorigen Vorgang Endedatum berechnen lassen."},
    {"ACMNotActiveLayer", "cedACMNotActiveLayer", "Balken in &inaktiven Layern bearbeiten", false,
     "|Balken in inaktiven Layern können normalerweise nicht erstellt, kopiert oder verschoben werden - der Layer "
     "muß zuerst zum aktiven umgestellt werden. Mit dieser Einstellung können Sie diese Einschränkung aufheben."},
    {"HNumbering", "cedHNumbering", "&Hierarchische Nummerierung der Zeilen", true,
     "|Aktiviert die hierachische Nummerierung in Sammel- und Multivorgängen (1.1;1.1.1 etc.)."},
    {"AllowUndock", "cedAllowUndock", "&Formulare (Layerverwaltung ...) können abgedockt werden", false, ""},
}};

// The tree: id, parent, caption, page index.
struct TreeRow {
    int id;
    int parent;
    const char *caption;
    // Index into the stacked widget, so it depends on the order in which BuildForm adds the pages.
    // A page inserted in the middle there shifts the numbers of the rows that follow here.
    int page;
};
// A parent has to stand before its children, since FillTree looks it up among the items already
// made. The ids are stored in the tree items and passed to ShowEntry; 0 is reserved to mean no
// parent and can't be used as an id.
constexpr std::array<TreeRow, 10> kTreeRows = {{
    {1, 0, "Planeinstellungen", 0},
    {2, 1, "Linien", 1},
    {3, 1, "Farben", 2},
    {4, 1, "Layervoreinstellungen", 3},
    {5, 1, "Balkentext", 4},
    {101, 0, "Programmeinstellungen", 5},
    {102, 101, "Grundeinstellungen", 6},
    {103, 101, "Schriften", 7},
    {104, 101, "Währungen", 8},
    {106, 101, "Pfade", 9},
}};

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The defaults of every key the dialog edits, so that a file lacking a key shows them.
void SetSettingsDefaults(TKX_AppSettings &profile)
{
    for (const LineRow &line : kLineRows) {
        const QString section = QLatin1String(line.section);
        profile.SetValue(section, QStringLiteral("Visible"), QStringLiteral("-1"));
        profile.SetValue(section, QStringLiteral("Color"), QStringLiteral("0"));
        profile.SetValue(section, QStringLiteral("Typ"), QStringLiteral("0"));
    }
    for (const char *layer : kSettingsLayerSections) {
        const QString section = QLatin1String(layer);
        profile.SetValue(section, QStringLiteral("Enabled"), QStringLiteral("0"));
        profile.SetValue(section, QStringLiteral("BarHeight"), QStringLiteral("12"));
        profile.SetValue(section, QStringLiteral("RowHeight"), QStringLiteral("22"));
        profile.SetValue(section, QStringLiteral("Color"), QString::number(0xFFFFFF));
        for (size_t i = 0; i < kLayerColorKeys.size(); ++i)
            profile.SetValue(section, QLatin1String(kLayerColorKeys[i]), QString::number(kLayerColorDefaults[i]));
        profile.SetValue(section, QStringLiteral("ImageIndex"), QStringLiteral("-1"));
    }
    profile.SetValue(QStringLiteral("BalkenText"), QStringLiteral("MaxLen"), QStringLiteral("50"));
}

// Backslashes are turned into slashes first because QFileInfo treats a backslash as a separator on
// Windows only. With that, C:\Daten\BRENT.SET gives BRENT.SET on other platforms too. The
// replacement works on a copy, so the caller's path stays as it was.
QString NamePartOf(const QString &path)
{
    return QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

// QSaveFile writes to a temporary file and replaces the target at commit. If opening, writing or
// committing fails, the old file stays whole, and a short write counts as a failure because the
// byte count is compared. The error pointer may be null when the caller does not want the text.
bool WriteBytesAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
} // namespace

// ---- the new-settings-file dialog ----------------------------------------------------------------

TfrmNewSet::TfrmNewSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewSet"));
    setWindowTitle(QStringLiteral("Einstellungenschema speichern"));
    setProperty("helpContext", 22005);
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("Bitte geben Sie eine Bezeichnung und einen Icon für die Einstellungen "
                                           "Datei an und speichern Sie das Einstellungenschema mit \"Ok\" ab."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edBezeichnung"));
    form->addRow(QStringLiteral("&Bezeichnung"), m_name);
    m_icon = new QComboBox(this);
    m_icon->setObjectName(QStringLiteral("iedIcon"));
    // SYSTEM files are the supplied ones: a user's file is never of that type.
    for (size_t i = 1; i < kSettingFileTypes.size(); ++i) {
        const QString typ = QLatin1String(kSettingFileTypes[i]);
        const QImage icon = LoadBitmapResource(typ);
        m_icon->addItem(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)), typ, typ);
    }
    m_icon->setCurrentIndex(0);
    form->addRow(QStringLiteral("Icon"), m_icon);
    layout->addLayout(form);
    AddOkCancelButtons(layout, this, m_ok, m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmNewSet::Name() const
{
    return m_name->text();
}

QString TfrmNewSet::Typ() const
{
    return m_icon->currentData().toString();
}

// The type is upper-cased because findData compares exactly and with case by default. A type that
// is not in the box, such as SYSTEM, gives -1 and leaves the current choice alone, so Typ then
// returns the entry that was selected before.
void TfrmNewSet::Preset(const QString &name, const QString &typ)
{
    m_name->setText(name);
    const int index = m_icon->findData(typ.toUpper());
    if (index >= 0)
        m_icon->setCurrentIndex(index);
}

// The focus is set here so that the name field has it each time the dialog appears, whatever
// widget comes first in the tab order.
void TfrmNewSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_name->setFocus();
}

// ---- the settings dialog -------------------------------------------------------------------------

TfrmEinstell::TfrmEinstell(TKX_ProgramState &state, const QString &settingFile, Hooks hooks, QWidget *parent)
    : QDialog(parent), m_state(state), m_hooks(std::move(hooks))
{
    const QString sysData = m_state.Folders().SysData;
    m_work.SetFolder(sysData);
    m_saved.SetFolder(sysData);
    // The currencies need the countries first; without country.cnt there are none.
    const QString countryFile = sysData + QStringLiteral("country.cnt");
    if (QFileInfo::exists(countryFile)) {
        m_currencies.Countries().LoadFromFile(countryFile);
        if (QFileInfo::exists(sysData + QStringLiteral("brent.cny")))
            m_currencies.LoadFromFile(sysData + QStringLiteral("brent.cny"));
    }
    ChooseFont = [this](const QString &text) -> std::optional<QString> {
        TKX_Font font;
        TextToFont(font, text);
        QFontDialog dialog(font.ToQFont(), this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // A QFont carries no colour, so the colour parsed from the old text is passed along.
        // Without it, choosing another typeface would lose the colour part of the stored font
        // text.
        return FontToText(TKX_Font::FromQFont(dialog.selectedFont(), font.Color));
    };
    ChooseFolder = [this](const QString &folder) -> std::optional<QString> {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Pfad auswählen"), folder);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    };
    BuildForm();
    FillSettingFiles();
    // A file name given by the caller wins; otherwise the user's standard file is taken. The
    // folder put in front matters little, since SelectSettingFile uses the name part and looks in
    // the system data folder itself.
    const QString start = settingFile.isEmpty()
                              ? sysData + m_state.UserSettings.ReadString(TKX_UserSettings::kStandard,
                                                                          QStringLiteral("SettingFile"), kStandardSetFile)
                              : settingFile;
    SelectSettingFile(start);
    LoadProgramSettings();
    // Paths are locked when the program settings can't be written. Clearing the editable flag
    // stops typing in the cell, while BrowsePath and StoreTables test Writable for themselves,
    // because the button beside the cell stays enabled.
    if (!m_state.ProgramSettings.Writable()) {
        m_readOnlyWarning->show();
        for (int row = 0; row < m_paths->rowCount(); ++row) {
            QTableWidgetItem *item = m_paths->item(row, 1);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setBackground(QColor(Qt::lightGray));
        }
    }
    // Creating a file depends only on the folder's rights, so it is decided once here. Editing and
    // deleting also depend on the type of the selected file and are set again by
    // SelectSettingFile.
    m_acNew->setEnabled(!m_state.SysDataReadOnly);
    ShowEntry(1);
}

TfrmEinstell::~TfrmEinstell() = default;

// Splits the hint at its first bar. From "Vorschau|Vorschaufenster für ..." the tooltip becomes
// "Vorschau" and the rest goes into the longHint property, which eventFilter shows in the help
// label. A hint without a bar leaves longHint empty, and the default help appears instead.
void TfrmEinstell::SetHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    widget->setProperty("longHint", hint.section(QLatin1Char('|'), 1));
    widget->installEventFilter(this);
}

// Watches the widgets registered by SetHint and only reads their events: the result comes from
// QDialog, so the widget still gets them. The help label is touched for Enter and Leave alone,
// which matters because filters are installed while BuildForm has not created the label yet and
// other events can already arrive.
bool TfrmEinstell::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        const QString hint = watched->property("longHint").toString();
        m_help->setText(hint.isEmpty() ? kDefaultHelp : hint);
    } else if (event->type() == QEvent::Leave) {
        m_help->setText(kDefaultHelp);
    }
    return QDialog::eventFilter(watched, event);
}

// Finds the check box by its settings key, ignoring case, through the shared index of kOptionRows
// and m_options. An unknown key gives a null pointer, which the caller has to test.
QCheckBox *TfrmEinstell::Option(const QString &key) const
{
    for (size_t i = 0; i < kOptionRows.size(); ++i)
        if (key.compare(QLatin1String(kOptionRows[i].key), Qt::CaseInsensitive) == 0)
            return m_options[i];
    return nullptr;
}

// Gives a null pointer for a cell without a combo box. The callers here use the result untested,
// so they must pass colour columns only: 2 in the lines grid, 1 and 2 in the colours grid, and in
// the layer grid LayColor or a column from LayFirstColor on.
QComboBox *TfrmEinstell::ColorBoxAt(QTableWidget *grid, int row, int column) const
{
    return qobject_cast<QComboBox *>(grid->cellWidget(row, column));
}

void TfrmEinstell::BuildForm()
{
    setObjectName(QStringLiteral("frmEinstell"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setProperty("helpContext", kFormHelpContext);
    resize(585, 441);
    auto *outer = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    outer->addLayout(body, 1);

    auto *left = new QVBoxLayout;
    m_settingFile = new QComboBox(this);
    m_settingFile->setObjectName(QStringLiteral("iedSettingFile"));
    SetHint(m_settingFile, QStringLiteral("Programmeinstellungen auswählen.|Speichern und laden von "
                                          "Programmeinstellungen in einer \".SET\" Datei."));
    left->addWidget(m_settingFile);
    auto *toolbar = new QToolBar(this);
    m_acNew = toolbar->addAction(QStringLiteral("&Neu"));
    m_acNew->setObjectName(QStringLiteral("acNewSettingFile"));
    m_acNew->setToolTip(QStringLiteral("Neue Einstellungendatei erzeugen"));
    m_acEdit = toolbar->addAction(QStringLiteral("B&earbeiten"));
    m_acEdit->setObjectName(QStringLiteral("acEditSettingFile"));
    m_acEdit->setToolTip(QStringLiteral("Aktuelle Einstellungendatei umbenennen"));
    m_acDelete = toolbar->addAction(QStringLiteral("&Löschen"));
    m_acDelete->setObjectName(QStringLiteral("acDelSettingFile"));
    m_acDelete->setToolTip(QStringLiteral("Aktuelle Einstellungendatei löschen"));
    left->addWidget(toolbar);
    m_fileName = new QLabel(this);
    m_fileName->setObjectName(QStringLiteral("lblFileName"));
    m_fileName->setWordWrap(true);
    m_fileName->setAutoFillBackground(true);
    QPalette info = m_fileName->palette();
    info.setColor(QPalette::Window, LightBtnFaceColor(palette().color(QPalette::Button)));
    m_fileName->setPalette(info);
    left->addWidget(m_fileName);
    m_stdSettingFile = new QCheckBox(QStringLiteral("Standard Einstellungen Datei"), this);
    m_stdSettingFile->setObjectName(QStringLiteral("cedStdSettingFile"));
    left->addWidget(m_stdSettingFile);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("dbtlEinstell"));
    m_tree->setHeaderHidden(true);
    left->addWidget(m_tree, 1);
    body->addLayout(left, 2);

    auto *right = new QVBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("tpnlEinstell"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    right->addWidget(m_title);
    m_subtitle = new QLabel(this);
    right->addWidget(m_subtitle);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcEinstell"));
    auto overview = [this](const char *name, const QString &text) {
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(name));
        page->setProperty("helpContext", QLatin1String(name) == QLatin1String("tsPlnEinstellungen") ? 22020 : 22050);
        auto *layout = new QVBoxLayout(page);
        auto *label = new QLabel(text, page);
        label->setWordWrap(true);
        layout->addWidget(label);
        layout->addStretch();
        return page;
    };
    m_pages->addWidget(overview("tsPlnEinstellungen",
                                QStringLiteral("Die Planeinstellungen gelten für alle Pläne, die die oben gewählte "
                                               "Einstellungendatei verwenden.")));
    m_pages->addWidget(BuildLinesPage());
    m_pages->addWidget(BuildColorsPage());
    m_pages->addWidget(BuildLayersPage());
    m_pages->addWidget(BuildBarTextPage());
    m_pages->addWidget(overview("tsPrgEinstellungen",
                                QStringLiteral("Die Programmeinstellungen gelten für alle Pläne und werden für jeden "
                                               "Benutzer gespeichert.")));
    m_pages->addWidget(BuildBasicPage());
    m_pages->addWidget(BuildFontsPage());
    m_currencyPage = new TKX_CurrencyPage(m_currencies);
    m_pages->addWidget(m_currencyPage);
    m_pages->addWidget(BuildPathsPage());
    right->addWidget(m_pages, 1);
    m_help = new QLabel(kDefaultHelp, this);
    m_help->setObjectName(QStringLiteral("lblHelp"));
    m_help->setWordWrap(true);
    m_help->setAutoFillBackground(true);
    QPalette tip = m_help->palette();
    tip.setColor(QPalette::Window, TColorToQColor(clInfoBk));
    m_help->setPalette(tip);
    m_help->setMinimumHeight(48);
    right->addWidget(m_help);
    body->addLayout(right, 5);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {m_ok, m_cancel}) {
        // Buttons in a dialog are auto-default unless told otherwise, so Enter pressed in a field
        // could trigger one of them. Switching it off keeps Enter from closing the dialog while a
        // value is being typed.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    outer->addLayout(buttons);

    // Filled before the signal below is connected, so building the tree can't call ShowEntry. The
    // constructor picks the first entry itself once the values are loaded.
    FillTree();
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            ShowEntry(item->data(0, Qt::UserRole).toInt());
    });
    // The activated signal comes from a choice by the user only. The setCurrentIndex in
    // SelectSettingFile therefore does not lead back here, which would load the file a second
    // time.
    connect(m_settingFile, &QComboBox::activated, this,
            [this](int index) { SelectSettingFile(m_settingFile->itemData(index).toString()); });
    connect(m_acNew, &QAction::triggered, this, [this] { NewSettingFile(); });
    connect(m_acEdit, &QAction::triggered, this, [this] { EditSettingFile(); });
    connect(m_acDelete, &QAction::triggered, this, [this] { DeleteSettingFile(); });
    connect(m_stdSettingFile, &QCheckBox::clicked, this, [this](bool checked) {
        // The box can be ticked but not cleared: another file becomes the standard by selecting it
        // and ticking there. Calling setChecked does not emit clicked, so this handler is not
        // entered again. Ticking notes the name in the user settings, which Ok saves to disk.
        if (!checked) {
            m_stdSettingFile->setChecked(true);
            return;
        }
        m_state.UserSettings.WriteString(TKX_UserSettings::kStandard, QStringLiteral("SettingFile"), m_work.FileName());
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(m_cancel, &QPushButton::clicked, this, &TfrmEinstell::reject);
}

void TfrmEinstell::FillTree()
{
    std::map<int, QTreeWidgetItem *> items;
    for (const TreeRow &row : kTreeRows) {
        // A lookup with an id not yet in the map would insert a null pointer and create an item
        // outside the tree, hence the parent-first order of kTreeRows.
        QTreeWidgetItem *item = row.parent == 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(items[row.parent]);
        item->setText(0, QString::fromUtf8(row.caption));
        item->setData(0, Qt::UserRole, row.id);
        items[row.id] = item;
    }
    m_tree->expandAll();
}

// Brings title, page, help context and tree in line with one id. For id 3 the title is "Farben",
// the subtitle "Planeinstellungen" and the page 2. For a top entry no row has id 0, so the
// subtitle stays empty, and the help label is hidden. An unknown id changes nothing.
void TfrmEinstell::ShowEntry(int id)
{
    for (const TreeRow &row : kTreeRows) {
        if (row.id != id)
            continue;
        m_title->setText(QString::fromUtf8(row.caption));
        QString parentCaption;
        for (const TreeRow &parent : kTreeRows)
            if (parent.id == row.parent)
                parentCaption = QString::fromUtf8(parent.caption);
        m_subtitle->setText(parentCaption);
        m_pages->setCurrentIndex(row.page);
        m_help->setVisible(row.parent != 0);
        // The help key shows the page in view, also while the tree has the focus.
        const int pageHelp = m_pages->currentWidget()->property("helpContext").toInt();
        setProperty("helpContext", pageHelp > 0 ? pageHelp : kFormHelpContext);
        // The tree follows when the entry was chosen otherwise.
        QTreeWidgetItemIterator it(m_tree);
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == id && m_tree->currentItem() != *it) {
                // Selecting the item would emit currentItemChanged and call this method again from
                // within itself. With signals blocked the tree only moves its highlight.
                m_tree->blockSignals(true);
                m_tree->setCurrentItem(*it);
                m_tree->blockSignals(false);
            }
        return;
    }
}

QWidget *TfrmEinstell::BuildLinesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsPlnLinien"));
    page->setProperty("helpContext", 22040);
    auto *layout = new QVBoxLayout(page);
    m_lines = new QTableWidget(int(kLineRows.size()), 4, page);
    m_lines->setObjectName(QStringLiteral("dbgPlnLinien"));
    m_lines->setHorizontalHeaderLabels({QStringLiteral("Linien Gruppe"), QStringLiteral("Linie"),
                                        QStringLiteral("Farbe"), QStringLiteral("Linientyp")});
    m_lines->verticalHeader()->hide();
    SetHint(m_lines, QStringLiteral("Linienparameter einstellen.|Setzen Sie hier die Parameter für die Darstellung "
                                    "der verschiedenen Linien im Plan."));
    for (int row = 0; row < int(kLineRows.size()); ++row) {
        auto *group = new QTableWidgetItem(QString::fromUtf8(kLineRows[size_t(row)].group));
        // Leaving out the editable flag keeps the cell readable but closed to typing. The name
        // cell below adds the checkable flag, and its check mark is what stands for the Visible
        // key.
        group->setFlags(Qt::ItemIsEnabled);
        m_lines->setItem(row, 0, group);
        auto *name = new QTableWidgetItem(QString::fromUtf8(kLineRows[size_t(row)].caption));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        m_lines->setItem(row, 1, name);
        auto *color = new QComboBox(m_lines);
        FillColorImageItems(color);
        m_lines->setCellWidget(row, 2, color);
        auto *typ = new QComboBox(m_lines);
        FillPenStyleItems(typ);
        m_lines->setCellWidget(row, 3, typ);
        // The value -1 marks the entry for a custom colour. The picker then starts from the colour
        // kept in the "last" property, because the box itself no longer shows it.
        // LineOrColorPosted follows the picker, so the preview takes the colour the box holds
        // afterwards.
        connect(color, &QComboBox::activated, this, [this, color] {
            if (ColorValue(color) == TColor(-1))
                SelectCustomColor(color, TColor(color->property("last").toLongLong()));
            LineOrColorPosted();
        });
        connect(typ, &QComboBox::activated, this, [this] { LineOrColorPosted(); });
    }
    // Unlike activated, itemChanged is also emitted when code sets a check mark, as LoadTables
    // does for each row. The m_filling test in LineOrColorPosted keeps such changes from counting
    // and from writing the file. Column 1 is the one with the check mark.
    connect(m_lines, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 1)
            LineOrColorPosted();
    });
    m_lines->resizeColumnsToContents();
    layout->addWidget(m_lines);
    return page;
}

QWidget *TfrmEinstell::BuildColorsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsPlnFarben"));
    page->setProperty("helpContext", 22030);
    auto *layout = new QVBoxLayout(page);
    m_colors = new QTableWidget(int(kColorRows.size()), 3, page);
    m_colors->setObjectName(QStringLiteral("dbgPlnFarben"));
    m_colors->setHorizontalHeaderLabels({QStringLiteral("Element"), QStringLiteral("Bildschirm"),
                                         QStringLiteral("Drucker")});
    m_colors->verticalHeader()->hide();
    SetHint(m_colors, QStringLiteral("|Stellen Sie hier die Farben des Balkenplanes individuell nach Ihren Wünschen "
                                     "ein. Sie können in jeder .set Datei ein eigenes Farbschema verwenden. Außerdem "
                                     "können Sie die Farben zur Darstellung am Monitor oder Drucker unterschiedlich "
                                     "einstellen."));
    for (int row = 0; row < int(kColorRows.size()); ++row) {
        auto *caption = new QTableWidgetItem(QString::fromUtf8(kColorRows[size_t(row)].caption));
        caption->setFlags(Qt::ItemIsEnabled);
        m_colors->setItem(row, 0, caption);
        for (int column = 1; column <= 2; ++column) {
            auto *box = new QComboBox(m_colors);
            FillColorImageItems(box);
            m_colors->setCellWidget(row, column, box);
            connect(box, &QComboBox::activated, this, [this, box] {
                if (ColorValue(box) == TColor(-1))
                    SelectCustomColor(box, TColor(box->property("last").toLongLong()));
                LineOrColorPosted();
            });
        }
    }
    // The printer column is hidden but its boxes still exist and are filled. StoreTables reads
    // them too, so printer colours from the file are written back with their values and not lost
    // on saving.
    m_colors->setColumnHidden(2, true);
    m_colors->resizeColumnsToContents();
    layout->addWidget(m_colors);
    return page;
}

QWidget *TfrmEinstell::BuildLayersPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsPrgLayer"));
    page->setProperty("helpContext", 22080);
    auto *layout = new QVBoxLayout(page);
    m_layers = new QTableWidget(int(kLayerCaptions.size()), LayFirstColor + int(kLayerColorKeys.size()), page);
    m_layers->setObjectName(QStringLiteral("dbgPlnLayer"));
    m_layers->setHorizontalHeaderLabels({QStringLiteral("Layer"), QStringLiteral("Aktiv"), QStringLiteral("Farbe"),
                                         QStringLiteral("Balkenhöhe"), QStringLiteral("Zeilenhöhe"),
                                         QStringLiteral("Sammelbalken"), QStringLiteral("Standardbalken"),
                                         QStringLiteral("Verknüpfung"), QStringLiteral("Meilenstein"),
                                         QStringLiteral("Multibalken")});
    m_layers->verticalHeader()->hide();
    SetHint(m_layers, QStringLiteral("Layerparameter einstellen.|Setzen Sie hier die Standardvorgaben für die "
                                     "Darstellung der verschiedenen Layertypen im Plan."));
    for (int row = 0; row < int(kLayerCaptions.size()); ++row) {
        auto *caption = new QTableWidgetItem(QString::fromUtf8(kLayerCaptions[size_t(row)]));
        caption->setFlags(Qt::ItemIsEnabled);
        m_layers->setItem(row, LayCaption, caption);
        auto *enabled = new QTableWidgetItem;
        // The target/actual layer is never edited: its preset is always stored disabled.
        enabled->setFlags(row == 1 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        m_layers->setItem(row, LayEnabled, enabled);
        for (int column : {int(LayBarHeight), int(LayRowHeight)}) {
            auto *spin = new QSpinBox(m_layers);
            // The spin box holds values within 1 to 200, also when they come from a file: a stored
            // 0 shows as 1 and a stored 300 as 200, and StoreTables later writes the shown number.
            // The range is set before the signal is connected, so that the jump from the initial 0
            // to 1 is not counted.
            spin->setRange(1, 200);
            m_layers->setCellWidget(row, column, spin);
            connect(spin, &QSpinBox::valueChanged, this, [this] { CountChange(); });
        }
        // Runs from LayColor to the last column and skips the two height columns between, which
        // hold spin boxes. The boxes here only count a change; layer presets are written with the
        // next save and do not start a preview as lines and plan colours do.
        for (int column = LayColor; column < m_layers->columnCount(); ++column) {
            if (column == LayBarHeight || column == LayRowHeight)
                continue;
            auto *box = new QComboBox(m_layers);
            FillColorImageItems(box);
            m_layers->setCellWidget(row, column, box);
            connect(box, &QComboBox::activated, this, [this, box] {
                if (ColorValue(box) == TColor(-1))
                    SelectCustomColor(box, TColor(box->property("last").toLongLong()));
                CountChange();
            });
        }
    }
    connect(m_layers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == LayEnabled)
            CountChange();
    });
    m_layers->resizeColumnsToContents();
    layout->addWidget(m_layers);
    return page;
}

QWidget *TfrmEinstell::BuildBarTextPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsPlnBartext"));
    page->setProperty("helpContext", 22010);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("lange Balkentexte begrenzen auf maximal (0 bedeutet unbegrenzt)"), page));
    auto *row = new QHBoxLayout;
    m_barTextLen = new QSpinBox(page);
    m_barTextLen->setObjectName(QStringLiteral("sedBarTextLen"));
    m_barTextLen->setRange(0, 1000);
    row->addWidget(m_barTextLen);
    row->addWidget(new QLabel(QStringLiteral("Zeichen"), page));
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    // Only counts the change, like the layer fields. The count lets Ok tell an untouched SYSTEM
    // file from an edited one.
    connect(m_barTextLen, &QSpinBox::valueChanged, this, [this] { CountChange(); });
    return page;
}

QWidget *TfrmEinstell::BuildBasicPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsPrgGrundeinstellungen"));
    page->setProperty("helpContext", 22070);
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    auto *autosaveRow = new QHBoxLayout;
    m_autosave = new QSpinBox(page);
    m_autosave->setObjectName(QStringLiteral("sedAutosave"));
    m_autosave->setRange(0, 30);
    autosaveRow->addWidget(m_autosave);
    autosaveRow->addWidget(new QLabel(QStringLiteral("Minuten"), page));
    autosaveRow->addStretch();
    AddFormRow(form, QStringLiteral("&Autospeichern alle"), autosaveRow, m_autosave);
    SetHint(m_autosave, QStringLiteral("Autospeichern der Plandatei einstellen.|Stellen Sie hier ein, in welchen "
                                       "Abständen Ihre Plandateien gespeichert werden sollen. Mögliche Werte sind "
                                       "0-30 Minuten. 0 Minuten bedeutet daß die Autospeichernfunktion abgeschaltet "
                                       "ist."));
    m_rows = new QSpinBox(page);
    m_rows->setObjectName(QStringLiteral("sedVorgZeilen"));
    m_rows->setRange(TKX_UserSettings::kMinPlanRows, TKX_UserSettings::kMaxPlanRows);
    form->addRow(QStringLiteral("maximale &Vorgangszeilen"), m_rows);
    SetHint(m_rows, QStringLiteral("Anzahl der Vorgangszeilen eines Planes.|Stellen Sie hier die Anzahl der "
                                   "Vorgangszeilen ein, die ein Plan standardmäßig erhalten soll. Es werden jedoch "
                                   "immer nur die Zeilen abgespeichert, die Daten enthalten."));
    m_rows->installEventFilter(this);
    m_printMode = new QComboBox(page);
    m_printMode->setObjectName(QStringLiteral("pedPMBrush"));
    QStringList modes;
    // The position in this list is the stored PrintMode value, 0 to 2. Reordering the texts would
    // change the meaning of settings already saved, and a fourth entry also needs the clamp in
    // LoadProgramSettings widened.
    SplitSemicolonList(QStringLiteral("\"Automatisch\";\"Bitmap Modus\";\"Brush Modus\""), modes);
    m_printMode->addItems(modes);
    form->addRow(QStringLiteral("Druck&modus für Schraffuren"), m_printMode);
    SetHint(m_printMode, QStringLiteral("|Einstellung der Druckmethode für Schraffuren (z.B. Pufferzeit am Balken). "
                                        "Bitmap Modus erzielt bessere Ergebnisse auf Laserdruckern, Brush Modus ist "
                                        "besser auf Tintenstrahldruckern und Plottern."));
    layout->addLayout(form);
    for (size_t i = 0; i < kOptionRows.size(); ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(kOptionRows[i].caption), page);
        box->setObjectName(QLatin1String(kOptionRows[i].name));
        // An empty hint is left out, so that box gets neither tooltip nor event filter and the
        // help label keeps its text when the mouse enters it.
        if (*kOptionRows[i].hint)
            SetHint(box, QString::fromUtf8(kOptionRows[i].hint));
        m_options[i] = box;
        layout->addWidget(box);
    }
    layout->addStretch();
    // Fewer rows than before may cut plans that have more: the user is told once on leaving.
    connect(m_rows, &QSpinBox::editingFinished, this, [this] {
        // Compares with the value at the last check, not with the stored one, and then moves the
        // mark. Starting from 500, a change to 300 warns; going on to 400 is silent, and from
        // there to 350 warns again because 350 is below 400.
        if (m_rows->value() < m_rowsAtEntry)
            CurrentPrompt().Ask(pkInformation,
                                QStringLiteral("Sie haben die Anzahl der Vorgangszeilen veringert. Bitte beachten Sie, "
                                               "daß dies bei Plänen in denen die Anzahl der Vorgangszeilen über dem "
                                               "hier eingestellten Wert liegt zu Datenverlust kommen kann!!!"),
                                pbOK, prOK);
        m_rowsAtEntry = m_rows->value();
    });
    return page;
}

QWidget *TfrmEinstell::BuildFontsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsPrgSchriften"));
    page->setProperty("helpContext", 22100);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Standard Schriftart"), page));
    auto *row = new QHBoxLayout;
    m_stdFont = new QLineEdit(page);
    m_stdFont->setObjectName(QStringLiteral("bedStdFont"));
    m_stdFont->setReadOnly(true);
    SetHint(m_stdFont, QStringLiteral("Standardschrift auswählen.|Die Standardschrift für die Darstellung im Plan "
                                      "auswählen."));
    row->addWidget(m_stdFont, 1);
    auto *button = new QToolButton(page);
    button->setObjectName(QStringLiteral("bedStdFontButton"));
    button->setText(QStringLiteral("..."));
    row->addWidget(button);
    layout->addLayout(row);
    m_preview = new QPlainTextEdit(QStringLiteral("ABCDEabcde"), page);
    m_preview->setObjectName(QStringLiteral("memVorschau"));
    m_preview->setReadOnly(true);
    SetHint(m_preview, QStringLiteral("Vorschau|Vorschaufenster für die oben ausgewählte Schriftart."));
    layout->addWidget(m_preview, 1);
    connect(button, &QToolButton::clicked, this, [this] { BrowseFont(); });
    return page;
}

QWidget *TfrmEinstell::BuildPathsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsPrgPfade"));
    page->setProperty("helpContext", 22090);
    auto *layout = new QVBoxLayout(page);
    m_readOnlyWarning = new QLabel(QStringLiteral("Sie können die Pfadeinstellungen nicht verändern, da sie nicht über "
                                                  "genügend Benutzerrechte verfügen. Wenden Sie sich hierzu bitte an "
                                                  "Ihren Systemadministrator."),
                                   page);
    m_readOnlyWarning->setObjectName(QStringLiteral("pnlReadOnlyWarning"));
    m_readOnlyWarning->setWordWrap(true);
    m_readOnlyWarning->setStyleSheet(QStringLiteral("background: red; color: white; padding: 4px;"));
    m_readOnlyWarning->hide();
    layout->addWidget(m_readOnlyWarning);
    m_paths = new QTableWidget(kPathRows, 3, page);
    m_paths->setObjectName(QStringLiteral("dbgPrgPfade"));
    m_paths->setHorizontalHeaderLabels({QStringLiteral("Verzeichnis"), QStringLiteral("Pfad"), QString()});
    m_paths->verticalHeader()->hide();
    m_paths->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    SetHint(m_paths, QStringLiteral("|Stellen Sie hier die gewünschten Verzeichnisse für die Arbeit mit Korvina 3 "
                                    "ein."));
    for (int row = 0; row < kPathRows; ++row) {
        auto *caption = new QTableWidgetItem(QString::fromUtf8(kPathCaptions[size_t(row)]));
        caption->setFlags(Qt::ItemIsEnabled);
        m_paths->setItem(row, 0, caption);
        m_paths->setItem(row, 1, new QTableWidgetItem);
        auto *button = new QToolButton(m_paths);
        button->setText(QStringLiteral("..."));
        m_paths->setCellWidget(row, 2, button);
        // The row is captured by value because the loop variable is gone when the button is
        // clicked. The constructor fills no path here; LoadTables sets the texts later.
        connect(button, &QToolButton::clicked, this, [this, row] { BrowsePath(row); });
    }
    m_paths->resizeColumnToContents(0);
    m_paths->setColumnWidth(2, 28);
    layout->addWidget(m_paths, 1);
    return page;
}

void TfrmEinstell::FillSettingFiles()
{
    // The list is read anew from the folder, since creating, editing or deleting a file changes
    // what it has to show. Clearing the box loses the selection, so the callers follow with
    // SelectSettingFile.
    m_headers = std::make_unique<TKX_SettingFileHeaderList>(m_state.Folders().SysData);
    m_settingFile->clear();
    FillProfileImageCombo(m_settingFile, *m_headers);
}

// Makes one file the current one and starts from a clean state: m_work is what the pages edit,
// m_saved keeps the file's name and values as loaded, and the raw bytes serve RestoreSelectedFile.
// A name missing from the list is still taken, and the pages then show the defaults if there is no
// such file. Edits not yet saved are dropped.
void TfrmEinstell::SelectSettingFile(const QString &path)
{
    const QString sysData = m_state.Folders().SysData;
    // The name part decides; the file is looked for in the system data folder.
    QString name = NamePartOf(path);
    const int index = m_settingFile->findData(sysData + name, Qt::UserRole, Qt::MatchFixedString);
    if (index >= 0) {
        m_settingFile->setCurrentIndex(index);
        // The search ignores case, so the name is taken over in the spelling of the list. A stored
        // "brent.set" then opens BRENT.SET also where the file system tells the two apart.
        name = NamePartOf(m_settingFile->itemData(index).toString());
    }
    // A fresh object is needed because the defaults cover only some keys. Values of the file
    // selected before would otherwise survive wherever the new file has none, the plan colours for
    // instance.
    m_work = TKX_AppSettings();
    m_work.SetFolder(sysData);
    m_work.SetFileName(name);
    SetSettingsDefaults(m_work);
    m_work.LoadFromFile();
    m_saved.Assign(m_work);
    QFile file(m_work.FullFileName());
    m_selectedExisted = file.open(QIODevice::ReadOnly);
    m_selectedBytes = m_selectedExisted ? file.readAll() : QByteArray();
    // The bytes just read belong to the file as it is now, so earlier previews no longer count as
    // something to undo.
    m_previewWritten = false;
    LoadTables();
    const bool editable = m_work.Typ.toUpper() != QLatin1String("SYSTEM") && !m_state.SysDataReadOnly;
    m_acEdit->setEnabled(editable);
    m_acDelete->setEnabled(editable);
}

// Fills the pages from m_work, except for the paths, which come from the program folders. While
// m_filling is set, the signals raised by setValue and setCheckState are ignored, and the change
// count ends at 0. An early return added in between would leave the flag set and switch off
// previews and counting.
void TfrmEinstell::LoadTables()
{
    m_filling = true;
    auto integer = [this](const QString &section, const char *key) {
        return m_work.FindItem(section, QLatin1String(key)).AsInteger();
    };
    for (int row = 0; row < int(kLineRows.size()); ++row) {
        const QString section = QLatin1String(kLineRows[size_t(row)].section);
        m_lines->item(row, 1)->setCheckState(
            m_work.FindItem(section, QStringLiteral("Visible")).AsBoolean() ? Qt::Checked : Qt::Unchecked);
        QComboBox *color = ColorBoxAt(m_lines, row, 2);
        SetColorValue(color, TColor(integer(section, "Color")));
        color->setProperty("last", qint64(ColorValue(color)));
        // The box index is the stored pen style, so a number outside 0 to 4 is pulled to the
        // nearest end: 7 selects entry 4 and -1 selects entry 0. Without this an index out of
        // range would leave the box empty and -1 would be stored.
        qobject_cast<QComboBox *>(m_lines->cellWidget(row, 3))->setCurrentIndex(std::clamp(integer(section, "Typ"), 0, 4));
    }
    for (int row = 0; row < int(kSettingsLayerSections.size()); ++row) {
        const QString section = QLatin1String(kSettingsLayerSections[size_t(row)]);
        m_layers->item(row, LayEnabled)
            ->setCheckState(row != 1 && m_work.FindItem(section, QStringLiteral("Enabled")).AsBoolean() ? Qt::Checked
                                                                                                          : Qt::Unchecked);
        SetColorValue(ColorBoxAt(m_layers, row, LayColor), TColor(integer(section, "Color")));
        qobject_cast<QSpinBox *>(m_layers->cellWidget(row, LayBarHeight))->setValue(integer(section, "BarHeight"));
        qobject_cast<QSpinBox *>(m_layers->cellWidget(row, LayRowHeight))->setValue(integer(section, "RowHeight"));
        for (size_t i = 0; i < kLayerColorKeys.size(); ++i)
            SetColorValue(ColorBoxAt(m_layers, row, LayFirstColor + int(i)), TColor(integer(section, kLayerColorKeys[i])));
    }
    const TKX_ProgramFolders &folders = m_state.Folders();
    const std::array<QString, kPathRows> paths = {folders.StdProject, folders.SysData, folders.Data, folders.Report,
                                                  folders.Recent};
    // Paths are shown with macros in place of the folders they stand for; StoreTables expands them
    // again before comparing and storing.
    for (int row = 0; row < kPathRows; ++row)
        m_paths->item(row, 1)->setText(CollapsePathMacros(paths[size_t(row)]));
    for (int row = 0; row < int(kColorRows.size()); ++row) {
        const ColorRow &color = kColorRows[size_t(row)];
        for (int column = 1; column <= 2; ++column) {
            const QString section = column == 1 ? QStringLiteral("PlnScrColors") : QStringLiteral("PlnPrnColors");
            // Asking HasValue first separates a colour that is missing from one stored as 0, which
            // is a valid colour and must not be replaced by the default.
            const TColor value = m_work.HasValue(section, QLatin1String(color.key))
                                     ? TColor(m_work.FindItem(section, QLatin1String(color.key)).AsInteger())
                                     : color.def;
            QComboBox *box = ColorBoxAt(m_colors, row, column);
            SetColorValue(box, value);
            box->setProperty("last", qint64(value));
        }
    }
    m_fileName->setText(QDir::toNativeSeparators(m_work.FullFileName()));
    const QString standard = m_state.UserSettings.ReadString(TKX_UserSettings::kStandard, QStringLiteral("SettingFile"),
                                                             kStandardSetFile);
    // Only the name parts are compared, and without case, because the user settings may hold a
    // bare name or a path.
    m_stdSettingFile->setChecked(NamePartOf(standard).compare(m_work.FileName(), Qt::CaseInsensitive) == 0);
    m_barTextLen->setValue(integer(QStringLiteral("BalkenText"), "MaxLen"));
    m_filling = false;
    m_changes = 0;
}

// The counterpart of LoadTables: copies the pages into m_work without saving the file. It is
// called for previews as well as for the final save, so it must work at any time and with no
// checks on the file's type or rights, which are left to the callers. Sections and keys have to
// match those read in LoadTables.
void TfrmEinstell::StoreTables()
{
    for (int row = 0; row < int(kLineRows.size()); ++row) {
        const QString section = QLatin1String(kLineRows[size_t(row)].section);
        m_work.SetValue(section, QStringLiteral("Visible"), BoolText(m_lines->item(row, 1)->checkState() == Qt::Checked));
        m_work.SetValue(section, QStringLiteral("Color"), QString::number(ColorValue(ColorBoxAt(m_lines, row, 2))));
        m_work.SetValue(section, QStringLiteral("Typ"),
                        QString::number(qobject_cast<QComboBox *>(m_lines->cellWidget(row, 3))->currentIndex()));
    }
    for (int row = 0; row < int(kSettingsLayerSections.size()); ++row) {
        const QString section = QLatin1String(kSettingsLayerSections[size_t(row)]);
        m_work.SetValue(section, QStringLiteral("Caption"), QString::fromUtf8(kLayerCaptions[size_t(row)]));
        // Row 1 is the target/actual layer. Its value is forced to False here, just as LoadTables
        // forces it unchecked, so a file that has it enabled is set right by the next save.
        m_work.SetValue(section, QStringLiteral("Enabled"),
                        BoolText(row != 1 && m_layers->item(row, LayEnabled)->checkState() == Qt::Checked));
        m_work.SetValue(section, QStringLiteral("BarHeight"),
                        QString::number(qobject_cast<QSpinBox *>(m_layers->cellWidget(row, LayBarHeight))->value()));
        m_work.SetValue(section, QStringLiteral("RowHeight"),
                        QString::number(qobject_cast<QSpinBox *>(m_layers->cellWidget(row, LayRowHeight))->value()));
        m_work.SetValue(section, QStringLiteral("Color"), QString::number(ColorValue(ColorBoxAt(m_layers, row, LayColor))));
        for (size_t i = 0; i < kLayerColorKeys.size(); ++i)
            m_work.SetValue(section, QLatin1String(kLayerColorKeys[i]),
                            QString::number(ColorValue(ColorBoxAt(m_layers, row, LayFirstColor + int(i)))));
    }
    if (m_state.ProgramSettings.Writable()) {
        TKX_ProgramFolders &folders = m_state.ProgramSettings.Folders();
        const std::array<QString *, kPathRows> paths = {&folders.StdProject, &folders.SysData, &folders.Data,
                                                        &folders.Report, &folders.Recent};
        bool changed = false;
        for (int row = 0; row < kPathRows; ++row) {
            // The slash is added before the comparison, so a path typed without its closing slash
            // does not count as changed when the stored one has it. The comparison has to come
            // before the assignment, which overwrites the old value, and WriteFolders runs only if
            // one of the paths differs.
            const QString expanded = WithTrailingSlash(ExpandPathMacros(m_paths->item(row, 1)->text()));
            changed = changed || expanded != *paths[size_t(row)];
            *paths[size_t(row)] = expanded;
        }
        if (changed)
            m_state.ProgramSettings.WriteFolders(true);
    }
    for (int row = 0; row < int(kColorRows.size()); ++row) {
        const QString key = QLatin1String(kColorRows[size_t(row)].key);
        m_work.SetValue(QStringLiteral("PlnScrColors"), key, QString::number(ColorValue(ColorBoxAt(m_colors, row, 1))));
        m_work.SetValue(QStringLiteral("PlnPrnColors"), key, QString::number(ColorValue(ColorBoxAt(m_colors, row, 2))));
    }
    m_work.SetValue(QStringLiteral("BalkenText"), QStringLiteral("MaxLen"), QString::number(m_barTextLen->value()));
}

// Fills the program pages from the user settings, with the fallback for a missing key given in
// each call: 5 minutes, 500 rows, print mode 0. These values do not depend on the selected
// settings file, so the constructor loads them once and SelectSettingFile leaves them alone.
void TfrmEinstell::LoadProgramSettings()
{
    const TKX_UserSettings &settings = m_state.UserSettings;
    const QString basic = TKX_UserSettings::kBasic;
    m_autosave->setValue(settings.ReadInteger(basic, QStringLiteral("Autospeichern"), 5));
    m_rows->setValue(settings.ReadInteger(basic, QStringLiteral("AnzahlZeilen"), 500));
    // Taken from the spin box after its range was applied, not from the stored number. Otherwise a
    // stored value above the maximum would bring the warning about fewer rows although the user
    // changed nothing.
    m_rowsAtEntry = m_rows->value();
    m_printMode->setCurrentIndex(std::clamp(settings.ReadInteger(basic, QStringLiteral("PrintMode"), 0), 0, 2));
    for (size_t i = 0; i < kOptionRows.size(); ++i)
        m_options[i]->setChecked(settings.ReadBool(basic, QLatin1String(kOptionRows[i].key), kOptionRows[i].def));
    m_stdFont->setText(settings.ReadString(basic, QStringLiteral("StdFont"), QStringLiteral("Arial;8;clBlack;")));
    TKX_Font font;
    TextToFont(font, m_stdFont->text());
    m_preview->setFont(font.ToQFont());
    // Read but not shown on a page. When set, Ok may write an edited file even if its type is
    // SYSTEM.
    m_develop = settings.ReadBool(TKX_UserSettings::kStandard, QStringLiteral("Develop"), false);
}

// Puts the values into the user settings object only; Ok calls Save afterwards. Keys must match
// those in LoadProgramSettings. Cancelling the dialog does not come through here.
void TfrmEinstell::StoreProgramSettings()
{
    TKX_UserSettings &settings = m_state.UserSettings;
    const QString basic = TKX_UserSettings::kBasic;
    settings.WriteInteger(basic, QStringLiteral("Autospeichern"), m_autosave->value());
    settings.WriteInteger(basic, QStringLiteral("AnzahlZeilen"), m_rows->value());
    settings.WriteInteger(basic, QStringLiteral("PrintMode"), m_printMode->currentIndex());
    for (size_t i = 0; i < kOptionRows.size(); ++i)
        settings.WriteBool(basic, QLatin1String(kOptionRows[i].key), m_options[i]->isChecked());
    settings.WriteString(basic, QStringLiteral("StdFont"), m_stdFont->text());
}

// For edits that wait until Ok. Filling the pages is left out, since a count above 0 makes Ok
// refuse to overwrite a SYSTEM file.
void TfrmEinstell::CountChange()
{
    if (!m_filling)
        ++m_changes;
}

// Called after each user change on the lines and colours pages. The activated handlers read the
// "last" colour before calling this, so it may be refreshed here. A SYSTEM file is written as
// well; that is only a preview, and Ok or reject puts its bytes back unless Ok is allowed to save
// it.
void TfrmEinstell::LineOrColorPosted()
{
    if (m_filling)
        return;
    ++m_changes;
    // The colour a later custom choice starts from.
    for (int row = 0; row < m_lines->rowCount(); ++row)
        ColorBoxAt(m_lines, row, 2)->setProperty("last", qint64(ColorValue(ColorBoxAt(m_lines, row, 2))));
    for (int row = 0; row < m_colors->rowCount(); ++row)
        for (int column = 1; column <= 2; ++column)
            ColorBoxAt(m_colors, row, column)->setProperty("last", qint64(ColorValue(ColorBoxAt(m_colors, row, column))));
    // The preview: the file takes the change at once and every plan that uses it shows it.
    StoreTables();
    QString error;
    if (!m_work.SaveToFile(&error)) {
        CurrentPrompt().Tell(pkWarning, CannotWriteSettingsMessage(m_work.FullFileName()));
        return;
    }
    // Set only after the save succeeded, since this flag is what lets RestoreSelectedFile touch
    // the file. The hook comes last because the plans get just the file name and have to find the
    // new values on disk.
    m_previewWritten = true;
    if (m_hooks.ApplySettingsToAllPlans)
        m_hooks.ApplySettingsToAllPlans(m_work.FullFileName());
}

void TfrmEinstell::RestoreSelectedFile()
{
    // Only a preview changed the file; it gets back exactly the bytes it had.
    if (!m_previewWritten)
        return;
    QString error;
    // The name comes from m_saved, as NewSettingFile may already have given m_work another one. If
    // there was no file at selection, the preview created it, and undoing means removing it. After
    // a failure the flag stays set, so a later call tries again.
    const bool restored = m_selectedExisted ? WriteBytesAtomically(m_saved.FullFileName(), m_selectedBytes, &error)
                                            : QFile::remove(m_saved.FullFileName());
    if (!restored)
        CurrentPrompt().Tell(pkWarning, CannotWriteSettingsMessage(m_saved.FullFileName()));
    else
        m_previewWritten = false;
}

// Saves the values in m_work under a new file name and then selects that file. When called from
// Ok, StoreTables has already run, so the new file gets the edits that the SYSTEM file must not
// take. FirstFreeFileName works from the entered name, while Name keeps the text as typed.
void TfrmEinstell::NewSettingFile()
{
    TfrmNewSet dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        RestoreSelectedFile();
        return;
    }
    const QString sysData = m_state.Folders().SysData;
    m_work.SetFileName(FirstFreeFileName(sysData, dialog.Name(), QStringLiteral(".set")));
    m_work.Name = dialog.Name();
    m_work.Typ = dialog.Typ();
    QString error;
    if (!m_work.SaveToFile(&error)) {
        CurrentPrompt().Ask(pkError, CannotWriteSettingsMessage(m_work.FullFileName()), pbOK, prOK);
        return;
    }
    const QString created = m_work.FullFileName();
    // The list has to be read again before selecting, or the new file would not be found in the
    // box. The path is kept in a local because SelectSettingFile replaces m_work.
    FillSettingFiles();
    SelectSettingFile(created);
}

// Changes the label and type inside the file; the file name stays. Edits on the pages are stored
// with it, because SelectSettingFile reloads from disk afterwards and would drop them. After a
// failed save that reload brings back the values the file really has.
void TfrmEinstell::EditSettingFile()
{
    TfrmNewSet dialog(this);
    dialog.Preset(m_work.Name, m_work.Typ);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_work.Name = dialog.Name();
    m_work.Typ = dialog.Typ();
    StoreTables();
    QString error;
    if (!m_work.SaveToFile(&error))
        CurrentPrompt().Ask(pkError, CannotWriteSettingsMessage(m_work.FullFileName()), pbOK, prOK);
    const QString file = m_work.FullFileName();
    FillSettingFiles();
    SelectSettingFile(file);
}

void TfrmEinstell::DeleteSettingFile()
{
    if (CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Wollen Sie die Einstellungendatei <%1> wirklich löschen?").arg(m_work.Name),
                            pbYes | pbNo, prNo) != prYes)
        return;
    QFile::remove(m_work.FullFileName());
    FillSettingFiles();
    // Selecting another file also clears the preview flag and replaces the kept bytes. A later
    // cancel therefore does not bring the deleted file back.
    SelectSettingFile(m_state.Folders().SysData + kStandardSetFile);
}

// The folder dialog needs a real path, so macros are expanded on the way in and collapsed on the
// way out. A cancelled choice leaves the cell alone. The new path takes effect when StoreTables
// reads the cell.
void TfrmEinstell::BrowsePath(int row)
{
    if (!m_state.ProgramSettings.Writable())
        return;
    QTableWidgetItem *item = m_paths->item(row, 1);
    if (const std::optional<QString> folder = ChooseFolder(ExpandPathMacros(item->text())))
        item->setText(CollapsePathMacros(WithTrailingSlash(*folder)));
}

// The text field holds the value that is stored, and the preview is only derived from it, as in
// LoadProgramSettings. An empty result means the choice was cancelled and changes neither.
void TfrmEinstell::BrowseFont()
{
    if (const std::optional<QString> text = ChooseFont(m_stdFont->text())) {
        m_stdFont->setText(*text);
        TKX_Font font;
        TextToFont(font, *text);
        m_preview->setFont(font.ToQFont());
    }
}

// Saves in steps: pages into m_work, then the settings file and the currencies if the system data
// folder can be written, then the user settings in either case, as these do not depend on that
// folder. A save that fails is reported and the next step still runs.
void TfrmEinstell::Ok()
{
    StoreTables();
    if (m_state.SysDataReadOnly) {
        CurrentPrompt().Ask(pkWarning,
                            QStringLiteral("Sie verfügen nicht über ausreichende Benutzerrechte im SysData Verzeichnis:"
                                           "\r\n<%1>\r\n\r\nSie benötigen mindestens [Ändern Rechte] auf "
                                           "Verzeichnisebene.\r\nEs ist hier deshalb nicht möglich Ihre Änderungen zu "
                                           "speichern !")
                                .arg(QDir::toNativeSeparators(m_work.Folder())),
                            pbOK, prOK);
    } else {
        QString error;
        // A SYSTEM file is written only if nothing was counted as changed or Develop is set. With
        // type SYSTEM, two changes and Develop off, the other branch runs; with no changes the
        // same file is saved directly. Other types are saved whatever the count.
        if (m_changes == 0 || m_work.Typ.toUpper() != QLatin1String("SYSTEM") || m_develop) {
            if (!m_work.SaveToFile(&error))
                CurrentPrompt().Ask(pkError, CannotWriteSettingsMessage(m_work.FullFileName()), pbOK, prOK);
        } else {
            // Puts the file back before asking, so that it is unchanged whatever the answer. The
            // edits are not lost: they are still in m_work, where NewSettingFile takes them from.
            // The flag is cleared too, so cancelling the name dialog does not restore a second
            // time.
            RestoreSelectedFile();
            if (CurrentPrompt().Ask(pkConfirmation,
                                    QStringLiteral("Die Einstellungendatei <%1> ist eine Systemdatei und kann nicht "
                                                   "überschrieben werden!\r\nWenn Sie die Einstellungen unter anderem "
                                                   "Namen speichern möchten, dann bestätigen Sie mit \"Ja\" und geben "
                                                   "Sie eine neue Bezeichnung ein.")
                                        .arg(m_work.Name),
                                    pbYes | pbNo, prNo) == prYes) {
                NewSettingFile();
                // After a successful save the box has the new file selected, so its data is the
                // path the active plan is switched to. Without this the plan would go on using the
                // SYSTEM file and not show the edits.
                if (m_hooks.SetActivePlanSettingFile)
                    m_hooks.SetActivePlanSettingFile(m_settingFile->currentData().toString());
            }
        }
        // A value still being typed on the currency page is taken over first, otherwise the save
        // would miss it. Currencies without a file name are not saved.
        m_currencyPage->PostPendingEdit();
        if (!m_currencies.FileName().isEmpty() && !m_currencies.SaveToFile(QString(), &error))
            CurrentPrompt().Ask(pkError, CannotWriteSettingsMessage(m_currencies.FileName()), pbOK, prOK);
    }
    StoreProgramSettings();
    QString error;
    if (!m_state.UserSettings.Save(&error))
        CurrentPrompt().Ask(pkWarning, CannotWriteSettingsMessage(m_state.UserSettings.FileName()), pbOK, prOK);
    accept();
}

void TfrmEinstell::reject()
{
    // Abbrechen, Escape and the window's close button all undo the previews.
    RestoreSelectedFile();
    QDialog::reject();
}

// ---- opened from the main window -----------------------------------------------------------------

bool ExecuteSettingsDialog(TfrmHaupt &main)
{
    TKX_ProgramState &state = main.State();
    TfrmPlan *active = main.CurrentPlanForm();
    QString settingFile;
    if (active) {
        active->PlanCommands().EndEditing();
        settingFile = active->SettingProfile().FullFileName();
    }
    TfrmEinstell::Hooks hooks;
    hooks.ApplySettingsToAllPlans = [&main](const QString &fileName) {
        for (TfrmPlan *window : main.PlanWindows())
            window->ApplySettingProfile(fileName);
    };
    hooks.SetActivePlanSettingFile = [&main](const QString &fileName) {
        // The active plan is asked for when the hook runs, not taken from the pointer above, so
        // having no plan is handled here as well.
        TfrmPlan *plan = main.CurrentPlanForm();
        if (!plan || fileName.isEmpty())
            return;
        // One change of the plan, one step to undo: the snapshot first, then the header and
        // the settings taken over quietly.
        TKX_BarDocument &document = plan->BarDocument();
        document.DocumentChanged();
        // The earlier state is remembered and put back at the end instead of plain false, so that
        // an update already running around this call is not ended too soon. Both the header change
        // and the loading of the file have to lie between the two calls.
        const bool updating = document.IsUpdating();
        document.SetUpdating(true);
        plan->PlanHeader().SetSettingFile(NamePartOf(fileName));
        plan->ApplyPlanHeader();
        plan->LoadPlanSettingFile(fileName);
        document.SetUpdating(updating);
    };
    TfrmEinstell dialog(state, settingFile, hooks, &main);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The font belongs to the user settings, which are stored on Ok only, so after a cancel there
    // is nothing new to load.
    if (ok)
        main.LoadStandardFont();
    // Needed after a cancel too: RestoreSelectedFile puts the file's bytes back without calling
    // the hook, so windows that took over a preview would go on showing it.
    for (TfrmPlan *window : main.PlanWindows())
        window->ApplySettingProfile(QString());
    return ok;
}
