#pragma once

#include <QString>
#include <deque>

// Questions and messages that model code puts to the user. Model code never opens a message
// box: it asks the prompt in force, which answers with the caller's fixed silent answer unless
// the shell installed one that asks a person (or a test installed a scripted one).

enum TKX_PromptKind { pkWarning, pkError, pkInformation, pkConfirmation, pkCustom };

// Buttons, combinable as flags.
enum TKX_PromptButton : int {
    pbYes = 0x001,
    pbNo = 0x002,
    pbOK = 0x004,
    pbCancel = 0x008,
    pbAbort = 0x010,
    pbRetry = 0x020,
    pbIgnore = 0x040,
    pbAll = 0x080,
    pbNoToAll = 0x100,
    pbYesToAll = 0x200,
};

// Answers, with the numbers the program has always used for them.
enum TKX_PromptResult : int {
    prNone = 0,
    prOK = 1,
    prCancel = 2,
    prAbort = 3,
    prRetry = 4,
    prIgnore = 5,
    prYes = 6,
    prNo = 7,
    prAll = 8,
    prNoToAll = 9,
    prYesToAll = 10,
};

class TKX_Prompt
{
public:
    virtual ~TKX_Prompt() = default;
    // A question; buttons is a set of TKX_PromptButton, silentAnswer what the program takes
    // when nobody can be asked.
    virtual TKX_PromptResult Ask(TKX_PromptKind kind, const QString &text, int buttons,
                                 TKX_PromptResult silentAnswer) = 0;
    // A message that needs no answer.
    virtual void Tell(TKX_PromptKind kind, const QString &text) = 0;
};

// The prompt in force (a silent one unless another is installed).
TKX_Prompt &CurrentPrompt();
// Installs a prompt; nullptr goes back to the silent one. The caller keeps ownership. Answers
// the prompt installed before (nullptr: the silent one).
TKX_Prompt *SetCurrentPrompt(TKX_Prompt *prompt);

// Answers every question with its silent answer and drops messages.
class TKX_SilentPrompt : public TKX_Prompt
{
public:
    TKX_PromptResult Ask(TKX_PromptKind, const QString &, int, TKX_PromptResult silentAnswer) override
    {
        return silentAnswer;
    }
    void Tell(TKX_PromptKind, const QString &) override {}
};

// Answers from a queue and records what was asked and told; when the queue is empty it gives
// the silent answer. For tests and scripted runs.
class TKX_ScriptedPrompt : public TKX_Prompt
{
public:
    struct Entry {
        TKX_PromptKind kind;
        QString text;
        int buttons; // 0 for a message
    };

    void Queue(TKX_PromptResult answer) { m_answers.push_back(answer); }
    TKX_PromptResult Ask(TKX_PromptKind kind, const QString &text, int buttons,
                         TKX_PromptResult silentAnswer) override;
    void Tell(TKX_PromptKind kind, const QString &text) override;

    const std::deque<Entry> &Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }

private:
    std::deque<TKX_PromptResult> m_answers;
    std::deque<Entry> m_log;
};

// Installs a prompt for the lifetime of this guard and puts back the one it replaced, so that
// scopes nest.
class TKX_PromptScope
{
public:
    explicit TKX_PromptScope(TKX_Prompt *prompt) : m_previous(SetCurrentPrompt(prompt)) {}
    ~TKX_PromptScope() { SetCurrentPrompt(m_previous); }
    TKX_PromptScope(const TKX_PromptScope &) = delete;
    TKX_PromptScope &operator=(const TKX_PromptScope &) = delete;

private:
    TKX_Prompt *m_previous;
};
