/*
 * Checks that address items stay tied to their bars, that a firm's name and phone reach the linked
 * column unaltered, and that the [AddressItems] section survives being written and read. Attaching
 * a firm by bar serial creates the item, sets the bar's AddressItem pointer and refreshes the
 * column unless the document is updating. Written collects the section as text; Read feeds text
 * back under the updating flag. Bars that must be found again after a read come from ReadBar,
 * because the section names its bar only by serial.
 */
#include "document/support/bar_test_fixture.h"

#include "document/bars/address_list.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/profiles/profil_field.h"
#include "document/support/side_section_reader.h"
#include "foundation/conversion_helpers.h"
#include "foundation/number_format.h"
#include "foundation/text_file.h"

namespace
{

class AddressTest : public BarFixture
{
protected:
    TKX_AddressList &Addresses() { return m_document.AddressList(); }

    // ID 17, stChanged and version 3 come back in the expected section text as ID0=17, Status0=2
    // and Version0=3, so changing them here means changing that text too.
    static TAS_EnterpriseAddress Firm(const QString &name, const QString &phone)
    {
        TAS_EnterpriseAddress firm;
        firm.ID = 17;
        firm.Status = TAS_EnterpriseAddress::stChanged;
        firm.Version = 3;
        firm.Name = name;
        firm.Phone = phone;
        return firm;
    }

    // A bar as the plan reader makes it: its serial is the number its section's text gives.
    TKX_BarNode *ReadBar()
    {
        TKX_BarNode *bar = Bars().AddBar();
        // Writing a serial as text may drop digits. Passing it through text once beforehand makes
        // the bar carry the very number that BarnodeSerial in the section yields, so the lookup by
        // serial finds it after reading.
        bar->SetSerial(StrToFloatSafe(FloatToStr(bar->Serial())));
        return bar;
    }

    QString Written()
    {
        // The check sits inside the callback, so a failed write is reported even when the text
        // produced so far looks right.
        return WrittenText([this](TKX_TextFile &file) { EXPECT_EQ(Addresses().WriteSection(file), ioOk); });
    }

