#pragma once

#include <unordered_set>
#include <vector>

class QPainter;
class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_CalendarRow;

// Paints the bars and links of the rows the chart shows: for each visible layer only the rows
// between the top-row offset and the paint box's bottom (found by bisection over the rows' top
// offsets), and only the links that touch a bar of those rows. A paint therefore costs the
// rows and links in view, not the plan's size. The painter works in the paint box's pixels; one
// object serves one paint (bars first, then — after the labels — the links).
class TKX_PlanPainter
{
public:
    explicit TKX_PlanPainter(TKX_BarDocument &document) : m_document(document) {}

    // The bars of the rows in view, layer by layer. Bars are painted in the front pass and in
    // the one pass of the standard mode (pass 1 or 2), never in the behind pass (0).
    void PaintBars(QPainter &painter, int pass = 2);
    // The links whose predecessor lies on the active layer and that touch a bar painted by
    // PaintBars; the far end of a link is placed when its row is out of view.
    void PaintLinks(QPainter &painter);

    // List positions of the first and one past the last row of the layer in view.
    struct RowRange {
        int First = 0;
        int End = 0;
    };
    RowRange RowsInView(const TKX_CalendarLayer &layer) const;

private:
    void PaintRow(QPainter &painter, TKX_CalendarRow &row);
    void PaintClosedMulti(QPainter &painter, TKX_BarNode &multi);

    TKX_BarDocument &m_document;
    // The bars visited by PaintBars, as a set and in the order painted.
    std::unordered_set<const TKX_BarNode *> m_painted;
    std::vector<TKX_BarNode *> m_order;
    bool Visit(TKX_BarNode *bar);
};
