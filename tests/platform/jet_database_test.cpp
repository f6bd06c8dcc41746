/*
 * Writes Jet databases to a temporary folder and checks them in two ways: by reading them back
 * with the reader, and by running the mdbtools programs on the same file, which must be installed
 * for those tests. Further tests feed the writer values it has to refuse, make a write fail
 * half-way, and damage single pages of a good file to see that the reader reports an error and
 * returns no tables. Small builders at the top make the columns, dates and tables that the tests
 * share. The date conversion is tested by itself, without a file.
 */
#include "platform/jet_database.h"

#include "platform/jet4_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include <signal.h>
#include <sys/resource.h>

namespace {

// The size matters for Text and Binary columns, which the writer refuses with a size of 0; the
// other types are used here without one.
TKX_JetColumn JetTestColumn(const QString &name, TKX_JetType type, int size = 0)
{
    TKX_JetColumn column;
    column.Name = name;
    column.Type = type;
    column.Size = size;
    return column;
}

// In UTC every time of day exists on every date, also 02:30 on 29 March 2026, which local clocks
// in Central Europe skip when summer time begins.
QDateTime JetTestDate(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

// Runs one of the mdbtools programs; its standard output, or a failure of the test.
QString JetTestTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The checks here are the kind that carry on after a failure, because a function that returns
    // a value cannot use the ASSERT forms. A tool that fails or is not installed therefore marks
    // the test as failed and still returns whatever output there was.
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.toStdString();
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << errors.toStdString();
    // Any text on standard error counts as a failure, even when the tool ends with exit code 0,
    // because the tools may only warn about a structure they find odd.
    EXPECT_TRUE(errors.isEmpty()) << program.toStdString() << " warns: " << errors.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first entry is the line of column names, so row n of the table is entry n + 1. Lines are
// split at every line feed, so this suits only tables whose texts contain none.
QStringList JetTestExport(const QString &path, const QString &table)
{
    const QString text = JetTestTool(QStringLiteral("mdb-export"),
                                     {QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), path, table});
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A table of every kind of column with rows that reach the edges of each kind.
TKX_JetTable JetTestAllTypes()
{
    TKX_JetTable table;
    table.Name = QStringLiteral("ALLE_TYPEN");
    // Rows hold their values in this order, and the tests address columns by position: 2 is KLEIN,
    // 8 is NAME with its size of 50.
    table.Columns = {JetTestColumn(QStringLiteral("ID"), TKX_JetType::Long),
                     JetTestColumn(QStringLiteral("FLAG"), TKX_JetType::Boolean),
                     JetTestColumn(QStringLiteral("KLEIN"), TKX_JetType::Byte),
                     JetTestColumn(QStringLiteral("MITTEL"), TKX_JetType::Integer),
                     JetTestColumn(QStringLiteral("GELD"), TKX_JetType::Currency),
                     JetTestColumn(QStringLiteral("EINFACH"), TKX_JetType::Single),
                     JetTestColumn(QStringLiteral("DOPPELT"), TKX_JetType::Double),
                     JetTestColumn(QStringLiteral("DATUM"), TKX_JetType::DateTime),
                     JetTestColumn(QStringLiteral("NAME"), TKX_JetType::Text, 50),
                     JetTestColumn(QStringLiteral("NOTIZ"), TKX_JetType::Memo)};
    table.Rows.append({1, true, 0, -32768, 12.3456, 1.5, 3.25, JetTestDate(2026, 3, 29, 2, 30), QStringLiteral("Rohbau"),
                       QStringLiteral("kurz")});
    // The last memo ends in a character outside the basic plane, which takes two UTF-16 units, so
    // a reader that handled units one at a time with a loss would show here.
    table.Rows.append({2, false, 255, 32767, -99.5, -0.25, 1e300, JetTestDate(1900, 1, 1, 23, 59, 59),
                       QStringLiteral("Größe € – Ärger ß"), QStringLiteral("Ünïcödé \u0416\u4E2D \U0001F600")});
    // 2147483648 does not fit an int, so the smallest int is written as a difference to keep the
    // value an int. FLAG is false and not null in this row of nulls: a Boolean column is listed as
    // NOT NULL by the tools.
    table.Rows.append({-2147483647 - 1, false, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                       QVariant(), QVariant()});
    // These texts are empty but present, unlike the invalid variants of the row above, and the two
    // have to stay distinct after reading.
    table.Rows.append({2147483647, true, 7, 0, 0.0, 0.0, 0.0, JetTestDate(2000, 2, 29, 12), QString(), QString()});
    return table;
}

// The test framework makes a new fixture for each test, so every test has a folder of its own,
// which is removed with the fixture. File names can be reused between tests without one seeing the
// other's files.
class JetDatabaseTest : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return Dir.filePath(name); }

