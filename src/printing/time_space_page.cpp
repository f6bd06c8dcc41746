/*
 * Lays out and draws the time-space diagram of a printed page. Layout must run first: it turns the
 * page edges and the wanted ranges into a way ruler and a time ruler, both in print pixels, and
 * the row count that the drawing methods share. PrintRulers then draws the picture, the time
 * columns and the way axis in millimetres, and PrintItems draws the plan's items over them under a
 * pixel scale. The items belong to the plan, so their screen layout is saved and restored around
 * each one. Text is shrunk step by step until it fits, and most labels that still do not fit are
 * dropped.
 */
#include "printing/time_space_page.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "document/plan/bar_document.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "foundation/font.h"
#include "platform/page_writer.h"
#include "printing/page_ruler.h"
#include "printing/print_font.h"
#include "views/time_space_drawing.h"

#include <QDate>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Inner margin of a ruler cell: 0.04 inch.
constexpr double kTsCellMargin = 1.016;
// Steps by which ruler fonts shrink to fit.
constexpr double kTsFontStep = 0.5;
// Turned labels smaller than this are left out.
constexpr double kTsMinLabelSize = 4;

// A font text's font at the print's scaling, and its colour.
QFont TsPrintFont(const QString &text, double scaling, QColor *color = nullptr)
{
    TKX_Font font;
    TextToFont(font, text);
    if (color)
        *color = TColorToQColor(font.Color);
    QFont made = font.ToQFont();
    // The floor of 1 point keeps the size positive at small scalings, as Qt requires.
    made.setPointSizeF(std::max(1.0, font.Size * scaling));
    return made;
}

double TsWidth(const QString &text, const QFont &font)
{
    return TKX_PageWriter::TextWidth(text, font);
}

// A text turned a quarter counter-clockwise (read from below), its baseline starting at a point
// in the painter's units; the font's size is taken on the device like every text of a page.
void TsTurnedText(QPainter &painter, QPointF start, const QString &text, const QFont &font)
{
    // The start is mapped while the page's transform is still in force. After the reset only the
    // shift and the turn remain, so the millimetre scale does not enlarge the glyphs.
    const QPointF device = painter.transform().map(start);
    painter.save();
    painter.resetTransform();
    painter.translate(device);
    painter.rotate(-90);
    painter.setFont(font);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

// The item's layout on the screen, put back after the page borrowed the item.
struct TsScreenLayout {
    double VisibleWayStart, VisibleWayEnd;
    TDateTime VisibleStartDate, VisibleEndDate;
    QRectF Rect;
    std::vector<QPointF> ShapePoints;
    int TextAngle;
    bool Shown, InWindow;

    // Copies the fields by value, so it has to be built before the page lays the item out.
    explicit TsScreenLayout(const TKX_TimeSpaceItem &item)
        : VisibleWayStart(item.VisibleWayStart), VisibleWayEnd(item.VisibleWayEnd),
          VisibleStartDate(item.VisibleStartDate), VisibleEndDate(item.VisibleEndDate), Rect(item.Rect),
          ShapePoints(item.ShapePoints), TextAngle(item.TextAngle), Shown(item.Shown), InWindow(item.InWindow)
    {
    }
    void PutBack(TKX_TimeSpaceItem &item)
    {
        item.VisibleWayStart = VisibleWayStart;
        item.VisibleWayEnd = VisibleWayEnd;
        item.VisibleStartDate = VisibleStartDate;
        item.VisibleEndDate = VisibleEndDate;
        item.Rect = Rect;
        // The points are moved out, so a saved layout can be put back only once.
        item.ShapePoints = std::move(ShapePoints);
        item.TextAngle = TextAngle;
        item.Shown = Shown;
        item.InWindow = InWindow;
    }
};

// The last day of the period of a column kind that holds the date.
QDate TsPeriodEnd(int kind, const QDate &day)
{
    // The case numbers follow the order of ColumnKind in TKX_TimeSpacePage, whose values are
    // passed in as int. Reordering that enum would break this switch and the one in
    // TsPeriodStarts.
    switch (kind) {
    case 0: // year
        return QDate(day.year(), 12, 31);
    case 1: { // quarter
        // Integer division finds the quarter: May gives (5 - 1) / 3 = 1, then 1 * 3 + 3 = 6, so
        // the quarter ends in June.
        const int lastMonth = ((day.month() - 1) / 3) * 3 + 3;
        return QDate(day.year(), lastMonth, QDate(day.year(), lastMonth, 1).daysInMonth());
    }
    case 2: // month
        return QDate(day.year(), day.month(), day.daysInMonth());
    case 3: // week
        // Weeks end on Sunday, which Qt numbers 7: a Wednesday (3) moves on 4 days, a Sunday
        // stays.
        return day.addDays(7 - day.dayOfWeek());
    default:
        return day;
    }
}

// Tells whether a new cell begins on this day. It must agree with TsPeriodEnd: the day after a
// period's end is the start of the next, or cells would overlap or leave gaps.
bool TsPeriodStarts(int kind, const QDate &day)
{
    switch (kind) {
    case 0:
        return day.month() == 1 && day.day() == 1;
    case 1:
        return day.day() == 1 && (day.month() - 1) % 3 == 0;
    case 2:
        return day.day() == 1;
    case 3:
        return day.dayOfWeek() == 1;
    default:
        return true;
    }
}

} // namespace

