/*
 * Reads a file of 80-character records in code page 850 and builds a list of sections and items
 * with prices, durations and costs per day. TGAEBInterface keeps the lines in memory: OpenFile
 * walks them once for the header records and the status, then goes back to the start, and
 * ReadItemRecord walks them again record by record. ParseLine cuts a line into the fields of a
 * record object. TGAEB_ImportItemList drives the reader: OpenHeader is optional, LoadItems builds
 * the items, and SaveCostsPerDay writes the costs to a side file that a later LoadItems reads.
 */
#include "exchange/gaeb90_reader.h"

#include "foundation/file_lookup.h"
#include "foundation/ini_file.h"
#include "foundation/number_format.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iconv.h>

namespace
{

constexpr int kGaebLineLength = 80;
const char *const kGaebCostSection = "GAEB Kosten pro Tag";

QString GaebLinePrefix(int fileLine)
{
    return QStringLiteral("Zeile %1: ").arg(fileLine);
}

// A decimal number as the format writes it: a sign, digits and at most one decimal point or
// comma. Locale-free, since the file's numbers do not follow the user's settings.
bool GaebReadDecimal(const QString &text, double *value)
{
    int pos = 0;
    const int size = static_cast<int>(text.size());
    if (pos < size && (text[pos] == u'+' || text[pos] == u'-'))
        ++pos;
    int digits = 0;
    bool separator = false;
    QString plain = text.left(pos);
    // The first point or comma becomes a point and a second one is refused: -12,5 turns into
    // -12.5, while 1.234,5 fails at the comma.
    for (; pos < size; ++pos) {
        const QChar c = text[pos];
        if (c >= u'0' && c <= u'9') {
            ++digits;
            plain += c;
        } else if ((c == u'.' || c == u',') && !separator) {
            separator = true;
            plain += u'.';
        } else {
            return false;
        }
    }
    // A lone sign or separator is no number.
    if (digits == 0)
        return false;
    bool ok = false;
    *value = plain.toDouble(&ok);
    return ok && std::isfinite(*value);
}

// Whether an ordinal number can stand as a key of the side file. The ordinal comes from outside:
// one holding a line break, "=" or a leading "[" or ";" would read back as another key, a
// section or a comment, so its cost is neither kept nor looked up.
bool GaebCostKeyUsable(const QString &ordinal)
{
    return !ordinal.isEmpty() && !ordinal.contains(u'=') && !ordinal.contains(u'\r')
           && !ordinal.contains(u'\n') && !ordinal.startsWith(u'[') && !ordinal.startsWith(u';');
}

} // namespace

QString DecodeGaebOem(const QByteArray &bytes)
{
    // Naming the byte order keeps iconv from writing a byte order mark, which would shift the
    // columns by one.
    iconv_t cd = iconv_open("UTF-16LE", "CP850");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    // Each byte of the code page becomes one 16-bit unit, so twice the input size is enough.
    QByteArray out(bytes.size() * 2 + 4, '\0');
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Latin-1 also gives one character for each byte, so the columns stay in place even when the
    // conversion fails.
    if (done == static_cast<size_t>(-1))
        return QString::fromLatin1(bytes);
    const qsizetype units = (out.size() - static_cast<qsizetype>(outLeft)) / 2;
    return QString(reinterpret_cast<const QChar *>(out.constData()), units);
}

bool TGAEB_BaseField::ParseLine(const QString &line)
{
    if (line.size() != kGaebLineLength)
        return false;
    // The line is two characters of record type, 72 of data and six of line number.
    bool ok = false;
    const int number = line.mid(74, 6).trimmed().toInt(&ok);
    if (!ok)
        return false;
    const QString type = line.left(2);
    // A record class with an empty own type takes any record; the others refuse foreign ones.
    if (!OwnType().isEmpty() && type != OwnType())
        return false;
    // Nothing is changed before this point, so a refused line leaves the values of the previous
    // record in place.
    RecordType = type;
    Data = line.mid(2, 72);
    LineNumber = number;
    // Record objects are used again for line after line, so the fault of an earlier line must be
    // cleared before ReadFields.
    BadNumber = false;
    BadNumberText.clear();
    ReadFields();
    return true;
}

QString TGAEB_BaseField::Columns(int first, int last) const
{
    // Columns count from 1 over the whole line, and Data begins at column 3: Columns(11, 12) takes
    // two characters from index 8 of Data.
    return Data.mid(first - 3, last - first + 1);
}

