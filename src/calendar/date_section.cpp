/*
 * Paints one row of the date ruler, from decades down to quarter hours, and computes the
 * rectangles of its cells. PaintSection first lets FitCaptionFormats choose one font size and
 * format for the whole row, then walks the visible days, jumping from cell to cell in coarse rows.
 * Positions come from the day nodes through Along and Extent, which hide whether the row lies flat
 * or stands upright; the scroll offset is subtracted on the way to pixels. Days, working hours and
 * colours are asked from the ruler and its day list, so a section without a ruler paints nothing.
 */
#include "calendar/date_section.h"

#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "foundation/color_table.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace
{

// Nearest integer, halves to the even neighbour.
int Round(double value)
{
    // Follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5 gives 4.
    // Neighbouring cells round the same shared edge, so they get the same pixel.
    return static_cast<int>(std::nearbyint(value));
}

// The day widths from which the time rows show (the first three zoom limits of a day).
double HourLimit(const TKX_DayNode &node)
{
    return node.ZoomLimits[0];
}
double HalfHourLimit(const TKX_DayNode &node)
{
    return node.ZoomLimits[1];
}
double QuarterHourLimit(const TKX_DayNode &node)
{
    return node.ZoomLimits[2];
}

constexpr QRgb FrameShadow = qRgb(0x80, 0x80, 0x80);

// The row's own caption level.
TKX_CaptionLevel LevelOfStyle(TKX_DateSectionStyle style)
{
    // Quarter and month rows share a level, which is why SetStyle puts a different text in that
    // slot for each of them.
    switch (style) {
    case dss10Year:
        return clDecade;
    case dss5Year:
        return clFiveYears;
    case dssYear:
        return clYear;
    case dssQuarter:
    case dssMonth:
        return clMonth;
    case dssWeek:
        return clWeek;
    case dssDay:
        return clDay;
    case dssHour:
        return clHour;
    case dssHalfHour:
        return clHalfHour;
    default:
        return clQuarterHour;
    }
}

QString FormatNumber(const QString &format, int value)
{
    // The format must contain exactly one integer conversion, such as "KW %2d". Date patterns such
    // as "mmmm" belong to FormatDateTime instead; m_formats holds both sorts side by side.
    return QString::asprintf(format.toLatin1().constData(), value);
}

} // namespace

// One row paint: the painter, the row rectangle and what the paint fitted.
struct TKX_DateSection::Paint {
    // A reference, so the struct must not outlive the PaintSection call that fills it.
    QPainter &painter;
    QRect rect;
    int offset;
    TKX_CaptionFit fit;
    bool flat;
    bool portrait;
};

TKX_DateSection::TKX_DateSection(const TKX_DateRulerModel *ruler) : m_ruler(ruler)
{
    m_formats[clDecade] = QStringLiteral("%4d - %4d");
    m_formats[clFiveYears] = QStringLiteral("%4d - %4d");
    // A section may exist without a ruler; it then keeps its default font until SetFont is called.
    if (ruler)
        SetFont(ruler->Font());
}

void TKX_DateSection::SetStyle(TKX_DateSectionStyle style)
{
    // Each style writes just the levels it names; the others keep what the constructor or an
    // earlier style put there. FitCaptionFormats starts from the entry of the row's own level.
    m_style = style;
    switch (style) {
    case dss10Year:
        m_formats[clFiveYears] = QStringLiteral("%4d");
        m_formats[clYear] = QStringLiteral("%2d");
        break;
    case dss5Year:
    case dssYear:
        m_formats[clYear] = QStringLiteral("%4d");
        m_formats[clMonth] = QStringLiteral("%2d");
        break;
    case dssQuarter:
        m_formats[clMonth] = QStringLiteral("%d. Quartal");
        break;
    case dssMonth:
        m_formats[clYear] = QStringLiteral("yyyy");
        m_formats[clMonth] = QStringLiteral("mmmm");
        break;
    case dssWeek:
        m_formats[clYear] = QStringLiteral("yyyy");
        m_formats[clMonth] = QStringLiteral("mmmm");
        m_formats[clWeek] = QStringLiteral("KW %2d");
        break;
    case dssDay:
        m_formats[clMonth] = QStringLiteral("mmmm yyyy");
        m_formats[clWeek] = QStringLiteral("KW %2d");
        m_formats[clDay] = QStringLiteral("d");
        break;
    case dssHour:
        m_formats[clWeek] = QStringLiteral("KW %2d yyyy");
        m_formats[clDay] = QStringLiteral("dddd");
        m_formats[clHour] = QStringLiteral("hh");
        break;
    case dssHalfHour:
        m_formats[clHalfHour] = QStringLiteral("nn");
        break;
    case dssQHour:
        m_formats[clQuarterHour] = QStringLiteral("nn");
        break;
    default:
        break;
    }
}

