/*
 * Drives the order wizard from the main window's help action and checks what it shows, what it
 * writes to the order file and how it fails. A handler set with OnNextDialog before the action is
 * triggered plays the user inside the modal wizard, and the checks on the file and the messages
 * follow once trigger() returns. The order file is the shared state: the wizard takes its
 * recipients from it and writes the typed addresses back to it. One test also loads that file
 * directly to lay out the printed form without a dialog.
 */
#include "shell/ui/frm_best_assi.h"

#include "dialog_test_support.h"
#include "foundation/clock.h"
#include "platform/page_writer.h"
#include "plan_window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace
{

class OrderWizardTest : public PlanWindowFixture
{
protected:
    QString OrderFile() const { return ProgramPath(QStringLiteral("SysData/Order.ini")); }

    static QStringList TopTexts(const QTreeWidget *grid)
    {
        // Child rows are left out, so the result lists the product groups alone, in grid order.
        QStringList texts;
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            texts << grid->topLevelItem(i)->text(0);
        return texts;
    }

    // The product row of the grid whose description starts with the text.
    static QTreeWidgetItem *ProductRow(QTreeWidget *grid, const QString &start)
    {
        // Looks two levels deep and returns the first match, so the start must be long enough to
        // single out one product. Column 1 holds the description, column 0 the quantity.
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            for (int j = 0; j < grid->topLevelItem(i)->childCount(); ++j)
                if (grid->topLevelItem(i)->child(j)->text(1).startsWith(start))
                    return grid->topLevelItem(i)->child(j);
        return nullptr;
    }

    // Must stay above m_clockScope: members are built in this order and destroyed in reverse, so
    // the clock outlives the scope that points to it.
    TKX_FixedClock m_clock{EncodeDateTime(2026, 3, 13, 9, 0, 0)};
    TKX_ClockScope m_clockScope{&m_clock};
};

} // namespace

TEST_F(OrderWizardTest, TheStepsFromTheHelpMenuCollectAnOrderAndWriteTheAddressesBack)
{
    TfrmHaupt &main = Start();
    QAction *action = main.findChild<QAction *>(QStringLiteral("acHelpOrderAssist"));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    // Set inside the handler and checked after trigger(). Without it the test would pass even if
    // no wizard had opened and none of the checks inside had run.
    bool ran = false;
    OnNextDialog<TfrmBestAssi>([&ran](TfrmBestAssi &wizard) {
        ran = true;
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Bestellassistent Korvina 3"));
        // The recipients: the file's order address, which the program's is not.
        EXPECT_TRUE(wizard.Order().Recipients.startsWith(QStringLiteral("bestellung@brentwick.example")));
        // 1: the maker's order address.
        EXPECT_EQ(wizard.CurrentPage(), TfrmBestAssi::OrderInfo);
        EXPECT_EQ(wizard.PageText(), QStringLiteral("Hier können Sie eine Bestellung erfassen und dann per Fax oder "
                                                    "e-mail an die untenstehende Adresse senden"));
        EXPECT_FALSE(wizard.BackButton()->isEnabled());
        EXPECT_EQ(wizard.ShownMakerAddress().value(0), QStringLiteral("Brentwick Software GmbH"));
        // value() gives an empty text for a missing entry, so a shorter address fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(wizard.ShownMakerAddress().value(6), QStringLiteral("Fax: 0711 4400 199"));
        SaveScreenshot(wizard, QStringLiteral("order_wizard_1"));
        // 2: the addresses, the delivery address first.
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        EXPECT_EQ(wizard.CurrentPage(), TfrmBestAssi::Address);
        EXPECT_TRUE(wizard.BackButton()->isEnabled());
        EXPECT_EQ(wizard.AddressTabs()->currentIndex(), 0);
        EXPECT_EQ(wizard.AddressTabs()->tabText(0), QStringLiteral("Lieferanschrift"));
        const std::pair<const char *, const char *> fields[] = {
            {"Vorname", "Anna"}, {"Name", "Maier"},  {"Strasse", "Hauptstr. 1"}, {"Land", "D"},
            {"PLZ", "70173"},    {"Ort", "Stuttgart"}, {"Ansprechpartner", "Herr Kurz"}};
        // keyClicks adds to what a field already holds, so the later comparisons with the exact
        // texts also rely on these fields starting empty.
        for (const auto &[key, value] : fields)
            QTest::keyClicks(wizard.DeliveryField(QLatin1String(key)), QLatin1String(value));
        wizard.AddressTabs()->setCurrentIndex(1);
        // The invoice address has no contact person, so this field is null and must not be used
        // like the others. Copying the delivery address has to cope with that difference.
        EXPECT_EQ(wizard.InvoiceField(QStringLiteral("Ansprechpartner")), nullptr);
        QTest::mouseClick(wizard.CopyDeliveryButton(), Qt::LeftButton);
        EXPECT_EQ(wizard.InvoiceField(QStringLiteral("Ort"))->text(), QStringLiteral("Stuttgart"));
        SaveScreenshot(wizard, QStringLiteral("order_wizard_2"));
        // 3: the quantities.
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        EXPECT_EQ(wizard.CurrentPage(), TfrmBestAssi::Products);
        EXPECT_EQ(wizard.PriceListLabel()->text(),
                  QStringLiteral("Preisliste Stand vom 01.01.2026 alle Preise sind in EUR + MwSt + Porto."));
        EXPECT_EQ(TopTexts(wizard.ProductGrid()), (QStringList{QStringLiteral("1. Korvina 3.0"),
                                                               QStringLiteral("2. Erweiterungen"),
                                                               QStringLiteral("3. Schulung")}));
        QTreeWidgetItem *licence = ProductRow(wizard.ProductGrid(), QStringLiteral("Korvina 3.0 Einzelplatzlizenz"));
        ASSERT_NE(licence, nullptr);
        // Changing the quantity cell is enough to work out the row's amount: 2 licences at 890,00
        // give 1.780,00 in column 3.
        licence->setText(0, QStringLiteral("2"));
        EXPECT_EQ(licence->text(3), QStringLiteral("1.780,00"));
        QTreeWidgetItem *course = ProductRow(wizard.ProductGrid(), QStringLiteral("Schulungstag"));
        course->setText(0, QStringLiteral("-3"));
        EXPECT_EQ(course->text(0), QStringLiteral("0")) << "no negative quantity";
        // Replaces the 0 that -3 was turned into. One course day adds 450,00 to the licences'
        // 1.780,00, which makes the sum of 2.230,00.
        course->setText(0, QStringLiteral("1"));
        EXPECT_EQ(wizard.SumLabel()->text(), QStringLiteral("Summe: 2.230,00"));
        SaveScreenshot(wizard, QStringLiteral("order_wizard_3"));
        // 4: the summary, the products ordered only.
        QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        EXPECT_EQ(wizard.CurrentPage(), TfrmBestAssi::Summary);
        // Group 2 has no quantity and drops out, while the third group keeps its number 3 instead
        // of moving up to 2.
        EXPECT_EQ(TopTexts(wizard.SummaryGrid()),
                  (QStringList{QStringLiteral("1. Korvina 3.0"), QStringLiteral("3. Schulung")}));
        // The same three buttons take on new tasks on this page, so a click on BackButton() here
        // sends mail and does not go back.
        EXPECT_EQ(wizard.BackButton()->text(), QStringLiteral("&eMail"));
        EXPECT_EQ(wizard.NextButton()->text(), QStringLiteral("&Drucken"));
        EXPECT_EQ(wizard.CancelButton()->text(), QStringLiteral("B&eenden"));
        SaveScreenshot(wizard, QStringLiteral("order_wizard_4"));
        QTest::mouseClick(wizard.CancelButton(), Qt::LeftButton);
    });
    action->trigger();
    EXPECT_TRUE(ran);
    // An unreadable file becomes an empty list, so the checks below fail in the normal way.
    const QStringList lines = ReadTextFileLines(OrderFile()).value_or(QStringList());
    EXPECT_TRUE(lines.contains(QStringLiteral("Ansprechpartner=Herr Kurz")));
    // Whole lines are compared. The place was typed once, so the second line comes from the copy
    // button.
    EXPECT_EQ(lines.count(QStringLiteral("Ort=Stuttgart")), 2) << "delivery and invoice address";
}

