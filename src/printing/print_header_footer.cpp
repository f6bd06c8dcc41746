/*
 * Sets out the lines of a form's header and footer, with an optional address block beside them,
 * and draws them on a page. PrintLines and PrintAddress do both jobs: without a painter they only
 * measure, with one they draw by the same steps, so the room reserved matches the room used.
 * Measure must run first on the same object, because it leaves the address block's width and edge
 * in the members from which the drawing takes its positions. Texts come from ItemText, which looks
 * up each item's value in the plan or the form and puts it through the item's mask.
 */
#include "printing/print_header_footer.h"
#include "printing/print_font.h"

#include "calendar/calendar_file.h"
#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_mask.h"
#include "document/profiles/printed_field.h"
#include "document/profiles/profil_def.h"
#include "document/styles/filter_file_list.h"
#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "foundation/date_format.h"
#include "foundation/file_lookup.h"
#include "platform/page_writer.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>

#include <algorithm>

namespace {

QPen HeaderFooterPen()
{
    QPen pen(Qt::black);
    // Width 0 is a cosmetic pen: the line stays one device pixel wide whatever the painter's
    // scale.
    pen.setWidth(0);
    return pen;
}

// A non-empty mask takes the text as its one argument; an empty one prints the text as it is.
QString MaskedText(const QString &mask, const QString &text)
{
    return mask.isEmpty() ? text : FormatMaskText(mask, {text});
}

} // namespace

TKX_PrintHeaderFooter::TKX_PrintHeaderFooter(const TKX_BarDocument &document, TKX_FormularDef &form)
    : m_document(document), m_form(form)
{
}

// For example, "Page %s of %s" becomes "Page %p of %c".
QString TKX_PrintHeaderFooter::PagePattern(const QString &mask)
{
    return FormatMaskText(mask, {QStringLiteral("%p"), QStringLiteral("%c")});
}

QString TKX_PrintHeaderFooter::ItemText(const TKX_PrintedField &item, int page, int pageCount) const
{
    const QString mask = item.Mask();
    const TKX_PlanHeader *header = m_document.PlanHeader();
    switch (item.Kind()) {
    case pkFileName:
        return MaskedText(mask, StoredFileName(m_document.FileName()));
    case pkPlanTitle:
        return MaskedText(mask, m_form.Titel());
    case pkProjectTitle:
        return MaskedText(mask, header ? header->Title() : QString());
    case pkPrintDate: {
        const QString pattern = mask.isEmpty() ? PrintedKindDefaultMask(pkPrintDate) : mask;
        // The plan's stored print date counts only when the item has a mask of its own; with an
        // empty mask, or no stored date, the present time is printed.
        return FormatDateTime(pattern, !mask.isEmpty() && m_document.PrintDate != 0 ? m_document.PrintDate : ClockNow());
    }
    case pkCreationDate:
        // Unlike the print date this has no fallback: without a mask or a date the item stays
        // blank.
        return !mask.isEmpty() && m_document.CreationDate != 0 ? FormatDateTime(mask, m_document.CreationDate) : QString();
    case pkPage:
        return FormatMaskText(mask, {QString::number(page), QString::number(pageCount)});
    case pkProjectFrame:
        // A date of 0 becomes empty text but still fills its place, so the end date is never taken
        // for the start.
        return FormatMaskText(mask, {m_document.ProjectStart() != 0 ? DateToStr(m_document.ProjectStart()) : QString(),
                                     m_document.ProjectEnd() != 0 ? DateToStr(m_document.ProjectEnd()) : QString()});
    case pkCalendar:
        return MaskedText(mask, m_document.Calendar().Name());
    case pkFilter:
        return MaskedText(mask, m_document.Filters().GetActiveFilterName());
    case pkProfile:
        // The name in the plan header goes before that of the profile in use.
        return MaskedText(mask, header && !header->ProfileName().isEmpty() ? header->ProfileName()
                                                                             : m_document.Profile().ProfilName());
    case pkForm:
        return MaskedText(mask, m_form.FormName());
    case pkProjectLeader:
        return MaskedText(mask, header ? header->ProjectLeader() : QString());
    default:
        break;
    }
    // The kinds between these two limits have no source in the plan and print the value kept in
    // the item itself. This rests on the order of the enumeration, so a new kind must be placed
    // with care.
    if (item.Kind() > pkProjectLeader && item.Kind() < pkNone)
        return MaskedText(mask, item.Value());
    return QString();
}