    // Failures here do not stop the calling test, and the returned database may then be empty.
    // Callers therefore assert the number of tables before they index into them. Tests that go on
    // to use the tools find the file under the default name, db.mdb.
    TKX_JetDatabase WriteAndRead(const TKX_JetDatabase &db, const QString &name = QStringLiteral("db.mdb"))
    {
        QString error;
        EXPECT_TRUE(TKX_WriteJetDatabase(Path(name), db, &error)) << error.toStdString();
        TKX_JetDatabase back;
        EXPECT_TRUE(TKX_ReadJetDatabase(Path(name), back, &error)) << error.toStdString();
        return back;
    }

    QTemporaryDir Dir;
};

TEST_F(JetDatabaseTest, EveryTypeComesBackFromTheReader)
{
    TKX_JetDatabase db;
    db.Tables.append(JetTestAllTypes());
    const TKX_JetDatabase back = WriteAndRead(db);
    ASSERT_EQ(back.Tables.size(), 1);
    const TKX_JetTable &table = back.Tables.first();
    EXPECT_EQ(table.Name, QStringLiteral("ALLE_TYPEN"));
    ASSERT_EQ(table.Columns.size(), 10);
    for (int i = 0; i < table.Columns.size(); ++i) {
        EXPECT_EQ(table.Columns.at(i).Name, db.Tables.first().Columns.at(i).Name);
        EXPECT_EQ(table.Columns.at(i).Type, db.Tables.first().Columns.at(i).Type);
    }
    EXPECT_EQ(table.Columns.at(8).Size, 50);
    ASSERT_EQ(table.Rows.size(), 4);
    const QList<QVariantList> &expected = db.Tables.first().Rows;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c) {
            const QVariant &want = expected.at(r).at(c);
            const QVariant &got = table.Rows.at(r).at(c);
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(c).toStdString());
            // The type of the written value picks the comparison. Floating-point values, including
            // Currency and Single, are given as doubles and compared with a tolerance of a few
            // units in the last place; whole numbers and flags fall through to a comparison of the
            // variants.
            if (!want.isValid()) {
                EXPECT_FALSE(got.isValid());
            } else if (want.typeId() == QMetaType::QDateTime) {
                EXPECT_EQ(got.toDateTime(), want.toDateTime());
            } else if (want.typeId() == QMetaType::Double) {
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
            } else if (want.typeId() == QMetaType::QString) {
                // An empty text has to come back as a string variant; comparing only toString()
                // would also accept a null, since both give an empty string.
                EXPECT_EQ(got.typeId(), QMetaType::QString);
                EXPECT_EQ(got.toString(), want.toString());
            } else {
                EXPECT_EQ(got, want);
            }
        }
}

// A layout mistake shared by the writer and the reader would cancel out in a round trip. The tools
// are an independent reader, so such a mistake shows here.
TEST_F(JetDatabaseTest, TheCommandLineToolsSeeTablesColumnsAndRows)
{
    TKX_JetDatabase db;
    db.Tables.append(JetTestAllTypes());
    TKX_JetTable second;
    second.Name = QStringLiteral("MSP_LINKS");
    second.Columns = {JetTestColumn(QStringLiteral("PROJ_ID"), TKX_JetType::Long),
                      JetTestColumn(QStringLiteral("LINK_TYPE"), TKX_JetType::Integer)};
    second.Rows = {{1, 3}, {2, 0}};
    db.Tables.append(second);
    QString error;
    ASSERT_TRUE(TKX_WriteJetDatabase(Path(QStringLiteral("tools.mdb")), db, &error)) << error.toStdString();
    const QString path = Path(QStringLiteral("tools.mdb"));

    // With -1 the tool prints one name on each line. It leaves out system tables, so exactly the
    // two tables added above may appear, in the order they were added.
    EXPECT_EQ(JetTestTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}),
              QStringLiteral("ALLE_TYPEN\nMSP_LINKS\n"));
    EXPECT_EQ(JetTestTool(QStringLiteral("mdb-ver"), {path}), QStringLiteral("JET4\n"));

    const QString schema = JetTestTool(QStringLiteral("mdb-schema"), {path, QStringLiteral("access")});
    for (const char *line : {"[ID]\t\t\tLong Integer", "[FLAG]\t\t\tBoolean NOT NULL", "[KLEIN]\t\t\tByte",
                             "[MITTEL]\t\t\tInteger", "[GELD]\t\t\tCurrency", "[EINFACH]\t\t\tSingle",
                             "[DOPPELT]\t\t\tDouble", "[DATUM]\t\t\tDateTime", "[NAME]\t\t\tText (50)",
                             "[NOTIZ]\t\t\tMemo/Hyperlink (255)", "[LINK_TYPE]\t\t\tInteger"})
        EXPECT_TRUE(schema.contains(QString::fromUtf8(line))) << line << "\n" << schema.toStdString();

    EXPECT_EQ(JetTestExport(path, QStringLiteral("MSP_LINKS")),
              QStringList({QStringLiteral("PROJ_ID,LINK_TYPE"), QStringLiteral("1,3"), QStringLiteral("2,0")}));
    const QStringList rows = JetTestExport(path, QStringLiteral("ALLE_TYPEN"));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(0).toStdString(), QStringLiteral("ID,FLAG,KLEIN,MITTEL,GELD,EINFACH,DOPPELT,DATUM,NAME,NOTIZ").toStdString());
    // The tools print currency with four places, and texts as UCS-2: a character outside the
    // basic plane shows as "??" there (the reader keeps it, see above).
    EXPECT_EQ(rows.at(1).toStdString(), QStringLiteral("1,1,0,-32768,12.3456,1.5,3.25,\"2026-03-29 02:30:00\",\"Rohbau\",\"kurz\"").toStdString());
    EXPECT_EQ(rows.at(2).toStdString(), QStringLiteral("2,0,255,32767,-99.5000,-0.25,1e+300,\"1900-01-01 23:59:59\","
                                         "\"Größe € – Ärger ß\",\"Ünïcödé \u0416\u4E2D ??\"").toStdString());
    // The export prints nothing for a null and nothing for an empty text, so NAME and NOTIZ look
    // alike in this row and the next. Only the check through the reader tells them apart.
    EXPECT_EQ(rows.at(3).toStdString(), QStringLiteral("-2147483648,0,,,,,,,,").toStdString());
    EXPECT_EQ(rows.at(4).toStdString(), QStringLiteral("2147483647,1,7,0,0.0000,0,0,\"2000-02-29 12:00:00\",,").toStdString());
}

