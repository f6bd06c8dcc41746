/*
 * Prints the plan page by page: it places table columns, chart and rows on the sheet and draws
 * them with ruler, labels and links. Start comes first: it checks the sheet, settles the scaling,
 * measures the rows into bands and divides the dates into slices. PrintNextPage then prints all
 * bands of one slice before the next slice; Run and RunFirstPageFirst both drive it. The layout
 * methods share Scaling and m_frame, so a change of Scaling needs a new layout before the frame is
 * used. A time-space form takes a path of its own with a single page.
 */
#include "printing/printing_object.h"

#include "calendar/day_list.h"
#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/outline_numbers.h"
#include "document/plan/report_page.h"
#include "document/profiles/field_list.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_node.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "foundation/color_table.h"
#include "foundation/font.h"
#include "foundation/koord_symbol.h"
#include "platform/page_writer.h"
#include "printing/page_ruler.h"
#include "printing/print_font.h"
#include "printing/print_legend.h"
#include "printing/print_rich_cell.h"
#include "printing/time_space_page.h"

#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// Inner margin of a table cell on both sides: 0.04 inch.
constexpr double kCellMargin = 1.016;
// Alignment bit of the node column, whose texts are indented by the bar's outline level.
constexpr int kNodeColumn = 0x40;
// Link kinds of the date columns an undated bar leaves empty.
constexpr int kDateLinks[] = {1, 2, 3, 9, 10, 11};
// Link kind of the health-and-safety item number, the one value a tree-hidden row prints.
constexpr int kSiGeNumberLink = 18;

QPen BlackPen()
{
    // Width 0 makes a cosmetic pen: one device pixel wide whatever the painter's scale.
    QPen pen(Qt::black);
    pen.setWidth(0);
    return pen;
}

// The last day of the month reached by moving date by months.
TDateTime EndOfMonthAfter(TDateTime date, int months)
{
    // addMonths shortens the day where the target month is shorter, so 31 January plus one month
    // stays in February. Only the month reached matters here: 15 January moved by 2 gives 31
    // March.
    const QDate moved = DateTimeToQDate(date).addMonths(months);
    return QDateToDateTime(QDate(moved.year(), moved.month(), moved.daysInMonth()));
}

} // namespace

TKX_PrintingObject::TKX_PrintingObject() = default;
TKX_PrintingObject::~TKX_PrintingObject() = default;

// Scaling may be reduced by the fitting steps. RequestedScaling keeps the wanted value, from which
// each Start begins again and which the fitting does not exceed.
void TKX_PrintingObject::SetScaling(double factor)
{
    Scaling = factor;
    RequestedScaling = factor;
}

// Index 3 and values outside the list fall back to the day view.
int TKX_PrintingObject::ViewFromIndex(int index)
{
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
        return index;
    default:
        return pvDay;
    }
}

// Raises each of the form's margins to the printer's unprintable border plus a clearance, 3 mm on
// the left and 1 mm on the other sides. A left margin of 5 with an unprintable border of 4 becomes
// 7; a margin of 10 stays 10.
QMarginsF TKX_PrintingObject::CheckMargins(const TKX_FormularDef &form, const TKX_SheetFrame &sheet)
{
    const QMarginsF &border = sheet.Unprintable;
    return QMarginsF(std::max<double>(form.RandLinks(), border.left() + 3),
                     std::max<double>(form.RandOben(), border.top() + 1),
                     std::max<double>(form.RandRechts(), border.right() + 1),
                     std::max<double>(form.RandUnten(), border.bottom() + 1));
}

// Accepts the sheet only if more than a quarter of its width and of its height remains for
// printing. On a sheet 210 wide with margins of 10 and no calendar distance, 11 to 199 leaves 188,
// well above 52.5. Neither columns nor scaling enter here, so the check can run before any layout.
bool TKX_PrintingObject::CheckPageFormat(const TKX_FormularDef &form, const TKX_SheetFrame &sheet)
{
    const QMarginsF margins = CheckMargins(form, sheet);
    // The section starts below the header's room: 3 + 50 mm and half a text line (16 device
    // rows at the reference resolution).
    const double top = margins.top() + 3 + 50 + 0.5 * 16 * 25.4 / TKX_PageWriter::ReferenceDpi;
    const double bottom = sheet.Sheet.height() - margins.bottom();
    const double left = margins.left() + 1;
    const double right = sheet.Sheet.width() - margins.right() - 1 + form.CalendarDistance();
    return right - left > sheet.Sheet.width() / 4 && bottom - top > sheet.Sheet.height() / 4;
}

// Falls back to the first form when none is active, and answers null without a document or without
// forms. Start refuses to run in that case, which is why the layout and print methods use the
// result unchecked.
TKX_FormularDef *TKX_PrintingObject::ActiveForm() const
{
    if (!m_document)
        return nullptr;
    TKX_FormularList &forms = m_document->Profile().Formulars();
    if (TKX_FormularDef *active = forms.GetActiveFormular())
        return active;
    return forms.Count() > 0 ? forms.GetFormular(0) : nullptr;
}

// Keeps the document's layer order. MeasureRows, PrintRowLines and PrintRows all stack the layers'
// parts of a row in this order, so they have to use the same list.
std::vector<TKX_CalendarLayer *> TKX_PrintingObject::PrintedLayers() const
{
    std::vector<TKX_CalendarLayer *> layers;
    if (!m_document)
        return layers;
    TKX_CalendarLayerItems &items = m_document->Layers();
    for (int i = 0; i < items.Count(); ++i) {
        TKX_CalendarLayer *layer = items.GetItem(i);
        if (PrintActiveLayer ? layer->Active() : layer->Visible())
            layers.push_back(layer);
    }
    return layers;
}

std::vector<TKX_PrintingObject::Slice> TKX_PrintingObject::Slices() const
{
    std::vector<Slice> slices;
    // The chart's visible days make a single slice, whatever the view and the amounts per page
    // say.
    if (ActView) {
        slices.push_back({std::floor(ChartFirstDay), std::floor(ChartLastDay)});
        return slices;
    }
    TDateTime start = std::floor(DruckVonDatum);
    TDateTime last = std::floor(DruckBisDatum);
    if (m_document && m_document->DayList() && !m_document->DayList()->IsEmpty())
        last = std::min(last, std::floor(m_document->DayList()->GetDay(m_document->DayList()->Count() - 1)->Date));
    // Also reached when the day list ends before the start date. No slices means no pages, and
    // Start still succeeds.
    if (last < start)
        return slices;
    // A form without a chart shows no dates: its table is printed once, not once per slice of
    // the same rows.
    const TKX_FormularDef *form = m_document ? ActiveForm() : nullptr;
    if (form && (form->NurTabelle() || form->FormularType() == 1)) {
        slices.push_back({start, last});
        return slices;
    }
    if (View <= pvHour) {
        // Hours per page divide the range into slices of whole days (a day counts 24 hours).
        const int days = HourProSeite > 0 ? std::max(1, int(std::lround(HourProSeite / 24.0))) : 0;
        // Without hours per page the whole range goes on one slice.
        if (days == 0) {
            slices.push_back({start, last});
            return slices;
        }
        // Both ends belong to the slice, hence the minus 1. With 36 hours per page, rounded to 2
        // days, the days 1 to 5 give 1-2, 3-4 and 5-5.
        for (TDateTime s = start; s <= last; s += days)
            slices.push_back({s, std::min(last, s + days - 1)});
        return slices;
    }
    // No months per page counts as one: a slice never ends before it starts.
    const int months = std::max(1, MonateProSeite);
    while (start <= last) {
        // Slices end at month ends, so the first may be shorter than the rest. With 2 months per
        // page, 15 March to 10 June gives 15 March to 30 April and 1 May to 10 June.
        const TDateTime end = std::min(EndOfMonthAfter(start, months - 1), last);
        slices.push_back({start, end});
        start = end + 1;
    }
    return slices;
}

