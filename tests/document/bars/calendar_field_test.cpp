#include "document/bars/calendar_field_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/profiles/profil_def.h"
#include "document/support/fake_chart_host.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// A profile with columns of the given internal names (display name "C" + name).
void AddColumns(TKX_ProfilDef &profile, std::initializer_list<const char *> names, int dataType = 0)
{
    for (const char *name : names) {
        auto column = std::make_unique<TKX_ProfilField>(&profile);
        column->SetIntName(QString::fromLatin1(name));
        column->SetName(QStringLiteral("C") + QString::fromLatin1(name));
        column->SetDataType(dataType);
        profile.AddField(std::move(column));
    }
}

QStringList IntNames(const TKX_CalendarFieldList &list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.At(i)->IntName();
    return names;
}

TEST(CalendarFieldTest, PlainValuesAreStoredWithTheirFontTag)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1"});
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    TKX_CalendarField &value = *list.At(0);
    struct Case {
        const char *what;
        QString input;
        QString wantValue;
        QString wantPlain;
    } cases[] = {
        {"plain text takes the default font", QStringLiteral("Beton"),
         QStringLiteral("Beton{FONT ;Arial;8;0;}"), QStringLiteral("Beton")},
        {"own tag is kept", QStringLiteral("Beton{FONT ;Arial;9;255;fsBold,fsUnderline}"),
         QStringLiteral("Beton{FONT ;Arial;9;255;fsBold,fsUnderline}"), QStringLiteral("Beton")},
        {"two lines become one", QStringLiteral("a\r\nb"),
         QStringLiteral("a b{FONT ;Arial;9;255;fsBold,fsUnderline}"), QStringLiteral("a b")},
        {"empty clears", QString(), QString(), QString()},
        {"only a tag clears", QStringLiteral("{FONT ;Arial;8;0;}"), QString(), QString()},
        {"a tag without a name keeps the font's name", QStringLiteral("Kies{FONT ;;10;0;}"),
         QStringLiteral("Kies{FONT ;Arial;10;0;}"), QStringLiteral("Kies")},
        {"blanks and a line break around a tagged text",
         QStringLiteral("  a\r\nb  {FONT ;Tahoma;8;0;fsItalic}"),
         QStringLiteral("a b{FONT ;Tahoma;8;0;fsItalic}"), QStringLiteral("a b")},
        {"an earlier tag is text", QStringLiteral("x{FONT y{FONT ;Arial;7;0;}"),
         QStringLiteral("x{FONT y{FONT ;Arial;7;0;}"), QStringLiteral("x{FONT y")},
    };
    for (const Case &c : cases) {
        value.SetValue(c.input);
        EXPECT_EQ(value.Value(), c.wantValue) << c.what;
        EXPECT_EQ(value.PlainText(), c.wantPlain) << c.what;
        EXPECT_EQ(value.GetText(), c.wantPlain) << c.what;
    }
}

// Tags are kept per font; more fonts than are kept in turn still give each its own tag, and
// every stored value is exactly as long as its text.
TEST(CalendarFieldTest, EveryFontGetsItsOwnTagAndValuesCarryNoSpareRoom)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1"});
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    TKX_CalendarField &value = *list.At(0);
    struct Font {
        const char *name;
        int size;
        TColor color;
        int style;
    } fonts[] = {{"Arial", 8, 0, 0},     {"Arial", 9, 0, 0},         {"Arial", 8, 255, 0}, {"Arial", 8, 0, 1},
                 {"Courier", 8, 0, 0},   {"Arial", 8, 0, 1 | 2 | 4}, {"", 0, 0, 0},        {"Times", 12, 16711680, 8}};
    for (int round = 0; round < 2; ++round) {
        for (const Font &f : fonts) {
            const QString name = QString::fromLatin1(f.name);
            const QString tag = MakeFontTag(QString(), name, f.size, f.color, f.style);
            EXPECT_EQ(TKX_CalendarField::FontTagOf(name, f.size, f.color, f.style), tag) << f.name << f.size;
            value.SetValue(QStringLiteral("Text ") + QString::number(f.size) + tag);
            EXPECT_EQ(value.Value().capacity(), value.Value().size()) << f.name << f.size;
        }
    }
}

