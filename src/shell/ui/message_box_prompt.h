#pragma once

#include "foundation/prompt.h"
#include "foundation/ui/dialog_parent.h"

#include <QMessageBox>

#include <functional>

class QWidget;

// The prompt of the running program: questions and messages of model code become message boxes
// over the window it is given (the program's dialog parent, the main window).
class TKX_MessageBoxPrompt : public TKX_Prompt
{
public:
    explicit TKX_MessageBoxPrompt(std::function<QWidget *()> parent = DialogParent)
        : m_parent(std::move(parent))
    {
    }
    TKX_PromptResult Ask(TKX_PromptKind kind, const QString &text, int buttons, TKX_PromptResult silentAnswer) override;
    void Tell(TKX_PromptKind kind, const QString &text) override;

private:
    // Shows the box; the button chosen, none when the box went unanswered.
    int Run(TKX_PromptKind kind, const QString &text, QMessageBox::StandardButtons buttons);

    std::function<QWidget *()> m_parent;
};
