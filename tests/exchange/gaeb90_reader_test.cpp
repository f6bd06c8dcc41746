/*
 * Checks the reading of GAEB 90 bills, fixed-width text files in the DOS code page, mostly against
 * small files built record by record in a temporary folder. G90Rec lays out one record, G90Bill
 * strings records into a whole bill, G90Write saves them, and G90ExpectItems compares the flat
 * entry list that results. An import makes two passes over the same file: OpenHeader collects the
 * header records, LoadItems builds sections and items, and LoadItems also works without a header
 * pass before it. The later tests follow the costs per day that a list saves in a side file and
 * picks up again on the next LoadItems.
 */
#include "exchange/gaeb90_reader.h"

#include "foundation/locale_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <initializer_list>
#include <utility>

namespace
{

// One record of 80 bytes: the type, the fields at their columns (counted from 1, as the format
// does) and the line number in columns 75-80. Field bytes are CP850.
QByteArray G90Rec(const char *type, std::initializer_list<std::pair<int, QByteArray>> fields, int number)
{
    QByteArray line(80, ' ');
    line.replace(0, 2, type);
    // Each text replaces as many bytes as it has, so the record stays 80 bytes long as long as the
    // field ends by column 80.
    for (const auto &[column, text] : fields)
        line.replace(column - 1, text.size(), text);
    // Written last, so the number wins over a field that reaches into columns 75-80.
    line.replace(74, 6, QByteArray::number(number).rightJustified(6, ' '));
    return line;
}

QString G90Write(const QTemporaryDir &dir, const char *name, const QList<QByteArray> &lines)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    // EXPECT and not ASSERT, because ASSERT macros can only be used in functions that return void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QByteArray &line : lines)
        file.write(line + "\r\n");
    return path;
}

// A small bill: a section 01 with a subsection 0102 holding two items, the second right after
// the first one's short text, then the subsection's total. Umlauts in CP850.
QList<QByteArray> G90Bill()
{
    // Numbers carry implied decimals: quantity 00000012500 is 12.500, total 000000120000 is
    // 1200.00 and hours 0000160000 are 16. The record at index i has line number i + 1, and
    // several tests replace or cut records by index, so inserting one here shifts their line
    // numbers and expectations. "Stra\xE1" and "e" are separate literals because "e" would
    // otherwise be read as part of the hex escape.
    return {
        G90Rec("00", {{11, "83"}, {72, "90"}}, 1),
        G90Rec("02", {{3, "Neubau Kita M\x81hlbach"}}, 2),
        G90Rec("03", {{3, "Gemeinde M\x81hlbach"}}, 3),
        G90Rec("08", {{3, "EUR"}}, 4),
        G90Rec("11", {{3, "01"}}, 5),
        G90Rec("12", {{3, "Rohbau"}}, 6),
        G90Rec("11", {{3, "0102"}}, 7),
        G90Rec("12", {{3, "Erdarbeiten"}}, 8),
        G90Rec("21", {{3, "0102001"}, {24, "00000012500"}, {35, "m3"}}, 9),
        G90Rec("23", {{13, "0000009600"}, {25, "000000120000"}}, 10),
        G90Rec("30", {{3, "0000160000"}}, 11),
        G90Rec("25", {{3, "Baugrube ausheben,"}}, 12),
        G90Rec("25", {{3, "Boden der Klasse 3 f\x81r Fundamente"}}, 13),
        G90Rec("21", {{3, "0102002"}, {24, "00000001000"}, {35, "St"}}, 14),
        G90Rec("25", {{3, "Schachtdeckel Stra\xE1" "e"}}, 15),
        G90Rec("32", {{3, "0102"}, {13, "000000150000"}}, 16),
        G90Rec("99", {{3, "000000150000"}}, 17),
    };
}

struct G90Expected {
    const char *ordinal;
    const char *caption;
    double price;
    double hours;
    // Index of the enclosing section in the same list, -1 at the top level.
    int parent;
};