void TKX_DateSection::SetFont(const QFont &font)
{
    m_font = font;
    // The base size can grow but not shrink: after a font of 12 points, one of 8 changes the font
    // but captions are still fitted from 12 downwards.
    if (font.pointSize() > m_baseFontSize)
        m_baseFontSize = font.pointSize();
}

bool TKX_DateSection::SetColor(TColor color)
{
    // The result tells the caller whether a repaint is needed; the section does not ask for one
    // itself.
    if (color == m_color)
        return false;
    m_color = color;
    return true;
}

TKX_DROrientation TKX_DateSection::Orientation() const
{
    // A negative override means none is set, and the ruler decides.
    if (m_orientationOverride >= 0)
        return static_cast<TKX_DROrientation>(m_orientationOverride);
    return m_ruler ? m_ruler->Orientation() : droLandscape;
}

const TKX_DayList *TKX_DateSection::DayList() const
{
    return m_ruler ? m_ruler->DayList() : nullptr;
}

int TKX_DateSection::FirstWorkUnit(const TKX_DayNode &day, int unit) const
{
    const TKX_DayList *list = DayList();
    // With no list the first unit is 0, so a unit's number is also its slot in the day.
    return list ? list->FirstWorkUnit(day, unit) : 0;
}

int TKX_DateSection::LastWorkUnit(const TKX_DayNode &day, int unit) const
{
    const TKX_DayList *list = DayList();
    return list ? list->LastWorkUnit(day, unit) : 0;
}

bool TKX_DateSection::IsFreeUnit(const TKX_DayNode &day, int n, int unit) const
{
    const TKX_DayList *list = DayList();
    return list && list->IsFreeUnit(day, n, unit);
}

int TKX_DateSection::WorkUnitsPerDay(const TKX_DayNode &day, int unit) const
{
    const TKX_DayList *list = DayList();
    // The fallback is 1 and not 0 because UnitCell and FitCaptionFormats divide by this count.
    return list ? list->WorkUnitsPerDay(day, unit) : 1;
}

// ---- geometry -------------------------------------------------------------------------------

double TKX_DateSection::Along(const TKX_DayNode &node) const
{
    // Upright rows follow the vertical day positions of the diagram, flat rows the horizontal ones
    // of the day list. Extent must make the same choice, since the two are added up.
    return Orientation() == droPortrait ? node.DiagramY : node.X;
}

double TKX_DateSection::Extent(const TKX_DayNode &node) const
{
    return Orientation() == droPortrait ? m_portraitDayHeight : node.Width;
}

namespace
{

// A cell from `from` to `to` along the axis, across the row rectangle.
QRect AxisRect(bool portrait, const QRect &row, int from, int to)
{
    // The end `to` is exclusive, while a QRect built from two points includes both: from 10 to 20
    // gives pixels 10 to 19.
    if (portrait)
        return QRect(QPoint(row.left(), from), QPoint(row.right(), to - 1));
    return QRect(QPoint(from, row.top()), QPoint(to - 1, row.bottom()));
}

// A cell of days or time units: one pixel over the row's top (left when upright) edge, so that
// the frames of the rows above and below meet.
QRect TimeCell(bool portrait, const QRect &row, int from, int to)
{
    QRect cell = AxisRect(portrait, row, from, to);
    if (portrait)
        cell.setLeft(cell.left() - 1);
    else
        cell.setTop(cell.top() - 1);
    return cell;
}

} // namespace

