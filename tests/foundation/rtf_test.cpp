/*
 * Checks the RTF reader and writer against fixed samples and against each other. The reader offers
 * a text as a QTextDocument, as plain text, as a single run or as runs for each paragraph; the
 * document serves as the reference that both run readers must match in paragraphs and character
 * formats. Plain text separates paragraphs with CR LF while the document's own text uses a line
 * feed, so comparisons between the two convert first. The writer tests feed its output back into
 * the reader, so a change to the form of one side usually needs a matching change in the other.
 */
#include "foundation/rtf_reader.h"
#include "foundation/rtf_writer.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace
{

// The character format at a character position of the document (the format of the character
// after the position).
QTextCharFormat FormatAt(QTextDocument &document, int position)
{
    QTextCursor cursor(&document);
    // QTextCursor::charFormat() describes the character before the cursor, hence the step of one:
    // for text at position 0 the cursor goes to 1. Without it the format of the preceding
    // character would be returned.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QString PlainOf(const QTextDocument &document)
{
    return document.toPlainText();
}

} // namespace

TEST(RtfReader, ReadsTheEditorsOutput)
{
    // One blank after a control word only ends the word; a second one is text, which is why two
    // follow \b0. The colour table starts with an empty entry, so \cf1 is red and \cf0 the default
    // colour.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
        "{\\f1\\fswiss\\fcharset0 Tahoma;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 Normal \\b fett\\b0  "
        "\\cf1\\i rot\\i0\\cf0  \\ul unter\\ulnone  \\strike durch\\strike0\\par\r\n"
        "\\f1\\fs32 Gr\\'f6\\'dfe \\'e4\\'f6\\'fc\\par\r\n}\r\n");
    QTextDocument document;
    EXPECT_TRUE(ReadRtfDocument(rtf, document));
    EXPECT_EQ(PlainOf(document), QStringLiteral("Normal fett rot unter durch\nGröße äöü"));
    // Two \par give two blocks: the last one ends its paragraph without opening an empty third.
    ASSERT_EQ(document.blockCount(), 2);

    const QString text = document.toPlainText();
    // An index into the plain text serves as a document position because the break between two
    // blocks counts as one character in both.
    const QTextCharFormat normal = FormatAt(document, int(text.indexOf(QLatin1String("Normal"))));
    EXPECT_LT(normal.fontWeight(), int(QFont::Bold));
    // \fs counts half points, so \fs20 is 10 points and \fs32 further down is 16.
    EXPECT_DOUBLE_EQ(normal.fontPointSize(), 10.0);
    EXPECT_EQ(normal.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));

    EXPECT_GE(FormatAt(document, int(text.indexOf(QLatin1String("fett")))).fontWeight(), int(QFont::Bold));
    const QTextCharFormat red = FormatAt(document, int(text.indexOf(QLatin1String("rot"))));
    EXPECT_TRUE(red.fontItalic());
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(FormatAt(document, int(text.indexOf(QLatin1String("unter")))).fontUnderline());
    EXPECT_TRUE(FormatAt(document, int(text.indexOf(QLatin1String("durch")))).fontStrikeOut());
    const QTextCharFormat big = FormatAt(document, int(text.indexOf(QLatin1String("Gr"))));
    EXPECT_DOUBLE_EQ(big.fontPointSize(), 16.0);
    EXPECT_EQ(big.fontFamilies().toStringList().value(0), QStringLiteral("Tahoma"));
}

TEST(RtfReader, UnicodeEscapesSkipTheirFallback)
{
    // \u8364 is the euro sign, \u-3913 a character above U+7FFF written as a negative number;
    // each is followed by its one-character fallback.
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\uc1 A\\u8364?B\\u-3913\\'3fC{\\uc2 D\\u937 xyE}F}");
    EXPECT_EQ(RtfToPlainText(rtf), QStringLiteral("A\u20acB\uf0b7CD\u03a9EF"));
}

