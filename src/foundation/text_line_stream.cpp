#include "foundation/text_line_stream.h"

#include "foundation/line_ends.h"
#include "foundation/text_codec.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>
#include <utility>

namespace
{

// Decoding and splitting go in pieces that stay in the cache between the two.
constexpr qsizetype kPiece = 32 * 1024;

// Where a block of the bytes ends that holds at least least of them: just after the first
// line end from there on (a CR LF stays whole; a lone CR ends the block's last line as it ends
// any line), or at the end of the bytes when they are complete; -1 when the bytes there do not
// tell yet.
qsizetype BlockCut(const char *bytes, qsizetype size, qsizetype least, bool complete)
{
    if (size <= least)
        return complete ? size : -1;
    const char *end = bytes + size;
    const char *at = std::find_if(bytes + least, end, [](char c) { return c == '\n' || c == '\r'; });
    if (at == end || (*at == '\r' && at + 1 == end))
        return complete ? size : -1;
    if (*at == '\r' && at[1] == '\n')
        ++at;
    return at - bytes + 1;
}

// The head of a line NextBracketLine gives: its first eight characters, ASCII as itself, others
// as 0xFF.
template <typename Char> std::uint64_t LineHead(const Char *text, qsizetype size)
{
    std::uint64_t head = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(size, 8); ++i) {
        const auto c = std::make_unsigned_t<Char>(text[i]);
        head |= std::uint64_t(c == 0 || c >= 0x80 ? 0xFF : c) << (8 * i);
    }
    return head;
}

} // namespace

class TKX_TextLineStream::Source
{
public:
    virtual ~Source() = default;
    // The next block's bytes, valid until the next call; false at the end.
    virtual bool Next(qsizetype least, const char *&bytes, qsizetype &size) = 0;
    // Whether Next answered false because reading failed, not at the end.
    virtual bool Failed() const { return false; }
    // The same source from its beginning.
    virtual std::unique_ptr<Source> Anew() const = 0;
};

namespace
{

class BytesSource : public TKX_TextLineStream::Source
{
public:
    explicit BytesSource(QByteArrayView bytes) : m_bytes(bytes) {}
    bool Next(qsizetype least, const char *&bytes, qsizetype &size) override
    {
        const qsizetype rest = m_bytes.size() - m_from;
        if (rest <= 0)
            return false;
        bytes = m_bytes.data() + m_from;
        size = BlockCut(bytes, rest, least, true);
        m_from += size;
        return true;
    }
    std::unique_ptr<Source> Anew() const override { return std::make_unique<BytesSource>(m_bytes); }

private:
    QByteArrayView m_bytes;
    qsizetype m_from = 0;
};

// The newest opener scope alive; null: files are read as QFile.
std::atomic<const TKX_TextLineStream::FileOpenerScope *> g_fileOpenerScope{nullptr};

std::unique_ptr<QIODevice> OpenedThroughScope(const QString &path)
{
    const TKX_TextLineStream::FileOpenerScope *scope = g_fileOpenerScope.load(std::memory_order_acquire);
    if (scope && scope->Opener())
        return scope->Opener()(path);
    return std::make_unique<QFile>(path);
}

class FileSource : public TKX_TextLineStream::Source
{
public:
    explicit FileSource(const QString &path)
        : m_path(path), m_file(OpenedThroughScope(path))
    {
    }
    bool Open() { return m_file && (m_file->isOpen() || m_file->open(QIODevice::ReadOnly)); }
    bool Failed() const override { return m_failed; }
    bool Next(qsizetype least, const char *&bytes, qsizetype &size) override
    {
        if (m_failed)
            return false;
        // The bytes after the last block move to the front.
        if (m_start > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_start, std::size_t(m_end - m_start));
            m_end -= m_start;
            m_start = 0;
        }
        for (;;) {
            const qsizetype cut = BlockCut(m_buffer.data(), m_end, least, m_atEnd);
            if (cut >= 0) {
                if (cut == 0)
                    return false;
                bytes = m_buffer.data();
                size = cut;
                m_start = cut;
                return true;
            }
            if (qsizetype(m_buffer.size()) < m_end + least)
                m_buffer.resize(std::size_t(m_end + least));
            const qint64 got = m_file->read(m_buffer.data() + m_end, qint64(m_buffer.size()) - m_end);
            if (got < 0) {
                // Not the end of the file: its text must not pass for the whole.
                m_failed = true;
                return false;
            }
            if (got == 0)
                m_atEnd = true; // what could be read, as a whole read gives it
            else
                m_end += qsizetype(got);
        }
    }
    std::unique_ptr<Source> Anew() const override
    {
        auto source = std::make_unique<FileSource>(m_path);
        // A file that cannot be opened again gives no text, as a failed read.
        if (!source->Open())
            source->m_failed = true;
        return source;
    }

private:
    const QString m_path;
    std::unique_ptr<QIODevice> m_file;
    std::vector<char> m_buffer;
    qsizetype m_start = 0; // the bytes read and not yet handed out
    qsizetype m_end = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

} // namespace

