#pragma once

#include "document/plan/calendar_layer_types.h"
#include "foundation/types.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

class QPainter;
class QRect;
class TKX_BarCalendar;
class TKX_GridLine;
struct TKX_DayNode;

// The chart's painting part: it paints the chart's paint box from the chart's state — row
// backgrounds, shapes, day and time shading, the time grid, row lines, column bookmarks, bars,
// labels, links and the feedback of a running mouse action — in one pass (standard mode) or in
// a behind and a front pass, and knows the rectangles of days and time slots on the paint box.
//
// Everything behind the bars (background, shading, grid, row lines, column bookmarks) is kept
// as a picture together with all it was painted from, once two paints in a row painted the same;
// a paint that finds all of that unchanged copies the picture instead of painting it again. A bar
// moved, selected or edited repaints the bars, labels and links over the copy: a move's repaint
// costs the rows in view, not the grid.
class TKX_ChartPainter
{
public:
    explicit TKX_ChartPainter(TKX_BarCalendar &chart);
    ~TKX_ChartPainter();

    void PaintChart(QPainter &painter);
    // Whether the background picture is kept and copied (the default). Off, every paint paints
    // the background anew: the picture the copy must equal to the pixel.
    bool KeepsBackground() const { return m_keepBackground; }
    void SetKeepBackground(bool keep);
    // Whether the last paint copied the kept background, and whether it copied only what the
    // paint before had drawn over it (the picture held that paint).
    bool BackgroundCopied() const { return m_backgroundCopied; }
    bool BackgroundRestoredInPart() const { return m_backgroundRestoredInPart; }
    // The day's rectangle at a scroll position (top 0, bottom the scroll box's client height);
    // rect stays as it is without a document.
    void DayRect(const TKX_DayNode &day, int scrollPos, QRect &rect) const;
    void SlotRect(const TKX_DayNode &day, int slot, QRect &rect, int unit, int scrollPos) const;
    void DrawFocusFrame(QPainter &painter, int left, int top, int right, int bottom) const;
    void DrawTargetFrame(QPainter &painter, int row, TColor color, int layerIndex, TDateTime end,
                         TDateTime start) const;
    // The dotted red frame of the label being placed or moved.
    void DrawLabelFrame(QPainter &painter, int row, bool ownRect, TDateTime date) const;

private:
    // Painters; pass 0 behind, 1 in front, 2 the one pass of the standard mode.
    struct PaintFrame;
    struct BackgroundKey;
    // The picture in the paint box's colour, when the box leaves that to its painter.
    void FillBox(QPainter &painter) const;
    // The box's colour, then the chart's over the box.
    void FillChartColor(QPainter &painter) const;
    // Everything behind bars, labels and links, in the order of the paint mode.
    void PaintBackground(QPainter &painter, const PaintFrame &frame);
    // The background copied from the kept picture or painted (and kept when it can be); true
    // when the picture holds the kept background after it. Copied, only the areas the last paint
    // drew over the same background when they are given and the picture still holds that paint.
    bool PaintOrCopyBackground(QPainter &painter, const PaintFrame &frame, const std::vector<QRect> *lastDrawnOver);
    // The areas copied from the kept background into the picture; false (nothing copied) when
    // copying the whole picture costs less.
    bool RestoreBackground(QImage &image, const std::vector<QRect> &areas);
    // What the background is painted from now; none when it cannot be kept.
    std::unique_ptr<BackgroundKey> KeyOfBackground(const QPainter &painter, const PaintFrame &frame) const;
    void PaintRowBackgrounds(QPainter &painter, const PaintFrame &frame, TKX_PaintState state, int pass,
                             bool testOrder);
    void PaintAfterPaintRows(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintRowLines(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintDayShading(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintElapsedTime(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintColumnBookmarks(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintTimeGrid(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintShapes(QPainter &painter, const PaintFrame &frame, int pass);
    void PaintBars(QPainter &painter, const PaintFrame &frame, int pass);
    // True when a label was painted.
    bool PaintLabels(QPainter &painter, int pass, bool leaderLines);
    void PaintLinks(QPainter &painter);
    // True when anything was painted.
    bool PaintFeedback(QPainter &painter);
    void PaintShapePreview(QPainter &painter) const;
    void FillSlots(QPainter &painter, const TKX_DayNode &day, int unit, int slotCount, int scrollPos);
    void TimeLines(QPainter &painter, const TKX_DayNode &day, const QRect &rect, int unit, int slotCount,
                   TKX_GridLine &line);
    template <typename Visit> void WalkRows(const PaintFrame &frame, Visit visit) const;

    TKX_BarCalendar &m_chart;
    bool m_keepBackground = true;
    bool m_backgroundCopied = false;
    bool m_backgroundRestoredInPart = false;
    // The background last painted and what it was painted from.
    QImage m_background;
    std::unique_ptr<BackgroundKey> m_backgroundKey;
    // Where the last paint drew over the background (device pixels), and whether that is all it
    // drew over the kept background.
    std::vector<QRect> m_drawnOver;
    bool m_drawnOverKnown = false;
};