TEST(RtfReader, SkipsGroupsItDoesNotRender)
{
    // The \* mark hides an unknown group together with the groups nested in it. Of a field only
    // the result shows, so the reader must enter the field group and skip just its instruction.
    const QString rtf =
        QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}{\\info{\\author Wer}}"
                       "{\\*\\unbekannt verborgen {\\b auch}}{\\pict\\wmetafile8 0123abcd}Sichtbar"
                       "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt Link}}\\par}");
    EXPECT_EQ(RtfToPlainText(rtf), QStringLiteral("Sichtbar"
                                                  "Link"));
}

TEST(RtfReader, ControlWordsAreTakenOnlyWhenSpelledExactly)
{
    // An unknown word without the \* mark is dropped together with the blank that ends it, but the
    // text after it stays: a\pa b gives ab, and {\inf b} keeps its b.
    struct Case {
        const char *rtf;
        const char *plain;
    } cases[] = {
        // Destinations: whole name only, case matters, the shortest and the longest name.
        {"{\\rtf1 a{\\info b}c}", "ac"},
        {"{\\rtf1 a{\\inf b}c}", "abc"},
        {"{\\rtf1 a{\\infos b}c}", "abc"},
        {"{\\rtf1 a{\\INFO b}c}", "abc"},
        {"{\\rtf1 a{\\atnid b}c}", "ac"},
        {"{\\rtf1 a{\\colorschememapping b}c}", "ac"},
        // A destination word inside a group hides the rest of the group, a bookmark does not.
        {"{\\rtf1 a{\\b\\title b}c}", "ac"},
        {"{\\rtf1 a{\\b\\bkmkstart b}c}", "abc"},
        {"{\\rtf1 a{\\bkmkstart b}c}", "ac"},
        // Character words, and words that only begin like one.
        {"{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\par}",
         "\u2014\u2013\u2022\u2018\u2019\u201c\u201d"},
        {"{\\rtf1 a\\bulletx b\\par}", "ab"},
        {"{\\rtf1 a\\pa b\\pars c\\par}", "abc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RtfToPlainText(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.plain)) << c.rtf;
}

TEST(RtfReader, ParagraphsAndBreaks)
{
    // A \par at the very end adds no line break, so the first two rows give the same text, while
    // two in a row leave an empty line. A \line also becomes CR LF in the plain text.
    struct Case {
        const char *rtf;
        const char *plain;
    } cases[] = {
        {"{\\rtf1 eins\\par zwei\\par}", "eins\r\nzwei"},
        {"{\\rtf1 eins\\par zwei}", "eins\r\nzwei"},
        {"{\\rtf1 eins\\par\\par zwei\\par}", "eins\r\n\r\nzwei"},
        {"{\\rtf1 eins\\line zwei\\tab drei\\par}", "eins\r\nzwei\tdrei"},
        {"{\\rtf1 a\\\\b\\{c\\}\\~d\\par}", "a\\b{c}\u00a0d"},
        {"{\\rtf1 \\par}", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RtfToPlainText(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.plain)) << c.rtf;
}

TEST(RtfReader, MalformedInputGivesItsText)
{
    struct Case {
        const char *rtf;
        const char *plain;
    } cases[] = {
        {"{\\rtf1 abgeschnitten", "abgeschnitten"},
        {"{\\rtf1 zu viele}} Klammern}", "zu viele Klammern"},
        {"{\\rtf1 halbes \\'4", "halbes "},
        {"{\\rtf1 Ende\\", "Ende"},
        {"{\\rtf1 {\\b offen {\\i tief", "offen tief"},
        {"kein rtf", "kein rtf"},
        {"", ""},
        {"{\\rtf1 \\u99999999999999999 ?x}", "x"},
        {"{\\rtf1 \\fs-5 \\f99 \\cf77 klein}", "klein"},
    };
    for (const Case &c : cases) {
        const QString rtf = QString::fromUtf8(c.rtf);
        EXPECT_EQ(RtfToPlainText(rtf), QString::fromUtf8(c.plain)) << c.rtf;
        QTextDocument document;
        // The result is ignored here because these inputs are malformed; what counts is that the
        // document still receives the same text as the plain reader gives.
        ReadRtfDocument(rtf, document);
        EXPECT_EQ(document.toPlainText(),
                  QString::fromUtf8(c.plain).replace(QLatin1String("\r\n"), QLatin1String("\n")))
            << c.rtf;
    }
    QTextDocument document;
    // False reports malformed input, not missing text: the loop above has shown that both samples
    // still deliver their words.
    EXPECT_FALSE(ReadRtfDocument(QStringLiteral("{\\rtf1 abgeschnitten"), document));
    EXPECT_FALSE(ReadRtfDocument(QStringLiteral("kein rtf"), document));
}

// A stored text cut off anywhere (a damaged file) is read without fault and gives no more
// than the text it holds.
TEST(RtfReader, EveryCutOfAFormattedTextIsRead)
{
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Tahoma;}{\\f1\\fnil "
        "Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator x;}\\viewkind4\\uc1"
        "\\pard\\f0\\fs16 Gr\\'fc\\'dfe \\b fett\\b0  {\\i\\cf1 rot} \\u8364?\\tab x\\line y\\par\r\n"
        "\\qc\\f1\\fs24\\ul Mitte\\ulnone\\par\r\n}\r\n");
    const QString full = QStringLiteral("Grüße fett rot €\tx\r\ny\r\nMitte");
    EXPECT_EQ(RtfToPlainText(rtf), full);
    // Runs from the empty text up to and including the complete one, so cuts fall inside control
    // words, escapes, tables and groups alike.
    for (int length = 0; length <= rtf.size(); ++length) {
        const QString cut = rtf.left(length);
        const QString plain = RtfToPlainText(cut);
        // The full text has 28 characters, so a cut may give at most 29.
        EXPECT_LE(plain.size(), full.size() + 1) << length;
        QTextDocument document;
        ReadRtfDocument(cut, document);
        // characterCount() also counts the end of the last block, which even an empty document
        // has, so the bound is one higher than for the plain text.
        EXPECT_LE(document.characterCount(), full.size() + 2) << length;
    }
}

// Many top-level groups (a damaged text glued together) are read in one pass.
TEST(RtfReader, ManyTopLevelGroupsKeepTheirText)
{
    QString rtf;
    for (int i = 0; i < 20000; ++i)
        rtf += QStringLiteral("{\\rtf1 a}");
    EXPECT_EQ(RtfToPlainText(rtf), QString(20000, QLatin1Char('a')));
    // The length of 13 must be passed, because otherwise the conversion would stop at the NUL and
    // leave it out. Blanks, line breaks and a NUL after the last group add nothing to the text.
    EXPECT_EQ(RtfToPlainText(QString::fromLatin1("{\\rtf1 a}\r\n \0", 13)), QStringLiteral("a"));
}

// A text is one run when all of it is in one format in left-aligned paragraphs, none empty;
// the run's paragraphs and format are what the document reader makes of it.
TEST(RtfReader, SingleRunsAreToldApartFromMixedTexts)
{
    // Leaves the outer group open, so each body has to bring the closing brace itself. The text
    // uses font 1 and not the default font 0, which lets the checks at the end tell whether \f1
    // took effect.
    const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Sans Serif;}"
                                        "{\\f1\\fnil Arial;}}{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
                                        "\\viewkind4\\uc1\\pard\\f1\\cf1\\fs16 ");
    // Formats are compared by value and not by markup: naming \cf1 again inside a group changes
    // nothing, while \cf0 differs from the explicit black of \cf1. A \line stays inside its
    // paragraph as U+2028, and a text whose outer group is never closed is refused.
    const struct {
        QString body;
        bool single;
        QStringList paragraphs;
    } cases[] = {
        {"Vorgang 2 Erdbau\\par\r\n}", true, {"Vorgang 2 Erdbau"}},
        {"Vorgang 2 Erdbau}", true, {"Vorgang 2 Erdbau"}},
        {"erste\\par zweite\\par\r\n}", true, {"erste", "zweite"}},
        {"eins\\line zwei\\par}", true, {QStringLiteral("eins\u2028zwei")}},
        {"Gr\\'f6\\'dfe {\\cf1 gleich}\\par}", true, {QStringLiteral("Größe gleich")}},
        {"tab\\tab stop\\par}", true, {"tab\tstop"}},
        {"halb \\b fett\\b0\\par}", false, {}},
        {"halb {\\i schr\\'e4g}\\par}", false, {}},
        {"gro\\'df \\fs24 gr\\'f6\\'dfer\\par}", false, {}},
        {"farbig \\cf0 anders\\par}", false, {}},
        // The same font number, named anew by a font table between the texts.
        {"eins {\\fonttbl{\\f1\\fnil Times New Roman;}}zwei\\par}", false, {}},
        {"\\qc mitte\\par}", false, {}},
        {"links\\par\\qr rechts\\par}", false, {}},
        // The last paragraph, ended by the group, takes the alignment outside it.
        {"links\\par\\qr rechts}", true, {"links", "rechts"}},
        {"\\par nach leerer Zeile\\par}", false, {}},
        {"vor\\par\\par leerer Zeile\\par}", false, {}},
        {"zwei Absatzenden\\par\\par}", false, {}},
        {"\\par}", false, {}},
        {"}", false, {}},
        {"abgeschnitten", false, {}},
    };
    for (const auto &c : cases) {
        const QString rtf = head + c.body;
        SCOPED_TRACE(c.body.toStdString());
        QTextCharFormat format;
        QStringList paragraphs;
        // A wrong answer ends the test here, since the comparisons below make sense only for a
        // text accepted as a single run.
        ASSERT_EQ(ReadRtfSingleRun(rtf, format, paragraphs), c.single);
        if (!c.single)
            continue;
        EXPECT_EQ(paragraphs, c.paragraphs);
        QTextDocument document;
        ReadRtfDocument(rtf, document);
        // Must hold before the loop, which uses the block number as an index into the paragraphs.
        ASSERT_EQ(document.blockCount(), paragraphs.size());
        int block = 0;
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next(), ++block) {
            EXPECT_EQ(b.text(), paragraphs[block]);
            // Compares whole formats, so a property that only one of the two readers sets is a
            // mismatch even if the text would look the same.
            for (auto it = b.begin(); !it.atEnd(); ++it)
                EXPECT_EQ(it.fragment().charFormat(), format);
        }
        EXPECT_EQ(format.fontPointSize(), 8.0);
        EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{"Arial"});
    }
    QTextCharFormat format;
    QStringList paragraphs;
    // Text that is not RTF is refused here, whereas the document reader takes it in as plain text.
    EXPECT_FALSE(ReadRtfSingleRun(QStringLiteral("kein RTF"), format, paragraphs));
}

