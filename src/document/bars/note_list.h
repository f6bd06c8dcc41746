#pragma once

#include "foundation/types.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class TKX_BarNode;
class TKX_NoteList;
class TKX_PlanBytes;
class TKX_TextFile;

// A text of a note (its text or a name) in one block with its length: one byte a character when
// every character is below 256, as in nearly every note, else two. It does not change; copies
// share the block, so a name read for many notes is held once.
class TKX_NoteText
{
public:
    // Characters widened into this on the way to a UTF-16 view.
    using Buffer = QVarLengthArray<char16_t, 256>;

    TKX_NoteText() = default;
    explicit TKX_NoteText(QStringView text);
    TKX_NoteText(const TKX_NoteText &other) noexcept;
    TKX_NoteText(TKX_NoteText &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    TKX_NoteText &operator=(const TKX_NoteText &other) noexcept;
    TKX_NoteText &operator=(TKX_NoteText &&other) noexcept;
    ~TKX_NoteText();

    bool IsEmpty() const { return !m_block; }
    QString ToString() const;
    // The characters as UTF-16: the block's own when it holds two bytes a character, else
    // widened into the buffer.
    QStringView View(Buffer &buffer) const;
    bool operator==(QStringView text) const;
    bool operator==(const TKX_NoteText &other) const;

private:
    struct Block;
    Block *m_block = nullptr;
};

// One dated note of a bar: the text, when it was written, by when and by whom it is to be
// done, and when and by whom it was done. The serial (its creation time) identifies it within
// its bar.
class TKX_Note
{
public:
    // Which of the three dates the part setters change.
    enum DateKind { dkNoteDate = 0, dkTargetDate = 1, dkDoneDate = 2 };

    // Serial and date now, open.
    TKX_Note();
    TKX_Note(const TKX_Note &) = delete;
    TKX_Note &operator=(const TKX_Note &) = delete;

    // Copies everything but the serial.
    void Assign(const TKX_Note &note);

    TKX_BarNode *Bar() const;
    TKX_NoteList *List() const { return m_list; }
    // The note's place in its list; -1 without a list.
    int Index() const;

    TDateTime Serial() const { return m_serial; }
    TDateTime Date() const { return m_date; }
    QString Text() const { return m_text.ToString(); }
    TDateTime TargetDate() const { return m_targetDate; }
    QString TargetName() const { return m_targetName.ToString(); }
    TDateTime DoneDate() const { return m_doneDate; }
    QString DoneName() const { return m_doneName.ToString(); }
    // True = done, false = open.
    bool Status() const { return m_status; }

    // Store a changed value and run the change notification.
    void SetDate(TDateTime date);
    void SetTargetDate(TDateTime date);
    void SetDoneDate(TDateTime date);
    void SetText(const QString &text);
    void SetTargetName(const QString &name);
    void SetDoneName(const QString &name);
    void SetStatus(bool done);
    // The change notification of the bar's document (nothing without a bar).
    void Changed() const;
    // What the bar writes of its notes changed (TKX_BarNode::SideMark).
    void MarkBar() const;

    // Setters of the file reader; they run no change notification.
    // The whole days of a locale short date text (day 0 when it is none) replace the date
    // part; the time of day stays.
    void SetDatePart(DateKind which, QStringView text);
    // The same with a number text, its whole days only.
    void SetDatePartFromFloat(DateKind which, QStringView text);
    // The time of a locale time text (00:00 when it is none) replaces the time part.
    void SetTimePart(DateKind which, QStringView text);
    // The serial from a number text; one that another note of the list (or this one) has
    // already grows by n x 0.000005 until it is free. An empty text changes nothing.
    void SetSerialText(QStringView text);
    // "1" is done, any other text open.
    void SetStatusText(QStringView text);

private:
    friend class TKX_NoteList;
    class TKX_PlanBytes;
    TDateTime &DateOf(DateKind which);

