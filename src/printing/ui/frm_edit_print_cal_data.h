#pragma once

#include "foundation/types.h"

#include <QDialog>

class QDateTimeEdit;
class TKX_BarDocument;

// "manuelle Datumskontrolle": the plan's creation and print dates, which the print form's
// "Erstellungsdatum" and "Druckdatum" items print.
class TfrmEditPrintCalData : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditPrintCalData(QWidget *parent = nullptr);

    void SetDates(TDateTime created, TDateTime printed);
    TDateTime DateLastSaved() const;
    TDateTime DateLastPrinted() const;

    // Opens the dialog on the plan's dates (now for an unset one); on OK the plan takes them
    // (ApplyPlanDates). True on OK.
    static bool EditPlanDates(QWidget *parent, TKX_BarDocument &document);
    // The print date becomes the entered one; so does the creation date, unless it is later than
    // the print date: then it is the print date's day at the time of day of the plan's previous
    // creation date.
    static void ApplyPlanDates(TKX_BarDocument &document, TDateTime created, TDateTime printed);

private:
    QDateTimeEdit *m_bdcDateLastSaved = nullptr;
    QDateTimeEdit *m_bdcDateLastPrinted = nullptr;
};
