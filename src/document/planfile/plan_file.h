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
class TKX_BarNode;
class TKX_BarText;
class TKX_CalendarField;
class TKX_CalendarLayer;
class TKX_CalendarRow;
class TKX_TextLineStream;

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
class TKX_PlanFile
{
public:
    explicit TKX_PlanFile(TKX_BarDocument &document);
    ~TKX_PlanFile();
    TKX_PlanFile(const TKX_PlanFile &) = delete;
    TKX_PlanFile &operator=(const TKX_PlanFile &) = delete;

    // ---- reading ----------------------------------------------------------------------------
    // Reads a whole plan file given as its bytes (Windows-1252; CR LF, LF or CR line ends): the
    // way files and undo snapshots are read. The text is decoded in blocks a little ahead of the
    // reader, and its lines are read in place, without a string of their own each; blockBytes is
    // the least size of a block (0: the usual; small ones are for tests).
    void ReadPlanBytes(QByteArrayView bytes, std::size_t blockBytes = 0);
    // Reads a whole plan file given as lines (any line ends already split off).
    void ReadPlan(const QStringList &lines);
    // Reads a whole plan file given as its text (CR LF, LF or CR line ends).
    void ReadPlanText(const QString &text);
    // Reads a whole plan file from its lines: TKX_TextLineStream::FromWindows1252File reads a
    // file block by block while its lines are read.
    void ReadPlanLines(const TKX_TextLineStream &lines);
    // Reads the file; false (with loading error 12) when it cannot be read.
    bool LoadFromFile(const QString &fileName);
    // An undo snapshot is a state of the plan that is open: its profile, calendar, working times
    // and column widths are those in memory, and are neither loaded again nor checked.
    void SetUndoMode(bool undoMode) { m_undoMode = undoMode; }
    // Whether the last read ended before the plan did: its text does not end with the empty
    // line that closes a section, or it lacks the head section (a 3.0 plan: any layer). Such a
    // plan is read as far as it goes.
    bool CutShort() const { return m_cutShort; }
    // A plan read from a file that was cut short is damaged: loading error 13 says so and the
    // plan opens read-only, so that no save replaces the whole file by the part that was read.
    void ReportCutShort();
    // The bar sections of a version 3.0 plan read from at least `leastBytes` bytes (a file or
    // bytes; lines split already count as 0 bytes) are read on `workers` threads beside the
    // reading one, which adds the bars they made in the file's order: the plan is the same as
    // read by one thread. 0 workers: as many as the machine runs beside the reading thread
    // (at most 7; at most 3 below kBytesForAllThreads, where more batches cost more than they
    // gain); below 0: none. Below about 8 MB (3,000 activities) the threads gain less than
    // starting them costs.
    // A worker takes about batchLines lines at a time (whole sections; fewer are for tests).
    static constexpr qint64 kBytesForReadingThreads = 8LL * 1024 * 1024;
    static constexpr qint64 kBytesForAllThreads = 64LL * 1024 * 1024;
    static constexpr int kLinesPerBatch = 12 * 1024;
    void SetReadingThreads(int workers, qint64 leastBytes = kBytesForReadingThreads,
                           int batchLines = kLinesPerBatch);
    // The bars of the last read that were made on another thread.
    qsizetype BarsReadApart() const { return m_barsReadApart; }
    // The link records of the last read that were read on another thread.
    qsizetype LinksReadApart() const { return m_linksReadApart; }

private:
    // Reading: the lines of the file, front to back, as views into its text or its list of
    // lines.
    using Lines = TKX_TextLineStream;
    void ReadLines(const Lines &lines);
    void StartSection(QStringView header, const Lines &lines, int &next);
    void SizeRowsOfOldFile(const Lines &lines);
    void ReadSideSection(const Lines &lines, int &next);
    // A section this program does not read, kept with the document as it stands.
    void KeepSection(QStringView header, const Lines &lines, int &next);
    void ReadSystemKey(const QString &key, const QString &value);
    void ReadOldBarText(TKX_BarNode &bar, const QString &key, const QString &value);
    void ReadOldNote(TKX_BarNode &bar, const QString &value, const Lines &lines, int &next);
    void ReadHeaderKey(const QString &key, const QString &value);
    void CompleteHeader();
    void CompleteProfile();
    void CompleteCalendar();
    void CompleteWorkingTimes();
    void ApplyColumnKeys();
    void ReadLayerKey(const QString &section, const QString &key, const QString &value);
    void ReadRowKey(const QString &section, const QString &key, const QString &value);
    void ReadItemKey(QStringView key, QStringView value, const Lines *lines = nullptr, int *next = nullptr);
    // field: the bar's value of the key's column.
    void ReadColumnValue(TKX_BarNode &bar, TKX_CalendarField &field, QStringView key, QStringView value);
    void ReadLinkRecord(const Lines &lines, int &next);
    struct LinkRecord;
    // Reads a line of a link record into it; true when the line ends the record (its LinkTyp).
    static bool ReadLinkLine(QStringView line, LinkRecord &record);
    static bool EndsLinkRecord(QStringView line);
    void MakeLink(const LinkRecord &record);
    // The link of a record whose bars are known.
    void MakeLinkOf(const LinkRecord &record, TKX_BarNode *from, TKX_BarNode *to);
    void ApplyPendingDates();
    TKX_BarNode *SideSectionBar(const QString &section) const;
    struct PendingDates;
    PendingDates &PendingOf(TKX_BarNode &bar);
    PendingDates &PendingSlotOf(TKX_BarNode &bar);
    void FinishReading();
    // The attached plan header takes the head values of the plan read.
    void UpdatePlanHeader();
    TKX_BarNode *MainBarOf(int layerIndex, int row) const;
    TDateTime ParseDate(QStringView text) const;
    // A bar date outside the project frame: loading error 8 (start) or 9 (end), then, when ask
    // is set and the document asks it, the frame question. Yes, or no question: the frame grows
    // to take the date in. No: the bar is freed (FreeRefusedBar), or only the date refused when
    // freeRefused is clear; answers false then.
    bool CheckFrame(TKX_BarNode &bar, TDateTime date, bool start, int row, bool ask = true, bool freeRefused = true);
    // Frees the bar the current bar section reads into, with what the read keeps of it; the rest
    // of the section is passed over.
    void FreeRefusedBar(TKX_BarNode &bar);
    // What the bar keys do beyond storing their value; on a worker what they do to a bar made
    // apart, or left to the reading thread.
    void FoldRowOf(const TKX_BarNode &bar) const;
    void ReadAmount(TKX_BarNode &bar, double amount, bool settled) const;
    void ReadSerial(TKX_BarNode &bar, double serial, QStringView stored);
    void NoteSerial(TKX_BarNode &bar, double serial, QStringView stored);
    void ReadActualDate(TKX_BarNode &bar, bool forecast, bool textForm, TDateTime date);
    void ReadCoordination(TKX_BarNode &bar, const QString &text);
    // A parent named by the section (null: none found); keyedAfter: the fields the section set
    // after naming it, which stand (ItemGroup::kLevel, kExpand, kHide).
    void TakeParent(TKX_BarNode &bar, TKX_BarNode *parent, quint8 keyedAfter);

