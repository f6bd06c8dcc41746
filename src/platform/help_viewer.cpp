#include "platform/help_viewer.h"

#include <QDesktopServices>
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
