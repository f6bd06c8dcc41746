/*
 * Tests filters, which hide the rows of a plan whose bars fail a chain of conditions on column
 * values. The tests climb from one comparison (Matches) through the chain of conditions (Evaluate)
 * to the rows themselves (SetActive), and end with saving and loading the list as a file. The
 * filters live in one list, which the fixture ties to the document so that switching a filter on
 * reaches the rows. The list has at most one active filter in these tests, and switching it off
 * has to give back the visibility the rows had before it.
 */
#include "document/bars/calendar_field_list.h"
#include "document/styles/filter_file_list.h"
#include "foundation/ini_file.h"
#include "foundation/text_codec.h"
#include "document/support/bar_test_fixture.h"
#include "document/support/fake_chart_host.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A plan with columns of each data type: text, whole number, number, date, picture, time.
class FilterTest : public BarFixture
{
protected:
    FilterTest()
    {
        // The last argument is the data type, counted from 0 in the order named above the class.
        // It decides how a condition compares, so 1 makes "Menge" compare as a whole number.
        AddColumn(QStringLiteral("Gewerk"), 0, 0);
        AddColumn(QStringLiteral("Menge"), 0, 1);
        AddColumn(QStringLiteral("Preis"), 0, 2);
        AddColumn(QStringLiteral("Termin"), 0, 3);
        AddColumn(QStringLiteral("Bild"), 0, 4);
        AddColumn(QStringLiteral("Uhrzeit"), 0, 5);
        // Three plain text columns for the tests of the condition chain, which store "1" for true
        // and "0" for false in them.
        AddColumn(QStringLiteral("A"), 0, 0);
        AddColumn(QStringLiteral("B"), 0, 0);
        AddColumn(QStringLiteral("C"), 0, 0);
        m_filters.SetDocument(&m_document);
    }

    // A bar with column values (display name, text), in its own row: the next one, or the row
    // given.
    TKX_BarNode *Bar(std::initializer_list<std::pair<const char *, const char *>> values, int row = 0)
    {
        TKX_BarNode *bar = NewBar(Day(3, 4), 1);
        // Row 0 stands for no row given, as rows count from 1; the bar then keeps the row it got
        // from NewBar.
        if (row > 0)
            bar->SetRow(row);
        // The fields have to be created from the profile first, since the loop below looks them up
        // by display name and uses the result without a null check. A name passed to Bar must
        // therefore be one of the columns added in the constructor.
        bar->FieldValues().CreateFromProfile(&m_document.Profile());
        for (const auto &[name, text] : values)
            Value(bar, name)->SetValue(QString::fromUtf8(text));
        return bar;
    }

    static TKX_CalendarField *Value(TKX_BarNode *bar, const char *name)
    {
        return bar->FieldValues().FindByDisplayName(QString::fromUtf8(name));
    }

    // AddFilter returns an index, which GetItem turns into the filter. Tests keep the reference
    // while they add further filters, so they rely on the list not moving its filters in memory.
    TKX_FilterFile &NewFilter(const QString &name = QStringLiteral("F"))
    {
        return *m_filters.GetItem(m_filters.AddFilter(name, QStringLiteral("ZIVIZAV.KVF")));
    }

    // Rows count from 1, layers from 0.
    bool RowShown(int row, int layer = 0) const { return m_document.Layers().GetItem(layer)->GetRow(row)->Visible(); }

    TKX_FilterFileList m_filters;
};