// The runs of a text are the paragraphs and the fragments (start, length, format) the document
// reader makes of it; texts with an empty or aligned paragraph are not read as runs.
TEST(RtfReader, RunsAreTheDocumentsFragments)
{
    // Unlike the head of the single-run test, this one has a second colour, which the rows with
    // \cf2 need in order to change format.
    const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Sans Serif;}"
                                        "{\\f1\\fnil Arial;}}{\\colortbl ;\\red0\\green0\\blue0;\\red9\\green9\\blue9;}\r\n"
                                        "\\viewkind4\\uc1\\pard\\f1\\cf1\\fs16 ");
    // The count covers the whole text. Fragments do not reach across paragraphs, so two bold
    // paragraphs of equal format count as two; the row with \cf2 has two in its first paragraph
    // and one in its second, together three.
    const struct {
        QString body;
        bool read;
        int fragments;
    } cases[] = {
        {"Vorgang 2 Erdbau\\par\r\n}", true, 1},
        {"erste\\par zweite\\par\r\n}", true, 2},
        {"halb \\b fett\\b0\\par}", true, 2},
        {"halb \\b fett\\b0  mager\\par}", true, 3},
        // A format set again, or set and set back, without text between: one fragment.
        {"eins \\b\\b0 zwei \\cf1 drei\\par}", true, 1},
        {"halb {\\i schr\\'e4g}\\par}", true, 2},
        {"farbig \\cf2 anders\\par \\cf1 wieder\\par}", true, 3},
        {"\\b fett\\par fett\\par}", true, 2},
        {"eins {\\fonttbl{\\f1\\fnil Times New Roman;}}zwei\\par}", true, 2},
        {"links\\par\\qr rechts}", true, 2},
        {"\\qc mitte\\par}", false, 0},
        {"\\par nach leerer Zeile\\par}", false, 0},
        {"zwei Absatzenden\\par\\par}", false, 0},
        {"}", false, 0},
        // A line feed or carriage return given as an escape ends a paragraph in the document.
        {"vor\\'0anach\\par}", false, 0},
        {"halb \\b vor\\'0dnach\\b0\\par}", false, 0},
    };
    for (const auto &c : cases) {
        const QString rtf = head + c.body;
        SCOPED_TRACE(c.body.toStdString());
        QList<RtfParagraphRuns> paragraphs;
        ASSERT_EQ(ReadRtfRuns(rtf, paragraphs), c.read);
        if (!c.read)
            continue;
        QTextDocument document;
        ReadRtfDocument(rtf, document);
        ASSERT_EQ(document.blockCount(), paragraphs.size());
        int block = 0;
        int fragments = 0;
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next(), ++block) {
            const RtfParagraphRuns &paragraph = paragraphs[block];
            EXPECT_EQ(b.text(), paragraph.Text);
            // Declared outside the loop because its final value is the number of fragments in the
            // block, needed once the loop is over.
            qsizetype r = 0;
            for (auto it = b.begin(); !it.atEnd(); ++it, ++r) {
                // Has to be fatal, because the next line uses r as an index.
                ASSERT_LT(r, paragraph.Formats.size());
                const QTextLayout::FormatRange &range = paragraph.Formats[r];
                // Fragment positions count from the start of the document, run starts from the
                // start of the paragraph. In erste\par zweite the second block begins at 6 and so
                // does its fragment, so the run must start at 0.
                EXPECT_EQ(range.start, it.fragment().position() - b.position());
                EXPECT_EQ(range.length, it.fragment().length());
                EXPECT_EQ(range.format, it.fragment().charFormat());
            }
            // The loop alone would miss runs that the reader reports beyond the document's last
            // fragment.
            EXPECT_EQ(r, paragraph.Formats.size());
            fragments += int(r);
        }
        EXPECT_EQ(fragments, c.fragments);
    }
}

