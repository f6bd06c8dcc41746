#include "views/rtf_cell_codec.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_file_reader.h"
#include "platform/text_run_layout.h"

#include <QApplication>
#include <QSet>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace
{

const QString kHead = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Sans Serif;}"
                                     "{\\f1\\fnil Arial;}{\\f2\\fnil Times New Roman;}}\r\n"
                                     "{\\colortbl ;\\red0\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f1\\cf1\\fs16 ");

// Compares the run's layout with that of the text read into a document as the table measures
// it (no margin), unwrapped and wrapped at every width; answers how many widths the run laid
// out alone (an overflowing line leaves the width to the document).
int ExpectSameLayout(const TKX_RtfCellCodec &codec, const QString &text, const TKX_GridTextRun &run,
                     const QFont &font, const std::vector<int> &widths)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    codec.ToDocument(text, document);
    const TKX_TextRunMeasure alone = LayOutRun(run, -1);
    EXPECT_EQ(alone.IdealWidth, document.idealWidth());
    EXPECT_EQ(alone.Height, document.size().height());
    int laidOut = 0;
    for (int width : widths) {
        const TKX_TextRunMeasure wrapped = LayOutRun(run, width);
        if (wrapped.Overflows)
            continue;
        ++laidOut;
        document.setTextWidth(width);
        EXPECT_EQ(wrapped.Height, document.size().height()) << "at " << width;
    }
    return laidOut;
}

struct LayoutCase {
    QString body;
    bool alone; // laid out without a document
};

// Reads each case (after head) as one run, or as runs, in the application's font and a larger
// one, expects it laid out alone or not as the case says, and compares the layouts; answers how
// many widths were laid out alone.
int ExpectCasesLaidOut(const QString &head, const std::vector<LayoutCase> &cases, const std::vector<int> &widths,
                       bool severalRuns)
{
    const TKX_RtfCellCodec codec;
    QFont bigger = QApplication::font();
    bigger.setPointSize(bigger.pointSize() + 5);
    int laidOut = 0;
    for (const QFont &font : {QApplication::font(), bigger}) {
        for (const LayoutCase &c : cases) {
            const QString text = head + c.body;
            SCOPED_TRACE(c.body.toStdString() + " in " + font.toString().toStdString());
            TKX_GridTextRun run;
            const bool read = severalRuns ? codec.Runs(text, font, run) : codec.SingleRun(text, font, run);
            const bool alone = read && CanLayOutRunAlone(run);
            EXPECT_EQ(alone, c.alone);
            if (!alone)
                continue;
            EXPECT_EQ(run.Plain, codec.PlainText(text));
            // A text of one run is told as such.
            TKX_GridTextRun single;
            EXPECT_EQ(run.Formats.empty(), codec.SingleRun(text, font, single));
            laidOut += ExpectSameLayout(codec, text, run, font, widths);
        }
    }
    return laidOut;
}

} // namespace

// A text of one run in plain characters is laid out without a document exactly as its document
// lays it out: the widest line and the height unwrapped and at every width where no line
// overflows. Every other text is left to the document.
TEST(RtfCellCodec, SingleRunsLayOutAsTheirDocumentsDo)
{
    const std::vector<LayoutCase> cases = {
        {"Vorgang 2 Erdbau\\par\r\n}", true},
        {"x\\par}", true},
        {"WWWWW MMMMM WWWWW MMMMM\\par}", true},
        {"iiiii lllll 11111 iiiii lllll\\par}", true},
        {"\\b Rohbau Abschnitt Nord\\b0\\par}", true},
        {"\\i Rohbau Abschnitt Nord\\i0\\par}", true},
        {"\\b\\i fett und schr\\'e4g, letzter Buchstabe f\\par}", true},
        {"\\fs8 winzig klein geschrieben\\par}", true},
        {"\\fs20 etwas gr\\'f6\\'dfer geschrieben\\par}", true},
        {"\\fs48 Riesig\\par}", true},
        {"\\f2\\fs22 Serifenschrift mit Ecken\\par}", true},
        {"\\f7 Schrift, die die Tabelle nicht kennt\\par}", true},
        {"\\plain ohne Gr\\'f6\\'dfe: die Schrift des Gitters\\par}", true},
        {"Ende mit Leerzeichen   \\par}", true},
        {"   Anfang mit Leerzeichen\\par}", true},
        {"viele    Leerzeichen    dazwischen\\par}", true},
        {"Baustelleneinrichtungsplanungsunterlagen\\par}", true},
        {"Kurz Baustelleneinrichtungsplanungsunterlagen lang\\par}", true},
        {"erste Zeile\\par zweite, viel l\\'e4ngere Zeile\\par kurz\\par}", true},
        {"Betrag 1.234,56 \\'80 (netto) \\endash{} \\'84Zitat\\'93 \\bullet{} 50 %\\par}", true},
        {"gesch\\~\\'fctzt\\~Leerzeichen\\par}", true},
        {"\\u8364? als Unicode\\par}", true},
        {"eins\\line zwei\\par}", false},
        {"Spalte\\tab Spalte\\par}", false},
        {"Trenn\\'adstrich\\par}", false},
        {"\\u1488? fremde Schrift\\par}", false},
        {"halb \\b fett\\par}", false},
        {"\\qc mittig\\par}", false},
        {"\\par nach leerer Zeile\\par}", false},
        {"}", false},
    };
    const int laidOut = ExpectCasesLaidOut(kHead, cases, {1, 5, 20, 33, 45, 80, 140, 400}, false);
    // Most widths are laid out alone; the narrow ones overflow for every text.
    EXPECT_GT(laidOut, 150);
    const TKX_RtfCellCodec codec;
    TKX_GridTextRun run;
    EXPECT_FALSE(codec.SingleRun(QStringLiteral("kein {\\rtf1\\ formatierter Text"), QApplication::font(), run));
}

