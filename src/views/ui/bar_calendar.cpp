// The chart component: its owned parts, properties, the binding to a document, the pointer and
// invalidation.

#include "views/ui/bar_calendar.h"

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

TKX_BarCalendar::TKX_BarCalendar(QWidget *parent)
    : TFlickerFreePaintBox(parent), m_dayLine(LinePen(clGray, Qt::DotLine), gInFront),
      m_weekLine(LinePen(clGray, Qt::SolidLine), gInFront),
      m_monthLine(LinePen(clBlack, Qt::SolidLine), gInFront),
      m_rowLine(LinePen(clGray, Qt::SolidLine), gBehind),
      m_boldLayerLine(LinePen(clGray, Qt::SolidLine, 2), gInFront),
      m_hourLine(LinePen(clSilver, Qt::SolidLine), gInFront),
      m_halfHourLine(LinePen(clSilver, Qt::SolidLine), gInFront),
      m_quotHourLine(LinePen(clSilver, Qt::SolidLine), gInFront)
{
    m_table = std::make_unique<TKX_TableCoupling>(*this);
    m_holdTimer.setInterval(150);
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        // Held long enough on an unselected bar: the bar moves.
        if (m_input.MovedBar && m_input.Mode == TKX_ChartEditMode::Idle) {
            m_input.Mode = TKX_ChartEditMode::MovingBar;
            SetPaintBoxCursor(ccHandGrab);
        }
    });
    m_tickTimer.setInterval(10);
    connect(&m_tickTimer, &QTimer::timeout, this, [this] { CountTick(); });
    m_tickTimer.start();
    resize(300, 300);

    for (TKX_GridLine *line : {&m_dayLine, &m_weekLine, &m_monthLine, &m_rowLine, &m_boldLayerLine,
                               &m_hourLine, &m_halfHourLine, &m_quotHourLine})
        line->OnGridLineChange = [this] { Invalidate(); };

    m_scrollBox = new TphScrollBox(this);
    m_scrollBox->SetBorderStyle(TphScrollBox::bsNone);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scrollBox);
    auto *inner = new QVBoxLayout(m_scrollBox->Client());
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    m_ruler = new TKX_DateRuler(m_scrollBox->Client());
    m_paintBox = new TFlickerFreePaintBox(m_scrollBox->Client());
    m_measurer.SetCanvas(m_paintBox);
    inner->addWidget(m_ruler);
    inner->addWidget(m_paintBox, 1);
    Ruler().SetChart(&m_rulerRole);
    Ruler().SetStyle(m_visibleRulers & (drsM | drsW | drsD));
    m_paintBox->setMouseTracking(true);
    m_paintBox->setFocusPolicy(Qt::StrongFocus);

    connect(m_scrollBox, &TphScrollBox::OnChange, this,
            [this](TphScrollBar *, int kind) { ScrollBoxChange(TKX_ScrollAxis(kind)); });
    connect(m_paintBox, &TFlickerFreePaintBox::OnPaint, this,
            [this](QPainter &painter) { m_painter.PaintChart(painter); });
    connect(m_paintBox, &TFlickerFreePaintBox::OnMouseMove, this,
            [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos) {
                m_mouse.HandleMouseMove(buttons, modifiers, pos);
            });
    connect(m_paintBox, &TFlickerFreePaintBox::OnMouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) {
                m_mouse.HandleMouseDown(button, modifiers, pos);
            });
    connect(m_paintBox, &TFlickerFreePaintBox::OnMouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) {
                m_mouse.HandleMouseUp(button, modifiers, pos);
            });
    connect(m_paintBox, &TFlickerFreePaintBox::OnMouseLeave, this, [this] { m_mouse.ReportHint(QString()); });
    connect(m_paintBox, &TFlickerFreePaintBox::OnWheelZoomIn, this, [this](int) { m_zoom.ZoomIn(); });
    connect(m_paintBox, &TFlickerFreePaintBox::OnWheelZoomOut, this, [this](int) { m_zoom.ZoomOut(); });
    connect(m_scrollBox, &TphScrollBox::OnResize, this, [this] { UpdateScrollBars(); });
    RegisterCommands();
}

