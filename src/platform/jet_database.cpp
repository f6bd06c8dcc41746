#include "platform/jet_database.h"

#include "platform/jet4_format.h"

#include <QDate>
#include <QDateTime>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTime>
#include <QtEndian>

#include <mdbtools.h>

#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The row a page-and-row address names, as [start, end) in the file; false when there is none.
bool JetReadRowBounds(const QByteArray &file, int pageSize, quint32 address, qint64 &start, qint64 &end)
{
    const qint64 page = address >> 8;
    const int rowNumber = int(address & 0xff);
    if (page <= 0 || page >= file.size() / pageSize)
        return false;
    const uchar *bytes = reinterpret_cast<const uchar *>(file.constData()) + page * pageSize;
    const int countOffset = pageSize == TKX_Jet3PageSize ? 8 : 12;
    const int rows = qFromLittleEndian<quint16>(bytes + countOffset);
    if (bytes[0] != 0x01 || rowNumber >= rows || countOffset + 2 + 2 * rows > pageSize)
        return false;
    const int first = qFromLittleEndian<quint16>(bytes + countOffset + 2 + 2 * rowNumber) & 0x1fff;
    const int last = rowNumber == 0 ? pageSize : qFromLittleEndian<quint16>(bytes + countOffset + 2 * rowNumber) & 0x1fff;
    if (first >= last || last > pageSize)
        return false;
    start = page * pageSize + first;
    end = page * pageSize + last;
    return true;
}

// The library follows a long value's chain of rows without bounds of its own (a chain that runs
// in a circle never ends), so the chain is walked here first: every link must name an existing
// row of a data page, and the chain must end within the value's length.
// With `data` the value's bytes are collected as well (the library's own reader of long binary
// values needs bound buffers and trusts the file further than it should).
bool JetReadLongValueSound(const QByteArray &file, int pageSize, const uchar *header, int size,
                           QByteArray *data = nullptr)
{
    if (size < MDB_MEMO_OVERHEAD)
        return false;
    const quint32 word = qFromLittleEndian<quint32>(header);
    if (word & 0x80000000u) {
        if (data)
            *data = QByteArray(reinterpret_cast<const char *>(header) + MDB_MEMO_OVERHEAD, size - MDB_MEMO_OVERHEAD);
        return true; // kept in the row itself
    }
    const quint32 length = word & 0x3fffffffu;
    const bool single = word & 0x40000000u;
    if (!single && (word & 0xff000000u) != 0)
        return !data; // a kind the library does not follow
    quint32 address = qFromLittleEndian<quint32>(header + 4);
    const qint64 pages = file.size() / pageSize;
    qint64 collected = 0;
    for (qint64 links = 0; links <= pages * 256; ++links) {
        qint64 start = 0;
        qint64 end = 0;
        if (!JetReadRowBounds(file, pageSize, address, start, end))
            return false;
        const uchar *bytes = reinterpret_cast<const uchar *>(file.constData());
        if (single) {
            if (data)
                *data = QByteArray(reinterpret_cast<const char *>(bytes) + start, qMin<qsizetype>(end - start, length));
            return true;
        }
        if (end - start < 4)
            return false;
        collected += end - start - 4;
        if (collected > qint64(length))
            return false;
        if (data)
            data->append(reinterpret_cast<const char *>(bytes) + start + 4, end - start - 4);
        address = qFromLittleEndian<quint32>(bytes + start);
        if (address == 0)
            return !data || data->size() == qsizetype(length);
    }
    return false;
}

