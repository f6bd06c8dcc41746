/*
 * Checks that notes, bar texts, counterparts, bookmarks, addresses, legend, annotations and links
 * survive the way through a plan file. Some tests fill the fixture's document, save it, load the
 * file into a new document and compare the two; others load bytes written by hand with sections in
 * unusual order, keys in odd spelling or values that are no numbers. Several of these are also
 * decoded in tiny blocks, so that block ends fall inside records. Bars of different documents
 * cannot be compared by address, so helper functions copy what matters into plain values first.
 */
#include "document/annotations/graphic_item.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/label.h"
#include "document/annotations/label_list.h"
#include "document/annotations/shape_list.h"
#include "document/bars/address_list.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/note_list.h"
#include "document/plan/col_book_list.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file_values.h"
#include "document/profiles/profil_types.h"
#include "document/plan/row_book_list.h"
#include "document/styles/legend_item.h"
#include "document/styles/legend_list.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"
#include "foundation/number_format.h"
#include "foundation/text_codec.h"
#include "plan_file_fixture.h"
#include "plan_reading_seam.h"
#include "document/planfile/plan_writer_test_access.h"

#include <QImage>

#include <algorithm>
#include <random>

using namespace planfiletest;

namespace
{

// A note's content without its object, so that lists from two documents compare with one equality.
// The dates are compared exactly, without a tolerance: a save that loses part of a time of day
// shows up.
struct NoteValues {
    TDateTime date, target, done;
    QString text, targetName, doneName;
    bool status;
    bool operator==(const NoteValues &) const = default;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as NoteValues; without it a failure would show raw bytes.
void PrintTo(const NoteValues &n, std::ostream *os)
{
    *os << "{" << FloatToStr(n.date).toStdString() << " " << FloatToStr(n.target).toStdString() << " "
        << FloatToStr(n.done).toStdString() << " '" << n.text.toStdString() << "' '" << n.targetName.toStdString()
        << "' '" << n.doneName.toStdString() << "' " << n.status << "}";
}

// The notes keep the order of the bar's list, so comparing two results checks the order as well.
std::vector<NoteValues> Notes(const TKX_BarNode &bar)
{
    std::vector<NoteValues> notes;
    for (int i = 0; i < bar.NoteList().Count(); ++i) {
        const TKX_Note &n = *bar.NoteList().GetNote(i);
        notes.push_back({n.Date(), n.TargetDate(), n.DoneDate(), n.Text(), n.TargetName(), n.DoneName(), n.Status()});
    }
    return notes;
}

// The font is held as the text FontToText makes of it, so one comparison covers what that text
// carries.
struct TextValues {
    int position;
    QString fieldName, value, font;
    bool visible;
    bool operator==(const TextValues &) const = default;
};

void PrintTo(const TextValues &t, std::ostream *os)
{
    *os << "{" << t.position << " '" << t.fieldName.toStdString() << "' '" << t.value.toStdString() << "' '"
        << t.font.toStdString() << "' " << t.visible << "}";
}

std::vector<TextValues> Texts(const TKX_BarNode &bar)
{
    std::vector<TextValues> texts;
    for (int i = 0; i < bar.BarTexts().Count(); ++i) {
        const TKX_BarText &t = *bar.BarTexts().GetBarText(i);
        texts.push_back({t.Position(), t.FieldName(), t.Value(), FontToText(t.Font()), t.Visible()});
    }
    return texts;
}

// Names each counterpart by layer index and row, which stay the same in a loaded document where
// the pointers differ. The order is that of the bar's own list.
std::vector<std::pair<int, int>> CounterpartRows(const TKX_BarNode &bar)
{
    std::vector<std::pair<int, int>> rows;
    for (const TKX_BarNode *other : bar.Counterparts())
        rows.emplace_back(other->GetLayerIndex(), other->Row);
    return rows;
}

// Gives the bytes a plan file holds for a text: the source is UTF-8, where an umlaut such as ü
// takes two bytes, while the file has one byte for it.
QByteArray Windows1252(const char *utf8)
{
    return EncodeWindows1252(QString::fromUtf8(utf8));
}

} // namespace

class PlanFileSectionsTest : public PlanFileTest
{
protected:
    // The plan of the fixture with something in every side section.
    void BuildRichPlan()
    {
        // The rest relies on this plan: it dereferences the main bars of row 2 on the active layer
        // and on layer 2, and the bar texts at positions 3 and 4, without asking whether they
        // exist.
        BuildPlan();
        TKX_CalendarLayer &layer = Layer();
        TKX_BarNode &first = *layer.GetRow(2)->GetMainBar();
        auto note = std::make_unique<TKX_Note>();
        note->SetDate(Day(3, 4, 9, 30));
        // The text holds what could upset the line format: line breaks, a vertical bar and a
        // backslash directly before a break. It must come back unchanged.
        note->SetText(QString::fromUtf8("Zeile 1\r\nZeile mit Zeichen | und \\\r\nEnde"));
        // Unlike the note's text, a name is stored as one line: this break comes back as a space,
        // which the tests put into their expected values.
        note->SetTargetName(QStringLiteral("Bauleitung\r\nSüd"));
        note->SetTargetDate(Day(3, 8, 12));
        note->SetStatus(true);
        note->SetDoneDate(Day(3, 7, 16));
        note->SetDoneName(QString::fromUtf8("Jörg"));
        first.NoteList().AddNote(std::move(note));
        auto undatedNote = std::make_unique<TKX_Note>();
        // Zero means no date. A reader that filled in a date of its own would be noticed when the
        // note comes back.
        undatedNote->SetDate(0);
        undatedNote->SetText(QStringLiteral("ohne Datum"));
        first.NoteList().AddNote(std::move(undatedNote));

        TKX_BarText *right = first.BarTexts().FindByPosition(3);
        right->SetValue(QString::fromUtf8("Müller"));
        // The font is taken as a copy, changed and set again, so that only its size differs from
        // what the bar text had.
        TKX_Font font = right->Font();
        font.Size = 11;
        right->SetFont(font);
        first.BarTexts().FindByPosition(4)->SetFieldName(QStringLiteral("Spalte5"));
        first.BarTexts().FindByPosition(4)->SetPlanField(true);

        m_document.ColBookMarks().AddBookmark(QStringLiteral("Abnahme"), 0xFF, Day(3, 12), Day(3, 12), false);
        m_document.RowBookMarks().AddBookmark(QStringLiteral("Gründung"), 1, 3, 0xFF00, false);
        TAS_EnterpriseAddress company;
        company.Name = QString::fromUtf8("Bau Schäfer GmbH");
        company.City = QStringLiteral("Stuttgart\r\nMitte");
        // The bar's serial is the tie between address and bar. It is written with the address, and
        // the reader uses it to point the bar at the entry again.
        m_document.AddressList().AddEnterpriseAddress(&company, first.Serial());
        auto entry = std::make_unique<TLegendItem>();
        entry->Text = QStringLiteral("Rohbau");
        m_document.Legend().AddItem(entry);
        m_document.Annotations().Shapes().AddShape(QStringLiteral("Baugrube"), 2, 3, Day(3, 5), Day(3, 9), true,
                                                   bsCross, 255);
        // The caption has both a vertical bar and a line break. It is compared with the source's
        // caption after loading, so neither may be lost or replaced.
        m_document.Annotations().Labels().AddLabelWithValues(QStringLiteral("Kran|stellen\r\nheute"), 4, 4,
                                                             Day(3, 6), Day(3, 6), true, bsSolid, 0xCCFFFF);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString picturePath = m_dir.filePath(QStringLiteral("logo.png"));
        // The picture must be on disk before LoadPicture below reads it by name. A failure here
        // leaves this function only; the calling test goes on with a plan that is missing its
        // picture and its counterparts.
        ASSERT_TRUE(image.save(picturePath));
        auto picture = std::make_unique<TKX_GraphicItem>();
        picture->SetTitle(QStringLiteral("Logo\r\nFirma"));
        picture->SetFileName(picturePath);
        picture->SetWidth(20);
        ASSERT_TRUE(picture->LoadPicture());
        m_document.Annotations().Pictures().AddItem(std::move(picture));

        // The bar of the added layer is a counterpart of the first bar of layer 0.
        TKX_BarNode &other = *m_document.Layers().GetItem(2)->GetRow(2)->GetMainBar();
        // The two lists are filled by hand, so the tie has to be entered on each side. With one
        // side alone the plan would differ from what a load produces, since the reader ties both.
        first.EditCounterparts().push_back(&other);
        other.EditCounterparts().push_back(&first);
    }

