#pragma once

#include "foundation/types.h"

#include <QString>

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_IniFile;
class TKX_StyleList;

// The style groups of the style file, in their order; each group is a TKX_StyleList named by
// its caption, which is also the name of its section in the file. The list owns its groups.
class TKX_GroupList
{
public:
    TKX_GroupList();
    ~TKX_GroupList();
    TKX_GroupList(const TKX_GroupList &) = delete;
    TKX_GroupList &operator=(const TKX_GroupList &) = delete;

    QString Folder;          // of the style file
    TColor DefaultColor = 0; // handed to new groups

    TKX_BarDocument *Document() const { return m_document; }
    // Sets the document of the list and of every group.
    void SetDocument(TKX_BarDocument *document);

    int Count() const { return int(m_items.size()); }
    // Null out of range.
    TKX_StyleList *GetGroup(int index) const;
    // Appends a new group with that caption; answers its index. A caption that cannot name a
    // section of its own is refused with a message and -1: an empty one, one with "]" or a
    // line break, one that names a section of the file itself, and one that another group has
    // already (letter case ignored, as the file's sections compare).
    int AddGroup(const QString &caption);
    // The group with exactly that caption; -1 when none.
    int IndexOfCaption(const QString &caption) const;
    void Clear();

    // Reads the group captions from the style file in Folder; a file without groups gives the
    // single group "000 Standard". The styles of the groups are read by each group.
    void LoadFromFile();
    void ReadFrom(const TKX_IniFile &ini);
    // Writes the group captions into the style file; false (reported) when it cannot be
    // written.
    bool SaveToFile();
    void WriteTo(TKX_IniFile &ini) const;
    // Removes a group's section from the style file in the folder and writes the file.
    bool EraseGroupSection(const QString &folder, const QString &caption);

    // The group that reads the old common section of styles: the first one whose own section
    // holds no styles; null when every group has its own.
    const TKX_StyleList *CommonSectionReader(const TKX_IniFile &ini) const;

private:
    bool IsUsableCaption(const QString &caption) const;

    TKX_BarDocument *m_document = nullptr;
    std::vector<std::unique_ptr<TKX_StyleList>> m_items;
};
