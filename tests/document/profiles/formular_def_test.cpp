/*
 * Exercises the print forms of a profile: how their settings, printed columns, header, footer and
 * address items and pictures are read, edited, copied and written. Tests of the file format go
 * through LoadWithForms, which writes a small profile to disk, loads it and hands back the profile
 * whose Formulars() is then inspected. Other tests tie a form to a bare TKX_ProfilDef and save it
 * into an in-memory TKX_IniFile, so no disk is involved. The modified flag is a recurring check:
 * loading has to leave it clear, while edits outside loading reach it from the form and from its
 * items.
 */
#include "document/profiles/field_list.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/formular_mask.h"
#include "document/profiles/formular_picture.h"
#include "document/profiles/printed_field.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"
#include "foundation/date_helpers.h"
#include "foundation/ini_file.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/test_support.h"

namespace
{

// A profile of three columns, read from the lines given after its [Profil] section.
std::unique_ptr<TKX_ProfilDef> LoadWithForms(const QStringList &formLines, const QString &version = "3.0",
                                             const QString &type = "PT_ZIVIZAV")
{
    QStringList lines = {"[System]",           "Type=Brentwick Korvina KVF",
                         "Version=" + version, "Typ=" + type,
                         "[Profil]",           "Profil=Formtest"};
    const char *names[] = {"Vorgang", "Start", "Adresse"};
    // Each column has two different names, for example n = 1 gives IntName1=Spalte2 and
    // Name1=Start. Tests of printed columns depend on that difference to tell whether a form
    // refers to a column by its internal or its display name.
    const int links[] = {13, 1, 4};
    for (int n = 0; n < 3; ++n) {
        const QString k = QString::number(n);
        lines += {"IntName" + k + "=Spalte" + QString::number(n + 1), "Position" + k + "=" + k,
                  "Name" + k + "=" + names[n], "Link" + k + "=" + QString::number(links[n])};
    }
    // The caller's lines land right behind the column keys, still inside [Profil], so they have to
    // open with a section header of their own.
    lines += formLines;
    // One folder serves all calls and lives until the test program ends. Each call overwrites
    // F.KVF, which works because the profile is completely loaded before the function returns.
    static QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("F.KVF");
    // The helper takes raw bytes, so the code page and the CR LF line ends have to be produced
    // here.
    testsupport::writeFileBytes(path, EncodeWindows1252(JoinCrLf(lines)));
    auto p = std::make_unique<TKX_ProfilDef>();
    p->SetFolder(dir.path());
    p->SetFileName("F.KVF");
    p->LoadFromFile();
    return p;
}

// Makes a loose item that the caller then moves into a list. Align 1, 2 and 3 come out as the
// letters L, M and R in Describe, and row 0 stands for an item without a place on the page.
std::unique_ptr<TKX_PrintedField> Item(int kind, int row, int align)
{
    auto item = std::make_unique<TKX_PrintedField>();
    item->SetKind(kind);
    item->SetRow(row);
    item->SetAlign(align);
    return item;
}

// Flattens a list into strings such as "2R:Seite" for a page item in row 2, aligned right. The
// list order is kept, so comparing the result checks the sorting along with the contents.
QStringList Describe(const TKX_PrintedFieldList &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) {
        const TKX_PrintedField *f = list.GetPrintedField(i);
        out.append(QStringLiteral("%1%2:%3").arg(f->Row()).arg(f->AlignLetter()).arg(f->Caption()));
    }
    return out;
}

} // namespace

// ---- reading forms ---------------------------------------------------------------------------

TEST(FormularFile, FormListEndsAtFirstMissingNumber)
{
    // Number 2 is missing, so reading stops after form 1. Drittes is not picked up although it has
    // both an entry and a section.
    auto p = LoadWithForms(
        {"[Formulare]", "1=Erstes", "3=Drittes", "[Erstes]", "Titel=a", "[Drittes]", "Titel=c"});
    ASSERT_EQ(p->Formulars().Count(), 1);
    EXPECT_EQ(p->Formulars().GetFormular(0)->FormName(), QStringLiteral("Erstes"));
    EXPECT_EQ(p->Formulars().GetFormular(0)->Titel(), QStringLiteral("a"));
}

TEST(FormularFile, FormNamesDifferingOnlyInCaseAreOneForm)
{
    // The second entry repeats the first in capitals and is dropped instead of making a second
    // form. The lookup below uses a third spelling to show that searching ignores case as well.
    auto p = LoadWithForms({"[Formulare]", "1=Druck", "2=DRUCK", "[Druck]", "Titel=t"});
    ASSERT_EQ(p->Formulars().Count(), 1);
    EXPECT_EQ(p->Formulars().FindByName("druck")->Titel(), QStringLiteral("t"));
}