    std::unique_ptr<TKX_BarDocument> SaveAndLoad(const QString &name, QByteArray *bytes = nullptr)
    {
        const QString path = m_dir.filePath(name);
        // The checks here do not stop the test: a function that returns a value cannot use the
        // ASSERT forms, so a document comes back even after a failed save or load.
        EXPECT_TRUE(SavePlanFile(m_document, path));
        if (bytes)
            *bytes = testsupport::readFileBytes(path);
        auto loaded = NewDocument();
        EXPECT_TRUE(TKX_PlanFileReader(*loaded).LoadFromFile(path));
        // A plan the program wrote itself must read without complaint, so each loading error
        // counts as a failure. Load below makes no such check, because its input may be damaged on
        // purpose.
        for (int i = 0; i < loaded->LoadingErrors().Count(); ++i)
            ADD_FAILURE() << loaded->LoadingErrors().GetItem(i)->Text.toStdString();
        return loaded;
    }

    // Read from a file, or from the bytes decoded in blocks of the size given.
    std::unique_ptr<TKX_BarDocument> Load(const QByteArray &bytes, std::size_t blockBytes = 0)
    {
        const QString path = m_dir.filePath(QStringLiteral("hand.kvd"));
        EXPECT_TRUE(testsupport::writeFileBytes(path, bytes));
        // A block size of 0 takes the ordinary way through the file. Any other size hands the
        // bytes over directly, and the file name is then set by hand because no path reaches the
        // reader.
        auto document = NewDocument();
        if (blockBytes == 0) {
            EXPECT_TRUE(TKX_PlanFileReader(*document).LoadFromFile(path));
        } else {
            document->SetFileName(path);
            TKX_PlanFileReader(*document).ReadPlanBytes(bytes, blockBytes);
        }
        return document;
    }
};

TEST_F(PlanFileSectionsTest, EverySideSectionComesBackEqualAndTheSecondSaveIsByteIdentical)
{
    BuildRichPlan();
    QByteArray first;
    auto loaded = SaveAndLoad(QStringLiteral("rich.kvd"), &first);

    const TKX_BarNode &want = *Layer().GetRow(2)->GetMainBar();
    const TKX_BarNode &got = *loaded->Layers().GetItem(0)->GetRow(2)->GetMainBar();
    // The expected notes are a copy of the source's with one change, the target name on one line.
    // The source document itself must not be touched, as the checks after this still read it.
    std::vector<NoteValues> notes = Notes(want);
    ASSERT_EQ(notes.size(), 2u);
    notes[0].targetName = QString::fromUtf8("Bauleitung Süd"); // names stay one line
    EXPECT_EQ(Notes(got), notes);
    ASSERT_EQ(got.NoteList().Count(), 2);
    EXPECT_EQ(Notes(got)[1].date, 0); // a note without date keeps none
    EXPECT_EQ(Notes(got)[0].text, QString::fromUtf8("Zeile 1\r\nZeile mit Zeichen | und \\\r\nEnde"));
    EXPECT_EQ(Texts(got), Texts(want));
    EXPECT_EQ(got.BarTexts().FindByPosition(3)->Value(), QString::fromUtf8("Müller"));
    // Layer indexes and rows are compared, so this holds only if the bar of layer 2 was found
    // again and tied to the same place.
    EXPECT_EQ(CounterpartRows(got), CounterpartRows(want));

    ASSERT_EQ(loaded->ColBookMarks().Count(), 1);
    EXPECT_EQ(loaded->ColBookMarks().GetItem(0)->Name(), QStringLiteral("Abnahme"));
    EXPECT_EQ(loaded->ColBookMarks().GetItem(0)->DateFrom(), Day(3, 12));
    ASSERT_EQ(loaded->RowBookMarks().Count(), 1);
    EXPECT_EQ(loaded->RowBookMarks().GetItem(0)->Name(), QString::fromUtf8("Gründung"));
    EXPECT_EQ(loaded->RowBookMarks().GetItem(0)->RowFrom(), 1);
    EXPECT_EQ(loaded->RowBookMarks().GetItem(0)->RowTo(), 3);
    ASSERT_EQ(loaded->AddressList().Count(), 1);
    EXPECT_EQ(loaded->AddressList().GetItem(0)->Address.Name, QString::fromUtf8("Bau Schäfer GmbH"));
    EXPECT_EQ(loaded->AddressList().GetItem(0)->Address.City, QStringLiteral("Stuttgart Mitte"));
    // The very same object is expected, not an equal one: the bar refers to the entry in the
    // loaded document's list, found through the serial.
    EXPECT_EQ(got.AddressItem, loaded->AddressList().GetItem(0));
    ASSERT_EQ(loaded->Legend().Count(), 1);
    ASSERT_EQ(loaded->Annotations().Shapes().Count(), 1);
    ASSERT_EQ(loaded->Annotations().Labels().Count(), 1);
    EXPECT_EQ(loaded->Annotations().Labels().GetItem(0)->Caption(),
              m_document.Annotations().Labels().GetItem(0)->Caption());
    ASSERT_EQ(loaded->Annotations().Pictures().Count(), 1);
    EXPECT_EQ(loaded->Annotations().Pictures().GetItem(0)->Title(), QStringLiteral("Logo Firma"));
    EXPECT_EQ(loaded->Annotations().Pictures().GetItem(0)->Width(), 20);

    const QString again = m_dir.filePath(QStringLiteral("again.kvd"));
    ASSERT_TRUE(SavePlanFile(*loaded, again));
    // The second save starts from the loaded document, so anything dropped, added or reordered by
    // the reading changes the bytes. Comparing inside EXPECT_TRUE keeps a failure from printing
    // two whole files.
    EXPECT_TRUE(testsupport::readFileBytes(again) == first);
    // After a failure the folder stays on disk, so that the two saves can be compared by hand.
    m_dir.setAutoRemove(!HasFailure());
}

TEST_F(PlanFileSectionsTest, Version20HoldsTheActiveLayerAndReadsBackItsBarsLinksNotesAndTexts)
{
    BuildRichPlan();
    // An undated bar in the group.
    TKX_BarNode *group = Layer().GetRow(1)->GetMainBar();
    // The row's bar has to be undated already, or the test would not show that such a bar keeps
    // its kind and its group without any dates.
    TKX_BarNode *undated = Layer().GetRow(7)->GetMainBar();
    ASSERT_EQ(undated->Kind, bkUndated);
    undated->SetParentBar(group);
    TKX_BarNode &first = *Layer().GetRow(2)->GetMainBar();
    // Positions 3 and 4 were set by BuildRichPlan. Position 4 was made a plan field there and is
    // left out of the comparison at the end; the other four must each return their value.
    first.BarTexts().FindByPosition(1)->SetValue(QStringLiteral("links"));
    first.BarTexts().FindByPosition(2)->SetValue(QStringLiteral("innen"));
    first.BarTexts().FindByPosition(5)->SetValue(QStringLiteral("unten"));
    // This switch decides the format and has to be set before the save; SaveAndLoad saves the
    // document as it stands.
    m_document.SaveAs20 = true;
    QByteArray bytes;
    auto loaded = SaveAndLoad(QStringLiteral("v20.kvd"), &bytes);

    EXPECT_TRUE(bytes.contains("Version=2.0\r\n"));
    // Sections of this version name the row alone. With a single layer in the file there is no
    // layer number after an underscore as in version 3.0.
    EXPECT_TRUE(bytes.contains("[Item2]\r\nInit=1\r\n"));
    // Keys and sections that version 3.0 files have. One of them turning up would mean that the
    // writer mixed the two formats.
    for (const char *absent : {"[Layer", "DTBalkenVom", "ZEILENZEHLER", "[BARTEXT", "[Shape", "[ColBook",
                               "[AddressItems]", "LinkLayer", "SHORTDATEFORMAT"})
        EXPECT_FALSE(bytes.contains(absent)) << absent;
    // The text at position 1 goes into the bar section itself, with its font in the line that
    // follows.
    EXPECT_TRUE(bytes.contains("BalkenText=links\r\nBalkenSchrift="));
    EXPECT_EQ(loaded->FileVersion(), QStringLiteral("2.0"));

    const TKX_BarNodeItems &want = Layer().Bars();
    const TKX_BarNodeItems &got = loaded->Layers().GetItem(0)->Bars();
    // The bars are compared by index below, so the count must agree first, and the order of the
    // layer's list is checked along with the values.
    ASSERT_EQ(got.Count(), want.Count());
    for (int i = 0; i < want.Count(); ++i) {
        SCOPED_TRACE(i);
        const TKX_BarNode &w = *want.GetItem(i);
        const TKX_BarNode &g = *got.GetItem(i);
        EXPECT_EQ(g.Row, w.Row);
        EXPECT_EQ(g.Kind, w.Kind);
        EXPECT_EQ(DateOf(g.StartDate), DateOf(w.StartDate)); // 2.0 stores days only
        EXPECT_EQ(DateOf(g.EndDate), DateOf(w.EndDate));
        // The parent is compared by its row, with 0 for a bar without one, since the pointers
        // belong to different documents.
        EXPECT_EQ(g.ParentBar ? g.ParentBar->Row : 0, w.ParentBar ? w.ParentBar->Row : 0);
        EXPECT_EQ(ValueText(g, "Spalte1"), ValueText(w, "Spalte1"));
    }
    EXPECT_EQ(loaded->Layers().GetItem(0)->GetRow(7)->GetMainBar()->ParentBar,
              loaded->Layers().GetItem(0)->GetRow(1)->GetMainBar());
    // The expected links are those of layer 0 alone, as the other layers are not saved. The
    // duration type is set to working days whatever the source link has, because that is what a
    // 2.0 file gives back.
    std::vector<LinkRow> links;
    for (const LinkRow &link : LinkRows(m_document))
        if (link.layer == 0)
            links.push_back({link.from, link.to, 0, link.type, link.wait, TKX_DurationType::WorkingDays});
    EXPECT_EQ(LinkRows(*loaded), links);

    const TKX_BarNode &g = *loaded->Layers().GetItem(0)->GetRow(2)->GetMainBar();
    std::vector<NoteValues> notes = Notes(first);
    notes[0].targetName = QString::fromUtf8("Bauleitung Süd");
    EXPECT_EQ(Notes(g), notes);
    const std::pair<int, const char *> positions[] = {{1, "links"}, {2, "innen"}, {3, "Müller"}, {5, "unten"}};
    for (const auto &[position, value] : positions) {
        ASSERT_NE(g.BarTexts().FindByPosition(position), nullptr) << position;
        EXPECT_EQ(g.BarTexts().FindByPosition(position)->Value(), QString::fromUtf8(value)) << position;
    }
    // The size set in BuildRichPlan shows that the font comes back with its text and does not fall
    // to a default.
    EXPECT_EQ(g.BarTexts().FindByPosition(3)->Font().Size, 11);
}

TEST_F(PlanFileSectionsTest, HandWrittenVersion10And20FilesLoadWithAllRowsBarsLinksAndTexts)
{
    // Sections in another order, no [System] computer, missing optional keys, extra keys,
    // Windows-1252 umlauts, a row beyond the default row count, two bars in one row (2.0), an
    // old note inside a bar section and bar texts as keys.
    const QByteArray file = "[System]\n"
                            "Type=Brentwick Korvina\n"
                            "Version=%VERSION%\n"
                            "\n"
                            "[Projektkopf]\n"
                            "Projekt=" +
                            Windows1252("Kläranlage Süd") +
                            "\n"
                            "DatumVon=01.03.2024\n"
                            "DatumBis=28.06.2024\n"
                            "Unbekannt=1\n"
                            "\n"
                            "[Item120]\n"
                            "Spalte1=Letzte Zeile\n"
                            "BalkenVom=05.03.2024\n"
                            "BalkenBis=06.03.2024\n"
                            "BalkenDauer=2\n"
                            "\n"
                            "[Item2]\n"
                            "Spalte1=" +
                            Windows1252("Schächte") +
                            "\n"
                            "BalkenVom=04.03.2024\n"
                            "BalkenBis=04.03.2024\n"
                            "BalkenDauer=1\n"
                            "BalkenText=" +
                            Windows1252("Maß") +
                            "\n"
                            "BalkenSchrift=Arial;10;0;\n"
                            "BalkenSchriftPos=2\n"
                            "NotizDatum=04.03.2024\n"
                            "NotizZeit=10:30\n"
                            "NotizText=erste^" +
                            Windows1252("°") +
                            "zweite\n"
                            "Fremd=x\n"
                            "\n"
                            "[Item2]\n"
                            "Spalte1=Zweiter Balken\n"
                            "BalkenVom=07.03.2024\n"
                            "BalkenBis=07.03.2024\n"
                            "BalkenDauer=1\n"
                            "\n"
                            "[LinkTabelle]\n"
                            "LinkVon0=2\n"
                            "LinkNach0=120\n"
                            "LinkWert0=0\n"
                            "LinkColor0=-1\n"
                            "LinkTyp0=2\n"
                            "\n";
    // Blocks of one byte and of a few lines put block ends inside the note, the bar texts and
    // the link record.
    const std::pair<bool, std::size_t> readings[] = {{false, 0}, {true, 0}, {false, 1}, {true, 1}, {true, 40}};
    // The same text is read under both version numbers. Rows, bars, links and the note must not
    // depend on the version; the bar text keys do, as the two branches further down show.
    for (const char *version : {"1.0", "2.0"}) {
        for (const auto &[crlf, blockBytes] : readings) {
            SCOPED_TRACE(testing::Message() << version << (crlf ? " CR LF" : " LF") << ", blocks of " << blockBytes);
            // Each reading works on a fresh copy. The version is put in first, then the line ends
            // are changed, so both forms carry the same content.
            QByteArray bytes = file;
            bytes.replace("%VERSION%", version);
            if (crlf)
                bytes.replace("\n", "\r\n");
            auto document = Load(bytes, blockBytes);
            EXPECT_EQ(document->Title, QString::fromUtf8("Kläranlage Süd"));
            EXPECT_EQ(document->FileVersion(), QString::fromLatin1(version));
            // The head names no row count; the section of row 120 raises it to 121.
            EXPECT_EQ(document->RowCount(), 121);
            const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
            // One bar comes from row 120 and two from row 2, whose section appears twice.
            ASSERT_EQ(layer.Bars().Count(), 3);
            const TKX_BarNode *last = layer.GetRow(120)->GetMainBar();
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(DateOf(last->StartDate), Day(3, 5));
            // The second section of row 2 is a bar of its own, not more keys for the first.
            const TKX_BarNode &shafts = *layer.GetRow(2)->GetMainBar();
            EXPECT_EQ(ValueText(shafts, "Spalte1"), QString::fromUtf8("Schächte"));
            EXPECT_EQ(DateOf(shafts.StartDate), Day(3, 4));
            // GetMainBar gives one bar of a row, so the second bar of row 2 is looked for in the
            // layer's list by its column text.
            const auto second = std::find_if(layer.Bars().begin(), layer.Bars().end(), [](const auto &bar) {
                return ValueText(*bar, "Spalte1") == QStringLiteral("Zweiter Balken");
            });
            ASSERT_NE(second, layer.Bars().end());
            EXPECT_EQ(DateOf((*second)->StartDate), Day(3, 7));
            ASSERT_EQ(shafts.NoteList().Count(), 1);
            // Date and time stand in two keys of the file and are joined into one value:
            // 04.03.2024 and 10:30 give half past ten on that day.
            EXPECT_EQ(shafts.NoteList().GetNote(0)->Date(), Day(3, 4, 10, 30));
            EXPECT_EQ(shafts.NoteList().GetNote(0)->Text(), QStringLiteral("erste\r\nzweite"));
            if (QByteArray(version) == "2.0") {
                ASSERT_NE(shafts.BarTexts().FindByPosition(3), nullptr);
                // BalkenSchriftPos=2 puts the text at position 3, and the 10 in the font line is
                // its size. These keys are used up, so the one unknown key is what remains as
                // foreign.
                EXPECT_EQ(shafts.BarTexts().FindByPosition(3)->Value(), QString::fromUtf8("Maß"));
                EXPECT_EQ(shafts.BarTexts().FindByPosition(3)->Font().Size, 10);
                EXPECT_EQ(shafts.ForeignKeys(), QStringList{QStringLiteral("FREMD=x")});
            } else {
                // Version 1.0 files name no bar texts in the bar section: the keys are kept as
                // they are.
                const TKX_BarText *right = shafts.BarTexts().FindByPosition(3);
                // The position may be missing or empty here; both mean that nothing was taken from
                // the keys. Foreign keys come back with the name in upper case and the value as
                // written.
                EXPECT_TRUE(!right || right->Value().isEmpty());
                EXPECT_EQ(shafts.ForeignKeys(),
                          (QStringList{QString::fromUtf8("BALKENTEXT=Maß"),
                                       QStringLiteral("BALKENSCHRIFT=Arial;10;0;"),
                                       QStringLiteral("BALKENSCHRIFTPOS=2"), QStringLiteral("FREMD=x")}));
            }
            const auto links = LinkRows(*document);
            ASSERT_EQ(links.size(), 1u);
            // The link ties row 2 to row 120 although the section of row 120 comes first in the
            // file, so the order of the bar sections does not matter to it.
            EXPECT_EQ(links[0].from, 2);
            EXPECT_EQ(links[0].to, 120);
            EXPECT_EQ(links[0].type, ltEndStart);
        }
    }
}

TEST_F(PlanFileSectionsTest, SideSectionsWithoutClosingEmptyLineLeaveTheNextSectionWhole)
{
    // Each section is followed directly by the next heading. A reader that goes through a section
    // to its end must hand that heading on; if it swallowed the line, the keys after it would be
    // lost or land in the wrong section.
    const QByteArray bytes = "[System]\r\nVersion=3.0\r\n\r\n"
                             "[Projektkopf]\r\nDTDatumVon=45352\r\nDTDatumBis=45471\r\nZEILENZEHLER=10\r\n"
                             "[Item1_0]\r\nSpalte1=Eins\r\nDTBalkenVom=45355,3333333333\r\n"
                             "DTBalkenBis=45355,7083333333\r\nBalkenDauer=1\r\nSerial=45000\r\n"
                             "[NOTIZ1_0]\r\nNotizSerial0=45000,5\r\nNotizText0=alt^" +
                             Windows1252("°") +
                             "neu\\^" + Windows1252("°") +
                             "\r\n"
                             "[AddressItems]\r\nSearchString=Bau\r\nBarnodeSerial0=45000\r\nAddressType0=1\r\n"
                             "Name0=Firma\r\n"
                             "[Legende]\r\nUseBarnodeCaption=1\r\nLegendeFarbe0=255\r\nLegendeText0=Rohbau\r\n"
                             "[Item2_0]\r\nSpalte1=Zwei\r\nDTBalkenVom=45356,3333333333\r\n"
                             "DTBalkenBis=45356,7083333333\r\nBalkenDauer=1\r\n"
                             "[ColBook0]\r\nDTDateFrom=45360\r\nDTDateTo=45360\r\nName=Termin\r\n"
                             "[RowBook0]\r\nRowFrom=1\r\nRowTo=2\r\nName=Block\r\n"
                             "[LinkTabelle]\r\nLinkVon0=1\r\nLinkNach0=2\r\nLinkTyp0=2\r\n"
                             "[TimeSpaceItems]\r\nWas=1\r\n"
                             "[Layer0]\r\nName=Zuletzt\r\n";
    // Blocks of one byte and of a few lines end inside the side sections the lists read whole.
    for (const std::size_t blockBytes : {std::size_t(0), std::size_t(1), std::size_t(30)}) {
        SCOPED_TRACE(testing::Message() << "blocks of " << blockBytes);
        auto document = Load(bytes, blockBytes);
        const TKX_CalendarLayer &layer = *document->Layers().GetItem(0);
        // The layer's name is the last thing in the file, right after a section whose items hold
        // nothing usable, so it arrives only if that section also stopped at the heading.
        EXPECT_EQ(layer.Name, QStringLiteral("Zuletzt"));
        // The bar section of row 2 follows the legend, so its bar shows that the legend's reading
        // left the heading in place.
        ASSERT_NE(layer.GetRow(2)->GetMainBar(), nullptr);
        const TKX_BarNode &one = *layer.GetRow(1)->GetMainBar();
        ASSERT_EQ(one.NoteList().Count(), 1);
        // The file has no escape: the mark after the backslash is a line break.
        EXPECT_EQ(one.NoteList().GetNote(0)->Text(), QString::fromUtf8("alt\r\nneu\\\r\n"));
        ASSERT_EQ(document->AddressList().Count(), 1);
        EXPECT_EQ(document->AddressList().GetItem(0)->Address.Name, QStringLiteral("Firma"));
        // The address names serial 45000, the one in the bar section of row 1, and this ties the
        // two.
        EXPECT_EQ(one.AddressItem, document->AddressList().GetItem(0));
        EXPECT_EQ(document->Legend().Count(), 1);
        ASSERT_EQ(document->ColBookMarks().Count(), 1);
        EXPECT_EQ(document->ColBookMarks().GetItem(0)->Name(), QStringLiteral("Termin"));
        ASSERT_EQ(document->RowBookMarks().Count(), 1);
        EXPECT_EQ(document->RowBookMarks().GetItem(0)->RowTo(), 2);
        EXPECT_EQ(LinkRows(*document).size(), 1u);
    }
}

TEST_F(PlanFileSectionsTest, DatesOfStartAndEndColumnsApplyWhereNoDateKeyTakesThem)
{
    // Spalte2 is the start column and Spalte3 the end column of the test profile. A date key
    // after a column takes the bar's date itself; a bar continued by a later section of its row
    // keeps what the first section parked; reversed dates are swapped.
    const QByteArray bytes = "[System]\r\nVersion=3.0\r\n\r\n"
                             "[Projektkopf]\r\nDTDatumVon=45352\r\nDTDatumBis=45471\r\nZEILENZEHLER=10\r\n\r\n"
                             "[Layer0]\r\nName=Eins\r\n\r\n"
                             "[Layer1]\r\nName=Zwei\r\nCategory=0\r\n\r\n"
                             "[Item1_0]\r\nSpalte2=05.03.2024\r\nSpalte3=08.03.2024\r\n\r\n"
                             "[Item2_0]\r\nSpalte3=04.03.2024\r\nSpalte2=07.03.2024\r\n\r\n"
                             "[Item3_1]\r\nSpalte2=06.03.2024\r\n\r\n"
                             "[Item4_0]\r\nSpalte2=05.03.2024\r\nDTBalkenVom=45360\r\nSpalte3=11.03.2024\r\n\r\n"
                             "[Item3_1]\r\nSpalte3=08.03.2024\r\n\r\n";
    auto document = Load(bytes);
    struct Case {
        int layer, row;
        // The dates expected after the reader has settled them. Row 2 names an end of 4 March and
        // a start of 7 March, so they change places. In row 4 the key DTBalkenVom, 45360 or 9
        // March, replaces the 5 March of the column before it, while the end column after it still
        // applies.
        TDateTime start, end;
    };
    const Case cases[] = {
        {0, 1, Day(3, 5), Day(3, 8)},
        {0, 2, Day(3, 4), Day(3, 7)},
        {1, 3, Day(3, 6), Day(3, 8)},
        {0, 4, 45360, Day(3, 11)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " row " << c.row);
        const TKX_CalendarLayer *layer = document->Layers().GetItem(c.layer);
        ASSERT_NE(layer, nullptr);
        // The second section of row 3 on layer 1 goes on with the bar of the first, although row
        // 4's section stands between them. In the older format above, a repeated section makes a
        // second bar instead.
        ASSERT_EQ(layer->GetRow(c.row)->Bars().size(), 1u);
        const TKX_BarNode &bar = *layer->GetRow(c.row)->GetMainBar();
        EXPECT_EQ(DateOf(bar.StartDate), c.start);
        EXPECT_EQ(DateOf(bar.EndDate), c.end);
        // Dates taken from columns alone are enough to make a dated bar: rows 1 to 3 have no date
        // key at all.
        EXPECT_EQ(bar.Kind, bkStandard);
    }
}

TEST_F(PlanFileSectionsTest, CounterpartOnLayerZeroNamedByOneSideIsTiedBothWays)
{
    const QByteArray bytes = "[System]\r\nVersion=3.0\r\n\r\n"
                             "[Projektkopf]\r\nDTDatumVon=45352\r\nDTDatumBis=45471\r\nZEILENZEHLER=10\r\n\r\n"
                             "[Layer0]\r\nName=Soll\r\n\r\n"
                             "[Item3_0]\r\nSpalte1=Soll\r\nDTBalkenVom=45355,3333333333\r\n"
                             "DTBalkenBis=45355,7083333333\r\nBalkenDauer=1\r\n\r\n"
                             "[Layer1]\r\nName=Ist\r\n\r\n"
                             "[Layer2]\r\nName=Ist 2\r\n\r\n"
                             "[Item4_2]\r\nSpalte1=Ist\r\nDTBalkenVom=45356,3333333333\r\n"
                             "DTBalkenBis=45356,7083333333\r\nBalkenDauer=1\r\nBalkenKinderRow=3\r\n"
                             "BalkenKinderLayer=0\r\n\r\n";
    auto document = Load(bytes);
    const TKX_BarNode *target = document->Layers().GetItem(0)->GetRow(3)->GetMainBar();
    const TKX_BarNode *actual = document->Layers().GetItem(2)->GetRow(4)->GetMainBar();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(actual, nullptr);
    // The file names the tie once, in the bar of layer 2. Layer 0 is a real target there, so a 0
    // in BalkenKinderLayer must not be read as no layer given.
    EXPECT_EQ(CounterpartRows(*actual), (std::vector<std::pair<int, int>>{{0, 3}}));
    // This side has no key in the file; the reader must have added it while resolving the other
    // one.
    EXPECT_EQ(CounterpartRows(*target), (std::vector<std::pair<int, int>>{{2, 4}}));
}

TEST_F(PlanFileSectionsTest, AnyOrderOfTheLinkTableGivesTheSameDatesAndLinks)
{
    BuildPlan();
    QByteArray bytes;
    // The comparison is made with a loaded document and not with the built one, so both sides have
    // gone through the reader and only the order of the link records differs.
    auto reference = SaveAndLoad(QStringLiteral("links.kvd"), &bytes);
    // The records of the table, eleven lines each, in other orders.
    const int start = bytes.indexOf("[LinkTabelle]\r\n") + 15;
    // The table starts behind its heading, which is 15 characters long with its line end. Two
    // characters past the position found, the last record keeps its own line end, and the empty
    // line stays in the part behind the table.
    const int end = bytes.indexOf("\r\n\r\n", start) + 2;
    QList<QByteArray> lines = bytes.mid(start, end - start).split('\n');
    // The text ends with a line feed, so splitting leaves an empty piece at the end. The carriage
    // returns stay on the lines, and adding a line feed to each below restores the original line
    // ends.
    lines.removeLast();
    // A key more or less per record would cut the records at the wrong lines. This stops the test
    // before it shuffles nonsense, and before the loop below can run past the last line.
    ASSERT_EQ(lines.size() % 11, 0);
    std::vector<QByteArray> records;
    for (int i = 0; i < lines.size(); i += 11) {
        QByteArray record;
        for (int j = 0; j < 11; ++j)
            record += lines[i + j] + '\n';
        records.push_back(record);
    }
    ASSERT_EQ(records.size(), 6u);
    // The fixed seed makes a failing order come up again in the next run with the same library.
    std::mt19937 random(17);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Each round shuffles the order the previous round left, so the four rounds go on from one
        // another.
        std::shuffle(records.begin(), records.end(), random);
        QByteArray shuffled = bytes.left(start);
        for (const QByteArray &record : records)
            shuffled += record;
        shuffled += bytes.mid(end);
        auto document = Load(shuffled);
        // The order of the links may follow the table, so both lists are sorted before comparing.
        // The key is layer and rows alone: two links between the same two rows would have no fixed
        // order here.
        auto sorted = [](std::vector<LinkRow> rows) {
            std::sort(rows.begin(), rows.end(), [](const LinkRow &a, const LinkRow &b) {
                return std::tie(a.layer, a.from, a.to) < std::tie(b.layer, b.from, b.to);
            });
            return rows;
        };
        EXPECT_EQ(sorted(LinkRows(*document)), sorted(LinkRows(*reference)));
        for (int l = 0; l < 3; ++l) {
            const TKX_BarNodeItems &want = reference->Layers().GetItem(l)->Bars();
            const TKX_BarNodeItems &got = document->Layers().GetItem(l)->Bars();
            ASSERT_EQ(got.Count(), want.Count());
            for (int i = 0; i < want.Count(); ++i) {
                // Exact equality is meant: links can move bars while a plan is read, and the order
                // of the records must not show in the result, not even in the time of day.
                EXPECT_EQ(got.GetItem(i)->StartDate, want.GetItem(i)->StartDate) << l << "/" << i;
                EXPECT_EQ(got.GetItem(i)->EndDate, want.GetItem(i)->EndDate) << l << "/" << i;
            }
        }
    }
}

