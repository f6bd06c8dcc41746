/*
 * Applies the edits of bars, their texts, notes, costs and links to a plan document, and groups
 * the edits of one dialog into a session. An edit reads and checks its typed values first, then
 * runs its setters through RunBarEdit, which opens one change and turns a scheduling refusal into
 * a Result. The document's suspended state ties the two halves together: a lone edit takes its own
 * refusal back, while under TKX_BarEditSession the session does so from the snapshot made at its
 * opening. The session keeps the accepted edits as callables to make them again after such a
 * restore, and has to end in Commit or Cancel; its destructor cancels if neither ran.
 */
#include "document/commands/bar_edit_commands.h"

#include "document/scheduling/link_checks_held.h"

#include "document/timespace/time_space_list.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/note_list.h"
#include "document/commands/change_scope.h"
#include "document/commands/drag_commands.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/scheduling/link_node.h"
#include "document/scheduling/link_node_list.h"
#include "document/scheduling/link_scheduler.h"
#include "document/timespace/time_space_list.h"
#include "document/undo/bar_snapshot.h"
#include "foundation/conversion_helpers.h"
#include "foundation/currency_list.h"
#include "foundation/date_format.h"
#include "foundation/locale_settings.h"
#include "foundation/typed_values.h"
#include "foundation/number_format.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace plan_commands
{
namespace
{

QString UnreadableDate(const QString &text)
{
    return QStringLiteral("\"%1\" ist kein gültiges Datum!").arg(text);
}
QString UnreadableTime(const QString &text)
{
    return QStringLiteral("\"%1\" ist keine gültige Uhrzeit!").arg(text);
}
QString UnreadableNumber(const QString &text)
{
    return QStringLiteral("\"%1\" ist keine gültige Zahl!").arg(text);
}
// Both messages stand for one rule, that the report date's day is not before the actual start's
// day. Which one is shown depends on the date the user changed.
const QString kActualAfterReport = QStringLiteral("Das Ist-Startdatum kann nicht nach dem Rückmeldedatum liegen!");
const QString kReportBeforeActual = QStringLiteral("Das Rückmeldedatum kann nicht vor dem Ist-Startdatum liegen!");

// Runs the edit as one change; edit(change) answers the schedule's result. Inside an edit
// session (the announcements held back) a refusal is left to the session to take back; alone, a
// refused edit is announced and undone at once, leaving no step in the history.
template <typename Edit> Result RunBarEdit(TKX_BarDocument &document, Edit edit)
{
    // Asked before the change scope opens, so a read-only document never gets as far as a setter.
    if (document.IsReadOnly())
        return ReadOnlyRefusal();
    // Read before the edit runs; it decides further down who takes a refusal back.
    const bool inSession = document.IsChangeSuspended();
    Result result;
    TKX_ScheduleResult schedule;
    {
        TKX_OneChange change(document);
        schedule = edit(change, result);
        // The scheduler's own refusal wins over what the edit returned. Some edits drop a setter's
        // result, as the DURATION branch does with SetDuration, and would otherwise pass as
        // accepted.
        if (document.LinkScheduler().IsRefused())
            schedule = document.LinkScheduler().Result();
        // A setter may refuse before the edit has reported any change. The refused step is still
        // marked as changed here, while the scope is open, because it is taken back only after the
        // scope has closed.
        if (schedule.IsRefused())
            change.Changed();
        result.Changed = result.Changed || change.HasChanged();
    }
    if (schedule.IsRefused()) {
        // In a session the refusal is cleared at the scheduler, since the check above asks for it
        // after each edit and would blame the next one for it. The plan itself still holds the
        // refused edit's traces until the session puts them back.
        if (inSession)
            document.LinkScheduler().ClearRefusal();
        else
            TakeBackRefusedStep(document);
        result.Changed = false;
        result.Refused = true;
        // A message the edit set itself stays; the schedule's text only fills an empty one.
        if (result.Message.isEmpty())
            result.Message = schedule.Message();
    }
    return result;
}

// A result refused with the message; nothing ran.
Result Unreadable(const QString &message)
{
    return Result::RefusedWith(message);
}

// An empty text counts as 0, so clearing an input field writes zero; only a text that cannot be
// read as a number gives no value.
std::optional<double> ReadNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    // Amounts are shown with thousands separators ("4.000,50") and typed back that way; a single
    // "." is a decimal mark ("1234.56").
    return ReadTypedNumber(trimmed);
}


// The time part of a date as a fraction from 0 up to, but not including, 1: 45000.75 gives 0.75,
// which is 18:00.
double FractionOfDay(TDateTime value)
{
    return value - std::floor(value);
}

// Entry 0 and an entry out of range both answer WorkingDays; only valid tells them apart, so the
// caller has to test it before using the type.
TKX_DurationType DurationTypeOfEntry(int entry, bool &valid)
{
    valid = entry >= 0 && entry <= 2;
    switch (entry) {
    case 1:
        return TKX_DurationType::CalendarDays;
    case 2:
        return TKX_DurationType::ActualWorkingDays;
    default:
        return TKX_DurationType::WorkingDays;
    }
}

// Serials are compared as exact doubles, so the caller must pass the very value the note carries,
// not one rounded through a shorter text. The first match wins; null when there is none.
TKX_Note *NoteBySerial(const TKX_BarNode &bar, TDateTime serial)
{
    for (int i = 0; i < bar.NoteList().Count(); ++i) {
        TKX_Note *note = bar.NoteList().GetNote(i);
        if (note && note->Serial() == serial)
            return note;
    }
    return nullptr;
}

// Writes the six values a dialog can edit and leaves serial and date alone, so a changed note is
// still found by its serial.
void WriteNote(TKX_Note &note, const NoteValues &values)
{
    note.SetText(values.Text);
    note.SetTargetDate(values.TargetDate);
    note.SetTargetName(values.TargetName);
    note.SetDoneDate(values.DoneDate);
    note.SetDoneName(values.DoneName);
    note.SetStatus(values.Done);
}

} // namespace

