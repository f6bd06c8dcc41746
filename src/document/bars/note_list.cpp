/*
 * Holds a bar's notes, with their dates, names, texts and status, and moves them to and from the
 * bar's section of a plan file. A note text is a counted block that copies share. The list keeps
 * notes apart by serial, which it makes unique on adding, and stores one bare pointer or a marked
 * pointer to a vector. Setters store a value, mark the bar and tell its document; the functions
 * that read the file only mark the bar. Reading sends each key to a note by its number, and keys
 * it can't place stay with the bar until the section is written again.
 */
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
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace
{

// Serials of notes made in the same instant differ by multiples of this (about 0.43 seconds).
constexpr double kSerialStep = 0.000005;

// Cuts toward zero, so that this and TimeOfDay add up to the value again: 45000.75 splits into
// 45000 and 0.75, and -1.25 into -1 and -0.25.
double TruncatedDays(double value)
{
    return std::trunc(value);
}

double TimeOfDay(double value)
{
    return value - std::trunc(value);
}

// A name of a note: the same as one kept shortly before on this thread, it shares that one's
// characters. A plan's notes name a handful of people and offices, each on many notes.
TKX_NoteText KeptName(QStringView name)
{
    // Longer names get a block of their own, so the slots never keep long texts alive.
    constexpr qsizetype kLongest = 40;
    constexpr size_t kKept = 64;
    if (name.isEmpty() || name.size() > kLongest)
        return TKX_NoteText(name);
    // One table for each thread, so looking up needs no lock. The blocks may still be shared
    // between threads, as their count is atomic.
    thread_local std::array<TKX_NoteText, kKept> kept;
    // The mask picks a slot because kKept is a power of two. Two names with the same low six hash
    // bits share a slot, and the later one takes it over.
    TKX_NoteText &known = kept[qHash(name) & (kKept - 1)];
    // The slot alone doesn't prove the name is the same. Replacing the entry drops just the
    // table's hold on the old block; notes that share it keep it.
    if (!(known == name))
        known = TKX_NoteText(name);
    return known;
}

// A note's text as its file line holds it: each line-break mark becomes CR LF, as
// DecodeLineText does, without a string made on the way.
TKX_NoteText DecodedNoteText(QStringView value)
{
    qsizetype mark = value.indexOf(kNoteLineBreak);
    if (mark < 0)
        return TKX_NoteText(value);
    TKX_NoteText::Buffer decoded;
    qsizetype from = 0;
    // Copies the stretch before each mark, then CR LF, and goes on behind the mark. With M as the
    // mark, "aMb" becomes "a", CR LF, and the rest "b" is added after the loop.
    for (; mark >= 0; mark = value.indexOf(kNoteLineBreak, from)) {
        decoded.append(value.utf16() + from, mark - from);
        decoded.append(u"\r\n", 2);
        from = mark + kNoteLineBreak.size();
    }
    decoded.append(value.utf16() + from, value.size() - from);
    return TKX_NoteText(QStringView(decoded.constData(), decoded.size()));
}

} // namespace

// ---- TKX_NoteText -------------------------------------------------------------------------------

// The count of holders and the length, then the characters.
struct TKX_NoteText::Block {
    // Starts at 1 for the text that makes the block; whoever brings it to 0 frees the block.
    std::atomic<quint32> refs;
    // Shares one 32-bit word with the width flag, which keeps the header at eight bytes.
    quint32 size : 31;
    // Two bytes a character.
    quint32 wide : 1;

    // The greatest length that 31 bits hold: 2147483647.
    static constexpr qsizetype kLongest = (qsizetype(1) << 31) - 1;

    // The characters lie directly behind the header in the same allocation, without a terminating
    // zero; size tells where they end.
    char *Latin1() { return reinterpret_cast<char *>(this + 1); }
    char16_t *Utf16() { return reinterpret_cast<char16_t *>(this + 1); }
};

