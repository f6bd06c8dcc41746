#include "document/bars/address_list.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/profil_types.h"
#include "foundation/conversion_helpers.h"
#include "foundation/number_format.h"
#include "foundation/text_file.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace
{

const QString kCrLf = QStringLiteral("\r\n");

// The link kind of the address column.
constexpr int kAddressLink = 4;

// A part of the address text followed by its line end, when it is not empty.
void AddPart(QString &text, const QString &prefix, const QString &part, const QString &end)
{
    if (!part.isEmpty())
        text += prefix + part + end;
}

QString Key(const char *name, int n, const QString &value)
{
    return QStringLiteral("%1%2=%3").arg(QLatin1String(name)).arg(n).arg(value);
}

// The text fields of an address in the order the section writes and names them.
struct TextField {
    const char *key;
    QString TAS_EnterpriseAddress::*address;
    QString TAS_ContactAddress::*contact;
};

const std::array<TextField, 18> &TextFields()
{
    static const std::array<TextField, 18> fields = {{
        {"Name", &TAS_EnterpriseAddress::Name, nullptr},
        {"NameAddition", &TAS_EnterpriseAddress::NameAddition, nullptr},
        {"Street", &TAS_EnterpriseAddress::Street, nullptr},
        {"PostalCode", &TAS_EnterpriseAddress::PostalCode, nullptr},
        {"City", &TAS_EnterpriseAddress::City, nullptr},
        {"Region", &TAS_EnterpriseAddress::Region, nullptr},
        {"Country", &TAS_EnterpriseAddress::Country, nullptr},
        {"CountryCode", &TAS_EnterpriseAddress::CountryCode, nullptr},
        {"Phone", &TAS_EnterpriseAddress::Phone, nullptr},
        {"Fax", &TAS_EnterpriseAddress::Fax, nullptr},
        {"EMail", &TAS_EnterpriseAddress::EMail, nullptr},
        {"Web", &TAS_EnterpriseAddress::Web, nullptr},
        {"ContactSal", nullptr, &TAS_ContactAddress::ContactSal},
        {"ContactName", nullptr, &TAS_ContactAddress::ContactName},
        {"ContactPhone", nullptr, &TAS_ContactAddress::ContactPhone},
        {"ContactFax", nullptr, &TAS_ContactAddress::ContactFax},
        {"ContactEMail", nullptr, &TAS_ContactAddress::ContactEMail},
        {"ContactWeb", nullptr, &TAS_ContactAddress::ContactWeb},
    }};
    return fields;
}

QString &FieldOf(TAS_EnterpriseAddress &address, const TextField &field)
{
    return field.address ? address.*field.address : address.Contact.*field.contact;
}

const QString &FieldOf(const TAS_EnterpriseAddress &address, const TextField &field)
{
    return field.address ? address.*field.address : address.Contact.*field.contact;
}

} // namespace

// ---- TKX_AddressItem ----------------------------------------------------------------------------

QString TKX_AddressItem::AddressText() const
{
    const TAS_EnterpriseAddress &a = Address;
    QString text;
    AddPart(text, QString(), a.Name, kCrLf);
    AddPart(text, QString(), a.NameAddition, kCrLf);
    AddPart(text, QString(), a.Street, kCrLf);
    AddPart(text, QString(), a.CountryCode, QStringLiteral("-"));
    AddPart(text, QString(), a.PostalCode, QStringLiteral(" "));
    AddPart(text, QString(), a.City, kCrLf + kCrLf);
    AddPart(text, QStringLiteral("Phone "), a.Phone, kCrLf);
    AddPart(text, QStringLiteral("Fax   "), a.Fax, kCrLf);
    AddPart(text, QString(), a.EMail, kCrLf);
    AddPart(text, QString(), a.Web, kCrLf);
    const TAS_ContactAddress &c = a.Contact;
    if (!c.ContactName.isEmpty()) {
        text += kCrLf + QStringLiteral("Ansprechpartner:") + kCrLf;
        AddPart(text, QString(), c.ContactName, kCrLf);
        AddPart(text, QStringLiteral("Phone "), c.ContactPhone, kCrLf);
        AddPart(text, QStringLiteral("Fax   "), c.ContactFax, kCrLf);
        AddPart(text, QString(), c.ContactEMail, kCrLf);
        AddPart(text, QString(), c.ContactWeb, kCrLf);
    }
    return text;
}

int TKX_AddressItem::WriteKeys(TKX_TextFile &file, int n) const
{
    file.WriteLine(Key("BarnodeSerial", n, FloatToStr(BarSerial)));
    file.WriteLine(Key("AddressType", n, QString::number(AddressType)));
    if (AddressType == atEnterprise) {
        file.WriteLine(Key("ID", n, QString::number(Address.ID)));
        file.WriteLine(Key("Status", n, QString::number(Address.Status)));
        file.WriteLine(Key("Version", n, QString::number(Address.Version)));
        for (const TextField &field : TextFields())
            file.WriteLine(Key(field.key, n, OneLineText(FieldOf(Address, field))));
    }
    return file.IoResult();
}

// ---- TKX_AddressList ----------------------------------------------------------------------------

TKX_AddressList::TKX_AddressList(TKX_BarDocument *document) : m_document(document) {}

// The bars go with the document that owns the list; nothing is untied here.
TKX_AddressList::~TKX_AddressList() = default;

TKX_AddressItem *TKX_AddressList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