QRect TKX_DateSection::DayRect(const TKX_DayNode &node, int offset, const QRect &rect) const
{
    const bool portrait = Orientation() == droPortrait;
    const double along = Along(node) - offset;
    // The cell starts one pixel early to share a frame line with the day before. A day at 100 and
    // 10 wide, scrolled by 40, lies at 60 and gets pixels 59 to 69; the next one starts at 69. A
    // day that begins left of the view is cut to start at -1, so its caption is placed within the
    // visible part.
    const int from = std::max(0, Round(along)) - 1;
    return TimeCell(portrait, rect, from, Round(along + Extent(node)));
}

QRect TKX_DateSection::UnitRect(const TKX_DayNode &node, double from, double to, int offset,
                                const QRect &rect) const
{
    const bool portrait = Orientation() == droPortrait;
    const bool shiftBack = !(DayList() && DayList()->ShowNonWorkingHours());
    const double along = Along(node) - offset;
    // Each cell is one pixel wider than its share, so that neighbours share a frame line:
    // starting a pixel early, or with 24-hour days (whose first cell starts at the day's left
    // edge) ending a pixel late.
    int a = Round(along + from);
    // A unit from 60 to 70 gets pixels 59 to 69 when shifted back, and 60 to 70 with 24-hour days;
    // the next unit starts on the last pixel of this one in both cases.
    int b = Round(along + to);
    if (shiftBack)
        --a;
    else
        ++b;
    return TimeCell(portrait, rect, a, b);
}

QRect TKX_DateSection::UnitCell(const TKX_DayNode &node, int unit, int slot, int offset, const QRect &rect) const
{
    // A unit before the first one shown has no cell. The null rectangle makes PaintSection skip
    // it.
    if (slot < 0)
        return {};
    // The day's extent is shared out evenly among its units: a day 80 wide with 8 hours gives 10
    // to each, and slot 2 runs from 20 to 30.
    const double c = Extent(node) / WorkUnitsPerDay(node, unit);
    return UnitRect(node, c * slot, c * (slot + 1), offset, rect);
}

QRect TKX_DateSection::HourRect(const TKX_DayNode &node, int n, int offset, const QRect &rect) const
{
    // Turns the hour of the day into a slot: when the day's span starts at hour 8, hour 10 is slot
    // 2.
    return UnitCell(node, tuHour, n - FirstWorkUnit(node, tuHour), offset, rect);
}

QRect TKX_DateSection::HalfHourRect(const TKX_DayNode &node, int n, int offset, const QRect &rect) const
{
    return UnitCell(node, tuHalfHour, n - FirstWorkUnit(node, tuHalfHour), offset, rect);
}

// When the first unit is 32, quarter 33 is slot 0: it runs from minute 480 to 495, that is from
// 8:00 to 8:15.
QRect TKX_DateSection::QuarterHourRect(const TKX_DayNode &node, int n, int offset, const QRect &rect) const
{
    // Quarter n ends at n * 15 minutes: the first shown one is the quarter after the first unit.
    return UnitCell(node, tuQuarterHour, n - FirstWorkUnit(node, tuQuarterHour) - 1, offset, rect);
}

// ---- fitting --------------------------------------------------------------------------------

namespace
{

QFont SizedFont(QFont font, int size, int baseSize)
{
    // At the base size the row keeps its own font family; a shrunken caption changes to Tahoma,
    // and from 7 points down to Arial.
    if (size != baseSize)
        font.setFamily(size > 7 ? QStringLiteral("Tahoma") : QStringLiteral("Arial"));
    font.setPointSize(size);
    return font;
}

} // namespace

