#pragma once

#include "document/core/link_type.h"
#include "document/core/path_stop.h"
#include "document/plan/calendar_layer_types.h"
#include "foundation/prompt.h"
#include "foundation/types.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;
class TKX_AddressList;
class TKX_BarNode;
enum TBarChangeType : int;
class TKX_CalendarFile;
class TKX_CalendarLayer;
class TKX_CalendarLayerItems;
class TKX_CalendarRow;
class TKX_ChangesRecorderList;
class TKX_ChartHost;
class TKX_ColBookList;
class TKX_DayList;
class TKX_FieldValueShares;
class TKX_FilterFileList;
class TKX_LabelList;
class TKX_LinkNodeList;
class TKX_LinkScheduler;
class TLegendList;
class TKX_LoadingErrorList;
class TKX_PlanAnnotations;
class TKX_PlanHeader;
struct TKX_PlanSaveDisk;
class TKX_ProfilDef;
class TKX_RecordingLinkList;
class TKX_RichEdit;
class TKX_RowBookList;
class TKX_StyleList;
class TKX_TimeSpaceList;
class TKX_UndoSnapshots;
class TKX_PlanSnapshotCache;
class TKX_ShapeList;
struct TKX_ReportPage;
class QFont;
enum class TKX_SaveResult;

// The model of one plan. The document owns the layers with their rows and bars, the row
// bookmarks, the column profile, the working calendar and the loading problems, and it is the
// one place where a change of the plan is announced (DocumentChanged). Views, dialogs,
// printouts and exchanges work on it; the bar chart binds itself through the chart host
// interface (SetChart) and everything works without one.
//
// Undo: the notification runs after a change and commits the undo snapshot of the change it
// announces (TKX_UndoSnapshots), so every change is undone in one step. Callers change first and
// notify afterwards; a new plan takes its baseline with TakeUndoBaseline.
class TKX_BarDocument
{
public:
    TKX_BarDocument();
    ~TKX_BarDocument();
    TKX_BarDocument(const TKX_BarDocument &) = delete;
    TKX_BarDocument &operator=(const TKX_BarDocument &) = delete;

    // ---- the chart --------------------------------------------------------------------------
    // The chart that shows the document; the null host (TKX_ChartHost::IsBound false) without
    // one, so that model code never checks for a chart.
    TKX_ChartHost &Chart() const;
    // Binds (or, with null, unbinds) the chart. The chart must unbind itself before it goes.
    void SetChart(TKX_ChartHost *chart) { m_chart = chart; }

    // ---- the change notification ------------------------------------------------------------
    // The single notification of a change, called after the plan was changed: commits the undo
    // snapshot, clears the redo count, counts the change, fires OnModify, stamps the active
    // layer and repaints. Muted while updating or change-suspended. The named form names the
    // undo step (TKX_UndoSnapshots::UndoName).
    void DocumentChanged();
    void DocumentChanged(const QString &stepName);
    // Mutes the notification, the bar events and the failure messages (loading, bulk changes).
    TKX_BarDocument &SetUpdating(bool updating);
    bool IsUpdating() const { return m_updating; }
    // True while the plan goes (its destructor runs).
    bool IsClosing() const { return m_closing; }
    // Mutes the notification only.
    TKX_BarDocument &SetChangeSuspended(bool suspended);
    bool IsChangeSuspended() const { return m_changeSuspended; }
    // Names the undo step of the next announced change when its announcer names none: an edit
    // run inside another's change gives its name to the announcement the outer one makes. The
    // first name given stays; the next announcement (or Forget) clears it.
    void NameNextStep(const QString &stepName)
    {
        if (m_nextStepName.isEmpty())
            m_nextStepName = stepName;
    }
    void ForgetNextStepName() { m_nextStepName.clear(); }
    bool IsModified() const { return m_changeCount > 0; }
    int ChangeCount() const { return m_changeCount; }
    // A successful save starts counting anew.
    void ResetChangeCount() { m_changeCount = 0; }

