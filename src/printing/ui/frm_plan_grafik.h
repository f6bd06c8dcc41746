#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QToolButton;
class TKX_BarDocument;
class TKX_GraphicItem;
class TKX_GraphicList;

// "Plangrafiken": the plan's pictures, listed by title, edited one at a time (title, file,
// place from the chosen margins, size with the aspect ratio kept, grey scale). The dialog edits
// the plan's list in place; any end without OK puts back the pictures the plan had.
class TfrmPlanGrafik : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPlanGrafik(QWidget *parent = nullptr);
    ~TfrmPlanGrafik() override;

    // Binds the dialog to the plan; the first binding keeps copies of its pictures.
    void SetPlanForm(TKX_BarDocument &document);

    // Runs the dialog on the plan; true when it ended with OK (the plan then announces its
    // change).
    static bool ShowPlanGraphics(QWidget *parent, TKX_BarDocument &document);

    // The open-picture dialog: the chosen file, empty on Cancel. Replaceable for scripted runs.
    static std::function<QString(QWidget *parent, const QString &start)> AskPictureFile;
    // The filter of the open-picture dialog.
    static QString PictureFilter();

    TKX_GraphicItem *CurrentPicture() const;
    QListWidget &List() const { return *m_list; }

    void done(int result) override;

private:
    void RebuildList(int current);
    void ShowPicture(bool forceRefresh = false);
    void NewPicture();
    void DeletePicture();
    void BrowseFile();
    // A file typed or chosen for the current picture: loaded when it exists and differs.
    bool TakeFile(const QString &text);
    void TitleEdited(const QString &title);
    void SizeEdited(bool width);
    void PlaceEdited();
    void GrayEdited(bool grey);
    void EnableFields(bool enable);

    TKX_BarDocument *m_document = nullptr;
    std::unique_ptr<TKX_GraphicList> m_backup;
    bool m_backedUp = false;
    bool m_silent = false;
    QString m_shownFile;

    QListWidget *m_list = nullptr;
    QToolButton *m_new = nullptr;
    QToolButton *m_delete = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_path = nullptr;
    QToolButton *m_browse = nullptr;
    QSpinBox *m_top = nullptr;
    QComboBox *m_topRef = nullptr;
    QSpinBox *m_left = nullptr;
    QComboBox *m_leftRef = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QCheckBox *m_gray = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_size = nullptr;
};
