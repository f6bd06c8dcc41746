/*
 * Takes stored crash reports from disk, shows one in a dialog and carries out the user's choices.
 * TakePendingCrashReports reads the report files and removes them; the dialog's constructor splits
 * a report's text between two read-only pages. A click on OK runs OnOk, which asks for the last
 * steps if a mail is wanted and passes them to ApplyChoices, which fills the clipboard and hands
 * over the mail that SupportMail builds. Copy and mail use the unsplit text in m_text, not the
 * pages.
 */
#include "shell/ui/frm_crash_report.h"

#include "foundation/crash_report_settings.h"
#include "foundation/path_macros.h"
#include "platform/crash_handler.h"
#include "platform/mail_handoff.h"
#include "foundation/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Must match the line in the report text exactly; otherwise the split fails and the whole report
// lands on the general page.
const QString kCallStackMark = QStringLiteral("Call stack:");

// The page starts without a parent: addTab in the constructor takes it over, and the layout makes
// the text field its child, so the tab widget ends up owning both.
QWidget *Page(const QString &heading, QPlainTextEdit *text)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(heading, page);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(text);
    return page;
}

} // namespace

TfrmCrashReport::TfrmCrashReport(const TKX_CrashReportSettings &settings, const QString &reportFile,
                                 const QString &reportText, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_file(reportFile), m_text(reportText)
{
    const TKX_CrashReportSettings &s = m_settings;
    setObjectName(QStringLiteral("frmCrashReport"));
    setWindowTitle(s.ErrorCaption);
    auto *layout = new QVBoxLayout(this);
    auto *explanation = new QLabel(QString(s.ErrorExplanation).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    explanation->setObjectName(QStringLiteral("lblExplanation"));
    layout->addWidget(explanation);

    // The first mark splits the text and appears on neither page. For "A\nCall stack:\nB" the mark
    // is at 2, the general part is "A", and the stack starts at 2 + 11 = 13 and trims to "B".
    // Without a mark the stack page stays empty.
    const qsizetype mark = reportText.indexOf(kCallStackMark);
    const QString general = mark < 0 ? reportText : reportText.left(mark);
    const QString stack = mark < 0 ? QString() : reportText.mid(mark + kCallStackMark.size()).trimmed();
    m_pages = new QTabWidget(this);
    m_general = new QPlainTextEdit(general.trimmed());
    m_callStack = new QPlainTextEdit(stack);
    m_pages->addTab(Page(s.GeneralHeading, m_general), s.GeneralTab);
    m_pages->addTab(Page(s.CallStackHeading, m_callStack), s.CallStackTab);
    layout->addWidget(m_pages);

    m_sendMail = new QCheckBox(s.SendMailOption, this);
    m_sendMail->setObjectName(QStringLiteral("cbSendMail"));
    m_sendMail->setChecked(true);
    m_copy = new QCheckBox(s.CopyOption, this);
    m_copy->setObjectName(QStringLiteral("cbCopy"));
    layout->addWidget(m_sendMail);
    layout->addWidget(m_copy);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(s.OkButton, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    QPushButton *close = buttons->addButton(s.CloseButton, QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(ok, &QPushButton::clicked, this, &TfrmCrashReport::OnOk);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 480);
}

QString TfrmCrashReport::GeneralText() const
{
    return m_general->toPlainText();
}

QString TfrmCrashReport::CallStackText() const
{
    return m_callStack->toPlainText();
}

TfrmCrashReport::Mail TfrmCrashReport::SupportMail(const QString &steps) const
{
    const TKX_CrashReportSettings &s = m_settings;
    Mail mail;
    mail.To = s.SupportMail;
    mail.Subject = s.MailSubject;
    mail.Body = s.MailMessage + QStringLiteral("\n\n");
    // Blank steps drop the whole section with its prompt, so the report then follows the message
    // directly.
    if (!steps.trimmed().isEmpty())
        mail.Body += s.StepsPrompt + QLatin1Char('\n') + steps.trimmed() + QStringLiteral("\n\n");
    mail.Body += m_text;
    return mail;
}

bool TfrmCrashReport::ApplyChoices(const QString &steps, QString *error)
{
    // The copy comes before the mail, so the report is on the clipboard even when the handover
    // fails.
    if (m_copy->isChecked())
        QApplication::clipboard()->setText(m_text);
    if (!m_sendMail->isChecked())
        return true;
    const Mail mail = SupportMail(steps);
    TKX_MailMessage message;
    message.To = mail.To;
    message.Subject = mail.Subject;
    message.Body = mail.Body;
    return HandOffMail(message, error);
}

void TfrmCrashReport::OnOk()
{
    const TKX_CrashReportSettings &s = m_settings;
    QString steps;
    if (m_sendMail->isChecked()) {
        QInputDialog query(this);
        query.setWindowTitle(s.StepsCaption);
        query.setLabelText(s.StepsPrompt);
        query.setOption(QInputDialog::UsePlainTextEditForTextInput);
        query.setOkButtonText(s.StepsButton);
        // Cancelling this question does not cancel the mail; it goes out without the steps
        // section.
        if (query.exec() == QDialog::Accepted)
            steps = query.textValue();
    }
    QString error;
    if (!ApplyChoices(steps, &error))
        CurrentPrompt().Tell(pkError, error);
    accept();
}

QList<TKX_PendingCrashReport> TakePendingCrashReports(const QString &logFolder)
{
    QList<TKX_PendingCrashReport> reports;
    for (const QString &file : crash_handler::PendingCrashReports(logFolder, ProgramBaseName())) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Reads at most 1 MiB of a report. Once the file is removed, the returned list holds the
        // text, so the caller must show or keep it. A file that cannot be opened is skipped above
        // and stays in the folder.
        reports.append({file, QString::fromUtf8(f.read(1024 * 1024))});
        f.close();
        f.remove();
    }
    return reports;
}
