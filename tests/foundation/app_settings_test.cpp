/*
 * Checks how a settings profile is read from an INI-like file, changed in memory and written back.
 * The file tests write Windows-1252 text into a temporary folder, point a TKX_AppSettings at it,
 * load, and compare items or the saved text; the path has to be set before loading or saving. The
 * item tests need no file, and the data tests at the end read the program's own settings files.
 * The tests that use the fixture share a program path that is global to the process, so it is set
 * before and cleared after each of them.
 */
#include "foundation/app_settings.h"
#include "foundation/path_macros.h"
#include "foundation/text_codec.h"

#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// GoogleTest builds a new fixture for every test, so each one starts with an empty folder of its
// own and no file left by another.
class AppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs against a folder that could
        // not be made.
        ASSERT_TRUE(m_dir.isValid());
        // Paths are compared as strings later, so links in the temporary path are resolved first.
        // The folder must exist for that, or the result is empty. The closing slash lets names be
        // appended directly.
        m_root = QDir(m_dir.path()).canonicalPath() + QLatin1Char('/');
        QDir().mkpath(m_root + QStringLiteral("prog"));
        // Only the path counts; no such program file is created. A default TKX_AppSettings takes
        // its folder and its INI name from it.
        SetProgramFilePath(m_root + QStringLiteral("prog/korvina3"));
    }
    // Otherwise later tests in the same process would go on using a folder that is deleted with
    // the fixture.
    void TearDown() override { SetProgramFilePath(QString()); }

    // The folder part of name must exist already; SetUp makes only the root and prog/. EXPECT is
    // used because ASSERT returns without a value and cannot stand in a function that returns one.
    QString Write(const QString &name, const QString &text)
    {
        const QString path = m_root + name;
        EXPECT_TRUE(testsupport::writeFileBytes(path, EncodeWindows1252(text)));
        return path;
    }
    QString Read(const QString &path) { return DecodeWindows1252(testsupport::readFileBytes(path)); }

    // Removes the folder with all its files when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_root;
};

} // namespace

TEST(AppSettingsItemTest, BooleanIsTrueOnlyForWholeTrueWords)
{
    // Letter case and surrounding blanks do not matter, but the whole value must be one of the
    // words. "E", "RUE", "T" and ", " are the rows a search for the value inside a list of true
    // words could wrongly accept; "-1, 1" and "11" are built from accepted values and are still
    // false.
    const struct {
        const char *value;
        bool expected;
    } cases[] = {
        {"TRUE", true}, {"1", true},  {"-1", true},     {"Wahr", true}, {"vero", true}, {" 1 ", true},
        {"", false},    {"0", false}, {"FALSE", false}, {"ja", false},  {"E", false},   {"RUE", false},
        {", ", false},  {"T", false}, {"-1, 1", false}, {"11", false},
    };
    for (const auto &c : cases) {
        TKX_AppSettingsItem item{QStringLiteral("S"), QStringLiteral("K"), QString::fromUtf8(c.value)};
        EXPECT_EQ(item.AsBoolean(), c.expected) << c.value;
    }
}

TEST(AppSettingsItemTest, IntegerIsZeroWhenTheValueIsNoNumber)
{
    // "$FF" is hexadecimal, 15 * 16 + 15 = 255. A number followed by other characters is no number
    // at all: "12x" gives 0, not 12.
    const struct {
        const char *value;
        int expected;
    } cases[] = {{"12", 12}, {"-5", -5}, {" 7", 7}, {"$FF", 255}, {"", 0}, {"abc", 0}, {"12x", 0}};
    for (const auto &c : cases) {
        TKX_AppSettingsItem item{QString(), QString(), QString::fromUtf8(c.value)};
        EXPECT_EQ(item.AsInteger(), c.expected) << c.value;
    }
}

