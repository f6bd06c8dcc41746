/*
 * Ties date bookmarks to days of the document's day list and carries them through plan-file
 * sections. The list owns the bookmarks, while a day merely points at one, and that day is looked
 * up again from the bookmark's start date whenever the pointer is set or cleared. A start date may
 * therefore change only between Unregister and Register, and a bookmark must clear its day before
 * it dies. While the document is updating, AddBookmark leaves the days untouched; a later change
 * of the start date or RegisterAll makes the tie.
 */
#include "document/plan/col_book_list.h"

#include "calendar/day_list.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_lines.h"
#include "document/planfile/plan_file_values.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/number_format.h"
#include "foundation/text_file.h"

#include <algorithm>
#include <cmath>

namespace
{

// The day of a date in the document's day list (dates outside it fall on its first or last
// day); null without days.
TKX_DayNode *DayOf(const TKX_BarDocument *document, TDateTime date)
{
    TKX_DayList *days = document ? document->DayList() : nullptr;
    if (!days || days->IsEmpty())
        return nullptr;
    return days->GetDay(days->IndexOfDate(date));
}

// The chart repaints with its date ruler.
void RepaintChartOf(const TKX_BarDocument *document)
{
    if (document)
        document->Chart().Canvas().Repaint();
}

void ReportTaken(TKX_BarDocument *document)
{
    if (document && document->OnColRowBookError)
        document->OnColRowBookError(document);
}

} // namespace

// ---- TKX_ColBookMark ----------------------------------------------------------------------------

TKX_ColBookMark::TKX_ColBookMark(TKX_ColBookList &list, const QString &name, TColor color, TDateTime dateFrom,
                                 TDateTime dateTo)
    : TKX_BookMark(name, color), m_list(&list), m_dateFrom(dateFrom),
      m_dateTo(dateTo == 0 ? dateFrom : dateTo)
{
}

TKX_BarDocument *TKX_ColBookMark::Document() const
{
    return m_list->GetDocument();
}

TKX_ColBookMark::~TKX_ColBookMark()
{
    // The day holds a raw pointer that would otherwise dangle. The lookup goes through the list to
    // the document, so both must still exist here.
    Unregister();
}

TKX_DayNode *TKX_ColBookMark::Day() const
{
    return DayOf(m_list->GetDocument(), m_dateFrom);
}

void TKX_ColBookMark::Register()
{
    if (Unbound)
        return;
    // The first claim wins: on a taken day the bookmark stays in the list without a registration.
    if (TKX_DayNode *day = Day(); day && !day->ColBookmark)
        day->ColBookmark = this;
}

void TKX_ColBookMark::Unregister()
{
    // The day may hold another bookmark, for instance when two dates before the first day both
    // fall on it, so the pointer is compared before it is cleared.
    if (TKX_DayNode *day = Day(); day && day->ColBookmark == this)
        day->ColBookmark = nullptr;
}

void TKX_ColBookMark::SetDateFrom(TDateTime date)
{
    TKX_BarDocument *document = m_list->GetDocument();
    if (!document || date == m_dateFrom || date == 0)
        return;
    // Tested before anything changes, so a refusal leaves date and registration as they were. A
    // new date on the day this bookmark already holds passes.
    const TKX_DayNode *target = DayOf(document, date);
    if (target && target->ColBookmark && target->ColBookmark != this) {
        ReportTaken(document);
        return;
    }
    // Must run while m_dateFrom still has the old value; afterwards the lookup would find the new
    // day and the old one would keep its pointer.
    Unregister();
    m_dateFrom = date;
    Register();
    RepaintChartOf(document);
}

void TKX_ColBookMark::SetDateTo(TDateTime date)
{
    TKX_BarDocument *document = m_list->GetDocument();
    if (!document || date == m_dateTo)
        return;
    // The end date plays no part in registration, so no day is touched. Unlike the start date, it
    // can be set to 0.
    m_dateTo = date;
    RepaintChartOf(document);
}

