// Path favourites from the real main window: added, named, renamed and deleted as link files of
// the Recent folder, the standard project folder's favourite made at start, and the favourites
// in the side bar of the open dialog; the folder browser they are chosen with.
#include "plan_window_fixture.h"

#include "dialog_test_support.h"
#include "platform/shell_link.h"
#include "shell/ui/folder_browser.h"
#include "shell/ui/path_favourites.h"
#include "shell/ui/start_jobs.h"

#include <QAction>
#include <QFileDialog>
#include <QPushButton>
#include <QTreeWidget>

namespace
{

// Keeps the folder asker, which is shared by the whole process, around each test, so that a test
// can replace it with a lambda. The helpers reach the favourites dialog through the main window's
// own action and so cover the menu path too.
class PathFavouritesTest : public PlanWindowFixture
{
protected:
    void SetUp() override
    {
        PlanWindowFixture::SetUp();
        m_savedAsker = TkxPathDialog::Ask();
    }
    void TearDown() override
    {
        // Ask() returns a reference, so the assignment replaces the asker for everyone. The test
        // body has ended by now, and an asker that captured its locals by reference must not stay
        // installed.
        TkxPathDialog::Ask() = m_savedAsker;
        PlanWindowFixture::TearDown();
    }

    // File names are appended to it directly, so the folder is taken to end with a separator.
    QString Recent() const { return m_state->Folders().Recent; }

    // The names the list shows, in its order.
    static QStringList FavNames(TfrmFavorites &dialog)
    {
        QStringList names;
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
            names << dialog.List()->topLevelItem(i)->text(0);
        return names;
    }

    // Runs the step on the favourites dialog opened from the Optionen menu.
    void OpenFavourites(std::function<void(TfrmFavorites &)> step)
    {
        // An ASSERT in this helper leaves only the helper; the calling test goes on after it.
        QAction *action = m_window->findChild<QAction *>(QStringLiteral("acOptPathFavorites"));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        // The step is registered before the trigger because callers read its results as soon as
        // trigger() has returned. The step has to close the dialog itself.
        OnNextDialog<TfrmFavorites>(std::move(step));
        action->trigger();
    }

    TkxPathDialog::Asker m_savedAsker;
};

// Runs without the main window fixture, so it saves and restores the shared asker itself.
TEST(FolderBrowser, KeepsTheFolderWithoutTrailingSeparatorAndSumsTheFlags)
{
    TkxPathDialog dialog;
    dialog.SetSelectedItem(QStringLiteral("C:\\Daten\\"));
    EXPECT_EQ(dialog.SelectedItem(), QStringLiteral("C:\\Daten"));
    dialog.SetSelectedItem(QStringLiteral("/home/bau/"));
    EXPECT_EQ(dialog.SelectedItem(), QStringLiteral("/home/bau"));
    // The root consists of its separator alone; cutting that would leave an empty path, so it
    // stays.
    dialog.SetSelectedItem(QStringLiteral("/"));
    EXPECT_EQ(dialog.SelectedItem(), QStringLiteral("/"));
    dialog.SetSelectedItem(QString());
    EXPECT_EQ(dialog.SelectedItem(), QDir::currentPath());
    // A new dialog already sums to 1; dfReturnAncest adds 8, which gives 9.
    EXPECT_EQ(dialog.FlagsValue(), 1);
    dialog.Flags.insert(TkxPathDialogFlag::dfReturnAncest);
    EXPECT_EQ(dialog.FlagsValue(), 9);

    // Cancelled: false, the folder stays.
    const TkxPathDialog::Asker saved = TkxPathDialog::Ask();
    QString startedAt;
    // An empty optional stands for Cancel. The start folder is recorded to show that the browser
    // opens at the selected item.
    TkxPathDialog::Ask() = [&startedAt](QWidget *, const QString &, const QString &start) {
        startedAt = start;
        return std::optional<QString>();
    };
    dialog.SetSelectedItem(QDir::tempPath());
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(startedAt, QDir::tempPath());
    EXPECT_EQ(dialog.SelectedItem(), QDir::tempPath());
    // The answer ends with a slash to show that Execute() trims a chosen folder just as
    // SetSelectedItem() does.
    TkxPathDialog::Ask() = [](QWidget *, const QString &, const QString &) {
        return std::optional<QString>(QStringLiteral("/srv/bau/"));
    };
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.SelectedItem(), QStringLiteral("/srv/bau"));
    TkxPathDialog::Ask() = saved;
}

