#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class TKX_BackgroundFileWriter;

// Where the undo snapshots of one plan lie on disk, and what they cost there.
//
// A snapshot comes in slices (the plan's head, blocks of bars, the link table, ...); after a
// small change most of them are the very slices of the snapshot before. Each slice is stored
// once: the slices a snapshot brings anew go into one piece file of their own beside the
// snapshot ("<plan>.slices<n>"), and the snapshot's file ("<plan>.<nnn>") holds the plan's head
// as it is, followed by the list of its other slices (piece file, offset, length). So a step
// writes in proportion to what changed, and every snapshot file still begins like a plan file
// (its type within the first bytes, its plan header readable), which the recovery of left-over
// snapshots relies on. Snapshots of one slice (or whose bytes are made on the writing thread)
// are written whole.
//
// Order on disk: a piece file is written before the snapshot file that names it, and removed
// only after the last snapshot file naming it went (all through the one writing thread, in
// order): whatever a crash leaves, every snapshot file there can be read whole.
class TKX_SnapshotStore
{
public:
    // The line after the plan's head that begins the list of slices.
    static constexpr const char *kSliceListHeader = "[KorvinaSnapshotSlices]";

    explicit TKX_SnapshotStore(TKX_BackgroundFileWriter &writer) : m_writer(writer) {}
    TKX_SnapshotStore(const TKX_SnapshotStore &) = delete;
    TKX_SnapshotStore &operator=(const TKX_SnapshotStore &) = delete;

    // Stores the snapshot under the file name (replacing what was stored under it).
    void Write(const QString &fileName, const QList<QByteArray> &slices);
    // A whole snapshot whose bytes are made on the writing thread, counted at sizeHint bytes.
    void WriteWhole(const QString &fileName, std::function<QByteArray()> produce, qint64 sizeHint);
    // Removes the snapshot file, and the piece files no snapshot names any more.
    void Remove(const QString &fileName);
    // Removes the piece files that are left (after the snapshots were removed) and forgets all.
    void RemoveAll();
    // Forgets every snapshot and piece file without removing them (they are kept for recovery).
    void Forget();

    // A snapshot is stored under the name.
    bool Holds(const QString &fileName) const { return m_files.contains(fileName); }
    // The bytes the snapshot files and piece files stored take.
    qint64 StoredBytes() const { return m_stored; }
    // The bytes written for the last snapshot stored (its file and its new piece file).
    qint64 LastWrittenBytes() const { return m_lastWritten; }

    // The bytes of a snapshot as a plan file: the file as it is, or its head and its slices
    // joined; none when the file or one of its pieces cannot be read.
    static std::optional<QByteArray> ReadSnapshot(const QString &fileName);
    // The file holds a list of slices (it is no plan file by itself).
    static bool IsSliceList(const QString &fileName);

private:
    struct Piece {
        int pack = -1;
        qint64 offset = 0;
        qint64 length = 0;
    };
    struct ContentKey {
        quint64 a = 0;
        quint64 b = 0;
        qsizetype size = 0;
        bool operator==(const ContentKey &other) const = default;
    };
    friend size_t qHash(const ContentKey &key, size_t seed) { return qHashMulti(seed, key.a, key.b, key.size); }
    struct Pack {
        QString fileName;
        qint64 size = 0;
        int refs = 0;
        std::vector<ContentKey> contents;
    };
    struct Stored {
        std::vector<Piece> pieces;
        qint64 size = 0;
    };
    static ContentKey KeyOf(const QByteArray &slice);
    static qint64 SizeOf(const QList<QByteArray> &slices);
    QString PackName(const QString &snapshotName);
    bool Alive(const Piece &piece) const { return m_packs.contains(piece.pack); }
    // Forgets what was stored under the name: its pieces' packs lose a reference each, and those
    // left without one are removed (after the writes before).
    void Release(const QString &fileName);

    TKX_BackgroundFileWriter &m_writer;
    QHash<int, Pack> m_packs;
    int m_nextPack = 1;
    QHash<QString, Stored> m_files;
    // The slices of the snapshot stored last (shared with whoever made them), by where their
    // bytes lie: the next snapshot's unchanged slices are these very bytes.
    QList<QByteArray> m_lastSlices;
    QHash<const char *, Piece> m_lastPieces;
    // Every live slice by its content, for slices made anew with the same bytes (after an undo
    // the plan is read anew and its slices are written again).
    QHash<ContentKey, Piece> m_byContent;
    qint64 m_stored = 0;
    qint64 m_lastWritten = 0;
};
