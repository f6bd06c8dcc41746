/*
 * Checks the rules that decide where a bar's start, end and duration land when a new value is
 * requested. Each test fills a situation with the bar's dates and flags, passes it with a
 * requested date or duration and the answers given so far, and compares the returned decision. A
 * decision either carries a question to put to the user or the settled result: dates, refusal,
 * pending frame flag and failure. Answering means calling the same rule again with the answer
 * added, which the last test drives through Settle.
 */
#include "document/bars/date_rules.h"

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// The date rules on a Monday-Friday calendar (8:00-12:00, 13:00-17:00) with the frame from
// Friday 1 March to Friday 28 June 2024; no document, no bar.
class DateRulesTest : public ::testing::Test
{
protected:
    // The weekend is set before the day list is built from the calendar, so the list is created
    // from a calendar that already knows its working days. The list covers the whole frame, and
    // results outside it are what the frame cases test.
    DateRulesTest()
    {
        m_calendar.SetWeekend(71);
        m_days = std::make_unique<TKX_DayList>(m_calendar, EncodeDate(2024, 3, 1), EncodeDate(2024, 6, 28), 10);
    }

    // Month comes before day and the year is fixed to 2024. Without an hour the result is
    // midnight, which the tables use as a bare date that still has to receive a working time.
    static TDateTime Day(int month, int day, int hour = 0, int minute = 0)
    {
        return EncodeDateTime(2024, month, day, hour, minute, 0);
    }

    // A working-day bar from Monday 11 March 08:00 to Friday 15 March 17:00.
    TKX_DateSituation Bar() const
    {
        // The values agree with each other: five working days of 8 hours give 5 x 480 = 2400
        // minutes. A test that changes one of them changes the relation the rules see. Days is a
        // plain pointer into the fixture, so a situation must not be used after the test ends.
        TKX_DateSituation bar;
        bar.Days = m_days.get();
        bar.Start = Day(3, 11, 8);
        bar.End = Day(3, 15, 17);
        bar.Duration = 5;
        bar.DurationMinutes = 2400;
        return bar;
    }

    // Builds the set of questions already answered. Tests that pass {} instead stand for the first
    // round, where nothing has been answered yet.
    static TKX_DateAnswers Answers(std::initializer_list<std::pair<TKX_DateQuestion, TKX_PromptResult>> given)
    {
        TKX_DateAnswers answers;
        for (const auto &[question, answer] : given)
            answers.Set(question, answer);
        return answers;
    }

    // Declared before m_days and therefore destroyed after it, so the calendar outlives the day
    // list built from it.
    TKX_CalendarFile m_calendar;
    std::unique_ptr<TKX_DayList> m_days;
};

using Q = TKX_DateQuestion;
using R = TKX_DateRefusal;

