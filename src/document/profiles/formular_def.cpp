/*
 * Holds the settings and contents of one print form and moves them between memory and the ini
 * section that bears the form's name. Setters report real changes to the profile through Changed,
 * which stays silent while the profile is updating. LoadFromFile resolves the printed columns
 * against the profile's columns, so these must be there first, and turns the flags of version 1
 * files into printed items and a picture. SaveToFile rewrites the whole section in the current
 * layout. Assign copies everything except the form's name and its profile.
 */
#include "document/profiles/formular_def.h"

#include "document/profiles/field_list.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/formular_picture.h"
#include "document/profiles/printed_field.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"
#include "foundation/ini_file.h"

#include <algorithm>
#include <vector>

namespace
{

// These words are stored in the file, so changing them would make existing forms read with the
// wrong orientation.
const QString kHoch = QStringLiteral("Hoch");
const QString kQuer = QStringLiteral("Quer");

} // namespace

TKX_FormularDef::TKX_FormularDef(TKX_ProfilDef *profil, const QString &name)
    : m_profil(profil), m_formName(name), m_printedColumns(std::make_unique<TKX_FieldList>()),
      m_pictures(std::make_unique<TKX_FormularPictureList>(this))
{
    // The area index is also the index into the key prefixes HL, FL, AD, AI in LoadFromFile and
    // SaveToFile; the orders must stay the same.
    for (int a = 0; a < 4; ++a)
        m_areas[a] = std::make_unique<TKX_PrintedFieldList>(this, a);
}

// Defined here, where the owned types are complete, because unique_ptr needs the full type to
// delete its object.
TKX_FormularDef::~TKX_FormularDef() = default;

TKX_PrintedFieldList &TKX_FormularDef::Area(int area) const
{
    // An index out of range gives the nearest area instead of failing: -1 gives area 0, 7 gives
    // area 3.
    return *m_areas[std::clamp(area, 0, 3)];
}

void TKX_FormularDef::Changed()
{
    // A form without a profile changes without telling anyone. While the profile is updating, as
    // during a load, nothing is counted, so reading does not mark it modified.
    if (m_profil && !m_profil->IsUpdating())
        m_profil->Changed();
}

bool TKX_FormularDef::SetFormName(const QString &name)
{
    // Keeping the present name succeeds without the validity test. A refused name leaves the form
    // untouched.
    if (name == m_formName)
        return true;
    if (!TKX_FormularList::IsValidName(name))
        return false;
    if (m_profil) {
        // The name must be unique within the profile because it also names the ini section; two
        // forms of one name would overwrite each other. Finding this form itself is no clash.
        // Without a profile only the validity test applies.
        const TKX_FormularDef *other = m_profil->Formulars().FindByName(name);
        if (other && other != this)
            return false;
    }
    m_formName = name;
    Changed();
    return true;
}

// Each generated setter returns early on an equal value, so setting what is already there does not
// count as a change. Values are stored as given, without a range check.
#define KX_FORM_SETTER(Method, Type, member)                                                                 \
    void TKX_FormularDef::Method(Type value)                                                                 \
    {                                                                                                        \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        Changed();                                                                                           \
    }

