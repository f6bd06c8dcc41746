/*
 * Shows the bars' items in a diagram whose way runs across and whose days run down, and lets the
 * mouse select, move and resize them. PlaceRulers turns the plan's settings and the widget's size
 * into two rulers, LayoutItems places the items against them, and painting and hit tests both use
 * the resulting rectangles. Those stay unscrolled: first row times day height is subtracted for
 * the screen and added to pointer positions. Changes to settings or items mark the layout dirty,
 * and the next paint or pointer event catches up. During a drag only the tracked position changes;
 * the way and dates are written at the release, by ApplyEdit.
 */
#include "views/ui/time_space_calendar.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"
#include "views/time_space_drawing.h"

#include <QDate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{

// Side of a sizer square in pixels, and also the width of the band around the selected item in
// which a press still grabs it.
constexpr int kTsHandle = 6;
const QColor kTsNonWorkingDay(232, 232, 232);

// A QFont carries no colour, so the colour held in the font text is handed out separately to
// callers that pass a pointer.
QFont TsFont(const QString &text, QColor *color = nullptr)
{
    TKX_Font font;
    TextToFont(font, text);
    if (color)
        *color = TColorToQColor(font.Color);
    return font.ToQFont();
}

// Day 0 is 30 December 1899 and the fraction is the time of day, which floor drops: 2.75 gives 1
// January 1900.
QDate TsDate(TDateTime date)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(date)));
}

// The date must be valid: an invalid QDate has month 0 and would read before the start of the
// table.
QString TsMonthText(const QDate &date)
{
    static const char *const months[] = {"Jan", "Feb", "M\u00e4r", "Apr", "Mai", "Jun",
                                         "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    return QString::fromUtf8(months[date.month() - 1]) + QLatin1Char(' ') + QString::number(date.year());
}

// The font made smaller one point at a time until the text fits the room.
void TsShrinkToFit(QFont &font, const QString &text, double room)
{
    ShrinkFontToFit(font, [&](const QFont &f) { return QFontMetrics(f).horizontalAdvance(text) <= room; });
}

} // namespace

TKX_TimeSpaceCalendar::TKX_TimeSpaceCalendar(TKX_BarDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("TimeSpaceCalendar"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // widget itself, even while the diagram is inactive.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("TimeSpaceScrollBar"));
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) { SetFirstRow(value); });
    m_time.Days = document.DayList();
    // At least one pixel, so that a document width of zero or less still gives rows with a height.
    m_time.DayHeight = std::max(1.0, document.DayWidth);
    // The list keeps a plain pointer to this widget, which the destructor has to take back.
    m_document.TimeSpaceItems().Diagram = this;
}

// The flag is tested first because the list must not be touched once it is gone. The pointer is
// cleared only if it still names this widget, so another diagram registered since then keeps its
// place.
TKX_TimeSpaceCalendar::~TKX_TimeSpaceCalendar()
{
    if (!m_listGone && m_document.TimeSpaceItems().Diagram == this)
        m_document.TimeSpaceItems().Diagram = nullptr;
}

// While inactive the widget paints only its background and lays nothing out, so activation has to
// fetch the settings afresh. Deactivating leaves the settings marked as present.
void TKX_TimeSpaceCalendar::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        // The diagram's settings go with the plan from now on.
        m_document.TimeSpaceItems().Settings().Present = true;
        ApplyPlanSettings();
    }
    update();
}

// The rulers hold copies of the way range, unit and scaling, so this has to run again whenever
// those settings change. The layout is marked dirty outright because PlaceRulers compares only
// positions and sizes and would not notice a new unit or way range.
void TKX_TimeSpaceCalendar::ApplyPlanSettings()
{
    const TKX_TSCalendarHeader &settings = m_document.TimeSpaceItems().Settings();
    const TKX_TimeSpaceItem &project = settings.HeaderItem();
    m_way.WayStart = project.WayStart();
    m_way.WayEnd = project.WayEnd();
    m_way.Unit = project.Measurement();
    m_way.Scaling = settings.Scaling();
    m_way.LabelSteps = settings.LabelSteps();
    m_time.Days = m_document.DayList();
    m_layoutDirty = true;
    PlaceRulers();
    UpdateScrollBar();
    update();
}

// The picture's proportions decide how far the rulers and all items are pushed down, so a new one
// needs a new layout and not just a repaint.
void TKX_TimeSpaceCalendar::SetRoutePicture(const QImage &picture)
{
    m_routePicture = picture;
    m_layoutDirty = true;
    update();
}

// Heights of zero or less are ignored. The first row is kept, so the same day stays at the top
// while zooming, unless the new scroll range forces it lower.
void TKX_TimeSpaceCalendar::SetDayHeight(double height)
{
    if (height <= 0 || height == m_time.DayHeight)
        return;
    m_time.DayHeight = height;
    m_layoutDirty = true;
    UpdateScrollBar();
    update();
}

