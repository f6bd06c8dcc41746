#include "document/planfile/plan_storage.h"

#include "calendar/day_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/loading_error.h"
#include "document/plan/month_bounds.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/plan/plan_header.h"
#include "document/planfile/plan_lock_file.h"
#include "document/planfile/plan_save_disk.h"
#include "document/scheduling/changes_recorder.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/selection_move.h"
#include "document/undo/snapshot_store.h"
#include "foundation/busy_feedback.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/file_name_helpers.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"
#include "foundation/text_line_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <optional>

#if defined(__linux__)
#include <fcntl.h>
#endif

namespace
{

const char *const kAskSaveAs20 = "Achtung, wenn Sie mit dem speichern fortfahren\r\nwird Ihre Korvina 3.0 Datei im "
                                 "Korvina 2.0 Format\r\nabgespeichert. Nur aktive Layer wird abgespeichert\r\nWollen "
                                 "Sie trotzdem speichern ?";
const char *const kAskSaveAs30 = "Achtung, wenn Sie mit dem speichern fortfahren\r\nwird Ihre Korvina 2.0 Datei im "
                                 "Korvina 3.0 Format\r\nabgespeichert. Sie können dann diese Datei nicht\r\nmehr mit "
                                 "Korvina 2.0 weiterbearbeiten !!!\r\r\n\nWollen Sie trotzdem speichern ?";
const char *const kFolderNotWritable = "Auf Verzeichnis <%1> kann nicht geschrieben werden !!!\r\nBitte wählen Sie "
                                       "unter \"Datei / Speichern unter\" ein anderes Verzeichnis aus.";
const char *const kSaveFailed = "Fehler beim Speichern der Datei %1 !\r\n%2";
const char *const kDiskFull = "Auf dem Datenträger ist nicht genug Speicherplatz frei.";
const char *const kBackupMissing =
    "Die Datei %1 wurde gespeichert, aber ohne Sicherungskopie: die Sicherungskopie "
    "%2 konnte nicht angelegt werden.\r\n%3";
const char *const kReadFailed = "Fehler beim öffnen der Datei";
const char *const kInUse = "Datei in Benutzung auf Computer %1";
const char *const kLockNotWritten =
    "Kann nicht in Datei <%1> schreiben. Möglicherweise haben Sie nicht genügend Benutzerrechte!";

const char *const kProfilesDiffer = "Das gewählte Profil und das der Vorlagedatei unterscheiden sich. Dies kann zu "
                                    "einem Datenverlust in der neuen Datei führen !";

// The reason a write of so many bytes to the path failed, in the program's words: a full disk is
// named as such (the device's error for it is often lost on the way).
QString WriteFailure(const TKX_PlanSaveDisk &disk, const QString &path, qint64 needed, const QFileDevice &device)
{
    const qint64 free = disk.FreeBytes ? disk.FreeBytes(QFileInfo(path).absolutePath()) : -1;
    if (free >= 0 && free < needed)
        return QString::fromUtf8(kDiskFull);
    return FileErrorText(device, path);
}

// Has the system begin to write a file's bytes to the disk each time some megabytes have
// gathered, instead of all of them at the commit, which then waits for them.
class WriteBack
{
public:
    explicit WriteBack(QFileDevice &file) : m_file(file) {}
    void Written(qint64 length)
    {
        m_written += length;
#if defined(__linux__)
        if (m_written - m_begun < kStep || m_file.handle() < 0 || !m_file.flush())
            return;
        ::sync_file_range(m_file.handle(), m_begun, m_written - m_begun, SYNC_FILE_RANGE_WRITE);
        m_begun = m_written;
#endif
    }

private:
    static constexpr qint64 kStep = 8 * 1024 * 1024;
    QFileDevice &m_file;
    qint64 m_written = 0;
    qint64 m_begun = 0; // bytes whose writing has begun
};

// Copies a file through the disk's devices; false with the reason when the copy is not complete.
bool CopyFile(const TKX_PlanSaveDisk &disk, const QString &from, const QString &to, QString &error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        error = FileErrorText(source, from);
        return false;
    }
    const std::unique_ptr<QFile> target = disk.OpenCopy(to);
    if (!target->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = WriteFailure(disk, to, source.size(), *target);
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            error = FileErrorText(source, from);
            return false;
        }
        if (target->write(chunk) != chunk.size()) {
            error = WriteFailure(disk, to, source.size(), *target);
            return false;
        }
    }
    if (!target->flush()) {
        error = WriteFailure(disk, to, source.size(), *target);
        return false;
    }
    target->close();
    target->setPermissions(source.permissions());
    return true;
}

