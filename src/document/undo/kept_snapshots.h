#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <vector>

// The bytes of the latest undo snapshots a document wrote, kept in memory beside their files,
// so that undo and redo of recent changes read them without waiting for the disk or reading the
// file back. The bytes are the very slices handed to the file writer (shared, not copied), joined
// when first read; the files stay the snapshots of record. A snapshot counts with the size of
// its slices, also where they are shared with another. Only as many of the latest as fit in the budget are kept,
// the ones used last first; a snapshot larger than the budget is not kept at all.
class TKX_KeptSnapshots
{
public:
    static constexpr qsizetype kBudgetBytes = qsizetype(64) * 1024 * 1024;

    explicit TKX_KeptSnapshots(qsizetype budgetBytes = kBudgetBytes) : m_budget(budgetBytes) {}

    // The bytes now written under the name, replacing any kept before for it.
    void Keep(const QString &fileName, const QByteArray &bytes);
    // The same for the bytes in slices that joined make them.
    void Keep(const QString &fileName, const QList<QByteArray> &slices);
    // The file of that name gets other bytes than these, or goes.
    void Forget(const QString &fileName);
    void Clear();
    // The bytes kept for the name (counted as used now), joined; null when none are kept.
    const QByteArray *Find(const QString &fileName);

    // The size of the slices together, and the slices joined.
    static qsizetype SizeOf(const QList<QByteArray> &slices);
    static QByteArray Joined(const QList<QByteArray> &slices);

    qsizetype KeptBytes() const { return m_kept; }
    std::size_t Count() const { return m_snapshots.size(); }

private:
    struct Snapshot {
        QString fileName;
        // One slice once joined.
        QList<QByteArray> slices;
        qsizetype size = 0;
    };
    // Least recently used first; a few entries at most.
    std::vector<Snapshot> m_snapshots;
    qsizetype m_budget;
    qsizetype m_kept = 0;
};
