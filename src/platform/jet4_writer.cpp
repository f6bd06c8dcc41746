// Writes a complete Jet 4 (Access 2000) database file from a TKX_JetDatabase.
//
// The file holds: the database definition page (page 0), the page of usage maps (page 1 and more
// at the end when needed), the catalogue MSysObjects (definition on page 2), and per table its
// definition page(s), its data pages and the long-value pages of its long texts. No indexes are
// written: readers find the rows through each table's usage map.

#include "platform/jet_database.h"

#include "platform/jet4_format.h"

#include <QDateTime>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int Jet4WPage = TKX_Jet4PageSize;
constexpr int Jet4WDataHeader = 14;            // data page header up to the first row offset
// A row and its 2-byte entry in the page's offset table must fit behind the header: 4096 - 14 - 2
// = 4080 bytes.
constexpr int Jet4WMaxRow = Jet4WPage - Jet4WDataHeader - 2;
constexpr int Jet4WMaxRowsPerPage = 255;       // a row is addressed by one byte
constexpr int Jet4WMemoHeader = 12;
constexpr int Jet4WInlineLongValue = 64;       // longer memo texts go to long-value pages
// Four bytes of each chunk row hold the address of the next one, which leaves 4076 for data.
constexpr int Jet4WLongValueChunk = Jet4WMaxRow - 4;
constexpr quint8 Jet4WTypeOle = 0x0B;
constexpr quint8 Jet4WTypeBinary = 0x09;
constexpr quint32 Jet4WTablesContainer = 0x0F000001;

// Overwrites two bytes in place; the array must already reach to offset + 2.
void Jet4WPut16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}
void Jet4WPut32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}
// Grows the array at its end, where Jet4WPut16 needs the room to exist.
void Jet4WAppend16(QByteArray &bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian<quint16>(value, buffer);
    bytes.append(buffer, 2);
}
void Jet4WAppend32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian<quint32>(value, buffer);
    bytes.append(buffer, 4);
}

// The header block of page 0 is stored RC4-encoded with a fixed key; readers decode it to find
// the code page and the database key (0: the pages themselves are not encoded).
void Jet4WRc4(QByteArray &bytes, int offset, int length)
{
    const std::array<quint8, 4> key{0xC7, 0xDA, 0x39, 0x6B};
    std::array<quint8, 256> state{};
    for (int i = 0; i < 256; ++i)
        state[size_t(i)] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + state[size_t(i)] + key[size_t(i % 4)]);
        std::swap(state[size_t(i)], state[j]);
    }
    quint8 x = 0;
    quint8 y = 0;
    // The key stream is XORed over the bytes, so the same call on encoded bytes gives the plain
    // ones back.
    for (int k = 0; k < length; ++k) {
        x = quint8(x + 1);
        y = quint8(y + state[x]);
        std::swap(state[x], state[y]);
        bytes[offset + k] = char(quint8(bytes[offset + k]) ^ state[quint8(state[x] + state[y])]);
    }
}

// Jet 4 text: "compressed" (a FF FE mark, then one byte per character) when every character fits
// in one byte, else UTF-16LE. A text that starts with U+FEFF would look like the mark; it is
// written as a compressed text that switches to two-byte characters at once, which is exact as
// long as none of its characters has a zero byte.
QByteArray Jet4WEncodeText(const QString &text)
{
    // Empty text gives no bytes at all; the mask bit set in EncodeRow tells it from null.
    if (text.isEmpty())
        return QByteArray();
    bool compressible = true;
    // A zero byte would switch a compressed text to two-byte characters, so U+0000 rules
    // compression out. "Ab" becomes FF FE 41 62, while a text with one character above U+00FF
    // takes two bytes for each of its characters.
    for (const QChar c : text)
        if (c.unicode() == 0 || c.unicode() > 0xFF) {
            compressible = false;
            break;
        }
    QByteArray bytes;
    if (compressible) {
        bytes.reserve(text.size() + 2);
        bytes.append(char(0xFF));
        bytes.append(char(0xFE));
        for (const QChar c : text)
            bytes.append(char(c.unicode()));
        return bytes;
    }
    bytes.reserve(text.size() * 2);
    for (const QChar c : text)
        Jet4WAppend16(bytes, c.unicode());
    if (text.at(0).unicode() == 0xFEFF && !bytes.contains('\0'))
        bytes.prepend(QByteArray("\xFF\xFE\x00", 3));
    return bytes;
}

// A column as the file lays it out. Prepare works out the last three fields: FixedOffset counts
// bytes within the row's fixed area, VarIndex counts the variable columns, and a column uses at
// most one of the two.
struct Jet4WColumn {
    QString Name;
    quint8 Type = 0;
    int Length = 0; // bytes
    bool Fixed = false;
    int FixedOffset = 0;
    int VarIndex = 0;
};