TKX_PrintedWay PrintedWay(const TKX_BarDocument &document, double from, double to)
{
    // Infinite or NaN bounds also fall back to the whole route. A range with from greater than to
    // is passed on unchanged, so a reversed chainage is possible.
    if (std::isfinite(from) && std::isfinite(to) && to != from)
        return {from, to};
    const TKX_TimeSpaceItem &project = document.TimeSpaceItems().Settings().HeaderItem();
    return {project.WayStart(), project.WayEnd()};
}

// Works from top to bottom: picture, way axis, time axis. Each part starts where the one above
// ends, so a higher picture or title leaves less height for the day rows.
void TKX_TimeSpacePage::Layout(double left, double right, double top, double bottom)
{
    // At scaling 1 a print pixel is 25.4 / 96 = 0.265 mm, at scaling 0.5 it is 0.132 mm. Mm and px
    // below convert with this value, so it has to be set before either is used.
    PixelMm = 25.4 / 96 * Scaling;
    const auto px = [this](double mm) { return mm / PixelMm; };
    const TKX_TSCalendarHeader &settings = Document->TimeSpaceItems().Settings();
    const TKX_TimeSpaceItem &project = settings.HeaderItem();

    // Row heights as the screen makes them (twice the font's pixel height), in print pixels: the
    // font grows with the scaling as the pixel does, so the screen's numbers stand.
    const auto fontPixels = [](const QString &text) {
        TKX_Font font;
        TextToFont(font, text);
        // Points to pixels at 96 dpi: a 9 point font is 12 pixels high, which makes a label row of
        // 24 pixels.
        return font.Size * 96.0 / 72.0;
    };
    LabelRowHeight = 2 * fontPixels(settings.LabelFontText);
    TitleRowHeight = settings.Title.isEmpty() ? 0 : 2 * fontPixels(settings.TitleFontText);
    const QFont timeLabel = TsPrintFont(settings.TimeLabelFontText, Scaling);
    // Room for a full date in the label font plus 10 print pixels; the three time columns share
    // this width equally.
    const double timeWidth = TsWidth(QStringLiteral("dd.MM.yyyy"), timeLabel) + Mm(10);
    // Two label rows and the title row, converted from print pixels, plus 2 extra millimetres.
    const double wayHeight = Mm(2 * LabelRowHeight + TitleRowHeight) + 2;
    const double wayLeft = left + timeWidth;
    const double wayWidth = std::max(1.0, right - wayLeft);
    double wayTop = top;
    PictureRect = QRectF();
    if (!Picture.isNull() && Picture.width() > 0) {
        // The picture takes the full width of the way axis and keeps its proportions: 1000 by 250
        // image pixels across 200 mm become 50 mm high.
        PictureRect = QRectF(wayLeft, top, wayWidth, wayWidth * Picture.height() / Picture.width());
        wayTop = PictureRect.bottom();
    }

    // The way ruler works in print pixels, so the millimetre edges are converted. All its values
    // are assigned before Rebuild, and a later change to one of them needs another Rebuild.
    const TKX_PrintedWay printed = PrintedWay(*Document, WayFrom, WayTo);
    Way.WayStart = printed.From;
    Way.WayEnd = printed.To;
    Way.Unit = project.Measurement();
    Way.Scaling = settings.Scaling();
    Way.LabelSteps = settings.LabelSteps();
    Way.Left = px(wayLeft);
    Way.Top = px(wayTop);
    Way.Width = px(wayWidth);
    Way.Height = px(wayHeight);
    Way.Rebuild();

    // The time axis always runs over the printed dates: its first row is the first printed day
    // and the rows fill the height down to the bottom.
    Time.Days = Document->DayList();
    Time.Left = px(left);
    Time.Width = px(timeWidth);
    Time.Top = Way.Top + Way.Height;
    // Cleared before the early return: without any days the row height stays 0, and PrintTimeRuler
    // then draws nothing.
    Time.FirstRow = 0;
    Time.DayHeight = 0;
    WindowFrom = WindowTo = 0;
    const TKX_DayList *days = Time.Days;
    if (!days || days->IsEmpty())
        return;
    const TDateTime firstDay = std::floor(days->GetDay(0)->Date);
    const TDateTime lastDay = std::floor(days->GetDay(days->Count() - 1)->Date);
    // A date of 0 means the end of the day list on that side. The start is held inside the list
    // and the end between the start and the last day, so reversed dates print a single day: from
    // 10 March to 5 March gives just 10 March.
    const TDateTime from = std::clamp(std::floor(PrintFrom > 0 ? PrintFrom : firstDay), firstDay, lastDay);
    const TDateTime to = std::clamp(std::floor(PrintTo > 0 ? PrintTo : lastDay), from, lastDay);
    Time.FirstRow = std::max(0, Time.RowOfDate(from));
    // Both end days count: rows 10 to 16 are 16 - 10 + 1 = 7 rows. The minimum of 1 also keeps the
    // division below from dividing by zero.
    const int rows = std::max(1, Time.RowOfDate(to) - Time.FirstRow + 1);
    // When the picture and the way axis use up the whole height the rows get 0 instead of a
    // negative height.
    Time.DayHeight = std::max(0.0, (px(bottom) - Time.Top) / rows);
    // Measured against the project's own start and end, not against the day list that limited the
    // dates above.
    if (from > std::floor(Document->ProjectStart()) || to < std::floor(Document->ProjectEnd())) {
        WindowFrom = from;
        WindowTo = to;
    }
    m_rows = rows;
}

