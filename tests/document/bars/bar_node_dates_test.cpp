/*
 * Exercises the date and duration setters of a bar: which of start, end and duration each one
 * derives, and when it asks, refuses or rolls back. The expected values rest on working days from
 * Monday to Friday, 8 to 17 o'clock with 480 working minutes, inside a frame starting on 1 March
 * 2024. Cases prepare a bar through plain fields and call a setter to start the calculation, which
 * can reach columns, groups, linked bars and day lists. Questions go to a scripted prompt: answers
 * are queued beforehand and its log is read afterwards.
 */
#include "document/support/bar_test_fixture.h"

#include "document/bars/calendar_field_list.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/link_services.h"

namespace
{

class BarDatesTest : public BarFixture
{
protected:
    // Monday 4 March 2024 and the days around it.
    static TDateTime Monday(int hour = 0, int minute = 0) { return Day(3, 4, hour, minute); }
};

TEST_F(BarDatesTest, StartBeforeAndAfterTheFrame)
{
    // AskUser splits the outcomes. Silently, a start before the frame is moved to the first
    // working start and leaves fqBeforeStart pending, while one after the frame is refused and
    // leaves fqAfterEnd. Asked, nothing stays pending: yes moves the start, no keeps it, and both
    // count as done. After the frame, yes gives Thursday 27 June, from which two working days
    // still end on Friday 28 June.
    struct Case {
        const char *what;
        TDateTime date;
        bool ask;
        TKX_PromptResult answer;
        TDateTime wantStart; // 0: the start stays where it was
        int wantPending;
        bool wantFailure;
        int wantQuestions;
    } cases[] = {
        {"first frame day before its working start is inside", Day(3, 1, 6), false, prNone, Day(3, 1, 6), 0,
         false, 0},
        {"before the frame, silent", Day(2, 29, 10), false, prNone, Day(3, 1, 8), fqBeforeStart, false, 0},
        {"before the frame, asked, yes", Day(2, 29, 10), true, prYes, Day(3, 1, 8), 0, false, 1},
        {"before the frame, asked, no", Day(2, 29, 10), true, prNo, 0, 0, false, 1},
        {"after the frame, silent", Day(7, 2), false, prNone, 0, fqAfterEnd, true, 0},
        {"after the frame, asked, yes", Day(7, 2), true, prYes, Day(6, 27, 8), 0, false, 1},
        {"after the frame, asked, no", Day(7, 2), true, prNo, 0, 0, false, 1},
    };
    for (const Case &c : cases) {
        // The scheduler belongs to the document, which serves the whole loop, so a refusal from
        // one case would otherwise be met by the next.
        m_document.LinkScheduler().ClearRefusal();
        m_prompt.ClearLog();
        TKX_BarNode *bar = NewBar(Day(3, 11), 2);
        // An unmoved start is compared with what NewBar really set, not with a date from the
        // table.
        const TDateTime before = bar->StartDate;
        bar->AskUser = c.ask;
        if (c.ask)
            m_prompt.Queue(c.answer);
        const TKX_ScheduleResult result = bar->SetStartDate(c.date);
        const TDateTime want = c.wantStart == 0 ? before : c.wantStart;
        EXPECT_DOUBLE_EQ(bar->StartDate, want) << c.what;
        EXPECT_EQ(bar->PendingQuestion, c.wantPending) << c.what;
        EXPECT_EQ(result, c.wantFailure ? TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::FrameExceeded)
                                        : TKX_ScheduleResult::Done())
            << c.what;
        // Questions only; the refusal tells its own message.
        int questions = 0;
        for (const auto &entry : m_prompt.Log()) {
            if (entry.buttons == 0)
                continue;
            ++questions;
            EXPECT_TRUE(entry.text.startsWith(QStringLiteral("Das Startdatum liegt"))) << c.what;
        }
        EXPECT_EQ(questions, c.wantQuestions) << c.what;
    }
    m_document.LinkScheduler().ClearRefusal();
}

TEST_F(BarDatesTest, BareDatesAndWorkingEnds)
{
    TKX_BarNode *bar = NewBar(Monday(), 1);
    EXPECT_DOUBLE_EQ(bar->StartDate, Monday(8)); // a bare date takes its day's working start
    bar->SetStartDate(Day(3, 5, 17));            // exactly at Tuesday's working end
    // The working end leaves no time on that day, so the start passes to the next working day at
    // 8.
    EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 6, 8));
}

