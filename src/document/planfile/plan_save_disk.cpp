#include "document/planfile/plan_save_disk.h"

#include <QFile>
#include <QSaveFile>
#include <QStorageInfo>

#include <fcntl.h>
#include <unistd.h>

TKX_PlanSaveDisk TKX_PlanSaveDisk::Real()
{
    TKX_PlanSaveDisk disk;
    disk.OpenPlan = [](const QString &path) { return std::make_unique<QSaveFile>(path); };
    disk.OpenCopy = [](const QString &path) { return std::make_unique<QFile>(path); };
    disk.Link = [](const QString &from, const QString &to) {
        // The name given may be a symbolic link: the new name is one of the file it leads to,
        // which the save then replaces by a new file of its own.
        return ::linkat(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                        AT_SYMLINK_FOLLOW) == 0;
    };
    disk.FreeBytes = [](const QString &folder) -> qint64 {
        const QStorageInfo volume(folder);
        return volume.isValid() ? volume.bytesAvailable() : -1;
    };
    return disk;
}