// Finds the font and format for the whole row by measuring a sample text against the room of one
// cell, trying shorter forms or smaller sizes until it fits or MinFontSize is reached. The room is
// taken from the list's first day, not the first visible one, so captions keep their size while
// the ruler scrolls.
TKX_CaptionFit TKX_DateSection::FitCaptionFormats(const QPainter &painter) const
{
    TKX_CaptionFit fit;
    fit.PointSize = m_baseFontSize;
    fit.Font = m_font;
    fit.Font.setPointSize(m_baseFontSize);
    fit.Format = m_formats[LevelOfStyle(m_style)];
    const TKX_DayList *list = DayList();
    const TKX_DayNode *firstDay = list ? list->GetDay(0) : nullptr;
    if (!firstDay)
        return fit;
    const double w = Orientation() == droPortrait ? m_portraitDayHeight : firstDay->Width;
    QPaintDevice *device = painter.device();
    const auto width = [&](const QString &text) {
        // Measured for the device being painted, since the same point size takes a different
        // number of pixels on a printer than on screen.
        return QFontMetrics(fit.Font, device).horizontalAdvance(text);
    };
    const auto shrink = [&] {
        --fit.PointSize;
        // Starts again from m_font each time, so the family is chosen for the new size and not
        // carried over from the last step.
        fit.Font = SizedFont(m_font, fit.PointSize, m_baseFontSize);
    };
    switch (m_style) {
    case dssYear:
        fit.Format = QStringLiteral("%4d");
        break;
    case dssMonth: {
        static const QString steps[] = {QStringLiteral("mmmm yyyy"), QStringLiteral("mmm yyyy"),
                                        QStringLiteral("mmm")};
        const TDateTime sample = EncodeDate(2001, 9, 29);
        // A month is taken as 30 days: at 3 pixels a day and a border of 2 the room is 86 pixels.
        const int room = Round(w * 30) - 2 * m_borderWidth;
        int step = 0;
        fit.Format = steps[0];
        while (width(FormatDateTime(fit.Format, sample)) > room && fit.PointSize > MinFontSize) {
            // The three formats are tried from long to short at one size; only after the third
            // does the font shrink by a point and the long one get its turn again.
            if (++step == 3) {
                step = 0;
                shrink();
            }
            fit.Format = steps[step];
        }
        break;
    }
    case dssWeek: {
        const int room = Round(w * 7);
        bool shortForm = false;
        fit.Format = QStringLiteral("KW %2d");
        while (width(FormatNumber(fit.Format, 52)) > room && fit.PointSize > MinFontSize) {
            // The two forms alternate: "KW 52", then "52" at the same size, then one point smaller
            // and "KW 52" again.
            if (shortForm)
                shrink();
            shortForm = !shortForm;
            fit.Format = shortForm ? QStringLiteral("%2d") : QStringLiteral("KW %2d");
        }
        break;
    }
    case dssDay:
    case dssHour:
    case dssHalfHour:
    case dssQHour: {
        int room = Round(w);
        if (m_style != dssDay) {
            const int unit = m_style == dssHour ? tuHour : m_style == dssHalfHour ? tuHalfHour : tuQuarterHour;
            // A time cell has just its share of the day: 80 pixels with 8 hours leave 10 for the
            // sample "24".
            room = Round(w / WorkUnitsPerDay(*firstDay, unit));
        }
        const QString sample = m_style == dssDay ? QStringLiteral("29") : QStringLiteral("24");
        while (width(sample) > room && fit.PointSize > MinFontSize)
            shrink();
        break;
    }
    default:
        break;
    }
    return fit;
}

// ---- painting -------------------------------------------------------------------------------

QString TKX_DateSection::DayCaption(const TKX_DayNode &node, const TKX_CaptionFit &fit) const
{
    // Wide days ignore the fitted format: over 250 pixels they show the long date, between 70 and
    // 250 the short weekday with day and month. Narrow ones use the format chosen for the row.
    const double w = Extent(node);
    if (w > 250)
        return FormatDateTime(LocaleSettings().LongDateFormat, node.Date);
    if (w > 70 && w < 250) {
        // Weekday counts from 1 and the table of names from 0.
        return LocaleSettings().ShortDayNames[node.Weekday() - 1] + u' ' +
               FormatDateTime(QStringLiteral("dd mmmm"), node.Date);
    }
    return FormatDateTime(fit.Format, node.Date);
}

