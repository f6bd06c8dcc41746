#pragma once

#include "calendar/calendar_file.h"
#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "views/ui/bar_calendar.h"

#include <QCoreApplication>
#include <QLayout>

#include <gtest/gtest.h>

// A real chart, 800 x 400 pixels, bound to a plan from Friday 1 March to Tuesday 31 December 2024
// on a Monday-Friday calendar with a bank holiday on Friday 8 March; "now" is Monday 4 March
// 2024, 10:00.
class ChartFixture : public ::testing::Test
{
protected:
    ChartFixture() : m_clockScope(&m_clock), m_promptScope(&m_prompt)
    {
        m_document.Calendar().SetWeekend(71);
        m_document.Calendar().Holidays().SetDayKindRange(QStringLiteral("F"), QStringLiteral("Feiertag"),
                                                         Day(3, 8), Day(3, 8));
        m_chart.resize(800, 400);
        m_chart.Ruler().SetDateEnd(Day(12, 31));
        m_chart.Ruler().SetDateStart(Day(3, 1));
        m_chart.SetBarDocument(&m_document);
        m_chart.show();
        m_chart.layout()->activate();
        QCoreApplication::processEvents();
        m_chart.UpdateScrollBars();
    }

    static TDateTime Day(int month, int day, int hour = 0, int minute = 0)
    {
        return EncodeDateTime(2024, month, day, hour, minute, 0);
    }

    TKX_CalendarLayer &Layer(int index) const { return *m_document.Layers().GetItem(index); }

    // A working-day bar of a layer in a row.
    TKX_BarNode *NewBar(int layer, int row, TDateTime start, int duration)
    {
        TKX_BarNode *bar = Layer(layer).Bars().AddBar();
        bar->SetRow(row);
        bar->Duration = duration;
        bar->SetStartDate(start);
        return bar;
    }

    // Lays the rows out and paints once, as the screen would before the pointer moves.
    void Paint()
    {
        m_chart.UpdateScrollBars();
        m_chart.PaintBox()->PaintToImage();
    }

    // Client point of the paint box at a date's pixel and a row's middle.
    QPoint PointOf(TDateTime date, const TKX_CalendarRow &row, int dx = 0) const
    {
        const int x =
            m_document.DayList()->DateToPixel(false, date) - m_chart.HorizontalScrollPosition() + dx;
        return {x, row.TopOffset + row.Height() / 2 - m_chart.TopRowOffset()};
    }

    TKX_FixedClock m_clock{EncodeDateTime(2024, 3, 4, 10, 0, 0)};
    TKX_ClockScope m_clockScope;
    TKX_ScriptedPrompt m_prompt;
    TKX_PromptScope m_promptScope;
    // Declared before the chart, which unbinds itself when it goes.
    TKX_BarDocument m_document;
    TKX_BarCalendar m_chart;
};
