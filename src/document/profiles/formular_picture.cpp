/*
 * Holds the pictures placed on a print form and stores them as numbered keys in the form's
 * section. A picture's setters report a real change to the list it belongs to, and the list passes
 * it through the form to the profile. Loading writes the members directly and so bypasses that
 * path. Reading and writing must agree on the key names and on numbering from 0 without gaps,
 * because the reader stops at the first missing title.
 */
#include "document/profiles/formular_picture.h"

#include "document/profiles/formular_def.h"
#include "document/profiles/profil_def.h"
#include "foundation/conversion_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/ini_file.h"
#include "foundation/number_format.h"

namespace
{

// The number is stored as text, the counterpart of FloatToStr in WriteFormPictures; a missing key
// reads as "0".
double ReadFloat(const TKX_IniFile &ini, const QString &section, const QString &key)
{
    return StrToFloatSafe(ini.ReadString(section, key, QStringLiteral("0")));
}

} // namespace

// ---- TKX_FormularPicture ---------------------------------------------------------------------

void TKX_FormularPicture::Assign(const TKX_FormularPicture &other)
{
    if (&other == this)
        return;
    // Going through the setters counts one change for each setting that differs when this picture
    // is in a list, and none when it has no list. The list membership and the other picture's
    // previous file name are not copied.
    SetTitle(other.m_title);
    SetFileName(other.m_fileName);
    SetTop(other.m_top);
    SetLeft(other.m_left);
    SetHeight(other.m_height);
    SetWidth(other.m_width);
    SetTopRef(other.m_topRef);
    SetLeftRef(other.m_leftRef);
    SetBitWidth(other.m_bitWidth);
    SetBitHeight(other.m_bitHeight);
    SetGrayScale(other.m_grayScale);
}

void TKX_FormularPicture::Changed()
{
    if (m_list)
        m_list->Changed();
}

// Generates the setters for plain values. The early return keeps an unchanged value from marking
// the profile as changed; doubles are compared exactly, so even a tiny difference counts.
#define KX_PICTURE_SETTER(Method, Type, member)                                                              \
    void TKX_FormularPicture::Method(Type value)                                                             \
    {                                                                                                        \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        Changed();                                                                                           \
    }

KX_PICTURE_SETTER(SetTop, double, m_top)
KX_PICTURE_SETTER(SetLeft, double, m_left)
KX_PICTURE_SETTER(SetWidth, double, m_width)
KX_PICTURE_SETTER(SetHeight, double, m_height)
KX_PICTURE_SETTER(SetTopRef, int, m_topRef)
KX_PICTURE_SETTER(SetLeftRef, int, m_leftRef)
KX_PICTURE_SETTER(SetBitWidth, int, m_bitWidth)
KX_PICTURE_SETTER(SetBitHeight, int, m_bitHeight)
KX_PICTURE_SETTER(SetGrayScale, bool, m_grayScale)

#undef KX_PICTURE_SETTER

void TKX_FormularPicture::SetTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Changed();
}

void TKX_FormularPicture::SetFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    // The old name must be saved before the next line overwrites it. Only one step is kept: after
    // setting "a", "b" and "c" in turn, the previous name is "b".
    m_previousFileName = m_fileName;
    m_fileName = fileName;
    Changed();
}

void TKX_FormularPicture::RestoreFileName()
{
    SetFileName(m_previousFileName);
}

// ---- TKX_FormularPictureList -----------------------------------------------------------------

TKX_FormularPictureList::TKX_FormularPictureList(TKX_FormularDef *form) : m_form(form) {}

TKX_FormularPictureList::~TKX_FormularPictureList() = default;

TKX_FormularPicture *TKX_FormularPictureList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[index].get();
}

TKX_FormularPicture *TKX_FormularPictureList::AddItem(std::unique_ptr<TKX_FormularPicture> picture)
{
    if (!picture)
        return nullptr;
    // The back pointer has to be set before the picture can report its own later changes; the list
    // outlives the picture because it owns it.
    picture->m_list = this;
    m_items.push_back(std::move(picture));
    Changed();
    // The vector holds pointers to the pictures, so this address stays valid when the vector
    // grows, until the picture is deleted or the list cleared.
    return m_items.back().get();
}

void TKX_FormularPictureList::DeleteItem(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
    Changed();
}

void TKX_FormularPictureList::Clear()
{
    // Unlike DeleteItem this counts no change, which lets ReadFormPictures start from an empty
    // list without touching the profile's counter.
    m_items.clear();
}

