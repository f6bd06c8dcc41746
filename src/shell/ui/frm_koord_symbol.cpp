/*
 * Lets the user choose a coordination symbol, made of a shape and a colour, and hands it over as
 * one text. TfrmKoordSymbol keeps the choice in m_shapeIndex and m_symbolColor; SetSymbolText
 * splits a text into them and GetSymbolText joins them again. Colours come from TKX_KoordColorBox,
 * whose ColorSelected signal redraws the shape previews, while an entry in the list of coordinated
 * trades sets shape and colour together. UsedColors must be filled before the dialog is shown,
 * because showEvent turns it into custom swatches. KoordSymbolPicture draws a symbol text as a
 * small icon for this list and the assistant's grid.
 */
#include "shell/ui/frm_koord_symbol.h"

#include "foundation/color_table.h"
#include "foundation/koord_symbol.h"
#include "shell/sige_coordination.h"
#include "shell/ui/dialog_parts.h"
#include "shell/ui/help_viewer.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
constexpr TColor kKoordSymbolGreyPen = 8421504;
// The position in this array is the position of the button, eight to a row: clRed at index 9 sits
// in the second row, second column.
constexpr std::array<TColor, TKX_KoordColorBox::kSlots> kKoordStandardColors = {
    clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
    clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};

QIcon KoordSwatch(TColor color, bool selected)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(TColorToQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(selected ? Qt::black : QColor(128, 128, 128));
    painter.drawRect(0, 0, 17, 17);
    // A second frame one pixel further in gives the selected swatch a black border two pixels
    // wide; the others have a single grey one.
    if (selected)
        painter.drawRect(1, 1, 15, 15);
    return QIcon(pixmap);
}
} // namespace

QPixmap KoordSymbolPicture(const QString &text)
{
    // Blank text gives a null pixmap, which callers test with isNull to leave out the icon.
    if (text.trimmed().isEmpty())
        return {};
    // Size 14 at position 1, 1 leaves a margin of one pixel in the 16 pixel picture.
    TKX_KoordSymbol symbol = TKX_KoordSymbol::CreateFromSpec(text, kKoordSymbolGreyPen, 14);
    symbol.SetLeft(1);
    symbol.SetTop(1);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    symbol.Paint(painter, symbol.BrushColor());
    return pixmap;
}

// ---- the colour box ---------------------------------------------------------------------------

TKX_KoordColorBox::TKX_KoordColorBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pscSymbolColor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Creates one block of buttons, stores them in the given array and appends the block to the
    // layout, so the order of the calls decides the order on screen. Both arrays must be filled
    // before ShowSwatches sets their icons.
    auto makeGrid = [this, layout](std::array<QToolButton *, kSlots> &buttons, const QString &name) {
        auto *grid = new QGridLayout;
        grid->setSpacing(2);
        for (int i = 0; i < kSlots; ++i) {
            auto *button = new QToolButton(this);
            button->setObjectName(name + QString::number(i));
            button->setAutoRaise(true);
            button->setIconSize(QSize(18, 18));
            grid->addWidget(button, i / 8, i % 8);
            buttons[size_t(i)] = button;
        }
        layout->addLayout(grid);
    };
    makeGrid(m_standardButtons, QStringLiteral("standardColor"));
    for (int i = 0; i < kSlots; ++i) {
        const TColor color = kKoordStandardColors[size_t(i)];
        connect(m_standardButtons[size_t(i)], &QToolButton::clicked, this, [this, color] { Pick(color); });
    }
    m_more = new QPushButton(QStringLiteral("&Weitere Farben ..."), this);
    m_more->setObjectName(QStringLiteral("btnMoreColors"));
    m_more->setToolTip(QStringLiteral("Auswahl weiterer Farben"));
    layout->addWidget(m_more);
    auto *customLabel = new QLabel(QStringLiteral("&Benutzerdefinierte Farben:"), this);
    layout->addWidget(customLabel);
    makeGrid(m_customButtons, QStringLiteral("customColor"));
    customLabel->setBuddy(m_customButtons[0]);
    for (int i = 0; i < kSlots; ++i) {
        // The slot number is captured rather than a colour, because m_custom is still being filled
        // while the box is in use. The size test covers slots without a colour.
        connect(m_customButtons[size_t(i)], &QToolButton::clicked, this, [this, i] {
            if (size_t(i) < m_custom.size())
                Pick(m_custom[size_t(i)]);
        });
    }
    connect(m_more, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(
            m_selected < 0 ? QColor(Qt::white) : TColorToQColor(m_selected), this, QStringLiteral("Farbe"));
        // An invalid colour means the colour dialog was cancelled; the selection stays as it was.
        if (!chosen.isValid())
            return;
        const TColor color = QColorToTColor(chosen);
        // Only a colour found in neither palette takes a custom slot. When all slots are taken the
        // colour is still picked, just without a swatch of its own.
        if (!IsStandardColor(color) && !IsCustomColor(color))
            AddCustomColor(color);
        Pick(color);
    });
    ShowSwatches();
}

