#include "shell/ui/message_box_prompt.h"

#include "foundation/ui/dialog_parent.h"

#include <QApplication>
#include <QMessageBox>


namespace {

QMessageBox::Icon IconOf(TKX_PromptKind kind)
{
    switch (kind) {
    case pkWarning:
        return QMessageBox::Warning;
    case pkError:
        return QMessageBox::Critical;
    case pkInformation:
        return QMessageBox::Information;
    case pkConfirmation:
        return QMessageBox::Question;
    case pkCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

QString CaptionOf(TKX_PromptKind kind)
{
    switch (kind) {
    case pkWarning:
        return QStringLiteral("Warnung");
    case pkError:
        return QStringLiteral("Fehler");
    case pkInformation:
        return QStringLiteral("Information");
    case pkConfirmation:
        return QStringLiteral("Bestätigen");
    case pkCustom:
        break;
    }
    return QApplication::applicationDisplayName();
}

// Our buttons, Qt's buttons and the answers they give.
struct ButtonMap {
    int Flag;
    QMessageBox::StandardButton Button;
    TKX_PromptResult Result;
};
constexpr ButtonMap kButtons[] = {
    {pbYes, QMessageBox::Yes, prYes},          {pbNo, QMessageBox::No, prNo},
    {pbOK, QMessageBox::Ok, prOK},             {pbCancel, QMessageBox::Cancel, prCancel},
    {pbAbort, QMessageBox::Abort, prAbort},    {pbRetry, QMessageBox::Retry, prRetry},
    {pbIgnore, QMessageBox::Ignore, prIgnore}, {pbNoToAll, QMessageBox::NoToAll, prNoToAll},
    {pbYesToAll, QMessageBox::YesToAll, prYesToAll},
};

} // namespace

TKX_PromptResult TKX_MessageBoxPrompt::Ask(TKX_PromptKind kind, const QString &text, int buttons,
                                           TKX_PromptResult silentAnswer)
{
    QMessageBox::StandardButtons set;
    for (const ButtonMap &b : kButtons)
        if (buttons & b.Flag)
            set |= b.Button;
    if (set == QMessageBox::NoButton)
        set = QMessageBox::Ok;
    const int chosen = Run(kind, text, set);
    for (const ButtonMap &b : kButtons)
        if (b.Button == chosen)
            return b.Result;
    return silentAnswer;
}

void TKX_MessageBoxPrompt::Tell(TKX_PromptKind kind, const QString &text)
{
    Run(kind, text, QMessageBox::Ok);
}

int TKX_MessageBoxPrompt::Run(TKX_PromptKind kind, const QString &text, QMessageBox::StandardButtons buttons)
{
    // Over the main window, never over the window that happens to be active: that may be the
    // start dialog or a tool window, which can go while the box waits for its answer. Should
    // the parent still go, the box goes with it and counts as cancelled.
    TKX_GuardedDialog<QMessageBox> box(IconOf(kind), CaptionOf(kind), text, buttons,
                                       m_parent ? m_parent() : nullptr);
    return box.Exec().value_or(QMessageBox::NoButton);
}
