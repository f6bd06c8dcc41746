// The chart component: its owned parts, properties, the binding to a document, the row mapping
// and the day and slot rectangles.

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
        if (m_movedBar && m_editMode == TKX_ChartEditMode::Idle) {
            m_editMode = TKX_ChartEditMode::MovingBar;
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
    inner->addWidget(m_ruler);
    inner->addWidget(m_paintBox, 1);
    Ruler().SetChart(this);
    Ruler().SetStyle(m_visibleRulers & (drsM | drsW | drsD));
    m_paintBox->setMouseTracking(true);
    m_paintBox->setFocusPolicy(Qt::StrongFocus);

    connect(m_scrollBox, &TphScrollBox::OnChange, this,
            [this](TphScrollBar *, int kind) { ScrollBoxChange(TKX_ScrollAxis(kind)); });
    connect(m_paintBox, &TFlickerFreePaintBox::OnPaint, this,
            [this](QPainter &painter) { PaintChart(painter); });
    connect(m_paintBox, &TFlickerFreePaintBox::OnMouseMove, this, &TKX_BarCalendar::HandleMouseMove);
    connect(m_paintBox, &TFlickerFreePaintBox::OnMouseDown, this, &TKX_BarCalendar::HandleMouseDown);
    connect(m_paintBox, &TFlickerFreePaintBox::OnMouseUp, this, &TKX_BarCalendar::HandleMouseUp);
    connect(m_paintBox, &TFlickerFreePaintBox::OnMouseLeave, this, [this] { ReportHint(QString()); });
    connect(m_paintBox, &TFlickerFreePaintBox::OnWheelZoomIn, this, [this](int) { ZoomIn(); });
    connect(m_paintBox, &TFlickerFreePaintBox::OnWheelZoomOut, this, [this](int) { ZoomOut(); });
    connect(m_scrollBox, &TphScrollBox::OnResize, this, [this] { UpdateScrollBars(); });
    m_commands = std::make_unique<TKX_ChartCommands>(*this);
}

TKX_BarCalendar::~TKX_BarCalendar()
{
    m_tickTimer.stop();
    m_holdTimer.stop();
    // The ruler goes back to days of its own without telling the document.
    Ruler().SetChart(nullptr);
    if (m_document) {
        if (&m_document->Chart() == this)
            m_document->SetChart(nullptr);
        Ruler().UseDocumentDays(nullptr, nullptr);
    }
}

TKX_ActivityTable &TKX_BarCalendar::Table()
{
    if (m_table->HasTable())
        return *m_table;
    return *this;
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
        if (&m_document->Chart() == this)
            m_document->SetChart(nullptr);
        m_rulerDocument.reset();
        m_activeLayer = nullptr;
        m_hoverBar = nullptr;
        m_hoverLabel = nullptr;
        m_document = nullptr;
        Ruler().UseDocumentDays(nullptr, nullptr);
        m_table->DocumentChanged();
    }
    if (!document)
        return;
    m_document = document;
    m_document->SetChart(this);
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

void TKX_BarCalendar::RulerDaysRebuilt()
{
    UpdateScrollBars();
    Invalidate();
}

TKX_DayList *TKX_BarCalendar::Days() const
{
    return m_document ? Ruler().DayList() : nullptr;
}

