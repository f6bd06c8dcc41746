/*
 * Loads the order file into public fields, writes the two addresses back and builds the text of an
 * order. The loaded INI object is kept, so saving changes the address keys within the content that
 * was read; without a successful load there is nothing to save. Loading leaves the quantities at
 * zero, and the caller sets them in the product list. From there the positive quantities decide
 * the ordered products, their total and the lines of the text. One table of keys and member
 * pointers serves reading, writing and lookup of address fields.
 */
#include "shell/order_form.h"

#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/ini_file.h"
#include "foundation/number_format.h"

#include <QFileInfo>

namespace
{
const QString kOrderDelivery = QStringLiteral("Lieferadresse");
const QString kOrderInvoice = QStringLiteral("Rechnungsadresse");
// The order matters: Load fills MakerAddress in this sequence and MakerValue uses a key's position
// here as the index there.
const QStringList kOrderMakerKeys = {QStringLiteral("Name1"),   QStringLiteral("Name2"), QStringLiteral("Strasse"),
                                     QStringLiteral("Ort"),     QStringLiteral("Telefon"), QStringLiteral("Fax"),
                                     QStringLiteral("eMail")};

// The address fields with their keys; the contact person only for the delivery address.
std::vector<std::pair<QString, QString TKX_OrderAddress::*>> OrderAddressKeys(bool withContact)
{
    // Each key is tied to its field once, so a field added here is read, saved and found by Field
    // without further changes. OrderAddressLines and InvoiceDiffers name their fields themselves
    // and need their own edit.
    std::vector<std::pair<QString, QString TKX_OrderAddress::*>> keys = {
        {QStringLiteral("Vorname"), &TKX_OrderAddress::Vorname}, {QStringLiteral("Name"), &TKX_OrderAddress::Name},
        {QStringLiteral("Zusatz"), &TKX_OrderAddress::Zusatz},   {QStringLiteral("Strasse"), &TKX_OrderAddress::Strasse},
        {QStringLiteral("Land"), &TKX_OrderAddress::Land},       {QStringLiteral("PLZ"), &TKX_OrderAddress::PLZ},
        {QStringLiteral("Ort"), &TKX_OrderAddress::Ort},         {QStringLiteral("Telefon"), &TKX_OrderAddress::Telefon},
        {QStringLiteral("Fax"), &TKX_OrderAddress::Fax},         {QStringLiteral("eMail"), &TKX_OrderAddress::eMail}};
    if (withContact)
        keys.emplace_back(QStringLiteral("Ansprechpartner"), &TKX_OrderAddress::Ansprechpartner);
    return keys;
}

// A number as "%<width>.2f" writes it: two decimals with the locale's separator, right-aligned.
QString OrderAmount(double value, int width)
{
    // With a decimal comma, 3.5 at width 6 becomes two spaces and "3,50". A longer number is not
    // cut; it pushes the rest of its line to the right.
    return FloatToStrFixed(value, 2).rightJustified(width);
}

void OrderAddressLines(QStringList &lines, const TKX_OrderAddress &address, bool withContact)
{
    const QString indent = QStringLiteral("   ");
    // Empty fields still give their line, so an address takes 8 lines, or 10 with the contact
    // person, whatever is filled in. Country "D", code "12345" and town "Bonn" give "D-12345
    // Bonn".
    lines << indent + address.Name + QStringLiteral(", ") + address.Vorname;
    lines << indent + address.Zusatz;
    lines << indent + address.Strasse;
    lines << indent + address.Land + QLatin1Char('-') + address.PLZ + QLatin1Char(' ') + address.Ort;
    lines << indent + QStringLiteral("Telefon ") + address.Telefon;
    lines << indent + QStringLiteral("Fax ") + address.Fax;
    lines << indent + QStringLiteral("e-Mail ") + address.eMail;
    lines << QString();
    if (withContact) {
        lines << indent + QStringLiteral("Ansprechpartner : ") + address.Ansprechpartner;
        lines << QString();
    }
}
} // namespace

QString *TKX_OrderAddress::Field(const QString &key)
{
    // The full table is searched, contact person included, and letter case counts. The result
    // points into this address, so writing through it changes the address, and it must not outlive
    // it.
    for (const auto &[name, field] : OrderAddressKeys(true))
        if (name == key)
            return &(this->*field);
    return nullptr;
}

QString TKX_OrderProduct::Product() const
{
    // Load joins the two lines with CR LF, so the cut normally falls at the CR. Text with a bare
    // LF is cut there instead, and text without a break comes back whole.
    const int cut = Bezeichnung.indexOf(QLatin1Char('\r'));
    return cut < 0 ? Bezeichnung.section(QLatin1Char('\n'), 0, 0) : Bezeichnung.left(cut);
}

