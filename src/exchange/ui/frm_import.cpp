/*
 * Runs the wizard that turns a CSV, GAEB or suva-ISP file into a plan file. SetFileType marks the
 * pages that belong to the chosen kind, and NextShown walks forwards or backwards over the marked
 * ones. ShowPage switches the page and calls PageEntered, which prepares the page's controls or,
 * on the load and build pages, does the work at once and moves on by itself. The readers and
 * tables filled by RunLoad feed RunBuild, whose result EnterSummary shows. The flag m_cancelled,
 * set by the cancel button and cleared on page entry, links the user's click with the running
 * work.
 */
#include "exchange/ui/frm_import.h"

#include "exchange/ui/wizard_parts.h"

#include "calendar/calendar_header.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_header.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/help_system.h"
#include "foundation/ini_file.h"
#include "foundation/number_format.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/settings_header.h"
#include "foundation/ui/profile_image_combo.h"
#include "platform/mem_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{

constexpr int kImpFormHelp = 23600;
// Sizes m_pageShown and bounds the walk in NextShown, so it must equal the number of pages
// BuildPages puts into the stack. A further page needs a higher value here, or indexing
// m_pageShown with it would run past the end.
constexpr int kImpPageCount = 11;
// The tree's values: the entry's position, its price, cost per day and hours.
constexpr int kImpIndexRole = Qt::UserRole;
// Holds the full-precision number of a price, cost per day or hours cell, while the cell's text
// shows it rounded to two decimals. Calculations read this role and not the text, so 1000 / 12 * 8
// stays 666.666... although the cell shows it with two places.
constexpr int kImpValueRole = Qt::UserRole + 1;
enum ImpTreeColumn { itcCaption = 0, itcPrice = 1, itcPerDay = 2, itcHours = 3 };
// Problems shown in a message before "... und n weitere".
constexpr int kImpShownProblems = 20;

QString ImpMoney(double value)
{
    return FloatToStrNumber(value, 2);
}

// Lines of a list, the first ones and how many more.
QString ImpProblemLines(const QStringList &problems)
{
    QStringList shown = problems.mid(0, kImpShownProblems);
    // With 23 problems the message gets the first 20 lines and then "... und 3 weitere"; with
    // exactly 20 no extra line is added.
    if (problems.size() > kImpShownProblems)
        shown << QStringLiteral("... und %1 weitere").arg(problems.size() - kImpShownProblems);
    return shown.join(QStringLiteral("\r\n"));
}

// Selects the entry whose stored path equals the value, ignoring case. Failing that, it takes the
// first entry with the same file name, whatever its folder. An empty value or one without a match
// leaves the current selection as it was, so a box filled beforehand keeps its first entry.
void ImpSelectData(QComboBox *box, const QString &value)
{
    if (value.isEmpty())
        return;
    int index = box->findData(value, Qt::UserRole, Qt::MatchFixedString);
    if (index < 0) {
        // A stored name without folder, or a folder written otherwise: the name decides.
        const QString name = QFileInfo(QString(value).replace(u'\\', u'/')).fileName();
        for (int i = 0; i < box->count() && index < 0; ++i)
            if (QFileInfo(box->itemData(i).toString()).fileName().compare(name, Qt::CaseInsensitive) == 0)
                index = i;
    }
    if (index >= 0)
        box->setCurrentIndex(index);
}

// The rows of an information page: a caption beside each value, from the grid's first row on;
// the row after the last.
struct ImpInfoRow {
    const char *Caption;
    QWidget *Value;
};
// Puts each caption into column 0 and its widget into column 1, counting rows from 0, so it suits
// only a grid whose first rows are still free. The result is the next free row: after the five
// rows of the GAEB page it is 5, where that page places its check box before stretching row 6.
int AddInfoRows(QWidget *page, QGridLayout *grid, std::initializer_list<ImpInfoRow> rows)
{
    int row = 0;
    for (const ImpInfoRow &r : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.Caption), page), row, 0, Qt::AlignTop);
        grid->addWidget(r.Value, row++, 1);
    }
    return row;
}

} // namespace

