#pragma once

#include "foundation/types.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class TKX_BarNode;
class TKX_NoteList;
class TKX_PlanBytes;
class TKX_TextFile;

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

    TKX_BarNode *Bar() const { return m_bar; }
    TKX_NoteList *List() const { return m_list; }
    int Index() const { return m_index; }

    TDateTime Serial() const { return m_serial; }
    TDateTime Date() const { return m_date; }
    QString Text() const { return m_text; }
    TDateTime TargetDate() const { return m_targetDate; }
    QString TargetName() const { return m_targetName; }
    TDateTime DoneDate() const { return m_doneDate; }
    QString DoneName() const { return m_doneName; }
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

    TKX_BarNode *m_bar = nullptr;
    TKX_NoteList *m_list = nullptr;
    int m_index = -1;
    TDateTime m_serial = 0;
    TDateTime m_date = 0;
    QString m_text;
    TDateTime m_targetDate = 0;
    QString m_targetName;
    TDateTime m_doneDate = 0;
    QString m_doneName;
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
    int Count() const { return m_body ? int(m_body->items.size()) : 0; }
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
    // Sorts as SortByTargetDate when the notes are not in that order and numbered so already:
    // a list in order is only read.
    void SortForWriting();
    void Renumber();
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
    TKX_Note *NoteForFileIndex(int index);

    TKX_BarNode *m_bar;
    // The order of SortByTargetDate: a later target date first.
    static bool HasLaterTarget(const std::unique_ptr<TKX_Note> &a, const std::unique_ptr<TKX_Note> &b);

    using Notes = std::vector<std::unique_ptr<TKX_Note>>;
    // The notes, made with the first: most bars have none, and a bar without costs the pointer
    // alone.
    struct Body {
        Notes items;
        // The note appended for a file index beyond the list, so that its later keys find it.
        int readIndex = -1;
        TKX_Note *readNote = nullptr;
    };
    const Notes &Items() const;
    Body &EditBody();

    std::unique_ptr<Body> m_body;
};
