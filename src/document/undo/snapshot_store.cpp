#include "document/undo/snapshot_store.h"

#include "foundation/background_file_writer.h"
#include "foundation/temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <utility>

namespace
{

// The plan's head (system and header sections) lies within this many bytes of a snapshot file.
constexpr qsizetype kSliceListSearch = 256 * 1024;

QByteArray ListHeaderLine()
{
    return QByteArray(TKX_SnapshotStore::kSliceListHeader) + "\r\n";
}

// Where the list of slices begins (after its header line), -1 when the bytes hold none: the list
// stands right after the empty line that ends the plan's header section, nowhere else.
qsizetype SliceListStart(const QByteArray &bytes)
{
    const qsizetype header = bytes.indexOf("[Projektkopf]\r\n");
    const qsizetype end = header < 0 ? -1 : bytes.indexOf("\r\n\r\n", header);
    if (end < 0 || !QByteArrayView(bytes).sliced(end + 4).startsWith(ListHeaderLine()))
        return -1;
    return end + 4 + ListHeaderLine().size();
}

} // namespace

TKX_SnapshotStore::ContentKey TKX_SnapshotStore::KeyOf(const QByteArray &slice)
{
    const QByteArrayView view(slice);
    return {quint64(qHash(view, size_t(0x9E3779B97F4A7C15ULL))), quint64(qHash(view, size_t(0x2545F4914F6CDD1DULL))),
            slice.size()};
}

qint64 TKX_SnapshotStore::SizeOf(const QList<QByteArray> &slices)
{
    qint64 size = 0;
    for (const QByteArray &slice : slices)
        size += slice.size();
    return size;
}

QString TKX_SnapshotStore::PackName(const QString &snapshotName)
{
    const QFileInfo info(snapshotName);
    const QString stem = info.completeBaseName();
    return info.dir().filePath(stem + QLatin1Char('.') + QLatin1String(TKX_TempFileList::kPieceExtension) +
                               QString::number(m_nextPack));
}

void TKX_SnapshotStore::Write(const QString &fileName, const QList<QByteArray> &slices)
{
    // The head stands in the snapshot file as it is: it ends with the header section's empty line.
    if (slices.size() < 2 || !slices.front().endsWith("\r\n\r\n")) {
        // Nothing to share: the file is the snapshot.
        const qint64 size = SizeOf(slices);
        m_writer.Write(fileName, slices);
        Release(fileName);
        m_files.insert(fileName, Stored{{}, size});
        m_stored += size;
        m_lastWritten = size;
        m_lastSlices.clear();
        m_lastPieces.clear();
        return;
    }
    // Each slice after the head: the piece it was stored as, or none (it goes into the new pack).
    const int packId = m_nextPack;
    const QString packName = PackName(fileName);
    struct Found {
        qsizetype slice;
        Piece piece;
        // The slice's content key, when it was made.
        std::optional<ContentKey> key;
    };
    std::vector<Found> found;
    found.reserve(size_t(slices.size()));
    QHash<int, qint64> used;
    for (qsizetype i = 1; i < slices.size(); ++i) {
        const QByteArray &slice = slices[i];
        if (slice.isEmpty())
            continue;
        Found each{i, Piece(), std::nullopt};
        const auto last = m_lastPieces.constFind(slice.constData());
        if (last != m_lastPieces.cend() && last->length == slice.size() && Alive(*last)) {
            each.piece = *last;
        } else {
            each.key = KeyOf(slice);
            const auto same = m_byContent.constFind(*each.key);
            if (same != m_byContent.cend() && Alive(*same))
                each.piece = *same;
        }
        if (each.piece.pack >= 0)
            used[each.piece.pack] += each.piece.length;
        found.push_back(each);
    }
    // A pack of which this snapshot uses less than half is not kept alive by it: its pieces here
    // go into the new pack (a few small slices left from a plan since changed all over), so that
    // the pack goes with the older snapshots that use it.
    for (Found &each : found)
        if (each.piece.pack >= 0 && used.value(each.piece.pack) * 2 < m_packs.value(each.piece.pack).size)
            each.piece = Piece();
    Stored stored;
    stored.pieces.reserve(found.size());
    QList<QByteArray> fresh;
    Pack pack;
    pack.fileName = packName;
    QHash<const char *, Piece> pieces;
    pieces.reserve(qsizetype(found.size()));
    for (Found &each : found) {
        const QByteArray &slice = slices[each.slice];
        if (each.piece.pack < 0) {
            each.piece = {packId, pack.size, slice.size()};
            pack.size += slice.size();
            pack.contents.push_back(each.key ? *each.key : KeyOf(slice));
            fresh.append(slice);
        }
        pieces.insert(slice.constData(), each.piece);
        stored.pieces.push_back(each.piece);
    }
    qint64 written = 0;
    if (!fresh.isEmpty()) {
        ++m_nextPack;
        m_writer.Write(packName, fresh);
        // The content keys point at their pieces.
        qint64 offset = 0;
        for (std::size_t k = 0; k < pack.contents.size(); ++k) {
            const qint64 length = fresh[qsizetype(k)].size();
            m_byContent.insert(pack.contents[k], Piece{packId, offset, length});
            offset += length;
        }
        m_stored += pack.size;
        written += pack.size;
        m_packs.insert(packId, std::move(pack));
    }
    // The snapshot file: the plan's head as it is, then the list of the other slices.
    QByteArray list = slices.front();
    list += ListHeaderLine();
    for (const Piece &piece : stored.pieces) {
        ++m_packs[piece.pack].refs;
        list += QFileInfo(m_packs[piece.pack].fileName).fileName().toUtf8();
        list += ';';
        list += QByteArray::number(piece.offset);
        list += ';';
        list += QByteArray::number(piece.length);
        list += "\r\n";
    }
    stored.size = list.size();
    m_writer.Write(fileName, std::move(list));
    written += stored.size;
    // What the name held before goes only now: its pieces may be among the new ones'.
    Release(fileName);
    m_stored += stored.size;
    m_files.insert(fileName, std::move(stored));
    m_lastWritten = written;
    m_lastSlices = slices;
    m_lastPieces = std::move(pieces);
}

