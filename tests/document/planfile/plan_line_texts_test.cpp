/*
 * Checks how line breaks and their marks in texts pass through saving and reading. Both tests
 * compare whole file texts after ReadAndWrite and then look into the loaded document, because an
 * unchanged file does not show what the reader made of a mark. The second test also starts from
 * values set in memory, which covers writing by itself.
 */
#include "plan_round_trip_fixture.h"

#include "document/bars/note_list.h"

using namespace planfiletest;
using namespace planroundtrip;

// ---- texts as the format stores them -------------------------------------------------------------

TEST_F(PlanRoundTripTest, APlainCellTextWithALineBreakMarkStaysAsRead)
{
    BuildPlan();
    const QString plan = Text(Written(m_document));
    const QString input =
        WithLine(plan, QStringLiteral("Spalte5="), QStringLiteral("Zeile1|Zeile2{FONT ;Arial;8;0;}"));
    std::unique_ptr<TKX_BarDocument> loaded;
    EXPECT_EQ(Text(ReadAndWrite(Bytes(input), &loaded)), input);
    const TKX_CalendarField *field =
        loaded->Layers().GetItem(0)->Bars().GetItem(0)->FieldValues().FindByName(QStringLiteral("Spalte5"));
    ASSERT_NE(field, nullptr);
    // The "|" is no line break here, unlike in the title of the next test, and the font suffix
    // stays part of the value.
    EXPECT_EQ(field->Value(), QStringLiteral("Zeile1|Zeile2{FONT ;Arial;8;0;}"));
}

TEST_F(PlanRoundTripTest, TextsAreWrittenWithTheFormatsLineBreakMarksAndNoEscapes)
{
    BuildPlan();
    m_document.Title = QStringLiteral("Bauteil A|B\r\nzweite Zeile");
    m_document.Comment = QStringLiteral("C:\\Pläne\\");
    TKX_BarNode &bar = *Bars().GetItem(1);
    const int index = bar.NoteList().AddNote(std::make_unique<TKX_Note>());
    TKX_Note *note = bar.NoteList().GetNote(index);
    note->SetText(QString::fromUtf8("Pfeil ^° Mitte\r\nEnde"));
    const QString text = Text(Written(m_document));
    // The title's "\r\n" becomes one "|", the note's below one "^°"; the "\r\n" around the
    // searched text ties it to a whole line.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nProjekt=Bauteil A|B|zweite Zeile\r\n")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("\r\nCOMMENT=C:\\Pläne\\\r\n")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("NotizText0=Pfeil ^° Mitte^°Ende\r\n")))
        << text.toStdString();

    // Read back, a mark is a line break wherever it stood: a literal "^°" of a note and a
    // literal "|" of the title come back as line breaks, backslashes stay backslashes.
    std::unique_ptr<TKX_BarDocument> loaded;
    // The file text is stable although the values are not: the title's literal "|" is "\r\n" in
    // memory after reading and is written as "|" again.
    EXPECT_EQ(Text(ReadAndWrite(Bytes(text), &loaded)), text);
    EXPECT_EQ(loaded->Title, QStringLiteral("Bauteil A\r\nB\r\nzweite Zeile"));
    EXPECT_EQ(loaded->Comment, QStringLiteral("C:\\Pläne\\"));
    const TKX_BarNode &read = *loaded->Layers().GetItem(0)->Bars().GetItem(1);
    ASSERT_EQ(read.NoteList().Count(), 1);
    EXPECT_EQ(read.NoteList().GetNote(0)->Text(), QStringLiteral("Pfeil \r\n Mitte\r\nEnde"));

    // What another writer put before a mark is text.
    const QString foreign = WithLine(text, QStringLiteral("Projekt="), QStringLiteral("a\\|b"));
    EXPECT_EQ(Text(ReadAndWrite(Bytes(foreign), &loaded)), foreign);
    EXPECT_EQ(loaded->Title, QStringLiteral("a\\\r\nb"));
}
