/*
 * Carries a file path over the clipboard as bytes: a tag, a length, then the text in windows-1252.
 * The system and the in-memory clipboard share EncodeString and DecodeString, so both go through
 * the same format. Callers reach a clipboard through CurrentClipboard, which gives the installed
 * one or, failing that, the system's.
 */
#include "platform/clipboard_port.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QStringEncoder>

namespace
{

constexpr char kShortString = 6;
constexpr char kLongString = 12;

TKX_ClipboardPort *g_installed = nullptr;

// The platform layer sits below the program's codec: the clipboard path is encoded here on its
// own, in the same code page.
QByteArray ToCodePage(const QString &text)
{
    // Where Qt does not know this code page, Latin-1 stands in. The two differ only in the bytes
    // 0x80 to 0x9F, so umlauts survive but the euro sign does not.
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

QString FromCodePage(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

} // namespace

QString TKX_ClipboardPort::MimeType()
{
    // On Windows this MIME type gives the registered clipboard format of that name.
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(kFormatName));
}

QByteArray TKX_ClipboardPort::EncodeString(const QString &text)
{
    const QByteArray chars = ToCodePage(text);
    QByteArray data;
    // The length counts encoded bytes. 255 of them still fit the one-byte length; 256 take the
    // long form, with the length bytes 0, 1, 0, 0, lowest first.
    if (chars.size() <= 255) {
        data.append(kShortString);
        data.append(char(quint8(chars.size())));
    } else {
        const quint32 size = quint32(chars.size());
        data.append(kLongString);
        for (int shift = 0; shift < 32; shift += 8)
            data.append(char(quint8(size >> shift)));
    }
    return data + chars;
}

std::optional<QString> TKX_ClipboardPort::DecodeString(const QByteArray &data)
{
    // The shortest valid data is a tag and a zero length, which gives an empty string.
    if (data.size() < 2)
        return std::nullopt;
    qint64 size = 0;
    qsizetype start = 0;
    if (data[0] == kShortString) {
        size = quint8(data[1]);
        start = 2;
    } else if (data[0] == kLongString && data.size() >= 5) {
        for (int i = 0; i < 4; ++i)
            size |= qint64(quint8(data[1 + i])) << (8 * i);
        start = 5;
    } else {
        return std::nullopt;
    }
    // A length beyond the data is refused, while extra bytes after the text are ignored.
    if (size > data.size() - start)
        return std::nullopt;
    return FromCodePage(data.mid(start, qsizetype(size)));
}

// ---- the system clipboard ------------------------------------------------------------------------

bool TKX_SystemClipboard::SetBarFilePath(const QString &path)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setData(MimeType(), EncodeString(path));
    clipboard->setMimeData(data.release()); // the clipboard takes it over
    return true;
}

std::optional<QString> TKX_SystemClipboard::BarFilePath() const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasFormat(MimeType()))
        return std::nullopt;
    return DecodeString(data->data(MimeType()));
}

// ---- in memory -----------------------------------------------------------------------------------

bool TKX_MemoryClipboard::SetBarFilePath(const QString &path)
{
    // A refused call leaves the path stored earlier in place.
    if (Refuse)
        return false;
    m_data = EncodeString(path);
    return true;
}

std::optional<QString> TKX_MemoryClipboard::BarFilePath() const
{
    if (!m_data)
        return std::nullopt;
    return DecodeString(*m_data);
}

// ---- the clipboard in force ----------------------------------------------------------------------

TKX_ClipboardPort &CurrentClipboard()
{
    static TKX_SystemClipboard system;
    return g_installed ? *g_installed : system;
}

TKX_ClipboardPort *SetCurrentClipboard(TKX_ClipboardPort *clipboard)
{
    // The port is not owned: it must outlive its use here. Handing the returned pointer back later
    // restores the earlier state, and null brings back the system clipboard.
    TKX_ClipboardPort *previous = g_installed;
    g_installed = clipboard;
    return previous;
}
