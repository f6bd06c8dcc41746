// The table coupling: writing a bar's values into its table row, and typed cells going back to
// the bar through the table's validation.

#include "views/ui/table_coupling.h"

#include "calendar/day_list.h"
#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/rich_edit.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"
#include "document/scheduling/link_scheduler.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/font.h"
#include "foundation/koord_bitmap_list.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"
#include "calendar/date_ruler_style.h"
#include "document/commands/change_scope.h"
#include "document/commands/row_edit_commands.h"
#include "foundation/prompt.h"
#include "views/cell_edit.h"
#include "views/ui/chart_input_state.h"
#include "views/cell_texts.h"
#include "views/display_lengths.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_mouse.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

#include <bit>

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

// Whether two plain cell texts take the same height: both empty or both not, both on one line or
// both on more (a one-line text is one line of its font high, whatever it says).
bool SameLineShape(QStringView a, QStringView b)
{
    return a.isEmpty() == b.isEmpty() && a.count(u'\n') == b.count(u'\n');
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

bool TKX_TableCoupling::FormattedTextShown(const TKX_BarNode &bar, const TKX_CalendarField &value, int col,
                                           int gridRow) const
{
    // A formatted text is written as it stands when it is empty or rich text already (and holds
    // no line marks the active layer turns into line breaks). The cell is compared first: the
    // value's text need not be put together for it, and the rest is read from the cell.
    const QStringView shown = m_grid->AllCellsView(col, gridRow);
    if (!value.StoredTextIs(shown))
        return false;
    if (shown.isEmpty())
        return true;
    // (Rich text holds "rtf" in its start mark.)
    if (!shown.contains(QLatin1String("rtf")))
        return false;
    const TKX_CalendarLayer *layer = bar.GetLayer();
    return !(layer && layer == ActiveLayer() && shown.indexOf(u'|') > 0);
}

std::vector<TKX_TableCoupling::ShownCell> *TKX_TableCoupling::ShownCellsOf(const TKX_BarNode &bar)
{
    // The marks of values are the table's of their document: another table of the same plan
    // would take them for its own cells.
    const TKX_BarDocument *document = Document();
    if (!m_grid || !document || &document->Chart().Table() != this)
        return nullptr;
    // Kept for the bars written last; a bar written again after they were let go is read anew.
    constexpr qsizetype kBarsKept = 4096;
    auto found = m_shownCells.find(&bar);
    if (found == m_shownCells.end()) {
        if (m_shownCells.size() >= kBarsKept)
            m_shownCells.clear();
        found = m_shownCells.insert(&bar, {});
    }
    const size_t count = size_t(bar.FieldValues().Count());
    if (found->size() != count)
        found->assign(count, ShownCell());
    return &*found;
}

namespace
{

// The formats the cells of amounts and actual dates are made by (0: none to rely on).
quint64 CellFormats()
{
    return TKX_ValueServices::FormatsStamp();
}

bool SameSource(const TKX_CellSource &a, const TKX_CellSource &b)
{
    return std::bit_cast<quint64>(a.Property) == std::bit_cast<quint64>(b.Property) &&
           (a.Beside.isSharedWith(b.Beside) || a.Beside == b.Beside);
}

} // namespace

bool TKX_TableCoupling::CellShowsValue(const TKX_BarNode &bar, const TKX_CalendarField &value,
                                       const TKX_ProfilField *column, const TKX_CellSource *source,
                                       const ShownCell &shown, int col, int gridRow) const
{
    // What is still to be made of the value's text is made first: a text that comes out
    // otherwise clears the value's mark.
    if (shown.ShowsValue && value.ShownInTable() && value.StoredTextPending())
        value.StoredText();
    if (!value.ShownInTable() || !shown.ShowsValue || shown.Col != col)
        return false;
    // The cell holds the characters it was left with (or is empty as it was left).
    const QStringView cell = m_grid->AllCellsView(col, gridRow);
    const QStringView kept(shown.Text);
    if (!(cell.isEmpty() && kept.isEmpty()) && (cell.data() != kept.data() || cell.size() != kept.size()))
        return false;
    // What the write would compare, by the branch it would take (WriteCell).
    if (TKX_CalendarField::DataTypeOf(column) == kFormattedText && column && column->Expanded())
        return !source && shown.RichAsIs;
    if (column && column->Link() == lkShownNumber)
        return bar.GetLayer() && bar.GetLayer() == ActiveLayer();
    if (source)
        return shown.Formats != 0 && shown.Formats == CellFormats() &&
               shown.Thousands == LocaleSettings().ThousandSeparator && SameSource(*source, shown.Source);
    return TKX_CellTexts::ShownAsStored(TKX_CalendarField::FieldTypeOf(column));
}

void TKX_TableCoupling::KeepShownCell(const TKX_BarNode &bar, TKX_CalendarField &value, int kind,
                                      const TKX_CellSource *source, ShownCell &shown, int col, int gridRow)
{
    shown.Text = m_grid->AllCells(col, gridRow);
    shown.Col = col;
    value.MarkShownInTable();
    const QString text = value.GetText();
    if (source) {
        // The value's text is what refreshing it makes of the source when a refresh once more
        // leaves its mark, and the cell shows what is made of that text.
        TKX_CellTexts::RefreshFromBar(bar, value, kind);
        const std::optional<QString> made = TKX_CellTexts::CellText(bar, value, TKX_CellWriter::FromBar, kind);
        shown.ShowsValue = value.ShownInTable() && made && *made == shown.Text;
        shown.Source = *source;
        shown.Formats = CellFormats();
        shown.Thousands = LocaleSettings().ThousandSeparator;
    } else {
        shown.ShowsValue = text == shown.Text;
        shown.Source = TKX_CellSource();
        shown.Formats = 0;
    }
    shown.RichAsIs =
        shown.Text.isEmpty() || (shown.Text.contains(QLatin1String("rtf")) && shown.Text.indexOf(u'|') <= 0);
    shown.NoLineMarks = !text.contains(u'|') || text.contains(QLatin1String("rtf"));
    value.MarkShownInTable();
}

void TKX_TableCoupling::WriteValue(TKX_BarNode &bar, TKX_CalendarField &value, int gridRow, bool fromBar)
{
    WriteValue(bar, value, value.GetProfileField(), gridRow, fromBar);
}

void TKX_TableCoupling::WriteValue(TKX_BarNode &bar, TKX_CalendarField &value, const TKX_ProfilField *column,
                                   int gridRow, bool fromBar, ShownCell *shown)
{
    const int col = ColumnOfCaption(value.DisplayName());
    if (col < 0)
        return;
    // The value's kind and data type, read once here for every use below.
    const int kind = TKX_CalendarField::FieldTypeOf(column);
    const int dataType = TKX_CalendarField::DataTypeOf(column);
    const TKX_CellWriter writer = fromBar ? TKX_CellWriter::FromBar : TKX_CellWriter::AsStored;
    if (bar.Kind == bkUndated && TKX_CellTexts::SkippedForUndated(kind, writer))
        return;
    // While the held writes of a change of dates alone are made, a cell that shows its text
    // already is left as it is, and so is its fitted width: a move rewrites and measures the
    // few cells whose texts the dates change, not every cell of every bar it moved.
    const bool keepShown = fromBar && m_numbersStand && m_cellsWritten;
    // A value whose cell is made of its text alone, or of its text and a source that a move
    // leaves alone, is kept with its cell: while neither changed, the cell is left without being
    // compared. (The number column's value changes with the rows alone, which stand meanwhile.)
    const bool asStored = TKX_CellTexts::ShownAsStored(kind) || kind == lkShownNumber;
    const std::optional<TKX_CellSource> source =
        asStored || !shown ? std::nullopt : TKX_CellTexts::SourceOf(bar, kind);
    if (!(fromBar && (asStored || source)))
        shown = nullptr;
    const TKX_CellSource *sourceOf = source ? &*source : nullptr;
    if (keepShown && shown && CellShowsValue(bar, value, column, sourceOf, *shown, col, gridRow))
        return;
    WriteCell(bar, value, column, col, kind, dataType, gridRow, fromBar);
    if (shown)
        KeepShownCell(bar, value, kind, sourceOf, *shown, col, gridRow);
}

void TKX_TableCoupling::WriteCell(TKX_BarNode &bar, TKX_CalendarField &value, const TKX_ProfilField *column,
                                  int col, int kind, int dataType, int gridRow, bool fromBar)
{
    const TKX_CellWriter writer = fromBar ? TKX_CellWriter::FromBar : TKX_CellWriter::AsStored;
    if (fromBar && !(m_numbersStand && TKX_CellTexts::FollowsRowsAlone(kind)))
        TKX_CellTexts::RefreshFromBar(bar, value, kind);
    if (kind == blkCoordination) {
        if (bar.CoordinationText().isEmpty()) {
            m_grid->RemoveBitmap(m_grid->DisplColIndex(col), gridRow);
        } else if (const TKX_KoordBitmap *strip = m_chart.KoordBitmaps().GetBitmap(bar.CoordinationText())) {
            m_grid->AddBitmap(m_grid->DisplColIndex(col), gridRow, QPixmap::fromImage(strip->Strip),
                              Qt::AlignCenter);
        }
        return;
    }
    const bool keepShown = fromBar && m_numbersStand && m_cellsWritten;
    if (dataType == kFormattedText && column && column->Expanded()) {
        if (keepShown && FormattedTextShown(bar, value, col, gridRow))
            return;
        m_rowHeightsStand = false;
        WriteFormattedText(bar, value, col, gridRow);
    } else if (column && column->Link() == lkShownNumber) {
        // The number column repeats the activity row's number, which the numbering put into the
        // value; the rows of the other layers carry none.
        if (bar.GetLayer() && bar.GetLayer() == ActiveLayer()) {
            const QString number = value.GetText();
            if (keepShown && m_grid->AllCellsView(col, gridRow) == number)
                return;
            m_grid->SetAllCells(col, gridRow, number);
        }
    } else if (const std::optional<QString> text = TKX_CellTexts::CellText(bar, value, writer, kind)) {
        if (keepShown) {
            const QStringView shown = m_grid->AllCellsView(col, gridRow);
            if (shown == *text)
                return;
            if (!SameLineShape(shown, *text))
                m_rowHeightsStand = false;
        }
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
    const int col = ColumnOfCaption(value.DisplayName());
    if (col < 0)
        return;
    QString cell;
    TKX_BarNode *tied = bar.SiGeParent();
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
    if (WriteBarValues(bar, gridRow))
        FitActiveRow(*bar, gridRow);
}

bool TKX_TableCoupling::WriteBarValues(TKX_BarNode *bar, int gridRow)
{
    TKX_CalendarLayer *active = ActiveLayer();
    if (BarCellsDeferred || !m_grid || !bar || bar->Row < 1 || !active || gridRow < 1 ||
        gridRow >= m_grid->RowCount())
        return false;
    const TKX_CalendarRow *activeRow = active->GetRow(bar->Row);
    if (!activeRow || !activeRow->Visible() || IsOpenCollector(*bar))
        return false;
    TKX_CalendarFieldList &values = bar->FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        TKX_CalendarField &value = *values.At(i);
        if (value.Shown() || !TreeDisplay)
            WriteValue(*bar, value, gridRow, false);
        else
            WriteHiddenValue(*bar, value, gridRow);
    }
    return true;
}

void TKX_TableCoupling::UpdateBarCells(TKX_BarNode *bar, bool selectRow)
{
    TKX_BarDocument *document = Document();
    if (!document || document->IsUpdating() || !bar || !bar->GetLayer())
        return;
    if (m_cellsHeld > 0) {
        // Asked for again: written once, at the place of the last request.
        if (const auto at = m_heldAt.constFind(bar); at != m_heldAt.cend()) {
            selectRow = selectRow || m_heldCells[*at].SelectRow;
            m_heldCells[*at].Bar = nullptr;
        }
        m_heldAt.insert(bar, m_heldCells.size());
        m_heldCells.push_back({bar, selectRow});
        return;
    }
    if (m_cellsWritten)
        m_cellsWritten->insert(bar);
    TKX_CalendarLayer *layer = bar->GetLayer();
    const int t = document->GridRowOf(bar->Row, layer->Index());
    if (bar->Kind != bkGroup && bar->Kind != bkMulti && !IsOpenCollector(*bar) && bar->ParentBar &&
        bar->ParentBar != bar && !(m_cellsWritten && m_cellsWritten->contains(bar->ParentBar)))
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
    std::vector<ShownCell> *shownCells = ShownCellsOf(*bar);
    for (int i = 0; i < values.Count(); ++i) {
        TKX_CalendarField &value = *values.At(i);
        if (value.Shown() || !TreeDisplay) {
            const TKX_ProfilField *column = value.GetProfileField();
            ShownCell *shown = shownCells ? &(*shownCells)[size_t(i)] : nullptr;
            // A value unchanged since its text was found without line marks has none now.
            const bool noLineMarks = shown && value.ShownInTable() && shown->NoLineMarks;
            if (!noLineMarks && column && column->DataType() == kFormattedText && column->Visible() &&
                column->Expanded() && layer == active && value.GetText().contains(u'|') &&
                !value.GetText().contains(QLatin1String("rtf")))
                value.SetValue(value.GetText().replace(u'|', QLatin1String("\r\n")));
            WriteValue(*bar, value, column, t, true, shown);
        } else {
            WriteHiddenValue(*bar, value, t);
        }
    }
    // A row whose texts kept their shape keeps the height it was measured to.
    if (!(m_cellsWritten && m_rowHeightsStand))
        FitActiveRow(*bar, t);
    if (selectRow) {
        m_grid->BeginUpdate();
        SetTableCurrentRow(t);
        m_grid->EndUpdate();
    }
    // The held writes ask for the chart's repaint once, after the last.
    if (!m_cellsWritten)
        m_chart.PaintBox()->update();
}

void TKX_TableCoupling::HoldBarCells(bool datesAlone)
{
    // The bars moved meanwhile ask for the repaint of their areas at the release, in one.
    m_chart.HoldAreaInvalidation();
    if (m_cellsHeld++ == 0) {
        m_heldForMore = 0;
        m_heldStructures.clear();
        if (const TKX_BarDocument *document = Document())
            for (const auto &layer : document->Layers())
                m_heldStructures.emplace_back(layer.get(), layer->Bars().StructureStamp());
    }
    if (!datesAlone)
        ++m_heldForMore;
}

void TKX_TableCoupling::ReleaseBarCells()
{
    if (m_cellsHeld <= 0)
        return;
    m_chart.ReleaseAreaInvalidation();
    if (--m_cellsHeld > 0)
        return;
    bool datesAlone = m_heldForMore == 0;
    m_heldForMore = 0;
    if (const TKX_BarDocument *document = Document()) {
        datesAlone = datesAlone && size_t(document->Layers().Count()) == m_heldStructures.size();
        for (size_t i = 0; datesAlone && i < m_heldStructures.size(); ++i) {
            const TKX_CalendarLayer *layer = document->Layers().GetItem(int(i));
            datesAlone = layer == m_heldStructures[i].first &&
                         layer->Bars().StructureStamp() == m_heldStructures[i].second;
        }
    }
    m_heldStructures.clear();
    const std::vector<HeldCells> held = std::move(m_heldCells);
    m_heldCells.clear();
    m_heldAt.clear();
    TKX_BarDocument *document = Document();
    if (!document || held.empty())
        return;
    // Within one scheduling operation the outline numbers of a layer and the widest node indent
    // are worked out once for all the rows written, not once per row; so are the columns of the
    // captions (the writes fill bar rows, never the caption row) and the formatted lengths of
    // values. The first-word widths of cell texts are kept from one hold to the next. A parent met on the way up from its members is written once; asked for itself, it
    // is written where it was asked.
    TKX_LinkScheduler::Operation numbersKept(document->LinkScheduler());
    const CaptionCache captions(*this);
    TKX_DisplayLengths lengths;
    QSet<const TKX_BarNode *> written;
    struct WritingScope {
        QSet<const TKX_BarNode *> *&Written;
        bool &NumbersStand;
        bool &HeightsStand;
        TKX_DisplayLengths *&Lengths;
        TKX_DisplayLengths *const LengthsBefore;
        ~WritingScope()
        {
            Written = nullptr;
            NumbersStand = false;
            HeightsStand = false;
            Lengths = LengthsBefore;
        }
    } scope{m_cellsWritten, m_numbersStand, m_rowHeightsStand, m_displayLengths, m_displayLengths};
    m_cellsWritten = &written;
    m_numbersStand = datesAlone;
    m_rowHeightsStand = datesAlone;
    if (!m_displayLengths)
        m_displayLengths = &lengths;
    for (const HeldCells &each : held)
        if (each.Bar)
            UpdateBarCells(each.Bar, each.SelectRow);
    if (!written.isEmpty())
        m_chart.PaintBox()->update();
}

// ---- typed cells back to the bar -----------------------------------------------------------------

TDateTime TKX_TableCoupling::FirstVisibleDay() const
{
    const TKX_BarDocument *document = Document();
    const TKX_DayList *days = document ? document->DayList() : nullptr;
    if (!days || days->IsEmpty())
        return 0;
    return std::floor(days->PixelToDate(m_chart.HorizontalScrollPosition()));
}

TDateTime TKX_TableCoupling::DefaultStartDate(const TKX_CalendarRow &row) const
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return 0;
    return plan_commands::DefaultStartDate(*document, row, FirstVisibleDay(), m_chart.NewBarStartsAfterAbove);
}

