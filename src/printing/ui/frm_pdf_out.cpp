/*
 * Leads through naming, writing and using a PDF of the given pages. ShowPage is the hub: it
 * switches the page, sets texts and buttons, and on the creating page also writes the file and
 * moves on to success or error by itself. Next and Back only decide which page comes or which
 * action runs. The name field holds the one copy of the target name, read anew at each step, and
 * the page writer is kept by reference, so it must outlive the dialog.
 */
#include "printing/ui/frm_pdf_out.h"

#include "foundation/prompt.h"
#include "platform/mail_handoff.h"
#include "platform/page_writer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QLabel *WrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Held in a variable so that it can be swapped. OpenPdf treats an empty function like one that
// failed.
std::function<bool(const QString &)> TfrmPDFOut::OpenWithDesktop = [](const QString &file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
};

TfrmPDFOut::TfrmPDFOut(QWidget *parent, const TKX_PageWriter &pages, const QString &title)
    : QDialog(parent), m_pages(pages), m_title(title)
{
    setObjectName(QStringLiteral("frmPDFOut"));
    setWindowTitle(QStringLiteral("PDF Ausgabe"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("<b>PDF Datei erstellen</b><br>Erstellt eine Datei im Adobe Acrobat PDF Format."), this);
    layout->addWidget(heading);
    // Page values are used directly as stack indexes, so the pages have to be added in the order
    // of the enum: name, creating, success, error.
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);

    auto *namePage = new QWidget(m_stack);
    namePage->setObjectName(QStringLiteral("tsFilename"));
    auto *nameLayout = new QVBoxLayout(namePage);
    nameLayout->addWidget(new QLabel(QStringLiteral("<b>PDF Dateiname</b>"), namePage));
    nameLayout->addWidget(WrappedLabel(QStringLiteral("Bitte tragen Sie hier den gewünschten Namen für die PDF Datei ein, "
                                                      "oder wählen Sie eine Datei durch klicken auf den ... Schalter aus."),
                                       namePage));
    auto *nameRow = new QHBoxLayout;
    m_bedDateiname = new QLineEdit(namePage);
    m_bedDateiname->setObjectName(QStringLiteral("bedDateiname"));
    auto *browse = new QPushButton(QStringLiteral("..."), namePage);
    nameRow->addWidget(m_bedDateiname, 1);
    nameRow->addWidget(browse);
    nameLayout->addLayout(nameRow);
    nameLayout->addStretch();
    m_stack->addWidget(namePage);

    auto *executePage = new QWidget(m_stack);
    executePage->setObjectName(QStringLiteral("tsPDFExecute"));
    m_executeText = WrappedLabel(QString(), executePage);
    (new QVBoxLayout(executePage))->addWidget(m_executeText);
    m_stack->addWidget(executePage);

    auto *successPage = new QWidget(m_stack);
    successPage->setObjectName(QStringLiteral("tsPDFSuccess"));
    auto *successLayout = new QVBoxLayout(successPage);
    m_successText = WrappedLabel(QString(), successPage);
    m_open = new QRadioButton(QStringLiteral("PDF Datei ö&ffnen"), successPage);
    m_open->setObjectName(QStringLiteral("rbOpen"));
    m_open->setChecked(true);
    m_mail = new QRadioButton(QStringLiteral("PDF Datei als &eMail versenden"), successPage);
    m_mail->setObjectName(QStringLiteral("rbMail"));
    successLayout->addWidget(m_successText);
    successLayout->addWidget(m_open);
    successLayout->addWidget(m_mail);
    successLayout->addStretch();
    m_stack->addWidget(successPage);

    auto *errorPage = new QWidget(m_stack);
    errorPage->setObjectName(QStringLiteral("tsPDFError"));
    m_errorText = WrappedLabel(QString(), errorPage);
    (new QVBoxLayout(errorPage))->addWidget(m_errorText);
    m_stack->addWidget(errorPage);

    auto *buttons = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("< &Zurück"), this);
    m_back->setObjectName(QStringLiteral("btnBack"));
    m_next = new QPushButton(QStringLiteral("&Weiter >"), this);
    m_next->setObjectName(QStringLiteral("btnNext"));
    m_next->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_back, &QPushButton::clicked, this, &TfrmPDFOut::Back);
    connect(m_next, &QPushButton::clicked, this, &TfrmPDFOut::Next);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &TfrmPDFOut::Browse);
    // Follows the text only while the name page is shown; on the other pages ShowPage alone
    // decides about the button.
    connect(m_bedDateiname, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_stack->currentIndex() == pgFileName)
            m_next->setEnabled(!text.isEmpty());
    });
    // Fires on Enter or when the field loses the focus, so the ending is completed after typing
    // and not in the middle of it.
    connect(m_bedDateiname, &QLineEdit::editingFinished, this, &TfrmPDFOut::NameLeft);
    // Comes last because it uses the buttons and the stack built above.
    ShowPage(pgFileName);
}

