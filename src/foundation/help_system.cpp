#include "foundation/help_system.h"

#include "platform/help_viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool LoadHelpSystem()
{
    // Without a viewer the help commands do nothing; the start goes on without a word, as a
    // missing viewer is nothing the user can mend in this program.
    return TKX_HelpViewer::Instance().Load();
}

void ShowHelpContents()
{
    TKX_HelpViewer::Instance().ShowHelpFile();
}

namespace
{
const QString kKeywordPage = QStringLiteral("stichworte.html");
}

void ShowHelpSearch()
{
    TKX_HelpViewer::Instance().ShowTopic(kKeywordPage);
}

void ShowHelpIndex()
{
    TKX_HelpViewer::Instance().ShowTopic(kKeywordPage);
}

QString HelpTopicOfContext(int context)
{
    if (context <= 0)
        return QString();
    const QString helpFile = TKX_HelpViewer::Instance().HelpFile();
    if (helpFile.isEmpty())
        return QString();
    QFile file(QFileInfo(helpFile).dir().filePath(QStringLiteral("kontexte.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QString key = QString::number(context) + QLatin1Char('=');
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    }
    return QString();
}

bool ShowHelpContext(int context)
{
    const QString topic = HelpTopicOfContext(context);
    return !topic.isEmpty() && TKX_HelpViewer::Instance().ShowTopic(topic);
}
