#pragma once

#include <QHash>
#include <QString>

#include <mutex>

// Undo snapshots of all open plans lie in one folder, named after their plan ("Bau.001", ...).
// Two open plans of the same name (two new plans, or plans of one name from two folders) would
// overwrite each other's snapshots, so each open plan claims its base name from the table that
// the plans sharing the folder share; a second claimant of a name gets "<name>_2", "<name>_3",
// ... The names keep the "<name>.<nnn>" form that the recovery of left-over snapshots looks for.
class TKX_UndoFileNames
{
public:
    // The unique base name for the claimant; asking again with the same wanted name gives the
    // same answer, asking with another name releases the old claim first.
    QString Claim(const void *claimant, const QString &wanted);
    // Gives up the claimant's claim (when its plan closes; a closed plan's snapshots give it up
    // on a pool thread once their files are gone, hence the lock).
    void Release(const void *claimant);

private:
    struct Granted {
        QString wanted;
        QString granted;
    };
    bool IsTaken(const QString &name, const void *except) const;

    std::mutex m_mutex;
    QHash<const void *, Granted> m_claims;
};
