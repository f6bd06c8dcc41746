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
    std::vector<int> ran;
    table.AddCommand(C::Cut, [&](const TKX_ChartCommandParameters &) { ran.push_back(1); });
    table.AddCommand(C::MoveDates, [&](const TKX_ChartCommandParameters &) { ran.push_back(12); });
    table.AddCommand(C::MoveDates,
                     [&](const TKX_ChartCommandParameters &p) { ran.push_back(p.Forward ? 120 : 121); });
    EXPECT_EQ(table.FindByCode(C::Note), nullptr);
    ASSERT_NE(table.FindByCode(C::MoveDates), nullptr);
    table.FindByCode(C::MoveDates)->Execute({.Forward = false});
    table.FindByCode(C::Cut)->Execute();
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
    line.SetVisible(true);
    EXPECT_EQ(changes, 0) << "unchanged";
    line.SetOrderOfPaint(gBehind);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(line.FitsPass(0));
    EXPECT_FALSE(line.FitsPass(1));
    EXPECT_TRUE(line.FitsPass(2));

    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    line.SetVisible(false);
    EXPECT_EQ(changes, 2);
    line.DrawAt(painter, 0, 5, 9, 5);
    line.SetVisible(true);
    line.DrawAt(painter, 0, 2, 9, 2);
    painter.end();
    EXPECT_EQ(image.pixel(4, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(4, 2), qRgb(0, 0, 0));
    EXPECT_EQ(line.StartPoint(), QPoint(0, 2));
    EXPECT_EQ(line.EndPoint(), QPoint(9, 2));
}

TEST(ZoomHistory, RestoresStepBackAndRecordNothing)
{
    TKX_ZoomHistory history;
    EXPECT_FALSE(history.TakePrevious().has_value());
    history.Record(10);
    history.Record(20);
    history.SetRestoring(true);
    history.Record(99);
    history.SetRestoring(false);
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history.TakePrevious(), 20);
    EXPECT_EQ(history.TakePrevious(), 10);
    EXPECT_FALSE(history.TakePrevious().has_value());
    EXPECT_EQ(history.TakePrevious(1), 20) << "an explicit index";
}

TEST(ChartMarks, EveryMarkIsItsOwnDrawing)
{
    const TKX_ChartMarks marks;
    std::vector<QImage> drawn;
    for (int i = 0; i < TKX_ChartMarks::Count; ++i)
        drawn.push_back(marks.Mark(TKX_ChartMark(i)));
    drawn.push_back(marks.CheckMark());
    for (size_t i = 0; i < drawn.size(); ++i) {
        const QImage &image = drawn[i];
        EXPECT_EQ(image.size(), i + 1 < drawn.size() ? QSize(16, 16) : QSize(16, 12)) << i;
        // Drawn on a transparent ground: some pixels painted, the corners left clear.
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(painted, 10) << i;
        EXPECT_LT(painted, image.width() * image.height()) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(image, drawn[j]) << i << " and " << j;
    }
    // The closed marks differ from the open ones only inside the node box.
    const QImage open = marks.Mark(TKX_ChartMark::MultiOpen);
    const QImage closed = marks.Mark(TKX_ChartMark::MultiClosed);
    EXPECT_EQ(open.copy(9, 0, 7, 16), closed.copy(9, 0, 7, 16));
}