bool IsPlanKind(int kind)
{
    return kind == pfkPlan10 || kind == pfkPlan20 || kind == pfkPlan30 || kind == pfkUndo30;
}

bool IsOlderVersion(const QString &version)
{
    return version == QLatin1String("1.0") || version == QLatin1String("2.0");
}

QString WithExtension(const QString &fileName, const QString &extension)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return fileName.left(fileName.size() - name.size()) + (dot > 0 ? name.left(dot) : name) + extension;
}

QString BaseName(const QString &fileName)
{
    return WithExtension(QFileInfo(fileName).fileName(), QString());
}

// The file carries no write permission at all (the read-only attribute), or cannot be written.
bool IsWriteProtected(const QString &fileName)
{
    const QFileInfo info(fileName);
    // The stored bits, not the user's access (which an administrator always has).
    const auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !(info.permissions() & writeBits) || !info.isWritable();
}

} // namespace

// ---- loading -------------------------------------------------------------------------------------

namespace
{

// The chart's table rows stay as they are and the chart paints nothing while a plan is read into
// it: the rows are rebuilt and the chart painted once, after the read, whatever its result.
class ChartUpdateScope
{
public:
    explicit ChartUpdateScope(TKX_ChartHost &chart) : m_chart(chart)
    {
        m_chart.Table().SetGridRowsLocked(true);
        m_chart.Canvas().BeginUpdate();
    }
    ~ChartUpdateScope()
    {
        UnlockRows();
        m_chart.Canvas().EndUpdate();
    }
    ChartUpdateScope(const ChartUpdateScope &) = delete;
    ChartUpdateScope &operator=(const ChartUpdateScope &) = delete;

    // The rows may be rebuilt from the plan read; the chart still paints nothing.
    void UnlockRows()
    {
        if (m_locked)
            m_chart.Table().SetGridRowsLocked(false);
        m_locked = false;
    }

private:
    TKX_ChartHost &m_chart;
    bool m_locked = true;
};

} // namespace

int TKX_PlanStorage::LoadFromFile(const QString &fileName)
{
    TKX_BarDocument &d = m_document;
    const TKX_BusyScope busy(d.Chart().Interaction());
    // A refusal left by an earlier action does not stop the loading.
    d.LinkScheduler().ClearRefusal();
    d.SetFileName(fileName);
    d.LoadingErrors().ClearErrors();
    if (!QFileInfo(fileName).isFile()) {
        d.LoadingErrors().AddError(QStringLiteral("Datei nicht vorhanden"), lecFileMissing);
        return lrFileMissing;
    }
    ChartUpdateScope chartUpdate(d.Chart());
    d.SuppressActualTransfer = true;
    if (d.OnBeforeLoad)
        d.OnBeforeLoad(QStringLiteral("lade Datei (%1)").arg(fileName), QFileInfo(fileName).size());

    TKX_PlanHeader header;
    int result = lrUnknownFormat;
    if (IsPlanKind(header.CheckFileType(fileName)))
        result = ReadPlanFile(fileName, false);
    else
        d.LoadingErrors().AddError(QStringLiteral("Unbekanntes Dateiformat"), lecUnknownFormat);

    d.SuppressActualTransfer = false;
    chartUpdate.UnlockRows();
    if (result != lrUnknownFormat && result != lrLockedElsewhere)
        d.RebuildGrid();
    if (d.OnAfterLoad)
        d.OnAfterLoad(QFileInfo(fileName).size());
    return result;
}

