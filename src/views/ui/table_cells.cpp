// The table coupling: writing a bar's values into its table row, and typed cells going back to
// the bar through the table's validation.

#include "views/ui/table_coupling.h"

#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "document/plan/rich_edit.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"
#include "views/cell_edit.h"
#include "views/cell_texts.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"

#include <QTextCursor>
#include <QTextDocument>

namespace
{

constexpr int kFormattedText = 6;
constexpr int kAddressField = 4;
constexpr int kSafetyRegulations = 18;

bool IsOpenCollector(const TKX_BarNode &bar)
{
    return bar.IsSollIstCollector() && bar.Expand;
}

bool IsDurationKind(int kind)
{
    return kind == blkDuration || kind == blkDurationMinutes;
}

} // namespace

QString TKX_TableCoupling::TableCellText(int col, int gridRow) const
{
    if (!m_grid || gridRow < 0 || gridRow >= m_grid->RowCount() || col < 0 || col >= RealColumnCount())
        return QString();
    return m_grid->AllCells(col, gridRow);
}

void TKX_TableCoupling::SetTableCellText(int col, int gridRow, const QString &text)
{
    if (m_grid && gridRow >= 0 && gridRow < m_grid->RowCount() && col >= 0 && col < RealColumnCount())
        m_grid->SetAllCells(col, gridRow, text);
}

QString TKX_TableCoupling::DefaultCellFontText() const
{
    return m_chart.CalendarFontText;
}

// ---- writing a bar's cells -----------------------------------------------------------------------

void TKX_TableCoupling::WriteFormattedText(TKX_BarNode &bar, TKX_CalendarField &value, int col, int gridRow)
{
    QString text = value.GetText();
    TKX_CalendarLayer *layer = bar.GetLayer();
    const bool layerActive = layer && layer == ActiveLayer();
    if (TKX_BarDocument::IsRtfText(text) || text.contains(QLatin1String("rtf"))) {
        if (layerActive && text.indexOf(u'|') > 0) {
            text.replace(u'|', QLatin1String("\\line "));
            value.SetValue(text);
        }
        m_grid->SetAllCells(col, gridRow, text);
        return;
    }
    if (text.isEmpty()) {
        m_grid->SetAllCells(col, gridRow, text);
        return;
    }
    // A plain formatted text, perhaps with a font tag, becomes rich text in the tag's font; the
    // value holds the rich text from then on.
    TKX_FontTag tag;
    const bool tagged = HasFontTag(text) && ParseFontTag(text, tag);
    QTextDocument document;
    TKX_BarDocument::LoadRichEditText(document, tagged ? tag.PlainText : text, true);
    if (tagged && !tag.FontName.isEmpty()) {
        TKX_Font font;
        if (FontFromTag(text, font)) {
            QTextCharFormat format;
            format.setFont(font.ToQFont());
            format.setForeground(TColorToQColor(font.Color));
            QTextCursor cursor(&document);
            cursor.select(QTextCursor::Document);
            cursor.mergeCharFormat(format);
        }
    }
    const QString rich = m_codec.FromDocument(document);
    const int needed = RichTextHeight(rich, m_grid->ColWidths(m_grid->DisplColIndex(col))) + 8;
    if (m_grid->RowHeights(gridRow) < needed) {
        m_grid->SetRowHeights(gridRow, needed);
        if (TKX_CalendarLayer *active = ActiveLayer())
            if (TKX_CalendarRow *row = active->GetRow(bar.Row))
                row->SetHeightValue(needed);
    }
    m_grid->SetAllCells(col, gridRow, rich);
    value.SetValue(rich);
}