// Sets one property, named by a key in any case, on all given bars. Null bars are skipped. The
// kind of value follows from the key: dates, times, whole counts, and numbers for the rest. That
// last group takes in unknown keys too: with an unreadable number they are refused, otherwise they
// change nothing.
Result ApplyBarProperty(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, const QString &key,
                        const QString &value)
{
    const QString name = key.toUpper();
    const QString text = value.trimmed();
    // The value is read once, before any bar changes: an unreadable one changes nothing.
    std::optional<TDateTime> date;
    std::optional<TDateTime> time;
    std::optional<double> number;
    if (name == u"DATEFROM" || name == u"DATETO" || name == u"ISTDATUMRUECK" ||
        (name == u"ISTDATUMSTART" && text != u"0")) {
        // Read whole as every typed date is ("15.4.25", a time after a blank); nothing else.
        if (text.isEmpty())
            date = 0;
        else if (const std::optional<TKX_TypedDate> typed = ReadTypedDate(text))
            date = typed->Value();
        if (!date)
            return Unreadable(UnreadableDate(text));
    } else if (name == u"TIMEFROM" || name == u"TIMETO") {
        time = TryStrToTime(text);
        if (!time)
            return Unreadable(UnreadableTime(text));
    } else if (name == u"DURATION" || name == u"DURATIONMINUTES") {
        // Whole days and minutes, read whole: "1,5" is refused, never rounded to another count.
        const std::optional<int> count = text.isEmpty() ? std::optional<int>(0) : ReadTypedWholeNumber(text);
        if (!count)
            return Unreadable(UnreadableNumber(text));
        number = *count;
    } else if (name != u"ISTDATUMSTART") {
        number = ReadNumber(text);
        if (!number)
            return Unreadable(UnreadableNumber(text));
    }
    // An actual start after the report date, or a report date before the actual start, is
    // refused before anything changes.
    for (const TKX_BarNode *bar : bars) {
        // An empty text arrives here as date 0 and skips the check, since taking a date away
        // cannot break the order of the two. Only days are compared: a report at 45000.25 is
        // accepted for an actual start at 45000.75.
        if (!bar || !date || *date <= 0)
            continue;
        if (name == u"ISTDATUMSTART" && bar->ReportDate > 0 && std::floor(bar->ReportDate) < std::floor(*date))
            return Result::RefusedWith(kActualAfterReport);
        if (name == u"ISTDATUMRUECK" && std::floor(*date) < std::floor(bar->ActualStart))
            return Result::RefusedWith(kReportBeforeActual);
    }
    // Switches count as on for any number but 0. For the integer keys the number is rounded,
    // halves away from zero: 2.5 becomes 3.
    const bool on = number && *number != 0;
    const int whole = number ? int(std::lround(*number)) : 0;

    return RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        for (TKX_BarNode *bar : bars) {
            if (!bar)
                continue;
            // The date setters ask before they move a date into the project frame.
            bar->AskUser = true;
            TKX_ScheduleResult schedule;
            if (name == u"COLOR") {
                bar->SetColor(TColor(whole));
            } else if (name == u"BARBRUSH") {
                // Checked before the cast, so that no number outside 0 to 7 becomes a brush style;
                // the bar then keeps its brush.
                if (whole >= 0 && whole <= 7)
                    bar->SetBrushStyle(TKX_BrushStyle(whole));
            } else if (name == u"DATEFROM") {
                // A time typed with the date is the start's; else the start keeps its time.
                const TDateTime start =
                    FractionOfDay(*date) > 0 ? *date : std::floor(*date) + FractionOfDay(bar->StartDate);
                // With a start of 45000.25, typing the day 45010 gives 45010.25, while 45010.5 is
                // taken as it is. An empty text (date 0) or an unchanged start moves nothing.
                if (*date > 0 && start != bar->StartDate &&
                    (std::floor(*date) != std::floor(bar->StartDate) || FractionOfDay(*date) > 0))
                    schedule = MoveStartWithSuccessors(document, *bar, start);
            } else if (name == u"DATETO") {
                const TDateTime end =
                    FractionOfDay(*date) > 0 ? *date : std::floor(*date) + FractionOfDay(bar->EndDate);
                // The end keeps its time by the same rule as the start. An end at or before the
                // start is not handed to the setter.
                if (*date > 0 && end > bar->StartDate && end != bar->EndDate)
                    schedule = bar->SetEndDate(end);
            } else if (name == u"DURATION") {
                if (whole >= 0)
                    bar->SetDuration(whole);
            } else if (name == u"DURATIONTYPE") {
                bool valid = false;
                const TKX_DurationType type = DurationTypeOfEntry(whole, valid);
                if (valid)
                    bar->SetDurationType(type);
            } else if (name == u"TIMEFROM") {
                // The typed time replaces the time part and the day stays: 45000.25 with 0.5
                // becomes 45000.5.
                schedule = bar->SetStartDate(std::floor(bar->StartDate) + *time);
            } else if (name == u"TIMETO") {
                schedule = bar->SetEndDate(std::floor(bar->EndDate) + *time);
            } else if (name == u"DURATIONMINUTES") {
                if (whole >= 0)
                    bar->SetDurationMinutes(whole);
            } else if (name == u"ISTDATUMSTART") {
                // The text "0" was left unread above, so date is empty here and must not be
                // dereferenced; this test has to come first. An empty text is different: it was
                // read as date 0 and goes to SetActualStart.
                if (text == u"0")
                    bar->ClearActualValues();
                else
                    bar->SetActualStart(*date);
            } else if (name == u"ISTDATUMRUECK") {
                bar->SetReportDate(*date);
                // A milestone has no partial progress: once reported, it is done in full.
                // SetActualValues keeps the same rule.
                if (bar->Kind == bkMilestone && *date > 0)
                    bar->SetDonePercent(100);
            } else if (name == u"ISTPROGNOSE") {
                bar->SetDonePercent(std::clamp(*number, 0.0, 100.0));
            } else if (name == u"MILESTONE" || name == u"FIXEDMILESTONE") {
                // The fixed mark is dropped first and set again only for FIXEDMILESTONE with a
                // value other than 0. MILESTONE with 1 therefore turns a fixed milestone into an
                // ordinary one, and 0 under either key makes a standard bar.
                bar->FixedMilestone = false;
                bar->SetBarStyle(on ? bkMilestone : bkStandard);
                if (on && name == u"FIXEDMILESTONE")
                    bar->FixedMilestone = true;
            } else if (name == u"SIGEPOS") {
                bar->SiGeRelevant = on;
            } else {
                // Unknown key: the bar is left without reporting a change. AskUser is reset here
                // as well, because the continue skips the common reset below.
                bar->AskUser = false;
                continue;
            }
            bar->AskUser = false;
            change.Changed();
            // The first refusal ends the loop. Bars handled before it are already changed; they go
            // back together with the refused one, as all of them belong to the same change.
            if (schedule.IsRefused())
                return schedule;
        }
        return {};
    });
}