// Every value follows from its row r and column c, so an expected cell can be worked out without
// the table. Columns repeat as Long, Text, Double: in row 2, column 3 holds 2003, column 4 holds
// z2s4 and column 5 holds 2.625. The doubles are whole eighths, which binary floating point holds
// exactly, so whole rows can be compared with ==.
TKX_JetTable JetTestWideTable(const QString &name, int columns, int rows)
{
    TKX_JetTable table;
    table.Name = name;
    for (int c = 0; c < columns; ++c) {
        const TKX_JetType type = c % 3 == 0 ? TKX_JetType::Long : c % 3 == 1 ? TKX_JetType::Text : TKX_JetType::Double;
        // The number is padded to three digits, so every name has the same length of 27
        // characters, up to the 255 columns used below.
        table.Columns.append(JetTestColumn(QStringLiteral("SPALTE_MIT_LANGEM_NAMEN_%1").arg(c, 3, 10, QLatin1Char('0')),
                                           type, type == TKX_JetType::Text ? 20 : 0));
    }
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row.append(c % 3 == 0 ? QVariant(r * 1000 + c)
                       : c % 3 == 1 ? QVariant(QStringLiteral("z%1s%2").arg(r).arg(c))
                                    : QVariant(r + c / 8.0));
        table.Rows.append(row);
    }
    return table;
}