TEST(CalendarFieldTest, FormattedTextKeepsRtfAndShowsItsText)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1"}, 6);
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    TKX_CalendarField &value = *list.At(0);
    value.SetValue(QStringLiteral("Zeile 1|Zeile 2"));
    EXPECT_TRUE(value.Value().startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_EQ(value.RichText(), QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(value.PlainText(), QStringLiteral("Zeile 1 Zeile 2"));
    EXPECT_EQ(value.GetText(), value.Value());
    // Normalising what we wrote gives the same text again.
    const QString once = value.Value();
    value.SetValue(once);
    EXPECT_EQ(value.RichText(), QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_DOUBLE_EQ(value.GetAverageFontSize(), 8.0);
}

TEST(CalendarFieldTest, EveryColumnGetsAValueInNumberOrder)
{
    struct Case {
        std::initializer_list<const char *> columns;
        QStringList want;
    } cases[] = {
        // Columns numbered above the column count keep their values too.
        {{"Spalte1", "Spalte2", "Spalte4"}, {"Spalte1", "Spalte2", "Spalte4"}},
        {{"Spalte4", "Spalte1", "Spalte2", "Spalte3"}, {"Spalte1", "Spalte2", "Spalte3", "Spalte4"}},
        {{"Spalte12", "Spalte3"}, {"Spalte3", "Spalte12"}},
        {{"Anders", "Spalte2"}, {"Spalte2", "Anders"}},
    };
    for (const Case &c : cases) {
        TKX_ProfilDef profile;
        AddColumns(profile, c.columns);
        TKX_CalendarFieldList list;
        list.CreateFromProfile(&profile);
        EXPECT_EQ(IntNames(list), c.want);
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(profile.GetField(list.At(i)->FieldIndex())->IntName(), list.At(i)->IntName());
    }
}

TEST(CalendarFieldTest, ValuesOfOneProfileShareTheirNamesAndFollowAChangedProfile)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte2", "Spalte1"}, 6);
    TKX_CalendarFieldList first;
    first.CreateFromProfile(&profile);
    TKX_CalendarFieldList second;
    second.CreateFromProfile(&profile);
    // One copy of each name for all bars.
    EXPECT_EQ(first.At(0)->IntName().constData(), second.At(0)->IntName().constData());
    EXPECT_EQ(second.At(1)->DisplayName(), QStringLiteral("CSpalte2"));
    EXPECT_EQ(second.At(1)->DataType(), 6);

    // A renamed column and a changed data type: lists made now take them, lists made before
    // keep the names they were made with.
    profile.GetField(0)->SetIntName(QStringLiteral("Spalte3"));
    profile.GetField(0)->SetName(QStringLiteral("Drei"));
    profile.GetField(1)->SetDataType(0);
    TKX_CalendarFieldList third;
    third.CreateFromProfile(&profile);
    EXPECT_EQ(IntNames(third), QStringList({QStringLiteral("Spalte1"), QStringLiteral("Spalte3")}));
    EXPECT_EQ(third.At(1)->DisplayName(), QStringLiteral("Drei"));
    EXPECT_EQ(third.At(0)->DataType(), 0);
    EXPECT_EQ(third.At(1)->FieldIndex(), 0);
    EXPECT_EQ(IntNames(first), QStringList({QStringLiteral("Spalte1"), QStringLiteral("Spalte2")}));
    EXPECT_EQ(first.FindByName(QStringLiteral("spalte2")), first.At(1));

    // A copied list has the names of its source; a value outside a list has none.
    TKX_CalendarFieldList copy;
    copy.Assign(first);
    EXPECT_EQ(IntNames(copy), IntNames(first));
    EXPECT_EQ(copy.At(1)->DisplayName(), QStringLiteral("CSpalte2"));
    EXPECT_TRUE(TKX_CalendarField().IntName().isEmpty());
}

// The lists of one document share one layout of its columns, also when lists of another
// document are made in between and when bars are made on several threads; a changed column gives
// the lists made afterwards a layout of their own and leaves the others theirs.
TEST(CalendarFieldTest, ListsOfOneDocumentShareOneLayout)
{
    TKX_BarDocument first;
    TKX_BarDocument second;
    AddColumns(first.Profile(), {"Spalte1", "Spalte2"});
    AddColumns(second.Profile(), {"Spalte1"});
    auto listOf = [](TKX_BarDocument &document) {
        auto list = std::make_unique<TKX_CalendarFieldList>(&document);
        list->CreateFromProfile(&document.Profile());
        return list;
    };
    // The name of the first column as the layout holds it: one string for lists sharing it.
    auto slotName = [](const TKX_CalendarFieldList &list) { return &list.At(0)->IntName(); };
    const auto a = listOf(first);
    const auto b = listOf(second);
    const auto c = listOf(first);
    EXPECT_EQ(slotName(*a), slotName(*c));
    EXPECT_NE(slotName(*a), slotName(*b));

    std::vector<std::unique_ptr<TKX_CalendarFieldList>> made(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < made.size(); ++i)
        threads.emplace_back([&, i] { made[i] = listOf(i % 2 ? second : first); });
    for (std::thread &thread : threads)
        thread.join();
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(slotName(*made[i]), slotName(i % 2 ? *b : *a)) << i;
        EXPECT_EQ(made[i]->Count(), i % 2 ? 1 : 2) << i;
    }

    first.Profile().GetField(1)->SetName(QStringLiteral("Zwei"));
    const auto d = listOf(first);
    EXPECT_NE(slotName(*d), slotName(*a));
    EXPECT_EQ(d->At(1)->DisplayName(), QStringLiteral("Zwei"));
    EXPECT_EQ(a->At(1)->DisplayName(), QStringLiteral("CSpalte2"));
    EXPECT_EQ(slotName(*listOf(first)), slotName(*d));
}