TKX_TextLineStream::TKX_TextLineStream(TKX_TextLines lines) : m_whole(std::move(lines))
{
    // All lines are one block that is never released.
    m_linesFetched = m_whole.size();
    m_atEnd = true;
    m_newest = m_whole.begin();
    m_newestFirst = 0;
}

TKX_TextLineStream::TKX_TextLineStream(std::unique_ptr<Source> source, std::size_t blockBytes,
                                       qint64 sourceBytes)
    : m_streaming(true), m_source(std::move(source)),
      m_blockBytes(qsizetype(std::clamp<std::size_t>(blockBytes, 1, std::size_t(1) << 30))),
      m_sourceBytes(sourceBytes)
{
}

std::unique_ptr<TKX_TextLineStream> TKX_TextLineStream::FromWindows1252(QByteArrayView bytes,
                                                                        std::size_t blockBytes)
{
    return std::unique_ptr<TKX_TextLineStream>(
        new TKX_TextLineStream(std::make_unique<BytesSource>(bytes), blockBytes, bytes.size()));
}

std::unique_ptr<TKX_TextLineStream> TKX_TextLineStream::FromWindows1252File(const QString &path,
                                                                            std::size_t blockBytes)
{
    auto source = std::make_unique<FileSource>(path);
    if (!source->Open())
        return nullptr;
    // The size the file has now; it is read to its end all the same.
    const qint64 size = QFileInfo(path).size();
    return std::unique_ptr<TKX_TextLineStream>(new TKX_TextLineStream(std::move(source), blockBytes, size));
}

TKX_TextLineStream::FileOpenerScope::FileOpenerScope(FileOpener opener)
    : m_opener(std::move(opener)), m_previous(g_fileOpenerScope.load(std::memory_order_relaxed))
{
    g_fileOpenerScope.store(this, std::memory_order_release);
}

TKX_TextLineStream::FileOpenerScope::~FileOpenerScope()
{
    g_fileOpenerScope.store(m_previous, std::memory_order_release);
}

TKX_TextLineStream::~TKX_TextLineStream() = default;

void TKX_TextLineStream::Fill(Block &block, const char *bytes, qsizetype size)
{
    if (block.capacity < std::size_t(size)) {
        // Blocks differ in length by up to a line: room for the longer ones after this, so that
        // a reused block is not made anew (and its fresh pages faulted in) every other time.
        const std::size_t capacity = std::size_t(size) + std::size_t(size) / 8;
        block.text = std::make_unique_for_overwrite<char16_t[]>(capacity);
        block.capacity = capacity;
    }
    char16_t *text = block.text.get();
    block.lines.clear();
    block.brackets.clear();
    block.bracketHeads.clear();
    // The block begins at a line's start and ends at a line end or the end of the bytes, so its
    // lines are exactly those of the whole text there. Section headers are noted on the way: the
    // line's first byte is at hand here (only "[" decodes to "[").
    qsizetype start = 0;
    const auto addLine = [&](qsizetype contentEnd) {
        if (contentEnd > start && bytes[start] == '[') {
            block.brackets.push_back(std::uint32_t(block.lines.size()));
            block.bracketHeads.push_back(LineHead(bytes + start, contentEnd - start));
        }
        block.lines.emplace_back(text + start, contentEnd - start);
    };
    for (qsizetype piece = 0; piece < size; piece += kPiece) {
        const qsizetype pieceEnd = std::min(piece + kPiece, size);
        DecodeWindows1252Into(bytes + piece, pieceEnd - piece, text + piece);
        ForEachLineEnd(bytes, piece, pieceEnd, size, [&](qsizetype at, qsizetype contentEnd) {
            addLine(contentEnd);
            start = at + 1;
        });
    }
    block.endsWithLineBreak = start >= size;
    if (start < size)
        addLine(size);
}

bool TKX_TextLineStream::FillNext(Block &block, std::size_t firstLine) const
{
    const char *bytes = nullptr;
    qsizetype size = 0;
    if (!m_source->Next(m_blockBytes, bytes, size)) {
        if (m_source->Failed())
            m_readFailed = true;
        return false;
    }
    Fill(block, bytes, size);
    block.firstLine = firstLine;
    m_lastLineEnded = block.endsWithLineBreak;
    const qsizetype taken = std::min<qsizetype>(qsizetype(block.lines.size()), kLastLines);
    if (taken > 0) {
        m_lastLines.remove(0, std::max<qsizetype>(0, m_lastLines.size() + taken - kLastLines));
        for (auto line = block.lines.end() - taken; line != block.lines.end(); ++line)
            m_lastLines.append(line->toString());
    }
    return true;
}

