#pragma once

#include "document/styles/filter_file.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TKX_BarDocument;
class TKX_IniFile;

// The bar filters of the filter file, for every column profile; the document keeps one list.
// The list owns its filters; at most one of them is active.
class TKX_FilterFileList
{
public:
    explicit TKX_FilterFileList(TKX_BarDocument *document = nullptr);
    ~TKX_FilterFileList();
    TKX_FilterFileList(const TKX_FilterFileList &) = delete;
    TKX_FilterFileList &operator=(const TKX_FilterFileList &) = delete;

    TKX_BarDocument *Document() const { return m_document; }
    void SetDocument(TKX_BarDocument *document) { m_document = document; }

    // The filter file ("BRENT.FLT" in the program's settings folder).
    QString Path;

    int Count() const { return int(m_items.size()); }
    // Null out of range.
    TKX_FilterFile *GetItem(int index) const;
    // Appends a new filter and answers its index.
    int AddFilter(const QString &name, const QString &profileFile);
    TKX_FilterFile *LastAdded() const { return m_lastAdded; }
    int AddedCount() const { return m_addedCount; }
    // True when another filter has the same profile file and the same name (exact).
    bool NameExists(const TKX_FilterFile &filter) const;
    // Frees the filter at the index (nothing out of range); the name list is emptied, to be
    // filled again.
    void RemoveFilter(int index);
    void DeactivateAll();
    // The name of the first active filter; empty when none.
    QString GetActiveFilterName() const;
    void Clear();

    // The filters of the document's current profile (by its file name, letter case ignored).
    int CountForProfile() const;
    // The n-th of them (from 0); null when there are fewer.
    TKX_FilterFile *GetForProfile(int n) const;
    // Fills the name list with the names of those filters, sorted.
    void UpdateNameList();
    const std::vector<std::pair<QString, TKX_FilterFile *>> &NameList() const { return m_nameList; }

    // Reads the filters from the filter file; nothing without path or file.
    void LoadFromFile();
    void ReadFrom(const TKX_IniFile &ini);
    // Writes all filters into the filter file, replacing it; a failed write keeps the old file,
    // tells the user and answers false (the filters stay in memory).
    bool SaveToFile();
    void WriteTo(TKX_IniFile &ini) const;

private:
    bool IsForProfile(const TKX_FilterFile &filter, const QString &profileFile) const;
    QString CurrentProfileFile() const;

    TKX_BarDocument *m_document = nullptr;
    TKX_FilterFile *m_lastAdded = nullptr;
    int m_addedCount = 0;
    std::vector<std::unique_ptr<TKX_FilterFile>> m_items;
    std::vector<std::pair<QString, TKX_FilterFile *>> m_nameList;
};

// The name of the filter file.
inline constexpr const char *kFilterFileName = "BRENT.FLT";
