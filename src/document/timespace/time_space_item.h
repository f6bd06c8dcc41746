#pragma once

#include "foundation/types.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class TKX_BarNode;
class TKX_TimeSpaceList;

// The way units of a time-space plan, as the file stores them.
enum TKX_WayUnit : int { wuKilometre = 0, wuMetre = 1, wuMile = 2, wuFoot = 3 };

// Which way value follows when another one is set.
enum TKX_WayFixing : int { wfNone = 0, wfStartFollows = 1, wfEndFollows = 2, wfLengthFollows = 3 };

// The shapes an item is drawn in.
enum TKX_TSShape : int { tssLine = 0, tssRectangle = 1, tssClosedLowerLeft = 2, tssClosedUpperRight = 3 };

// One object of a time-space diagram: a bar (or, as the project item, the plan itself) seen as
// a line or area from a way start to a way end over its dates. The item keeps its dates in step
// with its bar and derives its performance (way units per day of the bar's duration type) from
// way length and duration. The three way values obey end = start + Direction x length whenever
// a fixing mode couples them; without one they are independent (so that reading takes the
// stored values as they are).
class TKX_TimeSpaceItem
{
public:
    static constexpr int kTypeProject = 1;
    static constexpr int kTypeBar = 2;

    // With a bar of a document: starts at the project's way start with the project's length
    // (scaled by the done percent on a target/actual layer) and the bar's dates.
    explicit TKX_TimeSpaceItem(TKX_BarNode *bar, TKX_TimeSpaceList *owner = nullptr);
    ~TKX_TimeSpaceItem();
    TKX_TimeSpaceItem(const TKX_TimeSpaceItem &) = delete;
    TKX_TimeSpaceItem &operator=(const TKX_TimeSpaceItem &) = delete;

    TKX_BarNode *Bar() const { return m_bar; }
    // The serial the bar had when the item was tied to it: tells a freed bar from a live one.
    double BarSerial() const { return m_barSerial; }
    TKX_TimeSpaceList *Owner() const { return m_owner; }
    void SetOwner(TKX_TimeSpaceList *owner) { m_owner = owner; }

    int Type = 0;
    int FixingMode = wfNone;

    // ---- texts ----
    const QString &Text() const { return m_text; }
    void SetText(const QString &text);
    int TextType() const { return m_textType; }
    void SetTextType(int type);
    bool TextVisible() const { return m_textVisible; }
    void SetTextVisible(bool visible);
    // The bar's activity text, or its caption with line breaks as blanks; empty without a bar.
    QString GetBarText() const;
    int Measurement() const { return m_measurement; }
    void SetMeasurement(int unit);
    // "km", "m", "Ml", "ft"; empty for another unit.
    QString GetMeasurementText() const;
    static QString MeasurementText(int unit);
    // What follows a way quantity in a cell or bar text: a blank and the unit, or the unit per
    // day for a performance ("12,50 m/Tag").
    QString QuantitySuffix(bool perDay) const;

    // ---- way ----
    double WayStart() const { return m_wayStart; }
    double WayEnd() const { return m_wayEnd; }
    double Way() const { return m_way; }
    int Direction() const { return m_direction; }
    void SetWayStart(double value);
    void SetWayEnd(double value);
    void SetWayLength(double value);
    double Performance() const { return m_performance; }
    void SetPerformance(double value);
    // The chainage the work has reached at a date (0 outside the item's dates).
    double WayAtDate(bool endOfDay, TDateTime date) const;
    // After reading the three values independently: the direction the stored ends show.
    void DirectionFromEnds();

    // ---- dates ----
    TDateTime StartDate() const { return m_startDate; }
    TDateTime EndDate() const { return m_endDate; }
    // Refreshed from the bar (bar items) or the document's frame (project items with a bar).
    TDateTime GetStartDate();
    TDateTime GetEndDate();
    void SetStartDate(TDateTime date);
    void SetEndDate(TDateTime date);
    double Duration() const { return m_duration; }
    void SetDuration(double days);
    void SyncWithBar();

    // ---- look ----
    int PenStyle = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 clear
    int PenWidth = 3;
    int Shape() const { return m_shape; }
    void SetShape(int shape);
    const QString &FontText() const { return m_fontText; }
    void SetFontText(const QString &text) { m_fontText = text; }

    // ---- diagram state ----
    double VisibleWayStart = 0, VisibleWayEnd = 0;
    TDateTime VisibleStartDate = 0, VisibleEndDate = 0;
    QRectF Rect;                    // pixel rectangle in the diagram, normalised
    std::vector<QPointF> ShapePoints; // outline in pixels
    int TextAngle = 0;              // tenths of a degree
    bool Shown = false;
    bool Selected = false;
    bool Shadow = false;
    bool InWindow = true;
    bool Dragging = false;
    // Key lines of the item this program does not know, written back after its own.
    QStringList ForeignKeys;

    // Owner, type, texts, way, unit, dates, performance, pen, font, shape and duration.
    void Assign(TKX_TimeSpaceItem &source);
    // Assign and the caption's kind and visibility: an item made the same as another (a copied
    // bar's, a bar put back from the snapshot). Its outline is made anew at the next layout.
    void CopyFrom(TKX_TimeSpaceItem &source);
    // The bar's serial as it is now (the item tells a freed bar from a live one by it).
    void TieToBar();
    // The item's key lines with the number given (no change to the item).
    void WriteKeys(QStringList &lines, int number) const;

private:
    void Changed();
    void RangeTest(bool end);
    void RecountDuration();
    int DurationKind() const;

    TKX_BarNode *m_bar = nullptr;
    double m_barSerial = 0;
    TKX_TimeSpaceList *m_owner = nullptr;
    bool m_quiet = false;
    QString m_text;
    int m_textType = 0;
    bool m_textVisible = true;
    int m_measurement = wuKilometre;
    double m_wayStart = 0, m_wayEnd = 0, m_way = 0;
    int m_direction = 1;
    double m_performance = 0;
    TDateTime m_startDate = 0, m_endDate = 0;
    double m_duration = 0;
    int m_shape = tssLine;
    QString m_fontText = QStringLiteral("Arial;8;clBlack");
};
