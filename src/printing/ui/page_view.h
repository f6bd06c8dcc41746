#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>

class TKX_PageWriter;

// Shows one recorded page of a printout at a zoom factor, with the preview-only marks, scrolled
// inside the view. The page is rendered once per page and zoom and then only copied, so that
// scrolling costs nothing and turning a page or zooming renders one page. Pages the printout
// left pending are recorded one at a time while the view is shown and the event loop is idle,
// so the first page is on screen at once and the rest follows without blocking the user.
class TKX_PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TKX_PageView(QWidget *parent = nullptr);

    // The pages shown (not owned; null shows nothing). Goes to the first page.
    void SetPages(const TKX_PageWriter *pages);
    int PageCount() const;
    // 0-based page shown; out-of-range values are kept to the pages there are.
    int Page() const { return m_page; }
    void SetPage(int page);

    // Zoom in percent of the page's size at the screen's reference resolution.
    double Zoom() const { return m_zoom; }
    void SetZoom(double percent);
    // The zoom that shows the whole page, or the page's width, in the view.
    double ZoomForPage() const;
    double ZoomForWidth() const;

    // The point of the page under a point of the view's viewport, in millimetres.
    QPointF PagePoint(QPoint viewportPoint) const;
    // The page as shown (rendered at the current zoom).
    const QImage &PageImage();

Q_SIGNALS:
    void PageChanged(int page, int pageCount);
    // A click on the page, in millimetres from its top left corner.
    void PageClicked(QPointF pointMm);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void RecordNextPendingPage();
    void UpdateRecording();
    void Relayout();
    QRect PageRect() const;

    const TKX_PageWriter *m_pages = nullptr;
    int m_page = 0;
    double m_zoom = 100;
    QImage m_image;
    int m_imagePage = -1;
    double m_imageZoom = 0;
    QTimer m_recordTimer;
};
