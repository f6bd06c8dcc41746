#include "scenario_fixture.h"

#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QProcess>

#include <algorithm>

// Plans opened on the real desktop as a user opens them and saved unchanged with Ctrl+S: the
// plan closed, opened again and saved again comes back with the bytes of the first save, and
// what the table shows of the first activity stays where it was.
namespace
{

struct UnchangedPlan
{
    const char *file; // below the source folder
    // The plan carries its own working times: the first activity's start as the table shows it,
    // which must not move; null when not looked at.
    const char *shownStart;
    // The plan's profile, when the program's folder lacks it: without it a plan is only looked at.
    const char *profile = nullptr;
    // Damaged so that the program lets the user only look at it: it cannot be saved.
    bool onlyLookedAt = false;
    // A product line the program refuses, and the one that makes the plan open; an empty one
    // stands for a file without its system lines, which are then put before it.
    const char *productLine = nullptr;
};

// The program's product line.
constexpr const char *kProductLine = "Type=Brentwick Korvina";

class UnchangedSaveScenario : public ScenarioFixture
{
protected:
    // A copy in the project folder that the user may write.
    QString Copy(const char *file) const
    {
        const QString target = m_plans + QLatin1Char('/') + QFileInfo(QLatin1String(file)).fileName();
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(KORVINA_SOURCE_DIR "/") + QLatin1String(file), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // A copy the program opens: with the plan's profile in the program's folder and a product
    // line it knows.
    QString OpenableCopy(const UnchangedPlan &plan) const
    {
        const QString target = Copy(plan.file);
        if (plan.profile) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData/ZIVIZAV.KVF"),
                                    ProgramPath(QStringLiteral("SysData/") + QLatin1String(plan.profile))));
        }
        if (plan.productLine) {
            QByteArray bytes = Bytes(target);
            const QByteArray eol = bytes.contains("\r\n") ? "\r\n" : "\n";
            if (*plan.productLine)
                bytes.replace(plan.productLine, kProductLine);
            else
                bytes.prepend("[System]" + eol + kProductLine + eol + "Version=3.0" + eol + eol);
            QFile f(target);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
        }
        return target;
    }

    static QByteArray Bytes(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }

    // Opens the plan as Datei > Öffnen does; the hints a damaged plan brings are answered with
    // OK, as a user who wants to work on it answers them.
    TfrmPlan *Open(const QString &file)
    {
        m_hintAnswers = {1, 1, 1, 1};
        const int before = WindowCount();
        m_window->OpenDocumentFile(file);
        Settle();
        QTest::qWait(50);
        EXPECT_EQ(WindowCount(), before + 1) << file.toStdString() << Said();
        return m_window->CurrentPlanForm();
    }

    // What the program asked and told so far, and the codes of the loading hints it showed.
    std::string Said() const
    {
        std::string said;
        for (const TKX_ScriptedPrompt::Entry &entry : m_prompt.Log())
            said += "\nsaid: " + entry.text.toStdString();
        for (const std::vector<int> &codes : m_hintCodes) {
            said += "\nhints:";
            for (const int code : codes)
                said += ' ' + std::to_string(code);
        }
        return said;
    }

    // Ctrl+S on the real keyboard; true once the file was written anew within the time. The
    // file's time is set back first: a save that writes the same bytes still shows by the new time.
    bool PressCtrlS(TfrmHaupt &main, const QString &file, int ms)
    {
        const QDateTime old(QDate(2020, 1, 1), QTime(12, 0));
        {
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            EXPECT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+s")}), 0);
        const bool written = WaitFor(
            [&] {
                Settle();
                return QFileInfo(file).lastModified() != old;
            },
            ms);
        Settle();
        return written;
    }

    // The plan's bytes as Ctrl+S wrote them.
    QByteArray SaveWithCtrlS(TfrmHaupt &main, const QString &file)
    {
        EXPECT_TRUE(PressCtrlS(main, file, 5000)) << "Ctrl+S did not write " << file.toStdString()
                                                   << ", Speichern enabled: " << main.acFileSave->isEnabled()
                                                   << Said();
        return Bytes(file);
    }

    void Close(TfrmPlan &plan)
    {
        const int before = WindowCount();
        auto *window = qobject_cast<QMdiSubWindow *>(plan.parentWidget());
        ASSERT_NE(window, nullptr);
        window->close();
        EXPECT_TRUE(WaitFor([&] {
            Settle();
            return WindowCount() == before - 1;
        }));
    }

    // The first row of the table with a start: its activity, start and start time as shown.
    static std::string FirstActivity(TfrmPlan &plan)
    {
        Settle();
        const TKX_TableCoupling &coupling = plan.Chart().TableCoupling();
        const int start = coupling.ColumnOfCaption(QStringLiteral("Start"));
        if (start < 0)
            return "(no start column)";
        TKX_AdvStringGrid &table = plan.Table();
        for (int row = 1; row < table.RowCount(); ++row) {
            if (table.AllCells(start, row).isEmpty())
                continue;
            QStringList shown{QString::number(row)};
            for (const char *caption : {"Vorgang", "Start", "Startzeit"}) {
                const int column = coupling.ColumnOfCaption(QLatin1String(caption));
                if (column >= 0)
                    shown << QLatin1String(caption) + QLatin1Char('=') + table.AllCells(column, row);
            }
            return shown.join(QLatin1String(" | ")).toStdString();
        }
        return "(no activity with a start)";
    }

    // The two saves' lines that differ, as diff shows them.
    std::string Differences(const QByteArray &first, const QByteArray &second) const
    {
        const QString a = m_root + QStringLiteral("/first.kvd"), b = m_root + QStringLiteral("/second.kvd");
        for (const auto &[name, bytes] : {std::pair{a, first}, std::pair{b, second}}) {
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return "(could not write the saves for diff)";
        }
        QProcess diff;
        diff.start(QStringLiteral("diff"), {QStringLiteral("-a"), QStringLiteral("-U3"), a, b});
        diff.waitForFinished();
        return diff.readAllStandardOutput().left(4000).toStdString();
    }
};

} // namespace