KX_FORM_SETTER(SetRandLinks, int, m_randLinks)
KX_FORM_SETTER(SetRandRechts, int, m_randRechts)
KX_FORM_SETTER(SetRandOben, int, m_randOben)
KX_FORM_SETTER(SetRandUnten, int, m_randUnten)
KX_FORM_SETTER(SetCalendarDistance, int, m_calendarDistance)
KX_FORM_SETTER(SetOrientation, int, m_orientation)
KX_FORM_SETTER(SetKalenderFarbig, bool, m_kalenderFarbig)
KX_FORM_SETTER(SetFarbeJahr, TColor, m_farbeJahr)
KX_FORM_SETTER(SetFarbeKW, TColor, m_farbeKW)
KX_FORM_SETTER(SetFarbeTag, TColor, m_farbeTag)
KX_FORM_SETTER(SetPrintLegende, bool, m_printLegende)
KX_FORM_SETTER(SetIndAdress, bool, m_indAdress)
KX_FORM_SETTER(SetPrintNoHeader, bool, m_printNoHeader)
KX_FORM_SETTER(SetPrintHeaderHeight, int, m_printHeaderHeight)
KX_FORM_SETTER(SetPrintNoFooter, bool, m_printNoFooter)
KX_FORM_SETTER(SetPrintFooterHeight, int, m_printFooterHeight)
KX_FORM_SETTER(SetPrintNoAddress, bool, m_printNoAddress)
KX_FORM_SETTER(SetPrintNoGraphics, bool, m_printNoGraphics)
KX_FORM_SETTER(SetADPosHorz, int, m_adPosHorz)
KX_FORM_SETTER(SetADPosVert, int, m_adPosVert)
KX_FORM_SETTER(SetLegendeTopPos, int, m_legendeTopPos)
KX_FORM_SETTER(SetLegendeTopRef, int, m_legendeTopRef)
KX_FORM_SETTER(SetLegendeLeftPos, int, m_legendeLeftPos)
KX_FORM_SETTER(SetLegendeLeftRef, int, m_legendeLeftRef)
KX_FORM_SETTER(SetLegendeBottomPos, int, m_legendeBottomPos)
KX_FORM_SETTER(SetLegendeBottomRef, int, m_legendeBottomRef)
KX_FORM_SETTER(SetLegendeRightPos, int, m_legendeRightPos)
KX_FORM_SETTER(SetLegendeRightRef, int, m_legendeRightRef)
KX_FORM_SETTER(SetColoredColLines, bool, m_coloredColLines)
KX_FORM_SETTER(SetColoredRowLines, bool, m_coloredRowLines)

#undef KX_FORM_SETTER

void TKX_FormularDef::SetTitel(const QString &titel)
{
    if (titel == m_titel)
        return;
    m_titel = titel;
    Changed();
}

void TKX_FormularDef::SetNurTabelle(bool value)
{
    if (value == m_nurTabelle)
        return;
    m_nurTabelle = value;
    // The table-only flag and form type 1 belong together, so switching the flag on also sets the
    // type.
    if (value)
        m_formularType = 1;
    Changed();
}

void TKX_FormularDef::SetFormularType(int type)
{
    if (type == m_formularType)
        return;
    // A time-space form only makes sense in a time-space profile; a file that says otherwise
    // is read as a bar-chart form.
    if (m_profil && m_profil->IsUpdating() && type == 2 &&
        m_profil->ProfilType() != QLatin1String(kPtTimeSpace))
        type = 0;
    // The type is stored after the fallback, and the flag follows it: type 1 sets it, any other
    // type clears it. Since the fallback depends on the profile's type, that type must be known
    // before the forms are read. Outside updating, type 2 is taken as given.
    m_formularType = type;
    m_nurTabelle = (type == 1);
    Changed();
}

void TKX_FormularDef::RestoreOrientation()
{
    // Goes back to the orientation LoadFromFile last read, or the one Assign copied along with it,
    // whatever was set since. It counts as a change only when the two differ.
    SetOrientation(m_readOrientation);
}

void TKX_FormularDef::ClearContents()
{
    // Only the printed items and columns go; pictures, title, margins and the other settings stay.
    for (auto &a : m_areas)
        a->Clear();
    m_printedColumns->ClearFields();
}

