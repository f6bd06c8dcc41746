#pragma once

#include "shell/user_address.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

// The dialog in which the user keeps the own address that every printout carries.
class TfrmUserAddress : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUserAddress(const TKX_UserAddress &address, QWidget *parent = nullptr);

    // The seven texts as they stand in the fields.
    TKX_UserAddress Address() const;
    QLineEdit *Edit(TKX_UserAddress::Part part) const { return m_edits[part]; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    // Shows the dialog with the current address; on Ok the address becomes the current one and
    // is stored in the per-user settings (written to disk by the settings' owner). True on Ok.
    static bool Execute(TKX_UserAddress &current, TKX_UserSettings &settings, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::array<QLineEdit *, TKX_UserAddress::PartCount> m_edits{};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
