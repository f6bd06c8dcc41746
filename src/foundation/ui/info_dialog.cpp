/*
 * Builds a modeless box with picture, version texts, status line and progress bar, and closes it
 * by timer, OK button or a click on the picture. Execute makes a new form each time from the
 * public fields; afterwards RefreshStatus and SetProgress change it in place. The form frees
 * itself after closing, and only m_form notices that: the plain pointers to its children keep
 * their old values. The methods that touch those children therefore ask m_shown first, which the
 * form's finished signal clears.
 */
#include "foundation/ui/info_dialog.h"

#include "foundation/system_info.h"

#include <QDeadlineTimer>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// The picture that closes the form when clicked.
class ClickLabel : public QLabel
{
public:
    std::function<void()> OnClick;

protected:
    // A release of whichever mouse button counts as a click. OnClick runs last because it may
    // close the form that holds this label.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (OnClick)
            OnClick();
    }
};

// The classic look gives the caption and the value separate style sheets, grey for one and black
// for the other. Each value label has the same object name, so look it up through its own box.
QGroupBox *ValueBox(const QString &caption, const QString &value, bool classic, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    if (classic)
        box->setStyleSheet(QStringLiteral("QGroupBox { color: grey; font-weight: normal; }"));
    auto *layout = new QVBoxLayout(box);
    auto *label = new QLabel(value, box);
    label->setObjectName(QStringLiteral("value"));
    if (classic)
        label->setStyleSheet(QStringLiteral("color: black;"));
    layout->addWidget(label);
    return box;
}

} // namespace

TInfoDialog::TInfoDialog(QObject *parent) : QObject(parent), TitleBitmap(208, 260, QImage::Format_RGB32)
{
    // A new QImage of a given size has undefined pixels until it is filled.
    TitleBitmap.fill(Qt::white);
}

TInfoDialog::~TInfoDialog()
{
    // The form has no parent that would free it. If it has already gone, m_form is null and the
    // delete does nothing.
    delete m_form;
}

QString TInfoDialog::ProductName()
{
    return QStringLiteral("Korvina");
}

QString TInfoDialog::FileVersion()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(GetExeVersionField(0))
        .arg(GetExeVersionField(1))
        .arg(GetExeVersionField(2))
        .arg(GetExeVersionField(3));
}

QString TInfoDialog::CompanyName()
{
    return QStringLiteral("brentwick gmbh");
}

QString TInfoDialog::LegalCopyright()
{
    return QStringLiteral("Copyright © brentwick gmbh");
}