// Asks for the file to read; an empty result means the user cancelled. It is held in a static
// function object so that a caller can put another function in its place, and BrowseSource treats
// an unset one like a cancelled dialog.
std::function<QString(QWidget *, const QString &)> TfrmImport::AskSourceFile = [](QWidget *parent,
                                                                                   const QString &filter) {
    QFileDialog dialog(parent, QStringLiteral("Datei importieren"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
};

// Asks for the plan file to write, starting in the given folder. A name typed without a suffix
// gets "kvd" from the dialog. BrowseTarget still passes the result through TargetNameLeft, so
// names from the dialog and typed names follow the same rules.
std::function<QString(QWidget *, const QString &)> TfrmImport::AskTargetFile = [](QWidget *parent,
                                                                                   const QString &folder) {
    QFileDialog dialog(parent, QStringLiteral("Zieldatei"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Korvina Datei (*.kvd)"));
    dialog.setDefaultSuffix(QStringLiteral("kvd"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
};

// The order of the steps matters. BuildPages must come before the boxes are filled, and the plan
// document and its header must exist before the first profile is added: adding an entry to the
// empty profile box selects it, which signals ProfileChanged, and that writes to m_plnhImport.
// SetFileType comes last, because the signal of the type box is connected only after its entries
// were added and so has not run it yet.
TfrmImport::TfrmImport(QWidget *parent, const TKX_ImportContext &context)
    : QDialog(parent), m_context(context), m_pageShown(kImpPageCount, false)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import Assistent"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_mtblCSVImport = std::make_unique<TKX_MemTable>(std::vector<TKX_FieldDef>{
        {QStringLiteral("CSVField"), TKX_FieldType::String, 255},
        {QStringLiteral("CSVValue"), TKX_FieldType::String, 255},
        {QStringLiteral("ProfilIndex"), TKX_FieldType::Integer, 0},
        {QStringLiteral("ProfilField"), TKX_FieldType::String, 255}});
    // The exchange component keeps plain pointers to both tables. They have to stay the same
    // objects while the wizard lives, which is why a new load clears and refills them instead of
    // creating new ones.
    m_iebdImport.CSVTable = &m_mtblCSVFile;
    m_iebdImport.ImportTable = m_mtblCSVImport.get();
    // Serves both the load and the build page by picking the bar from the page shown at the time
    // of the call; on other pages the report is dropped. Since the bars are looked up only then,
    // it can be set before BuildPages creates them.
    m_iebdImport.onProgress = [this](int position, int last) {
        QProgressBar *bar = CurrentPage() == tsLoadFile ? m_pbRead : CurrentPage() == tsExecute ? m_pbExecute : nullptr;
        if (!bar)
            return;
        if (bar->maximum() != last)
            bar->setMaximum(last);
        bar->setValue(position);
    };
    BuildPages();
    // The readers and the build run no event loop: their progress and cancel questions are the
    // wizard's turn to show the bar and to take the cancel button's click.
    m_gaeb.OnProgress = [this](int line) {
        m_pbRead->setValue(line);
        QCoreApplication::processEvents();
    };
    m_suva.OnProgress = [this](int characters) {
        m_pbRead->setValue(characters);
        QCoreApplication::processEvents();
    };

    // The plan document the import is built on.
    m_bdocImport = std::make_unique<TKX_BarDocument>();
    m_plnhImport = std::make_unique<TKX_PlanHeader>();
    m_plnhImport->SaveShortDateFormat = QStringLiteral("dd.mm.yyyy");
    m_bdocImport->SetDataFolder(QDir(SysDataFolder()).absolutePath() + u'/');
    m_bdocImport->SetPlanHeader(m_plnhImport.get());

    const QString sysData = SysDataFolder();
    TKX_IniFile *user = m_context.UserSettings;
    // Reads a value of the user's "Standard" section, or gives the default when there is no
    // settings file. For most keys the default is an empty string, which ImpSelectData ignores.
    auto standard = [user](const char *key, const QString &def = QString()) {
        return user ? user->ReadString(QStringLiteral("Standard"), QLatin1String(key), def) : def;
    };
    TKX_CalendarHeaderList calendars;
    calendars.SetFolder(sysData);
    calendars.ScanFolder();
    for (int i = 0; i < calendars.Count(); ++i) {
        const TKX_CalendarHeader *header = calendars.GetHeader(i);
        m_iedKalender->addItem(QIcon(QPixmap::fromImage(header->Flag())), header->Name(),
                               QDir(sysData).filePath(QFileInfo(header->FileName()).fileName()));
    }
    ImpSelectData(m_iedKalender, ExpandPathMacros(standard("Kalender")));
    TKX_ProfilHeaderList profiles;
    profiles.SetFolder(sysData);
    profiles.SetActiveFile(standard("Profil"));
    profiles.ScanFolder();
    for (int i = 0; i < profiles.Count(); ++i) {
        const TKX_ProfilHeader *header = profiles.GetHeader(i);
        m_iedProfil->addItem(QIcon(QPixmap::fromImage(header->Icon())), header->ProfilName(),
                             QDir(sysData).filePath(QFileInfo(header->FileName()).fileName()));
    }
    // Marks the selection below as made by the program. ProfileChanged then passes the profile on
    // to the plan header but does not warn about it.
    m_settingProfile = true;
    ImpSelectData(m_iedProfil, standard("Profil"));
    m_settingProfile = false;
    TKX_SettingFileHeaderList settingFiles(sysData);
    FillProfileImageCombo(m_iedSettings, settingFiles);
    ImpSelectData(m_iedSettings, QDir(sysData).filePath(standard("SettingFile", QStringLiteral("BRENT.SET"))));
    SetFileType();
    resize(573, 460);
}

// The document refers to the header by a plain pointer while the wizard owns both separately.
// Detaching the header first means that neither is destroyed while the document still points to
// it.
TfrmImport::~TfrmImport()
{
    if (m_bdocImport)
        m_bdocImport->SetPlanHeader(nullptr);
}

// Runs the wizard modally and returns the name of the written plan only if the user chose to open
// it on the last page. Leaving that page with the end button returns an empty string too, although
// the plan has been written by then.
QString TfrmImport::ShowImport(QWidget *parent, const TKX_ImportContext &context)
{
    TfrmImport wizard(parent, context);
    if (wizard.exec() != QDialog::Accepted)
        return QString();
    return wizard.ResultFileName;
}

// Appends an empty page to the stack. CurrentPage casts the stack index straight to Page, so pages
// must be added in the order of the enum; the assertion checks this in debug builds. The load and
// build pages, added by AddProgressPage, take up positions 4 and 8 of the same sequence.
QWidget *TfrmImport::AddPage(Page page, const char *name)
{
    auto *widget = new QWidget(m_pcImport);
    widget->setObjectName(QLatin1String(name));
    Q_ASSERT(m_pcImport->count() == page);
    m_pcImport->addWidget(widget);
    return widget;
}

// Creates all the widgets once, whatever the file kind, and connects the signals at the end. By
// then the boxes have their first contents, so filling them here does not run handlers that rely
// on widgets built later.
void TfrmImport::BuildPages()
{
    auto *layout = new QVBoxLayout(this);
    AddWizardTitle(this, layout, "pnlTitle", m_title, m_caption);

    m_pnlFldWarning = new QFrame(this);
    m_pnlFldWarning->setObjectName(QStringLiteral("pnlFldWarning"));
    m_pnlFldWarning->setFrameShape(QFrame::StyledPanel);
    m_pnlFldWarning->setStyleSheet(QStringLiteral("QFrame#pnlFldWarning { background: #fff3c0; }"));
    auto *warningLayout = new QVBoxLayout(m_pnlFldWarning);
    m_lblWarnHead = WizardWrappedLabel(m_pnlFldWarning, "lblFldWarnHead");
    m_lblWarnHead->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    m_lblWarnBody = WizardWrappedLabel(m_pnlFldWarning, "lblFldWarnBody");
    warningLayout->addWidget(m_lblWarnHead);
    warningLayout->addWidget(m_lblWarnBody);
    m_pnlFldWarning->hide();
    layout->addWidget(m_pnlFldWarning);

    m_pcImport = new QStackedWidget(this);
    m_pcImport->setObjectName(QStringLiteral("pcImport"));
    layout->addWidget(m_pcImport, 1);

    // 0: the kind and the file
    {
        QWidget *page = AddPage(tsDateiauswahl, "tsDateiauswahl");
        auto *grid = new QGridLayout(page);
        m_cbFileType = new QComboBox(page);
        m_cbFileType->setObjectName(QStringLiteral("cbFileType"));
        m_cbFileType->addItems({QStringLiteral("CSV-Datei (*.csv, *.txt) - Kommaseparierte Textdatei"),
                                QStringLiteral("GAEB-Datei (*.d8?) - Textdatei für Datenaustausch von LV"),
                                QStringLiteral("suva-ISP Datei (*.dat) - Maßnahmenplan der Schweizer Unfallversicherung")});
        auto *typeLabel = new QLabel(QStringLiteral("Datei&typ"), page);
        typeLabel->setBuddy(m_cbFileType);
        m_mruFileName = WizardRecentBox(page, "mruFileName");
        auto *nameLabel = new QLabel(QStringLiteral("Datei&name"), page);
        nameLabel->setBuddy(m_mruFileName);
        m_btnFileName = new QPushButton(QStringLiteral("..."), page);
        m_btnFileName->setObjectName(QStringLiteral("btnFileName"));
        m_btnFileName->setMaximumWidth(36);
        grid->addWidget(typeLabel, 0, 0);
        grid->addWidget(m_cbFileType, 0, 1, 1, 2);
        grid->addWidget(nameLabel, 1, 0);
        grid->addWidget(m_mruFileName, 1, 1);
        grid->addWidget(m_btnFileName, 1, 2);
        grid->setRowStretch(2, 1);
        grid->setColumnStretch(1, 1);
    }
    // 1: the GAEB file's header
    {
        QWidget *page = AddPage(tsGAEBDateiinfo, "tsGAEBDateiinfo");
        auto *grid = new QGridLayout(page);
        m_lblGaebVersion = WizardWrappedLabel(page, "lblGaebVersion");
        m_lblGaebPhase = WizardWrappedLabel(page, "lblGaebPhase");
        m_mmoGaebProject = new QPlainTextEdit(page);
        m_mmoGaebProject->setObjectName(QStringLiteral("mmoGaebProject"));
        m_mmoGaebProject->setReadOnly(true);
        m_mmoGaebProject->setMaximumHeight(80);
        m_lblGaebClient = WizardWrappedLabel(page, "lblGaebClient");
        m_lblGaebLines = WizardWrappedLabel(page, "lblGaebLines");
        m_cbGaebItems = new QCheckBox(QStringLiteral("Import inklusive der Teilleistungen (Positionen)"), page);
        m_cbGaebItems->setObjectName(QStringLiteral("cbGaebItems"));
        int row = AddInfoRows(page, grid,
                              {{"GAEB-Datei Version", m_lblGaebVersion}, {"Datenaustauschphase", m_lblGaebPhase},
                               {"Projekt Bezeichnung", m_mmoGaebProject}, {"Auftraggeber", m_lblGaebClient},
                               {"Anzahl Zeilen", m_lblGaebLines}});
        grid->addWidget(m_cbGaebItems, row++, 0, 1, 2);
        grid->setRowStretch(row, 1);
        grid->setColumnStretch(1, 1);
    }
    // 2: the CSV layout and a preview
    {
        QWidget *page = AddPage(tsCSVDateiInfo, "tsCSVDateiInfo");
        auto *grid = new QGridLayout(page);
        const TKX_CsvLayoutEdits layoutEdits = AddCsvLayoutEdits(page, grid, QString());
        m_peCSVQuote = layoutEdits.Quote;
        m_peCSVFieldDelimiter = layoutEdits.FieldDelimiter;
        m_peCSVRecordDelimiter = layoutEdits.RecordDelimiter;
        m_peCSVTrueString = layoutEdits.TrueString;
        m_peCSVFalseString = layoutEdits.FalseString;
        m_cedFirstRowFields = new QCheckBox(QStringLiteral("Feldnamen in 1. Zeile gespeichert"), page);
        m_cedFirstRowFields->setObjectName(QStringLiteral("cedFirstRowFields"));
        m_cedFirstRowFields->setChecked(true);
        grid->addWidget(m_cedFirstRowFields, 3, 0, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Vorschau auf die CSV-Datei"), page), 4, 0, 1, 3);
        m_mmoCSVPreview = new QPlainTextEdit(page);
        m_mmoCSVPreview->setObjectName(QStringLiteral("mmoCSVPreview"));
        m_mmoCSVPreview->setReadOnly(true);
        m_mmoCSVPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
        grid->addWidget(m_mmoCSVPreview, 5, 0, 1, 3);
        grid->setRowStretch(5, 1);
        grid->setColumnStretch(2, 1);
    }
    // 3: the SUVA export
    {
        QWidget *page = AddPage(tsSUVADateiInfo, "tsSUVADateiInfo");
        auto *grid = new QGridLayout(page);
        m_lblSuvaFile = WizardWrappedLabel(page, "lblSuvaFile");
        m_lblSuvaDate = WizardWrappedLabel(page, "lblSuvaDate");
        m_lblSuvaSize = WizardWrappedLabel(page, "lblSuvaSize");
        const int row = AddInfoRows(page, grid,
                                    {{"SUVA Dateiname", m_lblSuvaFile}, {"Erstellungsdatum", m_lblSuvaDate},
                                     {"Dateigröße", m_lblSuvaSize}});
        grid->setRowStretch(row, 1);
        grid->setColumnStretch(1, 1);
    }
    // 4: loading
    AddProgressPage(m_pcImport, "tsLoadFile", "lblLoad", "pbRead", m_lblLoad, m_pbRead);
    // 5: the GAEB tree
    {
        QWidget *page = AddPage(tsGAEBTableEdit, "tsGAEBTableEdit");
        auto *box = new QVBoxLayout(page);
        m_tvGAEB = new QTreeWidget(page);
        m_tvGAEB->setObjectName(QStringLiteral("tvGAEB"));
        m_tvGAEB->setHeaderLabels({QStringLiteral("Vorgang"), QStringLiteral("Kosten"), QStringLiteral("Kosten / Tag"),
                                   QStringLiteral("Dauer in Std.")});
        m_tvGAEB->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
        m_tvGAEB->header()->setStretchLastSection(false);
        m_tvGAEB->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        m_tvGAEB->header()->setSectionResizeMode(itcCaption, QHeaderView::Stretch);
        box->addWidget(m_tvGAEB);
        // This signal also fires when the program changes a cell, so code that writes to the tree
        // has to block the tree's signals, as FillGAEBTable and GaebRowEdited do.
        connect(m_tvGAEB, &QTreeWidget::itemChanged, this, &TfrmImport::GaebRowEdited);
    }
    // 6: options and target
    {
        QWidget *page = AddPage(tsOptions, "tsOptions");
        auto *grid = new QGridLayout(page);
        m_deStart = new QDateEdit(page);
        m_deStart->setObjectName(QStringLiteral("deStart"));
        m_deEnd = new QDateEdit(page);
        m_deEnd->setObjectName(QStringLiteral("deEnd"));
        for (QDateEdit *edit : {m_deStart, m_deEnd}) {
            edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            edit->setCalendarPopup(true);
        }
        m_iedKalender = new QComboBox(page);
        m_iedKalender->setObjectName(QStringLiteral("iedKalender"));
        m_iedProfil = new QComboBox(page);
        m_iedProfil->setObjectName(QStringLiteral("iedProfil"));
        m_iedSettings = new QComboBox(page);
        m_iedSettings->setObjectName(QStringLiteral("iedSettings"));
        const struct {
            const char *caption;
            QWidget *value;
        } rows[] = {{"Projekt Startdatum", m_deStart}, {"Projekt Endedatum", m_deEnd}, {"Kalender", m_iedKalender},
                    {"Profil", m_iedProfil},           {"Einstellungen", m_iedSettings}};
        int row = 0;
        for (const auto &r : rows) {
            grid->addWidget(new QLabel(QString::fromUtf8(r.caption), page), row, 0);
            grid->addWidget(r.value, row++, 1);
        }
        m_gbGaebOptions = new QGroupBox(QStringLiteral("GAEB"), page);
        m_gbGaebOptions->setObjectName(QStringLiteral("gbGaebOptions"));
        auto *options = new QVBoxLayout(m_gbGaebOptions);
        m_cbOrdinals = new QCheckBox(QStringLiteral("Ordnungsziffern ausgeben"), m_gbGaebOptions);
        m_cbOrdinals->setObjectName(QStringLiteral("cbOrdinals"));
        m_cbOrdinals->setChecked(true);
        m_cbLinks = new QCheckBox(QStringLiteral("Verknüpfungen erzeugen"), m_gbGaebOptions);
        m_cbLinks->setObjectName(QStringLiteral("cbLinks"));
        options->addWidget(m_cbOrdinals);
        options->addWidget(m_cbLinks);
        grid->addWidget(m_gbGaebOptions, row++, 0, 1, 2);
        m_pnlTarget = new QWidget(page);
        m_pnlTarget->setObjectName(QStringLiteral("pnlTarget"));
        auto *target = new QHBoxLayout(m_pnlTarget);
        target->setContentsMargins(0, 0, 0, 0);
        m_mruResultFile = WizardRecentBox(m_pnlTarget, "mruResultFile");
        auto *browse = new QPushButton(QStringLiteral("..."), m_pnlTarget);
        browse->setObjectName(QStringLiteral("btnResultFile"));
        browse->setMaximumWidth(36);
        target->addWidget(new QLabel(QStringLiteral("Zieldatei"), m_pnlTarget));
        target->addWidget(m_mruResultFile, 1);
        target->addWidget(browse);
        grid->addWidget(m_pnlTarget, row++, 0, 1, 2);
        grid->setRowStretch(row, 1);
        grid->setColumnStretch(1, 1);
        connect(browse, &QPushButton::clicked, this, &TfrmImport::BrowseTarget);
    }
    // 7: CSV fields to profile columns
    {
        QWidget *page = AddPage(tsCSVFldAssign, "tsCSVFldAssign");
        auto *box = new QVBoxLayout(page);
        m_tblFields = new QTableWidget(0, 3, page);
        m_tblFields->setObjectName(QStringLiteral("tblFields"));
        m_tblFields->setHorizontalHeaderLabels(
            {QStringLiteral("Feldname"), QStringLiteral("FeldInhalt"), QStringLiteral("Profil Feldname")});
        m_tblFields->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        m_tblFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_btnAutoAssign = new QPushButton(QStringLiteral("gleichlautende Feldnamen automatisch zuweisen"), page);
        m_btnAutoAssign->setObjectName(QStringLiteral("btnAutoAssign"));
        box->addWidget(m_tblFields, 1);
        box->addWidget(m_btnAutoAssign, 0, Qt::AlignLeft);
        connect(m_btnAutoAssign, &QPushButton::clicked, this, &TfrmImport::AssignSameNames);
    }
    // 8: building
    AddProgressPage(m_pcImport, "tsExecute", "lblExecute", "pbExecute", m_lblExecute, m_pbExecute);
    // 9: the result
    {
        QWidget *page = AddPage(tsSummary, "tsSummary");
        auto *box = new QVBoxLayout(page);
        m_lblSummary = WizardWrappedLabel(page, "lblSummary");
        m_lblSummaryCount = WizardWrappedLabel(page, "lblSummaryCount");
        m_lblSummaryPeriod = WizardWrappedLabel(page, "lblSummaryPeriod");
        m_mmoProblems = new QPlainTextEdit(page);
        m_mmoProblems->setObjectName(QStringLiteral("mmoProblems"));
        m_mmoProblems->setReadOnly(true);
        m_mmoProblems->hide();
        box->addWidget(m_lblSummary);
        box->addWidget(m_lblSummaryCount);
        box->addWidget(m_lblSummaryPeriod);
        box->addWidget(m_mmoProblems, 1);
        box->addStretch();
    }
    AddPage(tsError, "tsError");

    m_buttons.Add(this, layout);
    m_btnHelp = m_buttons.Help;
    m_btnBack = m_buttons.Back;
    m_btnNext = m_buttons.Next;
    m_btnCancel = m_buttons.Cancel;

    connect(m_btnNext, &QPushButton::clicked, this, &TfrmImport::NextClicked);
    connect(m_btnBack, &QPushButton::clicked, this, &TfrmImport::BackClicked);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmImport::CancelClicked);
    connect(m_btnHelp, &QPushButton::clicked, this, &TfrmImport::ShowHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, &TfrmImport::ShowHelp);
    connect(m_cbFileType, &QComboBox::currentIndexChanged, this, [this] { SetFileType(); });
    // Keeps m_sourceFile equal to the text in the box, whether it was typed, picked from the list
    // or set by BrowseSource. A disabled box is ignored, because for the suva kind the name comes
    // from the reader. Any text enables the next button here; whether the file exists is checked
    // by SourceExists when its information page is entered.
    connect(m_mruFileName, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (!m_mruFileName->isEnabled())
            return;
        m_sourceFile = text;
        if (CurrentPage() == tsDateiauswahl)
            m_btnNext->setEnabled(!text.isEmpty());
    });
    connect(m_btnFileName, &QPushButton::clicked, this, &TfrmImport::BrowseSource);
    // Only switches the next button while the user types. ResultFileName is not touched until the
    // name is complete, which TargetNameLeft handles when the field is left or the next button is
    // clicked.
    connect(m_mruResultFile, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (CurrentPage() == tsOptions)
            SetButtons(text.isEmpty() ? QStringLiteral("w") : QStringLiteral("W"));
    });
    connect(m_mruResultFile->lineEdit(), &QLineEdit::editingFinished, this, &TfrmImport::TargetNameLeft);
    m_mruResultFile->lineEdit()->installEventFilter(this);
    // The first signal fires for every change of the selection, by code or by hand, and keeps the
    // plan header up to date. The second fires only for a choice made by the user, and only that
    // one may show or hide the warning about the missing column.
    connect(m_iedProfil, &QComboBox::currentIndexChanged, this, [this] { ProfileChanged(false); });
    connect(m_iedProfil, &QComboBox::activated, this, [this] { ProfileChanged(true); });
}

// Completes the target name when the field loses the focus. Opening a popup, such as the list of
// recent files, also takes the focus away but does not count as leaving, or the name would be
// changed while the user is still choosing. The event is passed on in either case, since the line
// edit needs it as well.
bool TfrmImport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == m_mruResultFile->lineEdit() &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        TargetNameLeft();
    return QDialog::eventFilter(watched, event);
}

