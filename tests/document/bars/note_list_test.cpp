/*
 * Checks how a bar's notes are kept in memory, written as NOTIZ sections and read back. A test
 * fills a bar's list through AddNote or feeds section text through ReadInto, then looks at the
 * list or at the text Written returns. Reading finds the bar by its row, so the bar must stand in
 * that row before its section is read. The fixture's clock stands still unless a test sets it,
 * which makes serials and dates exact values. Tests keep plain pointers to notes that the list
 * holds.
 */
#include "document/support/bar_test_fixture.h"

#include "document/bars/note_list.h"
#include "document/planfile/bar_side_sections.h"
#include "document/support/side_section_reader.h"
#include "foundation/date_helpers.h"
#include "foundation/text_file.h"

namespace
{

class NoteTest : public BarFixture
{
protected:
    // Text and target are set before the list takes the note over. AddNote of the list gives back
    // an index, which GetNote turns into the pointer the tests keep; the list holds the note, so
    // no test deletes that pointer. A target of 0 means no target date.
    TKX_Note *AddNote(TKX_BarNode *bar, const QString &text, TDateTime target = 0)
    {
        auto note = std::make_unique<TKX_Note>();
        note->SetText(text);
        note->SetTargetDate(target);
        TKX_NoteList &notes = bar->NoteList();
        return notes.GetNote(notes.AddNote(std::move(note)));
    }

    // WriteSection must report ioOk for a bar without notes too, where the returned text is empty.
    QString Written(TKX_BarNode *bar)
    {
        return WrittenText(
            [bar](TKX_TextFile &file) { EXPECT_EQ(bar->NoteList().WriteSection(file), ioOk); });
    }

    // Feeds the text key by key, with the document in its updating state meanwhile. A new
    // TKX_BarSideSections is made for each key, so whatever has to be remembered from one key to
    // the next, such as the number a note was appended for, must live outside that object. A
    // targetRow of 0 leaves the choice of the bar to the row in the section name; another value
    // replaces that row.
    void ReadInto(const QString &text, int targetRow = 0)
    {
        m_document.SetUpdating(true);
        ReadSections(text,
                     [this, targetRow](const QString &section, const QString &key, const QString &value) {
                         TKX_BarSideSections(m_document).ReadNoteKey(section, key, value, targetRow);
                     });
        m_document.SetUpdating(false);
    }

