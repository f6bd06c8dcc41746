#include "document/planfile/plan_bytes.h"

#include "foundation/huge_page_buffer.h"
#include "foundation/text_codec.h"
#include "foundation/text_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// The buffers of the last large writes, kept for the next ones: writing a plan again (every undo
// snapshot does) then finds its memory in place instead of having the system hand out and clear
// fresh pages: writing a plan of 10,000 activities again takes about 40 % less time. Each is
// shared with the bytes handed out until their holder lets them go; two, so that a write finds
// one free while the bytes of the last are still being written to disk. Together they hold at
// most kSpareMost, the buffer of a plan of 10,000 richly written bars: a larger plan's buffer
// goes once its bytes are written, so that the memory of the largest plan ever saved does not
// stay with the program after the plan is closed.
constexpr qsizetype kSpareMinimum = 1024 * 1024;
constexpr qsizetype kSpareMost = 32 * 1024 * 1024;
thread_local std::array<QByteArray, 2> t_spares;

bool IsOnlyHolder(const QByteArray &bytes)
{
    if (bytes.isNull() || !bytes.isDetached())
        return false;
    // The holder that let the bytes go (perhaps on another thread) is done with them.
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

} // namespace

TKX_PlanBytes::TKX_PlanBytes(qsizetype capacity)
{
    if (capacity >= kSpareMinimum) {
        for (QByteArray &spare : t_spares) {
            if (spare.capacity() < capacity || !IsOnlyHolder(spare))
                continue;
            Adopt(std::exchange(spare, QByteArray()));
            return;
        }
    }
    Allocate(capacity);
}

TKX_PlanBytes::TKX_PlanBytes(QByteArray &&kept, qsizetype capacity)
{
    if (kept.capacity() >= capacity && IsOnlyHolder(kept))
        Adopt(std::move(kept));
    else
        Allocate(capacity);
}

void TKX_PlanBytes::Adopt(QByteArray &&bytes)
{
    m_bytes = std::move(bytes);
    m_bytes.resize(m_bytes.capacity());
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
}

void TKX_PlanBytes::Allocate(qsizetype capacity)
{
    m_bytes.resize(std::max<qsizetype>(capacity, 64));
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
    PreferHugePages(m_data, std::size_t(m_capacity));
}

TKX_PlanBytes::TKX_PlanBytes(qsizetype capacity, Sink sink) : TKX_PlanBytes(capacity)
{
    m_sink = std::move(sink);
}

void TKX_PlanBytes::Flush()
{
    if (!m_sink || m_size == 0)
        return;
    m_sink(m_data, m_size);
    m_flushed += m_size;
    m_size = 0;
}

void TKX_PlanBytes::Append(const TKX_PlanBytes &other)
{
    // A piece of a quarter of the buffer or more goes to the sink without being copied.
    if (m_sink && other.m_size >= m_capacity / 4) {
        Flush();
        m_sink(other.m_data, other.m_size);
        m_flushed += other.m_size;
        return;
    }
    Append(other.m_data, other.m_size);
}

void TKX_PlanBytes::Grow(qsizetype more)
{
    if (m_sink && !m_bytes.isNull()) {
        Flush();
        if (more <= m_capacity)
            return;
    }
    const qsizetype capacity = std::max(m_size + more, 2 * m_capacity);
    if (m_bytes.isNull()) {
        // The buffer was taken (Take): the bytes get a new one.
        QByteArray bytes(capacity, Qt::Uninitialized);
        // A taken buffer that had nothing in it leaves no bytes to copy (and no address).
        if (m_size > 0)
            std::memcpy(bytes.data(), m_data, size_t(m_size));
        m_bytes = std::move(bytes);
    } else {
        m_bytes.resize(capacity);
    }
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
    PreferHugePages(m_data, std::size_t(m_capacity));
}

void TKX_PlanBytes::AppendText(QStringView text)
{
    Reserve(text.size());
    m_size = EncodeWindows1252Into(text, m_data + m_size) - m_data;
}

void TKX_PlanBytes::AppendOneLine(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        AppendText(text.sliced(start, i - start));
        Append(' ');
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    AppendText(text.sliced(start));
}

char *TKX_PlanBytes::AppendDigits(char *to, qint64 value)
{
    return std::to_chars(to, to + kNumberSize, value).ptr;
}

void TKX_PlanBytes::AppendLineText(QStringView text, QStringView mark)
{
    // At most two bytes per character: a line break becomes the mark (CR LF two characters, a
    // lone one a mark of at most two). Everything else is written as it stands: the file has no
    // escape, so a literal mark reads back as a line break.
    Reserve(2 * text.size() + mark.size() + 1);
    char *out = m_data + m_size;
    const char16_t *chars = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Eight printable ASCII characters go over as they are.
        if (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
            // Signed compares: characters from 0x8000 on count as below the blank.
            const __m128i special =
                _mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(0x20)), _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7E)));
            if (_mm_movemask_epi8(special) == 0) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
                out += 8;
                i += 8;
                continue;
            }
        }
#endif
        const char16_t c = chars[i];
        if (c >= 0x20 && c < 0x7F) {
            *out++ = char(c);
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            i += c == u'\r' && i + 1 < n && chars[i + 1] == u'\n' ? 2 : 1;
            out = EncodeWindows1252Into(mark, out);
        } else if (c == 0) {
            ++i;
        } else {
            out = EncodeWindows1252Into(text.sliced(i, 1), out);
            ++i;
        }
    }
    m_size = out - m_data;
}

QByteArray TKX_PlanBytes::Take()
{
    if (m_bytes.isNull())
        m_bytes = QByteArray(m_data, m_size);
    m_bytes.truncate(m_size);
    if (m_capacity >= kSpareMinimum && m_capacity <= kSpareMost) {
        // Into a free place, else in place of one still held elsewhere or smaller.
        auto keep = std::find_if(t_spares.begin(), t_spares.end(), [](const QByteArray &spare) { return spare.isNull(); });
        if (keep == t_spares.end())
            keep = std::find_if(t_spares.begin(), t_spares.end(), [this](const QByteArray &spare) {
                return !IsOnlyHolder(spare) || spare.capacity() < m_capacity;
            });
        if (keep != t_spares.end()) {
            *keep = m_bytes;
            // The one kept before goes when both together would hold more than the bound.
            for (QByteArray &spare : t_spares)
                if (&spare != &*keep && spare.capacity() + m_capacity > kSpareMost)
                    spare = QByteArray();
        }
    }
    QByteArray bytes = std::move(m_bytes);
    m_bytes = QByteArray();
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    return bytes;
}

qsizetype TKX_PlanBytes::KeptBytes()
{
    qsizetype kept = 0;
    for (const QByteArray &spare : t_spares)
        kept += spare.capacity();
    return kept;
}

int TKX_PlanBytes::TakeInto(TKX_TextFile &file)
{
    for (const QString &line : SplitTextLines(DecodeWindows1252(Take())))
        if (file.WriteLine(line) != ioOk)
            break;
    return file.IoResult();
}
