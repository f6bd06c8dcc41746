#pragma once

#include "shell/ui/plan_window_commands.h"

#include <QWidget>

class TKX_RowLayout;

#include <functional>
#include <memory>

class QImage;
class QKeyEvent;
class QLabel;
class QUrl;
class QLineEdit;
class QDateEdit;
class QSplitter;
class TKX_TimeSpaceCalendar;
class QToolButton;
class TKX_AdvStringGrid;
class TKX_AppSettings;
class TKX_BarCalendar;
class TKX_BarDocument;
class TKX_CalendarLayer;
class TKX_IEBarDocument;
class TKX_PlanHeader;
class TKX_PlanToolTables;
class TKX_PlanWindowHost;
class TKX_SettingFileHeader;

// The document window: one per open plan, shown as an MDI child of the main window, which it
// reaches only through its host interface. It owns the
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
    TfrmPlan(TKX_PlanWindowHost &host, const TKX_PlanHeader *header, const QString &fileName,
             QWidget *parent = nullptr);
    ~TfrmPlan() override;

    TKX_PlanWindowHost &Host() const { return m_host; }
    TKX_BarDocument &BarDocument() const { return *m_document; }
    TKX_PlanHeader &PlanHeader() const { return *m_header; }
    TKX_BarCalendar &Chart() const { return *bcalPlan; }
    TKX_AdvStringGrid &Table() const { return *agrPlan; }
    // The scheduling database the new plan is read from: the header's file when it is one (the
    // database was opened), else its model when that is one (a new plan from a database model);
    // empty for any other plan.
    QString DatabaseSource() const;
    // The time-space diagram below table and chart (shown for time-space plans only).
    TKX_TimeSpaceCalendar &TimeSpaceDiagram() const { return *tscPlan; }
    TKX_AppSettings &SettingProfile() const { return *m_settings; }
    // The dispatcher, view switches, auto-save and closing question the main window works with.
    TKX_PlanWindowCommands &PlanCommands() override { return *m_commands; }
    const TKX_SettingFileHeader &SettingFileHeader() const { return *m_settingFileHeader; }

    // 0 when the plan is usable; else the failing result of the header check or of the load.
    int LoadResult() const { return m_loadResult; }
    // The window's exchange component (scheduling databases).
    TKX_IEBarDocument &Exchange();
    // Writes the plan as a project into a scheduling database (asking, on an existing file,
    // which project to overwrite or whether to add one): the component's result.
    int ExportToDatabase(const QString &fileName, const QString &templateFile);
    bool TableOnly() const { return m_tableOnly; }
    bool CreatedFromHeader() const { return m_createdFromHeader; }
    // The plan's file name as the window shows it (its caption).
    QString FileName() const;

    // Pushes the plan header into the window: caption, title, dates, ruler range, calendar and
    // settings file.
    void ApplyPlanHeader();
    // Brings the earliest bar of the working layer into the chart's view and the table to its
    // first row, so that a plan opens where its work is.
    void ShowFirstActivity();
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
    // The main window made this window the active one.
    void FormActivate();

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
    QLabel *Banner() const { return imgBanner; }
    QWidget *HintPanel() const { return pnlHint; }
    QLabel *HintLabel() const { return lblHint; }
    // The text drawn on the banner now.
    QString BannerText() const { return m_bannerText; }
    // The in-memory tables of the layer, bookmark, shape and bar tool windows.
    TKX_PlanToolTables &ToolTables() const { return *m_toolTables; }

    // The chart's hint: shown in the hint panel, or the banner with a new text when empty.
    void ShowHint(const QString &hint);
    // The maker's web site in the program's language, opened by a click on the banner.
    QUrl BannerUrl() const;
    // Opens an address in the default browser (replaced by tests).
    std::function<void(const QUrl &url)> OpenUrl;
    // The eleven banner texts, one of which is drawn at random.
    static const QStringList &BannerTexts();
    // The banner text's point size by its length: 18 up to 25 characters, 11 up to 84, else 10.
    static int BannerFontSize(int length);
    // The language path of the web site for a telephone country code.
    static QString BannerLanguagePath(int countryCode);
    // The banner picture with the text drawn on it.
    static QImage BannerImage(const QString &text);

    // Raised when the window's load failed and it wants to go (at its first activation).
    std::function<void(TfrmPlan *window)> OnLoadFailed;

    // The popup of the chart's command tables at a screen point: the grouping actions follow
    // what the selection allows (unless the plan is read-only), and the main window's grid
    // popup opens when the active layer is enabled.
    void ShowGridPopup(int x, int y);
    // A layer's visibility changed elsewhere (the layer tool window): its row of the layer
    // table follows, and for the target/actual layer the main window's "Soll-Ist Darstellung".
    void SetLayerVisible(int layerIndex, bool visible);

