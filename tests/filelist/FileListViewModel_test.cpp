/*
 * Checks the Qt item model over a file-list store: what each cell gives for the display,
 * alignment, check-state and decoration roles, which row signals it sends as the store grows,
 * filters and sorts, and how an exception from the dynamic-column handler ends in a "?" cell and a
 * rate-limited warning rather than leaving the model. Each test gets a fresh fixture with three
 * items and three shown columns, the last a dynamic one with no handler set.
 */
#include "FileListViewModel.h"

#include "FileListTestItems.h"
#include "FileListViewFilter.h"
#include "FileListViewSort.h"
#include "FileListViewSpr.h"
#include "QorRegional.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

using C = TFileListViewColumnType;

namespace {

int gHandlerWarnings = 0;

// Installed as the Qt message handler only inside HandlerFaultsStayInside; it counts the warnings
// that name the dynamic column handler and drops every other message while installed.
void CountHandlerWarnings(QtMsgType, const QMessageLogContext&, const QString& AMessage)
{
    if (AMessage.contains(QLatin1String("dynamic column handler")))
        ++gHandlerWarnings;
}

class FileListViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixed separators keep the size text stable: 1536 bytes reads "1.500 KB" under them.
        // TearDown restores the defaults.
        SetRegionalSettings({".", ","});
        list.Store.AddColumn(C::flvColCustomDynamicContent, 0, "Dynamic", 50, 0, taLeftJustify,
                             TFileListViewEditType::flvEditNone, TFileListViewFormatType::flvFormatDefault, {},
                             false, false);
        list.Store.SetShownColumnKindsOf({C::flvColName, C::flvColSize, C::flvColCustomDynamicContent});
        // Items keep insertion order, so row 0 is b.txt, row 1 a.txt and row 2 c.jpg until a sort.
        for (const char* path : {"/m/b.txt", "/m/a.txt", "/m/c.jpg"})
            AddTestItem(list.Store, path, 1536);
    }
    void TearDown() override { ResetRegionalSettings(); }

    QVariant Data(int ARow, int AColumn, int ARole = Qt::DisplayRole)
    {
        return list.Model.data(list.Model.index(ARow, AColumn), ARole);
    }

    // A store and its model, joined as the view joins them.
    struct TList {
        // Store is declared before Model so it is built first; the model is constructed from it.
        TFileListViewStore Store{"d/M/yy", "HH:mm:ss"};
        FileListViewModel Model{Store};
        TList() { ForwardStoreHooks(Store, Model); }
    } list;
};

} // namespace

TEST_F(FileListViewModelTest, CellsOfEveryRole)
{
    EXPECT_EQ(list.Model.rowCount(), 3);
    EXPECT_EQ(list.Model.columnCount(), 3);
    EXPECT_EQ(Data(1, 0).toString(), QString("a.txt"));
    EXPECT_EQ(Data(1, 1).toString(), QString("1.500 KB"));
    // No fetch handler is set, so the dynamic column shows "?".
    EXPECT_EQ(Data(1, 2).toString(), QString("?"));
    EXPECT_EQ(Data(1, 1, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_FALSE(Data(1, 0, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(Data(1, 0, Qt::DecorationRole).isValid());

    list.Store.SetCheckboxes(true);
    list.Store.EditItem(1).Checked = true;
    list.Store.EditItem(1).ImageIndex = 4;
    int32_t askedIcon = -1;
    // The icon hook receives the item's ImageIndex, 4 here.
    list.Model.IconForIndex = [&](int32_t AIndex) {
        askedIcon = AIndex;
        return QIcon();
    };
    EXPECT_EQ(Data(1, 0, Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_TRUE(list.Model.flags(list.Model.index(1, 0)).testFlag(Qt::ItemIsUserCheckable));
    Data(1, 0, Qt::DecorationRole);
    EXPECT_EQ(askedIcon, 4);

    // Rows beyond the items (removals under the filter) give nothing at all.
    Writable(list.Store).FilterIndexMap = {0, 7};
    Writable(list.Store).FilterOn = true;
    list.Store.UpdateItemCount();
    for (const int role : {int(Qt::DisplayRole), int(Qt::CheckStateRole), int(Qt::TextAlignmentRole)})
        EXPECT_FALSE(Data(1, 0, role).isValid()) << role;
    // Column 9 lies past the three shown columns.
    EXPECT_FALSE(Data(0, 9).isValid());
}

TEST_F(FileListViewModelTest, RowsGrowAndShrinkAtTheEnd)
{
    QSignalSpy inserted(&list.Model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list.Model, &QAbstractItemModel::rowsAboutToBeRemoved);
    // The fourth item arrives as row 3 alone: the insertion's first and last rows are both 3.
    AddTestItem(list.Store, "/m/d.txt");
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);

    // Filtering on ".txt" keeps b, a and d; the single removed row is announced at the end, row 3,
    // and d.txt now shows in row 2.
    list.Store.SetFilters({{C::flvColPath, 0, ".txt", 0, 1, false, 0}});
    SetFilterOn(list.Store, true);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 3);
    EXPECT_EQ(list.Model.rowCount(), 3);
    EXPECT_EQ(Data(2, 0).toString(), QString("d.txt"));

    QSignalSpy changed(&list.Model, &QAbstractItemModel::dataChanged);
    // Turning the filter off and sorting rewrites rows in place, which the model reports as
    // dataChanged.
    SetFilterOn(list.Store, false);
    SortAscending(list.Store, C::flvColName, 0);
    EXPECT_GE(changed.count(), 2);
    EXPECT_EQ(Data(0, 0).toString(), QString("a.txt"));
}

TEST_F(FileListViewModelTest, HandlerFaultsStayInside)
{
    int32_t calls = 0;
    list.Store.OnFetchDynamicColumnContent = [&](int32_t, int32_t, const std::string&, int32_t&, std::string&) {
        ++calls;
        throw std::runtime_error("host fault");
    };
    gHandlerWarnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(CountHandlerWarnings);
    // The handler runs for every cell read, though the warning is limited.
    EXPECT_EQ(Data(0, 2).toString(), QString("?"));
    EXPECT_EQ(Data(1, 2).toString(), QString("?"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(gHandlerWarnings, 1); // once per turn of the event loop
    // Processing events ends the turn, so the next fault logs again.
    QCoreApplication::processEvents();
    EXPECT_EQ(Data(2, 2).toString(), QString("?"));
    EXPECT_EQ(gHandlerWarnings, 2);
    qInstallMessageHandler(previous);

    // A handler that empties the list under a cell: the other roles give nothing.
    list.Store.OnFetchDynamicColumnContent = [&](int32_t, int32_t, const std::string&, int32_t&,
                                                 std::string& AContent) {
        // The display role still takes the content the handler set; roles read after it find no
        // item.
        Writable(list.Store).Items.clear();
        AContent = "late";
    };
    QModelRoleData roles[] = {QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::CheckStateRole)};
    list.Model.multiData(list.Model.index(0, 2), roles);
    EXPECT_EQ(roles[0].data().toString(), QString("late"));
    EXPECT_FALSE(roles[1].data().isValid());
}