double TGAEB_BaseField::Number(int first, int last, double divisor)
{
    const QString text = Columns(first, last).trimmed();
    if (text.isEmpty())
        return 0;
    double value = 0;
    if (!GaebReadDecimal(text, &value)) {
        // Only the first bad number of a record is kept for the message; a later one still reads
        // as 0.
        if (!BadNumber) {
            BadNumber = true;
            BadNumberText = text;
        }
        return 0;
    }
    // The divisor puts in the decimals that the file leaves out: 00000012500 with a divisor of
    // 1000 is 12.5.
    return value / divisor;
}

void TGAEB_ZA00::ReadFields()
{
    ExchangePhase = Columns(11, 12);
    FileVersion = Columns(72, 73);
}

void TGAEB_ZA02::ReadFields()
{
    Designation = Columns(3, 62);
}

void TGAEB_ZA03::ReadFields()
{
    Client = Columns(3, 62);
}

void TGAEB_ZA08::ReadFields()
{
    Currency = Columns(3, 8);
}

void TGAEB_ZA11::ReadFields()
{
    Ordinal = Columns(3, 11);
}

void TGAEB_ZA12::ReadFields()
{
    Title = Columns(3, 42);
}

void TGAEB_ZA21::ReadFields()
{
    Ordinal = Columns(3, 11);
    Quantity = Number(24, 34, 1000);
    Unit = Columns(35, 38);
}

void TGAEB_ZA23::ReadFields()
{
    UnitPricePart = Number(13, 22, 100);
    Price = Number(25, 36, 100);
}

void TGAEB_ZA25::ReadFields()
{
    Text = Columns(3, 72);
}

void TGAEB_ZA30::ReadFields()
{
    // Whole ten-thousandths of an hour; anything else reads as 0.
    const QString text = Columns(3, 12).trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok && !text.isEmpty()) {
        BadNumber = true;
        BadNumberText = text;
    }
    // 25000 gives 2.5 hours. An empty field gives 0 without being reported.
    Hours = ok ? static_cast<double>(value) / 10000.0 : 0.0;
}

void TGAEB_ZA32::ReadFields()
{
    Ordinal = Columns(3, 11);
    AmountSign = Columns(12, 12);
    Amount = Number(13, 24, 100);
    // Six implied decimals: 0950000 reads as 0.95.
    Factor = Number(25, 31, 1000000);
    AdditionSign = Columns(32, 32);
    Addition = Number(33, 44, 100);
}

void TGAEB_ZA99::ReadFields()
{
    Total = Number(3, 14, 100);
}

void TGAEBInterface::Problem(const QString &text)
{
    const QString message = GaebLinePrefix(FileLine) + text;
    // OpenFile and the item walk both pass over the same lines, so the same message can come up
    // twice; it is listed once.
    if (!Problems.contains(message))
        Problems.append(message);
}

bool TGAEBInterface::ParseInto(TGAEB_BaseField &record)
{
    if (!record.ParseLine(RawLine))
        return false;
    // A bad number is reported but does not refuse the record.
    if (record.BadNumber)
        Problem(QStringLiteral("Der Satz %1 enthält die ungültige Zahl \"%2\"; sie wird als 0 gelesen.")
                    .arg(record.RecordType, record.BadNumberText));
    return true;
}