    // ---- undo snapshots ---------------------------------------------------------------------
    // The plan's undo snapshots (see TKX_UndoSnapshots); the members below forward to them.
    TKX_UndoSnapshots &UndoSnapshots() { return *m_undo; }
    // The bytes of a snapshot file of the plan (empty when it cannot be encoded); installed by
    // the plan file code (and by tests).
    using TKX_SnapshotEncoder = std::function<QByteArray(TKX_BarDocument &document)>;
    // Installs the encoder and takes the first baseline with it.
    void SetSnapshotEncoder(TKX_SnapshotEncoder encoder);
    // Blocks until every snapshot file handed over to the writing thread is written (or removed).
    void WaitForUndoFiles();
    QString UndoFolder() const;
    void SetUndoFolder(const QString &folder);
    // Commits the pending snapshot (the plan before the change being announced) as the next
    // snapshot and writes the current plan as the new pending one. Answers 0, or 1 when there
    // was no pending snapshot to commit.
    int SaveUndoSnapshot(const QString &stepName = QString());
    // Takes the current plan as the pending snapshot (a new plan).
    void TakeUndoBaseline();
    // While the plan waits for the user: makes the next `parts` parts of bars (64 slices each)
    // for the snapshot writer's cache, so that the first change after the plan was read from
    // its file writes only what it changed. Answers true once nothing is left to make (or the
    // snapshots keep no cache).
    bool FillUndoSnapshotCache(std::size_t parts);
    // Name of the snapshot file with the given number.
    QString UndoFileName(int position) const;
    int UndoPosition() const;
    int RedoCount() const;
    void SetRedoCount(int count);
    // The snapshot files in the order taken (the pending one included).
    const QStringList &UndoFiles() const;
    // Keeps the snapshot files when a restored plan with unsaved changes is closed.
    bool RestoredFromTempFiles = false;
    // Makes the plan writer the snapshot encoder, with the snapshots in a folder of this
    // document's own (user-only) under the undo folder, and takes the first baseline: the plan
    // file named (a plan of version 3.0 just read), else the plan as it stands. Loading a plan
    // does it; the plan window calls it for a new plan.
    void EnableUndo(const QString &loadedFile = QString());
    // The document's own snapshot folder; empty until EnableUndo.
    QString PrivateUndoFolder() const;
    // Replaces the plan by the snapshot (name, lock and read-only state stay); the read's result.
    int LoadUndoSnapshot(const QString &fileName);
    // The memory for the bytes of the latest snapshots, which undo and redo read in place of
    // their files (0: every undo reads its file); the ones kept so far are dropped.
    void SetKeptSnapshotBudget(qsizetype bytes);
    // The disk space the undo snapshot files of the plan may take (the oldest steps go beyond it).
    void SetUndoStorageBudget(qint64 bytes);
    // Back to the state before the last change, and forward again: -2 when there is nothing to
    // undo or redo or its snapshot is missing (nothing changes then), else the read's result.
    int Undo();
    int Redo();
    // Remembers the current position (when the plan is saved) ...
    void MarkUndoPosition();
    int SavedUndoPosition() const;
    // ... and goes back to it, deleting the snapshots after it.
    void DiscardUndoBeyondSaved();
    // A plan opened from a snapshot left by an earlier session takes that session's snapshots
    // before it (oldest first) as its undo steps, and counts as restored: they are kept when it
    // closes with changes (RestoredFromTempFiles).
    void TakeOverUndoSnapshots(const QStringList &earlier);

