#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TKX_BarDocument;

// The entries the health-and-safety program (Salvana) hands over from its hazard catalogue: a
// coordination entry for health-and-safety plans and a documentation entry for the plans of the
// later works documentation. Each travels on the clipboard as one record in the class library's
// binary component stream, under a format of its own, and is announced by a numbered message;
// the plan window stores it as a new entry row.

// The messages between the two programs (numbers above the user-message base).
enum TKX_SisterMessage : int {
    smSiGeEntry = 300,     // a coordination entry waits under "TKX_SiGe"
    smUnterEntry = 301,    // a documentation entry waits under "TKX_Unter"
    smPresence = 302,      // presence query and its answer
    smStoreProposed = 303, // answer: store at the proposed row
    smStoreCurrent = 304,  // answer: store at the current row
    smStoreCancel = 305,   // answer: do not store
    smNoTrade = 306,       // a coordination entry was not stored: it has no trade
    smNoPlant = 307,       // a documentation entry was not stored: it has no plant
    smWrongPlan = 308,     // the active plan is not of the kind the entry is meant for
};

inline constexpr const char *kSiGeExchangeFormat = "TKX_SiGe";
inline constexpr const char *kUnterExchangeFormat = "TKX_Unter";

// A coordination entry (class "TKX_SiGeExchange").
struct TKX_SiGeExchange {
    QString Gewerk, Taetig, Gefahr, Loesung, Bestimm, RgwOrd;
    QString LTGewerk, LTTaetig, LTGefahr, LTLoesung;
};

// A documentation entry (class "TKX_UnterExchange").
struct TKX_UnterExchange {
    QString Anlage, Bauteil, Arbeit, Gefahr, Loesung;
    QString LTAnlage, LTBauteil, LTArbeit, LTGefahr, LTLoesung;
};

// One component as the binary component stream holds it: "TPF0", class name, component name,
// the properties that differ from their defaults (texts and integers), no child components.
struct TKX_StreamedComponent {
    QString ClassName;
    QString Name;
    std::vector<std::pair<QString, QVariant>> Properties;
};

// Reads one component; none (with the reason) for data that is not exactly one whole component.
std::optional<TKX_StreamedComponent> ReadComponentStream(const QByteArray &bytes, QString *error = nullptr);
// Texts are written as short (6) or long (12) Windows-1252 strings; a text with characters that
// code page lacks as a UTF-8 string (20), so that nothing is lost.
QByteArray WriteComponentStream(const TKX_StreamedComponent &component);

QByteArray EncodeSiGeExchange(const TKX_SiGeExchange &entry);
QByteArray EncodeUnterExchange(const TKX_UnterExchange &entry);
// None, with the reason, for a block that is not one record of that class with known texts.
std::optional<TKX_SiGeExchange> DecodeSiGeExchange(const QByteArray &bytes, QString *error = nullptr);
std::optional<TKX_UnterExchange> DecodeUnterExchange(const QByteArray &bytes, QString *error = nullptr);

// The clipboard's blocks under the exchange formats. Model code reaches it through this
// interface; tests install a clipboard of their own.
class TKX_ExchangeClipboard
{
public:
    virtual ~TKX_ExchangeClipboard() = default;
    virtual std::optional<QByteArray> Data(const QString &format) const = 0;
    virtual void SetData(const QString &format, const QByteArray &bytes) = 0;
    // Empties the clipboard (after a record was read, also when it could not be).
    virtual void Empty() = 0;
    // The MIME type that carries a registered format.
    static QString MimeType(const QString &format);
};

// The exchange clipboard in force (the system clipboard unless another is installed for the
// lifetime of a scope).
TKX_ExchangeClipboard &CurrentExchangeClipboard();
class TKX_ExchangeClipboardScope
{
public:
    explicit TKX_ExchangeClipboardScope(TKX_ExchangeClipboard *clipboard);
    ~TKX_ExchangeClipboardScope();
    TKX_ExchangeClipboardScope(const TKX_ExchangeClipboardScope &) = delete;
    TKX_ExchangeClipboardScope &operator=(const TKX_ExchangeClipboardScope &) = delete;

private:
    TKX_ExchangeClipboard *m_previous;
};

// The way to the health-and-safety program's window. No such program runs beside this one here:
// the channel in force knows no window unless one is installed (tests install a stand-in).
class TKX_SisterChannel
{
public:
    virtual ~TKX_SisterChannel() = default;
    virtual bool WindowKnown() const { return false; }
    // Posts a message without waiting.
    virtual void Post(int /*message*/) {}
    // Sends a question text and waits until the program has handled it; its answers
    // (smStoreProposed ... smStoreCancel) arrive while it does.
    virtual void SendText(const QString & /*text*/) {}
};
TKX_SisterChannel &CurrentSisterChannel();
class TKX_SisterChannelScope
{
public:
    explicit TKX_SisterChannelScope(TKX_SisterChannel *channel);
    ~TKX_SisterChannelScope();
    TKX_SisterChannelScope(const TKX_SisterChannelScope &) = delete;
    TKX_SisterChannelScope &operator=(const TKX_SisterChannelScope &) = delete;

private:
    TKX_SisterChannel *m_previous;
};

// The answers of the sister program to the question about the row, set only while it is asked.
struct TKX_SiGeAnswers {
    bool ProposedRow = false;
    bool CurrentRow = false;
    bool Cancel = false;
    void Clear() { *this = {}; }
    // Takes an answer message; false for another message.
    bool Take(int message);
};

// What became of an entry.
enum class TKX_EntryOutcome { Stored, WrongPlan, ReadOnly, NoData, Unreadable, WrongLayer, Cancelled, NoKey };

// Stores the entry waiting on the exchange clipboard in the document's active layer at the
// chart's current table row, as the message smSiGeEntry (smUnterEntry) asks; the answers are the
// window's. status shows (and, with an empty text, clears) the waiting notice. Everything the
// entry changes is one undo step; an entry that is not stored leaves the plan as it was.
TKX_EntryOutcome TakeSiGeEntry(TKX_BarDocument &document, TKX_SiGeAnswers &answers,
                               const std::function<void(const QString &)> &status = {});
TKX_EntryOutcome TakeUnterEntry(TKX_BarDocument &document, TKX_SiGeAnswers &answers,
                                const std::function<void(const QString &)> &status = {});