    TKX_BarNode *BarInRow(int row)
    {
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(row);
        return bar;
    }
};

// Row 4 gives the section its name, and the note's place 0 in the list ends the keys. Dates and
// times come twice, as a day number with a decimal comma and as readable text: 9 May 2024 is 66
// days after 4 March, so 45355 + 66 = 45421, and 12:30 is 12.5 / 24 = 0.5208333333.
TEST_F(NoteTest, SectionWritesEveryKeyOfANote)
{
    TKX_BarNode *bar = BarInRow(4);
    // The two CRLF breaks are written as ^°, which keeps the whole text on one line of the file.
    TKX_Note *note = AddNote(bar, QStringLiteral("Gerüst\r\nprüfen\r\nabnehmen"), Day(5, 9, 12, 30));
    note->SetTargetName(QStringLiteral("Bauleiter"));
    note->SetStatus(true);
    note->SetDoneDate(Day(5, 10, 8, 0));
    note->SetDoneName(QStringLiteral("Polier"));
    // Serial and date: Monday 4 March 2024, 10:00 (day 45355).
    const QStringList expected = {
        QStringLiteral("[NOTIZ4_0]"),
        QStringLiteral("NotizSerial0=45355,4166666667"),
        QStringLiteral("DTNotizDatum0=45355,4166666667"),
        QStringLiteral("NotizDatum0=04.03.2024"),
        QStringLiteral("DTNotizZeit0=45355,4166666667"),
        QStringLiteral("NotizZeit0=10:00:00"),
        QStringLiteral("NotizSollName0=Bauleiter"),
        QStringLiteral("DTNotizSollTermin0=45421,5208333333"),
        QStringLiteral("NotizSollTermin0=09.05.2024"),
        QStringLiteral("DTNotizSollZeit0=45421,5208333333"),
        QStringLiteral("NotizSollZeit0=12:30:00"),
        QString::fromUtf8("NotizText0=Gerüst^°prüfen^°abnehmen"),
        QStringLiteral("NotizStatus0=1"),
        QStringLiteral("DTNotizErledigtDatum0=45422,3333333333"),
        QStringLiteral("NotizErledigtDatum0=10.05.2024"),
        QStringLiteral("DTNotizErledigtZeit0=45422,3333333333"),
        QStringLiteral("NotizErledigtZeit0=08:00:00"),
        QStringLiteral("NotizErledigtName0=Polier"),
        QString(),
    };
    // The empty last entry makes join end the last key with a CRLF; the CRLF added here then gives
    // the blank line that closes the section.
    EXPECT_EQ(Written(bar), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // A bar without notes writes no section header either.
    EXPECT_EQ(Written(BarInRow(5)), QString());
}

// Writing sorts the list itself and not a copy, so that afterwards the numbers in the file and the
// places in memory agree. The note without a target has the value 0 and therefore comes last:
// added as 3 May, none, 9 May, they end as 9 May, 3 May, none.
TEST_F(NoteTest, NotesAreWrittenLatestTargetFirstAndKeepThatOrder)
{
    TKX_BarNode *bar = BarInRow(1);
    AddNote(bar, QStringLiteral("Mai 3"), Day(5, 3));
    AddNote(bar, QStringLiteral("ohne"));
    AddNote(bar, QStringLiteral("Mai 9"), Day(5, 9));
    const QString text = Written(bar);
    const qsizetype may9 = text.indexOf(QStringLiteral("NotizText0=Mai 9"));
    const qsizetype may3 = text.indexOf(QStringLiteral("NotizText1=Mai 3"));
    const qsizetype none = text.indexOf(QStringLiteral("NotizText2=ohne"));
    // indexOf gives -1 for a missing key, which breaks one of the comparisons, so this condition
    // tests presence and order together.
    EXPECT_TRUE(may9 > 0 && may9 < may3 && may3 < none) << text.toStdString();
    EXPECT_EQ(bar->NoteList().GetNote(0)->Text(), QStringLiteral("Mai 9"));
    EXPECT_EQ(bar->NoteList().GetNote(2)->Index(), 2);
}

TEST_F(NoteTest, SectionRoundTripsWithLineBreaksAndWithoutDates)
{
    TKX_BarNode *bar = BarInRow(2);
    TKX_Note *dated = AddNote(bar, QStringLiteral("zwei\r\nZeilen\r\n"), Day(5, 9, 7, 15));
    dated->SetTargetName(QStringLiteral("A"));
    TKX_Note *undated = AddNote(bar, QStringLiteral("ohne Datum"));
    // A new note takes the clock's instant as its date, so the date has to be cleared by hand to
    // get a note whose date and time keys are left out.
    undated->SetDate(0);
    const QString written = Written(bar);
    EXPECT_FALSE(written.contains(QStringLiteral("NotizDatum1")));
    EXPECT_FALSE(written.contains(QStringLiteral("NotizZeit1")));

    TKX_BarNode *other = BarInRow(3);
    // The notes are read at another instant; the one without date keeps none.
    m_clock.Set(Day(3, 6, 9, 0));
    // replace changes this string in place, so the renamed section is both what is read and what
    // the second writing must give. The header is renamed because, with a target row of 0, the
    // notes go to the row it names.
    QString moved = written;
    ReadInto(moved.replace(QStringLiteral("[NOTIZ2_0]"), QStringLiteral("[NOTIZ3_0]")));
    ASSERT_EQ(other->NoteList().Count(), 2);
    EXPECT_EQ(other->NoteList().GetNote(0)->Text(), QStringLiteral("zwei\r\nZeilen\r\n"));
    EXPECT_EQ(other->NoteList().GetNote(0)->Date(), Day(3, 4, 10, 0));
    EXPECT_EQ(other->NoteList().GetNote(0)->TargetDate(), Day(5, 9, 7, 15));
    EXPECT_EQ(other->NoteList().GetNote(1)->Date(), 0);
    // Written again, the section is the same.
    EXPECT_EQ(Written(other), moved);
    EXPECT_TRUE(other->ForeignKeys().isEmpty());
    EXPECT_TRUE(other->NoteForeignKeys().isEmpty());
}

TEST_F(NoteTest, ReadingMakesSerialsUniqueAndReadsStatusAndUnknownKeys)
{
    TKX_BarNode *bar = BarInRow(1);
    ReadInto(QStringLiteral("[NOTIZ1_0]\r\n"
                            "NotizSerial0=45000,5\r\nNotizStatus0=2\r\n"
                            "NotizSerial1=45000,5\r\nNotizStatus1=1\r\n"
                            "NotizSerial2=45000,5\r\n"
                            "NotizFremd0=x\r\nOhneNummer=y"));
    TKX_NoteList &notes = bar->NoteList();
    ASSERT_EQ(notes.Count(), 3);
    EXPECT_DOUBLE_EQ(notes.GetNote(0)->Serial(), 45000.5);
    EXPECT_DOUBLE_EQ(notes.GetNote(1)->Serial(), 45000.5 + 0.000005);
    EXPECT_DOUBLE_EQ(notes.GetNote(2)->Serial(), 45000.5 + 0.000005 + 0.000010);
    // A status of 2 reads as false, a status of 1 as true.
    EXPECT_FALSE(notes.GetNote(0)->Status());
    EXPECT_TRUE(notes.GetNote(1)->Status());
    // Keys that fit no note field are kept with their names in capitals, apart from the bar's
    // other foreign keys.
    EXPECT_EQ(bar->NoteForeignKeys(), (QStringList{"NOTIZFREMD0=x", "OHNENUMMER=y"}));
    EXPECT_TRUE(bar->ForeignKeys().isEmpty());
}

// A key is read by the first of the note's names it contains, wherever the name stands in it:
// a longer name before a shorter one it contains, a name that appears after another in the key.
TEST_F(NoteTest, AKeyIsReadByTheFirstNameItContains)
{
    TKX_BarNode *bar = BarInRow(1);
    // The order in which the names are tried decides, not their place in the key: the first line
    // sets the serial although NotizText stands before NotizSerial. The last line holds no
    // complete name and is kept as a foreign key.
    ReadInto(QStringLiteral("[NOTIZ1_0]\r\n"
                            "NotizTextNotizSerial0=45000,5\r\n"
                            "xDTNotizSollTermin0=45010,5\r\n"
                            "NotizErledigtDatum0=03.01.2023\r\n"
                            "MeineNotizText0=Hallo\r\n"
                            "DTNotiz0=1"));
    // The keys that are understood all carry the number 0 and so fill a single note.
    ASSERT_EQ(bar->NoteList().Count(), 1);
    const TKX_Note &note = *bar->NoteList().GetNote(0);
    EXPECT_DOUBLE_EQ(note.Serial(), 45000.5);
    // This key sets the day half of the target only: the whole days of 45010,5 are taken and the
    // half day is dropped.
    EXPECT_DOUBLE_EQ(note.TargetDate(), 45010);
    EXPECT_DOUBLE_EQ(note.DoneDate(), EncodeDate(2023, 1, 3));
    EXPECT_EQ(note.Text(), QStringLiteral("Hallo"));
    EXPECT_EQ(bar->NoteForeignKeys(), (QStringList{"DTNOTIZ0=1"}));
}

// The row in the section name picks the bar, 0 or 9 after the underscore leads to the same one,
// and a target row other than 0 wins over the name. For the rows 3, 99 and 0, where no bar stands,
// the key must not end up in another bar.
TEST_F(NoteTest, SectionsFindTheirBarByRowLayerOrTargetRow)
{
    TKX_BarNode *row2 = BarInRow(2);
    TKX_BarNode *row7 = BarInRow(7);
    const QString key = QStringLiteral("NotizText0=t");
    struct Case {
        QString section;
        int targetRow;
        TKX_BarNode *expected;
    } cases[] = {
        {QStringLiteral("[NOTIZ2_0]"), 0, row2},     {QStringLiteral("[NOTIZ2_9]"), 0, row2},
        {QStringLiteral("[NOTIZ2_0]"), 7, row7},     {QStringLiteral("[NOTIZ3_0]"), 0, nullptr},
        {QStringLiteral("[NOTIZ99_0]"), 0, nullptr}, {QStringLiteral("[NOTIZ0_0]"), 0, nullptr},
    };
    for (const Case &c : cases) {
        // A note left from the case before would take the next NotizText0 as its own and keep the
        // count at 1, which would hide a key that went astray.
        row2->NoteList().Clear();
        row7->NoteList().Clear();
        ReadInto(c.section + QStringLiteral("\r\n") + key, c.targetRow);
        // Where expected is nullptr it equals neither bar, so both lists must stay empty.
        EXPECT_EQ(row2->NoteList().Count(), c.expected == row2 ? 1 : 0) << c.section.toStdString();
        EXPECT_EQ(row7->NoteList().Count(), c.expected == row7 ? 1 : 0) << c.section.toStdString();
    }
}

TEST_F(NoteTest, SettersCountChangesAndLookupsGoBySerial)
{
    TKX_BarNode *bar = BarInRow(1);
    TKX_Note *first = AddNote(bar, QStringLiteral("a"));
    TKX_Note *second = AddNote(bar, QStringLiteral("b"));
    // Made in one instant, the second note still has a serial of its own.
    EXPECT_DOUBLE_EQ(second->Serial(), first->Serial() + 0.000005);
    // Counting starts after the notes were added. Setting the text a note already has is no
    // change; the new text, the status and the deletion further down add one each, which gives
    // before + 3.
    const int before = m_document.ChangeCount();
    second->SetText(QStringLiteral("b"));
    EXPECT_EQ(m_document.ChangeCount(), before);
    second->SetText(QStringLiteral("c"));
    second->SetStatus(true);
    EXPECT_EQ(m_document.ChangeCount(), before + 2);

    // Assign takes over text and status but not the serial: the copy keeps the one the standing
    // clock gave it. That equals the first note's serial, so the lookup finds the first note and
    // not the one copied.
    TKX_Note copy;
    copy.Assign(*second);
    EXPECT_EQ(copy.Text(), QStringLiteral("c"));
    EXPECT_TRUE(copy.Status());
    EXPECT_EQ(bar->NoteList().IndexOfNote(&copy), 0); // the same instant as the first note
    EXPECT_EQ(bar->NoteList().IndexOfNote(second), 1);
    // A serial of 0 matches no note, and a null pointer is answered with -1 as well.
    TKX_Note zero;
    zero.SetSerialText(QStringLiteral("0"));
    EXPECT_EQ(bar->NoteList().IndexOfNote(&zero), -1);
    EXPECT_EQ(bar->NoteList().IndexOfNote(nullptr), -1);

    // The pointer second must not be used after this call, since the list that held the note gives
    // it up.
    EXPECT_EQ(bar->NoteList().DeleteNote(second), 0);
    EXPECT_EQ(m_document.ChangeCount(), before + 3);
    ASSERT_EQ(bar->NoteList().Count(), 1);
    EXPECT_EQ(bar->NoteList().GetNote(0), first);
    // The result is 0 here too although no note goes, so the count and not the result shows
    // whether something was removed.
    EXPECT_EQ(bar->NoteList().DeleteNote(&zero), 0);
    EXPECT_EQ(bar->NoteList().Count(), 1);
}

// A date is one number, whole days plus a fraction for the time, and each part setter swaps one
// half. From 45421,9 the day 9 May is taken and the fraction ignored, so 07:45 stays. Unreadable
// text sets its half to 0: first the day, leaving 7.75 / 24 = 0.3229, then the time, leaving 0.
TEST_F(NoteTest, DateAndTimePartsReplaceTheirHalfOnly)
{
    TKX_Note note;
    note.SetTargetDate(Day(5, 9, 12, 30));
    note.SetDatePart(TKX_Note::dkTargetDate, QStringLiteral("03.05.2024"));
    EXPECT_EQ(note.TargetDate(), Day(5, 3, 12, 30));
    note.SetTimePart(TKX_Note::dkTargetDate, QStringLiteral("07:45"));
    EXPECT_EQ(note.TargetDate(), Day(5, 3, 7, 45));
    note.SetDatePartFromFloat(TKX_Note::dkTargetDate, QStringLiteral("45421,9"));
    EXPECT_EQ(note.TargetDate(), Day(5, 9, 7, 45));
    note.SetDatePart(TKX_Note::dkTargetDate, QStringLiteral("kein Datum"));
    EXPECT_DOUBLE_EQ(note.TargetDate(), Day(5, 9, 7, 45) - Day(5, 9));
    note.SetTimePart(TKX_Note::dkTargetDate, QStringLiteral("spät"));
    EXPECT_EQ(note.TargetDate(), 0);
}

} // namespace

// A note's texts are kept one byte a character when every character is below 256: each comes
// back as it was given, and compares by its characters whatever its width.
TEST(NoteTextTest, TextsComeBackAsGivenInEitherWidth)
{
    // The cases lie on both sides of the one-byte limit: 0xFF still fits, the euro sign at 0x20AC
    // does not. The text with a null inside needs its explicit length of 8, as it would otherwise
    // end after "mit". The last two are equally long but differ in width, so comparing lengths
    // alone cannot tell them apart.
    const QString cases[] = {
        QString(),
        QStringLiteral("Gerüst prüfen"),
        QString::fromUtf16(u"\u00FF\u00E4\u00DF\u0001"),
        QString::fromUtf16(u"Kosten 5 \u20AC"),
        QString::fromUtf16(u"\u03A9 \U0001F6A7 Baustelle"),
        QString(QLatin1StringView("mit\0Null", 8)),
        QString(300, QLatin1Char('x')),
        QString(300, QChar(0x0416)),
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        const TKX_NoteText kept(text);
        EXPECT_EQ(kept.IsEmpty(), text.isEmpty());
        EXPECT_EQ(kept.ToString(), text);
        // The view may point into this buffer, so the buffer has to outlive it; toString copies
        // the characters at once.
        TKX_NoteText::Buffer buffer;
        EXPECT_EQ(kept.View(buffer).toString(), text);
        EXPECT_TRUE(kept == QStringView(text));
        const TKX_NoteText copy = kept;
        EXPECT_TRUE(copy == kept);
        EXPECT_EQ(copy.ToString(), text);
        for (const QString &other : cases) {
            if (other != text) {
                EXPECT_FALSE(kept == QStringView(other)) << other.toStdString();
                EXPECT_FALSE(kept == TKX_NoteText(other)) << other.toStdString();
            }
        }
    }
}

// Sorting, adding and deleting change a note's place but not its address: pointers taken at the
// start must go on naming the same notes, while Index follows the current place.
TEST_F(NoteTest, NotesKeepTheirPlaceWhileTheListGrowsAndShrinks)
{
    TKX_BarNode *bar = BarInRow(1);
    TKX_NoteList &notes = bar->NoteList();
    TKX_Note *a = AddNote(bar, QStringLiteral("a"), Day(5, 1));
    EXPECT_EQ(a->Bar(), bar);
    EXPECT_EQ(a->List(), &notes);
    EXPECT_EQ(a->Index(), 0);
    TKX_Note *b = AddNote(bar, QStringLiteral("b"), Day(5, 3));
    // The target of c lies between the other two, yet c is appended at the end; the order by date
    // comes with the sort below, as b, c, a.
    TKX_Note *c = AddNote(bar, QStringLiteral("c"), Day(5, 2));
    ASSERT_EQ(notes.Count(), 3);
    EXPECT_EQ(notes.GetNote(0), a);
    EXPECT_EQ(notes.GetNote(1), b);
    EXPECT_EQ(notes.GetNote(2), c);
    // A place outside the list, at either end, gives nullptr.
    EXPECT_EQ(notes.GetNote(3), nullptr);
    EXPECT_EQ(notes.GetNote(-1), nullptr);

    notes.SortByTargetDate();
    EXPECT_EQ(notes.GetNote(0), b);
    EXPECT_EQ(notes.GetNote(1), c);
    EXPECT_EQ(notes.GetNote(2), a);
    EXPECT_EQ(a->Index(), 2);
    EXPECT_EQ(b->Index(), 0);

    notes.DeleteNote(c);
    ASSERT_EQ(notes.Count(), 2);
    EXPECT_EQ(notes.GetNote(0), b);
    EXPECT_EQ(notes.GetNote(1), a);
    notes.DeleteNote(b);
    ASSERT_EQ(notes.Count(), 1);
    EXPECT_EQ(notes.GetNote(0), a);
    EXPECT_EQ(a->Index(), 0);
    EXPECT_EQ(a->Text(), QStringLiteral("a"));
    TKX_Note *d = AddNote(bar, QStringLiteral("d"));
    EXPECT_EQ(notes.GetNote(0), a);
    EXPECT_EQ(notes.GetNote(1), d);
    EXPECT_EQ(d->Index(), 1);
    notes.DeleteNote(a);
    notes.DeleteNote(d);
    EXPECT_EQ(notes.Count(), 0);
    EXPECT_EQ(notes.GetNote(0), nullptr);

    // A note that is in no list has no bar and reports -1 as its place.
    TKX_Note loose;
    EXPECT_EQ(loose.Index(), -1);
    EXPECT_EQ(loose.Bar(), nullptr);
}

// Numbers the list does not reach yet: the note appended for one takes that number's further
// keys until a key of another number appends the next note.
TEST_F(NoteTest, KeysNumberedBeyondTheListGoToTheNoteAppendedForTheirNumber)
{
    TKX_BarNode *bar = BarInRow(1);
    // The list is empty, so number 5 appends note 0 and its status follows there; number 7 appends
    // note 1. The second NotizText5 comes after another number and appends note 2 instead of going
    // back to note 0. By then the list has three notes, so the numbers 0 and 2 are plain places in
    // it.
    ReadInto(QStringLiteral("[NOTIZ1_0]\r\n"
                            "NotizText5=a\r\nNotizStatus5=1\r\n"
                            "NotizText7=b\r\nNotizSollName7=Polier\r\n"
                            "NotizText5=c\r\n"
                            "NotizSollName0=Bauleiter\r\nNotizErledigtName2=Statiker"));
    TKX_NoteList &notes = bar->NoteList();
    ASSERT_EQ(notes.Count(), 3);
    EXPECT_EQ(notes.GetNote(0)->Text(), QStringLiteral("a"));
    EXPECT_TRUE(notes.GetNote(0)->Status());
    EXPECT_EQ(notes.GetNote(0)->TargetName(), QStringLiteral("Bauleiter"));
    EXPECT_EQ(notes.GetNote(1)->Text(), QStringLiteral("b"));
    EXPECT_EQ(notes.GetNote(1)->TargetName(), QStringLiteral("Polier"));
    EXPECT_EQ(notes.GetNote(2)->Text(), QStringLiteral("c"));
    EXPECT_FALSE(notes.GetNote(2)->Status());
    EXPECT_EQ(notes.GetNote(2)->DoneName(), QStringLiteral("Statiker"));
}

// Texts beyond Latin-1 keep every character through the setters and a copy; names shared by
// many notes compare and write as before.
TEST_F(NoteTest, WideTextsAndSharedNamesSurviveCopiesAndWriting)
{
    TKX_BarNode *bar = BarInRow(6);
    const QString wide = QString::fromUtf16(u"Stahl \u2265 S355\r\n\u20AC 40 \u00FCbrig");
    TKX_Note *note = AddNote(bar, wide, Day(5, 9));
    note->SetTargetName(QStringLiteral("Bauleiter"));
    note->SetDoneName(QString::fromUtf16(u"Bauleiter \u2116 2"));
    TKX_Note *other = AddNote(bar, QStringLiteral("zweite"), Day(5, 8));
    other->SetTargetName(QStringLiteral("Bauleiter"));
    EXPECT_EQ(note->Text(), wide);
    EXPECT_EQ(note->DoneName(), QString::fromUtf16(u"Bauleiter \u2116 2"));

    TKX_BarNode *copy = BarInRow(7);
    // The copies are appended in the order of the source list, and the wide text must come through
    // this way too.
    copy->NoteList().AppendCopies(bar->NoteList());
    ASSERT_EQ(copy->NoteList().Count(), 2);
    EXPECT_EQ(copy->NoteList().GetNote(0)->Text(), wide);
    EXPECT_EQ(copy->NoteList().GetNote(1)->TargetName(), QStringLiteral("Bauleiter"));

    // The written text can hold the euro sign but not ≥ or №; those two become question marks in
    // the file, while the notes in memory keep them.
    const QString written = Written(bar);
    EXPECT_TRUE(written.contains(QString::fromUtf16(u"NotizText0=Stahl ? S355^\u00B0\u20AC 40 \u00FCbrig\r\n")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("NotizSollName0=Bauleiter\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("NotizErledigtName0=Bauleiter ? 2\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("NotizSollName1=Bauleiter\r\n")));
}

TEST_F(NoteTest, TextLinesAreReadWithTheirLineBreaks)
{
    TKX_BarNode *bar = BarInRow(1);
    // Only ^ directly followed by ° is a break. In ^^°°^° the first ^ stands alone, the pair after
    // it is a break, the next ° stands alone and the last pair is a break again; in a^b° nothing
    // is replaced.
    const struct {
        QString line;
        QString text;
    } cases[] = {
        {QString::fromUtf16(u"a^\u00B0b"), QStringLiteral("a\r\nb")},
        {QString::fromUtf16(u"^\u00B0"), QStringLiteral("\r\n")},
        {QString::fromUtf16(u"^^\u00B0\u00B0^\u00B0"), QString::fromUtf16(u"^\r\n\u00B0\r\n")},
        {QString::fromUtf16(u"a^b\u00B0"), QString::fromUtf16(u"a^b\u00B0")},
        {QString::fromUtf16(u"\u20AC^\u00B0x"), QString::fromUtf16(u"\u20AC\r\nx")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        // Without this the note of the case before would take the line, and the empty text could
        // not show that it makes a note too.
        bar->NoteList().Clear();
        ReadInto(QStringLiteral("[NOTIZ1_0]\r\nNotizText0=") + c.line);
        ASSERT_EQ(bar->NoteList().Count(), 1) << c.line.toStdString();
        EXPECT_EQ(bar->NoteList().GetNote(0)->Text(), c.text) << c.line.toStdString();
    }
}
