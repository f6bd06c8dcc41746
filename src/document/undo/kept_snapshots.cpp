#include "document/undo/kept_snapshots.h"

#include <algorithm>

void TKX_KeptSnapshots::Keep(const QString &fileName, const QByteArray &bytes)
{
    Forget(fileName);
    if (bytes.isEmpty() || bytes.size() > m_budget)
        return;
    // The ones used longest ago make room.
    auto drop = m_snapshots.begin();
    while (m_kept + bytes.size() > m_budget) {
        m_kept -= drop->bytes.size();
        ++drop;
    }
    m_snapshots.erase(m_snapshots.begin(), drop);
    m_snapshots.push_back({fileName, bytes});
    m_kept += bytes.size();
}

void TKX_KeptSnapshots::Forget(const QString &fileName)
{
    const auto it = std::find_if(m_snapshots.begin(), m_snapshots.end(),
                                 [&fileName](const Snapshot &each) { return each.fileName == fileName; });
    if (it == m_snapshots.end())
        return;
    m_kept -= it->bytes.size();
    m_snapshots.erase(it);
}

void TKX_KeptSnapshots::Clear()
{
    m_snapshots.clear();
    m_kept = 0;
}

const QByteArray *TKX_KeptSnapshots::Find(const QString &fileName)
{
    const auto it = std::find_if(m_snapshots.begin(), m_snapshots.end(),
                                 [&fileName](const Snapshot &each) { return each.fileName == fileName; });
    if (it == m_snapshots.end())
        return nullptr;
    // Used now: it goes last.
    std::rotate(it, it + 1, m_snapshots.end());
    return &m_snapshots.back().bytes;
}
