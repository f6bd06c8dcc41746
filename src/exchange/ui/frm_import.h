#pragma once

#include "exchange/csv_table.h"
#include "exchange/gaeb90_reader.h"
#include "exchange/ie_bar_document.h"
#include "exchange/import_builder.h"
#include "exchange/suva_reader.h"
#include "exchange/ui/wizard_parts.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TKX_BarDocument;
class TKX_IniFile;
class TKX_MemTable;
class TKX_PlanHeader;

// Where the import wizard finds its files and keeps its lists.
struct TKX_ImportContext {
    TKX_IniFile *UserSettings = nullptr;           // recent lists, the standard calendar, profile, settings
    const TKX_IniFile *ProgramSettings = nullptr;  // where the SUVA export lies
    QString SysData;                               // the system data folder (macros allowed)
    QString StdProject;                            // the standard project folder (macros allowed)
};

// "Import Assistent": turns a CSV file, a GAEB 90 bill of quantities or a SUVA measures export
// into a new plan file. The user picks the kind and the file, checks what was read, sets the
// project dates, calendar, profile and settings and names the target; the plan is built on a
// plan document of the wizard's own and saved. After "Datei öffnen" the caller opens the
// ResultFileName.
class TfrmImport : public QDialog
{
    Q_OBJECT
public:
    enum Page {
        tsDateiauswahl = 0,
        tsGAEBDateiinfo = 1,
        tsCSVDateiInfo = 2,
        tsSUVADateiInfo = 3,
        tsLoadFile = 4,
        tsGAEBTableEdit = 5,
        tsOptions = 6,
        tsCSVFldAssign = 7,
        tsExecute = 8,
        tsSummary = 9,
        tsError = 10,
    };
    enum FileKind { fkCSV = 0, fkGAEB = 1, fkSUVA = 2 };

    TfrmImport(QWidget *parent, const TKX_ImportContext &context);
    ~TfrmImport() override;

    // Creates the wizard, shows it modally and releases it: the plan file to open, empty when the
    // wizard was not closed with "Datei öffnen".
    static QString ShowImport(QWidget *parent, const TKX_ImportContext &context);

    QString ResultFileName;

    void SetButtons(const QString &code);
    Page CurrentPage() const;
    FileKind Kind() const;
    bool PageShown(Page page) const;
    // The outcome of the last build.
    const TKX_ImportResult &BuildResult() const { return m_result; }
    TGAEB_ImportItemList &GaebItems() { return m_gaeb; }
    // How many times the GAEB header was read (a header read once is kept for the same file).
    int GaebHeaderReads() const { return m_gaebHeaderReads; }

    // The file dialogs: the chosen file, empty when cancelled. Replaceable for scripted runs.
    static std::function<QString(QWidget *parent, const QString &filter)> AskSourceFile;
    static std::function<QString(QWidget *parent, const QString &folder)> AskTargetFile;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPages();
    QWidget *AddPage(Page page, const char *name);
    void SetFileType();
    void ShowPage(Page page);
    void PageEntered();
    Page NextShown(Page from, int step) const;
    void NextClicked();
    void BackClicked();
    void CancelClicked();
    void ShowWarning(const QString &head, const QString &body);
    void HideWarning();

    void EnterGaebInfo();
    void EnterCsvInfo();
    void EnterSuvaInfo();
    void RunLoad();
    void EnterOptions();
    void EnterFieldAssign();
    void RunBuild();
    void EnterSummary();
    // True when the source exists; else the name is cleared, the user told and page 0 shown.
    bool SourceExists();

    void FillGAEBTable();
    void GaebRowEdited(QTreeWidgetItem *row, int column);
    void TakeCostsPerDay();
    void FillCSVFieldTable();
    void FillProfileFieldTable();
    void AssignSameNames();
    void ProfileChanged(bool byUser);