plan_commands::RowEdit TKX_TableCoupling::RowEditOf(int gridRow, int realCol, const QString *typed) const
{
    plan_commands::RowEdit edit;
    TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return edit;
    edit.Row = document->GetRowAtGridRow(gridRow);
    TKX_ProfilDef &profile = document->Profile();
    // The edited column is the profile's column shown in it (by its header), never a neighbour
    // found by counting table columns; without one the first shown column counts.
    for (int i = 0; i < profile.Count(); ++i) {
        const TKX_ProfilField *column = profile.GetField(i);
        const int c = ColumnOfCaption(column->Name());
        if (c < 1)
            continue;
        const bool edited = realCol >= 1 && c == realCol;
        edit.Cells.push_back({column, edited && typed ? *typed : m_grid->AllCells(c, gridRow)});
        if (edited && !edit.Edited)
            edit.Edited = column;
    }
    edit.FirstVisibleDay = FirstVisibleDay();
    edit.NewBarStartsAfterAbove = m_chart.NewBarStartsAfterAbove;
    edit.HourRulerShown = document->DayList() && document->DayList()->ShowsTimeRow(drsHour);
    edit.CurrentRowElsewhere = m_grid->Row() != gridRow;
    edit.RowHeight = m_grid->RowHeights(gridRow);
    return edit;
}