// The same date gives different results depending on AskUser, HasDocument and the answers. For 2
// July, silently with a document the start stays at 11 March and a failure is set; without a
// document it lands on 27 June at 08:00; answered yes it also lands there, but with no pending
// flag left. The Sunday rows show that the non-working question comes up even with AskUser off.
TEST_F(DateRulesTest, StartQuestionsAndWhereTheStartLands)
{
    // Fields from wantAsk on are expectations; the ones before it are the input. The unchanged
    // start in these rows is the fixture bar's 11 March 08:00.
    struct Case {
        const char *what;
        TDateTime date;
        bool ask;
        bool hasDocument;
        TKX_DateAnswers answers;
        Q wantAsk;
        R wantRefusal;
        TDateTime wantStart;
        int wantPending;
        bool wantFailure;
        TKX_DurationType wantType;
    } cases[] = {
        {"silent before the frame lands on its first working start", Day(2, 29, 10), false, true, {}, Q::None,
         R::None, Day(3, 1, 8), fqBeforeStart, false, TKX_DurationType::WorkingDays},
        {"asked before the frame", Day(2, 29, 10), true, true, {}, Q::StartBeforeFrame, R::None, Day(3, 11, 8),
         fqBeforeStart, false, TKX_DurationType::WorkingDays},
        {"before the frame, answered no", Day(2, 29, 10), true, true, Answers({{Q::StartBeforeFrame, prNo}}),
         Q::None, R::Unchanged, Day(3, 11, 8), fqNone, false, TKX_DurationType::WorkingDays},
        {"silent after the frame fails", Day(7, 2), false, true, {}, Q::None, R::Unchanged, Day(3, 11, 8),
         fqAfterEnd, true, TKX_DurationType::WorkingDays},
        {"silent after the frame without document", Day(7, 2), false, false, {}, Q::None, R::None,
         Day(6, 27, 8), fqAfterEnd, false, TKX_DurationType::WorkingDays},
        {"after the frame, answered yes", Day(7, 2), true, true, Answers({{Q::StartAfterFrame, prYes}}), Q::None,
         R::None, Day(6, 27, 8), fqNone, false, TKX_DurationType::WorkingDays},
        {"a bare date takes its working start", Day(3, 12), false, true, {}, Q::None, R::None, Day(3, 12, 8),
         fqNone, false, TKX_DurationType::WorkingDays},
        {"a working end is the next day's working start", Day(3, 12, 17), false, true, {}, Q::None, R::None,
         Day(3, 13, 8), fqNone, false, TKX_DurationType::WorkingDays},
        {"the own start changes nothing", Day(3, 11, 8), false, true, {}, Q::None, R::Unchanged, Day(3, 11, 8),
         fqNone, false, TKX_DurationType::WorkingDays},
        {"a Sunday asks", Day(3, 17), false, true, {}, Q::NonWorkingStart, R::None, Day(3, 11, 8), fqNone, false,
         TKX_DurationType::WorkingDays},
        {"a Sunday, yes", Day(3, 17), false, true, Answers({{Q::NonWorkingStart, prYes}}), Q::None, R::None,
         Day(3, 18, 8), fqNone, false, TKX_DurationType::WorkingDays},
        {"a Sunday, no makes calendar days", Day(3, 17), false, true, Answers({{Q::NonWorkingStart, prNo}}),
         Q::None, R::None, Day(3, 17, 8), fqNone, false, TKX_DurationType::CalendarDays},
    };
    for (const Case &c : cases) {
        TKX_DateSituation bar = Bar();
        bar.AskUser = c.ask;
        bar.HasDocument = c.hasDocument;
        const TKX_DateDecision decision = TKX_DateRules::DecideStart(bar, c.date, c.answers);
        EXPECT_EQ(decision.Ask, c.wantAsk) << c.what;
        // A decision that asks is not settled yet, so the remaining expectations of such a row are
        // not compared and its values there have no effect.
        if (c.wantAsk != Q::None)
            continue;
        EXPECT_EQ(decision.Refusal, c.wantRefusal) << c.what;
        EXPECT_DOUBLE_EQ(decision.Start, c.wantStart) << c.what;
        EXPECT_EQ(decision.Pending, c.wantPending) << c.what;
        // Compares just whether a failure was set, not which one; the exact reason is checked in
        // EndAfterTheFrame.
        EXPECT_EQ(decision.Failure != TKX_ScheduleRefusal::None, c.wantFailure) << c.what;
        EXPECT_EQ(decision.DurationType, c.wantType) << c.what;
    }
}

