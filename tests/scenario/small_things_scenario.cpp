#include "scenario_fixture.h"

#include "label_marks_check.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"
#include "document/plan/plan_header.h"
#include "document/profiles/formular_def.h"
#include "document/profiles/formular_list.h"
#include "document/profiles/profil_def.h"
#include "document/scheduling/link_node.h"
#include "document/timespace/time_space_item.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/date_helpers.h"
#include "foundation/help_system.h"
#include "platform/help_viewer.h"
#include "printing/ui/frm_print_def.h"
#include "printing/ui/printer_output.h"
#include "shell/program_state.h"
#include "shell/ui/dialog_test_support.h"
#include "shell/ui/frm_bar_props.h"
#include "shell/ui/frm_koord_assist.h"
#include "shell/ui/frm_layers.h"
#include "shell/ui/frm_settings.h"
#include "shell/ui/frm_sige_transfer.h"
#include "shell/ui/help_viewer.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/memory_table_model.h"
#include "shell/ui/plan_window_commands.h"
#include "shell/ui/tool_color_box.h"
#include "shell/ui/tool_windows.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/time_space_calendar.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineF>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTreeView>
#include <QTreeWidget>

#include <vector>

// The small things a planner meets on the desktop: texts of labels, help in front of the
// dialog it belongs to, the print dialog's route and output. Keys go through the X server
// (xdotool); stacking is read from the window manager.
namespace
{

const QString kHelpSource = QStringLiteral(KORVINA_SOURCE_DIR "/data/help");

class SmallThingsScenario : public ScenarioFixture
{
protected:
    void TearDown() override
    {
        if (TfrmHelpViewer *viewer = TfrmHelpViewer::Existing())
            viewer->hide();
        TKX_HelpViewer::Instance().SetOpener(nullptr);
        ScenarioFixture::TearDown();
    }

    // The shipped help beside the program, shown in the program's help window.
    void InstallHelp()
    {
        QDir().mkpath(ProgramPath(QStringLiteral("help")));
        for (const QString &name : QDir(kHelpSource).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kHelpSource + QLatin1Char('/') + name,
                                    ProgramPath(QStringLiteral("help/") + name)));
        InstallHelpViewer();
    }

    // The page the help window shows ("page.html#mark"); empty while it is not shown.
    static QString ShownHelp()
    {
        TfrmHelpViewer *viewer = TfrmHelpViewer::Existing();
        if (!viewer || !viewer->isVisible())
            return QString();
        const QUrl url = viewer->Browser()->source();
        return url.fileName() + (url.fragment().isEmpty() ? QString() : QLatin1Char('#') + url.fragment());
    }

