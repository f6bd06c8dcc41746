#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QDialog>
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The start and about box: one modeless form in two roles. As splash box (WaitTime > 0) it shows
// a status text with a progress bar and closes itself after the waiting time; as about box
// (WaitTime 0) it shows an OK button and stays until the user closes it. It shows the program's
// picture with the product name, file version, maker and copyright, and marks pre-release and
// private builds.
class TInfoDialog : public QObject
{
    Q_OBJECT
public:
    explicit TInfoDialog(QObject *parent = nullptr);
    ~TInfoDialog() override;

    QImage TitleBitmap;           // the picture on the left; a blank 208 x 260 picture by default
    int WaitTime = 3000;          // milliseconds; 0 makes it an about box
    QString WindowCaption;        // shown after one blank
    QString GaugeCaption;         // the status text under the progress bar
    bool StayOnTop = true;
    bool NewStyle = false;        // false: the classic look

    // The maker's addresses of the contact data.
    QString OrderEMail;
    QString SupportEMail;
    QString InfoEMail;
    QString GetOrderEMail() const { return OrderEMail; }
    QString GetSupportEMail() const { return SupportEMail; }
    QString GetInfoEMail() const { return InfoEMail; }

    // Shows the form without waiting; returns 0.
    int Execute();
    // Copies GaugeCaption into the shown form's status line and repaints at once.
    void RefreshStatus();
    // Whether the timer, the OK button and a click on the picture may close the form.
    bool FormCanClose() const { return m_formCanClose; }
    void SetFormCanClose(bool canClose);
    // The progress bar's value (0 to 100).
    void SetProgress(int percent);
    // True while the form is shown; when it is shown, first waits up to 0.1 second (handling
    // events, ending early when the form closes).
    bool IsVisible();

    // The form while it exists (it is freed soon after it closes). For tests.
    QDialog *Form() const { return m_form; }

    // The texts of the version record shown in the form.
    static QString ProductName();
    static QString FileVersion();
    static QString CompanyName();
    static QString LegalCopyright();

private:
    void TryClose();

    bool m_formCanClose = true;
    bool m_shown = false;
    QPointer<QDialog> m_form;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QTimer *m_timer = nullptr;
};
