// The table coupling: how high a document row must be for its texts, set alike in the table
// and in the chart's row, and the rich editor's growth while the user types.

#include "views/ui/table_coupling.h"

#include "views/formatted_texts_ahead.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/charthost/text_measuring.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/field_list.h"
#include "document/profiles/profil_field.h"
#include "platform/ui/grid_rich_edit.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"

#include <QFont>
#include <QTextDocument>

#include <cmath>

namespace
{

constexpr int kFormattedTextType = 6;
constexpr int kLinkInformation = 42;
constexpr int kNodeColumnOnly = 64;

QFont ValueFont(const TKX_CalendarField &value)
{
    QFont font(value.FontName().isEmpty() ? QStringLiteral("Arial") : value.FontName());
    font.setPointSize(value.FontSize() > 0 ? value.FontSize() : 8);
    font.setBold(value.FontStyle() & 1);
    font.setItalic(value.FontStyle() & 2);
    font.setUnderline(value.FontStyle() & 4);
    font.setStrikeOut(value.FontStyle() & 8);
    return font;
}

} // namespace

int TKX_TableCoupling::RichTextHeight(const QString &text, int width) const
{
    // The measuring rich edit: the text 2 pixels inside the column, its height as it asks for it.
    // The table measures its formatted texts once for their heights and widths.
    if (m_grid && &m_grid->RichTextCodec() == &m_codec)
        return m_grid->RichTextHeight(text, std::max(1, width - 4));
    QTextDocument document;
    if (m_grid)
        document.setDefaultFont(m_grid->font());
    document.setDocumentMargin(0);
    m_codec.ToDocument(text, document);
    document.setTextWidth(std::max(1, width - 4));
    return int(std::ceil(document.size().height()));
}

int TKX_TableCoupling::PlainTextHeight(const QString &text, const QFont &font) const
{
    // A plain text is measured on one line, so its height is its font's: measured once per font.
    if (text.contains(u'\n'))
        return m_chart.Measuring().CanvasTextHeight(text, font);
    const QString key = font.key();
    auto found = m_lineHeights.constFind(key);
    if (found == m_lineHeights.constEnd())
        found = m_lineHeights.insert(key, m_chart.Measuring().CanvasTextHeight(QStringLiteral("Ag"), font));
    return found.value();
}

int TKX_TableCoupling::ValueTextHeight(const TKX_CalendarField &value, const QString &text) const
{
    // Most values of a plan share one font: the last font's line height is kept by its parts
    // (the size as the font is built: no size is 8 points), so that no font is built for them.
    const int size = value.FontSize() > 0 ? value.FontSize() : 8;
    if (!text.contains(u'\n') && m_lastFontHeight >= 0 && size == m_lastFontSize &&
        value.FontStyle() == m_lastFontStyle && value.FontName() == m_lastFontName)
        return m_lastFontHeight;
    const int height = PlainTextHeight(text, ValueFont(value));
    if (!text.contains(u'\n')) {
        m_lastFontName = value.FontName();
        m_lastFontSize = size;
        m_lastFontStyle = value.FontStyle();
        m_lastFontHeight = height;
    }
    return height;
}

int TKX_TableCoupling::BarTextsRowHeight(TKX_BarNode *bar)
{
    TKX_BarDocument *document = Document();
    TKX_CalendarLayer *active = ActiveLayer();
    if (!bar || !document || !active || bar->Kind == bkUndated)
        return 0;
    const int extra = document->BuildMultiBarTexts(bar);
    if (TKX_CalendarRow *row = active->GetRow(bar->Row))
        row->ExtraTextHeight = extra;
    return extra + active->ActRowHeight();
}

int TKX_TableCoupling::MeasureRowHeight(TKX_CalendarRow *row, bool useStored)
{
    return MeasureRowHeight(row, nullptr, false, useStored);
}

