#include "scenario_fixture.h"

#include "document/plan/calendar_row.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_zoom.h"
#include "views/ui/table_coupling.h"

#include "foundation/ui/typed_date_edit.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTimer>

#include <map>
#include <optional>

// Values typed into the activity table with real keys through the window system, the way a
// planner types them: into a cell directly, after F2, after a double click or after F2 and
// Ctrl+A; into new rows and over existing values; each edit ended with Enter, Tab or a click
// elsewhere. The plan is saved and every value read back from the saved file with a reader of
// the test's own. The expected values are worked out by hand from the reading rules: a value is
// taken whole as typed, or refused with a message and the old value kept.
namespace
{

enum class Begin { Typing, F2, DoubleClick, CtrlA };
enum class Finish { Enter, Tab, Click };

// The sections of a saved plan file: section -> key -> value (Windows-1252, CR LF).
using PlanSections = std::map<QString, std::map<QString, QString>>;

PlanSections ReadPlanFile(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    PlanSections sections;
    QString section;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw).remove(u'\r');
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
            sections[section];
        } else if (const qsizetype eq = line.indexOf(u'='); eq > 0 && !section.isEmpty()) {
            sections[section][line.left(eq)] = line.mid(eq + 1);
        }
    }
    return sections;
}

// A stored number ("1234,56", "12,5{FONT ;Arial;0;0;}").
std::optional<double> StoredNumber(const QString &text)
{
    QString number = text.left(text.indexOf(QLatin1String("{FONT")) >= 0 ? text.indexOf(QLatin1String("{FONT")) : text.size());
    number.replace(u',', u'.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

struct TypedCase {
    const char *column; // the header of the table column
    Begin begin;
    bool existing; // over the value of a bar (else into an empty row)
    const char *typed;
    const char *key; // the key of the bar's section in the plan file; null: the row holds no bar
    const char *stored; // the stored value: a number, a date text, or a text the value contains
    bool told; // refused with a message
};

// Each existing bar: 03.03.2025 (Monday) 08:00 to 07.03.2025 17:00, five working days, 2400
// working minutes, costs 100, settled 10 %. The plan's frame: 03.03.2025 to 30.06.2025.
const TypedCase kCases[] = {
    // Dates over an existing date: taken whole.
    {"Start", Begin::Typing, true, "15.04.2025", "BalkenVom", "15.04.2025", false},
    {"Start", Begin::F2, true, "15.4.25", "BalkenVom", "15.04.2025", false},
    {"Start", Begin::DoubleClick, true, "20.05.2025", "BalkenVom", "20.05.2025", false},
    {"Start", Begin::CtrlA, true, "15.04.2025", "BalkenVom", "15.04.2025", false},
    {"Start", Begin::F2, true, "31.02.2025", "BalkenVom", "03.03.2025", true},
    {"Ende", Begin::Typing, true, "14.03.2025", "BalkenBis", "14.03.2025", false},
    {"Ende", Begin::DoubleClick, true, "31.02.2025", "BalkenBis", "07.03.2025", true},
    {"Start", Begin::Typing, false, "15.04.2025", "BalkenVom", "15.04.2025", false},
    {"Start", Begin::F2, false, "15.4.25", "BalkenVom", "15.04.2025", false},
    // Durations: whole numbers; a negative one counts back from the end.
    {"Dauer", Begin::Typing, true, "7", "BalkenDauer", "7", false},
    {"Dauer", Begin::F2, true, "1,5", "BalkenDauer", "5", true},
    {"Dauer", Begin::CtrlA, true, "-1", "BalkenDauer", "1", false},
    {"Dauer", Begin::DoubleClick, true, "3", "BalkenDauer", "3", false},
    {"Dauer", Begin::Typing, false, "3", "BalkenDauer", "3", false},
    {"Dauer", Begin::F2, false, "0", nullptr, nullptr, false},
    {"Dauer", Begin::Typing, false, "400", nullptr, nullptr, true},   // beyond the plan's frame
    {"Dauer", Begin::Typing, false, "99999", nullptr, nullptr, true},
    {"Dauer", Begin::Typing, false, "1,5", nullptr, nullptr, true},
    // Amounts: a single "." is the decimal mark; signs and exponents are read.
    {"Kosten", Begin::Typing, true, "1234.56", "BalkenKosten", "1234.56", false},
    {"Kosten", Begin::F2, true, "1.234,56", "BalkenKosten", "1234.56", false},
    {"Kosten", Begin::CtrlA, true, "1e6", "BalkenKosten", "1000000", false},
    {"Kosten", Begin::DoubleClick, true, "-5", "BalkenKosten", "-5", false},
    {"Kosten", Begin::Typing, false, "1234.56", "BalkenKosten", "1234.56", false},
    {"Kosten", Begin::F2, true, "12x", "BalkenKosten", "12", false}, // the letter beeps and stays out
    // Percent.
    {"Kosten abger. %", Begin::Typing, true, "-10", "Spalte8", "-10", false},
    {"Kosten abger. %", Begin::CtrlA, true, "12,5", "Spalte8", "12.5", false},
    // Texts.
    {"Firma", Begin::Typing, true, "Bau; \"Nord\"", "Spalte9", "Bau; \"Nord\"", false},
    {"Firma", Begin::DoubleClick, false, "Bau GmbH", "Spalte9", "Bau GmbH", false},
    {"Bemerkung", Begin::Typing, true, "Hallo Welt", "Spalte10", "Hallo Welt", false},
    {"Bemerkung", Begin::F2, false, "Notiz", "Spalte10", "Notiz", false},
    // Minutes: to the nearest quarter hour; a negative count goes back from the end.
    {"Dauer in Minuten", Begin::Typing, true, "130", "BalkenDauerMin", "135", false},
    {"Dauer in Minuten", Begin::CtrlA, true, "-30", "BalkenDauerMin", "30", false},
    // Times (with the hour scale shown, where the time columns are edited).
    {"Startzeit", Begin::CtrlA, true, "13:10", "BalkenTimeVom", "13:15", false},
    {"Startzeit", Begin::Typing, true, "1030", "BalkenTimeVom", "10:30", false},
    {"Startzeit", Begin::F2, true, "25:00", "BalkenTimeVom", "08:00", true},
    {"Start", Begin::F2, true, "28.04.2025 10:00", "BalkenTimeVom", "10:00", false},
};

const char *BeginName(Begin begin)
{
    switch (begin) {
    case Begin::Typing:
        return "typing";
    case Begin::F2:
        return "F2";
    case Begin::DoubleClick:
        return "double click";
    case Begin::CtrlA:
        return "F2, Ctrl+A";
    }
    return "";
}

} // namespace

class TypedValuesScenario : public ScenarioFixture
{
protected:
    static void Xdotool(const QStringList &args)
    {
        EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(u' ').toStdString();
        QTest::qWait(60);
        Settle();
    }
    static void Keys(const QString &keys) { Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), keys}); }
    static void Type(const QString &text)
    {
        Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--"), text});
    }
    static void ClickAt(QWidget &widget, QPoint pos, int clicks)
    {
        const QPoint global = widget.mapToGlobal(pos);
        Xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                 QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
    }

    // Each case's own row; the existing cases get a bar there first.
    static void AddBars(TKX_BarDocument &document)
    {
        document.SetUpdating(true);
        for (int i = 0; i < int(std::size(kCases)); ++i) {
            if (!kCases[i].existing)
                continue;
            TKX_BarNode *bar = document.Layers().GetItem(0)->Bars().AddBar();
            bar->SetRow(i + 1);
            bar->Duration = 5;
            bar->SetStartDate(QDateToDateTime(QDate(2025, 3, 3)));
            bar->SetTotalAmount(100);
            bar->SetSettledPercent(10);
            bar->SetActivityText(QStringLiteral("Vorgang %1").arg(i + 1));
        }
        document.SetUpdating(false);
    }
};