// Asks three sources in turn: the TableColumnWidth callback, the chart's own table, the column's
// stored width. A negative answer means unknown and passes the question on, while 0 counts as an
// answer and ends in the estimate below. A display length of 10 is then estimated at 68 pixels.
double TKX_PrintingObject::ColumnPixelWidth(const TKX_ProfilField &column) const
{
    int width = TableColumnWidth ? TableColumnWidth(column) : -1;
    if (width < 0 && m_document)
        width = m_document->Chart().Table().TableColumnWidth(column);
    if (width < 0)
        width = column.ColWidth();
    // A column the table shows collapsed to 20 pixels prints in its display length.
    if (width == 20)
        return column.DisplayLength() + column.Decimals() + 15;
    // Without a table that measured it: the display length in characters of the table's font
    // (6 pixels each) and the cell's margins.
    if (width <= 0)
        return std::max(1, column.DisplayLength()) * 6 + 8;
    return width;
}

// Sets the horizontal part of m_frame and rebuilds m_columns at the current Scaling. Columns left
// of the chart are placed from the margin and the row number cell onwards; those right of it are
// first taken off the chart's right edge and placed afterwards. In m_columns the left ones come
// first, then the right ones.
void TKX_PrintingObject::LayoutColumns(const TKX_SheetFrame &sheet)
{
    TKX_FormularDef &form = *ActiveForm();
    m_frame.Margins = CheckMargins(form, sheet);
    const double pageRight = sheet.Sheet.width() - m_frame.Margins.right() + form.CalendarDistance();
    m_frame.ChartLeft = m_frame.Margins.left() + 1;
    m_frame.ChartRight = pageRight;
    // Clamped, so a narrow or hidden number column does not push the first column left of the
    // margin.
    m_rowNumberWidth = PixelsToMm(std::max(0, RowNumberPixels - 15));
    double x = m_frame.Margins.left() + m_rowNumberWidth;

    m_columns.clear();
    const TKX_FieldList &printed = form.PrintedColumns();
    std::vector<const TKX_ProfilField *> ordered;
    for (int i = 0; i < printed.Count(); ++i)
        ordered.push_back(printed.GetField(i));
    // A stable sort keeps columns of equal position in the order of the form's list.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TKX_ProfilField *a, const TKX_ProfilField *b) { return a->Position() < b->Position(); });
    std::vector<PrintedColumn> right;
    for (const TKX_ProfilField *column : ordered) {
        // The table decides: a column collapsed there is not printed.
        const TKX_ProfilField *shown = m_document->Profile().FindByIntName(column->IntName());
        if (!(shown ? shown->Expanded() : column->Expanded()))
            continue;
        PrintedColumn cell;
        cell.Column = shown ? shown : column;
        cell.Width = PixelsToMm(ColumnPixelWidth(*cell.Column));
        // A formatted column grows to its widest line. That measure is taken at 100 %, so it is
        // scaled here before the comparison.
        if (cell.Column->DataType() == 6)
            cell.Width = std::max(cell.Width, RichColumnWidth(*cell.Column) * Scaling);
        cell.RightOfChart = column->FieldPos() == 1;
        if (cell.RightOfChart) {
            // Only the total of the right columns tells where the first of them starts, so their
            // edges wait until after the loop. With a page right of 200 and widths of 20 and 15,
            // the chart ends at 165 and the cells are 165 to 185 and 185 to 200.
            m_frame.ChartRight -= cell.Width;
            right.push_back(cell);
            continue;
        }
        cell.CellLeft = x;
        cell.CellRight = x + cell.Width;
        x += cell.Width;
        m_columns.push_back(cell);
    }
    if (!form.NurTabelle())
        m_frame.ChartLeft = x;
    double rightX = m_frame.ChartRight;
    for (PrintedColumn &cell : right) {
        cell.CellLeft = rightX;
        cell.CellRight = rightX + cell.Width;
        rightX += cell.Width;
        m_columns.push_back(cell);
    }
    // A table-only form stretches its last left column to the chart's right edge.
    if (form.NurTabelle()) {
        // Searched from the back, because columns right of the chart stand at the end of the list
        // and have to be passed over.
        for (auto it = m_columns.rbegin(); it != m_columns.rend(); ++it)
            if (!it->RightOfChart) {
                it->CellRight = m_frame.ChartRight;
                break;
            }
    }
}

// Completes m_frame with the vertical positions. The columns come first because the header and
// footer are measured against the margins set there. At scaling 1 and a header ending at 40, the
// ruler starts at 42, the hour row at 48, the day row at 54 and the rows at 60; a table-only form
// has one caption row, so its rows start at 48.
void TKX_PrintingObject::LayoutPageFrame(const TKX_SheetFrame &sheet)
{
    LayoutColumns(sheet);
    TKX_FormularDef &form = *ActiveForm();
    const double top = m_frame.Margins.top();
    const TKX_PrintHeaderFooter::Bands bands = TKX_PrintHeaderFooter(*m_document, form).Measure(BandFrame(sheet));
    const double y = bands.HeaderBottom;
    const double footer = bands.FooterHeight;
    m_footerHeight = footer;
    m_frame.SectionBottom = sheet.Sheet.height() - m_frame.Margins.bottom() - footer;
    m_frame.PageBottom = sheet.Sheet.height();
    m_frame.RulerTop = form.PrintNoHeader() ? top : y + 2 * Scaling;
    m_frame.RulerRowHeight = 6 * Scaling;
    if (form.NurTabelle()) {
        m_frame.HourRowTop = m_frame.RulerTop;
        m_frame.DayRowTop = m_frame.RulerTop;
    } else {
        m_frame.HourRowTop = m_frame.RulerTop + m_frame.RulerRowHeight;
        m_frame.DayRowTop = m_frame.HourRowTop + m_frame.RulerRowHeight;
    }
    m_frame.RowsTop = m_frame.DayRowTop + m_frame.RulerRowHeight;
}

