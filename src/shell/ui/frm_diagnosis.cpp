/*
 * Builds a tabbed diagnosis dialog from text files, the registry and the system folders, and can
 * hand the findings on as one mail. ExecuteDiagnosis collects the paths and the address into a
 * setup, the constructor builds the widgets, and LoadDiagnosis then fills them; it runs again
 * after the local settings path was written. The registry and folder loaders also write plain
 * lines into the shared m_report: the registry loader starts that list afresh and the folder
 * loader appends to it, so they must run in this order. BuildReportText puts these lines together
 * with the history file and the texts of the two memos.
 */
#include "shell/ui/frm_diagnosis.h"

#include "foundation/date_format.h"
#include "foundation/ini_file.h"
#include "foundation/locale_settings.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "foundation/text_codec.h"
#include "platform/mail_handoff.h"
#include "platform/registry.h"
#include "shell/program_state.h"
#include "shell/ui/folder_browser.h"
#include "shell/ui/frm_haupt.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/plan_window_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// A file that can't be opened gives a null string, which the callers show just like an empty file;
// no message is raised here.
QString FileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The program's files are Windows-1252 text.
    return DecodeWindows1252(file.readAll());
}

// Lines are not wrapped, so that one line on the screen is one line of the settings file. The
// parent owns the memo, whether or not it is put into a tab.
QPlainTextEdit *Memo(const char *name, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

// The system folders the program's files go to, by their German names.
struct FolderRow {
    // The names are UTF-8 bytes and hold umlauts, so they must be turned into text with
    // QString::fromUtf8, not with QLatin1String.
    const char *name;
    QStandardPaths::StandardLocation location;
};
// The order here is the order of the rows on the page and of the lines in the report.
constexpr FolderRow kFolderRows[] = {
    {"Persönlicher Ordner", QStandardPaths::HomeLocation},
    {"Desktop", QStandardPaths::DesktopLocation},
    {"Dokumente", QStandardPaths::DocumentsLocation},
    {"Temporäre Dateien", QStandardPaths::TempLocation},
    {"Programmdaten", QStandardPaths::AppDataLocation},
    {"Lokale Programmdaten", QStandardPaths::AppLocalDataLocation},
    {"Zwischenspeicher", QStandardPaths::CacheLocation},
    {"Konfiguration", QStandardPaths::ConfigLocation},
    {"Laufzeitdateien", QStandardPaths::RuntimeLocation},
};
} // namespace

// The \2 in the pattern demands the same separator twice: "12/31/2004" matches, "12/31-2004" does
// not and gives 0. The day and the month need two digits each and the year four; whatever follows
// the year is taken along as it is.
double InstallDateOf(const QString &stored)
{
    // Month first, any separator: rearranged into the program's short date before reading.
    static const QRegularExpression form(QStringLiteral("^(\\d{2})(\\D)(\\d{2})\\2(\\d{4})(.*)$"));
    const QRegularExpressionMatch m = form.match(stored.trimmed());
    if (!m.hasMatch())
        return 0;
    // The separator comes from the locale settings because the text is read back by
    // TryStrToDateTime, not by a fixed format.
    const QChar sep = LocaleSettings().DateSeparator;
    // With "." as the separator, "12/31/2004 10:00:00" becomes "31.12.2004 10:00:00": group 3 is
    // the day, group 1 the month, group 4 the year and group 5 the rest with its leading blank.
    const QString text = m.captured(3) + sep + m.captured(1) + sep + m.captured(4) + m.captured(5);
    // A text of the right form that is still no date, such as one with month 13, ends as 0 too, so
    // callers need to test for 0 alone.
    return TryStrToDateTime(text).value_or(0);
}

