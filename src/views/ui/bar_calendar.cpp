// The chart component: its owned parts, properties, the binding to a document, the pointer and
// invalidation.

#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"

#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "calendar/ui/date_ruler.h"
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

namespace
{
QPen LinePen(TColor color, Qt::PenStyle style, int width = 1)
{
    QPen pen(TColorToQColor(color));
    pen.setStyle(style);
    pen.setWidth(width);
    return pen;
}
} // namespace

TKX_BarCalendar::Impl::Impl(TKX_BarCalendar &chart)
    : m_dayLine(LinePen(clGray, Qt::DotLine), gInFront), m_weekLine(LinePen(clGray, Qt::SolidLine), gInFront),
      m_monthLine(LinePen(clBlack, Qt::SolidLine), gInFront),
      m_rowLine(LinePen(clGray, Qt::SolidLine), gBehind),
      m_boldLayerLine(LinePen(clGray, Qt::SolidLine, 2), gInFront),
      m_hourLine(LinePen(clSilver, Qt::SolidLine), gInFront),
      m_halfHourLine(LinePen(clSilver, Qt::SolidLine), gInFront),
      m_quotHourLine(LinePen(clSilver, Qt::SolidLine), gInFront), m_ownRows(chart), m_canvas(chart),
      m_rulerRole(chart), m_host(chart), m_painter(chart), m_zoom(chart), m_mouse(chart)
{
}

TKX_BarCalendar::Impl::~Impl() = default;

TKX_BarCalendar::TKX_BarCalendar(QWidget *parent)
    : TFlickerFreePaintBox(parent), d(std::make_unique<Impl>(*this))
{
    d->m_table = std::make_unique<TKX_TableCoupling>(*this);
    d->m_holdTimer.setInterval(150);
    d->m_holdTimer.setSingleShot(true);
    connect(&d->m_holdTimer, &QTimer::timeout, this, [this] { d->m_mouse.HoldTimerTimer(); });
    d->m_tickTimer.setInterval(10);
    connect(&d->m_tickTimer, &QTimer::timeout, this, [this] { CountTick(); });
    d->m_tickTimer.start();
    resize(300, 300);

    for (TKX_GridLine *line : {&d->m_dayLine, &d->m_weekLine, &d->m_monthLine, &d->m_rowLine, &d->m_boldLayerLine,
                               &d->m_hourLine, &d->m_halfHourLine, &d->m_quotHourLine})
        line->OnGridLineChange = [this] { Invalidate(); };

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
    d->m_measurer.SetCanvas(d->m_paintBox);
    inner->addWidget(d->m_ruler);
    inner->addWidget(d->m_paintBox, 1);
    Ruler().SetChart(&d->m_rulerRole);
    Ruler().SetStyle(d->m_visibleRulers & (drsM | drsW | drsD));
    d->m_paintBox->setMouseTracking(true);
    d->m_paintBox->setFocusPolicy(Qt::StrongFocus);

    connect(d->m_scrollBox, &TphScrollBox::OnChange, this,
            [this](TphScrollBar *, int kind) { ScrollBoxChange(TKX_ScrollAxis(kind)); });
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnPaint, this,
            [this](QPainter &painter) { d->m_painter.PaintChart(painter); });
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
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnWheelZoomIn, this, [this](int) { d->m_zoom.ZoomIn(); });
    connect(d->m_paintBox, &TFlickerFreePaintBox::OnWheelZoomOut, this, [this](int) { d->m_zoom.ZoomOut(); });
    connect(d->m_scrollBox, &TphScrollBox::OnResize, this, [this] { UpdateScrollBars(); });
    d->m_mouse.Wire();
    d->m_commands = std::make_unique<TKX_ChartCommands>(*this);
}

TKX_BarCalendar::~TKX_BarCalendar()
{
    d->m_tickTimer.stop();
    d->m_holdTimer.stop();
    // The ruler goes back to days of its own without telling the document.
    Ruler().SetChart(nullptr);
    if (d->m_document) {
        if (&d->m_document->Chart() == &d->m_host)
            d->m_document->SetChart(nullptr);
        Ruler().UseDocumentDays(nullptr, nullptr);
    }
}

