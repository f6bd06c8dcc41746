#pragma once

#include "calendar/day_node.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/core/link_type.h"
#include "document/core/move_request.h"
#include "document/core/path_stop.h"
#include "document/core/schedule_marks.h"
#include "document/core/schedule_result.h"
#include "foundation/brush_style.h"
#include "foundation/inline_vector.h"
#include "foundation/slot_pool.h"
#include "foundation/types.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QObject;
class QPainter;
class TKX_AddressItem;
class TKX_BarDocument;
class TKX_BarNodeItems;
class TKX_BarNodeSegmentList;
class TKX_BarServices;
class TKX_BarText;
class TKX_CalendarLayer;
struct TKX_NewBarDefaults;
class TKX_CalendarRow;
class TKX_ChartHost;
enum TKX_PromptResult : int;
struct TKX_DateDecision;
struct TKX_DateSituation;
struct TKX_DurationDecision;
class TKX_DayList;
class TKX_LabelLink;
class TKX_LinkNode;
class TKX_LinkServices;
class TKX_ProfilDef;
class TKX_ProfilField;
struct TKX_ReportPage;

// The links a bar lists on one side (not owned: the document's link list owns them).
using TKX_BarLinks = TKX_InlineVector<TKX_LinkNode *, 2>;

// Kinds of a bar, stored as their number in plan files.
enum TKX_BarKind : quint8 {
    bkStandard = 0,
    bkGroup = 1,
    bkMilestone = 2,
    bkMulti = 3,
    bkCoordination = 4,
    bkUndated = 5,
    bkTimeSpace = 6,
};

// Codes passed with the document's bar-change event.
enum TBarChangeType : int {
    bctStart = 0,
    bctEnd = 1,
    bctRow = 2,
    bctKind = 4,
    bctLevel = 5,
    bctCosts = 7,
    bctSettledAmount = 8,
    bctSettledPercent = 9,
    bctCoordination = 10,
};

// Frame codes a bar carries while a start or end outside the project frame is unsettled.
enum TKX_FrameQuestion : int {
    fqNone = 0,
    fqBeforeStart = 1001,
    fqAfterEnd = 1002,
};

// Column roles (link kinds) that the bars read and write.
enum TKX_BarLinkKind : int {
    blkStartDate = 1,
    blkEndDate = 2,
    blkDuration = 3,
    blkCosts = 5,
    blkSettledAmount = 6,
    blkSettledPercent = 7,
    blkCoordination = 8,
    blkDurationMinutes = 9,
    blkStartTime = 10,
    blkEndTime = 11,
    blkActivity = 13,
    blkSiGeTrade = 14,
    blkSiGeActivity = 15,
    blkSiGeHazard = 16,
    blkUnterlagePlant = 24,
    blkUnterlageComponent = 25,
    blkUnterlageWork = 26,
    blkUnterlageHazard = 27,
    blkWayStart = 34,
    blkWayEnd = 35,
    blkWayLength = 36,
    blkOutputRate = 37,
    blkActualStart = 38,
    blkForecastEnd = 39,
    blkReportDate = 40,
    blkDonePercent = 41,
    blkLinkText = 42,
};

// Where the chart draws a bar, in chart pixels: the bar, its buffer tail, the target and actual
// bars of a target/actual layer, and the corners its links start and end at (see
// TKX_BarNode::TopLeftCorner). The target and actual bars and the corners stand on the bar's top
// and bottom edges: only their left and right edges are kept (a plan has bars by the hundred
// thousand).
struct TKX_BarGeometry {
    QRect BarRect;
    QRect BufferRect;
    int TargetLeft = 0;
    int TargetRight = -1;
    int ActualLeft = 0;
    int ActualRight = -1;
    int CornerLeft = 0;
    int CornerRight = 0;

    QRect TargetRect() const { return EdgesOnBar(TargetLeft, TargetRight); }
    QRect ActualRect() const { return EdgesOnBar(ActualLeft, ActualRight); }

private:
    QRect EdgesOnBar(int left, int right) const
    {
        return QRect(QPoint(left, BarRect.top()), QPoint(right, BarRect.bottom()));
    }
};