bool TKX_KoordColorBox::IsStandardColor(TColor color) const
{
    return std::find(kKoordStandardColors.begin(), kKoordStandardColors.end(), color) != kKoordStandardColors.end();
}

bool TKX_KoordColorBox::IsCustomColor(TColor color) const
{
    return std::find(m_custom.begin(), m_custom.end(), color) != m_custom.end();
}

// Appends to the next free slot and answers false when there is none. It doesn't look for
// duplicates; the callers ask IsStandardColor and IsCustomColor first.
bool TKX_KoordColorBox::AddCustomColor(TColor color)
{
    if (m_custom.size() >= size_t(kSlots))
        return false;
    m_custom.push_back(color);
    ShowSwatches();
    return true;
}

// Moves the selection frame without a signal, so the dialog can set a colour without being called
// back; Pick is the variant that reports the choice.
void TKX_KoordColorBox::SetSelectedColor(TColor color)
{
    m_selected = color;
    ShowSwatches();
}

void TKX_KoordColorBox::Pick(TColor color)
{
    SetSelectedColor(color);
    Q_EMIT ColorSelected(color);
}

void TKX_KoordColorBox::ShowSwatches()
{
    for (int i = 0; i < kSlots; ++i) {
        const TColor color = kKoordStandardColors[size_t(i)];
        m_standardButtons[size_t(i)]->setIcon(KoordSwatch(color, color == m_selected));
        QToolButton *custom = m_customButtons[size_t(i)];
        const bool filled = size_t(i) < m_custom.size();
        custom->setEnabled(filled);
        // Testing filled first keeps the index inside m_custom, and it stops an empty slot, drawn
        // white, from looking selected when white is the chosen colour.
        custom->setIcon(KoordSwatch(filled ? m_custom[size_t(i)] : clWhite, filled && m_custom[size_t(i)] == m_selected));
    }
}

// ---- the dialog ---------------------------------------------------------------------------------

