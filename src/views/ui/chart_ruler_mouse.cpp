// The date ruler's mouse handling: date bookmarks are added by a press on a day, dragged to
// another day, and deleted (after a question) by a press and release on the same day.

#include "views/ui/chart_mouse.h"

#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "calendar/ui/date_ruler.h"
#include "document/plan/bar_document.h"
#include "document/plan/col_book_list.h"
#include "foundation/prompt.h"

namespace
{
using M = TKX_ChartEditMode;

// The modes of other drags and choices, in which the ruler only shows the default cursor.
bool RulerIgnores(TKX_ChartEditMode mode)
{
    switch (mode) {
    case M::MovingBar:
    case M::ShapeTool:
    case M::JoinMulti:
    case M::JoinGroup:
    case M::LabelMove:
    case M::LabelFrame:
    case M::LabelTool:
    case M::SiGeTarget:
    case M::LabelResize:
        return true;
    default:
        return false;
    }
}

TKX_ColBookMark *BookmarkOf(const TKX_DayNode *day)
{
    return day ? dynamic_cast<TKX_ColBookMark *>(day->ColBookmark) : nullptr;
}
} // namespace

void TKX_ChartMouse::RulerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)
{
    TKX_BarDocument *document = m_chart.d->m_document;
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_DateRuler *ruler = m_chart.d->m_ruler;
    if (!document || document->IsReadOnly() || input.Mode == M::JoinMulti || input.Mode == M::JoinGroup ||
        input.Mode == M::SiGeTarget)
        return;
    if (button == Qt::RightButton) {
        ruler->setCursor(m_cursors.Cursor(ccDefault));
        return;
    }
    TKX_DayList *days = document->DayList();
    if (button != Qt::LeftButton || modifiers.testFlag(Qt::ShiftModifier) || !days)
        return;
    TKX_DayNode *day = days->DayAtPixel(pos.x() + m_chart.HorizontalScrollPosition());
    if (!day)
        return;
    days->ResetDayTime(day);
    input.RulerDragDate = day->Date;
    if (TKX_ColBookMark *mark = BookmarkOf(day)) {
        input.Mode = M::RulerDrag;
        input.DraggedColBook = mark;
        input.AskDeleteColBook = true;
    } else {
        // The list announces the new bookmark itself.
        if (!document->ColBookMarks().AddBookmark(QString(), -1, day->Date, day->Date, false))
            return;
        ruler->setCursor(m_cursors.Cursor(ccHandFlat));
        input.Mode = M::RulerDrag;
        input.DraggedColBook = BookmarkOf(day);
        input.AskDeleteColBook = false;
    }
    ruler->update();
    m_chart.Invalidate();
}

void TKX_ChartMouse::RulerMouseMove(Qt::MouseButtons buttons, QPoint pos)
{
    TKX_BarDocument *document = m_chart.d->m_document;
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_DateRuler *ruler = m_chart.d->m_ruler;
    if (!document)
        return;
    if (document->IsReadOnly()) {
        ruler->setCursor(m_cursors.Cursor(ccNoDrop));
        return;
    }
    if (RulerIgnores(input.Mode)) {
        if (!buttons.testFlag(Qt::LeftButton))
            ruler->setCursor(m_cursors.Cursor(ccDefault));
        return;
    }
    TKX_DayList *days = document->DayList();
    TKX_DayNode *day = days ? days->DayAtPixel(pos.x() + m_chart.HorizontalScrollPosition()) : nullptr;
    if (!day)
        return;
    days->ResetDayTime(day);
    TKX_ColBookMark *onDay = BookmarkOf(day);
    if (input.Mode == M::Idle) {
        ruler->setCursor(m_cursors.Cursor(onDay ? ccHandFlat : ccColBook));
    } else if (input.Mode == M::RulerDrag && input.DraggedColBook) {
        if (onDay && onDay != input.DraggedColBook) {
            input.AskDeleteColBook = false;
        } else {
            input.DraggedColBook->SetDateFrom(day->Date);
            if (day->Date != input.RulerDragDate)
                input.AskDeleteColBook = false;
            input.RulerDragDate = day->Date;
        }
        ruler->update();
        m_chart.Invalidate();
    }
    ReportHint(DayHintText(day->Date));
    FollowRulerEdge(pos);
}

void TKX_ChartMouse::FollowRulerEdge(QPoint pos)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    if (input.Mode != M::RulerDrag || !input.DraggedColBook)
        return;
    // The pointer beyond the left or right edge of the chart scrolls it, a step per tick of the
    // automatic scrolling's timer, until the pointer comes back or the end is reached. The
    // ruler's x is the paint box's; its y is taken as inside, so that only the sides count.
    const QWidget *box = m_chart.d->m_paintBox;
    const QPoint inBox(box->mapFromGlobal(m_chart.d->m_ruler->mapToGlobal(pos)).x(), box->height() / 2);
    m_lastPos = inBox;
    input.EdgeSide = EdgeSideOf(inBox);
    if (input.EdgeSide == 1 || input.EdgeSide == 3) {
        if (!m_autoScroll.isActive())
            m_autoScroll.start();
    } else {
        m_autoScroll.stop();
    }
}

void TKX_ChartMouse::RulerDragFollows(QPoint boxPos)
{
    TKX_ChartInputState &input = m_chart.d->m_input;
    TKX_DayList *days = m_chart.d->m_document ? m_chart.d->m_document->DayList() : nullptr;
    TKX_DayNode *day = days ? days->DayAtPixel(boxPos.x() + m_chart.HorizontalScrollPosition()) : nullptr;
    if (!day || !input.DraggedColBook)
        return;
    days->ResetDayTime(day);
    TKX_ColBookMark *onDay = BookmarkOf(day);
    if (onDay && onDay != input.DraggedColBook)
        return;
    input.DraggedColBook->SetDateFrom(day->Date);
    if (day->Date != input.RulerDragDate)
        input.AskDeleteColBook = false;
    input.RulerDragDate = day->Date;
    m_chart.d->m_ruler->update();
    m_chart.Invalidate();
}

void TKX_ChartMouse::RulerMouseUp(QPoint pos)
{
    Q_UNUSED(pos);
    TKX_BarDocument *document = m_chart.d->m_document;
    TKX_ChartInputState &input = m_chart.d->m_input;
    if (!document || input.Mode != M::RulerDrag)
        return;
    if (input.AskDeleteColBook && input.DraggedColBook &&
        CurrentPrompt().Ask(pkConfirmation, QStringLiteral("Möchten Sie das Lesezeichen löschen?"), pbYes | pbNo,
                            prNo) == prYes) {
        // The bookmark of the day it stands on now goes.
        document->ColBookMarks().DeleteAt(input.DraggedColBook->DateFrom());
        m_chart.d->m_ruler->update();
        m_chart.Invalidate();
    }
    m_autoScroll.stop();
    input.EdgeSide = 0;
    m_chart.d->m_ruler->setCursor(m_cursors.Cursor(ccDefault));
    input.Mode = M::Idle;
    input.DraggedColBook = nullptr;
    input.AskDeleteColBook = false;
    if (document->OnColBookListChanged)
        document->OnColBookListChanged(document);
}