TEST(FormularFile, OrientationText)
{
    // The match is exact: "Hoch" gives 0, and other text gives 1, including "hoch" and an empty
    // value. A missing key is a separate case and gives 0, so empty and missing must not be
    // treated alike by the reader.
    struct Case {
        const char *line; // nullptr: key missing
        int orientation;
    } cases[] = {{"Seitenorientierung=Hoch", 0},
                 {"Seitenorientierung=hoch", 1},
                 {"Seitenorientierung=Quer", 1},
                 {"Seitenorientierung=", 1},
                 {nullptr, 0},
                 {"Seitenorientierung=HOCH", 1}};
    for (const Case &c : cases) {
        QStringList lines = {"[Formulare]", "1=F", "[F]"};
        if (c.line)
            lines.append(c.line);
        auto p = LoadWithForms(lines);
        TKX_FormularDef *f = p->Formulars().GetFormular(0);
        EXPECT_EQ(f->Orientation(), c.orientation) << (c.line ? c.line : "missing");
        // Flips the value, 0 to 1 or 1 to 0, so that RestoreOrientation has something to undo. It
        // has to return to what the file said, which means the loaded value is kept apart from the
        // current one.
        f->SetOrientation(1 - c.orientation);
        f->RestoreOrientation();
        EXPECT_EQ(f->Orientation(), c.orientation);
    }
    // This form is not in the profile's list; the profile is just passed as its owner. Both saves
    // go into the same ini, so the second also shows that an existing key is replaced.
    TKX_ProfilDef p;
    TKX_FormularDef f(&p, "F");
    TKX_IniFile ini;
    f.SetOrientation(1);
    f.SaveToFile(ini);
    EXPECT_EQ(ini.ReadString("F", "Seitenorientierung"), QStringLiteral("Quer"));
    f.SetOrientation(0);
    f.SaveToFile(ini);
    EXPECT_EQ(ini.ReadString("F", "Seitenorientierung"), QStringLiteral("Hoch"));
}

TEST(FormularFile, FormTypeAndTableOnly)
{
    // Type 2 survives loading in a PT_TIMESPACE profile but falls back to 0 in PT_ZIVIZAV.
    // NurTabelle=1 overrides FormularType=0 and yields type 1, and type 1 in turn switches
    // table-only on even with NurTabelle=0, so the two keys cannot disagree after loading.
    struct Case {
        const char *profileType;
        QStringList keys;
        int type;
        bool tableOnly;
    } cases[] = {
        {"PT_ZIVIZAV", {"NurTabelle=0", "FormularType=2"}, 0, false},
        {"PT_TIMESPACE", {"NurTabelle=0", "FormularType=2"}, 2, false},
        {"PT_ZIVIZAV", {"NurTabelle=1", "FormularType=0"}, 1, true},
        {"PT_ZIVIZAV", {"NurTabelle=0", "FormularType=1"}, 1, true},
        {"PT_ZIVIZAV", {}, 0, false},
    };
    for (const Case &c : cases) {
        // The first list is spelled out as QStringList because a bare braced list cannot be an
        // operand of +.
        auto p = LoadWithForms(QStringList{"[Formulare]", "1=F", "[F]"} + c.keys, "3.0", c.profileType);
        TKX_FormularDef *f = p->Formulars().GetFormular(0);
        EXPECT_EQ(f->FormularType(), c.type) << c.profileType << c.keys.join(",").toStdString();
        EXPECT_EQ(f->NurTabelle(), c.tableOnly) << c.profileType << c.keys.join(",").toStdString();
    }
    // Outside loading the type is taken as given.
    auto p = LoadWithForms({"[Formulare]", "1=F", "[F]"});
    TKX_FormularDef *f = p->Formulars().GetFormular(0);
    // The profile is PT_ZIVIZAV, where a 2 read from the file would have become 0. The setter does
    // not apply that rule.
    f->SetFormularType(2);
    EXPECT_EQ(f->FormularType(), 2);
    EXPECT_TRUE(p->IsModified());
    // Switching table-only on replaces the 2 by 1. Switching it off afterwards leaves 1 in place:
    // the earlier type is not remembered and there is no fall back to 0.
    f->SetNurTabelle(true);
    EXPECT_EQ(f->FormularType(), 1);
    f->SetNurTabelle(false);
    EXPECT_EQ(f->FormularType(), 1);
}