int TKX_PlanStorage::ReadPlanFile(const QString &fileName, bool undoMode)
{
    TKX_BarDocument &d = m_document;
    bool lockWritten = false;
    // A plan the document is read-only for already (the user chose to look at a plan in use
    // elsewhere) is let in without a lock.
    if (!undoMode && !LockFile(fileName, &lockWritten)) {
        d.LoadingErrors().AddError(QString::fromUtf8(kInUse).arg(m_lockHolder),
                                   lecReadOnly);
        return lrLockedElsewhere;
    }
    const bool wasUpdating = d.IsUpdating();
    d.SetUpdating(true);
    if (!undoMode) {
        d.SetFileName(fileName);
        TKX_PlanHeader header;
        header.CheckFileType(fileName);
        d.PasswordText = header.Password();
        bool readOnly = header.ReadOnlyMark;
        if (!readOnly && !d.PasswordText.isEmpty() && d.OnPassword) {
            bool valid = true;
            d.OnPassword(d.PasswordText, valid);
            readOnly = !valid;
        }
        if (IsWriteProtected(fileName)) {
            readOnly = true;
            d.LoadingErrors().AddError(
                QStringLiteral(
                    "FILE;Die Datei ist auf READONLY gesetzt und kann somit nur betrachtet werden!"),
                lecReadOnly);
        }
        d.SetIsReadOnly(readOnly);
        // A read-only plan holds no lock, and its window frees none when it closes: the lock
        // taken above goes again, or every other computer would be kept out for good. A lock
        // that was there before (another window of this computer) stays.
        if (readOnly && lockWritten)
            TKX_PlanLockFile::Remove(fileName);
        d.FileDate = QDateTimeToDateTime(QFileInfo(fileName).lastModified());
    }
    // The file is read block by block while its lines are read. An undo snapshot that lists its
    // slices (left by a crash, or one of this session) is read joined.
    std::optional<QByteArray> joined;
    if (TKX_SnapshotStore::IsSliceList(fileName)) {
        joined = TKX_SnapshotStore::ReadSnapshot(fileName);
        if (!joined)
            joined = QByteArray();
    }
    const auto lines = joined ? TKX_TextLineStream::FromWindows1252(*joined)
                              : TKX_TextLineStream::FromWindows1252File(fileName);
    if (!lines) {
        d.LoadingErrors().AddError(QString::fromUtf8(kReadFailed), lecOpenFailed);
        d.SetUpdating(wasUpdating);
        return lrReadError;
    }
    const bool readOnlyBefore = d.IsReadOnly();
    const int result = ReadLinesAsPlan(*lines, wasUpdating, undoMode);
    // A read that failed part-way left the plan without its rest: not loaded.
    if (lines->ReadFailed()) {
        d.LoadingErrors().AddError(QString::fromUtf8(kReadFailed), lecOpenFailed);
        return lrReadError;
    }
    // A plan that the read found damaged opens read-only: it keeps no lock either.
    if (!undoMode && d.IsReadOnly() && !readOnlyBefore && lockWritten)
        TKX_PlanLockFile::Remove(fileName);
    return result;
}

int TKX_PlanStorage::ReadSnapshotBytes(QByteArrayView bytes)
{
    const bool wasUpdating = m_document.IsUpdating();
    m_document.SetUpdating(true);
    return ReadLinesAsPlan(*TKX_TextLineStream::FromWindows1252(bytes), wasUpdating, true);
}

int TKX_PlanStorage::ReadLinesAsPlan(const TKX_TextLineStream &lines, bool wasUpdating, bool undoMode)
{
    TKX_BarDocument &d = m_document;
    d.ClearPlan();
    TKX_PlanFileReader reader(d);
    reader.SetUndoMode(undoMode);
    reader.ReadPlanLines(lines);
    // A read that failed is a read error, not a damaged file.
    if (!undoMode && !lines.ReadFailed())
        reader.ReportCutShort();
    d.SetUpdating(wasUpdating);
    return lrLoaded;
}

// ---- the lock ------------------------------------------------------------------------------------

bool TKX_PlanStorage::LockFile(const QString &fileName, bool *written)
{
    TKX_BarDocument &d = m_document;
    m_lockHolder.clear();
    if (written)
        *written = false;
    d.FolderWritable = CanWriteToFolder(fileName);
    if (d.IsReadOnly() || !d.FolderWritable)
        return true;
    // Taken in one step: of two programs opening the plan at the same moment one gets it. Another
    // window of this program may hold it already; another program here (a second instance,
    // another user) that still runs keeps it; a lock this user's ended program left behind is
    // taken over.
    const TKX_PlanLockFile::Taken taken = TKX_PlanLockFile::Take(fileName, d.ComputerName);
    switch (taken.Result) {
    case TKX_PlanLockFile::Taking::Taken:
        if (written)
            *written = true;
        return true;
    case TKX_PlanLockFile::Taking::HeldHere:
        m_lockHolder = taken.HeldBy.Computer;
        return true;
    case TKX_PlanLockFile::Taking::HeldElsewhere:
        m_lockHolder = taken.HeldBy.Computer;
        return false;
    case TKX_PlanLockFile::Taking::NotWritten:
        break;
    }
    CurrentPrompt().Tell(pkInformation,
                         QString::fromUtf8(kLockNotWritten).arg(TKX_PlanLockFile::LockFileName(fileName)));
    return true;
}

