// The document's plan-file operations and undo and redo; the work is done by TKX_PlanStorage.
#include "document/plan/bar_document.h"

#include "document/timespace/time_space_list.h"

#include "document/annotations/plan_annotations.h"
#include "document/bars/address_list.h"
#include "document/charthost/chart_host.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/col_book_list.h"
#include "document/plan/row_book_list.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/undo/plan_snapshot_writer.h"
#include "document/planfile/plan_save_disk.h"
#include "document/planfile/plan_storage.h"
#include "document/scheduling/link_node_list.h"
#include "document/styles/legend_list.h"
#include "document/undo/undo_snapshots.h"
#include "foundation/text_codec.h"

#include <QFile>
#include <QFileInfo>

namespace
{

// The [System] lines of a plan file that make it a plan of version 3.0, in the places the type
// check reads them: the type on the second line, the version on the third.
constexpr int kTypeLine = 1;
constexpr int kVersionLine = 2;

// The first lines of the bytes, without their line ends.
QList<QByteArray> FirstLines(const QByteArray &bytes, int count)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (lines.size() < count && start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        lines.append(bytes.mid(start, end - start).trimmed());
        start = end + 1;
    }
    return lines;
}

QByteArray ValueOf(const QByteArray &line)
{
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : line.mid(equals + 1).trimmed();
}

bool IsPlanOfVersion30(const QList<QByteArray> &lines)
{
    return lines.size() > kVersionLine && lines[0].compare("[System]", Qt::CaseInsensitive) == 0 &&
           ValueOf(lines[kTypeLine]).compare(kPlanType, Qt::CaseInsensitive) == 0 &&
           ValueOf(lines[kVersionLine]) == "3.0";
}

bool IsPlanFileOfVersion30(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head;
    for (int i = 0; i <= kVersionLine && !file.atEnd(); ++i)
        head += file.readLine(4096);
    return IsPlanOfVersion30(FirstLines(head, kVersionLine + 1));
}

// The plan file's bytes with the snapshot's type in place of the plan's; empty when the file
// cannot be read or is no plan of version 3.0 (any more).
QByteArray PlanFileAsSnapshot(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    if (!IsPlanOfVersion30(FirstLines(bytes, kVersionLine + 1)))
        return QByteArray();
    const qsizetype typeStart = bytes.indexOf('\n') + 1;
    const qsizetype typeEnd = bytes.indexOf('\n', typeStart);
    const QByteArray lineEnd = typeEnd > typeStart && bytes.at(typeEnd - 1) == '\r' ? "\r\n" : "\n";
    // The type line is replaced where it stands: the file of a large plan is not copied again.
    return std::move(bytes.replace(typeStart, typeEnd + 1 - typeStart,
                                   QByteArray("Type=") + TKX_PlanStorage::kUndoType + lineEnd));
}

} // namespace

// ---- the plan file -------------------------------------------------------------------------------

int TKX_BarDocument::LoadFromFile(const QString &fileName)
{
    const int result = TKX_PlanStorage(*this).LoadFromFile(fileName);
    if (result == lrLoaded) {
        // A new plan starts a new history.
        RemoveUndoFiles();
        m_undo->Restart();
        m_changeCount = 0;
        EnableUndo(fileName);
    }
    return result;
}

TKX_SaveResult TKX_BarDocument::SaveToFile(const QString &fileName)
{
    // The baseline of a plan just loaded is still being copied from its file, perhaps the one
    // this save replaces.
    WaitForUndoFiles();
    return TKX_PlanStorage(*this).SaveToFile(fileName);
}

const TKX_PlanSaveDisk &TKX_BarDocument::SaveDisk()
{
    if (!m_saveDisk)
        m_saveDisk = std::make_shared<const TKX_PlanSaveDisk>(TKX_PlanSaveDisk::Real());
    return *m_saveDisk;
}

void TKX_BarDocument::SetSaveDisk(TKX_PlanSaveDisk disk)
{
    m_saveDisk = std::make_shared<const TKX_PlanSaveDisk>(std::move(disk));
}

bool TKX_BarDocument::LockFile(const QString &fileName)
{
    return TKX_PlanStorage(*this).LockFile(fileName);
}

void TKX_BarDocument::DeleteLockFile()
{
    TKX_PlanStorage(*this).DeleteLockFile();
}

bool TKX_BarDocument::CanWriteToFolder(const QString &fileName)
{
    return TKX_PlanStorage::CanWriteToFolder(fileName);
}

void TKX_BarDocument::ClearPlan()
{
    // No drag of the chart may hold a bar that goes here.
    Chart().Interaction().EndInteraction();
    const bool wasUpdating = m_updating;
    m_updating = true;
    m_colBookMarks->Clear();
    m_rowBookMarks->Clear();
    // The leader lines leave their bars before the bars go.
    m_annotations->Clear();
    m_addressList->Clear();
    m_legend->Clear();
    KeptSectionsBeforeLinks.clear();
    KeptSectionsAtEnd.clear();
    m_timeSpaceItems->Clear();
    // Every link goes at once, before the bars, which then have none to take out one by one.
    Links().Clear();
    m_layers->ClearLayers();
    CreateDefaultLayers();
    m_updating = wasUpdating;
}