TEST(FormularFile, PrintedColumnsByInternalNameWithGapsAndFieldPos)
{
    // Feld2 names a column that does not exist and is skipped, but reading goes on to Feld3. Feld4
    // is missing altogether, which ends the list, so Feld5 is not read. The lower-case spalte3
    // still finds Spalte3.
    auto p = LoadWithForms({"[Formulare]", "1=F", "[F]", "Feld1=spalte3", "FeldPos1=1", "Feld2=Gibts",
                            "Feld3=Spalte1", "FeldPos3=-1", "Feld5=Spalte2"});
    const TKX_FieldList &printed = p->Formulars().GetFormular(0)->PrintedColumns();
    ASSERT_EQ(printed.Count(), 2);
    EXPECT_EQ(printed.GetField(0)->IntName(), QStringLiteral("Spalte3"));
    EXPECT_EQ(printed.GetField(0)->Position(), 0);
    EXPECT_EQ(printed.GetField(0)->FieldPos(), 1);
    EXPECT_EQ(printed.GetField(1)->IntName(), QStringLiteral("Spalte1"));
    // The position is the key number less one, so Feld3 gives 2 although this is the second entry.
    // The skipped Feld2 leaves its hole in the positions.
    EXPECT_EQ(printed.GetField(1)->Position(), 2);
    // The stored -1 is out of range and is read as 0.
    EXPECT_EQ(printed.GetField(1)->FieldPos(), 0);
    EXPECT_FALSE(p->IsModified());

    // Written in position order without gaps, so that nothing is lost on the way back.
    TKX_IniFile ini;
    // Positions 0 and 2 are written as Feld1 and Feld2. Had Spalte1 been written as Feld3, the
    // missing Feld2 would end the list at the next reading and the column would be lost.
    p->WriteToIni(ini, "3.0");
    EXPECT_EQ(ini.ReadString("F", "Feld1"), QStringLiteral("Spalte3"));
    EXPECT_EQ(ini.ReadString("F", "Feld2"), QStringLiteral("Spalte1"));
    EXPECT_FALSE(ini.ValueExists("F", "Feld3"));
}

// ---- printed items ---------------------------------------------------------------------------

TEST(PrintedFields, KindCodesBothWays)
{
    // The index is the kind in memory and the value is its code in the file. Kinds 0 to 9 are the
    // same on both sides, 10 and 11 become 17 and 18, and 12 to 18 become 10 to 16. Every code
    // from 0 to 18 occurs once, which is what makes the way back unambiguous.
    const int codes[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 10, 11, 12, 13, 14, 15, 16};
    for (int kind = 0; kind < 19; ++kind) {
        EXPECT_EQ(PrintedKindToFileCode(kind), codes[kind]) << kind;
        EXPECT_EQ(PrintedKindFromFileCode(codes[kind]), kind) << kind;
    }
    EXPECT_EQ(PrintedKindToFileCode(pkNone), 99);
    // Codes outside the table, here 99 and -1, give pkNone rather than an arbitrary kind.
    EXPECT_EQ(PrintedKindFromFileCode(99), pkNone);
    EXPECT_EQ(PrintedKindFromFileCode(-1), pkNone);
    // File code 12 is kind 14, and file code 17 below is kind 10. The captions would come out
    // wrong if a code were used as a kind without conversion.
    EXPECT_EQ(PrintedKindCaption(PrintedKindFromFileCode(12)), QString::fromUtf8("Straße"));
    EXPECT_EQ(PrintedKindCaption(PrintedKindFromFileCode(17)), QStringLiteral("Formular"));
    EXPECT_TRUE(PrintedKindCaption(pkNone).isEmpty());
}

TEST(PrintedFields, OneItemPerRowAndAlignment)
{
    TKX_ProfilDef p;
    TKX_FormularDef f(&p, "F");
    TKX_PrintedFieldList &list = f.HeaderLines();
    // Row and alignment together form one slot. The second item asks for row 2, right, which is
    // taken, and gets null back; the same kind goes in once it asks for the left side.
    EXPECT_NE(list.AddPrintedField(Item(pkPage, 2, 3)), nullptr);
    EXPECT_EQ(list.AddPrintedField(Item(pkFileName, 2, 3)), nullptr);
    EXPECT_NE(list.AddPrintedField(Item(pkFileName, 2, 1)), nullptr);
    EXPECT_NE(list.AddPrintedField(Item(pkPlanTitle, 1, 2)), nullptr);
    // Items were added in the order 2R, 2L, 1M and come back sorted by row, then left, middle,
    // right.
    EXPECT_EQ(Describe(list), (QStringList{"1M:Plantitel", "2L:Dateiname", "2R:Seite"}));
    EXPECT_EQ(list.FindItem(2, 3)->Kind(), pkPage);
    EXPECT_EQ(list.GetMaxRow(), 2);
    // Three items make index 3 the first one out of range, which yields null.
    EXPECT_EQ(list.GetPrintedField(3), nullptr);
    // The row is padded to four characters before the letter. As text, "   2L" therefore sorts
    // before "  10L", which it would not do without the padding.
    EXPECT_EQ(list.GetPrintedField(0)->Key(), QStringLiteral("   1M"));
    list.DeletePrintedField(list.FindItem(2, 1));
    EXPECT_EQ(list.Count(), 2);
}

