/*
 * Checks how an order file in INI form is loaded, edited in memory, turned into a printable order
 * and partly written back. Before each test body runs, SetUp copies the shipped file into a fresh
 * folder and loads it, so a test may change both the file and the loaded object without touching
 * the shipped data. Tests that need an address call FillDelivery first and then set quantities or
 * the invoice address. The expected prices, names and product count come from the shipped file, so
 * a change to that data must be followed here.
 */
#include "shell/order_form.h"

#include "foundation/text_codec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// The shipped order file, copied into a temporary folder.
class OrderFormTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test works on an order that
    // did not load.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("Order.ini"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData/Order.ini"), m_file));
        // QFile::copy carries the permissions over. A read-only source would give a read-only
        // copy, and the tests that rewrite the file would then fail.
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(m_order.Load(m_file));
    }

    // Fills every field the order text prints, each with a different value, so a swapped or
    // dropped field shows up in the comparison.
    void FillDelivery()
    {
        TKX_OrderAddress &d = m_order.Delivery;
        d.Vorname = QStringLiteral("Anna");
        d.Name = QStringLiteral("Maier");
        d.Zusatz = QStringLiteral("Bau GmbH");
        d.Strasse = QStringLiteral("Hauptstr. 1");
        d.Land = QStringLiteral("D");
        d.PLZ = QStringLiteral("70173");
        d.Ort = QStringLiteral("Stuttgart");
        d.Telefon = QStringLiteral("0711 1");
        d.Fax = QStringLiteral("0711 2");
        d.eMail = QStringLiteral("anna@maier.example");
        d.Ansprechpartner = QStringLiteral("Herr Kurz");
    }

    // Deletes the folder and the copied file when the fixture is destroyed. It is declared first
    // and therefore outlives the members below it.
    QTemporaryDir m_dir;
    QString m_file;
    TKX_OrderFile m_order;
};

} // namespace

TEST_F(OrderFormTest, ReadsTheMakerThePriceListAndTheProducts)
{
    EXPECT_EQ(m_order.MakerAddress.size(), 7);
    EXPECT_EQ(m_order.MakerValue(QStringLiteral("Name1")), QStringLiteral("Brentwick Software GmbH"));
    EXPECT_EQ(m_order.MakerValue(QStringLiteral("Fax")), QStringLiteral("0711 4400 199"));
    EXPECT_EQ(m_order.PriceListLine(),
              QStringLiteral("Preisliste Stand vom 01.01.2026 alle Preise sind in EUR + MwSt + Porto."));
    EXPECT_EQ(m_order.Recipients, QStringLiteral("bestellung@brentwick.example"));
    ASSERT_EQ(m_order.Products.size(), 5u);
    const TKX_OrderProduct &first = m_order.Products.front();
    EXPECT_EQ(first.Index, 1);
    EXPECT_EQ(first.Menge, 0);
    EXPECT_EQ(first.GroupNo, 1);
    EXPECT_EQ(first.Group, QStringLiteral("1. Korvina 3.0"));
    // The description keeps its line break as CR LF, while Product() returns only the part before
    // it, which is what the order text prints.
    EXPECT_EQ(first.Bezeichnung, QStringLiteral("Korvina 3.0 Einzelplatzlizenz\r\nBauzeitenplanung mit Druck und PDF"));
    EXPECT_EQ(first.Product(), QStringLiteral("Korvina 3.0 Einzelplatzlizenz"));
    EXPECT_DOUBLE_EQ(first.Preis, 890.0);
    EXPECT_EQ(first.ArtikelNo, QStringLiteral("KV3-EL"));
    // The vector counts from 0 but Index from 1, so element 4 is the product stored under Produkt5
    // in the file.
    EXPECT_EQ(m_order.Products[4].Group, QStringLiteral("3. Schulung"));
}

TEST_F(OrderFormTest, DefaultsWhenTheInfoIsMissingAndAMissingFileIsNoOrder)
{
    // Replaces the whole copy, leaving no price list date and a section of a single line. The
    // count of 99 is therefore cut to 1.
    ASSERT_TRUE(WriteTextFileLines(m_file, {QStringLiteral("[Produkte]"), QStringLiteral("Anzahl=99")}));
    TKX_OrderFile order;
    ASSERT_TRUE(order.Load(m_file));
    EXPECT_EQ(order.PriceListLine(),
              QStringLiteral("Preisliste Stand vom <unbekannt> alle Preise sind in EUR + MwSt + Porto."));
    EXPECT_EQ(order.Products.size(), 1u) << "a count beyond the section's lines reads no more products";
    QString error;
    TKX_OrderFile missing;
    EXPECT_FALSE(missing.Load(m_dir.filePath(QStringLiteral("fehlt.ini")), &error));
    EXPECT_EQ(error, QStringLiteral("Die Datei <%1> wurde nicht gefunden!").arg(m_dir.filePath(QStringLiteral("fehlt.ini"))));
    EXPECT_FALSE(missing.Loaded());
}

TEST_F(OrderFormTest, RecipientsTakeEachAddressOnce)
{
    // Addresses are joined by semicolons. The rows cover an empty list, which must not gain a
    // leading semicolon, a repeated address in first and in last place, and an empty addition,
    // which must not leave a trailing semicolon.
    struct Case {
        const char *before;
        const char *added;
        const char *after;
    } cases[] = {
        {"", "a@b.example", "a@b.example"},
        {"a@b.example", "a@b.example", "a@b.example"},
        {"a@b.example", "c@d.example", "a@b.example;c@d.example"},
        {"a@b.example;c@d.example", "c@d.example", "a@b.example;c@d.example"},
        {"a@b.example", "", "a@b.example"},
    };
    for (const Case &c : cases) {
        m_order.Recipients = QLatin1String(c.before);
        m_order.AddRecipient(QLatin1String(c.added));
        EXPECT_EQ(m_order.Recipients, QLatin1String(c.after)) << c.before << " + " << c.added;
    }
}