TEST(CalendarFieldTest, LookupsByNameAndKind)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1", "Spalte2", "Spalte3"});
    profile.GetField(2)->SetLink(13);
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    EXPECT_EQ(list.FindByName(QStringLiteral("SPALTE3")), list.At(2));
    EXPECT_EQ(list.FindByDisplayName(QStringLiteral("cspalte2")), list.At(1));
    EXPECT_EQ(list.FindByType(13), list.At(2));
    EXPECT_EQ(list.IndexOfType(13), 2);
    EXPECT_EQ(list.IndexOfLinkKind(13), 2);
    EXPECT_EQ(list.FindByType(14), nullptr);
    EXPECT_EQ(list.FindByName(QStringLiteral("Spalte9")), nullptr);
    // The kind is looked up in the columns, as each value's own GetFieldType() gives it, and
    // follows a column's kind changed in the profile.
    const auto firstOfKind = [&list](int kind) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.At(i)->GetFieldType() == kind)
                return i;
        return -1;
    };
    profile.GetField(1)->SetLink(13);
    for (int kind : {0, 13, 14}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(list.IndexOfLinkKind(kind), firstOfKind(kind));
    }
    EXPECT_EQ(list.IndexOfLinkKind(13), 1);
    EXPECT_EQ(list.IndexOfLinkKind(0), 0);
}

// The place of each kind is kept between lookups: it follows every change of the columns, also
// after the change count was cleared on saving, and lists of another profile asked in between.
TEST(CalendarFieldTest, PlacesOfLinkKindsFollowEveryChangeOfTheColumns)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1", "Spalte2", "Spalte3", "Spalte4"});
    profile.GetField(1)->SetLink(1);
    profile.GetField(2)->SetLink(2);
    profile.GetField(3)->SetLink(13);
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    TKX_ProfilDef other;
    AddColumns(other, {"Spalte1", "Spalte2"});
    other.GetField(0)->SetLink(13);
    TKX_CalendarFieldList otherList;
    otherList.CreateFromProfile(&other);
    struct Step {
        const char *what;
        std::function<void()> change;
        std::vector<std::pair<int, int>> want; // kind, place (-1: none)
    } steps[] = {
        {"as made", [] {}, {{0, 0}, {1, 1}, {2, 2}, {13, 3}, {14, -1}}},
        {"a kind given to an earlier column", [&] { profile.GetField(0)->SetLink(13); },
         {{0, -1}, {1, 1}, {13, 0}}},
        {"the count cleared, then a kind taken away",
         [&] {
             profile.ClearAllChanged();
             profile.GetField(0)->SetLink(0);
         },
         {{0, 0}, {13, 3}}},
        {"the count cleared, then a column made a copy of another",
         [&] {
             profile.ClearAllChanged();
             profile.GetField(1)->Assign(*profile.GetField(2));
         },
         {{1, -1}, {2, 1}}},
        {"a column removed", [&] { profile.DeleteByName(QStringLiteral("CSpalte4")); },
         {{0, 0}, {2, 1}, {13, -1}}},
    };
    const auto firstOfKind = [](const TKX_CalendarFieldList &values, int kind) {
        for (int i = 0; i < values.Count(); ++i)
            if (values.At(i)->GetFieldType() == kind)
                return i;
        return -1;
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        for (const auto &[kind, place] : step.want)
            EXPECT_EQ(list.IndexOfLinkKind(kind), place) << kind;
        EXPECT_EQ(otherList.IndexOfLinkKind(13), 0);
        EXPECT_EQ(otherList.IndexOfLinkKind(1), -1);
        // The list's places are those kept when the next change comes.
        for (int kind = -1; kind <= 70; ++kind) {
            EXPECT_EQ(list.IndexOfLinkKind(kind), firstOfKind(list, kind)) << kind;
            EXPECT_EQ(list.FindByType(kind), firstOfKind(list, kind) < 0 ? nullptr : list.At(firstOfKind(list, kind)))
                << kind;
        }
    }
}

