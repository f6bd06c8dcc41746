/*
 * Leads through the transfer of flagged plan bars into a SiGe plan file on three stacked pages:
 * error, transfer and finish. CollectSiGePositions has to run before the dialog is shown, since
 * showEvent picks the first page from the number of bars collected. TransferClicked then writes
 * the file through the dialog's own document and header, and shows the finish or the error page.
 * After a success m_finished is set, and the same button closes the dialog with Accepted.
 */
#include "shell/ui/frm_sige_transfer.h"

#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "shell/ui/dialog_parts.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/help_viewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{

// These texts contain umlauts as UTF-8 and are converted with QString::fromUtf8 before arg puts
// the file name or the count in place of %1.
const char *const kSiGeNothingFlagged =
    "Sie haben in dem Zivizavenplan:\r\n\r\n<%1>\r\n\r\nkeine Positionen als SiGe Position markiert. Eine Übergabe "
    "in den SiGe Plan ist somit nicht möglich.\r\n\r\nUm Zivizavenvorgänge als SiGe Positionen zu markieren müssen "
    "Sie sich mit der Maus auf den Balken bewegen, anschließend die rechte Maustaste klicken und Eigenschaften aus "
    "dem Kontextmenü auswählen. Hier finden Sie eine Checkbox \"SiGe Position\". Kreuzen sie diese Checkbox bei "
    "allen Positionen an, welche in den SiGe Plan übertragen werden sollen.";
const char *const kSiGeCountText = "Es wurden %1 Positionen zur Übergabe in den SiGe-Plan markiert. Bitte klicken "
                                   "Sie auf \"Übergabe\" um den SiGe Plan zu erzeugen.";
const char *const kSiGeWritten = "Die Datei:\r\n\r\n<%1>\r\n\r\nwurde erfolgreich erstellt. Wenn Sie wünschen, dann "
                                 "können Sie die Datei sofort laden.";
const char *const kSiGeNotWritten =
    "Die Datei\r\n\r\n<%1>\r\n\r\nkonnte nicht erstellt werden. Es trat ein unbekannter Fehler auf.";

QLabel *SiGeTransferPageLabel(QStackedWidget *pages, const char *name)
{
    // The page is the label's parent and carries a vertical layout; BuildForm relies on both when
    // it adds the progress bar below the label.
    auto *page = new QWidget(pages);
    auto *label = new QLabel(page);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The messages put file names in angle brackets, which automatic detection could take for
    // markup and swallow.
    label->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(label);
    pages->addWidget(page);
    return label;
}

} // namespace

TfrmSiGeTransfer::TfrmSiGeTransfer(const QString &sysDataFolder, QWidget *parent)
    : QDialog(parent), m_sysDataFolder(sysDataFolder), m_header(std::make_unique<TKX_PlanHeader>()),
      m_document(std::make_unique<TKX_BarDocument>())
{
    setObjectName(QStringLiteral("frmSiGeTransfer"));
    setWindowTitle(QStringLiteral("Übergabe in SiGe-Plan"));
    setProperty("helpContext", kHelpContext);
    m_header->SaveShortDateFormat = QStringLiteral("dd.mm.yyyy");
    BuildForm();
}

TfrmSiGeTransfer::~TfrmSiGeTransfer()
{
    // The document lets go of the header while both still exist, so the order in which the two
    // members are destroyed does not matter.
    m_document->SetPlanHeader(nullptr);
    m_document->FreeRichEdit();
}

