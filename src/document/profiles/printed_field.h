#pragma once

#include "foundation/font.h"
#include "foundation/types.h"

#include <QString>

#include <memory>
#include <vector>

class TKX_FormularDef;
class TKX_IniFile;
class TKX_PrintedFieldList;
class TKX_ProfilDef;
struct TKX_PrintedFieldContext;

// Kinds of printed text items. The file stores them under their own codes (see
// PrintedKindToFileCode).
enum TKX_PrintedKind : int {
    pkFileName = 0,       // "Dateiname"
    pkPlanTitle = 1,      // "Plantitel"
    pkProjectTitle = 2,   // "Projekttitel"
    pkPrintDate = 3,      // "Druckdatum"
    pkCreationDate = 4,   // "Erstellungsdatum"
    pkPage = 5,           // "Seite"
    pkProjectFrame = 6,   // "Projektzeitrahmen"
    pkCalendar = 7,       // "Kalender"
    pkFilter = 8,         // "Filter"
    pkProfile = 9,        // "Profil"
    pkForm = 10,          // "Formular"
    pkProjectLeader = 11, // "Projektleiter"
    pkName = 12,          // "Name"
    pkAddition = 13,      // "Zusatz"
    pkStreet = 14,        // "Straße"
    pkCity = 15,          // "Land-PLZ Ort"
    pkPhone = 16,         // "Telefon"
    pkFax = 17,           // "Fax"
    pkEMail = 18,         // "e-Mail"
    pkNone = 19,
};

// Caption and default mask of a kind; empty for kind 19 and anything outside 0-18.
QString PrintedKindCaption(int kind);
QString PrintedKindDefaultMask(int kind);
// File codes: kinds 0-9 as themselves, 10 as 17, 11 as 18, 12-18 as 10-16, none as 99.
int PrintedKindToFileCode(int kind);
// The other way; any unknown code gives kind 19.
int PrintedKindFromFileCode(int code);

// Areas of a form's text items and the key prefixes they are stored under.
enum TKX_PrintedArea : int {
    paHeader = 0,     // "HL"
    paFooter = 1,     // "FL"
    paAddress = 2,    // "AD"
    paOwnAddress = 3, // "AI"
};
QString PrintedAreaPrefix(int area);

// One text item of a print form: what it shows (kind), where (row and alignment 1 left,
// 2 middle, 3 right; rows count from 1, 0 or less is not placed), in which font and through
// which mask. Items above kind 10 carry a value of their own (the address items).
class TKX_PrintedField
{
public:
    explicit TKX_PrintedField(TKX_PrintedFieldList *list = nullptr);
    TKX_PrintedField(const TKX_PrintedField &) = delete;
    TKX_PrintedField &operator=(const TKX_PrintedField &) = delete;

    // Copies font, kind, mask, value, alignment and row.
    void Assign(const TKX_PrintedField &other);

    TKX_PrintedFieldList *List() const { return m_list; }
    int Kind() const { return m_kind; }
    QString Caption() const { return m_caption; }
    QString Mask() const { return m_mask; }
    QString Value() const { return m_value; }
    int Align() const { return m_align; }
    int Row() const { return m_row; }
    TKX_Font Font() const { return m_font; }
    // The font as font text: name;size;colour;styles.
    QString FontText() const;

    // Setting a kind (0-18) also takes its caption and default mask.
    void SetKind(int kind);
    void SetMask(const QString &mask);
    void SetRow(int row);
    void SetValue(const QString &value);
    void SetAlign(int align);
    void SetFont(const TKX_Font &font);
    // A font text that cannot be read leaves the font as it is.
    void SetFontText(const QString &fontText);

    // "L", "M", "R" for the alignments 1-3, empty for any other.
    QString AlignLetter() const;
    // The list key: the row as "%4d" followed by the alignment letter.
    QString Key() const;

    // The text the item prints: its mask with the values of the context (and its own value)
    // put in. See formular_mask.h.
    QString FormatText(const TKX_PrintedFieldContext &context) const;

private:
    friend class TKX_PrintedFieldList;
    void Changed();

    TKX_PrintedFieldList *m_list;
    int m_kind = pkNone;
    TKX_Font m_font;
    QString m_caption;
    QString m_mask;
    QString m_value;
    int m_align = 0;
    int m_row = 0;
};

// The text items of one area of a print form, ordered by row and alignment letter; one item
// per row and alignment.
class TKX_PrintedFieldList
{
public:
    TKX_PrintedFieldList(TKX_FormularDef *form, int area);
    ~TKX_PrintedFieldList();
    TKX_PrintedFieldList(const TKX_PrintedFieldList &) = delete;
    TKX_PrintedFieldList &operator=(const TKX_PrintedFieldList &) = delete;

    TKX_FormularDef *Form() const { return m_form; }
    // The profile the changes count on (null for a form without profile).
    TKX_ProfilDef *Profil() const;
    int Area() const { return m_area; }

    int Count() const { return static_cast<int>(m_items.size()); }
    // The item at an index, null beyond the end.
    TKX_PrintedField *GetPrintedField(int index) const;

    // Adds the item under its key; an item whose row and alignment are taken is not added (and
    // freed): the result is then null. Counts a change unless the profile is updating.
    TKX_PrintedField *AddPrintedField(std::unique_ptr<TKX_PrintedField> item);
    // Removes and frees the entry with the item's row and alignment; nothing when none.
    void DeletePrintedField(const TKX_PrintedField *item);
    // Appends a copy of every item of the other list.
    void AssignItems(const TKX_PrintedFieldList &other);
    void Clear();

    TKX_PrintedField *FindItem(int row, int align) const;
    // Highest row of the items, 0 for an empty list.
    int GetMaxRow() const;
    // Appends the items of a row; in the address areas only those with a value.
    void CollectRow(int row, std::vector<TKX_PrintedField *> &target) const;
    // Sorts the items again after rows or alignments were changed.
    void RebuildKeys();
    // Moves the left-aligned items up over empty rows (the address editors use it); the caller
    // renews the keys afterwards.
    void CloseRowGaps();

    // Reads the items prefix + Row/Align/Type/Mask/Font/Value + m of a section.
    void LoadFromIni(const TKX_IniFile &ini, const QString &section, const QString &prefix);
    // Writes the placed items (row above 0), numbered from 0 without gaps.
    void SaveToIni(TKX_IniFile &ini, const QString &section, const QString &prefix) const;

private:
    friend class TKX_PrintedField;
    void Changed();
    static bool KeyLess(const TKX_PrintedField &a, const TKX_PrintedField &b);
    static bool SameKey(const TKX_PrintedField &a, const TKX_PrintedField &b);

    TKX_FormularDef *m_form;
    int m_area;
    std::vector<std::unique_ptr<TKX_PrintedField>> m_items;
};