// Bytes of a type of fixed length; 0 means variable length or a type the writer does not know,
// which Prepare tells apart. A Boolean answers 1 although it takes no room in the row's fixed
// area.
int Jet4WFixedLength(quint8 type)
{
    switch (type) {
    case quint8(TKX_JetType::Boolean):
    case quint8(TKX_JetType::Byte):
        return 1;
    case quint8(TKX_JetType::Integer):
        return 2;
    case quint8(TKX_JetType::Long):
    case quint8(TKX_JetType::Single):
        return 4;
    case quint8(TKX_JetType::Currency):
    case quint8(TKX_JetType::Double):
    case quint8(TKX_JetType::DateTime):
        return 8;
    default:
        return 0;
    }
}

// The pages of the file as they are built.
class Jet4WImage {
public:
    // Appends a zeroed page and returns its number. The append may move the buffer, so pointers
    // from Page() must be fetched again afterwards.
    int AddPage()
    {
        Bytes.append(QByteArray(Jet4WPage, '\0'));
        return int(Bytes.size() / Jet4WPage) - 1;
    }
    int PageCount() const { return int(Bytes.size() / Jet4WPage); }
    // The page number is widened before multiplying, so that files beyond 2 GB do not overflow an
    // int. The pointer holds only until the next AddPage.
    char *Page(int page) { return Bytes.data() + qsizetype(page) * Jet4WPage; }

    QByteArray Bytes;
};

// Fills data pages of one owner with rows, new pages as the rows need them.
class Jet4WRowPacker {
public:
    // Rows fill a page from its end downwards while the table of their offsets grows upwards from
    // the header; the page is full when the two would meet. The packer keeps a reference to the
    // image, which must outlive it.
    Jet4WRowPacker(Jet4WImage &image, quint32 owner, bool longValues)
        : Image(image), Owner(owner), LongValues(longValues)
    {
    }

    // The row's address: page number << 8 | row number on the page.
    quint32 Add(const QByteArray &row)
    {
        // The row needs its own bytes plus 2 for its offset entry. A row may have at most
        // Jet4WMaxRow bytes: an empty page has 4096 - 14 = 4082 free, just enough for 4080 + 2.
        if (Current < 0 || Rows >= Jet4WMaxRowsPerPage || FreeEnd - (Jet4WDataHeader + 2 * Rows) < row.size() + 2)
            StartPage();
        // Fetched after StartPage, which may have moved the image's buffer.
        char *page = Image.Page(Current);
        FreeEnd -= int(row.size());
        std::memcpy(page + FreeEnd, row.constData(), size_t(row.size()));
        qToLittleEndian<quint16>(quint16(FreeEnd), page + Jet4WDataHeader + 2 * Rows);
        ++Rows;
        // Row count and free space are brought up to date with each row, so a page needs no
        // closing step. A first row of 100 bytes starts at 3996 and leaves 3996 - 16 = 3980 free.
        qToLittleEndian<quint16>(quint16(Rows), page + 12);
        qToLittleEndian<quint16>(quint16(FreeEnd - (Jet4WDataHeader + 2 * Rows)), page + 2);
        // Row 3 on page 5 has the address 5 * 256 + 3 = 1283; the cap of 255 rows keeps the row
        // number within its byte.
        return quint32(Current) << 8 | quint32(Rows - 1);
    }

    // In ascending order, since new pages come at the end of the image; WriteMaps relies on it.
    // The numbers may have gaps where another packer took pages in between.
    QList<int> Pages;

private:
    void StartPage()
    {
        Current = Image.AddPage();
        Pages.append(Current);
        char *page = Image.Page(Current);
        page[0] = 0x01;
        page[1] = 0x01;
        qToLittleEndian<quint16>(quint16(Jet4WPage - Jet4WDataHeader), page + 2);
        qToLittleEndian<quint32>(Owner, page + 4);
        if (LongValues)
            std::memcpy(page + 8, "LVAL", 4);
        Rows = 0;
        FreeEnd = Jet4WPage;
    }

    Jet4WImage &Image;
    quint32 Owner;
    bool LongValues;
    int Current = -1;
    int Rows = 0;
    int FreeEnd = Jet4WPage;
};

// One table on its way into the file. The fields fill in stages: Prepare sets columns and layout,
// ReserveDefinition the definition pages, WriteRows the data pages and WriteMaps the two map
// addresses.
struct Jet4WTable {
    QString Name;
    bool System = false;
    QList<Jet4WColumn> Columns;
    // Borrowed, not owned: the rows of the caller's database, or the writer's own CatalogRows for
    // the catalogue. Both must stay in place until Build returns.
    const QList<QVariantList> *Rows = nullptr;
    int VarCount = 0;
    int FixedLength = 0;
    QList<int> DefinitionPages;
    QList<int> DataPages;
    // Row addresses as Jet4WRowPacker::Add gives them; 0 until WriteMaps has run.
    quint32 OwnedMap = 0;
    quint32 FreeMap = 0;
};

// Builds one file in memory. Build drives the other methods and adds to Image, Tables and
// CatalogRows without clearing them, so a writer serves for a single database. Methods that return
// false leave the reason in Error.
class Jet4WWriter {
public:
    QString Error;

