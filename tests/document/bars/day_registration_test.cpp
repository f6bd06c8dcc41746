#include "document/support/bar_test_fixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

class DayRegistrationTest : public BarFixture
{
protected:
    static TDateTime Monday() { return Day(3, 4); }
    std::vector<TKX_BarNode *> OnMonday() const { return Bars().BarsOnDay(Monday()); }
};

TEST_F(DayRegistrationTest, LeavingKeepsTheOrderOfTheOthers)
{
    // Every pattern of leaving: the first, a middle one, the last, and enough to close the gaps.
    struct Case {
        const char *what;
        std::vector<int> leaving;
        std::vector<int> staying;
    } cases[] = {
        {"first", {0}, {1, 2, 3, 4, 5}},
        {"middle", {2}, {0, 1, 3, 4, 5}},
        {"last", {5}, {0, 1, 2, 3, 4}},
        {"most of them, front first", {0, 1, 2, 4}, {3, 5}},
        {"all but the first, back first", {5, 4, 3, 2, 1}, {0}},
        {"every second", {1, 3, 5}, {0, 2, 4}},
    };
    for (const Case &c : cases) {
        Bars().ClearBars();
        std::vector<TKX_BarNode *> bars;
        for (int i = 0; i < 6; ++i)
            bars.push_back(NewBar(Monday(), 1 + i % 3));
        for (int index : c.leaving)
            bars[size_t(index)]->SetStartDate(Day(3, 12));
        std::vector<TKX_BarNode *> want;
        for (int index : c.staying)
            want.push_back(bars[size_t(index)]);
        EXPECT_EQ(OnMonday(), want) << c.what;
        // The ones that left stand on their new day in the order they came.
        std::vector<TKX_BarNode *> moved;
        for (int index : c.leaving)
            moved.push_back(bars[size_t(index)]);
        EXPECT_EQ(Bars().BarsOnDay(Day(3, 12)), moved) << c.what;
    }
}

TEST_F(DayRegistrationTest, ARegistrationAgainGoesToTheEnd)
{
    TKX_BarNode *first = NewBar(Monday(), 1);
    TKX_BarNode *second = NewBar(Monday(), 1);
    TKX_BarNode *third = NewBar(Monday(), 1);
    first->SetStartDate(Day(3, 5));
    first->SetStartDate(Monday());
    EXPECT_EQ(OnMonday(), (std::vector<TKX_BarNode *>{second, third, first}));
    // Registering on the same days again keeps the place.
    second->AddToDays(second->StartDate, second->EndDate);
    EXPECT_EQ(OnMonday(), (std::vector<TKX_BarNode *>{second, third, first}));
}

TEST_F(DayRegistrationTest, DeletedBarsLeaveEveryDay)
{
    TKX_BarNode *keep = NewBar(Monday(), 5);
    TKX_BarNode *gone = NewBar(Monday(), 5);
    TKX_BarNode *late = NewBar(Day(3, 6), 1);
    Bars().DeleteBar(gone);
    for (int day = 4; day <= 8; ++day) {
        std::vector<TKX_BarNode *> want{keep};
        if (day == 6)
            want.push_back(late);
        EXPECT_EQ(Bars().BarsOnDay(Day(3, day)), want) << day;
    }
    Bars().DeleteBar(keep);
    Bars().DeleteBar(late);
    EXPECT_EQ(Bars().RegisteredDayCount(), 0);
}

TEST_F(DayRegistrationTest, ManyBarsOnOneDayLeaveInAnyOrder)
{
    std::vector<TKX_BarNode *> bars;
    for (int i = 0; i < 200; ++i)
        bars.push_back(NewBar(Monday(), 1));
    // Leave in a scattered order; the rest keeps its order after each step.
    std::vector<TKX_BarNode *> want = bars;
    for (int step = 0; step < 150; ++step) {
        const size_t index = size_t(step * 37) % want.size();
        TKX_BarNode *leaving = want[index];
        want.erase(want.begin() + long(index));
        Bars().DeleteBar(leaving);
        if (step % 10 == 0) {
            ASSERT_EQ(OnMonday(), want) << step;
        }
    }
    EXPECT_EQ(OnMonday(), want);
}