TEST_F(JetDatabaseTest, LongTextsGoToLongValuePagesAndComeBackWhole)
{
    QString pattern;
    for (int i = 0; i < 3000; ++i)
        pattern += QChar(u'a' + i % 26);
    const QString latin = pattern + QStringLiteral("äöü"); // one byte per character
    QString wide;
    // Neither character is in Latin-1, so this text cannot be stored with one byte per character,
    // and its 5000 bytes are more than one page of 4096 can hold.
    for (int i = 0; i < 2500; ++i)
        wide += i % 2 ? QChar(0x4E2D) : QChar(0x20AC); // two bytes each: 5000 bytes
    // U+FEFF is FF FE in little-endian UTF-16, the same two bytes that mark compressed text in Jet
    // 4. Inside a text it is an ordinary character and must neither be dropped nor switch the
    // decoding.
    const QString bom = QStringLiteral("\u4E2D\uFEFF\u4E2D");
    const QString huge = pattern.repeated(12); // 36,000 characters over many pages
    TKX_JetTable table;
    table.Name = QStringLiteral("NOTIZEN");
    table.Columns = {JetTestColumn(QStringLiteral("NR"), TKX_JetType::Long),
                     JetTestColumn(QStringLiteral("TEXT"), TKX_JetType::Memo),
                     JetTestColumn(QStringLiteral("KURZ"), TKX_JetType::Text, 10)};
    // A memo's place in this list is also its NR and its row index in the checks below. The
    // lengths 64 and 65 stand next to each other, so a limit between them that was off by one
    // would show.
    const QStringList memos = {latin, wide, bom, huge, pattern.left(64), pattern.left(65), QString()};
    for (int i = 0; i < memos.size(); ++i)
        table.Rows.append({i, memos.at(i), i == 2 ? bom : QStringLiteral("k%1").arg(i)});
    TKX_JetDatabase db;
    db.Tables.append(table);
    const TKX_JetDatabase back = WriteAndRead(db);
    ASSERT_EQ(back.Tables.size(), 1);
    ASSERT_EQ(back.Tables.first().Rows.size(), memos.size());
    for (int i = 0; i < memos.size(); ++i) {
        EXPECT_EQ(back.Tables.first().Rows.at(i).at(1).toString(), memos.at(i)) << "memo " << i;
        EXPECT_EQ(back.Tables.first().Rows.at(i).at(2).toString(), table.Rows.at(i).at(2).toString());
    }

    // With -Q the tool writes no quotes and with -d it separates the fields by a bar. None of the
    // memos contains a bar or a line feed, so each exported line can be compared as plain text.
    const QStringList exported = JetTestTool(QStringLiteral("mdb-export"),
                                             {QStringLiteral("-Q"), QStringLiteral("-d"), QStringLiteral("|"),
                                              Path(QStringLiteral("db.mdb")), QStringLiteral("NOTIZEN")})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(exported.size(), memos.size() + 1);
    EXPECT_EQ(exported.at(1), QStringLiteral("0|") + latin + QStringLiteral("|k0"));
    EXPECT_EQ(exported.at(2), QStringLiteral("1|") + wide + QStringLiteral("|k1"));
    EXPECT_EQ(exported.at(4), QStringLiteral("3|") + huge + QStringLiteral("|k3"));
}

