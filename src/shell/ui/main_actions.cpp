#include "shell/ui/main_actions.h"

#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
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
#include "shell/ui/start_jobs.h"
#include "views/ui/bar_calendar.h"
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
const QString kPendingHint = QStringLiteral("Diese Funktion steht in dieser Version noch nicht zur Verfügung.");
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

// The chart commands that need a writable plan; the code each sends.
struct CodeAction {
    const char *name;
    int code;
};
const CodeAction kCodeActions[] = {
    {"acEditCut", 1},         {"acEditCopy", 2},        {"acEditPaste", 3},       {"acEditNewLine", 5},
    {"acEditBarDelete", 7},   {"acEditMultiDown", 8},   {"acEditMultiUp", 9},     {"acEditCollectDown", 10},
    {"acEditCollectUp", 11},  {"acEditTerminMove", 12}, {"acNavJumpBarNode", 13}, {"acEditNote", 14},
    {"acAddColBarnode", 15},  {"acAddRowBookmark", 16}, {"acEditSigeDown", 26},   {"acEditSiGeUp", 27},
};

const char *const kWritableActions[] = {
    "acEditCut",         "acEditCopy",          "acEditPaste",        "acEditDelete",      "acEditSelectAll",
    "acEditDeleteLines", "acEditNewLine",       "acEditBarDelete",    "acEditOptColWidth", "acEditOptRowHeight",
    "acEditMultiDown",   "acEditMultiUp",       "acEditCollectDown",  "acEditCollectUp",   "acEditTerminMove",
    "acEditLabelAdd",    "acEditLegend",        "acEditMessage",      "acAddColBarnode",   "acAddRowBookmark",
    "acViewLabelsVisible", "acOptDocSave",      "acSiGeGrafics",
};

const char *const kActiveActions[] = {
    "acNavWeekPlus",       "acNavMonthPlus",       "acNavYearPlus",         "acNavWeekMinus",
    "acNavMonthMinus",     "acNavYearMinus",       "acNavToday",            "acNavJumpBarNode",
    "acViewShowLinks",     "acViewShowBuffer",     "acViewShowBarText",     "acViewShowMultiText",
    "acViewShowElapTime",  "acViewShowSollIst",    "acViewShowCriticalPath", "acViewFilterAct",
    "acViewZoomIn",        "acViewZoomOut",        "acViewZoomAll",         "acViewZoomExtents",
    "acViewZoomSelected",  "acViewZoomRectangle",  "acViewZoomDays",        "acViewZoomToHours",
    "acViewZoomToHHours",  "acViewZoomToQHours",   "acViewZoomPrevious",    "acWinOverlapped",
    "acWinTiledVert",      "acWinTiledHorz",       "acWinMinimizeAll",
};

// Hidden in viewer mode.
const char *const kViewerHidden[] = {
    "acFileNew",  "acFileOpen",   "acFileSaveAs",      "acFileImport",  "acFileExport",  "acEditCut",
    "acEditCopy", "acEditPaste",  "acEditDelete",      "acEditDeleteLines", "acEditNewLine", "acEditBarDelete",
};

const char *const kGroupingActions[] = {"acEditMultiDown", "acEditMultiUp", "acEditCollectDown", "acEditCollectUp"};

