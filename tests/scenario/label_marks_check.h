#pragma once

#include "shell/ui/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

// How a label shows the marks over a capital, read from its picture on the screen.

// The runs of rows holding ink in the columns [left, right) of a picture, from its top down to
// the row before bottom: {first row, row count} each.
inline std::vector<std::pair<int, int>> InkRuns(const QImage &image, int left, int right, int bottom)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < bottom && y < image.height(); ++y) {
        bool ink = false;
        for (int x = std::max(0, left); x < right && x < image.width(); ++x)
            ink = ink || qGray(image.pixel(x, y)) < 128;
        if (!ink)
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == y)
            ++runs.back().second;
        else
            runs.push_back({y, 1});
    }
    return runs;
}

// The rows of ink the marks over a capital take when the letter is drawn with room around it.
inline int MarkRows(const QFont &font, const QString &letter)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(letter) + 8, metrics.height() * 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, metrics.height() + metrics.ascent()), letter);
    }
    const auto runs = InkRuns(image, 0, image.width(), metrics.height() + metrics.ascent());
    return runs.size() >= 2 ? runs.front().second : 0;
}

// The capital that begins the word in the label's text shows its marks whole: where the label's
// own layout puts it, the columns of the letter show the marks (as many rows as the letter drawn
// with room around it), a gap, then the letter; nothing is cut at the label's top edge. With
// inFirstLine the word must stand in the first line, where the top edge could cut it.
inline void ExpectMarksWhole(QLabel &label, const QString &word, const QString &screenshot,
                             bool inFirstLine = false)
{
    const QString text = label.text();
    const int at = text.indexOf(word);
    ASSERT_GE(at, 0) << text.toStdString();
    const QRect room = label.contentsRect();
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (qreal y = 0;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    const QTextLine line = layout.lineForTextPosition(at);
    ASSERT_TRUE(line.isValid());
    if (inFirstLine) {
        ASSERT_EQ(line.lineNumber(), 0) << "the word stands in the label's first line";
    }
    const int left = room.left() + qRound(line.cursorToX(at)) + 1;
    const int right = room.left() + qRound(line.cursorToX(at + 1)) - 1;
    const int baseline = room.top() + qRound(line.y() + line.ascent());

    const QImage picture = label.grab().toImage();
    SaveScreenshot(label, screenshot);
    const auto runs = InkRuns(picture, left, right, baseline);
    ASSERT_GE(runs.size(), 2u) << "the marks over the capital, then the letter (columns " << left << "-"
                               << right << ")";
    EXPECT_EQ(runs.front().second, MarkRows(label.font(), word.left(1))) << "the marks whole";
    EXPECT_GT(runs.front().first, 0) << "nothing cut at the label's top edge";
}