Q_SIGNALS:
    // The window goes: whoever shows its document or its tool tables lets go of them now, while
    // both are still there.
    void Unbinding(TfrmPlan *window);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void HookEvents();
    // The header's date edits: the plan's frame moves, within the plan's bars and each other.
    void ProjectStartChanged();
    void ProjectEndChanged();
    void SplitterMoved();
    // The table takes its share of the window's width again.
    void ApplyTableShare();
    // Widens the table pane of a plan without a share set by the user to its columns.
    // The width the table pane needs to show its columns up to "Ende" (all when none is).
    int TableWidthThroughEnd() const;
    void FitTablePane();
    void HookProgress();
    void RunLoadingLoop();
    // Fills the tables the tool windows show (layers, bookmarks, shapes) from the plan.
    void FillToolTables();
    void SetUpUsableWindow();
    // Builds the new plan from the crew-planning file the header names; false, after telling
    // why, when the file is no crew planning.
    bool ImportCrewPlanFile();
    // Reads a project of the scheduling database the header names; false when nothing was read
    // (cancelled in the project choice, or no database of projects).
    bool ImportDatabaseFile();

    void AlignTableToChart();
    bool SameCalendar() const;
    void ShowCalendarField();
    void ShowSettingFileField();
    QString SysDataFile(const QString &fileName) const;

    TKX_PlanWindowHost &m_host;
    std::unique_ptr<TKX_AppSettings> m_settings;
    std::unique_ptr<TKX_SettingFileHeader> m_settingFileHeader;
    // The header outlives the document it is attached to; the window detaches it first.
    std::unique_ptr<TKX_PlanHeader> m_header;
    std::unique_ptr<TKX_BarDocument> m_document;
    std::unique_ptr<TKX_PlanWindowCommands> m_commands;
    std::unique_ptr<TKX_PlanToolTables> m_toolTables;
    std::unique_ptr<TKX_IEBarDocument> m_exchange;
    QString m_bannerText;

    QWidget *pnlBCal = nullptr;
    QLineEdit *edProjectTitle = nullptr;
    QDateEdit *bdcProjectStart = nullptr;
    QDateEdit *bdcProjectEnd = nullptr;
    QLabel *lblReadOnly = nullptr;
    QWidget *pnlGrid = nullptr;
    QSplitter *splPlan = nullptr;
    TKX_AdvStringGrid *agrPlan = nullptr;
    TKX_BarCalendar *bcalPlan = nullptr;
    // Where the rows of table and chart stand (heights, the vertical offset, the rows in view):
    // the window's, read by both.
    std::unique_ptr<TKX_RowLayout> m_rowLayout;
    TKX_TimeSpaceCalendar *tscPlan = nullptr;
    QWidget *bmanPlan = nullptr;
    QLabel *bsProfilLabel = nullptr;
    QLabel *bsProfil = nullptr;
    QLabel *bsCalendarLabel = nullptr;
    QLabel *bsCalendar = nullptr;
    QLabel *bsSetFileLabel = nullptr;
    QLabel *bsSetFile = nullptr;
    QLabel *bsFilterLabel = nullptr;
    QToolButton *bsFilter = nullptr;
    QWidget *pnlBCal2 = nullptr;
    QLabel *imgBanner = nullptr;
    QWidget *pnlHint = nullptr;
    QLabel *lblHint = nullptr;

    int m_loadResult = 0;
    bool m_tableOnly = false;
    bool m_createdFromHeader = false;
    bool m_activatedOnce = false;
    bool m_closed = false;
};
