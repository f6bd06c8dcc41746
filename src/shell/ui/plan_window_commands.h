#pragma once

#include "foundation/types.h"
#include "views/chart_command.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QMenu;
class TKX_BarCalendar;
class TKX_BarDocument;
class TKX_FilterFile;

// What a document window does between the main window and its plan: the dispatcher through
// which the main window's editing actions reach the chart's commands, the view switches the
// main window calls, the plan's undo state, the auto-save and the closing question. The
// document window owns one and hands it out through TKX_PlanWindowPort.
class TKX_PlanWindowCommands : public QObject
{
    Q_OBJECT
public:
    TKX_PlanWindowCommands(TKX_BarDocument &document, TKX_BarCalendar &chart, QObject *parent = nullptr);
    ~TKX_PlanWindowCommands() override;

    TKX_BarDocument &Document() const { return m_document; }
    TKX_BarCalendar &Chart() const { return m_chart; }

    // Runs a chart command: inside a chart bulk change (not for the date move and the bar
    // colour, which open dialogs), keeping the table's top row; a command without an entry
    // runs nothing.
    void DispatchPlanCommand(TKX_ChartCommand command, const TKX_ChartCommandParameters &parameters = {});
    // A bulk command begins and ends (the window holds its tool lists back in between).
    std::function<void()> OnBeginBulk;
    std::function<void()> OnEndBulk;
    bool IsPlanReadOnly() const;
    // The chart ends a running mouse drag (as Esc does) and an open cell editor.
    void EndEditing();

    // ---- view switches ----------------------------------------------------------------------
    bool LabelsVisible() const { return m_labelsVisible; }
    // Shows or hides every info box when the state differs.
    void SetLabelsVisible(bool visible);
    // The first link's visible flag; true for a plan without links.
    bool LinksVisible() const;
    void SetLinksVisible(bool visible);
    // Shows or hides the target/actual layer (refused for the active layer); answers its
    // visibility afterwards, false without one.
    bool ToggleSollIstLayer(bool visible);
    bool SollIstVisible() const;
    // The window shows only a table (no chart): its chart actions are hidden.
    bool TableOnly = false;
    // Asks the new start of the date-move command for the given start; false on Cancel. The
    // date-move dialog unless replaced (tests).
    std::function<bool(TDateTime given, TDateTime &newDate)> AskNewDate;

    // ---- filters ------------------------------------------------------------------------------
    // The window's filter menu: one entry per filter of the plan's profile, in the filter file's
    // order. The main window's filter button shows it.
    QMenu *FilterMenu() const { return m_filterMenu.get(); }
    // Switches the applied filter off, reads the filter file again and rebuilds the menu.
    void FillFilterMenu();
    // What a click on the menu's entry does: the filter standing there is asked for its
    // variable values (Cancel stops) and applied. False when nothing was applied.
    bool ChooseFilter(int entry);
    // Removes the filter of the menu's current entry, when one stands there.
    void DeactivateFilter();
    // What a click on the filter field of the window's bar does: switches the applied filter
    // on or off.
    void ToggleAppliedFilter();
    // A bar filter applied from the window's filter menu is active.
    bool FilterActive() const { return m_filterActive; }
    // The filter last applied from the menu (on or off); null when none.
    TKX_FilterFile *AppliedFilter() const { return m_appliedFilter; }
    // The filter field's text: the applied filter's name, in parentheses while it is off;
    // empty without one.
    QString FilterStatusText() const;
    // Asks the values of a filter's variable conditions; true on Ok. The filter value dialog
    // unless replaced (tests).
    std::function<bool(TKX_FilterFile &filter)> AskFilterValues;
    // The applied filter or its state changed (filter field and filter button follow).
    std::function<void()> OnFilterStateChanged;

    // ---- auto-save --------------------------------------------------------------------------
    // Every minutes minutes (0: off).
    void SetAutoSaveInterval(int minutes);
    int AutoSaveInterval() const { return m_autoSaveMinutes; }
    // The plan's name with the extension ".$$$": beside the plan, in the standard project
    // folder for a plan without folder, in the temporary folder when the plan's folder cannot
    // be written. Never the plan's own name.
    QString AutoSaveFileName() const;
    QString StdProjectFolder;
    QString TempFolder;
    // Writes the auto-save file now (atomically), unless printing or busy; true when written.
    bool AutoSave();
    // Deletes the auto-save file (closing the plan).
    void RemoveAutoSaveFile() const;
    // Asked before writing: true while the printing runs.
    std::function<bool()> IsPrinting;

    // ---- closing ----------------------------------------------------------------------------
    // The closing question for a modified plan; save saves it (the main window's save). True
    // when the window may close.
    bool CloseQuery(const std::function<void()> &save);

    // ---- events to the main window ----------------------------------------------------------
    // The undo or redo count changed (the main window enables Undo and Redo).
    std::function<void()> OnUndoStateChanged;

private:
    TKX_BarDocument &m_document;
    TKX_BarCalendar &m_chart;
    QTimer m_autoSaveTimer;
    int m_autoSaveMinutes = 0;
    bool m_labelsVisible = true;
    bool m_filterActive = false;
    std::unique_ptr<QMenu> m_filterMenu;
    int m_filterEntry = -1; // the menu's current entry
    TKX_FilterFile *m_appliedFilter = nullptr;

    void FilterStateChanged();
};

// What the main window asks of an MDI child that shows a plan.
class TKX_PlanWindowPort
{
public:
    virtual ~TKX_PlanWindowPort() = default;
    virtual TKX_PlanWindowCommands &PlanCommands() = 0;
};
