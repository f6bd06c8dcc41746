// The chart's painting: row backgrounds, shapes, day and time shading, the time grid, row lines,
// column bookmarks, bars, labels, links and the feedback of a running mouse action, in one pass
// or in a behind and a front pass.

#include "views/ui/chart_painter.h"

#include "views/ui/bar_calendar.h"
#include "views/ui/bar_calendar_impl.h"

#include "calendar/date_ruler_model.h"
#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "document/annotations/label.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_paint_style.h"
#include "document/plan/bar_document.h"
#include "document/plan/book_mark.h"
#include "document/plan/plan_painter.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/col_book_list.h"
#include "document/plan/row_book_list.h"
#include "foundation/clock.h"
#include "foundation/color_shading.h"
#include "foundation/color_table.h"
#include "foundation/drawing_helpers.h"
#include "foundation/ui/ph_scroll_box.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

// Measures taken once in PaintChart and handed to every paint step, so that all steps work with
// the same section of the chart. FirstDay and LastDay are inclusive indexes into the day list; the
// defaults 0 and -1 make a day loop run not at all. Scroll is subtracted from a day's X and
// TopOffset from a row's TopOffset to get paint-box coordinates.
struct TKX_ChartPainter::PaintFrame {
    int FirstDay = 0;
    int LastDay = -1;
    int Scroll = 0;
    int Width = 0;
    int Height = 0;
    int TopOffset = 0;
    int FirstRow = 1;
    TDateTime Today = 0;
};

