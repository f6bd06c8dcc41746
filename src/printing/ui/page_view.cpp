/*
 * Shows one page of a recorded printout in a scroll area and turns clicks on it into points in
 * millimetres. A change of pages, page, zoom or view size runs through Relayout, which sets the
 * scroll ranges and asks for a repaint; painting then takes its place from PageRect and its pixels
 * from PageImage. PageRect and PagePoint use the same scale, so what is drawn and what is clicked
 * agree. Meanwhile a timer records pending pages one by one, started only while the view is
 * visible and stopped when it is hidden.
 */
#include "printing/ui/page_view.h"

#include "platform/page_writer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// Reference resolution of the zoom: 100 % is the page at 96 pixels per inch.
constexpr double kScreenDpi = 96;
// Grey border round the page.
constexpr int kMargin = 8;

} // namespace

TKX_PageView::TKX_PageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("sbxPreView"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // With interval 0 the timer fires once the event loop has handled its waiting events, so input
    // and painting get their turn between two recorded pages.
    m_recordTimer.setInterval(0);
    connect(&m_recordTimer, &QTimer::timeout, this, &TKX_PageView::RecordNextPendingPage);
}

void TKX_PageView::SetPages(const TKX_PageWriter *pages)
{
    m_pages = pages;
    m_page = 0;
    // Forgets the rendered image: page 0 of the new pages at an unchanged zoom would otherwise
    // match the old key and show the old picture.
    m_imagePage = -1;
    Relayout();
    UpdateRecording();
    Q_EMIT PageChanged(m_page, PageCount());
}

void TKX_PageView::UpdateRecording()
{
    // A hidden view (its preview closed with its plan) never lays out a page.
    if (m_pages && m_pages->PendingPageCount() > 0 && isVisible())
        m_recordTimer.start();
    else
        m_recordTimer.stop();
}

void TKX_PageView::RecordNextPendingPage()
{
    if (!m_pages || !m_pages->RecordPendingPage()) {
        m_recordTimer.stop();
        // The pages given up are no longer counted.
        if (m_pages)
            Q_EMIT PageChanged(m_page, PageCount());
    } else if (m_pages->PendingPageCount() == 0)
        m_recordTimer.stop();
}

void TKX_PageView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    UpdateRecording();
}

void TKX_PageView::hideEvent(QHideEvent *event)
{
    QAbstractScrollArea::hideEvent(event);
    // The pages are not looked at: a window that owns them hides its children only after it
    // freed them.
    m_recordTimer.stop();
}

int TKX_PageView::PageCount() const
{
    return m_pages ? m_pages->PageCount() : 0;
}

void TKX_PageView::SetPage(int page)
{
    // Without pages the upper bound is max(0, -1) = 0, which keeps the clamp's bounds in order.
    page = std::clamp(page, 0, std::max(0, PageCount() - 1));
    if (page == m_page)
        return;
    m_page = page;
    Relayout();
    Q_EMIT PageChanged(m_page, PageCount());
}

void TKX_PageView::SetZoom(double percent)
{
    percent = std::clamp(percent, 1.0, 800.0);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    Relayout();
}

double TKX_PageView::ZoomForPage() const
{
    if (PageCount() == 0)
        return 100;
    const QSizeF mm = m_pages->PageSize(m_page);
    const QSize room = viewport()->size() - QSize(2 * kMargin, 2 * kMargin);
    const double full = kScreenDpi / 25.4;
    // The tighter direction decides: a page of 210 x 297 mm is about 794 x 1123 pixels at 100 %,
    // so a room of 800 x 600 gives min(1.01, 0.53), about 53 %.
    return std::max(1.0, 100 * std::min(room.width() / (mm.width() * full), room.height() / (mm.height() * full)));
}

double TKX_PageView::ZoomForWidth() const
{
    if (PageCount() == 0)
        return 100;
    const QSizeF mm = m_pages->PageSize(m_page);
    const int room = viewport()->width() - 2 * kMargin - verticalScrollBar()->sizeHint().width();
    return std::max(1.0, 100 * room / (mm.width() * kScreenDpi / 25.4));
}

const QImage &TKX_PageView::PageImage()
{
    if (PageCount() == 0) {
        m_image = QImage();
    } else if (m_imagePage != m_page || m_imageZoom != m_zoom) {
        m_image = m_pages->RenderImage(m_page, kScreenDpi * m_zoom / 100, true);
        m_imagePage = m_page;
        m_imageZoom = m_zoom;
    }
    return m_image;
}

// In viewport coordinates. A page 794 pixels wide in a view of 600 starts at 8; Relayout lets the
// bar go up to 794 + 16 - 600 = 210, which puts the right edge at 592, again 8 from the border.
QRect TKX_PageView::PageRect() const
{
    if (PageCount() == 0)
        return {};
    const QSizeF mm = m_pages->PageSize(m_page);
    const double pixelsPerMm = kScreenDpi * m_zoom / 100 / 25.4;
    const QSize size(qRound(mm.width() * pixelsPerMm), qRound(mm.height() * pixelsPerMm));
    // Centred while smaller than the view, else from the scrolled corner.
    const int x = std::max(kMargin, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const int y = std::max(kMargin, (viewport()->height() - size.height()) / 2) - verticalScrollBar()->value();
    return QRect(QPoint(x, y), size);
}

// The inverse of the placing in PageRect, scrolling included. Points beside the page are not cut
// off but give negative or too large values, so mousePressEvent tests the rectangle first.
QPointF TKX_PageView::PagePoint(QPoint viewportPoint) const
{
    const QRect page = PageRect();
    const double pixelsPerMm = kScreenDpi * m_zoom / 100 / 25.4;
    return QPointF((viewportPoint.x() - page.left()) / pixelsPerMm, (viewportPoint.y() - page.top()) / pixelsPerMm);
}

void TKX_PageView::Relayout()
{
    const QSize page = PageRect().size();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * kMargin - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, page.height() + 2 * kMargin - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    viewport()->update();
}

void TKX_PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    if (PageCount() == 0)
        return;
    const QRect page = PageRect();
    painter.fillRect(page.translated(3, 3), Qt::black); // shadow
    painter.drawImage(page.topLeft(), PageImage());
}

void TKX_PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
}

void TKX_PageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && PageRect().contains(event->position().toPoint()))
        Q_EMIT PageClicked(PagePoint(event->position().toPoint()));
    QAbstractScrollArea::mousePressEvent(event);
}
