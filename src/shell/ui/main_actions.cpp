#include "shell/ui/main_actions.h"

#include "shell/ui/main_action_table.h"

#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/charthost/chart_canvas.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "foundation/busy_feedback.h"
#include "foundation/prompt.h"
#include "shell/program_state.h"
#include "shell/ui/frm_doc_save.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_user_address.h"
#include "shell/ui/plan_window_commands.h"
#include "shell/ui/print_flow.h"
#include "shell/ui/start_jobs.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_input_state.h"
#include "views/ui/chart_row_map.h"
#include "views/ui/chart_zoom.h"
#include "views/ui/table_coupling.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace
{
using I = TKX_MainActionId;
const QString kLabelsHide = QStringLiteral("Alle Infoboxen &unsichtbar schalten");
const QString kLabelsShow = QStringLiteral("Alle Infoboxen &sichtbar schalten");

QMenu *FindMenu(QWidget &window, const char *name)
{
    return window.findChild<QMenu *>(QLatin1String(name));
}

// The main menu's menu with that name, created (before the Help menu) when it is not there.
QMenu *MainMenu(TfrmHaupt &window, const char *name, const char *caption)
{
    if (QMenu *menu = FindMenu(window, name))
        return menu;
    auto *menu = new QMenu(QString::fromUtf8(caption), &window);
    menu->setObjectName(QLatin1String(name));
    QMenu *help = FindMenu(window, "mnuHilfe");
    if (help)
        window.menuBar()->insertMenu(help->menuAction(), menu);
    else
        window.menuBar()->addMenu(menu);
    return menu;
}

} // namespace

TKX_MainActions::TKX_MainActions(TfrmHaupt &window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("alHaupt"));
    // The actions the window made itself (file, edit, navigation, zoom, help) join the list.
    for (QAction *action : window.findChildren<QAction *>()) {
        if (!action->objectName().isEmpty())
            m_actions.emplace(action->objectName(), action);
    }
    CreateEditActions();
    CreateViewActions();
    CreateOtherMenus();
    CreateGridPopup();
    ConnectEffects();
    connect(window.MdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        UpdateMainActions();
        ShowViewStates();
    });
    UpdateMainActions();
}

std::vector<QAction *> TKX_MainActions::PendingActions() const
{
    std::vector<QAction *> pending;
    for (const TKX_MainActionRow &row : MainActionTable())
        if (row.Pending)
            pending.push_back(Action(QLatin1String(row.Name)));
    return pending;
}

QAction *TKX_MainActions::Action(const QString &name) const
{
    const auto it = m_actions.find(name);
    if (it != m_actions.end())
        return it->second;
    return m_window.findChild<QAction *>(name);
}

QAction *TKX_MainActions::Add(QMenu *menu, TKX_MainActionId id)
{
    QAction *action = MakeMainAction(id, &m_window);
    if (menu)
        menu->addAction(action);
    else
        m_window.addAction(action);
    m_actions[action->objectName()] = action;
    return action;
}

void TKX_MainActions::CreateEditActions()
{
    QMenu *edit = FindMenu(m_window, "mnuBearbeiten");
    Add(edit, I::EditSelectAll);
    edit->addSeparator();
    Add(edit, I::EditDeleteLines);
    Add(edit, I::EditNewLine);
    Add(edit, I::EditBarDelete);
    edit->addSeparator();
    Add(edit, I::EditOptColWidth);
    Add(edit, I::EditOptRowHeight);
    edit->addSeparator();
    Add(edit, I::EditMultiDown);
    Add(edit, I::EditMultiUp);
    edit->addSeparator();
    Add(edit, I::EditCollectDown);
    Add(edit, I::EditCollectUp);
    edit->addSeparator();
    Add(edit, I::EditSigeDown);
    Add(edit, I::EditSiGeUp);
    edit->addSeparator();
    Add(edit, I::EditTerminMove);
    edit->addSeparator();
    Add(edit, I::EditFilter);
    Add(edit, I::EditLegend);
    Add(edit, I::SiGeGrafics);
    Add(edit, I::EditMessage);
    // In no menu: the tool bar, the grid popup and the keys reach them.
    Add(nullptr, I::EditLabelAdd);
    Add(nullptr, I::EditNote);
    Add(nullptr, I::AddBarProperties);
    Add(nullptr, I::AddColBarnode);
    Add(nullptr, I::AddRowBookmark);
    Add(nullptr, I::AddKoordination);
    Add(nullptr, I::TSOrderUp);
    Add(nullptr, I::TSOrderDown);
    Add(nullptr, I::TSOrderFront);
    Add(nullptr, I::TSOrderBack);
    if (QToolBar *bar = m_window.findChild<QToolBar *>(QStringLiteral("tbBearbeiten"))) {
        bar->addSeparator();
        bar->addAction(Action(QStringLiteral("acEditLabelAdd")));
    }
}

