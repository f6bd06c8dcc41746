#pragma once

#include "document/plan/calendar_layer_types.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

// Line functions of the plan file's readers.

// The index-th run of decimal digits (counted from 0) in a section name, before its closing
// "]"; -1 when there is none ("[Item12_0]": run 0 is 12, run 1 is 0). Of a longer run its first
// nine digits count.
int SectionNumber(int index, QStringView text);

// The text in upper case, as QString::toUpper gives it, into the buffer, which keeps its room
// from one call to the next: ASCII texts (all keys and section names of the program's files)
// are written into it without a new string.
void UpperCaseInto(QStringView text, QString &buffer);

// True when the key begins with the name, without regard to case.
bool KeyStartsWith(const QString &key, const QString &name);
// The same for a name in ASCII, without making a string of it.
bool KeyStartsWith(const QString &key, const char *name);

// A stored paint order; an unknown code is gBehind.
TKX_PaintOrder PaintOrderFromText(const QString &value);

// A key of a file line as the readers compare it with their names: every character that equals
// an ASCII letter without regard to case (Qt's case folding: "k" and the Kelvin sign alike) as
// that letter in upper case, other ASCII characters as they are, every other character as a
// mark that equals no name. Built on the stack: keys are never copied into strings.
class TKX_LineKey
{
public:
    static constexpr int kMaxLength = 48;

    explicit TKX_LineKey(QStringView key);

    // The folded key; for a longer key its first kMaxLength characters.
    std::string_view Folded() const { return {m_chars, size_t(m_length)}; }
    // The key is the name (in upper case), without regard to case.
    bool Is(std::string_view name) const { return !m_cut && Folded() == name; }
    // The key begins with the name (in upper case, at most kMaxLength characters).
    bool StartsWith(std::string_view name) const { return Folded().substr(0, name.size()) == name; }

    // The name of a table sorted by its names that the key is, else none.
    template <typename Name, size_t N>
    Name Find(const std::array<std::pair<std::string_view, Name>, N> &sorted, Name none) const
    {
        if (m_cut)
            return none;
        const auto it = std::lower_bound(sorted.begin(), sorted.end(), Folded(),
                                         [](const auto &entry, std::string_view key) { return entry.first < key; });
        return it != sorted.end() && it->first == Folded() ? it->second : none;
    }

private:
    char m_chars[kMaxLength];
    int m_length = 0;
    bool m_cut = false;
};

// True when the table's names are in ascending order, for a static_assert beside the table.
template <typename Name, size_t N>
constexpr bool KeyTableSorted(const std::array<std::pair<std::string_view, Name>, N> &table)
{
    for (size_t i = 1; i < N; ++i)
        if (!(table[i - 1].first < table[i].first))
            return false;
    return true;
}
