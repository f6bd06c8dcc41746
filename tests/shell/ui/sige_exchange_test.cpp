/*
 * Checks the exchange of safety entries with a sister program, from the bytes of a record to the
 * bar it becomes in a plan. The stream tests encode and decode records with no window open,
 * including damaged ones. The window tests run a fixed sequence: open a plan on a profile, set the
 * current row, put an encoded record on the replaced clipboard and hand the matching message to
 * HandleSisterMessage. The outcome is then read from the bars of the active layer, the current
 * row, the change count, the clipboard and the messages recorded by the replaced channel. The row
 * must be set before the message is handled, because it decides where the entry goes.
 */
#include "shell/sige_exchange.h"

#include "dialog_test_support.h"
#include "plan_window_fixture.h"
#include "shell/ui/sister_programs.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "views/ui/adv_string_grid.h"

#include <QAction>
#include <QLabel>

#include <map>

namespace
{

// The clipboard with the blocks another program put there.
class SiGeExchangeTestClipboard : public TKX_ExchangeClipboard
{
public:
    // A format that was never set gives nullopt, which differs from a block that is present but
    // has no bytes.
    std::optional<QByteArray> Data(const QString &format) const override
    {
        const auto found = m_blocks.find(format);
        // The second branch is wrapped in an optional because nullopt and QByteArray have no
        // common type for the conditional operator.
        return found == m_blocks.end() ? std::nullopt : std::optional<QByteArray>(found->second);
    }
    void SetData(const QString &format, const QByteArray &bytes) override { m_blocks[format] = bytes; }
    void Empty() override { m_blocks.clear(); }
    // Tells the tests whether an entry was taken off the clipboard or left there.
    bool IsEmpty() const { return m_blocks.empty(); }

private:
    std::map<QString, QByteArray> m_blocks;
};

// The health-and-safety program's window: what it was sent, and its answer to a question.
class SiGeExchangeTestChannel : public TKX_SisterChannel
{
public:
    bool WindowKnown() const override { return true; }
    void Post(int message) override { Posted.push_back(message); }
    // Records the text, then runs Answer before returning. The reply therefore reaches the handler
    // while its own call that asked the question is still on the stack.
    void SendText(const QString &text) override
    {
        Sent << text;
        if (Answer)
            Answer();
    }
    std::vector<int> Posted;
    QStringList Sent;
    // Empty by default, in which case SendText only records. A test that expects a question sets
    // it to a call that hands in the reply message.
    std::function<void()> Answer;
};

// A record as the other program writes it, byte by byte.
QByteArray SiGeExchangeShort(const QByteArray &text)
{
    // One length byte, then the text, so "Gewerk" becomes 06 followed by its six letters. The
    // length counts bytes, not characters, and only fits up to 255; longer texts need the
    // four-byte form that the tests spell out themselves.
    return char(text.size()) + text;
}

// Puts its own clipboard and channel in place of the real ones for the length of a test.
// HandleSisterMessage gets only the window and a message number, so these two members are where
// its input is laid down and its replies are found.
class SiGeExchangeTest : public PlanWindowFixture
{
protected:
    // A new plan on the shipped profile (the health-and-safety or the documentation profile),
    // made through the new-plan road; its window.
    TfrmPlan &NewPlanOn(const QString &profile)
    {
        TfrmHaupt &main = Start();
        // Stands in for the new-plan dialog: it fills the header and returns true, as if the user
        // had confirmed. The profile is captured by value because the hook is stored in the main
        // window and outlives this call.
        main.PlanDialogs.NewPlan = [profile](QWidget *, const TKX_PlanHeader *, bool, TKX_PlanHeader &header) {
            header.SetStartDate(EncodeDateTime(2025, 3, 1, 0, 0, 0));
            header.SetEndDate(EncodeDateTime(2025, 12, 31, 0, 0, 0));
            header.SetProfileFile(profile);
            header.SetSettingFile(QStringLiteral("BRENT.SET"));
            return true;
        };
        main.acFileNew->trigger();
        TfrmPlan *window = main.CurrentPlanForm();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The activity table of the chart, which holds the current row. It is not the same object as
    // window.Table(), which is the grid on screen.
    static TKX_ActivityTable &Table(TfrmPlan &window) { return window.BarDocument().Chart().Table(); }

    // The texts of the bars of the active layer, by row: trade|activity|hazard|measure|rules|order.
    static QStringList SiGeRows(TKX_BarDocument &document)
    {
        // An empty value keeps its place between the bars, so a row with only a trade and an
        // activity reads "2:Elektro|Kabel ziehen||||". The rows are sorted as text, which matches
        // the row order only up to row 9.
        QStringList rows;
        for (const auto &bar : document.GetActiveLayer()->Bars()) {
            QStringList values;
            for (int kind : {14, 15, 16, 17, 18, 19})
                values << bar->GetValueTextByLink(kind, true);
            // The row number is inserted first and the values last, so a percent sign inside a
            // value cannot be mistaken for a placeholder.
            rows << QStringLiteral("%1:%2").arg(bar->Row).arg(values.join(QLatin1Char('|')));
        }
        rows.sort();
        return rows;
    }

    // Replaces an earlier block of the same format. Records of the documentation kind have their
    // own format name and encoder and must be set directly.
    void Put(const TKX_SiGeExchange &entry) { m_clipboard.SetData(QLatin1String(kSiGeExchangeFormat), EncodeSiGeExchange(entry)); }

    SiGeExchangeTestClipboard m_clipboard;
    // Each scope is declared after the object it points to. Members are destroyed in reverse
    // order, so the scope ends while its clipboard or channel still exists.
    TKX_ExchangeClipboardScope m_clipboardScope{&m_clipboard};
    SiGeExchangeTestChannel m_channel;
    TKX_SisterChannelScope m_channelScope{&m_channel};
};

} // namespace

TEST(SiGeExchangeStreamTest, ARecordIsWrittenAsTheClassLibraryStreamsAComponent)
{
    TKX_SiGeExchange entry;
    entry.Gewerk = QStringLiteral("Gerüstbau");
    entry.Gefahr = QStringLiteral("Absturz");
    // After the signature and the class name comes a zero byte, the empty component name. Each
    // property is its name, a type byte and the value; the last two zeros end the property list
    // and the list of child objects. Fields left empty are not written at all. The "ü" is the
    // single byte FC, so "Gerüstbau" has length 9.
    const QByteArray expected = QByteArrayLiteral("TPF0") + SiGeExchangeShort("TKX_SiGeExchange") + '\0' +
                                SiGeExchangeShort("Gewerk") + '\x06' + SiGeExchangeShort("Ger\xFCstbau") +
                                SiGeExchangeShort("Gefahr") + '\x06' + SiGeExchangeShort("Absturz") + '\0' + '\0';
    EXPECT_EQ(EncodeSiGeExchange(entry), expected);

    // Long texts take a four-byte length, texts beyond the code page go as UTF-8; all come back.
    entry.LTGefahr = QString(300, QLatin1Char('x'));
    entry.Loesung = QStringLiteral("Netz ≥ 3 m");
    const QByteArray bytes = EncodeSiGeExchange(entry);
    // 300 is 0x012C, stored with the low byte first as 2C 01 00 00. The explicit size of 4 is
    // needed because the bytes contain zeros, at which a plain string constructor would stop.
    EXPECT_TRUE(bytes.contains(SiGeExchangeShort("LTGefahr") + '\x0C' + QByteArray("\x2C\x01\0\0", 4)));
    // Only the name and the type byte are checked here; the text itself is checked by reading it
    // back below.
    EXPECT_TRUE(bytes.contains(SiGeExchangeShort("Loesung") + '\x14'));
    const std::optional<TKX_SiGeExchange> back = DecodeSiGeExchange(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Gewerk, entry.Gewerk);
    EXPECT_EQ(back->Gefahr, entry.Gefahr);
    EXPECT_EQ(back->LTGefahr, entry.LTGefahr);
    EXPECT_EQ(back->Loesung, entry.Loesung);
    // A field missing from the record comes back empty and does not make the record invalid.
    EXPECT_TRUE(back->Taetig.isEmpty());

    TKX_UnterExchange documentation;
    documentation.Anlage = QStringLiteral("Dach");
    documentation.LTLoesung = QStringLiteral("Anschlagpunkte");
    const std::optional<TKX_UnterExchange> other = DecodeUnterExchange(EncodeUnterExchange(documentation));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->Anlage, QStringLiteral("Dach"));
    EXPECT_EQ(other->LTLoesung, QStringLiteral("Anschlagpunkte"));
}