// Where the bar was printed on the current report page, in report units: the bar, its buffer
// tail, and the corners its printed links start and end at. Kept apart from the screen geometry,
// so that printing never moves what the chart hit-tests.
struct TKX_PrintGeometry {
    QRectF BarRect;
    QRectF BufferRect;
    QPointF TopLeft;
    QPointF BottomLeft;
    QPointF TopRight;
    QPointF BottomRight;
};

// One activity of a plan on one layer. Bars are owned by the bar collection of their layer
// (TKX_BarNodeItems) and reach their document, day list and chart only through that layer.
// Plain fields are public as the program has always exposed them; fields with side effects
// are written through their setters (the field itself is the "raw" write used by loading
// and copying). Bars are carved from a slot pool (TKX_SlotPool): a large plan costs one heap
// block per few dozen bars instead of one per bar, and freeing them costs no heap bookkeeping.
class TKX_BarNode : public TKX_PooledAllocation<TKX_BarNode>
{
public:
    // Created by TKX_BarNodeItems::AddBar only.
    explicit TKX_BarNode(TKX_BarNodeItems &collection);
    ~TKX_BarNode();
    TKX_BarNode(const TKX_BarNode &) = delete;
    TKX_BarNode &operator=(const TKX_BarNode &) = delete;

    // ---- identity and surroundings ----------------------------------------------------------
    TKX_BarNodeItems &Collection() const { return *m_collection; }
    TKX_CalendarLayer *GetLayer() const;
    TKX_BarDocument *GetDocument() const;
    TKX_DayList *GetDayList() const;
    // The chart showing the bar's document; the null host without one.
    TKX_ChartHost &GetBarCalendar() const;
    TKX_ProfilDef *GetProfile() const;
    int GetLayerIndex() const;
    int Index() const { return m_index; } // position in the collection, -1 when not in it
    TKX_LinkServices &Links() const;
    TKX_BarServices &Services() const;

    double Serial() const { return m_serial; }
    // Stores a serial as read from a file (keeps the collection's serial index current).
    void SetSerial(double serial);
    // Gives the bar a serial unique in its layer, starting from value.
    void MakeSerial(double value);
    bool IsSerialFree(double value) const;

    // ---- kind, colour, selection, money -------------------------------------------------------
    void SetBarStyle(TKX_BarKind kind);
    void SetColor(TColor color);
    void SetBrushStyle(TKX_BrushStyle style);
    void SetStyleSerial(double serial) { StyleSerial = serial; }
    void SetSelected(bool value);
    void SetShowBuffer(bool show);
    void SetShowMultiBarText(bool show);
    void SetTotalAmount(double costs);
    void SetSettledAmount(double amount);
    // The numbers those two setters store (costs, settled amount and the settled percent made
    // from them), without the column values and the event: for a bar that is not in its
    // collection yet, whose values are brought up to date with the rest of it. TakeTotalAmount
    // answers false, changing nothing, when the costs are the bar's already.
    bool TakeTotalAmount(double costs);
    void TakeSettledAmount(double amount);
    void SetSettledPercent(double percent);
    void SetCoordination(const QString &text);
    const QString &CoordinationText() const { return Rare().CoordinationText; }
    // Stores the text alone, without the column value and the events of SetCoordination
    // (loading, copying).
    void StoreCoordinationText(const QString &text);
    void ClearField(const QString &name);
    bool IsGroupLike() const { return Kind == bkGroup || Kind == bkMulti || Kind == bkTimeSpace; }