void TfrmPDFOut::SetFileName(const QString &name)
{
    m_bedDateiname->setText(name);
    // Setting text from code does not emit editingFinished, so the ending is completed by hand
    // here.
    NameLeft();
}

QString TfrmPDFOut::FileName() const
{
    return m_bedDateiname->text();
}

TfrmPDFOut::Page TfrmPDFOut::CurrentPage() const
{
    return static_cast<Page>(m_stack->currentIndex());
}

// One letter a button, upper case on: A cancel, W next, Z back.
void TfrmPDFOut::SetButtons(const char *code)
{
    // A letter that is missing leaves its button as it is. "Awz" enables cancel and disables next
    // and back.
    for (const char *c = code; *c; ++c) {
        const bool on = QChar::fromLatin1(*c).isUpper();
        switch (QChar::fromLatin1(*c).toUpper().toLatin1()) {
        case 'A': m_cancel->setEnabled(on); break;
        case 'W': m_next->setEnabled(on); break;
        case 'Z': m_back->setEnabled(on); break;
        default: break;
        }
    }
}

void TfrmPDFOut::ShowPage(Page page)
{
    // The success and error pages rename this button, so it gets its normal text back before each
    // page makes its own changes.
    m_cancel->setText(QStringLiteral("Abbrechen"));
    m_stack->setCurrentIndex(page);
    const QString name = FileName();
    switch (page) {
    case pgFileName:
        // Without a name there is nothing to create, so next stays off until text is typed.
        SetButtons(name.isEmpty() ? "Awz" : "AWz");
        break;
    case pgExecute: {
        m_executeText->setText(QStringLiteral("Die PDF Datei <%1> wird erstellt...").arg(name));
        // The buttons are off because the file is written within this very call.
        SetButtons("awz");
        // Paints at once. The writing below blocks the event loop, so a mere update() would show
        // the text only when the work is over.
        repaint();
        // Written beside the target and renamed when complete: a failed run leaves no half file.
        const TKX_OutputOutcome outcome = WritePagesToPdf(m_pages, name, m_title, 0, m_pages.PageCount() - 1);
        // Any result other than Done counts as an error. The range passed, 0 to the page count
        // minus 1, covers the whole printout.
        m_lastExport = outcome.Result == TKX_OutputResult::Done;
        // Calls itself one level deep, since the success and error pages lead no further.
        ShowPage(m_lastExport ? pgSuccess : pgError);
        break;
    }
    case pgSuccess:
        m_successText->setText(QStringLiteral("Die PDF Datei <%1> wurde erfolgreich erzeugt. Sie können nun die PDF "
                                              "Datei wie folgt weiterbearbeiten.")
                                   .arg(name));
        SetButtons("AWZ");
        m_cancel->setText(QStringLiteral("B&eenden"));
        break;
    case pgError:
        m_errorText->setText(QStringLiteral("Beim erstellen der PDF Datei <%1> trat ein Fehler auf!!!\r\n- Möglicherweise "
                                            "ist die Datei bereits geöffnet?\r\n- Verfügen Sie über ausreichende "
                                            "Benutzerrechte um in dem angegebenen Pfad\r\n  Dateien zu erzeugen?")
                                 .arg(name));
        // Next is off, but back stays on so that another name can be tried.
        SetButtons("AwZ");
        m_cancel->setText(QStringLiteral("B&eenden"));
        break;
    }
}

