#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <memory>

// The lines of a text as views: split at CR LF, LF or a lone CR, a final line end making no empty
// last line (the lines SplitTextLines gives). The views lie in one block of their own; a large
// text is split by a few threads at once.
class TKX_TextLines
{
public:
    TKX_TextLines() = default;
    TKX_TextLines(TKX_TextLines &&other) noexcept;
    TKX_TextLines &operator=(TKX_TextLines &&other) noexcept;

    // Splits a text that the caller keeps while the lines are used.
    static TKX_TextLines FromText(QStringView text);
    // Views of lines that the caller keeps while the lines are used.
    static TKX_TextLines FromLines(const QStringList &lines);

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const QStringView &operator[](std::size_t index) const { return m_lines[index]; }
    const QStringView *begin() const { return m_lines; }
    const QStringView *end() const { return m_lines + m_count; }

private:
    void Allocate(std::size_t count);

    std::unique_ptr<std::byte[]> m_views; // room for the views of the lines
    QStringView *m_lines = nullptr;
    std::size_t m_count = 0;
};
