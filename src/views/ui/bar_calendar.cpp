// The chart component: its owned parts, properties, the binding to a document, the pointer and
// invalidation.

#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"

#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "calendar/ui/date_ruler.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/plan_painter.h"
#include "foundation/color_table.h"
#include "foundation/font.h"
#include "foundation/ui/ph_scroll_box.h"
#include "views/chart_ruler_document.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/chart_commands.h"
#include "views/ui/chart_cursors.h"
#include "views/ui/table_coupling.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

// The parts get the chart while its d is still being made, so a part may keep the reference here
// but must not call a chart method that reads d.
TKX_BarCalendar::Impl::Impl(TKX_BarCalendar &chart)
    : m_display(chart), m_ownRows(chart), m_canvas(chart), m_rulerRole(chart), m_host(chart),
      m_painter(chart), m_zoom(chart), m_mouse(chart)
{
}

// Defaulted in this file because unique_ptr needs the complete types of the parts it deletes, and
// their headers are included here.
TKX_BarCalendar::Impl::~Impl() = default;

TKX_BarCalendar::TKX_BarCalendar(QWidget *parent)
    : TFlickerFreePaintBox(parent), d(std::make_unique<Impl>(*this))
{
    // Stays in place until the destructor resets it, so the other methods use m_table without a
    // null check; whether a grid is coupled is asked through HasTable() or Grid().
    d->m_table = std::make_unique<TKX_TableCoupling>(*this);
    d->m_input.DefaultStart = [this](const TKX_CalendarRow &row) { return d->m_table->DefaultStartDate(row); };
    // A held bar is kept as layer index and serial number and looked up again on each call, so no
    // pointer to a bar has to outlive a change of the plan. A layer index outside the document
    // gives null.
    d->m_input.FindBar = [this](const TKX_HeldBar &held) -> TKX_BarNode * {
        const TKX_CalendarLayer *layer = LayerAt(held.Layer);
        return layer ? layer->Bars().FindBySerial(held.Serial) : nullptr;
    };
    d->m_input.OnEndInteraction = [this] { d->m_mouse.EndDrag(); };
    // Single shot: each start of the timer gives one call to the mouse part after 150 ms, whereas
    // the tick timer below repeats every 10 ms until the destructor stops it.
    d->m_holdTimer.setInterval(150);
    d->m_holdTimer.setSingleShot(true);
    connect(&d->m_holdTimer, &QTimer::timeout, this, [this] { d->m_mouse.HoldTimerTimer(); });
    d->m_tickTimer.setInterval(10);
    connect(&d->m_tickTimer, &QTimer::timeout, this, [this] { d->m_mouse.CountTick(); });
    d->m_tickTimer.start();
    resize(300, 300);

    d->m_scrollBox = new TphScrollBox(this);
    d->m_scrollBox->SetBorderStyle(TphScrollBox::bsNone);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(d->m_scrollBox);
    auto *inner = new QVBoxLayout(d->m_scrollBox->Client());
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    d->m_ruler = new TKX_DateRuler(d->m_scrollBox->Client());
    d->m_paintBox = new TFlickerFreePaintBox(d->m_scrollBox->Client());
    // The measurer works on the paint box, so it can be given its canvas only after the paint box
    // exists.
    d->m_measurer.SetCanvas(d->m_paintBox);
    inner->addWidget(d->m_ruler);
    inner->addWidget(d->m_paintBox, 1);
    Ruler().SetChart(&d->m_rulerRole);
    // Only the drsM, drsW and drsD bits of the display's rulers reach the ruler's style; other
    // bits are masked out.
    Ruler().SetStyle(d->m_display.VisibleRulers() & (drsM | drsW | drsD));
    d->m_paintBox->setMouseTracking(true);
    // The ruler shows by its cursor whether a day carries a date bookmark.
    d->m_ruler->setMouseTracking(true);
    d->m_paintBox->setFocusPolicy(Qt::StrongFocus);
    d->m_paintBox->installEventFilter(this);
    // The rows need their layout before WatchRowLayout(), which reads the top row from them as its
    // starting value.
    d->m_rows.SetLayout(d->m_layout);
    WatchRowLayout();

    connect(d->m_scrollBox, &TphScrollBox::OnChange, this,
            [this](TphScrollBar *, int kind) { ScrollBoxChange(TKX_ScrollAxis(kind)); });
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnPaint, this,
            [this](QPainter &painter) { d->m_painter.PaintChart(painter); });
    // The painter copies its kept background over the whole picture or fills it first.
    d->m_paintBox->SetPaintsEveryPixel(true);
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnMouseMove, this,
            [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos) {
                d->m_mouse.HandleMouseMove(buttons, modifiers, pos);
            });
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnMouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) {
                d->m_mouse.HandleMouseDown(button, modifiers, pos);
            });
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnMouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) {
                d->m_mouse.HandleMouseUp(button, modifiers, pos);
            });
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnMouseLeave, this, [this] { d->m_mouse.ReportHint(QString()); });
    // The signal's argument is ignored: one signal is one zoom step, whatever value it carries.
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnWheelZoomIn, this, [this](int) { d->m_zoom.ZoomIn(); });
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnWheelZoomOut, this, [this](int) { d->m_zoom.ZoomOut(); });
    // The paint box's diagnostic texts go to the chart's DebugProc, in column 0.
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnDebugText, this, [this](const QString &text) {
        if (DebugProc)
            DebugProc(0, text);
    });
    connect(d->m_scrollBox, &TphScrollBox::OnResize, this, [this] { UpdateScrollBars(); });
    connect(d->m_ruler, &TFlickerFreePaintBox::OnMouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) {
                d->m_mouse.RulerMouseDown(button, modifiers, pos);
            });
    connect(d->m_ruler, &TFlickerFreePaintBox::OnMouseMove, this,
            [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers, QPoint pos) {
                d->m_mouse.RulerMouseMove(buttons, pos);
            });
    connect(d->m_ruler, &TFlickerFreePaintBox::OnMouseUp, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) { d->m_mouse.RulerMouseUp(pos); });
    connect(d->m_ruler, &TFlickerFreePaintBox::OnMouseLeave, this, [this] { d->m_mouse.ReportHint(QString()); });
    d->m_mouse.Wire();
    // Built last, when the ruler, the paint box, the scroll box and the table coupling it can
    // reach through the chart are all there.
    d->m_commands = std::make_unique<TKX_ChartCommands>(*this);
}

