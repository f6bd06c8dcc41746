// The tests' enterprise-search library. Texts are Windows-1252 (escaped below). Besides the
// boundary it exports FakeAsControl (what to fail next, and a fresh start) and FakeAsLog (the
// calls it received, one line each), which the program never calls.
#include "exchange/as_boundary.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// extern "C" keeps the plain function names, so the program can look the exports up by name; the
// visibility attribute keeps them exported even in a build that hides symbols by default.
#define FAKE_ASCO_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// The order of texts is that of the output buffers in GetNextEnterprise, and FakeMatches reads
// index 3 (postal code), 4 (city) and 7 (country code) directly, so a new column means changing
// both. An absent text is "" and not null, because the copying and comparing code reads it
// unchecked. A literal is split after \xdf where an e follows, since e would be taken as another
// hex digit.
struct FakeEnterprise {
    int id, status, version;
    const char *craft;  // description it answers to
    const char *number; // craft number it answers to
    const char *texts[AS_ENTERPRISE_TEXTS];
};

// clang-format off
const FakeEnterprise kFakeEnterprises[] = {
    {4711, 0, 3, "Mauerarbeiten", "012",
     {"M\xfcller Bau GmbH", "Hoch- und Tiefbau", "Lindenstra\xdf" "e 12", "80331", "M\xfcnchen", "Bayern",
      "Deutschland", "D", "089 123456", "089 123457", "info@mueller-bau.example", "www.mueller-bau.example",
      "Herr", "Hans M\xfcller", "089 123458", "089 123459", "h.mueller@mueller-bau.example", "www.mueller-bau.example/hm"}},
    {4712, 2, 1, "Mauerarbeiten", "012",
     {"Steinhaus & S\xf6hne KG", "", "Am Anger 3", "80339", "M\xfcnchen", "Bayern",
      "Deutschland", "D", "089 765432", "", "post@steinhaus.example", "",
      "Frau", "Eva Steinhaus", "089 765433", "", "", ""}},
    {4713, 3, 7, "Elektroarbeiten", "053",
     {"Funke Elektro", "", "Ringstra\xdf" "e 5", "80331", "M\xfcnchen", "Bayern",
      "Deutschland", "D", "089 555000", "089 555001", "", "",
      "", "", "", "", "", ""}},
    {4714, 0, 1, "Mauerarbeiten", "012",
     {"Nordbau", "", "Hafenweg 1", "20095", "Hamburg", "Hamburg",
      "Deutschland", "D", "040 111222", "", "", "",
      "", "", "", "", "", ""}},
};
// clang-format on

struct FakeCraft {
    std::string description, number;
};

// Stays in force over any number of calls until FakeAsControl changes it.
int g_mode = 0;
std::string g_log;
// Set by a failing call and not cleared by a later success; FakeAsControl empties it.
std::string g_error;
std::string g_country, g_postalCode, g_town;
int g_logic = 0;
std::vector<FakeCraft> g_crafts;
// Points into the constant table, so the entries stay valid for the whole run.
std::vector<const FakeEnterprise *> g_found;
size_t g_next = 0;

void FakeLog(const std::string &line)
{
    g_log += line + "\n";
}

// Building a std::string from null is undefined; the marker also lets the log tell a null argument
// from an empty one.
std::string FakeText(const char *text)
{
    return text ? text : "<null>";
}

// The description decides whenever there is one, and the number counts only when it is empty: {"",
// "053"} finds 4713, {"Elektroarbeiten", "999"} finds it too.
bool FakeAnswers(const FakeEnterprise &e, const FakeCraft &craft)
{
    return craft.description.empty() ? craft.number == e.number : craft.description == e.craft;
}

// Its one caller, DoQuery, can be compiled out, which would otherwise bring an unused-function
// warning.
[[maybe_unused]] bool FakeMatches(const FakeEnterprise &e)
{
    if (g_country != e.texts[7])
        return false;
    // A postal code is a prefix and takes precedence over the town: "803" matches 80331 and 80339
    // but not 20095, whatever town was given. Without one the town must be equal byte for byte.
    if (!g_postalCode.empty() ? std::strncmp(e.texts[3], g_postalCode.c_str(), g_postalCode.size()) != 0
                              : g_town != e.texts[4])
        return false;
    // Each enterprise has one craft. With postal code "803" and the crafts Mauerarbeiten and
    // Elektroarbeiten, OR finds 4711, 4712 and 4713, while AND finds none.
    bool any = false, all = true;
    for (const FakeCraft &craft : g_crafts) {
        const bool answers = FakeAnswers(e, craft);
        any = any || answers;
        all = all && answers;
    }
    // all is still true after an empty loop, so the extra check is what makes a query without
    // crafts find nothing under AND, as it does under OR.
    return g_logic == AS_LOGIC_AND ? all && !g_crafts.empty() : any;
}