int TKX_TimeSpacePage::DayCount() const
{
    return m_rows;
}

double TKX_TimeSpacePage::FirstRowTop() const
{
    return Mm(Time.Top);
}

double TKX_TimeSpacePage::DayHeightMm() const
{
    return Mm(Time.DayHeight);
}

// Takes its width from the way axis and its height from the day rows, so it is valid only after
// Layout. Shading, grid lines and the items' clipping all rely on it.
QRectF TKX_TimeSpacePage::DiagramRect() const
{
    return QRectF(QPointF(Mm(Way.Left), FirstRowTop()),
                  QPointF(Mm(Way.Left + Way.Width), FirstRowTop() + m_rows * DayHeightMm()));
}

double TKX_TimeSpacePage::WayToMm(double way) const
{
    return Mm(Way.WayToX(way));
}

double TKX_TimeSpacePage::DateToMm(bool endOfDay, TDateTime date) const
{
    return Mm(Time.DateToY(endOfDay, date));
}

void TKX_TimeSpacePage::PrintRulers(QPainter &painter) const
{
    painter.save();
    const QRectF wayBox(Mm(Way.Left), Mm(Way.Top), Mm(Way.Width), Mm(Way.Height));
    if (!PictureRect.isEmpty()) {
        painter.drawImage(PictureRect, Picture);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        // The frame runs down to the top of the way axis box, so the two borders meet in one line.
        painter.drawRect(QRectF(PictureRect.topLeft(), QPointF(wayBox.right(), wayBox.top())));
    }
    // The days' bands first: the way axis's grid lines run over them.
    PrintTimeRuler(painter);
    PrintWayRuler(painter);
    painter.restore();
}

