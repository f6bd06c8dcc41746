/*
 * Brings the main window's actions to life and keeps them in step with the active plan window. The
 * constructor collects or creates the actions by object name, has the menus built from them, and
 * connects each to its effect. A triggered action finds the active plan at that moment, ends its
 * cell editing where there is one, and then sends a chart command or calls the plan directly.
 * Afterwards the facts about program and plan are gathered afresh and applied to every row of the
 * action table, which sets enabled state and visibility. Check marks are mirrored separately, when
 * a window becomes active or a switch has run. Actions must exist before the menus are built and
 * the effects are connected, because both go by name.
 */
#include "shell/ui/main_actions.h"

#include "document/timespace/time_space_list.h"

#include "shell/ui/main_action_table.h"

#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/charthost/chart_canvas.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "exchange/as_interface.h"
#include "exchange/ui/frm_as_dlg.h"
#include "exchange/ui/frm_export.h"
#include "exchange/ui/frm_import.h"
#include "foundation/busy_feedback.h"
#include "foundation/conversion_helpers.h"
#include "foundation/prompt.h"
#include "printing/ui/frm_plan_grafik.h"
#include "printing/ui/frm_printout.h"
#include "shell/plan_tool_tables.h"
#include "shell/program_state.h"
#include "shell/ui/frm_bar_props.h"
#include "shell/ui/frm_calendar_edit.h"
#include "shell/ui/frm_profile_edit.h"
#include "shell/ui/frm_doc_save.h"
#include "shell/ui/frm_diagnosis.h"
#include "shell/ui/frm_settings.h"
#include "shell/ui/path_favourites.h"
#include "shell/ui/version_check.h"
#include "shell/ui/frm_filter_edit.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_legend.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_progress_feedback.h"
#include "shell/ui/frm_user_address.h"
#include "shell/ui/plan_window_commands.h"
#include "shell/ui/print_flow.h"
#include "shell/ui/start_jobs.h"
#include "shell/ui/frm_best_assi.h"
#include "shell/ui/remote_support.h"
#include "foundation/path_macros.h"
#include "foundation/system_info.h"
#include "shell/ui/sige_actions.h"
#include "shell/ui/sister_programs.h"
#include "views/ui/bar_calendar.h"
#include "views/popup_caption_list.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_display.h"
#include "calendar/ui/date_ruler.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_zoom.h"
#include "views/ui/table_coupling.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace
{
using I = TKX_MainActionId;
// The caption names what the next click will do, so the hiding text stands while the info boxes
// are visible. Apply swaps the two on acViewLabelsVisible from the active plan's state.
const QString kLabelsHide = QStringLiteral("Alle Infoboxen &unsichtbar schalten");
const QString kLabelsShow = QStringLiteral("Alle Infoboxen &sichtbar schalten");

} // namespace

// The order of the steps matters: first the window's own actions are collected, then the rest are
// created, then the menus are built, then the menus are looked up, and last the effects are
// connected. A step moved forward would look for objects that do not exist yet.
TKX_MainActions::TKX_MainActions(TfrmHaupt &window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("alHaupt"));
    // The settings are read anew on each call, so a changed library file counts at the next probe.
    // Facts tests this function for being set before it calls it, and keeps the answer for the
    // updates that do not probe.
    ASInterfaceProbe = [this] {
        return IsASInterfaceAvailable(TAS_Settings::Read(m_window.State().ProgramSettings.Ini()).LibraryFile);
    };
    // The actions the window made itself (file, edit, navigation, zoom, help) join the list.
    for (QAction *action : window.findChildren<QAction *>()) {
        // Actions without an object name are left out, since all of them would share the empty
        // key. With emplace the first action found under a name stays, whereas Add replaces an
        // entry of the same name.
        if (!action->objectName().isEmpty())
            m_actions.emplace(action->objectName(), action);
    }
    CreateEditActions();
    CreateViewActions();
    CreateOtherMenus();
    CreateGridPopup();
    // Every action is there now: the menus and tool bars stand from the menu table.
    m_window.BuildMenus();
    // The menus are found by object name, so these strings must match the names given when the
    // menus are built. The pointers are kept because the popups are opened later.
    m_pmGrid = m_window.findChild<QMenu *>(QStringLiteral("pmGrid"));
    m_pmTimeSpace = m_window.findChild<QMenu *>(QStringLiteral("pmTimeSpace"));
    // The commands run after the menu closed: the item's bar is forgotten once they have.
    connect(m_pmTimeSpace, &QMenu::aboutToHide, this,
            [this] { QMetaObject::invokeMethod(this, [this] { m_popupBar = nullptr; }, Qt::QueuedConnection); });
    m_tbAnsicht = m_window.findChild<QToolBar *>(QStringLiteral("tbAnsicht"));
    // The two buttons were made in CreateViewActions without a menu, because the menus did not
    // exist then. Here each button gets its menu, both found by name.
    for (const auto &[button, menu] : {std::pair{"bbZoom", "pmZoom"}, std::pair{"bbToday", "pmNavigation"}})
        m_window.findChild<QToolButton *>(QLatin1String(button))
            ->setMenu(m_window.findChild<QMenu *>(QLatin1String(menu)));
    // Walks the whole action table and connects by name, so every row's action must be there by
    // now.
    ConnectEffects();
    // A change of window touches both halves of the display: what is enabled and shown, and which
    // check marks stand. The marks are set with setChecked, which does not emit triggered, so no
    // effect runs from here.
    connect(window.MdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        UpdateMainActions();
        ShowViewStates();
    });
    // Sets the first state without waiting for a window to be activated; with no plan open the
    // plan facts are all false.
    UpdateMainActions();
}

// The result follows the order of the action table. It is built on each call and holds plain
// pointers to actions that the caller does not own.
std::vector<QAction *> TKX_MainActions::PendingActions() const
{
    std::vector<QAction *> pending;
    for (const TKX_MainActionRow &row : MainActionTable())
        if (row.Pending)
            pending.push_back(Action(QLatin1String(row.Name)));
    return pending;
}

// The map is asked first; a name that is not in it is searched among the window's children, which
// finds actions added there after the constructor ran. Such a find is not stored in the map, and
// an unknown name gives null.
QAction *TKX_MainActions::Action(const QString &name) const
{
    const auto it = m_actions.find(name);
    if (it != m_actions.end())
        return it->second;
    return m_window.findChild<QAction *>(name);
}

