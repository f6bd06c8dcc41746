#include "document/styles/swatch_painter.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <vector>

QBrush PatternBrush(const QColor &color, TKX_BrushStyle style)
{
    switch (style) {
    case bsClear:
        return QBrush(Qt::NoBrush);
    case bsHorizontal:
        return QBrush(color, Qt::HorPattern);
    case bsVertical:
        return QBrush(color, Qt::VerPattern);
    case bsFDiagonal:
        return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal:
        return QBrush(color, Qt::BDiagPattern);
    case bsCross:
        return QBrush(color, Qt::CrossPattern);
    case bsDiagCross:
        return QBrush(color, Qt::DiagCrossPattern);
    case bsSolid:
        break;
    }
    return QBrush(color, Qt::SolidPattern);
}

namespace
{

QRect Figure(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

} // namespace

void DrawOutlinedRect(QPainter &painter, int left, int top, int right, int bottom)
{
    painter.drawRect(Figure(left, top, right, bottom));
}

void DrawOutlinedEllipse(QPainter &painter, int left, int top, int right, int bottom)
{
    painter.drawEllipse(Figure(left, top, right, bottom));
}

void FloodFillArea(QImage &image, const QPoint &seed, const QColor &target, const QBrush &brush)
{
    if (!image.rect().contains(seed))
        return;
    const QRgb targetRgb = target.rgb() & RGB_MASK;
    const auto isTarget = [&](int x, int y) { return (image.pixel(x, y) & RGB_MASK) == targetRgb; };
    if (!isTarget(seed.x(), seed.y()))
        return;
    QImage fill(image.size(), QImage::Format_ARGB32);
    fill.fill(Qt::white);
    {
        QPainter painter(&fill);
        painter.fillRect(fill.rect(), brush);
    }
    const int width = image.width();
    std::vector<char> seen(size_t(width) * size_t(image.height()), 0);
    std::vector<QPoint> todo{seed};
    seen[size_t(seed.y()) * size_t(width) + size_t(seed.x())] = 1;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        image.setPixel(p, fill.pixel(p));
        const QPoint next[] = {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}};
        for (const QPoint &n : next) {
            if (!image.rect().contains(n))
                continue;
            char &mark = seen[size_t(n.y()) * size_t(width) + size_t(n.x())];
            if (!mark && isTarget(n.x(), n.y())) {
                mark = 1;
                todo.push_back(n);
            }
        }
    }
}