TKX_BarCalendar::~TKX_BarCalendar()
{
    // The timers stop first, since their callbacks run into the mouse part, which goes away with
    // d.
    d->m_tickTimer.stop();
    d->m_holdTimer.stop();
    // The layout may belong to the plan window and live on. Its watch calls a lambda that holds
    // this chart, so the watch has to end here, and the view height kept under this chart's key is
    // set to 0.
    d->m_layout->Unwatch(d->m_layoutWatch);
    d->m_layout->SetViewHeight(this, 0);
    // The ruler goes back to days of its own without telling the document.
    Ruler().SetChart(nullptr);
    if (d->m_document) {
        // The document is released only if it still points to this chart's host; another chart may
        // have been bound to it in the meantime.
        if (&d->m_document->Chart() == &d->m_host)
            d->m_document->SetChart(nullptr);
        // The ruler is a child widget and is deleted by the QWidget destructor, after d is gone,
        // so it must let go of the document's calendar and day list now.
        Ruler().UseDocumentDays(nullptr, nullptr);
    }
    // A table that outlives the chart gives the chart's rows back before they go.
    d->m_table.reset();
}

TKX_ActivityTable &TKX_BarCalendar::Table()
{
    // The answer changes when a table is coupled or forgotten, so callers should ask again rather
    // than keep the reference across SetAdvStringGrid().
    if (d->m_table->HasTable())
        return *d->m_table;
    return d->m_ownRows;
}

