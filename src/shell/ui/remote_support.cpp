/*
 * Parses the address strictly, hands what passes to the replaceable opener, and gives one warning
 * for both a refused and a failed address.
 */
#include "shell/ui/remote_support.h"

#include "foundation/prompt.h"

#include <QDesktopServices>
#include <QUrl>

std::function<bool(const QUrl &)> TKX_RemoteSupport::Opener = [](const QUrl &url) {
    return QDesktopServices::openUrl(url);
};

bool TKX_RemoteSupport::Open(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address typed without a scheme is refused too, since its scheme is then empty; so is one
    // without a host.
    const bool web = url.isValid() && !url.host().isEmpty() &&
                     (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
    if (web && Opener && Opener(url))
        return true;
    CurrentPrompt().Tell(pkWarning, QStringLiteral("Die Fernwartungsseite <%1> konnte nicht geöffnet werden.\r\n"
                                                   "Bitte prüfen Sie die Adresse in den Programmeinstellungen.")
                                        .arg(address));
    return false;
}
