/*
 * Turns a crew planning that has been read into the bars of a plan, and works out the months such
 * a plan shows. BuildCrewPlan walks contractors, crews and projects in their stored order and adds
 * one bar for each; a running row number, passed by reference, puts each bar one row below the one
 * before. A parent bar is created before its children, so that they can point to it.
 */
#include "exchange/crew_plan_import.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "exchange/crew_plan_file.h"
#include "foundation/date_helpers.h"

namespace
{

void SetCrewColumn(TKX_BarNode &bar, const char *column, const QString &value)
{
    if (TKX_CalendarField *field = bar.FieldValues().FindByName(QString::fromLatin1(column)))
        field->SetValue(value);
}

TKX_BarNode &NewCrewBar(TKX_CalendarLayer &layer, int &row)
{
    TKX_BarDocument &document = *layer.GetDocument();
    if (document.RowCount() < row)
        document.SetRowCount(row);
    // BuildCrewPlan keeps references to the group and crew bars while further bars are added, so a
    // bar must not move in memory when the layer grows.
    TKX_BarNode *bar = layer.Bars().AddBar();
    bar->SetRow(row++);
    return *bar;
}

} // namespace

TKX_CrewPlanSpan CrewPlanSpan(const TKX_KolonnenPlanung &planning)
{
    // Without a project that has dates the plan shows this month and the next.
    if (planning.LatestEnd() < planning.EarliestStart()) {
        // Read once, so that both ends of the span come from the same day even when midnight
        // passes in between.
        const TDateTime today = Today();
        return {StartOfMonthDate(today), EndOfMonthDate(IncMonthClamped(1, today))};
    }
    // Projects from 12 March to 20 May give a span from 1 March to 30 June.
    return {StartOfMonthDate(planning.EarliestStart()), EndOfMonthDate(IncMonthClamped(1, planning.LatestEnd()))};
}

void BuildCrewPlan(TKX_BarDocument &document, const TKX_KolonnenPlanung &planning)
{
    TKX_CalendarLayer *layer = document.GetActiveLayer();
    if (!layer)
        return;
    int row = 1;
    for (const TKX_Unternehmer &contractor : planning.Items()) {
        TKX_BarNode &group = NewCrewBar(*layer, row);
        SetCrewColumn(group, "Spalte9", QStringLiteral("U"));
        SetCrewColumn(group, "Spalte1", contractor.Name);
        SetCrewColumn(group, "Spalte13", QString::number(contractor.Kenn));
        group.SetBarStyle(bkGroup);
        group.SetTotalAmount(contractor.Eur);
        for (const TKX_Kolonne &crew : contractor.Kolonnen) {
            TKX_BarNode &multi = NewCrewBar(*layer, row);
            SetCrewColumn(multi, "Spalte9", QStringLiteral("K"));
            SetCrewColumn(multi, "Spalte1", crew.Name);
            SetCrewColumn(multi, "Spalte12", QString::number(crew.Platz));
            multi.SetParentBar(&group);
            multi.SetBarStyle(bkMulti);
            for (const TKX_KolProjekt &project : crew.Projekte) {
                TKX_BarNode &bar = NewCrewBar(*layer, row);
                SetCrewColumn(bar, "Spalte9", project.Kurz);
                SetCrewColumn(bar, "Spalte1", project.Lang);
                SetCrewColumn(bar, "Spalte11", project.Sach);
                // The start alone decides, because a project has either both dates or none.
                if (project.Start == 0) {
                    // A project without dates is an entry without dates, kept in its crew.
                    bar.SetBarStyle(bkUndated);
                } else {
                    bar.SetStartDate(project.Start);
                    bar.SetEndDate(project.Ende);
                }
                bar.SetParentBar(&multi);
            }
            multi.SetExpand(false);
        }
    }
}
