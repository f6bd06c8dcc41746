/*
 * Compares a legend with the bars of a plan in two passes. The first walks the bars of every
 * layer, collects each distinct look in a set and offers it to the legend; the second removes
 * entries whose look is not in that set. Both passes must build the look in the same way, or
 * entries just added would be removed again.
 */
#include "document/styles/legend_refresh.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/styles/legend_list.h"

#include <set>

#include <memory>
#include <tuple>

namespace
{

// The look of a bar as a legend entry sees it: colour and pattern, or symbol and colour.
using LegendLook = std::tuple<int, QString, qint64, int>; // layer, symbol, colour, pattern

void AddLook(TLegendList &legend, int layer, TColor color, TKX_BrushStyle pattern, const QString &symbol,
             bool &changed)
{
    auto entry = std::make_unique<TLegendItem>();
    entry->Layer = layer;
    entry->SetColor(color);
    if (symbol.isEmpty()) {
        entry->SetKind(lkColorPattern);
        entry->SetPattern(pattern);
    } else {
        entry->SetSymbol(symbol);
        // Returning here frees the entry, and the legend and the flag stay as they were.
        if (entry->Symbol().isEmpty())
            return; // a symbol without picture explains nothing
    }
    // The list refuses a look it already has, so a legend that is up to date does not count as
    // changed.
    if (legend.AddItem(entry) >= 0)
        changed = true;
}

} // namespace

bool SplitCoordinationLook(const QString &text, QString &symbol, TColor &color)
{
    // Covers both a missing semicolon (-1) and an empty symbol before it (0).
    const qsizetype semicolon = text.indexOf(u';');
    if (semicolon <= 0)
        return false;
    symbol = text.left(semicolon);
    bool ok = false;
    // Only the field after the first semicolon is read, so "K;255;x" gives 255. On a failed
    // conversion symbol and color have been overwritten all the same, so callers must go by the
    // answer.
    color = TColor(text.mid(semicolon + 1).section(u';', 0, 0).trimmed().toInt(&ok));
    return ok;
}

bool RefreshLegendFromBars(TLegendList &legend, const TKX_BarDocument &document)
{
    bool changed = false;
    std::set<LegendLook> used;
    std::set<int> layers;
    for (const auto &layerPtr : document.Layers()) {
        const TKX_CalendarLayer &layer = *layerPtr;
        const int layerNum = layer.LayerNum();
        layers.insert(layerNum);
        const TKX_BarNodeItems &bars = layer.Bars();
        for (int i = 0; i < bars.Count(); ++i) {
            const TKX_BarNode &bar = *bars.GetItem(i);
            if (bar.Kind != bkUndated && bar.Kind != bkCoordination) {
                const LegendLook look{layerNum, QString(), bar.Color, int(bar.BrushStyle)};
                // The set limits the legend's linear search to one per distinct look instead of
                // one per bar.
                if (!used.count(look)) {
                    used.insert(look);
                    AddLook(legend, layerNum, bar.Color, bar.BrushStyle, QString(), changed);
                }
            }
            QString symbol;
            TColor color = 0;
            // Tested for every kind of bar, so a dated bar with a coordination text contributes
            // two looks.
            if (!bar.CoordinationText().isEmpty() && SplitCoordinationLook(bar.CoordinationText(), symbol, color)) {
                // The pattern plays no part in a symbol's look and is fixed at 0; the pruning
                // below uses the same 0.
                const LegendLook look{layerNum, symbol, color, 0};
                if (!used.count(look)) {
                    used.insert(look);
                    AddLook(legend, layerNum, color, bsSolid, symbol, changed);
                }
            }
        }
    }
    // Pruning: keep what some bar of the entry's layer still shows.
    for (int n = legend.Count() - 1; n >= 0; --n) {
        // The loop runs backwards, so a removal shifts only entries that have been checked
        // already.
        const TLegendItem &entry = *legend.GetItem(n);
        if (entry.Kind() == lkTimeSpace)
            continue;
        const bool symbol = !entry.Symbol().isEmpty();
        const LegendLook look{entry.Layer, entry.Symbol(), entry.Color(), symbol ? 0 : int(entry.Pattern())};
        if (layers.count(entry.Layer) && used.count(look))
            continue;
        legend.Remove(n);
        changed = true;
    }
    return changed;
}