// A dialog can get this event again when it is hidden and shown, so only the first one starts the
// wizard; a later one leaves the user on the page reached.
void TfrmImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        ShowPage(tsDateiauswahl);
    }
}

QString TfrmImport::SysDataFolder() const
{
    return ExpandPathMacros(m_context.SysData);
}

// The position in the type box is the kind. The entries of that box, the FileKind values and the
// name arrays in KindShortName and KindCaption must therefore keep the same order. With nothing
// selected the index is -1, which is taken as the first kind.
TfrmImport::FileKind TfrmImport::Kind() const
{
    return static_cast<FileKind>(std::max(0, m_cbFileType->currentIndex()));
}

QString TfrmImport::KindShortName() const
{
    static const QString names[] = {QStringLiteral("CSV"), QStringLiteral("GAEB"), QStringLiteral("SUVA")};
    return names[Kind()];
}

QString TfrmImport::KindCaption() const
{
    static const QString captions[] = {QStringLiteral("CSV-Datei"), QStringLiteral("GAEB-Datei"),
                                       QStringLiteral("suva-ISP Datei")};
    return captions[Kind()];
}

TfrmImport::Page TfrmImport::CurrentPage() const
{
    return static_cast<Page>(m_pcImport->currentIndex());
}

bool TfrmImport::PageShown(Page page) const
{
    return m_pageShown[size_t(page)];
}

