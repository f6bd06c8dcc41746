/*
 * Checks the enterprise search dialog against a test library that answers queries and logs the
 * calls it gets. AsdInstall names the library in the program settings before the start, AsdOpen
 * runs a step on the dialog opened by a menu command, and AsdLibraryCalls shows what reached the
 * library. A search goes from the craft and region fields through the library into the result
 * list; an import carries the selected enterprise on into the bar's address. Two tests build the
 * dialog directly, without the main window.
 */
#include "dialog_test_support.h"
#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/plan/calendar_row.h"
#include "exchange/as_interface.h"
#include "exchange/ui/frm_as_dlg.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "plan_window_fixture.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/plan_window_commands.h"
#include "views/ui/bar_calendar.h"

#include <QAction>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

// AsdInstall writes this text to the key file, and the search test expects it again as the first
// argument of InitModule.
const QString kAsdPartnerKey = QStringLiteral("K0RV1NA3PARTNER0");

// The enterprise search from the real main window, with the tests' stand-in library named in the
// program settings.
class AsDialogTest : public PlanWindowFixture
{
protected:
    // Names the library (and the key file) in the program settings; call before Start.
    void AsdInstall(const QString &library)
    {
        // The key lies in a file of its own, and the settings name its path, not its content.
        const QString keyFile = m_root + QStringLiteral("/asco.key");
        ASSERT_TRUE(WriteTextFileLines(keyFile, {kAsdPartnerKey}));
        // The path entries are written together with the search section, so that temporary files
        // and projects stay in the test's folders.
        ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")),
                                       {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\"),
                                        QStringLiteral("Temp=") + m_temp, QStringLiteral("StdProject=") + m_plans,
                                        QStringLiteral("[Unternehmersuche]"), QStringLiteral("Bibliothek=") + library,
                                        QStringLiteral("Schluesseldatei=") + keyFile}));
        // Tests begin in mode 0, in which queries give results. The search test switches to mode 2
        // later for a failing one.
        AsdControl(0);
    }

    // Opening the library by the same path gives the copy already loaded in this process, so a
    // mode set here also holds for the dialog's calls. Destroying a QLibrary does not unload it.
    static void AsdControl(int mode)
    {
        QLibrary library(QStringLiteral(KORVINA_FAKE_ASCO));
        // The exported function is found by name alone. The cast has to match its real signature,
        // as nothing checks it.
        auto control = reinterpret_cast<void (*)(int)>(library.resolve("FakeAsControl"));
        ASSERT_NE(control, nullptr);
        control(mode);
    }

    // A log line holds the function's name and its arguments, separated by "|". The separator is
    // part of the prefix searched for, so a function whose name merely begins the same way is not
    // counted.
    static QStringList AsdLibraryCalls(const QString &name)
    {
        QLibrary library(QStringLiteral(KORVINA_FAKE_ASCO));
        auto log = reinterpret_cast<const char *(*)()>(library.resolve("FakeAsLog"));
        QStringList calls;
        // The library speaks Windows-1252, so its log is decoded before umlauts can be compared.
        for (const QString &line : DecodeWindows1252(QByteArray(log())).split(QLatin1Char('\n')))
            if (line.startsWith(name + QLatin1Char('|')))
                calls << line;
        return calls;
    }

    // Finds a nested child by type and object name. The dialog must have it: a miss is reported,
    // but the call goes on.
    template <class Widget>
    static Widget &AsdField(QWidget &dialog, const char *name)
    {
        auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }

    // A result line is the name column and the place column joined by a semicolon, in the order
    // shown.
    static QStringList AsdResults(TfrmASDlg &dialog)
    {
        QStringList lines;
        auto &list = AsdField<QTreeWidget>(dialog, "lbxErgebnis");
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            lines << list.topLevelItem(i)->text(0) + QLatin1Char(';') + list.topLevelItem(i)->text(1);
        return lines;
    }

    // The memo's lines without their time stamps (which a fixed clock sets).
    static QStringList AsdMessages(TfrmASDlg &dialog)
    {
        QStringList lines;
        // The stamp is checked and then cut off: ten characters of date, a blank, five of time and
        // two blanks make 18. The memo is therefore readable here only when it was filled under
        // the fixed clock.
        for (const QString &line : AsdField<QPlainTextEdit>(dialog, "memMeldungen").toPlainText().split(QLatin1Char('\n'))) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("16.12.2026 09:30  "))) << line.toStdString();
            lines << line.mid(18);
        }
        return lines;
    }

    // Types the text into the field as the user does (the old text replaced).
    static void AsdType(QLineEdit &field, const QString &text)
    {
        // Real key events are used, because the dialog reacts to typing and to Enter and Tab,
        // which setting the text would not bring about.
        field.setFocus();
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Delete);
        for (QChar c : text) {
            // QTest's key click with a char covers ASCII. Other letters, such as the ö in "Tölz"
            // (U+00F6), are sent as an unknown key that carries the text.
            if (c.unicode() < 0x80)
                QTest::keyClick(&field, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // A disabled button ends this helper with a failure, so the click cannot be lost without
    // notice.
    static void AsdClick(QWidget &dialog, const char *name)
    {
        auto &button = AsdField<QPushButton>(dialog, name);
        ASSERT_TRUE(button.isEnabled()) << name;
        QTest::mouseClick(&button, Qt::LeftButton);
    }

    // Opens the dialog from the action and runs the step on it.
    void AsdOpen(const char *action, const std::function<void(TfrmASDlg &)> &step)
    {
        QAction *command = m_window->Actions().Action(QLatin1String(action));
        // The state of the commands depends on the library and the current plan, so it is brought
        // up to date before it is tested.
        m_window->Actions().UpdateMainActions();
        ASSERT_TRUE(command->isEnabled()) << action;
        bool ran = false;
        // The step is registered first, because the dialog is worked on while trigger() is still
        // running.
        OnNextDialog<TfrmASDlg>([&](TfrmASDlg &dialog) {
            ran = true;
            dialog.activateWindow();
            // The steps type and check the focus, so the dialog has to be the active window before
            // they start.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            // Dates count in days, so 9.5/24 is the time 09:30 that AsdMessages expects. The scope
            // is declared after the clock and is therefore gone before the clock is.
            TKX_FixedClock clock(QDateToDateTime(QDate(2026, 12, 16)) + 9.5 / 24);
            TKX_ClockScope scope(&clock);
            step(dialog);
            // A step that leaves the dialog open, or returns early on an assertion, must not keep
            // the command from ending.
            if (dialog.isVisible())
                dialog.reject();
        });
        command->trigger();
        EXPECT_TRUE(ran);
    }
};

TEST_F(AsDialogTest, WithoutTheLibraryBothCommandsAreOff)
{
    // The default library beside the program is not there.
    OpenExamplePlan();
    m_window->Actions().UpdateMainActions();
    QAction *menu = m_window->Actions().Action(QStringLiteral("acExtraASLibMenu"));
    QAction *plan = m_window->Actions().Action(QStringLiteral("acExtraASLibPlan"));
    EXPECT_FALSE(menu->isEnabled());
    // The import command has to disappear as well as be off; for the search command the enabled
    // state is what counts here.
    EXPECT_FALSE(plan->isVisible());
    EXPECT_FALSE(plan->isEnabled());
}

TEST_F(AsDialogTest, ALibraryLackingAnExportCountsAsMissing)
{
    // This library file exists but lacks the function DoQuery. Finding the file is thus not enough
    // to turn the commands on.
    AsdInstall(QStringLiteral(KORVINA_FAKE_ASCO_INCOMPLETE));
    OpenExamplePlan();
    m_window->Actions().UpdateMainActions();
    EXPECT_FALSE(m_window->Actions().Action(QStringLiteral("acExtraASLibMenu"))->isEnabled());
    EXPECT_FALSE(m_window->Actions().Action(QStringLiteral("acExtraASLibPlan"))->isVisible());
}

TEST_F(AsDialogTest, TheSearchCommandFindsEnterprisesOfACraftInARegion)
{
    // The settings file has to be there when the program starts, so the library is installed ahead
    // of Start.
    AsdInstall(QStringLiteral(KORVINA_FAKE_ASCO));
    // The values are the user's own address. Street and place are given in one piece each and
    // reach the library split: "Hauptstraße 7" as street and number, "80331 München" as postal
    // code and city.
    Start({QStringLiteral("[Anwenderadresse]"), QStringLiteral("Name=Bauplan Süd"), QStringLiteral("Zusatz=Planungsbüro"),
           QStringLiteral("Strasse=Hauptstraße 7"), QStringLiteral("Ort=80331 München"), QStringLiteral("Telefon=089 1"),
           QStringLiteral("Fax=089 2"), QStringLiteral("EMail=info@bauplan.example")});
    // Without a plan the search command is there; the import needs a plan.
    m_window->Actions().UpdateMainActions();
    EXPECT_FALSE(m_window->Actions().Action(QStringLiteral("acExtraASLibPlan"))->isEnabled());
    AsdOpen("acExtraASLibMenu", [&](TfrmASDlg &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Unternehmer Recherche"));
        // A plain search has nothing to attach, so OK is hidden and the other button reads as
        // closing, not as cancelling.
        EXPECT_FALSE(AsdField<QPushButton>(dialog, "btnOk").isVisible());
        EXPECT_EQ(AsdField<QPushButton>(dialog, "btnCancel").text(), QStringLiteral("Schließen"));
        EXPECT_EQ(AsdField<QLabel>(dialog, "lblDLLVersion").text(), QStringLiteral("ASCo Testbibliothek 2.4.1"));
        EXPECT_FALSE(AsdField<QListWidget>(dialog, "lbxGewerke").isVisible());
        EXPECT_EQ(AsdField<QLineEdit>(dialog, "edLand").text(), QStringLiteral("D"));
        // The country is filled in already, so the focus starts at the postal code, the first
        // thing still to be entered.
        EXPECT_EQ(dialog.focusWidget(), &AsdField<QLineEdit>(dialog, "edPLZ"));
        auto &search = AsdField<QPushButton>(dialog, "btnSearch");
        // The search needs a craft and a region. The country alone does not count as a region.
        EXPECT_FALSE(search.isEnabled());

        // A craft with Enter but no region yet: the focus goes to the postal code.
        auto &craft = AsdField<QLineEdit>(dialog, "edGewerk");
        AsdType(craft, QStringLiteral("Mauerarbeiten"));
        QTest::keyClick(&craft, Qt::Key_Return);
        EXPECT_EQ(dialog.focusWidget(), &AsdField<QLineEdit>(dialog, "edPLZ"));
        EXPECT_FALSE(search.isEnabled());
        AsdType(AsdField<QLineEdit>(dialog, "edPLZ"), QStringLiteral("803"));
        // The beginning of a postal code is enough: "803" turns the search on.
        EXPECT_TRUE(search.isEnabled());
        // In one-craft mode Enter replaces the list's only entry and moves on to the search.
        AsdType(craft, QStringLiteral("Elektroarbeiten"));
        QTest::keyClick(&craft, Qt::Key_Return);
        EXPECT_EQ(dialog.focusWidget(), &search);
        auto &list = AsdField<QListWidget>(dialog, "lbxGewerke");
        // The list is hidden in this mode but is still filled, and so it can be checked for the
        // one craft that counts.
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.item(0)->text(), QStringLiteral("Elektroarbeiten"));
        // Tab does the same.
        AsdType(craft, QStringLiteral("Dach"));
        QTest::keyClick(&craft, Qt::Key_Tab);
        EXPECT_EQ(dialog.focusWidget(), &search);
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.item(0)->text(), QStringLiteral("Dach"));

        // The craft list holds "Dach" by now. Entering the craft again replaces it, so that the
        // query runs with the intended one.
        AsdType(craft, QStringLiteral("Mauerarbeiten"));
        QTest::keyClick(&craft, Qt::Key_Return);
        AsdClick(dialog, "btnSearch");
        EXPECT_EQ(AsdResults(dialog), QStringList({QStringLiteral("Müller Bau GmbH;D 80331 München"),
                                                   QStringLiteral("Steinhaus & Söhne KG;D 80339 München")}));
        auto &pages = AsdField<QStackedWidget>(dialog, "pcPages");
        EXPECT_EQ(pages.currentWidget()->objectName(), QStringLiteral("tsErgebnis"));
        // No line was clicked: the first result is selected by itself after a search.
        EXPECT_EQ(dialog.GetSelectedEnterprise()->ID, 4711);
        EXPECT_EQ(AsdMessages(dialog), QStringList({QStringLiteral("Starte suche ..."), QStringLiteral("Suchergebnis")}));
        SaveScreenshot(dialog, QStringLiteral("frm_as_dlg_search"));

        // The library got the partner key from its file and the user's identification from the
        // own address; the system country stands in for the missing country code.
        const QStringList starts = AsdLibraryCalls(QStringLiteral("InitModule"));
        // One call is expected although the command state was updated and the dialog opened.
        ASSERT_EQ(starts.size(), 1);
        EXPECT_EQ(starts[0], QStringLiteral("InitModule|K0RV1NA3PARTNER0|korvina3|0|0|Bauplan Süd|Planungsbüro|"
                                            "Hauptstraße|7||80331|München||||") +
                                 m_window->State().CountrySetting.Country +
                                 QStringLiteral("|089 1|089 2|info@bauplan.example|||||0||||"));
        // The arguments begin with country, postal code and an empty city. The 0 and 1 after them
        // are the link between crafts and the craft schema, which the options test changes to 1
        // and 2.
        EXPECT_EQ(AsdLibraryCalls(QStringLiteral("InitQuery")), QStringList{QStringLiteral("InitQuery|D|803||0|1|0")});

        // A failing query: its text on the message page, no results.
        AsdControl(2);
        // The same query is sent again, so the different outcome comes from the library's mode
        // alone. The earlier results have to go, or they would pass for those of the failed
        // search.
        AsdClick(dialog, "btnSearch");
        EXPECT_TRUE(AsdResults(dialog).isEmpty());
        EXPECT_EQ(pages.currentWidget()->objectName(), QStringLiteral("tsMeldungen"));
        // The memo starts afresh with a search: without that, the two lines of the first search
        // would stand above these three.
        EXPECT_EQ(AsdMessages(dialog), QStringList({QStringLiteral("Starte suche ..."), QStringLiteral("Suchergebnis"),
                                                    QStringLiteral("Region unbekannt")}));
        SaveScreenshot(dialog, QStringLiteral("frm_as_dlg_messages"));
        // Closing the message page leads back to the results, not out of the dialog.
        AsdClick(dialog, "btnCloseMessages");
        EXPECT_EQ(pages.currentWidget()->objectName(), QStringLiteral("tsErgebnis"));
        AsdClick(dialog, "btnCancel");
        EXPECT_FALSE(dialog.isVisible());
    });
}

