/*
 * Drives the start assistant through the real main window: a test opens it from the menu, answers
 * it in a callback and then inspects the plan windows, the template files and the messages left
 * behind. Plans are compared as shapes, plain texts and numbers taken from a document, so a new
 * plan can be held against its model although their dates differ. A fixed clock determines the
 * month in which new plans start. Callbacks for dialogs and answers to questions have to be
 * registered before the click that needs them, because the dialogs run inside that click.
 */
#include "shell/ui/frm_start_assistent.h"

#include "calendar/day_list.h"
#include "common/test_support.h"
#include "common/unprivileged_scope.h"
#include "dialog_test_support.h"
#include "document/scheduling/link_node.h"
#include "foundation/clock.h"
#include "plan_window_fixture.h"
#include "shell/kvt_file.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/frm_vorlage.h"
#include "shell/ui/start_jobs.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_time_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

// What a plan holds that a template's model plan gives it: per bar of the first layer its row,
// text, kind and duration in working days; its links (predecessor and successor text), and how many of them
// hold (the successor starts after its predecessor ended).
struct AssiPlanShape {
    // One string per bar, joined by | from row, text, kind, stored duration and counted working
    // days, so a single comparison covers all five. Dates are left out because a new plan lies
    // elsewhere in time than its model.
    std::vector<QString> Bars;
    QStringList Links;
    int HeldLinks = 0;
    // The day of bar 0 with the time of day cut off; it stays 0 when the layer has no bars.
    TDateTime FirstStart = 0;
};

// Walks the bars of layer 0 in index order; the document must have that layer. Links are gathered
// from the outgoing side, so a link is not listed a second time at its successor. Both lists keep
// the order in which they were met, so two shapes match only if bars and links also come in the
// same sequence.
AssiPlanShape AssiShapeOf(const TKX_BarDocument &document)
{
    AssiPlanShape shape;
    const TKX_CalendarLayer &layer = *document.Layers().GetItem(0);
    for (int i = 0; i < layer.Bars().Count(); ++i) {
        const TKX_BarNode *bar = layer.Bars().GetItem(i);
        if (i == 0)
            shape.FirstStart = DateOf(bar->StartDate);
        // A template's durations are working days: they hold wherever the new dates fall.
        // A group's too (its duration is its span's, not the distance its children moved).
        shape.Bars.push_back(QStringLiteral("%1|%2|%3|%4|%5 AT")
                                 .arg(bar->Row)
                                 .arg(bar->GetActivityPlainText())
                                 .arg(int(bar->Kind))
                                 .arg(bar->Duration)
                                 .arg(bar->CountDuration(TKX_DurationType::WorkingDays)));
        for (const TKX_LinkNode *link : bar->OutLinks) {
            shape.Links << link->FromBar->GetActivityPlainText() + QStringLiteral(" -> ") +
                               link->ToBar->GetActivityPlainText();
            // The comparison is strict: a successor that starts at the very moment its predecessor
            // ends does not count as held.
            shape.HeldLinks += link->ToBar->StartDate > link->FromBar->EndDate ? 1 : 0;
        }
    }
    return shape;
}

// The start assistant opened from the File menu of the real main window, on the shipped system
// data, on 13 March 2026.
class StartAssistantTest : public PlanWindowFixture
{
protected:
    void SetUp() override
    {
        PlanWindowFixture::SetUp();
        // Makes March 2026 the current month; the frames and end dates expected in the tests are
        // derived from it.
        m_clock.Set(EncodeDateTime(2026, 3, 13, 10, 0, 0));
    }

    // Opens the assistant from the menu; step answers it (and must close it).
    void FromMenu(TfrmHaupt &main, std::function<void(TfrmStartAssistent &)> step)
    {
        bool ran = false;
        // Registered before the trigger, since the assistant opens, runs step and closes while
        // trigger() is still executing. The flag ran catches the case where no assistant appeared;
        // the checks inside step would then be skipped without a failure.
        OnNextDialog<TfrmStartAssistent>([&ran, step](TfrmStartAssistent &assistant) {
            ran = true;
            // An ASSERT that fails inside step returns from step alone; the test goes on after
            // FromMenu.
            step(assistant);
        });
        QAction *action = main.findChild<QAction *>(QStringLiteral("acFileStartAssist"));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(ran);
    }

