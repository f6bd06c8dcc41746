/*
 * Keeps an info box placed on the chart. The anchor is DateFrom, RowFrom and the offset smDifY
 * inside the row; ComputeGeometry turns it, with the size and the scroll position, into chart
 * pixels, and UpdateGeometry stores the result in the label. SetDate and SetRow move the anchor,
 * shift the box at once and pass the new distance on to leader lines, while AutoSize derives the
 * size from the text. The label holds plain pointers to its leader lines, which register and
 * unregister themselves. Date and row values are in document terms, so the scroll offsets are
 * subtracted wherever Box is set from them.
 */
#include "document/annotations/label.h"

#include "calendar/day_list.h"
#include "document/annotations/annotation_events.h"
#include "document/annotations/annotation_scrolling.h"
#include "document/annotations/label_link.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/label_text.h"
#include "document/bars/bar_node.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/rich_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kHeaderLineHeight = 15;

// Label sizes are pixels of the reference 96-dpi screen, whatever the screen in use.
QPaintDevice *ReferenceCanvas()
{
    // 3780 dots per metre is 96 dpi (3780 * 0.0254 = 96.01). The image is static because callers
    // keep using the returned pointer for measuring.
    static QImage canvas = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &canvas;
}

// Width of a header line: Arial 8 bold, the font the header is drawn in.
int HeaderTextWidth(const QString &text)
{
    // The width decides the smallest box width in ComputeGeometry, so this font must stay the same
    // as the one used for drawing, or header lines would be cut off or leave a gap.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    font.setBold(true);
    return int(std::ceil(QFontMetricsF(font, ReferenceCanvas()).horizontalAdvance(text)));
}

// The document's first visible layer: labels take their row tops from its rows.
TKX_CalendarLayer *FirstVisibleLayer(const TKX_BarDocument &document)
{
    // Callers must expect null here and fall back to row top 0 or row 0.
    return document.Layers().GetVisibleLayer(1);
}

int RowTop(const TKX_BarDocument &document, int row)
{
    const TKX_CalendarLayer *layer = FirstVisibleLayer(document);
    const TKX_CalendarRow *rowObject = layer ? layer->GetRow(row) : nullptr;
    return rowObject ? rowObject->TopOffset : 0;
}

int TopRowOffset(const TKX_BarDocument &document)
{
    return document.Chart().Canvas().TopRowOffset();
}

// The row whose band holds the chart position y (0 when none): the rows' top offsets grow
// with the row number, so the band is found by bisection.
int RowAtChartY(const TKX_BarDocument &document, int y)
{
    const TKX_CalendarLayer *layer = FirstVisibleLayer(document);
    if (!layer)
        return 0;
    // Row offsets count from the top of the document and y from the top of the chart, so the
    // scrolled part is added before comparing.
    const int documentY = y + TopRowOffset(document);
    int low = 1;
    int high = layer->GetRowCount();
    int found = 0;
    // Finds the last row whose top is not below the position. With tops 0, 20 and 50 and position
    // 30, row 2 is taken, then row 3 is rejected, and found stays 2.
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (layer->GetRow(middle)->TopOffset <= documentY) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // The last row's top also lies above a position past its end, so the bottom edge is checked as
    // well; the bottom itself no longer belongs to the row.
    return found > 0 && documentY < layer->GetRow(found)->GetBottom() ? found : 0;
}

} // namespace

TKX_Label::TKX_Label(TKX_LabelList *list) : m_list(list) {}

TKX_Label::~TKX_Label()
{
    TKX_LabelLinkList *links = m_list ? m_list->LinkList() : nullptr;
    if (links) {
        links->DeleteLinksOfLabel(*this);
    } else {
        // Runs over a copy, because SetLabel(nullptr) calls UnregisterLink, which erases from
        // m_links during the loop.
        for (TKX_LabelLink *link : std::vector<TKX_LabelLink *>(m_links))
            link->SetLabel(nullptr);
    }
}

TKX_BarDocument *TKX_Label::Document() const
{
    return m_list ? m_list->GetDocument() : nullptr;
}

void TKX_Label::Repaint() const
{
    annotation_events::RepaintChart(Document());
}

// ---- texts -----------------------------------------------------------------------------------

void TKX_Label::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Modified = true;
    Repaint();
}

namespace
{

// Stores a header line; the line is shown when it is not empty.
void SetHeaderLine(QString &member, bool &shown, bool &modified, const QString &text)
{
    // Set even when the text is unchanged, so storing the same text again brings back a line that
    // was switched off; only a real change marks the label as modified.
    shown = !text.isEmpty();
    if (text != member)
        modified = true;
    member = text;
}

} // namespace

