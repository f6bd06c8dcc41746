#include "shell/ui/help_viewer.h"

#include "foundation/help_system.h"
#include "platform/help_viewer.h"
#include "shell/ui/dock_tag.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace
{
QPointer<TfrmHelpViewer> g_viewer;

int HelpContextOf(const QWidget *widget)
{
    return widget ? widget->property("helpContext").toInt() : 0;
}

// The help contexts of the forms that do not carry one of their own, by class: every dialog and
// tool window opens its own page.
constexpr std::pair<const char *, int> kFormHelpContexts[] = {
    {"TfrmTempFiles", 12000},      {"TfrmBookmark", 13000},        {"TfrmNewBookmark", 13010},
    {"TfrmDruckSel", 20020},       {"TfrmEigenschaften", 21000},   {"TfrmLayer", 31000},
    {"TfrmLoadingError", 33000},   {"TfrmNewDoc", 35000},
    {"TfrmPlan", 36000},           {"TfrmPlanGrafik", 37000},      {"TfrmShape", 41000},
    {"TfrmStyle", 43000},          {"TfrmLabels", 44000},          {"TfrmLegende", 45000},
    {"TfrmFilter", 46000},         {"TfrmFilterValue", 46010},     {"TfrmRueckmeld", 47000},
    {"TfrmNoteEdit", 48000},       {"TfrmTerminMove", 49000},      {"TfrmUserAddress", 50000},
    {"TfrmCrashReport", 52000},    {"TfrmTipOfDay", 53000},        {"TfrmPrintDef", 54000},
    {"TfrmPrintActive", 54000},    {"TfrmEditPrintCalData", 54010}, {"TfrmPDFOut", 54020},
    {"TfrmPrintout", 86},
};

// A form's own help context: its property, else the one of its class.
int FormHelpContextOf(const QWidget *form)
{
    if (const int own = HelpContextOf(form); own > 0 || !form)
        return own;
    return HelpContextOfFormClass(QLatin1String(form->metaObject()->className()));
}

// The form whose help F1 shows for a widget: the tool window it lies in when that is docked in
// the main window (the tool window is a page of the main window then, but still its own form),
// else its window.
QWidget *HelpFormOf(QWidget *widget)
{
    for (QWidget *form = widget; form; form = form->parentWidget())
        if (form->isWindow() || IsToolWindow(form))
            return form;
    return nullptr;
}

// F1 anywhere in the program shows the help of the window in front.
class HelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
            watched->isWidgetType()) {
            QWidget *window = HelpFormOf(static_cast<QWidget *>(watched));
            if (window && window != g_viewer) {
                ShowFormHelp(window, 0);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

TfrmHelpViewer::TfrmHelpViewer() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelpViewer"));
    setWindowTitle(QStringLiteral("Korvina 3.0 – Hilfe"));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_back = new QToolButton(this);
    m_back->setText(QStringLiteral("Zurück"));
    m_forward = new QToolButton(this);
    m_forward->setText(QStringLiteral("Vor"));
    m_home = new QToolButton(this);
    m_home->setText(QStringLiteral("Inhalt"));
    auto *keywords = new QToolButton(this);
    keywords->setText(QStringLiteral("Stichworte"));
    for (QToolButton *button : {m_back, m_forward, m_home, keywords})
        bar->addWidget(button);
    bar->addStretch();
    layout->addLayout(bar);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("tbHelp"));
    m_browser->setOpenExternalLinks(false);
    layout->addWidget(m_browser, 1);
    resize(720, 560);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, this, [] { ShowHelpContents(); });
    connect(keywords, &QToolButton::clicked, this, [] { ShowHelpIndex(); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
}

TfrmHelpViewer &TfrmHelpViewer::Instance()
{
    if (!g_viewer) {
        g_viewer = new TfrmHelpViewer;
        g_viewer->setAttribute(Qt::WA_DeleteOnClose, false);
        // The window goes with the application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_viewer, &QObject::deleteLater);
    }
    return *g_viewer;
}

TfrmHelpViewer *TfrmHelpViewer::Existing()
{
    return g_viewer;
}

void TfrmHelpViewer::ShowUrl(const QUrl &url)
{
    m_browser->setSource(url);
    if (!url.fragment().isEmpty())
        m_browser->scrollToAnchor(url.fragment());
    FollowModalDialog();
    show();
    raise();
    activateWindow();
}

void TfrmHelpViewer::FollowModalDialog()
{
    // While a modal dialog runs, every other window of the program is blocked: a help window
    // of its own would stand behind the dialog's main window and take no input. It becomes a
    // window of the dialog then (kept above it and usable), and its own again when the dialog
    // goes, in the same place.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == this || modal == parentWidget())
        return;
    const QRect place = geometry();
    const bool placed = isVisible();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    setParent(modal, windowFlags() | Qt::Window);
    if (modal)
        modal->installEventFilter(this);
    if (placed)
        setGeometry(place);
}

bool TfrmHelpViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) {
        const bool shown = isVisible();
        // The next modal dialog (one that opened this one), or none.
        parentWidget()->removeEventFilter(this);
        const QRect place = geometry();
        setParent(nullptr, windowFlags() | Qt::Window);
        setGeometry(place);
        if (shown) {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != watched)
                FollowModalDialog();
            show();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InstallHelpViewer()
{
    TKX_HelpViewer::Instance().SetOpener([](const QUrl &url) {
        TfrmHelpViewer::Instance().ShowUrl(url);
        return true;
    });
    static HelpKeyFilter *filter = nullptr;
    if (!filter) {
        filter = new HelpKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

int HelpContextOfFormClass(QLatin1StringView className)
{
    for (const auto &[name, context] : kFormHelpContexts)
        if (className == QLatin1StringView(name))
            return context;
    return 0;
}

void ShowFormHelp(QWidget *form, int context)
{
    // The form's focus child, also while another window (the help itself) is active.
    QWidget *focus = form ? form->focusWidget() : nullptr;
    if (context == 0 && form && focus && form->isAncestorOf(focus)) {
        for (QWidget *widget = focus; widget && widget != form; widget = widget->parentWidget()) {
            if (HelpContextOf(widget) > 0) {
                context = HelpContextOf(widget);
                break;
            }
        }
    }
    if (context > 0 && ShowHelpContext(context))
        return;
    if (const int own = FormHelpContextOf(form); own > 0 && ShowHelpContext(own))
        return;
    ShowHelpContents();
}
