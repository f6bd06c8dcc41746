#pragma once

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

class QPainter;

// The drawing surface of the bar chart, the date ruler and the time-space diagram. It draws
// nothing itself: every paint builds the whole picture in an off-screen image through OnPaint
// and copies it in one step, so repainting never flickers. It turns wheel turns into scroll
// requests (Ctrl held: zoom requests) and offers automatic scrolling with the middle button:
// while it runs the owner is asked to scroll by the distance of the mouse from the press point,
// every 10 ms.
class TFlickerFreePaintBox : public QWidget
{
    Q_OBJECT
public:
    // Directions of automatic scrolling.
    enum AutoScrollModes : int {
        asmVertical = 0,
        asmHorizontal = 1,
        asmBoth = 2,
        asmNone = 3,
    };
    // Kinds of scroll requests.
    enum ScrollKinds : int {
        skVertical = 0,
        skHorizontal = 1,
    };
    // The cursors of automatic scrolling, by direction: 8000 none, 8001 down, 8002 left,
    // 8003 right, 8004 up, 8005 up-right, 8006 up-left, 8007 down-right, 8008 down-left.
    static constexpr int AutoScrollCursorBase = 8000;
    // Pixels around the press point in which the mouse scrolls nothing.
    static constexpr int AutoScrollDeadZone = 5;
    static constexpr int AutoScrollInterval = 10; // ms
    static constexpr int OriginMarkSize = 32;

    explicit TFlickerFreePaintBox(QWidget *parent = nullptr);
    ~TFlickerFreePaintBox() override;

    // While set, painting does nothing (owners set it while they rebuild their data).
    bool PaintLocked() const { return m_paintLocked; }
    void SetPaintLocked(bool locked) { m_paintLocked = locked; }
    // Lines per wheel notch, from the system.
    int ScrollLines() const { return m_scrollLines; }
    void SetScrollLines(int lines) { m_scrollLines = lines; }
    bool WheelScroll() const { return m_wheelScroll; }
    void SetWheelScroll(bool on) { m_wheelScroll = on; }
    bool WheelZoom() const { return m_wheelZoom; }
    void SetWheelZoom(bool on) { m_wheelZoom = on; }
    int AutoScrollMode() const { return m_autoScrollMode; }
    void SetAutoScrollMode(int mode) { m_autoScrollMode = mode; }
    // The background given to the off-screen image before OnPaint draws on it.
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color) { m_color = color; }
    // Set when OnPaint sets every pixel of the image itself (the background colour where it
    // paints nothing else): the image is then handed to it as the last paint left it, unfilled,
    // which spares one pass over all its pixels each paint.
    bool PaintsEveryPixel() const { return m_paintsEveryPixel; }
    void SetPaintsEveryPixel(bool every) { m_paintsEveryPixel = every; }
    // While OnPaint runs: whether the device painted on is the image that the last OnPaint
    // painted, holding to the pixel what that paint left in it (one handler painting every pixel,
    // nothing filled, made anew or painted otherwise since). The handler may then redraw only
    // what changed.
    bool HoldsLastPaint(const QPaintDevice *device) const { return m_holdsLastPaint && device == &m_image; }

    // Paints at once through the off-screen image.
    void Repaint();
    // Paints the picture OnPaint draws into an image of the box's size (what the screen shows),
    // with that many image pixels per logical pixel (the screen's device pixel ratio when
    // painting); OnPaint draws in logical pixels either way.
    QImage PaintToImage(qreal pixelRatio = 1.0);

    bool IsAutoScrolling() const { return m_autoScrolling; }
    QPoint AutoScrollOrigin() const { return m_origin; }
    // The cursor id of the present automatic-scroll direction (8000-8008).
    int AutoScrollCursorId() const { return m_cursorId; }
    // One step of automatic scrolling at the mouse position given (client coordinates); the
    // timer calls it with the last position the mouse was seen at.
    void AutoScrollStep(QPoint mouse);
    void StopAutoScroll();
    bool IsMouseInside() const { return m_mouseInside; }
    // True while OnMouseDown reports the second press of a double click.
    bool IsDoubleClickPress() const { return m_doubleClickPress; }
    // Hands a diagnostic text to the box's owner (OnDebugText); the box shows it nowhere itself.
    void DebugText(const QString &text) { Q_EMIT OnDebugText(text); }

Q_SIGNALS:
    // Draws the box's picture with the painter (on the off-screen image).
    void OnPaint(QPainter &painter);
    void OnMouseLeave();
    // kind: ScrollKinds; delta in the owner's scroll units, positive down or right; the owner
    // sets *handled when it scrolled.
    void OnScrollRequest(int kind, int delta, bool *handled);
    void OnWheelZoomIn(int lines);
    void OnWheelZoomOut(int lines);
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void OnDebugText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The box wants the arrow keys and the tab key itself.
    bool focusNextPrevChild(bool next) override;

private:
    void StartAutoScroll(QPoint origin);
    bool RequestScroll(int kind, int delta);
    void SetAutoScrollCursor(int id);
    QImage OriginMark() const;
    bool HasPaintHandler() const;

    QColor m_color = Qt::white;
    // The picture of the last paint, kept to be painted over by the next.
    QImage m_image;
    bool m_paintLocked = false;
    bool m_paintsEveryPixel = false;
    // Whether the image holds what the last OnPaint left, and whether this paint's device does.
    bool m_lastPaintKept = false;
    bool m_holdsLastPaint = false;
    // True while paintEvent runs: a repaint asked for meanwhile waits for the next turn.
    bool m_painting = false;
    bool m_doubleClickPress = false;
    int m_scrollLines = 3;
    bool m_wheelScroll = true;
    bool m_wheelZoom = true;
    int m_autoScrollMode = asmBoth;
    bool m_autoScrolling = false;
    QPoint m_origin;
    QPoint m_lastMouse;
    QTimer m_timer;
    QCursor m_savedCursor;
    QString m_savedToolTip;
    bool m_hadCursor = false;
    int m_cursorId = AutoScrollCursorBase;
    bool m_mouseInside = false;
    QCursor m_cursorAtLeave;
};
