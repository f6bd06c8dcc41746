/*
 * Checks that row and date bookmarks stay in step with the rows and days that point back to them,
 * and that both lists survive being written as section text and read again. Tests change the lists
 * through the document, then compare three views: the list, the back pointers on layer rows or
 * days, and counters fed by the document's events. Loading is imitated by enclosing reads or adds
 * in SetUpdating(true) and SetUpdating(false), because a taken place is accepted in that state.
 * The date tests also depend on the day list having been built first, since a date mark is looked
 * up through its day.
 */
#include "document/support/bar_test_fixture.h"

#include "document/plan/col_book_list.h"
#include "document/planfile/plan_file_lines.h"
#include "document/plan/row_book_list.h"
#include "document/support/fake_chart_host.h"
#include "document/support/line_text_cases.h"
#include "document/support/side_section_reader.h"
#include "foundation/text_file.h"

namespace
{

// Gives each test a fresh document with days to bind to and counters starting at zero. The
// counters add up over a whole test, so a second expected value includes earlier events unless the
// test resets it.
class BookmarkTest : public BarFixture
{
protected:
    BookmarkTest()
    {
        // The handlers ignore the document they are passed and count calls, which lets a test tell
        // a refused change from a silent one.
        m_document.OnColRowBookError = [this](TKX_BarDocument *) { ++m_refused; };
        m_document.OnRowBookListChanged = [this](TKX_BarDocument *) { ++m_rowListChanged; };
        m_document.OnColBookListChanged = [this](TKX_BarDocument *) { ++m_colListChanged; };
        // Dates used with DayMark must lie between 1 March and 28 June, unless a test builds the
        // days anew.
        m_document.BuildDayList(Day(3, 1), Day(6, 28));
    }

    TKX_RowBookList &Rows() { return m_document.RowBookMarks(); }
    TKX_ColBookList &Dates() { return m_document.ColBookMarks(); }

    // The row bookmark each layer's row points to.
    std::vector<const TKX_RowBookMark *> RowMarks(int row) const
    {
        // One entry per layer in layer order, so a bookmark bound in one layer and missed in
        // another shows up. The row must exist in every layer, as the result of GetRow is used at
        // once.
        std::vector<const TKX_RowBookMark *> marks;
        for (const auto &layer : m_document.Layers())
            marks.push_back(layer->GetRow(row)->BookMark);
        return marks;
    }

    const TKX_DayMark *DayMark(TDateTime date) const
    {
        // The date must be in the built day list: the index found is passed straight on to GetDay.
        const TKX_DayList *days = m_document.DayList();
        return days->GetDay(days->IndexOfDate(date))->ColBookmark;
    }

