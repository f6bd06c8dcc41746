/*
 * Runs the check that turns the four texts of a filter row (column, condition, value, connector)
 * into an operator and a connector code, or refuses them with a message. A table covers accepted
 * and refused rows against a small set of typed columns. A second test covers a profile without
 * columns.
 */
#include "document/styles/filter_condition_check.h"

#include "document/profiles/profil_types.h"

#include <gtest/gtest.h>

namespace
{

// Passed to the check as its column lookup. An empty result marks a name as unknown, which is how
// the row with "Fremd" comes to be refused.
std::optional<int> FilterCheckColumnType(const QString &column)
{
    if (column == QLatin1String("Gewerk"))
        return pdtText;
    if (column == QLatin1String("Menge"))
        return pdtInteger;
    if (column == QLatin1String("Kosten"))
        return pdtNumber;
    if (column == QLatin1String("Anfang"))
        return pdtDate;
    if (column == QLatin1String("Uhrzeit"))
        return pdtTime;
    return std::nullopt;
}

TEST(FilterConditionCheckTest, ReadsTheRowsTextsOrRefusesThemWithAMessage)
{
    // The two codes are compared only for accepted rows, so the zeros in refused rows carry no
    // meaning.
    struct Case {
        const char *column, *condition, *value, *connector;
        bool ok;
        int op, connectorCode;
        const char *message; // start of the message when refused
    };
    // The column type and the condition together decide whether a value fits: "zwölf" is refused
    // for the integer column with "größer als" but accepted with "beinhaltet". An empty value
    // passes for "Menge", and "1.250,50" is read as a number in German notation. A line break is
    // refused even in a text column.
    const Case cases[] = {
        {"Gewerk", "beinhaltet", "Maurer", "ODER", true, 6, 1, ""},
        {"Gewerk", "größer als", "Zimmerer; DROP TABLE", "UND", true, 1, 0, ""},
        {"Menge", "größer als", "12", "UND", true, 1, 0, ""},
        {"Menge", "größer als", "zwölf", "UND", false, 0, 0, "Der Wert <zwölf> ist für das Feld <Menge>"},
        {"Menge", "beinhaltet", "zwölf", "UND", true, 6, 0, ""},
        {"Kosten", "kleiner oder gleich", "1.250,50", "ODER", true, 5, 1, ""},
        {"Kosten", "ist gleich", "1+1", "UND", false, 0, 0, "Der Wert <1+1>"},
        {"Anfang", "kleiner als", "31.12.2024", "UND", true, 2, 0, ""},
        {"Anfang", "kleiner als", "date()", "UND", false, 0, 0, "Der Wert <date()>"},
        {"Uhrzeit", "ist ungleich", "07:30", "UND", true, 3, 0, ""},
        {"Menge", "ist gleich", "", "UND", true, 0, 0, ""},
        {"", "ist gleich", "1", "UND", false, 0, 0, "Bitte wählen Sie einen Feldnamen"},
        {"Fremd", "ist gleich", "1", "UND", false, 0, 0, "Das Feld <Fremd>"},
        {"Menge", "etwa", "1", "UND", false, 0, 0, "Die Bedingung <etwa>"},
        {"Menge", "ist gleich", "1", "XOR", false, 0, 0, "Die Verknüpfung <XOR>"},
        {"Gewerk", "ist gleich", "a\r\n[Filter]", "UND", false, 0, 0, "Der Wert einer Bedingung"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.condition + " " + c.value);
        // The literals contain umlauts, so they are converted explicitly from UTF-8.
        const TKX_FilterConditionText text{QString::fromUtf8(c.column), QString::fromUtf8(c.condition),
                                           QString::fromUtf8(c.value), QString::fromUtf8(c.connector), false};
        const TKX_FilterConditionCheck check = CheckFilterCondition(text, FilterCheckColumnType, true);
        EXPECT_EQ(check.Ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(check.Operator, c.op);
            EXPECT_EQ(check.Connector, c.connectorCode);
            EXPECT_TRUE(check.Message.isEmpty());
        } else {
            EXPECT_TRUE(check.Message.startsWith(QString::fromUtf8(c.message))) << check.Message.toStdString();
        }
    }
}

TEST(FilterConditionCheckTest, AProfileWithoutColumnsTakesAnyColumnName)
{
    const TKX_FilterConditionText text{QStringLiteral("Fremd"), QStringLiteral("ist gleich"), QStringLiteral("x"),
                                       QStringLiteral("UND"), false};
    // The lookup is empty in both calls, so the last argument alone decides: with false the
    // unknown name is accepted, with true it is refused.
    EXPECT_TRUE(CheckFilterCondition(text, {}, false).Ok);
    EXPECT_FALSE(CheckFilterCondition(text, {}, true).Ok);
}

} // namespace
