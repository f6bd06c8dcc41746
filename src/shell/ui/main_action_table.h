#pragma once

#include "views/chart_command.h"

#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

class QAction;
class QObject;

// Every action of the main window, in the order of the table below.
enum class TKX_MainActionId {
    // File
    FileStartAssist, FileNew, FileOpen, FileClose, FileSave, FileSaveAs, FileProperties, FileImport,
    FileExport, FilePreview, FilePrint, Exit,
    // Edit
    EditUndo, EditRedo, EditCut, EditCopy, EditPaste, EditDelete, EditSelectAll, EditDeleteLines,
    EditNewLine, EditBarDelete, EditOptColWidth, EditOptRowHeight, EditMultiDown, EditMultiUp,
    EditCollectDown, EditCollectUp, EditSigeDown, EditSiGeUp, EditTerminMove, EditFilter, EditLegend,
    SiGeGrafics, EditMessage,
    // Reached by the tool bar, the grid popup and keys
    EditLabelAdd, EditNote, AddBarProperties, AddColBarnode, AddRowBookmark, AddKoordination, TSOrderUp,
    TSOrderDown, TSOrderFront, TSOrderBack, BarText, BarNote, BarLinks, TSProperties,
    // View
    ViewProjects, ViewLayers, ViewBookmarks, ViewStyles, ViewShapes, ViewZoomIn, ViewZoomOut,
    ViewShowLinks, ViewShowBuffer, ViewShowBarText, ViewShowMultiText, ViewShowElapTime,
    ViewLabelsVisible, ViewSiGeTreeMode, ViewShowSollIst, ViewShowCriticalPath, ViewZoomAll,
    ViewZoomPrevious, ViewZoomExtents, ViewZoomSelected, ViewZoomRectangle, ViewZoomDays,
    ViewZoomToHours, ViewZoomToHHours, ViewZoomToQHours, ViewFilterAct,
    // Navigation
    NavJumpBarNode, NavWeekPlus, NavMonthPlus, NavYearPlus, NavYearMinus, NavMonthMinus, NavWeekMinus,
    NavToday,
    // Options
    OptProfiles, OptCalendar, OptPathFavorites, OptDocSave, OptSettings, OptUserAddress,
    // SiGe
    SiGeFromZVZ, SiGeStart, SiGeCoAssist, SiGeBuildSum,
    // Extras
    ExtraProCheck, ExtraASLibMenu, ExtraASLibPlan,
    // Window
    WinOverlapped, WinTiledVert, WinTiledHorz, WinMinimizeAll,
    // Help
    HelpContents, HelpSeek, HelpIndex, HelpTipOfDay, HelpOrderAssist, HelpVersionCheck, HelpDiagnose,
    HelpNetViewer, HelpAbout,
    // The font tool bar
    FontBold, FontItalic, FontUnderline, AlignLeft, AlignCenter, AlignRight,
    Count
};

// What must hold for an action to be enabled: every condition its row names.
enum TKX_ActionNeed : std::uint32_t {
    anNone = 0,
    anStarted = 1u << 0,      // the program start has finished its jobs
    anPlan = 1u << 1,         // a document window is active
    anWritable = 1u << 2,     // its plan can be changed (implies anPlan)
    anSiGePlan = 1u << 3,     // it is a health-and-safety or documentation plan
    anUndoSteps = 1u << 4,    // the plan has a step to undo
    anRedoSteps = 1u << 5,    // the plan has a step to redo
    anUndoFree = 1u << 6,     // the window runs no edit mode or load that holds Undo and Redo
    anDateDialog = 1u << 7,   // the window answers the chart's question for a new date
    anColorDialog = 1u << 8,  // the window answers the chart's question for a colour
    anGroupInto = 1u << 9,    // the selection may join a multi or group bar
    anUngroupMulti = 1u << 10, // the selection may leave its multi bar
    anUngroupGroup = 1u << 11, // the selection may leave its group bar
    anLayersWindow = 1u << 12, // the tool windows can be made
    anBookmarksWindow = 1u << 13,
    anStylesWindow = 1u << 14,
    anShapesWindow = 1u << 15,
    anSiGeFolder = 1u << 16,  // the health-and-safety program's folder is known
    anSafetyPlan = 1u << 17,  // it is a health-and-safety plan (not a documentation plan)
    anPlainPlan = 1u << 18,   // it is neither a health-and-safety nor a documentation plan
    anASInterface = 1u << 19, // the enterprise-search library can be bound
};
constexpr int kActionNeedCount = 20;

