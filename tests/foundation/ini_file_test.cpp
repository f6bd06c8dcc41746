/*
 * Covers Windows-1252 encoding and line splitting together with an INI store that keeps its text
 * line by line. Text comes in through LoadFromText or a path, is read and changed by section and
 * key without regard to case, and goes out through ToText or SaveAs. Free lines, blank lines and
 * order survive that trip.
 */
#include "foundation/ini_file.h"
#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/test_support.h"
#include "common/unprivileged_scope.h"

TEST(TextCodec, Windows1252HighRangeBothWays)
{
    // 0x80, 0x8A and 0x9F lie in the range where Windows-1252 differs from Latin-1, while 0xE4 and
    // 0xDF are the same in both.
    const QByteArray bytes("\x80\x8A\x9F\xE4\xDF", 5);
    const QString text = DecodeWindows1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("€ŠŸäß"));
    EXPECT_EQ(EncodeWindows1252(text), bytes);
    // Undefined bytes pass through as C1 controls and back.
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(QByteArray("\x81\x9D", 2))), QByteArray("\x81\x9D", 2));
    // What Windows-1252 cannot hold becomes '?'.
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("a\u4e2db")), QByteArray("a?b"));
    EXPECT_FALSE(FitsWindows1252(QString::fromUtf8("\u4e2d")));
}

TEST(TextCodec, LongTextsEncodeAlikeWhereverTheirSpecialCharactersStand)
{
    // Runs of ASCII go in blocks: a special character at any place of a block, at its edges and
    // in the short rest after the last block is written as its own byte.
    const QString special = QString::fromUtf8("€ä中");
    const QByteArray specialBytes("\x80\xE4?", 3);
    // Counted in sixteens, 15 is all rest, 16 one full block, 17 and 33 leave a rest of one and 40
    // a rest of eight.
    for (int length : {15, 16, 17, 33, 40}) {
        for (int at = 0; at < length; ++at) {
            // which pairs a character with its byte: the euro sign with 0x80, ä with 0xE4, and the
            // Chinese character, which has no byte of its own, with '?'.
            for (int which = 0; which < 3; ++which) {
                QString text(length, QLatin1Char('x'));
                QByteArray expected(length, 'x');
                text[at] = special[which];
                expected[at] = specialBytes[which];
                ASSERT_EQ(EncodeWindows1252(text), expected) << length << " " << at << " " << which;
            }
        }
    }
    QByteArray into(4, '-');
    // The result points behind the last byte written, here two bytes on. No terminator follows, so
    // the remaining dashes stay, and the caller must provide enough room.
    EXPECT_EQ(EncodeWindows1252Into(QString::fromUtf8("Öl"), into.data()) - into.data(), 2);
    EXPECT_EQ(into, QByteArray("\xD6l--", 4));
}

TEST(TextCodec, SplitsAllLineEnds)
{
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    // A final line end closes its line without opening another one, so this text has two lines,
    // not three.
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    EXPECT_EQ(JoinCrLf({"a", "b"}), QStringLiteral("a\r\nb\r\n"));
}

TEST(IniFile, CaseInsensitiveAndFirstEquals)
{
    TKX_IniFile ini;
    ini.LoadFromText(QStringLiteral("[Projektkopf]\r\nTitel=a=b\r\n  Key = 5\r\n[Other]\r\nx=1\r\n"));
    EXPECT_EQ(ini.ReadString("PROJEKTKOPF", "titel"), QStringLiteral("a=b"));
    EXPECT_EQ(ini.ReadInteger("projektkopf", "KEY"), 5);
    EXPECT_EQ(ini.ReadString("projektkopf", "missing", "def"), QStringLiteral("def"));
    EXPECT_EQ(ini.ReadInteger("nosection", "x", 7), 7);
    // "a=b" is there but is no number, so the default comes back just as for a missing key.
    EXPECT_EQ(ini.ReadInteger("projektkopf", "titel", -1), -1);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Projektkopf", "Other"}));
}

TEST(IniFile, RoundTripKeepsUnknownLinesAndOrder)
{
    const QString text = QStringLiteral("; comment\r\n[B]\r\nz=1\r\nfree text\r\na=2\r\n\r\n[A]\r\nq=\r\n");
    TKX_IniFile ini;
    ini.LoadFromText(text);
    EXPECT_EQ(ini.ToText(), text);
    // Written under "b", the key must land in the existing [B] instead of opening a second
    // section.
    ini.WriteString("b", "new", "3");
    EXPECT_EQ(ini.ReadSectionLines("B"), (QStringList{"z=1", "free text", "a=2", "new=3"}));
    // The blank line before [A] stays after the new key.
    EXPECT_TRUE(ini.ToText().contains(QStringLiteral("new=3\r\n\r\n[A]")));
    // A section not yet present is added at the end of the text, header first.
    ini.WriteString("C", "k", "v");
    EXPECT_TRUE(ini.ToText().endsWith(QStringLiteral("[C]\r\nk=v\r\n")));
}

