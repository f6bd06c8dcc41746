#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "exchange/as_interface.h"
#include "exchange/as_transfer.h"
#include "foundation/text_codec.h"

#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

const QString kAsiFake = QStringLiteral(KORVINA_FAKE_ASCO);
const QString kAsiIncomplete = QStringLiteral(KORVINA_FAKE_ASCO_INCOMPLETE);

// The stand-in library's own controls: what to fail, and the calls it received.
class AsInterfaceTest : public ::testing::Test
{
protected:
    // Tests that share a process share the loaded library too, so a failing mode left by one would
    // otherwise carry over into the next.
    void SetUp() override { AsiControl(0); }

    // The QLibrary destructor does not unload, and handles on the same file share one loaded
    // library, so the mode set here reaches the wrapper under test. ASSERT_NE needs a void
    // function; when it fails it leaves only this helper, not the calling test.
    static void AsiControl(int mode)
    {
        QLibrary library(kAsiFake);
        auto control = reinterpret_cast<void (*)(int)>(library.resolve("FakeAsControl"));
        ASSERT_NE(control, nullptr);
        control(mode);
    }

    // Returns the logged calls in order, one line per call. The text arrives in Windows-1252 and
    // is decoded first, so that names such as Müller can be compared as QString.
    static QStringList AsiLog()
    {
        QLibrary library(kAsiFake);
        auto log = reinterpret_cast<const char *(*)()>(library.resolve("FakeAsLog"));
        return log ? DecodeWindows1252(QByteArray(log())).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    }

    static QStringList AsiCalls(const QString &name)
    {
        // The name must start the line and be followed by a bar or the line's end: DoQuery is
        // logged bare, AddCraft with its arguments, and a longer name that begins alike is not
        // taken.
        return AsiLog().filter(QRegularExpression(QLatin1Char('^') + name + QStringLiteral("(\\||$)")));
    }

    // Activation only binds the library; InitModule waits for the first Search, which is why a
    // test can still change InitData on the object returned here.
    static std::unique_ptr<TAS_ASInterface> AsiActive()
    {
        auto as = std::make_unique<TAS_ASInterface>(kAsiFake);
        as->SetActive(true);
        EXPECT_TRUE(as->Active());
        return as;
    }
};

TEST_F(AsInterfaceTest, BindsTheLibraryByItsFileAndShowsItsVersion)
{
    TAS_ASInterface as(kAsiFake);
    EXPECT_FALSE(as.Active());
    EXPECT_EQ(as.VersionText(), QStringLiteral("AS Interface nicht aktiviert oder DLL nicht gefunden !"));
    as.SetActive(true);
    EXPECT_TRUE(as.Active());
    EXPECT_TRUE(as.Messages().isEmpty());
    EXPECT_EQ(as.VersionText(), QStringLiteral("ASCo Testbibliothek 2.4.1"));
    as.SetActive(false);
    EXPECT_FALSE(as.Active());
    EXPECT_EQ(as.VersionText(), QStringLiteral("AS Interface nicht aktiviert oder DLL nicht gefunden !"));
    EXPECT_TRUE(IsASInterfaceAvailable(kAsiFake));
}

TEST_F(AsInterfaceTest, AMissingLibraryOrExportLeavesItInactiveWithItsMessage)
{
    const QString missing = QStringLiteral("/nonexistent/folder/libASCo.so");
    // The expected message quotes the path exactly as given, even an empty one. The incomplete
    // library is found, yet one export that cannot be resolved is enough to keep the interface
    // inactive.
    struct Case {
        QString file;
        QString message;
    } cases[] = {
        {missing, QStringLiteral("DLL Datei \"/nonexistent/folder/libASCo.so\" wurde im Pfad nicht gefunden !")},
        {QString(), QStringLiteral("DLL Datei \"\" wurde im Pfad nicht gefunden !")},
        {kAsiIncomplete, QStringLiteral("Funktion \"DoQuery\" in der AS DLL Datei nicht gefunden !")},
    };
    for (const Case &c : cases) {
        TAS_ASInterface as(c.file);
        as.SetActive(true);
        EXPECT_FALSE(as.Active()) << c.file.toStdString();
        EXPECT_EQ(as.Messages(), QStringList{c.message});
        // An inactive interface answers a search with 0, the same value as a search without hits;
        // Active or Messages tells the two apart.
        EXPECT_EQ(as.Search(QStringLiteral("D"), QStringLiteral("80331"), QString(), {QStringLiteral("Mauerarbeiten")},
                            0, 1),
                  0);
        EXPECT_EQ(as.Count(), 0);
        EXPECT_FALSE(IsASInterfaceAvailable(c.file));
    }
    EXPECT_TRUE(AsiCalls(QStringLiteral("InitModule")).isEmpty());
}