namespace
{
// Pass 2 takes elements of either order, for painting in one go; passes 0 and 1 take only elements
// whose order has that number. PaintBackground runs 0 before 1, so whatever fits pass 1 covers
// what fitted pass 0.
bool Fits(TKX_PaintOrder order, int pass)
{
    return pass == 2 || int(order) == pass;
}

void FillRect(QPainter &painter, const QRect &rect, TColor color)
{
    painter.fillRect(rect, TColorToQColor(color));
}

// The dotted frames of the mouse feedback; the painter's pen and brush are given back.
void DrawDottedFrame(QPainter &painter, const QRect &rect, const QColor &color, bool doubled = false)
{
    painter.save();
    QPen pen(color);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    // The second outline lies one pixel outside the first on all four sides, which makes the frame
    // look two pixels thick.
    if (doubled)
        painter.drawRect(rect.adjusted(-1, -1, 1, 1));
    painter.restore();
}

// A rectangle from its edges (right and bottom outside, as the chart computes them).
QRect Edges(int left, int top, int right, int bottom)
{
    // QRect's corner points both belong to the rectangle, so one is taken off right and bottom.
    // Edges(0, 10, 100, 31) is 100 wide and 21 high, and a neighbour that starts at 100 touches it
    // without overlapping.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
} // namespace

// ---- days and time slots --------------------------------------------------------------------

void TKX_ChartPainter::DayRect(const TKX_DayNode &day, int scrollPos, QRect &rect) const
{
    // Without a document the caller's rectangle stays as it was passed in.
    if (!m_chart.d->m_document)
        return;
    // Both edges are rounded from their exact positions instead of adding a rounded width, so
    // neighbouring days leave no gap. With X 100, Width 20 and scroll 30 the edges are 70 and 90;
    // 90 is already the next day's first pixel. Callers therefore pass the result through Edges or
    // take one off before they draw at the right edge.
    rect.setCoords(int(std::lround(day.X - scrollPos)), 0, 0, 0);
    rect.setRight(int(std::lround(day.X - scrollPos + day.Width)));
    rect.setBottom(m_chart.d->m_scrollBox->Client()->height());
}

void TKX_ChartPainter::SlotRect(const TKX_DayNode &day, int slot, QRect &rect, int unit, int scrollPos) const
{
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (!days)
        return;
    // From here on an early return leaves a null rectangle, whose right() of -1 is less than its
    // left() of 0. Callers test right() > left() and so skip a slot that has no place in the day.
    rect = QRect();
    const int first = days->FirstWorkUnit(day, unit);
    const int u = m_chart.d->m_timeGrid.SlotsPerDay(day, unit);
    // The column of the slot counted from the day's first shown unit. With hours, first 8 and slot
    // 10 give column 2; in a day 100 pixels wide with 10 slots that is the stretch from 20 to 30.
    // Slots before the first unit fall into column 0, but for quarter hours one more is taken off,
    // so those become -1 and are dropped.
    int g = slot < first ? 0 : slot - first;
    if (unit == tuQuarterHour)
        --g;
    if (g < 0)
        return;
    const double x = day.X - scrollPos;
    const double w = day.Width / u;
    int bottom = m_chart.d->m_paintBox->height();
    if (m_chart.d->m_document) {
        // Slots end where the rows end: the bottom of the document's last row on the last visible
        // layer limits the rectangle when it lies above the lower edge of the paint box.
        const int lastVisible = m_chart.d->m_document->Layers().GetLastVisibleIndex();
        if (const TKX_CalendarLayer *layer = m_chart.LayerAt(lastVisible)) {
            if (const TKX_CalendarRow *row = layer->GetRow(m_chart.d->m_document->RowCount()))
                bottom = std::min(bottom, row->GetBottom() - m_chart.TopRowOffset());
        }
    }
    rect.setCoords(int(std::lround(x + w * g)), 0, 0, 0);
    rect.setRight(int(std::lround(x + w * (g + 1))));
    rect.setBottom(bottom);
}

// ---- the paint procedure --------------------------------------------------------------------

template <typename Visit> void TKX_ChartPainter::WalkRows(const PaintFrame &frame, Visit visit) const
{
    // Document rows from the first painted one, each on the visible layers in order, until a row
    // starts below the paint box.
    const TKX_CalendarLayerItems &layers = m_chart.d->m_document->Layers();
    // Rows count from 1, so a smaller FirstRow is raised to 1. The background steps and
    // KeyOfBackground all walk the rows through here; the key therefore lists exactly the rows
    // that get painted.
    for (int r = std::max(1, frame.FirstRow); r <= m_chart.d->m_document->RowCount(); ++r) {
        bool below = false;
        for (const auto &layer : layers) {
            // Layers may hold fewer rows than the document, so the row count is tested before
            // GetRow is called and its result used.
            if (!layer->Visible() || r > layer->GetRowCount())
                continue;
            TKX_CalendarRow *row = layer->GetRow(r);
            if (!row->Visible())
                continue;
            const int y = row->TopOffset - frame.TopOffset;
            // The walk relies on the row tops growing in the order visited: the first one below
            // the box ends the inner loop, and the flag then ends the outer one. Hidden rows are
            // skipped before this test and cannot end the walk.
            if (y > frame.Height) {
                below = true;
                break;
            }
            // The visitor receives the row's top and bottom in paint-box coordinates, with the top
            // offset already taken off. A row scrolled out above can have negative values.
            visit(*layer, *row, y, row->GetBottom() - frame.TopOffset);
        }
        if (below)
            break;
    }
}

// Paints from back to front: the background (copied from the kept picture or painted), bars,
// labels and links, then the feedback of the mouse. Without a document, visible layers or days
// only the box is filled; while painting is suspended or the layers are being updated only the row
// colours appear. The areas drawn over the background are collected for the next paint, which may
// then restore just those.
void TKX_ChartPainter::PaintChart(QPainter &painter)
{
    m_backgroundCopied = false;
    m_backgroundRestoredInPart = false;
    // What the last paint drew over the kept background, if it knows all it drew; every paint
    // that does not tell anew leaves nothing known.
    std::vector<QRect> lastDrawnOver;
    lastDrawnOver.swap(m_drawnOver);
    const bool lastDrawnOverKnown = std::exchange(m_drawnOverKnown, false);
    if (!m_chart.d->m_document) {
        FillBox(painter);
        return;
    }
    TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    const bool noLayers = m_chart.d->m_document->Layers().GetVisibleCount() == 0;
    if (noLayers || !days || days->IsEmpty()) {
        FillBox(painter);
    } else {
        // The rows stand where the document stacks them, in the chart and in the table (read
        // again only when they changed since).
        m_chart.d->m_layout->TakeHeightsFromDocument();
        painter.save();
        PaintFrame frame;
        frame.Scroll = m_chart.HorizontalScrollPosition();
        frame.Width = m_chart.d->m_paintBox->width();
        frame.Height = m_chart.d->m_paintBox->height();
        // Days at the left and right edge of the view; the last one is included, so a day that is
        // only partly visible is painted too.
        frame.FirstDay = days->IndexOfPixel(frame.Scroll);
        frame.LastDay = days->IndexOfPixel(frame.Scroll + frame.Width);
        frame.TopOffset = m_chart.TopRowOffset();
        frame.FirstRow = m_chart.d->m_rows.DocumentRowOf(m_chart.d->m_rows.TopGridRow());
        frame.Today = m_chart.Ruler().Today();
        // The day loops use GetDay for each index from FirstDay to LastDay without a test, so a
        // negative index has to stop here. This path restores the painter itself and fires neither
        // the before-paint nor the after-paint state.
        if (frame.FirstDay < 0 || frame.LastDay < 0) {
            FillChartColor(painter);
            painter.restore();
            return;
        }
        if (m_chart.OnPaint)
            m_chart.OnPaint(gpsBeforePaint);
        // A null pointer tells PaintOrCopyBackground that the areas drawn over last time are not
        // known, and it then copies the whole picture instead of parts.
        const std::vector<QRect> *restorable = lastDrawnOverKnown ? &lastDrawnOver : nullptr;
        // In this state bars, labels and links are not touched. m_drawnOverKnown stays false, so
        // the next full paint does not rely on what is in the picture now.
        if (m_chart.d->m_paintSuspended || m_chart.d->m_document->Layers().InUpdate()) {
            FillChartColor(painter);
            PaintRowBackgrounds(painter, frame, gpsBeforePaint, 2, false);
        } else {
            const bool standard = m_chart.d->m_display.StandardPaintMode();
            // In the mode with two passes the behind pass has already run inside PaintBackground,
            // so only the front pass 1 is left for bars and labels.
            const int pass = standard ? 2 : 1;
            const bool keptUnder = PaintOrCopyBackground(painter, frame, restorable);
            bool labels = false;
            {
                // Lives only for this block: bars, links and labels are drawn while it exists, the
                // feedback after it is gone.
                const TKX_PaintedAreas areas(m_drawnOver);
                if (!standard)
                    labels |= PaintLabels(painter, pass, false);
                // The order differs by mode: with two passes the labels are painted before the
                // bars and lie under them, in standard mode after the bars and above them.
                PaintBars(painter, frame, pass);
                if (standard)
                    labels |= PaintLabels(painter, pass, false);
                PaintLinks(painter);
                // Leader lines come last, over bars and links. The operator |= evaluates its right
                // side in any case; written with || the call, and with it the drawing, would be
                // left out once a label had been painted.
                labels |= PaintLabels(painter, pass, true);
            }
            const bool feedback = PaintFeedback(painter);
            // Labels and the mouse's feedback do not tell where they draw.
            m_drawnOverKnown = keptUnder && !labels && !feedback;
        }
        // Painting never changes the scroll ranges: UpdateScrollBars runs after model changes
        // and resizes.
        painter.restore();
    }
    // Comes after the painter has been restored, and also when the chart had no visible layers or
    // days or was suspended.
    if (m_chart.OnPaint)
        m_chart.OnPaint(gpsAfterPaint);
}

void TKX_ChartPainter::FillBox(QPainter &painter) const
{
    // The box hands the picture over unfilled: where the chart paints nothing it shows the box's
    // colour, filled as the box fills it.
    const TFlickerFreePaintBox &box = *m_chart.d->m_paintBox;
    if (!box.PaintsEveryPixel())
        return;
    // QImage::fill writes the pixels directly, regardless of the painter's clipping and
    // transformation, and covers the whole image. Other devices, or none, go through the painter
    // and are filled over the size of the box.
    if (QPaintDevice *device = painter.device(); device && device->devType() == QInternal::Image)
        static_cast<QImage *>(device)->fill(box.Color());
    else
        painter.fillRect(QRect(QPoint(0, 0), box.size()), box.Color());
}

void TKX_ChartPainter::FillChartColor(QPainter &painter) const
{
    FillBox(painter);
    painter.fillRect(QRect(QPoint(0, 0), m_chart.d->m_paintBox->size()),
                     TColorToQColor(m_chart.d->m_display.ChartColor()));
}

// ---- the background and its kept picture ---------------------------------------------------

// All the background is painted from: the paint box and its painter, the frame of days and rows,
// the look, and the days and rows in view as the painters read them. Pointers are compared only.
struct TKX_ChartPainter::BackgroundKey {
    // The defaulted comparisons go through all members, here and in the outer struct. A background
    // step that starts to read another value needs a member for it, filled in KeyOfBackground;
    // otherwise a change of that value would leave the old picture on the screen.
    struct Day {
        TDateTime Date = 0;
        double X = 0;
        double Width = 0;
        const void *Bookmark = nullptr;
        TColor BookmarkColor = 0;
        quint16 DayOfMonth = 0;
        quint8 Kind = 0;
        quint8 Weekday = 0;
        bool operator==(const Day &) const = default;
    };
    // One visited row on one layer. Its colour, paint state and order decide which step paints it,
    // and its offset and height decide where.
    struct Row {
        const void *Layer = nullptr;
        int LayerIndex = 0;
        bool ActiveLayer = false;
        int TopOffset = 0;
        int Height = 0;
        TColor Color = 0;
        int PaintState = 0;
        int Order = 0;
        bool HasBookmark = false;
        TColor BookmarkColor = 0;
        bool operator==(const Row &) const = default;
    };
    // Look of one grid line. The pen is compared as a whole, so a change of colour, width or style
    // leads to a new background.
    struct Line {
        QPen Pen;
        bool Visible = false;
        int Order = 0;
        bool operator==(const Line &) const = default;
    };

