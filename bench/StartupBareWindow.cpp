// The reference of the start-up benchmark: the least a Qt 6 Widgets program
// does to show a window of the picker's size. Its title lets the benchmark
// tell its window from any other.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(431, 562);
    window.show();
    return app.exec();
}
