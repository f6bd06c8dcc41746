#include "exchange/as_transfer.h"

#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "exchange/as_interface.h"

void FillASUserIdentification(TAS_UserIdentification &user, const TAS_UserAddressLines &address)
{
    user = TAS_UserIdentification();
    user.szName = address[0];
    user.szNameAddition = address[1];
    user.szPhone = address[4];
    user.szFAX = address[5];
    user.szEMail = address[6];

    // "Lindenstraße 12": the street and the house number; a text without a blank after its first
    // character gives neither.
    const QString &street = address[2];
    const qsizetype blank = street.lastIndexOf(QLatin1Char(' '));
    if (blank > 0) {
        user.szStreetAdress = street.left(blank);
        user.szHouseNumber = street.mid(blank + 1);
    }

    // "D-80331 München": the country code before the first "-" (the whole line without one),
    // empty when it holds a digit; the postal code up to the blank after it; the town the rest
    // without leading blanks and dashes.
    const QString &line = address[3];
    const qsizetype dash = line.indexOf(QLatin1Char('-'));
    QString country = dash < 0 ? line : line.left(dash);
    const bool hasDigit = std::any_of(country.begin(), country.end(), [](QChar c) { return c.isDigit(); });
    if (hasDigit)
        country.clear();
    QString rest;
    if (dash >= 0 && !hasDigit)
        rest = line.mid(dash + 1);
    else if (country.isEmpty())
        rest = line;
    rest = rest.trimmed();
    const qsizetype gap = rest.indexOf(QLatin1Char(' '));
    user.szPostalCode = gap < 0 ? rest : rest.left(gap);
    QString town = gap < 0 ? QString() : rest.mid(gap + 1);
    qsizetype skip = 0;
    while (skip < town.size() && (town[skip] == QLatin1Char(' ') || town[skip] == QLatin1Char('-')))
        ++skip;
    user.szCity = town.mid(skip);
    user.szCountryCode = country.trimmed();
}

TKX_BarNode *ASLiveBar(const TKX_BarDocument &document, TKX_BarNode *bar)
{
    if (!bar)
        return nullptr;
    for (const auto &layer : document.Layers())
        for (const auto &candidate : layer->Bars())
            if (&*candidate == bar)
                return bar;
    return nullptr;
}

bool TransferEnterpriseToBar(TKX_BarDocument &document, TKX_BarNode *bar, const TAS_EnterpriseAddress *enterprise,
                             const QString *keepLocation)
{
    TKX_OneChange change(document, QStringLiteral("Adresse übernehmen"));
    bool attached = true;
    if (bar && enterprise) {
        attached = document.AddressList().AddEnterpriseAddress(enterprise, bar->Serial()) >= 0;
        change.Changed(attached);
    }
    if (keepLocation && document.AddressList().SearchString != *keepLocation) {
        document.AddressList().SearchString = *keepLocation;
        change.Changed();
    }
    return attached;
}
