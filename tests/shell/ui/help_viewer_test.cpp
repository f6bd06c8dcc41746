// The German HTML help in the program's own viewer: the shipped pages and their links, the
// context list, the Help menu, F1 on a dialog's page and a form's help button.
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "foundation/help_system.h"
#include "platform/help_viewer.h"
#include "shell/ui/frm_settings.h"
#include "shell/ui/help_viewer.h"
#include "shell/ui/main_actions.h"
#include "shell/ui/frm_legend.h"
#include "shell/ui/frm_layers.h"
#include "shell/ui/path_favourites.h"
#include "shell/ui/tool_windows.h"
#include "shell/ui/version_check.h"

#include <QAction>
#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBrowser>

namespace
{

// The macro must expand to a string literal, since it is joined to the path at compile time. The
// pages are read from the source tree.
const QString kHelpSource = QStringLiteral(KORVINA_SOURCE_DIR "/data/help");

// Puts the shipped help beside the test's program and connects the viewer. The viewer window and
// the TKX_HelpViewer instance are shared by the whole process, so what a test leaves in them would
// reach the next one unless TearDown resets it.
class HelpViewerTest : public PlanWindowFixture
{
protected:
    void SetUp() override
    {
        PlanWindowFixture::SetUp();
        // The shipped help beside the test's program.
        QDir().mkpath(ProgramPath(QStringLiteral("help")));
        // QFile::copy does not overwrite and returns false if the target exists, so the program
        // folder must not hold these files yet. Only files directly in the help folder are copied,
        // not those in subfolders.
        for (const QString &name : QDir(kHelpSource).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kHelpSource + QLatin1Char('/') + name, ProgramPath(QStringLiteral("help/") + name)));
        InstallHelpViewer();
    }
    void TearDown() override
    {
        // The viewer may not exist if the test never opened a page. Hiding it makes Shown() return
        // an empty string again, so the next test cannot pass on a page left over from this one.
        if (TfrmHelpViewer *viewer = TfrmHelpViewer::Existing())
            viewer->hide();
        // The opener sits in the shared instance and would outlive this fixture, so it is taken
        // out before the base class tears the window down.
        TKX_HelpViewer::Instance().SetOpener(nullptr);
        PlanWindowFixture::TearDown();
    }

    // Gives the visible page as file name and mark, for example "einstellungen.html#linien", or
    // just "index.html" when the address has no fragment. Without a visible viewer it is empty, so
    // a test that expects a page fails instead of reading an old one.
    static QString Shown()
    {
        TfrmHelpViewer *viewer = TfrmHelpViewer::Existing();
        if (!viewer || !viewer->isVisible())
            return QString();
        const QUrl url = viewer->Browser()->source();
        return url.fileName() + (url.fragment().isEmpty() ? QString() : QLatin1Char('#') + url.fragment());
    }
};

