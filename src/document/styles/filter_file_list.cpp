/*
 * Keeps the bar filters of all column profiles in memory and moves them to and from numbered INI
 * sections. The unique_ptr vector owns the filters; the last-added pointer and the name list only
 * borrow them, so removal has to drop those before a filter is freed. Lookups for a profile take
 * the profile's file name from the document and walk the vector in list order. Loading appends to
 * what is there, while saving builds a complete new file. The name list is a snapshot that
 * UpdateNameList has to rebuild after changes.
 */
#include "document/styles/filter_file_list.h"

#include "document/plan/bar_document.h"
#include "document/profiles/profil_def.h"
#include "document/styles/side_file.h"
#include "foundation/ini_file.h"
#include "foundation/text_compare.h"

#include <QFileInfo>

#include <algorithm>

namespace
{

QString FileSection(int n)
{
    return QStringLiteral("FILE") + QString::number(n);
}

// The underscore keeps the two numbers apart: filter 1, condition 11 gives FIELD1_11, while filter
// 11, condition 1 gives FIELD11_1.
QString FieldSection(int n, int m)
{
    return QStringLiteral("FIELD%1_%2").arg(n).arg(m);
}

} // namespace

TKX_FilterFileList::TKX_FilterFileList(TKX_BarDocument *document) : m_document(document) {}

TKX_FilterFileList::~TKX_FilterFileList() = default;

TKX_FilterFile *TKX_FilterFileList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

int TKX_FilterFileList::AddFilter(const QString &name, const QString &profileFile)
{
    auto filter = std::make_unique<TKX_FilterFile>(this);
    filter->Name = name;
    filter->ProfileFile = profileFile;
    // Taken before the move, which leaves the local pointer null. The filter itself stays at its
    // address when the vector grows, so borrowed pointers remain valid until the filter is
    // removed.
    m_lastAdded = filter.get();
    m_items.push_back(std::move(filter));
    // Counts additions, not filters present: RemoveFilter leaves it alone and only Clear sets it
    // back to 0.
    ++m_addedCount;
    return Count() - 1;
}

bool TKX_FilterFileList::NameExists(const TKX_FilterFile &filter) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&filter](const auto &other) {
        // The filter is told apart by its address, so it does not count as its own duplicate. Both
        // texts are compared with letter case, unlike the profile match in IsForProfile.
        return other.get() != &filter && other->ProfileFile == filter.ProfileFile && other->Name == filter.Name;
    });
}

void TKX_FilterFileList::DeactivateAll()
{
    for (const auto &filter : m_items)
        if (filter->Active())
            filter->SetActive(false);
}

QString TKX_FilterFileList::GetActiveFilterName() const
{
    for (const auto &filter : m_items)
        if (filter->Active())
            return filter->Name;
    return {};
}

void TKX_FilterFileList::RemoveFilter(int index)
{
    if (index < 0 || index >= Count())
        return;
    // The name list holds raw pointers, so it is emptied before the filter dies. Filters behind
    // the index move down one place, which makes indexes held by callers stale.
    m_nameList.clear();
    if (m_lastAdded == m_items[size_t(index)].get())
        m_lastAdded = nullptr;
    m_items.erase(m_items.begin() + index);
}

void TKX_FilterFileList::Clear()
{
    m_nameList.clear();
    m_lastAdded = nullptr;
    m_addedCount = 0;
    m_items.clear();
}

QString TKX_FilterFileList::CurrentProfileFile() const
{
    return m_document ? QFileInfo(m_document->Profile().FileName()).fileName() : QString();
}

bool TKX_FilterFileList::IsForProfile(const TKX_FilterFile &filter, const QString &profileFile) const
{
    // Without a document the current profile is an empty text, which would match filters whose
    // profile file is empty; the document test rules that out.
    return m_document && filter.ProfileFile.compare(profileFile, Qt::CaseInsensitive) == 0;
}

int TKX_FilterFileList::CountForProfile() const
{
    const QString profile = CurrentProfileFile();
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [&](const auto &filter) { return IsForProfile(*filter, profile); }));
}

TKX_FilterFile *TKX_FilterFileList::GetForProfile(int n) const
{
    const QString profile = CurrentProfileFile();
    for (const auto &filter : m_items)
        if (IsForProfile(*filter, profile) && n-- == 0)
            return filter.get();
    return nullptr;
}