TKX_ActivityTable &TKX_BarCalendar::Table()
{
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
    if (TKX_AdvStringGrid *old = AdvStringGrid())
        old->viewport()->removeEventFilter(this);
    d->m_table->SetAdvStringGrid(grid);
    // The vertical range counts the table rows in view: it follows the table's height.
    if (grid)
        grid->viewport()->installEventFilter(this);
}

bool TKX_BarCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && AdvStringGrid() && watched == AdvStringGrid()->viewport())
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
    if (document == d->m_document)
        return;
    if (d->m_document) {
        d->m_mouse.CancelMouseAction();
        if (&d->m_document->Chart() == &d->m_host)
            d->m_document->SetChart(nullptr);
        d->m_rulerDocument.reset();
        d->m_rows.SetActiveLayer(nullptr);
        d->m_input.HoverBar = nullptr;
        d->m_input.HoverLabel = nullptr;
        d->m_document = nullptr;
        d->m_rows.SetDocument(nullptr);
        d->m_timeGrid.Bind(nullptr);
        Ruler().UseDocumentDays(nullptr, nullptr);
        d->m_table->DocumentChanged();
    }
    if (!document)
        return;
    d->m_document = document;
    d->m_rows.SetDocument(document);
    d->m_timeGrid.Bind(&Ruler());
    d->m_document->SetChart(&d->m_host);
    d->m_rulerDocument = std::make_unique<TKX_ChartRulerDocument>(*document);
    // The document's calendar and day list replace the ruler's own.
    d->m_document->SetCalendarFileValue(QString());
    d->m_document->SetCalendarFile(d->m_document->DataFolder() + QStringLiteral("D_BW.cal"));
    d->m_document->DayWidth = Ruler().DayWidth();
    d->m_document->BuildDayList(Ruler().DateStart(), Ruler().DateEnd());
    Ruler().UseDocumentDays(&d->m_document->Calendar(), d->m_document->DayList());
    d->m_table->DocumentChanged();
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
    if (!d->m_document || index < 0 || index >= d->m_document->Layers().Count())
        return nullptr;
    return d->m_document->Layers().GetItem(index);
}

// ---- properties -----------------------------------------------------------------------------

void TKX_BarCalendar::SetChartColor(TColor color)
{
    if (color == d->m_color)
        return;
    d->m_color = color;
    Invalidate();
}

TColor TKX_BarCalendar::ColorWeekend() const
{
    return Ruler().ColorWeekend();
}

void TKX_BarCalendar::SetColorWeekend(TColor color)
{
    Ruler().SetColorWeekend(color);
    Invalidate();
}

TColor TKX_BarCalendar::ColorBankHoliday() const
{
    return Ruler().ColorBankHoliday();
}

void TKX_BarCalendar::SetColorBankHoliday(TColor color)
{
    Ruler().SetColorBankHoliday(color);
    Invalidate();
}

TColor TKX_BarCalendar::ColorInfoDay() const
{
    return Ruler().ColorInfoDay();
}

void TKX_BarCalendar::SetColorInfoDay(TColor color)
{
    Ruler().SetColorInfoDay(color);
    Invalidate();
}

TColor TKX_BarCalendar::ColorHoliday() const
{
    return Ruler().ColorHoliday();
}

void TKX_BarCalendar::SetColorHoliday(TColor color)
{
    Ruler().SetColorHoliday(color);
    Invalidate();
}

void TKX_BarCalendar::SetShowNonWorkingDays(bool show)
{
    if (show == d->m_showNonWorkingDays)
        return;
    d->m_showNonWorkingDays = show;
    Invalidate();
}

void TKX_BarCalendar::SetShowNonWorkingHours(bool show)
{
    d->m_showNonWorkingHours = show;
    Ruler().SetShowNonWorkingHours(show);
}