int TInfoDialog::Execute()
{
    // At most one form exists: without this, a second call would leave the earlier one open with
    // nothing pointing to it.
    delete m_form;
    auto *form = new QDialog(nullptr, StayOnTop ? Qt::Dialog | Qt::WindowStaysOnTopHint : Qt::Dialog);
    m_form = form;
    form->setObjectName(QStringLiteral("frmInfo"));
    // Closing frees the form from the event loop a little later, not at once, so m_form can still
    // be set when m_shown is already false.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowTitle(QStringLiteral(" ") + WindowCaption);
    const bool classic = !NewStyle;

    auto *layout = new QHBoxLayout(form);
    // Made without a parent; adding it to the layout hands it to the form.
    auto *picture = new ClickLabel;
    picture->setObjectName(QStringLiteral("imgTitle"));
    picture->setPixmap(QPixmap::fromImage(TitleBitmap));
    picture->OnClick = [this] { TryClose(); };
    layout->addWidget(picture);

    auto *panel = new QFrame(form);
    panel->setObjectName(QStringLiteral("pnlInfo"));
    if (classic)
        panel->setAutoFillBackground(true);
    auto *right = new QVBoxLayout(panel);
    auto *testMark = new QLabel(QStringLiteral(" Testversion Testversion "), panel);
    testMark->setObjectName(QStringLiteral("lblTestversion"));
    // Both marks are always made and merely hidden, and they depend on separate version fields, so
    // both can show together.
    testMark->setVisible(GetExeVersionField(7) == 1);
    auto *betaMark = new QLabel(QStringLiteral(" Betaversion Betaversion "), panel);
    betaMark->setObjectName(QStringLiteral("lblBetaversion"));
    betaMark->setVisible(GetExeVersionField(6) == 1);
    for (QLabel *mark : {testMark, betaMark})
        mark->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    right->addWidget(testMark);
    right->addWidget(betaMark);
    right->addWidget(ValueBox(QStringLiteral(" Programm-Name:"), ProductName(), classic, panel));
    right->addWidget(ValueBox(QStringLiteral(" Version-Info:"), FileVersion(), classic, panel));
    right->addWidget(ValueBox(QStringLiteral(" Copyright-Info:"), CompanyName() + QLatin1Char('\n') + LegalCopyright(),
                              classic, panel));
    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    if (classic)
        line->setStyleSheet(QStringLiteral("color: grey;"));
    right->addWidget(line);
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("pbLoad"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    if (classic)
        m_progress->setStyleSheet(QStringLiteral("QProgressBar { color: black; } QProgressBar::chunk { background: navy; }"));
    right->addWidget(m_progress);
    m_status = new QLabel(QStringLiteral("Lade Daten..."), panel);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    if (classic)
        m_status->setStyleSheet(QStringLiteral("color: black;"));
    right->addWidget(m_status);
    right->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), panel);
    ok->setObjectName(QStringLiteral("btnOK"));
    // WaitTime decides the role: 0 gives the button and no timer, 3000 gives the timer and no
    // button.
    ok->setVisible(WaitTime == 0);
    connect(ok, &QPushButton::clicked, this, &TInfoDialog::TryClose);
    right->addWidget(ok, 0, Qt::AlignRight);
    layout->addWidget(panel);

    // Replaces the text set above before the form is first shown. With an empty caption the bar is
    // hidden as well.
    m_status->setText(GaugeCaption);
    m_progress->setVisible(!GaugeCaption.isEmpty());

    // The timer repeats, so a tick refused by TryClose is tried again. With WaitTime 3000 and
    // closing allowed only after 4 seconds, the form closes at the tick after 6. As the form's
    // child it ends with the form.
    m_timer = new QTimer(form);
    m_timer->setInterval(WaitTime);
    connect(m_timer, &QTimer::timeout, this, &TInfoDialog::TryClose);
    if (WaitTime > 0)
        m_timer->start();

    // finished comes however the dialog ends, by TryClose or by the user closing the window, so
    // m_shown is cleared on each of these ways.
    connect(form, &QDialog::finished, this, [this] { m_shown = false; });
    form->show();
    m_shown = true;
    return 0;
}

// The shared way out for timer, button and picture. Escape and the window's own close button are
// handled by QDialog and do not ask m_formCanClose.
void TInfoDialog::TryClose()
{
    if (m_form && m_formCanClose)
        m_form->accept();
}

void TInfoDialog::RefreshStatus()
{
    if (!m_shown)
        return;
    m_status->setText(GaugeCaption);
    m_progress->setVisible(!GaugeCaption.isEmpty());
    // Paints right away, so the new text appears even while the caller is busy loading and no
    // event loop runs.
    m_form->repaint();
}

void TInfoDialog::SetFormCanClose(bool canClose)
{
    if (canClose == m_formCanClose)
        return;
    // Allowing the close does not close the form; that takes the next timer tick or click.
    m_formCanClose = canClose;
    if (m_form)
        m_form->repaint();
}

void TInfoDialog::SetProgress(int percent)
{
    // Values set before Execute or after closing are dropped. QProgressBar ignores values outside
    // its range, so 120 leaves the bar as it was.
    if (m_shown)
        m_progress->setValue(percent);
}

bool TInfoDialog::IsVisible()
{
    if (!m_shown)
        return false;
    const QDeadlineTimer deadline(100);
    // The events handled here can close the form, which clears m_shown and ends the loop. A form
    // that stays open costs the full 100 ms at each call, and other handlers may run meanwhile.
    while (m_shown && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return m_shown;
}