TEST_F(OrderWizardTest, AFailingMailProgramIsToldAndTheFormIsLaidOutForPrinting)
{
    TfrmHaupt &main = Start();
    // The variable belongs to the whole process, so its value is kept to be put back for the tests
    // that follow.
    const QByteArray saved = qgetenv("KORVINA_MAIL_PROGRAM");
    qputenv("KORVINA_MAIL_PROGRAM", "/nicht/vorhanden/mailer");
    OnNextDialog<TfrmBestAssi>([](TfrmBestAssi &wizard) {
        // Three clicks lead from the order information over addresses and products to the summary.
        // Neither an address nor a quantity is needed to get there.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(wizard.NextButton(), Qt::LeftButton);
        QTest::mouseClick(wizard.BackButton(), Qt::LeftButton);
        EXPECT_EQ(wizard.CurrentPage(), TfrmBestAssi::Summary) << "eMail stays on the summary";
        wizard.reject();
    });
    main.findChild<QAction *>(QStringLiteral("acHelpOrderAssist"))->trigger();
    // Put back before the first ASSERT below, because a failed one leaves the test at once.
    qputenv("KORVINA_MAIL_PROGRAM", saved);
    const auto told = Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().text, QStringLiteral("Fehler bei Aufruf des Mail Programmes !!!"));

    TKX_OrderFile order;
    ASSERT_TRUE(order.Load(OrderFile()));
    EXPECT_EQ(TfrmBestAssi::LayOutOrderForm(order, QDate(2026, 3, 13))->PageCount(), 1);
    // Many products run on to further pages.
    for (TKX_OrderProduct &product : order.Products)
        product.Menge = 1;
    // The quantities were set before this loop, so the 20 copies of the first product carry a
    // Menge of 1 as well.
    for (int i = 0; i < 20; ++i)
        order.Products.push_back(order.Products.front());
    EXPECT_EQ(TfrmBestAssi::LayOutOrderForm(order, QDate(2026, 3, 13))->PageCount(), 2);
}

TEST_F(OrderWizardTest, WithoutAnOrderFileTheWizardDoesNotShow)
{
    TfrmHaupt &main = Start();
    // Removed after Start(), so the main window comes up with the file in place and the action
    // alone meets its absence.
    ASSERT_TRUE(QFile::remove(OrderFile()));
    bool shown = false;
    // A polling timer stands in for OnNextDialog because no wizard is expected. Should one open,
    // its modal loop would hold up trigger(), so the timer closes it and the test fails instead of
    // hanging.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        // activeModalWidget() may be null or another dialog; the cast gives null in both cases and
        // the tick does nothing.
        if (auto *wizard = qobject_cast<TfrmBestAssi *>(QApplication::activeModalWidget())) {
            shown = true;
            wizard->reject();
        }
    });
    watch.start(10);
    main.findChild<QAction *>(QStringLiteral("acHelpOrderAssist"))->trigger();
    EXPECT_FALSE(shown);
    const auto told = Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().kind, pkWarning);
    EXPECT_EQ(told.front().text, QStringLiteral("Die Datei <%1> wurde nicht gefunden!").arg(OrderFile()));
}