// The reader must end at the two zero bytes that close the record and ignore the 11 bytes after
// them. It must also accept a component name and a Tag, and a four-byte length on a text as short
// as "Laden".
TEST(SiGeExchangeStreamTest, ARecordOfTheOtherProgramIsReadWithItsTagAndTheRestOfItsMemoryBlock)
{
    // A name, a tag, a long text and the block's unused rest.
    const QByteArray bytes = QByteArrayLiteral("TPF0") + SiGeExchangeShort("TKX_SiGeExchange") +
                             SiGeExchangeShort("Eintrag1") + SiGeExchangeShort("Tag") + '\x02' + '\x07' +
                             SiGeExchangeShort("Taetig") + '\x0C' + QByteArray("\x05\0\0\0", 4) + "Laden" +
                             SiGeExchangeShort("RgwOrd") + '\x06' + SiGeExchangeShort("<BGV C22>") + '\0' + '\0' +
                             QByteArray(11, '\xCD');
    QString error;
    const std::optional<TKX_SiGeExchange> entry = DecodeSiGeExchange(bytes, &error);
    ASSERT_TRUE(entry.has_value()) << error.toStdString();
    EXPECT_EQ(entry->Taetig, QStringLiteral("Laden"));
    EXPECT_EQ(entry->RgwOrd, QStringLiteral("<BGV C22>"));
    // The general reader below the decoder keeps what the entry itself is not checked for: the
    // component name and the properties in stream order. Tag comes first with 7, then Taetig and
    // RgwOrd.
    const std::optional<TKX_StreamedComponent> component = ReadComponentStream(bytes);
    ASSERT_TRUE(component.has_value());
    EXPECT_EQ(component->Name, QStringLiteral("Eintrag1"));
    ASSERT_EQ(component->Properties.size(), 3u);
    EXPECT_EQ(component->Properties[0].second, QVariant(7));
}