// Makes the action from its table row, with the main window as owner, and enters it under its
// object name. With keys set, the action is also added to the window itself, so that its shortcut
// works although no menu holds it.
QAction *TKX_MainActions::Add(TKX_MainActionId id, bool keys)
{
    QAction *action = MakeMainAction(id, &m_window);
    if (keys)
        m_window.addAction(action);
    m_actions[action->objectName()] = action;
    return action;
}

// Makes only those edit actions that the window has not made itself; undo, redo, cut, copy and the
// like were collected in the constructor. A new row of the table needs its Add in one of these
// methods, or Apply finds no action for it.
void TKX_MainActions::CreateEditActions()
{
    for (I id : {I::EditSelectAll, I::EditDeleteLines, I::EditNewLine, I::EditBarDelete, I::EditOptColWidth,
                 I::EditOptRowHeight, I::EditMultiDown, I::EditMultiUp, I::EditCollectDown, I::EditCollectUp,
                 I::EditSigeDown, I::EditSiGeUp, I::EditTerminMove, I::EditFilter, I::EditLegend, I::SiGeGrafics,
                 I::EditMessage})
        Add(id);
    // In no menu: the tool bar, the grid popup and the keys reach them.
    for (I id : {I::EditLabelAdd, I::EditNote, I::AddBarProperties, I::AddColBarnode, I::AddRowBookmark,
                 I::AddKoordination, I::TSOrderUp, I::TSOrderDown, I::TSOrderFront, I::TSOrderBack})
        Add(id, true);
}

void TKX_MainActions::CreateViewActions()
{
    for (I id : {I::ViewShowLinks, I::ViewShowBuffer, I::ViewShowBarText, I::ViewShowMultiText,
                 I::ViewShowElapTime, I::ViewLabelsVisible})
        Add(id);
    // The tree display is the chart's default.
    Add(I::ViewSiGeTreeMode)->setChecked(true);
    for (I id : {I::ViewShowSollIst, I::ViewShowCriticalPath, I::ViewZoomAll, I::ViewZoomPrevious,
                 I::ViewZoomExtents, I::ViewZoomSelected, I::ViewZoomRectangle, I::ViewZoomDays,
                 I::ViewZoomToHours, I::ViewZoomToHHours, I::ViewZoomToQHours})
        Add(id);
    // Checked while the window's filter is on; its button opens the window's filter menu.
    Add(I::ViewFilterAct);

    // Jump and today join the moves (reached by their keys and the today button).
    Add(I::NavJumpBarNode, true);
    // Kept in a variable because the today button below takes it as its default action.
    QAction *today = Add(I::NavToday, true);

    // The view bar's buttons; their menus come from the menu table.
    auto *zoomButton = new QToolButton(&m_window);
    // The constructor looks the button up under this name to give it its menu, so the two strings
    // must stay equal.
    zoomButton->setObjectName(QStringLiteral("bbZoom"));
    // Pressing the face of the button zooms to the extents, while its arrow opens the zoom menu.
    // The action has to be added before this line, as it is looked up by name.
    zoomButton->setDefaultAction(Action(QStringLiteral("acViewZoomExtents")));
    zoomButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto *todayButton = new QToolButton(&m_window);
    todayButton->setObjectName(QStringLiteral("bbToday"));
    todayButton->setDefaultAction(today);
    todayButton->setPopupMode(QToolButton::MenuButtonPopup);
}

// Makes the remaining actions and also connects import, start assistant and tip of the day, which
// work without a plan. The effects of the others follow in ConnectEffects.
void TKX_MainActions::CreateOtherMenus()
{
    // File: the print, exchange and assistant commands stand ready for their subsystems.
    for (I id : {I::FileImport, I::FileExport, I::FilePreview, I::FilePrint, I::FileStartAssist, I::OptProfiles,
                 I::OptCalendar, I::OptPathFavorites, I::OptDocSave, I::OptSettings,
                 // The own address needs no plan.
                 I::OptUserAddress, I::SiGeFromZVZ, I::SiGeStart, I::SiGeCoAssist, I::SiGeBuildSum,
                 I::ExtraProCheck, I::ExtraASLibMenu})
        Add(id);
    // In contrast to the group above, this one is added to the window too, so its key works
    // without a menu entry.
    Add(I::ExtraASLibPlan, true);
    for (I id : {I::WinOverlapped, I::WinTiledVert, I::WinTiledHorz, I::WinMinimizeAll})
        Add(id);
    // The import builds a plan file of its own, which opens when the user asks for it.
    connect(Action(QStringLiteral("acFileImport")), &QAction::triggered, this, [this] {
        // The import gets the settings by address, so they stay those of the program state and are
        // not copied into the context.
        TKX_ProgramState &state = m_window.State();
        const TKX_ImportContext context{&state.UserSettings.Ini(), &state.ProgramSettings.Ini(), state.Folders().SysData,
                                        state.Folders().StdProject};
        const QString planFile = TfrmImport::ShowImport(&m_window, context);
        // An empty name means that there is nothing to open. The file is also checked on disk, so
        // a name without a file does not reach OpenDocumentFile.
        if (!planFile.isEmpty() && QFileInfo::exists(planFile))
            m_window.OpenDocumentFile(planFile);
    });
    // The start assistant from the File menu shows also when it is switched off at start.
    connect(Action(QStringLiteral("acFileStartAssist")), &QAction::triggered, this,
            [this] { ShowStartAssist(m_window.StartContext(), true); });
    // The tips need no plan: shown also when they are switched off at start.
    QAction *tip = Add(I::HelpTipOfDay, true);
    // Passing true asks for the tip even when it is switched off at program start.
    connect(tip, &QAction::triggered, this, [this] { ShowTipOfDay(m_window.StartContext(), true); });
    for (I id : {I::HelpOrderAssist, I::HelpVersionCheck, I::HelpDiagnose, I::HelpNetViewer})
        Add(id, true);
}

