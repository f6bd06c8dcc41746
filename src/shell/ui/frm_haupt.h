#pragma once

#include "foundation/font.h"
#include "shell/ui/plan_dialogs.h"
#include "shell/ui/plan_window_host.h"
#include "shell/ui/start_jobs.h"
#include "shell/user_address.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QTextCharFormat;
class QTimer;
class QToolBar;
class TKX_CalendarField;
class TKX_MainActions;
class TfrmPlan;
class TKX_PlanHeader;
class TKX_ProgramState;

// The tool windows that outlive the document windows, docked as tabs into the dock area on the
// left or floating.
enum class TKX_ToolWindowKind { Layers, Bookmarks, Styles, Shapes };

// The main window: an MDI frame whose children are the document windows, with the dock area of
// the tool windows on its left, the status bar, and the start and end steps that need a window.
// Other windows reach the program's shared state through it (State()).
class TfrmHaupt : public QMainWindow, public TKX_PlanWindowHost
{
    Q_OBJECT
public:
    // Creates the window and runs the creation steps (state.Create with the arguments, then the
    // window's own: position, status bar, tool bar positions).
    TfrmHaupt(TKX_ProgramState &state, const QStringList &arguments, QWidget *parent = nullptr);
    ~TfrmHaupt() override;

    TKX_ProgramState &State() override { return m_state; }
    QMdiArea *MdiArea() const { return m_mdiArea; }

    // The steps when the window is shown: registry values, the tool windows open at the last
    // exit, the dock splitter. Called once, right after show().
    void FormShow();
    // Restores the window when minimised, else brings it to the front (asked by a later start).
    void BringToFront();
    // What the start-up jobs need of this window.
    TKX_StartContext StartContext();
    // The program start has finished its jobs (New, Open and Exit are off until then).
    void SetStartActionsEnabled(bool enabled);
    bool StartFinished() const { return m_startFinished; }

    // ---- Tool windows and the dock area ----
    using ToolWindowFactory = std::function<QWidget *(QWidget *owner)>;
    // The tool windows are built by their own forms; each registers how it is made. A tool window
    // without a factory keeps its action disabled.
    void SetToolWindowFactory(TKX_ToolWindowKind kind, ToolWindowFactory factory);
    QAction *ToolWindowAction(TKX_ToolWindowKind kind) const;
    // A factory for the tool window is registered.
    bool ToolWindowAvailable(TKX_ToolWindowKind kind) const;
    QWidget *ToolWindow(TKX_ToolWindowKind kind) const;
    // The view action's handler: opens (docked as the dock area's page in front where the user
    // left it docked, else floating: where the user left it, or at a first start inside this
    // window below its tool bars beside the other tool windows) or brings to the front when
    // checked, closes when unchecked.
    void ExecuteToolWindowAction(TKX_ToolWindowKind kind, bool checked);
    // Where a floating tool window dropped by the user docks: the dock area, or while it is
    // closed a strip at the left edge of the client area (screen coordinates).
    QRect DockDropZone() const;
    // Docks a tool window as a tab (refused for windows that are no tool windows and for a second
    // window of the same name); the dock area becomes at least as wide as the window was.
    bool DockToolWindow(QWidget *window);
    // Lets a docked tool window float where it stood; refused unless [Grundeinstellungen]
    // AllowUndock is set.
    bool UndockToolWindow(QWidget *window);
    bool IsDocked(const QWidget *window) const;
    // Shows the dock area (width 0: a quarter of the client width unless it is open already) or
    // hides it.
    void ShowDockPanel(bool show, int width);
    int DockPanelWidth() const;
    bool DockSplitterVisible() const;
    QTabWidget *DockPages() const { return m_pcDock; }

    // ---- Window positions (per-user settings, one section per window name) ----
    void LoadFormPos(QWidget *form);
    void SaveFormPos(QWidget *form);
    void RestoreBarPositions();
    void SaveBarPositions();

    // ---- Edit shortcuts ----
    // Takes the shortcuts off Cut, Copy, Paste and Delete while a cell or value field is edited,
    // so that the keys reach the editor; RestoreEditShortCuts puts Ctrl+X, Ctrl+C, Ctrl+V and Del
    // back.
    void ClearEditShortCuts() override;
    void RestoreEditShortCuts() override;

    // Builds the menus, popups and tool bars from the menu table once every action is made (the
    // plan actions call it before their first update).
    void BuildMenus();