void TKX_TableCoupling::WriteValue(TKX_BarNode &bar, TKX_CalendarField &value, int gridRow, bool fromBar)
{
    const int col = ColumnOfCaption(value.DisplayName);
    if (col < 0)
        return;
    const int kind = value.GetFieldType();
    const TKX_CellWriter writer = fromBar ? TKX_CellWriter::FromBar : TKX_CellWriter::AsStored;
    if (bar.Kind == bkUndated && TKX_CellTexts::SkippedForUndated(kind, writer))
        return;
    if (fromBar)
        TKX_CellTexts::RefreshFromBar(bar, value);
    if (kind == blkCoordination) {
        if (bar.CoordinationText.isEmpty()) {
            m_grid->RemoveBitmap(m_grid->DisplColIndex(col), gridRow);
        } else if (const TKX_KoordBitmap *strip = m_chart.KoordBitmaps().GetBitmap(bar.CoordinationText)) {
            m_grid->AddBitmap(m_grid->DisplColIndex(col), gridRow, QPixmap::fromImage(strip->Strip),
                              Qt::AlignCenter);
        }
        return;
    }
    const TKX_ProfilField *column = value.GetProfileField();
    if (value.GetDataType() == kFormattedText && column && column->Expanded()) {
        WriteFormattedText(bar, value, col, gridRow);
    } else if (const std::optional<QString> text = TKX_CellTexts::CellText(bar, value, writer)) {
        const bool duration = IsDurationKind(kind);
        if (duration)
            m_grid->CellEditing = false;
        m_grid->SetAllCells(col, gridRow, *text);
        if (duration)
            m_grid->CellEditing = true;
    }
    if (fromBar && column)
        FitFieldCell(col, bar, *const_cast<TKX_ProfilField *>(column));
}

void TKX_TableCoupling::WriteHiddenValue(TKX_BarNode &bar, TKX_CalendarField &value, int gridRow)
{
    const int col = ColumnOfCaption(value.DisplayName);
    if (col < 0)
        return;
    QString cell;
    TKX_BarNode *tied = bar.SiGeParent;
    if (value.GetFieldType() == kSafetyRegulations && tied) {
        const TKX_CalendarField *tiedValue = tied->FieldByLink(kSafetyRegulations);
        const QString text = tiedValue ? tiedValue->GetText() : QString();
        const TKX_BarDocument *document = Document();
        const TKX_CalendarLayer *tiedLayer = tied->GetLayer();
        const int e = tied->Row >= 1 && document && tiedLayer ? document->GridRowOf(tied->Row, tiedLayer->Index()) : -1;
        if (!text.isEmpty() && e >= 0)
            cell = QStringLiteral("Siehe Zeile : ") + m_grid->AllCells(0, e);
        else if (e == -1)
            cell = text;
    }
    m_grid->SetAllCells(col, gridRow, cell);
}

void TKX_TableCoupling::FitActiveRow(TKX_BarNode &bar, int gridRow)
{
    TKX_CalendarLayer *active = ActiveLayer();
    if (!active || bar.GetLayer() != active)
        return;
    TKX_CalendarRow *row = active->GetRow(bar.Row);
    if (!row)
        return;
    const int height = MeasureRowHeight(row, false);
    row->SetHeightValue(height);
    if (gridRow >= 0 && gridRow < m_grid->RowCount())
        m_grid->SetRowHeights(gridRow, height);
}

void TKX_TableCoupling::WriteBarCells(TKX_BarNode *bar, int gridRow)
{
    TKX_CalendarLayer *active = ActiveLayer();
    if (!m_grid || !bar || bar->Row < 1 || !active || gridRow < 1 || gridRow >= m_grid->RowCount())
        return;
    const TKX_CalendarRow *activeRow = active->GetRow(bar->Row);
    if (!activeRow || !activeRow->Visible() || IsOpenCollector(*bar))
        return;
    TKX_CalendarFieldList &values = bar->FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        TKX_CalendarField &value = *values.At(i);
        if (value.Shown || !TreeDisplay)
            WriteValue(*bar, value, gridRow, false);
        else
            WriteHiddenValue(*bar, value, gridRow);
    }
    FitActiveRow(*bar, gridRow);
}