    static void Xdo(const QStringList &arguments)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
            << arguments.join(' ').toStdString();
        QTest::qWait(60);
    }

    // The program's windows as the window manager stacks them, bottom first.
    static std::vector<WId> Stacking()
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        xprop.waitForFinished(5000);
        const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
        std::vector<WId> ids;
        for (const QString &part :
             text.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids.push_back(WId(part.trimmed().toULongLong(nullptr, 16)));
        return ids;
    }

    // True when the window manager stacks the window above every one of the others.
    static bool StackedAbove(const QWidget &top, const std::vector<const QWidget *> &below)
    {
        const std::vector<WId> stack = Stacking();
        const auto place = [&stack](const QWidget &w) {
            const auto it = std::find(stack.begin(), stack.end(), w.window()->winId());
            return it == stack.end() ? -1 : int(it - stack.begin());
        };
        const int at = place(top);
        if (at < 0)
            return false;
        for (const QWidget *other : below)
            if (place(*other) >= at)
                return false;
        return true;
    }

    // F1 pressed as a user presses it, in the active dialog: the help window shows the page and
    // stands in front of the dialog and the main window, and it takes a click.
    void PressF1AndExpectHelpInFront(QWidget &dialog, const QString &page)
    {
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }))
            << "the dialog is active";
        Xdo({QStringLiteral("key"), QStringLiteral("F1")});
        ASSERT_TRUE(WaitFor([] { return !ShownHelp().isEmpty(); })) << "F1 shows the help";
        EXPECT_EQ(ShownHelp(), page);
        TfrmHelpViewer *viewer = TfrmHelpViewer::Existing();
        WaitForWindowManager(*viewer);
        EXPECT_TRUE(WaitFor([&] {
            return StackedAbove(*viewer, {&dialog, m_window.get()});
        })) << "the help stands in front of the dialog and the main window";
        EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == viewer; }))
            << "the help takes the input";
        // Closed again, the dialog has the input back.
        viewer->close();
        EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    }

    // The labels of a form that show their mnemonic "&" as a character: a label shows it so
    // unless it has a buddy that takes the mnemonic.
    static QStringList LabelsShowingAmpersands(const QWidget &form)
    {
        QStringList shown;
        for (const QLabel *label : form.findChildren<QLabel *>()) {
            const QString text = label->text();
            if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
                continue;
            const bool mnemonic = QString(text).remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
            if (mnemonic && !label->buddy())
                shown << text;
        }
        return shown;
    }

    // Where a user sees a bar in the chart's paint box: across from its dates, down in the middle
    // of its row as the row layout places it.
    static QRect ScreenBar(TfrmPlan &window, const TKX_BarNode &bar)
    {
        TKX_BarCalendar &chart = window.Chart();
        const TKX_DayList &days = *window.BarDocument().DayList();
        const TKX_CalendarLayer &layer = *bar.GetLayer();
        const TKX_CalendarRow &row = *layer.GetRow(bar.Row);
        const int top = row.TopOffset + row.Height() / 2 - layer.ActBarHeight() / 2 - chart.TopRowOffset();
        const int left = days.DateToPixel(false, bar.StartDate) - chart.HorizontalScrollPosition();
        const int right = days.DateToPixel(true, bar.EndDate) - chart.HorizontalScrollPosition();
        return QRect(QPoint(left, top), QPoint(right, top + layer.ActBarHeight()));
    }

    struct ShownLink {
        const TKX_LinkNode *link;
        QLineF line;  // from the predecessor's bottom corner to the successor's top corner
        bool checked; // between two plain bars: its arrow tip must be seen at the successor
    };

    // The links of the active layer whose both bars a user sees in their rows, as lines between
    // their anchors; hiddenEnds counts the links with a bar in a hidden row.
    static std::vector<ShownLink> ShownLinks(TfrmPlan &window, int &hiddenEnds)
    {
        hiddenEnds = 0;
        std::vector<ShownLink> shown;
        const TKX_CalendarLayer &layer = *window.BarDocument().GetActiveLayer();
        for (const auto &bar : layer.Bars()) {
            for (const TKX_LinkNode *link : bar->OutLinks) {
                if (!link || !link->ToBar || !link->Visible)
                    continue;
                const TKX_BarNode &from = *link->FromBar;
                const TKX_BarNode &to = *link->ToBar;
                const TKX_CalendarRow *fromRow = layer.GetRow(from.Row);
                const TKX_CalendarRow *toRow = layer.GetRow(to.Row);
                if (!fromRow || !toRow || !fromRow->Visible() || !toRow->Visible()) {
                    ++hiddenEnds;
                    continue;
                }
                const QRect a = ScreenBar(window, from);
                const QRect b = ScreenBar(window, to);
                const QPointF start = link->FromSide == lsEnd ? a.bottomRight() : a.bottomLeft();
                const QPointF end = link->ToSide == lsEnd ? b.topRight() : b.topLeft();
                const bool plain = from.Kind == bkStandard && to.Kind == bkStandard && !link->CriticalMark &&
                                   !link->MinuteFlag;
                shown.push_back({link, QLineF(start, end), plain});
            }
        }
        return shown;
    }

    static double Distance(const QLineF &line, const QPointF &p)
    {
        const QPointF d = line.p2() - line.p1();
        const double length2 = d.x() * d.x() + d.y() * d.y();
        double t = length2 > 0 ? QPointF::dotProduct(p - line.p1(), d) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return QLineF(line.p1() + t * d, p).length();
    }

    // The link colour of the test: no bar, grid or text of the example has it.
    static constexpr QRgb kLinkColor = qRgb(255, 0, 255);

    // Looks at the chart as it is on the screen: every pixel of the links' colour lies on a link
    // between two bars a user sees (its line or arrow head), and every link between two plain
    // bars in view has its arrow tip at its successor. Answers how many tips were looked at.
    static int CheckLinksAtTheirBars(TfrmPlan &window, const char *when)
    {
        SCOPED_TRACE(when);
        QWidget &box = *window.Chart().PaintBox();
        const QImage image = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int hidden = 0;
        const std::vector<ShownLink> links = ShownLinks(window, hidden);
        int strays = 0;
        QPoint firstStray;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != kLinkColor)
                    continue;
                bool onLink = false;
                for (const ShownLink &shown : links)
                    onLink = onLink || Distance(shown.line, QPointF(x, y)) <= 7;
                if (!onLink && strays++ == 0)
                    firstStray = QPoint(x, y);
            }
        EXPECT_EQ(strays, 0) << "pixels of links away from their bars, the first at " << firstStray.x() << ","
                             << firstStray.y();
        int tips = 0;
        const QRect inner = box.rect().adjusted(6, 6, -6, -6);
        for (const ShownLink &shown : links) {
            const QPoint tip = shown.line.p2().toPoint();
            if (!shown.checked || !inner.contains(tip) || shown.line.length() < 12)
                continue;
            ++tips;
            bool seen = false;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    seen = seen || image.pixel(tip + QPoint(dx, dy)) == kLinkColor;
            EXPECT_TRUE(seen) << "the arrow of the link from "
                              << shown.link->FromBar->GetCaption().toStdString() << " to "
                              << shown.link->ToBar->GetCaption().toStdString() << " at " << tip.x() << ","
                              << tip.y();
        }
        return tips;
    }

    // The example's links in the test's colour.
    static void ColourTheLinks(TfrmPlan &window)
    {
        for (const auto &bar : window.BarDocument().GetActiveLayer()->Bars())
            for (TKX_LinkNode *link : bar->OutLinks)
                if (link)
                    link->Color = TColor(0xFF00FF);
        window.Chart().Repaint();
        Settle();
        QTest::qWait(100);
    }

    // Clicks an entry of a tree as a user does.
    static void ClickTreeEntry(QTreeWidget &tree, const QString &caption)
    {
        const QList<QTreeWidgetItem *> items = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << caption.toStdString();
        tree.scrollToItem(items.front());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(items.front()).center());
        ASSERT_EQ(tree.currentItem(), items.front());
    }
};

} // namespace

