/*
 * Holds the prompt in force as one process-wide pointer, where null stands for the silent prompt,
 * and plays scripted answers back in the order they were queued.
 */
#include "foundation/prompt.h"

namespace
{
TKX_SilentPrompt g_silent;
TKX_Prompt *g_prompt = nullptr;
} // namespace

TKX_Prompt &CurrentPrompt()
{
    return g_prompt ? *g_prompt : g_silent;
}

TKX_Prompt *SetCurrentPrompt(TKX_Prompt *prompt)
{
    TKX_Prompt *previous = g_prompt;
    g_prompt = prompt;
    return previous;
}

TKX_PromptResult TKX_ScriptedPrompt::Ask(TKX_PromptKind kind, const QString &text, int buttons,
                                         TKX_PromptResult silentAnswer)
{
    // Logged before the queue is consulted, so questions that get the silent answer are recorded
    // too.
    m_log.push_back({kind, text, buttons});
    if (m_answers.empty())
        return silentAnswer;
    const TKX_PromptResult answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void TKX_ScriptedPrompt::Tell(TKX_PromptKind kind, const QString &text)
{
    m_log.push_back({kind, text, 0});
}
