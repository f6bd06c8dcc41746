#include "document/bars/bar_node.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_node_segment.h"
#include "document/bars/bar_services.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_services.h"
#include "document/scheduling/schedule_days.h"
#include "document/timespace/time_space_list.h"
#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/number_format.h"

#include <QObject>

#include <atomic>

namespace
{

// Deletes every link of the bar through the link services (from copies of the lists, which the
// deletions change) and empties both lists.
void DeleteAllLinks(TKX_BarNode &bar)
{
    const TKX_BarLinks outLinks = bar.OutLinks;
    for (TKX_LinkNode *link : outLinks)
        bar.Links().DeleteLink(*link);
    const TKX_BarLinks inLinks = bar.InLinks;
    for (TKX_LinkNode *link : inLinks)
        bar.Links().DeleteLink(*link);
    bar.OutLinks.clear();
    bar.InLinks.clear();
}

} // namespace

// ---- construction and destruction -----------------------------------------------------------

namespace
{

// Each bar's content marks start in a range of their own (a bar is changed far fewer than 2^32
// times), so that a bar made where another one was freed never shows that one's mark.
quint64 FirstContentMark()
{
    static std::atomic<quint64> bars{0};
    return (bars.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
}

} // namespace

TKX_BarNode::TKX_BarNode(TKX_BarNodeItems &collection)
    : m_collection(&collection), m_contentMark(FirstContentMark()), m_notes(this), m_barTexts(this)
{
    m_fieldValues.Bar = this;
}

void TKX_BarNode::InitOwnFields(const TKX_NewBarDefaults &defaults)
{
    RowHeight = defaults.RowHeight;
    OldExpand = true;
    Expand = true;
    Visible = true;
    Propagate = true;
    Color = defaults.Color;
    ShowBuffer = defaults.ShowBuffer;
    ShowMultiBarText = defaults.ShowMultiBarText;
    BrushStyle = bsSolid;
    if (defaults.Document) {
        Currency = defaults.Currency;
        m_fieldValues.Document = defaults.Document;
        m_fieldValues.CreateFromLayout(defaults.Profile, defaults.Columns);
    }
    // A text for every position, with the profile's texts where it has them.
    if (defaults.BarTexts)
        m_barTexts.ShareTemplate(defaults.BarTexts);
    else
        m_barTexts.AssignWithAllPositions(std::vector<TKX_ProfilBarText *>());
    SetRtfHeight(RowHeight);
}

void TKX_BarNode::JoinCollection(double serial)
{
    // The clock is read either way. A given serial that no other bar has is taken as it is (the
    // clock's would be free as well, and is given up for it: it may even be the same); only a
    // taken one leaves the bar the clock's.
    const double now = ClockNow();
    SetSerial(serial != 0 && !m_collection->IsSerialUsed(serial) ? serial : m_collection->NextFreeSerial(now));
    TKX_BarDocument *document = GetDocument();
    if (document && !document->IsUpdating() && document->OnBarCreate)
        document->OnBarCreate(this);
    NotifyDocumentChanged();
}

TKX_BarNode::~TKX_BarNode() = default;

void TKX_BarNode::FetchForMove() const
{
    FetchBytes(this, sizeof(TKX_BarNode));
    m_fieldValues.FetchValues();
    for (const TKX_LinkNode *link : OutLinks)
        FetchBytes(link, sizeof(TKX_LinkNode));
}

void TKX_BarNode::FetchSuccessorsForMove() const
{
    for (const TKX_LinkNode *link : OutLinks)
        if (link->ToBar)
            FetchBytes(link->ToBar, sizeof(TKX_BarNode));
}

TKX_BarNode::RareFields::RareFields() = default;
TKX_BarNode::RareFields::~RareFields() = default;

TKX_BarNode::RareFields &TKX_BarNode::EditRare()
{
    MarkSideChanged();
    if (!m_rare)
        m_rare = std::make_unique<RareFields>();
    return *m_rare;
}

const TKX_BarNode::RareFields &TKX_BarNode::NoRareFields()
{
    static const RareFields none;
    return none;
}

void TKX_BarNode::UntieFromOthers()
{
    TKX_BarDocument *document = GetDocument();
    const bool wasUpdating = document && document->IsUpdating();
    if (document && !wasUpdating && document->OnBarDelete)
        document->OnBarDelete(this);
    if (document)
        document->SetUpdating(true);

    const bool clearing = m_collection->m_clearing;
    // A bar of a collection that is cleared keeps its actual values to the end: nobody reads
    // them any more. Its target/actual counterpart lets go of it all the same.
    if (!clearing)
        ClearActualValues();
    else if (!Counterparts().empty())
        Services().RemoveSollIstCounterpart(*this);
    if (!clearing) {
        // Bars of the same collection lose every reference to this bar. While the whole
        // collection is cleared they all go, so nobody reads those references any more.
        for (const auto &other : *m_collection) {
            if (!other || other.get() == this)
                continue;
            if (other->SiGeParent() == this)
                other->StoreSiGeParent(nullptr);
            if (other->UnterlageParent() == this)
                other->StoreUnterlageParent(nullptr);
        }
        if (CoordinationBar)
            SetCoordinationBar(nullptr);
        if (ParentBar) {
            // The parent's segments do not own their bars: a segment's bar that goes leaves them.
            if (ParentBar->m_rare && ParentBar->m_rare->Segments)
                ParentBar->m_rare->Segments->ForgetBar(this);
            SetParentBar(nullptr);
        }
        if (document)
            document->ForgetPastedSerial(this);
    }
    if (m_rare) {
        for (TKX_BarNode *counterpart : m_rare->Counterparts) {
            auto &list = counterpart->EditCounterparts();
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
        m_rare->Counterparts.clear();
    }
    Services().DeleteLabelLinksOfBar(*this);
    if (m_rare)
        m_rare->LabelLinks.clear();
    // A file can name a bar of any kind as parent (a milestone keeps its kind with members): its
    // members must not keep pointing at it.
    if (!clearing && (Kind == bkGroup || Kind == bkMulti || Kind == bkCoordination || Kind == bkTimeSpace ||
                      !m_collection->DirectChildren(this).empty())) {
        for (const auto &other : *m_collection) {
            if (!other || other.get() == this)
                continue;
            if (other->ParentBar == this)
                other->ParentBar = nullptr;
            if (other->CoordinationBar == this)
                other->CoordinationBar = nullptr;
        }
        m_collection->HierarchyChanged();
    }
    // The links of a plan that is cleared have gone before its bars.
    if (!InLinks.empty() || !OutLinks.empty())
        DeleteAllLinks(*this);

    RemoveFromDays();
    // A collection that is cleared empties the rows' bar lists and its serial index at once.
    TKX_CalendarLayer *layer = clearing ? nullptr : GetLayer();
    if (layer) {
        // The bar may stand in the list of its own row and, stacked, in that of another row.
        if (TKX_CalendarRow *row = layer->GetRow(Row))
            row->RemoveBar(this);
        if (DisplayRow > 0)
            if (TKX_CalendarRow *row = layer->GetRow(DisplayRow))
                row->RemoveBar(this);
        if (ParentBar)
            if (TKX_CalendarRow *row = layer->GetRow(ParentBar->Row))
                row->RemoveBar(this);
    }
    if (m_collection->CurrentBar == this)
        m_collection->CurrentBar = nullptr;
    if (!clearing) {
        m_collection->ForgetJournalOf(this);
        m_collection->ForgetHeldGroup(this);
        m_collection->UnregisterSerial(this, m_serial);
    }
    if (document)
        document->SetUpdating(wasUpdating);
}

// ---- surroundings -------------------------------------------------------------------------

TKX_CalendarLayer *TKX_BarNode::GetLayer() const
{
    return m_collection->Layer();
}

TKX_BarDocument *TKX_BarNode::GetDocument() const
{
    TKX_CalendarLayer *layer = GetLayer();
    return layer ? layer->GetDocument() : nullptr;
}

TKX_DayList *TKX_BarNode::GetDayList() const
{
    return m_collection->DayList();
}

TKX_ChartHost &TKX_BarNode::GetBarCalendar() const
{
    TKX_BarDocument *document = GetDocument();
    return document ? document->Chart() : NullChartHost();
}

TKX_ProfilDef *TKX_BarNode::GetProfile() const
{
    TKX_BarDocument *document = GetDocument();
    return document ? &document->Profile() : m_fieldValues.Profile();
}

int TKX_BarNode::GetLayerIndex() const
{
    TKX_CalendarLayer *layer = GetLayer();
    return layer ? layer->Index() : -1;
}

TKX_LinkServices &TKX_BarNode::Links() const
{
    return m_collection->LinkServices();
}

TKX_MoveResult TKX_BarNode::MoveWithSuccessors(const TKX_MoveRequest &request)
{
    return Links().MoveWithSuccessors(*this, request);
}

TKX_BarServices &TKX_BarNode::Services() const
{
    return m_collection->BarServices();
}

bool TKX_BarNode::IsLoading() const
{
    TKX_BarDocument *document = GetDocument();
    return document && document->IsUpdating();
}

void TKX_BarNode::NotifyDocumentChanged() const
{
    if (TKX_BarDocument *document = GetDocument())
        document->DocumentChanged();
}

void TKX_BarNode::FireBarChange(TBarChangeType code) const
{
    TKX_BarDocument *document = GetDocument();
    if (!document || document->IsUpdating() || !document->OnBarChange || Row < 0)
        return;
    document->OnBarChange(const_cast<TKX_BarNode *>(this), code);
}

bool TKX_BarNode::IsActiveLayer() const
{
    TKX_BarDocument *document = GetDocument();
    TKX_CalendarLayer *layer = GetLayer();
    return layer && document && document->GetActiveLayer() == layer;
}

int TKX_BarNode::LayerBarHeight() const
{
    TKX_CalendarLayer *layer = GetLayer();
    if (!layer)
        return 12;
    return IsActiveLayer() ? layer->ActBarHeight() : layer->PasBarHeight();
}

TColor TKX_BarNode::LayerKindColor(TKX_BarKind kind, bool *matches) const
{
    TKX_CalendarLayer *layer = GetLayer();
    bool has = layer != nullptr;
    TColor color = 0;
    if (layer) {
        switch (kind) {
        case bkStandard:
        case bkUndated:
            color = layer->ColStandardbalken;
            break;
        case bkGroup:
            color = layer->ColSammelbalken;
            break;
        case bkMilestone:
            color = layer->ColMeilenstein;
            break;
        case bkMulti:
            color = layer->ColMultibalken;
            break;
        default:
            has = false;
        }
    }
    if (matches)
        *matches = has;
    return color;
}

TDateTime TKX_BarNode::WorkStartOf(TDateTime date) const
{
    const TKX_DayList *days = GetDayList();
    return days && !days->IsEmpty() ? ScheduleDays::WorkStartOf(*days, date) : DateOf(date);
}

TDateTime TKX_BarNode::WorkEndOf(TDateTime date) const
{
    const TKX_DayList *days = GetDayList();
    return days && !days->IsEmpty() ? ScheduleDays::WorkEndOf(*days, date) : DateOf(date);
}

bool TKX_BarNode::SnapSwitch() const
{
    TKX_BarDocument *document = GetDocument();
    return document ? document->StartAtWHours : true;
}

// ---- serials --------------------------------------------------------------------------------

void TKX_BarNode::SetSerial(double serial)
{
    m_collection->UnregisterSerial(this, m_serial);
    m_serial = serial;
    m_collection->RegisterSerial(this, m_serial);
}

void TKX_BarNode::MakeSerial(double value)
{
    // The bar's own serial counts as taken.
    SetSerial(m_collection->NextFreeSerial(value));
}

bool TKX_BarNode::IsSerialFree(double value) const
{
    return !m_collection->IsSerialUsed(value);
}

// ---- kind, colour, selection ------------------------------------------------------------------

void TKX_BarNode::SetBarStyle(TKX_BarKind kind)
{
    TKX_BarDocument *document = GetDocument();
    const bool updating = IsLoading();
    QRect oldArea;
    GetInvalidateRect(oldArea);
    bool colorMatched = false;
    if (!updating) {
        bool hasKindColor = false;
        const TColor kindColor = LayerKindColor(Kind, &hasKindColor);
        colorMatched = hasKindColor && kindColor == Color;
    }
    const TKX_BarKind oldKind = Kind;
    if (kind != oldKind)
        m_collection->StructureChanged();
    const bool becomesCollector = (kind == bkGroup || kind == bkMulti) && oldKind != kind;
    if (becomesCollector) {
        // A group or multi bar has no links of its own.
        DeleteAllLinks(*this);
        Services().LinkCounterparts(*this);
        SetDurationType(TKX_DurationType::ActualWorkingDays);
    } else if (kind == bkUndated && oldKind != kind) {
        Services().DeleteLabelLinksOfBar(*this);
        if (m_rare)
            m_rare->LabelLinks.clear();
    }
    Kind = kind;
    if (kind != bkMilestone)
        FixedMilestone = false;
    TColor color = Color;
    if (colorMatched) {
        bool hasKindColor = false;
        const TColor kindColor = LayerKindColor(kind, &hasKindColor);
        if (hasKindColor)
            color = kindColor;
    }
    if (kind == bkMilestone && oldKind != kind) {
        if (TKX_CalendarLayer *layer = GetLayer()) {
            std::vector<TKX_BarNode *> children;
            layer->GetChildBars(this, children, 0);
            for (TKX_BarNode *child : children)
                if (child->ParentBar == this)
                    child->SetParentBar(nullptr);
        }
        // A bar without dates has no day whose working start it could take.
        if (StartDate > 0) {
            SetStartDate(WorkStartOf(StartDate));
            SetEndDate(DateOf(StartDate));
        }
    }
    if (kind == bkUndated)
        SiGeRelevant = false;
    SetColor(color);
    InvalidateArea(oldArea);
    RefreshRectFromDates();
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();
    if (kind == bkMilestone && oldKind != kind && chart.Table().HasTable() && !updating)
        chart.Table().UpdateBarCells(this);
    if (becomesCollector) {
        if (document) {
            const bool wasUpdating = document->IsUpdating();
            document->SetUpdating(true);
            if (TKX_CalendarLayer *layer = GetLayer()) {
                std::vector<TKX_BarNode *> children;
                layer->GetChildBars(this, children, 1);
                for (TKX_BarNode *child : children)
                    Services().TransferActualToSollIst(*child);
            }
            document->SetUpdating(wasUpdating);
        }
        Services().LinkCounterparts(*this);
    } else if ((oldKind == bkGroup || oldKind == bkMulti) && kind != bkGroup && kind != bkMulti) {
        ActualStart = 0;
        ForecastEnd = 0;
        ReportDate = 0;
        Services().RemoveSollIstCounterpart(*this);
    }
    FireBarChange(bctKind);
}

void TKX_BarNode::SetColor(TColor color)
{
    const TColor oldColor = Color;
    Color = color;
    if (IsLoading())
        return;
    StyleSerial = 0;
    if (oldColor != color) {
        // The legend entries of a colour follow it once no other bar of the layer shows the old
        // colour any more; while some bar still does, the entry still describes that bar.
        bool stillUsed = false;
        for (const auto &other : *m_collection) {
            if (other && other.get() != this && other->Color == oldColor) {
                stillUsed = true;
                break;
            }
        }
        if (!stillUsed)
            Services().RecolorLegend(oldColor, color);
    }
    UpdateBounds();
}

void TKX_BarNode::SetBrushStyle(TKX_BrushStyle style)
{
    BrushStyle = style;
    if (!IsLoading())
        StyleSerial = 0;
}

void TKX_BarNode::SetSelected(bool value)
{
    TKX_BarDocument *document = GetDocument();
    TKX_CalendarLayer *layer = GetLayer();
    // Selection works on the active layer, whether a chart shows it or not.
    if (document && document->GetActiveLayer() != layer)
        return;
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();
    auto markRow = [&](TKX_BarNode *bar) {
        if (bar && layer)
            if (TKX_CalendarRow *row = layer->GetRow(bar->Row))
                row->Mark = true;
    };
    auto select = [&](bool on) {
        Selected = on;
        chart.Table().SelectBarsFromGrid(true);
        Invalidate();
        m_collection->CurrentBar = this;
        markRow(this);
    };
    if (m_collection->BulkSelecting) {
        select(value);
        return;
    }
    if (!Selected && value) {
        if (!layer || layer->Enabled)
            select(true);
    } else if (Selected) {
        Selected = false;
        Invalidate();
        m_collection->CurrentBar = m_collection->GetFirstSelected();
        markRow(m_collection->CurrentBar);
    }
    if (!Expand && layer) {
        if (TKX_CalendarRow *row = layer->GetRow(Row))
            for (TKX_BarNode *other : row->Bars())
                if (other != this)
                    other->Selected = value;
    }
}

void TKX_BarNode::SetShowBuffer(bool show)
{
    ShowBuffer = show;
    UpdateBounds();
}

void TKX_BarNode::SetShowMultiBarText(bool show)
{
    ShowMultiBarText = show;
    UpdateBounds();
}

// ---- costs ----------------------------------------------------------------------------------

bool TKX_BarNode::TakeTotalAmount(double costs)
{
    if (costs == Costs)
        return false;
    Costs = costs;
    SettledPercent = (SettledAmount > 0 && costs != 0) ? SettledAmount / costs * 100 : 0;
    return true;
}

void TKX_BarNode::TakeSettledAmount(double amount)
{
    SettledAmount = amount;
    SettledPercent = Costs > 0 ? amount / Costs * 100 : 0;
}

void TKX_BarNode::SetTotalAmount(double costs)
{
    if (!TakeTotalAmount(costs))
        return;
    WriteNumberValue(blkCosts, Costs);
    WriteNumberValue(blkSettledPercent, SettledPercent);
    FireBarChange(bctCosts);
}

void TKX_BarNode::SetSettledAmount(double amount)
{
    TakeSettledAmount(amount);
    WriteNumberValue(blkSettledPercent, SettledPercent);
    WriteNumberValue(blkSettledAmount, SettledAmount);
    FireBarChange(bctSettledAmount);
}

void TKX_BarNode::SetSettledPercent(double percent)
{
    SettledPercent = percent;
    SettledAmount = Costs > 0 ? percent * Costs / 100 : 0;
    WriteNumberValue(blkSettledPercent, SettledPercent);
    WriteNumberValue(blkSettledAmount, SettledAmount);
    FireBarChange(bctSettledPercent);
}

void TKX_BarNode::SetCoordination(const QString &text)
{
    StoreCoordinationText(text);
    SetValueByLink(blkCoordination, text);
    FireBarChange(bctCoordination);
    NotifyDocumentChanged();
}

void TKX_BarNode::ClearField(const QString &name)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("FBARSTYLE")) {
        Kind = bkStandard;
    } else if (upper == QLatin1String("FDATUMSTART")) {
        StartDate = 0;
    } else if (upper == QLatin1String("FDATUMENDE")) {
        EndDate = 0;
    } else if (upper == QLatin1String("FDAUER")) {
        Duration = 0;
        DurationMinutes = 0;
    }
}

