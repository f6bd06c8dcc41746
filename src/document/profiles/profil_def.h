#pragma once

#include "document/profiles/field_list.h"
#include "foundation/types.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class TKX_FormularList;

// The settings of a column that TKX_ProfilDef::AddField makes.
struct TKX_NewColumn {
    QString Prefix = QStringLiteral("Spalte");
    QString Name;
    int Position = 0;
    int DataType = 0;
    int Length = 0;
    int Decimals = 0;
    int AlignmentIndex = 0;
    int Link = 0;
    int FieldPos = 0;
    bool Visible = true;
    bool Caption = false;
    bool UseNameInCapt = false;
    int IndexInCapt = -1;
    bool AutoSize = false;
    bool MergeCol = false;
    bool ReadOnly = false;
    bool NotModify = false;
};
class TKX_IniFile;

// A column profile: the ordered columns of a plan's activity table with their print forms,
// stored one per file (*.KVF) in the profile folder. The plan document owns one; the profile
// list and the editors load many.
//
// File layout: [System] (Type, Version, Typ), [Profil] (Profil and the numbered column keys),
// [Formulare] and one section per print form.
class TKX_ProfilDef : public TKX_FieldList
{
public:
    static constexpr const char *kFallbackFileName = "ZIVIZAV.KVF";
    static constexpr const char *kFileTypeText = "Brentwick Korvina KVF";
    static constexpr const char *kCurrentVersion = "3.0";

    TKX_ProfilDef();
    ~TKX_ProfilDef() override;

    TKX_ProfilDef *AsProfil() override { return this; }
    const TKX_ProfilDef *AsProfil() const override { return this; }

    // ---- file ---------------------------------------------------------------------------------
    // The profile folder; empty or ending with a path delimiter.
    QString Folder() const { return m_folder; }
    void SetFolder(const QString &folder);
    // Stores the name part of the path; the folder part is taken only while the profile has no
    // folder yet. Stored paths may use "\" or "/".
    void SetFileName(const QString &path);
    // The file name without folder.
    QString FileName() const { return m_fileName; }
    // Folder (with a delimiter) plus file name; empty without a file name.
    QString GetFullFileName() const;
    // Date and time of the file when it was last read or written (0 when unknown).
    TDateTime FileDate() const { return m_fileDate; }

    // ---- header -------------------------------------------------------------------------------
    QString ProfilName() const { return m_profilName; }
    void SetProfilName(const QString &name);
    // [System] Type as read ("Brentwick Korvina KVF").
    QString TypeText() const { return m_typeText; }
    QString Version() const { return m_version; }
    void SetVersion(const QString &version) { m_version = version; }
    // The profile type such as "PT_ZIVIZAV", stored in upper case.
    QString ProfilType() const { return m_profilType; }
    void SetProfilType(const QString &type);
    // 0-6, 0 for a type not in the list.
    int GetProfilTypeIndex() const;
    // The 16x16 icon of the type (null when the type has none).
    QImage Icon() const { return m_icon; }
    // The profile is the selected one of a profile list.
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    // ---- parts ----------------------------------------------------------------------------------
    TKX_FormularList &Formulars() { return *m_formulars; }
    const TKX_FormularList &Formulars() const { return *m_formulars; }
    // The columns whose value is shown in a bar's hint, in hint order (not owned).
    const std::vector<TKX_ProfilField *> &CaptionList() const { return m_captionList; }

    // ---- columns --------------------------------------------------------------------------------
    using TKX_FieldList::AddField;
    // Makes a column named prefix + number (the column count + 1, or the next number that no
    // column uses), sets the given values through the setters (FileIndex takes the position),
    // appends it and counts a change.
    TKX_ProfilField *AddField(const TKX_NewColumn &settings);
    // Adds the system columns that are missing: with withCore also activity, duration, start
    // and end; always the duration in minutes, start and end time and the link text column.
    // On a profile of another version than "3.0" it also moves the shown-number columns to
    // the front and raises the version to "3.0".
    void AddSystemColumns(bool withCore);

    // Finds the column by display name ignoring case; refuses a missing or fixed column without
    // changing anything; otherwise takes it out of the printed columns of every form and
    // removes it.
    bool DeleteByName(const QString &name) override;

    // One more than the highest number that ends an internal name (a name without trailing
    // digits counts as 0); 1 for a profile without columns.
    int GetNextColumnNumber() const;
    // Fills the bar-text list anew from the columns whose bar text has a position.
    void RebuildBarTexts();
    // Same number of columns, and every column found in the other by display name (ignoring
    // case) with the same link kind.
    bool HasSameColumns(const TKX_ProfilDef &other) const;

    // ---- changes ------------------------------------------------------------------------------
    // Own counter above 0, or the printed columns of a form changed.
    bool IsModified() const override;
    // Own counter plus the counters of the forms' printed columns.
    int TotalChangeCount() const;
    // Clears the own counter and those of the forms' printed columns.
    void ClearAllChanged();

    // ---- copy and files -----------------------------------------------------------------------
    // Copies name, file name, active flag and type, and replaces columns and forms by copies of
    // the other's. Folder and version stay.
    void Assign(const TKX_ProfilDef &other);

    // Reads the profile file (found in the folder without regard to case; a missing file falls
    // back once to "ZIVIZAV.KVF" in the same folder). True when a file was read. A freshly
    // loaded profile is not modified.
    bool LoadFromFile();
    // Writes the profile with its forms in the given version, keeping the previous file under
    // its backup name. The file is replaced atomically: a failed save leaves the old file,
    // keeps the change count, shows the warning and answers false.
    bool SaveToFile(const QString &version = QString::fromLatin1(kCurrentVersion));
    // Reads only Type, Version, Typ and the profile name (and the file date) when the file
    // exists in the folder; the columns stay as they are. True when the file was read.
    bool ReadHeader();

    // The image of the profile file as SaveToFile would write it (for tests and the clipboard).
    void WriteToIni(TKX_IniFile &ini, const QString &version) const;

protected:
    void ForgetField(TKX_ProfilField *column) override;
    void FieldAdded(TKX_ProfilField *column) override;

private:
    friend class TKX_ProfilField;
    // Finds the profile file in the folder without regard to case; empty when missing.
    QString LocateFile(const QString &fileName) const;
    void ReadFromIni(const TKX_IniFile &ini);
    void RebuildCaptionList();
    bool IsNameTaken(const QString &intName) const;
    void TakeFileDate(const QString &path);

    QString m_folder;
    QString m_fileName;
    QString m_profilName;
    QString m_typeText;
    QString m_version = QString::fromLatin1(kCurrentVersion);
    QString m_profilType;
    QImage m_icon;
    bool m_active = false;
    TDateTime m_fileDate = 0;
    std::unique_ptr<TKX_FormularList> m_formulars;
    std::vector<TKX_ProfilField *> m_captionList;
};