// Upper-case letters switch a button on and lower-case ones switch it off: H help, Z back, W next,
// A cancel. C lets the cancel button close the wizard, and c leaves it to stop the running work
// instead, which CancelClicked tells apart by CancelCloses. So "hzwAc" stands for work in progress
// and "HZWAC" for a page waiting for the user.
void TfrmImport::SetButtons(const QString &code)
{
    m_buttons.Apply(code);
}

void TfrmImport::ShowWarning(const QString &head, const QString &body)
{
    m_lblWarnHead->setText(head);
    m_lblWarnBody->setText(body);
    m_pnlFldWarning->show();
}

void TfrmImport::HideWarning()
{
    m_pnlFldWarning->hide();
}

// Rebuilds the path through the wizard from nothing: only the first page stays marked until the
// kind adds its own. The page itself is not changed. For CSV and GAEB the name box gets the recent
// files of that kind.
void TfrmImport::SetFileType()
{
    std::fill(m_pageShown.begin(), m_pageShown.end(), false);
    m_pageShown[tsDateiauswahl] = true;
    m_mruFileName->setEnabled(true);
    m_btnFileName->setEnabled(true);
    HideWarning();
    auto show = [this](std::initializer_list<Page> pages) {
        for (Page page : pages)
            m_pageShown[size_t(page)] = true;
    };
    switch (Kind()) {
    case fkCSV:
        show({tsCSVDateiInfo, tsLoadFile, tsOptions, tsCSVFldAssign, tsExecute, tsSummary});
        SyncRecentList(m_mruFileName, KindShortName(), false);
        break;
    case fkGAEB:
        show({tsGAEBDateiinfo, tsLoadFile, tsGAEBTableEdit, tsOptions, tsExecute, tsSummary});
        SyncRecentList(m_mruFileName, KindShortName(), false);
        break;
    case fkSUVA:
        // The user cannot choose a suva file: the reader finds it through the program settings,
        // and without settings it gets an empty name. The text is set before the box is disabled.
        // If no file exists, no further page is marked, so NextShown cannot leave the first page,
        // and the warning says what to do.
        if (m_context.ProgramSettings)
            m_suva.LocateExportFile(*m_context.ProgramSettings);
        else
            m_suva.SetExportFile(QString());
        m_mruFileName->clear();
        m_mruFileName->setEditText(m_suva.FileName);
        m_sourceFile = m_suva.FileName;
        m_mruFileName->setEnabled(false);
        m_btnFileName->setEnabled(false);
        if (m_suva.Exists) {
            show({tsSUVADateiInfo, tsLoadFile, tsOptions, tsExecute, tsSummary});
        } else {
            ShowWarning(QStringLiteral("Es wurde keine SUVA-Datei gefunden !!!"),
                        QStringLiteral("Sie müssen zuerst mit dem suva-ISP Programm einen Maßnahmenkatalog erstellen, "
                                       "und diesen dann ausgeben!"));
        }
        break;
    }
    // Filling the list can change the text in the box, so the source name is taken from it afresh.
    // The suva name was set above from the reader.
    if (Kind() != fkSUVA)
        m_sourceFile = m_mruFileName->currentText();
    if (CurrentPage() == tsDateiauswahl)
        m_btnNext->setEnabled(Kind() == fkSUVA ? m_suva.Exists : QFileInfo(m_sourceFile).isFile());
}

// Gives the nearest marked page in the direction of step (1 or -1), or the page it started from
// when there is none; callers compare the two to see whether to move. For CSV, going on from
// options (6) gives 7, while for GAEB page 7 is not marked and the result is 8.
TfrmImport::Page TfrmImport::NextShown(Page from, int step) const
{
    for (int page = from + step; page >= 0 && page < kImpPageCount; page += step)
        if (m_pageShown[size_t(page)])
            return static_cast<Page>(page);
    return from;
}

// Calls can nest: entering the load or build page runs the work and shows the following page
// before the outer call returns. The layout code below therefore asks for the current widget again
// rather than using the page passed in.
void TfrmImport::ShowPage(Page page)
{
    m_pcImport->setCurrentIndex(page);
    PageEntered();
    // The texts wrap to their new lengths now, not only when the event loop next turns (the
    // steps run before it does).
    if (QLayout *pageLayout = m_pcImport->currentWidget()->layout())
        pageLayout->activate();
    layout()->activate();
}

// Sets everything back to the usual state first and then lets the page change what it needs, so
// texts such as "&Fertigstellen" or a hidden back button do not carry over to the next page.
void TfrmImport::PageEntered()
{
    m_title->setText(QStringLiteral("<b>%1 %2</b>").arg(KindCaption(), QStringLiteral("importieren")));
    m_btnNext->setText(QStringLiteral("&Weiter >"));
    m_btnCancel->setText(QStringLiteral("Abbrechen"));
    m_btnBack->setText(QStringLiteral("< &Zurück"));
    m_btnBack->show();
    // Only a successful summary sets this again. Left on, the next button would close the wizard
    // from any page.
    m_nextAccepts = false;
    // The suva warning is raised by SetFileType, which runs before the first page is entered, so
    // it has to survive here. On every other combination the warning belongs to the page just
    // left.
    if (Kind() != fkSUVA || CurrentPage() != tsDateiauswahl)
        HideWarning();
    const QString looksInto = QStringLiteral("Der Dateiinhalt wird zur Kontrolle angezeigt");
    switch (CurrentPage()) {
    case tsDateiauswahl:
        SetButtons(QStringLiteral("HAC"));
        m_title->setText(QStringLiteral("<b>%1 %2</b>").arg(QStringLiteral("Datei"), QStringLiteral("importieren")));
        m_caption->setText(QStringLiteral("Wählen Sie den Dateityp und den Dateinamen zum Import in Korvina"));
        m_cancelled = false;
        m_btnNext->setEnabled(Kind() == fkSUVA ? m_suva.Exists : QFileInfo(m_sourceFile).isFile());
        break;
    case tsGAEBDateiinfo:
        m_caption->setText(looksInto);
        EnterGaebInfo();
        break;
    case tsCSVDateiInfo:
        m_caption->setText(looksInto);
        EnterCsvInfo();
        break;
    case tsSUVADateiInfo:
        m_caption->setText(looksInto);
        EnterSuvaInfo();
        break;
    case tsLoadFile:
        RunLoad();
        // RunLoad has already gone on to another page, whose own entry set the buttons; nothing
        // may be changed for it here. The same holds for RunBuild below.
        return;
    case tsGAEBTableEdit:
        m_cancelled = false;
        SetButtons(QStringLiteral("HZWAC"));
        m_caption->setText(QStringLiteral("Editieren Sie den Wert für Kosten / Tag. Daraus wird dann die "
                                          "voraussichtliche Dauer berechnet."));
        // Takes the load page out of the way back, or the back button would start loading again.
        // From the tree (5) the user gets to the file header (1), and EnterGaebInfo marks the load
        // page once more, so going on from there loads the items anew.
        m_pageShown[tsLoadFile] = false;
        m_tvGAEB->expandAll();
        break;
    case tsOptions:
        EnterOptions();
        break;
    case tsCSVFldAssign:
        EnterFieldAssign();
        break;
    case tsExecute:
        RunBuild();
        return;
    case tsSummary:
        EnterSummary();
        break;
    case tsError:
        break;
    }
    // Asks for the current page again, because a missing source file may have sent the user back
    // to the first page in the meantime, where there is nothing to go back to.
    m_btnBack->setEnabled(CurrentPage() != tsDateiauswahl);
}