// Bars registered on days before and after every day held so far, far apart: each day lists
// its own bars, moves and deletions take them off again, and the count follows.
TEST_F(DayRegistrationTest, BarsRegisteredBackwardsAndForwardsInTimeKeepTheirDays)
{
    TKX_BarNode *middle = NewBar(Day(4, 15), 2);
    TKX_BarNode *earlier = NewBar(Day(3, 12), 1);
    TKX_BarNode *earliest = NewBar(Day(3, 4), 1);
    TKX_BarNode *late = NewBar(Day(6, 24), 3);
    TKX_BarNode *sameDay = NewBar(Day(3, 12), 1);
    EXPECT_EQ(Bars().BarsOnDay(Day(4, 15)), std::vector<TKX_BarNode *>{middle});
    EXPECT_EQ(Bars().BarsOnDay(Day(4, 16)), std::vector<TKX_BarNode *>{middle});
    EXPECT_EQ(Bars().BarsOnDay(Day(3, 12)), (std::vector<TKX_BarNode *>{earlier, sameDay}));
    EXPECT_EQ(Bars().BarsOnDay(Day(3, 4)), std::vector<TKX_BarNode *>{earliest});
    EXPECT_EQ(Bars().BarsOnDay(Day(6, 26)), std::vector<TKX_BarNode *>{late});
    EXPECT_TRUE(Bars().BarsOnDay(Day(3, 5)).empty());
    EXPECT_TRUE(Bars().BarsOnDay(Day(1, 2)).empty());
    EXPECT_TRUE(Bars().BarsOnDay(Day(12, 2)).empty());
    EXPECT_EQ(Bars().RegisteredDayCount(), 2 + 1 + 1 + 3);

    earlier->SetStartDate(Day(4, 16));
    EXPECT_EQ(Bars().BarsOnDay(Day(3, 12)), std::vector<TKX_BarNode *>{sameDay});
    EXPECT_EQ(Bars().BarsOnDay(Day(4, 16)), (std::vector<TKX_BarNode *>{middle, earlier}));
    Bars().DeleteBar(late);
    EXPECT_TRUE(Bars().BarsOnDay(Day(6, 25)).empty());
    EXPECT_EQ(Bars().RegisteredDayCount(), 2 + 1 + 1);
    Bars().ClearBars();
    EXPECT_EQ(Bars().RegisteredDayCount(), 0);
    EXPECT_TRUE(Bars().BarsOnDay(Day(4, 15)).empty());
    TKX_BarNode *again = NewBar(Day(5, 6), 1);
    EXPECT_EQ(Bars().BarsOnDay(Day(5, 6)), std::vector<TKX_BarNode *>{again});
    EXPECT_EQ(Bars().RegisteredDayCount(), 1);
}

// Random registrations on other days, on the same days, taken off, and deletions: each day
// lists the bars whose days cover it in the order they registered there, and the count of days
// follows.
TEST_F(DayRegistrationTest, DaysListTheBarsInTheOrderOfTheirRegistration)
{
    struct Registered {
        TKX_BarNode *bar;
        qint64 first;
        qint64 last;
    };
    std::vector<Registered> order; // the model: the latest registration last
    const auto leave = [&order](const TKX_BarNode *bar) {
        order.erase(std::remove_if(order.begin(), order.end(), [bar](const Registered &r) { return r.bar == bar; }),
                    order.end());
    };
    const auto expectDays = [&](int step) {
        int covered = 0;
        for (int day = 1; day <= 31; ++day) {
            const qint64 date = qint64(Day(3, day));
            std::vector<TKX_BarNode *> want;
            for (const Registered &r : order)
                if (r.first <= date && date <= r.last)
                    want.push_back(r.bar);
            ASSERT_EQ(Bars().BarsOnDay(Day(3, day)), want) << "step " << step << ", day " << day;
            covered += want.empty() ? 0 : 1;
        }
        ASSERT_EQ(Bars().RegisteredDayCount(), covered) << "step " << step;
    };
    std::vector<TKX_BarNode *> bars;
    for (int step = 0; step < 150; ++step) {
        const int roll = (step * 7) % 10;
        if (bars.size() < 4 || roll < 3) {
            bars.push_back(NewBar(Day(3, 2 + (step * 5) % 22), 1 + step % 4));
            leave(bars.back());
            order.push_back({bars.back(), qint64(std::floor(bars.back()->StartDate)),
                             qint64(std::floor(bars.back()->EndDate))});
        } else if (roll < 8) {
            // Other days (or the same days again, which keeps the place).
            TKX_BarNode *bar = bars[size_t(step * 3) % bars.size()];
            const int first = 1 + (step * 11) % 26;
            const qint64 from = qint64(Day(3, first));
            const qint64 to = qint64(Day(3, first + step % 5));
            const auto it = std::find_if(order.begin(), order.end(), [bar](const Registered &r) { return r.bar == bar; });
            if (it == order.end() || it->first != from || it->last != to) {
                leave(bar);
                order.push_back({bar, from, to});
            }
            bar->AddToDays(Day(3, first + step % 5, 17), Day(3, first, 8)); // given back to front
        } else if (roll < 9) {
            TKX_BarNode *bar = bars[size_t(step) % bars.size()];
            bar->RemoveFromDays();
            leave(bar);
        } else {
            const size_t index = size_t(step * 13) % bars.size();
            TKX_BarNode *bar = bars[index];
            leave(bar);
            bars.erase(bars.begin() + long(index));
            Bars().DeleteBar(bar);
        }
        expectDays(step);
    }
    EXPECT_GT(Bars().RegisteredDayCount(), 15);
}

} // namespace