// Calls the comparison directly, without a filter or a chain, so a failure here points at one
// operator and one data type.
TEST_F(FilterTest, MatchesByOperatorAndDataType)
{
    TKX_BarNode *bar = Bar({{"Gewerk", "Maurerarbeiten"},
                            {"Preis", "1,5"},
                            {"Termin", "15.03.2024"},
                            {"Bild", "x"},
                            {"Uhrzeit", "08:30"},
                            {"Menge", "12"}});
    // Has a field for every column but no value in any, unlike the null field at the end of the
    // test, which stands for a column the bar lacks.
    TKX_BarNode *empty = Bar({});
    struct Case {
        TKX_BarNode *bar;
        const char *column;
        quint8 op;
        const char *value;
        bool match;
    };
    // Several rows would turn out differently if compared as texts: "12" comes before "9", "1,5"
    // before "1.25" and "08:30" before "8.00". They pass only if both sides are read as number or
    // time, with comma and point both taken as decimal sign and point and colon both accepted in a
    // time. Texts compare without regard to letter case, and a longer text is greater than its own
    // beginning.
    const Case table[] = {
        {bar, "Gewerk", foContains, "MAURER", true},
        {bar, "Gewerk", foContains, "maurer", true},
        {bar, "Gewerk", foContains, "", false}, // nothing contains an empty value
        {bar, "Gewerk", foNotContains, "", true},
        {bar, "Gewerk", foNotContains, "Zimmer", true},
        {bar, "Gewerk", foEqual, "maurerARBEITEN", true},
        {bar, "Gewerk", foGreater, "MAURER", true},
        {bar, "Gewerk", foLessOrEqual, "MAURER", false},
        {bar, "Gewerk", foNotEqual, "Maurer", true},
        {bar, "Menge", foGreater, "9", true}, // as numbers, not as texts
        {bar, "Menge", foLess, "9", false},
        {bar, "Menge", foGreaterOrEqual, "12", true},
        {bar, "Menge", foContains, "2", true}, // contains works on every type
        {empty, "Menge", foGreater, "-1", true}, // an empty whole number is 0
        {empty, "Menge", foEqual, "0", true},
        {bar, "Preis", foGreater, "1.25", true},
        {bar, "Preis", foLess, "2", true},
        {bar, "Termin", foLess, "16.03.2024", true},
        {bar, "Termin", foEqual, "15.03.2024", true},
        {bar, "Termin", foGreater, "kein Datum", true}, // no date reads as 0
        {empty, "Termin", foLess, "01.01.2000", true},
        {bar, "Uhrzeit", foGreater, "8.00", true},
        {bar, "Uhrzeit", foLess, "08:00", false},
        {bar, "Bild", foEqual, "x", false}, // pictures compare to nothing
        {bar, "Bild", foContains, "x", true},
    };
    for (const Case &c : table) {
        // Names the row of the table in a failure message, with the operator as its number.
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(c.op) + " " + c.value);
        EXPECT_EQ(TKX_FilterFile::Matches(Value(c.bar, c.column), QString::fromUtf8(c.value), c.op), c.match);
    }
    // A bar without the column has an empty text.
    EXPECT_TRUE(TKX_FilterFile::Matches(nullptr, QString(), foEqual));
    // With no field the text is empty, so it equals an empty value but contains no "a".
    EXPECT_FALSE(TKX_FilterFile::Matches(nullptr, QStringLiteral("a"), foContains));
}

