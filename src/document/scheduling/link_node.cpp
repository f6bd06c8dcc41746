#include "document/scheduling/link_node.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/loading_error.h"
#include "document/scheduling/bar_float.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/recording_bar_list.h"
#include "document/scheduling/schedule_days.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/prompt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <unordered_set>
#include <vector>

using namespace ScheduleDays;

namespace
{

const char *const kSelfText = "Verknüpfung zum selben Balken nicht möglich !!! <von Pos. %d nach %d>";
const char *const kOwnGroupText =
    "Verknüpfung zum eigenen Sammelbalken nicht möglich !!! <von Pos. %d nach %d>";
const char *const kExistsText = "Verknüpfung bereits vorhanden !!! <von Pos. %d nach %d>";
const char *const kRecursiveText = "Rekursive Verknüpfung nicht möglich !!! <von Pos. %d nach %d>";
const char *const kMultiText =
    "Verknüpfung von oder zu einem Multibalken nicht möglich !!! <von Pos. %d nach %d>";
const char *const kFixedTargetText =
    "Verknüpfung von Vorgang Nr. : %d\r\nnach Zielvorgang Nr. : %d \r\nnicht möglich, "
    "da der Zielvorgang durch eine negative Verknüpfung\r\nfixiert ist. "
    "Verknüpfung wird gelöscht !!!!";
const char *const kSourceFrameText =
    "Verknüpfung von Vorgang Nr. : %d\r\nnach Zielvorgang Nr. : %d \r\nnicht möglich, "
    "da der Startvorgang die Projektzeitgrenzen \r\nüberschreiten würde. "
    "Verknüpfung wird gelöscht !!!!";
const char *const kTargetFrameText =
    "Verknüpfung von Vorgang Nr. : %d\r\nnach Zielvorgang Nr. : %d \r\nnicht möglich, "
    "da der Zielvorgang die Projektzeitgrenzen \r\nüberschreiten würde. "
    "Verknüpfung wird gelöscht !!!!";

// A refusal: a loading error while the document loads, a message otherwise.
void ReportRefusal(TKX_BarDocument &document, const char *text, int fromRow, int toRow, quint8 code)
{
    const QString message = QString::asprintf(text, fromRow, toRow);
    if (document.IsUpdating())
        document.LoadingErrors().AddError(QStringLiteral("LINK;") + message, code);
    else
        CurrentPrompt().Tell(pkInformation, message);
}

bool StartsOnStartSide(TKX_LinkType type)
{
    return type == ltStartStart || type == ltStartEnd;
}

bool EndsOnStartSide(TKX_LinkType type)
{
    return type == ltEndStart || type == ltStartStart;
}

// The link would have to move a successor that a negative link holds.
bool WouldMoveFixedTarget(const TKX_BarNode &from, const TKX_BarNode &to, TKX_LinkType type)
{
    switch (type) {
    case ltEndStart:
        return !(from.EndDate < to.StartDate);
    case ltStartStart:
        return from.StartDate > to.StartDate;
    case ltEndEnd:
        return from.EndDate > to.EndDate;
    case ltStartEnd:
        return Day(from.StartDate) > Day(to.EndDate) + 1;
    default:
        return false;
    }
}

// The free days between the two reference dates of the link for the type given.
int FreeGapOf(const TKX_LinkNode &link, TKX_LinkType type);

} // namespace

TKX_LinkType LinkTypeOf(int number)
{
    switch (number) {
    case int(TKX_LinkType::EndStart):
    case int(TKX_LinkType::StartStart):
    case int(TKX_LinkType::EndEnd):
    case int(TKX_LinkType::StartEnd):
        return TKX_LinkType(number);
    default:
        return TKX_LinkType::None;
    }
}

// ---- creation and deletion ----------------------------------------------------------------------

