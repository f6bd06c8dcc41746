#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TfrmHaupt;
class TKX_KVTFile;
class TKX_KVTFileList;
class TKX_PlanHeader;

// The start assistant "Start Assistent": the user begins work by making a new plan from a plan
// template, from the plain new-plan dialog, or by opening a file, most easily a recently used
// one. It also makes, edits and deletes the templates of the system data folder through the
// template editor. The main window reads the result (see ShowStartAssist).
class TfrmStartAssistent : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 11000;
    static constexpr int kHelpNewFile = 11010;
    static constexpr int kHelpOpenFile = 11020;
    // The result when the user chose files to open ("beliebige Datei öffnen") or made a plan's
    // header in the new-plan dialog ("Neue Datei"): the caller opens them once the assistant has
    // closed (FilesToOpen, MadePlanHeader), not inside its event loop.
    static constexpr int mrYes = 6;

    explicit TfrmStartAssistent(TfrmHaupt &window);
    // Stores the check box as the per-user setting ShowStartAssist.
    ~TfrmStartAssistent() override;

    // Set when the user asked for the dialog: the show-at-start setting is then ignored.
    bool ForcedShow = false;

    // Fills the template and recent-file lists. False, with nothing done, when the dialog is not
    // forced and the user switched it off at start.
    bool LoadFileLists();

    // The template selected last (null until one is); the header a new plan starts from while a
    // usable template is selected (null otherwise); the recent file to open (empty for a new
    // plan).
    TKX_KVTFile *SelectedTemplate() const { return m_selectedTemplate; }
    const TKX_PlanHeader *NewPlanHeader() const { return m_newPlanHeader; }
    QString SelectedFileName() const { return m_selectedFileName; }
    const QStringList &FilesToOpen() const { return m_filesToOpen; }
    const TKX_PlanHeader *MadePlanHeader() const { return m_madeHeader.get(); }
    TKX_KVTFileList &Templates() const { return *m_templates; }

    // True when the selected template cannot be used (none selected, or it has errors, which are
    // then shown).
    bool CheckTemplate();

    QTabWidget *pcStartAssi() const { return m_pages; }
    QListWidget *lvNewFile() const { return m_templateList; }
    QTreeWidget *lvRecentFiles() const { return m_recentList; }
    QCheckBox *cedShowStartAssist() const { return m_showAtStart; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }
    QToolButton *bbNewFile() const { return m_newFile; }
    QToolButton *bbNewDot() const { return m_newTemplate; }
    QToolButton *bbEditDot() const { return m_editTemplate; }
    QToolButton *bbDelDot() const { return m_deleteTemplate; }
    QToolButton *bbFileOpen() const { return m_openFile; }
    // The preview pane's texts: profile, calendar, settings, months, SiGe, new-plan dialog,
    // model plan.
    QStringList PreviewTexts() const;

    // The picture of a template in the list: the 32 x 32 picture of its profile's type; null
    // when the type has none.
    static QImage TemplateIcon(const QString &profileType);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildForm();
    void LoadTemplates();
    void LoadRecentFiles();
    void TemplateSelected();
    void RecentSelected();
    void PageChanged();
    void OkClicked();
    void NewFile();
    void OpenAnyFile();
    void NewTemplate();
    void EditTemplate();
    void DeleteTemplate();
    // The template editor with the caption on the template; true when closed with OK.
    bool EditInEditor(TKX_KVTFile &file, const QString &caption);
    void ShowPreview();
    QString SystemDataFolder() const;

    TfrmHaupt &m_window;
    std::unique_ptr<TKX_KVTFileList> m_templates;
    std::unique_ptr<TKX_PlanHeader> m_templateHeader;
    std::vector<std::unique_ptr<TKX_PlanHeader>> m_recentHeaders;
    TKX_KVTFile *m_selectedTemplate = nullptr;
    const TKX_PlanHeader *m_newPlanHeader = nullptr;
    QString m_selectedFileName;
    QStringList m_filesToOpen;
    std::unique_ptr<TKX_PlanHeader> m_madeHeader;

    QTabWidget *m_pages = nullptr;
    QWidget *m_newPage = nullptr;
    QWidget *m_openPage = nullptr;
    QListWidget *m_templateList = nullptr;
    QTreeWidget *m_recentList = nullptr;
    QCheckBox *m_showAtStart = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QToolButton *m_newFile = nullptr;
    QToolButton *m_newTemplate = nullptr;
    QToolButton *m_editTemplate = nullptr;
    QToolButton *m_deleteTemplate = nullptr;
    QToolButton *m_openFile = nullptr;
    QLabel *m_lblProfil = nullptr;
    QLabel *m_imgProfil = nullptr;
    QLabel *m_lblCalendar = nullptr;
    QLabel *m_imgCalendar = nullptr;
    QLabel *m_lblSetting = nullptr;
    QLabel *m_imgSetting = nullptr;
    QLabel *m_lblMonths = nullptr;
    QLabel *m_lblStartSiGe = nullptr;
    QLabel *m_lblOpenNewDlg = nullptr;
    QLabel *m_lblTemplate = nullptr;
};
