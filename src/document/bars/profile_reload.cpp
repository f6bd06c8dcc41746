#include "document/plan/bar_document.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/value_services.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_canvas.h"
#include "document/charthost/chart_host.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/plan_header.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"

#include <QStringList>

namespace
{

// The bar's texts anew from the profile's list; each new text takes over what the user set on
// the bar's old text at the same position. The column of an old text stays only when it was
// chosen in the plan; otherwise the reloaded profile decides which column a position shows.
void RebuildBarTexts(TKX_BarNode &bar, const TKX_ProfilDef &profile)
{
    TKX_BarTextList old(&bar);
    old.AppendCopies(bar.BarTexts());
    TKX_BarTextList &texts = bar.BarTexts();
    texts.ClearBarTexts();
    texts.AssignWithAllPositions(profile.BarTexts());
    for (int i = 0; i < texts.Count(); ++i) {
        TKX_BarText *text = texts.GetBarText(i);
        const TKX_BarText *before = old.FindByPosition(text->Position());
        if (!before)
            continue;
        text->SetFont(before->Font());
        text->SetFontColor(before->FontColor());
        text->SetVisible(before->Visible());
        text->SetValue(before->Value());
        if (before->PlanField())
            text->SetFieldName(before->FieldName());
        text->SetPlanField(before->PlanField());
    }
}

} // namespace

void TKX_BarDocument::ReloadProfile()
{
    QStringList hidden;
    for (int i = 0; i < m_profile->Count(); ++i)
        if (!m_profile->GetField(i)->Visible())
            hidden << m_profile->GetField(i)->IntName();

    const QString fileName = m_planHeader ? m_planHeader->ProfileFile() : m_profile->FileName();
    m_profile->ClearFields();
    LoadProfile(fileName);
    for (const QString &name : hidden)
        if (TKX_ProfilField *column = m_profile->FindByIntName(name))
            column->SetVisible(false);

    TKX_ChartHost &chart = Chart();
    chart.Table().UpdateColumns();
    chart.Canvas().RepaintVisibleArea();

    // Every layer's bars: values of a layer left on the old columns would be read against the
    // reloaded profile's column numbers.
    for (const auto &layer : Layers()) {
        for (const auto &bar : layer->Bars()) {
            TKX_ValueServices::RebuildFieldValues(*this, *bar);
            RebuildBarTexts(*bar, *m_profile);
            chart.Table().UpdateBarCells(bar.get());
        }
    }
    chart.Table().UpdateGridRows();
    DocumentChanged();
    chart.Canvas().Repaint();
}