    // Reads a section text (header included) as the plan reader hands it over.
    qint64 Read(const QString &text)
    {
        TKX_TextFile file;
        file.OpenReadText(text);
        QString header;
        // ReadSection starts behind the section header, so the header line is consumed here and
        // does not enter the byte count.
        file.ReadLine(header);
        qint64 bytes = 0;
        m_document.SetUpdating(true);
        Addresses().ReadSection(file, bytes);
        m_document.SetUpdating(false);
        return bytes;
    }
};

TEST_F(AddressTest, AddressTextShowsTheFilledPartsLineByLine)
{
    struct Case {
        const char *name;
        TAS_EnterpriseAddress address;
        QString expected;
    };
    TAS_EnterpriseAddress nameAndCity;
    nameAndCity.Name = QStringLiteral("Bau AG");
    nameAndCity.City = QStringLiteral("Chur");
    // Copied before the other parts are filled, so nameAndCity itself keeps just the two.
    TAS_EnterpriseAddress full = nameAndCity;
    full.NameAddition = QStringLiteral("Hochbau");
    full.Street = QStringLiteral("Gasse 1");
    full.CountryCode = QStringLiteral("CH");
    full.PostalCode = QStringLiteral("7000");
    full.Phone = QStringLiteral("081 1");
    full.Fax = QStringLiteral("081 2");
    full.EMail = QStringLiteral("a@b.ch");
    full.Web = QStringLiteral("b.ch");
    full.Contact.ContactName = QStringLiteral("Frau Meier");
    full.Contact.ContactPhone = QStringLiteral("079 3");
    // The contact's name decides over its whole block: with only a phone set, neither the heading
    // nor the phone line appears.
    TAS_EnterpriseAddress contactWithoutName = nameAndCity;
    contactWithoutName.Contact.ContactPhone = QStringLiteral("079 3");
    // Empty parts leave no line, but the blank line closing the postal part stays even when no
    // phone follows. Country code, postal code and city share one line, CH-7000 Chur; with the
    // first two empty only Chur is left.
    const Case cases[] = {
        {"name and city", nameAndCity, QStringLiteral("Bau AG\r\nChur\r\n\r\n")},
        {"a contact without name is left out", contactWithoutName, QStringLiteral("Bau AG\r\nChur\r\n\r\n")},
        {"everything", full,
         QStringLiteral("Bau AG\r\nHochbau\r\nGasse 1\r\nCH-7000 Chur\r\n\r\nPhone 081 1\r\nFax   081 2\r\n"
                        "a@b.ch\r\nb.ch\r\n\r\nAnsprechpartner:\r\nFrau Meier\r\nPhone 079 3\r\n")},
    };
    for (const Case &c : cases) {
        TKX_AddressItem item;
        item.Address = c.address;
        EXPECT_EQ(item.AddressText(), c.expected) << c.name;
    }
}

TEST_F(AddressTest, AttachingShowsTheFirmInTheAddressColumnAndReplacesTheBarsItem)
{
    AddColumn(QStringLiteral("Adresse"), 4);
    TKX_BarNode *bar = Bars().AddBar();
    const TAS_EnterpriseAddress first = Firm(QStringLiteral("Maler Muster"), QStringLiteral("01 23"));
    const TAS_EnterpriseAddress second = Firm(QStringLiteral("Gipser Graf"), QStringLiteral("04 56"));
    const int before = m_document.ChangeCount();

    // A null address yields -1 and leaves no entry behind, which is why the next call still gets
    // index 0. The change count was taken before this call, so the expected single step also shows
    // that it counts no change.
    EXPECT_EQ(Addresses().AddEnterpriseAddress(nullptr, bar->Serial()), -1);
    EXPECT_EQ(Addresses().AddEnterpriseAddress(&first, bar->Serial()), 0);
    EXPECT_EQ(bar->AddressItem, Addresses().GetItem(0));
    EXPECT_EQ(bar->GetValueTextByLink(4, true), QStringLiteral("Maler Muster, 01 23"));
    EXPECT_EQ(m_document.ChangeCount(), before + 1);

    // A bar holds one item at most, so the second firm takes over index 0 instead of being
    // appended.
    EXPECT_EQ(Addresses().AddEnterpriseAddress(&second, bar->Serial()), 0);
    ASSERT_EQ(Addresses().Count(), 1);
    EXPECT_EQ(bar->AddressItem, Addresses().GetItem(0));
    EXPECT_EQ(bar->AddressItem->Address.Name, QStringLiteral("Gipser Graf"));
    EXPECT_EQ(bar->AddressItem->AddressType, TKX_AddressItem::atEnterprise);
    EXPECT_EQ(bar->GetValueTextByLink(4, true), QStringLiteral("Gipser Graf, 04 56"));

    // While loading, the column keeps its stored text.
    m_document.SetUpdating(true);
    Addresses().AddEnterpriseAddress(&first, bar->Serial());
    m_document.SetUpdating(false);
    EXPECT_EQ(bar->GetValueTextByLink(4, true), QStringLiteral("Gipser Graf, 04 56"));
}

TEST_F(AddressTest, AddressColumnShowsMarkupInAFirmsTextsLiterally)
{
    // The texts look like font markup, RTF, an unclosed brace and a vertical bar. Each must come
    // out as typed, since a firm's name is data and not formatting.
    struct Case {
        const char *name;
        const char *phone;
    } cases[] = {
        {"Bau {FONT ;Arial;20;255;fsBold} AG", "01 23"},
        {"{FONT ;Arial;8;0;}", "{FONT"},
        {"{\\rtf1\\ansi Firma\\par}", "02"},
        {"Gipser | Maler", "03 {"},
    };
    AddColumn(QStringLiteral("Adresse"), 4);
    // The data type is switched while the column stays; type 6 also has its RichText compared, so
    // both readings of the value must give the literal text.
    for (int dataType : {0, 6}) {
        SCOPED_TRACE(dataType);
        m_document.Profile().GetField(0)->SetDataType(dataType);
        for (const Case &c : cases) {
            TKX_BarNode *bar = Bars().AddBar();
            const TAS_EnterpriseAddress firm = Firm(QString::fromUtf8(c.name), QString::fromUtf8(c.phone));
            Addresses().AddEnterpriseAddress(&firm, bar->Serial());
            const QString shown =
                QString::fromUtf8(c.name) + QStringLiteral(", ") + QString::fromUtf8(c.phone);
            TKX_CalendarField *value = bar->FieldByLink(4);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->PlainText(), shown) << c.name;
            if (dataType == 6) {
                EXPECT_EQ(value->RichText(), shown) << c.name;
            }
            // Stored and read again (the plan file), and refreshed from the bar: still the same.
            const QString stored = value->Value();
            // Value holds the stored form, which may differ from the shown text. Setting it again
            // and refreshing from the bar must leave it equal to stored; otherwise any escaping
            // would pile up with each save and load.
            value->SetValue(stored);
            TKX_ValueServices::UpdateBarFieldTexts(*bar);
            EXPECT_EQ(value->PlainText(), shown) << c.name;
            EXPECT_EQ(value->Value(), stored) << c.name;
            // A copy of the bar's values (a bar copied, a profile reloaded) reads back the same.
            TKX_CalendarFieldList copy;
            copy.Assign(bar->FieldValues());
            TKX_CalendarField *copied = copy.FindByType(4);
            ASSERT_NE(copied, nullptr);
            // Setting the copied value to itself makes the copy interpret its stored form anew
            // instead of showing text carried over by Assign.
            copied->SetValue(copied->Value());
            EXPECT_EQ(copied->PlainText(), shown) << c.name;
        }
    }
}