TEST(SiGeExchangeStreamTest, DamagedRecordsAreRefusedWithTheirReason)
{
    TKX_SiGeExchange entry;
    entry.Gewerk = QStringLiteral("Erdbau");
    entry.LTTaetig = QString(400, QLatin1Char('y'));
    // The 400 characters force the four-byte length form, so the cuts also fall inside a length
    // field and a long text, besides the signature, the names and the closing zeros.
    const QByteArray whole = EncodeSiGeExchange(entry);
    // Cut anywhere, the record is refused.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        QString error;
        EXPECT_FALSE(DecodeSiGeExchange(whole.left(size), &error).has_value()) << size;
        EXPECT_FALSE(error.isEmpty()) << size;
    }
    // Signature, class name and an empty component name. Each case built on it goes on directly
    // with the property list.
    const QByteArray head = QByteArrayLiteral("TPF0") + SiGeExchangeShort("TKX_SiGeExchange") + '\0';
    struct Case {
        QByteArray bytes;
        const char *reason;
    };
    // Each case breaks one rule. A known property with the wrong value type, Gewerk with type 2,
    // is reported like an unknown one. Two cases announce a length of 0x7FFFFFFF with one byte of
    // text behind it, so a length has to be measured against the remaining data before it is used.
    // The last case closes the property list and then begins another object.
    const Case cases[] = {
        {QByteArrayLiteral("TPF1") + whole.mid(4), "Die Daten sind kein gespeichertes Objekt."},
        {EncodeUnterExchange({}), "Der Eintrag ist ein TKX_UnterExchange, kein TKX_SiGeExchange."},
        {head + SiGeExchangeShort("Farbe") + '\x06' + SiGeExchangeShort("rot") + '\0' + '\0',
         "Der Eintrag hat die unbekannte Eigenschaft Farbe."},
        {head + SiGeExchangeShort("Gewerk") + '\x02' + '\x01' + '\0' + '\0',
         "Der Eintrag hat die unbekannte Eigenschaft Gewerk."},
        {head + SiGeExchangeShort("Gewerk") + '\x05' + QByteArray(10, '\0') + '\0' + '\0',
         "Ein Wert hat den unbekannten Typ 5."},
        {head + SiGeExchangeShort("Gewerk") + '\x0C' + QByteArray("\xFF\xFF\xFF\x7F", 4) + "x" + '\0' + '\0',
         "Die Daten enden vor dem Ende des Eintrags."},
        {head + SiGeExchangeShort("Gewerk") + '\x12' + QByteArray("\xFF\xFF\xFF\x7F", 4) + "x" + '\0' + '\0',
         "Die Daten enden vor dem Ende des Eintrags."},
        {head + '\0' + SiGeExchangeShort("TKX_SiGeExchange"), "Der Eintrag enthält weitere Objekte."},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(DecodeSiGeExchange(c.bytes, &error).has_value()) << c.reason;
        // The reasons are part of what the user reads: the message about an unreadable entry ends
        // with this text. A changed wording therefore also affects the test of that message.
        EXPECT_EQ(error, QString::fromUtf8(c.reason));
    }
}

