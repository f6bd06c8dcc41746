/*
 * Tests the list of currencies, its link to the countries, and the files it reads and writes when
 * it is saved or its standard currency changes. The fixture puts a country file into a temporary
 * folder; a test then writes the currency text it needs and loads both, countries first, because
 * currencies look up their country while loading. Many tests save and load again to compare the
 * file with the list in memory. The system country setting is tested on the same two files, which
 * it finds from the path of the country file alone.
 */
#include "foundation/currency_list.h"
#include "foundation/ini_file.h"
#include "foundation/text_codec.h"

#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

// These are Windows-1252 bytes already, with \xD6 for Ö and \xDF for ß. The literal is split after
// \xDF because the "b" that follows would otherwise be read as another hex digit. The
// [SysLanguage] values have the form country;currency, where the currency part may be empty or
// left out.
const char *const kCountries =
    "[Language]\r\nCount=1\r\n0=Deutsch\r\n"
    "[Deutsch]\r\nCount=4\r\n0=D;Deutschland\r\n1=CH;Schweiz\r\n2=A;\xD6sterreich\r\n"
    "3=GB;Gro\xDF"
    "britannien\r\n"
    "[SysLanguage]\r\nDEU=D;\r\nDES=CH;CHF\r\nENG=GB\r\n";

// Builds the section of one currency, with the short name serving as sign too. A null rate or
// country leaves its key out altogether, which is how the tests produce entries with missing
// values.
QString Currency(const char *key, const char *shortName, const char *country, const char *rate = nullptr)
{
    QString text = QStringLiteral("[%1]\r\nCurrShort=%2\r\nCurrSign=%2\r\nCurrName=Name %2\r\n")
                       .arg(QLatin1String(key), QLatin1String(shortName));
    if (rate)
        text += QStringLiteral("CurrExcValue=%1\r\n").arg(QLatin1String(rate));
    if (country)
        text += QStringLiteral("CountryShort=%1\r\n").arg(QLatin1String(country));
    return text;
}

class CurrencyListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder must exist before canonicalPath() is asked, since that gives an empty string
        // for a path that is not there.
        ASSERT_TRUE(m_dir.isValid());
        // One level down, so that a name escaping with "../" still lands in our own folder.
        m_folder = QDir(m_dir.path()).canonicalPath() + QStringLiteral("/data/");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_countryFile = m_folder + QStringLiteral("country.cnt");
        // Just the path is set here; a test has to write the file before it loads. The name
        // matters: the system country setting gets the path of country.cnt and reads this file
        // from beside it.
        m_currencyFile = m_folder + QStringLiteral("brent.cny");
        // Written without encoding, as the constant holds the final bytes.
        ASSERT_TRUE(testsupport::writeFileBytes(m_countryFile, kCountries));
    }

    void WriteCurrencies(const QString &text) { Write(m_currencyFile, text); }
    // A failed assertion in this helper leaves the helper and marks the test as failed, but the
    // calling test runs on.
    void Write(const QString &path, const QString &text)
    {
        ASSERT_TRUE(testsupport::writeFileBytes(path, EncodeWindows1252(text)));
    }
    QString Read(const QString &path) { return DecodeWindows1252(testsupport::readFileBytes(path)); }

    // A list with its countries, loaded from the currency file.
    void Load(TKX_CurrList &list)
    {
        // The countries have to come first: with an empty country list, an entry that names a
        // country is held back and does not join the list.
        ASSERT_TRUE(list.Countries().LoadFromFile(m_countryFile));
        ASSERT_TRUE(list.LoadFromFile(m_currencyFile));
    }

    // EUR gets no rate on purpose, so that loading has to fill in the default. The StdCurr line
    // must be added before the currency sections, because it belongs to [Currencies].
    QString EurChf(const char *stdCurr, const char *chfRate = "1500000")
    {
        QString text = QStringLiteral("[Currencies]\r\nCount=2\r\n0=EURD\r\n1=CHFCH\r\n");
        if (stdCurr)
            text += QStringLiteral("StdCurr=%1\r\n").arg(QLatin1String(stdCurr));
        return text + Currency("EURD", "EUR", "D") + Currency("CHFCH", "CHF", "CH", chfRate);
    }

    // Keys in list order, so a comparison covers the sequence as well as the members.
    static QStringList Keys(const TKX_CurrList &list)
    {
        QStringList keys;
        for (int i = 0; i < list.Count(); ++i)
            keys.append(list.GetItem(i)->GetKey());
        return keys;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_countryFile;
    QString m_currencyFile;
};

} // namespace

