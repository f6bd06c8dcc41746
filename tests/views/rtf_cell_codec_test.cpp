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

} // namespace

// A text of one run in plain characters is laid out without a document exactly as its document
// lays it out: the widest line and the height unwrapped and at every width where no line
// overflows. Every other text is left to the document.
TEST(RtfCellCodec, SingleRunsLayOutAsTheirDocumentsDo)
{
    const struct {
        QString body;
        bool alone;
    } cases[] = {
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
    const TKX_RtfCellCodec codec;
    QFont bigger = QApplication::font();
    bigger.setPointSize(bigger.pointSize() + 5);
    const std::vector<int> widths{1, 5, 20, 33, 45, 80, 140, 400};
    int laidOut = 0;
    for (const QFont &font : {QApplication::font(), bigger}) {
        for (const auto &c : cases) {
            const QString text = kHead + c.body;
            SCOPED_TRACE(c.body.toStdString() + " in " + font.toString().toStdString());
            TKX_GridTextRun run;
            const bool alone = codec.SingleRun(text, font, run) && CanLayOutRunAlone(run);
            ASSERT_EQ(alone, c.alone);
            if (alone) {
                EXPECT_EQ(run.Plain, codec.PlainText(text));
                laidOut += ExpectSameLayout(codec, text, run, font, widths);
            }
        }
    }
    // Most widths are laid out alone; the narrow ones overflow for every text.
    EXPECT_GT(laidOut, 150);
    TKX_GridTextRun run;
    EXPECT_FALSE(codec.SingleRun(QStringLiteral("kein {\\rtf1\\ formatierter Text"), QApplication::font(), run));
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
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString());
            TKX_GridTextRun run;
            if (!codec.SingleRun(text, font, run) || !CanLayOutRunAlone(run))
                continue;
            ++alone;
            EXPECT_EQ(run.Plain, codec.PlainText(text));
            ExpectSameLayout(codec, text, run, font, {40, 90, 160});
        }
        EXPECT_GE(alone, texts.size() * 9 / 10) << texts.size();
    }
}
