#pragma once

#include "foundation/busy_feedback.h"
#include "foundation/types.h"

// What a date ruler asks of the plan document it shows. The ruler never changes the plan
// itself: when its days are rebuilt it hands the new period over, and the document does the
// rest (its period, recalculating its bars, the time axis of its time-space diagram, and
// dropping the date bookmarks that fall outside).
class TKX_RulerDocument
{
public:
    virtual ~TKX_RulerDocument() = default;
    // The ruler's days now run from start to end: take them as the plan's period and
    // recalculate.
    virtual void ApplyRulerPeriod(TDateTime start, TDateTime end) = 0;
    // Deletes the date bookmarks outside the plan's period.
    virtual void DeleteDateBookmarksOutsidePeriod() = 0;
};

// What a date ruler asks of the chart that owns it, the busy feedback while it rebuilds its days
// included.
class TKX_RulerChart : public virtual TKX_BusyFeedback
{
public:
    virtual ~TKX_RulerChart() = default;
    // The document the chart shows; null when none.
    virtual TKX_RulerDocument *RulerDocument() const = 0;
    // The ruler rebuilt its days: the chart repaints and recomputes its scroll ranges.
    virtual void RulerDaysRebuilt() = 0;
};
