/*
 * Asks which pages to print and how often. The radio buttons report to ModeChosen, which stores
 * the mode and sets or enables the two page fields; the caller passes the page count first and
 * reads the results after the dialog closes. For the current page the fields keep whatever they
 * held, so Mode() has to be looked at before FromPage() and ToPage() are used.
 */
#include "printing/ui/frm_druck_sel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmDruckSel::TfrmDruckSel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDruckSel"));
    setWindowTitle(QStringLiteral("Ausdruck"));
    auto *layout = new QVBoxLayout(this);
    auto *range = new QGroupBox(QStringLiteral("Bereich"), this);
    auto *rangeLayout = new QVBoxLayout(range);
    m_rbAlles = new QRadioButton(QStringLiteral("&Alles"), range);
    m_rbAlles->setObjectName(QStringLiteral("rbAlles"));
    m_rbAktSeite = new QRadioButton(QStringLiteral("a&ktuelle Seite"), range);
    m_rbAktSeite->setObjectName(QStringLiteral("rbAktSeite"));
    m_rbSeiten = new QRadioButton(QStringLiteral("&Seiten"), range);
    m_rbSeiten->setObjectName(QStringLiteral("rbSeiten"));
    m_sedVonSeite = new QSpinBox(range);
    m_sedVonSeite->setObjectName(QStringLiteral("sedVonSeite"));
    m_sedBisSeite = new QSpinBox(range);
    m_sedBisSeite->setObjectName(QStringLiteral("sedBisSeite"));
    auto *pages = new QHBoxLayout;
    pages->addWidget(m_rbSeiten);
    auto *from = new QLabel(QStringLiteral("&von"), range);
    from->setBuddy(m_sedVonSeite);
    auto *to = new QLabel(QStringLiteral("&bis"), range);
    to->setBuddy(m_sedBisSeite);
    pages->addWidget(from);
    pages->addWidget(m_sedVonSeite);
    pages->addWidget(to);
    pages->addWidget(m_sedBisSeite);
    rangeLayout->addWidget(m_rbAlles);
    rangeLayout->addWidget(m_rbAktSeite);
    rangeLayout->addLayout(pages);
    layout->addWidget(range);

    auto *copies = new QGroupBox(QStringLiteral("Kopien"), this);
    auto *copiesLayout = new QFormLayout(copies);
    m_sedKopien = new QSpinBox(copies);
    m_sedKopien->setObjectName(QStringLiteral("sedKopien"));
    // Raising the minimum to 1 also lifts the spin box from its initial 0, so one copy is the
    // preset.
    m_sedKopien->setRange(1, 99);
    copiesLayout->addRow(QStringLiteral("&Kopien"), m_sedKopien);
    layout->addWidget(copies);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbruch"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A change of choice toggles two buttons, one off and one on. Reacting to the one going on
    // calls ModeChosen once per change.
    connect(m_rbAlles, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ModeChosen(rmAll);
    });
    connect(m_rbAktSeite, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ModeChosen(rmCurrentPage);
    });
    connect(m_rbSeiten, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ModeChosen(rmPages);
    });
    // The two ends never cross: the other one follows.
    connect(m_sedVonSeite, &QSpinBox::valueChanged, this, [this](int value) {
        // With 2 to 5 set, entering 7 as the first page moves the last page to 7 as well. The
        // other handler then finds 7 not below 7 and stops, so the two do not call each other
        // endlessly.
        if (value > m_sedBisSeite->value())
            m_sedBisSeite->setValue(value);
    });
    connect(m_sedBisSeite, &QSpinBox::valueChanged, this, [this](int value) {
        if (value < m_sedVonSeite->value())
            m_sedVonSeite->setValue(value);
    });
    SetPageCount(1);
    m_rbAlles->setChecked(true);
    ModeChosen(rmAll);
}

void TfrmDruckSel::SetPageCount(int count)
{
    // A count of 0 or less is treated as one page, which keeps the ranges below valid.
    m_pageCount = std::max(1, count);
    // The first page is only cut to the new range, not reset: with a count of 6, a first page of 4
    // stays and one of 8 becomes 6.
    m_sedVonSeite->setRange(1, m_pageCount);
    m_sedBisSeite->setRange(1, m_pageCount);
    m_sedBisSeite->setValue(m_pageCount);
}

void TfrmDruckSel::ModeChosen(RangeMode mode)
{
    m_mode = mode;
    m_sedVonSeite->setEnabled(mode == rmPages);
    m_sedBisSeite->setEnabled(mode == rmPages);
    if (mode == rmAll) {
        // Everything means from the first page, whatever "von" held before.
        m_sedVonSeite->setValue(1);
        m_sedBisSeite->setValue(m_pageCount);
    } else if (mode == rmPages) {
        // Comes after the fields were enabled, because a disabled widget cannot take the focus.
        m_sedVonSeite->setFocus();
    }
}

int TfrmDruckSel::FromPage() const
{
    // Lies between 1 and the page count and is not above ToPage(), as the range and the two
    // handlers see to that.
    return m_sedVonSeite->value();
}

int TfrmDruckSel::ToPage() const
{
    return m_sedBisSeite->value();
}

int TfrmDruckSel::Copies() const
{
    return m_sedKopien->value();
}
