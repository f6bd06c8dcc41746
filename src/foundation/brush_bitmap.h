#pragma once

#include <QImage>

#include "foundation/brush_style.h"
#include "foundation/types.h"

class QPainter;
class QPainterPath;
class QRectF;

// Fill patterns of bars, shapes, legend swatches and the printout: 0 solid, 1 horizontal lines,
// 2 vertical lines, 3 falling diagonal, 4 rising diagonal, 5 cross, 6 diagonal cross, 7 three
// falling diagonals.
inline constexpr int PatternTypeCount = 8;

// The pitch of pattern lines: one cell of the 8 x 8 picture at the reference screen resolution
// of 96 dpi, in pixels on screen and in millimetres on a page, so that a pattern looks the same
// on both.
inline constexpr double PatternPitchPixels = 8.0;
inline constexpr double PatternPitchMillimetres = 8.0 * 25.4 / 96.0;

// The pattern type of a brush style: horizontal 1, vertical 2, forward diagonal 3, backward
// diagonal 4, cross 5, diagonal cross 6; solid, clear and anything else 0 (solid).
int BrushStyleToPattern(int brushStyle);

// An 8 x 8 picture of one fill pattern in a colour on white, as a brush texture for the screen.
// Lines are one pixel wide; a line from a to b covers a but not b. A new bitmap is white until
// its type or colour is set.
class TBrushBitmap
{
public:
    TBrushBitmap();

    int PatternType() const { return m_patternType; }
    // Redraws when the type changes (types outside 0-7 count as 0).
    void SetPatternType(int patternType);
    TColor PatternColor() const { return m_patternColor; }
    // Stores and redraws, always.
    void SetPatternColor(TColor color);

    // The picture itself, for use as a brush's texture.
    const QImage &AsBitmap() const { return m_image; }

private:
    void Redraw();

    QImage m_image;
    int m_patternType = 0;
    TColor m_patternColor = 0xFFFFFF;
};

// Fills an area with a pattern drawn as lines at a fixed pitch (in the painter's units: pixels
// on screen, millimetres on a page), so that hatching looks the same at any resolution. The
// background is white; type 0 fills solid. The lines follow the 8 x 8 picture's geometry scaled
// to the pitch, anchored at the painter's origin so that neighbouring areas line up.
void FillPattern(QPainter &painter, const QPainterPath &area, int patternType, TColor color, double pitch);
void FillPattern(QPainter &painter, const QRectF &area, int patternType, TColor color, double pitch);