void TfrmSiGeTransfer::BuildForm()
{
    auto *layout = new QVBoxLayout(this);
    auto *title = new TKX_TitlePanel(QStringLiteral("Zivizavenplan übergeben"),
                                     QStringLiteral("Markierte Positionen in einen SiGe-Plan übergeben."), this);
    title->setObjectName(QStringLiteral("dtpSiGeTrans"));
    layout->addWidget(title);

    pcSiGeTransfer = new QStackedWidget(this);
    pcSiGeTransfer->setObjectName(QStringLiteral("pcSiGeTransfer"));
    // The pages are added in the order error, transfer, finish. Their indexes must agree with
    // ErrorPage, TransferPage and FinishPage.
    lblErrorText = SiGeTransferPageLabel(pcSiGeTransfer, "lblErrorText");
    lblCreateSiGePlan = SiGeTransferPageLabel(pcSiGeTransfer, "lblCreateSiGePlan");
    pbExecute = new QProgressBar(lblCreateSiGePlan->parentWidget());
    pbExecute->setObjectName(QStringLiteral("pbExecute"));
    pbExecute->setFormat(QStringLiteral("%p %"));
    pbExecute->setValue(0);
    // QLayout itself has no addStretch; the cast holds because SiGeTransferPageLabel gives each
    // page a QVBoxLayout. The stretch keeps the bar at the bottom.
    static_cast<QVBoxLayout *>(lblCreateSiGePlan->parentWidget()->layout())->addStretch();
    lblCreateSiGePlan->parentWidget()->layout()->addWidget(pbExecute);
    lblFinish = SiGeTransferPageLabel(pcSiGeTransfer, "lblFinish");
    layout->addWidget(pcSiGeTransfer, 1);

    auto *buttons = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    btnTransfer = new QPushButton(QStringLiteral("Ü&bergabe"), this);
    btnTransfer->setObjectName(QStringLiteral("btnTransfer"));
    // Stays off until showEvent has found at least one bar.
    btnTransfer->setEnabled(false);
    // Return starts the transfer; the other two buttons give up autoDefault so that they don't
    // take the key over when focused.
    btnTransfer->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnTransfer);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnTransfer, &QPushButton::clicked, this, &TfrmSiGeTransfer::TransferClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowFormHelp(this, 0); });
    resize(480, 320);
}

int TfrmSiGeTransfer::CollectSiGePositions(TfrmPlan *planForm)
{
    m_planForm = planForm;
    // The result is -1 without a plan and 0 for a plan in which nothing is flagged, so a caller
    // can tell the two apart.
    if (!planForm)
        return -1;
    m_transferBars = CollectSiGeTransferBars(planForm->BarDocument());
    return int(m_transferBars.Bars.size());
}

int TfrmSiGeTransfer::CurrentPage() const
{
    return pcSiGeTransfer->currentIndex();
}

void TfrmSiGeTransfer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The event can come again for the same dialog; after a success the finish page and the
    // button's new meaning have to stay.
    if (m_finished)
        return;
    const QString scheduleFile = m_planForm ? m_planForm->BarDocument().FileName() : QString();
    lblErrorText->setText(QString::fromUtf8(kSiGeNothingFlagged).arg(scheduleFile));
    const int count = int(m_transferBars.Bars.size());
    lblCreateSiGePlan->setText(QString::fromUtf8(kSiGeCountText).arg(count));
    // With three bars the transfer page opens and the button is on; with none the error page opens
    // and only help and cancel are left.
    pcSiGeTransfer->setCurrentIndex(count > 0 ? TransferPage : ErrorPage);
    btnTransfer->setEnabled(count > 0);
}

void TfrmSiGeTransfer::TransferClicked()
{
    // The second use of the button: the dialog loads nothing itself, it only reports through
    // Accepted that the written file is wanted.
    if (m_finished) {
        accept();
        return;
    }
    if (!m_planForm)
        return;
    // The range fits positions counted from 0: five bars give 0 to 4, so position 4 fills the bar.
    // The lower bound of 0 keeps the maximum from becoming -1 for an empty list.
    pbExecute->setRange(0, std::max(0, int(m_transferBars.Bars.size()) - 1));
    const bool written = TransferToSiGePlan(m_planForm->BarDocument(), m_transferBars, *m_document, *m_header,
                                            m_sysDataFolder, [this](int position) { pbExecute->setValue(position); });
    if (!written) {
        // The error page's label serves both cases, so the text about missing flags is replaced
        // here. The button goes off, which leaves no second attempt from this page.
        lblErrorText->setText(QString::fromUtf8(kSiGeNotWritten).arg(m_header->FileName()));
        pcSiGeTransfer->setCurrentIndex(ErrorPage);
        btnTransfer->setEnabled(false);
        return;
    }
    m_finished = true;
    // The file name is read only after the transfer, from the header that was passed to it.
    lblFinish->setText(QString::fromUtf8(kSiGeWritten).arg(m_header->FileName()));
    pcSiGeTransfer->setCurrentIndex(FinishPage);
    btnTransfer->setText(QStringLiteral("Datei ö&ffnen"));
}