TEST_F(BarDatesTest, StartOnAWeekendWithEachAnswer)
{
    // Yes moves the Sunday start to Monday and keeps working days; no and closing the question
    // keep Sunday and turn the bar to calendar days, in which Sunday counts. Of the two answers
    // for all, only yes to all changes the document's switch.
    struct Case {
        const char *what;
        TKX_PromptResult answer;
        TDateTime wantStart;
        TKX_DurationType wantType;
        bool wantAutoStarts;
    } cases[] = {
        {"yes", prYes, Day(3, 11, 8), TKX_DurationType::WorkingDays, false},
        {"no", prNo, Day(3, 10, 8), TKX_DurationType::CalendarDays, false},
        {"no to all", prNoToAll, Day(3, 10, 8), TKX_DurationType::CalendarDays, false},
        {"yes to all", prYesToAll, Day(3, 11, 8), TKX_DurationType::WorkingDays, true},
        {"closed", prCancel, Day(3, 10, 8), TKX_DurationType::CalendarDays, false},
    };
    for (const Case &c : cases) {
        // Yes to all leaves this switch on, which would silence the question in a following case.
        m_document.AutoWorkingStarts = false;
        TKX_BarNode *bar = NewBar(Day(3, 4), 2);
        // Cleared after NewBar, which sets a start of its own, so the single entry expected below
        // belongs to the Sunday start.
        m_prompt.ClearLog();
        m_prompt.Queue(c.answer);
        bar->SetStartDate(Day(3, 10)); // Sunday
        EXPECT_DOUBLE_EQ(bar->StartDate, c.wantStart) << c.what;
        EXPECT_EQ(bar->DurationType, c.wantType) << c.what;
        EXPECT_EQ(m_document.AutoWorkingStarts, c.wantAutoStarts) << c.what;
        // An ASSERT, because front() on the next line needs an entry.
        ASSERT_EQ(m_prompt.Log().size(), 1u) << c.what;
        EXPECT_EQ(m_prompt.Log().front().buttons, pbYes | pbNo | pbNoToAll | pbYesToAll);
        if (c.wantAutoStarts) {
            // Further starts move silently until the chart's mouse action ends.
            TKX_BarNode *next = NewBar(Day(3, 4), 2);
            m_prompt.ClearLog();
            next->SetStartDate(Day(3, 16)); // Saturday
            EXPECT_DOUBLE_EQ(next->StartDate, Day(3, 18, 8));
            EXPECT_TRUE(m_prompt.Log().empty());
            EXPECT_TRUE(Bars().AutoWorkingStartsByAnswer);
        }
    }
    m_document.AutoWorkingStarts = false;
    // While loading the start moves without asking.
    TKX_BarNode *bar = NewBar(Day(3, 4), 2);
    m_prompt.ClearLog();
    m_document.SetUpdating(true);
    bar->SetStartDate(Day(3, 10));
    m_document.SetUpdating(false);
    EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 11, 8));
    EXPECT_TRUE(m_prompt.Log().empty());
}

TEST_F(BarDatesTest, DurationsFromAMonday)
{
    // The start day counts as the first day, so 3 days from Monday end on Wednesday. Working days
    // skip the weekend: 5 end on Friday the 8th, 6 on Monday the 11th. Calendar days do not, and 7
    // end on Sunday the 10th, still at 17 o'clock.
    struct Case {
        const char *what;
        TKX_DurationType type;
        int days;
        TDateTime wantEnd;
    } cases[] = {
        {"3 working days", TKX_DurationType::WorkingDays, 3, Day(3, 6, 17)},
        {"5 working days", TKX_DurationType::WorkingDays, 5, Day(3, 8, 17)},
        {"6 working days", TKX_DurationType::WorkingDays, 6, Day(3, 11, 17)},
        {"1 working day", TKX_DurationType::WorkingDays, 1, Day(3, 4, 17)},
        {"7 calendar days", TKX_DurationType::CalendarDays, 7, Day(3, 10, 17)},
        {"3 calendar days", TKX_DurationType::CalendarDays, 3, Day(3, 6, 17)},
    };
    for (const Case &c : cases) {
        TKX_BarNode *bar = Bars().AddBar();
        // The count includes the bar just added, which gives each bar a row of its own.
        bar->SetRow(Bars().Count());
        // Type and length are written as plain fields while the bar has no dates, so the end is
        // derived by SetStartDate alone.
        bar->DurationType = c.type;
        bar->Duration = c.days;
        bar->SetStartDate(Monday());
        EXPECT_DOUBLE_EQ(bar->StartDate, Monday(8)) << c.what;
        EXPECT_DOUBLE_EQ(bar->EndDate, c.wantEnd) << c.what;
        EXPECT_EQ(bar->Duration, c.days) << c.what;

        // The same through SetDuration on a bar that already starts on Monday.
        TKX_BarNode *other = NewBar(Monday(), 1);
        // Written directly and not through SetDurationType, which could move dates itself;
        // SetDuration is to do the counting.
        other->DurationType = c.type;
        other->SetDuration(c.days);
        EXPECT_DOUBLE_EQ(other->EndDate, c.wantEnd) << c.what << " (SetDuration)";
        EXPECT_EQ(other->Duration, c.days) << c.what << " (SetDuration)";
    }
}