void G90ExpectItems(const TGAEB_ImportItemList &list, const std::vector<G90Expected> &expected)
{
    // Guards the indexing of expected below. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.Count(); ++i) {
        const TGAEB_ImportItem *item = list.GetItem(i);
        const G90Expected &want = expected[static_cast<size_t>(i)];
        SCOPED_TRACE(want.ordinal);
        EXPECT_EQ(item->Ordinal, QString::fromUtf8(want.ordinal));
        EXPECT_EQ(item->Caption, QString::fromUtf8(want.caption));
        EXPECT_DOUBLE_EQ(item->Price, want.price);
        EXPECT_DOUBLE_EQ(item->DurationHours, want.hours);
        EXPECT_EQ(item->Parent, want.parent);
        // Without a clear, ids would continue from earlier passes; here they must equal the
        // position in the list.
        EXPECT_EQ(item->Id, i);
    }
}

TEST(Gaeb90ReaderTest, DecodesTheDosCodePage)
{
    // The same bytes mean other characters in Windows-1252, where 0x84 is a low quotation mark, so
    // a mix-up of the two code pages fails here.
    EXPECT_EQ(DecodeGaebOem("\x84\x94\x81\xE1\x8E\x99\x9A"), QStringLiteral("äöüßÄÖÜ"));
    EXPECT_EQ(DecodeGaebOem("Ma\xE1 2,5 m\xFD"), QStringLiteral("Maß 2,5 m²"));
}

TEST(Gaeb90ReaderTest, HeaderPassCollectsTheHeaderRecords)
{
    QTemporaryDir dir;
    TGAEB_ImportItemList list;
    ASSERT_TRUE(list.OpenHeader(G90Write(dir, "bill.d83", G90Bill())));
    EXPECT_EQ(list.OpenResult, 0);
    EXPECT_TRUE(list.HeaderRead);
    EXPECT_EQ(list.ZA00.ExchangePhase, QStringLiteral("83"));
    EXPECT_EQ(list.ZA00.FileVersion, QStringLiteral("90"));
    EXPECT_EQ(list.Designation, QStringList{QStringLiteral("Neubau Kita Mühlbach")});
    EXPECT_EQ(list.ZA03.Client.trimmed(), QStringLiteral("Gemeinde Mühlbach"));
    // The client field keeps its full width with trailing blanks, hence the trimmed comparison
    // above, while the designation lines compare equal without trimming.
    EXPECT_EQ(list.ZA03.Client.size(), 60);
    EXPECT_EQ(list.ZA08.Currency.trimmed(), QStringLiteral("EUR"));
    EXPECT_EQ(list.LineCount, 17);
    EXPECT_TRUE(list.Problems().isEmpty());
}

TEST(Gaeb90ReaderTest, ItemPassReadsSectionsAndItems)
{
    const TKX_LocaleSettingsScope scope(TKX_LocaleSettings::German());
    QTemporaryDir dir;
    TGAEB_ImportItemList list;
    const QString path = G90Write(dir, "bill.d83", G90Bill());
    ASSERT_TRUE(list.OpenHeader(path));
    std::vector<int> progress;
    list.OnProgress = [&progress](int line) { progress.push_back(line); };
    ASSERT_TRUE(list.LoadItems(path));
    // The subsection's 1500 comes from its total record 32, while section 01 has no such record
    // and stays at 0. The first item joins its two text records with a blank and appends the
    // quantity; its 1200 is the total in column 25 of record 23, not the unit price in column 13.
    // The second item has neither price nor hours record and must not inherit 1200 and 16.
    G90ExpectItems(list, {
        {"01", "Rohbau", 0, 0, -1},
        {"0102", "Erdarbeiten", 1500, 0, 0},
        {"0102001", "Baugrube ausheben, Boden der Klasse 3 für Fundamente (12,50 m3)", 1200, 16, 1},
        {"0102002", "Schachtdeckel Straße (1,00 St)", 0, 0, 1},
    });
    EXPECT_EQ(progress, (std::vector<int>{1, 7, 9, 14, 16, 17}));
    EXPECT_FALSE(list.HeaderRead);
    EXPECT_FALSE(list.Busy);
    // The name of the side file is set by the item pass even though no such file exists yet.
    EXPECT_EQ(list.CostFileName, dir.filePath(QStringLiteral("bill.PGK")));
    EXPECT_EQ(list.IndexOfOrdinal(QStringLiteral("0102001")), 2);
    // The lookup compares exactly; a trailing blank is enough to miss.
    EXPECT_EQ(list.IndexOfOrdinal(QStringLiteral("0102001 ")), -1);
    EXPECT_TRUE(list.HasChildren(0));
    EXPECT_TRUE(list.HasChildren(1));
    EXPECT_FALSE(list.HasChildren(2));
}