TEST_F(SiGeExchangeTest, ACoordinationEntryBecomesARowOfTheSafetyPlanInOneUndoStep)
{
    TfrmPlan &window = NewPlanOn(QStringLiteral("!SIGEPLN.KVF"));
    TKX_BarDocument &document = window.BarDocument();
    ASSERT_EQ(document.GetPlanType(), 1);
    const int undo = document.UndoPosition();
    Table(window).SetTableCurrentRow(1);
    TKX_SiGeExchange entry;
    entry.Gewerk = QStringLiteral("Gerüstbau");
    entry.Taetig = QStringLiteral("Gerüst stellen");
    entry.Gefahr = QStringLiteral("Absturz");
    entry.Loesung = QStringLiteral("Seitenschutz");
    entry.Bestimm = QStringLiteral("<siehe Katalog>");
    entry.RgwOrd = QStringLiteral("BGV C22");
    entry.LTGewerk = QStringLiteral("Gerüstbauarbeiten aller Art");
    Put(entry);
    EXPECT_TRUE(HandleSisterMessage(*m_window, smSiGeEntry));

    // The regulations with a "<" stay empty; the long texts are not taken.
    EXPECT_EQ(SiGeRows(document), QStringList{QStringLiteral("1:Gerüstbau|Gerüst stellen|Absturz|Seitenschutz||BGV C22")});
    const TKX_BarNode *bar = document.GetActiveLayer()->Bars().GetItem(0);
    EXPECT_EQ(bar->Kind, bkUndated);
    EXPECT_EQ(bar->GetValueTextByLink(20, true), QString());
    // The current row moves on from 1 to 2, so a following entry lands below this one.
    EXPECT_EQ(Table(window).TableCurrentRow(), 2);
    EXPECT_TRUE(m_clipboard.IsEmpty());
    EXPECT_TRUE(m_channel.Posted.empty());
    EXPECT_TRUE(m_channel.Sent.isEmpty());
    // The new bar and all its texts together count as a single step, and one undo removes the
    // whole row.
    EXPECT_EQ(document.UndoPosition(), undo + 1);
    m_window->findChild<QAction *>(QStringLiteral("acEditUndo"))->trigger();
    EXPECT_EQ(SiGeRows(document), QStringList());

    // The next entry without a trade takes the one of the row above.
    TfrmPlan &again = *m_window->CurrentPlanForm();
    m_window->findChild<QAction *>(QStringLiteral("acEditRedo"))->trigger();
    Table(again).SetTableCurrentRow(2);
    TKX_SiGeExchange next;
    next.Taetig = QStringLiteral("Gerüst abbauen");
    Put(next);
    HandleSisterMessage(*m_window, smSiGeEntry);
    // Only the trade is inherited from row 1. Hazard, measure and the other fields stay empty
    // although the row above has them.
    EXPECT_EQ(SiGeRows(again.BarDocument()),
              (QStringList{QStringLiteral("1:Gerüstbau|Gerüst stellen|Absturz|Seitenschutz||BGV C22"),
                           QStringLiteral("2:Gerüstbau|Gerüst abbauen||||")}));
}

