/*
 * Shows an address as one line edit per part and gives back the edited texts. The part index ties
 * everything together: the same number selects the row of the field table, the entry in Parts and
 * the pointer in m_edits. The fields hold copies, so the caller's address and settings change only
 * when Execute sees Ok.
 */
#include "shell/ui/frm_user_address.h"

#include "shell/ui/dialog_parts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUserAddress::TfrmUserAddress(const TKX_UserAddress &address, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserAddress"));
    setWindowTitle(QStringLiteral("Adresse"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new TKX_TitlePanel(QStringLiteral("Anwenderadresse erfassen"),
                                         QStringLiteral("Bitte geben Sie hier Ihre vollständige Adresse ein. Diese "
                                                        "Adresse wird bei jedem Ausdruck im Adressfeld verwendet."),
                                         this));
    // The rows must follow the order of the parts in TKX_UserAddress, since row i labels Parts[i];
    // a swapped row would put its caption beside another part's text.
    static const struct {
        const char *name;
        const char *label;
    } fields[TKX_UserAddress::PartCount] = {
        {"edName", "Name &1"},       {"edZusatz", "Name &2"},  {"edStrasse", "&Strasse"},
        {"edOrt", "&Land / PLZ / Ort"}, {"edTelefon", "&Telefon"}, {"edFax", "&Fax"},
        {"edEMail", "e-&Mail"},
    };
    auto *form = new QFormLayout;
    for (int i = 0; i < TKX_UserAddress::PartCount; ++i) {
        auto *edit = new QLineEdit(address.Parts[i], this);
        edit->setObjectName(QLatin1String(fields[i].name));
        auto *label = new QLabel(QString::fromUtf8(fields[i].label), this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        m_edits[i] = edit;
    }
    layout->addLayout(form);

    AddOkCancelButtons(layout, this, m_ok, m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, sizeHint().height());
}

// Builds a new address from the fields and leaves the one passed to the constructor alone.
TKX_UserAddress TfrmUserAddress::Address() const
{
    TKX_UserAddress address;
    for (int i = 0; i < TKX_UserAddress::PartCount; ++i)
        address.Parts[i] = m_edits[i]->text();
    return address;
}

void TfrmUserAddress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Typing can start in the first name line, whichever widget had the focus before.
    m_edits[TKX_UserAddress::Name]->setFocus();
}

bool TfrmUserAddress::Execute(TKX_UserAddress &current, TKX_UserSettings &settings, QWidget *parent)
{
    TfrmUserAddress dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    current = dialog.Address();
    // Store runs on the address just assigned, so the settings receive the new texts.
    current.Store(settings);
    return true;
}