void TKX_Label::SetSubject(const QString &subject)
{
    SetHeaderLine(m_subject, ShowSubject, Modified, subject);
}

void TKX_Label::SetEmail(const QString &email)
{
    SetHeaderLine(m_email, ShowEmail, Modified, email);
}

// ---- looks -----------------------------------------------------------------------------------

template <typename T> void TKX_Label::StoreAndRepaint(T &member, const T &value)
{
    // Repaints even for an equal value and leaves Modified alone, which stands for text changes
    // only.
    member = value;
    Repaint();
}

void TKX_Label::SetColor(TColor color)
{
    StoreAndRepaint(m_color, color);
}

void TKX_Label::SetBrushStyle(TKX_BrushStyle style)
{
    StoreAndRepaint(m_brushStyle, style);
}

void TKX_Label::SetVisible(bool visible)
{
    StoreAndRepaint(m_visible, visible);
}

void TKX_Label::SetOrderOfPaint(TKX_PaintOrder order)
{
    StoreAndRepaint(m_orderOfPaint, order);
}

// ---- place and size --------------------------------------------------------------------------

void TKX_Label::SetWidth(int width)
{
    // No minimum is applied and nothing is repainted here; a width below MinDiffX is raised by the
    // next UpdateGeometry of a label that has a row.
    DiffX = width;
    Box.Right = Box.Left + width;
}

void TKX_Label::SetHeight(int height)
{
    DiffY = height;
    Box.Bottom = Box.Top + height;
}

void TKX_Label::SetDate(TDateTime date)
{
    if (date <= 0 || date == DateFrom)
        return;
    const TKX_BarDocument *document = Document();
    // A label without a later end date counts as a point with span 0.
    const TDateTime span = DateTo > DateFrom ? DateTo - DateFrom : 0;
    if (document) {
        // The box stays inside the project frame with its whole span.
        if (document->ProjectEnd() > 0 && date + span > document->ProjectEnd())
            date = document->ProjectEnd() - span;
        // Checked after the end, so the start wins when the span is longer than the project. With
        // a project from day 10 to 15, a span of 8 and a wish for day 12, the end gives 7 and the
        // start corrects it to 10.
        if (document->ProjectStart() > 0 && date < document->ProjectStart())
            date = document->ProjectStart();
    }
    // A label moved by its bar keeps the distance it had.
    if (LabelPosition == 0 && !FollowedBar && !m_links.empty()) {
        // While FollowedBar is set the bar is doing the moving, so the stored distance must stay
        // as it is. Only the line registered first takes the new distance.
        TKX_LabelLink *first = m_links.front();
        if (const TKX_BarNode *bar = first->Bar())
            first->SetWaitingTime(date - bar->StartDate);
    }
    // Must run before DateFrom is overwritten, since the shift is taken from the old date. An end
    // date of 0 means none is known yet and stays 0.
    if (DateTo > 0)
        DateTo += date - DateFrom;
    DateFrom = date;
    if (document && document->DayList()) {
        const int scroll = document->Chart().Canvas().HorizontalScrollPosition();
        Box.Left = document->DayList()->DateToPixel(false, DateFrom) - scroll;
        Box.Right = Box.Left + DiffX;
    }
    Repaint();
}

void TKX_Label::SetRow(int row)
{
    const TKX_BarDocument *document = Document();
    if (row <= 0 || row == RowFrom || !document || row > document->RowCount())
        return;
    if (const TKX_CalendarLayer *layer = FirstVisibleLayer(*document)) {
        const TKX_CalendarRow *oldRow = RowFrom > 0 ? layer->GetRow(RowFrom) : nullptr;
        const TKX_CalendarRow *newRow = layer->GetRow(row);
        // Keeps the relative place in the row: an offset of 10 in a row 20 high becomes 20 in a
        // row 40 high. The product comes first because this is integer division. Without an old
        // row of positive height the offset is kept.
        if (oldRow && newRow && oldRow->Height() > 0)
            smDifY = smDifY * newRow->Height() / oldRow->Height();
    }
    RowFrom = row;
    if (LabelPosition == 0) {
        for (TKX_LabelLink *link : m_links)
            if (const TKX_BarNode *bar = link->Bar())
                link->SetWaitingRow(bar->Row - row);
    }
    Box.Top = RowTop(*document, RowFrom) + smDifY - TopRowOffset(*document);
    Box.Bottom = Box.Top + DiffY;
    Repaint();
}