void TKX_FormularDef::Assign(const TKX_FormularDef &other)
{
    if (&other == this)
        return;
    SetTitel(other.m_titel);
    SetRandLinks(other.m_randLinks);
    SetRandRechts(other.m_randRechts);
    SetRandOben(other.m_randOben);
    SetRandUnten(other.m_randUnten);
    SetCalendarDistance(other.m_calendarDistance);
    SetOrientation(other.m_orientation);
    m_readOrientation = other.m_readOrientation;
    // AssignFields appends, so the old columns must go first or the form would hold both sets. The
    // areas and pictures are emptied before copying for the same reason.
    m_printedColumns->ClearFields();
    m_printedColumns->AssignFields(*other.m_printedColumns);
    for (int a = 0; a < 4; ++a) {
        m_areas[a]->Clear();
        m_areas[a]->AssignItems(*other.m_areas[a]);
    }
    m_pictures->Clear();
    m_pictures->AssignFrom(*other.m_pictures);
    SetADPosHorz(other.m_adPosHorz);
    SetADPosVert(other.m_adPosVert);
    SetColoredColLines(other.m_coloredColLines);
    SetColoredRowLines(other.m_coloredRowLines);
    // Flag and type are copied directly: their setters alter each other, and SetFormularType could
    // turn type 2 into 0 while the profile is updating.
    m_nurTabelle = other.m_nurTabelle;
    m_formularType = other.m_formularType;
    m_v1HeaderAlign = other.m_v1HeaderAlign;
    m_v1Fonts = other.m_v1Fonts;
    SetKalenderFarbig(other.m_kalenderFarbig);
    SetFarbeJahr(other.m_farbeJahr);
    SetFarbeKW(other.m_farbeKW);
    SetFarbeTag(other.m_farbeTag);
    m_v1FooterFlags = other.m_v1FooterFlags;
    m_v1PrintLogo = other.m_v1PrintLogo;
    m_logoFileName = other.m_logoFileName;
    m_v1LogoPlace = other.m_v1LogoPlace;
    SetIndAdress(other.m_indAdress);
    m_v1Address = other.m_v1Address;
    SetPrintNoHeader(other.m_printNoHeader);
    SetPrintHeaderHeight(other.m_printHeaderHeight);
    SetPrintNoFooter(other.m_printNoFooter);
    SetPrintFooterHeight(other.m_printFooterHeight);
    SetPrintNoAddress(other.m_printNoAddress);
    SetPrintNoGraphics(other.m_printNoGraphics);
    SetPrintLegende(other.m_printLegende);
    SetLegendeTopPos(other.m_legendeTopPos);
    SetLegendeTopRef(other.m_legendeTopRef);
    SetLegendeLeftPos(other.m_legendeLeftPos);
    SetLegendeLeftRef(other.m_legendeLeftRef);
    SetLegendeBottomPos(other.m_legendeBottomPos);
    SetLegendeBottomRef(other.m_legendeBottomRef);
    SetLegendeRightPos(other.m_legendeRightPos);
    SetLegendeRightRef(other.m_legendeRightRef);
    // Reports the parts copied without a setter. It runs even when both forms were equal, so
    // assigning counts as a change unless the profile is updating.
    Changed();
}

