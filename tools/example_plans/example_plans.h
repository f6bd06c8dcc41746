#pragma once

#include "foundation/clock.h"

#include <QString>

class TKX_BarDocument;

// The sample plans shipped in examples/, built through the document's own operations so that
// the files are what the program writes. The benchmarks build their large plans here too.
namespace ExamplePlans
{

// A clock that moves on by one second each time it is asked: every bar and note gets a serial
// of its own without searching for a free one, and the same build gives the same file.
class TickingClock : public TKX_Clock
{
public:
    explicit TickingClock(TDateTime start) : m_now(start) {}
    TDateTime Now() const override { return m_now += 1.0 / 86400.0; }

private:
    mutable TDateTime m_now;
};

// Prepares an empty document as the program opens a new plan: the data folder, the default
// calendar (D_BW.cal) and column profile (ZIVIZAV.KVF) from it, and the project frame.
// The folder may be given relative to the working folder. False when the folder lacks one of
// the files or the document does not take the calendar.
bool Prepare(TKX_BarDocument &document, const QString &dataFolder, int year, int months);

// A building-shell schedule: about 60 activities in groups, links of every type with waiting
// times, notes, bar texts, a shape, a label, a target layer and an actual layer whose bars are
// counterparts of the target bars.
void BuildShellSchedule(TKX_BarDocument &document);
// A small health-and-safety plan: site measures in groups with notes and a bookmark.
void BuildSafetyPlan(TKX_BarDocument &document);
// A generated plan of the given number of activities in groups of twenty, with about 1.5 links
// per activity, twelve column values per bar, a note on every tenth bar and a bar text on every
// fifth. The same count gives the same plan.
void BuildGeneratedPlan(TKX_BarDocument &document, int activities);

} // namespace ExamplePlans