QStringList TKX_TextLineStream::LastLines() const
{
    if (m_streaming)
        return m_lastLines;
    QStringList last;
    for (std::size_t i = m_whole.size() - std::min<std::size_t>(m_whole.size(), kLastLines); i < m_whole.size(); ++i)
        last.append(m_whole[i].toString());
    return last;
}

std::unique_ptr<TKX_TextLineStream::Block> TKX_TextLineStream::NextBlock() const
{
    std::unique_ptr<Block> block;
    if (m_free.empty()) {
        block = std::make_unique<Block>();
    } else {
        block = std::move(m_free.back());
        m_free.pop_back();
    }
    if (!FillNext(*block, m_nextFirstLine))
        return nullptr;
    m_nextFirstLine += block->lines.size();
    return block;
}

bool TKX_TextLineStream::Fetch(std::size_t index) const
{
    while (index >= m_linesFetched && !m_atEnd) {
        std::unique_ptr<Block> block = NextBlock();
        if (!block) {
            m_atEnd = true;
            break;
        }
        m_linesFetched += block->lines.size();
        m_reading.push_back(std::move(block));
        BlocksChanged();
    }
    return index < m_linesFetched;
}

QStringView TKX_TextLineStream::Older(std::size_t index) const
{
    const Block *block = BlockOf(index);
    return block ? block->lines[index - block->firstLine] : QStringView();
}

const TKX_TextLineStream::Block *TKX_TextLineStream::BlockOf(std::size_t index) const
{
    if (!m_reading.empty() && index >= m_reading.back()->firstLine)
        return index < m_linesFetched ? m_reading.back().get() : nullptr;
    // A reader that looks ahead (and holds many blocks for it) reads the lines of one older
    // block after the other: mostly of the block it read last, else from the front.
    if (m_lastFound && index >= m_lastFound->firstLine &&
        index < m_lastFound->firstLine + m_lastFound->lines.size())
        return m_lastFound;
    for (const std::unique_ptr<Block> &block : m_reading) {
        if (index < block->firstLine + block->lines.size()) {
            if (index < block->firstLine)
                return nullptr;
            m_lastFound = block.get();
            return m_lastFound;
        }
    }
    return nullptr;
}

std::size_t TKX_TextLineStream::NextBracketLine(std::size_t index, std::size_t limit,
                                                std::uint64_t *head) const
{
    if (!m_streaming) {
        for (; index < limit && index < m_whole.size(); ++index) {
            const QStringView line = m_whole[index];
            if (line.startsWith(u'[')) {
                if (head)
                    *head = LineHead(line.utf16(), line.size());
                return index;
            }
        }
        return std::min(index, limit);
    }
    while (index < limit) {
        const Block *block = Has(index) ? BlockOf(index) : nullptr;
        if (!block)
            return index;
        const auto from = std::uint32_t(index - block->firstLine);
        const auto it = std::lower_bound(block->brackets.begin(), block->brackets.end(), from);
        if (it != block->brackets.end()) {
            const std::size_t found = block->firstLine + *it;
            if (found >= limit)
                return limit;
            if (head)
                *head = block->bracketHeads[std::size_t(it - block->brackets.begin())];
            return found;
        }
        index = block->firstLine + block->lines.size();
    }
    return limit;
}

std::span<const QStringView> TKX_TextLineStream::LinesFrom(std::size_t index) const
{
    if (!m_streaming)
        return index < m_whole.size() ? std::span(m_whole.begin() + index, m_whole.end())
                                      : std::span<const QStringView>();
    const Block *block = BlockOf(index);
    if (!block)
        return {};
    return std::span(block->lines).subspan(index - block->firstLine);
}

void TKX_TextLineStream::ReleaseBefore(std::size_t index) const
{
    bool freed = false;
    while (!m_reading.empty() && m_reading.front()->firstLine + m_reading.front()->lines.size() <= index) {
        m_free.push_back(std::move(m_reading.front()));
        m_reading.pop_front();
        freed = true;
    }
    if (freed)
        BlocksChanged();
}

void TKX_TextLineStream::BlocksChanged() const
{
    m_lastFound = nullptr;
    if (m_reading.empty()) {
        m_newest = nullptr;
        m_newestFirst = std::size_t(-1);
        m_oldestEnd = std::size_t(-1);
        return;
    }
    m_newest = m_reading.back()->lines.data();
    m_newestFirst = m_reading.back()->firstLine;
    m_oldestEnd = m_reading.front()->firstLine + m_reading.front()->lines.size();
}

void TKX_TextLineStream::ForEachLine(const std::function<void(QStringView)> &visit) const
{
    if (!m_streaming) {
        for (const QStringView line : m_whole)
            visit(line);
        return;
    }
    const std::unique_ptr<Source> source = m_source->Anew();
    Block block;
    const char *bytes = nullptr;
    qsizetype size = 0;
    while (source->Next(m_blockBytes, bytes, size)) {
        Fill(block, bytes, size);
        for (const QStringView line : block.lines)
            visit(line);
    }
    if (source->Failed())
        m_readFailed = true;
}
