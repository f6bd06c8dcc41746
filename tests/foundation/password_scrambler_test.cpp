#include "foundation/password_scrambler.h"

#include "foundation/ini_file.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QSet>

namespace
{

// Every character the table swaps, in one text.
const QString kAllSwapped =
    QStringLiteral(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\u00C4\u00D6\u00DC-_.,:;!?#+*/&");

} // namespace

TEST(PasswordScrambler, EmptyPasswordGivesEmptyStoredForm)
{
    EXPECT_EQ(ScramblePassword(QString()), QString());
    EXPECT_EQ(UnscramblePassword(QString()), QString());
}

TEST(PasswordScrambler, EveryCharacterIsSwappedAndComesBack)
{
    const QString stored = ScramblePassword(kAllSwapped);
    ASSERT_EQ(stored.size(), kAllSwapped.size());
    EXPECT_EQ(UnscramblePassword(stored), kAllSwapped);

    QSet<QChar> seen;
    for (qsizetype i = 0; i < kAllSwapped.size(); ++i) {
        const QChar c = kAllSwapped.at(i);
        const QString one = ScramblePassword(QString(c));
        ASSERT_EQ(one.size(), 1);
        // No character stands for itself, and no two share a substitute.
        EXPECT_NE(one.at(0), c) << i;
        EXPECT_FALSE(seen.contains(one.at(0))) << i;
        seen.insert(one.at(0));
    }
}

TEST(PasswordScrambler, StoredFormIsReversed)
{
    const QString ab = ScramblePassword(QStringLiteral("AB"));
    EXPECT_EQ(ab, ScramblePassword(QStringLiteral("B")) + ScramblePassword(QStringLiteral("A")));
    EXPECT_EQ(UnscramblePassword(ab), QStringLiteral("AB"));
}

TEST(PasswordScrambler, CharactersOutsideTheTableAreKeptAndComeBack)
{
    const QString passwords[] = {QStringLiteral("geheim"), QStringLiteral(u"CAF\u00C9 2024"),
                                 QStringLiteral("A=B C"), QStringLiteral(u"\u20AC\u00DF")};
    for (const QString &p : passwords) {
        const QString stored = ScramblePassword(p);
        EXPECT_EQ(stored.size(), p.size());
        EXPECT_EQ(UnscramblePassword(stored), p) << p.toStdString();
    }
    EXPECT_EQ(ScramblePassword(QStringLiteral("a")), QStringLiteral("a"));
}

TEST(PasswordScrambler, StoredFormSurvivesThePlanFile)
{
    const QString password = QStringLiteral(u"BAUSTELLE-\u00D6STE;#1");
    const QString stored = ScramblePassword(password);
    EXPECT_TRUE(FitsWindows1252(stored));

    TKX_IniFile ini;
    ini.WriteString(QStringLiteral("System"), QStringLiteral("Passwort"), stored);
    TKX_IniFile reread;
    reread.LoadFromText(ini.ToText());
    EXPECT_EQ(UnscramblePassword(reread.ReadString(QStringLiteral("System"), QStringLiteral("Passwort"))),
              password);
}

TEST(PasswordScrambler, StoredFormOfAPlanFileIsPinned)
{
    // The line as a plan file holds it, in bytes: plans written with another substitution table
    // would no longer open with their password, so the table must never change.
    TKX_IniFile ini;
    ini.LoadFromText(DecodeWindows1252(QByteArray("[System]\r\nPasswort=VC!+#Z\xC4;+OO+#ZB*.\r\n")));
    const QString stored = ini.ReadString(QStringLiteral("System"), QStringLiteral("Passwort"));
    EXPECT_EQ(UnscramblePassword(stored), QStringLiteral(u"BAUSTELLE-\u00D6STE;#1"));
    EXPECT_EQ(ScramblePassword(QStringLiteral("GEHEIM 2024")), QStringLiteral("UHXH 3R+_+9"));
}

TEST(PasswordScrambler, ThePlanFileKeepsThePasswordInUpperCaseOfTheSameLength)
{
    const struct {
        QString typed;
        QString upper;
    } cases[] = {
        {QStringLiteral("geheim"), QStringLiteral("GEHEIM")},
        {QStringLiteral(u"B\u00E4ckerei-\u00F6st 24"), QStringLiteral(u"B\u00C4CKEREI-\u00D6ST 24")},
        {QStringLiteral(u"\u00FF\u00E9"), QStringLiteral(u"\u0178\u00C9")},
        // No capital of one Windows-1252 character: kept, so the file can hold the password.
        {QStringLiteral(u"stra\u00DFe\u00B5"), QStringLiteral(u"STRA\u00DFE\u00B5")},
    };
    for (const auto &c : cases) {
        const QString upper = PasswordInUpperCase(c.typed);
        EXPECT_EQ(upper, c.upper) << c.typed.toStdString();
        EXPECT_TRUE(FitsWindows1252(upper)) << c.typed.toStdString();
        // Every letter of the upper-case form is swapped by the table or kept as it stands.
        EXPECT_EQ(UnscramblePassword(ScramblePassword(upper)), upper) << c.typed.toStdString();
    }
    // Lower-case letters are not stored in clear.
    EXPECT_EQ(ScramblePassword(PasswordInUpperCase(QStringLiteral("geheim"))), QStringLiteral("3R+_+9"));
}

TEST(PasswordScrambler, APasswordMatchesWhateverItsLetterCase)
{
    const struct {
        QString typed;
        QString planPassword;
        bool matches;
    } cases[] = {
        {QStringLiteral("geheim"), QStringLiteral("GEHEIM"), true},
        {QStringLiteral("GeHeIm"), QStringLiteral("GEHEIM"), true},
        // A plan of an earlier version kept the password as typed.
        {QStringLiteral("GEHEIM"), QStringLiteral("geheim"), true},
        {QStringLiteral(u"\u00F6st"), QStringLiteral(u"\u00D6ST"), true},
        {QStringLiteral(u"stra\u00DFe"), QStringLiteral(u"STRA\u00DFE"), true},
        {QStringLiteral("geheim"), QStringLiteral("GEHEIM2"), false},
        {QStringLiteral("geheim "), QStringLiteral("GEHEIM"), false},
        {QString(), QStringLiteral("GEHEIM"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PasswordsMatch(c.typed, c.planPassword), c.matches)
            << c.typed.toStdString() << " / " << c.planPassword.toStdString();
}