TEST_F(AddressTest, RemovingAnItemUntiesItsBar)
{
    TKX_BarNode *bar = Bars().AddBar();
    const TAS_EnterpriseAddress firm = Firm(QStringLiteral("Bau AG"), QString());
    Addresses().AddEnterpriseAddress(&firm, bar->Serial());
    TKX_AddressItem outside;
    EXPECT_FALSE(Addresses().RemoveItem(nullptr));
    EXPECT_FALSE(Addresses().RemoveItem(&outside));
    // Taken after the two refused calls, so the single step expected below belongs to the
    // successful removal.
    const int before = m_document.ChangeCount();
    EXPECT_TRUE(Addresses().RemoveItem(bar->AddressItem));
    EXPECT_EQ(bar->AddressItem, nullptr);
    EXPECT_EQ(Addresses().Count(), 0);
    EXPECT_EQ(m_document.ChangeCount(), before + 1);

    // Clear must reset the bar's pointer as RemoveItem does, or the bar would go on pointing at an
    // item the list no longer holds.
    Addresses().AddEnterpriseAddress(&firm, bar->Serial());
    Addresses().Clear();
    EXPECT_EQ(bar->AddressItem, nullptr);
}

TEST_F(AddressTest, SectionSkipsItemsOfDeletedBarsAndNumbersWithoutGaps)
{
    TKX_BarNode *kept = Bars().AddBar();
    TKX_BarNode *deleted = Bars().AddBar();
    TAS_EnterpriseAddress firm = Firm(QStringLiteral("Bau AG"), QStringLiteral("081 1"));
    firm.Contact.ContactName = QStringLiteral("Frau Meier");
    // The deleted bar's item is attached first and so sits at index 0. In the text the kept bar's
    // item still gets suffix 0, which shows that the numbers count written items and not list
    // positions.
    Addresses().AddEnterpriseAddress(&firm, deleted->Serial());
    Addresses().AddEnterpriseAddress(&firm, kept->Serial());
    Addresses().SearchString = QStringLiteral("Maler");
    Bars().DeleteBar(deleted);
    // Deleting the bar does not drop its item from the list; it is the writer that leaves it out.
    ASSERT_EQ(Addresses().Count(), 2);

    const QString serial = FloatToStr(kept->Serial());
    // Empty parts keep their key with nothing behind it. AddressType0=1 is atEnterprise, and the
    // blank line ends the section.
    const QString expected =
        QStringLiteral("[AddressItems]\r\nSearchString=Maler\r\n"
                       "BarnodeSerial0=%1\r\nAddressType0=1\r\nID0=17\r\nStatus0=2\r\n"
                       "Version0=3\r\nName0=Bau AG\r\nNameAddition0=\r\nStreet0=\r\n"
                       "PostalCode0=\r\nCity0=\r\nRegion0=\r\nCountry0=\r\nCountryCode0=\r\n"
                       "Phone0=081 1\r\nFax0=\r\nEMail0=\r\nWeb0=\r\nContactSal0=\r\n"
                       "ContactName0=Frau Meier\r\nContactPhone0=\r\nContactFax0=\r\n"
                       "ContactEMail0=\r\nContactWeb0=\r\n\r\n")
            .arg(serial);
    EXPECT_EQ(Written(), expected);

    // Without items the search text alone is written, so that it comes back; without it nothing.
    Addresses().Clear();
    EXPECT_EQ(Written(), QStringLiteral("[AddressItems]\r\nSearchString=Maler\r\n\r\n"));
    Addresses().SearchString.clear();
    EXPECT_EQ(Written(), QString());
}