TEST_F(CurrencyListTest, OneCurrencyPerCountryAndTheFirstBecomesStandard)
{
    TKX_CurrList list;
    ASSERT_TRUE(list.Countries().LoadFromFile(m_countryFile));
    auto eur = std::make_unique<TKX_CurrItem>();
    eur->CurrShort = QStringLiteral("EUR");
    eur->SetCountry(list.Countries().FindByCode(QStringLiteral("D")));
    // Taken before the call, because a successful AddCurrency takes over the object and leaves eur
    // null.
    TKX_CurrItem *eurPtr = eur.get();
    EXPECT_EQ(list.AddCurrency(eur), 0);
    EXPECT_EQ(eur, nullptr);
    EXPECT_EQ(list.StdCurrency(), eurPtr);
    EXPECT_EQ(eurPtr->Country()->Name, QStringLiteral("Deutschland"));
    // The key is the short name followed by the country code: EUR and D give EURD.
    EXPECT_EQ(eurPtr->GetKey(), QStringLiteral("EURD"));

    auto dem = std::make_unique<TKX_CurrItem>();
    dem->CurrShort = QStringLiteral("DEM");
    // The lower-case "d" still finds Germany, which EUR has taken, so the add is refused.
    dem->SetCountryCode(QStringLiteral("d"));
    EXPECT_EQ(list.AddCurrency(dem), -1);
    ASSERT_NE(dem, nullptr); // the caller keeps it
    EXPECT_EQ(list.Count(), 1);

    // An index outside the list is ignored.
    list.DeleteCurrency(5);
    EXPECT_EQ(list.Count(), 1);
    list.DeleteCurrency(0);
    EXPECT_EQ(list.Count(), 0);
    // Deleting the standard currency clears the pointer to it, so it does not point to a destroyed
    // item.
    EXPECT_EQ(list.StdCurrency(), nullptr);
}

TEST_F(CurrencyListTest, DisplayNameAndLookups)
{
    WriteCurrencies(EurChf("EURD"));
    TKX_CurrList list;
    Load(list);
    TKX_CurrItem *chf = list.FindByKey(QStringLiteral("chfch"));
    ASSERT_NE(chf, nullptr);
    EXPECT_EQ(chf->GetDisplayName(), QStringLiteral("CHF Name CHF (CHF)"));
    EXPECT_EQ(list.FindByShort(QStringLiteral("chf")), chf);
    EXPECT_EQ(list.FindByCountry(QStringLiteral("ch")), chf);
    // An empty key finds nothing. That matters because an item without short name and country has
    // an empty key itself.
    EXPECT_EQ(list.FindByKey(QString()), nullptr);
    EXPECT_EQ(list.FindByShort(QStringLiteral("USD")), nullptr);
}

TEST_F(CurrencyListTest, StandardCurrencyFollowsStdCurrWithItsLetterCase)
{
    // StdCurr is compared with its letter case, unlike FindByKey. If it is absent or matches no
    // key, the loaded list has no standard currency; the first entry does not step in, as it does
    // when a currency is added to an empty list.
    const struct {
        const char *stdCurr;
        const char *expected; // nullptr: none
    } cases[] = {{"EURD", "EUR"}, {"CHFCH", "CHF"}, {"eurd", nullptr}, {"USD", nullptr}, {nullptr, nullptr}};
    for (const auto &c : cases) {
        WriteCurrencies(EurChf(c.stdCurr));
        TKX_CurrList list;
        Load(list);
        EXPECT_EQ(list.Count(), 2);
        if (c.expected) {
            ASSERT_NE(list.StdCurrency(), nullptr) << c.stdCurr;
            EXPECT_EQ(list.StdCurrency()->CurrShort, QLatin1String(c.expected));
        } else {
            EXPECT_EQ(list.StdCurrency(), nullptr) << (c.stdCurr ? c.stdCurr : "(none)");
        }
    }
}