// Lookups in any order, as a file names the values of bar after bar, and across lists of
// other profiles: each finds the first column of the name, also where two columns share it.
TEST(CalendarFieldTest, LookupsByNameInAnyOrderFindTheFirstColumnOfTheName)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1", "Spalte2", "Notiz", "NOTIZ", "Spalte3"});
    TKX_ProfilDef other;
    AddColumns(other, {"Notiz", "Spalte2"});
    TKX_CalendarFieldList first;
    first.CreateFromProfile(&profile);
    TKX_CalendarFieldList second;
    second.CreateFromProfile(&profile);
    TKX_CalendarFieldList third;
    third.CreateFromProfile(&other);
    // Columns in number order, then the others: Spalte1, Spalte2, Spalte3, Notiz, NOTIZ; and
    // Spalte2, Notiz.
    struct Case {
        const TKX_CalendarFieldList *list;
        const char *name;
        int want; // -1: none
    } cases[] = {
        {&first, "Spalte1", 0},  {&first, "Spalte2", 1},  {&first, "Spalte3", 2}, {&first, "notiz", 3},
        {&second, "Spalte1", 0}, {&second, "Spalte2", 1}, {&second, "spalte3", 2}, {&second, "NOTIZ", 3},
        {&third, "Spalte2", 0},  {&third, "Notiz", 1},    {&third, "Spalte3", -1}, {&first, "Spalte3", 2},
        {&first, "Notiz", 3},    {&first, "Notiz", 3},    {&first, "Spalte", -1},  {&first, "", -1},
        {&second, "Spalte2", 1}, {&second, "Spalte1", 0}, {&second, "Spalte1", 0}, {&third, "notiz", 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(testing::Message() << i << " " << c.name);
        EXPECT_EQ(c.list->FindByName(QString::fromLatin1(c.name)), c.want < 0 ? nullptr : c.list->At(c.want));
    }
}

// Every column of a profile gets a value, also past the 32,767th; each value knows its list and
// column, and reading past the last finds nothing.
TEST(CalendarFieldTest, EveryColumnOfAProfileGetsAValue)
{
    constexpr int kColumns = 0x8000 + 2;
    TKX_ProfilDef profile;
    for (int i = 0; i < kColumns; ++i) {
        auto column = std::make_unique<TKX_ProfilField>(&profile);
        column->SetIntName(QStringLiteral("Spalte%1").arg(i));
        column->SetPosition(i); // placed here: adding it searches none of the others
        profile.AddField(std::move(column));
    }
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    ASSERT_EQ(list.Count(), kColumns);
    for (const int index : {0, 0x7FFE, 0x7FFF, kColumns - 1}) {
        TKX_CalendarField &value = *list.At(index);
        EXPECT_EQ(value.List(), &list) << index;
        EXPECT_EQ(value.IntName(), QStringLiteral("Spalte%1").arg(index));
        EXPECT_EQ(value.GetProfileField(), profile.GetField(index)) << index;
        value.SetCellHeight(100 + index % 1000);
        EXPECT_EQ(value.CellHeight(), 100 + index % 1000) << index;
    }
    EXPECT_EQ(list.At(1)->CellHeight(), 0);
    EXPECT_EQ(list.GetItem(kColumns), nullptr);
    EXPECT_EQ(list.FindByName(QStringLiteral("Spalte%1").arg(kColumns)), nullptr);
    EXPECT_EQ(list.FindByName(QStringLiteral("Spalte%1").arg(kColumns - 1)), list.At(kColumns - 1));
}

TEST(CalendarFieldTest, ValueOfADeletedColumnIsNotShown)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1", "Spalte2"});
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    ASSERT_TRUE(profile.DeleteByIntName(QStringLiteral("Spalte2")));
    TKX_CalendarField *value = list.GetItem(1);
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->Shown());
    EXPECT_EQ(value->GetDataType(), 7);
    EXPECT_TRUE(list.GetItem(0)->Shown());
}

