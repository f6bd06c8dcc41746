/*
 * Owns the print forms of a profile as an ordered list and moves them to and from the profile
 * file. Adding, loading and copying all pass a name through IsValidName and FindByName first, so
 * none of them brings in a second form of one name or one that takes a section the file needs
 * itself. Lookups hand out plain pointers that the list still owns and that end with the form's
 * removal.
 */
#include "document/profiles/formular_list.h"

#include "document/profiles/formular_def.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_types.h"
#include "foundation/ini_file.h"

namespace
{

const QString kFormulare = QStringLiteral("Formulare");

} // namespace

TKX_FormularList::TKX_FormularList(TKX_ProfilDef *profil) : m_profil(profil) {}

TKX_FormularList::~TKX_FormularList() = default;

TKX_FormularDef *TKX_FormularList::GetFormular(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_forms[index].get();
}

TKX_FormularDef *TKX_FormularList::FindByName(const QString &name) const
{
    // Blanks around either name are ignored as well, so " A4" finds a form called "a4".
    const QString wanted = name.trimmed();
    for (const auto &f : m_forms)
        if (f->FormName().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

int TKX_FormularList::IndexOf(const TKX_FormularDef *form) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_forms[i].get() == form)
            return i;
    return -1;
}

bool TKX_FormularList::IsValidName(const QString &name)
{
    const QString t = name.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c == u'[' || c == u']' || c == u'\r' || c == u'\n')
            return false;
    for (const char *reserved : {"System", "Profil", "Formulare"})
        if (t.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

int TKX_FormularList::AddFormular(const QString &name)
{
    if (m_profil)
        m_profil->Changed();
    if (!IsValidName(name) || FindByName(name))
        return -1;
    m_forms.push_back(std::make_unique<TKX_FormularDef>(m_profil, name));
    return 0;
}

int TKX_FormularList::AddFormularDef(std::unique_ptr<TKX_FormularDef> form)
{
    if (!form || !IsValidName(form->FormName()) || FindByName(form->FormName()))
        return -1;
    m_forms.push_back(std::move(form));
    if (m_profil)
        m_profil->Changed();
    return Count() - 1;
}

void TKX_FormularList::DeleteFormular(const QString &name)
{
    if (m_profil)
        m_profil->Changed();
    const int i = IndexOf(FindByName(name));
    if (i < 0)
        return;
    // Erasing frees the form, and a later form could be given the same address; a pointer kept
    // here would then make that form look like the chosen one.
    if (m_active == m_forms[i].get())
        m_active = nullptr;
    m_forms.erase(m_forms.begin() + i);
}

void TKX_FormularList::ClearFormulars()
{
    m_active = nullptr;
    m_forms.clear();
}

TKX_FormularDef *TKX_FormularList::GetActiveFormular() const
{
    // m_active is compared by address and not dereferenced before it is found in the list.
    return IndexOf(m_active) >= 0 ? m_active : nullptr;
}

void TKX_FormularList::LoadFromFile(const TKX_IniFile &ini, const QString &fileVersion)
{
    m_names.clear();
    ClearFormulars();
    // m_names keeps the entries skipped below too: with "A4" and "a4" read, Names() has two
    // entries and Count() gives 1.
    m_names = ini.ReadNumbered(kFormulare, QString(), 1);
    for (const QString &name : m_names) {
        // The sections ignore case, so a second name differing only in case would read the
        // same section again.
        if (!IsValidName(name) || FindByName(name))
            continue;
        auto form = std::make_unique<TKX_FormularDef>(m_profil, name);
        form->LoadFromFile(ini, fileVersion);
        // Pushed directly, since AddFormularDef would count a change on the profile for each form
        // read.
        m_forms.push_back(std::move(form));
    }
}

void TKX_FormularList::SaveToFile(TKX_IniFile &ini) const
{
    QStringList names;
    for (const auto &f : m_forms)
        names.append(f->FormName());
    ini.WriteNumbered(kFormulare, QString(), names, 1);
    for (const auto &f : m_forms)
        f->SaveToFile(ini);
}

void TKX_FormularList::AssignFrom(const TKX_FormularList &other)
{
    if (&other == this)
        return;
    for (const auto &f : other.m_forms) {
        // Assign leaves the name out, so it is given here. If this list already has that name,
        // AddFormularDef drops the copy and the existing form stays as it is.
        auto copy = std::make_unique<TKX_FormularDef>(m_profil, f->FormName());
        copy->Assign(*f);
        AddFormularDef(std::move(copy));
    }
}