void TKX_BarCalendar::SetShowToday(bool show)
{
    if (show == d->m_showToday)
        return;
    d->m_showToday = show;
    Invalidate();
}

void TKX_BarCalendar::SetShowDateHint(bool show)
{
    if (show == d->m_showDateHint)
        return;
    d->m_showDateHint = show;
    d->m_ruler->setToolTipDuration(show ? -1 : 0);
    d->m_paintBox->setToolTipDuration(show ? -1 : 0);
}

void TKX_BarCalendar::SetShowElapsedTime(bool show)
{
    if (show == d->m_showElapsedTime)
        return;
    d->m_showElapsedTime = show;
    Invalidate();
}

void TKX_BarCalendar::SetStartAtWHours(bool start)
{
    d->m_startAtWHours = start;
    if (d->m_document)
        d->m_document->StartAtWHours = start;
}

void TKX_BarCalendar::SetVisibleRulers(TKX_DateRulerStyle rulers)
{
    d->m_visibleRulers = rulers;
    Ruler().SetStyle(rulers & (drsM | drsW | drsD));
    if (OnDateRulerChanged && d->m_table->HasTable())
        OnDateRulerChanged(Ruler().Height() - d->m_table->TableRowHeight(0) - 1);
}

void TKX_BarCalendar::SetFlat(bool flat)
{
    d->m_flat = flat;
    Ruler().SetFlat(flat);
    d->m_ruler->update();
    Invalidate();
    d->m_scrollBox->SetFlat(flat);
}

void TKX_BarCalendar::SetStandardPaintMode(bool standard)
{
    if (standard == d->m_standardPaintMode)
        return;
    d->m_standardPaintMode = standard;
    Invalidate();
}

std::optional<TKX_DateRulerStyle> TKX_BarCalendar::RulerStyle() const
{
    return Ruler().Style();
}

int TKX_BarCalendar::PaintBoxWidth() const
{
    return d->m_paintBox->width();
}

int TKX_BarCalendar::PaintBoxHeight() const
{
    return d->m_paintBox->height();
}

// ---- row mapping ----------------------------------------------------------------------------

int TKX_BarCalendar::TopRowOffset() const
{
    return d->m_rows.TopRowOffset(d->m_table->HasTable() ? d->m_table->TableRowCount() : -1);
}

void TKX_BarCalendar::SetTopGridRow(int gridRow)
{
    if (gridRow == d->m_rows.TopGridRow())
        return;
    if (OnTopRowChange)
        OnTopRowChange(d->m_rows.TopGridRow(), d->m_rows.DocumentRowOf(gridRow));
    d->m_rows.SetTopGridRow(gridRow);
    d->m_scrollBox->VertScrollBar().SetPosition(d->m_rows.VisibleRowsToTop());
}

// ---- the pointer ----------------------------------------------------------------------------

int TKX_BarCalendar::PointerOutsideSide(QPoint globalPos) const
{
    if (!d->m_document)
        return 0;
    // The paint box lies below the ruler: the pointer's y less the ruler's height against the
    // box's client rectangle mapped through the chart.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int x = globalPos.x() - origin.x();
    const int y = globalPos.y() - d->m_ruler->height() - origin.y();
    const int right = d->m_paintBox->width();
    const int bottom = d->m_paintBox->height();
    int side = 0;
    if (x <= 0)
        side = 3;
    if (y <= 0)
        side = 4;
    if (x > right)
        side = 1;
    if (y > bottom)
        side = 2;
    return side;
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
    d->m_paintBox->update();
}

void TKX_BarCalendar::InvalidateArea(const QRect &rect)
{
    d->m_paintBox->update(rect);
}

void TKX_BarCalendar::SetPaintSuspended(bool suspended)
{
    d->m_paintSuspended = suspended;
}

void TKX_BarCalendar::BeginUpdate()
{
    if (d->m_updateDepth++ == 0)
        d->m_paintBox->SetPaintLocked(true);
}

void TKX_BarCalendar::EndUpdate()
{
    if (d->m_updateDepth > 0 && --d->m_updateDepth == 0) {
        d->m_paintBox->SetPaintLocked(false);
        UpdateScrollBars();
        Invalidate();
    }
}