void TKX_TimeSpaceCalendar::SetFirstRow(int row)
{
    // Without any rows the upper bound is 0 and not -1, which keeps the clamp's bounds in order.
    row = std::clamp(row, 0, std::max(0, m_time.RowCount() - 1));
    if (row == m_firstRow)
        return;
    m_firstRow = row;
    // Setting the scroll bar comes back here through valueChanged; the comparison above then finds
    // the row already set and ends the circle.
    if (m_scroll->value() != row)
        m_scroll->setValue(row);
    update();
}

void TKX_TimeSpaceCalendar::SetShowNonWorkingDays(bool show)
{
    if (show == m_showNonWorkingDays)
        return;
    m_showNonWorkingDays = show;
    update();
}

// Nothing is laid out here, so a run of changes costs a single layout at the next paint or pointer
// event.
void TKX_TimeSpaceCalendar::TimeSpaceItemsChanged()
{
    m_layoutDirty = true;
    update();
}

void TKX_TimeSpaceCalendar::TimeSpaceItemsCleared()
{
    // The selection is dropped before the mode changes, because SetMode writes to the selected
    // item and that item may no longer exist.
    m_selected = nullptr;
    SetMode(mmIdle);
    m_layoutDirty = true;
    update();
}

// ---- layout --------------------------------------------------------------------------------------

void TKX_TimeSpaceCalendar::PlaceRulers()
{
    // Works out both rulers from the fonts, the title, the picture and the widget's width. It can
    // run on each paint: it moves no items and only marks the layout dirty when something shifted.
    const TKX_TSCalendarHeader &settings = m_document.TimeSpaceItems().Settings();
    const QFont label = TsFont(settings.LabelFontText);
    const QFont title = TsFont(settings.TitleFontText);
    const int labelHeight = QFontMetrics(label).height();
    m_labelRowHeight = labelHeight + 4;
    m_titleRowHeight = settings.Title.isEmpty() ? 0 : QFontMetrics(title).height() + 6;
    const QFont timeLabel = TsFont(settings.TimeLabelFontText);
    // The time column is as wide as this date pattern plus 10 pixels, and the way ruler starts
    // where the column ends.
    const double timeWidth = QFontMetrics(timeLabel).horizontalAdvance(QStringLiteral("dd.MM.yyyy")) + 10;
    const double client = width() - m_scroll->sizeHint().width();
    const double left = std::max(timeWidth, 0.0);
    // A widget narrower than the time column would give a negative width; one pixel keeps the way
    // ruler usable.
    const double wayWidth = std::max(1.0, client - left);
    // Two label rows, whole numbers above fractions, plus the title row if there is a title. With
    // a label height of 14 and a title height of 16 this is 2 * 18 + 22 = 58 pixels.
    const double height = 2 * m_labelRowHeight + m_titleRowHeight;
    // The route picture stands above the way ruler across its width.
    m_pictureHeight = 0;
    // The height follows the picture's proportions: a picture of 1600 by 400 across a ruler 800
    // wide stands 200 high.
    if (settings.PaintGraphic && !m_routePicture.isNull() && m_routePicture.width() > 0)
        m_pictureHeight = int(std::lround(wayWidth * m_routePicture.height() / m_routePicture.width()));
    const double top = kTopMargin + m_pictureHeight;
    // Compared before the new values are stored. The time ruler's top and width derive from these
    // four values, so it needs no test of its own.
    const bool moved = m_way.Left != left || m_way.Width != wayWidth || m_way.Top != top ||
                       m_way.Height != height;
    m_way.Left = left;
    m_way.Width = wayWidth;
    m_way.Top = top;
    m_way.Height = height;
    m_time.Left = 0;
    m_time.Width = left;
    m_time.Top = m_way.Top + m_way.Height;
    m_time.FirstRow = 0; // items are laid out unscrolled; painting shifts them
    // Empty ticks mean the ruler has not been built yet, so a layout is due even if nothing moved.
    if (moved || m_way.Ticks().empty())
        m_layoutDirty = true;
}

// The order matters: rulers first, then the ticks built from them, then the items placed against
// both. While inactive or during a document update it returns with the dirty mark standing, so the
// layout is made up for later.
void TKX_TimeSpaceCalendar::LayoutItems(bool force)
{
    if (!m_active || m_document.IsUpdating())
        return;
    PlaceRulers();
    m_way.Rebuild();
    TKX_TimeSpaceList &list = m_document.TimeSpaceItems();
    // Done before the loop, since removing items changes the count and the indexes.
    list.DropOrphans();
    // The snapshot's shadow items are never drawn: they are not laid out either.
    for (int i = 0; i < list.Count(); ++i)
        if (TKX_TimeSpaceItem &item = *list.GetItem(i); !item.Shadow)
            timespace::LayoutItem(item, m_way, m_time, m_document, force);
    // Cleared last, because PlaceRulers above may have set it again.
    m_layoutDirty = false;
}