void TKX_PlanStorage::DeleteLockFile()
{
    const TKX_BarDocument &d = m_document;
    if (d.IsReadOnly() || d.FileName().isEmpty())
        return;
    // Only our own lock goes: a plan refused because another computer or another program here
    // holds it must not free that holder's plan when its window closes.
    const auto holder = TKX_PlanLockFile::Read(d.FileName());
    if (holder && TKX_PlanLockFile::IsOwn(*holder, d.ComputerName))
        TKX_PlanLockFile::Remove(d.FileName());
}

bool TKX_PlanStorage::TakeTargetLock(const QString &fileName, bool &taken)
{
    const TKX_BarDocument &d = m_document;
    taken = false;
    m_lockNotWritten = false;
    m_lockHolder.clear();
    // A read-only plan takes no lock, but it is not written over a plan in use either.
    if (d.IsReadOnly()) {
        const auto holder = TKX_PlanLockFile::Read(fileName);
        if (!holder || TKX_PlanLockFile::IsOwn(*holder, d.ComputerName) ||
            TKX_PlanLockFile::IsLeftBehind(*holder, d.ComputerName))
            return true;
        m_lockHolder = holder->Computer;
        return false;
    }
    const TKX_PlanLockFile::Taken result = TKX_PlanLockFile::Take(fileName, d.ComputerName);
    switch (result.Result) {
    case TKX_PlanLockFile::Taking::Taken:
        taken = true;
        return true;
    case TKX_PlanLockFile::Taking::HeldHere:
        return true;
    case TKX_PlanLockFile::Taking::HeldElsewhere:
        m_lockHolder = result.HeldBy.Computer;
        return false;
    case TKX_PlanLockFile::Taking::NotWritten:
        // A folder that cannot be written fails the save itself, which says so.
        m_lockNotWritten = CanWriteToFolder(fileName);
        return true;
    }
    return true;
}

bool TKX_PlanStorage::CanWriteToFolder(const QString &fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    // A fresh name in the folder, so that no file of the user is ever touched by the test.
    QTemporaryFile test(folder + QStringLiteral("/XXXXXXXX.tmp"));
    if (!test.open())
        return false;
    const bool written = test.write("Brentwick Testfile") > 0 && test.flush();
    test.close();
    return written;
}

// ---- saving --------------------------------------------------------------------------------------

bool TKX_PlanStorage::IsDirectSave(const QString &fileName) const
{
    return m_document.SavingSnapshot || QFileInfo(fileName).suffix() == QLatin1String("$$$");
}

QString TKX_PlanStorage::ChooseVersion() const
{
    const TKX_BarDocument &d = m_document;
    const bool older = IsOlderVersion(d.FileVersion());
    const QString v20 = QStringLiteral("2.0");
    const QString v30 = QStringLiteral("3.0");
    if (!older)
        return d.SaveAs20 ? v20 : v30;
    const char *question = d.SaveAs20 ? kAskSaveAs20 : kAskSaveAs30;
    switch (CurrentPrompt().Ask(pkWarning, QString::fromUtf8(question), pbYes | pbNo | pbAbort, prYes)) {
    case prYes:
        return d.SaveAs20 ? v20 : v30;
    case prNo:
        return d.SaveAs20 ? v30 : v20;
    default:
        return QString();
    }
}

