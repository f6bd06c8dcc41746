#include "document/bars/value_text.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

// Every kind of text comes back exactly, from either way of holding it, from copies and after
// moves: empty, ASCII, Latin-1, beyond Latin-1 (which Compact holds as a string), one character,
// and a long text.
TEST(ValueTextTest, EveryTextComesBackExactly)
{
    const struct Case {
        QString text;
        bool compact; // Compact holds it one byte per character
    } cases[] = {
        {QString(), false},
        {QStringLiteral("a"), true},
        {QStringLiteral("{\\rtf1\\ansi Vorgang 17\\par\r\n}\r\n"), true},
        {QString::fromUtf8("Firma M\xc3\xbcller 17 \xc3\xbf"), true},
        {QString::fromUtf8("Preis 5 \xe2\x82\xac"), false},
        {QString(QChar(0x100)), false},
        {QString(5000, QLatin1Char('x')), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        const TKX_TextWord words[] = {TKX_TextWord(c.text), TKX_TextWord::Compact(c.text)};
        for (const TKX_TextWord &word : words) {
            EXPECT_EQ(word.ToString(), c.text);
            EXPECT_EQ(word.Size(), c.text.size());
            EXPECT_EQ(word.IsEmpty(), c.text.isEmpty());
            EXPECT_TRUE(word == QStringView(c.text));
            EXPECT_FALSE(word == QStringView(c.text + QLatin1Char('.')));
            QString appended = QStringLiteral(">");
            word.AppendTo(appended);
            EXPECT_EQ(appended, QStringLiteral(">") + c.text);
            TKX_TextWord copy(word);
            EXPECT_EQ(copy.ToString(), c.text);
            TKX_TextWord assigned = TKX_TextWord(QStringLiteral("before"));
            assigned = copy;
            EXPECT_EQ(assigned.ToString(), c.text);
            TKX_TextWord moved(std::move(copy));
            EXPECT_EQ(moved.ToString(), c.text);
            EXPECT_TRUE(copy.IsEmpty());
            assigned = std::move(moved);
            EXPECT_EQ(assigned.ToString(), c.text);
            EXPECT_TRUE(moved.IsEmpty());
            assigned.Clear();
            EXPECT_TRUE(assigned.ToString().isNull());
        }
        EXPECT_FALSE(words[0].IsCompact());
        EXPECT_EQ(words[1].IsCompact(), c.compact);
    }
}

// Compact with a line break character: each becomes CR LF, in bytes where every character is
// below 256 and as a string where not.
TEST(ValueTextTest, LineBreakCharactersBecomeCrLf)
{
    const struct Case {
        QString text;
        QString expected;
        bool compact;
    } cases[] = {
        {QStringLiteral("a|b"), QStringLiteral("a\r\nb"), true},
        {QStringLiteral("|"), QStringLiteral("\r\n"), true},
        {QStringLiteral("\\par||}|"), QStringLiteral("\\par\r\n\r\n}\r\n"), true},
        {QStringLiteral("kein Umbruch"), QStringLiteral("kein Umbruch"), true},
        {QString::fromUtf8("\xe2\x82\xac|x"), QString::fromUtf8("\xe2\x82\xac\r\nx"), false},
        {QString(), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TKX_TextWord word = TKX_TextWord::Compact(c.text, u'|');
        EXPECT_EQ(word.ToString(), c.expected);
        EXPECT_EQ(word.Size(), c.expected.size());
        EXPECT_EQ(word.IsCompact(), c.compact);
    }
}

// A string that holds exactly its characters shares them with the word and with every string
// made of the word; a string with room to spare before or after them, and one over characters it
// does not own, is copied exactly. Changing the string afterwards leaves the word's text alone.
TEST(ValueTextTest, ExactStringsShareTheirCharactersOthersAreCopied)
{
    const QString exact = QString::fromLatin1("Bodenplatte Nord");
    QString spare = exact;
    spare.reserve(100);
    QString front = QStringLiteral("xx") + exact;
    front.remove(0, 2);
    const struct Case {
        const char *what;
        QString text;
        bool shared;
    } cases[] = {
        {"exact", exact, true},
        {"room after", spare, false},
        {"room before", front, front.data_ptr().freeSpaceAtBegin() == 0 && front.capacity() == front.size()},
        {"literal", QStringLiteral("Bodenplatte Nord"), false},
        {"raw data", QString::fromRawData(exact.constData(), exact.size()), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TKX_TextWord word(c.text);
        const QString back = word.ToString();
        EXPECT_EQ(back, exact);
        EXPECT_EQ(back.constData() == c.text.constData(), c.shared);
        EXPECT_EQ(word.ToString().constData(), back.constData());
        EXPECT_EQ(back.capacity(), back.size());
    }
    QString changing = QString::fromLatin1("Beton");
    const TKX_TextWord word(changing);
    changing[0] = QLatin1Char('X');
    changing.append(QLatin1String(" C25"));
    EXPECT_EQ(word.ToString(), QStringLiteral("Beton"));
    QString fromWord = word.ToString();
    fromWord[0] = QLatin1Char('Y');
    EXPECT_EQ(word.ToString(), QStringLiteral("Beton"));
}

} // namespace
