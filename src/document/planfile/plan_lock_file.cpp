#include "document/planfile/plan_lock_file.h"

#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/ini_file.h"
#include "foundation/system_info.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>

namespace
{

const QString kSection = QStringLiteral("System");
const QString kLockedAt = QStringLiteral("LockedAt");
const QString kComputer = QStringLiteral("Computer");
const QString kUser = QStringLiteral("User");
const QString kProcess = QStringLiteral("Process");

} // namespace

QString TKX_PlanLockFile::LockFileName(const QString &planFile)
{
    const QFileInfo info(planFile);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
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
    const qint64 process = ini.ReadString(kSection, kProcess).trimmed().toLongLong();
    return Holder{ini.ReadString(kSection, kComputer), ini.ReadString(kSection, kLockedAt),
                  ini.ReadString(kSection, kUser), process > 0 ? process : 0};
}

bool TKX_PlanLockFile::Write(const QString &planFile, const QString &computer, QString *error)
{
    return Write(planFile, OfThisProcess(computer), error);
}

bool TKX_PlanLockFile::Write(const QString &planFile, const Holder &holder, QString *error)
{
    TKX_IniFile ini;
    ini.WriteString(kSection, kLockedAt, DateTimeToStr(ClockNow()));
    ini.WriteString(kSection, kComputer, holder.Computer);
    ini.WriteString(kSection, kUser, holder.User);
    ini.WriteString(kSection, kProcess, QString::number(holder.Process));
    return ini.SaveAs(LockFileName(planFile), error);
}

TKX_PlanLockFile::Holder TKX_PlanLockFile::OfThisProcess(const QString &computer)
{
    return Holder{computer, QString(), GetUserNameText(), QCoreApplication::applicationPid()};
}

bool TKX_PlanLockFile::IsOwn(const Holder &holder, const QString &computer)
{
    return holder.Computer == computer && holder.Process == QCoreApplication::applicationPid() &&
           holder.User == GetUserNameText();
}

bool TKX_PlanLockFile::IsLeftBehind(const Holder &holder, const QString &computer)
{
    // A lock that names no process cannot be told from one of a program still running.
    return holder.Computer == computer && holder.User == GetUserNameText() && holder.Process > 0 &&
           !ProcessRuns(holder.Process);
}

bool TKX_PlanLockFile::ProcessRuns(qint64 process)
{
    if (process <= 0 || process != qint64(pid_t(process)))
        return false;
    // A process of another account answers "not permitted": it runs all the same.
    return ::kill(pid_t(process), 0) == 0 || errno == EPERM;
}

bool TKX_PlanLockFile::Remove(const QString &planFile)
{
    const QString lockName = LockFileName(planFile);
    return QFile::remove(lockName) || !QFileInfo::exists(lockName);
}