    // Reading bar sections and link records on other threads (SetReadingThreads). A worker is a
    // reader of its own (m_apart) that reads a run of bar sections into groups: a bar made apart
    // with what it did to the document kept as records; the reading thread adds the bars in file
    // order and applies the records, or reads a group's lines itself where it cannot take it as
    // made. Link records are read apart into LinkRecords, which the reading thread makes into
    // links in the file's order. Workers get the lines as spans of the stream's blocks.
    class ReadingWorkers;
    struct ItemGroup;
    struct ItemRecord;
    using LineSpans = std::span<const std::span<const QStringView>>;
    void ReadItemsApart(LineSpans lines, std::size_t first, std::vector<ItemGroup> &groups,
                        std::vector<ItemRecord> &records);
    static void ReadLinkRecordsApart(LineSpans lines, std::vector<LinkRecord> &records, qint64 &bytes);
    // Starts the workers for this read; false when it is not read apart.
    bool StartWorkers(const Lines &lines);
    // The link records from the line on up to the next section header, read apart; false to
    // read them here.
    bool TakeLinkRecords(const Lines &lines, int &next);
    void CloseGroupApart();
    void RecordApart(ItemRecord record);
    bool NeedsReadingThread(const TKX_CalendarField &field, QStringView value) const;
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

    struct PendingDates {
        TDateTime start = 0;
        TDateTime end = 0;
    };
    struct RowRef {
        TKX_BarNode *bar;
        int row;
        int layer;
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
    std::vector<RowRef> m_counterpartRows; // row of each BalkenKinderRow, layer from BalkenKinderLayer
    std::vector<RowRef> m_siGeParents;
    std::vector<RowRef> m_unterlageParents;
    // Links with a negative waiting time, made once the other links stand (FinishReading).
    std::vector<std::function<void()>> m_heldLinks;
    qint64 m_bytes = 0;

    int m_readingThreads = 0;
    qint64 m_readingLeastBytes = kBytesForReadingThreads;
    int m_batchLines = kLinesPerBatch;
    bool m_readApart = false; // this read may use workers
    std::shared_ptr<ReadingWorkers> m_workers;
    qsizetype m_barsReadApart = 0;
    qsizetype m_linksReadApart = 0;
    // Set on a worker's own reader: the group its lines go into.
    bool m_apart = false;
    // The reading thread's formats stamp, which a worker brings its bars' values up to date by.
    quint64 m_textFormats = 0;
    ItemGroup *m_group = nullptr;
    std::vector<ItemRecord> *m_records = nullptr; // the records of its batch
    std::size_t m_apartLine = 0; // the line its key is read from
    // The project frame when the workers started.
    TDateTime m_frameStart = 0;
    TDateTime m_frameEnd = 0;
};
