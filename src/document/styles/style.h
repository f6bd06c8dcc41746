#pragma once

#include "foundation/brush_style.h"
#include "foundation/types.h"

#include <QString>
#include <QStringList>

class TKX_StyleList;

// A named look for bars: colour, fill pattern, milestone kind and the column values that are
// filled into a bar's columns when the style is applied. Styles live in a group
// (TKX_StyleList), which owns them; the style file keeps them outside the plans.
class TKX_Style
{
public:
    TKX_Style() = default;
    TKX_Style(const TKX_Style &) = delete;
    TKX_Style &operator=(const TKX_Style &) = delete;

    QString Caption;
    double SerialNr = 0; // identity: the moment the style was made
    int Priority = 0;
    int SortIndex = 0;   // position in the group when it is saved
    // One entry per value: column name, "=", value (empty entries carry no value).
    QStringList ColumnValues;

    TKX_StyleList *Group() const { return m_group; }
    void SetGroup(TKX_StyleList *group) { m_group = group; }

    TColor Color() const { return m_color; }
    TKX_BrushStyle BrushStyle() const { return m_brushStyle; }
    bool Milestone() const { return m_milestone; }
    bool FixedMilestone() const { return m_fixedMilestone; }
    // Each stores a changed value; the chart of the group's document repaints.
    void SetColor(TColor color);
    void SetBrushStyle(TKX_BrushStyle style);
    void SetMilestone(bool milestone);
    void SetFixedMilestone(bool fixedMilestone);

    // The column values as the style file holds them: ";"-separated, double quotes around
    // values with blanks or separators.
    QString ColumnValuesText() const;
    void SetColumnValuesText(const QString &text);

private:
    void Changed();

    TKX_StyleList *m_group = nullptr;
    TColor m_color = 0;
    TKX_BrushStyle m_brushStyle = bsSolid;
    bool m_milestone = false;
    bool m_fixedMilestone = false;
};
