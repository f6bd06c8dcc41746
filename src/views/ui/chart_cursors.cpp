#include "views/ui/chart_cursors.h"

#include <QPixmap>

namespace
{
// The resource of an own cursor and the point of the picture that points.
struct OwnCursor {
    TKX_ChartCursor Cursor;
    const char *Name;
    int HotX, HotY;
};

constexpr OwnCursor kOwnCursors[] = {
    {ccHandFlat, "handflat", 16, 16},     {ccHandGrab, "handgrab", 16, 16},
    {ccHandPoint, "handpoint", 12, 2},    {ccSizeLR, "sizelr", 16, 16},
    {ccSizeL, "sizel", 16, 16},           {ccSizeR, "sizer", 16, 16},
    {ccHandGrabNo, "handgrabno", 16, 16}, {ccHandCopy, "handcopy", 16, 16},
    {ccColBook, "colbook", 8, 2},         {ccArrowMulti, "arrowmulti", 2, 2},
    {ccCreateShape, "createshape", 8, 8}, {ccCreateLabel, "createlabel", 8, 8},
    {ccZoomWindow, "zoomwindow", 11, 11}, {ccPrint1, "print1", 16, 16},
    {ccPrint2, "print2", 16, 16},
};

QCursor SystemCursor(TKX_ChartCursor cursor)
{
    switch (cursor) {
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
        return QCursor(Qt::ArrowCursor);
    }
}
} // namespace

// Outside any namespace, as the resource's registration is declared where it is called.
static void InitCursorResources()
{
    // The pictures live in a static library: its resources are registered by hand.
    Q_INIT_RESOURCE(cursors);
}

TKX_ChartCursors::TKX_ChartCursors()
{
    InitCursorResources();
}

const QCursor &TKX_ChartCursors::Cursor(TKX_ChartCursor cursor)
{
    auto it = m_cursors.find(int(cursor));
    if (it != m_cursors.end())
        return it->second;
    QCursor made = SystemCursor(cursor);
    for (const OwnCursor &own : kOwnCursors) {
        if (own.Cursor != cursor)
            continue;
        const QPixmap picture(QStringLiteral(":/cursors/%1.png").arg(QLatin1String(own.Name)));
        if (!picture.isNull())
            made = QCursor(picture, own.HotX, own.HotY);
    }
    return m_cursors.emplace(int(cursor), made).first->second;
}
