/*
 * Converts between Windows-1252 bytes and UTF-16 text, splits and joins lines, and reads and
 * writes such files. Decoding makes one character of each byte and encoding one byte of each
 * UTF-16 unit, so buffers are sized from the input's length before any conversion. The table for
 * encoding is built from the one for decoding, which keeps both directions in step. Writing goes
 * through a single function that puts the new content in place of the old only once all of it has
 * been written.
 */
#include "foundation/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Code points of bytes 0x80..0x9F; 0 where Windows-1252 leaves the byte undefined (those map
// to the C1 control of the same number, as Windows does).
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Turns kHigh round on first use: the 27 defined entries become keys, so 0x20AC leads to 0x80 and
// 0x0178 to 0x9F. The undefined ones are skipped, as their 0 would otherwise become a key of its
// own.
const QHash<char16_t, char> &reverseHigh()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 32; ++i)
            if (kHigh[i])
                t.insert(kHigh[i], static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}

// Answers the byte as 0 to 255, or -1 for a character the code page lacks.
int encodeChar(char16_t c)
{
    // In these two ranges character and byte have the same number.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    if (c >= 0x80 && c <= 0x9F) {
        // Only the five undefined bytes pass through as C1 controls.
        const int i = c - 0x80;
        // U+0081 passes as byte 0x81, but U+0080 is refused: byte 0x80 is the euro sign and would
        // be read back as that.
        return kHigh[i] == 0 ? c : -1;
    }
    const auto it = reverseHigh().constFind(c);
    // Where char is signed, byte 0x80 would come out as -128 and look like a failure; the cast
    // keeps it at 128.
    return it == reverseHigh().constEnd() ? -1 : static_cast<unsigned char>(*it);
}

} // namespace

// The caller provides room for size characters at out; no terminating zero is written.
void DecodeWindows1252Into(const char *bytes, qsizetype size, char16_t *out)
{
    const auto decodeOne = [bytes, out](qsizetype at) {
        const auto b = static_cast<unsigned char>(bytes[at]);
        // Byte 0x93 takes entry 0x13 of the table, U+201C; byte 0x81 has a 0 there and keeps its
        // number.
        out[at] = b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b);
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Blocks of sixteen bytes without any of 0x80..0x9F, which is nearly all of a plan file,
    // are the same numbers as characters: widened in one go; other blocks byte by byte.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        // The top three bits of a byte are 100 exactly for 0x80 to 0x9F: 0x9F & 0xE0 is 0x80,
        // while 0xA0 & 0xE0 is 0xA0.
        const __m128i c1 = _mm_cmpeq_epi8(_mm_and_si128(block, _mm_set1_epi8(char(0xE0))),
                                          _mm_set1_epi8(char(0x80)));
        if (_mm_movemask_epi8(c1) != 0) {
            for (qsizetype k = i; k < i + 16; ++k)
                decodeOne(k);
            continue;
        }
        // Interleaving with zero bytes puts each byte in the low half of a 16-bit character, 0x41
        // becoming 0x0041. Sixteen bytes fill two registers, hence the second store eight
        // characters further on.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(block, zero));
    }
#endif
    // The last bytes that do not fill a block, or the whole input where SSE2 is not available.
    for (; i < size; ++i)
        decodeOne(i);
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString out;
    // Sized before decoding, because DecodeWindows1252Into writes into existing storage and does
    // not grow it.
    out.resize(bytes.size());
    DecodeWindows1252Into(bytes.constData(), bytes.size(), reinterpret_cast<char16_t *>(out.data()));
    return out;
}

namespace {

// The longest name of one file the systems we run on allow, in bytes of the name's encoding.
constexpr int kMaxFileNameBytes = 255;

// Writes the characters as bytes from out on; answers the position after the last byte. Runs
// of ASCII, which most of a file is, go sixteen characters at a time.
char *EncodeInto(QStringView text, char *out)
{
    const char16_t *c16 = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (i + 16 <= n) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c16 + i));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c16 + i + 8));
            // The mask keeps the bits that no ASCII character has, so the result is zero in all
            // eight lanes only if all sixteen characters are below 0x80.
            const __m128i nonAscii = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(nonAscii, _mm_setzero_si128())) == 0xFFFF) {
                // Packing clamps values above 255, which cannot occur here after the test.
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(low, high));
                out += 16;
                i += 16;
                continue;
            }
        }
#endif
        // A block that fails the test advances by one character and is then tried again, so the
        // fast path resumes soon after the character that stopped it.
        const char16_t c = c16[i++];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else {
            const int b = encodeChar(c);
            *out++ = b < 0 ? '?' : static_cast<char>(b);
        }
    }
    return out;
}

} // namespace

QByteArray EncodeWindows1252(const QString &text)
{
    // May start uninitialised because encoding fills exactly one byte per UTF-16 unit.
    QByteArray out(text.size(), Qt::Uninitialized);
    EncodeInto(text, out.data());
    return out;
}