bool JetReadRow(MdbHandle *mdb, MdbTableDef *table, const QList<MdbColumn *> &columns, const QByteArray &file,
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
    if (mdb_crack_row(table, rowStart, rowSize, fields.data()) <= 0)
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
            if (!JetReadLongValueSound(file, int(mdb->fmt->pg_size), bytes, size))
                return false;
            const quint32 stored = qFromLittleEndian<quint32>(bytes) & 0x3fffffffu;
            if (qint64(stored) > file.size())
                return false;
            row.append(JetReadText(mdb, start, size, MDB_MEMO, stored));
            break;
        }
        case MDB_BINARY:
            row.append(QByteArray(reinterpret_cast<const char *>(bytes), size));
            break;
        case MDB_OLE: {
            QByteArray data("");
            if (!JetReadLongValueSound(file, int(mdb->fmt->pg_size), bytes, size, &data))
                return false;
            row.append(data);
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

// Receives what the reading finds: a table's name and columns, then its rows one by one.
class JetReadSink {
public:
    virtual ~JetReadSink() = default;
    virtual bool Table(const TKX_JetTable &header) = 0;
    virtual bool Row(const QVariantList &row) = 0;
};

class JetReadDiscard : public JetReadSink {
public:
    bool Table(const TKX_JetTable &) override { return true; }
    bool Row(const QVariantList &) override { return true; }
};

// A table definition's usage maps must exist before the library reads them: it takes a missing
// or empty map for a valid one and crashes on it.
bool JetReadMapsSound(const QByteArray &file, int pageSize, quint32 definitionPage)
{
    if (definitionPage == 0 || qint64(definitionPage) >= file.size() / pageSize)
        return false;
    const uchar *page = reinterpret_cast<const uchar *>(file.constData()) + qint64(definitionPage) * pageSize;
    if (page[0] != 0x02)
        return false;
    const int mapOffset = pageSize == TKX_Jet3PageSize ? 35 : 55;
    for (int offset : {mapOffset, mapOffset + 4}) {
        qint64 start = 0;
        qint64 end = 0;
        if (!JetReadRowBounds(file, pageSize, qFromLittleEndian<quint32>(page + offset), start, end))
            return false;
        if (end - start < 5 || quint8(file.at(start)) > 1)
            return false;
    }
    return true;
}

bool JetReadTable(MdbHandle *mdb, MdbCatalogEntry *entry, const QByteArray &file, JetReadSink &sink)
{
    if (!JetReadMapsSound(file, int(mdb->fmt->pg_size), quint32(entry->table_pg)))
        return false;
    std::unique_ptr<MdbTableDef, JetReadTableFree> table(mdb_read_table(entry));
    if (!table)
        return false;
    GPtrArray *columnArray = mdb_read_columns(table.get());
    if (!columnArray)
        return false;
    TKX_JetTable header;
    header.Name = QString::fromUtf8(entry->object_name);
    QList<MdbColumn *> columns;
    for (guint i = 0; i < columnArray->len; ++i) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(columnArray, i));
        columns.append(column);
        TKX_JetColumn def;
        def.Name = QString::fromUtf8(column->name);
        def.Type = TKX_JetType(quint8(column->col_type));
        if (column->col_type == MDB_TEXT)
            def.Size = column->col_size / 2;
        else if (column->col_type == MDB_BINARY)
            def.Size = column->col_size;
        header.Columns.append(def);
    }
    if (!sink.Table(header))
        return false;
    mdb_rewind_table(table.get());
    // The definition's row count must match the rows found: a lost or foreign data page shows so.
    QVariantList row;
    quint64 count = 0;
    while (mdb_fetch_row(table.get())) {
        if (!JetReadRow(mdb, table.get(), columns, file, row) || !sink.Row(row))
            return false;
        if (++count > table->num_rows)
            return false;
    }
    return count == table->num_rows;
}

