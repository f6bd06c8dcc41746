#pragma once

#include "document/plan/calendar_layer_types.h"
#include "foundation/brush_style.h"
#include "foundation/font.h"
#include "foundation/types.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;
class TKX_BarDocument;
class TKX_ShapeList;
struct TKX_ReportPage;

// The document rows a printed page holds (its band) and the active layer's last row that holds
// a bar, which the printing side finds once per print run.
struct TKX_PrintedRows {
    int First = 1;
    int Last = 0;
    int LastUsed = 0;
};

// A coloured background area of the plan over a date range and a row range, with an optional
// caption. It belongs to the plan as a whole: the shape is registered in the shape list of its
// first and of its last row in every layer (the rows between hold no registration), so that the
// chart finds the shapes of the rows it paints.
//
// Every setter does nothing without a document or for an unchanged value; a changed value is
// stored and the chart repaints.
class TKX_Shape
{
public:
    // Font Arial 8 bold black, caption on top at the left, in front of the bars, solid; the rows
    // go through their setters (registration and clamping), the dates are stored as given.
    TKX_Shape(TKX_ShapeList &list, TDateTime dateFrom, TDateTime dateTo, int rowFrom, int rowTo);
    // Leaves the shape list of every row of every layer.
    ~TKX_Shape();
    TKX_Shape(const TKX_Shape &) = delete;
    TKX_Shape &operator=(const TKX_Shape &) = delete;

    TKX_ShapeList &List() const { return *m_list; }
    TKX_BarDocument *Document() const;

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    TKX_BrushStyle BrushStyle() const { return m_brushStyle; }
    void SetBrushStyle(TKX_BrushStyle style);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    const TKX_Font &Font() const { return m_font; }
    void SetFont(const TKX_Font &font);
    // Vertical place of the caption: 1 middle, 3 top, 4 bottom; 0 and 2 print none.
    int VAlignment() const { return m_vAlignment; }
    void SetVAlignment(int alignment);
    // Horizontal place of the caption: 0 left, 1 centre, 2 right.
    int HAlignment() const { return m_hAlignment; }
    void SetHAlignment(int alignment);
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool show);
    TKX_PaintOrder OrderOfPaint() const { return m_orderOfPaint; }
    void SetOrderOfPaint(TKX_PaintOrder order);
    // The area spans all rows.
    bool UseAllRows() const { return m_useAllRows; }
    void SetUseAllRows(bool all);
    // A flag stored with the shape.
    bool Holliday() const { return m_holliday; }
    void SetHolliday(bool holliday);

    // First and last row (document rows from 1), kept within 1 … RowCount − 1. The shape moves
    // its registration from the old row to the new one in every layer; unless loading the
    // document reports OnShapeListChanged.
    int RowFrom() const { return m_rowFrom; }
    int RowTo() const { return m_rowTo; }
    void SetRowFrom(int row);
    void SetRowTo(int row);

    // First and last day. A first date beyond the last one moves the last date along (the
    // length stays), a last date before the first one moves the first date; only then does the
    // document report OnShapeListChanged.
    TDateTime DateFrom() const { return m_dateFrom; }
    TDateTime DateTo() const { return m_dateTo; }
    void SetDateFrom(TDateTime date);
    void SetDateTo(TDateTime date);

    // True with UseAllRows, or when a row from RowFrom to RowTo is visible in some layer.
    bool HasVisibleRows() const;

    // ---- drawing (reads the shape, never changes it) -----------------------------------------
    // The area on the chart (chart pixels): from the first day's left edge to the last day's
    // right edge, from the top of the first row in the first visible layer to the bottom of the
    // last row in the last visible layer (all rows with UseAllRows). None without a document,
    // day list or visible layer.
    std::optional<QRect> ScreenRect() const;
    // Fills the area on the chart with the colour in the fill pattern, and the caption when it
    // is shown. A shape in front of the bars tints them: it is laid over them lightened toward
    // white, so that the bars stay visible through it. Nothing for a hidden shape.
    void Paint(QPainter &painter) const;
    // Prints the part of the area that lies in the page's date window and row band in one
    // colour (lightened and laid over the bars when in front), with the caption when the
    // caption flag and ShowCaption are set. The area ends at the last used row when it spans
    // all rows or reaches beyond that row. Nothing for a hidden shape.
    void Print(const TKX_ReportPage &page, const TKX_PrintedRows &rows, bool withCaption) const;

    // Pages of the current print run.
    int FirstPrintPage = 0;
    int LastPrintPage = 0;

    // Key lines of the shape's file section that the reader did not know, written back.
    QStringList ExtraLines;
    // Adds a line unless it is there already.
    void AddExtraLine(const QString &line);

private:
    enum class RowEnd { First, Last };
    void SetRow(RowEnd end, int row);
    int ClampRow(int row) const;
    // Stores a changed value and repaints; false when nothing changed or there is no document.
    template <typename T> bool Store(T &member, const T &value);

    TKX_ShapeList *m_list;
    TColor m_color = 0;
    bool m_visible = false;
    TKX_BrushStyle m_brushStyle = bsSolid;
    TDateTime m_dateFrom = 0;
    TDateTime m_dateTo = 0;
    int m_rowFrom = 0;
    int m_rowTo = 0;
    QString m_caption;
    TKX_Font m_font;
    int m_vAlignment = 3;
    int m_hAlignment = 0;
    bool m_showCaption = false;
    TKX_PaintOrder m_orderOfPaint = gInFront;
    bool m_useAllRows = false;
    bool m_holliday = false;
};
