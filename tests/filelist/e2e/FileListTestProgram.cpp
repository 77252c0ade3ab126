// A window holding one file list view over the folder named by the first
// argument (the files directly in it, by name), with the standard popup menu,
// placed at (0, 0). It prints "ready" once shown, the item order after every
// change of the list ("order a,b,c"), and quits after 60 seconds. With
// "columns" as the second argument it opens the columns dialog at once and
// prints where its rows are ("columns X Y ROWHEIGHT", the first row's top
// left on the screen), the first rows after every drop ("rows a,b,c,d") and
// the current row whenever it changes ("current a").

#include "FileListView.h"
#include "FileListViewSort.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <string>

namespace {

void PrintOrder(const TFileListView& AList)
{
    std::string order;
    for (const TFileListViewItem& item : AList.Store().Items)
        order += (order.empty() ? "" : ",") + item.Name;
    std::printf("order %s\n", order.c_str());
    std::fflush(stdout);
}

// Reports the columns dialog's rows as the header comment says.
void WatchColumnsDialog()
{
    QTreeWidget* tree = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = window->findChild<QTreeWidget*>("columns"); found && window->isVisible())
            tree = found;
    if (!tree) {
        QTimer::singleShot(100, [] { WatchColumnsDialog(); });
        return;
    }
    const auto text = [](const QTreeWidgetItem* AItem) { return AItem ? AItem->text(0).toStdString() : std::string(); };
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [text](QTreeWidgetItem* ACurrent) {
        std::printf("current %s\n", text(ACurrent).c_str());
        std::fflush(stdout);
    });
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, tree, [tree, text] {
        std::string rows;
        for (int i = 0; i < 4 && i < tree->topLevelItemCount(); ++i)
            rows += (rows.empty() ? "" : ",") + text(tree->topLevelItem(i));
        std::printf("rows %s\n", rows.c_str());
        std::fflush(stdout);
    });
    const QRect first = tree->visualItemRect(tree->topLevelItem(0));
    const QPoint corner = tree->viewport()->mapToGlobal(first.topLeft());
    std::string rows;
    for (int i = 0; i < 4 && i < tree->topLevelItemCount(); ++i)
        rows += (rows.empty() ? "" : ",") + text(tree->topLevelItem(i));
    std::printf("columns %d %d %d\nrows %s\n", corner.x(), corner.y(), first.height(), rows.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TFileListView list{"dd.MM.yyyy", "HH:mm:ss"};
    list.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    list.SetShowStandardPopUpMenu(true);
    list.Change([&list, folder = std::string(argv[1])](TFileListViewStore& AStore) {
        AStore.SetShowFileSearchProgressDialog(false);
        AStore.SetSearchSubDirectories(false);
        AStore.SetShownColumnKindsOf({TFileListViewColumnType::flvColName});
        AStore.SearchFolder(folder, false, true);
        SortAscending(AStore, TFileListViewColumnType::flvColName, 0);
        AStore.OnDeletionDone = [&list] { PrintOrder(list); };
        AStore.OnRearrangingDone = [&list] { PrintOrder(list); };
    });
    list.setGeometry(0, 0, 400, 300);
    list.show();
    QTimer::singleShot(300, &list, [&list] {
        std::printf("ready rowheight %d header %d\n", list.rowHeight(0), list.horizontalHeader()->height());
        PrintOrder(list);
    });
    if (argc > 2 && std::string(argv[2]) == "columns") {
        QTimer::singleShot(300, &list, [&list] {
            QTimer::singleShot(300, [] { WatchColumnsDialog(); });
            list.ShowColumnsDialog();
        });
    }
    QTimer::singleShot(60000, &app, &QApplication::quit);
    return QApplication::exec();
}