// strncpy leaves no zero when the text is cut, hence the last line. It also fills the rest with
// zeros, so all size bytes are written and the buffer must really be that long; size must be at
// least 1.
void FakeCopy(char *buffer, const char *text, int size)
{
    std::strncpy(buffer, text, size_t(size) - 1);
    buffer[size - 1] = 0;
}

} // namespace

// ---- control --------------------------------------------------------------------------------

// 0 answers; 1 the start fails (with 2); 2 the query's start fails; 3 adding a craft fails; 4 the query
// fails with a failure text of 1023 characters; 5 a found enterprise's name overruns its buffer
// and its postal code fills its buffer without zero; 6 the failure text overruns its buffer; 7 the
// query throws. Every call also forgets the log and the query.
FAKE_ASCO_EXPORT void FakeAsControl(int mode)
{
    g_mode = mode;
    g_log.clear();
    g_error.clear();
    g_crafts.clear();
    g_found.clear();
    g_next = 0;
}

// The pointer belongs to g_log: copy the text before the next logged call or FakeAsControl.
FAKE_ASCO_EXPORT const char *FakeAsLog()
{
    return g_log.c_str();
}

// ---- the boundary ---------------------------------------------------------------------------

FAKE_ASCO_EXPORT int GetVersionOfDLL(char *version)
{
    FakeCopy(version, "ASCo Testbibliothek 2.4.1", AS_VERSION_BUFFER);
    return AS_OK;
}

FAKE_ASCO_EXPORT int InitModule(const char *coopKey, const char *program, int onlineOffline, int testMode,
                                const char *name, const char *nameAddition, const char *street,
                                const char *houseNumber, const char *houseNumberAdd, const char *postalCode,
                                const char *city, const char *cityAddition, const char *cityLocalArea,
                                const char *region, const char *countryCode, const char *phone, const char *fax,
                                const char *email, const char *web, const char *partnerFirstName,
                                const char *partnerLastName, const char *partnerTitle, int partnerSex,
                                const char *partnerPhone, const char *partnerFax, const char *partnerEMail,
                                const char *partnerFurther)
{
    std::string line = "InitModule";
    for (const char *text : {coopKey, program})
        line += "|" + FakeText(text);
    line += "|" + std::to_string(onlineOffline) + "|" + std::to_string(testMode);
    for (const char *text : {name, nameAddition, street, houseNumber, houseNumberAdd, postalCode, city, cityAddition,
                             cityLocalArea, region, countryCode, phone, fax, email, web, partnerFirstName,
                             partnerLastName, partnerTitle})
        line += "|" + FakeText(text);
    line += "|" + std::to_string(partnerSex);
    for (const char *text : {partnerPhone, partnerFax, partnerEMail, partnerFurther})
        line += "|" + FakeText(text);
    // Logged before the mode is looked at, so a refused start shows up in the log as well.
    FakeLog(line);
    if (g_mode == 1) {
        g_error = "Partnerschl\xfcssel ung\xfcltig";
        return 2;
    }
    return AS_OK;
}

FAKE_ASCO_EXPORT int InitQuery(const char *country, const char *postalCode, const char *town, int logic,
                               int craftSchema, int reserved)
{
    FakeLog("InitQuery|" + FakeText(country) + "|" + FakeText(postalCode) + "|" + FakeText(town) + "|" +
            std::to_string(logic) + "|" + std::to_string(craftSchema) + "|" + std::to_string(reserved));
    // The values are kept even when the start then fails. A null postal code becomes "<null>",
    // which is not empty and so matches no row; a search by town needs "".
    g_country = FakeText(country);
    g_postalCode = FakeText(postalCode);
    g_town = FakeText(town);
    g_logic = logic;
    // Crafts added before InitQuery are lost; the order is InitQuery, AddCraft for each craft,
    // DoQuery, then GetNextEnterprise.
    g_crafts.clear();
    g_found.clear();
    g_next = 0;
    if (g_mode == 2) {
        g_error = "Region unbekannt";
        return 0;
    }
    return AS_OK;
}