// "Einstellungen" on the page "Grundeinstellungen": the auto-save row reads "Autospeichern alle"
// with its A underlined, not "&Autospeichern alle"; no label of the dialog shows an "&".
TEST_F(SmallThingsScenario, TheSettingsShowNoAmpersandInTheirLabels)
{
    TfrmHaupt &main = StartMaximised();
    bool ran = false;
    OnNextDialog<TfrmEinstell>([&](TfrmEinstell &dialog) {
        ran = true;
        WaitForWindowManager(dialog);
        ClickTreeEntry(*dialog.Tree(), QStringLiteral("Grundeinstellungen"));
        QWidget *page = dialog.Pages()->currentWidget();
        EXPECT_EQ(page->objectName(), QStringLiteral("tsPrgGrundeinstellungen"));
        const QLabel *autosave = nullptr;
        for (const QLabel *label : page->findChildren<QLabel *>())
            if (label->text().contains(QStringLiteral("Autospeichern")))
                autosave = label;
        ASSERT_NE(autosave, nullptr);
        EXPECT_TRUE(autosave->isVisible());
        EXPECT_EQ(autosave->buddy(), dialog.findChild<QWidget *>(QStringLiteral("sedAutosave")))
            << "Alt+A goes to the minutes, and the label shows no \"&\"";
        EXPECT_EQ(LabelsShowingAmpersands(dialog).join(QLatin1Char('|')).toStdString(), "");
        SaveScreenshot(dialog, QStringLiteral("settings_basic_page"));
        dialog.CancelButton()->click();
    });
    main.findChild<QAction *>(QStringLiteral("acOptSettings"))->trigger();
    EXPECT_TRUE(ran);
}