TEST(PrintedFields, UnplacedItemsAreNotWrittenAndNumbersCloseUp)
{
    TKX_ProfilDef p;
    TKX_FormularDef f(&p, "F");
    // Added out of row order, with the filter in row 0. The unplaced item sorts first but takes no
    // number: the profile item in row 1 becomes FLRow0 and the calendar in row 2 becomes FLRow1.
    f.FooterLines().AddPrintedField(Item(pkCalendar, 2, 1));
    f.FooterLines().AddPrintedField(Item(pkFilter, 0, 1));
    f.FooterLines().AddPrintedField(Item(pkProfile, 1, 1));
    TKX_IniFile ini;
    f.FooterLines().SaveToIni(ini, "F", "FL");
    EXPECT_EQ(ini.ReadInteger("F", "FLRow0"), 1);
    EXPECT_EQ(ini.ReadInteger("F", "FLRow1"), 2);
    EXPECT_EQ(ini.ReadInteger("F", "FLType1"), 7);
    EXPECT_FALSE(ini.ValueExists("F", "FLRow2"));
    EXPECT_FALSE(ini.ValueExists("F", "FLValue0"));
    TKX_FormularDef back(&p, "F");
    // The same prefix is needed for reading, because header, footer and address items of a form
    // share one section and differ only in the prefix of their keys.
    back.FooterLines().LoadFromIni(ini, "F", "FL");
    EXPECT_EQ(Describe(back.FooterLines()), (QStringList{"1L:Profil", "2L:Kalender"}));
}

TEST(PrintedFields, ReadingDefaultsAndValues)
{
    // Item 0 leaves out alignment and font to show the defaults, item 1 sets both. Neither row -1
    // nor the item after it is taken, so two items remain.
    auto p = LoadWithForms({"[Formulare]", "1=F", "[F]", "ADRow0=1", "ADType0=12", "ADValue0=Hauptstr. 1",
                            "ADMask0=", "ADRow1=2", "ADAlign1=3", "ADType1=1", "ADValue1=ignored",
                            "ADFont1=Courier;10;clRed;Fett", "ADRow2=-1", "ADRow3=4"});
    const TKX_PrintedFieldList &ad = p->Formulars().GetFormular(0)->AddressLines();
    ASSERT_EQ(ad.Count(), 2);
    // Without ADAlign0 the alignment is 0, which is none of left, middle or right, so the lookup
    // has to ask for 0.
    const TKX_PrintedField *street = ad.FindItem(1, 0);
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(street->Kind(), pkStreet);
    EXPECT_EQ(street->Mask(), QStringLiteral("%s")); // empty mask keeps the default
    EXPECT_EQ(street->Value(), QStringLiteral("Hauptstr. 1"));
    EXPECT_EQ(street->FontText(), QStringLiteral("Arial;8;clBlack;"));
    const TKX_PrintedField *title = ad.FindItem(2, 3);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->Value().isEmpty()); // values only for kinds above 10
    EXPECT_EQ(title->FontText(), QStringLiteral("Courier;10;clRed;Fett"));
}

TEST(PrintedFields, CloseRowGapsMovesLeftItemsUp)
{
    TKX_ProfilDef p;
    TKX_FormularDef f(&p, "F");
    TKX_PrintedFieldList &list = f.AddressLines();
    // The left items in rows 2 and 5 become rows 1 and 2. The phone item in row 4 keeps its row.
    list.AddPrintedField(Item(pkName, 2, 1));
    list.AddPrintedField(Item(pkStreet, 5, 1));
    list.AddPrintedField(Item(pkPhone, 4, 3)); // only left-aligned items move
    list.CloseRowGaps();
    // The keys contain the row, so after rows have moved they have to be built again before the
    // order of the list can be relied on.
    list.RebuildKeys();
    EXPECT_EQ(Describe(list), (QStringList{"1L:Name", "2L:Straße", "4R:Telefon"}));
}

TEST(PrintedFields, CollectRowSkipsEmptyAddressValues)
{
    TKX_ProfilDef p;
    TKX_FormularDef f(&p, "F");
    // The name item has no value and would print as an empty line, so collecting row 1 has to
    // leave it out and return the fax item alone.
    f.AddressLines().AddPrintedField(Item(pkName, 1, 1));
    auto withValue = Item(pkFax, 1, 3);
    withValue->SetValue("123");
    f.AddressLines().AddPrintedField(std::move(withValue));
    f.HeaderLines().AddPrintedField(Item(pkPage, 1, 1));
    std::vector<TKX_PrintedField *> row;
    f.AddressLines().CollectRow(1, row);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]->Kind(), pkFax);
    // Emptied so that the size below counts the header's items alone. The page item has no value
    // either but is collected, since its text comes from the print context and not from Value.
    row.clear();
    f.HeaderLines().CollectRow(1, row);
    EXPECT_EQ(row.size(), 1u);
}

// ---- the oldest format -----------------------------------------------------------------------