void TKX_TimeSpaceCalendar::LayOutIfChanged()
{
    // The pointer hits items where they are drawn: a change since the last paint (a dialog's
    // edits taken back, an undo) is laid out before the hit is looked for.
    if (!m_layoutDirty || !m_active || m_document.IsUpdating())
        return;
    PlaceRulers();
    LayoutItems();
}

void TKX_TimeSpaceCalendar::UpdateScrollBar()
{
    const int visible = m_time.VisibleRows(height());
    const int rows = m_time.RowCount();
    // A new range can change the bar's value by itself; unblocked, that would call SetFirstRow
    // halfway through this update.
    const QSignalBlocker quiet(m_scroll);
    // The last page ends with the last day: 400 rows with 30 visible scroll up to row 370, and a
    // first row of 390 is pulled back to 370 below.
    m_scroll->setRange(0, std::max(0, rows - visible));
    m_scroll->setSingleStep(TKX_TimeRuler::ScrollStep(visible));
    m_scroll->setPageStep(10 * m_scroll->singleStep());
    if (m_firstRow > m_scroll->maximum())
        m_firstRow = m_scroll->maximum();
    m_scroll->setValue(m_firstRow);
}

void TKX_TimeSpaceCalendar::resizeEvent(QResizeEvent *)
{
    const int w = m_scroll->sizeHint().width();
    m_scroll->setGeometry(width() - w, 0, w, height());
    PlaceRulers();
    UpdateScrollBar();
}

// From unscrolled layout coordinates to the widget: with first row 10 and rows 20 pixels high, a
// point at y 500 appears at y 300.
QPointF TKX_TimeSpaceCalendar::ToScreen(QPointF point) const
{
    return {point.x(), point.y() - m_firstRow * m_time.DayHeight};
}

QRectF TKX_TimeSpaceCalendar::DiagramRect() const
{
    // The diagram ends at the last day or at the widget's lower edge, whichever comes first.
    const double bottom = std::min<double>(height(), m_time.BottomY() - m_firstRow * m_time.DayHeight);
    return QRectF(QPointF(m_way.Left, m_time.Top), QPointF(m_way.Left + m_way.Width, bottom));
}

bool TKX_TimeSpaceCalendar::InDiagram(QPoint point) const
{
    // Only the left and upper edges are tested; points below the last day count as inside as well.
    return m_active && point.x() > m_way.Left && point.y() > m_time.Top;
}

// ---- painting ------------------------------------------------------------------------------------

void TKX_TimeSpaceCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TKX_TSCalendarHeader &settings = m_document.TimeSpaceItems().Settings();
    painter.fillRect(rect(), TColorToQColor(TColor(settings.Color)));
    if (!m_active || m_document.IsUpdating())
        return;
    // Run on each paint so that a changed font, title or size is noticed; it sets the dirty mark
    // that the next test reads.
    PlaceRulers();
    if (m_layoutDirty)
        LayoutItems();
    if (m_pictureHeight > 0)
        painter.drawImage(QRectF(m_way.Left, kTopMargin, m_way.Width, m_pictureHeight), m_routePicture);
    PaintWayRuler(painter);
    const int visible = m_time.VisibleRows(height());
    // One row more than the visible count, for a day that is only partly in view, but not beyond
    // the last day.
    const int lastRow = std::clamp(m_firstRow + visible, 0, std::max(0, m_time.RowCount() - 1));
    PaintTimeRuler(painter, lastRow);
    const QRectF area = DiagramRect();
    painter.save();
    // The clip is set before the shift below, so it stays fixed on the screen while the items
    // scroll under it. The one pixel at the left and top keeps the ruler lines from being painted
    // over.
    painter.setClipRect(area.adjusted(1, 1, 0, 0));
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double offset = m_firstRow * m_time.DayHeight;
    // The visible area in the items' unscrolled coordinates, for comparison with their rectangles.
    const QRectF seen = area.translated(0, offset);
    painter.translate(0, -offset);
    TKX_TimeSpaceList &list = m_document.TimeSpaceItems();
    timespace::FontCache fonts;
    // List order is drawing order, later items covering earlier ones. That is why the mouse code
    // takes the last hit as the front-most item.
    for (int i = 0; i < list.Count(); ++i) {
        TKX_TimeSpaceItem &item = *list.GetItem(i);
        // Set before the test for the visible area, so an item merely scrolled out of view still
        // counts as shown.
        item.Shown = timespace::IsDrawable(item);
        if (!item.Shown || item.ShapePoints.empty())
            continue;
        // Only what the screen shows is drawn; the caption may reach out of the rectangle.
        if (item.Rect.bottom() < seen.top() || item.Rect.top() > seen.bottom() + 200 ||
            item.Rect.right() < seen.left() - 400 || item.Rect.left() > seen.right())
            continue;
        timespace::PaintItem(painter, item, &fonts);
    }
    // Back to screen coordinates, which SizerRect and DragRect deliver.
    painter.translate(0, offset);
    if (m_selected && m_selected->Shown && m_mode == mmIdle)
        PaintSizers(painter, timespace::DrawRect(*m_selected).translated(0, -int(std::lround(offset))));
    if (m_mode != mmIdle) {
        // The cross-hair with way and date, and the rectangle the drag would give.
        painter.setPen(QPen(QColor(0, 128, 0), 1, Qt::DashLine));
        painter.drawLine(QPointF(m_trackPixel.x(), area.top()), QPointF(m_trackPixel.x(), area.bottom()));
        painter.drawLine(QPointF(area.left(), m_trackPixel.y()), QPointF(area.right(), m_trackPixel.y()));
        painter.setFont(QFont(QStringLiteral("Arial"), 8));
        // The way is shown with three decimals and a decimal comma: 12.5 becomes 12,500.
        painter.drawText(m_trackPixel + QPoint(2, -4), QString::asprintf("%3.3f", m_trackWay).replace(QLatin1Char('.'), QLatin1Char(',')));
        painter.drawText(m_trackPixel + QPoint(2, 12), TsDate(m_trackDate).toString(QStringLiteral("dd.MM.yyyy")));
        painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(DragRect());
    }
    painter.restore();
}

