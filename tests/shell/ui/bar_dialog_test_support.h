#pragma once

// What the tests of the bar dialogs share: the saved plan to compare, the first difference of
// two saved plans, and the fields of a dialog as a user fills them.

#include "document/plan/bar_document.h"
#include "document/planfile/plan_file_format.h"
#include "document/planfile/plan_file_writer.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// The saved plan without the time of the last edit and the row heights the view measures anew
// when undo reads the plan again.
inline QByteArray BarDialogSavedPlan(TKX_BarDocument &document)
{
    QList<QByteArray> kept;
    for (const QByteArray &line :
         TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(kPlanType), false).split('\n'))
        if (!line.startsWith("LastEditDate=") && !line.startsWith("ActRowHeight=") && !line.startsWith("ZeileHoch=") &&
            !line.startsWith("VisPLayForHe="))
            kept << line;
    return kept.join('\n');
}

// The first line where two saved plans differ; empty when they are the same.
inline std::string BarDialogDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> left = a.split('\n');
    const QList<QByteArray> right = b.split('\n');
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QByteArray l = left.value(i, "<none>");
        const QByteArray r = right.value(i, "<none>");
        if (l != r)
            return (QByteArray::number(i + 1) + ": " + l + " | " + r).toStdString();
    }
    return {};
}

template <class Widget> Widget &BarDialogField(QWidget &dialog, const char *name)
{
    auto *widget = dialog.findChild<Widget *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return *widget;
}

// Types the text into the field (a line edit or a spin box) as a user does and leaves it with Enter.
template <class Editor = QLineEdit> void BarDialogType(QWidget &dialog, const char *name, const QString &text)
{
    auto &edit = BarDialogField<Editor>(dialog, name);
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, text);
    QTest::keyClick(&edit, Qt::Key_Return);
}