namespace
{

// A one-pixel frame drawn as filled lines (no pen changes per cell): light above and left,
// dark below and right, or all dark when flat.
void FrameCell(QPainter &painter, const QRect &cell, bool flat)
{
    if (cell.width() <= 0 || cell.height() <= 0)
        return;
    static const QColor light(Qt::white);
    static const QColor dark(FrameShadow);
    if (cell.width() == 1) {
        // The dark right edge covers the light left one.
        painter.fillRect(cell, dark);
        return;
    }
    const QColor &lead = flat ? dark : light;
    painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), 1), lead);
    painter.fillRect(QRect(cell.left(), cell.top(), 1, cell.height()), lead);
    // The dark lines come after the leading ones, so the corners at the top right and bottom left
    // end up dark.
    painter.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), dark);
    painter.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), dark);
}

} // namespace

// Tells whether later cells hide this one completely, by following the columns they cover from
// left to right; a gap ends the search. Columns are compared, so it holds for flat rows. With days
// 0.25 wide and no offset, the cells at 10 and 10.25 both take pixel 9, so the first need not be
// drawn. The last visible day has no followers and is drawn.
bool TKX_DateSection::CoveredByFollowing(const TKX_DayList &list, int index, int last, const QRect &cell,
                                         int offset, const QRect &rect) const
{
    int covered = cell.left() - 1; // columns up to here are covered by later cells
    for (int j = index + 1; j <= last && covered < cell.right(); ++j) {
        const QRect next = DayRect(*list.GetDay(j), offset, rect);
        if (next.left() > covered + 1 || (j == index + 1 && next.left() > cell.left()))
            return false;
        covered = std::max(covered, next.right());
    }
    return covered >= cell.right();
}

void TKX_DateSection::PaintSection(QPainter &painter, const QRect &rect, int offset, int last, int first) const
{
    // Without a ruler there is no day list either, so the 0 is not used for a colour.
    PaintSection(painter, rect, offset, last, first, m_ruler ? m_ruler->Today() : 0);
}

