/*
 * Checks the columns of a profile and the profile file as a whole: numbering, placing and deleting
 * columns, reading current and older formats, and saving with a backup. WriteLines, Header and
 * Column build files for Load, while AddPlain makes columns directly in memory. Names and IntNames
 * reduce a list to strings in table order, which need not be the order of the Position values.
 * Several tests guard a complete cycle of loading, saving and loading again, up to byte equality
 * for the profiles that come with the program.
 */
#include "document/profiles/field_list.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/ini_file.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/test_support.h"

namespace
{

// Writes a profile file of the given lines (Windows-1252, CR LF) into the folder.
QString WriteLines(const QString &folder, const QString &name, const QStringList &lines)
{
    const QString path = QDir(folder).filePath(name);
    testsupport::writeFileBytes(path, EncodeWindows1252(JoinCrLf(lines)));
    return path;
}

// The keys of one column n in the current format.
QStringList Column(int n, const QString &intName, int position, const QString &name, int link = 0,
                   int fieldPos = 0)
{
    // The number n in the keys and the position are separate arguments, so a test can make the
    // order in the file disagree with the order of the positions.
    const QString k = QString::number(n);
    return {"IntName" + k + "=" + intName,
            "Position" + k + "=" + QString::number(position),
            "Name" + k + "=" + name,
            "Datentyp" + k + "=0",
            "Laenge" + k + "=10",
            "Link" + k + "=" + QString::number(link),
            "FieldPos" + k + "=" + QString::number(fieldPos)};
}

// Ends inside [Profil], so the result of Column() can be appended directly. Other sections, such
// as [Formulare], have to come after all columns.
QStringList Header(const QString &version = "3.0", const QString &type = "PT_ZIVIZAV")
{
    return {"[System]",   "Type=Brentwick Korvina KVF", "Version=" + version, "Typ=" + type, "[Profil]",
            "Profil=Test"};
}

// The profile is returned whether or not a file was found. Tests of missing files rely on that and
// look at the empty profile.
std::unique_ptr<TKX_ProfilDef> Load(const QString &folder, const QString &name)
{
    auto p = std::make_unique<TKX_ProfilDef>();
    p->SetFolder(folder);
    p->SetFileName(name);
    p->LoadFromFile();
    return p;
}

// A column made in memory, as the editors make them.
TKX_ProfilField *AddPlain(TKX_FieldList &list, const QString &intName, int position, int fieldPos = 0,
                          int link = 0)
{
    // The list owns the column after AddField, and the returned pointer is valid until the column
    // is deleted. An empty intName leaves the internal name to the list, and position -1 leaves
    // the place to it.
    auto c = std::make_unique<TKX_ProfilField>(&list);
    c->SetIntName(intName);
    c->SetName(intName.isEmpty() ? QStringLiteral("x") : intName);
    c->SetFieldPos(fieldPos);
    c->SetPosition(position);
    c->SetLink(link);
    return list.AddField(std::move(c));
}

// Goes by index, not by Position, so it shows the table order even where the two differ.
QStringList Names(const TKX_FieldList &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out.append(list.GetField(i)->Name());
    return out;
}

QStringList IntNames(const TKX_FieldList &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out.append(list.GetField(i)->IntName());
    return out;
}

} // namespace

// ---- column numbering ------------------------------------------------------------------------

TEST(ProfilColumns, NewInternalNamesSkipEveryNameInUse)
{
    // Numbers left free below are not filled: next to Spalte2 the new columns become Spalte3 and
    // Spalte4, not Spalte1. SPALTE2 blocks Spalte2 too, because internal names are the same
    // regardless of case.
    struct Case {
        QStringList existing;
        int added;
        QStringList expected; // names of the added columns
    } cases[] = {
        {{"Spalte2"}, 2, {"Spalte3", "Spalte4"}},
        {{}, 2, {"Spalte1", "Spalte2"}},
        {{"Spalte1", "Spalte3"}, 1, {"Spalte4"}},
        {{"SPALTE2"}, 1, {"Spalte3"}}, // names compare ignoring case
    };
    for (const Case &c : cases) {
        TKX_FieldList list;
        for (int i = 0; i < c.existing.size(); ++i)
            AddPlain(list, c.existing[i], i);
        for (int i = 0; i < c.added; ++i)
            AddPlain(list, QString(), -1);
        // The existing columns come first in the list, so mid() cuts them off and leaves the added
        // ones.
        EXPECT_EQ(IntNames(list).mid(c.existing.size()), c.expected) << c.existing.join(",").toStdString();
    }
}

TEST(ProfilColumns, ProfileAddFieldNameIsUniqueDespiteGaps)
{
    TKX_ProfilDef p;
    AddPlain(p, "Spalte1", 0);
    AddPlain(p, "Spalte3", 1);
    // Count + 1 would be Spalte3, which the file already used.
    TKX_ProfilField *c = p.AddField({.Name = QStringLiteral("Neu"), .Position = 2, .Length = 10});
    EXPECT_EQ(c->IntName(), QStringLiteral("Spalte4"));
    // Columns 0 and 1 exist already, so the new one takes 2 as its index in the file, independent
    // of the 4 in its name.
    EXPECT_EQ(c->FileIndex(), 2);
}

