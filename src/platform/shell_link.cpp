/*
 * Builds and parses the binary shell link format, keeping only the target path and the working
 * folder. Saving lays the whole link out in memory first and then writes it in one go; loading
 * reads the file whole and parses the bytes. The parser walks a single position through the
 * optional parts in file order, guided by the flag word of the header, so each part that is
 * present must be stepped over exactly for the next one to be found. Numbers and texts after the
 * fixed header go through a bounds-checked reader that yields nullopt instead of reading outside
 * the bytes.
 */
#include "platform/shell_link.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QtEndian>

namespace
{
constexpr quint32 kHeaderSize = 0x4C;
constexpr quint8 kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// Each bit says that an optional part is present, except IsUnicode, which sets the character width
// of the counted texts. The writer sets 0x02, 0x10 and 0x80, so its flag word is 0x92.
enum : quint32 {
    HasLinkTargetIDList = 0x01,
    HasLinkInfo = 0x02,
    HasName = 0x04,
    HasRelativePath = 0x08,
    HasWorkingDir = 0x10,
    HasArguments = 0x20,
    HasIconLocation = 0x40,
    IsUnicode = 0x80,
};
constexpr quint32 kFileAttributeDirectory = 0x10;
constexpr quint32 kLinkInfoHeaderSize = 0x24; // with the UTF-16 offsets
constexpr quint32 kVolumeIdSize = 0x11;       // the fixed part and an empty label

void PutU16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void PutU32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// Falls back to Latin-1 when Qt offers no Windows-1252 converter. Characters outside the code page
// do not survive here; the UTF-16 copy of the path written beside it keeps them.
QByteArray Ansi(const QString &text)
{
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toLatin1();
    return bytes;
}

QByteArray Utf16(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        PutU16(bytes, c.unicode());
    return bytes;
}

// Bounds-checked reads of little-endian values.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}
    std::optional<quint16> U16(qsizetype at) const
    {
        if (at < 0 || at + 2 > m_bytes.size())
            return std::nullopt;
        return qFromLittleEndian<quint16>(m_bytes.constData() + at);
    }
    std::optional<quint32> U32(qsizetype at) const
    {
        if (at < 0 || at + 4 > m_bytes.size())
            return std::nullopt;
        return qFromLittleEndian<quint32>(m_bytes.constData() + at);
    }
    // A NUL-terminated Windows-1252 text starting at, ending before limit.
    std::optional<QString> AnsiZ(qsizetype at, qsizetype limit) const
    {
        if (at < 0 || at >= limit || limit > m_bytes.size())
            return std::nullopt;
        const qsizetype end = m_bytes.indexOf('\0', at);
        // The search runs to the end of the whole array, so a NUL found at or after limit belongs
        // to a later part and does not end this text.
        if (end < 0 || end >= limit)
            return std::nullopt;
        const QByteArray raw = m_bytes.mid(at, end - at);
        QStringDecoder decoder("windows-1252");
        return decoder.isValid() ? QString(decoder.decode(raw)) : QString::fromLatin1(raw);
    }
    // A NUL-terminated UTF-16 text.
    std::optional<QString> Utf16Z(qsizetype at, qsizetype limit) const
    {
        QString text;
        for (qsizetype p = at; p + 2 <= limit; p += 2) {
            const std::optional<quint16> c = U16(p);
            if (!c)
                return std::nullopt;
            if (*c == 0)
                return text;
            text.append(QChar(*c));
        }
        // The limit came before a terminator: the text counts as broken and is not returned cut
        // short.
        return std::nullopt;
    }
    qsizetype Size() const { return m_bytes.size(); }

private:
    // Only a reference, so the array must outlive the reader.
    const QByteArray &m_bytes;
};
} // namespace

QByteArray ShellLinkBytes(const TKX_ShellLink &link)
{
    QByteArray bytes;
    PutU32(bytes, kHeaderSize);
    bytes.append(reinterpret_cast<const char *>(kLinkClsid), 16);
    PutU32(bytes, HasLinkInfo | HasWorkingDir | IsUnicode);
    PutU32(bytes, kFileAttributeDirectory);
    bytes.append(QByteArray(24, '\0')); // creation, access and write times
    PutU32(bytes, 0);                   // file size
    PutU32(bytes, 0);                   // icon index
    PutU32(bytes, 1);                   // show normal
    PutU16(bytes, 0);                   // hot key
    bytes.append(QByteArray(10, '\0')); // reserved

    // The link info: a volume without label, the target as local base path, no suffix.
    const QByteArray ansiPath = Ansi(link.TargetPath) + '\0';
    // The length is given because a bare literal would be taken as a C string and end at its NUL,
    // giving an empty array.
    const QByteArray ansiSuffix("\0", 1);
    const QByteArray widePath = Utf16(link.TargetPath) + QByteArray(2, '\0');
    const QByteArray wideSuffix(2, '\0');
    // Offsets count from the start of the link info, not of the file, and must follow the order of
    // the appends below. For the target "C:\A": volume at 36, path at 53 (5 bytes with its NUL),
    // suffix at 58, wide path at 59 (10 bytes), wide suffix at 69, total size 71.
    const quint32 volumeAt = kLinkInfoHeaderSize;
    const quint32 pathAt = volumeAt + kVolumeIdSize;
    const quint32 suffixAt = pathAt + quint32(ansiPath.size());
    const quint32 widePathAt = suffixAt + quint32(ansiSuffix.size());
    const quint32 wideSuffixAt = widePathAt + quint32(widePath.size());
    const quint32 infoSize = wideSuffixAt + quint32(wideSuffix.size());
    PutU32(bytes, infoSize);
    PutU32(bytes, kLinkInfoHeaderSize);
    PutU32(bytes, 1); // volume and local base path
    PutU32(bytes, volumeAt);
    PutU32(bytes, pathAt);
    PutU32(bytes, 0); // no network part
    PutU32(bytes, suffixAt);
    PutU32(bytes, widePathAt);
    PutU32(bytes, wideSuffixAt);
    PutU32(bytes, kVolumeIdSize);
    PutU32(bytes, 3); // a fixed drive
    PutU32(bytes, 0); // serial number
    // Offset of the label within the volume part: 16 bytes of fixed fields, then the single NUL
    // appended next, which together make kVolumeIdSize.
    PutU32(bytes, 0x10);
    bytes.append('\0');
    bytes.append(ansiPath);
    bytes.append(ansiSuffix);
    bytes.append(widePath);
    bytes.append(wideSuffix);

    // The count is in UTF-16 units, not bytes, and no terminator follows: "C:\A" gives the count 4
    // and then 8 bytes.
    PutU16(bytes, quint16(link.WorkingDir.size()));
    bytes.append(Utf16(link.WorkingDir));
    PutU32(bytes, 0); // no extra data
    return bytes;
}

