#include "shell/command_line.h"

#include <QFileInfo>

namespace
{

enum class Switch { None, Viewer, CrewPlan, Debug };

// A switch is one of the program's words, recognised by its first five characters in any case.
Switch SwitchOf(const QString &argument)
{
    const QString head = argument.left(5).toUpper();
    if (head == QLatin1String("/EXPL"))
        return Switch::Viewer;
    if (head == QLatin1String("/KOLO"))
        return Switch::CrewPlan;
    if (head == QLatin1String("/DEBU"))
        return Switch::Debug;
    return Switch::None;
}

} // namespace

TKX_CommandLine ParseCommandLine(const QStringList &arguments)
{
    TKX_CommandLine result;
    bool planSeen = false;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        // A path names a file before anything else: "/explorer/plan.kvd" is no switch.
        const bool existingFile = QFileInfo(argument).isFile();
        const Switch kind = existingFile ? Switch::None : SwitchOf(argument);
        switch (kind) {
        case Switch::Viewer:
            result.ViewerMode = true;
            break;
        case Switch::CrewPlan: {
            const qsizetype at = argument.indexOf(QLatin1Char('='));
            result.CrewPlanFile = (at < 0 ? argument : argument.mid(at + 1)).trimmed();
            result.CrewPlanExists = QFileInfo(result.CrewPlanFile).isFile();
            break;
        }
        case Switch::Debug:
            result.DebugSwitch = true;
            break;
        case Switch::None:
            // An unknown word with a slash that names no file is taken for a switch of another
            // system and passed over.
            if (!planSeen && (existingFile || !argument.startsWith(QLatin1Char('/')))) {
                result.PlanFile = argument;
                planSeen = true;
            }
            break;
        }
    }
    return result;
}
