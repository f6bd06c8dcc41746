#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The viewer that shows the program's help file: the desktop's document opener. The program
// looks for it once at start (Load); without it every help command does nothing and the program
// runs on without help. Tests replace the opener.
class TKX_HelpViewer
{
public:
    using Opener = std::function<bool(const QUrl &url)>;

    // The one viewer of the program.
    static TKX_HelpViewer &Instance();

    // Looks for the desktop's opener ("xdg-open" on the path) unless a test gave one; answers
    // whether help can be shown.
    bool Load();
    bool IsLoaded() const { return m_loaded; }

    // The help file (the main window sets it at start).
    QString HelpFile() const { return m_helpFile; }
    void SetHelpFile(const QString &fileName) { m_helpFile = fileName; }

    // Shows the help file. False, doing nothing, without viewer or help file; the desktop's
    // answer otherwise.
    bool ShowHelpFile();

    // Shows a page of the help beside the help file ("kalender.html#arbeitszeit"). False,
    // doing nothing, without viewer or when the page does not exist.
    bool ShowTopic(const QString &topic);

    // Replaces the opener (and counts it as loaded when given); null puts the desktop's back, to
    // be looked for by the next Load.
    void SetOpener(Opener opener);

private:
    Opener m_opener;
    QString m_helpFile;
    bool m_loaded = false;
};
