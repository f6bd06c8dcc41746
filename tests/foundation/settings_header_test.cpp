/*
 * Writes small settings files into a temporary folder and checks what the header list, a single
 * header and the profile drop-down make of them. The fixture supplies the folder and the writer. A
 * test writes its files first and then constructs the list or header, because construction reads
 * the disk. Building a list can also change files whose names collide, so one test loads such a
 * file again through the settings class. The drop-down tests take their entries from a finished
 * list.
 */
#include "foundation/app_settings.h"
#include "foundation/resource_bitmaps.h"
#include "foundation/settings_header.h"
#include "foundation/text_codec.h"
#include "foundation/ui/profile_image_combo.h"

#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

namespace
{

// GoogleTest makes a new fixture object for each test, so the folder starts empty and files of one
// test cannot turn up in another test's list.
class SettingsHeaderTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test works on a folder that
    // could not be created.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Tests compare these paths as text with the paths in the list, so links in the temporary
        // path are resolved first. The slash at the end lets WriteSet append a file name directly.
        m_folder = QDir(m_dir.path()).canonicalPath() + QLatin1Char('/');
    }

    // Returns the path written, for comparison with the list's paths. A null typ leaves the Typ
    // line out, while an empty one writes "Typ=" without a value; the icon test needs both cases.
    QString WriteSet(const QString &fileName, const QString &name,
                     const QString &typ = QStringLiteral("ZIVIZAV"))
    {
        QString text = QStringLiteral("[System]\r\nName=") + name + QStringLiteral("\r\n");
        if (!typ.isNull())
            text += QStringLiteral("Typ=") + typ + QStringLiteral("\r\n");
        // A second section gives the rename test something to find again: Color must still be 255
        // after the name has been rewritten.
        text += QStringLiteral("[DayLine]\r\nColor=255\r\n");
        const QString path = m_folder + fileName;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a QString.
        EXPECT_TRUE(testsupport::writeFileBytes(path, EncodeWindows1252(text)));
        return path;
    }

    // Keeps the order of the list, so a comparison with the result checks sorting as well as
    // content.
    QStringList Names(const TKX_SettingFileHeaderList &list)
    {
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names.append(list.Header(i)->Name);
        return names;
    }

    QTemporaryDir m_dir;
    QString m_folder;
};