    // Succeeds when exactly one entry has this title. None or several give false and leave the
    // selection as it was, so a test cannot go on with an ambiguous template.
    static bool SelectTemplate(TfrmStartAssistent &assistant, const QString &title)
    {
        const QList<QListWidgetItem *> items = assistant.lvNewFile()->findItems(title, Qt::MatchExactly);
        if (items.size() != 1)
            return false;
        assistant.lvNewFile()->setCurrentItem(items.front());
        return true;
    }

    // Keeps the row order of the list, so comparing the result with a QStringList checks the
    // sorting as well.
    static QStringList Titles(const TfrmStartAssistent &assistant)
    {
        QStringList titles;
        for (int i = 0; i < assistant.lvNewFile()->count(); ++i)
            titles << assistant.lvNewFile()->item(i)->text();
        return titles;
    }

    QString SysData(const QString &name) const { return ProgramPath(QStringLiteral("SysData/") + name); }

    // The model plan of the system data folder, read into a window of its own.
    AssiPlanShape ModelShape(TfrmHaupt &main, const QString &file)
    {
        const QString copy = m_plans + QStringLiteral("/Modell-") + file;
        // QFile::copy does not overwrite an existing target, so a copy left by an earlier call has
        // to go first.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(SysData(file), copy));
        main.OpenDocumentFile(copy);
        TfrmPlan *window = main.CurrentPlanForm();
        // ASSERT cannot be used in a function that returns a value. A missing window therefore
        // yields an empty shape, which the caller notices by its bar count.
        EXPECT_NE(window, nullptr);
        if (!window)
            return {};
        AssiPlanShape shape = AssiShapeOf(window->BarDocument());
        // The shape holds its own texts and numbers and stays usable after the window is closed.
        // Closing it also keeps the model from being taken for the new plan later on.
        qobject_cast<QMdiSubWindow *>(window->parentWidget())->close();
        Settle();
        return shape;
    }

    // Declared before the scope that takes its address: members are destroyed in reverse order, so
    // the clock outlives the scope.
    TKX_FixedClock m_clock;
    TKX_ClockScope m_clockScope{&m_clock};
};

} // namespace