    // ---- the plan file ----------------------------------------------------------------------
    // Loads a plan file: 0, 2 read error, -1 unknown format, -2 missing file, -3 locked by another
    // computer (TKX_LoadResult); the problems stand in LoadingErrors().
    int LoadFromFile(const QString &fileName);
    // Saves under the name as given; a failure keeps the old file, the name and the modified
    // state and has been told to the user.
    TKX_SaveResult SaveToFile(const QString &fileName);
    // False when another computer holds the plan's lock (see TKX_PlanStorage).
    bool LockFile(const QString &fileName);
    // Removes this computer's lock of the plan (the plan window, when it closes the plan).
    void DeleteLockFile();
    static bool CanWriteToFolder(const QString &fileName);
    // The disk this plan's saves open their files on and ask for room: the real one until
    // another is given (tests give one that runs full).
    const TKX_PlanSaveDisk &SaveDisk();
    void SetSaveDisk(TKX_PlanSaveDisk disk);
    // Frees the plan's contents (bars, links, rows' settings, layers, annotations, bookmarks,
    // addresses, legend) and creates the two default layers again; folders, profile, calendar
    // and the undo state stay.
    void ClearPlan();
    // Date of the plan file when read; now after a save.
    TDateTime FileDate = 0;
    // Set by the print flow once a print definition was used: a save under a new name copies it.
    bool PrintDefinitionUsed = false;
    // The dates the print form's header items print; 0 is unset (an unset print date prints as
    // the moment of printing, an unset creation date as an empty text).
    TDateTime CreationDate = 0;
    TDateTime PrintDate = 0;
    // Whether a test file could be written in the plan's folder when the plan was last loaded or
    // saved (false before either): the print definition beside the plan is written only then.
    bool FolderWritable = false;

    // ---- layers and rows --------------------------------------------------------------------
    TKX_CalendarLayerItems &Layers() const { return *m_layers; }
    // The first active layer, else layer 0; null without layers.
    TKX_CalendarLayer *GetActiveLayer() const;
    int RowCount() const { return m_rowCount; }
    // The last row the layer uses: the largest row of its bars and of the plan's labels and
    // shapes; on the active layer a row further down with a height of its own when there is
    // one. -1 when nothing uses a row or there is no such layer.
    int GetLastUsedRow(int layerIndex) const;
    // The same for a layer whose bars' largest row (-1 without bars) the caller has found.
    int GetLastUsedRow(const TKX_CalendarLayer &layer, int lastBarRow) const;
    // The largest row of any bar in any layer; -1 without bars.
    int GetMaxBarRow() const;
    // Grows every layer or frees the rows beyond n (with their bars); drops the row bookmarks
    // beyond n with one OnRowBookListChanged.
    void SetRowCount(int n);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int DefaultBarHeight() const { return m_defaultBarHeight; }
    void SetDefaultBarHeight(int height) { m_defaultBarHeight = height; }

    // Table rows: one fixed row 0, then one row per document row and visible layer,
    // interleaved (document row r of the p-th visible layer is table row (r - 1) * v + p).
    TKX_CalendarLayer *GetLayerAtGridRow(int gridRow) const;
    TKX_CalendarRow *GetRowAtGridRow(int gridRow) const;
    // The table row of document row row on the layer with that index: v * (row - 1) + the
    // number of visible layers before it + 1, with v the visible layer count; the rows of a
    // hidden working layer (index 0) map to v * (row - 1). 0 for a row below 1. The chart, its
    // table and the document all map rows through this one rule.
    int GridRowOf(int row, int layerIndex) const;
    // The document row shown at a table row: the table row divided by v, rounded up; 0 for the
    // header row.
    int DocumentRowOf(int gridRow) const;
    // v * RowCount + 1.
    int GridRowCount() const;
    // Rebuilds the chart's table from the document.
    void RebuildGrid();
    void GetRowTitle(int row, QString &text) const;
    int FindRowByTitle(const QString &title) const;
    void ClearRowMarks();

    // Row selection and row operations over all layers.
    bool CollectSelectedRows();
    void ClearRowSelections();
    void MoveSelectedRowsToEnd();
    // Inserts empty rows at the 0-based list positions from..to; the bars below move down.
    void InsertEmptyRows(int from, int to);
    void ResetRowPrintExtents();
    void CopyLayerSettings(const TKX_BarDocument &source);
    // Extra height the texts of a closed multi bar need in its row.
    int BuildMultiBarTexts(TKX_BarNode *bar);

    // ---- bars -------------------------------------------------------------------------------
    TKX_BarNode *FindBarBySerial(double serial) const;
    // Earliest start and latest end of the dated bars (all layers; the active one for 2.0);
    // none when no bar has a start.
    struct DateRange {
        TDateTime Start = 0;
        TDateTime End = 0;
    };
    std::optional<DateRange> GetBarDateRange() const;
    // That range gathered bar by bar (for a caller that visits the bars anyway): the bars of
    // the layers it covers (DateRangeCovers) added in any order.
    class DateRangeScan
    {
    public:
        void Add(const TKX_BarNode &bar);
        // The bars another scan was given.
        void Add(const DateRangeScan &other);
        std::optional<DateRange> Result() const;