TKX_ChartHost &TKX_BarCalendar::Host()
{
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
    return d->m_paintBox;
}

TphScrollBox *TKX_BarCalendar::ScrollBox() const
{
    return d->m_scrollBox;
}

TKX_GridLine &TKX_BarCalendar::DayLine()
{
    return d->m_dayLine;
}

TKX_GridLine &TKX_BarCalendar::WeekLine()
{
    return d->m_weekLine;
}

TKX_GridLine &TKX_BarCalendar::MonthLine()
{
    return d->m_monthLine;
}

TKX_GridLine &TKX_BarCalendar::RowLine()
{
    return d->m_rowLine;
}

TKX_GridLine &TKX_BarCalendar::BoldLayerLine()
{
    return d->m_boldLayerLine;
}

TKX_GridLine &TKX_BarCalendar::HourLine()
{
    return d->m_hourLine;
}

TKX_GridLine &TKX_BarCalendar::HalfHourLine()
{
    return d->m_halfHourLine;
}

TKX_GridLine &TKX_BarCalendar::QuotHourLine()
{
    return d->m_quotHourLine;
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

const QImage &TKX_BarCalendar::MarkBitmap(TKX_ChartMark mark) const
{
    return d->m_marks.Mark(mark);
}

int TKX_BarCalendar::TickCount() const
{
    return d->m_tickCount;
}

void TKX_BarCalendar::CountTick()
{
    ++d->m_tickCount;
}

TColor TKX_BarCalendar::ChartColor() const
{
    return d->m_color;
}

bool TKX_BarCalendar::ShowNonWorkingDays() const
{
    return d->m_showNonWorkingDays;
}

bool TKX_BarCalendar::ShowNonWorkingHours() const
{
    return d->m_showNonWorkingHours;
}

bool TKX_BarCalendar::ShowToday() const
{
    return d->m_showToday;
}

bool TKX_BarCalendar::ShowDateHint() const
{
    return d->m_showDateHint;
}

bool TKX_BarCalendar::ShowElapsedTime() const
{
    return d->m_showElapsedTime;
}

bool TKX_BarCalendar::StandardPaintMode() const
{
    return d->m_standardPaintMode;
}

bool TKX_BarCalendar::StartAtWHours() const
{
    return d->m_startAtWHours;
}

TKX_DateRulerStyle TKX_BarCalendar::VisibleRulers() const
{
    return d->m_visibleRulers;
}

bool TKX_BarCalendar::Flat() const
{
    return d->m_flat;
}

bool TKX_BarCalendar::BuffBarColor() const
{
    return d->m_buffBarColor;
}

void TKX_BarCalendar::SetBuffBarColor(bool hatched)
{
    d->m_buffBarColor = hatched;
}

void TKX_BarCalendar::SetBufferColor(TColor color)
{
    d->m_bufferColor = color;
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

bool TKX_BarCalendar::BuffersHatched() const
{
    return d->m_buffBarColor;
}

TColor TKX_BarCalendar::BufferColor() const
{
    return d->m_bufferColor;
}

const QImage &TKX_BarCalendar::CheckMarkBitmap() const
{
    return d->m_marks.CheckMark();
}

TKX_CalendarLayer *TKX_BarCalendar::ActiveLayer() const
{
    return d->m_rows.ActiveLayer();
}

void TKX_BarCalendar::SetActiveLayer(TKX_CalendarLayer *layer)
{
    d->m_rows.SetActiveLayer(layer);
}

const std::set<int> &TKX_BarCalendar::ChosenGridRows() const
{
    return d->m_ownRows.Chosen();
}

bool TKX_BarCalendar::JoinPending() const
{
    return d->m_joinPending;
}

void TKX_BarCalendar::SetJoinPending(bool pending)
{
    d->m_joinPending = pending;
}

TKX_BarSnapshot &TKX_BarCalendar::Snapshot()
{
    return d->m_snapshot;
}
