#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "foundation/clock.h"
#include "foundation/prompt.h"
#include "platform/release_later.h"
#include "plan_reading_seam.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <span>

// Reading the bar sections of a plan on several threads gives the plan one thread reads: the
// same bars in the same order with the same serials, dates and texts (the saved bytes), and
// the same loading errors in the same order.
namespace
{

const QString kData = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");
const QString kThreadsType = QString::fromLatin1(kPlanType);

// A clock that moves on at every reading: serials taken from it depend on the order in which
// bars and notes ask for them.
class TickingClock : public TKX_Clock
{
public:
    TDateTime Now() const override { return m_now += 1.0 / 86400.0; }

private:
    mutable TDateTime m_now = 45700.5;
};

struct ThreadsRead {
    QByteArray version30;
    QByteArray version20;
    QStringList errors;
    QStringList shown; // every value's text as the table shows it, before anything is saved
    // The bytes read as the read reports them, in order.
    QList<qint64> progress;
    qsizetype barsApart = 0;
    qsizetype linksApart = 0;
    bool cutShort = false;
};

// workers < 0: the reading thread alone.
ThreadsRead ReadBytes(const QByteArray &bytes, int workers, int batchLines = TKX_PlanFileReader::kLinesPerBatch,
               std::size_t blockBytes = 0)
{
    TickingClock clock;
    TKX_ClockScope scope(&clock);
    TKX_BarDocument document;
    document.SetDataFolder(kData);
    ThreadsRead read;
    document.OnWhileLoad = [&read](qint64 done) { read.progress << done; };
    {
        TKX_PlanFileReader reader(document);
        TKX_PlanReadingSeam::SetReadingThreads(reader, workers, 0, batchLines);
        reader.ReadPlanBytes(bytes, blockBytes);
        read.barsApart = TKX_PlanReadingSeam::BarsReadApart(reader);
        read.linksApart = TKX_PlanReadingSeam::LinksReadApart(reader);
        read.cutShort = reader.CutShort();
    }
    for (int i = 0; i < document.LoadingErrors().Count(); ++i)
        read.errors << document.LoadingErrors().GetItem(i)->Text;
    for (const auto &layer : document.Layers())
        for (const auto &bar : layer->Bars())
            for (int i = 0; i < bar->FieldValues().Count(); ++i)
                read.shown << bar->FieldValues().At(i)->PlainText();
    read.version30 = TKX_PlanFileWriter(document).WritePlanBytes(kThreadsType, false);
    read.version20 = TKX_PlanFileWriter(document).WritePlanBytes(kThreadsType, true);
    return read;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Apart {
    qsizetype bars = 0;
    qsizetype links = 0;
};

// Compares a read on threads with the read of one thread; answers the most bars and links read
// apart.
Apart ExpectSameAsOneThread(const QByteArray &bytes, const std::string &what)
{
    const ThreadsRead alone = ReadBytes(bytes, -1);
    EXPECT_EQ(alone.barsApart, 0) << what;
    EXPECT_EQ(alone.linksApart, 0) << what;
    Apart apart;
    // Batches of whole files, of a single section, of a few; blocks of the usual size and
    // small ones, so that batches run over the ends of blocks.
    const struct {
        int workers;
        int batchLines;
        std::size_t blockBytes;
    } ways[] = {{3, TKX_PlanFileReader::kLinesPerBatch, 0}, {4, 37, 4096}, {2, 1, 0}, {1, 200, 0}};
    // A large plan is read in two of these ways only: each read takes a while here.
    const qsizetype count = bytes.size() > 1024 * 1024 ? 2 : qsizetype(std::size(ways));
    for (const auto &way : std::span(ways).first(size_t(count))) {
        const ThreadsRead threads = ReadBytes(bytes, way.workers, way.batchLines, way.blockBytes);
        const std::string where = what + " workers " + std::to_string(way.workers) + " batch " +
                                  std::to_string(way.batchLines) + " block " + std::to_string(way.blockBytes);
        EXPECT_TRUE(threads.version30 == alone.version30) << where;
        EXPECT_TRUE(threads.version20 == alone.version20) << where;
        EXPECT_EQ(threads.errors, alone.errors) << where;
        EXPECT_EQ(threads.shown, alone.shown) << where;
        EXPECT_EQ(threads.progress, alone.progress) << where;
        EXPECT_EQ(threads.cutShort, alone.cutShort) << where;
        apart.bars = std::max(apart.bars, threads.barsApart);
        apart.links = std::max(apart.links, threads.linksApart);
    }
    return apart;
}

} // namespace

TEST(PlanFileThreadsTest, ShippedExamplesAndFuzzCorpusReadAsByOneThread)
{
    QStringList files;
    const QDir examples(QStringLiteral(KORVINA_SOURCE_DIR "/examples"));
    for (const QString &name : examples.entryList({QStringLiteral("*.kvd")}, QDir::Files))
        files << examples.filePath(name);
    for (const char *folder : {"/fuzz/corpus/plan", "/fuzz/reproducers/plan"}) {
        const QDir dir(QString::fromLatin1(KORVINA_SOURCE_DIR) + QLatin1String(folder));
        for (const QString &name : dir.entryList(QDir::Files))
            files << dir.filePath(name);
    }
    ASSERT_GE(files.size(), 6);
    for (const QString &file : files) {
        const QByteArray bytes = FileBytes(file);
        ASSERT_FALSE(bytes.isEmpty()) << file.toStdString();
        const Apart apart = ExpectSameAsOneThread(bytes, file.toStdString());
        if (file.endsWith(QLatin1String("generiert-10000.kvd"))) {
            EXPECT_EQ(apart.bars, 10000); // every bar made on a worker
            EXPECT_GT(apart.links, 6000); // most of its 9,000 link records read on a worker
        }
        if (file.endsWith(QLatin1String("rohbau-lindenstrasse.kvd"))) {
            EXPECT_GT(apart.bars, 0);
            EXPECT_GT(apart.links, 0);
        }
    }
}

TEST(PlanFileThreadsTest, UnusualBarSectionsReadAsByOneThread)
{
    // Bar sections of a version 3.0 file that a worker cannot take as it made them, each beside
    // ordinary ones: a row read before, two parents, a formatted date value, a parent named
    // after the keys it sets, bar texts and notes of other rows and out of order, rows and
    // layers that do not exist, a second header that changes the date format, a layer section
    // among the bars, serials taken twice and none, counterparts, dates outside the frame,
    // headers in other cases and with characters beyond ASCII.
    const QByteArray text = "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
                            "[Projektkopf]\r\nShortDateFormat=dd.MM.yyyy\r\nDTDatumVon=45658\r\n"
                            "DTDatumBis=45700\r\nZeilenZehler=12\r\n\r\n"
                            "[Layer0]\r\nName=Soll\r\n\r\n[Layer1]\r\nName=Ist\r\nCategory=0\r\n\r\n"
                            "[Item1_0]\r\nBalkenTyp=1\r\nDTBalkenVom=45660\r\nDTBalkenBis=45670\r\n"
                            "BalkenDauer=8\r\nSerial=45000,5\r\nSpalte2=Gruppe\r\n\r\n"
                            "[Item2_0]\r\nBalkenEbene=4\r\nSammelBalken=1\r\nDTBalkenVom=45661\r\n"
                            "DTBalkenBis=45640\r\nSerial=45000,5\r\nBalkenAusg=0\r\nBalkenKinderRow=2\r\n"
                            "BalkenKinderLayer=1\r\n\r\n"
                            "[NOTIZ2_0]\r\nNotizDatum0=02.01.2025\r\nNotizText0=Erste\r\n\r\n"
                            "[BARTEXT2_0]\r\nBalkenValue0=Text zwei\r\nBalkenValPos0=2\r\n\r\n"
                            "[Item2_0]\r\nBalkenFarbe=255\r\nSpalte3=Weiter\r\n\r\n"
                            "[BARTEXT2_0]\r\nBalkenValue1=Nochmal\r\nBalkenValPos1=1\r\n\r\n"
                            "[Item3_0]\r\nSammelBalken=1\r\nSammelBalken=2\r\nDTBalkenVom=45662\r\n"
                            "DTBalkenBis=45663\r\nSerial=0\r\n\r\n"
                            "[BARTEXT4_0]\r\nBalkenValue0=Vor dem Balken\r\n\r\n"
                            "[Item4_0]\r\nSpalte4={\\rtf1\\ansi 03.01.2025\\par}\r\nSpalte5=05.01.2025\r\n"
                            "BalkenSIGEParent=1\r\nBalkenULParent=3\r\nZeileHoch=40\r\n\r\n"
                            "[BARTEXT3_0]\r\nBalkenValue0=Spaet\r\n\r\n"
                            "[Item5_7]\r\nDTBalkenVom=45664\r\nDTBalkenBis=45665\r\n\r\n"
                            "[BARTEXT5_7]\r\nBalkenValue0=Ebene fehlt\r\n\r\n"
                            "[Item99_0]\r\nDTBalkenVom=45664\r\n\r\n"
                            "[Item6_0]\r\nInit=1\r\nFremd=1\r\n\r\n"
                            "[BARTEXT6_0]\r\nBalkenValue0=Ohne Balken\r\n\r\n"
                            "[Item7_0]\r\nBalkenVom=03.02.2025\r\nBalkenBis=01.02.2025\r\nSerial=45000,5\r\n\r\n"
                            "[Layer0]\r\nStdBarColor=65280\r\n\r\n"
                            "[Item8_0]\r\nDTBalkenVom=45710\r\nDTBalkenBis=45720\r\nBalkenTyp=2\r\n\r\n"
                            "[Projektkopf]\r\nShortDateFormat=yyyy-MM-dd\r\n\r\n"
                            "[Item9_0]\r\nBalkenVom=2025-01-20\r\nBalkenBis=2025-01-22\r\n\r\n"
                            "[Item2_1]\r\nDTBalkenVom=45661\r\nDTBalkenBis=45662\r\nBalkenKinderRow=2\r\n"
                            "BalkenKinderLayer=0\r\n\r\n"
                            "[Item10_0]\r\nDTBalkenVom=45600\r\nDTBalkenBis=45800\r\nSammelBalken=\r\n"
                            "BalkenVerst=1\r\n"
                            "[BARTEXT10_0]\r\nBalkenValue0=Ohne Leerzeile\r\n"
                            "[item11_0]\r\nBalkenTyp=0\r\nDTBalkenVom=45670\r\nDTBalkenBis=45671\r\n\r\n"
                            "[Notiz\xc4" "11_0]\r\nNotizText0=Umlaut\r\n\r\n"
                            "[BarText11_0]\r\nBalkenValue0=Klein\r\n\r\n"
                            "[It\xe9m12_0]\r\nBalkenTyp=0\r\n\r\n"
                            "[LinkTabelle]\r\nLinkVon0=2\r\nLinkNach0=3\r\nLinkTyp0=0\r\n";
    const Apart apart = ExpectSameAsOneThread(text, "unusual sections");
    // Row 3's section names two parents before its dates: the first makes its bar, and the second
    // leaves the section to the reading thread.
    EXPECT_GE(apart.bars, 3);
}

namespace
{

// Refuses to widen the frame for a start and widens it for an end, and keeps what it was asked.
class FramePrompt : public TKX_Prompt
{
public:
    TKX_PromptResult Ask(TKX_PromptKind, const QString &text, int, TKX_PromptResult) override
    {
        asked << text;
        return text == QString::fromUtf8(kAskFrameStart) ? prNo : prYes;
    }
    void Tell(TKX_PromptKind, const QString &) override {}