TKX_SaveResult TKX_PlanStorage::SaveToFile(const QString &fileName)
{
    TKX_BarDocument &d = m_document;
    const bool undoMode = d.SavingSnapshot;
    const bool direct = IsDirectSave(fileName);
    // Snapshots and auto-save files are always written in 3.0; the plan's own version (and so
    // the question at its next save) stays.
    const QString keptVersion = d.FileVersion();
    // A plan that another program holds is not written over, as it is not opened: the target's
    // lock is taken before anything is asked or written.
    bool lockTaken = false;
    if (!direct && !TakeTargetLock(fileName, lockTaken)) {
        CurrentPrompt().Tell(pkInformation, QString::fromUtf8(kInUse).arg(m_lockHolder));
        return TKX_SaveResult::Failed;
    }
    if (!direct) {
        const QString version = ChooseVersion();
        if (version.isEmpty()) {
            if (lockTaken)
                TKX_PlanLockFile::Remove(fileName);
            return TKX_SaveResult::Cancelled;
        }
        d.SetFileVersion(version);
    } else {
        d.SetFileVersion(QStringLiteral("3.0"));
    }
    // The question is answered; the writing shows the busy cursor. A snapshot is taken on every
    // change and shows none.
    std::optional<TKX_BusyScope> busy;
    if (!undoMode)
        busy.emplace(d.Chart().Interaction());
    // The steps: [System], [Projektkopf], the rows and the link table.
    if (!undoMode && d.OnBeforeLoad)
        d.OnBeforeLoad(QStringLiteral("speichere Datei (%1)").arg(fileName), d.GetLastUsedRow(0) + 3);

    // A folder that fails the test is named to the user; the plan is still written only where
    // the user asked, so the write itself fails and says why.
    const bool folderWritable = direct || CanWriteToFolder(fileName);
    if (!folderWritable)
        CurrentPrompt().Tell(pkWarning, QString::fromUtf8(kFolderNotWritable)
                                            .arg(QDir::toNativeSeparators(QFileInfo(fileName).absolutePath())));

    const QString previousName = d.FileName();
    QString error;
    m_backupMissing.clear();
    qint64 steps = 0;
    const bool written = WriteFile(fileName, !direct, error, undoMode ? nullptr : &steps);
    // A lock taken for a target that was not written goes again.
    if (!written && lockTaken)
        TKX_PlanLockFile::Remove(fileName);
    if (!written)
        CurrentPrompt().Tell(pkWarning, QString::fromUtf8(kSaveFailed).arg(fileName, error));
    else if (!m_backupMissing.isEmpty())
        CurrentPrompt().Tell(pkWarning, m_backupMissing);
    if (written && !direct) {
        // The plan's folder is now the one tested (a failed save keeps the plan where it was).
        d.FolderWritable = folderWritable;
        AfterNormalSave(fileName, previousName);
    }
    if (direct)
        d.SetFileVersion(keptVersion);

    if (!undoMode && d.OnAfterLoad)
        d.OnAfterLoad(steps);
    return written ? TKX_SaveResult::Saved : TKX_SaveResult::Failed;
}

