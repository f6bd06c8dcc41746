#pragma once

#include <QString>

#include <optional>

// The lock file that keeps a second computer from editing a plan: beside the plan, the plan's
// name with the extension ".PLK", an INI text with [System] LockedAt (the locale's date-time
// text) and Computer (the computer that holds the plan). A lock of this computer is accepted
// (after a crash it is still there); a lock of another computer keeps the plan closed.
class TKX_PlanLockFile
{
public:
    struct Holder {
        QString Computer;
        QString LockedAt;
    };

    // The lock file of a plan file: its extension replaced by ".PLK" (appended when it has none).
    static QString LockFileName(const QString &planFile);
    // The holder named in the plan's lock file; none when there is no lock file.
    static std::optional<Holder> Read(const QString &planFile);
    // Writes the lock for the computer, stamped with the clock's now; false (with the reason in
    // *error) when it cannot be written.
    static bool Write(const QString &planFile, const QString &computer, QString *error = nullptr);
    // Removes the plan's lock file; true when none is left.
    static bool Remove(const QString &planFile);
};