// Reduces Scaling until the chart keeps a quarter of the width between the margins; a table-only
// form merely must not run past it. The search halves its step: from 1 it tries 0.5, then 0.75 if
// that fits or 0.25 if not. If the requested scaling fits at once, the first step up would exceed
// it and the loop ends with Scaling unchanged.
void TKX_PrintingObject::FitWidth(const TKX_SheetFrame &sheet)
{
    TKX_FormularDef &form = *ActiveForm();
    Scaling = RequestedScaling;
    const double share = form.NurTabelle() ? 0 : 0.25;
    const double needed =
        (sheet.Sheet.width() - CheckMargins(form, sheet).right() + form.CalendarDistance() -
         CheckMargins(form, sheet).left()) *
        share;
    double step = Scaling;
    // The bound ends the search even when no scaling gives the chart enough room.
    for (int guard = 0; guard < 200; ++guard) {
        LayoutColumns(sheet);
        const double chartWidth = m_frame.ChartRight - m_frame.ChartLeft;
        step *= 0.5;
        if (chartWidth < needed) {
            Scaling -= step;
            continue;
        }
        if (step <= 0.005 || Scaling + step > RequestedScaling)
            break;
        Scaling += step;
    }
}

// Gives each printed layer's rows their print height and divides the rows into bands, one per page
// of a slice. It needs a finished LayoutPageFrame: the frame limits the bands, and laying out the
// columns has recorded the extents that RowExtent answers.
void TKX_PrintingObject::MeasureRows(const TKX_SheetFrame &sheet)
{
    TKX_CalendarLayerItems &layers = m_document->Layers();
    m_lastRow = 1;
    for (int i = 0; i < layers.Count(); ++i)
        if (!PrintActiveLayer || layers.GetItem(i)->Active())
            m_lastRow = std::max(m_lastRow, m_document->GetLastUsedRow(i));
    // At least one row is measured, even in an empty plan, and none beyond the document's row
    // count.
    m_lastRow = std::min(m_lastRow, std::max(1, m_document->RowCount()));

    // Every printed layer measures its own rows, a single visible one that is not the first
    // included.
    double total = 0;
    const std::vector<TKX_CalendarLayer *> printed = PrintedLayers();
    for (TKX_CalendarLayer *layer : printed) {
        for (int r = 1; r <= m_lastRow; ++r) {
            // Set to zero first, so hidden, filtered and missing rows take no room; the drawing
            // methods skip rows by this zero.
            layer->SetRowPrintHeight(r, 0);
            const TKX_CalendarRow *row = layer->GetRow(r);
            const int stored = layer->GetRowHeight(r);
            if (!row || !row->Visible() || row->Filtered || stored < 1)
                continue;
            // Rows of the active layer have their own heights; the other layers use one common
            // height. The pixels become millimetres below: 20 pixels at 96 per inch are about 5.3
            // mm.
            const int pixels = layer->Active() ? stored : layer->PasRowHeight();
            double height = pixels / ScreenResolution * 25.4;
            // Rows of the active layer grow for their formatted cells of several lines.
            if (layer->Active())
                height = std::max(height, RowExtent(*layer, r));
            layer->SetRowPrintHeight(r, height);
            total += height;
        }
    }
    // The same halving search as in FitWidth, here for the height. The total is at 100 %, while
    // the room changes too, since header, footer and ruler are laid out again at each Scaling
    // tried. Shrinking also narrows the columns.
    if (FitToPage && total * Scaling > m_frame.SectionBottom - m_frame.RowsTop) {
        double step = Scaling;
        for (int guard = 0; guard < 200; ++guard) {
            step *= 0.5;
            LayoutPageFrame(sheet);
            if (total * Scaling > m_frame.SectionBottom - m_frame.RowsTop) {
                Scaling -= step;
                continue;
            }
            if (step <= 0.0001 || Scaling + step <= 0.1 || Scaling + step > RequestedScaling)
                break;
            Scaling += step;
        }
        // The loop can run out just after changing Scaling, so the frame is laid out once more for
        // the final value.
        LayoutPageFrame(sheet);
    }
    // Until here the stored heights are at 100 %; from here on they are page millimetres. Scaling
    // must not change afterwards, or rows and frame no longer agree.
    for (TKX_CalendarLayer *layer : printed)
        for (int r = 1; r <= m_lastRow; ++r)
            layer->SetRowPrintHeight(r, layer->GetRowPrintHeight(r) * Scaling);
    // A row is as high as the parts of all printed layers together.
    m_bands.Build(m_lastRow, m_frame.RowsTop, m_frame.SectionBottom, [&printed](int r) {
        double height = 0;
        for (const TKX_CalendarLayer *layer : printed)
            height += layer->GetRowPrintHeight(r);
        return height;
    });
}

// Clears what an earlier run noted in labels, bars and rows about where they were printed, so it
// has to run before the first page.
void TKX_PrintingObject::BeforePrint()
{
    TKX_LabelList &labels = m_document->Annotations().Labels();
    for (int i = 0; i < labels.Count(); ++i) {
        TKX_Label *label = labels.GetItem(i);
        label->Printed = false;
        label->PrintDateFrom = 0;
        label->PrintDateTo = 0;
    }
    TKX_CalendarLayerItems &layers = m_document->Layers();
    for (int i = 0; i < layers.Count(); ++i) {
        TKX_CalendarLayer *layer = layers.GetItem(i);
        if (PrintActiveLayer && !layer->Active())
            continue;
        for (const auto &bar : layer->Bars()) {
            bar->FirstPrintPage = 0;
            bar->LastPrintPage = 0;
        }
    }
    m_document->ResetRowPrintExtents();
}

// The top of a row on the given band's page, or nothing when the row is not on it. With rows
// starting at 60 and a band beginning at row 5 with rows of 7 mm, row 7 stands at 74.
std::optional<double> TKX_PrintingObject::RowTop(int band, int row) const
{
    auto &bands = const_cast<TKX_PageRowsList &>(m_bands);
    const TKX_PageRows *rows = bands.GetPageRows(band);
    if (!rows || row < rows->FirstRow || row > rows->LastRow)
        return std::nullopt;
    double y = m_frame.RowsTop;
    for (int r = rows->FirstRow; r < row; ++r)
        y += m_bands.RowHeight(r);
    return y;
}

