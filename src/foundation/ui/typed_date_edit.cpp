/*
 * Edits a date, a date with time or a time as one piece of text, with m_value holding the last
 * value taken. Commit runs when the editing ends: it reads the text, checks the range, and either
 * stores the value and signals it or puts the old text back. Value looks at the text being typed
 * without storing it, so callers can see a newer value than m_value. The calendar is a second way
 * in: ShowCalendar commits first, and TakePicked then sets the value directly.
 */
#include "foundation/ui/typed_date_edit.h"

#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/typed_values.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

TKX_TypedDateEdit::TKX_TypedDateEdit(QWidget *parent, Kind kind) : QLineEdit(parent), m_kind(kind)
{
    connect(this, &QLineEdit::editingFinished, this, [this] { Commit(); });
}

void TKX_TypedDateEdit::SetValue(TDateTime value)
{
    m_value = value;
    ShowValue();
}

void TKX_TypedDateEdit::ShowValue()
{
    // Zero means no value for the date kinds, but for a time it is midnight and has to be shown.
    if (m_value <= 0 && m_kind != Kind::Time) {
        setText(QString());
        return;
    }
    switch (m_kind) {
    case Kind::Date:
        setText(DateToStr(m_value));
        break;
    case Kind::DateTime: {
        // The part after the whole days is the time: 0.25 is six in the morning. The small
        // threshold, under a millisecond, keeps rounding remainders from showing as a time.
        const double time = m_value - std::floor(m_value);
        setText(time > 1e-9 ? DateToStr(m_value) + u' ' + TimeToShortText(m_value) : DateToStr(m_value));
        break;
    }
    case Kind::Time:
        setText(TimeToShortText(m_value));
        break;
    }
}

std::optional<TDateTime> TKX_TypedDateEdit::Read(const QString &text) const
{
    if (m_kind == Kind::Time)
        return ReadTypedTime(text);
    const std::optional<TKX_TypedDate> date = ReadTypedDate(text);
    if (!date)
        return std::nullopt;
    // A field of kind Date keeps the day only, even when a time was typed with it.
    return m_kind == Kind::DateTime ? date->Value() : date->Day;
}

void TKX_TypedDateEdit::ShowText(const QString &text)
{
    m_value = Read(text).value_or(0);
    setText(text);
}

bool TKX_TypedDateEdit::Commit()
{
    // Telling a refusal can take the focus from the field and end the editing again; m_committing
    // makes that nested call return without a second message.
    if (m_committing || !CommitsItself)
        return true;
    const QString typed = text().trimmed();
    // The value shown unchanged is no new value (a date with a time shows both).
    if (m_value > 0 && Read(typed) == std::optional<TDateTime>(m_value)) {
        // Another spelling of the same value, such as "15.4.25" for 15.04.2025, is only rewritten
        // in the usual form; no signal goes out.
        ShowValue();
        return true;
    }
    std::optional<TDateTime> value = Read(typed);
    QString refusal = m_kind == Kind::Time ? UnreadableTimeText(typed) : UnreadableDateText(typed);
    // An invalid minimum means no range is set. Both ends belong to the range and whole days are
    // compared, so 18:00 on the last day still passes.
    if (value && m_kind != Kind::Time && m_minimum.isValid() &&
        (DateTimeToQDate(*value) < m_minimum || DateTimeToQDate(*value) > m_maximum)) {
        refusal = QStringLiteral("\u201e%1\u201c liegt nicht zwischen dem %2 und dem %3.")
                      .arg(typed, DateToStr(QDateToDateTime(m_minimum)), DateToStr(QDateToDateTime(m_maximum)));
        // Dropping the value sends it down the same path as an unreadable text.
        value.reset();
    }
    if (!value) {
        // The last value again, then the message: the field never holds a part of the text.
        m_committing = true;
        ShowValue();
        if (TellsRefusals)
            CurrentPrompt().Tell(pkWarning, refusal);
        m_committing = false;
        return false;
    }
    // The value and the text are in place before the signals, so a receiver that asks the field
    // gets the new value.
    m_value = *value;
    ShowValue();
    Q_EMIT ValueCommitted(m_value);
    Q_EMIT dateChanged(date());
    return true;
}

QDate TKX_TypedDateEdit::date() const
{
    const TDateTime value = Value();
    return value > 0 ? DateTimeToQDate(value) : QDate();
}