TEST_F(JetDatabaseTest, BinaryValuesComeBackByteForByte)
{
    QByteArray large;
    // As 7 and 256 have no common factor, the bytes run through all 256 values, zero included,
    // before they repeat. The 9000 bytes need more than two pages.
    for (int i = 0; i < 9000; ++i)
        large.append(char(i * 7));
    TKX_JetTable table;
    table.Name = QStringLiteral("BLOBS");
    table.Columns = {JetTestColumn(QStringLiteral("KURZ"), TKX_JetType::Binary, 16),
                     JetTestColumn(QStringLiteral("LANG"), TKX_JetType::LongBinary)};
    // The lengths are given because these values contain zero bytes; without a length the array
    // would end at the first of them and be empty.
    table.Rows = {{QByteArray("\x00\x01\xFF", 3), QByteArray("\x00\xFE\xFF", 3)},
                  {QVariant(), large},
                  {QByteArray("abc"), large.left(3000)}};
    TKX_JetDatabase db;
    db.Tables.append(table);
    const TKX_JetDatabase back = WriteAndRead(db);
    ASSERT_EQ(back.Tables.size(), 1);
    const TKX_JetTable &got = back.Tables.first();
    EXPECT_EQ(got.Columns.at(0).Type, TKX_JetType::Binary);
    EXPECT_EQ(got.Columns.at(0).Size, 16);
    EXPECT_EQ(got.Columns.at(1).Type, TKX_JetType::LongBinary);
    ASSERT_EQ(got.Rows.size(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(got.Rows.at(r).at(c) == table.Rows.at(r).at(c)) << r << " " << c;
}

// Tests the sizes at which one page is no longer enough: definitions with up to 255 columns, a
// table of 20000 rows, and 20 tables in one catalogue, some of them without rows.
TEST_F(JetDatabaseTest, ManyRowsManyColumnsAndManyTables)
{
    TKX_JetDatabase db;
    db.Tables.append(JetTestWideTable(QStringLiteral("BREIT"), 70, 300));
    db.Tables.append(JetTestWideTable(QStringLiteral("SEHR_BREIT"), 255, 3));
    db.Tables.append(JetTestWideTable(QStringLiteral("LEER"), 5, 0));
    TKX_JetTable many;
    many.Name = QStringLiteral("VIELE");
    many.Columns = {JetTestColumn(QStringLiteral("NR"), TKX_JetType::Long),
                    JetTestColumn(QStringLiteral("NAME"), TKX_JetType::Text, 40),
                    JetTestColumn(QStringLiteral("AB"), TKX_JetType::DateTime)};
    for (int r = 0; r < 20000; ++r)
        many.Rows.append({r, QStringLiteral("Vorgang %1").arg(r), JetTestDate(2026, 1, 1).addSecs(r * 3600)});
    db.Tables.append(many);
    // Table T0 has two columns and no rows, T15 has 17 columns and 15 rows. With the four tables
    // above this makes 20.
    for (int t = 0; t < 16; ++t)
        db.Tables.append(JetTestWideTable(QStringLiteral("T%1").arg(t), 2 + t, t));
    ASSERT_EQ(db.Tables.size(), 20);

    const TKX_JetDatabase back = WriteAndRead(db);
    ASSERT_EQ(back.Tables.size(), db.Tables.size());
    for (int t = 0; t < db.Tables.size(); ++t) {
        const TKX_JetTable &want = db.Tables.at(t);
        // Tables are looked up by name, so this loop does not depend on the order in which the
        // reader returns them.
        const TKX_JetTable *got = back.Table(want.Name);
        ASSERT_NE(got, nullptr) << want.Name.toStdString();
        ASSERT_EQ(got->Columns.size(), want.Columns.size());
        for (int c = 0; c < want.Columns.size(); ++c) {
            EXPECT_EQ(got->Columns.at(c).Name, want.Columns.at(c).Name);
            EXPECT_EQ(got->Columns.at(c).Type, want.Columns.at(c).Type);
        }
        ASSERT_EQ(got->Rows.size(), want.Rows.size()) << want.Name.toStdString();
        EXPECT_TRUE(got->Rows == want.Rows) << want.Name.toStdString();
    }

    const QString path = Path(QStringLiteral("db.mdb"));
    TKX_JetDatabase some;
    QString error;
    // Names match without regard to case, and a name that is not in the file is left out without
    // an error. The result follows the order in the database, not that of the request: LEER was
    // asked for last but comes first.
    ASSERT_TRUE(TKX_ReadJetTables(path, {QStringLiteral("t3"), QStringLiteral("FEHLT"), QStringLiteral("Leer")}, some, &error));
    ASSERT_EQ(some.Tables.size(), 2);
    EXPECT_EQ(some.Tables.at(0).Name, QStringLiteral("LEER"));
    EXPECT_EQ(some.Tables.at(1).Name, QStringLiteral("T3"));
    EXPECT_TRUE(some.Tables.at(1).Rows == db.Table(QStringLiteral("T3"))->Rows);

    EXPECT_EQ(JetTestTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 20);
    EXPECT_EQ(JetTestTool(QStringLiteral("mdb-count"), {path, QStringLiteral("VIELE")}), QStringLiteral("20000\n"));
    const QStringList rows = JetTestExport(path, QStringLiteral("VIELE"));
    ASSERT_EQ(rows.size(), 20001);
    // 19999 hours are 833 days and 7 hours. Counted from 1 January 2026 over the leap day of 2028,
    // they end on 13 April 2028 at 07:00.
    EXPECT_EQ(rows.at(20000).toStdString(), "19999,\"Vorgang 19999\",\"2028-04-13 07:00:00\"");
    const QStringList wide = JetTestExport(path, QStringLiteral("SEHR_BREIT"));
    ASSERT_EQ(wide.size(), 4);
    EXPECT_TRUE(wide.at(0).startsWith(QStringLiteral("SPALTE_MIT_LANGEM_NAMEN_000,SPALTE_MIT_LANGEM_NAMEN_001,")));
    EXPECT_TRUE(wide.at(0).endsWith(QStringLiteral(",SPALTE_MIT_LANGEM_NAMEN_254")));
    EXPECT_TRUE(wide.at(3).endsWith(QStringLiteral(",\"z2s253\",33.75"))) << wide.at(3).toStdString();
}

// Each refusal has to name the table and, where one value or column is at fault, the column too,
// and must leave no file behind.
TEST_F(JetDatabaseTest, ValuesTheFileCannotHoldAreRefusedByName)
{
    struct Case {
        TKX_JetType Type;
        int Size;
        QVariant Value;
        const char *Error;
    };
    // The sizes 0 and 256 lie just outside the range of 1 to 255. A date variant holding an
    // invalid date is refused, whereas an invalid variant is a null and can be written, as the
    // table of all types shows.
    const QList<Case> cases = {
        {TKX_JetType::Text, 3, QStringLiteral("Rohbau"), "Der Text \"Rohbau\" ist länger als 3 Zeichen (Tabelle \"T\", Spalte \"W\")."},
        {TKX_JetType::Byte, 0, 256, "Ungültiger Wert \"256\" (Tabelle \"T\", Spalte \"W\")."},
        {TKX_JetType::Integer, 0, 40000, "Ungültiger Wert \"40000\" (Tabelle \"T\", Spalte \"W\")."},
        {TKX_JetType::Long, 0, qint64(1) << 40, "Ungültiger Wert \"1099511627776\" (Tabelle \"T\", Spalte \"W\")."},
        {TKX_JetType::Long, 0, 1.5, "Ungültiger Wert \"1.5\" (Tabelle \"T\", Spalte \"W\")."},
        {TKX_JetType::Double, 0, QStringLiteral("abc"), "Ungültiger Wert \"abc\" (Tabelle \"T\", Spalte \"W\")."},
        {TKX_JetType::DateTime, 0, QDateTime(), "Ungültiger Wert \"\" (Tabelle \"T\", Spalte \"W\")."},
        {TKX_JetType::Text, 0, QStringLiteral("x"), "Die Spalte \"W\" in Tabelle \"T\" hat eine ungültige Länge (0)."},
        {TKX_JetType::Text, 256, QStringLiteral("x"), "Die Spalte \"W\" in Tabelle \"T\" hat eine ungültige Länge (256)."},
        {TKX_JetType::Binary, 0, QByteArray("x"), "Die Spalte \"W\" in Tabelle \"T\" hat eine ungültige Länge (0)."},
        {TKX_JetType::Binary, 2, QByteArray("xyz"), "Der Wert ist zu lang (Tabelle \"T\", Spalte \"W\")."},
        {TKX_JetType(0x0F), 0, QStringLiteral("x"), "Die Spalte \"W\" in Tabelle \"T\" hat einen Typ (15), der nicht geschrieben werden kann."},
    };
    for (const Case &c : cases) {
        TKX_JetDatabase db;
        TKX_JetTable table;
        table.Name = QStringLiteral("T");
        table.Columns = {JetTestColumn(QStringLiteral("W"), c.Type, c.Size)};
        table.Rows = {{c.Value}};
        db.Tables.append(table);
        QString error;
        EXPECT_FALSE(TKX_WriteJetDatabase(Path(QStringLiteral("bad.mdb")), db, &error));
        EXPECT_EQ(error.toStdString(), std::string(c.Error));
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("bad.mdb"))));
    }

    TKX_JetDatabase db;
    TKX_JetTable table = JetTestWideTable(QStringLiteral("GROSS"), 60, 1);
    for (TKX_JetColumn &column : table.Columns)
        if (column.Type == TKX_JetType::Text)
            column.Size = 255;
    // Each text fits its column, so only the whole row is too large: 20 texts of 255 characters at
    // two bytes each are 10200 bytes, while a row has to fit a page of 4096.
    for (int c = 1; c < 60; c += 3)
        table.Rows[0][c] = QString(255, QChar(0x4E2D));
    db.Tables.append(table);
    QString error;
    EXPECT_FALSE(TKX_WriteJetDatabase(Path(QStringLiteral("bad.mdb")), db, &error));
    EXPECT_EQ(error, QStringLiteral("Ein Datensatz der Tabelle \"GROSS\" ist zu groß."));

    // Table names that differ only in case count as the same name, and the message gives the
    // second one as it was spelled.
    db.Tables = {JetTestWideTable(QStringLiteral("A"), 2, 1), JetTestWideTable(QStringLiteral("a"), 2, 1)};
    EXPECT_FALSE(TKX_WriteJetDatabase(Path(QStringLiteral("bad.mdb")), db, &error));
    EXPECT_EQ(error, QStringLiteral("Die Tabelle \"a\" ist mehrfach vorhanden."));
    db.Tables = {JetTestWideTable(QStringLiteral("A"), 2, 1)};
    // The row is left with one value for two columns. The message counts rows from 1, so index 0
    // is reported as row 1.
    db.Tables[0].Rows[0].removeLast();
    EXPECT_FALSE(TKX_WriteJetDatabase(Path(QStringLiteral("bad.mdb")), db, &error));
    EXPECT_EQ(error, QStringLiteral("Die Zeile 1 der Tabelle \"A\" hat 1 statt 2 Werte."));
}