TEST(IniFile, NumberedKeysStopAtFirstGap)
{
    TKX_IniFile ini;
    ini.LoadFromText(QStringLiteral("[S]\nSpalte1=a\nSpalte2=b\nSpalte4=d\n"));
    EXPECT_EQ(ini.ReadNumbered("s", "spalte"), (QStringList{"a", "b"}));
    // Writing one value has to clear the old numbered keys too, including Spalte4 behind the gap;
    // otherwise ReadSectionValues would still list them.
    ini.WriteNumbered("S", "Spalte", {"x"});
    EXPECT_EQ(ini.ReadSectionValues("S"), (QStringList{"Spalte1=x"}));
}

TEST(IniFile, BoolsAndDeletes)
{
    TKX_IniFile ini;
    ini.LoadFromText(QStringLiteral("[S]\na=0\nb=1\nc=yes\n"));
    // The stored 0 wins over the default true; the default counts only for the missing key d.
    EXPECT_FALSE(ini.ReadBool("S", "a", true));
    EXPECT_TRUE(ini.ReadBool("S", "b"));
    EXPECT_TRUE(ini.ReadBool("S", "c"));
    EXPECT_TRUE(ini.ReadBool("S", "d", true));
    ini.DeleteKey("s", "B");
    EXPECT_FALSE(ini.ValueExists("S", "b"));
    ini.EraseSection("s");
    EXPECT_FALSE(ini.SectionExists("S"));
}

TEST(IniFile, SaveIsAtomicAndFailureKeepsOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.ini");
    TKX_IniFile ini;
    ini.WriteString("A", "Euro", QString::fromUtf8("5 €"));
    ASSERT_TRUE(ini.SaveAs(path));
    EXPECT_EQ(testsupport::readFileBytes(path), QByteArray("[A]\r\nEuro=5 \x80\r\n"));

    TKX_IniFile back(path);
    EXPECT_EQ(back.ReadString("a", "euro"), QString::fromUtf8("5 €"));

    // A folder that does not exist: the save fails and says so.
    QString error;
    EXPECT_FALSE(ini.SaveAs(dir.filePath("missing/plan.ini"), &error));
    EXPECT_FALSE(error.isEmpty());

    // A read-only folder: the save fails and the old file stays as it was.
    testsupport::UnprivilegedScope user({dir.path()});
    // Without WriteOwner an ordinary Unix user can still enter the folder but can neither create
    // nor replace an entry in it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ini.WriteString("A", "Euro", "changed");
    error.clear();
    EXPECT_FALSE(ini.SaveAs(path, &error));
    EXPECT_FALSE(error.isEmpty());
    // The write permission has to come back before the test ends, or QTemporaryDir could not
    // remove the folder's contents.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(testsupport::readFileBytes(path), QByteArray("[A]\r\nEuro=5 \x80\r\n"));
}

TEST(IniFile, CountsAreBoundedByTheKeysOfTheirSection)
{
    TKX_IniFile ini;
    ini.LoadFromText(QStringLiteral("[A]\r\nCount=2000000000\r\n0=x\r\n1=y\r\n[B]\r\nCount=1\r\n0=z\r\n"
                                    "[C]\r\nCount=-4\r\n[D]\r\nCount=abc\r\n"));
    // Section A holds three keys, Count itself among them, so the claimed 2000000000 is cut to 3
    // and a loop up to the count stays short. In B the bound would be 2, and the stored 1 passes
    // unchanged.
    EXPECT_EQ(ini.ReadCount(QStringLiteral("A"), QStringLiteral("Count")), 3);
    EXPECT_EQ(ini.ReadCount(QStringLiteral("B"), QStringLiteral("Count")), 1);
    // Negative, unreadable and missing counts all give 0, so a caller needs no check of its own
    // before looping.
    EXPECT_EQ(ini.ReadCount(QStringLiteral("C"), QStringLiteral("Count")), 0);
    EXPECT_EQ(ini.ReadCount(QStringLiteral("D"), QStringLiteral("Count")), 0);
    EXPECT_EQ(ini.ReadCount(QStringLiteral("E"), QStringLiteral("Count")), 0);
}