// Works on the source folder alone and needs no window. The first pass gathers the marks of all
// pages before any link is checked, because a page may link to one that is read later.
TEST(HelpPages, EveryContextAndLinkLeadsToAPageAndMarkThatExist)
{
    // The marks of every page.
    QHash<QString, QSet<QString>> marks;
    QHash<QString, QString> texts;
    for (const QString &name : QDir(kHelpSource).entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(kHelpSource + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        texts[name] = QString::fromUtf8(file.readAll());
        const QRegularExpression id(QStringLiteral("id=\"([^\"]+)\""));
        for (auto it = id.globalMatch(texts[name]); it.hasNext();)
            marks[name].insert(it.next().captured(1));
        EXPECT_TRUE(texts[name].contains(QStringLiteral("lang=\"de\""))) << name.toStdString();
    }
    ASSERT_TRUE(texts.contains(QStringLiteral("index.html")));
    ASSERT_TRUE(texts.contains(QStringLiteral("stichworte.html")));
    // Splits a target such as "einstellungen.html#linien" into page and mark; "index.html" has no
    // mark, so only the page is checked. The page must be named even for a mark on the same page,
    // as "#linien" alone would look for a page with an empty name. Addresses outside the help fail
    // as well. The expectations are not fatal, so one run reports every broken link.
    auto exists = [&](const QString &target, const QString &from) {
        const QString page = target.section(QLatin1Char('#'), 0, 0);
        const QString mark = target.section(QLatin1Char('#'), 1);
        EXPECT_TRUE(texts.contains(page)) << from.toStdString() << " -> " << target.toStdString();
        if (!mark.isEmpty()) {
            EXPECT_TRUE(marks[page].contains(mark)) << from.toStdString() << " -> " << target.toStdString();
        }
    };
    const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    for (auto page = texts.cbegin(); page != texts.cend(); ++page)
        for (auto it = link.globalMatch(page.value()); it.hasNext();)
            exists(it.next().captured(1), page.key());
    QFile contexts(kHelpSource + QStringLiteral("/kontexte.txt"));
    ASSERT_TRUE(contexts.open(QIODevice::ReadOnly | QIODevice::Text));
    int count = 0;
    // A line has the form key=page.html#mark, and everything after the first equals sign is the
    // target. Blank lines, including the empty piece after a final line break, and lines starting
    // with # are skipped.
    for (const QString &line : QString::fromUtf8(contexts.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        exists(line.section(QLatin1Char('='), 1), QStringLiteral("kontexte.txt ") + line);
        ++count;
    }
    // Keeps an empty or misread list from passing just because nothing was checked.
    EXPECT_GE(count, 20);
}

TEST_F(HelpViewerTest, TheHelpMenuShowsTheContentsAndTheKeywordsInTheViewer)
{
    TfrmHaupt &main = Start();
    EXPECT_EQ(TKX_HelpViewer::Instance().HelpFile(), ProgramPath(QStringLiteral("help/index.html")));
    main.acHelpContents->trigger();
    ASSERT_EQ(Shown(), QStringLiteral("index.html"));
    EXPECT_TRUE(TfrmHelpViewer::Existing()->Browser()->toPlainText().contains(QStringLiteral("Kalender bearbeiten")));
    SaveScreenshot(*TfrmHelpViewer::Existing(), QStringLiteral("help_contents"));
    main.acHelpIndex->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("stichworte.html"));
    // The keyword and the search entry of the menu both lead to the keyword page.
    main.acHelpSeek->trigger();
    EXPECT_EQ(Shown(), QStringLiteral("stichworte.html"));
    // HelpTopicOfContext only translates the number into a topic, while ShowHelpContext also opens
    // the page and tells whether there was one. For a number without a page, such as 4711, it
    // returns false.
    EXPECT_EQ(HelpTopicOfContext(22040), QStringLiteral("einstellungen.html#linien"));
    EXPECT_TRUE(ShowHelpContext(24000));
    EXPECT_EQ(Shown(), QStringLiteral("pfadfavoriten.html"));
    EXPECT_FALSE(ShowHelpContext(4711));
}

TEST_F(HelpViewerTest, F1OnADialogsPageShowsThatPagesTopicAndAHelpButtonTheFormsTopic)
{
    TfrmHaupt &main = Start();
    // The handler is registered before the action is triggered, because it runs while the dialog
    // is open. It has to close the dialog itself, or a modal one would keep trigger() from
    // returning.
    OnNextDialog<TfrmEinstell>([](TfrmEinstell &dialog) {
        dialog.ShowEntry(2);
        dialog.LineGrid()->setFocus();
        QTest::keyClick(dialog.LineGrid(), Qt::Key_F1);
        EXPECT_EQ(Shown(), QStringLiteral("einstellungen.html#linien"));
        // The same dialog now answers F1 with another topic, so the topic depends on the settings
        // page and not on the form alone.
        dialog.ShowEntry(104);
        dialog.Pages()->currentWidget()->setFocus();
        QTest::keyClick(dialog.Pages()->currentWidget(), Qt::Key_F1);
        EXPECT_EQ(Shown(), QStringLiteral("waehrungen.html"));
        dialog.CancelButton()->click();
    });
    main.findChild<QAction *>(QStringLiteral("acOptSettings"))->trigger();

    OnNextDialog<TfrmFavorites>([](TfrmFavorites &dialog) {
        dialog.HelpButton()->click();
        EXPECT_EQ(Shown(), QStringLiteral("pfadfavoriten.html"));
        dialog.CloseButton()->click();
    });
    main.findChild<QAction *>(QStringLiteral("acOptPathFavorites"))->trigger();

    // The main window without a context of a control shows its own page.
    ShowFormHelp(&main, 0);
    EXPECT_EQ(Shown(), QStringLiteral("hauptfenster.html"));
}

// Every dialog and tool window has a help context of its own, and that context a page.
TEST_F(HelpViewerTest, EveryFormClassLeadsToItsOwnPage)
{
    Start();
    // Pairs a form's class name with the topic it must lead to. Related forms share a page and
    // differ in the mark, and TfrmPrintDef and TfrmPrintActive share even that.
    const std::pair<const char *, const char *> forms[] = {
        {"TfrmTempFiles", "wiederherstellen.html"},
        {"TfrmBookmark", "lesezeichen.html"},
        {"TfrmNewBookmark", "lesezeichen.html#neu"},
        {"TfrmDruckSel", "drucken.html#auswahl"},
        {"TfrmEigenschaften", "eigenschaften.html"},
        {"TfrmLayer", "layer.html"},
        {"TfrmLoadingError", "ladeinformation.html"},
        {"TfrmNewDoc", "neuer_plan.html"},
        {"TfrmPlan", "planfenster.html"},
        {"TfrmPlanGrafik", "plangrafiken.html"},
        {"TfrmShape", "formen.html"},
        {"TfrmStyle", "stile.html"},
        {"TfrmLabels", "infobox.html"},
        {"TfrmLegende", "legende.html"},
        {"TfrmFilter", "filter.html"},
        {"TfrmFilterValue", "filter.html#wert"},
        {"TfrmRueckmeld", "rueckmeldung.html"},
        {"TfrmNoteEdit", "notizen.html"},
        {"TfrmTerminMove", "termine_verschieben.html"},
        {"TfrmUserAddress", "benutzeradresse.html"},
        {"TfrmCrashReport", "fehlerbericht.html"},
        {"TfrmTipOfDay", "tipp.html"},
        {"TfrmPrintDef", "drucken.html#einrichten"},
        {"TfrmPrintActive", "drucken.html#einrichten"},
        {"TfrmEditPrintCalData", "drucken.html#daten"},
        {"TfrmPDFOut", "drucken.html#pdf"},
        {"TfrmPrintout", "drucken.html#vorschau"},
    };
    for (const auto &[form, page] : forms) {
        SCOPED_TRACE(form);
        // Two lookups in a row: class name to context number, then number to topic. The topic is
        // turned into a std::string so that it is compared with the table's text by content.
        EXPECT_EQ(HelpTopicOfContext(HelpContextOfFormClass(QLatin1StringView(form))).toStdString(), page);
    }
    // An unknown class gives 0, the same value that is passed to ShowFormHelp for a main window
    // without a control's context.
    EXPECT_EQ(HelpContextOfFormClass(QLatin1StringView("TfrmUnbekannt")), 0);
}

// Opened from the main window, the legend editor's help button, F1 in the layer window and the
// version check's help button show their own pages.
TEST_F(HelpViewerTest, DialogsAndToolWindowsOpenTheirOwnPages)
{
    // The plan is opened first, because m_window is dereferenced next and the legend editor works
    // on an open plan.
    OpenExamplePlan();
    TfrmHaupt &main = *m_window;
    // Comes before the tool window and its action are asked for below.
    InstallToolWindows(main);
    OnNextDialog<TfrmLegende>([](TfrmLegende &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("btnHelp"))->click();
        EXPECT_EQ(Shown(), QStringLiteral("legende.html"));
        dialog.reject();
    });
    main.Actions().Action(QStringLiteral("acEditLegend"))->trigger();

    QAction *layersAction = main.ToolWindowAction(TKX_ToolWindowKind::Layers);
    layersAction->setChecked(true);
    // The cast gives null if the window is missing or of another class. The assertion then ends
    // the test before the pointer is used.
    auto *layers = qobject_cast<TfrmLayer *>(main.ToolWindow(TKX_ToolWindowKind::Layers));
    ASSERT_NE(layers, nullptr);
    layers->setFocus();
    QTest::keyClick(layers, Qt::Key_F1);
    EXPECT_EQ(Shown(), QStringLiteral("layer.html"));
    layersAction->setChecked(false);

    // The viewer stays open from step to step, so each step expects a page other than the one
    // before. Otherwise a help button that does nothing would go unnoticed.
    OnNextDialog<TfrmVIDialog>([](TfrmVIDialog &dialog) {
        dialog.HelpButton()->click();
        EXPECT_EQ(Shown(), QStringLiteral("versionspruefung.html"));
        SaveScreenshot(*TfrmHelpViewer::Existing(), QStringLiteral("help_version_check"));
        dialog.CloseButton()->click();
    });
    main.findChild<QAction *>(QStringLiteral("acHelpVersionCheck"))->trigger();
}

} // namespace
