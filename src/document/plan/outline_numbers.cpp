#include "document/plan/outline_numbers.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <vector>

TKX_OutlineNumbers::TKX_OutlineNumbers(const TKX_CalendarLayer &layer) : TKX_OutlineNumbers(layer, 0)
{
}

TKX_OutlineNumbers::TKX_OutlineNumbers(const TKX_CalendarLayer &layer, int freeRow) : m_layer(layer), m_freeRow(freeRow)
{
    const TKX_BarDocument *document = layer.GetDocument();
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();
    m_hierarchical = chart.Table().HierarchicalNumbering();
}

namespace
{

// An undated entry outside every group holds no place of its own (the plan file keeps no group
// for one): its row is numbered as an empty row there would be.
bool TakesPlace(const TKX_BarNode *bar)
{
    return bar->ParentBar || bar->Kind != bkUndated;
}

} // namespace

void TKX_OutlineNumbers::TakePlaces() const
{
    // Each parent's children in the layer's order, then ordered by row (stable: the layer's
    // order decides among bars of one row). Taken when a bar with a parent or a row is first
    // numbered, so that numbering a top-level bar alone costs no walk of the layer.
    m_placesTaken = true;
    const int rowCount = m_layer.GetRowCount();
    // Rows that show a bar of the layer (its own or one drawn there) are no empty rows.
    std::vector<bool> occupied(size_t(std::max(0, rowCount)) + 1, false);
    // The children of all parents in one list, each parent's in a range of it.
    QHash<const TKX_BarNode *, int> counts;
    // The last row of each parent's members, its members' members included.
    QHash<const TKX_BarNode *, int> lastRows;
    for (const auto &bar : m_layer.Bars()) {
        if (bar->Row != m_freeRow && TakesPlace(bar.get()))
            for (const int row : {bar->Row, bar->DisplayRow})
                if (row >= 1 && row <= rowCount)
                    occupied[size_t(row)] = true;
        if (!bar->ParentBar)
            continue;
        ++counts[bar->ParentBar];
        // An ancestor that reaches as far already has its own ancestors reaching as far; a
        // hierarchy that loops ends there too.
        for (const TKX_BarNode *up = bar->ParentBar; up; up = up->ParentBar) {
            int &last = lastRows[up];
            if (last >= bar->Row)
                break;
            last = bar->Row;
        }
    }
    QHash<const TKX_BarNode *, int> starts;
    starts.reserve(counts.size());
    int next = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        starts.insert(it.key(), next);
        next += it.value();
    }
    std::vector<const TKX_BarNode *> children(size_t(next), nullptr);
    QHash<const TKX_BarNode *, int> filled = starts;
    // The groups that reach below their own row, in the layer's order, then by row.
    std::vector<const TKX_BarNode *> groups;
    for (const auto &bar : m_layer.Bars()) {
        if (bar->ParentBar)
            children[size_t(filled[bar->ParentBar]++)] = bar.get();
        if (lastRows.value(bar.get(), 0) > bar->Row)
            groups.push_back(bar.get());
    }
    const auto byRow = [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->Row < b->Row; };
    std::stable_sort(groups.begin(), groups.end(), byRow);

    // The empty rows inside groups, each given to the innermost group around it (the nearest
    // one above whose members reach down to it), in one pass over the rows.
    QHash<const TKX_BarNode *, std::vector<int>> emptyRows;
    std::vector<const TKX_BarNode *> around;
    size_t nextGroup = 0;
    for (int r = 1; r <= rowCount; ++r) {
        while (nextGroup < groups.size() && groups[nextGroup]->Row < r)
            around.push_back(groups[nextGroup++]);
        while (!around.empty() && lastRows.value(around.back()) < r)
            around.pop_back();
        if (around.empty() || occupied[size_t(r)])
            continue;
        const TKX_CalendarRow *row = m_layer.GetRow(r);
        if (row && (r == m_freeRow || std::none_of(row->Bars().begin(), row->Bars().end(), TakesPlace)))
            emptyRows[around.back()].push_back(r);
    }

    // Each parent's members by row: its children and its empty rows.
    m_places.reserve(next);
    for (auto it = starts.cbegin(); it != starts.cend(); ++it) {
        const auto first = children.begin() + it.value();
        const auto last = first + counts.value(it.key());
        if (!std::is_sorted(first, last, byRow))
            std::stable_sort(first, last, byRow);
        const std::vector<int> rows = emptyRows.take(it.key());
        size_t k = 0;
        int place = 0;
        for (auto child = first; child != last; ++child) {
            for (; k < rows.size() && rows[k] < (*child)->Row; ++k)
                m_rowPlaces.insert(rows[k], RowPlace{it.key(), ++place});
            m_places.insert(*child, ++place);
        }
        for (; k < rows.size(); ++k)
            m_rowPlaces.insert(rows[k], RowPlace{it.key(), ++place});
        counts[it.key()] = place;
    }
    // A group whose members are all on another layer has only the empty rows here.
    for (auto it = emptyRows.cbegin(); it != emptyRows.cend(); ++it) {
        int place = 0;
        for (const int row : it.value())
            m_rowPlaces.insert(row, RowPlace{it.key(), ++place});
        counts[it.key()] = place;
    }
    m_childCounts = std::move(counts);
}

