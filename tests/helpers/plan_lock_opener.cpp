// Opens a plan the way the program does, in a process of its own, at the moment the test says:
// it prints "ready", waits for a line on its input that names a moment (microseconds since the
// epoch), waits for that moment, opens the plan and prints "writable" or "refused" with the
// loading errors, keeps the plan open until its input ends, and then closes it as a plan window
// does (a lock it holds goes). Two openers given the same moment open the plan together.
//
//   plan_lock_opener <plan file> <computer name>

#include "document/plan/bar_document.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_storage.h"
#include "document/scheduling/link_scheduler.h"

#include <QGuiApplication>

#include <chrono>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 3)
        return 2;
    TKX_BarDocument document;
    document.ComputerName = QString::fromLocal8Bit(argv[2]);
    document.LinkScheduler().InstallServices();
    std::cout << "ready" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line))
        return 3;
    const auto moment = std::chrono::system_clock::time_point(std::chrono::microseconds(std::stoll(line)));
    while (std::chrono::system_clock::now() < moment) {
    }
    const int result = document.LoadFromFile(QString::fromLocal8Bit(argv[1]));
    if (result == lrLoaded && !document.IsReadOnly()) {
        std::cout << "writable" << std::endl;
    } else {
        std::cout << "refused";
        for (int i = 0; i < document.LoadingErrors().Count(); ++i)
            std::cout << ": " << document.LoadingErrors().GetItem(i)->Text.toStdString();
        std::cout << std::endl;
    }
    while (std::getline(std::cin, line)) {
    }
    document.DeleteLockFile();
    return 0;
}
