#pragma once

#include "foundation/types.h"
#include "printing/page_rows.h"
#include "printing/print_header_footer.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QColor;
class QFont;
class QPainter;
class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarField;
class TKX_CalendarLayer;
class TKX_CalendarRow;
class TKX_FormularDef;
class TKX_PageWriter;
class TKX_ProfilField;
struct TKX_ReportPage;
struct TKX_TimeSpacePage;

// Print views: how the date ruler divides the slice.
enum TKX_PrintView : int {
    pvQuarterHour = 0,
    pvHalfHour = 1,
    pvHour = 2,
    pvDay = 3,
    pvWeek = 4,
    pvMonth = 5,
    pvQuarter = 6,
};

// The margins of a print form and the sheet they are put on, in millimetres.
struct TKX_SheetFrame {
    QSizeF Sheet{210, 297};
    // The printer's unprintable border on each side.
    QMarginsF Unprintable;
};

// Turns one plan into printed pages on a page writer: the page frame, the fits of the scaling,
// the page bands and date slices, the date ruler with its time grid, the table rows with their
// cells and the bars, links, shapes and labels of the plan, which print themselves.
//
// Pages follow slice by slice and, within a slice, band by band. All lengths are millimetres;
// sizes the screen gives in pixels are converted at the reference screen resolution (96 pixels
// per inch) and scaled, never with the metrics of the screen the program runs on.
class TKX_PrintingObject
{
public:
    static constexpr double ScreenResolution = 96;

    TKX_PrintingObject();
    ~TKX_PrintingObject();

    // ---- settings the print flow fills before a run ------------------------------------------
    TDateTime DruckVonDatum = 0;
    TDateTime DruckBisDatum = 0;
    // The chainage printed on a time-space form; a range of 0 prints the plan's route.
    double WayStart = 0;
    double WayEnd = 0;
    int MonateProSeite = 0;
    // Hours per page in the hour views; 0 prints the whole range as one slice.
    int HourProSeite = 0;
    int View = pvDay;
    double Scaling = 1;
    double RequestedScaling = 1;
    bool ShowLines = false;
    bool FitToPage = false;
    bool FooterAfterLastRow = false;
    bool ActView = false;
    // With ActView: the chart's visible first and last day.
    TDateTime ChartFirstDay = 0;
    TDateTime ChartLastDay = 0;
    bool PrintActiveLayer = false;
    bool FitTableWidth = true;
    bool ShowNonWorkingDays = true;
    int MinRulerFontSize = 2;
    TColor ColorWeekend = 0x00E0E0E0;
    TColor ColorBankHoliday = 0x00C0C0FF;
    TColor ColorInfoDay = 0x00C0FFC0;
    TColor ColorHoliday = 0x00FFE0C0;
    TColor ColorNotWorkingH = 0x00E8E8E8;
    QString DefaultFontText;
    bool PageFormatFailed = false;
    // How hatched areas are filled: 0 with pattern bitmaps, 1 with the report's own hatch
    // brushes (paper wider than A4). The print flow sets it for each run. Both draw the hatch as
    // lines at the page's resolution here, so the two look alike.
    int BrushMode = 0;

    // The chart's grid pens (style and colour), by line kind.
    struct GridPen {
        int Style = 0; // Qt::PenStyle
        TColor Color = 0;
        bool Visible = true;
    };
    GridPen DayLine{1, 0x00C0C0C0}, WeekLine{1, 0x00808080}, MonthLine{1, 0}, HourLine{3, 0x00C0C0C0},
        HalfHourLine{3, 0x00C0C0C0}, QuotHourLine{3, 0x00E0E0E0}, RowLine{1, 0x00C0C0C0};

    // Width in pixels the activity table shows a column with; unset: the column's stored width.
    std::function<int(const TKX_ProfilField &column)> TableColumnWidth;
    // Width of the table's row-number column in pixels; the number cell prints 15 pixels narrower.
    int RowNumberPixels = 40;
    // The chart shows health-and-safety plans as a tree: a value the tree hides prints only in
    // the column of the health-and-safety item number.
    bool TreeMode = false;
    // Pixels the chart indents the node column's text per outline level.
    int LevelIndent = 0;

    void SetBarDocument(TKX_BarDocument *document) { m_document = document; }
    TKX_BarDocument *BarDocument() const { return m_document; }
    void SetScaling(double factor);
    // The dialog's view index as print view: 0, 1, 2, 4, 5, 6 stay, every other index is the day view.
    static int ViewFromIndex(int index);

    // The margins the sheet can print: each form margin raised to the unprintable border plus
    // 3 mm on the left and 1 mm on the other sides, when it is smaller.
    static QMarginsF CheckMargins(const TKX_FormularDef &form, const TKX_SheetFrame &sheet);
    // True when the form's margins leave the section more than a quarter of the sheet's width
    // and height.
    static bool CheckPageFormat(const TKX_FormularDef &form, const TKX_SheetFrame &sheet);

    // The active print form prints the plan's time-space diagram (form type 2) on one page
    // instead of table and chart.
    bool IsTimeSpaceForm() const;
    // The time-space diagram the last run laid out; null when it printed no time-space form.
    const TKX_TimeSpacePage *TimeSpacePage() const { return m_timeSpace.get(); }

    // Lays out and records every page of the active print form on the writer. Answers false
    // (PageFormatFailed set) when the page format check refuses the sheet; nothing is recorded
    // then. progress is asked before each page with the pages done; false cancels the run.
    bool Run(TKX_PageWriter &writer, const TKX_SheetFrame &sheet, const std::function<bool(int)> &progress = {});