    bool Build(const TKX_JetDatabase &db, QByteArray &out);

private:
    bool Prepare(const TKX_JetDatabase &db);
    bool Fail(const QString &text)
    {
        // The first message stays, as it is the one closest to the cause; the false result lets
        // callers write return Fail(...).
        if (Error.isEmpty())
            Error = text;
        return false;
    }
    QByteArray Definition(const Jet4WTable &table) const;
    void ReserveDefinition(Jet4WTable &table);
    void WriteDefinition(const Jet4WTable &table);
    bool WriteRows(Jet4WTable &table);
    bool EncodeRow(const Jet4WTable &table, const QVariantList &values, Jet4WRowPacker &longValues, QByteArray &row);
    bool EncodeFixed(const Jet4WTable &table, const Jet4WColumn &column, const QVariant &value, char *target);
    bool EncodeLong(const Jet4WTable &table, const Jet4WColumn &column, const QByteArray &data, bool inlineAllowed,
                    Jet4WRowPacker &longValues, QByteArray &out);
    QString Where(const Jet4WTable &table, const Jet4WColumn &column) const
    {
        return QStringLiteral("Tabelle \"%1\", Spalte \"%2\"").arg(table.Name, column.Name);
    }
    void WriteHeader();
    bool WriteMaps();

    Jet4WImage Image;
    QList<Jet4WTable> Tables; // the catalogue first
    QList<QVariantList> CatalogRows;
};

bool Jet4WWriter::Prepare(const TKX_JetDatabase &db)
{
    auto column = [](const QString &name, quint8 type, int length = 0) {
        Jet4WColumn c;
        c.Name = name;
        c.Type = type;
        c.Length = length;
        return c;
    };
    Jet4WTable catalog;
    catalog.Name = QStringLiteral("MSysObjects");
    catalog.System = true;
    // The order counts: the catalogRow lambda in Build fills these columns by index, with Name at
    // 2 and Flags at 7.
    catalog.Columns = {column(QStringLiteral("Id"), quint8(TKX_JetType::Long)),
                       column(QStringLiteral("ParentId"), quint8(TKX_JetType::Long)),
                       column(QStringLiteral("Name"), quint8(TKX_JetType::Text), 510),
                       column(QStringLiteral("Type"), quint8(TKX_JetType::Integer)),
                       column(QStringLiteral("DateCreate"), quint8(TKX_JetType::DateTime)),
                       column(QStringLiteral("DateUpdate"), quint8(TKX_JetType::DateTime)),
                       column(QStringLiteral("Owner"), Jet4WTypeBinary, 255),
                       column(QStringLiteral("Flags"), quint8(TKX_JetType::Long)),
                       column(QStringLiteral("Database"), quint8(TKX_JetType::Memo)),
                       column(QStringLiteral("Connect"), quint8(TKX_JetType::Memo)),
                       column(QStringLiteral("ForeignName"), quint8(TKX_JetType::Text), 510),
                       column(QStringLiteral("RmtInfoShort"), Jet4WTypeBinary, 255),
                       column(QStringLiteral("RmtInfoLong"), Jet4WTypeOle),
                       column(QStringLiteral("Lv"), Jet4WTypeOle),
                       column(QStringLiteral("LvProp"), Jet4WTypeOle),
                       column(QStringLiteral("LvModule"), Jet4WTypeOle),
                       column(QStringLiteral("LvExtra"), Jet4WTypeOle)};
    // Still empty here; Build fills the rows once the definition pages of the other tables are
    // known.
    catalog.Rows = &CatalogRows;
    Tables.append(catalog);

    // Names are compared in lower case, and the catalogue's own name is taken from the start, so
    // no table of the caller can repeat it.
    QSet<QString> tableNames{catalog.Name.toLower()};
    for (const TKX_JetTable &source : db.Tables) {
        if (source.Name.trimmed().isEmpty() || source.Name.size() > 64)
            return Fail(QStringLiteral("Ungültiger Tabellenname \"%1\".").arg(source.Name));
        if (tableNames.contains(source.Name.toLower()))
            return Fail(QStringLiteral("Die Tabelle \"%1\" ist mehrfach vorhanden.").arg(source.Name));
        tableNames.insert(source.Name.toLower());
        if (source.Columns.isEmpty() || source.Columns.size() > 255)
            return Fail(QStringLiteral("Die Tabelle \"%1\" hat keine oder zu viele Spalten.").arg(source.Name));
        Jet4WTable table;
        table.Name = source.Name;
        table.Rows = &source.Rows;
        QSet<QString> columnNames;
        for (const TKX_JetColumn &sourceColumn : source.Columns) {
            if (sourceColumn.Name.trimmed().isEmpty() || sourceColumn.Name.size() > 64 ||
                columnNames.contains(sourceColumn.Name.toLower()))
                return Fail(QStringLiteral("Ungültiger oder doppelter Spaltenname \"%1\" in Tabelle \"%2\".")
                                .arg(sourceColumn.Name, source.Name));
            columnNames.insert(sourceColumn.Name.toLower());
            const quint8 type = quint8(sourceColumn.Type);
            // 0 here means a text, binary or long column, or a type that cannot be written; the
            // branches below sort these out.
            int length = Jet4WFixedLength(type);
            if (type == quint8(TKX_JetType::Text) || type == Jet4WTypeBinary) {
                if (sourceColumn.Size < 1 || sourceColumn.Size > 255)
                    return Fail(QStringLiteral("Die Spalte \"%1\" in Tabelle \"%2\" hat eine ungültige Länge (%3).")
                                    .arg(sourceColumn.Name, source.Name)
                                    .arg(sourceColumn.Size));
                // The size of a text column counts characters and is stored as two bytes each: 50
                // characters give 100. A binary size is in bytes already.
                length = type == Jet4WTypeBinary ? sourceColumn.Size : sourceColumn.Size * 2; // bytes
            } else if (length == 0 && type != quint8(TKX_JetType::Memo) && type != Jet4WTypeOle) {
                return Fail(QStringLiteral("Die Spalte \"%1\" in Tabelle \"%2\" hat einen Typ (%3), der nicht geschrieben werden kann.")
                                .arg(sourceColumn.Name, source.Name)
                                .arg(type));
            }
            table.Columns.append(column(sourceColumn.Name, type, length));
        }
        // EncodeRow takes the values by column index without checking, so each row must have
        // exactly one value per column.
        for (int r = 0; r < source.Rows.size(); ++r)
            if (source.Rows.at(r).size() != source.Columns.size())
                return Fail(QStringLiteral("Die Zeile %1 der Tabelle \"%2\" hat %3 statt %4 Werte.")
                                .arg(r + 1)
                                .arg(source.Name)
                                .arg(source.Rows.at(r).size())
                                .arg(source.Columns.size()));
        Tables.append(table);
    }
    // Lays out the rows of all tables, the catalogue included. The columns Long, Boolean, Text,
    // Double give the fixed offsets 0 for Long and 4 for Double, a fixed area of 12 bytes and
    // variable index 0 for Text.
    for (Jet4WTable &table : Tables) {
        for (Jet4WColumn &c : table.Columns) {
            c.Fixed = Jet4WFixedLength(c.Type) > 0;
            // The catalogue's columns come without a length for their fixed types and get it here.
            if (c.Fixed)
                c.Length = Jet4WFixedLength(c.Type);
            if (!c.Fixed) {
                c.VarIndex = table.VarCount++;
            } else if (c.Type != quint8(TKX_JetType::Boolean)) {
                // A Boolean is passed over, as its value lives in the row's mask.
                c.FixedOffset = table.FixedLength;
                table.FixedLength += c.Length;
            }
        }
    }
    return true;
}

