#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TKX_BarDocument;

// "Spaltenoptimierung": turns the line breaks of every text of one table column of the active
// layer into commas, or the commas back into line breaks. Opened by a double click on the
// column's header; the whole run is one undo step.
class TfrmOptCol : public QDialog
{
    Q_OBJECT
public:
    TfrmOptCol(TKX_BarDocument &document, const QString &headerText, QWidget *parent = nullptr);

    // The column's own name (empty until shown with a column found) and its value index.
    QString ColumnName() const { return m_columnName; }
    int ValueIndex() const { return m_valueIndex; }

    QStackedWidget *pcOptCol() const { return m_pages; }
    QWidget *tsInfo() const { return m_info; }
    QWidget *tsExecute() const { return m_execute; }
    QWidget *tsError() const { return m_error; }
    QLabel *lblMessage() const { return m_message; }
    QLabel *lblExecute() const { return m_executeText; }
    QRadioButton *rbCRLFtoKomma() const { return m_toCommas; }
    QRadioButton *rbKommaToCRLF() const { return m_toLineBreaks; }
    QProgressBar *pbOptCol() const { return m_progress; }
    QPushButton *StartButton() const { return m_start; }
    QPushButton *CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Prepare();
    void Execute();

    TKX_BarDocument &m_document;
    QString m_headerText;
    QString m_columnName;
    int m_valueIndex = -1;
    bool m_prepared = false;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_info = nullptr;
    QWidget *m_execute = nullptr;
    QWidget *m_error = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_executeText = nullptr;
    QRadioButton *m_toCommas = nullptr;
    QRadioButton *m_toLineBreaks = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_cancel = nullptr;
};