QFont TKX_PrintHeaderFooter::ItemFont(const TKX_PrintedField &item, double scaling) const
{
    QFont font = item.Font().ToQFont();
    // Qt accepts only point sizes above 0, hence the floor: size 8 at a scale of 0.05 would be 0.4
    // and becomes 0.5.
    font.setPointSizeF(std::max(0.5, item.Font().Size * scaling));
    return font;
}

// Sizes are compared unscaled, and the first of several equal ones wins. The result sets the
// height and the common baseline of the whole line. When the answer is false, font is left as it
// was.
bool TKX_PrintHeaderFooter::LineFont(const std::vector<TKX_PrintedField *> &items, double scaling, QFont &font) const
{
    const TKX_PrintedField *largest = nullptr;
    for (const TKX_PrintedField *item : items)
        if (!largest || item->Font().Size > largest->Font().Size)
            largest = item;
    if (!largest)
        return false;
    font = ItemFont(*largest, scaling);
    return true;
}

double TKX_PrintHeaderFooter::EmptyLineHeight(double scaling)
{
    return TKX_PageWriter::TextHeight(PrintArialFont(8 * scaling)) + scaling;
}

const TKX_PrintedFieldList &TKX_PrintHeaderFooter::AddressList() const
{
    return m_form.IndAdress() ? m_form.OwnAddressLines() : m_form.AddressLines();
}

bool TKX_PrintHeaderFooter::AddressInBand(int band) const
{
    // An empty address list counts as no block, so it takes no room and pushes no line aside.
    return !m_form.PrintNoAddress() && m_form.ADPosVert() == band && m_form.ADPosHorz() >= 1 &&
           m_form.ADPosHorz() <= 3 && AddressList().Count() > 0;
}

// Without a painter this sets the block's width, height and edge; with one it only reads the
// width, so it needs an earlier measuring run. Rows go down from y0, and the items of a row share
// one baseline.
void TKX_PrintHeaderFooter::PrintAddress(QPainter *painter, const TKX_PageBandFrame &frame, double y0)
{
    const TKX_PrintedFieldList &list = AddressList();
    const double s = frame.Scaling;
    if (!painter) {
        m_addressWidth = 0;
        m_addressHeight = 0;
    }
    double y = y0;
    for (int row = 1; row <= list.GetMaxRow(); ++row) {
        std::vector<TKX_PrintedField *> items;
        list.CollectRow(row, items);
        QFont lineFont;
        if (!LineFont(items, s, lineFont)) {
            // The block's base font is Arial 8, not scaled.
            y += TKX_PageWriter::TextHeight(PrintArialFont(8)) + s;
            continue;
        }
        const double baseline = y + TKX_PageWriter::TextAscent(lineFont);
        for (const TKX_PrintedField *item : items) {
            const QString text = ItemText(*item, 0, 0);
            const QFont font = ItemFont(*item, s);
            if (!painter) {
                // The width is that of the widest single item, and every row is later placed by
                // it, so the rows line up at their left side.
                m_addressWidth = std::max(m_addressWidth, TKX_PageWriter::TextWidth(text, font));
                continue;
            }
            double x = frame.Margins.left() + s;
            // Position 2 centres the block between the left margin and the section's right edge;
            // position 3 sets it one scaled millimetre inside that edge.
            if (m_form.ADPosHorz() == 2)
                x = (frame.Margins.left() + frame.SectionRight() - m_addressWidth) / 2;
            else if (m_form.ADPosHorz() == 3)
                x = frame.SectionRight() - (s + m_addressWidth);
            painter->setPen(TColorToQColor(item->Font().Color));
            // The text is raised by 2 percent of its point size, 0.2 mm at 10 points.
            TKX_PageWriter::DrawText(*painter, QPointF(x, baseline - 0.02 * font.pointSizeF()), text, font);
        }
        y += TKX_PageWriter::TextHeight(lineFont);
        // Empty lines between two addressed ones count, those after the last one do not.
        if (!painter)
            m_addressHeight = y - y0;
    }
    // The edge below belongs to measuring; a drawing run leaves the measured values alone.
    if (painter)
        return;
    switch (m_form.ADPosHorz()) {
    case 1:
        // One scaled millimetre on either side of the block: a margin of 10, a width of 50 and
        // scale 1 give 62.
        m_addressEdge = frame.Margins.left() + s + m_addressWidth + s;
        break;
    case 3:
        m_addressEdge = frame.SectionRight() - (s + m_addressWidth) - s;
        break;
    default:
        // For a centred block 0 means no edge, and the header and footer then draw no dividing
        // line.
        m_addressEdge = 0;
        break;
    }
}