void TKX_SnapshotStore::WriteWhole(const QString &fileName, std::function<QByteArray()> produce, qint64 sizeHint)
{
    m_writer.Write(fileName, std::move(produce));
    Release(fileName);
    m_files.insert(fileName, Stored{{}, sizeHint});
    m_stored += sizeHint;
    m_lastWritten = sizeHint;
}

void TKX_SnapshotStore::Release(const QString &fileName)
{
    const auto it = m_files.find(fileName);
    if (it == m_files.end())
        return;
    m_stored -= it->size;
    for (const Piece &piece : it->pieces) {
        const auto pack = m_packs.find(piece.pack);
        if (pack == m_packs.end() || --pack->refs > 0)
            continue;
        m_writer.Remove(pack->fileName);
        m_stored -= pack->size;
        for (const ContentKey &key : pack->contents) {
            const auto same = m_byContent.find(key);
            if (same != m_byContent.end() && same->pack == piece.pack)
                m_byContent.erase(same);
        }
        m_packs.erase(pack);
    }
    m_files.erase(it);
}

void TKX_SnapshotStore::Remove(const QString &fileName)
{
    m_writer.Remove(fileName);
    Release(fileName);
}

void TKX_SnapshotStore::RemoveAll()
{
    for (const Pack &pack : std::as_const(m_packs))
        m_writer.Remove(pack.fileName);
    Forget();
}

void TKX_SnapshotStore::Forget()
{
    m_packs.clear();
    m_files.clear();
    m_lastSlices.clear();
    m_lastPieces.clear();
    m_byContent.clear();
    m_stored = 0;
}

bool TKX_SnapshotStore::IsSliceList(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return SliceListStart(file.read(kSliceListSearch)) >= 0;
}

std::optional<QByteArray> TKX_SnapshotStore::ReadSnapshot(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    const qsizetype listStart = SliceListStart(bytes.left(kSliceListSearch));
    if (listStart < 0)
        return bytes;
    // The head without the list's header line, then each slice from its piece file.
    QByteArray result = bytes.left(listStart - ListHeaderLine().size());
    const QDir folder = QFileInfo(fileName).dir();
    std::unique_ptr<QFile> pack;
    QString packName;
    for (const QByteArray &line : bytes.mid(listStart).split('\n')) {
        const QByteArray entry = line.trimmed();
        if (entry.isEmpty())
            continue;
        const QList<QByteArray> parts = entry.split(';');
        bool offsetOk = false;
        bool lengthOk = false;
        const qint64 offset = parts.value(1).toLongLong(&offsetOk);
        const qint64 length = parts.value(2).toLongLong(&lengthOk);
        const QString name = QString::fromUtf8(parts.value(0));
        // A piece file lies beside its snapshot.
        if (parts.size() != 3 || !offsetOk || !lengthOk || offset < 0 || length < 0 || name.isEmpty() ||
            name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            return std::nullopt;
        if (!pack || name != packName) {
            pack = std::make_unique<QFile>(folder.filePath(name));
            packName = name;
            if (!pack->open(QIODevice::ReadOnly))
                return std::nullopt;
        }
        if (offset + length > pack->size() || !pack->seek(offset))
            return std::nullopt;
        const QByteArray piece = pack->read(length);
        if (piece.size() != length)
            return std::nullopt;
        result += piece;
    }
    return result;
}