TEST_F(TypedValuesScenario, EveryTypedValueIsStoredAsTypedOrRefusedWithAMessage)
{
    // The columns of every editor kind shown.
    const QString profile = ProgramPath(QStringLiteral("SysData/ZIVIZAV.KVF"));
    QFile in(profile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    in.close();
    for (const char *column : {"5", "7", "8", "9", "14", "15"})
        bytes.replace(QByteArray("Visible") + column + "=0", QByteArray("Visible") + column + "=1");
    ASSERT_TRUE(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
    in.write(bytes);
    in.close();

    TfrmHaupt &main = StartMaximised();
    const QString file = m_plans + QStringLiteral("/eingaben.kvd");
    TfrmPlan *plan = OpenMadePlan(main, QDate(2025, 3, 3), QDate(2025, 6, 30), file, AddBars);
    ASSERT_NE(plan, nullptr);
    main.showMaximized();
    WaitForWindowManager(main);
    // The time and minute columns show with the hour scale.
    plan->Chart().Zoom().ZoomHours();
    plan->Chart().TableCoupling().UpdateColumns();
    Settle();
    TKX_AdvStringGrid &grid = plan->Table();
    TKX_BarDocument &document = plan->BarDocument();
    m_prompt.ClearLog();

    std::vector<size_t> told(std::size(kCases), 0);
    for (int i = 0; i < int(std::size(kCases)); ++i) {
        const TypedCase &c = kCases[i];
        const int col = plan->Chart().TableCoupling().ColumnOfCaption(QString::fromUtf8(c.column));
        ASSERT_GE(col, 1) << c.column;
        const int gridCol = grid.DisplColIndex(col);
        ASSERT_GE(gridCol, 1) << c.column << " is shown";
        const int row = document.GridRowOf(i + 1, 0);
        ASSERT_TRUE(grid.FocusCell(gridCol, row)) << i;
        grid.setFocus();
        Settle();
        const size_t before = Messages().size();
        switch (c.begin) {
        case Begin::Typing:
            break;
        case Begin::F2:
            Keys(QStringLiteral("F2"));
            break;
        case Begin::CtrlA:
            Keys(QStringLiteral("F2"));
            Keys(QStringLiteral("ctrl+a"));
            break;
        case Begin::DoubleClick:
            ClickAt(*grid.viewport(), grid.CellRect(gridCol, row).center(), 2);
            Keys(QStringLiteral("ctrl+a"));
            break;
        }
        Type(QString::fromUtf8(c.typed));
        // Enter, Tab and a click in turn; a formatted text takes a tab as text, so it ends
        // with Enter or a click.
        Finish finish = Finish(i % 3);
        if (finish == Finish::Tab && QString::fromUtf8(c.column) == QLatin1String("Bemerkung"))
            finish = Finish::Enter;
        switch (finish) {
        case Finish::Enter:
            Keys(QStringLiteral("Return"));
            break;
        case Finish::Tab:
            Keys(QStringLiteral("Tab"));
            break;
        case Finish::Click: {
            // A click on the row-number cell of the first row ends the edit as a user does.
            ClickAt(*grid.viewport(), grid.CellRect(0, grid.TopRow()).center() + QPoint(0, 0), 1);
            break;
        }
        }
        WaitFor([&] { return !grid.EditorMode(); }, 2000);
        if (grid.EditorMode())
            Keys(QStringLiteral("Escape"));
        // A refusal's message box may show a moment after the editor has gone.
        if (c.told)
            WaitFor([&] { return Messages().size() > before; }, 3000);
        told[i] = Messages().size() - before;
        // What the cell shows is what the plan holds: a row left without an activity shows
        // nothing of what was typed.
        if (!c.key) {
            EXPECT_EQ(document.GetRowAtGridRow(row)->HasBars(), false) << i + 1;
            EXPECT_EQ(grid.Cells(gridCol, row), QString()) << i + 1 << ": " << c.typed;
        }
    }
    ASSERT_EQ(document.SaveToFile(file), TKX_SaveResult::Saved);
    const PlanSections sections = ReadPlanFile(file);

    for (int i = 0; i < int(std::size(kCases)); ++i) {
        const TypedCase &c = kCases[i];
        const std::string what = std::to_string(i + 1) + ": " + c.column + " (" + BeginName(c.begin) + ", " +
                                 (c.existing ? "existing" : "new row") + ") \"" + c.typed + "\"";
        EXPECT_EQ(told[i] > 0, c.told) << what;
        const QString section = QStringLiteral("Item%1_0").arg(i + 1);
        const auto found = sections.find(section);
        if (!c.key) {
            EXPECT_TRUE(found == sections.end()) << what << ": the row holds no activity";
            continue;
        }
        ASSERT_TRUE(found != sections.end()) << what << ": no activity stored";
        const auto value = found->second.find(QString::fromLatin1(c.key));
        ASSERT_TRUE(value != found->second.end()) << what << ": no " << c.key;
        const QString expected = QString::fromUtf8(c.stored);
        const std::optional<double> number = StoredNumber(expected);
        const bool dateOrTime = expected.count(u'.') == 2 || expected.contains(u':');
        if (number && !dateOrTime && !QString::fromLatin1(c.key).startsWith(QLatin1String("Spalte9"))) {
            EXPECT_EQ(StoredNumber(value->second), number) << what << ": stored " << value->second.toStdString();
        }
        else
            EXPECT_TRUE(value->second.contains(expected)) << what << ": stored " << value->second.toStdString();
    }
}

// The date of "Termin verschieben" typed over the date it shows, with real keys, the dialog
// opened from the menu (Alt+B, V) on a selected activity and closed with Enter; the moved start
// is read back from the saved plan file.
TEST_F(TypedValuesScenario, TheDateMoveDialogTakesTheWholeTypedDateOrRefusesIt)
{
    struct Case {
        const char *typed;
        const char *stored; // the activity's start afterwards
        bool told;
    };
    const Case cases[] = {
        {"15.04.2025", "15.04.2025", false},
        {"15.4.25", "15.04.2025", false},
        {"20.05.2025", "20.05.2025", false},
        {"31.02.2025", "03.03.2025", true}, // refused: the activity stays
    };
    TfrmHaupt &main = StartMaximised();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        const QString file = m_plans + QStringLiteral("/verschieben%1.kvd").arg(i);
        TfrmPlan *plan = OpenMadePlan(main, QDate(2025, 3, 3), QDate(2025, 6, 30), file, [](TKX_BarDocument &document) {
            document.SetUpdating(true);
            TKX_BarNode *bar = document.Layers().GetItem(0)->Bars().AddBar();
            bar->SetRow(1);
            bar->Duration = 5;
            bar->SetStartDate(QDateToDateTime(QDate(2025, 3, 3)));
            bar->SetActivityText(QStringLiteral("Aushub"));
            document.SetUpdating(false);
        });
        ASSERT_NE(plan, nullptr);
        main.showMaximized();
        WaitForWindowManager(main);
        TKX_BarNode *bar = plan->BarDocument().Layers().GetItem(0)->GetRow(1)->GetMainBar();
        bar->SetSelected(true);
        plan->Chart().PaintBox()->setFocus();
        Settle();
        m_prompt.ClearLog();
        // The dialog runs modally inside the key press that chose the command: the keys go from
        // processes beside it, the Enter from a second one that the watching timer starts once the
        // date is typed ("type" takes every argument after it). Should the keys not close the
        // dialog, the timer does a while after them, so that the test fails, not hangs.
        QProcess keys;
        QProcess enter;
        bool enterSent = false;
        QString shown;
        bool leftOpen = false;
        QElapsedTimer sinceKeys;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            auto *field = dialog ? dialog->findChild<TKX_TypedDateEdit *>(QStringLiteral("dedNewStart")) : nullptr;
            if (field)
                shown = field->text();
            if (!field || keys.state() != QProcess::NotRunning)
                return;
            if (!enterSent) {
                enterSent = true;
                enter.start(QStringLiteral("xdotool"),
                            {QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("key"), QStringLiteral("Return")});
                return;
            }
            if (enter.state() != QProcess::NotRunning)
                return;
            if (!sinceKeys.isValid())
                sinceKeys.start();
            if (sinceKeys.elapsed() > 3000) {
                leftOpen = true;
                static_cast<QDialog *>(dialog)->reject();
            }
        });
        watch.start(20);
        keys.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+b"), QStringLiteral("sleep"),
                                               QStringLiteral("0.5"), QStringLiteral("key"), QStringLiteral("v"),
                                               QStringLiteral("sleep"), QStringLiteral("1"), QStringLiteral("type"),
                                               QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--"),
                                               QString::fromUtf8(c.typed)});
        ASSERT_TRUE(WaitFor([&] { return keys.state() == QProcess::NotRunning && enterSent &&
                                         enter.state() == QProcess::NotRunning; }, 20000));
        EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        watch.stop();
        EXPECT_FALSE(leftOpen) << c.typed << ": the field showed " << shown.toStdString();
        EXPECT_EQ(!Messages().empty(), c.told) << c.typed << ": " << (Messages().empty() ? std::string() : Messages().front().text.toStdString());
        EXPECT_TRUE(Questions().empty()) << c.typed << ": " << (Questions().empty() ? std::string() : Questions().front().text.toStdString());
        ASSERT_EQ(plan->BarDocument().SaveToFile(file), TKX_SaveResult::Saved);
        const PlanSections sections = ReadPlanFile(file);
        const auto item = sections.find(QStringLiteral("Item1_0"));
        ASSERT_TRUE(item != sections.end()) << c.typed;
        EXPECT_EQ(item->second.at(QStringLiteral("BalkenVom")), QString::fromUtf8(c.stored)) << c.typed;
        qobject_cast<QMdiSubWindow *>(plan->parentWidget())->close();
        Settle();
    }
}