// Clearing a collection drops its bars from every row list and from the serial index at once,
// including a child stacked on its closed multi bar's row; another layer keeps its bars.
TEST_F(DayRegistrationTest, ClearingEmptiesTheRowsAndTheSerialsOfItsLayerOnly)
{
    TKX_BarNode *first = NewBar(Monday(), 1);
    NewBar(Monday(), 2);
    TKX_BarNode *multi = NewBar(Monday(), 3);
    multi->SetBarStyle(bkMulti);
    TKX_BarNode *child = NewBar(Monday(), 1);
    child->SetParentBar(multi);
    multi->SetExpand(false);
    ASSERT_EQ(Layer().GetRow(3)->Bars(), (std::vector<TKX_BarNode *>{multi, child}));
    TKX_CalendarLayer &other = *m_document.Layers().GetItem(1);
    TKX_BarNode *elsewhere = other.Bars().AddBar();
    elsewhere->SetRow(1);
    const double serial = first->Serial();
    ASSERT_EQ(Bars().FindBySerial(serial), first);

    Bars().ClearBars();
    for (int row = 1; row <= 4; ++row)
        EXPECT_FALSE(Layer().GetRow(row)->HasBars()) << row;
    EXPECT_EQ(Bars().FindBySerial(serial), nullptr);
    EXPECT_FALSE(Bars().IsSerialUsed(serial));
    EXPECT_TRUE(OnMonday().empty());
    EXPECT_EQ(other.GetRow(1)->Bars(), (std::vector<TKX_BarNode *>{elsewhere}));

    TKX_BarNode *again = NewBar(Monday(), 1);
    EXPECT_EQ(Layer().GetRow(1)->Bars(), (std::vector<TKX_BarNode *>{again}));
    EXPECT_EQ(OnMonday(), (std::vector<TKX_BarNode *>{again}));
}

// The layer's snapshot collection may share rows with its bars: clearing one collection takes
// only its own bars out of a shared row.
TEST_F(DayRegistrationTest, ClearingLeavesTheOtherCollectionsBarsInASharedRow)
{
    TKX_BarNode *main = NewBar(Monday(), 1);
    TKX_BarNode *alone = NewBar(Monday(), 1);
    TKX_BarNode *copy = Layer().SnapshotBars().AddBar();
    copy->SetRow(1);
    ASSERT_EQ(Layer().GetRow(1)->Bars(), (std::vector<TKX_BarNode *>{main, copy}));

    Layer().SnapshotBars().ClearBars();
    EXPECT_EQ(Layer().GetRow(1)->Bars(), (std::vector<TKX_BarNode *>{main}));
    EXPECT_EQ(Layer().GetRow(2)->Bars(), (std::vector<TKX_BarNode *>{alone}));
    EXPECT_EQ(Bars().Count(), 2);
}