void TKX_MainActions::CreateViewActions()
{
    QMenu *view = FindMenu(m_window, "mnuAnsicht");
    view->addSeparator();
    Add(view, I::ViewShowLinks);
    Add(view, I::ViewShowBuffer);
    Add(view, I::ViewShowBarText);
    Add(view, I::ViewShowMultiText);
    Add(view, I::ViewShowElapTime);
    Add(view, I::ViewLabelsVisible);
    // The tree display is the chart's default.
    Add(view, I::ViewSiGeTreeMode)->setChecked(true);
    view->addSeparator();
    Add(view, I::ViewShowSollIst);
    Add(view, I::ViewShowCriticalPath);
    view->addSeparator();
    // Zoom + and Zoom - stand in the menu already; the other zoom commands follow them.
    Add(view, I::ViewZoomAll);
    Add(view, I::ViewZoomPrevious);
    Add(view, I::ViewZoomExtents);
    Add(view, I::ViewZoomSelected);
    Add(view, I::ViewZoomRectangle);
    Add(view, I::ViewZoomDays);
    Add(view, I::ViewZoomToHours);
    Add(view, I::ViewZoomToHHours);
    Add(view, I::ViewZoomToQHours);
    view->addSeparator();
    // Checked while the window's filter is on; its button opens the window's filter menu.
    Add(view, I::ViewFilterAct);

    // Navigation: jump and today join the moves (reached by their keys and the today button).
    QMenu *navigation = FindMenu(m_window, "mnuNavigation");
    QAction *jump = Add(nullptr, I::NavJumpBarNode);
    QAction *today = Add(nullptr, I::NavToday);
    if (navigation) {
        const QList<QAction *> moves = navigation->actions();
        navigation->insertAction(moves.value(0), jump);
        navigation->insertSeparator(moves.value(0));
        navigation->addAction(today);
    }

    m_tbAnsicht = new QToolBar(QStringLiteral("Ansicht"), &m_window);
    m_tbAnsicht->setObjectName(QStringLiteral("tbAnsicht"));
    m_tbAnsicht->addAction(Action(QStringLiteral("acViewShowSollIst")));
    m_tbAnsicht->addAction(Action(QStringLiteral("acViewShowCriticalPath")));
    m_tbAnsicht->addSeparator();
    auto *zoomMenu = new QMenu(m_tbAnsicht);
    FillMenu(*zoomMenu, {"acViewZoomIn", "acViewZoomOut", "", "acViewZoomAll", "acViewZoomPrevious",
                         "acViewZoomExtents", "acViewZoomSelected", "acViewZoomRectangle", "",
                         "acViewZoomDays", "acViewZoomToHours", "acViewZoomToHHours", "acViewZoomToQHours"});
    auto *zoomButton = new QToolButton(m_tbAnsicht);
    zoomButton->setDefaultAction(Action(QStringLiteral("acViewZoomExtents")));
    zoomButton->setMenu(zoomMenu);
    zoomButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_tbAnsicht->addWidget(zoomButton);
    m_tbAnsicht->addSeparator();
    m_tbAnsicht->addAction(Action(QStringLiteral("acViewFilterAct")));
    m_tbAnsicht->addSeparator();
    auto *navMenu = new QMenu(m_tbAnsicht);
    for (const char *name : {"acNavJumpBarNode", "acNavWeekPlus", "acNavMonthPlus", "acNavYearPlus",
                             "acNavYearMinus", "acNavMonthMinus", "acNavWeekMinus"})
        navMenu->addAction(Action(QLatin1String(name)));
    auto *todayButton = new QToolButton(m_tbAnsicht);
    todayButton->setDefaultAction(today);
    todayButton->setMenu(navMenu);
    todayButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_tbAnsicht->addWidget(todayButton);
    m_window.addToolBar(m_tbAnsicht);
}

