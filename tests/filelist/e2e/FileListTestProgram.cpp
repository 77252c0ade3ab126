// A window holding one file list view over the folder named by the first
// argument (the files directly in it, by name), with the standard popup menu,
// placed at (0, 0). It prints "ready" once shown, the item order after every
// change of the list ("order a,b,c"), and quits after 60 seconds.

#include "FileListView.h"
#include "FileListViewSort.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

void PrintOrder(const TFileListView& AList)
{
    std::string order;
    for (const TFileListViewItem& item : AList.Store.Items)
        order += (order.empty() ? "" : ",") + item.Name;
    std::printf("order %s\n", order.c_str());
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
    list.Store.SetShowFileSearchProgressDialog(false);
    list.Store.SetSearchSubDirectories(false);
    list.SetShowStandardPopUpMenu(true);
    list.Store.SetShownColumnKindsOf({TFileListViewColumnType::flvColName});
    list.Store.SearchFolder(argv[1], false, true);
    SortAscending(list.Store, TFileListViewColumnType::flvColName, 0);
    list.Store.OnDeletionDone = [&list] { PrintOrder(list); };
    list.Store.OnRearrangingDone = [&list] { PrintOrder(list); };
    list.setGeometry(0, 0, 400, 300);
    list.show();
    QTimer::singleShot(300, &list, [&list] {
        std::printf("ready rowheight %d header %d\n", list.rowHeight(0), list.horizontalHeader()->height());
        PrintOrder(list);
    });
    QTimer::singleShot(60000, &app, &QApplication::quit);
    return QApplication::exec();
}