TEST(RtfReader, LooksLikeRtf)
{
    EXPECT_TRUE(LooksLikeRtf(QStringLiteral("{\\rtf1\\ansi x}")));
    // Blanks and line breaks may precede the opening brace, but no other text may, as the next
    // check shows.
    EXPECT_TRUE(LooksLikeRtf(QStringLiteral("  \r\n{\\rtf1 x}")));
    EXPECT_FALSE(LooksLikeRtf(QStringLiteral("x {\\rtf1}")));
    EXPECT_FALSE(LooksLikeRtf(QString()));
}

TEST(RtfWriter, WritesTheProgramsForm)
{
    QTextDocument document;
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    // The text gets no character format of its own, so the font name and the size in the output
    // can come only from the document's default font. The 8 points appear as \fs16.
    document.setDefaultFont(font);
    document.setPlainText(QStringLiteral("Hallo"));
    const QString rtf = WriteRtfDocument(document);
    // Pins the exact form, line breaks included, and also that a text without colours gets no
    // colour table. Comparing only the start leaves open what follows the closing brace.
    EXPECT_TRUE(rtf.startsWith(
        QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Tahoma;}}\r\n"
                      "\\viewkind4\\uc1\\pard\\f0\\fs16 Hallo\\par\r\n}")))
        << rtf.toStdString();
}