// Both sides are brought to one pixel format first, so a mere difference in storage format does
// not make equal pictures unequal.
bool SameImage(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Bau1.SET keeps "Zivizav"; Bau2.SET meets the name as taken and gets the digits of its own file
// name, which gives "Zivizav 2".
TEST_F(SettingsHeaderTest, DuplicateNamesGetTheFilesDigitsAndTheFileIsRewritten)
{
    // Written in reverse order: the folder's order must not matter.
    const QString second = WriteSet(QStringLiteral("Bau2.SET"), QStringLiteral("Zivizav"));
    WriteSet(QStringLiteral("Bau1.SET"), QStringLiteral("Zivizav"));

    TKX_SettingFileHeaderList list(m_folder);
    EXPECT_EQ(Names(list), (QStringList{QStringLiteral("Zivizav"), QStringLiteral("Zivizav 2")}));
    EXPECT_EQ(list.Header(1)->FilePath, second);

    // Reading the file through another class shows that the new name is on disk and not just in
    // the list, and that the other section survived.
    TKX_AppSettings file;
    file.SetFullPath(second);
    ASSERT_TRUE(file.LoadFromFile());
    EXPECT_EQ(file.Name, QStringLiteral("Zivizav 2"));
    EXPECT_EQ(file.FindItem(QStringLiteral("DayLine"), QStringLiteral("Color")).AsInteger(), 255);

    // Listed again, the names stay as they are.
    TKX_SettingFileHeaderList again(m_folder);
    EXPECT_EQ(Names(again), Names(list));
}

// "n" and "N" count as the same name, so case is ignored when duplicates are looked for. None of
// the file names has digits, so a number has to be made up.
TEST_F(SettingsHeaderTest, DuplicateNamesWithoutDigitsCountFromOne)
{
    WriteSet(QStringLiteral("Zweite.SET"), QStringLiteral("N"));
    WriteSet(QStringLiteral("Erste.SET"), QStringLiteral("N"));
    WriteSet(QStringLiteral("Dritte.set"), QStringLiteral("n"));

    TKX_SettingFileHeaderList list(m_folder);
    // Read as Dritte, Erste, Zweite: "n", then "N 1", then "N" and "N 1" taken: "N 1 2".
    EXPECT_EQ(Names(list),
              (QStringList{QStringLiteral("n"), QStringLiteral("N 1"), QStringLiteral("N 1 2")}));
    EXPECT_TRUE(list.Header(1)->FilePath.endsWith(QStringLiteral("Erste.SET")));
    EXPECT_TRUE(list.Header(2)->FilePath.endsWith(QStringLiteral("Zweite.SET")));
}

// The .KVF file must not appear although its content is that of a settings file. Looking up "BETA"
// finds "beta" at 1, an unknown name gives -1, and an index past the end gives a null pointer.
TEST_F(SettingsHeaderTest, ListIsSortedByNameAndHoldsOnlySettingsFiles)
{
    WriteSet(QStringLiteral("a.SET"), QStringLiteral("beta"));
    WriteSet(QStringLiteral("b.SET"), QStringLiteral("Alpha"));
    WriteSet(QStringLiteral("c.KVF"), QStringLiteral("Profil"));
    // A folder whose name ends like a settings file, to show that the extension alone is not
    // enough.
    QDir().mkpath(m_folder + QStringLiteral("folder.SET"));

    TKX_SettingFileHeaderList list(m_folder);
    EXPECT_EQ(Names(list), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(list.IndexOf(QStringLiteral("BETA")), 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("gamma")), -1);
    EXPECT_EQ(list.Header(2), nullptr);

    EXPECT_EQ(TKX_SettingFileHeaderList(QString()).Count(), 0);
}

// The type is turned into upper case. A missing or empty one becomes USERDEF, while an unknown one
// keeps its own name, FREMD, and merely borrows the USERDEF icon.
TEST_F(SettingsHeaderTest, TypeDecidesTheIcon)
{
    // Two null images compare equal, so without the check on this one the later comparison with it
    // could pass with no picture loaded at all.
    const QImage userDef = LoadBitmapResource(QStringLiteral("USERDEF"));
    ASSERT_FALSE(userDef.isNull());
    const struct {
        const char *typ; // nullptr: no Typ line
        const char *expectedTyp;
        const char *icon;
    } cases[] = {
        {"tools", "TOOLS", "TOOLS"}, {"SIGE", "SIGE", "SIGE"},      {nullptr, "USERDEF", "USERDEF"},
        {"", "USERDEF", "USERDEF"},  {"Fremd", "FREMD", "USERDEF"},
    };
    for (const auto &c : cases) {
        // Each round overwrites the same file, so the header must be constructed after the write
        // to see the new type.
        const QString path = WriteSet(QStringLiteral("x.SET"), QStringLiteral("X"),
                                      c.typ ? QString::fromLatin1(c.typ) : QString());
        TKX_SettingFileHeader header(path);
        EXPECT_EQ(header.Typ(), QString::fromLatin1(c.expectedTyp)) << (c.typ ? c.typ : "(none)");
        EXPECT_TRUE(SameImage(header.Icon(), LoadBitmapResource(QString::fromLatin1(c.icon))))
            << (c.typ ? c.typ : "(none)");
    }

    // A file without [System] section.
    const QString plain = m_folder + QStringLiteral("plain.SET");
    // The Typ entry stands under [DayLine], so it must not be taken for the type of the file.
    ASSERT_TRUE(testsupport::writeFileBytes(plain, "[DayLine]\r\nTyp=0\r\n"));
    TKX_SettingFileHeader header(plain);
    EXPECT_TRUE(header.Name.isEmpty());
    EXPECT_EQ(header.Typ(), QStringLiteral("USERDEF"));
    EXPECT_TRUE(SameImage(header.Icon(), userDef));
}

// A file that is not there has an empty type, unlike an existing file without a type, which counts
// as USERDEF. The icon still has the usual size, so it can be drawn like the others.
TEST_F(SettingsHeaderTest, MissingFileGivesEmptyHeaderWithBlankIcon)
{
    TKX_SettingFileHeader header(m_folder + QStringLiteral("none.SET"));
    EXPECT_TRUE(header.Name.isEmpty());
    EXPECT_TRUE(header.Typ().isEmpty());
    // The size is asserted before the loop, because reading a pixel outside an image gives no
    // usable value.
    ASSERT_EQ(header.Icon().size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(qAlpha(header.Icon().pixel(x, y)), 0);
}

// Entries follow the order of the list and not the order of writing: Alpha comes first although
// b.SET was written before a.SET. The description is the name and the value is the file path.
TEST_F(SettingsHeaderTest, DropDownEntriesAndFill)
{
    const QString b = WriteSet(QStringLiteral("b.SET"), QStringLiteral("Bravo"), QStringLiteral("SYSTEM"));
    const QString a = WriteSet(QStringLiteral("a.SET"), QStringLiteral("Alpha"), QStringLiteral("SIGE"));
    TKX_SettingFileHeaderList list(m_folder);

    const auto entries = ProfileImageComboEntries(list);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Description, QStringLiteral("Alpha"));
    EXPECT_EQ(entries[0].Value, a);
    EXPECT_EQ(entries[1].Value, b);
    for (const auto &e : entries) {
        EXPECT_EQ(e.Icon.size(), QSize(16, 16));
        EXPECT_EQ(qAlpha(e.Icon.pixel(0, 15)), 0);
    }

    QComboBox combo;
    // Filling must append to what the box already holds: the entry without a path stays at 0,
    // Alpha goes to 1 and Bravo to 2.
    combo.addItem(QStringLiteral("<Standardeinstellungen>"), QString());
    FillProfileImageCombo(&combo, list);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Alpha"));
    EXPECT_FALSE(combo.itemIcon(1).isNull());
    // The path is stored as user data. MatchFixedString ignores case unless told otherwise, so the
    // upper-case path still finds entry 2.
    EXPECT_EQ(combo.findData(b.toUpper(), Qt::UserRole, Qt::MatchFixedString), 2);
}

TEST(SettingsHeaderDataTest, DefaultProfileIsASystemFile)
{
    // A copy, since listing may write into the folder.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(testsupport::writeFileBytes(
        folder + QStringLiteral("BRENT.SET"),
        testsupport::readFileBytes(testsupport::programDataDir() + QStringLiteral("/SysData/BRENT.SET"))));
    TKX_SettingFileHeaderList list(folder);
    ASSERT_GE(list.Count(), 1);
    // Searched by name, so the position in the list does not matter. IndexOf gives -1 for no
    // match, which must be ruled out before the result is used as an index.
    const int i = list.IndexOf(QStringLiteral("Standard"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(list.Header(i)->Typ(), QStringLiteral("SYSTEM"));
    EXPECT_TRUE(list.Header(i)->FilePath.endsWith(QStringLiteral("BRENT.SET")));
}