    // ---- column values ----------------------------------------------------------------------
    TKX_CalendarFieldList &FieldValues() const { return m_fieldValues; }
    // Asks memory for the bar, its values and its outgoing links at once. A move reaches a bar
    // through a link and then reads most of it; in a large plan each of those reads would wait
    // for memory in turn, while fetched together the waits overlap. Changes nothing.
    void FetchForMove() const;
    // A step further ahead: the bytes of the bars the outgoing links lead to. It reads only the
    // links, which FetchForMove asked for when this bar was reached.
    void FetchSuccessorsForMove() const;
    TKX_CalendarField *FieldByLink(int linkKind) const;
    void SetValueByLink(int linkKind, const QString &text);
    void SetActivityText(const QString &text);
    // The text (RTF) or plain text of the bar's value in the column of a link kind, such as the
    // health-and-safety (blkSiGe...) and Unterlage (blkUnterlage...) columns; empty without one.
    QString GetValueTextByLink(int linkKind, bool plain) const;
    QString GetActivityText() const;
    QString GetActivityPlainText() const;
    QString GetSiGePath() const;
    QString GetUnterlagePath() const;
    // Re-run the document's SiGe / Unterlage grouping; the chart rebuilds its table rows when
    // the grouping changed.
    void RefreshSiGeGrouping();
    void RefreshUnterGrouping();
    // Display text of a column value with its unit. Without a value, rawText and the link kind
    // of the profile column are used.
    void FormatFieldValue(const TKX_CalendarField *value, const TKX_ProfilField *column,
                          const QString &rawText, QString &text) const;
    QString GetCaption() const;
    // Keys of the bar's file section that the reader did not know, written back unchanged.
    const QStringList &ForeignKeys() const { return Rare().ForeignKeys; }
    void AddForeignKey(const QString &line);
    // Lines of the bar's notes and bar-texts sections that their readers did not know, written
    // back unchanged at the head of those sections, where they read back as they were read: in
    // the bar's own section a line such as "BalkenBis=..." would be a key of the bar.
    const QStringList &NoteForeignKeys() const { return Rare().NoteForeignKeys; }
    void AddNoteForeignKey(const QString &line);
    const QStringList &BarTextForeignKeys() const { return Rare().BarTextForeignKeys; }
    void AddBarTextForeignKey(const QString &line);

    // ---- what the bar's plan-file sections are made of -----------------------------------------
    // Changes with every change of the bar's column values, notes, bar texts and of what it holds
    // apart (kept keys, coordination text, references, counterparts): the snapshot writer takes a
    // bar whose mark and plain fields (dates, flags, row, ...) are as before as unchanged. Two
    // bars made at the same address never share a mark.
    quint64 ContentMark() const { return m_contentMark; }
    void MarkContentChanged() { ++m_contentMark; }
    // Changes with every change of what the bar's notes and bar-texts sections are made of
    // besides its row and layer (its notes, bar texts and what it holds apart), which changes the
    // content mark too: the snapshot writer keeps those sections' bytes of a changed bar (a moved
    // one) whose side mark is as before. Two bars made at the same address never share a mark.
    quint64 SideMark() const { return (m_contentMark & ~quint64(0xFFFFFFFF)) | m_sideMark; }
    void MarkSideChanged()
    {
        ++m_contentMark;
        ++m_sideMark;
    }

    // ---- copy -------------------------------------------------------------------------------
    // Copies the bar's values, notes and bar texts (copies of its own) with a new serial.
    void AssignFrom(const TKX_BarNode &source, bool setRow);

    // ---- notes, bar texts, address ----------------------------------------------------------
    TKX_NoteList &NoteList() const { return m_notes; }
    // Built from the profile's bar texts with a text for every position.
    TKX_BarTextList &BarTexts() const { return m_barTexts; }
    // The text a bar text shows: empty unless the document shows bar texts; the value of its
    // column, else its own value; line breaks as blanks, cut to the document's maximum length
    // with "...".
    void GetBarTextValue(const TKX_BarText &barText, QString &text) const;
    // The same for a text of that field name and own value.
    void GetBarTextValue(const QString &fieldName, const QString &ownValue, QString &text) const;
    // The enterprise attached to the bar (owned by the document's address list); null when none.
    TKX_AddressItem *AddressItem = nullptr;
    // Leader lines that end at the bar (owned by the document's label-link list).
    const std::vector<TKX_LabelLink *> &LabelLinks() const { return Rare().LabelLinks; }
    std::vector<TKX_LabelLink *> &EditLabelLinks() { return EditRare().LabelLinks; }

    // ---- links (the link objects belong to the document's link list) ------------------------
    bool HasInLinks() const { return !InLinks.empty(); }
    // What the links mean for the bar is the scheduler's (scheduling/bar_links.h).
    // Whether new dates snap to working hours (the document's switch; on without a document).
    bool SnapSwitch() const;

