#include "foundation/help_system.h"

#include "foundation/prompt.h"
#include "platform/help_viewer.h"

bool LoadHelpSystem()
{
    if (TKX_HelpViewer::Instance().Load())
        return true;
    CurrentPrompt().Tell(
        pkWarning,
        QStringLiteral("Das Windows HTML-Hilfesystem ist auf Ihrem PC nicht installiert!!!\r\n"
                       "Die Hilfefunktionen im Progamm können leider nicht benutzt werden.\r\n"
                       "Aktualisieren Sie Ihren Microsoft Internet Explorer, oder installieren Sie "
                       "das HTMLHelp Package von Microsoft."));
    return false;
}

void ShowHelpContents()
{
    TKX_HelpViewer::Instance().ShowHelpFile();
}

void ShowHelpSearch()
{
    TKX_HelpViewer::Instance().ShowHelpFile();
}

void ShowHelpIndex()
{
    TKX_HelpViewer::Instance().ShowHelpFile();
}
