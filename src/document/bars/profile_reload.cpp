#include "document/bars/profile_reload.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/value_services.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_canvas.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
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

void ReloadProfile(TKX_BarDocument &document)
{
    TKX_ProfilDef &profile = document.Profile();
    QStringList hidden;
    for (int i = 0; i < profile.Count(); ++i)
        if (!profile.GetField(i)->Visible())
            hidden << profile.GetField(i)->IntName();

    const TKX_PlanHeader *header = document.PlanHeader();
    const QString fileName = header ? header->ProfileFile() : profile.FileName();
    profile.ClearFields();
    document.LoadProfile(fileName);
    for (const QString &name : hidden)
        if (TKX_ProfilField *column = profile.FindByIntName(name))
            column->SetVisible(false);

    TKX_ChartHost &chart = document.Chart();
    chart.Table().UpdateColumns();
    chart.Canvas().RepaintVisibleArea();

    // Every layer's bars: values of a layer left on the old columns would be read against the
    // reloaded profile's column numbers.
    for (const auto &layer : document.Layers()) {
        for (const auto &bar : layer->Bars()) {
            TKX_ValueServices::RebuildFieldValues(document, *bar);
            RebuildBarTexts(*bar, profile);
            chart.Table().UpdateBarCells(bar.get());
        }
    }
    chart.Table().UpdateGridRows();
    document.DocumentChanged();
    chart.Canvas().Repaint();
}