TEST_F(OrderFormTest, TheInvoiceAddressDiffersOnlyWhenGivenAndOtherThanTheDelivery)
{
    FillDelivery();
    EXPECT_FALSE(m_order.InvoiceDiffers()) << "no invoice address given";
    m_order.Invoice = m_order.Delivery;
    EXPECT_FALSE(m_order.InvoiceDiffers()) << "copied from the delivery address";
    // Each step builds on the one before: the invoice is still a full copy of the delivery
    // address, so only the field just changed can decide the result.
    m_order.Invoice.Telefon = QStringLiteral("0800");
    EXPECT_FALSE(m_order.InvoiceDiffers()) << "the telephone does not count";
    m_order.Invoice.Ort = QStringLiteral("Ulm");
    EXPECT_TRUE(m_order.InvoiceDiffers());
}

TEST_F(OrderFormTest, TheOrderTextListsTheOrderedProductsWithTheirTotals)
{
    FillDelivery();
    // Only products with a quantity count. 2 x 890.00 plus 1 x 450.00 gives 2230.00, and the three
    // products left at 0 appear neither in Ordered() nor in the text.
    m_order.Products[0].Menge = 2;
    m_order.Products[4].Menge = 1;
    EXPECT_DOUBLE_EQ(m_order.Total(), 2230.0);
    ASSERT_EQ(m_order.Ordered().size(), 2u);
    // The layout is compared character by character. The quantity is right-aligned in ten columns
    // and followed by two spaces, so the article number on the next line is indented by twelve to
    // stand under the product name.
    const QStringList expected = {
        QStringLiteral("Brentwick Software GmbH, D-70173 Stuttgart"),
        QString(),
        QStringLiteral("Lieferanschrift:"),
        QStringLiteral("   Maier, Anna"),
        QStringLiteral("   Bau GmbH"),
        QStringLiteral("   Hauptstr. 1"),
        QStringLiteral("   D-70173 Stuttgart"),
        QStringLiteral("   Telefon 0711 1"),
        QStringLiteral("   Fax 0711 2"),
        QStringLiteral("   e-Mail anna@maier.example"),
        QString(),
        QStringLiteral("   Ansprechpartner : Herr Kurz"),
        QString(),
        QStringLiteral("Bestellung vom 13.03.2026"),
        QString(),
        QStringLiteral("Preisliste Stand vom 01.01.2026 alle Preise sind in EUR + MwSt + Porto."),
        QString(),
        QStringLiteral("Menge       Bezeichnung                                          Einzelpreis      Gesamtpreis    "),
        QStringLiteral("         2  Korvina 3.0 Einzelplatzlizenz                                890,00            1780,00"),
        QStringLiteral("            KV3-EL"),
        QStringLiteral("         1  Schulungstag                                                 450,00            450,00"),
        QStringLiteral("            KV3-SCH"),
        QString(),
        QStringLiteral("            GESAMT NETTO                                                                  2230,00"),
        QString(),
        QStringLiteral("Alle Preise sind Nettopreise und verstehen sich zuzüglich der gesetzlichen Mehrwertsteuer"),
        QStringLiteral("und der Versandkosten. Preisänderungen und Irrtümer sind vorbehalten."),
        QString(),
        QStringLiteral("Sollten sich gegenüber diesen Preisen Preisänderungen ergeben haben, werden wir"),
        QStringLiteral("Sie auf jeden Fall darüber informieren, bevor diese Lieferung abgesandt wird."),
    };
    // The date is passed in, which keeps the text independent of the day the test runs. join()
    // only puts breaks between lines, so the one after the last line is added by hand.
    EXPECT_EQ(m_order.OrderText(QDate(2026, 3, 13)), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // A differing invoice address follows the delivery address, without contact person.
    m_order.Invoice = m_order.Delivery;
    // Only the town changes, so the postal code stays and the line reads D-70173 Ulm. The copied
    // contact person is still set in the invoice address but must not be printed there.
    m_order.Invoice.Ort = QStringLiteral("Ulm");
    const QString text = m_order.OrderText(QDate(2026, 3, 13));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\nRechnungsanschrift:\r\n   Maier, Anna\r\n   Bau GmbH\r\n   Hauptstr. 1\r\n"
                                             "   D-70173 Ulm\r\n   Telefon 0711 1\r\n   Fax 0711 2\r\n"
                                             "   e-Mail anna@maier.example\r\n\r\nBestellung vom")));
}

TEST_F(OrderFormTest, TheAddressesAreWrittenBackAndTheRestOfTheFileStays)
{
    FillDelivery();
    m_order.Invoice.Name = QStringLiteral("Kasse");
    ASSERT_TRUE(m_order.SaveAddresses());
    // An unreadable file becomes an empty list, so the checks below fail normally instead of
    // reading a missing value.
    const QStringList lines = ReadTextFileLines(m_file).value_or(QStringList());
    EXPECT_TRUE(lines.contains(QStringLiteral("Ansprechpartner=Herr Kurz")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Produkt5=Schulungstag")));
    // A second object is loaded so that the values can only come from the file, not from what the
    // first one still holds in memory.
    TKX_OrderFile again;
    ASSERT_TRUE(again.Load(m_file));
    EXPECT_EQ(again.Delivery.Ort, QStringLiteral("Stuttgart"));
    EXPECT_EQ(again.Invoice.Name, QStringLiteral("Kasse"));
    EXPECT_EQ(again.Invoice.Ansprechpartner, QString()) << "the invoice address has no contact person";
}