TfrmKoordSymbol::TfrmKoordSymbol(const TKX_KoordAssistTables *assistant, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKoordSymbol"));
    setWindowTitle(QStringLiteral("Koordination der Sicherheitseinrichtungen"));
    setProperty("helpContext", kHelpContext);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new TKX_TitlePanel(QStringLiteral("Koordinationssymbol auswählen"),
                                         QStringLiteral("Wählen Sie bitte das gewünschte Koordinationssymbol und die Farbe aus."), this));

    auto *middle = new QHBoxLayout;
    auto *shapes = new QGroupBox(QStringLiteral("Symbol"), this);
    auto *shapeGrid = new QGridLayout(shapes);
    struct Choice {
        const char *name;
        const char *caption;
        const char *image;
    };
    // Entry 0 belongs to shape -1, which stands for deleting the symbol; shape n is entry n + 1.
    // m_images and m_radios are shifted in the same way, and a further shape needs a further entry
    // here.
    const Choice choices[6] = {{"rbDelete", "&Löschen", "Image6"},        {"rbQuadrat", "&Quadrat", "Image1"},
                               {"rbQuadRund", "Quadrat &abgerundet", "Image2"}, {"rbDreieck", "&Dreieck", "Image3"},
                               {"rbKreis", "&Kreis", "Image4"},            {"rbRaute", "&Raute", "Image5"}};
    // The shapes first, "&Löschen" last, as the dialog lists them.
    for (int shape = -1; shape < koord_symbol_text::kShapeCount; ++shape) {
        const Choice &choice = choices[shape + 1];
        auto *image = new QLabel(shapes);
        image->setObjectName(QLatin1String(choice.image));
        image->setFixedSize(20, 20);
        // A QLabel has no clicked signal, so eventFilter turns a mouse release on the picture into
        // a choice.
        image->installEventFilter(this);
        auto *radio = new QRadioButton(QString::fromUtf8(choice.caption), shapes);
        radio->setObjectName(QLatin1String(choice.name));
        // Shape -1 goes to row kShapeCount, below the shapes, which take rows 0 to kShapeCount -
        // 1.
        const int gridRow = shape < 0 ? koord_symbol_text::kShapeCount : shape;
        shapeGrid->addWidget(image, gridRow, 0);
        shapeGrid->addWidget(radio, gridRow, 1);
        m_images[size_t(shape + 1)] = image;
        m_radios[size_t(shape + 1)] = radio;
        // clicked is raised by the user but not by setChecked, so ChooseShape and SetSymbolText
        // can check a button without coming back here.
        connect(radio, &QRadioButton::clicked, this, [this, shape] { ChooseShape(shape, false); });
    }
    middle->addWidget(shapes);
    auto *colourGroup = new QGroupBox(QStringLiteral("Farbe"), this);
    auto *colourLayout = new QVBoxLayout(colourGroup);
    m_colors = new TKX_KoordColorBox(colourGroup);
    colourLayout->addWidget(m_colors);
    middle->addWidget(colourGroup);
    layout->addLayout(middle);

    layout->addWidget(new QLabel(QStringLiteral("bereits koordinierte Sicherheitseinrichtungen"), this));
    m_coordinated = new QComboBox(this);
    m_coordinated->setObjectName(QStringLiteral("iedKoordGewerke"));
    layout->addWidget(m_coordinated);

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QHBoxLayout *buttons = AddOkCancelButtons(layout, this, ok, cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *help = new QPushButton(QStringLiteral("&Hilfe"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    buttons->addWidget(help);
    connect(help, &QPushButton::clicked, this, [this] { ShowFormHelp(this, 0); });

    connect(m_colors, &TKX_KoordColorBox::ColorSelected, this, [this](TColor color) {
        if (m_updating || color == m_symbolColor)
            return;
        m_symbolColor = color;
        ShowPreviews();
    });
    // While m_updating is set, index changes made by code, such as filling the list, don't replace
    // the current shape and colour.
    connect(m_coordinated, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_updating)
            TakeListEntry(index);
    });
    // Choosing the entry that is already current changes no index but still raises activated.
    // Without this the preselected first entry couldn't be taken over. For another entry both
    // handlers run, with the same result.
    connect(m_coordinated, &QComboBox::activated, this, [this](int index) { TakeListEntry(index); });

    ChooseShape(-1, false);
    FillCoordinationList(assistant);
    ShowPreviews();
}

