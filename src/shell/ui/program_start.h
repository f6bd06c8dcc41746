#pragma once

class QApplication;
class QImage;
class QString;
class QTranslator;
class TfrmHaupt;

// The program's entry sequence: crash reporter, one-instance test, main window, splash box,
// crash reports of earlier runs, message loop. A process that finds another instance running
// brings that one to the front and ends at once. Returns the process's exit code.
int RunProgram(QApplication &app);

// Loads Qt's own German texts (standard buttons, file dialogs) from Qt's translations folder into
// the translator and installs it. False when they are not installed.
bool InstallQtTranslations(QTranslator &translator);

// The picture of the start and about box.
QImage StartPicture();

// The open request a later start sends to the running instance for a plan file (absolute path,
// quoted).
QString OpenRequestOf(const QString &planFile);

// Plugs the dialogs of the plan roads into the main window.
void InstallPlanDialogs(TfrmHaupt &window);