TEST_F(StartAssistantTest, EachShippedTemplateMakesAPlanOfItsModelFromTheFirstWorkingDayOfTheMonth)
{
    struct Case {
        const char *title;
        const char *model;
        int months;
        int bars;
        int links;
        // The last day of the last month covered, counted from 1 March 2026. Three months are
        // March, April and May, ending on 31 May; twelve months end on 28 February 2027.
        QDate end;
    } cases[] = {
        {"Einfamilienhaus", "VORLAGE_EFH.kvd", 12, 18, 14, QDate(2027, 2, 28)},
        {"Dachsanierung", "VORLAGE_DACH.kvd", 3, 11, 7, QDate(2026, 5, 31)},
        {"Innenausbau", "VORLAGE_AUSBAU.kvd", 6, 12, 8, QDate(2026, 8, 31)},
    };
    TfrmHaupt &main = Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const AssiPlanShape model = ModelShape(main, QLatin1String(c.model));
        // Without fixed counts, an unreadable model and an empty plan would compare as equal.
        ASSERT_EQ(int(model.Bars.size()), c.bars);
        EXPECT_EQ(int(model.Links.size()), c.links);
        FromMenu(main, [&](TfrmStartAssistent &assistant) {
            EXPECT_EQ(Titles(assistant),
                      (QStringList{QStringLiteral("Dachsanierung"), QStringLiteral("Einfamilienhaus"),
                                   QStringLiteral("Innenausbau")}))
                << "sorted by title";
            ASSERT_TRUE(SelectTemplate(assistant, QString::fromUtf8(c.title)));
            ASSERT_NE(assistant.NewPlanHeader(), nullptr);
            // The frame: from the first of the current month over the template's months.
            EXPECT_EQ(DateTimeToQDate(assistant.NewPlanHeader()->StartDate()), QDate(2026, 3, 1));
            EXPECT_EQ(DateTimeToQDate(assistant.NewPlanHeader()->EndDate()), c.end);
            EXPECT_TRUE(assistant.SelectedTemplate()->Errors.isEmpty())
                << assistant.SelectedTemplate()->Errors.join(QLatin1Char('\n')).toStdString();
            QTest::mouseClick(assistant.btnOk(), Qt::LeftButton);
        });
        TfrmPlan *made = main.CurrentPlanForm();
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->FileName().contains(QStringLiteral("Noname"))) << "a new plan, not the model";
        const AssiPlanShape plan = AssiShapeOf(made->BarDocument());
        EXPECT_EQ(plan.Bars.size(), model.Bars.size());
        // Joined into one text so that a failure shows the differing bars line by line.
        EXPECT_EQ(QStringList(plan.Bars.begin(), plan.Bars.end()).join(QLatin1Char('\n')).toStdString(),
                  QStringList(model.Bars.begin(), model.Bars.end()).join(QLatin1Char('\n')).toStdString())
            << "rows, texts and kinds of the model";
        EXPECT_EQ(plan.Links, model.Links);
        // Measured against the full number of links, not against the model's own held links, so a
        // link broken by moving the work to new dates shows up here.
        EXPECT_EQ(plan.HeldLinks, c.links) << "every successor starts after its predecessor";
        // 1 March 2026 is a Sunday: the plan starts on the Monday.
        EXPECT_EQ(DateTimeToQDate(plan.FirstStart), QDate(2026, 3, 2));
        // The chart shows where the work starts, not the model's old dates.
        TKX_BarCalendar &chart = made->Chart();
        // The pixel position is compared with the visible range, from the scroll position up to
        // but not including scroll position plus width. Scrolled to 500 with a width of 800,
        // positions 500 to 1299 would pass.
        const int firstX = chart.TimeGrid().Days()->DateToPixel(false, plan.FirstStart);
        EXPECT_GE(firstX, chart.HorizontalScrollPosition());
        EXPECT_LT(firstX, chart.HorizontalScrollPosition() + chart.width());
        qobject_cast<QMdiSubWindow *>(made->parentWidget())->close();
        Settle();
    }
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? std::string() : Messages().front().text.toStdString());
}