TEST_F(AppSettingsTest, MissingEntryReadsEmptyZeroAndFalse)
{
    TKX_AppSettings s;
    s.SetValue(QStringLiteral("DayLine"), QStringLiteral("Color"), QStringLiteral("255"));
    // An entry without section and key must not turn the blank answer into a value.
    s.SetValue(QString(), QString(), QStringLiteral("x"));

    // The answer for a missing entry is a reference to the blank item at index 0. If that item
    // could be filled, every missing setting would read as its value.
    const TKX_AppSettingsItem &missing = s.FindItem(QStringLiteral("DayLine"), QStringLiteral("Visible"));
    EXPECT_EQ(&missing, &s.Item(0));
    EXPECT_TRUE(missing.Value.isEmpty());
    EXPECT_EQ(missing.AsInteger(), 0);
    EXPECT_FALSE(missing.AsBoolean());
    // The value alone cannot tell a missing entry from an empty one; HasValue can.
    EXPECT_FALSE(s.HasValue(QStringLiteral("DayLine"), QStringLiteral("Visible")));
    EXPECT_TRUE(s.HasValue(QStringLiteral("dayline"), QStringLiteral("COLOR")));
}

TEST_F(AppSettingsTest, SetValueReplacesAnEntryOfOtherLetterCaseAndAppendsNewOnes)
{
    TKX_AppSettings s;
    const int first = s.SetValue(QStringLiteral("DAYLINE"), QStringLiteral("color"), QStringLiteral("0"));
    const int other = s.SetValue(QStringLiteral("WeekLine"), QStringLiteral("Color"), QStringLiteral("1"));

    // The index returned is that of the existing entry, although both section and key are spelled
    // differently.
    EXPECT_EQ(s.SetValue(QStringLiteral("DayLine"), QStringLiteral("Color"), QStringLiteral("255")), first);
    // The new spelling replaces the old one together with the value, so DAYLINE/color is now
    // DayLine/Color.
    EXPECT_EQ(s.Item(first).Section, QStringLiteral("DayLine"));
    EXPECT_EQ(s.Item(first).Key, QStringLiteral("Color"));
    EXPECT_EQ(s.Item(first).Value, QStringLiteral("255"));
    ASSERT_NE(s.CurrentItem(), nullptr);
    // SetValue makes the entry it wrote the current one, also when it only replaced a value.
    EXPECT_EQ(s.CurrentItem(), &s.Item(first));

    const int added = s.SetValue(QStringLiteral("MonthLine"), QStringLiteral("Typ"), QStringLiteral("2"));
    // With the blank item at 0 and two entries before it, the new one lands at 3 and Count is 4.
    EXPECT_EQ(added, s.Count() - 1);
    EXPECT_GT(added, other);
}

TEST_F(AppSettingsTest, LoadsSystemSectionIntoNameAndTypAndTheRestAsItems)
{
    // Covers a System section, a normal entry, a line without an equals sign and a section with
    // only an empty line.
    const QString path =
        Write(QStringLiteral("Test.SET"), QStringLiteral("[System]\r\nName=Test\r\nTyp=TOOLS\r\n"
                                                         "[DayLine]\r\nVisible=-1\r\n"
                                                         "[X]\r\nabc\r\n[Y]\r\n\r\n"));
    TKX_AppSettings s;
    s.SetFullPath(path);
    ASSERT_TRUE(s.LoadFromFile());

    EXPECT_EQ(s.Name, QStringLiteral("Test"));
    EXPECT_EQ(s.Typ, QStringLiteral("TOOLS"));
    // [Y] adds nothing, since an empty line makes no item, and neither do the two System lines.
    ASSERT_EQ(s.Count(), 3); // blank item, DayLine Visible, the line of [X]
    EXPECT_TRUE(s.FindItem(QStringLiteral("dayline"), QStringLiteral("visible")).AsBoolean());
    // A line without an equals sign becomes an item with an empty key and the whole line as its
    // value.
    const TKX_AppSettingsItem &line = s.FindItem(QStringLiteral("X"), QString());
    EXPECT_EQ(line.Section, QStringLiteral("X"));
    EXPECT_EQ(line.Value, QStringLiteral("abc"));
    // Name and Typ live only in their own fields; callers must not look for them among the items.
    EXPECT_FALSE(s.HasValue(QStringLiteral("System"), QStringLiteral("Name")));
}

TEST_F(AppSettingsTest, LoadKeepsItemsAndReplacesEqualOnes)
{
    const QString path = Write(QStringLiteral("a.ini"), QStringLiteral("[S]\r\nA=file\r\n"));
    TKX_AppSettings s;
    s.SetFullPath(path);
    // Set before loading and with a small a, so the file's A has to find it across letter case.
    s.SetValue(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("mine"));
    s.SetValue(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("kept"));
    ASSERT_TRUE(s.LoadFromFile());
    // Blank item, A and B: the file's A took over the existing entry and was not appended.
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(s.FindItem(QStringLiteral("S"), QStringLiteral("A")).Value, QStringLiteral("file"));
    EXPECT_EQ(s.FindItem(QStringLiteral("S"), QStringLiteral("B")).Value, QStringLiteral("kept"));
}

