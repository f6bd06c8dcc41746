#pragma once

#include "exchange/ie_bar_document.h"
#include "exchange/ui/wizard_parts.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TKX_BarDocument;
class TKX_IniFile;

// "Export Assistent": writes the active plan as a CSV file. The user picks the profile columns
// and their order, the quote, the delimiters, the Boolean texts, the header line, the row and
// serial number columns and the target file; the wizard runs the CSV export of its exchange
// component and shows the result. The recent target files are kept in the user's settings file.
class TfrmExport : public QDialog
{
    Q_OBJECT
public:
    enum Page { tsInfo = 0, tsFeldAuswahl = 1, tsCSVParam = 2, tsExecute = 3, tsSummary = 4 };

    // userSettings: the per-user settings file (recent targets; may be null); stdProject: the
    // standard project folder (macros allowed).
    TfrmExport(QWidget *parent, TKX_IniFile *userSettings, const QString &stdProject);
    ~TfrmExport() override;

    // Binds the wizard to a plan (null leaves it unbound).
    void SetPlanForm(TKX_BarDocument *document);
    // Creates the wizard for the plan, shows it modally and releases it.
    static void ShowExport(QWidget *parent, TKX_BarDocument &document, TKX_IniFile *userSettings,
                           const QString &stdProject);

    // Applies the letters in turn: W/w next on/off, Z/z back, A/a cancel, H/h help; C gives the
    // cancel button the cancel result, c none.
    void SetButtons(const QString &code);
    Page CurrentPage() const;
    // -1 until the export has run, then its result.
    int ExportResult() const { return m_result; }
    TKX_IEBarDocument &Exchange() { return m_iebdExport; }
    QString TargetFile() const;
    void SetTargetFile(const QString &name);

    // The save dialog: the chosen file, empty when cancelled. Replaceable for scripted runs.
    static std::function<QString(QWidget *parent, const QString &folder, const QString &name)> AskTargetFile;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPages();
    void ShowPage(Page page);
    void PageEntered();
    void LayOutPage();
    void NextClicked();
    void BackClicked();
    // Moves the selected entries of one list to the end of the other.
    void MoveSelected(QListWidget &from, QListWidget &to, bool all);
    void SourceEntered();
    void TargetEntered();
    void SwapTarget(int step);
    void UpdateNextForColumns();
    void TargetNameLeft();
    void BrowseTarget();
    void RunExport();
    QString StandardFolder() const;
    // The recent target files: read into the list, or written from it to the settings file.
    void SyncRecentList(bool write);
    void ShowHelp();

    TKX_IEBarDocument m_iebdExport;
    TKX_BarDocument *m_document = nullptr;
    TKX_IniFile *m_userSettings = nullptr;
    QString m_stdProject;
    int m_result = -1;
    bool m_shown = false;

    QLabel *m_title = nullptr;
    QLabel *m_caption = nullptr;
    QStackedWidget *m_pcExport = nullptr;
    QLabel *m_lblInfo = nullptr;
    QLabel *m_lblHinweis = nullptr;
    QListWidget *m_lbxSource = nullptr;
    QListWidget *m_lbxTarget = nullptr;
    QToolButton *m_sbAddField = nullptr;
    QToolButton *m_sbDelField = nullptr;
    QToolButton *m_sbAddAllFields = nullptr;
    QToolButton *m_sbDelAllFields = nullptr;
    QToolButton *m_sbOrderUp = nullptr;
    QToolButton *m_sbOrderDown = nullptr;
    QComboBox *m_peCSVQuote = nullptr;
    QComboBox *m_peCSVFieldDelimiter = nullptr;
    QComboBox *m_peCSVRecordDelimiter = nullptr;
    QComboBox *m_peCSVTrueString = nullptr;
    QComboBox *m_peCSVFalseString = nullptr;
    QCheckBox *m_cedHeaderLine = nullptr;
    QCheckBox *m_cedLineNumber = nullptr;
    QCheckBox *m_cedSerialNumber = nullptr;
    QComboBox *m_mruResultFile = nullptr;
    QLabel *m_lblExecute = nullptr;
    QProgressBar *m_pbExecute = nullptr;
    QLabel *m_lblSummary = nullptr;
    TKX_WizardButtons m_buttons;
    QPushButton *m_btnHelp = nullptr;
    QPushButton *m_btnBack = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
