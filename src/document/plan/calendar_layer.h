#pragma once

#include "document/plan/calendar_layer_types.h"
#include "foundation/types.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_BarNodeItems;
class TKX_CalendarLayerItems;
class TKX_CalendarRow;
class TKX_ChartHost;
class TKX_RecordingBarList;

// A range of rows, first and last included.
struct TKX_RowRange {
    int First = 0;
    int Last = 0;
    bool operator==(const TKX_RowRange &) const = default;
};

// One layer of a plan: its own bars and one row object per document row. All layers share the
// document rows; in the activity table the rows of the visible layers are interleaved. The layer
// owns its bar collection, the snapshot collection of the chart and its rows.
class TKX_CalendarLayer
{
public:
    // Created by TKX_CalendarLayerItems only: a new layer gets the document's RowCount rows.
    explicit TKX_CalendarLayer(TKX_CalendarLayerItems &collection);
    ~TKX_CalendarLayer();
    TKX_CalendarLayer(const TKX_CalendarLayer &) = delete;
    TKX_CalendarLayer &operator=(const TKX_CalendarLayer &) = delete;

    TKX_CalendarLayerItems &Collection() const { return *m_collection; }
    TKX_BarDocument *GetDocument() const;
    // The chart of the document; null without one.
    TKX_ChartHost &GetChart() const;
    // Position in the layer collection.
    int Index() const;

    // ---- plain properties -------------------------------------------------------------------
    QString Name;
    QString Caption;
    bool Enabled = true; // only an enabled active layer gets its last-edit stamp
    bool ISShade = false;
    TColor ColStandardbalken; // default colours of new bars and links of the layer
    TColor ColSammelbalken;
    TColor ColMultibalken;
    TColor ColMeilenstein;
    TColor ColVerknuepfung;
    int ParentID = 0; // LayerNum of the layer it was derived from; -1 for the working layer
    TKX_LayerType Category = latWorkingLayer;
    int ImageIndex = 0;
    bool CollectMove = false;
    int StdTextResPos = 0; // standard text position, kept and copied unchanged
    int BarPaintMode = 0;  // kept and copied unchanged
    TDateTime LastEditDate = 0;
    // The start a file reader gives a bar that comes with a duration but without dates.
    TDateTime NextStart = 0;
    bool PlanShift = false;  // set while the whole plan moves
    QStringList ForeignKeys; // unknown keys of the layer's file section, each once
    std::vector<TKX_BarNode *> RecordingBars;

    // ---- properties with setters ------------------------------------------------------------
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    bool Visible() const { return m_visible; }
    // The last visible layer cannot be hidden.
    void SetVisible(bool visible);
    int ActBarHeight() const { return m_actBarHeight; }
    int ActRowHeight() const { return m_actRowHeight; }
    int PasBarHeight() const { return m_pasBarHeight; }
    int PasRowHeight() const { return m_pasRowHeight; }
    void SetActBarHeight(int height);
    void SetActRowHeight(int height);
    void SetPasBarHeight(int height);
    void SetPasRowHeight(int height);
    int LayerNum() const { return m_layerNum; }
    // Accepts only the layer's own index.
    void SetLayerNum(int layerNum);
    bool Active() const { return m_active; }
    void SetActive(bool active);
    TKX_PaintOrder OrderOfPaint() const { return m_orderOfPaint; }
    void SetOrderOfPaint(TKX_PaintOrder order);
    bool ShowBuffer() const { return m_showBuffer; }
    void SetShowBuffer(bool show);
    bool ShowMultiText() const { return m_showMultiText; }
    void SetShowMultiText(bool show);
    bool IsShaded() const { return m_shaded; }
    // Shows the colour lightened while shaded, the remembered colour again when not.
    void SetShaded(bool shaded);
    // While set, setters neither repaint nor fire events.
    bool InUpdate() const { return m_inUpdate; }
    void SetInUpdate(bool inUpdate) { m_inUpdate = inUpdate; }

    // ---- bars -------------------------------------------------------------------------------
    TKX_BarNodeItems &Bars() const { return *m_bars; }
    // The chart's snapshot copy of the bars.
    TKX_BarNodeItems &SnapshotBars() const { return *m_snapshotBars; }

    // ---- rows -------------------------------------------------------------------------------
    int GetRowCount() const { return int(m_rows.size()); }
    // Row aRowNum (1-based position in the row list); null out of range.
    TKX_CalendarRow *GetRow(int rowNum) const;
    int GetRowHeight(int rowNum) const;
    double GetRowPrintHeight(int rowNum) const;
    void SetRowPrintHeight(int rowNum, double height);
    int GetHiddenRowCount() const;
    TKX_CalendarRow *FindRowByNumber(int rowNum) const;
    void SetRowHeightAt(int rowNum, int height);
    // Gives every row the height its layer state asks for (active / passive).
    void ApplyRowHeights();

