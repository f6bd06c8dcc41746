#pragma once

// The cursor numbers of the bar chart: its own cursors (drawn by the views' widgets) and the
// system cursors its mouse code shows. The hover test decides the cursor; the press handler
// decides the edit mode from the hover result, the cursor is only shown.
enum TKX_ChartCursor : int {
    ccDefault = 0,
    ccHandFlat = 1,
    ccHandGrab = 2,
    ccHandPoint = 3,
    ccSizeLR = 4,
    ccSizeL = 5,
    ccSizeR = 6,
    ccHandGrabNo = 7,
    ccHandCopy = 8,
    ccColBook = 9,
    ccArrowMulti = 10,
    ccCreateShape = 11,
    ccCreateLabel = 12,
    ccZoomWindow = 60,
    ccPrint1 = 61,
    ccPrint2 = 62,
    ccNoDrop = -13,
    ccSizeWE = -9,
    ccSizeNS = -7,
    ccSizeNWSE = -8,
    ccSizeNESW = -6,
    ccSizeAll = -22,
};

// Where the pointer lies on a bar.
enum class TKX_BarZone : unsigned char {
    None = 0,   // outside the bar, or on a bar that cannot be edited here
    Start = 1,  // the left stretch zone
    End = 2,    // the right stretch zone
    Middle = 3, // between the zones
};

// The stretch zones of a bar's visible extent in the paint box (left .. right, client pixels,
// box width W). A bar starting left of the view has no left zone, one ending at or beyond W no
// right zone; each zone is round(visible width x 20 %) wide, rounded half to even.
struct TKX_BarZones {
    int Left = 0;
    int Right = 0;
    bool HasLeftZone = true;
    bool HasRightZone = true;
    int ZoneWidth = 0;

    static TKX_BarZones Of(int left, int right, int boxWidth);
    bool InLeftZone(int x) const { return HasLeftZone && x < Left + ZoneWidth; }
    bool InRightZone(int x) const { return HasRightZone && x >= Right - ZoneWidth; }
};

// The handle of a label under the pointer, by its rectangle (x1, y1, x2, y2): the edges within
// 10 % of the size, the corners, or 8 for the whole label; with the cursor it shows.
struct TKX_LabelHandle {
    int Handle = 8;
    TKX_ChartCursor Cursor = ccSizeAll;

    static TKX_LabelHandle At(int x, int y, int x1, int y1, int x2, int y2);
};
