#pragma once

#include "foundation/types.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TKX_KoordAssistTables;

// A colour picker of a standard section (the sixteen standard font colours), a custom section of
// sixteen slots and a button that opens the colour dialog for any other colour.
class TKX_KoordColorBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlots = 16;
    explicit TKX_KoordColorBox(QWidget *parent = nullptr);

    // -1 when none is selected.
    TColor SelectedColor() const { return m_selected; }
    void SetSelectedColor(TColor color);
    bool IsStandardColor(TColor color) const;
    bool IsCustomColor(TColor color) const;
    // The custom slots filled so far, in slot order.
    const std::vector<TColor> &CustomColors() const { return m_custom; }
    // Fills the next free custom slot; false when all sixteen are taken.
    bool AddCustomColor(TColor color);
    QToolButton *StandardButton(int i) const { return m_standardButtons[size_t(i)]; }
    QToolButton *CustomButton(int i) const { return m_customButtons[size_t(i)]; }
    QPushButton *MoreButton() const { return m_more; }

Q_SIGNALS:
    // The user picked a colour (a swatch or the colour dialog).
    void ColorSelected(TColor color);

private:
    void Pick(TColor color);
    void ShowSwatches();

    std::array<QToolButton *, kSlots> m_standardButtons{};
    std::array<QToolButton *, kSlots> m_customButtons{};
    std::vector<TColor> m_custom;
    QPushButton *m_more = nullptr;
    TColor m_selected = TColor(-1);
};

// The dialog that picks the coordination symbol (shape and colour) of a health-and-safety
// plan's bars, or takes over the symbol of a facility that is coordinated already, or removes
// the symbol ("&Löschen").
class TfrmKoordSymbol : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 29000;
    // The assistant's tables give the list of coordinated facilities (none without them).
    explicit TfrmKoordSymbol(const TKX_KoordAssistTables *assistant, QWidget *parent = nullptr);

    // Presets shape and colour from a symbol text (an empty text: no symbol).
    void SetSymbolText(const QString &text);
    // Empty for no symbol, else the shape word, ";" and the colour in decimal.
    QString GetSymbolText() const;
    // The colour values (decimal texts) the plan's symbols use; set before the dialog shows.
    QStringList UsedColors;

    int ShapeIndex() const { return m_shapeIndex; }
    TColor SymbolColor() const { return m_symbolColor; }
    // The radio button of a shape; -1 gives "&Löschen".
    QRadioButton *ShapeButton(int shape) const { return m_radios[size_t(shape + 1)]; }
    // The click area beside a radio button (its preview picture).
    QLabel *ShapeImage(int shape) const { return m_images[size_t(shape + 1)]; }
    TKX_KoordColorBox *ColorBox() const { return m_colors; }
    QComboBox *CoordinatedList() const { return m_coordinated; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillCoordinationList(const TKX_KoordAssistTables *assistant);
    void ChooseShape(int shape, bool focus);
    void ShowPreviews();
    void TakeListEntry(int index);

    std::array<QRadioButton *, 6> m_radios{};
    std::array<QLabel *, 6> m_images{};
    TKX_KoordColorBox *m_colors = nullptr;
    QComboBox *m_coordinated = nullptr;
    int m_shapeIndex = -1;
    TColor m_symbolColor = TColor(-1);
    // Quiets the change events while the dialog is built.
    bool m_updating = true;
};

// The picture of a symbol text in a 16x16 square (the symbol of size 14 with a grey pen at 1,1);
// a null pixmap for an empty text.
QPixmap KoordSymbolPicture(const QString &text);
