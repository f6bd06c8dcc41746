#pragma once

#include <QHash>
#include <QString>

class TKX_BarNode;
class TKX_CalendarField;
class TKX_ProfilField;

// The length of the text a column value shows once formatted for its bar
// (TKX_BarNode::FormatFieldValue), as the optimal column widths read it for every cell of a
// plan. Most kinds show their text as it is or with a unit of known length: their length is
// counted without making the text. Amounts, percentages and dates are formatted once per
// distinct text (and currency) while one object lives; keep it no longer than one pass over
// the cells, since the formats follow the locale settings.
class TKX_DisplayLengths
{
public:
    // The formatted length of value (a null value formats the column's empty text).
    int Of(const TKX_BarNode &bar, const TKX_CalendarField *value, const TKX_ProfilField &column);

private:
    struct Key {
        int Kind = 0;
        QString Text;
        QString Currency;
        bool operator==(const Key &other) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.Kind, key.Text, key.Currency); }

    QHash<Key, int> m_known;
};
