/*
 * Builds the dialog that asks for a country and a calendar name. The constructor fills the country
 * box from the list and stores each code as item data, so CountryCode reads the choice from that
 * data and not from the visible text. The buttons merely accept or reject; the name is handed back
 * as typed, possibly empty, so judging it is left to the caller.
 */
#include "calendar/ui/frm_new_cal.h"

#include "foundation/country_list.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNewCal::TfrmNewCal(const QString &caption, const TKX_CountryList &countries, const QString &presetCode,
                       bool copy, QWidget *parent)
    : QDialog(parent), m_copy(copy)
{
    setObjectName(QStringLiteral("frmNewCal"));
    setWindowTitle(caption);
    setProperty("helpContext", 20520);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_country = new QComboBox(this);
    m_country->setObjectName(QStringLiteral("iedCountry"));
    for (int i = 0; i < countries.Count(); ++i) {
        const TKX_Country *country = countries.Country(i);
        const QString text = country->Name + QStringLiteral(" (") + country->Code + QLatin1Char(')');
        if (country->Flag.isNull())
            m_country->addItem(text, country->Code);
        else
            m_country->addItem(QPixmap::fromImage(country->Flag), text, country->Code);
    }
    if (m_country->count() > 0)
        m_country->setCurrentIndex(0);
    // MatchFixedString compares without regard to case, so a preset "de" finds the code "DE".
    // Without a match findData gives -1 and the first country stays chosen.
    if (const int preset = m_country->findData(presetCode, Qt::UserRole, Qt::MatchFixedString); preset >= 0)
        m_country->setCurrentIndex(preset);
    form->addRow(QStringLiteral("&Land"), m_country);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edCalName"));
    form->addRow(QStringLiteral("Kalender &Bezeichnung"), m_name);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The height comes from the size hint, so this must follow the filling of the layouts.
    resize(360, sizeHint().height());
}

QString TfrmNewCal::CountryCode() const
{
    // With no country in the box the data is invalid and the code comes back empty.
    return m_country->currentData().toString();
}

QString TfrmNewCal::CalendarName() const
{
    return m_name->text();
}

void TfrmNewCal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_country->setFocus();
}