int TGAEBInterface::OpenFile(const QString &fileName)
{
    CloseFile();
    Problems.clear();
    m_lines.clear();
    m_next = 0;
    FileLine = 0;
    RecordType.clear();
    LineNumber = 0;
    if (!QFileInfo::exists(fileName)) {
        Status = -5;
        return Status;
    }
    std::FILE *file = std::fopen(QFile::encodeName(fileName).constData(), "rb");
    if (!file) {
        Status = errno;
        return Status;
    }
    QByteArray bytes;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, static_cast<qsizetype>(got));
    // The error code is saved before fclose, which may change errno.
    const int readError = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (readError != 0) {
        Status = readError;
        return Status;
    }

    for (QByteArray &line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines.push_back(line);
    }
    // Nothing after the last line end, and the end-of-file mark of DOS editors, are no lines.
    while (!m_lines.empty() && (m_lines.back().isEmpty() || m_lines.back() == "\x1a"))
        m_lines.pop_back();

    // From here on 0 means that no line was at fault, 1 a short line or a header record that was
    // refused, and 2 a line number that is no integer. A 2 replaces a 1, but a 1 is set only over
    // a 0.
    Status = 0;
    Opened = true;
    Designation.clear();
    while (m_next < m_lines.size()) {
        // The loop condition ensures that there is a line, so false can only mean a bad line
        // number. ReadLine has already moved on, and the loop still ends.
        if (!ReadLine()) {
            Status = 2;
            continue;
        }
        if (RecordType.isEmpty()) {
            if (Status == 0)
                Status = 1;
            continue;
        }
        bool parsed = true;
        if (RecordType == QLatin1String("00")) {
            parsed = ParseInto(ZA00);
        } else if (RecordType == QLatin1String("02")) {
            // Several records of this type add up in Designation, while ZA02 keeps only the last
            // one.
            parsed = ParseInto(ZA02);
            if (parsed)
                Designation.append(ZA02.Designation.trimmed());
        } else if (RecordType == QLatin1String("03")) {
            parsed = ParseInto(ZA03);
        } else if (RecordType == QLatin1String("06")) {
            parsed = ParseInto(ZA06);
        } else if (RecordType == QLatin1String("08")) {
            parsed = ParseInto(ZA08);
        } else if (RecordType == QLatin1String("99")) {
            parsed = ParseInto(ZA99);
        }
        if (!parsed && Status == 0)
            Status = 1;
    }
    // Taken before the reset below: the number written in the last record that could be read, not
    // a count of lines.
    LastLineNumber = LineNumber;
    m_next = 0;
    FileLine = 0;
    RecordType.clear();
    LineNumber = 0;
    return Status;
}

bool TGAEBInterface::ReadLine()
{
    if (m_next >= m_lines.size())
        return false;
    // Longer lines are cut to 80 bytes. The index has already moved on, so it serves as the line
    // number counted from 1.
    const QByteArray bytes = m_lines[m_next++].left(kGaebLineLength);
    FileLine = static_cast<int>(m_next);
    RawLine = DecodeGaebOem(bytes);
    if (bytes.size() < kGaebLineLength) {
        // A short line is no record: it is reported and passed over, and the walk does not take
        // it for another record of the type before it.
        Problem(QStringLiteral("Der Satz ist kürzer als 80 Zeichen."));
        RecordType.clear();
        return true;
    }
    if (!Base.ParseLine(RawLine)) {
        Problem(QStringLiteral("Die Zeilennummer \"%1\" ist keine ganze Zahl.").arg(RawLine.mid(74, 6)));
        RecordType.clear();
        return false;
    }
    RecordType = Base.RecordType;
    LineNumber = Base.LineNumber;
    return true;
}

bool TGAEBInterface::ReadItemRecord()
{
    if (!Opened)
        return false;
    // A bad line number would end the walk just as the end of the lines does. LoadItems reads
    // items only after OpenFile returned 0, which rules such lines out.
    if (!ReadLine())
        return false;
    // An empty type becomes 0 and matches no case; the result is still true, so the caller goes on
    // to the next line.
    const int type = RecordType.toInt();
    switch (type) {
    case 11: ParseInto(ZA11); break;
    case 12: ParseInto(ZA12); break;
    case 21: ParseInto(ZA21); break;
    case 23: ParseInto(ZA23); break;
    case 25: ParseInto(ZA25); break;
    case 30: ParseInto(ZA30); break;
    case 31: ParseInto(ZA31); break;
    case 32: ParseInto(ZA32); break;
    default: break;
    }
    return true;
}

void TGAEBInterface::CloseFile()
{
    // OpenFile has already closed the file on disk. This only stops ReadItemRecord; the lines stay
    // in memory until the next OpenFile.
    Opened = false;
}

void TGAEB_ImportItem::SetCostPerDay(double value)
{
    CostPerDay = value;
    // A price of 12000 at 800 a day gives 15 days; 500 at 800 gives 0.625, which is raised to 1.
    // Price is taken as it stands at the call, so it has to be set first.
    DurationDays = value > 0 ? Price / value : 1;
    // Written as a negation so that a result that is not a number also becomes 1.
    if (!(DurationDays >= 1))
        DurationDays = 1;
}

int TGAEB_ImportItem::WholeDays() const
{
    // The cap keeps the value within the range of int.
    const double days = std::min(DurationDays, 1e9);
    // nearbyint rounds in the default mode: halves to the even neighbour.
    return static_cast<int>(std::nearbyint(days));
}

TGAEB_ImportItemList::TGAEB_ImportItemList() = default;

TGAEB_ImportItemList::~TGAEB_ImportItemList()
{
    Reader.CloseFile();
    ClearItems();
    Designation.clear();
}