int TKX_TableCoupling::MeasureRowHeight(TKX_CalendarRow *row, const TKX_FieldList *fieldList, bool forPrint,
                                        bool useStored)
{
    TKX_BarDocument *document = Document();
    if (!row || !document)
        return 0;
    TKX_CalendarLayer *layer = row->Layer();
    if (!row->Visible())
        return 0;
    if (!layer->Active())
        return layer->PasRowHeight();
    const int act = layer->ActRowHeight();
    if (!row->HasBars())
        return act;
    // The print flag counts only with a print form's columns.
    const bool printing = fieldList && forPrint;
    TKX_BarNode *bar = row->GetMainBar();
    int h = act;
    if (useStored) {
        h = bar->RtfHeight;
    } else {
        bar->RtfHeight = 0;
        bar->SetMergedHeight(false);
        const int gridRow = document->GridRowOf(row->RowNum(), layer->Index());
        TKX_CalendarFieldList &values = bar->FieldValues();
        for (int i = 0; i < values.Count(); ++i) {
            TKX_CalendarField &value = *values.At(i);
            TKX_ProfilField *column = value.GetProfileField();
            // A print form measures the columns it prints, shown in the table or not.
            const TKX_ProfilField *printed = fieldList ? fieldList->FindByIntName(value.IntName()) : nullptr;
            if ((!column || !column->Visible()) && !printed)
                continue;
            const int kind = value.GetFieldType();
            const bool rich = value.GetDataType() == kFormattedTextType &&
                              (fieldList ? printed && printed->InForm() : kind != kLinkInformation);
            if (!rich) {
                const QString text = value.GetText();
                if (kind == kLinkInformation || text.isEmpty())
                    continue;
                const int t = ValueTextHeight(value, text) + 4;
                if (t > h) {
                    bar->RtfHeight = t;
                    h = t;
                }
                continue;
            }
            const int c = ColumnOfCaptionNoCase(value.DisplayName());
            int width = 0;
            if (column && !column->Expanded())
                width = TKX_ValueServices::GetColumnWidth(*document, *column);
            else if (m_grid && column && column->Alignment() == kNodeColumnOnly)
                width = m_grid->AllColWidths(c) - BarLevel(bar) * m_chart.LevelIndent;
            else if (m_grid)
                width = m_grid->AllColWidths(c) - 1;
            const QString cell = m_grid && gridRow < m_grid->RowCount() ? m_grid->AllCells(c, gridRow) : value.GetText();
            MeasureInEdit(cell, width, gridRow);
            if (m_measureEdit.Height > 0 || act < h) {
                const int r = m_measureEdit.ReqHeight + 8;
                if (r >= h) {
                    bar->SetMergedHeight(value.GetMergeCol());
                    h = r;
                }
                if (bar->RtfHeight < r)
                    bar->RtfHeight = r;
            } else {
                bar->RtfHeight = act;
                h = act;
            }
        }
    }
    const int x = BarTextsRowHeight(bar);
    int e = (printing && x != 0) || !bar->MergedHeight ? x : std::max(h, x);
    if (e <= h && !printing && bar->MergedHeight)
        e += row->GetOtherLayersHeight();
    h = std::max(h, e);
    if (bar->Kind == bkMulti && !bar->Expand)
        h = row->LayoutMultiBarUnfolded(bar, h);
    h = std::max(h, 0);
    if (!printing && bar->MergedHeight)
        h -= row->GetOtherLayersHeight();
    return h;
}

void TKX_TableCoupling::AddMeasuredTexts(TKX_BarNode &bar, int gridRow, std::vector<QString> &texts) const
{
    // The formatted values of the table's shown columns, as MeasureRowHeight picks them.
    TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        const TKX_CalendarField &value = *values.At(i);
        const TKX_ProfilField *column = value.GetProfileField();
        if (column && column->Visible() && value.GetDataType() == kFormattedTextType &&
            value.GetFieldType() != kLinkInformation)
            texts.push_back(m_grid->AllCells(ColumnOfCaptionNoCase(value.DisplayName()), gridRow));
    }
}

void TKX_TableCoupling::AddFormattedTexts(TKX_BarNode &bar, TKX_FormattedTextsAhead &ahead) const
{
    // The formatted values whose texts writing the bar's cells reads, as WriteBarValues picks them.
    TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        TKX_CalendarField &value = *values.At(i);
        if (value.Shown() || !TreeDisplay)
            ahead.Add(value); // takes only formatted text whose texts are still to be made
    }
}

