/*
 * Keeps the state of a date ruler and turns it into a day list and painted rows. Changes of
 * calendar and period lead to RebuildDays, which builds the list, takes the period back from it
 * and then informs the chart and its document; zoom, scroll position and colours are stored and
 * followed by a repaint. SetStyle creates the rows through AddSection, and PaintRuler gives each
 * row its strip and the visible range of days. The list in use is the ruler's own or the
 * document's, as UseDocumentDays decides.
 */
#include "calendar/date_ruler_model.h"

#include "calendar/calendar_file.h"
#include "calendar/date_ruler_host.h"
#include "calendar/day_list.h"
#include "foundation/busy_feedback.h"
#include "foundation/clock.h"
#include "foundation/color_table.h"

#include <QPainter>

#include <cmath>

namespace
{

// Rows in the order a style adds them, with their style bit.
constexpr std::pair<TKX_DateRulerStyleBit, TKX_DateSectionStyle> RowOrder[] = {
    {drs10Y, dss10Year}, {drs5Y, dss5Year},   {drsY, dssYear},
    {drsM, dssMonth},    {drsW, dssWeek},     {drsD, dssDay},
    {drsHour, dssHour},  {drsHalfHour, dssHalfHour}, {drsQuaterHour, dssQHour},
};

} // namespace

TKX_DateRulerModel::TKX_DateRulerModel()
    : m_ownCalendar(std::make_unique<TKX_CalendarFile>()), m_calendar(m_ownCalendar.get()),
      m_font(QStringLiteral("Tahoma"), 8), m_colorWeekend(clSilver), m_colorBankHoliday(clRed),
      m_colorInfoDay(clAqua), m_colorHoliday(clGray), m_colorToday(0x6698FF), m_colorNotWorkingH(clSilver),
      m_colorElapsed(0xB9FFFF)
{
    m_rowColors.fill(ColorToRGB(clBtnFace));
    m_rowColors[dssWeek] = clTeal;
    m_rowColors[dssDay] = clYellow;
    m_rowColors[dssHour] = m_rowColors[dssHalfHour] = m_rowColors[dssQHour] = 0xC6AD39;
    const TDateTime today = Today();
    // The end is still 0 here, so this call just stores the start; the next one finds a valid
    // period and builds the days once. No chart is set yet, so nobody is told.
    SetDateStart(today);
    SetDateEnd(today + 365);
}

TKX_DateRulerModel::~TKX_DateRulerModel() = default;

TDateTime TKX_DateRulerModel::Today() const
{
    // The whole part of a TDateTime is the day and the fraction the time: 45000.5 becomes 45000.
    return std::trunc(ClockNow());
}

void TKX_DateRulerModel::Repaint() const
{
    if (OnRepaint)
        OnRepaint();
}

void TKX_DateRulerModel::HeightChanged() const
{
    if (OnHeightChanged)
        OnHeightChanged();
}

// ---- calendar and days ----------------------------------------------------------------------

void TKX_DateRulerModel::SetCalendar(const TKX_CalendarFile &calendar)
{
    // Passing the calendar already in use, as Calendar() returns it, skips the copy onto itself
    // but still rebuilds.
    if (m_calendar != &calendar)
        m_calendar->Assign(calendar);
    RebuildDays();
}

void TKX_DateRulerModel::UseDocumentDays(TKX_CalendarFile *calendar, TKX_DayList *dayList)
{
    if (calendar && dayList) {
        m_calendar = calendar;
        m_dayList = dayList;
        // The document's list is taken as it stands, without a rebuild. The own list can go, since
        // m_dayList no longer points to it.
        m_ownDayList.reset();
    } else {
        m_calendar = m_ownCalendar.get();
        // Without a list, RebuildDays creates a fresh one of the ruler's own.
        m_dayList = nullptr;
        RebuildDays();
    }
}

void TKX_DateRulerModel::SetDateStart(TDateTime date)
{
    if (date == m_dateStart)
        return;
    // To move the period past its old end, set the start first: it is stored without a rebuild,
    // and the following SetDateEnd rebuilds once for both.
    m_dateStart = date;
    if (date < m_dateEnd)
        RebuildDays();
}

void TKX_DateRulerModel::SetDateEnd(TDateTime date)
{
    if (date == m_dateEnd)
        return;
    m_dateEnd = date;
    if (date > m_dateStart)
        RebuildDays();
}

void TKX_DateRulerModel::SetDatePos(TDateTime date)
{
    if (date == m_datePos)
        return;
    if (date < m_dateStart)
        m_datePos = m_dateStart;
    else if (date > m_dateEnd)
        m_datePos = m_dateEnd;
    else
        m_datePos = date;
}

void TKX_DateRulerModel::SetDayWidth(double width)
{
    if (width != m_dayWidth) {
        m_dayWidth = width;
        // Zooming goes to the existing list without a rebuild, so the document does not
        // recalculate.
        if (m_dayList)
            m_dayList->SetDayWidth(width);
    }
    Repaint();
}

void TKX_DateRulerModel::SetScrollBarPos(int position)
{
    if (position == m_scrollBarPos)
        return;
    m_scrollBarPos = position;
    Repaint();
}

