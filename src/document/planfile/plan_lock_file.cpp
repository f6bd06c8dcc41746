#include "document/planfile/plan_lock_file.h"

#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/ini_file.h"
#include "foundation/system_info.h"
#include "foundation/text_codec.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace
{

const QString kSection = QStringLiteral("System");
const QString kLockedAt = QStringLiteral("LockedAt");
const QString kComputer = QStringLiteral("Computer");
const QString kUser = QStringLiteral("User");
const QString kProcess = QStringLiteral("Process");

// The lock's text naming the holder, stamped with the clock's now.
TKX_IniFile LockText(const TKX_PlanLockFile::Holder &holder)
{
    TKX_IniFile ini;
    ini.WriteString(kSection, kLockedAt, DateTimeToStr(ClockNow()));
    ini.WriteString(kSection, kComputer, holder.Computer);
    ini.WriteString(kSection, kUser, holder.User);
    ini.WriteString(kSection, kProcess, QString::number(holder.Process));
    return ini;
}

// The holder a lock file names; none when there is no such file. A lock that cannot be read
// names nobody, and nobody is this computer.
std::optional<TKX_PlanLockFile::Holder> ReadLock(const QString &lockName)
{
    const std::optional<QStringList> lines = ReadTextFileLines(lockName);
    if (!lines && !QFileInfo::exists(lockName))
        return std::nullopt;
    TKX_IniFile ini;
    if (lines)
        ini.LoadFromLines(*lines);
    const qint64 process = ini.ReadString(kSection, kProcess).trimmed().toLongLong();
    return TKX_PlanLockFile::Holder{ini.ReadString(kSection, kComputer), ini.ReadString(kSection, kLockedAt),
                                    ini.ReadString(kSection, kUser), process > 0 ? process : 0};
}

// A name of this process's own beside the lock, for a lock on its way in or out.
QString SideName(const QString &lockName, QLatin1String what)
{
    return QStringLiteral("%1.%2-%3.%4")
        .arg(lockName)
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
        .arg(what);
}

// Writes the bytes as a file of that name that did not exist; false with the reason otherwise.
bool WriteNew(const QString &name, const QByteArray &bytes, QString &error)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        error = file.errorString();
        file.close();
        QFile::remove(name);
        return false;
    }
    file.close();
    return true;
}

enum class Placed { Done, Exists, Failed };

// Gives the lock's bytes the lock's name when no lock has it, in one step: a second name for a
// complete file of our own is made only where none exists. A file system without second names
// (some shares) creates the lock's name exclusively instead and writes it then.
Placed PlaceLock(const QString &lockName, const QByteArray &bytes, QString &error)
{
    const QString part = SideName(lockName, QLatin1String("new"));
    if (!WriteNew(part, bytes, error))
        return QFileInfo::exists(lockName) ? Placed::Exists : Placed::Failed;
    const int linked = ::link(QFile::encodeName(part).constData(), QFile::encodeName(lockName).constData());
    const int code = errno;
    QFile::remove(part);
    if (linked == 0)
        return Placed::Done;
    if (code == EEXIST)
        return Placed::Exists;
    if (WriteNew(lockName, bytes, error))
        return Placed::Done;
    return QFileInfo::exists(lockName) ? Placed::Exists : Placed::Failed;
}

// Takes away a lock that a program of this user left behind: moved aside under a name of our own
// and deleted when it is still the one found. Another program that took the lock over in the
// meantime gets its lock back.
void TakeAway(const QString &lockName, const TKX_PlanLockFile::Holder &leftBehind)
{
    const QString aside = SideName(lockName, QLatin1String("old"));
    const QByteArray lockPath = QFile::encodeName(lockName);
    const QByteArray asidePath = QFile::encodeName(aside);
    if (std::rename(lockPath.constData(), asidePath.constData()) != 0)
        return; // it went meanwhile
    if (ReadLock(aside) == leftBehind) {
        QFile::remove(aside);
        return;
    }
    if (::link(asidePath.constData(), lockPath.constData()) != 0 && errno != EEXIST &&
        !QFileInfo::exists(lockName))
        std::rename(asidePath.constData(), lockPath.constData());
    QFile::remove(aside);
}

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
    return ReadLock(LockFileName(planFile));
}

TKX_PlanLockFile::Taken TKX_PlanLockFile::Take(const QString &planFile, const QString &computer)
{
    const QString lockName = LockFileName(planFile);
    const Holder self = OfThisProcess(computer);
    const QByteArray bytes = EncodeWindows1252(LockText(self).ToText());
    Taken taken;
    // A lock that goes while it is looked at, or a left-behind one taken away, is tried again;
    // a few rounds settle any race of a few programs.
    for (int round = 0; round < 16; ++round) {
        QString error;
        switch (PlaceLock(lockName, bytes, error)) {
        case Placed::Done:
            return {Taking::Taken, self, QString()};
        case Placed::Failed:
            return {Taking::NotWritten, Holder(), error};
        case Placed::Exists:
            break;
        }
        const std::optional<Holder> holder = ReadLock(lockName);
        if (!holder)
            continue;
        taken = {IsOwn(*holder, computer) ? Taking::HeldHere : Taking::HeldElsewhere, *holder, QString()};
        if (!IsLeftBehind(*holder, computer))
            return taken;
        TakeAway(lockName, *holder);
    }
    return taken;
}

bool TKX_PlanLockFile::Renew(const QString &planFile, const QString &computer)
{
    const QString lockName = LockFileName(planFile);
    const std::optional<Holder> holder = ReadLock(lockName);
    if (!holder || !IsOwn(*holder, computer))
        return false;
    const QString part = SideName(lockName, QLatin1String("new"));
    QString error;
    if (!WriteNew(part, EncodeWindows1252(LockText(*holder).ToText()), error))
        return false;
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(lockName).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

bool TKX_PlanLockFile::Write(const QString &planFile, const QString &computer, QString *error)
{
    return Write(planFile, OfThisProcess(computer), error);
}

bool TKX_PlanLockFile::Write(const QString &planFile, const Holder &holder, QString *error)
{
    return LockText(holder).SaveAs(LockFileName(planFile), error);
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