TEST_F(BarDatesTest, DurationValuesAreWrittenIntoTheColumns)
{
    AddColumn(QStringLiteral("von"), blkStartDate);
    AddColumn(QStringLiteral("bis"), blkEndDate);
    AddColumn(QStringLiteral("Dauer"), blkDuration);
    AddColumn(QStringLiteral("Minuten"), blkDurationMinutes);
    TKX_BarNode *bar = NewBar(Monday(), 3);
    EXPECT_EQ(bar->FieldByLink(blkStartDate)->PlainText(), QStringLiteral("04.03.2024"));
    EXPECT_EQ(bar->FieldByLink(blkEndDate)->PlainText(), QStringLiteral("06.03.2024"));
    EXPECT_EQ(bar->FieldByLink(blkDuration)->PlainText(), QStringLiteral("3"));
    // Three working days of 480 minutes each.
    EXPECT_EQ(bar->FieldByLink(blkDurationMinutes)->PlainText(), QStringLiteral("1440"));
}

// A negative duration derives the start backwards; the end stays where it is.
TEST_F(BarDatesTest, NegativeDurationsKeepTheEnd)
{
    AddColumn(QStringLiteral("von"), blkStartDate);
    AddColumn(QStringLiteral("bis"), blkEndDate);
    AddColumn(QStringLiteral("Dauer"), blkDuration);
    // Both cases ask for the same length, 960 minutes being two days of 480. Counted back from
    // Friday the 8th at 17, the two days are Friday and Thursday, so the start becomes Thursday
    // the 7th at 8. The sign only gives the direction; the stored values are positive.
    struct Case {
        const char *what;
        bool minutes;
        int value;
    } cases[] = {
        {"two days", false, -2},
        {"960 minutes", true, -960},
    };
    for (const Case &c : cases) {
        TKX_BarNode *bar = NewBar(Monday(), 5); // Monday to Friday
        // The end has to be Friday to begin with, or the later check that it stayed there would
        // say nothing.
        ASSERT_DOUBLE_EQ(bar->EndDate, Day(3, 8, 17)) << c.what;
        if (c.minutes)
            bar->SetDurationMinutes(c.value);
        else
            bar->SetDuration(c.value);
        EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 7, 8)) << c.what;
        EXPECT_DOUBLE_EQ(bar->EndDate, Day(3, 8, 17)) << c.what;
        EXPECT_EQ(bar->Duration, 2) << c.what;
        EXPECT_EQ(bar->DurationMinutes, 960) << c.what;
        EXPECT_EQ(bar->FieldByLink(blkStartDate)->PlainText(), QStringLiteral("07.03.2024")) << c.what;
        EXPECT_EQ(bar->FieldByLink(blkEndDate)->PlainText(), QStringLiteral("08.03.2024")) << c.what;
        EXPECT_EQ(bar->FieldByLink(blkDuration)->PlainText(), QStringLiteral("2")) << c.what;
    }
}

