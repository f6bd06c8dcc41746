/*
 * Shows one password field for two tasks: setting or removing a plan's password, and asking for it
 * before editing. SetPasswordMode switches the text and the delete button between them. The static
 * methods run the dialog and turn its end into a result, where an accepted empty text means no
 * password and a cancelled dialog means no change. OnDelete relies on this by emptying the field
 * and accepting.
 */
#include "shell/ui/frm_doc_save.h"

#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "foundation/password_scrambler.h"
#include "foundation/prompt.h"
#include "shell/ui/dialog_parts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Of the current password just the fact that there is one is kept; the field starts empty.
TfrmDocSave::TfrmDocSave(const QString &currentPassword, QWidget *parent)
    : QDialog(parent), m_hasPassword(!currentPassword.isEmpty())
{
    setObjectName(QStringLiteral("frmDocSave"));
    setWindowTitle(QStringLiteral("Dokument schützen"));
    auto *layout = new QVBoxLayout(this);
    m_titlePanel = new TKX_TitlePanel(QStringLiteral("Passworteingabe"), QString(), this);
    layout->addWidget(m_titlePanel);

    auto *form = new QFormLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edPasswort"));
    m_edit->setEchoMode(QLineEdit::Password);
    auto *label = new QLabel(QStringLiteral("Passwort"), this);
    label->setBuddy(m_edit);
    form->addRow(label, m_edit);
    layout->addLayout(form);

    QHBoxLayout *buttons = AddOkCancelButtons(layout, this, m_ok, m_cancel);
    m_delete = new QPushButton(QStringLiteral("&Löschen"), this);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    // A push button in a dialog is auto-default otherwise, and Enter would press it while it has
    // the focus.
    m_delete->setAutoDefault(false);
    buttons->addWidget(m_delete);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_delete, &QPushButton::clicked, this, &TfrmDocSave::OnDelete);
    SetPasswordMode(false);
    setMinimumWidth(360);
}

void TfrmDocSave::SetPasswordMode(bool openMode)
{
    m_titlePanel->Text()->setText(
        openMode ? QStringLiteral("Geben Sie bitte ein Passwort ein, um die passwortgeschützte Korvina Datei im "
                                  "Editmodus zu öffnen.")
                 : QStringLiteral("Geben Sie bitte ein Passwort ein, um die Korvina Datei gegen unbefugte Änderungen "
                                  "zu schützen."));
    // With no password set there is nothing to remove, and open mode must not offer a removal
    // before the password was entered.
    m_delete->setVisible(!openMode && m_hasPassword);
}

QString TfrmDocSave::GetPassword() const
{
    return m_edit->text();
}

void TfrmDocSave::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_edit->setFocus();
}

void TfrmDocSave::reject()
{
    // Escape and Abbrechen leave the plan's password as it is.
    m_edit->clear();
    QDialog::reject();
}

void TfrmDocSave::OnDelete()
{
    // Removing the protection is asked first, so that no key press removes it by accident.
    if (CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Wollen Sie den Passwortschutz dieser Korvina Datei wirklich aufheben?"),
                            pbYes | pbNo, prNo) != prYes)
        return;
    // The emptied field followed by accept is what AskNewPassword returns as an empty password, as
    // opposed to none.
    m_edit->clear();
    accept();
}

// Callers must tell an empty string, which removes the password, from nullopt, which means that
// the user cancelled.
std::optional<QString> TfrmDocSave::AskNewPassword(const QString &currentPassword, QWidget *parent)
{
    TfrmDocSave dialog(currentPassword, parent);
    dialog.SetPasswordMode(false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetPassword();
}

bool TfrmDocSave::ProtectPlan(TKX_BarDocument &document, QWidget *parent)
{
    const std::optional<QString> password = AskNewPassword(document.PasswordText, parent);
    if (!password)
        return false;
    // The header passes the password on to its plan.
    if (TKX_PlanHeader *header = document.PlanHeader())
        header->SetPassword(*password);
    document.PasswordText = *password;
    // The notification comes after both the header and the document have the new password, so that
    // a listener finds them alike.
    document.DocumentChanged();
    return true;
}

// A cancelled dialog gives false without comparing anything.
bool TfrmDocSave::AskPlanPassword(const QString &planPassword, QWidget *parent)
{
    TfrmDocSave dialog(planPassword, parent);
    dialog.SetPasswordMode(true);
    // The plan file keeps the password in upper case, so the letter case the user types is free.
    return dialog.exec() == QDialog::Accepted && PasswordsMatch(dialog.GetPassword(), planPassword);
}
