// The country list (country.cnt), the currency list (brent.cny) and a currency's rates file
// (cny.<short name>), all from the same input.

#include "fuzz_support.h"

#include "foundation/country_list.h"
#include "foundation/currency_list.h"

// Loads one input as the country file, the currency list and the EUR rates file, then asks each
// loaded currency for its key and display name and saves the list. Results are ignored, since the
// run only looks for crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    const QString folder = ScratchFolder();
    const QString countryFile = WriteInputFile(QStringLiteral("country.cnt"), bytes);

    TKX_SysCountrySetting setting;
    setting.LoadFromFile(countryFile, QStringLiteral("DEU"));
    setting.GetCountryName();

    TKX_CurrList &currencies = setting.CurrList();
    currencies.LoadFromFile(WriteInputFile(QStringLiteral("brent.cny"), bytes));
    // Written before the loop, so the file exists by the time an EUR item becomes the standard
    // currency.
    WriteInputFile(QStringLiteral("cny.EUR"), bytes);
    for (int i = 0; i < currencies.Count(); ++i) {
        TKX_CurrItem *item = currencies.GetItem(i);
        item->GetKey();
        item->GetDisplayName();
        if (item->CurrShort == QLatin1String("EUR"))
            currencies.SetStdCurrency(item);
    }
    currencies.SaveToFile(folder + QStringLiteral("saved.cny"));
    return 0;
}
