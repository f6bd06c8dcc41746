#pragma once

#include "document/planfile/plan_file_format.h"
#include "document/planfile/plan_file_lines.h"
#include "document/planfile/plan_file_values.h"
#include "foundation/types.h"

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class TKX_BarDocument;
class TKX_ProfilField;
class TKX_BarNode;
class TKX_BarText;
class TKX_CalendarField;
class TKX_CalendarLayer;
class TKX_CalendarRow;
class TKX_TextLineStream;
class TKX_DayList;
struct TKX_PlanItemsContext;

// What the reader and its workers hand one another; the parts that only the reader's files need
// are in plan_file_reading.h.
namespace PlanFileReading
{
// Dates a bar's start and end columns gave, parked until its date keys or the end of the bars;
// and whether its section named its minutes (which its duration type may count again).
struct PendingDates {
    TDateTime start = 0;
    TDateTime end = 0;
    bool minutesNamed = false;
    // The minutes stand as the duration type counted them: no key that sets them, the dates or
    // the duration came after it.
    bool minutesCounted = false;
};
// A bar that names another by its row (a counterpart, a parent): tied once the plan is read.
struct RowRef {
    TKX_BarNode *bar;
    int row;
    int layer;
};
struct RowRefs {
    std::vector<RowRef> counterparts;
    std::vector<RowRef> siGeParents;
    std::vector<RowRef> unterlageParents;
};
struct ItemGroup;
struct ItemRecord;
struct LinkRecord;
template <class Reader>
struct BarKeys;
} // namespace PlanFileReading

// Reads a plan from the line-oriented plan file: [System], [Projektkopf], for each
// layer [Layer<n>] with its [CalRow<row>_<layer>] and [Item<row>_<layer>] sections (each bar
// followed by its [NOTIZ…] and [BARTEXT…] sections), the bookmarks, annotations and address
// items, [LinkTabelle], [Legende] and [Grafik]. Versions 1.0, 2.0 and 3.0 are read
// (TKX_PlanFileWriter writes them).
//
// One object serves one read: everything a read has to remember until its end
// (the file's date format, dates parked by start and end columns, counterparts and parents named
// by row) lives here, not on the bars. The reader expects a new document (one empty layer) with
// its data folder, calendar and profile set up; it never raises: what it cannot use goes to the
// document's loading-error list or, for unknown keys of objects, into their extra lines.
class TKX_PlanFileReader
{
    // Tests set the reading threads and count what was read on them.
    friend class TKX_PlanReadingSeam;

public:
    explicit TKX_PlanFileReader(TKX_BarDocument &document);
    ~TKX_PlanFileReader();
    TKX_PlanFileReader(const TKX_PlanFileReader &) = delete;
    TKX_PlanFileReader &operator=(const TKX_PlanFileReader &) = delete;