    // ---- dates and durations ----------------------------------------------------------------
    // The date setters answer the result of the running scheduling operation: refused when this
    // change (a silent hit of the project frame, a successor it pushed) or an earlier step of the
    // same operation was refused.
    TKX_ScheduleResult SetStartDate(TDateTime date);
    TKX_ScheduleResult SetEndDate(TDateTime date);
    // The end SetEndDate would give the bar for date, changing and asking nothing: an end in
    // non-working time goes where the setter puts it. The date itself where the setter would
    // first ask (the project frame) or refuse it.
    TDateTime EndTakenFor(TDateTime date) const;
    // Makes the bar a member of a group, multi or time-space bar (null: of none); refused (false,
    // nothing changed) for a parent whose row lies below the bar's, and for the bar itself or a bar
    // inside it (a circle of groups).
    bool SetParentBar(TKX_BarNode *parent);
    // A group takes the earliest start and the latest end of its children through the setters,
    // without moving the children (its end is set anew, so that its durations are counted).
    void TakeDatesFromChildren();
    // A group whose members moved while its span was held (TKX_GroupSpansHeld) takes it now, as
    // after its last member's start and end changed.
    void TakeSpanOfMovedMembers();
    int CountDuration(TKX_DurationType durationType) const;
    int CountDurationMinutes(TKX_DurationType durationType) const;
    void SetDuration(int days);
    void SetDurationMinutes(int minutes);
    void SetDurationType(TKX_DurationType type);
    void SetActualStart(TDateTime date);
    void SetReportDate(TDateTime date);
    void SetDonePercent(double percent);
    void ClearActualValues();
    void RemoveFromDays();
    void AddToDays(TDateTime start, TDateTime end);
    void SetRowHeight(int height);
    bool HasDates() const { return Duration != 0 || StartDate > 0 || EndDate > 0; }
    void NormalizeDates();

    // ---- rows, hierarchy, rectangles --------------------------------------------------------
    void SetRow(int row);
    void RemoveFromRow();
    void SetLevel(quint8 level);
    void SetExpand(bool value);
    void SetHide(bool value);
    void SetMoving(bool moving);
    void SetCoordinationBar(TKX_BarNode *bar);
    // The first bar of the run of bars with the same SiGe / Unterlage texts; null when none.
    TKX_BarNode *SiGeParent() const { return Rare().SiGeParent; }
    TKX_BarNode *UnterlageParent() const { return Rare().UnterlageParent; }
    // These refuse the bar itself (and, for SiGe, a bar whose parent this bar is); the Store
    // variants take any bar, as loading and copying do.
    void SetSiGeParent(TKX_BarNode *bar);
    void SetUnterlageParent(TKX_BarNode *bar);
    void StoreSiGeParent(TKX_BarNode *bar);
    void StoreUnterlageParent(TKX_BarNode *bar);
    // The bars of the same activity on the other layers.
    const std::vector<TKX_BarNode *> &Counterparts() const { return Rare().Counterparts; }
    std::vector<TKX_BarNode *> &EditCounterparts() { return EditRare().Counterparts; }
    // A free number for the chart.
    int RangeDays() const { return Rare().RangeDays; }
    void SetRangeDays(int days);
    TKX_BarNode *GetSiGeAncestor(int steps) const;
    TKX_BarNode *GetUnterlageAncestor(int steps) const;
    bool IsOwnRowBar() const;
    TKX_BarNode *GetRowTopBar(int row);
    TKX_BarNode *GetCollapsedAncestor();
    TKX_BarNode *GetCollapsedGroupChild();
    TKX_BarNode *FindCollapsedParentOfKind(TKX_BarKind kind) const;
    TKX_BarNode *GetCollapsedMultiAncestor() const;
    void CollectWithChildren(std::vector<TKX_BarNode *> &list);
    int GetNestingLevel() const;
    bool HasGroupParent() const;
    bool IsTimeSpaceSegment() const;
    bool IsSollIstCollector() const;
    bool IsFolded() const;
    bool IsRowFolded() const;
    bool IsInFoldedRow() const;
    bool IsShownInRow() const;
    bool IsShownForLinks() const;
    bool IsDrawable() const;
    void GetOutlineNumber(QString &text) const;
    // The rectangle given is in the plan's own pixels, rows counted from the plan's top; the
    // rectangles kept in Geometry are where the chart shows the bar, the top-row offset taken off.
    void CalcBounds(const QRect &rect, const QRect &clipRect);
    void SetBounds(const QRect &rect);
    // The rectangle worked out again from the one kept.
    void UpdateBounds() { SetBounds(PlanBarRect()); }
    // The kept bar rectangle in the plan's own pixels, as CalcBounds takes it.
    QRect PlanBarRect() const;
    // The rectangle again, its left and right edges from the dates.
    void RefreshRectFromDates();
    // The corners the bar's links start and end at; all at the origin until CalcBounds placed
    // them.
    QPoint TopLeftCorner() const { return Corner(Geometry.CornerLeft, Geometry.BarRect.top()); }
    QPoint BottomLeftCorner() const { return Corner(Geometry.CornerLeft, Geometry.BarRect.bottom()); }
    QPoint TopRightCorner() const { return Corner(Geometry.CornerRight, Geometry.BarRect.top()); }
    QPoint BottomRightCorner() const { return Corner(Geometry.CornerRight, Geometry.BarRect.bottom()); }
    void GetInvalidateRect(QRect &rect) const;
    void Invalidate();
    void InvalidateArea(const QRect &rect);

