#include "platform/jet_database.h"

#include "platform/jet4_format.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <QtEndian>

#include <mdbtools.h>

#include <iconv.h>

#include <cmath>
#include <cstring>
#include <memory>

int TKX_JetTable::ColumnIndex(const QString &name) const
{
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TKX_JetTable::AppendRow()
{
    QVariantList row;
    row.reserve(Columns.size());
    for (int i = 0; i < Columns.size(); ++i)
        row.append(QVariant());
    Rows.append(row);
    return int(Rows.size()) - 1;
}

TKX_JetTable *TKX_JetDatabase::Table(const QString &name)
{
    for (TKX_JetTable &table : Tables)
        if (table.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

const TKX_JetTable *TKX_JetDatabase::Table(const QString &name) const
{
    return const_cast<TKX_JetDatabase *>(this)->Table(name);
}

QDateTime TKX_JetDateToDateTime(double days)
{
    // Before 1899-12-30 Jet keeps the day part negative and the time of day positive: -1.25 is
    // 1899-12-29 06:00.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return QDateTime();
    const double whole = std::trunc(days);
    qint64 msecs = qRound64(std::fabs(days - whole) * 86400000.0);
    qint64 dayCount = qint64(whole);
    if (msecs >= 86400000) {
        msecs -= 86400000;
        dayCount += days < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(dayCount);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::UTC);
}

double TKX_JetDateFromDateTime(const QDateTime &value)
{
    const qint64 dayCount = QDate(1899, 12, 30).daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    return dayCount >= 0 ? double(dayCount) + fraction : double(dayCount) - fraction;
}

namespace {

struct JetReadHandleCloser {
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
struct JetReadTableFree {
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};

QString JetReadDamaged()
{
    return QStringLiteral("Die Datenbank ist beschädigt und kann nicht gelesen werden.");
}

// A text or memo value through the library's own text conversion (compressed Unicode included).
// Its result buffer is sized for the longest UTF-8 form of the stored bytes.
QString JetReadText(MdbHandle *mdb, int start, int size, int type, size_t storedBytes)
{
    mdb_set_bind_size(mdb, storedBytes * 2 + 16);
    char *text = mdb_col_to_string(mdb, mdb->pg_buf, start, type, size);
    if (!text)
        return QString();
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// The bytes of a long binary (OLE) value: inline or on its long-value pages.
QByteArray JetReadLongBinary(MdbHandle *mdb, MdbColumn *column, int start, int size)
{
    column->cur_value_start = start;
    column->cur_value_len = size;
    size_t length = 0;
    void *data = mdb_ole_read_full(mdb, column, &length);
    if (!data)
        return QByteArray("");
    QByteArray bytes(static_cast<const char *>(data), qsizetype(length));
    free(data);
    return bytes;
}

bool JetReadRow(MdbHandle *mdb, MdbTableDef *table, const QList<MdbColumn *> &columns, qint64 fileSize,
                QVariantList &row)
{
    int rowStart = 0;
    size_t rowSize = 0;
    if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row) - 1, &rowStart, &rowSize) != 0)
        return false;
    rowStart &= 0x1fff;
    if (rowSize == 0 || rowStart + rowSize > size_t(mdb->fmt->pg_size))
        return false;
    std::vector<MdbField> fields(columns.size() + 1);
    if (mdb_crack_row(table, rowStart, rowSize, fields.data()) == 0)
        return false;
    row.clear();
    for (int i = 0; i < columns.size(); ++i) {
        MdbColumn *column = columns.at(i);
        const MdbField &field = fields[size_t(i)];
        if (column->col_type == MDB_BOOL) {
            row.append(QVariant(!field.is_null));
            continue;
        }
        if (field.is_null || !field.value) {
            row.append(QVariant());
            continue;
        }
        const int start = field.start;
        const int size = field.siz;
        if (size < 0 || start < rowStart || size_t(start) + size_t(size) > size_t(rowStart) + rowSize)
            return false;
        const uchar *bytes = mdb->pg_buf + start;
        auto needs = [&](int count) { return size >= count; };
        switch (column->col_type) {
        case MDB_BYTE:
            if (!needs(1))
                return false;
            row.append(int(bytes[0]));
            break;
        case MDB_INT:
            if (!needs(2))
                return false;
            row.append(int(qFromLittleEndian<qint16>(bytes)));
            break;
        case MDB_LONGINT:
            if (!needs(4))
                return false;
            row.append(int(qFromLittleEndian<qint32>(bytes)));
            break;
        case MDB_MONEY:
            if (!needs(8))
                return false;
            row.append(double(qFromLittleEndian<qint64>(bytes)) / 10000.0);
            break;
        case MDB_FLOAT:
            if (!needs(4))
                return false;
            row.append(double(qFromLittleEndian<float>(bytes)));
            break;
        case MDB_DOUBLE:
            if (!needs(8))
                return false;
            row.append(qFromLittleEndian<double>(bytes));
            break;
        case MDB_DATETIME: {
            if (!needs(8))
                return false;
            const QDateTime value = TKX_JetDateToDateTime(qFromLittleEndian<double>(bytes));
            row.append(value.isValid() ? QVariant(value) : QVariant());
            break;
        }
        case 0x13: // 64-bit integer of newer files
            if (!needs(8))
                return false;
            row.append(qFromLittleEndian<qint64>(bytes));
            break;
        case MDB_TEXT:
            row.append(JetReadText(mdb, start, size, MDB_TEXT, size_t(size)));
            break;
        case MDB_MEMO: {
            if (size < MDB_MEMO_OVERHEAD)
                return false;
            const quint32 stored = qFromLittleEndian<quint32>(bytes) & 0x3fffffffu;
            if (qint64(stored) > fileSize)
                return false;
            row.append(JetReadText(mdb, start, size, MDB_MEMO, stored));
            break;
        }
        case MDB_BINARY:
            row.append(QByteArray(reinterpret_cast<const char *>(bytes), size));
            break;
        case MDB_OLE: {
            if (size < MDB_MEMO_OVERHEAD)
                return false;
            const quint32 stored = qFromLittleEndian<quint32>(bytes) & 0x3fffffffu;
            if (qint64(stored) > fileSize)
                return false;
            row.append(JetReadLongBinary(mdb, column, start, size));
            break;
        }
        default: {
            // Kinds we do not interpret (replication ids, decimals): kept as the library's text.
            mdb_set_bind_size(mdb, 1024);
            char *text = mdb_col_to_string(mdb, mdb->pg_buf, start, column->col_type, size);
            row.append(text ? QVariant(QString::fromUtf8(text)) : QVariant());
            g_free(text);
            break;
        }
        }
    }
    return true;
}

bool JetReadTable(MdbHandle *mdb, MdbCatalogEntry *entry, qint64 fileSize, TKX_JetTable &out)
{
    std::unique_ptr<MdbTableDef, JetReadTableFree> table(mdb_read_table(entry));
    if (!table)
        return false;
    GPtrArray *columnArray = mdb_read_columns(table.get());
    if (!columnArray)
        return false;
    out.Name = QString::fromUtf8(entry->object_name);
    QList<MdbColumn *> columns;
    for (guint i = 0; i < columnArray->len; ++i) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(columnArray, i));
        columns.append(column);
        TKX_JetColumn def;
        def.Name = QString::fromUtf8(column->name);
        def.Type = TKX_JetType(quint8(column->col_type));
        if (column->col_type == MDB_TEXT)
            def.Size = column->col_size / 2;
        out.Columns.append(def);
    }
    mdb_rewind_table(table.get());
    // A row count far beyond what the file's pages can hold is a damaged table definition.
    const qint64 rowLimit = fileSize; // every row takes at least one byte
    QVariantList row;
    while (mdb_fetch_row(table.get())) {
        if (!JetReadRow(mdb, table.get(), columns, fileSize, row))
            return false;
        out.Rows.append(row);
        if (out.Rows.size() > rowLimit)
            return false;
    }
    return true;
}

} // namespace