void TKX_FilterFileList::UpdateNameList()
{
    m_nameList.clear();
    const QString profile = CurrentProfileFile();
    for (const auto &filter : m_items)
        if (IsForProfile(*filter, profile))
            m_nameList.emplace_back(filter->Name, filter.get());
    // The stable sort leaves names that differ only in case in their list order.
    std::stable_sort(m_nameList.begin(), m_nameList.end(), [](const auto &a, const auto &b) {
        return CompareTextIgnoringCase(a.first, b.first) < 0;
    });
}

void TKX_FilterFileList::ReadFrom(const TKX_IniFile &ini)
{
    // The first missing number ends the reading: with FILE0, FILE1 and FILE3 the last is not read.
    // The same holds for the conditions of each filter. Existing filters are kept, so reading the
    // same file twice without Clear doubles them.
    for (int n = 0; ini.SectionExists(FileSection(n)); ++n) {
        const QString section = FileSection(n);
        TKX_FilterFile &filter = *GetItem(AddFilter(ini.ReadString(section, QStringLiteral("FileName")),
                                                   ini.ReadString(section, QStringLiteral("ProfileName"))));
        for (int m = 0; ini.SectionExists(FieldSection(n, m)); ++m) {
            const QString field = FieldSection(n, m);
            // Read as int so that the range test below sees the whole number; cast to quint8
            // first, 257 would pass for 1. A value outside the range becomes foEqual.
            const int op = ini.ReadInteger(field, QStringLiteral("Bedingung"), 0);
            filter.AddField(ini.ReadString(field, QStringLiteral("Spalte")),
                            ini.ReadInteger(field, QStringLiteral("Position"), 0),
                            ini.ReadBool(field, QStringLiteral("VarField"), false),
                            ini.ReadInteger(field, QStringLiteral("UndOder"), 0),
                            ini.ReadString(field, QStringLiteral("Value")),
                            quint8(op >= foEqual && op <= foNotContains ? op : foEqual));
        }
    }
}

void TKX_FilterFileList::LoadFromFile()
{
    if (Path.isEmpty())
        return;
    // SaveToFile derives its path in the same way; change both together, or filters are saved to
    // one file and loaded from another.
    const QString path = SideFilePath(QFileInfo(Path).path(), QFileInfo(Path).fileName());
    if (!QFileInfo::exists(path))
        return;
    ReadFrom(TKX_IniFile(path));
}

void TKX_FilterFileList::WriteTo(TKX_IniFile &ini) const
{
    // Numbering follows the list index without gaps, as ReadFrom needs. The key names have to stay
    // the same in both methods.
    for (int n = 0; n < Count(); ++n) {
        const TKX_FilterFile &filter = *m_items[size_t(n)];
        const QString section = FileSection(n);
        ini.WriteString(section, QStringLiteral("FileName"), filter.Name);
        ini.WriteString(section, QStringLiteral("ProfileName"), filter.ProfileFile);
        for (int m = 0; m < filter.Count(); ++m) {
            const TKX_FilterField &field = *filter.GetField(m);
            const QString fieldSection = FieldSection(n, m);
            ini.WriteString(fieldSection, QStringLiteral("Spalte"), field.Spalte);
            ini.WriteInteger(fieldSection, QStringLiteral("Position"), field.Position);
            ini.WriteInteger(fieldSection, QStringLiteral("Bedingung"), field.Bedingung);
            ini.WriteString(fieldSection, QStringLiteral("Value"), field.Value);
            ini.WriteInteger(fieldSection, QStringLiteral("UndOder"), field.UndOder);
            ini.WriteBool(fieldSection, QStringLiteral("VarField"), field.VarField);
        }
    }
}

bool TKX_FilterFileList::SaveToFile()
{
    // Without a path there is nothing to save to, and that counts as success.
    if (Path.isEmpty())
        return true;
    const QString path = SideFilePath(QFileInfo(Path).path(), QFileInfo(Path).fileName());
    // The file is written anew as a whole; the old one stays until the new one is complete.
    TKX_IniFile ini;
    // WriteTo erases nothing, so it needs an empty INI object: after a drop from three filters to
    // two, a FILE2 left from the old file would be read back as a filter.
    WriteTo(ini);
    return SaveSideFile(ini, path);
}