    private:
        bool m_found = false;
        TDateTime m_start = 0;
        TDateTime m_end = 0;
    };
    bool DateRangeCovers(const TKX_CalendarLayer &layer) const;
    // The selected bars of the active layer, else the bars of the selected table rows.
    void GetSelectedBars(std::vector<TKX_BarNode *> &list) const;

    // ---- owned lists ------------------------------------------------------------------------
    TKX_RowBookList &RowBookMarks() const { return *m_rowBookMarks; }
    // Shapes, labels and leader lines (with the kept copies of the labels).
    TKX_PlanAnnotations &Annotations() const { return *m_annotations; }
    TKX_ColBookList &ColBookMarks() const { return *m_colBookMarks; }
    // Deletes the date bookmarks before the project start or after the project end (whole
    // days); OnColBookListChanged when any went.
    void RemoveColBooksOutsideFrame();
    // The enterprises attached to bars.
    TKX_AddressList &AddressList() const { return *m_addressList; }
    TKX_ProfilDef &Profile() const { return *m_profile; }
    // What the column values of the plan's bars share (the layout of the profile's columns).
    TKX_FieldValueShares &FieldValueShares() const { return *m_fieldValueShares; }
    TKX_CalendarFile &Calendar() const { return *m_calendar; }
    // The day list of the project frame; null until one is built.
    TKX_DayList *DayList() const { return m_dayList.get(); }
    // Builds the day list for the frame from the calendar and the day width; the project frame
    // becomes the list's first and last day.
    void BuildDayList(TDateTime start, TDateTime end);
    TKX_LoadingErrorList &LoadingErrors() const { return *m_loadingErrors; }
    // Bars read (a plan, a paste) under another serial than their section stored, by the
    // stored serial's text: what the read's other sections name by that serial is theirs.
    // Emptied when a read begins; a bar that goes leaves it.
    const QHash<QString, TKX_BarNode *> &PastedSerials() const { return m_pastedSerials; }
    void AddPastedSerial(const QString &storedSerial, TKX_BarNode *bar) { m_pastedSerials.insert(storedSerial, bar); }
    void ClearPastedSerials() { m_pastedSerials.clear(); }
    void ForgetPastedSerial(const TKX_BarNode *bar);
    // The bar filters, the legend and the styles the bars are painted in.
    TKX_FilterFileList &Filters() const { return *m_filters; }
    TLegendList &Legend() const { return *m_legend; }
    TKX_StyleList &Styles() const { return *m_styles; }
    // The hidden rich text that converts and measures formatted texts (made when first asked).
    TKX_RichEdit &RichEdit();
    void FreeRichEdit();

    // ---- head values ------------------------------------------------------------------------
    QString FileName() const { return m_fileName; }
    // Stores the name and passes it to the plan header.
    void SetFileName(const QString &name);
    QString FileVersion() const { return m_fileVersion; }
    void SetFileVersion(const QString &version) { m_fileVersion = version; }
    TDateTime ProjectStart() const { return m_projectStart; }
    TDateTime ProjectEnd() const { return m_projectEnd; }
    void SetProjectStart(TDateTime date);
    void SetProjectEnd(TDateTime date);
    QString DataFolder() const { return m_dataFolder; }
    // Also passes the folder to the plan header and the profile.
    void SetDataFolder(const QString &folder);
    QString CalendarFile() const { return m_calendarFile; }
    // Loads another existing calendar file (names compared without case).
    void SetCalendarFile(const QString &fileName);
    // Stores the name without any effect.
    void SetCalendarFileValue(const QString &fileName) { m_calendarFile = fileName; }
    // The user's standard calendar (a file name in the data folder): a plan whose calendar is
    // missing opens with it. Empty when the document knows none.
    QString StandardCalendar;
    // Loads the plan's column profile when it is another file or the profile has no columns.
    void LoadProfile(const QString &fileName);
    QString Title;
    QString ProjectLeader;
    QString Comment;
    QString SettingFile;
    QString ProfileName;
    QString ProfileFile;
    QString PasswordText;
    bool ProjectActive = false;
    // Sections of the plan file that this program does not read (the time-space items and the
    // time-space diagram's settings among them), line for line as read, so that a save writes
    // them back unchanged: those that stood before the link table after the label links, the
    // others after the pictures. A new or cleared plan has none.
    // The time-space items of the bars (read and written for time-space plans).
    TKX_TimeSpaceList &TimeSpaceItems() const { return *m_timeSpaceItems; }
    QStringList KeptSectionsBeforeLinks;
    QStringList KeptSectionsAtEnd;
    // The working times of weekdays 1 to 7 that the head of the plan read last carried
    // (ARBEITSZEIT<n>), as they were read, so that a save writes them back unchanged; a day the
    // head did not name has none. Kept here only while no plan header is attached: an attached
    // header keeps them, and takes them from here when it is attached.
    std::array<std::optional<QString>, 7> OwnWorkingTimeTexts;

