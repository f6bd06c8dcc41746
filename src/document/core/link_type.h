#pragma once

#include <QtGlobal>

// Types of a link: which side of the predecessor a side of the successor follows. The numbers
// are those the conversion helpers turn into the plan file's codes.
enum class TKX_LinkType : quint8 {
    EndStart = 0,
    StartStart = 1,
    EndEnd = 2,
    StartEnd = 3,
    None = 6,
};
inline constexpr TKX_LinkType ltEndStart = TKX_LinkType::EndStart;
inline constexpr TKX_LinkType ltStartStart = TKX_LinkType::StartStart;
inline constexpr TKX_LinkType ltEndEnd = TKX_LinkType::EndEnd;
inline constexpr TKX_LinkType ltStartEnd = TKX_LinkType::StartEnd;
inline constexpr TKX_LinkType ltNone = TKX_LinkType::None;

// The type of a number (a conversion helper's or a file's); None for any other number.
TKX_LinkType LinkTypeOf(int number);