TEST_F(SiGeExchangeTest, EntriesForAnotherKindOfPlanAreAnsweredAndLeaveTheClipboard)
{
    TfrmPlan &window = NewPlanOn(QStringLiteral("ZIVIZAV.KVF"));
    TKX_SiGeExchange entry;
    entry.Gewerk = QStringLiteral("Gerüstbau");
    Put(entry);
    const int changes = window.BarDocument().ChangeCount();
    // The result tells whether the message belongs to the exchange, not whether an entry was
    // stored: it is true here although the plan refuses the entry.
    EXPECT_TRUE(HandleSisterMessage(*m_window, smSiGeEntry));
    EXPECT_EQ(m_channel.Posted, std::vector<int>{smWrongPlan});
    // An entry refused for the kind of plan stays on the clipboard, whereas a stored or unreadable
    // one is removed.
    EXPECT_FALSE(m_clipboard.IsEmpty());
    EXPECT_EQ(window.BarDocument().ChangeCount(), changes);
    // No documentation record is on the clipboard, yet the answer is again smWrongPlan: the kind
    // of plan alone is enough to refuse.
    EXPECT_TRUE(HandleSisterMessage(*m_window, smUnterEntry));
    EXPECT_EQ(m_channel.Posted, (std::vector<int>{smWrongPlan, smWrongPlan}));
    // Other messages are not the sister program's.
    EXPECT_FALSE(HandleSisterMessage(*m_window, smPresence));
    EXPECT_FALSE(HandleSisterMessage(*m_window, 299));
}

TEST_F(SiGeExchangeTest, AnEntryWithoutTradeInAnEmptyPlanIsReturnedAndADamagedOneIsTold)
{
    TfrmPlan &window = NewPlanOn(QStringLiteral("!SIGEPLN.KVF"));
    TKX_BarDocument &document = window.BarDocument();
    const int changes = document.ChangeCount();
    Table(window).SetTableCurrentRow(1);
    TKX_SiGeExchange entry;
    entry.Taetig = QStringLiteral("Schweißen");
    Put(entry);
    HandleSisterMessage(*m_window, smSiGeEntry);
    // Row 1 has no row above it to supply a trade, so the entry goes back with smNoTrade. The
    // unchanged count shows that no bar was created and withdrawn again.
    EXPECT_EQ(m_channel.Posted, std::vector<int>{smNoTrade});
    EXPECT_EQ(document.GetActiveLayer()->Bars().Count(), 0);
    EXPECT_EQ(document.ChangeCount(), changes);

    // The length byte announces 16 characters for the class name, but only 12 follow, so the
    // decoder runs out of data.
    m_clipboard.SetData(QLatin1String(kSiGeExchangeFormat), QByteArrayLiteral("TPF0\x10TKX_SiGeExch"));
    HandleSisterMessage(*m_window, smSiGeEntry);
    EXPECT_TRUE(m_clipboard.IsEmpty());
    EXPECT_EQ(document.GetActiveLayer()->Bars().Count(), 0);
    const auto told = Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text,
              QStringLiteral("Der Eintrag aus Salvana konnte nicht gelesen werden.\r\nDie Daten enden vor dem Ende "
                             "des Eintrags."));
}

