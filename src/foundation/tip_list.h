#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TKX_TipList;

// One tip of the day: an optional title and its lines.
class TKX_TipItem
{
public:
    TKX_TipList *List = nullptr;
    int Index = 0;
    QString Title;
    QStringList Lines;
};

// The tips file: line 0 is not read, line 1 holds the index of the next tip to show (-1: tips
// are not shown at start), every further line longer than 3 characters is one tip: an optional
// title enclosed in the two-character markers "\t" ... "\t", then the text, in which the
// marker "\c" breaks the line. The next index is written back to line 1 when the list goes.
class TKX_TipList
{
public:
    explicit TKX_TipList(const QString &fileName) : FileName(fileName) {}
    ~TKX_TipList();
    TKX_TipList(const TKX_TipList &) = delete;
    TKX_TipList &operator=(const TKX_TipList &) = delete;

    // Reads the file; answers the next-tip index (-1 with fewer than 3 lines or when line 1 is
    // no number, and then no tips are read).
    int Load();
    int Count() const { return int(m_items.size()); }
    // The tip at an index; null out of range.
    const TKX_TipItem *GetItem(int index) const;
    // A tip line parsed (title and lines).
    static void ParseTip(const QString &line, QString &title, QStringList &lines);

    QString FileName;
    int NextIndex = -1;

private:
    QStringList m_lines;
    std::vector<std::unique_ptr<TKX_TipItem>> m_items;
};
