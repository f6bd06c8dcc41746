#include "document/undo/undo_snapshots.h"

#include "document/undo/kept_snapshots.h"
#include "document/undo/snapshot_store.h"
#include "document/undo/undo_file_names.h"
#include "foundation/background_file_writer.h"
#include "foundation/file_lookup.h"
#include "foundation/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

TKX_UndoSnapshots::TKX_UndoSnapshots()
    : m_writer(std::make_unique<TKX_BackgroundFileWriter>()),
      m_store(std::make_unique<TKX_SnapshotStore>(*m_writer)), m_kept(std::make_unique<TKX_KeptSnapshots>()),
      m_names(std::make_shared<TKX_UndoFileNames>())
{
}

TKX_UndoSnapshots::~TKX_UndoSnapshots()
{
    m_writer->Wait();
    if (!m_privateFolder.isEmpty())
        QDir().rmdir(m_privateFolder); // only when empty: kept snapshots keep their folder
    m_names->Release(this);
}

// ---- where the files go ---------------------------------------------------------------------------

void TKX_UndoSnapshots::MakePrivateFolder()
{
    if (!m_privateFolder.isEmpty())
        return;
    QDir().mkpath(m_folder);
    QTemporaryDir folder(QDir(m_folder).filePath(QStringLiteral("korvina-undo-XXXXXX")));
    if (folder.isValid()) {
        folder.setAutoRemove(false);
        m_privateFolder = folder.path();
        m_folder = m_privateFolder;
    }
}

void TKX_UndoSnapshots::ShareFileNames(std::shared_ptr<TKX_UndoFileNames> names)
{
    if (!names || names == m_names)
        return;
    m_names->Release(this);
    m_names = std::move(names);
}

QString TKX_UndoSnapshots::FileName(int position) const
{
    QString folder = m_folder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    // The stem is made once per plan file name: every change asks for a name.
    if (!m_stemMade || m_stemOf != m_planFileName) {
        const QString name = StoredFileName(m_planFileName);
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        m_stem = dot >= 0 ? name.left(dot) : name;
        m_stemOf = m_planFileName;
        m_stemMade = true;
    }
    const QString base = m_names->Claim(this, m_stem);
    return folder + base + QLatin1Char('.') + QStringLiteral("%1").arg(position, 3, 10, QLatin1Char('0'));
}

// ---- writing -------------------------------------------------------------------------------------

void TKX_UndoSnapshots::WritePending(std::function<QByteArray()> produce, qint64 sizeHint)
{
    const int position = m_position + 1;
    const QString name = FileName(position);
    if (m_files.size() < position)
        m_files.append(name);
    else
        m_files[position - 1] = name;
    m_pending = true;
    m_pendingCurrent = true;
    if (!m_encoder)
        return;
    if (produce) {
        // Bytes made on the writing thread are read back from their file.
        m_kept->Forget(name);
        m_store->WriteWhole(name, std::move(produce), sizeHint);
        KeepWithinBudget();
        return;
    }
    QList<QByteArray> chunks = m_encoder();
    if (TKX_KeptSnapshots::SizeOf(chunks) == 0) {
        m_pending = false;
        // An older file of that number must not pass for this snapshot.
        RemoveFile(name);
        return;
    }
    m_kept->Keep(name, chunks);
    // The slices are stored once each: those of the snapshot before that came out the same are
    // named, not written again.
    m_store->Write(name, chunks);
    KeepWithinBudget();
}

void TKX_UndoSnapshots::RemoveFile(const QString &fileName)
{
    m_kept->Forget(fileName);
    m_store->Remove(fileName);
}

qint64 TKX_UndoSnapshots::StoredBytes() const
{
    return m_store->StoredBytes();
}

qint64 TKX_UndoSnapshots::LastWrittenBytes() const
{
    return m_store->LastWrittenBytes();
}

QString TKX_UndoSnapshots::ShortenedMessage()
{
    return QStringLiteral("Der Speicherplatz für Rückgängig-Schritte ist begrenzt: die ältesten Änderungen "
                          "können nicht mehr rückgängig gemacht werden.");
}

