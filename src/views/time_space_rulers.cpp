/*
 * Converts between plan values and pixels, ways across and days down. The way ruler works out its
 * ticks in Rebuild and its conversions read them, so Rebuild must follow a change of its public
 * fields. The time ruler stores nothing derived and computes each answer from the day list, the
 * row height and the first row. Without ticks or days the conversions answer 0, and RowOfDate
 * answers -1.
 */
#include "views/time_space_rulers.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"

#include <QFont>

#include <algorithm>
#include <cmath>

// A range of 300 gives log10 of about 2.48, rounded to 2, and so a step of 10. A range of 0 leads
// to the step 0 and a negative one to no number; both become 1.
double TKX_WayRuler::AutoStep(double range)
{
    const double step = std::pow(10.0, std::nearbyint(std::log10(range)) - 1);
    return step == 0 || !std::isfinite(step) ? 1 : step;
}

namespace
{

void WayTickTexts(TKX_WayTick &tick, int unit)
{
    const double integer = std::trunc(tick.Value);
    tick.IntegerText = QString::number(qint64(integer));
    // The tolerance takes up rounding errors from first + i * step, so a value a hair above 2
    // still counts as whole.
    tick.Whole = std::abs(tick.Value - integer) < 1e-9;
    const double fraction = tick.Whole ? 0 : std::abs(tick.Value - integer);
    switch (unit) {
    case 0:
    case 2:
        // The fraction keeps its leading zeros: 12.05 gives 12 and 050 here, and 05 for unit 1.
        tick.FractionText = QStringLiteral("%1").arg(qint64(std::nearbyint(fraction * 1000)), 3, 10, QLatin1Char('0'));
        break;
    case 1:
        tick.FractionText = QStringLiteral("%1").arg(qint64(std::nearbyint(fraction * 100)), 2, 10, QLatin1Char('0'));
        break;
    case 3:
        tick.FractionText = QStringLiteral("%1").arg(qint64(std::nearbyint(fraction * 100)), 3, 10, QLatin1Char('0'));
        break;
    default:
        tick.FractionText.clear();
    }
}

} // namespace

void TKX_WayRuler::Rebuild()
{
    // Cleared before the checks, so that a route without length or a ruler without width leaves no
    // old ticks behind.
    m_ticks.clear();
    m_pixelsPerStep = 0;
    // A route that runs against the chainage is laid out from its lower end.
    const double low = std::min(WayStart, WayEnd);
    const double high = std::max(WayStart, WayEnd);
    const double range = high - low;
    if (range <= 0 || !std::isfinite(range) || Width <= 0)
        return;
    // The automatic step stays in Scaling, so a later Rebuild keeps it even for another route
    // until Scaling is set to 0 again.
    if (Scaling <= 0 || !std::isfinite(Scaling))
        Scaling = AutoStep(range);
    // The coarser step is local and Scaling keeps its value. A range of 5000 at 0.1 would need
    // 50000 ticks, so the step grows to 1 and then to 10, for 500 ticks.
    double step = Scaling;
    while (range / step > kMaxTicks)
        step *= 10;
    const int labelSteps = std::max(1, LabelSteps);
    const double first = std::trunc(low / step) * step;
    qint64 n = qint64(std::nearbyint(range / step));
    // The first tick may lie before the route, so the rounded count can fall short. From 1.25 to
    // 3.1 by 0.5 the ticks start at 1 and the count is 4, which ends at 3; one more tick reaches
    // 3.5.
    while (first + double(n) * step < high)
        ++n;
    n = std::max<qint64>(n, 1);
    // The steps share the full width, so the last tick lies at Left + Width.
    m_pixelsPerStep = Width / double(n);
    m_ticks.reserve(size_t(n + 1));
    for (qint64 i = 0; i <= n; ++i) {
        TKX_WayTick tick;
        tick.Value = first + double(i) * step;
        tick.X = Left + double(i) * m_pixelsPerStep;
        tick.Long = i == 0 || i % labelSteps == 0;
        WayTickTexts(tick, Unit);
        m_ticks.push_back(std::move(tick));
    }
}

double TKX_WayRuler::WayToX(double way) const
{
    if (m_ticks.size() < 2)
        return 0;
    const double span = m_ticks.back().Value - m_ticks.front().Value;
    if (span == 0)
        return 0;
    // The lower limit is 0 and not Left, so a way before the first tick can fall into the left
    // margin. With ticks from 0 to 5, Left 20 and Width 100, the way 2.5 lies at 70.
    return std::max(0.0, (way - m_ticks.front().Value) * Width / span + Left);
}

