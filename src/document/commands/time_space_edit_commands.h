#pragma once

#include "document/commands/plan_commands.h"

#include <QVariant>

class TKX_BarDocument;
class TKX_TimeSpaceItem;

// The edits of a bar's time-space item that the bar dialog makes: its way values, its
// performance (which sets the bar's duration) and its look. Used alone, each edit is one undo
// step; inside a bar edit session the session announces them together.
namespace plan_commands
{

enum class TKX_TimeSpaceField { WayStart, WayEnd, WayLength, Performance, Shape, PenStyle, PenWidth, Text, TextVisible, FontText };

// Sets the field to the value (a number, or a text for Text and FontText, a bool for
// TextVisible). A new way start or end lets the length follow, a new length the end; the
// project's route bounds both ends. An equal value changes nothing.
Result SetTimeSpaceValue(TKX_BarDocument &document, TKX_TimeSpaceItem &item, TKX_TimeSpaceField field,
                         const QVariant &value);

} // namespace plan_commands
