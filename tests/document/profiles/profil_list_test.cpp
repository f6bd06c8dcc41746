/*
 * Checks how a folder of profile files becomes a sorted list of profiles, and how the lighter
 * header scan reads a profile's type and name without loading its columns. Most tests write small
 * files into a temporary folder, set that folder on a list, load or scan it, and compare the
 * resulting order, active entry or type. Others add, save, delete or match profiles and check both
 * the list in memory and the files on disk. The folder has to be set before loading, since a load
 * or scan without one leaves the list empty.
 */
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_header.h"
#include "document/profiles/profil_list.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/test_support.h"

namespace
{

// Writes a minimal profile as Windows-1252 text with CRLF line ends. An empty type leaves out the
// Typ line altogether, which lets a test reach the default type. The first column gets link 13 and
// the others 0, so {"Vorgang", "Kosten"} gives Link0=13 and Link1=0.
void WriteProfile(const QString &folder, const QString &file, const QString &name,
                  const QString &type = QString(), const QStringList &columns = {"Vorgang"})
{
    QStringList lines = {"[System]", "Type=Brentwick Korvina KVF", "Version=3.0"};
    if (!type.isEmpty())
        lines.append("Typ=" + type);
    lines += {"[Profil]", "Profil=" + name};
    for (int n = 0; n < columns.size(); ++n)
        lines += {QStringLiteral("IntName%1=Spalte%2").arg(n).arg(n + 1),
                  QStringLiteral("Name%1=").arg(n) + columns[n],
                  QStringLiteral("Link%1=%2").arg(n).arg(n == 0 ? 13 : 0)};
    testsupport::writeFileBytes(QDir(folder).filePath(file), EncodeWindows1252(JoinCrLf(lines)));
}

// File names in display order, so that one comparison checks both which files were loaded and how
// they were sorted.
QStringList FileOrder(const TKX_ProfilList &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out.append(list.GetProfil(i)->FileName());
    return out;
}

} // namespace

TEST(ProfilList, DisplayOrderByPaddedNameThenFileName)
{
    QTemporaryDir dir;
    // The two long names agree in their first 41 characters and differ only in the 42nd. If the
    // comparison stopped earlier they would tie, and the file name would put d.KVF before e.KVF,
    // the reverse of what is expected.
    const QString longA = QString(41, u'A') + "Z";
    const QString longB = QString(41, u'A') + "B";
    WriteProfile(dir.path(), "b.KVF", "Bau");
    WriteProfile(dir.path(), "a.kvf", "bau");
    WriteProfile(dir.path(), "c.KVF", "Aaa");
    WriteProfile(dir.path(), "d.KVF", longA);
    WriteProfile(dir.path(), "e.KVF", longB);
    testsupport::writeFileBytes(QDir(dir.path()).filePath("notes.txt"), "x");
    TKX_ProfilList list;
    list.SetFolder(dir.path());
    // Only the file name of this path counts, and its case is ignored when it is matched: B.KVF
    // marks b.KVF.
    list.SetActiveFile("C:\\Profile\\B.KVF");
    list.LoadFolder();
    // "Bau" and "bau" tie because sorting ignores case, so their file names decide and a.kvf comes
    // first. notes.txt is not loaded.
    EXPECT_EQ(FileOrder(list), (QStringList{"c.KVF", "e.KVF", "d.KVF", "a.kvf", "b.KVF"}));
    EXPECT_EQ(list.ActiveFile(), QStringLiteral("B.KVF"));
    EXPECT_EQ(list.ActiveIndex(), 4);
    EXPECT_TRUE(list.GetProfil(4)->Active());
    EXPECT_FALSE(list.GetProfil(3)->Active());
    // Unlike the sorting, the name lookup is case-sensitive: "bau" exists, "BAU" does not.
    EXPECT_TRUE(list.ContainsName("bau"));
    EXPECT_FALSE(list.ContainsName("BAU"));

    // Changing the active file after the load moves the mark at once, without another LoadFolder.
    list.SetActiveFile("a.KVF");
    EXPECT_EQ(list.ActiveIndex(), 3);
    EXPECT_FALSE(list.GetProfil(4)->Active());
}

