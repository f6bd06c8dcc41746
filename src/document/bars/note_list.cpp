#include "document/bars/note_list.h"

#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"
#include "document/planfile/plan_bytes.h"
#include "document/planfile/plan_file_lines.h"
#include "document/planfile/plan_file_values.h"
#include "document/profiles/profil_types.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/number_format.h"
#include "foundation/text_file.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// Serials of notes made in the same instant differ by multiples of this (about 0.43 seconds).
constexpr double kSerialStep = 0.000005;

double TruncatedDays(double value)
{
    return std::trunc(value);
}

double TimeOfDay(double value)
{
    return value - std::trunc(value);
}

// A name read for a note: the same as one read shortly before on this thread, it shares that
// one's characters. A plan's notes name a handful of people and offices, each on many notes.
QString KeptName(QStringView name)
{
    constexpr qsizetype kLongest = 40;
    constexpr size_t kKept = 64;
    if (name.isEmpty() || name.size() > kLongest)
        return name.toString();
    thread_local std::array<QString, kKept> kept;
    QString &known = kept[qHash(name) & (kKept - 1)];
    if (known != name)
        known = name.toString();
    return known;
}

} // namespace

// ---- TKX_Note -----------------------------------------------------------------------------------

TKX_Note::TKX_Note() : m_serial(ClockNow()), m_date(m_serial) {}

void TKX_Note::Assign(const TKX_Note &note)
{
    if (&note == this)
        return;
    m_date = note.m_date;
    m_text = note.m_text;
    m_targetDate = note.m_targetDate;
    m_targetName = note.m_targetName;
    m_doneDate = note.m_doneDate;
    m_doneName = note.m_doneName;
    m_status = note.m_status;
}

void TKX_Note::Changed() const
{
    if (TKX_BarDocument *document = m_bar ? m_bar->GetDocument() : nullptr)
        document->DocumentChanged();
}

namespace
{

template <typename T> void StoreAndNotify(const TKX_Note &note, T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    note.Changed();
}

} // namespace

void TKX_Note::SetDate(TDateTime date)
{
    StoreAndNotify(*this, m_date, date);
}

void TKX_Note::SetTargetDate(TDateTime date)
{
    StoreAndNotify(*this, m_targetDate, date);
}

void TKX_Note::SetDoneDate(TDateTime date)
{
    StoreAndNotify(*this, m_doneDate, date);
}

void TKX_Note::SetText(const QString &text)
{
    StoreAndNotify(*this, m_text, text);
}

void TKX_Note::SetTargetName(const QString &name)
{
    StoreAndNotify(*this, m_targetName, name);
}

void TKX_Note::SetDoneName(const QString &name)
{
    StoreAndNotify(*this, m_doneName, name);
}

void TKX_Note::SetStatus(bool done)
{
    StoreAndNotify(*this, m_status, done);
}

TDateTime &TKX_Note::DateOf(DateKind which)
{
    switch (which) {
    case dkTargetDate:
        return m_targetDate;
    case dkDoneDate:
        return m_doneDate;
    default:
        return m_date;
    }
}

void TKX_Note::SetDatePart(DateKind which, QStringView text)
{
    TDateTime &date = DateOf(which);
    date = TruncatedDays(TryStrToDate(text).value_or(0)) + TimeOfDay(date);
}

void TKX_Note::SetDatePartFromFloat(DateKind which, QStringView text)
{
    TDateTime &date = DateOf(which);
    date = TruncatedDays(StrToFloatSafe(text)) + TimeOfDay(date);
}

void TKX_Note::SetTimePart(DateKind which, QStringView text)
{
    TDateTime &date = DateOf(which);
    date = TruncatedDays(date) + TimeOfDay(TryStrToTime(text).value_or(0));
}

void TKX_Note::SetSerialText(QStringView text)
{
    if (text.isEmpty())
        return;
    double serial = StrToFloatSafe(text);
    // A serial the list holds already is made unique as bar serials are; waiting for the clock
    // to move on would never end under a fixed clock.
    // The serial the note was given when it was made does not count against the stored one.
    if (m_list) {
        for (int n = 1; m_list->HasSerial(serial, this); ++n)
            serial += n * kSerialStep;
    }
    m_serial = serial;
}

void TKX_Note::SetStatusText(QStringView text)
{
    m_status = text == QLatin1String("1");
}

// ---- TKX_NoteList -------------------------------------------------------------------------------

TKX_NoteList::TKX_NoteList(TKX_BarNode *bar) : m_bar(bar) {}

TKX_NoteList::~TKX_NoteList()
{
    Clear();
}

const TKX_NoteList::Notes &TKX_NoteList::Items() const
{
    static const Notes none;
    return m_body ? m_body->items : none;
}

TKX_NoteList::Body &TKX_NoteList::EditBody()
{
    if (!m_body)
        m_body = std::make_unique<Body>();
    return *m_body;
}

TKX_Note *TKX_NoteList::GetNote(int index) const
{
    return index >= 0 && index < Count() ? Items()[size_t(index)].get() : nullptr;
}