// Covers the ways a start on Sunday 17 March is settled with no open question. Loading, the
// automatic setting and the answer "yes to all" each move it to Monday 18 March 08:00, while a
// group keeps the Sunday and just takes the 08:00 working start.
TEST_F(DateRulesTest, NonWorkingStartsWithoutAQuestion)
{
    TKX_DateSituation bar = Bar();
    bar.Loading = true;
    TKX_DateDecision decision = TKX_DateRules::DecideStart(bar, Day(3, 17), {});
    EXPECT_EQ(decision.Ask, Q::None);
    EXPECT_DOUBLE_EQ(decision.Start, Day(3, 18, 8));
    // Moving the start while loading must not look like a user's choice; the flag is set when the
    // move comes from a "yes to all" answer, as checked below.
    EXPECT_FALSE(decision.AutoWorkingStartsByAnswer);

    bar.Loading = false;
    bar.AutoWorkingStarts = true;
    decision = TKX_DateRules::DecideStart(bar, Day(3, 17), {});
    EXPECT_EQ(decision.Ask, Q::None);
    EXPECT_DOUBLE_EQ(decision.Start, Day(3, 18, 8));

    // Switched off again so that the move can come from the answer alone. The situation is reused
    // through the whole test, so each step has to undo the flag of the step before.
    bar.AutoWorkingStarts = false;
    decision = TKX_DateRules::DecideStart(bar, Day(3, 17), Answers({{Q::NonWorkingStart, prYesToAll}}));
    EXPECT_TRUE(decision.AutoWorkingStartsByAnswer);
    EXPECT_DOUBLE_EQ(decision.Start, Day(3, 18, 8));

    // A group-like bar never asks.
    bar.Kind = bkGroup;
    decision = TKX_DateRules::DecideStart(bar, Day(3, 17), {});
    EXPECT_EQ(decision.Ask, Q::None);
    EXPECT_DOUBLE_EQ(decision.Start, Day(3, 17, 8));
}

TEST_F(DateRulesTest, FixedMilestoneAsksAndKeepsItsPlaceOnNo)
{
    TKX_DateSituation bar = Bar();
    bar.Kind = bkMilestone;
    bar.FixedMilestone = true;
    // Puts the end on the start's own day, so the milestone covers 11 March instead of the
    // fixture's whole week.
    bar.End = Day(3, 11, 17);
    EXPECT_EQ(TKX_DateRules::DecideStart(bar, Day(3, 13, 8), {}).Ask, Q::FixedMilestone);
    const TKX_DateDecision refused =
        TKX_DateRules::DecideStart(bar, Day(3, 13, 8), Answers({{Q::FixedMilestone, prNo}}));
    EXPECT_EQ(refused.Refusal, R::MilestoneKept);
    EXPECT_DOUBLE_EQ(refused.Start, Day(3, 11, 8));
    EXPECT_DOUBLE_EQ(TKX_DateRules::DecideStart(bar, Day(3, 13, 8), Answers({{Q::FixedMilestone, prYes}})).Start,
                     Day(3, 13, 8));

    // Earlier with incoming links whose float is used up: it stays without asking.
    bar.HasInLinks = true;
    // The limit callback ignores its argument and returns the current start. The requested 6 March
    // lies before that limit, so the start is held at 11 March and there is no move left to ask
    // about.
    bar.MilestoneLimit = [](TDateTime) { return Day(3, 11, 8); };
    const TKX_DateDecision held = TKX_DateRules::DecideStart(bar, Day(3, 6, 8), {});
    EXPECT_EQ(held.Ask, Q::None);
    EXPECT_DOUBLE_EQ(held.Start, Day(3, 11, 8));

    // A selection moved as a whole takes the milestone along without the question.
    bar.HasInLinks = false;
    bar.SelectionMove = true;
    EXPECT_EQ(TKX_DateRules::DecideStart(bar, Day(3, 13, 8), {}).Ask, Q::None);
}