TEST(ProfilList, SingleFileRestrictsTheLoad)
{
    QTemporaryDir dir;
    WriteProfile(dir.path(), "A.KVF", "A");
    WriteProfile(dir.path(), "B.KVF", "B");
    TKX_ProfilList list;
    list.LoadFolder(); // no folder: nothing
    EXPECT_EQ(list.Count(), 0);
    list.SetFolder(dir.path());
    list.SetSingleFile("b.kvf");
    list.LoadFolder();
    // The entry carries the file name as it is spelled on disk, not as it was passed to
    // SetSingleFile.
    EXPECT_EQ(FileOrder(list), QStringList{"B.KVF"});
    EXPECT_EQ(list.GetProfil(0)->Count(), 1);
}

TEST(ProfilList, AddNewProfileAndSaveChanged)
{
    QTemporaryDir dir;
    WriteProfile(dir.path(), "M.KVF", "Mitte");
    TKX_ProfilList list;
    list.SetFolder(dir.path());
    list.LoadFolder();
    EXPECT_EQ(list.CountChanges(), 0);
    // A name already in the list is refused with -1 and adds nothing. Otherwise the result is the
    // index at which the new profile was sorted in: "12 Bau-Ablauf" goes before "Mitte", "Zwölf"
    // after it.
    EXPECT_EQ(list.AddNewProfile("Mitte"), -1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.AddNewProfile("12 Bau-Ablauf"), 0);
    EXPECT_EQ(list.AddNewProfile("Zwölf"), 2);
    TKX_ProfilDef *bau = list.GetProfil(0);
    EXPECT_NE(bau->Formulars().FindByName("Standard"), nullptr);
    // Two changes for each new profile: its name and its standard form.
    EXPECT_EQ(list.CountChanges(), 4);
    EXPECT_EQ(list.LastChangeCount(), list.CountChanges());

    ASSERT_TRUE(list.SaveChanged());
    // File names are built from the plain letters of the profile name, at most six, plus a number.
    // "12 Bau-Ablauf" loses its digits, space and hyphen and is cut to BauAbl; "Zwölf" loses the
    // umlaut and gives Zwlf. The unchanged M.KVF is not among the saved files.
    EXPECT_EQ(list.SavedFiles(), (QStringList{"BauAbl1.KVF", "Zwlf1.KVF"}));
    EXPECT_EQ(list.CountChanges(), 0);
    // A separate object reads the file back, so the check depends on what reached the disk and not
    // on the list's memory.
    TKX_ProfilDef back;
    back.SetFolder(dir.path());
    back.SetFileName("BauAbl1.KVF");
    ASSERT_TRUE(back.LoadFromFile());
    EXPECT_EQ(back.ProfilName(), QStringLiteral("12 Bau-Ablauf"));
    EXPECT_EQ(back.Formulars().Count(), 1);
}

TEST(ProfilList, MakeUniqueFileNameSkipsExistingFilesInAnyCase)
{
    QTemporaryDir dir;
    TKX_ProfilList list;
    list.SetFolder(dir.path());
    TKX_ProfilDef p;
    p.SetProfilName("12 Bau-Ablauf");
    list.MakeUniqueFileName(p);
    EXPECT_EQ(p.FileName(), QStringLiteral("BauAbl1.KVF"));
    testsupport::writeFileBytes(QDir(dir.path()).filePath("BauAbl1.KVF"), "x");
    testsupport::writeFileBytes(QDir(dir.path()).filePath("bauabl2.kvf"), "x");
    // Numbers 1 and 2 are taken, the second by a file in lower case, so the result is 3. The name
    // is derived afresh from the profile name; the file name from the first call does not matter.
    list.MakeUniqueFileName(p);
    EXPECT_EQ(p.FileName(), QStringLiteral("BauAbl3.KVF"));
    // The profile was never given a folder here; MakeUniqueFileName sets the list's folder on it
    // along with the name.
    EXPECT_EQ(QDir(p.Folder()).absolutePath(), QDir(dir.path()).absolutePath());
}