TEST(CalendarFieldTest, AssignValuesMatchesByInternalName)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1", "Spalte2"});
    TKX_CalendarFieldList source;
    source.CreateFromProfile(&profile);
    source.At(1)->SetValue(QStringLiteral("zwei"));
    TKX_ProfilDef other;
    AddColumns(other, {"Spalte2", "Spalte5"});
    TKX_CalendarFieldList target;
    target.CreateFromProfile(&other);
    target.AssignValues(source);
    EXPECT_EQ(target.FindByName(QStringLiteral("Spalte2"))->PlainText(), QStringLiteral("zwei"));
    EXPECT_TRUE(target.FindByName(QStringLiteral("Spalte5"))->PlainText().isEmpty());

    TKX_CalendarFieldList copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.At(1)->PlainText(), QStringLiteral("zwei"));
    EXPECT_EQ(copy.At(1)->List(), &copy);
}

// A value without own font takes the chart's default cell font; Arial 8 black without a chart
// or when the chart names none.
TEST(CalendarFieldTest, ValuesWithoutFontTakeTheChartsCellFont)
{
    struct Case {
        const char *what;
        bool chart;
        const char *cellFont;
        QString want;
    } cases[] = {
        {"chart font", true, "Tahoma;9;clRed;Fett", QStringLiteral("Beton{FONT ;Tahoma;9;255;fsBold}")},
        {"chart without font", true, "", QStringLiteral("Beton{FONT ;Arial;8;0;}")},
        {"no chart", false, "Tahoma;9;clRed;Fett", QStringLiteral("Beton{FONT ;Arial;8;0;}")},
    };
    for (const Case &c : cases) {
        TKX_BarDocument document;
        FakeChartHost chart;
        chart.defaultCellFont = QString::fromLatin1(c.cellFont);
        if (c.chart)
            document.SetChart(&chart);
        TKX_ProfilDef profile;
        AddColumns(profile, {"Spalte1"});
        TKX_CalendarFieldList list(&document);
        list.CreateFromProfile(&profile);
        list.At(0)->SetValue(QStringLiteral("Beton"));
        EXPECT_EQ(list.At(0)->Value(), c.want) << c.what;
        // A value's own font stays its own.
        list.At(0)->SetValue(QStringLiteral("Kies{FONT ;Arial;12;0;}"));
        EXPECT_EQ(list.At(0)->Value(), QStringLiteral("Kies{FONT ;Arial;12;0;}")) << c.what;
        document.SetChart(nullptr);
    }
}

// Setting the font, the plain text or the data type alone changes no other text of the value:
// its stored form stays as it was until the value is set again.
TEST(CalendarFieldTest, FontPlainTextAndDataTypeAloneKeepTheOtherTexts)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1"});
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    TKX_CalendarField &value = *list.At(0);
    value.SetValue(QStringLiteral("Beton{FONT ;Arial;8;0;}"));

    value.SetFont(QStringLiteral("Tahoma"), 10, 255, 1);
    EXPECT_EQ(value.Value(), QStringLiteral("Beton{FONT ;Arial;8;0;}"));
    EXPECT_EQ(value.PlainText(), QStringLiteral("Beton"));
    EXPECT_EQ(value.OwnFontTag(), QStringLiteral("{FONT ;Tahoma;10;255;fsBold}"));
    value.Refresh();
    EXPECT_EQ(value.Value(), QStringLiteral("Beton{FONT ;Arial;8;0;}")); // the tag's font is taken
    value.SetFont(QStringLiteral("Tahoma"), 10, 255, 1);
    value.SetValue(QStringLiteral("Kies"));
    EXPECT_EQ(value.Value(), QStringLiteral("Kies{FONT ;Tahoma;10;255;fsBold}"));

    value.SetPlainText(QStringLiteral(" a\r\nb "));
    EXPECT_EQ(value.PlainText(), QStringLiteral("a b"));
    EXPECT_EQ(value.Value(), QStringLiteral("Kies{FONT ;Tahoma;10;255;fsBold}"));
    EXPECT_EQ(value.GetText(), QStringLiteral("a b"));

    value.SetDataType(6);
    EXPECT_EQ(value.Value(), QStringLiteral("Kies{FONT ;Tahoma;10;255;fsBold}"));
    EXPECT_EQ(value.GetText(), value.Value());
    EXPECT_EQ(value.PlainText(), QStringLiteral("a b"));
    value.SetDataType(0);
    EXPECT_EQ(value.Value(), QStringLiteral("Kies{FONT ;Tahoma;10;255;fsBold}"));
    EXPECT_EQ(value.PlainText(), QStringLiteral("a b"));
    EXPECT_TRUE(value.RichText().isEmpty());

    // A copy carries the same texts.
    TKX_CalendarFieldList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.At(0)->Value(), QStringLiteral("Kies{FONT ;Tahoma;10;255;fsBold}"));
    EXPECT_EQ(copy.At(0)->PlainText(), QStringLiteral("a b"));
    // Setting the value again stores it with its plain text and tag.
    value.SetValue(value.Value());
    EXPECT_EQ(value.PlainText(), QStringLiteral("Kies"));
}

