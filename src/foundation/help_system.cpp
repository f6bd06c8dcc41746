#include "foundation/help_system.h"

#include "platform/help_viewer.h"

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

void ShowHelpSearch()
{
    TKX_HelpViewer::Instance().ShowHelpFile();
}

void ShowHelpIndex()
{
    TKX_HelpViewer::Instance().ShowHelpFile();
}