// Converts total and settled amount through the list's base: divided by the old rate, multiplied
// by the new one. With rates 2 and 3, an amount of 100 becomes 50 and then 150. A currency the
// list does not know skips its step, but the bar still takes the new name.
Result ChangeCurrency(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, const TKX_CurrList &list,
                      const QString &currency)
{
    return RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        for (TKX_BarNode *bar : bars) {
            if (!bar || bar->Currency == currency)
                continue;
            // Both amounts are read before either setter runs, so neither conversion depends on
            // what the other setter does.
            double total = bar->Costs;
            double settled = bar->SettledAmount;
            // The test for a rate of 0 keeps the division below from producing infinite amounts.
            if (const TKX_CurrItem *old = list.FindByShort(bar->Currency); old && old->ExcValue != 0) {
                total /= old->ExcValue;
                settled /= old->ExcValue;
            }
            bar->Currency = currency;
            if (const TKX_CurrItem *now = list.FindByShort(currency)) {
                total *= now->ExcValue;
                settled *= now->ExcValue;
            }
            bar->SetTotalAmount(total);
            bar->SetSettledAmount(settled);
            change.Changed();
        }
        return {};
    });
}

Result SetCost(TKX_BarDocument &document, TKX_BarNode &bar, TKX_CostField field, const QString &value)
{
    // Percent signs are removed for every cost field, so "25 %" reads as 25. The error message
    // still quotes the text as typed.
    const std::optional<double> number = ReadNumber(QString(value).remove(QLatin1Char('%')));
    if (!number)
        return Unreadable(UnreadableNumber(value.trimmed()));
    return RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        switch (field) {
        case TKX_CostField::Total:
            bar.SetTotalAmount(*number);
            break;
        case TKX_CostField::Settled:
            bar.SetSettledAmount(*number);
            break;
        case TKX_CostField::SettledPercent:
            bar.SetSettledPercent(std::clamp(*number, 0.0, 100.0));
            break;
        }
        change.Changed();
        return {};
    });
}