TEST_F(AsInterfaceTest, ASearchFetchesEveryTextOfTheEnterprisesFound)
{
    auto as = AsiActive();
    EXPECT_EQ(as->Search(QStringLiteral("D"), QStringLiteral("803"), QString(), {QStringLiteral("Mauerarbeiten")}, 0, 1),
              2);
    ASSERT_EQ(as->Count(), 2);
    EXPECT_TRUE(as->Messages().isEmpty());
    const TAS_EnterpriseAddress &a = *as->GetEnterprise(0);
    EXPECT_EQ(a.ID, 4711);
    EXPECT_EQ(a.Status, 0);
    EXPECT_EQ(a.Version, 3);
    // Comparing the fields as one ordered list also catches two texts that changed places, for
    // instance phone and fax, which differ here only in the last digit.
    const QStringList texts = {a.Name,    a.NameAddition, a.Street, a.PostalCode, a.City, a.Region, a.Country,
                               a.CountryCode, a.Phone,    a.Fax,    a.EMail,      a.Web};
    EXPECT_EQ(texts, QStringList({QStringLiteral("Müller Bau GmbH"), QStringLiteral("Hoch- und Tiefbau"),
                                  QStringLiteral("Lindenstraße 12"), QStringLiteral("80331"), QStringLiteral("München"),
                                  QStringLiteral("Bayern"), QStringLiteral("Deutschland"), QStringLiteral("D"),
                                  QStringLiteral("089 123456"), QStringLiteral("089 123457"),
                                  QStringLiteral("info@mueller-bau.example"), QStringLiteral("www.mueller-bau.example")}));
    const TAS_ContactAddress &c = a.Contact;
    EXPECT_EQ(QStringList({c.ContactSal, c.ContactName, c.ContactPhone, c.ContactFax, c.ContactEMail, c.ContactWeb}),
              QStringList({QStringLiteral("Herr"), QStringLiteral("Hans Müller"), QStringLiteral("089 123458"),
                           QStringLiteral("089 123459"), QStringLiteral("h.mueller@mueller-bau.example"),
                           QStringLiteral("www.mueller-bau.example/hm")}));
    const TAS_EnterpriseAddress &b = *as->GetEnterprise(1);
    EXPECT_EQ(b.ID, 4712);
    EXPECT_EQ(b.Status, 2);
    EXPECT_EQ(b.Name, QStringLiteral("Steinhaus & Söhne KG"));
    EXPECT_EQ(b.Fax, QString());
    EXPECT_EQ(as->GetEnterprise(2), nullptr);
    EXPECT_EQ(as->GetEnterprise(-1), nullptr);
    // Compares the entire log, so an extra or reordered call fails. The InitModule line is copied
    // from the log itself, so only its place counts here. Fetching the two enterprises leaves no
    // lines after DoQuery.
    EXPECT_EQ(AsiLog(), QStringList({AsiCalls(QStringLiteral("InitModule")).value(0),
                                     QStringLiteral("InitQuery|D|803||0|1|0"), QStringLiteral("AddCraft|Mauerarbeiten|"),
                                     QStringLiteral("DoQuery")}));
}