// The definition as one stream: its first 8 bytes are the first page's header; each further page
// repeats an 8-byte header and continues the stream.
QByteArray Jet4WWriter::Definition(const Jet4WTable &table) const
{
    // The stream is a block of 63 bytes, then 25 bytes per column, then the names. Its size
    // depends on the columns alone, not on row count or map addresses, so ReserveDefinition can
    // measure it before those are known.
    QByteArray d(63, '\0');
    d[0] = 0x02;
    d[1] = 0x01;
    d[2] = 'V';
    d[3] = 'C';
    Jet4WPut32(d, 16, quint32(table.Rows->size()));
    d[40] = table.System ? 0x53 : 0x4E;
    Jet4WPut16(d, 41, quint16(table.Columns.size()));
    Jet4WPut16(d, 43, quint16(table.VarCount));
    Jet4WPut16(d, 45, quint16(table.Columns.size()));
    Jet4WPut32(d, 55, table.OwnedMap);
    Jet4WPut32(d, 59, table.FreeMap);
    for (int i = 0; i < table.Columns.size(); ++i) {
        const Jet4WColumn &c = table.Columns.at(i);
        QByteArray e(25, '\0');
        e[0] = char(c.Type);
        Jet4WPut16(e, 5, quint16(i));
        Jet4WPut16(e, 7, quint16(c.Fixed ? 0 : c.VarIndex));
        Jet4WPut16(e, 9, quint16(i));
        const bool text = c.Type == quint8(TKX_JetType::Text) || c.Type == quint8(TKX_JetType::Memo);
        if (text)
            Jet4WPut16(e, 11, 0x0409); // general sort order
        // A Boolean cannot be null: its mask bit, which marks other columns as not null, holds the
        // value itself.
        quint8 flags = c.Fixed ? 0x01 : 0x00;
        if (c.Type != quint8(TKX_JetType::Boolean))
            flags |= 0x02; // may be null
        e[15] = char(flags);
        e[16] = text ? 0x01 : 0x00; // compressed Unicode allowed
        Jet4WPut16(e, 21, quint16(c.FixedOffset));
        Jet4WPut16(e, 23, quint16(c.Length));
        d.append(e);
    }
    // The names follow in the order of the column entries, each led by its length in bytes and
    // without a terminator.
    for (const Jet4WColumn &c : table.Columns) {
        Jet4WAppend16(d, quint16(c.Name.size() * 2));
        for (const QChar ch : c.Name)
            Jet4WAppend16(d, ch.unicode());
    }
    // Written last, when the names have given the stream its full length.
    Jet4WPut32(d, 8, quint32(d.size()));
    return d;
}

