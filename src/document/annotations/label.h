#pragma once

#include "document/annotations/annotation_rect.h"
#include "document/plan/calendar_layer_types.h"
#include "foundation/brush_style.h"
#include "foundation/types.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_LabelLink;
class TKX_LabelList;
class QPainter;
struct TKX_ReportPage;

// Where a label stands on the chart: what TKX_Label::UpdateGeometry stores, computed from the
// label, the rows and the chart's scroll position without changing anything.
struct TKX_LabelGeometry {
    // The label has a row: everything below Box.Left is computed (else only Box.Left is).
    bool Placed = false;
    TKX_Rect Box;
    TKX_Rect HeaderBand;
    int HeaderHeight = 0;
    int BodyTop = 0;
    // The size as the box is shown: widened to the header lines and the smallest width.
    int DiffX = 0;
    int DiffY = 0;
    int MinDiffX = 0;
    // The date under the right edge and the row under the bottom edge.
    TDateTime DateTo = 0;
    int RowTo = 0;
};

// An info box ("Infobox") laid over the chart: rich text anchored at a date and a row, with an
// optional bold header of an e-mail line and a subject line. Leader lines tie it to bars.
// Sizes and offsets are chart pixels at the reference 96 dpi.
class TKX_Label
{
public:
    explicit TKX_Label(TKX_LabelList *list = nullptr);
    // Deletes the label's leader lines from their list (which frees them).
    ~TKX_Label();
    TKX_Label(const TKX_Label &) = delete;
    TKX_Label &operator=(const TKX_Label &) = delete;

    TKX_LabelList *List() const { return m_list; }
    void SetList(TKX_LabelList *list) { m_list = list; }
    TKX_BarDocument *Document() const;

    // ---- texts --------------------------------------------------------------------------------
    QString Caption() const { return m_caption; }
    // Stores a changed text (RTF or plain), sets the modified flag, repaints.
    void SetCaption(const QString &caption);
    QString Subject() const { return m_subject; }
    QString Email() const { return m_email; }
    // Store the text; the line is shown when it is not empty; no repaint.
    void SetSubject(const QString &subject);
    void SetEmail(const QString &email);
    bool ShowSubject = false;
    bool ShowEmail = false;
    // A text was changed.
    bool Modified = false;

    // ---- looks --------------------------------------------------------------------------------
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TKX_BrushStyle BrushStyle() const { return m_brushStyle; }
    void SetBrushStyle(TKX_BrushStyle style);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    TKX_PaintOrder OrderOfPaint() const { return m_orderOfPaint; }
    void SetOrderOfPaint(TKX_PaintOrder order);
    // Painted with a cross, never printed.
    bool InternalLabel = false;

    // ---- place and size -----------------------------------------------------------------------
    // Identity; leader lines refer to it.
    TDateTime SerialNo = 0;
    // Left edge: a date; top: pixels below the top of row RowFrom.
    TDateTime DateFrom = 0;
    int RowFrom = 0;
    int smDifY = 0;
    // Derived: the date under the right edge and the row under the bottom edge.
    TDateTime DateTo = 0;
    int RowTo = 0;
    // Width and height in pixels and their smallest values.
    int DiffX = 0;
    int DiffY = 0;
    int MinDiffX = 0;
    int MinDiffY = 0;
    // Stacking order: the higher one wins a hit test.
    int ZCoord() const { return m_zCoord; }
    void SetZCoord(int z) { m_zCoord = z; }
    // 0: moving the label updates the distances its leader lines keep; 1 and 2: it does not.
    int LabelPosition = 0;
    bool ChangeRowTo = false;
    bool ChangeDateTo = false;

    // Store DiffX or DiffY; the height also moves the box's bottom edge.
    void SetWidth(int width);
    void SetHeight(int height);
    // Moves the box to a date, kept inside the project frame with its date span; with
    // LabelPosition 0 the first leader line keeps the new distance in days. Nothing for 0, a
    // negative or an unchanged date.
    void SetDate(TDateTime date);
    // Moves the box to a row from 1 to RowCount; the offset in the row is scaled to the new
    // row's height; with LabelPosition 0 every leader line keeps the new distance in rows.
    void SetRow(int row);
    // Screen place from DateFrom, RowFrom and the chart's scroll position; RowTo, the header
    // band and the smallest width follow.
    void UpdateGeometry();
    // What UpdateGeometry would store, leaving the label as it is.
    TKX_LabelGeometry ComputeGeometry() const;
    // Fits the box to its text (and header lines).
    void AutoSize();
    // Scrolls the chart so that the label is in view.
    void ScrollIntoView();

    // ---- drawing (reads the label, never changes it) -----------------------------------------
    // Draws the box with its frame, header lines and text on the chart's painter (chart pixels).
    void Paint(QPainter &painter) const;
    // Draws the label's leader lines.
    void PaintLinks(QPainter &painter) const;
    // Prints the label once per print run, on the first page whose row band holds RowFrom and
    // whose date window meets the label's print range; records where it printed. A label whose
    // printed width runs past its own days hands the later labels in its rows a print range
    // behind it. Internal labels never print.
    void Print(const TKX_ReportPage &page);

    // Box in chart pixels; the header band and its height (0, 15 or 30); the body's top.
    TKX_Rect Box;
    TKX_Rect HeaderBand;
    int HeaderHeight = 0;
    int BodyTop = 0;
    // The frame the chart moves while the user drags or sizes the box.
    TKX_Rect DragFrame;

    // Working values of a print run, cleared by the printing side before each run.
    bool Printed = false;
    int PrintPage = 0;
    TDateTime PrintDateFrom = 0;
    TDateTime PrintDateTo = 0;
    // Where the box printed on its page, in millimetres.
    QRectF PrintArea;

    // ---- leader lines -------------------------------------------------------------------------
    const std::vector<TKX_LabelLink *> &Links() const { return m_links; }
    void RegisterLink(TKX_LabelLink *link);
    void UnregisterLink(const TKX_LabelLink *link);
    // While a bar moves its labels along, the label knows the bar it follows.
    TKX_BarNode *FollowedBar = nullptr;

    // The subject, else the e-mail line, else the caption's plain text (first 15 characters
    // when it has 16 or more, line breaks as blanks).
    QString GetShortCaption() const;
    // List index + 1.
    int GetNumber() const;
    // True without leader lines, or when one ends at a bar (of the layer; any layer for null)
    // whose row is not folded.
    bool IsVisibleInLayer(const TKX_CalendarLayer *layer) const;
    // Copies everything but ZCoord, InternalLabel, MinDiffX, MinDiffY and the leader lines.
    void Assign(const TKX_Label &other);
    // Assign plus ZCoord, InternalLabel, MinDiffX, MinDiffY and the extra lines: the copies the
    // document keeps and restores.
    void CopyFrom(const TKX_Label &other);

    QStringList ExtraLines;
    void AddExtraLine(const QString &line);

private:
    void Repaint() const;
    template <typename T> void StoreAndRepaint(T &member, const T &value);

    TKX_LabelList *m_list;
    QString m_caption;
    QString m_subject;
    QString m_email;
    TColor m_color = 0;
    TKX_BrushStyle m_brushStyle = bsSolid;
    bool m_visible = false;
    TKX_PaintOrder m_orderOfPaint = gInFront;
    int m_zCoord = 0;
    std::vector<TKX_LabelLink *> m_links;
};