// Creates only the actions that open pages of the bar dialog. The popup menu itself is built with
// the other menus, and the page for each action is chosen in ConnectEffects.
void TKX_MainActions::CreateGridPopup()
{
    // The bar dialog's pages (properties, bar text, notes, links) open with the bar dialog.
    Add(I::BarText, true);
    Add(I::BarNote, true);
    Add(I::BarLinks, true);
    Add(I::TSProperties, true);
}

// The bar is remembered first, because popup returns at once and the chosen command runs later.
// The bar dialog's handler reads it and clears it; if another item or none is chosen, the queued
// reset after the menu closes does so. The pointer is only borrowed.
void TKX_MainActions::ShowTimeSpacePopup(const QPoint &at, TKX_BarNode *bar)
{
    m_popupBar = bar;
    UpdateMainActions();
    m_pmTimeSpace->popup(at);
}

// ---- effects --------------------------------------------------------------------------------

TKX_PlanWindowCommands *TKX_MainActions::ActivePlan() const
{
    // Every effect asks here at the moment it runs, so the actions hold no pointer to a plan that
    // might have been closed meanwhile.
    QMdiSubWindow *sub = m_window.MdiArea()->activeSubWindow();
    if (!sub) {
        // While the main window itself is inactive (a dialog, a test) the last active child
        // stays the plan the actions work on.
        const QList<QMdiSubWindow *> list = m_window.MdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
        // In activation order the window used last stands at the end of the list. With no child
        // window at all the result is null.
        sub = list.isEmpty() ? nullptr : list.last();
    }
    // The window's widget is asked whether it offers the plan port. A child window of another
    // kind, or one without a widget, gives null, and callers treat that as no plan being open.
    auto *port = sub ? dynamic_cast<TKX_PlanWindowPort *>(sub->widget()) : nullptr;
    return port ? &port->PlanCommands() : nullptr;
}

// Cell editing ends first, so the command works on a plan with no half-entered cell. The update
// afterwards uses the remembered library answer, as commands can follow each other quickly.
// Without an active plan nothing happens.
void TKX_MainActions::CommandToPlan(QObject * /*sender*/, TKX_ChartCommand command)
{
    if (TKX_PlanWindowCommands *plan = ActivePlan()) {
        plan->EndEditing();
        plan->DispatchPlanCommand(command);
        UpdateAfterEdit();
    }
}

// Connects a command that needs a yes first. The plan is checked before the prompt, so no question
// appears when there is nothing to act on.
void TKX_MainActions::Confirmed(QAction *action, TKX_ChartCommand command, const QString &question)
{
    connect(action, &QAction::triggered, this, [this, action, command, question] {
        TKX_PlanWindowCommands *plan = ActivePlan();
        if (!plan)
            return;
        plan->EndEditing();
        // Any answer but prOK drops the command; the cell editing has been ended by then all the
        // same.
        if (CurrentPrompt().Ask(pkConfirmation, question, pbOK | pbNo, prNo) != prOK)
            return;
        // CommandToPlan looks up the active plan again after the prompt, so the pointer from
        // before the question is not used for the command.
        CommandToPlan(action, command);
    });
}