TEST_F(StartAssistantTest, ThePreviewShowsTheTemplateAndBothPagesArePictured)
{
    TfrmHaupt &main = Start();
    // Opened and closed again so that the recent files have an entry while no plan window is left.
    // The window checked at the end must therefore come from the assistant.
    main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    qobject_cast<QMdiSubWindow *>(main.CurrentPlanForm()->parentWidget())->close();
    Settle();
    FromMenu(main, [this](TfrmStartAssistent &assistant) {
        EXPECT_EQ(assistant.windowTitle(), QStringLiteral("Start Assistent"));
        EXPECT_EQ(assistant.pcStartAssi()->currentIndex(), 0);
        EXPECT_EQ(assistant.pcStartAssi()->tabText(0), QStringLiteral("Neue Datei"));
        EXPECT_EQ(assistant.pcStartAssi()->tabText(1), QStringLiteral("Datei öffnen"));
        ASSERT_TRUE(SelectTemplate(assistant, QStringLiteral("Einfamilienhaus")));
        EXPECT_TRUE(assistant.btnOk()->isEnabled());
        EXPECT_TRUE(assistant.bbEditDot()->isEnabled());
        EXPECT_TRUE(assistant.bbDelDot()->isEnabled());
        const QStringList preview = assistant.PreviewTexts();
        // Guards the index accesses below, which read positions 0 to 6.
        ASSERT_EQ(preview.size(), 7);
        EXPECT_EQ(preview[3], QStringLiteral("12 Monate"));
        EXPECT_EQ(preview[4], QStringLiteral("<NEIN>"));
        EXPECT_EQ(preview[5], QStringLiteral("<NEIN>"));
        EXPECT_EQ(preview[6], QStringLiteral("VORLAGE_EFH.kvd"));
        EXPECT_EQ(preview[0], QStringLiteral("Zivizavenplan Standard"));
        EXPECT_EQ(preview[1], QString::fromUtf8("Baden-Württemberg"));
        EXPECT_EQ(preview[2], QStringLiteral("<Standardeinstellungen>"));
        EXPECT_FALSE(assistant.lvNewFile()->currentItem()->icon().isNull()) << "the profile type's picture";
        EXPECT_FALSE(SaveScreenshot(assistant, QStringLiteral("start_assistant_new")).isEmpty());
        assistant.pcStartAssi()->setCurrentIndex(1);
        // The recent files: the example opened before, with its title.
        ASSERT_EQ(assistant.lvRecentFiles()->topLevelItemCount(), 1);
        QTreeWidgetItem *recent = assistant.lvRecentFiles()->topLevelItem(0);
        EXPECT_EQ(recent->text(0), m_plans + QStringLiteral("/rohbau-lindenstrasse.kvd"));
        EXPECT_EQ(recent->text(2), QString::fromUtf8("Wohn- und Geschäftshaus Lindenstraße 12 – Rohbau"));
        // No row was clicked: turning to the page is enough for the first entry to count as
        // selected.
        EXPECT_EQ(assistant.SelectedFileName(), recent->text(0));
        EXPECT_TRUE(assistant.btnOk()->isEnabled());
        EXPECT_FALSE(SaveScreenshot(assistant, QStringLiteral("start_assistant_open")).isEmpty());
        // OK on this page opens the recent file.
        QTest::mouseClick(assistant.btnOk(), Qt::LeftButton);
    });
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    EXPECT_EQ(main.CurrentPlanForm()->FileName(), m_plans + QStringLiteral("/rohbau-lindenstrasse.kvd"));
}