    // ---- painting and printing (bar_node_paint.cpp, bar_node_print.cpp) ---------------------
    // Draws the bar on the chart. The painter works in the paint box's pixels; the bar takes the
    // horizontal scroll position, the top-row offset and the paint box's size from its chart.
    // onParentRow: the chart draws the bar stacked on the row of its closed multi or time-space
    // parent. Painting reads the plan and changes nothing but the bar's screen rectangles (the
    // chart's hit tests and link anchors) and its text top.
    void Paint(QPainter &painter, bool onParentRow);
    void PaintBar(QPainter &painter, bool onParentRow);
    // The dotted outline of a dragged bar (rect in content pixels: edges, right and bottom
    // outside).
    void PaintDragFrame(QPainter &painter, const QRect &rect, TColor color) const;
    // One bar text around the rectangle (content pixels); offset moves texts above and below
    // the bar right (when above 0).
    void PaintBarText(QPainter &painter, const TKX_BarText &barText, int barHeight, int barWidth,
                      const QRect &rect, int offset);
    // Computes the bar's screen rectangles as painting does, without drawing (the far end of a
    // link whose bar lies outside the painted rows). False when the bar has no place.
    bool PlaceOnScreen(bool onParentRow);
    // Draws the bar on the page and records its first and last page.
    void Print(const TKX_ReportPage &page, bool onParentRow);
    void PrintBarText(const TKX_ReportPage &page, const TKX_BarText &barText);
    // Where the bar was last printed; all empty before (kept apart from the bar until it is
    // printed, as most bars never are).
    TKX_PrintGeometry &PrintGeometry();
    const TKX_PrintGeometry &PrintGeometry() const;
    // The bar's rectangle when it started or stopped moving (the frame of a drag is drawn from
    // it); empty before.
    const QRect &PreviousRect() const { return Rare().PreviousRect; }

    // The object the chart attaches to the bar, not owned: the chart detaches it before it goes.
    void SetNodeObject(QObject *object);
    // An object the bar owns and frees with itself (or when another object takes its place).
    void SetNodeObject(std::unique_ptr<QObject> object);
    QObject *NodeObject() const { return Rare().NodeObject; }
    bool OwnsNodeObject() const { return Rare().OwnedNodeObject != nullptr; }

    // ---- scheduling: moves with successors, segments ----------------------------------------
    // The float of a bar and what a move asks of it are the scheduler's (scheduling/bar_float.h,
    // scheduling/bar_moves.h).
    // Moves the bar with its children and successors as the request asks (the link services'
    // work). Answers whether the move was refused and the days between the date reached and the
    // target.
    TKX_MoveResult MoveWithSuccessors(const TKX_MoveRequest &request);
    // The RTF height, at least the document's default row height; every counterpart gets height.
    void SetRtfHeight(int height);
    // The row height comes from a merged-column cell (also on every counterpart).
    void SetMergedHeight(bool merged);
    // Vertical offset in the row; a time-space bar passes it to its segments.
    void SetDisplayOffset(int offset);
    // Row the bar is drawn in (0: its own); a time-space bar passes it to its segments.
    void SetDisplayRow(int row);
    // The bar starts at a working start and ends at a working end.
    bool HasWholeWorkingDays() const;
    // The date segments of an interrupted bar.
    TKX_BarNodeSegmentList &Segments();

