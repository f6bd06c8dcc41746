#pragma once

#include <QString>

// The program's help: the help file shown by the desktop's viewer (platform/help_viewer.h).

// Looks for the viewer once at start; without it the help commands do nothing (no warning).
// Answers whether help can be shown.
bool LoadHelpSystem();

// The help's contents (the help file itself) and its keyword index, which serves the keyword
// search too. Each does nothing without viewer or help file.
void ShowHelpContents();
void ShowHelpSearch();
void ShowHelpIndex();

// The page of a help context number, as the context list beside the help file
// ("kontexte.txt", lines "<number>=<page>[#<mark>]") names it. False when the number has no page
// or it cannot be shown.
bool ShowHelpContext(int context);
// The page a context number names; empty when none.
QString HelpTopicOfContext(int context);