bool TKX_TableCoupling::ApplyCells(int gridRow, int col)
{
    const plan_commands::RowEditResult result = ApplyTypedRow(gridRow, col, nullptr);
    return result.Accepted && !result.Refused;
}

plan_commands::RowEditResult TKX_TableCoupling::ApplyTypedRow(int gridRow, int realCol, const QString *typed)
{
    plan_commands::RowEditResult result;
    TKX_BarDocument *document = Document();
    // A mouse action running in the chart keeps the row as it is.
    if (!m_grid || !document || m_chart.Input().Mode != TKX_ChartEditMode::Idle)
        return result;
    if (IsCellTextEditing())
        CommitCellEditor();
    const plan_commands::RowEdit edit = RowEditOf(gridRow, realCol, typed);
    if (!edit.Row)
        return result;
    const bool enabled = edit.Row->Layer() && edit.Row->Layer()->Enabled;
    const bool hadBar = edit.Row->HasBars();
    // The dates of the layer's bars before the edit: the successors it moves show their new
    // dates afterwards.
    TKX_CalendarLayer *layer = edit.Row->Layer();
    struct DatesBefore {
        const TKX_BarNode *Bar;
        TDateTime Start;
        TDateTime End;
    };
    std::vector<DatesBefore> before;
    if (layer) {
        before.reserve(size_t(layer->Bars().Count()));
        for (const auto &each : layer->Bars())
            before.push_back({each.get(), each->StartDate, each->EndDate});
    }
    result = plan_commands::ApplyRowCells(*document, edit);
    if (result.Unreadable)
        CurrentPrompt().Tell(pkWarning, result.Message);
    // The plan may have been read back (a refused schedule): the row is looked up afresh.
    TKX_CalendarRow *row = document->GetRowAtGridRow(gridRow);
    TKX_BarNode *bar = row && row->HasBars() ? row->GetMainBar() : nullptr;
    if (bar) {
        // A layer that is not enabled shows its bar's values again over what was typed.
        UpdateBarCells(bar, !enabled);
    } else if (row && (hadBar || result.Refused)) {
        // The entry went, or nothing was taken: the row shows what the plan holds.
        ClearRowCells(row, false);
    }
    // Bars the edit moved (the successors of a new start or end). A plan read back has other
    // bars: only a bar still at its place in the same list is compared.
    if (layer && !result.Refused && document->Layers().IndexOf(layer) >= 0 && layer->Bars().Count() == int(before.size())) {
        for (size_t i = 0; i < before.size(); ++i) {
            TKX_BarNode *each = layer->Bars().GetItem(int(i));
            if (each == before[i].Bar && each != bar &&
                (each->StartDate != before[i].Start || each->EndDate != before[i].End))
                UpdateBarCells(each, false);
        }
    }
    if (result.RegroupedRows && bar) {
        PendingRowRange = {QString::number(bar->Row), QString::number(bar->Row + 10)};
        UpdateGridRows(true, true);
        PendingRowRange.clear();
    }
    return result;
}