void Jet4WWriter::ReserveDefinition(Jet4WTable &table)
{
    // Taken before the table's rows are written, because their pages carry the number of the first
    // definition page as owner.
    const qsizetype length = Definition(table).size();
    int pages = 1;
    // The first page holds 4096 bytes of the stream and each further one 4088. 255 columns with
    // names of 64 characters make 63 + 6375 + 33150 = 39588 bytes, hence 10 pages.
    for (qsizetype covered = Jet4WPage; covered < length; covered += Jet4WPage - 8)
        ++pages;
    if (table.System)
        table.DefinitionPages.append(2);
    else
        table.DefinitionPages.append(Image.AddPage());
    for (int i = 1; i < pages; ++i)
        table.DefinitionPages.append(Image.AddPage());
}

void Jet4WWriter::WriteDefinition(const Jet4WTable &table)
{
    // Built anew, now with the map addresses; the length is still the one for which the pages were
    // reserved.
    const QByteArray d = Definition(table);
    qsizetype position = 0;
    for (int i = 0; i < table.DefinitionPages.size(); ++i) {
        char *page = Image.Page(table.DefinitionPages.at(i));
        // The stream brings the first page's header along; on later pages the copy starts behind
        // the 8 bytes filled in below.
        const qsizetype start = i == 0 ? 0 : 8;
        const qsizetype count = qMin<qsizetype>(Jet4WPage - start, d.size() - position);
        std::memcpy(page + start, d.constData() + position, size_t(count));
        position += count;
        page[0] = 0x02;
        page[1] = 0x01;
        page[2] = 'V';
        page[3] = 'C';
        // The pages form a chain through bytes 4 to 7; 0 marks the last one.
        const quint32 next = i + 1 < table.DefinitionPages.size() ? quint32(table.DefinitionPages.at(i + 1)) : 0;
        qToLittleEndian<quint32>(next, page + 4);
    }
}

// Writes one value that is not null into the row's fixed area; target must have room for
// Jet4WFixedLength bytes. A value that does not fit its type fails the whole build instead of
// being rounded or cut to the range.
bool Jet4WWriter::EncodeFixed(const Jet4WTable &table, const Jet4WColumn &column, const QVariant &value, char *target)
{
    auto bad = [&]() {
        return Fail(QStringLiteral("Ungültiger Wert \"%1\" (%2).").arg(value.toString(), Where(table, column)));
    };
    // Reads a whole number within the limits. A floating-point value must have no fraction: 3.0
    // passes, 3.5 is refused. Its range is checked before the conversion, which is undefined for a
    // value qint64 cannot hold.
    auto integer = [&](qint64 low, qint64 high, qint64 &result) {
        bool ok = false;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            ok = std::isfinite(d) && d == std::trunc(d) && d >= double(low) && d <= double(high);
            result = ok ? qint64(d) : 0;
        } else {
            result = value.toLongLong(&ok);
            ok = ok && result >= low && result <= high;
        }
        return ok;
    };
    qint64 whole = 0;
    switch (column.Type) {
    case quint8(TKX_JetType::Byte):
        if (!integer(0, 255, whole))
            return bad();
        target[0] = char(whole);
        return true;
    case quint8(TKX_JetType::Integer):
        if (!integer(-32768, 32767, whole))
            return bad();
        qToLittleEndian<qint16>(qint16(whole), target);
        return true;
    case quint8(TKX_JetType::Long):
        if (!integer(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), whole))
            return bad();
        qToLittleEndian<qint32>(qint32(whole), target);
        return true;
    case quint8(TKX_JetType::Currency): {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Currency is stored as a 64-bit count of ten-thousandths, so 12.5 becomes 125000. The
        // limit keeps the product at 9.2e18, just below the largest qint64 of about 9.22e18.
        if (!ok || !std::isfinite(d) || std::fabs(d) > 9.2e14)
            return bad();
        qToLittleEndian<qint64>(qRound64(d * 10000.0), target);
        return true;
    }
    case quint8(TKX_JetType::Single): {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Tested after narrowing, so that a finite double too large for a float is refused as
        // well.
        if (!ok || !std::isfinite(float(d)))
            return bad();
        qToLittleEndian<float>(float(d), target);
        return true;
    }
    case quint8(TKX_JetType::Double): {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return bad();
        qToLittleEndian<double>(d, target);
        return true;
    }
    case quint8(TKX_JetType::DateTime): {
        double days = 0;
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid())
                return bad();
            days = TKX_JetDateFromDateTime(dt);
        } else if (value.typeId() == QMetaType::QDate) {
            if (!value.toDate().isValid())
                return bad();
            // A date without a time stands for midnight; UTC keeps daylight saving from moving it.
            days = TKX_JetDateFromDateTime(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
        } else {
            // Other values count as Jet days already: 2.5 is stored as it is and means noon on
            // 1900-01-01.
            bool ok = false;
            days = value.toDouble(&ok);
            if (!ok || !std::isfinite(days))
                return bad();
        }
        qToLittleEndian<double>(days, target);
        return true;
    }
    default:
        return bad();
    }
}

