#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <set>

class QWidget;

// The folder at the top of the folder browser; the numbers are the shell's special folders.
enum class TkxPathDialogRoot {
    drNone = 0,
    drBitBucket = 10,
    drControls = 3,
    drDesktop = 0,
    drDesktopDir = 16,
    drDrives = 17,
    drFonts = 20,
    drNetHood = 19,
    drNetwork = 18,
    drPersonal = 5,
    drPrinters = 4,
    drPrograms = 2,
    drRecent = 8,
    drSendto = 9,
    drStartMenu = 11,
    drStartup = 7,
    drTemplates = 21,
};

// What may be browsed and chosen; each adds its browse flag.
enum class TkxPathDialogFlag { dfForComputer, dfForPrinter, dfOnlyDomains, dfReturnAncest, dfOnlyDirs };
using TkxPathDialogFlags = std::set<TkxPathDialogFlag>;

// Lets the user pick a folder, starting at a preselected one: Qt's folder dialog in place of the
// shell's browse dialog. Folders of the file system only; the virtual folders of the shell
// (printers, control panel) have no counterpart here.
class TkxPathDialog
{
public:
    QString Title;
    TkxPathDialogRoot Root = TkxPathDialogRoot::drNone;
    TkxPathDialogFlags Flags = {TkxPathDialogFlag::dfOnlyDirs};

    QString SelectedItem() const { return m_selected; }
    // A folder is kept without trailing separator; the empty text keeps the process's current
    // folder.
    void SetSelectedItem(const QString &folder);

    // The sum of the flags' browse values (dfOnlyDirs alone gives 1).
    int FlagsValue() const;
    // The folder the root stands for (the user's home for the desktop and no root).
    QString RootFolder() const;

    // Shows the dialog on SelectedItem; true when a folder was chosen, which becomes
    // SelectedItem. Cancelled: false, SelectedItem unchanged.
    bool Execute(QWidget *owner = nullptr);

    // The dialog that asks; tests replace it (title, start folder → the chosen folder).
    using Asker = std::function<std::optional<QString>(QWidget *owner, const QString &title, const QString &start)>;
    static Asker &Ask();

private:
    QString m_selected;
};
