/*
 * Turns a pointer position or a bar's extent into what the mouse code can grab: stretch zones on a
 * bar, a numbered handle on a label. Both functions work on their arguments alone, so a caller
 * asks again whenever the geometry changes.
 */
#include "views/chart_cursor.h"

#include <cmath>

TKX_BarZones TKX_BarZones::Of(int left, int right, int boxWidth)
{
    TKX_BarZones zones;
    zones.Left = left;
    zones.Right = right;
    // A bar from -30 to 100 is clamped to 0 before the width is taken, so its zone is 20 pixels,
    // not 26.
    if (left < 1) {
        zones.HasLeftZone = false;
        zones.Left = 0;
    }
    if (right >= boxWidth) {
        zones.HasRightZone = false;
        zones.Right = boxWidth;
    }
    // Banker's rounding: a 2.5-pixel share gives 2.
    zones.ZoneWidth = int(std::nearbyint((zones.Right - zones.Left) * 20 / 100.0));
    return zones;
}

TKX_LabelHandle TKX_LabelHandle::At(int x, int y, int x1, int y1, int x2, int y2)
{
    // Halves round away from zero here: a label 25 pixels wide has a margin of 3.
    const int mx = int(std::lround((x2 - x1) * 10 / 100.0));
    const int my = int(std::lround((y2 - y1) * 10 / 100.0));
    const bool left = x <= x1 + mx;
    const bool right = x >= x2 - mx;
    const bool lower = y >= y2 - my;
    const bool upper = y <= y1 + my;
    TKX_LabelHandle handle;
    bool matched = false;
    auto set = [&](bool when, int number, TKX_ChartCursor cursor) {
        if (when) {
            handle = {number, cursor};
            matched = true;
        }
    };
    // Later tests override earlier ones: the corners win over the edges.
    set(left, 0, ccSizeWE);
    set(right, 1, ccSizeWE);
    set(lower, 3, ccSizeNS);
    set(upper, 2, ccSizeNS);
    set(left && upper, 4, ccSizeNWSE);
    set(right && lower, 7, ccSizeNWSE);
    set(left && lower, 6, ccSizeNESW);
    set(right && upper, 5, ccSizeNESW);
    if (!matched)
        handle = {8, ccSizeAll};
    return handle;
}
