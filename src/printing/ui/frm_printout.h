#pragma once

#include "platform/page_writer.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class TKX_BarDocument;
class TKX_PageView;

// What a preview shows and how it lays the printout out again.
struct TKX_PreviewSource {
    // The plan printed: its pictures and printed dates are edited from the preview.
    TKX_BarDocument *Document = nullptr;
    QString PlanFileName;
    // The plan's folder passed the write test: the printer of the preview is remembered in the
    // plan's print definition file when the preview goes away.
    bool FolderWritable = false;
    QString FormName;
    QString PrinterName; // empty: the default printer
    double Scaling = 1;  // the scaling the printout used (after fitting)
    // Lays the printout out again for a printer (its sheet); null when the sheet refuses the
    // form's margins (the caller has told the user; the old pages stay).
    std::function<std::unique_ptr<TKX_PageWriter>(const QString &printerName, double &scaling)> RunAgain;
    // Opens the print form editor on the printed form; true when the form may have changed
    // (the printout is then laid out again). Null: the editor cannot be reached.
    std::function<bool(QWidget *preview)> EditFormular;
};

// The print preview ("Druckvorschau"): the pages of one printout, page by page and zoomed, with
// printing (a page range and copies), PDF output and a change of printer, which lays the
// printout out again. A modeless window; it frees its pages when it closes, and goes itself once
// no dialog runs (one of its own may still wait for an answer when it is closed).
class TfrmPrintout : public QMainWindow
{
    Q_OBJECT
public:
    TfrmPrintout(QWidget *parent, std::unique_ptr<TKX_PageWriter> pages, TKX_PreviewSource source);
    ~TfrmPrintout() override;

    TKX_PageView &View() const { return *m_view; }
    const TKX_PageWriter &Pages() const { return *m_pages; }
    QAction *Action(const char *name) const;
    QComboBox &ZoomBox() const { return *m_zoom; }

    // Zoom to the whole page, as the preview opens (the settings' preview mode 1), or to 100 %.
    void ApplyPreviewMode(int mode);
    // The preview mode of the user's settings; mode 1 while the program has not said.
    static int SettingsPreviewMode();
    static std::function<int()> PreviewModeSetting;

    // The plan pictures that can be placed (loaded ones, by title) and the one waiting for its
    // click on the page (-1: none).
    QMenu &PictureMenu() const { return *m_pictureMenu; }
    int PlacingPicture() const { return m_placing; }
    // Starts placing the plan picture at the index: the next click on the page puts its top left
    // corner there and lays the printout out again.
    void StartPlacing(int pictureIndex);

    // The captions of the zoom box.
    static QStringList ZoomEntries();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildActions();
    void ShowPageInfo();
    void ShowCaptions();
    void ZoomChosen();
    void ZoomTo(double percent);
    void PrintPages();
    void WritePdf();
    void PrinterSettings();
    void RerunReport(const QString &printerName);
    void FillPictureMenu();
    void EditPlanPictures();
    void EditPrintDates();
    void PageClicked(QPointF pointMm);

    std::unique_ptr<TKX_PageWriter> m_pages;
    TKX_PreviewSource m_source;
    TKX_PageView *m_view = nullptr;
    QComboBox *m_zoom = nullptr;
    bool m_ownZoomChange = false;
    QLabel *m_pageInfo = nullptr;
    QLabel *m_printer = nullptr;
    QLabel *m_formular = nullptr;
    QLabel *m_scaling = nullptr;
    QMenu *m_pictureMenu = nullptr;
    int m_placing = -1;
};
