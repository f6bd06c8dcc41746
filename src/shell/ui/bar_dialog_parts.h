#pragma once

#include "document/timespace/time_space_item.h"
#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/locale_settings.h"
#include "foundation/types.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>
#include <functional>
#include <memory>

// What the bar properties and progress feedback dialogs share: how they show days and times, how
// a field remembers what it shows, and the keys of the actual date fields.
namespace bar_dialog_parts
{

// Day 36524 (30.12.1999) stands for "no date" as well as day 0.
inline constexpr TDateTime kNoDate1999 = 36524;

// The day of a date, empty for no date.
// A caption of several lines in one line, for trees and titles.
inline QString OneLine(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String(", ")).replace(QLatin1Char('\n'), QLatin1String(", "));
}

inline QString DayText(TDateTime value)
{
    if (value <= 0 || std::floor(value) == kNoDate1999)
        return QString();
    return DateToStr(std::floor(value));
}
// The time of a date as "hh:nn", empty for no date.
inline QString TimeText(TDateTime value)
{
    return value <= 0 ? QString() : FormatDateTime(QStringLiteral("hh:nn"), value);
}
// A typed text that stands for "no date" (and is shown as empty).
inline bool IsNoDateText(const QString &text)
{
    return text == DateToStr(0) || text == DateToStr(kNoDate1999);
}

// The property a line edit keeps of the text it shows, to tell a user's change from it.
inline constexpr const char *kShown = "shown";
inline void Show(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setProperty(kShown, text);
    edit->setCursorPosition(0);
}
inline bool IsChanged(const QLineEdit *edit)
{
    return edit->text().trimmed() != edit->property(kShown).toString();
}

// Keys of an actual date field: digits and the date separator pass; "h"/"t" give today, "s" the
// day the field's bar gives; other characters are dropped.
class TKX_ActualDateKeys : public QObject
{
public:
    TKX_ActualDateKeys(QLineEdit *edit, std::function<TDateTime()> sDay)
        : QObject(edit), m_edit(edit), m_sDay(std::move(sDay))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit || event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false; // editing and moving keys
        const QChar c = text.at(0);
        if (c.isDigit() || c == LocaleSettings().DateSeparator)
            return false;
        if (c.toLower() == u'h' || c.toLower() == u't')
            m_edit->setText(DateToStr(std::floor(ClockNow())));
        else if (c.toLower() == u's' && m_sDay && m_sDay() > 0)
            m_edit->setText(DateToStr(std::floor(m_sDay())));
        return true;
    }

private:
    QLineEdit *m_edit;
    std::function<TDateTime()> m_sDay;
};

// A time-space item's values as they were, to give them back (Cancel, a refused change).
struct TKX_KeptTimeSpaceItem {
    TKX_TimeSpaceItem *Item = nullptr;
    std::unique_ptr<TKX_TimeSpaceItem> Copy;
    int Type = 0;
    int TextType = 0;
    bool TextVisible = true;

    explicit TKX_KeptTimeSpaceItem(TKX_TimeSpaceItem &item)
        : Item(&item), Copy(std::make_unique<TKX_TimeSpaceItem>(nullptr)), Type(item.Type),
          TextType(item.TextType()), TextVisible(item.TextVisible())
    {
        Copy->Assign(item);
        // The copy has no bar: as a project item it keeps the dates it was given, where a bar
        // item would read them from its (missing) bar.
        Copy->Type = TKX_TimeSpaceItem::kTypeProject;
    }
    void PutBack() const
    {
        Item->Assign(*Copy);
        Item->Type = Type;
        Item->SetTextType(TextType);
        Item->SetTextVisible(TextVisible);
        // The outline is made anew at the next layout.
        Item->Rect = QRectF();
        Item->ShapePoints.clear();
    }
};

} // namespace bar_dialog_parts
