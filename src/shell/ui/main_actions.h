#pragma once

#include "shell/ui/main_action_table.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include <map>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QPoint;
class QToolBar;
class TfrmHaupt;
class TKX_BarNode;
class TKX_PlanWindowCommands;

// The main window's plan actions in their menus and tool bars (Edit, View, Navigation, Options,
// SiGe, Extras, Window, Help, the additional and time-space actions), the one update loop that
// enables and shows every action of the main window from the action table on every change of the
// active window, and their effects: command codes to the active document window's dispatcher,
// direct calls on its chart and plan, or (for the dialogs and subsystems that come later) the
// message that they are not there yet: those actions stand in their places with caption and
// shortcut, disabled, with a status hint saying so.
class TKX_MainActions : public QObject
{
    Q_OBJECT
public:
    explicit TKX_MainActions(TfrmHaupt &window);

    // The action with that object name; null when there is none.
    QAction *Action(const QString &name) const;
    // The actions that wait for a later dialog or subsystem.
    std::vector<QAction *> PendingActions() const;

    // The update loop: enables and shows every action of the table from the facts of the moment
    // (on every change of the active window, after opening or restoring a plan, after a command
    // and an undo step).
    void UpdateMainActions();
    // The same after an edit or an undo step of the active plan: what only the program's
    // settings decide (whether the enterprise-search library can be bound) stays as the last
    // update found it, so that an edit does not try to bind the library again.
    void UpdateAfterEdit();
    // The same before the grid popup opens, with what the chart's selection allows.
    void UpdateForPopup(const TKX_ActionFacts::Selection &selection);
    // The facts the conditions are judged on now (the library probed, or as last probed).
    TKX_ActionFacts Facts() const;
    TKX_ActionFacts Facts(bool probeLibrary) const;
    // Set while plans are opened: the rule waits.
    bool Opening = false;
    // Whether the enterprise-search library can be bound; asked at every update (by default it
    // binds the library that the program settings name).
    std::function<bool()> ASInterfaceProbe;
    // The active document window's commands; null when no plan is active.
    TKX_PlanWindowCommands *ActivePlan() const;
    // Ends cell editing and passes the command to the active document window.
    void CommandToPlan(QObject *sender, TKX_ChartCommand command);
    // Undo and Redo off while the document window runs an edit mode of its own or loads, and
    // back. Calls nest: only the outermost resume gives them back.
    void SuspendUndoRedo();
    void ResumeUndoRedo();
    // Binds a document window's undo state to the Undo and Redo actions (the window calls it
    // when it is created).
    void BindPlan(TKX_PlanWindowCommands &plan);
    // Checked states of the view actions from the active window (activation, and after a
    // layer's visibility changed elsewhere).
    void ShowViewStates();

    QToolBar *ViewBar() const { return m_tbAnsicht; }
    // The popup the document window shows for its table and chart rows.
    QMenu *GridPopupMenu() const { return m_pmGrid; }
    // The popup of the time-space diagram: its bar commands work on the bar of the item under
    // the pointer while it is open.
    void ShowTimeSpacePopup(const QPoint &at, TKX_BarNode *bar);
    QMenu *TimeSpacePopupMenu() const { return m_pmTimeSpace; }

private:
    // Makes the action of that row; with keys the window holds it for its shortcut (it stands in
    // no main menu).
    QAction *Add(TKX_MainActionId id, bool keys = false);
    void Apply(const TKX_ActionFacts &facts);
    void ShowViewState(const TKX_MainActionRow &row, TKX_PlanWindowCommands &plan);
    void CreateEditActions();
    void CreateViewActions();
    void CreateOtherMenus();
    void CreateGridPopup();
    void ConnectEffects();
    void Confirmed(QAction *action, TKX_ChartCommand command, const QString &question);
    void TileWindows(bool sideBySide);
    // Optimal column widths (and then the row heights when a formatted-text column changed)
    // or optimal row heights of the plan's table, with the status text while it runs.
    void FitTable(TKX_PlanWindowCommands &plan, bool columns);
    // The enterprise search in search or import mode.
    void OpenEnterpriseSearch(bool import);

    TfrmHaupt &m_window;
    std::map<QString, QAction *> m_actions;
    QToolBar *m_tbAnsicht = nullptr;
    QMenu *m_pmGrid = nullptr;
    QMenu *m_pmTimeSpace = nullptr;
    // The bar of the time-space popup's item while that popup is open.
    TKX_BarNode *m_popupBar = nullptr;
    int m_undoSuspended = 0;
    // What the last probe of the enterprise-search library answered.
    mutable std::optional<bool> m_libraryBound;
    // The actions of the table's rows, in its order, found once.
    mutable std::vector<QPointer<QAction>> m_rowActions;
    QAction *RowAction(size_t index, const TKX_MainActionRow &row) const;
};