// F1 in "Einstellungen" shows the help page of the page in view, in front of the dialog, also
// while the tree on the left has the focus.
TEST_F(SmallThingsScenario, F1InTheSettingsShowsThePagesHelpInFront)
{
    TfrmHaupt &main = StartMaximised();
    InstallHelp();
    bool ran = false;
    OnNextDialog<TfrmEinstell>([&](TfrmEinstell &dialog) {
        ran = true;
        WaitForWindowManager(dialog);
        ClickTreeEntry(*dialog.Tree(), QStringLiteral("Farben"));
        ASSERT_TRUE(dialog.Tree()->hasFocus());
        PressF1AndExpectHelpInFront(dialog, QStringLiteral("einstellungen.html#farben"));
        dialog.CancelButton()->click();
    });
    main.findChild<QAction *>(QStringLiteral("acOptSettings"))->trigger();
    EXPECT_TRUE(ran);
}

// F1 in the coordination assistant of a health-and-safety plan shows its help in front, not
// behind the main window.
TEST_F(SmallThingsScenario, F1InTheCoordinationAssistantShowsItsHelpInFront)
{
    TfrmHaupt &main = StartMaximised();
    InstallHelp();
    m_state->SalvanaFolder = m_root + QLatin1Char('/');
    main.OpenDocumentFile(Example(QStringLiteral("SiGePlan sige-kita-muehlbach.kvd")));
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    Settle();
    QAction *assistant = main.findChild<QAction *>(QStringLiteral("acSiGeCoAssist"));
    ASSERT_TRUE(WaitFor([&] { return assistant->isEnabled(); }));
    bool ran = false;
    OnNextDialog<TfrmKoordAssist>([&](TfrmKoordAssist &dialog) {
        ran = true;
        WaitForWindowManager(dialog);
        PressF1AndExpectHelpInFront(dialog, HelpTopicOfContext(dialog.property("helpContext").toInt()));
        dialog.reject();
    });
    assistant->trigger();
    EXPECT_TRUE(ran);
}

// The print dialog of the time-space example on a machine without a printer: it says so, and
// its route fields show the route the time-space page prints (0 to 6,4 km), as "km 0,000".
TEST_F(SmallThingsScenario, ThePrintDialogShowsTheRouteThePagePrints)
{
    const QByteArray savedServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", (m_root + QStringLiteral("/no-cups.sock")).toLocal8Bit());
    ASSERT_TRUE(DefaultPrinterName().isEmpty()) << "a machine without a printer";
    TfrmPlan &window = OpenExampleMaximised(QStringLiteral("zeitwege-ortsumgehung.kvd"));
    TKX_FormularList &forms = window.BarDocument().Profile().Formulars();
    int timeSpaceForm = -1;
    for (int i = 0; i < forms.Count(); ++i)
        if (forms.GetFormular(i)->FormularType() == 2)
            timeSpaceForm = i;
    ASSERT_GE(timeSpaceForm, 0) << "the profile has a time-space form";
    bool ran = false;
    OnNextDialog<TfrmPrintDef>([&](TfrmPrintDef &dialog) {
        ran = true;
        WaitForWindowManager(dialog);
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblPrinter"))->text(),
                  QStringLiteral("Kein Drucker installiert"));
        auto *form = dialog.findChild<QComboBox *>(QStringLiteral("peFormular"));
        form->setCurrentIndex(timeSpaceForm);
        auto *start = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("sedWayStart"));
        auto *end = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("sedWayEnd"));
        EXPECT_TRUE(WaitFor([&] { return start->isVisible() && end->isVisible(); }));
        EXPECT_EQ(start->text(), QStringLiteral("km 0,000"));
        EXPECT_EQ(end->text(), QStringLiteral("km 6,400"));
        SaveScreenshot(dialog, QStringLiteral("print_dialog_time_space"));
        dialog.reject();
    });
    m_window->findChild<QAction *>(QStringLiteral("acFilePrint"))->trigger();
    EXPECT_TRUE(ran);
    qputenv("CUPS_SERVER", savedServer);
    if (savedServer.isEmpty())
        qunsetenv("CUPS_SERVER");
}