// An end before the start is refused: the bar keeps its dates, durations and column values.
TEST_F(BarDatesTest, AnEndBeforeTheStartIsRefused)
{
    AddColumn(QStringLiteral("bis"), blkEndDate);
    AddColumn(QStringLiteral("Dauer"), blkDuration);
    for (bool ask : {false, true}) {
        TKX_BarNode *bar = NewBar(Day(3, 11), 5); // Monday 11 to Friday 15 March
        // The column already shows the wanted date, as it would after typing it in. The refusal
        // must therefore write the bar's real end back; leaving the cell alone is not enough.
        bar->FieldByLink(blkEndDate)->SetValue(QStringLiteral("08.03.2024"));
        bar->AskUser = ask;
        m_prompt.ClearLog();
        bar->SetEndDate(Day(3, 8, 17));
        EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 11, 8)) << ask;
        EXPECT_DOUBLE_EQ(bar->EndDate, Day(3, 15, 17)) << ask;
        EXPECT_EQ(bar->Duration, 5) << ask;
        EXPECT_EQ(bar->FieldByLink(blkEndDate)->PlainText(), QStringLiteral("15.03.2024")) << ask;
        EXPECT_EQ(bar->FieldByLink(blkDuration)->PlainText(), QStringLiteral("5")) << ask;
        // The refusal stays silent even with AskUser set, unlike a start outside the frame.
        EXPECT_TRUE(m_prompt.Log().empty()) << ask;
    }
}

TEST_F(BarDatesTest, SaturdayEndWithAndWithoutMovingOn)
{
    // A bare Saturday takes the working end of the day it moves to. From Monday the 4th, moving on
    // counts 6 working days or 2880 minutes, moving back 5 or 2400.
    struct Case {
        const char *what;
        bool endsPlus;
        TDateTime wantEnd;
        int wantDuration;
    } cases[] = {
        {"moves on to Monday", true, Day(3, 11, 17), 6},
        {"moves back to Friday", false, Day(3, 8, 17), 5},
    };
    for (const Case &c : cases) {
        m_document.AutoWorkingEndsPlus = c.endsPlus;
        TKX_BarNode *bar = NewBar(Monday(), 3);
        bar->SetEndDate(Day(3, 9)); // Saturday
        EXPECT_DOUBLE_EQ(bar->EndDate, c.wantEnd) << c.what;
        EXPECT_EQ(bar->Duration, c.wantDuration) << c.what;
        EXPECT_EQ(bar->DurationMinutes, c.wantDuration * 480) << c.what;
    }
    m_document.AutoWorkingEndsPlus = true;
}

// What the end setter would make of a date, asked without changing the bar: the chart shows it
// while an end is dragged.
TEST_F(BarDatesTest, TheEndTakenForADateIsTheEndSettersWithoutChangingTheBar)
{
    // With an hour given, the two directions differ: moving on to Monday takes that day's end, 17,
    // while moving back keeps 8:15 on Friday. A date the setter would refuse is returned as it
    // came.
    struct Case {
        const char *what;
        bool endsPlus;
        TDateTime date;
        TDateTime want;
    } cases[] = {
        {"Saturday morning moves on to Monday's end", true, Day(3, 9, 8, 15), Day(3, 11, 17)},
        {"Saturday morning moves back to Friday, at its hour", false, Day(3, 9, 8, 15), Day(3, 8, 8, 15)},
        {"a working day's hour stays", true, Day(3, 7, 12), Day(3, 7, 12)},
        {"before the start the setter refuses: the date itself", true, Day(3, 1, 17), Day(3, 1, 17)},
    };
    for (const Case &c : cases) {
        m_document.AutoWorkingEndsPlus = c.endsPlus;
        TKX_BarNode *bar = NewBar(Monday(), 3); // Monday 4 to Wednesday 6 March
        const TDateTime end = bar->EndDate;
        EXPECT_DOUBLE_EQ(bar->EndTakenFor(c.date), c.want) << c.what;
        EXPECT_DOUBLE_EQ(bar->EndDate, end) << c.what;
        EXPECT_EQ(bar->Duration, 3) << c.what;
        EXPECT_TRUE(m_prompt.Log().empty()) << c.what;
        // The setter itself, where it takes the date.
        if (c.date > bar->StartDate) {
            // A second bar with the same dates takes the real setter, so the first one stays
            // untouched. The date before the start is left out, since the setter refuses it and
            // the end would stay on Wednesday.
            TKX_BarNode *twin = NewBar(Monday(), 3);
            twin->SetEndDate(c.date);
            EXPECT_DOUBLE_EQ(twin->EndDate, c.want) << c.what;
        }
    }
    m_document.AutoWorkingEndsPlus = true;
}

