#pragma once

#include <QImage>

#include <array>

// The small pictures of the chart besides its bars: the marks that the activity table draws in
// its node cells (an open or closed multi bar, an open or closed group bar, a bar with notes, a
// bar with the health-and-safety mark) and the check mark that stands for a completed milestone
// on the target/actual layer. All are drawn by this code once, on a transparent ground.
enum class TKX_ChartMark : quint8 {
    MultiOpen = 0,   // "MULOPEN"
    MultiClosed = 1, // "MULCLOSE"
    GroupOpen = 2,   // "SMLOPEN"
    GroupClosed = 3, // "SMLCLOSE"
    Note = 4,        // "NOTE"
    SiGe = 5,        // "SIGEGRID"
};

class TKX_ChartMarks
{
public:
    static constexpr int Count = 6;
    // Node-cell marks are 16 x 16 pixels, the check mark 16 x 12.
    TKX_ChartMarks();

    const QImage &Mark(TKX_ChartMark mark) const { return m_marks[size_t(mark)]; }
    const QImage &CheckMark() const { return m_checkMark; }

private:
    std::array<QImage, Count> m_marks;
    QImage m_checkMark;
};
