#include "shell/ui/program_start.h"
#include "shell/ui/frm_info_box.h"

#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/crash_report_settings.h"
#include "foundation/help_system.h"
#include "shell/ui/help_viewer.h"
#include "foundation/ui/dialog_parent.h"
#include "foundation/ui/info_dialog.h"
#include "platform/file_type_registration.h"
#include "platform/one_instance.h"
#include "shell/program_state.h"
#include "shell/ui/dlg_loading_error.h"
#include "shell/ui/frm_crash_report.h"
#include "shell/ui/frm_doc_save.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_new_doc.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/message_box_prompt.h"
#include "shell/ui/print_flow.h"
#include "shell/ui/start_jobs.h"
#include "shell/ui/tool_windows.h"
#include "views/ui/adv_string_grid.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

void ShowAboutBox(TfrmHaupt &window, TInfoDialog &about)
{
    Q_UNUSED(window);
    about.WaitTime = 0;
    about.WindowCaption = QStringLiteral("Info über ...");
    about.GaugeCaption.clear();
    about.Execute();
}

void ShowCrashReports(TfrmHaupt &window, const TKX_CrashReportSettings &settings)
{
    if (!settings.Active)
        return;
    for (const TKX_PendingCrashReport &report : TakePendingCrashReports(settings.LogFolder)) {
        window.State().Debug(QStringLiteral("crash report shown: ") + report.File);
        TfrmCrashReport dialog(settings, report.File, report.Text, &window);
        dialog.exec();
    }
}

// The start as the build's start test sees it: every modal dialog the start shows is written to
// the standard output (a message box with its text) and closed, and at the end the columns of
// the active plan's table and of its profile.
class StartCheck : public QObject
{
public:
    StartCheck()
    {
        m_poll.setInterval(50);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { CloseModal(); });
        m_poll.start();
    }

    int Report(TfrmHaupt &window)
    {
        CloseModal();
        QTextStream out(stdout);
        TfrmPlan *plan = window.CurrentPlanForm();
        if (!plan) {
            out << "plan: none" << Qt::endl;
            return 1;
        }
        const TKX_ProfilDef &profile = plan->BarDocument().Profile();
        int shown = 0;
        for (int i = 0; i < profile.Count(); ++i)
            if (profile.GetField(i) && profile.GetField(i)->Visible())
                ++shown;
        out << "plan: " << plan->FileName() << Qt::endl;
        out << "profile columns: " << shown << Qt::endl;
        // The table's fixed row-header column is no column of the profile.
        out << "table columns: " << plan->Table().ColCount() - plan->Table().FixedCols() << Qt::endl;
        return 0;
    }

private:
    void CloseModal()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QTextStream out(stdout);
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            out << "message: " << box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
        else
            out << "dialog: " << dialog->windowTitle() << Qt::endl;
        dialog->reject();
    }

    QTimer m_poll;
};

} // namespace

void InstallPlanDialogs(TfrmHaupt &window)
{
    TKX_PlanDialogs &dialogs = window.PlanDialogs;
    dialogs.InfoBox = [](QWidget *owner, TfrmPlan &plan, TKX_Label *label, bool isNew) {
        return TfrmLabels::Execute(plan, label, isNew, owner);
    };
    dialogs.LoadingHints = [](QWidget *owner, TKX_BarDocument &document, int &modalResult) {
        TdlgLoadingError dialog(owner);
        const bool goOn = dialog.Execute(document);
        modalResult = dialog.ModalResult;
        return goOn;
    };
    dialogs.NewPlan = [&window](QWidget *owner, const TKX_PlanHeader *prefill, bool templateFlag,
                                TKX_PlanHeader &header) {
        TfrmNewDoc dialog(window.State().Folders(), window.State().UserSettings, owner);
        dialog.SetOpenOnRoutePage(templateFlag);
        dialog.LoadFromHeader(prefill);
        if (dialog.exec() != TfrmNewDoc::mrOk)
            return false;
        header.GetPropFrom(dialog.PlanHeader());
        header.SetFileName(dialog.PlanHeader().FileName());
        return true;
    };
    dialogs.PlanProperties = [&window](QWidget *owner, const QString &caption, TKX_PlanHeader &header) {
        TfrmNewDoc dialog(window.State().Folders(), window.State().UserSettings, owner);
        dialog.LoadFromHeader(&header);
        dialog.SetProfileSelectable(false);
        dialog.setWindowTitle(caption);
        if (dialog.exec() != TfrmNewDoc::mrOk)
            return false;
        header.GetPropFrom(dialog.PlanHeader());
        return true;
    };
    dialogs.Password = [](QWidget *owner, const QString &password, bool &valid) {
        valid = TfrmDocSave::AskPlanPassword(password, owner);
    };
}

QString OpenRequestOf(const QString &planFile)
{
    return QStringLiteral("[FileOpen(\"%1\")]").arg(QFileInfo(planFile).absoluteFilePath());
}

