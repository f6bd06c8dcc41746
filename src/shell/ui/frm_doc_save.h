#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class TKX_BarDocument;
class TKX_TitlePanel;

// The password prompt of a plan. In set mode it sets or removes the plan's write-protection
// password; in open mode it asks for the password of a protected plan, without which the plan
// opens read-only. The password is masked, never shown and never logged.
class TfrmDocSave : public QDialog
{
    Q_OBJECT
public:
    // The plan's current password only tells whether the plan has one.
    explicit TfrmDocSave(const QString &currentPassword, QWidget *parent = nullptr);

    // Open mode asks for the password of a protected plan; set mode offers "Löschen" only when
    // the plan has a password.
    void SetPasswordMode(bool openMode);
    QString GetPassword() const;

    QLineEdit *PasswordEdit() const { return m_edit; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }
    QPushButton *DeleteButton() const { return m_delete; }
    TKX_TitlePanel *TitlePanel() const { return m_titlePanel; }

    // Set mode for a plan: the new password (empty: no password), or none when the user
    // cancelled.
    static std::optional<QString> AskNewPassword(const QString &currentPassword, QWidget *parent = nullptr);
    // "Dokument schützen" for a plan: on Ok the entered text becomes the plan's password (empty:
    // none) and the plan's change notification runs. True on Ok.
    static bool ProtectPlan(TKX_BarDocument &document, QWidget *parent = nullptr);
    // Open mode for a protected plan: true only when the user confirmed the plan's password,
    // compared without regard to letter case.
    static bool AskPlanPassword(const QString &planPassword, QWidget *parent = nullptr);

    // Escape and Abbrechen empty the field and change nothing.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OnDelete();

    bool m_hasPassword;
    TKX_TitlePanel *m_titlePanel = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_delete = nullptr;
};
