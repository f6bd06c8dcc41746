#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// The header of a settings file (*.SET): its display name and type from [System], and the
// 16 x 16 icon of the type.
class TKX_SettingFileHeader
{
public:
    // Reads the header of the file (see ReadHeader); the icon starts blank.
    explicit TKX_SettingFileHeader(const QString &filePath);

    QString Name;
    QString FilePath;

    QString Typ() const { return m_typ; }
    const QImage &Icon() const { return m_icon; }

    // When the file exists: Name and Typ from its [System] section; a file without Typ gets the
    // type "USERDEF". A missing file leaves Name and Typ empty and the icon blank.
    void ReadHeader();
    // When the text differs from the type: the type becomes its upper-case form and the icon the
    // picture of that name, or the "USERDEF" picture when the program has none.
    void SetTyp(const QString &typ);

private:
    QString m_typ;
    QImage m_icon;
};

// The headers of the *.SET files of a folder, sorted by Name (case ignored). The names are kept
// unique: a file whose Name is taken already gets a suffix, and the new name is written into the
// file.
class TKX_SettingFileHeaderList
{
public:
    // Reads the folder's *.SET files in the order of their file names, so that the suffixes are
    // the same on every machine. An empty folder gives an empty list.
    explicit TKX_SettingFileHeaderList(const QString &folder);
    ~TKX_SettingFileHeaderList();
    TKX_SettingFileHeaderList(const TKX_SettingFileHeaderList &) = delete;
    TKX_SettingFileHeaderList &operator=(const TKX_SettingFileHeaderList &) = delete;

    int Count() const { return static_cast<int>(m_headers.size()); }
    // nullptr out of range.
    const TKX_SettingFileHeader *Header(int index) const;
    // Index of the header with that Name (case ignored); -1 when none.
    int IndexOf(const QString &name) const;

    QString Folder() const { return m_folder; }

    // Frees every header.
    void Clear();

private:
    void Add(std::unique_ptr<TKX_SettingFileHeader> header);

    QString m_folder;
    std::vector<std::unique_ptr<TKX_SettingFileHeader>> m_headers;
};

// One entry of a picture drop-down that offers settings files.
struct TKX_ImageComboEntry {
    QImage Icon;         // the type icon, its bottom-left colour made transparent
    QString Value;       // the file path
    QString Description; // the Name
};

// The entries for a settings-file drop-down, in list order. The values keep the paths' letter
// case (the file system may tell them apart); a drop-down looks a value up without regard to
// case.
std::vector<TKX_ImageComboEntry> ProfileImageComboEntries(const TKX_SettingFileHeaderList &headers);