TKX_BarCalendar::~TKX_BarCalendar()
{
    m_tickTimer.stop();
    m_holdTimer.stop();
    // The ruler goes back to days of its own without telling the document.
    Ruler().SetChart(nullptr);
    if (m_document) {
        if (&m_document->Chart() == &m_host)
            m_document->SetChart(nullptr);
        Ruler().UseDocumentDays(nullptr, nullptr);
    }
}

TKX_ActivityTable &TKX_BarCalendar::Table()
{
    if (m_table->HasTable())
        return *m_table;
    return m_ownRows;
}

TKX_AdvStringGrid *TKX_BarCalendar::AdvStringGrid() const
{
    return m_table->Grid();
}

void TKX_BarCalendar::SetAdvStringGrid(TKX_AdvStringGrid *grid)
{
    if (TKX_AdvStringGrid *old = AdvStringGrid())
        old->viewport()->removeEventFilter(this);
    m_table->SetAdvStringGrid(grid);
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
    return m_ruler->Ruler();
}

// ---- binding --------------------------------------------------------------------------------

void TKX_BarCalendar::SetBarDocument(TKX_BarDocument *document)
{
    if (document == m_document)
        return;
    if (m_document) {
        if (&m_document->Chart() == &m_host)
            m_document->SetChart(nullptr);
        m_rulerDocument.reset();
        m_rows.SetActiveLayer(nullptr);
        m_input.HoverBar = nullptr;
        m_input.HoverLabel = nullptr;
        m_document = nullptr;
        m_rows.SetDocument(nullptr);
        m_timeGrid.Bind(nullptr);
        Ruler().UseDocumentDays(nullptr, nullptr);
        m_table->DocumentChanged();
    }
    if (!document)
        return;
    m_document = document;
    m_rows.SetDocument(document);
    m_timeGrid.Bind(&Ruler());
    m_document->SetChart(&m_host);
    m_rulerDocument = std::make_unique<TKX_ChartRulerDocument>(*document);
    // The document's calendar and day list replace the ruler's own.
    m_document->SetCalendarFileValue(QString());
    m_document->SetCalendarFile(m_document->DataFolder() + QStringLiteral("D_BW.cal"));
    m_document->DayWidth = Ruler().DayWidth();
    m_document->BuildDayList(Ruler().DateStart(), Ruler().DateEnd());
    Ruler().UseDocumentDays(&m_document->Calendar(), m_document->DayList());
    m_table->DocumentChanged();
    if (TKX_CalendarLayer *second = LayerAt(1))
        second->SetActive(false);
    if (TKX_CalendarLayer *first = LayerAt(0))
        first->SetActive(true);
    UpdateScrollBars();
}

TKX_RulerDocument *TKX_BarCalendar::RulerDocument() const
{
    return m_rulerDocument.get();
}

TKX_CalendarLayer *TKX_BarCalendar::LayerAt(int index) const
{
    if (!m_document || index < 0 || index >= m_document->Layers().Count())
        return nullptr;
    return m_document->Layers().GetItem(index);
}

// ---- properties -----------------------------------------------------------------------------

void TKX_BarCalendar::SetChartColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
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
    if (show == m_showNonWorkingDays)
        return;
    m_showNonWorkingDays = show;
    Invalidate();
}

void TKX_BarCalendar::SetShowNonWorkingHours(bool show)
{
    m_showNonWorkingHours = show;
    Ruler().SetShowNonWorkingHours(show);
}

void TKX_BarCalendar::SetShowToday(bool show)
{
    if (show == m_showToday)
        return;
    m_showToday = show;
    Invalidate();
}