TEST_F(AsInterfaceTest, CraftLinesPassAsDescriptionOrAsNumberWithTheLogicAndSchema)
{
    // A leading # marks a number: #012 goes out with an empty description and 012 as the number. A
    // # further on is plain text, as in Elektro arbeiten #1, and a lone # gives a craft with both
    // parts empty.
    struct Case {
        QStringList crafts;
        int logic;
        int schema;
        QStringList calls;
        QStringList names;
    } cases[] = {
        {{QStringLiteral("#012"), QStringLiteral("Elektroarbeiten")}, 0, 1,
         {QStringLiteral("AddCraft||012"), QStringLiteral("AddCraft|Elektroarbeiten|")},
         {QStringLiteral("Müller Bau GmbH"), QStringLiteral("Funke Elektro")}},
        {{QStringLiteral("#012"), QStringLiteral("Elektroarbeiten")}, 1, 2,
         {QStringLiteral("AddCraft||012"), QStringLiteral("AddCraft|Elektroarbeiten|")},
         {}},
        {{QStringLiteral("Elektro arbeiten #1")}, 0, 1, {QStringLiteral("AddCraft|Elektro arbeiten #1|")}, {}},
        {{QStringLiteral("#")}, 0, 1, {QStringLiteral("AddCraft||")}, {}},
    };
    for (const Case &c : cases) {
        // Each case expects exactly one InitQuery, which relies on the control call to empty the
        // log as well as to set the mode.
        AsiControl(0);
        auto as = AsiActive();
        EXPECT_EQ(as->Search(QStringLiteral("D"), QStringLiteral("80331"), QString(), c.crafts, c.logic, c.schema),
                  int(c.names.size()));
        EXPECT_EQ(AsiCalls(QStringLiteral("AddCraft")), c.calls);
        EXPECT_EQ(AsiCalls(QStringLiteral("InitQuery")),
                  QStringList{QStringLiteral("InitQuery|D|80331||%1|%2|0").arg(c.logic).arg(c.schema)});
        QStringList names;
        for (int i = 0; i < as->Count(); ++i)
            names << as->GetEnterprise(i)->Name;
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(AsInterfaceTest, TheStartPassesTheInitDataInOrderOnceForEachObject)
{
    auto as = AsiActive();
    // The data is changed through a reference into the object. This has to happen before the first
    // Search, because later searches do not send it again.
    TAS_InitData &init = as->InitData();
    init.szCoopKey = QStringLiteral("K0RV1NA3PARTNER0");
    init.szProgramNameAndVersion = QStringLiteral("korvina3");
    init.iTestMode = 0;
    TAS_UserIdentification &u = init.User;
    u.szName = QStringLiteral("Bauplan Süd");
    u.szNameAddition = QStringLiteral("Planungsbüro");
    u.szStreetAdress = QStringLiteral("Hauptstraße");
    u.szHouseNumber = QStringLiteral("7");
    u.szPostalCode = QStringLiteral("80331");
    u.szCity = QStringLiteral("München");
    u.szPhone = QStringLiteral("089 1");
    u.szFAX = QStringLiteral("089 2");
    u.szEMail = QStringLiteral("info@bauplan.example");
    EXPECT_EQ(as->Search(QStringLiteral("D"), QString(), QStringLiteral("Hamburg"), {QStringLiteral("#012")}, 0, 1), 1);
    EXPECT_EQ(as->GetEnterprise(0)->Name, QStringLiteral("Nordbau"));
    // Unset fields still take their place in the line, as the gap between 7 and 80331 shows. The D
    // before the phone number arrives although the test sets no country.
    const QString expected =
        QStringLiteral("InitModule|K0RV1NA3PARTNER0|korvina3|0|0|Bauplan Süd|Planungsbüro|Hauptstraße|7||80331|"
                       "München||||D|089 1|089 2|info@bauplan.example|||||0||||");
    EXPECT_EQ(AsiCalls(QStringLiteral("InitModule")), QStringList{expected});

    // A second search on the same object starts nothing again; one that finds nothing empties the
    // list.
    EXPECT_EQ(as->Search(QStringLiteral("D"), QStringLiteral("99"), QString(), {QStringLiteral("#012")}, 0, 1), 0);
    EXPECT_EQ(as->Count(), 0);
    EXPECT_EQ(as->InitCalls(), 1);
    EXPECT_EQ(AsiCalls(QStringLiteral("InitModule")).size(), 1);
    EXPECT_EQ(AsiCalls(QStringLiteral("InitQuery")).size(), 2);
}

TEST_F(AsInterfaceTest, AFailedStartIsFinalAndAddsNoMessage)
{
    // In mode 1 the start itself fails. The 2 returned by both attempts is a failure code, though
    // a successful search with two hits returns the same value; Count() staying 0 shows the
    // difference. The wrapper remembers the failure: the second attempt gives the same result with
    // InitCalls still at 1.
    AsiControl(1);
    auto as = AsiActive();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(as->Search(QStringLiteral("D"), QStringLiteral("80331"), QString(), {QStringLiteral("#012")}, 0, 1), 2);
        EXPECT_TRUE(as->Messages().isEmpty());
        EXPECT_EQ(as->Count(), 0);
    }
    EXPECT_EQ(as->InitCalls(), 1);
    EXPECT_TRUE(AsiCalls(QStringLiteral("InitQuery")).isEmpty());
}

TEST_F(AsInterfaceTest, AFailingStepGivesItsResultAndTheLibrarysFailureText)
{
    // 1019 + 4 = 1023 characters, which with a terminating null just fill a buffer of 1024. The
    // word at the end shows that the tail arrives too.
    const QString long1023 = QString(1019, QLatin1Char('x')) + QStringLiteral("Ende");
    // A result of 0 does not rule out a failure: in mode 2 only the message distinguishes it from
    // a search without hits.
    struct Case {
        int mode;
        int result;
        QStringList messages;
    } cases[] = {
        {2, 0, {QStringLiteral("Region unbekannt")}},
        {3, 7, {QStringLiteral("Leistungsbereich unbekannt")}},
        // A failure text of 1023 characters arrives whole.
        {4, -3, {long1023}},
        // One that overruns its buffer is cut at the buffer's end, and said so.
        {6, -3,
         {QString(1024, QLatin1Char('x')),
          QStringLiteral("Die AS DLL hat bei \"GetLastASCoError\" einen zu langen Text geliefert; er wurde gekürzt !")}},
        // An exception thrown through the boundary.
        {7, -1, {QStringLiteral("Ausnahmefehler in der AS DLL bei \"DoQuery\" !"), QString()}},
    };
    for (const Case &c : cases) {
        AsiControl(0);
        auto as = AsiActive();
        // The results of an earlier search go once the start has succeeded.
        ASSERT_EQ(as->Search(QStringLiteral("D"), QStringLiteral("80331"), QString(), {QStringLiteral("#012")}, 0, 1), 1);
        // The mode changes only after a successful search has started the module and left one
        // entry, so the failure falls in a later step and has something to clear.
        AsiControl(c.mode);
        EXPECT_EQ(as->Search(QStringLiteral("D"), QStringLiteral("80331"), QString(), {QStringLiteral("#012")}, 0, 1),
                  c.result)
            << c.mode;
        EXPECT_EQ(as->Messages(), c.messages) << c.mode;
        EXPECT_EQ(as->Count(), 0) << c.mode;
    }
}

TEST_F(AsInterfaceTest, TextsThatOverrunTheirBuffersAreCutAtTheBuffersEnd)
{
    AsiControl(5);
    auto as = AsiActive();
    EXPECT_EQ(as->Search(QStringLiteral("D"), QStringLiteral("80331"), QString(), {QStringLiteral("#053")}, 0, 1), 1);
    const TAS_EnterpriseAddress &e = *as->GetEnterprise(0);
    EXPECT_EQ(e.Name, QString(256, QLatin1Char('N')));
    EXPECT_EQ(e.PostalCode, QString(11, QLatin1Char('9')));
    EXPECT_EQ(e.City, QStringLiteral("München"));
    // Cutting is not a failure: the search still returns its one hit and keeps the shortened
    // entry. Just one message comes, for szName; the eleven digits of the postal code add none.
    EXPECT_EQ(as->Messages(),
              QStringList{QStringLiteral("Die AS DLL hat bei \"szName\" einen zu langen Text geliefert; er wurde gekürzt !")});
}

TEST(AsUserIdentificationTest, TheUserAddressFillsTheIdentification)
{
    // The last word of the street line becomes the house number, so Am Alten Markt 12a gives Am
    // Alten Markt and 12a. A line without a space, or with nothing before it, leaves both fields
    // empty. In the second line the part before the hyphen is the country code, which may be
    // absent; CH-8001 - Zürich loses its separate dash and gives CH, 8001 and Zürich.
    struct Case {
        QString street, line;
        QStringList expected; // street, house number, country code, postal code, town
    } cases[] = {
        {QStringLiteral("Hauptstraße 7"), QStringLiteral("D-80331 München"),
         {QStringLiteral("Hauptstraße"), QStringLiteral("7"), QStringLiteral("D"), QStringLiteral("80331"),
          QStringLiteral("München")}},
        {QStringLiteral("Am Alten Markt 12a"), QStringLiteral("A-1010 Wien Innere Stadt"),
         {QStringLiteral("Am Alten Markt"), QStringLiteral("12a"), QStringLiteral("A"), QStringLiteral("1010"),
          QStringLiteral("Wien Innere Stadt")}},
        {QStringLiteral("Marktplatz"), QStringLiteral("80331 München"),
         {QString(), QString(), QString(), QStringLiteral("80331"), QStringLiteral("München")}},
        {QStringLiteral(" 7"), QStringLiteral("CH-8001 - Zürich"),
         {QString(), QString(), QStringLiteral("CH"), QStringLiteral("8001"), QStringLiteral("Zürich")}},
        {QString(), QString(), {QString(), QString(), QString(), QString(), QString()}},
    };
    for (const Case &c : cases) {
        TAS_UserIdentification user;
        FillASUserIdentification(user, {QStringLiteral("Bauplan Süd"), QStringLiteral("Planungsbüro"), c.street, c.line,
                                        QStringLiteral("089 1"), QStringLiteral("089 2"),
                                        QStringLiteral("info@bauplan.example")});
        EXPECT_EQ(QStringList({user.szStreetAdress, user.szHouseNumber, user.szCountryCode, user.szPostalCode,
                               user.szCity}),
                  c.expected)
            << c.street.toStdString() << " / " << c.line.toStdString();
        EXPECT_EQ(QStringList({user.szName, user.szNameAddition, user.szPhone, user.szFAX, user.szEMail}),
                  QStringList({QStringLiteral("Bauplan Süd"), QStringLiteral("Planungsbüro"), QStringLiteral("089 1"),
                               QStringLiteral("089 2"), QStringLiteral("info@bauplan.example")}));
        EXPECT_EQ(QStringList({user.szHouseNumberAdd, user.szCityAddition, user.szCityLocalArea, user.szRegion,
                               user.szWeb}),
                  QStringList({QString(), QString(), QString(), QString(), QString()}));
    }
}

} // namespace

