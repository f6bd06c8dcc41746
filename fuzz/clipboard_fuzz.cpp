// The clipboard file: its bars pasted into a plan with a few bars of its own, and the private
// clipboard format's data read as the path it carries.

#include "fuzz_support.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/planfile/plan_clipboard.h"
#include "foundation/date_helpers.h"
#include "foundation/text_codec.h"
#include "platform/clipboard_port.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TKX_BarDocument document;
    document.BuildDayList(EncodeDate(2024, 3, 1), EncodeDate(2024, 6, 28));
    TKX_BarNodeItems &bars = document.Layers().GetItem(0)->Bars();
    for (int row = 1; row <= 3; ++row) {
        TKX_BarNode *bar = bars.AddBar();
        bar->SetRow(row * 2);
        bar->Duration = row;
        bar->SetStartDate(EncodeDateTime(2024, 3, 4 + row, 8, 0, 0));
    }
    std::vector<TKX_BarNode *> pasted;
    TKX_PlanClipboard(document).PasteLines(SplitTextLines(InputText(data, size)), 3, pasted);
    TKX_ClipboardPort::DecodeString(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