TEST_F(JetDatabaseTest, AFailedWriteLeavesTheOldFileAsItWas)
{
    const QString folder = Path(QStringLiteral("geschuetzt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/plan.mdb");
    TKX_JetDatabase db;
    db.Tables.append(JetTestAllTypes());
    QString error;
    ASSERT_TRUE(TKX_WriteJetDatabase(target, db, &error)) << error.toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // A refused database keeps the old file, and so does a write that fails half-way (here: the
    // process may not write files larger than two pages, which holds for root as well).
    TKX_JetDatabase bad = db;
    // Column 2 is KLEIN, a Byte column, so 999 is out of range and the database is refused.
    bad.Tables[0].Rows[0][2] = 999;
    EXPECT_FALSE(TKX_WriteJetDatabase(target, bad, &error));
    // With the ID changed, a file that was replaced after all would differ from the bytes kept in
    // before.
    db.Tables[0].Rows[0][0] = 42;
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. While the
    // signal is ignored, the write call fails with an error instead, and that is the case the
    // writer has to handle.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the soft
    // one again afterwards.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are restored. The
    // limit holds for the whole process and would otherwise also hit later tests and the test's
    // own output when it goes to a file.
    const bool written = TKX_WriteJetDatabase(target, db, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Die Datei \"") + target + QStringLiteral("\" kann nicht geschrieben werden.")))
        << error.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
    // The folder lists nothing but the old file, so the failed write has not left a partial file
    // beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("plan.mdb")}));
}