// The connector stored in a condition joins it to the next one, not to the one before. The
// connector of the last condition has nothing to join.
TEST_F(FilterTest, ConditionsChainFromLeftToRight)
{
    // A UND B ODER C is ((A and B) or C), not (A and (B or C)).
    TKX_FilterFile &filter = NewFilter();
    // The column is called "A"; the lower case here also checks that columns are found whatever
    // the letter case. If it were not found, A and B without C would fail.
    filter.AddField(QStringLiteral("a"), 0, false, fcAnd, QStringLiteral("1"), foEqual);
    filter.AddField(QStringLiteral("B"), 1, false, fcOr, QStringLiteral("1"), foEqual);
    filter.AddField(QStringLiteral("C"), 2, false, fcOr, QStringLiteral("1"), foEqual);
    // Runs through all eight combinations, one bit for each column. With bits = 4 only C is true:
    // from left to right (0 and 0) or 1 passes, while 0 and (0 or 1) would fail.
    for (int bits = 0; bits < 8; ++bits) {
        const bool a = bits & 1, b = bits & 2, c = bits & 4;
        TKX_BarNode *bar = Bar({{"A", a ? "1" : "0"}, {"B", b ? "1" : "0"}, {"C", c ? "1" : "0"}});
        EXPECT_EQ(filter.Evaluate(*bar), (a && b) || c) << a << b << c;
    }
    // Listed out of order, the conditions still run by position.
    TKX_FilterFile &shuffled = NewFilter();
    shuffled.AddField(QStringLiteral("C"), 2, false, fcOr, QStringLiteral("1"), foEqual);
    shuffled.AddField(QStringLiteral("B"), 1, false, fcOr, QStringLiteral("1"), foEqual);
    shuffled.AddField(QStringLiteral("A"), 0, false, fcAnd, QStringLiteral("1"), foEqual);
    // By position this gives (0 and 0) or 1, so the bar passes.
    TKX_BarNode *onlyC = Bar({{"A", "0"}, {"B", "0"}, {"C", "1"}});
    EXPECT_TRUE(shuffled.Evaluate(*onlyC));
    // A gap in the positions skips no condition.
    TKX_FilterFile &gap = NewFilter();
    gap.AddField(QStringLiteral("A"), 0, false, fcAnd, QStringLiteral("1"), foEqual);
    gap.AddField(QStringLiteral("C"), 5, false, fcOr, QStringLiteral("1"), foEqual);
    // 1 and 0 fails. If evaluation stopped at the empty position 1, A alone would let the bar
    // pass.
    EXPECT_FALSE(gap.Evaluate(*Bar({{"A", "1"}, {"C", "0"}})));
    // No conditions: every bar passes.
    EXPECT_TRUE(NewFilter().Evaluate(*onlyC));
}

// Positions have to stay without gaps after a deletion, and pointers to the remaining conditions
// have to stay valid.
TEST_F(FilterTest, DeletingAConditionRenumbersTheOnesBehind)
{
    TKX_FilterFile &filter = NewFilter();
    filter.AddField(QStringLiteral("A"), 0, true, fcAnd, QStringLiteral("1"), foEqual);
    filter.AddField(QStringLiteral("B"), 1, false, fcOr, QStringLiteral("2"), foLess);
    TKX_FilterField *last = filter.AddField(QStringLiteral("C"), 2, true, fcOr, QStringLiteral("3"), foGreater);
    EXPECT_EQ(filter.LastField(), last);
    // Counts the conditions added with true as third argument, here A and C.
    EXPECT_EQ(filter.GetVarFieldCount(), 2);
    filter.DeleteField(1);
    ASSERT_EQ(filter.Count(), 2);
    EXPECT_EQ(filter.GetField(0)->Position, 0);
    EXPECT_EQ(filter.GetField(1)->Position, 1);
    // C was at position 2 and moves up to 1 as the same object, so a pointer taken before the
    // deletion still finds it.
    EXPECT_EQ(filter.GetFieldAtPosition(1), last);
    EXPECT_EQ(filter.GetFieldAtPosition(2), nullptr);
    filter.DeleteField(7); // out of range: nothing

    TKX_FilterFile &copy = NewFilter(QStringLiteral("Kopie"));
    // Assign takes over the name too, so the copy is no longer called "Kopie". The count of 2
    // below also shows that the deletion out of range removed nothing.
    copy.Assign(filter);
    EXPECT_EQ(copy.Name, QStringLiteral("F"));
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetField(1)->Spalte, QStringLiteral("C"));
    EXPECT_EQ(copy.GetField(1)->Bedingung, foGreater);
    EXPECT_TRUE(copy.GetField(1)->VarField);
    // A copied condition has to point to the filter that now holds it, not to the one it was
    // copied from.
    EXPECT_EQ(copy.GetField(1)->Filter, &copy);
}