TEST(ProfilColumns, NextColumnNumber)
{
    // The result is the highest trailing number plus one, and gaps are ignored: 1, 7 and 3 give 8.
    // Digits inside a name do not count, so A12B5 is read as 5 and gives 6.
    struct Case {
        QStringList names;
        int expected;
    } cases[] = {
        {{}, 1},
        {{"Spalte1", "Spalte7", "Spalte3"}, 8},
        {{"Vorgang"}, 1}, // no trailing digits counts as 0
        {{"Spalte2", "Frei"}, 3},
        {{"A12B5"}, 6},
    };
    for (const Case &c : cases) {
        TKX_ProfilDef p;
        for (int i = 0; i < c.names.size(); ++i)
            AddPlain(p, c.names[i], i);
        EXPECT_EQ(p.GetNextColumnNumber(), c.expected) << c.names.join(",").toStdString();
    }
}

TEST(ProfilColumns, AddFieldPlacesNewColumnsOnTheirSide)
{
    // FieldPos 0 is the left side and 1 the right. A left column without a position goes behind
    // the last left one, at 2, and pushes the right ones from 2 and 3 to 3 and 4. A new right
    // column then goes to the very end, at 5.
    TKX_FieldList list;
    AddPlain(list, "L0", 0, 0);
    AddPlain(list, "L1", 1, 0);
    AddPlain(list, "R2", 2, 1);
    AddPlain(list, "R3", 3, 1);
    TKX_ProfilField *left = AddPlain(list, "NewLeft", -1, 0);
    EXPECT_EQ(left->Position(), 2);
    EXPECT_EQ(list.FindByIntName("R2")->Position(), 3);
    EXPECT_EQ(list.FindByIntName("R3")->Position(), 4);
    TKX_ProfilField *right = AddPlain(list, "NewRight", -1, 1);
    EXPECT_EQ(right->Position(), 5);

    TKX_FieldList empty;
    // On an empty list the left column starts at 0, and a right one follows it at 1.
    EXPECT_EQ(AddPlain(empty, "A", -1, 0)->Position(), 0);
    EXPECT_EQ(AddPlain(empty, "B", -1, 1)->Position(), 1);
}

TEST(ProfilColumns, AddFieldNamesAnUnnamedColumn)
{
    TKX_FieldList list;
    TKX_ProfilField *c = list.AddField(std::make_unique<TKX_ProfilField>(&list));
    EXPECT_EQ(c->Name(), QStringLiteral("<unbenannt>"));
    EXPECT_EQ(c->IntName(), QStringLiteral("Spalte1"));
    // Adding the column is one change. The names that AddField fills in on the way are not counted
    // on top.
    EXPECT_EQ(list.ChangeCount(), 1);
}

