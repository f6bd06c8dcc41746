/*
 * Builds the widget groups the exchange wizards have in common and moves values between those
 * widgets and the settings file. The builders name the widgets they create, parent them below the
 * dialog or page passed in, so that Qt releases them with it, and hand the pointers back as return
 * values, reference parameters or struct members. The button row has to be created with Add before
 * Apply can switch it. The CSV lists hold display texts, which CsvDelimiterOf turns into real
 * delimiters. SyncRecentFiles carries the entries of a recent-file box to or from one settings
 * section.
 */
#include "exchange/ui/wizard_parts.h"

#include "foundation/ini_file.h"
#include "foundation/ui/label_marks.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
const QString kWizTab = QStringLiteral("<TAB>");
const QString kWizCrLf = QStringLiteral("<CRLF>");
} // namespace

QLabel *WizardWrappedLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The first line stands at the label's top edge ("Übernahmeoptionen").
    KeepRoomForMarks(*label);
    return label;
}

QComboBox *WizardChoice(QWidget *parent, const char *name, const QStringList &entries, int chosen)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(entries);
    box->setCurrentIndex(chosen);
    return box;
}

QComboBox *WizardRecentBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Text confirmed with Enter does not join the list by itself; entries come from code such as
    // SyncRecentFiles.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the minimum length set next and not the longest entry, so a long path
    // cannot stretch the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(30);
    return box;
}

void AddWizardTitle(QWidget *dialog, QVBoxLayout *layout, const char *panelName, QLabel *&title, QLabel *&caption)
{
    auto *panel = new QFrame(dialog);
    panel->setObjectName(QLatin1String(panelName));
    panel->setFrameShape(QFrame::StyledPanel);
    // Without the fill the Base role would not show and the panel would keep the dialog's
    // background.
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    auto *panelLayout = new QVBoxLayout(panel);
    title = new QLabel(panel);
    title->setObjectName(QStringLiteral("lblTitle"));
    caption = WizardWrappedLabel(panel, "lblCaption");
    // Room for a description of two lines, whatever the page's text.
    caption->setMinimumHeight(2 * caption->fontMetrics().lineSpacing() + caption->contentsMargins().top());
    panelLayout->addWidget(title);
    panelLayout->addWidget(caption);
    layout->addWidget(panel);
}

// The four pointers are null until this has run, and Apply dereferences them.
void TKX_WizardButtons::Add(QWidget *dialog, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    auto button = [dialog](const QString &text, const char *name) {
        auto *made = new QPushButton(text, dialog);
        made->setObjectName(QLatin1String(name));
        return made;
    };
    Help = button(QStringLiteral("&Hilfe"), "btnHelp");
    Back = button(QStringLiteral("< &Zurück"), "btnBack");
    Next = button(QStringLiteral("&Weiter >"), "btnNext");
    // Enter presses this button unless another push button of the dialog has the focus.
    Next->setDefault(true);
    Cancel = button(QStringLiteral("Abbrechen"), "btnCancel");
    row->addWidget(Help);
    row->addStretch();
    row->addWidget(Back);
    row->addWidget(Next);
    row->addWidget(Cancel);
    layout->addLayout(row);
}

// The case of a letter is the new state, and a button whose letter is missing keeps its state.
// "Wza" enables Next and disables Back and Cancel, while Help stays as it was. If a letter occurs
// twice, the later one wins.
void TKX_WizardButtons::Apply(const QString &code)
{
    for (QChar c : code) {
        const bool on = c.isUpper();
        switch (c.toUpper().unicode()) {
        case u'W': Next->setEnabled(on); break;
        case u'Z': Back->setEnabled(on); break;
        case u'A': Cancel->setEnabled(on); break;
        case u'H': Help->setEnabled(on); break;
        // This sets a flag and touches no button: "Ac" leaves Cancel clickable, but a click then
        // asks for a stop.
        case u'C': CancelCloses = on; break;
        default: break;
        }
    }
}

// The page is appended to the stack, so its index is the number of pages added before it; the
// order of the calls decides the page numbers.
QWidget *AddProgressPage(QStackedWidget *pages, const char *pageName, const char *labelName, const char *barName,
                         QLabel *&label, QProgressBar *&bar)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QLatin1String(pageName));
    auto *box = new QVBoxLayout(page);
    label = WizardWrappedLabel(page, labelName);
    bar = new QProgressBar(page);
    bar->setObjectName(QLatin1String(barName));
    bar->setFormat(QStringLiteral("%p%"));
    bar->setValue(0);
    box->addWidget(label);
    box->addWidget(bar);
    box->addStretch();
    pages->addWidget(page);
    return page;
}