void TKX_DateSection::PaintSection(QPainter &painter, const QRect &rect, int offset, int last, int first,
                                   TDateTime today) const
{
    const TKX_DayList *list = DayList();
    // Must come before the clamping, which needs at least one day. A list also implies a ruler,
    // which is why the code below uses m_ruler without testing it.
    if (!list || list->IsEmpty())
        return;
    first = std::clamp(first, 0, list->Count() - 1);
    last = std::clamp(last, 0, list->Count() - 1);

    painter.save();
    Paint p{painter, rect, offset, FitCaptionFormats(painter), m_ruler && m_ruler->Flat(),
            Orientation() == droPortrait};
    painter.setFont(p.fit.Font);
    // Narrows the caller's clip instead of replacing it. It also cuts the pixel by which day and
    // time cells reach out of the row: in a row starting at 30 their top line at 29 is not drawn,
    // and the bottom line of the row above stands there.
    painter.setClipRect(rect, Qt::IntersectClip);
    // This background stays visible wherever a cell is not filled, as in the year, month and week
    // rows, which draw just frames and text.
    painter.fillRect(rect, TColorToQColor(m_color));
    painter.setPen(Qt::black);
    const QFontMetrics metrics(p.fit.Font, painter.device());

    // Draws a caption in a cell: centred or left-aligned (after the border width), vertically
    // centred; upright rows turn it and draw it only when it fits.
    // The text is made only when the cell has room for some of it.
    const auto caption = [&](const QRect &cell, auto &&makeText, bool centred) {
        if (cell.width() <= 0 || cell.height() <= 0)
            return;
        if (p.portrait) {
            const QString text = makeText();
            if (text.isEmpty() || metrics.horizontalAdvance(text) > cell.height())
                return;
            painter.save();
            // The origin moves to the cell's centre and the text is turned to read upwards; the
            // rectangle therefore has the cell's height as its width. Save and restore keep the
            // turn from adding up over the cells.
            painter.translate(cell.center());
            painter.rotate(-90);
            const QRect turned(-cell.height() / 2, -cell.width() / 2, cell.height(), cell.width());
            painter.drawText(turned, Qt::AlignCenter, text);
            painter.restore();
            return;
        }
        const QRect inner = cell.adjusted(m_borderWidth + 1, 0, -1, 0);
        if (inner.width() <= 0)
            return; // nothing of it would show
        painter.drawText(inner, (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, makeText());
    };
    // A cell from a day over `days` days, clipped to the row.
    const auto spanCell = [&](const TKX_DayNode &node, int days) {
        QRect cell = DayRect(node, offset, rect);
        // The far edge is the start plus the day's extent times the number of days, cut at the
        // row's end. At 60 with 30 days of 10 the end is 360, so the last pixel is 359; in a row
        // ending at 299 it is 299, and a centred caption stays in view.
        const int end = Round(Along(node) - offset + Extent(node) * days);
        if (p.portrait)
            cell.setBottom(std::min(end, rect.bottom() + 1) - 1);
        else
            cell.setRight(std::min(end, rect.right() + 1) - 1);
        return cell;
    };

    const TKX_DayNode &firstNode = *list->GetDay(first);
    const double dayWidth = firstNode.Width;
    // Rows of years, months and weeks go from the first day of one cell straight to the first
    // day of the next; the others visit every day.
    const auto daysToNextCell = [&](const TKX_DayNode &node) {
        switch (m_style) {
        case dss10Year:
        case dss5Year:
        case dssYear:
            return node.DaysToYearEnd();
        // Counts from the node itself, as the first visible day may lie inside a month: from day
        // 10 of 30 it is 21 days to the next first.
        case dssMonth:
            return node.DaysInMonth - node.Day + 1;
        case dssWeek:
            // From Wednesday, day 3, it is 5 days to the next Monday.
            return 8 - node.WeekdayMondayFirst;
        default:
            return 1;
        }
    };
    for (int i = first, next = first; i <= last; i = next) {
        const TKX_DayNode &node = *list->GetDay(i);
        // The number of days is added to the index, which relies on one node per calendar day. At
        // least one step is taken, so the loop ends whatever a node reports; it is set before any
        // `continue` below.
        next = i + std::max(1, daysToNextCell(node));
        if (p.portrait && node.DiagramY == 0 && i != 0)
            continue; // the diagram shows no row for this day
        switch (m_style) {
        case dss10Year:
        case dss5Year: {
            const QRect cell = AxisRect(p.portrait, rect, p.portrait ? rect.top() : rect.left(),
                                        p.portrait ? rect.bottom() + 1 : rect.right() + 1);
            FrameCell(painter, cell, p.flat);
            caption(
                cell,
                [&] {
                    return m_style == dss10Year
                               ? QString::asprintf("%4d - %4d", firstNode.Year - 10, node.Year + 10)
                               : QString::asprintf("%4d - %4d", firstNode.Year, node.Year);
                },
                true);
            break;
        }
        case dssYear: {
            const QRect cell = spanCell(node, node.DaysToYearEnd());
            FrameCell(painter, cell, p.flat);
            caption(
                cell,
                [&] {
                    return dayWidth < 1 ? FormatDateTime(QStringLiteral("yy"), node.Date)
                                        : FormatNumber(p.fit.Format, node.Year);
                },
                true);
            break;
        }
        case dssMonth: {
            const QRect cell = spanCell(node, node.DaysInMonth - node.Day + 1);
            FrameCell(painter, cell, p.flat);
            caption(cell, [&] { return FormatDateTime(p.fit.Format, node.Date); }, false);
            break;
        }
        case dssWeek: {
            const QRect cell = spanCell(node, 8 - node.WeekdayMondayFirst);
            FrameCell(painter, cell, p.flat);
            caption(
                cell,
                [&] {
                    QString text = FormatNumber(p.fit.Format, node.IsoWeek);
                    // A week belongs to the year of its Thursday: for Monday, 30 December, 3 days
                    // are added, which gives 2 January and so the new year.
                    if (dayWidth > 70) // the year of the week's Thursday
                        text += QString::asprintf(" %4d", YearOf(node.Date + 4 - node.WeekdayMondayFirst));
                    return text;
                },
                false);
            break;
        }
        case dssDay: {
            // Coverage is tested for flat rows only, as it compares columns.
            const QRect cell = DayRect(node, offset, rect);
            // Days narrower than a pixel share columns: a cell that the following cells cover
            // whole would be painted over at once.
            if (!p.portrait && CoveredByFollowing(*list, i, last, cell, offset, rect))
                break;
            // The frame alone covers a cell of one or two columns.
            if (cell.width() > 2)
                painter.fillRect(cell, TColorToQColor(m_ruler->DayColor(node, m_color, today)));
            FrameCell(painter, cell, p.flat);
            // At the smallest size the sample may still be too wide, so the day row then goes
            // without captions.
            if (p.fit.PointSize > MinFontSize)
                caption(cell, [&] { return DayCaption(node, p.fit); }, true);
            if (node.Width < 70 && node.ColBookmark) {
                // A date bookmark: a small triangle pointing down at the cell's bottom centre.
                const double h = cell.height() / 4.0;
                // Half the base for a side angle of 60 degrees, so the sides are equally long: a
                // cell 32 high gives a height of 8 and a half base of about 4.6.
                const double half = h * std::tan(M_PI / 6);
                const double cx = cell.left() + cell.width() / 2.0;
                const double bottom = cell.bottom() + 1;
                const QPointF points[] = {{cx - half, bottom - h}, {cx + half, bottom - h}, {cx, bottom}};
                painter.setPen(Qt::NoPen);
                painter.setBrush(TColorToQColor(node.ColBookmark->MarkColor()));
                painter.drawPolygon(points, 3);
                // The captions of the following days are drawn with the painter's pen, so it has
                // to be black again.
                painter.setPen(Qt::black);
            }
            break;
        }
        case dssHour:
        case dssHalfHour:
        case dssQHour: {
            const int unit = m_style == dssHour ? tuHour : m_style == dssHalfHour ? tuHalfHour : tuQuarterHour;
            const double limit = unit == tuHour       ? HourLimit(node)
                                 : unit == tuHalfHour ? HalfHourLimit(node)
                                                      : QuarterHourLimit(node);
            // Ends the work for this day only; other days have limits of their own and may still
            // show their units.
            if (node.Width < limit)
                break;
            const TColor dayColor = m_ruler->DayColor(node, m_color, today);
            const bool workingDay = node.Kind == dkWorkingDay;
            const int unitMinutes = unit == tuHour ? 60 : unit == tuHalfHour ? 30 : 15;
            // The units of the day's span as the day list numbers them: hours and half hours
            // from 0, quarter hours from 1 (quarter n ends at n * 15 minutes).
            const int from = FirstWorkUnit(node, unit) + (unit == tuQuarterHour ? 1 : 0);
            const int to = LastWorkUnit(node, unit);
            // Hours keep their captions at the smallest size too; half and quarter hours lose them
            // there.
            const bool captioned =
                unit == tuHour ? p.fit.PointSize >= MinFontSize : p.fit.PointSize > MinFontSize;
            for (int n = from; n <= to; ++n) {
                const QRect cell = unit == tuHour       ? HourRect(node, n, offset, rect)
                                   : unit == tuHalfHour ? HalfHourRect(node, n, offset, rect)
                                                        : QuarterHourRect(node, n, offset, rect);
                if (cell.isEmpty())
                    continue;
                // Only working days have their free units set apart. On weekends and holidays the
                // day's colour covers the whole span, while a working day that is today still
                // shows its free units in the colour for non-working hours.
                const bool free = workingDay && IsFreeUnit(node, n, unit);
                const TColor fill = free ? m_ruler->ColorNotWorkingH() : dayColor;
                painter.fillRect(cell, TColorToQColor(fill));
                FrameCell(painter, cell, p.flat);
                if (captioned) {
                    // Minutes become a fraction of a day, as FormatDateTime expects: quarter 33
                    // starts at minute 480, and 480 / 1440 is a third of a day, 8:00.
                    const int startMinute = (unit == tuQuarterHour ? n - 1 : n) * unitMinutes;
                    caption(cell, [&] { return FormatDateTime(p.fit.Format, startMinute / 1440.0); }, true);
                }
            }
            break;
        }
        default:
            break;
        }
    }
    // Gives the caller back its font, pen, brush and clip, so the next row starts from the same
    // state.
    painter.restore();
}
