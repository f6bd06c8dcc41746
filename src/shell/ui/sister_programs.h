#pragma once

#include <QString>

class TfrmHaupt;
class TKX_MainActions;
class TKX_ProgramState;

// The two sister programs of the same maker: the health-and-safety program (Salvana, program
// file "salvana2.exe") and the checking program (Verimo, "verimo1.exe"). Each is found through
// the folder its installation writes into the registry ("EXEPath" under its title); neither is
// installed with this program, so without them the user is told that the program file was not
// found.

// The country codes (phone codes) under which the health-and-safety menu is shown.
inline constexpr const char *kSiGeCountries = "49;43";
// Whether the menu is shown for the user's country code: only Germany and Austria.
bool SiGeMenuAllowed(const QString &countryCode);

// The sister's window as the registry names it ("Handle" under "Salvana 2.0", 0 when none), the
// folder ("EXEPath") is refreshed in the program state. No message reaches another program here,
// so a window named is never taken as answering.
qint64 QuerySiGeWindow(TKX_ProgramState &state);

// Starts the health-and-safety program from its folder; a missing program file is told.
// True when it was started.
bool StartSiGeProgram(TKX_ProgramState &state);
// Starts the checking program with the parameter "X"; without its folder or its program file
// the user is told. True when it was started.
bool StartCheckProgram(TKX_ProgramState &state);

// The hand-over of the active schedule ("Übergabe in SiGe-Plan"): a modified schedule is saved
// first (and nothing happens while it stays modified); on OK the new plan opens.
void TransferActivePlanToSiGe(TfrmHaupt &window);

// The messages of the health-and-safety program to the main window: the entries (300, 301) and
// the answers to a question (303 to 305) go on to the active document window, which stores the
// entry waiting on the clipboard; without a document window they are dropped. Answers whether
// the message was one of these.
bool HandleSisterMessage(TfrmHaupt &window, int message);

// Connects the main window's sister-program actions and hides the health-and-safety menu outside
// Germany and Austria (the user locale's country code).
void InstallSisterPrograms(TfrmHaupt &window, TKX_MainActions &actions, const QString &countryCode);
