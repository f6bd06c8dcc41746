// Operations of the document on the whole plan: recalculating all bars, building the day list
// of the project frame, re-reading the calendar, the plan type and the column groupings of the
// Unterlage and SiGe plans.

#include "document/plan/bar_document.h"

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/charthost/chart_host.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/col_book_list.h"
#include "document/planfile/plan_storage.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_types.h"
#include "document/scheduling/link_checks_held.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/schedule_days.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

using namespace ScheduleDays;

namespace
{

// Restores the document's switches that an operation changes for its duration; the link checks
// are held for as long.
class SwitchesScope
{
public:
    explicit SwitchesScope(TKX_BarDocument &document)
        : m_document(document), m_linkChecks(document), m_updating(document.IsUpdating()),
          m_suppress(document.SuppressActualTransfer)
    {
    }
    ~SwitchesScope()
    {
        m_document.SuppressActualTransfer = m_suppress;
        m_document.SetUpdating(m_updating);
    }
    SwitchesScope(const SwitchesScope &) = delete;
    SwitchesScope &operator=(const SwitchesScope &) = delete;

private:
    TKX_BarDocument &m_document;
    TKX_LinkChecksHeld m_linkChecks;
    bool m_updating;
    bool m_suppress;
};

// A free row of the layer for a bar that must leave its row: the first row without bars after
// the last used one, grown when there is none.
int FreeRow(TKX_BarDocument &document, TKX_CalendarLayer &layer)
{
    int last = 0;
    for (int row = 1; row <= layer.GetRowCount(); ++row)
        if (TKX_CalendarRow *object = layer.GetRow(row); object && object->HasBars())
            last = row;
    if (last + 1 > document.RowCount())
        document.SetRowCount(last + 1);
    return last + 1;
}

// An undated entry has no dates, duration or minutes, in its values either.
void ClearDates(TKX_BarNode &bar)
{
    for (int kind : {int(blkStartDate), int(blkEndDate), int(blkDuration), int(blkDurationMinutes)})
        if (bar.FieldByLink(kind))
            bar.SetValueByLink(kind, QString());
    bar.StartDate = 0;
    bar.EndDate = 0;
    bar.Duration = 0;
    bar.DurationMinutes = 0;
}

// The date's day is one of the days.
bool WithinDays(const TKX_DayList &days, TDateTime date)
{
    const double day = std::floor(date);
    return day >= std::floor(days.GetStartDateTime()) && day <= std::floor(days.GetEndDateTime());
}

} // namespace

// ---- recalculate --------------------------------------------------------------------------------

