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