TEST_F(BarDatesTest, EndWithoutStartDerivesTheStart)
{
    m_document.StartAtWHours = false;
    TKX_BarNode *bar = Bars().AddBar();
    bar->SetRow(1);
    // The length is set while neither date exists, so the end setter has four days to count back:
    // Friday, Thursday, Wednesday, Tuesday the 5th. The bare end date takes 17 o'clock and the
    // start 8, even with StartAtWHours off.
    bar->Duration = 4;
    bar->SetEndDate(Day(3, 8)); // Friday
    EXPECT_DOUBLE_EQ(bar->EndDate, Day(3, 8, 17));
    EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 5, 8));
    EXPECT_EQ(bar->Duration, 4);
    m_document.StartAtWHours = true;
}

TEST_F(BarDatesTest, MinutesRoundToQuarterHours)
{
    // The nearest quarter wins: 7 falls to 0 and 8 rises to 15, 22 falls to 15 and 23 rises to 30,
    // 130 rises to 135. The sign is dropped before storing.
    struct Case {
        int minutes;
        int wantStored;
    } cases[] = {{130, 135}, {120, 120}, {7, 0}, {8, 15}, {22, 15}, {23, 30}, {-130, 135}};
    for (const Case &c : cases) {
        TKX_BarNode *bar = Bars().AddBar(); // a bar without dates only stores the number
        bar->SetDurationMinutes(c.minutes);
        // Rounding shows only on bars with dates; here 130 stays 130 and -130 becomes 130.
        EXPECT_EQ(bar->DurationMinutes, std::abs(c.minutes)) << c.minutes;

        TKX_BarNode *dated = NewBar(Monday(), 1);
        dated->Propagate = false; // keep the end setter from recounting, to see the stored value
        dated->SetDurationMinutes(c.minutes);
        EXPECT_EQ(dated->DurationMinutes, c.wantStored) << c.minutes;
    }
    // With the end setter recounting, the end follows the unrounded minutes (whole quarters of
    // them) and the minutes are counted again from the dates.
    TKX_BarNode *bar = NewBar(Monday(), 1);
    bar->SetDurationMinutes(130);
    // 130 minutes hold eight whole quarters, 120 minutes, so the end is 10:00 and not the 10:15
    // that the rounded 135 would give.
    EXPECT_DOUBLE_EQ(bar->EndDate, Monday(10, 0));
    EXPECT_EQ(bar->DurationMinutes, 120);
}

TEST_F(BarDatesTest, ForecastEndFromProgress)
{
    // The worked days up to the report date are divided by the share done. Wednesday the 6th is
    // the third day: at 40 percent 8 days from Monday reach the 13th, at 30 percent 10 days reach
    // Friday the 15th, at 100 percent it is the report day itself. Which setter comes last decides
    // the hour: the percent gives 8 o'clock, the actual start 17.
    struct Case {
        const char *what;
        int order; // 0: start, report, percent; 1: report, percent, start
        double percent;
        TDateTime wantForecast;
    } cases[] = {
        // 3 worked days, 40 percent: 7.5 rounded up to 8 working days from Monday.
        {"40 percent through the percent", 0, 40, Day(3, 13, 8)},
        {"40 percent through the actual start", 1, 40, Day(3, 13, 17)},
        // 3 worked days, 30 percent: exactly 10 days, not 11.
        {"30 percent", 0, 30, Day(3, 15, 8)},
        {"100 percent", 0, 100, Day(3, 6, 8)},
    };
    for (const Case &c : cases) {
        TKX_BarNode *bar = NewBar(Monday(), 10);
        if (c.order == 0) {
            bar->SetActualStart(Monday());
            bar->SetReportDate(Day(3, 6));
            bar->SetDonePercent(c.percent);
        } else {
            bar->SetReportDate(Day(3, 6));
            bar->SetDonePercent(c.percent);
            bar->SetActualStart(Monday());
        }
        EXPECT_DOUBLE_EQ(bar->ForecastEnd, c.wantForecast) << c.what;
    }
    TKX_BarNode *bar = NewBar(Monday(), 10);
    bar->SetActualStart(Monday());
    bar->SetDonePercent(40);
    // Without a report date the worked days are unknown, so the forecast stays 0, while the
    // percent itself is accepted.
    EXPECT_EQ(bar->ForecastEnd, 0); // no report date yet
    EXPECT_EQ(bar->DonePercent, 40);
    // Clearing the actual start takes away the last reference for progress, so the 50 is not taken
    // and the earlier 40 does not survive either.
    bar->SetActualStart(0);
    bar->SetDonePercent(50);
    EXPECT_EQ(bar->DonePercent, 0); // neither actual start nor report date
}