TEST_F(CurrencyListTest, RatesReadAndWriteInMillionths)
{
    WriteCurrencies(EurChf("EURD", "1500000"));
    TKX_CurrList list;
    Load(list);
    EXPECT_DOUBLE_EQ(list.FindByShort(QStringLiteral("EUR"))->ExcValue, 1.0); // missing
    // The file holds whole millionths: 1500000 is read as 1.5.
    EXPECT_DOUBLE_EQ(list.FindByShort(QStringLiteral("CHF"))->ExcValue, 1.5);

    ASSERT_TRUE(list.SaveToFile());
    // The whole text is compared, so the order of sections and keys is part of the check. The rate
    // that EUR lacked in the input is now written out as 1000000.
    EXPECT_EQ(Read(m_currencyFile),
              QStringLiteral("[Currencies]\r\nCount=2\r\n0=EURD\r\n1=CHFCH\r\nStdCurr=EURD\r\n"
                             "[EURD]\r\nCurrShort=EUR\r\nCurrSign=EUR\r\nCurrName=Name EUR\r\n"
                             "CurrExcValue=1000000\r\nCountryShort=D\r\n"
                             "[CHFCH]\r\nCurrShort=CHF\r\nCurrSign=CHF\r\nCurrName=Name CHF\r\n"
                             "CurrExcValue=1500000\r\nCountryShort=CH\r\n"));
}

TEST_F(CurrencyListTest, ChangingTheStandardCurrencyKeepsRatesPerStandard)
{
    WriteCurrencies(EurChf("EURD", "1500000"));
    TKX_CurrList list;
    Load(list);

    QString error;
    // The change first puts the rates of the old standard aside in a file named after it, here
    // cny.EUR, and then looks for rates kept for the new one.
    ASSERT_TRUE(list.SetStdCurrency(list.FindByShort(QStringLiteral("CHF")), &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("cny.EUR")));
    EXPECT_EQ(list.StdCurrency()->CurrShort, QStringLiteral("CHF"));
    // No rates have been kept for CHF yet, so all start at 1.0, and the 1.5 that CHF had against
    // EUR is now found in cny.EUR alone.
    EXPECT_DOUBLE_EQ(list.FindByShort(QStringLiteral("CHF"))->ExcValue, 1.0);
    EXPECT_DOUBLE_EQ(list.FindByShort(QStringLiteral("EUR"))->ExcValue, 1.0);
    // Writing the rates file must not change the file the list belongs to.
    EXPECT_EQ(list.FileName(), m_currencyFile);
    {
        // Read from disk, since the change of standard saves the currency file without a call to
        // SaveToFile. The block ends the reader before the list writes again.
        TKX_IniFile written(m_currencyFile);
        EXPECT_EQ(written.ReadString(QStringLiteral("Currencies"), QStringLiteral("StdCurr")),
                  QStringLiteral("CHFCH"));
    }

    // Changed in memory and not saved, so the next change has to carry the 0.9 into cny.CHF
    // itself.
    list.FindByShort(QStringLiteral("EUR"))->ExcValue = 0.9;
    ASSERT_TRUE(list.SetStdCurrency(list.FindByShort(QStringLiteral("EUR")), &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("cny.CHF")));
    EXPECT_EQ(list.StdCurrency()->CurrShort, QStringLiteral("EUR"));
    // The 1.5 comes back from cny.EUR, written at the first change.
    EXPECT_DOUBLE_EQ(list.FindByShort(QStringLiteral("CHF"))->ExcValue, 1.5);

    // Back to CHF: the rates kept for CHF come back.
    ASSERT_TRUE(list.SetStdCurrency(list.FindByShort(QStringLiteral("CHF"))));
    EXPECT_DOUBLE_EQ(list.FindByShort(QStringLiteral("EUR"))->ExcValue, 0.9);

    // The file holds what the list holds.
    TKX_CurrList reread;
    Load(reread);
    EXPECT_EQ(reread.StdCurrency()->CurrShort, QStringLiteral("CHF"));
    EXPECT_DOUBLE_EQ(reread.FindByShort(QStringLiteral("EUR"))->ExcValue, 0.9);
    // Choosing the standard currency again changes nothing.
    EXPECT_TRUE(reread.SetStdCurrency(reread.StdCurrency()));
}

