#pragma once

#include "document/bars/enterprise_address.h"

#include <QString>

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_TextFile;

// An enterprise attached to a bar: a copy of its address and the serial of the bar.
class TKX_AddressItem
{
public:
    enum Type { atNone = 0, atEnterprise = 1 };

    // 1 = enterprise address (the only kind with address data); 0 when created.
    int AddressType = atNone;
    double BarSerial = 0;
    TAS_EnterpriseAddress Address;

    // The address as lines of plain text (the activity table's hint for the bar): the parts
    // that are not empty, then the contact person when it has a name.
    QString AddressText() const;
    // The item's keys of the address section, numbered n. Answers the file's I/O result.
    int WriteKeys(TKX_TextFile &file, int n) const;
};

// The enterprises attached to the bars of a plan, with the text of the last search; owns them.
// A bar points to its item; taking an item away unties that bar.
class TKX_AddressList
{
public:
    explicit TKX_AddressList(TKX_BarDocument *document);
    ~TKX_AddressList();
    TKX_AddressList(const TKX_AddressList &) = delete;
    TKX_AddressList &operator=(const TKX_AddressList &) = delete;

    TKX_BarDocument *Document() const { return m_document; }
    QString SearchString;

    int Count() const { return int(m_items.size()); }
    TKX_AddressItem *GetItem(int index) const;
    // Attaches a copy of the enterprise (contact included) to the bar with the serial; answers
    // the item's index, -1 for a null enterprise.
    int AddEnterpriseAddress(const TAS_EnterpriseAddress *enterprise, double barSerial);
    // The bar with the serial (in any layer) drops the item it held and points to this one;
    // outside loading its address column shows "name, phone".
    void AttachToBar(TKX_AddressItem *item, double barSerial);
    // Frees the item (with the change notification) and unties its bar; false for null or an
    // item not in the list.
    bool RemoveItem(TKX_AddressItem *item);
    // True when the document has a bar with the item's serial.
    bool HasBar(const TKX_AddressItem *item) const;
    // The document's change notification.
    void DocumentModified() const;
    // Frees all items, the last first, and unties their bars.
    void Clear();

    // ---- the plan-file section --------------------------------------------------------------
    // "[AddressItems]", the search text and the items whose bars exist, numbered without gaps;
    // nothing for an empty list. Answers the file's I/O result.
    int WriteSection(TKX_TextFile &file) const;
    // Reads the lines after the section header up to an empty line or the end of the file;
    // each line's length is added to the byte counter and reported to the document's load
    // progress.
    void ReadSection(TKX_TextFile &file, qint64 &byteCounter);

private:
    void ReadKey(const QString &key, const QString &value);
    TKX_AddressItem *m_reading = nullptr; // the item the section's keys fill

    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_AddressItem>> m_items;
};