    // A plan holds a note on nearly every bar: its fields are packed (the bar is its list's, the
    // place in the list is found there).
    TKX_NoteList *m_list = nullptr;
    TDateTime m_serial = 0;
    TDateTime m_date = 0;
    TDateTime m_targetDate = 0;
    TDateTime m_doneDate = 0;
    TKX_NoteText m_text;
    TKX_NoteText m_targetName;
    TKX_NoteText m_doneName;
    // The number the file gave a note the reader appended beyond the list's end, so that the
    // note's further keys find it; -1 for every other note.
    int m_fileIndex = -1;
    bool m_status = false;
};

// The notes of one bar; owns them.
class TKX_NoteList
{
public:
    explicit TKX_NoteList(TKX_BarNode *bar);
    ~TKX_NoteList();
    TKX_NoteList(const TKX_NoteList &) = delete;
    TKX_NoteList &operator=(const TKX_NoteList &) = delete;

    TKX_BarNode *Bar() const { return m_bar; }
    int Count() const { return int(Items().size()); }
    // The note at an index; null beyond the list.
    TKX_Note *GetNote(int index) const;
    // Appends the note (its list, bar and index); a serial another note has already is made
    // unique. No change notification. Answers its index.
    int AddNote(std::unique_ptr<TKX_Note> note);
    // Appends a copy of every note of the other list (each with a serial of its own).
    void AppendCopies(const TKX_NoteList &other);
    // Deletes the note with the note's serial (with the change notification); always 0.
    int DeleteNote(const TKX_Note *note);
    // Index of the first note with the note's serial; -1 for null or a serial of 0.
    int IndexOfNote(const TKX_Note *note) const;
    // Latest target date first (notes without one last).
    void SortByTargetDate();
    // Sorts as SortByTargetDate when the notes are not in that order: a list in order is only
    // read.
    void SortForWriting();
    // Frees all notes.
    void Clear();
    // Whether a note other than except has the serial.
    bool HasSerial(TDateTime serial, const TKX_Note *except = nullptr) const;

    // ---- the plan-file section --------------------------------------------------------------
    // Sorts the notes by target date and writes "[NOTIZ<row>_<layer>]" of the bar with the
    // keys of each note, then an empty line; nothing for an empty list. Answers the file's I/O
    // result.
    int WriteSection(TKX_TextFile &file);
    // The same section straight into a plan's bytes; a list sorted before (SortForWriting) is
    // only read.
    void WriteSection(TKX_PlanBytes &out);
    // Applies one key line of the bar's note section (key in upper case): the note numbered in
    // the key (appended when the list is shorter) takes the value; other lines go to the bar's
    // extra lines.
    void ReadKey(QStringView key, QStringView value);

private:
    friend class TKX_Note;
    using Notes = std::vector<TKX_Note *>;

    // What the bar writes of its notes changed (TKX_BarNode::SideMark).
    void MarkBar() const;
    TKX_Note *NoteForFileIndex(int index);
    // The order of SortByTargetDate: a later target date first.
    static bool HasLaterTarget(const TKX_Note *a, const TKX_Note *b);

    // The notes in their order.
    std::span<TKX_Note *const> Items() const;
    bool HoldsMany() const { return reinterpret_cast<std::uintptr_t>(m_store) & kManyMark; }
    Notes &Many() const;
    // Takes the note as the last.
    void Append(std::unique_ptr<TKX_Note> note);
    // Frees the note at the index, with the change notification.
    void Remove(size_t index);

    TKX_BarNode *m_bar;
    // Most bars have no note and nearly all others one: no note is null, one note is the note
    // itself (no block for a list of one), more are a vector of them whose address is stored
    // with the lowest bit set. The list owns its notes.
    static constexpr std::uintptr_t kManyMark = 1;
    TKX_Note *m_store = nullptr;
};

inline TKX_NoteList::Notes &TKX_NoteList::Many() const
{
    return *reinterpret_cast<Notes *>(reinterpret_cast<std::uintptr_t>(m_store) & ~kManyMark);
}

inline std::span<TKX_Note *const> TKX_NoteList::Items() const
{
    if (HoldsMany())
        return Many();
    return {&m_store, m_store ? 1u : 0u};
}
