#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The quick header of a profile file: its name and type, read from the first lines of the
// file without loading the columns. The dialogs that create plans, templates, imports and
// filters pick profiles from these.
class TKX_ProfilHeader
{
public:
    TKX_ProfilHeader() = default;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }
    QString ProfilName() const { return m_profilName; }
    QString ProfilType() const { return m_profilType; }
    // Stored in upper case; the icon follows the type.
    void SetProfilType(const QString &type);
    bool Selected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    QImage Icon() const { return m_icon; }

    // Scans at most the first 80 lines: a line containing "TYP=" (upper case) gives the type,
    // the first line containing "PROFIL=" the name and ends the scan. A file without a type
    // is a PT_ZIVIZAV profile; a missing or unreadable file a PT_USER one. The file is looked
    // up without regard to case.
    void ReadHeader();

private:
    QString m_fileName;
    QString m_profilName;
    QString m_profilType;
    bool m_selected = false;
    QImage m_icon;
};

// The headers of all profile files of a folder, sorted by profile name (letter case ignored).
class TKX_ProfilHeaderList
{
public:
    TKX_ProfilHeaderList();
    ~TKX_ProfilHeaderList();
    TKX_ProfilHeaderList(const TKX_ProfilHeaderList &) = delete;
    TKX_ProfilHeaderList &operator=(const TKX_ProfilHeaderList &) = delete;

    QString Folder() const { return m_folder; }
    void SetFolder(const QString &folder);
    // The standard profile's file name (without folder); the scan marks its header selected.
    QString ActiveFile() const { return m_selectedFile; }
    void SetActiveFile(const QString &fileName);

    // Reads the header of every *.KVF file of the folder (letter case ignored); the list is not
    // emptied first. Afterwards all headers stand in name order.
    void ScanFolder();

    int Count() const { return static_cast<int>(m_headers.size()); }
    // The header at an index; null for a bad index.
    TKX_ProfilHeader *GetHeader(int index) const;
    // The profile names in list order.
    QStringList Names() const;

private:
    QString m_folder;
    QString m_selectedFile;
    std::vector<std::unique_ptr<TKX_ProfilHeader>> m_headers;
};