    // ---- reading ----------------------------------------------------------------------------
    // Reads a whole plan file given as its bytes (Windows-1252; CR LF, LF or CR line ends): the
    // way files and undo snapshots are read. The text is decoded in blocks a little ahead of the
    // reader, and its lines are read in place, without a string of their own each; blockBytes is
    // the least size of a block (0: the usual; small ones are for tests).
    void ReadPlanBytes(QByteArrayView bytes, std::size_t blockBytes = 0);
    // Reads a whole plan file given as lines (any line ends already split off).
    void ReadPlan(const QStringList &lines);
    // Reads a whole plan file from its lines: TKX_TextLineStream::FromWindows1252File reads a
    // file block by block while its lines are read.
    void ReadPlanLines(const TKX_TextLineStream &lines);
    // Reads the file; false (with loading error 12) when it cannot be read.
    bool LoadFromFile(const QString &fileName);
    // An undo snapshot is a state of the plan that is open: its profile, calendar, working times
    // and column widths are those in memory, and are neither loaded again nor checked.
    void SetUndoMode(bool undoMode) { m_undoMode = undoMode; }
    // Whether the last read ended before the plan did: its text is cut in the middle of a line,
    // it lacks the head section, or, in a 3.0 plan, any layer, or it ends where no writer of the
    // format ends a plan (EndsWhereAWriterEnds). Such a plan is read as far as it goes.
    bool CutShort() const { return m_cutShort; }
    // A plan read from a file that was cut short is damaged: loading error 13 says so and the
    // plan opens read-only, so that no save replaces the whole file by the part that was read.
    void ReportCutShort();
    // The bar sections of a version 3.0 plan read from at least kBytesForReadingThreads bytes
    // (a file or bytes; lines split already count as 0 bytes) are read on workers of the
    // program's pool beside the reading thread, which adds the bars they made in the file's
    // order: the plan is the same as read by one thread. As many workers as the machine runs
    // beside the reading thread (at most 7; at most 3 below kBytesForAllThreads, where more
    // batches cost more than they gain). Below about 8 MB (3,000 activities) the threads gain
    // less than starting them costs. A worker takes about kLinesPerBatch lines at a time (whole
    // sections).
    static constexpr qint64 kBytesForReadingThreads = 8LL * 1024 * 1024;
    static constexpr qint64 kBytesForAllThreads = 64LL * 1024 * 1024;
    static constexpr int kLinesPerBatch = 12 * 1024;

private:
    // Reading: the lines of the file, front to back, as views into its text or its list of
    // lines.
    using Lines = TKX_TextLineStream;
    using PendingDates = PlanFileReading::PendingDates;
    using RowRef = PlanFileReading::RowRef;
    using RowRefs = PlanFileReading::RowRefs;
    using ItemGroup = PlanFileReading::ItemGroup;
    using ItemRecord = PlanFileReading::ItemRecord;
    using LinkRecord = PlanFileReading::LinkRecord;
    // The keys of a bar section, read the same way here and on a worker; what they do beyond
    // the bar is done by the hooks below.
    template <class Reader>
    friend struct PlanFileReading::BarKeys;

    void ReadLines(const Lines &lines);
    // Whether the text, read to its end, ends where a writer of the format ends a plan.
    bool EndsWhereAWriterEnds(const Lines &lines) const;
    void StartSection(QStringView header, const Lines &lines, int &next);
    void SizeRowsOfOldFile(const Lines &lines);
    void ReadSideSection(const Lines &lines, int &next);
    // A section this program does not read, kept with the document as it stands.
    void KeepSection(QStringView header, const Lines &lines, int &next);
    // Reads the kept time-space sections into the document when the plan is a time-space plan.
    void ReadTimeSpaceSections();
    struct TimeSpaceSection {
        bool atEnd = false;
        bool items = false; // [TimeSpaceItems], else [TimeSpaceCalendar]
        qsizetype first = 0; // header line in the kept lines
        qsizetype count = 0;
    };
    std::vector<TimeSpaceSection> m_timeSpaceSections;
    void ReadSystemKey(const QString &key, const QString &value);
    void ReadOldBarText(TKX_BarNode &bar, const QString &key, const QString &value);
    void ReadOldNote(TKX_BarNode &bar, const QString &value, const Lines &lines, int &next);
    void ReadHeaderKey(const QString &key, const QString &value);
    void CompleteHeader();
    // Every bar date outside the frame widens it, as CheckFrame does without asking; a date that
    // would stretch it beyond a century leaves it, unsaid.
    void TakeBarDatesIntoFrame();
    void CompleteProfile();
    void CompleteCalendar();
    void CompleteWorkingTimes();
    void ApplyColumnKeys();
    void ReadLayerKey(const QString &section, const QString &key, const QString &value);
    void ReadRowKey(const QString &section, const QString &key, const QString &value);
    void ReadItemKey(QStringView key, QStringView value, const Lines *lines = nullptr, int *next = nullptr);
    void ReadLinkRecord(const Lines &lines, int &next);
    void MakeLink(const LinkRecord &record);
    // The link of a record whose bars are known.
    void MakeLinkOf(const LinkRecord &record, TKX_BarNode *from, TKX_BarNode *to);
    void ApplyPendingDates();
    TKX_BarNode *SideSectionBar(const QString &section) const;
    PendingDates &PendingSlotOf(TKX_BarNode &bar);
    void FinishReading();
    void TieCounterparts();
    // The attached plan header takes the head values of the plan read.
    void UpdatePlanHeader();
    TKX_BarNode *MainBarOf(int layerIndex, int row) const;
    // A bar date outside the project frame: loading error 8 (start) or 9 (end), then, when ask
    // is set and the document asks it, the frame question. Yes, or no question: the frame grows
    // to take the date in. No: the bar is freed (FreeRefusedBar), or only the date refused when
    // freeRefused is clear; answers false then.
    bool CheckFrame(TKX_BarNode &bar, TDateTime date, bool start, int row, bool ask = true, bool freeRefused = true);
    // Frees the bar the current bar section reads into, with what the read keeps of it; the rest
    // of the section is passed over.
    void FreeRefusedBar(TKX_BarNode &bar);
    // What a bar that is not expanded does to its row, once the bar is in it.
    void FoldRowOf(const TKX_BarNode &bar) const;
    void ReadSerial(TKX_BarNode &bar, double serial, QStringView stored);
    void NoteSerial(TKX_BarNode &bar, double serial, QStringView stored);
    // A parent named by the section (null: none found); keyedAfter: the fields the section set
    // after naming it, which stand (ItemGroup::kLevel, kExpand, kHide).
    void TakeParent(TKX_BarNode &bar, TKX_BarNode *parent, quint8 keyedAfter);

