#pragma once

#include "../support/bar_test_fixture.h"

#include "document/planfile/annotation_sections.h"
#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"

#include <QStringList>

// The bar fixture's plan with the document's own day list over its frame (1 March to 28 June
// 2024, 10 pixels a day), so that annotations and bars share one set of days.
class AnnotationFixture : public BarFixture
{
protected:
    AnnotationFixture()
    {
        m_document.Calendar().SetWeekend(71);
        m_document.DayWidth = 10;
        m_document.BuildDayList(Day(3, 1), Day(6, 28));
        Bars().SetDayList(nullptr);
    }

    TKX_PlanAnnotations &Annotations() const { return m_document.Annotations(); }
    TKX_ShapeList &Shapes() const { return Annotations().Shapes(); }
    TKX_LabelList &Labels() const { return Annotations().Labels(); }
    TKX_LabelLinkList &Links() const { return Annotations().LabelLinks(); }

    // A label as a file would give it, without the user's dialog.
    TKX_Label *NewLabel(TDateTime date, int row, int width = 50, int height = 30)
    {
        TKX_Label *label =
            Labels().AddLabelWithValues(QStringLiteral("text"), row, row, date, 0, true, bsSolid, -1);
        label->SetWidth(width);
        label->SetHeight(height);
        label->UpdateGeometry();
        return label;
    }
};

// Feeds the lines of written sections to the section readers the way the plan reader
// dispatches key lines.
inline void ReadAnnotationLines(TKX_AnnotationSections &reader, const QStringList &lines)
{
    QString section;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            section = line.toUpper();
            continue;
        }
        if (line.isEmpty())
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq).toUpper();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        reader.ReadKey(section, key, value);
    }
    reader.FinishReading();
}