// ---- undo and redo -------------------------------------------------------------------------------

void TKX_BarDocument::EnableUndo(const QString &loadedFile)
{
    m_undo->MakePrivateFolder();
    // The writer keeps the slices of the last snapshot: the next one writes anew only the bars
    // that changed.
    m_snapshotCache = std::make_shared<TKX_PlanSnapshotCache>();
    InstallSnapshotEncoder(TKX_SnapshotChunkEncoder(
        [cache = m_snapshotCache](TKX_BarDocument &document) {
            return TKX_PlanSnapshotWriter(document).WritePlanChunks(QString::fromLatin1(TKX_PlanStorage::kUndoType),
                                                                *cache);
        }));
    // The plan as just read is the file it was read from: the baseline is that file under the
    // snapshot's type, copied on the writing thread instead of the plan being written anew.
    if (!loadedFile.isEmpty() && IsPlanFileOfVersion30(loadedFile)) {
        m_undo->WritePending([loadedFile] { return PlanFileAsSnapshot(loadedFile); }, QFileInfo(loadedFile).size());
        return;
    }
    TakeUndoBaseline();
}

bool TKX_BarDocument::FillUndoSnapshotCache(std::size_t parts)
{
    if (!m_snapshotCache || !m_undo->HasEncoder())
        return true;
    // Made as a snapshot makes them.
    SavingSnapshot = true;
    const bool done = TKX_PlanSnapshotWriter(*this).FillSnapshotCache(*m_snapshotCache, parts);
    SavingSnapshot = false;
    return done;
}

void TKX_BarDocument::SetKeptSnapshotBudget(qsizetype bytes)
{
    m_undo->SetKeptBudget(bytes);
}

void TKX_BarDocument::SetUndoStorageBudget(qint64 bytes)
{
    m_undo->SetStorageBudget(bytes);
}

int TKX_BarDocument::LoadUndoSnapshot(const QString &fileName)
{
    return LoadSnapshot(fileName, nullptr);
}

int TKX_BarDocument::LoadSnapshot(const QString &fileName, const QByteArray *bytes)
{
    const bool wasUpdating = m_updating;
    m_updating = true;
    // The chart ends its drag and forgets the bar under the pointer: every bar is read anew.
    Chart().Interaction().EndInteraction();
    Chart().Interaction().SetPopupBar(nullptr);
    const qint64 size = bytes ? bytes->size() : QFileInfo(fileName).size();
    if (OnBeforeLoad)
        OnBeforeLoad(QStringLiteral("Änderung rückgängig machen"), size);
    // A snapshot read back may name fewer rows than the plan had (its empty rows at the end):
    // the plan keeps them, so that the rows below the last bar do not vanish on Undo or Redo.
    const int rows = RowCount();
    const int result = bytes ? TKX_PlanStorage(*this).ReadSnapshotBytes(*bytes)
                             : TKX_PlanStorage(*this).ReadPlanFile(fileName, true);
    if (RowCount() < rows)
        SetRowCount(rows);
    SuppressActualTransfer = false;
    RebuildGrid();
    if (OnAfterLoad)
        OnAfterLoad(size);
    m_updating = wasUpdating;
    return result;
}

int TKX_BarDocument::LoadSnapshotAt(int position)
{
    // Kept bytes are those handed to the file's write, which need not have ended: the ones
    // written later in this session go after it.
    const QByteArray *kept = m_undo->KeptAt(position);
    const QByteArray bytes = kept ? *kept : QByteArray();
    if (!kept && !m_undo->HasAt(position))
        return -2;
    const int result = LoadSnapshot(m_undo->NameAt(position), kept ? &bytes : nullptr);
    // The plan now differs from what the last notification announced.
    ++m_changeCount;
    if (OnModify)
        OnModify(this);
    return result;
}

int TKX_BarDocument::Undo()
{
    const int position = m_undo->Position();
    if (position <= 0 || !m_undo->HasAt(position))
        return -2;
    // The plan as it stands becomes the snapshot after this one, for Redo (changes made under a
    // muted notification included).
    m_undo->KeepPendingForRedo();
    const int result = LoadSnapshotAt(position);
    m_undo->SteppedBack();
    return result;
}

int TKX_BarDocument::Redo()
{
    const int position = m_undo->Position();
    if (m_undo->RedoCount() <= 0 || !m_undo->HasAt(position + 2))
        return -2;
    const int result = LoadSnapshotAt(position + 2);
    m_undo->SteppedForward();
    return result;
}

void TKX_BarDocument::TakeOverUndoSnapshots(const QStringList &earlier)
{
    m_undo->TakeOver(earlier);
    RestoredFromTempFiles = true;
}

void TKX_BarDocument::DiscardUndoBeyondSaved()
{
    m_undo->DiscardBeyondSaved();
}