TEST(Gaeb90ReaderTest, ItemPassWithoutItemsGivesSectionsOnly)
{
    QTemporaryDir dir;
    TGAEB_ImportItemList list;
    // Skipped items must leave no trace in the sections: the subsection still takes its own total
    // of 1500 from the record behind them.
    list.IncludeItems = false;
    ASSERT_TRUE(list.LoadItems(G90Write(dir, "bill.d83", G90Bill())));
    G90ExpectItems(list, {{"01", "Rohbau", 0, 0, -1}, {"0102", "Erdarbeiten", 1500, 0, 0}});
}

TEST(Gaeb90ReaderTest, FileEndingInsideASectionOrAShortTextKeepsWhatWasRead)
{
    QList<QByteArray> bill = G90Bill();
    QTemporaryDir dir;
    TGAEB_ImportItemList list;
    // The first 7 records end with the opening of 0102, before its caption; the first 12 end after
    // one of the item's two text lines and before the total, so 0102 has price 0 there.
    ASSERT_TRUE(list.LoadItems(G90Write(dir, "section.d83", bill.mid(0, 7))));
    G90ExpectItems(list, {{"01", "Rohbau", 0, 0, -1}, {"0102", "", 0, 0, 0}});
    ASSERT_TRUE(list.LoadItems(G90Write(dir, "text.d83", bill.mid(0, 12))));
    // A second pass adds to the entries until they are cleared.
    EXPECT_EQ(list.Count(), 5);
    list.ClearItems();
    ASSERT_TRUE(list.LoadItems(G90Write(dir, "text.d83", bill.mid(0, 12))));
    G90ExpectItems(list, {{"01", "Rohbau", 0, 0, -1},
                          {"0102", "Erdarbeiten", 0, 0, 0},
                          {"0102001", "Baugrube ausheben, (12,50 m3)", 1200, 16, 1}});
}

TEST(Gaeb90ReaderTest, ItemsWithoutTextOrPricesDoNotSwallowTheNext)
{
    QTemporaryDir dir;
    TGAEB_ImportItemList list;
    ASSERT_TRUE(list.LoadItems(G90Write(dir, "bare.d83", {
        G90Rec("11", {{3, "01"}}, 1),
        G90Rec("12", {{3, "Ausbau"}}, 2),
        G90Rec("21", {{3, "01001"}, {24, "00000002000"}, {35, "m"}}, 3),
        G90Rec("21", {{3, "01002"}, {24, "00000003000"}, {35, "m"}}, 4),
        G90Rec("23", {{25, "000000050000"}}, 5),
        G90Rec("11", {{3, "02"}}, 6),
        G90Rec("12", {{3, "Dach"}}, 7),
    })));
    // An item without text gets the bare quantity as caption, with no blank before it. The price
    // record belongs to the item just before it, so 01001 stays at 0 and 01002 takes 500. Section
    // 02 follows an item of 01 but its ordinal does not continue 01, so it has no parent.
    G90ExpectItems(list, {{"01", "Ausbau", 0, 0, -1},
                          {"01001", "(2,00 m)", 0, 0, 0},
                          {"01002", "(3,00 m)", 500, 0, 0},
                          {"02", "Dach", 0, 0, -1}});
}

// The price is the signed amount times the factor plus the signed addition. The factor has six
// implied decimals, the amounts two: in the third case -100 * 1.5 - 20 gives -170. A factor that
// is blank or zero counts as 1, so the fourth case gives 100 + 20 = 120, and an amount that is no
// number counts as 0 without failing the pass.
TEST(Gaeb90ReaderTest, SectionTotalsTakeFactorSignAndAddition)
{
    struct Case {
        const char *sign;
        const char *amount;
        const char *factor;
        const char *additionSign;
        const char *addition;
        double price;
    } cases[] = {
        {" ", "000000010000", "       ", " ", "            ", 100},
        {" ", "000000010000", "1500000", " ", "            ", 150},
        {"-", "000000010000", "1500000", "-", "000000002000", -170},
        {" ", "000000010000", "0000000", "+", "000000002000", 120},
        {" ", "abc", "0000000", " ", "            ", 0},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        // A fresh list for each case, since a pass adds to the entries already there.
        TGAEB_ImportItemList list;
        ASSERT_TRUE(list.LoadItems(G90Write(dir, "total.d83", {
            G90Rec("11", {{3, "03"}}, 1),
            G90Rec("12", {{3, "Putz"}}, 2),
            G90Rec("32", {{3, "03"}, {12, c.sign}, {13, c.amount}, {25, c.factor}, {32, c.additionSign},
                          {33, c.addition}}, 3),
        })));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->Price, c.price);
    }
}

