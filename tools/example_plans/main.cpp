// Writes the sample plans of examples/ through the plan file writer, and the plan templates of
// the system data folder with their model plans:
//   korvina_examples <output folder> <data folder with ZIVIZAV.KVF and D_BW.cal>

#include "example_plans.h"

#include "document/plan/bar_document.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "shell/kvt_file.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <functional>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvina_examples <output folder> <data folder>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString data = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);

    struct Example {
        const char *file;
        int year;
        int months;
        std::function<ExamplePlans::Census(TKX_BarDocument &)> build;
    };
    const Example examples[] = {
        {"rohbau-lindenstrasse.kvd", 2025, 12, ExamplePlans::BuildShellSchedule},
        {"sige-kita-muehlbach.kvd", 2025, 12, ExamplePlans::BuildSafetyPlan},
        {"zeitwege-ortsumgehung.kvd", 2025, 12, ExamplePlans::BuildRoadPlan},
        {"generiert-10000.kvd", 2025, 36,
         [](TKX_BarDocument &d) { return ExamplePlans::BuildGeneratedPlan(d, 10000); }},
    };
    for (const Example &example : examples) {
        // Serials and notes are the same on every run and for each example alone (the tests
        // build them one by one), so the files only change when the program writes differently.
        ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
        TKX_ClockScope clockScope(&clock);
        TKX_BarDocument document;
        if (!ExamplePlans::Prepare(document, data, example.year, example.months)) {
            std::fprintf(stderr, "korvina_examples: profile or calendar missing in %s\n", argv[2]);
            return 1;
        }
        const ExamplePlans::Census made = example.build(document);
        // A plan whose building told the user something is no plan editing makes.
        for (const QString &message : made.Messages)
            std::fprintf(stderr, "korvina_examples: %s: %s\n", example.file, qPrintable(message));
        if (!made.Messages.isEmpty())
            return 1;
        QString error;
        const QString path = QDir(output).filePath(QString::fromLatin1(example.file));
        if (!ExamplePlans::Save(document, path, &error)) {
            std::fprintf(stderr, "korvina_examples: %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        std::printf("%s: %d bars, %d links, %d groups, %d milestones, %d notes\n", qPrintable(path),
                    made.Bars, made.Links, made.Groups, made.Milestones, made.Notes);
    }
    // The plan templates: a model plan each, named by the template by its file name alone, so
    // that it is found in whatever folder the system data lies.
    const std::vector<ExamplePlans::TemplatePlan> &templates = ExamplePlans::TemplatePlans();
    for (int i = 0; i < int(templates.size()); ++i) {
        const ExamplePlans::TemplatePlan &plan = templates[size_t(i)];
        ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
        TKX_ClockScope clockScope(&clock);
        TKX_BarDocument document;
        if (!ExamplePlans::Prepare(document, data, 2025, plan.Months))
            return 1;
        const ExamplePlans::Census made = ExamplePlans::BuildTemplatePlan(document, i);
        for (const QString &message : made.Messages)
            std::fprintf(stderr, "korvina_examples: %s: %s\n", plan.File, qPrintable(message));
        if (!made.Messages.isEmpty())
            return 1;
        const QString path = QDir(data).filePath(QString::fromLatin1(plan.File));
        QString error;
        if (!ExamplePlans::Save(document, path, &error)) {
            std::fprintf(stderr, "korvina_examples: %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        TKX_KVTFile kvt;
        kvt.SetBaseFolder(QDir(data).absolutePath());
        kvt.SetFileName(QDir(data).absoluteFilePath(QString::fromLatin1(plan.TemplateFile)));
        kvt.SetTitle(QString::fromUtf8(plan.Title));
        kvt.SetCalendarFile(QDir(data).absoluteFilePath(QStringLiteral("D_BW.cal")));
        kvt.SetProfileFile(QDir(data).absoluteFilePath(QStringLiteral("ZIVIZAV.KVF")));
        kvt.SetTemplateFile(QString::fromLatin1(plan.File));
        kvt.SetMonths(plan.Months);
        if (!kvt.SaveToFile())
            return 1;
        std::printf("%s: %d bars, %d links, %d groups, %d milestones (template %s)\n", qPrintable(path),
                    made.Bars, made.Links, made.Groups, made.Milestones, plan.TemplateFile);
    }
    return 0;
}