// The deltas report the extra time gained when a non-working end is moved on. Saturday 16 March
// goes to Monday 18 March, one working day past the old Friday end, giving 1 day and 480 minutes.
// Ends that already lie on a working day, or that go back to Friday, report 0.
TEST_F(DateRulesTest, EndDecisions)
{
    struct Case {
        const char *what;
        TDateTime date;
        bool carried;
        bool endsPlus;
        R wantRefusal;
        TDateTime wantEnd;
        int wantDurationDelta;
        int wantMinutesDelta;
    } cases[] = {
        {"a later working day", Day(3, 19), false, true, R::None, Day(3, 19, 17), 0, 0},
        {"a working start is that day's end", Day(3, 19, 8), false, true, R::None, Day(3, 19, 17), 0, 0},
        {"Saturday, later, moves on to Monday", Day(3, 16, 17), false, true, R::None, Day(3, 18, 17), 1, 480},
        {"Saturday without moving on goes back to Friday", Day(3, 23, 17), false, false, R::None, Day(3, 22, 17),
         0, 0},
        {"the own end", Day(3, 15, 17), false, true, R::StoredAsIs, Day(3, 15, 17), 0, 0},
        {"before the start is refused", Day(3, 8, 17), false, true, R::EndBeforeStart, Day(3, 15, 17), 0, 0},
        {"before the start inside a move passes", Day(3, 8, 17), true, true, R::StoredAsIs, Day(3, 8, 17), 0, 0},
    };
    for (const Case &c : cases) {
        TKX_DateSituation bar = Bar();
        // An end before the start is normally refused and the old end kept. When the bar is
        // carried by a move, the end is stored although it lies before the start still in place,
        // as 8 March against 11 March shows.
        bar.CarriedByMove = c.carried;
        bar.AutoWorkingEndsPlus = c.endsPlus;
        const TKX_DateDecision decision = TKX_DateRules::DecideEnd(bar, c.date, {});
        EXPECT_EQ(decision.Ask, Q::None) << c.what;
        EXPECT_EQ(decision.Refusal, c.wantRefusal) << c.what;
        EXPECT_DOUBLE_EQ(decision.End, c.wantEnd) << c.what;
        // Deciding an end leaves the start alone in every row, even where the end passes before
        // it.
        EXPECT_DOUBLE_EQ(decision.Start, Day(3, 11, 8)) << c.what;
        EXPECT_EQ(decision.DurationDelta, c.wantDurationDelta) << c.what;
        EXPECT_EQ(decision.MinutesDelta, c.wantMinutesDelta) << c.what;
    }
}

// Without asking, an end beyond 28 June is clamped to the last working end and the start follows:
// Monday 24 to Friday 28 June is again five working days. The caller also gets a pending flag and
// a failure. Answering no clears both and keeps the old end.
TEST_F(DateRulesTest, EndAfterTheFrame)
{
    TKX_DateSituation bar = Bar();
    bar.HasLinks = true;
    const TKX_DateDecision silent = TKX_DateRules::DecideEnd(bar, Day(7, 3), {});
    EXPECT_EQ(silent.Pending, fqAfterEnd);
    EXPECT_EQ(silent.Failure, TKX_ScheduleRefusal::FrameExceeded);
    EXPECT_DOUBLE_EQ(silent.End, Day(6, 28, 17));
    // The bar keeps its five days against the frame.
    EXPECT_DOUBLE_EQ(silent.Start, Day(6, 24, 8));

    bar.AskUser = true;
    EXPECT_EQ(TKX_DateRules::DecideEnd(bar, Day(7, 3), {}).Ask, Q::EndAfterFrame);
    const TKX_DateDecision no = TKX_DateRules::DecideEnd(bar, Day(7, 3), Answers({{Q::EndAfterFrame, prNo}}));
    EXPECT_EQ(no.Pending, fqNone);
    EXPECT_EQ(no.Failure, TKX_ScheduleRefusal::None);
    EXPECT_DOUBLE_EQ(no.End, Day(3, 15, 17));
}