void TKX_UndoSnapshots::KeepWithinBudget()
{
    // Snapshot n (index n - 1) is what undoing change n reads: the one at the position stays,
    // and so does the pending one after it.
    bool dropped = false;
    for (int i = 0; m_store->StoredBytes() > m_storageBudget && i < m_position - 1 && i < m_files.size(); ++i) {
        // Names of changes counted without snapshots (no encoder) hold nothing.
        if (m_files[i].isEmpty() || !m_store->Holds(m_files[i]))
            continue;
        RemoveFile(m_files[i]);
        m_files[i].clear();
        dropped = true;
    }
    if (dropped && !m_toldShortened) {
        m_toldShortened = true;
        CurrentPrompt().Tell(pkInformation, ShortenedMessage());
    }
}

int TKX_UndoSnapshots::Commit(const QString &stepName)
{
    // The pending snapshot holds the plan before the change being announced. Without one (no
    // baseline was taken) the snapshot of this change is missing rather than wrong: a file of
    // that name left from elsewhere must not be taken for it.
    int result = 0;
    if (!m_pending) {
        const QString name = FileName(m_position + 1);
        if (m_files.size() <= m_position)
            m_files.append(name);
        else
            m_files[m_position] = name;
        // Only a plan that writes snapshots owns files of that name in its folder.
        if (m_encoder)
            RemoveFile(name);
        result = 1;
    }
    // A new step replaces the redo steps after it, their names too.
    m_stepNames = m_stepNames.mid(0, m_position);
    while (m_stepNames.size() < m_position)
        m_stepNames.append(QString());
    m_stepNames.append(stepName);
    ++m_position;
    WritePending();
    return result;
}

void TKX_UndoSnapshots::Wait()
{
    m_writer->Wait();
}

void TKX_UndoSnapshots::SetKeptBudget(qsizetype bytes)
{
    m_kept = std::make_unique<TKX_KeptSnapshots>(bytes);
}

// ---- undo and redo -------------------------------------------------------------------------------

bool TKX_UndoSnapshots::HasAt(int position)
{
    const QString name = NameAt(position);
    if (name.isEmpty())
        return false;
    if (m_kept->Find(name))
        return true;
    // Only its own writes: the ones handed over after it (the snapshot of the plan as it
    // stands, just taken) need not end first.
    m_writer->WaitFor(name);
    return QFileInfo(name).isFile();
}

const QByteArray *TKX_UndoSnapshots::KeptAt(int position)
{
    return m_kept->Find(NameAt(position));
}

void TKX_UndoSnapshots::KeepPendingForRedo()
{
    if (!m_pending || !m_pendingCurrent)
        WritePending();
}

void TKX_UndoSnapshots::SteppedBack()
{
    --m_position;
    ++m_redoCount;
    // The pending snapshot (the next position) is now the file just loaded.
    m_pending = true;
    m_pendingCurrent = true;
}

void TKX_UndoSnapshots::SteppedForward()
{
    ++m_position;
    --m_redoCount;
    m_pending = true;
    m_pendingCurrent = true;
}

// ---- history -------------------------------------------------------------------------------------

void TKX_UndoSnapshots::DiscardBeyondSaved()
{
    if (m_position == m_savedPosition)
        return;
    m_position = m_savedPosition;
    // The snapshot at the saved position is the plan at that position (the state the next
    // change is undone to): it stays, and is taken anew from the plan as it now stands (a
    // dialog's cancel put its bars back). Only the snapshots after it go.
    while (m_files.size() > m_position + 1) {
        const QString name = m_files.takeLast();
        if (!name.isEmpty())
            RemoveFile(name);
    }
    m_stepNames = m_stepNames.mid(0, m_position);
    m_redoCount = 0;
    WritePending();
}

void TKX_UndoSnapshots::TakeOver(const QStringList &earlier)
{
    // The plan as it stands stays the snapshot at the position, after the earlier ones.
    m_files = earlier + m_files.mid(0, m_position + 1);
    // The earlier session's steps were never named here.
    m_stepNames = QStringList(earlier.size(), QString()) + m_stepNames.mid(0, m_position);
    m_position += int(earlier.size());
    m_redoCount = 0;
}

void TKX_UndoSnapshots::RemoveFiles(bool keepFiles)
{
    while (!m_files.isEmpty()) {
        const QString name = m_files.takeLast();
        if (!keepFiles && !name.isEmpty())
            m_store->Remove(name);
    }
    // The piece files go with the snapshots that name them, or stay with them.
    if (keepFiles)
        m_store->Forget();
    else
        m_store->RemoveAll();
    m_stepNames.clear();
    m_kept->Clear();
}

void TKX_UndoSnapshots::Restart()
{
    m_position = 0;
    m_redoCount = 0;
    m_savedPosition = 0;
    m_pending = false;
    m_stepNames.clear();
}
