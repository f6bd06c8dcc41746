#include "document/planfile/plan_save_disk.h"

#include <QFile>
#include <QSaveFile>
#include <QStorageInfo>

TKX_PlanSaveDisk TKX_PlanSaveDisk::Real()
{
    TKX_PlanSaveDisk disk;
    disk.OpenPlan = [](const QString &path) { return std::make_unique<QSaveFile>(path); };
    disk.OpenCopy = [](const QString &path) { return std::make_unique<QFile>(path); };
    disk.FreeBytes = [](const QString &folder) -> qint64 {
        const QStorageInfo volume(folder);
        return volume.isValid() ? volume.bytesAvailable() : -1;
    };
    return disk;
}