void TKX_TableCoupling::UpdateBarCells(TKX_BarNode *bar, bool selectRow)
{
    TKX_BarDocument *document = Document();
    if (!document || document->IsUpdating() || !bar || !bar->GetLayer())
        return;
    TKX_CalendarLayer *layer = bar->GetLayer();
    const int t = document->GridRowOf(bar->Row, layer->Index());
    if (bar->Kind != bkGroup && bar->Kind != bkMulti && !IsOpenCollector(*bar) && bar->ParentBar &&
        bar->ParentBar != bar)
        UpdateBarCells(bar->ParentBar, false);
    TKX_CalendarLayer *active = ActiveLayer();
    const TKX_CalendarRow *activeRow = active ? active->GetRow(bar->Row) : nullptr;
    if (!m_grid || !layer->Visible() || !activeRow || !activeRow->Visible() || t < 1 || t >= m_grid->RowCount())
        return;
    if (IsOpenCollector(*bar)) {
        m_grid->ClearRect(1, t, RealColumnCount() - 1, t);
        return;
    }
    TKX_CalendarFieldList &values = bar->FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        TKX_CalendarField &value = *values.At(i);
        if (value.Shown || !TreeDisplay) {
            const TKX_ProfilField *column = value.GetProfileField();
            if (column && column->DataType() == kFormattedText && column->Visible() && column->Expanded() &&
                layer == active && value.GetText().contains(u'|') && !value.GetText().contains(QLatin1String("rtf")))
                value.SetValue(value.GetText().replace(u'|', QLatin1String("\r\n")));
            WriteValue(*bar, value, t, true);
        } else {
            WriteHiddenValue(*bar, value, t);
        }
    }
    FitActiveRow(*bar, t);
    if (selectRow) {
        m_grid->BeginUpdate();
        SetTableCurrentRow(t);
        m_grid->EndUpdate();
    }
    m_chart.PaintBox()->update();
}

// ---- typed cells back to the bar -----------------------------------------------------------------

bool TKX_TableCoupling::ApplyCells(int gridRow, int col)
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return false;
    TKX_CalendarRow *row = document->GetRowAtGridRow(gridRow);
    TKX_BarNode *bar = row && row->HasBars() ? row->GetMainBar() : nullptr;
    if (!bar)
        return false;
    const int offset = PositionsBeforeVersion4() ? 1 : 0;
    bool accepted = true;
    for (int c = col > 0 ? col : m_grid->FixedCols(); c < (col > 0 ? col + 1 : m_grid->ColCount()); ++c) {
        const TKX_ProfilField *column = document->Profile().FindByPosition(m_grid->RealColIndex(c) - offset);
        if (!column || column->ReadOnly())
            continue;
        accepted = TKX_CellEdit::Apply(*bar, *column, m_grid->Cells(c, gridRow)).Accepted && accepted;
    }
    return accepted;
}

void TKX_TableCoupling::GridCellValidate(int col, int row, QString &value, bool &valid)
{
    if (OnEndEditCell)
        OnEndEditCell();
    ForgetCellText();
    TKX_BarDocument *document = Document();
    if (m_grid && m_grid->SelectionSuspended) {
        valid = false;
    } else if (m_grid && document) {
        const int realCol = m_grid->RealColIndex(col);
        const TKX_ProfilField *column =
            document->Profile().FindByPosition(realCol - (PositionsBeforeVersion4() ? 1 : 0));
        TKX_CalendarRow *calendarRow = document->GetRowAtGridRow(row);
        TKX_BarNode *bar = calendarRow && calendarRow->HasBars() ? calendarRow->GetMainBar() : nullptr;
        if (column && bar) {
            value = TKX_CellEdit::CutToDisplayLength(*column, value);
            const TKX_CalendarField *stored = bar->FieldValues().FindByDisplayName(column->Name());
            const QString old = stored ? stored->GetText() : QString();
            if (column->Link() == kAddressField && TKX_BarDocument::SameRtfText(value, QString()) &&
                bar->AddressItem && document->AddressList().RemoveItem(bar->AddressItem))
                bar->AddressItem = nullptr;
            const TKX_CellEditResult result = TKX_CellEdit::Apply(*bar, *column, value);
            valid = result.Accepted;
            const TKX_CalendarField *now = bar->FieldValues().FindByDisplayName(column->Name());
            const QString current = now ? now->GetText() : QString();
            if (current.trimmed() != old.trimmed())
                document->DocumentChanged();
            UpdateBarCells(bar, false);
            value = m_grid->AllCells(realCol, row);
            AdjustRowHeight(row, false, false);
        }
    }
    m_chart.CancelMouseAction();
}