TKX_AdvStringGrid *TKX_BarCalendar::AdvStringGrid() const
{
    return d->m_table->Grid();
}

void TKX_BarCalendar::SetAdvStringGrid(TKX_AdvStringGrid *grid)
{
    // Must run before the coupling takes the new grid, because AdvStringGrid() reads the old one
    // from it. Otherwise the old table's resizes would go on reaching this chart.
    if (TKX_AdvStringGrid *old = AdvStringGrid())
        old->viewport()->removeEventFilter(this);
    d->m_table->SetAdvStringGrid(grid);
    // The vertical range counts the table rows in view: it follows the table's height.
    if (grid)
        grid->viewport()->installEventFilter(this);
}

bool TKX_BarCalendar::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed, not consumed: the event still goes on to the base class and to
    // the watched widget. The grid is checked for null first, as no table may be coupled.
    if (event->type() == QEvent::Resize &&
        ((AdvStringGrid() && watched == AdvStringGrid()->viewport()) || watched == d->m_paintBox))
        UpdateScrollBars();
    return TFlickerFreePaintBox::eventFilter(watched, event);
}

TKX_DateRulerModel &TKX_BarCalendar::Ruler() const
{
    return d->m_ruler->Ruler();
}

// ---- binding --------------------------------------------------------------------------------

void TKX_BarCalendar::SetBarDocument(TKX_BarDocument *document)
{
    // Binding the same document again does nothing, so a running drag, the day list and the active
    // layer stay as they are.
    if (document == d->m_document)
        return;
    if (d->m_document) {
        // A running mouse action is cancelled while the document is still bound, because undoing
        // it may need the bars and rows that are detached next.
        d->m_mouse.CancelMouseAction();
        if (&d->m_document->Chart() == &d->m_host)
            d->m_document->SetChart(nullptr);
        d->m_rulerDocument.reset();
        d->m_rows.SetActiveLayer(nullptr);
        // The hover pointers lead into the old document and would dangle once it is deleted.
        d->m_input.HoverBar = nullptr;
        d->m_input.HoverLabel = nullptr;
        d->m_document = nullptr;
        d->m_rows.SetDocument(nullptr);
        d->m_layout->SetDocument(nullptr);
        d->m_timeGrid.Bind(nullptr);
        Ruler().UseDocumentDays(nullptr, nullptr);
        // The table is told while the chart has no document. A switch from one document to another
        // therefore reports twice: once with none, once with the new one.
        d->m_table->DocumentChanged();
    }
    if (!document)
        return;
    d->m_document = document;
    d->m_rows.SetDocument(document);
    d->m_layout->SetDocument(document);
    d->m_timeGrid.Bind(&Ruler());
    d->m_document->SetChart(&d->m_host);
    d->m_rulerDocument = std::make_unique<TKX_ChartRulerDocument>(*document);
    // The document's calendar and day list replace the ruler's own.
    d->m_document->SetCalendarFileValue(QString());
    d->m_document->SetCalendarFile(d->m_document->DataFolder() + QStringLiteral("D_BW.cal"));
    // The document takes over the ruler's day width and date range, so the chart goes on showing
    // the same period at the same scale after binding.
    d->m_document->DayWidth = Ruler().DayWidth();
    d->m_document->BuildDayList(Ruler().DateStart(), Ruler().DateEnd());
    // The ruler works on the document's own calendar and day list through pointers, which is why
    // unbinding has to pass null for both.
    Ruler().UseDocumentDays(&d->m_document->Calendar(), d->m_document->DayList());
    d->m_table->DocumentChanged();
    // Layer 1 is switched off before layer 0 is switched on. A document with a single layer skips
    // the first step, and layers from index 2 on are left as they are.
    if (TKX_CalendarLayer *second = LayerAt(1))
        second->SetActive(false);
    if (TKX_CalendarLayer *first = LayerAt(0))
        first->SetActive(true);
    UpdateScrollBars();
}

