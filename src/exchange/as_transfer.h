#pragma once

#include <QString>

#include <array>

struct TAS_EnterpriseAddress;
struct TAS_UserIdentification;
class TKX_BarDocument;
class TKX_BarNode;

// The user's own address as the main window keeps it: name, name addition, street, the line
// "Land-PLZ Ort" (country code, "-", postal code, blank, town), phone, fax and e-mail.
using TAS_UserAddressLines = std::array<QString, 7>;

// Fills the identification the search library receives from the user's own address: name, name
// addition, phone, fax and e-mail as they are; the street split at its last blank into street and
// house number (both empty when it has no blank after its first character); country code, postal
// code and town from the "Land-PLZ Ort" line. Every other text is empty.
void FillASUserIdentification(TAS_UserIdentification &user, const TAS_UserAddressLines &address);

// The activity column's link kind: its text is the craft the search starts with.
constexpr int kASCraftLink = 13;

// The bar when it still is one of the document's bars (a popup's bar may have been deleted since);
// null otherwise.
TKX_BarNode *ASLiveBar(const TKX_BarDocument &document, TKX_BarNode *bar);

// Attaches a found enterprise to the bar (its address column then shows name and phone) and, when
// asked, keeps the search location in the plan; one undo step. False when the enterprise could
// not be attached. Nothing is attached without a bar or an enterprise.
bool TransferEnterpriseToBar(TKX_BarDocument &document, TKX_BarNode *bar, const TAS_EnterpriseAddress *enterprise,
                             const QString *keepLocation);
