// The references of the start-up benchmark. Built with TK_TEXT_AND_MENU:
// a Qt 6 Widgets window of the picker's size with one line of text and a
// menu bar of one menu, the least any window showing text and a menu pays
// before its map (the font configuration and the first face, the menu bar's
// desktop checks); the benchmark's goal is against it. Built without: the
// same window bare, reported beside it as context. Their titles let the
// benchmark tell their windows from any other.

#include <QApplication>
#include <QMainWindow>
#ifdef TK_TEXT_AND_MENU
#include <QLabel>
#include <QMenuBar>
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
#ifdef TK_TEXT_AND_MENU
    window.setWindowTitle(QStringLiteral("Bare Qt window with text and a menu"));
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.setCentralWidget(new QLabel(QStringLiteral("#C83214")));
#else
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
#endif
    window.resize(431, 562);
    window.show();
    return app.exec();
}