void TKX_FormularDef::LoadFromFile(const TKX_IniFile &ini, const QString &fileVersion)
{
    const QString s = m_formName;
    // A negative major number means the file states no version. Such a file is neither treated as
    // older than 3 nor converted as version 1.
    const int major = MajorVersion(fileVersion);
    const bool knownVersion = major >= 0;

    SetTitel(ini.ReadString(s, QStringLiteral("Titel")));
    SetRandLinks(ini.ReadInteger(s, QStringLiteral("RandLinks"), 0));
    SetRandRechts(ini.ReadInteger(s, QStringLiteral("RandRechts"), 0));
    SetRandOben(ini.ReadInteger(s, QStringLiteral("RandOben"), 0));
    SetRandUnten(ini.ReadInteger(s, QStringLiteral("RandUnten"), 0));
    SetCalendarDistance(ini.ReadInteger(s, QStringLiteral("CalendarDistance"), 0));
    // A missing key counts as Hoch and gives 0; any text other than exactly Hoch gives 1.
    SetOrientation(ini.ReadString(s, QStringLiteral("Seitenorientierung"), kHoch) == kHoch ? 0 : 1);
    m_readOrientation = m_orientation;

    // Printed columns: named by display name in files before version 3, by internal name
    // since; a file that states no version is tried both ways.
    m_printedColumns->ClearFields();
    m_printedColumns->SetUpdating(true);
    // The numbering starts at 1 and the first missing number ends the list: with Feld1, Feld2 and
    // Feld4 in the file, Feld4 is not read.
    for (int i = 1;; ++i) {
        const QString key = QStringLiteral("Feld") + QString::number(i);
        if (!ini.ValueExists(s, key))
            break;
        const QString name = ini.ReadString(s, key);
        TKX_ProfilField *column = nullptr;
        if (m_profil) {
            if (knownVersion && major < 3)
                column = m_profil->FindByName(name);
            else
                column = m_profil->FindByIntName(name);
            if (!column && !knownVersion)
                column = m_profil->FindByName(name);
        }
        // A name the profile does not know is skipped, but its number stays used. If Feld2 of
        // three is unknown, the others get positions 0 and 2; the next save numbers them 1 and 2
        // without a gap.
        if (!column)
            continue;
        // The form gets its own copy, so the position and side set here do not touch the profile's
        // column. The position is set before AddField, which would otherwise choose a place for a
        // column whose position is -1.
        auto copy = std::make_unique<TKX_ProfilField>(m_printedColumns.get());
        copy->Assign(*column);
        copy->SetPosition(i - 1);
        if (!knownVersion || major >= 3) {
            // The default of -1 stands for a missing key; the copy then keeps the side it took
            // from the profile's column.
            const int fieldPos = ini.ReadInteger(s, QStringLiteral("FeldPos") + QString::number(i), -1);
            if (fieldPos >= 0)
                copy->SetFieldPos(fieldPos);
        }
        m_printedColumns->AddField(std::move(copy));
    }

    static const char *prefixes[4] = {"HL", "FL", "AD", "AI"};
    for (int a = 0; a < 4; ++a) {
        // Clearing must happen before ConvertVersion1 runs, since that adds its items to these
        // same areas.
        m_areas[a]->Clear();
        m_areas[a]->LoadFromIni(ini, s, QLatin1String(prefixes[a]));
    }

    SetColoredColLines(ini.ReadBool(s, QStringLiteral("ColoredColLines"), false));
    SetColoredRowLines(ini.ReadBool(s, QStringLiteral("ColoredRowLines"), false));
    SetADPosHorz(ini.ReadInteger(s, QStringLiteral("ADPosHorz"), 3));
    SetADPosVert(ini.ReadInteger(s, QStringLiteral("ADPosVert"), 1));
    m_pictures->ReadFormPictures(ini, s, QStringLiteral("Logo"));

    // A set table-only flag wins: type 1 is taken and FormularType is not read, whatever it says.
    // Without the key, the form's present flag decides.
    if (ini.ReadBool(s, QStringLiteral("NurTabelle"), m_nurTabelle))
        SetFormularType(1);
    else
        SetFormularType(ini.ReadInteger(s, QStringLiteral("FormularType"), 0));

    // Must be read before the conversion, which makes a picture only when this name is not empty.
    m_logoFileName = ini.ReadString(s, QStringLiteral("LogoFilename"));
    if (major == 1)
        ConvertVersion1(ini);

    // From here on a missing key keeps the present value instead of a fixed default. That is why
    // the conversion comes first: the PrintNoGraphics it derives from the old logo flag survives
    // when the file lacks that key.
    SetKalenderFarbig(ini.ReadBool(s, QStringLiteral("KalenderFarbig"), m_kalenderFarbig));
    SetFarbeJahr(ini.ReadInteger(s, QStringLiteral("FarbeJahr"), m_farbeJahr));
    SetFarbeKW(ini.ReadInteger(s, QStringLiteral("FarbeKW"), m_farbeKW));
    SetFarbeTag(ini.ReadInteger(s, QStringLiteral("FarbeTag"), m_farbeTag));
    SetPrintLegende(ini.ReadBool(s, QStringLiteral("PrintLegende"), m_printLegende));
    SetIndAdress(ini.ReadBool(s, QStringLiteral("IndAdress"), m_indAdress));
    SetPrintNoHeader(ini.ReadBool(s, QStringLiteral("PrintNoHeader"), m_printNoHeader));
    SetPrintHeaderHeight(ini.ReadInteger(s, QStringLiteral("PrintHeaderHeight"), m_printHeaderHeight));
    SetPrintNoAddress(ini.ReadBool(s, QStringLiteral("PrintNoAddress"), m_printNoAddress));
    SetPrintNoGraphics(ini.ReadBool(s, QStringLiteral("PrintNoGraphics"), m_printNoGraphics));
    SetPrintNoFooter(ini.ReadBool(s, QStringLiteral("PrintNoFooter"), m_printNoFooter));
    SetPrintFooterHeight(ini.ReadInteger(s, QStringLiteral("PrintFooterHeight"), m_printFooterHeight));
    SetLegendeTopPos(ini.ReadInteger(s, QStringLiteral("LegendeTopPos"), m_legendeTopPos));
    SetLegendeTopRef(ini.ReadInteger(s, QStringLiteral("LegendeTopRef"), m_legendeTopRef));
    SetLegendeLeftPos(ini.ReadInteger(s, QStringLiteral("LegendeLeftPos"), m_legendeLeftPos));
    SetLegendeLeftRef(ini.ReadInteger(s, QStringLiteral("LegendeLeftRef"), m_legendeLeftRef));
    SetLegendeBottomPos(ini.ReadInteger(s, QStringLiteral("LegendeBottomPos"), m_legendeBottomPos));
    SetLegendeBottomRef(ini.ReadInteger(s, QStringLiteral("LegendeBottomRef"), m_legendeBottomRef));
    SetLegendeRightPos(ini.ReadInteger(s, QStringLiteral("LegendeRightPos"), m_legendeRightPos));
    SetLegendeRightRef(ini.ReadInteger(s, QStringLiteral("LegendeRightRef"), m_legendeRightRef));

    m_printedColumns->SetUpdating(false);
    // AddField counts a change for each column even while the list is updating, so the count is
    // reset for a freshly read form.
    m_printedColumns->ClearChanged();
}