void TfrmKoordSymbol::FillCoordinationList(const TKX_KoordAssistTables *assistant)
{
    m_coordinated->clear();
    if (!assistant)
        return;
    for (const TKX_KoordTradeRow *row : assistant->CoordinatedRows()) {
        const QString description =
            QStringList{row->Loesung, row->Gefahr, row->Taetigkeit, row->Gewerk}.join(QStringLiteral(" \\ "));
        const QPixmap picture = KoordSymbolPicture(row->Koordination);
        // The symbol text travels as item data, from which TakeListEntry reads it back.
        if (picture.isNull())
            m_coordinated->addItem(description, row->Koordination);
        else
            m_coordinated->addItem(QIcon(picture), description, row->Koordination);
    }
    // The popup height follows the number of all trades, not of the listed ones, within 1 to 20:
    // 35 trades give 20 lines, none gives 1.
    m_coordinated->setMaxVisibleItems(std::clamp(int(assistant->Trades().size()), 1, 20));
    m_coordinated->setCurrentIndex(m_coordinated->count() > 0 ? 0 : -1);
}

void TfrmKoordSymbol::SetSymbolText(const QString &text)
{
    m_shapeIndex = koord_symbol_text::ShapeOf(text);
    m_symbolColor = koord_symbol_text::ColorOf(text);
    // The shape must lie between -1 and kShapeCount - 1, as it indexes m_radios directly after the
    // shift by one.
    m_radios[size_t(m_shapeIndex + 1)]->setChecked(true);
    m_colors->SetSelectedColor(m_symbolColor);
    ShowPreviews();
}

QString TfrmKoordSymbol::GetSymbolText() const
{
    // A shape chosen before any colour is white, never the "no colour" value.
    return koord_symbol_text::Make(m_shapeIndex, m_symbolColor < 0 ? clWhite : m_symbolColor);
}

void TfrmKoordSymbol::ChooseShape(int shape, bool focus)
{
    m_shapeIndex = shape;
    QRadioButton *radio = m_radios[size_t(shape + 1)];
    // The radio buttons share one parent and are therefore exclusive: checking one unchecks the
    // rest. The previews need no redraw, since they show every shape in the same colour whichever
    // is chosen.
    radio->setChecked(true);
    if (focus)
        radio->setFocus();
}

void TfrmKoordSymbol::TakeListEntry(int index)
{
    // An emptied list reports index -1, which must not reset the choice.
    if (index < 0)
        return;
    SetSymbolText(m_coordinated->itemData(index).toString());
}

void TfrmKoordSymbol::ShowPreviews()
{
    // The previews are drawn in the chosen colour; white until one is chosen.
    const TColor fill = m_symbolColor < 0 ? clWhite : m_symbolColor;
    // Starts at 0, so the label beside the delete choice gets no preview.
    for (int shape = 0; shape < koord_symbol_text::kShapeCount; ++shape) {
        TKX_KoordSymbol symbol(16, TKX_KoordShape(shape), kKoordSymbolGreyPen, 2, 2);
        QPixmap pixmap(20, 20);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        symbol.Paint(painter, fill);
        // Painting must be finished before the pixmap is handed to the label.
        painter.end();
        m_images[size_t(shape + 1)]->setPixmap(pixmap);
    }
}

void TfrmKoordSymbol::showEvent(QShowEvent *event)
{
    // From here on, changes in the colour box and the list take effect.
    m_updating = false;
    // The caller sets UsedColors after construction, so the colours can be read only now. Entries
    // that aren't numbers are skipped, and the palette tests keep a repeated value or a second
    // showing from filling slots twice.
    for (const QString &value : UsedColors) {
        bool ok = false;
        const TColor color = TColor(value.toLongLong(&ok));
        if (ok && !m_colors->IsStandardColor(color) && !m_colors->IsCustomColor(color))
            m_colors->AddCustomColor(color);
    }
    m_colors->SetSelectedColor(m_symbolColor);
    ShowPreviews();
    QDialog::showEvent(event);
}

bool TfrmKoordSymbol::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int shape = -1; shape < koord_symbol_text::kShapeCount; ++shape)
            if (watched == m_images[size_t(shape + 1)]) {
                // A click on a picture acts like one on its radio button and also moves the focus
                // there; returning true ends the handling of the event.
                ChooseShape(shape, true);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}