TEST_F(SiGeExchangeTest, ADocumentationEntryGoesIntoADocumentationPlan)
{
    TfrmPlan &window = NewPlanOn(QStringLiteral("!SIGEUNT.KVF"));
    TKX_BarDocument &document = window.BarDocument();
    // The profile decides the plan type: 2 here, against 1 for the safety plan. The message
    // smUnterEntry is accepted only because of it.
    ASSERT_EQ(document.GetPlanType(), 2);
    Table(window).SetTableCurrentRow(1);
    TKX_UnterExchange entry;
    entry.Anlage = QStringLiteral("Dach");
    entry.Bauteil = QStringLiteral("Lichtkuppel");
    entry.Arbeit = QStringLiteral("Reinigen");
    entry.Gefahr = QStringLiteral("Durchsturz");
    entry.Loesung = QStringLiteral("Gitter");
    m_clipboard.SetData(QLatin1String(kUnterExchangeFormat), EncodeUnterExchange(entry));
    HandleSisterMessage(*m_window, smUnterEntry);
    ASSERT_EQ(document.GetActiveLayer()->Bars().Count(), 1);
    const TKX_BarNode *bar = document.GetActiveLayer()->Bars().GetItem(0);
    QStringList values;
    // The documentation fields have their own link numbers, 24 to 28, in the order plant part,
    // component, work, hazard and measure as set above.
    for (int kind : {24, 25, 26, 27, 28})
        values << bar->GetValueTextByLink(kind, true);
    EXPECT_EQ(values.join(QLatin1Char('|')), QStringLiteral("Dach|Lichtkuppel|Reinigen|Durchsturz|Gitter"));
    EXPECT_EQ(bar->Row, 1);
    EXPECT_EQ(bar->Kind, bkUndated);
    EXPECT_EQ(Table(window).TableCurrentRow(), 2);
    EXPECT_TRUE(m_channel.Posted.empty());
}

TEST_F(SiGeExchangeTest, AnEntryThatBelongsElsewhereIsAskedAboutAndStoredWhereTheAnswerSays)
{
    TfrmPlan &window = NewPlanOn(QStringLiteral("!SIGEPLN.KVF"));
    TKX_BarDocument &document = window.BarDocument();
    // Two trades in rows 1 and 2.
    for (const auto &[trade, activity] : {std::pair("Gerüstbau", "Gerüst stellen"), std::pair("Elektro", "Kabel ziehen")}) {
        // The number of bars plus one is the first free row: 0 + 1 = 1 for the first entry, 1 + 1
        // = 2 for the second.
        Table(window).SetTableCurrentRow(document.GetActiveLayer()->Bars().Count() + 1);
        TKX_SiGeExchange entry;
        entry.Gewerk = QString::fromUtf8(trade);
        entry.Taetig = QString::fromUtf8(activity);
        Put(entry);
        HandleSisterMessage(*m_window, smSiGeEntry);
    }
    const QStringList before = SiGeRows(document);
    ASSERT_EQ(before, (QStringList{QStringLiteral("1:Gerüstbau|Gerüst stellen||||"),
                                   QStringLiteral("2:Elektro|Kabel ziehen||||")}));
    const int changes = document.ChangeCount();
    TKX_SiGeExchange entry;
    entry.Gewerk = QStringLiteral("Gerüstbau");
    entry.Taetig = QStringLiteral("Gerüst prüfen");

    // Not stored: the plan stays as it was and nothing goes back.
    Table(window).SetTableCurrentRow(5);
    // Called from within SendText, so the outer HandleSisterMessage below already has the answer
    // when its question returns.
    m_channel.Answer = [this] { HandleSisterMessage(*m_window, smStoreCancel); };
    Put(entry);
    HandleSisterMessage(*m_window, smSiGeEntry);
    ASSERT_EQ(m_channel.Sent.size(), 1);
    // The current row is 5, but the trade "Gerüstbau" ends in row 1, so the entry belongs in row
    // 2, directly below it. The closing zero character is part of the text sent.
    EXPECT_EQ(m_channel.Sent[0], QStringLiteral("In der Zeile <5> kann Ihre Auswahl aus Salvana nicht gespeichert "
                                                "werden!\r\nIhre Auswahl wird in der Zeile <2> gespeichert!") +
                                     QChar(0));
    EXPECT_EQ(SiGeRows(document), before);
    EXPECT_EQ(document.ChangeCount(), changes);
    EXPECT_TRUE(m_channel.Posted.empty());
    EXPECT_TRUE(m_window->StatusText()->text().isEmpty());

    // Stored in the proposed row: the rows below move down, the current row stands below it.
    m_channel.Answer = [this] { HandleSisterMessage(*m_window, smStoreProposed); };
    // Put again so that the second run does not depend on what the cancelled one left on the
    // clipboard. The current row is not set anew.
    Put(entry);
    HandleSisterMessage(*m_window, smSiGeEntry);
    EXPECT_EQ(SiGeRows(document), (QStringList{QStringLiteral("1:Gerüstbau|Gerüst stellen||||"),
                                               QStringLiteral("2:Gerüstbau|Gerüst prüfen||||"),
                                               QStringLiteral("3:Elektro|Kabel ziehen||||")}));
    EXPECT_EQ(Table(window).TableCurrentRow(), 3);
    // Inserting the bar and moving "Elektro" from row 2 to 3 count as one change.
    EXPECT_EQ(document.ChangeCount(), changes + 1);
    SaveScreenshot(window, QStringLiteral("sige_exchange_entries"));
}

