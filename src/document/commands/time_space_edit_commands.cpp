/*
 * Writes one value into a time-space item, chosen by the field. Each case first compares with the
 * item's present value and returns an unchanged result when they agree; otherwise it sets the
 * value and falls through to the common end, which announces the change. A new case must keep this
 * pattern, since whatever leaves the switch by break is reported as changed.
 */
#include "document/commands/time_space_edit_commands.h"

#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "document/timespace/time_space_item.h"

#include <algorithm>

namespace plan_commands
{

Result SetTimeSpaceValue(TKX_BarDocument &document, TKX_TimeSpaceItem &item, TKX_TimeSpaceField field,
                         const QVariant &value)
{
    if (document.IsReadOnly())
        return ReadOnlyRefusal();
    const double number = value.toDouble();
    Result result;
    TKX_OneChange change(document);
    // The way values follow each other as the dialog's fields do: a new end keeps the start and
    // gives a new length, a new length keeps the start and moves the end.
    const auto coupled = [&item](int fixing, auto set) {
        // The mode must stand before the setter runs and goes to wfNone afterwards, whatever it
        // was before.
        item.FixingMode = fixing;
        set();
        item.FixingMode = wfNone;
    };
    switch (field) {
    case TKX_TimeSpaceField::WayStart:
        if (number == item.WayStart())
            return {};
        coupled(wfLengthFollows, [&] { item.SetWayStart(number); });
        break;
    case TKX_TimeSpaceField::WayEnd:
        if (number == item.WayEnd())
            return {};
        coupled(wfLengthFollows, [&] { item.SetWayEnd(number); });
        break;
    case TKX_TimeSpaceField::WayLength:
        if (number == item.Way())
            return {};
        // The length is entered without direction and gets it here: 40 with a direction of -1 is
        // passed on as -40.
        coupled(wfEndFollows, [&] { item.SetWayLength(item.Direction() * number); });
        break;
    case TKX_TimeSpaceField::Performance:
        // A value that does not convert to a number counts as 0 and so changes nothing here.
        if (number == item.Performance() || number <= 0)
            return {};
        item.SetPerformance(number);
        break;
    case TKX_TimeSpaceField::Shape:
        if (int(number) == item.Shape())
            return {};
        item.SetShape(int(number));
        break;
    case TKX_TimeSpaceField::PenStyle:
        if (int(number) == item.PenStyle)
            return {};
        item.PenStyle = int(number);
        break;
    case TKX_TimeSpaceField::PenWidth: {
        // Limited before the comparison, so 15 typed for a pen already 10 wide is no change.
        const int width = std::clamp(int(number), 1, 10);
        if (width == item.PenWidth)
            return {};
        item.PenWidth = width;
        break;
    }
    case TKX_TimeSpaceField::Text:
        if (value.toString() == item.Text())
            return {};
        item.SetText(value.toString());
        break;
    case TKX_TimeSpaceField::TextVisible:
        if (value.toBool() == item.TextVisible())
            return {};
        item.SetTextVisible(value.toBool());
        break;
    case TKX_TimeSpaceField::FontText:
        if (value.toString() == item.FontText())
            return {};
        item.SetFontText(value.toString());
        break;
    }
    change.Changed();
    result.Changed = true;
    return result;
}

} // namespace plan_commands
