/*
 * Checks how a bar's list of texts is filled, shared, read, written, copied and measured. Profile
 * columns hand their bar texts to bars made afterwards, and a bar fills the rest of its five
 * positions with empty texts. It may hold these in a pending form until a caller asks for a text
 * it could change. Several tests therefore pair a pending bar with one whose texts GetBarText(0)
 * has already made, and require equal sections, texts or heights. In those tests the pending bar's
 * output has to be taken before the accessors that make its texts. Plan-file sections enter
 * through ReadInto and leave through WriteSection, which store a position as a separate file code.
 */
#include "document/support/bar_test_fixture.h"

#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/planfile/bar_side_sections.h"
#include "document/planfile/plan_bytes.h"
#include "document/profiles/profil_field.h"
#include "document/support/fake_chart_host.h"
#include "document/support/side_section_reader.h"
#include "foundation/conversion_helpers.h"
#include "foundation/text_file.h"

#include <algorithm>
#include <functional>

namespace
{

// GoogleTest builds a new fixture for each test, so the columns and bars a test adds do not reach
// the next one. That is why the first column added in a test can be expected as Spalte1 and the
// second as Spalte2.
class BarTextTest : public BarFixture
{
protected:
    // A profile column whose bar text stands at a position.
    TKX_ProfilField *AddTextColumn(const QString &name, int link, int position)
    {
        // AddColumn has to come first, because the column is then looked up by name and used
        // without a null check. The bar text refers to the column by its internal name (Spalte1),
        // not by the name passed in (Vorgang), so expected lists show the internal one.
        // RebuildBarTexts comes last, once position, caption and field name are set, and bars made
        // after it start with this text.
        AddColumn(name, link);
        TKX_ProfilField *column = m_document.Profile().FindByName(name);
        column->BarText().SetPosition(position);
        column->BarText().SetCaption(TKX_ProfilBarText::PositionCaption(position));
        column->BarText().SetFieldName(column->IntName());
        m_document.Profile().RebuildBarTexts();
        return column;
    }

    // Texts of a list as "position:field:value" in list order.
    static QStringList Describe(const TKX_BarTextList &texts)
    {
        // The list is walked by index, so comparing the result checks the order of the texts as
        // well as their content. Font, colour, visibility and plan-field flag are not part of it;
        // tests that care about those compare them separately.
        QStringList out;
        for (int i = 0; i < texts.Count(); ++i) {
            const TKX_BarText *t = texts.GetBarText(i);
            out << QStringLiteral("%1:%2:%3").arg(t->Position()).arg(t->FieldName(), t->Value());
        }
        return out;
    }

    // The bar-text section a bar writes into a plan file.
    static QByteArray SectionBytes(const TKX_BarNode &bar)
    {
        TKX_PlanBytes bytes(64);
        bar.BarTexts().WriteSection(bytes);
        return bytes.Take();
    }