// The wheel scrolls the chart: the link arrows are drawn at their bars' new places, not where
// the bars stood before.
TEST_F(SmallThingsScenario, LinksStayAtTheirBarsWhenTheWheelScrolls)
{
    TfrmPlan &window = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    ColourTheLinks(window);
    EXPECT_GT(CheckLinksAtTheirBars(window, "as opened"), 3);
    QWidget &box = *window.Chart().PaintBox();
    const QPoint centre = box.mapToGlobal(box.rect().center());
    Xdo({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    const int top = window.Chart().TopRowOffset();
    for (int turn = 0; turn < 3; ++turn)
        Xdo({QStringLiteral("click"), QStringLiteral("5")});
    ASSERT_TRUE(WaitFor([&] { return window.Chart().TopRowOffset() != top; })) << "the wheel scrolls";
    QTest::qWait(200);
    EXPECT_GT(CheckLinksAtTheirBars(window, "after the wheel went down"), 3);
    Xdo({QStringLiteral("click"), QStringLiteral("4")});
    QTest::qWait(200);
    CheckLinksAtTheirBars(window, "after the wheel went up once");
    SaveScreenshot(box, QStringLiteral("links_after_wheel"));
}

// Under a filter the rows of the filtered activities are hidden: their links are not drawn
// (not from the chart's left edge either); the links between shown bars stay at their bars.
TEST_F(SmallThingsScenario, UnderAFilterLinksOfHiddenBarsAreNotDrawn)
{
    TfrmPlan &window = OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    // Three linked activities are done: the filter "Nicht erledigt" hides their rows.
    int done = 0;
    for (const auto &bar : window.BarDocument().GetActiveLayer()->Bars())
        if (bar->Kind == bkStandard && !bar->OutLinks.empty() && !bar->InLinks.empty() && done < 3 &&
            bar->Row % 4 == 0) {
            bar->DonePercent = 100;
            bar->SetValueByLink(blkDonePercent, QStringLiteral("100"));
            ++done;
        }
    ASSERT_EQ(done, 3);
    ColourTheLinks(window);
    QAction *notDone = nullptr;
    for (QAction *entry : window.PlanCommands().FilterMenu()->actions())
        if (entry->text() == QStringLiteral("Nicht erledigt"))
            notDone = entry;
    ASSERT_NE(notDone, nullptr);
    notDone->trigger();
    Settle();
    QTest::qWait(200);
    int hidden = 0;
    ShownLinks(window, hidden);
    ASSERT_GT(hidden, 0) << "the filter hides bars that have links";
    CheckLinksAtTheirBars(window, "under the filter");
    SaveScreenshot(*window.Chart().PaintBox(), QStringLiteral("links_under_filter"));
}

// "Neue Verknüpfung" on the links page: the new row's partner list opens at once, so that the
// user picks the activity without another click.
TEST_F(SmallThingsScenario, ANewLinkRowOpensItsPartnerList)
{
    OpenExampleMaximised(QStringLiteral("rohbau-lindenstrasse.kvd"));
    bool ran = false;
    OnNextDialog<TfrmEigenschaften>([&](TfrmEigenschaften &dialog) {
        ran = true;
        WaitForWindowManager(dialog);
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        auto *links = dialog.findChild<QTableWidget *>(QStringLiteral("dbgLinks"));
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("acLinkNew"));
        ASSERT_TRUE(links && button && button->isVisible());
        const QPoint at = button->mapToGlobal(button->rect().center());
        Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
        QComboBox *partner = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] { return (partner = links->findChild<QComboBox *>(QStringLiteral("cbLinkPartner"))); }));
        EXPECT_TRUE(WaitFor([&] { return partner->view()->isVisible(); })) << "the partner list is open";
        EXPECT_GT(partner->count(), 10);
        SaveScreenshot(dialog, QStringLiteral("new_link_row"));
        Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        m_prompt.Queue(prOK);
        dialog.reject();
    });
    m_window->findChild<QAction *>(QStringLiteral("bbLinks"))->trigger();
    EXPECT_TRUE(ran);
}

