#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <vector>

class QPainter;

// A formatted (RTF) table cell as it prints: its lines broken at the cell's width, each line made
// of pieces in their own fonts and colours. The lines are laid out once at 100 % in millimetres
// of the page writer's metrics, so measuring a column, sizing a row and printing the cell at any
// scaling agree.
class TKX_PrintRichCell
{
public:
    struct Piece {
        QString Text;
        QFont Font; // at 100 %
        QColor Color;
        double Width = 0;
    };
    struct Line {
        std::vector<Piece> Pieces;
        double Width = 0;
        double Height = 0;
        double Ascent = 0;
    };

    // Lays the stored value out at the wrap width (mm at 100 %): "|" in a stored value is a line
    // break and a 12-point size prints half a point smaller, as the table measures it. Words go
    // to the next line when they pass the width; a word wider than the width stands alone.
    TKX_PrintRichCell(const QString &rtf, double wrapWidth);

    const std::vector<Line> &Lines() const { return m_lines; }
    // The widest line and the sum of the line heights, at 100 %.
    double Width() const;
    double Height() const;

    // Draws the lines from the top at left, scaled, each cut at right.
    void Draw(QPainter &painter, double left, double top, double right, double scaling) const;

private:
    std::vector<Line> m_lines;
};