// Hidden for a window that shows only a table.
const char *const kChartOnlyActions[] = {
    "acEditBarDelete",      "acEditMultiDown",     "acEditMultiUp",        "acEditCollectDown",
    "acEditCollectUp",      "acEditTerminMove",    "acEditLegend",         "acEditMessage",
    "acEditLabelAdd",       "acViewShowLinks",     "acViewShowBuffer",     "acViewShowMultiText",
    "acViewShowBarText",    "acViewShowElapTime",  "acViewShowSollIst",    "acViewZoomIn",
    "acViewZoomOut",        "acViewZoomPrevious",  "acViewZoomExtents",    "acViewZoomRectangle",
    "acViewZoomSelected",   "acViewZoomToHours",   "acViewZoomToHHours",   "acViewZoomToQHours",
    "acViewZoomAll",        "acViewZoomDays",      "acViewLabelsVisible",  "acViewShowCriticalPath",
    "acNavToday",
};
bool IsChartOnly(const char *name)
{
    return std::any_of(std::begin(kChartOnlyActions), std::end(kChartOnlyActions),
                       [name](const char *chartOnly) { return qstrcmp(chartOnly, name) == 0; });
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

QAction *TKX_MainActions::Action(const QString &name) const
{
    const auto it = m_actions.find(name);
    if (it != m_actions.end())
        return it->second;
    return m_window.findChild<QAction *>(name);
}

QAction *TKX_MainActions::Add(QMenu *menu, const char *name, const char *caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(QString::fromUtf8(caption), &m_window);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setEnabled(false);
    if (menu)
        menu->addAction(action);
    else
        m_window.addAction(action);
    m_actions[action->objectName()] = action;
    return action;
}

QAction *TKX_MainActions::AddPending(QMenu *menu, const char *name, const char *caption, const QKeySequence &shortcut)
{
    QAction *action = Add(menu, name, caption, shortcut);
    action->setStatusTip(kPendingHint);
    m_pending.push_back(action);
    return action;
}

void TKX_MainActions::CreateEditActions()
{
    QMenu *edit = FindMenu(m_window, "mnuBearbeiten");
    Add(edit, "acEditSelectAll", "Alles &markieren", QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    Add(edit, "acEditDeleteLines", "&Zeile(n) löschen", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Add(edit, "acEditNewLine", "&Neue Zeile", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    Add(edit, "acEditBarDelete", "n&ur Balken löschen");
    edit->addSeparator();
    Add(edit, "acEditOptColWidth", "&Optimale Spaltenbreite einstellen");
    Add(edit, "acEditOptRowHeight", "Optimale Zeilen&höhe einstellen");
    edit->addSeparator();
    Add(edit, "acEditMultiDown", "In Multivorgang eingliedern");
    Add(edit, "acEditMultiUp", "Aus Multivorgang ausgliedern");
    edit->addSeparator();
    Add(edit, "acEditCollectDown", "In Sammelvorgang eingliedern");
    Add(edit, "acEditCollectUp", "Aus Sammelvorgang ausgliedern");
    edit->addSeparator();
    Add(edit, "acEditSigeDown", "In Struktur eingliedern");
    Add(edit, "acEditSiGeUp", "Aus Struktur ausgliedern");
    edit->addSeparator();
    Add(edit, "acEditTerminMove", "Termin &verschieben");
    edit->addSeparator();
    AddPending(edit, "acEditFilter", "&Filter ...");
    AddPending(edit, "acEditLegend", "Le&gende ...");
    AddPending(edit, "acSiGeGrafics", "&Plangrafiken");
    AddPending(edit, "acEditMessage", "Rüc&kmeldung Soll-Ist Werte ...");
    // In no menu: the tool bar, the grid popup and the keys reach them.
    AddPending(nullptr, "acEditLabelAdd", "&Infobox hinzufügen");
    AddPending(nullptr, "acEditNote", "Vorgangs&notizen");
    AddPending(nullptr, "acAddBarProperties", "&Eigenschaften");
    Add(nullptr, "acAddColBarnode", "Balken&farbe einstellen");
    Add(nullptr, "acAddRowBookmark", "Zeilen-Lesezeichen erstellen");
    AddPending(nullptr, "acAddKoordination", "&Koordination (SiGe Planung)");
    AddPending(nullptr, "acTSOrderUp", "Objekt um eine Position nach vorn");
    AddPending(nullptr, "acTSOrderDown", "Objekt um eine Position nach hinten");
    AddPending(nullptr, "acTSOrderFront", "Objekt in den Vordergrund");
    AddPending(nullptr, "acTSOrderBack", "Objekt in den Hintergrund");
    if (QToolBar *bar = m_window.findChild<QToolBar *>(QStringLiteral("tbBearbeiten"))) {
        bar->addSeparator();
        bar->addAction(Action(QStringLiteral("acEditLabelAdd")));
    }
}

void TKX_MainActions::CreateViewActions()
{
    QMenu *view = FindMenu(m_window, "mnuAnsicht");
    view->addSeparator();
    auto check = [this, view](const char *name, const char *caption) {
        QAction *action = Add(view, name, caption);
        action->setCheckable(true);
        return action;
    };
    check("acViewShowLinks", "&Verknüpfungen anzeigen");
    check("acViewShowBuffer", "Pufferzeiten anzeigen");
    check("acViewShowBarText", "Balkentexte anzeigen");
    check("acViewShowMultiText", "Vorgangstext bei Multivorgang anzeigen");
    check("acViewShowElapTime", "abgelaufene Zeit anzeigen");
    Add(view, "acViewLabelsVisible", "Alle Infoboxen &sichtbar schalten");
    QAction *tree = AddPending(view, "acViewSiGeTreeMode", "SiGe-Plan als Baumstruktur anzeigen");
    tree->setCheckable(true);
    tree->setChecked(true);
    view->addSeparator();
    check("acViewShowSollIst", "Soll-Ist Darstellung");
    check("acViewShowCriticalPath", "Kritischer &Pfad anzeigen");
    view->addSeparator();
    // Zoom + and Zoom - stand in the menu already; the other zoom commands follow them.
    Add(view, "acViewZoomAll", "Zoom alles");
    Add(view, "acViewZoomPrevious", "&vorige Zoomansicht");
    Add(view, "acViewZoomExtents", "Zoom &Objekte");
    Add(view, "acViewZoomSelected", "Zoom Auswahl");
    Add(view, "acViewZoomRectangle", "Zoom Rechteck");
    Add(view, "acViewZoomDays", "Zoom Tage");
    Add(view, "acViewZoomToHours", "Zoom Stunden");
    Add(view, "acViewZoomToHHours", "Zoom halbe Stunde");
    Add(view, "acViewZoomToQHours", "Zoom viertel Stunde");
    view->addSeparator();
    // Checked while the window's filter is on; its button opens the window's filter menu.
    Add(view, "acViewFilterAct", "&Filter aktivieren", QKeySequence(Qt::CTRL | Qt::Key_F))->setCheckable(true);

    // Navigation: jump and today join the moves (reached by their keys and the today button).
    QMenu *navigation = FindMenu(m_window, "mnuNavigation");
    QAction *jump = Add(nullptr, "acNavJumpBarNode", "zum Balken springen", QKeySequence(Qt::CTRL | Qt::Key_B));
    QAction *today = Add(nullptr, "acNavToday", "Heute", QKeySequence(Qt::CTRL | Qt::Key_T));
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
        before(AddPending(file, "acFileImport", "&Importieren ..."));
        before(AddPending(file, "acFileExport", "&Exportieren ..."));
        file->insertSeparator(exitAction);
        before(AddPending(file, "acFilePreview", "Seiten&ansicht ..."));
        before(AddPending(file, "acFilePrint", "&Drucken ...", QKeySequence(Qt::CTRL | Qt::Key_P)));
        file->insertSeparator(exitAction);
        QAction *assistant = AddPending(file, "acFileStartAssist", "&Startassistent ...");
        file->removeAction(assistant);
        file->insertAction(file->actions().value(0), assistant);
    }

    QMenu *options = MainMenu(m_window, "mnuOptionen", "&Optionen");
    AddPending(options, "acOptProfiles", "&Profile ...");
    AddPending(options, "acOptCalendar", "&Kalender ...");
    AddPending(options, "acOptPathFavorites", "Pfad&favoriten ...");
    options->addSeparator();
    Add(options, "acOptDocSave", "Dokument &schützen");
    options->addSeparator();
    AddPending(options, "acOptSettings", "&Einstellungen ...");
    options->addSeparator();
    // The own address needs no plan.
    Add(options, "acOptUserAddress", "Adresse erfassen")->setEnabled(true);

    QMenu *sige = MainMenu(m_window, "mnuSiGe", "Si&Ge Planung");
    AddPending(sige, "acSiGeFromZVZ", "Übergabe in &SiGe-Plan");
    sige->addSeparator();
    AddPending(sige, "acSiGeStart", "&Salvana Gefährdungskatalog ...");
    sige->addSeparator();
    AddPending(sige, "acSiGeCoAssist", "&Koordinationsassistent...");
    AddPending(sige, "acSiGeBuildSum", "gem. genutzte Schutzeinrichtungen");

    QMenu *extras = MainMenu(m_window, "mnuExtras", "&Extras");
    AddPending(extras, "acExtraProCheck", "&Verimo Prüfprogramm ...");
    extras->addSeparator();
    AddPending(extras, "acExtraASLibMenu", "AS &Unternehmer Recherche");
    AddPending(nullptr, "acExtraASLibPlan", "AS &Unternehmer Import")->setVisible(false);

    QMenu *windows = MainMenu(m_window, "mnuFenster", "&Fenster");
    // The window menu stands last before Help, whenever it was made.
    if (QMenu *help = FindMenu(m_window, "mnuHilfe")) {
        m_window.menuBar()->removeAction(windows->menuAction());
        m_window.menuBar()->insertMenu(help->menuAction(), windows);
    }
    Add(windows, "acWinOverlapped", "Über&lappend");
    Add(windows, "acWinTiledVert", "&Nebeneinander");
    Add(windows, "acWinTiledHorz", "Übereinander");
    Add(windows, "acWinMinimizeAll", "&Alle verkleinern");

    if (QMenu *help = FindMenu(m_window, "mnuHilfe")) {
        QAction *about = Action(QStringLiteral("acHelpAbout"));
        const QList<QAction *> entries = help->actions();
        QAction *afterIndex = entries.value(entries.indexOf(Action(QStringLiteral("acHelpIndex"))) + 1);
        // The tips need no plan: shown also when they are switched off at start.
        QAction *tip = Add(nullptr, "acHelpTipOfDay", "&Tipp des Tages");
        tip->setEnabled(true);
        connect(tip, &QAction::triggered, this, [this] { ShowTipOfDay(m_window, true); });
        help->insertAction(afterIndex, tip);
        help->insertSeparator(about);
        help->insertAction(about, AddPending(nullptr, "acHelpOrderAssist", "Bestell&assistent"));
        help->insertSeparator(about);
        help->insertAction(about, AddPending(nullptr, "acHelpVersionCheck", "&Versionsprüfung"));
        help->insertAction(about, AddPending(nullptr, "acHelpDiagnose", "&Diagnose"));
        help->insertAction(about, AddPending(nullptr, "acHelpNetViewer", "&Netviewer starten"));
    }
}

void TKX_MainActions::CreateGridPopup()
{
    // The bar dialog's pages (properties, bar text, notes, links) open with the bar dialog.
    AddPending(nullptr, "bbBarText", "&Balkentext");
    AddPending(nullptr, "bbNote", "&Notizen");
    AddPending(nullptr, "bbLinks", "&Verknüpfungen");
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

void TKX_MainActions::CommandToPlan(QObject * /*sender*/, int code)
{
    if (TKX_PlanWindowCommands *plan = ActivePlan()) {
        plan->EndEditing();
        plan->DispatchPlanCommand(TKX_ChartCommand(code));
        UpdateMainActions();
    }
}

void TKX_MainActions::Confirmed(QAction *action, int code, const QString &question)
{
    connect(action, &QAction::triggered, this, [this, action, code, question] {
        TKX_PlanWindowCommands *plan = ActivePlan();
        if (!plan)
            return;
        plan->EndEditing();
        if (CurrentPrompt().Ask(pkConfirmation, question, pbOK | pbNo, prNo) != prOK)
            return;
        CommandToPlan(action, code);
    });
}

void TKX_MainActions::ConnectEffects()
{
    for (const CodeAction &entry : kCodeActions) {
        QAction *action = Action(QLatin1String(entry.name));
        if (!action)
            continue;
        const int code = entry.code;
        connect(action, &QAction::triggered, this, [this, action, code] { CommandToPlan(action, code); });
    }
    Confirmed(Action(QStringLiteral("acEditDelete")), 4,
              QStringLiteral("Wollen Sie die markierten Balken wirklich löschen?"));
    Confirmed(Action(QStringLiteral("acEditDeleteLines")), 6,
              QStringLiteral("Wollen Sie die markierten Zeilen wirklich löschen?"));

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
        {"acViewZoomIn", [](TKX_BarCalendar &c) { c.ZoomIn(); }},
        {"acViewZoomOut", [](TKX_BarCalendar &c) { c.ZoomOut(); }},
        {"acViewZoomAll", [](TKX_BarCalendar &c) { c.ZoomAll(); }},
        {"acViewZoomExtents", [](TKX_BarCalendar &c) { c.ZoomExtents(); }},
        {"acViewZoomSelected", [](TKX_BarCalendar &c) { c.ZoomSelected(); }},
        {"acViewZoomRectangle", [](TKX_BarCalendar &c) { c.StartZoomRectangle(true); }},
        {"acViewZoomDays", [](TKX_BarCalendar &c) { c.ZoomDays(); }},
        {"acViewZoomToHours", [](TKX_BarCalendar &c) { c.ZoomHours(); }},
        {"acViewZoomToHHours", [](TKX_BarCalendar &c) { c.ZoomHalfHours(); }},
        {"acViewZoomToQHours", [](TKX_BarCalendar &c) { c.ZoomQuarterHours(); }},
        {"acViewZoomPrevious", [](TKX_BarCalendar &c) { c.ZoomPrevious(-1); }},
    };
    for (const Zoom &zoom : zooms) {
        const auto run = zoom.run;
        onPlan(zoom.name, [run](TKX_PlanWindowCommands &plan, QAction &) { run(plan.Chart()); });
    }

    // View switches.
    onPlan("acViewShowLinks",
           [](TKX_PlanWindowCommands &plan, QAction &action) { plan.SetLinksVisible(action.isChecked()); });
    onPlan("acViewShowBuffer", [](TKX_PlanWindowCommands &plan, QAction &action) {
        if (TKX_CalendarLayer *layer = plan.Chart().ActiveLayer())
            layer->SetShowBuffer(action.isChecked());
        plan.Chart().Invalidate();
    });
    onPlan("acViewShowBarText", [](TKX_PlanWindowCommands &plan, QAction &action) {
        plan.Document().SetShowBarTexts(action.isChecked());
        plan.Chart().Invalidate();
    });
    onPlan("acViewShowMultiText", [](TKX_PlanWindowCommands &plan, QAction &action) {
        if (TKX_CalendarLayer *layer = plan.Chart().ActiveLayer())
            layer->SetShowMultiText(action.isChecked());
        plan.Chart().Invalidate();
    });
    onPlan("acViewShowElapTime", [](TKX_PlanWindowCommands &plan, QAction &action) {
        plan.Chart().SetShowElapsedTime(action.isChecked());
    });
    onPlan("acViewShowSollIst", [](TKX_PlanWindowCommands &plan, QAction &action) {
        action.setChecked(plan.ToggleSollIstLayer(action.isChecked()));
    });
    onPlan("acViewShowCriticalPath", [](TKX_PlanWindowCommands &plan, QAction &action) {
        plan.Chart().MarkCriticalChain(!plan.Chart().CriticalChainOn);
        action.setChecked(plan.Chart().CriticalChainOn);
    });
    onPlan("acViewFilterAct", [](TKX_PlanWindowCommands &plan, QAction &action) {
        plan.DeactivateFilter();
        action.setChecked(plan.FilterActive());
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
    TKX_BusyScope busy(chart);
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
    if (m_undoSuspended++ > 0)
        return;
    QAction *undo = Action(QStringLiteral("acEditUndo"));
    QAction *redo = Action(QStringLiteral("acEditRedo"));
    m_savedUndo = undo->isEnabled();
    m_savedRedo = redo->isEnabled();
    undo->setEnabled(false);
    redo->setEnabled(false);
}

void TKX_MainActions::ResumeUndoRedo()
{
    if (m_undoSuspended == 0 || --m_undoSuspended > 0)
        return;
    Action(QStringLiteral("acEditUndo"))->setEnabled(m_savedUndo);
    Action(QStringLiteral("acEditRedo"))->setEnabled(m_savedRedo);
}

void TKX_MainActions::UpdateMainActions()
{
    if (Opening)
        return;
    TKX_PlanWindowCommands *plan = ActivePlan();
    const bool active = plan != nullptr;
    const bool writable = active && !plan->IsPlanReadOnly();
    const bool viewer = m_window.State().ViewerMode;
    auto pending = [this](const QAction *action) {
        return std::find(m_pending.begin(), m_pending.end(), action) != m_pending.end();
    };
    auto enable = [this, &pending](const char *name, bool on) {
        if (QAction *action = Action(QLatin1String(name)))
            action->setEnabled(on && !pending(action));
    };

    // File.
    enable("acFileClose", active);
    for (const char *name : {"acFileSave", "acFileSaveAs", "acFileProperties", "acFileExport"})
        enable(name, writable);
    // No printer module yet: preview and print stay off.
    enable("acFilePreview", false);
    enable("acFilePrint", false);

    // Undo and Redo by the plan's counts.
    if (m_undoSuspended == 0) {
        enable("acEditUndo", active && plan->Document().UndoPosition() > 0);
        enable("acEditRedo", active && plan->Document().RedoCount() > 0);
    }
    for (const char *name : kWritableActions)
        enable(name, writable);
    // Moving dates and the bar colour ask the window's dialogs; without them they wait.
    if (writable) {
        enable("acEditTerminMove", bool(plan->Chart().OnTerminChange));
        enable("acAddColBarnode", bool(plan->Chart().OnColorChange));
    }
    for (const char *name : kActiveActions)
        enable(name, active);
    m_window.FontBar()->setEnabled(writable);
    m_window.FontColorBox()->setEnabled(writable);

    // Health-and-safety structure commands: only for health-and-safety and documentation plans.
    const int type = active ? plan->Document().GetPlanType() : 0;
    const bool sigePlan = type == 1 || type == 2;
    for (const char *name : {"acEditSigeDown", "acEditSiGeUp"}) {
        Action(QLatin1String(name))->setVisible(sigePlan);
        enable(name, writable && sigePlan);
    }

    if (active) {
        QAction *labels = Action(QStringLiteral("acViewLabelsVisible"));
        labels->setText(plan->LabelsVisible() ? kLabelsHide : kLabelsShow);
    }

    // A window with a chart shows the chart actions a table-only window hid; viewer mode and
    // the table-only window then hide theirs.
    if (active) {
        for (const char *name : kChartOnlyActions)
            Action(QLatin1String(name))->setVisible(!plan->TableOnly);
    }
    for (const char *name : kViewerHidden) {
        if (QAction *action = Action(QLatin1String(name)))
            action->setVisible(!viewer && !(active && plan->TableOnly && IsChartOnly(name)));
    }
    if (active && type != 2) {
        for (const char *name : kGroupingActions)
            Action(QLatin1String(name))->setVisible(!viewer && !plan->TableOnly);
    }
    QAction *filter = Action(QStringLiteral("acViewFilterAct"));
    filter->setMenu(active ? plan->FilterMenu() : nullptr);
    filter->setChecked(active && plan->FilterActive());
}

void TKX_MainActions::ShowViewStates()
{
    TKX_PlanWindowCommands *plan = ActivePlan();
    if (!plan)
        return;
    const TKX_CalendarLayer *layer = plan->Document().GetActiveLayer();
    auto check = [this](const char *name, bool on) { Action(QLatin1String(name))->setChecked(on); };
    check("acViewShowBuffer", layer && layer->ShowBuffer());
    check("acViewShowMultiText", layer && layer->ShowMultiText());
    check("acViewShowBarText", plan->Document().ShowBarTexts());
    check("acViewShowElapTime", plan->Chart().ShowElapsedTime());
    check("acViewShowCriticalPath", plan->Chart().CriticalChainOn);
    check("acViewShowSollIst", plan->SollIstVisible());
    check("acViewShowLinks", plan->LinksVisible());
}