// The last argument of each WizardChoice call is a position in its list, so inserting or moving
// entries shifts the preselection. As it stands, the double quote, ";", "<CRLF>", "WAHR" and
// "FALSCH" are preselected.
TKX_CsvLayoutEdits AddCsvLayoutEdits(QWidget *page, QGridLayout *grid, const QString &blank)
{
    TKX_CsvLayoutEdits edits;
    edits.Quote = WizardChoice(page, "peCSVQuote", {QStringLiteral("\""), QStringLiteral("'"), QString()}, 0);
    edits.FieldDelimiter =
        WizardChoice(page, "peCSVFieldDelimiter", {QStringLiteral(","), QStringLiteral(";"), blank, kWizTab}, 1);
    edits.RecordDelimiter = WizardChoice(page, "peCSVRecordDelimiter",
                                         {QStringLiteral(","), QStringLiteral(";"), blank, kWizTab, kWizCrLf}, 4);
    edits.TrueString = WizardChoice(page, "peCSVTrueString", {QStringLiteral("WAHR"), QStringLiteral("TRUE")}, 0);
    edits.FalseString = WizardChoice(page, "peCSVFalseString", {QStringLiteral("FALSCH"), QStringLiteral("FALSE")}, 0);
    grid->addWidget(new QLabel(QStringLiteral("Feldbegrenzung"), page), 0, 0);
    grid->addWidget(edits.Quote, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Feldtrenner"), page), 1, 0);
    grid->addWidget(edits.FieldDelimiter, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Zeilentrenner"), page), 2, 0);
    grid->addWidget(edits.RecordDelimiter, 2, 1);
    auto *booleans = new QGroupBox(QStringLiteral("Feldbezeichner für Boolsche Ausdrücke"), page);
    auto *booleansLayout = new QGridLayout(booleans);
    booleansLayout->addWidget(new QLabel(QStringLiteral("Wahr"), booleans), 0, 0);
    booleansLayout->addWidget(edits.TrueString, 0, 1);
    booleansLayout->addWidget(new QLabel(QStringLiteral("Falsch"), booleans), 1, 0);
    booleansLayout->addWidget(edits.FalseString, 1, 1);
    // Column 2, spanning the three delimiter rows.
    grid->addWidget(booleans, 0, 2, 3, 1);
    return edits;
}

QString CsvDelimiterOf(const QString &shown)
{
    if (shown == kWizTab)
        return QStringLiteral("\t");
    // The result is a string of one null character, not an empty string, so its length is 1.
    if (shown == kWizCrLf)
        return QString(QChar(u'\0'));
    return shown;
}

// The extension must bring its own dot, because the old dot is cut off with the suffix. For
// "plan.csv" and ".kvd" the suffix has 3 characters, left(8 - 3 - 1) gives "plan" and the result
// is "plan.kvd". Only the last suffix goes: "a.b.csv" becomes "a.b.kvd". A dot in a folder name
// does not count, since QFileInfo looks at the file name alone.
QString WithExtension(const QString &name, const QString &extension)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    return base + extension;
}

void SyncRecentFiles(TKX_IniFile *settings, const QString &section, QComboBox &box, bool write)
{
    if (!settings)
        return;
    if (write) {
        // Reading stops at this number, so entries with higher numbers left from a longer list are
        // not picked up again.
        settings->WriteInteger(section, QStringLiteral("Count"), box.count());
        for (int i = 0; i < box.count(); ++i)
            if (!box.itemText(i).isEmpty())
                settings->WriteString(section, QString::number(i), box.itemText(i));
        settings->Save();
        return;
    }
    // Clearing the box and adding the first item both change the edit text, so it is saved here
    // and put back after the loop.
    const QString text = box.currentText();
    // Handlers connected to the box must not take the refill for a choice by the user. The earlier
    // blocking state is restored at the end, in case the caller had already blocked the signals.
    const bool blocked = box.blockSignals(true);
    box.clear();
    const int count = settings->ReadCount(section, QStringLiteral("Count"));
    for (int i = 0; i < count; ++i) {
        const QString name = settings->ReadString(section, QString::number(i));
        // The comparison is exact and case-sensitive, so two spellings of one path both stay.
        if (!name.isEmpty() && box.findText(name) < 0)
            box.addItem(name);
    }
    box.setEditText(text);
    box.blockSignals(blocked);
}