TEST_F(CurrencyListTest, CurrencyAddedUnderAnotherStandardSurvivesTheChangeBack)
{
    WriteCurrencies(EurChf("EURD"));
    TKX_CurrList list;
    Load(list);
    ASSERT_TRUE(list.SetStdCurrency(list.FindByShort(QStringLiteral("CHF"))));
    // GBP joins after cny.EUR was written, so that file knows nothing of it.
    auto gbp = std::make_unique<TKX_CurrItem>();
    gbp->CurrShort = QStringLiteral("GBP");
    gbp->SetCountryCode(QStringLiteral("GB"));
    ASSERT_GE(list.AddCurrency(gbp), 0);
    // Deleting EUR and adding it again moves it to the end of the list. CHF is the standard at
    // this point, so the standard currency is not touched.
    list.DeleteCurrency(list.IndexOf(list.FindByShort(QStringLiteral("EUR"))));
    auto eur = std::make_unique<TKX_CurrItem>();
    eur->CurrShort = QStringLiteral("EUR");
    eur->SetCountryCode(QStringLiteral("D"));
    ASSERT_GE(list.AddCurrency(eur), 0);

    ASSERT_TRUE(list.SetStdCurrency(list.FindByShort(QStringLiteral("EUR"))));
    // Going back to EUR reads rates from cny.EUR, but the members and their order stay those of
    // the current list. Taking them from the file would lose GBP and put EUR first again.
    EXPECT_EQ(Keys(list),
              (QStringList{QStringLiteral("CHFCH"), QStringLiteral("GBPGB"), QStringLiteral("EURD")}));
}

TEST_F(CurrencyListTest, RatesFileNameIsBuiltFromLettersAndDigitsOnly)
{
    // The section is called BADCH, but the key of the loaded item is built anew from "../x" and
    // CH, hence the lookup of "../xCH" below.
    WriteCurrencies(QStringLiteral("[Currencies]\r\nCount=2\r\n0=EURD\r\n1=BADCH\r\nStdCurr=EURD\r\n") +
                    Currency("EURD", "EUR", "D") + Currency("BADCH", "../x", "CH"));
    TKX_CurrList list;
    Load(list);
    const QString before = Read(m_currencyFile);

    QString error;
    EXPECT_FALSE(list.SetStdCurrency(list.FindByKey(QStringLiteral("../xCH")), &error));
    EXPECT_FALSE(error.isEmpty());
    // The refusal comes before anything has changed: the standard currency and the currency file
    // stay as they were.
    EXPECT_EQ(list.StdCurrency()->CurrShort, QStringLiteral("EUR"));
    EXPECT_EQ(Read(m_currencyFile), before);
    // Just country.cnt and brent.cny; not even the rates of the old standard were written.
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(QDir(m_folder).filePath(QStringLiteral("../x"))));
    EXPECT_TRUE(list.RatesFileName(QStringLiteral("EUR")).endsWith(QStringLiteral("/cny.EUR")));
    // An empty name is the sign that no rates file can be made for this short name, here because
    // of the space.
    EXPECT_TRUE(list.RatesFileName(QStringLiteral("E R")).isEmpty());

    // A currency of another list is refused too.
    TKX_CurrItem stranger;
    EXPECT_FALSE(list.SetStdCurrency(&stranger));
}