Result ApplyBarTextProperty(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, int position,
                            const QString &name, const QString &value)
{
    const QString key = name.toUpper();
    // The font is read once, before any bar changes; an unreadable one refuses the whole edit.
    TKX_Font font;
    if (key == u"FONT" && !TextToFont(font, value))
        return Unreadable(QStringLiteral("\"%1\" ist keine gültige Schriftart!").arg(value));
    return RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        for (TKX_BarNode *bar : bars) {
            // Bars that have no text at the position are passed over and do not count as changed.
            TKX_BarText *text = bar ? bar->BarTexts().FindByPosition(position) : nullptr;
            if (!text)
                continue;
            if (key == u"FIELDNAME") {
                // A text bound to a field name is a plan field; an empty name ends that binding.
                text->SetFieldName(value);
                text->SetPlanField(!value.isEmpty());
            } else if (key == u"VISIBLE") {
                text->SetVisible(value != u"0");
            } else if (key == u"VALUE") {
                text->SetValue(value);
            } else if (key == u"FONT") {
                text->SetFont(font);
            } else if (key == u"COLOR") {
                text->SetFontColor(TColor(StrToIntSafe(value, 0)));
            } else {
                continue;
            }
            change.Changed();
        }
        return {};
    });
}

// The reverse of WriteNote: it carries the same six values, so a dialog can read a note, edit the
// values and hand them back to ChangeNote.
NoteValues ValuesOfNote(const TKX_Note &note)
{
    NoteValues values;
    values.Text = note.Text();
    values.TargetDate = note.TargetDate();
    values.TargetName = note.TargetName();
    values.DoneDate = note.DoneDate();
    values.DoneName = note.DoneName();
    values.Done = note.Status();
    return values;
}