TEST_F(AddressTest, SectionRoundTripsByteIdentically)
{
    TKX_BarNode *bar = ReadBar();
    TAS_EnterpriseAddress firm = Firm(QString::fromUtf8("Müller & Söhne <GmbH>"), QStringLiteral("081 1"));
    firm.NameAddition = QStringLiteral("Tiefbau");
    firm.Country = QStringLiteral("Schweiz");
    firm.CountryCode = QStringLiteral("CH");
    firm.Contact.ContactSal = QStringLiteral("Herr");
    firm.Contact.ContactWeb = QStringLiteral("m.ch");
    Addresses().AddEnterpriseAddress(&firm, bar->Serial());
    Addresses().SearchString = QStringLiteral("Tiefbau");
    const QString written = Written();

    // Emptied first, so that what is found after Read can only stem from the text.
    Addresses().Clear();
    Addresses().SearchString.clear();
    const qint64 bytes = Read(written);
    // The count covers line contents without the header and the line breaks. A section holding
    // just SearchString=Maler has 38 characters: less 14 for the header and 2 for each of three
    // breaks, 18 remain, the length of that line.
    EXPECT_EQ(bytes, written.size() - QStringLiteral("[AddressItems]").size() - 2 * (written.count(u'\n')));
    ASSERT_EQ(Addresses().Count(), 1);
    EXPECT_EQ(bar->AddressItem, Addresses().GetItem(0));
    EXPECT_EQ(Written(), written);
}

TEST_F(AddressTest, ReadingTakesLongerNamesFirstAndOnlyNonNegativeNumbers)
{
    TKX_BarNode *bar = ReadBar();
    const QString serial = FloatToStr(bar->Serial());
    // Name9 comes before any BarnodeSerial line and so starts no item. NameAddition0 and
    // CountryCode0 begin with the shorter keys Name and Country; matching those first would put
    // the values into the wrong parts. ID0=-5 and Status0=abc are not non-negative numbers and
    // leave 0, the unknown key is passed over, and the blank line ends the section, so the last
    // Name0 does not replace Firma.
    Read(QStringLiteral("[AddressItems]\r\nName9=vorher\r\nSearchString=x\r\n"
                        "BarnodeSerial0=%1\r\nNameAddition0=Zusatz\r\nName0=Firma\r\nCountryCode0=CH\r\n"
                        "Country0=Schweiz\r\nID0=-5\r\nStatus0=abc\r\nVersion0=4\r\nAddressType0=1\r\n"
                        "Unbekannt0=1\r\n\r\nName0=nach dem Abschnitt")
             .arg(serial));
    ASSERT_EQ(Addresses().Count(), 1);
    const TKX_AddressItem &item = *Addresses().GetItem(0);
    EXPECT_EQ(Addresses().SearchString, QStringLiteral("x"));
    EXPECT_EQ(item.Address.Name, QStringLiteral("Firma"));
    EXPECT_EQ(item.Address.NameAddition, QStringLiteral("Zusatz"));
    EXPECT_EQ(item.Address.CountryCode, QStringLiteral("CH"));
    EXPECT_EQ(item.Address.Country, QStringLiteral("Schweiz"));
    EXPECT_EQ(item.Address.ID, 0);
    EXPECT_EQ(item.Address.Status, 0);
    EXPECT_EQ(item.Address.Version, 4);
    EXPECT_EQ(item.AddressType, 1);
    EXPECT_EQ(bar->AddressItem, &item);
}

} // namespace