QString TGAEB_ImportItemList::SideFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    // Only the last suffix is replaced: a.b.x becomes a.b.PGK.
    const QString base = info.completeBaseName();
    const QString folder = info.path();
    // QFileInfo gives "." as the path of a bare file name; it is left out unless the caller wrote
    // it.
    return (folder == QLatin1String(".") && !fileName.startsWith(QLatin1String("./")) ? QString() : folder + u'/')
           + base + QStringLiteral(".PGK");
}

void TGAEB_ImportItemList::TakeHeader()
{
    ZA00 = Reader.ZA00;
    ZA02 = Reader.ZA02;
    ZA03 = Reader.ZA03;
    ZA06 = Reader.ZA06;
    ZA08 = Reader.ZA08;
    LineCount = Reader.LastLineNumber;
    Designation = Reader.Designation;
}

bool TGAEB_ImportItemList::OpenHeader(const QString &fileName)
{
    const int result = Reader.OpenFile(fileName);
    OpenResult = result;
    // Any status but 0 refuses the file, even when a single line is short.
    if (result != 0) {
        Reader.CloseFile();
        HeaderRead = false;
        return false;
    }
    FileName = fileName;
    TakeHeader();
    HeaderRead = true;
    return true;
}

void TGAEB_ImportItemList::ClearItems()
{
    while (!m_items.empty())
        m_items.pop_back();
}

TGAEB_ImportItem *TGAEB_ImportItemList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

int TGAEB_ImportItemList::IndexOfOrdinal(const QString &ordinal) const
{
    // When an ordinal occurs twice the first entry is found, so subsections and totals go to that
    // one.
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)]->Ordinal == ordinal)
            return i;
    return -1;
}

bool TGAEB_ImportItemList::HasChildren(int position) const
{
    for (const auto &item : m_items)
        if (item->Parent == position)
            return true;
    return false;
}

