/*
 * Checks a set of independent helper functions for text, flag words, version and locale data,
 * dates and drawing. Most tests run a table of inputs and expected results and name the failing
 * row in the message. They share no state. The machine test depends on the account it runs under,
 * and the drawing test paints into an image and measures where the ink went.
 */
#include "foundation/system_info.h"

#include "foundation/locale_settings.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>

// The line is split at the first equals sign, so later ones belong to the value: "a=b=c" gives "a"
// and "b=c". Without a sign the whole line is the name and the value is empty.
TEST(SystemInfo, NameAndValueParts)
{
    struct Case {
        const char *line;
        const char *name;
        const char *value;
    } cases[] = {
        {"a=b=c", "a", "b=c"}, {"abc", "abc", ""},
        {"=x", "", "x"},       {"Data=%APPL%\\Data", "Data", "%APPL%\\Data"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetNamePart(QString::fromUtf8(c.line)), QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(GetValuePart(QString::fromUtf8(c.line)), QString::fromUtf8(c.value)) << c.line;
    }
}

// Flags are numbered from 1, so flag 3 is the bit with value 4 and flag 32 is the sign bit. Flags
// 33 and -1 are not set even in -1, where all bits are on.
TEST(SystemInfo, FlagWords)
{
    EXPECT_TRUE(IsFlagSet(3, 4));
    EXPECT_FALSE(IsFlagSet(3, 3));
    EXPECT_TRUE(IsFlagSet(0, 0));
    EXPECT_TRUE(IsFlagSet(32, int(0x80000000u)));
    EXPECT_FALSE(IsFlagSet(33, -1));
    EXPECT_FALSE(IsFlagSet(-1, -1));

    // 3 or 4 gives 7, and adding the same flag again changes nothing. A number outside 1 to 32
    // leaves the word as it was.
    EXPECT_EQ(AddFlag(3, 3), 7);
    EXPECT_EQ(AddFlag(3, 7), 7);
    EXPECT_EQ(AddFlag(1, 0), 1);
    EXPECT_EQ(AddFlag(32, 0), int(0x80000000u));
    EXPECT_EQ(AddFlag(0, 5), 5);
    EXPECT_EQ(AddFlag(40, 5), 5);
}

// In seven letters "aaa" is found at 0 and at 3, and the one letter left is too short, which makes
// 2; overlapping matches would make 5. An empty search text counts as 0.
TEST(SystemInfo, CountOccurrencesDoesNotOverlap)
{
    EXPECT_EQ(CountOccurrences(QStringLiteral("aaaaaaa"), QStringLiteral("aaa")), 2);
    EXPECT_EQ(CountOccurrences(QStringLiteral("a;b;c"), QStringLiteral(";")), 2);
    EXPECT_EQ(CountOccurrences(QStringLiteral("abc"), QString()), 0);
    EXPECT_EQ(CountOccurrences(QString(), QStringLiteral("a")), 0);
}

// Characters are upper-cased one at a time before they are compared with the set. Upper-casing the
// whole string would turn "ß" into "SS" and give "STRASSE12SD"; here "ß" stays single and is
// dropped, because the set lacks it.
TEST(SystemInfo, KeepCharsOfUpperCasesCharacterByCharacter)
{
    const QString alnum = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(KeepCharsOf(QStringLiteral("Straße 12 (Süd)!"), alnum, true), QStringLiteral("STRAE12SD"));
    EXPECT_EQ(KeepCharsOf(QStringLiteral("Straße 12 (Süd)!"), alnum, false), QStringLiteral("Strae12Sd"));
    // "ß" is kept as one character, so a set that holds it keeps it.
    EXPECT_EQ(KeepCharsOf(QStringLiteral("maß"), QStringLiteral("MASß"), true), QStringLiteral("MAß"));
    EXPECT_EQ(KeepCharsOf(QStringLiteral("abc"), QString(), true), QString());
}

// A line break as the old separator takes the \par before it along, so "a\par", break, "b" becomes
// "a; b". The \par before the closing brace ends the last paragraph and is no separator, so it
// stays.
TEST(SystemInfo, ReplaceInRtfKeepsTheLastParagraph)
{
    const QString rtf = QStringLiteral("{\\rtf1 a\\par\r\nb\\par\r\nc\\par\r\n}");
    const QString crlf = QStringLiteral("\r\n");
    EXPECT_EQ(ReplaceInRtf(rtf, crlf, QStringLiteral("; ")), QStringLiteral("{\\rtf1 a; b; c\\par\r\n}"));
    EXPECT_EQ(ReplaceInRtf(rtf, QStringLiteral("\\par\r\n"), QStringLiteral(" ")),
              QStringLiteral("{\\rtf1 a b c\\par\r\n}"));

    // The way back: with a line break as the new separator, \par is put in front of each one,
    // which restores the first text exactly.
    const QString joined = QStringLiteral("{\\rtf1 a; b; c\\par\r\n}");
    EXPECT_EQ(ReplaceInRtf(joined, QStringLiteral("; "), crlf), rtf);
    // A new separator that holds the old one is not replaced again.
    EXPECT_EQ(ReplaceInRtf(QStringLiteral("{\\rtf1 a;b}"), QStringLiteral(";"), QStringLiteral(";;")),
              QStringLiteral("{\\rtf1 a;;b}"));
    EXPECT_EQ(ReplaceInRtf(rtf, QString(), QStringLiteral("x")), rtf);

    // Plain text comes back unchanged.
    EXPECT_EQ(ReplaceInRtf(QStringLiteral("a; b"), QStringLiteral("; "), crlf), QStringLiteral("a; b"));
}

// Fields 0 to 3 are the parts of the version, with 0 for a part that is absent, and 4 to 7 are 0.
// For a version 2.5 the record would read 2, 5 and six zeros. Indexes outside 0 to 7 give -1.
TEST(SystemInfo, VersionRecordIsTheBuildsProjectVersion)
{
    const QStringList parts = QStringLiteral(KORVINA_PROJECT_VERSION).split(QLatin1Char('.'));
    int expected[] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        expected[i] = parts[i].toInt();
    for (int field = 0; field < 8; ++field)
        EXPECT_EQ(GetExeVersionField(field), expected[field]) << field;
    EXPECT_EQ(GetExeVersionField(8), -1);
    EXPECT_EQ(GetExeVersionField(-1), -1);
}

// The language number is the sublanguage times 1024 plus the language: Swiss German is 2 * 1024 +
// 7 = 2055 and Swiss French 4 * 1024 + 12 = 4108. The country code is the telephone prefix, so
// both share 41. The C locale has no codes.
TEST(SystemInfo, LocaleCodesAsWindowsNamesThem)
{
    struct Case {
        QLocale locale;
        const char *abbrev;
        int langId;
        const char *country;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "DEU", 1031, "49"},
        {QLocale(QLocale::German, QLocale::Switzerland), "DES", 2055, "41"},
        {QLocale(QLocale::German, QLocale::Austria), "DEA", 3079, "43"},
        {QLocale(QLocale::French, QLocale::Switzerland), "FRS", 4108, "41"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "ENU", 1033, "1"},
        {QLocale(QLocale::C), "", 0, ""},
    };
    for (const Case &c : cases) {
        const std::string name = c.locale.name().toStdString();
        EXPECT_EQ(GetLocaleLangAbbrev(c.locale), QLatin1String(c.abbrev)) << name;
        EXPECT_EQ(GetLocaleLangId(c.locale), c.langId) << name;
        EXPECT_EQ(GetLocaleCountryCode(c.locale), QLatin1String(c.country)) << name;
    }
}