TEST(ProfilColumns, SetPositionMovesThroughTheList)
{
    TKX_FieldList list;
    for (int i = 0; i < 5; ++i)
        AddPlain(list, QStringLiteral("C%1").arg(i), i);
    // Moving C3 from 3 to 1 shifts C1 and C2 up by one. The later move of C0 from 0 to 4 shifts
    // the other four down, so both directions keep positions and indexes in step.
    list.FindByIntName("C3")->SetPosition(1);
    EXPECT_EQ(IntNames(list), (QStringList{"C0", "C3", "C1", "C2", "C4"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.GetField(i)->Position(), i);
    list.FindByIntName("C0")->SetPosition(4);
    EXPECT_EQ(IntNames(list), (QStringList{"C3", "C1", "C2", "C4", "C0"}));
    // No column at the new position: only the number changes.
    list.FindByIntName("C1")->SetPosition(9);
    EXPECT_EQ(list.GetField(1)->IntName(), QStringLiteral("C1"));
    EXPECT_EQ(list.GetField(1)->Position(), 9);
}

TEST(ProfilColumns, SetLinkMakesFixedColumns)
{
    TKX_FieldList list;
    // One column runs through all kinds, so the test also shows that Fixed is worked out anew with
    // each link and goes back to false for the free ones.
    TKX_ProfilField *c = AddPlain(list, "A", 0);
    for (int kind = 0; kind < kLinkKindCount; ++kind) {
        c->SetLink(kind);
        const bool fixed = (kind >= 1 && kind <= 3) || (kind >= 9 && kind <= 11) ||
                           (kind >= 14 && kind <= 17) || (kind >= 24 && kind <= 28) || kind == 42;
        EXPECT_EQ(c->Fixed(), fixed) << kind;
    }
}

TEST(ProfilColumns, HasAllLinks)
{
    TKX_ProfilDef p;
    AddPlain(p, "A", 0, 0, 14);
    AddPlain(p, "B", 1, 0, 15);
    EXPECT_FALSE(p.HasAllLinks({14, 15, 16}));
    EXPECT_TRUE(p.HasAllLinks({14, 15}));
    // An empty list of links asks for nothing and is therefore met by any profile.
    EXPECT_TRUE(p.HasAllLinks({}));
    AddPlain(p, "C", 2, 0, 16);
    EXPECT_TRUE(p.HasAllLinks({14, 15, 16}));
}

TEST(ProfilColumns, NamesCompareFoldingOnlyAsciiLetters)
{
    TKX_FieldList list;
    auto c = std::make_unique<TKX_ProfilField>(&list);
    c->SetName(QString::fromUtf8("Lösung"));
    list.AddField(std::move(c));
    EXPECT_EQ(list.FindByName(QString::fromUtf8("LÖSUNG")), nullptr); // umlauts must match exactly
    // The letters around the umlaut differ in case and still match. Only the capital Ö above
    // prevents the match.
    EXPECT_NE(list.FindByName(QString::fromUtf8("LöSUNG")), nullptr);
}

TEST(ProfilColumns, CaptionListFollowsFlagsAndDeletes)
{
    TKX_ProfilDef p;
    TKX_ProfilField *a = AddPlain(p, "A", 0);
    TKX_ProfilField *b = AddPlain(p, "B", 1);
    TKX_ProfilField *c = AddPlain(p, "C", 2);
    a->SetCaption(true);
    b->SetCaption(true);
    c->SetCaption(true);
    EXPECT_EQ(c->GetIndexInCapt(), 2);
    // The two columns trade places: a, b, c becomes c, b, a. Moving c to the front and shifting
    // the others would give a the index 1 instead of 2.
    c->SetIndexInCapt(0);
    EXPECT_EQ(c->GetIndexInCapt(), 0);
    EXPECT_EQ(a->GetIndexInCapt(), 2);
    // The caption list points to columns it does not own, so a deleted column has to leave it too.
    p.DeleteByIntName("C");
    ASSERT_EQ(p.CaptionList().size(), 2u);
    b->SetCaption(false);
    EXPECT_EQ(p.CaptionList(), (std::vector<TKX_ProfilField *>{a}));
    // A column that is not in the caption list reports -1.
    EXPECT_EQ(b->GetIndexInCapt(), -1);
}

// ---- deleting by name ------------------------------------------------------------------------

class ProfilDeleteTest : public ::testing::Test
{
protected:
    // Of the links used here, 2 makes a column fixed, while 13 and 4 leave it free to be deleted.
    // AddPlain uses the internal name as the display name, so the display names are set
    // afterwards.
    void SetUp() override
    {
        AddPlain(profil, "Spalte1", 0, 0, 13)->SetName("Vorgang");
        AddPlain(profil, "Spalte2", 1, 0, 2)->SetName("Ende");
        AddPlain(profil, "Spalte3", 2, 0, 4)->SetName("Adresse");
        for (const char *name : {"A", "B"}) {
            profil.Formulars().AddFormular(name);
            TKX_FieldList &printed = profil.Formulars().FindByName(name)->PrintedColumns();
            for (int i = 0; i < profil.Count(); ++i) {
                // Each form gets its own copies, not pointers to the profile's columns. Deleting
                // from the profile therefore does not empty the forms by itself; they have to be
                // searched as well.
                auto copy = std::make_unique<TKX_ProfilField>(&printed);
                copy->Assign(*profil.GetField(i));
                printed.AddField(std::move(copy));
            }
        }
        // Building the profile counted as changes. Clearing them lets IsModified in the tests
        // speak for the deletion alone.
        profil.ClearAllChanged();
    }
    TKX_ProfilDef profil;
};

TEST_F(ProfilDeleteTest, FixedColumnIsRefusedAndNothingChanges)
{
    // The column is found despite the small letter, but its link makes it fixed. The refusal has
    // to come before any form is touched, or the forms would lose a column that the profile keeps.
    EXPECT_FALSE(profil.DeleteByName("ende"));
    EXPECT_EQ(profil.Count(), 3);
    EXPECT_FALSE(profil.IsModified());
    for (int i = 0; i < profil.Formulars().Count(); ++i)
        EXPECT_EQ(profil.Formulars().GetFormular(i)->PrintedColumns().Count(), 3);
}

TEST_F(ProfilDeleteTest, FreeColumnLeavesProfileAndEveryForm)
{
    EXPECT_TRUE(profil.DeleteByName("ADRESSE")); // case ignored
    EXPECT_EQ(Names(profil), (QStringList{"Vorgang", "Ende"}));
    // Both forms must have lost exactly Spalte3, with the order of the rest unchanged.
    for (int i = 0; i < profil.Formulars().Count(); ++i)
        EXPECT_EQ(IntNames(profil.Formulars().GetFormular(i)->PrintedColumns()),
                  (QStringList{"Spalte1", "Spalte2"}));
    EXPECT_TRUE(profil.IsModified());
}

TEST_F(ProfilDeleteTest, UnknownNameChangesNothing)
{
    EXPECT_FALSE(profil.DeleteByName("Kosten"));
    EXPECT_FALSE(profil.IsModified());
}

TEST(ProfilColumns, ListDeleteByNameIsExactAndKeepsFixed)
{
    TKX_FieldList list;
    AddPlain(list, "A", 0, 0, 1)->SetName("Start");
    AddPlain(list, "B", 1, 0, 0)->SetName("Frei");
    list.ClearChanged();
    // Refused because link 1 makes the column fixed. The next call fails for another reason: the
    // list compares the exact spelling, whereas DeleteByName of the profile ignores case.
    EXPECT_FALSE(list.DeleteByName("Start"));
    EXPECT_FALSE(list.DeleteByName("frei"));
    EXPECT_EQ(list.ChangeCount(), 0);
    EXPECT_TRUE(list.DeleteByName("Frei"));
    // Deleting by internal name does not look at the link, so callers that must protect fixed
    // columns have to check that themselves.
    EXPECT_TRUE(list.DeleteByIntName("A")); // fixed or not
    EXPECT_EQ(list.Count(), 0);
}

// ---- reading ---------------------------------------------------------------------------------

TEST(ProfilFile, ColumnListEndsAtFirstMissingName)
{
    QTemporaryDir dir;
    // An empty name ends the list just as a missing key does. Column 3 is complete but comes after
    // the end and is not read.
    QStringList lines = Header() + Column(0, "Spalte1", 0, "A") + Column(1, "Spalte2", 1, "B") +
                        QStringList{"Name2=", "IntName3=Spalte4", "Name3=D"};
    WriteLines(dir.path(), "T.KVF", lines);
    auto p = Load(dir.path(), "T.KVF");
    EXPECT_EQ(Names(*p), (QStringList{"A", "B"}));
    // Filling the profile from a file must not count as editing it.
    EXPECT_FALSE(p->IsModified());
}

TEST(ProfilFile, ColumnsComeInPositionOrder)
{
    QTemporaryDir dir;
    // Sorting is by position, and columns with the same position keep their order from the file,
    // so Second stays ahead of AlsoSecond.
    WriteLines(dir.path(), "T.KVF",
               Header() + Column(0, "Spalte1", 5, "Fifth") + Column(1, "Spalte2", 2, "Second") +
                   Column(2, "Spalte3", 2, "AlsoSecond"));
    auto p = Load(dir.path(), "T.KVF");
    EXPECT_EQ(Names(*p), (QStringList{"Second", "AlsoSecond", "Fifth"}));
    // FileIndex keeps the number from the file even though the column has moved to the end. The
    // positions are kept as stored too: the first column has 2, not 0.
    EXPECT_EQ(p->GetField(2)->FileIndex(), 0);
    EXPECT_EQ(p->GetField(0)->Position(), 2);
}

TEST(ProfilFile, MissingKeysTakeTheReadingDefaults)
{
    QTemporaryDir dir;
    // Without a position, an internal name or a visible flag the defaults apply. Datentyp 9 is
    // above the range and is cut to 7, whereas the alignment index 7 is not cut but replaced by
    // that of index 0.
    WriteLines(dir.path(), "T.KVF", Header() + QStringList{"Name0=Only", "Datentyp0=9", "Ausrichtung0=7"});
    auto p = Load(dir.path(), "T.KVF");
    ASSERT_EQ(p->Count(), 1);
    const TKX_ProfilField *c = p->GetField(0);
    EXPECT_FALSE(c->AutoSize()); // a column made in memory starts with AutoSize on
    EXPECT_TRUE(TKX_ProfilField(nullptr).AutoSize());
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(c->DataType(), 7);
    EXPECT_EQ(c->Alignment(), 1); // index 0
    EXPECT_EQ(c->Position(), 0);
    EXPECT_EQ(c->IntName(), QStringLiteral("Spalte1"));
}

TEST(ProfilFile, MissingInternalNamesDoNotCollideWithLaterColumns)
{
    QTemporaryDir dir;
    WriteLines(dir.path(), "T.KVF",
               Header() +
                   QStringList{"Name0=A", "Position0=0", "IntName1=Spalte1", "Name1=B", "Position1=1"});
    auto p = Load(dir.path(), "T.KVF");
    // Column 0 has no internal name, but Spalte1 belongs to the column after it. A name can
    // therefore be given only once the names of all columns are known, and it becomes Spalte2.
    EXPECT_EQ(IntNames(*p), (QStringList{"Spalte2", "Spalte1"}));
}

TEST(ProfilFile, Version2IsConvertedToVersion3)
{
    QTemporaryDir dir;
    QStringList lines = Header("2.0");
    // Stored positions and internal names are ignored in version 2.0 files.
    lines += Column(0, "X9", 7, "Nr.", 43);
    lines += Column(1, "X8", 3, "Vorgang", 13);
    lines += Column(2, "X7", 0, "Start", 1);
    // Feld1 is a display name and is found. Feld2 uses an internal name, which this version does
    // not look up, so the form ends up with one column. FeldPos1=1 has no effect, and the column
    // stays on the left side.
    lines += QStringList{"[Formulare]", "1=Druck", "[Druck]", "Feld1=Vorgang", "FeldPos1=1", "Feld2=Spalte3"};
    WriteLines(dir.path(), "V2.KVF", lines);
    auto p = Load(dir.path(), "V2.KVF");
    EXPECT_EQ(p->Version(), QStringLiteral("3.0"));
    // Internal names are given anew in file order, so X9, X8 and X7 become Spalte1 to Spalte3. The
    // stored positions 7, 3 and 0 would have turned the order round.
    EXPECT_EQ(IntNames(*p).mid(0, 3), (QStringList{"Spalte1", "Spalte2", "Spalte3"}));
    EXPECT_EQ(Names(*p).mid(0, 3), (QStringList{"Nr.", "Vorgang", "Start"}));
    // None of these links is in the file, so the conversion adds the four columns. Three read and
    // four added make seven, and the first added one follows at position 3.
    for (int kind : {9, 10, 11, 42})
        EXPECT_NE(p->FindByLink(kind), nullptr) << kind;
    EXPECT_EQ(p->FindByLink(42)->Name(), QStringLiteral("Link info"));
    EXPECT_EQ(p->Count(), 7);
    EXPECT_EQ(p->FindByLink(9)->Position(), 3);
    // The form is read by the 2.0 rules: printed columns by display name, no FeldPos.
    TKX_FormularDef *form = p->Formulars().FindByName("Druck");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->PrintedColumns().Count(), 1);
    EXPECT_EQ(form->PrintedColumns().GetField(0)->IntName(), QStringLiteral("Spalte2"));
    EXPECT_EQ(form->PrintedColumns().GetField(0)->FieldPos(), 0);
    // Even a conversion that renames and adds columns is part of loading and leaves the profile
    // unmodified.
    EXPECT_FALSE(p->IsModified());
}

TEST(ProfilFile, OldVersionMovesShownNumberToTheFront)
{
    QTemporaryDir dir;
    WriteLines(dir.path(), "V2.KVF",
               Header("2.0") + Column(0, "", 0, "Vorgang", 13) + Column(1, "", 1, "Dauer", 3) +
                   Column(2, "", 2, "Nr.", 43));
    auto p = Load(dir.path(), "V2.KVF");
    // The column with link 43 is third in the file and goes to the front, with the other two
    // moving back by one. The positions are numbered to match, as checked below.
    EXPECT_EQ(Names(*p).mid(0, 3), (QStringList{"Nr.", "Vorgang", "Dauer"}));
    EXPECT_EQ(p->GetField(0)->Position(), 0);
    EXPECT_EQ(p->GetField(1)->Position(), 1);
}

TEST(ProfilFile, SystemColumnsAreNotDoubled)
{
    TKX_ProfilDef p;
    // Existing columns are recognised by their link, not their name, so this one counts as link 42
    // and no second one is added. Link 3 is present too, which leaves six columns to add.
    AddPlain(p, "Spalte1", 0, 0, 42)->SetName("Verknüpfungen");
    AddPlain(p, "Spalte2", 1, 0, 3)->SetName("Dauer");
    p.AddSystemColumns(true);
    EXPECT_EQ(Names(p), (QStringList{"Verknüpfungen", "Dauer", "Vorgang", "Start", "Ende", "Dauer in Minuten",
                                     "Startzeit", "Endezeit"}));
    // The added columns go behind the two that exist, so the first of them gets position 2.
    EXPECT_EQ(p.FindByLink(13)->Position(), 2);
    EXPECT_EQ(p.FindByLink(13)->GetIndexInCapt(), 0);
    EXPECT_TRUE(p.FindByLink(13)->MergeCol());
    EXPECT_FALSE(p.FindByLink(11)->Visible());
}

TEST(ProfilFile, FallbackProfileIsTriedOnceInTheFolder)
{
    QTemporaryDir dir;
    // Neither the file nor the fallback exists yet. The profile stays empty and keeps the name
    // that was asked for.
    auto missing = Load(dir.path(), "GIBTS.KVF");
    EXPECT_EQ(missing->Count(), 0);
    EXPECT_EQ(missing->FileName(), QStringLiteral("GIBTS.KVF"));

    // Here the fallback itself is asked for and missing. Looking for it again would not end, so
    // loading has to give up after one try.
    auto fallbackMissing = Load(dir.path(), "ZIVIZAV.KVF");
    EXPECT_EQ(fallbackMissing->Count(), 0);

    WriteLines(dir.path(), "zivizav.kvf", Header() + Column(0, "Spalte1", 0, "A"));
    auto p = Load(dir.path(), "GIBTS.KVF");
    EXPECT_EQ(Names(*p), QStringList{"A"});
    // The name changes to that of the file really read, in its spelling on disk. A later save
    // therefore goes to the fallback and not to GIBTS.KVF.
    EXPECT_EQ(p->FileName(), QStringLiteral("zivizav.kvf"));
}

TEST(ProfilFile, FileIsFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    WriteLines(dir.path(), "Mein.kvf", Header() + Column(0, "Spalte1", 0, "A"));
    auto p = Load(dir.path(), "MEIN.KVF");
    EXPECT_EQ(p->Count(), 1);
    // Taking over the spelling on disk matters where file names are case-sensitive. Saving as
    // MEIN.KVF would leave two profiles side by side.
    EXPECT_EQ(p->FileName(), QStringLiteral("Mein.kvf"));
    ASSERT_TRUE(p->SaveToFile());
    // Two files are left: the profile and its backup, whose extension has its first letter
    // replaced by a tilde and keeps the case of the rest.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Mein.kvf", "Mein.~vf"}));
}

TEST(ProfilFile, ReadHeaderLeavesColumnsAndCountsNoChange)
{
    QTemporaryDir dir;
    WriteLines(dir.path(), "H.KVF",
               QStringList{"[System]", "Version=3.0", "[Profil]", "Profil=Kopf"} +
                   Column(0, "Spalte1", 0, "A"));
    // The file's date is taken as the file system gives it.
    const QDateTime written(QDate(2023, 5, 6), QTime(7, 8, 9));
    {
        // The time can be set only on an open file. The block closes it again before the profile
        // reads the header and the date.
        QFile file(QDir(dir.path()).filePath("H.KVF"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    TKX_ProfilDef p;
    p.SetFolder(dir.path());
    // The file is called H.KVF, so reading the header has to find it regardless of case, as a full
    // load does.
    p.SetFileName("h.kvf");
    EXPECT_TRUE(p.ReadHeader());
    EXPECT_EQ(p.ProfilName(), QStringLiteral("Kopf"));
    // The file has no Typ key, and this is the type used in its place.
    EXPECT_EQ(p.ProfilType(), QStringLiteral("PT_ZIVIZAV"));
    // The file does contain a column, but reading the header stops short of it.
    EXPECT_EQ(p.Count(), 0);
    EXPECT_FALSE(p.IsModified());
    EXPECT_EQ(p.FileDate(), QDateTimeToDateTime(written));
    EXPECT_EQ(DateTimeToStr(p.FileDate()), QStringLiteral("06.05.2023 07:08:09"));
}

// ---- writing ---------------------------------------------------------------------------------

TEST(ProfilFile, ColumnsWithoutNameAreNotWrittenAndNumbersCloseUp)
{
    QTemporaryDir dir;
    TKX_ProfilDef p;
    p.SetFolder(dir.path());
    p.SetFileName("W.KVF");
    AddPlain(p, "Spalte1", 0)->SetName("A");
    // The name is cleared afterwards because AddPlain would otherwise leave Spalte2 there.
    AddPlain(p, "Spalte2", 1)->SetName("");
    AddPlain(p, "Spalte3", 2)->SetName("C");
    ASSERT_TRUE(p.SaveToFile());
    const QString text = DecodeWindows1252(testsupport::readFileBytes(p.GetFullFileName()));
    EXPECT_TRUE(text.contains("Name0=A\r\n"));
    // C moves up from 2 to 1. Reading ends at the first missing name, so a gap at number 1 would
    // lose C at the next load.
    EXPECT_TRUE(text.contains("Name1=C\r\n"));
    EXPECT_FALSE(text.contains("Name2="));
    auto back = Load(dir.path(), "W.KVF");
    EXPECT_EQ(Names(*back), (QStringList{"A", "C"}));
}

TEST(ProfilFile, OlderVersionLeavesOutTheNewKeys)
{
    TKX_ProfilDef p;
    p.SetFileName("a.kvf");
    AddPlain(p, "Spalte1", 0)->BarText().SetPosition(2);
    TKX_IniFile v2;
    // The version is an argument of the call, so the same profile can be written in either format.
    // Keys that came with 3.0 are left out here, and the version noted in the file follows the
    // argument.
    p.WriteToIni(v2, "2.0");
    EXPECT_FALSE(v2.ValueExists("Profil", "AutoSize0"));
    EXPECT_FALSE(v2.ValueExists("Profil", "BarTextPosition0"));
    EXPECT_EQ(v2.ReadString("System", "Version"), QStringLiteral("2.0"));
    TKX_IniFile v3;
    p.WriteToIni(v3, "3.0");
    EXPECT_EQ(v3.ReadInteger("Profil", "BarTextPosition0"), 2);
    TKX_IniFile other;
    // The [System] section depends on the extension of the file name. With .txt it is left out
    // even in version 3.0.
    p.SetFileName("a.txt");
    p.WriteToIni(other, "3.0");
    EXPECT_FALSE(other.SectionExists("System"));
}

TEST(ProfilFile, SaveKeepsBackupAndClearsChanges)
{
    QTemporaryDir dir;
    const QString path = WriteLines(dir.path(), "B.KVF", Header() + Column(0, "Spalte1", 0, "Alt"));
    // The bytes are kept from before the save, because the backup must be the former file
    // unchanged and not a newly written version of it.
    const QByteArray before = testsupport::readFileBytes(path);
    auto p = Load(dir.path(), "B.KVF");
    p->GetField(0)->SetName("Neu");
    EXPECT_TRUE(p->IsModified());
    ASSERT_TRUE(p->SaveToFile());
    // The changes are cleared after the file has been written, so a failed save leaves the profile
    // marked as modified.
    EXPECT_FALSE(p->IsModified());
    EXPECT_EQ(testsupport::readFileBytes(QDir(dir.path()).filePath("B.~VF")), before);
    EXPECT_EQ(Names(*Load(dir.path(), "B.KVF")), QStringList{"Neu"});
}

TEST(ProfilFile, FailedSaveReportsAndStaysModified)
{
    QTemporaryDir dir;
    // A folder in place of the file: nothing can be written there.
    QDir(dir.path()).mkdir("X.KVF");
    TKX_ScriptedPrompt prompt;
    // While this scope lives, messages go to the scripted prompt, which records them instead of
    // showing a dialog that would hold up the test run.
    TKX_PromptScope scope(&prompt);
    TKX_ProfilDef p;
    p.SetFolder(dir.path());
    p.SetFileName("X.KVF");
    AddPlain(p, "Spalte1", 0);
    ASSERT_TRUE(p.IsModified());
    EXPECT_FALSE(p.SaveToFile());
    // The edits are still unsaved, so the flag has to stay set and the user can try again under
    // another name.
    EXPECT_TRUE(p.IsModified());
    ASSERT_EQ(prompt.Log().size(), 1u);
    // Exactly one warning is expected. Its text has the full path between the angle brackets,
    // which changes with the temporary folder, so just the start and the end are compared.
    EXPECT_EQ(prompt.Log().front().kind, pkWarning);
    EXPECT_TRUE(prompt.Log().front().text.startsWith("Die Datei:\r\n<"));
    EXPECT_TRUE(prompt.Log().front().text.endsWith(">\r\nkonnte nicht erstellt werden"));
}

TEST(ProfilFile, SaveWithoutFileNameDoesNothing)
{
    TKX_ProfilDef p;
    AddPlain(p, "Spalte1", 0);
    // Without a name there is no target, and the call returns false before anything is written or
    // cleared.
    EXPECT_FALSE(p.SaveToFile());
    EXPECT_TRUE(p.IsModified());
}

TEST(ProfilFile, CaptionOrderSurvivesTheFile)
{
    QTemporaryDir dir;
    TKX_ProfilDef p;
    p.SetFolder(dir.path());
    p.SetFileName("C.KVF");
    TKX_ProfilField *a = AddPlain(p, "Spalte1", 0);
    TKX_ProfilField *b = AddPlain(p, "Spalte2", 1);
    TKX_ProfilField *c = AddPlain(p, "Spalte3", 2);
    a->SetCaption(true);
    b->SetCaption(true);
    c->SetCaption(true);
    // This makes the caption order the reverse of the column order. If the file kept just the
    // caption flags, reading in column order would give a, b, c and the test would fail.
    c->SetIndexInCapt(0); // c, b, a
    ASSERT_TRUE(p.SaveToFile());
    auto back = Load(dir.path(), "C.KVF");
    EXPECT_EQ(back->FindByIntName("Spalte3")->GetIndexInCapt(), 0);
    EXPECT_EQ(back->FindByIntName("Spalte2")->GetIndexInCapt(), 1);
    EXPECT_EQ(back->FindByIntName("Spalte1")->GetIndexInCapt(), 2);
}

TEST(ProfilFile, AssignCopiesColumnsAndForms)
{
    QTemporaryDir dir;
    // A real profile with 18 columns and its forms is used, so that the copy covers far more
    // settings than a column made here would.
    auto source = Load(testsupport::programDataDir() + "/SysData", "ZIVIZAV.KVF");
    ASSERT_EQ(source->Count(), 18);
    TKX_ProfilDef copy;
    copy.SetFolder(dir.path());
    copy.Assign(*source);
    EXPECT_EQ(Names(copy), Names(*source));
    EXPECT_EQ(copy.ProfilType(), source->ProfilType());
    EXPECT_EQ(copy.Formulars().Count(), source->Formulars().Count());
    EXPECT_EQ(copy.CaptionList().size(), source->CaptionList().size());
    EXPECT_TRUE(copy.HasSameColumns(*source));
    TKX_IniFile a, b;
    // The names and counts above give a readable hint when something is missing. The full texts
    // then cover every key that is written, including the [System] section, which depends on the
    // file name having been copied.
    source->WriteToIni(a, "3.0");
    copy.WriteToIni(b, "3.0");
    EXPECT_EQ(a.ToText(), b.ToText());
}

// Every profile the program ships must read and write back to the same bytes.
TEST(ProfilFile, ShippedProfilesRoundTripByteForByte)
{
    const QString sysData = testsupport::programDataDir() + "/SysData";
    QStringList files;
    // Filtered without regard to case because the extensions are spelled both ways.
    for (const QString &f : QDir(sysData).entryList(QDir::Files))
        if (f.endsWith(".KVF", Qt::CaseInsensitive))
            files.append(f);
    const struct {
        const char *file;
        int columns;
        int forms;
    } shipped[] = {{"!SIGEPLN.KVF", 20, 1}, {"!SIGEUNT.KVF", 19, 1}, {"!SUVAISP.KVF", 10, 1},
                   {"Kolonn1.kvf", 13, 2}, {"PROJEKT.KVF", 15, 2},
                   {"ZEITWEGE.KVF", 13, 2}, {"ZIVIZAV.KVF", 18, 2}};
    QStringList expected;
    for (const auto &s : shipped)
        expected.append(QString::fromLatin1(s.file));
    // The folder must hold exactly the profiles in the table, in the order entryList gives them. A
    // profile added to the folder needs a row here, or the test stops before the comparison.
    ASSERT_EQ(files, expected);
    for (const auto &s : shipped) {
        const QString file = QString::fromLatin1(s.file);
        QTemporaryDir dir;
        // Saving rewrites the file and leaves a backup beside it, so the test works on a copy and
        // the program's own folder stays as it was.
        ASSERT_TRUE(QFile::copy(QDir(sysData).filePath(file), QDir(dir.path()).filePath(file)));
        auto p = Load(dir.path(), file);
        EXPECT_EQ(p->Count(), s.columns) << s.file;
        EXPECT_EQ(p->Formulars().Count(), s.forms) << s.file;
        EXPECT_FALSE(p->IsModified()) << s.file;
        ASSERT_TRUE(p->SaveToFile()) << s.file;
        // Loading and saving without an edit must not alter a byte, so the order of keys, the
        // number format, the code page and the line ends all have to match.
        EXPECT_EQ(testsupport::readFileBytes(QDir(dir.path()).filePath(file)),
                  testsupport::readFileBytes(QDir(sysData).filePath(file)))
            << s.file;
    }
}

TEST(ProfilFile, ShippedProfilesCoverThePlanTypes)
{
    const QString sysData = testsupport::programDataDir() + "/SysData";
    auto zvz = Load(sysData, "ZIVIZAV.KVF");
    EXPECT_EQ(zvz->ProfilType(), QStringLiteral("PT_ZIVIZAV"));
    EXPECT_TRUE(zvz->HasAllLinks({1, 2, 3, 9, 10, 11, 13, 42, 43}));
    // The bar text names the column it belongs to by internal name, not by display name.
    EXPECT_EQ(zvz->FindByLink(13)->BarText().FieldName(), zvz->FindByLink(13)->IntName());
    EXPECT_EQ(Load(sysData, "!sigepln.kvf")->ProfilType(), QStringLiteral("PT_SIGE"));
    EXPECT_TRUE(Load(sysData, "!SIGEPLN.KVF")->HasAllLinks({14, 15, 16, 17, 18}));
    EXPECT_TRUE(Load(sysData, "!SIGEUNT.KVF")->HasAllLinks({24, 25, 26, 27}));
    EXPECT_EQ(Load(sysData, "!SIGEUNT.KVF")->ProfilType(), QStringLiteral("PT_UNTER"));
    EXPECT_EQ(Load(sysData, "PROJEKT.KVF")->ProfilType(), QStringLiteral("PT_PROJEKT"));
    auto zw = Load(sysData, "ZEITWEGE.KVF");
    EXPECT_EQ(zw->ProfilType(), QStringLiteral("PT_TIMESPACE"));
    EXPECT_TRUE(zw->HasAllLinks({34, 35, 36, 37}));
    // Type 2 comes through loading because the profile is of type PT_TIMESPACE.
    EXPECT_EQ(zw->Formulars().FindByName("Zeit-Wege Diagramm")->FormularType(), 2);
}

TEST(ProfilTypes, CaptionsIndexesAndIcons)
{
    // Unknown types share the caption of PT_USER but not its index: they give 0, where PT_USER
    // gives 5. The functions compare the exact spelling, so pt_sige counts as unknown.
    struct Case {
        const char *type;
        const char *caption;
        int index;
        bool icon;
    } cases[] = {
        {"PT_ZIVIZAV", "Zivizavenplan", 0, true},        {"PT_SIGE", "SiGe-Plan", 1, true},
        {"PT_UNTER", "SiGe-Unterlage", 2, true},         {"PT_PROJEKT", "Projektplan", 3, true},
        {"PT_MSP", "Microsoft Project Profil", 4, true}, {"PT_USER", "Benutzerspezifisch", 5, false},
        {"PT_TIMESPACE", "Zeit-Wege Planung", 6, true},  {"pt_sige", "Benutzerspezifisch", 0, false},
        {"PT_OTHER", "Benutzerspezifisch", 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetProfilTypeCaption(c.type), QString::fromUtf8(c.caption)) << c.type;
        EXPECT_EQ(ProfilTypeIndex(c.type), c.index) << c.type;
        EXPECT_EQ(!ProfilTypeIcon(c.type).isNull(), c.icon) << c.type;
    }
    // Unlike the unlisted names above, kPtUnknown does have a picture; an empty one would not have
    // this size.
    EXPECT_EQ(ProfilTypeIcon(kPtUnknown).size(), QSize(16, 16));
    TKX_ProfilDef p;
    // The setter accepts any case and stores the capital form. That is needed because the index
    // and the icon are looked up by exact spelling.
    p.SetProfilType("pt_sige");
    EXPECT_EQ(p.ProfilType(), QStringLiteral("PT_SIGE"));
    EXPECT_EQ(p.GetProfilTypeIndex(), 1);
    EXPECT_FALSE(p.Icon().isNull());
}

TEST(ProfilFile, SaveAndLoadKeepTheColumnOrder)
{
    // Columns stored without a place (-1) get theirs as they are added, the right side moving
    // up: positions that no longer follow the table order. Saving keeps the table order.
    QTemporaryDir dir;
    // Nr. gets 0 and Start, on the right, gets 1. Vorgang then goes behind the last left column,
    // takes 1 and pushes Start to 2. The table reads Nr., Start, Vorgang while the positions read
    // 0, 2, 1.
    WriteLines(dir.path(), "T.KVF",
               Header() + Column(0, "Spalte1", -1, "Nr.") + Column(1, "Spalte2", -1, "Start", 1, 1) +
                   Column(2, "Spalte3", -1, "Vorgang") + Column(3, "Spalte5", 7, "Ende", 2, 1));
    auto p = Load(dir.path(), "T.KVF");
    const QStringList order = Names(*p);
    ASSERT_EQ(order, (QStringList{"Nr.", "Start", "Vorgang", "Ende"}));
    ASSERT_TRUE(p->SaveToFile());
    auto back = Load(dir.path(), "T.KVF");
    // Were the positions 0, 2, 1 written as they stand, loading would sort by them and put Vorgang
    // before Start. The second cycle below shows that the order does not drift with repeated
    // saving either.
    EXPECT_EQ(Names(*back), order);
    ASSERT_TRUE(back->SaveToFile());
    EXPECT_EQ(Names(*Load(dir.path(), "T.KVF")), order);

    // Positions set while the list was updating, out of the table order, likewise.
    TKX_ProfilDef q;
    q.SetFolder(dir.path());
    q.SetFileName("Q.KVF");
    // The table order is 4, 2, 1 by position. Sorting by position would put Vorgang first, but the
    // saved file has to bring back Nr. first, with the nameless column between them left out.
    AddPlain(q, "Spalte1", 4)->SetName("Nr.");
    AddPlain(q, "Spalte3", 2)->SetName("");
    AddPlain(q, "Spalte4", 1)->SetName("Vorgang");
    ASSERT_TRUE(q.SaveToFile());
    EXPECT_EQ(Names(*Load(dir.path(), "Q.KVF")), (QStringList{"Nr.", "Vorgang"}));
}
