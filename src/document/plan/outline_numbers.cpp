#include "document/plan/outline_numbers.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/activity_table.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/chart_host.h"

#include <algorithm>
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
    std::unordered_map<const TKX_BarNode *, std::vector<const TKX_BarNode *>> children;
    for (const auto &bar : m_layer.Bars())
        if (bar->ParentBar)
            children[bar->ParentBar].push_back(bar.get());
    const auto byRow = [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->Row < b->Row; };
    for (auto &[parent, list] : children) {
        if (!std::is_sorted(list.begin(), list.end(), byRow))
            std::stable_sort(list.begin(), list.end(), byRow);
        for (size_t i = 0; i < list.size(); ++i)
            m_places[list[i]] = int(i) + 1;
        m_childCounts[parent] = int(list.size());
    }
}

int TKX_OutlineNumbers::PlaceOf(const TKX_BarNode &bar) const
{
    if (m_hierarchical && !m_placesTaken)
        TakePlaces();
    if (const auto found = m_places.find(&bar); found != m_places.end())
        return found->second;
    // A bar of another layer on the chain counts behind all of its parent's children here.
    const auto count = bar.ParentBar ? m_childCounts.find(bar.ParentBar) : m_childCounts.end();
    return count == m_childCounts.end() ? 0 : count->second;
}

QString TKX_OutlineNumbers::Of(const TKX_BarNode &bar) const
{
    if (!m_hierarchical)
        return QString::number(bar.Row);
    // Up the parent chain; a damaged hierarchy that comes back to a bar already passed stops
    // there, as the layer's own numbering does.
    QString text;
    std::vector<const TKX_BarNode *> passed;
    const TKX_BarNode *current = &bar;
    while (current->ParentBar && std::find(passed.begin(), passed.end(), current) == passed.end()) {
        passed.push_back(current);
        text.prepend(QLatin1Char('.') + QString::number(PlaceOf(*current)));
        current = current->ParentBar;
    }
    QString top;
    const TKX_BarDocument *document = m_layer.GetDocument();
    if (document && document->Chart().Table().HasTable()) {
        const TKX_CalendarLayer *active = document->GetActiveLayer();
        top = document->Chart().Table().TableCellText(0, document->GridRowOf(current->Row, active ? active->Index() : 0));
    }
    return (top.isEmpty() ? QStringLiteral("1") : top) + text;
}