// A memo or long binary value: a 12-byte header (length and kind, address of the long-value row)
// followed by the data itself when it is small.
bool Jet4WWriter::EncodeLong(const Jet4WTable &table, const Jet4WColumn &column, const QByteArray &data,
                             bool inlineAllowed, Jet4WRowPacker &longValues, QByteArray &out)
{
    // The two highest bits of the length field tell the kind of storage, which leaves 30 bits for
    // the length.
    if (data.size() > 0x3FFFFFFF)
        return Fail(QStringLiteral("Der Wert ist zu lang (%1).").arg(Where(table, column)));
    out = QByteArray(Jet4WMemoHeader, '\0');
    const quint32 length = quint32(data.size());
    if (inlineAllowed) {
        Jet4WPut32(out, 0, length | 0x80000000u);
        out.append(data);
        return true;
    }
    // Fits one long-value row: the header holds that row's address, and the row holds nothing but
    // the data.
    if (data.size() <= Jet4WMaxRow) {
        Jet4WPut32(out, 0, length | 0x40000000u);
        Jet4WPut32(out, 4, longValues.Add(data));
        return true;
    }
    // A chain of rows, each led by the address of the next; written from its end.
    quint32 next = 0;
    // Rounded up: 10000 bytes make three chunks of 4076, 4076 and 1848 bytes.
    const qsizetype chunks = (data.size() + Jet4WLongValueChunk - 1) / Jet4WLongValueChunk;
    // Going backwards, the address of the following chunk is known when a row is written. The last
    // chunk gets 0, which cannot be a row's address, as page 0 holds no rows.
    for (qsizetype i = chunks - 1; i >= 0; --i) {
        QByteArray row;
        Jet4WAppend32(row, next);
        row.append(data.mid(i * Jet4WLongValueChunk, Jet4WLongValueChunk));
        next = longValues.Add(row);
    }
    Jet4WPut32(out, 0, length);
    // After the loop, next is the address of the first chunk, where reading begins.
    Jet4WPut32(out, 4, next);
    return true;
}

bool Jet4WWriter::EncodeRow(const Jet4WTable &table, const QVariantList &values, Jet4WRowPacker &longValues,
                            QByteArray &row)
{
    const int columnCount = int(table.Columns.size());
    // One bit per column in column order, rounded up to bytes: 10 columns take 2 bytes, and column
    // 9 is bit 1 of the second.
    const int maskSize = (columnCount + 7) / 8;
    QByteArray mask(maskSize, '\0');
    QByteArray fixed(table.FixedLength, '\0');
    // An entry stays empty for a null column, which still gets its offset in the row.
    QList<QByteArray> variable(table.VarCount);
    // Long values are first measured; those that would make the row too long move to long-value pages.
    QList<int> longColumns;
    for (int i = 0; i < columnCount; ++i) {
        const Jet4WColumn &c = table.Columns.at(i);
        const QVariant &value = values.at(i);
        if (c.Type == quint8(TKX_JetType::Boolean)) {
            // A null Boolean is written as false.
            if (value.isValid() && !value.isNull() && value.toBool())
                mask[i / 8] = char(quint8(mask[i / 8]) | (1 << (i % 8)));
            continue;
        }
        if (!value.isValid() || value.isNull())
            continue;
        mask[i / 8] = char(quint8(mask[i / 8]) | (1 << (i % 8)));
        if (c.Fixed) {
            if (!EncodeFixed(table, c, value, fixed.data() + c.FixedOffset))
                return false;
        } else if (c.Type == quint8(TKX_JetType::Text)) {
            const QString text = value.toString();
            // Length is in bytes, so half of it is the limit in characters: 510 gives 255.
            if (text.size() > c.Length / 2)
                return Fail(QStringLiteral("Der Text \"%1\" ist länger als %2 Zeichen (%3).")
                                .arg(text.left(40))
                                .arg(c.Length / 2)
                                .arg(Where(table, c)));
            variable[c.VarIndex] = Jet4WEncodeText(text);
        } else if (c.Type == Jet4WTypeBinary) {
            const QByteArray bytes = value.toByteArray();
            if (bytes.size() > c.Length)
                return Fail(QStringLiteral("Der Wert ist zu lang (%1).").arg(Where(table, c)));
            variable[c.VarIndex] = bytes;
        } else {
            // Set aside, because whether a long value may stay in the row depends on the size of
            // all the others.
            longColumns.append(i);
        }
    }
    // Counts 2 bytes for the column count, the fixed area, the variable data with its offsets, end
    // mark and count, and the mask. A row with a Long, the text "Ab" and a Boolean comes to 2 + 4
    // + 6 + 1 + 4 = 17 bytes.
    auto rowSize = [&]() {
        qsizetype size = 2 + fixed.size() + 2 * (table.VarCount + 2) + maskSize;
        for (const QByteArray &v : variable)
            size += v.size();
        return size;
    };
    QList<QByteArray> longData;
    for (int i : longColumns) {
        const Jet4WColumn &c = table.Columns.at(i);
        const QByteArray data = c.Type == quint8(TKX_JetType::Memo) ? Jet4WEncodeText(values.at(i).toString())
                                                                   : values.at(i).toByteArray();
        longData.append(data);
        const bool small = data.size() <= Jet4WInlineLongValue;
        // A placeholder as long as the value would be in the row: 12 bytes of header, plus the
        // data when it has at most 64 bytes.
        variable[c.VarIndex] = QByteArray(Jet4WMemoHeader + (small ? data.size() : 0), '\0');
    }
    // Decided once for the row: when the small values do not fit together with the rest, none of
    // them stays inline and each shrinks to its 12-byte header.
    const bool inlineFits = rowSize() <= Jet4WMaxRow;
    for (int k = 0; k < longColumns.size(); ++k) {
        const Jet4WColumn &c = table.Columns.at(longColumns.at(k));
        const bool small = inlineFits && longData.at(k).size() <= Jet4WInlineLongValue;
        if (!EncodeLong(table, c, longData.at(k), small, longValues, variable[c.VarIndex]))
            return false;
    }
    // Still too long with the long values moved out: the fixed, text and binary columns and the
    // headers alone exceed a page. Rows already packed do no harm, as a failed Build hands out no
    // image.
    if (rowSize() > Jet4WMaxRow)
        return Fail(QStringLiteral("Ein Datensatz der Tabelle \"%1\" ist zu groß.").arg(table.Name));

    row.clear();
    row.reserve(rowSize());
    // From here the order is what readers expect: column count, fixed area, variable data, end
    // mark, offsets, their count, mask. In the 17-byte example the text starts at 6 and the end
    // mark says 10.
    Jet4WAppend16(row, quint16(columnCount));
    row.append(fixed);
    QList<int> offsets;
    for (const QByteArray &v : variable) {
        offsets.append(int(row.size()));
        row.append(v);
    }
    if (table.VarCount > 0) {
        Jet4WAppend16(row, quint16(row.size())); // end of the variable data
        // The offsets stand in reverse, the last variable column first; they count from the start
        // of the row.
        for (int i = int(offsets.size()) - 1; i >= 0; --i)
            Jet4WAppend16(row, quint16(offsets.at(i)));
        Jet4WAppend16(row, quint16(table.VarCount));
    }
    row.append(mask);
    return true;
}