std::optional<TKX_ShellLink> ReadShellLink(const QByteArray &bytes)
{
    const Reader in(bytes);
    // The size test must come before memcmp, which reads bytes 4 to 19 unchecked; it also makes
    // the flag word at 20 certain to exist.
    if (in.U32(0) != kHeaderSize || bytes.size() < qsizetype(kHeaderSize) ||
        memcmp(bytes.constData() + 4, kLinkClsid, 16) != 0)
        return std::nullopt;
    const quint32 flags = *in.U32(20);
    qsizetype at = kHeaderSize;
    if (flags & HasLinkTargetIDList) {
        const std::optional<quint16> size = in.U16(at);
        if (!size)
            return std::nullopt;
        // The stored size leaves out its own two bytes: a list of 20 bytes moves the position from
        // 76 to 98.
        at += 2 + *size;
    }
    TKX_ShellLink link;
    if (flags & HasLinkInfo) {
        const std::optional<quint32> size = in.U32(at);
        const std::optional<quint32> headerSize = in.U32(at + 4);
        const std::optional<quint32> infoFlags = in.U32(at + 8);
        // At least 0x1C bytes are required because the offset fields at 16 and 24 are dereferenced
        // below without another check; the second ends at byte 28.
        if (!size || !headerSize || !infoFlags || *size < 0x1C || at + qsizetype(*size) > in.Size())
            return std::nullopt;
        const qsizetype limit = at + *size;
        if (*infoFlags & 1) {
            std::optional<QString> base;
            std::optional<QString> suffix;
            // The UTF-16 offsets exist only in the longer header. With a shorter one, or a zero
            // offset, the Windows-1252 texts are used.
            if (*headerSize >= kLinkInfoHeaderSize && in.U32(at + 28).value_or(0) != 0) {
                base = in.Utf16Z(at + *in.U32(at + 28), limit);
                suffix = in.Utf16Z(at + in.U32(at + 32).value_or(0), limit);
            } else {
                base = in.AnsiZ(at + *in.U32(at + 16), limit);
                suffix = in.AnsiZ(at + *in.U32(at + 24), limit);
            }
            if (!base)
                return std::nullopt;
            // The format may split a path into base and suffix, so both are joined; an unreadable
            // suffix counts as empty, while an unreadable base fails the link.
            link.TargetPath = *base + suffix.value_or(QString());
        }
        // Moves on by the declared size, whatever was read inside, so contents not understood here
        // are passed over.
        at = limit;
    }
    // The counted texts in their fixed order; the working folder is the one kept.
    for (const quint32 flag : {HasName, HasRelativePath, HasWorkingDir, HasArguments, HasIconLocation}) {
        if (!(flags & flag))
            continue;
        const std::optional<quint16> count = in.U16(at);
        if (!count)
            return std::nullopt;
        at += 2;
        // The count is in characters: 5 means 10 bytes in a Unicode link and 5 otherwise.
        const qsizetype length = (flags & IsUnicode) ? qsizetype(*count) * 2 : *count;
        if (at + length > in.Size())
            return std::nullopt;
        if (flag == HasWorkingDir) {
            if (flags & IsUnicode) {
                QString text;
                for (qsizetype p = at; p < at + length; p += 2)
                    text.append(QChar(*in.U16(p)));
                link.WorkingDir = text;
            } else {
                QStringDecoder decoder("windows-1252");
                link.WorkingDir = QString(decoder.decode(bytes.mid(at, length)));
            }
        }
        at += length;
    }
    return link;
}

bool SaveShellLink(const QString &fileName, const TKX_ShellLink &link, QString *error)
{
    QSaveFile file(fileName);
    const QByteArray bytes = ShellLinkBytes(link);
    // The tests stop at the first failure, so commit, which puts the new file in place of the old,
    // is reached only after every byte was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<TKX_ShellLink> LoadShellLink(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A link is small; a huge file is no link of ours.
    if (file.size() > 1 << 20)
        return std::nullopt;
    return ReadShellLink(file.readAll());
}