bool TKX_PlanStorage::WriteFile(const QString &fileName, bool withBackup, QString &error, qint64 *steps)
{
    TKX_BarDocument &d = m_document;
    const QString type = d.SavingSnapshot ? QString::fromLatin1(kUndoType) : QString::fromLatin1(kPlanType);
    // The version chosen at the question decides the format (snapshots are always 3.0).
    const bool version20 = d.FileVersion() == QLatin1String("2.0");

    const TKX_PlanSaveDisk &disk = d.SaveDisk();
    // The new file takes the place of the old one with the old one's mode: a plan kept read-only
    // (which only an administrator may write over) stays read-only.
    // Only the stored bits count: the "user" flags tell what the running user may do, and an
    // administrator may write any file.
    const auto storedMode = [](const QString &file) {
        return QFileInfo(file).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    const bool replacing = QFileInfo(fileName).isFile();
    const QFileDevice::Permissions keptMode = replacing ? storedMode(fileName) : QFileDevice::Permissions();
    const std::unique_ptr<QSaveFile> out = disk.OpenPlan(fileName);
    if (!out->open(QIODevice::WriteOnly)) {
        // The plan is still written, for the room it needs.
        error = WriteFailure(disk, fileName, TKX_PlanFileWriter(d).WritePlanBytes(type, version20, steps).size(),
                             *out);
        return false;
    }
    // The bytes go to the file as they are made, and the system begins to write them to the disk
    // at once: the commit then waits for the last of them only. After a failed write the rest is
    // still made, for the room the plan needs.
    bool writeFailed = false;
    WriteBack writeBack(*out);
    const qint64 size = TKX_PlanFileWriter(d).WritePlanTo(
        [&](const char *data, qsizetype length) {
            if (writeFailed)
                return;
            writeFailed = out->write(data, length) != length;
            if (!writeFailed)
                writeBack.Written(length);
        },
        type, version20, steps);
    if (writeFailed || !out->flush()) {
        error = WriteFailure(disk, fileName, size, *out);
        out->cancelWriting();
        return false;
    }
    // The previous file becomes the backup copy only once the new one is complete: copied aside
    // now, put in place of the older backup after the new file replaced it. A copy that does not
    // fit leaves the save without backup, which the user is told.
    const QString backup = BackupFileName(fileName);
    QString copy;
    if (withBackup && QFileInfo(fileName).isFile()) {
        copy = backup + QStringLiteral(".part");
        QFile::remove(copy);
        QString copyError;
        // The new file goes in under a name of its own and replaces the old name at the commit:
        // a second name of the old file is the backup as it stands, and saves a large plan
        // reading and writing its whole file again.
        if ((!disk.Link || !disk.Link(fileName, copy)) && !CopyFile(disk, fileName, copy, copyError)) {
            QFile::remove(copy);
            copy.clear();
            m_backupMissing = QString::fromUtf8(kBackupMissing).arg(fileName, backup, copyError);
        }
    }
    if (!out->commit()) {
        error = WriteFailure(disk, fileName, size, *out);
        if (!copy.isEmpty())
            QFile::remove(copy);
        m_backupMissing.clear();
        return false;
    }
    if (replacing && storedMode(fileName) != keptMode)
        QFile::setPermissions(fileName, keptMode);
    if (!copy.isEmpty()) {
        QFile::remove(backup);
        if (!QFile::rename(copy, backup)) {
            QFile::remove(copy);
            m_backupMissing = QString::fromUtf8(kBackupMissing).arg(fileName, backup, QString());
        }
    }
    return true;
}

void TKX_PlanStorage::AfterNormalSave(const QString &fileName, const QString &previousName)
{
    TKX_BarDocument &d = m_document;
    // A save under a new name takes the print definition along when it was used.
    const QString oldDefinition = WithExtension(previousName, QStringLiteral(".PRD"));
    if (!previousName.isEmpty() && BaseName(fileName).compare(BaseName(previousName), Qt::CaseInsensitive) != 0 &&
        d.PrintDefinitionUsed && QFileInfo(oldDefinition).isFile()) {
        const QString newDefinition = WithExtension(fileName, QStringLiteral(".PRD"));
        QFile::remove(newDefinition);
        QFile::copy(oldDefinition, newDefinition);
    }
    // The lock follows the plan to its new name, taken there before the writing; under the same
    // name it is renewed, in one step, so that no other program can take it on the way.
    const bool sameFile = QFileInfo(TKX_PlanLockFile::LockFileName(previousName)).absoluteFilePath() ==
                          QFileInfo(TKX_PlanLockFile::LockFileName(fileName)).absoluteFilePath();
    if (!d.IsReadOnly() && !previousName.isEmpty() && !sameFile)
        DeleteLockFile();
    d.SetFileName(fileName);
    if (!d.IsReadOnly() && sameFile)
        TKX_PlanLockFile::Renew(fileName, d.ComputerName);
    if (!d.IsReadOnly() && m_lockNotWritten)
        CurrentPrompt().Tell(pkInformation,
                             QString::fromUtf8(kLockNotWritten).arg(TKX_PlanLockFile::LockFileName(fileName)));
    QFile::remove(WithExtension(fileName, QStringLiteral(".$$$")));
    d.ChangesRecorder().Reset();
    d.FileDate = ClockNow();
    d.ResetChangeCount();
}

// ---- new plan from a model -------------------------------------------------------------------------

bool TKX_PlanStorage::NewFromTemplate(const QString &fileName, TKX_PlanHeader &given)
{
    TKX_BarDocument &d = m_document;
    // The document's own header (a plan window's, when that is the one given) is read anew with
    // the model and follows the document's frame: the new plan's values are worked out on a
    // header of their own and handed over at the end.
    TKX_PlanHeader header;
    header.GetPropFrom(given);
    const QString keptName = d.FileName();
    TKX_PlanHeader model;
    model.DataFolder = d.DataFolder();
    model.SetFileName(fileName);
    model.ReadHeader();
    const int months = MonthSpan(model.StartDate(), model.EndDate()) + 12;
    if (StoredFileName(model.ProfileFile()).compare(StoredFileName(d.ProfileFile), Qt::CaseInsensitive) != 0 &&
        CurrentPrompt().Ask(pkInformation, QString::fromUtf8(kProfilesDiffer), pbOK | pbCancel, prOK) == prCancel)
        return false;

    d.FrameQuestion = false;
    const int result = LoadFromFile(fileName);
    d.FrameQuestion = true;
    if (result == lrLockedElsewhere)
        CurrentPrompt().Tell(pkInformation, QString::fromUtf8(kInUse).arg(m_lockHolder));
    if (result != lrLoaded) {
        d.SetFileName(keptName);
        return false;
    }
    // The model stays free for others: the new plan is no longer the model's file.
    DeleteLockFile();
    TKX_CalendarLayer *active = d.GetActiveLayer();
    d.ClearActuals();
    for (int i = d.Layers().Count() - 1; i >= 0; --i)
        if (d.Layers().GetItem(i)->Category == latHistoryLayer)
            d.Layers().DeleteLayer(i);
    active = d.GetActiveLayer();

    const bool wasUpdating = d.IsUpdating();
    d.SetUpdating(true);
    const TDateTime chosenStart = header.StartDate();
    const TDateTime chosenEnd = header.EndDate();
    TDateTime target = DateOf(chosenStart);
    if (MonthSpan(header.StartDate(), header.EndDate()) < months)
        header.SetEndDate(LastDayOfMonth(IncMonthClamped(months, header.StartDate())));
    header.SetStartDate(FirstDayOfMonth(header.StartDate()));
    const TDateTime frameStart = d.ProjectStart() == 0 || d.ProjectStart() > header.StartDate() ? header.StartDate()
                                                                                                : d.ProjectStart();
    const TDateTime frameEnd =
        d.ProjectEnd() < header.EndDate() ? header.EndDate() : d.ProjectEnd();
    d.BuildDayList(frameStart, frameEnd);
    if (const TKX_DayList *days = d.DayList(); days && !days->IsWorkingDay(target))
        target = DateOf(days->NextWorkingDay(false, 1, target).value_or(target));

    if (active) {
        for (const auto &bar : active->Bars())
            bar->SetSelected(true);
        if (d.OnBeforeLoad)
            d.OnBeforeLoad(QStringLiteral("Verschiebe den Termin ..."), 100);
        d.DoWhileLoad(30);
        active->PlanShift = true;
        const int shift = MoveSelectionTo(*active, target);
        d.DoWhileLoad(40);
        if (shift != 0) {
            ShiftShapes(d.Annotations().Shapes(), shift);
            d.DoWhileLoad(60);
            d.ShiftColBooks(shift);
            d.DoWhileLoad(80);
            ShiftLabels(d.Annotations().Labels(), shift);
            d.DoWhileLoad(90);
        }
    }
    if (const auto range = d.GetBarDateRange()) {
        header.SetStartDate(FirstDayOfMonth(std::min(range->Start, chosenStart)));
        header.SetEndDate(LastDayOfMonth(std::max(range->End, chosenEnd)));
    }

    d.ProjectActive = header.ProjectActive();
    d.Comment = header.Comment();
    d.ProjectLeader = header.ProjectLeader();
    d.SettingFile = header.SettingFile();
    if (!header.CalendarFile().isEmpty() && !d.DataFolder().isEmpty())
        if (const QString calendar = FindInFolder(d.DataFolder(), StoredFileName(header.CalendarFile())); !calendar.isEmpty())
            d.SetCalendarFile(calendar);
    if (!header.ProfileFile().isEmpty() && !d.DataFolder().isEmpty())
        if (const QString profile = FindInFolder(d.DataFolder(), StoredFileName(header.ProfileFile())); !profile.isEmpty())
            d.LoadProfile(profile);
    d.SetFileName(keptName);
    given.GetPropFrom(header);
    if (TKX_PlanHeader *own = d.PlanHeader(); own && own != &given)
        own->GetPropFrom(header);
    if (d.OnAfterLoad)
        d.OnAfterLoad(100);
    d.ClearRowMarks();
    if (active)
        for (const auto &bar : active->Bars())
            bar->SetSelected(false);
    d.SetUpdating(wasUpdating);
    d.RebuildGrid();
    return true;
}
