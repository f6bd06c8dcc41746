#pragma once

class TKX_BarDocument;
class TLegendList;

// Brings a plan's legend up to date with the looks its bars use: an entry is added for every
// colour and pattern a dated bar of a layer shows (coordination and undated bars excepted) and
// for every coordination symbol of a layer, and entries whose look no bar of their layer shows
// any more are removed. Entries of time-space shapes are made by the time-space diagram, not by
// the bars, and are kept as they are. Linear in the number of bars plus entries.
// Answers whether the legend changed.
bool RefreshLegendFromBars(TLegendList &legend, const TKX_BarDocument &document);
