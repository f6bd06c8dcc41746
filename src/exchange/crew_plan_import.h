#pragma once

#include "foundation/types.h"

class TKX_BarDocument;
class TKX_KolonnenPlanung;

// The span a plan built from a crew planning shows: from the first day of the earliest project
// start's month to the last day of the month after the latest project end's month.
// Without any project with dates, this month and the next.
struct TKX_CrewPlanSpan {
    TDateTime Start = 0;
    TDateTime End = 0;
};

TKX_CrewPlanSpan CrewPlanSpan(const TKX_KolonnenPlanung &planning);

// Builds the bars of a new plan in its active layer from row 1 on: a group bar for each
// contractor (its name, number and amount), below it a multi bar for each of its crews (name and
// place) and below that a bar for each of the crew's projects, with its dates (an entry without
// dates for a project without them); each crew is folded over its projects. Columns the plan's
// profile lacks are left out.
void BuildCrewPlan(TKX_BarDocument &document, const TKX_KolonnenPlanung &planning);
