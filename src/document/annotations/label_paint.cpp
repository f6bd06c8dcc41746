/*
 * Draws an info box on the screen and on a report page, from back to front: ground, hatching,
 * frame, header lines, then the caption through DrawLabelText. Paint works on newly computed
 * geometry and changes nothing in the label. Print does change it: it marks the label as printed
 * and records its page and area, which the leader lines read afterwards. It can also hand a later
 * print range to other labels in the list, so the order in which labels print affects where they
 * land.
 */
#include "document/annotations/label.h"

#include "document/annotations/label_link.h"
#include "document/annotations/label_list.h"
#include "document/annotations/label_text.h"
#include "document/bars/bar_node.h"
#include "document/plan/report_page.h"
#include "foundation/brush_bitmap.h"
#include "foundation/color_table.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

// Lengths of labels are pixels of the 96-dpi reference screen; so are their fonts.
QFont ReferenceFont(const QPainter &painter, double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    const QPaintDevice *device = painter.device();
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
    // Cancels the device's resolution so that the text keeps its height in pixels: 8 points at 192
    // dpi become 4 points, which is the same 10.7 pixels as 8 points at 96 dpi.
    font.setPointSizeF(points * 96.0 / dpi);
    font.setBold(bold);
    return font;
}

// A rectangle given by its edges, right and bottom outside, as an outline of the painter's pen.
void DrawFrame(QPainter &painter, const TKX_Rect &rect)
{
    // With a pen one pixel wide, drawRect covers one pixel more than the width it is given. Edges
    // 10 and 20 are passed as width 9 and cover pixels 10 to 19.
    painter.drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
}

constexpr int kHeaderLinePixels = 15;
constexpr TColor kPrintHatchColor = 0x808080;

// The heading a printed label carries: "IB", its number and the outline numbers of its bars.
QString PrintHeading(const TKX_Label &label)
{
    // A label numbered 3 with lines to bars 1.2 and 1.4 reads "IB 3 nach 1.2, 1.4". Lines without
    // a bar add no number.
    QString heading = QStringLiteral("IB %1").arg(label.GetNumber());
    QStringList numbers;
    for (const TKX_LabelLink *link : label.Links()) {
        if (const TKX_BarNode *bar = link->Bar()) {
            QString number;
            bar->GetOutlineNumber(number);
            numbers << number;
        }
    }
    if (!label.Links().empty())
        heading += QStringLiteral(" nach ") + numbers.join(QStringLiteral(", "));
    return heading;
}

} // namespace

void TKX_Label::Paint(QPainter &painter) const
{
    const TKX_LabelGeometry geometry = ComputeGeometry();
    const TKX_Rect &box = geometry.Box;
    // Only boxes wholly off the left or the top are skipped here; those beyond the right or the
    // bottom are left to the painter's clipping.
    if (!geometry.Placed || box.Right < 0 || box.Bottom < 0)
        return;
    const QColor color = TColorToQColor(m_color);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // A black edge one pixel outside the box, then the box framed in its colour.
    painter.fillRect(QRect(box.Left - 1, box.Top - 1, box.Width() + 2, box.Height() + 2), Qt::black);
    // Styles other than solid start on white, so that hatching and text do not stand on the chart
    // behind the box.
    painter.fillRect(QRect(box.Left, box.Top, box.Width(), box.Height()),
                     m_brushStyle == bsSolid ? color : QColor(Qt::white));
    if (m_brushStyle != bsSolid && m_brushStyle != bsClear) {
        const int top = geometry.HeaderBand.Top;
        // Starts below the top of the header band and stays a pixel inside the box, which leaves
        // room for the frame.
        FillPattern(painter, QRectF(box.Left + 1, top + 1, box.Width() - 2, box.Bottom - top - 2),
                    BrushStyleToPattern(m_brushStyle), m_color, PatternPitchPixels);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 0));
    DrawFrame(painter, box);

    // An internal label is crossed out from corner to corner on the screen; Print leaves it out
    // altogether.
    if (InternalLabel) {
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(box.Left, box.Top, box.Right - 1, box.Bottom - 1);
        painter.drawLine(box.Left, box.Bottom - 1, box.Right - 1, box.Top);
    }

    if (geometry.HeaderHeight > 0) {
        const TKX_Rect &band = geometry.HeaderBand;
        painter.setPen(QPen(Qt::black, 0));
        // The black frame lies one pixel outside the band and the coloured one on its edge,
        // matching the double edge of the box.
        DrawFrame(painter, band.Grown(1));
        painter.setPen(QPen(color, 0));
        DrawFrame(painter, band);
        painter.setPen(Qt::black);
        painter.setFont(ReferenceFont(painter, 8, true));
        const auto drawLine = [&](int y, const QString &text) {
            painter.drawText(QRect(box.Left + 1, y, box.Width() - 2, 14), Qt::AlignLeft | Qt::AlignTop, text);
        };
        // Email comes first and moves the subject down 13 pixels; without an email line the
        // subject takes the first place.
        int y = band.Top + 1;
        if (ShowEmail) {
            drawLine(y, m_email);
            y += 13;
        }
        if (ShowSubject)
            drawLine(y, m_subject);
    }

    if (box.Bottom > geometry.BodyTop)
        DrawLabelText(painter, m_caption,
                      QRectF(box.Left + 2, geometry.BodyTop, box.Right - box.Left - 2, box.Bottom - geometry.BodyTop),
                      1.0);
    painter.restore();
}

