#pragma once

#include "foundation/types.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TKX_TempFileList;
class TKX_TempFileParent;

// The undo snapshot files that plan windows leave behind (after a crash, for instance), found in
// the temporary folder and grouped by plan so that the user can reopen or delete them. A
// snapshot is named after its plan with an extension of digits alone ("Plan.001") and carries
// the undo signature within its first 257 bytes; a file without it is never listed or deleted,
// whatever its name.

// What a group knows of its plan: the plan header of its newest snapshot and the header of the
// plan's profile. Plan and profile files are read above this library: the document library
// derives the holder and reads it (TKX_TempFileList::ReadHeaders).
class TKX_TempFileHeaders
{
public:
    virtual ~TKX_TempFileHeaders() = default;
};

// One snapshot file.
class TKX_TempFileItem
{
public:
    TKX_TempFileParent *Parent = nullptr;
    QString FileName; // name without folder
    QString FullPath;
    qint64 Size = 0;
    TDateTime Date = 0; // modification time
};

// The snapshots of one plan, in the order of their numbers (the last is the newest).
class TKX_TempFileParent
{
public:
    // The snapshots in the folder of the path with its base name.
    TKX_TempFileParent(TKX_TempFileList *list, const QString &path);

    TKX_TempFileList *List() const { return m_list; }
    // The plan's name without extension.
    QString BaseName() const { return m_baseName; }
    QString Folder() const { return m_folder; }
    int Count() const { return int(m_items.size()); }
    // The item at an index; null out of range.
    const TKX_TempFileItem *GetItem(int index) const;
    // The newest snapshot (whose plan header describes the group); empty without items.
    QString LastFilePath() const;
    // Deletes every file of the group that still carries the undo signature (the group stays).
    void DeleteFiles();

    // The headers of the group's plan; null when the list has no reader for them.
    const TKX_TempFileHeaders *Headers() const { return m_headers.get(); }
    void SetHeaders(std::unique_ptr<TKX_TempFileHeaders> headers) { m_headers = std::move(headers); }
    // The 16 x 16 icon of the plan's profile; null until the plan header was read.
    QImage Icon;

private:
    TKX_TempFileList *m_list;
    std::unique_ptr<TKX_TempFileHeaders> m_headers;
    QString m_folder;
    QString m_baseName;
    std::vector<std::unique_ptr<TKX_TempFileItem>> m_items;
};

// The groups found in a folder and in the private snapshot folders of the documents within it.
class TKX_TempFileList
{
public:
    // The signature an undo snapshot carries (compared in upper case).
    static constexpr const char *kUndoSignature = "TYPE=BRENTWICK KORVINA UNDO DATEI";
    // Documents keep their snapshots in subfolders of the temporary folder with this prefix.
    static constexpr const char *kPrivateFolderPrefix = "korvina-undo-";
    // The files beside a plan's snapshots that hold the slices the snapshots list
    // ("<plan>.slices<n>"); they go with the snapshots.
    static constexpr const char *kPieceExtension = "slices";

    // True when the file's first 257 bytes (up to a zero byte) carry the undo signature.
    static bool IsUndoSnapshot(const QString &path);
    // True for a non-empty extension of digits alone.
    static bool IsSnapshotExtension(const QString &suffix);

    // Scans the folder; answers the number of groups.
    int ScanFolder(const QString &folder);
    // Scans each folder in turn into one list; answers the number of groups.
    int ScanFolders(const QStringList &folders);
    // Scans the last folders again.
    int Rescan() { return ScanFolders(m_folders); }
    int Count() const { return int(m_groups.size()); }
    // The group at an index; null out of range.
    TKX_TempFileParent *GetParent(int index) const;
    // The (first) scanned folder with trailing "/".
    QString Folder() const { return m_folders.value(0); }
    // The folder of the profiles, in which a group's plan names its profile.
    QString ProfileFolder;
    // Reads the headers and the icon of a new group (set by the owner; the groups of a scan
    // without it carry none).
    std::function<void(TKX_TempFileParent &group)> ReadHeaders;

private:
    void ScanOneFolder(const QString &folder);

    QStringList m_folders;
    std::vector<std::unique_ptr<TKX_TempFileParent>> m_groups;
};
