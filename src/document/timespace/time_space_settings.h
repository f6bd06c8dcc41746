#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TKX_TimeSpaceItem;

// The look of a time-space diagram kept with the plan ([TimeSpaceCalendar]) and the project
// item that holds the plan's way range and unit. The plan header owns one; the diagram works
// on it directly.
class TKX_TSCalendarHeader
{
public:
    TKX_TSCalendarHeader();
    ~TKX_TSCalendarHeader();
    TKX_TSCalendarHeader(const TKX_TSCalendarHeader &) = delete;
    TKX_TSCalendarHeader &operator=(const TKX_TSCalendarHeader &) = delete;

    static constexpr int kMinLabelSteps = 1;
    static constexpr int kMaxLabelSteps = 100;

    TKX_TimeSpaceItem &HeaderItem() const { return *m_item; }

    int Color = 0xFFFFFF;
    int ParentHeight = 100;
    bool TimePrintLines = true;
    QString TimeLabelFontText = QStringLiteral("Arial;8;clBlack;");
    QString Title;
    QString TitleFontText = QStringLiteral("Arial;10;clBlack;Fett");
    double Scaling() const { return m_scaling; }
    // A negative or non-finite step is refused (false, nothing changes); 0 means automatic.
    bool SetScaling(double scaling);
    int LabelSteps() const { return m_labelSteps; }
    // Steps below 1 or above 100 are refused (false, nothing changes).
    bool SetLabelSteps(int steps);
    QString LabelFontText = QStringLiteral("Arial;8;clBlack;");
    bool PrintLines = true;
    QString WayGraphic;
    bool WayGraphicGray = false;
    bool PaintGraphic = false;
    bool PrintGraphic = false;
    // The section was read from the plan or the diagram was shown: it is written.
    bool Present = false;
    // Key lines of the section this program does not know.
    QStringList ForeignKeys;

    // Everything, the project item's way range and unit included.
    void Assign(const TKX_TSCalendarHeader &other);

    // Lines after the section header up to its end; bad numbers take the defaults.
    void ReadSection(const QStringList &lines);
    void WriteSection(QStringList &lines) const;

private:
    std::unique_ptr<TKX_TimeSpaceItem> m_item;
    double m_scaling = 1.0;
    int m_labelSteps = 1;
};