// ---- TKX_ColBookList ----------------------------------------------------------------------------

TKX_ColBookList::TKX_ColBookList(TKX_BarDocument *document) : m_document(document) {}

TKX_ColBookList::~TKX_ColBookList()
{
    Clear();
}

bool TKX_ColBookList::IsLoading() const
{
    return m_document && m_document->IsUpdating();
}

void TKX_ColBookList::Changed() const
{
    if (!Quiet && m_document && m_document->OnColBookListChanged)
        m_document->OnColBookListChanged(m_document);
}

bool TKX_ColBookList::AddBookmark(const QString &name, TColor color, TDateTime dateFrom, TDateTime dateTo,
                                  bool unbound)
{
    if (!m_document)
        return false;
    const QString finalName = TKX_BookMark::DefaultName(name, NamePrefix, Count());
    const TColor finalColor = color == -1 ? DefaultColor : color;
    // An unbound bookmark needs no free day. The result is false although it was appended, so
    // false alone does not mean a refusal.
    if (unbound) {
        auto bookMark = std::make_unique<TKX_ColBookMark>(*this, finalName, finalColor, dateFrom, dateTo);
        bookMark->Unbound = true;
        m_items.push_back(std::move(bookMark));
        m_document->DocumentChanged();
        return false;
    }
    const bool loading = IsLoading();
    const TKX_DayNode *day = DayOf(m_document, dateFrom);
    // While loading, a taken day is accepted because the start date may still be a placeholder; a
    // plan without days refuses even then.
    if (!day || (day->ColBookmark && !loading)) {
        // A refused bookmark changes nothing.
        if (!Quiet)
            ReportTaken(m_document);
        return false;
    }
    m_items.push_back(std::make_unique<TKX_ColBookMark>(*this, finalName, finalColor, dateFrom, dateTo));
    if (!loading) {
        m_items.back()->Register();
        Changed();
        RepaintChartOf(m_document);
    }
    m_document->DocumentChanged();
    return true;
}

void TKX_ColBookList::DeleteAt(TDateTime date)
{
    const int index = IndexOfDate(date);
    if (!m_document || index < 0)
        return;
    // The read target is a plain pointer and must be dropped before its bookmark is destroyed.
    if (m_readTarget == m_items[size_t(index)].get())
        m_readTarget = nullptr;
    // The bookmark takes its registration away as it goes.
    m_items.erase(m_items.begin() + index);
    RepaintChartOf(m_document);
    m_document->DocumentChanged();
    Changed();
}

int TKX_ColBookList::IndexOfDate(TDateTime date) const
{
    // Dates are compared with their time part: a bookmark at 45000.5 is not found by 45000. Of
    // several equal dates the first in the list answers.
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)]->DateFrom() == date)
            return i;
    return -1;
}

TKX_ColBookMark *TKX_ColBookList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

void TKX_ColBookList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
    m_readSection = -1;
    m_readTarget = nullptr;
}

void TKX_ColBookList::RemoveInvalid()
{
    if (!m_document)
        return;
    const double first = std::trunc(m_document->ProjectStart());
    const double last = std::trunc(m_document->ProjectEnd());
    // Whole days are compared, so a time on the last day still counts: with a project end of 120,
    // a date of 120.75 stays and 121 goes.
    auto outside = [first, last](TDateTime date) {
        return std::trunc(date) < first || std::trunc(date) > last;
    };
    m_readTarget = nullptr;
    std::erase_if(m_items, [&outside](const auto &bookMark) {
        return outside(bookMark->DateFrom()) || outside(bookMark->DateTo());
    });
}

int TKX_ColBookList::RemoveOutside(TDateTime start, TDateTime end)
{
    const int before = Count();
    const double first = std::trunc(start);
    const double last = std::trunc(end);
    m_readTarget = nullptr;
    // The end date is not looked at: for days 100 to 120 a bookmark from 118 to 130 stays, though
    // RemoveInvalid would delete it for the same frame.
    std::erase_if(m_items, [first, last](const auto &bookMark) {
        return std::trunc(bookMark->DateFrom()) < first || std::trunc(bookMark->DateFrom()) > last;
    });
    return before - Count();
}