TKX_NoteText::TKX_NoteText(QStringView text)
{
    // An empty text has no block, so a null m_block means empty throughout the class.
    if (text.isEmpty())
        return;
    // A longer text would have its length cut to 31 bits in the header.
    if (text.size() > Block::kLongest)
        throw std::length_error("note text too long");
    static_assert(sizeof(Block) == 8, "the characters follow eight bytes");
    // One character above U+00FF makes the whole text wide. "Büro" takes 8 + 4 bytes, while "5 €"
    // takes 8 + 6. Equality relies on this choice being the same for equal texts.
    const bool wide = !QtPrivate::isLatin1(text);
    const size_t bytes = size_t(text.size()) * (wide ? sizeof(char16_t) : 1);
    m_block = new (::operator new(sizeof(Block) + bytes)) Block{{1}, quint32(text.size()), wide};
    if (wide) {
        std::memcpy(m_block->Utf16(), text.utf16(), bytes);
    } else {
        char *to = m_block->Latin1();
        const char16_t *from = text.utf16();
        for (qsizetype i = 0; i < text.size(); ++i)
            to[i] = char(from[i]);
    }
}

TKX_NoteText::TKX_NoteText(const TKX_NoteText &other) noexcept : m_block(other.m_block)
{
    // Relaxed order is enough: other holds the block during the copy, so the count can't reach 0
    // meanwhile.
    if (m_block)
        m_block->refs.fetch_add(1, std::memory_order_relaxed);
}

TKX_NoteText &TKX_NoteText::operator=(const TKX_NoteText &other) noexcept
{
    // The new block is held before the old one is let go, when copy leaves scope; assigning a text
    // to itself is therefore harmless.
    TKX_NoteText copy(other);
    std::swap(m_block, copy.m_block);
    return *this;
}

TKX_NoteText &TKX_NoteText::operator=(TKX_NoteText &&other) noexcept
{
    TKX_NoteText taken(std::move(other));
    std::swap(m_block, taken.m_block);
    return *this;
}

TKX_NoteText::~TKX_NoteText()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder. The
    // acquire and release order makes the other threads' use of the block finish before it is
    // freed.
    if (m_block && m_block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // The block was built by placement new in raw memory of a computed size, so it is
        // destroyed and released in two matching steps.
        m_block->~Block();
        ::operator delete(m_block);
    }
}

QString TKX_NoteText::ToString() const
{
    if (!m_block)
        return {};
    if (m_block->wide)
        return QString(reinterpret_cast<const QChar *>(m_block->Utf16()), m_block->size);
    return QString::fromLatin1(m_block->Latin1(), m_block->size);
}

// A wide text is viewed in its own block, a Latin-1 one is widened into buffer. The view therefore
// holds only while this text lives unchanged and buffer is not used again.
QStringView TKX_NoteText::View(Buffer &buffer) const
{
    if (!m_block)
        return {};
    if (m_block->wide)
        return QStringView(m_block->Utf16(), m_block->size);
    buffer.resize(m_block->size);
    const char *from = m_block->Latin1();
    // Through uchar, because a signed char would extend its sign: 0xFC would become 0xFFFC instead
    // of 0x00FC.
    for (qsizetype i = 0; i < buffer.size(); ++i)
        buffer[i] = char16_t(uchar(from[i]));
    return QStringView(buffer.constData(), buffer.size());
}

bool TKX_NoteText::operator==(QStringView text) const
{
    if (!m_block)
        return text.isEmpty();
    if (m_block->wide)
        return QStringView(m_block->Utf16(), m_block->size) == text;
    return QLatin1StringView(m_block->Latin1(), m_block->size) == text;
}

bool TKX_NoteText::operator==(const TKX_NoteText &other) const
{
    // Covers two empty texts and two holders of one block, as KeptName produces them, without
    // comparing characters.
    if (m_block == other.m_block)
        return true;
    // A text is held in two bytes a character only when one byte does not do: texts of
    // different widths differ.
    if (!m_block || !other.m_block || m_block->wide != other.m_block->wide || m_block->size != other.m_block->size)
        return false;
    return std::memcmp(m_block + 1, other.m_block + 1, size_t(m_block->size) * (m_block->wide ? 2 : 1)) == 0;
}

