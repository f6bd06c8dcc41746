// The order file (Order.ini of the system data folder) the order wizard reads: the maker's
// address, the price list and the user's addresses, and the order text made from it.

#include "fuzz_support.h"

#include "shell/order_form.h"

#include <QDate>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile(QStringLiteral("Order.ini"), InputBytes(data, size));
    TKX_OrderFile order;
    if (!order.Load(path))
        return 0;
    for (TKX_OrderProduct &product : order.Products)
        product.Menge = 1;
    order.AddRecipient(QStringLiteral("bestellung@brentwick.example"));
    order.OrderText(QDate(2026, 3, 13));
    order.SaveAddresses();
    return 0;
}
