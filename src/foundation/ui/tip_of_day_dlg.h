#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class TKX_TipList;

// The form "Tipp des Tages": the title and the lines of one tip, buttons to step through the
// tips (round from the last to the first and back), a close button and the check box that
// decides whether tips are shown at start. Closing it stores the next tip to show in the list
// (the one after the tip shown, or -1 when the box is not checked).
class TfrmTipOfDay : public QDialog
{
    Q_OBJECT
public:
    // Shows the tip of the index (beyond the last: the first; negative: the last); a list
    // without tips shows that the tips file is missing.
    TfrmTipOfDay(TKX_TipList &tips, int index, QWidget *parent = nullptr);

    // The index of the tip shown; -1 without tips.
    int ShownIndex() const { return m_shown; }
    void ShowTip(int index);
    void ShowNext();
    void ShowPrevious();

protected:
    void done(int result) override;

private:
    TKX_TipList &m_tips;
    int m_shown = -1;
    QLabel *m_title = nullptr;
    QLabel *m_body = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QCheckBox *m_showAtStart = nullptr;
};

// The tip of the day of the main window: shown at start (unless tips are switched off) and from
// the Help menu (ForceShow).
class TKX_TipOfDayDlg
{
public:
    QString Caption = QStringLiteral("Tipp des Tages"); // the form's caption
    QString TipsFile; // the tips file
    bool ForceShow = false;

    // Loads the tips and shows the form modally when they are to be shown; the next-tip index
    // goes back to the tips file. Always true.
    bool Execute(QWidget *parent = nullptr);
};