// Formatted text as a file stores it shows the same texts, whether they are asked for before
// or after the bar's values are brought up to date; a formatted value that shows nothing is
// normalised then, as Refresh does it.
TEST(CalendarFieldTest, StoredFormattedTextShowsItsTextsWhenAskedFor)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1", "Spalte2"}, 6);
    const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs16 Zeile 1\\par Zeile\\~2\\par}");
    const QString blank = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs16  \\par}");
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    TKX_CalendarField &shows = *list.At(0);
    TKX_CalendarField &empty = *list.At(1);
    shows.SetStoredValue(rtf);
    empty.SetStoredValue(blank);
    EXPECT_EQ(shows.Value(), rtf);
    EXPECT_EQ(shows.RichText(), QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(shows.PlainText(), QStringLiteral("Zeile 1 Zeile 2"));
    EXPECT_EQ(empty.Value(), blank);

    TKX_BarDocument document;
    document.Profile().AddField({.Name = QStringLiteral("T"), .Position = -1, .DataType = 6, .Length = 10});
    TKX_BarNode *bar = document.Layers().GetItem(0)->Bars().AddBar();
    TKX_CalendarField &late = *bar->FieldValues().At(0);
    late.SetStoredValue(blank);
    TKX_ValueServices::UpdateBarFieldTexts(*bar);
    TKX_CalendarField normalised = empty;
    normalised.Refresh();
    EXPECT_NE(normalised.Value(), blank);
    EXPECT_EQ(late.Value(), normalised.Value());
    EXPECT_EQ(late.RichText(), normalised.RichText());
}

// A value is small: its column's names and index live in the list's layout, its font is shared
// and named by a number, its cell height is the list's, texts that only formatted values need
// are held apart, and it finds its list through its place in the list's block.
TEST(CalendarFieldTest, AValueIsSmall)
{
    EXPECT_LE(sizeof(TKX_CalendarField), 24u);
}

// Moved columns: the values of every list follow them, lists that shared their columns share
// them after, a column the move does not name keeps its index, and lists made from the profile
// afterwards take the profile's indexes.
TEST(CalendarFieldTest, ValuesFollowTheirMovedColumns)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1", "Spalte2", "Spalte3"});
    TKX_CalendarFieldList first;
    first.CreateFromProfile(&profile);
    TKX_CalendarFieldList second;
    second.CreateFromProfile(&profile);
    auto indexes = [](const TKX_CalendarFieldList &list) {
        std::vector<int> result;
        for (int i = 0; i < list.Count(); ++i)
            result.push_back(list.At(i)->FieldIndex());
        return result;
    };
    EXPECT_EQ(indexes(first), (std::vector<int>{0, 1, 2}));

    TKX_CalendarFieldList::MovedColumns moved;
    moved.indexOf.insert(QStringLiteral("Spalte1"), 2);
    moved.indexOf.insert(QStringLiteral("Spalte3"), 0);
    first.FollowColumnIndexes(moved);
    second.FollowColumnIndexes(moved);
    EXPECT_EQ(indexes(first), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(indexes(second), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(first.At(0)->GetProfileField(), profile.GetField(2));
    EXPECT_EQ(first.At(0)->IntName().constData(), second.At(0)->IntName().constData());
    EXPECT_EQ(IntNames(first), QStringList({QStringLiteral("Spalte1"), QStringLiteral("Spalte2"),
                                            QStringLiteral("Spalte3")}));

    TKX_CalendarFieldList copy;
    copy.Assign(first);
    EXPECT_EQ(indexes(copy), (std::vector<int>{2, 1, 0}));
    TKX_CalendarFieldList later;
    later.CreateFromProfile(&profile);
    EXPECT_EQ(indexes(later), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(TKX_CalendarField().FieldIndex(), -1);
}

// Each value of a list keeps the cell height measured for it, up to the largest 16-bit number;
// a value copied within the list carries it, a copied list starts unmeasured, and a value outside
// a list keeps none.
TEST(CalendarFieldTest, CellHeightsArePerValue)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1", "Spalte2", "Spalte3"});
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    EXPECT_EQ(list.At(1)->CellHeight(), 0);
    list.At(1)->SetCellHeight(450);
    list.At(2)->SetCellHeight(100000);
    EXPECT_EQ(list.At(0)->CellHeight(), 0);
    EXPECT_EQ(list.At(1)->CellHeight(), 450);
    EXPECT_EQ(list.At(2)->CellHeight(), 32767);

    *list.At(0) = *list.At(1);
    EXPECT_EQ(list.At(0)->CellHeight(), 450);
    TKX_CalendarField apart = *list.At(1);
    EXPECT_EQ(apart.CellHeight(), 0);
    apart.SetCellHeight(7);
    EXPECT_EQ(apart.CellHeight(), 0);

    TKX_CalendarFieldList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.At(2)->CellHeight(), 0);
    EXPECT_EQ(list.At(2)->CellHeight(), 32767);
}

