#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The program's private clipboard format: what it puts on the clipboard when bars are copied is
// only the path of the clipboard file that holds them. The data is one string in the filer
// encoding the program has always used: a type byte 6, a length byte and the characters for at
// most 255 characters, else a type byte 12, the length as a 4-byte little-endian number and the
// characters (Windows-1252).
//
// Model code reaches the clipboard through this small interface, so that tests (and programs
// without a desktop) replace it with the in-memory stand-in.
class TKX_ClipboardPort
{
public:
    virtual ~TKX_ClipboardPort() = default;
    // Clears the clipboard and puts the path on it in the private format only; false when the
    // clipboard did not take it.
    virtual bool SetBarFilePath(const QString &path) = 0;
    // The path when the clipboard offers the private format and its data reads as one string.
    virtual std::optional<QString> BarFilePath() const = 0;

    // The name of the private format ("TKX_BarNode") and the MIME type that carries it.
    static constexpr const char *kFormatName = "TKX_BarNode";
    static QString MimeType();
    // The filer encoding of one string, and back (none for data that is not exactly that).
    static QByteArray EncodeString(const QString &text);
    static std::optional<QString> DecodeString(const QByteArray &data);
};

// The system clipboard through QClipboard and QMimeData.
class TKX_SystemClipboard : public TKX_ClipboardPort
{
public:
    bool SetBarFilePath(const QString &path) override;
    std::optional<QString> BarFilePath() const override;
};

// A clipboard of its own in memory, holding the encoded bytes as the system clipboard would.
class TKX_MemoryClipboard : public TKX_ClipboardPort
{
public:
    bool SetBarFilePath(const QString &path) override;
    std::optional<QString> BarFilePath() const override;
    // Stands for another program putting something else on the clipboard.
    void Clear() { m_data.reset(); }
    // Puts raw bytes under the private format (as a damaged or foreign writer would).
    void SetRawData(const QByteArray &data) { m_data = data; }
    // Refuses the next writes (a clipboard held open by another program).
    bool Refuse = false;

private:
    std::optional<QByteArray> m_data;
};

// The clipboard in force for the whole program (the system clipboard unless another is
// installed); the caller keeps ownership of an installed one. Answers the one replaced
// (nullptr: the system clipboard).
TKX_ClipboardPort &CurrentClipboard();
TKX_ClipboardPort *SetCurrentClipboard(TKX_ClipboardPort *clipboard);

// Installs a clipboard for the lifetime of the guard.
class TKX_ClipboardScope
{
public:
    explicit TKX_ClipboardScope(TKX_ClipboardPort *clipboard) : m_previous(SetCurrentClipboard(clipboard)) {}
    ~TKX_ClipboardScope() { SetCurrentClipboard(m_previous); }
    TKX_ClipboardScope(const TKX_ClipboardScope &) = delete;
    TKX_ClipboardScope &operator=(const TKX_ClipboardScope &) = delete;

private:
    TKX_ClipboardPort *m_previous;
};
