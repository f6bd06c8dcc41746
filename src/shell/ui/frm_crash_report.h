#pragma once

#include "foundation/crash_report_settings.h"

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QTabWidget;

// The crash dialog shown at the start after a crash: the report that the crashed process left,
// split into its general part and its call stack, with the choice to copy it to the clipboard
// and to hand it as a mail to the maker's support. Texts and the support mail come from the
// crash report settings it is given.
class TfrmCrashReport : public QDialog
{
    Q_OBJECT
public:
    TfrmCrashReport(const TKX_CrashReportSettings &settings, const QString &reportFile, const QString &reportText,
                    QWidget *parent = nullptr);

    QString GeneralText() const;
    QString CallStackText() const;
    QCheckBox *SendMailOption() const { return m_sendMail; }
    QCheckBox *CopyOption() const { return m_copy; }

    // What OK does: copies the report when asked, and hands the mail over when asked (after the
    // question for the user's last steps, answered by `steps`). False when the mail could not be
    // handed over; the reason then is in *error.
    bool ApplyChoices(const QString &steps, QString *error = nullptr);

    // The mail that goes to the support.
    struct Mail {
        QString To;
        QString Subject;
        QString Body;
    };
    Mail SupportMail(const QString &steps) const;

private:
    void OnOk();

    const TKX_CrashReportSettings m_settings;
    QString m_file;
    QString m_text;
    QTabWidget *m_pages = nullptr;
    QPlainTextEdit *m_general = nullptr;
    QPlainTextEdit *m_callStack = nullptr;
    QCheckBox *m_sendMail = nullptr;
    QCheckBox *m_copy = nullptr;
};

// The reports that crashed processes left, taken from the log folder: their texts, oldest
// first, each with its file name; the files are removed so that each report shows once.
struct TKX_PendingCrashReport {
    QString File;
    QString Text;
};
QList<TKX_PendingCrashReport> TakePendingCrashReports(const QString &logFolder);