Result AddNote(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime serial, const NoteValues &values)
{
    // A note without text is never added; that is an answer without change, not a refusal.
    if (values.Text.isEmpty())
        return {};
    return RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        auto note = std::make_unique<TKX_Note>();
        WriteNote(*note, values);
        // The list takes the note over, so it is reached through the list from here on; the local
        // pointer is empty after the move. The serial is written with 17 significant digits,
        // enough for a double to be read back exactly, which NoteBySerial's comparison relies on.
        TKX_Note *added = bar.NoteList().GetNote(bar.NoteList().AddNote(std::move(note)));
        // The serial the dialog gave the note, so that making the edit again makes the same note.
        added->SetSerialText(QString::number(serial, 'g', 17));
        added->SetDate(serial);
        change.Changed();
        return {};
    });
}

Result ChangeNote(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime serial, const NoteValues &values)
{
    TKX_Note *note = NoteBySerial(bar, serial);
    if (!note)
        return {};
    // Emptying a note's text is how it is deleted.
    if (values.Text.isEmpty())
        return DeleteNote(document, bar, serial);
    return RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        WriteNote(*note, values);
        change.Changed();
        return {};
    });
}

Result DeleteNote(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime serial)
{
    const TKX_Note *note = NoteBySerial(bar, serial);
    if (!note)
        return {};
    return RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        bar.NoteList().DeleteNote(note);
        change.Changed();
        return {};
    });
}

// Looks in one direction only: a link from the second bar to the first is not found. Null entries
// in the list are passed over.
TKX_LinkNode *FindLink(const TKX_BarNode &from, const TKX_BarNode &to)
{
    for (TKX_LinkNode *link : from.OutLinks)
        if (link && link->ToBar == &to)
            return link;
    return nullptr;
}

namespace
{

// Each scheduling operation starts with the conflict mark cleared: a conflict met by one step
// of a link edit is kept here while the later steps run, and stands in the document at the end.
class ConflictLatch
{
public:
    explicit ConflictLatch(TKX_BarDocument &document) : m_document(document) {}
    // Written on every way out of the scope, replacing whatever mark stands then. A step that is
    // not followed by Note() therefore loses its conflict.
    ~ConflictLatch() { m_document.LinkConflict = m_met; }
    ConflictLatch(const ConflictLatch &) = delete;
    ConflictLatch &operator=(const ConflictLatch &) = delete;
    void Note() { m_met = m_met || m_document.LinkConflict; }

private:
    TKX_BarDocument &m_document;
    bool m_met = false;
};

// The edited link becomes the document's current one, so that a conflict its waiting time
// meets names it; then its unit and waiting time are applied.
void ApplyWaitTime(TKX_BarDocument &document, TKX_LinkNode &link, int waitTime, TKX_DurationType unit,
                   ConflictLatch &conflict)
{
    document.Links().SetCurrent(&link);
    // The unit goes first, so that the waiting time is set under its new unit. Each setter gets
    // its own Note(), since the second would clear a conflict met by the first.
    if (unit != link.DurationType) {
        link.SetWaitTimeType(unit);
        conflict.Note();
    }
    link.SetWaitTime(waitTime);
    conflict.Note();
}

} // namespace

