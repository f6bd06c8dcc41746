#pragma once

#include "foundation/types.h"

#include <QString>

#include <array>
#include <memory>

class TKX_FieldList;
class TKX_FormularPictureList;
class TKX_IniFile;
class TKX_PrintedFieldList;
class TKX_ProfilDef;

// One print form of a column profile: page orientation and margins, the table columns printed
// left and right of the bar chart, the text lines of the header and footer bands and the
// address block, the pictures, the legend's place, the calendar head's colours and the form
// type. Stored in the profile file in a section named like the form. Every change counts on
// the profile (not while it is loading).
class TKX_FormularDef
{
public:
    TKX_FormularDef(TKX_ProfilDef *profil, const QString &name);
    ~TKX_FormularDef();
    TKX_FormularDef(const TKX_FormularDef &) = delete;
    TKX_FormularDef &operator=(const TKX_FormularDef &) = delete;

    // Copies every setting of the other form but its name: printed columns, items and pictures
    // as copies.
    void Assign(const TKX_FormularDef &other);
    // Empties the four item lists and the printed columns.
    void ClearContents();

    TKX_ProfilDef *Profil() const { return m_profil; }
    QString FormName() const { return m_formName; }
    // Renames the form; refused (false) for a name the profile file cannot hold or one that
    // another form of the profile has (letter case ignored).
    bool SetFormName(const QString &name);

    // Copies of profile columns, with positions 0..n-1 and FieldPos (0 left, 1 right).
    TKX_FieldList &PrintedColumns() { return *m_printedColumns; }
    const TKX_FieldList &PrintedColumns() const { return *m_printedColumns; }
    // Areas 0-3: header lines, footer lines, address lines, own address lines.
    TKX_PrintedFieldList &Area(int area) const;
    TKX_PrintedFieldList &HeaderLines() const { return *m_areas[0]; }
    TKX_PrintedFieldList &FooterLines() const { return *m_areas[1]; }
    TKX_PrintedFieldList &AddressLines() const { return *m_areas[2]; }
    TKX_PrintedFieldList &OwnAddressLines() const { return *m_areas[3]; }
    TKX_FormularPictureList &Pictures() const { return *m_pictures; }

    QString Titel() const { return m_titel; }
    int RandLinks() const { return m_randLinks; }
    int RandRechts() const { return m_randRechts; }
    int RandOben() const { return m_randOben; }
    int RandUnten() const { return m_randUnten; }
    int CalendarDistance() const { return m_calendarDistance; }
    // 0 portrait, 1 landscape.
    int Orientation() const { return m_orientation; }
    int ReadOrientation() const { return m_readOrientation; }
    bool NurTabelle() const { return m_nurTabelle; }
    // 0 bar chart, 1 activity table only, 2 time-space diagram.
    int FormularType() const { return m_formularType; }
    bool KalenderFarbig() const { return m_kalenderFarbig; }
    TColor FarbeJahr() const { return m_farbeJahr; }
    TColor FarbeKW() const { return m_farbeKW; }
    TColor FarbeTag() const { return m_farbeTag; }
    bool PrintLegende() const { return m_printLegende; }
    bool IndAdress() const { return m_indAdress; }
    bool PrintNoHeader() const { return m_printNoHeader; }
    int PrintHeaderHeight() const { return m_printHeaderHeight; }
    bool PrintNoFooter() const { return m_printNoFooter; }
    int PrintFooterHeight() const { return m_printFooterHeight; }
    bool PrintNoAddress() const { return m_printNoAddress; }
    bool PrintNoGraphics() const { return m_printNoGraphics; }
    int LegendeTopPos() const { return m_legendeTopPos; }
    int LegendeLeftPos() const { return m_legendeLeftPos; }
    int LegendeBottomPos() const { return m_legendeBottomPos; }
    int LegendeRightPos() const { return m_legendeRightPos; }
    int LegendeTopRef() const { return m_legendeTopRef; }
    int LegendeLeftRef() const { return m_legendeLeftRef; }
    int LegendeBottomRef() const { return m_legendeBottomRef; }
    int LegendeRightRef() const { return m_legendeRightRef; }
    // 0 "<keine>", 1 "linksbündig", 2 "zentriert", 3 "rechtsbündig".
    int ADPosHorz() const { return m_adPosHorz; }
    // 0 "im Kopfzeilenbereich", 1 "im Fußzeilenbereich".
    int ADPosVert() const { return m_adPosVert; }
    bool ColoredColLines() const { return m_coloredColLines; }
    bool ColoredRowLines() const { return m_coloredRowLines; }
    // The logo file of a form stored in the oldest format (read, never written).
    QString LogoFileName() const { return m_logoFileName; }

