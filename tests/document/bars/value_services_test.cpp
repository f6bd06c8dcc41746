#include "document/support/bar_test_fixture.h"

#include "document/bars/calendar_field_list.h"
#include "document/scheduling/link_services.h"
#include "document/profiles/profil_field.h"
#include "document/bars/value_services.h"
#include "foundation/date_format.h"
#include "foundation/locale_settings.h"

#include <functional>
#include <optional>
#include <thread>

namespace
{

class ValueServicesTest : public BarFixture
{
};

TEST_F(ValueServicesTest, CoreValuesGoIntoTheirColumns)
{
    AddColumn(QStringLiteral("von"), blkStartDate);
    AddColumn(QStringLiteral("Kosten"), blkCosts);
    AddColumn(QStringLiteral("Koordination"), blkCoordination);
    AddColumn(QStringLiteral("Ist-Start"), blkActualStart);
    AddColumn(QStringLiteral("Text"), blkActivity);
    TKX_BarNode *bar = Bars().AddBar();
    bar->StartDate = Day(3, 4, 8);
    bar->Costs = 1234.5;
    bar->StoreCoordinationText(QStringLiteral("K2"));
    bar->SetActivityText(QStringLiteral("Schalung{FONT ;Arial;9;255;fsBold}"));
    TKX_ValueServices::UpdateBarFieldTexts(*bar);
    EXPECT_EQ(bar->FieldByLink(blkStartDate)->PlainText(), QStringLiteral("04.03.2024"));
    EXPECT_EQ(bar->FieldByLink(blkCosts)->PlainText(), QStringLiteral("1234,5"));
    EXPECT_EQ(bar->FieldByLink(blkCoordination)->PlainText(), QStringLiteral("K2"));
    EXPECT_TRUE(bar->FieldByLink(blkActualStart)->PlainText().isEmpty()); // no date, no text
    // A text value keeps its text and its own font.
    EXPECT_EQ(bar->FieldByLink(blkActivity)->Value(), QStringLiteral("Schalung{FONT ;Arial;9;255;fsBold}"));
}

// The column texts of a bar are kept while nothing they show changed; every change of the bar's
// value, of the column value itself or of the locale's formats shows on the next update.
TEST_F(ValueServicesTest, CoreValueTextsFollowEveryChange)
{
    AddColumn(QStringLiteral("von"), blkStartDate);
    AddColumn(QStringLiteral("Zeit"), blkStartTime);
    AddColumn(QStringLiteral("Dauer"), blkDuration);
    AddColumn(QStringLiteral("Kosten"), blkCosts);
    AddColumn(QStringLiteral("Koordination"), blkCoordination);
    AddColumn(QStringLiteral("Text"), blkActivity);
    TKX_BarNode *bar = Bars().AddBar();
    bar->StartDate = Day(3, 4, 8);
    bar->Duration = 3;
    bar->Costs = 1234.5;
    auto value = [bar](int kind) { return bar->FieldByLink(kind)->Value(); };
    auto update = [bar] { TKX_ValueServices::UpdateBarFieldTexts(*bar); };
    update();
    const QString tag = QStringLiteral("{FONT ;Arial;0;0;}");
    EXPECT_EQ(value(blkStartDate), QStringLiteral("04.03.2024") + tag);
    EXPECT_EQ(value(blkStartTime), QStringLiteral("08:00") + tag);
    EXPECT_EQ(value(blkDuration), QStringLiteral("3") + tag);
    EXPECT_EQ(value(blkCosts), QStringLiteral("1234,5") + tag);

    struct Step {
        const char *what;
        std::function<void(TKX_LocaleSettings &locale)> change;
        int kind;
        QString want;
    } steps[] = {
        {"the bar's start", [bar](TKX_LocaleSettings &) { bar->StartDate = Day(3, 5, 9, 30); }, blkStartDate, "05.03.2024"},
        {"the bar's start time", [](TKX_LocaleSettings &) {}, blkStartTime, "09:30"},
        {"the bar's duration", [bar](TKX_LocaleSettings &) { bar->Duration = 12; }, blkDuration, "12"},
        {"the bar's costs", [bar](TKX_LocaleSettings &) { bar->Costs = 99.25; }, blkCosts, "99,25"},
        {"the coordination text", [bar](TKX_LocaleSettings &) { bar->StoreCoordinationText(QStringLiteral("K7")); }, blkCoordination, "K7"},
        {"a typed start", [bar](TKX_LocaleSettings &) { bar->FieldByLink(blkStartDate)->SetValue(QStringLiteral("x")); }, blkStartDate,
         "05.03.2024"},
        {"a stored duration", [bar](TKX_LocaleSettings &) { bar->FieldByLink(blkDuration)->SetStoredValue(QStringLiteral("7")); },
         blkDuration, "12"},
        {"the date pattern", [](TKX_LocaleSettings &locale) { locale.ShortDateFormat = QStringLiteral("yyyy-mm-dd"); }, blkStartDate,
         "2024-03-05"},
        {"the date separator",
         [](TKX_LocaleSettings &locale) {
             locale.ShortDateFormat = QStringLiteral("dd/mm/yy");
             locale.DateSeparator = u'.';
         },
         blkStartDate, "05.03.24"},
        {"a month name",
         [](TKX_LocaleSettings &locale) {
             locale.ShortDateFormat = QStringLiteral("d. mmm");
             locale.ShortMonthNames[2] = QStringLiteral("Mrz");
         },
         blkStartDate, "5. Mrz"},
        {"the same month name again", [](TKX_LocaleSettings &locale) { locale.ShortMonthNames[2] = QStringLiteral("Mär"); },
         blkStartDate, "5. Mär"},
        {"the time pattern", [](TKX_LocaleSettings &locale) { locale.ShortTimeFormat = QStringLiteral("hh.nn"); }, blkStartTime, "09.30"},
        {"the decimal separator", [](TKX_LocaleSettings &locale) { locale.DecimalSeparator = u'.'; }, blkCosts, "99.25"},
    };
    // Each change of the settings puts the changed settings in force.
    TKX_LocaleSettings locale = TKX_LocaleSettings::German();
    std::optional<TKX_LocaleSettingsScope> scope(std::in_place, locale);
    for (const Step &step : steps) {
        update(); // nothing changed: the texts stay
        step.change(locale);
        scope.reset();
        scope.emplace(locale);
        update();
        EXPECT_EQ(value(step.kind), step.want + tag) << step.what;
    }
    // A value that took another font shows the bar's value in that font.
    bar->FieldByLink(blkCosts)->SetValue(QStringLiteral("1{FONT ;Courier;10;255;fsBold}"));
    update();
    EXPECT_EQ(value(blkCosts), QStringLiteral("99.25{FONT ;Courier;10;255;fsBold}"));
    // An empty text column stays empty and takes no font.
    EXPECT_TRUE(value(blkActivity).isEmpty());
    EXPECT_TRUE(bar->FieldByLink(blkActivity)->FontName().isEmpty());
}

// The key of a bar's texts names the same formats on every thread: texts brought up to date on
// one thread are known to be made on another.
TEST_F(ValueServicesTest, FormatsStampIsTheSameOnEveryThread)
{
    const quint64 here = TKX_ValueServices::FormatsStamp();
    ASSERT_NE(here, 0u);
    quint64 there = 0;
    std::thread([&there] { there = TKX_ValueServices::FormatsStamp(); }).join();
    EXPECT_EQ(there, here);
    // Other formats have another stamp, and the first formats their first one again.
    {
        TKX_LocaleSettings settings = LocaleSettings();
        settings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
        const TKX_LocaleSettingsScope scope(settings);
        const quint64 other = TKX_ValueServices::FormatsStamp();
        EXPECT_NE(other, here);
        EXPECT_NE(other, 0u);
        std::thread([&there] { there = TKX_ValueServices::FormatsStamp(); }).join();
        EXPECT_EQ(there, other);
    }
    EXPECT_EQ(TKX_ValueServices::FormatsStamp(), here);
}

// Values of a bar read on a worker thread are brought up to date there as an update brings them,
// whatever they held before; they stay known to be up to date, so that the recalculation leaves
// them, and a later change of the bar still shows on the next update.
TEST_F(ValueServicesTest, ValuesBroughtUpToDateApartAreThoseAnUpdateMakes)
{
    const std::pair<const char *, int> columns[] = {{"von", blkStartDate}, {"Ist", blkActualStart},
                                                    {"Dauer", blkDuration}, {"Kosten", blkCosts},
                                                    {"Koordination", blkCoordination}, {"Text", blkActivity}};
    for (const auto &[name, link] : columns)
        AddColumn(QString::fromLatin1(name), link);
    AddColumn(QStringLiteral("Notiz"), 0, 6);
    const struct {
        const char *what;
        std::function<void(TKX_BarNode &)> prepare;
    } cases[] = {
        {"values as the setters leave them", [](TKX_BarNode &) {}},
        {"texts of a file in the values' fonts",
         [](TKX_BarNode &bar) {
             bar.FieldByLink(blkStartDate)->SetStoredValue(QStringLiteral("04.03.2024"));
             bar.FieldByLink(blkDuration)->SetStoredValue(QStringLiteral("3"));
         }},
        {"texts that differ, in fonts of their own",
         [](TKX_BarNode &bar) {
             bar.FieldByLink(blkStartDate)->SetStoredValue(QStringLiteral("01.01.2000{FONT ;Courier;9;255;fsBold}"));
             bar.FieldByLink(blkCosts)->SetStoredValue(QStringLiteral("alt{FONT ;Arial;7;0;}"));
         }},
        {"own texts where no core value is",
         [](TKX_BarNode &bar) {
             bar.FieldByLink(blkActualStart)->SetStoredValue(QStringLiteral("offen"));
             bar.FieldByLink(blkCoordination)->SetStoredValue(QStringLiteral("K1{FONT ;Arial;8;0;}"));
             bar.SetActivityText(QStringLiteral("Schalung{FONT ;Arial;9;255;fsBold}"));
             bar.FieldValues().At(bar.FieldValues().Count() - 1)->SetStoredValue(QStringLiteral("zwei|Zeilen"));
         }},
        {"a coordination text", [](TKX_BarNode &bar) { bar.StoreCoordinationText(QStringLiteral("K2")); }},
    };
    const auto texts = [](const TKX_BarNode &bar) {
        QStringList all;
        for (int i = 0; i < bar.FieldValues().Count(); ++i)
            all << bar.FieldValues().At(i)->Value() << bar.FieldValues().At(i)->PlainText();
        return all.join(QLatin1Char('|')).toStdString();
    };
    // As a file's values come: each in a font of its own.
    const auto withFonts = [](TKX_BarNode &bar) {
        for (int i = 0; i < bar.FieldValues().Count(); ++i)
            bar.FieldValues().At(i)->SetFont(QStringLiteral("Arial"), 8, 0, 0);
    };
    for (const auto &c : cases) {
        TKX_BarNode *updated = NewBar(Day(3, 4, 8), 3);
        TKX_BarNode *apart = NewBar(Day(3, 4, 8), 3);
        for (TKX_BarNode *bar : {updated, apart}) {
            bar->Costs = 1234.5;
            withFonts(*bar);
            c.prepare(*bar);
        }
        TKX_ValueServices::UpdateBarFieldTexts(*updated);
        std::thread([apart] { TKX_ValueServices::UpdateBarFieldTextsApart(*apart, TKX_ValueServices::FormatsStamp()); })
            .join();
        const quint64 key = TKX_ValueServices::CoreTextsKey(*apart);
        EXPECT_EQ(apart->FieldValues().MadeTextsKey(), key) << c.what;
        EXPECT_EQ(texts(*apart), texts(*updated)) << c.what;
        EXPECT_EQ(apart->FieldValues().MadeTextsKey(), key) << c.what;
        apart->Costs = 7;
        TKX_ValueServices::UpdateBarFieldTexts(*apart);
        EXPECT_EQ(apart->FieldByLink(blkCosts)->PlainText(), QStringLiteral("7")) << c.what;
    }
    // Without a formats stamp, and for a bar with a value without font (it takes the document's
    // default font), nothing is done: the next update brings the values up to date.
    for (const bool stamp : {false, true}) {
        TKX_BarNode *bar = NewBar(Day(3, 4, 8), 3);
        withFonts(*bar);
        if (stamp)
            bar->FieldByLink(blkCosts)->SetFont(QString(), 8, 0, 0);
        TKX_ValueServices::UpdateBarFieldTextsApart(*bar, stamp ? TKX_ValueServices::FormatsStamp() : 0);
        EXPECT_EQ(bar->FieldValues().MadeTextsKey(), 0u) << stamp;
        bar->StartDate = Day(3, 6, 8);
        TKX_ValueServices::UpdateBarFieldTexts(*bar);
        EXPECT_EQ(bar->FieldByLink(blkStartDate)->PlainText(), DateToStr(Day(3, 6, 8))) << stamp;
    }
}

// A bar whose values hold the texts of its core values already is left as it is by an update:
// nothing is made again, nor the bar marked as changed (the empty values of dates not set
// neither); after a move only the dates are made.
TEST_F(ValueServicesTest, AnUpdateLeavesTheTextsThatHoldAlready)
{
    const int kinds[] = {blkStartDate, blkEndDate,      blkStartTime,   blkDuration,  blkCosts,
                         blkCoordination, blkActivity, blkActualStart, blkReportDate};
    for (const int kind : kinds)
        AddColumn(QString::number(kind), kind);
    TKX_BarNode *bar = Bars().AddBar();
    bar->StartDate = Day(3, 4, 8);
    bar->EndDate = Day(3, 6, 16);
    bar->Duration = 3;
    bar->Costs = 1234.5;
    bar->StoreCoordinationText(QStringLiteral("K2"));
    bar->SetActivityText(QStringLiteral("Schalung{FONT ;Arial;9;255;fsBold}"));
    TKX_ValueServices::UpdateBarFieldTexts(*bar);
    TKX_ValueServices::MakePendingTexts(*bar);
    const auto pending = [bar] {
        QList<int> kinds;
        for (int i = 0; i < bar->FieldValues().Count(); ++i)
            if (bar->FieldValues().At(i)->TextsPending())
                kinds << bar->FieldValues().At(i)->GetFieldType();
        return kinds;
    };
    const auto texts = [bar] {
        QStringList all;
        for (int i = 0; i < bar->FieldValues().Count(); ++i)
            all << bar->FieldValues().At(i)->FileText();
        return all;
    };
    const QStringList before = texts();
    EXPECT_EQ(before.mid(7), QStringList({QString(), QString()}));
    const quint64 mark = bar->ContentMark();
    // The key of the made texts is gone (as after any change of a value), the texts hold.
    bar->FieldValues().SetMadeTextsKey(0);
    TKX_ValueServices::UpdateBarFieldTexts(*bar);
    EXPECT_EQ(bar->ContentMark(), mark);
    EXPECT_EQ(pending(), QList<int>());
    EXPECT_EQ(texts(), before);
    EXPECT_EQ(bar->FieldValues().MadeTextsKey(), TKX_ValueServices::CoreTextsKey(*bar));
    // A move changes the dates: their values alone are made anew.
    bar->StartDate = Day(3, 5, 9);
    bar->EndDate = Day(3, 7, 17);
    bar->FieldValues().SetMadeTextsKey(0);
    TKX_ValueServices::UpdateBarFieldTexts(*bar);
    EXPECT_EQ(pending(), QList<int>({blkStartDate, blkEndDate, blkStartTime}));
    EXPECT_NE(bar->ContentMark(), mark);
    TKX_ValueServices::MakePendingTexts(*bar);
    EXPECT_EQ(pending(), QList<int>());
    const QString tag = QStringLiteral("{FONT ;Arial;0;0;}");
    QStringList after = before;
    after[0] = QStringLiteral("05.03.2024") + tag;
    after[1] = QStringLiteral("07.03.2024") + tag;
    after[2] = QStringLiteral("09:00") + tag;
    EXPECT_EQ(texts(), after);
}

// A date or time that many bars show is made once for all of them; a change of the formats makes
// it anew.
TEST_F(ValueServicesTest, RepeatedCoreTextsFollowTheFormats)
{
    AddColumn(QStringLiteral("von"), blkStartDate);
    AddColumn(QStringLiteral("Zeit"), blkStartTime);
    std::vector<TKX_BarNode *> bars;
    for (int i = 0; i < 3; ++i) {
        bars.push_back(NewBar(Day(3, 4, 8), 3));
        TKX_ValueServices::UpdateBarFieldTexts(*bars.back());
    }
    for (const int kind : {int(blkStartDate), int(blkStartTime)}) {
        const QString &first = bars[0]->FieldByLink(kind)->PlainText();
        for (const TKX_BarNode *bar : bars)
            EXPECT_EQ(bar->FieldByLink(kind)->PlainText(), first) << kind;
    }
    EXPECT_EQ(bars[0]->FieldByLink(blkStartDate)->PlainText(), QStringLiteral("04.03.2024"));
    EXPECT_EQ(bars[0]->FieldByLink(blkStartTime)->PlainText(), QStringLiteral("08:00"));
    TKX_LocaleSettings settings = LocaleSettings();
    settings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    settings.TimeSeparator = u'.';
    const TKX_LocaleSettingsScope scope(settings);
    for (TKX_BarNode *bar : bars) {
        TKX_ValueServices::UpdateBarFieldTexts(*bar);
        EXPECT_EQ(bar->FieldByLink(blkStartDate)->PlainText(), QStringLiteral("2024-03-04"));
        EXPECT_EQ(bar->FieldByLink(blkStartTime)->PlainText(), QStringLiteral("08.00"));
    }
}

// A bar whose values were brought up to date is not marked again until a value or the bar
// changes; whatever changes, the next update shows the bar's values.
TEST_F(ValueServicesTest, MadeTextsAreKnownUntilAValueOrTheBarChanges)
{
    AddColumn(QStringLiteral("von"), blkStartDate);
    AddColumn(QStringLiteral("bis"), blkEndDate);
    AddColumn(QStringLiteral("Dauer"), blkDuration);
    AddColumn(QStringLiteral("Text"), blkActivity);
    TKX_BarNode *bar = NewBar(Day(3, 4, 8), 3);
    TKX_CalendarFieldList &values = bar->FieldValues();
    auto update = [bar] { TKX_ValueServices::UpdateBarFieldTexts(*bar); };
    auto readAll = [&values] {
        for (int i = 0; i < values.Count(); ++i)
            values.At(i)->StoredText();
    };
    update();
    const quint64 key = TKX_ValueServices::CoreTextsKey(*bar);
    ASSERT_NE(key, 0u);
    EXPECT_EQ(values.MadeTextsKey(), key);
    // Reading makes what the update left to be made; the texts stay known to be made.
    readAll();
    EXPECT_EQ(values.MadeTextsKey(), key);
    update();
    EXPECT_EQ(values.MadeTextsKey(), key);

    struct Step {
        const char *what;
        std::function<void()> change;
        bool keyKept;
    } steps[] = {
        {"a typed start", [bar] { bar->FieldByLink(blkStartDate)->SetValue(QStringLiteral("x")); }, false},
        {"a made text", [bar] { bar->FieldByLink(blkEndDate)->SetMadeText(QStringLiteral("y")); }, false},
        {"a stored value", [bar] { bar->FieldByLink(blkDuration)->SetStoredValue(QStringLiteral("9")); }, false},
        {"a font", [bar] { bar->FieldByLink(blkEndDate)->SetFont(QStringLiteral("Courier"), 9, 0, 0); }, false},
        {"the same font", [bar] { bar->FieldByLink(blkEndDate)->SetFont(QStringLiteral("Courier"), 9, 0, 0); },
         true},
        {"a plain text", [bar] { bar->FieldByLink(blkActivity)->SetPlainText(QStringLiteral("p")); }, false},
        {"a data type", [bar] { bar->FieldByLink(blkActivity)->SetDataType(1); }, false},
        {"a refresh", [bar] { bar->FieldByLink(blkStartDate)->Refresh(); }, false},
        {"the start through its setter", [bar] { (void)bar->SetStartDate(Day(3, 5, 8)); }, false},
        {"the values rebuilt", [this, bar] { TKX_ValueServices::RebuildFieldValues(m_document, *bar); }, false},
        {"the shown flag", [bar] { bar->FieldByLink(blkActivity)->SetShown(false); }, true},
    };
    for (const Step &step : steps) {
        update();
        TKX_ValueServices::MakePendingTexts(*bar);
        ASSERT_TRUE(values.AllTextsMade()) << step.what;
        step.change();
        EXPECT_EQ(values.MadeTextsKey() != 0, step.keyKept) << step.what;
        EXPECT_EQ(values.AllTextsMade(), step.keyKept) << step.what;
        update();
        EXPECT_EQ(values.MadeTextsKey(), TKX_ValueServices::CoreTextsKey(*bar)) << step.what;
        EXPECT_EQ(bar->FieldByLink(blkStartDate)->PlainText(), DateToStr(bar->StartDate)) << step.what;
        EXPECT_EQ(bar->FieldByLink(blkEndDate)->PlainText(), DateToStr(bar->EndDate)) << step.what;
        EXPECT_EQ(bar->FieldByLink(blkDuration)->PlainText(), QString::number(bar->Duration)) << step.what;
    }
    EXPECT_EQ(bar->FieldByLink(blkEndDate)->Value(), DateToStr(bar->EndDate) + QStringLiteral("{FONT ;Courier;9;0;}"));
}

// The key follows the bar's values themselves, so that values written straight into the bar
// (a recalculation, a load) show; also a value made while the bar held other values is made
// again when the bar returns to those of the update.
TEST_F(ValueServicesTest, MadeTextsFollowValuesWrittenStraightIntoTheBar)
{
    AddColumn(QStringLiteral("von"), blkStartDate);
    AddColumn(QStringLiteral("Dauer"), blkDuration);
    AddColumn(QStringLiteral("Kosten"), blkCosts);
    AddColumn(QStringLiteral("Ist"), blkActualStart);
    AddColumn(QStringLiteral("Koordination"), blkCoordination);
    TKX_BarNode *bar = NewBar(Day(3, 4, 8), 3);
    bar->ActualStart = Day(3, 5);
    bar->StoreCoordinationText(QStringLiteral("K0"));
    auto update = [bar] { TKX_ValueServices::UpdateBarFieldTexts(*bar); };
    auto text = [bar](int kind) { return bar->FieldByLink(kind)->PlainText(); };
    update();
    struct Case {
        const char *what;
        std::function<void()> change;
        std::function<void()> back;
        int kind;
        QString changed;
        QString original;
    } cases[] = {
        {"start", [bar] { bar->StartDate = Day(3, 6); }, [bar] { bar->StartDate = Day(3, 4, 8); }, blkStartDate,
         "06.03.2024", "04.03.2024"},
        {"duration", [bar] { bar->Duration = 7; }, [bar] { bar->Duration = 3; }, blkDuration, "7", "3"},
        {"costs", [bar] { bar->Costs = 2.5; }, [bar] { bar->Costs = 0; }, blkCosts, "2,5", "0"},
        {"actual start", [bar] { bar->ActualStart = Day(3, 7); }, [bar] { bar->ActualStart = Day(3, 5); },
         blkActualStart, "07.03.2024", "05.03.2024"},
        {"coordination", [bar] { bar->StoreCoordinationText(QStringLiteral("K1")); },
         [bar] { bar->StoreCoordinationText(QStringLiteral("K0")); }, blkCoordination, "K1", "K0"},
    };
    for (const Case &c : cases) {
        c.change();
        update();
        EXPECT_EQ(text(c.kind), c.changed) << c.what;
        // Back to the values of an update whose texts were left to be made, and made meanwhile
        // from other values.
        c.back();
        update();
        c.change();
        EXPECT_EQ(text(c.kind), c.changed) << c.what;
        c.back();
        update();
        EXPECT_EQ(text(c.kind), c.original) << c.what;
    }
}

// A made text stored in the value's own font is what SetValue makes of the text, with the
// value's tag or without; what it refuses is left unchanged.
TEST_F(ValueServicesTest, MadeTextIsStoredAsSetValueStoresIt)
{
    struct Font {
        QString name;
        int size;
        TColor color;
        int style;
    };
    const Font fonts[] = {{"Arial", 8, 0, 0}, {"Courier New", 11, 255, 5}, {"Tahoma", 0, -16777201, 15}};
    const QString texts[] = {"04.03.2024", "", "  ", " 12 ", "a\r\nb", "1234,5", "{FON", "x}"};
    auto same = [](const TKX_CalendarField &a, const TKX_CalendarField &b) {
        return a.Value() == b.Value() && a.PlainText() == b.PlainText() && a.RichText() == b.RichText() &&
               a.FontName() == b.FontName() && a.FontSize() == b.FontSize() && a.FontColor() == b.FontColor() &&
               a.FontStyle() == b.FontStyle();
    };
    for (const Font &font : fonts)
        for (const QString &text : texts)
            for (const QString &before : {QString(), QStringLiteral("alt{FONT ;Arial;8;0;}")}) {
                TKX_CalendarField made;
                made.SetValue(before);
                made.SetFont(font.name, font.size, font.color, font.style);
                TKX_CalendarField tagged = made;
                TKX_CalendarField untagged = made;
                ASSERT_TRUE(made.SetMadeText(text)) << text.toStdString();
                tagged.SetValue(text + tagged.OwnFontTag());
                untagged.SetValue(text);
                EXPECT_TRUE(same(made, tagged)) << font.name.toStdString() << " " << text.toStdString();
                EXPECT_TRUE(same(made, untagged)) << font.name.toStdString() << " " << text.toStdString();
            }
    // Refused: a text with a tag, a value without font, a font whose name does not read back
    // from its tag, formatted text.
    TKX_CalendarField value;
    EXPECT_FALSE(value.SetMadeText(QStringLiteral("1")));
    value.SetFont(QStringLiteral("Arial"), 8, 0, 0);
    EXPECT_FALSE(value.SetMadeText(QStringLiteral("1{FONT ;Arial;9;0;}")));
    value.SetFont(QStringLiteral("A;B"), 8, 0, 0);
    EXPECT_FALSE(value.SetMadeText(QStringLiteral("1")));
    value.SetFont(QStringLiteral("Arial"), 8, 0, 0);
    value.SetDataType(6);
    EXPECT_FALSE(value.SetMadeText(QStringLiteral("1")));
    EXPECT_TRUE(value.Value().isEmpty());
}

TEST_F(ValueServicesTest, FormattedValuesShowTheirUnits)
{
    AddColumn(QStringLiteral("Dauer"), blkDuration);
    AddColumn(QStringLiteral("Kosten"), blkCosts);
    AddColumn(QStringLiteral("Prozent"), blkSettledPercent);
    AddColumn(QStringLiteral("Minuten"), blkDurationMinutes);
    TKX_BarNode *bar = NewBar(Day(3, 4), 3);
    bar->Currency = QStringLiteral("EUR");
    bar->SetTotalAmount(1500);
    bar->SetSettledPercent(12.5);
    auto shown = [bar](int kind) {
        QString text;
        bar->FormatFieldValue(bar->FieldByLink(kind), nullptr, QString(), text);
        return text;
    };
    EXPECT_EQ(shown(blkDuration), QStringLiteral("3 at"));
    EXPECT_EQ(shown(blkCosts), QStringLiteral("1.500,00 EUR"));
    EXPECT_EQ(shown(blkSettledPercent), QStringLiteral("12,50 %"));
    EXPECT_EQ(shown(blkDurationMinutes), QStringLiteral("1440 am"));
    bar->DurationType = TKX_DurationType::CalendarDays;
    EXPECT_EQ(shown(blkDuration), QStringLiteral("3 kt"));
    bar->SetBarStyle(bkMilestone);
    EXPECT_EQ(shown(blkDuration).left(1), QStringLiteral("0"));
}

class TextLinks : public TKX_NullLinkServices
{
public:
    struct Link {
        TKX_BarNode *source;
        TKX_BarNode *target;
    };
    void Add(TKX_BarNode *source, TKX_BarNode *target)
    {
        links.push_back(std::make_unique<Link>(Link{source, target}));
        auto *link = reinterpret_cast<TKX_LinkNode *>(links.back().get());
        source->OutLinks.push_back(link);
        target->InLinks.push_back(link);
    }
    TKX_BarNode *LinkSource(const TKX_LinkNode &link) const override
    {
        return reinterpret_cast<const Link &>(link).source;
    }
    TKX_BarNode *LinkTarget(const TKX_LinkNode &link) const override
    {
        return reinterpret_cast<const Link &>(link).target;
    }
    std::vector<std::unique_ptr<Link>> links;
};

TEST_F(ValueServicesTest, LinkTexts)
{
    AddColumn(QStringLiteral("Link Info"), blkLinkText);
    TextLinks links;
    Bars().SetLinkServices(&links);
    std::vector<TKX_BarNode *> bars;
    for (int row = 1; row <= 7; ++row) {
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(row);
        bars.push_back(bar);
    }
    EXPECT_FALSE(TKX_ValueServices::UpdateLinkTexts(m_document));
    links.Add(bars[2], bars[3]);
    links.Add(bars[4], bars[3]);
    links.Add(bars[3], bars[6]);
    EXPECT_TRUE(TKX_ValueServices::UpdateLinkTexts(m_document));
    EXPECT_EQ(bars[3]->FieldByLink(blkLinkText)->PlainText(), QStringLiteral("von 3, 5 nach 7"));
    EXPECT_EQ(bars[2]->FieldByLink(blkLinkText)->PlainText(), QStringLiteral("nach 4"));
    EXPECT_TRUE(bars[0]->FieldByLink(blkLinkText)->PlainText().isEmpty());
    EXPECT_EQ(bars[3]->FieldByLink(blkLinkText)->FontSize(), 6);
    for (TKX_BarNode *bar : bars) {
        bar->InLinks.clear();
        bar->OutLinks.clear();
    }
    Bars().SetLinkServices(nullptr);
}

TEST_F(ValueServicesTest, ColumnWidthsAndSmallConversions)
{
    AddColumn(QStringLiteral("von"), blkStartDate);
    m_document.ZoomScale = 7;
    TKX_ProfilField &column = *m_document.Profile().GetField(0);
    column.SetLength(10);
    EXPECT_EQ(TKX_ValueServices::GetColumnWidth(m_document, column), 14 * 7);
    AddColumn(QStringLiteral("Zahl"), 0, 2);
    TKX_ProfilField &number = *m_document.Profile().GetField(1);
    number.SetLength(6);
    number.SetDecimals(2);
    EXPECT_EQ(TKX_ValueServices::GetColumnWidth(m_document, number),
              static_cast<int>(std::ceil(9 * 1.02 * 7)));
    bool stored = false;
    TKX_ValueServices::StoreColumnWidth(m_document, column, 70, stored);
    EXPECT_TRUE(stored);
    EXPECT_EQ(column.Length(), 10);

    EXPECT_TRUE(TKX_ValueServices::ParseBoolSafe(QStringLiteral("1"), false));
    EXPECT_FALSE(TKX_ValueServices::ParseBoolSafe(QStringLiteral("0"), true));
    EXPECT_TRUE(TKX_ValueServices::ParseBoolSafe(QStringLiteral("x"), true));
    EXPECT_EQ(TKX_ValueServices::NoDate(), 0);
}

// The texts of core values made for other places (the table's refresh of a bar's values) are
// the values' own: asked for twice, and after the locale's formats changed, each gives the text
// its format gives now.
TEST_F(ValueServicesTest, CoreValueTextsAskedForAloneFollowTheFormats)
{
    struct Case {
        const char *what;
        std::function<QString()> made;
        const char *german;
        const char *other;
    };
    const TDateTime morning = Day(3, 4, 8);
    const Case cases[] = {
        {"a date", [&] { return TKX_ValueServices::DateText(morning); }, "04.03.2024", "2024-03-04"},
        {"no date", [] { return TKX_ValueServices::DateText(0); }, "", ""},
        {"a time", [&] { return TKX_ValueServices::TimeText(morning); }, "08:00", "08.00"},
        {"a whole number", [] { return TKX_ValueServices::WholeText(-12); }, "-12", "-12"},
        {"a number", [] { return TKX_ValueServices::FloatText(1234.5); }, "1234,5", "1234.5"},
        {"another number of the same value", [] { return TKX_ValueServices::FloatText(1234.0); }, "1234", "1234"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.made(), QString::fromLatin1(c.german)) << c.what;
        EXPECT_EQ(c.made(), QString::fromLatin1(c.german)) << c.what << " again";
    }
    TKX_LocaleSettings settings = LocaleSettings();
    settings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    settings.TimeSeparator = u'.';
    settings.DecimalSeparator = u'.';
    {
        const TKX_LocaleSettingsScope scope(settings);
        for (const Case &c : cases)
            EXPECT_EQ(c.made(), QString::fromLatin1(c.other)) << c.what;
        // A pattern with names of months: its texts follow a changed name.
        settings.ShortDateFormat = QStringLiteral("d. mmm yyyy");
        settings.ShortMonthNames[2] = QStringLiteral("Mrz");
        std::optional<TKX_LocaleSettingsScope> named(std::in_place, settings);
        EXPECT_EQ(TKX_ValueServices::DateText(morning), QStringLiteral("4. Mrz 2024"));
        settings.ShortMonthNames[2] = QString::fromUtf8("M\u00e4r");
        named.reset();
        named.emplace(settings);
        EXPECT_EQ(TKX_ValueServices::DateText(morning), QString::fromUtf8("4. M\u00e4r 2024"));
    }
    for (const Case &c : cases)
        EXPECT_EQ(c.made(), QString::fromLatin1(c.german)) << c.what << " back in German";
}

} // namespace