TKX_LinkNode *TKX_LinkNode::Create(TKX_BarNode *from, TKX_BarNode *to, TKX_LinkType type, TColor color,
                                   bool noApply)
{
    if (!from || !to)
        return nullptr;
    TKX_BarDocument *document = from->GetDocument();
    if (!document || !to->GetDocument())
        return nullptr;
    TKX_LinkScheduler &scheduler = document->LinkScheduler();
    TKX_LinkScheduler::Operation operation(scheduler, TKX_LinkScheduler::Operation::Afresh);

    const bool fromInGroupMove = from->InGroupMove;
    const bool toInGroupMove = to->InGroupMove;
    from->InGroupMove = true;
    to->InGroupMove = true;

    // Every check runs, so that every reason is reported.
    bool refused = false;
    auto refuse = [&](const char *text, quint8 code) {
        refused = true;
        ReportRefusal(*document, text, from->Row, to->Row, code);
    };
    if (from == to)
        refuse(kSelfText, lecLinkToSelf);
    if (to == from->ParentBar || from == to->ParentBar)
        refuse(kOwnGroupText, lecLinkToOwnGroup);
    if (HasOutLinkTo(*from, to))
        refuse(kExistsText, lecLinkExists);
    if (from != to && IsReachedFrom(*from, to))
        refuse(kRecursiveText, lecLinkRecursive);
    if (from->Kind == bkMulti || to->Kind == bkMulti)
        refuse(kMultiText, lecLinkMultiBar);
    if (HasFixingInLink(*to) && WouldMoveFixedTarget(*from, *to, type))
        refuse(kFixedTargetText, lecLinkToFixedTarget);

    auto link = std::make_unique<TKX_LinkNode>();
    link->Invalid = refused;
    link->Owner = &document->Links();
    TKX_LinkNode *joined = nullptr;
    if (!refused && from->PendingQuestion == fqNone && to->PendingQuestion == fqNone) {
        link->BarConTypeFrom = 0;
        link->BarConTypeTo = 0;
        link->FromBar = from;
        link->ToBar = to;
        link->Visible = true;
        link->Color = color;
        link->LinkType = type;
        link->AutoBuffer = true;
        link->SetSidesFromType();

        // An overlap the successor cannot take up within its chain is taken up by the
        // predecessor when a fixed milestone stops the chain. The overlap is counted as the
        // waiting time is applied, a milestone's side counting as its start: an end-start link
        // that the propagation put on the milestone's own day is no overlap. A plan being read
        // keeps the dates it was saved with: its links are made as stored, whatever the order of
        // their records, and neither move a bar nor go for an overlap.
        link->Buffer = FreeGapOf(*link, link->EffectiveType());
        if (link->Buffer < 0 && !(noApply && document->IsUpdating())) {
            const int needed = -link->Buffer;
            TKX_PathStop reason = TKX_PathStop::FixedMilestone;
            const int m =
                to->FixedMilestone ? 0 : document->LinkScheduler().PathFloat(*to, nullptr, reason, needed);
            if (m < needed) {
                if (reason != TKX_PathStop::FixedMilestone) {
                    to->PendingQuestion = fqBeforeStart;
                } else {
                    TKX_PathStop startReason = TKX_PathStop::None;
                    const int e = GetStartFloat(*from, startReason);
                    if (m + e < needed)
                        from->PendingQuestion = fqAfterEnd;
                    else
                        document->LinkScheduler().MoveWithSuccessors(
                            *from, {.Days = m + link->Buffer, .Direction = TKX_MoveDirection::Earlier});
                }
            }
        }
        // A link already refused for the frame moves nothing. Otherwise it joins both bars
        // before its waiting time is applied: the successor's link check then weighs it with
        // its other incoming links, and none of them can pull the successor back past it.
        TKX_LinkNode *const wasCurrent = document->Links().Current();
        auto unjoin = [&] {
            if (document->Links().Current() == link.get())
                document->Links().SetCurrent(wasCurrent);
            link->NoteChanging();
            document->LinkScheduler().ForgetLink(link.get());
            from->OutLinks.erase(std::remove(from->OutLinks.begin(), from->OutLinks.end(), link.get()),
                                 from->OutLinks.end());
            to->InLinks.erase(std::remove(to->InLinks.begin(), to->InLinks.end(), link.get()), to->InLinks.end());
        };
        bool hooked = false;
        if (noApply || from->PendingQuestion != fqNone || to->PendingQuestion != fqNone) {
            link->WaitTime = 0;
        } else {
            from->OutLinks.push_back(link.get());
            to->InLinks.push_back(link.get());
            link->NoteChanging();
            hooked = true;
            // A conflict met while its waiting time is applied names the link being made.
            document->Links().SetCurrent(link.get());
            link->SetWaitTime(0);
        }
        link->MinuteFlag = false;

        if (from->PendingQuestion == fqNone && to->PendingQuestion == fqNone) {
            link->UpdateAnchors();
            if (!hooked) {
                from->OutLinks.push_back(link.get());
                to->InLinks.push_back(link.get());
                link->NoteChanging();
            }
            link->AutoBuffer = document->BufferAuto;
            const double serialBase = ClockNow();
            joined = document->Links().AddWithSerial(std::move(link), serialBase);
            // The buffer tails of the predecessor's layer are drawn anew.
            document->Chart().Canvas().Invalidate();
        } else {
            if (hooked)
                unjoin();
            // While a plan is read, the link it loses is named among the loading errors.
            ReportRefusal(*document, from->PendingQuestion != fqNone ? kSourceFrameText : kTargetFrameText,
                          from->Row, to->Row, lecFrameExceeded);
            link->Invalid = true;
            from->PendingQuestion = fqNone;
            to->PendingQuestion = fqNone;
        }
    }
    from->InGroupMove = fromInGroupMove;
    to->InGroupMove = toInGroupMove;
    // The change is announced once the link stands, so that undo takes the plan back to the
    // state without it.
    if (joined && !document->IsUpdating())
        document->DocumentChanged();
    return joined;
}

