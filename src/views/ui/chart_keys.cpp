// The smaller input handlers of the chart: keys during a drag, scroll requests of the wheel and
// the middle-button panning, the automatic scrolling at the edges (a timer, never a loop that
// pumps events), the end of a drag when the window loses the focus, and the hint texts.

#include "views/ui/chart_mouse.h"

#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "document/plan/row_book_list.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "foundation/ui/ph_scroll_box.h"

#include <QGuiApplication>
#include <QLocale>
#include <QWindow>

#include <cmath>

namespace
{
using M = TKX_ChartEditMode;

bool IsBarDrag(M mode)
{
    return mode == M::MovingBar || mode == M::MovingSelection || mode == M::CopyingBar ||
           mode == M::CopyingSelection;
}

bool IsDragRunning(M mode)
{
    return mode != M::Idle && mode != M::ShapeTool && mode != M::LabelTool && mode != M::JoinMulti &&
           mode != M::JoinGroup && mode != M::SiGeTarget;
}

// A date as the hints show it: the long date, or with the time when it has one.
QString HintDate(TDateTime date)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QDateTime when = DateTimeToQDateTime(date);
    if (date != std::trunc(date))
        return german.toString(when, QStringLiteral("MMMM d, yyyy : hh:mm"));
    return german.toString(when.date(), QLocale::LongFormat);
}
} // namespace

TKX_ChartMouse::TKX_ChartMouse(TKX_BarCalendar &chart) : m_chart(chart)
{
    // The automatic scrolling repeats while the pointer stays beyond an edge; a move brings a
    // new pointer place, the release or a cancel stop it.
    m_autoScroll.setInterval(30);
    QObject::connect(&m_autoScroll, &QTimer::timeout, [this] { AutoScrollStep(m_lastPos); });
}

void TKX_ChartMouse::Wire()
{
    TFlickerFreePaintBox *box = m_chart.d->m_paintBox;
    QObject::connect(box, &TFlickerFreePaintBox::OnKeyDown, &m_chart,
                     [this](int key, Qt::KeyboardModifiers modifiers) { ChartKeyDown(key, modifiers); });
    QObject::connect(
        box, &TFlickerFreePaintBox::OnScrollRequest, &m_chart, [this](int kind, int delta, bool *handled) {
            const bool done = ChartScrollRequest(kind == TFlickerFreePaintBox::skHorizontal, delta);
            if (handled)
                *handled = done;
        });
    // A drag ends when its window loses the focus: its release may never come.
    if (qGuiApp)
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &m_chart, [this](QWindow *window) {
            const QWidget *top = m_chart.window();
            if (IsDragRunning(m_chart.d->m_input.Mode) && top && top->windowHandle() != window)
                CancelMouseAction();
        });
}

void TKX_ChartMouse::ChartKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    if (key == Qt::Key_Escape) {
        if (input.Mode != M::Idle)
            CancelMouseAction();
        return;
    }
    // The press of a modifier key is not always reported with its own modifier.
    if (key == Qt::Key_Shift)
        modifiers |= Qt::ShiftModifier;
    else if (key == Qt::Key_Control)
        modifiers |= Qt::ControlModifier;
    // Shift over a bar shows the link cursor at once; Ctrl switches a drag between moving and
    // copying at once: the last mouse move runs again with the keys held now.
    const bool replay = (input.HoverBar && !modifiers.testFlag(Qt::ControlModifier)) || IsBarDrag(input.Mode);
    if (!replay)
        return;
    input.SyntheticMove = true;
    HandleMouseMove(IsBarDrag(input.Mode) ? Qt::LeftButton : Qt::NoButton, modifiers, m_lastPos);
    input.SyntheticMove = false;
}

bool TKX_ChartMouse::ChartScrollRequest(bool horizontal, int delta)
{
    if (!m_chart.d->m_document)
        return false;
    // Rows are scrolled by whole rows in the layout the table shares.
    if (!horizontal)
        return m_chart.ScrollRows(delta == 0 ? -1 : delta);
    TphScrollBar &bar = m_chart.d->m_scrollBox->HorzScrollBar();
    const int position = bar.Position() + delta;
    const bool back = delta < 0;
    if ((back && position < 0) || (!back && position >= bar.Max()) || delta == 0)
        return false;
    bar.SetPosition(position);
    m_chart.ScrollBoxChange(horizontal ? TKX_ScrollAxis::Horizontal : TKX_ScrollAxis::Vertical);
    return true;
}

int TKX_ChartMouse::EdgeSideOf(QPoint pos) const
{
    const QWidget *box = m_chart.d->m_paintBox;
    int side = 0;
    if (pos.x() <= 0)
        side = 3;
    if (pos.y() <= 0)
        side = 4;
    if (pos.x() > box->width())
        side = 1;
    if (pos.y() > box->height())
        side = 2;
    return side;
}

