#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class TKX_BarCalendar;
class TKX_BarDocument;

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

    // Runs a chart command by its code: inside a chart bulk change (not for 12 and 15, which
    // open dialogs), keeping the table's top row; a code without an entry runs nothing.
    void DispatchPlanCommand(QObject *sender, int code);
    bool IsPlanReadOnly() const;
    // The chart ends an open cell editor.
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
    // A bar filter applied from the window's filter menu is active.
    bool FilterActive() const { return m_filterActive; }
    void DeactivateFilter();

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
};

// What the main window asks of an MDI child that shows a plan.
class TKX_PlanWindowPort
{
public:
    virtual ~TKX_PlanWindowPort() = default;
    virtual TKX_PlanWindowCommands &PlanCommands() = 0;
};