// A row stays visible if its bar passes, or if its bar is a group with a passing bar anywhere
// below it. The groups here stand behind their children in the order of the bars, so one pass that
// looks at each bar only once, front to back, could judge a group before its own members or miss
// the chain upwards.
TEST_F(FilterTest, ApplyHidesFailingRowsInEveryLayerAndKeepsGroupsOfPassingBars)
{
    // The second layer checks that hiding and showing a row happens in each layer alike.
    m_document.Layers().AddItem();
    FakeChartHost chart;
    m_document.SetChart(&chart);
    // A child that passes (row 3) comes before its group (row 2) among the bars, which passes
    // nothing itself; the group's own group (row 1) too. Row 4 fails, row 5 was hidden before
    // and fails, row 6 passes, and the group in row 7 has its passing child (row 8) before it.
    TKX_BarNode *child = Bar({{"Gewerk", "Maurer"}}, 3);
    TKX_BarNode *group = Bar({{"Gewerk", "Rohbau"}}, 2);
    TKX_BarNode *top = Bar({{"Gewerk", "Projekt"}}, 1);
    Bar({{"Gewerk", "Zimmerer"}});
    Bar({{"Gewerk", "Dach"}});
    Bar({{"Gewerk", "Maurer"}});
    TKX_BarNode *laterChild = Bar({{"Gewerk", "Maurer"}}, 8);
    TKX_BarNode *laterGroup = Bar({{"Gewerk", "Ausbau"}}, 7);
    group->SetBarStyle(bkGroup);
    top->SetBarStyle(bkGroup);
    laterGroup->SetBarStyle(bkGroup);
    ASSERT_TRUE(child->SetParentBar(group));
    ASSERT_TRUE(group->SetParentBar(top));
    ASSERT_TRUE(laterChild->SetParentBar(laterGroup));
    // Hidden by hand before the filter runs, so this row has to stay hidden after the filter is
    // switched off.
    for (const auto &layer : m_document.Layers())
        layer->GetRow(5)->SetVisible(false);

    TKX_FilterFile &filter = NewFilter();
    filter.AddField(QStringLiteral("Gewerk"), 0, false, fcOr, QStringLiteral("maurer"), foContains);
    filter.SetActive(true);
    EXPECT_TRUE(filter.Active());
    EXPECT_EQ(m_filters.GetActiveFilterName(), QStringLiteral("F"));
    // Rows 1 and 2 stay for the child in row 3, and row 7 for the child in row 8. Row 9 has no bar
    // at all and stays visible, since there is nothing in it that could fail.
    const bool shown[] = {true, true, true, false, false, true, true, true, true};
    for (int row = 1; row <= 9; ++row)
        for (int layer = 0; layer < 2; ++layer)
            EXPECT_EQ(RowShown(row, layer), shown[row - 1]) << "row " << row << " layer " << layer;
    // The mark is set in the second layer as well, and must be gone from every row once the filter
    // is off.
    EXPECT_TRUE(m_document.Layers().GetItem(1)->GetRow(4)->Filtered);
    EXPECT_EQ(chart.updateGridRows, 2);

    filter.SetActive(false);
    EXPECT_FALSE(filter.Active());
    EXPECT_EQ(m_filters.GetActiveFilterName(), QString());
    for (int row = 1; row <= 9; ++row)
        for (int layer = 0; layer < 2; ++layer) {
            // Only row 5 stays hidden; every other row comes back, in both layers.
            EXPECT_EQ(RowShown(row, layer), row != 5) << "row " << row << " layer " << layer;
            EXPECT_FALSE(m_document.Layers().GetItem(layer)->GetRow(row)->Filtered);
        }
    // The chart is local to this test while the document belongs to the fixture and outlives it,
    // so the document must let go of the pointer before the chart is destroyed.
    m_document.SetChart(nullptr);
}

