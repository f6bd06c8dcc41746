#include "document/plan/plan_bytes.h"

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

namespace
{

// The buffers of the last large writes, kept for the next ones: writing a plan again (every undo
// snapshot does) then finds its memory in place instead of having the system hand out and clear
// fresh pages. Each is shared with the bytes handed out until their holder lets them go; two, so
// that a write finds one free while the bytes of the last are still being written to disk.
constexpr qsizetype kSpareMinimum = 1024 * 1024;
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
            m_bytes = std::exchange(spare, QByteArray());
            m_bytes.resize(m_bytes.capacity());
            m_data = m_bytes.data();
            m_capacity = m_bytes.size();
            return;
        }
    }
    m_bytes.resize(std::max<qsizetype>(capacity, 64));
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
    PreferHugePages(m_data, std::size_t(m_capacity));
}

void TKX_PlanBytes::Grow(qsizetype more)
{
    m_bytes.resize(std::max(m_size + more, 2 * m_capacity));
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
    PreferHugePages(m_data, std::size_t(m_capacity));
}

void TKX_PlanBytes::Append(const char *text, qsizetype length)
{
    Reserve(length);
    std::memcpy(m_data + m_size, text, size_t(length));
    m_size += length;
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

void TKX_PlanBytes::AppendNumber(qint64 value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Append(digits, result.ptr - digits);
}

QByteArray TKX_PlanBytes::Take()
{
    m_bytes.truncate(m_size);
    if (m_capacity >= kSpareMinimum) {
        // Into a free place, else in place of one still held elsewhere or smaller.
        auto keep = std::find_if(t_spares.begin(), t_spares.end(), [](const QByteArray &spare) { return spare.isNull(); });
        if (keep == t_spares.end())
            keep = std::find_if(t_spares.begin(), t_spares.end(), [this](const QByteArray &spare) {
                return !IsOnlyHolder(spare) || spare.capacity() < m_capacity;
            });
        if (keep != t_spares.end())
            *keep = m_bytes;
    }
    QByteArray bytes = std::move(m_bytes);
    m_bytes = QByteArray();
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    return bytes;
}

int TKX_PlanBytes::TakeInto(TKX_TextFile &file)
{
    for (const QString &line : SplitTextLines(DecodeWindows1252(Take())))
        if (file.WriteLine(line) != ioOk)
            break;
    return file.IoResult();
}