Result AddLink(TKX_BarDocument &document, TKX_BarNode &from, TKX_BarNode &to, TKX_LinkType type, int waitTime,
               TKX_DurationType unit)
{
    // A bar cannot be linked to itself; the refusal carries no message.
    if (&from == &to)
        return Result::RefusedWith(QString());
    // A link that could not be made is no schedule refusal: no change was reported, so there is no
    // step to take back. The flag carries it past RunBarEdit, and the result is marked refused
    // afterwards.
    bool refusedAtCreation = false;
    Result result = RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        const TKX_CalendarLayer *layer = from.GetLayer();
        ConflictLatch conflict(document);
        TKX_LinkNode *link = TKX_LinkNode::Create(&from, &to, type, layer ? layer->ColVerknuepfung : 0, false);
        conflict.Note();
        if (!link || link->Invalid) {
            if (link)
                link->Delete(true);
            refusedAtCreation = true;
            return {};
        }
        change.Changed();
        ApplyWaitTime(document, *link, waitTime, unit, conflict);
        // Bars that failed on the active layer mean the new link closed a circle. The change is
        // already reported at this point, so the refusal takes the link back with it.
        if (const TKX_CalendarLayer *active = document.GetActiveLayer(); active && active->HasFailedBars())
            return TKX_ScheduleResult::Refused(TKX_ScheduleRefusal::RecursiveLink);
        return document.LinkScheduler().Result();
    });
    if (refusedAtCreation) {
        result.Refused = true;
        result.Changed = false;
    }
    return result;
}

Result ChangeLink(TKX_BarDocument &document, TKX_BarNode &from, TKX_BarNode &to, TKX_LinkType type,
                  int waitTime, TKX_DurationType unit)
{
    // A missing link is answered without change and without refusal, as in DeleteLink.
    TKX_LinkNode *link = FindLink(from, to);
    if (!link)
        return {};
    if (link->LinkType != type) {
        // Another type is another link between the same bars.
        Result removed = DeleteLink(document, from, to);
        // When the removal is refused, no second link is added. After a removal that went through,
        // the link pointer found above must not be used any more; AddLink makes a new link.
        if (removed.Refused)
            return removed;
        return AddLink(document, from, to, type, waitTime, unit);
    }
    if (link->GetWaitTime() == waitTime && link->DurationType == unit)
        return {};
    return RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        ConflictLatch conflict(document);
        ApplyWaitTime(document, *link, waitTime, unit, conflict);
        change.Changed();
        return document.LinkScheduler().Result();
    });
}

Result DeleteLink(TKX_BarDocument &document, TKX_BarNode &from, TKX_BarNode &to)
{
    TKX_LinkNode *link = FindLink(from, to);
    if (!link)
        return {};
    return RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        link->Delete(true);
        change.Changed();
        return {};
    });
}

Result SetActualValues(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime actualStart, TDateTime reportDate,
                       double donePercent)
{
    // Dates of 0 stand for not set and cannot conflict. If the report date differs from the bar's,
    // the message speaks of it; otherwise the actual start is the one that was changed.
    if (actualStart > 0 && reportDate > 0 && std::floor(reportDate) < std::floor(actualStart))
        return Result::RefusedWith(reportDate != bar.ReportDate ? kReportBeforeActual : kActualAfterReport);
    if (actualStart == bar.ActualStart && reportDate == bar.ReportDate && donePercent == bar.DonePercent)
        return {};
    return RunBarEdit(document, [&](TKX_OneChange &change, Result &) -> TKX_ScheduleResult {
        if (actualStart != bar.ActualStart)
            bar.SetActualStart(actualStart);
        if (reportDate != bar.ReportDate) {
            bar.SetReportDate(reportDate);
            // Replaces the percentage passed in, but only when the report date changes.
            if (bar.Kind == bkMilestone && reportDate > 0)
                donePercent = 100;
        }
        // Compared only after the date setters have run, so that the wanted percentage is written
        // even if one of them altered the bar's value.
        if (donePercent != bar.DonePercent)
            bar.SetDonePercent(std::clamp(donePercent, 0.0, 100.0));
        change.Changed();
        return {};
    });
}

} // namespace plan_commands