// Walks the rows of the list and returns the height from the first row to the end of the last one
// that has items; the gap of one scaled millimetre above the first row is not included. Measuring
// needs only the fonts, because a row's height follows from its largest font and not from its
// text.
double TKX_PrintHeaderFooter::PrintLines(TKX_PageWriter *writer, QPainter *painter, const TKX_PageBandFrame &frame,
                                         const TKX_PrintedFieldList &list, bool atBottom, int page, int pageCount)
{
    const double s = frame.Scaling;
    const double y0 = (atBottom ? frame.SectionBottom : frame.Margins.top()) + s;
    const bool address = AddressInBand(atBottom ? 1 : 0);
    if (address)
        PrintAddress(painter, frame, y0);

    const double pageWidth = frame.Sheet.width();
    const double left = frame.Margins.left();
    const double right = frame.Margins.right();
    const double distance = frame.CalendarDistance;
    // The width a single item may take: a sheet of 210 with margins of 10 and no calendar distance
    // leaves 210 - 48 = 162.
    const double room = pageWidth - (2 * left + 2 * right - distance + 8);
    const int addressSide = address ? m_form.ADPosHorz() : 0;

    double y = y0;
    double end = y0;
    for (int row = 1; row <= list.GetMaxRow(); ++row) {
        std::vector<TKX_PrintedField *> items;
        list.CollectRow(row, items);
        QFont lineFont;
        if (!LineFont(items, s, lineFont)) {
            // An empty row moves the next one down but not the end, so trailing empty rows add no
            // height.
            y += EmptyLineHeight(s);
            continue;
        }
        if (painter) {
            const double baseline = y + TKX_PageWriter::TextAscent(lineFont);
            for (TKX_PrintedField *item : items) {
                // The values are handed over as text, so a "%d" in a page mask is turned into "%s"
                // first. This changes the item in the form itself, which is why the form is not
                // const here.
                if (item->Kind() == pkPage && item->Mask().contains(QLatin1String("%d")))
                    item->SetMask(QString(item->Mask()).replace(QLatin1String("%d"), QLatin1String("%s")));
                const QString text = ItemText(*item, page, pageCount);
                QFont font = ItemFont(*item, s);
                double width = TKX_PageWriter::TextWidth(text, font);
                // Too wide a text loses one point at a time. The loop stops at 1 point or less, so
                // the size stays above 0 even if the text still does not fit. The baseline was
                // fixed before and does not move.
                while (width > room && font.pointSizeF() > 1) {
                    font.setPointSizeF(font.pointSizeF() - 1);
                    width = TKX_PageWriter::TextWidth(text, font);
                }
                double x = left + s;
                if (item->Align() == 2) {
                    // Text is centred in what the address block leaves free. With the edge at 62,
                    // a right margin of 10 on a sheet of 210 and a width of 40, x is (62 + 200 -
                    // 40) / 2 = 111. A centred block is not taken into account.
                    if (addressSide == 1)
                        x = (m_addressEdge + pageWidth - right - width) / 2;
                    else if (addressSide == 3)
                        x = (left + m_addressEdge - width) / 2;
                    else
                        x = left + (pageWidth - left - right + distance) / 2 - width / 2;
                } else if (item->Align() == 3) {
                    // Right-aligned text ends one scaled millimetre before the block's edge or,
                    // without a block on the right, before the section's right edge.
                    x = addressSide == 3 ? m_addressEdge - s - width : pageWidth - right + distance - s - width;
                } else if (addressSide == 1) {
                    x = m_addressEdge + s;
                }
                painter->setPen(TColorToQColor(item->Font().Color));
                const QPointF at(x, baseline - 0.02 * font.pointSizeF());
                // The writer gets the pattern with its placeholders instead of the finished text,
                // while the position was worked out from the width with the numbers passed in.
                if (item->Kind() == pkPage && writer)
                    writer->PlaceholderText(at, PagePattern(item->Mask()), font);
                else
                    TKX_PageWriter::DrawText(*painter, at, text, font);
            }
        }
        y += TKX_PageWriter::TextHeight(lineFont);
        end = y;
    }
    return end - y0;
}

