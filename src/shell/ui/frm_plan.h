#pragma once

#include "shell/ui/plan_window_commands.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QDateEdit;
class QSplitter;
class QToolButton;
class TfrmHaupt;
class TKX_AdvStringGrid;
class TKX_AppSettings;
class TKX_BarCalendar;
class TKX_BarDocument;
class TKX_CalendarLayer;
class TKX_PlanHeader;
class TKX_SettingFileHeader;

// The document window: one per open plan, shown as an MDI child of the main window. It owns the
// plan document and everything that shows it: the plan header, the bar chart with its activity
// table, the plan's settings profile and the header of that settings file.
//
// A window is built either from a plan header (a new plan: the header's properties become the
// plan's) or from a plan file, which is checked and loaded; the loading-hints dialog decides how
// a load with problems goes on. LoadResult() 0 means the plan is usable; a window whose load
// failed shows nothing and closes itself when it is first activated.
class TfrmPlan : public QWidget, public TKX_PlanWindowPort
{
    Q_OBJECT
public:
    // header: the properties of a new plan (its FileName counts), or null to open fileName.
    TfrmPlan(TfrmHaupt &main, const TKX_PlanHeader *header, const QString &fileName, QWidget *parent = nullptr);
    ~TfrmPlan() override;

    TfrmHaupt &Main() const { return m_main; }
    TKX_BarDocument &BarDocument() const { return *m_document; }
    TKX_PlanHeader &PlanHeader() const { return *m_header; }
    TKX_BarCalendar &Chart() const { return *bcalPlan; }
    TKX_AdvStringGrid &Table() const { return *agrPlan; }
    TKX_AppSettings &SettingProfile() const { return *m_settings; }
    // The dispatcher, view switches, auto-save and closing question the main window works with.
    TKX_PlanWindowCommands &PlanCommands() override { return *m_commands; }
    const TKX_SettingFileHeader &SettingFileHeader() const { return *m_settingFileHeader; }

    // 0 when the plan is usable; else the failing result of the header check or of the load.
    int LoadResult() const { return m_loadResult; }
    bool TableOnly() const { return m_tableOnly; }
    bool CreatedFromHeader() const { return m_createdFromHeader; }
    // The plan's file name as the window shows it (its caption).
    QString FileName() const;

    // Pushes the plan header into the window: caption, title, dates, ruler range, calendar and
    // settings file.
    void ApplyPlanHeader();
    // Points the settings profile at a settings file ("brent.set" of the system data folder when
    // it does not exist) and applies it.
    void LoadPlanSettingFile(const QString &fileName);
    // Empty name: reads and applies the settings profile again. A name: does so only when it is
    // the profile's file (letter case ignored). The program options are applied in both cases.
    void ApplySettingProfile(const QString &fileName);
    // The options of the per-user settings, section "Grundeinstellungen".
    void ApplyMainSettings();
    // A layer's enabled flag, heights and colours from a section of the settings profile.
    void ApplyLayerSettings(TKX_CalendarLayer &layer, const QString &section);

    // Writes the user's address into the address fields of the plan's print forms that use no
    // address of their own; without keepDocument the plan first re-reads its profile.
    void FillUserAddressFields(bool keepDocument);

    // Saves the plan under its name (true when written); the main window's save road decides
    // the name and version first.
    bool Save(const QString &fileName);

    // Minutes between auto-saves from the program options; 0 = no auto-save.
    int AutoSaveMinutes() const { return m_commands->AutoSaveInterval(); }

    // The panels the layouts switch.
    QWidget *TitlePanel() const { return pnlBCal; }
    QLabel *ReadOnlyNotice() const { return lblReadOnly; }
    QLineEdit *TitleEdit() const { return edProjectTitle; }
    QDateEdit *StartEdit() const { return bdcProjectStart; }
    QDateEdit *EndEdit() const { return bdcProjectEnd; }
    QLabel *ProfileField() const { return bsProfil; }
    QLabel *CalendarField() const { return bsCalendar; }
    QLabel *SettingFileField() const { return bsSetFile; }
    QSplitter *Splitter() const { return splPlan; }
    QToolButton *FilterField() const { return bsFilter; }

    // Raised when the window's load failed and it wants to go (at its first activation).
    std::function<void(TfrmPlan *window)> OnLoadFailed;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateControls();
    void HookProgress();
    void RunLoadingLoop();
    void SetUpUsableWindow();
    void AlignTableToChart();
    bool SameCalendar() const;
    void ShowCalendarField();
    void ShowSettingFileField();
    QString SysDataFile(const QString &fileName) const;

    TfrmHaupt &m_main;
    std::unique_ptr<TKX_AppSettings> m_settings;
    std::unique_ptr<TKX_SettingFileHeader> m_settingFileHeader;
    // The header outlives the document it is attached to; the window detaches it first.
    std::unique_ptr<TKX_PlanHeader> m_header;
    std::unique_ptr<TKX_BarDocument> m_document;
    std::unique_ptr<TKX_PlanWindowCommands> m_commands;

    QWidget *pnlBCal = nullptr;
    QLineEdit *edProjectTitle = nullptr;
    QDateEdit *bdcProjectStart = nullptr;
    QDateEdit *bdcProjectEnd = nullptr;
    QLabel *lblReadOnly = nullptr;
    QWidget *pnlGrid = nullptr;
    QSplitter *splPlan = nullptr;
    TKX_AdvStringGrid *agrPlan = nullptr;
    TKX_BarCalendar *bcalPlan = nullptr;
    QWidget *bmanPlan = nullptr;
    QLabel *bsProfilLabel = nullptr;
    QLabel *bsProfil = nullptr;
    QLabel *bsCalendarLabel = nullptr;
    QLabel *bsCalendar = nullptr;
    QLabel *bsSetFileLabel = nullptr;
    QLabel *bsSetFile = nullptr;
    QToolButton *bsFilter = nullptr;

    int m_loadResult = 0;
    bool m_tableOnly = false;
    bool m_createdFromHeader = false;
    bool m_activatedOnce = false;
    bool m_closed = false;
};
