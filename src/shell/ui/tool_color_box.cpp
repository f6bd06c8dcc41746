/*
 * Offers the standard colours in a combo box, with a first entry that opens a colour dialog. The
 * entry data holds the colour, and -1 marks the dialog entry. A user's choice runs through Chosen
 * and ends in ValueChosen, while SetValue changes the selection without that signal.
 */
#include "shell/ui/tool_color_box.h"

#include "foundation/color_table.h"
#include "foundation/control_helpers.h"
#include "foundation/ui/dialog_parent.h"

#include <QPixmap>
#include <QPointer>

namespace
{
QIcon ToolColorSwatch(TColor color)
{
    QPixmap swatch(16, 16);
    swatch.fill(color == TColor(-1) ? QColor(Qt::white) : TColorToQColor(color));
    return QIcon(swatch);
}
} // namespace

TKX_ToolColorBox::TKX_ToolColorBox(QWidget *parent) : QComboBox(parent)
{
    // This default can be replaced; an empty answer means that no colour was chosen.
    ChooseColor = [this](TColor seed) -> std::optional<TColor> {
        // The tool window that holds the box may go while the dialog runs.
        const std::optional<QColor> chosen =
            ChooseColorGuarded(seed == TColor(-1) ? QColor(Qt::white) : TColorToQColor(seed), this);
        if (!chosen || !chosen->isValid())
            return std::nullopt;
        return QColorToTColor(*chosen);
    };
    FillStandard();
    connect(this, &QComboBox::activated, this, &TKX_ToolColorBox::Chosen);
}

// Clearing also drops the custom colours added since the last fill.
void TKX_ToolColorBox::FillStandard()
{
    m_setting = true;
    clear();
    addItem(QStringLiteral("(Auswahl Benutzerdefiniert)"), qint64(-1));
    for (const TKX_NamedColor &named : StandardColors())
        addItem(ToolColorSwatch(named.Color), QString::fromUtf8(named.Name), qint64(named.Color));
    m_setting = false;
}

void TKX_ToolColorBox::AddColor(TColor color)
{
    // Data is stored and searched as qint64, so a colour already listed is reused, not added
    // twice.
    if (findData(qint64(color)) < 0)
        addItem(ToolColorSwatch(color), QStringLiteral("(Benutzerdefiniert)"), qint64(color));
}

void TKX_ToolColorBox::SetValue(TColor color)
{
    m_setting = true;
    AddColor(color);
    setCurrentIndex(findData(qint64(color)));
    m_setting = false;
}

TColor TKX_ToolColorBox::Value() const
{
    return TColor(currentData().toLongLong());
}

void TKX_ToolColorBox::Chosen(int index)
{
    if (m_setting || index < 0)
        return;
    TColor color = TColor(itemData(index).toLongLong());
    if (color == TColor(-1)) {
        // The box may be destroyed while the dialog runs, so self is tested before any member is
        // touched again.
        const QPointer<TKX_ToolColorBox> self(this);
        const std::optional<TColor> picked = ChooseColor ? ChooseColor(SeedColor ? SeedColor() : TColor(-1))
                                                         : std::nullopt;
        if (!self || !picked)
            return;
        color = *picked;
        // Selects the picked colour in place of the dialog entry, so Value already matches when
        // the signal goes out.
        SetValue(color);
    }
    Q_EMIT ValueChosen(color);
}
