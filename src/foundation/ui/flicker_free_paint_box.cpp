#include "foundation/ui/flicker_free_paint_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QPainterPath>
#include <QWheelEvent>

#include <cstdlib>

TFlickerFreePaintBox::TFlickerFreePaintBox(QWidget *parent) : QWidget(parent)
{
    // The box paints every pixel itself; Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    m_scrollLines = QApplication::wheelScrollLines();
    m_timer.setInterval(AutoScrollInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { AutoScrollStep(m_lastMouse); });
}

TFlickerFreePaintBox::~TFlickerFreePaintBox() = default;

bool TFlickerFreePaintBox::HasPaintHandler() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TFlickerFreePaintBox::OnPaint));
}

void TFlickerFreePaintBox::Repaint()
{
    // Painting may change what it paints from (row heights taken before a paint tell the views),
    // which asks for a repaint: inside a paint that would paint the box over its own painter.
    if (m_painting) {
        update();
        return;
    }
    repaint();
}

QImage TFlickerFreePaintBox::PaintToImage(qreal pixelRatio)
{
    // One image pixel per device pixel: at a scale factor above 1 the picture is drawn finer,
    // not drawn small and blown up.
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    // The image of the last paint is painted over when nobody holds it any more: a fresh image of
    // the box's size each paint costs more in getting its memory than the painting.
    const QSize wanted = (QSizeF(size()) * ratio).toSize();
    bool kept = m_lastPaintKept && m_image.devicePixelRatio() == ratio;
    m_lastPaintKept = false;
    if (m_image.size() != wanted || !m_image.isDetached()) {
        m_image = QImage(wanted, QImage::Format_RGB32);
        kept = false;
    }
    m_image.setDevicePixelRatio(ratio);
    const bool painted = !m_paintLocked && HasPaintHandler();
    if (!painted || !m_paintsEveryPixel) {
        m_image.fill(m_color);
        kept = false;
    }
    if (painted) {
        // With a second handler, each would find the other's pixels in the image.
        const bool oneHandler = receivers(SIGNAL(OnPaint(QPainter &))) == 1;
        m_holdsLastPaint = kept && oneHandler;
        QPainter painter(&m_image);
        painter.setFont(font());
        painter.setBrush(m_color);
        Q_EMIT OnPaint(painter);
        m_holdsLastPaint = false;
        m_lastPaintKept = oneHandler && m_paintsEveryPixel;
    }
    return m_image;
}

void TFlickerFreePaintBox::paintEvent(QPaintEvent *)
{
    // A box squeezed to no size has no paint engine: its painter does not begin, and drawing
    // through it would crash.
    if (m_paintLocked || !HasPaintHandler() || size().isEmpty())
        return;
    const QScopedValueRollback<bool> painting(m_painting, true);
    QPainter painter(this);
    if (!painter.isActive())
        return;
    const QImage image = PaintToImage(painter.device()->devicePixelRatioF());
    painter.drawImage(0, 0, image);
    if (m_autoScrolling)
        painter.drawImage(m_origin, OriginMark());
}

void TFlickerFreePaintBox::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (m_autoScrolling || delta == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    // A turn towards the user has a negative delta.
    const bool towardsUser = delta < 0;
    if ((event->modifiers() & Qt::ControlModifier) && m_wheelZoom) {
        if (towardsUser)
            Q_EMIT OnWheelZoomIn(m_scrollLines);
        else
            Q_EMIT OnWheelZoomOut(m_scrollLines);
    } else if (m_wheelScroll) {
        RequestScroll(skVertical, towardsUser ? m_scrollLines : -m_scrollLines);
    }
    event->accept();
}

bool TFlickerFreePaintBox::RequestScroll(int kind, int delta)
{
    bool handled = false;
    Q_EMIT OnScrollRequest(kind, delta, &handled);
    return handled;
}

void TFlickerFreePaintBox::mousePressEvent(QMouseEvent *event)
{
    m_lastMouse = event->position().toPoint();
    if (m_autoScrolling) {
        const bool endsAndSwallows = event->button() == Qt::MiddleButton;
        StopAutoScroll();
        // A left or right click that ends automatic scrolling is still a click.
        if (endsAndSwallows)
            return;
    } else if (event->button() == Qt::MiddleButton && m_autoScrollMode != asmNone) {
        StartAutoScroll(m_lastMouse);
        return;
    }
    // Qt hands the second press of a double click here as its own event kind; the owners tell
    // it from a plain press by the flag.
    m_doubleClickPress = event->type() == QEvent::MouseButtonDblClick;
    Q_EMIT OnMouseDown(event->button(), event->modifiers(), m_lastMouse);
    m_doubleClickPress = false;
}

void TFlickerFreePaintBox::mouseMoveEvent(QMouseEvent *event)
{
    m_lastMouse = event->position().toPoint();
    Q_EMIT OnMouseMove(event->buttons(), event->modifiers(), m_lastMouse);
}

void TFlickerFreePaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    m_lastMouse = event->position().toPoint();
    if (event->button() == Qt::MiddleButton && m_autoScrolling)
        return;
    Q_EMIT OnMouseUp(event->button(), event->modifiers(), m_lastMouse);
}