    TKX_PlanHeader *PlanHeader() const { return m_planHeader; }
    // Attaches a header (null detaches): a document with a title pushes its values into the
    // header, one without takes the header's.
    void SetPlanHeader(TKX_PlanHeader *header);
    // Called by a header that goes while attached.
    void ForgetPlanHeader(const TKX_PlanHeader *header);

    bool IsReadOnly() const { return m_readOnly; }
    void SetIsReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // ---- settings and state -----------------------------------------------------------------
    QString SaveShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString ClipboardFileName = QStringLiteral("$$$.clp");
    QString ClipboardFolder;
    // The activity table's share of its window's width in percent, as the user left it (0: none
    // yet); the window restores it when it is resized.
    int TableShare = 0;
    // Remembers a clipboard file this document wrote: closing the document deletes these (and
    // only these, so that another open plan's copy stays on the clipboard).
    void NoteClipboardFile(const QString &fileName) { m_clipboardFiles.append(fileName); }
    QString ComputerName;
    QString Currency;
    double DayWidth = 6.0;
    int SplitterPos = 50;
    bool ShowBuffer = true;
    bool ShowActual = false;
    bool ShowMultiBarTexts = false;
    // The table's tree display as the plan file gave it (the table keeps it once coupled).
    bool TreeViewShown = true;
    bool AutoWorkingEndsPlus = true;
    bool AutoWorkingStarts = false;
    bool ACMNotActiveLayer = false;
    bool StartAtWHours = true;
    int BarTextMaxLength = 0;
    bool FrameQuestion = true;
    bool SuppressActualTransfer = false;
    bool SaveAs20 = false;
    bool SavingSnapshot = false;
    TDateTime LastSaveTime = 0;
    bool ShowBarTexts() const { return m_showBarTexts; }
    // Rebuilds the chart's table unless updating.
    void SetShowBarTexts(bool show);
    double ZoomScale = 0;
    bool BufferAuto = false;
    // A bar whose dates change moves its successors (and meets its predecessors) unless an
    // operation holds the link checks for its duration (TKX_LinkChecksHeld). Only a hold switches
    // them off, and its end gives them back however the operation ends, so no caller can leave
    // them off behind it.
    bool LinkValidation() const { return m_linkChecksHeld == 0; }
    bool LinkConflict = false;

    // ---- events -----------------------------------------------------------------------------
    std::function<void(TKX_BarDocument *sender)> OnModify;
    std::function<void(int layerNum, int oldLayerNum, TKX_Event kind)> OnLayerChanged;
    std::function<void(TKX_BarNode *bar)> OnBarCreate;
    std::function<void(TKX_BarNode *bar)> OnBarDelete;
    std::function<void(TKX_BarNode *bar, TBarChangeType changeType)> OnBarChange;
    std::function<void(const QString &status, qint64 total)> OnBeforeLoad;
    std::function<void(qint64 done)> OnWhileLoad;
    std::function<void(qint64 done)> OnAfterLoad;
    std::function<void(const QString &password, bool &valid)> OnPassword;
    std::function<void(QString &text, QString &subject, QString &email, bool &cancel)> OnCreateLabel;
    std::function<void(TKX_BarDocument *sender)> OnColBookListChanged;
    std::function<void(TKX_BarDocument *sender)> OnRowBookListChanged;
    std::function<void(TKX_BarDocument *sender)> OnStyleListChanged;
    std::function<void(TKX_BarDocument *sender)> OnShapeListChanged;
    std::function<void(TKX_BarDocument *sender)> OnLabelListChanged;
    std::function<void(TKX_BarDocument *sender)> OnColRowBookError;