TEST(RtfWriter, RoundTripKeepsTextAndFormatting)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat plain;
    plain.setFontPointSize(9);
    cursor.insertText(QStringLiteral("Grüße "), plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("fett"), bold);
    QTextCharFormat styled;
    styled.setFontItalic(true);
    styled.setFontUnderline(true);
    styled.setFontStrikeOut(true);
    styled.setFontPointSize(14);
    styled.setForeground(QColor(0, 128, 0));
    styled.setFontFamilies(QStringList{QStringLiteral("Courier New")});
    // Braces and the backslash are RTF markup and have to be escaped, and the blank at the start
    // must not be taken for the end of a control word.
    cursor.insertText(QStringLiteral(" Ärger {mit} \\ Backslash €"), styled);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("Ωmega\tTab"), plain);
    // Leaves an empty last paragraph without the centring. It has to survive the round trip
    // although the reader opens no new block for a final \par.
    cursor.insertBlock(QTextBlockFormat());

    const QString rtf = WriteRtfDocument(source);
    QTextDocument copy;
    ASSERT_TRUE(ReadRtfDocument(rtf, copy)) << rtf.toStdString();
    EXPECT_EQ(copy.toPlainText(), source.toPlainText());
    ASSERT_EQ(copy.blockCount(), source.blockCount());
    // The mask removes vertical alignment flags, so that only the horizontal part is compared.
    EXPECT_EQ(copy.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);

    const QString text = copy.toPlainText();
    EXPECT_GE(FormatAt(copy, int(text.indexOf(QLatin1String("fett")))).fontWeight(), int(QFont::Bold));
    EXPECT_LT(FormatAt(copy, int(text.indexOf(QStringLiteral("Grüße")))).fontWeight(), int(QFont::Bold));
    const QTextCharFormat f = FormatAt(copy, int(text.indexOf(QStringLiteral("Ärger"))));
    EXPECT_TRUE(f.fontItalic());
    EXPECT_TRUE(f.fontUnderline());
    EXPECT_TRUE(f.fontStrikeOut());
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 14.0);
    EXPECT_EQ(f.foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    // Searches for mega because the Omega before it does not exist in Latin-1 and could not stand
    // in this kind of literal.
    EXPECT_DOUBLE_EQ(FormatAt(copy, int(text.indexOf(QLatin1String("mega")))).fontPointSize(), 9.0);

    // Writing the copy again gives the same RTF: nothing drifts from one save to the next.
    EXPECT_EQ(WriteRtfDocument(copy), rtf);
}

