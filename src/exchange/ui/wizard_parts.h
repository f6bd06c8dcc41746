#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class TKX_IniFile;

// What the exchange wizards share: their title panel, buttons, step pages, the CSV layout
// choices and the recent-file lists in the user's settings.

QLabel *WizardWrappedLabel(QWidget *parent, const char *name);
QComboBox *WizardChoice(QWidget *parent, const char *name, const QStringList &entries, int chosen);
// An editable drop-down of recent files.
QComboBox *WizardRecentBox(QWidget *parent, const char *name);

// The panel above the pages: a bold title line and a description line.
void AddWizardTitle(QWidget *dialog, QVBoxLayout *layout, const char *panelName, QLabel *&title, QLabel *&caption);

// "&Hilfe", "< &Zurück", "&Weiter >" and "Abbrechen" below the pages, set by letter codes.
struct TKX_WizardButtons {
    QPushButton *Help = nullptr;
    QPushButton *Back = nullptr;
    QPushButton *Next = nullptr;
    QPushButton *Cancel = nullptr;
    // Whether the cancel button closes the wizard (else it only asks a running step to stop).
    bool CancelCloses = true;

    void Add(QWidget *dialog, QVBoxLayout *layout);
    // Applies the letters in turn: H/h help, Z/z back, W/w next, A/a cancel on/off; C makes the
    // cancel button close the wizard, c only ask for a stop. Other letters are ignored.
    void Apply(const QString &code);
};

// A step page: a label over a progress bar.
QWidget *AddProgressPage(QStackedWidget *pages, const char *pageName, const char *labelName, const char *barName,
                         QLabel *&label, QProgressBar *&bar);

// The CSV layout choices (quote, field and record delimiter, the Boolean texts) on rows 0-2 of a
// grid, the Boolean texts in a group beside them. blank: the third delimiter entry.
struct TKX_CsvLayoutEdits {
    QComboBox *Quote = nullptr;
    QComboBox *FieldDelimiter = nullptr;
    QComboBox *RecordDelimiter = nullptr;
    QComboBox *TrueString = nullptr;
    QComboBox *FalseString = nullptr;
};
TKX_CsvLayoutEdits AddCsvLayoutEdits(QWidget *page, QGridLayout *grid, const QString &blank);
// A delimiter as the pick lists show it, as the exchange component takes it: "<TAB>" a tab;
// "<CRLF>" no delimiter of its own, since line ends always end a record.
QString CsvDelimiterOf(const QString &shown);

// A name with the extension (".csv", ".kvd") in place of its own.
QString WithExtension(const QString &name, const QString &extension);

// The recent files of a settings section ("Count" and the entries "0", "1", ...): read into the
// drop-down (empty and repeated names left out, the edited text kept), or written from it and
// the settings file saved.
void SyncRecentFiles(TKX_IniFile *settings, const QString &section, QComboBox &box, bool write);
