#pragma once

#include "document/annotations/shape.h"
#include "document/plan/report_page.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A white sheet for print tests: an image of 10 pixels per millimetre (254 dpi) with a painter
// set up in millimetres, and the report page that draws on it.
class MillimetrePage
{
public:
    static constexpr double PixelsPerMm = 10.0;

    MillimetrePage(double widthMm, double heightMm)
        : m_image(int(widthMm * PixelsPerMm), int(heightMm * PixelsPerMm), QImage::Format_RGB32)
    {
        m_image.setDotsPerMeterX(int(PixelsPerMm * 1000));
        m_image.setDotsPerMeterY(int(PixelsPerMm * 1000));
        m_image.fill(Qt::white);
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->scale(PixelsPerMm, PixelsPerMm);
        Page.Painter = m_painter.get();
    }

    // A chart from (20 mm, 10 mm): days of dayWidth millimetres over the window, the band's rows
    // from firstRow with their heights.
    void SetChart(TDateTime from, TDateTime to, double dayWidth, int firstRow, std::vector<double> rowHeights)
    {
        Page.WindowFirst = from;
        Page.WindowLast = to;
        Page.AreaLeft = 20;
        Page.DayWidth = dayWidth;
        Page.AreaRight = Page.DateToX(to + 1);
        Page.ReportResolution = 25.4;
        Rows.First = firstRow;
        Rows.Last = firstRow + int(rowHeights.size()) - 1;
        Page.RowBand = [firstRow, heights = std::move(rowHeights)](int row) -> std::optional<TKX_PrintedRow> {
            if (row < firstRow || row >= firstRow + int(heights.size()))
                return std::nullopt;
            double top = 10;
            for (int r = firstRow; r < row; ++r)
                top += heights[size_t(r - firstRow)];
            return TKX_PrintedRow{top, heights[size_t(row - firstRow)]};
        };
    }

    // Ends the painting; the image is then complete.
    const QImage &Finish()
    {
        m_painter.reset();
        Page.Painter = nullptr;
        return m_image;
    }
    // Number of pixels that are not white.
    int InkPixels()
    {
        const QImage &image = Finish();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += (image.pixel(x, y) & RGB_MASK) != (qRgb(255, 255, 255) & RGB_MASK);
        return ink;
    }
    // The pixel that covers a point given in millimetres.
    QRgb At(double xMm, double yMm) const
    {
        return m_image.pixel(int(std::floor(xMm * PixelsPerMm)), int(std::floor(yMm * PixelsPerMm)));
    }

    TKX_ReportPage Page;
    // The page's band and the last used row, as the shapes print them.
    TKX_PrintedRows Rows;

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};
