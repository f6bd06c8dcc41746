#pragma once

#include "foundation/clock.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <vector>

class TKX_BarDocument;

// The sample plans shipped in examples/, built through the operations a user's edits go
// through (bars placed and dated, rows grouped, links applied so that they move their
// successors), so that the files are plans the program could have made and written. The benchmarks build
// their large plans here too.
namespace ExamplePlans
{

// A clock that moves on by one second each time it is asked: every bar and note gets a serial
// of its own without searching for a free one, and the same build gives the same file. Its
// times are whole milliseconds, as the system clock's are, so that they read back as written.
class TickingClock : public TKX_Clock
{
public:
    explicit TickingClock(TDateTime start)
        : m_day(std::floor(start)), m_ms(std::llround((start - std::floor(start)) * kMsPerDay))
    {
    }
    TDateTime Now() const override
    {
        m_ms += 1000;
        if (m_ms >= kMsPerDay) {
            m_ms -= kMsPerDay;
            m_day += 1;
        }
        return m_day + double(m_ms) / kMsPerDay;
    }

private:
    static constexpr qint64 kMsPerDay = 86400000;
    mutable double m_day;
    mutable qint64 m_ms;
};

// What a build made, outside the target/actual layer (whose bars the plan file does not hold),
// and the messages its operations told the user (none for a plan that editing could make).
struct Census {
    int Bars = 0;
    int Links = 0;
    int Groups = 0;
    int Milestones = 0;
    int Notes = 0;
    QStringList Messages;
};

// Prepares an empty document as the program opens a new plan: the data folder, the default
// calendar (D_BW.cal) and column profile (ZIVIZAV.KVF) from it, and the project frame.
// The folder may be given relative to the working folder. False when the folder lacks one of
// the files or the document does not take the calendar.
bool Prepare(TKX_BarDocument &document, const QString &dataFolder, int year, int months);

// A building-shell schedule: about 60 activities in groups, links of every type with waiting
// times, notes, bar texts, a shape, a label, a target layer and an actual layer whose bars are
// counterparts of the target bars.
Census BuildShellSchedule(TKX_BarDocument &document);
// A small health-and-safety plan: site measures in groups with notes and a bookmark.
Census BuildSafetyPlan(TKX_BarDocument &document);
// A generated plan of the given number of activities in groups of twenty, with one link into
// every activity but the first of its group (links of all four types), twelve column values per
// bar, a note on every tenth bar and a bar text on every fifth. The same count gives the same
// plan.
Census BuildGeneratedPlan(TKX_BarDocument &document, int activities);

// The model plans behind the plan templates shipped in the system data folder: a small plan of
// common building work in groups, each activity following the one before (end to start), each
// group following the last activity of the one before. The file is the model plan's name in the
// system data folder, the template file the *.kvt file that names it.
struct TemplatePlan {
    const char *File;
    const char *TemplateFile;
    const char *Title;
    int Months;
};
// Einfamilienhaus, Dachsanierung, Innenausbau.
const std::vector<TemplatePlan> &TemplatePlans();
// Builds the model plan of one of TemplatePlans() (by its index).
Census BuildTemplatePlan(TKX_BarDocument &document, int index);
// A time-space plan of a road of 6.4 km: earthworks, drainage and paving as lines and areas
// over the route, with the diagram's ruler settings.
Census BuildRoadPlan(TKX_BarDocument &document);

// A plan as planners write them, of the given number of bars on four layers: formatted cells of
// two lines with fonts, colours and runs, a note and a bar text on every bar, and links into two
// of every three bars. The same count gives the same plan.
Census BuildRichPlan(TKX_BarDocument &document, int bars);

// A plan as an independent program writes them, of the given number of bars on four layers:
// texts that rarely repeat, formatted cells of two lines and a bar text on every bar, a note on
// one bar in twenty, and links into about two of every three bars, in short chains that branch
// (each bar follows one predecessor); a chain of three bars or more is a group's. The first
// chain of the first layer is the plan's largest tree of successors: 75 bars in a plan of
// 1,000, 225 in one of 10,000 and 230 from there on, as outside measurements found them. The
// same count gives the same plan.
Census BuildForeignPlan(TKX_BarDocument &document, int bars);
// The number of bars in the largest tree of successors of BuildForeignPlan's plan.
int ForeignPlanLargestTree(int bars);

// Saves the plan as the program does, with a plan header attached for the time of the save.
bool Save(TKX_BarDocument &document, const QString &path, QString *error = nullptr);

} // namespace ExamplePlans