TEST_F(BarDatesTest, DurationTypeChangeMovesASundayStart)
{
    TKX_BarNode *bar = Bars().AddBar();
    bar->SetRow(1);
    bar->DurationType = TKX_DurationType::CalendarDays;
    bar->Duration = 3;
    bar->SetStartDate(Day(3, 10)); // Sunday, calendar days: no question
    EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 10, 8));
    // Three calendar days from Sunday the 10th end on Tuesday the 12th. Going over to working days
    // moves the start to Monday and keeps that end; counting three working days anew would have
    // given Wednesday the 13th.
    bar->SetDurationType(TKX_DurationType::WorkingDays);
    EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 11, 8));
    EXPECT_EQ(bar->DurationType, TKX_DurationType::WorkingDays);
    EXPECT_DOUBLE_EQ(bar->EndDate, Day(3, 12, 17));
}

TEST_F(BarDatesTest, GroupFollowsItsChildrenAndFallsBackWhenEmpty)
{
    TKX_BarNode *group = NewBar(Monday(), 1);
    group->SetBarStyle(bkGroup);
    TKX_BarNode *a = NewBar(Day(3, 5), 2);
    TKX_BarNode *b = NewBar(Day(3, 11), 3);
    a->SetParentBar(group);
    b->SetParentBar(group);
    // The group's own Monday gives way to its children: the earliest start, the 5th, and the
    // latest end, three working days from Monday the 11th.
    EXPECT_DOUBLE_EQ(group->StartDate, Day(3, 5, 8));
    EXPECT_DOUBLE_EQ(group->EndDate, Day(3, 13, 17));
    EXPECT_EQ(a->Level, 1);
    // Moving a child moves the group's span.
    b->SetStartDate(Day(3, 18));
    EXPECT_DOUBLE_EQ(group->EndDate, Day(3, 20, 17));
    // In working days a group counts the sum of its leaf children.
    group->DurationType = TKX_DurationType::WorkingDays;
    // Two days of one child and three of the other make 5, although the group's span from the 5th
    // to the 20th covers 12 working days.
    EXPECT_EQ(group->CountDuration(TKX_DurationType::WorkingDays), 5);
    // When the last child leaves, the group turns back into a standard bar with the layer's
    // standard colour, while the duration type set above stays.
    a->SetParentBar(nullptr);
    b->SetParentBar(nullptr);
    EXPECT_EQ(group->Kind, bkStandard);
    EXPECT_EQ(group->DurationType, TKX_DurationType::WorkingDays);
    EXPECT_EQ(group->Color, Layer().ColStandardbalken);
}

TEST_F(BarDatesTest, MilestoneEndMovesItsStart)
{
    TKX_BarNode *bar = NewBar(Monday(), 1);
    bar->SetBarStyle(bkMilestone);
    // For a milestone a new end draws the start along instead of lengthening the bar. The start
    // takes the day's working start, 8, not the 11 o'clock passed in.
    bar->SetEndDate(Day(3, 7, 11));
    EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 7, 8));
    EXPECT_EQ(bar->Duration, 1);
    // A milestone counts one minute, not the 480 of a working day.
    EXPECT_EQ(bar->DurationMinutes, 1);
}

TEST_F(BarDatesTest, FixedMilestoneAsksAndNoKeepsEverything)
{
    TKX_BarNode *bar = NewBar(Monday(), 1);
    bar->SetBarStyle(bkMilestone);
    bar->FixedMilestone = true;
    const TDateTime start = bar->StartDate;
    const TDateTime end = bar->EndDate;
    m_prompt.ClearLog();
    // The same move is tried twice, first answered with no and then with yes, each answer queued
    // just before the call that asks for it.
    m_prompt.Queue(prNo);
    bar->SetStartDate(Day(3, 6));
    EXPECT_DOUBLE_EQ(bar->StartDate, start);
    EXPECT_DOUBLE_EQ(bar->EndDate, end);
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().kind, pkWarning);
    m_prompt.Queue(prYes);
    bar->SetStartDate(Day(3, 6));
    EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 6, 8));
}