TEST_F(AppSettingsTest, MissingFileLeavesTheProfileAsItWas)
{
    TKX_AppSettings s;
    s.SetFullPath(m_root + QStringLiteral("none.SET"));
    s.Name = QStringLiteral("before");
    // A failed load must not clear anything first; the single item counted below is the blank one.
    EXPECT_FALSE(s.LoadFromFile());
    EXPECT_EQ(s.Name, QStringLiteral("before"));
    EXPECT_EQ(s.Count(), 1);
}

TEST_F(AppSettingsTest, SaveKeepsTheFilesOtherSectionsAndUnknownEntries)
{
    // The [Other] lines include a commented entry and one with an empty key, which a save that
    // rebuilt the file from items could lose or reorder.
    const QString path =
        Write(QStringLiteral("Bau.SET"), QStringLiteral("; comment\r\n[System]\r\nName=Old\r\nTyp=TOOLS\r\n"
                                                        "[Other]\r\nKeep=1\r\n;note=x\r\n=opened\r\n"
                                                        "[DayLine]\r\nColor=0\r\nUnknown=u\r\n"));
    TKX_AppSettings s;
    s.SetFullPath(path);
    ASSERT_TRUE(s.LoadFromFile());
    s.Name = QStringLiteral("Neu");
    s.SetValue(QStringLiteral("DayLine"), QStringLiteral("Color"), QStringLiteral("255"));
    s.SetValue(QStringLiteral("BalkenText"), QStringLiteral("MaxLen"), QStringLiteral("40"));
    // An entry without a key has no name to be found by in the file, which makes it the one a
    // second save could most easily write twice.
    s.SetValue(QStringLiteral("X"), QString(), QStringLiteral("line"));
    QString error;
    ASSERT_TRUE(s.SaveToFile(&error)) << error.toStdString();
    ASSERT_TRUE(s.SaveToFile()); // a second save adds nothing

    // Changed values stay at their old place, here Name and Color, and untouched lines keep their
    // order. New sections follow at the end in the order they were set, and the keyless entry is
    // written as a bare line.
    EXPECT_EQ(Read(path), QStringLiteral("; comment\r\n[System]\r\nName=Neu\r\nTyp=TOOLS\r\n"
                                         "[Other]\r\nKeep=1\r\n;note=x\r\n=opened\r\n"
                                         "[DayLine]\r\nColor=255\r\nUnknown=u\r\n"
                                         "[BalkenText]\r\nMaxLen=40\r\n[X]\r\nline\r\n"));

    // A new object, so the values come from the file and not from what s still holds.
    TKX_AppSettings back;
    back.SetFullPath(path);
    ASSERT_TRUE(back.LoadFromFile());
    EXPECT_EQ(back.Name, QStringLiteral("Neu"));
    EXPECT_EQ(back.FindItem(QStringLiteral("Other"), QStringLiteral("Keep")).AsInteger(), 1);
    EXPECT_EQ(back.FindItem(QStringLiteral("X"), QString()).Value, QStringLiteral("line"));
}

TEST_F(AppSettingsTest, FindsAndWritesTheFileWhateverItsLetterCase)
{
    const QString path =
        Write(QStringLiteral("prog/korvina3.ini"), QStringLiteral("[Path]\r\nTemp=%TEMP%\r\n"));
    TKX_AppSettings s; // the program's INI file in the program folder
    EXPECT_EQ(s.LocationType(), slProgramFolder);
    // Compared in lower case because the name built from the program path may differ from the one
    // on disk in letter case alone.
    EXPECT_EQ(s.FullFileName().toLower(), path.toLower());
    ASSERT_TRUE(s.LoadFromFile());
    // Loading leaves path macros unexpanded, so that saving can write them back as macros and not
    // as this machine's folders.
    EXPECT_EQ(s.FindItem(QStringLiteral("Path"), QStringLiteral("Temp")).Value, QStringLiteral("%TEMP%"));

    s.SetValue(QStringLiteral("Path"), QStringLiteral("Data"), QStringLiteral("%APPL%\\Data"));
    ASSERT_TRUE(s.SaveToFile());
    // Where letter case matters to the file system, a save under another spelling would leave a
    // second file here.
    EXPECT_EQ(QDir(m_root + QStringLiteral("prog")).entryList(QDir::Files),
              QStringList{QStringLiteral("korvina3.ini")});
    EXPECT_TRUE(Read(path).contains(QStringLiteral("Data=%APPL%\\Data")));
}

