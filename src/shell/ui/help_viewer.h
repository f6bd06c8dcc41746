#pragma once

#include <QLatin1StringView>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

// The program's help window: the German HTML help in a text browser with back, forward and the
// contents. One window serves every help command; it shows on top of the program's windows.
class TfrmHelpViewer : public QWidget
{
    Q_OBJECT
public:
    // The one window (made on first use).
    static TfrmHelpViewer &Instance();
    // Whether the window was made (tests look at it without making it).
    static TfrmHelpViewer *Existing();

    // Shows a page (with its mark) and raises the window.
    void ShowUrl(const QUrl &url);
    QTextBrowser *Browser() const { return m_browser; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmHelpViewer();
    // Makes the window one of the running modal dialog, or its own again without one.
    void FollowModalDialog();

    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QToolButton *m_home = nullptr;
};

// Makes the help window the viewer of every help command and lets F1 show the help of the
// window in front.
void InstallHelpViewer();

// The help of a form: a context of 0 becomes the help context of the focused control (its
// "helpContext" property, looked for up its parents inside the form) when it has one; that page
// is shown, else the form's own context, else the contents.
void ShowFormHelp(QWidget *form, int context);
// The help context of a form class that carries none of its own (0: none).
int HelpContextOfFormClass(QLatin1StringView className);