// Short texts (dates, times, small numbers, names of up to 32 characters) that values take again
// are held once, whichever way they are set, also with other texts between them; longer texts
// are each the value's own.
TEST(CalendarFieldTest, ValuesOfTheSameShortTextShareItsCharacters)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1", "Spalte2", "Spalte3", "Spalte4"});
    TKX_CalendarFieldList first;
    TKX_CalendarFieldList second;
    first.CreateFromProfile(&profile);
    second.CreateFromProfile(&profile);
    const QString tag = QStringLiteral("{FONT ;Arial;8;0;}");
    const QString longText = QStringLiteral("Bodenplatte im Bauteil Nord betonieren");
    first.At(0)->SetStoredValue(QStringLiteral("08.01.2025") + tag);
    first.At(1)->SetValue(QStringLiteral("  17:00 ") + tag);
    first.At(2)->SetStoredValue(longText + tag);
    first.At(3)->SetValue(QStringLiteral("51") + tag);
    for (const char *other : {"1", "2", "09.01.2025", "18:00"})
        second.At(3)->SetStoredValue(QString::fromLatin1(other) + tag);
    second.At(0)->SetValue(QStringLiteral("08.01.2025") + tag);
    second.At(1)->SetStoredValue(QStringLiteral("17:00") + tag);
    second.At(2)->SetStoredValue(longText + tag);
    ASSERT_TRUE(second.At(3)->SetMadeText(QStringLiteral("51")));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second.At(i)->PlainText(), first.At(i)->PlainText());
        EXPECT_EQ(second.At(i)->Value(), first.At(i)->Value());
        EXPECT_EQ(second.At(i)->PlainText().constData() == first.At(i)->PlainText().constData(), i != 2);
    }
}