void TKX_TableCoupling::GridCellValidate(int col, int row, QString &value, bool &valid)
{
    m_cellEditStarted = false;
    if (OnEndEditCell)
        OnEndEditCell();
    ForgetCellText();
    TKX_BarDocument *document = Document();
    if (m_grid && m_grid->SelectionSuspended) {
        valid = false;
    } else if (m_grid && document) {
        const int realCol = m_grid->RealColIndex(col);
        const TKX_CalendarRow *calendarRow = document->GetRowAtGridRow(row);
        const TKX_ProfilField *column = nullptr;
        const TKX_ProfilDef &profile = document->Profile();
        for (int i = 0; i < profile.Count() && !column; ++i)
            if (ColumnOfCaption(profile.GetField(i)->Name()) == realCol)
                column = profile.GetField(i);
        if (column && calendarRow) {
            value = TKX_CellEdit::CutToDisplayLength(*column, value);
            TKX_BarNode *bar = calendarRow->HasBars() ? calendarRow->GetMainBar() : nullptr;
            if (bar && column->Link() == kAddressField && TKX_BarDocument::SameRtfText(value, QString()) &&
                bar->AddressItem && document->AddressList().RemoveItem(bar->AddressItem))
                bar->AddressItem = nullptr;
            const plan_commands::RowEditResult result = ApplyTypedRow(row, realCol, &value);
            valid = result.Accepted && !result.Refused;
            // The cell shows what the plan holds now: the bar's value, or nothing when the row
            // is left without a bar (a "0" typed into a new row's duration is no activity).
            const TKX_CalendarRow *now = document->GetRowAtGridRow(row);
            value = (now && now->HasBars()) || result.Refused ? m_grid->AllCells(realCol, row) : QString();
            if (now && now->HasBars())
                AdjustRowHeight(row, false, false);
        }
    }
    m_chart.Mouse().CancelMouseAction();
}