// Works in two passes: the table gives each row its hint or its chart command, then the direct
// effects are connected by name. An action may have both; Qt runs connections in the order they
// were made, so the chart command comes first.
void TKX_MainActions::ConnectEffects()
{
    // The chart commands, after the row's question when it has one; a pending action says that
    // it is not there yet.
    for (const TKX_MainActionRow &row : MainActionTable()) {
        QAction *action = Action(QLatin1String(row.Name));
        // The pending mark is tested first, so a pending row that already names a command shows
        // the hint and does not send the command.
        if (row.Pending) {
            connect(action, &QAction::triggered, this, [] {
                CurrentPrompt().Tell(pkInformation, QString::fromUtf8(kPendingActionHint));
            });
        } else if (row.Command && row.Question) {
            Confirmed(action, *row.Command, QString::fromUtf8(row.Question));
        } else if (row.Command) {
            const TKX_ChartCommand command = *row.Command;
            connect(action, &QAction::triggered, this,
                    [this, action, command] { CommandToPlan(action, command); });
        }
    }

    // Direct calls on the active window's chart and plan, after its cell editing ended.
    auto onPlan = [this](const char *name, std::function<void(TKX_PlanWindowCommands &, QAction &)> effect) {
        // The helper looks the action up once, when connecting, but the plan anew on each trigger.
        // The effect gets the action too: a checkable action has already changed its mark when
        // triggered arrives, so isChecked gives the state the user wants.
        QAction *action = Action(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, action, effect] {
            if (TKX_PlanWindowCommands *plan = ActivePlan()) {
                plan->EndEditing();
                effect(*plan, *action);
            }
        });
    };
    // Shared by undo and redo; only the document call differs.
    auto undoStep = [this](TKX_PlanWindowCommands &plan, bool redo) {
        TKX_BarDocument &document = plan.Document();
        {
            // The tool windows' lists wait for the plan read back and refresh once.
            TfrmPlan *window = m_window.CurrentPlanForm();
            // The pause lasts to the end of this inner block, so it covers both the step and the
            // reading back by the chart. The update below the block runs when the pause is over.
            // Without a current plan form it gets null instead of tables.
            const TKX_ToolTablesPause pause(window ? &window->ToolTables() : nullptr);
            if (redo)
                document.Redo();
            else
                document.Undo();
            plan.Chart().ShowPlanReadAgain();
        }
        UpdateAfterEdit();
    };
    // The user's print mode chooses the brush mode; 0 lets the printer's sheet choose.
    auto printMode = [this] {
        // Read on each print or preview, so a changed setting counts the next time without a
        // restart.
        return m_window.State().UserSettings.ReadInteger(QStringLiteral("Grundeinstellungen"), QStringLiteral("PrintMode"), 0);
    };
    onPlan("acFilePrint", [this, printMode](TKX_PlanWindowCommands &plan, QAction &) {
        TKX_PrintFlow::PrintWithDialog(plan.Document(), &m_window, otPrinter, &plan, &plan.Chart(), printMode(),
                                       FontToText(m_window.State().StandardFont));
    });
    // Goes the same way as printing; only the target differs, otScreen in place of otPrinter.
    onPlan("acFilePreview", [this, printMode](TKX_PlanWindowCommands &plan, QAction &) {
        TKX_PrintFlow::PrintWithDialog(plan.Document(), &m_window, otScreen, &plan, &plan.Chart(), printMode(),
                                       FontToText(m_window.State().StandardFont));
    });
    // The coordination of health-and-safety plans.
    onPlan("acAddKoordination", [this](TKX_PlanWindowCommands &plan, QAction &) {
        sige_actions::AddKoordination(&m_window, plan);
        UpdateMainActions();
    });
    onPlan("acSiGeCoAssist", [this](TKX_PlanWindowCommands &plan, QAction &) {
        sige_actions::CoordinationAssistant(&m_window, plan);
        UpdateMainActions();
    });
    onPlan("acSiGeBuildSum", [this](TKX_PlanWindowCommands &plan, QAction &) {
        // The callback is kept apart from this call and may find the actions gone, so it holds a
        // QPointer and does nothing once that is null.
        sige_actions::BuildSharedFacilities(&m_window, plan, [self = QPointer<TKX_MainActions>(this)] {
            if (self)
                self->UpdateMainActions();
        });
    });
    onPlan("acViewSiGeTreeMode", [](TKX_PlanWindowCommands &plan, QAction &action) {
        sige_actions::SetTreeMode(plan, action.isChecked());
    });
    onPlan("acSiGeGrafics", [this](TKX_PlanWindowCommands &plan, QAction &) {
        // The chart is redrawn only when the dialog reports true.
        if (TfrmPlanGrafik::ShowPlanGraphics(&m_window, plan.Document()))
            plan.Chart().Invalidate();
    });
    onPlan("acFileExport", [this](TKX_PlanWindowCommands &plan, QAction &) {
        TKX_ProgramState &state = m_window.State();
        TfrmExport::ShowExport(&m_window, plan.Document(), &state.UserSettings.Ini(), state.Folders().StdProject);
    });
    // The preview opens as the user's settings say.
    TfrmPrintout::PreviewModeSetting = [window = QPointer<TfrmHaupt>(&m_window)] {
        // The function is stored in the print class, not in this object, and can outlive the
        // window. It therefore holds a QPointer and answers 1 once the window is gone.
        return window ? window->State().UserSettings.Basic().PreViewMode : 1;
    };
    onPlan("acEditUndo", [undoStep](TKX_PlanWindowCommands &plan, QAction &) { undoStep(plan, false); });
    onPlan("acEditRedo", [undoStep](TKX_PlanWindowCommands &plan, QAction &) { undoStep(plan, true); });
    onPlan("acEditSelectAll", [](TKX_PlanWindowCommands &plan, QAction &) {
        // Selects the bars of the active layer only; other layers keep their selection. A plan
        // without an active layer is merely redrawn.
        if (TKX_CalendarLayer *active = plan.Document().GetActiveLayer())
            active->Bars().SelectAll();
        plan.Chart().Invalidate();
    });

    // Navigation.
    struct Move {
        const char *name;
        // A pointer to the chart's method, so that one lambda serves all moves. Next week, for
        // example, is NavWeeks with 1 and the week before is NavWeeks with -1.
        void (TKX_BarCalendar::*step)(int);
        int by;
    };
    const Move moves[] = {
        {"acNavWeekPlus", &TKX_BarCalendar::NavWeeks, 1},   {"acNavWeekMinus", &TKX_BarCalendar::NavWeeks, -1},
        {"acNavMonthPlus", &TKX_BarCalendar::NavMonths, 1}, {"acNavMonthMinus", &TKX_BarCalendar::NavMonths, -1},
        {"acNavYearPlus", &TKX_BarCalendar::NavYears, 1},   {"acNavYearMinus", &TKX_BarCalendar::NavYears, -1},
        {"acNavToday", &TKX_BarCalendar::NavToday, 0},
    };
    for (const Move &move : moves) {
        // Step and count are copied because the table of moves is a local array that ends with
        // this method, while the lambda lives as long as the connection.
        const auto step = move.step;
        const int by = move.by;
        onPlan(move.name, [step, by](TKX_PlanWindowCommands &plan, QAction &) { (plan.Chart().*step)(by); });
    }

    // Zoom.
    struct Zoom {
        const char *name;
        std::function<void(TKX_BarCalendar &)> run;
    };
    const Zoom zooms[] = {
        {"acViewZoomIn", [](TKX_BarCalendar &c) { c.Zoom().ZoomIn(); }},
        {"acViewZoomOut", [](TKX_BarCalendar &c) { c.Zoom().ZoomOut(); }},
        {"acViewZoomAll", [](TKX_BarCalendar &c) { c.Zoom().ZoomAll(); }},
        {"acViewZoomExtents", [](TKX_BarCalendar &c) { c.Zoom().ZoomExtents(); }},
        {"acViewZoomSelected", [](TKX_BarCalendar &c) { c.Zoom().ZoomSelected(); }},
        {"acViewZoomRectangle", [](TKX_BarCalendar &c) { c.Zoom().StartZoomRectangle(true); }},
        {"acViewZoomDays", [](TKX_BarCalendar &c) { c.Zoom().ZoomDays(); }},
        {"acViewZoomToHours", [](TKX_BarCalendar &c) { c.Zoom().ZoomHours(); }},
        {"acViewZoomToHHours", [](TKX_BarCalendar &c) { c.Zoom().ZoomHalfHours(); }},
        {"acViewZoomToQHours", [](TKX_BarCalendar &c) { c.Zoom().ZoomQuarterHours(); }},
        {"acViewZoomPrevious", [](TKX_BarCalendar &c) { c.Zoom().ZoomPrevious(-1); }},
    };
    for (const Zoom &zoom : zooms) {
        // Copied for the same reason as the moves: the local array is gone when the action is
        // triggered.
        const auto run = zoom.run;
        onPlan(zoom.name, [run](TKX_PlanWindowCommands &plan, QAction &) { run(plan.Chart()); });
    }

    // View switches.
    onPlan("acViewShowLinks",
           [](TKX_PlanWindowCommands &plan, QAction &action) { plan.SetLinksVisible(action.isChecked()); });
    onPlan("acViewShowBuffer", [](TKX_PlanWindowCommands &plan, QAction &action) {
        // This switch belongs to the active layer, so another layer can have a different setting;
        // the bar text switch below belongs to the whole document.
        if (TKX_CalendarLayer *layer = plan.Chart().Rows().ActiveLayer())
            layer->SetShowBuffer(action.isChecked());
        plan.Chart().Invalidate();
    });
    onPlan("acViewShowBarText", [](TKX_PlanWindowCommands &plan, QAction &action) {
        plan.Document().SetShowBarTexts(action.isChecked());
        plan.Chart().Invalidate();
    });
    onPlan("acViewShowMultiText", [](TKX_PlanWindowCommands &plan, QAction &action) {
        if (TKX_CalendarLayer *layer = plan.Chart().Rows().ActiveLayer())
            layer->SetShowMultiText(action.isChecked());
        plan.Chart().Invalidate();
    });
    onPlan("acViewShowElapTime", [](TKX_PlanWindowCommands &plan, QAction &action) {
        plan.Chart().Display().SetShowElapsedTime(action.isChecked());
    });
    onPlan("acViewShowSollIst", [this](TKX_PlanWindowCommands &plan, QAction &action) {
        plan.ToggleSollIstLayer(action.isChecked());
        // The mark is set again from the plan, so it shows whether the layer is really visible and
        // not merely what was clicked.
        ShowViewState(MainActionRow(I::ViewShowSollIst), plan);
    });
    onPlan("acViewShowCriticalPath", [this](TKX_PlanWindowCommands &plan, QAction &) {
        // Turns the chart's own flag round instead of reading the action's mark. With the chain
        // off, MarkCriticalChain gets true, and the line below then takes the mark from the flag
        // as the chart left it.
        plan.Chart().Canvas().MarkCriticalChain(!plan.Chart().CriticalChainOn);
        ShowViewState(MainActionRow(I::ViewShowCriticalPath), plan);
    });
    onPlan("acViewFilterAct", [this](TKX_PlanWindowCommands &plan, QAction &) {
        // A click only switches the filter off; switching one on goes through the button's menu.
        // Since the click itself flips the mark, the next line puts it right: with no filter on, a
        // click would otherwise leave the button checked.
        plan.DeactivateFilter();
        ShowViewState(MainActionRow(I::ViewFilterAct), plan);
    });
    onPlan("acViewLabelsVisible", [this](TKX_PlanWindowCommands &plan, QAction &) {
        // Toggles by the plan's state, because this action shows its state in its caption. The
        // update that follows brings the new caption.
        plan.SetLabelsVisible(!plan.LabelsVisible());
        UpdateMainActions();
    });

    // The drawing order of the time-space diagram's selected item.
    for (const auto &[name, step] : {std::pair{"acTSOrderUp", 1}, {"acTSOrderDown", -1}, {"acTSOrderFront", -99},
                                     {"acTSOrderBack", 0}})
        onPlan(name, [step](TKX_PlanWindowCommands &plan, QAction &) { plan.Document().TimeSpaceItems().MoveItem(-1, step); });

    // The next frame drawn on the chart becomes an info box, written in the info box editor.
    onPlan("acEditLabelAdd", [](TKX_PlanWindowCommands &plan, QAction &) {
        // Only sets the chart's input mode; this handler itself changes nothing in the plan.
        plan.Chart().Input().Mode = TKX_ChartEditMode::LabelTool;
    });
    // The side editors of the plan: each visit is one undo step.
    onPlan("acEditLegend", [this](TKX_PlanWindowCommands &plan, QAction &) {
        if (TfrmLegende::Execute(plan.Document(), &m_window))
            plan.Chart().Invalidate();
        UpdateMainActions();
    });

    // The filters are files of their own: after OK every plan offers the new ones.
    connect(Action(QStringLiteral("acEditFilter")), &QAction::triggered, this, [this] {
        // The plan is optional here, which is why this is not connected through onPlan. With a
        // plan its cell editing ends before the dialog opens.
        TKX_PlanWindowCommands *plan = ActivePlan();
        if (plan)
            plan->EndEditing();
        const TKX_ProgramState &state = m_window.State();
        const QString standard = state.UserSettings.ReadString(TKX_UserSettings::kStandard, QStringLiteral("Profil"),
                                                               QStringLiteral("ZIVIZAV.KVF"));
        // Without a plan the profile name is empty, and the dialog has only the standard profile
        // from the user settings to go by.
        const QString planProfile = plan ? plan->Document().Profile().FileName() : QString();
        if (!TfrmFilter::Execute(state.Folders().SysData, standard, planProfile, &m_window))
            return;
        // All plan windows refill their menus, not just the active one, since they share the
        // filter files. The update afterwards lets the filter button take up the active window's
        // menu.
        for (TfrmPlan *window : m_window.PlanWindows())
            window->PlanCommands().FillFilterMenu();
        UpdateMainActions();
    });

    // The table's optimal column widths and row heights.
    onPlan("acEditOptColWidth", [this](TKX_PlanWindowCommands &plan, QAction &) { FitTable(plan, true); });
    onPlan("acEditOptRowHeight", [this](TKX_PlanWindowCommands &plan, QAction &) { FitTable(plan, false); });

    // The bar dialogs on the active window's plan, each on its page (the note action sends its
    // chart command too, which the chart leaves alone).
    const auto barDialog = [this](TKX_PlanWindowCommands &plan) {
        // Built anew for each opening, so it refers to the plan that is active at that moment. The
        // country list and the own address are passed by address and stay with the main window.
        return TKX_BarDialogContext{plan.Document(), plan.Chart(), &m_window.State().CountrySetting.CurrList(),
                                    &m_window.OwnAddress()};
    };
    // The note page has two entries because two actions lead to it, bbNote and acEditNote.
    const std::pair<const char *, TfrmEigenschaften::Page> barPages[] = {
        {"acAddBarProperties", TfrmEigenschaften::Page::General}, {"bbBarText", TfrmEigenschaften::Page::BarText},
        {"bbNote", TfrmEigenschaften::Page::Notes},               {"acEditNote", TfrmEigenschaften::Page::Notes},
        {"bbLinks", TfrmEigenschaften::Page::Links},
        {"bbTSProperties", TfrmEigenschaften::Page::TimeSpace},
    };
    for (const auto &[name, page] : barPages) {
        const TfrmEigenschaften::Page shown = page;
        onPlan(name, [this, barDialog, shown](TKX_PlanWindowCommands &plan, QAction &) {
            // From the time-space popup the dialog opens on the bar of the item under the pointer.
            TfrmEigenschaften::Open(barDialog(plan), shown, m_popupBar, &m_window);
            // Used up by this one opening; otherwise the next opening from the tool bar or a key
            // could land on the bar of an earlier popup.
            m_popupBar = nullptr;
            plan.Document().TimeSpaceItems().FreeShadowItems();
            UpdateMainActions();
        });
    }
    onPlan("acEditMessage", [this, barDialog](TKX_PlanWindowCommands &plan, QAction &) {
        TfrmRueckmeld::Open(barDialog(plan), &m_window);
        UpdateMainActions();
    });

    // Options.
    onPlan("acOptDocSave", [this](TKX_PlanWindowCommands &plan, QAction &) {
        TfrmDocSave::ProtectPlan(plan.Document(), &m_window);
    });
    // The own address needs no plan; every plan's forms show the new one.
    connect(Action(QStringLiteral("acOptUserAddress")), &QAction::triggered, this, [this] {
        // Only the active plan's cell editing is ended, though the new address afterwards goes to
        // the forms of every plan window.
        if (TKX_PlanWindowCommands *plan = ActivePlan())
            plan->EndEditing();
        if (!TfrmUserAddress::Execute(m_window.UserAddress, m_window.State().UserSettings, &m_window))
            return;
        for (TfrmPlan *window : m_window.PlanWindows())
            window->FillUserAddressFields(true);
    });

    // The calendars of the system data folder need no plan; the open plans follow the edits.
    connect(Action(QStringLiteral("acOptCalendar")), &QAction::triggered, this,
            [this] { ExecuteCalendarEditor(m_window); });
    // The profiles of the system data folder; open plans on a written profile reload it.
    connect(Action(QStringLiteral("acOptProfiles")), &QAction::triggered, this,
            [this] { ExecuteProfileEditor(m_window); });
    connect(Action(QStringLiteral("acOptSettings")), &QAction::triggered, this,
            [this] { ExecuteSettingsDialog(m_window); });
    connect(Action(QStringLiteral("acHelpDiagnose")), &QAction::triggered, this, [this] { ExecuteDiagnosis(m_window); });
    connect(Action(QStringLiteral("acHelpVersionCheck")), &QAction::triggered, this,
            [this] { RunUpdateCheck(m_window.State(), &m_window, true); });
    connect(Action(QStringLiteral("acHelpNetViewer")), &QAction::triggered, this,
            [this] { TKX_RemoteSupport::Open(m_window.State().Contacts.RemoteSupport); });
    InstallSisterPrograms(m_window, *this, GetLocaleCountryCode());
    // The order wizard works on the installation's order file in the system data folder.
    connect(Action(QStringLiteral("acHelpOrderAssist")), &QAction::triggered, this, [this] {
        TKX_OrderDlg order{QStringLiteral("Bestellassistent Korvina 3"),
                           ExpandPathMacros(m_window.State().Folders().SysData, QStringLiteral("Order.ini")),
                           m_window.State().Contacts.OrderMail};
        order.Execute(&m_window);
    });
    // Connected directly, as the dialog also opens without a plan; an open plan only has its cell
    // editing ended first.
    connect(Action(QStringLiteral("acOptPathFavorites")), &QAction::triggered, this, [this] {
        if (TKX_PlanWindowCommands *plan = ActivePlan())
            plan->EndEditing();
        TfrmFavorites dialog(m_window.State().Folders().Recent, &m_window);
        dialog.exec();
    });

    // The enterprise search (no cell editing to end).
    connect(Action(QStringLiteral("acExtraASLibMenu")), &QAction::triggered, this, [this] { OpenEnterpriseSearch(false); });
    connect(Action(QStringLiteral("acExtraASLibPlan")), &QAction::triggered, this, [this] { OpenEnterpriseSearch(true); });

    // Window arrangement (no cell editing to end).
    QMdiArea *area = m_window.MdiArea();
    connect(Action(QStringLiteral("acWinOverlapped")), &QAction::triggered, area, &QMdiArea::cascadeSubWindows);
    connect(Action(QStringLiteral("acWinTiledVert")), &QAction::triggered, this, [this] { TileWindows(true); });
    connect(Action(QStringLiteral("acWinTiledHorz")), &QAction::triggered, this, [this] { TileWindows(false); });
    connect(Action(QStringLiteral("acWinMinimizeAll")), &QAction::triggered, this, [area] {
        // The list is a copy, so windows changing their activation while they are minimized cannot
        // disturb the loop. It runs from the end, so the window created last goes first.
        const QList<QMdiSubWindow *> windows = area->subWindowList();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            (*it)->showMinimized();
    });
}

