/*
 * A frame with a client area and two scroll bars whose ranges and positions live in TphScrollBar;
 * the QScrollBar widgets only show them. A user's action goes from the widget through BarAction,
 * which turns it into a scroll code, to HandleScroll, which works out the new position, stores it
 * and reports it through OnChange. Setters called by the program pass their values to the widget
 * with its signals blocked and raise no OnChange.
 */
#include "foundation/ui/ph_scroll_box.h"

#include <QScrollBar>

#include <algorithm>

TphScrollBar::TphScrollBar(TphScrollBox *box, TphScrollBarKind kind) : m_box(box), m_kind(kind) {}

QScrollBar *TphScrollBar::Bar() const
{
    return m_kind == sbHorizontal ? m_box->m_horzBar : m_box->m_vertBar;
}

// Hands all settings to the widget, the range before the value because QScrollBar limits a value
// to its present range. Only the widget's value is limited: with position 80 and a new maximum of
// 50 the bar shows 50 while m_position stays 80.
void TphScrollBar::PassRange() const
{
    QScrollBar *bar = Bar();
    if (!bar)
        return;
    const QSignalBlocker blocker(bar);
    if (m_visible)
        bar->setRange(m_min, std::max(m_min, m_max));
    else
        bar->setRange(0, 0);
    bar->setPageStep(m_pageSize);
    bar->setSingleStep(std::max(1, m_smallChange));
    bar->setValue(m_position);
}

void TphScrollBar::SetMin(int value)
{
    if (value == m_min)
        return;
    m_min = value;
    PassRange();
}

void TphScrollBar::SetMax(int value)
{
    m_max = value;
    PassRange();
}

void TphScrollBar::SetLargeChange(int value)
{
    m_largeChange = value;
    // The page size follows the large change, so the length of the thumb matches the distance a
    // page click scrolls.
    if (value != m_pageSize) {
        m_pageSize = value;
        PassRange();
    }
}

void TphScrollBar::SetPosition(int value)
{
    if (value == m_position)
        return;
    m_position = value;
    if (QScrollBar *bar = Bar()) {
        const QSignalBlocker blocker(bar);
        bar->setValue(value);
    }
}

void TphScrollBar::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    PassRange();
    // Showing or hiding a bar changes the room left for the client area and the other bar.
    m_box->Layout();
}

// Uses the setters so that the widget and the layout follow. Kind and owning box stay, so a
// horizontal bar can take over a vertical one's settings.
void TphScrollBar::Assign(const TphScrollBar &other)
{
    SetVisible(other.m_visible);
    SetMin(other.m_min);
    SetMax(other.m_max);
    SetSmallChange(other.m_smallChange);
    SetLargeChange(other.m_largeChange);
    SetPosition(other.m_position);
    m_thumbValue = other.m_thumbValue;
}

void TphScrollBar::HandleScroll(int code, int trackPosition)
{
    int position = 0;
    switch (code) {
    case scLineUp:
        position = m_position - m_smallChange;
        break;
    case scLineDown:
        position = m_position + m_smallChange;
        break;
    case scPageUp:
        position = m_position - m_largeChange;
        break;
    case scPageDown:
        position = m_position + m_largeChange;
        break;
    case scThumbPosition:
    case scThumbTrack: {
        // Dragging moves in whole steps: with a thumb value of 10, a track position of 47 becomes
        // 40. The steps count from 0, not from m_min, and the lower limit of 1 avoids a division
        // by zero.
        const int step = std::max(1, m_thumbValue);
        position = trackPosition - trackPosition % step;
        break;
    }
    case scTop:
        position = m_min;
        break;
    case scBottom:
        position = m_max;
        break;
    case scEndScroll:
        return;
    default:
        position = 0;
        break;
    }
    // std::clamp needs a lower bound not above the upper one, hence the inner max. A page down by
    // 10 from 95 with a maximum of 100 ends at 100.
    position = std::clamp(position, m_min, std::max(m_min, m_max));
    // Must be kept before SetPosition overwrites it. Changed is then called even when the position
    // stays the same, for instance at the end of the range.
    m_previousPosition = m_position;
    SetPosition(position);
    m_box->Changed(*this);
}

TphScrollBox::TphScrollBox(QWidget *parent)
    : QFrame(parent), m_horz(this, sbHorizontal), m_vert(this, sbVertical),
      m_horzBar(new QScrollBar(Qt::Horizontal, this)), m_vertBar(new QScrollBar(Qt::Vertical, this)),
      m_client(new QWidget(this))
{
    resize(185, 41);
    SetBorderStyle(bsSingle);
    for (TphScrollBar *settings : {&m_horz, &m_vert}) {
        QScrollBar *bar = settings->Bar();
        settings->PassRange();
        // actionTriggered reports what the user does, not values set by the program. The captured
        // pointer is to a member of this box, not to the loop's list, so it stays valid.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, settings](int action) { BarAction(*settings, action); });
    }
    Layout();
}

TphScrollBox::~TphScrollBox() = default;

void TphScrollBox::BarAction(TphScrollBar &bar, int action)
{
    QScrollBar *shown = bar.Bar();
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = scLineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = scLineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = scPageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = scPageDown;
        break;
    case QAbstractSlider::SliderMove:
        code = scThumbTrack;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = scTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = scBottom;
        break;
    default:
        return;
    }
    // During actionTriggered the slider position has already moved, while value() still holds the
    // old one.
    bar.HandleScroll(code, shown->sliderPosition());
    // The shown bar follows the position the settings chose, not its own step.
    shown->setSliderPosition(bar.Position());
}

void TphScrollBox::Changed(TphScrollBar &bar)
{
    Q_EMIT OnChange(&bar, bar.Kind());
}

void TphScrollBox::SetBorderStyle(int style)
{
    m_borderStyle = style;
    if (style == bsSingle)
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else
        setFrameStyle(QFrame::NoFrame);
    // The frame's width changes contentsRect, from which the layout is computed.
    Layout();
}

void TphScrollBox::SetFlat(bool flat)
{
    if (!FlatScrollBarsAvailable() || flat == m_flat)
        return;
    m_flat = flat;
}

// QRect::bottom() is the last row inside, hence the + 1: with rows 0 to 40 and a bar 15 high, the
// bar starts at 26 and the client keeps rows 0 to 25. When both bars show, each stops short of the
// other and the corner stays free. The lower limits of 0 keep sizes from going negative in a tiny
// box.
void TphScrollBox::Layout()
{
    const QRect inside = contentsRect();
    const bool horz = m_horz.Visible();
    const bool vert = m_vert.Visible();
    const int h = horz ? m_horzBar->sizeHint().height() : 0;
    const int w = vert ? m_vertBar->sizeHint().width() : 0;
    m_horzBar->setVisible(horz);
    m_vertBar->setVisible(vert);
    m_horzBar->setGeometry(inside.left(), inside.bottom() + 1 - h, std::max(0, inside.width() - w), h);
    m_vertBar->setGeometry(inside.right() + 1 - w, inside.top(), w, std::max(0, inside.height() - h));
    m_client->setGeometry(inside.left(), inside.top(), std::max(0, inside.width() - w),
                          std::max(0, inside.height() - h));
}

void TphScrollBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Comes before OnResize so that its receivers find the client area at its new size.
    Layout();
    Q_EMIT OnResize();
}
