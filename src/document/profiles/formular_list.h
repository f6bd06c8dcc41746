#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TKX_FormularDef;
class TKX_IniFile;
class TKX_ProfilDef;

// The print forms of one profile, in file order. Form names are compared without regard to
// case everywhere, as the sections of the file are: two forms whose names differ only in case
// cannot both exist.
class TKX_FormularList
{
public:
    explicit TKX_FormularList(TKX_ProfilDef *profil);
    ~TKX_FormularList();
    TKX_FormularList(const TKX_FormularList &) = delete;
    TKX_FormularList &operator=(const TKX_FormularList &) = delete;

    TKX_ProfilDef *Profil() const { return m_profil; }
    int Count() const { return static_cast<int>(m_forms.size()); }
    // The form at an index, null for a bad index.
    TKX_FormularDef *GetFormular(int index) const;
    TKX_FormularDef *FindByName(const QString &name) const;
    bool ContainsName(const QString &name) const { return FindByName(name) != nullptr; }
    int IndexOf(const TKX_FormularDef *form) const;

    // Adds an empty form of that name: 0, or -1 when a form of that name exists or the name
    // cannot be a form name. Counts one change in both cases.
    int AddFormular(const QString &name);
    // Appends a form object and counts a change; its index, or -1 (and the form is dropped)
    // when its name is taken or unusable.
    int AddFormularDef(std::unique_ptr<TKX_FormularDef> form);
    // Frees and removes the form of that name; counts a change in every case.
    void DeleteFormular(const QString &name);
    void ClearFormulars();

    // The form chosen for printing, when it is still in the list; else null.
    TKX_FormularDef *GetActiveFormular() const;
    void SetActiveFormular(TKX_FormularDef *form) { m_active = form; }

    // The names read from [Formulare] by the last load.
    QStringList Names() const { return m_names; }

    // Reads [Formulare] (keys 1, 2, ... up to the first gap) and every form it names.
    void LoadFromFile(const TKX_IniFile &ini, const QString &fileVersion);
    // Writes [Formulare] with the forms in list order and each form's section.
    void SaveToFile(TKX_IniFile &ini) const;
    // Appends a copy of every form of the other list.
    void AssignFrom(const TKX_FormularList &other);

    // A name the profile file can hold as a section of its own: not empty, without brackets
    // or line breaks, and none of the file's own sections (System, Profil, Formulare).
    static bool IsValidName(const QString &name);

private:
    TKX_ProfilDef *m_profil;
    std::vector<std::unique_ptr<TKX_FormularDef>> m_forms;
    TKX_FormularDef *m_active = nullptr; // not owned; checked against the list when asked
    QStringList m_names;
};