    void DoWhileLoad(qint64 bytes);
    // Fires OnRowBookListChanged when there are row bookmarks and OnShapeListChanged when there
    // are shapes (the plan window calls it after loading).
    void NotifyBookAndShapeLists();
    // Fires OnLayerChanged when assigned.
    void FireLayerChanged(int layerNum, int oldLayerNum, TKX_Event kind);

    // ---- duration and rich-text helpers -----------------------------------------------------
    // A duration typed with its unit ("12 at", "480 am"); 0 when it is no number.
    static int ParseDurationText(const QString &text);
    // True when no unit abbreviation stands after the first character.
    static bool IsPlainDurationText(const QString &text);
    // A time-space quantity typed with its unit (or with the unit and "/Tag").
    static double ParseQuantityText(const QString &text, const QString &unit);
    // True when the text holds "{\rtf1\".
    static bool IsRtfText(const QString &text);
    // True for an empty or blank text and for the editors' empty RTF documents.
    static bool IsEmptyRtf(const QString &text);
    // The plain texts of both (RTF or plain) compared without case.
    static bool SameRtfText(const QString &text1, const QString &text2);
    // The content of a rich text as the RTF text the program stores.
    static void GetRichEditPlainText(const QTextDocument &edit, QString &text);
    // Puts a text into a rich text: empty clears it, plain is taken as plain text, otherwise RTF
    // is read (a text that is no RTF is taken as plain text).
    static void LoadRichEditText(QTextDocument &edit, const QString &text, bool plain);

    // ---- printing ---------------------------------------------------------------------------
    // The text shortened for a width on the page: the last character goes while the text with
    // "..." is at least that wide; when characters went and some are left, "..." is appended.
    static void FitReportText(const TKX_ReportPage &page, const QFont &font, QString text, double width,
                              QString &result);

    // ---- links and scheduling ---------------------------------------------------------------
    // The scheduling engine with the document's links and their recording.
    TKX_LinkScheduler &LinkScheduler() const { return *m_linkScheduler; }
    TKX_LinkNodeList &Links() const;
    TKX_RecordingLinkList &RecordingLinks() const;
    TKX_ChangesRecorderList &ChangesRecorder() const;
    // True when some bar of the active layer has incoming links.
    bool HasLinks() const;

    // ---- whole-plan operations --------------------------------------------------------------
    // Re-applies the stored dates of all bars (after loading, or after the day list changed).
    void Recalculate(bool fromFile);
    // Re-reads the calendar file (after it was edited), keeping the bars' durations.
    void ReloadCalendar();
    // Fills this new plan from a model plan file, moved to the start the user chose in the
    // header, and takes the header's head data (loading and storage: TKX_PlanStorage). False
    // when the user cancelled at the profile warning or the model could not be loaded.
    bool NewFromTemplate(const QString &fileName, TKX_PlanHeader &header);
    // Moves every date bookmark by whole days; true.
    bool ShiftColBooks(int days);
    // 1 PT_SIGE, 2 PT_UNTER, 3 PT_PROJEKT, 4 PT_MSP, 5 PT_USER (and no type), 6 PT_TIMESPACE.
    int GetPlanType() const;
    bool UpdateUnterGrouping();
    bool UpdateSiGeGrouping();

    // ---- counterparts and actual values -----------------------------------------------------
    void LinkCounterparts(TKX_BarNode *bar);
    void TransferActualToSollIst(TKX_BarNode *bar);
    void RemoveSollIstCounterpart(TKX_BarNode *bar);
    void ClearActuals();