void TKX_TimeSpacePage::PrintWayRuler(QPainter &painter) const
{
    const TKX_TSCalendarHeader &settings = Document->TimeSpaceItems().Settings();
    const QRectF box(Mm(Way.Left), Mm(Way.Top), Mm(Way.Width), Mm(Way.Height));
    painter.fillRect(box, Qt::white);
    const std::vector<TKX_WayTick> &ticks = Way.Ticks();
    // Further down the first and last tick are read without a check, so an empty axis has to stop
    // here, with just its white background drawn.
    if (ticks.empty())
        return;
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    double rowsTop = box.top();
    if (TitleRowHeight > 0) {
        QColor color;
        const QFont title = TsPrintFont(settings.TitleFontText, Scaling, &color);
        const double titleHeight = Mm(TitleRowHeight);
        painter.setPen(color);
        const double ascent = TKX_PageWriter::TextAscent(title);
        const double height = TKX_PageWriter::TextHeight(title);
        TKX_PageWriter::DrawText(painter,
                                 QPointF(box.center().x() - TsWidth(settings.Title, title) / 2,
                                         rowsTop + (titleHeight - height) / 2 + ascent),
                                 settings.Title, title);
        rowsTop += titleHeight;
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(QPointF(box.left(), rowsTop), QPointF(box.right(), rowsTop));
    }
    // What the title leaves over is split evenly, including the 2 mm Layout added: the upper row
    // for whole numbers and the unit, the lower one for fractions.
    const double rowHeight = (box.bottom() - rowsTop) / 2;
    painter.drawLine(QPointF(box.left(), rowsTop + rowHeight), QPointF(box.right(), rowsTop + rowHeight));

    QColor labelColor;
    QFont integerFont = TsPrintFont(settings.LabelFontText, Scaling, &labelColor);
    QFont fractionFont = integerFont;
    const double stepMm = Mm(Way.PixelsPerStep());
    const double wholeMm = Mm(Way.WholeTickSpacing());
    // The widest integer text is the last one; a label shrinks until it fits its spacing.
    const QString widest = ticks.back().IntegerText;
    // Each pass takes off half a point and keeps 0.8 mm of air between labels. The loop ends at
    // MinRulerFontSize even if the text is still too wide; the checks at each tick then decide
    // whether it is drawn.
    while (wholeMm > 0 && integerFont.pointSizeF() > MinRulerFontSize && TsWidth(widest, integerFont) + 0.8 >= wholeMm)
        integerFont.setPointSizeF(integerFont.pointSizeF() - kTsFontStep);
    while (stepMm > 0 && fractionFont.pointSizeF() > MinRulerFontSize &&
           TsWidth(ticks.front().FractionText, fractionFont) + 0.8 >= stepMm)
        fractionFont.setPointSizeF(fractionFont.pointSizeF() - kTsFontStep);

    const QString unitText = TKX_TimeSpaceItem::MeasurementText(Way.Unit);
    // The unit stands at the right end of the upper row, 1 mm from the edge. Whole-number labels
    // that would reach it are skipped in the loop below.
    const double unitLeft = box.right() - 1 - TsWidth(unitText, integerFont);
    const auto baseline = [](double top, double height, const QFont &font) {
        return top + (height - TKX_PageWriter::TextHeight(font)) / 2 + TKX_PageWriter::TextAscent(font);
    };
    const double diagramBottom = DiagramRect().bottom();
    const QColor gridColor = GreyLines ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::black);
    for (size_t i = 0; i < ticks.size(); ++i) {
        const TKX_WayTick &tick = ticks[i];
        const double x = Mm(tick.X);
        painter.setPen(QPen(Qt::black, 0));
        // A whole tick cuts through both label rows, any other only through the lower one.
        painter.drawLine(QPointF(x, box.bottom()), QPointF(x, box.bottom() - (tick.Whole ? 2 : 1) * rowHeight));
        // A tick on the right edge keeps its line but has no room for a label.
        if (x + 0.4 < box.right()) {
            painter.setPen(labelColor);
            // The first tick shows its whole number even when it is not a whole tick, so that an
            // axis starting between two of them can still be read.
            if ((tick.Whole || i == 0) && x + 0.4 + TsWidth(tick.IntegerText, integerFont) < unitLeft)
                TKX_PageWriter::DrawText(painter, QPointF(x + 0.4, baseline(rowsTop, rowHeight, integerFont)),
                                         tick.IntegerText, integerFont);
            if (x + 0.4 + TsWidth(tick.FractionText, fractionFont) <= box.right())
                TKX_PageWriter::DrawText(painter,
                                         QPointF(x + 0.4, baseline(rowsTop + rowHeight, rowHeight, fractionFont)),
                                         tick.FractionText, fractionFont);
        }
        // The first tick gets no grid line, as the left border of the diagram is already there.
        if (tick.Long && i > 0 && settings.PrintLines && diagramBottom > box.bottom()) {
            painter.setPen(QPen(gridColor, 0));
            painter.drawLine(QPointF(x, box.bottom()), QPointF(x, diagramBottom));
        }
    }
    painter.setPen(labelColor);
    TKX_PageWriter::DrawText(painter, QPointF(unitLeft, baseline(rowsTop, rowHeight, integerFont)), unitText,
                             integerFont);
}

