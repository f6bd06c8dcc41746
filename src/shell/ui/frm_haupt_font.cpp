// The font tool bar on the active plan's texts.
#include "shell/ui/frm_haupt.h"

#include "document/bars/calendar_field.h"
#include "document/plan/bar_document.h"
#include "foundation/color_table.h"
#include "platform/ui/grid_rich_edit.h"
#include "shell/program_state.h"
#include "shell/ui/frm_plan.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/table_coupling.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QTextCharFormat>

#include <cmath>

// Ties each control of the bar to FontBarChanged together with the part it stands for, so one
// method handles every control and knows which attribute the user touched. Call it once per
// window: a second call would connect the lambdas again, and each click would then be applied
// twice.
void TfrmHaupt::HookFontBar()
{
    // Only what the user picks or types counts ("activated", not "changed"): the bar also
    // changes while it shows the font of a selection, and that must not flow back.
    connect(m_bfcFontName, &QComboBox::activated, this, [this] { FontBarChanged(FontBarPart::Name); });
    connect(m_bcFontSize, &QComboBox::activated, this, [this] { FontBarChanged(FontBarPart::Size); });
    // A size typed by hand need not be an entry of the list, so Enter in the edit field counts as
    // well.
    connect(m_bcFontSize->lineEdit(), &QLineEdit::returnPressed, this, [this] { FontBarChanged(FontBarPart::Size); });
    connect(m_bccFontColor, &QComboBox::activated, this, [this] { FontBarChanged(FontBarPart::Color); });
    const std::pair<QAction *, FontBarPart> buttons[] = {
        {bbFontBold, FontBarPart::Bold},          {bbFontItalic, FontBarPart::Italic},
        {bbFontUnderline, FontBarPart::Underline}, {bbAlignLeft, FontBarPart::AlignLeft},
        {bbAlignCenter, FontBarPart::AlignCenter}, {bbAlignRight, FontBarPart::AlignRight},
    };
    for (const auto &[action, part] : buttons) {
        // A plain copy, because a lambda cannot capture a structured binding by name before C++20.
        const FontBarPart which = part;
        connect(action, &QAction::triggered, this, [this, which] { FontBarChanged(which); });
    }
}

TKX_Font TfrmHaupt::FontFromBar() const
{
    TKX_Font font;
    font.Name = m_bfcFontName->currentFont().family();
    const int size = m_bcFontSize->currentText().toInt();
    // Text that is no whole number gives 0 with toInt ("abc", but also "10.5"), and the font then
    // keeps the size it was constructed with.
    if (size > 0)
        font.Size = size;
    font.Color = TColor(m_bccFontColor->currentData().toLongLong());
    font.Style = (bbFontBold->isChecked() ? fsBold : 0) | (bbFontItalic->isChecked() ? fsItalic : 0) |
                 (bbFontUnderline->isChecked() ? fsUnderline : 0);
    return font;
}

// Applies a change of the bar in one of two ways: to the selection while a cell's text is being
// edited, otherwise as a whole font through ApplyCellFont. Without a plan window, or with a
// read-only plan, nothing happens.
void TfrmHaupt::FontBarChanged(FontBarPart part)
{
    TfrmPlan *window = CurrentPlanForm();
    if (!window || window->BarDocument().IsReadOnly())
        return;
    TKX_TableCoupling &table = window->Chart().TableCoupling();
    TKX_GridRichEdit *editor = window->Table().InplaceRichEditor();
    const TKX_Font font = FontFromBar();

    if (table.IsCellTextEditing() && editor && editor->isVisible()) {
        // Only the attribute that changed goes to the editor's selection.
        QTextCharFormat format;
        // The format starts empty and gets a single property, so merging it leaves the rest alone:
        // bold on a selection with mixed sizes keeps those sizes.
        switch (part) {
        case FontBarPart::Name:
            format.setFontFamilies({font.Name});
            break;
        case FontBarPart::Size:
            format.setFontPointSize(font.Size);
            break;
        case FontBarPart::Color:
            format.setForeground(TColorToQColor(font.Color));
            break;
        case FontBarPart::Bold:
            format.setFontWeight(font.IsBold() ? QFont::Bold : QFont::Normal);
            break;
        case FontBarPart::Italic:
            format.setFontItalic(font.IsItalic());
            break;
        case FontBarPart::Underline:
            format.setFontUnderline(font.IsUnderline());
            break;
        case FontBarPart::AlignLeft:
            // Alignment belongs to the paragraph and not to the character format, so these cases
            // return before the merge.
            editor->setAlignment(Qt::AlignLeft);
            return;
        case FontBarPart::AlignCenter:
            editor->setAlignment(Qt::AlignHCenter);
            return;
        case FontBarPart::AlignRight:
            editor->setAlignment(Qt::AlignRight);
            return;
        }
        editor->mergeCurrentCharFormat(format);
        return;
    }
    // Outside text editing the font built from the bar carries no alignment, so there is nothing
    // to apply.
    if (part == FontBarPart::AlignLeft || part == FontBarPart::AlignCenter || part == FontBarPart::AlignRight)
        return;

    // Announced (one undo step) only when a value took a font it did not have.
    const bool changed = table.ApplyCellFont(font);
    // Only name, size and bold lead to a new row height; colour, italic and underline leave the
    // row as it is.
    if (part == FontBarPart::Name || part == FontBarPart::Size || part == FontBarPart::Bold)
        table.AdjustRowHeight(window->Table().Row(), false, false);
    window->Table().viewport()->update();
    if (changed)
        window->BarDocument().DocumentChanged();
}

void TfrmHaupt::MirrorFieldFont(const TKX_CalendarField *value)
{
    // Without a field the bar shows the program's standard font.
    if (!value) {
        ShowFontInBar(m_state.StandardFont);
        return;
    }
    TKX_Font font;
    font.Name = value->FontName();
    font.Size = value->FontSize();
    font.Color = value->FontColor();
    // Only the three styles that have a button pass; other bits are masked out.
    font.Style = value->FontStyle() & (fsBold | fsItalic | fsUnderline);
    ShowFontInBar(font);
}

void TfrmHaupt::MirrorRichSelection(const QTextCharFormat &format, Qt::Alignment alignment)
{
    TKX_Font font;
    const QStringList families = format.fontFamilies().toStringList();
    font.Name = families.isEmpty() ? QStringLiteral("Arial") : families.first();
    // The bar works with whole sizes: 10.5 becomes 11, and a format without a point size gives 0.
    font.Size = int(std::lround(format.fontPointSize()));
    font.Color = QColorToTColor(format.foreground().color());
    // Weights below QFont::Bold, such as demi-bold, show as not bold.
    font.Style = (format.fontWeight() >= QFont::Bold ? fsBold : 0) | (format.fontItalic() ? fsItalic : 0) |
                 (format.fontUnderline() ? fsUnderline : 0);
    ShowFontInBar(font);
    // setChecked raises toggled but not triggered, so showing the alignment does not come back
    // through FontBarChanged.
    bbAlignLeft->setChecked(alignment & Qt::AlignLeft);
    bbAlignCenter->setChecked(alignment & Qt::AlignHCenter);
    bbAlignRight->setChecked(alignment & Qt::AlignRight);
}
