/*
 * Stores the values of a style and passes real changes on to the chart through the group. Each
 * setter returns early on an equal value, which spares a repaint.
 */
#include "document/styles/style.h"

#include "document/styles/style_list.h"
#include "foundation/conversion_helpers.h"

void TKX_Style::Changed()
{
    // A style without a group repaints nothing, so it can be filled in before it joins one.
    if (m_group)
        m_group->RepaintChart();
}

void TKX_Style::SetColor(TColor color)
{
    if (m_color == color)
        return;
    m_color = color;
    Changed();
}

void TKX_Style::SetBrushStyle(TKX_BrushStyle style)
{
    if (m_brushStyle == style)
        return;
    m_brushStyle = style;
    Changed();
}

void TKX_Style::SetMilestone(bool milestone)
{
    if (m_milestone == milestone)
        return;
    m_milestone = milestone;
    Changed();
}

void TKX_Style::SetFixedMilestone(bool fixedMilestone)
{
    if (m_fixedMilestone == fixedMilestone)
        return;
    m_fixedMilestone = fixedMilestone;
    Changed();
}

QString TKX_Style::ColumnValuesText() const
{
    return JoinSemicolonList(ColumnValues);
}

void TKX_Style::SetColumnValuesText(const QString &text)
{
    // Unlike the setters above, this does not repaint the chart.
    SplitSemicolonList(text, ColumnValues);
}
