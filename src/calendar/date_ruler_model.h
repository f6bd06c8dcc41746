#pragma once

#include <QFont>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

#include "calendar/date_ruler_style.h"
#include "calendar/date_section.h"
#include "calendar/date_section_list.h"
#include "calendar/day_list_host.h"
#include "foundation/types.h"

class QPainter;
class TKX_CalendarFile;
class TKX_DayList;
class TKX_RulerChart;

// The date ruler above the bar chart: its period, day width, rows, colours and the day list it
// lays the days out on, and the painting of all its rows. The ruler widget shows it; the
// benchmarks and the printout paint it into images. It owns a calendar and a day list of its
// own until the chart hands it the document's.
class TKX_DateRulerModel : public TKX_DayListHost
{
public:
    TKX_DateRulerModel();
    ~TKX_DateRulerModel() override;
    TKX_DateRulerModel(const TKX_DateRulerModel &) = delete;
    TKX_DateRulerModel &operator=(const TKX_DateRulerModel &) = delete;

    // Called when the ruler's picture changed (the widget repaints), and when its height did.
    std::function<void()> OnRepaint;
    std::function<void()> OnHeightChanged;

    // ---- calendar and days ------------------------------------------------------------------
    const TKX_CalendarFile &Calendar() const { return *m_calendar; }
    // Copies the calendar into the ruler's own one and rebuilds the days.
    void SetCalendar(const TKX_CalendarFile &calendar);
    // Uses the document's calendar and day list from now on (not owned); null goes back to
    // own ones.
    void UseDocumentDays(TKX_CalendarFile *calendar, TKX_DayList *dayList);
    TKX_DayList *DayList() const { return m_dayList; }

    TKX_RulerChart *Chart() const { return m_chart; }
    void SetChart(TKX_RulerChart *chart) { m_chart = chart; }

    TDateTime DateStart() const { return m_dateStart; }
    TDateTime DateEnd() const { return m_dateEnd; }
    // Rebuild the days when the period stays valid; setting a start on or after the end (or an
    // end on or before the start) only stores it.
    void SetDateStart(TDateTime date);
    void SetDateEnd(TDateTime date);
    // Store without rebuilding.
    void _SetDateStart(TDateTime date) { m_dateStart = date; }
    void _SetDateEnd(TDateTime date) { m_dateEnd = date; }
    TDateTime DatePos() const { return m_datePos; }
    // Kept within the period.
    void SetDatePos(TDateTime date);
    double DayWidth() const { return m_dayWidth; }
    void SetDayWidth(double width);
    int ScrollBarPos() const { return m_scrollBarPos; }
    void SetScrollBarPos(int position);
    // Builds the day list again from calendar, period and day width, and hands the period to
    // the chart's document.
    void RebuildDays();
    bool IsBusy() const { return m_busy; }

    // ---- rows -------------------------------------------------------------------------------
    TKX_DateRulerStyle Style() const { return m_style; }
    void SetStyle(TKX_DateRulerStyle style);
    const TKX_DateSectionList &DateSections() const { return m_sections; }
    TKX_DateSection *AddSection(TKX_DateSectionStyle kind);
    int SectHeight() const { return m_sectHeight; }
    void SetSectHeight(int height);
    // Rows x row height.
    int Height() const { return m_sections.Count() * m_sectHeight; }
    bool UpsideDown() const { return m_upsideDown; }
    void SetUpsideDown(bool upsideDown) { m_upsideDown = upsideDown; }
    TKX_DROrientation Orientation() const { return m_orientation; }
    void SetOrientation(TKX_DROrientation orientation) { m_orientation = orientation; }
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    const QFont &Font() const { return m_font; }
    void SetFont(const QFont &font) { m_font = font; }
    // When set, days are laid out over 24 hours (also set on the day list).
    void SetShowNonWorkingHours(bool show);

    // ---- colours (Windows colour numbers) ---------------------------------------------------
    TColor ColorWeekend() const { return m_colorWeekend; }
    void SetColorWeekend(TColor color) { SetDayColor(m_colorWeekend, color); }
    TColor ColorBankHoliday() const { return m_colorBankHoliday; }
    void SetColorBankHoliday(TColor color) { SetDayColor(m_colorBankHoliday, color); }
    TColor ColorInfoDay() const { return m_colorInfoDay; }
    void SetColorInfoDay(TColor color) { SetDayColor(m_colorInfoDay, color); }
    TColor ColorHoliday() const { return m_colorHoliday; }
    void SetColorHoliday(TColor color) { SetDayColor(m_colorHoliday, color); }
    TColor ColorToday() const { return m_colorToday; }
    void SetColorToday(TColor color) { SetDayColor(m_colorToday, color); }
    TColor ColorNotWorkingH() const { return m_colorNotWorkingH; }
    void SetColorNotWorkingH(TColor color) { SetDayColor(m_colorNotWorkingH, color); }
    // Elapsed time; the chart paints it.
    TColor ColorAbgelaufeneZeit() const { return m_colorElapsed; }
    void SetColorAbgelaufeneZeit(TColor color) { m_colorElapsed = color; }
    // Row colours: stored and given to the first row of the kind.
    TColor RowColor(TKX_DateSectionStyle kind) const;
    void SetRowColor(TKX_DateSectionStyle kind, TColor color);

    // The colour of a day's cells: by kind, today's whatever its kind; `rowColor` for a
    // working day.
    TColor DayColor(const TKX_DayNode &node, TColor rowColor, TDateTime today) const;
    // Today's date (whole day), from the program clock at the time of painting.
    TDateTime Today() const;

    // ---- painting ---------------------------------------------------------------------------
    // Whether the ruler has a plan to show: it belongs to a chart that shows a document.
    bool HasDocument() const;
    // Paints every row for the visible part (the ruler's client size).
    void PaintRuler(QPainter &painter, QSize client) const;

    // The ruler's own day list lays days out by the ruler's rows.
    std::optional<TKX_DateRulerStyle> ChartRulerStyle() const override { return m_style; }

private:
    void SetDayColor(TColor &field, TColor color);
    void Repaint() const;
    void HeightChanged() const;

    std::unique_ptr<TKX_CalendarFile> m_ownCalendar;
    std::unique_ptr<TKX_DayList> m_ownDayList;
    TKX_CalendarFile *m_calendar = nullptr;
    TKX_DayList *m_dayList = nullptr;
    TKX_RulerChart *m_chart = nullptr;
    TDateTime m_dateStart = 0;
    TDateTime m_dateEnd = 0;
    TDateTime m_datePos = 0;
    double m_dayWidth = 10;
    int m_scrollBarPos = 0;
    bool m_busy = false;
    TKX_DateRulerStyle m_style = 0;
    TKX_DateSectionList m_sections;
    int m_sectHeight = 30;
    bool m_upsideDown = false;
    TKX_DROrientation m_orientation = droLandscape;
    bool m_flat = false;
    bool m_showNonWorkingHours = false;
    QFont m_font;
    TColor m_colorWeekend;
    TColor m_colorBankHoliday;
    TColor m_colorInfoDay;
    TColor m_colorHoliday;
    TColor m_colorToday;
    TColor m_colorNotWorkingH;
    TColor m_colorElapsed;
    std::array<TColor, 11> m_rowColors{};
};
