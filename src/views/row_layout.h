#pragma once

#include "platform/grid_row_layout.h"

class TKX_BarDocument;

// The rows of one plan window as its activity table and its bar chart show them side by side:
// one height per table row (the header row, then one row per document row and visible layer,
// interleaved as GridRowOf counts them), one vertical offset in pixels and the visible range.
// Neither widget owns it: the plan window does, and gives it to both. The table draws its rows
// from it, the chart takes its rows' tops and the offset from it, and the one vertical scroll bar
// moves its offset, which both views follow.
//
// The heights are those of the document's rows, taken by the same rule by which the document
// stacks its rows (TopOffset): a visible row of a visible layer is as high as the document row,
// a hidden one 0. So a bar drawn at its row's TopOffset less Offset() stands beside its table row.
class TKX_RowLayout : public TKX_GridRowLayout
{
public:
    TKX_BarDocument *Document() const { return m_document; }
    void SetDocument(TKX_BarDocument *document);
    // A coupled table sets the number of rows (its own rows' count); without one the layout
    // takes as many rows as the document shows.
    void SetCountFromTable(bool fromTable) { m_countFromTable = fromTable; }
    bool CountFromTable() const { return m_countFromTable; }
    // Takes the rows' heights from the document when they may have changed since they were last
    // taken: the document's rows or layers changed (its row-layout generation moved on), or the
    // layout's rows were written by another hand (a table that grew). Answers whether it took
    // them; a repaint of an unchanged plan does not walk its rows.
    bool TakeHeightsFromDocument();

private:
    // What the heights were taken from.
    struct Source {
        uint64_t Generation = 0;
        int Rows = 0;
        int Layers = 0;
        uint64_t Revision = 0;
        bool operator==(const Source &) const = default;
    };
    Source CurrentSource() const;

    TKX_BarDocument *m_document = nullptr;
    bool m_countFromTable = false;
    bool m_taken = false;
    Source m_takenFrom;
};