// The buffer at out needs text.size() bytes. The position returned lets a caller append the next
// piece directly, as EncodeWindows1252Lines does with EncodeInto.
char *EncodeWindows1252Into(QStringView text, char *out)
{
    return EncodeInto(text, out);
}

QByteArray EncodeWindows1252Lines(const QStringList &lines)
{
    // Two bytes are added per line for CR LF, the last line included: "ab" and an empty line take
    // 4 + 2 = 6 bytes. This sum must match what the second loop writes, since nothing checks the
    // buffer there.
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QByteArray out(size, Qt::Uninitialized);
    char *p = out.data();
    for (const QString &line : lines) {
        p = EncodeInto(line, p);
        *p++ = '\r';
        *p++ = '\n';
    }
    return out;
}

// Tells beforehand whether encoding would put a "?" in place of some character; an empty text
// fits.
bool FitsWindows1252(const QString &text)
{
    for (const QChar ch : text)
        if (encodeChar(ch.unicode()) < 0)
            return false;
    return true;
}

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    // An estimate that suits LF and CR LF files; with lone CRs the list grows as needed.
    lines.reserve(text.count(u'\n') + 1);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF is one line end, so its LF is skipped; otherwise an empty line would appear
            // after each line.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A line end at the close of the text opens no further line: "a", CR LF gives one line, and an
    // empty text gives none. Empty lines in between are kept.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// The last line gets its CR LF too, so SplitTextLines returns the same list as long as no line
// holds a line break itself.
QString JoinCrLf(const QStringList &lines)
{
    QString out;
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const QString &l : lines) {
        out += l;
        out += QStringLiteral("\r\n");
    }
    return out;
}

std::optional<QString> ReadTextFile(const QString &path)
{
    QFile f(path);
    // No value means the file could not be opened; an empty file gives an empty text instead.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DecodeWindows1252(f.readAll());
}

std::optional<QStringList> ReadTextFileLines(const QString &path)
{
    const auto text = ReadTextFile(path);
    if (!text)
        return std::nullopt;
    return SplitTextLines(*text);
}

// Looks at the path before the error code, because the path often names a cause that the code
// leaves general. The order matters: a folder is reported as such before the tests for a missing
// parent or write protection.
QString FileErrorText(const QFileDevice &file, const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("Der Dateiname %1 bezeichnet einen Ordner.").arg(QDir::toNativeSeparators(path));
    // The system's limit on one name (in its encoding); the file cannot come into being at all.
    if (QFile::encodeName(info.fileName()).size() > kMaxFileNameBytes)
        return QStringLiteral("Der Dateiname %1 ist zu lang: ein Dateiname darf höchstens %2 Byte lang sein.")
            .arg(QDir::toNativeSeparators(path))
            .arg(kMaxFileNameBytes);
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("Der Ordner %1 ist nicht vorhanden.").arg(QDir::toNativeSeparators(info.absolutePath()));
    // Write protection does not explain a failed read, so a read error passes on to the switch.
    if (info.exists() && !info.isWritable() && file.error() != QFileDevice::ReadError)
        return QStringLiteral("Die Datei %1 ist schreibgeschützt.").arg(QDir::toNativeSeparators(path));
    switch (file.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(QDir::toNativeSeparators(path));
    case QFileDevice::ResourceError:
        return QStringLiteral("Auf dem Datenträger ist nicht genug Speicherplatz frei.");
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("Zugriff verweigert: im Ordner %1 kann die Datei nicht angelegt werden.")
            .arg(QDir::toNativeSeparators(info.absolutePath()));
    case QFileDevice::RenameError:
        return QStringLiteral("Die neue Datei kann nicht an die Stelle von %1 treten.").arg(QDir::toNativeSeparators(path));
    default:
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(path));
    }
}

bool WriteFileAtomic(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    // Checked before opening, so that a missing folder gets its own message. The error pointer may
    // be null here and below.
    if (!info.absoluteDir().exists()) {
        if (error)
            *error = QStringLiteral("Verzeichnis nicht vorhanden: %1").arg(info.absolutePath());
        return false;
    }
    // QSaveFile writes to a temporary file and renames it over the target on commit, so any return
    // before that leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = FileErrorText(file, path);
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = FileErrorText(file, path);
        // Comes after the error text is taken, since cancelling sets an error of its own.
        file.cancelWriting();
        return false;
    }
    // Success is known only here: data still buffered is written and the rename takes place, and
    // either may fail.
    if (!file.commit()) {
        if (error)
            *error = FileErrorText(file, path);
        return false;
    }
    return true;
}

bool WriteTextFileLines(const QString &path, const QStringList &lines, QString *error)
{
    // Characters outside the code page are written as "?" without an error; FitsWindows1252 can
    // tell beforehand.
    return WriteFileAtomic(path, EncodeWindows1252Lines(lines), error);
}