    int m_refused = 0;
    int m_rowListChanged = 0;
    int m_colListChanged = 0;
};

TEST_F(BookmarkTest, RowBookmarksBindToTheirRowInEveryLayerWithoutAChart)
{
    // An end row of 0 means a single row, so RowTo becomes 4, and colour -1 selects the default
    // 255.
    ASSERT_TRUE(Rows().AddBookmark(QStringLiteral("Rohbau"), 4, 0, -1, false));
    const TKX_RowBookMark *mark = Rows().GetItem(0);
    EXPECT_EQ(mark->RowTo(), 4);
    EXPECT_EQ(mark->Color(), 255);
    // The fixture's document has two layers, hence the same pointer twice.
    EXPECT_EQ(RowMarks(4), (std::vector<const TKX_RowBookMark *>{mark, mark}));
    EXPECT_EQ(m_rowListChanged, 1);
    EXPECT_EQ(Rows().IndexOfRow(4), 0);
    EXPECT_EQ(Rows().IndexOfRow(5), -1);
}

TEST_F(BookmarkTest, ATakenRowIsRefusedWithoutAChangeButAcceptedWhileLoading)
{
    Rows().AddBookmark(QStringLiteral("erstes"), 4, 0, -1, false);
    // Taken after the first add, so that a difference could come only from the refused one.
    const int changes = m_document.ChangeCount();
    EXPECT_FALSE(Rows().AddBookmark(QStringLiteral("zweites"), 4, 0, -1, false));
    EXPECT_EQ(m_refused, 1);
    EXPECT_EQ(Rows().Count(), 1);
    EXPECT_EQ(m_document.ChangeCount(), changes);
    // A row that does not exist is refused as well; a quiet list reports nothing.
    Rows().Quiet = true;
    // The refusal still shows in the return value; Quiet suppresses just the event, so the count
    // stays at 1.
    EXPECT_FALSE(Rows().AddBookmark(QStringLiteral("fehlt"), 99, 0, -1, false));
    EXPECT_EQ(m_refused, 1);
    Rows().Quiet = false;

    m_document.SetUpdating(true);
    // A file may hold two bookmarks for one row, and loading must not lose either. Both stay in
    // the list, while the row keeps pointing to the one at index 0.
    EXPECT_TRUE(Rows().AddBookmark(QStringLiteral("geladen"), 4, 0, -1, false));
    m_document.SetUpdating(false);
    EXPECT_EQ(Rows().Count(), 2);
    EXPECT_EQ(RowMarks(4)[0], Rows().GetItem(0));
}

TEST_F(BookmarkTest, UnboundAndUnnamedRowBookmarks)
{
    Rows().NamePrefix = QStringLiteral("Zeilen-Lesezeichen");
    // With the last argument true the bookmark is stored without being tied to its row. The result
    // is false even so, which means false alone does not tell that nothing was added.
    EXPECT_FALSE(Rows().AddBookmark(QString(), 3, 5, 65280, true));
    EXPECT_EQ(RowMarks(3)[0], nullptr);
    EXPECT_EQ(Rows().GetItem(0)->Name(), QStringLiteral("Zeilen-Lesezeichen 0"));
    Rows().AddBookmark(QStringLiteral("b"), 6, 0, -1, false);
    Rows().AddBookmark(QString(), 8, 0, -1, false);
    // The number in a made-up name is the position in the list, not a count of unnamed bookmarks:
    // the named one at index 1 is passed over and the third gets 2.
    EXPECT_EQ(Rows().GetItem(2)->Name(), QStringLiteral("Zeilen-Lesezeichen 2"));
}

TEST_F(BookmarkTest, TheMarkerKeepsTheColourItWasDrawnWith)
{
    Rows().AddBookmark(QStringLiteral("m"), 2, 0, 255, false);
    TKX_RowBookMark *mark = Rows().GetItem(0);
    // Colours hold red in the lowest byte, so 255 is red and 0xFF0000 is blue. The marker image
    // was made with the bookmark and stays red after the colour changes.
    mark->SetColor(0xFF0000);
    EXPECT_EQ(mark->Color(), 0xFF0000);
    const QImage &marker = mark->Marker();
    ASSERT_EQ(marker.size(), QSize(8, 8));
    EXPECT_EQ(marker.pixelColor(1, 4), QColor(255, 0, 0));
    // A corner pixel lies outside the drawn shape and shows the grey background.
    EXPECT_EQ(marker.pixelColor(7, 0), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(BookmarkTest, MovingAndDeletingARowBookmarkTouchOnlyItsOwnRows)
{
    Rows().AddBookmark(QStringLiteral("a"), 2, 0, -1, false);
    Rows().AddBookmark(QStringLiteral("b"), 5, 0, -1, false);
    TKX_RowBookMark *a = Rows().GetItem(0);
    // Row 5 belongs to the other bookmark, so the move is refused and the old row stays in force.
    a->SetRowFrom(5);
    EXPECT_EQ(m_refused, 1);
    EXPECT_EQ(a->RowFrom(), 2);
    a->SetRowFrom(7);
    // A successful move has to release the old row as well as take the new one; otherwise row 2
    // would still point to a bookmark that has left it.
    EXPECT_EQ(RowMarks(2)[0], nullptr);
    EXPECT_EQ(RowMarks(7)[1], a);

    const int changes = m_document.ChangeCount();
    // DeleteAt takes a row number, not a list index. Nothing is bound to row 3, so the list and
    // the change count stay as they were.
    Rows().DeleteAt(3);
    EXPECT_EQ(m_document.ChangeCount(), changes);
    EXPECT_EQ(Rows().Count(), 2);
    Rows().DeleteAt(7);
    EXPECT_EQ(m_document.ChangeCount(), changes + 1);
    EXPECT_EQ(RowMarks(7)[0], nullptr);
    // The remaining bookmark moves up to index 0, yet its row still points to it.
    EXPECT_EQ(RowMarks(5)[0], Rows().GetItem(0));
}

TEST_F(BookmarkTest, RowSectionsRoundTripWithExtraLines)
{
    Rows().AddBookmark(QStringLiteral("Rohbau"), 4, 6, 65280, false);
    Rows().AddBookmark(QString::fromUtf8("Dach & Fassade"), 9, 0, -1, false);
    Rows().GetItem(1)->Type = 2;
    Rows().GetItem(1)->OrderOfPaint = gInFront;
    // A line with an unknown key is kept with its bookmark and written after the known keys, so
    // foreign entries are not lost on saving.
    Rows().GetItem(1)->AddExtraLine(QStringLiteral("FREMD=1"));
    auto write = [](TKX_RowBookList &list) {
        return WrittenText([&list](TKX_TextFile &file) {
            for (int i = 0; i < list.Count(); ++i)
                EXPECT_EQ(list.WriteSection(file, i), ioOk);
        });
    };
    const QString written = write(Rows());
    // Values are written as resolved: the second bookmark was added with end row 0 and colour -1
    // and appears with RowTo=9 and Color=255.
    EXPECT_EQ(written, QString::fromUtf8("[RowBook0]\r\nRowFrom=4\r\nRowTo=6\r\nType=0\r\nColor=65280\r\n"
                                         "OrderOfPaint=0\r\nName=Rohbau\r\n"
                                         "[RowBook1]\r\nRowFrom=9\r\nRowTo=9\r\nType=2\r\nColor=255\r\n"
                                         "OrderOfPaint=1\r\nName=Dach & Fassade\r\nFREMD=1\r\n"));

    TKX_BarDocument loaded;
    loaded.SetUpdating(true);
    // The number in the section name chooses the bookmark a key belongs to, so [RowBook1] fills
    // index 1.
    ReadSections(written, [&loaded](const QString &section, const QString &key, const QString &value) {
        loaded.RowBookMarks().ReadKey(SectionNumber(0, section), key, value);
    });
    loaded.SetUpdating(false);
    EXPECT_EQ(write(loaded.RowBookMarks()), written);
    EXPECT_EQ(loaded.Layers().GetItem(0)->GetRow(9)->BookMark, loaded.RowBookMarks().GetItem(1));
    // The last row has no bookmark in the text and must come out unbound.
    EXPECT_EQ(loaded.Layers().GetItem(0)->GetRow(loaded.RowCount() - 1)->BookMark, nullptr);
}

TEST_F(BookmarkTest, ADateBookmarkRegistersAtItsDayAndRefusesATakenDay)
{
    // Colour comes before the dates here, unlike the row list, where it follows the rows. An end
    // date of 0 makes the bookmark last one day.
    EXPECT_TRUE(Dates().AddBookmark(QStringLiteral("Abnahme"), -1, Day(3, 11), 0, false));
    const TKX_ColBookMark *mark = Dates().GetItem(0);
    EXPECT_EQ(mark->DateTo(), Day(3, 11));
    EXPECT_EQ(DayMark(Day(3, 11)), mark);
    EXPECT_EQ(m_colListChanged, 1);

    const int changes = m_document.ChangeCount();
    EXPECT_FALSE(Dates().AddBookmark(QStringLiteral("doppelt"), -1, Day(3, 11), 0, false));
    EXPECT_EQ(m_refused, 1);
    EXPECT_EQ(Dates().Count(), 1);
    EXPECT_EQ(m_document.ChangeCount(), changes);

    // An unbound bookmark may share a taken day: it joins the list, but the day keeps its first
    // mark.
    EXPECT_FALSE(Dates().AddBookmark(QStringLiteral("frei"), -1, Day(3, 11), 0, true));
    EXPECT_EQ(Dates().Count(), 2);
    EXPECT_EQ(DayMark(Day(3, 11)), mark);
}

TEST_F(BookmarkTest, MovingAndDeletingADateBookmarkClearOnlyItsOwnDay)
{
    Dates().AddBookmark(QStringLiteral("a"), -1, Day(3, 11), 0, false);
    Dates().AddBookmark(QStringLiteral("b"), -1, Day(3, 12), 0, false);
    TKX_ColBookMark *a = Dates().GetItem(0);
    // 12 March is held by the other bookmark, so the start date stays at 11 March.
    a->SetDateFrom(Day(3, 12));
    EXPECT_EQ(m_refused, 1);
    EXPECT_EQ(a->DateFrom(), Day(3, 11));
    a->SetDateFrom(Day(3, 20));
    EXPECT_EQ(DayMark(Day(3, 11)), nullptr);
    EXPECT_EQ(DayMark(Day(3, 20)), a);

    const int changes = m_document.ChangeCount();
    // A date that differs by part of a day deletes nothing and counts no change.
    Dates().DeleteAt(Day(3, 20) + 0.25);
    EXPECT_EQ(Dates().Count(), 2);
    EXPECT_EQ(m_document.ChangeCount(), changes);
    Dates().DeleteAt(Day(3, 20));
    EXPECT_EQ(Dates().Count(), 1);
    EXPECT_EQ(m_document.ChangeCount(), changes + 1);
    EXPECT_EQ(DayMark(Day(3, 20)), nullptr);
    EXPECT_EQ(DayMark(Day(3, 12)), Dates().GetItem(0));
}

TEST_F(BookmarkTest, DateBookmarksAreRegisteredAgainWhenTheDaysAreBuiltAnew)
{
    Dates().AddBookmark(QStringLiteral("a"), -1, Day(4, 2), 0, false);
    // The later start gives 2 April another index in the day list, so the link must be made again
    // from the bookmark's date.
    m_document.BuildDayList(Day(3, 15), Day(6, 28));
    EXPECT_EQ(DayMark(Day(4, 2)), Dates().GetItem(0));
    // Loading registers nothing until the plan is recalculated.
    m_document.SetUpdating(true);
    Dates().AddBookmark(QStringLiteral("b"), -1, Day(4, 3), 0, false);
    m_document.SetUpdating(false);
    // Ending the update does not register the mark by itself; the recalculation below does.
    EXPECT_EQ(DayMark(Day(4, 3)), nullptr);
    m_document.Recalculate(true);
    EXPECT_EQ(DayMark(Day(4, 3)), Dates().GetItem(1));
}

TEST_F(BookmarkTest, BookmarksOutsideTheFrameGoAndShiftsMoveAllTogether)
{
    Dates().AddBookmark(QStringLiteral("a"), -1, Day(3, 11), 0, false);
    Dates().AddBookmark(QStringLiteral("b"), -1, Day(3, 12), 0, false);
    // Moved one at a time, the first bookmark would meet the second on 12 March and be refused.
    // The shift treats them as a group, so neighbouring days cause no refusal.
    EXPECT_TRUE(m_document.ShiftColBooks(1));
    EXPECT_EQ(m_refused, 0);
    EXPECT_EQ(Dates().GetItem(0)->DateFrom(), Day(3, 12));
    EXPECT_EQ(Dates().GetItem(1)->DateTo(), Day(3, 13));
    EXPECT_EQ(DayMark(Day(3, 11)), nullptr);
    EXPECT_EQ(DayMark(Day(3, 12)), Dates().GetItem(0));
    EXPECT_EQ(DayMark(Day(3, 13)), Dates().GetItem(1));

    // The new start leaves 12 March outside the frame, while the bookmark on the start day itself
    // still counts as inside.
    m_document.SetProjectStart(Day(3, 13));
    m_colListChanged = 0;
    m_document.RemoveColBooksOutsideFrame();
    ASSERT_EQ(Dates().Count(), 1);
    EXPECT_EQ(Dates().GetItem(0)->Name(), QStringLiteral("b"));
    EXPECT_EQ(m_colListChanged, 1);
    // With nothing left to remove, the second call must not report a change.
    m_document.RemoveColBooksOutsideFrame();
    EXPECT_EQ(m_colListChanged, 1);
}

TEST_F(BookmarkTest, DateSectionsRoundTripAndTheTextDateDecides)
{
    Dates().AddBookmark(QStringLiteral("Abnahme"), 65280, Day(3, 11), Day(3, 15), false);
    Dates().GetItem(0)->SetType(3);
    Dates().GetItem(0)->AddExtraLine(QStringLiteral("FREMD=x"));
    auto write = [](TKX_ColBookList &list) {
        return WrittenText([&list](TKX_TextFile &file) {
            for (int i = 0; i < list.Count(); ++i)
                EXPECT_EQ(list.WriteSection(file, i), ioOk);
        });
    };
    const QString written = write(Dates());
    // Each date is written twice, as a day number and as text: 45362 is 11.03.2024, and four days
    // later 45366 is 15.03.2024.
    EXPECT_EQ(written,
              QStringLiteral("[ColBook0]\r\nDTDateFrom=45362\r\nDateFrom=11.03.2024\r\nDTDateTo=45366\r\n"
                             "DateTo=15.03.2024\r\nType=3\r\nColor=65280\r\nOrderOfPaint=0\r\n"
                             "Name=Abnahme\r\nFREMD=x\r\n"));

    auto read = [this](const QString &text) {
        // The list is emptied first, so the bookmarks found afterwards can only come from the
        // text.
        Dates().Clear();
        m_document.SetUpdating(true);
        ReadSections(text, [this](const QString &section, const QString &key, const QString &value) {
            Dates().ReadKey(SectionNumber(0, section), key, value, QStringLiteral("dd.mm.yyyy"));
        });
        m_document.SetUpdating(false);
    };
    read(written);
    EXPECT_EQ(write(Dates()), written);
    // The day is expected to carry the mark straight after reading, with no Recalculate call in
    // between.
    EXPECT_EQ(DayMark(Day(3, 11)), Dates().GetItem(0));

    QString other = written;
    // The two keys now disagree: the number says noon on 11 March, the text says 12 March. The
    // text wins, and the half day from the number is dropped with it.
    read(other.replace(QStringLiteral("DTDateFrom=45362"), QStringLiteral("DTDateFrom=45362,5"))
             .replace(QStringLiteral("DateFrom=11.03.2024"), QStringLiteral("DateFrom=12.03.2024")));
    EXPECT_EQ(Dates().GetItem(0)->DateFrom(), Day(3, 12));
}

TEST_F(BookmarkTest, NamesWithLineBreaksAndBarsSurviveTheFile)
{
    // Both lists take the same name, since each has its own writing and reading of it.
    for (const QString &name : LineTextCases()) {
        SCOPED_TRACE(name.toStdString());
        Rows().Clear();
        Dates().Clear();
        ASSERT_TRUE(Rows().AddBookmark(name, 4, 6, 65280, false));
        ASSERT_TRUE(Dates().AddBookmark(name, 65280, Day(3, 11), Day(3, 15), false));
        const auto write = [this] {
            return WrittenText([this](TKX_TextFile &file) {
                EXPECT_EQ(Rows().WriteSection(file, 0), ioOk);
                EXPECT_EQ(Dates().WriteSection(file, 0), ioOk);
            });
        };
        const QString written = write();
        // Every key keeps to its line: only the line ends of the file break it.
        for (const QString &line : written.split(QStringLiteral("\r\n")))
            EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')));

        Rows().Clear();
        Dates().Clear();
        m_document.SetUpdating(true);
        ReadSections(written, [this](const QString &section, const QString &key, const QString &value) {
            // ReadSections passes section names in capitals, although the file has [RowBook0], so
            // the comparison has to be in capitals too.
            if (section.startsWith(QLatin1String("[ROWBOOK")))
                Rows().ReadKey(SectionNumber(0, section), key, value);
            else
                Dates().ReadKey(SectionNumber(0, section), key, value, QStringLiteral("dd.mm.yyyy"));
        });
        m_document.SetUpdating(false);
        ASSERT_EQ(Rows().Count(), 1);
        ASSERT_EQ(Dates().Count(), 1);
        // Line breaks inside a name come back as CR LF, whichever form they had before writing.
        EXPECT_EQ(Rows().GetItem(0)->Name(), WithCrLfBreaks(name));
        EXPECT_EQ(Dates().GetItem(0)->Name(), WithCrLfBreaks(name));
        // Writing again must give the same text, so repeated saving does not alter a name further.
        EXPECT_EQ(write(), written);
    }
}

TEST_F(BookmarkTest, ADayNumberWithoutADateTextComesBackToTheMillisecond)
{
    // Fifteen digits of 14:00 read a hair before it; without a date text the number stands.
    m_document.SetUpdating(true);
    // The fraction .5833333333 falls about three microseconds short of 14:00, so the exact
    // comparisons below hold only if the time read is rounded to the millisecond.
    ReadSections(QStringLiteral("[ColBook0]\r\nDTDateFrom=45362.5833333333\r\nDTDateTo=45366.5833333333\r\n"),
                 [this](const QString &section, const QString &key, const QString &value) {
                     Dates().ReadKey(SectionNumber(0, section), key, value, QStringLiteral("dd.mm.yyyy"));
                 });
    m_document.SetUpdating(false);
    ASSERT_EQ(Dates().Count(), 1);
    EXPECT_EQ(Dates().GetItem(0)->DateFrom(), Day(3, 11, 14, 0));
    EXPECT_EQ(Dates().GetItem(0)->DateTo(), Day(3, 15, 14, 0));
}

} // namespace