// Checks the source again when an information page is entered, since the first page accepts any
// text. If the file is missing, it empties the name, tells the user and goes back to the first
// page. That page has already been entered when false is returned, so the caller must stop without
// touching the buttons.
bool TfrmImport::SourceExists()
{
    if (QFileInfo(m_sourceFile).isFile())
        return true;
    m_mruFileName->setEditText(QString());
    m_sourceFile.clear();
    CurrentPrompt().Tell(pkWarning, QStringLiteral("Datei ist nicht vorhanden !!!"));
    ShowPage(tsDateiauswahl);
    return false;
}

// Reads only the header of the GAEB file, to let the user check it before the items are loaded. A
// header that cannot be read leaves the next button off, while back and cancel stay usable.
void TfrmImport::EnterGaebInfo()
{
    if (!SourceExists())
        return;
    RememberIn(m_mruFileName, KindShortName(), m_sourceFile);
    m_cancelled = false;
    // All buttons go off and the window is painted at once, because the read below blocks the
    // event loop and the user would otherwise still see the old page.
    SetButtons(QStringLiteral("hzwa"));
    repaint();
    // The header read last is kept for the same file: going back and on again reads it once.
    bool good = true;
    if (m_gaeb.FileName != m_sourceFile) {
        ++m_gaebHeaderReads;
        good = m_gaeb.OpenHeader(m_sourceFile);
    }
    SetButtons(QStringLiteral("HZWAC"));
    if (!good) {
        m_btnNext->setEnabled(false);
        // Every damaged line is named, so that the file can be mended.
        QString text = QStringLiteral("Die GAEB-Datei <%1> kann nicht gelesen werden").arg(m_sourceFile);
        // Chooses the reason by the reader's result: a missing file, a failed open with its error
        // number, or otherwise the list of lines that could not be read.
        if (m_gaeb.OpenResult == -5)
            text += QStringLiteral(": die Datei ist nicht vorhanden.");
        else if (m_gaeb.OpenResult > 2)
            text += QStringLiteral(": die Datei kann nicht geöffnet werden (Fehler %1).").arg(m_gaeb.OpenResult);
        else
            text += QStringLiteral(":\r\n") + ImpProblemLines(m_gaeb.Problems());
        CurrentPrompt().Tell(pkWarning, text);
        return;
    }
    m_lblGaebVersion->setText(m_gaeb.ZA00.FileVersion.trimmed());
    m_lblGaebPhase->setText(m_gaeb.ZA00.ExchangePhase.trimmed());
    m_lblGaebLines->setText(QString::number(m_gaeb.LineCount));
    m_mmoGaebProject->setPlainText(m_gaeb.Designation.join(u'\n'));
    m_lblGaebClient->setText(m_gaeb.ZA03.Client.trimmed());
    m_pbRead->setMaximum(std::max(1, m_gaeb.LineCount));
    m_cbGaebItems->setChecked(m_gaeb.IncludeItems);
    // Marks the load page again, which the tree and the options page take out once it has been
    // passed.
    m_pageShown[tsLoadFile] = true;
}

// Shows the decoded text of the whole file so that the user can set quote and delimiters by sight.
// Nothing is split into fields yet: RunLoad reads the file again with the chosen layout. If the
// file cannot be opened, the next button stays off but the user can go back.
void TfrmImport::EnterCsvInfo()
{
    if (!SourceExists())
        return;
    RememberIn(m_mruFileName, KindShortName(), m_sourceFile);
    m_cancelled = false;
    SetButtons(QStringLiteral("hzwa"));
    repaint();
    QFile file(m_sourceFile);
    if (!file.open(QIODevice::ReadOnly)) {
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Datei ist in einer anderen Anwendung geöffnet !!!"));
        SetButtons(QStringLiteral("HZwA"));
        return;
    }
    m_mmoCSVPreview->setPlainText(DecodeCsvBytes(file.readAll()));
    m_pageShown[tsLoadFile] = true;
    SetButtons(QStringLiteral("HZWA"));
}

void TfrmImport::EnterSuvaInfo()
{
    SetButtons(QStringLiteral("HZWAC"));
    m_cancelled = false;
    m_lblSuvaFile->setText(m_suva.FileName);
    m_lblSuvaDate->setText(m_suva.FileTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    // "###,###,##0 kBytes": whole kilobytes with thousands separators.
    m_lblSuvaSize->setText(FloatToStrNumber(std::floor(double(m_suva.FileSize) / 1024.0), 0) + QStringLiteral(" kBytes"));
    // The reader reports its progress in characters, so the file size serves as the end of the
    // bar. A progress bar counts in int, hence the cap for files beyond that range.
    m_pbRead->setMaximum(int(std::min<qint64>(m_suva.FileSize, std::numeric_limits<int>::max())));
}

// Loads the file within the call and then moves on without a click. The GAEB and suva progress
// functions process events in between, so a click on cancel can set m_cancelled during the load. A
// CSV or GAEB file that cannot be read leads back to the first page after a message.
void TfrmImport::RunLoad()
{
    m_cancelled = false;
    SetButtons(QStringLiteral("hzwAc"));
    m_btnBack->setEnabled(true);
    m_caption->setText(QStringLiteral("Datei wird geladen"));
    m_pbRead->setValue(0);
    switch (Kind()) {
    case fkGAEB: {
        m_lblLoad->setText(QStringLiteral("Die Datei <%1> wird in den Zwischenspeicher geladen.").arg(m_sourceFile));
        repaint();
        // Items and the reader's cancel mark remain from an earlier attempt and must be cleared,
        // or a load started after a cancelled one would stop again or add to the old items.
        m_gaeb.ClearItems();
        m_gaeb.SetCancel(false);
        m_gaeb.IncludeItems = m_cbGaebItems->isChecked();
        const bool loaded = m_gaeb.LoadItems(m_sourceFile);
        m_btnNext->setEnabled(loaded);
        FillGAEBTable();
        // A cancelled load also counts as not loaded, but the user has already been told about the
        // cancel, so only a real read failure gets this message.
        if (!loaded && !m_cancelled) {
            CurrentPrompt().Tell(pkWarning, QStringLiteral("Die GAEB-Datei <%1> kann nicht gelesen werden:\r\n%2")
                                                .arg(m_sourceFile, ImpProblemLines(m_gaeb.Problems())));
            ShowPage(tsDateiauswahl);
            return;
        }
        break;
    }
    case fkSUVA:
        m_lblLoad->setText(QStringLiteral("Die Datei <%1> wird in den Zwischenspeicher geladen.").arg(m_suva.FileName));
        repaint();
        m_suva.ClearItems();
        m_suva.SetCancel(false);
        m_suva.LoadItems();
        break;
    case fkCSV: {
        m_lblLoad->setText(QStringLiteral("Die Datei <%1> wird in den Zwischenspeicher geladen.").arg(m_sourceFile));
        repaint();
        TKX_IEBarDocument &exchange = m_iebdImport;
        // The component takes the layout from these fields while it reads, so they must all be set
        // before LoadCSVFile is called.
        exchange.CSVFieldDelimiter = CsvDelimiterOf(m_peCSVFieldDelimiter->currentText());
        exchange.CSVRecordDelimiter = CsvDelimiterOf(m_peCSVRecordDelimiter->currentText());
        exchange.CSVQuote = m_peCSVQuote->currentText();
        exchange.CSVTrueString = m_peCSVTrueString->currentText();
        exchange.CSVFalseString = m_peCSVFalseString->currentText();
        exchange.FirstRowFields = m_cedFirstRowFields->isChecked();
        m_mtblCSVFile.Clear();
        const bool loaded = exchange.LoadCSVFile(m_sourceFile, m_cedFirstRowFields->isChecked());
        // A file without a single row counts as failed too: FillCSVFieldTable takes its sample
        // values from row 0, which has to exist.
        if (!loaded || m_mtblCSVFile.RowCount() == 0) {
            CurrentPrompt().Tell(pkWarning, QStringLiteral("CSV-Import aufgrund einer fehlerhaften Datei fehlgeschlagen !!!"));
            ShowPage(tsDateiauswahl);
            return;
        }
        FillCSVFieldTable();
        break;
    }
    }
    // A cancelled load goes back to the information page of its kind: 1 for GAEB, 3 for suva. A
    // finished one goes on to the tree (5) for GAEB and to the options (6) for the other two.
    ShowPage(NextShown(tsLoadFile, m_cancelled ? -1 : 1));
}

// Builds the tree from the flat item list in two passes: the first finds out which items have
// children, the second creates the rows and colours those parents. After a cancel it does nothing
// and the old tree stays.
void TfrmImport::FillGAEBTable()
{
    if (m_cancelled)
        return;
    // Without this, each text and value set below would run GaebRowEdited on a half-filled row.
    const QSignalBlocker blocker(m_tvGAEB);
    m_tvGAEB->clear();
    m_lblLoad->setText(QStringLiteral("Die Datei <%1> wird in die Tabelle geladen.").arg(m_sourceFile));
    const int count = m_gaeb.Count();
    m_pbRead->setRange(0, std::max(0, count - 1));
    // Maps an item's position to its tree row, so that children can find their parent.
    std::vector<QTreeWidgetItem *> rows(size_t(count), nullptr);
    std::vector<bool> hasChildren(size_t(count), false);
    for (int i = 0; i < count; ++i)
        if (const int parent = m_gaeb.GetItem(i)->Parent; parent >= 0 && parent < count)
            hasChildren[size_t(parent)] = true;
    for (int i = 0; i < count; ++i) {
        const TGAEB_ImportItem &item = *m_gaeb.GetItem(i);
        // A parent is used only if it stands before its child in the list, since its row must
        // already exist. An item with no parent, or with one at or after its own position, becomes
        // a top-level row.
        QTreeWidgetItem *parent = item.Parent >= 0 && item.Parent < i ? rows[size_t(item.Parent)] : nullptr;
        auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tvGAEB);
        rows[size_t(i)] = row;
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        // Ties the row to its item. TakeCostsPerDay uses it to find the way back from the tree to
        // the list.
        row->setData(itcCaption, kImpIndexRole, i);
        row->setText(itcCaption, QStringLiteral("%1 %2").arg(item.Ordinal, item.Caption));
        row->setData(itcPrice, kImpValueRole, item.Price);
        // An entry that carries hours gets its cost per day from them: eight hours a day.
        const double perDay = item.DurationHours > 0 ? item.Price / item.DurationHours * 8 : item.CostPerDay;
        row->setData(itcPerDay, kImpValueRole, perDay);
        row->setData(itcHours, kImpValueRole, item.DurationHours);
        row->setText(itcPrice, ImpMoney(item.Price));
        row->setText(itcPerDay, ImpMoney(perDay));
        row->setText(itcHours, FloatToStrNumber(item.DurationHours, 2));
        for (int column : {itcPrice, itcPerDay, itcHours})
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        if (hasChildren[size_t(i)]) {
            // Parents inside the tree are green and those at the top level blue; rows without
            // children keep the normal background.
            const QColor colour = parent ? QColor(192, 220, 192) : QColor(166, 202, 240);
            for (int column = 0; column < 4; ++column)
                row->setBackground(column, colour);
        }
        m_pbRead->setValue(i);
    }
    m_tvGAEB->expandAll();
    if (m_tvGAEB->topLevelItemCount() > 0)
        m_tvGAEB->setCurrentItem(m_tvGAEB->topLevelItem(0));
}

