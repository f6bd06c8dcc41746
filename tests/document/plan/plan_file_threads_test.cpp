#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/loading_error.h"
#include "document/plan/plan_file.h"
#include "foundation/clock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <span>

// Reading the bar sections of a plan on several threads gives the plan one thread reads: the
// same bars in the same order with the same serials, dates and texts (the saved bytes), and
// the same loading errors in the same order.
namespace
{

const QString kData = QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData");
const QString kType = QString::fromLatin1(TKX_PlanFile::kPlanType);

// A clock that moves on at every reading: serials taken from it depend on the order in which
// bars and notes ask for them.
class TickingClock : public TKX_Clock
{
public:
    TDateTime Now() const override { return m_now += 1.0 / 86400.0; }

private:
    mutable TDateTime m_now = 45700.5;
};

struct Read {
    QByteArray version30;
    QByteArray version20;
    QStringList errors;
    QStringList shown; // every value's text as the table shows it, before anything is saved
    qsizetype barsApart = 0;
};

// workers < 0: the reading thread alone.
Read ReadBytes(const QByteArray &bytes, int workers, int batchLines = TKX_PlanFile::kLinesPerBatch,
               std::size_t blockBytes = 0)
{
    TickingClock clock;
    TKX_ClockScope scope(&clock);
    TKX_BarDocument document;
    document.SetDataFolder(kData);
    Read read;
    {
        TKX_PlanFile reader(document);
        reader.SetReadingThreads(workers, 0, batchLines);
        reader.ReadPlanBytes(bytes, blockBytes);
        read.barsApart = reader.BarsReadApart();
    }
    for (int i = 0; i < document.LoadingErrors().Count(); ++i)
        read.errors << document.LoadingErrors().GetItem(i)->Text;
    for (const auto &layer : document.Layers())
        for (const auto &bar : layer->Bars())
            for (int i = 0; i < bar->FieldValues().Count(); ++i)
                read.shown << bar->FieldValues().At(i)->PlainText();
    read.version30 = TKX_PlanFile(document).WritePlanBytes(kType, false);
    read.version20 = TKX_PlanFile(document).WritePlanBytes(kType, true);
    return read;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares a read on threads with the read of one thread; answers the bars made apart.
qsizetype ExpectSameAsOneThread(const QByteArray &bytes, const std::string &what)
{
    const Read alone = ReadBytes(bytes, -1);
    EXPECT_EQ(alone.barsApart, 0) << what;
    qsizetype apart = 0;
    // Batches of whole files, of a single section, of a few; blocks of the usual size and
    // small ones, so that batches run over the ends of blocks.
    const struct {
        int workers;
        int batchLines;
        std::size_t blockBytes;
    } ways[] = {{3, TKX_PlanFile::kLinesPerBatch, 0}, {4, 37, 4096}, {2, 1, 0}, {1, 200, 0}};
    // A large plan is read in two of these ways only: each read takes a while here.
    const qsizetype count = bytes.size() > 1024 * 1024 ? 2 : qsizetype(std::size(ways));
    for (const auto &way : std::span(ways).first(size_t(count))) {
        const Read threads = ReadBytes(bytes, way.workers, way.batchLines, way.blockBytes);
        const std::string where = what + " workers " + std::to_string(way.workers) + " batch " +
                                  std::to_string(way.batchLines) + " block " + std::to_string(way.blockBytes);
        EXPECT_TRUE(threads.version30 == alone.version30) << where;
        EXPECT_TRUE(threads.version20 == alone.version20) << where;
        EXPECT_EQ(threads.errors, alone.errors) << where;
        EXPECT_EQ(threads.shown, alone.shown) << where;
        apart = std::max(apart, threads.barsApart);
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
        const qsizetype apart = ExpectSameAsOneThread(bytes, file.toStdString());
        if (file.endsWith(QLatin1String("generiert-10000.kvd"))) {
            EXPECT_EQ(apart, 10000); // every bar made on a worker
        }
        if (file.endsWith(QLatin1String("rohbau-lindenstrasse.kvd"))) {
            EXPECT_GT(apart, 0);
        }
    }
}

TEST(PlanFileThreadsTest, UnusualBarSectionsReadAsByOneThread)
{
    // Bar sections of a version 3.0 file that a worker cannot take as it made them, each beside
    // ordinary ones: a row read before, two parents, a formatted date value, a parent named
    // after the keys it sets, bar texts and notes of other rows and out of order, rows and
    // layers that do not exist, a second header that changes the date format, a layer section
    // among the bars, serials taken twice and none, counterparts, dates outside the frame.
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
                            "[LinkTabelle]\r\nLinkVon0=2\r\nLinkNach0=3\r\nLinkTyp0=0\r\n";
    const qsizetype apart = ExpectSameAsOneThread(text, "unusual sections");
    EXPECT_GT(apart, 3);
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