std::unique_ptr<TKX_LinkNode> TKX_LinkNode::Delete(bool free)
{
    TKX_BarDocument *document = GetDocument();
    const bool announce =
        !Invalid && document && FromBar && ToBar && ToBar->PendingQuestion == -FromBar->PendingQuestion;
    if (FromBar) {
        auto &links = FromBar->OutLinks;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    if (ToBar) {
        auto &links = ToBar->InLinks;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    if (document)
        document->LinkScheduler().ForgetLink(this);
    std::unique_ptr<TKX_LinkNode> self;
    if (Owner)
        self = Owner->Remove(this);
    if (announce)
        document->DocumentChanged();
    if (free && !Invalid)
        return nullptr; // self goes here
    return self;
}

TKX_BarDocument *TKX_LinkNode::GetDocument() const
{
    if (Owner && Owner->GetDocument())
        return Owner->GetDocument();
    if (FromBar)
        return FromBar->GetDocument();
    return nullptr;
}

TKX_DayList *TKX_LinkNode::GetDayList() const
{
    if (FromBar)
        return FromBar->GetDayList();
    TKX_BarDocument *document = GetDocument();
    return document ? document->DayList() : nullptr;
}

// ---- values -------------------------------------------------------------------------------------

int TKX_LinkNode::GetBuffer()
{
    if (Buffer < 0 || WaitTime < 0)
        Buffer = 0;
    return Buffer;
}

void TKX_LinkNode::Assign(const TKX_LinkNode &source)
{
    CopyValues(source);
    FromBar = source.FromBar;
    ToBar = source.ToBar;
    const double oldSerial = Serial;
    Serial = source.Serial;
    if (Owner)
        Owner->SerialChanged(*this, oldSerial);
}

void TKX_LinkNode::CopyValues(const TKX_LinkNode &source)
{
    AutoBuffer = source.AutoBuffer;
    LinkType = source.LinkType;
    WaitTime = source.WaitTime;
    MinuteFlag = source.MinuteFlag;
    Buffer = source.Buffer;
    Visible = source.Visible;
    Color = source.Color;
    FromPoint = source.FromPoint;
    ToPoint = source.ToPoint;
    FromSide = source.FromSide;
    ToSide = source.ToSide;
    DurationType = source.DurationType;
    BarConTypeFrom = source.BarConTypeFrom;
    BarConTypeTo = source.BarConTypeTo;
    BarConValueFrom = source.BarConValueFrom;
    BarConValueTo = source.BarConValueTo;
}

void TKX_LinkNode::SetSidesFromType()
{
    const auto sides = LinkSidesFromType(int(LinkType));
    FromSide = quint8(sides.first);
    ToSide = quint8(sides.second);
}

TKX_LinkType TKX_LinkNode::EffectiveType() const
{
    const int fromSide = (FromBar && FromBar->Kind == bkMilestone) ? int(lsStart) : int(FromSide);
    const int toSide = (ToBar && ToBar->Kind == bkMilestone) ? int(lsStart) : int(ToSide);
    return LinkTypeOf(LinkTypeFromSides(fromSide, toSide));
}

void TKX_LinkNode::UpdateAnchors()
{
    if (FromBar)
        FromPoint = FromSide == lsEnd ? FromBar->BottomRightCorner() : FromBar->BottomLeftCorner();
    if (ToBar)
        ToPoint = ToSide == lsEnd ? ToBar->TopRightCorner() : ToBar->TopLeftCorner();
}

// ---- gaps ---------------------------------------------------------------------------------------

int TKX_LinkNode::GapOf(const TKX_DayList &days, TKX_LinkType type, TKX_DurationType dayType, TDateTime f, TDateTime c)
{
    if (days.IsEmpty())
        return 0;
    TDateTime p = 0;
    TDateTime s = 0;
    switch (type) {
    case ltEndStart:
        p = WorkEndOf(days, f);
        s = WorkStartOf(days, c);
        break;
    case ltStartStart:
        p = WorkStartOf(days, f);
        s = WorkStartOf(days, c);
        break;
    case ltEndEnd:
        p = WorkEndOf(days, f);
        s = WorkEndOf(days, c);
        break;
    case ltStartEnd:
        p = WorkEndOf(days, f);
        s = WorkStartOf(days, c);
        break;
    default:
        return 0;
    }
    const TKX_DayList::SpanCount span = days.CountDaysWithEnds(dayType, p, s);
    const int g = span.Days;
    const double dp = Day(p);
    const double ds = Day(s);
    const int countedP = span.FirstCounts ? 1 : 0;
    const int countedS = span.LastCounts ? 1 : 0;
    switch (type) {
    case ltEndStart:
        if (ds - dp == 1)
            return 0;
        if (ds == dp)
            return -1;
        if (ds > dp)
            return g - countedP - countedS;
        return g;
    case ltStartStart:
        if (ds == dp)
            return 0;
        if (ds > dp)
            return g - countedS;
        return g + countedP;
    case ltEndEnd:
        if (ds == dp)
            return 0;
        if (ds > dp)
            return g - countedP;
        return g + countedS;
    default: // start-end
        if (dp - ds == 1)
            return 0;
        if (dp > ds)
            return g + countedP + countedS;
        return g;
    }
}

int TKX_LinkNode::GetGap() const
{
    TKX_DayList *days = GetDayList();
    if (!days || !FromBar || !ToBar)
        return 0;
    const TKX_LinkType type = EffectiveType();
    const TDateTime f = StartsOnStartSide(type) ? FromBar->StartDate : FromBar->EndDate;
    const TDateTime c = EndsOnStartSide(type) ? ToBar->StartDate : ToBar->EndDate;
    return GapOf(*days, type, DurationType, f, c);
}

int TKX_LinkNode::GetFreeGap() const
{
    return FreeGapOf(*this, LinkType);
}

namespace
{

int FreeGapOf(const TKX_LinkNode &link, TKX_LinkType type)
{
    const TKX_BarNode *from = link.FromBar;
    const TKX_BarNode *to = link.ToBar;
    TKX_DayList *days = link.GetDayList();
    if (!days || days->IsEmpty() || !from || !to)
        return 0;
    const TKX_DurationType dt = link.DurationType;
    switch (type) {
    case ltEndStart: {
        const TDateTime a = from->EndDate;
        const TDateTime b = to->StartDate;
        if (Day(b) > Day(a))
            return days->CountDaysBetween(dt, rbFirstLeftOut, a, b, rbLastLeftOut);
        if (Day(b) == Day(a))
            return -1;
        return -days->CountDays(dt, b, a);
    }
    case ltStartStart: {
        const TDateTime a = from->StartDate;
        const TDateTime b = to->StartDate;
        if (Day(b) > Day(a))
            return days->CountDaysBetween(dt, rbFirstCounted, a, b, rbLastLeftOut);
        if (Day(b) == Day(a))
            return 0;
        return days->CountDaysBetween(dt, rbFirstLeftOut, a, b, rbLastCounted);
    }
    case ltEndEnd: {
        const TDateTime a = from->EndDate;
        const TDateTime b = to->EndDate;
        if (Day(b) > Day(a))
            return days->CountDaysBetween(dt, rbFirstLeftOut, a, b, rbLastCounted);
        if (Day(b) == Day(a))
            return 0;
        return days->CountDaysBetween(dt, rbFirstCounted, a, b, rbLastLeftOut);
    }
    case ltStartEnd: {
        const TDateTime a = from->StartDate;
        const TDateTime b = to->EndDate;
        if (Day(a) - Day(b) == 1)
            return 0;
        if (Day(a) > Day(b) + 1)
            return days->CountDaysBetween(dt, rbFirstLeftOut, a, b, rbLastLeftOut);
        return days->CountDays(dt, a, b);
    }
    default:
        return 0;
    }
}

} // namespace

TDateTime TKX_LinkNode::GetTargetDate() const
{
    TKX_DayList *days = GetDayList();
    if (!days || days->IsEmpty() || !FromBar || !ToBar)
        return 0;
    const TKX_DurationType dt = DurationType;
    // Counted with the type the gaps are counted with: a link that leaves or enters a milestone
    // at its start side demands what the propagation walks to, wherever the successor stood.
    const TKX_LinkType type = EffectiveType();
    if (type != ltEndStart && type != ltStartStart && type != ltEndEnd && type != ltStartEnd)
        return 0;
    const TDateTime ref = (type == ltEndStart || type == ltEndEnd) ? FromBar->EndDate : FromBar->StartDate;
    // The demanded day: the first day on which the gap of the type equals the waiting time, the
    // days after the reference counted in the link's own day type.
    TDateTime day = 0;
    if (WaitTime < 0 || type == ltStartEnd)
        day = days->IncDays(WaitTime, dt, Day(ref));
    else if (type == ltEndStart)
        day = days->IncDays(WaitTime + 1, dt, Day(ref) + 1);
    else
        day = WaitTime == 0 ? Day(ref) : days->IncDays(WaitTime, dt, Day(ref) + 1);
    return EndsOnStartSide(type) ? WorkStartOf(*days, day) : WorkEndOf(*days, day);
}

// ---- waiting time and propagation --------------------------------------------------------------

void TKX_LinkNode::NoteChanging()
{
    TKX_BarDocument *document = GetDocument();
    if (!document)
        return;
    if (FromBar)
        document->LinkScheduler().NoteDatesChanging(*FromBar);
    if (ToBar)
        document->LinkScheduler().NoteDatesChanging(*ToBar);
}

void TKX_LinkNode::SetWaitTime(int wait)
{
    TKX_BarDocument *document = GetDocument();
    if (!Owner || !document || document->LinkScheduler().IsRefused())
        return;
    TKX_LinkScheduler::Operation operation(document->LinkScheduler());
    NoteChanging();
    PrevWaitTime = WaitTime;
    WaitTime = wait;
    bool backward = false;
    const int reached = Apply(wait, true, backward);
    if (AutoBuffer) {
        Buffer = reached <= 0 ? 0 : reached - WaitTime;
        if (Buffer < 0) {
            WaitTime += Buffer;
            Buffer = 0;
        }
    } else if (!backward) {
        // The float as it reads: a buffer left negative (a link read in between bars that
        // overlap) is none, not a waiting time that would pull the successor back.
        Buffer = Apply(GetBuffer(), false, backward);
        if (Buffer < 0) {
            WaitTime += Buffer;
            Buffer = 0;
            if (WaitTime < PrevWaitTime)
                if (TKX_CalendarLayer *layer = document->GetActiveLayer())
                    layer->Recording().Restore();
        }
    }
    Buffer = std::max(0, GetFreeGap() - WaitTime);
    if (WaitTime < 0 && !backward)
        WaitTime = 0;
    if (WaitTime < 0)
        Buffer = 0;
    if (FromBar)
        document->LinkScheduler().FollowBounds(*FromBar);
}

int TKX_LinkNode::Apply(int wait, bool moveTarget, bool &backward)
{
    backward = false;
    TKX_BarDocument *document = GetDocument();
    TKX_DayList *days = GetDayList();
    if (!document || !days || days->IsEmpty() || !FromBar || !ToBar)
        return 0;
    TKX_LinkScheduler &scheduler = document->LinkScheduler();
    TKX_LinkScheduler::Operation operation(scheduler);
    const int fromPasses = operation.State().PassBar(*FromBar);
    const int toPasses = operation.State().PassBar(*ToBar);
    if (fromPasses > 1000 && toPasses > 1000) {
        scheduler.Refuse(TKX_ScheduleRefusal::FrameExceeded);
        return 0;
    }

    const TKX_LinkType type = EffectiveType();
    const bool fromStart = StartsOnStartSide(type);
    const bool toStart = EndsOnStartSide(type);
    const TKX_DurationType dt = DurationType;
    const bool snap = document->StartAtWHours;
    const TDateTime f = fromStart ? FromBar->StartDate : FromBar->EndDate;
    TDateTime c = toStart ? ToBar->StartDate : ToBar->EndDate;
    const TDateTime c0 = c;
    const TDateTime frameStart = days->GetStartDateTime();
    const TDateTime frameEnd = days->GetEndDateTime();
    const double startDay = Day(frameStart);
    const double endDay = Day(frameEnd);

    auto later = [&](TDateTime value) {
        return dt == TKX_DurationType::CalendarDays ? value + 1 : days->NextWorkingDayOrLast(snap, 1, value);
    };
    auto earlier = [&](TDateTime value) {
        return dt == TKX_DurationType::CalendarDays ? value - 1 : days->PrevWorkingDayOrFirst(snap, 1, value);
    };
    // The frame bounds the successor reference.
    auto boundToFrame = [&](TDateTime value) {
        if (Day(value) >= endDay)
            return days->IsWorkingDay(frameEnd) ? frameEnd : days->PrevWorkingDayOrFirst(true, 1, frameEnd);
        if (Day(value) < startDay)
            return days->IsWorkingDay(frameStart) ? frameStart
                                                  : days->NextWorkingDayOrLast(snap, 1, frameStart);
        return value;
    };

    // Which way the successor still has to go for the gap reached (+1 later, -1 earlier, 0 done).
    auto directionOf = [&](int reached, TDateTime at) {
        if (f > at || wait < 0) {
            if (wait < 0) {
                backward = true;
                if (reached < wait)
                    return 1;
                if (wait < reached)
                    return (reached > 0 && WaitTime >= 0) ? 0 : -1;
                return 0;
            }
            if (moveTarget)
                return reached < wait ? 1 : (wait < reached ? -1 : 0);
            return wait < reached + WaitTime ? -1 : 0;
        }
        if (moveTarget)
            return reached < wait ? 1 : (wait < reached ? -1 : 0);
        return wait < reached - WaitTime ? -1 : 0;
    };
    // n steps of a day at once: the day list counts them instead of walking.
    auto laterBy = [&](TDateTime value, int n) {
        if (dt == TKX_DurationType::CalendarDays)
            return value + n;
        return days->NextWorkingDayOrLast(snap, days->IsWorkingDay(value) ? n + 1 : n, value);
    };
    auto earlierBy = [&](TDateTime value, int n) {
        return dt == TKX_DurationType::CalendarDays ? value - n : days->PrevWorkingDayOrFirst(snap, n, value);
    };

    // The gap at a successor reference; the last one worked out is kept, as the walk often ends
    // where the successor already stands.
    TDateTime lastAt = 0;
    int lastGap = 0;
    bool haveLast = false;
    const auto gapAt = [&](TDateTime at) {
        if (!haveLast || at != lastAt) {
            lastGap = GapOf(*days, type, dt, f, at);
            lastAt = at;
            haveLast = true;
        }
        return lastGap;
    };

    int reached = 0;
    const int maxSteps = days->Count() + 8;
    for (int step = 0;; ++step) {
        reached = gapAt(c);
        const int direction = directionOf(reached, c);
        if (direction == 0)
            break;
        // The frame stops a propagation that is not done yet.
        if ((Day(f) >= endDay && Day(c) >= endDay) || Day(f) < startDay || Day(c) < startDay) {
            scheduler.Refuse(TKX_ScheduleRefusal::FrameExceeded);
            c = boundToFrame(c);
            break;
        }
        // Far from the demanded gap, the successor goes all but the last day in one step: each
        // day changes the gap by at least one, so the days passed over would not have ended the
        // walk. The walk goes on day by day from where it lands, which must lie strictly inside
        // the frame (a jump the list cut short lands on its first or last day) and still short
        // of the demanded gap.
        const int missing = std::abs(wait - reached);
        if ((moveTarget || wait < 0) && missing > 2 && direction == (wait > reached ? 1 : -1)) {
            const TDateTime jumped = direction > 0 ? laterBy(c, missing - 1) : earlierBy(c, missing - 1);
            if (Day(jumped) > startDay && Day(jumped) < endDay && Day(f) < endDay &&
                directionOf(gapAt(jumped), jumped) == direction) {
                c = jumped;
                step += missing - 2;
                continue;
            }
        }
        const TDateTime next = direction > 0 ? later(c) : earlier(c);
        // A step that makes no progress (at the first or last day of the list), or a walk longer
        // than the list, fails the operation instead of looping.
        if (Near(next, c, 1e-9) || step > maxSteps) {
            scheduler.Refuse(TKX_ScheduleRefusal::FrameExceeded);
            break;
        }
        c = next;
    }

    c = toStart ? WorkStartOf(*days, c) : WorkEndOf(*days, c);

    // The successor's other predecessors: it stands at the latest date any of its incoming links
    // demands, whichever side of it a link joins (an end demanded weighs as the start that keeps
    // the successor's length before it), and the link that demands the latest decides whether it
    // is placed by its start or by its end. A successor held by a negative link stays where that
    // link holds it.
    bool byStart = toStart;
    if (!Near(c, c0, 1e-4) && !HasFixingInLink(*ToBar) && WaitTime >= 0 && ToBar->InLinks.size() > 1) {
        const TKX_DurationType barType = ToBar->DurationType;
        const int length = days->CountDays(barType, ToBar->StartDate, ToBar->EndDate);
        const auto startFor = [&](TDateTime date, bool startSide) {
            return startSide ? Day(date) : Day(days->IncDays(-length, barType, date));
        };
        TDateTime latest = startFor(c, toStart);
        TDateTime demanded = c;
        for (const TKX_LinkNode *other : ToBar->InLinks) {
            if (other == this || !other->FromBar)
                continue;
            const TDateTime target = other->GetTargetDate();
            if (target == 0)
                continue;
            const bool otherStart = EndsOnStartSide(other->EffectiveType());
            const TDateTime start = startFor(target, otherStart);
            if (start > latest) {
                latest = start;
                demanded = target;
                byStart = otherStart;
            }
        }
        if (demanded != c)
            c = byStart ? WorkStartOf(*days, demanded) : WorkEndOf(*days, demanded);
    }
    // What the successor's placed side stood at before.
    const TDateTime placedFrom = byStart ? ToBar->StartDate : ToBar->EndDate;

    const bool insideEnd = (Day(f) <= endDay && Day(c) <= endDay) || scheduler.IsRefused();
    if (insideEnd && Day(f) >= startDay && Day(c) >= startDay) {
        if (!days->IsWorkingDay(c)) {
            c = byStart ? days->NextWorkingDayOrLast(snap, 1, c) : days->PrevWorkingDayOrFirst(snap, 1, c);
            c = byStart ? WorkStartOf(*days, c) : WorkEndOf(*days, c);
        }
        const bool moves = !Near(c, placedFrom, 1e-3) && !ToBar->FixedMilestone &&
                           !(HasFixingInLink(*ToBar) && WaitTime >= 0);
        if (moves)
            document->LinkScheduler().MoveWithSuccessors(
                *ToBar, {.Date = c,
                         .Direction = byStart ? TKX_MoveDirection::Later : TKX_MoveDirection::Earlier,
                         .Mode = byStart ? TKX_MoveMode::Normal : TKX_MoveMode::ToEnd});
        // The gap reached is the one the successor stands at now (a fixed milestone or a held
        // bar stays where it was).
        reached = gapAt(toStart ? ToBar->StartDate : ToBar->EndDate);
        // The predecessor's rectangle follows its float once the caller has set it (SetWaitTime);
        // a successor that was moved has its rectangle from the move already.
        if (!moves)
            scheduler.FollowBounds(*ToBar);
        return reached;
    }
    scheduler.Refuse(TKX_ScheduleRefusal::FrameExceeded);
    return reached;
}

// ---- day type -----------------------------------------------------------------------------------

void TKX_LinkNode::SetWaitTimeType(TKX_DurationType type)
{
    if (type == DurationType)
        return;
    const TKX_DurationType oldType = DurationType;
    DurationType = type;
    TKX_BarDocument *document = GetDocument();
    TKX_DayList *days = GetDayList();
    if (document && days && !days->IsEmpty() && FromBar && ToBar && !document->IsUpdating()) {
        const TDateTime v = FromSide == lsStart ? FromBar->StartDate : FromBar->EndDate;
        const TDateTime u = ToSide == lsStart ? ToBar->StartDate : ToBar->EndDate;
        int k = 0;
        if (FromSide == lsStart && ToSide == lsStart)
            k = -1;
        else if (FromSide == lsEnd && ToSide == lsStart)
            k = -2;
        else if (FromSide == lsEnd && ToSide == lsEnd)
            k = -1;
        int w = WaitTime;
        if (w != 0)
            w = days->CountDays(type, v, days->IncDays(w - k, oldType, v)) + k;
        k += days->CountDays(type, v, u);
        SetWaitTime(w);
        Buffer = k - w;
    }
    if (document)
        document->DocumentChanged();
}