bool TKX_TableCoupling::PasteTextBlock(const QString &text)
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document || document->IsReadOnly() || m_chart.Input().Mode != TKX_ChartEditMode::Idle)
        return false;
    if (m_grid->EditorMode())
        m_grid->CancelInplaceEdit();
    QStringList lines = QString(text).remove(u'\r').split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const int firstCol = std::max(m_grid->Col(), m_grid->FixedCols());
    int gridRow = std::max(m_grid->Row(), m_grid->FixedRows());
    bool taken = false;
    {
        // The rows' own edits nest in this one: the whole block is one undo step.
        TKX_OneChange change(*document, QStringLiteral("Einf\u00fcgen"));
        for (const QString &line : lines) {
            if (gridRow >= m_grid->RowCount())
                break;
            const QStringList fields = line.split(u'\t');
            for (int j = 0; j < int(fields.size()) && firstCol + j < m_grid->ColCount(); ++j) {
                const int col = firstCol + j;
                bool canEdit = true;
                GridCanEditCell(gridRow, col, canEdit);
                if (!canEdit)
                    continue;
                const int realCol = m_grid->RealColIndex(col);
                const plan_commands::RowEditResult result = ApplyTypedRow(gridRow, realCol, &fields[j]);
                change.Changed(result.Changed);
                taken = taken || result.Changed;
            }
            gridRow += m_grid->VisibleLayerCount();
        }
    }
    m_grid->CellEditing = false;
    m_grid->viewport()->update();
    m_chart.PaintBox()->update();
    return taken;
}

