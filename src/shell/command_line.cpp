#include "shell/command_line.h"

#include <QFileInfo>

TKX_CommandLine ParseCommandLine(const QStringList &arguments)
{
    TKX_CommandLine result;
    bool planSeen = false;
    for (const QString &argument : arguments) {
        const QString head = argument.left(5).toUpper();
        if (head == QLatin1String("/EXPL")) {
            result.ViewerMode = true;
        } else if (head == QLatin1String("/KOLO")) {
            const qsizetype at = argument.indexOf(QLatin1Char('='));
            result.CrewPlanFile = (at < 0 ? argument : argument.mid(at + 1)).trimmed();
            result.CrewPlanExists = QFileInfo(result.CrewPlanFile).isFile();
        } else if (head == QLatin1String("/DEBU")) {
            result.DebugSwitch = true;
        }
        if (!planSeen && !argument.isEmpty() && !argument.startsWith(QLatin1Char('/'))) {
            result.PlanFile = argument;
            planSeen = true;
        }
    }
    return result;
}
