#pragma once

#include "foundation/types.h"

#include <QPoint>
#include <QStringList>

#include <optional>

class QPainter;
class TKX_BarNode;
class TKX_Label;
class TKX_LabelLinkList;
struct TKX_ReportPage;

// The two ends of a leader line on the chart (chart pixels): at the bar and at the label.
struct TKX_LeaderLineEnds {
    QPoint BarPoint;
    QPoint LabelPoint;
};

// A leader line: a dotted arrow from a label to a bar. It keeps the label's distance from the
// bar in days (WaitingTime) and rows (WaitingRow), so that the label can follow the bar. The
// line is registered at its label and at its bar; both ends may be empty while a file is read.
class TKX_LabelLink
{
public:
    explicit TKX_LabelLink(TKX_LabelLinkList *list = nullptr);
    // Leaves both ends.
    ~TKX_LabelLink();
    TKX_LabelLink(const TKX_LabelLink &) = delete;
    TKX_LabelLink &operator=(const TKX_LabelLink &) = delete;

    TKX_LabelLinkList *List() const { return m_list; }
    void SetList(TKX_LabelLinkList *list) { m_list = list; }

    TKX_Label *Label() const { return m_label; }
    TKX_BarNode *Bar() const { return m_bar; }
    // Move the registration from the old end to the new one (null: none).
    void SetLabel(TKX_Label *label);
    void SetBar(TKX_BarNode *bar);

    TColor Color = 0;
    // Label DateFrom minus the bar's start, in days.
    double WaitingTime() const { return m_waitingTime; }
    void SetWaitingTime(double days) { m_waitingTime = days; }
    // The bar's row minus the label's RowFrom.
    int WaitingRow() const { return m_waitingRow; }
    void SetWaitingRow(int rows) { m_waitingRow = rows; }
    // Where the line meets the bar: 0 the middle of its span; 1 its start plus BarLinkStart
    // working minutes; 2 BarLinkStart percent of its span from the start.
    int BarConType = 0;
    double BarLinkStart() const { return m_barLinkStart; }
    void SetBarLinkStart(double value) { m_barLinkStart = value; }
    int ConType = 0;
    int LineDist = 0;
    // Index of the bar's layer; with the bar's serial it finds the bar again.
    int BarLayer = 0;
    // Serials of the two ends, kept by a copy so that the ends can be found again.
    TDateTime LabelSerial = 0;
    TDateTime BarSerial = 0;

    // Where the line runs on the chart: from the point BarConType gives on the bar (its top
    // when the label ends above the bar's row, else its bottom) to the label's near corner.
    // None when an end is missing or the bar is not shown on the chart.
    std::optional<TKX_LeaderLineEnds> ScreenEnds() const;
    // A dotted line in the line's colour with a filled arrow head at the bar, when one end lies
    // below the chart's top and one above its bottom.
    void Paint(QPainter &painter) const;
    // A solid line from the middle of the printed bar to the printed label's corner with an
    // arrow head at the bar, on a page that printed both.
    void Print(const TKX_ReportPage &page) const;

    // Copies ConType, BarConType, LineDist and Color. With ends: the label is found by the
    // source's label serial in the document's labels and the bar by its serial in any layer, and
    // the distances are taken; without: the serials are stored and the distances copied.
    void Assign(const TKX_LabelLink &other, bool withEnds);
    // Deletes the line from its list.
    void Remove();

    QStringList ExtraLines;
    void AddExtraLine(const QString &line);

private:
    TKX_LabelLinkList *m_list;
    TKX_Label *m_label = nullptr;
    TKX_BarNode *m_bar = nullptr;
    double m_waitingTime = 0;
    int m_waitingRow = 0;
    double m_barLinkStart = 0;
};