void TKX_FormularPictureList::AssignFrom(const TKX_FormularPictureList &other)
{
    // AddItem below grows this list's vector; if it were the one being looped over, the loop's
    // iterators would become invalid.
    if (&other == this)
        return;
    // Appends to the pictures already here, so a caller wanting an exact copy has to clear first.
    // AddItem counts one change for each picture.
    for (const auto &p : other.m_items) {
        auto copy = std::make_unique<TKX_FormularPicture>();
        copy->Assign(*p);
        AddItem(std::move(copy));
    }
}

void TKX_FormularPictureList::Changed()
{
    TKX_ProfilDef *profil = m_form ? m_form->Profil() : nullptr;
    // While the profile is updating, picture changes are not counted at all, nor made up for here
    // afterwards.
    if (profil && !profil->IsUpdating())
        profil->Changed();
}

void TKX_FormularPictureList::ReadFormPictures(const TKX_IniFile &ini, const QString &section,
                                               const QString &prefix)
{
    Clear();
    for (int n = 0;; ++n) {
        const QString num = QString::number(n);
        const QString titleKey = prefix + QStringLiteral("Title") + num;
        // The title key alone decides whether a picture exists: with titles 0, 1 and 3 in the
        // section, pictures 0 and 1 are read and 3 is not reached.
        if (!ini.ValueExists(section, titleKey))
            break;
        auto p = std::make_unique<TKX_FormularPicture>();
        // The members are filled directly because the setters would record a previous file name.
        p->m_title = ini.ReadString(section, titleKey);
        p->m_fileName = ini.ReadString(section, prefix + QStringLiteral("File") + num);
        p->m_top = ReadFloat(ini, section, prefix + QStringLiteral("Top") + num);
        p->m_left = ReadFloat(ini, section, prefix + QStringLiteral("Left") + num);
        p->m_width = ReadFloat(ini, section, prefix + QStringLiteral("Width") + num);
        p->m_height = ReadFloat(ini, section, prefix + QStringLiteral("Height") + num);
        p->m_topRef = ini.ReadInteger(section, prefix + QStringLiteral("TopRef") + num, 0);
        p->m_leftRef = ini.ReadInteger(section, prefix + QStringLiteral("LeftRef") + num, 0);
        p->m_bitWidth = ini.ReadInteger(section, prefix + QStringLiteral("BitWidth") + num, 0);
        p->m_bitHeight = ini.ReadInteger(section, prefix + QStringLiteral("BitHeight") + num, 0);
        p->m_grayScale = ini.ReadBool(section, prefix + QStringLiteral("GrayScale") + num, false);
        // An entry without a usable file name is dropped but does not end the loop. If entry 1 of
        // 0, 1 and 2 has none, entry 2 becomes list index 1.
        if (StoredFileName(p->m_fileName).isEmpty())
            continue;
        p->m_list = this;
        m_items.push_back(std::move(p));
    }
}

void TKX_FormularPictureList::WriteFormPictures(TKX_IniFile &ini, const QString &section,
                                                const QString &prefix) const
{
    // Counts the pictures written, not the list positions. If the second of three pictures has no
    // file name, the others get the numbers 0 and 1; using the list index would leave a gap at
    // which reading stops. Keys with higher numbers already in the section are not removed here,
    // so the section has to be emptied beforehand or a later read could pick them up.
    int n = 0;
    for (const auto &p : m_items) {
        if (StoredFileName(p->m_fileName).isEmpty())
            continue;
        const QString num = QString::number(n++);
        ini.WriteString(section, prefix + QStringLiteral("Title") + num, p->m_title);
        ini.WriteString(section, prefix + QStringLiteral("File") + num, p->m_fileName);
        ini.WriteString(section, prefix + QStringLiteral("Top") + num, FloatToStr(p->m_top));
        ini.WriteString(section, prefix + QStringLiteral("Left") + num, FloatToStr(p->m_left));
        ini.WriteString(section, prefix + QStringLiteral("Width") + num, FloatToStr(p->m_width));
        ini.WriteString(section, prefix + QStringLiteral("Height") + num, FloatToStr(p->m_height));
        ini.WriteInteger(section, prefix + QStringLiteral("TopRef") + num, p->m_topRef);
        ini.WriteInteger(section, prefix + QStringLiteral("LeftRef") + num, p->m_leftRef);
        ini.WriteInteger(section, prefix + QStringLiteral("BitWidth") + num, p->m_bitWidth);
        ini.WriteInteger(section, prefix + QStringLiteral("BitHeight") + num, p->m_bitHeight);
        ini.WriteBool(section, prefix + QStringLiteral("GrayScale") + num, p->m_grayScale);
    }
}