void TKX_ColBookList::RegisterAll()
{
    for (const auto &bookMark : m_items)
        bookMark->Register();
}

void TKX_ColBookList::ShiftByDays(int days)
{
    if (days == 0)
        return;
    // All move at once, so that a bookmark never collides with one that is about to move on.
    for (const auto &bookMark : m_items)
        bookMark->Unregister();
    // Whole days keep the time part, so 100.25 moved by 3 becomes 103.25. An end date of 0 stays 0
    // instead of turning into a small date.
    for (const auto &bookMark : m_items)
        bookMark->SetDatesValue(bookMark->DateFrom() + days,
                                bookMark->DateTo() == 0 ? 0 : bookMark->DateTo() + days);
    RegisterAll();
    RepaintChartOf(m_document);
}

// ---- the plan-file section ---------------------------------------------------------------------

int TKX_ColBookMark::WriteSection(TKX_TextFile &file, int index) const
{
    file.WriteLine(QStringLiteral("[ColBook%1]").arg(index));
    // The number goes before the text form because ReadKey lets the later key decide.
    file.WriteLine(QStringLiteral("DTDateFrom=") + FloatToStr(m_dateFrom));
    file.WriteLine(QStringLiteral("DateFrom=") + DateToStr(m_dateFrom));
    file.WriteLine(QStringLiteral("DTDateTo=") + FloatToStr(m_dateTo));
    file.WriteLine(QStringLiteral("DateTo=") + DateToStr(m_dateTo));
    return WriteCommonKeys(file);
}

void TKX_ColBookMark::ReadKey(const QString &key, const QString &value, const QString &dateFormat)
{
    // The text form follows the number and decides; a text that is no date leaves the number's.
    // The number is rounded to the millisecond, so that a time comes back as it was written.
    if (KeyStartsWith(key, QStringLiteral("DTDATEFROM"))) {
        SetDateFrom(RoundToMillisecond(StrToFloatSafe(value)));
    } else if (KeyStartsWith(key, QStringLiteral("DATEFROM"))) {
        if (const std::optional<TDateTime> date = TryParseDateTime(value, dateFormat))
            SetDateFrom(*date);
    } else if (KeyStartsWith(key, QStringLiteral("DTDATETO"))) {
        SetDateTo(RoundToMillisecond(StrToFloatSafe(value)));
    } else if (KeyStartsWith(key, QStringLiteral("DATETO"))) {
        if (const std::optional<TDateTime> date = TryParseDateTime(value, dateFormat))
            SetDateTo(*date);
    } else {
        ReadCommonKey(key, value);
    }
}

int TKX_ColBookList::WriteSection(TKX_TextFile &file, int index) const
{
    const TKX_ColBookMark *bookMark = GetItem(index);
    return bookMark ? bookMark->WriteSection(file, index) : file.IoResult();
}

void TKX_ColBookList::ReadKey(int n, const QString &key, const QString &value, const QString &dateFormat)
{
    // The target is looked up once per section, so that its keys keep going to one bookmark even
    // as they change its date. A number within the list overwrites the bookmark there; with three
    // bookmarks, section 7 appends a fourth at index 3.
    if (n != m_readSection) {
        m_readSection = n;
        m_readTarget = GetItem(n);
        if (!m_readTarget && n >= Count()) {
            // A placeholder at today that the keys then move.
            const TDateTime today = std::trunc(ClockNow());
            if (AddBookmark(QStringLiteral("__"), 255, today, today + 1, false))
                m_readTarget = m_items.back().get();
        }
    }
    if (m_readTarget)
        m_readTarget->ReadKey(key, value, dateFormat);
}
