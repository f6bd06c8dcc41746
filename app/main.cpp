#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvina"));
    QApplication::setApplicationVersion(QStringLiteral("3.0"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvina 3.0"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