void TKX_TimeSpaceCalendar::PaintWayRuler(QPainter &painter)
{
    const TKX_TSCalendarHeader &settings = m_document.TimeSpaceItems().Settings();
    const QRectF box(m_way.Left, m_way.Top, m_way.Width, m_way.Height);
    painter.save();
    painter.fillRect(box, Qt::white);
    const std::vector<TKX_WayTick> &ticks = m_way.Ticks();
    // Without ticks there are no labels to measure: the code below reads the first tick, so only
    // the white box is drawn.
    if (ticks.empty()) {
        painter.restore();
        return;
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(box);
    double rowsTop = m_way.Top;
    if (m_titleRowHeight > 0) {
        QColor color;
        painter.setFont(TsFont(settings.TitleFontText, &color));
        painter.setPen(color);
        painter.drawText(QRectF(m_way.Left, m_way.Top, m_way.Width, m_titleRowHeight), Qt::AlignCenter,
                         settings.Title);
        rowsTop += m_titleRowHeight;
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(box.left(), rowsTop), QPointF(box.right(), rowsTop));
    }
    painter.drawLine(QPointF(box.left(), rowsTop + m_labelRowHeight), QPointF(box.right(), rowsTop + m_labelRowHeight));
    QColor labelColor;
    QFont integerFont = TsFont(settings.LabelFontText, &labelColor);
    // The first tick's text sets the size for the whole row, so that all labels look alike.
    if (m_way.WholeTickSpacing() > 0)
        TsShrinkToFit(integerFont, ticks.front().IntegerText, m_way.WholeTickSpacing() - 8);
    // Starts from the integer font after its shrinking, so the fractions do not come out larger
    // than the whole numbers.
    QFont fractionFont = integerFont;
    if (m_way.TickSpacing() > 0)
        TsShrinkToFit(fractionFont, ticks.front().FractionText, m_way.TickSpacing() - 4);
    const double bottom = m_way.Top + m_way.Height;
    // The unit stands at the right end of the integer row; labels keep clear of it.
    const QString unitText = TKX_TimeSpaceItem::MeasurementText(m_way.Unit);
    const double unitLeft = box.right() - 8 - QFontMetrics(integerFont).horizontalAdvance(unitText);
    const double gridBottom = m_time.BottomY() - m_firstRow * m_time.DayHeight;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const TKX_WayTick &tick = ticks[i];
        painter.setPen(Qt::black);
        // Whole ticks reach up through both label rows, the others only through the lower one.
        painter.drawLine(QPointF(tick.X, bottom), QPointF(tick.X, bottom - (tick.Whole ? 2 : 1) * m_labelRowHeight));
        if (tick.X + 4 < box.right()) {
            painter.setPen(labelColor);
            // The first tick gets its whole number even when it does not fall on one, so the left
            // end can be read if the way starts at a fraction.
            if ((tick.Whole || i == 0) &&
                tick.X + 4 + QFontMetrics(integerFont).horizontalAdvance(tick.IntegerText) < unitLeft) {
                painter.setFont(integerFont);
                painter.drawText(QRectF(tick.X + 4, rowsTop, m_way.Width, m_labelRowHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, tick.IntegerText);
            }
            painter.setFont(fractionFont);
            painter.drawText(QRectF(tick.X + 2, rowsTop + m_labelRowHeight, m_way.Width, m_labelRowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, tick.FractionText);
        }
        if (tick.Long && settings.PrintLines && gridBottom > bottom) {
            painter.setPen(QColor(0xC0, 0xC0, 0xC0));
            painter.drawLine(QPointF(tick.X, bottom), QPointF(tick.X, std::min<double>(gridBottom, height())));
        }
    }
    painter.setPen(labelColor);
    painter.setFont(integerFont);
    painter.drawText(QRectF(m_way.Left, rowsTop, m_way.Width - 4, m_labelRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                     unitText);
    painter.restore();
}

void TKX_TimeSpaceCalendar::PaintTimeRuler(QPainter &painter, int lastRow)
{
    // With no days the caller's last row is still 0, and the loop would ask for a day that does
    // not exist.
    if (m_time.RowCount() == 0)
        return;
    const TKX_TSCalendarHeader &settings = m_document.TimeSpaceItems().Settings();
    painter.save();
    const double offset = m_firstRow * m_time.DayHeight;
    const double dayHeight = m_time.DayHeight;
    // The left half of the column holds the month names, the right half the day numbers.
    const double monthWidth = std::round(m_time.Width / 2);
    QColor color;
    QFont font = TsFont(settings.TimeLabelFontText, &color);
    // Day numbers as large as the rows allow.
    ShrinkFontToFit(font, [dayHeight](const QFont &f) { return QFontMetrics(f).height() <= dayHeight + 2; });
    // The shrinking aims at 2 pixels over the row height, but up to 4 are accepted if it stops
    // short. For rows of 8 pixels that means a goal of 10 and a limit of 12; above it the numbers
    // and their row lines are left out.
    const bool dayNumbers = QFontMetrics(font).height() <= dayHeight + 4;
    painter.fillRect(QRectF(m_time.Left, m_time.Top, m_time.Width, height() - m_time.Top), Qt::white);
    // A number may be taller than its row; the clip keeps the first one from reaching into the way
    // ruler.
    painter.setClipRect(QRectF(0, m_time.Top, width(), height() - m_time.Top));
    for (int row = m_firstRow; row <= lastRow; ++row) {
        const TKX_DayNode *day = m_time.Days->GetDay(row);
        const double y = m_time.Top + row * dayHeight - offset;
        const QDate date = TsDate(day->Date);
        // Non-working days are shaded across the diagram.
        if (m_showNonWorkingDays && day->Kind != dkWorkingDay) {
            // Shaded before the lines and numbers of the row are drawn, and before the items, so
            // that none of them is covered.
            painter.fillRect(QRectF(monthWidth, y, m_time.Width - monthWidth, dayHeight), kTsNonWorkingDay);
            painter.fillRect(QRectF(m_way.Left + 1, y, m_way.Width - 1, dayHeight), kTsNonWorkingDay);
        }
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        if (date.dayOfWeek() == 1)
            painter.drawLine(QPointF(m_way.Left, y), QPointF(m_way.Left + m_way.Width, y));
        painter.setPen(Qt::black);
        if (dayNumbers) {
            painter.setFont(font);
            painter.drawText(QRectF(monthWidth, y, m_time.Width - monthWidth - 2, dayHeight),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(date.day()));
            painter.drawLine(QPointF(monthWidth, y), QPointF(m_time.Width, y));
        }
        // The top row gets a month name too, or a view starting in mid-month would not say which
        // month it shows.
        if (date.day() == 1 || row == m_firstRow) {
            painter.drawLine(QPointF(0, y), QPointF(m_way.Left + m_way.Width, y));
            painter.save();
            painter.translate(monthWidth / 2 + 4, y + 4);
            painter.rotate(90);
            // Read afresh, because the other font was shrunk to the row height while month names
            // run down over many rows.
            QFont monthFont = TsFont(settings.TimeLabelFontText);
            painter.setFont(monthFont);
            painter.setPen(color);
            painter.drawText(QPointF(0, 0), TsMonthText(date));
            painter.restore();
        }
    }
    painter.setPen(Qt::black);
    painter.drawLine(QPointF(monthWidth, m_time.Top), QPointF(monthWidth, height()));
    painter.drawLine(QPointF(m_time.Width, m_time.Top), QPointF(m_time.Width, height()));
    painter.restore();
}

// All results are in screen coordinates, and empty without a selection. The squares are centred on
// their point: a corner at (100, 50) gives a 6 by 6 square starting at (97, 47). The move sizer is
// the item's whole frame.
QRect TKX_TimeSpaceCalendar::SizerRect(Sizer sizer) const
{
    if (!m_selected)
        return {};
    const QRect r = timespace::DrawRect(*m_selected).translated(0, -int(std::lround(m_firstRow * m_time.DayHeight)));
    const int h = kTsHandle / 2;
    const auto at = [h](int x, int y) { return QRect(x - h, y - h, kTsHandle, kTsHandle); };
    const int cx = r.center().x();
    const int cy = r.center().y();
    switch (sizer) {
    case szLeft:
        return at(r.left(), cy);
    case szTop:
        return at(cx, r.top());
    case szRight:
        return at(r.right(), cy);
    case szBottom:
        return at(cx, r.bottom());
    case szTopLeft:
        return at(r.left(), r.top());
    case szTopRight:
        return at(r.right(), r.top());
    case szBottomLeft:
        return at(r.left(), r.bottom());
    case szBottomRight:
        return at(r.right(), r.bottom());
    case szMove:
        return r;
    default:
        return {};
    }
}

void TKX_TimeSpaceCalendar::PaintSizers(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.setBrush(QBrush(Qt::red, Qt::BDiagPattern));
    painter.setPen(Qt::NoPen);
    // A hatched strip just above the frame: for a frame with top 100 and height 40 it covers the
    // pixel rows 94 to 98.
    painter.drawRect(rect.adjusted(-kTsHandle, -kTsHandle, kTsHandle, -rect.height() - 1));
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    // Needs the side and corner sizers to stand in one unbroken run of the enumeration, as does
    // the loop in SizerAt.
    for (int s = szLeft; s <= szBottomRight; ++s)
        painter.drawRect(SizerRect(Sizer(s)));
    painter.restore();
}

// ---- mouse ---------------------------------------------------------------------------------------

std::vector<TKX_TimeSpaceItem *> TKX_TimeSpaceCalendar::ItemsAt(QPoint point) const
{
    // Hits are collected in list order, so the last one is the item drawn on top. The pointer is
    // first moved into unscrolled coordinates, where the item rectangles lie.
    std::vector<TKX_TimeSpaceItem *> hits;
    const QPointF at(point.x(), point.y() + m_firstRow * m_time.DayHeight);
    const TKX_TimeSpaceList &list = m_document.TimeSpaceItems();
    for (int i = 0; i < list.Count(); ++i)
        if (timespace::HitTest(*list.GetItem(i), at))
            hits.push_back(list.GetItem(i));
    return hits;
}

// Only the previous item's own mark is taken back; its bar stays selected. A caller that wants a
// fresh selection has to deselect the bars first, as the mouse release does.
void TKX_TimeSpaceCalendar::SelectItem(TKX_TimeSpaceItem *item)
{
    if (m_selected)
        m_selected->Selected = false;
    m_selected = item;
    if (item) {
        item->Selected = true;
        if (item->Bar())
            item->Bar()->SetSelected(true);
    }
    update();
}

TKX_TimeSpaceCalendar::Sizer TKX_TimeSpaceCalendar::SizerAt(QPoint point) const
{
    if (!m_selected || !m_selected->Shown)
        return szNone;
    // Sides and corners are tried before the frame, whose grab area covers them all and would
    // otherwise swallow every resize. Each gets one pixel of tolerance.
    for (int s = szLeft; s <= szBottomRight; ++s)
        if (SizerRect(Sizer(s)).adjusted(-1, -1, 1, 1).contains(point))
            return Sizer(s);
    const QRect frame = SizerRect(szMove);
    if (frame.adjusted(-kTsHandle, -kTsHandle, kTsHandle, kTsHandle).contains(point))
        return szMove;
    return szNone;
}

// Going idle without ApplyEdit abandons a drag; nothing has to be undone, since the item's way and
// dates are still the old ones.
void TKX_TimeSpaceCalendar::SetMode(MouseMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (m_selected && mode == mmIdle)
        m_selected->Dragging = false;
    update();
}

void TKX_TimeSpaceCalendar::Track(QPoint point, bool snap, bool fine)
{
    // Kept for DragRect and ApplyEdit, so that the preview and the final edit snap to the same
    // fraction.
    m_snapFraction = fine ? 0.1 : 1.0;
    double way = m_way.XToWay(point.x());
    int x = point.x();
    if (snap) {
        way = m_way.SnapWay(point.x(), m_snapFraction);
        // The cross-hair jumps to the snapped way instead of staying under the pointer. The date
        // is not snapped here; ApplyEdit reduces it to whole days.
        x = int(std::lround(m_way.WayToX(way)));
    }
    m_trackPixel = QPoint(x, point.y());
    m_trackWay = way;
    m_trackDate = m_time.DateAtY(point.y() + m_firstRow * m_time.DayHeight);
}

void TKX_TimeSpaceCalendar::mouseMoveEvent(QMouseEvent *event)
{
    LayOutIfChanged();
    const QPoint point = event->position().toPoint();
    // Over the rulers the last tracked position stays, and with it the preview of a running drag.
    if (!InDiagram(point))
        return;
    // Snapping applies only during a drag; otherwise the exact way under the pointer is reported.
    // Control selects the finer fraction.
    Track(point, m_mode != mmIdle, event->modifiers() & Qt::ControlModifier);
    if (m_mode != mmIdle) {
        if (m_selected)
            m_selected->Dragging = true;
        update();
    } else {
        m_sizer = SizerAt(point);
        switch (m_sizer) {
        case szLeft:
        case szRight:
            setCursor(Qt::SizeHorCursor);
            break;
        case szTop:
        case szBottom:
            setCursor(Qt::SizeVerCursor);
            break;
        case szTopLeft:
        case szBottomRight:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case szTopRight:
        case szBottomLeft:
            setCursor(Qt::SizeBDiagCursor);
            break;
        case szMove:
            setCursor(Qt::SizeAllCursor);
            break;
        default:
            unsetCursor();
        }
    }
    const std::vector<TKX_TimeSpaceItem *> hits = ItemsAt(point);
    Q_EMIT MouseInfo(m_trackWay, m_trackDate, hits.empty() ? nullptr : hits.back()->Bar());
}

void TKX_TimeSpaceCalendar::mousePressEvent(QMouseEvent *event)
{
    LayOutIfChanged();
    const QPoint point = event->position().toPoint();
    // The right button drops a drag under way before anything else is looked at.
    if (event->button() == Qt::RightButton)
        SetMode(mmIdle);
    // A read-only document starts no drag, but items can still be selected, because that happens
    // at the release.
    if (!InDiagram(point) || m_document.IsReadOnly())
        return;
    // Not snapped, so that the marks below hold the true place of the press and the distance moved
    // is measured from it.
    Track(point, false, false);
    m_sizer = SizerAt(point);
    if (m_sizer == szMove) {
        m_grabbed = szMove;
        // Only a move needs the starting point; a resize puts the grabbed edge directly at the
        // tracked position.
        m_markPixel = m_trackPixel;
        m_markWay = m_trackWay;
        m_markDate = m_trackDate;
        SetMode(mmMoving);
    } else if (m_sizer != szNone) {
        m_grabbed = m_sizer;
        SetMode(mmResizing);
    }
}

void TKX_TimeSpaceCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // Idle at the release means that the press grabbed nothing: this was a click, and it selects.
    if (m_mode == mmIdle) {
        if (!InDiagram(point))
            return;
        // The selection starts afresh: only the bar of the front-most item hit stays selected.
        if (TKX_CalendarLayer *active = m_document.GetActiveLayer())
            active->Bars().DeselectAll();
        const std::vector<TKX_TimeSpaceItem *> hits = ItemsAt(point);
        SelectItem(hits.empty() ? nullptr : hits.back());
    } else {
        // Tracked once more with snapping, so the edit uses the place of the release even if no
        // move came before it.
        Track(point, true, event->modifiers() & Qt::ControlModifier);
        ApplyEdit();
        SetMode(mmIdle);
    }
    // After the selection above, so that the menu belongs to the item just clicked.
    if (event->button() == Qt::RightButton && m_selected)
        Q_EMIT PopupRequested(mapToGlobal(point));
}

void TKX_TimeSpaceCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    LayOutIfChanged();
    // The second press of a double click starts no drag; it shows the selected item's bar.
    event->accept();
    if (m_selected && m_selected->Bar() && InDiagram(event->position().toPoint()))
        Q_EMIT JumpRequested(m_selected->Bar());
}