bool Jet4WWriter::WriteRows(Jet4WTable &table)
{
    // The first definition page stands for the table as the owner of its pages, so it must be
    // reserved before this runs.
    const quint32 owner = quint32(table.DefinitionPages.first());
    Jet4WRowPacker data(Image, owner, false);
    // A packer of its own keeps long values off the pages of the rows; both take new pages from
    // the same image, so their page numbers may alternate.
    Jet4WRowPacker longValues(Image, owner, true);
    QByteArray row;
    for (const QVariantList &values : *table.Rows) {
        if (!EncodeRow(table, values, longValues, row))
            return false;
        data.Add(row);
        // An address leaves 24 bits for the page number.
        if (Image.PageCount() >= 0xFFFFFF)
            return Fail(QStringLiteral("Die Datenbank wird zu groß."));
    }
    // Only the pages with rows go into the usage map; long-value pages are found through the
    // addresses in the rows.
    table.DataPages = data.Pages;
    return true;
}

void Jet4WWriter::WriteHeader()
{
    // Built apart from the image, so that the fields are set in plain form before a part of them
    // is encoded.
    QByteArray page(Jet4WPage, '\0');
    page[1] = 0x01;
    // 16 bytes are the 15 characters and the closing zero.
    std::memcpy(page.data() + 4, "Standard Jet DB", 16);
    Jet4WPut32(page, 0x14, 1);
    Jet4WPut16(page, 0x3C, 1252);   // code page
    Jet4WPut32(page, 0x3E, 0);      // no encoding of the pages
    Jet4WPut16(page, 0x6E, 0x0409); // sort order
    const double created = TKX_JetDateFromDateTime(QDateTime::currentDateTimeUtc());
    qToLittleEndian<double>(created, page.data() + 0x72);
    // Covers bytes 0x18 to 0x97 and so must come after the code page, sort order and date are set;
    // the signature in front stays readable.
    Jet4WRc4(page, 0x18, 128);
    std::memcpy(Image.Page(0), page.constData(), Jet4WPage);
}

