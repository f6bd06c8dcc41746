#pragma once

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs a step on the modal dialog of the given class as soon as it shows (the test's code
// answers the dialog as a user would; the step must close it).
template <class Dialog>
void OnNextDialog(std::function<void(Dialog &)> step)
{
    QTimer::singleShot(0, [step] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            // Not shown yet: try again on the next turn of the event loop.
            OnNextDialog<Dialog>(step);
            return;
        }
        step(*dialog);
    });
}

// The same for a dialog that may not come: the wait ends with the context object, so that a step
// left waiting can never answer a later test's dialog.
template <class Dialog>
void OnNextDialog(QObject *context, std::function<void(Dialog &)> step)
{
    QTimer::singleShot(0, context, [context, step] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            OnNextDialog<Dialog>(context, step);
            return;
        }
        step(*dialog);
    });
}

// Saves a picture of a form for a person to look at; the file's path.
inline QString SaveScreenshot(QWidget &form, const QString &name)
{
    QDir().mkpath(QStringLiteral("screens"));
    const QString file = QDir::current().filePath(QStringLiteral("screens/") + name + QStringLiteral(".png"));
    return form.grab().save(file) ? file : QString();
}