void TKX_TimeSpaceCalendar::wheelEvent(QWheelEvent *event)
{
    // One notch is 120 units. Two notches down with a single step of 2 rows give -2 * 2 * 3, so
    // the view moves on by 12 rows. Smaller deltas give 0 steps and are accepted without effect.
    const int steps = event->angleDelta().y() / 120;
    event->accept();
    if (steps == 0)
        return;
    if (event->modifiers() & Qt::ControlModifier)
        Q_EMIT ZoomRequested(steps > 0);
    else
        SetFirstRow(m_firstRow - steps * m_scroll->singleStep() * 3);
}

void TKX_TimeSpaceCalendar::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken only while dragging; otherwise it goes to the base class, which leaves it to
    // the parent widgets.
    if (event->key() == Qt::Key_Escape && m_mode != mmIdle) {
        SetMode(mmIdle);
        return;
    }
    QWidget::keyPressEvent(event);
}

// The preview in screen coordinates, computed from the item's unchanged rectangle and the tracked
// position, so it can be repeated on each paint without errors adding up.
QRect TKX_TimeSpaceCalendar::DragRect() const
{
    if (!m_selected)
        return {};
    TKX_TimeSpaceItem &item = *m_selected;
    const double offset = m_firstRow * m_time.DayHeight;
    QRectF r = item.Rect.translated(0, -offset);
    const double x = m_way.WayToX(m_trackWay);
    const double top = m_time.DateToY(false, m_trackDate) - offset;
    const double bottom = m_time.DateToY(true, m_trackDate) - offset;
    switch (m_grabbed) {
    case szLeft:
        r.setLeft(x);
        break;
    case szRight:
        r.setRight(x);
        break;
    case szTop:
        r.setTop(top);
        break;
    case szBottom:
        r.setBottom(bottom);
        break;
    case szTopLeft:
        r.setTopLeft({x, top});
        break;
    case szTopRight:
        r.setTopRight({x, top});
        break;
    case szBottomLeft:
        r.setBottomLeft({x, bottom});
        break;
    case szBottomRight:
        r.setBottomRight({x, bottom});
        break;
    case szMove: {
        // The lower way end is shifted by the pointer's travel in pixels and then snapped: an end
        // at x 300, pressed at 500 and dragged to 540, goes to 340 before snapping. The grabbed
        // spot thus stays under the pointer instead of the edge jumping to it.
        const double way = m_way.XToWay(m_way.WayToX(std::min(item.WayStart(), item.WayEnd())) -
                                        (m_markPixel.x() - m_trackPixel.x()));
        const double snapped = m_way.SnapWay(m_way.WayToX(way), m_snapFraction);
        const TDateTime start = item.StartDate() - (m_markDate - m_trackDate);
        r.moveTo(m_way.WayToX(snapped), m_time.DateToY(false, start) - offset);
        break;
    }
    default:
        break;
    }
    const int pen = std::max(1, item.PenWidth);
    // Dragging an edge past the opposite one turns the rectangle inside out; normalized() puts it
    // right before the pen width is added around it.
    return r.normalized().toRect().adjusted(-pen, -pen, pen, pen);
}