// Prepares a run and forgets the pages of the one before. False means there is no form or the
// sheet leaves too little room, and PageFormatFailed is set in both cases. True can still come
// with a page total of zero, when the date range is empty.
bool TKX_PrintingObject::Start(const TKX_SheetFrame &sheet)
{
    m_pages.clear();
    m_slices.clear();
    m_pageTotal = 0;
    m_sheet = sheet;
    TKX_FormularDef *form = m_document ? ActiveForm() : nullptr;
    if (!form) {
        PageFormatFailed = true;
        return false;
    }
    PageFormatFailed = !CheckPageFormat(*form, sheet);
    if (PageFormatFailed)
        return false;

    // The chart's visible days replace the dates asked for.
    if (ActView) {
        DruckVonDatum = std::floor(ChartFirstDay);
        DruckBisDatum = std::floor(ChartLastDay);
    }
    BeforePrint();
    m_timeSpace.reset();
    if (IsTimeSpaceForm()) {
        // One page: the diagram over the printed dates, without bands and slices.
        Scaling = RequestedScaling;
        LayoutPageFrame(sheet);
        m_slices = {Slice{std::floor(DruckVonDatum), std::floor(DruckBisDatum)}};
        m_pageTotal = 1;
        return true;
    }
    // Both caches hold measures of the last run and are filled together by RichColumnWidth, so
    // they must be emptied together and before the first column layout.
    m_richWidths.clear();
    m_rowExtents.clear();
    Scaling = RequestedScaling;
    if (FitTableWidth)
        FitWidth(sheet);
    // The order counts: the width settles the scaling, the frame follows from it, and only then
    // can the rows be measured against the section's height.
    LayoutPageFrame(sheet);
    MeasureRows(sheet);
    m_slices = Slices();
    // 3 slices of 4 bands make 12 pages.
    m_pageTotal = int(m_slices.size()) * m_bands.Count();
    // The first band starts counting rows at 1; PrintRows appends the start of each following
    // band.
    m_bandStartNumbers.assign(1, 1);
    return true;
}

// The number of pages already recorded tells which page is next, so the pages can only be printed
// in order. Answers false when none is left.
bool TKX_PrintingObject::PrintNextPage(TKX_PageWriter &writer)
{
    const int done = int(m_pages.size());
    if (done >= m_pageTotal)
        return false;
    if (IsTimeSpaceForm()) {
        // The row range 0 to -1 is empty, as this page has no bands.
        m_pages.push_back(PageInfo{1, m_slices.front(), 0, -1});
        PrintTimeSpacePage(writer, m_sheet);
        return true;
    }
    if (m_bands.Count() == 0)
        return false;
    // Bands run fastest. With 4 bands, the page after 5 printed ones has slice index 5 / 4 = 1 and
    // band 5 % 4 + 1 = 2, the second slice's second band.
    const Slice &slice = m_slices[size_t(done / m_bands.Count())];
    const int b = done % m_bands.Count() + 1;
    const TKX_PageRows &band = *m_bands.GetItem(b - 1);
    m_pages.push_back(PageInfo{b, slice, band.FirstRow, band.LastRow});
    PrintPage(writer, m_sheet, done + 1, band, slice);
    return true;
}

// The progress callback gets the number of pages done and stops the run by answering false. The
// pages printed so far are kept and the result is still true; false only says that Start failed.
bool TKX_PrintingObject::Run(TKX_PageWriter &writer, const TKX_SheetFrame &sheet,
                             const std::function<bool(int)> &progress)
{
    if (!Start(sheet))
        return false;
    for (int done = 0; done < m_pageTotal; ++done) {
        if (progress && !progress(done))
            break;
        PrintNextPage(writer);
    }
    writer.EndPage();
    return true;
}

// Prints the first page at once and leaves the others to the writer, which fetches them through
// the callback. The lambda holds the shared pointer, so the printing object lives as long as the
// callback does. The later pages still use the bands and slices measured in Start.
bool RunFirstPageFirst(std::shared_ptr<TKX_PrintingObject> printing, TKX_PageWriter &writer,
                       const TKX_SheetFrame &sheet)
{
    if (!printing->Start(sheet))
        return false;
    if (printing->PageTotal() == 0)
        return true;
    printing->PrintNextPage(writer);
    writer.EndPage();
    writer.SetPendingPages(printing->PageTotal() - 1, sheet.Sheet, [printing](TKX_PageWriter &pages) {
        return printing->PrintNextPage(pages);
    });
    return true;
}