bool TKX_NoteList::HasSerial(TDateTime serial, const TKX_Note *except) const
{
    const Notes &items = Items();
    return std::any_of(items.begin(), items.end(), [serial, except](const auto &note) {
        return note.get() != except && note->m_serial == serial;
    });
}

int TKX_NoteList::AddNote(std::unique_ptr<TKX_Note> note)
{
    if (!note)
        return -1;
    for (int n = 1; HasSerial(note->m_serial); ++n)
        note->m_serial += n * kSerialStep;
    note->m_list = this;
    note->m_bar = m_bar;
    note->m_index = Count();
    EditBody().items.push_back(std::move(note));
    return Count() - 1;
}

void TKX_NoteList::AppendCopies(const TKX_NoteList &other)
{
    if (&other == this)
        return;
    for (const auto &source : other.Items()) {
        auto note = std::make_unique<TKX_Note>();
        note->Assign(*source);
        AddNote(std::move(note));
    }
}

int TKX_NoteList::DeleteNote(const TKX_Note *note)
{
    const int index = IndexOfNote(note);
    if (index < 0)
        return 0;
    Notes &items = m_body->items;
    std::unique_ptr<TKX_Note> removed = std::move(items[size_t(index)]);
    items.erase(items.begin() + index);
    if (m_body->readNote == removed.get())
        m_body->readNote = nullptr;
    removed->Changed();
    removed.reset();
    Renumber();
    return 0;
}

int TKX_NoteList::IndexOfNote(const TKX_Note *note) const
{
    if (!note || note->m_serial == 0)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (m_body->items[size_t(i)]->m_serial == note->m_serial)
            return i;
    return -1;
}

bool TKX_NoteList::HasLaterTarget(const std::unique_ptr<TKX_Note> &a, const std::unique_ptr<TKX_Note> &b)
{
    return a->m_targetDate > b->m_targetDate;
}

void TKX_NoteList::SortByTargetDate()
{
    if (m_body)
        std::stable_sort(m_body->items.begin(), m_body->items.end(), HasLaterTarget);
    Renumber();
}

void TKX_NoteList::SortForWriting()
{
    // A stable sort of notes in order leaves them as they are.
    const Notes &items = Items();
    bool inOrder = std::is_sorted(items.begin(), items.end(), HasLaterTarget);
    for (int i = 0; inOrder && i < Count(); ++i)
        inOrder = items[size_t(i)]->m_index == i;
    if (!inOrder)
        SortByTargetDate();
}

void TKX_NoteList::Renumber()
{
    for (int i = 0; i < Count(); ++i)
        m_body->items[size_t(i)]->m_index = i;
}

void TKX_NoteList::Clear()
{
    m_body.reset();
}

// ---- the plan-file section ---------------------------------------------------------------------

int TKX_NoteList::WriteSection(TKX_TextFile &file)
{
    if (Count() == 0 || !m_bar)
        return file.IoResult();
    TKX_PlanBytes out(1024);
    WriteSection(out);
    return out.TakeInto(file);
}

void TKX_NoteList::WriteSection(TKX_PlanBytes &out)
{
    if (Count() == 0 || !m_bar)
        return;
    out.Append("[NOTIZ");
    out.AppendNumber(m_bar->Row);
    out.Append('_');
    out.AppendNumber(m_bar->GetLayerIndex());
    out.Append("]\r\n");
    SortForWriting();
    for (int n = 0; n < Count(); ++n) {
        const TKX_Note &note = *m_body->items[size_t(n)];
        // A date writes its number and its text, then the number again and its time of day.
        auto dates = [&out, n](const char *dateKey, const char *timeKey, TDateTime date) {
            if (date <= 1.0)
                return;
            const QString number = FloatToStr(date);
            const auto line = [&out, n](const char *prefix, const char *key, const QString &value) {
                out.Append(prefix);
                out.AppendKey(key, n);
                out.AppendText(value);
                out.EndLine();
            };
            line("DT", dateKey, number);
            line("", dateKey, DateToStr(date));
            line("DT", timeKey, number);
            line("", timeKey, TimeToStr(date));
        };
        out.AppendKey("NotizSerial", n);
        out.AppendText(FloatToStr(note.m_serial));
        out.EndLine();
        dates("NotizDatum", "NotizZeit", note.m_date);
        out.AppendKey("NotizSollName", n);
        out.AppendOneLine(note.m_targetName);
        out.EndLine();
        dates("NotizSollTermin", "NotizSollZeit", note.m_targetDate);
        out.AppendKey("NotizText", n);
        out.AppendLineText(note.m_text, kNoteLineBreak);
        out.EndLine();
        out.AppendKey("NotizStatus", n);
        out.Append(note.m_status ? "1\r\n" : "0\r\n");
        dates("NotizErledigtDatum", "NotizErledigtZeit", note.m_doneDate);
        out.AppendKey("NotizErledigtName", n);
        out.AppendOneLine(note.m_doneName);
        out.EndLine();
    }
    out.EndLine();
}

