/*
 * Keeps the ordered list of style groups and stores their captions in one section of the style
 * file. A caption is also the name of the group's own section, so AddGroup is the gate that keeps
 * captions usable and distinct, for new groups and for those read from the file. The styles share
 * this file, which is why saving loads it first and replaces only the caption section. Reading
 * replaces the whole list and leaves at least one group.
 */
#include "document/styles/group_list.h"

#include "document/styles/side_file.h"
#include "document/styles/style_list.h"
#include "foundation/ini_file.h"
#include "foundation/prompt.h"

#include <algorithm>

namespace
{

const QString kGroupCount = QStringLiteral("GROUPCOUNT");
const QString kGroupStylesCount = QStringLiteral("STYLESCOUNT");

QString CaptionKey(int i)
{
    return QStringLiteral("CAPTION") + QString::number(i);
}

// Section names compare trimmed and without regard to case.
QString SectionKey(const QString &caption)
{
    return caption.trimmed().toLower();
}

} // namespace

TKX_GroupList::TKX_GroupList() = default;

TKX_GroupList::~TKX_GroupList() = default;

void TKX_GroupList::SetDocument(TKX_BarDocument *document)
{
    m_document = document;
    for (const auto &group : m_items)
        group->SetDocument(document);
}

TKX_StyleList *TKX_GroupList::GetGroup(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

// Compares by SectionKey, so "Beton" and " beton " count as the same name and could not both have
// a section.
bool TKX_GroupList::IsUsableCaption(const QString &caption) const
{
    const QString key = SectionKey(caption);
    // A "]" would end the section header early, and a line break, tested next, would split it.
    if (key.isEmpty() || caption.contains(u']'))
        return false;
    if (std::any_of(caption.begin(), caption.end(), [](QChar c) { return c == u'\r' || c == u'\n'; }))
        return false;
    // A group with one of these names would share a section with the file's own data; WriteTo, for
    // one, erases the caption section on each save.
    if (key == SectionKey(QLatin1String(kStyleGroupsSection)) ||
        key == SectionKey(QLatin1String(kCommonStylesSection)))
        return false;
    return std::none_of(m_items.begin(), m_items.end(),
                        [&key](const auto &group) { return SectionKey(group->Caption) == key; });
}

int TKX_GroupList::AddGroup(const QString &caption)
{
    if (!IsUsableCaption(caption)) {
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Der Name <%1> kann nicht für eine Stilgruppe verwendet "
                                                       "werden: er ist leer, schon vergeben oder nicht erlaubt.")
                                            .arg(caption));
        return -1;
    }
    auto group = std::make_unique<TKX_StyleList>(m_document);
    group->Caption = caption;
    group->CaptionPrefix = QStringLiteral("Stil");
    group->DefaultColor = DefaultColor;
    group->SetGroups(this);
    m_items.push_back(std::move(group));
    return Count() - 1;
}

int TKX_GroupList::IndexOfCaption(const QString &caption) const
{
    // Exact comparison, narrower than the test in AddGroup: with a group "Beton", "beton" gives -1
    // here and is still refused there.
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)]->Caption == caption)
            return i;
    return -1;
}

void TKX_GroupList::Clear()
{
    m_items.clear();
}

void TKX_GroupList::ReadFrom(const TKX_IniFile &ini)
{
    // Frees the old groups, so pointers from GetGroup are invalid afterwards.
    Clear();
    const QString section = QLatin1String(kStyleGroupsSection);
    // A damaged count reads no more groups than the section has lines.
    const int count = ini.ReadCount(section, kGroupCount);
    // Refused captions are skipped, each with its message, so a group's index can be lower than
    // its number in the file: "A", "a", "B" gives A at 0 and B at 1.
    for (int i = 0; i < count; ++i)
        AddGroup(ini.ReadString(section, CaptionKey(i)));
    if (m_items.empty())
        AddGroup(QStringLiteral("000 Standard"));
}

void TKX_GroupList::LoadFromFile()
{
    ReadFrom(TKX_IniFile(SideFilePath(Folder, QLatin1String(kStyleFileName))));
}

void TKX_GroupList::WriteTo(TKX_IniFile &ini) const
{
    const QString section = QLatin1String(kStyleGroupsSection);
    // Removes captions beyond the new count; after a drop from three groups to two, CAPTION2 would
    // otherwise stay.
    ini.EraseSection(section);
    ini.WriteInteger(section, kGroupCount, Count());
    for (int i = 0; i < Count(); ++i)
        ini.WriteString(section, CaptionKey(i), m_items[size_t(i)]->Caption);
}

bool TKX_GroupList::SaveToFile()
{
    const QString path = SideFilePath(Folder, QLatin1String(kStyleFileName));
    // Opened with the present content, because the file also holds the sections with the groups'
    // styles, which have to survive the save.
    TKX_IniFile ini(path);
    WriteTo(ini);
    return SaveSideFile(ini, path);
}

// Changes the file only: the group stays in the list, and its caption stays in the caption section
// until SaveToFile writes a list without it.
bool TKX_GroupList::EraseGroupSection(const QString &folder, const QString &caption)
{
    const QString path = SideFilePath(folder, QLatin1String(kStyleFileName));
    TKX_IniFile ini(path);
    ini.EraseSection(caption);
    return SaveSideFile(ini, path);
}

const TKX_StyleList *TKX_GroupList::CommonSectionReader(const TKX_IniFile &ini) const
{
    // With style counts 3, 0 and 0 the second group is chosen and the third is not, so a single
    // group takes the common styles.
    for (const auto &group : m_items)
        if (ini.ReadCount(group->Caption, kGroupStylesCount) == 0)
            return group.get();
    return nullptr;
}
