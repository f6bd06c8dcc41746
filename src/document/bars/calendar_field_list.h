#pragma once

#include "document/bars/calendar_field.h"
#include "foundation/fetch_memory.h"

#include <QHash>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
struct TKX_BarTextTemplate;
class TKX_ProfilDef;
class TKX_ProfilField;

// What every value of one column has in common: the column's names, its index in the profile
// and its data type when the value was made. The values of all bars made from one profile
// share one layout instead of each holding copies.
struct TKX_FieldSlot {
    QString intName;
    QString displayName;
    int fieldIndex = -1;
    quint8 dataType = 0;
    // No column before this one has the same internal name (compared ignoring case).
    bool firstOfName = true;
};
using TKX_FieldLayout = std::vector<TKX_FieldSlot>;

// What the values of one document share, made once for all its bars: the layout of its profile's
// columns and the font a value without a font of its own takes. The plan reader makes bars on
// several threads, so both are kept under a lock.
class TKX_FieldValueShares
{
public:
    // The layout of the profile's columns: the one made before while the columns are still
    // those, else one made anew.
    std::shared_ptr<const TKX_FieldLayout> LayoutOf(const TKX_ProfilDef &profile);
    // The font of a font text ("Arial;8;clBlack;"), read once while the text stays the same.
    TKX_ValueFontRef FontOfText(const QString &text);
    // The template of the profile's bar texts made last for the document's bars.
    std::shared_ptr<const TKX_BarTextTemplate> KeptBarTexts();
    void KeepBarTexts(std::shared_ptr<const TKX_BarTextTemplate> made);

private:
    std::mutex m_mutex;
    std::shared_ptr<const TKX_FieldLayout> m_layout;
    std::shared_ptr<const TKX_BarTextTemplate> m_barTexts;
    bool m_fontRead = false;
    QString m_fontText;
    TKX_ValueFontRef m_font;
};

// The column values of one bar, one per profile column; owns its values.
class TKX_CalendarFieldList
{
public:
    explicit TKX_CalendarFieldList(TKX_BarDocument *document = nullptr) : Document(document) {}
    // Values know their list: a list stays where it was made (Assign copies).
    TKX_CalendarFieldList(const TKX_CalendarFieldList &) = delete;
    TKX_CalendarFieldList &operator=(const TKX_CalendarFieldList &) = delete;
    ~TKX_CalendarFieldList() { Clear(); }

    // The profile the values were created from (the document's one profile, which is reloaded
    // in place and outlives its bars).
    TKX_ProfilDef *Profile() const { return m_profile; }
    void SetProfile(TKX_ProfilDef *profile) { m_profile = profile; }

    // One value per column of the profile: first the columns named "Spalte<n>" by ascending n,
    // then any other columns in profile order.
    void CreateFromProfile(TKX_ProfilDef *profile);
    // The same with the profile's layout made before (LayoutOf): the profile is not read.
    void CreateFromLayout(TKX_ProfilDef *profile, std::shared_ptr<const TKX_FieldLayout> layout);
    void Assign(const TKX_CalendarFieldList &source);
    void AssignValues(const TKX_CalendarFieldList &source);
    void Clear();
    int Count() const { return m_count; }
    // Asks memory for the values' storage (a bar about to be moved; see TKX_BarNode).
    void FetchValues() const
    {
        FetchBytes(m_items, sizeof(TKX_CalendarField) * size_t(m_count));
    }
    // The value at index (its Shown is cleared when its column is gone); null out of range.
    TKX_CalendarField *GetItem(int index) const;
    // The value without touching its Shown flag.
    TKX_CalendarField *At(int index) const
    {
        return m_items + index;
    }
    TKX_CalendarField *FindByName(QStringView intName) const;
    TKX_CalendarField *FindByDisplayName(const QString &name) const;
    int IndexOfName(const QString &name) const;
    TKX_CalendarField *FindByType(int linkKind) const;
    int IndexOfType(int linkKind) const;
    int IndexOfLinkKind(int linkKind) const;
    int IndexOfFieldType(int dataType) const;

    TKX_BarDocument *Document = nullptr;
    // The bar whose values these are (null for a list of its own): the texts of its core
    // values are made from it.
    TKX_BarNode *Bar = nullptr;

    // The shared part of a value of this list; null for a value of another list.
    const TKX_FieldSlot *SlotOf(const TKX_CalendarField &value) const;
    // The profile column of a value of this list; null when it has none. Reads nothing of the
    // value itself.
    TKX_ProfilField *ColumnOf(const TKX_CalendarField &value) const;

    // The profile's columns moved: the values of each column take the index that indexOf gives
    // for the column's internal name (a name it does not hold keeps its index). Lists that
    // shared their columns before share them after: pass the same `moved` for all lists.
    struct MovedColumns {
        QHash<QString, int> indexOf;
        std::vector<std::pair<std::shared_ptr<const TKX_FieldLayout>, std::shared_ptr<const TKX_FieldLayout>>>
            layouts; // the columns before and after, as made so far
    };
    void FollowColumnIndexes(MovedColumns &moved);

    // The key of the bar's core values and the formats that the texts of its values were last
    // brought up to date from (TKX_ValueServices::UpdateBarFieldTexts, an even number); 0 when
    // unknown: any change of a value's text clears it.
    quint64 MadeTextsKey() const { return m_madeTexts & ~quint64(1); }
    void SetMadeTextsKey(quint64 key) { m_madeTexts = key & ~quint64(1); }
    // True when no value holds a text still to be made (when first read): set once all were
    // made (TKX_ValueServices::MakePendingTexts), cleared with the key.
    bool AllTextsMade() const { return m_madeTexts & 1; }
    void SetAllTextsMade() { m_madeTexts |= 1; }

private:
    friend class TKX_CalendarField;
    // What the bar writes of its values changed (TKX_BarNode::ContentMark).
    void MarkBar() const;
    // IndexOfLinkKind by looking at every column.
    int SearchLinkKind(int linkKind) const;
    // The link kind of the value at the index, read from its column.
    int KindAt(int index) const;
    // Makes room for the values, fresh each (values stay where they are while the list holds
    // them, so that pointers to them stay valid).
    void MakeItems(int count);
    // The cell height of a value of this list (TKX_CalendarField::CellHeight).
    int CellHeightOf(const TKX_CalendarField &value) const
    {
        return m_cellHeights ? m_cellHeights[size_t(&value - m_items)] : 0;
    }
    void SetCellHeightOf(const TKX_CalendarField &value, qint16 height);

    // The values side by side (one allocation: a plan holds one per column and bar).
    TKX_CalendarField *m_items = nullptr;
    int m_count = 0;
    // A file names a bar's values in the order of its columns: FindByName tries the column after
    // the one it found last first. (Beside the count, where it takes no room of its own.)
    mutable std::atomic<int> m_nextFind{0};
    TKX_ProfilDef *m_profile = nullptr;
    std::shared_ptr<const TKX_FieldLayout> m_layout;
    quint64 m_madeTexts = 0;
    // The values' cell heights, by place; null while all are 0 (only the table measures them).
    std::unique_ptr<qint16[]> m_cellHeights;
};
