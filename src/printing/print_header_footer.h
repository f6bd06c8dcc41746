#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <vector>

class QFont;
class QPainter;
class TKX_BarDocument;
class TKX_FormularDef;
class TKX_PageWriter;
class TKX_PrintedField;
class TKX_PrintedFieldList;

// The part of a page's frame the header and footer bands, the address block and the page border
// are measured and printed in; millimetres from the sheet's top left corner.
struct TKX_PageBandFrame {
    QSizeF Sheet{210, 297};
    QMarginsF Margins;
    double CalendarDistance = 0;
    double Scaling = 1;
    double SectionBottom = 0;
    double PageBottom = 0;
    double RulerTop = 0;

    // The right edge of the printed section: the right margin moved out by the calendar distance.
    double SectionRight() const { return Sheet.width() - Margins.right() + CalendarDistance; }
};

// The header and footer lines of a print form, with the address block in the band the form puts
// it in, and the border along the margins. One object per page: it measures the bands for the
// page frame and prints them on the page.
class TKX_PrintHeaderFooter
{
public:
    TKX_PrintHeaderFooter(const TKX_BarDocument &document, TKX_FormularDef &form);

    // What the bands take of a page: the bottom of the header band (the top margin when header
    // lines are off) and the footer's height. Measures the address block too.
    struct Bands {
        double HeaderBottom = 0;
        double FooterHeight = 0;
    };
    Bands Measure(const TKX_PageBandFrame &frame);

    // Printing follows a Measure of the same frame (the address block's width and edge).
    // The header band (unless switched off) with a top address block and its edge line.
    void PrintHeader(TKX_PageWriter &writer, QPainter &painter, const TKX_PageBandFrame &frame, int page, int pageCount);
    // The line at the section bottom, the footer band (unless switched off) with a bottom
    // address block and its edge line.
    void PrintFooter(TKX_PageWriter &writer, QPainter &painter, const TKX_PageBandFrame &frame, int page, int pageCount);
    // Black lines around the margins down to the page bottom; a further one at the calendar
    // distance when it is not 0.
    static void PrintBorder(QPainter &painter, const TKX_PageBandFrame &frame);

    // The text of an item (kinds 0 to 18); a page item gives its mask with the page's number and
    // the page count put in.
    QString ItemText(const TKX_PrintedField &item, int page, int pageCount) const;
    // The page item's mask as the page writer fills it in: "%p" and "%c" for the two numbers.
    static QString PagePattern(const QString &mask);

    // The measured address block.
    double AddressWidth() const { return m_addressWidth; }
    double AddressHeight() const { return m_addressHeight; }
    double AddressEdge() const { return m_addressEdge; }
    // True when the address block belongs to the band (0 header, 1 footer).
    bool AddressInBand(int band) const;

private:
    // PrintLines: measures (writer null) or prints the lines of a list in the header or footer
    // band, with the address block when it belongs there.
    double PrintLines(TKX_PageWriter *writer, QPainter *painter, const TKX_PageBandFrame &frame,
                      const TKX_PrintedFieldList &list, bool atBottom, int page, int pageCount);
    void PrintAddress(QPainter *painter, const TKX_PageBandFrame &frame, double y0);
    const TKX_PrintedFieldList &AddressList() const;
    QFont ItemFont(const TKX_PrintedField &item, double scaling) const;
    // The largest font of a line's items at the scale; false for a line without items.
    bool LineFont(const std::vector<TKX_PrintedField *> &items, double scaling, QFont &font) const;
    static double EmptyLineHeight(double scaling);

    const TKX_BarDocument &m_document;
    TKX_FormularDef &m_form;
    double m_addressWidth = 0;
    double m_addressHeight = 0;
    double m_addressEdge = 0;
};
