#pragma once

// What the plan file's reader and writer (and the clipboard, which writes and reads the same
// sections) agree on beyond the sections themselves.

// The [System] type of a plan file.
inline constexpr const char *kPlanType = "Brentwick Korvina";

// The questions whether the project frame is to take in a bar's start or end that lies outside
// it (a plan read, a paste).
inline constexpr const char *kAskFrameStart =
    "Das Startdatum eines Vorgangs liegt außerhalb des momentanen "
    "Projektrahmens !!!\r\nSoll der Projektrahmen angepaßt werden ?";
inline constexpr const char *kAskFrameEnd = "Das Endedatum eines Vorgangs liegt außerhalb des momentanen "
                                            "Projektrahmens !!!\r\nSoll der Projektrahmen angepaßt werden ?";