// "Übergabe in SiGe-Plan" of a schedule with flagged activities: the dialog's text "Es wurden 3
// Positionen zur Übergabe in den SiGe-Plan markiert." shows the marks over the Ü of its first
// line whole.
TEST_F(SmallThingsScenario, TheSiGeTransferShowsTheMarksOverItsCapitals)
{
    TfrmHaupt &main = StartMaximised();
    m_state->SalvanaFolder = m_root + QLatin1Char('/');
    main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    Settle();
    int flagged = 0;
    for (const auto &bar : window->BarDocument().GetActiveLayer()->Bars())
        if (bar->Kind == bkStandard && flagged < 3) {
            bar->SiGeRelevant = true;
            ++flagged;
        }
    QAction *transfer = main.findChild<QAction *>(QStringLiteral("acSiGeFromZVZ"));
    main.Actions().UpdateMainActions();
    ASSERT_TRUE(transfer->isEnabled());
    bool ran = false;
    OnNextDialog<TfrmSiGeTransfer>([&](TfrmSiGeTransfer &dialog) {
        ran = true;
        WaitForWindowManager(dialog);
        QTest::qWait(50);
        auto *text = dialog.findChild<QLabel *>(QStringLiteral("lblCreateSiGePlan"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isVisible());
        ExpectMarksWhole(*text, QStringLiteral("Übergabe"), QStringLiteral("sige_transfer_count"), true);
        dialog.reject();
    });
    transfer->trigger();
    EXPECT_TRUE(ran);
}

// A new time-space plan (its route from km 12 to km 18, from 1 March to 30 June 2027) opens
// ready for work: the diagram takes a good part of the plan window and shows the plan's first
// days from its start, and the layer window lists the new plan's layer with its colours in its pickers.
TEST_F(SmallThingsScenario, ANewTimeSpacePlanOpensReadyForWork)
{
    TfrmHaupt &main = StartMaximised();
    InstallToolWindows(main);
    main.ToolWindowAction(TKX_ToolWindowKind::Layers)->trigger();
    main.PlanDialogs.NewPlan = [](QWidget *, const TKX_PlanHeader *, bool, TKX_PlanHeader &header) {
        header.SetStartDate(QDateToDateTime(QDate(2027, 3, 1)));
        header.SetEndDate(QDateToDateTime(QDate(2027, 6, 30)));
        header.SetProfileFile(QStringLiteral("ZEITWEGE.KVF"));
        header.SetSettingFile(QStringLiteral("BRENT.SET"));
        TKX_TimeSpaceItem &route = header.TimeSpace().HeaderItem();
        route.FixingMode = wfNone;
        route.SetWayStart(12);
        route.SetWayEnd(18);
        route.SetWayLength(6);
        return true;
    };
    main.acFileNew->trigger();
    TfrmPlan *window = main.CurrentPlanForm();
    ASSERT_NE(window, nullptr);
    Settle();
    QTest::qWait(300);
    TKX_TimeSpaceCalendar &diagram = window->TimeSpaceDiagram();
    ASSERT_TRUE(diagram.isVisible());
    const QWidget &splitter = *diagram.parentWidget();
    EXPECT_GE(diagram.height(), splitter.height() / 4)
        << "the diagram is " << diagram.height() << " of " << splitter.height() << " pixels high";
    const TKX_TimeRuler &time = diagram.TimeRuler();
    EXPECT_EQ(DateTimeToQDate(time.RowDate(diagram.FirstRow())), QDate(2027, 3, 1));
    EXPECT_GE(time.VisibleRows(diagram.height()), 7) << "a week of the plan at least";
    SaveScreenshot(*window, QStringLiteral("new_time_space_plan"));

    auto *layers = qobject_cast<TfrmLayer *>(main.ToolWindow(TKX_ToolWindowKind::Layers));
    ASSERT_NE(layers, nullptr);
    ASSERT_TRUE(WaitFor([&] { return layers->AttachedPlan() == window; }));
    const TKX_CalendarLayer &working = *window->BarDocument().Layers().GetItem(0);
    QStringList listed;
    for (int row = 0; row < layers->Model().rowCount(); ++row)
        listed << layers->Model().index(row, 0).data().toString();
    EXPECT_TRUE(listed.contains(working.Caption)) << listed.join(QLatin1Char('|')).toStdString();
    layers->Tree()->setCurrentIndex(layers->Model().index(0, 0));
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(layers->ColorBox(i)->currentText().toStdString(), "(Auswahl Benutzerdefiniert)")
            << "picker " << i;
    EXPECT_EQ(layers->ColorBox(0)->Value(), working.Color()) << "the layer's colour";
}