void TKX_BarNode::WriteNumberValue(TKX_BarLinkKind linkKind, double)
{
    WriteCoreValue(linkKind);
}

void TKX_BarNode::WriteIntValue(TKX_BarLinkKind linkKind, int)
{
    WriteCoreValue(linkKind);
}

void TKX_BarNode::WriteDateValue(TKX_BarLinkKind linkKind, TDateTime)
{
    // A date of 0 is no date: its column stays empty rather than showing 30.12.1899.
    WriteCoreValue(linkKind);
}

// Each line once, in the order first read.
void TKX_BarNode::AddForeignKey(const QString &line)
{
    if (!ForeignKeys().contains(line))
        EditRare().ForeignKeys.append(line);
}

void TKX_BarNode::AddNoteForeignKey(const QString &line)
{
    if (!NoteForeignKeys().contains(line))
        EditRare().NoteForeignKeys.append(line);
}

void TKX_BarNode::AddBarTextForeignKey(const QString &line)
{
    if (!BarTextForeignKeys().contains(line))
        EditRare().BarTextForeignKeys.append(line);
}

void TKX_BarNode::StoreCoordinationText(const QString &text)
{
    if (m_rare || !text.isEmpty())
        EditRare().CoordinationText = text;
}

void TKX_BarNode::StoreSiGeParent(TKX_BarNode *bar)
{
    if (m_rare || bar)
        EditRare().SiGeParent = bar;
}