// Links that report a conflict after the end of the watched bar moved, having pushed a
// successor on the way.
class ConflictLinks : public TKX_NullLinkServices
{
public:
    // Both bars are borrowed from the test, not owned. While either is null no push happens and no
    // conflict is reported.
    TKX_BarNode *watched = nullptr;
    TKX_BarNode *successor = nullptr;
    // Serves twice: it limits the push to one, and it makes CheckAllLinks report the conflict only
    // once the successor has been pushed.
    bool pushed = false;
    void CheckLinks(TKX_BarNode &bar) override
    {
        // The flag goes up before the successor moves, because that move can lead to further link
        // checks, which must not push again.
        if (&bar == watched && successor && !pushed) {
            pushed = true;
            // Dates count in days, so adding 7 puts the successor one week later at the same hour.
            successor->SetStartDate(successor->StartDate + 7);
        }
    }
    bool CheckAllLinks(TKX_CalendarLayer &) override { return pushed; }
    QString FirstLinkMessage() const override { return QStringLiteral("Konflikt"); }
};

TEST_F(BarDatesTest, RefusedEndChangeRestoresEverythingItChanged)
{
    ConflictLinks links;
    TKX_BarNode *bar = NewBar(Monday(), 3);
    TKX_BarNode *successor = NewBar(Day(3, 11), 2);
    // Recorded while the default link services are still in place; these are the values the
    // rollback has to reach.
    const TDateTime start = bar->StartDate;
    const TDateTime end = bar->EndDate;
    const int minutes = bar->DurationMinutes;
    const TDateTime successorStart = successor->StartDate;
    const TDateTime successorEnd = successor->EndDate;
    // Any non-null link list makes the bar run its link check.
    bar->OutLinks.push_back(reinterpret_cast<TKX_LinkNode *>(&links));
    links.watched = bar;
    links.successor = successor;
    // Installed after both bars exist, so that the setters run by NewBar do not meet these links
    // and use up the one push.
    Bars().SetLinkServices(&links);
    bar->AskUser = true;
    m_prompt.ClearLog();
    bar->SetStartDate(Day(3, 5)); // moves start and end; the end setter finds the conflict
    EXPECT_DOUBLE_EQ(bar->StartDate, start);
    EXPECT_DOUBLE_EQ(bar->EndDate, end);
    EXPECT_EQ(bar->Duration, 3);
    EXPECT_EQ(bar->DurationMinutes, minutes);
    // The link check moved the successor by a week in the middle of the refused change; undoing
    // the watched bar alone would leave it on the 18th.
    EXPECT_DOUBLE_EQ(successor->StartDate, successorStart);
    EXPECT_DOUBLE_EQ(successor->EndDate, successorEnd);
    // The refused change also switches AskUser off, though it was on before the call.
    EXPECT_FALSE(bar->AskUser);
    ASSERT_FALSE(m_prompt.Log().empty());
    EXPECT_EQ(m_prompt.Log().back().text, QStringLiteral("Konflikt"));
    // The list entry and the services both point at the local links object, so they are taken back
    // before it goes out of scope.
    bar->OutLinks.clear();
    Bars().SetLinkServices(nullptr);
}

TEST_F(BarDatesTest, DayRegistrationsFollowTheDates)
{
    TKX_BarNode *bar = NewBar(Monday(), 3);
    // The day's list is fetched at each call, so the same lambda shows the state before and after
    // a move.
    auto registered = [this, bar](TDateTime day) {
        const auto &list = Bars().BarsOnDay(day);
        return std::find(list.begin(), list.end(), bar) != list.end();
    };
    EXPECT_TRUE(registered(Monday()));
    EXPECT_TRUE(registered(Day(3, 6)));
    EXPECT_FALSE(registered(Day(3, 7)));
    // The move has to drop the old days as well as enter the new ones, Monday the 11th to
    // Wednesday the 13th.
    bar->SetStartDate(Day(3, 11));
    EXPECT_FALSE(registered(Monday()));
    EXPECT_TRUE(registered(Day(3, 13)));
    // The end before the start swaps the pair on the bar.
    bar->AddToDays(Day(3, 20), Day(3, 18));
    // The dates are kept as passed, at midnight; no working hours are applied on this path.
    EXPECT_DOUBLE_EQ(bar->StartDate, Day(3, 18));
    EXPECT_DOUBLE_EQ(bar->EndDate, Day(3, 20));
    std::vector<TKX_BarNode *> hits;
    EXPECT_EQ(Bars().FindBarAt(bar->Row, &hits, Day(3, 19), Day(3, 19), 0, 0), bar);
    EXPECT_EQ(Bars().FindBarAt(bar->Row, nullptr, Day(3, 19), Day(3, 20), 0, 0), nullptr);
}

} // namespace