TEST(RtfWriter, EmptyDocumentRoundTrips)
{
    QTextDocument empty;
    const QString rtf = WriteRtfDocument(empty);
    QTextDocument copy;
    EXPECT_TRUE(ReadRtfDocument(rtf, copy));
    EXPECT_TRUE(copy.toPlainText().isEmpty());
    // A QTextDocument has at least one block even when empty, so the paragraph end that is written
    // must not turn into a second one.
    EXPECT_EQ(copy.blockCount(), 1);
    EXPECT_TRUE(RtfToPlainText(rtf).isEmpty());
}

TEST(RtfWriter, ControlCharactersTheReaderKeptComeBack)
{
    // A stored text with a control character in it (the reader keeps them as text).
    QTextDocument read;
    // The first and last control characters come in as escapes, the middle one as a raw character.
    // The literals are split because a hexadecimal escape takes every hex digit that follows: \x02
    // directly before c would be read as \x02c.
    ASSERT_TRUE(ReadRtfDocument(QStringLiteral("{\\rtf1\\ansi a\\'01b\x02"
                                               "c\\'1fd\\par}"),
                                read));
    const QString text = read.toPlainText();
    // Confirms first that the reader kept all three characters; otherwise the round trip below
    // could succeed with them already lost.
    ASSERT_EQ(text, QStringLiteral("a\x01"
                                   "b\x02"
                                   "c\x1f"
                                   "d"));
    QTextDocument copy;
    ASSERT_TRUE(ReadRtfDocument(WriteRtfDocument(read), copy));
    EXPECT_EQ(copy.toPlainText(), text);
}