void TKX_Label::PaintLinks(QPainter &painter) const
{
    for (const TKX_LabelLink *link : m_links)
        link->Paint(painter);
}


void TKX_Label::Print(const TKX_ReportPage &page)
{
    // A label prints once: while Printed stays set, later pages pass it over. It has to be cleared
    // before the label can print again.
    if (InternalLabel || Printed || !m_visible || !page.Painter || !page.RowBand)
        return;
    const std::optional<TKX_PrintedRow> row = page.RowBand(RowFrom);
    if (!row)
        return;
    // The days the label prints on: the range a wider label before it handed it, else its own.
    const bool handedRange = PrintDateTo > 0;
    const TDateTime from = handedRange ? PrintDateFrom : DateFrom;
    // An end before the start is lifted to the start, so such a label still prints on its first
    // day.
    const TDateTime to = handedRange ? PrintDateTo : std::max(DateTo, DateFrom);
    // Compares whole days, so a label from 20.7 still belongs to a window whose last day is 20.
    if (std::floor(from) > page.WindowLast || std::floor(to) < page.WindowFirst)
        return;

    QPainter &painter = *page.Painter;
    // A label that began before the page's window is moved to the left edge of the area with its
    // full width; it is not cut.
    const double x = std::max(page.DateToX(from), page.AreaLeft);
    const double top = row->Top + page.PixelsToUnits(smDifY);
    const double width = page.PixelsToUnits(DiffX);
    QFont headingFont(QStringLiteral("Arial"));
    headingFont.setBold(true);
    headingFont.setPointSizeF(6 * page.Scale);
    QFont headerFont = headingFont;
    headerFont.setPointSizeF(8 * page.Scale);
    const double headingHeight = page.TextHeight(headingFont);
    const double lineHeight = page.PixelsToUnits(kHeaderLinePixels);
    const QRectF box(x, top + headingHeight, width, page.PixelsToUnits(DiffY));
    const QColor color = TColorToQColor(m_color);

    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QString heading = PrintHeading(*this);
    // The white ground is as wide as the heading if that is wider than the box, so that the
    // heading stays readable over the chart.
    painter.fillRect(QRectF(x, top, std::max(width, page.TextWidth(heading, headingFont)), headingHeight), Qt::white);
    painter.setPen(Qt::black);
    page.DrawText(QPointF(x, top + page.TextAscent(headingFont)), heading, headingFont);

    // Printed boxes are white even for a solid style; the label's colour shows only in the frame,
    // and hatching is grey.
    painter.fillRect(box, Qt::white);
    if (m_brushStyle != bsSolid && m_brushStyle != bsClear)
        FillPattern(painter, box, BrushStyleToPattern(m_brushStyle), kPrintHatchColor, PatternPitchMillimetres);
    painter.setPen(QPen(color, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);

    double bodyTop = box.top();
    painter.setPen(Qt::black);
    // Each header line moves bodyTop down, so the caption starts right under the lines actually
    // shown and gets the height that is left.
    const auto printHeaderLine = [&](const QString &text) {
        page.DrawText(QPointF(box.left() + page.PixelsToUnits(1), bodyTop + page.TextAscent(headerFont)), text,
                      headerFont);
        bodyTop += lineHeight;
    };
    if (ShowEmail)
        printHeaderLine(m_email);
    if (ShowSubject)
        printHeaderLine(m_subject);
    const double textLeft = box.left() + page.PixelsToUnits(2);
    if (box.bottom() > bodyTop)
        DrawLabelText(painter, m_caption, QRectF(textLeft, bodyTop, box.right() - textLeft, box.bottom() - bodyTop),
                      page.Scale);
    painter.restore();

    Printed = true;
    PrintPage = page.PageNumber;
    // Runs from the top of the heading to the bottom of the box, as the leader lines need both
    // edges; a heading wider than the box is not counted.
    PrintArea = QRectF(x, top, width, box.bottom() - top);

    // A box wider on paper than its own days would cover the labels printed behind it in its
    // rows: those that have no range yet and start under the box print after its end instead.
    if (!m_list || page.DayWidth <= 0)
        return;
    const double printedDays = width / page.DayWidth;
    if (printedDays <= DateTo - DateFrom)
        return;
    // Say a box 30 units wide, at 5 units a day, stands for a label over days 10 to 12. It covers
    // 6 days, more than its own 2, so covered is 10 + 6 = 16. A label starting on day 14 in the
    // same rows is given the range 16 to 17; one starting on day 16 keeps its place.
    const TDateTime covered = std::floor(from) + std::ceil(printedDays);
    for (int i = 0; i < m_list->Count(); ++i) {
        TKX_Label *later = m_list->GetItem(i);
        // A range already handed over is kept, so the first wide label to reach a later one
        // decides.
        if (later == this || later->PrintDateTo > 0 || later->DateFrom <= DateTo || later->DateFrom >= covered)
            continue;
        if (later->RowFrom < RowFrom || later->RowFrom > std::max(RowTo, RowFrom))
            continue;
        later->PrintDateFrom = covered;
        later->PrintDateTo = covered + 1;
    }
}
