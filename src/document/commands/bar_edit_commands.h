#pragma once

#include "document/commands/plan_commands.h"
#include "document/core/link_type.h"
#include "foundation/types.h"

#include <QString>

#include <functional>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_BarSnapshot;
class TKX_CurrList;
class TKX_LinkNode;
class TKX_Note;
enum class TKX_DurationType : quint8;

// The edits the bar dialogs make on one activity or a few selected ones: its dates, kind, look,
// actual values, costs, bar texts, notes and links. Values come as the texts the user typed
// (German dates, times and numbers); a text that cannot be read is refused with a message and
// changes nothing. A read-only plan is refused.
//
// Inside a TKX_BarEditSession the edits are not announced one by one: the session announces them
// together when it is confirmed. Used alone, each edit is one undo step.
namespace plan_commands
{

// Applies the property (key compared upper-cased: COLOR, BARBRUSH, DATEFROM, DATETO, DURATION,
// DURATIONTYPE, TIMEFROM, TIMETO, DURATIONMINUTES, ISTDATUMSTART, ISTDATUMRUECK, ISTPROGNOSE,
// MILESTONE, FIXEDMILESTONE, SIGEPOS) to each bar. CURRENCYSTRING needs the currency list: see
// ChangeCurrency. Another key changes nothing.
Result ApplyBarProperty(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, const QString &key,
                        const QString &value);
// Gives the bars the currency, converting their total and settled amounts from the old currency's
// rate to the new one's (a currency the list does not know leaves its side unscaled).
Result ChangeCurrency(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, const TKX_CurrList &list,
                      const QString &currency);
// The bar's costs, as the costs page sets them one at a time.
enum class TKX_CostField { Total, Settled, SettledPercent };
Result SetCost(TKX_BarDocument &document, TKX_BarNode &bar, TKX_CostField field, const QString &value);

// Applies a bar text property (name compared upper-cased: FIELDNAME, VISIBLE, VALUE, FONT, COLOR)
// to the text at the position (1-5) of each bar; a bar without a text there is left out.
Result ApplyBarTextProperty(TKX_BarDocument &document, const std::vector<TKX_BarNode *> &bars, int position,
                            const QString &name, const QString &value);

// What a note holds besides its serial and creation date.
struct NoteValues {
    QString Text;
    TDateTime TargetDate = 0;
    QString TargetName;
    TDateTime DoneDate = 0;
    QString DoneName;
    bool Done = false;
};
// The note's values as NoteValues.
NoteValues ValuesOfNote(const TKX_Note &note);
// Adds a note with the serial and creation date to the bar; a note without text is dropped
// (nothing changes).
Result AddNote(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime serial, const NoteValues &values);
// Changes the bar's note with the serial; a note emptied of its text is deleted.
Result ChangeNote(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime serial, const NoteValues &values);
Result DeleteNote(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime serial);

// The link from one bar to the other; null when there is none.
TKX_LinkNode *FindLink(const TKX_BarNode &from, const TKX_BarNode &to);
// A new link between the bars; the successor moves as the link demands. Refused (with the
// document's message) when the document refuses the link, or when the move leaves the frame.
Result AddLink(TKX_BarDocument &document, TKX_BarNode &from, TKX_BarNode &to, TKX_LinkType type, int waitTime,
               TKX_DurationType unit);
// Changes the link between the bars: another type replaces it by a new link of that type between
// the same bars; then the waiting time and its unit are applied.
Result ChangeLink(TKX_BarDocument &document, TKX_BarNode &from, TKX_BarNode &to, TKX_LinkType type,
                  int waitTime, TKX_DurationType unit);
Result DeleteLink(TKX_BarDocument &document, TKX_BarNode &from, TKX_BarNode &to);

// The actual values of a progress report on one bar: actual start and report date (0 clears)
// and the done percent. An actual start after the report date, or a report date before the
// actual start, is refused with its message; a report date on a milestone makes it 100 % done.
Result SetActualValues(TKX_BarDocument &document, TKX_BarNode &bar, TDateTime actualStart, TDateTime reportDate,
                       double donePercent);

} // namespace plan_commands

// The edits of one bar dialog as one undo step. Opening takes the bar snapshot and holds back the
// document's change announcements; each edit runs through Run. An edit the schedule refuses is
// taken back at once, leaving the edits before it: the plan is put back to the snapshot and the
// accepted edits are made again. Commit announces everything as one change (one undo step);
// Cancel, or dropping the session unconfirmed, puts the plan back exactly as it was at the
// opening (bars, links, notes, bar texts), with no undo step.
//
// Bars keep their objects through a take-back; notes and links do not, so the edits name them
// by their bar and serial, or by their two bars.
class TKX_BarEditSession
{
public:
    TKX_BarEditSession(TKX_BarDocument &document, TKX_BarSnapshot &snapshot);
    ~TKX_BarEditSession();
    TKX_BarEditSession(const TKX_BarEditSession &) = delete;
    TKX_BarEditSession &operator=(const TKX_BarEditSession &) = delete;

    using Edit = std::function<plan_commands::Result()>;
    // Runs the edit; a refused one is taken back (Refused with the message).
    plan_commands::Result Run(const Edit &edit);
    // Some accepted edit changed the plan.
    bool HasChanges() const { return !m_edits.empty(); }
    // A take-back happened since the last call: whatever the caller holds of notes and links
    // is gone.
    bool TakeRestored();
    void Commit();
    void Cancel();
    bool IsOpen() const { return m_open; }

private:
    void PutBack();
    void Close();

    TKX_BarDocument &m_document;
    TKX_BarSnapshot &m_snapshot;
    std::vector<Edit> m_edits;
    bool m_open = true;
    bool m_wasSuspended = false;
    bool m_restored = false;
};