// ---- TKX_Note -----------------------------------------------------------------------------------

TKX_Note::TKX_Note() : m_serial(ClockNow()), m_date(m_serial) {}

// Serial, list and file number are left out, so the target stays a note of its own at its own
// place. The bar is marked, but the document is not told.
void TKX_Note::Assign(const TKX_Note &note)
{
    if (&note == this)
        return;
    MarkBar();
    m_date = note.m_date;
    m_text = note.m_text;
    m_targetDate = note.m_targetDate;
    m_targetName = note.m_targetName;
    m_doneDate = note.m_doneDate;
    m_doneName = note.m_doneName;
    m_status = note.m_status;
}

TKX_BarNode *TKX_Note::Bar() const
{
    return m_list ? m_list->Bar() : nullptr;
}

// Looks for this very object, whereas TKX_NoteList::IndexOfNote goes by serial. Returns -1 for a
// note without a list.
int TKX_Note::Index() const
{
    if (!m_list)
        return -1;
    const auto items = m_list->Items();
    const auto at = std::find(items.begin(), items.end(), this);
    return at == items.end() ? -1 : int(at - items.begin());
}

void TKX_Note::MarkBar() const
{
    if (TKX_BarNode *bar = Bar())
        bar->MarkSideChanged();
}

// Called after the new value is stored. A note without a list or bar does nothing here, and a bar
// without a document is just marked.
void TKX_Note::Changed() const
{
    TKX_BarNode *bar = Bar();
    MarkBar();
    if (TKX_BarDocument *document = bar ? bar->GetDocument() : nullptr)
        document->DocumentChanged();
}

namespace
{

template <typename T> void StoreAndNotify(const TKX_Note &note, T &field, const T &value)
{
    // Setting the value the field already has neither marks the bar nor tells the document.
    if (field == value)
        return;
    field = value;
    note.Changed();
}

void StoreAndNotify(const TKX_Note &note, TKX_NoteText &field, const QString &value, bool name)
{
    if (field == value)
        return;
    // Names repeat across notes and go through the shared table; free text gets its own block.
    field = name ? KeptName(value) : TKX_NoteText(value);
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
    StoreAndNotify(*this, m_text, text, false);
}

void TKX_Note::SetTargetName(const QString &name)
{
    StoreAndNotify(*this, m_targetName, name, true);
}

void TKX_Note::SetDoneName(const QString &name)
{
    StoreAndNotify(*this, m_doneName, name, true);
}

void TKX_Note::SetStatus(bool done)
{
    StoreAndNotify(*this, m_status, done);
}

// Returns the field itself, so that the part setters can read one half of it and write back the
// whole.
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
    MarkBar();
    TDateTime &date = DateOf(which);
    // The time already stored survives: 45000.75 given the text of day 45001 becomes 45001.75.
    // Text that is no date counts as day 0, again with the time kept.
    date = TruncatedDays(TryStrToDate(text).value_or(0)) + TimeOfDay(date);
}

void TKX_Note::SetDatePartFromFloat(DateKind which, QStringView text)
{
    MarkBar();
    TDateTime &date = DateOf(which);
    // A fraction in the text is dropped, since the time comes from the time key: 45001.5 set on
    // 45000.75 gives 45001.75.
    date = TruncatedDays(StrToFloatSafe(text)) + TimeOfDay(date);
}

void TKX_Note::SetTimePart(DateKind which, QStringView text)
{
    MarkBar();
    TDateTime &date = DateOf(which);
    // The day stays and the time is replaced: 45000.75 with 06:00 gives 45000.25. Text that is no
    // time gives midnight.
    date = TruncatedDays(date) + TimeOfDay(TryStrToTime(text).value_or(0));
}

