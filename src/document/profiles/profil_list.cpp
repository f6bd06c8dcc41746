/*
 * Keeps the fully loaded profiles of one folder in display order and carries out loading, adding,
 * saving and deleting on them. The list owns the profiles, so a pointer from GetProfil is valid
 * only until its profile is removed. The active profile is held twice, as a flag on the profile
 * and as m_activeIndex, so whatever moves or removes entries has to renew the index. SetFolder
 * comes first, since LoadFolder and SaveChanged do nothing without a folder.
 */
#include "document/profiles/profil_list.h"

#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_types.h"
#include "foundation/file_lookup.h"
#include "foundation/file_name_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace
{

// Padding puts the shorter name first whatever the files are called: "Plan" with its 36 blanks
// sorts before "Plan 2", because a blank precedes "2". A name over 40 characters is not cut; the
// file name then follows it directly.
QString DisplayKey(const TKX_ProfilDef &p)
{
    return p.ProfilName().leftJustified(40, u' ') + p.FileName();
}

} // namespace

QStringList ProfileFilesInFolder(const QString &folder)
{
    QStringList out;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Hidden and system files are listed as well, so a profile with such an attribute still
    // appears.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &e : entries)
        if (e.endsWith(QLatin1String(".KVF"), Qt::CaseInsensitive))
            out.append(e);
    return out;
}

TKX_ProfilList::TKX_ProfilList() = default;

TKX_ProfilList::~TKX_ProfilList() = default;

void TKX_ProfilList::SetFolder(const QString &folder)
{
    m_folder = ProfileFolderPath(folder);
}

TKX_ProfilDef *TKX_ProfilList::GetProfil(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_profiles[index].get();
}

void TKX_ProfilList::LoadFolder()
{
    if (m_folder.isEmpty())
        return;
    for (const QString &file : ProfileFilesInFolder(m_folder)) {
        // m_singleFile is kept as it was given, so it is reduced to the stored form here before
        // the comparison with a bare file name.
        if (!m_singleFile.isEmpty() && file.compare(StoredFileName(m_singleFile), Qt::CaseInsensitive) != 0)
            continue;
        auto profil = std::make_unique<TKX_ProfilDef>();
        profil->SetFolder(m_folder);
        profil->SetFileName(file);
        profil->LoadFromFile();
        profil->SetActive(!m_activeFile.isEmpty() && file.compare(m_activeFile, Qt::CaseInsensitive) == 0);
        m_profiles.push_back(std::move(profil));
    }
    Reorder();
}

void TKX_ProfilList::Reorder()
{
    std::stable_sort(m_profiles.begin(), m_profiles.end(), [](const auto &a, const auto &b) {
        return DisplayKey(*a).compare(DisplayKey(*b), Qt::CaseInsensitive) < 0;
    });
    RenewActiveIndex();
}

void TKX_ProfilList::RenewActiveIndex()
{
    m_activeIndex = -1;
    // With several active profiles the last one in display order gives the index.
    for (int i = 0; i < Count(); ++i)
        if (m_profiles[i]->Active())
            m_activeIndex = i;
}

void TKX_ProfilList::SetActiveFile(const QString &fileName)
{
    m_activeFile = StoredFileName(fileName);
    for (const auto &p : m_profiles)
        p->SetActive(!m_activeFile.isEmpty() &&
                     p->FileName().compare(m_activeFile, Qt::CaseInsensitive) == 0);
    RenewActiveIndex();
}

bool TKX_ProfilList::ContainsName(const QString &name) const
{
    return std::any_of(m_profiles.begin(), m_profiles.end(),
                       [&](const auto &p) { return p->ProfilName() == name; });
}

int TKX_ProfilList::AddNewProfile(const QString &name)
{
    if (ContainsName(name))
        return -1;
    // The new profile has no file name yet; SaveChanged gives it one when it saves the profile.
    auto profil = std::make_unique<TKX_ProfilDef>();
    profil->SetFolder(m_folder);
    profil->SetProfilName(name);
    profil->Formulars().AddFormular(QStringLiteral("Standard"));
    return AddProfil(std::move(profil));
}

int TKX_ProfilList::AddProfil(std::unique_ptr<TKX_ProfilDef> profil)
{
    if (!profil)
        return -1;
    // Sorting moves the owning pointers, not the profile itself, so its address still identifies
    // the entry after Reorder.
    const TKX_ProfilDef *raw = profil.get();
    m_profiles.push_back(std::move(profil));
    Reorder();
    for (int i = 0; i < Count(); ++i)
        if (m_profiles[i].get() == raw)
            return i;
    return -1;
}

void TKX_ProfilList::MakeUniqueFileName(TKX_ProfilDef &profil) const
{
    const QString name = FirstFreeFileName(m_folder, profil.ProfilName(), QStringLiteral(".KVF"));
    if (profil.Folder().isEmpty())
        profil.SetFolder(m_folder);
    profil.SetFileName(name);
}

bool TKX_ProfilList::SaveChanged()
{
    if (m_folder.isEmpty())
        return true;
    bool allSaved = true;
    for (const auto &p : m_profiles) {
        if (!p->IsModified())
            continue;
        if (p->Folder().isEmpty())
            p->SetFolder(m_folder);
        if (p->FileName().isEmpty())
            MakeUniqueFileName(*p);
        // A failed save does not stop the loop; the remaining profiles still get their turn.
        // m_savedFiles grows from call to call.
        if (p->SaveToFile(QStringLiteral("3.0")))
            m_savedFiles.append(p->FileName());
        else
            allSaved = false;
    }
    return allSaved;
}

int TKX_ProfilList::DeleteProfile(int index)
{
    if (index < 0 || index >= Count())
        return drNotFound;
    // p refers to the profile in the list, so the file has to be dealt with before the erase
    // destroys it.
    const TKX_ProfilDef &p = *m_profiles[index];
    int result = drDeleted;
    if (!p.FileName().isEmpty()) {
        const QString folder = p.Folder().isEmpty() ? m_folder : p.Folder();
        const QString path = FindInFolder(folder.isEmpty() ? QStringLiteral(".") : folder, p.FileName());
        if (path.isEmpty())
            result = drNotFound;
        else if (!QFile::remove(path))
            result = drAccessDenied;
    }
    m_profiles.erase(m_profiles.begin() + index);
    // Entries behind the removed one move up a place: deleting index 1 turns an active index of 3
    // into 2.
    RenewActiveIndex();
    return result;
}

int TKX_ProfilList::CountChanges()
{
    if (m_folder.isEmpty())
        return 0;
    int total = 0;
    for (const auto &p : m_profiles)
        total += p->TotalChangeCount();
    m_lastChangeCount = total;
    return total;
}

QString TKX_ProfilList::FindMatchingProfileFile(const TKX_ProfilDef &profil) const
{
    // The given profile may itself be in the list; it is left out by address so that it is not
    // reported as its own match.
    for (const auto &p : m_profiles)
        if (p.get() != &profil && p->HasSameColumns(profil))
            return p->FileName();
    return profil.FileName();
}