FAKE_ASCO_EXPORT int AddCraft(const char *description, const char *number)
{
    FakeLog("AddCraft|" + FakeText(description) + "|" + FakeText(number));
    if (g_mode == 3) {
        g_error = "Leistungsbereich unbekannt";
        return 7;
    }
    // Reached only on success, so a refused craft does not take part in the query.
    g_crafts.push_back({FakeText(description), FakeText(number)});
    return AS_OK;
}

FAKE_ASCO_EXPORT int AddEnterprise()
{
    FakeLog("AddEnterprise");
    return AS_OK;
}

#ifndef FAKE_ASCO_WITHOUT_DO_QUERY
FAKE_ASCO_EXPORT int DoQuery()
{
    FakeLog("DoQuery");
    if (g_mode == 4 || g_mode == 6) {
        // 1019 + 4 gives the 1023 characters of mode 4, 1050 + 4 gives 1054 in mode 6. The closing
        // word makes a lost tail visible.
        g_error = std::string(g_mode == 4 ? 1019 : 1050, 'x') + "Ende";
        return -3;
    }
    if (g_mode == 7)
        throw std::runtime_error("Verbindung verloren");
    // Adds to g_found without emptying it, which InitQuery has done; a second DoQuery on the same
    // query would list the rows twice.
    for (const FakeEnterprise &e : kFakeEnterprises)
        if (FakeMatches(e))
            g_found.push_back(&e);
    return int(g_found.size());
}
#endif

FAKE_ASCO_EXPORT int GetNextEnterprise(int *id, int *status, int *version, char *name, char *nameAddition,
                                       char *street, char *postalCode, char *city, char *region, char *country,
                                       char *countryCode, char *phone, char *fax, char *email, char *web,
                                       char *salutation, char *partner, char *partnerPhone, char *partnerFax,
                                       char *partnerEMail, char *partnerWeb)
{
    // At the end the output arguments stay untouched, so the caller must check the result before
    // reading them.
    if (g_next >= g_found.size())
        return 0;
    const FakeEnterprise &e = *g_found[g_next++];
    *id = e.id;
    *status = e.status;
    *version = e.version;
    // Same order as texts and the size list; the loop below pairs the three by index.
    char *buffers[AS_ENTERPRISE_TEXTS] = {name,  nameAddition, street,     postalCode,   city,         region,
                                          country, countryCode, phone,     fax,          email,        web,
                                          salutation, partner, partnerPhone, partnerFax, partnerEMail, partnerWeb};
    const int sizes[AS_ENTERPRISE_TEXTS] = AS_ENTERPRISE_BUFFER_SIZES;
    for (int i = 0; i < AS_ENTERPRISE_TEXTS; ++i)
        FakeCopy(buffers[i], e.texts[i], sizes[i]);
    if (g_mode == 5) {
        // Past the name's end (a careless library), and a postal code without its zero.
        const std::string longName(300, 'N');
        // Writes 301 bytes with the zero. Both writes come after the normal copying, which would
        // otherwise put the short name and the closing zero back.
        std::memcpy(name, longName.c_str(), longName.size() + 1);
        std::memset(postalCode, '9', AS_POSTAL_CODE_BUFFER);
    }
    return AS_OK;
}

FAKE_ASCO_EXPORT int GetEnterpriseAt()
{
    return 0;
}

// Leaves log, mode and query alone, so a test can still read the log after the program has shut
// the library down.
FAKE_ASCO_EXPORT int TerminateModule()
{
    return AS_OK;
}

// After a failed DoQuery in mode 6 this writes 1055 bytes, zero included.
FAKE_ASCO_EXPORT int GetLastASCoError(char *text)
{
    // Mode 6 writes the whole text, past the buffer's end; otherwise it is cut to fit.
    if (g_mode == 6)
        std::memcpy(text, g_error.c_str(), g_error.size() + 1);
    else
        FakeCopy(text, g_error.c_str(), AS_ERROR_BUFFER);
    return AS_OK;
}
