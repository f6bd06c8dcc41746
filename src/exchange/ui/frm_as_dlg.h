#pragma once

#include "exchange/as_transfer.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class TAS_ASInterface;
struct TAS_EnterpriseAddress;
class TKX_BarDocument;
class TKX_BarNode;

// The enterprise search: enterprises by craft in a region, found through the outside firm's
// search library. In search mode the user only looks; in import mode OK attaches the chosen
// enterprise to the bar the user works on.
class TfrmASDlg : public QDialog
{
    Q_OBJECT
public:
    enum Mode { dmSearch = 0, dmImport = 1 };
    enum CraftListMode { cmOneCraft = 0, cmCraftList = 1 };

    // Binds the library of the file; when that fails the dialog opens on its messages.
    explicit TfrmASDlg(const QString &libraryFile, QWidget *parent = nullptr);
    ~TfrmASDlg() override;

    TAS_ASInterface &Interface() const { return *m_interface; }

    void SetDialogMode(int mode);
    int DialogMode() const { return m_mode; }
    void SetCraftListMode(int mode);
    int CraftListMode() const { return m_craftListMode; }
    // Puts the text into the craft field and, when it is new, into the list.
    void SetCraft(const QString &text);
    // Country, postal code and town joined by ";", and split again (at ";" only).
    QString GetLocationText() const;
    void SetLocationText(const QString &text);
    // The enterprise of the selected result line; null without one.
    const TAS_EnterpriseAddress *GetSelectedEnterprise() const;
    QString Country() const;
    QString PostalCode() const;
    QString Town() const;
    int Logic() const { return m_logic; }
    int CraftSchema() const { return m_craftSchema; }

    // Runs the search as the button does.
    void StartSearch();

    // ---- opening from the main window ----------------------------------------------------------
    struct Start {
        Mode DialogMode = dmSearch;
        QString LibraryFile;
        QString PartnerKey;
        TAS_UserAddressLines UserAddress;
        QString SystemCountry;
        // The active plan and the bar its chart's popup was last opened for; null without.
        TKX_BarDocument *Document = nullptr;
        TKX_BarNode *Bar = nullptr;
        // Repaints the plan's window (chart, table and ruler) once the dialog is gone.
        std::function<void()> RefreshWindow;
    };
    // Opens the dialog for the main window's search commands, attaches the chosen enterprise on
    // OK in import mode and tells the user when that failed.
    static void Open(const Start &start, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildForm();
    void UpdateSearchButton();
    void AddMessageLine(const QString &text);
    void ShowResultPage();
    void ShowMessagePage();
    // "Eintag hinzufügen": the field's text into the list when it is new.
    void AddCraftFromField();
    void DeleteCraft();
    // Enter in the craft field (and leaving it while the list is empty).
    void CraftEntered();
    void FocusAfterCraft();
    void ChooseLogic(bool andLogic);
    void ChooseSchema(bool asData);
    QStringList Crafts() const;

    std::unique_ptr<TAS_ASInterface> m_interface;
    int m_mode = dmSearch;
    int m_craftListMode = cmCraftList;
    int m_logic = 0;
    int m_craftSchema = 1;

    QLineEdit *m_edLand = nullptr;
    QLineEdit *m_edPLZ = nullptr;
    QLineEdit *m_edOrt = nullptr;
    QGroupBox *m_gbCrafts = nullptr;
    QLineEdit *m_edGewerk = nullptr;
    QToolButton *m_imgOptions = nullptr;
    QListWidget *m_lbxGewerke = nullptr;
    QPushButton *m_btnAddCraft = nullptr;
    QPushButton *m_btnDeleteCraft = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_resultPage = nullptr;
    QWidget *m_messagePage = nullptr;
    QPushButton *m_btnSearch = nullptr;
    QTreeWidget *m_lbxErgebnis = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QPushButton *m_btnCloseMessages = nullptr;
    QLabel *m_lblDLLVersion = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnOk = nullptr;
    QMenu *m_pmOptions = nullptr;
    QAction *m_miOr = nullptr;
    QAction *m_miAnd = nullptr;
    QAction *m_miASData = nullptr;
    QAction *m_miStlb = nullptr;
};