// Reads the whole file in this process. False with a German reason when it is not a sound database.
// Only the tables named in `only` are read; all user tables when it is empty.
bool JetReadHere(const QByteArray &bytes, const QStringList &only, JetReadSink &sink, QString &error)
{
    error.clear();
    QByteArray buffer = bytes; // the library wants a buffer of its own
    std::unique_ptr<MdbHandle, JetReadHandleCloser> mdb(mdb_open_buffer(buffer.data(), size_t(buffer.size()), MDB_NOFLAGS));
    if (!mdb) {
        error = QStringLiteral("Die Datei ist keine Access-Datenbank.");
        return false;
    }
    // The library converts Jet 4 texts as UCS-2, which turns every character outside the basic
    // plane into "??"; Jet 4 keeps such characters as UTF-16 pairs, so they are read as UTF-16.
    if (mdb->f->jet_version != MDB_VER_JET3) {
        iconv_t utf16 = iconv_open("UTF-8", "UTF-16LE");
        if (utf16 != iconv_t(-1)) {
            iconv_close(mdb->iconv_in);
            mdb->iconv_in = utf16;
        }
    }
    // The library takes a catalogue whose rows are lost for an empty one; it is read here first
    // with the same checks as every table, so that such a file is reported.
    MdbCatalogEntry catalogEntry{};
    catalogEntry.mdb = mdb.get();
    catalogEntry.object_type = MDB_TABLE;
    catalogEntry.table_pg = 2;
    std::strcpy(catalogEntry.object_name, "MSysObjects");
    JetReadDiscard discard;
    GPtrArray *catalog = nullptr;
    if (JetReadTable(mdb.get(), &catalogEntry, bytes, discard))
        catalog = mdb_read_catalog(mdb.get(), MDB_TABLE);
    if (!catalog) {
        error = JetReadDamaged();
        return false;
    }
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (!mdb_is_user_table(entry))
            continue;
        if (!only.isEmpty() && !only.contains(QString::fromUtf8(entry->object_name), Qt::CaseInsensitive))
            continue;
        if (!JetReadTable(mdb.get(), entry, bytes, sink)) {
            error = JetReadDamaged();
            return false;
        }
    }
    return true;
}

// Collects the tables in memory.
class JetReadCollect : public JetReadSink {
public:
    explicit JetReadCollect(TKX_JetDatabase &db) : Db(db) {}
    bool Table(const TKX_JetTable &header) override
    {
        Db.Tables.append(header);
        return true;
    }
    bool Row(const QVariantList &row) override
    {
        if (Db.Tables.isEmpty() || row.size() != Db.Tables.last().Columns.size())
            return false;
        Db.Tables.last().Rows.append(row);
        return true;
    }

private:
    TKX_JetDatabase &Db;
};

// The reading runs in a child process: the library does not survive every damaged file (it
// crashes on some and can be led into endless loops), and neither may take the program with it.
// The child sends what it reads as frames over a pipe: a kind byte, the length, the payload.
enum : char { JetFrameTable = 'T', JetFrameRow = 'R', JetFrameEnd = 'E' };

class JetReadPipeSink : public JetReadSink {
public:
    explicit JetReadPipeSink(int fd) : Fd(fd) {}
    ~JetReadPipeSink() override { Flush(); }