void TFlickerFreePaintBox::keyPressEvent(QKeyEvent *event)
{
    if (m_autoScrolling)
        StopAutoScroll();
    Q_EMIT OnKeyDown(event->key(), event->modifiers());
    QWidget::keyPressEvent(event);
}

void TFlickerFreePaintBox::keyReleaseEvent(QKeyEvent *event)
{
    // Releasing a key is no key press: nothing is raised for it.
    QWidget::keyReleaseEvent(event);
}

bool TFlickerFreePaintBox::focusNextPrevChild(bool)
{
    return false;
}

void TFlickerFreePaintBox::enterEvent(QEnterEvent *event)
{
    m_mouseInside = true;
    if (!m_autoScrolling)
        setCursor(m_cursorAtLeave);
    QWidget::enterEvent(event);
}

void TFlickerFreePaintBox::leaveEvent(QEvent *event)
{
    if (m_mouseInside)
        m_cursorAtLeave = cursor();
    Q_EMIT OnMouseLeave();
    m_mouseInside = false;
    if (!m_autoScrolling)
        unsetCursor();
    QWidget::leaveEvent(event);
}

void TFlickerFreePaintBox::StartAutoScroll(QPoint origin)
{
    m_hadCursor = testAttribute(Qt::WA_SetCursor);
    m_savedCursor = cursor();
    m_autoScrolling = true;
    m_origin = origin;
    m_lastMouse = origin;
    SetAutoScrollCursor(AutoScrollCursorBase);
    grabMouse();
    // No hints while the mouse pans.
    m_savedToolTip = toolTip();
    setToolTip(QString());
    m_timer.start();
    update(QRect(m_origin, QSize(OriginMarkSize, OriginMarkSize)));
}

void TFlickerFreePaintBox::StopAutoScroll()
{
    if (!m_autoScrolling)
        return;
    m_timer.stop();
    releaseMouse();
    if (m_hadCursor)
        setCursor(m_savedCursor);
    else
        unsetCursor();
    setToolTip(m_savedToolTip);
    m_autoScrolling = false;
    m_cursorId = AutoScrollCursorBase;
    update(QRect(m_origin, QSize(OriginMarkSize, OriginMarkSize)));
}

void TFlickerFreePaintBox::AutoScrollStep(QPoint mouse)
{
    if (!m_autoScrolling || m_autoScrollMode == asmNone)
        return;
    const int dx = std::abs(mouse.x() - m_origin.x());
    const int dy = std::abs(mouse.y() - m_origin.y());
    int vertical = 0;
    if (m_autoScrollMode != asmHorizontal) {
        if (mouse.y() > m_origin.y() + AutoScrollDeadZone)
            vertical = 1;
        else if (mouse.y() < m_origin.y() - AutoScrollDeadZone)
            vertical = -1;
    }
    int horizontal = 0;
    if (m_autoScrollMode != asmVertical) {
        if (mouse.x() > m_origin.x() + AutoScrollDeadZone)
            horizontal = 1;
        else if (mouse.x() < m_origin.x() - AutoScrollDeadZone)
            horizontal = -1;
    }
    const QRect markArea(m_origin, QSize(OriginMarkSize, OriginMarkSize));
    const auto request = [&](int kind, int delta) {
        if (!RequestScroll(kind, delta))
            update(markArea);
    };
    if (horizontal != 0)
        request(skHorizontal, horizontal * dx);
    if (vertical != 0)
        request(skVertical, vertical * dy);

    static constexpr int ids[3][3] = {
        // horizontal -1, 0, +1
        {8006, 8004, 8005}, // up
        {8002, 8000, 8003}, // none
        {8008, 8001, 8007}, // down
    };
    SetAutoScrollCursor(ids[vertical + 1][horizontal + 1]);
    update(markArea);
}

void TFlickerFreePaintBox::SetAutoScrollCursor(int id)
{
    m_cursorId = id;
    Qt::CursorShape shape = Qt::SizeAllCursor;
    switch (id) {
    case 8001:
    case 8004:
        shape = Qt::SizeVerCursor;
        break;
    case 8002:
    case 8003:
        shape = Qt::SizeHorCursor;
        break;
    case 8005:
    case 8008:
        shape = Qt::SizeBDiagCursor;
        break;
    case 8006:
    case 8007:
        shape = Qt::SizeFDiagCursor;
        break;
    default:
        break;
    }
    setCursor(shape);
}

QImage TFlickerFreePaintBox::OriginMark() const
{
    // A white disc with arrows for the directions the mode scrolls in.
    QImage mark(OriginMarkSize, OriginMarkSize, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(1.5, 1.5, OriginMarkSize - 3, OriginMarkSize - 3));
    painter.setBrush(Qt::black);
    const double c = OriginMarkSize / 2.0;
    const auto arrow = [&](double dx, double dy) {
        const QPointF tip(c + dx * 11, c + dy * 11);
        const QPointF base(c + dx * 6, c + dy * 6);
        const QPointF side(-dy * 4, dx * 4);
        const QPointF points[] = {tip, base + side, base - side};
        painter.drawPolygon(points, 3);
    };
    if (m_autoScrollMode != asmHorizontal) {
        arrow(0, -1);
        arrow(0, 1);
    }
    if (m_autoScrollMode != asmVertical) {
        arrow(-1, 0);
        arrow(1, 0);
    }
    painter.drawEllipse(QPointF(c, c), 2, 2);
    return mark;
}