void TKX_Label::UpdateGeometry()
{
    if (!Document())
        return;
    const TKX_LabelGeometry geometry = ComputeGeometry();
    // The left edge needs only the date, so it is stored even for a label without a row; all other
    // values wait until the label is placed.
    Box.Left = geometry.Box.Left;
    if (!geometry.Placed)
        return;
    RowTo = geometry.RowTo;
    DateTo = geometry.DateTo;
    DiffX = geometry.DiffX;
    DiffY = geometry.DiffY;
    MinDiffX = geometry.MinDiffX;
    HeaderHeight = geometry.HeaderHeight;
    Box = geometry.Box;
    HeaderBand = geometry.HeaderBand;
    BodyTop = geometry.BodyTop;
}

TKX_LabelGeometry TKX_Label::ComputeGeometry() const
{
    // Starts from the label's present values, so both early returns hand back a complete geometry
    // instead of zeros.
    TKX_LabelGeometry geometry;
    geometry.DiffX = DiffX;
    geometry.DiffY = DiffY;
    geometry.MinDiffX = MinDiffX;
    geometry.DateTo = DateTo;
    geometry.RowTo = RowTo;
    geometry.Box = Box;
    geometry.HeaderBand = HeaderBand;
    geometry.HeaderHeight = HeaderHeight;
    geometry.BodyTop = BodyTop;
    const TKX_BarDocument *document = Document();
    if (!document)
        return geometry;
    const TKX_DayList *days = document->DayList();
    const int scroll = document->Chart().Canvas().HorizontalScrollPosition();
    const int datePixel = days ? days->DateToPixel(false, DateFrom) : 0;
    TKX_Rect &box = geometry.Box;
    box.Left = datePixel - scroll;
    if (RowFrom <= 0)
        return geometry;
    geometry.Placed = true;
    box.Top = RowTop(*document, RowFrom) + smDifY - TopRowOffset(*document);
    geometry.RowTo = RowAtChartY(*document, box.Top + DiffY);
    // Uses the unscrolled pixel, because the day list counts from its own origin and not from the
    // visible left edge.
    if (days)
        geometry.DateTo = days->PixelToDate(datePixel + DiffX);

    geometry.HeaderHeight = 0;
    if (!ShowSubject && !ShowEmail) {
        if (geometry.DiffX < geometry.MinDiffX)
            geometry.DiffX = geometry.MinDiffX + 8;
    } else {
        const int widest =
            std::max(ShowSubject ? HeaderTextWidth(m_subject) : 0, ShowEmail ? HeaderTextWidth(m_email) : 0);
        // The smallest width only grows here; a shorter header does not lower it again, AutoSize
        // does.
        if (widest >= geometry.MinDiffX)
            geometry.MinDiffX = widest;
        // The 8 extra pixels are added only when the box is too narrow. A header 93 wide in a box
        // of 60 gives a smallest width of 93 and a width of 101, which the next call leaves alone.
        if (geometry.DiffX < geometry.MinDiffX)
            geometry.DiffX = geometry.MinDiffX + 8;
        geometry.HeaderHeight = kHeaderLineHeight * ((ShowSubject ? 1 : 0) + (ShowEmail ? 1 : 0));
        if (geometry.DiffY < geometry.HeaderHeight)
            geometry.DiffY = geometry.HeaderHeight;
    }
    box.Right = box.Left + geometry.DiffX;
    box.Bottom = box.Top + geometry.DiffY;
    // Without header lines the band is the whole box and the body starts at the box's top.
    geometry.HeaderBand = box;
    if (geometry.HeaderHeight > 0)
        geometry.HeaderBand.Bottom = box.Top + geometry.HeaderHeight;
    geometry.BodyTop = box.Top + geometry.HeaderHeight;
    return geometry;
}

void TKX_Label::AutoSize()
{
    // Brings the width up to its minimum first, because the text is wrapped at that width below.
    UpdateGeometry();
    QTextDocument text;
    // Set before the text is loaded and measured, so that the size does not depend on the screen
    // in use.
    text.documentLayout()->setPaintDevice(ReferenceCanvas());
    LoadLabelText(text, m_caption);
    // A label that has no width yet is wrapped at 100 pixels.
    text.setTextWidth(DiffX > 0 ? DiffX : 100);
    DiffX = int(std::ceil(text.idealWidth()));
    const int headerLines = (ShowSubject ? 1 : 0) + (ShowEmail ? 1 : 0);
    // Text 40 high with both header lines gives 40 + 5 + 30 = 75.
    DiffY = int(std::ceil(text.size().height())) + 5 + kHeaderLineHeight * headerLines;
    MinDiffY = DiffY;
    // The user may later narrow the box to half the fitted width; the second UpdateGeometry raises
    // this again if a header line needs more.
    MinDiffX = DiffX / 2;
    UpdateGeometry();
    Repaint();
}

