/*
 * Asks the user for a folder and remembers the answer. Execute picks the start folder from the
 * remembered one or from the root, hands it to the function held by Ask and passes a chosen folder
 * through SetSelectedItem, which brings it into the stored form. FlagsValue only computes a
 * number; the dialog shown here does not use it.
 */
#include "shell/ui/folder_browser.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

// Trims trailing separators one at a time: "/data//" becomes "/data". A lone "/" is kept by the
// length test and "C:\" by the last condition.
void TkxPathDialog::SetSelectedItem(const QString &folder)
{
    if (folder.isEmpty()) {
        m_selected = QDir::currentPath();
        return;
    }
    QString kept = folder;
    // The root of a drive or of the file system keeps its one separator.
    while (kept.size() > 1 && (kept.endsWith(QLatin1Char('/')) || kept.endsWith(QLatin1Char('\\'))) &&
           !kept.endsWith(QLatin1String(":\\")))
        kept.chop(1);
    m_selected = kept;
}

int TkxPathDialog::FlagsValue() const
{
    // Each flag has a bit of its own and the set holds it once, so adding equals combining the
    // bits: dfOnlyDirs with dfReturnAncest gives 1 + 8 = 9.
    int value = 0;
    for (const TkxPathDialogFlag flag : Flags) {
        switch (flag) {
        case TkxPathDialogFlag::dfForComputer:
            value += 0x1000;
            break;
        case TkxPathDialogFlag::dfForPrinter:
            value += 0x2000;
            break;
        case TkxPathDialogFlag::dfOnlyDomains:
            value += 0x2;
            break;
        case TkxPathDialogFlag::dfReturnAncest:
            value += 0x8;
            break;
        case TkxPathDialogFlag::dfOnlyDirs:
            value += 0x1;
            break;
        }
    }
    return value;
}

QString TkxPathDialog::RootFolder() const
{
    auto location = [](QStandardPaths::StandardLocation where) {
        return QStandardPaths::writableLocation(where);
    };
    switch (Root) {
    case TkxPathDialogRoot::drDesktopDir:
        return location(QStandardPaths::DesktopLocation);
    case TkxPathDialogRoot::drPersonal:
        return location(QStandardPaths::DocumentsLocation);
    case TkxPathDialogRoot::drFonts:
        return location(QStandardPaths::FontsLocation);
    case TkxPathDialogRoot::drPrograms:
    case TkxPathDialogRoot::drStartMenu:
    case TkxPathDialogRoot::drStartup:
        return location(QStandardPaths::ApplicationsLocation);
    case TkxPathDialogRoot::drTemplates:
        return location(QStandardPaths::HomeLocation) + QStringLiteral("/Templates");
    case TkxPathDialogRoot::drDrives:
        return QDir::rootPath();
    default:
        return location(QStandardPaths::HomeLocation);
    }
}

TkxPathDialog::Asker &TkxPathDialog::Ask()
{
    // One function object serves the whole process, and callers get a reference to it, so a
    // replacement stays in force for later dialogs too.
    static Asker asker = [](QWidget *owner, const QString &title, const QString &start) -> std::optional<QString> {
        QFileDialog dialog(owner, title, start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
    return asker;
}

bool TkxPathDialog::Execute(QWidget *owner)
{
    // A remembered folder that has since been removed or renamed is replaced by the root's folder.
    const QString start = m_selected.isEmpty() || !QDir(m_selected).exists() ? RootFolder() : m_selected;
    const std::optional<QString> chosen = Ask()(owner, Title, start);
    if (!chosen)
        return false;
    SetSelectedItem(*chosen);
    return true;
}
