/*
 * Puts a style onto bars of a plan. The plan first receives its own copy of the style, then each
 * bar is dated if need be, filled with the column presets, turned into a milestone where the style
 * says so, and marked with the style's serial. The order matters: presets overwrite the default
 * dates, and the serial has to come after every other change to the bar. One change object spans
 * the whole run and gathers whether anything changed.
 */
#include "document/styles/style_apply.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "document/profiles/profil_field.h"
#include "document/styles/style.h"
#include "document/styles/style_list.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"

#include <cmath>
#include <memory>

namespace
{

// Styles cannot be copied as a whole, so the values are carried over one by one; a new field of
// the style has to be added here too. The copy has no group yet, so its setters repaint nothing.
std::unique_ptr<TKX_Style> CopyOfStyle(const TKX_Style &style)
{
    auto copy = std::make_unique<TKX_Style>();
    copy->Caption = style.Caption;
    copy->SerialNr = style.SerialNr;
    copy->Priority = style.Priority;
    copy->SortIndex = style.SortIndex;
    copy->ColumnValues = style.ColumnValues;
    copy->SetColor(style.Color());
    copy->SetBrushStyle(style.BrushStyle());
    copy->SetMilestone(style.Milestone());
    copy->SetFixedMilestone(style.FixedMilestone());
    return copy;
}

// Writes the value into the bar's role of the column; a text that does not convert is skipped.
void WriteByRole(TKX_BarNode &bar, int link, const QString &value)
{
    switch (link) {
    case blkStartDate:
    case blkEndDate: {
        const std::optional<TDateTime> date = TryStrToDate(value.trimmed());
        if (!date)
            return;
        if (link == blkStartDate)
            bar.SetStartDate(*date);
        else
            bar.SetEndDate(*date);
        return;
    }
    case blkDuration: {
        bool ok = false;
        const int days = value.trimmed().toInt(&ok);
        // Zero days are accepted; negative numbers and texts that are not whole numbers leave the
        // duration alone.
        if (ok && days >= 0)
            bar.SetDuration(days);
        return;
    }
    case blkCosts:
    case blkSettledAmount:
    case blkSettledPercent: {
        const std::optional<double> number = StrToFloatFixDecimal(value.trimmed());
        // A number that is infinite or not a number is refused as well, so it does not reach the
        // bar's amounts.
        if (!number || !std::isfinite(*number))
            return;
        if (link == blkCosts)
            bar.SetTotalAmount(*number);
        else if (link == blkSettledAmount)
            bar.SetSettledAmount(*number);
        else
            bar.SetSettledPercent(*number);
        return;
    }
    // Columns with any other role keep the value in their field only.
    default:
        return;
    }
}

} // namespace

bool SplitStylePreset(const QString &preset, QString &column, QString &value)
{
    // Splits at the first equals sign: "Ort=a=b" gives column "Ort" and value "a=b". Without one
    // the whole text is the column and the value is empty; "=x" has no column and answers false.
    const qsizetype equals = preset.indexOf(u'=');
    column = equals < 0 ? preset : preset.left(equals);
    value = equals < 0 ? QString() : preset.mid(equals + 1);
    return !column.isEmpty();
}

plan_commands::Result ApplyStyleToBars(TKX_BarDocument &document, const TKX_Style &style,
                                       const std::vector<TKX_BarNode *> &bars,
                                       const std::function<TDateTime(TKX_BarNode &bar)> &defaultStart)
{
    // Checked before the change object exists, so a refusal touches nothing in the plan.
    if (document.IsReadOnly())
        return plan_commands::ReadOnlyRefusal();
    plan_commands::Result result;
    TKX_OneChange change(document);
    std::unique_ptr<TKX_Style> copy = CopyOfStyle(style);
    // The serial decides whether the plan has the style already. If so, the plan's earlier copy
    // stays and this one is freed at the end.
    if (document.Styles().AddUnique(copy) >= 0)
        change.Changed();
    for (TKX_BarNode *bar : bars) {
        if (!bar)
            continue;
        // Done before the presets, so that a start date or duration among them replaces the
        // defaults set here.
        if (bar->Kind == bkUndated) {
            bar->SetBarStyle(bkStandard);
            // An empty function counts as no date, and a date of 0 or less is not set.
            const TDateTime start = defaultStart ? defaultStart(*bar) : 0;
            if (start > 0)
                bar->SetStartDate(start);
            bar->SetDuration(1);
        }
        for (const QString &preset : style.ColumnValues) {
            QString column;
            QString value;
            // A preset without a value is passed over; it does not empty the bar's column.
            if (!SplitStylePreset(preset, column, value) || value.isEmpty())
                continue;
            const TKX_CalendarFieldList &fields = bar->FieldValues();
            // The loop does not stop at the first hit: every field with that display name gets the
            // value. Names are compared with regard to letter case.
            for (int i = 0; i < fields.Count(); ++i) {
                TKX_CalendarField *field = fields.GetItem(i);
                if (!field || field->DisplayName() != column)
                    continue;
                // The field takes the text as it is, even when WriteByRole then finds that it does
                // not convert.
                field->SetValue(value);
                const TKX_ProfilField *profileField = field->GetProfileField();
                if (profileField)
                    WriteByRole(*bar, profileField->Link(), value);
            }
        }
        // Either flag is enough to make a milestone. The bar's fixed flag is set here but not
        // taken back by a style without it.
        if (style.Milestone() || style.FixedMilestone()) {
            bar->SetBarStyle(bkMilestone);
            if (style.FixedMilestone())
                bar->FixedMilestone = true;
        }
        // Last: a change of kind or colour lets go of a style the bar had.
        bar->SetStyleSerial(style.SerialNr);
        // Each bar that is not null counts as changed, even when it had all these values before.
        change.Changed();
    }
    result.Changed = change.HasChanged();
    return result;
}