    QStringList asked;
};

} // namespace

TEST(PlanFileThreadsTest, FrameQuestionsAreAskedAndAnsweredAsByOneThread)
{
    // A plan of many bars, some of which start before the frame (refused: the bar goes) or end
    // after it (the frame grows, so that only a later end beyond it asks again), with links
    // among them: the same questions in the same order, and the same plan, on any thread.
    constexpr int kRows = 300;
    QByteArray text = "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
                      "[Projektkopf]\r\nShortDateFormat=dd.MM.yyyy\r\nDTDatumVon=45658\r\n"
                      "DTDatumBis=45700\r\nZeilenZehler=" +
                      QByteArray::number(kRows) + "\r\n\r\n";
    int refused = 0;
    for (int row = 1; row <= kRows; ++row) {
        int start = 45660 + row % 20;
        int end = start + 3;
        if (row % 7 == 0) {
            start = 45650 - row % 5;
            ++refused;
        } else if (row % 11 == 0) {
            end = 45700 + row % 97;
        }
        text += QStringLiteral("[Item%1_0]\r\nBalkenFarbe=255\r\nDTBalkenVom=%2\r\nDTBalkenBis=%3\r\n"
                               "BalkenDauer=3\r\nSerial=%4\r\n\r\n"
                               "[BARTEXT%1_0]\r\nBalkenValue0=Text %1\r\nBalkenValPos0=2\r\n\r\n")
                    .arg(row)
                    .arg(start)
                    .arg(end)
                    .arg(45000 + row)
                    .toLatin1();
    }
    text += "[LinkTabelle]\r\n";
    for (int row = 1; row < kRows; ++row)
        text += QStringLiteral("LinkVon%1=%2\r\nLinkNach%1=%3\r\nLinkTyp%1=0\r\n")
                    .arg(row - 1)
                    .arg(row)
                    .arg(row + 1)
                    .toLatin1();

    FramePrompt prompt;
    TKX_PromptScope scope(&prompt);
    const ThreadsRead alone = ReadBytes(text, -1);
    const QStringList askedAlone = prompt.asked;
    EXPECT_EQ(askedAlone.count(QString::fromUtf8(kAskFrameStart)), refused);
    EXPECT_GT(askedAlone.count(QString::fromUtf8(kAskFrameEnd)), 1);
    EXPECT_EQ(alone.errors.filter(QStringLiteral("BARNODE;")).size(), askedAlone.size());
    // The links of the bars refused are named.
    EXPECT_EQ(alone.errors.filter(QStringLiteral("LINK;")).size(), alone.errors.size() - askedAlone.size());
    EXPECT_GE(alone.errors.filter(QStringLiteral("LINK;")).size(), refused);
    EXPECT_EQ(alone.version30.count("[Item"), kRows - refused);

    prompt.asked.clear();
    const Apart apart = ExpectSameAsOneThread(text, "frame questions");
    EXPECT_GT(apart.bars, kRows / 2);
    // ExpectSameAsOneThread reads the plan once alone and four times on threads.
    ASSERT_EQ(prompt.asked.size(), 5 * askedAlone.size());
    for (int read = 0; read < 5; ++read)
        EXPECT_EQ(prompt.asked.mid(read * askedAlone.size(), askedAlone.size()), askedAlone) << read;
}

TEST(PlanFileThreadsTest, BarKeysLeftToTheReadingThreadReadAsByOneThread)
{
    // Keys whose effect a worker leaves to the reading thread, or for which it hands the section
    // back, among ordinary ones: closed bars, a time-space bar with its pieces, actual dates
    // outside the frame the workers started with (a later bar widens it), a level of 0 after a
    // parent, a coordination bar with members before and after it, amounts and a coordination
    // text whose values have no font of their own, serials taken twice.
    const QByteArray font = "{FONT ;Arial;8;0;}";
    const QByteArray text = "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
                            "[Projektkopf]\r\nShortDateFormat=dd.MM.yyyy\r\nDTDatumVon=45658\r\n"
                            "DTDatumBis=45700\r\nZeilenZehler=12\r\n\r\n[Layer0]\r\nName=Soll\r\n\r\n"
                            "[Item1_0]\r\nBalkenTyp=1\r\nDTBalkenVom=45660\r\nDTBalkenBis=45670\r\n"
                            "BalkenAusg=0\r\nBalkenVerst=1\r\nSerial=45000,5\r\nBalkenKoordination=K1\r\n\r\n"
                            "[Item2_0]\r\nInit=1\r\nBalkenTyp=6\r\nDTBalkenVom=45660\r\nDTBalkenBis=45670\r\n"
                            "DTBalkenIstStart=45720\r\nBalkenIstStart=03.01.2025\r\nDTBalkenIstEnde=45740\r\n\r\n"
                            "[Item2_0]\r\nInit=1\r\nDTBalkenVom=45660\r\nDTBalkenBis=45663\r\nSammelBalken=2\r\n"
                            "BalkenTyp=3\r\nBalkenAusg=0\r\nSerial=45000,5\r\n\r\n"
                            "[Item3_0]\r\nDTBalkenVom=45661\r\nDTBalkenBis=45662\r\nSammelBalken=1\r\n"
                            "BalkenEbene=0\r\nBalkenKosten=10\r\nBalkenAbgerechnet=5\r\n\r\n"
                            "[Item4_0]\r\nDTBalkenVom=45661\r\nDTBalkenBis=45750\r\nSammelBalken=1\r\n"
                            "BalkenKoordination=K1\r\nDTBalkenIstStart=45745\r\nDTBalkenIstEnde=45800\r\n\r\n"
                            "[Item5_0]\r\nBalkenTyp=4\r\nDTBalkenVom=45665\r\nDTBalkenBis=45666\r\n"
                            "BalkenKoordination=K1\r\n\r\n"
                            "[Item6_0]\r\nDTBalkenVom=45662\r\nDTBalkenBis=45664\r\nBalkenKoordination=K1\r\n"
                            "Serial=0\r\nBalkenHightRTF=0\r\n\r\n"
                            "[Item7_0]\r\nDTBalkenVom=45662\r\nDTBalkenBis=45664\r\nDTBalkenIstStart=45663\r\n"
                            "BalkenIstEnde=05.01.2025\r\nBalkenKosten=7\r\nBalkenAbgerechnet=\r\n\r\n" +
                            QByteArray("[Item8_0]\r\nSpalte1=Ende") + font + "\r\nDTBalkenVom=45662\r\n"
                            "DTBalkenBis=45664\r\nBalkenAusg=0\r\n\r\n";
    const Apart apart = ExpectSameAsOneThread(text, "bar keys");
    EXPECT_GT(apart.bars, 2);
}

TEST(PlanFileThreadsTest, LinkRecordsOfAnyShapeReadAsByOneThread)
{
    // Records with their keys in other orders, in other cases, with empty lines, lines without a
    // key and unknown keys among them; a record cut short by a section header and one by the end
    // of the file; records of a layer that does not exist, of rows without bars, of an unknown
    // type; a second link table after other sections. Batches of one line cut every record.
    QByteArray text = "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
                      "[Projektkopf]\r\nDTDatumVon=45658\r\nDTDatumBis=45800\r\nZeilenZehler=12\r\n\r\n"
                      "[Layer0]\r\nVerknColor=255\r\n\r\n";
    for (int row = 1; row <= 9; ++row)
        text += "[Item" + QByteArray::number(row) + "_0]\r\nBalkenTyp=0\r\nDTBalkenVom=" + QByteArray::number(45660 + row) +
                "\r\nDTBalkenBis=" + QByteArray::number(45662 + row) + "\r\nBalkenDauer=3\r\n\r\n";
    text += "[LinkTabelle]\r\n"
            "LinkVon0=1\r\nLinkNach0=2\r\nLinkWert0=2\r\nLinkTyp0=2\r\n"
            "linknach1=3\r\n\r\nLINKVON1=2\r\nohne Gleichheitszeichen\r\nLinkFremd1=4\r\nLinkColor1=65280\r\n"
            "BarConTypeFrom1=2\r\nBarConValueTo1=7\r\nLinkDauerType1=1\r\nLinkTyp1=0\r\n"
            "LinkVon2=3\r\nLinkNach2=4\r\nLinkLayer2=5\r\nLinkTyp2=2\r\n"
            "LinkVon3=4\r\nLinkNach3=11\r\nLinkTyp3=2\r\n"
            "LinkVon4=4\r\nLinkNach4=5\r\nLinkTyp4=77\r\n"
            "LinkVon5=5\r\nLinkNach5=6\r\nLinkWert5=-1\r\nLinkTyp5=1\r\n"
            "LinkVon6=6\r\nLinkNach6=7\r\n"
            "[Legende]\r\n\r\n"
            "[LinkTabelle]\r\n\r\nLinkVon7=7\r\nLinkNach7=8\r\nLinkTyp7=3\r\nLinkVon8=1\r\nLinkNach8=2\r\n"
            "LinkTyp8=2\r\nLinkVon9=8\r\nLinkNach9=9";
    const Apart apart = ExpectSameAsOneThread(text, "link records");
    EXPECT_GE(apart.links, 5);
    // The records that make links were read apart, and the links are those of the one-thread
    // read: the saved file names them.
    const ThreadsRead alone = ReadBytes(text, -1);
    EXPECT_TRUE(alone.version30.contains("LinkVon0=1\r\nLinkNach0=2\r\nLinkWert0=2"));
    EXPECT_TRUE(alone.version30.contains("LinkColor1=65280"));
}

TEST(PlanFileThreadsTest, ProgressEndsAtTheSizeOfTheFile)
{
    // Every line is counted once, also the first line of each link record.
    const QByteArray bytes = FileBytes(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    ASSERT_TRUE(bytes.contains("[LinkTabelle]"));
    for (const int workers : {-1, 3}) {
        const ThreadsRead read = ReadBytes(bytes, workers);
        ASSERT_FALSE(read.progress.isEmpty()) << workers;
        EXPECT_EQ(read.progress.back(), bytes.size()) << workers;
        EXPECT_TRUE(std::is_sorted(read.progress.begin(), read.progress.end())) << workers;
    }
}

TEST(PlanFileThreadsTest, DamagedCopiesOfAPlanReadAsByOneThread)
{
    // Lines of the building-shell example dropped, doubled and swapped at random (a fixed seed):
    // sections lose their headers, run into one another and name rows twice.
    const QByteArray source = FileBytes(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"));
    ASSERT_FALSE(source.isEmpty());
    const QList<QByteArray> lines = source.split('\n');
    std::mt19937 random(1729);
    for (int round = 0; round < 12; ++round) {
        QList<QByteArray> damaged = lines;
        for (int change = 0; change < 40; ++change) {
            const auto at = qsizetype(random() % quint32(damaged.size()));
            switch (random() % 3) {
            case 0:
                damaged.removeAt(at);
                break;
            case 1:
                damaged.insert(at, damaged[at]);
                break;
            default:
                damaged.swapItemsAt(at, qsizetype(random() % quint32(damaged.size())));
                break;
            }
        }
        ExpectSameAsOneThread(damaged.join('\n'), "round " + std::to_string(round));
    }
}

// A plan cut at a line end inside a bar section (the last one read, on a worker), or after it
// has closed, is found cut short on threads as by one thread; the whole plan is not.
TEST(PlanFileThreadsTest, APlanCutInsideABarSectionIsCutShortAsByOneThread)
{
    const QByteArray source = FileBytes(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"));
    const qsizetype links = source.indexOf("[LinkTabelle]");
    const qsizetype lastItem = source.lastIndexOf("\r\n[Item", links);
    ASSERT_GT(lastItem, 0);
    const qsizetype closed = source.indexOf("\r\n\r\n", lastItem);
    ASSERT_GT(closed, lastItem);
    const struct {
        const char *what;
        QByteArray bytes;
        bool cutShort;
    } cuts[] = {
        {"inside the last bar section", source.first(source.indexOf("\r\n", lastItem + 40) + 2), true},
        {"after the last bar section", source.first(closed + 4), true},
        {"whole", source, false},
    };
    for (const auto &cut : cuts) {
        ExpectSameAsOneThread(cut.bytes, cut.what);
        const ThreadsRead threads = ReadBytes(cut.bytes, 2, 1);
        EXPECT_GT(threads.barsApart, 0) << cut.what;
        EXPECT_EQ(threads.cutShort, cut.cutShort) << cut.what;
    }
}

TEST(PlanFileThreadsTest, ColumnValuesHandedBackToTheReadingThreadReadAsByOneThread)
{
    // Values of the building-shell example that a worker does not take: costs and a start time
    // that are no number or time (loading errors among the bars' others), and formatted text in
    // the firm's text column, which makes the profile's column a formatted-text column for the
    // bars after it.
    const QByteArray source = FileBytes(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"));
    ASSERT_FALSE(source.isEmpty());
    QList<QByteArray> lines = source.split('\n');
    int costs = 0;
    int firms = 0;
    int times = 0;
    for (QByteArray &line : lines) {
        if (line.startsWith("Spalte6=") && ++costs == 4)
            line = "Spalte6=teuer\r";
        else if (line.startsWith("Spalte9=") && ++firms == 20)
            line = "Spalte9={\\rtf1\\ansi Holzbau\\par}\r";
        else if (line.startsWith("Spalte16=") && ++times == 30)
            line = "Spalte16=mittags{FONT ;Arial;0;0;}\r";
    }
    const QByteArray changed = lines.join('\n');
    ExpectSameAsOneThread(changed, "handed back");
    const ThreadsRead alone = ReadBytes(changed, -1);
    EXPECT_EQ(alone.errors.filter(QStringLiteral("SPALTE;")).size(), 2);
}

// A plan that closes leaves its bars to a pool thread to free, while the next plan is read with
// the same fonts and formatted-text heads: the plan read meanwhile shows the same texts, and once
// the freeing is done no bar of either is left.
TEST(PlanFileThreadsTest, AClosedPlanIsFreedBesideTheNextRead)
{
    const QByteArray bytes = FileBytes(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"));
    ASSERT_FALSE(bytes.isEmpty());
    TKX_ReleaseLater::Wait();
    const std::size_t barsBefore = TKX_BarNode::Pool().LiveCount();
    const auto shownTexts = [](const TKX_BarDocument &document) {
        QStringList shown;
        for (const auto &layer : document.Layers())
            for (const auto &bar : layer->Bars())
                for (int i = 0; i < bar->FieldValues().Count(); ++i)
                    shown << bar->FieldValues().At(i)->PlainText() + bar->FieldValues().At(i)->FontName();
        return shown;
    };
    auto first = std::make_unique<TKX_BarDocument>();
    first->SetDataFolder(kData);
    TKX_PlanFileReader(*first).ReadPlanBytes(bytes);
    const QStringList shown = shownTexts(*first);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_GT(TKX_BarNode::Pool().LiveCount(), barsBefore);
    for (int round = 0; round < 3; ++round) {
        first.reset();
        auto next = std::make_unique<TKX_BarDocument>();
        next->SetDataFolder(kData);
        TKX_PlanFileReader(*next).ReadPlanBytes(bytes);
        EXPECT_EQ(shownTexts(*next), shown) << "round " << round;
        first = std::move(next);
    }
    first.reset();
    TKX_ReleaseLater::Wait();
    EXPECT_EQ(TKX_BarNode::Pool().LiveCount(), barsBefore);
}