void TKX_MainActions::CreateOtherMenus()
{
    // File: the print, exchange and assistant commands stand ready for their subsystems.
    if (QMenu *file = FindMenu(m_window, "mnuDatei")) {
        QAction *exitAction = Action(QStringLiteral("acExit"));
        auto before = [file, exitAction](QAction *action) {
            file->removeAction(action);
            file->insertAction(exitAction, action);
        };
        before(Add(file, I::FileImport));
        before(Add(file, I::FileExport));
        file->insertSeparator(exitAction);
        before(Add(file, I::FilePreview));
        before(Add(file, I::FilePrint));
        file->insertSeparator(exitAction);
        QAction *assistant = Add(file, I::FileStartAssist);
        file->removeAction(assistant);
        file->insertAction(file->actions().value(0), assistant);
    }

    QMenu *options = MainMenu(m_window, "mnuOptionen", "&Optionen");
    Add(options, I::OptProfiles);
    Add(options, I::OptCalendar);
    Add(options, I::OptPathFavorites);
    options->addSeparator();
    Add(options, I::OptDocSave);
    options->addSeparator();
    Add(options, I::OptSettings);
    options->addSeparator();
    // The own address needs no plan.
    Add(options, I::OptUserAddress);

    QMenu *sige = MainMenu(m_window, "mnuSiGe", "Si&Ge Planung");
    Add(sige, I::SiGeFromZVZ);
    sige->addSeparator();
    Add(sige, I::SiGeStart);
    sige->addSeparator();
    Add(sige, I::SiGeCoAssist);
    Add(sige, I::SiGeBuildSum);

    QMenu *extras = MainMenu(m_window, "mnuExtras", "&Extras");
    Add(extras, I::ExtraProCheck);
    extras->addSeparator();
    Add(extras, I::ExtraASLibMenu);
    Add(nullptr, I::ExtraASLibPlan);

    QMenu *windows = MainMenu(m_window, "mnuFenster", "&Fenster");
    // The window menu stands last before Help, whenever it was made.
    if (QMenu *help = FindMenu(m_window, "mnuHilfe")) {
        m_window.menuBar()->removeAction(windows->menuAction());
        m_window.menuBar()->insertMenu(help->menuAction(), windows);
    }
    Add(windows, I::WinOverlapped);
    Add(windows, I::WinTiledVert);
    Add(windows, I::WinTiledHorz);
    Add(windows, I::WinMinimizeAll);

    if (QMenu *help = FindMenu(m_window, "mnuHilfe")) {
        QAction *about = Action(QStringLiteral("acHelpAbout"));
        const QList<QAction *> entries = help->actions();
        QAction *afterIndex = entries.value(entries.indexOf(Action(QStringLiteral("acHelpIndex"))) + 1);
        // The tips need no plan: shown also when they are switched off at start.
        QAction *tip = Add(nullptr, I::HelpTipOfDay);
        connect(tip, &QAction::triggered, this, [this] { ShowTipOfDay(m_window.StartContext(), true); });
        help->insertAction(afterIndex, tip);
        help->insertSeparator(about);
        help->insertAction(about, Add(nullptr, I::HelpOrderAssist));
        help->insertSeparator(about);
        help->insertAction(about, Add(nullptr, I::HelpVersionCheck));
        help->insertAction(about, Add(nullptr, I::HelpDiagnose));
        help->insertAction(about, Add(nullptr, I::HelpNetViewer));
    }
}

