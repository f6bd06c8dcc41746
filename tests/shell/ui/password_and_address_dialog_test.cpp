/*
 * Checks the password dialog and the user address dialog, both by calling their static functions
 * with a scripted user and by looking at dialogs built directly. OnNextDialog sets the handler
 * that types and presses buttons, and it has to be set before the call that opens the dialog. The
 * password tests also script the confirmation question, whose answer is queued beforehand and
 * whose log shows what was asked. In both dialogs a cancelled entry must leave the plan, the
 * address and the settings as they were.
 */
#include "shell/ui/frm_doc_save.h"
#include "shell/ui/frm_user_address.h"

#include "common/layout_check.h"
#include "dialog_test_support.h"
#include "document/plan/bar_document.h"
#include "foundation/prompt.h"
#include "shell/ui/dialog_parts.h"
#include "shell/user_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

// Types the text into the password field and presses a key or a button.
void Answer(TfrmDocSave &dialog, const QString &text, QPushButton *button)
{
    QTest::keyClicks(dialog.PasswordEdit(), text);
    // A null button stands for Escape, which is sent to the dialog and not to the password field.
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);
}

class PasswordDialogTest : public ::testing::Test
{
protected:
    TKX_ScriptedPrompt m_prompt;
    // Declared after m_prompt, so it is destroyed first and does not outlive the prompt it points
    // to.
    TKX_PromptScope m_scope{&m_prompt};
};

// SetPasswordMode(false) is the mode for setting a password, true the one for opening a protected
// plan. Delete shows when a password exists and the mode is false.
TEST_F(PasswordDialogTest, SetModeOffersDeleteOnlyForAProtectedPlan)
{
    TfrmDocSave unprotected{QString()};
    unprotected.SetPasswordMode(false);
    // isVisibleTo() is used because the dialog has not been shown yet; isVisible() would be false
    // for every button in it and prove nothing.
    EXPECT_FALSE(unprotected.DeleteButton()->isVisibleTo(&unprotected));
    EXPECT_EQ(unprotected.TitlePanel()->Text()->text(),
              QStringLiteral("Geben Sie bitte ein Passwort ein, um die Korvina Datei gegen unbefugte Änderungen zu schützen."));
    TfrmDocSave isProtected(QStringLiteral("Geheim"));
    isProtected.SetPasswordMode(false);
    EXPECT_TRUE(isProtected.DeleteButton()->isVisibleTo(&isProtected));
    isProtected.SetPasswordMode(true);
    EXPECT_FALSE(isProtected.DeleteButton()->isVisibleTo(&isProtected));
    // The password never shows: the field is masked and starts empty.
    EXPECT_EQ(isProtected.PasswordEdit()->echoMode(), QLineEdit::Password);
    // The dialog was given "Geheim" as the existing password, yet the field does not take it over.
    EXPECT_TRUE(isProtected.PasswordEdit()->text().isEmpty());
    EXPECT_EQ(isProtected.windowTitle(), QStringLiteral("Dokument schützen"));
    isProtected.show();
    EXPECT_FALSE(SaveScreenshot(isProtected, QStringLiteral("password_prompt")).isEmpty());
    EXPECT_THAT(testsupport::LayoutProblems(isProtected), ::testing::IsEmpty());
}

// The result has three meanings: a text is the new password, an empty text removes the protection,
// and nullopt leaves things as they are. Callers must keep the last two apart.
TEST_F(PasswordDialogTest, SetModeAnswersTheNewPasswordOrNothing)
{
    OnNextDialog<TfrmDocSave>([](TfrmDocSave &d) { Answer(d, QStringLiteral("Bau2024"), d.OkButton()); });
    // The password comes back in the letter case it was typed in.
    EXPECT_EQ(TfrmDocSave::AskNewPassword(QString()), std::optional<QString>(QStringLiteral("Bau2024")));

    // Abbrechen and Escape change nothing, also with a text typed.
    OnNextDialog<TfrmDocSave>([](TfrmDocSave &d) { Answer(d, QStringLiteral("neu"), d.CancelButton()); });
    EXPECT_EQ(TfrmDocSave::AskNewPassword(QStringLiteral("alt")), std::nullopt);
    OnNextDialog<TfrmDocSave>([](TfrmDocSave &d) { Answer(d, QStringLiteral("neu"), nullptr); });
    EXPECT_EQ(TfrmDocSave::AskNewPassword(QStringLiteral("alt")), std::nullopt);
    // Covers the three dialogs so far: neither Ok with a new password nor giving up asks a
    // question.
    EXPECT_TRUE(m_prompt.Log().empty());

    // An empty entry confirmed with Ok removes the protection.
    OnNextDialog<TfrmDocSave>([](TfrmDocSave &d) { QTest::mouseClick(d.OkButton(), Qt::LeftButton); });
    EXPECT_EQ(TfrmDocSave::AskNewPassword(QStringLiteral("alt")), std::optional<QString>(QString()));
}

