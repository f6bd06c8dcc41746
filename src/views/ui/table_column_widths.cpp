// The table coupling: the width each cell needs, stored in the bar's value, and the columns set
// to their optimal widths from those widths and their captions.

#include "views/ui/table_coupling.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/field_list.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/schedule_operation.h"
#include "views/display_lengths.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>

#include <cmath>

namespace
{

constexpr int kText = 0;
constexpr int kDate = 3;
constexpr int kTime = 5;
constexpr int kFormattedTextKind = 6;
constexpr int kNodeColumnBit = 64;

bool IsWideKind(const TKX_ProfilField &column)
{
    const int kind = column.Link();
    return column.DataType() == kDate || column.DataType() == kTime || kind == blkDuration ||
           kind == blkCoordination || kind == blkDurationMinutes;
}

// A column takes part when it sizes itself and is shown or printed by the active print form.
bool TakesPart(const TKX_ProfilField &column, const TKX_FormularDef *form)
{
    if (!column.AutoSize())
        return false;
    return column.Visible() || (form && form->PrintedColumns().FindByIntName(column.IntName()));
}

} // namespace

int TKX_TableCoupling::MaxLevelIndentWidth() const
{
    const TKX_CalendarLayer *active = ActiveLayer();
    if (!active)
        return 0;
    int level = 0;
    for (const auto &bar : active->Bars())
        level = std::max(level, BarLevel(bar.get()));
    return level * m_chart.LevelIndent;
}

int TKX_TableCoupling::LevelIndentWidthOfCell()
{
    const TKX_BarDocument *document = Document();
    const TKX_CalendarLayer *active = ActiveLayer();
    const TKX_ScheduleOperation *operation = document ? document->LinkScheduler().RunningOperation() : nullptr;
    if (!active || !operation || !operation->OnItsThread())
        return MaxLevelIndentWidth();
    const KeptLevelIndent key{.Operation = operation->Stamp(),
                              .Layer = active,
                              .Structure = active->Bars().StructureStamp()};
    KeptLevelIndent &kept = m_keptLevelIndent;
    if (kept.Operation != key.Operation || kept.Layer != key.Layer || kept.Structure != key.Structure)
        kept = {key.Operation, key.Layer, key.Structure, MaxLevelIndentWidth()};
    return kept.Width;
}

void TKX_TableCoupling::TakeDigitWidths()
{
    // Formatted-text columns without a digit width take the largest average font size of their
    // values once; doing it per fitted cell would walk every bar for every cell.
    if (m_digitWidthsTaken)
        return;
    TKX_BarDocument *document = Document();
    TKX_CalendarLayer *active = ActiveLayer();
    if (!document || !active)
        return;
    m_digitWidthsTaken = true;
    const TKX_ProfilDef &profile = document->Profile();
    bool needed = false;
    for (int i = 0; i < profile.Count() && !needed; ++i)
        needed = profile.GetField(i)->DataType() == kFormattedTextKind && profile.GetField(i)->DigitWidth() == 0;
    if (!needed)
        return;
    for (const auto &bar : active->Bars()) {
        const TKX_CalendarFieldList &values = bar->FieldValues();
        for (int i = 0; i < values.Count(); ++i) {
            const TKX_CalendarField &value = *values.At(i);
            TKX_ProfilField *column = value.GetProfileField();
            if (!column || value.GetDataType() != kFormattedTextKind)
                continue;
            const double size = value.GetAverageFontSize();
            if (size > column->DigitWidth())
                column->SetDigitWidth(size);
        }
    }
}

int TKX_TableCoupling::FitFieldCell(int col, TKX_BarNode &bar, TKX_ProfilField &column)
{
    return FitFieldCell(col, bar, column, bar.FieldValues().FindByName(column.IntName()));
}

int TKX_TableCoupling::FitFieldCell(int col, TKX_BarNode &bar, TKX_ProfilField &column, TKX_CalendarField *value)
{
    TKX_BarDocument *document = Document();
    const TKX_CalendarLayer *layer = bar.GetLayer();
    if (!document || !layer || !m_grid)
        return 0;
    const int r = document->GridRowOf(bar.Row, layer->Index());
    TakeDigitWidths();
    const int displayed = col < 0 ? -1 : m_grid->DisplColIndex(col);
    const bool measurable = displayed >= 0 && r >= 0 && r < m_grid->RowCount();
    int w = measurable ? m_grid->CellNeededWidth(displayed, r) : 0;
    w += IsWideKind(column) ? 20 : 8;
    if (column.Link() == blkCoordination)
        w = std::max(w, 90);
    if (column.DataType() == kDate)
        w = std::max(w, 80);
    if (column.DisplayLength() > 0 && !IsWideKind(column)) {
        TKX_DisplayLengths once;
        TKX_DisplayLengths &lengths = m_displayLengths ? *m_displayLengths : once;
        column.SetDisplayLength(lengths.Of(bar, value, column) + column.Length());
        int g = column.DataType() == kText ? 0 : TKX_ValueServices::GetColumnWidth(*document, column);
        // The first word is measured only where it can widen the column (a formatted cell's
        // words are read through its rich text).
        if (g > 0) {
            const int f = measurable ? FirstWordWidthOfCell(displayed, r) : 0;
            if (g < f && f < 500)
                g = f;
        }
        if (g > 0 && w >= g)
            w = g;
        if (w > 600)
            w = 450;
    }
    if (column.Alignment() & kNodeColumnBit)
        w += m_maxLevelIndent >= 0 ? m_maxLevelIndent : LevelIndentWidthOfCell();
    // The value's stored cell size holds the width its cell needs.
    if (value)
        value->SetCellHeight(w);
    return w;
}

