#pragma once

#include "document/charthost/chart_interaction.h"
#include "views/chart_command.h"
#include "views/popup_caption_list.h"

#include <QtGlobal>

#include <functional>

#include <vector>

class TKX_ActivityTable;
class TKX_BarCalendar;
class TKX_BarDocument;
class TKX_BarNode;
enum TKX_BarKind : quint8;

// The commands part of the chart: the five command tables (edit, chart, row, grouping and ruler
// commands) with their popup context, and the commands themselves. A command takes the chart's
// chosen table rows, its selection and its current row, hands the edit to the plan commands of
// the document, and brings the chart and the table up to date afterwards: one command is one
// undo step. A plan that is read-only is not changed; the command says so once.
class TKX_ChartCommands
{
public:
    explicit TKX_ChartCommands(TKX_BarCalendar &chart);
    TKX_ChartCommands(const TKX_ChartCommands &) = delete;
    TKX_ChartCommands &operator=(const TKX_ChartCommands &) = delete;

    // Runs the edit table's entry of the command with its parameters; nothing for a command
    // without an entry there.
    void Run(TKX_ChartCommand command, const TKX_ChartCommandParameters &parameters = {});

    TKX_PopupCaptionList &EditCommands() { return m_editCommands; }
    TKX_PopupCaptionList &ChartCommands() { return m_chartCommands; }
    TKX_PopupCaptionList &RowCommands() { return m_rowCommands; }
    TKX_PopupCaptionList &GroupCommands() { return m_groupCommands; }
    TKX_PopupCaptionList &RulerCommands() { return m_rulerCommands; }

    // ---- clipboard and deletion ----
    // Without selected bars the current row's bars are cut.
    void Cut();
    void Copy();
    // At the table's current row; the pasted rows are chosen and brought into view.
    void Paste();
    // The main bars of the chosen rows (coordination bars stay).
    void DeleteBars();
    // The chosen rows (asking when other layers have bars there); afterwards the current row
    // is chosen and the table's current row is the first row whose main bar is selected.
    void DeleteRows();
    // Chooses exactly the active layer's rows of the bars (or rows without bars) of the list
    // and deletes them as DeleteRows does.
    void DeleteRowsOfBars(const std::vector<TKX_BarNode *> *bars, const std::vector<int> &rows = {});
    // The bars of the chosen rows become undated entries (those without texts go).
    void ClearBars();

    // ---- rows ----
    // Empty rows above each run of chosen rows; the current row is chosen afterwards.
    void InsertRows();

    // ---- grouping ----
    // The join modes wait for the target bar of the chosen rows' bars.
    void StartJoin(TKX_ChartEditMode mode);
    void StartSiGeJoin();
    // The main bars of the chosen rows leave their parent of the kind (group or multi bar).
    void LeaveParent(TKX_BarKind kind);
    void LeaveSiGeParent();
    // Whether the chosen rows (or the bar of the row popup) can leave a parent of the kind, or
    // go into a parent; the popup's row is chosen when it answers for the popup's bar.
    bool CanUngroupFrom(TKX_BarKind kind);
    bool CanGroupInto();

    // ---- dates, navigation and bar settings ----
    // The selected bars (or the first chosen row's) move to the date the chart asks for.
    void MoveDates();
    void JumpToBar();
    // The selected bars (or the bar under the pointer) take the colour the chart asks for.
    void SetBarColor();
    // A bookmark on the chart's current row.
    void AddRowBookmark();
    // Links the bars of the chosen rows one after the other.
    void ChainBars(TKX_LinkType type, bool forward);
    void ShowBarSettings();

private:
    // What a command does around its edit, besides the change check and the one undo step.
    struct EditSteps {
        bool Busy = false;        // the wait cursor while it runs
        bool ActiveLayer = true;  // nothing without an active layer
        bool TableUpdate = false; // the table repaints once, at the end
        bool Repaint = false;     // the chart repaints after the edit
        bool RefreshTail = false; // RefreshTail at the end
    };
    // Runs a command's edit: nothing when the plan may not be changed (the user is told why) or
    // the steps need an active layer and there is none; otherwise the edit, which answers
    // whether it changed the plan, as one undo step, with the steps around it. False when the
    // edit did not run.
    bool RunEdit(const EditSteps &steps, const std::function<bool(TKX_BarDocument &)> &edit);
    void RegisterCommands();
    TKX_BarDocument *Document() const;
    TKX_ActivityTable &Table() const;
    // False (and the user told why) when the plan may not be changed.
    bool CanChangePlan() const;
    // The document rows of the active layer chosen in the table.
    std::vector<int> ChosenRows() const;
    // After a command that changed the rows: critical chain and longest ways when on, the
    // groupings, the rows, the bookmark and shape lists.
    void RefreshTail();
    // After a paste: the table rows of the pasted rows chosen as one block and brought into view.
    void ShowPastedRows(const std::vector<TKX_BarNode *> &pasted);

    TKX_BarCalendar &m_chart;
    TKX_PopupCaptionList m_editCommands;
    TKX_PopupCaptionList m_chartCommands;
    TKX_PopupCaptionList m_rowCommands;
    TKX_PopupCaptionList m_groupCommands;
    TKX_PopupCaptionList m_rulerCommands;
};
