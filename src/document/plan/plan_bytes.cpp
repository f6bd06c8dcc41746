#include "document/plan/plan_bytes.h"

#include "foundation/text_codec.h"

#include <algorithm>
#include <charconv>
#include <cstring>

TKX_PlanBytes::TKX_PlanBytes(qsizetype capacity)
{
    m_bytes.resize(std::max<qsizetype>(capacity, 64));
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
}

void TKX_PlanBytes::Grow(qsizetype more)
{
    m_bytes.resize(std::max(m_size + more, 2 * m_capacity));
    m_data = m_bytes.data();
    m_capacity = m_bytes.size();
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

void TKX_PlanBytes::AppendNumber(qint64 value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Append(digits, result.ptr - digits);
}

QByteArray TKX_PlanBytes::Take()
{
    m_bytes.truncate(m_size);
    QByteArray bytes = std::move(m_bytes);
    m_bytes = QByteArray();
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    return bytes;
}