int TKX_TableCoupling::FirstWordWidthOfCell(int displayed, int gridRow) const
{
    // A cell of the body measures by its text alone in the table's font: the held writes of
    // moves meet the same dates again and again. The widths are kept while the font stays,
    // and dropped now and then rather than kept in step with every cell.
    constexpr qsizetype kFirstWordsKept = 8192;
    if (!m_cellsWritten || displayed < m_grid->FixedCols() || gridRow < m_grid->FixedRows())
        return m_grid->FirstWordWidth(displayed, gridRow);
    if (m_firstWordFont != m_grid->font() || m_firstWordWidths.size() >= kFirstWordsKept) {
        m_firstWordWidths.clear();
        m_firstWordFont = m_grid->font();
    }
    const QString text = m_grid->Cells(displayed, gridRow);
    auto found = m_firstWordWidths.constFind(text);
    if (found == m_firstWordWidths.constEnd())
        found = m_firstWordWidths.insert(text, m_grid->FirstWordWidth(displayed, gridRow));
    return found.value();
}

void TKX_TableCoupling::RefreshFieldCells()
{
    TKX_BarDocument *document = Document();
    TKX_CalendarLayer *active = ActiveLayer();
    if (!document || !active || !m_grid)
        return;
    m_maxLevelIndent = MaxLevelIndentWidth();
    const CaptionCache captions(*this);
    TKX_ProfilDef &profile = document->Profile();
    TKX_DisplayLengths lengths;
    m_displayLengths = &lengths;
    // What a value fits: its table column, its profile column and the value that column's name
    // finds in the bar's list (the first of that name).
    struct Fit {
        int Col = -1;
        TKX_ProfilField *Column = nullptr;
        int Value = -1;
    };
    // Every bar names the same few columns: each name is looked up in the profile once.
    QHash<QString, TKX_ProfilField *> columns;
    auto fitsOf = [&](const TKX_CalendarFieldList &values) {
        std::vector<Fit> fits(size_t(values.Count()));
        for (int i = 0; i < values.Count(); ++i) {
            const TKX_CalendarField &value = *values.At(i);
            auto found = columns.constFind(value.IntName());
            if (found == columns.constEnd())
                found = columns.insert(value.IntName(), profile.FindByIntName(value.IntName()));
            TKX_ProfilField *column = found.value();
            if (!column)
                continue;
            const TKX_CalendarField *named = values.FindByName(column->IntName());
            fits[size_t(i)] = {ColumnOfCaption(value.DisplayName()), column,
                               named ? int(named - values.At(0)) : -1};
        }
        return fits;
    };
    // The values of bars made from one profile share their names (one layout): what they fit
    // is worked out once per layout and number of values.
    QHash<std::pair<const TKX_FieldSlot *, int>, std::vector<Fit>> layouts;
    std::vector<Fit> own;
    for (const auto &bar : active->Bars()) {
        const TKX_CalendarFieldList &values = bar->FieldValues();
        if (values.Count() == 0)
            continue;
        const TKX_FieldSlot *layout = values.SlotOf(*values.At(0));
        const std::vector<Fit> *fits = &own;
        if (layout) {
            const std::pair<const TKX_FieldSlot *, int> key(layout, values.Count());
            auto known = layouts.constFind(key);
            if (known == layouts.constEnd())
                known = layouts.insert(key, fitsOf(values));
            fits = &known.value();
        } else {
            own = fitsOf(values);
        }
        for (int i = 0; i < values.Count(); ++i) {
            const Fit &fit = (*fits)[size_t(i)];
            if (fit.Column)
                FitFieldCell(fit.Col, *bar, *fit.Column, fit.Value >= 0 ? values.At(fit.Value) : nullptr);
        }
    }
    m_displayLengths = nullptr;
    m_maxLevelIndent = -1;
}