// Fits the table of the plan and reports a change only if a size really moved. A column fit is
// followed by a row fit, because the heights depend on the widths; a row fit leaves the columns
// alone.
void TKX_MainActions::FitTable(TKX_PlanWindowCommands &plan, bool columns)
{
    TKX_BarDocument &document = plan.Document();
    TKX_BarCalendar &chart = plan.Chart();
    TKX_TableCoupling &table = chart.TableCoupling();
    // A chart without a table has nothing to fit, so it returns before the busy state and the
    // status text are set.
    if (!table.HasTable())
        return;
    TKX_BusyScope busy(chart.Input());
    QLabel *status = m_window.StatusText();
    status->setText(columns ? QStringLiteral("Optimale Spaltenbreite wird berechnet ...")
                            : QStringLiteral("Optimale Zeilenhöhe wird berechnet ..."));
    // The widths and heights are kept in the plan: a fit that moved any of them is one change.
    auto measures = [&document] {
        // Collects all sizes in a fixed order, columns first and then the rows layer by layer, so
        // that two lists can be compared directly. With 3 columns and layers of 2 and 4 rows it
        // holds 3 + 2 + 4 = 9 numbers. Rows are counted from 1 up to and including the row count.
        std::vector<int> sizes;
        TKX_ProfilDef &profile = document.Profile();
        for (int i = 0; i < profile.Count(); ++i)
            sizes.push_back(TKX_ValueServices::GetColumnWidth(document, *profile.GetField(i)));
        for (const auto &layer : document.Layers())
            for (int r = 1; r <= layer->GetRowCount(); ++r)
                sizes.push_back(layer->GetRow(r)->Height());
        return sizes;
    };
    const std::vector<int> before = measures();
    // For rows the first test is already true, so AutoSizeColumns is not called. For columns the
    // heights are adjusted only when AutoSizeColumns returns true.
    if (!columns || table.AutoSizeColumns()) {
        table.AdjustAllRowHeights();
        table.UpdateGridRows(true);
    }
    // A fit that ends with the same sizes leaves the plan unmarked, so calling it twice in a row
    // does not count as a second change.
    if (measures() != before)
        document.DocumentChanged();
    status->clear();
}