    bool Table(const TKX_JetTable &header) override
    {
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << header.Name << qint32(header.Columns.size());
        for (const TKX_JetColumn &column : header.Columns)
            stream << column.Name << quint8(column.Type) << qint32(column.Size);
        return Frame(JetFrameTable, payload);
    }
    bool Row(const QVariantList &row) override
    {
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << row;
        return Frame(JetFrameRow, payload);
    }
    bool End(bool ok, const QString &error)
    {
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << ok << error;
        return Frame(JetFrameEnd, payload) && Flush();
    }

private:
    bool Frame(char kind, const QByteArray &payload)
    {
        Buffer.append(kind);
        char length[4];
        qToLittleEndian<quint32>(quint32(payload.size()), length);
        Buffer.append(length, 4);
        Buffer.append(payload);
        return Buffer.size() < 65536 || Flush();
    }
    bool Flush()
    {
        qsizetype done = 0;
        while (done < Buffer.size()) {
            const ssize_t written = ::write(Fd, Buffer.constData() + done, size_t(Buffer.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += written;
        }
        Buffer.clear();
        return true;
    }

    int Fd;
    QByteArray Buffer;
};

[[noreturn]] void JetReadChild(const QByteArray &bytes, const QStringList &only, int fd)
{
    // The library's complaints about a damaged file are of no use to the user.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0)
        ::dup2(null, STDERR_FILENO);
    bool ok = false;
    {
        JetReadPipeSink sink(fd);
        QString error;
        ok = JetReadHere(bytes, only, sink, error);
        ok = sink.End(ok, error) && ok;
    }
    ::_exit(ok ? 0 : 1);
}

// Takes the child's frames apart as they arrive. False when a frame is malformed or out of order.
class JetReadFrames {
public:
    explicit JetReadFrames(TKX_JetDatabase &db) : Collect(db) {}

    bool Feed(const char *data, qsizetype size)
    {
        Pending.append(data, size);
        qsizetype used = 0;
        while (!Ended && Pending.size() - used >= 5) {
            const char kind = Pending.at(used);
            const quint32 length = qFromLittleEndian<quint32>(Pending.constData() + used + 1);
            if (Pending.size() - used - 5 < qsizetype(length))
                break;
            const QByteArray payload = Pending.mid(used + 5, length);
            used += 5 + qsizetype(length);
            if (!Take(kind, payload))
                return false;
        }
        Pending.remove(0, used);
        return true;
    }

    bool Ended = false;
    bool Ok = false;
    QString Error;

private:
    bool Take(char kind, const QByteArray &payload)
    {
        QDataStream stream(payload);
        if (kind == JetFrameTable) {
            TKX_JetTable header;
            qint32 count = 0;
            stream >> header.Name >> count;
            if (count < 0 || count > 4096)
                return false;
            for (qint32 i = 0; i < count; ++i) {
                TKX_JetColumn column;
                quint8 type = 0;
                qint32 size = 0;
                stream >> column.Name >> type >> size;
                column.Type = TKX_JetType(type);
                column.Size = size;
                header.Columns.append(column);
            }
            return stream.status() == QDataStream::Ok && Collect.Table(header);
        }
        if (kind == JetFrameRow) {
            QVariantList row;
            stream >> row;
            return stream.status() == QDataStream::Ok && Collect.Row(row);
        }
        if (kind == JetFrameEnd) {
            stream >> Ok >> Error;
            Ended = true;
            return stream.status() == QDataStream::Ok;
        }
        return false;
    }

    JetReadCollect Collect;
    QByteArray Pending;
};

// How long the child may go without sending anything before it is taken to be caught in a loop.
constexpr int JetReadSilenceMs = 30000;

bool JetReadInChild(const QByteArray &bytes, const QStringList &only, TKX_JetDatabase &out, QString &error)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = QStringLiteral("Die Datenbank kann nicht gelesen werden (%1).").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        error = QStringLiteral("Die Datenbank kann nicht gelesen werden (%1).").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        JetReadChild(bytes, only, fds[1]);
    }
    ::close(fds[1]);
    JetReadFrames frames(out);
    // What the child sends is bounded by the file: texts at most double, and a value of a few
    // bytes each (a Boolean of one bit in the file takes six).
    const qint64 limit = qint64(bytes.size()) * 256 + (qint64(64) << 20);
    qint64 received = 0;
    bool sound = true;
    QElapsedTimer silence;
    silence.start();
    std::vector<char> chunk(65536);
    for (;;) {
        pollfd poller{fds[0], POLLIN, 0};
        const int ready = ::poll(&poller, 1, 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            if (silence.elapsed() > JetReadSilenceMs) {
                sound = false;
                break;
            }
            continue;
        }
        const ssize_t count = ::read(fds[0], chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        silence.restart();
        received += count;
        if (received > limit || !frames.Feed(chunk.data(), count)) {
            sound = false;
            break;
        }
    }
    ::close(fds[0]);
    if (!sound)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (sound && frames.Ended && frames.Ok && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    out.Tables.clear();
    error = frames.Ended && !frames.Ok && !frames.Error.isEmpty() ? frames.Error : JetReadDamaged();
    return false;
}

} // namespace

bool TKX_ReadJetDatabaseInProcess(const QByteArray &bytes, TKX_JetDatabase &out, QString *error)
{
    out.Tables.clear();
    QString reason;
    if (!TKX_CheckJetFile(bytes, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    JetReadCollect collect(out);
    if (JetReadHere(bytes, {}, collect, reason))
        return true;
    out.Tables.clear();
    if (error)
        *error = reason;
    return false;
}

bool TKX_ReadJetTables(const QString &path, const QStringList &tables, TKX_JetDatabase &out, QString *error)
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
    QString reason;
    if (!TKX_CheckJetFile(bytes, &reason))
        return fail(reason);
    if (!JetReadInChild(bytes, tables, out, reason))
        return fail(reason);
    return true;
}

bool TKX_ReadJetDatabase(const QString &path, TKX_JetDatabase &out, QString *error)
{
    return TKX_ReadJetTables(path, {}, out, error);
}
