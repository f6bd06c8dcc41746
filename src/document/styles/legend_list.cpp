/*
 * Keeps legend entries in a vector, refuses a second entry of the same look on the same layer, and
 * turns the list into numbered key lines and back. Reading builds one entry at a time and hands
 * each to the same add path that other callers use, so the duplicate rule holds for files too.
 * Searching and adding both move a raw pointer to the current entry. Removing that entry or
 * emptying the list resets the pointer, because the vector owns what it points to.
 */
#include "document/styles/legend_list.h"

#include "document/profiles/profil_types.h"
#include "foundation/conversion_helpers.h"
#include "foundation/number_format.h"

namespace
{

// The wanted entry's kind picks the fields to compare. A kind without a case matches nothing, so
// AddItem does not refuse such an entry as a duplicate.
bool LooksAlike(const TLegendItem &entry, const TLegendItem &wanted)
{
    switch (wanted.Kind()) {
    case lkColorPattern:
        return entry.Color() == wanted.Color() && entry.Pattern() == wanted.Pattern();
    case lkSymbol:
        return entry.Color() == wanted.Color() && entry.Symbol() == wanted.Symbol();
    case lkTimeSpace:
        return entry.TSShape() == wanted.TSShape();
    default:
        return false;
    }
}

int IntegerValue(const QString &value, int def)
{
    // Blanks around the number are ignored, and a text that does not convert gives def.
    return TryStrToInt(value.trimmed()).value_or(def);
}

} // namespace

TLegendList::TLegendList(TKX_BarDocument *document) : m_document(document) {}

TLegendList::~TLegendList() = default;

TLegendItem *TLegendList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

int TLegendList::AddItem(std::unique_ptr<TLegendItem> &item)
{
    // The search has a side effect: when an equal entry exists, that entry becomes the current one
    // although the answer is -1.
    if (!item || IndexOfItem(*item) >= 0)
        return -1;
    item->SetOwner(this);
    // The pointer is taken before the move empties item. It stays good when the vector grows,
    // since growing moves the unique_ptrs and not the entries.
    m_current = item.get();
    m_items.push_back(std::move(item));
    return Count() - 1;
}

int TLegendList::IndexOfItem(const TLegendItem &item)
{
    for (int i = 0; i < Count(); ++i) {
        TLegendItem *entry = m_items[size_t(i)].get();
        if (entry->Layer == item.Layer && LooksAlike(*entry, item)) {
            m_current = entry;
            return i;
        }
    }
    return -1;
}

void TLegendList::Clear()
{
    // Reset before the entries are freed, so that it does not point at a deleted one.
    m_current = nullptr;
    while (!m_items.empty())
        m_items.pop_back();
}

void TLegendList::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Compared before the erase, which frees the entry. Later entries move down by one index, so a
    // loop that removes should run from the back.
    if (m_current == m_items[size_t(index)].get())
        m_current = nullptr;
    m_items.erase(m_items.begin() + index);
}

void TLegendList::Recolor(TColor oldColor, TColor newColor)
{
    for (const auto &item : m_items)
        if (item->Color() == oldColor)
            item->SetColor(newColor);
}

int TLegendList::WriteSection(QStringList &lines) const
{
    lines << QString() << QStringLiteral("[Legende]")
          << QStringLiteral("UseBarnodeCaption=") + BoolToDigit(UseBarnodeCaption);
    for (int n = 0; n < Count(); ++n) {
        // An entry without text is written too: the legend refresh makes such entries, and
        // they wait for their texts in the plan file.
        const TLegendItem &item = *m_items[size_t(n)];
        const QString number = QString::number(n);
        // The colour line has to come first, because ReadSection starts a new entry at it. The
        // shape has to precede the pen colour, which the reader takes only for an entry without a
        // shape.
        lines << QStringLiteral("LegendeFarbe") + number + u'=' + QString::number(item.Color())
              << QStringLiteral("LegendeMuster") + number + u'=' + QString::number(PatternToInt(item.Pattern()))
              << QStringLiteral("LegendeSymbol") + number + u'=' + item.Symbol()
              << QStringLiteral("LegendeText") + number + u'=' + OneLineText(item.Text)
              << QStringLiteral("LegendeLayer") + number + u'=' + QString::number(item.Layer)
              << QStringLiteral("LegendeTSShape") + number + u'=' + item.TSShape()
              << QStringLiteral("LegendePenColor") + number + u'=' + QString::number(item.PenColor());
    }
    lines << QString();
    return 0;
}

// Null is accepted, so the first colour line and a section without entries need no special case.
// The pointer is empty afterwards in each case.
void TLegendList::AddRead(std::unique_ptr<TLegendItem> &item)
{
    if (item)
        AddItem(item); // an equal entry read before keeps its place; this one goes
    item.reset();
}

void TLegendList::ReadSection(const QStringList &lines, int &line)
{
    Clear();
    std::unique_ptr<TLegendItem> item;
    for (; line < lines.size(); ++line) {
        const QString &text = lines[line];
        if (text.trimmed().isEmpty()) {
            // The break skips the loop's own increment, so the empty line is stepped over here.
            ++line;
            break;
        }
        // Only the first equals sign separates, so "LegendeText0=a=b" gives the text "a=b".
        const int eq = text.indexOf(u'=');
        const QString value = eq >= 0 ? text.mid(eq + 1) : QString();
        const QString upper = text.toUpper();
        // Keys match by their beginning and without regard to case. The number behind the key is
        // ignored: a line belongs to the entry opened by the last colour line.
        const auto is = [&upper](const char *key) { return upper.startsWith(QLatin1String(key)); };
        if (is("USEBARNODECAPTION")) {
            UseBarnodeCaption = DigitToBool(value.trimmed());
        } else if (is("LEGENDEFARBE")) {
            AddRead(item);
            item = std::make_unique<TLegendItem>();
            item->SetColor(IntegerValue(value, 0));
        } else if (!item) {
            continue; // a value before the first entry belongs to none
        } else if (is("LEGENDEMUSTER")) {
            item->SetPattern(IntToPattern(IntegerValue(value, 0)));
        } else if (is("LEGENDESYMBOL")) {
            item->SetSymbol(value);
        } else if (is("LEGENDETEXT")) {
            item->Text = value;
        } else if (is("LEGENDELAYER")) {
            item->Layer = IntegerValue(value, 0);
        } else if (is("LEGENDETSSHAPE")) {
            item->SetTSShape(value);
        } else if (is("LEGENDEPENCOLOR")) {
            if (item->TSShape().isEmpty())
                item->SetPenColor(IntegerValue(value, 0));
        }
    }
    // No further colour line follows the last entry, so it is added here.
    AddRead(item);
}