// ---- live values while a bar is dragged ----------------------------------------------------------

void TKX_TableCoupling::ShowDragValue(const QVariant &value, int linkKind, TKX_CalendarRow *row)
{
    TKX_BarDocument *document = Document();
    if (!document || !row || !row->Layer() || !m_grid)
        return;
    const int t = document->GridRowOf(row->RowNum(), row->Layer()->Index());
    if (t < 1 || t >= m_grid->RowCount())
        return;
    const bool zero = value.typeId() == QMetaType::QString ? value.toString().isEmpty() : value.toDouble() == 0;
    const int index = document->Profile().IndexOfLink(linkKind);
    if (!zero && index >= 0) {
        const int col = GridColumnOfField(index);
        QString text;
        switch (linkKind) {
        case blkStartDate:
        case blkEndDate:
        case blkActualStart:
        case blkForecastEnd:
        case blkReportDate:
            text = DateToStr(value.toDouble());
            break;
        case blkDuration:
        case blkDurationMinutes:
            text = QString::number(value.toInt());
            break;
        case blkStartTime:
        case blkEndTime:
            text = TimeToShortText(value.toDouble());
            break;
        case blkWayStart:
        case blkWayEnd:
        case blkWayLength:
        case blkOutputRate:
        case blkDonePercent:
            text = TKX_CellTexts::FormatAmount(FloatToStr(value.toDouble()));
            break;
        default:
            text = value.toString();
            break;
        }
        if (col >= 0 && col < RealColumnCount())
            m_grid->SetAllCells(col, t, text);
    }
    m_grid->SetRowSelect(t, true);
}