TEST_F(PasswordDialogTest, DeleteAsksFirstAndRemovesOnlyOnYes)
{
    // No: the dialog stays open; Abbrechen then keeps the password.
    m_prompt.Queue(prNo);
    OnNextDialog<TfrmDocSave>([](TfrmDocSave &d) {
        // The typed "x" shows that Delete pays no attention to the field's content.
        Answer(d, QStringLiteral("x"), d.DeleteButton());
        // The question has been answered with No by the time the click returns, so this sees the
        // dialog after the refusal.
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(TfrmDocSave::AskNewPassword(QStringLiteral("alt")), std::nullopt);
    // Must be an ASSERT, since the next line reads entry 0. The count of 1 also shows that
    // Abbrechen asked nothing more.
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log()[0].kind, pkConfirmation);

    m_prompt.Queue(prYes);
    OnNextDialog<TfrmDocSave>([](TfrmDocSave &d) { Answer(d, QStringLiteral("x"), d.DeleteButton()); });
    // Yes closes the dialog without a further click. The answer is the empty text and not the "x"
    // from the field.
    EXPECT_EQ(TfrmDocSave::AskNewPassword(QStringLiteral("alt")), std::optional<QString>(QString()));
}

TEST_F(PasswordDialogTest, ProtectingAPlanSetsItsPasswordAsAChange)
{
    TKX_BarDocument document;
    OnNextDialog<TfrmDocSave>([](TfrmDocSave &d) {
        // A new document has no password, so there is nothing to delete.
        EXPECT_FALSE(d.DeleteButton()->isVisibleTo(&d));
        Answer(d, QStringLiteral("Bau2024"), d.OkButton());
    });
    EXPECT_TRUE(TfrmDocSave::ProtectPlan(document));
    EXPECT_EQ(document.PasswordText, QStringLiteral("Bau2024"));
    // Exactly one change is counted for the new password. The cancelled second call below must
    // leave this count at 1, or the plan would seem changed without cause.
    EXPECT_EQ(document.ChangeCount(), 1);
    OnNextDialog<TfrmDocSave>([](TfrmDocSave &d) { Answer(d, QStringLiteral("anders"), nullptr); });
    EXPECT_FALSE(TfrmDocSave::ProtectPlan(document));
    EXPECT_EQ(document.PasswordText, QStringLiteral("Bau2024"));
    EXPECT_EQ(document.ChangeCount(), 1);
}

TEST_F(PasswordDialogTest, OpenModeAcceptsThePasswordInAnyLetterCase)
{
    // The first three rows differ from the plan's password in letter case alone and are accepted.
    // "Bau202" lacks the last character, so a matching beginning is not enough. The last row types
    // the right password but cancels, which must count as refused.
    const struct {
        QString planPassword;
        QString typed;
        bool ok;
        bool valid;
    } cases[] = {
        // Plans keep their password in upper case; earlier ones kept it as typed.
        {QStringLiteral("BAU2024"), QStringLiteral("Bau2024"), true, true},
        {QStringLiteral("BAU2024"), QStringLiteral("bau2024"), true, true},
        {QStringLiteral("Bau2024"), QStringLiteral("BAU2024"), true, true},
        {QStringLiteral("BAU2024"), QStringLiteral("Bau202"), true, false},
        {QStringLiteral("BAU2024"), QStringLiteral("Bau2024"), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const bool ok = c.ok;
        const QString typed = c.typed;
        OnNextDialog<TfrmDocSave>([typed, ok](TfrmDocSave &d) {
            EXPECT_EQ(d.TitlePanel()->Text()->text(),
                      QStringLiteral("Geben Sie bitte ein Passwort ein, um die passwortgeschützte Korvina Datei im "
                                     "Editmodus zu öffnen."));
            EXPECT_EQ(d.focusWidget(), d.PasswordEdit());
            Answer(d, typed, ok ? d.OkButton() : d.CancelButton());
        });
        // A single confirmed wrong entry ends the call with false; the dialog does not ask again
        // by itself.
        EXPECT_EQ(TfrmDocSave::AskPlanPassword(c.planPassword), c.valid);
    }
}

// ---- user address ------------------------------------------------------------------------------

TKX_UserAddress SampleAddress()
{
    // Each call builds a fresh, equal address, so the tests can compare against a copy that no
    // dialog has touched.
    TKX_UserAddress address;
    address[TKX_UserAddress::Name] = QStringLiteral("Baufirma Müller");
    address[TKX_UserAddress::Zusatz] = QStringLiteral("Bauleitung");
    address[TKX_UserAddress::Strasse] = QStringLiteral("Hauptstraße 1");
    // Country, postal code and place share this one field.
    address[TKX_UserAddress::Ort] = QStringLiteral("D / 70173 Stuttgart");
    address[TKX_UserAddress::Telefon] = QStringLiteral("0711 123");
    address[TKX_UserAddress::Fax] = QStringLiteral("0711 124");
    address[TKX_UserAddress::EMail] = QStringLiteral("bau@example.org");
    return address;
}

TEST(UserAddressDialogTest, OkStoresTheTypedAddressAndCancelChangesNothing)
{
    TKX_UserSettings settings;
    TKX_UserAddress current = SampleAddress();
    // Stored first so that the settings hold the same address as current. Otherwise the check
    // after Escape could not tell an untouched entry from one that was never there.
    current.Store(settings);

    OnNextDialog<TfrmUserAddress>([](TfrmUserAddress &d) {
        EXPECT_EQ(d.focusWidget(), d.Edit(TKX_UserAddress::Name));
        EXPECT_EQ(d.Edit(TKX_UserAddress::Ort)->text(), QStringLiteral("D / 70173 Stuttgart"));
        // Cleared first because keyClicks would add the new number to the old one.
        d.Edit(TKX_UserAddress::Telefon)->clear();
        QTest::keyClicks(d.Edit(TKX_UserAddress::Telefon), QStringLiteral("0711 999"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(TfrmUserAddress::Execute(current, settings));
    // The address in memory and the stored one are checked separately, since Execute changes both
    // on success.
    EXPECT_EQ(current, SampleAddress());
    EXPECT_EQ(TKX_UserAddress::Load(settings), SampleAddress());

    OnNextDialog<TfrmUserAddress>([](TfrmUserAddress &d) {
        d.Edit(TKX_UserAddress::Telefon)->clear();
        QTest::keyClicks(d.Edit(TKX_UserAddress::Telefon), QStringLiteral("0711 999"));
        // Return in an edit field confirms the dialog like Ok.
        QTest::keyClick(d.Edit(TKX_UserAddress::Telefon), Qt::Key_Return);
    });
    EXPECT_TRUE(TfrmUserAddress::Execute(current, settings));
    TKX_UserAddress expected = SampleAddress();
    expected[TKX_UserAddress::Telefon] = QStringLiteral("0711 999");
    // Execute writes the result into the address passed to it, and the fields that were not edited
    // keep their values.
    EXPECT_EQ(current, expected);
    EXPECT_EQ(TKX_UserAddress::Load(settings), expected);
    // Reads the raw entry as well, which pins the section and key names. A renamed key would still
    // pass the Load() check above, but addresses already saved would no longer be found.
    EXPECT_EQ(settings.ReadString(QStringLiteral("Anwenderadresse"), QStringLiteral("EMail")),
              QStringLiteral("bau@example.org"));
}

TEST(UserAddressDialogTest, Screenshot)
{
    // Built and shown directly, without Execute, so no modal loop runs and no handler is needed.
    TfrmUserAddress dialog(SampleAddress());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Adresse"));
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("user_address")).isEmpty());
    EXPECT_THAT(testsupport::LayoutProblems(dialog), ::testing::IsEmpty());
}

} // namespace