TEST_F(PathFavouritesTest, AddingNamesAfterTheFolderWithDotsAndNumbersAndRenamingKeepsNamesFree)
{
    Start();
    const QString projekte = m_root + QStringLiteral("/Projekte");
    const QString bau = m_root + QStringLiteral("/Bau.2024");
    QDir().mkpath(bau);
    // A link file with two dots is not listed.
    ASSERT_TRUE(SaveShellLink(Recent() + QStringLiteral("A.B.lnk"), {projekte, projekte}));
    // Each click on the add button takes one answer, so there must be as many as the loop clicks.
    // The same folder comes twice to force a numbered name.
    QStringList answers = {projekte, projekte, bau};
    TkxPathDialog::Ask() = [&answers](QWidget *, const QString &title, const QString &) {
        EXPECT_EQ(title, QStringLiteral("Bitte wählen Sie den gewünschten Pfad aus."));
        return std::optional<QString>(answers.takeFirst());
    };
    OpenFavourites([this](TfrmFavorites &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pfadfavoriten"));
        EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
        for (int i = 0; i < 3; ++i)
            dialog.AddButton()->click();
        // The list is ordered by name, not by time of adding: Bau_2024 was added last and stands
        // first. The second Projekte got the number 1, and the prepared A.B link does not appear.
        EXPECT_EQ(FavNames(dialog), QStringList({QStringLiteral("Bau_2024"), QStringLiteral("Projekte"),
                                                 QStringLiteral("Projekte1")}));
        QTreeWidgetItem *first = dialog.List()->topLevelItem(0);
        // Only the name loses its dot; the folder column keeps the real path, and the link file
        // follows the name.
        EXPECT_EQ(first->text(1), m_root + QStringLiteral("/Bau.2024"));
        EXPECT_EQ(first->text(2), Recent() + QStringLiteral("Bau_2024.lnk"));
        SaveScreenshot(dialog, QStringLiteral("path_favourites"));

        // Renamed to a taken name: a number is appended; dots become underscores.
        dialog.List()->topLevelItem(0)->setText(0, QStringLiteral("Projekte"));
        // Projekte and Projekte1 are both taken, so the renamed entry becomes Projekte2 and moves
        // from the first row to the last.
        EXPECT_EQ(FavNames(dialog), QStringList({QStringLiteral("Projekte"), QStringLiteral("Projekte1"),
                                                 QStringLiteral("Projekte2")}));
        // The link file was renamed along with the entry and still leads to the same folder.
        EXPECT_EQ(LoadShellLink(Recent() + QStringLiteral("Projekte2.lnk"))->WorkingDir, m_root + QStringLiteral("/Bau.2024"));
        // Row 2 is the entry just renamed, since the list has been put in order again.
        dialog.List()->topLevelItem(2)->setText(0, QStringLiteral("Nord.Süd"));
        EXPECT_TRUE(FavNames(dialog).contains(QStringLiteral("Nord_Süd")));

        // Deleting asks; No keeps it.
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
        EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
        // The name is copied because the item is gone once the deletion is confirmed.
        const QString name = dialog.List()->currentItem()->text(0);
        // The answer is queued before the click, as the question is asked and answered while
        // click() runs.
        m_prompt.Queue(prNo);
        dialog.DeleteButton()->click();
        EXPECT_TRUE(FavNames(dialog).contains(name));
        // Selected once more, so that the second click does not depend on what the refused
        // deletion left selected.
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
        m_prompt.Queue(prYes);
        dialog.DeleteButton()->click();
        EXPECT_FALSE(FavNames(dialog).contains(name));
        EXPECT_EQ(Questions().back().text,
                  QStringLiteral("Möchten Sie den Pfadfavoriten <%1> wirklich löschen ?").arg(name));
        dialog.CloseButton()->click();
    });
}

TEST_F(PathFavouritesTest, TheStartMakesTheProjectFavouriteAndTheOpenDialogShowsTheFavourites)
{
    Start();
    // Start jobs can open modal dialogs of their own. Every 10 ms the timer rejects the active
    // one, which would otherwise hold up the jobs until the wait below runs out.
    QTimer others;
    QObject::connect(&others, &QTimer::timeout, [] {
        if (auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            form->reject();
    });
    others.start(10);
    bool done = false;
    RunStartJobs(m_window->StartContext(), nullptr, [&done] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 5000));
    // The timer has to stop here; left running, it could reject the open dialog below before its
    // side bar is read.
    others.stop();
    const std::optional<TKX_ShellLink> standard = LoadShellLink(Recent() + QStringLiteral("Standard Projektverzeichnis.lnk"));
    ASSERT_TRUE(standard.has_value());
    // The link holds the folder without the final slash that the program's setting carries, so one
    // is added to compare them.
    EXPECT_EQ(standard->WorkingDir + QLatin1Char('/'), m_state->Folders().StdProject);

    const QString extra = m_root + QStringLiteral("/Ablage");
    QDir().mkpath(extra);
    ASSERT_FALSE(CreatePathFavorite(Recent(), extra, QString()).isEmpty());
    QList<QUrl> sidebar;
    // The addresses are copied out while the dialog exists; they are compared only after it has
    // closed.
    OnNextDialog<QFileDialog>([&sidebar](QFileDialog &dialog) {
        sidebar = dialog.sidebarUrls();
        dialog.reject();
    });
    // With this hook empty the command shows a real QFileDialog, which the step above waits for.
    m_window->PlanDialogs.OpenFileNames = nullptr;
    m_window->findChild<QAction *>(QStringLiteral("acFileOpen"))->trigger();
    EXPECT_TRUE(sidebar.contains(QUrl::fromLocalFile(extra)));
}

} // namespace

// Alt with a letter must reach one button only.
TEST_F(PathFavouritesTest, EveryButtonHasALetterOfItsOwn)
{
    Start();
    QStringList letters;
    OpenFavourites([&letters](TfrmFavorites &dialog) {
        for (const QPushButton *button : dialog.findChildren<QPushButton *>()) {
            // The access key is the character after the ampersand: "&Add" gives "a". The length
            // check skips a text that ends with the ampersand, and lower case makes letters equal
            // that Alt does not tell apart.
            const qsizetype amp = button->text().indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < button->text().size())
                letters << button->text().mid(amp + 1, 1).toLower();
        }
        dialog.reject();
    });
    // The first count shows that four buttons have a letter at all; only then does an unchanged
    // count after removing duplicates mean that no two share one.
    ASSERT_EQ(letters.size(), 4);
    letters.removeDuplicates();
    EXPECT_EQ(letters.size(), 4);
}