TEST_F(DateRulesTest, ExtensionBeyondTheFloatOffersTheLatestEnd)
{
    TKX_DateSituation bar = Bar();
    std::vector<int> asked;
    // Stands in for the path check: it records the number of days it was asked for, names a reason
    // and allows one day. From Friday 15 to Wednesday 20 March the wanted extension is Monday,
    // Tuesday and Wednesday, so 3 is passed in.
    bar.ExtensionFloat = [&asked](int wanted, TKX_PathStop &reason) {
        asked.push_back(wanted);
        reason = TKX_PathStop::FixedMilestone;
        return 1;
    };
    // Three days later than Friday, one possible: the latest end is Monday.
    const TKX_DateDecision question = TKX_DateRules::DecideEnd(bar, Day(3, 20), {});
    EXPECT_EQ(question.Ask, Q::LimitedEnd);
    EXPECT_EQ(question.Reason, TKX_PathStop::FixedMilestone);
    EXPECT_DOUBLE_EQ(DateOf(question.Limit), Day(3, 18));
    // Checked before the next decisions, because they use the same callback and could add further
    // entries to the list.
    EXPECT_EQ(asked, std::vector<int>{3});
    EXPECT_DOUBLE_EQ(TKX_DateRules::DecideEnd(bar, Day(3, 20), Answers({{Q::LimitedEnd, prYes}})).End,
                     question.Limit);
    EXPECT_DOUBLE_EQ(TKX_DateRules::DecideEnd(bar, Day(3, 20), Answers({{Q::LimitedEnd, prNo}})).End,
                     Day(3, 15, 17));

    // No check while loading, for a group-like bar, in a refused operation, or without the check.
    for (int variant = 0; variant < 4; ++variant) {
        // The copy's callback still refers to the same asked vector, so the list is cleared in
        // each round and must stay empty. With the check skipped, the bare date 20 March becomes
        // that day's working end, 17:00.
        TKX_DateSituation other = bar;
        other.Loading = variant == 0;
        other.Kind = variant == 1 ? bkGroup : bkStandard;
        other.Refused = variant == 2;
        if (variant == 3)
            other.ExtensionFloat = nullptr;
        asked.clear();
        const TKX_DateDecision decision = TKX_DateRules::DecideEnd(other, Day(3, 20), {});
        EXPECT_EQ(decision.Ask, Q::None) << variant;
        EXPECT_DOUBLE_EQ(decision.End, Day(3, 20, 17)) << variant;
        EXPECT_TRUE(asked.empty()) << variant;
    }
}

// Full days count the start day and keep the time of day: 5 days from 18 March 08:00 end on 22
// March 08:00. Minutes that differ from the full days decide instead: 600 minutes from Monday
// 10:00 use 360 that day, and the other 240 end on Tuesday at 12:00. An empty result means the end
// stays as it is.
TEST_F(DateRulesTest, TheEndThatFollowsANewStart)
{
    struct Case {
        const char *what;
        TKX_BarKind kind;
        int duration;
        int minutes;
        TDateTime start;
        std::optional<TDateTime> wantEnd;
    } cases[] = {
        {"whole days", bkStandard, 5, 2400, Day(3, 18, 8), Day(3, 22, 8)},
        {"no minutes counts days", bkStandard, 3, 0, Day(3, 18, 10), Day(3, 20, 10)},
        {"minutes from inside a day", bkStandard, 5, 600, Day(3, 18, 10), Day(3, 19, 12)},
        {"no duration", bkStandard, 0, 0, Day(3, 18, 8), Day(3, 18, 8)},
        {"a negative duration keeps the end", bkStandard, -2, 0, Day(3, 18, 8), std::nullopt},
        {"a group keeps its end", bkGroup, 5, 2400, Day(3, 18, 8), std::nullopt},
    };
    for (const Case &c : cases) {
        TKX_DateSituation bar = Bar();
        bar.Kind = c.kind;
        bar.Duration = c.duration;
        bar.DurationMinutes = c.minutes;
        const std::optional<TDateTime> end = TKX_DateRules::FollowingEnd(bar, c.start);
        // Stops the test on a mismatch, so both optionals hold a value when they are dereferenced
        // below.
        ASSERT_EQ(end.has_value(), c.wantEnd.has_value()) << c.what;
        if (end) {
            EXPECT_DOUBLE_EQ(*end, *c.wantEnd) << c.what;
        }
    }
}