// Takes over a typed cost per day or number of hours and writes both cells anew. Hours take
// precedence: while they are above zero, the cost per day is derived from them and replaces a
// typed one. With a price of 1200 and 16 hours it is 1200 / 16 * 8 = 600, and typing 8 hours makes
// it 1200. With 0 hours the cost per day stands as entered.
void TfrmImport::GaebRowEdited(QTreeWidgetItem *row, int column)
{
    if (column != itcPerDay && column != itcHours)
        return;
    // Setting data and text below would signal a change of the same row and call this method again
    // from within itself.
    const QSignalBlocker blocker(m_tvGAEB);
    const std::optional<double> read = TryStrToFloat(row->text(column).trimmed());
    // Text that is no number, a negative value or one that is not finite is rejected, and the
    // value kept in the cell is used instead. Because the texts are rewritten at the end, the
    // rejected input also disappears from the cell.
    const double value = read && std::isfinite(*read) && *read >= 0 ? *read : row->data(column, kImpValueRole).toDouble();
    row->setData(column, kImpValueRole, value);
    const double hours = row->data(itcHours, kImpValueRole).toDouble();
    if (hours > 0)
        row->setData(itcPerDay, kImpValueRole, row->data(itcPrice, kImpValueRole).toDouble() / hours * 8);
    row->setText(itcPerDay, ImpMoney(row->data(itcPerDay, kImpValueRole).toDouble()));
    row->setText(itcHours, FloatToStrNumber(hours, 2));
}

// Copies the cost per day of every row, children included, back to the reader's items. RunBuild
// calls it before saving and building, as both work on the items and know nothing of the tree.
void TfrmImport::TakeCostsPerDay()
{
    for (QTreeWidgetItemIterator it(m_tvGAEB); *it; ++it) {
        const int index = (*it)->data(itcCaption, kImpIndexRole).toInt();
        if (TGAEB_ImportItem *item = index < m_gaeb.Count() ? m_gaeb.GetItem(index) : nullptr)
            item->SetCostPerDay((*it)->data(itcPerDay, kImpValueRole).toDouble());
        m_pbExecute->setValue(index);
    }
}

// Prepares the page for all kinds. The next button starts switched off and is turned on only when
// a target name is present, so a build normally starts with a name the user has seen.
void TfrmImport::EnterOptions()
{
    m_cancelled = false;
    SetButtons(QStringLiteral("HZwAC"));
    m_iedProfil->setEnabled(true);
    m_gbGaebOptions->show();
    m_pnlTarget->hide();
    m_caption->setText(QStringLiteral("Stellen Sie hier noch die verschiedenen Übernahmeoptionen ein, anschließend wird "
                                      "der Projektplan erzeugt."));
    // Proposes whole months, one year long, on each entry: on 17 May 2024 the start is 1 May 2024
    // and the end 30 April 2025.
    const QDate today = DateTimeToQDate(Today());
    const QDate start(today.year(), today.month(), 1);
    m_deStart->setDate(start);
    const QDate last = start.addMonths(12).addDays(-1);
    m_deEnd->setDate(QDate(last.year(), last.month(), last.daysInMonth()));
    ResultFileName.clear();
    // Keeps the back button from loading the file again. The CSV and GAEB information pages mark
    // the load page anew, so a changed layout or option takes effect; the suva page does not, and
    // the items loaded before are used on.
    m_pageShown[tsLoadFile] = false;
    m_pnlTarget->show();
    m_gbGaebOptions->setVisible(Kind() == fkGAEB);
    // A suva import needs its own profile, so it is selected here and the box is locked. The build
    // follows directly for this kind, hence the finishing text on the button.
    if (Kind() == fkSUVA) {
        m_btnNext->setText(QStringLiteral("&Fertigstellen"));
        m_settingProfile = true;
        ImpSelectData(m_iedProfil, QDir(SysDataFolder()).filePath(QStringLiteral("!SUVAISP.KVF")));
        m_settingProfile = false;
        m_iedProfil->setEnabled(false);
    }
    // Filling the recent list can change the text in the box, so a name typed earlier is put aside
    // and restored. The suffix "-RF" keeps the list of targets apart from the list of source files
    // of the same kind.
    const QString typed = m_mruResultFile->currentText();
    SyncRecentList(m_mruResultFile, KindShortName() + QStringLiteral("-RF"), false);
    m_mruResultFile->setEditText(typed);
    if (!m_mruResultFile->currentText().isEmpty()) {
        ResultFileName = WithExtension(m_mruResultFile->currentText(), QStringLiteral(".kvd"));
        SetButtons(QStringLiteral("W"));
    }
    // Called directly because no signal comes when the selection stays the same. This matters
    // after a build, which has replaced the plan header with a new one.
    ProfileChanged(false);
}

// Only CSV passes through here. The target name is remembered at this point for CSV, while
// RunBuild does it for the other kinds, which skip this page.
void TfrmImport::EnterFieldAssign()
{
    RememberIn(m_mruResultFile, KindShortName() + QStringLiteral("-RF"), ResultFileName);
    FillProfileFieldTable();
    m_cancelled = false;
    SetButtons(QStringLiteral("HZWAC"));
    m_caption->setText(QStringLiteral("Weisen Sie jedem Feld der CSV-Datei die Spalte des Profils zu, in die sein Inhalt "
                                      "übernommen wird."));
    m_btnNext->setText(QStringLiteral("&Fertigstellen"));
}

// Makes one record per column of the CSV file, in column order, with the first row's cell as a
// sample. Each starts unassigned, which is ProfilIndex -2 with an empty name. The order matters:
// FillProfileFieldTable treats record r as table row r.
void TfrmImport::FillCSVFieldTable()
{
    TKX_MemTable &table = *m_mtblCSVImport;
    table.Close();
    table.Open();
    m_pbRead->setRange(0, std::max(0, m_mtblCSVFile.ColumnCount() - 1));
    for (int c = 0; c < m_mtblCSVFile.ColumnCount(); ++c) {
        table.Append();
        table.SetValue(QStringLiteral("CSVField"), m_mtblCSVFile.Column(c).Name);
        table.SetValue(QStringLiteral("CSVValue"), m_mtblCSVFile.Cell(0, c).toString());
        table.SetValue(QStringLiteral("ProfilIndex"), -2);
        table.SetValue(QStringLiteral("ProfilField"), QString());
        table.Post();
        m_pbRead->setValue(c);
    }
    table.First();
}