void TKX_Label::ScrollIntoView()
{
    TKX_BarDocument *document = Document();
    if (!document)
        return;
    TKX_AnnotationScrolling scrolling(*document);
    // Relies on RowTo and DateTo as last stored by UpdateGeometry.
    scrolling.ScrollToRows(RowFrom, RowTo);
    if (DateFrom != 0 && DateTo != 0)
        scrolling.ScrollToDate(DateFrom);
}

// ---- leader lines ----------------------------------------------------------------------------

void TKX_Label::RegisterLink(TKX_LabelLink *link)
{
    // Registering twice has no effect. The order of registration matters, since SetDate works with
    // the first line.
    if (link && std::find(m_links.begin(), m_links.end(), link) == m_links.end())
        m_links.push_back(link);
}

void TKX_Label::UnregisterLink(const TKX_LabelLink *link)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

QString TKX_Label::GetShortCaption() const
{
    if (!m_subject.isEmpty())
        return m_subject;
    if (!m_email.isEmpty())
        return m_email;
    TKX_RichEdit edit;
    edit.LoadText(m_caption, !TKX_BarDocument::IsRtfText(m_caption));
    QString text = edit.PlainText();
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // A text of exactly 15 characters stays whole; one of 16 loses its last character.
    if (text.size() >= 16)
        text.truncate(15);
    return text;
}

int TKX_Label::GetNumber() const
{
    return m_list ? m_list->IndexOf(this) + 1 : 0;
}

bool TKX_Label::IsVisibleInLayer(const TKX_CalendarLayer *layer) const
{
    if (m_links.empty())
        return true;
    for (const TKX_LabelLink *link : m_links) {
        const TKX_BarNode *bar = link->Bar();
        // Lines without a bar, or whose bar has no layer, do not count, so a label with only such
        // lines is not visible in any layer.
        if (!bar || (layer && bar->GetLayer() != layer) || !bar->GetLayer())
            continue;
        // A bar inside a closed multi bar is shown in the multi bar's row.
        int row = bar->Row;
        if (bar->ParentBar && bar->ParentBar->Kind == bkMulti && !bar->ParentBar->Expand)
            row = bar->ParentBar->Row;
        const TKX_CalendarRow *rowObject = bar->GetLayer()->GetRow(row);
        if (rowObject && !rowObject->Folded)
            return true;
    }
    return false;
}

void TKX_Label::Assign(const TKX_Label &other)
{
    if (&other == this)
        return;
    // Writes the members directly instead of using the setters, so nothing is repainted, no dates
    // are clamped and Modified keeps its value. The list pointer is not taken over either. A new
    // member that a copy should carry has to be added here or in CopyFrom.
    DiffX = other.DiffX;
    DiffY = other.DiffY;
    SerialNo = other.SerialNo;
    m_subject = other.m_subject;
    m_email = other.m_email;
    ShowSubject = other.ShowSubject;
    ShowEmail = other.ShowEmail;
    ChangeRowTo = other.ChangeRowTo;
    ChangeDateTo = other.ChangeDateTo;
    Box = other.Box;
    HeaderBand = other.HeaderBand;
    HeaderHeight = other.HeaderHeight;
    BodyTop = other.BodyTop;
    DragFrame = other.DragFrame;
    m_color = other.m_color;
    m_visible = other.m_visible;
    m_brushStyle = other.m_brushStyle;
    DateFrom = other.DateFrom;
    DateTo = other.DateTo;
    RowFrom = other.RowFrom;
    RowTo = other.RowTo;
    m_caption = other.m_caption;
    LabelPosition = other.LabelPosition;
    m_orderOfPaint = other.m_orderOfPaint;
    smDifY = other.smDifY;
}

void TKX_Label::CopyFrom(const TKX_Label &other)
{
    Assign(other);
    m_zCoord = other.m_zCoord;
    InternalLabel = other.InternalLabel;
    MinDiffX = other.MinDiffX;
    MinDiffY = other.MinDiffY;
    ExtraLines = other.ExtraLines;
}

void TKX_Label::AddExtraLine(const QString &line)
{
    // Keeps the lines in order of arrival and drops exact duplicates.
    if (!ExtraLines.contains(line))
        ExtraLines.append(line);
}