void TKX_BarNode::StoreUnterlageParent(TKX_BarNode *bar)
{
    if (m_rare || bar)
        EditRare().UnterlageParent = bar;
}

void TKX_BarNode::SetRangeDays(int days)
{
    if (m_rare || days != 0)
        EditRare().RangeDays = days;
}

void TKX_BarNode::SetNodeObject(QObject *object)
{
    if (!m_rare && !object)
        return;
    RareFields &rare = EditRare();
    if (rare.OwnedNodeObject.get() != object)
        rare.OwnedNodeObject.reset();
    else
        rare.OwnedNodeObject.release(); // the same object stays, no longer owned
    rare.NodeObject = object;
}

void TKX_BarNode::SetNodeObject(std::unique_ptr<QObject> object)
{
    if (!m_rare && !object)
        return;
    RareFields &rare = EditRare();
    rare.NodeObject = object.get();
    rare.OwnedNodeObject = std::move(object);
}

// ---- copy -----------------------------------------------------------------------------------

void TKX_BarNode::AssignFrom(const TKX_BarNode &source, bool setRow)
{
    MarkSideChanged();
    m_fieldValues.Assign(source.FieldValues());
    if (TKX_BarDocument *document = GetDocument())
        m_fieldValues.Document = document;
    FixedMilestone = source.FixedMilestone;
    BrushStyle = source.BrushStyle;
    Geometry.BarRect = source.Geometry.BarRect;
    Geometry.BufferRect = source.Geometry.BufferRect;
    Kind = source.Kind;
    RowBarHeight = source.RowBarHeight;
    if (setRow)
        SetRow(source.Row);
    else
        Row = source.Row;
    StartDate = source.StartDate;
    EndDate = source.EndDate;
    BufferDate = source.BufferDate;
    Duration = source.Duration;
    DurationMinutes = source.DurationMinutes;
    DurationType = source.DurationType;
    Costs = source.Costs;
    SettledAmount = source.SettledAmount;
    SettledPercent = source.SettledPercent;
    ActualStart = source.ActualStart;
    ForecastEnd = source.ForecastEnd;
    ReportDate = source.ReportDate;
    DonePercent = source.DonePercent;
    Visible = source.Visible;
    Level = source.Level;
    ParentBar = source.ParentBar;
    CoordinationBar = source.CoordinationBar;
    Expand = source.Expand;
    Hide = source.Hide;
    TextTop = source.TextTop;
    MakeSerial(ClockNow());
    ShowBuffer = source.ShowBuffer;
    ShowMultiBarText = source.ShowMultiBarText;
    StoreCoordinationText(source.CoordinationText());
    SiGeRelevant = source.SiGeRelevant;
    Geometry.TargetLeft = source.Geometry.TargetLeft;
    Geometry.TargetRight = source.Geometry.TargetRight;
    Geometry.ActualLeft = source.Geometry.ActualLeft;
    Geometry.ActualRight = source.Geometry.ActualRight;
    Moving = source.Moving;
    Geometry.CornerLeft = source.Geometry.CornerLeft;
    Geometry.CornerRight = source.Geometry.CornerRight;
    CornersPlaced = source.CornersPlaced;
    Currency = source.Currency;
    PendingQuestion = source.PendingQuestion;
    Propagate = source.Propagate;
    SetRangeDays(source.RangeDays());
    IsGroupNode = source.IsGroupNode;
    FixedRow = source.FixedRow;
    FixedMove = source.FixedMove;
    Selected = source.Selected;
    FixedSize = source.FixedSize;
    RowHeight = source.RowHeight;
    OldExpand = source.OldExpand;
    SetColor(source.Color);
    SetRtfHeight(source.RtfHeight);
    StoreUnterlageParent(source.UnterlageParent());
    if (&source != this) {
        m_notes.Clear();
        m_notes.AppendCopies(source.NoteList());
        m_barTexts.ClearBarTexts();
        m_barTexts.AppendCopies(source.BarTexts());
        // In a time-space plan the copy runs over the same way as its source.
        if (TKX_BarDocument *document = GetDocument(); document && document->GetPlanType() == kTimeSpacePlanType)
            document->TimeSpaceItems().CopyBarItem(source, *this);
    }
    m_collection->HierarchyChanged();
}