TEST_F(CurrencyListTest, FailedWriteKeepsTheOldFilesAndIsReported)
{
    WriteCurrencies(EurChf("EURD", "1500000"));
    TKX_CurrList list;
    Load(list);
    // A folder in the place of the old standard's rates file makes its write fail.
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("cny.EUR")));

    QString error;
    EXPECT_FALSE(list.SetStdCurrency(list.FindByShort(QStringLiteral("CHF")), &error));
    EXPECT_FALSE(error.isEmpty());
    // Since the old rates could not be kept, the change is given up as a whole. EUR stays the
    // standard and CHF keeps its 1.5, which would otherwise be lost.
    EXPECT_EQ(list.StdCurrency()->CurrShort, QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(list.FindByShort(QStringLiteral("CHF"))->ExcValue, 1.5);

    const QString before = Read(m_currencyFile);
    // The same folder serves as a target that cannot be written; the currency file must not suffer
    // from it.
    EXPECT_FALSE(list.SaveToFile(m_folder + QStringLiteral("cny.EUR"), &error));
    EXPECT_EQ(Read(m_currencyFile), before);

    TKX_CurrList unnamed;
    // The list was never loaded and the argument is empty, so there is no file to write to.
    EXPECT_FALSE(unnamed.SaveToFile(QString(), &error));
}

TEST_F(CurrencyListTest, EntriesThatCannotJoinTheListAreKeptInTheFile)
{
    // Five entries for five outcomes: one joins normally, one has a country already taken, one has
    // an unknown country, one has no section, and one names no country at all. The last may join,
    // because the rule of one currency per country does not affect it.
    WriteCurrencies(QStringLiteral("[Currencies]\r\nCount=5\r\n0=EURD\r\n1=DEMD\r\n2=XYZQ\r\n3=MISSING\r\n"
                                   "4=NOC\r\nStdCurr=EURD\r\n") +
                    Currency("EURD", "EUR", "D") + Currency("DEMD", "DEM", "D", "1955830") +
                    Currency("XYZQ", "XYZ", "Q") + Currency("NOC", "NOC", nullptr) +
                    QStringLiteral("Extra=1\r\n"));
    TKX_CurrList list;
    Load(list);
    // DEM: its country is taken; XYZ: country unknown, so D, which is taken; MISSING: no section.
    EXPECT_EQ(Keys(list), (QStringList{QStringLiteral("EURD"), QStringLiteral("NOC")}));
    // DEMD and XYZQ. MISSING has no section and so nothing that could be kept.
    EXPECT_EQ(list.HeldBackCount(), 2);

    ASSERT_TRUE(list.SaveToFile());
    TKX_IniFile written(m_currencyFile);
    // Two currencies of the list plus the two held back.
    EXPECT_EQ(written.ReadInteger(QStringLiteral("Currencies"), QStringLiteral("Count")), 4);
    EXPECT_EQ(written.ReadString(QStringLiteral("DEMD"), QStringLiteral("CurrExcValue")),
              QStringLiteral("1955830"));
    // The held-back section keeps its own Q; the D tried in its place is not written.
    EXPECT_EQ(written.ReadString(QStringLiteral("XYZQ"), QStringLiteral("CountryShort")),
              QStringLiteral("Q"));
    EXPECT_EQ(written.ReadString(QStringLiteral("NOC"), QStringLiteral("CountryShort")), QString());

    TKX_CurrList reread;
    Load(reread);
    // A second round gives the same two and two, so held-back entries neither get lost nor pile
    // up.
    EXPECT_EQ(reread.Count(), 2);
    EXPECT_EQ(reread.HeldBackCount(), 2);
}

TEST_F(CurrencyListTest, UnknownCountryFallsBackToGermanyAndFailsWithoutIt)
{
    WriteCurrencies(QStringLiteral("[Currencies]\r\nCount=1\r\n0=XYZQ\r\n") + Currency("XYZQ", "XYZ", "Q"));
    {
        TKX_CurrList list;
        Load(list);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.GetItem(0)->Country()->Code, QStringLiteral("D"));
        // The unknown code stays in CountryShort while Country() gives Germany. The key follows
        // the country found: XYZ and D make XYZD, although the section is XYZQ.
        EXPECT_EQ(list.GetItem(0)->CountryShort, QStringLiteral("Q"));
        EXPECT_EQ(list.GetItem(0)->GetKey(), QStringLiteral("XYZD"));
    }
    {
        TKX_CurrList list; // no countries at all
        // Loading succeeds even though no entry can join; the entry is counted as held back
        // instead.
        ASSERT_TRUE(list.LoadFromFile(m_currencyFile));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.HeldBackCount(), 1);
        ASSERT_TRUE(list.SaveToFile());
        // A held-back entry is written under its old section name, not under a newly built key.
        EXPECT_EQ(TKX_IniFile(m_currencyFile).ReadString(QStringLiteral("XYZQ"), QStringLiteral("CurrShort")),
                  QStringLiteral("XYZ"));
    }
}