TEST(FormularFile, Version1FormIsConverted)
{
    auto p =
        LoadWithForms({"[Formulare]", "1=Alt", "[Alt]", "Feld1=Start", "PrintDateiname=0", "PrintSeite=3",
                       "FontSeite=Arial;9;clRed;Fett", "PrintFilter=0", "AdrName1=Muster GmbH",
                       "AdrOrt=D-70000 Stuttgart", "LogoFilename=C:\\Logos\\firma.bmp", "PrintLogo=1",
                       "LogoXPos=5", "LogoYPos=6", "LogoXSize=40", "LogoYSize=20"},
                      "1.0");
    // The old format has one key per item, and missing keys mean the default layout. The header
    // starts with five items and PrintDateiname=0 takes one away, leaving four. The footer starts
    // with four and PrintFilter=0 leaves three, in rows 1, 2 and 4: the gap is not closed.
    TKX_FormularDef *f = p->Formulars().GetFormular(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Describe(f->HeaderLines()),
              (QStringList{"1M:Plantitel", "1R:Druckdatum", "2M:Projekttitel", "2R:Seite"}));
    // PrintSeite=3 puts the page number on the right, and FontSeite supplies its font. The plan
    // title has no font key and gets the default of the conversion, checked on the next line.
    EXPECT_EQ(f->HeaderLines().FindItem(2, 3)->FontText(), QStringLiteral("Arial;9;clRed;Fett"));
    EXPECT_EQ(f->HeaderLines().FindItem(1, 2)->FontText(), QStringLiteral("Arial;16;clBlack;Fett"));
    EXPECT_EQ(Describe(f->FooterLines()),
              (QStringList{"1L:Projektzeitrahmen", "2L:Kalender", "4L:Druckdatum"}));
    EXPECT_EQ(f->AddressLines().Count(), 7);
    // All seven lines are made even though two keys are given. AdrName1 fills row 1 and AdrOrt row
    // 4, while the others stay as empty lines that can be filled in later.
    ASSERT_EQ(f->OwnAddressLines().Count(), 7);
    EXPECT_EQ(f->OwnAddressLines().FindItem(1, 1)->Value(), QStringLiteral("Muster GmbH"));
    EXPECT_EQ(f->OwnAddressLines().FindItem(4, 1)->Value(), QStringLiteral("D-70000 Stuttgart"));
    EXPECT_EQ(f->OwnAddressLines().FindItem(7, 1)->Kind(), pkEMail);
    // The single logo of the old format becomes the first entry of the picture list, with its
    // place and size taken over unchanged.
    ASSERT_EQ(f->Pictures().Count(), 1);
    const TKX_FormularPicture *logo = f->Pictures().GetItem(0);
    EXPECT_EQ(logo->Title(), QStringLiteral("Logo v1.0"));
    EXPECT_EQ(logo->Left(), 5);
    EXPECT_EQ(logo->Top(), 6);
    EXPECT_EQ(logo->Width(), 40);
    EXPECT_EQ(logo->Height(), 20);
    EXPECT_EQ(logo->TopRef(), 1);
    EXPECT_EQ(logo->LeftRef(), 1);
    EXPECT_FALSE(f->PrintNoGraphics());
    // Printed columns of old files name the display name.
    ASSERT_EQ(f->PrintedColumns().Count(), 1);
    // Feld1=Start matches the display name of the second column. It is not an internal name, so
    // the lookup used for version 3.0 would find nothing.
    EXPECT_EQ(f->PrintedColumns().GetField(0)->IntName(), QStringLiteral("Spalte2"));
    EXPECT_FALSE(p->IsModified());
}

TEST(FormularFile, Version1WithoutLogoKeepsPictureFlag)
{
    // PrintLogo=0 means that no picture is made. It must not be turned into PrintNoGraphics, which
    // stays off. With no other keys given, the counts show the full default layout of five header
    // and four footer items.
    auto p = LoadWithForms({"[Formulare]", "1=Alt", "[Alt]", "PrintLogo=0"}, "1.0");
    TKX_FormularDef *f = p->Formulars().GetFormular(0);
    EXPECT_EQ(f->Pictures().Count(), 0);
    EXPECT_FALSE(f->PrintNoGraphics());
    EXPECT_EQ(f->HeaderLines().Count(), 5);
    EXPECT_EQ(f->FooterLines().Count(), 4);
}

TEST(FormularFile, Version1KeysAreIgnoredInLaterVersions)
{
    auto p = LoadWithForms({"[Formulare]", "1=F", "[F]", "PrintSeite=3", "LogoFilename=x.bmp"}, "2.0");
    TKX_FormularDef *f = p->Formulars().GetFormular(0);
    EXPECT_EQ(f->HeaderLines().Count(), 0);
    EXPECT_EQ(f->Pictures().Count(), 0);
    // The plain logo name is still read in version 2.0, but no picture or header item is derived
    // from it.
    EXPECT_EQ(f->LogoFileName(), QStringLiteral("x.bmp"));
}