// ---- the session -----------------------------------------------------------------------------

TKX_BarEditSession::TKX_BarEditSession(TKX_BarDocument &document, TKX_BarSnapshot &snapshot)
    : m_document(document), m_snapshot(snapshot), m_wasSuspended(document.IsChangeSuspended())
{
    // Saved before the first edit, and not again later: each restore leads back to the plan as it
    // was at the opening.
    m_snapshot.SaveSnapshot(m_document);
    m_document.SetChangeSuspended(true);
}

TKX_BarEditSession::~TKX_BarEditSession()
{
    if (m_open)
        Cancel();
}

plan_commands::Result TKX_BarEditSession::Run(const Edit &edit)
{
    // A closed session runs nothing more.
    if (!m_open || !edit)
        return {};
    plan_commands::Result result = edit();
    // Asked before the refusal, because a conflict undoes more: an edit that met a conflict and
    // was refused too must not lead to the earlier edits being made again. The mark is cleared so
    // that the next edit does not find it.
    if (m_document.LinkConflict) {
        // The links came into conflict, and the user was told that the changes are undone:
        // every change since the dialog opened goes back, not only this edit.
        m_document.LinkConflict = false;
        PutBack();
        m_edits.clear();
        m_restored = true;
        result.Changed = false;
        result.Refused = true;
        return result;
    }
    if (result.Refused) {
        // Whatever the refused edit touched goes back; the accepted edits are made again on the
        // plan as it was at the opening.
        PutBack();
        // With A and B accepted and C refused, the plan goes back to the opening and A and B run
        // again, in that order. They are called directly, not through Run, which would append to
        // the list while it is being walked.
        for (const Edit &accepted : m_edits)
            accepted();
        m_restored = true;
        return result;
    }
    // Edits that changed nothing are not kept. A kept edit may run again after a restore, so
    // whatever it refers to must still be valid then.
    if (result.Changed)
        m_edits.push_back(edit);
    return result;
}

// Reading resets the mark: several restores before one call are reported as one.
bool TKX_BarEditSession::TakeRestored()
{
    const bool restored = m_restored;
    m_restored = false;
    return restored;
}

void TKX_BarEditSession::PutBack()
{
    m_snapshot.MarkSnapshotStale(&m_document);
    m_snapshot.RestoreSnapshot(m_document);
}

// Ends the session without touching the plan's values. It must come after any PutBack, which still
// needs the snapshot that is cleaned up here.
void TKX_BarEditSession::Close()
{
    m_open = false;
    // Back to the state found at the opening, not simply to false: announcements held back by a
    // caller stay held.
    m_document.SetChangeSuspended(m_wasSuspended);
    TKX_BarSnapshot::ClearSnapshotLinks(m_document);
    // The copy's time-space items are done with; they must not outlive the copy's bars.
    m_document.TimeSpaceItems().FreeShadowItems();
}

void TKX_BarEditSession::Commit()
{
    if (!m_open)
        return;
    // Announced once for the whole session, and only after Close has given the document its former
    // announcement state back.
    const bool changed = HasChanges();
    Close();
    if (changed)
        m_document.DocumentChanged();
}

void TKX_BarEditSession::Cancel()
{
    if (!m_open)
        return;
    // The restore comes before the list is emptied and the session closed. A session that changed
    // nothing skips it and leaves the plan untouched.
    if (HasChanges() || m_restored)
        PutBack();
    m_edits.clear();
    Close();
}
