#pragma once

#include <QString>

#include <functional>
#include <memory>

class QFile;
class QSaveFile;

// The files a plan save opens on the disk: the new plan (written beside the target and put in
// its place on commit) and the backup copy of the previous file, and the room left on the disk.
// Each document holds the disk its saves use (TKX_BarDocument::SaveDisk): the real one, or in
// tests one that runs full.
struct TKX_PlanSaveDisk {
    std::function<std::unique_ptr<QSaveFile>(const QString &path)> OpenPlan;
    std::function<std::unique_ptr<QFile>(const QString &path)> OpenCopy;
    // Gives the file's content a second name (the content, not a symbolic link to the first
    // name), so the backup copy costs no copying; false, with nothing made, where the disk cannot
    // (another volume, a file system without links). Unset: every backup is copied.
    std::function<bool(const QString &from, const QString &to)> Link;
    // Bytes still free for this user on the volume of the folder; -1 when unknown.
    std::function<qint64(const QString &folder)> FreeBytes;

    static TKX_PlanSaveDisk Real();
};