    // Setters store a changed value and call Changed.
    void SetTitel(const QString &titel);
    void SetRandLinks(int value);
    void SetRandRechts(int value);
    void SetRandOben(int value);
    void SetRandUnten(int value);
    void SetCalendarDistance(int value);
    void SetOrientation(int value);
    void SetKalenderFarbig(bool value);
    void SetFarbeJahr(TColor value);
    void SetFarbeKW(TColor value);
    void SetFarbeTag(TColor value);
    void SetPrintLegende(bool value);
    void SetIndAdress(bool value);
    void SetPrintNoHeader(bool value);
    void SetPrintHeaderHeight(int value);
    void SetPrintNoFooter(bool value);
    void SetPrintFooterHeight(int value);
    void SetPrintNoAddress(bool value);
    void SetPrintNoGraphics(bool value);
    void SetADPosHorz(int value);
    void SetADPosVert(int value);
    void SetLegendeTopPos(int value);
    void SetLegendeTopRef(int value);
    void SetLegendeLeftPos(int value);
    void SetLegendeLeftRef(int value);
    void SetLegendeBottomPos(int value);
    void SetLegendeBottomRef(int value);
    void SetLegendeRightPos(int value);
    void SetLegendeRightRef(int value);
    void SetColoredColLines(bool value);
    void SetColoredRowLines(bool value);
    // Switching it on also makes the form type 1.
    void SetNurTabelle(bool value);
    // While the profile loads, type 2 on a profile that is not PT_TIMESPACE becomes 0; the
    // table-only flag follows (type 1).
    void SetFormularType(int type);
    // Puts the orientation read from the file back (after a print that changed it).
    void RestoreOrientation();

    // Counts one change on the profile unless the profile is updating.
    void Changed();

    // Reads the form's section. fileVersion is the version the profile file states; files of
    // major version 1 are converted, below 3 the printed columns are named by display name.
    void LoadFromFile(const TKX_IniFile &ini, const QString &fileVersion);
    // Writes the form's section anew and clears the printed columns' change counter.
    void SaveToFile(TKX_IniFile &ini) const;

private:
    void ConvertVersion1(const TKX_IniFile &ini);

    TKX_ProfilDef *m_profil;
    QString m_formName;
    std::unique_ptr<TKX_FieldList> m_printedColumns;
    std::array<std::unique_ptr<TKX_PrintedFieldList>, 4> m_areas;
    std::unique_ptr<TKX_FormularPictureList> m_pictures;

    QString m_titel;
    int m_randLinks = 0;
    int m_randRechts = 0;
    int m_randOben = 0;
    int m_randUnten = 0;
    int m_calendarDistance = 0;
    int m_orientation = 0;
    int m_readOrientation = 0;
    bool m_nurTabelle = false;
    int m_formularType = 0;
    bool m_kalenderFarbig = false;
    TColor m_farbeJahr = 0;
    TColor m_farbeKW = 0;
    TColor m_farbeTag = 0;
    bool m_printLegende = true;
    bool m_indAdress = false;
    bool m_printNoHeader = false;
    int m_printHeaderHeight = 0;
    bool m_printNoFooter = false;
    int m_printFooterHeight = 0;
    bool m_printNoAddress = false;
    bool m_printNoGraphics = false;
    int m_legendeTopPos = 0;
    int m_legendeLeftPos = 0;
    int m_legendeBottomPos = 0;
    int m_legendeRightPos = 0;
    int m_legendeTopRef = 0;
    int m_legendeLeftRef = 0;
    int m_legendeBottomRef = 0;
    int m_legendeRightRef = 0;
    int m_adPosHorz = 3;
    int m_adPosVert = 1;
    bool m_coloredColLines = false;
    bool m_coloredRowLines = false;

    // Settings of the oldest form format, kept only to convert it.
    std::array<int, 5> m_v1HeaderAlign = {1, 2, 2, 3, 3};
    std::array<QString, 5> m_v1Fonts = {
        QStringLiteral("Arial;8;clBlack;"), QStringLiteral("Arial;16;clBlack;Fett"),
        QStringLiteral("Arial;12;clBlack;"), QStringLiteral("Arial;8;clBlack;"),
        QStringLiteral("Arial;8;clBlack;")};
    std::array<bool, 4> m_v1FooterFlags = {true, true, true, true};
    bool m_v1PrintLogo = false;
    QString m_logoFileName;
    std::array<int, 4> m_v1LogoPlace = {0, 0, 0, 0}; // x, y, width, height
    std::array<QString, 6> m_v1Address;
};
