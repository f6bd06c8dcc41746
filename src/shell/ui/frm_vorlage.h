#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TKX_CalendarHeaderList;
class TKX_KVTFile;
class TKX_ProfilHeaderList;
class TKX_SettingFileHeaderList;
class TKX_UserSettings;
struct TKX_ProgramFolders;

// The template editor "Vorlage erfassen": edits one plan template in a modal dialog. It changes
// the template only through its setters, and only on OK, so that OK without changes leaves the
// template unchanged; it never reads or writes the template's file.
class TfrmVorlage : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 11030;

    TfrmVorlage(const TKX_ProgramFolders &folders, const TKX_UserSettings &userSettings, QWidget *parent = nullptr);
    ~TfrmVorlage() override;

    // Binds the editor to a template (which it does not own) and fills the controls from it; a
    // second call with the same template does nothing.
    void SetTemplate(TKX_KVTFile *file);
    TKX_KVTFile *Template() const { return m_template; }

    // Asks for a model plan (the file dialog unless replaced); empty when cancelled.
    std::function<QString(QWidget *owner)> ChooseModelPlan;

    QLineEdit *edTitle() const { return m_title; }
    QComboBox *iedProfil() const { return m_profile; }
    QComboBox *iedCalendar() const { return m_calendar; }
    QComboBox *iedSettingFile() const { return m_settingFile; }
    QLineEdit *bedVorlage() const { return m_modelPlan; }
    QToolButton *BrowseButton() const { return m_browse; }
    QToolButton *ClearButton() const { return m_clear; }
    QSpinBox *sedMonths() const { return m_months; }
    QCheckBox *cedStartSiGe() const { return m_startSiGe; }
    QCheckBox *cedStartNewDoc() const { return m_openNewDlg; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

private:
    void BuildForm();
    void FillLists();
    void WriteTemplate();

    const TKX_ProgramFolders &m_folders;
    const TKX_UserSettings &m_userSettings;
    TKX_KVTFile *m_template = nullptr;
    std::unique_ptr<TKX_CalendarHeaderList> m_calendars;
    std::unique_ptr<TKX_ProfilHeaderList> m_profiles;
    std::unique_ptr<TKX_SettingFileHeaderList> m_settingFiles;
    QLineEdit *m_title = nullptr;
    QComboBox *m_profile = nullptr;
    QComboBox *m_calendar = nullptr;
    QComboBox *m_settingFile = nullptr;
    QLineEdit *m_modelPlan = nullptr;
    QToolButton *m_browse = nullptr;
    QToolButton *m_clear = nullptr;
    QSpinBox *m_months = nullptr;
    QCheckBox *m_startSiGe = nullptr;
    QCheckBox *m_openNewDlg = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The file dialog for a model plan ("Datei öffnen", plan files and project databases), opened in
// the standard project folder with the path favourites beside it; empty when cancelled.
QString ChooseModelPlanFile(QWidget *owner, const TKX_ProgramFolders &folders);