TEST_F(StartAssistantTest, ATemplateEditedAndSavedMakesThePlanItNowDescribes)
{
    TfrmHaupt &main = Start();
    FromMenu(main, [this](TfrmStartAssistent &assistant) {
        ASSERT_TRUE(SelectTemplate(assistant, QStringLiteral("Dachsanierung")));
        // Read after the click on bbEditDot; it proves that the editor really opened, since its
        // checks would otherwise be skipped unnoticed.
        bool edited = false;
        OnNextDialog<TfrmVorlage>([&edited](TfrmVorlage &editor) {
            edited = true;
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("Vorlage bearbeiten"));
            EXPECT_EQ(editor.edTitle()->text(), QStringLiteral("Dachsanierung"));
            EXPECT_EQ(editor.sedMonths()->value(), 3);
            EXPECT_EQ(editor.bedVorlage()->text(), QStringLiteral("VORLAGE_DACH.kvd"));
            EXPECT_TRUE(editor.btnOk()->isEnabled());
            SaveScreenshot(editor, QStringLiteral("template_editor"));
            // The typed keys replace selected text; without the selection they would be added to
            // the old title.
            editor.edTitle()->selectAll();
            QTest::keyClicks(editor.edTitle(), QStringLiteral("Dach klein"));
            editor.sedMonths()->setValue(2);
            editor.cedStartNewDoc()->setChecked(false);
            QTest::mouseClick(editor.btnOk(), Qt::LeftButton);
        });
        QTest::mouseClick(assistant.bbEditDot(), Qt::LeftButton);
        EXPECT_TRUE(edited);
        // The renamed template takes the place of the old entry instead of standing beside it, and
        // "Dach klein" still sorts before "Einfamilienhaus".
        EXPECT_EQ(Titles(assistant), (QStringList{QStringLiteral("Dach klein"), QStringLiteral("Einfamilienhaus"),
                                                  QStringLiteral("Innenausbau")}));
        // Selected again under the new title, so the checks below do not depend on which entry is
        // current after editing.
        ASSERT_TRUE(SelectTemplate(assistant, QStringLiteral("Dach klein")));
        EXPECT_EQ(assistant.PreviewTexts()[3], QStringLiteral("2 Monate"));
        // Two months from 1 March are March and April, so the frame ends on 30 April instead of
        // the 31 May that three months gave.
        EXPECT_EQ(DateTimeToQDate(assistant.NewPlanHeader()->EndDate()), QDate(2026, 4, 30));
        QTest::mouseClick(assistant.btnOk(), Qt::LeftButton);
    });
    // Saved into the template's own file, the keys of the format in their order.
    const QStringList lines = ReadTextFileLines(SysData(QStringLiteral("DACHSA1.kvt"))).value_or(QStringList());
    // contains() asks for presence alone; the exact sequence of lines is compared for HALLEN1.kvt
    // in the next test.
    EXPECT_TRUE(lines.contains(QStringLiteral("Title=Dach klein")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Months=2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Template=VORLAGE_DACH.kvd")));
    TfrmPlan *made = main.CurrentPlanForm();
    ASSERT_NE(made, nullptr);
    // Shortening the frame from three months to two drops no work: the plan still has the 11 bars
    // of its model.
    EXPECT_EQ(int(AssiShapeOf(made->BarDocument()).Bars.size()), 11);
    EXPECT_EQ(DateTimeToQDate(made->PlanHeader().StartDate()), QDate(2026, 3, 1));
}

TEST_F(StartAssistantTest, OkWithoutChangesWritesNoFileAndANewTemplateIsNamedAfterItsTitle)
{
    TfrmHaupt &main = Start();
    const QByteArray before = testsupport::readFileBytes(SysData(QStringLiteral("EINFAM1.kvt")));
    // An unreadable file would give empty bytes both times, and the comparison at the end would
    // pass without proving anything.
    ASSERT_FALSE(before.isEmpty());
    // A read-only template refuses any write, also when the tests run as root.
    testsupport::UnprivilegedScope user({m_root});
    // With the file read-only, an attempted save would fail and be reported, which the empty
    // message list below rules out. Unchanged bytes alone would not show that no write was tried.
    QFile::setPermissions(SysData(QStringLiteral("EINFAM1.kvt")), QFile::ReadOwner);
    FromMenu(main, [this](TfrmStartAssistent &assistant) {
        ASSERT_TRUE(SelectTemplate(assistant, QStringLiteral("Einfamilienhaus")));
        OnNextDialog<TfrmVorlage>([](TfrmVorlage &editor) { QTest::mouseClick(editor.btnOk(), Qt::LeftButton); });
        QTest::mouseClick(assistant.bbEditDot(), Qt::LeftButton);
        // Passes with no template selected as well; a selected one must not be marked as modified
        // after OK without changes.
        EXPECT_FALSE(assistant.SelectedTemplate() && assistant.SelectedTemplate()->IsModified());

        OnNextDialog<TfrmVorlage>([](TfrmVorlage &editor) {
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("Neue Vorlage erfassen"));
            EXPECT_FALSE(editor.btnOk()->isEnabled()) << "no title yet";
            QTest::keyClicks(editor.edTitle(), QStringLiteral("Halle"));
            EXPECT_TRUE(editor.btnOk()->isEnabled());
            // The button follows the title in both directions: on with "Halle", off again once the
            // field is cleared.
            editor.edTitle()->clear();
            EXPECT_FALSE(editor.btnOk()->isEnabled());
            QTest::keyClicks(editor.edTitle(), QStringLiteral("Halle Nord"));
            // Months beyond 300 cannot be entered.
            editor.sedMonths()->setValue(500);
            // QSpinBox pulls the 500 back to its maximum, and the saved file must carry that value
            // as Months=300.
            EXPECT_EQ(editor.sedMonths()->value(), 300);
            QTest::mouseClick(editor.btnOk(), Qt::LeftButton);
        });
        QTest::mouseClick(assistant.bbNewDot(), Qt::LeftButton);
        // The three shipped templates plus the new one.
        EXPECT_EQ(Titles(assistant).size(), 4);
        EXPECT_TRUE(Titles(assistant).contains(QStringLiteral("Halle Nord")));
        // Rejecting the assistant does not undo the new template: its file is still read below,
        // while no plan window was made.
        assistant.reject();
    });
    QFile::setPermissions(SysData(QStringLiteral("EINFAM1.kvt")), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(testsupport::readFileBytes(SysData(QStringLiteral("EINFAM1.kvt"))), before);
    EXPECT_TRUE(Messages().empty()) << "no failed write was tried";
    // The name fits the first six letters of the title in capitals, blanks dropped, plus a 1:
    // "Halle Nord" gives HALLEN1, just as EINFAM1 goes with "Einfamilienhaus".
    const QStringList lines = ReadTextFileLines(SysData(QStringLiteral("HALLEN1.kvt"))).value_or(QStringList());
    // Compared as a whole, so the order of the lines counts and keys without a value must be
    // written too.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[System]"), QStringLiteral("Type=Brentwick KVT File"),
                                  QStringLiteral("Version=3.0"), QStringLiteral("[Body]"),
                                  QStringLiteral("Title=Halle Nord"), QStringLiteral("Calendar="),
                                  QStringLiteral("Profil="), QStringLiteral("Setting="), QStringLiteral("Template="),
                                  QStringLiteral("Months=300"), QStringLiteral("StartSiGe=0"),
                                  QStringLiteral("OpenNewDlg=0")}));
    EXPECT_TRUE(main.PlanWindows().isEmpty()) << "closed without a result";
}