bool TKX_ReadJetDatabase(const QString &path, TKX_JetDatabase &out, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    out.Tables.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(path));
    const QByteArray bytes = file.readAll();
    file.close();
    QString checkError;
    if (!TKX_CheckJetFile(bytes, &checkError))
        return fail(checkError);

    // The library reads the file by its name; the check above saw the same bytes.
    std::unique_ptr<MdbHandle, JetReadHandleCloser> mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb)
        return fail(QStringLiteral("Die Datei ist keine Access-Datenbank."));
    // The library converts Jet 4 texts as UCS-2, which turns every character outside the basic
    // plane into "??"; Jet 4 keeps such characters as UTF-16 pairs, so they are read as UTF-16.
    if (mdb->f->jet_version != MDB_VER_JET3) {
        iconv_t utf16 = iconv_open("UTF-8", "UTF-16LE");
        if (utf16 != iconv_t(-1)) {
            iconv_close(mdb->iconv_in);
            mdb->iconv_in = utf16;
        }
    }
    GPtrArray *catalog = mdb_read_catalog(mdb.get(), MDB_TABLE);
    if (!catalog)
        return fail(JetReadDamaged());
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (!mdb_is_user_table(entry))
            continue;
        TKX_JetTable table;
        if (!JetReadTable(mdb.get(), entry, bytes.size(), table)) {
            out.Tables.clear();
            return fail(JetReadDamaged());
        }
        out.Tables.append(table);
    }
    return true;
}