void TKX_BarCalendar::SetShowDateHint(bool show)
{
    if (show == m_showDateHint)
        return;
    m_showDateHint = show;
    m_ruler->setToolTipDuration(show ? -1 : 0);
    m_paintBox->setToolTipDuration(show ? -1 : 0);
}

void TKX_BarCalendar::SetShowElapsedTime(bool show)
{
    if (show == m_showElapsedTime)
        return;
    m_showElapsedTime = show;
    Invalidate();
}

void TKX_BarCalendar::SetStartAtWHours(bool start)
{
    m_startAtWHours = start;
    if (m_document)
        m_document->StartAtWHours = start;
}

void TKX_BarCalendar::SetVisibleRulers(TKX_DateRulerStyle rulers)
{
    m_visibleRulers = rulers;
    Ruler().SetStyle(rulers & (drsM | drsW | drsD));
    if (OnDateRulerChanged && m_table->HasTable())
        OnDateRulerChanged(Ruler().Height() - m_table->TableRowHeight(0) - 1);
}

void TKX_BarCalendar::SetFlat(bool flat)
{
    m_flat = flat;
    Ruler().SetFlat(flat);
    m_ruler->update();
    Invalidate();
    m_scrollBox->SetFlat(flat);
}

void TKX_BarCalendar::SetStandardPaintMode(bool standard)
{
    if (standard == m_standardPaintMode)
        return;
    m_standardPaintMode = standard;
    Invalidate();
}

std::optional<TKX_DateRulerStyle> TKX_BarCalendar::RulerStyle() const
{
    return Ruler().Style();
}

int TKX_BarCalendar::PaintBoxWidth() const
{
    return m_paintBox->width();
}

int TKX_BarCalendar::PaintBoxHeight() const
{
    return m_paintBox->height();
}

// ---- row mapping ----------------------------------------------------------------------------

int TKX_BarCalendar::TopRowOffset() const
{
    return m_rows.TopRowOffset(m_table->HasTable() ? m_table->TableRowCount() : -1);
}

void TKX_BarCalendar::SetTopGridRow(int gridRow)
{
    if (gridRow == m_rows.TopGridRow())
        return;
    if (OnTopRowChange)
        OnTopRowChange(m_rows.TopGridRow(), m_rows.DocumentRowOf(gridRow));
    m_rows.SetTopGridRow(gridRow);
    m_scrollBox->VertScrollBar().SetPosition(m_rows.VisibleRowsToTop());
}

// ---- the pointer ----------------------------------------------------------------------------

int TKX_BarCalendar::PointerOutsideSide(QPoint globalPos) const
{
    if (!m_document)
        return 0;
    // The paint box lies below the ruler: the pointer's y less the ruler's height against the
    // box's client rectangle mapped through the chart.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int x = globalPos.x() - origin.x();
    const int y = globalPos.y() - m_ruler->height() - origin.y();
    const int right = m_paintBox->width();
    const int bottom = m_paintBox->height();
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
    m_input.Cursor = cursor;
    m_paintBox->setCursor(ChartCursor(cursor));
}

// ---- invalidation and suspension ------------------------------------------------------------

void TKX_BarCalendar::Repaint()
{
    m_paintBox->Repaint();
}

void TKX_BarCalendar::Invalidate()
{
    m_paintBox->update();
}

void TKX_BarCalendar::InvalidateArea(const QRect &rect)
{
    m_paintBox->update(rect);
}

void TKX_BarCalendar::SetPaintSuspended(bool suspended)
{
    m_paintSuspended = suspended;
}

void TKX_BarCalendar::BeginUpdate()
{
    if (m_updateDepth++ == 0)
        m_paintBox->SetPaintLocked(true);
}

void TKX_BarCalendar::EndUpdate()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0) {
        m_paintBox->SetPaintLocked(false);
        UpdateScrollBars();
        Invalidate();
    }
}