TEST_F(StartAssistantTest, AnUnreadableTemplateIsNamedAndTheOthersAreOffered)
{
    // The type is in lower case and there is no [Body] section. The file is put in place before
    // Start(), so it is there whenever the templates are read; the three shipped ones must still
    // be offered.
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("SysData/KAPUTT1.kvt")),
                                   {QStringLiteral("[System]"), QStringLiteral("Type=brentwick kvt file")}));
    TfrmHaupt &main = Start();
    FromMenu(main, [](TfrmStartAssistent &assistant) {
        EXPECT_EQ(Titles(assistant).size(), 3);
        assistant.reject();
    });
    const auto told = Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().kind, pkWarning);
    EXPECT_EQ(told.front().text, QStringLiteral("Die Vorlagedatei(en) <KAPUTT1.kvt> konnte(n) nicht gelesen werden "
                                                "und werden nicht angeboten."));
}

TEST_F(StartAssistantTest, ATemplateWithAMissingProfileTellsWhyAndMakesNoPlan)
{
    // Readable as a template, so it appears in the list and can be chosen, but neither of the two
    // files it names exists. The keys left out, such as Calendar and Months, add no error of their
    // own: the message lists just the two files.
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("SysData/LAGER1.kvt")),
                                   {QStringLiteral("[System]"), QStringLiteral("Type=Brentwick KVT File"),
                                    QStringLiteral("[Body]"), QStringLiteral("Title=Lager"),
                                    QStringLiteral("Profil=WEG.KVF"), QStringLiteral("Template=FEHLT.kvd")}));
    TfrmHaupt &main = Start();
    // Neither Accepted (1) nor Rejected (0), so the check below also fails if the dialog did not
    // report a result.
    int result = -1;
    FromMenu(main, [&result](TfrmStartAssistent &assistant) {
        ASSERT_TRUE(SelectTemplate(assistant, QStringLiteral("Lager")));
        // Connected here because the assistant is reachable only inside step, and before the click
        // because finished is emitted during it.
        QObject::connect(&assistant, &QDialog::finished, [&result](int r) { result = r; });
        QTest::mouseClick(assistant.btnOk(), Qt::LeftButton);
    });
    // OK was clicked, yet the assistant ends as rejected: the errors prevent the plan but do not
    // keep the dialog open.
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_TRUE(main.PlanWindows().isEmpty());
    const auto told = Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().kind, pkInformation);
    // The profile is reported before the model plan, both with their full path in the system data
    // folder although the template names them without one.
    EXPECT_EQ(told.front().text,
              QStringLiteral("Die Vorlage Datei hat folgende Fehler und kann nicht ausgeführt werden !!!\n\n"
                             "Die Profildatei <%1> wurde nicht gefunden!\n"
                             "Die Vorlagedatei <%2> wurde nicht gefunden!\n")
                  .arg(SysData(QStringLiteral("WEG.KVF")), SysData(QStringLiteral("FEHLT.kvd"))));
}