// Single day and month letters are doubled, a two-digit year becomes four digits and letters turn
// upper case, while order and separators stay. A single y is not widened: "d/m/y" gives "DD/MM/Y".
TEST(SystemInfo, ShortDateFormatIsWidened)
{
    struct Case {
        const char *format;
        const char *expected;
    } cases[] = {
        {"d.M.yy", "DD.MM.YYYY"},   {"dd.mm.yyyy", "DD.MM.YYYY"}, {"M/d/yyyy", "MM/DD/YYYY"},
        {"yy-MM-dd", "YYYY-MM-DD"}, {"d/m/y", "DD/MM/Y"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WidenShortDateFormat(QLatin1String(c.format)), QLatin1String(c.expected)) << c.format;

    TKX_LocaleSettings settings;
    settings.ShortDateFormat = QStringLiteral("d.M.yy");
    FixShortDateFormat(settings);
    EXPECT_EQ(settings.ShortDateFormat, QStringLiteral("DD.MM.YYYY"));
}

// Results differ from one machine to the next, so just their form is checked. The slash at the end
// of the folder lets a file name be appended directly.
TEST(SystemInfo, MachineAndUser)
{
    EXPECT_FALSE(GetUserNameText().isEmpty());
    const QString desktop = GetCommonDesktopFolder();
    ASSERT_FALSE(desktop.isEmpty());
    EXPECT_TRUE(desktop.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(desktop).isDir());
}

// The fill, red and blue make 3, with red counted once although two pixels have it. The same
// picture in a 32-bit format gives 0, as does a null image.
TEST(SystemInfo, CountBitmapColorsOf24BitImagesOnly)
{
    QImage image(4, 3, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(3, 2, QColor(255, 0, 0));
    image.setPixelColor(1, 1, QColor(0, 0, 255));
    EXPECT_EQ(CountBitmapColors(image), 3);

    EXPECT_EQ(CountBitmapColors(image.convertToFormat(QImage::Format_RGB32)), 0);
    EXPECT_EQ(CountBitmapColors(QImage()), 0);
}

namespace
{

// Starts inside out, so the first pixel found sets all four edges. A bottom of -1 therefore means
// that nothing was drawn.
struct InkBox {
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
};

// Whatever is not pure white counts as ink, including the pale edge pixels of smoothed letters.
InkBox InkOf(const QImage &image)
{
    InkBox box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
            }
    return box;
}

} // namespace

// The angle is given in tenths of a degree, so 900 is a quarter turn.
TEST(SystemInfo, TextOutRotatedTurnsCounterClockwiseAndRestoresThePainter)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(20);
    painter.setFont(font);
    // Brush and background are set to values other than the painter's defaults, so the checks at
    // the end can tell a restored state from a reset one.
    painter.setBrush(Qt::red);
    painter.setBackground(Qt::black);
    painter.setBackgroundMode(Qt::OpaqueMode);

    TextOutRotated(painter, 100, 150, QString(), 900);
    EXPECT_EQ(InkOf(image).bottom, -1);

    // Turned by 90 degrees the text runs upwards from (100, 150), its lines lying to the right.
    TextOutRotated(painter, 100, 150, QStringLiteral("WWWWW"), 900);
    // Five wide letters of 20 pixels reach more than 50 pixels up from y = 150. One pixel of slack
    // at the bottom and on the left allows for smoothed edges, and 125 leaves room for the height
    // of one line.
    const InkBox box = InkOf(image);
    EXPECT_LE(box.bottom, 151);
    EXPECT_LT(box.top, 100);
    EXPECT_GE(box.left, 99);
    EXPECT_LE(box.right, 125);

    EXPECT_EQ(painter.font(), font);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::red));
    EXPECT_EQ(painter.backgroundMode(), Qt::OpaqueMode);
    EXPECT_TRUE(painter.transform().isIdentity());
    painter.end();
}
