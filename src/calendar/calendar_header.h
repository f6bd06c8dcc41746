#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// The head of a calendar file (name, country, code, flag), read quickly from its first lines so
// that dialogs can offer the calendars of a folder without loading them.
class TKX_CalendarHeader
{
public:
    TKX_CalendarHeader();

    QString Name() const { return m_name; }
    QString Country() const { return m_country; }
    QString CountryCode() const { return m_countryCode; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }
    const QImage &Flag() const { return m_flag; }

    // As the calendar's: Deutschland, Österreich and Schweiz bring their flag.
    void SetCountry(const QString &country);
    // Upper-cased; the flag "FLAG_" + code.
    void SetCountryCode(const QString &code);

    // Reads name, country and code from the first five lines of the file; keys further down
    // are not seen. False when the file cannot be read.
    bool ReadHeader();

private:
    QString m_name;
    QString m_country;
    QString m_countryCode;
    QString m_fileName;
    QImage m_flag;
};

// The headers of all "*.CAL" files of a folder, sorted by country name and calendar name.
class TKX_CalendarHeaderList
{
public:
    TKX_CalendarHeaderList();
    ~TKX_CalendarHeaderList();
    TKX_CalendarHeaderList(const TKX_CalendarHeaderList &) = delete;
    TKX_CalendarHeaderList &operator=(const TKX_CalendarHeaderList &) = delete;

    QString Folder() const { return m_folder; }
    void SetFolder(const QString &folder) { m_folder = folder; }

    // Replaces the headers with those of the folder's calendar files. A second calendar with
    // the same country and name is not listed.
    void ScanFolder();
    int Count() const { return static_cast<int>(m_headers.size()); }
    // The header at an index; null out of range.
    const TKX_CalendarHeader *GetHeader(int index) const;

private:
    QString m_folder;
    std::vector<std::unique_ptr<TKX_CalendarHeader>> m_headers;
};