TEST_F(AppSettingsTest, FolderAndFileName)
{
    TKX_AppSettings s;
    EXPECT_EQ(s.Folder(), m_root + QStringLiteral("prog/"));

    // Given a path with a file name, SetFolder keeps only the folder part, with its backslashes,
    // and the location becomes an explicit folder.
    s.SetFolder(QStringLiteral("C:\\Daten\\Bau.SET"));
    EXPECT_EQ(s.Folder(), QStringLiteral("C:\\Daten\\"));
    EXPECT_EQ(s.LocationType(), slExplicitFolder);

    // Splits the path into folder and file name; sub/ does not exist and need not.
    s.SetFullPath(m_root + QStringLiteral("sub/Bau.SET"));
    EXPECT_EQ(s.FileName(), QStringLiteral("Bau.SET"));
    EXPECT_EQ(s.FullFileName(), m_root + QStringLiteral("sub/Bau.SET"));

    // An empty name does not stay empty but falls back to the program's INI name.
    s.SetFileName(QString());
    EXPECT_EQ(s.FileName(), ExpandPathMacros(QString(), QStringLiteral("%APPLINI%")));

    s.SetLocation(slTempFolder);
    EXPECT_EQ(s.Folder(), ExpandPathMacros(QStringLiteral("%TEMP%")));
    s.SetLocation(slExplicitFolder); // keeps the folder
    EXPECT_EQ(s.Folder(), ExpandPathMacros(QStringLiteral("%TEMP%")));
}

TEST_F(AppSettingsTest, AssignCopiesItemsAndKeepsAnExplicitFolderOfItsOwn)
{
    TKX_AppSettings source;
    source.SetFullPath(m_root + QStringLiteral("a/One.SET"));
    source.Name = QStringLiteral("One");
    source.Typ = QStringLiteral("USERDEF");
    source.SetValue(QStringLiteral("DayLine"), QStringLiteral("Typ"), QStringLiteral("2"));

    TKX_AppSettings target;
    target.SetFullPath(m_root + QStringLiteral("b/Two.SET"));
    target.SetValue(QStringLiteral("Gone"), QStringLiteral("K"), QStringLiteral("v"));
    // Replaces the items and does not merge them, unlike LoadFromFile: the entry Gone is no longer
    // there afterwards.
    target.Assign(source);

    // The folder b/ is the target's own, the file name One.SET comes from the source, so saving
    // the copy does not overwrite the source's file.
    EXPECT_EQ(target.FullFileName(), m_root + QStringLiteral("b/One.SET"));
    EXPECT_EQ(target.Name, QStringLiteral("One"));
    EXPECT_EQ(target.Typ, QStringLiteral("USERDEF"));
    EXPECT_EQ(target.Count(), source.Count());
    EXPECT_EQ(target.FindItem(QStringLiteral("dayline"), QStringLiteral("typ")).AsInteger(), 2);
    EXPECT_FALSE(target.HasValue(QStringLiteral("Gone"), QStringLiteral("K")));
    // The item that was current before belonged to the replaced list, so none is current until one
    // is chosen again.
    EXPECT_EQ(target.CurrentItem(), nullptr);
}

