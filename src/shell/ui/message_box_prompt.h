#pragma once

#include "foundation/prompt.h"

class QWidget;

// The prompt of the running program: questions and messages of model code become message boxes
// over the active window.
class TKX_MessageBoxPrompt : public TKX_Prompt
{
public:
    TKX_PromptResult Ask(TKX_PromptKind kind, const QString &text, int buttons, TKX_PromptResult silentAnswer) override;
    void Tell(TKX_PromptKind kind, const QString &text) override;
};
