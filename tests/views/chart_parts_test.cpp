/*
 * Tests small building blocks of the chart one by one, without a chart window or a plan: the table
 * of menu commands, the grid line, the zoom history and the drawn marks. The grid line and the
 * marks are judged by the pixels of images kept in memory, the other two by the values they
 * answer.
 */
#include "views/chart_marks.h"
#include "views/grid_line.h"
#include "views/popup_caption_list.h"
#include "views/zoom_history.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(PopupCaptionList, FindByCodeAnswersTheLastEntryOrNull)
{
    using C = TKX_ChartCommand;
    TKX_PopupCaptionList table;
    // Each handler adds a number of its own, so the list shows which entries ran and in what
    // order.
    std::vector<int> ran;
    table.AddCommand(C::Cut, [&](const TKX_ChartCommandParameters &) { ran.push_back(1); });
    table.AddCommand(C::MoveDates, [&](const TKX_ChartCommandParameters &) { ran.push_back(12); });
    // A second entry for a command that is already in the table. It answers 120 or 121 by the
    // direction it is given, which also shows that the parameters arrive.
    table.AddCommand(C::MoveDates,
                     [&](const TKX_ChartCommandParameters &p) { ran.push_back(p.Forward ? 120 : 121); });
    EXPECT_EQ(table.FindByCode(C::Note), nullptr);
    ASSERT_NE(table.FindByCode(C::MoveDates), nullptr);
    table.FindByCode(C::MoveDates)->Execute({.Forward = false});
    table.FindByCode(C::Cut)->Execute();
    // 121 comes from the later MoveDates entry called with Forward off; a 12 would mean that the
    // first entry was found.
    EXPECT_EQ(ran, (std::vector<int>{121, 1}));
    EXPECT_EQ(table.FindByCode(C::MoveDates)->Owner(), &table);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.FindByCode(C::Cut), nullptr);
}

