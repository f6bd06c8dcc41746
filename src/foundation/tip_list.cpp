/*
 * Parses a tips file into items and, on destruction, writes the raw lines back with the counter
 * line replaced by whatever NextIndex then holds. Load keeps those raw lines beside the parsed
 * items, so lines too short to be tips survive the rewrite.
 */
#include "foundation/tip_list.h"

#include "foundation/text_codec.h"

#include <QFileInfo>

namespace
{

const QString kTitleMarker = QStringLiteral("\\t");
const QString kBreakMarker = QStringLiteral("\\c");

} // namespace

TKX_TipList::~TKX_TipList()
{
    if (m_lines.size() <= 1)
        return;
    m_lines[1] = QString::number(NextIndex);
    WriteTextFileLines(FileName, m_lines); // a tips file that cannot be written keeps its index
}

void TKX_TipList::ParseTip(const QString &line, QString &title, QStringList &lines)
{
    title.clear();
    QString text = line;
    if (text.startsWith(kTitleMarker)) {
        // The search starts behind the opening marker; without a closing one the text stays whole.
        // "\tHint\tOne\cTwo" gives the title "Hint" and the lines "One" and "Two".
        const int end = text.indexOf(kTitleMarker, kTitleMarker.size());
        if (end >= 0) {
            title = text.mid(kTitleMarker.size(), end - kTitleMarker.size());
            text = text.mid(end + kTitleMarker.size());
        }
    }
    lines = text.split(kBreakMarker);
}

int TKX_TipList::Load()
{
    m_items.clear();
    m_lines.clear();
    NextIndex = -1;
    if (QFileInfo(FileName).isFile())
        m_lines = ReadTextFileLines(FileName).value_or(QStringList());
    if (m_lines.size() < 3)
        return NextIndex;
    bool ok = false;
    const int next = m_lines[1].trimmed().toInt(&ok);
    if (!ok)
        return NextIndex;
    NextIndex = next;
    for (int i = 2; i < m_lines.size(); ++i) {
        if (m_lines[i].size() <= 3)
            continue;
        auto item = std::make_unique<TKX_TipItem>();
        item->List = this;
        // Taken before the push, so it equals the item's position; skipped lines leave no gap.
        item->Index = Count();
        ParseTip(m_lines[i], item->Title, item->Lines);
        m_items.push_back(std::move(item));
    }
    return NextIndex;
}

const TKX_TipItem *TKX_TipList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}