TEST(PlanFileNoteTextTest, NoteBreaksBecomeMarksAndEveryMarkReadsAsABreak)
{
    // The file has no escape: a literal mark of a note comes back as a line break.
    const struct {
        const char *text;
        const char *written;
    } cases[] = {
        {"a\r\nb", "a^°b"},
        {"a^°b", "a^°b"},
        {"a\\\r\nb", "a\\^°b"},
        {"plain | text", "plain | text"},
        {"x\ry\nz", "x^°y^°z"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Each kind of line break, the pair as well as a single carriage return or line feed, is
        // written as the same mark. A backslash or a vertical bar passes unchanged.
        EXPECT_EQ(EncodeLineText(text, kNoteLineBreak), QString::fromUtf8(c.written)) << c.text;
        QString expected = text;
        // The pair is replaced before the single carriage return; the other way round, one break
        // would become two. Breaks and literal marks first all turn into a line feed and then into
        // the pair, so x, y and z of the last case end up on three lines.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        expected.replace(QString::fromUtf8("^°"), QStringLiteral("\n"));
        expected.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        EXPECT_EQ(DecodeLineText(EncodeLineText(text, kNoteLineBreak), kNoteLineBreak), expected) << c.text;
    }
    // Texts of other writers: every mark is a line break, a backslash elsewhere is itself.
    EXPECT_EQ(DecodeLineText(QString::fromUtf8("C:\\Pläne^°Ende"), kNoteLineBreak),
              QString::fromUtf8("C:\\Pläne\r\nEnde"));
    // A pair counts as one break and gives one space, not two; the single line feed gives one as
    // well.
    EXPECT_EQ(OneLineText(QStringLiteral("Name\r\nZusatz\nx")), QStringLiteral("Name Zusatz x"));
    EXPECT_EQ(OneLineText(QStringLiteral("a|b")), QStringLiteral("a|b"));
}

TEST_F(PlanFileSectionsTest, NonNumericActiveLayerAndNumbersReadAsTheirDefaults)
{
    const QByteArray bytes = "[System]\r\nVersion=3.0\r\n\r\n"
                             "[Projektkopf]\r\nDTDatumVon=45352\r\nDTDatumBis=45471\r\nZEILENZEHLER=zehn\r\n"
                             "SplitterPos=x\r\nACTIVELAYER=zwei\r\n\r\n"
                             "[Layer0]\r\nName=A\r\n\r\n[Layer1]\r\nName=B\r\n\r\n[Layer2]\r\nName=C\r\n\r\n";
    auto document = Load(bytes);
    ASSERT_EQ(document->Layers().Count(), 3);
    // The word is no number, so the first layer becomes active although a third one exists.
    EXPECT_EQ(document->GetActiveLayer(), document->Layers().GetItem(0));
    // The expected values come from a new document and not from fixed numbers, so the test still
    // holds when the defaults change.
    EXPECT_EQ(document->RowCount(), NewDocument()->RowCount());
    EXPECT_EQ(document->SplitterPos, NewDocument()->SplitterPos);
}

// Note keys are read in upper case as Qt writes a text in upper case, also where a character
// outside ASCII becomes an ASCII letter (the dotless i becomes "I").
TEST_F(PlanFileSectionsTest, NoteKeysInAnyCaseReadTheSameNotes)
{
    BuildRichPlan();
    // The plan is handled as text from here on, not as bytes: the dotless i has no place in
    // Windows-1252 and would not survive the way through a file.
    const QString text = WritePlanText(m_document, QString::fromLatin1(kPlanType), false);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    bool inNote = false;
    for (QString &line : lines) {
        // A heading decides for the lines up to the next one whether they belong to a note, and is
        // itself left as it is.
        if (line.startsWith(QLatin1Char('['))) {
            inNote = line.startsWith(QLatin1String("[NOTIZ"));
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Only the part before the equals sign is respelled, so the values stay equal. Empty lines
        // have no such sign and are passed over.
        if (inNote && equals > 0)
            line = line.first(equals).toLower().replace(QLatin1Char('i'), QChar(0x0131)) + line.sliced(equals);
    }
    const QString respelled = lines.join(QStringLiteral("\r\n"));
    // Makes sure that a key really was respelled; otherwise the test would compare two equal texts
    // and prove nothing.
    ASSERT_TRUE(respelled.contains(QString::fromUtf8("notıztext0=")));
    const auto load = [](const QString &planText) {
        auto document = NewDocument();
        ReadPlanText(*document, planText);
        return document;
    };
    const auto expected = load(text);
    const auto got = load(respelled);
    const TKX_BarNode &bar = *got->Layers().GetItem(0)->GetRow(2)->GetMainBar();
    ASSERT_EQ(Notes(bar).size(), 2u);
    EXPECT_EQ(Notes(bar), Notes(*expected->Layers().GetItem(0)->GetRow(2)->GetMainBar()));
    // A key that was not recognised could end up among the bar's foreign keys, so none may be left
    // there.
    EXPECT_TRUE(bar.ForeignKeys().isEmpty());
    // Saving both documents compares the rest of the plan too, beyond the notes of this one bar.
    EXPECT_EQ(WritePlanText(*got, QString::fromLatin1(kPlanType), false),
              WritePlanText(*expected, QString::fromLatin1(kPlanType), false));
}

TEST_F(PlanFileSectionsTest, LinkRecordKeysAreKnownByTheirBeginningInAnyCase)
{
    // Every key of a link record in other cases and with other endings, and keys that begin like
    // them without being one: each record ends at its LinkTyp key.
    struct Case {
        // The lines of the link table as they follow its heading. The remaining fields are what
        // the single link must have; keys missing from the record give 0, working days and a
        // colour of -1.
        const char *record;
        int from, to, wait;
        TKX_LinkType type;
        TKX_DurationType durationType;
        TColor color; // -1: the layer's
        int conTypeFrom, conTypeTo, conValueFrom, conValueTo;
    };
    // In the second case LinkTypX closes the record although its ending is no number. In the
    // third, keys that are too short, such as LinkVo and BarCon, or that have something in front,
    // such as AVon, set nothing. Its last line opens a record that no LinkTyp key closes, so no
    // second link comes of it.
    const Case cases[] = {
        {"LinkVon0=1\r\nLinkNach0=3\r\nLinkTyp0=2\r\n", 1, 3, 0, ltEndStart, TKX_DurationType::WorkingDays, -1, 0,
         0, 0, 0},
        {"linkvon7=2\r\nLINKNACH7=3\r\nLinkWert7=-1\r\nlinkdauertype7=1\r\nLinkLayer7=0\r\nLinkColor7=255\r\n"
         "barcontypefrom7=1\r\nBarConTypeTo7=2\r\nBARCONVALUEFROM7=25\r\nBarConValueTo7=75\r\nLinkTypX=2\r\n",
         2, 3, -1, ltEndStart, TKX_DurationType::CalendarDays, 255, 1, 2, 25, 75},
        {"Link=9\r\nLinkVo=3\r\nBarCon=1\r\nBarConValue=5\r\nAVon=3\r\nZeta=1\r\n=4\r\nLinkVon=1\r\nLinkNach=3\r\n"
         "LinkTyp=2\r\nLinkVon=3\r\n",
         1, 3, 0, ltEndStart, TKX_DurationType::WorkingDays, -1, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        // Three bars inside the frame, one each in rows 1 to 3, give the records rows to tie.
        const QByteArray bytes = QByteArray("[System]\r\nVersion=3.0\r\n\r\n"
                                            "[Projektkopf]\r\nDTDatumVon=45352\r\nDTDatumBis=45471\r\nZEILENZEHLER=10\r\n\r\n"
                                            "[Item1_0]\r\nSpalte1=Eins\r\nDTBalkenVom=45355,3333333333\r\n"
                                            "DTBalkenBis=45355,7083333333\r\nBalkenDauer=1\r\n\r\n"
                                            "[Item2_0]\r\nSpalte1=Zwei\r\nDTBalkenVom=45357,3333333333\r\n"
                                            "DTBalkenBis=45357,7083333333\r\nBalkenDauer=1\r\n\r\n"
                                            "[Item3_0]\r\nSpalte1=Drei\r\nDTBalkenVom=45359,3333333333\r\n"
                                            "DTBalkenBis=45359,7083333333\r\nBalkenDauer=1\r\n\r\n"
                                            "[LinkTabelle]\r\n") +
                                 c.record;
        auto document = Load(bytes);
        const std::vector<LinkRow> rows = LinkRows(*document);
        // Exactly one link is expected, so neither the unknown keys nor an unfinished record may
        // have produced another.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], (LinkRow{c.from, c.to, 0, c.type, c.wait, c.durationType}));
        // The link is reached through the bar it starts from, since a LinkRow does not carry the
        // colour and the connection values.
        const TKX_LinkNode &link = *document->Layers().GetItem(0)->GetRow(c.from)->GetMainBar()->OutLinks.front();
        // -1 stays: the link follows its layer's link colour.
        EXPECT_EQ(link.Color, c.color >= 0 ? c.color : -1);
        EXPECT_EQ(link.BarConTypeFrom, c.conTypeFrom);
        EXPECT_EQ(link.BarConTypeTo, c.conTypeTo);
        EXPECT_EQ(link.BarConValueFrom, c.conValueFrom);
        EXPECT_EQ(link.BarConValueTo, c.conValueTo);
    }
}