void TKX_TimeSpaceCalendar::ApplyEdit()
{
    if (!m_selected || !m_selected->Bar())
        return;
    TKX_TimeSpaceItem &item = *m_selected;
    TKX_BarNode &bar = *item.Bar();
    const TDateTime day = std::floor(m_trackDate);
    // Copied before any setter runs, so that keepEnd can write back the old end whatever the new
    // start did to it.
    const TDateTime end = bar.EndDate;
    const int duration = bar.Duration;
    // The pointer chooses only the day, the time of day stays: a start of 90.25 dragged to 95.7
    // becomes 95.25.
    const double startTime = bar.StartDate - std::floor(bar.StartDate);
    const double endTime = bar.EndDate - std::floor(bar.EndDate);
    const bool forward = item.WayEnd() >= item.WayStart();
    const double way = m_trackWay;
    // One undo step for the whole edit; the changes inside it announce nothing.
    m_document.DocumentChanged();
    // Nothing may return between here and the matching call below, or the document would stay
    // suspended.
    m_document.SetChangeSuspended(true);
    item.FixingMode = wfLengthFollows;
    const auto setStart = [&] {
        bar.SetStartDate(day + startTime);
    };
    const auto keepEnd = [&] { bar.SetEndDate(end); };
    const auto setEnd = [&] { bar.SetEndDate(day + endTime); };
    const auto wayStart = [&] { item.SetWayStart(way); };
    const auto wayEnd = [&] { item.SetWayEnd(way); };
    switch (m_grabbed) {
    case szLeft:
        // An item whose way runs backwards has its way end at the left, so the side grabbed
        // decides together with the direction which value is set.
        forward ? wayStart() : wayEnd();
        break;
    case szRight:
        forward ? wayEnd() : wayStart();
        break;
    case szTop:
        setStart();
        // Has to follow setStart: only the start moves and the bar gets longer or shorter.
        keepEnd();
        break;
    case szBottom:
        setEnd();
        break;
    case szTopLeft:
        wayStart();
        setStart();
        keepEnd();
        break;
    case szTopRight:
        setStart();
        keepEnd();
        wayEnd();
        break;
    case szBottomLeft:
        wayStart();
        setEnd();
        break;
    case szBottomRight:
        wayEnd();
        setEnd();
        break;
    case szMove: {
        // The whole item: its way start and start day follow the pointer, length and duration stay.
        const double length = item.Direction() * item.Way();
        // The lower end is what snaps, whichever way the item runs. For an item from 8 to 5 whose
        // lower end snaps to 6 the shift is 1, and the way start goes from 8 to 9.
        const double low = std::min(item.WayStart(), item.WayEnd());
        const double target = m_way.SnapWay(
            m_way.WayToX(low) - (m_markPixel.x() - m_trackPixel.x()), m_snapFraction);
        const double shift = target - low;
        // The days travelled are added to the start: a start of 90.25, pressed at 100.5 and
        // released at 102.5, gives 92.25, so day 92 with the old time .25 put back.
        const TDateTime startDay = std::floor(item.StartDate() - (m_markDate - m_trackDate));
        // Here start and length are written and the end has to follow, unlike a resize, which sets
        // one of the ends.
        item.FixingMode = wfEndFollows;
        item.SetWayStart(item.WayStart() + shift);
        item.SetWayLength(length);
        bar.SetStartDate(startDay + startTime);
        // Written after the start, so the bar ends up with the duration it had before the move.
        bar.SetDuration(duration);
        break;
    }
    default:
        break;
    }
    m_document.SetChangeSuspended(false);
    item.FixingMode = wfNone;
    item.SyncWithBar();
    m_layoutDirty = true;
    // Sent once, after the item is in step with its bar and the document's changes are no longer
    // suspended, so receivers see the finished edit.
    Q_EMIT ItemEdited(&item);
    update();
}
