#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for. Switches are recognised by their first five
// characters, upper-cased, so "/explorer" and "/DEBUG" count as "/EXPL" and "/DEBU".
struct TKX_CommandLine {
    bool ViewerMode = false;  // "/EXPL": open plans for viewing only
    bool DebugSwitch = false; // "/DEBU": write the debug log
    QString CrewPlanFile;     // "/KOLO=<file>": build a plan from this crew-planning file
    bool CrewPlanExists = false;
    QString PlanFile; // the first argument that does not begin with "/"
};

// Reads the arguments (without the program's own name). For "/KOLO" the file is the text after
// the argument's first "=", trimmed, in the case it was typed; without "=" the whole argument.
TKX_CommandLine ParseCommandLine(const QStringList &arguments);
