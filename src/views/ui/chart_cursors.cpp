#include "views/ui/chart_cursors.h"

#include <QHash>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace
{
constexpr int Size = 32;

// A pixmap with a white-edged black drawing, so that the cursor shows on any background.
QPixmap Draw(const std::function<void(QPainter &)> &figure)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    figure(painter);
    painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    figure(painter);
    return pixmap;
}

void Hand(QPainter &p, bool closed)
{
    QPainterPath path;
    if (closed) {
        path.addRoundedRect(9, 10, 14, 14, 4, 4);
        for (int i = 0; i < 4; ++i)
            path.addRoundedRect(9 + i * 3.5, 7, 3.5, 5, 1.5, 1.5);
    } else {
        path.addRoundedRect(9, 14, 14, 12, 4, 4);
        for (int i = 0; i < 4; ++i)
            path.addRoundedRect(9 + i * 3.5, 4 + (i == 0 || i == 3 ? 3 : 0), 3.5, 12, 1.5, 1.5);
        path.addRoundedRect(4, 14, 6, 3.5, 1.5, 1.5);
    }
    p.drawPath(path);
}

void Arrow(QPainter &p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 5 + n * 4);
    p.drawLine(to, to - d * 5 - n * 4);
}

QCursor OwnCursor(TKX_ChartCursor cursor)
{
    switch (cursor) {
    case ccHandFlat:
        return QCursor(Draw([](QPainter &p) { Hand(p, false); }), 16, 16);
    case ccHandGrab:
        return QCursor(Draw([](QPainter &p) { Hand(p, true); }), 16, 16);
    case ccHandPoint:
        return QCursor(Draw([](QPainter &p) {
                           p.drawRoundedRect(QRectF(10, 14, 13, 12), 4, 4);
                           p.drawRoundedRect(QRectF(10, 2, 4, 14), 2, 2);
                       }),
                       12, 2);
    case ccSizeLR:
        return QCursor(Draw([](QPainter &p) {
                           Arrow(p, {16, 16}, {3, 16});
                           Arrow(p, {16, 16}, {29, 16});
                           p.drawLine(16, 8, 16, 24);
                       }),
                       16, 16);
    case ccSizeL:
        return QCursor(Draw([](QPainter &p) {
                           Arrow(p, {26, 16}, {5, 16});
                           p.drawLine(16, 8, 16, 24);
                       }),
                       16, 16);
    case ccSizeR:
        return QCursor(Draw([](QPainter &p) {
                           Arrow(p, {6, 16}, {27, 16});
                           p.drawLine(16, 8, 16, 24);
                       }),
                       16, 16);
    case ccHandGrabNo:
        return QCursor(Draw([](QPainter &p) {
                           Hand(p, true);
                           p.drawEllipse(QRectF(18, 18, 12, 12));
                           p.drawLine(20, 28, 28, 20);
                       }),
                       16, 16);
    case ccHandCopy:
        return QCursor(Draw([](QPainter &p) {
                           Hand(p, true);
                           p.drawLine(22, 26, 30, 26);
                           p.drawLine(26, 22, 26, 30);
                       }),
                       16, 16);
    case ccColBook:
        return QCursor(Draw([](QPainter &p) {
                           p.drawLine(8, 2, 8, 30);
                           p.drawPolygon(QPolygonF({{8, 4}, {22, 9}, {8, 14}}));
                       }),
                       8, 2);
    case ccArrowMulti:
        return QCursor(
            Draw([](QPainter &p) {
                p.drawPolygon(QPolygonF({{2, 2}, {2, 20}, {7, 15}, {12, 24}, {15, 22}, {10, 13}, {17, 13}}));
                p.drawRect(QRectF(18, 18, 11, 4));
                p.drawRect(QRectF(18, 25, 11, 4));
            }),
            2, 2);
    case ccCreateShape:
        return QCursor(Draw([](QPainter &p) {
                           p.drawLine(2, 8, 14, 8);
                           p.drawLine(8, 2, 8, 14);
                           p.drawRect(QRectF(14, 16, 14, 10));
                       }),
                       8, 8);
    case ccCreateLabel:
        return QCursor(Draw([](QPainter &p) {
                           p.drawLine(2, 8, 14, 8);
                           p.drawLine(8, 2, 8, 14);
                           p.drawRect(QRectF(14, 16, 14, 10));
                           p.drawLine(17, 20, 25, 20);
                           p.drawLine(17, 23, 23, 23);
                       }),
                       8, 8);
    case ccZoomWindow:
        return QCursor(Draw([](QPainter &p) {
                           p.drawEllipse(QRectF(3, 3, 16, 16));
                           p.drawLine(17, 17, 28, 28);
                           p.drawLine(7, 11, 15, 11);
                           p.drawLine(11, 7, 11, 15);
                       }),
                       11, 11);
    case ccPrint1:
    case ccPrint2:
        return QCursor(Draw([cursor](QPainter &p) {
                           p.drawRect(QRectF(6, 12, 20, 10));
                           p.drawRect(QRectF(10, 4, 12, 8));
                           p.drawRect(QRectF(10, 22, 12, 6));
                           if (cursor == ccPrint2)
                               p.drawLine(12, 25, 20, 25);
                       }),
                       16, 16);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}
} // namespace

QCursor ChartCursor(TKX_ChartCursor cursor)
{
    switch (cursor) {
    case ccDefault:
        return QCursor(Qt::ArrowCursor);
    case ccNoDrop:
        return QCursor(Qt::ForbiddenCursor);
    case ccSizeWE:
        return QCursor(Qt::SizeHorCursor);
    case ccSizeNS:
        return QCursor(Qt::SizeVerCursor);
    case ccSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case ccSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case ccSizeAll:
        return QCursor(Qt::SizeAllCursor);
    default:
        break;
    }
    static QHash<int, QCursor> cache;
    auto it = cache.find(int(cursor));
    if (it == cache.end())
        it = cache.insert(int(cursor), OwnCursor(cursor));
    return *it;
}
