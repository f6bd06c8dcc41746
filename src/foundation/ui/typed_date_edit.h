#pragma once

#include "foundation/types.h"

#include <QDate>
#include <QLineEdit>
#include <QTime>

class QCalendarWidget;

// The one editor of typed dates and times. The user types the whole value in any of the forms
// the program reads ("15.04.2025", "15.4.25", "1.3.", "28.04.2025 10:00"; times "7:30", "730");
// the text is read whole when the editing ends (Enter, Tab, leaving the field), never key by key
// into separate sections. A text that gives no valid value is refused with a message and the
// field shows its last value again. A date field can open a calendar to pick from.
//
// The value is read by the program's own readers of typed values (typed_values.h), the same
// the activity table reads its cells with.
class TKX_TypedDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class Kind { Date, DateTime, Time };

    explicit TKX_TypedDateEdit(QWidget *parent = nullptr, Kind kind = Kind::Date);

    Kind ValueKind() const { return m_kind; }
    // The last value taken (0 for none); while the field has the focus, the text typed so far
    // when it reads whole.
    TDateTime Value() const;
    // Shows and takes a value (without asking, without a signal).
    void SetValue(TDateTime value);
    // Reads the text now; true when it gave a value (or the text is the value shown already).
    // A refused text is told and the last value is shown again.
    bool Commit();
    // Reads the text as the kind does, without taking it.
    std::optional<TDateTime> Read(const QString &text) const;

    // The date editor's interface, so that a field of one is easily put in place of another.
    QDate date() const;
    void setDate(QDate date);
    QTime time() const;
    void setTime(QTime time);
    bool calendarPopup() const { return m_calendarAction != nullptr; }
    // The calendar the field drops down (null without one).
    QCalendarWidget *calendarWidget() const { return m_calendar; }
    void setCalendarPopup(bool on);
    void setDisplayFormat(const QString &) {}
    // Dates outside the range are refused when typed, and put at its edge when set.
    void setDateRange(QDate minimum, QDate maximum);

    // Shows a text as it stands, the value being what it reads as (0 when it reads as none).
    void ShowText(const QString &text);
    // Reads its text itself when the editing ends; a field inside another editor (a table cell)
    // leaves the text to its owner, which reads it whole with the same readers.
    bool CommitsItself = true;
    // Refusals are told through the program's prompt; a field inside another editor (a table
    // cell) leaves that to its owner.
    bool TellsRefusals = true;

Q_SIGNALS:
    // A value was taken from the text (or picked from the calendar).
    void dateChanged(QDate date);
    void ValueCommitted(TDateTime value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void ShowValue();
    void ShowCalendar();
    void TakePicked(QDate picked);

    Kind m_kind;
    TDateTime m_value = 0;
    QDate m_minimum;
    QDate m_maximum;
    bool m_committing = false;
    QAction *m_calendarAction = nullptr;
    QCalendarWidget *m_calendar = nullptr; // owned as a child, a popup window
};
