/*
 * Finds undo snapshots in folders, groups them by plan and deletes a group's files on request. A
 * scan picks one file name per plan in a folder and builds a group from it; the group reads the
 * folder again, keeps the files of its name that carry the signature, and then hands itself to the
 * list's ReadHeaders, which must therefore be set before the scan. Groups that end up without
 * items are dropped. The list owns the groups and a group its items, so pointers to them end with
 * the next scan; the links back to list and group are plain pointers.
 */
#include "foundation/temp_files.h"

#include "foundation/date_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace
{

// Base name and number of a snapshot file name; false when its extension is not digits alone.
bool SplitSnapshotName(const QString &name, QString &base, qint64 &number)
{
    // The last dot counts, so "My.Plan.012" splits into "My.Plan" and 12. A name without a dot, or
    // with its only dot in front as in ".001", has no base and is refused.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    const QString suffix = name.mid(dot + 1);
    if (!TKX_TempFileList::IsSnapshotExtension(suffix))
        return false;
    base = name.left(dot);
    bool ok = false;
    // Eighteen digits always fit a qint64, so the conversion cannot overflow; a longer extension
    // is ranked by its first eighteen digits.
    number = suffix.left(18).toLongLong(&ok);
    return true;
}

} // namespace

// ---- a group -------------------------------------------------------------------------------------

TKX_TempFileParent::TKX_TempFileParent(TKX_TempFileList *list, const QString &path) : m_list(list)
{
    // The path may name a snapshot or the plan itself: "Plan.001" gives the base "Plan" through
    // the split, a name with another extension through completeBaseName.
    const QFileInfo info(path);
    m_folder = info.absolutePath();
    QString base;
    qint64 number = 0;
    if (!SplitSnapshotName(info.fileName(), base, number))
        base = info.completeBaseName();
    m_baseName = base;

    struct Found {
        qint64 number;
        QFileInfo info;
    };
    // The name is compared first and the content afterwards, so files of other plans are not
    // opened.
    std::vector<Found> found;
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        QString entryBase;
        qint64 entryNumber = 0;
        if (!SplitSnapshotName(entry.fileName(), entryBase, entryNumber) ||
            entryBase.compare(m_baseName, Qt::CaseInsensitive) != 0)
            continue;
        if (!TKX_TempFileList::IsUndoSnapshot(entry.filePath()))
            continue;
        found.push_back({entryNumber, entry});
    }
    // Sorted by number because text order would put "Plan.10" before "Plan.9". "Plan.1" and
    // "Plan.001" have the same number, and their names decide.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.number != b.number ? a.number < b.number : a.info.fileName() < b.info.fileName();
    });
    // The plan's name as its snapshots spell it (a stranger of the same name may differ in case).
    if (!found.empty())
        SplitSnapshotName(found.front().info.fileName(), m_baseName, number);
    // Filling the items in sorted order is what makes the last one the newest, as LastFilePath
    // expects.
    for (const Found &f : found) {
        auto item = std::make_unique<TKX_TempFileItem>();
        item->Parent = this;
        item->FileName = f.info.fileName();
        item->FullPath = f.info.filePath();
        item->Size = f.info.size();
        item->Date = QDateTimeToDateTime(f.info.lastModified());
        m_items.push_back(std::move(item));
    }
    // Called last so that the reader sees the finished group. The group is still under
    // construction and not yet in the list, so the list's Count and GetParent do not show it at
    // this point.
    if (m_list && m_list->ReadHeaders && !m_items.empty())
        m_list->ReadHeaders(*this);
}

const TKX_TempFileItem *TKX_TempFileParent::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

QString TKX_TempFileParent::LastFilePath() const
{
    return m_items.empty() ? QString() : m_items.back()->FullPath;
}

