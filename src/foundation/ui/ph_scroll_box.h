#pragma once

#include <QFrame>

class QScrollBar;
class TphScrollBox;

// Scroll codes of a bar action, as the window bars report them.
enum TphScrollCode : int {
    scLineUp = 0,
    scLineDown = 1,
    scPageUp = 2,
    scPageDown = 3,
    scThumbPosition = 4,
    scThumbTrack = 5,
    scTop = 6,
    scBottom = 7,
    scEndScroll = 8,
};

// Kinds of the two bars of a scroll box.
enum TphScrollBarKind : int {
    sbHorizontal = 0,
    sbVertical = 1,
};

// The settings of one bar of a scroll box. The box's owner sets the range and steps; every
// value set is passed to the bar the box shows.
class TphScrollBar
{
public:
    TphScrollBar(TphScrollBox *box, TphScrollBarKind kind);

    TphScrollBarKind Kind() const { return m_kind; }
    int Min() const { return m_min; }
    void SetMin(int value);
    int Max() const { return m_max; }
    void SetMax(int value);
    int SmallChange() const { return m_smallChange; }
    void SetSmallChange(int value) { m_smallChange = value; }
    int LargeChange() const { return m_largeChange; }
    void SetLargeChange(int value);
    int Position() const { return m_position; }
    void SetPosition(int value);
    // The thumb snaps to multiples of this value while it is dragged.
    int ThumbValue() const { return m_thumbValue; }
    void SetThumbValue(int value) { m_thumbValue = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    // The position before the last change by a bar action.
    int PreviousPosition() const { return m_previousPosition; }
    // Page size of the shown bar.
    int PageSize() const { return m_pageSize; }

    // Takes every setting of another bar.
    void Assign(const TphScrollBar &other);

    // The new position for a bar action (limited to Min .. Max); trackPosition is where the
    // thumb was dragged to. Sets it and tells the box, except for the end of scrolling, which
    // changes nothing.
    void HandleScroll(int code, int trackPosition = 0);

private:
    friend class TphScrollBox;
    QScrollBar *Bar() const;
    void PassRange() const;

    TphScrollBox *m_box;
    TphScrollBarKind m_kind;
    int m_min = 0;
    int m_max = 100;
    int m_smallChange = 1;
    int m_largeChange = 10;
    int m_position = 0;
    int m_thumbValue = 1;
    bool m_visible = true;
    int m_pageSize = 1;
    int m_previousPosition = 0;
};

// A box with a horizontal and a vertical scroll bar that scrolls nothing itself: every bar
// action is reported through OnChange and the owner scrolls its contents (the bar chart scrolls
// its dates and rows). Children go into Client(), the area between the bars.
//
// Flat scroll bars are not offered on this platform: Flat stays false.
class TphScrollBox : public QFrame
{
    Q_OBJECT
public:
    enum BorderStyles : int {
        bsNone = 0,
        bsSingle = 1,
    };

    explicit TphScrollBox(QWidget *parent = nullptr);
    ~TphScrollBox() override;

    TphScrollBar &HorzScrollBar() { return m_horz; }
    TphScrollBar &VertScrollBar() { return m_vert; }
    // Copies the settings of the bar given.
    void SetHorzScrollBar(const TphScrollBar &bar) { m_horz.Assign(bar); }
    void SetVertScrollBar(const TphScrollBar &bar) { m_vert.Assign(bar); }
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int style);
    bool Flat() const { return m_flat; }
    // Changes nothing unless flat scroll bars are available (never here).
    void SetFlat(bool flat);
    static bool FlatScrollBarsAvailable() { return false; }

    // The area between the bars where the owner places its controls.
    QWidget *Client() const { return m_client; }
    // The bars shown (for tests and the owner's layout).
    QScrollBar *HorizontalBar() const { return m_horzBar; }
    QScrollBar *VerticalBar() const { return m_vertBar; }

Q_SIGNALS:
    void OnChange(TphScrollBar *bar, int kind);
    void OnResize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TphScrollBar;
    void BarAction(TphScrollBar &bar, int action);
    void Layout();
    void Changed(TphScrollBar &bar);

    TphScrollBar m_horz;
    TphScrollBar m_vert;
    QScrollBar *m_horzBar;
    QScrollBar *m_vertBar;
    QWidget *m_client;
    int m_borderStyle = bsSingle;
    bool m_flat = false;
};