TEST_F(StartAssistantTest, SwitchedOffItShowsOnlyFromTheMenuWithTheBoxCleared)
{
    TfrmHaupt &main = Start({QStringLiteral("[Standard]"), QStringLiteral("ShowStartAssist=0")});
    bool shown = false;
    // A timer is used instead of OnNextDialog because no dialog is expected here. If one did open,
    // the call below would wait inside it; the timer still fires there, notes it and closes it, so
    // the test fails instead of hanging.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        if (auto *form = qobject_cast<TfrmStartAssistent *>(QApplication::activeModalWidget())) {
            shown = true;
            form->reject();
        }
    });
    watch.start(10);
    // This call must return without showing anything, while the menu route below opens the
    // assistant in spite of the same setting.
    ShowStartAssist(main.StartContext(), false);
    watch.stop();
    EXPECT_FALSE(shown);
    FromMenu(main, [](TfrmStartAssistent &assistant) {
        EXPECT_FALSE(assistant.cedShowStartAssist()->isChecked());
        assistant.cedShowStartAssist()->setChecked(true);
        assistant.reject();
    });
    // The default passed is false, so true has to come from a stored value: ticking the box is
    // saved even though the assistant was rejected.
    EXPECT_TRUE(m_state->UserSettings.ReadBool(QStringLiteral("Standard"), QStringLiteral("ShowStartAssist"), false));
}

TEST_F(StartAssistantTest, ARecentFileThatIsGoneLeavesTheAssistantAndTheMainWindowsList)
{
    TfrmHaupt &main = Start();
    const QString kept = Example(QStringLiteral("rohbau-lindenstrasse.kvd"));
    const QString gone = Example(QStringLiteral("sige-kita-muehlbach.kvd"));
    main.AddRecentFile(kept);
    main.AddRecentFile(gone);
    // Removed after both files were added, so the list holds a path that was valid when it was
    // stored.
    ASSERT_TRUE(QFile::remove(gone));
    FromMenu(main, [&kept](TfrmStartAssistent &assistant) {
        ASSERT_EQ(assistant.lvRecentFiles()->topLevelItemCount(), 1);
        EXPECT_EQ(assistant.lvRecentFiles()->topLevelItem(0)->text(0), kept);
        assistant.reject();
    });
    // The stale path is gone from the main window's own list too, not merely hidden in the
    // assistant's view.
    EXPECT_EQ(main.RecentFiles(), QStringList{kept});
}

TEST_F(StartAssistantTest, ATemplateIsDeletedOnlyAfterYes)
{
    TfrmHaupt &main = Start();
    // Answers are used in the order queued: the first click on delete gets No and leaves three
    // templates, the second gets Yes and leaves two.
    m_prompt.Queue(prNo);
    m_prompt.Queue(prYes);
    FromMenu(main, [](TfrmStartAssistent &assistant) {
        ASSERT_TRUE(SelectTemplate(assistant, QStringLiteral("Innenausbau")));
        QTest::mouseClick(assistant.bbDelDot(), Qt::LeftButton);
        EXPECT_EQ(Titles(assistant).size(), 3);
        // Selecting by title again also proves that the refused delete left the entry in place
        // exactly once.
        ASSERT_TRUE(SelectTemplate(assistant, QStringLiteral("Innenausbau")));
        QTest::mouseClick(assistant.bbDelDot(), Qt::LeftButton);
        EXPECT_EQ(Titles(assistant), (QStringList{QStringLiteral("Dachsanierung"), QStringLiteral("Einfamilienhaus")}));
        assistant.reject();
    });
    // Yes removes the file itself and not just the list entry, and rejecting the assistant
    // afterwards does not bring it back.
    EXPECT_FALSE(QFileInfo::exists(SysData(QStringLiteral("INNENA1.kvt"))));
    const auto asked = Questions();
    // One question per click: the earlier No is not remembered for the second attempt.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.front().text, QStringLiteral("Wollen Sie die Vorlagedatei <Innenausbau> wirklich löschen?"));
}
