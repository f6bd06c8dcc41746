#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

// What the diagnosis gathers from.
struct TKX_DiagnosisSetup {
    QString Caption;
    QString UserSettingsFile;    // the per-user settings file
    QString ProgramSettingsFile; // the program's settings file (korvina3.set)
    QString HistoryFile;         // the install history (korvina3.ihs beside the program)
    QString MailAddress;         // the support address of the report
};

// The diagnosis for the support staff: the settings files, the install history, the program's
// entries of its own registry store, the local-settings entry (which can be set here), the system
// folders, and the report mailed as a whole.
class TfrmDiagnose : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDiagnose(const TKX_DiagnosisSetup &setup, QWidget *parent = nullptr);

    // Fills every page.
    void LoadDiagnosis();
    // The report: history file, user settings, program settings and the registry and folder
    // lines, parted by CR LF LF LF.
    QString BuildReportText() const;
    // "&eMail senden": hands the report to the mail program; false (after the message) when
    // that failed.
    bool SendMail();

    QTabWidget *Pages() const { return m_pages; }
    QPlainTextEdit *IniText() const { return m_ini; }
    QPlainTextEdit *SetText() const { return m_set; }
    QTableWidget *History() const { return m_history; }
    QTreeWidget *Registry() const { return m_registry; }
    QTreeWidget *Folders() const { return m_folders; }
    QLabel *RedPicture() const { return m_red; }
    QLabel *GreenPicture() const { return m_green; }
    QPushButton *SetLocalSetButton() const { return m_setLocalSet; }
    // Whether the registry lacks the "Local Settings" entry (shown red).
    bool LocalSetMissing() const { return m_localSetMissing; }
    // "Pfad einstellen": lets the user choose the local-settings folder and writes it into the
    // registry; a present entry is changed only after the user confirms.
    void SetLocalSetPath();
    QPushButton *MailButton() const { return m_mail; }
    QPushButton *CloseButton() const { return m_close; }
    const QStringList &ReportLines() const { return m_report; }

    static constexpr int kHelpContext = 25000;

private:
    void LoadInstallHistory();
    void LoadRegistryDump();
    void LoadSystemFolders();
    QWidget *BuildAdministrationPage();

    TKX_DiagnosisSetup m_setup;
    QStringList m_report;
    QTabWidget *m_pages = nullptr;
    QPlainTextEdit *m_ini = nullptr;
    QPlainTextEdit *m_set = nullptr;
    QTableWidget *m_history = nullptr;
    QTreeWidget *m_registry = nullptr;
    QTreeWidget *m_folders = nullptr;
    QLabel *m_red = nullptr;
    QLabel *m_green = nullptr;
    QPushButton *m_setLocalSet = nullptr;
    bool m_localSetMissing = false;
    QString m_localSetFolder;
    QPushButton *m_mail = nullptr;
    QPushButton *m_close = nullptr;
};

// Reads a stored install date, month first ("12/31/2004 10:00:00"), as a date and time; 0 for a
// text that is no date.
double InstallDateOf(const QString &stored);

class TfrmHaupt;
// Opens the diagnosis from the main window's Help menu.
void ExecuteDiagnosis(TfrmHaupt &main);