    // ---- fields -----------------------------------------------------------------------------
    // Ordered by size, so that the bars of a large plan pack tightly; within a size what
    // scheduling reads first, so that a walk over many bars touches few cache lines. What few
    // bars hold stands apart (see RareFields).
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;
    // Written through SetParentBar / SetCoordinationBar; code that writes them directly calls
    // Collection().HierarchyChanged() afterwards.
    TKX_BarNode *ParentBar = nullptr;
    TKX_BarNode *CoordinationBar = nullptr;
    // Nearly every bar has one or two links each way: those stand in the bar itself.
    TKX_BarLinks InLinks;
    TKX_BarLinks OutLinks;
    TDateTime BufferDate = 0;
    TDateTime ActualStart = 0;
    TDateTime ReportDate = 0;
    TDateTime ForecastEnd = 0;
    double DonePercent = 0;
    double Costs = 0;
    double SettledAmount = 0;
    double SettledPercent = 0;
    double StyleSerial = 0;
    QString Currency;
    // The running scheduling operation's marks of the bar (TKX_ScheduleOperation).
    mutable TKX_BarScheduleMarks ScheduleMarks;
    int Row = 0; // write through SetRow; direct writes are the raw "_Row"
    int Duration = 0;
    int DurationMinutes = 0;
    int DisplayRow = 0;
    TColor Color = 0; // write through SetColor
    TKX_BrushStyle BrushStyle = bsSolid;
    int RowBarHeight = 0;
    int RowHeight = 0;
    int RtfHeight = 0;
    int DisplayOffset = 0;
    int DisplayLane = 0;
    TKX_BarGeometry Geometry;
    int TextTop = 0;
    int FirstPrintPage = 0;
    int LastPrintPage = 0;
    TKX_FrameQuestion PendingQuestion = fqNone;
    TKX_BarKind Kind = bkStandard;
    TKX_DurationType DurationType = TKX_DurationType::WorkingDays;
    quint8 Level = 0; // write through SetLevel
    // The flags take a bit each: a plan has bars by the hundred thousand.
    // The counterpart row sync moved the bar to a counterpart's row.
    bool RowConflict : 1 = false;
    // The chart lets the bar change its row when it is dragged (target/actual bars made from
    // the actual values of a working-layer bar).
    bool RowDrag : 1 = false;
    // The row height comes from a merged-column cell.
    bool MergedHeight : 1 = false;
    bool FixedRow : 1 = false;
    bool FixedMove : 1 = false;
    bool FixedSize : 1 = false;
    bool Visible : 1 = true;
    bool Expand : 1 = true; // write through SetExpand
    bool Hide : 1 = false;  // write through SetHide
    bool IsGroupNode : 1 = false;
    bool Selected : 1 = false; // write through SetSelected; direct writes are the raw "_Selected"
    bool WriteParent : 1 = true;
    bool AskUser : 1 = false;
    bool CriticalMark : 1 = false;
    bool WayMark : 1 = false;
    bool FixedMilestone : 1 = false;
    bool Printing : 1 = false;
    bool InGroupMove : 1 = false;
    bool Placed : 1 = false;
    bool Stacked : 1 = false;
    bool OldExpand : 1 = true;
    bool ShowBuffer : 1 = true;
    bool ShowMultiBarText : 1 = false;
    bool SiGeRelevant : 1 = false;
    bool Moving : 1 = false;
    bool Propagate : 1 = true;
    // CalcBounds placed the link corners (Geometry).
    bool CornersPlaced : 1 = false;

private:
    friend class TKX_BarNodeItems;
    // What few bars hold, made on the first write: a bar without any of it costs one pointer
    // instead of the lists, texts and pointers themselves (a plan has bars by the hundred
    // thousand). Reading a bar without it gives the empty one.
    struct RareFields {
        RareFields();
        ~RareFields();
        std::vector<TKX_BarNode *> Counterparts;
        std::vector<TKX_LabelLink *> LabelLinks;
        QStringList ForeignKeys;
        QStringList NoteForeignKeys;
        QStringList BarTextForeignKeys;
        QString CoordinationText;
        TKX_BarNode *SiGeParent = nullptr;
        TKX_BarNode *UnterlageParent = nullptr;
        std::unique_ptr<TKX_BarNodeSegmentList> Segments;
        std::unique_ptr<TKX_PrintGeometry> PrintGeometry;
        QObject *NodeObject = nullptr;
        std::unique_ptr<QObject> OwnedNodeObject;
        QRect PreviousRect;
        int RangeDays = 0;
    };
    const RareFields &Rare() const { return m_rare ? *m_rare : NoRareFields(); }
    QPoint Corner(int x, int y) const { return CornersPlaced ? QPoint(x, y) : QPoint(); }
    RareFields &EditRare();
    static const RareFields &NoRareFields();
    // Second half of construction, in two steps (TKX_BarNodeItems::AddBar). First what the bar
    // takes from its layer, document and profile, as gathered before: it reads none of them, so
    // it is safe on any thread (a plan's bars are read on several).
    void InitOwnFields(const TKX_NewBarDefaults &defaults);
    // Its serial among the collection's, and the document told; on the document's thread. A
    // serial other than 0 that the bar is to take at once (a file's) replaces the clock's where
    // it is free or the clock's itself, as a SetSerial right after it would.
    void JoinCollection(double serial = 0);
    // Takes the bar out of everything that refers to it, while it still stands in its
    // collection; run by the collection right before the bar is freed.
    void UntieFromOthers();
    void FireBarChange(TBarChangeType code) const;
    void NotifyDocumentChanged() const;
    bool IsLoading() const;
    // What CalcBounds takes off the plan's rows: the chart's top-row offset, none in print.
    int ScreenTopOffset() const;
    // Layer colour of a kind; matches is false for kinds without one.
    TColor LayerKindColor(TKX_BarKind kind, bool *matches = nullptr) const;
    bool IsActiveLayer() const;
    int LayerBarHeight() const;
    // The working start / end of the date's day (the date itself without a day list).
    TDateTime WorkStartOf(TDateTime date) const;
    TDateTime WorkEndOf(TDateTime date) const;
    // Writes the bar's own value of a link kind (the one passed) into the column value of that
    // kind; its text is made from the bar when first read.
    void WriteNumberValue(TKX_BarLinkKind linkKind, double value);
    void WriteIntValue(TKX_BarLinkKind linkKind, int value);
    void WriteDateValue(TKX_BarLinkKind linkKind, TDateTime value);
    void WriteCoreValue(TKX_BarLinkKind linkKind);
    // Remembers the bar's dates in the collection's open journal (see TKX_BarNodeItems).
    void Journal();
    // After the collection put recorded dates back: registrations, values and rectangle.
    void DatesRestored();
    void RepaintPredecessors();
    void ReapplyParentDates(TKX_BarNode *parent, bool refreshCells);
    // The parent takes its end again after this member's end changed.
    void ReapplyParentEnd(TKX_BarNode &parent);
    // What the date rules need to know of the bar and its plan.
    TKX_DateSituation DateSituation(const TKX_DayList &days) const;
    // Stores a duration setter's numbers and moves the dates as it decided.
    void ApplyDurationDecision(const TKX_DurationDecision &decision);
    // Asks the question a date decision raises.
    TKX_PromptResult AskDateQuestion(const TKX_DateDecision &decision) const;

    int m_index = -1;
    // Days on which the bar is registered (whole day numbers; first > last when none) and the
    // stamp of that registration.
    qint32 m_firstRegisteredDay = 1;
    qint32 m_lastRegisteredDay = 0;
    // The changes of the side sections (SideMark, whose upper half is the content mark's, which
    // tells bars apart), in the room before the next word: a plan holds bars by the hundred
    // thousand, and a walk over them reads the words after it.
    quint32 m_sideMark = 0;
    TKX_BarNodeItems *m_collection;
    double m_serial = 0;
    quint64 m_dayStamp = 0;
    quint64 m_contentMark;
    // Held in the bar itself: every bar has these, and a plan has bars by the hundred thousand.
    mutable TKX_CalendarFieldList m_fieldValues;
    mutable TKX_NoteList m_notes;
    mutable TKX_BarTextList m_barTexts;
    std::unique_ptr<RareFields> m_rare;
};
