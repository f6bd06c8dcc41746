#include "plan_file_fixture.h"

#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "foundation/number_format.h"
#include "document/planfile/plan_file_writer.h"
#include "platform/work_pool.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

using namespace planfiletest;

namespace
{

class PlanFileWriterTest : public PlanFileTest
{
protected:
    // The plan with notes whose target dates are out of order.
    void BuildPlanWithNotes()
    {
        BuildPlan();
        for (int i : {1, 3}) {
            TKX_BarNode *bar = Bars().GetItem(i);
            for (const TDateTime target : {Day(5, 3), 0.0, Day(5, 9, 12, 30)})
                AddNote(*bar, QStringLiteral("Notiz %1").arg(target), target);
        }
    }

    static void AddNote(TKX_BarNode &bar, const QString &text, TDateTime target)
    {
        auto note = std::make_unique<TKX_Note>();
        note->SetText(text);
        note->SetTargetDate(target);
        bar.NoteList().AddNote(std::move(note));
    }

    // The plan read from the bytes, then changed as a plan is between saves: bars without
    // serial, a note added after the others.
    std::unique_ptr<TKX_BarDocument> ChangedCopy(const QByteArray &bytes) const
    {
        auto document = NewDocument();
        TKX_PlanFileReader(*document).ReadPlanBytes(bytes);
        TKX_BarNodeItems &bars = document->Layers().GetItem(0)->Bars();
        for (int i : {0, 2, 5})
            bars.GetItem(i)->SetSerial(0);
        AddNote(*bars.GetItem(3), QStringLiteral("neu"), Day(6, 1));
        return document;
    }

    static QByteArray Written(TKX_BarDocument &document)
    {
        return TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    }

    static QStringList Serials(const TKX_BarDocument &document)
    {
        QStringList serials;
        for (const auto &layer : document.Layers())
            for (const auto &bar : layer->Bars())
                serials << FloatToStr(bar->Serial());
        return serials;
    }
};

// What writing makes of a plan changed since it was read (serials of the bars without one, the
// notes' order) is written, and the same plan changed the same way writes the same bytes.
TEST_F(PlanFileWriterTest, ChangedPlanWritesItsNewSerialsAndNotes)
{
    BuildPlanWithNotes();
    const QByteArray saved = Written(m_document);
    ASSERT_TRUE(saved.contains("[NOTIZ4_0]\r\n"));

    auto reference = ChangedCopy(saved);
    const QByteArray want = Written(*reference);
    EXPECT_NE(want, saved); // the new note and serials are written
    EXPECT_TRUE(want.indexOf("NotizText0=neu\r\n") > want.indexOf("[NOTIZ4_0]"));
    auto document = ChangedCopy(saved);
    EXPECT_TRUE(Written(*document) == want);
    EXPECT_EQ(Serials(*document), Serials(*reference));
    EXPECT_EQ(document->Layers().GetItem(0)->Bars().GetItem(3)->NoteList().GetNote(0)->Text(),
              QStringLiteral("neu"));
}

// The progress counts a step for [System], [Projektkopf], each row of a layer and the link
// table, and tells the count once more at the end; a writing that is not asked for it tells
// nothing.
TEST_F(PlanFileWriterTest, ProgressCountsEveryRowOfEveryLayer)
{
    BuildPlan();
    qint64 rows = 0;
    for (const auto &layer : m_document.Layers()) {
        int last = 0;
        for (const auto &bar : layer->Bars())
            last = std::max(last, bar->Row);
        rows += last;
    }
    ASSERT_GT(m_document.Layers().Count(), 2);
    std::vector<qint64> told;
    m_document.OnWhileLoad = [&told](qint64 done) { told.push_back(done); };
    const QByteArray quiet = Written(m_document);
    EXPECT_TRUE(told.empty());

    std::vector<qint64> expected;
    for (qint64 step = 1; step <= rows + 3; ++step)
        expected.push_back(step);
    expected.push_back(rows + 3);
    qint64 steps = 0;
    EXPECT_EQ(TKX_PlanFileWriter(m_document).WritePlanBytes(QString::fromLatin1(kPlanType), false, &steps),
              quiet);
    EXPECT_EQ(steps, rows + 3);
    EXPECT_EQ(told, expected);
}

// A save that takes every bar's values as brought up to date writes what a save that brings
// them all up to date again writes.
TEST_F(PlanFileWriterTest, ValuesKnownToBeUpToDateAreWrittenAsMadeAnew)
{
    BuildPlanWithNotes();
    const QByteArray first = Written(m_document);
    auto loaded = NewDocument();
    TKX_PlanFileReader(*loaded).ReadPlanBytes(first);
    const QByteArray kept = Written(*loaded);
    for (const auto &layer : loaded->Layers())
        for (const auto &bar : layer->Bars()) {
            EXPECT_NE(bar->FieldValues().MadeTextsKey(), 0u);
            bar->FieldValues().SetMadeTextsKey(0);
        }
    EXPECT_TRUE(Written(*loaded) == kept);
    EXPECT_TRUE(kept == first);
}

} // namespace