TEST_F(SiGeExchangeTest, AnEntryArrivingWhileACellIsEditedGoesIntoThatRowsBar)
{
    TfrmPlan &window = NewPlanOn(QStringLiteral("!SIGEPLN.KVF"));
    TKX_BarDocument &document = window.BarDocument();
    Table(window).SetTableCurrentRow(1);
    TKX_SiGeExchange first;
    first.Gewerk = QStringLiteral("Gerüstbau");
    first.Taetig = QStringLiteral("Gerüst stellen");
    Put(first);
    HandleSisterMessage(*m_window, smSiGeEntry);
    ASSERT_EQ(document.GetActiveLayer()->Bars().Count(), 1);

    // The user edits a cell of row 1 when the next entry comes: it fills that row's bar and
    // keeps the bar's trade.
    Table(window).SetTableCurrentRow(1);
    TKX_AdvStringGrid &grid = window.Table();
    ASSERT_TRUE(grid.FocusCell(3, 1));
    ASSERT_TRUE(grid.ShowInplaceEdit(QStringLiteral("x")));
    // The case means something only if the editor is really open; otherwise the entry would take
    // the ordinary path for a current row.
    ASSERT_TRUE(Table(window).IsEditingCell());
    TKX_SiGeExchange next;
    next.Taetig = QStringLiteral("Gerüst prüfen");
    next.Gefahr = QStringLiteral("Absturz");
    Put(next);
    HandleSisterMessage(*m_window, smSiGeEntry);
    EXPECT_FALSE(Table(window).IsEditingCell());
    // The activity is replaced, the hazard is added and the trade stays because the entry brings
    // none. The "x" from the cell editor shows up in none of the fields, and no second bar
    // appears.
    EXPECT_EQ(SiGeRows(document), QStringList{QStringLiteral("1:Gerüstbau|Gerüst prüfen|Absturz|||")});
    EXPECT_TRUE(m_channel.Sent.isEmpty());
    EXPECT_EQ(Table(window).TableCurrentRow(), 2);
}

TEST_F(SiGeExchangeTest, APlanOpenedReadOnlyTakesNoEntry)
{
    TfrmPlan &window = NewPlanOn(QStringLiteral("!SIGEPLN.KVF"));
    TKX_BarDocument &document = window.BarDocument();
    // Set on the document after the plan was made, so the refusal rests on this flag alone; the
    // plan is otherwise the kind that accepts such an entry.
    document.SetIsReadOnly(true);
    Table(window).SetTableCurrentRow(1);
    TKX_SiGeExchange entry;
    entry.Gewerk = QStringLiteral("Gerüstbau");
    Put(entry);
    HandleSisterMessage(*m_window, smSiGeEntry);
    EXPECT_EQ(document.GetActiveLayer()->Bars().Count(), 0);
    // The refused entry remains on the clipboard, and the user is told once.
    EXPECT_FALSE(m_clipboard.IsEmpty());
    const auto told = Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, QStringLiteral("Der Plan ist schreibgeschützt. Die Änderung wurde nicht ausgeführt."));
}
