#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <array>
#include <span>

class QPainter;

// The small marks of the chart and its printout (arrow heads, rubber-band lines, texts aligned in
// a cell) and the geometry of hit tests. Screen coordinates are whole device pixels.
//
// Rubber bands are drawn plainly: the widget that shows one erases it by repainting its overlay,
// so the same drawing serves the screen and a page. Every drawing call leaves the painter's pen,
// brush and composition mode as it found them.

// Side of an arrow head on screen, in pixels.
inline constexpr double ScreenArrowSide = 7.0;

// Text alignment bits of DrawAlignedText.
enum TKX_TextAlignBit : int {
    taLeft = 1,
    taRight = 2,
    taCenter = 4,
    taTop = 8,
    taBottom = 16,
    taMiddle = 32,
};

// Swaps left and right when right < left, top and bottom when bottom < top. The rectangle is
// taken by its edge coordinates (left, top, right, bottom) as the program stores them.
void NormalizeRect(int &left, int &top, int &right, int &bottom);

// A red dotted line from one point to the other.
void DrawRubberLine(QPainter &painter, QPoint from, QPoint to);
// The closed outline through the three points as a red solid polyline.
void DrawRubberTriangle(QPainter &painter, QPoint a, QPoint b, QPoint c);

// Tip, first and second base corner of an equilateral arrow head of the given side whose tip lies
// at `to` and whose axis points from `from`; each coordinate cut toward zero. False (and no
// corners) when the points coincide.
bool ArrowHeadCorners(QPointF from, QPointF to, double side, std::array<QPoint, 3> &corners);
// The arrow head with the screen side: filled with the painter's pen and brush, or as a rubber
// triangle. Nothing when the points coincide.
void DrawArrowHead(QPainter &painter, QPoint from, QPoint to, bool filled);
// The arrow head on a page: the painter works in the page's units (millimetres), the side is
// given in them, and the triangle is filled with the painter's pen and brush. The corners stay
// in fractions of a unit. Nothing when the points coincide.
void DrawReportArrowHead(QPainter &painter, QPointF from, QPointF to, double side);

double PointDistance(double x1, double y1, double x2, double y2);
// Distance of a point to the segment from a to b.
double DistanceToSegment(QPointF a, QPointF b, QPointF p);
// Whether the point lies inside the closed polygon or on its outline at a vertex or a vertical
// edge.
bool PointInPolygon(QPoint p, std::span<const QPoint> vertices);

// The text in the painter's font, placed in the rectangle by the alignment bits with a margin of
// one pixel and clipped to it.
void DrawAlignedText(QPainter &painter, const QRect &rect, const QString &text, int alignment);
// Where DrawAlignedText puts the text's top-left corner.
QPoint AlignedTextOrigin(const QRect &rect, int textWidth, int letterHeight, int alignment);
