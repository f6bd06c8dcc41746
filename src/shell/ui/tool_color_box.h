#pragma once

#include "foundation/types.h"

#include <QComboBox>

#include <functional>
#include <optional>

// The colour picker of the tool windows: "(Auswahl Benutzerdefiniert)" (-1, which opens the
// colour dialog), the 20 standard colours with their German names, and other colours of the plan
// as "(Benutzerdefiniert)", each once.
class TKX_ToolColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TKX_ToolColorBox(QWidget *parent = nullptr);

    // Back to the custom-choice entry and the standard colours.
    void FillStandard();
    // Adds a colour not listed yet as "(Benutzerdefiniert)".
    void AddColor(TColor color);
    // Shows the colour (added when it is not listed); no ValueChosen.
    void SetValue(TColor color);
    TColor Value() const;

    // The colour dialog, seeded with a colour; no answer when it was cancelled. Replaceable.
    std::function<std::optional<TColor>(TColor seed)> ChooseColor;
    // The colour the dialog starts from when the user picks the custom entry.
    std::function<TColor()> SeedColor;

Q_SIGNALS:
    // The user chose a colour (the custom entry resolved through the dialog).
    void ValueChosen(TColor color);

private:
    void Chosen(int index);
    bool m_setting = false;
};
