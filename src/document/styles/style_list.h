#pragma once

#include "document/styles/style.h"
#include "foundation/brush_style.h"
#include "foundation/types.h"

#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QRect;
class TKX_BarDocument;
class TKX_GroupList;
class TKX_IniFile;

// One style group: the styles of one section of the style file, in their order. The group's
// caption names its section ("000 Standard"). The list owns its styles.
class TKX_StyleList
{
public:
    explicit TKX_StyleList(TKX_BarDocument *document = nullptr);
    ~TKX_StyleList();
    TKX_StyleList(const TKX_StyleList &) = delete;
    TKX_StyleList &operator=(const TKX_StyleList &) = delete;

    QString Caption;
    QString CaptionPrefix = QStringLiteral("Stil"); // of the captions of new styles
    TColor DefaultColor = 0;                          // of new styles given colour -1
    bool EventsSuppressed = false;                    // mutes OnStyleListChanged

    TKX_BarDocument *Document() const { return m_document; }
    void SetDocument(TKX_BarDocument *document) { m_document = document; }
    // The group list the group belongs to (null for a group of its own).
    TKX_GroupList *Groups() const { return m_groups; }
    void SetGroups(TKX_GroupList *groups) { m_groups = groups; }

    int Count() const { return int(m_items.size()); }
    // Null out of range.
    TKX_Style *GetStyle(int index) const;
    // Appends the style and makes this its group; answers its index.
    int AddStyle(std::unique_ptr<TKX_Style> style);
    // -1 for null or when a style with the same serial is in the group already (the style then
    // stays with the caller); else AddStyle.
    int AddUnique(std::unique_ptr<TKX_Style> &style);
    // Appends a new style (see the source for its defaults) and reports the change.
    int NewStyle(const QString &caption, int priority, double serial, TColor color, TKX_BrushStyle brushStyle,
                 bool milestone, bool fixedMilestone, const QString &columnValues);
    // Removes the first style with the serial (false when none); the chart repaints and the
    // change is reported either way.
    bool DeleteStyle(double serial);
    // The style with exactly that serial; null when none. Linear in the group's styles.
    TKX_Style *FindBySerial(double serial) const;
    void Clear();

    // The swatch of the style with the serial in the rectangle: a bar, or a diamond for a
    // milestone (with a black dot for a fixed one). Nothing without a painter or style.
    void PaintStyleSymbol(QPainter *painter, const QRect &rect, double serial) const;

    // Reads the group's styles from the style file in the folder (a group without styles of
    // its own takes the old common section, see the source).
    void LoadFromFile(const QString &folder);
    // Writes the group's section into the style file in the folder, the previous file kept
    // as its backup copy. False (reported) when the file cannot be written.
    bool SaveToFile(const QString &folder);
    // The same on a file image (no backup, no saving).
    void ReadFrom(const TKX_IniFile &ini);
    void WriteTo(TKX_IniFile &ini) const;

    // Repaints the chart of the group's document, when it has one.
    void RepaintChart() const;

private:
    void FireChanged() const;
    bool ReadsCommonSection(const TKX_IniFile &ini) const;

    TKX_BarDocument *m_document = nullptr;
    TKX_GroupList *m_groups = nullptr;
    std::vector<std::unique_ptr<TKX_Style>> m_items;
};

// The name of the style file and its sections.
inline constexpr const char *kStyleFileName = "BRENT.STE";
inline constexpr const char *kStyleGroupsSection = "GROUPS";
inline constexpr const char *kCommonStylesSection = "STYLES";