// Opens the dialog for searching or, with import set, for importing. It works without a plan as
// well: document, bar and refresh callback are then left at their defaults.
void TKX_MainActions::OpenEnterpriseSearch(bool import)
{
    const TKX_ProgramState &state = m_window.State();
    const TAS_Settings settings = TAS_Settings::Read(state.ProgramSettings.Ini());
    TfrmASDlg::Start start;
    start.DialogMode = import ? TfrmASDlg::dmImport : TfrmASDlg::dmSearch;
    start.LibraryFile = settings.LibraryFile;
    start.PartnerKey = settings.PartnerKey();
    // The address is copied part by part, so the dialog's start data does not refer back to the
    // main window's address.
    for (int part = 0; part < TKX_UserAddress::PartCount; ++part)
        start.UserAddress[size_t(part)] = m_window.UserAddress.Parts[size_t(part)];
    start.SystemCountry = state.CountrySetting.Country;
    if (TKX_PlanWindowCommands *plan = ActivePlan()) {
        TKX_BarCalendar &chart = plan->Chart();
        start.Document = &plan->Document();
        // The bar the chart's popup was last opened for: the second command table's, else the first's.
        start.Bar = chart.Commands().ChartCommands().PopupBar;
        if (!start.Bar)
            start.Bar = chart.Commands().EditCommands().PopupBar;
        // Redraws the three views of the plan: chart, table and, if there is one, the date ruler.
        // The callback holds a reference to the chart and may be called only while that chart
        // exists.
        start.RefreshWindow = [&chart] {
            chart.Invalidate();
            chart.TableCoupling().RepaintAll();
            if (TKX_DateRuler *ruler = chart.DateRuler())
                ruler->update();
        };
    }
    TfrmASDlg::Open(start, &m_window);
    UpdateMainActions();
}