    void TargetNameLeft();
    void BrowseSource();
    void BrowseTarget();
    // The recent list of the kind (the target list with "-RF") into the box, or from it into
    // the settings file.
    void SyncRecentList(QComboBox *box, const QString &shortName, bool write);
    void RememberIn(QComboBox *box, const QString &shortName, const QString &name);
    QString KindShortName() const;
    QString KindCaption() const;
    QString SysDataFolder() const;
    TKX_ImportOptions Options() const;
    void ShowHelp();

    TKX_ImportContext m_context;
    bool m_shown = false;
    bool m_cancelled = false;
    bool m_settingProfile = false;
    int m_gaebHeaderReads = 0;
    QString m_sourceFile;
    std::vector<bool> m_pageShown;
    TKX_ImportResult m_result;

    TGAEB_ImportItemList m_gaeb;
    TKX_SUVAImportItemList m_suva;
    std::unique_ptr<TKX_BarDocument> m_bdocImport;
    std::unique_ptr<TKX_PlanHeader> m_plnhImport;
    TKX_IEBarDocument m_iebdImport;
    TKX_CsvTable m_mtblCSVFile;
    std::unique_ptr<TKX_MemTable> m_mtblCSVImport;

    QLabel *m_title = nullptr;
    QLabel *m_caption = nullptr;
    QFrame *m_pnlFldWarning = nullptr;
    QLabel *m_lblWarnHead = nullptr;
    QLabel *m_lblWarnBody = nullptr;
    QStackedWidget *m_pcImport = nullptr;
    QComboBox *m_cbFileType = nullptr;
    QComboBox *m_mruFileName = nullptr;
    QPushButton *m_btnFileName = nullptr;
    QLabel *m_lblGaebVersion = nullptr;
    QLabel *m_lblGaebPhase = nullptr;
    QPlainTextEdit *m_mmoGaebProject = nullptr;
    QLabel *m_lblGaebClient = nullptr;
    QLabel *m_lblGaebLines = nullptr;
    QCheckBox *m_cbGaebItems = nullptr;
    QComboBox *m_peCSVQuote = nullptr;
    QComboBox *m_peCSVFieldDelimiter = nullptr;
    QComboBox *m_peCSVRecordDelimiter = nullptr;
    QComboBox *m_peCSVTrueString = nullptr;
    QComboBox *m_peCSVFalseString = nullptr;
    QCheckBox *m_cedFirstRowFields = nullptr;
    QPlainTextEdit *m_mmoCSVPreview = nullptr;
    QLabel *m_lblSuvaFile = nullptr;
    QLabel *m_lblSuvaDate = nullptr;
    QLabel *m_lblSuvaSize = nullptr;
    QLabel *m_lblLoad = nullptr;
    QProgressBar *m_pbRead = nullptr;
    QTreeWidget *m_tvGAEB = nullptr;
    QDateEdit *m_deStart = nullptr;
    QDateEdit *m_deEnd = nullptr;
    QComboBox *m_iedKalender = nullptr;
    QComboBox *m_iedProfil = nullptr;
    QComboBox *m_iedSettings = nullptr;
    QGroupBox *m_gbGaebOptions = nullptr;
    QCheckBox *m_cbOrdinals = nullptr;
    QCheckBox *m_cbLinks = nullptr;
    QWidget *m_pnlTarget = nullptr;
    QComboBox *m_mruResultFile = nullptr;
    QTableWidget *m_tblFields = nullptr;
    QPushButton *m_btnAutoAssign = nullptr;
    QLabel *m_lblExecute = nullptr;
    QProgressBar *m_pbExecute = nullptr;
    QLabel *m_lblSummary = nullptr;
    QLabel *m_lblSummaryCount = nullptr;
    QLabel *m_lblSummaryPeriod = nullptr;
    QPlainTextEdit *m_mmoProblems = nullptr;
    TKX_WizardButtons m_buttons;
    QPushButton *m_btnHelp = nullptr;
    QPushButton *m_btnBack = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnCancel = nullptr;
    bool m_nextAccepts = false;
};
