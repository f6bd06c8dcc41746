/*
 * Shows the hints collected while loading a plan and offers the buttons that fit them. Fill turns
 * each hint into a grid row and a solution text at the same position, then gives all codes to
 * ForCodes, whose result decides which buttons are visible. Moving through the grid shows the
 * matching solution in the panel below. A button closes the form with its own number as modal
 * result, and GoesOn translates that number into whether loading continues.
 */
#include "shell/ui/frm_loading_error.h"

#include "document/plan/loading_error.h"
#include "foundation/control_helpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Texts longer than the form's table fields are cut to their size.
constexpr int kFieldLength = 250;

// These texts are named constants because several codes in SolutionText share each of them.
const QString kLinkSolution = QStringLiteral("Verknüpfung wird nicht erstellt, bestätigen Sie mit Ok.");
const QString kFrameSolution =
    QStringLiteral("Bestätigen Sie mit Ok, wenn Sie den Projektzeitrahmen anpassen möchten.");
const QString kStopSolution = QStringLiteral("Ladevorgang wird abgebrochen, bestätigen Sie mit Ok.");

// One such code among the hints sets Stops for the whole load, which makes Ok a mere
// acknowledgement.
bool IsStopCode(int code)
{
    return code == 11 || code == lecOpenFailed || code == lecUnknownFormat || code == lecFileMissing;
}

// Used for the icon colour and for the choice of buttons: a frame hint is what adds Cancel beside
// Ok when there is no lock.
bool IsFrameCode(int code)
{
    return code == lecBarStartOutsideFrame || code == lecBarEndOutsideFrame || code == lecFrameExceeded;
}

// The colour of a code's picture by what the hint is about.
QColor IconColor(int code)
{
    // This is a range test, made before the others, so every code up to lecLinkMultiBar gets the
    // link colour. Renumbering the codes would change the colours.
    if (code <= lecLinkMultiBar)
        return QColor(40, 90, 200); // links
    if (IsFrameCode(code))
        return QColor(150, 60, 170); // project frame
    if (IsStopCode(code))
        return QColor(200, 30, 30);
    if (code == lecReadOnly)
        return QColor(110, 110, 110);
    return QColor(220, 150, 0); // data taken over with a default
}

} // namespace

// ---- the choice ----------------------------------------------------------------------------------

TKX_LoadingErrorChoice TKX_LoadingErrorChoice::ForCodes(const std::vector<int> &codes, bool lockedElsewhere)
{
    // The flags are gathered over all codes first, so neither order nor repeated codes matter. A
    // frame hint alone gives Ok and Cancel; together with a stop code it gives only Ok. A
    // read-only hint without another computer's lock gives ReadOnly and Cancel. An empty list
    // leaves just Ok.
    TKX_LoadingErrorChoice choice;
    bool frame = false;
    bool lock = false;
    for (int code : codes) {
        choice.Stops = choice.Stops || IsStopCode(code);
        frame = frame || IsFrameCode(code);
        lock = lock || code == lecReadOnly;
    }
    // A lock (or a write-protected file) is answered by releasing it, reading only or stopping;
    // a hint about the project frame may be refused. Once the plan was not read there is nothing
    // to refuse: Ok only acknowledges.
    choice.Ok = !lock;
    // Releasing a lock that is not there would only read the plan again to the same hints.
    choice.Free = lock && lockedElsewhere;
    choice.ReadOnly = lock;
    // A lock brings Cancel even when a stop code is present. Since Ok is missing exactly when
    // there is a lock, at least one of the two is always offered.
    choice.Cancel = lock || (frame && !choice.Stops);
    return choice;
}

bool TKX_LoadingErrorChoice::GoesOn(int modalResult) const
{
    // A result counts only if its button was offered. Cancel, Retry and the 0 that QDialog returns
    // when closed with Escape fall to the default and end the load.
    switch (modalResult) {
    case TfrmLoadingError::mrOk:
        return Ok && !Stops;
    case TfrmLoadingError::mrFree:
        return Free;
    case TfrmLoadingError::mrReadOnly:
        return ReadOnly;
    default:
        return false;
    }
}

// ---- the form ------------------------------------------------------------------------------------