// The setup is copied into m_setup, because later loads and the mail read it again after the
// constructor has returned.
TfrmDiagnose::TfrmDiagnose(const TKX_DiagnosisSetup &setup, QWidget *parent) : QDialog(parent), m_setup(setup)
{
    setObjectName(QStringLiteral("frmDiagnose"));
    setWindowTitle(setup.Caption);
    setProperty("helpContext", kHelpContext);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcDiagnose"));
    m_ini = Memo("memIniFile", this);
    m_pages->addTab(m_ini, QStringLiteral("INI-Datei"));
    // This memo gets no tab yet: LoadDiagnosis puts it in second place when the program settings
    // file exists. It is created in any case, since BuildReportText reads its text without asking
    // whether the tab is there.
    m_set = Memo("memSetFile", this);
    // The seven columns must stay in the order in which LoadInstallHistory lists its cells, as
    // these are placed by number.
    m_history = new QTableWidget(0, 7, this);
    m_history->setObjectName(QStringLiteral("dbgInstallHistory"));
    m_history->setHorizontalHeaderLabels({QStringLiteral("Programmversion"), QStringLiteral("Installationsdatum"),
                                          QStringLiteral("Windows Version"), QStringLiteral("Service Pack"),
                                          QStringLiteral("Installiert von"), QStringLiteral("Registered User"),
                                          QStringLiteral("Registered Company")});
    m_history->verticalHeader()->hide();
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pages->addTab(m_history, QStringLiteral("Installationshistorie"));
    m_registry = new QTreeWidget(this);
    m_registry->setObjectName(QStringLiteral("dbtlRegistry"));
    m_registry->setHeaderLabels({QStringLiteral("Schlüssel"), QStringLiteral("Wert")});
    m_pages->addTab(m_registry, QStringLiteral("Registry Einträge"));
    m_pages->addTab(BuildAdministrationPage(), QStringLiteral("Administration"));
    m_folders = new QTreeWidget(this);
    m_folders->setObjectName(QStringLiteral("dbtlFolders"));
    m_folders->setRootIsDecorated(false);
    m_folders->setHeaderLabels({QStringLiteral("Ordner"), QStringLiteral("Pfad")});
    m_pages->addTab(m_folders, QStringLiteral("Systemordner"));
    layout->addWidget(m_pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_mail = new QPushButton(QStringLiteral("&eMail senden"), this);
    m_mail->setObjectName(QStringLiteral("btnMail"));
    m_close = new QPushButton(QStringLiteral("&Schließen"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(m_mail);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    resize(680, 480);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog closes after the attempt whatever SendMail returns; on a failure the user has
    // already seen the warning by then.
    connect(m_mail, &QPushButton::clicked, this, [this] {
        SendMail();
        reject();
    });
    // Loading comes last, because it writes into the widgets of all pages, including the two
    // pictures of the administration page.
    LoadDiagnosis();
    m_pages->setCurrentIndex(0);
}

// Creates the page with both pictures at once; LoadDiagnosis later shows one and hides the other.
// The members m_red, m_green and m_setLocalSet are null until this has run.
QWidget *TfrmDiagnose::BuildAdministrationPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsAdministration"));
    auto *layout = new QVBoxLayout(page);
    auto *caption = new QLabel(QStringLiteral("Local Settings Pfad in Registry eintragen"), page);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    auto *text = new QLabel(QStringLiteral("Bei Win9x oder WinNT4.0 Betriebssystemen befindet sich in der Registry kein "
                                           "Eintrag in welchem Verzeichnis lokale Einstellungen gespeichert werden "
                                           "sollen. Sie können hier diesen Eintrag in der Registry erzeugen."),
                            page);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    const auto picture = [page](const char *name, const QColor &color) {
        // The circle is 20 wide and starts at 2, which leaves a margin of 2 on each side of the 24
        // pixels for the outline and its smoothing.
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(color.darker(150));
        painter.setBrush(color);
        painter.drawEllipse(QRectF(2, 2, 20, 20));
        // The painter has to let go of the pixmap before the label takes it over.
        painter.end();
        auto *label = new QLabel(page);
        label->setObjectName(QLatin1String(name));
        label->setPixmap(pixmap);
        return label;
    };
    m_red = picture("imgRed", QColor(0xE0, 0x20, 0x20));
    m_green = picture("imgGreen", QColor(0x20, 0xB0, 0x20));
    row->addWidget(m_red);
    row->addWidget(m_green);
    m_setLocalSet = new QPushButton(QStringLiteral("Pfad einstellen"), page);
    m_setLocalSet->setObjectName(QStringLiteral("btnSetLocalSetPath"));
    row->addWidget(m_setLocalSet);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    connect(m_setLocalSet, &QPushButton::clicked, this, &TfrmDiagnose::SetLocalSetPath);
    return page;
}

// Cancelling the folder dialog, or not answering Yes to the warning, leaves the registry
// untouched. The dialog starts at the folder that is in force now, even when this is just the
// fallback.
void TfrmDiagnose::SetLocalSetPath()
{
    TkxPathDialog dialog;
    dialog.SetSelectedItem(m_localSetFolder);
    if (!dialog.Execute(this))
        return;
    // The warning concerns other applications that already use the entry, so it is left out while
    // there is no entry. No is the default answer.
    if (!m_localSetMissing &&
        CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Bitte beachten Sie, daß in diesem Pfad auch andere Anwendungen Ihre "
                                           "Einstellungen abspeichern. Wenn SIe diesen Pfad ändern, dann können diese "
                                           "Anwendungen möglicherweise die entsprechenden Einstellungen nicht mehr "
                                           "laden. Wollen Sie den Pfad sicher ändern?"),
                            pbYes | pbNo, prNo) != prYes)
        return;
    WriteLocalSettingsEntry(dialog.SelectedItem());
    // Everything is loaded again, not just the picture, because the new path also shows up in the
    // macro lines below the program settings and may show up in the registry dump.
    LoadDiagnosis();
}

