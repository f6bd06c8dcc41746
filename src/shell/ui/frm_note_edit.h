#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The note editor ("Notiz-Editor"): the text of one note in a large field, with the note's dates
// and names above it for reference. The opener sets the texts before showing it and reads the
// edited text after OK (line breaks as CR LF); unset texts stay empty.
class TfrmNoteEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNoteEdit(QWidget *parent = nullptr);

    QString Created;
    QString TargetDate;
    QString TargetTime;
    QString TargetName;
    QString DoneDate;
    QString DoneTime;
    QString DoneName;
    QString Note;

    // Shows the texts set (as showing the form does).
    void ShowTexts();
    QPlainTextEdit *Memo() const { return memNote; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *lblCreated = nullptr;
    QLabel *lblSDate = nullptr;
    QLabel *lblSTime = nullptr;
    QLabel *lblSName = nullptr;
    QLabel *lblIDate = nullptr;
    QLabel *lblITime = nullptr;
    QLabel *lblIName = nullptr;
    QPlainTextEdit *memNote = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};
