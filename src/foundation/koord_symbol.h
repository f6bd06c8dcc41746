#pragma once

#include <QRect>
#include <QString>

#include "foundation/types.h"

class QPainter;

// Shapes of a coordination symbol; the words name them in symbol texts.
enum TKX_KoordShape : quint8 {
    ksQuadrat = 0,   // "QUADRAT" square
    ksQuadRund = 1,  // "QUADRUND" rounded square
    ksDreieck = 2,   // "DREIECK" triangle
    ksKreis = 3,     // "KREIS" circle
    ksRaute = 4,     // "RAUTE" diamond
};

// The symbol text used when a bar has none: a white square.
inline constexpr const char *DefaultKoordShapeWord = "RECHTECK";
inline constexpr TColor DefaultKoordBrushColor = 0xFFFFFF;

// A symbol text split into its parts: "SHAPE;colour", the colour a decimal Windows colour
// number. Any word that is not one of the five shapes (among them "RECHTECK") gives the square;
// a colour part that is not a number gives the default colour (white).
struct TKX_KoordSpec {
    TKX_KoordShape Shape = ksQuadrat;
    TColor BrushColor = DefaultKoordBrushColor;

    static TKX_KoordSpec Parse(const QString &text);
};

// The small coloured shape that marks a bar of a health-and-safety plan.
class TKX_KoordSymbol
{
public:
    TKX_KoordSymbol(int size, TKX_KoordShape shape, TColor penColor, int left, int top);
    // Shape and brush colour from a symbol text; top and left 0.
    static TKX_KoordSymbol CreateFromSpec(const QString &text, TColor penColor, int size);

    int Size() const { return m_size; }
    void SetSize(int size);
    int Left() const { return m_left; }
    void SetLeft(int left);
    int Top() const { return m_top; }
    void SetTop(int top);
    // left, top, left + size, top + size (right and bottom one past the last pixel).
    const QRect &Square() const { return m_square; }
    TKX_KoordShape Shape() const { return m_shape; }
    TColor PenColor() const { return m_penColor; }
    TColor BrushColor() const { return m_brushColor; }

    // Draws the shape with a solid pen in the pen colour and a solid brush in the colour given,
    // which the symbol keeps as its brush colour.
    void Paint(QPainter &painter, TColor brushColor);

private:
    void UpdateSquare();

    int m_size = 16;
    int m_left = 0;
    int m_top = 0;
    QRect m_square;
    TColor m_brushColor = DefaultKoordBrushColor;
    TColor m_penColor = 0;
    TKX_KoordShape m_shape = ksQuadrat;
};