void TfrmImport::FillProfileFieldTable()
{
    // The chosen profile's columns, then the row number.
    TKX_ProfilDef profile;
    profile.SetFileName(m_iedProfil->currentData().toString());
    profile.LoadFromFile();
    // Both lists run in parallel and give each entry its caption and ProfilIndex: a blank entry
    // with -2 for not assigned, the columns with their positions from 0, and the row number with
    // -1. A profile with three columns thus gives five entries with the values -2, 0, 1, 2 and -1.
    QStringList captions{QString()};
    QList<int> indexes{-2};
    for (int i = 0; i < profile.Count(); ++i) {
        captions << profile.GetField(i)->Name();
        indexes << i;
    }
    captions << QStringLiteral("Zeilennummer");
    indexes << -1;
    TKX_MemTable &table = *m_mtblCSVImport;
    m_tblFields->setRowCount(table.RecordCount());
    for (int r = 0; r < table.RecordCount(); ++r) {
        auto *name = new QTableWidgetItem(table.ValueAt(r, table.FieldIndex(QStringLiteral("CSVField"))).toString());
        auto *value = new QTableWidgetItem(table.ValueAt(r, table.FieldIndex(QStringLiteral("CSVValue"))).toString());
        m_tblFields->setItem(r, 0, name);
        m_tblFields->setItem(r, 1, value);
        auto *choice = new QComboBox(m_tblFields);
        choice->setObjectName(QStringLiteral("cbProfilField%1").arg(r));
        for (int i = 0; i < captions.size(); ++i)
            choice->addItem(captions[i], indexes[i]);
        choice->setMaxVisibleItems(int(captions.size()));
        const QString chosen = table.ValueAt(r, table.FieldIndex(QStringLiteral("ProfilField"))).toString();
        choice->setCurrentIndex(std::max(0, int(captions.indexOf(chosen))));
        // Connected only after the initial selection, so filling the page writes nothing to the
        // import table. Later changes, by hand or through AssignSameNames, are stored in the
        // record with the same number as the row; the blank entry is stored as an empty name.
        connect(choice, &QComboBox::currentIndexChanged, this, [this, r, choice] {
            TKX_MemTable &t = *m_mtblCSVImport;
            t.MoveTo(r);
            t.Edit();
            t.SetValue(QStringLiteral("ProfilIndex"), choice->currentData().toInt());
            t.SetValue(QStringLiteral("ProfilField"), choice->currentIndex() > 0 ? choice->currentText() : QString());
            t.Post();
        });
        // The table takes ownership of the box and deletes the one that stood in this cell before,
        // so the page can be filled again on each entry.
        m_tblFields->setCellWidget(r, 2, choice);
    }
}

// Gives each CSV field the first entry whose caption matches its name. The search starts at 1 to
// pass over the blank entry, and a field without a match keeps its present choice. Selecting the
// entry is enough, since the handler set in FillProfileFieldTable stores it. That handler moves
// the current record, which is why the table is set back to the first one afterwards.
void TfrmImport::AssignSameNames()
{
    for (int r = 0; r < m_tblFields->rowCount(); ++r) {
        const QString name = m_tblFields->item(r, 0)->text();
        auto *choice = qobject_cast<QComboBox *>(m_tblFields->cellWidget(r, 2));
        if (!choice)
            continue;
        for (int i = 1; i < choice->count(); ++i)
            if (CsvFieldNamesColumn(name, choice->itemText(i))) {
                choice->setCurrentIndex(i);
                break;
            }
    }
    m_mtblCSVImport->First();
    if (m_tblFields->rowCount() > 0)
        m_tblFields->setCurrentCell(0, 0);
}

// Passes the selected profile to the plan header and, after a choice by the user, warns if the
// profile has no column linked to the activity names. The warning does not stop the import. An
// entry without a file is ignored.
void TfrmImport::ProfileChanged(bool byUser)
{
    const QString file = m_iedProfil->currentData().toString();
    if (file.isEmpty())
        return;
    // Must come before the check below, which asks the document bound to this header for its
    // profile and would otherwise judge the previous one.
    m_plnhImport->SetProfileFile(file);
    if (byUser && !m_settingProfile && !m_bdocImport->Profile().FindByLink(blkActivity)) {
        ShowWarning(QStringLiteral("ACHTUNG !!! Das von Ihnen gewählte Profil enthält kein Feld des Typs "
                                   "\"Vorgangsspalte\", dadurch konnten die Bezeichnungen der Vorgänge nicht "
                                   "importiert werden."),
                    QStringLiteral("Wählen Sie ein anderes Profil zur Übernahme, oder verändern Sie dieses Profil so "
                                   "daß ein Feld in \"Datenverknüpfung mit Balken\" den Wert \"Vorgangsspalte\" "
                                   "enthält."));
    } else if (byUser) {
        HideWarning();
    }
}

// Collects the settings of the options page for the builder. It reads ResultFileName, so RunBuild
// has to settle the target name before calling it. Only a GAEB file supplies a title, the first
// line of its designation.
TKX_ImportOptions TfrmImport::Options() const
{
    TKX_ImportOptions options;
    options.TargetFile = ResultFileName;
    options.Start = QDateToDateTime(m_deStart->date());
    options.End = QDateToDateTime(m_deEnd->date());
    options.CalendarFile = m_iedKalender->currentData().toString();
    options.ProfileFile = m_iedProfil->currentData().toString();
    options.SettingFile = m_iedSettings->currentData().toString();
    options.StandardSettingFile = QDir(SysDataFolder()).filePath(QStringLiteral("BRENT.SET"));
    // Prefers the name the folder lookup finds; the plain path set before stays as the fallback
    // when it finds nothing.
    if (const QString found = FindInFolder(SysDataFolder(), QStringLiteral("BRENT.SET")); !found.isEmpty())
        options.StandardSettingFile = found;
    options.OrdinalNumbers = m_cbOrdinals->isChecked();
    options.CreateLinks = m_cbLinks->isChecked();
    if (Kind() == fkGAEB && !m_gaeb.Designation.isEmpty())
        options.Title = m_gaeb.Designation.first();
    return options;
}

// Builds the plan within the call and then shows the summary, or goes back if the user cancelled.
// It does not clear m_cancelled itself but relies on the page before it having done so on entry.
void TfrmImport::RunBuild()
{
    SetButtons(QStringLiteral("hzwAc"));
    // Reached with an empty name when the target field holds only blanks: that text enables the
    // next button, but TargetNameLeft trims it to nothing. The plan is then named after the source
    // file.
    if (ResultFileName.isEmpty())
        ResultFileName = WithExtension(m_sourceFile, QStringLiteral(".kvd"));
    m_caption->setText(QStringLiteral("Die KVD-Datei wird generiert."));
    m_lblExecute->setText(QStringLiteral("Die Datei <%1> wird erzeugt.").arg(ResultFileName));
    m_pbExecute->setValue(0);
    repaint();
    // A plan document of its own for every build: going back and building again starts afresh.
    m_bdocImport->SetPlanHeader(nullptr);
    m_bdocImport = std::make_unique<TKX_BarDocument>();
    m_plnhImport = std::make_unique<TKX_PlanHeader>();
    m_plnhImport->SaveShortDateFormat = QStringLiteral("dd.mm.yyyy");
    m_bdocImport->SetDataFolder(QDir(SysDataFolder()).absolutePath() + u'/');
    m_bdocImport->SetPlanHeader(m_plnhImport.get());

    const TKX_ImportOptions options = Options();
    TKX_ImportBuilder builder(*m_bdocImport, *m_plnhImport);
    builder.OnProgress = [this](int position, int last) {
        if (m_pbExecute->maximum() != last)
            m_pbExecute->setMaximum(std::max(0, last));
        m_pbExecute->setValue(position);
    };
    // The builder asks this between its steps. Processing events here is what lets a click on
    // cancel arrive, and CancelClicked then sets the flag that is returned.
    builder.Cancelled = [this] {
        QCoreApplication::processEvents();
        return m_cancelled;
    };
    builder.SetUpPlan(options);
    switch (Kind()) {
    case fkGAEB:
        RememberIn(m_mruResultFile, KindShortName() + QStringLiteral("-RF"), ResultFileName);
        m_pbExecute->setRange(0, std::max(0, m_gaeb.Count() - 1));
        // The values from the tree have to be in the items before they are saved and built. If
        // saving them fails, the user is warned but the plan is built all the same, since the
        // builder takes the values from the items in memory.
        TakeCostsPerDay();
        if (!m_gaeb.SaveCostsPerDay())
            CurrentPrompt().Tell(pkWarning, QStringLiteral("Die Kosten pro Tag konnten nicht in der Datei <%1> "
                                                           "gespeichert werden.")
                                                .arg(TGAEB_ImportItemList::SideFileName(m_sourceFile)));
        m_result = builder.BuildFromGAEB(m_gaeb, options);
        break;
    case fkSUVA:
        RememberIn(m_mruResultFile, KindShortName() + QStringLiteral("-RF"), ResultFileName);
        m_result = builder.BuildFromSUVA(m_suva, options);
        break;
    case fkCSV:
        m_result = builder.BuildFromCSV(m_iebdImport, m_sourceFile, options);
        break;
    }
    SetButtons(QStringLiteral("hzwAC"));
    if (m_result.Cancelled) {
        // Leads back to the page where the build was started: the field assignment (7) for CSV,
        // the options (6) for GAEB and suva.
        ShowPage(NextShown(tsExecute, -1));
        return;
    }
    ShowPage(tsSummary);
}