void TKX_TimeSpacePage::PrintTimeRuler(QPainter &painter) const
{
    // Layout can leave no rows or rows without height, and neither can hold a column.
    if (m_rows <= 0 || Time.DayHeight <= 0)
        return;
    // The columns the print view asks for, the coarsest leftmost.
    std::array<ColumnKind, 3> kinds{ckMonth, ckWeek, ckDay};
    if (View == 4)
        kinds = {ckYear, ckMonth, ckWeek};
    else if (View >= 5)
        kinds = {ckYear, ckQuarter, ckMonth};
    // Three equal columns, and the last one is marked as the finest so that only one of them
    // shades the diagram; otherwise the same bands would be painted repeatedly.
    const double width = Mm(Time.Width) / 3;
    for (size_t c = 0; c < kinds.size(); ++c)
        PrintTimeColumn(painter, kinds[c], Mm(Time.Left) + double(c) * width, width, c + 1 == kinds.size());
}

// Walks the printed rows once. The day column draws one cell for each row, while the coarser kinds
// draw only at the first row and where a period starts, sizing the cell by the days left in that
// period.
void TKX_TimeSpacePage::PrintTimeColumn(QPainter &painter, ColumnKind kind, double left, double width,
                                        bool finest) const
{
    const double dayHeight = DayHeightMm();
    const double top = FirstRowTop();
    const QRectF diagram = DiagramRect();
    const TKX_DayList &days = *Time.Days;
    TKX_PageRuler texts;
    texts.View = View;
    const QPen framePen(Qt::black, 0);
    // Day numbers as large as the rows allow (from 12.5 points down).
    QFont dayFont = PrintArialFont(12.5);
    // Shrinks until the number leaves 0.4 mm of the row free. On very low rows the size falls
    // below MinRulerFontSize, and the numbers are then left out.
    while (dayFont.pointSizeF() > 0.5 && TKX_PageWriter::TextHeight(dayFont) > dayHeight - 0.4)
        dayFont.setPointSizeF(dayFont.pointSizeF() - kTsFontStep);
    const bool dayNumbers = dayFont.pointSizeF() >= MinRulerFontSize;

    for (int k = 0; k < m_rows; ++k) {
        const int row = Time.FirstRow + k;
        if (row >= days.Count())
            break;
        const TKX_DayNode *node = days.GetDay(row);
        const QDate date = DateTimeToQDate(std::floor(node->Date));
        const double y = top + k * dayHeight;
        const int kindIndex = int(node->Kind);
        // Kinds 1 to 4 have a colour in KindColors at index kind - 1. Any other kind is not
        // shaded, and this test also guards the array index.
        const bool free = kindIndex >= 1 && kindIndex <= 4;
        const QColor freeColor = free ? TColorToQColor(KindColors[size_t(kindIndex - 1)]) : QColor();
        // The finest column shades the free days across the diagram (the month column does not).
        if (finest && free && ShowNonWorkingDays && kind != ckMonth)
            painter.fillRect(QRectF(diagram.left(), y, diagram.width(), dayHeight), freeColor);
        if (kind == ckDay) {
            // The day column colours its own cell even when ShowNonWorkingDays is off; that
            // setting governs only the shading across the diagram.
            if (free)
                painter.fillRect(QRectF(left, y, width, dayHeight), freeColor);
            // Rows too low for their numbers go without borders, which would only blacken the
            // column.
            if (!dayNumbers)
                continue;
            painter.setPen(framePen);
            painter.drawLine(QPointF(left, y), QPointF(left + width, y));
            const QString number = QString::number(date.day());
            painter.setPen(Qt::black);
            TKX_PageWriter::DrawText(painter,
                                     QPointF(left + (width - TsWidth(number, dayFont)) / 2,
                                             y + (dayHeight - TKX_PageWriter::TextHeight(dayFont)) / 2 +
                                                 TKX_PageWriter::TextAscent(dayFont)),
                                     number, dayFont);
            if (k > 0 && ShowLines) {
                painter.setPen(framePen);
                painter.drawLine(QPointF(diagram.left(), y), QPointF(diagram.right(), y));
            }
            continue;
        }
        // The first printed row opens a cell even in the middle of a period, so a print starting
        // on 10 March still shows its month.
        if (k > 0 && !TsPeriodStarts(int(kind), date))
            continue;
        // A cell from here to its period's end, not below the last printed row.
        const QDate end = TsPeriodEnd(int(kind), date);
        // From 10 to 31 March daysTo gives 21, plus the day itself 22 rows. If only 15 rows are
        // left to print, the cell ends after 15.
        const int cellRows = std::min<int>(int(date.daysTo(end)) + 1, m_rows - k);
        const double cellHeight = cellRows * dayHeight;
        painter.setPen(framePen);
        painter.drawLine(QPointF(left, y), QPointF(left + width, y));
        // Period starts are ruled across the diagram without ShowLines only while the view is
        // below this number. In view 4 that holds for years and months (4 < 6, 4 < 5) but not for
        // weeks (4 < 4 fails).
        const int coarseView = kind == ckYear || kind == ckQuarter ? 6 : kind == ckMonth ? 5 : 4;
        // Starts at the column's right edge, so the line also crosses the finer columns beside it.
        if (k > 0 && (ShowLines || View < coarseView))
            painter.drawLine(QPointF(left + width, y), QPointF(diagram.right(), y));
        QString label;
        QString shortLabel; // when the label does not fit
        switch (kind) {
        case ckYear:
            label = QString::number(date.year());
            break;
        case ckQuarter:
            label = TKX_PageRuler::QuarterText((date.month() - 1) / 3 + 1);
            break;
        case ckMonth:
            label = texts.MonthText(QDateToDateTime(date));
            break;
        default:
            label = texts.WeekText(date.weekNumber());
            shortLabel = QString::number(date.weekNumber());
            break;
        }
        // The label turned upright, as large as the column and the cell allow, but readable:
        // else its short form, else none.
        const double smallest = std::max<double>(MinRulerFontSize, kTsMinLabelSize);
        // Since the label is turned, its text height has to fit the column's width and its text
        // width the cell's height, with a margin at both ends. A returned size below smallest
        // means that it did not fit.
        const auto fitted = [&](const QString &text) {
            QFont font = PrintArialFont((kind == ckWeek ? 8 : 10) * Scaling);
            while (font.pointSizeF() >= smallest && (TKX_PageWriter::TextHeight(font) > width - 0.4 ||
                                                     TsWidth(text, font) + 2 * kTsCellMargin > cellHeight))
                font.setPointSizeF(font.pointSizeF() - kTsFontStep);
            return font;
        };
        QFont font = fitted(label);
        if (font.pointSizeF() < smallest && !shortLabel.isEmpty()) {
            label = shortLabel;
            font = fitted(label);
        }
        if (font.pointSizeF() < smallest)
            continue;
        painter.setPen(Qt::black);
        const double textHeight = TKX_PageWriter::TextHeight(font);
        // The text runs upwards from its start, so the start lies one text width plus the margin
        // below the cell's top and the label ends just under that top. The ascent moves the
        // baseline right to centre the letters in the column.
        TsTurnedText(painter,
                     QPointF(left + (width - textHeight) / 2 + TKX_PageWriter::TextAscent(font),
                             y + kTsCellMargin + TsWidth(label, font)),
                     label, font);
    }
    painter.setPen(framePen);
    painter.setBrush(Qt::NoBrush);
    // The outline is drawn after the rows, as their colour fills would otherwise cover parts of
    // it.
    painter.drawRect(QRectF(left, top, width, m_rows * dayHeight));
}