    // Raised when a moved bar's counterpart would land in an occupied row (the chart passes it
    // on as its OnBarNodeSiblingError): the row of the other layer, that layer's index and the
    // action, 0 on entry; left at 0 the moved bar follows its counterpart's row.
    std::function<void(TKX_CalendarRow *row, int layerIndex, int &action)> OnBarNodeSiblingError;

private:
    friend class TKX_LinkChecksHeld;
    // Holds of the link checks now open (they nest).
    int m_linkChecksHeld = 0;
    void CreateDefaultLayers();
    // Installs the encoder, without a baseline.
    void InstallSnapshotEncoder(TKX_SnapshotEncoder encoder);
    // The bytes in slices that joined make the snapshot (see TKX_UndoSnapshots::Encoder).
    using TKX_SnapshotChunkEncoder = std::function<QList<QByteArray>(TKX_BarDocument &document)>;
    void InstallSnapshotEncoder(TKX_SnapshotChunkEncoder encoder);
    int LoadSnapshotAt(int position);
    // Replaces the plan by the snapshot, read from the bytes when given, else from its file.
    int LoadSnapshot(const QString &fileName, const QByteArray *bytes);
    void RemoveUndoFiles();
    void DeleteClipboardFilesOfThisComputer();
    void PushValuesToHeader();

    // The scheduling engine, declared first so that it outlives the layers and their bars.
    struct LinkSchedulerDeleter {
        void operator()(TKX_LinkScheduler *scheduler) const;
    };
    static std::unique_ptr<TKX_LinkScheduler, LinkSchedulerDeleter>
    CreateLinkScheduler(TKX_BarDocument &document);
    std::unique_ptr<TKX_LinkScheduler, LinkSchedulerDeleter> m_linkScheduler = CreateLinkScheduler(*this);
    TKX_ChartHost *m_chart = nullptr;
    std::unique_ptr<TKX_LoadingErrorList> m_loadingErrors;
    std::unique_ptr<TKX_ProfilDef> m_profile;
    std::unique_ptr<TKX_FieldValueShares> m_fieldValueShares;
    std::unique_ptr<TKX_CalendarFile> m_calendar;
    std::unique_ptr<TKX_RowBookList> m_rowBookMarks;
    std::unique_ptr<TKX_FilterFileList> m_filters;
    std::unique_ptr<TLegendList> m_legend;
    std::unique_ptr<TKX_StyleList> m_styles;
    std::unique_ptr<TKX_PlanAnnotations> m_annotations;
    std::unique_ptr<TKX_ColBookList> m_colBookMarks;
    std::unique_ptr<TKX_AddressList> m_addressList;
    std::unique_ptr<TKX_CalendarLayerItems> m_layers;
    std::unique_ptr<TKX_RichEdit> m_richEdit;
    std::unique_ptr<TKX_DayList> m_dayList;
    class DayListHost;
    std::unique_ptr<DayListHost> m_dayListHost;
    TKX_PlanHeader *m_planHeader = nullptr;

    bool m_updating = false;
    bool m_closing = false;
    QString m_nextStepName;
    bool m_changeSuspended = false;
    int m_changeCount = 0;
    int m_rowCount = 50;
    int m_defaultRowHeight = 22;
    int m_defaultBarHeight = 12;

    std::unique_ptr<TKX_UndoSnapshots> m_undo;
    // What the snapshot writer keeps of the last snapshot (null with an encoder of another kind).
    std::shared_ptr<TKX_PlanSnapshotCache> m_snapshotCache;
    QStringList m_clipboardFiles;
    QHash<QString, TKX_BarNode *> m_pastedSerials;
    std::unique_ptr<TKX_TimeSpaceList> m_timeSpaceItems;

    QString m_fileName;
    QString m_fileVersion;
    std::shared_ptr<const TKX_PlanSaveDisk> m_saveDisk; // null until a save needs it
    QString m_dataFolder;
    QString m_calendarFile;
    TDateTime m_projectStart = 0;
    TDateTime m_projectEnd = 0;
    bool m_readOnly = false;
    bool m_showBarTexts = false;
};