// Divides the area evenly among the windows that are not minimized: side by side in full height,
// or one above the other in full width. Minimized windows stay as they are.
void TKX_MainActions::TileWindows(bool sideBySide)
{
    QMdiArea *area = m_window.MdiArea();
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        if (!sub->isMinimized())
            windows << sub;
    }
    // Also keeps the divisions below from dividing by zero.
    if (windows.isEmpty())
        return;
    const QRect client = area->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QRect rect;
        if (sideBySide) {
            // Whole-number division: an area 1000 wide with 3 windows gives strips of 333 starting
            // at 0, 333 and 666, and 1 pixel stays free at the right edge. The heights below work
            // the same way.
            const int width = client.width() / count;
            rect = QRect(client.left() + i * width, client.top(), width, client.height());
        } else {
            const int height = client.height() / count;
            rect = QRect(client.left(), client.top() + i * height, client.width(), height);
        }
        // A maximized window has to return to its normal state first, so that the rectangle set
        // next is the one it shows.
        windows[i]->showNormal();
        windows[i]->setGeometry(rect);
    }
}

// ---- the rule -------------------------------------------------------------------------------

void TKX_MainActions::BindPlan(TKX_PlanWindowCommands &plan)
{
    // Only the active plan's undo state is on display, so a change in a background window is
    // ignored; it is picked up when that window is activated. The handler is stored in the plan it
    // refers to.
    plan.OnUndoStateChanged = [this, &plan] {
        if (ActivePlan() == &plan)
            UpdateAfterEdit();
    };
}

// Counts instead of setting a flag, so that holds can nest. After two calls the first
// ResumeUndoRedo brings the count from 2 to 1 and undo stays held; the second brings it to 0 and
// frees it.
void TKX_MainActions::SuspendUndoRedo()
{
    // Also while plans are opened: the load runs inside the opening.
    ++m_undoSuspended;
    // Calls Apply directly, as UpdateMainActions would return without doing anything while Opening
    // is set.
    Apply(Facts());
}

void TKX_MainActions::ResumeUndoRedo()
{
    // A resume without a matching suspend is ignored, so the count cannot fall below zero and
    // upset later pairs.
    if (m_undoSuspended == 0)
        return;
    --m_undoSuspended;
    Apply(Facts());
}

// The full form, which asks the library probe again; UpdateAfterEdit uses the other one with
// false.
TKX_ActionFacts TKX_MainActions::Facts() const
{
    return Facts(true);
}

TKX_ActionFacts TKX_MainActions::Facts(bool probeLibrary) const
{
    // Everything starts as false, and the selection facts stay empty here. Only UpdateForPopup
    // fills them in.
    TKX_ActionFacts facts;
    const TKX_ProgramState &state = m_window.State();
    facts.Started = m_window.StartFinished();
    facts.Viewer = state.ViewerMode;
    facts.ProjectData = state.ProjectDataPresent;
    facts.UndoSuspended = m_undoSuspended > 0;
    facts.LayersWindow = m_window.ToolWindowAvailable(TKX_ToolWindowKind::Layers);
    facts.BookmarksWindow = m_window.ToolWindowAvailable(TKX_ToolWindowKind::Bookmarks);
    facts.StylesWindow = m_window.ToolWindowAvailable(TKX_ToolWindowKind::Styles);
    facts.ShapesWindow = m_window.ToolWindowAvailable(TKX_ToolWindowKind::Shapes);
    // The answer is remembered between calls. Without probeLibrary the remembered one is used,
    // except on the very first call, when there is none yet and the probe has to run.
    if (probeLibrary || !m_libraryBound)
        m_libraryBound = ASInterfaceProbe && ASInterfaceProbe();
    facts.ASInterface = *m_libraryBound;
    // All facts in this block stay false without a plan, even the one about the folder, which
    // comes from the program state.
    if (TKX_PlanWindowCommands *plan = ActivePlan()) {
        // Plan types: 1 health-and-safety, 2 documentation.
        const int type = plan->Document().GetPlanType();
        facts.Plan = true;
        facts.Writable = !plan->IsPlanReadOnly();
        // Type 2 sets both this fact and DocumentationPlan, type 1 sets only this one, and any
        // other type sets neither.
        facts.SiGePlan = type == 1 || type == 2;
        facts.DocumentationPlan = type == 2;
        facts.SiGeFolder = !state.SalvanaFolder.isEmpty();
        // A position above 0 means there is a step behind it to take back; the steps ahead are
        // counted separately for redo.
        facts.UndoSteps = plan->Document().UndoPosition() > 0;
        facts.RedoSteps = plan->Document().RedoCount() > 0;
        // Tests only whether a handler is set on the chart; the handler is not called.
        facts.DateDialog = bool(plan->Chart().OnTerminChange);
        facts.ColorDialog = bool(plan->Chart().OnColorChange);
        facts.TableOnly = plan->TableOnly;
    }
    return facts;
}

