#include "platform/jet_database.h"

#include "platform/jet4_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TKX_JetColumn JetTestColumn(const QString &name, TKX_JetType type, int size = 0)
{
    TKX_JetColumn column;
    column.Name = name;
    column.Type = type;
    column.Size = size;
    return column;
}

QDateTime JetTestDate(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

// Runs one of the mdbtools programs; its standard output, or a failure of the test.
QString JetTestTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << QString::fromUtf8(process.readAllStandardError()).toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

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
    table.Rows.append({2, false, 255, 32767, -99.5, -0.25, 1e300, JetTestDate(1900, 1, 1, 23, 59, 59),
                       QStringLiteral("Größe € – Ärger ß"), QStringLiteral("Ünïcödé \u0416\u4E2D \U0001F600")});
    table.Rows.append({-2147483647 - 1, false, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                       QVariant(), QVariant()});
    table.Rows.append({2147483647, true, 7, 0, 0.0, 0.0, 0.0, JetTestDate(2000, 2, 29, 12), QString(), QString()});
    return table;
}

class JetDatabaseTest : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return Dir.filePath(name); }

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
            if (!want.isValid()) {
                EXPECT_FALSE(got.isValid());
            } else if (want.typeId() == QMetaType::QDateTime) {
                EXPECT_EQ(got.toDateTime(), want.toDateTime());
            } else if (want.typeId() == QMetaType::Double) {
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
            } else if (want.typeId() == QMetaType::QString) {
                EXPECT_EQ(got.typeId(), QMetaType::QString);
                EXPECT_EQ(got.toString(), want.toString());
            } else {
                EXPECT_EQ(got, want);
            }
        }
}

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
    EXPECT_EQ(rows.at(3).toStdString(), QStringLiteral("-2147483648,0,,,,,,,,").toStdString());
    EXPECT_EQ(rows.at(4).toStdString(), QStringLiteral("2147483647,1,7,0,0.0000,0,0,\"2000-02-29 12:00:00\",,").toStdString());
}

} // namespace
