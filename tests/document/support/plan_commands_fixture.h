#pragma once

// The example building-site plan opened as a plan window opens it, for the tests of the plan
// commands; shared by the commands' test files.

#include "document/commands/plan_commands.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/loading_error.h"
#include "document/plan/row_book_list.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "document/scheduling/link_node.h"
#include "document/undo/undo_snapshots.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "platform/clipboard_port.h"

#include "common/test_support.h"
#include "document/support/bar_test_fixture.h"
#include "document/support/plan_consistency.h"
#include "document/support/test_columns.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace commandtest
{

inline TDateTime Date(int day, int month)
{
    return QDateToDateTime(QDate(2025, month, day));
}

// The folder of the undo snapshots, made before the plan and removed after it.
struct UndoFolder {
    QTemporaryDir m_dir;
};

// The example building-site plan (63 rows of seven groups on the working layer, the actual
// dates of rows 1 to 14 on the actual layer), opened as a plan window opens it, with undo
// snapshots and an in-memory clipboard.
class PlanCommandsTest : protected UndoFolder, public ::testing::Test
{
protected:
    explicit PlanCommandsTest(const char *example = "rohbau-lindenstrasse.kvd")
        : m_plan(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData")), m_clipboardScope(&m_clipboard)
    {
        TKX_BarDocument &document = Document();
        document.ComputerName = QStringLiteral("KORVINA");
        document.ClipboardFolder = m_dir.path();
        document.SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        TKX_PlanFileReader(document).ReadPlanBytes(testsupport::readFileBytes(
            QStringLiteral(KORVINA_SOURCE_DIR "/examples/") + QString::fromLatin1(example)));
        EXPECT_EQ(document.LoadingErrors().Count(), 0);
        document.EnableUndo();
    }

    TKX_BarDocument &Document() { return m_plan.document; }
    TKX_CalendarLayer &Layer(int index = 0) { return *Document().Layers().GetItem(index); }
    TKX_CalendarRow *RowObject(int row, int layer = 0) { return Layer(layer).GetRow(row); }
    TKX_BarNode *MainBar(int row, int layer = 0) { return RowObject(row, layer)->GetMainBar(); }

    // A row as "activity dd.mm.-dd.mm." of its main bar, "-" without one.
    std::string Row(int row, int layer = 0)
    {
        const TKX_BarNode *bar = MainBar(row, layer);
        if (!bar)
            return "-";
        return (bar->GetActivityPlainText() + QLatin1Char(' ') +
                DateTimeToQDate(bar->StartDate).toString(QStringLiteral("dd.MM.")) + QLatin1Char('-') +
                DateTimeToQDate(bar->EndDate).toString(QStringLiteral("dd.MM.")))
            .toStdString();
    }
    // The activity texts of the rows from..to, "-" for a row without a bar.
    std::string Texts(int from, int to, int layer = 0)
    {
        QStringList texts;
        for (int row = from; row <= to; ++row) {
            const TKX_BarNode *bar = MainBar(row, layer);
            texts << (bar ? bar->GetActivityPlainText() : QStringLiteral("-"));
        }
        return texts.join(QLatin1String(" | ")).toStdString();
    }

    QByteArray Saved()
    {
        return TKX_PlanFileWriter(Document()).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    }
    // The first line where two saved plans differ, empty when they are the same. Undo and redo
    // keep the layers' time of the last edit and the empty rows below the last bar, so neither
    // the time nor the row count is compared.
    static std::string FirstDifference(const QByteArray &a, const QByteArray &b)
    {
        const auto lines = [](const QByteArray &bytes) {
            QList<QByteArray> kept;
            for (const QByteArray &line : bytes.split('\n')) {
                if (!line.startsWith("LastEditDate=") && !line.startsWith("ZEILENZEHLER="))
                    kept << line;
            }
            return kept;
        };
        const QList<QByteArray> left = lines(a);
        const QList<QByteArray> right = lines(b);
        for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
            const QByteArray l = i < left.size() ? left[i] : QByteArray("<none>");
            const QByteArray r = i < right.size() ? right[i] : QByteArray("<none>");
            if (l != r)
                return QStringLiteral("line %1: %2 | %3")
                    .arg(i + 1)
                    .arg(QString::fromLatin1(l), QString::fromLatin1(r))
                    .toStdString();
        }
        return {};
    }

    // Runs the edit and expects it to be exactly one undo step that Undo takes back to the
    // plan as it was; the plan after the edit is kept in m_after.
    // With a step name: the step carries that name for undo and, once undone, for redo.
    void ExpectOneUndoStep(const std::function<plan_commands::Result()> &edit, const char *stepName = nullptr)
    {
        const QByteArray before = Saved();
        const int steps = Document().UndoPosition();
        const plan_commands::Result result = edit();
        EXPECT_TRUE(result.Changed);
        EXPECT_FALSE(result.Refused);
        EXPECT_EQ(Document().UndoPosition(), steps + 1);
        if (stepName) {
            EXPECT_EQ(Document().UndoSnapshots().UndoName().toStdString(), stepName);
        }
        m_after = Saved();
        ASSERT_EQ(Document().Undo(), 0);
        EXPECT_EQ(FirstDifference(Saved(), before), "") << "undo does not bring the plan back";
        if (stepName) {
            EXPECT_EQ(Document().UndoSnapshots().RedoName().toStdString(), stepName);
        }
        ASSERT_EQ(Document().Redo(), 0);
        if (stepName) {
            EXPECT_EQ(Document().UndoSnapshots().UndoName().toStdString(), stepName);
        }
    }

    planconsistency::PlanWithHeader m_plan;
    TKX_MemoryClipboard m_clipboard;
    TKX_ClipboardScope m_clipboardScope;
    QByteArray m_after;
};

} // namespace commandtest
