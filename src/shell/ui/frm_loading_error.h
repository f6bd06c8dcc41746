#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;
class TKX_LoadingErrorList;

// Which buttons the loading-hints form offers, decided from every code of a load, and whether
// the load may go on at all.
struct TKX_LoadingErrorChoice {
    bool Ok = true;
    bool Cancel = false;
    bool Free = false;     // release the lock of another computer and load again
    bool ReadOnly = false; // load again read-only
    // A code that stops loading is among them: the plan was not read, so no button can make the
    // load count as successful.
    bool Stops = false;

    // lockedElsewhere: one of the read-only hints is another computer's lock, which may be
    // released; the others only let the plan be looked at.
    static TKX_LoadingErrorChoice ForCodes(const std::vector<int> &codes, bool lockedElsewhere);
    // Whether loading goes on after the button with that modal result closed the form.
    bool GoesOn(int modalResult) const;
};

// The form that lists the hints of one load with what the program does about each, and offers
// the ways to go on. Filled once from a loading-error list; shown modally by TdlgLoadingError.
class TfrmLoadingError : public QDialog
{
    Q_OBJECT
public:
    // The modal results of the five buttons.
    enum Result { mrOk = 1, mrCancel = 2, mrFree = 3, mrRetry = 4, mrReadOnly = 5 };

    explicit TfrmLoadingError(QWidget *parent = nullptr);

    // Lists the hints and sets heading and buttons; fileName is the file being loaded.
    void Fill(const TKX_LoadingErrorList &errors, const QString &fileName);
    const TKX_LoadingErrorChoice &Choice() const { return m_choice; }

    // What the program does about a hint of the code (empty for codes it does not know).
    static QString SolutionText(int code);
    // The picture of the code column: one per code 0 to 16, none for other codes.
    static QPixmap CodeIcon(int code);

    QTableWidget *Grid() const { return m_grid; }
    QLabel *Heading() const { return m_heading; }
    QLabel *Solution() const { return m_solution; }
    QWidget *SolutionPanel() const { return m_solutionPanel; }
    QPushButton *Button(Result result) const;

private:
    void ShowSolutionOfCurrentRow();

    QLabel *m_heading = nullptr;
    QTableWidget *m_grid = nullptr;
    QWidget *m_solutionPanel = nullptr;
    QLabel *m_solution = nullptr;
    QPushButton *m_buttons[5] = {};
    QStringList m_solutions;
    TKX_LoadingErrorChoice m_choice;
    bool m_filling = false;
};