// The items remain after their files are gone, so the list matches the folder again only after a
// new scan. rmdir removes nothing but empty folders: a private folder that still holds another
// file stays.
void TKX_TempFileParent::DeleteFiles()
{
    // Checked again: the file may have been replaced since the folder was scanned.
    for (const auto &item : m_items)
        if (TKX_TempFileList::IsUndoSnapshot(item->FullPath))
            QFile::remove(item->FullPath);
    // The pieces the snapshots listed go with them.
    const QDir folder(m_folder);
    // With the base "Plan" this matches "Plan.slices12", whose rest "12" is digits alone;
    // "Plan.slices" itself has an empty rest and is kept.
    const QString pieces = m_baseName + QLatin1Char('.') + QLatin1String(TKX_TempFileList::kPieceExtension);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(pieces, Qt::CaseInsensitive) &&
            TKX_TempFileList::IsSnapshotExtension(name.mid(pieces.size())))
            QFile::remove(folder.filePath(name));
    // A document's own snapshot folder goes with its last snapshot.
    if (QFileInfo(m_folder).fileName().startsWith(QLatin1String(TKX_TempFileList::kPrivateFolderPrefix)))
        QDir().rmdir(m_folder);
}

// ---- the list ------------------------------------------------------------------------------------

bool TKX_TempFileList::IsSnapshotExtension(const QString &suffix)
{
    if (suffix.isEmpty())
        return false;
    // Compared with the ASCII digits directly, since QChar's own digit test would also accept
    // digits of other scripts.
    for (const QChar c : suffix)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool TKX_TempFileList::IsUndoSnapshot(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened counts as no snapshot, so it is neither listed nor deleted.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A shorter file simply yields fewer bytes. The signature must lie completely within what is
    // read and before the first zero byte.
    QByteArray head = file.read(257);
    const int zero = head.indexOf('\0');
    if (zero >= 0)
        head.truncate(zero);
    return head.toUpper().contains(kUndoSignature);
}

int TKX_TempFileList::ScanFolder(const QString &folder)
{
    // An empty folder name leads to an empty list, which clears the groups and answers 0 instead
    // of scanning the current directory.
    return ScanFolders(folder.isEmpty() ? QStringList() : QStringList{folder});
}

int TKX_TempFileList::ScanFolders(const QStringList &folders)
{
    const QStringList scanned = folders; // may be m_folders itself (Rescan)
    // Destroys the groups of the last scan together with their items and headers.
    m_groups.clear();
    m_folders.clear();
    for (QString folder : scanned) {
        if (folder.isEmpty())
            continue;
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
        // Stored with its delimiter, because Folder promises one and the names below are appended
        // directly.
        m_folders.append(folder);
        ScanOneFolder(folder);
        // Private folders are searched one level deep, and their groups follow those of the folder
        // that contains them.
        const QStringList privateFolders =
            QDir(folder).entryList({QLatin1String(kPrivateFolderPrefix) + QLatin1Char('*')},
                                   QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : privateFolders)
            ScanOneFolder(folder + name + QLatin1Char('/'));
    }
    return Count();
}

void TKX_TempFileList::ScanOneFolder(const QString &folder)
{
    // The first snapshot of each plan name (case ignored) stands for the plan.
    QHash<QString, QString> firstOfBase;
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : entries) {
        QString base;
        qint64 number = 0;
        if (!SplitSnapshotName(name, base, number))
            continue;
        // "Plan.001" and "PLAN.002" share the key "PLAN" and so lead to one group, matching the
        // case-blind comparison in the group's constructor.
        const QString key = base.toUpper();
        if (firstOfBase.contains(key))
            continue;
        firstOfBase.insert(key, name);
        names.append(name);
    }
    // Gives the groups of one folder their order in the list, by name without regard to case.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &name : names) {
        // Any snapshot of the plan with the signature makes the group (the first one found may
        // be a stranger's file of the same name).
        auto group = std::make_unique<TKX_TempFileParent>(this, folder + name);
        if (group->Count() > 0)
            m_groups.push_back(std::move(group));
    }
}

TKX_TempFileParent *TKX_TempFileList::GetParent(int index) const
{
    return index >= 0 && index < Count() ? m_groups[size_t(index)].get() : nullptr;
}