TKX_OrderFile::TKX_OrderFile() = default;
TKX_OrderFile::~TKX_OrderFile() = default;

bool TKX_OrderFile::Load(const QString &fileName, QString *error)
{
    // The file is read into a local object first. When it is missing or unreadable, the fields and
    // the INI object of an earlier load stay as they were.
    auto ini = std::make_unique<TKX_IniFile>();
    if (!QFileInfo(fileName).isFile() || !ini->Load(fileName)) {
        if (error)
            *error = QStringLiteral("Die Datei <%1> wurde nicht gefunden!").arg(fileName);
        return false;
    }
    MakerAddress.clear();
    // One entry is added for each key, even when its value is empty, which keeps the positions in
    // step with the key list.
    for (const QString &key : kOrderMakerKeys)
        MakerAddress << ini->ReadString(QStringLiteral("Adresse"), key);
    for (const auto &[key, field] : OrderAddressKeys(true))
        Delivery.*field = ini->ReadString(kOrderDelivery, key);
    // The contact key is left out here, so Invoice.Ansprechpartner keeps whatever it held before.
    for (const auto &[key, field] : OrderAddressKeys(false))
        Invoice.*field = ini->ReadString(kOrderInvoice, key);
    const QString info = QStringLiteral("Bestellinfo");
    Stand = ini->ReadString(info, QStringLiteral("Stand"), QStringLiteral("<unbekannt>"));
    Currency = ini->ReadString(info, QStringLiteral("Currency"), QStringLiteral("EUR"));
    PriceAddition = ini->ReadString(info, QStringLiteral("PreisZusatz"), QStringLiteral("+ MwSt + Porto."));
    Recipients = ini->ReadString(info, QStringLiteral("eMail"));
    Products.clear();
    const QString products = QStringLiteral("Produkte");
    // A damaged count cannot make more products than the section has lines.
    const int count = ini->ReadCount(products, QStringLiteral("Anzahl"));
    // Keys are numbered from 1: the second product is read from Gruppe2, Preis2, Artikel2,
    // Produkt2 and Zusatz2.
    for (int n = 1; n <= count; ++n) {
        const QString suffix = QString::number(n);
        TKX_OrderProduct product;
        product.Index = n;
        // The text itself is the key in Produktgruppen, while its number goes into the label: "3"
        // with the name "Helme" gives "3. Helme". Text that is not a whole number gives group 0.
        const QString group = ini->ReadString(products, QStringLiteral("Gruppe") + suffix);
        product.GroupNo = group.toInt();
        product.Group = QStringLiteral("%1. %2")
                            .arg(product.GroupNo)
                            .arg(ini->ReadString(QStringLiteral("Produktgruppen"), group));
        bool ok = false;
        const double price = ini->ReadString(products, QStringLiteral("Preis") + suffix).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        product.Preis = ok ? price : 0;
        product.ArtikelNo = ini->ReadString(products, QStringLiteral("Artikel") + suffix);
        product.Bezeichnung = ini->ReadString(products, QStringLiteral("Produkt") + suffix) + QStringLiteral("\r\n") +
                              ini->ReadString(products, QStringLiteral("Zusatz") + suffix);
        Products.push_back(product);
    }
    // Handing over the object comes last; from here on Loaded is true and SaveAddresses has
    // something to write to.
    m_ini = std::move(ini);
    return true;
}

bool TKX_OrderFile::SaveAddresses()
{
    if (!m_ini)
        return false;
    // These writes change the object in memory; Save then puts it on disk. Quantities and
    // recipients are not among the values written.
    for (const auto &[key, field] : OrderAddressKeys(true))
        m_ini->WriteString(kOrderDelivery, key, Delivery.*field);
    for (const auto &[key, field] : OrderAddressKeys(false))
        m_ini->WriteString(kOrderInvoice, key, Invoice.*field);
    return m_ini->Save();
}

QString TKX_OrderFile::MakerValue(const QString &key) const
{
    // An unknown key has position -1, and QStringList::value gives an empty text for a position
    // outside the list. The same happens before the first load.
    return MakerAddress.value(int(kOrderMakerKeys.indexOf(key)));
}

QString TKX_OrderFile::PriceListLine() const
{
    // The three texts go in with one call, so a percent sign followed by a digit in one of them is
    // not taken for a place marker.
    return QStringLiteral("Preisliste Stand vom %1 alle Preise sind in %2 %3").arg(Stand, Currency, PriceAddition);
}