// Forms of the oldest format kept their header, footer and address settings as flags and
// fixed texts; they become printed items here.
void TKX_FormularDef::ConvertVersion1(const TKX_IniFile &ini)
{
    const QString s = m_formName;
    // Builds one printed item. Callers pass an empty value when the old file held no fixed text
    // for it.
    auto makeItem = [](int kind, int row, int align, const QString &font, const QString &value) {
        auto item = std::make_unique<TKX_PrintedField>();
        item->SetKind(kind);
        item->SetRow(row);
        item->SetAlign(align);
        item->SetFontText(font);
        item->SetValue(value);
        return item;
    };

    struct HeaderEntry {
        const char *key;
        const char *fontKey;
        int kind;
        int row;
    };
    // The order of this table is also the index into m_v1HeaderAlign and m_v1Fonts, so rows must
    // not be rearranged without them.
    static const HeaderEntry header[5] = {
        {"PrintDateiname", "FontDateiname", pkFileName, 1},
        {"PrintPlanTitel", "FontPlanTitel", pkPlanTitle, 1},
        {"PrintProjektTitel", "FontProjektTitel", pkProjectTitle, 2},
        {"PrintDruckDatum", "FontDruckDatum", pkPrintDate, 1},
        {"PrintSeite", "FontSeite", pkPage, 2},
    };
    for (int i = 0; i < 5; ++i) {
        // The old Print key holds both the switch and the alignment: 0 means not printed, any
        // other number becomes the item's alignment. PrintSeite=2 thus gives a page item in row 2
        // with alignment 2 and the font from FontSeite.
        m_v1HeaderAlign[i] = ini.ReadInteger(s, QLatin1String(header[i].key), m_v1HeaderAlign[i]);
        m_v1Fonts[i] = ini.ReadString(s, QLatin1String(header[i].fontKey), m_v1Fonts[i]);
        if (m_v1HeaderAlign[i] != 0)
            HeaderLines().AddPrintedField(
                makeItem(header[i].kind, header[i].row, m_v1HeaderAlign[i], m_v1Fonts[i], QString()));
    }

    static const char *footerKeys[4] = {"PrintProjektZeit", "PrintKalender", "PrintFilter",
                                        "PrintBearbDatum"};
    static const int footerKinds[4] = {pkProjectFrame, pkCalendar, pkFilter, pkPrintDate};
    const QString defaultFont = QStringLiteral("Arial;8;clBlack;");
    for (int i = 0; i < 4; ++i) {
        m_v1FooterFlags[i] = ini.ReadBool(s, QLatin1String(footerKeys[i]), m_v1FooterFlags[i]);
        // The row comes from the place in the table, not from the number of items added: if only
        // PrintFilter is set, its item stands in row 3 and rows 1 and 2 stay empty.
        if (m_v1FooterFlags[i])
            FooterLines().AddPrintedField(makeItem(footerKinds[i], i + 1, 1, defaultFont, QString()));
    }

    static const char *addressKeys[6] = {"AdrName1", "AdrName2",   "AdrStrasse",
                                         "AdrOrt",   "AdrTelefon", "AdrFax"};
    for (int i = 0; i < 6; ++i)
        m_v1Address[i] = ini.ReadString(s, QLatin1String(addressKeys[i]), m_v1Address[i]);
    // Relies on seven consecutive item kinds starting at pkName. The items are added whether or
    // not the file has address keys.
    for (int i = 0; i < 7; ++i)
        AddressLines().AddPrintedField(makeItem(pkName + i, i + 1, 1, defaultFont, QString()));
    // The same seven kinds carry the stored address here. There are only six old address keys, so
    // the seventh item gets an empty value; reading m_v1Address[6] would run past the six values
    // loaded above.
    for (int i = 0; i < 7; ++i)
        OwnAddressLines().AddPrintedField(
            makeItem(pkName + i, i + 1, 1, defaultFont, i < 6 ? m_v1Address[i] : QString()));

    // What follows concerns only the logo. Conversion steps for other settings belong above this
    // return, or forms without a logo would miss them.
    if (m_logoFileName.isEmpty())
        return;
    m_v1PrintLogo = ini.ReadBool(s, QStringLiteral("PrintLogo"), m_v1PrintLogo);
    m_v1LogoPlace[0] = ini.ReadInteger(s, QStringLiteral("LogoXPos"), m_v1LogoPlace[0]);
    m_v1LogoPlace[1] = ini.ReadInteger(s, QStringLiteral("LogoYPos"), m_v1LogoPlace[1]);
    m_v1LogoPlace[2] = ini.ReadInteger(s, QStringLiteral("LogoXSize"), m_v1LogoPlace[2]);
    m_v1LogoPlace[3] = ini.ReadInteger(s, QStringLiteral("LogoYSize"), m_v1LogoPlace[3]);
    // The old flag says print, the new one says do not print, hence the negation. The picture is
    // added in either case, so a logo that was switched off keeps its file name and place.
    SetPrintNoGraphics(!m_v1PrintLogo);
    auto picture = std::make_unique<TKX_FormularPicture>();
    picture->SetTitle(QStringLiteral("Logo v1.0"));
    picture->SetFileName(m_logoFileName);
    // The place array holds x, y, width and height in that order, so the top comes from index 1
    // and the left from index 0.
    picture->SetTop(m_v1LogoPlace[1]);
    picture->SetLeft(m_v1LogoPlace[0]);
    picture->SetWidth(m_v1LogoPlace[2]);
    picture->SetHeight(m_v1LogoPlace[3]);
    picture->SetTopRef(1);
    picture->SetLeftRef(1);
    m_pictures->AddItem(std::move(picture));
}

