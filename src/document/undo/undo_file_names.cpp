/*
 * Grants each claimant a base name no other claimant holds, ignoring case, with one mutex guarding
 * the table.
 */
#include "document/undo/undo_file_names.h"

// Takes no lock: Claim calls it with the non-recursive m_mutex already held.
bool TKX_UndoFileNames::IsTaken(const QString &name, const void *except) const
{
    for (auto it = m_claims.cbegin(); it != m_claims.cend(); ++it)
        if (it.key() != except && it->granted.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TKX_UndoFileNames::Claim(const void *claimant, const QString &wanted)
{
    const std::lock_guard lock(m_mutex);
    auto it = m_claims.find(claimant);
    if (it != m_claims.end() && it->wanted.compare(wanted, Qt::CaseInsensitive) == 0)
        return it->granted;
    QString granted = wanted;
    // If another claimant holds "Bau", a wanted "bau" becomes "bau_2".
    for (int n = 2; IsTaken(granted, claimant); ++n)
        granted = wanted + QStringLiteral("_%1").arg(n);
    // Overwrites the claimant's earlier entry, which frees its old name.
    m_claims.insert(claimant, Granted{wanted, granted});
    return granted;
}

void TKX_UndoFileNames::Release(const void *claimant)
{
    const std::lock_guard lock(m_mutex);
    m_claims.remove(claimant);
}
