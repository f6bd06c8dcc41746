// The plan-file sections of the drawn annotations ([Shape<n>], [Label<n>], [LLabelLink<n>]) and
// of the pictures ([Grafik]), dispatched key by key as the plan reader does, then written back.

#include "fuzz_support.h"

#include "document/planfile/annotation_sections.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/plan/bar_document.h"

#include <QRegularExpression>
#include <QStringList>

// Splits the input into lines and feeds each key=value pair to the annotation reader under the
// latest section line, then reads the pictures in a second pass over the same lines. What the
// document then holds is written back to a list that is dropped, so only a crash or a sanitizer
// report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = InputText(data, size).split(QRegularExpression(QStringLiteral("\r\n|\n")));
    TKX_BarDocument document;
    document.SetUpdating(true);
    TKX_AnnotationSections reader(document);
    QString section;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            section = line.toUpper();
            continue;
        }
        // Splits at the first sign only: "a=b=c" gives key "A" and value "b=c".
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).toUpper();
        const QString value = line.mid(eq + 1);
        reader.ReadKey(section, key, value);
    }
    reader.FinishReading();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).compare(QLatin1String("[Grafik]"), Qt::CaseInsensitive) == 0) {
            int index = i + 1;
            // Starts on the line after the heading; only the first such section is read.
            document.Annotations().Pictures().ReadSection(lines, index);
            break;
        }
    }
    document.SetUpdating(false);
    QStringList written;
    reader.WriteSections(written);
    return 0;
}