TEST(ProfilList, DeleteResults)
{
    QTemporaryDir dir;
    WriteProfile(dir.path(), "A.KVF", "A");
    WriteProfile(dir.path(), "B.KVF", "B");
    WriteProfile(dir.path(), "C.KVF", "C");
    TKX_ProfilList list;
    list.SetFolder(dir.path());
    list.LoadFolder();
    list.AddNewProfile("D"); // no file name yet
    ASSERT_EQ(list.Count(), 4);
    // B's file goes away behind the list's back; C's name is taken by a folder that cannot be
    // removed as a file.
    QFile::remove(QDir(dir.path()).filePath("B.KVF"));
    // The file has to go first, as a folder cannot be created under a name that is still in use.
    QFile::remove(QDir(dir.path()).filePath("C.KVF"));
    QDir(dir.path()).mkdir("C.KVF");

    struct Case {
        const char *name;
        int expected;
    } cases[] = {{"A", TKX_ProfilList::drDeleted},
                 {"B", TKX_ProfilList::drNotFound},
                 {"C", TKX_ProfilList::drAccessDenied},
                 {"D", TKX_ProfilList::drDeleted}};
    for (const Case &c : cases) {
        int index = -1;
        // The index is looked up again for every case because each deletion shifts the entries
        // behind it.
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetProfil(i)->ProfilName() == QLatin1String(c.name))
                index = i;
        ASSERT_GE(index, 0) << c.name;
        const int before = list.Count();
        // D has no file to remove and still counts as deleted, whereas B, whose file has vanished,
        // reports drNotFound.
        EXPECT_EQ(list.DeleteProfile(index), c.expected) << c.name;
        EXPECT_EQ(list.Count(), before - 1) << c.name; // removed in every case
    }
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("A.KVF")));
    // Four deletions have emptied the list, so index 0 is out of range and gives the same result
    // as a missing file.
    EXPECT_EQ(list.DeleteProfile(0), TKX_ProfilList::drNotFound);
    // Pins the values the result codes take when narrowed to one byte.
    EXPECT_EQ(static_cast<quint8>(TKX_ProfilList::drAccessDenied), 254);
    EXPECT_EQ(static_cast<quint8>(TKX_ProfilList::drNotFound), 255);
}

TEST(ProfilList, FindMatchingProfileFile)
{
    QTemporaryDir dir;
    WriteProfile(dir.path(), "A.KVF", "A", "", {"Vorgang", "Kosten"});
    WriteProfile(dir.path(), "B.KVF", "B", "", {"Vorgang", "Menge"});
    TKX_ProfilList list;
    list.SetFolder(dir.path());
    list.LoadFolder();
    TKX_ProfilDef imported;
    imported.SetFileName("MSP_Import.kvf");
    // The columns are added in the reverse order and in another case than in B.KVF, yet with the
    // same links, so a match shows that neither order nor case matters. A.KVF fails because it has
    // Kosten instead of Menge.
    for (const char *name : {"MENGE", "vorgang"}) {
        auto c = std::make_unique<TKX_ProfilField>(&imported);
        c->SetName(name);
        c->SetLink(QLatin1String(name) == QLatin1String("vorgang") ? 13 : 0);
        imported.AddField(std::move(c));
    }
    EXPECT_EQ(list.FindMatchingProfileFile(imported), QStringLiteral("B.KVF"));
    // The names still match B.KVF, but Menge now has link 5 against 0 in the file. With no match
    // left, the imported profile's own file name comes back.
    imported.FindByName("Menge")->SetLink(5);
    EXPECT_EQ(list.FindMatchingProfileFile(imported), QStringLiteral("MSP_Import.kvf"));
}