bool TGAEB_ImportItemList::LoadItems(const QString &fileName)
{
    // After OpenHeader the reader is already open and back at its first line, so the file is not
    // read again. The name passed here must then be the one given to OpenHeader, as the two are
    // not compared.
    if (!HeaderRead) {
        OpenResult = Reader.OpenFile(fileName);
        if (OpenResult != 0) {
            Reader.CloseFile();
            return false;
        }
    }
    Busy = true;
    FileName = fileName;
    CostFileName = SideFileName(fileName);
    // A side file copied from a system that ignores letter case may be spelt otherwise.
    const QString existingCosts = FindExistingFile(CostFileName);
    if (!existingCosts.isEmpty())
        CostFileName = existingCosts;
    const TKX_IniFile costs(CostFileName);
    const QString costSection = QString::fromLatin1(kGaebCostSection);
    // A result of 0 means no usable cost: the key is missing, its text is no number, or the number
    // is not positive. SetCostPerDay then makes the duration one day.
    auto storedCost = [&](const QString &ordinal) {
        if (!GaebCostKeyUsable(ordinal))
            return 0.0;
        const std::optional<double> value = TryStrToFloat(costs.ReadString(costSection, ordinal).trimmed());
        return value && std::isfinite(*value) && *value > 0 ? *value : 0.0;
    };
    TakeHeader();

    TGAEBInterface &r = Reader;
    auto typeIs = [&r](int a, int b = -1, int c = -1, int d = -1, int e = -1, int f = -1) {
        // Short lines have an empty record type and match nothing, so the searches pass over them.
        if (r.RecordType.isEmpty())
            return false;
        const int type = r.RecordType.toInt();
        return type == a || type == b || type == c || type == d || type == e || type == f;
    };
    // The section that the next items belong to; items before the first section are left out.
    int section = -1;
    // Ids also serve as positions in m_items, since Parent is compared with either. That holds
    // when the list is empty on entry.
    int nextId = 0;
    bool cancelled = false;
    bool more = r.ReadItemRecord();
    while (more) {
        // The progress callback is where a caller with a user interface gets its turn (and
        // may ask to cancel): the reader runs no event loop.
        if (OnProgress)
            OnProgress(r.LineNumber);
        if (m_cancel) {
            // The entries read so far stay in the list; the caller learns of the cancelling from
            // the result.
            cancelled = true;
            break;
        }
        while (more && !typeIs(11, 21, 30, 32))
            more = r.ReadItemRecord();
        if (!more)
            break;
        // Whether the walk already stands on a record that was not yet looked at.
        bool standing = false;
        if (typeIs(11)) {
            auto entry = std::make_unique<TGAEB_ImportItem>();
            entry->Id = nextId;
            entry->Ordinal = r.ZA11.Ordinal.trimmed();
            // The parent's ordinal is the own one without its last two characters: 010203 belongs
            // under 0102. Two characters or fewer, or a parent not found, make a top-level
            // section.
            entry->Parent = entry->Ordinal.size() > 2 ? IndexOfOrdinal(entry->Ordinal.chopped(2)) : -1;
            TGAEB_ImportItem *added = entry.get();
            m_items.push_back(std::move(entry));
            section = nextId;
            // A section without title does not swallow the next section, item or total.
            do
                more = r.ReadItemRecord();
            while (more && !typeIs(12, 11, 21, 32));
            if (more && typeIs(12))
                added->Caption = r.ZA12.Title.trimmed();
            else
                standing = more;
            added->SetCostPerDay(storedCost(added->Ordinal));
            ++nextId;
        } else if (typeIs(21) && IncludeItems && section >= 0) {
            auto entry = std::make_unique<TGAEB_ImportItem>();
            entry->Id = nextId;
            entry->Ordinal = r.ZA21.Ordinal.trimmed();
            entry->Parent = section;
            const QString suffix = QStringLiteral("(%1 %2)").arg(FloatToStrNumber(r.ZA21.Quantity, 2),
                                                                 r.ZA21.Unit.trimmed());
            // The searches below also stop at the next section, item or total, which then starts
            // the next round: an item without prices, time or text does not swallow its successor.
            auto readUntil = [&](int a, int b, int c) {
                do
                    more = r.ReadItemRecord();
                while (more && !typeIs(a, b, c, 11, 21, 32));
            };
            // Price, time and text are expected in this order. Each search stops at the later
            // kinds too, so a missing record does not cost the ones behind it.
            readUntil(23, 30, 25);
            if (more && typeIs(23)) {
                entry->Price = r.ZA23.Price;
                readUntil(25, 30, 25);
            }
            if (more && typeIs(30)) {
                entry->DurationHours = r.ZA30.Hours;
                readUntil(25, 25, 25);
            }
            QStringList text;
            // Text records that follow each other directly form one caption. The record that ends
            // the run has not been looked at yet.
            while (more && typeIs(25)) {
                text.append(r.ZA25.Text.trimmed());
                more = r.ReadItemRecord();
            }
            standing = more;
            entry->Caption = (text.join(u' ').trimmed() + u' ' + suffix).trimmed();
            // Comes after the price was set, because the duration is computed from it.
            entry->SetCostPerDay(storedCost(entry->Ordinal));
            m_items.push_back(std::move(entry));
            ++nextId;
        } else if (typeIs(32) && section >= 0) {
            const int found = IndexOfOrdinal(r.ZA32.Ordinal.trimmed());
            if (found >= 0) {
                // Items after a total belong to the section it names, until the next section
                // begins.
                section = found;
                TGAEB_ImportItem *total = GetItem(found);
                // A factor of 0 counts as none. An amount of 1000 with factor 0.95 and a deduction
                // of 50 gives 950 and then 900; the amount's own sign is applied before the
                // addition.
                double price = r.ZA32.Factor > 0 ? r.ZA32.Amount * r.ZA32.Factor : r.ZA32.Amount;
                if (r.ZA32.AmountSign == QLatin1String("-"))
                    price = -price;
                if (r.ZA32.Addition > 0)
                    price += r.ZA32.AdditionSign == QLatin1String("-") ? -r.ZA32.Addition : r.ZA32.Addition;
                total->Price = price;
            }
        }
        // A record that a search stopped at must not be skipped, so it starts the next round.
        // Otherwise the current one is used up or was taken by no branch, and the walk moves on.
        if (!standing && more)
            more = r.ReadItemRecord();
    }
    r.CloseFile();
    // The reader has been walked through, so the next LoadItems has to open the file again.
    HeaderRead = false;
    Busy = false;
    return !cancelled;
}

bool TGAEB_ImportItemList::SaveCostsPerDay()
{
    // Prefers the name that LoadItems settled on, so that a side file spelt in other letter case
    // is updated and no second one appears beside it.
    TKX_IniFile ini(CostFileName.isEmpty() ? SideFileName(FileName) : CostFileName);
    const QString section = QString::fromLatin1(kGaebCostSection);
    for (const auto &item : m_items)
        if (GaebCostKeyUsable(item->Ordinal))
            ini.WriteString(section, item->Ordinal, FloatToStr(item->CostPerDay));
    return ini.Save();
}