// A value holds a text when storing it again would change nothing of the value: then the text
// need not be stored (the table's refresh of a bar's values leaves such values and their bar
// unmarked). Each value that holds its text comes out of SetValue exactly as it went in.
TEST(CalendarFieldTest, AValueHoldsATextWhenStoringItChangesNothing)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1"});
    AddColumns(profile, {"Spalte2"}, 6);
    struct Case {
        const char *what;
        std::function<void(TKX_CalendarField &)> set;
        QString text;
        bool holds;
    };
    const auto stored = [](const char *text) {
        return [text](TKX_CalendarField &value) { value.SetStoredValue(QString::fromLatin1(text)); };
    };
    const auto set = [](const char *text) {
        return [text](TKX_CalendarField &value) { value.SetValue(QString::fromLatin1(text)); };
    };
    const Case cases[] = {
        {"the same text", set("04.03.2024"), QStringLiteral("04.03.2024"), true},
        {"another text", set("04.03.2024"), QStringLiteral("11.03.2024"), false},
        {"the same text read with its tag", stored("1234,5{FONT ;Arial;8;0;}"), QStringLiteral("1234,5"), true},
        {"the same text in another font", stored("5{FONT ;Courier;10;255;fsBold}"), QStringLiteral("5"), true},
        {"no text, and none given", [](TKX_CalendarField &) {}, QString(), true},
        {"no text, but the tag read with it", stored("{FONT ;Arial;8;0;}"), QString(), true},
        {"a text, and none given", set("5"), QString(), false},
        {"a text with blanks around it", set("5"), QStringLiteral(" 5"), false},
        {"a text with a tag of its own", set("5"), QStringLiteral("5{FONT ;Arial;8;0;}"), false},
        {"another plain text set apart", [](TKX_CalendarField &value) {
             value.SetValue(QStringLiteral("5"));
             value.SetPlainText(QStringLiteral("Kies"));
         }, QStringLiteral("5"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKX_CalendarFieldList list;
        list.CreateFromProfile(&profile);
        TKX_CalendarField &value = *list.At(0);
        c.set(value);
        EXPECT_EQ(value.HoldsText(c.text), c.holds);
        if (!c.holds)
            continue;
        const QString file = value.FileText();
        const QString plain = value.PlainText();
        const bool keptTag = value.KeptTag();
        const QString font = value.FontName();
        value.SetValue(c.text);
        EXPECT_EQ(value.FileText(), file);
        EXPECT_EQ(value.PlainText(), plain);
        EXPECT_EQ(value.KeptTag(), keptTag);
        EXPECT_EQ(value.FontName(), font);
    }
    // Formatted text is stored anew whatever it holds.
    TKX_CalendarFieldList list;
    list.CreateFromProfile(&profile);
    TKX_CalendarField &formatted = *list.At(1);
    formatted.SetStoredValue(QStringLiteral("{\\rtf1\\ansi Kurz\\par}"));
    EXPECT_FALSE(formatted.HoldsText(formatted.StoredText()));
}

// Formatted text stored as read is compared with a text piece by piece (its shared beginning,
// its own rest, the shared ending), before and after its shown texts were taken out: it is the
// text exactly when its stored text is.
TEST(CalendarFieldTest, FormattedTextStoredAsReadComparesWithATextPieceByPiece)
{
    TKX_ProfilDef profile;
    AddColumns(profile, {"Spalte1"}, 6);
    const QString header = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}|\\f0\\fs16 ");
    // Three texts of one beginning and ending, so that the third holds only its own rest.
    const QString texts[] = {header + QStringLiteral("Vorgang 1\\par|}"), header + QStringLiteral("Vorgang 2\\par|}"),
                             header + QStringLiteral("Vorgang 3\\par|}"), QStringLiteral("{\\rtf1\\ansi Kurz\\par}")};
    std::vector<std::unique_ptr<TKX_CalendarFieldList>> lists;
    for (const QString &text : texts) {
        lists.push_back(std::make_unique<TKX_CalendarFieldList>());
        lists.back()->CreateFromProfile(&profile);
        lists.back()->At(0)->SetStoredValue(text);
    }
    for (size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(i);
        QString stored = texts[i];
        stored.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
        const auto changedAt = [&stored](qsizetype at) {
            QString other = stored;
            other[at] = QLatin1Char('#');
            return other;
        };
        const TKX_CalendarField &value = *lists[i]->At(0);
        for (bool madeAlready : {false, true}) {
            SCOPED_TRACE(madeAlready ? "texts taken out" : "as read");
            if (madeAlready) {
                ASSERT_FALSE(value.PlainText().isEmpty());
            }
            EXPECT_TRUE(value.StoredTextIs(stored));
            EXPECT_FALSE(value.StoredTextIs(changedAt(1))) << "in the beginning";
            EXPECT_FALSE(value.StoredTextIs(changedAt(stored.size() - 9))) << "in the own rest";
            EXPECT_FALSE(value.StoredTextIs(changedAt(stored.size() - 1))) << "in the ending";
            EXPECT_FALSE(value.StoredTextIs(stored.chopped(1)));
            EXPECT_FALSE(value.StoredTextIs(stored + QLatin1Char('}')));
            EXPECT_FALSE(value.StoredTextIs(QString()));
            EXPECT_EQ(value.StoredText(), stored);
        }
    }
    // A plain value compares its stored text.
    TKX_CalendarFieldList plain;
    plain.CreateFromProfile(&profile);
    plain.At(0)->SetDataType(0);
    plain.At(0)->SetValue(QStringLiteral("Beton"));
    EXPECT_TRUE(plain.At(0)->StoredTextIs(u"Beton"));
    EXPECT_FALSE(plain.At(0)->StoredTextIs(u"Kies"));
}

} // namespace