// The full update, including the library probe. While Opening is set it does nothing, so an update
// is needed after the flag is cleared to show the new state.
void TKX_MainActions::UpdateMainActions()
{
    if (Opening)
        return;
    Apply(Facts());
}

// The lighter update for commands, undo steps and changes of the undo state. It does not ask the
// library again, so a change there shows only after a full update.
void TKX_MainActions::UpdateAfterEdit()
{
    if (Opening)
        return;
    Apply(Facts(false));
}

QAction *TKX_MainActions::RowAction(size_t index, const TKX_MainActionRow &row) const
{
    // The cache grows as the table is walked. An index must stand for the same row on every call,
    // which holds because Apply counts through the table in its fixed order.
    if (m_rowActions.size() <= index)
        m_rowActions.resize(index + 1);
    // A QPointer turns null when its action is destroyed, so the name is then looked up again and
    // no dead pointer is returned. The reference is taken after the resize, which could have moved
    // the elements.
    QPointer<QAction> &action = m_rowActions[index];
    if (!action)
        action = Action(QLatin1String(row.Name));
    return action;
}

// Judges the grouping actions by the given selection, which ordinary updates leave out. The result
// lasts until the next ordinary update, after which those conditions count as met again.
void TKX_MainActions::UpdateForPopup(const TKX_ActionFacts::Selection &selection)
{
    TKX_ActionFacts facts = Facts();
    facts.Grouping = selection;
    Apply(facts);
}

// The single place where facts become visible state; the update methods differ only in the facts
// they hand over.
void TKX_MainActions::Apply(const TKX_ActionFacts &facts)
{
    size_t index = 0;
    for (const TKX_MainActionRow &row : MainActionTable()) {
        QAction *action = RowAction(index++, row);
        action->setEnabled(ActionEnabled(row, facts));
        // No value means that the row's conditions say nothing at present, so the action keeps the
        // visibility it had.
        if (const std::optional<bool> visible = ActionVisible(row, facts))
            action->setVisible(*visible);
    }
    // The font bar and colour box are no rows of the table, so their condition stands here: a plan
    // that can be changed.
    m_window.FontBar()->setEnabled(facts.Plan && facts.Writable);
    m_window.FontColorBox()->setEnabled(facts.Plan && facts.Writable);

    // Looked up only when the facts name a plan, so the caption and filter below agree with the
    // facts applied above.
    TKX_PlanWindowCommands *plan = facts.Plan ? ActivePlan() : nullptr;
    if (plan) {
        Action(QStringLiteral("acViewLabelsVisible"))->setText(plan->LabelsVisible() ? kLabelsHide : kLabelsShow);
    }
    // The filter button opens the window's filter menu and shows whether a filter is on.
    QAction *filter = Action(QStringLiteral("acViewFilterAct"));
    // Set only when it changes: setting a menu announces the action changed to every widget
    // that shows it.
    if (QMenu *menu = plan ? plan->FilterMenu() : nullptr; filter->menu<QMenu *>() != menu)
        filter->setMenu(menu);
    // Without a plan the mark is cleared. Since setChecked does not emit triggered, this does not
    // run the handler that switches the filter off.
    filter->setChecked(plan && plan->FilterActive());
}

// Copies one state from the plan to its action's check mark, in that direction only. Switch
// handlers also call it after their work, to replace the mark the click left behind.
void TKX_MainActions::ShowViewState(const TKX_MainActionRow &row, TKX_PlanWindowCommands &plan)
{
    // May be null; the two states that belong to a layer then show as unchecked.
    const TKX_CalendarLayer *layer = plan.Document().GetActiveLayer();
    bool on = false;
    switch (row.Check) {
    case TKX_ActionCheck::None:
        // Returns before the mark is set, so actions that mirror no state are left untouched.
        return;
    case TKX_ActionCheck::Buffer:
        on = layer && layer->ShowBuffer();
        break;
    case TKX_ActionCheck::MultiText:
        on = layer && layer->ShowMultiText();
        break;
    case TKX_ActionCheck::BarTexts:
        on = plan.Document().ShowBarTexts();
        break;
    case TKX_ActionCheck::ElapsedTime:
        on = plan.Chart().Display().ShowElapsedTime();
        break;
    case TKX_ActionCheck::CriticalPath:
        on = plan.Chart().CriticalChainOn;
        break;
    case TKX_ActionCheck::SollIst:
        on = plan.SollIstVisible();
        break;
    case TKX_ActionCheck::Links:
        on = plan.LinksVisible();
        break;
    case TKX_ActionCheck::Filter:
        on = plan.FilterActive();
        break;
    case TKX_ActionCheck::TreeMode:
        on = plan.Chart().TableCoupling().TreeDisplay;
        break;
    }
    Action(QLatin1String(row.Name))->setChecked(on);
}

// Goes through the whole table, as rows without a state to mirror drop out by themselves. Without
// an active plan the marks stay as the last window left them.
void TKX_MainActions::ShowViewStates()
{
    TKX_PlanWindowCommands *plan = ActivePlan();
    if (!plan)
        return;
    for (const TKX_MainActionRow &row : MainActionTable())
        ShowViewState(row, *plan);
}