// Draws one band of rows over one slice of dates. What is painted later covers what came before:
// background shapes and free days, captions, ruler, row lines, cells and bars, then front shapes,
// labels, links and finally the page decoration.
void TKX_PrintingObject::PrintPage(TKX_PageWriter &writer, const TKX_SheetFrame &sheet, int pageNumber,
                                   const TKX_PageRows &band, const Slice &slice)
{
    TKX_FormularDef &form = *ActiveForm();
    // Laid out again for each page, because the page before may have pulled the section and page
    // bottom up.
    LayoutPageFrame(sheet);
    // Both ends of the slice are printed, hence the plus 1: 30 days on a chart 180 mm wide are 6
    // mm each.
    const double days = slice.End - slice.Start + 1;
    m_frame.DayWidth = days > 0 ? (m_frame.ChartRight - m_frame.ChartLeft) / days : 0;
    // The last band of the first slice can pull the footer up under its last row.
    if (FooterAfterLastRow && pageNumber == m_bands.Count()) {
        const double rowsEnd = m_frame.RowsTop + band.Height;
        if (rowsEnd < m_frame.SectionBottom) {
            m_frame.SectionBottom = rowsEnd + Scaling * 0.5;
            // The footer keeps its height and the margin below it: with rows ending at 150, a
            // footer of 20 and a margin of 10, the page bottom moves to 180.
            m_frame.PageBottom = rowsEnd + m_footerHeight + m_frame.Margins.bottom();
        }
    }

    QPainter &painter = BeginPage(writer, sheet);

    TKX_ReportPage page;
    page.Painter = &painter;
    page.PageNumber = pageNumber;
    page.WindowFirst = slice.Start;
    page.WindowLast = slice.End;
    page.AreaLeft = m_frame.ChartLeft;
    page.AreaRight = m_frame.ChartRight;
    page.DayWidth = m_frame.DayWidth;
    page.Scale = Scaling;
    page.ScreenResolution = ScreenResolution;
    page.ReportResolution = 25.4;
    const TKX_PageRows bandCopy = band;
    // Lets shapes, bars, labels and links find their row on this page; no value means the row is
    // on another page. The height covers all layers, so PrintRows replaces this function for a
    // while with one that knows a single layer's part.
    page.RowBand = [this, bandCopy](int row) -> std::optional<TKX_PrintedRow> {
        if (row < bandCopy.FirstRow || row > bandCopy.LastRow)
            return std::nullopt;
        double y = m_frame.RowsTop;
        for (int r = bandCopy.FirstRow; r < row; ++r)
            y += m_bands.RowHeight(r);
        return TKX_PrintedRow{y, m_bands.RowHeight(row)};
    };
    TKX_PrintedRows printedRows;
    printedRows.First = band.FirstRow;
    printedRows.Last = band.LastRow;
    printedRows.LastUsed = m_lastRow;

    // The same test as in Slices, which gives such forms one slice only.
    const bool chart = !form.NurTabelle() && form.FormularType() != 1;
    TKX_ShapeList &shapes = m_document->Annotations().Shapes();
    TKX_PageRuler ruler;
    if (chart) {
        ruler.Painter = &painter;
        ruler.Frame = {m_frame.ChartLeft, m_frame.ChartRight, m_frame.RulerTop, m_frame.HourRowTop,
                       m_frame.DayRowTop, m_frame.RowsTop, m_frame.SectionBottom, m_frame.DayWidth,
                       m_frame.Margins.left(), sheet.Sheet.width() - m_frame.Margins.right() + form.CalendarDistance()};
        ruler.View = View;
        ruler.Scaling = Scaling;
        ruler.SliceStart = slice.Start;
        ruler.SliceEnd = slice.End;
        const Slice first = m_slices.empty() ? slice : m_slices.front();
        const QDate firstDate = DateTimeToQDate(first.Start);
        // The ruler's fonts are fitted to the first slice, taken from the first of its month, so
        // each page gets the same basis. A first slice of 15 to 31 March is fitted as 31 days,
        // although its own days are drawn wider.
        const TDateTime fitStart = ActView ? first.Start : QDateToDateTime(QDate(firstDate.year(), firstDate.month(), 1));
        const double fitDays = first.End - fitStart + 1;
        ruler.FontFitDayWidth = fitDays > 0 ? (m_frame.ChartRight - m_frame.ChartLeft) / fitDays : m_frame.DayWidth;
        ruler.DayList = m_document->DayList();
        ruler.ShowLines = ShowLines;
        ruler.ShowNonWorkingDays = ShowNonWorkingDays;
        ruler.MinRulerFontSize = MinRulerFontSize;
        ruler.KindColors = {ColorWeekend, ColorBankHoliday, ColorInfoDay, ColorHoliday};
        ruler.ColorNotWorkingH = ColorNotWorkingH;
        ruler.Colored = form.KalenderFarbig();
        ruler.RowColors = {form.FarbeJahr(), form.FarbeKW(), form.FarbeTag()};
        const bool colored = form.ColoredColLines();
        // Colour 0 is black, used when the form does not colour its column lines.
        auto pen = [colored](const GridPen &grid) { return TKX_PageRuler::Pen{grid.Style, colored ? grid.Color : 0}; };
        ruler.DayPen = pen(DayLine);
        ruler.WeekPen = pen(WeekLine);
        ruler.MonthPen = pen(MonthLine);
        ruler.HourPen = pen(HourLine);
        ruler.HalfHourPen = pen(HalfHourLine);
        ruler.QuarterHourPen = pen(QuotHourLine);
        ruler.FitFonts();

        // Background shapes, then the fills of the free days and hours.
        for (int i = 0; i < shapes.Count(); ++i) {
            const TKX_Shape *shape = shapes.GetItem(i);
            if (shape->Visible() && shape->OrderOfPaint() != gInFront)
                shape->Print(page, printedRows, true);
        }
        ruler.PrintBackground();
    }

    PrintColumnCaptions(painter, sheet);
    if (chart) {
        ruler.PrintLinesAndTexts();
        ruler.PrintFrameLines();
    }
    PrintRowLines(painter, sheet, band);
    PrintRows(painter, page, band, slice);

    if (chart) {
        for (int i = 0; i < shapes.Count(); ++i) {
            const TKX_Shape *shape = shapes.GetItem(i);
            if (shape->Visible() && shape->OrderOfPaint() == gInFront)
                shape->Print(page, printedRows, true);
        }
        const TKX_CalendarLayer *active = m_document->GetActiveLayer();
        TKX_LabelList &labels = m_document->Annotations().Labels();
        for (int i = 0; i < labels.Count(); ++i) {
            TKX_Label *label = labels.GetItem(i);
            // When only the active layer is printed, a label must also be visible in that layer.
            if (label->Visible() && (!PrintActiveLayer || label->IsVisibleInLayer(active)))
                label->Print(page);
        }
        PrintLinks(page);
    }
    PrintPageDecoration(writer, painter, *m_document, form, BandFrame(sheet), pageNumber,
                        int(Slices().size()) * m_bands.Count(), DefaultFontText);
}

QPainter &TKX_PrintingObject::BeginPage(TKX_PageWriter &writer, const TKX_SheetFrame &sheet)
{
    QPainter &painter = writer.NewPage(sheet.Sheet);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The printable area, in the preview only.
    writer.SetPreviewOnly(true);
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(sheet.Unprintable.left(), sheet.Unprintable.top(),
                            sheet.Sheet.width() - sheet.Unprintable.left() - sheet.Unprintable.right(),
                            sheet.Sheet.height() - sheet.Unprintable.top() - sheet.Unprintable.bottom()));
    // Has to be switched off again, or the page's real content would also count as preview only.
    writer.SetPreviewOnly(false);
    return painter;
}

// A copy of the frame as it stands at the call. PrintPage therefore asks for it after moving the
// footer, so that the decoration follows the moved page bottom.
TKX_PageBandFrame TKX_PrintingObject::BandFrame(const TKX_SheetFrame &sheet) const
{
    const TKX_FormularDef &form = *ActiveForm();
    return {sheet.Sheet, m_frame.Margins, double(form.CalendarDistance()), Scaling, m_frame.SectionBottom,
            m_frame.PageBottom, m_frame.RulerTop};
}

// Writes the captions into the day row, just above the first row, and draws each column's left
// edge down to the section bottom, which separates the cells of the whole page.
void TKX_PrintingObject::PrintColumnCaptions(QPainter &painter, const TKX_SheetFrame &sheet)
{
    Q_UNUSED(sheet);
    const QFont font = PrintArialFont(8 * Scaling, true);
    const double baseline = m_frame.RowsTop - 2 * Scaling;
    painter.setPen(BlackPen());
    TKX_PageWriter::DrawText(painter, QPointF(m_frame.Margins.left() + kCellMargin * Scaling, baseline),
                             QStringLiteral("Pos"), font);
    for (const PrintedColumn &cell : m_columns) {
        const double left = cell.CellLeft + kCellMargin * Scaling;
        const double room = cell.CellRight - left - kCellMargin * Scaling;
        QString caption = cell.Column->Name();
        // A caption that is too long loses characters from its end until it fits between the cell
        // margins.
        while (!caption.isEmpty() && TKX_PageWriter::TextWidth(caption, font) > room)
            caption.chop(1);
        TKX_PageWriter::DrawText(painter, QPointF(left, baseline), caption, font);
        painter.drawLine(QPointF(cell.CellLeft, m_frame.DayRowTop), QPointF(cell.CellLeft, m_frame.SectionBottom));
    }
}