// A text of several runs (fonts, sizes, bold and italic stretches, colours, underlines, in one
// paragraph or several) in plain characters is laid out without a document exactly as its
// document lays it out, unwrapped and at every width where no line overflows; texts whose
// paragraphs a document sets apart (tabs, empty or aligned paragraphs, line breaks) are left to
// it.
TEST(RtfCellCodec, TextsOfSeveralRunsLayOutAsTheirDocumentsDo)
{
    const QString head = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Courier New;}"
        "{\\f2\\fnil Times New Roman;}}\r\n{\\colortbl ;\\red200\\green64\\blue0;\\red0\\green0\\blue128;}\r\n"
        "\\viewkind4\\uc1\\pard\\f0\\cf1\\fs18 ");
    const std::vector<LayoutCase> cases = {
        // As the foreign plans write their cells.
        {"\\b Aushub\\b0  Fundament Achse A\\par\r\n\\f1\\fs14\\i Achse A, LV-Pos. 4711\\i0\\par\r\n}\r\n", true},
        {"\\fs16 Metallbau Kehl 123 \\ul Galerie bis KW 17\\ulnone\\par\r\n}\r\n", true},
        {"\\b Betonage\\b0  Unterzug\\par\r\n\\f1\\fs14\\i Technikzentrale, LV-Pos. 98999\\i0\\par\r\n}\r\n", true},
        {"halb \\b fett\\b0  und wieder mager\\par}", true},
        {"halb {\\i schr\\'e4g}, dann gerade\\par}", true},
        {"gro\\'df \\fs24 gr\\'f6\\'dfer \\fs48 riesig\\fs18  klein\\par}", true},
        {"\\fs48 R\\fs12 iese und Zwerg in einer Zeile\\par}", true},
        {"farbig \\cf2 anders \\cf0 ohne\\par}", true},
        {"\\f2 Serifen\\f1 Schreibmaschine\\f0 Arial ohne Leerzeichen\\par}", true},
        {"Wort\\b fett\\b0 mitten\\i schr\\'e4g\\i0 im\\ul Wort\\ulnone ende\\par}", true},
        {"\\strike durch\\strike0 gestrichen und \\b\\i beides\\b0\\i0\\par}", true},
        {"erste Zeile\\par \\b zweite\\b0 , viel l\\'e4ngere Zeile\\par \\fs12 kurz\\par}", true},
        {"\\f7 Schrift, die die Tabelle nicht kennt, \\f0 und Arial\\par}", true},
        {"\\plain ohne Gr\\'f6\\'dfe: \\b die Schrift des Gitters\\par}", true},
        {"Ende mit Leerzeichen \\b   \\par}", true},
        {"\\b   \\b0 Anfang mit Leerzeichen\\par}", true},
        {"Baustelleneinrichtungs\\b planungsunterlagen\\b0 lang\\par}", true},
        {"Betrag 1.234,56 \\'80 \\b (netto)\\b0  \\endash{} \\'84Zitat\\'93\\par}", true},
        {"\\b eins\\b0\\line zwei\\par}", false},
        {"Spalte\\tab \\b Spalte\\par}", false},
        {"\\b halb\\b0  \\qc mittig\\par}", false},
        {"\\par \\b nach\\b0  leerer Zeile\\par}", false},
    };
    const int laidOut = ExpectCasesLaidOut(head, cases, {1, 5, 20, 33, 45, 64, 80, 111, 140, 180, 400}, true);
    EXPECT_GT(laidOut, 200);
}

// Every formatted text of the shipped plans (the generated plan among them) that is one run is
// laid out alone exactly as in its document, and nearly all of them are.
TEST(RtfCellCodec, ThePlansTextsLayOutAsTheirDocumentsDo)
{
    const TKX_RtfCellCodec codec;
    const QFont font = QApplication::font();
    for (const char *example : {"rohbau-lindenstrasse.kvd", "sige-kita-muehlbach.kvd", "generiert-10000.kvd"}) {
        SCOPED_TRACE(example);
        TKX_BarDocument document;
        document.SetDataFolder(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
        ASSERT_TRUE(TKX_PlanFileReader(document).LoadFromFile(QStringLiteral(KORVINA_SOURCE_DIR "/examples/") + example));
        QSet<QString> texts;
        for (const auto &layer : document.Layers())
            for (const auto &bar : layer->Bars()) {
                const TKX_CalendarFieldList &values = bar->FieldValues();
                for (int i = 0; i < values.Count(); ++i)
                    if (codec.IsRichText(values.At(i)->GetText()))
                        texts.insert(values.At(i)->GetText());
            }
        ASSERT_GT(texts.size(), 10);
        int alone = 0;
        int inRuns = 0;
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString());
            TKX_GridTextRun run;
            if (codec.SingleRun(text, font, run) && CanLayOutRunAlone(run)) {
                ++alone;
                EXPECT_EQ(run.Plain, codec.PlainText(text));
                ExpectSameLayout(codec, text, run, font, {40, 90, 160});
            }
            // Of one run or several, laid out alone as in the document.
            TKX_GridTextRun runs;
            if (codec.Runs(text, font, runs) && CanLayOutRunAlone(runs)) {
                ++inRuns;
                EXPECT_EQ(runs.Plain, codec.PlainText(text));
                ExpectSameLayout(codec, text, runs, font, {40, 90, 160});
            }
        }
        EXPECT_GE(alone, texts.size() * 9 / 10) << texts.size();
        EXPECT_GE(inRuns, alone);
    }
}