namespace
{

// A copy of the building-shell example, read without a window.
class AsTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString copy = m_dir.filePath(QStringLiteral("rohbau.kvd"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORVINA_SOURCE_DIR "/examples/rohbau-lindenstrasse.kvd"), copy));
        // QFile::copy takes over the source's permissions, so a read-only source tree would give a
        // read-only copy.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(m_document.LoadFromFile(copy), 0);
    }

    TKX_BarNode *AstFirstBar() const { return m_document.Layers().GetItem(0)->Bars().GetItem(0); }

    QTemporaryDir m_dir;
    TKX_BarDocument m_document;
};

TEST_F(AsTransferTest, APopupsBarCountsOnlyWhileItIsOneOfThePlansBars)
{
    TKX_BarNode *bar = AstFirstBar();
    ASSERT_NE(bar, nullptr);
    // The bar comes back as the same pointer while the plan holds it and as null otherwise, so a
    // caller that kept a bar can ask again before using it.
    EXPECT_EQ(ASLiveBar(m_document, bar), bar);
    EXPECT_EQ(ASLiveBar(m_document, nullptr), nullptr);
    // Another document's bar (or one deleted since) is none of this plan's.
    TKX_BarDocument other;
    // A new document already has a first layer. The bar is a live one, so the null below comes
    // only from its belonging elsewhere.
    TKX_BarNode *stranger = other.Layers().GetItem(0)->Bars().AddBar();
    EXPECT_EQ(ASLiveBar(m_document, stranger), nullptr);
}

