#pragma once

// The program's help: the help file shown by the desktop's viewer (platform/help_viewer.h).

// Looks for the viewer once at start; without it the help commands do nothing (no warning).
// Answers whether help can be shown.
bool LoadHelpSystem();

// The help file's contents, its full-text search and its index: the viewer shows the help file,
// which offers all three. Each does nothing without viewer or help file.
void ShowHelpContents();
void ShowHelpSearch();
void ShowHelpIndex();
