#pragma once

#include <QHash>
#include <QString>

class TKX_CalendarField;

// Sets one-line plain texts into formatted-text values as SetValue does, without a text
// document per value: the stored RTF of the first value of a font is kept as a template with a
// mark where the text goes, and every further value of that font gets the template with its
// escaped text. An import sets thousands of such values (the activity column of the standard
// profile is formatted text); a text document per value took two thirds of importing 10,000
// activities.
class TKX_FormattedValueMaker
{
public:
    // Sets the text into the value: through the template for a one-line text into a formatted
    // value, through SetValue for anything else.
    void SetText(TKX_CalendarField &value, const QString &text);

private:
    struct Template {
        QString before;
        QString after;
        QString fontName;
        int fontSize = 0;
        int fontColor = 0;
        int fontStyle = 0;
    };
    QHash<QString, Template> m_templates;
};