TEST_F(AsDialogTest, TheImportPutsTheChosenEnterpriseIntoTheBarsAddresses)
{
    AsdInstall(QStringLiteral(KORVINA_FAKE_ASCO));
    TfrmPlan &window = OpenExamplePlan();
    TKX_BarDocument &document = window.BarDocument();
    TKX_BarCalendar &chart = window.PlanCommands().Chart();
    // The first row with an activity text.
    int gridRow = 0;
    TKX_BarNode *bar = nullptr;
    // Walks the grid rows from 1 and stops at the first whose main bar has a craft text; rows
    // without bars are passed over. The limit of 200 ends the walk in a plan without such a bar,
    // and the assertion below reports it.
    for (int g = 1; g < 200 && !bar; ++g) {
        TKX_CalendarRow *row = document.GetRowAtGridRow(g);
        if (row && row->HasBars() && !row->GetMainBar()->GetValueTextByLink(kASCraftLink, true).isEmpty()) {
            gridRow = g;
            bar = row->GetMainBar();
        }
    }
    ASSERT_NE(bar, nullptr);
    // The serial number outlives the document object. It finds the bar again after the plan is
    // saved, closed and read anew.
    const double serial = bar->Serial();
    // The example holds addresses already; the bar may hold one, which the new one replaces.
    const int before = document.AddressList().Count();
    // An address already on the bar is replaced, so the count stays. Without one it grows by one:
    // from 5 to 6, for example.
    const int after = before + (bar->AddressItem ? 0 : 1);
    const QString activity = bar->GetValueTextByLink(kASCraftLink, true);

    // The table's popup for the bar offers the import.
    chart.OpenTablePopup(gridRow, QPoint(200, 200));
    // The popup was opened on the bar's row, and the dialog below is expected to start with that
    // bar's activity.
    QMenu *popup = m_window->Actions().GridPopupMenu();
    EXPECT_TRUE(popup->isVisible());
    QAction *import = m_window->Actions().Action(QStringLiteral("acExtraASLibPlan"));
    EXPECT_TRUE(popup->actions().contains(import));
    EXPECT_TRUE(import->isVisible());
    // The popup is closed before the dialog opens, so that it does not take the mouse clicks meant
    // for the dialog.
    popup->hide();

    AsdOpen("acExtraASLibPlan", [&](TfrmASDlg &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Unternehmer Import"));
        EXPECT_TRUE(AsdField<QPushButton>(dialog, "btnOk").isVisible());
        EXPECT_EQ(AsdField<QPushButton>(dialog, "btnCancel").text(), QStringLiteral("Abbrechen"));
        // The bar's activity is the craft.
        EXPECT_EQ(AsdField<QLineEdit>(dialog, "edGewerk").text(), activity);
        // The city has blanks and an umlaut on purpose: it must come back whole from the location
        // text, which is joined by semicolons.
        AsdType(AsdField<QLineEdit>(dialog, "edOrt"), QStringLiteral("Bad Tölz Ost"));
        AsdType(AsdField<QLineEdit>(dialog, "edPLZ"), QStringLiteral("803"));
        auto &craft = AsdField<QLineEdit>(dialog, "edGewerk");
        // A leading "#" marks a craft given by its number. The activity filled in from the bar is
        // replaced, so the result does not depend on the example plan.
        AsdType(craft, QStringLiteral("#012"));
        QTest::keyClick(&craft, Qt::Key_Return);
        AsdClick(dialog, "btnSearch");
        // Both results must be there before the second one is clicked by its index.
        ASSERT_EQ(AsdResults(dialog).size(), 2);
        auto &results = AsdField<QTreeWidget>(dialog, "lbxErgebnis");
        QTest::mouseClick(results.viewport(), Qt::LeftButton, {},
                          results.visualItemRect(results.topLevelItem(1)).center());
        // The first result is selected by default, so picking the second proves that the click
        // decides what is imported.
        EXPECT_EQ(dialog.GetSelectedEnterprise()->ID, 4712);
        SaveScreenshot(dialog, QStringLiteral("frm_as_dlg_import"));
        AsdClick(dialog, "btnOk");
    });

    // The enterprise is the bar's address; its address column shows name and phone.
    ASSERT_EQ(document.AddressList().Count(), after);
    // Bar and address refer to each other: the bar by pointer, the address by the bar's serial
    // number.
    ASSERT_NE(bar->AddressItem, nullptr);
    const TKX_AddressItem &item = *bar->AddressItem;
    EXPECT_EQ(item.AddressType, 1);
    EXPECT_EQ(item.BarSerial, serial);
    EXPECT_EQ(bar->AddressItem, &item);
    EXPECT_EQ(item.Address.Name, QStringLiteral("Steinhaus & Söhne KG"));
    EXPECT_EQ(item.Address.Street, QStringLiteral("Am Anger 3"));
    EXPECT_EQ(item.Address.PostalCode, QStringLiteral("80339"));
    EXPECT_EQ(item.Address.Phone, QStringLiteral("089 765432"));
    EXPECT_EQ(item.Address.Contact.ContactName, QStringLiteral("Eva Steinhaus"));
    // The document keeps the region as country, postal code and city, so that a later search can
    // start from it.
    EXPECT_EQ(document.AddressList().SearchString, QStringLiteral("D;803;Bad Tölz Ost"));
    ASSERT_NE(bar->FieldByLink(4), nullptr);
    // The bar's column with link 4 is filled from the address: name, comma, phone.
    EXPECT_EQ(bar->FieldByLink(4)->PlainText(), QStringLiteral("Steinhaus & Söhne KG, 089 765432"));
    EXPECT_TRUE(document.IsModified());

    // One undo step takes it back.
    m_window->Actions().UpdateMainActions();
    m_window->Actions().Action(QStringLiteral("acEditUndo"))->trigger();
    // The document is fetched through the window again, and the bar from before the undo is no
    // longer used.
    EXPECT_EQ(window.BarDocument().AddressList().Count(), before);
    // The kept region belongs to the same undo step as the address and goes with it.
    EXPECT_EQ(window.BarDocument().AddressList().SearchString, QString());
    // The import is redone before saving, so that the file written next holds the address.
    m_window->Actions().Action(QStringLiteral("acEditRedo"))->trigger();
    ASSERT_EQ(window.BarDocument().AddressList().Count(), after);

    // Saved and read again.
    const QString file = m_plans + QStringLiteral("/mit-adresse.kvd");
    ASSERT_EQ(window.BarDocument().SaveToFile(file), TKX_SaveResult::Saved);
    // The plan form sits in an MDI subwindow, and closing that closes the plan. The references
    // window, document and bar are not used after this.
    qobject_cast<QMdiSubWindow *>(window.parentWidget())->close();
    Settle();
    m_window->OpenDocumentFile(file);
    ASSERT_NE(m_window->CurrentPlanForm(), nullptr);
    TKX_BarDocument &reread = m_window->CurrentPlanForm()->BarDocument();
    ASSERT_EQ(reread.AddressList().Count(), after);
    ASSERT_NE(reread.FindBarBySerial(serial), nullptr);
    ASSERT_NE(reread.FindBarBySerial(serial)->AddressItem, nullptr);
    // Bar and address belong to the newly read document. Reaching the address through the bar
    // shows that the link was rebuilt on reading.
    const TKX_AddressItem &back = *reread.FindBarBySerial(serial)->AddressItem;
    EXPECT_EQ(back.BarSerial, serial);
    // ID and status are saved along with the visible address parts.
    EXPECT_EQ(back.Address.ID, 4712);
    EXPECT_EQ(back.Address.Status, 2);
    EXPECT_EQ(back.Address.Name, QStringLiteral("Steinhaus & Söhne KG"));
    EXPECT_EQ(back.Address.City, QStringLiteral("München"));
    EXPECT_EQ(back.Address.EMail, QStringLiteral("post@steinhaus.example"));
    EXPECT_EQ(reread.AddressList().SearchString, QStringLiteral("D;803;Bad Tölz Ost"));

    // The next search of the plan starts from the location kept.
    AsdOpen("acExtraASLibPlan", [&](TfrmASDlg &dialog) {
        // The location comes from the document and fills the single fields again.
        EXPECT_EQ(dialog.GetLocationText(), QStringLiteral("D;803;Bad Tölz Ost"));
        EXPECT_EQ(AsdField<QLineEdit>(dialog, "edOrt").text(), QStringLiteral("Bad Tölz Ost"));
        // OK without a chosen enterprise attaches nothing.
        AsdClick(dialog, "btnOk");
    });
    // The count is unchanged, so the OK without a selection neither added nor removed an address.
    EXPECT_EQ(reread.AddressList().Count(), after);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AsDialogTest, ALibraryThatCannotBeBoundOpensTheDialogOnItsMessages)
{
    // The clock is set before the dialog is made, because the messages are written while it is
    // being constructed.
    TKX_FixedClock clock(QDateToDateTime(QDate(2026, 12, 16)) + 9.5 / 24);
    TKX_ClockScope scope(&clock);
    TfrmASDlg dialog(QStringLiteral(KORVINA_FAKE_ASCO_INCOMPLETE));
    // The dialog can be built although the library could not be bound. The interface stays
    // inactive, and the message page opens in place of the results.
    EXPECT_FALSE(dialog.Interface().Active());
    EXPECT_EQ(AsdField<QStackedWidget>(dialog, "pcPages").currentWidget()->objectName(), QStringLiteral("tsMeldungen"));
    // The message names the missing function, which tells an incomplete library from one that was
    // not found.
    EXPECT_EQ(AsdMessages(dialog),
              QStringList({QStringLiteral("F E H L E R"),
                           QStringLiteral("Funktion \"DoQuery\" in der AS DLL Datei nicht gefunden !")}));
    EXPECT_EQ(AsdField<QLabel>(dialog, "lblDLLVersion").text(),
              QStringLiteral("AS Interface nicht aktiviert oder DLL nicht gefunden !"));
    EXPECT_TRUE(AsdField<QPushButton>(dialog, "btnOk").isHidden());
    EXPECT_EQ(AsdField<QPushButton>(dialog, "btnCancel").text(), QStringLiteral("Schließen"));
    // Craft and region are both given now, which is otherwise enough to search. The button stays
    // off because the interface is not active.
    dialog.SetCraft(QStringLiteral("Mauerarbeiten"));
    dialog.SetLocationText(QStringLiteral("D;80331;München"));
    EXPECT_FALSE(AsdField<QPushButton>(dialog, "btnSearch").isEnabled());
}