TKX_RulerDocument *TKX_BarCalendar::RulerDocument() const
{
    return d->m_rulerDocument.get();
}

TKX_CalendarLayer *TKX_BarCalendar::LayerAt(int index) const
{
    // Without a document, or with an index out of range, the answer is null, so callers can ask
    // for a layer that may not exist.
    if (!d->m_document || index < 0 || index >= d->m_document->Layers().Count())
        return nullptr;
    return d->m_document->Layers().GetItem(index);
}

// ---- properties -----------------------------------------------------------------------------

void TKX_BarCalendar::SetStartAtWHours(bool start)
{
    d->m_startAtWHours = start;
    if (d->m_document)
        d->m_document->StartAtWHours = start;
}

// ---- row mapping ----------------------------------------------------------------------------

int TKX_BarCalendar::TopRowOffset() const
{
    return d->m_rows.TopRowOffset();
}

void TKX_BarCalendar::SetTopGridRow(int gridRow)
{
    // Always to the row's top: the offset may stand inside that row (its heights changed since),
    // where the row counts as the top row already. The row's top as the document stacks it now.
    d->m_layout->TakeHeightsFromDocument();
    d->m_rows.SetTopGridRow(gridRow);
}

void TKX_BarCalendar::RowHeightsChanged()
{
    // Only the first change since the last pass queues a call; ten rows changed in one operation
    // lead to one reading of the heights.
    if (std::exchange(d->m_rowHeightsDue, true))
        return;
    // Queued, so it runs from the event loop after the current operation has returned. With the
    // chart as context object, Qt drops the call if the chart is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the heights are read, so a change reported during the reading queues
            // another pass instead of being lost.
            d->m_rowHeightsDue = false;
            d->m_layout->TakeHeightsFromDocument();
        },
        Qt::QueuedConnection);
}

TKX_RowLayout &TKX_BarCalendar::RowLayout() const
{
    // SetRowLayout() turns null into the chart's own layout, so this pointer can be dereferenced
    // without a check.
    return *d->m_layout;
}

void TKX_BarCalendar::SetRowLayout(TKX_RowLayout *layout)
{
    TKX_RowLayout *next = layout ? layout : &d->m_ownLayout;
    if (next == d->m_layout)
        return;
    // The watch handle belongs to the old layout and must be ended there before m_layout changes.
    d->m_layout->Unwatch(d->m_layoutWatch);
    d->m_layout->SetViewHeight(this, 0);
    d->m_layout = next;
    d->m_rows.SetLayout(next);
    // The new layout gets the document before the chart starts to watch it, so WatchRowLayout()
    // takes its starting offset and top row from the document's rows.
    next->SetDocument(d->m_document);
    WatchRowLayout();
    d->m_table->RowLayoutChanged();
    if (d->m_document)
        UpdateScrollBars();
}

void TKX_BarCalendar::WatchRowLayout()
{
    // These two values are the base for the next scroll: RowLayoutChanged() compares against them
    // to find the distance and whether the top row changed.
    d->m_shownOffset = d->m_layout->Offset();
    d->m_shownTopRow = d->m_rows.TopGridRow();
    d->m_layoutWatch = d->m_layout->Watch(
        [this](TKX_GridRowLayout::Change change) { RowLayoutChanged(change == TKX_GridRowLayout::Change::Heights); });
}

