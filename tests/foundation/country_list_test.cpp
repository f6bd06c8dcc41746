/*
 * Loads country lists from small text files and checks the chosen language, the order, the lookups
 * and the flag pictures. The fixture writes a fresh file with a German and an English section
 * before each of its tests, which load it into a list of their own. The two tests without the
 * fixture use the shipped data file and the program's built-in pictures, so they depend on the
 * real data and not on the sample.
 */
#include "foundation/country_list.h"
#include "foundation/resource_bitmaps.h"
#include "foundation/text_codec.h"

#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace
{

class CountryListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = QDir(m_dir.path()).filePath(QStringLiteral("country.cnt"));
        // The German entries are out of name order, entry 2 is empty and XX has no flag picture;
        // the tests below rely on all three. The text is encoded first because Ö must reach the
        // file as a single Windows-1252 byte.
        ASSERT_TRUE(testsupport::writeFileBytes(
            m_file,
            EncodeWindows1252(QStringLiteral("[Language]\r\nCount=2\r\n0=Deutsch\r\n1=English\r\n"
                                             "[Deutsch]\r\nCount=5\r\n0=D;Deutschland\r\n1=CH;Schweiz\r\n"
                                             "2=\r\n3=A;Österreich\r\n4=XX;Atlantis\r\n"
                                             "[English]\r\nCount=1\r\n0=GB;United Kingdom\r\n"))));
    }

    // Gives the codes in list order, so one comparison checks both the content and the sorting.
    static QStringList Codes(const TKX_CountryList &list)
    {
        QStringList codes;
        for (int i = 0; i < list.Count(); ++i)
            codes.append(list.Country(i)->Code);
        return codes;
    }

    QTemporaryDir m_dir;
    QString m_file;
};

} // namespace

TEST_F(CountryListTest, ReadsTheChosenLanguageOrTheFirst)
{
    // After loading, Language holds the name of the section really read: "Francais" has no section
    // and becomes "Deutsch", which is entry 0 of [Language].
    const struct {
        const char *language;
        const char *read;
        const char *firstCode;
    } cases[] = {
        {"English", "English", "GB"},
        {"Francais", "Deutsch", "XX"},
        {"", "Deutsch", "XX"},
        {"english", "Deutsch", "XX"}, // the language is matched with its letter case
    };
    for (const auto &c : cases) {
        TKX_CountryList list;
        list.Language = QString::fromLatin1(c.language);
        ASSERT_TRUE(list.LoadFromFile(m_file));
        EXPECT_EQ(list.Language, QString::fromLatin1(c.read)) << c.language;
        ASSERT_GT(list.Count(), 0);
        EXPECT_EQ(list.Country(0)->Code, QString::fromLatin1(c.firstCode)) << c.language;
    }
}

TEST_F(CountryListTest, CountriesAreInNameOrderAndEmptyEntriesSkipped)
{
    TKX_CountryList list;
    ASSERT_TRUE(list.LoadFromFile(m_file));
    // The five entries give four countries, ordered by name and not by code: Atlantis,
    // Deutschland, Österreich, Schweiz. Ö sorts like O; by plain character value it would come
    // after S.
    EXPECT_EQ(Codes(list), (QStringList{QStringLiteral("XX"), QStringLiteral("D"), QStringLiteral("A"),
                                        QStringLiteral("CH")}));
    EXPECT_EQ(list.Country(2)->Name, QStringLiteral("Österreich"));

    // Lookups ignore letter case and give -1 when nothing matches.
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("ch")), 3);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("deutschland")), 1);
    EXPECT_EQ(list.IndexOfCode(QStringLiteral("F")), -1);
    // Index 4 is one past the last country and gives a null pointer.
    EXPECT_EQ(list.Country(4), nullptr);

    // Flags come from the program's pictures; a code without one keeps its country.
    EXPECT_FALSE(list.Country(1)->Flag.isNull());
    EXPECT_EQ(list.Country(1)->Flag.size(), QSize(16, 16));
    EXPECT_TRUE(list.Country(0)->Flag.isNull());

    // Loading again appends; Clear empties.
    ASSERT_TRUE(list.LoadFromFile(m_file));
    // Four countries plus the same four again: duplicates are not merged.
    EXPECT_EQ(list.Count(), 8);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CountryListTest, MissingFileLeavesTheListAsItWas)
{
    TKX_CountryList list;
    EXPECT_FALSE(list.LoadFromFile(QDir(m_dir.path()).filePath(QStringLiteral("none.cnt"))));
    EXPECT_EQ(list.Count(), 0);
}

TEST(CountryListDataTest, ShippedCountriesHaveNamesAndFlags)
{
    TKX_CountryList list;
    ASSERT_TRUE(list.LoadFromFile(testsupport::programDataDir() + QStringLiteral("/SysData/country.cnt")));
    const char *codes[] = {"A",   "AND", "B",   "BG",  "CAN", "CH",  "CZ", "D",  "DK",  "E",
                           "EST", "EUR", "F",   "FIN", "FL",  "GB",  "GE", "GR", "H",   "I",
                           "IRL", "IS",  "L",   "LT",  "LV",  "MC",  "MK", "N",  "NL",  "P",
                           "PL",  "RO",  "RUS", "S",   "SK",  "SLO", "TR", "UA", "USA", "YU"};
    // The count is compared with this array, so a country added to the data file needs its code
    // here too.
    EXPECT_EQ(list.Count(), static_cast<int>(std::size(codes)));
    for (const char *code : codes) {
        const TKX_Country *c = list.FindByCode(QLatin1String(code));
        // Stops the test before the null pointer would be used in the next checks.
        ASSERT_NE(c, nullptr) << code;
        EXPECT_FALSE(c->Name.isEmpty()) << code;
        EXPECT_FALSE(c->Flag.isNull()) << code;
        EXPECT_TRUE(HasBitmapResource(QStringLiteral("flag_") + QLatin1String(code))) << code;
    }
    // Language was not set, so these German names also show which language is read by default.
    EXPECT_EQ(list.FindByCode(QStringLiteral("A"))->Name, QStringLiteral("Österreich"));
    EXPECT_EQ(list.FindByCode(QStringLiteral("CH"))->Name, QStringLiteral("Schweiz"));
}

TEST(ResourceBitmapsTest, FlagsAreDistinctPictures)
{
    const QImage d = LoadBitmapResource(QStringLiteral("FLAG_D"));
    const QImage a = LoadBitmapResource(QStringLiteral("FLAG_A"));
    ASSERT_FALSE(d.isNull());
    EXPECT_NE(d, a);
    // Picture names are matched without letter case, which is why the lower-case "flag_" prefix
    // works above.
    EXPECT_EQ(d, LoadBitmapResource(QStringLiteral("flag_d")));
    EXPECT_TRUE(LoadBitmapResource(QStringLiteral("FLAG_ZZ")).isNull());
    EXPECT_FALSE(HasBitmapResource(QStringLiteral("FLAG_ZZ")));
    // Around the flag the picture is transparent.
    EXPECT_EQ(qAlpha(d.pixel(0, 0)), 0);
    // The middle of the 16 by 16 picture lies on the flag and is fully opaque.
    EXPECT_EQ(qAlpha(d.pixel(8, 8)), 255);
}
