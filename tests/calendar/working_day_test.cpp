/*
 * Checks how working times typed as text become a mask of quarter-hour slots and come back as
 * normalised text, and then how days, a calendar and a list of days behave around that mask. The
 * text tests call the parsing and formatting functions directly, without a calendar. The day tests
 * set texts one after another and watch the slots, the hours and the calendar's change count, so
 * the order of their calls matters. Weekdays run from 1 for Sunday to 7 for Saturday, and slots
 * from 1 to 96.
 */
#include "calendar/calendar_file.h"
#include "calendar/working_day.h"
#include "foundation/locale_settings.h"

#include <gtest/gtest.h>

namespace
{

// The mask with slots from..to (1-based, both included) set.
TKX_WorkingSlots MaskOf(std::initializer_list<std::pair<int, int>> ranges)
{
    // Starts with all slots at 0, so a comparison also catches slots set outside the ranges.
    TKX_WorkingSlots mask{};
    for (const auto &[from, to] : ranges) {
        // Slot n begins (n - 1) * 15 minutes after midnight and sits at index n - 1. For {32, 49}
        // that is 31 * 15 = 465 minutes, or 7:45, up to the end of slot 49 at 12:15.
        for (int n = from; n <= to; ++n)
            mask[n - 1] = 1;
    }
    return mask;
}

} // namespace