bool TKX_TableCoupling::AutoSizeColumns()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TKX_BarDocument *document = Document();
    if (!document || !m_grid) {
        QApplication::restoreOverrideCursor();
        return false;
    }
    m_grid->BeginUpdate();
    m_grid->AutoSizeCol(0);
    m_grid->SetColWidths(0, m_grid->ColWidths(0) + 30);
    TKX_ProfilDef &profile = document->Profile();
    const TKX_FormularDef *form = profile.Formulars().GetActiveFormular();
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSize(8);
    bold.setBold(true);
    const QFontMetrics metrics(bold);

    struct Part {
        TKX_ProfilField *Column;
        int Col;
    };
    std::vector<Part> parts;
    for (int i = 0; i < profile.Count(); ++i) {
        TKX_ProfilField *column = profile.GetField(i);
        if (!TakesPart(*column, form))
            continue;
        const int c = ColumnOfCaption(column->Name());
        if (c < 0) {
            column->SetVisible(false);
            continue;
        }
        parts.push_back({column, c});
        column->SetDisplayLength(column->Length());
        column->SetColWidth(TKX_ValueServices::GetColumnWidth(*document, *column));
        bool stored = false;
        TKX_ValueServices::StoreColumnWidth(*document, *column, column->ColWidth(), stored);
        column->SetCaptionWidth(int(std::lround(metrics.horizontalAdvance(m_grid->AllCells(c, 0)) * 1.2)) +
                                2 * m_grid->GridLineWidth());
    }
    if (const TKX_CalendarLayer *first = document->Layers().GetItem(0)) {
        for (const auto &bar : first->Bars()) {
            for (const Part &part : parts) {
                const TKX_CalendarField *value = bar->FieldValues().FindByName(part.Column->IntName());
                if (value && value->CellHeight() > part.Column->CaptionWidth() &&
                    TKX_ValueServices::GetColumnWidth(*document, *part.Column) >= value->CellHeight())
                    part.Column->SetCaptionWidth(value->CellHeight());
            }
        }
    }
    bool formattedChanged = false;
    for (const Part &part : parts) {
        const int width = part.Column->CaptionWidth();
        if (width <= 0)
            continue;
        if (width != part.Column->ColWidth() && part.Column->DataType() == kFormattedTextKind)
            formattedChanged = true;
        const int displayed = m_grid->DisplColIndex(part.Col);
        if (displayed >= 0)
            m_grid->SetColWidths(displayed, width);
        bool stored = false;
        TKX_ValueServices::StoreColumnWidth(*document, *part.Column, width, stored);
    }
    if (formattedChanged)
        UpdateColumns();
    // The column of the shown numbers fits its widest number, whatever width the plan kept and
    // whether or not it is fitted otherwise: a number cut off on its left reads as another
    // number ("99.10" for 499.10).
    if (TKX_ProfilField *numbers = profile.FindByLink(lkShownNumber)) {
        const int c = ColumnOfCaption(numbers->Name());
        const int displayed = c < 0 ? -1 : m_grid->DisplColIndex(c);
        if (displayed >= 0) {
            m_grid->AutoSizeCol(displayed, -1, true);
            bool stored = false;
            TKX_ValueServices::StoreColumnWidth(*document, *numbers, m_grid->ColWidths(displayed), stored);
        }
    }
    m_chart.KeepColumnWidths = false;
    m_grid->EndUpdate();
    QApplication::restoreOverrideCursor();
    return formattedChanged;
}

// ---- widths kept in the plan file -----------------------------------------------------------------

int TKX_TableCoupling::ShownColumnOf(const TKX_ProfilField &column) const
{
    if (!m_grid)
        return -1;
    // The table column whose header carries the column's name, compared ignoring case; none is
    // -1, so that no other column takes its width.
    for (int c = PositionsBeforeVersion4() ? 1 : 0; c < RealColumnCount(); ++c)
        if (m_grid->AllCells(c, 0).compare(column.Name(), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int TKX_TableCoupling::TableColumnWidth(const TKX_ProfilField &column) const
{
    const int c = ShownColumnOf(column);
    return c < 0 ? -1 : m_grid->AllColWidths(c);
}

void TKX_TableCoupling::SetTableColumnWidth(const TKX_ProfilField &column, int width)
{
    if (!m_grid)
        return;
    // The plan is read before the window rebuilds its columns; the rebuild takes the width too.
    m_givenWidths.insert(column.IntName(), width);
    const int c = ShownColumnOf(column);
    if (c >= 0)
        m_grid->SetAllColWidths(c, width);
}

void TKX_TableCoupling::NarrowFoldedColumn(const TKX_ProfilField &column)
{
    const int c = ShownColumnOf(column);
    if (c >= 0)
        m_grid->SetAllColWidths(c, kFoldedColumnWidth);
}