TEST(RtfWriter, MarkupInTheTextIsWrittenAsBytesAndComesBack)
{
    // These texts hold sequences that would pass for markup if they stood unchanged in the output.
    const char *texts[] = {"Bau {FONT ;Arial;20;255;fsBold} AG", "{\\rtf1 Firma}", "A|B", "{}\\x"};
    for (const char *text : texts) {
        QTextDocument document;
        document.setPlainText(QString::fromUtf8(text));
        const QString rtf = WriteRtfDocument(document);
        // The header itself begins with {\rtf and has to be left out, or the search below would
        // always find it.
        const QString body = rtf.mid(rtf.indexOf(QStringLiteral("\\pard")));
        // The usual escape \{ would not be enough here, since \{FONT still contains {FONT; the
        // brace itself must not appear in front of the word.
        EXPECT_FALSE(body.contains(QStringLiteral("{FONT"))) << text;
        EXPECT_FALSE(body.contains(QStringLiteral("{\\rtf"))) << text;
        EXPECT_FALSE(body.contains(QLatin1Char('|'))) << text;
        EXPECT_EQ(RtfToPlainText(rtf), QString::fromUtf8(text)) << text;
    }
}

// Whether a formatted text shows anything is learnt from its beginning, with the answer the whole
// plain text gives: some character other than blanks and line breaks.
TEST(RtfReader, ShowsTextAnswersAsThePlainTextDoes)
{
    // Covers texts with only breaks, tabs or hidden groups, and non-breaking blanks written both
    // as \~ and as \'a0, which trimmed() removes like ordinary ones.
    const char *cases[] = {
        "{\\rtf1 \\par}",
        "{\\rtf1 \\par\\par\\line\\tab}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red0\\green0\\blue0;}\\pard\\f0 \\par}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\f0 Vorgang\\par}",
        "{\\rtf1 {\\*\\generator Writer;}\\par}",
        "{\\rtf1 {\\*\\generator Writer;}x\\par}",
        "{\\rtf1 \\~\\~\\par}",
        "{\\rtf1 \\'a0\\par}",
        "{\\rtf1 \\'e4\\par}",
        "{\\rtf1 \\u8364?\\par}",
        "{\\rtf1 {\\info{\\title Titel}}\\par}",
        "{\\rtf1 \\bullet\\par}",
        "{\\rtf1 ",
        "nur Text",
        "",
    };
    for (const char *rtf : cases) {
        const QString text = QString::fromUtf8(rtf);
        // The expected answer is computed and not listed, so a new row needs only its RTF.
        EXPECT_EQ(RtfShowsText(text), !RtfToPlainText(text).trimmed().isEmpty()) << rtf;
    }
    // Two fixed answers, because the comparison above would also pass if both functions were wrong
    // in the same way.
    EXPECT_FALSE(RtfShowsText(QStringLiteral("{\\rtf1 \\par\\par}")));
    EXPECT_TRUE(RtfShowsText(QStringLiteral("{\\rtf1 \\b Vorgang\\b0\\par}")));
}