void TfrmPDFOut::Next()
{
    switch (CurrentPage()) {
    case pgFileName:
        // Completes the name before the check below, so that entering "plan" asks about an
        // existing "plan.pdf", the file that is really written.
        NameLeft();
        // Only an explicit OK overwrites; any other answer, including the preset No, stays on the
        // name page.
        if (QFileInfo::exists(FileName()) &&
            CurrentPrompt().Ask(pkWarning, QStringLiteral("Die Datei existiert bereits! Möchten Sie die Datei überschreiben?"),
                                pbNo | pbOK, prNo) != prOK) {
            m_bedDateiname->setFocus();
            return;
        }
        ShowPage(pgExecute);
        break;
    case pgSuccess:
        // The page does not change afterwards, so the user can open the file and then also mail
        // it.
        if (m_open->isChecked())
            OpenPdf();
        else
            MailPdf();
        break;
    default:
        break;
    }
}

void TfrmPDFOut::Back()
{
    // The creating page is passed by: back always leads to the name.
    ShowPage(pgFileName);
}

void TfrmPDFOut::NameLeft()
{
    const QString name = FileName();
    // An empty name stays empty; otherwise it would turn into ".pdf" and enable next.
    if (name.isEmpty())
        return;
    const QFileInfo info(name);
    // Compared in lower case, so "PLAN.PDF" is kept as typed.
    if (info.suffix().toLower() == QStringLiteral("pdf"))
        return;
    // The extra 1 is the dot: "plan.doc" has 8 characters, 8 - 3 - 1 leaves "plan", and the result
    // is "plan.pdf". A name without an ending just gets one.
    const QString base = info.suffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
    // This does not emit editingFinished, so the method does not call itself again.
    m_bedDateiname->setText(base + QStringLiteral(".pdf"));
}

void TfrmPDFOut::Browse()
{
    const QFileInfo current(FileName());
    // Starts in the folder of the name entered so far; a bare file name means the current
    // directory.
    QFileDialog dialog(this, QStringLiteral("PDF Dateiname"), current.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Adobe Acrobat PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("PDF"));
    dialog.selectFile(current.fileName());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SetFileName(dialog.selectedFiles().first());
}

void TfrmPDFOut::OpenPdf()
{
    const QString name = FileName();
    // Next and back are off while the viewer is being started, and the last line of the method
    // turns them on again.
    SetButtons("Awz");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Checked again because the file can have been moved or deleted since it was written.
    if (!QFileInfo::exists(name)) {
        // Override cursors are stacked, so each path restores exactly once, and does so before the
        // message to keep the wait cursor off the prompt.
        QApplication::restoreOverrideCursor();
        CurrentPrompt().Tell(pkWarning, QStringLiteral("Das Programm <%1> wurde nicht gefunden!").arg(name));
    } else {
        // Testing the function first matters, as calling an empty std::function throws. The
        // absolute path makes the URL independent of the working directory.
        const bool opened = OpenWithDesktop && OpenWithDesktop(QFileInfo(name).absoluteFilePath());
        QApplication::restoreOverrideCursor();
        if (!opened)
            CurrentPrompt().Tell(pkWarning, QStringLiteral("Der Dateiendung \".pdf\" ist keine Anwendung zugeordnet !\r\n"
                                                           "Möglicherweise ist der Adobe Acrobat Reader auf diesem System "
                                                           "nicht installiert !"));
    }
    SetButtons("AWZ");
}

void TfrmPDFOut::MailPdf()
{
    const QFileInfo file(FileName());
    TKX_MailMessage mail;
    mail.Subject = file.fileName();
    // The attachment needs the full path, while the subject shows the bare file name.
    mail.Attachments = {file.absoluteFilePath()};
    if (!HandOffMail(mail)) {
        // Brings the wizard back to the front before the message appears.
        raise();
        CurrentPrompt().Tell(pkInformation, QStringLiteral("Fehler bei Aufruf des Mail Programmes !!!"));
    }
}
