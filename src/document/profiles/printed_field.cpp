#include "document/profiles/printed_field.h"

#include "document/profiles/formular_def.h"
#include "document/profiles/formular_mask.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_types.h"
#include "foundation/conversion_helpers.h"
#include "foundation/ini_file.h"

#include <algorithm>
#include <array>

namespace
{

struct KindEntry {
    const char *caption;
    const char *mask;
    int fileCode;
};

const std::array<KindEntry, 19> kKinds = {{
    {"Dateiname", "Datei: %s", 0},
    {"Plantitel", "%s", 1},
    {"Projekttitel", "%s", 2},
    {"Druckdatum", "\"Druckdatum: \"dd.mm.yyyy hh:nn", 3},
    {"Erstellungsdatum", "\"Erstellt am: \"dd.mm.yyyy", 4},
    {"Seite", "Seite %d von %d", 5},
    {"Projektzeitrahmen", "Projektzeitrahmen von %s bis %s", 6},
    {"Kalender", "Kalender: %s", 7},
    {"Filter", "Filter: %s", 8},
    {"Profil", "Profil: %s", 9},
    {"Formular", "Formular: %s", 17},
    {"Projektleiter", "Projektleiter: %s", 18},
    {"Name", "%s", 10},
    {"Zusatz", "%s", 11},
    {"Straße", "%s", 12},
    {"Land-PLZ Ort", "%s", 13},
    {"Telefon", "Tel. %s", 14},
    {"Fax", "Fax %s", 15},
    {"e-Mail", "e-Mail: %s", 16},
}};

bool ValidKind(int kind)
{
    return kind >= 0 && kind < static_cast<int>(kKinds.size());
}

int LetterRank(int align)
{
    return (align >= 1 && align <= 3) ? align : 0;
}

} // namespace

QString PrintedKindCaption(int kind)
{
    return ValidKind(kind) ? QString::fromUtf8(kKinds[kind].caption) : QString();
}

QString PrintedKindDefaultMask(int kind)
{
    return ValidKind(kind) ? QString::fromUtf8(kKinds[kind].mask) : QString();
}

int PrintedKindToFileCode(int kind)
{
    return ValidKind(kind) ? kKinds[kind].fileCode : 99;
}

int PrintedKindFromFileCode(int code)
{
    for (int k = 0; k < static_cast<int>(kKinds.size()); ++k)
        if (kKinds[k].fileCode == code)
            return k;
    return pkNone;
}

QString PrintedAreaPrefix(int area)
{
    switch (area) {
    case paHeader:
        return QStringLiteral("HL");
    case paFooter:
        return QStringLiteral("FL");
    case paAddress:
        return QStringLiteral("AD");
    case paOwnAddress:
        return QStringLiteral("AI");
    default:
        return {};
    }
}

// ---- TKX_PrintedField ------------------------------------------------------------------------

TKX_PrintedField::TKX_PrintedField(TKX_PrintedFieldList *list) : m_list(list) {}

void TKX_PrintedField::Assign(const TKX_PrintedField &other)
{
    if (&other == this)
        return;
    SetFont(other.m_font);
    SetKind(other.m_kind);
    SetMask(other.m_mask);
    SetValue(other.m_value);
    SetAlign(other.m_align);
    SetRow(other.m_row);
}

void TKX_PrintedField::Changed()
{
    if (m_list)
        m_list->Changed();
}

void TKX_PrintedField::SetKind(int kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_caption = PrintedKindCaption(kind);
    m_mask = PrintedKindDefaultMask(kind);
    Changed();
}

void TKX_PrintedField::SetMask(const QString &mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    Changed();
}

void TKX_PrintedField::SetRow(int row)
{
    if (row == m_row)
        return;
    m_row = row;
    Changed();
}

void TKX_PrintedField::SetValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    Changed();
}

void TKX_PrintedField::SetAlign(int align)
{
    if (align == m_align)
        return;
    m_align = align;
    Changed();
}

QString TKX_PrintedField::FontText() const
{
    return FontToText(m_font);
}

void TKX_PrintedField::SetFont(const TKX_Font &font)
{
    if (font == m_font)
        return;
    m_font = font;
    Changed();
}

void TKX_PrintedField::SetFontText(const QString &fontText)
{
    TKX_Font font = m_font;
    if (TextToFont(font, fontText))
        SetFont(font);
}

QString TKX_PrintedField::AlignLetter() const
{
    switch (m_align) {
    case 1:
        return QStringLiteral("L");
    case 2:
        return QStringLiteral("M");
    case 3:
        return QStringLiteral("R");
    default:
        return {};
    }
}

QString TKX_PrintedField::Key() const
{
    return QStringLiteral("%1").arg(m_row, 4) + AlignLetter();
}

QString TKX_PrintedField::FormatText(const TKX_PrintedFieldContext &context) const
{
    return FormatPrintedText(m_kind, m_mask, m_value, context);
}

// ---- TKX_PrintedFieldList --------------------------------------------------------------------

TKX_PrintedFieldList::TKX_PrintedFieldList(TKX_FormularDef *form, int area) : m_form(form), m_area(area) {}

TKX_PrintedFieldList::~TKX_PrintedFieldList() = default;

TKX_ProfilDef *TKX_PrintedFieldList::Profil() const
{
    return m_form ? m_form->Profil() : nullptr;
}

void TKX_PrintedFieldList::Changed()
{
    if (TKX_ProfilDef *p = Profil(); p && !p->IsUpdating())
        p->Changed();
}

