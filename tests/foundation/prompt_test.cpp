/*
 * Checks that a prompt scope makes its prompt current until the scope ends, and that a scripted
 * prompt answers from its queue and logs the questions.
 */
#include "foundation/prompt.h"

#include <gtest/gtest.h>

TEST(PromptScope, NestedScopesPutBackThePromptTheyReplaced)
{
    TKX_ScriptedPrompt outer;
    TKX_ScriptedPrompt inner;
    {
        TKX_PromptScope outerScope(&outer);
        {
            TKX_PromptScope innerScope(&inner);
            EXPECT_EQ(&CurrentPrompt(), &inner);
        }
        EXPECT_EQ(&CurrentPrompt(), &outer);
    }
    // Both scopes have ended, so the passed answer comes back and outer logs nothing.
    EXPECT_EQ(CurrentPrompt().Ask(pkConfirmation, QStringLiteral("?"), pbYes | pbNo, prNo), prNo);
    EXPECT_TRUE(outer.Log().empty());
}

TEST(PromptScope, ScriptedAnswersComeInOrderThenTheSilentAnswer)
{
    TKX_ScriptedPrompt prompt;
    TKX_PromptScope scope(&prompt);
    prompt.Queue(prNo);
    prompt.Queue(prYesToAll);
    EXPECT_EQ(CurrentPrompt().Ask(pkConfirmation, QStringLiteral("a"), pbYes | pbNo, prYes), prNo);
    EXPECT_EQ(CurrentPrompt().Ask(pkConfirmation, QStringLiteral("b"), pbYes | pbNo, prYes), prYesToAll);
    // The queue is used up: the passed answer returns, and the question is still logged.
    EXPECT_EQ(CurrentPrompt().Ask(pkConfirmation, QStringLiteral("c"), pbYes | pbNo, prCancel), prCancel);
    ASSERT_EQ(prompt.Log().size(), 3u);
    EXPECT_EQ(prompt.Log()[2].text, QStringLiteral("c"));
}