TEST(Gaeb90ReaderTest, BlankPriceReadsAsZeroNotAsThePreviousItems)
{
    QTemporaryDir dir;
    TGAEB_ImportItemList list;
    ASSERT_TRUE(list.LoadItems(G90Write(dir, "blank.d83", {
        G90Rec("11", {{3, "01"}}, 1),
        G90Rec("12", {{3, "Putz"}}, 2),
        G90Rec("21", {{3, "01001"}, {24, "00000001000"}, {35, "m2"}}, 3),
        G90Rec("23", {{25, "000000070000"}}, 4),
        G90Rec("25", {{3, "Innenputz"}}, 5),
        G90Rec("21", {{3, "01002"}, {24, "00000001000"}, {35, "m2"}}, 6),
        G90Rec("23", {{13, "0000000100"}}, 7),
        G90Rec("25", {{3, "Au\xE1" "enputz"}}, 8),
    })));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_DOUBLE_EQ(list.GetItem(1)->Price, 700);
    // The second price record has a unit price of 1.00 but a blank total. The total is not worked
    // out from quantity and unit price, and the 700 of the item before must not linger.
    EXPECT_DOUBLE_EQ(list.GetItem(2)->Price, 0);
}

TEST(Gaeb90ReaderTest, DamagedLinesAreReportedWithTheirLineNumbers)
{
    QTemporaryDir dir;
    QList<QByteArray> bill = G90Bill();
    bill[2] = "03Gemeinde";
    QByteArray badNumber = bill[4];
    badNumber.replace(74, 6, "   5x ");
    bill[4] = badNumber;
    // The field holds the letter O among its digits. OpenFile does not list it below, because it
    // checks the record's length and line number here, not the numbers in an item's price record.
    bill[9] = G90Rec("23", {{25, "00000012O000"}}, 10);
    TGAEBInterface reader;
    EXPECT_EQ(reader.OpenFile(G90Write(dir, "damaged.d83", bill)), 2);
    EXPECT_EQ(reader.Status, 2);
    EXPECT_EQ(reader.Problems, (QStringList{
        QStringLiteral("Zeile 3: Der Satz ist kürzer als 80 Zeichen."),
        QStringLiteral("Zeile 5: Die Zeilennummer \"   5x \" ist keine ganze Zahl."),
    }));

    // A field that is no number does not stop the import; the item pass names it and reads 0.
    TGAEB_ImportItemList list;
    // Puts the bad price record into an otherwise sound bill: records 1-9, the damaged tenth, then
    // 11-17. The bill above cannot be used whole, as its short record and bad line number make the
    // opening fail.
    const QString path = G90Write(dir, "number.d83", G90Bill().mid(0, 9) + bill.mid(9, 1) + G90Bill().mid(10));
    ASSERT_TRUE(list.OpenHeader(path));
    ASSERT_TRUE(list.LoadItems(path));
    // Both passes run over the file, yet the problem is listed once.
    EXPECT_EQ(list.Problems(), QStringList{QStringLiteral(
        "Zeile 10: Der Satz 23 enthält die ungültige Zahl \"00000012O000\"; sie wird als 0 gelesen.")});
    EXPECT_DOUBLE_EQ(list.GetItem(2)->Price, 0);
}

TEST(Gaeb90ReaderTest, HeaderRecordWithABadNumberIsNamedButDoesNotStopTheImport)
{
    QTemporaryDir dir;
    QList<QByteArray> bill = G90Bill();
    bill[16] = G90Rec("99", {{3, "0000001500,-"}}, 17);
    TGAEB_ImportItemList list;
    EXPECT_TRUE(list.OpenHeader(G90Write(dir, "total.d83", bill)));
    // The closing record 99 is read by the header pass, so its bad total is named before any item
    // pass has run.
    EXPECT_EQ(list.Problems(), QStringList{QStringLiteral(
        "Zeile 17: Der Satz 99 enthält die ungültige Zahl \"0000001500,-\"; sie wird als 0 gelesen.")});
    EXPECT_DOUBLE_EQ(list.Reader.ZA99.Total, 0);
}