    // The same run in steps: Start lays the run out (the checks, the fits, the row heights, the
    // bands and slices) and counts its pages; each PrintNextPage then records the next page, in
    // order, because a page takes over what the pages before it left (labels continued, the
    // running row numbers). Start answers false like Run.
    bool Start(const TKX_SheetFrame &sheet);
    int PageTotal() const { return m_pageTotal; }
    bool PrintNextPage(TKX_PageWriter &writer);

    // ---- what the last run laid out (for the flow, the preview and tests) --------------------
    struct Slice {
        TDateTime Start = 0;
        TDateTime End = 0;
    };
    struct PageInfo {
        int Band = 0; // 1-based band of the page
        Slice Dates;
        int FirstRow = 0;
        int LastRow = -1;
    };
    const std::vector<PageInfo> &Pages() const { return m_pages; }
    const TKX_PageRowsList &Bands() const { return m_bands; }
    // The slices of the run, computed from the settings.
    std::vector<Slice> Slices() const;
    int LastRow() const { return m_lastRow; }

    struct Frame {
        QMarginsF Margins;
        double ChartLeft = 0, ChartRight = 0;
        double RulerTop = 0, HourRowTop = 0, DayRowTop = 0, RowsTop = 0, RulerRowHeight = 0;
        double SectionBottom = 0, PageBottom = 0;
        double DayWidth = 0;
    };
    const Frame &PageFrame() const { return m_frame; }
    // Top of a document row on the page of a band (the sum of the band's rows above it).
    std::optional<double> RowTop(int band, int row) const;

    // A column as the run prints it: its column, its print width and its cell.
    struct PrintedColumn {
        const TKX_ProfilField *Column = nullptr;
        bool RightOfChart = false;
        double Width = 0;
        double CellLeft = 0;
        double CellRight = 0;
    };
    const std::vector<PrintedColumn> &Columns() const { return m_columns; }

private:
    struct Ruler;
    TKX_FormularDef *ActiveForm() const;
    std::vector<TKX_CalendarLayer *> PrintedLayers() const;
    double PixelsToMm(double pixels) const { return pixels / ScreenResolution * 25.4 * Scaling; }
    double ColumnPixelWidth(const TKX_ProfilField &column) const;
    void LayoutColumns(const TKX_SheetFrame &sheet);
    void LayoutPageFrame(const TKX_SheetFrame &sheet);
    void FitWidth(const TKX_SheetFrame &sheet);
    void MeasureRows(const TKX_SheetFrame &sheet);
    void BeforePrint();
    // A new page with the printable area marked for the preview.
    QPainter &BeginPage(TKX_PageWriter &writer, const TKX_SheetFrame &sheet);
    // The diagram's two axes fitted between the ruler top and the section's bottom.
    void LayoutTimeSpacePage(const TKX_SheetFrame &sheet);
    void PrintTimeSpacePage(TKX_PageWriter &writer, const TKX_SheetFrame &sheet);
    void PrintPage(TKX_PageWriter &writer, const TKX_SheetFrame &sheet, int pageNumber, const TKX_PageRows &band,
                   const Slice &slice);
    void PrintColumnCaptions(QPainter &painter, const TKX_SheetFrame &sheet);
    void PrintRows(QPainter &painter, TKX_ReportPage &page, const TKX_PageRows &band, const Slice &slice);
    static TKX_BarNode *RowBar(const TKX_CalendarRow *row, int r);
    void PrintCells(QPainter &painter, TKX_CalendarLayer &layer, TKX_BarNode &bar, double rowTop, double rowHeight);
    QFont ValueFont(const TKX_CalendarField &value, bool active, QColor &color) const;
    void PrintSymbol(QPainter &painter, const PrintedColumn &cell, const QString &text, const TKX_CalendarLayer &layer,
                     double rowTop, double rowHeight);
    double NodeIndent(const PrintedColumn &cell, const TKX_BarNode &bar) const;
    // Formatted-text columns: the width their widest line needs and the height each row's
    // cells need (both mm at 100 %), measured once per run from the printed layers' values.
    double RichColumnWidth(const TKX_ProfilField &column);
    double RichWrapWidth(const TKX_ProfilField &column) const;
    double RowExtent(const TKX_CalendarLayer &layer, int row) const;
    void PrintRowLines(QPainter &painter, const TKX_SheetFrame &sheet, const TKX_PageRows &band);
    void PrintLinks(TKX_ReportPage &page);
    // The frame the header and footer bands, pictures and legend are placed in.
    TKX_PageBandFrame BandFrame(const TKX_SheetFrame &sheet) const;

    TKX_BarDocument *m_document = nullptr;
    // The run in steps: its sheet, slices and the page recorded next.
    TKX_SheetFrame m_sheet;
    std::vector<Slice> m_slices;
    int m_pageTotal = 0;
    // The running row number each band starts with, as far as the bands were printed.
    std::vector<int> m_bandStartNumbers;
    TKX_PageRowsList m_bands;
    std::vector<PageInfo> m_pages;
    std::vector<PrintedColumn> m_columns;
    Frame m_frame;
    int m_lastRow = 0;
    std::map<const TKX_ProfilField *, double> m_richWidths;
    std::map<std::pair<const TKX_CalendarLayer *, int>, double> m_rowExtents;
    double m_rowNumberWidth = 0;
    double m_footerHeight = 0;
    std::unique_ptr<TKX_TimeSpacePage> m_timeSpace;
};

// Lays the printout out and records its first page only; the other pages are left pending on
// the writer and recorded in order when first wanted (a preview shows its first page without
// waiting for the rest). The writer keeps the printing object as long as pages are pending.
// Answers false (nothing recorded) like Run.
bool RunFirstPageFirst(std::shared_ptr<TKX_PrintingObject> printing, TKX_PageWriter &writer,
                       const TKX_SheetFrame &sheet);
