/*
 * Orders two strings through one German, case-blind collator, built on the first call and shared
 * by later ones.
 */
#include "foundation/text_compare.h"

#include <QCollator>
#include <QLocale>

int CompareTextIgnoringCase(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}