TEST(GridLine, ChangesAskForARepaintAndHiddenLinesDrawNothing)
{
    TKX_GridLine line(QPen(Qt::black), gInFront);
    int changes = 0;
    line.OnGridLineChange = [&] { ++changes; };
    // The line is visible from the start, so setting the same state again must not ask for a
    // repaint.
    line.SetVisible(true);
    EXPECT_EQ(changes, 0) << "unchanged";
    line.SetOrderOfPaint(gBehind);
    EXPECT_EQ(changes, 1);
    // A line behind is drawn in passes 0 and 2 and left out of pass 1.
    EXPECT_TRUE(line.FitsPass(0));
    EXPECT_FALSE(line.FitsPass(1));
    EXPECT_TRUE(line.FitsPass(2));

    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    line.SetVisible(false);
    EXPECT_EQ(changes, 2);
    // Drawn while hidden, so row 5 must stay white, as the pixel check below confirms.
    line.DrawAt(painter, 0, 5, 9, 5);
    line.SetVisible(true);
    line.DrawAt(painter, 0, 2, 9, 2);
    painter.end();
    EXPECT_EQ(image.pixel(4, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(4, 2), qRgb(0, 0, 0));
    // The points are those of the last line drawn, at height 2.
    EXPECT_EQ(line.StartPoint(), QPoint(0, 2));
    EXPECT_EQ(line.EndPoint(), QPoint(9, 2));
}

// The lines of one pen drawn one after another through the grid line, and straight through a
// painter: every pixel of the two pictures is the same, near the sides, beyond them, across
// lines of other lengths drawn in between, and in either direction.
TEST(GridLine, DrawsThePixelsThePainterDraws)
{
    // Dotted and dash-dot pens show a pattern that starts at the wrong place, width 0 is Qt's pen
    // of one pixel at any scale, and the half-transparent pen shows a pixel painted twice within a
    // line.
    const std::vector<QPen> pens = {
        [] {
            QPen pen(QColor(128, 128, 128));
            pen.setStyle(Qt::DotLine);
            return pen;
        }(),
        QPen(QColor(128, 128, 128), 1),
        QPen(QColor(0, 0, 0), 2),
        QPen(QColor(192, 192, 192), 0),
        QPen(QColor(10, 200, 30), 1, Qt::DashDotLine),
        QPen(QColor(10, 200, 30, 100), 1),
    };
    // The pictures are 120 x 90, so some lines touch the last column or row and others start or
    // end outside. There are also reversed lines, a single point, a slanted line and, at the end,
    // two that were drawn before.
    const std::vector<QLine> lines = {
        {37, 0, 37, 89},  {38, 0, 38, 89},   {60, 10, 60, 50},  {61, 50, 61, 10}, {4, 0, 4, 89},
        {5, -20, 5, 200}, {115, 0, 115, 89}, {119, 0, 119, 89}, {0, 0, 0, 89},    {-3, 0, -3, 89},
        {0, 30, 119, 30}, {0, 31, 119, 31},  {119, 44, 0, 44},  {-9, 4, 300, 4},  {0, 86, 119, 86},
        {0, 88, 119, 88}, {20, 20, 20, 20},  {10, 10, 40, 70},  {37, 0, 37, 89},  {0, 30, 119, 30},
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (size_t p = 0; p < pens.size(); ++p) {
            QImage drawn(120, 90, format);
            drawn.fill(Qt::white);
            QImage expected = drawn.copy();
            // One grid line draws the whole list, so anything it keeps from one call to the next
            // must also be right for a line of another length or direction.
            TKX_GridLine line(pens[p], gInFront);
            {
                // The painter lives in a block of its own, so it has finished with the image
                // before the two pictures are compared.
                QPainter painter(&drawn);
                for (const QLine &each : lines)
                    line.DrawAt(painter, each.x1(), each.y1(), each.x2(), each.y2());
            }
            {
                QPainter painter(&expected);
                painter.setPen(pens[p]);
                painter.setBrush(Qt::NoBrush);
                for (const QLine &each : lines)
                    painter.drawLine(each);
            }
            EXPECT_EQ(drawn, expected) << "pen " << p << ", format " << int(format);
        }
    }
}

TEST(ZoomHistory, RestoresStepBackAndRecordNothing)
{
    TKX_ZoomHistory history;
    EXPECT_FALSE(history.TakePrevious().has_value());
    history.Record(10);
    history.Record(20);
    history.SetRestoring(true);
    // Ignored, because a restore is under way: recording then would add the step back itself as a
    // new entry. The count stays at 2.
    history.Record(99);
    history.SetRestoring(false);
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history.TakePrevious(), 20);
    EXPECT_EQ(history.TakePrevious(), 10);
    EXPECT_FALSE(history.TakePrevious().has_value());
    // Both entries were handed out above, yet index 1 still gives 20: stepping back moves a
    // position and does not delete. Indexes start at 0, with the oldest entry.
    EXPECT_EQ(history.TakePrevious(1), 20) << "an explicit index";
}

TEST(ChartMarks, EveryMarkIsItsOwnDrawing)
{
    const TKX_ChartMarks marks;
    std::vector<QImage> drawn;
    for (int i = 0; i < TKX_ChartMarks::Count; ++i)
        drawn.push_back(marks.Mark(TKX_ChartMark(i)));
    // Added last, after the numbered marks, so that the size check below can tell it by its
    // position: it is 16 x 12, the others 16 x 16.
    drawn.push_back(marks.CheckMark());
    for (size_t i = 0; i < drawn.size(); ++i) {
        const QImage &image = drawn[i];
        EXPECT_EQ(image.size(), i + 1 < drawn.size() ? QSize(16, 16) : QSize(16, 12)) << i;
        // Drawn on a transparent ground: some pixels painted, the corners left clear.
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        // More than ten painted pixels rule out an empty drawing, and fewer than the whole area
        // means that some of the ground stays clear.
        EXPECT_GT(painted, 10) << i;
        EXPECT_LT(painted, image.width() * image.height()) << i;
        // Comparing with the earlier drawings only covers each pair once.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(image, drawn[j]) << i << " and " << j;
    }
    // The closed marks differ from the open ones only inside the node box.
    const QImage open = marks.Mark(TKX_ChartMark::MultiOpen);
    const QImage closed = marks.Mark(TKX_ChartMark::MultiClosed);
    // Columns 9 to 15 are the same over the full height. As the loop above found the two marks
    // different, the difference lies in columns 0 to 8.
    EXPECT_EQ(open.copy(9, 0, 7, 16), closed.copy(9, 0, 7, 16));
}
