#pragma once

#include <QDialog>
#include <QList>
#include <QUrl>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Path favourites: folders at hand in the file dialogs, each kept as a shell link (".lnk") in
// the program's Recent folder, named after the favourite.

// The name of the standard project folder's favourite, made at start when it is missing.
inline const QString kStandardProjectFavorite = QStringLiteral("Standard Projektverzeichnis");

// Creates a favourite in the folder: a link to target named name (empty: the target's last
// component), dots made "_" and a number appended while the name is taken. The link file's path;
// empty when it could not be written.
QString CreatePathFavorite(const QString &folder, const QString &target, const QString &name);
// The favourites' folders as file-dialog side-bar entries, in name order; links that cannot be
// read or whose folder is gone are left out.
QList<QUrl> FavoriteSidebarUrls(const QString &folder);
// The favourite of the standard project folder, made when the Recent folder has none.
void EnsureStandardProjectFavorite(const QString &recentFolder, const QString &standardProject);

// The dialog that lists, adds, renames and deletes the favourites.
class TfrmFavorites : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFavorites(const QString &favoritesFolder, QWidget *parent = nullptr);

    // Fills the list from the folder.
    void LoadFavorites();
    // The list's columns: the name, the folder, the link file.
    QTreeWidget *List() const { return m_list; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *DeleteButton() const { return m_delete; }
    QPushButton *CloseButton() const { return m_close; }
    QPushButton *HelpButton() const { return m_help; }

    static constexpr int kHelpContext = 24000;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Add();
    void Delete();
    void Renamed(QTreeWidgetItem *item, int column);

    QString m_folder;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_help = nullptr;
    bool m_loading = false;
};