void TKX_Note::SetSerialText(QStringView text)
{
    // Without a stored serial the note keeps the one it was made with.
    if (text.isEmpty())
        return;
    MarkBar();
    double serial = StrToFloatSafe(text);
    // A serial the list holds already is made unique as bar serials are; waiting for the clock
    // to move on would never end under a fixed clock.
    // The serial the note was given when it was made does not count against the stored one.
    if (m_list) {
        // The step grows with each clash, so the serial moves 1, then 3, then 6 steps from where
        // it began: 0.000005, 0.000015, 0.00003.
        for (int n = 1; m_list->HasSerial(serial, this); ++n)
            serial += n * kSerialStep;
    }
    m_serial = serial;
}

void TKX_Note::SetStatusText(QStringView text)
{
    MarkBar();
    // Any text other than exactly "1" means not done.
    m_status = text == QLatin1String("1");
}

// ---- TKX_NoteList -------------------------------------------------------------------------------

TKX_NoteList::TKX_NoteList(TKX_BarNode *bar) : m_bar(bar) {}

// Clear marks the bar, so a bar given to the list must still be usable at this point.
TKX_NoteList::~TKX_NoteList()
{
    Clear();
}

void TKX_NoteList::MarkBar() const
{
    if (m_bar)
        m_bar->MarkSideChanged();
}

// Takes ownership. m_store goes from null to the bare note, then to a vector whose pointer carries
// kManyMark; Items, Many and HoldsMany depend on that form.
void TKX_NoteList::Append(std::unique_ptr<TKX_Note> note)
{
    MarkBar();
    if (!m_store) {
        m_store = note.release();
    } else if (!HoldsMany()) {
        // The vector is complete before either pointer is handed over, so if its allocation
        // throws, m_store is unchanged and note still owns its object.
        auto many = std::make_unique<Notes>(Notes{m_store, note.get()});
        m_store = reinterpret_cast<TKX_Note *>(reinterpret_cast<std::uintptr_t>(many.release()) | kManyMark);
        note.release();
    } else {
        // Released after push_back for the same reason: a failed growth must not lose the note.
        Many().push_back(note.get());
        note.release();
    }
}

// Index must name a held note. It isn't checked here, and with a single note it isn't even looked
// at.
void TKX_NoteList::Remove(size_t index)
{
    MarkBar();
    std::unique_ptr<TKX_Note> removed;
    if (!HoldsMany()) {
        removed.reset(std::exchange(m_store, nullptr));
    } else {
        Notes &many = Many();
        removed.reset(many[index]);
        many.erase(many.begin() + std::ptrdiff_t(index));
        // One note left is held without the vector.
        if (many.size() == 1) {
            // The remaining pointer is taken out before the vector that holds it is deleted.
            m_store = many.front();
            delete &many;
        }
    }
    // The note still knows its list and so its bar's document.
    removed->Changed();
}

TKX_Note *TKX_NoteList::GetNote(int index) const
{
    const auto items = Items();
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : nullptr;
}

bool TKX_NoteList::HasSerial(TDateTime serial, const TKX_Note *except) const
{
    const auto items = Items();
    return std::any_of(items.begin(), items.end(), [serial, except](const TKX_Note *note) {
        return note != except && note->m_serial == serial;
    });
}

// Takes the note over and returns its place, or -1 for null. The bar is marked through Append;
// telling the document is left to the caller.
int TKX_NoteList::AddNote(std::unique_ptr<TKX_Note> note)
{
    if (!note)
        return -1;
    // Runs before the note joins the list, so it isn't compared with itself. The steps grow as in
    // SetSerialText.
    for (int n = 1; HasSerial(note->m_serial); ++n)
        note->m_serial += n * kSerialStep;
    note->m_list = this;
    // Not tied to a number of the file; NoteForFileIndex sets one afterwards where needed.
    note->m_fileIndex = -1;
    Append(std::move(note));
    return Count() - 1;
}

void TKX_NoteList::AppendCopies(const TKX_NoteList &other)
{
    // Appending to the list being walked could move the storage under the loop.
    if (&other == this)
        return;
    for (const TKX_Note *source : other.Items()) {
        // Each copy gets a new serial from the clock; AddNote spreads those that fall on the same
        // instant.
        auto note = std::make_unique<TKX_Note>();
        note->Assign(*source);
        AddNote(std::move(note));
    }
}

