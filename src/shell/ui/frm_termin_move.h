#pragma once

#include "foundation/types.h"

#include <QDialog>

class TKX_TypedDateEdit;
class QPushButton;
class QSpinBox;

// The dialog of the date-move command: the new start of the earliest selected bar, given either
// as a date or as a number of days (negative: earlier) added to the bar's start. Whichever input
// decides is shown in blue.
class TfrmTerminMove : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTerminMove(QWidget *parent = nullptr);

    // The date the dialog starts from (the bar's start); the date field shows it.
    void SetGivenDate(TDateTime date);
    // The given date plus the number of days when that is not 0, else the date field's date.
    TDateTime NewDate() const;
    // True while the number of days decides.
    bool DaysDecide() const;

    TKX_TypedDateEdit *DateEdit() const { return dedNewStart; }
    QSpinBox *DaysEdit() const { return sedAnzDays; }
    QPushButton *TodayButton() const { return m_today; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    // Shows the dialog for the given date; false on Cancel, else newDate holds the result.
    static bool Execute(TDateTime given, TDateTime &newDate, QWidget *parent = nullptr);

private:
    void ShowDecidingInput();

    TKX_TypedDateEdit *dedNewStart = nullptr;
    QSpinBox *sedAnzDays = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    TDateTime m_given = 0;
};
