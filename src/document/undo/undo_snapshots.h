#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TKX_BackgroundFileWriter;
class TKX_KeptSnapshots;
class TKX_SnapshotStore;
class TKX_UndoFileNames;

// The undo snapshots of one plan: numbered snapshot files, written on a thread of their own, the
// bytes of the latest ones kept in memory, and the positions of undo, redo and the last save.
//
// The plan's owner announces each change after it was made. The snapshots keep the plan as it
// stood after the previous announcement (the "pending" snapshot, encoded right after each
// announcement for the next snapshot file); Commit makes that file the snapshot of the change
// announced, so snapshot n always holds the plan as it was before change n and every change is
// undone in one step. After a load the file just read is the baseline, and after an undo or
// redo the snapshot just read: neither is encoded again.
//
// The plan is encoded on the caller's thread (in slices, most of them kept from the snapshot
// before); the slices are joined and go to their file on the writing thread,
// in the order taken (see TKX_BackgroundFileWriter), each slice stored once (TKX_SnapshotStore):
// a step writes what changed. The files together stay within a byte budget: when a step would
// take them beyond it, the oldest snapshots go (never the one the next undo reads), and the
// user is told once that undo no longer reaches back to every change. Every snapshot file under its name is
// complete; a snapshot whose write has not ended yet is simply not there (recovery after a crash
// finds the ones before it). Saving and closing wait for the writes handed over before them;
// undo and redo read the latest snapshots from memory and otherwise wait for the writes of the
// snapshot they read.
class TKX_UndoSnapshots
{
public:
    // The bytes of a snapshot of the plan as it stands, in slices that joined make the file
    // (none when it cannot be encoded). Slices may be shared with earlier snapshots.
    using Encoder = std::function<QList<QByteArray>()>;

    TKX_UndoSnapshots();
    // Waits for the writes handed over, removes the plan's own folder when nothing is left in
    // it and gives up the plan's base name.
    ~TKX_UndoSnapshots();
    TKX_UndoSnapshots(const TKX_UndoSnapshots &) = delete;
    TKX_UndoSnapshots &operator=(const TKX_UndoSnapshots &) = delete;

    // ---- where the files go -------------------------------------------------------------------
    QString Folder() const { return m_folder; }
    void SetFolder(const QString &folder) { m_folder = folder; }
    // Makes a folder of this plan's own (user-only) below the folder and writes there from now
    // on; once only. Snapshots hold whole plans: two plans never share (or overwrite) them.
    void MakePrivateFolder();
    // The plan's own folder; empty until MakePrivateFolder.
    QString PrivateFolder() const { return m_privateFolder; }
    // The plan's file name, after which the snapshot files are named.
    void SetPlanFileName(const QString &fileName) { m_planFileName = fileName; }
    // The table of base names that the plans sharing a folder claim theirs from (the program
    // owns one for all its plans); each plan has a table of its own until it is given one.
    void ShareFileNames(std::shared_ptr<TKX_UndoFileNames> names);
    // Name of the snapshot file with the given number.
    QString FileName(int position) const;

    // ---- writing ------------------------------------------------------------------------------
    // Installs the encoder (without a baseline: TakeBaseline).
    void SetEncoder(Encoder encoder) { m_encoder = std::move(encoder); }
    // An encoder of the bytes in one slice.
    void SetEncoder(std::function<QByteArray()> encoder)
    {
        if (!encoder) {
            m_encoder = nullptr;
            return;
        }
        m_encoder = [encoder = std::move(encoder)] {
            QByteArray bytes = encoder();
            return bytes.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{std::move(bytes)};
        };
    }
    void ClearEncoder() { m_encoder = nullptr; }
    bool HasEncoder() const { return bool(m_encoder); }
    // Takes the plan as it stands as the pending snapshot.
    void TakeBaseline() { WritePending(); }
    // Names the next snapshot file as the pending one and hands its bytes over: produced on the
    // writing thread when given (the baseline from a plan file, about sizeHint bytes), else
    // encoded here.
    void WritePending(std::function<QByteArray()> produce = nullptr, qint64 sizeHint = 0);
    // Commits the pending snapshot (the plan before the change being announced) as the next
    // snapshot and writes the current plan as the new pending one. Answers 0, or 1 when there
    // was no pending snapshot to commit. The step is known by its name (empty: unnamed).
    int Commit(const QString &stepName = QString());
    // A change not announced on its own: the pending snapshot no longer holds the plan.
    void MarkPendingStale() { m_pendingCurrent = false; }
    // Blocks until every snapshot file handed over to the writing thread is written (or removed).
    void Wait();
    // The memory for the bytes of the latest snapshots, which undo and redo read in place of
    // their files (0: every undo reads its file); the ones kept so far are dropped.
    void SetKeptBudget(qsizetype bytes);
    // The disk space the snapshot files may take together.
    static constexpr qint64 kStorageBudget = qint64(1024) * 1024 * 1024;
    void SetStorageBudget(qint64 bytes) { m_storageBudget = bytes; }
    qint64 StorageBudget() const { return m_storageBudget; }
    // The bytes the snapshot files take now, and the bytes the last snapshot wrote.
    qint64 StoredBytes() const;
    qint64 LastWrittenBytes() const;
    // What the user is told once when the oldest snapshots had to go.
    static QString ShortenedMessage();

