/*
 * Keeps favourite folders as link files in one folder and offers a dialog to edit them. The folder
 * itself is the only store: the dialog changes the link files and then calls LoadFavorites to read
 * the list anew, so a failed write, rename or deletion shows up as an unchanged list. LinkFiles
 * decides what counts as a favourite for both the dialog and the side bar, and the names made here
 * have to pass its one-dot test. The folder path is given its trailing slash first, since file
 * names are simply appended to it.
 */
#include "shell/ui/path_favourites.h"

#include "foundation/prompt.h"
#include "platform/shell_link.h"
#include "shell/ui/dialog_parts.h"
#include "shell/ui/folder_browser.h"
#include "shell/ui/help_viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
QString FavouriteFolderWithSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The first free name in the folder: the name, then name1, name2 ...
QString FreeLinkName(const QString &folder, const QString &name)
{
    // With Plan.lnk and Plan1.lnk in the folder, Plan becomes Plan2. The folder must already end
    // with a slash.
    QString candidate = name;
    for (int n = 1; QFileInfo::exists(folder + candidate + QStringLiteral(".lnk")); ++n)
        candidate = QStringLiteral("%1%2").arg(name).arg(n);
    return candidate;
}

// The link files the list shows: "*.lnk" with exactly one dot in the name, in name order.
QStringList LinkFiles(const QString &folder)
{
    QStringList files;
    // "Plan.lnk" passes, "Plan.v2.lnk" does not. LoadFavorites relies on this when it takes
    // everything before the first dot as the name.
    for (const QString &file :
         QDir(folder).entryList({QStringLiteral("*.lnk")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (file.count(QLatin1Char('.')) == 1)
            files.append(file);
    return files;
}
} // namespace

QString CreatePathFavorite(const QString &folder, const QString &target, const QString &name)
{
    QString kept = target;
    // A target given with a trailing separator still names its last folder.
    while (kept.size() > 1 && (kept.endsWith(QLatin1Char('/')) || kept.endsWith(QLatin1Char('\\'))))
        kept.chop(1);
    QString favorite = name;
    // The later of the two separators counts, as a path may mix them: "C:\Daten/Bau" gives "Bau".
    // Without a separator both searches return -1 and the whole text becomes the name.
    if (favorite.isEmpty())
        favorite = kept.mid(std::max(kept.lastIndexOf(QLatin1Char('/')), kept.lastIndexOf(QLatin1Char('\\'))) + 1);
    // A dot left in the name would make LinkFiles skip the new link.
    favorite.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString dir = FavouriteFolderWithSlash(folder);
    const QString file = dir + FreeLinkName(dir, favorite) + QStringLiteral(".lnk");
    return SaveShellLink(file, {kept, kept}) ? file : QString();
}

QList<QUrl> FavoriteSidebarUrls(const QString &folder)
{
    QList<QUrl> urls;
    const QString dir = FavouriteFolderWithSlash(folder);
    for (const QString &file : LinkFiles(dir)) {
        // The folder is read back from the link's working directory, here as in the dialog's list,
        // not from its target.
        const std::optional<TKX_ShellLink> link = LoadShellLink(dir + file);
        if (link && !link->WorkingDir.isEmpty() && QFileInfo(link->WorkingDir).isDir())
            urls.append(QUrl::fromLocalFile(link->WorkingDir));
    }
    return urls;
}

void EnsureStandardProjectFavorite(const QString &recentFolder, const QString &standardProject)
{
    // The test for the exact file name keeps repeated calls from adding numbered copies. A link
    // that exists is kept even if it leads to a different folder than standardProject.
    if (recentFolder.isEmpty() || standardProject.isEmpty() ||
        QFileInfo::exists(FavouriteFolderWithSlash(recentFolder) + kStandardProjectFavorite + QStringLiteral(".lnk")))
        return;
    CreatePathFavorite(recentFolder, standardProject, kStandardProjectFavorite);
}

TfrmFavorites::TfrmFavorites(const QString &favoritesFolder, QWidget *parent)
    : QDialog(parent), m_folder(FavouriteFolderWithSlash(favoritesFolder))
{
    setObjectName(QStringLiteral("frmFavorites"));
    setWindowTitle(QStringLiteral("Pfadfavoriten"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new TKX_TitlePanel(
        QStringLiteral("Pfadfavoriten bearbeiten"),
        QStringLiteral("Wählen Sie hier Ihre bevorzugten Pfade aus. Die Pfade können Sie dann bei Datei öffnen oder "
                       "Datei speichern unter \"Verlauf\" auswählen."),
        this));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvFavorites"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Pfad"), QStringLiteral("Datei")});
    m_list->header()->setSectionsClickable(true);
    // The view does not sort by itself. A click on a header sorts once, in the handler below, and
    // the next LoadFavorites brings back the folder's name order.
    m_list->setSortingEnabled(false);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Hin&zu"), this);
    m_add->setObjectName(QStringLiteral("bbtAdd"));
    m_delete = new QPushButton(QStringLiteral("&Löschen"), this);
    m_delete->setObjectName(QStringLiteral("bbtDel"));
    m_close = new QPushButton(QStringLiteral("&Schließen"), this);
    m_close->setObjectName(QStringLiteral("btnOk"));
    m_help = new QPushButton(QStringLiteral("&Hilfe"), this);
    m_help->setObjectName(QStringLiteral("btnHelp"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_help);
    layout->addLayout(buttons);
    // In a QDialog the Enter key can click an auto-default button, which would get in the way of
    // typing a new name in the list.
    for (QPushButton *button : {m_add, m_delete, m_close, m_help})
        button->setAutoDefault(false);
    resize(560, 340);

    connect(m_add, &QPushButton::clicked, this, [this] { Add(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_help, &QPushButton::clicked, this, [this] { ShowFormHelp(this, 0); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_delete->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) { Renamed(item, column); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Sorted by the clicked column, letter case ignored.
        QList<QTreeWidgetItem *> items;
        while (m_list->topLevelItemCount() > 0)
            items.append(m_list->takeTopLevelItem(0));
        // The items are out of the tree while they are sorted and are handed back afterwards. The
        // stable sort keeps the previous order among equal texts, so clicking Name and then Pfad
        // leaves equal paths ordered by name.
        std::stable_sort(items.begin(), items.end(), [column](QTreeWidgetItem *a, QTreeWidgetItem *b) {
            return a->text(column).compare(b->text(column), Qt::CaseInsensitive) < 0;
        });
        m_list->addTopLevelItems(items);
    });
    setProperty("helpContext", kHelpContext);
    LoadFavorites();
}

void TfrmFavorites::LoadFavorites()
{
    // Setting texts and flags on an item raises itemChanged just as a user's edit does. The flag
    // makes Renamed ignore these changes; without it, filling the list would start renames.
    m_loading = true;
    m_list->clear();
    for (const QString &file : LinkFiles(m_folder)) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, file.left(file.indexOf(QLatin1Char('.'))));
        const std::optional<TKX_ShellLink> link = LoadShellLink(m_folder + file);
        // A link that cannot be read stays in the list with an empty path, so it can still be
        // deleted here, while the side bar leaves it out.
        item->setText(1, link ? link->WorkingDir.left(260) : QString());
        // Delete and Renamed find the file through this column, because the caption in column 0
        // may already have been edited.
        item->setText(2, m_folder + file);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_delete->setEnabled(!m_list->selectedItems().isEmpty());
    m_loading = false;
}

void TfrmFavorites::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_close->setFocus();
}

void TfrmFavorites::Add()
{
    TkxPathDialog dialog;
    dialog.Title = QStringLiteral("Bitte wählen Sie den gewünschten Pfad aus.");
    dialog.SetSelectedItem(QString());
    if (!dialog.Execute(this))
        return;
    CreatePathFavorite(m_folder, dialog.SelectedItem(), QString());
    LoadFavorites();
}

void TfrmFavorites::Delete()
{
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    // An unanswered question counts as No. Deleting removes the link file, not the folder it leads
    // to.
    if (CurrentPrompt().Ask(pkConfirmation,
                            QStringLiteral("Möchten Sie den Pfadfavoriten <%1> wirklich löschen ?").arg(item->text(0)),
                            pbYes | pbNo, prNo) == prYes)
        QFile::remove(item->text(2));
    LoadFavorites();
}

void TfrmFavorites::Renamed(QTreeWidgetItem *item, int column)
{
    if (m_loading || column != 0)
        return;
    // The texts are copied out first: LoadFavorites clears the list and with it deletes the item.
    QString caption = item->text(0);
    caption.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString oldFile = item->text(2);
    // An unchanged name has to stop here. FreeLinkName would find the favourite's own file, take
    // the name as used and turn Plan into Plan1. The reload also puts back a caption that was
    // emptied.
    if (caption.isEmpty() || m_folder + caption + QStringLiteral(".lnk") == oldFile) {
        LoadFavorites();
        return;
    }
    const QString name = FreeLinkName(m_folder, caption);
    const QString newFile = m_folder + name + QStringLiteral(".lnk");
    QFile::rename(oldFile, newFile);
    // The list shows what the folder holds, whether the rename went through or not.
    LoadFavorites();
}
