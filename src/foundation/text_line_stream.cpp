#include "foundation/text_line_stream.h"

#include "foundation/line_ends.h"
#include "foundation/text_codec.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace
{

// Decoding and splitting go in pieces that stay in the cache between the two.
constexpr qsizetype kPiece = 32 * 1024;
// Blocks decoded ahead of the reader: enough that the reader never waits while the decoding
// thread keeps up, few enough that memory stays small.
constexpr std::size_t kBlocksAhead = 8;

} // namespace

TKX_TextLineStream::TKX_TextLineStream(TKX_TextLines lines) : m_whole(std::move(lines))
{
    // All lines are one block that is never released.
    m_linesFetched = m_whole.size();
    m_atEnd = true;
    m_newest = m_whole.begin();
    m_newestFirst = 0;
}

TKX_TextLineStream::TKX_TextLineStream(QByteArrayView bytes, std::size_t blockBytes)
    : m_streaming(true), m_bytes(bytes), m_blockBytes(qsizetype(std::max<std::size_t>(blockBytes, 1)))
{
}

std::unique_ptr<TKX_TextLineStream> TKX_TextLineStream::FromWindows1252(QByteArrayView bytes,
                                                                        std::size_t blockBytes)
{
    std::unique_ptr<TKX_TextLineStream> stream(new TKX_TextLineStream(bytes, blockBytes));
    // A text of one or two blocks is decoded as it is read: a thread would not pay for itself.
    if (bytes.size() > 2 * stream->m_blockBytes) {
        try {
            stream->m_thread = std::thread(&TKX_TextLineStream::Produce, stream.get());
        } catch (const std::system_error &) {
        } catch (const std::bad_alloc &) {
        }
    }
    return stream;
}

TKX_TextLineStream::~TKX_TextLineStream()
{
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
}

qsizetype TKX_TextLineStream::BlockEnd(qsizetype from) const
{
    const char *bytes = m_bytes.data();
    const qsizetype size = m_bytes.size();
    if (size - from <= m_blockBytes)
        return size;
    const char *end = bytes + size;
    const char *at =
        std::find_if(bytes + from + m_blockBytes, end, [](char c) { return c == '\n' || c == '\r'; });
    if (at == end)
        return size;
    // A CR LF stays whole in the block; a lone CR ends the block's last line as it ends any line.
    if (*at == '\r' && at + 1 < end && at[1] == '\n')
        ++at;
    return at - bytes + 1;
}

void TKX_TextLineStream::Fill(Block &block, qsizetype from, qsizetype to) const
{
    const char *bytes = m_bytes.data();
    const std::size_t size = std::size_t(to - from);
    if (block.capacity < size) {
        block.text = std::make_unique_for_overwrite<char16_t[]>(size);
        block.capacity = size;
    }
    char16_t *text = block.text.get();
    block.lines.clear();
    // The block begins at a line's start and ends at a line end or the end of the bytes, so its
    // lines are exactly those of the whole text there.
    qsizetype start = from;
    for (qsizetype piece = from; piece < to; piece += kPiece) {
        const qsizetype pieceEnd = std::min(piece + kPiece, to);
        DecodeWindows1252Into(bytes + piece, pieceEnd - piece, text + (piece - from));
        ForEachLineEnd(bytes, piece, pieceEnd, to, [&](qsizetype at, qsizetype contentEnd) {
            block.lines.emplace_back(text + (start - from), contentEnd - start);
            start = at + 1;
        });
    }
    if (start < to)
        block.lines.emplace_back(text + (start - from), to - start);
}

std::unique_ptr<TKX_TextLineStream::Block> TKX_TextLineStream::TakeFreeBlock() const
{
    if (m_free.empty())
        return std::make_unique<Block>();
    std::unique_ptr<Block> block = std::move(m_free.back());
    m_free.pop_back();
    return block;
}

void TKX_TextLineStream::Produce()
{
    qsizetype from = 0;
    std::size_t firstLine = 0;
    const qsizetype size = m_bytes.size();
    while (from < size) {
        std::unique_ptr<Block> block;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_ready.size() < kBlocksAhead; });
            if (m_stop)
                return;
            block = TakeFreeBlock();
        }
        const qsizetype to = BlockEnd(from);
        Fill(*block, from, to);
        block->firstLine = firstLine;
        firstLine += block->lines.size();
        from = to;
        {
            const std::lock_guard lock(m_mutex);
            m_ready.push_back(std::move(block));
            m_produced = from >= size;
        }
        m_changed.notify_all();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_produced = true;
    }
    m_changed.notify_all();
}

std::unique_ptr<TKX_TextLineStream::Block> TKX_TextLineStream::NextBlock() const
{
    if (m_thread.joinable()) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_produced; });
        if (m_ready.empty())
            return nullptr;
        std::unique_ptr<Block> block = std::move(m_ready.front());
        m_ready.pop_front();
        lock.unlock();
        m_changed.notify_all();
        return block;
    }
    if (m_nextFrom >= m_bytes.size())
        return nullptr;
    std::unique_ptr<Block> block = TakeFreeBlock();
    const qsizetype to = BlockEnd(m_nextFrom);
    Fill(*block, m_nextFrom, to);
    block->firstLine = m_nextFirstLine;
    m_nextFirstLine += block->lines.size();
    m_nextFrom = to;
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
    // The reader holds one or two blocks, rarely more: the search is short.
    for (auto it = m_reading.rbegin(); it != m_reading.rend(); ++it)
        if (index >= (*it)->firstLine)
            return (*it)->lines[index - (*it)->firstLine];
    return {};
}

void TKX_TextLineStream::ReleaseBefore(std::size_t index) const
{
    bool freed = false;
    while (!m_reading.empty() && m_reading.front()->firstLine + m_reading.front()->lines.size() <= index) {
        std::unique_ptr<Block> block = std::move(m_reading.front());
        m_reading.pop_front();
        const std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(block));
        freed = true;
    }
    if (freed) {
        BlocksChanged();
        m_changed.notify_all();
    }
}

void TKX_TextLineStream::BlocksChanged() const
{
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
    Block block;
    for (qsizetype from = 0; from < m_bytes.size();) {
        const qsizetype to = BlockEnd(from);
        Fill(block, from, to);
        for (const QStringView line : block.lines)
            visit(line);
        from = to;
    }
}