    // ---- Standard font and the font tool bar ----
    // The standard font from the per-user settings, shown in the font tool bar.
    void LoadStandardFont();
    QFontComboBox *FontNameBox() const { return m_bfcFontName; }
    QComboBox *FontSizeBox() const { return m_bcFontSize; }
    QComboBox *FontColorBox() const { return m_bccFontColor; }
    QToolBar *FontBar() const { return m_tbSchriftart; }
    // What a change in the font tool bar alters.
    enum class FontBarPart { Name, Size, Color, Bold, Italic, Underline, AlignLeft, AlignCenter, AlignRight };
    // Applies a change the user made in the font tool bar to the active plan: while a rich-text
    // cell is edited only that attribute to the editor's selection, else the bar's whole font to
    // the selected rows' texts or the current cell (one undo step).
    void FontBarChanged(FontBarPart part);
    // The font the bar shows: name, size (when above 0), colour and the three style buttons.
    TKX_Font FontFromBar() const;
    // The bar shows a font (name, size, colour, style buttons); nothing flows back to a plan.
    void ShowFontInBar(const TKX_Font &font);
    // The bar mirrors the font of the value in the table's current cell; with none, the
    // standard font.
    void MirrorFieldFont(const TKX_CalendarField *value) override;
    // The bar mirrors the rich-text editor's selection and its paragraph alignment.
    void MirrorRichSelection(const QTextCharFormat &format, Qt::Alignment alignment) override;

    // ---- Plans: opening, creating, saving (frm_haupt_files.cpp) ----
    // The dialogs the plan roads open; the program start plugs in the real ones.
    TKX_PlanDialogs PlanDialogs;
    // The user's own address, written into the address fields of every plan's print forms.
    TKX_UserAddress UserAddress;
    // Opens a plan file: nothing for an empty name or a missing file; a Microsoft Project
    // database is refused (no exchange yet); anything else goes to OpenPlan.
    void OpenDocumentFile(const QString &fileName);
    // The one road by which every plan window is made: shows the window that has the name
    // already, else creates one (from the header when given: a new plan). An empty name or one
    // of an open "Noname" plan becomes the lowest free "Noname<n>.kvd". Null when no usable
    // window came of it.
    TfrmPlan *OpenPlan(const QString &fileName, const TKX_PlanHeader *header);
    // Builds a new plan from a crew-planning file (its window; null when none came of it).
    TfrmPlan *ImportCrewPlan(const QString &fileName);
    // The new-plan dialog road ("Neu"): on OK a new plan with the dialog's header.
    void NewPlan(const TKX_PlanHeader *header, bool templateFlag);
    // Saves the plan of a window, asking for a name (and the version) when the plan has none
    // yet, is no plan file, is a restored copy, or "Speichern unter" was chosen.
    void SaveDocument(TfrmPlan *window);
    // The save command ("Speichern"): SaveDocument, then "Speichern unter" is off again.
    void SavePlan(TfrmPlan *window) override;
    // The plan-properties dialog road ("Eigenschaften") on the active plan.
    void EditPlanProperties();
    // The document window that is active, else null.
    TfrmPlan *CurrentPlanForm() const;
    // The open document windows in the order they were opened (the window list).
    QList<TfrmPlan *> PlanWindows() const;
    // The name an unsaved plan gets: the lowest "Noname<n>.kvd" no window shows (for a name
    // containing "Noname"), else the name itself; *open the window that shows it already.
    QString FindPlanWindow(const QString &fileName, TfrmPlan **open) const;
    bool IsOpening() const { return m_opening; }
    // Recent files, newest first, at most 40.
    const QStringList &RecentFiles() const { return m_recentFiles; }
    void AddRecentFile(const QString &fileName);
    // Drops a file from the recent files (one that is gone or no plan file).
    void RemoveRecentFile(const QString &fileName);
    QMenu *RecentFilesMenu() const { return m_mnuRecent; }
    QMenu *WindowMenu() const { return m_mnuWindow; }
    // The desktop's open request "[FileOpen(<path>)]" as it arrives over the one-instance
    // channel.
    void ExecuteOpenRequest(const QString &request);
    // The path inside an open request; empty when it is none.
    static QString FileOfOpenRequest(const QString &request);
    // Called by a document window that goes.
    void PlanWindowClosed(TfrmPlan *window) override;

    QAction *acFileSave = nullptr;
    QAction *acFileSaveAs = nullptr;
    QAction *acFileClose = nullptr;
    QAction *acFileProperties = nullptr;

    // ---- Status bar ----
    QLabel *StatusText() const { return m_bsStatus; }
    QProgressBar *StatusProgress() const { return m_bpProgress; }
    QLabel *ComputerNamePanel() const { return m_bsComputerName; }
    QLabel *DatePanel() const { return m_bsDatum; }
    QLabel *CountryPanel() const { return m_bsCountry; }
    void UpdateClock();
    void UpdateStatusWidths();