namespace {

// "." and the place, without a string of its own for the number.
void AppendPlace(QString &text, int place)
{
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, place);
    text += QLatin1Char('.');
    text += QLatin1StringView(digits, written.ptr - digits);
}

} // namespace

int TKX_OutlineNumbers::PlaceOf(const TKX_BarNode &bar) const
{
    if (m_hierarchical && !m_placesTaken)
        TakePlaces();
    if (const auto found = m_places.constFind(&bar); found != m_places.cend())
        return found.value();
    // A bar of another layer on the chain counts behind all of its parent's members here.
    return bar.ParentBar ? m_childCounts.value(bar.ParentBar, 0) : 0;
}

QString TKX_OutlineNumbers::OfRow(int row) const
{
    if (!m_hierarchical)
        return QString();
    if (!m_placesTaken)
        TakePlaces();
    const auto found = m_rowPlaces.constFind(row);
    if (found == m_rowPlaces.cend())
        return QString();
    QString text = Of(*found->group);
    AppendPlace(text, found->place);
    return text;
}

const TKX_BarNode *TKX_OutlineNumbers::GroupAround(const TKX_CalendarLayer &layer, int row)
{
    if (row < 1)
        return nullptr;
    const TKX_OutlineNumbers numbers(layer, row);
    numbers.TakePlaces();
    return numbers.m_rowPlaces.value(row).group;
}

bool JoinGroupAroundRow(TKX_BarNode &bar)
{
    TKX_CalendarLayer *layer = bar.GetLayer();
    if (!layer || bar.ParentBar || bar.IsGroupLike() || bar.Kind == bkUndated)
        return false;
    // Only a bar alone in its row: a row that held another bar outside the group stays out.
    const TKX_CalendarRow *row = layer->GetRow(bar.Row);
    if (!row || row->BarCount() != 1 || *row->Bars().begin() != &bar)
        return false;
    // The group is a bar of the layer, which is at hand here to change.
    auto *group = const_cast<TKX_BarNode *>(TKX_OutlineNumbers::GroupAround(*layer, bar.Row));
    if (!group || !bar.SetParentBar(group))
        return false;
    // The groups around it took the bar's dates in: their cells show them (a damaged hierarchy
    // that loops ends after as many steps as the layer has bars).
    if (TKX_BarDocument *document = layer->GetDocument()) {
        int steps = layer->Bars().Count();
        for (TKX_BarNode *up = group; up && steps-- > 0; up = up->ParentBar)
            document->Chart().Table().UpdateBarCells(up);
    }
    return true;
}

QString TKX_OutlineNumbers::Of(const TKX_BarNode &bar) const
{
    if (!m_hierarchical)
        return QString::number(bar.Row);
    // Up the parent chain; a damaged hierarchy that comes back to a bar already passed stops
    // there, as the layer's own numbering does.
    QVarLengthArray<const TKX_BarNode *, 16> passed;
    const TKX_BarNode *current = &bar;
    while (current->ParentBar && std::find(passed.begin(), passed.end(), current) == passed.end()) {
        passed.append(current);
        current = current->ParentBar;
    }
    QString top;
    const TKX_BarDocument *document = m_layer.GetDocument();
    if (document && document->Chart().Table().HasTable()) {
        const TKX_CalendarLayer *active = document->GetActiveLayer();
        top = document->Chart().Table().TableCellText(0, document->GridRowOf(current->Row, active ? active->Index() : 0));
    }
    if (top.isEmpty())
        top = QStringLiteral("1");
    // Siblings share their parent's number: on a chain that ends at a top bar it is made once
    // per parent and top text. A chain that turns back on itself is numbered from where it
    // turns, which differs per bar, so it is made in full.
    const bool acyclic = !current->ParentBar;
    if (acyclic && passed.size() >= 2) {
        ParentNumber &parent = m_parentNumbers[bar.ParentBar];
        if (parent.top.isNull() || parent.top != top) {
            parent.top = top;
            parent.number = top;
            for (qsizetype i = passed.size() - 1; i >= 1; --i)
                AppendPlace(parent.number, PlaceOf(*passed[i]));
        }
        QString text;
        text.reserve(parent.number.size() + 12);
        text += parent.number;
        AppendPlace(text, PlaceOf(bar));
        return text;
    }
    QString text = top;
    for (qsizetype i = passed.size() - 1; i >= 0; --i)
        AppendPlace(text, PlaceOf(*passed[i]));
    return text;
}