void TKX_ChartMouse::AutoScrollStep(QPoint pos)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    const M mode = input.Mode;
    const bool bars = IsBarDrag(mode);
    const bool horizontal = mode == M::RangeSelect || mode == M::SizingStart || mode == M::SizingEnd ||
                            mode == M::RulerDrag || (bars && input.AxisLock == 1);
    const bool vertical = bars && input.AxisLock == 0;
    input.EdgeSide = m_chart.d->m_document ? EdgeSideOf(pos) : 0;
    bool acted = false;
    if (horizontal && (input.EdgeSide == 1 || input.EdgeSide == 3)) {
        TphScrollBar &bar = m_chart.d->m_scrollBox->HorzScrollBar();
        int step = 0;
        if (input.EdgeSide == 1) {
            const int overshoot = pos.x() - m_chart.d->m_paintBox->width();
            step = overshoot < 15 ? std::abs(overshoot) : std::abs(int(std::lround(overshoot / 15.0)));
        } else {
            step = -std::abs(int(std::lround(pos.x() / 15.0)));
        }
        const int position = bar.Position() + step;
        if (step != 0 && position >= 0 && position < bar.Max()) {
            bar.SetPosition(position);
            m_chart.ScrollBoxChange(TKX_ScrollAxis::Horizontal);
            acted = true;
        }
    } else if (vertical && (input.EdgeSide == 2 || input.EdgeSide == 4)) {
        acted = m_chart.ScrollRows(input.EdgeSide == 2 ? 1 : -1);
    }
    if (!acted) {
        input.EdgeSide = 0;
        m_autoScroll.stop();
        return;
    }
    // The drag follows the view under the pointer that stays where it is.
    if (mode == M::RangeSelect)
        DragRange(pos);
    else if (bars)
        DragBars(pos, m_lastModifiers);
    else if (mode == M::RulerDrag)
        RulerDragFollows(pos);
    else
        DragStretch(pos);
}

QString TKX_ChartMouse::DayHintText(TDateTime date) const
{
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (!days || date <= 0)
        return {};
    const int index = days->IndexOfDate(std::trunc(date));
    const TKX_DayNode *day = index >= 0 ? days->GetDay(index) : nullptr;
    if (!day)
        return {};
    QString text = HintDate(date) + QStringLiteral(" [%1%2]").arg(QStringLiteral("KW")).arg(day->IsoWeek);
    if (date == std::trunc(date) && std::trunc(date) == std::trunc(ClockNow()))
        text += QStringLiteral("\r\nHeute");
    if (const QString note = day->Note(); !note.isEmpty())
        text += QStringLiteral("\r\n") + note;
    return text;
}

QString TKX_ChartMouse::PointerHintText(QPoint pos) const
{
    const TKX_ChartInputState &input = m_chart.d->m_input;
    const TDateTime date = PointerDate(pos.x());
    QString text = DayHintText(date);
    // The lines join with a line feed before the carriage return, as the program always showed
    // them.
    const QString lineBreak = QStringLiteral("\n\r");
    if (input.HoverBar)
        if (const QString caption = input.HoverBar->GetCaption(); !caption.isEmpty())
            text = caption + lineBreak + text;
    int layerIndex = -1;
    const int rowNumber = m_chart.d->m_rows.RowNumberAtY(layerIndex, pos.y() + m_chart.TopRowOffset());
    if (const TKX_CalendarLayer *layer = m_chart.LayerAt(layerIndex); layer && rowNumber > 0)
        if (const TKX_CalendarRow *row = layer->GetRow(rowNumber); row && row->BookMark)
            text += lineBreak + row->BookMark->Name();
    if (TKX_DayList *days = m_chart.d->m_timeGrid.Days(); days && date > 0) {
        const int index = days->IndexOfDate(std::trunc(date));
        if (const TKX_DayNode *day = index >= 0 ? days->GetDay(index) : nullptr; day && day->ColBookmark)
            text += lineBreak + day->ColBookmark->MarkName();
    }
    return text;
}

QString TKX_ChartMouse::RangeHintText() const
{
    const TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    const TKX_CalendarLayer *layer = m_chart.LayerAt(input.PressLayer);
    if (!days || input.PressDate <= 0 || !layer)
        return {};
    auto dated = [days](TDateTime date) {
        const int index = days->IndexOfDate(std::trunc(date));
        const TKX_DayNode *day = index >= 0 ? days->GetDay(index) : nullptr;
        return HintDate(date) +
               QStringLiteral(" [%1%2]").arg(QStringLiteral("KW")).arg(day ? day->IsoWeek : 0);
    };
    const TDateTime pointer = input.PointerDate > 0 ? input.PointerDate : input.PressDate;
    return QStringLiteral("Zeile Nr.: %1\r\n").arg(input.PressRow) +
           QStringLiteral("Layer Name.: %1\r\n").arg(layer->Caption) + dated(input.PressDate) +
           QStringLiteral("\r\n") + dated(pointer);
}