TEST(Gaeb90ReaderTest, OpenResults)
{
    QTemporaryDir dir;
    TGAEBInterface reader;
    EXPECT_EQ(reader.OpenFile(dir.filePath(QStringLiteral("missing.d83"))), -5);
    // A folder gives the system's positive error code, whereas a missing file gives -5.
    EXPECT_EQ(reader.OpenFile(dir.path()), EISDIR);

    // A long line counts with its first 80 characters; a DOS end-of-file mark is no line.
    QList<QByteArray> bill = G90Bill();
    bill[5] += "123456789012345";
    bill.append("\x1a");
    const QString good = G90Write(dir, "long.d83", bill);
    // The bad file is opened first on purpose: the same reader must then open the good one with
    // result 0 and an empty problem list.
    EXPECT_EQ(reader.OpenFile(G90Write(dir, "bad.d83", {"00kurz"})), 1);
    EXPECT_EQ(reader.OpenFile(good), 0);
    EXPECT_TRUE(reader.Problems.isEmpty());
    EXPECT_EQ(reader.LastLineNumber, 17);
}

TEST(Gaeb90ReaderTest, CostPerDayGivesTheDuration)
{
    struct Case {
        double price;
        double cost;
        double days;
        int whole;
    } cases[] = {
        {1200, 600, 2, 2}, {1000, 400, 2.5, 2}, {1400, 400, 3.5, 4}, {1100, 400, 2.75, 3},
        {1200, 0, 1, 1},   {500, 2000, 1, 1},   {0, 100, 1, 1},      {1200, -5, 1, 1},
    };
    for (const Case &c : cases) {
        TGAEB_ImportItem item;
        item.Price = c.price;
        item.SetCostPerDay(c.cost);
        EXPECT_DOUBLE_EQ(item.CostPerDay, c.cost);
        EXPECT_DOUBLE_EQ(item.DurationDays, c.days) << c.price << " / " << c.cost;
        EXPECT_EQ(item.WholeDays(), c.whole) << c.price << " / " << c.cost;
    }
}

TEST(Gaeb90ReaderTest, CostsPerDayAreKeptBesideTheFile)
{
    const TKX_LocaleSettingsScope scope(TKX_LocaleSettings::German());
    QTemporaryDir dir;
    const QString path = G90Write(dir, "bill.d83", G90Bill());
    TGAEB_ImportItemList first;
    ASSERT_TRUE(first.LoadItems(path));
    first.GetItem(2)->SetCostPerDay(480);
    first.GetItem(3)->SetCostPerDay(12.5);
    ASSERT_TRUE(first.SaveCostsPerDay());
    QFile side(dir.filePath(QStringLiteral("bill.PGK")));
    ASSERT_TRUE(side.open(QIODevice::ReadOnly));
    // Every entry is written in list order, sections and zero costs included, with the decimal
    // comma of the German settings.
    EXPECT_EQ(side.readAll(), QByteArray("[GAEB Kosten pro Tag]\r\n01=0\r\n0102=0\r\n0102001=480\r\n0102002=12,5\r\n"));

    TGAEB_ImportItemList second;
    // LoadItems reads the side file by itself and derives the durations from it: 1200 / 480 is 2.5
    // days. The item with price 0 stays at the minimum of one day whatever its cost.
    ASSERT_TRUE(second.LoadItems(path));
    EXPECT_DOUBLE_EQ(second.GetItem(2)->CostPerDay, 480);
    EXPECT_DOUBLE_EQ(second.GetItem(2)->DurationDays, 2.5);
    EXPECT_EQ(second.GetItem(2)->WholeDays(), 2);
    EXPECT_DOUBLE_EQ(second.GetItem(3)->CostPerDay, 12.5);
    EXPECT_DOUBLE_EQ(second.GetItem(3)->DurationDays, 1);
    EXPECT_DOUBLE_EQ(second.GetItem(0)->CostPerDay, 0);

    // The side file in other letter case is found, and written back there.
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("bill.PGK")), dir.filePath(QStringLiteral("bill.pgk"))));
    TGAEB_ImportItemList third;
    ASSERT_TRUE(third.LoadItems(path));
    EXPECT_EQ(third.CostFileName, dir.filePath(QStringLiteral("bill.pgk")));
    EXPECT_DOUBLE_EQ(third.GetItem(2)->CostPerDay, 480);
    third.GetItem(2)->SetCostPerDay(300);
    ASSERT_TRUE(third.SaveCostsPerDay());
    // Saving must reuse the file that was found; a second one under the default spelling would
    // leave two competing sets of costs.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bill.PGK"))));
}

