#pragma once

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "document/plan/bar_document.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"

#include <gtest/gtest.h>

// A plan on a Monday-Friday calendar (8:00-12:00, 13:00-17:00) with the frame from Friday
// 1 March to Friday 28 June 2024, a fixed clock and a scripted prompt. Mondays in March: 4, 11,
// 18, 25.
class LinkFixture : public ::testing::Test
{
protected:
    LinkFixture() : m_clockScope(&m_clock), m_promptScope(&m_prompt)
    {
        m_document.Calendar().SetWeekend(71);
        m_document.BuildDayList(Day(3, 1), Day(6, 28));
        m_document.LinkScheduler().InstallServices();
    }

    TKX_CalendarLayer &Layer() const { return *m_document.Layers().GetItem(0); }
    TKX_BarNodeItems &Bars() const { return Layer().Bars(); }
    TKX_DayList &Days() const { return *m_document.DayList(); }

    static TDateTime Day(int month, int day, int hour = 0, int minute = 0)
    {
        return EncodeDateTime(2024, month, day, hour, minute, 0);
    }
    static TDateTime Start(int month, int day) { return Day(month, day, 8); }
    static TDateTime End(int month, int day) { return Day(month, day, 17); }

    // A working-day bar from a day's working start with a duration, in the next free row.
    TKX_BarNode *NewBar(TDateTime start, int duration)
    {
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(++m_rows);
        bar->Duration = duration;
        bar->SetStartDate(start);
        return bar;
    }

    TKX_BarNode *NewMilestone(TDateTime day, bool fixed)
    {
        TKX_BarNode *bar = NewBar(day, 1);
        bar->SetBarStyle(bkMilestone);
        bar->FixedMilestone = fixed;
        return bar;
    }

    // A link as the plan reader makes it: the dates stay, the waiting time is 0 and the buffer is
    // the free gap.
    TKX_LinkNode *Settled(TKX_BarNode *from, TKX_BarNode *to, TKX_LinkType type = ltEndStart)
    {
        return TKX_LinkNode::Create(from, to, type, 0, true);
    }

    // Clears the plan for the next case of a table: no bars or links, the rows counted afresh.
    void StartAfresh()
    {
        m_document.ClearPlan();
        m_document.LinkScheduler().InstallServices();
        m_rows = 0;
    }

    int QuestionsAsked() const
    {
        int count = 0;
        for (const auto &entry : m_prompt.Log())
            if (entry.buttons != 0)
                ++count;
        return count;
    }

    TKX_FixedClock m_clock{EncodeDateTime(2024, 3, 4, 10, 0, 0)};
    TKX_ClockScope m_clockScope;
    TKX_ScriptedPrompt m_prompt;
    TKX_PromptScope m_promptScope;
    TKX_BarDocument m_document;
    int m_rows = 0;
};