    QSize DeviceSize;
    qreal Ratio = 1;
    QFont Font;
    QPen Pen;
    QBrush Brush;
    bool Standard = false;
    int FirstDay = 0;
    int LastDay = 0;
    int Scroll = 0;
    int Width = 0;
    int Height = 0;
    int ClientHeight = 0;
    int TopOffset = 0;
    int FirstRow = 0;
    // Part of the key because the today colour and the elapsed days depend on it: at the change of
    // day the kept picture no longer matches.
    TDateTime Today = 0;
    TColor ChartColor = 0;
    bool ShowNonWorkingDays = false;
    bool ShowToday = false;
    bool ShowElapsedTime = false;
    TKX_DateRulerStyle Style = 0;
    std::array<TColor, 6> DayColors{};
    // One entry for each line that KeyOfBackground lists; a further line there needs a larger
    // array here.
    std::array<Line, 8> Lines;
    const void *Days = nullptr;
    double DayWidth = 0;
    int VisibleLayers = 0;
    int LastVisibleLayer = 0;
    std::vector<Day> DaysShown;
    std::vector<Row> RowsShown;

    bool operator==(const BackgroundKey &) const = default;
};

TKX_ChartPainter::TKX_ChartPainter(TKX_BarCalendar &chart) : m_chart(chart) {}

// Defined here, after BackgroundKey, because the unique_ptr to the key needs the complete type to
// delete it.
TKX_ChartPainter::~TKX_ChartPainter() = default;

// Switching off releases the picture and its key at once. After switching on again the first paint
// has nothing to compare with and paints the background in full.
void TKX_ChartPainter::SetKeepBackground(bool keep)
{
    m_keepBackground = keep;
    if (!keep) {
        m_background = QImage();
        m_backgroundKey.reset();
    }
}

// The order of the calls is the stacking order, since each step covers what lies below it.
// Standard mode goes through the steps once with pass 2; otherwise the whole sequence runs for
// pass 0 and then for pass 1, so a front element covers the behind elements of all steps, not only
// those of its own.
void TKX_ChartPainter::PaintBackground(QPainter &painter, const PaintFrame &frame)
{
    if (m_chart.d->m_display.StandardPaintMode()) {
        PaintShapes(painter, frame, 2);
        PaintRowBackgrounds(painter, frame, gpsBeforePaint, 2, true);
        PaintAfterPaintRows(painter, frame, 2);
        PaintDayShading(painter, frame, 2);
        PaintRowBackgrounds(painter, frame, gpsBeforeLines, 2, true);
        // Fired in standard mode only, between the areas and the lines. PaintOrCopyBackground
        // repeats this call when it copies the picture, so that listeners get the same sequence of
        // states either way.
        if (m_chart.OnPaint)
            m_chart.OnPaint(gpsBeforeLines);
        PaintTimeGrid(painter, frame, 2);
        PaintRowLines(painter, frame, 2);
        PaintColumnBookmarks(painter, frame, 0);
        return;
    }
    PaintShapes(painter, frame, 0);
    PaintElapsedTime(painter, frame, 0);
    PaintRowBackgrounds(painter, frame, gpsBeforePaint, 0, true);
    PaintAfterPaintRows(painter, frame, 0);
    PaintTimeGrid(painter, frame, 0);
    PaintRowBackgrounds(painter, frame, gpsBeforeLines, 0, true);
    PaintDayShading(painter, frame, 0);
    PaintRowLines(painter, frame, 0);
    PaintBars(painter, frame, 0);

    PaintElapsedTime(painter, frame, 1);
    PaintShapes(painter, frame, 1);
    PaintRowBackgrounds(painter, frame, gpsBeforePaint, 1, true);
    PaintDayShading(painter, frame, 1);
    PaintAfterPaintRows(painter, frame, 1);
    PaintTimeGrid(painter, frame, 1);
    PaintRowBackgrounds(painter, frame, gpsBeforeLines, 1, true);
    PaintRowLines(painter, frame, 1);
    // Runs once, after both passes, with the number of the behind pass, so column bookmarks lie
    // over the lines of both passes.
    PaintColumnBookmarks(painter, frame, 0);
}

std::unique_ptr<TKX_ChartPainter::BackgroundKey>
TKX_ChartPainter::KeyOfBackground(const QPainter &painter, const PaintFrame &frame) const
{
    // Only a picture the painter writes one to one can be copied in and out.
    const QPaintDevice *device = painter.device();
    // A null key means that this background can be neither kept nor copied. The caller then paints
    // it directly and forgets any picture it had.
    if (!m_keepBackground || !device || device->devType() != QInternal::Image || painter.hasClipping() ||
        !painter.worldTransform().isIdentity())
        return nullptr;
    const QImage &image = *static_cast<const QImage *>(device);
    // RestoreBackground counts on the four bytes per pixel of RGB32. The image must not be shared
    // either: bits() would first make a copy of its own, and the bytes would no longer go where
    // the painter draws.
    if (image.format() != QImage::Format_RGB32 || !image.isDetached())
        return nullptr;
    // Used without a null test: PaintChart calls this only with a day list that is there and not
    // empty.
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    // Days wide enough for time slots are painted by the calendar's working hours, and shapes
    // by all they hold: those backgrounds are painted anew each time.
    if (days->DayWidth() >= TKX_DayNode::ZoomLimits[0])
        return nullptr;
    // One visible shape with visible rows is enough to give up the key, even if it lies outside
    // the section shown.
    const TKX_ShapeList &shapes = m_chart.d->m_document->Annotations().Shapes();
    for (int i = 0; i < shapes.Count(); ++i)
        if (shapes.GetItem(i)->Visible() && shapes.GetItem(i)->HasVisibleRows())
            return nullptr;

    auto key = std::make_unique<BackgroundKey>();
    // Size and pixel ratio of the device, and the painter's font, pen and brush, belong to the key
    // because the same steps give other pixels when one of them changes.
    key->DeviceSize = image.size();
    key->Ratio = image.devicePixelRatio();
    key->Font = painter.font();
    key->Pen = painter.pen();
    key->Brush = painter.brush();
    key->Standard = m_chart.d->m_display.StandardPaintMode();
    key->FirstDay = frame.FirstDay;
    key->LastDay = frame.LastDay;
    // Each scroll step changes this value and so gives a different key; the background is then
    // painted anew.
    key->Scroll = frame.Scroll;
    key->Width = frame.Width;
    key->Height = frame.Height;
    key->ClientHeight = m_chart.d->m_scrollBox->Client()->height();
    key->TopOffset = frame.TopOffset;
    key->FirstRow = frame.FirstRow;
    key->Today = frame.Today;
    const TKX_ChartDisplay &display = m_chart.d->m_display;
    key->ChartColor = display.ChartColor();
    key->ShowNonWorkingDays = display.ShowNonWorkingDays();
    key->ShowToday = display.ShowToday();
    key->ShowElapsedTime = display.ShowElapsedTime();
    const TKX_DateRulerModel &ruler = m_chart.Ruler();
    key->Style = ruler.Style();
    // The colour of non-working hours is not among these, because days wide enough for time slots
    // have already returned above.
    key->DayColors = {ruler.ColorWeekend(), ruler.ColorBankHoliday(), ruler.ColorInfoDay(),
                      ruler.ColorHoliday(), ruler.ColorToday(),       ruler.ColorAbgelaufeneZeit()};
    TKX_ChartDisplay &lines = m_chart.d->m_display;
    int l = 0;
    // PaintRowLines sets the width of the bold layer line's pen while it draws. The key is taken
    // before that, so after such a change of width the next key differs once and the background is
    // painted again before it can be kept.
    for (const TKX_GridLine *line :
         {&lines.DayLine(), &lines.WeekLine(), &lines.MonthLine(), &lines.RowLine(), &lines.BoldLayerLine(),
          &lines.HourLine(), &lines.HalfHourLine(), &lines.QuotHourLine()})
        key->Lines[l++] = {line->Pen, line->Visible(), int(line->OrderOfPaint())};
    key->Days = days;
    key->DayWidth = days->DayWidth();
    const TKX_CalendarLayerItems &layers = m_chart.d->m_document->Layers();
    key->VisibleLayers = layers.CountVisible();
    key->LastVisibleLayer = layers.GetLastVisibleIndex();
    key->DaysShown.reserve(std::max(0, frame.LastDay - frame.FirstDay + 1));
    for (int i = frame.FirstDay; i <= frame.LastDay; ++i) {
        // GetDay is used without a test here; PaintChart has already turned away negative indexes.
        const TKX_DayNode &day = *days->GetDay(i);
        key->DaysShown.push_back({day.Date, day.X, day.Width, day.ColBookmark,
                                  day.ColBookmark ? day.ColBookmark->MarkColor() : TColor(0), day.Day,
                                  quint8(day.Kind), day.WeekdayMondayFirst});
    }
    const TKX_CalendarLayer *active = m_chart.d->m_rows.ActiveLayer();
    WalkRows(frame, [&](const TKX_CalendarLayer &layer, const TKX_CalendarRow &row, int, int) {
        const bool onActive = &layer == active;
        // PaintAfterPaintRows draws row bookmarks on the active layer only. A bookmark on another
        // layer is entered as none, so changing it does not discard a picture that would look the
        // same.
        const bool marked = onActive && row.BookMark;
        key->RowsShown.push_back({&layer, layer.Index(), onActive, row.TopOffset, row.Height(), row.Color(),
                                  int(row.PaintState), int(row.OrderOfPaint()), marked,
                                  marked ? row.BookMark->Color() : TColor(0)});
    });
    return key;
}

bool TKX_ChartPainter::PaintOrCopyBackground(QPainter &painter, const PaintFrame &frame,
                                             const std::vector<QRect> *lastDrawnOver)
{
    // The background leaves the painter as it found it, copied or painted.
    painter.save();
    // The result tells whether m_background holds what now lies under the bars. Three paints of an
    // unchanged view show the path: the first stores only the key, the second finds it equal,
    // paints and keeps a copy, the third copies that picture back. Only after the second and third
    // is the result true.
    std::unique_ptr<BackgroundKey> key = KeyOfBackground(painter, frame);
    // The cast holds because a key is given only for a painter that draws on a QImage.
    QImage *image = key ? static_cast<QImage *>(painter.device()) : nullptr;
    const bool unchanged = key && m_backgroundKey && *key == *m_backgroundKey;
    // A whole copy takes sizeInBytes of the kept picture in one go, so size and line length must
    // agree with the target. After the first paint m_background is still empty, its size does not
    // match, and the background is painted once more.
    m_backgroundCopied = unchanged && m_background.size() == image->size() &&
                         m_background.bytesPerLine() == image->bytesPerLine();
    bool kept = m_backgroundCopied;
    if (m_backgroundCopied) {
        // Written straight into the picture, as the painter would have painted it there; where
        // the picture still holds the last paint over this background, only what that paint drew
        // over it.
        if (!lastDrawnOver || !m_chart.d->m_paintBox->HoldsLastPaint(image) || !RestoreBackground(*image, *lastDrawnOver))
            std::memcpy(image->bits(), m_background.constBits(), size_t(m_background.sizeInBytes()));
        if (key->Standard && m_chart.OnPaint)
            m_chart.OnPaint(gpsBeforeLines);
    } else {
        // The steps leave free every place without a colour of its own, for example rows in the
        // chart's colour, so the ground has to be laid first.
        FillChartColor(painter);
        PaintBackground(painter, frame);
        // Kept from the second paint of the same background on: scrolling, which paints a new
        // one every step, copies nothing.
        m_background = unchanged ? image->copy() : QImage();
        // Stored in every case, also when null: a background that cannot be kept clears the old
        // key, and no later paint is compared with an outdated one.
        m_backgroundKey = std::move(key);
        kept = !m_background.isNull();
    }
    painter.restore();
    return kept;
}

// Copies back only the parts of the kept picture that the last paint drew over. False means that
// nothing was written and the caller has to copy the whole picture. Both pictures must have the
// same size, line length and format, which PaintOrCopyBackground and KeyOfBackground have tested.
bool TKX_ChartPainter::RestoreBackground(QImage &image, const std::vector<QRect> &areas)
{
    // The areas overlap (the links of a bar fan out from it): they are copied as the tiles of
    // the picture they touch, each once.
    constexpr int Tile = 16;
    const QRect bounds = image.rect();
    // Rounded up, so that a remainder at the edge gets a tile too: a width of 100 gives 7 columns,
    // the last of them only 4 pixels wide.
    const int columns = (bounds.width() + Tile - 1) / Tile;
    const int rows = (bounds.height() + Tile - 1) / Tile;
    std::vector<quint8> touched(size_t(columns) * size_t(rows), 0);
    int count = 0;
    for (const QRect &area : areas) {
        // Areas may reach beyond the picture, as those of a bar partly out of view do. Cutting
        // them to the bounds keeps the tile indexes within the vector.
        const QRect part = area & bounds;
        if (part.isEmpty())
            continue;
        // bottom() and right() are the last pixels inside, hence the <= in both loops. An area
        // from x 10 to 40 touches columns 0 to 2.
        for (int row = part.top() / Tile; row <= part.bottom() / Tile; ++row)
            for (int column = part.left() / Tile; column <= part.right() / Tile; ++column) {
                quint8 &tile = touched[size_t(row) * size_t(columns) + size_t(column)];
                // Adds one only when the tile was not marked before, so overlapping areas do not
                // push the count up.
                count += tile == 0;
                tile = 1;
            }
    }
    // Tiles that cover much of the picture cost more copied one by one than the whole.
    if (count > columns * rows / 2)
        return false;
    const qsizetype line = image.bytesPerLine();
    uchar *to = image.bits();
    const uchar *from = m_background.constBits();
    constexpr int PixelBytes = 4;
    for (int row = 0; row < rows; ++row) {
        const quint8 *tiles = touched.data() + size_t(row) * size_t(columns);
        for (int column = 0; column < columns;) {
            if (!tiles[column]) {
                ++column;
                continue;
            }
            // Neighbouring touched tiles are joined into one run, which needs a single copy per
            // pixel line. In a picture 100 wide, columns 5 and 6 give left 80 and width 20, since
            // the right end is cut at the picture's edge; that is 80 bytes per line.
            const int first = column;
            while (column < columns && tiles[column])
                ++column;
            const int left = first * Tile;
            const int width = std::min(column * Tile, bounds.width()) - left;
            for (int y = row * Tile; y < std::min((row + 1) * Tile, bounds.height()); ++y) {
                const qsizetype at = y * line + qsizetype(left) * PixelBytes;
                std::memcpy(to + at, from + at, size_t(width) * PixelBytes);
            }
        }
    }
    m_backgroundRestoredInPart = true;
    return true;
}

// ---- row backgrounds and lines --------------------------------------------------------------

void TKX_ChartPainter::PaintRowBackgrounds(QPainter &painter, const PaintFrame &frame, TKX_PaintState state,
                                          int pass, bool testOrder)
{
    WalkRows(frame, [&](const TKX_CalendarLayer &, const TKX_CalendarRow &row, int y, int) {
        if (row.Color() != m_chart.d->m_display.ChartColor() && row.PaintState == state &&
            (!testOrder || Fits(row.OrderOfPaint(), pass)))
            FillRect(painter, Edges(0, y, frame.Width, y + row.Height() + 1), row.Color());
    });
}

void TKX_ChartPainter::PaintAfterPaintRows(QPainter &painter, const PaintFrame &frame, int pass)
{
    WalkRows(frame, [&](const TKX_CalendarLayer &layer, const TKX_CalendarRow &row, int, int bottom) {
        // The line object belongs to the display settings and is shared by all rows, so its end
        // points have to be set for each row before Draw.
        m_chart.d->m_display.RowLine().SetStartPoint({0, bottom});
        m_chart.d->m_display.RowLine().SetEndPoint({frame.Width, bottom});
        if (Fits(row.OrderOfPaint(), pass) && row.Color() != m_chart.d->m_display.ChartColor() &&
            row.PaintState == gpsAfterPaint)
            FillRect(painter, Edges(0, bottom - row.Height(), frame.Width, bottom), row.Color());
        // The bookmark stripe does not ask for the row's order: it is drawn in each pass, over the
        // row's colour and under its line.
        if (&layer == m_chart.d->m_rows.ActiveLayer() && row.BookMark) {
            const int h = row.Height();
            const int m = bottom + h / 2 - h;
            FillRect(painter, Edges(0, m - 1, frame.Width, m + 2), row.BookMark->Color());
        }
        if (m_chart.d->m_display.RowLine().FitsPass(pass) && bottom > 0)
            m_chart.d->m_display.RowLine().Draw(painter);
    });
}

void TKX_ChartPainter::PaintRowLines(QPainter &painter, const PaintFrame &frame, int pass)
{
    const TKX_CalendarLayerItems &layers = m_chart.d->m_document->Layers();
    const int visible = layers.CountVisible();
    const int lastVisible = layers.GetLastVisibleIndex();
    WalkRows(frame, [&](const TKX_CalendarLayer &layer, const TKX_CalendarRow &, int, int bottom) {
        m_chart.d->m_display.RowLine().SetStartPoint({0, bottom});
        m_chart.d->m_display.RowLine().SetEndPoint({frame.Width, bottom});
        if (m_chart.d->m_display.RowLine().FitsPass(pass) && bottom > 0)
            m_chart.d->m_display.RowLine().Draw(painter);
        // Leaves the visitor for this row only; the walk goes on with the next one. Rows whose
        // bottom lies at or above the upper edge need no line.
        if (!m_chart.d->m_display.BoldLayerLine().FitsPass(pass) || bottom <= 0)
            return;
        // With several visible layers the bold line closes each document row below its last
        // visible layer, two pixels thick. With a single layer it stands in for the row line when
        // that is switched off, one pixel thick; when the row line is visible, no bold line is
        // drawn.
        const bool severalLayers = visible > 1 && layer.Index() == lastVisible;
        const bool oneLayerNoRowLine = visible == 1 && !m_chart.d->m_display.RowLine().Visible();
        if (severalLayers || oneLayerNoRowLine) {
            m_chart.d->m_display.BoldLayerLine().Pen.setWidth(severalLayers ? 2 : 1);
            m_chart.d->m_display.BoldLayerLine().DrawAt(painter, 0, bottom, frame.Width, bottom);
        }
    });
}

// ---- days -----------------------------------------------------------------------------------

void TKX_ChartPainter::FillSlots(QPainter &painter, const TKX_DayNode &day, int unit, int slotCount,
                                int scrollPos)
{
    const TColor color = m_chart.Ruler().ColorNotWorkingH();
    // Slots count from 1. Those for which SlotRect finds no place come back with right() not
    // greater than left() and are skipped.
    for (int slot = 1; slot <= slotCount; ++slot) {
        if (!m_chart.d->m_timeGrid.IsNonWorkingSlot(day, slot, unit))
            continue;
        QRect rect;
        SlotRect(day, slot, rect, unit, scrollPos);
        if (rect.right() > rect.left())
            FillRect(painter, Edges(rect.left(), rect.top(), rect.right(), rect.bottom()), color);
    }
}

void TKX_ChartPainter::PaintDayShading(QPainter &painter, const PaintFrame &frame, int pass)
{
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    const TKX_DateRulerStyle style = m_chart.Ruler().Style();
    const double w = days->DayWidth();
    for (int i = frame.FirstDay; i <= frame.LastDay; ++i) {
        const TKX_DayNode &day = *days->GetDay(i);
        if (!Fits(gBehind, pass))
            continue;
        QRect rect;
        DayRect(day, frame.Scroll, rect);
        const auto &limits = day.ZoomLimits;
        // The width ranges exclude each other, so a day gets the slots of one unit at most.
        if (m_chart.d->m_startAtWHours) {
            if (w >= limits[2] && (style & drsQuaterHour))
                FillSlots(painter, day, tuQuarterHour, 96, frame.Scroll);
            else if (w >= limits[1] && w < limits[2] && (style & drsHalfHour))
                FillSlots(painter, day, tuHalfHour, 48, frame.Scroll);
            else if (w >= limits[0] && w < limits[1])
                FillSlots(painter, day, tuHour, 24, frame.Scroll);
        }
        const QRect area = Edges(rect.left(), rect.top(), rect.right(), rect.bottom());
        // Painted after the time slots and over the whole day, so on a weekend or holiday its
        // colour covers them. Days no wider than limits[5] get no colour for their kind.
        if (m_chart.d->m_display.ShowNonWorkingDays() && w > limits[5]) {
            switch (day.Kind) {
            case dkWeekend:
                FillRect(painter, area, m_chart.Ruler().ColorWeekend());
                break;
            case dkBankHoliday:
                FillRect(painter, area, m_chart.Ruler().ColorBankHoliday());
                break;
            case dkInfoDay:
                FillRect(painter, area, m_chart.Ruler().ColorInfoDay());
                break;
            case dkHoliday:
                FillRect(painter, area, m_chart.Ruler().ColorHoliday());
                break;
            default:
                break;
            }
        }
        // Comes last, so today's colour wins over that of a weekend or holiday.
        if (m_chart.d->m_display.ShowToday() && day.Date == frame.Today)
            FillRect(painter, area, m_chart.Ruler().ColorToday());
    }
}

void TKX_ChartPainter::PaintElapsedTime(QPainter &painter, const PaintFrame &frame, int pass)
{
    // Elapsed days are coloured in the behind pass only; the call for pass 1 returns here.
    if (pass == 1 || !m_chart.d->m_display.ShowElapsedTime())
        return;
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    for (int i = frame.FirstDay; i <= frame.LastDay; ++i) {
        const TKX_DayNode &day = *days->GetDay(i);
        // Only working days before today are coloured; today itself, weekends and holidays keep
        // their look.
        if (day.Kind != dkWorkingDay || day.Date >= frame.Today)
            continue;
        QRect rect;
        DayRect(day, frame.Scroll, rect);
        FillRect(painter, Edges(rect.left(), rect.top(), rect.right(), rect.bottom()),
                 m_chart.Ruler().ColorAbgelaufeneZeit());
    }
}

void TKX_ChartPainter::PaintColumnBookmarks(QPainter &painter, const PaintFrame &frame, int pass)
{
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    for (int i = frame.FirstDay; i <= frame.LastDay; ++i) {
        const TKX_DayNode &day = *days->GetDay(i);
        if (!day.ColBookmark || !Fits(gBehind, pass))
            continue;
        const TColor color = day.ColBookmark->MarkColor();
        QRect rect;
        DayRect(day, frame.Scroll, rect);
        // In narrow days the bookmark fills the whole day; from ZoomLimits[0] on it fills just one
        // hour, worked out below.
        if (days->DayWidth() < day.ZoomLimits[0]) {
            FillRect(painter, Edges(rect.left(), rect.top(), rect.right(), rect.bottom()), color);
            continue;
        }
        const auto *bookmark = dynamic_cast<const TKX_ColBookMark *>(day.ColBookmark);
        const TDateTime when = bookmark ? bookmark->DateFrom() : day.Date;
        // Finds the hour of the bookmark. A value without whole tenths carries a time: a fraction
        // of 0.375 gives 3.75 tenths and hour 9. A plain date has whole tenths and takes the hour
        // at which work starts, 480 minutes giving 8. Noon is 0.5, also whole tenths, and
        // therefore has a branch of its own.
        const double tenths = when * 10;
        int hour;
        // The small addend makes up for rounding: 10 o'clock is stored as 0.41666..., and times 24
        // that can come out just below 10, which would be cut to 9.
        if (tenths != std::trunc(tenths))
            hour = int(std::trunc((when - std::trunc(when)) * 24 + 1e-9));
        else if (when - std::trunc(when) == 0.5)
            hour = 12;
        else
            hour = days->WorkStartMinute(day.Date) / 60;
        // Quarters count from 1, so hour 9 gives 40, the quarter that ends at 10 o'clock.
        const int lastQuarter = (hour + 1) * 4;
        const bool lastWorks = !days->IsFreeUnit(day, lastQuarter, tuQuarterHour);
        if (lastWorks || m_chart.d->m_display.ShowNonWorkingHours() ||
            m_chart.d->m_timeGrid.IsNonWorkingSlot(day, hour, tuHour)) {
            QRect slot;
            SlotRect(day, hour, slot, tuHour, frame.Scroll);
            if (slot.right() > slot.left())
                FillRect(painter, Edges(slot.left(), slot.top(), slot.right(), slot.bottom()), color);
        }
    }
}

void TKX_ChartPainter::TimeLines(QPainter &painter, const TKX_DayNode &day, const QRect &rect, int unit,
                                int slotCount, TKX_GridLine &line)
{
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    const int u = m_chart.d->m_timeGrid.SlotsPerDay(day, unit);
    const int first = m_chart.d->m_timeGrid.FirstShownSlot(day, unit);
    // Turns the slot number into quarters of a day, which has 96. For hour slot 9 the test below
    // looks at 35/96, which is 8:45, the start of the slot's last quarter.
    const int quartersPerSlot = unit == tuHour ? 4 : unit == tuHalfHour ? 2 : 1;
    for (int i = 1; i <= slotCount; ++i) {
        const bool works = days->IsWorkTime(false, false, day.Date + (i * quartersPerSlot - 1) / 96.0);
        if (!works && !m_chart.d->m_display.ShowNonWorkingHours() &&
            !m_chart.d->m_timeGrid.IsNonWorkingSlot(day, i, unit))
            continue;
        // Slots up to the first shown one give no line; the lines stand between the shown slots.
        const int g = i - first;
        if (g <= 0)
            continue;
        // Counted from the right edge of the day towards the left: with edges 100 and 200, 10
        // slots and g 2, the line stands at 179. It is thus on the same raster as the day line at
        // right() - 1.
        const int x = rect.right() - 1 - int(std::lround(double(rect.right() - rect.left()) / u * g));
        line.DrawAt(painter, x, rect.top(), x, rect.bottom());
    }
}

void TKX_ChartPainter::PaintTimeGrid(QPainter &painter, const PaintFrame &frame, int pass)
{
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    const TKX_DateRulerStyle style = m_chart.Ruler().Style();
    const double w = days->DayWidth();
    for (int i = frame.FirstDay; i <= frame.LastDay; ++i) {
        const TKX_DayNode &day = *days->GetDay(i);
        QRect rect;
        DayRect(day, frame.Scroll, rect);
        const auto &limits = day.ZoomLimits;
        // Unlike the filled slots these ranges do not exclude each other: a wide day can get
        // quarter, half and full hour lines. The coarser line is drawn later and covers the finer
        // one at the same place.
        if (w >= limits[2] && (style & drsQuaterHour) && m_chart.d->m_display.QuotHourLine().FitsPass(pass))
            TimeLines(painter, day, rect, tuQuarterHour, 96, m_chart.d->m_display.QuotHourLine());
        if (w >= limits[1] && (style & drsHalfHour) && m_chart.d->m_display.HalfHourLine().FitsPass(pass))
            TimeLines(painter, day, rect, tuHalfHour, 48, m_chart.d->m_display.HalfHourLine());
        if (w >= limits[0] && (style & drsHour) && m_chart.d->m_display.HourLine().FitsPass(pass))
            TimeLines(painter, day, rect, tuHour, 24, m_chart.d->m_display.HourLine());
        // rect.right() is already the first pixel of the next day, so the line stands one pixel to
        // the left, in the day's last column.
        if (m_chart.d->m_display.DayLine().FitsPass(pass) && (style & drsD))
            m_chart.d->m_display.DayLine().DrawAt(painter, rect.right() - 1, rect.top(), rect.right() - 1,
                                                  rect.bottom());
        // The week ends with day 7, Sunday; its line covers the day line in the same column.
        if (day.WeekdayMondayFirst == 7 && m_chart.d->m_display.WeekLine().FitsPass(pass) && (style & drsW))
            m_chart.d->m_display.WeekLine().DrawAt(painter, rect.right() - 1, rect.top(), rect.right() - 1,
                                                   rect.bottom());
        // The line of a new month stands to the left of its first day, in the last column of the
        // day before. That day has already been drawn, so the month line covers its day line and
        // week line.
        if (day.Day == 1 && m_chart.d->m_display.MonthLine().FitsPass(pass) && (style & drsM))
            m_chart.d->m_display.MonthLine().DrawAt(painter, rect.left() - 1, rect.top(), rect.left() - 1,
                                                    rect.bottom());
    }
}

// ---- shapes ---------------------------------------------------------------------------------

void TKX_ChartPainter::PaintShapes(QPainter &painter, const PaintFrame &, int pass)
{
    // Each shape paints itself (a shape in front lays itself lightened over what lies below).
    const TKX_ShapeList &shapes = m_chart.d->m_document->Annotations().Shapes();
    for (int i = 0; i < shapes.Count(); ++i) {
        const TKX_Shape *shape = shapes.GetItem(i);
        // The same two conditions keep KeyOfBackground from giving a key. If they change here,
        // they have to change there as well, or a kept picture could hold an outdated shape.
        if (shape->Visible() && shape->HasVisibleRows() && Fits(shape->OrderOfPaint(), pass))
            shape->Paint(painter);
    }
}

// ---- bars, labels, links --------------------------------------------------------------------

void TKX_ChartPainter::PaintBars(QPainter &painter, const PaintFrame &, int pass)
{
    // When the pass does not fit, m_planPainter stays as it is. Otherwise a new painter is made,
    // which PaintLinks then uses and releases.
    if (!Fits(gInFront, pass))
        return;
    // The document paints the bars of the rows in view (its painter visits only those rows, so a
    // repaint costs the same for any plan size). A bar places itself on the screen: its
    // rectangle is its row's top less the top-row offset already, so the painter is not moved
    // (moved once more, every bar stood the offset too high, out of sight once the rows were
    // scrolled by more than a screen). The same painter object paints the links that touch
    // these bars afterwards.
    m_chart.d->m_planPainter = std::make_unique<TKX_PlanPainter>(*m_chart.d->m_document);
    m_chart.d->m_planPainter->PaintBars(painter, pass);
}

bool TKX_ChartPainter::PaintLabels(QPainter &painter, int pass, bool leaderLines)
{
    bool painted = false;
    // Every visible label paints itself, then (in the leader-line step) its leader lines.
    const TKX_LabelList &labels = m_chart.d->m_document->Annotations().Labels();
    for (int i = 0; i < labels.Count(); ++i) {
        const TKX_Label *label = labels.GetItem(i);
        if (!label->Visible() || !Fits(label->OrderOfPaint(), pass))
            continue;
        if (leaderLines)
            label->PaintLinks(painter);
        else
            label->Paint(painter);
        // Set for each label asked to paint, whether or not it drew anything. PaintChart takes it
        // to mean that the drawn areas are not fully known.
        painted = true;
    }
    return painted;
}

void TKX_ChartPainter::PaintLinks(QPainter &painter)
{
    // Links of bars on the active layer that touch a bar painted in this paint.
    if (!m_chart.d->m_planPainter)
        return;
    // The link anchors are the bars' rectangles, which stand on the screen already (less the
    // top-row offset, as the bars were drawn): the painter is not moved.
    m_chart.d->m_planPainter->PaintLinks(painter);
    // The painter knows the bars of this paint only. Released here, it cannot give a later paint
    // links to bars that were not drawn in it.
    m_chart.d->m_planPainter.reset();
}

bool TKX_ChartPainter::PaintFeedback(QPainter &painter)
{
    using M = TKX_ChartEditMode;
    // Starts as true and is taken back only in the last branch, when none of the line and frame
    // modes applies. The two tests after that can set it again, because their frames are drawn
    // independently of that choice.
    bool painted = true;
    if (m_chart.d->m_input.Mode == M::Pointing && m_chart.d->m_input.LinkSource()) {
        DrawRubberLine(painter, m_chart.d->m_input.PressPoint, m_chart.d->m_input.CurrentPoint);
        DrawArrowHead(painter, m_chart.d->m_input.PressPoint, m_chart.d->m_input.CurrentPoint, true);
    } else if ((m_chart.d->m_input.Mode == M::FrameSelect || m_chart.d->m_input.Mode == M::ZoomRectangle ||
                m_chart.d->m_input.Mode == M::LabelFrame) &&
               m_chart.d->m_input.DragFrame.left() >= 0) {
        DrawFocusFrame(painter, m_chart.d->m_input.DragFrame.left(), m_chart.d->m_input.DragFrame.top(), m_chart.d->m_input.DragFrame.right(),
                       m_chart.d->m_input.DragFrame.bottom());
    } else if (m_chart.d->m_input.Mode == M::ShapeFrame && m_chart.d->m_input.DragFrame.left() >= 0) {
        PaintShapePreview(painter);
    } else {
        painted = false;
    }
    if ((m_chart.d->m_input.Mode == M::LabelMove || m_chart.d->m_input.Mode == M::LabelResize) && m_chart.d->m_input.DraggedLabel &&
        m_chart.d->m_input.DraggedLabel->RowFrom > 0) {
        // The place the drag proposes, moved or resized; the label itself stays until the release.
        DrawLabelFrame(painter, m_chart.d->m_input.DraggedLabel->RowFrom, true,
                       m_chart.d->m_input.DraggedLabel->DateFrom);
        painted = true;
    }
    // Does not depend on the mode: the frame appears as soon as a new start and a target row are
    // set. Both dates have the same type and the end is passed before the start, so the compiler
    // would not notice a swap.
    if (m_chart.d->m_input.NewStart > 0 && m_chart.d->m_input.TargetRow > 0) {
        DrawTargetFrame(painter, m_chart.d->m_input.TargetRow, clRed, m_chart.d->m_input.TargetLayer, m_chart.d->m_input.NewEnd, m_chart.d->m_input.NewStart);
        painted = true;
    }
    return painted;
}

void TKX_ChartPainter::PaintShapePreview(QPainter &painter) const
{
    // The shape the frame would create: whole days from the frame's left to its right edge, the
    // rows from the pressed one to the one under the frame's lower edge.
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    const TKX_CalendarLayerItems &layers = m_chart.d->m_document->Layers();
    // The upper edge comes from the first visible layer and the lower one from the last, so the
    // preview spans all visible layers of the rows.
    const TKX_CalendarLayer *first = layers.GetVisibleLayer(1);
    const TKX_CalendarLayer *last = m_chart.LayerAt(layers.GetLastVisibleIndex());
    if (!days || !first || !last)
        return;
    const int scroll = m_chart.HorizontalScrollPosition();
    const int offset = m_chart.TopRowOffset();
    // The frame may have been drawn to the left or upwards; normalized, left and right as well as
    // top and bottom are in order.
    const QRect frame = m_chart.d->m_input.DragFrame.normalized();
    int layerIndex = -1;
    // The row search expects a y in the scrolled rows, so the top offset is added to the paint-box
    // coordinate. The layer index is only an output and is not used further.
    const int lowerRow = m_chart.d->m_rows.RowNumberAtY(layerIndex, frame.bottom() + offset);
    const TKX_CalendarRow *top = first->GetRow(m_chart.d->m_input.PressRow);
    const TKX_CalendarRow *bottom = last->GetRow(lowerRow);
    // Without a row at the press or under the lower edge there is no preview.
    if (!top || !bottom)
        return;
    // The pixels are turned into dates and back: false asks for the left edge of the date and true
    // for its right edge, so the preview jumps from day to day as the frame grows.
    const int x1 = days->DateToPixel(false, days->PixelToDate(frame.left() + scroll)) - scroll;
    const int x2 = days->DateToPixel(true, days->PixelToDate(frame.right() + scroll)) - scroll;
    const int y1 = top->TopOffset - offset;
    const int y2 = bottom->GetBottom() - offset + 1;
    if (y2 < 0)
        return;
    const TColor color = LightenColor(m_chart.d->m_document->Annotations().Shapes().DefaultColor, 90);
    painter.fillRect(Edges(x1, y1, x2, y2), TColorToQColor(color));
}

void TKX_ChartPainter::DrawFocusFrame(QPainter &painter, int left, int top, int right, int bottom) const
{
    // The four values come from a QRect and are its last pixels inside, so the rectangle is built
    // from them directly and not with Edges.
    DrawDottedFrame(painter, QRect(QPoint(left, top), QPoint(right, bottom)), Qt::red);
}

void TKX_ChartPainter::DrawTargetFrame(QPainter &painter, int row, TColor color, int layerIndex, TDateTime end,
                                      TDateTime start) const
{
    const TKX_CalendarLayer *layer = m_chart.LayerAt(layerIndex);
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (!layer || !days || row > layer->GetRowCount())
        return;
    const int scroll = m_chart.HorizontalScrollPosition();
    const int left = days->DateToPixel(false, start) - scroll;
    int right = days->DateToPixel(true, end) - scroll;
    // Start and end at the same pixel would give a frame without width; it gets the width of one
    // unit within the day.
    if (right == left)
        right = left + days->SubDayUnitWidth();
    // An end to the left of the box is replaced: by the box's width when the start is not before
    // the end, otherwise by 0.
    if (right < 0)
        right = start >= end ? m_chart.d->m_paintBox->width() : 0;
    if (row <= 0)
        return;
    // Bars on the active layer have a height of their own, and the frame takes the height that
    // fits the target layer.
    const int b = layer == m_chart.d->m_rows.ActiveLayer() ? layer->ActBarHeight() : layer->PasBarHeight();
    int top;
    // The bar's own place in its own row; in another row (a drag proposes it) the row's middle.
    const TKX_BarNode *moved = m_chart.d->m_input.MovedBar();
    // Only when both row and layer are the bar's own is its painted rectangle taken; in the same
    // row on another layer the middle of that row counts.
    if (moved && moved->Row > 0 && moved->Row == row && moved->GetLayerIndex() == layerIndex) {
        top = moved->Geometry.BarRect.top();
    } else {
        const TKX_CalendarRow *target = layer->GetRow(row);
        // With row top 200, height 30, bar height 16 and offset 150 the frame starts at 200 + (15
        // - 8) - 150 + 1 = 58.
        top = target->TopOffset + (target->Height() / 2 - b / 2) - m_chart.TopRowOffset() + 1;
    }
    if (top <= 0)
        return;
    DrawDottedFrame(painter, QRect(QPoint(left, top), QPoint(right, top + b)), TColorToQColor(color));
}

void TKX_ChartPainter::DrawLabelFrame(QPainter &painter, int row, bool ownRect, TDateTime date) const
{
    // A label being dragged goes before the one under the pointer.
    const TKX_Label *label = m_chart.d->m_input.DraggedLabel ? m_chart.d->m_input.DraggedLabel : m_chart.d->m_input.HoverLabel;
    const TKX_DayList *days = m_chart.d->m_timeGrid.Days();
    if (!label || !days)
        return;
    QRect rect;
    // With ownRect the frame is the label's DragFrame, already in paint-box coordinates, and row
    // and date are not used. Otherwise the place is worked out from row and date, and the size
    // from the label's DiffX and DiffY.
    if (ownRect) {
        rect = QRect(QPoint(label->DragFrame.Left, label->DragFrame.Top),
                     QPoint(label->DragFrame.Right, label->DragFrame.Bottom));
    } else {
        const TKX_CalendarLayer *first = m_chart.d->m_document->Layers().GetVisibleLayer(1);
        const TKX_CalendarRow *target = first ? first->GetRow(row) : nullptr;
        if (!target)
            return;
        const int left = days->DateToPixel(false, date) - m_chart.HorizontalScrollPosition();
        const int top = target->TopOffset - m_chart.TopRowOffset() + label->smDifY;
        rect = QRect(QPoint(left, top), QPoint(left + label->DiffX, top + label->DiffY));
    }
    if (rect.bottom() < 0)
        return;
    DrawDottedFrame(painter, rect, Qt::red, true);
}
