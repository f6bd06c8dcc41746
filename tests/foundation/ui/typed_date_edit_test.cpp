/*
 * Checks a date field that takes its text as a whole when editing ends, by Return, by loss of
 * focus or by a call of Commit. Text that is no date or lies outside the range is refused with a
 * message through the prompt in force, and the earlier date stays. A scripted prompt logs these
 * messages, so the tests can count and read them.
 */
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/ui/typed_date_edit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

// The typed date field with real key events: the whole text is read when the editing ends.
TEST(TypedDateEdit, TakesTheWholeTypedDateOverAnExistingOne)
{
    TKX_ScriptedPrompt prompt;
    TKX_PromptScope scope(&prompt);
    QWidget window;
    auto *edit = new TKX_TypedDateEdit(&window);
    // A second field, needed only so that the focus has somewhere to go in the last part.
    auto *other = new TKX_TypedDateEdit(&window);
    other->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changed(edit, &TKX_TypedDateEdit::dateChanged);
    struct Case {
        const char *typed;
        QDate stored; // what the field holds afterwards
        bool told;    // a refusal message
    };
    const QDate old(2025, 3, 3);
    const Case cases[] = {
        {"15.04.2025", QDate(2025, 4, 15), false},
        {"15.4.25", QDate(2025, 4, 15), false},
        {"20.05.2025", QDate(2025, 5, 20), false},
        {"31.02.2026", old, true},
        {"12.03.2025", QDate(2025, 3, 12), false},
        {"xyz", old, true},
    };
    for (const Case &c : cases) {
        // Each case starts from the same valid date, so a refused text can be told by the return
        // of 03.03.2025.
        edit->setDate(old);
        prompt.ClearLog();
        edit->setFocus();
        // Selects the old text, so the typed characters replace it and aren't added to it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        // Before the editing ends, a reader sees the text typed so far when it reads whole.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->date(), c.stored) << c.typed;
        EXPECT_EQ(edit->text(), c.stored.toString(QStringLiteral("dd.MM.yyyy"))) << c.typed;
        EXPECT_EQ(prompt.Log().size(), c.told ? 1u : 0u) << c.typed;
        if (c.told && !prompt.Log().empty()) {
            EXPECT_TRUE(prompt.Log().front().text.contains(QString::fromUtf8(c.typed))) << c.typed;
        }
    }
    // Leaving the field by the focus ends the editing too.
    edit->setDate(old);
    edit->setFocus();
    edit->selectAll();
    // The cases above raised signals of their own. After clearing, ten typed characters must give
    // a single change, told when the focus leaves.
    changed.clear();
    QTest::keyClicks(edit, QStringLiteral("01.06.2026"));
    other->setFocus();
    EXPECT_EQ(edit->date(), QDate(2026, 6, 1));
    EXPECT_EQ(changed.count(), 1);
}

TEST(TypedDateEdit, ARangeRefusesDatesOutsideIt)
{
    TKX_ScriptedPrompt prompt;
    TKX_PromptScope scope(&prompt);
    TKX_TypedDateEdit edit;
    edit.setDateRange(QDate(2025, 1, 1), QDate(2026, 12, 31));
    edit.setDate(QDate(2025, 6, 1));
    // setText only changes the text; Commit is what reads it, as no key or focus event happens
    // here.
    edit.setText(QStringLiteral("01.01.2030"));
    EXPECT_FALSE(edit.Commit());
    // The refusal keeps the date from before, and one message was logged. A date inside the range
    // is then taken as usual.
    EXPECT_EQ(edit.date(), QDate(2025, 6, 1));
    ASSERT_EQ(prompt.Log().size(), 1u);
    edit.setText(QStringLiteral("20.06.2026"));
    EXPECT_TRUE(edit.Commit());
    EXPECT_EQ(edit.date(), QDate(2026, 6, 20));
}

TEST(TypedDateEdit, ADateTimeFieldKeepsTheTypedTime)
{
    TKX_TypedDateEdit edit(nullptr, TKX_TypedDateEdit::Kind::DateTime);
    edit.setText(QStringLiteral("28.04.2025 10:00"));
    EXPECT_TRUE(edit.Commit());
    // The value counts days, with the time as a fraction: 10:00 is 10 / 24, about 0.4167 of a day.
    // The tolerance of 1e-9 days is under a tenth of a millisecond.
    EXPECT_NEAR(edit.Value(), QDateToDateTime(QDate(2025, 4, 28)) + 10 / 24.0, 1e-9);
    EXPECT_EQ(edit.text(), QStringLiteral("28.04.2025 10:00"));
}