void TKX_OrderFile::AddRecipient(const QString &address)
{
    if (address.isEmpty())
        return;
    // Recipients that hold the address already keep the others they name.
    if (Recipients.isEmpty())
        Recipients = address;
    else if (!Recipients.split(QLatin1Char(';')).contains(address, Qt::CaseInsensitive))
        Recipients += QLatin1Char(';') + address;
}

bool TKX_OrderFile::InvoiceDiffers() const
{
    const QString TKX_OrderAddress::*fields[] = {&TKX_OrderAddress::Vorname, &TKX_OrderAddress::Name,
                                                 &TKX_OrderAddress::Zusatz,  &TKX_OrderAddress::Strasse,
                                                 &TKX_OrderAddress::Land,    &TKX_OrderAddress::PLZ,
                                                 &TKX_OrderAddress::Ort};
    // Two conditions are gathered: an entirely empty invoice address means the delivery address
    // serves for both. One filled field is enough to make the empty ones count, so an invoice name
    // alone differs from a delivery address that has a town. Telephone, fax and e-mail play no
    // part.
    bool given = false;
    bool differs = false;
    for (auto field : fields) {
        given = given || !(Invoice.*field).isEmpty();
        differs = differs || Invoice.*field != Delivery.*field;
    }
    return given && differs;
}

std::vector<const TKX_OrderProduct *> TKX_OrderFile::Ordered() const
{
    std::vector<const TKX_OrderProduct *> ordered;
    // The loop variable has to be a reference, as its address is kept. The pointers lead into
    // Products and go stale when that list is loaded again or grows.
    for (const TKX_OrderProduct &product : Products)
        if (product.Menge > 0)
            ordered.push_back(&product);
    return ordered;
}

double TKX_OrderFile::Total() const
{
    double total = 0;
    // The sum runs over unrounded line prices, and rounding happens when the amount is printed.
    // Two at 3.50 and one at 10.00 give 17.00; no ordered product gives 0.
    for (const TKX_OrderProduct *product : Ordered())
        total += product->PosPreis();
    return total;
}

QString TKX_OrderFile::OrderText(const QDate &today) const
{
    QStringList lines;
    lines << MakerValue(QStringLiteral("Name1")) + QStringLiteral(", ") + MakerValue(QStringLiteral("Ort"));
    lines << QString();
    lines << QStringLiteral("Lieferanschrift:");
    OrderAddressLines(lines, Delivery, true);
    if (InvoiceDiffers()) {
        lines << QStringLiteral("Rechnungsanschrift:");
        OrderAddressLines(lines, Invoice, false);
    }
    lines << QStringLiteral("Bestellung vom ") + DateToStr(QDateToDateTime(today));
    lines << QString() << PriceListLine() << QString();
    // A negative width aligns left, a positive one right. Headings and product rows both add up to
    // 97 characters: 10+2+50+3+15+2+15 here and 10+2+50+11+6+12+6 below. A change to one spacing
    // has to be matched in the other.
    lines << QStringLiteral("%1  %2   %3  %4")
                 .arg(QStringLiteral("Menge"), -10)
                 .arg(QStringLiteral("Bezeichnung"), -50)
                 .arg(QStringLiteral("Einzelpreis"), -15)
                 .arg(QStringLiteral("Gesamtpreis"), -15);
    for (const TKX_OrderProduct *product : Ordered()) {
        lines << QStringLiteral("%1  %2           %3            %4")
                     .arg(product->Menge, 10)
                     .arg(product->Product(), -50)
                     .arg(OrderAmount(product->Preis, 6), OrderAmount(product->PosPreis(), 6));
        // Twelve spaces, the quantity column and its gap, put the article number under the
        // description.
        lines << QStringLiteral("            ") + product->ArtikelNo;
    }
    lines << QString();
    // The amount is two characters wider than in the rows, leaving room for a larger sum, and the
    // gap before it is chosen so that it still ends at the same column.
    lines << QStringLiteral("            %1                           %2")
                 .arg(QStringLiteral("GESAMT NETTO"), -50)
                 .arg(OrderAmount(Total(), 8));
    lines << QString();
    lines << QStringLiteral("Alle Preise sind Nettopreise und verstehen sich zuzüglich der gesetzlichen Mehrwertsteuer")
          << QStringLiteral("und der Versandkosten. Preisänderungen und Irrtümer sind vorbehalten.") << QString()
          << QStringLiteral("Sollten sich gegenüber diesen Preisen Preisänderungen ergeben haben, werden wir")
          << QStringLiteral("Sie auf jeden Fall darüber informieren, bevor diese Lieferung abgesandt wird.");
    // The join puts CR LF between lines only, so the last line gets its own.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
