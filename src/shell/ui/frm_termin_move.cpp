/*
 * Asks for a new date through two inputs that exclude each other, a date field and a number of
 * days. The number decides whenever it is not 0, and changing the date sets it back to 0, so the
 * last input used wins. Each change passes through ShowDecidingInput, which colours the deciding
 * field. Execute runs the whole sequence; SetGivenDate has to come before NewDate, because the
 * days are added to the given date.
 */
#include "shell/ui/frm_termin_move.h"

#include "foundation/date_helpers.h"
#include "shell/ui/dialog_parts.h"

#include "foundation/ui/typed_date_edit.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace
{
// Works on a copy of the widget's own palette, so its other colours stay as they are.
void SetTextColor(QWidget *edit, const QColor &color)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, color);
    edit->setPalette(palette);
}
} // namespace

TfrmTerminMove::TfrmTerminMove(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTerminMove"));
    setWindowTitle(QStringLiteral("Termin verschieben"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;

    dedNewStart = new TKX_TypedDateEdit(this);
    dedNewStart->setObjectName(QStringLiteral("dedNewStart"));
    dedNewStart->setCalendarPopup(true);
    dedNewStart->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_today = new QPushButton(QStringLiteral("Heute"), this);
    m_today->setObjectName(QStringLiteral("btnToday"));
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(dedNewStart, 1);
    dateRow->addWidget(m_today);
    form->addRow(QStringLiteral("Termin verschieben auf den"), dateRow);

    sedAnzDays = new QSpinBox(this);
    sedAnzDays->setObjectName(QStringLiteral("sedAnzDays"));
    // No bounds: any number of days, negative ones move earlier.
    sedAnzDays->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    sedAnzDays->setValue(0);
    form->addRow(QStringLiteral("verschieben um eine Anzahl Tage"), sedAnzDays);
    layout->addLayout(form);

    AddOkCancelButtons(layout, this, m_ok, m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_today, &QPushButton::clicked, this, [this] { dedNewStart->setDate(QDate::currentDate()); });
    // A changed date decides again: the number of days goes back to 0.
    connect(dedNewStart, &TKX_TypedDateEdit::dateChanged, this, [this] {
        sedAnzDays->setValue(0);
        // Called directly because valueChanged is not emitted when the number was already 0.
        ShowDecidingInput();
    });
    connect(sedAnzDays, &QSpinBox::valueChanged, this, [this] { ShowDecidingInput(); });
    ShowDecidingInput();
}

void TfrmTerminMove::SetGivenDate(TDateTime date)
{
    m_given = date;
    // Without the block the start value would count as a user's change of date and reset the
    // number of days.
    const QSignalBlocker block(dedNewStart);
    dedNewStart->setDate(DateTimeToQDate(date));
    ShowDecidingInput();
}

bool TfrmTerminMove::DaysDecide() const
{
    return sedAnzDays->value() != 0;
}

// With -3 days the result lies three days before the given date, and the date field is ignored.
// With 0 days the date field alone counts.
TDateTime TfrmTerminMove::NewDate() const
{
    if (DaysDecide())
        return m_given + sedAnzDays->value();
    return QDateToDateTime(dedNewStart->date());
}

void TfrmTerminMove::ShowDecidingInput()
{
    const QColor windowText = palette().color(QPalette::WindowText);
    SetTextColor(sedAnzDays, DaysDecide() ? QColor(Qt::blue) : windowText);
    SetTextColor(dedNewStart, DaysDecide() ? windowText : QColor(Qt::blue));
}

// On Cancel newDate keeps the value the caller had in it.
bool TfrmTerminMove::Execute(TDateTime given, TDateTime &newDate, QWidget *parent)
{
    TfrmTerminMove dialog(parent);
    dialog.SetGivenDate(given);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    newDate = dialog.NewDate();
    return true;
}
