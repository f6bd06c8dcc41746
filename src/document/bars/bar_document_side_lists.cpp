#include "document/plan/bar_document.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/charthost/chart_host.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"

#include <QFont>
#include <QVarLengthArray>

#include <optional>

#include <vector>

namespace
{

bool IsCollapsedMulti(const TKX_BarNode *bar)
{
    return bar && bar->Kind == bkMulti && !bar->Expand;
}

// Adds a visible text at a position showing a fixed value.
void AddTemporaryText(TKX_BarTextList &texts, int position, const QString &value)
{
    auto text = std::make_unique<TKX_BarText>();
    TKX_BarText *added = text.get();
    texts.AddBarText(std::move(text));
    added->SetPosition(position);
    added->SetCaption(TKX_ProfilBarText::PositionCaption(position));
    added->SetValue(value);
}

} // namespace

int TKX_BarDocument::BuildMultiBarTexts(TKX_BarNode *bar)
{
    if (!bar || bar->Kind == bkUndated || bar->Row <= 0)
        return 0;
    TKX_BarTextList &texts = bar->BarTexts();
    const int kept = texts.Count();
    const TKX_ProfilField *activity = m_profile->FindByLink(blkActivity);
    const QString activityName = activity ? activity->IntName() : QString();
    TKX_CalendarLayer *layer = bar->GetLayer();
    std::vector<TKX_BarNode *> children;
    if (IsCollapsedMulti(bar) && layer)
        layer->GetChildBars(bar, children, 2);

    // Temporary texts: the activity of a bar inside a closed multi bar, the activities of the
    // children of a closed multi bar, or its children's texts above and below.
    if (IsCollapsedMulti(bar->ParentBar) && bar->ShowMultiBarText && activity &&
        !texts.FindByFieldName(activityName)) {
        bool found = false;
        const int position = texts.FirstEmptyPosition(found);
        auto text = std::make_unique<TKX_BarText>();
        TKX_BarText *added = text.get();
        texts.AddBarText(std::move(text));
        added->SetPosition(position);
        added->SetFieldName(activityName);
    }
    if (IsCollapsedMulti(bar) && bar->ShowMultiBarText && activity) {
        for (TKX_BarNode *child : children) {
            if (child->BarTexts().FindByFieldName(activityName))
                continue;
            bool found = false;
            const int position = child->BarTexts().FirstEmptyPosition(found);
            AddTemporaryText(texts, position, child->GetActivityText());
            if (position == 4 || position == 5)
                break;
        }
    } else if (IsCollapsedMulti(bar) && !bar->ShowMultiBarText) {
        for (TKX_BarNode *child : children) {
            const TKX_BarTextList &childTexts = child->BarTexts();
            for (int i = 0; i < childTexts.Count(); ++i) {
                const TKX_BarText &childText = *childTexts.GetBarText(i);
                if (childText.Position() != 4 && childText.Position() != 5)
                    continue;
                QString value = childText.Value();
                if (value.isEmpty()) {
                    const TKX_CalendarField *field = child->FieldValues().FindByName(childText.FieldName());
                    if (field)
                        child->FormatFieldValue(field, nullptr, QString(), value);
                }
                AddTemporaryText(texts, childText.Position(), value);
            }
        }
    }

    // The first text above or below with a height gives the extra height, and the last text
    // shown may add 2 pixels to it; the texts are measured on the chart's canvas. Only those
    // are measured, and only the values that decide which they are are made: a bar without a
    // text above or below makes and measures none. A text without field name and value shows
    // nothing; the others are read without making the texts of a bar that shares them.
    // What decides of a text (a text visited lives only while it is visited).
    struct Filled {
        int Position;
        QString FieldName;
        QString OwnValue;
        TKX_Font Font;
        std::optional<QString> Value;
        int Height = -1;
    };
    QVarLengthArray<Filled, 8> filled;
    texts.ForEachFilledText([&filled](const TKX_BarText &text) {
        if (text.Visible())
            filled.append({text.Position(), text.FieldName(), text.Value(), text.Font(), std::nullopt});
    });
    auto shown = [bar](Filled &item) {
        if (!item.Value) {
            QString value;
            bar->GetBarTextValue(item.FieldName, item.OwnValue, value);
            item.Value = std::move(value);
        }
        return !item.Value->isEmpty();
    };
    auto heightOf = [this](Filled &item) {
        if (item.Height < 0)
            item.Height = Chart().Measuring().CanvasTextHeight(*item.Value, item.Font.ToQFont());
        return item.Height;
    };
    int result = 0;
    for (Filled &item : filled) {
        if ((item.Position != 4 && item.Position != 5) || !shown(item))
            continue;
        const int height = heightOf(item);
        result = 2 * height + height / 2;
        if (result != 0)
            break;
    }
    int lastHeight = 0;
    for (qsizetype i = filled.size() - 1; result != 0 && i >= 0; --i) {
        if (shown(filled[i])) {
            lastHeight = heightOf(filled[i]);
            break;
        }
    }
    if (texts.Count() != kept)
        texts.TruncateTo(kept);
    if (result != 0 && result == lastHeight + lastHeight / 4)
        result += 2;
    return result;
}