void TKX_BarCalendar::RowLayoutChanged(bool heights)
{
    if (!d->m_document)
        return;
    // The scroll bar is brought up to date for both kinds of change. A change of heights then
    // needs just a posted repaint, while a scroll goes on below and paints at once.
    ShowRowRange();
    if (heights) {
        Invalidate();
        return;
    }
    // The rows scrolled (by the scroll bar, the table's keys, the wheel over either): the chart
    // shows the rows that the table shows.
    const int64_t offset = d->m_layout->Offset();
    const int top = d->m_rows.TopGridRow();
    d->m_rows.SetScrolling(true);
    // Scrolling inside one row moves the offset but not the top row, and then the event is not
    // fired.
    if (top != d->m_shownTopRow && OnTopRowChange)
        OnTopRowChange(d->m_shownTopRow, d->m_rows.DocumentRowOf(top));
    // LinkStart counts from the top of all rows and PressPoint from the top of the view. With
    // LinkStart at y 500 and an offset of 120, the press point moves to 380.
    d->m_input.PressPoint.setY(d->m_input.LinkStart.y() - TopRowOffset());
    // A bar being dragged moves with the rows by as much as they scrolled.
    d->m_input.DragShift = int(d->m_shownOffset - offset);
    // Stored only after the shift was taken from it: scrolling from 200 to 260 gives a DragShift
    // of -60, so the dragged bar goes up with its row.
    d->m_shownOffset = offset;
    d->m_shownTopRow = top;
    d->m_rows.SetScrolling(false);
    // Painted directly and not through update(), because DragShift holds for this one painting and
    // is set back to 0 right after. While painting is suspended the offset and top row are still
    // recorded.
    if (!d->m_paintSuspended)
        d->m_paintBox->Repaint();
    d->m_input.DragShift = 0;
}

// ---- cursors --------------------------------------------------------------------------------

void TKX_BarCalendar::SetPaintBoxCursor(TKX_ChartCursor cursor)
{
    d->m_input.Cursor = cursor;
    d->m_paintBox->setCursor(d->m_mouse.Cursors().Cursor(cursor));
}

// ---- invalidation and suspension ------------------------------------------------------------

void TKX_BarCalendar::Repaint()
{
    d->m_paintBox->Repaint();
}

void TKX_BarCalendar::Invalidate()
{
    // update() only posts a paint event, and Qt merges several into one. Unlike InvalidateArea(),
    // this is not held back by HoldAreaInvalidation().
    d->m_paintBox->update();
}

void TKX_BarCalendar::InvalidateArea(const QRect &rect)
{
    if (d->m_areaHolds > 0) {
        // The union is the bounding rectangle: 10 by 10 areas at (0,0) and (100,50) become one of
        // 110 by 60 at (0,0), including the space between them.
        d->m_heldArea |= rect;
        return;
    }
    d->m_paintBox->update(rect);
}

void TKX_BarCalendar::HoldAreaInvalidation()
{
    // Holds nest, so each one needs its own release; the gathered area is asked for when the count
    // is back at 0.
    ++d->m_areaHolds;
}

void TKX_BarCalendar::ReleaseAreaInvalidation()
{
    // A release without a hold is ignored and cannot push the count below 0. An inner release only
    // counts down.
    if (d->m_areaHolds <= 0 || --d->m_areaHolds > 0)
        return;
    // Taking the area also empties it, so the next hold does not start with old rectangles.
    const QRect area = std::exchange(d->m_heldArea, QRect());
    if (!area.isEmpty())
        d->m_paintBox->update(area);
}

void TKX_BarCalendar::SetPaintSuspended(bool suspended)
{
    // A plain flag that does not nest. Switching it off repaints nothing by itself, so the caller
    // has to ask for a repaint.
    d->m_paintSuspended = suspended;
}

void TKX_BarCalendar::BeginUpdate()
{
    // Only the outermost call locks the paint box. Inner pairs just count, so methods that use the
    // pair themselves can be called inside another update.
    if (d->m_updateDepth++ == 0)
        d->m_paintBox->SetPaintLocked(true);
}

void TKX_BarCalendar::EndUpdate()
{
    if (d->m_updateDepth > 0 && --d->m_updateDepth == 0) {
        // Unlocked first, so that the scroll bar update and the repaint that follow find the paint
        // box ready to paint. An EndUpdate() without a BeginUpdate() does nothing.
        d->m_paintBox->SetPaintLocked(false);
        UpdateScrollBars();
        Invalidate();
    }
}