// Checks that the place of a bar among the bars and the number of its row are never mixed up, and
// that a group is found however far it is from its members.
TEST_F(FilterTest, GroupsAreKeptAcrossManyBarsWhateverTheirPlace)
{
    // Many bars, so that a group and its members lie far apart among them: the bars of rows
    // 51, 151, ... pass; the one of row 51 (the 51st bar) belongs to the group in row 31 (the
    // last bar), which belongs to the group in row 21 (the 301st bar). The bars they swapped
    // rows with stand in rows 301 and 600.
    constexpr int count = 600;
    // The rows must exist before bars are put into them, up to row 600.
    m_document.SetRowCount(count);
    std::vector<int> rows(count);
    for (int i = 0; i < count; ++i)
        rows[size_t(i)] = i + 1;
    // After the swaps bars[20] is in row 301, bars[300] in row 21, bars[30] in row 600 and
    // bars[599] in row 31.
    std::swap(rows[20], rows[300]);
    std::swap(rows[30], rows[599]);
    std::vector<TKX_BarNode *> bars;
    // The remainder 50 picks bars 50, 150, 250, 350, 450 and 550, six in all.
    for (int i = 0; i < count; ++i)
        bars.push_back(Bar({{"Gewerk", i % 100 == 50 ? "Maurer" : "Zimmerer"}}, rows[size_t(i)]));
    bars[599]->SetBarStyle(bkGroup);
    bars[300]->SetBarStyle(bkGroup);
    ASSERT_TRUE(bars[50]->SetParentBar(bars[599]));
    ASSERT_TRUE(bars[599]->SetParentBar(bars[300]));

    TKX_FilterFile &filter = NewFilter();
    filter.AddField(QStringLiteral("Gewerk"), 0, false, fcOr, QStringLiteral("Maurer"), foEqual);
    filter.SetActive(true);
    int shown = 0;
    for (int row = 1; row <= count; ++row)
        shown += RowShown(row);
    // Six passing bars and the two groups above the first of them.
    EXPECT_EQ(shown, 6 + 2);
    EXPECT_TRUE(RowShown(51));
    EXPECT_TRUE(RowShown(551));
    EXPECT_TRUE(RowShown(31));
    EXPECT_TRUE(RowShown(21));
    // bars[300] is the 301st bar and bars[599] the 600th. If their places were taken for row
    // numbers, rows 301 and 600, or row 300 when off by one, would be shown instead of rows 21 and
    // 31.
    EXPECT_FALSE(RowShown(301));
    EXPECT_FALSE(RowShown(600));
    EXPECT_FALSE(RowShown(300));
    filter.SetActive(false);
    // The assertion ends the test at the first hidden row instead of reporting up to 600 of them.
    for (int row = 1; row <= count; ++row)
        ASSERT_TRUE(RowShown(row)) << row;
}

TEST_F(FilterTest, SwitchingAnotherFilterOnFirstShowsTheRowsOfTheActiveOne)
{
    Bar({{"Gewerk", "Maurer"}});
    Bar({{"Gewerk", "Zimmerer"}});
    TKX_FilterFile &maurer = NewFilter(QStringLiteral("Maurer"));
    maurer.AddField(QStringLiteral("Gewerk"), 0, false, fcOr, QStringLiteral("Maurer"), foEqual);
    TKX_FilterFile &zimmerer = NewFilter(QStringLiteral("Zimmerer"));
    zimmerer.AddField(QStringLiteral("Gewerk"), 0, false, fcOr, QStringLiteral("Zimmerer"), foEqual);

    maurer.SetActive(true);
    EXPECT_TRUE(RowShown(1));
    EXPECT_FALSE(RowShown(2));
    // The first filter is not switched off by hand. Row 2 was hidden by it and can only come back
    // because its effect is undone before the new filter hides anything.
    zimmerer.SetActive(true);
    EXPECT_FALSE(maurer.Active());
    EXPECT_FALSE(RowShown(1));
    EXPECT_TRUE(RowShown(2));
    // Applying the active filter again gives the same rows.
    zimmerer.SetActive(true);
    EXPECT_FALSE(RowShown(1));
    EXPECT_TRUE(RowShown(2));
    m_filters.DeactivateAll();
    // Row 1 comes back although the filter was applied twice, so the second run did not mistake a
    // row hidden by the first for one hidden beforehand.
    EXPECT_TRUE(RowShown(1));
    EXPECT_TRUE(RowShown(2));
}