    // Appends rows up to count (the document's RowCount grows).
    void AppendRows(int count);
    // Frees the rows beyond count, last first, each with the bars whose row it is.
    void TruncateRows(int count);
    // Moves the row at list position from to list position to (the rows between shift).
    void MoveRow(int from, int to);
    // Moves the rows at the list positions (ascending) in one pass so that they stand, in their
    // order, before the row at list position to (at the end for the row count); the other rows
    // keep their order. Numbers, bars and bookmarks are the caller's.
    void MoveRows(const std::vector<int> &positions, int to);

    // ---- bars with a scheduling failure -----------------------------------------------------
    bool HasFailedBars() const;
    bool ClearFailedBars();

    // ---- hierarchy queries ------------------------------------------------------------------
    // Children of the bar at any depth; order 0 by start, 1 by row ascending, 2 by row
    // descending. Answers the count.
    int GetChildBars(TKX_BarNode *bar, std::vector<TKX_BarNode *> &list, int order) const;
    static void ClearBarList(std::vector<TKX_BarNode *> &list) { list.clear(); }
    int GetChildCount(TKX_BarNode *bar) const;
    TDateTime GetChildrenStart(TKX_BarNode *bar) const;
    TDateTime GetChildrenEnd(TKX_BarNode *bar) const;
    TKX_BarNode *GetLastEndingChild(TKX_BarNode *bar) const;
    // The smallest and largest row of a bar's children (any depth); empty without children.
    std::optional<TKX_RowRange> GetChildRowRange(TKX_BarNode *bar) const;
    bool IsChildOf(TKX_BarNode *bar, TKX_BarNode *other) const;
    // The float of a child inside its group: the floats of its links to other children of the
    // group, or without outgoing links the days of its duration type from its end to the
    // group's end.
    int GetGroupChildBuffer(TKX_BarNode *group, TKX_BarNode *bar) const;
    TKX_BarNode *FindBarInRow(int row) const;
    // Outline number of a bar ("4.1.2"), or its row without hierarchical numbering.
    void GetOutlineNumber(const TKX_BarNode *bar, QString &text) const;

    // Moves a group or multi bar with the rows of its children from fromRow to toRow.
    void MoveGroupRows(TKX_BarNode *bar, int fromRow, int toRow);

    // ---- row selection ----------------------------------------------------------------------
    // Fills the selection from the table rows whose fixed cell is selected; answers the count.
    int CollectSelectedRows();
    void ClearRowSelection() { m_rowSelection.clear(); }
    // Selects the rows with the numbers of the other layer's selection; answers the count.
    int CopyRowSelection(const TKX_CalendarLayer &other);
    bool SelectionHasBars() const;
    int SelectedRowCount() const { return int(m_rowSelection.size()); }
    TKX_CalendarRow *SelectedRow(int index) const;
    // List position of the index-th selected row; -1 outside the selection.
    int GetSelectedRowIndex(int index) const;
    // Selects one row (its number), for callers that pick rows without a table.
    void SelectRow(int rowNum);
    // Moves the selected rows to the end of the list (before their bars are freed).
    void MoveSelectedRows();
    // Numbers the rows from list position from on, starting at firstNumber.
    void RenumberRows(int from, int firstNumber);
    // Moves the rows from the end of the list to list position index (inserting empty rows).
    void MoveNewRows(int index, int lastRowNum);

    // ---- scheduling -------------------------------------------------------------------------
    // The bars recorded for the running interactive move.
    TKX_RecordingBarList &Recording();

private:
    friend class TKX_CalendarLayerItems;
    struct RecordingDeleter {
        void operator()(TKX_RecordingBarList *list) const;
    };
    std::unique_ptr<TKX_RecordingBarList, RecordingDeleter> m_recording;

    void FireLayerChanged(TKX_Event kind, int oldIndex = -1);
    void RecomputeOffsetsFrom(int position);

    TKX_CalendarLayerItems *m_collection;
    std::unique_ptr<TKX_BarNodeItems> m_bars;
    std::unique_ptr<TKX_BarNodeItems> m_snapshotBars;
    std::vector<std::unique_ptr<TKX_CalendarRow>> m_rows;
    std::vector<TKX_CalendarRow *> m_rowSelection;
    TColor m_color;
    TColor m_unshadedColor;
    bool m_shaded = false;
    bool m_visible = true;
    int m_actBarHeight = 12;
    int m_actRowHeight = 22;
    int m_pasBarHeight = 6;
    int m_pasRowHeight = 11;
    int m_layerNum = 0;
    bool m_active = false;
    TKX_PaintOrder m_orderOfPaint = gBehind;
    bool m_showBuffer = true;
    bool m_showMultiText = false;
    bool m_inUpdate = false;
    bool m_destroying = false;
    int m_indexWhileGoing = -1;
};
