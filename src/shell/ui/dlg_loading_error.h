#pragma once

class QWidget;
class TKX_BarDocument;

// The loading-hints dialog of one document window: after a load it shows the document's loading
// problems and tells the window's load loop how to go on. It keeps the button that closed the
// form last in ModalResult (never reset between calls).
//
// The load loop: Execute false ends it and the load's own status stands; true with ModalResult
// 1 (Ok) accepts the plan as loaded; 3 (Freigeben) releases the lock of another computer and
// loads again; 5 (Nur Lesen) sets the plan read-only and loads again. A load that a code marks
// as failed (the file missing, unreadable or of unknown format) never answers true with Ok.
class TdlgLoadingError
{
public:
    explicit TdlgLoadingError(QWidget *owner = nullptr) : m_owner(owner) {}

    int ModalResult = 0;

    // Shows the document's loading problems and answers whether loading goes on; false without
    // showing anything when there are none.
    bool Execute(TKX_BarDocument &document);

private:
    QWidget *m_owner;
};