TEST_F(FilterTest, FiltersOfTheCurrentProfile)
{
    // The profile has a path and lower case while the filters store a bare file name in varying
    // case, so the match must ignore both.
    m_document.Profile().SetFileName(QStringLiteral("/profile/zivizav.kvf"));
    m_filters.AddFilter(QStringLiteral("Maurer"), QStringLiteral("ZIVIZAV.KVF"));
    m_filters.AddFilter(QStringLiteral("Alle"), QStringLiteral("PROJEKT.KVF"));
    m_filters.AddFilter(QStringLiteral("beton"), QStringLiteral("Zivizav.kvf"));
    EXPECT_EQ(m_filters.AddedCount(), 3);
    EXPECT_EQ(m_filters.LastAdded(), m_filters.GetItem(2));
    EXPECT_EQ(m_filters.CountForProfile(), 2);
    // Counts from 0 among the filters of this profile only: "Alle" at index 1 belongs to another
    // one, so number 1 is the filter at index 2.
    EXPECT_EQ(m_filters.GetForProfile(1), m_filters.GetItem(2));
    EXPECT_EQ(m_filters.GetForProfile(2), nullptr);
    // The names are collected on request, so this call has to come before NameList is read.
    m_filters.UpdateNameList();
    ASSERT_EQ(m_filters.NameList().size(), 2u);
    // Sorted without regard to letter case; by character code the capital M would come before the
    // small b.
    EXPECT_EQ(m_filters.NameList()[0].first, QStringLiteral("beton"));
    EXPECT_EQ(m_filters.NameList()[1].second, m_filters.GetItem(0));

    TKX_FilterFile &twin = *m_filters.GetItem(m_filters.AddFilter(QStringLiteral("Maurer"), QStringLiteral("ZIVIZAV.KVF")));
    EXPECT_TRUE(m_filters.NameExists(twin));
    // Here the letter case of the profile file does count, unlike in CountForProfile: after this
    // change the twin no longer has the same name and profile as the first filter.
    twin.ProfileFile = QStringLiteral("zivizav.kvf");
    EXPECT_FALSE(m_filters.NameExists(twin));
    // A filter is not counted as a duplicate of itself.
    EXPECT_FALSE(m_filters.NameExists(*m_filters.GetItem(1)));
    m_filters.Clear();
    EXPECT_EQ(m_filters.Count(), 0);
    EXPECT_EQ(m_filters.AddedCount(), 0);
}

// Gives each test a directory of its own, which QTemporaryDir deletes together with the fixture.
class FilterFileTest : public FilterTest
{
protected:
    QString Path() const { return m_dir.filePath(QStringLiteral("BRENT.FLT")); }
    QTemporaryDir m_dir;
};

