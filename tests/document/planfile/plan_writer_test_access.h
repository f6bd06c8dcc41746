#pragma once

#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_writer.h"
#include "foundation/text_codec.h"

#include <QString>
#include <QStringList>

// The plan writer's bytes in the forms tests compare: as text, as lines, as a file. The program
// itself only ever writes the bytes.

// The bytes as text.
inline QString WritePlanText(TKX_BarDocument &document, const QString &type, bool version20)
{
    return DecodeWindows1252(TKX_PlanFileWriter(document).WritePlanBytes(type, version20));
}

// The lines of the file of the given [System] type, in the version given: 2.0 when version20,
// else 3.0.
inline QStringList WritePlan(TKX_BarDocument &document, const QString &type, bool version20)
{
    return SplitTextLines(WritePlanText(document, type, version20));
}

// The same as a plan file, in the version the document's SaveAs20 names.
inline QStringList WritePlan(TKX_BarDocument &document, const QString &type = QString::fromLatin1(kPlanType))
{
    return WritePlan(document, type, document.SaveAs20);
}

// Writes the plan file atomically; a failure keeps the old file and answers false with the
// reason in *error.
inline bool SavePlanFile(TKX_BarDocument &document, const QString &fileName, QString *error = nullptr)
{
    return TKX_PlanFileWriter(document).SaveToFile(fileName, error);
}