// Can be called repeatedly: each loader empties its widget first, and the tab of the program
// settings is added or removed to match the file.
void TfrmDiagnose::LoadDiagnosis()
{
    // Without the registry's "Local Settings" entry the local settings fall back to a folder of
    // the program's choosing: red until the entry is written.
    m_localSetFolder = PathMacroFolder(QStringLiteral("%LOCALSET%"));
    m_localSetMissing = LocalSettingsEntry().isEmpty();
    m_red->setVisible(m_localSetMissing);
    m_green->setVisible(!m_localSetMissing);
    // A missing file empties the memo, so that no text of an earlier load stays on the page.
    m_ini->setPlainText(QFileInfo::exists(m_setup.UserSettingsFile) ? FileText(m_setup.UserSettingsFile) : QString());
    LoadInstallHistory();
    LoadRegistryDump();
    LoadSystemFolders();
    // The program settings with the folders its macros stand for.
    const int setPage = m_pages->indexOf(m_set);
    if (QFileInfo::exists(m_setup.ProgramSettingsFile)) {
        QString text = FileText(m_setup.ProgramSettingsFile);
        // Without this line end the dashes would be joined to the last line of a file that doesn't
        // end with one.
        if (!text.endsWith(QLatin1Char('\n')))
            text += QStringLiteral("\r\n");
        text += QStringLiteral("----------------------------\r\n%APPL%=") + PathMacroFolder(QStringLiteral("%APPL%")) +
                QStringLiteral("\r\n%TEMP%=") + PathMacroFolder(QStringLiteral("%TEMP%")) +
                QStringLiteral("\r\n%LOCALSET%=") + PathMacroFolder(QStringLiteral("%LOCALSET%"));
        m_set->setPlainText(text);
        if (setPage < 0)
            m_pages->insertTab(1, m_set, QStringLiteral("SET-Datei"));
    } else if (setPage >= 0) {
        // QTabWidget takes the page out without deleting it, so a later load can insert the same
        // memo again.
        m_pages->removeTab(setPage);
    }
}

// The file counts its installations from 1 and numbers the keys, while the table counts rows from
// 0: i = 2 reads PrgVersion2, DateTime2 and so on and fills row 1. Without a file, or with a count
// of 0, the table stays empty.
void TfrmDiagnose::LoadInstallHistory()
{
    m_history->setRowCount(0);
    if (!QFileInfo::exists(m_setup.HistoryFile))
        return;
    TKX_IniFile ini;
    ini.Load(m_setup.HistoryFile);
    const int count = ini.ReadInteger(QStringLiteral("System"), QStringLiteral("Count"), 0);
    const QString section = QStringLiteral("Installation");
    for (int i = 1; i <= count; ++i) {
        auto value = [&](const char *key) { return ini.ReadString(section, QLatin1String(key) + QString::number(i)); };
        const double date = InstallDateOf(value("DateTime"));
        // An unreadable date comes back as 0 and leaves the cell blank instead of showing the day
        // that 0 stands for.
        const QStringList cells = {value("PrgVersion"),     date > 0 ? DateTimeToStr(date) : QString(),
                                   value("WindowsVersion"), value("ServicePack"),
                                   value("Username"),       value("RegisteredUser"),
                                   value("RegisteredCompany")};
        m_history->insertRow(i - 1);
        for (int column = 0; column < cells.size(); ++column)
            m_history->setItem(i - 1, column, new QTableWidgetItem(cells[column]));
    }
}