TKX_PrintHeaderFooter::Bands TKX_PrintHeaderFooter::Measure(const TKX_PageBandFrame &frame)
{
    Bands bands;
    const double s = frame.Scaling;
    const double top = frame.Margins.top();
    m_addressWidth = m_addressHeight = m_addressEdge = 0;
    // Asking for the form's own band leaves only the other conditions to be tested, so the block
    // is measured even when its band is switched off.
    if (AddressInBand(m_form.ADPosVert()))
        PrintAddress(nullptr, frame, 0);
    double y = top;
    if (!m_form.PrintNoHeader()) {
        y = top + PrintLines(nullptr, nullptr, frame, m_form.HeaderLines(), false, 0, 0);
        if (AddressInBand(0))
            y = std::max(y, top + s + m_addressHeight);
        // The lowest of three bottoms counts. With top 10, scale 1, lines of 12, an address of 20
        // and a minimum height of 15, the candidates are 22, 31 and 25, so the band ends at 31.
        y = std::max(y, top + m_form.PrintHeaderHeight() * s);
    }
    bands.HeaderBottom = y;
    if (!m_form.PrintNoFooter()) {
        const double address = AddressInBand(1) ? m_addressHeight + 2.5 * s : 0;
        double lines = PrintLines(nullptr, nullptr, frame, m_form.FooterLines(), true, 0, 0);
        // The gap is added only when there are lines, so an empty footer takes no room of its own.
        if (lines > 0)
            lines += 2 * s;
        // The block stands beside the lines, so the larger height counts and not the sum.
        bands.FooterHeight = std::max({address, lines, m_form.PrintFooterHeight() * s});
    }
    return bands;
}

void TKX_PrintHeaderFooter::PrintHeader(TKX_PageWriter &writer, QPainter &painter, const TKX_PageBandFrame &frame,
                                        int page, int pageCount)
{
    if (m_form.PrintNoHeader())
        return;
    painter.save();
    PrintLines(&writer, &painter, frame, m_form.HeaderLines(), false, page, pageCount);
    if (AddressInBand(0) && m_addressEdge != 0) {
        // The pen is set again because printing the lines left the colour of the last text in the
        // painter.
        painter.setPen(HeaderFooterPen());
        painter.drawLine(QPointF(m_addressEdge, frame.Margins.top()), QPointF(m_addressEdge, frame.RulerTop));
    }
    painter.restore();
}

void TKX_PrintHeaderFooter::PrintFooter(TKX_PageWriter &writer, QPainter &painter, const TKX_PageBandFrame &frame,
                                        int page, int pageCount)
{
    // Switching the footer off also drops the line at the section bottom.
    if (m_form.PrintNoFooter())
        return;
    painter.save();
    painter.setPen(HeaderFooterPen());
    painter.drawLine(QPointF(frame.Margins.left(), frame.SectionBottom), QPointF(frame.SectionRight(), frame.SectionBottom));
    PrintLines(&writer, &painter, frame, m_form.FooterLines(), true, page, pageCount);
    if (AddressInBand(1) && m_addressEdge != 0) {
        painter.setPen(HeaderFooterPen());
        painter.drawLine(QPointF(m_addressEdge, frame.SectionBottom),
                         QPointF(m_addressEdge, frame.PageBottom - frame.Margins.bottom()));
    }
    painter.restore();
}

void TKX_PrintHeaderFooter::PrintBorder(QPainter &painter, const TKX_PageBandFrame &frame)
{
    const double left = frame.Margins.left();
    const double top = frame.Margins.top();
    const double right = frame.Sheet.width() - frame.Margins.right();
    const double bottom = frame.PageBottom - frame.Margins.bottom();
    painter.save();
    painter.setPen(HeaderFooterPen());
    painter.setBrush(Qt::NoBrush);
    // The first corner is repeated because a polyline does not close itself.
    const QPointF corners[] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}};
    painter.drawPolyline(corners, 5);
    if (frame.CalendarDistance != 0)
        painter.drawLine(QPointF(right + frame.CalendarDistance, top), QPointF(right + frame.CalendarDistance, bottom));
    painter.restore();
}