// Draws the line under each row in three parts: below the left columns, across the chart and below
// the right columns. The RowLine settings affect the chart part only.
void TKX_PrintingObject::PrintRowLines(QPainter &painter, const TKX_SheetFrame &sheet, const TKX_PageRows &band)
{
    TKX_FormularDef &form = *ActiveForm();
    const double pageRight = sheet.Sheet.width() - m_frame.Margins.right() + form.CalendarDistance();
    const bool tableOnly = form.NurTabelle();
    QPen rowPen = BlackPen();
    if (!tableOnly) {
        rowPen.setStyle(Qt::SolidLine);
        // Red is the lowest byte of the colour value, then green, then blue, so 0x0000FF is red.
        if (form.ColoredRowLines())
            rowPen.setColor(QColor(RowLine.Color & 0xFF, (RowLine.Color >> 8) & 0xFF, (RowLine.Color >> 16) & 0xFF));
    }
    // With several layers shown, each cell is divided between the layers' parts of the row; a
    // merged column's cell spans them all.
    const std::vector<TKX_CalendarLayer *> printed = PrintedLayers();
    const bool divided = !PrintActiveLayer && printed.size() >= 2;
    double y = m_frame.RowsTop;
    for (int r = band.FirstRow; r <= band.LastRow; ++r) {
        // Hidden rows have no height and get no line, which would otherwise fall on the line of
        // the row above.
        const double height = m_bands.RowHeight(r);
        if (height <= 0)
            continue;
        y += height;
        painter.setPen(BlackPen());
        if (divided) {
            // The distance from the row's bottom up to the border between two layers. In a row of
            // 12 mm with layers of 7 and 5, it is 5 after the first layer, so the line stands 7 mm
            // below the row's top. The last layer is left out, since its border is the row's own
            // line.
            double below = height;
            for (size_t i = 0; i + 1 < printed.size(); ++i) {
                below -= printed[i]->GetRowPrintHeight(r);
                if (printed[i]->GetRowPrintHeight(r) <= 0)
                    continue;
                for (const PrintedColumn &cell : m_columns)
                    if (!cell.Column->MergeCol())
                        painter.drawLine(QPointF(cell.CellLeft + kCellMargin * Scaling, y - below),
                                         QPointF(cell.CellRight - kCellMargin * Scaling, y - below));
            }
            for (const PrintedColumn &cell : m_columns)
                if (cell.Column->MergeCol())
                    painter.drawLine(QPointF(cell.CellLeft + kCellMargin * Scaling, y),
                                     QPointF(cell.CellRight - kCellMargin * Scaling, y));
        }
        painter.drawLine(QPointF(m_frame.Margins.left(), y), QPointF(m_frame.ChartLeft, y));
        if (!tableOnly && RowLine.Visible) {
            painter.setPen(rowPen);
            painter.drawLine(QPointF(m_frame.ChartLeft, y), QPointF(m_frame.ChartRight, y));
        }
        painter.setPen(BlackPen());
        painter.drawLine(QPointF(m_frame.ChartRight, y), QPointF(pageRight, y));
    }
}

QFont TKX_PrintingObject::ValueFont(const TKX_CalendarField &value, bool active, QColor &color) const
{
    // A value with a font tag of its own prints in that font; the others in Arial 8.
    TKX_FontTag tag;
    const QString stored = value.Value();
    TKX_Font font;
    font.Name = QStringLiteral("Arial");
    font.Size = 8;
    if (HasFontTag(stored) && ParseFontTag(stored, tag)) {
        // A tag with a blank name or no size changes only what it does state; the rest stays Arial
        // 8.
        if (!tag.FontName.trimmed().isEmpty())
            font.Name = tag.FontName;
        if (tag.Size > 0)
            font.Size = tag.Size;
        font.Color = tag.Color;
        font.Style = tag.Style;
    }
    QFont result = font.ToQFont();
    // Values of layers that are not active print at 6 points whatever size their tag asks for, but
    // keep its name, style and colour.
    result.setPointSizeF(std::max(0.5, (active ? font.Size : 6) * Scaling));
    color = TColorToQColor(font.Color);
    return result;
}

void TKX_PrintingObject::PrintSymbol(QPainter &painter, const PrintedColumn &cell, const QString &text,
                                     const TKX_CalendarLayer &layer, double rowTop, double rowHeight)
{
    // The symbol stands where the table's strip of five 16-pixel slots has it (in the slot of
    // its shape, 14 pixels large), the strip as high as the layer's bars. It is drawn as its
    // shape on the page, not as the table's picture: a picture of screen pixels would print
    // blocky on a printer's resolution.
    constexpr int slot = 16;
    // The bar height in page millimetres, from which the whole strip is scaled: a bar of 16 pixels
    // at 96 per inch gives about 4.2 mm at scaling 1.
    const double h = (layer.Active() ? layer.ActBarHeight() : layer.PasBarHeight()) / ScreenResolution * 25.4 * Scaling;
    const double top = rowTop + (rowHeight - h) / 2;
    TKX_KoordSymbol symbol = TKX_KoordSymbol::CreateFromSpec(text, 0x808080, slot - 2);
    symbol.SetTop(1);
    // Positions are in the strip's own units of 16 per slot. Shape number 2 stands at 32, which
    // the scaling below turns into twice the bar height.
    symbol.SetLeft(symbol.Shape() == ksQuadrat ? 1 : symbol.Shape() * slot);
    // Save and restore keep the shifted origin, the scale and the antialiasing away from the cells
    // drawn next.
    painter.save();
    painter.translate(cell.CellLeft + Scaling, top);
    painter.scale(h / slot, h / slot);
    painter.setRenderHint(QPainter::Antialiasing);
    symbol.Paint(painter, symbol.BrushColor());
    painter.restore();
}

// Only a column with the node bit is indented, by one step for each parent above the bar. A bar
// with two parents and a LevelIndent of 10 moves by 20 pixels, converted to the page.
double TKX_PrintingObject::NodeIndent(const PrintedColumn &cell, const TKX_BarNode &bar) const
{
    if (!(cell.Column->Alignment() & kNodeColumn) || bar.Kind == bkUndated)
        return 0;
    int level = 0;
    for (const TKX_BarNode *parent = bar.ParentBar; parent; parent = parent->ParentBar)
        ++level;
    return PixelsToMm(double(level) * LevelIndent);
}

// Leaves out Scaling on purpose of equal line breaks: the same width is used for measuring and for
// printing. A column of 100 pixels at 96 per inch gives 26.5 - 2.0, about 24.4 mm; very narrow
// columns count as 1 mm.
double TKX_PrintingObject::RichWrapWidth(const TKX_ProfilField &column) const
{
    return std::max(1.0, ColumnPixelWidth(column) / ScreenResolution * 25.4 - 2 * kCellMargin);
}

// Answers the width the column's formatted values need at 100 %, or 0 when it has none. As a
// second result it records the room each row needs in m_rowExtents, which MeasureRows reads later
// through RowExtent.
double TKX_PrintingObject::RichColumnWidth(const TKX_ProfilField &column)
{
    // Measured once per run: the fitting loops lay the columns out many times, and neither the
    // texts nor the wrap width depend on Scaling.
    if (const auto known = m_richWidths.find(&column); known != m_richWidths.end())
        return known->second;
    // Every formatted value of the column on the printed layers, broken at the column's width:
    // the widest line widens the column, the lines' heights and a millimetre make the row's room.
    const double wrap = RichWrapWidth(column);
    double widest = 0;
    for (TKX_CalendarLayer *layer : PrintedLayers()) {
        for (const auto &bar : layer->Bars()) {
            if (bar->Row < 1)
                continue;
            const TKX_CalendarField *value = bar->FieldValues().FindByName(column.IntName());
            const QString text = value ? value->GetText() : QString();
            if (text.isEmpty() || !TKX_BarDocument::IsRtfText(text))
                continue;
            const TKX_PrintRichCell cell(text, wrap);
            widest = std::max(widest, cell.Width() + 2 * kCellMargin);
            // Shared by all formatted columns, so the row gets the room of its tallest cell.
            double &extent = m_rowExtents[{layer, bar->Row}];
            extent = std::max(extent, cell.Height() + 1);
        }
    }
    m_richWidths[&column] = widest;
    return widest;
}