// Finds the note by serial, so the argument need not be the held object itself. If it is, the
// pointer dangles afterwards. The result is 0 whether or not a note was found.
int TKX_NoteList::DeleteNote(const TKX_Note *note)
{
    const int index = IndexOfNote(note);
    if (index >= 0)
        Remove(size_t(index));
    return 0;
}

int TKX_NoteList::IndexOfNote(const TKX_Note *note) const
{
    // Serial 0 stands for no serial and matches nothing.
    if (!note || note->m_serial == 0)
        return -1;
    const auto items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->m_serial == note->m_serial)
            return int(i);
    return -1;
}

// Puts the latest target first; a note without a target date (0) comes after the dated ones. The
// comparison is strict, as the standard sorts require.
bool TKX_NoteList::HasLaterTarget(const TKX_Note *a, const TKX_Note *b)
{
    return a->m_targetDate > b->m_targetDate;
}

void TKX_NoteList::SortByTargetDate()
{
    MarkBar();
    // The stable sort keeps notes with equal target dates in their present order. A single note
    // needs no sorting.
    if (HoldsMany())
        std::stable_sort(Many().begin(), Many().end(), HasLaterTarget);
}

void TKX_NoteList::SortForWriting()
{
    // A stable sort of notes in order leaves them as they are.
    const auto items = Items();
    // Checked first because SortByTargetDate marks the bar; saving notes already in order must not
    // count as a change.
    if (!std::is_sorted(items.begin(), items.end(), HasLaterTarget))
        SortByTargetDate();
}

void TKX_NoteList::Clear()
{
    MarkBar();
    if (HoldsMany()) {
        std::unique_ptr<Notes> many(&Many());
        // The list is empty before the notes are deleted, so it never points to a freed one.
        m_store = nullptr;
        for (TKX_Note *note : *many)
            delete note;
    } else {
        delete std::exchange(m_store, nullptr);
    }
}

// ---- the plan-file section ---------------------------------------------------------------------

int TKX_NoteList::WriteSection(TKX_TextFile &file)
{
    // With neither notes nor foreign keys no section is written, and the file's present state is
    // returned.
    if (!m_bar || (Count() == 0 && m_bar->NoteForeignKeys().isEmpty()))
        return file.IoResult();
    TKX_PlanBytes out(1024);
    WriteSection(out);
    return out.TakeInto(file);
}

