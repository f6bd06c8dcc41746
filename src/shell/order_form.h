#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TKX_IniFile;

// An address of the order: the delivery address (with a contact person) or the invoice address.
struct TKX_OrderAddress {
    QString Vorname, Name, Zusatz, Strasse, Land, PLZ, Ort, Telefon, Fax, eMail, Ansprechpartner;
    // The field of a key of the order file ("Vorname" ... "Ansprechpartner"); null for another.
    QString *Field(const QString &key);
};

// One product of the price list.
struct TKX_OrderProduct {
    int Index = 0;
    int Menge = 0;
    QString Bezeichnung; // product line, CR LF, additional line
    double Preis = 0;
    QString Group; // "<number>. <name>"
    int GroupNo = 0;
    QString ArtikelNo;
    double PosPreis() const { return Menge * Preis; }
    // The first line of the description.
    QString Product() const;
};

// The order file (Order.ini of the system data folder): the maker's order address, the price
// list, and the user's delivery and invoice addresses, which are written back when the order
// wizard closes. Also the order text that is mailed.
class TKX_OrderFile
{
public:
    TKX_OrderFile();
    ~TKX_OrderFile();
    TKX_OrderFile(const TKX_OrderFile &) = delete;
    TKX_OrderFile &operator=(const TKX_OrderFile &) = delete;

    // Reads the file. False, with the reason in *error, when it is missing or cannot be read.
    bool Load(const QString &fileName, QString *error = nullptr);
    bool Loaded() const { return m_ini != nullptr; }
    // Writes the two addresses back; false when the file cannot be written.
    bool SaveAddresses();

    // The maker's order address: Name1, Name2, Strasse, Ort, Telefon, Fax, eMail.
    QStringList MakerAddress;
    QString MakerValue(const QString &key) const;
    TKX_OrderAddress Delivery;
    TKX_OrderAddress Invoice;
    QString Stand;
    QString Currency;
    QString PriceAddition;
    std::vector<TKX_OrderProduct> Products;
    // One or more addresses separated by ";".
    QString Recipients;

    // "Preisliste Stand vom <Stand> alle Preise sind in <Currency> <PriceAddition>".
    QString PriceListLine() const;
    // An empty address changes nothing; empty recipients become the address; recipients that
    // hold it already stay as they are; else it is appended after ";".
    void AddRecipient(const QString &address);
    // At least one of the invoice's first name, name, addition, street, country, postal code and
    // town is given and one of them differs from the delivery address.
    bool InvoiceDiffers() const;
    // The products ordered (quantity above 0), in list order.
    std::vector<const TKX_OrderProduct *> Ordered() const;
    double Total() const;
    // The mailed order text, dated the day given.
    QString OrderText(const QDate &today) const;

private:
    std::unique_ptr<TKX_IniFile> m_ini;
};