TEST_F(FilterFileTest, FiltersRoundTripThroughTheFile)
{
    TKX_FilterFile &a = NewFilter(QStringLiteral("Maurer und Beton"));
    a.AddField(QStringLiteral("Gewerk"), 0, false, fcAnd, QStringLiteral("Maurer"), foContains);
    // The spaces around 12 have to survive saving and loading.
    a.AddField(QStringLiteral("Menge"), 1, true, fcOr, QStringLiteral(" 12 "), foGreaterOrEqual);
    NewFilter(QStringLiteral("leer"));
    // Saving and loading take no argument and use this path, so it has to be set first.
    m_filters.Path = Path();
    ASSERT_TRUE(m_filters.SaveToFile());

    const TKX_IniFile ini(Path());
    // Each filter has a section FILEn, followed by one section FIELDn_m for each condition. The
    // filter without conditions still gets its own FILE1.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("FILE0"), QStringLiteral("FIELD0_0"),
                                               QStringLiteral("FIELD0_1"), QStringLiteral("FILE1")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("FIELD0_1"), QStringLiteral("VarField")), QStringLiteral("1"));
    // The operator is stored as its number.
    EXPECT_EQ(ini.ReadString(QStringLiteral("FIELD0_1"), QStringLiteral("Bedingung")), QStringLiteral("4"));

    // Loading works without SetDocument, as the list only reads the filters and applies none.
    TKX_FilterFileList loaded;
    loaded.Path = Path();
    loaded.LoadFromFile();
    ASSERT_EQ(loaded.Count(), 2);
    const TKX_FilterFile &la = *loaded.GetItem(0);
    EXPECT_EQ(la.Name, QStringLiteral("Maurer und Beton"));
    EXPECT_EQ(la.ProfileFile, QStringLiteral("ZIVIZAV.KVF"));
    ASSERT_EQ(la.Count(), 2);
    const TKX_FilterField &f = *la.GetField(1);
    EXPECT_EQ(f.Spalte, QStringLiteral("Menge"));
    EXPECT_EQ(f.Position, 1);
    EXPECT_EQ(f.Bedingung, foGreaterOrEqual);
    EXPECT_EQ(f.Value, QStringLiteral(" 12 "));
    EXPECT_EQ(f.UndOder, fcOr);
    EXPECT_TRUE(f.VarField);
    EXPECT_EQ(loaded.GetItem(1)->Count(), 0);
}

TEST_F(FilterFileTest, ReadingStopsAtTheFirstMissingNumberAndTakesDefaults)
{
    // There is no FIELD0_1 and no FILE1, so the column "verloren" and the filter C are never
    // reached.
    ASSERT_TRUE(WriteTextFileLines(Path(), {QStringLiteral("[FILE0]"), QStringLiteral("FileName=A"),
                                            QStringLiteral("[FIELD0_0]"), QStringLiteral("Bedingung=9"),
                                            QStringLiteral("[FIELD0_2]"), QStringLiteral("Spalte=verloren"),
                                            QStringLiteral("[FILE2]"), QStringLiteral("FileName=C")}));
    // A name differing in letter case finds the file.
    m_filters.Path = m_dir.filePath(QStringLiteral("brent.flt"));
    m_filters.LoadFromFile();
    ASSERT_EQ(m_filters.Count(), 1);
    const TKX_FilterFile &filter = *m_filters.GetItem(0);
    EXPECT_EQ(filter.ProfileFile, QString());
    ASSERT_EQ(filter.Count(), 1);
    // 9 is no valid operator and falls back to foEqual; the connector and the variable mark, which
    // have no line in the file, take their defaults.
    EXPECT_EQ(filter.GetField(0)->Bedingung, foEqual);
    EXPECT_EQ(filter.GetField(0)->UndOder, fcAnd);
    EXPECT_FALSE(filter.GetField(0)->VarField);

    TKX_FilterFileList none;
    none.Path = m_dir.filePath(QStringLiteral("fehlt.flt"));
    // A missing file leaves the list empty.
    none.LoadFromFile();
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(FilterFileTest, FailedSaveReportsAndKeepsTheFilters)
{
    NewFilter(QStringLiteral("Neu"));
    // The directory "fehlt" does not exist, so the file cannot be created.
    m_filters.Path = m_dir.filePath(QStringLiteral("fehlt/BRENT.FLT"));
    EXPECT_FALSE(m_filters.SaveToFile());
    EXPECT_EQ(m_filters.Count(), 1);
    // The fixture's prompt records the message, so the test can check that exactly one appeared
    // and that it names the path.
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().text,
              QStringLiteral("Kann nicht in Datei <%1> schreiben. Möglicherweise haben Sie nicht genügend "
                             "Benutzerrechte!")
                  .arg(m_filters.Path));
    EXPECT_EQ(m_prompt.Log().front().buttons, 0);
}

} // namespace
