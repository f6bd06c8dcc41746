/*
 * Turns a symbol text into a shape with colours and a position, and draws it. Parse splits the
 * text, CreateFromSpec builds the symbol from the parts, and each setter recomputes the stored
 * square so that it matches position and size. Paint restores the painter's state when it is done.
 */
#include "foundation/koord_symbol.h"

#include "foundation/color_table.h"

#include <QPainter>
#include <QPolygon>

TKX_KoordSpec TKX_KoordSpec::Parse(const QString &text)
{
    TKX_KoordSpec spec;
    const QString source = text.isEmpty() ? QString::fromLatin1(DefaultKoordShapeWord) : text;
    const qsizetype separator = source.indexOf(u';');
    const QString word = (separator < 0 ? source : source.left(separator)).trimmed().toUpper();
    static const char *const words[] = {"QUADRAT", "QUADRUND", "DREIECK", "KREIS", "RAUTE"};
    // The index is cast to the shape, so the order of the words must follow TKX_KoordShape:
    // "KREIS" at 3 gives ksKreis. A word that matches none leaves the struct's default, the
    // square.
    for (int i = 0; i < 5; ++i) {
        if (word == QLatin1String(words[i]))
            spec.Shape = static_cast<TKX_KoordShape>(i);
    }
    if (separator >= 0) {
        bool ok = false;
        // All the text after the first ";" must be one decimal number: "KREIS;255" gives 255,
        // while "KREIS;255;1" fails to convert and stays white.
        const int colour = source.mid(separator + 1).trimmed().toInt(&ok);
        if (ok)
            spec.BrushColor = colour;
    }
    return spec;
}

TKX_KoordSymbol::TKX_KoordSymbol(int size, TKX_KoordShape shape, TColor penColor, int left, int top)
    : m_size(size), m_left(left), m_top(top), m_penColor(penColor), m_shape(shape)
{
    UpdateSquare();
}

TKX_KoordSymbol TKX_KoordSymbol::CreateFromSpec(const QString &text, TColor penColor, int size)
{
    const TKX_KoordSpec spec = TKX_KoordSpec::Parse(text);
    TKX_KoordSymbol symbol(size, spec.Shape, penColor, 0, 0);
    symbol.m_brushColor = spec.BrushColor;
    return symbol;
}

void TKX_KoordSymbol::SetSize(int size)
{
    m_size = size;
    UpdateSquare();
}

void TKX_KoordSymbol::SetLeft(int left)
{
    m_left = left;
    UpdateSquare();
}

void TKX_KoordSymbol::SetTop(int top)
{
    m_top = top;
    UpdateSquare();
}

void TKX_KoordSymbol::UpdateSquare()
{
    m_square = QRect(m_left, m_top, m_size, m_size);
}

void TKX_KoordSymbol::Paint(QPainter &painter, TColor brushColor)
{
    m_brushColor = brushColor;
    painter.save();
    QPen pen(TColorToQColor(m_penColor));
    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(TColorToQColor(brushColor));
    const int left = m_left;
    const int top = m_top;
    const int right = m_left + m_size;
    const int bottom = m_top + m_size;
    // The outline covers the square's pixels: from left/top up to the pixel before right/bottom.
    const QRect outline(left, top, m_size - 1, m_size - 1);
    switch (m_shape) {
    case ksQuadrat:
        painter.drawRect(outline);
        break;
    case ksQuadRund: {
        // The division by 3 is a whole-number one: size 14 gives 14 / 3 = 4 and so a radius of
        // 2.0.
        const double radius = (m_size / 3) / 2.0;
        painter.drawRoundedRect(outline, radius, radius);
        break;
    }
    case ksDreieck: {
        // The corners use right and bottom themselves, not the outline: at left 32 with size 14
        // the base runs from x 32 to 46.
        const QPoint points[] = {{left + m_size / 2, top}, {left, bottom}, {right, bottom}};
        painter.drawPolygon(points, 3);
        break;
    }
    case ksKreis:
        painter.drawEllipse(outline);
        break;
    case ksRaute: {
        const QPoint points[] = {{left + m_size / 2, top},
                                 {left, top + m_size / 2},
                                 {left + m_size / 2, top + m_size},
                                 {left + m_size, top + m_size / 2}};
        painter.drawPolygon(points, 4);
        break;
    }
    }
    painter.restore();
}