// Shows the direct subkeys of two registry keys with their values; deeper levels are not followed.
void TfrmDiagnose::LoadRegistryDump()
{
    m_registry->clear();
    // Assigning the list drops the lines of an earlier load, including the folder lines, which
    // LoadSystemFolders adds again afterwards.
    m_report = {QString(), QStringLiteral("Registry"), QStringLiteral("--------"), QString()};
    TKX_Registry registry;
    // The filter sees the bare name of a subkey, not its path; a refused subkey appears neither in
    // the tree nor in the report.
    auto dump = [this, &registry](const QString &key, const std::function<bool(const QString &)> &take) {
        for (const QString &sub : registry.SubKeys(key)) {
            if (!take(sub))
                continue;
            const QString path = key + QLatin1Char('\\') + sub;
            auto *top = new QTreeWidgetItem(m_registry, {sub});
            m_report << sub;
            for (const QString &name : registry.ValueNames(path)) {
                QString value = registry.ReadString(path, name).value_or(QString());
                // An empty text may mean that the value is a number, so it is read a second time
                // as one and shown in decimal. If that gives nothing either, the line ends after
                // the equals sign.
                if (value.isEmpty())
                    if (const std::optional<qint64> number = registry.ReadInteger(path, name))
                        value = QString::number(*number);
                new QTreeWidgetItem(top, {name, value});
                m_report << QStringLiteral("      ") + name + QLatin1Char('=') + value;
            }
            // Keys that hold values are shaded, as the support staff know them.
            if (top->childCount() > 0)
                for (int column = 0; column < 2; ++column)
                    top->setBackground(column, QColor(0xC0, 0xDC, 0xC0));
        }
    };
    dump(QLatin1String(kRegMakerKey), [](const QString &) { return true; });
    // The comparison is made in upper case and looks for a part of the name, so both "Shell
    // Folders" and "User Shell Folders" are taken.
    dump(QLatin1String(kRegExplorerKey),
         [](const QString &sub) { return sub.toUpper().contains(QLatin1String("SHELL FOLDERS")); });
    m_report << QString() << QString();
    // The tree is opened before the column is measured, because the width is taken from the rows
    // that are laid out, and closed branches would not count.
    m_registry->expandAll();
    m_registry->resizeColumnToContents(0);
}

// Must follow LoadRegistryDump: it appends to m_report without clearing it.
void TfrmDiagnose::LoadSystemFolders()
{
    m_folders->clear();
    m_report << QStringLiteral("Systemordner") << QStringLiteral("------------");
    for (const FolderRow &row : kFolderRows) {
        // Qt gives an empty path when it can't determine a location; the row is still shown, with
        // nothing after the equals sign in the report.
        const QString path = QStandardPaths::writableLocation(row.location);
        new QTreeWidgetItem(m_folders, {QString::fromUtf8(row.name), path});
        m_report << QStringLiteral("      ") + QString::fromUtf8(row.name) + QLatin1Char('=') + path;
    }
    m_folders->resizeColumnToContents(0);
}

// The history file is read from disk again in its raw form, because the table shows just chosen
// values of it. If it is missing, its part is left out; the other three parts stay in place even
// when they are empty.
QString TfrmDiagnose::BuildReportText() const
{
    QStringList parts;
    if (QFileInfo::exists(m_setup.HistoryFile))
        parts << FileText(m_setup.HistoryFile);
    parts << m_ini->toPlainText() << m_set->toPlainText() << m_report.join(QStringLiteral("\r\n"));
    return parts.join(QStringLiteral("\r\n\n\n"));
}

bool TfrmDiagnose::SendMail()
{
    TKX_MailMessage mail;
    mail.To = m_setup.MailAddress;
    mail.Subject = QStringLiteral("Diagnose Report");
    mail.Body = BuildReportText() + QStringLiteral("\r\n");
    QString error;
    if (HandOffMail(mail, &error))
        return true;
    CurrentPrompt().Ask(pkWarning, QStringLiteral("Fehler bei Aufruf des Mail Programmes !!!"), pbOK, prOK);
    return false;
}

// The dialog is modal and lives on the stack, so this returns when the user has closed it.
void ExecuteDiagnosis(TfrmHaupt &main)
{
    // An edit still open in the current plan is ended before the dialog takes over the input; with
    // no plan open there is nothing to end.
    if (TfrmPlan *plan = main.CurrentPlanForm())
        plan->PlanCommands().EndEditing();
    TKX_ProgramState &state = main.State();
    TKX_DiagnosisSetup setup;
    setup.Caption = QStringLiteral("Diagnose");
    setup.UserSettingsFile = state.UserSettings.FileName();
    setup.ProgramSettingsFile = state.ProgramSettings.FileName();
    // The history carries the base name of the program and lies in its folder, so a renamed
    // program looks for a file of the new name.
    setup.HistoryFile = QDir(ProgramFolder()).filePath(ProgramBaseName() + QStringLiteral(".ihs"));
    setup.MailAddress = state.Contacts.SupportMail;
    TfrmDiagnose dialog(setup, &main);
    dialog.exec();
}