TEST_F(CurrencyListTest, SystemCountryOfTheLanguage)
{
    // Without StdCurr the currency has to come from the language entry or from the country.
    WriteCurrencies(EurChf(nullptr));
    const struct {
        const char *language;
        const char *country;
        const char *currency;
    } cases[] = {
        {"DEU", "D", "EUR"}, // empty currency part: the country's currency
        {"DES", "CH", "CHF"},
        {"ENG", "GB", ""}, // no ";": the country alone, and no currency of it
        {"XXX", "", ""},
    };
    for (const auto &c : cases) {
        TKX_SysCountrySetting setting;
        // An unknown language such as XXX is no failure: loading succeeds and leaves both values
        // empty.
        ASSERT_TRUE(setting.LoadFromFile(m_countryFile, QLatin1String(c.language)));
        EXPECT_EQ(setting.Country, QLatin1String(c.country)) << c.language;
        EXPECT_EQ(setting.Currency, QLatin1String(c.currency)) << c.language;
    }

    // The standard currency wins.
    WriteCurrencies(EurChf("CHFCH"));
    TKX_SysCountrySetting setting;
    ASSERT_TRUE(setting.LoadFromFile(m_countryFile, QStringLiteral("DEU")));
    // Country and currency are settled separately: DEU still gives D, while StdCurr=CHFCH gives
    // CHF.
    EXPECT_EQ(setting.Country, QStringLiteral("D"));
    EXPECT_EQ(setting.Currency, QStringLiteral("CHF"));
    EXPECT_EQ(setting.GetCountryName(), QStringLiteral("Deutschland"));
    EXPECT_FALSE(setting.GetCountryBitmap().isNull());

    // Reload reads both files again.
    WriteCurrencies(EurChf("EURD"));
    ASSERT_TRUE(setting.Reload());
    EXPECT_EQ(setting.Currency, QStringLiteral("EUR"));
    // Two and four, not twice as many: Reload replaces the lists, whereas loading a country list
    // again would append.
    EXPECT_EQ(setting.CurrList().Count(), 2);
    EXPECT_EQ(setting.Countries().Count(), 4);

    EXPECT_FALSE(setting.LoadFromFile(m_folder + QStringLiteral("none.cnt"), QStringLiteral("DEU")));
    // Reload goes by the file named last, even though that one could not be read; it does not
    // return to country.cnt.
    EXPECT_FALSE(setting.Reload());
}

TEST(CurrencyListDataTest, ShippedFilesGiveGermanyAndTheEuro)
{
    QTemporaryDir dir; // a copy, since the lists may write beside their files
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    // Both files have to lie in one folder, because the setting is given the path of the country
    // file and no other.
    for (const char *name : {"country.cnt", "brent.cny"})
        ASSERT_TRUE(testsupport::writeFileBytes(folder + QLatin1String(name),
                                                testsupport::readFileBytes(testsupport::programDataDir() +
                                                                           QStringLiteral("/SysData/") +
                                                                           QLatin1String(name))));

    TKX_SysCountrySetting setting;
    ASSERT_TRUE(setting.LoadFromFile(folder + QStringLiteral("country.cnt"), QStringLiteral("DEU")));
    EXPECT_EQ(setting.Country, QStringLiteral("D"));
    EXPECT_EQ(setting.Currency, QStringLiteral("EUR"));
    EXPECT_EQ(setting.GetCountryName(), QStringLiteral("Deutschland"));
    const TKX_CurrItem *eur = setting.CurrList().StdCurrency();
    ASSERT_NE(eur, nullptr);
    EXPECT_EQ(eur->GetKey(), QStringLiteral("EURD"));
    EXPECT_EQ(eur->CurrSign, QStringLiteral("€"));
    // No shipped entry is held back, so no two of them claim the same country.
    EXPECT_EQ(setting.CurrList().HeldBackCount(), 0);
    // Checked on its own, since an entry that names no country joins the list with a null one and
    // is not counted as held back.
    for (int i = 0; i < setting.CurrList().Count(); ++i)
        EXPECT_NE(setting.CurrList().GetItem(i)->Country(), nullptr) << i;

    TKX_SysCountrySetting swiss;
    ASSERT_TRUE(swiss.LoadFromFile(folder + QStringLiteral("country.cnt"), QStringLiteral("DES")));
    EXPECT_EQ(swiss.Country, QStringLiteral("CH"));
    EXPECT_EQ(swiss.Currency, QStringLiteral("EUR")); // the standard currency wins
}