    QAction *acFileNew = nullptr;
    QAction *acFileOpen = nullptr;
    QAction *acExit = nullptr;
    QAction *acViewProjects = nullptr;
    QAction *acEditUndo = nullptr;
    QAction *acEditRedo = nullptr;
    QAction *acEditCut = nullptr;
    QAction *acEditCopy = nullptr;
    QAction *acEditPaste = nullptr;
    QAction *acEditDelete = nullptr;
    QAction *acNavWeekPlus = nullptr;
    QAction *acNavMonthPlus = nullptr;
    QAction *acNavYearPlus = nullptr;
    QAction *acNavWeekMinus = nullptr;
    QAction *acNavMonthMinus = nullptr;
    QAction *acNavYearMinus = nullptr;
    QAction *acViewZoomIn = nullptr;
    QAction *acViewZoomOut = nullptr;
    QAction *acHelpContents = nullptr;
    QAction *acHelpSeek = nullptr;
    QAction *acHelpIndex = nullptr;
    QAction *acHelpAbout = nullptr;
    QAction *bbFontBold = nullptr;
    QAction *bbFontItalic = nullptr;
    QAction *bbFontUnderline = nullptr;
    QAction *bbAlignLeft = nullptr;
    QAction *bbAlignCenter = nullptr;
    QAction *bbAlignRight = nullptr;

    // The plan actions of the menus and tool bars with their enable rule.
    TKX_MainActions &Actions() const { return *m_actions; }

    // ---- The document windows' host ----
    const TKX_PlanDialogs &Dialogs() const override { return PlanDialogs; }
    const TKX_UserAddress &OwnAddress() const override { return UserAddress; }
    void SetStatusText(const QString &text) override;
    QString CurrentStatusText() const override;
    void SetProgress(int percent) override;
    int CurrentProgress() const override;
    void SuspendUndoRedo() override;
    void ResumeUndoRedo() override;
    void RefreshActions() override;
    void RefreshViewStates() override;
    void ShowRowPopup(const QPoint &at, bool canGroupInto, bool canUngroupMulti, bool canUngroupGroup) override;
    void ShowTimeSpacePopup(const QPoint &at, TKX_BarNode *bar) override;

    // Asked for the about box; the program start installs it.
    std::function<void()> OnAbout;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ToolSlot {
        QString Name;    // the window's name and settings section
        QString FlagKey; // [Standard] key: open at exit
        int Width = 0;
        int TabImage = -1;
        QAction *Action = nullptr;
        QPointer<QWidget> Window;
        ToolWindowFactory Factory;
        int UndockedWidth = 0;
        // Since when the window floats shown; the window manager's own first moves do not dock it.
        qint64 FloatingSince = 0;
    };

    void CreateActions();
    void CreateFileActions();
    void LoadRecentFiles();
    void SaveRecentFiles();
    void FillRecentMenu();
    void FillWindowMenu();
    void CreateFontBar();
    // Only the user's own changes in the bar are applied, not those made while it shows a font.
    void HookFontBar();
    void CreateStatusBar();
    void ShowCountryFlag();
    void FormDestroy();
    ToolSlot &Slot(TKX_ToolWindowKind kind) { return m_tools[static_cast<size_t>(kind)]; }
    const ToolSlot &Slot(TKX_ToolWindowKind kind) const { return m_tools[static_cast<size_t>(kind)]; }
    ToolSlot *SlotOf(const QWidget *window);
    bool AnyToolWindowDocked() const;
    void SetDockPanelWidth(int width);
    void CloseToolWindow(ToolSlot &slot);
    // A floating tool window without a kept place: inside the client area at its top, beside
    // the other floating tool windows.
    void PlaceToolWindowBesideOthers(QWidget *window);
    // A floating tool window moved by the user: docks when it is let go over the drop zone.
    void ToolWindowMoved(QWidget *window);
    int ScaledWidth(int width) const;

    TKX_ProgramState &m_state;
    QSplitter *m_splDock = nullptr;
    QWidget *m_pnlDock = nullptr;
    QTabWidget *m_pcDock = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QLabel *m_bsStatus = nullptr;
    QProgressBar *m_bpProgress = nullptr;
    QLabel *m_bsComputerName = nullptr;
    QLabel *m_bsDatum = nullptr;
    QLabel *m_bsCountry = nullptr;
    QTimer *m_timDatum = nullptr;
    QToolBar *m_tbDatei = nullptr;
    QToolBar *m_tbBearbeiten = nullptr;
    QToolBar *m_tbSchriftart = nullptr;
    QFontComboBox *m_bfcFontName = nullptr;
    QComboBox *m_bcFontSize = nullptr;
    QComboBox *m_bccFontColor = nullptr;
    std::array<ToolSlot, 4> m_tools;
    // A floating tool window being moved: looked at once it has stood still a moment.
    QTimer *m_dockDrop = nullptr;
    QPointer<QWidget> m_movedTool;
    TKX_MainActions *m_actions = nullptr; // owned as a child
    int m_splitterRestorePos = 0;
    bool m_destroyed = false;
    bool m_opening = false;
    bool m_saveAs = false;
    QStringList m_recentFiles;
    QList<QPointer<TfrmPlan>> m_planWindows;
    QMenu *m_mnuRecent = nullptr;
    QMenu *m_mnuWindow = nullptr;
    QList<QAction *> m_windowEntries;
    bool m_shown = false;
    bool m_startFinished = false;
};