// The usage maps: for each table one map of its data pages and one (empty) map of pages with free
// space. A map is a row: kind 0, the first page it describes, then one bit per page.
bool Jet4WWriter::WriteMaps()
{
    Jet4WRowPacker maps(Image, 0, false);
    QList<QByteArray> rows;
    for (Jet4WTable &table : Tables) {
        // Without data pages the map is just these 5 bytes: kind 0 and first page 0, with no bits.
        QByteArray owned(5, '\0');
        if (!table.DataPages.isEmpty()) {
            const int low = table.DataPages.first();
            const int high = table.DataPages.last();
            Jet4WPut32(owned, 1, quint32(low));
            // The bits span the first to the last data page. Pages 10, 11 and 20 give 2 bytes, 03
            // and 04, since page 20 is bit 2 of the second byte.
            QByteArray bits((high - low) / 8 + 1, '\0');
            for (int p : table.DataPages)
                bits[(p - low) / 8] = char(quint8(bits[(p - low) / 8]) | (1 << ((p - low) % 8)));
            owned.append(bits);
        }
        // A map must fit in one row: 4075 bytes of bits describe 32600 pages. Long-value pages
        // lying between the data pages use up part of that span.
        if (owned.size() > Jet4WMaxRow)
            return Fail(QStringLiteral("Die Tabelle \"%1\" ist zu groß für eine Access-Datenbank.").arg(table.Name));
        // Two rows per table, so the maps of table i are found at 2 * i and 2 * i + 1 below.
        rows.append(owned);
        rows.append(QByteArray(5, '\0'));
    }
    // The first map rows go to page 1, which exists from the start; the packer's pages follow.
    int next = 0;
    QList<quint32> addresses;
    {
        char *page = Image.Page(1);
        page[0] = 0x01;
        page[1] = 0x01;
        int count = 0;
        int freeEnd = Jet4WPage;
        // The same test as in Jet4WRowPacker::Add, done by hand because the packer always begins
        // with a new page.
        while (next < rows.size() && count < Jet4WMaxRowsPerPage &&
               freeEnd - (Jet4WDataHeader + 2 * count) >= rows.at(next).size() + 2) {
            freeEnd -= int(rows.at(next).size());
            std::memcpy(page + freeEnd, rows.at(next).constData(), size_t(rows.at(next).size()));
            qToLittleEndian<quint16>(quint16(freeEnd), page + Jet4WDataHeader + 2 * count);
            addresses.append(quint32(1) << 8 | quint32(count));
            ++count;
            ++next;
        }
        qToLittleEndian<quint16>(quint16(count), page + 12);
        qToLittleEndian<quint16>(quint16(freeEnd - (Jet4WDataHeader + 2 * count)), page + 2);
    }
    // The remaining maps keep their order, so that addresses runs in step with rows.
    for (; next < rows.size(); ++next)
        addresses.append(maps.Add(rows.at(next)));
    for (int i = 0; i < Tables.size(); ++i) {
        Tables[i].OwnedMap = addresses.at(2 * i);
        Tables[i].FreeMap = addresses.at(2 * i + 1);
    }
    return true;
}

// The order of the steps counts. Tables are written before the catalogue, which names their
// definition pages; the maps need the data pages of all tables; and the definitions need the
// addresses of the maps. out is set only when everything has succeeded.
bool Jet4WWriter::Build(const TKX_JetDatabase &db, QByteArray &out)
{
    if (!Prepare(db))
        return false;
    // These three must be the first pages added, since their numbers are fixed.
    Image.AddPage(); // 0: database definition
    Image.AddPage(); // 1: usage maps
    Image.AddPage(); // 2: definition of the catalogue
    for (int i = 1; i < Tables.size(); ++i) {
        Jet4WTable &table = Tables[i];
        ReserveDefinition(table);
        if (!WriteRows(table))
            return false;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Values not set here stay invalid and are written as null. The casts through qint32 turn
    // 0x80000002 into a negative number, because EncodeFixed refuses anything above the signed
    // 32-bit range.
    auto catalogRow = [&](const Jet4WTable &table, quint32 id, quint32 flags) {
        QVariantList row(Tables.first().Columns.size());
        row[0] = qint64(qint32(id));
        row[1] = qint64(qint32(Jet4WTablesContainer));
        row[2] = table.Name;
        row[3] = 1; // a table
        row[4] = now;
        row[5] = now;
        row[7] = qint64(qint32(flags));
        return row;
    };
    // The catalogue lists itself too, under its definition page 2.
    CatalogRows.append(catalogRow(Tables.first(), 2, 0x80000002u));
    // A table's id is the number of its first definition page, which is how readers get from the
    // name to the table.
    for (int i = 1; i < Tables.size(); ++i)
        CatalogRows.append(catalogRow(Tables.at(i), quint32(Tables.at(i).DefinitionPages.first()), 0));
    // Its 17 columns make 63 + 425 + 274 = 762 bytes, which fit the one page set aside for it.
    Tables.first().DefinitionPages = {2}; // the catalogue's definition is small
    if (!WriteRows(Tables.first()))
        return false;
    // Runs after the catalogue's rows, as the catalogue gets a map as well; the pages it adds come
    // last in the file.
    if (!WriteMaps())
        return false;
    for (const Jet4WTable &table : Tables)
        WriteDefinition(table);
    WriteHeader();
    out = Image.Bytes;
    return true;
}

} // namespace

// Builds the whole file in memory before the path is touched, so a database that cannot be written
// leaves an existing file as it was. error may be null; otherwise it gets the message on failure
// and is left alone on success.
bool TKX_WriteJetDatabase(const QString &path, const TKX_JetDatabase &db, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QByteArray bytes;
    {
        Jet4WWriter writer;
        if (!writer.Build(db, bytes))
            return fail(writer.Error);
    }
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit.
    QSaveFile file(path);
    const QString cannotWrite = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(cannotWrite + QLatin1Char(' ') + file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelWriting, which sets an error text of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(cannotWrite + QLatin1Char(' ') + reason);
    }
    // Commit can still fail, for instance when the last buffered bytes do not reach the disk; the
    // old file then remains.
    if (!file.commit())
        return fail(cannotWrite + QLatin1Char(' ') + file.errorString());
    return true;
}
