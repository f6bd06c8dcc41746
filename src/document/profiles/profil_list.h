#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TKX_ProfilDef;

// All column profiles of one folder, loaded completely, for the profile editor and the imports
// that look for a fitting profile. The profiles stand in display order: by profile name padded
// to 40 characters, then by file name, letter case ignored.
class TKX_ProfilList
{
public:
    // Results of DeleteProfile (as a signed byte: 0, 254 and 255 as the program has always
    // reported them).
    static constexpr int drDeleted = 0;
    static constexpr int drAccessDenied = -2;
    static constexpr int drNotFound = -1;

    TKX_ProfilList();
    ~TKX_ProfilList();
    TKX_ProfilList(const TKX_ProfilList &) = delete;
    TKX_ProfilList &operator=(const TKX_ProfilList &) = delete;

    QString Folder() const { return m_folder; }
    void SetFolder(const QString &folder);
    // When set, LoadFolder loads only that file of the folder.
    QString SingleFile() const { return m_singleFile; }
    void SetSingleFile(const QString &fileName) { m_singleFile = fileName; }

    int Count() const { return static_cast<int>(m_profiles.size()); }
    // The profile at a display place; null for a bad index.
    TKX_ProfilDef *GetProfil(int index) const;

    // Loads every *.KVF file of the folder (letter case ignored) into a new profile and enters
    // it in display order; the list is not emptied first.
    void LoadFolder();

    // The standard profile's file name (without folder) and its place (-1 when none).
    QString ActiveFile() const { return m_activeFile; }
    int ActiveIndex() const { return m_activeIndex; }
    // Keeps the file name without folder and marks exactly the profiles of that file active.
    void SetActiveFile(const QString &fileName);

    // True when a profile has exactly that name (case counts).
    bool ContainsName(const QString &name) const;
    // A new empty profile with one print form "Standard"; -1 when the name is taken, else its
    // place in display order.
    int AddNewProfile(const QString &name);
    // Enters a profile made elsewhere; its place in display order.
    int AddProfil(std::unique_ptr<TKX_ProfilDef> profil);
    // Gives the profile the first free file name made from its name: up to six letters, a
    // number from 1, ".KVF".
    void MakeUniqueFileName(TKX_ProfilDef &profil) const;

    // Saves every modified profile in version "3.0" (naming new ones first) and records the
    // file names saved. True when every save succeeded.
    bool SaveChanged();
    // The names of the files SaveChanged wrote.
    QStringList SavedFiles() const { return m_savedFiles; }

    // Deletes the profile's file and removes the profile in every case: drDeleted,
    // drAccessDenied (the file could not be deleted) or drNotFound (no such file; also for a
    // bad index, which removes nothing). A profile without a file name gives drDeleted.
    int DeleteProfile(int index);

    // The sum of the change counters of all profiles (0 without a folder); also remembered.
    int CountChanges();
    int LastChangeCount() const { return m_lastChangeCount; }

    // The file name of the first profile with the same columns as the given one; the given
    // profile's own file name when none matches.
    QString FindMatchingProfileFile(const TKX_ProfilDef &profil) const;

private:
    // Puts the profiles in display order and renews the active index.
    void Reorder();
    void RenewActiveIndex();

    QString m_folder;
    QString m_activeFile;
    int m_activeIndex = -1;
    QString m_singleFile;
    std::vector<std::unique_ptr<TKX_ProfilDef>> m_profiles;
    QStringList m_savedFiles;
    int m_lastChangeCount = 0;
};

// Lists the profile files of a folder: the names of the entries that end in ".KVF", letter
// case ignored, in name order.
QStringList ProfileFilesInFolder(const QString &folder);
