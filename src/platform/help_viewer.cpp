/*
 * Opens the help file or a page beside it, through the opener given to SetOpener or else through
 * QDesktopServices. Both Show methods refuse until Load or SetOpener has marked the viewer as
 * loaded and a help file is set.
 */
#include "platform/help_viewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TKX_HelpViewer &TKX_HelpViewer::Instance()
{
    static TKX_HelpViewer viewer;
    return viewer;
}

bool TKX_HelpViewer::Load()
{
    if (!m_opener)
        m_loaded = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
    return m_loaded;
}

void TKX_HelpViewer::SetOpener(Opener opener)
{
    m_opener = std::move(opener);
    m_loaded = static_cast<bool>(m_opener);
}

bool TKX_HelpViewer::ShowHelpFile()
{
    if (!m_loaded || m_helpFile.isEmpty() || !QFileInfo::exists(m_helpFile))
        return false;
    const QUrl url = QUrl::fromLocalFile(m_helpFile);
    return m_opener ? m_opener(url) : QDesktopServices::openUrl(url);
}

bool TKX_HelpViewer::ShowTopic(const QString &topic)
{
    if (!m_loaded || m_helpFile.isEmpty())
        return false;
    const QString page = topic.section(QLatin1Char('#'), 0, 0);
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    const QString file = QFileInfo(m_helpFile).dir().filePath(page);
    // Only pages of the help folder: a topic never climbs out of it.
    if (page.isEmpty() || page.contains(QLatin1String("..")) || !QFileInfo(file).isFile())
        return false;
    QUrl url = QUrl::fromLocalFile(file);
    // The anchor is set apart from the path, because fromLocalFile would take a '#' as part of the
    // file name.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return m_opener ? m_opener(url) : QDesktopServices::openUrl(url);
}
