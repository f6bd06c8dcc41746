#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for. Switches are the program's words, recognised by
// their first five characters, upper-cased, so "/explorer" and "/DEBUG" count as "/EXPL" and
// "/DEBU"; an argument that names an existing file is a file, also an absolute path.
struct TKX_CommandLine {
    bool ViewerMode = false;  // "/EXPL": open plans for viewing only
    bool DebugSwitch = false; // "/DEBU": write the debug log
    QString CrewPlanFile;     // "/KOLO=<file>": build a plan from this crew-planning file
    bool CrewPlanExists = false;
    // The first argument that names an existing file or, not beginning with "/", is no switch.
    QString PlanFile;
};

// Reads the arguments (without the program's own name). For "/KOLO" the file is the text after
// the argument's first "=", trimmed, in the case it was typed; without "=" the whole argument.
TKX_CommandLine ParseCommandLine(const QStringList &arguments);