// When an action is shown: every condition its row names. A condition that asks about the active
// window is left out while there is none; an action whose conditions are all left out keeps its
// visibility.
enum TKX_ActionShow : std::uint32_t {
    asAlways = 0,
    asNotViewer = 1u << 0,      // hidden in viewer mode
    asWithChart = 1u << 1,      // hidden while the active window shows only a table
    asGroupingView = 1u << 2,   // hidden in viewer mode unless the active plan is a documentation plan
    asSiGePlan = 1u << 3,       // shown only for a health-and-safety or documentation plan
    asProjectData = 1u << 4,    // shown only when the project management data is there
    asNever = 1u << 5,          // never shown (reached through another action)
    asASInterface = 1u << 6,    // shown only while the enterprise-search library can be bound
};

// The plan state a checkable action mirrors when a window becomes active.
enum class TKX_ActionCheck { None, Buffer, MultiText, BarTexts, ElapsedTime, CriticalPath, SollIst, Links, Filter, TreeMode };

// One row of the action table.
struct TKX_MainActionRow {
    TKX_MainActionId Id;
    const char *Name;    // the object name
    const char *Caption; // UTF-8, with the accelerator
    QKeyCombination Shortcut;
    // The chart command the action sends to the active window; none for the others.
    std::optional<TKX_ChartCommand> Command;
    std::uint32_t Needs; // TKX_ActionNeed
    std::uint32_t Show;  // TKX_ActionShow
    bool Checkable;
    TKX_ActionCheck Check;
    // Waits for a dialog or subsystem that is not there yet: stays disabled, its status tip says so,
    // and its handler shows that message. Its conditions are those it will have.
    bool Pending;
    // The question asked before the command is sent; null for none.
    const char *Question;
};

// The facts the conditions are judged on.
struct TKX_ActionFacts {
    bool Started = false;
    bool Plan = false;
    bool Writable = false;
    bool SiGePlan = false;
    bool DocumentationPlan = false;
    bool SiGeFolder = false;
    bool UndoSteps = false;
    bool RedoSteps = false;
    bool UndoSuspended = false;
    bool DateDialog = false;
    bool ColorDialog = false;
    bool TableOnly = false;
    bool Viewer = false;
    bool ProjectData = false;
    bool LayersWindow = false;
    bool BookmarksWindow = false;
    bool StylesWindow = false;
    bool ShapesWindow = false;
    bool ASInterface = false;
    // What the selection allows; judged only when the popup asks (the chart's selection changes
    // without telling the main window), else these conditions count as met.
    struct Selection {
        bool GroupInto = false;
        bool UngroupMulti = false;
        bool UngroupGroup = false;
    };
    std::optional<Selection> Grouping;
};

// The table, in the order of TKX_MainActionId.
std::span<const TKX_MainActionRow> MainActionTable();
const TKX_MainActionRow &MainActionRow(TKX_MainActionId id);
// The row of the action with that object name; null when there is none.
const TKX_MainActionRow *FindMainActionRow(const QString &name);

// Whether the conditions of a row hold (pending rows included: their pending mark is apart).
bool ActionNeedsMet(std::uint32_t needs, const TKX_ActionFacts &facts);
// Whether the action is enabled: its conditions hold and it is not pending.
bool ActionEnabled(const TKX_MainActionRow &row, const TKX_ActionFacts &facts);
// Whether the action is shown; nothing when it keeps its visibility.
std::optional<bool> ActionVisible(const TKX_MainActionRow &row, const TKX_ActionFacts &facts);

// The status tip of pending actions.
extern const char *const kPendingActionHint;

// A new action made from its row: object name, caption, shortcut, checkable, disabled, and for
// a pending action its status tip.
QAction *MakeMainAction(TKX_MainActionId id, QObject *owner);
