#pragma once

// Four integers, left, top, right and bottom, in pixels: the frames the annotations keep for the
// chart and the print preview (a label's drag frame, a picture's pixel and drawn rectangles).
// Right and bottom lie just outside the area, as the drawing calls take them.
struct TKX_Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // Left and top inside, right and bottom outside.
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    TKX_Rect Grown(int by) const { return {Left - by, Top - by, Right + by, Bottom + by}; }
    bool operator==(const TKX_Rect &other) const = default;
};