TEST_F(AsDialogTest, TheOptionsAndTheCraftListDriveTheQuery)
{
    AsdInstall(QStringLiteral(KORVINA_FAKE_ASCO));
    TfrmASDlg dialog(QStringLiteral(KORVINA_FAKE_ASCO));
    // The import mode is set before the dialog is shown. In this mode crafts collect in a visible
    // list instead of replacing one another.
    dialog.SetDialogMode(TfrmASDlg::dmImport);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The defaults match the checked entries: 0 goes with miOder, 1 with miASGmbH. After the two
    // triggers below, 1 goes with miUnd and 2 with miStlb.
    EXPECT_EQ(dialog.Logic(), 0);
    EXPECT_EQ(dialog.CraftSchema(), 1);
    auto &menu = AsdField<QMenu>(dialog, "pmOptions");
    auto entry = [&](const char *name) { return dialog.findChild<QAction *>(QLatin1String(name)); };
    EXPECT_TRUE(entry("miOder")->isChecked());
    EXPECT_TRUE(entry("miASGmbH")->isChecked());
    QTest::mouseClick(&AsdField<QToolButton>(dialog, "imgOptions"), Qt::LeftButton);
    EXPECT_TRUE(menu.isVisible());
    entry("miStlb")->trigger();
    entry("miUnd")->trigger();
    menu.hide();
    // The entries exclude each other in pairs, so choosing one side clears the other without a
    // click on it.
    EXPECT_FALSE(entry("miOder")->isChecked());
    EXPECT_FALSE(entry("miASGmbH")->isChecked());
    EXPECT_EQ(dialog.Logic(), 1);
    EXPECT_EQ(dialog.CraftSchema(), 2);

    // Two crafts in the list, one deleted again; a country alone does not allow a search.
    auto &craft = AsdField<QLineEdit>(dialog, "edGewerk");
    auto &list = AsdField<QListWidget>(dialog, "lbxGewerke");
    // Adding empties the field, ready for the next craft. The entries are a number, a craft that
    // stays and one that is deleted again.
    for (const char *text : {"#012", "Elektroarbeiten", "Dach"}) {
        AsdType(craft, QLatin1String(text));
        AsdClick(dialog, "btnAddGewerk");
        EXPECT_EQ(craft.text(), QString());
    }
    list.setFocus();
    // Row 2 is "Dach", the last of the three. After the deletion the first row becomes the current
    // one.
    list.setCurrentRow(2);
    AsdClick(dialog, "btnDelGewerk");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentRow(), 0);
    // Two crafts are listed, but there is no region yet, so the search stays off.
    EXPECT_FALSE(AsdField<QPushButton>(dialog, "btnSearch").isEnabled());
    SaveScreenshot(dialog, QStringLiteral("frm_as_dlg_craft_list"));
    // The city may be left out: country and postal code are enough to search.
    dialog.SetLocationText(QStringLiteral("D;80331"));
    EXPECT_TRUE(AsdField<QPushButton>(dialog, "btnSearch").isEnabled());
    dialog.StartSearch();
    // The query ends in 1, 2 and 0: linked by "and", with the second craft schema, as chosen in
    // the menu.
    EXPECT_EQ(AsdLibraryCalls(QStringLiteral("InitQuery")), QStringList{QStringLiteral("InitQuery|D|80331||1|2|0")});
    // AddCraft gets the text or the number, with the other argument empty. "#012" arrives as 012
    // in the second place, without its "#". The deleted "Dach" must not be sent.
    EXPECT_EQ(AsdLibraryCalls(QStringLiteral("AddCraft")),
              QStringList({QStringLiteral("AddCraft||012"), QStringLiteral("AddCraft|Elektroarbeiten|")}));
    // Linked by "and", an enterprise would have to offer both crafts, and none in the test library
    // does.
    EXPECT_TRUE(AsdResults(dialog).isEmpty());
    entry("miASGmbH")->trigger();
    entry("miOder")->trigger();
    dialog.StartSearch();
    // The log goes on over both searches, so the second query is entry 1. value() gives an empty
    // text when the entry is missing, which then fails the comparison.
    EXPECT_EQ(AsdLibraryCalls(QStringLiteral("InitQuery")).value(1), QStringLiteral("InitQuery|D|80331||0|1|0"));
    // Linked by "or", one of the two crafts is enough, so the same region now gives two
    // enterprises.
    EXPECT_EQ(AsdResults(dialog), QStringList({QStringLiteral("Müller Bau GmbH;D 80331 München"),
                                               QStringLiteral("Funke Elektro;D 80331 München")}));
    // The OK button took the focus; no line selected attaches nothing.
    EXPECT_EQ(dialog.focusWidget(), &AsdField<QPushButton>(dialog, "btnOk"));
    dialog.close();
}

} // namespace