// ---- the form list ---------------------------------------------------------------------------

TEST(FormularList, NamesIgnoreCaseEverywhere)
{
    TKX_ProfilDef p;
    TKX_FormularList &forms = p.Formulars();
    EXPECT_EQ(forms.AddFormular("Standard"), 0);
    EXPECT_EQ(forms.AddFormular("STANDARD"), -1);
    // A form is stored in a section carrying its name. "Profil" would collide with the section of
    // the columns, and a closing bracket would end the section header too early.
    EXPECT_EQ(forms.AddFormular("Profil"), -1);
    EXPECT_EQ(forms.AddFormular("A]B"), -1);
    EXPECT_EQ(forms.AddFormular(""), -1);
    EXPECT_EQ(forms.Count(), 1);
    EXPECT_TRUE(forms.ContainsName("standard"));
    EXPECT_EQ(forms.AddFormularDef(std::make_unique<TKX_FormularDef>(&p, "standard")), -1);
    EXPECT_EQ(forms.AddFormularDef(std::make_unique<TKX_FormularDef>(&p, "Quer")), 1);
    // Renaming is checked against the other forms. The name of another form is refused, but a form
    // may change the case of its own name.
    EXPECT_FALSE(forms.FindByName("Quer")->SetFormName("STANDARD"));
    EXPECT_TRUE(forms.FindByName("Quer")->SetFormName("QUER"));
    EXPECT_EQ(forms.GetFormular(1)->FormName(), QStringLiteral("QUER"));

    forms.SetActiveFormular(forms.FindByName("standard"));
    EXPECT_EQ(forms.GetActiveFormular(), forms.GetFormular(0));
    // The deleted form was the active one, so the active pointer has to be reset. Otherwise it
    // would point to an object that is gone.
    forms.DeleteFormular("STANDARD");
    EXPECT_EQ(forms.Count(), 1);
    EXPECT_EQ(forms.GetActiveFormular(), nullptr);
}

TEST(FormularList, ChangesCountOnTheProfileUnlessLoading)
{
    TKX_ProfilDef p;
    p.Formulars().AddFormular("F");
    // Adding the form was a change itself, so the count is cleared before the setters are looked
    // at.
    p.ClearAllChanged();
    TKX_FormularDef *f = p.Formulars().GetFormular(0);
    // The margin is already 0, and setting the same value again is not a change.
    f->SetRandLinks(0);
    EXPECT_FALSE(p.IsModified());
    p.SetUpdating(true);
    f->SetRandLinks(5);
    f->HeaderLines().AddPrintedField(Item(pkPage, 1, 1));
    EXPECT_FALSE(p.IsModified());
    p.SetUpdating(false);
    // The change is made on an item, two levels below the profile, and has to travel through its
    // list and form to reach IsModified.
    f->HeaderLines().GetPrintedField(0)->SetMask("S. %d");
    EXPECT_TRUE(p.IsModified());
    p.ClearAllChanged();
    auto copy = std::make_unique<TKX_ProfilField>(&f->PrintedColumns());
    f->PrintedColumns().AddField(std::move(copy));
    EXPECT_TRUE(p.IsModified()); // the printed columns count for the profile too
    // Added to the printed columns, the field is counted once in the total and not a second time
    // by the profile.
    EXPECT_EQ(p.TotalChangeCount(), 1);
}

// ---- pictures --------------------------------------------------------------------------------

TEST(FormularPictures, WrittenWithoutGapsAndReadBack)
{
    TKX_ProfilDef p;
    TKX_FormularDef f(&p, "F");
    // The middle picture has no file name and is not written. c.png therefore moves from place 2
    // to number 1, and no key with number 2 exists.
    for (const char *file : {"a.bmp", "", "c.png"}) {
        auto pic = std::make_unique<TKX_FormularPicture>();
        pic->SetTitle(QStringLiteral("T") + file);
        pic->SetFileName(file);
        pic->SetTop(12.5);
        pic->SetWidth(30);
        pic->SetGrayScale(true);
        f.Pictures().AddItem(std::move(pic));
    }
    TKX_IniFile ini;
    f.SaveToFile(ini);
    EXPECT_EQ(ini.ReadString("F", "LogoFile0"), QStringLiteral("a.bmp"));
    EXPECT_EQ(ini.ReadString("F", "LogoFile1"), QStringLiteral("c.png"));
    EXPECT_FALSE(ini.ValueExists("F", "LogoTitle2"));
    // Fractions are written with a comma and whole numbers without decimals. The reader has to
    // accept a point too, as the value 7.25 set below shows.
    EXPECT_EQ(ini.ReadString("F", "LogoTop0"), QStringLiteral("12,5"));
    EXPECT_EQ(ini.ReadString("F", "LogoWidth0"), QStringLiteral("30"));
    ini.WriteString("F", "LogoTop1", "7.25"); // written under another locale
    TKX_FormularPictureList back(&f);
    back.ReadFormPictures(ini, "F", "Logo");
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetItem(0)->Top(), 12.5);
    EXPECT_EQ(back.GetItem(1)->Top(), 7.25);
    EXPECT_TRUE(back.GetItem(1)->GrayScale());
    EXPECT_EQ(back.GetItem(1)->Title(), QStringLiteral("Tc.png"));
}

