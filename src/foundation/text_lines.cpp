#include "foundation/text_lines.h"

#include "foundation/line_ends.h"
#include "platform/work_pool.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// A thread pays for itself from a few megabytes of text on; more than four gain little, since
// decoding is bound by memory more than by the processor.
constexpr qsizetype kBytesPerThread = 4 * 1024 * 1024;
constexpr unsigned kMaxThreads = 4;
// Decoding and splitting go in pieces that stay in the cache between the two.
constexpr qsizetype kScanPiece = 32 * 1024;

// A stretch of the text that one thread takes: it begins at the start of a line.
struct Chunk {
    qsizetype begin = 0;
    qsizetype end = 0;
    std::size_t firstLine = 0;
    std::size_t lines = 0;
};

// Up to parts chunks of about equal size, each but the last ending just after a LF.
template <typename Char> std::vector<Chunk> ChunksOf(const Char *text, qsizetype size, qsizetype minimum)
{
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const qsizetype parts = std::clamp<qsizetype>(size / std::max<qsizetype>(minimum, 1), 1,
                                                  qsizetype(std::min(hardware, kMaxThreads)));
    std::vector<Chunk> chunks;
    qsizetype begin = 0;
    for (qsizetype k = 1; k < parts && begin < size; ++k) {
        const Char *lf = std::find(text + std::max(begin, size / parts * k), text + size, Char('\n'));
        if (lf == text + size)
            break;
        const qsizetype end = lf - text + 1;
        chunks.push_back({begin, end});
        begin = end;
    }
    chunks.push_back({begin, size});
    return chunks;
}

// Counts the lines of every chunk and numbers their first lines; answers the total.
template <typename Char> std::size_t CountLines(const Char *text, qsizetype size, std::vector<Chunk> &chunks)
{
    TKX_PoolParts::Run(TKX_WorkPool::Shared(), chunks.size(), [&](std::size_t k, int) {
        Chunk &chunk = chunks[k];
        std::size_t lines = 0;
        ForEachLineEnd(text, chunk.begin, chunk.end, chunk.end, [&lines](qsizetype, qsizetype) { ++lines; });
        // Only the last chunk can end inside a line.
        if (chunk.end == size && chunk.end > chunk.begin && text[size - 1] != Char('\n') &&
            text[size - 1] != Char('\r'))
            ++lines;
        chunk.lines = lines;
    });
    std::size_t total = 0;
    for (Chunk &chunk : chunks) {
        chunk.firstLine = total;
        total += chunk.lines;
    }
    return total;
}

// Writes the views of the chunk's lines (of the text at base) from out on; decode, when given,
// first decodes each piece of the chunk.
template <typename Char, typename Decode>
void SplitChunk(const Char *text, const char16_t *base, const Chunk &chunk, QStringView *out,
                const Decode &decode)
{
    qsizetype start = chunk.begin;
    for (qsizetype from = chunk.begin; from < chunk.end; from += kScanPiece) {
        const qsizetype to = std::min(from + kScanPiece, chunk.end);
        decode(from, to);
        ForEachLineEnd(text, from, to, chunk.end, [&](qsizetype at, qsizetype contentEnd) {
            new (out++) QStringView(base + start, contentEnd - start);
            start = at + 1;
        });
    }
    if (start < chunk.end)
        new (out) QStringView(base + start, chunk.end - start);
}

} // namespace

TKX_TextLines::TKX_TextLines(TKX_TextLines &&other) noexcept
    : m_views(std::move(other.m_views)), m_lines(std::exchange(other.m_lines, nullptr)),
      m_count(std::exchange(other.m_count, 0))
{
}

TKX_TextLines &TKX_TextLines::operator=(TKX_TextLines &&other) noexcept
{
    m_views = std::move(other.m_views);
    m_lines = std::exchange(other.m_lines, nullptr);
    m_count = std::exchange(other.m_count, 0);
    return *this;
}

void TKX_TextLines::Allocate(std::size_t count)
{
    // Room only: every view is made in place as its line is found. Taking the block in huge
    // pages saved about a tenth of splitting a plan of 10,000 activities, too little to keep.
    m_views = count > 0 ? std::make_unique_for_overwrite<std::byte[]>(count * sizeof(QStringView)) : nullptr;
    m_lines = reinterpret_cast<QStringView *>(m_views.get());
    m_count = count;
}

TKX_TextLines TKX_TextLines::FromText(QStringView text)
{
    TKX_TextLines lines;
    const char16_t *chars = text.utf16();
    std::vector<Chunk> chunks = ChunksOf(chars, text.size(), kBytesPerThread / 2);
    lines.Allocate(CountLines(chars, text.size(), chunks));
    TKX_PoolParts::Run(TKX_WorkPool::Shared(), chunks.size(), [&](std::size_t k, int) {
        SplitChunk(chars, chars, chunks[k], lines.m_lines + chunks[k].firstLine, [](qsizetype, qsizetype) {});
    });
    return lines;
}

TKX_TextLines TKX_TextLines::FromLines(const QStringList &list)
{
    TKX_TextLines lines;
    lines.Allocate(std::size_t(list.size()));
    std::uninitialized_copy(list.begin(), list.end(), lines.m_lines);
    return lines;
}
