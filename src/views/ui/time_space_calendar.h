#pragma once

#include "document/timespace/time_space_list.h"
#include "foundation/types.h"
#include "views/time_space_rulers.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <vector>

class QScrollBar;
class TKX_BarDocument;
class TKX_BarNode;

// The time-space diagram below the bar chart of a time-space plan: every bar as a line or area
// over the route (x) and the days (y). Items are picked with the mouse; the selected item is
// moved (its way and dates together) or stretched at its edges and corners. The look (ruler
// steps, fonts, title) comes from the settings the plan keeps.
class TKX_TimeSpaceCalendar : public QWidget, public TKX_TimeSpaceView
{
    Q_OBJECT
public:
    // The handles around the selected item.
    enum Sizer { szLeft = 0, szTop, szRight, szBottom, szTopLeft, szTopRight, szBottomLeft, szBottomRight, szMove, szNone };
    enum MouseMode { mmIdle = 0, mmResizing = 2, mmMoving = 3 };

    explicit TKX_TimeSpaceCalendar(TKX_BarDocument &document, QWidget *parent = nullptr);
    ~TKX_TimeSpaceCalendar() override;

    TKX_BarDocument &Document() const { return m_document; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active);
    // Takes the settings kept with the plan into the rulers.
    void ApplyPlanSettings();
    // Lays out every item again (after the bars changed).
    void LayoutItems(bool force = false);
    // Lays the items out again when they changed since they were last laid out.
    void LayOutIfChanged();
    void SetDayHeight(double height);
    double DayHeight() const { return m_time.DayHeight; }
    void SetFirstRow(int row);
    // Shade the non-working days across the diagram (the chart's option).
    void SetShowNonWorkingDays(bool show);
    bool ShowNonWorkingDays() const { return m_showNonWorkingDays; }
    int FirstRow() const { return m_firstRow; }

    const TKX_WayRuler &WayRuler() const { return m_way; }
    const TKX_TimeRuler &TimeRuler() const { return m_time; }
    QScrollBar *VerticalScrollBar() const { return m_scroll; }
    // The route picture shown above the way ruler while the settings ask for it (null: none).
    void SetRoutePicture(const QImage &picture);
    const QImage &RoutePicture() const { return m_routePicture; }

    // Screen position of an item point (the rulers lay items out unscrolled).
    QPointF ToScreen(QPointF point) const;
    // The items under a screen point in drawing order.
    std::vector<TKX_TimeSpaceItem *> ItemsAt(QPoint point) const;
    void SelectItem(TKX_TimeSpaceItem *item);
    TKX_TimeSpaceItem *SelectedItem() const { return m_selected; }
    int Mode() const { return m_mode; }
    Sizer SizerAt(QPoint point) const;
    // The screen rectangle of a handle of the selected item.
    QRect SizerRect(Sizer sizer) const;

    // ---- TKX_TimeSpaceView ----
    TKX_TimeSpaceItem *SelectedTimeSpaceItem() const override { return m_selected; }
    void TimeSpaceItemsChanged() override;
    void TimeSpaceItemsCleared() override;
    void TimeSpaceListGone() override { m_listGone = true; }

    // Left edge of the way ruler: room for the date labels of the time ruler.
    static constexpr int kTopMargin = 30;

Q_SIGNALS:
    // Way, date and the bar under the mouse (null for none).
    void MouseInfo(double way, TDateTime date, TKX_BarNode *bar);
    // An item was moved or stretched: its bar's dates may have changed.
    void ItemEdited(TKX_TimeSpaceItem *item);
    void PopupRequested(QPoint globalPosition);
    // A double click with a selected item: show its bar in chart and table.
    void JumpRequested(TKX_BarNode *bar);
    // Ctrl and the wheel: the chart zooms in (true) or out, the diagram follows its day width.
    void ZoomRequested(bool in);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void PlaceRulers();
    void UpdateScrollBar();
    void SetMode(MouseMode mode);
    bool InDiagram(QPoint point) const;
    QRectF DiagramRect() const;
    void Track(QPoint point, bool snap, bool fine);
    QRect DragRect() const;
    void ApplyEdit();
    void PaintWayRuler(QPainter &painter);
    void PaintTimeRuler(QPainter &painter, int lastRow);
    void PaintSizers(QPainter &painter, const QRect &rect);

    TKX_BarDocument &m_document;
    TKX_WayRuler m_way;
    TKX_TimeRuler m_time;
    QScrollBar *m_scroll = nullptr;
    bool m_active = false;
    bool m_listGone = false;
    int m_firstRow = 0;
    bool m_layoutDirty = true;
    bool m_showNonWorkingDays = true;
    TKX_TimeSpaceItem *m_selected = nullptr;
    MouseMode m_mode = mmIdle;
    Sizer m_sizer = szNone;
    Sizer m_grabbed = szNone;
    // The drag: where it started and where the mouse is (way, date and pixels).
    QPoint m_markPixel;
    double m_markWay = 0;
    TDateTime m_markDate = 0;
    QPoint m_trackPixel;
    double m_trackWay = 0;
    TDateTime m_trackDate = 0;
    double m_snapFraction = 1;
    QImage m_routePicture;
    int m_pictureHeight = 0;
    int m_labelRowHeight = 0;
    int m_titleRowHeight = 0;
};