bool TKX_PrintedFieldList::KeyLess(const TKX_PrintedField &a, const TKX_PrintedField &b)
{
    if (a.m_row != b.m_row)
        return a.m_row < b.m_row;
    return LetterRank(a.m_align) < LetterRank(b.m_align);
}

bool TKX_PrintedFieldList::SameKey(const TKX_PrintedField &a, const TKX_PrintedField &b)
{
    return a.m_row == b.m_row && LetterRank(a.m_align) == LetterRank(b.m_align);
}

TKX_PrintedField *TKX_PrintedFieldList::GetPrintedField(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[index].get();
}

TKX_PrintedField *TKX_PrintedFieldList::AddPrintedField(std::unique_ptr<TKX_PrintedField> item)
{
    if (!item)
        return nullptr;
    for (const auto &i : m_items)
        if (SameKey(*i, *item))
            return nullptr;
    item->m_list = this;
    const auto pos = std::upper_bound(m_items.begin(), m_items.end(), item,
                                      [](const auto &a, const auto &b) { return KeyLess(*a, *b); });
    TKX_PrintedField *raw = item.get();
    m_items.insert(pos, std::move(item));
    Changed();
    return raw;
}

void TKX_PrintedFieldList::DeletePrintedField(const TKX_PrintedField *item)
{
    if (!item)
        return;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (SameKey(**it, *item)) {
            m_items.erase(it);
            Changed();
            return;
        }
    }
}

void TKX_PrintedFieldList::AssignItems(const TKX_PrintedFieldList &other)
{
    if (&other == this)
        return;
    for (const auto &i : other.m_items) {
        auto copy = std::make_unique<TKX_PrintedField>(this);
        copy->Assign(*i);
        AddPrintedField(std::move(copy));
    }
}

void TKX_PrintedFieldList::Clear()
{
    m_items.clear();
}

TKX_PrintedField *TKX_PrintedFieldList::FindItem(int row, int align) const
{
    for (const auto &i : m_items)
        if (i->m_row == row && LetterRank(i->m_align) == LetterRank(align))
            return i.get();
    return nullptr;
}

int TKX_PrintedFieldList::GetMaxRow() const
{
    int highest = 0;
    for (const auto &i : m_items)
        highest = std::max(highest, i->m_row);
    return highest;
}

void TKX_PrintedFieldList::CollectRow(int row, std::vector<TKX_PrintedField *> &target) const
{
    const bool address = m_area == paAddress || m_area == paOwnAddress;
    for (const auto &i : m_items)
        if (i->m_row == row && (!address || !i->m_value.isEmpty()))
            target.push_back(i.get());
}

void TKX_PrintedFieldList::RebuildKeys()
{
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto &a, const auto &b) { return KeyLess(*a, *b); });
}

void TKX_PrintedFieldList::CloseRowGaps()
{
    int emptyRows = 0;
    for (int row = 1; emptyRows < 99; ++row) {
        bool found = false;
        for (const auto &i : m_items) {
            if (i->m_row == row && i->m_align == 1) {
                i->SetRow(row - emptyRows);
                found = true;
            }
        }
        if (!found)
            ++emptyRows;
    }
}

void TKX_PrintedFieldList::LoadFromIni(const TKX_IniFile &ini, const QString &section, const QString &prefix)
{
    TKX_ProfilDef *profil = Profil();
    const bool wasUpdating = profil && profil->IsUpdating();
    if (profil)
        profil->SetUpdating(true);
    for (int m = 0;; ++m) {
        const QString n = QString::number(m);
        const int row = ini.ReadInteger(section, prefix + QStringLiteral("Row") + n, -1);
        if (row == -1)
            break;
        auto item = std::make_unique<TKX_PrintedField>(this);
        item->SetRow(row);
        item->SetAlign(ini.ReadInteger(section, prefix + QStringLiteral("Align") + n, 0));
        item->SetKind(
            PrintedKindFromFileCode(ini.ReadInteger(section, prefix + QStringLiteral("Type") + n, 0)));
        const QString mask = ini.ReadString(section, prefix + QStringLiteral("Mask") + n);
        if (!mask.isEmpty())
            item->SetMask(mask);
        item->SetFontText(
            ini.ReadString(section, prefix + QStringLiteral("Font") + n, QStringLiteral("Arial;8;clBlack;")));
        if (item->Kind() > pkForm)
            item->SetValue(ini.ReadString(section, prefix + QStringLiteral("Value") + n));
        AddPrintedField(std::move(item));
    }
    if (profil)
        profil->SetUpdating(wasUpdating);
}

void TKX_PrintedFieldList::SaveToIni(TKX_IniFile &ini, const QString &section, const QString &prefix) const
{
    std::vector<const TKX_PrintedField *> order;
    for (const auto &i : m_items)
        order.push_back(i.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const auto *a, const auto *b) { return KeyLess(*a, *b); });
    int m = 0;
    for (const TKX_PrintedField *i : order) {
        if (i->m_row <= 0)
            continue;
        const QString n = QString::number(m++);
        ini.WriteInteger(section, prefix + QStringLiteral("Row") + n, i->m_row);
        ini.WriteInteger(section, prefix + QStringLiteral("Align") + n, i->m_align);
        ini.WriteInteger(section, prefix + QStringLiteral("Type") + n, PrintedKindToFileCode(i->m_kind));
        ini.WriteString(section, prefix + QStringLiteral("Mask") + n, OneLineText(i->m_mask));
        ini.WriteString(section, prefix + QStringLiteral("Font") + n, i->FontText());
        if (i->m_kind > pkForm)
            ini.WriteString(section, prefix + QStringLiteral("Value") + n, OneLineText(i->m_value));
    }
}