TEST_F(AsTransferTest, TheTransferAttachesTheEnterpriseAndKeepsTheLocationInOneStep)
{
    TKX_BarNode *bar = AstFirstBar();
    const int before = m_document.AddressList().Count();
    const int undo = m_document.UndoPosition();
    TAS_EnterpriseAddress firm;
    firm.ID = 17;
    firm.Name = QStringLiteral("Funke Elektro");
    firm.Phone = QStringLiteral("089 555000");
    const QString location = QStringLiteral("D;80331;München");

    // Without an enterprise nothing is attached; the location alone is kept.
    EXPECT_TRUE(TransferEnterpriseToBar(m_document, bar, nullptr, &location));
    EXPECT_EQ(m_document.AddressList().Count(), before);
    EXPECT_EQ(m_document.AddressList().SearchString, location);
    EXPECT_EQ(m_document.UndoPosition(), undo + 1);

    // The same location again changes nothing; the enterprise is one more step.
    EXPECT_TRUE(TransferEnterpriseToBar(m_document, bar, &firm, &location));
    ASSERT_NE(bar->AddressItem, nullptr);
    EXPECT_EQ(bar->AddressItem->Address.ID, 17);
    EXPECT_EQ(bar->AddressItem->Address.Name, QStringLiteral("Funke Elektro"));
    EXPECT_EQ(m_document.UndoPosition(), undo + 2);
    // Without a bar (search without popup) nothing is attached and nothing changes.
    EXPECT_TRUE(TransferEnterpriseToBar(m_document, nullptr, &firm, nullptr));
    // The call still returned true, so the result alone does not say that something was attached.
    // A null location is accepted and adds no step either.
    EXPECT_EQ(m_document.UndoPosition(), undo + 2);
}

} // namespace
