#pragma once

#include "foundation/brush_style.h"
#include "foundation/types.h"

class TKX_BarNode;
class TKX_CalendarLayer;

// What the chart and the printout share when they draw a bar: its colour and fill style (a
// style of the document's style list overrides the bar's own while it exists), whether its
// layer is the active one and the bar height of its layer.
struct TKX_BarPaintStyle {
    TKX_CalendarLayer *Layer = nullptr;
    TColor Color = 0;
    TKX_BrushStyle Brush = bsSolid;
    bool Active = false;
    int BarHeight = 0;
    bool SollIst = false;
};

// The style a bar is drawn in; the bar itself is left as it is. Layer is null for a bar
// outside a layer.
TKX_BarPaintStyle BarPaintStyleOf(const TKX_BarNode &bar);