// The side file has lines of the form key=value. An ordinal holding "=" would be split at the
// wrong place, as 01=1 would read back as a value for section 01, while a leading "[" or ";" looks
// like a section heading or a comment. Such entries stay in the list but are left out of the file.
TEST(Gaeb90ReaderTest, OrdinalsThatCannotBeKeysKeepNoCost)
{
    QTemporaryDir dir;
    const QString path = G90Write(dir, "keys.d83", {
        G90Rec("11", {{3, "01"}}, 1),
        G90Rec("12", {{3, "Putz"}}, 2),
        G90Rec("21", {{3, "01=1"}, {24, "00000001000"}, {35, "m2"}}, 3),
        G90Rec("23", {{25, "000000070000"}}, 4),
        G90Rec("21", {{3, "[Fremd]"}, {24, "00000001000"}, {35, "m2"}}, 5),
        G90Rec("21", {{3, ";01"}, {24, "00000001000"}, {35, "m2"}}, 6),
    });
    TGAEB_ImportItemList list;
    ASSERT_TRUE(list.LoadItems(path));
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < list.Count(); ++i)
        list.GetItem(i)->SetCostPerDay(100);
    ASSERT_TRUE(list.SaveCostsPerDay());
    QFile side(dir.filePath(QStringLiteral("keys.PGK")));
    ASSERT_TRUE(side.open(QIODevice::ReadOnly));
    EXPECT_EQ(side.readAll(), QByteArray("[GAEB Kosten pro Tag]\r\n01=100\r\n"));

    TGAEB_ImportItemList again;
    ASSERT_TRUE(again.LoadItems(path));
    EXPECT_EQ(again.GetItem(0)->CostPerDay, 100);
    EXPECT_EQ(again.GetItem(1)->Ordinal, QStringLiteral("01=1"));
    EXPECT_EQ(again.GetItem(1)->CostPerDay, 0);
    // The price is 700, but with no cost read back the duration falls to the one-day default.
    EXPECT_EQ(again.GetItem(1)->DurationDays, 1);
}

TEST(Gaeb90ReaderTest, CancelStopsThePass)
{
    QTemporaryDir dir;
    TGAEB_ImportItemList list;
    // The callback runs inside LoadItems, so the cancel takes effect during the pass.
    list.OnProgress = [&list](int line) {
        if (line >= 7)
            list.SetCancel(true);
    };
    EXPECT_FALSE(list.LoadItems(G90Write(dir, "bill.d83", G90Bill())));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.Busy);
}

TEST(Gaeb90ReaderTest, ShippedSampleReads)
{
    const TKX_LocaleSettingsScope scope(TKX_LocaleSettings::German());
    TGAEB_ImportItemList list;
    const QString path = QStringLiteral(KORVINA_SOURCE_DIR "/examples/hallenbad-sanierung.d83");
    ASSERT_TRUE(list.OpenHeader(path)) << list.Problems().join(u'\n').toStdString();
    EXPECT_EQ(list.Designation.value(0), QStringLiteral("Sanierung Hallenbad Mühlbach"));
    ASSERT_TRUE(list.LoadItems(path));
    EXPECT_TRUE(list.Problems().isEmpty()) << list.Problems().join(u'\n').toStdString();
    // Six sections of five subsections of ten items.
    ASSERT_EQ(list.Count(), 336);
    const TGAEB_ImportItem *first = list.GetItem(2);
    EXPECT_EQ(first->Ordinal, QStringLiteral("0101010"));
    EXPECT_EQ(first->Caption, QStringLiteral("Einrichten 1 herstellen (38,25 m2)"));
    EXPECT_DOUBLE_EQ(first->Price, 2250);
    EXPECT_DOUBLE_EQ(first->DurationHours, 32);
    EXPECT_EQ(first->Parent, 1);
    EXPECT_EQ(list.GetItem(1)->Caption, QStringLiteral("Einrichten"));
    // Ordinals of items rise in steps of ten, so the tenth item of subsection 0605 ends in 100; it
    // is the last entry, at index 335.
    EXPECT_EQ(list.GetItem(335)->Ordinal, QStringLiteral("0605100"));
}

} // namespace