void TKX_FormularDef::SaveToFile(TKX_IniFile &ini) const
{
    const QString s = m_formName;
    // Numbered keys from an earlier save must not remain: if five columns were saved before and
    // three are now, the old Feld4 and Feld5 would be read as columns again.
    ini.EraseSection(s);
    // An ini value takes a single line, so the title is reduced to one before writing.
    ini.WriteString(s, QStringLiteral("Titel"), OneLineText(m_titel));
    ini.WriteInteger(s, QStringLiteral("RandLinks"), m_randLinks);
    ini.WriteInteger(s, QStringLiteral("RandRechts"), m_randRechts);
    ini.WriteInteger(s, QStringLiteral("RandOben"), m_randOben);
    ini.WriteInteger(s, QStringLiteral("RandUnten"), m_randUnten);
    ini.WriteInteger(s, QStringLiteral("CalendarDistance"), m_calendarDistance);
    ini.WriteString(s, QStringLiteral("Seitenorientierung"), m_orientation == 1 ? kQuer : kHoch);

    // The printed columns in position order, numbered without gaps: the reader stops at the
    // first missing number and gives the columns the positions 0..n-1 again.
    std::vector<const TKX_ProfilField *> columns;
    // Sorting is done on a list of pointers, which leaves the form's own column order as it is.
    for (int i = 0; i < m_printedColumns->Count(); ++i)
        columns.push_back(m_printedColumns->GetField(i));
    // Columns with equal positions keep their list order, so repeated saves give the same
    // numbering.
    std::stable_sort(columns.begin(), columns.end(), [](const TKX_ProfilField *a, const TKX_ProfilField *b) {
        return a->Position() < b->Position();
    });
    int n = 0;
    for (const TKX_ProfilField *c : columns) {
        ++n;
        // Writes the internal name, which LoadFromFile looks up for files from version 3 on.
        ini.WriteString(s, QStringLiteral("Feld") + QString::number(n), c->IntName());
        ini.WriteInteger(s, QStringLiteral("FeldPos") + QString::number(n), c->FieldPos());
    }

    static const char *prefixes[4] = {"HL", "FL", "AD", "AI"};
    for (int a = 0; a < 4; ++a)
        m_areas[a]->SaveToIni(ini, s, QLatin1String(prefixes[a]));
    m_pictures->WriteFormPictures(ini, s, QStringLiteral("Logo"));

    ini.WriteInteger(s, QStringLiteral("ADPosHorz"), m_adPosHorz);
    ini.WriteInteger(s, QStringLiteral("ADPosVert"), m_adPosVert);
    // Flag and type are both written, and on reading the flag is looked at first; the two must
    // agree or the type would be lost.
    ini.WriteBool(s, QStringLiteral("NurTabelle"), m_nurTabelle);
    ini.WriteInteger(s, QStringLiteral("FormularType"), m_formularType);
    // These values are written even when they equal the defaults, because LoadFromFile keeps the
    // form's present value for a missing key. Leaving one out would let a reload into a used form
    // keep an old setting.
    ini.WriteBool(s, QStringLiteral("KalenderFarbig"), m_kalenderFarbig);
    ini.WriteInteger(s, QStringLiteral("FarbeJahr"), m_farbeJahr);
    ini.WriteInteger(s, QStringLiteral("FarbeKW"), m_farbeKW);
    ini.WriteInteger(s, QStringLiteral("FarbeTag"), m_farbeTag);
    ini.WriteBool(s, QStringLiteral("PrintLegende"), m_printLegende);
    ini.WriteBool(s, QStringLiteral("IndAdress"), m_indAdress);
    ini.WriteBool(s, QStringLiteral("PrintNoHeader"), m_printNoHeader);
    ini.WriteInteger(s, QStringLiteral("PrintHeaderHeight"), m_printHeaderHeight);
    ini.WriteBool(s, QStringLiteral("PrintNoAddress"), m_printNoAddress);
    ini.WriteBool(s, QStringLiteral("PrintNoGraphics"), m_printNoGraphics);
    ini.WriteBool(s, QStringLiteral("PrintNoFooter"), m_printNoFooter);
    ini.WriteInteger(s, QStringLiteral("PrintFooterHeight"), m_printFooterHeight);
    ini.WriteInteger(s, QStringLiteral("LegendeTopPos"), m_legendeTopPos);
    ini.WriteInteger(s, QStringLiteral("LegendeTopRef"), m_legendeTopRef);
    ini.WriteInteger(s, QStringLiteral("LegendeLeftPos"), m_legendeLeftPos);
    ini.WriteInteger(s, QStringLiteral("LegendeLeftRef"), m_legendeLeftRef);
    ini.WriteInteger(s, QStringLiteral("LegendeBottomPos"), m_legendeBottomPos);
    ini.WriteInteger(s, QStringLiteral("LegendeBottomRef"), m_legendeBottomRef);
    ini.WriteInteger(s, QStringLiteral("LegendeRightPos"), m_legendeRightPos);
    ini.WriteInteger(s, QStringLiteral("LegendeRightRef"), m_legendeRightRef);
    ini.WriteBool(s, QStringLiteral("ColoredColLines"), m_coloredColLines);
    ini.WriteBool(s, QStringLiteral("ColoredRowLines"), m_coloredRowLines);
}