void TKX_MainActions::CreateGridPopup()
{
    // The bar dialog's pages (properties, bar text, notes, links) open with the bar dialog.
    Add(nullptr, I::BarText);
    Add(nullptr, I::BarNote);
    Add(nullptr, I::BarLinks);
    m_pmGrid = new QMenu(&m_window);
    m_pmGrid->setObjectName(QStringLiteral("pmGrid"));
    // clang-format off
    FillMenu(*m_pmGrid, {"acAddBarProperties", "bbBarText", "bbNote", "bbLinks", "", "acEditCut", "acEditCopy",
                         "acEditPaste", "acEditDelete", "", "acEditDeleteLines", "acEditNewLine", "acEditBarDelete", "",
                         "acEditMultiDown", "acEditMultiUp", "", "acEditCollectDown", "acEditCollectUp", "",
                         "acEditSigeDown", "acEditSiGeUp", "", "acEditTerminMove", "", "acAddColBarnode",
                         "acNavJumpBarNode", "acAddKoordination", "", "acAddRowBookmark", "", "acExtraASLibPlan"});
    // clang-format on
}

void TKX_MainActions::FillMenu(QMenu &menu, std::initializer_list<const char *> names) const
{
    // An empty name stands for a separator.
    for (const char *name : names) {
        if (*name)
            menu.addAction(Action(QLatin1String(name)));
        else
            menu.addSeparator();
    }
}

// ---- effects --------------------------------------------------------------------------------

TKX_PlanWindowCommands *TKX_MainActions::ActivePlan() const
{
    QMdiSubWindow *sub = m_window.MdiArea()->activeSubWindow();
    if (!sub) {
        // While the main window itself is inactive (a dialog, a test) the last active child
        // stays the plan the actions work on.
        const QList<QMdiSubWindow *> list = m_window.MdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
        sub = list.isEmpty() ? nullptr : list.last();
    }
    auto *port = sub ? dynamic_cast<TKX_PlanWindowPort *>(sub->widget()) : nullptr;
    return port ? &port->PlanCommands() : nullptr;
}

void TKX_MainActions::CommandToPlan(QObject * /*sender*/, TKX_ChartCommand command)
{
    if (TKX_PlanWindowCommands *plan = ActivePlan()) {
        plan->EndEditing();
        plan->DispatchPlanCommand(command);
        UpdateMainActions();
    }
}

void TKX_MainActions::Confirmed(QAction *action, TKX_ChartCommand command, const QString &question)
{
    connect(action, &QAction::triggered, this, [this, action, command, question] {
        TKX_PlanWindowCommands *plan = ActivePlan();
        if (!plan)
            return;
        plan->EndEditing();
        if (CurrentPrompt().Ask(pkConfirmation, question, pbOK | pbNo, prNo) != prOK)
            return;
        CommandToPlan(action, command);
    });
}