void TKX_TableCoupling::ShowDragValues(TKX_BarNode &bar, TDateTime start, TDateTime end)
{
    TKX_BarDocument *document = Document();
    TKX_CalendarLayer *layer = bar.GetLayer();
    TKX_CalendarRow *row = layer ? layer->GetRow(bar.Row) : nullptr;
    if (!document || !row || !m_grid)
        return;
    m_dragShownRow = {bar.Row, layer->Index()};
    ShowDragValue(start, blkStartDate, row);
    ShowDragValue(start, blkStartTime, row);
    ShowDragValue(end, blkEndDate, row);
    ShowDragValue(end, blkEndTime, row);
    ShowDragValue(DragDurationDays(bar.DurationType, &bar, start, end), blkDuration, row);
    ShowDragValue(DragDurationMinutes(bar.DurationType, &bar, start, end), blkDurationMinutes, row);
}

void TKX_TableCoupling::EndDragValues()
{
    const auto [rowNum, layerIndex] = m_dragShownRow;
    m_dragShownRow = {0, -1};
    TKX_BarDocument *document = Document();
    TKX_CalendarLayer *layer = document && rowNum > 0 ? document->Layers().GetItem(layerIndex) : nullptr;
    TKX_CalendarRow *row = layer ? layer->GetRow(rowNum) : nullptr;
    // The row shows the plan again: a drag that was given up changed nothing.
    if (row && row->HasBars())
        UpdateBarCells(row->GetMainBar(), false);
}

int TKX_TableCoupling::DragDuration(bool minutes, TKX_DurationType durationType, TKX_BarNode *bar, TDateTime date1,
                                    TDateTime date2) const
{
    TKX_BarDocument *document = Document();
    if (!bar || !document)
        return 0;
    if (bar->Kind == bkMilestone)
        return 1;
    int sum = 0;
    if ((bar->Kind == bkGroup || bar->Kind == bkMulti) && durationType == TKX_DurationType::WorkingDays && bar->GetLayer()) {
        std::vector<TKX_BarNode *> children;
        bar->GetLayer()->GetChildBars(bar, children, 0);
        for (const TKX_BarNode *child : children)
            if (child->Kind != bkGroup && child->Kind != bkMulti)
                sum += minutes ? child->DurationMinutes : child->Duration;
    }
    if (sum != 0 || !document->DayList())
        return sum;
    return minutes ? document->DayList()->CountWorkMinutes(durationType, date1, date2)
                   : document->DayList()->CountDays(durationType, date1, date2);
}