TKX_ChartHost &TKX_BarCalendar::Host()
{
    // The host is a member of d, as are the other parts returned by reference below, so the
    // reference is valid only as long as the chart lives.
    return d->m_host;
}

TKX_ChartCanvas &TKX_BarCalendar::Canvas()
{
    return d->m_canvas;
}

TKX_ChartOwnRows &TKX_BarCalendar::OwnRows()
{
    return d->m_ownRows;
}

TKX_TextMeasuring &TKX_BarCalendar::Measuring()
{
    return d->m_measurer;
}

TKX_BarDocument *TKX_BarCalendar::BarDocument() const
{
    return d->m_document;
}

TKX_TableCoupling &TKX_BarCalendar::TableCoupling() const
{
    return *d->m_table;
}

TKX_DateRuler *TKX_BarCalendar::DateRuler() const
{
    return d->m_ruler;
}

TFlickerFreePaintBox *TKX_BarCalendar::PaintBox() const
{
    // The inner paint box that shows the bars and gets the mouse, not the chart itself, although
    // both are of the same class.
    return d->m_paintBox;
}

TphScrollBox *TKX_BarCalendar::ScrollBox() const
{
    return d->m_scrollBox;
}

TKX_Numbering &TKX_BarCalendar::RowNumbering()
{
    return d->m_numbering;
}

TKX_ChartCommands &TKX_BarCalendar::Commands() const
{
    return *d->m_commands;
}

TKX_KoordBitmapList &TKX_BarCalendar::KoordBitmaps()
{
    return d->m_koordBitmaps;
}

TKX_ChartDisplay &TKX_BarCalendar::Display()
{
    return d->m_display;
}

bool TKX_BarCalendar::StartAtWHours() const
{
    return d->m_startAtWHours;
}

TKX_ChartRowMap &TKX_BarCalendar::Rows()
{
    return d->m_rows;
}

const TKX_ChartRowMap &TKX_BarCalendar::Rows() const
{
    return d->m_rows;
}

TKX_ChartTimeGrid &TKX_BarCalendar::TimeGrid()
{
    return d->m_timeGrid;
}

const TKX_ChartTimeGrid &TKX_BarCalendar::TimeGrid() const
{
    return d->m_timeGrid;
}

TKX_ChartZoom &TKX_BarCalendar::Zoom()
{
    return d->m_zoom;
}

TKX_CalendarRow *TKX_BarCalendar::RowAtY(int y) const
{
    return d->m_rows.RowAtY(y);
}

TKX_ChartMouse &TKX_BarCalendar::Mouse()
{
    return d->m_mouse;
}

TKX_ChartInputState &TKX_BarCalendar::Input()
{
    return d->m_input;
}

const TKX_ChartInputState &TKX_BarCalendar::Input() const
{
    return d->m_input;
}

TKX_ChartPainter &TKX_BarCalendar::Painter()
{
    return d->m_painter;
}

bool TKX_BarCalendar::PaintSuspended() const
{
    return d->m_paintSuspended;
}

const std::set<int> &TKX_BarCalendar::ChosenGridRows() const
{
    // Reads the chart's own rows directly, not through Table(), so the answer comes from there
    // even while a table is coupled.
    return d->m_ownRows.Chosen();
}

bool TKX_BarCalendar::JoinPending() const
{
    return d->m_joinPending;
}

void TKX_BarCalendar::SetJoinPending(bool pending)
{
    d->m_joinPending = pending;
    // While the chart waits for the target the table selects and edits nothing.
    if (TKX_AdvStringGrid *grid = AdvStringGrid())
        grid->SelectionSuspended = pending;
}

TKX_BarSnapshot &TKX_BarCalendar::Snapshot()
{
    return d->m_snapshot;
}