    // The hooks of the bar keys (PlanFileReading::BarKeys): what a key does beyond the bar.
    PendingDates &PendingOf(TKX_BarNode &bar);
    TDateTime ParseDate(QStringView text) const;
    const TKX_DayList *Days() const;
    const QString &Currency() const;
    bool TakesDate(TKX_BarNode &bar, TDateTime date, bool start, int row) { return CheckFrame(bar, date, start, row); }
    bool TakesColumn(const TKX_CalendarField &, QStringView) const { return true; }
    bool TurnColumnFormatted(TKX_CalendarField &field);
    // Values of a turned column that a save puts after its first formatted value are made
    // formatted text, as reading the save turns them.
    void FormatValuesAfterTurn();
    void RefuseColumnValue(QStringView key, QStringView value);
    void SetCoordinationValue(TKX_BarNode &bar, const QString &text);
    void ReadDuration(TKX_BarNode &bar, int days);
    void KeyedAfterParent(quint8) const {}
    void FoldRow(TKX_BarNode &bar) const { FoldRowOf(bar); }
    void ReadHide(TKX_BarNode &bar, bool hide);
    void ReadLevel(TKX_BarNode &bar, quint8 level);
    void ReadAmount(TKX_BarNode &bar, double amount, bool settled) const;
    void ReadNextStart(TKX_BarNode &bar, TDateTime start);
    void ReadParent(TKX_BarNode &bar, QStringView value, int layerIndex);
    void ReadSerialKey(TKX_BarNode &bar, QStringView value);
    void ReadActualDate(TKX_BarNode &bar, bool forecast, bool textForm, TDateTime date);
    void ReadCoordination(TKX_BarNode &bar, const QString &text);
    void ReadRowHeight(TKX_BarNode &bar, int height);
    RowRefs &Refs() { return m_refs; }

    // Reading bar sections and link records on other threads: workers of
    // the program's pool read runs of bar sections (TKX_PlanItemsWorker) with a context made
    // here before they start; the reading thread adds the bars in file order and applies the
    // records, or reads a group's lines itself where it cannot take it as made. Link records are
    // read apart into LinkRecords, which the reading thread makes into links in the file's order.
    class ReadingWorkers;
    // Starts the workers for this read; false when it is not read apart.
    bool StartWorkers(const Lines &lines);
    // What the workers read bar sections with, as it stands now.
    void MakeItemsContext(TKX_PlanItemsContext &context) const;
    // The link records from the line on up to the next section header, read apart; false to
    // read them here.
    bool TakeLinkRecords(const Lines &lines, int &next);
    // The group made for the section header at the line, taken; false to read it here.
    bool TakePrepared(const Lines &lines, std::size_t line, int &next);
    bool AdoptGroup(ItemGroup &group, const Lines &lines);
    void ReplayRecord(const ItemGroup &group, TKX_BarNode &bar, const ItemRecord &record, const Lines &lines);
    // The value of the serial key a record names, in the group's lines.
    static QStringView SerialText(const ItemGroup &group, const ItemRecord &record, const Lines &lines);