const UnchangedPlan kPlans[] = {
    // A shipped example with working times of its own.
    {"examples/zeitwege-ortsumgehung.kvd", "Start=03.03.2025 | Startzeit=08:00"},
    // Own working times from 7:00 and an activity that starts before them; the file is damaged,
    // so the program lets the user only look at it.
    {"fuzz/reproducers/plan_threads/start-before-working-hours-on-a-day-the-frame-takes-in.kvd", nullptr,
     "BAUPLAN.KVF", true},
    // Sections the program does not know, kept as they were.
    {"fuzz/reproducers/plan_threads/kept-section-grows-at-each-save.kvd", nullptr, nullptr, false,
     "Type=Brenywick KorvinaCollectMove="},
    // A head after the bars, groups with minutes outside its frame; damaged too.
    {"fuzz/reproducers/plan_threads/head-after-bars-outside-its-frame.kvd", nullptr, nullptr, true, ""},
};

TEST_F(UnchangedSaveScenario, APlanOpenedAndSavedUnchangedKeepsItsBytesFromTheFirstSaveOn)
{
    TfrmHaupt &main = StartMaximised();
    for (const UnchangedPlan &plan : kPlans) {
        SCOPED_TRACE(plan.file);
        const QString file = OpenableCopy(plan);
        TfrmPlan *opened = Open(file);
        ASSERT_NE(opened, nullptr);
        if (plan.onlyLookedAt) {
            // The hints said so, Speichern is off, and Ctrl+S leaves the file as it was.
            const QByteArray before = Bytes(file);
            ASSERT_FALSE(m_hintCodes.empty());
            EXPECT_NE(std::find(m_hintCodes.back().begin(), m_hintCodes.back().end(), int(lecReadOnly)),
                      m_hintCodes.back().end());
            EXPECT_TRUE(opened->BarDocument().IsReadOnly());
            EXPECT_FALSE(main.acFileSave->isEnabled());
            EXPECT_FALSE(PressCtrlS(main, file, 1000));
            EXPECT_TRUE(Bytes(file) == before);
            Close(*opened);
            continue;
        }
        const std::string shownAtFirst = FirstActivity(*opened);
        if (plan.shownStart) {
            EXPECT_NE(shownAtFirst.find(plan.shownStart), std::string::npos) << shownAtFirst;
        }
        const QByteArray first = SaveWithCtrlS(main, file);
        ASSERT_FALSE(first.isEmpty());
        Close(*opened);

        TfrmPlan *reopened = Open(file);
        ASSERT_NE(reopened, nullptr);
        if (plan.shownStart) {
            EXPECT_EQ(FirstActivity(*reopened), shownAtFirst);
        }
        const QByteArray second = SaveWithCtrlS(main, file);
        EXPECT_TRUE(first == second) << Differences(first, second);
        Close(*reopened);
    }
    EXPECT_TRUE(Questions().empty()) << Questions().front().text.toStdString();
}

// A plan whose product line the program does not know is refused with the message, and its file
// stays as it was.
TEST_F(UnchangedSaveScenario, APlanOfAnUnknownProductIsRefusedAndLeftAsItWas)
{
    TfrmHaupt &main = StartMaximised();
    for (const UnchangedPlan &plan : kPlans) {
        if (!plan.productLine)
            continue;
        SCOPED_TRACE(plan.file);
        m_prompt.ClearLog();
        const QString file = Copy(plan.file);
        const QByteArray before = Bytes(file);
        main.OpenDocumentFile(file);
        Settle();
        EXPECT_EQ(WindowCount(), 0);
        ASSERT_EQ(m_prompt.Log().size(), 1u) << Said();
        EXPECT_EQ(m_prompt.Log().front().text,
                  QStringLiteral("Unbekanntes KVD-Dateiformat, laden nicht möglich !!!\r\n"
                                 "Wahrscheinlich wurde die Datei mit einer neueren Korvina Version erstellt.\r\n"
                                 "Updateinformationen erhalten Sie unter www.brentwick.de"));
        EXPECT_TRUE(Bytes(file) == before);
    }
}
