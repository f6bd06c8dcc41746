#include "document/planfile/plan_save_disk.h"

#include <QFile>
#include <QSaveFile>
#include <QStorageInfo>

namespace
{

TKX_PlanSaveDisk &Current()
{
    static TKX_PlanSaveDisk disk = TKX_PlanSaveDisk::Real();
    return disk;
}

} // namespace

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

const TKX_PlanSaveDisk &CurrentPlanSaveDisk()
{
    return Current();
}

TKX_PlanSaveDiskScope::TKX_PlanSaveDiskScope(TKX_PlanSaveDisk disk) : m_previous(std::move(Current()))
{
    Current() = std::move(disk);
}

TKX_PlanSaveDiskScope::~TKX_PlanSaveDiskScope()
{
    Current() = std::move(m_previous);
}