// ---- masks -----------------------------------------------------------------------------------

TEST(FormularMasks, SubstitutesOnlyTheKnownPlaceholders)
{
    // Placeholders take the values in turn. Where values run out the placeholder becomes empty, so
    // "%s %s %s" with one value leaves "a" and two blanks. Unknown sequences stay as typed and use
    // up no value, and an inserted value is not searched again, so "%d %s" survives as text.
    struct Case {
        const char *mask;
        QStringList values;
        const char *expected;
    } cases[] = {
        {"Seite %d von %d", {"3", "7"}, "Seite 3 von 7"},
        {"Datei: %s", {"plan.kvd"}, "Datei: plan.kvd"},
        {"%s %s %s", {"a"}, "a  "},
        {"100%% fertig %s", {"x"}, "100% fertig x"},
        {"%n%x%08.3f%", {"v"}, "%n%x%08.3f%"},
        {"%s", {"%d %s"}, "%d %s"},
        {"", {"a"}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatMaskText(QString::fromUtf8(c.mask), c.values), QString::fromUtf8(c.expected))
            << c.mask;
}

TEST(FormularMasks, ItemTextsByKind)
{
    // The context supplies what an item cannot know itself, such as page numbers and dates. An
    // empty mask selects the standard text of the kind. For the print date a mask is a date
    // format, so "yyyy" gives 2024.
    TKX_PrintedFieldContext ctx;
    ctx.FileName = "plan.kvd";
    ctx.PrintDate = EncodeDateTime(2024, 3, 5, 14, 7, 0);
    ctx.CreationDate = EncodeDate(2023, 12, 24);
    ctx.Page = 2;
    ctx.PageCount = 9;
    ctx.FrameStart = EncodeDate(2024, 1, 1);
    ctx.FrameEnd = EncodeDate(2024, 6, 30);
    ctx.Form = "Standard";
    struct Case {
        int kind;
        const char *mask;
        const char *value;
        const char *expected;
    } cases[] = {
        {pkFileName, "", "", "Datei: plan.kvd"},
        {pkPrintDate, "", "", "Druckdatum: 05.03.2024 14:07"},
        {pkCreationDate, "", "", "Erstellt am: 24.12.2023"},
        {pkPage, "", "", "Seite 2 von 9"},
        {pkProjectFrame, "", "", "Projektzeitrahmen von 01.01.2024 bis 30.06.2024"},
        {pkForm, "", "", "Formular: Standard"},
        {pkPhone, "", "0711 123", "Tel. 0711 123"},
        {pkProjectLeader, "Leitung: %s", "Frau Maier", "Leitung: Frau Maier"},
        {pkPrintDate, "yyyy", "", "2024"},
        {pkNone, "frei %s", "", "frei "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatPrintedText(c.kind, QString::fromUtf8(c.mask), QString::fromUtf8(c.value), ctx),
                  QString::fromUtf8(c.expected))
            << c.kind;
}

// ---- round trip and copies ----------------------------------------------------------------

TEST(FormularFile, FullFormRoundTripsAndCopies)
{
    TKX_ProfilDef p;
    p.SetFileName("R.KVF");
    // Needed for the form type set below: 2 is kept on loading only for this profile type, and
    // with another the two texts would differ.
    p.SetProfilType(kPtTimeSpace);
    p.AddSystemColumns(true);
    p.Formulars().AddFormular("Voll");
    TKX_FormularDef *f = p.Formulars().GetFormular(0);
    f->SetTitel("Titel");
    f->SetRandLinks(12);
    f->SetCalendarDistance(-30);
    f->SetOrientation(1);
    f->SetFormularType(2);
    f->SetKalenderFarbig(true);
    f->SetFarbeKW(255);
    f->SetPrintNoAddress(true);
    f->SetPrintNoGraphics(true);
    f->SetLegendeRightRef(1);
    f->SetColoredRowLines(true);
    f->SetADPosHorz(2);
    auto column = std::make_unique<TKX_ProfilField>(&f->PrintedColumns());
    // The printed column has to carry the internal name of a real profile column, since that name
    // is what the form stores and looks up again when loading.
    column->Assign(*p.FindByLink(13));
    column->SetPosition(0);
    column->SetFieldPos(1);
    f->PrintedColumns().AddField(std::move(column));
    auto item = Item(pkEMail, 3, 2);
    item->SetValue("a@b.de");
    item->SetMask("Mail %s");
    f->OwnAddressLines().AddPrintedField(std::move(item));
    auto pic = std::make_unique<TKX_FormularPicture>();
    pic->SetFileName("logo.png");
    pic->SetLeft(1.5);
    f->Pictures().AddItem(std::move(pic));

    TKX_IniFile first;
    p.WriteToIni(first, "3.0");
    QTemporaryDir dir;
    ASSERT_TRUE(first.SaveAs(QDir(dir.path()).filePath("R.KVF")));
    TKX_ProfilDef back;
    back.SetFolder(dir.path());
    back.SetFileName("R.KVF");
    ASSERT_TRUE(back.LoadFromFile());
    TKX_IniFile second;
    // Saving, loading and saving again must give the same text. A setting that is written but not
    // read back would show up as a difference between the two.
    back.WriteToIni(second, "3.0");
    EXPECT_EQ(first.ToText(), second.ToText());

    // A copy carries every setting, the masks and the form type included.
    TKX_FormularDef copy(&p, "Kopie");
    // Assign leaves the name of the copy alone, so its settings go to [Kopie]. For that reason the
    // lines inside the sections are compared and not the whole texts.
    copy.Assign(*back.Formulars().GetFormular(0));
    TKX_IniFile a, b;
    back.Formulars().GetFormular(0)->SaveToFile(a);
    copy.SaveToFile(b);
    EXPECT_EQ(a.ReadSectionLines("Voll"), b.ReadSectionLines("Kopie"));
    EXPECT_EQ(copy.OwnAddressLines().GetPrintedField(0)->Mask(), QStringLiteral("Mail %s"));
}

TEST(FormularFile, TypedLineBreaksCannotBreakTheFile)
{
    TKX_ProfilDef p;
    p.Formulars().AddFormular("F");
    TKX_FormularDef *f = p.Formulars().GetFormular(0);
    // Written as typed, this title would open a second [Profil] section and rename the first
    // column. Each line break, CR LF or a lone LF, becomes one space instead.
    f->SetTitel("a\r\n[Profil]\r\nName0=x");
    auto item = Item(pkName, 1, 1);
    item->SetValue("Zeile1\nZeile2");
    f->AddressLines().AddPrintedField(std::move(item));
    TKX_IniFile ini;
    p.WriteToIni(ini, "3.0");
    // The exact list proves that no extra section has appeared. There is no [System] here because
    // the profile has no file name.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Profil", "Formulare", "F"}));
    EXPECT_EQ(ini.ReadString("F", "Titel"), QStringLiteral("a [Profil] Name0=x"));
    EXPECT_EQ(ini.ReadString("F", "ADValue0"), QStringLiteral("Zeile1 Zeile2"));
}

TEST(ProfilBarTexts, ProfileTextsMarkTheProfileButNotWhileLoading)
{
    TKX_ProfilDef p;
    auto c = std::make_unique<TKX_ProfilField>(&p);
    // Set before the column is added, so that AddField finds a placed bar text and enters it in
    // BarTexts().
    c->BarText().SetPosition(3);
    TKX_ProfilField *column = p.AddField(std::move(c));
    EXPECT_EQ(p.BarTexts(), (std::vector<TKX_ProfilBarText *>{&column->BarText()}));
    p.ClearAllChanged();
    column->BarText().SetValue("a\r\nb");
    EXPECT_EQ(column->BarText().Value(), QStringLiteral("a b"));
    EXPECT_TRUE(p.IsModified());
    p.ClearAllChanged();
    p.SetUpdating(true);
    column->BarText().SetVisible(false);
    EXPECT_FALSE(p.IsModified());
    p.SetUpdating(false);

    // A plain list is not a profile, and a change to the bar text of its column is not counted
    // there.
    TKX_FieldList plain;
    auto other = std::make_unique<TKX_ProfilField>(&plain);
    TKX_ProfilField *o = plain.AddField(std::move(other));
    plain.ClearChanged();
    o->BarText().SetPosition(1);
    EXPECT_EQ(plain.ChangeCount(), 0);

    // BarTexts() holds pointers into the columns, so deleting a column has to take its entry out
    // as well.
    p.DeleteByIntName(column->IntName());
    EXPECT_TRUE(p.BarTexts().empty());
    column = p.AddField(std::make_unique<TKX_ProfilField>(&p));
    // Placing a bar text after its column was added does not enter it in the list. That takes
    // RebuildBarTexts, called below.
    column->BarText().SetPosition(5);
    EXPECT_TRUE(p.BarTexts().empty());
    p.RebuildBarTexts();
    EXPECT_EQ(p.BarTexts().size(), 1u);
    EXPECT_EQ(TKX_ProfilBarText::PositionCaption(4), QString::fromUtf8("über dem Balken"));
}
