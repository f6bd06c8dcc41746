#include "document/plan/outline_numbers.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <vector>

TKX_OutlineNumbers::TKX_OutlineNumbers(const TKX_CalendarLayer &layer) : m_layer(layer)
{
    const TKX_BarDocument *document = layer.GetDocument();
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();
    m_hierarchical = chart.Table().HierarchicalNumbering();
}

void TKX_OutlineNumbers::TakePlaces() const
{
    // Each parent's children in the layer's order, then ordered by row (stable: the layer's
    // order decides among bars of one row). Taken when a bar with a parent is first numbered,
    // so that numbering a top-level bar alone costs no walk of the layer.
    m_placesTaken = true;
    // The children of all parents in one list, each parent's in a range of it.
    QHash<const TKX_BarNode *, int> counts;
    for (const auto &bar : m_layer.Bars())
        if (bar->ParentBar)
            ++counts[bar->ParentBar];
    QHash<const TKX_BarNode *, int> starts;
    starts.reserve(counts.size());
    int next = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        starts.insert(it.key(), next);
        next += it.value();
    }
    std::vector<const TKX_BarNode *> children(size_t(next), nullptr);
    QHash<const TKX_BarNode *, int> filled = starts;
    for (const auto &bar : m_layer.Bars())
        if (bar->ParentBar)
            children[size_t(filled[bar->ParentBar]++)] = bar.get();
    const auto byRow = [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->Row < b->Row; };
    m_places.reserve(next);
    for (auto it = starts.cbegin(); it != starts.cend(); ++it) {
        const auto first = children.begin() + it.value();
        const auto last = first + counts.value(it.key());
        if (!std::is_sorted(first, last, byRow))
            std::stable_sort(first, last, byRow);
        for (auto child = first; child != last; ++child)
            m_places.insert(*child, int(child - first) + 1);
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
    // A bar of another layer on the chain counts behind all of its parent's children here.
    return bar.ParentBar ? m_childCounts.value(bar.ParentBar, 0) : 0;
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
