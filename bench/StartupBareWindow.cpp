// The reference of the start-up benchmark: the least a Qt 6 Widgets program
// does to show a window of the picker's size. Its title lets the benchmark
// tell its window from any other.
//
// Built a second time with TK_TEXT_AND_MENU: the same window with one line
// of text and a menu bar of one menu. That is the least any window showing
// text and a menu pays before its map (the font configuration and the first
// face, the menu bar's desktop checks), which the bare window never does; the
// benchmark reports it beside the goal so the two costs can be told apart.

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