// A plan large enough to be written on the pool's threads writes the bytes and counts the
// progress one thread does, also when writing makes things on the way (serials, the notes'
// order, the shown texts of formatted values read but not yet taken apart).
TEST_F(PlanFileWriterTest, ALargePlanWrittenOnThreadsGivesTheBytesOfOneThread)
{
    const auto addFormattedColumn = [](TKX_BarDocument &document) {
        TKX_NewColumn column;
        column.Name = QStringLiteral("Formatiert");
        column.Position = -1;
        column.DataType = 6;
        column.Length = 20;
        document.Profile().AddField(column);
    };
    addFormattedColumn(m_document);
    BuildPlan();
    const auto valueNamed = [](TKX_BarNode &bar, const char *name) {
        TKX_CalendarFieldList &values = bar.FieldValues();
        for (int i = 0; i < values.Count(); ++i)
            if (values.At(i)->DisplayName() == QLatin1String(name))
                return values.At(i);
        return static_cast<TKX_CalendarField *>(nullptr);
    };
    const int extra = int(TKX_PlanFileWriter::kBarsForWritingThreads) + 300;
    for (int i = 0; i < extra; ++i) {
        TKX_BarNode *bar = NewBar(Start(3 + i % 3, 1 + i % 27), 1 + i % 5);
        bar->SetActivityText(QString::fromUtf8("Vorgang %1 – Gerüst prüfen").arg(i));
        TKX_CalendarField *remark = valueNamed(*bar, "Bemerkung");
        TKX_CalendarField *formatted = valueNamed(*bar, "Formatiert");
        ASSERT_TRUE(remark && formatted);
        remark->SetValue(QStringLiteral("Los %1").arg(i % 7));
        formatted->SetStoredValue(
            QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}|\\pard\\f0\\fs16\\b Teil %1\\b0  "
                           "Abschnitt %2\\par|}|")
                .arg(i)
                .arg(i % 11));
        AddNote(*bar, QStringLiteral("Notiz %1\r\nzweite Zeile").arg(i), Day(5, 1 + i % 20));
        AddNote(*bar, QStringLiteral("frueher"), Day(4, 1 + i % 20));
    }
    TKX_WorkPool oneThread(0);
    TKX_PlanFileWriter first(m_document);
    first.SetPool(oneThread);
    const QByteArray bytes = first.WritePlanBytes(QString::fromLatin1(kPlanType), false);

    struct Written {
        QByteArray bytes;
        qint64 steps = 0;
        std::vector<qint64> told;
        qint64 answered = -1;       // the size WritePlanTo answers
        qsizetype largestSlice = 0; // of those handed to the sink
    };
    // Read anew, so that the formatted values hold their text as read, then changed as a plan
    // is between saves. Written whole, or slice by slice to a sink.
    const auto write = [&bytes, &addFormattedColumn](TKX_WorkPool &pool, bool toSink = false) {
        std::unique_ptr<TKX_BarDocument> document = NewDocument();
        addFormattedColumn(*document);
        TKX_PlanFileReader(*document).ReadPlanBytes(bytes);
        TKX_BarNodeItems &bars = document->Layers().GetItem(0)->Bars();
        for (int i : {0, 2, 5, 900})
            bars.GetItem(i)->SetSerial(0);
        AddNote(*bars.GetItem(3), QStringLiteral("neu"), Day(6, 1));
        Written written;
        document->OnWhileLoad = [&written](qint64 done) { written.told.push_back(done); };
        TKX_PlanFileWriter writer(*document);
        writer.SetPool(pool);
        if (!toSink) {
            written.bytes = writer.WritePlanBytes(QString::fromLatin1(kPlanType), false, &written.steps);
            return written;
        }
        written.answered = writer.WritePlanTo(
            [&written](const char *data, qsizetype size) {
                EXPECT_GT(size, 0);
                written.bytes.append(data, size);
                written.largestSlice = std::max(written.largestSlice, size);
            },
            QString::fromLatin1(kPlanType), false, &written.steps);
        return written;
    };
    TKX_WorkPool threads(3);
    const Written alone = write(oneThread);
    ASSERT_GT(alone.bytes.size(), bytes.size() / 2);
    EXPECT_TRUE(alone.bytes.contains("Abschnitt 10"));
    for (const auto &[pool, toSink, what] :
         {std::tuple{&threads, false, "threads"}, {&oneThread, true, "one thread, to a sink"},
          {&threads, true, "threads, to a sink"}}) {
        const Written other = write(*pool, toSink);
        EXPECT_TRUE(other.bytes == alone.bytes) << what;
        EXPECT_EQ(other.steps, alone.steps) << what;
        EXPECT_EQ(other.told, alone.told) << what;
        if (!toSink)
            continue;
        EXPECT_EQ(other.answered, alone.bytes.size()) << what;
        // The file is never held whole: it goes in slices of a small part of it.
        EXPECT_LT(other.largestSlice, alone.bytes.size() / 4) << what;
    }
}

// A version 2.0 save holds the day width as a whole number, rounded half to even, also a width
// beyond what an int holds (a damaged file's), which reads back as written.
TEST(PlanFileWriterDayWidth, AVersion20SaveWritesTheDayWidthWhole)
{
    const struct {
        double width;
        const char *line;
    } cases[] = {
        {6, "TagesBreite=6"},
        {6.5, "TagesBreite=6"},
        {7.5, "TagesBreite=8"},
        {1e20, "TagesBreite=1E20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        auto document = NewDocument();
        document->DayWidth = c.width;
        const QByteArray bytes = TKX_PlanFileWriter(*document).WritePlanBytes(QString::fromLatin1(kPlanType), true);
        EXPECT_TRUE(bytes.contains(QByteArray("\r\n") + c.line + "\r\n")) << bytes.toStdString();
        auto read = NewDocument();
        TKX_PlanFileReader(*read).ReadPlanBytes(bytes);
        EXPECT_EQ(read->DayWidth, std::nearbyint(c.width));
    }
}
