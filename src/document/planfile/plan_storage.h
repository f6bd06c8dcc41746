#pragma once

#include <QByteArrayView>
#include <QString>

class TKX_BarDocument;
class TKX_PlanHeader;
class TKX_TextLineStream;

// What loading a plan file answers (the numbers the plan window has always compared with).
enum TKX_LoadResult : int {
    lrLoaded = 0,
    lrReadError = 2,
    lrUnknownFormat = -1,
    lrFileMissing = -2,
    lrLockedElsewhere = -3,
};

// What saving a plan answers: written, cancelled by the user at the version question, or failed
// (the user was told why; the old file, the plan's name and its modified state are kept).
enum class TKX_SaveResult { Saved, Cancelled, Failed };

// The file-level operations around the plan file of one document: loading with its result
// codes and read-only rules, saving with the version question, the backup copy and the folder
// test, the lock file, and the reading and writing of undo snapshots. One object serves one
// operation; everything lasting lives in the document.
class TKX_PlanStorage
{
public:
    explicit TKX_PlanStorage(TKX_BarDocument &document) : m_document(document) {}

    // The [System] type of an undo snapshot.
    static constexpr const char *kUndoType = "Brentwick Korvina UNDO Datei";

    // Loads a plan file or an undo snapshot named by the user. Loading problems stand in the
    // document's loading-error list afterwards.
    int LoadFromFile(const QString &fileName);
    // The lock check, the read-only rules and the reading itself; in undo mode without lock and
    // read-only rules, and the plan's name stays.
    int ReadPlanFile(const QString &fileName, bool undoMode);
    // Reads an undo snapshot from its bytes as ReadPlanFile reads it from its file in undo mode.
    int ReadSnapshotBytes(QByteArrayView bytes);

    // Saves the plan under the name as given (extension and letter case kept). A normal save
    // asks the version question, makes the backup copy of the previous file only once the new
    // one is complete (telling the user when that copy cannot be made, the save stands), and
    // renews the lock; a snapshot (the document's SavingSnapshot) and an auto-save file
    // (extension ".$$$") are written without questions, backup and lock, and leave the plan's
    // name and modified state alone.
    TKX_SaveResult SaveToFile(const QString &fileName);

    // False when another computer, or another program on this one that still runs, holds the
    // plan's lock. A read-only plan or a plan in a folder that cannot be written takes no lock.
    // *written, when given, tells whether this call wrote the lock (not when this program held
    // it already).
    bool LockFile(const QString &fileName, bool *written = nullptr);
    // Removes the lock of the plan's file, when this program holds it.
    void DeleteLockFile();
    // Writes and deletes a small test file in the file's folder; true when that worked.
    static bool CanWriteToFolder(const QString &fileName);

    // Fills the document (a new plan) from a model plan file, moved to the start the user chose in
    // the header, and takes the header's head data; the document keeps its file name. False when
    // the user cancelled at the profile warning or the model could not be loaded (a model in use
    // on another computer is told to the user).
    bool NewFromTemplate(const QString &fileName, TKX_PlanHeader &header);

    // The computer named in the lock that kept the last LockFile out.
    QString LockHolder() const { return m_lockHolder; }

private:
    // Replaces the plan by the one the lines hold; the document is updating since before the
    // lines were opened, and goes back to wasUpdating. In undo mode the lines are a snapshot of
    // the plan open here (TKX_PlanFileReader::SetUndoMode).
    int ReadLinesAsPlan(const TKX_TextLineStream &lines, bool wasUpdating, bool undoMode);
    bool IsDirectSave(const QString &fileName) const;
    // Before a normal save: false when another program holds the target's lock; otherwise a plan
    // that is not read-only holds it (taken tells whether this call took it).
    bool TakeTargetLock(const QString &fileName, bool &taken);
    // The version to write, or empty when the user cancelled.
    QString ChooseVersion() const;
    // steps, when given, counts the steps of the writing as the progress tells them.
    bool WriteFile(const QString &fileName, bool withBackup, QString &error, qint64 *steps);
    void AfterNormalSave(const QString &fileName, const QString &previousName);

    TKX_BarDocument &m_document;
    QString m_lockHolder;
    QString m_backupMissing; // what the user is told when the last save made no backup copy
    bool m_lockNotWritten = false; // the target's lock could not be written in a writable folder
};