QImage StartPicture()
{
    QImage picture(208, 260, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0, QColor(0, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 255));
    painter.fillRect(picture.rect(), gradient);
    // A few bars of a schedule, the program's subject.
    const QColor bars[] = {QColor(255, 200, 0), QColor(0, 200, 120), QColor(230, 60, 60),
                           QColor(255, 255, 255)};
    for (int i = 0; i < 4; ++i)
        painter.fillRect(24 + i * 28, 150 + i * 18, 70, 10, bars[i]);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Sans Serif"), 22, QFont::Bold);
    painter.setFont(font);
    painter.drawText(QRect(0, 40, picture.width(), 40), Qt::AlignCenter, QStringLiteral("Korvina"));
    font.setPointSize(14);
    painter.setFont(font);
    painter.drawText(QRect(0, 80, picture.width(), 30), Qt::AlignCenter, QStringLiteral("3.0"));
    return picture;
}

bool InstallQtTranslations(QTranslator &translator)
{
    // Qt's own texts (standard buttons, file dialogs) in the program's language.
    if (!translator.load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

int RunProgram(QApplication &app)
{
    // Set by the build's start test only: the start reports instead of waiting for a user.
    std::unique_ptr<StartCheck> check;
    if (qEnvironmentVariableIsSet("KORVINA_START_CHECK"))
        check = std::make_unique<StartCheck>();

    const QString title = TKX_ProgramState::kTitle;
    // What the crash dialog of the next start shows; kept for this run's whole length.
    TKX_CrashReportSettings crashReport;
    ApplyCrashReportSettings(crashReport, title, TInfoDialog::FileVersion(), QString());
    QTranslator qtTexts;
    InstallQtTranslations(qtTexts);

    TKX_MessageBoxPrompt prompt;
    TKX_PromptScope promptScope(&prompt);

    TKX_OneInstance oneInstance(title);
    const bool first = oneInstance.Claim();

    TKX_ProgramState state;
    TfrmHaupt window(state, app.arguments().mid(1));
    // Every message box and every dialog whose own window may go meanwhile stands over the
    // main window from here on (the prompt asks for it at each box).
    TKX_DialogParentScope dialogParent(&window);
    if (!first) {
        // Another instance runs: it comes to the front; this one shows nothing and ends without
        // the window's exit steps.
        state.Debug(QStringLiteral("another instance runs; ending"));
        oneInstance.SendRequest(TKX_OneInstance::kActivateRequest);
        // A plan the desktop asked this start to open goes to the running instance.
        if (!state.CommandLine.PlanFile.isEmpty())
            oneInstance.SendRequest(OpenRequestOf(state.CommandLine.PlanFile));
        return 0;
    }
    // Only the instance that runs looks for the help viewer: a start that hands over never
    // waits for it.
    InstallHelpViewer();
    LoadHelpSystem();
    oneInstance.OnActivate = [&window] { window.BringToFront(); };
    // The desktop's open requests (a later start with a plan file) open the plan here, once no
    // dialog waits for an answer.
    oneInstance.OnRequest = [&state, &window](const QString &request) {
        state.Debug(QStringLiteral("request: ") + request);
        if (request != TKX_OneInstance::kActivateRequest)
            window.ExecuteOpenRequest(request);
    };
    crashReport.SupportMail = state.Contacts.SupportMail;

    TInfoDialog splash;
    splash.TitleBitmap = StartPicture();
    splash.WindowCaption = QStringLiteral("Start");
    splash.GaugeCaption = QStringLiteral("Starte...");
    splash.OrderEMail = state.Contacts.OrderMail;
    splash.SupportEMail = state.Contacts.SupportMail;
    splash.InfoEMail = state.Contacts.InfoMail;
    splash.Execute();
    splash.RefreshStatus();

    TInfoDialog about;
    about.TitleBitmap = splash.TitleBitmap;
    window.OnAbout = [&window, &about] { ShowAboutBox(window, about); };
    // The tool windows (the style manager too) can be made before the start reopens those open
    // at the last exit.
    InstallToolWindows(window);
    window.show();
    window.FormShow();
    window.repaint();
    // The printers are checked once at start unless the user switched the check off.
    if (state.UserSettings.ReadBool(QStringLiteral("System"), QStringLiteral("CheckPrinters"), true))
        TKX_PrintFlow::CheckPrinters(&splash);

    ShowCrashReports(window, crashReport);
    RegisterPlanFileType(QCoreApplication::applicationFilePath());
    InstallPlanDialogs(window);
    // The start check reports once the start-up jobs are done (from the event loop).
    RunStartJobs(window.StartContext(), &splash, [&app, &window, &check] {
        if (check)
            QTimer::singleShot(0, &app, [&app, &window, &check] { app.exit(check->Report(window)); });
    });
    return app.exec();
}