void TKX_TableCoupling::MeasureInEdit(const QString &text, int width, int gridRow)
{
    // The measuring rich edit is emptied at height 0 with its size requests on; loading a text
    // makes it ask for the size the text needs at its width (an empty text asks nothing). It
    // records the request and grows to it + 5, which it reports as its resize event.
    m_measureEdit = MeasuringEdit{};
    m_measureEdit.Measuring = true;
    if (!text.isEmpty()) {
        m_measureEdit.ReqWidth = std::max(1, width - 4);
        m_measureEdit.ReqHeight = RichTextHeight(text, width);
        MeasureEditResize(gridRow, m_measureEdit.ReqHeight + 5);
    }
    m_measureEdit.Measuring = false;
}

void TKX_TableCoupling::MeasureEditResize(int, int newHeight)
{
    if (m_measureEdit.Measuring)
        m_measureEdit.Height = newHeight;
}

void TKX_TableCoupling::AdjustRowHeight(int gridRow, bool lock, bool useStored)
{
    TKX_BarDocument *document = Document();
    if (!document)
        return;
    if (lock)
        BeginTableUpdate();
    if (TKX_CalendarRow *row = document->GetRowAtGridRow(gridRow)) {
        const int h = MeasureRowHeight(row, useStored);
        if (h > 0) {
            row->SetHeightValue(h);
            SetTableRowHeight(gridRow, h);
        }
    }
    if (lock) {
        EndTableUpdate();
        document->Layers().UpdateRowOffsets();
        m_chart.PaintBox()->update();
    }
}

void TKX_TableCoupling::AdjustAllRowHeights()
{
    TKX_BarDocument *document = Document();
    if (!document)
        return;
    BeginTableUpdate();
    int last = 0;
    if (TKX_CalendarLayer *active = ActiveLayer()) {
        for (int r = active->GetRowCount(); r >= 1 && last == 0; --r)
            if (active->GetRow(r)->HasBars())
                last = document->GridRowOf(r, active->Index());
    }
    for (int g = 1; g <= last; ++g)
        AdjustRowHeight(g, false, false);
    EndTableUpdate();
    document->Layers().UpdateRowOffsets();
    m_chart.PaintBox()->update();
}

void TKX_TableCoupling::ResetRowHeight(int gridRow)
{
    TKX_BarDocument *document = Document();
    if (!document || !m_grid)
        return;
    TKX_CalendarRow *row = document->GetRowAtGridRow(gridRow);
    if (!row || !row->Visible() || row->OwnSettings())
        return;
    const TKX_CalendarLayer *layer = row->Layer();
    SetTableRowHeight(gridRow, layer->Active() ? layer->ActRowHeight() : layer->PasRowHeight());
    row->SetHeight(TableRowHeight(gridRow));
}

void TKX_TableCoupling::GridRTFResize(int gridRow, int newHeight)
{
    TKX_BarDocument *document = Document();
    if (!document || !m_grid)
        return;
    TKX_CalendarRow *row = document->GetRowAtGridRow(gridRow);
    if (!row)
        return;
    TKX_BarNode *bar = row->HasBars() ? row->GetMainBar() : nullptr;
    TKX_GridRichEdit *editor = m_grid->InplaceRichEditor();
    const int act = row->Layer()->ActRowHeight();
    if (newHeight < 1) {
        editor->resize(editor->width(), 0);
        SetTableRowHeight(gridRow, 0);
    } else if (editor->hasFocus()) {
        const int others = row->GetOtherLayersHeight();
        const int own = newHeight - others;
        if (own >= act && (row->ExtraTextHeight == 0 || act < own - 1)) {
            if (TableRowHeight(gridRow) < own)
                SetTableRowHeight(gridRow, own);
            else
                editor->resize(editor->width(),
                               TableRowHeight(gridRow) +
                                   (m_grid->IsMergedCell(m_grid->Col(), m_grid->Row()) ? others : 0));
        }
    } else {
        SetTableRowHeight(gridRow, row->Height());
    }
    row->SetHeightValue(TableRowHeight(gridRow));
    if (bar)
        bar->SetRowHeight(row->Height());
    document->Layers().UpdateRowOffsets();
    m_chart.PaintBox()->update();
}