// The pages of a written file by kind: the definition of the one user table, its data page and
// its long-value page.
struct JetTestPages {
    // Each member is a page number, and -1 means that no such page was found.
    int Definition = -1;
    int Data = -1;
    int LongValues = -1;
};

JetTestPages JetTestFindPages(const QByteArray &file)
{
    JetTestPages pages;
    // The first three pages are passed over; page 2 belongs to the catalogue, whose definition
    // would otherwise be taken for that of the user table.
    for (int p = 3; p < file.size() / 4096; ++p) {
        const char *page = file.constData() + p * 4096;
        // The first byte tells the kind of page, 2 for a definition and 1 for data, and a data
        // page names its table's definition page at byte 4. The definition therefore has to come
        // before its data pages for this single pass to find them. The first definition is kept,
        // while of several data or long-value pages the last one is.
        if (page[0] == 0x02 && pages.Definition < 0)
            pages.Definition = p;
        else if (page[0] == 0x01 && qFromLittleEndian<quint32>(page + 4) == quint32(pages.Definition))
            (std::memcmp(page + 8, "LVAL", 4) == 0 ? pages.LongValues : pages.Data) = p;
    }
    return pages;
}

TEST_F(JetDatabaseTest, DamagedFilesAreReportedNotRead)
{
    TKX_JetDatabase db;
    TKX_JetTable table;
    table.Name = QStringLiteral("T");
    table.Columns = {JetTestColumn(QStringLiteral("NR"), TKX_JetType::Long),
                     JetTestColumn(QStringLiteral("NOTIZ"), TKX_JetType::Memo)};
    // The three memos differ in how they are stored: 9000 characters need a chain over several
    // pages, and the short one is there as a plain neighbour. The table has three rows, which the
    // case with the wrong row count relies on.
    table.Rows = {{1, QString(3000, QLatin1Char('x'))}, {2, QString(9000, QLatin1Char('y'))}, {3, QStringLiteral("kurz")}};
    db.Tables.append(table);
    const QString good = Path(QStringLiteral("gut.mdb"));
    QString error;
    ASSERT_TRUE(TKX_WriteJetDatabase(good, db, &error)) << error.toStdString();
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray original = goodFile.readAll();
    const JetTestPages pages = JetTestFindPages(original);
    // A page that was not found is -1 and would give a negative offset below, so the test stops
    // here instead of writing outside the bytes.
    ASSERT_GT(pages.Definition, 2);
    ASSERT_GT(pages.Data, 2);
    ASSERT_GT(pages.LongValues, 2);
    const int dataPage = pages.Data * 4096;
    // The second row's memo header: its row begins at the second row offset of the data page.
    const int secondRow = dataPage + qFromLittleEndian<quint16>(original.constData() + dataPage + 16);

    const QString notDatabase = QStringLiteral("Die Datei ist keine Access-Datenbank.");
    const QString incomplete = QStringLiteral("Die Datenbank ist unvollständig oder beschädigt.");
    const QString damaged = QStringLiteral("Die Datenbank ist beschädigt und kann nicht gelesen werden.");
    auto put32 = [](QByteArray &bytes, int offset, quint32 value) { qToLittleEndian<quint32>(value, bytes.data() + offset); };
    // Damage changes a copy of the good file in place, and Error is the exact message the reader
    // must then give.
    struct Case {
        const char *Name;
        std::function<void(QByteArray &)> Damage;
        QString Error;
    };
    // The 10000 bytes are two pages and 1808 bytes, which is reported as incomplete, whereas three
    // whole pages pass that check and fail later. A pointer keeps the row in its low byte and the
    // page above it, so 0x7FFF00 means row 0 of page 32767, far past the end. In the second row, 2
    // bytes of column count, 4 of NR and 4 of memo length come before the memo's pointer.
    const QList<Case> cases = {
        {"leer", [](QByteArray &b) { b.clear(); }, notDatabase},
        {"Text", [](QByteArray &b) { b = "Projekt;Start;Ende\n"; }, notDatabase},
        {"halbe Seite", [](QByteArray &b) { b.truncate(10000); }, incomplete},
        {"nur drei Seiten", [](QByteArray &b) { b.truncate(3 * 4096); }, damaged},
        {"ohne letzte Seite", [](QByteArray &b) { b.chop(4096); }, damaged},
        {"Version", [](QByteArray &b) { b[0x14] = 9; }, QStringLiteral("Die Access-Datenbank hat eine unbekannte Version (9).")},
        {"Kennung", [](QByteArray &b) { b[6] = 'x'; }, notDatabase},
        {"Katalog genullt", [](QByteArray &b) { std::memset(b.data() + 2 * 4096, 0, 4096); }, damaged},
        {"Tabellendefinition genullt", [&](QByteArray &b) { std::memset(b.data() + pages.Definition * 4096, 0, 4096); }, damaged},
        {"Datenseite genullt", [&](QByteArray &b) { std::memset(b.data() + dataPage, 0, 4096); }, damaged},
        {"Langwertseite genullt", [&](QByteArray &b) { std::memset(b.data() + pages.LongValues * 4096, 0, 4096); }, damaged},
        {"Belegung zeigt ins Leere", [&](QByteArray &b) { put32(b, pages.Definition * 4096 + 55, 0x7FFF00); }, damaged},
        {"Zeilenzahl zu groß", [&](QByteArray &b) { put32(b, pages.Definition * 4096 + 16, 4); }, damaged},
        {"Langwert zeigt ins Leere", [&](QByteArray &b) { put32(b, secondRow + 2 + 4 + 4, 0x7FFF00); }, damaged},
        {"Langwert im Kreis", [&](QByteArray &b) {
             // Every link of the long value's chain points at its own row.
             const quint32 self = quint32(pages.LongValues) << 8;
             // With every link pointing at its own row, following the chain never reaches an end,
             // so the reader has to notice the circle by itself; otherwise this case would hang or
             // use up memory.
             const char *page = b.constData() + pages.LongValues * 4096;
             const int rows = qFromLittleEndian<quint16>(page + 12);
             // The upper three bits of a row offset are flags, and the mask removes them to leave
             // the position within the page. The link is the first four bytes of the row.
             for (int r = 0; r < rows; ++r)
                 put32(b, pages.LongValues * 4096 + (qFromLittleEndian<quint16>(page + 14 + 2 * r) & 0x1fff), self | quint32(r));
         }, damaged},
    };
    for (const Case &c : cases) {
        // The array shares its data with the original until the first change, which then makes a
        // copy, so each case starts from the undamaged bytes.
        QByteArray bytes = original;
        c.Damage(bytes);
        const QString path = Path(QStringLiteral("kaputt.mdb"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TKX_JetDatabase back;
        // The result is filled beforehand, so the check for no tables shows that a failed read
        // clears what the caller passed in.
        back.Tables.append(table);
        // Cleared so that a message left over from the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(TKX_ReadJetDatabase(path, back, &error)) << c.Name;
        EXPECT_EQ(error.toStdString(), c.Error.toStdString()) << c.Name;
        EXPECT_TRUE(back.Tables.isEmpty()) << c.Name;
    }

    TKX_JetDatabase back;
    EXPECT_FALSE(TKX_ReadJetDatabase(Path(QStringLiteral("fehlt.mdb")), back, &error));
    EXPECT_EQ(error, QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(Path(QStringLiteral("fehlt.mdb"))));
    // The undamaged file is still readable, so the failures above come from the damage and not
    // from the file they started with.
    EXPECT_TRUE(TKX_ReadJetDatabase(good, back, &error));
}

TEST(JetDatabaseDateTest, JetDaysAndWallClockTimes)
{
    struct Case {
        double Days;
        QDateTime Time;
    };
    // Day 0 is 30 December 1899, and the fraction is the time of day, counted forwards even before
    // day 0. So -1.25 is one day back, 29 December, plus a quarter of a day: 06:00, not 18:00 on
    // the day before.
    const QList<Case> cases = {
        {0.0, JetTestDate(1899, 12, 30)},
        {1.5, JetTestDate(1899, 12, 31, 12)},
        {-1.25, JetTestDate(1899, 12, 29, 6)},
        {-2.5, JetTestDate(1899, 12, 28, 12)},
        {46110.0 + 2.5 / 24, JetTestDate(2026, 3, 29, 2, 30)},
        {2.0 - 1e-10, JetTestDate(1900, 1, 1)}, // rounds to the next day's midnight
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TKX_JetDateToDateTime(c.Days), c.Time) << c.Days;
        // The rounded time converts back to exactly 2.0, which is further from 2.0 - 1e-10 than
        // the comparison allows, so this case is checked in one direction only.
        if (c.Days != 2.0 - 1e-10) {
            EXPECT_DOUBLE_EQ(TKX_JetDateFromDateTime(c.Time), c.Days);
        }
    }
    // Numbers that stand for no date, or for one far out of range, give an invalid date instead of
    // some arbitrary one.
    EXPECT_FALSE(TKX_JetDateToDateTime(std::nan("")).isValid());
    EXPECT_FALSE(TKX_JetDateToDateTime(1e300).isValid());
}

} // namespace
