#pragma once

#include "foundation/types.h"

#include <QString>

class TKX_BarDocument;
class TLegendList;

// The symbol and colour of a coordination text "symbol;colour"; false when it has no symbol or
// no readable colour.
bool SplitCoordinationLook(const QString &text, QString &symbol, TColor &color);

// Brings a plan's legend up to date with the looks its bars use: an entry is added for every
// colour and pattern a dated bar of a layer shows (coordination and undated bars excepted) and
// for every coordination symbol of a layer, and entries whose look no bar of their layer shows
// any more are removed. Entries of time-space shapes are made by the time-space diagram, not by
// the bars, and are kept as they are. Linear in the number of bars plus entries.
// Answers whether the legend changed.
bool RefreshLegendFromBars(TLegendList &legend, const TKX_BarDocument &document);
