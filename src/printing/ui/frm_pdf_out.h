#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TKX_PageWriter;

// The PDF wizard ("PDF Ausgabe"): asks for the file name, writes the printout of the preview into
// it and then opens it in the desktop's PDF viewer or hands it to the mail program.
class TfrmPDFOut : public QDialog
{
    Q_OBJECT
public:
    enum Page { pgFileName = 0, pgExecute = 1, pgSuccess = 2, pgError = 3 };

    TfrmPDFOut(QWidget *parent, const TKX_PageWriter &pages, const QString &title);
    void SetFileName(const QString &name);
    QString FileName() const;
    Page CurrentPage() const;

    // Opens a file with the desktop's handler; false when none could. Replaceable for tests.
    static std::function<bool(const QString &file)> OpenWithDesktop;

private:
    void SetButtons(const char *code);
    void ShowPage(Page page);
    void Next();
    void Back();
    void NameLeft();
    void Browse();
    void OpenPdf();
    void MailPdf();

    const TKX_PageWriter &m_pages;
    QString m_title;
    bool m_lastExport = false;
    QStackedWidget *m_stack = nullptr;
    QLineEdit *m_bedDateiname = nullptr;
    QLabel *m_executeText = nullptr;
    QLabel *m_successText = nullptr;
    QLabel *m_errorText = nullptr;
    QRadioButton *m_open = nullptr;
    QRadioButton *m_mail = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_cancel = nullptr;
};