namespace
{

TEST_F(BarDatesTest, GroupsFollowAChildMovedBetweenThem)
{
    TKX_BarNode *first = NewBar(Monday(), 1);
    first->SetBarStyle(bkGroup);
    TKX_BarNode *second = NewBar(Monday(), 1);
    second->SetBarStyle(bkGroup);
    TKX_BarNode *a = NewBar(Day(3, 5), 2);
    TKX_BarNode *b = NewBar(Day(3, 12), 2);
    TKX_BarNode *c = NewBar(Day(3, 19), 2);
    a->SetParentBar(first);
    b->SetParentBar(first);
    c->SetParentBar(second);
    EXPECT_DOUBLE_EQ(first->EndDate, Day(3, 13, 17));
    // One call must bring both groups up to date: the first shrinks to its remaining child, the
    // 5th to the 6th, and the second grows to run from the 12th to the 20th.
    b->SetParentBar(second);
    EXPECT_DOUBLE_EQ(first->StartDate, Day(3, 5, 8));
    EXPECT_DOUBLE_EQ(first->EndDate, Day(3, 6, 17));
    EXPECT_DOUBLE_EQ(second->StartDate, Day(3, 12, 8));
    EXPECT_DOUBLE_EQ(second->EndDate, Day(3, 20, 17));
    // A parent written directly is seen once the collection is told.
    a->ParentBar = second;
    // Assigning ParentBar skips what SetParentBar does, so the collection has to be told before
    // its child queries include the moved bar.
    Bars().HierarchyChanged();
    std::vector<TKX_BarNode *> children;
    Bars().ChildBars(second, children);
    EXPECT_EQ(children.size(), 3u);
    // The bar just moved in starts on the 5th, before the other two on the 12th and the 19th, and
    // so gives the earliest start.
    EXPECT_DOUBLE_EQ(Bars().ChildrenStart(second), Day(3, 5, 8));
}

} // namespace

namespace
{

// A group stands above its members: a group whose row lies below the bar's is refused and
// leaves everything as it was, so that no later recalculation drops a membership made here.
TEST_F(BarDatesTest, AGroupBelowItsMemberIsRefused)
{
    // The bars are created from top to bottom, and that order decides which one can be the group
    // of another.
    TKX_BarNode *above = NewBar(Monday(), 1);
    above->SetBarStyle(bkGroup);
    TKX_BarNode *member = NewBar(Day(3, 5), 2);
    TKX_BarNode *below = NewBar(Day(3, 11), 3);
    ASSERT_TRUE(member->SetParentBar(above));
    // A refused call must leave both sides alone: the member keeps its old group and level, and
    // the bar below is neither turned into a group nor given the member's dates.
    EXPECT_FALSE(member->SetParentBar(below));
    EXPECT_EQ(member->ParentBar, above);
    EXPECT_EQ(member->Level, 1);
    EXPECT_EQ(below->Kind, bkStandard);
    EXPECT_DOUBLE_EQ(below->StartDate, Day(3, 11, 8));
    // This comes from the accepted call: the group was created on Monday the 4th and took over its
    // member's start.
    EXPECT_DOUBLE_EQ(above->StartDate, Day(3, 5, 8));
    TKX_BarNode *loose = NewBar(Day(3, 18), 1);
    // The proposed group is created inside the call, later than the loose bar, and so lies beneath
    // it.
    EXPECT_FALSE(loose->SetParentBar(NewBar(Day(3, 19), 1)));
    EXPECT_EQ(loose->ParentBar, nullptr);
    EXPECT_EQ(loose->Level, 0);
    // What the library accepted stays after a recalculation.
    m_document.Recalculate(false);
    EXPECT_EQ(member->ParentBar, above);
    EXPECT_EQ(loose->ParentBar, nullptr);
}

} // namespace