double TKX_WayRuler::XToWay(double x) const
{
    if (m_ticks.size() < 2 || Width == 0)
        return 0;
    const double span = m_ticks.back().Value - m_ticks.front().Value;
    // Not limited to the ticks: an x outside the ruler gives a way beyond its ends.
    return span / Width * (x - Left) + m_ticks.front().Value;
}

double TKX_WayRuler::SnapWay(double x, double fraction) const
{
    if (m_ticks.size() < 2)
        return 0;
    const double v = XToWay(x);
    const auto upper = std::find_if(m_ticks.begin(), m_ticks.end(), [v](const TKX_WayTick &t) { return t.Value > v; });
    // At or beyond the last tick: the last tick.
    if (upper == m_ticks.end())
        return m_ticks.back().Value;
    // Before the first tick both ends are the same, the step is 0 and the first tick is the
    // result.
    const auto lower = upper == m_ticks.begin() ? upper : upper - 1;
    const double step = (upper->Value - lower->Value) * fraction;
    // Counted, not stepped: a step below the precision of a far chainage would never get on.
    double w = lower->Value;
    if (step > 0 && v > w)
        w += std::floor((v - w) / step) * step;
    // With ticks at 3 and 4 and fraction 0.1, the way 3.47 is counted down to 3.4 and then goes to
    // the nearer 3.5. A value just halfway goes up.
    return (w + step - v) > (v - w) ? w : w + step;
}

double TKX_WayRuler::TickSpacing() const
{
    return m_ticks.size() < 2 ? 0 : m_ticks[1].X - m_ticks[0].X;
}

double TKX_WayRuler::WholeTickSpacing() const
{
    const TKX_WayTick *first = nullptr;
    for (const TKX_WayTick &tick : m_ticks) {
        if (!tick.Whole)
            continue;
        if (first)
            return tick.X - first->X;
        first = &tick;
    }
    // With a single whole tick the distance to the last tick stands in; it is 0 if there is none
    // or it is the last one itself.
    return first && first != &m_ticks.back() ? m_ticks.back().X - first->X : 0;
}

// ---- time ruler ----------------------------------------------------------------------------------

int TKX_TimeRuler::RowCount() const
{
    return Days ? Days->Count() : 0;
}

TDateTime TKX_TimeRuler::RowDate(int row) const
{
    return Days && row >= 0 && row < Days->Count() ? Days->GetDay(row)->Date : 0;
}

int TKX_TimeRuler::RowOfDate(TDateTime date) const
{
    if (!Days || Days->Count() == 0 || !std::isfinite(date) || date <= 0)
        return -1;
    const double day = std::floor(date);
    // Whole days are compared, so a time of day on the last date still finds its row. Dates
    // outside the list are turned away before IndexOfDate is asked.
    if (day < std::floor(Days->GetDay(0)->Date) || day > std::floor(Days->GetDay(Days->Count() - 1)->Date))
        return -1;
    return Days->IndexOfDate(day);
}

double TKX_TimeRuler::DateToY(bool endOfDay, TDateTime date) const
{
    const int row = RowOfDate(date);
    if (row < 0)
        return 0;
    // With Top 70, DayHeight 6 and FirstRow 2, row 5 starts at 70 + 30 - 12 = 88 and ends at 94.
    // Rows scrolled off the top get a y above Top.
    return Top + row * DayHeight - ScrollOffset() + (endOfDay ? DayHeight : 0);
}

TDateTime TKX_TimeRuler::DateAtY(double y) const
{
    const int count = RowCount();
    if (count == 0 || DayHeight <= 0)
        return 0;
    const int row = std::clamp(int(std::floor((y - Top + ScrollOffset()) / DayHeight)), 0, count - 1);
    return RowDate(row);
}

double TKX_TimeRuler::BottomY() const
{
    const int count = RowCount();
    return count == 0 ? 0 : Top + count * DayHeight - ScrollOffset();
}

int TKX_TimeRuler::VisibleRows(double clientHeight) const
{
    // The cast drops the fraction, so a row cut off at the bottom does not count.
    return DayHeight <= 0 ? 0 : int((clientHeight - Top) / DayHeight);
}

int TKX_TimeRuler::ScrollStep(int visibleRows)
{
    // Each bound belongs to the smaller step: 100 rows still move by one, 101 by two.
    if (visibleRows <= 100)
        return 1;
    if (visibleRows <= 300)
        return 2;
    if (visibleRows <= 600)
        return 4;
    if (visibleRows <= 1000)
        return 8;
    return 16;
}

void ShrinkFontToFit(QFont &font, const std::function<bool(const QFont &)> &fits, int smallest)
{
    // The size is tested first, so fits is not asked once the smallest size is reached.
    while (font.pointSize() > smallest && !fits(font))
        font.setPointSize(font.pointSize() - 1);
}
