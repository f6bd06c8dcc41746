#pragma once

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"

#include <gtest/gtest.h>

#include <memory>

// A plan with a working layer on a Monday-Friday calendar (8:00-12:00, 13:00-17:00), a frame
// from Friday 1 March to Friday 28 June 2024, a fixed clock and a scripted prompt.
class BarFixture : public ::testing::Test
{
protected:
    BarFixture() : m_clockScope(&m_clock), m_promptScope(&m_prompt)
    {
        m_calendar.SetWeekend(71);
        m_days =
            std::make_unique<TKX_DayList>(m_calendar, EncodeDate(2024, 3, 1), EncodeDate(2024, 6, 28), 10);
        Layer().Bars().SetDayList(m_days.get());
    }

    TKX_CalendarLayer &Layer() const { return *m_document.Layers().GetItem(0); }
    TKX_BarNodeItems &Bars() const { return Layer().Bars(); }

    // Adds a column "Spalte<n>" with a link kind (and data type) to the plan's profile.
    void AddColumn(const QString &name, int link, int dataType = 0)
    {
        m_document.Profile().AddField({.Name = name,
                                       .Position = -1,
                                       .DataType = dataType,
                                       .Length = 10,
                                       .Link = link,
                                       .AutoSize = true});
    }

    // A standard working-day bar starting on a date (through the setters).
    TKX_BarNode *NewBar(TDateTime start, int duration)
    {
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(Bars().Count());
        bar->Duration = duration;
        bar->SetStartDate(start);
        return bar;
    }

    static TDateTime Day(int month, int day, int hour = 0, int minute = 0)
    {
        return EncodeDateTime(2024, month, day, hour, minute, 0);
    }

    TKX_FixedClock m_clock{EncodeDateTime(2024, 3, 4, 10, 0, 0)};
    TKX_ClockScope m_clockScope;
    TKX_ScriptedPrompt m_prompt;
    TKX_PromptScope m_promptScope;
    TKX_CalendarFile m_calendar;
    // Declared before the document, so that the bars never outlive the day list they use.
    std::unique_ptr<TKX_DayList> m_days;
    TKX_BarDocument m_document;
};