    // ---- undo and redo ------------------------------------------------------------------------
    int Position() const { return m_position; }
    int RedoCount() const { return m_redoCount; }
    void SetRedoCount(int count) { m_redoCount = count; }
    // The snapshot files in the order taken (the pending one included).
    const QStringList &Files() const { return m_files; }
    // Whether the snapshot with the number can be read: kept in memory, or its file is there
    // (once the writes of that file handed over are done).
    bool HasAt(int position);
    // The snapshot's file name, and its bytes when they are kept (null otherwise).
    QString NameAt(int position) const { return m_files.value(position - 1); }
    const QByteArray *KeptAt(int position);
    // Before an undo: the plan as it stands becomes the snapshot after the one undone to (for
    // Redo): the pending snapshot when nothing changed since it was taken, else encoded anew.
    void KeepPendingForRedo();
    // After an undo or redo read the snapshot at the position (one step back or forward): the
    // snapshot just read is the pending one.
    void SteppedBack();
    void SteppedForward();

    // The name the change of that step was committed with (steps count from 1: step n leads
    // from snapshot n to n+1); empty for an unnamed step or one taken over from before.
    QString StepName(int step) const { return m_stepNames.value(step - 1); }
    // The step the next undo takes back, and the one the next redo brings again (empty without).
    QString UndoName() const { return m_position > 0 ? StepName(m_position) : QString(); }
    QString RedoName() const { return m_redoCount > 0 ? StepName(m_position + 1) : QString(); }

    // ---- history ------------------------------------------------------------------------------
    // Remembers the current position (when the plan is saved) ...
    void MarkPosition() { m_savedPosition = m_position; }
    int SavedPosition() const { return m_savedPosition; }
    // ... and goes back to it, deleting the snapshots after it, and takes the plan as it now
    // stands anew for that position.
    void DiscardBeyondSaved();
    // Takes the snapshots left by an earlier session before the current one (oldest first) as
    // undo steps; a redo left from before has nothing to go on.
    void TakeOver(const QStringList &earlier);
    // Removes the snapshot files, unless kept, and forgets the kept bytes.
    void RemoveFiles(bool keepFiles);
    // A new history: no position, no redo, nothing pending (the files go with RemoveFiles).
    void Restart();

private:
    // Removes the snapshot file of that name (after the writes before) and forgets its bytes.
    void RemoveFile(const QString &fileName);
    // Removes the oldest snapshots while the files take more than the budget, keeping the
    // snapshot the next undo reads and the pending one.
    void KeepWithinBudget();

    Encoder m_encoder;
    std::unique_ptr<TKX_BackgroundFileWriter> m_writer;
    std::unique_ptr<TKX_SnapshotStore> m_store;
    qint64 m_storageBudget = kStorageBudget;
    // The user was told that undo no longer reaches back to every change.
    bool m_toldShortened = false;
    // The latest snapshots' bytes, so that undo and redo of recent changes wait for no file.
    std::unique_ptr<TKX_KeptSnapshots> m_kept;
    std::shared_ptr<TKX_UndoFileNames> m_names;
    QString m_folder;
    QString m_privateFolder;
    QString m_planFileName;
    // The plan file's name without folder and extension, and the name it was made of.
    mutable QString m_stem;
    mutable QString m_stemOf;
    mutable bool m_stemMade = false;
    QStringList m_files;
    // The name of each step, by step (index step - 1); shorter than the steps when the last
    // ones were never named.
    QStringList m_stepNames;
    int m_position = 0;
    int m_redoCount = 0;
    int m_savedPosition = 0;
    bool m_pending = false;
    // The pending snapshot holds the plan as it stands: nothing was changed since it was taken
    // (no announcement, not even a muted one).
    bool m_pendingCurrent = false;
};