void TKX_MainActions::ConnectEffects()
{
    // The chart commands, after the row's question when it has one; a pending action says that
    // it is not there yet.
    for (const TKX_MainActionRow &row : MainActionTable()) {
        QAction *action = Action(QLatin1String(row.Name));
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
        QAction *action = Action(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, action, effect] {
            if (TKX_PlanWindowCommands *plan = ActivePlan()) {
                plan->EndEditing();
                effect(*plan, *action);
            }
        });
    };
    auto undoStep = [this](TKX_PlanWindowCommands &plan, bool redo) {
        TKX_BarDocument &document = plan.Document();
        if (redo)
            document.Redo();
        else
            document.Undo();
        plan.Chart().ShowPlanReadAgain();
        UpdateMainActions();
    };
    onPlan("acFilePrint", [this](TKX_PlanWindowCommands &plan, QAction &) {
        TKX_PrintFlow::PrintWithDialog(plan.Document(), &m_window, otPrinter, &plan);
    });
    onPlan("acFilePreview", [this](TKX_PlanWindowCommands &plan, QAction &) {
        TKX_PrintFlow::PrintWithDialog(plan.Document(), &m_window, otScreen, &plan);
    });
    onPlan("acEditUndo", [undoStep](TKX_PlanWindowCommands &plan, QAction &) { undoStep(plan, false); });
    onPlan("acEditRedo", [undoStep](TKX_PlanWindowCommands &plan, QAction &) { undoStep(plan, true); });
    onPlan("acEditSelectAll", [](TKX_PlanWindowCommands &plan, QAction &) {
        if (TKX_CalendarLayer *active = plan.Document().GetActiveLayer())
            active->Bars().SelectAll();
        plan.Chart().Invalidate();
    });

    // Navigation.
    struct Move {
        const char *name;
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
        const auto run = zoom.run;
        onPlan(zoom.name, [run](TKX_PlanWindowCommands &plan, QAction &) { run(plan.Chart()); });
    }

    // View switches.
    onPlan("acViewShowLinks",
           [](TKX_PlanWindowCommands &plan, QAction &action) { plan.SetLinksVisible(action.isChecked()); });
    onPlan("acViewShowBuffer", [](TKX_PlanWindowCommands &plan, QAction &action) {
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
        ShowViewState(MainActionRow(I::ViewShowSollIst), plan);
    });
    onPlan("acViewShowCriticalPath", [this](TKX_PlanWindowCommands &plan, QAction &) {
        plan.Chart().Canvas().MarkCriticalChain(!plan.Chart().CriticalChainOn);
        ShowViewState(MainActionRow(I::ViewShowCriticalPath), plan);
    });
    onPlan("acViewFilterAct", [this](TKX_PlanWindowCommands &plan, QAction &) {
        plan.DeactivateFilter();
        ShowViewState(MainActionRow(I::ViewFilterAct), plan);
    });
    onPlan("acViewLabelsVisible", [this](TKX_PlanWindowCommands &plan, QAction &) {
        plan.SetLabelsVisible(!plan.LabelsVisible());
        UpdateMainActions();
    });

    // The table's optimal column widths and row heights.
    onPlan("acEditOptColWidth", [this](TKX_PlanWindowCommands &plan, QAction &) { FitTable(plan, true); });
    onPlan("acEditOptRowHeight", [this](TKX_PlanWindowCommands &plan, QAction &) { FitTable(plan, false); });

    // Options.
    onPlan("acOptDocSave", [this](TKX_PlanWindowCommands &plan, QAction &) {
        TfrmDocSave::ProtectPlan(plan.Document(), &m_window);
    });
    // The own address needs no plan; every plan's forms show the new one.
    connect(Action(QStringLiteral("acOptUserAddress")), &QAction::triggered, this, [this] {
        if (TKX_PlanWindowCommands *plan = ActivePlan())
            plan->EndEditing();
        if (!TfrmUserAddress::Execute(m_window.UserAddress, m_window.State().UserSettings, &m_window))
            return;
        for (TfrmPlan *window : m_window.PlanWindows())
            window->FillUserAddressFields(true);
    });

    // Window arrangement (no cell editing to end).
    QMdiArea *area = m_window.MdiArea();
    connect(Action(QStringLiteral("acWinOverlapped")), &QAction::triggered, area, &QMdiArea::cascadeSubWindows);
    connect(Action(QStringLiteral("acWinTiledVert")), &QAction::triggered, this, [this] { TileWindows(true); });
    connect(Action(QStringLiteral("acWinTiledHorz")), &QAction::triggered, this, [this] { TileWindows(false); });
    connect(Action(QStringLiteral("acWinMinimizeAll")), &QAction::triggered, this, [area] {
        const QList<QMdiSubWindow *> windows = area->subWindowList();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            (*it)->showMinimized();
    });
}

void TKX_MainActions::FitTable(TKX_PlanWindowCommands &plan, bool columns)
{
    TKX_BarDocument &document = plan.Document();
    TKX_BarCalendar &chart = plan.Chart();
    TKX_TableCoupling &table = chart.TableCoupling();
    if (!table.HasTable())
        return;
    TKX_BusyScope busy(chart.Input());
    QLabel *status = m_window.StatusText();
    status->setText(columns ? QStringLiteral("Optimale Spaltenbreite wird berechnet ...")
                            : QStringLiteral("Optimale Zeilenhöhe wird berechnet ..."));
    // The widths and heights are kept in the plan: a fit that moved any of them is one change.
    auto measures = [&document] {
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
    if (!columns || table.AutoSizeColumns()) {
        table.AdjustAllRowHeights();
        table.UpdateGridRows(true);
    }
    if (measures() != before)
        document.DocumentChanged();
    status->clear();
}

void TKX_MainActions::TileWindows(bool sideBySide)
{
    QMdiArea *area = m_window.MdiArea();
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        if (!sub->isMinimized())
            windows << sub;
    }
    if (windows.isEmpty())
        return;
    const QRect client = area->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QRect rect;
        if (sideBySide) {
            const int width = client.width() / count;
            rect = QRect(client.left() + i * width, client.top(), width, client.height());
        } else {
            const int height = client.height() / count;
            rect = QRect(client.left(), client.top() + i * height, client.width(), height);
        }
        windows[i]->showNormal();
        windows[i]->setGeometry(rect);
    }
}