const TKX_DayNode *TKX_BarCalendar::FirstDay() const
{
    const TKX_DayList *days = Days();
    return days && !days->IsEmpty() ? days->GetDay(0) : nullptr;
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

void TKX_BarCalendar::BeginBusy()
{
    if (m_busyDepth++ == 0 && qGuiApp)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void TKX_BarCalendar::EndBusy()
{
    if (m_busyDepth > 0 && --m_busyDepth == 0 && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

// ---- row mapping ----------------------------------------------------------------------------

int TKX_BarCalendar::GridRowOf(int row, int layerIndex) const
{
    return m_document ? m_document->GridRowOf(row, layerIndex) : 0;
}

int TKX_BarCalendar::DocumentRowOf(int gridRow) const
{
    return m_document ? m_document->DocumentRowOf(gridRow) : 1;
}

int TKX_BarCalendar::GridRowOfVisibleRow(int count) const
{
    if (count == 0 || !m_document)
        return GridRowOf(1, 0);
    const TKX_CalendarLayer *layer = m_activeLayer ? m_activeLayer : m_document->GetActiveLayer();
    if (!layer || layer->GetRowCount() == 0)
        return GridRowOf(1, 0);
    int visible = 0;
    int rowNum = layer->GetRowCount();
    for (int r = 1; r <= layer->GetRowCount(); ++r) {
        if (layer->GetRow(r)->Visible() && ++visible >= count) {
            rowNum = r;
            break;
        }
    }
    return GridRowOf(rowNum, layer->Index());
}

int TKX_BarCalendar::VisibleRowsToTop() const
{
    if (!m_document)
        return 0;
    const TKX_CalendarRow *top = m_document->GetRowAtGridRow(m_topRow);
    const TKX_CalendarLayer *layer = m_activeLayer ? m_activeLayer : m_document->GetActiveLayer();
    if (!top || !layer)
        return 0;
    int visible = 0;
    for (int r = 1; r <= std::min(top->RowNum(), layer->GetRowCount()); ++r) {
        if (layer->GetRow(r)->Visible())
            ++visible;
    }
    return visible;
}

void TKX_BarCalendar::SetTopGridRow(int gridRow)
{
    if (gridRow == m_topRow)
        return;
    if (OnTopRowChange)
        OnTopRowChange(m_topRow, DocumentRowOf(gridRow));
    m_topRow = gridRow;
    m_scrollBox->VertScrollBar().SetPosition(VisibleRowsToTop());
}

// ---- days and time slots --------------------------------------------------------------------

void TKX_BarCalendar::DayRect(const TKX_DayNode &day, int scrollPos, QRect &rect) const
{
    if (!m_document)
        return;
    rect.setCoords(int(std::lround(day.X - scrollPos)), 0, 0, 0);
    rect.setRight(int(std::lround(day.X - scrollPos + day.Width)));
    rect.setBottom(m_scrollBox->Client()->height());
}

int TKX_BarCalendar::SlotsPerDay(const TKX_DayNode &day, int unit) const
{
    const TKX_DayList *days = Days();
    return days ? std::max(1, days->WorkUnitsPerDay(day, unit)) : 1;
}

int TKX_BarCalendar::SlotsPerDay(TDateTime date, TKX_DaySlot slot) const
{
    const TKX_DayList *days = Days();
    if (!days || days->IsEmpty())
        return 1;
    return SlotsPerDay(*days->GetDay(days->IndexOfDate(date)), int(slot));
}

bool TKX_BarCalendar::IsNonWorkingSlot(const TKX_DayNode &day, int slot, int unit) const
{
    const TKX_DayList *days = Days();
    return days && days->IsFreeUnit(day, slot, unit);
}

int TKX_BarCalendar::FirstShownSlot(const TKX_DayNode &day, int unit) const
{
    const TKX_DayList *days = Days();
    return days ? days->FirstWorkUnit(day, unit) : 0;
}

bool TKX_BarCalendar::IsShownSlot(const TKX_DayNode &day, int slot, int unit) const
{
    const TKX_DayList *days = Days();
    return days && days->FirstWorkUnit(day, unit) <= slot && slot <= days->LastWorkUnit(day, unit);
}

void TKX_BarCalendar::SlotRect(const TKX_DayNode &day, int slot, QRect &rect, int unit, int scrollPos) const
{
    const TKX_DayList *days = Days();
    if (!days)
        return;
    rect = QRect();
    const int first = days->FirstWorkUnit(day, unit);
    const int u = SlotsPerDay(day, unit);
    int g = slot < first ? 0 : slot - first;
    if (unit == tuQuarterHour)
        --g;
    if (g < 0)
        return;
    const double x = day.X - scrollPos;
    const double w = day.Width / u;
    int bottom = m_paintBox->height();
    if (m_document) {
        const int lastVisible = m_document->Layers().GetLastVisibleIndex();
        if (const TKX_CalendarLayer *layer = LayerAt(lastVisible)) {
            if (const TKX_CalendarRow *row = layer->GetRow(m_document->RowCount()))
                bottom = std::min(bottom, row->GetBottom() - TopRowOffset());
        }
    }
    rect.setCoords(int(std::lround(x + w * g)), 0, 0, 0);
    rect.setRight(int(std::lround(x + w * (g + 1))));
    rect.setBottom(bottom);
}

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

// ---- text measuring -------------------------------------------------------------------------

int TKX_BarCalendar::CanvasTextHeight(const QString &text, const QFont &font) const
{
    return QFontMetrics(font).boundingRect(text.isEmpty() ? QStringLiteral(" ") : text).height();
}

int TKX_BarCalendar::CanvasTextWidth(const QString &text) const
{
    return QFontMetrics(m_paintBox->font()).horizontalAdvance(text);
}

void TKX_BarCalendar::SetCanvasFontStyle(int styleBits)
{
    QFont font = m_paintBox->font();
    font.setBold(styleBits & fsBold);
    font.setItalic(styleBits & fsItalic);
    font.setUnderline(styleBits & fsUnderline);
    font.setStrikeOut(styleBits & fsStrikeOut);
    m_paintBox->setFont(font);
}

void TKX_BarCalendar::DrawRichText(const QString &text, QPainter &painter, const QRect &rect)
{
    QTextDocument edit;
    TKX_BarDocument::LoadRichEditText(edit, text, !TKX_BarDocument::IsRtfText(text));
    const int dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
    const int margin = 2 * dpi / 96;
    const QRectF area(0, 0, rect.width() - 2 * margin, rect.height() - 2 * margin);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    edit.setDocumentMargin(0);
    edit.setTextWidth(area.width());
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.translate(rect.left() + margin, rect.top() + margin);
    edit.drawContents(&painter, area);
    painter.restore();
}

// ---- cursors --------------------------------------------------------------------------------

void TKX_BarCalendar::SetPaintBoxCursor(TKX_ChartCursor cursor)
{
    m_cursor = cursor;
    m_paintBox->setCursor(ChartCursor(cursor));
}