// A negative value, or days given for a bar without a start, counts back from the end: 2 days from
// Friday 15 March give Thursday 14 March 08:00, with days and minutes both updated and the end
// kept. Otherwise the end moves and just the unit that was given changes, so 3 days leave the
// minutes at 2400 and 960 minutes leave the days at 5.
TEST_F(DateRulesTest, DurationsDecideWhichEndMoves)
{
    using Setter = TKX_DurationDecision::Setter;
    struct Case {
        const char *what;
        bool minutes;
        int value;
        TDateTime start;
        Setter wantCall;
        TDateTime wantDate;
        int wantDuration;
        int wantMinutes;
        TDateTime wantKeptEnd;
    } cases[] = {
        {"2 days back from the end", false, -2, Day(3, 11, 8), Setter::Start, Day(3, 14, 8), 2, 960,
         Day(3, 15, 17)},
        {"3 days from the start", false, 3, Day(3, 11, 8), Setter::End, Day(3, 13, 8), 3, 2400, 0},
        {"no days: the end goes to the start", false, 0, Day(3, 11, 8), Setter::End, Day(3, 11, 8), 0, 2400, 0},
        {"days without a start count back from the end", false, 2, 0, Setter::Start, Day(3, 14, 8), 2, 960,
         Day(3, 15, 17)},
        {"960 minutes back from the end", true, -960, Day(3, 11, 8), Setter::Start, Day(3, 14, 8), 2, 960,
         Day(3, 15, 17)},
        {"960 minutes from the start", true, 960, Day(3, 11, 8), Setter::End, Day(3, 12, 17), 5, 960, 0},
    };
    for (const Case &c : cases) {
        TKX_DateSituation bar = Bar();
        bar.Start = c.start;
        const TKX_DurationDecision decision = c.minutes ? TKX_DateRules::DecideDurationMinutes(bar, c.value)
                                                        : TKX_DateRules::DecideDuration(bar, c.value);
        EXPECT_EQ(decision.Call, c.wantCall) << c.what;
        EXPECT_DOUBLE_EQ(decision.Date, c.wantDate) << c.what;
        EXPECT_EQ(decision.Duration, c.wantDuration) << c.what;
        EXPECT_EQ(decision.DurationMinutes, c.wantMinutes) << c.what;
        EXPECT_DOUBLE_EQ(decision.KeptEnd, c.wantKeptEnd) << c.what;
    }
    // Minutes are stored in whole quarter hours; the end follows the minutes as given.
    const TKX_DurationDecision odd = TKX_DateRules::DecideDurationMinutes(Bar(), 130);
    // 130 minutes are stored as 9 quarter hours, 135, while the end lands at 10:00, which is 8
    // quarter hours or 120 minutes after 08:00. The two values therefore need not match.
    EXPECT_EQ(odd.DurationMinutes, 135);
    EXPECT_DOUBLE_EQ(odd.Date, Day(3, 11, 10)); // the day list counts whole quarter hours
}

// Settle runs the deciding function with the answers so far, hands an open question to the second
// function, adds its reply and decides again until nothing is asked. For 26 February the first yes
// moves the start to 1 March 08:00, and that move then raises the milestone question.
TEST_F(DateRulesTest, SettleAsksEachQuestionOnceInOrder)
{
    TKX_DateSituation bar = Bar();
    bar.AskUser = true;
    bar.FixedMilestone = true;
    bar.Kind = bkMilestone;
    std::vector<Q> asked;
    const TKX_DateDecision decision = TKX_DateRules::Settle(
        [&](const TKX_DateAnswers &answers) { return TKX_DateRules::DecideStart(bar, Day(2, 26), answers); },
        [&](const TKX_DateDecision &question) {
            asked.push_back(question.Ask);
            return prYes;
        });
    // Comparing the whole list checks the order and also that an answered question does not come
    // back in a later round.
    EXPECT_EQ(asked, (std::vector<Q>{Q::StartBeforeFrame, Q::FixedMilestone}));
    EXPECT_EQ(decision.Ask, Q::None);
    EXPECT_DOUBLE_EQ(decision.Start, Day(3, 1, 8));
    EXPECT_EQ(decision.Pending, fqNone);
}

} // namespace
