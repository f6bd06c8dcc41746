#pragma once

#include <QString>

#include <optional>

// The lock file that keeps a second writer from editing a plan: beside the plan, the plan's
// name with the extension ".PLK", an INI text with [System] LockedAt (the locale's date-time
// text), Computer (the computer that holds the plan), User and Process (the account and the
// process id of the program that holds it). A lock of another computer keeps the plan closed;
// on this computer a lock is taken over only when it is this user's and its process has ended
// (a crash left it behind), so that a second instance or another user here cannot write too.
class TKX_PlanLockFile
{
public:
    struct Holder {
        QString Computer;
        QString LockedAt;
        QString User;
        qint64 Process = 0; // 0 when the lock names none (written by an older program)
        bool operator==(const Holder &) const = default;
    };

    // What taking a plan's lock came to.
    enum class Taking {
        Taken,         // the lock was written for this process
        HeldHere,      // this process held it already
        HeldElsewhere, // another computer, or another program here that still runs, holds it
        NotWritten,    // nobody holds it, but it could not be written (the reason in Error)
    };
    struct Taken {
        Taking Result = Taking::NotWritten;
        Holder HeldBy; // the holder found, for HeldHere and HeldElsewhere
        QString Error;
    };

    // The lock file of a plan file: its extension replaced by ".PLK" (appended when it has none).
    static QString LockFileName(const QString &planFile);
    // Takes the plan's lock for the computer, this user and this process in one step, so that of
    // two programs taking it at the same moment (on any computer, under any account) exactly one
    // gets it: the lock is written complete under a name of its own and then given the lock's
    // name only while no lock has it. A lock this user's ended program left behind is taken over.
    static Taken Take(const QString &planFile, const QString &computer);
    // Writes this process's lock anew with the clock's now, when it holds the lock; the lock is
    // replaced in one step, so that it is never missing on the way. False when it does not hold
    // it or the lock could not be written.
    static bool Renew(const QString &planFile, const QString &computer);
    // The holder named in the plan's lock file; none when there is no lock file.
    static std::optional<Holder> Read(const QString &planFile);
    // Writes the lock for the computer, this user and this process, stamped with the clock's
    // now; false (with the reason in *error) when it cannot be written.
    static bool Write(const QString &planFile, const QString &computer, QString *error = nullptr);
    // Writes a lock naming the holder's computer, user and process (LockedAt is the clock's now),
    // over any lock there is.
    static bool Write(const QString &planFile, const Holder &holder, QString *error = nullptr);
    // Removes the plan's lock file; true when none is left.
    static bool Remove(const QString &planFile);

    // The holder this process writes for the computer.
    static Holder OfThisProcess(const QString &computer);
    // The lock was written by this process for the computer.
    static bool IsOwn(const Holder &holder, const QString &computer);
    // The lock names the computer and this user, and the process it names runs no more.
    static bool IsLeftBehind(const Holder &holder, const QString &computer);
    // Whether a process of that id runs on this computer.
    static bool ProcessRuns(qint64 process);
};