TEST_F(CurrencyListTest, DamagedCountsReadOnlyTheKeysThere)
{
    // A count far beyond the keys of the section reads what is there, at once.
    WriteCurrencies(QStringLiteral("[Currencies]\r\nCount=2000000000\r\n0=EURD\r\n") +
                    Currency("EURD", "EUR", "D"));
    // Replaces the file from SetUp. The number still fits a signed 32-bit integer, whose largest
    // value is 2147483647, so this tests a count too large for its section and not an overflow.
    Write(m_countryFile, QStringLiteral("[Language]\r\nCount=2000000000\r\n0=Deutsch\r\n"
                                        "[Deutsch]\r\nCount=2000000000\r\n0=D;Deutschland\r\n"));
    TKX_CurrList list;
    Load(list);
    EXPECT_EQ(Keys(list), QStringList{QStringLiteral("EURD")});
    EXPECT_EQ(list.Countries().Count(), 1);
}

TEST_F(CurrencyListTest, CurrencyWithoutKeyIsWrittenUnderASectionOfItsOwn)
{
    WriteCurrencies(EurChf("EURD"));
    TKX_CurrList list;
    Load(list);
    // No short name and no country, so the key is empty; having no country, it also cannot clash
    // with another currency.
    auto blank = std::make_unique<TKX_CurrItem>();
    blank->CurrName = QStringLiteral("Neue W\u00e4hrung");
    blank->ExcValue = 2.5;
    // The new item goes to the end, after EUR at 0 and CHF at 1.
    ASSERT_EQ(list.AddCurrency(blank), 2);
    ASSERT_EQ(list.GetItem(2)->GetKey(), QString());
    ASSERT_TRUE(list.SaveToFile());

    TKX_CurrList reread;
    Load(reread);
    ASSERT_EQ(reread.Count(), 3);
    // Name and rate survive the save, which needs a section name made up for this item; an empty
    // one would give the "[]" ruled out below.
    EXPECT_EQ(reread.GetItem(2)->CurrName, QStringLiteral("Neue W\u00e4hrung"));
    EXPECT_DOUBLE_EQ(reread.GetItem(2)->ExcValue, 2.5);
    EXPECT_EQ(reread.StdCurrency()->CurrShort, QStringLiteral("EUR"));
    EXPECT_FALSE(Read(m_currencyFile).contains(QStringLiteral("[]")));
}

TEST_F(CurrencyListTest, FailedSaveUnderAnotherNameKeepsTheFileName)
{
    WriteCurrencies(EurChf("EURD"));
    TKX_CurrList list;
    Load(list);
    // A folder under the target name makes the write fail.
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("folder.cny")));
    EXPECT_FALSE(list.SaveToFile(m_folder + QStringLiteral("folder.cny")));
    // The list takes over a new file name after a successful write, so a failed one leaves it tied
    // to the file it came from.
    EXPECT_EQ(list.FileName(), m_currencyFile);
    ASSERT_TRUE(list.SaveToFile(m_folder + QStringLiteral("other.cny")));
    EXPECT_EQ(list.FileName(), m_folder + QStringLiteral("other.cny"));
}
