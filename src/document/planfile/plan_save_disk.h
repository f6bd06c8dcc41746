#pragma once

#include <QString>

#include <functional>
#include <memory>

class QFile;
class QSaveFile;

// The files a plan save opens on the disk: the new plan (written beside the target and put in
// its place on commit) and the backup copy of the previous file, and the room left on the disk.
// The program uses the real disk; tests put one in place that runs full.
struct TKX_PlanSaveDisk {
    std::function<std::unique_ptr<QSaveFile>(const QString &path)> OpenPlan;
    std::function<std::unique_ptr<QFile>(const QString &path)> OpenCopy;
    // Bytes still free for this user on the volume of the folder; -1 when unknown.
    std::function<qint64(const QString &folder)> FreeBytes;

    static TKX_PlanSaveDisk Real();
};

// The disk the plan saves use now.
const TKX_PlanSaveDisk &CurrentPlanSaveDisk();

// Puts a disk in place for its lifetime and the previous one back afterwards.
class TKX_PlanSaveDiskScope
{
public:
    explicit TKX_PlanSaveDiskScope(TKX_PlanSaveDisk disk);
    ~TKX_PlanSaveDiskScope();
    TKX_PlanSaveDiskScope(const TKX_PlanSaveDiskScope &) = delete;
    TKX_PlanSaveDiskScope &operator=(const TKX_PlanSaveDiskScope &) = delete;

private:
    TKX_PlanSaveDisk m_previous;
};