TKX_Note *TKX_NoteList::NoteForFileIndex(int index)
{
    if (index < Count())
        return GetNote(index);
    Body &body = EditBody();
    if (index != body.readIndex || !body.readNote) {
        body.readIndex = index;
        // A note of the file has the date the file gives it: none unless a date key follows
        // (a note dated 0 is written without date keys).
        auto note = std::make_unique<TKX_Note>();
        note->m_date = 0;
        body.readNote = GetNote(AddNote(std::move(note)));
    }
    return body.readNote;
}

void TKX_NoteList::ReadKey(QStringView key, QStringView value)
{
    enum Effect {
        Serial,
        DateDays,
        DateText,
        DateDaysAgain,
        DateTime,
        TargetName,
        TargetDays,
        TargetText,
        TargetDaysAgain,
        TargetTime,
        Text,
        Status,
        DoneName,
        DoneDaysAgain,
        DoneTime,
        DoneDays,
        DoneText,
        Unknown
    };
    // Tested in this order, the first name the key contains decides. Every name is "NOTIZ",
    // with "DT" before it or not, and a rest after it: a name lies in the key exactly where
    // "NOTIZ" does, so the names are tried only there, and only those whose rest begins with
    // the letter that follows (a note's line takes one pass over its key, not one per name).
    struct Name {
        bool afterDt;
        QLatin1String rest;
    };
    static const std::array<Name, 17> names = {{
        {false, QLatin1String("SERIAL")},
        {true, QLatin1String("DATUM")},
        {false, QLatin1String("DATUM")},
        {true, QLatin1String("ZEIT")},
        {false, QLatin1String("ZEIT")},
        {false, QLatin1String("SOLLNAME")},
        {true, QLatin1String("SOLLTERMIN")},
        {false, QLatin1String("SOLLTERMIN")},
        {true, QLatin1String("SOLLZEIT")},
        {false, QLatin1String("SOLLZEIT")},
        {false, QLatin1String("TEXT")},
        {false, QLatin1String("STATUS")},
        {false, QLatin1String("ERLEDIGTNAME")},
        {true, QLatin1String("ERLEDIGTZEIT")},
        {false, QLatin1String("ERLEDIGTZEIT")},
        {true, QLatin1String("ERLEDIGTDATUM")},
        {false, QLatin1String("ERLEDIGTDATUM")},
    }};
    static constexpr QLatin1String kNotiz("NOTIZ");
    static constexpr QLatin1String kDt("DT");
    int effect = Unknown;
    for (qsizetype at = key.indexOf(kNotiz); at >= 0 && effect > 0; at = key.indexOf(kNotiz, at + 1)) {
        const QStringView rest = key.sliced(at + kNotiz.size());
        if (rest.isEmpty())
            break;
        const bool afterDt = at >= kDt.size() && key.sliced(at - kDt.size(), kDt.size()) == kDt;
        for (int i = 0; i < effect; ++i) {
            const Name &name = names[size_t(i)];
            if (name.rest.front() == rest.front() && (afterDt || !name.afterDt) &&
                rest.startsWith(name.rest)) {
                effect = i;
                break;
            }
        }
    }
    const int index = SectionNumber(0, key);
    if (effect == Unknown || index < 0) {
        if (m_bar)
            m_bar->AddForeignKey(key.toString() + QLatin1Char('=') + value.toString());
        return;
    }
    TKX_Note &note = *NoteForFileIndex(index);
    switch (effect) {
    case Serial:
        note.SetSerialText(value);
        break;
    case DateDays:
    case DateDaysAgain:
        note.SetDatePartFromFloat(TKX_Note::dkNoteDate, value);
        break;
    case DateText:
        note.SetDatePart(TKX_Note::dkNoteDate, value);
        break;
    case DateTime:
        note.SetTimePart(TKX_Note::dkNoteDate, value);
        break;
    case TargetName:
        note.m_targetName = KeptName(value);
        break;
    case TargetDays:
    case TargetDaysAgain:
        note.SetDatePartFromFloat(TKX_Note::dkTargetDate, value);
        break;
    case TargetText:
        note.SetDatePart(TKX_Note::dkTargetDate, value);
        break;
    case TargetTime:
        note.SetTimePart(TKX_Note::dkTargetDate, value);
        break;
    case Text:
        note.m_text = DecodeLineText(value.toString(), kNoteLineBreak);
        break;
    case Status:
        note.SetStatusText(value);
        break;
    case DoneName:
        note.m_doneName = KeptName(value);
        break;
    case DoneDays:
    case DoneDaysAgain:
        note.SetDatePartFromFloat(TKX_Note::dkDoneDate, value);
        break;
    case DoneTime:
        note.SetTimePart(TKX_Note::dkDoneDate, value);
        break;
    case DoneText:
        note.SetDatePart(TKX_Note::dkDoneDate, value);
        break;
    default:
        break;
    }
}