int TKX_AddressList::AddEnterpriseAddress(const TAS_EnterpriseAddress *enterprise, double barSerial)
{
    if (!enterprise)
        return -1;
    auto item = std::make_unique<TKX_AddressItem>();
    item->AddressType = TKX_AddressItem::atEnterprise;
    item->Address.Assign(enterprise, false);
    item->BarSerial = barSerial;
    TKX_AddressItem *added = item.get();
    m_items.push_back(std::move(item));
    AttachToBar(added, barSerial);
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [added](const auto &i) { return i.get() == added; });
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void TKX_AddressList::AttachToBar(TKX_AddressItem *item, double barSerial)
{
    if (!m_document || !item)
        return;
    item->BarSerial = barSerial;
    TKX_BarNode *bar = m_document->FindBarBySerial(barSerial);
    if (!bar)
        return;
    // The item the bar held goes (with the change notification); without one the change is
    // announced all the same.
    TKX_AddressItem *previous = bar->AddressItem;
    if (!previous || previous == item || !RemoveItem(previous))
        DocumentModified();
    bar->AddressItem = item;
    // The firm's texts are plain text: markup in a name is shown, never interpreted.
    if (TKX_CalendarField *value = bar->FieldByLink(kAddressLink); value && !m_document->IsUpdating())
        value->SetLiteralValue(QStringLiteral("%1, %2").arg(item->Address.Name, item->Address.Phone));
}

bool TKX_AddressList::RemoveItem(TKX_AddressItem *item)
{
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [item](const auto &i) { return i.get() == item; });
    if (!item || it == m_items.end())
        return false;
    // The bar that points to the item lets go of it; found by serial, else looked for.
    TKX_BarNode *bar = m_document ? m_document->FindBarBySerial(item->BarSerial) : nullptr;
    if (bar && bar->AddressItem == item) {
        bar->AddressItem = nullptr;
    } else if (m_document) {
        for (const auto &layer : m_document->Layers())
            for (const auto &other : layer->Bars())
                if (other->AddressItem == item)
                    other->AddressItem = nullptr;
    }
    if (m_reading == item)
        m_reading = nullptr;
    m_items.erase(it);
    DocumentModified();
    return true;
}

bool TKX_AddressList::HasBar(const TKX_AddressItem *item) const
{
    return item && m_document && m_document->FindBarBySerial(item->BarSerial);
}

void TKX_AddressList::DocumentModified() const
{
    if (m_document)
        m_document->DocumentChanged();
}

void TKX_AddressList::Clear()
{
    if (m_document && !m_items.empty()) {
        std::unordered_set<const TKX_AddressItem *> items;
        for (const auto &item : m_items)
            items.insert(item.get());
        for (const auto &layer : m_document->Layers())
            for (const auto &bar : layer->Bars())
                if (bar->AddressItem && items.count(bar->AddressItem))
                    bar->AddressItem = nullptr;
    }
    m_reading = nullptr;
    while (!m_items.empty())
        m_items.pop_back();
}

// ---- the plan-file section ---------------------------------------------------------------------

int TKX_AddressList::WriteSection(TKX_TextFile &file) const
{
    // Items whose bars are gone are not written; a section left with nothing but the search
    // text is written only when there is a search text, so that reading it back gives the same.
    const bool anyBar =
        std::any_of(m_items.begin(), m_items.end(), [this](const auto &item) { return HasBar(item.get()); });
    if (!anyBar && SearchString.isEmpty())
        return file.IoResult();
    file.WriteLine(QStringLiteral("[AddressItems]"));
    file.WriteLine(QStringLiteral("SearchString=") + OneLineText(SearchString));
    int n = 0;
    for (const auto &item : m_items) {
        if (!HasBar(item.get()))
            continue;
        if (item->WriteKeys(file, n++) != ioOk)
            return file.IoResult();
    }
    return file.WriteLine();
}

void TKX_AddressList::ReadSection(TKX_TextFile &file, qint64 &byteCounter)
{
    m_reading = nullptr;
    QString line;
    while (file.ReadLine(line) && !line.isEmpty()) {
        byteCounter += line.size();
        if (m_document)
            m_document->DoWhileLoad(byteCounter);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? QString() : line.left(equals).toUpper();
        ReadKey(key, equals < 0 ? QString() : line.mid(equals + 1));
    }
    m_reading = nullptr;
}

void TKX_AddressList::ReadKey(const QString &key, const QString &value)
{
    if (key == QLatin1String("SEARCHSTRING")) {
        SearchString = value;
        return;
    }
    if (key.startsWith(QLatin1String("BARNODESERIAL"))) {
        auto item = std::make_unique<TKX_AddressItem>();
        m_reading = item.get();
        m_items.push_back(std::move(item));
        AttachToBar(m_reading, StrToFloatSafe(value));
        return;
    }
    if (!m_reading)
        return;
    // Numbers are taken only when they are whole numbers not below 0.
    const std::array<std::pair<const char *, int *>, 4> numbers = {{
        {"ADDRESSTYPE", &m_reading->AddressType},
        {"ID", &m_reading->Address.ID},
        {"STATUS", &m_reading->Address.Status},
        {"VERSION", &m_reading->Address.Version},
    }};
    for (const auto &[name, field] : numbers) {
        if (key.startsWith(QLatin1String(name))) {
            if (const std::optional<int> number = TryStrToInt(value); number && *number >= 0)
                *field = *number;
            return;
        }
    }
    // The text fields in the order of TextFields, but "NAMEADDITION" before "NAME" and
    // "COUNTRYCODE" before "COUNTRY", whose names begin theirs.
    static constexpr std::array<int, 18> tested = {1, 0,  2,  3,  4,  5,  7,  6,  8,
                                                   9, 10, 11, 12, 13, 14, 15, 16, 17};
    for (int index : tested) {
        const TextField &field = TextFields()[size_t(index)];
        if (key.startsWith(QString::fromLatin1(field.key).toUpper())) {
            FieldOf(m_reading->Address, field) = value;
            return;
        }
    }
}