void TKX_BarDocument::Recalculate(bool fromFile)
{
    // The days know their date bookmarks again (the day list may have been built anew).
    ColBookMarks().RegisterAll();
    bool anyBar = false;
    for (const auto &layer : Layers())
        if (layer->Category != latSollIstLayer && layer->Bars().Count() > 0)
            anyBar = true;
    if (!anyBar)
        return;
    m_linkScheduler->InstallServices();
    SwitchesScope switches(*this);
    SetUpdating(true);
    TKX_DayList *days = DayList();
    const bool hasDays = days && !days->IsEmpty();
    const bool anyLink = Links().Count() > 0;
    // The locale's formats do not change during the pass.
    const quint64 formats = TKX_ValueServices::FormatsStamp();

    for (const auto &layerItem : Layers()) {
        TKX_CalendarLayer &layer = *layerItem;
        if (layer.Category == latSollIstLayer)
            continue;
        TKX_BarNodeItems &items = layer.Bars();
        // A file reader writes the parents directly.
        items.HierarchyChanged();
        std::vector<TKX_BarNode *> children;
        // The list is copied: a kind change or a repaired hierarchy does not change it, but bars
        // may be added by the transfer to the target/actual layer (another collection).
        const std::vector<TKX_BarNode *> bars = BarsOf(layer.Bars());
        // Groups whose span their children changed: the span shows in their values, also when
        // they were brought up to date already (once the pass is over, so that a group is
        // brought up to date once, not after each of its children).
        std::vector<TKX_BarNode *> spanned;
        // Groups that now cover whole working days.
        std::vector<TKX_BarNode *> widened;
        // Groups that took their children's span, each once, in the order they were first met.
        std::vector<TKX_BarNode *> taken;
        std::unordered_set<const TKX_BarNode *> takenOnce;
        // A standard bar with members becomes their group: as a new group it has no links of its
        // own and is tied to the bars of its row on the other layers. Its dates are set through
        // the setters, so that it counts its duration and writes it into its columns; the members
        // stay where they are.
        const auto makeGroup = [&layer](TKX_BarNode &bar) {
            bar.SetBarStyle(bkGroup);
            const bool collectMove = layer.CollectMove;
            layer.CollectMove = false;
            bar.TakeDatesFromChildren();
            layer.CollectMove = collectMove;
            bar.SetExpand(true);
        };
        for (TKX_BarNode *bar : bars) {
            // A parent below its child: the hierarchy is repaired.
            items.ChildBars(bar, children);
            if (bar->ParentBar && bar->ParentBar->Row > bar->Row) {
                bar->ParentBar->SetExpand(true);
                for (TKX_BarNode *child : children) {
                    child->DisplayRow = 0;
                    child->SetRow(child->Row);
                }
                bar->SetParentBar(nullptr);
                bar->SetExpand(true);
                items.ChildBars(bar, children);
            }

            // Kinds that do not fit the bar's children. A group without dates (its children have
            // none) is no bar to give dates to: it is left to the undated entries below.
            const bool dateless = bar->StartDate == 0 && bar->EndDate == 0;
            if ((bar->Kind == bkGroup || bar->Kind == bkMulti) && bar->Duration == 0 && !dateless)
                bar->SetBarStyle(bkStandard);
            const bool hasChildren = !children.empty();
            if ((bar->Kind == bkGroup || bar->Kind == bkMulti) && !hasChildren && !dateless) {
                bar->SetBarStyle(bkStandard);
                // Its minutes are counted from its dates, as reading its duration type counts them,
                // so that the next read of the plan finds them as saved.
                if (hasDays && bar->StartDate != 0 && bar->EndDate != 0)
                    bar->DurationMinutes = days->CountWorkMinutes(bar->DurationType, bar->StartDate, bar->EndDate);
            } else if (bar->Kind == bkStandard && hasChildren) {
                makeGroup(*bar);
            }

            // Set again, the end counts the bar's duration; an end the days do not reach (a frame
            // that could not take it in) would be refused and lost: it stays as read.
            if ((bar->Kind == bkStandard || bar->Kind == bkMilestone || bar->Kind == bkTimeSpace) &&
                ((bar->ParentBar && bar->ParentBar->EndDate < bar->EndDate) || bar->Duration == 0) &&
                hasDays && (bar->EndDate == 0 || WithinDays(*days, bar->EndDate))) {
                const TDateTime end = bar->EndDate;
                bar->ClearField(QStringLiteral("FDatumEnde"));
                bar->SetEndDate(end);
            }

            if (bar->Kind == bkUndated)
                ClearDates(*bar);

            // With links every bar covers whole working days.
            if (anyLink && hasDays && bar->StartDate > 0 && bar->EndDate > 0) {
                const TDateTime start = WorkStartOf(*days, bar->StartDate);
                const TDateTime end = WorkEndOf(*days, bar->EndDate);
                bool changed = false;
                if (std::trunc(bar->StartDate * 1000) != std::trunc(start * 1000)) {
                    bar->StartDate = start;
                    changed = true;
                }
                if (std::trunc(bar->EndDate * 1000) != std::trunc(end * 1000)) {
                    bar->EndDate = end;
                    changed = true;
                }
                if (changed && !bar->IsGroupLike())
                    bar->DurationMinutes = bar->CountDurationMinutes(bar->DurationType);
                // A group's minutes follow from its whole days too, once its children have
                // theirs (a file without minutes counted them up to the end's midnight).
                if (changed && bar->IsGroupLike())
                    widened.push_back(bar);
            }

            // A milestone counts one day and one minute, whatever the file said.
            if (bar->Kind == bkMilestone && bar->StartDate > 0 && bar->EndDate > 0) {
                bar->Duration = bar->CountDuration(bar->DurationType);
                bar->DurationMinutes = bar->CountDurationMinutes(bar->DurationType);
            }

            TKX_ValueServices::UpdateBarFieldTexts(*bar, formats);

            if (TKX_BarNode *parent = bar->ParentBar) {
                const TDateTime start = parent->StartDate;
                const TDateTime end = parent->EndDate;
                items.TakeChildrenSpan(parent);
                if ((parent->StartDate != start || parent->EndDate != end) &&
                    (spanned.empty() || spanned.back() != parent))
                    spanned.push_back(parent);
                if (takenOnce.insert(parent).second)
                    taken.push_back(parent);
            }
            // A group without dates stays a group: the crew-plan import makes one for a contractor
            // without crews, and it is saved and read back so. One with members is looked at below.
            if (bar->StartDate == 0 && bar->EndDate == 0 && bar->Kind != bkGroup)
                bar->Kind = bkUndated;
            if (hasDays && bar->StartDate > 0 && bar->EndDate > 0)
                bar->AddToDays(bar->StartDate, bar->EndDate);
            if (fromFile && !bar->Expand)
                bar->SetExpand(false);

            SuppressActualTransfer = false;
            if (bar->ActualStart > 0)
                TransferActualToSollIst(bar);
            SuppressActualTransfer = true;
        }
        // A group took the span of all its members while the members of its inner groups, later
        // in the pass, still had their dates as read (a start at midnight, moved to the working
        // start after): the groups take their spans again, the innermost first, so that every
        // group spans its members as they stand now and the next read of the plan finds them as
        // saved.
        std::vector<std::pair<int, TKX_BarNode *>> innermostFirst;
        innermostFirst.reserve(taken.size());
        for (TKX_BarNode *group : taken)
            innermostFirst.emplace_back(group->GetNestingLevel(), group);
        std::stable_sort(innermostFirst.begin(), innermostFirst.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        const std::unordered_set<const TKX_BarNode *> spannedOnce(spanned.begin(), spanned.end());
        for (const auto &entry : innermostFirst) {
            TKX_BarNode *group = entry.second;
            const TDateTime start = group->StartDate;
            const TDateTime end = group->EndDate;
            items.TakeChildrenSpan(group);
            // An undated entry whose members have dates spans them as a group, as a standard bar
            // with members does: left undated, its own group would count its end but not its
            // start, and the next read would give that group other dates and another duration.
            // Its new duration type places its end by the duration it had: it spans its members
            // again.
            const bool madeGroup = group->Kind == bkUndated && group->StartDate != 0;
            if (madeGroup) {
                group->SetBarStyle(bkGroup);
                group->SetExpand(true);
                items.TakeChildrenSpan(group);
            }
            if ((group->StartDate != start || group->EndDate != end || madeGroup) && !spannedOnce.contains(group))
                spanned.push_back(group);
        }
        // The minutes of a group are counted between its start and its end, as reading its
        // duration type counts them, so that the next read of the plan finds them as saved.
        const auto countMinutes = [days, hasDays](TKX_BarNode &group) {
            if (hasDays && group.StartDate != 0 && group.EndDate != 0)
                group.DurationMinutes =
                    days->CountWorkMinutes(group.DurationType, group.StartDate, group.EndDate);
        };
        for (TKX_BarNode *group : widened) {
            countMinutes(*group);
            TKX_ValueServices::UpdateBarFieldTexts(*group, formats);
        }
        // A group that took its children's span counts its days in it, as its end setter would
        // have, and its minutes.
        for (TKX_BarNode *parent : spanned) {
            parent->Duration = parent->CountDuration(parent->DurationType);
            countMinutes(*parent);
            TKX_ValueServices::UpdateBarFieldTexts(*parent, formats);
        }
        // So does a group whose span stayed: a member given its dates again during the pass handed
        // them to the group through its setters, which count a group's minutes as the sum of its
        // members' (its span unchanged, it is in no list above), and the next read counts them
        // between its start and its end.
        for (TKX_BarNode *group : taken) {
            const int minutes = group->DurationMinutes;
            countMinutes(*group);
            if (group->DurationMinutes != minutes)
                TKX_ValueServices::UpdateBarFieldTexts(*group, formats);
        }
        // A group that has no duration in the span it took last (days the plan does not have) is
        // a standard bar with members, made their group anew, as the next read of the plan makes
        // it: it was still counted a group above, with the duration it was read with.
        for (TKX_BarNode *group : taken)
            if ((group->Kind == bkGroup || group->Kind == bkMulti) && group->Duration == 0 &&
                (group->StartDate != 0 || group->EndDate != 0)) {
                group->SetBarStyle(bkStandard);
                makeGroup(*group);
                countMinutes(*group);
                TKX_ValueServices::UpdateBarFieldTexts(*group, formats);
            }
        // A group whose members have no dates took none from them: with nothing to span it is an
        // undated entry, as a bar met without dates above, and its members stay below it. Saved
        // so, it reads back so.
        for (TKX_BarNode *group : taken)
            if (group->Kind != bkUndated && group->StartDate == 0 && group->EndDate == 0) {
                group->Kind = bkUndated;
                ClearDates(*group);
                TKX_ValueServices::UpdateBarFieldTexts(*group, formats);
            }

        if (fromFile) {
            for (TKX_BarNode *bar : bars)
                if (bar->Expand && bar->ParentBar && bar->DisplayRow == bar->ParentBar->Row)
                    bar->Expand = bar->ParentBar->Kind == bkTimeSpace || bar->Kind == bkTimeSpace;
            // A row lists one expanded bar of its own: a second one moves to a free row.
            for (int row = 1; row <= layer.GetRowCount(); ++row) {
                TKX_CalendarRow *object = layer.GetRow(row);
                if (!object || object->BarCount() < 2)
                    continue;
                const std::vector<TKX_BarNode *> listed = object->Bars();
                for (size_t i = 1; i < listed.size(); ++i) {
                    TKX_BarNode *bar = listed[i];
                    if (!bar->Expand || bar->IsTimeSpaceSegment())
                        continue;
                    object->RemoveBar(bar);
                    bar->DisplayRow = 0;
                    if (bar->Row == row)
                        bar->SetRow(FreeRow(*this, layer));
                    else
                        bar->SetRow(bar->Row);
                }
            }
            // A group that moved to a free row may now lie below members that kept their rows:
            // they follow it to free rows of their own, so that each keeps its group (read
            // again, a group below its member would be lost). Their own members follow them in
            // the next round; each round moves a bar below its parent for good.
            for (size_t round = 0; round < bars.size(); ++round) {
                bool moved = false;
                for (TKX_BarNode *bar : bars)
                    if (bar->ParentBar && bar->ParentBar->Row > bar->Row) {
                        bar->DisplayRow = 0;
                        bar->SetRow(FreeRow(*this, layer));
                        moved = true;
                    }
                if (!moved)
                    break;
            }
        }
    }
}

// ---- day list and calendar ----------------------------------------------------------------------

bool TKX_BarDocument::NewFromTemplate(const QString &fileName, TKX_PlanHeader &header)
{
    return TKX_PlanStorage(*this).NewFromTemplate(fileName, header);
}

void TKX_BarDocument::ReloadCalendar()
{
    // Each bar keeps its duration: in days when it covers whole working days, else in minutes.
    struct Kept {
        TKX_BarNode *bar;
        bool days;
        int value;
    };
    std::vector<Kept> kept;
    TKX_DayList *days = DayList();
    for (const auto &layer : Layers())
        for (TKX_BarNode *bar : BarsOf(layer->Bars())) {
            const bool whole = days && !days->IsEmpty() && days->IsWorkStart(bar->StartDate) &&
                               days->IsWorkEnd(bar->EndDate);
            kept.push_back({bar, whole, whole ? bar->Duration : bar->DurationMinutes});
        }
    const bool updating = IsUpdating();
    SetUpdating(true);
    if (!CalendarFile().isEmpty()) {
        const QString path = Calendar().FileName();
        if (!path.isEmpty())
            Calendar().LoadFromFile(path);
    }
    BuildDayList(ProjectStart(), ProjectEnd());
    days = DayList();
    Chart().Canvas().SetZoomFactor(DayWidth);
    if (days && !days->IsEmpty()) {
        for (const Kept &item : kept) {
            TKX_BarNode *bar = item.bar;
            if (bar->StartDate > 0 && bar->EndDate > 0 && bar->DurationType == TKX_DurationType::WorkingDays &&
                !days->IsWorkingDay(bar->StartDate))
                bar->SetStartDate(days->NextWorkingDayOrLast(StartAtWHours, 1, bar->StartDate));
            if (bar->IsGroupLike() || bar->StartDate <= 0)
                continue;
            bar->ClearField(QStringLiteral("FDauer"));
            if (item.days) {
                bar->SetDuration(item.value);
            } else {
                bar->SetDurationMinutes(item.value);
                // Where the end stayed, the end setter counted nothing: the days follow the
                // dates as they are.
                if (bar->Duration == 0 && bar->EndDate > 0) {
                    bar->Duration = bar->CountDuration(bar->DurationType);
                    if (bar->FieldByLink(blkDuration))
                        bar->SetValueByLink(blkDuration, QString::number(bar->Duration));
                }
            }
        }
    }
    Chart().Table().UpdateGridRows();
    SetUpdating(updating);
}

// ---- plan type and groupings --------------------------------------------------------------------

int TKX_BarDocument::GetPlanType() const
{
    const int index = Profile().GetProfilTypeIndex();
    return index <= 0 ? 5 : index;
}

namespace
{

QString PlainValue(const TKX_BarNode &bar, int linkKind, bool *present = nullptr)
{
    TKX_CalendarField *field = bar.FieldByLink(linkKind);
    if (present)
        *present = field != nullptr;
    if (!field)
        return {};
    if (field->PlainText().isEmpty() && !field->GetText().isEmpty())
        field->Refresh();
    return field->PlainText().isEmpty() ? field->GetText() : field->PlainText();
}

void ShowValue(TKX_BarNode &bar, int linkKind, bool shown)
{
    if (TKX_CalendarField *field = bar.FieldByLink(linkKind))
        field->SetShown(shown);
}

bool ProfileHasKinds(const TKX_ProfilDef &profile, std::initializer_list<int> kinds)
{
    for (int kind : kinds)
        if (!profile.FindByLink(kind))
            return false;
    return true;
}

// One level of a grouping: the last value that started a run, the bar that started it.
struct GroupLevel {
    QString last;
    TKX_BarNode *start = nullptr;
};

// True when a value continues the run of a level: the same text ignoring case, or no text while
// the level has a run.
bool ContinuesRun(const GroupLevel &level, const QString &value)
{
    return (!value.isEmpty() && value.compare(level.last, Qt::CaseInsensitive) == 0) ||
           (value.isEmpty() && level.start);
}

// Records the outcome at level i: a bar that continues the run marks the level as continued;
// any other bar starts a new run there, and the deeper levels no longer continue.
template <size_t N>
void FollowLevel(GroupLevel (&levels)[N], bool (&continues)[N], size_t i, bool same, const QString &value,
                 TKX_BarNode *bar)
{
    if (same) {
        continues[i] = true;
        return;
    }
    levels[i].last = value;
    levels[i].start = bar;
    for (size_t j = i + 1; j < N; ++j)
        continues[j] = false;
}

// The deepest continued level; -1 when none is.
template <size_t N> int DeepestContinued(const bool (&continues)[N])
{
    int deepest = -1;
    for (size_t i = 0; i < N; ++i)
        if (continues[i])
            deepest = int(i);
    return deepest;
}

// True when any level has a last value.
template <size_t N> bool AnyLast(const GroupLevel (&levels)[N])
{
    return std::any_of(std::begin(levels), std::end(levels),
                       [](const GroupLevel &level) { return !level.last.isEmpty(); });
}

} // namespace

bool TKX_BarDocument::UpdateUnterGrouping()
{
    if (Profile().ProfilType() != QLatin1String(kPtUnter) ||
        !ProfileHasKinds(Profile(),
                         {blkUnterlagePlant, blkUnterlageComponent, blkUnterlageWork, blkUnterlageHazard}))
        return false;
    TKX_CalendarLayer *layer = GetActiveLayer();
    if (!layer)
        return false;
    const int kinds[4] = {blkUnterlagePlant, blkUnterlageComponent, blkUnterlageWork, blkUnterlageHazard};
    GroupLevel levels[4];
    for (int row = 1; row <= RowCount(); ++row) {
        TKX_CalendarRow *object = layer->GetRow(row);
        if (!object)
            continue;
        const std::vector<TKX_BarNode *> bars = object->Bars();
        for (TKX_BarNode *bar : bars) {
            QString values[4];
            bool allEmpty = true;
            for (int i = 0; i < 4; ++i) {
                ShowValue(*bar, kinds[i], true);
                values[i] = PlainValue(*bar, kinds[i]);
                if (!values[i].isEmpty())
                    allEmpty = false;
            }
            bool continues[4] = {false, false, false, false};
            for (int i = 0; i < 4; ++i) {
                bool same = false;
                if (i == 0) // the first level compares case-sensitively
                    same = (!values[0].isEmpty() && values[0] == levels[0].last) ||
                           (values[0].isEmpty() && levels[0].start);
                else
                    same = continues[i - 1] && ContinuesRun(levels[i], values[i]);
                FollowLevel(levels, continues, i, same, values[i], bar);
            }
            if (allEmpty)
                continue;
            const int deepest = DeepestContinued(continues);
            if (deepest < 0 || (deepest == 0 && levels[0].last.isEmpty()) || !AnyLast(levels))
                continue;
            bar->SetUnterlageParent(levels[deepest].start);
            for (int i = 0; i <= deepest; ++i)
                ShowValue(*bar, kinds[i], false);
        }
    }
    return true;
}

bool TKX_BarDocument::UpdateSiGeGrouping()
{
    if (Profile().ProfilType() != QLatin1String(kPtSige) ||
        !ProfileHasKinds(Profile(), {blkSiGeTrade, blkSiGeActivity, blkSiGeHazard, 17, 18}))
        return false;
    TKX_CalendarLayer *layer = GetActiveLayer();
    if (!layer)
        return false;
    for (TKX_BarNode *bar : BarsOf(layer->Bars()))
        bar->SetSiGeParent(nullptr);
    const int kinds[3] = {blkSiGeTrade, blkSiGeActivity, blkSiGeHazard};
    GroupLevel levels[3];
    int lastRow = 0;
    for (int row = 1; row <= layer->GetRowCount(); ++row)
        if (TKX_CalendarRow *object = layer->GetRow(row); object && object->HasBars())
            lastRow = row;
    auto flat = [](QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
        return text;
    };
    for (int row = 1; row <= lastRow; ++row) {
        TKX_CalendarRow *object = layer->GetRow(row);
        if (!object)
            continue;
        const std::vector<TKX_BarNode *> bars = object->Bars();
        for (TKX_BarNode *bar : bars) {
            for (int kind : {int(blkSiGeTrade), int(blkSiGeActivity), int(blkSiGeHazard), 18})
                ShowValue(*bar, kind, true);
            QString values[3];
            for (int i = 0; i < 3; ++i)
                values[i] = PlainValue(*bar, kinds[i]);
            const bool anyValue = !values[0].isEmpty() || !values[1].isEmpty() || !values[2].isEmpty() ||
                                  !PlainValue(*bar, 17).isEmpty();
            bool continues[3] = {false, false, false};
            for (int i = 0; i < 3; ++i) {
                const bool shallower = i == 0 || continues[i - 1];
                const bool same = shallower && ContinuesRun(levels[i], values[i]);
                FollowLevel(levels, continues, i, same, values[i], bar);
            }
            if (!anyValue)
                continue;
            // The deepest level ties only while some level has a last value; otherwise the
            // bar falls through to the level above it.
            int deepest = DeepestContinued(continues);
            if (deepest == 2 && !AnyLast(levels))
                deepest = 1;
            if (deepest < 0)
                continue;
            TKX_BarNode *start = levels[deepest].start;
            bar->SetSiGeParent(start);
            for (int i = 0; i <= deepest; ++i)
                ShowValue(*bar, kinds[i], false);
            if (deepest == 2 && start && flat(PlainValue(*bar, 18)) == flat(PlainValue(*start, 18)))
                ShowValue(*bar, 18, false);
        }
    }
    return true;
}
