// The document's plan-file operations and undo and redo; the work is done by TKX_PlanStorage.
#include "document/plan/bar_document.h"

#include "document/annotations/plan_annotations.h"
#include "document/bars/address_list.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/chart_host.h"
#include "document/plan/col_book_list.h"
#include "document/plan/plan_storage.h"
#include "document/plan/row_book_list.h"
#include "document/scheduling/link_node_list.h"
#include "document/styles/legend_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// ---- the plan file -------------------------------------------------------------------------------

int TKX_BarDocument::LoadFromFile(const QString &fileName)
{
    const int result = TKX_PlanStorage(*this).LoadFromFile(fileName);
    if (result == lrLoaded) {
        // A new plan starts a new history.
        RemoveUndoFiles();
        m_undoPosition = 0;
        m_redoCount = 0;
        m_savedUndoPosition = 0;
        m_pendingSnapshot = false;
        m_changeCount = 0;
        EnableUndo();
    }
    return result;
}

TKX_SaveResult TKX_BarDocument::SaveToFile(const QString &fileName)
{
    return TKX_PlanStorage(*this).SaveToFile(fileName);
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
    const bool wasUpdating = m_updating;
    m_updating = true;
    m_colBookMarks->Clear();
    m_rowBookMarks->Clear();
    // The leader lines leave their bars before the bars go.
    m_annotations->Clear();
    m_addressList->Clear();
    m_legend->Clear();
    // Every link goes at once, before the bars, which then have none to take out one by one.
    Links().Clear();
    m_layers->ClearLayers();
    CreateDefaultLayers();
    m_updating = wasUpdating;
}

// ---- undo and redo -------------------------------------------------------------------------------

void TKX_BarDocument::EnableUndo()
{
    if (m_privateUndoFolder.isEmpty()) {
        // Snapshots hold whole plans: they go into a folder that only this user can read, one
        // per document, so that two plans never share (or overwrite) snapshots.
        QDir().mkpath(m_undoFolder);
        QTemporaryDir folder(QDir(m_undoFolder).filePath(QStringLiteral("korvina-undo-XXXXXX")));
        if (folder.isValid()) {
            folder.setAutoRemove(false);
            m_privateUndoFolder = folder.path();
            m_undoFolder = m_privateUndoFolder;
        }
    }
    SetSnapshotWriter([](TKX_BarDocument &document, const QString &fileName) {
        return TKX_PlanStorage(document).SaveToFile(fileName) == TKX_SaveResult::Saved;
    });
}

int TKX_BarDocument::LoadUndoSnapshot(const QString &fileName)
{
    const bool wasUpdating = m_updating;
    m_updating = true;
    // The chart forgets the bar under the pointer: every bar is read anew.
    Chart().Interaction().SetPopupBar(nullptr);
    if (OnBeforeLoad)
        OnBeforeLoad(QStringLiteral("Änderung rückgängig machen"), QFileInfo(fileName).size());
    const int result = TKX_PlanStorage(*this).ReadPlanFile(fileName, true);
    SuppressActualTransfer = false;
    RebuildGrid();
    if (OnAfterLoad)
        OnAfterLoad(QFileInfo(fileName).size());
    m_updating = wasUpdating;
    return result;
}

int TKX_BarDocument::LoadSnapshotAt(int position)
{
    const QString name = m_undoFiles.value(position - 1);
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return -2;
    const int result = LoadUndoSnapshot(name);
    // The plan now differs from what the last notification announced.
    ++m_changeCount;
    if (OnModify)
        OnModify(this);
    return result;
}

int TKX_BarDocument::Undo()
{
    const int position = m_undoPosition;
    if (position <= 0 || !QFileInfo(m_undoFiles.value(position - 1)).isFile())
        return -2;
    // The plan as it stands becomes the snapshot after this one, for Redo (changes made without
    // a notification included).
    WritePendingSnapshot();
    const int result = LoadSnapshotAt(position);
    m_undoPosition = position - 1;
    ++m_redoCount;
    // The pending snapshot (the next position) is now the file just loaded.
    m_pendingSnapshot = true;
    return result;
}

int TKX_BarDocument::Redo()
{
    const int position = m_undoPosition;
    if (m_redoCount <= 0 || !QFileInfo(m_undoFiles.value(position + 1)).isFile())
        return -2;
    const int result = LoadSnapshotAt(position + 2);
    m_undoPosition = position + 1;
    --m_redoCount;
    m_pendingSnapshot = true;
    return result;
}

void TKX_BarDocument::DiscardUndoBeyondSaved()
{
    if (m_undoPosition == m_savedUndoPosition)
        return;
    m_undoPosition = m_savedUndoPosition;
    while (m_undoFiles.size() > m_undoPosition) {
        const QString name = m_undoFiles.takeLast();
        if (!name.isEmpty())
            QFile::remove(name);
    }
    m_redoCount = 0;
    m_pendingSnapshot = false;
}