void TKX_DateRulerModel::RebuildDays()
{
    {
        // The chart shows the busy feedback; a ruler without one shows none.
        TKX_BusyFeedback none;
        const TKX_BusyScope busy(m_chart ? *m_chart : none);
        // PaintRuler returns at once while this is set, so a paint that comes in between does not
        // read a half-built list.
        m_busy = true;
        if (!m_dayList) {
            m_ownDayList = std::make_unique<TKX_DayList>();
            m_ownDayList->SetHost(this);
            m_dayList = m_ownDayList.get();
        }
        m_dayList->SetShowNonWorkingHours(m_showNonWorkingHours);
        m_dayList->Build(*m_calendar, m_dateStart, m_dateEnd, m_dayWidth);
        m_dayList->SetDayWidth(m_dayWidth);
        if (!m_dayList->IsEmpty()) {
            // The period is read back from the first and last node, so that it agrees with the
            // days in the list; an empty list leaves it as it was set.
            m_dateStart = m_dayList->GetDay(0)->Date;
            m_dateEnd = m_dayList->GetDay(m_dayList->Count() - 1)->Date;
        }
        m_busy = false;
    }
    // The order counts: the document takes the period before the chart recomputes its scroll
    // ranges, and the bookmarks go last because they are checked against the new period. It all
    // runs after m_busy is off, so the repaint can draw.
    TKX_RulerDocument *document = m_chart ? m_chart->RulerDocument() : nullptr;
    if (m_chart) {
        if (document)
            document->ApplyRulerPeriod(m_dateStart, m_dateEnd);
        m_chart->RulerDaysRebuilt();
        Repaint();
    }
    if (document)
        document->DeleteDateBookmarksOutsidePeriod();
}

// ---- rows -----------------------------------------------------------------------------------

void TKX_DateRulerModel::SetStyle(TKX_DateRulerStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    // The rows are created anew, so section pointers obtained earlier must not be used after a
    // change of style.
    m_sections.Clear();
    for (const auto &[bit, kind] : RowOrder) {
        if (style & bit)
            AddSection(kind);
    }
    HeightChanged();
    Repaint();
}

TKX_DateSection *TKX_DateRulerModel::AddSection(TKX_DateSectionStyle kind)
{
    auto section = std::make_unique<TKX_DateSection>(this);
    QFont font = m_font;
    int border = 0;
    switch (kind) {
    case dss10Year:
    case dss5Year:
    case dssYear:
        font.setPointSize(12);
        border = 2;
        break;
    case dssMonth:
        font.setPointSize(10);
        border = 2;
        break;
    case dssWeek:
        border = 2;
        break;
    default:
        break;
    }
    section->SetFont(font);
    section->SetStyle(kind);
    section->SetColor(m_rowColors[kind]);
    section->SetBorderWidth(border);
    return m_sections.Add(std::move(section));
}

void TKX_DateRulerModel::SetSectHeight(int height)
{
    if (height == m_sectHeight)
        return;
    m_sectHeight = height;
    HeightChanged();
    Repaint();
}

void TKX_DateRulerModel::SetFlat(bool flat)
{
    if (flat == m_flat)
        return;
    m_flat = flat;
    Repaint();
}

void TKX_DateRulerModel::SetShowNonWorkingHours(bool show)
{
    m_showNonWorkingHours = show;
    if (m_dayList)
        m_dayList->SetShowNonWorkingHours(show);
    Repaint();
}

// ---- colours --------------------------------------------------------------------------------

void TKX_DateRulerModel::SetDayColor(TColor &field, TColor color)
{
    if (field == color)
        return;
    field = color;
    Repaint();
}

TColor TKX_DateRulerModel::RowColor(TKX_DateSectionStyle kind) const
{
    return kind >= 0 && kind < static_cast<int>(m_rowColors.size()) ? m_rowColors[kind] : 0;
}

void TKX_DateRulerModel::SetRowColor(TKX_DateSectionStyle kind, TColor color)
{
    if (kind < 0 || kind >= static_cast<int>(m_rowColors.size()))
        return;
    // Stored even when no row of this kind is shown: AddSection reads the table when a style
    // brings the row in.
    m_rowColors[kind] = color;
    if (TKX_DateSection *section = m_sections.FirstOfStyle(kind)) {
        if (section->SetColor(color))
            Repaint();
    }
}

TColor TKX_DateRulerModel::DayColor(const TKX_DayNode &node, TColor rowColor, TDateTime today) const
{
    // Tested before the kind, so a holiday that is today gets today's colour.
    if (std::trunc(node.Date) == today)
        return m_colorToday;
    switch (node.Kind) {
    case dkWeekend:
        return m_colorWeekend;
    case dkBankHoliday:
        return m_colorBankHoliday;
    case dkInfoDay:
        return m_colorInfoDay;
    case dkHoliday:
        return m_colorHoliday;
    default:
        return rowColor;
    }
}

// ---- painting -------------------------------------------------------------------------------

bool TKX_DateRulerModel::HasDocument() const
{
    return m_chart && m_chart->RulerDocument();
}

void TKX_DateRulerModel::PaintRuler(QPainter &painter, QSize client) const
{
    if (!HasDocument() || m_busy || !m_dayList)
        return;
    if (m_sections.Count() == 0) {
        painter.save();
        painter.setPen(Qt::black);
        painter.drawText(5, 5 + painter.fontMetrics().ascent(), QStringLiteral("No DateSections defined"));
        painter.restore();
        return;
    }
    const int first = m_dayList->IndexOfPixel(m_scrollBarPos);
    const int last = m_dayList->IndexOfPixel(m_scrollBarPos + client.width());
    // Read once for the whole paint, so that the rows agree on today even across midnight.
    const TDateTime today = Today();
    for (int i = 0; i < m_sections.Count(); ++i) {
        // Rows stack downwards in list order: with a height of 30, row 2 covers 60 to 89.
        // PaintSection takes the last day before the first.
        const QRect rect(0, i * m_sectHeight, client.width(), m_sectHeight);
        m_sections.GetSection(i)->PaintSection(painter, rect, m_scrollBarPos, last, first, today);
    }
}