    void ReadInto(const QString &text)
    {
        // The document is in its updating state for the whole read, covering all sections in the
        // text. A new TKX_BarSideSections is built for each key, so what is known of a half-read
        // text cannot be held in that object between keys.
        m_document.SetUpdating(true);
        ReadSections(text, [this](const QString &section, const QString &key, const QString &value) {
            TKX_BarSideSections(m_document).ReadBarTextKey(section, key, value);
        });
        m_document.SetUpdating(false);
    }
};

TEST_F(BarTextTest, FirstEmptyPositionPrefersAboveInBelowLeftRight)
{
    // Together the cases put position 4 before 2, 2 before 5, 5 before 3, and 1 before 3. When no
    // position is empty the result is still 4, so a caller must look at the found flag and not at
    // the number alone.
    struct Case {
        std::vector<int> emptyPositions; // positions whose text has neither field nor value
        int expected;
        bool found;
    } cases[] = {
        {{1, 3}, 1, true}, {{}, 4, false},    {{2, 4}, 4, true},
        {{5, 2}, 2, true}, {{3, 5}, 5, true}, {{3}, 3, true},
    };
    for (const Case &c : cases) {
        // A list without a bar starts with no texts, so the test decides exactly which positions
        // exist and which are filled.
        TKX_BarTextList texts(nullptr);
        for (int position = 1; position <= 5; ++position) {
            auto text = std::make_unique<TKX_BarText>();
            text->SetPosition(position);
            // Positions not named as empty get a value. For {2, 4} the positions 1, 3 and 5 hold
            // "x", and 4 is chosen although 2 is free too.
            if (std::find(c.emptyPositions.begin(), c.emptyPositions.end(), position) ==
                c.emptyPositions.end())
                text->SetValue(QStringLiteral("x"));
            texts.AddBarText(std::move(text));
        }
        // The flag starts as the opposite of the expected value, so the check fails if the call
        // leaves it unwritten.
        bool found = !c.found;
        EXPECT_EQ(texts.FirstEmptyPosition(found), c.expected);
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(BarTextTest, PositionsHaveTheirFileCodes)
{
    // The index is the position and the element its file code: position 2 (in the bar) is written
    // as 0, and position 3 (right) as 2. Code 3 stands for position 0, which is none of the five a
    // bar has.
    const int codes[6] = {3, 1, 0, 2, 4, 5};
    for (int position = 0; position <= 5; ++position) {
        EXPECT_EQ(TKX_BarTextList::PositionToFileCode(position), codes[position]);
        EXPECT_EQ(TKX_BarTextList::FileCodeToPosition(codes[position]), position);
    }
    // Codes outside 0 to 5 also give position 0, so an unknown code in a file leads to no text of
    // the bar instead of a wrong one.
    EXPECT_EQ(TKX_BarTextList::FileCodeToPosition(7), 0);
    EXPECT_EQ(TKX_BarTextList::FileCodeToPosition(-1), 0);
}

TEST_F(BarTextTest, ABarStartsWithTheProfileTextsAndAllPositions)
{
    // The column's text takes position 2 and comes first in the list; the four positions left over
    // follow in ascending order with empty texts. List index and position therefore differ: index
    // 0 is position 2 and index 3 is position 4.
    AddTextColumn(QStringLiteral("Vorgang"), 13, 2);
    TKX_BarNode *bar = Bars().AddBar();
    EXPECT_EQ(Describe(bar->BarTexts()), (QStringList{"2:Spalte1:", "1::", "3::", "4::", "5::"}));
    EXPECT_EQ(bar->BarTexts().GetBarText(0)->Caption(), QStringLiteral("im Balken"));
    EXPECT_EQ(bar->BarTexts().GetBarText(3)->Caption(), QString::fromUtf8("über dem Balken"));
    EXPECT_EQ(bar->BarTexts().GetBarText(2)->Index(), 2);
}

// A bar keeps the profile texts it was made with, also when it reads them only after the
// profile changed; a bar made after the change takes the new texts.
TEST_F(BarTextTest, ABarKeepsTheProfileTextsOfItsMaking)
{
    TKX_ProfilField *column = AddTextColumn(QStringLiteral("Vorgang"), 13, 2);
    TKX_BarNode *before = Bars().AddBar();
    TKX_BarNode *alsoBefore = Bars().AddBar();
    // This bar reads its texts before the profile changes, while the bar before is first read
    // after it. Both must end up with the texts that were valid when they were made.
    EXPECT_EQ(alsoBefore->BarTexts().Count(), 5);
    column->BarText().SetPosition(4);
    column->BarText().SetValue(QStringLiteral("neu"));
    // After the rebuild the column's text stands at position 4, so a bar made now starts with 4
    // and fills up with 1, 2, 3 and 5. The older bars still have the column at 2 and an empty text
    // at 4.
    m_document.Profile().RebuildBarTexts();
    TKX_BarNode *after = Bars().AddBar();
    EXPECT_EQ(Describe(before->BarTexts()), (QStringList{"2:Spalte1:", "1::", "3::", "4::", "5::"}));
    EXPECT_EQ(Describe(after->BarTexts()), (QStringList{"4:Spalte1:neu", "1::", "2::", "3::", "5::"}));
    EXPECT_EQ(after->BarTexts().GetBarText(0)->Caption(), QString::fromUtf8("über dem Balken"));
    // Changing one bar's text leaves the other bars' texts as they were.
    alsoBefore->BarTexts().GetBarText(0)->SetValue(QStringLiteral("eigen"));
    EXPECT_EQ(Describe(alsoBefore->BarTexts()).front(), QStringLiteral("2:Spalte1:eigen"));
    EXPECT_EQ(Describe(Bars().AddBar()->BarTexts()).front(), QStringLiteral("4:Spalte1:neu"));
}

// Without profile texts a bar has an empty text at every position, whatever it asks first.
TEST_F(BarTextTest, WithoutProfileTextsEveryPositionHasAnEmptyText)
{
    const QStringList empty{"1::", "2::", "3::", "4::", "5::"};
    // Each case is a different first call on a list nobody has read yet. Whichever call comes
    // first has to find five texts, since none of them may rely on another having prepared the
    // list.
    struct Case {
        const char *what;
        std::function<void(TKX_BarTextList &)> first;
    } cases[] = {
        {"count", [](TKX_BarTextList &texts) { EXPECT_EQ(texts.Count(), 5); }},
        {"by index", [](TKX_BarTextList &texts) { EXPECT_EQ(texts.GetBarText(4)->Position(), 5); }},
        {"by position", [](TKX_BarTextList &texts) { EXPECT_EQ(texts.FindByPosition(2)->Index(), 1); }},
        {"free position",
         [](TKX_BarTextList &texts) {
             bool found = false;
             EXPECT_EQ(texts.FirstEmptyPosition(found), 4);
             EXPECT_TRUE(found);
         }},
        {"truncated", [](TKX_BarTextList &texts) { texts.TruncateTo(5); }},
    };
    for (const Case &c : cases) {
        // Every case needs a bar of its own: on a reused one the texts would already have been
        // asked for, and the case would no longer test a first access.
        TKX_BarNode *bar = Bars().AddBar();
        c.first(bar->BarTexts());
        EXPECT_EQ(Describe(bar->BarTexts()), empty) << c.what;
        EXPECT_EQ(bar->BarTexts().GetBarText(3)->Caption(), QString::fromUtf8("über dem Balken")) << c.what;
        // A text filled in by the bar points back to the list that holds it and takes that list's
        // default font, just as one added explicitly would need a list to belong to.
        EXPECT_EQ(bar->BarTexts().GetBarText(2)->List(), &bar->BarTexts()) << c.what;
        EXPECT_EQ(bar->BarTexts().GetBarText(0)->Font(), bar->BarTexts().DefaultFont()) << c.what;
    }
    // A text added comes after the five; cleared, the list is empty.
    TKX_BarNode *bar = Bars().AddBar();
    // AddBarText returns the index of the new text, here 5 because indexes 0 to 4 are taken by the
    // filled-in texts.
    EXPECT_EQ(bar->BarTexts().AddBarText(std::make_unique<TKX_BarText>()), 5);
    EXPECT_EQ(bar->BarTexts().Count(), 6);
    // Clearing is final: the list does not fill itself with the five empty texts again on the next
    // access, and an index beyond the end gives a null pointer.
    bar->BarTexts().ClearBarTexts();
    EXPECT_EQ(bar->BarTexts().Count(), 0);
    EXPECT_EQ(bar->BarTexts().GetBarText(0), nullptr);
    // A copy of a bar without profile texts has the same five.
    TKX_BarNode *source = Bars().AddBar();
    TKX_BarNode *copy = Bars().AddBar();
    // The source has not been asked for its texts before the copy, so the copy has to work from
    // texts that are still pending.
    copy->AssignFrom(*source, false);
    EXPECT_EQ(Describe(copy->BarTexts()), Describe(source->BarTexts()));
}

TEST_F(BarTextTest, ProfileTextsMarkTheProfileButABarsTextsMarkNothing)
{
    TKX_ProfilField *column = AddTextColumn(QStringLiteral("Vorgang"), 13, 2);
    TKX_BarNode *bar = Bars().AddBar();
    // The change marks left by adding the column and the bar are cleared, and the document's
    // change count is noted, so that whatever shows up below comes from the edits to the texts
    // alone.
    m_document.Profile().ClearAllChanged();
    const int documentChanges = m_document.ChangeCount();

    // Editing the bar's text must neither mark the profile or the document as changed nor reach
    // the column it came from. The column's value is still empty afterwards.
    bar->BarTexts().GetBarText(0)->SetValue(QStringLiteral("eigen"));
    bar->BarTexts().GetBarText(0)->SetFontColor(255);
    EXPECT_FALSE(m_document.Profile().IsModified());
    EXPECT_EQ(m_document.ChangeCount(), documentChanges);
    EXPECT_EQ(column->BarText().Value(), QString());

    // The same setter on the column's text does mark the profile, so the marking depends on where
    // a text belongs and not on which property is set.
    column->BarText().SetFontColor(255);
    EXPECT_TRUE(m_document.Profile().IsModified());
    // The bar's copy is its own.
    EXPECT_EQ(bar->BarTexts().GetBarText(0)->Value(), QStringLiteral("eigen"));
}

TEST_F(BarTextTest, ATypedValueKeepsBlanksForItsLineBreaks)
{
    TKX_BarText text;
    // A line break of two characters becomes one blank, so the words stay apart and the value fits
    // on the single line a key has in the section.
    text.SetValue(QStringLiteral("erste\r\nzweite\r\ndritte"));
    EXPECT_EQ(text.Value(), QStringLiteral("erste zweite dritte"));
}

TEST_F(BarTextTest, SectionWritesSevenKeysPerTextWithFileCodes)
{
    // With columns at positions 2 and 4 the list order is 2, 4, 1, 3, 5. The number at the end of
    // each key counts along this order, and the position itself is recorded only through its code,
    // which gives 0, 4, 1, 2, 5.
    AddTextColumn(QStringLiteral("Vorgang"), 13, 2);
    AddTextColumn(QStringLiteral("Dauer"), 3, 4);
    TKX_BarNode *bar = Bars().AddBar();
    bar->SetRow(3);
    const QString text =
        WrittenText([bar](TKX_TextFile &file) { EXPECT_EQ(bar->BarTexts().WriteSection(file), ioOk); });
    // The bar's row, 3, goes into the section header. The keys below do not contain it, so bars in
    // different rows with equal texts differ only in this line.
    QStringList expected{QStringLiteral("[BARTEXT3_0]")};
    const QStringList fields{"Spalte1", "Spalte2", "", "", ""};
    const int codes[5] = {0, 4, 1, 2, 5};
    for (int n = 0; n < 5; ++n) {
        expected << QStringLiteral("BalkenFieldName%1=%2").arg(n).arg(fields[n])
                 << QStringLiteral("BalkenSchrift%1=Arial;8;clBlack;").arg(n)
                 << QStringLiteral("BalkenFarbeSchrift%1=16777215").arg(n)
                 << QStringLiteral("BalkenVisible%1=1").arg(n) << QStringLiteral("BalkenValue%1=").arg(n)
                 << QStringLiteral("BalkenPlanField%1=0").arg(n)
                 << QStringLiteral("BalkenValPos%1=%2").arg(n).arg(codes[n]);
    }
    // The empty last entry, joined and followed by one more line break, stands for the blank line
    // that closes the section.
    expected << QString();
    EXPECT_EQ(text, expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    // A list made on its own has no texts, unlike the one a bar supplies, and then nothing is
    // written at all, not even the header.
    TKX_BarTextList empty(bar);
    EXPECT_EQ(WrittenText([&empty](TKX_TextFile &file) { empty.WriteSection(file); }), QString());
}

TEST_F(BarTextTest, EmptyTextsNotMadeYetWriteTheSectionTheMadeOnesWrite)
{
    // A font that differs from the standard one in name, size and style shows whether the pending
    // texts really write the list's default font.
    TKX_Font font;
    font.Name = QStringLiteral("Tahoma");
    font.Size = 11;
    font.Style = fsUnderline;
    TKX_BarNode *pending = Bars().AddBar();
    pending->SetRow(4);
    TKX_BarNode *made = Bars().AddBar();
    made->SetRow(4);
    // Both lists get the font before the made bar's texts exist, so the made texts pick it up too.
    // The equal rows keep the two section headers identical.
    pending->BarTexts().SetDefaultFont(font);
    made->BarTexts().SetDefaultFont(font);
    ASSERT_NE(made->BarTexts().GetBarText(0), nullptr); // makes the five texts

    // The pending bar is written before anything asks it for a text. After a call such as
    // GetBarText(0) the comparison would be between two made lists.
    const QByteArray written = SectionBytes(*pending);
    EXPECT_EQ(written, SectionBytes(*made));
    EXPECT_TRUE(written.startsWith("[BARTEXT4_0]\r\nBalkenFieldName0=\r\nBalkenSchrift0=Tahoma;11;clBlack;Unterstrichen\r\n"))
        << written.left(120).constData();
    EXPECT_EQ(written.count("BalkenValPos"), 5);

    // Another font: the keys follow it.
    pending->BarTexts().SetDefaultFont(TKX_Font());
    TKX_PlanBytes arialBytes(64);
    pending->BarTexts().WriteSection(arialBytes);
    const QByteArray arial = arialBytes.Take();
    EXPECT_EQ(arial.count("BalkenSchrift"), 5);
    EXPECT_EQ(arial.count("=Arial;8;clBlack;\r\n"), 5);
}

TEST_F(BarTextTest, SectionRoundTripsByteIdentically)
{
    AddTextColumn(QStringLiteral("Vorgang"), 13, 2);
    // Kosten gets no bar text in the profile, so the bar shows Spalte2 only because the test
    // assigns it below.
    AddColumn(QStringLiteral("Kosten"), 5);
    TKX_BarNode *bar = Bars().AddBar();
    bar->SetRow(2);
    TKX_BarTextList &texts = bar->BarTexts();
    // The changes touch different properties at different positions: value, font and font colour
    // above, column and plan-field flag below, visibility on the left. Each has to survive writing
    // and reading.
    texts.FindByPosition(4)->SetValue(QString::fromUtf8("Prüfung"));
    texts.FindByPosition(4)->SetFontColor(65535);
    TKX_Font font;
    font.Name = QStringLiteral("Tahoma");
    font.Size = 10;
    font.Style = fsBold | fsItalic;
    font.Color = 255;
    texts.FindByPosition(4)->SetFont(font);
    texts.FindByPosition(5)->SetFieldName(QStringLiteral("Spalte2"));
    // The flag is needed for the round trip. Without it, reading drops a column that no text shows
    // from an empty position, and Spalte2 would be missing when the section is written again.
    texts.FindByPosition(5)->SetPlanField(true);
    texts.FindByPosition(1)->SetVisible(false);
    const QString written = WrittenText([&texts](TKX_TextFile &file) { texts.WriteSection(file); });

    TKX_BarNode *other = Bars().AddBar();
    other->SetRow(5);
    QString moved = written;
    // The row appears only in the header, so changing 2 to 5 there is enough to address the other
    // bar, and its output can be compared with this text byte for byte.
    moved.replace(QStringLiteral("[BARTEXT2_0]"), QStringLiteral("[BARTEXT5_0]"));
    ReadInto(moved);
    EXPECT_EQ(WrittenText([other](TKX_TextFile &file) { other->BarTexts().WriteSection(file); }), moved);
    // Unrecognised keys would be kept on the bar as foreign lines. Both lists being empty shows
    // that every written key was understood when read.
    EXPECT_TRUE(other->ForeignKeys().isEmpty());
    EXPECT_TRUE(other->BarTextForeignKeys().isEmpty());
    EXPECT_EQ(other->BarTexts().FindByPosition(4)->Font(), font);
}

TEST_F(BarTextTest, ReadingFollowsThePendingTextRules)
{
    AddTextColumn(QStringLiteral("Vorgang"), 13, 2);
    AddColumn(QStringLiteral("Kosten"), 5);
    // A text begins with its field-name key; keys that belong to no such text are kept, in upper
    // case, as extra lines. Spalte1 is shown by the profile at position 2, Spalte2 nowhere, which
    // is why Spalte2 vanishes from position 4 while its value v stays. Code 3 leads to position 0,
    // so that text is dropped. BalkenVal is kept because it contains no complete key name, whereas
    // XBalkenFieldName0 does.
    struct Case {
        const char *name;
        QStringList lines;
        QStringList texts;      // expected "position:field:value"
        QStringList extraLines; // expected lines kept for the section
    } cases[] = {
        {"keys without a field-name key change nothing",
         {"BalkenValue0=x", "BalkenValPos0=4", "Fremd=1"},
         {"2:Spalte1:", "1::", "3::", "4::", "5::"},
         {"BALKENVALUE0=x", "BALKENVALPOS0=4", "FREMD=1"}},
        {"a column shown nowhere is dropped from an empty position",
         {"BalkenFieldName0=Spalte2", "BalkenValue0=v", "BalkenValPos0=4"},
         {"2:Spalte1:", "1::", "3::", "4::v", "5::"},
         {}},
        {"a column the bar chose itself stays",
         {"BalkenFieldName0=Spalte2", "BalkenPlanField0=1", "BalkenValPos0=5"},
         {"2:Spalte1:", "1::", "3::", "4::", "5:Spalte2:"},
         {}},
        {"a position the bar has not takes nothing",
         {"BalkenFieldName0=Spalte1", "BalkenValPos0=3", "BalkenValue1=y"},
         {"2:Spalte1:", "1::", "3::", "4::", "5::"},
         {"BALKENVALUE1=y"}},
        {"texts as the bar holds them leave it as it is",
         {"BalkenFieldName0=Spalte1", "BalkenVisible0=1", "BalkenValPos0=0", "BalkenFieldName1=",
          "BalkenVisible1=1", "BalkenValPos1=4"},
         {"2:Spalte1:", "1::", "3::", "4::", "5::"},
         {}},
        {"keys are read in any case",
         {"balkenfieldname0=Spalte2", "BALKENvalue0=v", "balkenValPos0=4"},
         {"2:Spalte1:", "1::", "3::", "4::v", "5::"},
         {}},
        {"a name inside a longer key counts, also in Qt's case folding (Kelvin sign)",
         {"XBalkenFieldName0=Spalte2", "BalkenValue0x=v", "BAL\u212AENVALPOS0=4", "BalkenVal=1"},
         {"2:Spalte1:", "1::", "3::", "4::v", "5::"},
         {"BALKENVAL=1"}},
        {"position in (code 0) keeps the profile's column",
         {"BalkenFieldName0=Spalte1", "BalkenValue0=fest", "BalkenValPos0=0"},
         {"2:Spalte1:fest", "1::", "3::", "4::", "5::"},
         {}},
    };
    for (const Case &c : cases) {
        // The bars are removed but the two columns stay, so each case starts with a new bar that
        // has the same profile texts. Row 1 matches the header the lines are put under.
        Bars().ClearBars();
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(1);
        ReadInto(QStringLiteral("[BARTEXT1_0]\r\n") + c.lines.join(QStringLiteral("\r\n")));
        EXPECT_EQ(Describe(bar->BarTexts()), c.texts) << c.name;
        // Leftover lines of a text section belong to the list for that section and must not show
        // up among the bar's general foreign keys.
        EXPECT_EQ(bar->BarTextForeignKeys(), c.extraLines) << c.name;
        EXPECT_TRUE(bar->ForeignKeys().isEmpty()) << c.name;
    }
}

// A bar whose texts are still pending keeps only the texts a section changes; reading into it
// must give what reading into the made texts gives: the same texts, shown texts and section.
TEST_F(BarTextTest, ReadingIntoPendingTextsGivesWhatReadingIntoMadeTextsGives)
{
    // The number in BalkenValPos is a file code, so 2 means the right side and 1 the left. Only
    // agreement between the two bars is checked, not a fixed result. The cases with two texts at
    // one position matter most for the pending form: one sends value a and then an empty text to
    // position 5, so a change noted first has to be taken back.
    struct Case {
        const char *name;
        bool profileText; // the profile shows a column in the bar
        QStringList lines;
    } cases[] = {
        {"one changed text", false, {"BalkenFieldName0=", "BalkenValue0=Text 5", "BalkenValPos0=2"}},
        {"one changed text beside the profile's", true, {"BalkenFieldName0=", "BalkenValue0=Text 5", "BalkenValPos0=2"}},
        {"the profile's text changed", true, {"BalkenFieldName0=Spalte1", "BalkenValue0=fest", "BalkenValPos0=0"}},
        {"a font and colour alone", false,
         {"BalkenFieldName0=", "BalkenSchrift0=Tahoma;10;clRed;Fett", "BalkenFarbeSchrift0=255", "BalkenValPos0=4"}},
        {"a second text at the same position wins", true,
         {"BalkenFieldName0=", "BalkenValue0=a", "BalkenValPos0=4", "BalkenFieldName1=", "BalkenValue1=b",
          "BalkenValPos1=4"}},
        {"a second text at the same position puts the first back", false,
         {"BalkenFieldName0=", "BalkenValue0=a", "BalkenValPos0=5", "BalkenFieldName1=", "BalkenValPos1=5"}},
        {"a column shown by a text read before stays", false,
         {"BalkenFieldName0=Spalte1", "BalkenPlanField0=1", "BalkenValPos0=1", "BalkenFieldName1=Spalte1",
          "BalkenValPos1=2"}},
        {"texts as the bar holds them", true,
         {"BalkenFieldName0=Spalte1", "BalkenVisible0=1", "BalkenValPos0=0", "BalkenFieldName1=",
          "BalkenVisible1=1", "BalkenValPos1=4"}},
        {"a column and font of the bar's own", false,
         {"BalkenFieldName0=Spalte1", "BalkenPlanField0=1", "BalkenSchrift0=Courier;12;clBlue;Kursiv",
          "BalkenValue0=v", "BalkenVisible0=0", "BalkenValPos0=3"}},
        {"the profile's column in another font", true,
         {"BalkenFieldName0=Spalte1", "BalkenSchrift0=Arial;9;clBlack;", "BalkenValPos0=0"}},
        {"texts of its own at three positions", true,
         {"BalkenFieldName0=", "BalkenValue0=r", "BalkenValPos0=2", "BalkenFieldName1=", "BalkenValue1=l",
          "BalkenValPos1=1", "BalkenFieldName2=", "BalkenValue2=o", "BalkenFarbeSchrift2=65280", "BalkenValPos2=4"}},
    };
    // Visits only the texts that have content and adds the font to the description. It reads
    // through a const list, so it can be used on a pending bar.
    const auto filled = [](const TKX_BarTextList &texts) {
        QStringList out;
        texts.ForEachFilledText([&out](const TKX_BarText &text) {
            out << QStringLiteral("%1:%2:%3:%4").arg(text.Position()).arg(text.FieldName(), text.Value(), FontToText(text.Font()));
        });
        return out;
    };
    // The cases without the profile's text first, then those with it.
    std::stable_sort(std::begin(cases), std::end(cases),
                     [](const Case &a, const Case &b) { return a.profileText < b.profileText; });
    // Each case also with a default font other than the standard one, which the empty texts
    // take and the texts read do not.
    TKX_Font tahoma;
    tahoma.Name = QStringLiteral("Tahoma");
    tahoma.Size = 11;
    for (const Case &c : cases) {
        for (const TKX_Font &defaultFont : {TKX_Font(), tahoma}) {
            const std::string name = c.name + std::string(defaultFont == tahoma ? ", Tahoma" : "");
            Bars().ClearBars();
            // ClearBars leaves the columns in place, so once Vorgang exists all later cases have
            // it; this is why the cases without a profile text must run first. The lookup prevents
            // a second Vorgang. The column has to be added before the bars, which take the
            // profile's texts as they are made.
            if (c.profileText && !m_document.Profile().FindByName(QStringLiteral("Vorgang")))
                AddTextColumn(QStringLiteral("Vorgang"), 13, 2);
            TKX_BarNode *pending = Bars().AddBar();
            pending->SetRow(1);
            pending->BarTexts().SetDefaultFont(defaultFont);
            TKX_BarNode *made = Bars().AddBar();
            made->SetRow(2);
            made->BarTexts().SetDefaultFont(defaultFont);
            ASSERT_NE(made->BarTexts().GetBarText(0), nullptr) << name; // makes the texts
            const QString section = c.lines.join(QStringLiteral("\r\n"));
            // Both bars are read in one pass with the same keys, so what was gathered for the
            // first section must not carry over into the second.
            ReadInto(QStringLiteral("[BARTEXT1_0]\r\n") + section + QStringLiteral("\r\n\r\n[BARTEXT2_0]\r\n") +
                     section);

            // Section and visited texts are compared first, while the bar is still in its pending
            // form. GetBarText in the loop below makes its texts, and with the order reversed
            // these checks would say nothing about pending ones.
            QByteArray written = SectionBytes(*pending);
            written.replace("[BARTEXT1_0]", "[BARTEXT2_0]");
            EXPECT_EQ(written, SectionBytes(*made)) << name;
            EXPECT_EQ(filled(pending->BarTexts()), filled(made->BarTexts())) << name;
            EXPECT_EQ(Describe(pending->BarTexts()), Describe(made->BarTexts())) << name;
            // These are the properties Describe leaves out. A font colour or visibility lost while
            // pending could otherwise go unnoticed here.
            for (int i = 0; i < made->BarTexts().Count(); ++i) {
                const TKX_BarText &got = *pending->BarTexts().GetBarText(i);
                const TKX_BarText &expected = *made->BarTexts().GetBarText(i);
                EXPECT_EQ(got.Font(), expected.Font()) << name << " " << i;
                EXPECT_EQ(got.FontColor(), expected.FontColor()) << name << " " << i;
                EXPECT_EQ(got.Visible(), expected.Visible()) << name << " " << i;
                EXPECT_EQ(got.PlanField(), expected.PlanField()) << name << " " << i;
                EXPECT_EQ(got.Caption(), expected.Caption()) << name << " " << i;
            }
        }
    }
}

TEST_F(BarTextTest, EachTextTakesTheFontItsKeyNamesFromTheFontItStartsWith)
{
    // Font texts change only what they name; the same text read again gives the same font.
    TKX_BarNode *bar = Bars().AddBar();
    bar->SetRow(1);
    ReadInto(QStringLiteral("[BARTEXT1_0]\r\n"
                            "BalkenFieldName0=\r\nBalkenSchrift0=Courier;10;clRed;Fett\r\nBalkenValue0=a\r\n"
                            "BalkenValPos0=1\r\n"
                            "BalkenFieldName1=\r\nBalkenSchrift1=;12;;\r\nBalkenValue1=b\r\nBalkenValPos1=2\r\n"
                            "BalkenFieldName2=\r\nBalkenSchrift2=Courier;10;clRed;Fett\r\nBalkenValue2=c\r\n"
                            "BalkenValPos2=4\r\n"
                            "BalkenFieldName3=\r\nBalkenSchrift3=Arial;x;clRed;\r\nBalkenValue3=d\r\n"
                            "BalkenValPos3=5\r\n"));
    // The four font lines build on one another only if the code is wrong: every text starts from
    // the list's default font, not from the font of the text before it.
    const auto fontAt = [bar](int position) { return FontToText(bar->BarTexts().FindByPosition(position)->Font()); };
    // File codes 1, 2, 4, 5 are the positions left, right, above, below.
    EXPECT_EQ(fontAt(1), QStringLiteral("Courier;10;clRed;Fett"));
    // The line ";12;;" names nothing but the size. The name and colour come from the default font,
    // although the text read just before used Courier in red.
    EXPECT_EQ(fontAt(3), QStringLiteral("Arial;12;clBlack;"));
    // This line equals the first one and gives the same font, even though a different font was
    // read in between.
    EXPECT_EQ(fontAt(4), QStringLiteral("Courier;10;clRed;Fett"));
    EXPECT_EQ(fontAt(5), QStringLiteral("Arial;8;clBlack;")); // no whole size: the font stays
}

TEST_F(BarTextTest, ShownTextFollowsTheSwitchTheColumnAndTheMaximumLength)
{
    TKX_ProfilField *column = AddTextColumn(QStringLiteral("Vorgang"), 13, 2);
    TKX_BarNode *bar = Bars().AddBar();
    bar->SetActivityText(QStringLiteral("Mauern\r\nim EG"));
    // The first text takes its content from the column, the second holds a fixed value. Both
    // references point into the bar's own list and are used to the end of the test, so no text may
    // be added to or removed from it meanwhile.
    const TKX_BarText &columnText = *bar->BarTexts().FindByPosition(2);
    TKX_BarText &ownText = *bar->BarTexts().FindByPosition(4);
    ownText.SetValue(QStringLiteral("Fester Text"));
    // The variable starts with old content, so the check shows that a switched-off display empties
    // the result and does not just leave it alone.
    QString text = QStringLiteral("alt");

    bar->GetBarTextValue(columnText, text);
    EXPECT_EQ(text, QString());

    m_document.SetShowBarTexts(true);
    // A maximum of 0 means no limit. At 5, "Fester Text" is cut to "Feste" and the dots are added
    // on top, giving eight characters. At 11 the text is exactly as long as allowed and stays
    // whole. The line break in the activity text comes out as one blank.
    struct Case {
        const TKX_BarText *barText;
        int maxLength;
        QString expected;
    } cases[] = {
        {&columnText, 0, QStringLiteral("Mauern im EG")},
        {&ownText, 0, QStringLiteral("Fester Text")},
        {&ownText, 5, QStringLiteral("Feste...")},
        {&ownText, 11, QStringLiteral("Fester Text")},
    };
    for (const Case &c : cases) {
        m_document.BarTextMaxLength = c.maxLength;
        bar->GetBarTextValue(*c.barText, text);
        EXPECT_EQ(text, c.expected);
    }
    Q_UNUSED(column);
}

TEST_F(BarTextTest, ACopiedBarCarriesOwnCopiesOfNotesAndTexts)
{
    AddTextColumn(QStringLiteral("Vorgang"), 13, 2);
    TKX_BarNode *source = Bars().AddBar();
    source->BarTexts().FindByPosition(4)->SetValue(QStringLiteral("oben"));
    auto note = std::make_unique<TKX_Note>();
    note->SetText(QStringLiteral("Material bestellen"));
    note->SetTargetDate(Day(5, 3));
    // The note's ownership passes to the source's list here, so from now on it can be reached only
    // through that list.
    source->NoteList().AddNote(std::move(note));

    TKX_BarNode *copy = Bars().AddBar();
    // The target already has a text of its own at position 1. The copy has to replace it, so
    // "vorher" must not remain beside the source's texts.
    copy->BarTexts().FindByPosition(1)->SetValue(QStringLiteral("vorher"));
    copy->AssignFrom(*source, false);
    EXPECT_EQ(Describe(copy->BarTexts()), Describe(source->BarTexts()));
    ASSERT_EQ(copy->NoteList().Count(), 1);
    EXPECT_EQ(copy->NoteList().GetNote(0)->Text(), QStringLiteral("Material bestellen"));
    EXPECT_EQ(copy->NoteList().GetNote(0)->TargetDate(), Day(5, 3));
    // A copied note belongs to the bar it was copied to. If it still named the source, it would
    // lead back to the wrong bar.
    EXPECT_EQ(copy->NoteList().GetNote(0)->Bar(), copy);

    // The copies are changed and the source is checked, which would fail if the two bars shared a
    // note or text object.
    copy->BarTexts().FindByPosition(4)->SetValue(QStringLiteral("geändert"));
    copy->NoteList().GetNote(0)->SetText(QStringLiteral("anders"));
    EXPECT_EQ(source->BarTexts().FindByPosition(4)->Value(), QStringLiteral("oben"));
    EXPECT_EQ(source->NoteList().GetNote(0)->Text(), QStringLiteral("Material bestellen"));
}

// A chart whose canvas measures every text 10 pixels high.
class MeasuringChart : public FakeChartHost
{
public:
    // Even an empty string would measure 10 here, so a result of 0 means that the text was not
    // counted at all.
    int CanvasTextHeight(const QString &, const QFont &) const override { return 10; }
};

TEST_F(BarTextTest, ClosedMultiBarNeedsRoomForItsChildrensTextsAboveAndBelow)
{
    MeasuringChart chart;
    // The document keeps a pointer to this local chart and outlives the test body, so the pointer
    // has to be reset at the end.
    m_document.SetChart(&chart);
    m_document.SetShowBarTexts(true);
    TKX_BarNode *multi = NewBar(Day(3, 4), 5);
    TKX_BarNode *child = NewBar(Day(3, 5), 2);
    // Parent, kind and expansion are assigned directly to the bars, so the list is told about the
    // new hierarchy afterwards, before any height is asked for.
    child->ParentBar = multi;
    multi->Kind = bkMulti;
    multi->Expand = false;
    Bars().HierarchyChanged();
    // The count is taken before the children's texts are looked at. It must be the same later,
    // because the height is worked out from them without adding them to the closed bar's own list.
    const int texts = multi->BarTexts().Count();

    EXPECT_EQ(m_document.BuildMultiBarTexts(multi), 0);
    child->BarTexts().FindByPosition(5)->SetValue(QStringLiteral("unten"));
    // 2 x 10 + 10 div 2.
    EXPECT_EQ(m_document.BuildMultiBarTexts(multi), 25);
    EXPECT_EQ(multi->BarTexts().Count(), texts);

    m_document.SetShowBarTexts(false);
    EXPECT_EQ(m_document.BuildMultiBarTexts(multi), 0);
    multi->Kind = bkUndated;
    EXPECT_EQ(m_document.BuildMultiBarTexts(multi), 0);
    m_document.SetChart(nullptr);
}

// A chart whose canvas measures a text as high as it is long (blanks: 0) and counts what it
// measures.
class CountingChart : public FakeChartHost
{
public:
    // Because height equals length, the result tells which text decided it. A blank text is
    // counted before it returns 0, so it shows up in the number of measurements.
    int CanvasTextHeight(const QString &text, const QFont &) const override
    {
        ++Measured;
        return text.trimmed().isEmpty() ? 0 : int(text.size());
    }
    // Mutable because the measuring method is const but still has to count its calls.
    mutable int Measured = 0;
};

TEST_F(BarTextTest, OnlyTheTextsThatDecideTheExtraHeightAreMeasured)
{
    CountingChart chart;
    m_document.SetChart(&chart);
    m_document.SetShowBarTexts(true);
    TKX_BarNode *bar = NewBar(Day(3, 4), 5);
    bar->BarTexts().FindByPosition(1)->SetValue(QStringLiteral("links"));
    bar->BarTexts().FindByPosition(2)->SetValue(QStringLiteral("im Balken"));
    // Texts to the left and in the bar need no room above or below it, so they give no height and
    // are not even measured.
    EXPECT_EQ(m_document.BuildMultiBarTexts(bar), 0);
    EXPECT_EQ(chart.Measured, 0);

    // A blank text above has no height: the text below gives it, 2 x 4 + 4 div 2.
    bar->BarTexts().FindByPosition(4)->SetValue(QStringLiteral("   "));
    bar->BarTexts().FindByPosition(5)->SetValue(QStringLiteral("abcd"));
    EXPECT_EQ(m_document.BuildMultiBarTexts(bar), 10);
    // The blank text above is measured as well, since only its height of 0 reveals that the text
    // below has to decide.
    EXPECT_EQ(chart.Measured, 2);

    // The last text shown (below, 8 high) makes 8 + 8 div 4 = 10: two pixels more.
    chart.Measured = 0;
    // The text above, 4 high, gives 2 x 4 + 4 div 2 = 10 even though the one below is taller. If
    // the lower text set this amount, the result would be 2 x 8 + 8 div 2 = 20.
    bar->BarTexts().FindByPosition(4)->SetValue(QStringLiteral("oben"));
    bar->BarTexts().FindByPosition(5)->SetValue(QStringLiteral("abcdefgh"));
    EXPECT_EQ(m_document.BuildMultiBarTexts(bar), 12);
    EXPECT_EQ(chart.Measured, 2);
    m_document.SetChart(nullptr);
}

// Texts of its own that a bar read while its texts were pending give the extra height the made
// texts give.
TEST_F(BarTextTest, TextsReadIntoPendingTextsGiveTheExtraHeightOfTheMadeOnes)
{
    CountingChart chart;
    m_document.SetChart(&chart);
    m_document.SetShowBarTexts(true);
    TKX_BarNode *pending = NewBar(Day(3, 4), 5);
    TKX_BarNode *made = NewBar(Day(3, 5), 2);
    // Only this bar's texts are made before reading; the other one receives its section while its
    // texts are pending.
    ASSERT_NE(made->BarTexts().GetBarText(0), nullptr); // makes the texts
    const QString section = QStringLiteral("BalkenFieldName0=\r\nBalkenValue0=oben\r\nBalkenValPos0=4\r\n"
                                           "BalkenFieldName1=\r\nBalkenValue1=abcdefgh\r\nBalkenValPos1=5\r\n");
    // The rows come from NewBar, so the headers are built from them. The section ends with a line
    // break, and the one before the second header turns it into a blank line.
    ReadInto(QStringLiteral("[BARTEXT%1_0]\r\n").arg(pending->Row) + section +
             QStringLiteral("\r\n[BARTEXT%1_0]\r\n").arg(made->Row) + section);
    // The text above, 4 high, gives 2 x 4 + 4 div 2 = 10; the last text shown (below, 8 high)
    // makes 8 + 8 div 4 = 10: two pixels more.
    EXPECT_EQ(m_document.BuildMultiBarTexts(made), 12);
    EXPECT_EQ(m_document.BuildMultiBarTexts(pending), 12);
    // Two texts for each of the two bars: the pending one needs no more measurements than the made
    // one.
    EXPECT_EQ(chart.Measured, 4);
    m_document.SetChart(nullptr);
}

// Bars whose texts are still the profile's shared ones get their extra height from the shared
// texts and keep sharing them: both visit the same text before and after.
TEST_F(BarTextTest, TheExtraHeightOfBarsSharingTheProfilesTextsLeavesThemShared)
{
    CountingChart chart;
    m_document.SetChart(&chart);
    m_document.SetShowBarTexts(true);
    // The text stands above the bar, where it adds to the height, and has to be in the profile
    // before the bars are made so that both take it over.
    TKX_ProfilField *column = AddTextColumn(QStringLiteral("Vorgang"), 13, 4);
    TKX_BarNode *shorter = NewBar(Day(3, 4), 5);
    TKX_BarNode *longer = NewBar(Day(3, 5), 2);
    // The shared text names only the column, and the words come from each bar's own field value.
    // One text object can thus give 4 for one bar and 8 for the other.
    shorter->FieldValues().FindByName(column->IntName())->SetValue(QStringLiteral("abcd"));
    longer->FieldValues().FindByName(column->IntName())->SetValue(QStringLiteral("abcdefgh"));
    // Collects addresses instead of contents, since equal contents would not prove that two bars
    // use the same object.
    auto visited = [](const TKX_BarNode *bar) {
        std::vector<const TKX_BarText *> texts;
        bar->BarTexts().ForEachFilledText([&texts](const TKX_BarText &text) { texts.push_back(&text); });
        return texts;
    };
    const std::vector<const TKX_BarText *> shared = visited(shorter);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(visited(longer), shared);

    // 2 x 4 + 4 div 2 = 10, and the text is the last shown: 4 + 4 div 4 = 5 adds nothing.
    EXPECT_EQ(m_document.BuildMultiBarTexts(shorter), 10);
    // The longer value gives 2 x 8 + 8 div 2 = 20. With one measurement per bar, the count below
    // is 2.
    EXPECT_EQ(m_document.BuildMultiBarTexts(longer), 20);
    EXPECT_EQ(chart.Measured, 2);
    EXPECT_EQ(visited(shorter), shared);
    EXPECT_EQ(visited(longer), shared);
    EXPECT_EQ(shorter->BarTexts().Count(), 5);

    // Hidden, it shows nothing and is not measured.
    chart.Measured = 0;
    // Asking for a text in order to change it gives this bar its own texts. The hidden one must
    // therefore have a new address, while the other bar still visits the shared text.
    shorter->BarTexts().FindByPosition(4)->SetVisible(false);
    EXPECT_EQ(m_document.BuildMultiBarTexts(shorter), 0);
    EXPECT_EQ(chart.Measured, 0);
    // A hidden text is still visited, because it counts as filled through its column. Visibility
    // has to be checked separately by whoever shows or measures it.
    ASSERT_EQ(visited(shorter).size(), 1u);
    EXPECT_NE(visited(shorter).front(), shared.front());
    EXPECT_EQ(visited(longer), shared);
    m_document.SetChart(nullptr);
}

} // namespace

// A bar whose texts are still the profile's shared ones writes the section its made texts write.
TEST_F(BarTextTest, ProfileTextsNotMadeYetWriteTheSectionTheMadeOnesWrite)
{
    AddTextColumn(QStringLiteral("Vorgang"), 13, 2);
    TKX_BarNode *pending = Bars().AddBar();
    // Both bars get the same row, so the headers agree and the sections can be compared without
    // any replacement.
    pending->SetRow(2);
    TKX_BarNode *made = Bars().AddBar();
    made->SetRow(2);
    ASSERT_NE(made->BarTexts().GetBarText(0), nullptr); // makes the texts

    // Written while the bar still uses the profile's texts. The column's text comes first with
    // number 0, and the five position keys show that the empty positions are written too.
    const QByteArray written = SectionBytes(*pending);
    EXPECT_EQ(written, SectionBytes(*made));
    EXPECT_TRUE(written.startsWith("[BARTEXT2_0]\r\nBalkenFieldName0=Spalte1\r\n")) << written.left(80).constData();
    EXPECT_EQ(written.count("BalkenValPos"), 5);
}