TEST(AppSettingsDataTest, ProgramSettingsFileNamesTheFoldersWithPathMacros)
{
    TKX_AppSettings s;
    // An explicit path, so this test needs neither the fixture nor a program path.
    s.SetFullPath(testsupport::programDataDir() + QStringLiteral("/korvina3.ini"));
    ASSERT_TRUE(s.LoadFromFile());
    const struct {
        const char *key;
        const char *value;
    } folders[] = {
        {"Data", "%APPL%\\Data"},
        {"SysData", "%APPL%\\SysData"},
        {"Report", "%APPL%\\Report"},
        {"Recent", "%APPL%\\Recent"},
        {"Temp", "%TEMP%"},
        {"StdProject", "%APPL%\\Projekte"},
        {"LocalSet", "%LOCALSET%\\korvina3\\"},
    };
    // The macros are compared as written, without expansion. Each failure names its key, since all
    // rows share one check.
    for (const auto &f : folders)
        EXPECT_EQ(s.FindItem(QStringLiteral("Path"), QString::fromLatin1(f.key)).Value,
                  QString::fromLatin1(f.value))
            << f.key;
}

TEST(AppSettingsDataTest, DefaultSettingsProfileHasEveryAppearanceEntry)
{
    TKX_AppSettings s;
    s.SetFullPath(testsupport::programDataDir() + QStringLiteral("/SysData/BRENT.SET"));
    ASSERT_TRUE(s.LoadFromFile());
    EXPECT_EQ(s.Typ, QStringLiteral("SYSTEM"));
    EXPECT_FALSE(s.Name.isEmpty());
    // The section and key lists are the program's own constants, so a name added there without an
    // entry in BRENT.SET fails here.
    for (const char *section : kSettingsLineSections)
        for (const char *key : {"Visible", "Color", "Typ"})
            EXPECT_TRUE(s.HasValue(QLatin1String(section), QLatin1String(key))) << section << key;
    for (const char *section : kSettingsLayerSections)
        for (const char *key :
             {"Enabled", "BarHeight", "RowHeight", "Color", "ColSammelbalken", "ColStandardbalken",
              "ColVerknuepfung", "ColMeilenstein", "ColMultibalken", "ImageIndex"})
            EXPECT_TRUE(s.HasValue(QLatin1String(section), QLatin1String(key))) << section << key;
    // Screen and print colors share one key list, so each key must be present in both sections.
    for (const char *section : {"PlnScrColors", "PlnPrnColors"})
        for (const char *key : kSettingsColorKeys)
            EXPECT_TRUE(s.HasValue(QLatin1String(section), QLatin1String(key))) << section << key;
    EXPECT_EQ(s.FindItem(QStringLiteral("BalkenText"), QStringLiteral("MaxLen")).AsInteger(), 50);
    EXPECT_EQ(s.FindItem(QStringLiteral("WorkingLayer"), QStringLiteral("RowHeight")).AsInteger(), 22);

    // The icon number of each layer kind follows its section; the working layer is switched on,
    // the target/actual layer off, as a new plan has them.
    for (int i = 0; i < int(kSettingsLayerSections.size()); ++i)
        EXPECT_EQ(
            s.FindItem(QLatin1String(kSettingsLayerSections[i]), QStringLiteral("ImageIndex")).AsInteger(),
            i);
    EXPECT_TRUE(s.FindItem(QStringLiteral("WorkingLayer"), QStringLiteral("Enabled")).AsBoolean());
    EXPECT_FALSE(s.FindItem(QStringLiteral("SollIstLayer"), QStringLiteral("Enabled")).AsBoolean());
}

TEST_F(AppSettingsTest, DuplicateKeyReadsAsTheFileImageReadsIt)
{
    // The first of two equal keys in one section counts, for the profile as for the file image
    // it is saved through, so that an unchanged save leaves the file as it was.
    const QString text = QStringLiteral("[S]\r\nFarbe=1\r\nfarbe=2\r\nAnder=3\r\n");
    const QString path = Write(QStringLiteral("dup.SET"), text);
    TKX_AppSettings s;
    s.SetFullPath(path);
    ASSERT_TRUE(s.LoadFromFile());
    // Within one file the first entry wins, whereas a value set before loading gives way to the
    // file. Looking up a third spelling shows that the two lines count as the same key.
    EXPECT_EQ(s.FindItem(QStringLiteral("S"), QStringLiteral("FARBE")).Value, QStringLiteral("1"));
    EXPECT_EQ(s.FindItem(QStringLiteral("S"), QStringLiteral("Ander")).Value, QStringLiteral("3"));
    ASSERT_TRUE(s.SaveToFile());
    // Only the beginning is compared, so whatever the save appends after the original text is left
    // open.
    EXPECT_TRUE(Read(path).startsWith(text)) << Read(path).toStdString();
}
