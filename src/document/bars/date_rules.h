#pragma once

#include "document/bars/bar_node.h"
#include "document/core/schedule_result.h"
#include "foundation/prompt.h"
#include "foundation/types.h"

#include <array>
#include <functional>
#include <optional>

class TKX_DayList;

// The questions the date setters may put to the user.
enum class TKX_DateQuestion : quint8 {
    None = 0,
    StartBeforeFrame,
    StartAfterFrame,
    EndBeforeFrame,
    EndAfterFrame,
    FixedMilestone,
    NonWorkingStart,
    LimitedEnd,
};

// Why a setter leaves the bar's dates alone.
enum class TKX_DateRefusal : quint8 {
    None = 0,
    // A start that is the bar's own or lies outside the frame: nothing beyond the frame code
    // and the target/actual step is applied.
    Unchanged,
    // An end that is the bar's own or lies outside the frame: stored as it stands, nothing else
    // is applied.
    StoredAsIs,
    // The fixed-milestone question was answered No: nothing at all changes.
    MilestoneKept,
    // An end before the bar's start: the bar keeps its end.
    EndBeforeStart,
};

// What the setters know of a bar and its plan when they decide: the bar's dates and switches,
// the day list and the document's switches. The two callbacks reach the links: the float a
// fixed milestone may use before it, and how many days later the end can go (empty when the
// extension check does not run: no chart, or the chart is moving a bar).
struct TKX_DateSituation {
    const TKX_DayList *Days = nullptr; // a day list with days
    TDateTime Start = 0;
    TDateTime End = 0;
    int Duration = 0;
    int DurationMinutes = 0;
    TKX_DurationType DurationType = TKX_DurationType::WorkingDays;
    TKX_BarKind Kind = bkStandard;
    bool FixedMilestone = false;
    bool AskUser = false;
    bool Loading = false;
    bool Snap = true;
    bool HourScale = false;
    bool SelectionMove = false;
    bool AutoWorkingStarts = false;
    bool AutoWorkingEndsPlus = true;
    // The running scheduling operation is refused already.
    bool Refused = false;
    // A silent hit of the project end refuses the running operation only in a document.
    bool HasDocument = true;
    bool HasLinks = false;
    bool HasInLinks = false;
    bool LinkValidation = true;
    bool InGroupMove = false;
    // The scheduler carries the bar (its propagation is off): it sets the other end right after,
    // so an end before the start is an intermediate step, not a request.
    bool CarriedByMove = false;
    TKX_FrameQuestion Pending = fqNone;
    std::function<TDateTime(TDateTime)> MilestoneLimit;
    std::function<int(int, TKX_PathStop &)> ExtensionFloat;

    bool IsGroupLike() const { return Kind == bkGroup || Kind == bkMulti || Kind == bkTimeSpace; }
};

// The answers given so far, by question.
class TKX_DateAnswers
{
public:
    void Set(TKX_DateQuestion question, TKX_PromptResult answer) { m_answers[Slot(question)] = answer; }
    std::optional<TKX_PromptResult> Get(TKX_DateQuestion question) const { return m_answers[Slot(question)]; }

private:
    static size_t Slot(TKX_DateQuestion question) { return static_cast<size_t>(question); }
    std::array<std::optional<TKX_PromptResult>, 8> m_answers;
};

// What a setter does: a question to ask first (then decide again with its answer), or the
// dates and codes to apply.
struct TKX_DateDecision {
    TKX_DateQuestion Ask = TKX_DateQuestion::None;
    TKX_DateRefusal Refusal = TKX_DateRefusal::None;
    TDateTime Start = 0;
    TDateTime End = 0;
    // Added to the durations before they are counted again (an end moved off a free day).
    int DurationDelta = 0;
    int MinutesDelta = 0;
    TKX_DurationType DurationType = TKX_DurationType::WorkingDays;
    TKX_FrameQuestion Pending = fqNone;
    // A silent hit of the project end refuses the running operation.
    TKX_ScheduleRefusal Failure = TKX_ScheduleRefusal::None;
    // Yes to all of the non-working-day question: later starts move without asking.
    bool AutoWorkingStartsByAnswer = false;
    // The limited end offered by LimitedEnd, with the reason the path stopped.
    TDateTime Limit = 0;
    TKX_PathStop Reason = TKX_PathStop::None;
};

// A duration setter's plan: the numbers stored before the dates move, the setter that moves
// them and its date.
struct TKX_DurationDecision {
    enum class Setter : quint8 { None, Start, End };
    int Duration = 0;
    int DurationMinutes = 0;
    Setter Call = Setter::None;
    TDateTime Date = 0;
    // The end the bar keeps while its start is derived backwards (0: none kept).
    TDateTime KeptEnd = 0;
};

// The rules of the start, end and duration setters, free of any document: they decide the new
// dates and the question to ask; TKX_BarNode asks, applies and notifies.
class TKX_DateRules
{
public:
    // The start setter's decision for date.
    static TKX_DateDecision DecideStart(const TKX_DateSituation &bar, TDateTime date, const TKX_DateAnswers &answers);
    // The end setter's decision for date.
    static TKX_DateDecision DecideEnd(const TKX_DateSituation &bar, TDateTime date, const TKX_DateAnswers &answers);
    // The end that follows a new start; empty when the end stays (a group-like bar, a negative
    // duration).
    static std::optional<TDateTime> FollowingEnd(const TKX_DateSituation &bar, TDateTime start);
    // SetDuration(days) and SetDurationMinutes(minutes) of a bar that is not group-like and has
    // dates.
    static TKX_DurationDecision DecideDuration(const TKX_DateSituation &bar, int days);
    static TKX_DurationDecision DecideDurationMinutes(const TKX_DateSituation &bar, int minutes);

    // Runs a decision, asking each question it raises through ask, until it is final.
    template <typename Decide, typename Ask> static TKX_DateDecision Settle(Decide decide, Ask ask)
    {
        TKX_DateAnswers answers;
        TKX_DateDecision decision = decide(answers);
        // Every question is asked at most once, so this ends after as many rounds.
        for (int round = 0; round < 8 && decision.Ask != TKX_DateQuestion::None; ++round) {
            answers.Set(decision.Ask, ask(decision));
            decision = decide(answers);
        }
        return decision;
    }
};