    enum class Section {
        None,
        System,
        Header,
        Layer,
        Row,
        Item,
        LinkTable,
        Annotation, // [Shape<n>], [Label<n>], [LLabelLink<n>]
        Note,
        BarText,
        ColBook,
        RowBook,
        Skipped, // a side list's section that is not read yet, or an unknown one
    };

    TKX_BarDocument &m_document;
    // The version [System] names; empty when it names none.
    QString m_version;
    bool m_rowsSized = false;
    // Rows ((layer << 32) | row) that a bar section of a version 1.0/2.0 file has read: a
    // further section of the same row is the next bar of that row.
    QSet<qint64> m_itemRows;
    bool m_newBarInSection = false;
    // A bar text of a version 1.0/2.0 bar section, from its text key to its position key.
    std::unique_ptr<TKX_BarText> m_oldBarText;
    Section m_section = Section::None;
    QString m_sectionName;
    QString m_upperKey; // the key of a note line in upper case
    // Row and layer named by the current [Item<row>_<layer>] header.
    int m_itemRow = -1;
    int m_itemLayer = 0;
    // The bar the current [Item] section reads into; null until a key creates it.
    TKX_BarNode *m_bar = nullptr;
    // The row of the bar key being read.
    TKX_CalendarRow *m_keyRow = nullptr;
    TKX_FileDateFormat m_dateFormat;
    bool m_headerDone = false;
    bool m_headerRead = false; // [Projektkopf] was met
    bool m_layerRead = false; // a [Layer<n>] section was met
    bool m_linksMet = false; // [LinkTabelle] was met
    bool m_cutShort = false;
    bool m_undoMode = false;
    // The working-time texts of weekdays 1 to 7 that [Projektkopf] carried (ARBEITSZEIT<n>).
    std::array<std::optional<QString>, 7> m_workingTimes;
    // A bar date outside the frame has widened it: the days follow once the bars are read.
    bool m_frameGrown = false;
    // The read began with empty layers: the bars stand in the order of their rows.
    bool m_barsInRowOrder = false;
    int m_activeLayer = -1;
    // Column widths of [Projektkopf] by upper-case key, expanded flags by column number.
    QHash<QString, QString> m_columnWidths;
    std::vector<std::pair<int, QString>> m_expandFlags;
    // Dates parked by bar, at the bar's number in its layer; bars out of that order elsewhere.
    struct PendingSlot {
        TKX_BarNode *bar = nullptr;
        PendingDates dates;
    };
    std::vector<std::vector<PendingSlot>> m_pending;
    QHash<TKX_BarNode *, PendingDates> m_pendingElsewhere;
    TKX_BarNode *m_sideBar = nullptr; // the bar of a note or bar text section
    TKX_BarNode *m_pendingBar = nullptr; // the bar whose entry m_pendingOfBar is
    PendingDates *m_pendingOfBar = nullptr;
    // Counterparts by row (each BalkenKinderRow, layer from BalkenKinderLayer) and parents.
    RowRefs m_refs;
    // The text columns that met formatted text while reading (FormatValuesAfterTurn).
    std::vector<TKX_ProfilField *> m_turnedColumns;
    // Links with a negative waiting time, made once the other links stand (FinishReading).
    std::vector<std::function<void()>> m_heldLinks;
    qint64 m_bytes = 0;

    // The workers of a read (0: as many as the machine runs; below 0: none), the bytes a read
    // takes them from and the lines a worker takes at a time (TKX_PlanReadingSeam).
    int m_readingThreads = 0;
    qint64 m_readingLeastBytes = kBytesForReadingThreads;
    int m_batchLines = kLinesPerBatch;
    bool m_readApart = false; // this read may use workers
    std::shared_ptr<ReadingWorkers> m_workers;
    qsizetype m_barsReadApart = 0;
    qsizetype m_linksReadApart = 0;
};