// ---- the rule -------------------------------------------------------------------------------

void TKX_MainActions::BindPlan(TKX_PlanWindowCommands &plan)
{
    plan.OnUndoStateChanged = [this, &plan] {
        if (ActivePlan() == &plan)
            UpdateMainActions();
    };
}

void TKX_MainActions::SuspendUndoRedo()
{
    // Also while plans are opened: the load runs inside the opening.
    ++m_undoSuspended;
    Apply(Facts());
}

void TKX_MainActions::ResumeUndoRedo()
{
    if (m_undoSuspended == 0)
        return;
    --m_undoSuspended;
    Apply(Facts());
}

TKX_ActionFacts TKX_MainActions::Facts() const
{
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
    if (TKX_PlanWindowCommands *plan = ActivePlan()) {
        // Plan types: 1 health-and-safety, 2 documentation.
        const int type = plan->Document().GetPlanType();
        facts.Plan = true;
        facts.Writable = !plan->IsPlanReadOnly();
        facts.SiGePlan = type == 1 || type == 2;
        facts.DocumentationPlan = type == 2;
        facts.UndoSteps = plan->Document().UndoPosition() > 0;
        facts.RedoSteps = plan->Document().RedoCount() > 0;
        facts.DateDialog = bool(plan->Chart().OnTerminChange);
        facts.ColorDialog = bool(plan->Chart().OnColorChange);
        facts.TableOnly = plan->TableOnly;
    }
    return facts;
}

void TKX_MainActions::UpdateMainActions()
{
    if (Opening)
        return;
    Apply(Facts());
}

void TKX_MainActions::UpdateForPopup(const TKX_ActionFacts::Selection &selection)
{
    TKX_ActionFacts facts = Facts();
    facts.Grouping = selection;
    Apply(facts);
}

void TKX_MainActions::Apply(const TKX_ActionFacts &facts)
{
    for (const TKX_MainActionRow &row : MainActionTable()) {
        QAction *action = Action(QLatin1String(row.Name));
        action->setEnabled(ActionEnabled(row, facts));
        if (const std::optional<bool> visible = ActionVisible(row, facts))
            action->setVisible(*visible);
    }
    m_window.FontBar()->setEnabled(facts.Plan && facts.Writable);
    m_window.FontColorBox()->setEnabled(facts.Plan && facts.Writable);

    TKX_PlanWindowCommands *plan = facts.Plan ? ActivePlan() : nullptr;
    if (plan) {
        Action(QStringLiteral("acViewLabelsVisible"))->setText(plan->LabelsVisible() ? kLabelsHide : kLabelsShow);
    }
    // The filter button opens the window's filter menu and shows whether a filter is on.
    QAction *filter = Action(QStringLiteral("acViewFilterAct"));
    filter->setMenu(plan ? plan->FilterMenu() : nullptr);
    filter->setChecked(plan && plan->FilterActive());
}

void TKX_MainActions::ShowViewState(const TKX_MainActionRow &row, TKX_PlanWindowCommands &plan)
{
    const TKX_CalendarLayer *layer = plan.Document().GetActiveLayer();
    bool on = false;
    switch (row.Check) {
    case TKX_ActionCheck::None:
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
    }
    Action(QLatin1String(row.Name))->setChecked(on);
}

void TKX_MainActions::ShowViewStates()
{
    TKX_PlanWindowCommands *plan = ActivePlan();
    if (!plan)
        return;
    for (const TKX_MainActionRow &row : MainActionTable())
        ShowViewState(row, *plan);
}
