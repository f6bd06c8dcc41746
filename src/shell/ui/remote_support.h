#pragma once

#include <QString>

#include <functional>

class QUrl;

// The maker's remote-support page, opened in the desktop's web browser. Only web addresses
// (http, https) are opened: the address comes from a settings file, and anything else there
// (a local program, a file) must not be started by a menu entry.
class TKX_RemoteSupport
{
public:
    // How a page is opened; the desktop's browser unless replaced (tests catch the address).
    static std::function<bool(const QUrl &url)> Opener;

    // Opens the page; a refused or failed address is reported to the user. True when opened.
    static bool Open(const QString &address);
};