TEST(ProfilHeaders, TypesNamesAndSelection)
{
    QTemporaryDir dir;
    WriteProfile(dir.path(), "Z.KVF", "Zeta", "PT_SIGE");
    WriteProfile(dir.path(), "ohne.kvf", "alpha");
    WriteProfile(dir.path(), "M.KVF", "Mitte", "pt_timespace");
    TKX_ProfilHeaderList headers;
    headers.SetActiveFile("%APPL%\\SysData\\OHNE.KVF");
    headers.ScanFolder(); // no folder yet
    EXPECT_EQ(headers.Count(), 0);
    headers.SetFolder(dir.path());
    headers.ScanFolder();
    // Sorting ignores case; otherwise "alpha" would follow "Zeta".
    EXPECT_EQ(headers.Names(), (QStringList{"alpha", "Mitte", "Zeta"}));
    // A readable file without a Typ line counts as PT_ZIVIZAV, while the missing file further down
    // gives PT_USER. Types that are present are converted to upper case.
    EXPECT_EQ(headers.GetHeader(0)->ProfilType(), QStringLiteral("PT_ZIVIZAV"));
    EXPECT_TRUE(headers.GetHeader(0)->Selected());
    EXPECT_FALSE(headers.GetHeader(2)->Selected());
    EXPECT_EQ(headers.GetHeader(1)->ProfilType(), QStringLiteral("PT_TIMESPACE"));
    EXPECT_FALSE(headers.GetHeader(1)->Icon().isNull());
    EXPECT_EQ(headers.GetHeader(2)->ProfilType(), QStringLiteral("PT_SIGE"));
    EXPECT_EQ(headers.GetHeader(3), nullptr);

    TKX_ProfilHeader missing;
    missing.SetFileName(QDir(dir.path()).filePath("fehlt.kvf"));
    missing.ReadHeader();
    EXPECT_EQ(missing.ProfilType(), QStringLiteral("PT_USER"));
    EXPECT_TRUE(missing.ProfilName().isEmpty());

    // The file on disk is Z.KVF, so the header must be found whatever the case, even on a
    // case-sensitive file system.
    TKX_ProfilHeader anyCase;
    anyCase.SetFileName(QDir(dir.path()).filePath("z.kvf"));
    anyCase.ReadHeader();
    EXPECT_EQ(anyCase.ProfilName(), QStringLiteral("Zeta"));
}

TEST(ProfilHeaders, ScanLooksOnlyAtTheFirstLines)
{
    QTemporaryDir dir;
    QStringList lines = {"[System]", "Type=Brentwick Korvina KVF"};
    for (int i = 0; i < 80; ++i)
        lines.append(QStringLiteral("; Kommentar %1").arg(i));
    lines += {"Typ=PT_SIGE", "[Profil]", "Profil=Spät"};
    testsupport::writeFileBytes(QDir(dir.path()).filePath("L.KVF"), EncodeWindows1252(JoinCrLf(lines)));
    TKX_ProfilHeader h;
    h.SetFileName(QDir(dir.path()).filePath("L.KVF"));
    h.ReadHeader();
    EXPECT_EQ(h.ProfilType(), QStringLiteral("PT_ZIVIZAV"));
    EXPECT_TRUE(h.ProfilName().isEmpty());
}

TEST(ProfilHeaders, ShippedProfilesScan)
{
    TKX_ProfilHeaderList headers;
    headers.SetFolder(testsupport::programDataDir() + "/SysData");
    headers.SetActiveFile("ZIVIZAV.KVF");
    headers.ScanFolder();
    QStringList types;
    int selected = 0;
    for (int i = 0; i < headers.Count(); ++i) {
        types.append(headers.GetHeader(i)->ProfilType());
        selected += headers.GetHeader(i)->Selected() ? 1 : 0;
    }
    // The scan orders headers by name, so the types are sorted to make the comparison independent
    // of it. Duplicates count: a profile added to or removed from SysData changes the expected
    // list.
    types.sort();
    EXPECT_EQ(types, (QStringList{"PT_PROJEKT", "PT_PROJEKT", "PT_PROJEKT", "PT_SIGE", "PT_TIMESPACE", "PT_UNTER", "PT_ZIVIZAV"}));
    EXPECT_EQ(selected, 1);
}