// Although const, it changes the plan's items through Document while it runs. Nothing else may
// read their layout until it returns.
void TKX_TimeSpacePage::PrintItems(QPainter &painter) const
{
    TKX_TimeSpaceList &list = Document->TimeSpaceItems();
    if (m_rows <= 0 || Way.Ticks().empty())
        return;
    painter.save();
    // The clip is set before the scale, because DiagramRect is in millimetres.
    painter.setClipRect(DiagramRect());
    painter.scale(PixelMm, PixelMm);
    // Caption fonts drawn under the transform: a font of the item's size at the print's scaling
    // on the page, whatever the transform multiplies it by.
    const double devicePerPixel = PixelMm * TKX_PageWriter::ReferenceDpi / 25.4;
    timespace::FontCache fonts;
    for (int i = 0; i < list.Count(); ++i) {
        const QString &text = list.GetItem(i)->FontText();
        // Items often share a font text, so each distinct text is converted only once.
        if (fonts.contains(text))
            continue;
        QColor color;
        QFont font = TsPrintFont(text, Scaling, &color);
        font.setPointSizeF(font.pointSizeF() / devicePerPixel);
        fonts.insert(text, {font, color});
    }
    for (int i = 0; i < list.Count(); ++i) {
        TKX_TimeSpaceItem &item = *list.GetItem(i);
        if (!timespace::IsDrawable(item))
            continue;
        // Saved before Shown is forced and the item is laid out on the page's rulers. It is put
        // back only after painting, which needs the page's layout.
        TsScreenLayout screen(item);
        item.Shown = true;
        timespace::LayoutItem(item, Way, Time, *Document, true);
        timespace::PaintItem(painter, item, &fonts);
        screen.PutBack(item);
    }
    painter.restore();
    // Set after the restore, so the white brush stays with the painter when the method returns.
    painter.setBrush(QBrush(Qt::white));
}
