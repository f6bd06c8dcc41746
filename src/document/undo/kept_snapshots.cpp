/*
 * Holds snapshot bytes by file name in a vector whose order alone decides eviction: storing or
 * finding an entry puts it at the back, and room is made from the front. The running total m_kept
 * follows every insertion and removal.
 */
#include "document/undo/kept_snapshots.h"

#include <algorithm>
#include <cstring>

qsizetype TKX_KeptSnapshots::SizeOf(const QList<QByteArray> &slices)
{
    qsizetype size = 0;
    for (const QByteArray &slice : slices)
        size += slice.size();
    return size;
}

QByteArray TKX_KeptSnapshots::Joined(const QList<QByteArray> &slices)
{
    if (slices.size() == 1)
        return slices.front();
    // Needs no zero fill, as the copies below cover exactly this size.
    QByteArray bytes(SizeOf(slices), Qt::Uninitialized);
    char *to = bytes.data();
    for (const QByteArray &slice : slices) {
        std::memcpy(to, slice.constData(), size_t(slice.size()));
        to += slice.size();
    }
    return bytes;
}

void TKX_KeptSnapshots::Keep(const QString &fileName, const QByteArray &bytes)
{
    Keep(fileName, QList<QByteArray>{bytes});
}

void TKX_KeptSnapshots::Keep(const QString &fileName, const QList<QByteArray> &slices)
{
    // Comes before the size check, so that refused bytes still remove the outdated entry.
    Forget(fileName);
    const qsizetype size = SizeOf(slices);
    if (size == 0 || size > m_budget)
        return;
    // The ones used longest ago make room.
    auto drop = m_snapshots.begin();
    // With budget 100, entries 40 and 50 and a new 30, only the 40 goes. Stops before the end,
    // since m_kept reaches 0 and size fits the budget.
    while (m_kept + size > m_budget) {
        m_kept -= drop->size;
        ++drop;
    }
    m_snapshots.erase(m_snapshots.begin(), drop);
    m_snapshots.push_back({fileName, slices, size});
    m_kept += size;
}

void TKX_KeptSnapshots::Forget(const QString &fileName)
{
    const auto it = std::find_if(m_snapshots.begin(), m_snapshots.end(),
                                 [&fileName](const Snapshot &each) { return each.fileName == fileName; });
    if (it == m_snapshots.end())
        return;
    m_kept -= it->size;
    m_snapshots.erase(it);
}

void TKX_KeptSnapshots::Clear()
{
    m_snapshots.clear();
    m_kept = 0;
}

// A later Keep, Forget or Clear can invalidate the returned pointer.
const QByteArray *TKX_KeptSnapshots::Find(const QString &fileName)
{
    const auto it = std::find_if(m_snapshots.begin(), m_snapshots.end(),
                                 [&fileName](const Snapshot &each) { return each.fileName == fileName; });
    if (it == m_snapshots.end())
        return nullptr;
    // Used now: it goes last.
    std::rotate(it, it + 1, m_snapshots.end());
    Snapshot &found = m_snapshots.back();
    // Joining preserves the byte count, so size and m_kept stay right.
    if (found.slices.size() != 1)
        found.slices = {Joined(found.slices)};
    return &found.slices.front();
}