TEST(WorkingTimeText, TextsToMasksAndBack)
{
    // The written text is rebuilt from the mask alone, so it differs from the typed text wherever
    // rounding, separators or spacing did.
    struct Case {
        const char *text;
        TKX_WorkingSlots mask;
        const char *written;
    };
    const Case cases[] = {
        {"8:00 - 12:00; 13:00 - 17:00", DefaultWorkingSlots(), "8:00 - 12:00; 13:00 - 17:00"},
        // Odd minutes round to the nearest quarter hour.
        {"7:50 - 12:10", MaskOf({{32, 49}}), "7:45 - 12:15"},
        {"12:55 - 17:00", MaskOf({{53, 68}}), "13:00 - 17:00"},
        {"8:07 - 8:08", MaskOf({{33, 33}}), "8:00 - 8:15"},
        // Each time finds its own separator.
        {"8,30 - 12.00", MaskOf({{35, 48}}), "8:30 - 12:00"},
        {"8 - 12", MaskOf({{33, 48}}), "8:00 - 12:00"},
        // 24:00 is no slot start: the block runs to the day's end.
        {"22:00 - 24:00", MaskOf({{89, 96}}), "22:00 - 24:00"},
        {"0:00 - 24:00", MaskOf({{1, 96}}), "0:00 - 24:00"},
        // A start without an end, a backward block and a start that is no time mark nothing.
        {"8:00", TKX_WorkingSlots{}, ""},
        {"17:00 - 8:00", TKX_WorkingSlots{}, ""},
        {"abc - 12:00", TKX_WorkingSlots{}, ""},
        {"", TKX_WorkingSlots{}, ""},
        // 23:55 would round to 24:00 and stays as typed, so it matches no slot.
        {"22:00 - 23:55", MaskOf({{89, 96}}), "22:00 - 24:00"},
        {"6:00 - 9:00;10:00-11:00", MaskOf({{25, 36}, {41, 44}}), "6:00 - 9:00; 10:00 - 11:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const TKX_WorkingSlots mask = TKX_WorkingDay::ParseSlots(QString::fromUtf8(c.text));
        EXPECT_EQ(mask, c.mask);
        EXPECT_EQ(SlotsToTimesText(mask), QString::fromUtf8(c.written));
    }
}

TEST(WorkingTimeText, NormalizeTime)
{
    // 8:22 lies 7 minutes from 8:15 and 8 from 8:30, so it goes down, while 8:23 goes up. 23:58
    // would round to 24:00 and comes back as typed, as does text that is no time.
    const std::pair<const char *, const char *> cases[] = {
        {"7:50", "7:45"},  {"12:55", "13:00"}, {"8,30", "8:30"},   {"12.00", "12:00"}, {"8", "8:00"},
        {"08:22", "8:15"}, {"08:23", "8:30"},  {"24,00", "24:00"}, {"23:58", "23:58"}, {"xyz", "xyz"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TKX_WorkingDay::NormalizeTime(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(WorkingTimeText, SlotStartTexts)
{
    EXPECT_EQ(SlotStartText(1), QStringLiteral("0:00"));
    EXPECT_EQ(SlotStartText(33), QStringLiteral("8:00"));
    EXPECT_EQ(SlotStartText(96), QStringLiteral("23:45"));
    // One past the last slot: 96 * 15 = 1440 minutes, the end of a block that runs to midnight.
    EXPECT_EQ(SlotStartText(97), QStringLiteral("24:00"));
}

TEST(WorkingTimeText, TimeListsKeepThePiecesAsTyped)
{
    QStringList starts, ends;
    // The last piece has no end, so 18:00 enters neither list and the two stay paired by index.
    TKX_WorkingDay::ParseTimeLists(QStringLiteral(" 8,30 - 12.00 ;13:00-17:10; 18:00"), starts, ends);
    EXPECT_EQ(starts, (QStringList{"8,30", "13:00"}));
    EXPECT_EQ(ends, (QStringList{"12.00", "17:10"}));
}

TEST(WorkingDay, EmptyTextKeepsAFreshDayButClearsOneWithText)
{
    TKX_CalendarFile calendar;
    TKX_WorkingDay *day = calendar.WorkingDay(2);
    ASSERT_NE(day, nullptr);
    // The day has no text yet, so an empty one changes nothing and the default mask survives.
    day->SetWorkingTimes(QString());
    EXPECT_EQ(day->Slots(), DefaultWorkingSlots());
    EXPECT_EQ(calendar.ChangeCount(), 0);

    day->SetWorkingTimes(QStringLiteral("7:00 - 15:00"));
    EXPECT_EQ(calendar.ChangeCount(), 1);
    // 7:00 to 15:00 fills 32 slots of a quarter hour each.
    EXPECT_DOUBLE_EQ(day->WorkHours(), 8.0);
    day->SetWorkingTimes(QStringLiteral("7:00 - 15:00"));
    EXPECT_EQ(calendar.ChangeCount(), 1) << "the same text is no change";
    // This time there is a text to remove, so the mask is emptied rather than set back to the
    // default.
    day->SetWorkingTimes(QString());
    EXPECT_EQ(day->Slots(), TKX_WorkingSlots{});
    EXPECT_EQ(calendar.ChangeCount(), 2);
}

TEST(WorkingDay, WeekendDayKeepsItsMaskButHasNoHours)
{
    TKX_CalendarFile calendar;
    // The decimal digits name the weekend days: 7 and 1, Saturday and Sunday.
    calendar.SetWeekend(71);
    const TKX_WorkingDay *saturday = calendar.WorkingDay(7);
    EXPECT_TRUE(saturday->IsWeekend());
    EXPECT_EQ(saturday->Slots(), DefaultWorkingSlots());
    EXPECT_DOUBLE_EQ(saturday->WorkHours(), 0.0);
    EXPECT_FALSE(calendar.WorkingDay(6)->IsWeekend());
    EXPECT_DOUBLE_EQ(calendar.WorkingDay(6)->WorkHours(), 8.0);
}

TEST(WorkingDay, AssignCopiesAnEmptyMaskToo)
{
    TKX_CalendarFile source;
    // An empty text on a fresh day would keep the default mask, so a text has to be set before it
    // can be cleared.
    source.WorkingDay(3)->SetWorkingTimes(QStringLiteral("8:00 - 9:00"));
    source.WorkingDay(3)->SetWorkingTimes(QString());
    ASSERT_EQ(source.WorkingDay(3)->Slots(), TKX_WorkingSlots{});

    TKX_WorkingDay copy(nullptr, 3);
    copy.Assign(*source.WorkingDay(3));
    EXPECT_EQ(copy.Slots(), TKX_WorkingSlots{});
    EXPECT_EQ(copy.Text(), QString());
    EXPECT_EQ(copy.DayName(), QStringLiteral("Dienstag"));
}

TEST(WorkingDaysList, OneDayPerWeekdayInOrder)
{
    TKX_WorkingDaysList list(nullptr);
    // AddDay returns the position taken: day 2 sorts before day 5 and also gets 0, and a second
    // day 5 is refused with -1.
    EXPECT_EQ(list.AddDay(std::make_unique<TKX_WorkingDay>(nullptr, 5)), 0);
    EXPECT_EQ(list.AddDay(std::make_unique<TKX_WorkingDay>(nullptr, 2)), 0);
    EXPECT_EQ(list.AddDay(std::make_unique<TKX_WorkingDay>(nullptr, 5)), -1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetDay(0)->Weekday(), 2);
    EXPECT_EQ(list.DayOf(5)->Weekday(), 5);
    EXPECT_EQ(list.DayOf(1), nullptr);
    EXPECT_EQ(TKX_WorkingDaysList::KeyOf(7), QStringLiteral("       7"));
}

TEST(WorkingDay, WeekendDigits)
{
    EXPECT_TRUE(WeekendHasDay(71, 1));
    EXPECT_TRUE(WeekendHasDay(71, 7));
    EXPECT_FALSE(WeekendHasDay(71, 2));
    EXPECT_FALSE(WeekendHasDay(0, 1));
    EXPECT_TRUE(WeekendHasDay(1, 1));
}