TfrmLoadingError::TfrmLoadingError(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLoadingError"));
    setWindowTitle(QStringLiteral("Ladeinformation"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = new QVBoxLayout(this);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lblError"));
    m_heading->setWordWrap(true);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    layout->addWidget(m_heading);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("dbgError"));
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Hinweis Nr"), QStringLiteral("Hinweis Text")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Long hints wrap instead of scrolling sideways: the text column stretches to the free width,
    // and the row heights below follow their contents.
    m_grid->setWordWrap(true);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->setColumnWidth(0, 24);
    QPalette gridPalette = m_grid->palette();
    gridPalette.setColor(QPalette::Base, LightBtnFaceColor(gridPalette.color(QPalette::Button)));
    m_grid->setPalette(gridPalette);
    layout->addWidget(m_grid, 1);

    m_solutionPanel = new QWidget(this);
    m_solutionPanel->setObjectName(QStringLiteral("pnlSolution"));
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // green set below would not appear.
    m_solutionPanel->setAutoFillBackground(true);
    QPalette green = m_solutionPanel->palette();
    green.setColor(QPalette::Window, QColor(200, 240, 200));
    green.setColor(QPalette::WindowText, QColor(0, 80, 0));
    m_solutionPanel->setPalette(green);
    auto *solutionLayout = new QHBoxLayout(m_solutionPanel);
    m_solution = new QLabel(m_solutionPanel);
    m_solution->setObjectName(QStringLiteral("lblSolution"));
    m_solution->setWordWrap(true);
    // Reserves three lines, as many as the line-broken text for lecReadOnly has. With a font
    // height of 15 pixels that is 45.
    m_solution->setMinimumHeight(m_solution->fontMetrics().height() * 3);
    solutionLayout->addWidget(m_solution);
    m_solutionPanel->hide();
    layout->addWidget(m_solutionPanel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // The order here is the order of the buttons from left to right. It differs from the numbering
    // of Result, so the array must not be indexed by position in this list.
    const struct {
        Result result;
        const char *name;
        QString caption;
    } specs[] = {
        {mrOk, "bbtOk", QStringLiteral("Ok")},
        {mrFree, "bbtFree", QStringLiteral("&Freigeben")},
        {mrReadOnly, "bbtReadOnly", QStringLiteral("Nur &Lesen")},
        {mrRetry, "bbtRetry", QStringLiteral("&Wiederholen")},
        {mrCancel, "bbtCancel", QStringLiteral("Abbrechen")},
    };
    for (const auto &spec : specs) {
        auto *button = new QPushButton(spec.caption, this);
        button->setObjectName(QLatin1String(spec.name));
        // Push buttons in a dialog are auto-default, so one with the focus would take over Enter.
        // Switched off, Enter is left to the button marked as default.
        button->setAutoDefault(false);
        // Copied into a local so that the lambda can hold it by value; the specs array is gone
        // once the constructor ends.
        const int result = spec.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(button);
        // Stored by result number, not by position: mrCancel is 2 and goes to slot 1, mrReadOnly
        // is 5 and goes to slot 4.
        m_buttons[spec.result - 1] = button;
    }
    Button(mrOk)->setDefault(true);
    // Wiederholen is never offered.
    Button(mrRetry)->hide();
    layout->addLayout(buttons);

    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { ShowSolutionOfCurrentRow(); });
    resize(560, 340);
}

// Result starts at 1 and the array at 0, hence the subtraction. It gives a button only after the
// constructor's loop has filled the array.
QPushButton *TfrmLoadingError::Button(Result result) const
{
    return m_buttons[result - 1];
}

// Chooses by code alone, independent of the hint's own text. An empty result has a meaning for the
// form: ShowSolutionOfCurrentRow keeps the panel hidden for it.
QString TfrmLoadingError::SolutionText(int code)
{
    switch (code) {
    case lecLinkToSelf:
    case lecLinkToOwnGroup:
    case lecLinkExists:
    case lecLinkRecursive:
    case lecLinkMultiBar:
    case lecLinkToFixedTarget:
        return kLinkSolution;
    case lecColumnValue:
        return QStringLiteral("Die Daten dieser Spalte(n) werden nicht geladen, der Ladevorgang wird aber "
                              "fortgesetzt. Bestätigen Sie mit Ok.");
    case lecProfileMissing:
        return QStringLiteral("Die Datei wird mit dem Standardprofil geöffnet, bestätigen Sie mit Ok.");
    case lecCalendarMissing:
        return QStringLiteral("Die Datei wird mit dem Standardkalender geöffnet, bestätigen Sie mit Ok.");
    case lecBarStartOutsideFrame:
    case lecBarEndOutsideFrame:
    case lecFrameExceeded:
        return kFrameSolution;
    case 11:
    case lecOpenFailed:
    case lecFileMissing:
        return kStopSolution;
    case lecReadOnly:
        return QStringLiteral("Freigeben - Gibt eine gesperrte Datei wieder frei.\r\n"
                              "Nur Lesen - Kein bearbeiten der Datei möglich.\r\n"
                              "Abbrechen - Ladevorgang wird abgebrochen.");
    case lecUnknownFormat:
        return QStringLiteral("?????");
    case lecWorkingTimeDiffers:
        return QStringLiteral("Die Arbeitszeit welche in der Plandatei gespeichert ist unterscheidet sich von der "
                              "Arbeitszeit welche in Ihrem Kalender eingetragen ist! Es wird die Arbeitszeit aus "
                              "dem Plan verwendet.");
    default:
        return QString();
    }
}

QPixmap TfrmLoadingError::CodeIcon(int code)
{
    // Outside this range the pixmap is null, and the row's first cell stays without a picture.
    if (code < 0 || code > 16)
        return QPixmap();
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(IconColor(code));
    // The half-pixel inset keeps the smoothed edge of the circle within the 16 by 16 pixels.
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont font = painter.font();
    // Two digits need a smaller font to fit the circle: code 9 is drawn at 10 pixels, code 10 at
    // 8.
    font.setPixelSize(code > 9 ? 8 : 10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(code));
    return icon;
}

// Rebuilds the rows, solutions, buttons and heading from the list. Row i, hint i and
// m_solutions[i] belong together, so all three must grow in the same pass.
void TfrmLoadingError::Fill(const TKX_LoadingErrorList &errors, const QString &fileName)
{
    // Changing rows can move the current cell and so emit currentCellChanged. The flag keeps the
    // panel from reading solutions while rows and texts are out of step.
    m_filling = true;
    m_grid->setRowCount(0);
    m_solutions.clear();
    std::vector<int> codes;
    bool lockedElsewhere = false;
    QFont bold = m_grid->font();
    bold.setBold(true);
    for (int i = 0; i < errors.Count(); ++i) {
        const TKX_LoadingError *error = errors.GetItem(i);
        const int code = error->Code;
        codes.push_back(code);
        lockedElsewhere = lockedElsewhere || error->IsLockedElsewhere();
        m_grid->insertRow(i);
        auto *icon = new QTableWidgetItem;
        icon->setData(Qt::DecorationRole, CodeIcon(code));
        m_grid->setItem(i, 0, icon);
        m_grid->setItem(i, 1, new QTableWidgetItem(QString::number(code)));
        auto *text = new QTableWidgetItem(error->Text.left(kFieldLength));
        text->setFont(bold);
        m_grid->setItem(i, 2, text);
        // Appended even when empty, as a skipped entry would shift the solutions of all later
        // rows.
        m_solutions << SolutionText(code).left(kFieldLength);
    }
    m_choice = TKX_LoadingErrorChoice::ForCodes(codes, lockedElsewhere);
    Button(mrOk)->setVisible(m_choice.Ok);
    Button(mrCancel)->setVisible(m_choice.Cancel);
    Button(mrFree)->setVisible(m_choice.Free);
    Button(mrReadOnly)->setVisible(m_choice.ReadOnly);
    // Ok is missing only for a lock, and a lock always brings Cancel, so the default is a visible
    // button in either case.
    QPushButton *defaultButton = m_choice.Ok ? Button(mrOk) : Button(mrCancel);
    defaultButton->setDefault(true);
    m_heading->setText((errors.Count() == 1
                            ? QStringLiteral("Beim laden der Datei <%1> wurde der folgende Hinweis erzeugt !!!")
                            : QStringLiteral("Beim laden der Datei <%1> wurden folgende Hinweise erzeugt !!!"))
                           .arg(fileName));
    // Cleared before the first row is selected, otherwise its solution would stay hidden.
    m_filling = false;
    if (m_grid->rowCount() > 0) {
        m_grid->setCurrentCell(0, 1);
        // Called directly too, because no signal comes if that cell was already the current one.
        ShowSolutionOfCurrentRow();
    }
}

// Hides the panel first, so each early return leaves it hidden: during filling, without a current
// row, or for a hint that has no solution text.
void TfrmLoadingError::ShowSolutionOfCurrentRow()
{
    m_solutionPanel->hide();
    if (m_filling)
        return;
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_solutions.size() || m_solutions[row].isEmpty())
        return;
    m_solution->setText(m_solutions[row]);
    m_solutionPanel->show();
}
