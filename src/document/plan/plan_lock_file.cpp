/*
 * Keeps the lock of a plan as a small INI file beside it. Write, Read and Remove each derive its
 * path from the plan's path alone, so they meet on the same file without shared state. Write does
 * not look for an existing holder, so a caller that must respect one has to Read first.
 */
#include "document/plan/plan_lock_file.h"

#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/ini_file.h"

#include <QFile>
#include <QFileInfo>

namespace
{

const QString kSection = QStringLiteral("System");
const QString kLockedAt = QStringLiteral("LockedAt");
const QString kComputer = QStringLiteral("Computer");

} // namespace

QString TKX_PlanLockFile::LockFileName(const QString &planFile)
{
    const QFileInfo info(planFile);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts no extension: "a.b.kvd" gives "a.b.PLK", but ".kvd" gives ".kvd.PLK".
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString folder = planFile.left(planFile.size() - name.size());
    return folder + base + QStringLiteral(".PLK");
}

std::optional<TKX_PlanLockFile::Holder> TKX_PlanLockFile::Read(const QString &planFile)
{
    const QString lockName = LockFileName(planFile);
    if (!QFileInfo::exists(lockName))
        return std::nullopt;
    TKX_IniFile ini;
    ini.Load(lockName); // an unreadable lock names nobody, and nobody is this computer
    return Holder{ini.ReadString(kSection, kComputer), ini.ReadString(kSection, kLockedAt)};
}

bool TKX_PlanLockFile::Write(const QString &planFile, const QString &computer, QString *error)
{
    TKX_IniFile ini;
    ini.WriteString(kSection, kLockedAt, DateTimeToStr(ClockNow()));
    ini.WriteString(kSection, kComputer, computer);
    return ini.SaveAs(LockFileName(planFile), error);
}

bool TKX_PlanLockFile::Remove(const QString &planFile)
{
    const QString lockName = LockFileName(planFile);
    // A failed removal still counts as success when no lock file exists.
    return QFile::remove(lockName) || !QFileInfo::exists(lockName);
}