// Shows one of three outcomes: nothing saved, saved with problems, or saved without any. There is
// no way back from here, so the back button is hidden and the cancel button becomes the end
// button.
void TfrmImport::EnterSummary()
{
    SetButtons(QStringLiteral("HzWAC"));
    m_btnCancel->setText(QStringLiteral("B&eenden"));
    m_btnBack->hide();
    m_mmoProblems->setVisible(!m_result.Problems.isEmpty());
    m_mmoProblems->setPlainText(m_result.Problems.join(u'\n'));
    if (!m_result.Saved) {
        // Nothing was written: there is no plan to open.
        m_caption->setText(QStringLiteral("Import fehlgeschlagen"));
        m_lblSummary->setStyleSheet(QStringLiteral("color: red;"));
        m_lblSummary->setText(m_result.Error);
        m_lblSummaryCount->clear();
        m_lblSummaryPeriod->clear();
        // Changes only the next button and leaves the others as set above. As m_nextAccepts is
        // also still off, the wizard can then be left only without a result file.
        SetButtons(QStringLiteral("w"));
        return;
    }
    m_btnNext->setText(QStringLiteral("Datei ö&ffnen"));
    // From here on the next button accepts the dialog, and ShowImport hands the plan's name to its
    // caller.
    m_nextAccepts = true;
    const QString source = Kind() == fkSUVA ? m_suva.FileName : m_sourceFile;
    int count = m_result.Bars;
    // For CSV the number shown is that of the rows read from the file; the other kinds show the
    // bars that were built.
    if (Kind() == fkCSV)
        count = m_mtblCSVFile.RowCount();
    if (m_result.Problems.isEmpty()) {
        m_caption->setText(QStringLiteral("Import erfolgreich durchgeführt"));
        m_lblSummary->setStyleSheet(QString());
        m_lblSummary->setText(QStringLiteral("Der Import der Datei <%1> wurde erfolgreich durchgeführt. Es wurde die "
                                             "Zieldatei <%2> mit den folgenden Parametern erzeugt.")
                                  .arg(source, ResultFileName));
    } else {
        // A plan that lacks what some records held says so, here and in its comment.
        m_caption->setText(QStringLiteral("Import unvollständig durchgeführt"));
        m_lblSummary->setStyleSheet(QStringLiteral("color: #b00000;"));
        m_lblSummary->setText(QStringLiteral("Der Import der Datei <%1> ist unvollständig: %2 Datensätze konnten nicht "
                                             "übernommen werden. Es wurde die Zieldatei <%3> erzeugt; die Bemerkung "
                                             "des Plans nennt die fehlerhaften Datensätze.")
                                  .arg(source)
                                  .arg(m_result.Problems.size())
                                  .arg(ResultFileName));
    }
    m_lblSummaryCount->setText(QStringLiteral("Anzahl der importierten Vorgänge: %1").arg(count));
    m_lblSummaryPeriod->setText(QStringLiteral("Projektzeitrahmen: %1 bis %2")
                                    .arg(DateTimeToQDate(m_result.Start).toString(QStringLiteral("dd.MM.yyyy")),
                                         DateTimeToQDate(m_result.End).toString(QStringLiteral("dd.MM.yyyy"))));
}

// Goes to the next marked page, or closes the dialog with success from a completed summary. If
// there is no further page, nothing happens.
void TfrmImport::NextClicked()
{
    const Page page = CurrentPage();
    if (m_nextAccepts) {
        accept();
        return;
    }
    if (page == tsOptions) {
        // The button can be triggered by the keyboard without the target field losing the focus,
        // so the name is completed here before it is tested against existing files.
        TargetNameLeft();
        // Any answer but yes empties the target and stays on the page. Clearing the text also
        // switches the next button off until another name is entered.
        if (QFileInfo::exists(ResultFileName) &&
            CurrentPrompt().Ask(pkWarning, QStringLiteral("Die Datei existiert bereits! Möchten Sie die Datei "
                                                          "überschreiben?"),
                                pbYes | pbNo, prNo) != prYes) {
            m_mruResultFile->setEditText(QString());
            ResultFileName.clear();
            return;
        }
    }
    const Page next = NextShown(page, 1);
    if (next != page)
        ShowPage(next);
}

void TfrmImport::BackClicked()
{
    const Page previous = NextShown(CurrentPage(), -1);
    if (previous != CurrentPage())
        ShowPage(previous);
}

// Has two roles, decided by the letter last given to SetButtons. On a waiting page it closes the
// wizard. During work it sets m_cancelled, which the builder asks for, and also tells whichever
// reader is busy to stop; RunLoad and RunBuild then choose the page to return to.
void TfrmImport::CancelClicked()
{
    if (m_buttons.CancelCloses) {
        reject();
        return;
    }
    m_cancelled = true;
    if (m_gaeb.Busy)
        m_gaeb.SetCancel(true);
    if (m_suva.Busy)
        m_suva.SetCancel(true);
    CurrentPrompt().Tell(pkWarning, QStringLiteral("Abbruch durch Benutzer!"));
}

// Turns the text of the target field into ResultFileName: blanks are trimmed, the kvd extension is
// applied, and a name without any slash or backslash is placed in the standard project folder.
// "Plan" thus becomes "Plan.kvd" in that folder, while a name with a path keeps its folder. An
// empty field gives an empty result.
void TfrmImport::TargetNameLeft()
{
    QString name = m_mruResultFile->currentText().trimmed();
    if (name.isEmpty()) {
        ResultFileName.clear();
        return;
    }
    name = WithExtension(name, QStringLiteral(".kvd"));
    if (!name.contains(u'/') && !name.contains(u'\\'))
        name = QDir(ExpandPathMacros(m_context.StdProject)).filePath(name);
    // Writes the text back only when it differs, because setting it moves the cursor and removes
    // the selection.
    if (name != m_mruResultFile->currentText())
        m_mruResultFile->setEditText(name);
    ResultFileName = name;
}

void TfrmImport::BrowseSource()
{
    m_sourceFile.clear();
    QString filter;
    if (Kind() == fkCSV)
        filter = QStringLiteral("CSV-Datei (*.csv);;CSV-Datei (*.txt);;Alle Dateien (*)");
    else
        filter = QStringLiteral("GAEB-Datei (*.d8? *.D8?);;Alle Dateien (*)");
    const QString chosen = AskSourceFile ? AskSourceFile(this, filter) : QString();
    if (!chosen.isEmpty())
        m_mruFileName->setEditText(chosen);
}

void TfrmImport::BrowseTarget()
{
    const QString chosen = AskTargetFile ? AskTargetFile(this, ExpandPathMacros(m_context.StdProject)) : QString();
    if (!chosen.isEmpty()) {
        m_mruResultFile->setEditText(chosen);
        // Setting the text by program does not count as finished editing, so the name has to be
        // completed explicitly.
        TargetNameLeft();
    }
}

// Adds the name to the box unless it is listed already, then writes the list to the user's
// settings. The text is saved and restored because adding an entry to an empty box selects it, and
// for the source box a changed text would also change m_sourceFile. An empty name is not recorded.
void TfrmImport::RememberIn(QComboBox *box, const QString &shortName, const QString &name)
{
    if (name.isEmpty())
        return;
    const QString text = box->currentText();
    if (box->findText(name) < 0)
        box->addItem(name);
    SyncRecentList(box, shortName, true);
    box->setEditText(text);
}

// Builds the name the list is stored under, for example "Import CSV" for CSV sources and "Import
// CSV-RF" for their targets, so each kind keeps two lists of its own. With write set the box is
// saved, otherwise it is filled.
void TfrmImport::SyncRecentList(QComboBox *box, const QString &shortName, bool write)
{
    SyncRecentFiles(m_context.UserSettings, QStringLiteral("Import %1").arg(shortName), *box, write);
}

// Each page has its own help number, ten apart: the first page gives 23600 + 10 = 23610 and the
// options page (6) gives 23670. Changing the order of the pages therefore shifts their help topics
// as well.
void TfrmImport::ShowHelp()
{
    ShowHelpContext(kImpFormHelp + 10 * (m_pcImport->currentIndex() + 1));
}