// Zero when no formatted cell was recorded for the row, which leaves the row's stored height in
// force.
double TKX_PrintingObject::RowExtent(const TKX_CalendarLayer &layer, int row) const
{
    const auto it = m_rowExtents.find({&layer, row});
    return it == m_rowExtents.end() ? 0 : it->second;
}

// Prints the bar's values in two passes. Plain values and symbols are drawn at once; formatted
// values, and merged columns of a layer that is not active, are put aside and handled after them.
void TKX_PrintingObject::PrintCells(QPainter &painter, TKX_CalendarLayer &layer, TKX_BarNode &bar, double rowTop,
                                    double rowHeight)
{
    const bool active = layer.Active();
    const double textLine = rowTop + rowHeight / 2;
    // One missing date is enough to leave all the date columns empty.
    const bool undated = bar.Kind == bkUndated || bar.StartDate == 0 || bar.EndDate == 0;
    // On a layer that is not active, symbols appear only when it is the sole printed layer.
    const bool symbolsShown = active || PrintActiveLayer || PrintedLayers().size() == 1;
    struct Deferred {
        const PrintedColumn *Cell;
        const TKX_CalendarField *Value;
    };
    std::vector<Deferred> deferred;
    for (const PrintedColumn &cell : m_columns) {
        const TKX_ProfilField &column = *cell.Column;
        const TKX_CalendarField *value = bar.FieldValues().FindByName(column.IntName());
        if (!value)
            continue;
        const QString stored = value->GetText();
        // A value the health-and-safety tree hides prints only as the item number.
        if (TreeMode && !value->Shown() && column.Link() != kSiGeNumberLink)
            continue;
        if (column.DataType() == 4) {
            // A symbol column prints the coordination symbol of its text, no text.
            if (!stored.trimmed().isEmpty() && symbolsShown)
                PrintSymbol(painter, cell, stored, layer, rowTop, rowHeight);
            continue;
        }
        if (TKX_BarDocument::IsRtfText(stored) || (column.MergeCol() && !active)) {
            deferred.push_back({&cell, value});
            continue;
        }
        if (undated &&
            std::find(std::begin(kDateLinks), std::end(kDateLinks), column.Link()) != std::end(kDateLinks))
            continue;
        QString text;
        bar.FormatFieldValue(value, &column, stored, text);
        if (text.isEmpty())
            continue;
        QColor color;
        const QFont font = ValueFont(*value, active, color);
        painter.setPen(QPen(color, 0));
        // A third of the ascent below the row's middle puts the text visually in the centre: with
        // an ascent of 3 mm the baseline stands 1 mm lower.
        const double baseline = textLine + TKX_PageWriter::TextAscent(font) / 3;
        const double left = cell.CellLeft + kCellMargin * Scaling;
        const double right = cell.CellRight - kCellMargin * Scaling;
        const int alignment = AlignmentToIndex(column.Alignment());
        double width = TKX_PageWriter::TextWidth(text, font);
        double x = left;
        // Right-aligned and centred texts keep their full length and may pass the cell's left
        // edge; only left-aligned ones are indented and cut.
        if (alignment == 2) {
            x = right - width;
        } else if (alignment == 3) {
            x = (left + right - width) / 2;
        } else {
            x += NodeIndent(cell, bar);
            while (!text.isEmpty() && x + width > right) {
                text.chop(1);
                width = TKX_PageWriter::TextWidth(text, font);
            }
        }
        TKX_PageWriter::DrawText(painter, QPointF(x, baseline), text, font);
    }
    painter.setPen(BlackPen());
    if (PrintActiveLayer ? !active : !layer.Visible())
        return;
    for (const Deferred &cell : deferred) {
        const QString stored = cell.Value->GetText();
        if (active) {
            // The lines stand centred in the row, which was made high enough for them.
            const TKX_PrintRichCell rich(stored, RichWrapWidth(*cell.Cell->Column));
            // Text taller than the row starts at the row's top instead of reaching into the row
            // above.
            const double top = std::max(rowTop, rowTop + (rowHeight - rich.Height() * Scaling) / 2);
            // The indent moves only the left edge. The lines were broken without it, so Draw may
            // cut the end of an indented line at the cell's right margin.
            rich.Draw(painter, cell.Cell->CellLeft + kCellMargin * Scaling + NodeIndent(*cell.Cell, bar), top,
                      cell.Cell->CellRight - kCellMargin * Scaling, Scaling);
            painter.setPen(BlackPen());
            continue;
        }
        // A merged column's cell spans all layers of the row: it prints under the active one.
        if (cell.Cell->Column->MergeCol())
            continue;
        QString text;
        if (TKX_BarDocument::IsRtfText(stored)) {
            QTextDocument rich;
            TKX_BarDocument::LoadRichEditText(rich, stored, false);
            // Line breaks and repeated blanks become single blanks, as these layers have room for
            // one small line only.
            text = rich.toPlainText().simplified();
        } else {
            text = cell.Value->PlainText();
        }
        const QFont font = PrintArialFont(6 * Scaling);
        const double left = cell.Cell->CellLeft + kCellMargin * Scaling;
        const double room = cell.Cell->CellRight - left;
        while (!text.isEmpty() && TKX_PageWriter::TextWidth(text, font) >= room)
            text.chop(1);
        TKX_PageWriter::DrawText(painter, QPointF(left, textLine + TKX_PageWriter::TextAscent(font) / 3), text, font);
    }
}