// ---- the font of cells ---------------------------------------------------------------------------

namespace
{

// The value takes the font: its font fields, and its text the font's tag in place of the tag
// it had (an empty text keeps no tag, so the fields carry the font then). True when anything
// of the value changed.
bool TakeFont(TKX_CalendarField &value, const QString &text, const TKX_Font &font)
{
    TKX_FontTag parts;
    const QString plain = HasFontTag(text) && ParseFontTag(text, parts) ? parts.PlainText : text;
    const QString before = value.Value();
    const bool sameFont = value.FontName() == font.Name && value.FontSize() == font.Size &&
                          value.FontStyle() == quint8(font.Style) && value.FontColor() == font.Color;
    value.SetFont(font.Name, font.Size, font.Color, font.Style);
    value.SetValue(MakeFontTag(plain, font.Name, font.Size, font.Color, font.Style));
    return !sameFont || value.Value() != before;
}

} // namespace

TKX_BarNode *TKX_TableCoupling::NewEntryInRow(int rowNum)
{
    TKX_CalendarLayer *active = ActiveLayer();
    if (!active)
        return nullptr;
    TKX_BarNode *bar = active->Bars().AddBar();
    bar->SetBarStyle(bkUndated);
    bar->SetRow(rowNum);
    return bar;
}

bool TKX_TableCoupling::ApplyCellFont(const TKX_Font &font)
{
    TKX_BarDocument *document = Document();
    if (!document || !m_grid)
        return false;
    bool changed = false;
    // Rows selected as bars show in the highlight colour; a single current cell in the info
    // colour.
    const bool rowsSelected = m_grid->SelectionColor() != QColor(0xff, 0xff, 0xe1);
    if (rowsSelected) {
        for (int g = 1; g < m_grid->RowCount(); ++g) {
            if (!m_grid->RowSelect(g))
                continue;
            TKX_CalendarRow *row = document->GetRowAtGridRow(g);
            if (!row)
                continue;
            const std::vector<TKX_BarNode *> bars = row->Bars();
            for (TKX_BarNode *bar : bars) {
                TKX_CalendarFieldList &values = bar->FieldValues();
                for (int i = 0; i < values.Count(); ++i)
                    changed = TakeFont(*values.At(i), values.At(i)->GetText(), font) || changed;
                UpdateBarCells(bar, false);
            }
            if (bars.empty() && row->Visible()) {
                if (TKX_BarNode *bar = NewEntryInRow(row->RowNum())) {
                    TKX_CalendarFieldList &values = bar->FieldValues();
                    for (int i = 0; i < values.Count(); ++i)
                        TakeFont(*values.At(i), QString(), font);
                    changed = true;
                    UpdateBarCells(bar, false);
                }
            }
        }
        m_grid->Refresh();
        return changed;
    }
    const QString caption = m_grid->Cells(m_grid->Col(), 0);
    TKX_CalendarRow *row = document->GetRowAtGridRow(m_grid->Row());
    TKX_BarNode *bar = row && row->HasBars() ? row->GetMainBar() : nullptr;
    if (TKX_CalendarField *value = bar ? bar->FieldValues().FindByDisplayName(caption) : nullptr) {
        changed = TakeFont(*value, value->GetDataType() == 6 ? value->Value() : value->PlainText(), font);
        UpdateBarCells(bar, false);
        return changed;
    }
    TKX_CalendarLayer *active = ActiveLayer();
    if (!bar && row && active && active->Enabled) {
        if (TKX_BarNode *entry = NewEntryInRow(row->RowNum())) {
            if (TKX_CalendarField *value = entry->FieldValues().FindByDisplayName(caption))
                TakeFont(*value, QString(), font);
            UpdateBarCells(entry, false);
            return true;
        }
    }
    return false;
}