void TKX_NoteList::WriteSection(TKX_PlanBytes &out)
{
    if (!m_bar || (Count() == 0 && m_bar->NoteForeignKeys().isEmpty()))
        return;
    // Row and layer name the section: row 12, layer 0 gives [NOTIZ12_0].
    out.Append("[NOTIZ");
    out.AppendNumber(m_bar->Row);
    out.Append('_');
    out.AppendNumber(m_bar->GetLayerIndex());
    out.Append("]\r\n");
    // Lines that ReadKey could not place go back unchanged, ahead of the notes.
    out.AppendLines(m_bar->NoteForeignKeys());
    // Must come before the numbering below: a note's number in the file is its place after
    // sorting.
    SortForWriting();
    // Reused for every text of the section. Each view is written out before the next View call
    // overwrites the buffer.
    TKX_NoteText::Buffer buffer;
    const auto items = Items();
    for (int n = 0; n < int(items.size()); ++n) {
        const TKX_Note &note = *items[size_t(n)];
        // A date writes its number and its text, then the number again and its time of day.
        auto dates = [&out, n](const char *dateKey, const char *timeKey, TDateTime date) {
            // Such a date counts as not set and gets no keys; reading then leaves the field at 0.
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
        out.AppendOneLine(note.m_targetName.View(buffer));
        out.EndLine();
        dates("NotizSollTermin", "NotizSollZeit", note.m_targetDate);
        out.AppendKey("NotizText", n);
        // Line breaks go out as kNoteLineBreak, which DecodedNoteText turns back into CR LF, so
        // the text stays on one line of the file.
        out.AppendLineText(note.m_text.View(buffer), kNoteLineBreak);
        out.EndLine();
        out.AppendKey("NotizStatus", n);
        out.Append(note.m_status ? "1\r\n" : "0\r\n");
        dates("NotizErledigtDatum", "NotizErledigtZeit", note.m_doneDate);
        out.AppendKey("NotizErledigtName", n);
        out.AppendOneLine(note.m_doneName.View(buffer));
        out.EndLine();
    }
    out.EndLine();
}

// Expects an index of 0 or more. With two notes held, number 5 appends a third note marked 5, and
// further keys of 5 find it by that mark. Number 7 then clears the mark and appends a fourth.
TKX_Note *TKX_NoteList::NoteForFileIndex(int index)
{
    if (index < Count())
        return GetNote(index);
    // The note appended last for a number beyond the list carries that number: it takes the
    // further keys of the number, a key of another number appends the next note.
    const auto items = Items();
    // At most one note carries a number, because the old mark is cleared before a new one is set.
    const auto last = std::find_if(items.begin(), items.end(), [](const TKX_Note *note) {
        return note->m_fileIndex >= 0;
    });
    if (last != items.end()) {
        if ((*last)->m_fileIndex == index)
            return *last;
        (*last)->m_fileIndex = -1;
    }
    // A note of the file has the date the file gives it: none unless a date key follows (a
    // note dated 0 is written without date keys).
    auto note = std::make_unique<TKX_Note>();
    note->m_date = 0;
    TKX_Note *added = GetNote(AddNote(std::move(note)));
    // Set after AddNote, which resets the number to -1.
    added->m_fileIndex = index;
    return added;
}

void TKX_NoteList::ReadKey(QStringView key, QStringView value)
{
    MarkBar();
    // The values are the places in the names table below, so both must keep the same order.
    // Unknown equals the number of names.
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
        // The name counts only with DT directly before NOTIZ.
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
    // Matching respects case, so keys must arrive in upper case. The search ends once the first
    // name is found, as no other can come before it.
    for (qsizetype at = key.indexOf(kNotiz); at >= 0 && effect > 0; at = key.indexOf(kNotiz, at + 1)) {
        const QStringView rest = key.sliced(at + kNotiz.size());
        // NOTIZ ends the key, so no further one can follow; front() below also needs a character.
        if (rest.isEmpty())
            break;
        const bool afterDt = at >= kDt.size() && key.sliced(at - kDt.size(), kDt.size()) == kDt;
        // Only names ahead of the best match so far are tried, so a later NOTIZ in the key can win
        // just with an earlier name.
        for (int i = 0; i < effect; ++i) {
            const Name &name = names[size_t(i)];
            // A name without DT also fits a key with it, so the DT form stands first in the table.
            // DTNOTIZDATUM3 stops at place 1, DateDays; NOTIZDATUM3 passes over that and stops at
            // 2, DateText.
            if (name.rest.front() == rest.front() && (afterDt || !name.afterDt) &&
                rest.startsWith(name.rest)) {
                effect = i;
                break;
            }
        }
    }
    const int index = SectionNumber(0, key);
    if (effect == Unknown || index < 0) {
        // An unknown name or a key without a usable number is kept as a whole line for
        // WriteSection. A list without a bar drops it.
        if (m_bar)
            m_bar->AddNoteForeignKey(key.toString() + QLatin1Char('=') + value.toString());
        return;
    }
    TKX_Note &note = *NoteForFileIndex(index);
    switch (effect) {
    case Serial:
        note.SetSerialText(value);
        break;
    // Both number keys set just the day; the time comes from the time text. For 45000.75 the date
    // starts at 0, becomes 45000 and stays so until 18:00 makes it 45000.75.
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
        // Stored directly rather than through SetTargetName, so reading a file doesn't report a
        // change to the document for every line.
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
        note.m_text = DecodedNoteText(value);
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
