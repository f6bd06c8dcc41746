#include "shell/sige_exchange.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "document/commands/plan_commands.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>

#include <memory>

namespace
{

// ---- the binary component stream ----------------------------------------------------------------

// The value types the records use (the class library's numbering).
enum SiGeStreamValue : quint8 {
    svInt8 = 2,
    svInt16 = 3,
    svInt32 = 4,
    svString = 6,
    svLString = 12,
    svWString = 18,
    svUtf8String = 20,
};

class SiGeStreamReader
{
public:
    explicit SiGeStreamReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool Fail(const QString &reason)
    {
        if (m_error.isEmpty())
            m_error = reason;
        return false;
    }
    const QString &Error() const { return m_error; }
    bool Bytes(qsizetype count, QByteArray &out)
    {
        if (count < 0 || count > m_bytes.size() - m_pos)
            return Fail(QStringLiteral("Die Daten enden vor dem Ende des Eintrags."));
        out = m_bytes.mid(m_pos, count);
        m_pos += count;
        return true;
    }
    bool Byte(quint8 &out)
    {
        QByteArray one;
        if (!Bytes(1, one))
            return false;
        out = quint8(one[0]);
        return true;
    }
    bool Int32(qint32 &out)
    {
        QByteArray four;
        if (!Bytes(4, four))
            return false;
        out = qFromLittleEndian<qint32>(four.constData());
        return true;
    }
    bool ShortString(QString &out)
    {
        quint8 length = 0;
        QByteArray text;
        if (!Byte(length) || !Bytes(length, text))
            return false;
        out = DecodeWindows1252(text);
        return true;
    }
    bool Value(QVariant &out)
    {
        quint8 type = 0;
        if (!Byte(type))
            return false;
        QByteArray raw;
        qint32 length = 0;
        switch (type) {
        case svInt8:
            if (!Bytes(1, raw))
                return false;
            out = int(qint8(raw[0]));
            return true;
        case svInt16:
            if (!Bytes(2, raw))
                return false;
            out = int(qFromLittleEndian<qint16>(raw.constData()));
            return true;
        case svInt32:
            if (!Int32(length))
                return false;
            out = int(length);
            return true;
        case svString: {
            QString text;
            if (!ShortString(text))
                return false;
            out = text;
            return true;
        }
        case svLString:
        case svUtf8String:
            if (!Int32(length) || !Bytes(length, raw))
                return false;
            out = type == svLString ? DecodeWindows1252(raw) : QString::fromUtf8(raw);
            return true;
        case svWString:
            if (!Int32(length) || length > (m_bytes.size() - m_pos) / 2 || !Bytes(qsizetype(length) * 2, raw))
                return Fail(QStringLiteral("Die Daten enden vor dem Ende des Eintrags."));
            out = QString(reinterpret_cast<const QChar *>(raw.constData()), length);
            return true;
        default:
            return Fail(QStringLiteral("Ein Wert hat den unbekannten Typ %1.").arg(type));
        }
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    QString m_error;
};

void SiGeStreamShortString(QByteArray &out, const QString &text)
{
    const QByteArray bytes = EncodeWindows1252(text).left(255);
    out.append(char(bytes.size()));
    out.append(bytes);
}

void SiGeStreamInt32(QByteArray &out, qint32 value)
{
    char four[4];
    qToLittleEndian<qint32>(value, four);
    out.append(four, 4);
}

// ---- the records ---------------------------------------------------------------------------------

struct SiGeRecordField {
    const char *name;
    QString *value;
};

std::vector<SiGeRecordField> SiGeRecordFields(TKX_SiGeExchange &e)
{
    return {{"Gewerk", &e.Gewerk},     {"Taetig", &e.Taetig},     {"Gefahr", &e.Gefahr},
            {"Loesung", &e.Loesung},   {"Bestimm", &e.Bestimm},   {"RgwOrd", &e.RgwOrd},
            {"LTGewerk", &e.LTGewerk}, {"LTTaetig", &e.LTTaetig}, {"LTGefahr", &e.LTGefahr},
            {"LTLoesung", &e.LTLoesung}};
}

std::vector<SiGeRecordField> SiGeRecordFields(TKX_UnterExchange &e)
{
    return {{"Anlage", &e.Anlage},       {"Bauteil", &e.Bauteil},     {"Arbeit", &e.Arbeit},
            {"Gefahr", &e.Gefahr},       {"Loesung", &e.Loesung},     {"LTAnlage", &e.LTAnlage},
            {"LTBauteil", &e.LTBauteil}, {"LTArbeit", &e.LTArbeit},   {"LTGefahr", &e.LTGefahr},
            {"LTLoesung", &e.LTLoesung}};
}

template <class Record>
QByteArray SiGeEncodeRecord(const Record &entry, const char *className)
{
    Record copy = entry;
    TKX_StreamedComponent component;
    component.ClassName = QLatin1String(className);
    for (const SiGeRecordField &field : SiGeRecordFields(copy))
        if (!field.value->isEmpty())
            component.Properties.emplace_back(QLatin1String(field.name), *field.value);
    return WriteComponentStream(component);
}

template <class Record>
std::optional<Record> SiGeDecodeRecord(const QByteArray &bytes, const char *className, QString *error)
{
    QString reason;
    auto fail = [&](const QString &why) -> std::optional<Record> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const std::optional<TKX_StreamedComponent> component = ReadComponentStream(bytes, &reason);
    if (!component)
        return fail(reason);
    if (component->ClassName.compare(QLatin1String(className), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("Der Eintrag ist ein %1, kein %2.").arg(component->ClassName, QLatin1String(className)));
    Record record;
    const std::vector<SiGeRecordField> fields = SiGeRecordFields(record);
    for (const auto &property : component->Properties) {
        const QString &name = property.first;
        const QVariant &value = property.second;
        if (name.compare(QLatin1String("Tag"), Qt::CaseInsensitive) == 0 && value.typeId() == QMetaType::Int)
            continue;
        auto field = std::find_if(fields.begin(), fields.end(), [&name](const SiGeRecordField &f) {
            return name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0;
        });
        if (field == fields.end() || value.typeId() != QMetaType::QString)
            return fail(QStringLiteral("Der Eintrag hat die unbekannte Eigenschaft %1.").arg(name));
        *field->value = value.toString();
    }
    return record;
}

// ---- the clipboard and the channel in force ----------------------------------------------------

class SiGeSystemClipboard : public TKX_ExchangeClipboard
{
public:
    std::optional<QByteArray> Data(const QString &format) const override
    {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
        if (!data || !data->hasFormat(MimeType(format)))
            return std::nullopt;
        return data->data(MimeType(format));
    }
    void SetData(const QString &format, const QByteArray &bytes) override
    {
        if (QClipboard *clipboard = QGuiApplication::clipboard()) {
            auto data = std::make_unique<QMimeData>();
            data->setData(MimeType(format), bytes);
            clipboard->setMimeData(data.release()); // the clipboard takes it over
        }
    }
    void Empty() override
    {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->clear();
    }
};

TKX_ExchangeClipboard *g_exchangeClipboard = nullptr;
TKX_SisterChannel *g_sisterChannel = nullptr;

// ---- storing an entry ------------------------------------------------------------------------------

const char *const kSiGeWrongLayer =
    "Der aktive Layer ist nicht der \"Arbeitslayer\" oder ein Layer vom Typ \"Hauptlayer\". Sie können mit den "
    "SiGe-Funktionen nur in diese beiden Layertypen arbeiten!";
const char *const kSiGeUnreadable = "Der Eintrag aus Salvana konnte nicht gelesen werden.\r\n%1";

// What differs between the two kinds of entries.
struct SiGeEntryKind {
    int noKeyMessage;
    // The first key (trade, plant), perhaps taken from the rows, and the writing of the entry's
    // fields with it.
    QString key;
    std::function<void(TKX_BarNode &, const QString &)> write;
    std::function<void(TKX_BarNodeItems &, int &, bool &, TKX_BarNode *&)> find;
    std::function<void(TKX_BarNodeItems &)> endSearch;
    std::function<void(TKX_BarNodeItems &, int, QString &)> previousKey;
    std::function<void(TKX_BarNode &, TKX_BarNode *)> tie;
    std::function<void(TKX_BarDocument &)> regroup;
    int keyKind;
    // Coordination entries go into the row being edited; documentation entries always into a
    // new row.
    bool editedRow;
};

bool SiGeSetField(TKX_BarNode &bar, int kind, const QString &text, bool noMarkup = false)
{
    if (noMarkup && text.contains(QLatin1Char('<')))
        return false;
    bar.SetValueByLink(kind, text);
    return true;
}

TKX_EntryOutcome SiGeStoreEntry(TKX_BarDocument &document, TKX_SiGeAnswers &answers, SiGeEntryKind &kind,
                                const std::function<void(const QString &)> &status)
{
    TKX_ActivityTable &table = document.Chart().Table();
    TKX_CalendarLayer *layer = document.GetActiveLayer();
    if (!layer)
        return TKX_EntryOutcome::NoData;
    TKX_BarNodeItems &items = layer->Bars();
    answers.Clear();
    if (layer->Category != latWorkingLayer && layer->Category != latMainLayer) {
        CurrentPrompt().Tell(pkWarning, QString::fromUtf8(kSiGeWrongLayer));
        return TKX_EntryOutcome::WrongLayer;
    }
    int gridRow = table.TableCurrentRow();
    const int startRow = gridRow;
    TKX_CalendarRow *shown = document.GetRowAtGridRow(gridRow);
    TKX_BarNode *first = shown ? shown->GetFirstBar() : nullptr;
    auto keyOf = [&kind](const TKX_BarNode *bar) { return bar->GetValueTextByLink(kind.keyKind, true); };

    // The bar that takes the entry: one made here goes again when the entry is not stored.
    TKX_BarNode *target = nullptr;
    bool made = false;
    bool newRow = false;
    const bool editing = kind.editedRow && table.IsEditingCell();
    if (editing) {
        if (!first) {
            target = items.AddBar();
            target->SetRow(document.DocumentRowOf(gridRow));
            target->SetBarStyle(bkUndated);
            made = true;
        } else {
            target = first;
            target->SetSiGeParent(nullptr);
            for (const auto &bar : items)
                if (bar->SiGeParent() == target)
                    bar->SetSiGeParent(nullptr);
        }
    } else {
        // The new row's bar is made before the search, which passes over the collection's last
        // bar; it goes again when the entry is not stored.
        target = items.AddBar();
        made = newRow = true;
    }
    if (kind.editedRow && kind.key.isEmpty() && first && !first->SiGeParent())
        kind.key = keyOf(first);
    table.EndCellEditing();

    bool here = true;
    TKX_BarNode *parent = nullptr;
    kind.find(items, gridRow, here, parent);
    if (kind.key.isEmpty()) {
        here = true;
        gridRow = startRow;
    }
    if (!here && newRow) {
        if (CurrentSisterChannel().WindowKnown()) {
            const QString question =
                QStringLiteral("In der Zeile <%1> kann Ihre Auswahl aus Salvana nicht gespeichert werden!\r\nIhre "
                               "Auswahl wird in der Zeile <%2> gespeichert!")
                    .arg(table.TableCellText(0, startRow), table.TableCellText(0, gridRow));
            if (status)
                status(QStringLiteral("Warte auf Antwort von Salvana ...."));
            CurrentSisterChannel().SendText(question + QChar(0));
            if (status)
                status(QString());
        }
        // Without an answer (or without the program's window) the entry stays at the current row.
        if (answers.CurrentRow || !answers.ProposedRow)
            gridRow = startRow;
    } else {
        gridRow = startRow;
    }
    kind.endSearch(items);
    auto dropMade = [&] {
        if (made)
            items.DeleteBar(target);
    };
    if (answers.Cancel) {
        dropMade();
        return TKX_EntryOutcome::Cancelled;
    }
    if (kind.key.isEmpty())
        kind.previousKey(items, gridRow, kind.key);
    if (kind.key.isEmpty()) {
        dropMade();
        CurrentSisterChannel().Post(kind.noKeyMessage);
        return TKX_EntryOutcome::NoKey;
    }

    // The entry is stored.
    const int row = std::max(1, document.DocumentRowOf(gridRow));
    if (newRow)
        plan_commands::InsertRows(document, {row});
    kind.write(*target, kind.key);
    target->SetRow(row);
    kind.tie(*target, parent);
    if (newRow)
        target->SetBarStyle(bkUndated);
    kind.regroup(document);
    if (TKX_CalendarRow *object = layer->GetRow(row); object && object->GetFirstBar() != target)
        table.UpdateBarCells(object->GetFirstBar());
    table.UpdateBarCells(target);
    table.UpdateGridRows();
    const int rowGrid = document.GridRowOf(row, layer->Index());
    table.AdjustRowHeight(rowGrid, false, false);
    table.SetTableCurrentRow(rowGrid + document.Layers().GetVisibleCount());
    return TKX_EntryOutcome::Stored;
}

// The whole entry is one step, announced once when it was stored; an entry that is not stored
// announces nothing.
TKX_EntryOutcome SiGeStoreEntryAsOneStep(TKX_BarDocument &document, TKX_SiGeAnswers &answers, SiGeEntryKind &kind,
                                         const std::function<void(const QString &)> &status)
{
    const bool suspended = document.IsChangeSuspended();
    document.SetChangeSuspended(true);
    const TKX_EntryOutcome outcome = SiGeStoreEntry(document, answers, kind, status);
    document.SetChangeSuspended(suspended);
    if (outcome == TKX_EntryOutcome::Stored)
        document.DocumentChanged(QStringLiteral("Eintrag aus Salvana"));
    return outcome;
}

template <class Record>
TKX_EntryOutcome SiGeTakeEntry(TKX_BarDocument &document, TKX_SiGeAnswers &answers, const char *profileType,
                               const char *format, int wrongPlanMessage,
                               std::optional<Record> (*decode)(const QByteArray &, QString *),
                               const std::function<SiGeEntryKind(const Record &)> &kindOf,
                               const std::function<void(const QString &)> &status)
{
    if (document.Profile().ProfilType() != QLatin1String(profileType)) {
        CurrentSisterChannel().Post(wrongPlanMessage);
        return TKX_EntryOutcome::WrongPlan;
    }
    // A plan opened read-only takes no entry; the entry stays on the clipboard.
    if (document.IsReadOnly()) {
        CurrentPrompt().Tell(pkWarning, plan_commands::ReadOnlyText());
        return TKX_EntryOutcome::ReadOnly;
    }
    TKX_ExchangeClipboard &clipboard = CurrentExchangeClipboard();
    const std::optional<QByteArray> block = clipboard.Data(QLatin1String(format));
    if (!block)
        return TKX_EntryOutcome::NoData;
    QString reason;
    const std::optional<Record> entry = decode(*block, &reason);
    clipboard.Empty();
    if (!entry) {
        CurrentPrompt().Tell(pkWarning, QString::fromUtf8(kSiGeUnreadable).arg(reason));
        return TKX_EntryOutcome::Unreadable;
    }
    SiGeEntryKind kind = kindOf(*entry);
    return SiGeStoreEntryAsOneStep(document, answers, kind, status);
}

} // namespace

// ---- stream ------------------------------------------------------------------------------------------

std::optional<TKX_StreamedComponent> ReadComponentStream(const QByteArray &bytes, QString *error)
{
    SiGeStreamReader reader(bytes);
    auto fail = [&]() -> std::optional<TKX_StreamedComponent> {
        if (error)
            *error = reader.Error();
        return std::nullopt;
    };
    QByteArray signature;
    if (!reader.Bytes(4, signature) || signature != QByteArrayLiteral("TPF0"))
        return reader.Fail(QStringLiteral("Die Daten sind kein gespeichertes Objekt.")), fail();
    TKX_StreamedComponent component;
    if (!reader.ShortString(component.ClassName) || !reader.ShortString(component.Name))
        return fail();
    for (;;) {
        QString name;
        if (!reader.ShortString(name))
            return fail();
        if (name.isEmpty())
            break;
        QVariant value;
        if (!reader.Value(value))
            return fail();
        component.Properties.emplace_back(name, value);
    }
    quint8 children = 0;
    if (!reader.Byte(children))
        return fail();
    if (children != 0)
        return reader.Fail(QStringLiteral("Der Eintrag enthält weitere Objekte.")), fail();
    // What follows is the rest of the memory block, which may be larger than the record.
    return component;
}

QByteArray WriteComponentStream(const TKX_StreamedComponent &component)
{
    QByteArray out = QByteArrayLiteral("TPF0");
    SiGeStreamShortString(out, component.ClassName);
    SiGeStreamShortString(out, component.Name);
    for (const auto &[name, value] : component.Properties) {
        SiGeStreamShortString(out, name);
        if (value.typeId() == QMetaType::Int) {
            out.append(char(svInt32));
            SiGeStreamInt32(out, value.toInt());
            continue;
        }
        const QString text = value.toString();
        if (!FitsWindows1252(text)) {
            const QByteArray utf8 = text.toUtf8();
            out.append(char(svUtf8String));
            SiGeStreamInt32(out, qint32(utf8.size()));
            out.append(utf8);
            continue;
        }
        const QByteArray bytes = EncodeWindows1252(text);
        if (bytes.size() <= 255) {
            out.append(char(svString));
            out.append(char(bytes.size()));
        } else {
            out.append(char(svLString));
            SiGeStreamInt32(out, qint32(bytes.size()));
        }
        out.append(bytes);
    }
    out.append('\0'); // end of the properties
    out.append('\0'); // no child components
    return out;
}

QByteArray EncodeSiGeExchange(const TKX_SiGeExchange &entry)
{
    return SiGeEncodeRecord(entry, "TKX_SiGeExchange");
}

QByteArray EncodeUnterExchange(const TKX_UnterExchange &entry)
{
    return SiGeEncodeRecord(entry, "TKX_UnterExchange");
}

std::optional<TKX_SiGeExchange> DecodeSiGeExchange(const QByteArray &bytes, QString *error)
{
    return SiGeDecodeRecord<TKX_SiGeExchange>(bytes, "TKX_SiGeExchange", error);
}

std::optional<TKX_UnterExchange> DecodeUnterExchange(const QByteArray &bytes, QString *error)
{
    return SiGeDecodeRecord<TKX_UnterExchange>(bytes, "TKX_UnterExchange", error);
}

// ---- clipboard and channel -----------------------------------------------------------------------------

QString TKX_ExchangeClipboard::MimeType(const QString &format)
{
    // On Windows this MIME type gives the registered clipboard format of that name.
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(format);
}

TKX_ExchangeClipboard &CurrentExchangeClipboard()
{
    static SiGeSystemClipboard system;
    return g_exchangeClipboard ? *g_exchangeClipboard : system;
}

TKX_ExchangeClipboardScope::TKX_ExchangeClipboardScope(TKX_ExchangeClipboard *clipboard)
    : m_previous(g_exchangeClipboard)
{
    g_exchangeClipboard = clipboard;
}

TKX_ExchangeClipboardScope::~TKX_ExchangeClipboardScope()
{
    g_exchangeClipboard = m_previous;
}

TKX_SisterChannel &CurrentSisterChannel()
{
    static TKX_SisterChannel none;
    return g_sisterChannel ? *g_sisterChannel : none;
}

TKX_SisterChannelScope::TKX_SisterChannelScope(TKX_SisterChannel *channel) : m_previous(g_sisterChannel)
{
    g_sisterChannel = channel;
}

TKX_SisterChannelScope::~TKX_SisterChannelScope()
{
    g_sisterChannel = m_previous;
}

bool TKX_SiGeAnswers::Take(int message)
{
    switch (message) {
    case smStoreProposed:
        ProposedRow = true;
        return true;
    case smStoreCurrent:
        CurrentRow = true;
        return true;
    case smStoreCancel:
        Cancel = true;
        return true;
    default:
        return false;
    }
}

// ---- the entries ----------------------------------------------------------------------------------------

TKX_EntryOutcome TakeSiGeEntry(TKX_BarDocument &document, TKX_SiGeAnswers &answers,
                               const std::function<void(const QString &)> &status)
{
    const std::function<SiGeEntryKind(const TKX_SiGeExchange &)> kindOf = [](const TKX_SiGeExchange &e) {
        SiGeEntryKind kind;
        kind.noKeyMessage = smNoTrade;
        kind.key = e.Gewerk;
        kind.keyKind = blkSiGeTrade;
        kind.editedRow = true;
        kind.find = [e](TKX_BarNodeItems &items, int &gridRow, bool &here, TKX_BarNode *&parent) {
            QString path;
            items.FindSiGeInsertPosition(e.Gewerk, e.Taetig, e.Gefahr, gridRow, here, path, parent);
        };
        kind.endSearch = [](TKX_BarNodeItems &items) { items.EndSiGeSearch(); };
        kind.previousKey = [](TKX_BarNodeItems &items, int gridRow, QString &text) {
            items.GetPreviousSiGeTrade(gridRow, text);
        };
        kind.tie = [](TKX_BarNode &bar, TKX_BarNode *parent) { bar.SetSiGeParent(parent); };
        kind.regroup = [](TKX_BarDocument &d) { d.UpdateSiGeGrouping(); };
        // The trade may have come from the rows: the key, not the record's own text.
        kind.write = [e](TKX_BarNode &bar, const QString &key) {
            SiGeSetField(bar, blkSiGeTrade, key);
            SiGeSetField(bar, blkSiGeActivity, e.Taetig);
            SiGeSetField(bar, blkSiGeHazard, e.Gefahr);
            SiGeSetField(bar, 17, e.Loesung);
            SiGeSetField(bar, 18, e.Bestimm, true);
            SiGeSetField(bar, 19, e.RgwOrd, true);
        };
        return kind;
    };
    return SiGeTakeEntry<TKX_SiGeExchange>(document, answers, "PT_SIGE", kSiGeExchangeFormat, smWrongPlan,
                                           &DecodeSiGeExchange, kindOf, status);
}

TKX_EntryOutcome TakeUnterEntry(TKX_BarDocument &document, TKX_SiGeAnswers &answers,
                                const std::function<void(const QString &)> &status)
{
    const std::function<SiGeEntryKind(const TKX_UnterExchange &)> kindOf = [](const TKX_UnterExchange &e) {
        SiGeEntryKind kind;
        kind.noKeyMessage = smNoPlant;
        kind.key = e.Anlage;
        kind.keyKind = blkUnterlagePlant;
        kind.editedRow = false;
        kind.find = [e](TKX_BarNodeItems &items, int &gridRow, bool &here, TKX_BarNode *&parent) {
            QString path;
            items.FindUnterlageInsertPosition(e.Anlage, e.Bauteil, e.Arbeit, e.Gefahr, gridRow, here, path, parent);
        };
        kind.endSearch = [](TKX_BarNodeItems &items) { items.EndUnterlageSearch(); };
        kind.previousKey = [](TKX_BarNodeItems &items, int gridRow, QString &text) {
            items.GetPreviousUnterlagePlant(gridRow, text);
        };
        kind.tie = [](TKX_BarNode &bar, TKX_BarNode *parent) { bar.SetUnterlageParent(parent); };
        kind.regroup = [](TKX_BarDocument &d) { d.UpdateUnterGrouping(); };
        kind.write = [e](TKX_BarNode &bar, const QString &key) {
            SiGeSetField(bar, blkUnterlagePlant, key);
            SiGeSetField(bar, blkUnterlageComponent, e.Bauteil);
            SiGeSetField(bar, blkUnterlageWork, e.Arbeit);
            SiGeSetField(bar, blkUnterlageHazard, e.Gefahr);
            SiGeSetField(bar, 28, e.Loesung);
        };
        return kind;
    };
    return SiGeTakeEntry<TKX_UnterExchange>(document, answers, "PT_UNTER", kUnterExchangeFormat, smWrongPlan,
                                            &DecodeUnterExchange, kindOf, status);
}
