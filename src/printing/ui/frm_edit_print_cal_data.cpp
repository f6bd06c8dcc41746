/*
 * Lets the user correct a plan's creation and print dates. EditPlanDates fills the fields from the
 * document, runs the dialog and on OK passes the entered values to ApplyPlanDates, which settles a
 * creation date later than the print date. ApplyPlanDates needs no dialog and can be called by
 * itself.
 */
#include "printing/ui/frm_edit_print_cal_data.h"

#include "document/plan/bar_document.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "printing/ui/dialog_buttons.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A date field with a button that puts today's date in (the time of day stays).
QDateTimeEdit *DateWithTodayButton(QWidget *parent, const char *name, QHBoxLayout *&row)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    // Only the day is displayed, but the field also keeps the time of day it was given and returns
    // it.
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto *today = new QToolButton(parent);
    today->setObjectName(QString::fromLatin1(name) + QStringLiteral("Today"));
    today->setText(QStringLiteral("Heute"));
    QObject::connect(today, &QToolButton::clicked, edit, [edit] {
        edit->setDate(DateTimeToQDate(ClockNow()));
    });
    // Handed back through the reference without a parent; adding it to the form layout gives it
    // one.
    row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(today);
    return edit;
}

} // namespace

TfrmEditPrintCalData::TfrmEditPrintCalData(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditPrintCalData"));
    setWindowTitle(QStringLiteral("manuelle Datumskontrolle"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Bitte geben Sie die gewünschten Daten zum Druck auf dem Formular aus."), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *form = new QFormLayout;
    // One pointer serves both rows, so each row must be added to the form before the next call
    // overwrites it.
    QHBoxLayout *row = nullptr;
    m_bdcDateLastSaved = DateWithTodayButton(this, "bdcDateLastSaved", row);
    form->addRow(QStringLiteral("Erstellungsdatum des Plan´s"), row);
    m_bdcDateLastPrinted = DateWithTodayButton(this, "bdcDateLastPrinted", row);
    form->addRow(QStringLiteral("Druckdatum des Plan´s"), row);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(*this));
}

void TfrmEditPrintCalData::SetDates(TDateTime created, TDateTime printed)
{
    m_bdcDateLastSaved->setDateTime(DateTimeToQDateTime(created));
    m_bdcDateLastPrinted->setDateTime(DateTimeToQDateTime(printed));
}

TDateTime TfrmEditPrintCalData::DateLastSaved() const
{
    return QDateTimeToDateTime(m_bdcDateLastSaved->dateTime());
}

TDateTime TfrmEditPrintCalData::DateLastPrinted() const
{
    return QDateTimeToDateTime(m_bdcDateLastPrinted->dateTime());
}

bool TfrmEditPrintCalData::EditPlanDates(QWidget *parent, TKX_BarDocument &document)
{
    TfrmEditPrintCalData dialog(parent);
    // Read once, so that two unset dates start out equal.
    const TDateTime now = ClockNow();
    dialog.SetDates(document.CreationDate != 0 ? document.CreationDate : now,
                    document.PrintDate != 0 ? document.PrintDate : now);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ApplyPlanDates(document, dialog.DateLastSaved(), dialog.DateLastPrinted());
    return true;
}

void TfrmEditPrintCalData::ApplyPlanDates(TKX_BarDocument &document, TDateTime created, TDateTime printed)
{
    document.PrintDate = printed;
    // Times of day count here although the fields do not show them: on one day, a creation at
    // 18:00 is later than a print at 12:00.
    if (created > printed) {
        // Taken from the document before it is overwritten below, not from the entered value.
        const TDateTime previous = document.CreationDate;
        // The whole part is the day and the fraction the time. Entered 45001.5, printed 45000.25
        // and previously 44990.125 give 45000 + 0.125 = 45000.125.
        created = std::floor(printed) + (previous - std::floor(previous));
    }
    document.CreationDate = created;
}