void TKX_PrintingObject::PrintRows(QPainter &painter, TKX_ReportPage &page, const TKX_PageRows &band,
                                   const Slice &slice)
{
    Q_UNUSED(slice);
    TKX_FormularDef &form = *ActiveForm();
    const std::vector<TKX_CalendarLayer *> printed = PrintedLayers();
    TKX_Font defaultFont;
    TextToFont(defaultFont, DefaultFontText.isEmpty() ? QStringLiteral("Arial;8;clBlack;") : DefaultFontText);
    QFont numberFont = defaultFont.ToQFont();
    numberFont.setPointSizeF(std::max(0.5, defaultFont.Size * Scaling));
    const TKX_ActivityTable &table = m_document->Chart().Table();
    const TKX_CalendarLayerItems &layers = m_document->Layers();

    // The running numbers of rows without a bar continue over the pages of a slice: a band starts
    // where the band before it ended (the pages of a run are laid out in order).
    const size_t bandIndex = size_t(std::max(1, band.Page) - 1);
    // A band is printed once per slice, so its start is looked up: the second slice repeats the
    // numbers of the first.
    int running = bandIndex < m_bandStartNumbers.size() ? m_bandStartNumbers[bandIndex] : 1;
    // The outline numbers of the active layer, taken once for the band.
    std::optional<TKX_OutlineNumbers> outlines;
    const TKX_CalendarLayer *outlinesLayer = nullptr;
    // Moves the running number on by one row, for rows of the active layer only. With a null shown
    // it just counts, which serves the rows in front of the band.
    const auto countRow = [&](int r, TKX_CalendarLayer *layer, TKX_CalendarRow *row, QString *shown) {
        if (!layer->Active())
            return;
        // The table's own row number, when it shows a whole number, sets the count.
        const QString tableNumber = table.TableCellText(0, m_document->GridRowOf(r, layers.IndexOf(layer))).trimmed();
        bool whole = false;
        const int number = tableNumber.toInt(&whole);
        if (!tableNumber.isEmpty() && whole)
            running = number;
        if (shown) {
            // Built at the first row that needs it and kept while the layer stays the same, which
            // spares numbering the layer for each row.
            if (outlinesLayer != layer) {
                outlines.emplace(*layer);
                outlinesLayer = layer;
            }
            // A row with a bar shows the bar's number, an empty row inside a group its place
            // there, as the table does.
            const TKX_BarNode *bar = RowBar(row, r);
            const QString outline = bar ? outlines->Of(*bar) : outlines->OfRow(r);
            *shown = !outline.isEmpty() ? outline : QString::number(running);
        }
        ++running;
    };
    // Only when the band's start was not recorded: the rows before it are counted again, with the
    // same conditions as in the printing loop below.
    if (bandIndex >= m_bandStartNumbers.size())
        for (int r = 1; r < band.FirstRow; ++r)
            for (TKX_CalendarLayer *layer : printed)
                if (layer->GetRowPrintHeight(r) > 0 && layer->GetRow(r))
                    countRow(r, layer, layer->GetRow(r), nullptr);

    double rowTop = m_frame.RowsTop;
    for (int r = band.FirstRow; r <= band.LastRow; ++r) {
        double layerTop = rowTop;
        for (TKX_CalendarLayer *layer : printed) {
            const double height = layer->GetRowPrintHeight(r);
            TKX_CalendarRow *row = layer->GetRow(r);
            if (height <= 0 || !row) {
                continue;
            }
            const double baselineCentre = layerTop + height / 2;
            TKX_BarNode *bar = RowBar(row, r);
            const bool active = layer->Active();
            painter.setPen(BlackPen());
            // Row number cell: only rows of an active layer show their number.
            QString number;
            // Called for each printed row, also where no number is shown, so that the count stays
            // in step.
            countRow(r, layer, row, &number);
            if (active) {
                const double width = TKX_PageWriter::TextWidth(number, numberFont);
                const double ascent = TKX_PageWriter::TextAscent(numberFont);
                painter.setPen(QPen(TColorToQColor(defaultFont.Color), 0));
                TKX_PageWriter::DrawText(painter,
                                         QPointF(m_frame.Margins.left() + m_rowNumberWidth - kCellMargin * Scaling - width,
                                                 baselineCentre + ascent / 3),
                                         number, numberFont);
                painter.setPen(BlackPen());
            }
            // Value cells.
            if (bar && !(bar->Expand && (bar->Kind == bkGroup || bar->Kind == bkMulti) &&
                         layer->Category == latSollIstLayer))
                PrintCells(painter, *layer, *bar, layerTop, height);
            // The row's bars, centred in this layer's part of the row.
            if (!form.NurTabelle() && form.FormularType() != 1 && row->Visible()) {
                const auto band = page.RowBand;
                const double top = layerTop;
                // Bars ask the page for their row, and with several layers they must get this
                // layer's part, not the whole row. Other rows still go to the saved function, for
                // bars that refer to them.
                page.RowBand = [band, r, top, height](int row) -> std::optional<TKX_PrintedRow> {
                    if (row == r)
                        return TKX_PrintedRow{top, height};
                    return band(row);
                };
                const std::vector<TKX_BarNode *> bars = row->Bars();
                for (TKX_BarNode *b : bars) {
                    if (!b || b->Kind == bkUndated)
                        continue;
                    // A collapsed multi bar is represented by its children, drawn in row order on
                    // its own line. Children inside a collapsed group, nested multi bars and
                    // children of a group are left out.
                    if (b->Kind == bkMulti && !b->Expand) {
                        if (b->IsFolded())
                            continue;
                        std::vector<TKX_BarNode *> children;
                        b->Collection().ChildBars(b, children);
                        std::stable_sort(children.begin(), children.end(),
                                         [](const TKX_BarNode *x, const TKX_BarNode *y) { return x->Row < y->Row; });
                        for (TKX_BarNode *child : children)
                            if (!child->GetCollapsedGroupChild() && child->Kind != bkMulti &&
                                !(child->ParentBar && child->ParentBar->Kind == bkGroup))
                                child->Print(page, true);
                        continue;
                    }
                    if (b->Row <= 0)
                        continue;
                    // A bar under a collapsed parent is not drawn by itself; a multi parent draws
                    // it in the branch above.
                    if (!b->ParentBar || b->ParentBar->Expand)
                        b->Print(page, false);
                }
                // Put back before the next layer, which would otherwise wrap this layer's function
                // and get its position for the row.
                page.RowBand = band;
            }
            layerTop += height;
        }
        rowTop += m_bands.RowHeight(r);
    }
    // Records where the next band starts, only when this band is the last one known. In later
    // slices the entries already exist and nothing is added.
    if (m_bandStartNumbers.size() == bandIndex + 1)
        m_bandStartNumbers.push_back(running);
}

// Takes the first bar present and lets it name the row's top bar; null for a row without bars.
TKX_BarNode *TKX_PrintingObject::RowBar(const TKX_CalendarRow *row, int r)
{
    for (TKX_BarNode *candidate : row->Bars())
        if (candidate)
            return candidate->GetRowTopBar(r);
    return nullptr;
}

void TKX_PrintingObject::PrintLinks(TKX_ReportPage &page)
{
    const TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    // A link can stand among the outgoing links of one bar and the incoming links of another. The
    // set makes sure it is drawn once, and a link lacking either end is passed over.
    std::set<const TKX_LinkNode *> printed;
    for (const auto &bar : active->Bars())
        for (const TKX_BarLinks *links : {&bar->OutLinks, &bar->InLinks})
            for (TKX_LinkNode *link : *links)
                if (link && link->FromBar && link->ToBar && printed.insert(link).second)
                    link->Print(page);
    TKX_LabelLinkList &labelLinks = m_document->Annotations().LabelLinks();
    // Links between labels do not depend on a layer's bars, but they too are skipped when there is
    // no active layer, since the method has returned by then.
    for (int i = 0; i < labelLinks.Count(); ++i)
        labelLinks.GetItem(i)->Print(page);
}
