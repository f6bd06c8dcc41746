#pragma once

#include "calendar/calendar_file.h"
#include "calendar/date_ruler_style.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/plan_painter.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_scheduler.h"
#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "document/support/fake_chart_host.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A chart for painting tests: a paint box of a size, a scroll position, a ruler style, buffer
// colour and hatch switch, the hour slots per day and a completed-milestone picture.
class PaintingChartHost : public FakeChartHost
{
public:
    int PaintBoxWidth() const override { return width; }
    int PaintBoxHeight() const override { return height; }
    int HorizontalScrollPosition() const override { return scroll; }
    int TopRowOffset() const override { return topRowOffset; }
    std::optional<TKX_DateRulerStyle> RulerStyle() const override { return rulerStyle; }
    bool BuffersHatched() const override { return hatched; }
    TColor BufferColor() const override { return bufferColor; }
    int SlotsPerDay(TDateTime, TKX_DaySlot) const override { return hourSlots; }
    const QImage *CompletedMilestonePicture() const override { return picture.isNull() ? nullptr : &picture; }
    int VerticalDragOffset() const override { return dragOffset; }
    void InvalidateArea(const QRect &rect) override { invalidated.push_back(rect); }

    int width = 600;
    int height = 240;
    int scroll = 0;
    int topRowOffset = 0;
    TKX_DateRulerStyle rulerStyle = drsM | drsW | drsD;
    bool hatched = false;
    TColor bufferColor = clYellow;
    int hourSlots = 9;
    int dragOffset = 0;
    QImage picture;
    // The areas marked for repainting, in order.
    std::vector<QRect> invalidated;
};

// A plan on a Monday-Friday calendar (8:00-12:00, 13:00-17:00) from Friday 1 March to Tuesday
// 30 April 2024, days 20 pixels wide, shown by a painting chart. Only the working layer is
// visible unless a test shows more.
class PaintFixture : public ::testing::Test
{
protected:
    PaintFixture() : m_clockScope(&m_clock), m_promptScope(&m_prompt)
    {
        m_document.SetChart(&m_chart);
        m_document.DayWidth = 20;
        m_document.Calendar().SetWeekend(71);
        m_document.BuildDayList(Day(3, 1), Day(4, 30));
        m_document.LinkScheduler().InstallServices();
        m_chart.SetActiveLayer(&Layer());
        Layer(1).SetVisible(false);
    }
    ~PaintFixture() override { m_document.SetChart(nullptr); }

    TKX_CalendarLayer &Layer(int index = 0) const { return *m_document.Layers().GetItem(index); }
    TKX_DayList &Days() const { return *m_document.DayList(); }

    static TDateTime Day(int month, int day, int hour = 0, int minute = 0)
    {
        return EncodeDateTime(2024, month, day, hour, minute, 0);
    }

    // A bar of a kind from a day's working start with a duration of working days, in a row.
    TKX_BarNode *NewBar(int row, TDateTime start, int duration, TKX_BarKind kind = bkStandard, int layer = 0)
    {
        TKX_BarNode *bar = Layer(layer).Bars().AddBar();
        bar->SetRow(row);
        bar->Duration = duration;
        bar->SetStartDate(start + 8.0 / 24);
        if (kind != bkStandard)
            bar->SetBarStyle(kind);
        bar->ShowBuffer = false;
        return bar;
    }

    // Paints the bars and links of the rows in view on a white image of the paint box's size.
    QImage Render()
    {
        m_document.Layers().UpdateRowOffsets();
        QImage image(m_chart.width, m_chart.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TKX_PlanPainter planPainter(m_document);
        planPainter.PaintBars(painter);
        planPainter.PaintLinks(painter);
        return image;
    }

public:
    static TColor At(const QImage &image, int x, int y) { return QColorToTColor(image.pixelColor(x, y)); }
    static TColor At(const QImage &image, QPoint p) { return At(image, p.x(), p.y()); }

    // Pixels of a colour in a rectangle of the image.
    static int CountColor(const QImage &image, const QRect &area, TColor color)
    {
        int count = 0;
        const QRect clipped = area.intersected(image.rect());
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                count += At(image, x, y) == color ? 1 : 0;
        return count;
    }
    static bool IsWhite(const QImage &image) { return CountColor(image, image.rect(), clWhite) == image.width() * image.height(); }

protected:
    TKX_FixedClock m_clock{EncodeDateTime(2024, 3, 4, 10, 0, 0)};
    TKX_ClockScope m_clockScope;
    TKX_ScriptedPrompt m_prompt;
    TKX_PromptScope m_promptScope;
    // Declared before the document, which unbinds it when it goes.
    PaintingChartHost m_chart;
    TKX_BarDocument m_document;
};