TDateTime TKX_TypedDateEdit::Value() const
{
    // A date typed and not yet left (a tool button takes no focus) counts when it reads whole.
    if (CommitsItself && hasFocus())
        if (const std::optional<TDateTime> typed = Read(text().trimmed());
            typed && (!m_minimum.isValid() || m_kind == Kind::Time ||
                      (DateTimeToQDate(*typed) >= m_minimum && DateTimeToQDate(*typed) <= m_maximum)))
            return *typed;
    // Reached also when the typed text is incomplete or out of range; the last value taken then
    // stands.
    return m_value;
}

void TKX_TypedDateEdit::setDateRange(QDate minimum, QDate maximum)
{
    m_minimum = minimum;
    // A maximum before the minimum would break std::clamp, which needs ordered limits; the range
    // then shrinks to the single day of the minimum.
    m_maximum = std::max(minimum, maximum);
    if (m_value > 0 && m_minimum.isValid())
        setDate(std::clamp(date(), m_minimum, m_maximum));
}

void TKX_TypedDateEdit::setDate(QDate date)
{
    if (date.isValid() && m_minimum.isValid())
        date = std::clamp(date, m_minimum, m_maximum);
    // An invalid date clears the value to 0.
    const TDateTime value = date.isValid() ? QDateToDateTime(date) : 0;
    const bool changed = value != m_value;
    m_value = value;
    ShowValue();
    if (changed)
        Q_EMIT dateChanged(date);
}

QTime TKX_TypedDateEdit::time() const
{
    return DateTimeToQTime(Value());
}

void TKX_TypedDateEdit::setTime(QTime time)
{
    m_value = QTimeToDateTime(time);
    ShowValue();
}

void TKX_TypedDateEdit::setCalendarPopup(bool on)
{
    // The action itself is the on/off state, so a repeated call must stop here or it would add a
    // second button.
    if (on == calendarPopup())
        return;
    if (!on) {
        removeAction(m_calendarAction);
        delete m_calendarAction;
        m_calendarAction = nullptr;
        return;
    }
    m_calendarAction = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_calendarAction->setToolTip(QStringLiteral("Kalender"));
    connect(m_calendarAction, &QAction::triggered, this, &TKX_TypedDateEdit::ShowCalendar);
    // Made once and kept when the popup is switched off, so that switching it on again does not
    // connect the signals twice.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->hide();
        connect(m_calendar, &QCalendarWidget::clicked, this, &TKX_TypedDateEdit::TakePicked);
        connect(m_calendar, &QCalendarWidget::activated, this, &TKX_TypedDateEdit::TakePicked);
    }
}

void TKX_TypedDateEdit::ShowCalendar()
{
    // What was typed so far counts before the calendar opens on it.
    Commit();
    // With CommitsItself off, Commit does nothing and Value gives only m_value; the text is then
    // read directly to find the day to open on.
    const TDateTime shown = Value() > 0 ? Value() : Read(text().trimmed()).value_or(0);
    m_calendar->setSelectedDate(shown > 0 ? DateTimeToQDate(shown) : QDate::currentDate());
    // The popup is a window of its own, so the place below the field is given in screen
    // coordinates.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void TKX_TypedDateEdit::TakePicked(QDate picked)
{
    const TDateTime current = Value() > 0 ? Value() : Read(text().trimmed()).value_or(0);
    // Picking a day keeps the time of a DateTime field: 28.04.2025 10:00 with the 30th picked
    // becomes 30.04.2025 10:00.
    const double time = m_kind == Kind::DateTime && current > 0 ? current - std::floor(current) : 0;
    m_value = QDateToDateTime(picked) + time;
    ShowValue();
    m_calendar->hide();
    // This focus reason keeps focusInEvent from selecting the whole text.
    setFocus(Qt::PopupFocusReason);
    Q_EMIT ValueCommitted(m_value);
    Q_EMIT dateChanged(date());
}

void TKX_TypedDateEdit::mousePressEvent(QMouseEvent *event)
{
    // The drop-down button's place at the right edge, as in the date editors.
    if (m_calendar && event->button() == Qt::LeftButton && event->position().x() >= width() - height()) {
        ShowCalendar();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TKX_TypedDateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A date is typed anew over the one shown, as in the date editors; a click places the caret.
    if (CommitsItself && event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        selectAll();
}

void TKX_TypedDateEdit::focusOutEvent(QFocusEvent *event)
{
    // Leaving for the calendar popup is no end of the editing.
    if (event->reason() == Qt::PopupFocusReason) {
        // Passes over QLineEdit's own handler, which can emit editingFinished and so start Commit
        // while the calendar opens.
        QWidget::focusOutEvent(event);
        return;
    }
    QLineEdit::focusOutEvent(event);
}
