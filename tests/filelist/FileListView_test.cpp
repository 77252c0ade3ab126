/*
 * Tests TFileListView as a shown widget, driven by key presses, mouse clicks, popup menu entries
 * and dialogs. They check the result in the view's store (items, filter map, removed paths) and in
 * its model and header. Most items are added through the store with paths under "/nowhere/", which
 * do not exist on disk. Tests that need real files write them into temporary folders. Dialogs are
 * answered by tktest::DialogScript steps queued before the call that opens them; the steps run in
 * the order the dialogs appear, so a missing or extra dialog shifts every later step.
 */
#include "FileListViewTestAccess.h"
#include "FileListView.h"

#include "FileListTestItems.h"
#include "FileListViewCellTexts.h"
#include "DialogRunner.h"
#include "FileListViewFilter.h"
#include "FileListViewProperties.h"
#include "FileListViewSort.h"
#include "OptionsPanel.h"
#include "QorFileFilterOptionsDialog.h"
#include "QorBasic.h"
#include "QorConfig.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QPointer>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using C = TFileListViewColumnType;

namespace {

// Fixture holding one shown view; each test fills it through the store and reads the outcome from
// the store's items, the model and the `opened` record.
class FileListView : public ::testing::Test {
protected:
    // Showing the view gives it real geometry, so the viewport points computed from row positions
    // and section widths hit the intended cells.
    void SetUp() override
    {
        // 800 pixels leave room to the right of the four default columns (150 + 135 + 100 + 300 =
        // 685), which CellInfoAtPoints uses for its point beyond the last column.
        view.resize(800, 400);
        view.show();
        // Every document the view asks to open is recorded here and reported as opened, so tests
        // compare `opened` with the expected paths.
        view.OpenDocumentFunc = [this](const std::string& APath) {
            opened.push_back(APath);
            return true;
        };
    }

    // Each name becomes the path "/nowhere/<name>"; the tests then expect Names() to spell exactly
    // those names, e.g. "ABCD".
    void AddItems(std::initializer_list<const char*> ANames)
    {
        for (const char* name : ANames)
            AddTestItem(EditStore(view), std::string("/nowhere/") + name);
    }

    // Concatenates the Name of every store item in store order, hidden items included, so with
    // one-letter names the whole list reads as a short string such as "ACD".
    std::string Names() const
    {
        std::string names;
        for (const TFileListViewItem& item : view.Store().Items)
            names += item.Name;
        return names;
    }

    // Clears first so the given rows become the whole selection; an empty list leaves nothing
    // selected. The numbers are view rows, which under the row filter differ from item indexes.
    void Select(std::initializer_list<int> ARows)
    {
        view.ClearRowSelection();
        for (const int row : ARows)
            view.selectionModel()->select(view.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // A point 5 pixels below the top of the row; AX chooses the column, e.g. 17 versus 18 for the
    // check box band, or 180 and 200 to land past Name's 150 pixels in the second column.
    QPoint RowPoint(int ARow, int AX = 40) const { return {AX, view.rowViewportPosition(ARow) + 5}; }

    // The date and time patterns every fixture test shares; only the locale test builds views from
    // other patterns.
    TFileListView view{"d/M/yy", "HH:mm:ss"};
    // Paths handed to OpenDocumentFunc, in call order.
    TStrArray opened;
};

// Types AName into a file dialog's name box as the user does, in AFolder.
void TypeFileName(QFileDialog& ADialog, const QString& AFolder, const QString& AName)
{
    // The folder is set before typing, so a bare name typed afterwards is taken in AFolder. An
    // ASSERT failure here returns from this helper only, and the calling test goes on.
    ADialog.setDirectory(AFolder);
    auto* name = ADialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->clear();
    QTest::keyClicks(name, AName);
}

} // namespace

// Each case starts from A to D with row 1 (B) selected. For the A key, Expected lists the selected
// rows as digits: Ctrl or Meta selects all four only in multi-select, and Ctrl+Shift+A leaves row
// 1. For Delete, Expected lists the names left: plain, Alt and Ctrl+Shift remove B, Shift keeps
// only B, Ctrl empties the list, and with the key disallowed nothing changes.
TEST_F(FileListView, KeysSelectAllAndDelete)
{
    // One key press with its modifiers and the two switches it runs under.
    struct Case {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool AllowDelKey;
        bool MultiSelect;
        const char* Expected; // items left, or selected rows for the A key
    };
    const Case cases[] = {
        {"ctrl+a", Qt::Key_A, Qt::ControlModifier, true, true, "0123"},
        {"meta+a", Qt::Key_A, Qt::MetaModifier, true, true, "0123"},
        {"ctrl+a single", Qt::Key_A, Qt::ControlModifier, true, false, "1"},
        {"ctrl+shift+a", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, true, true, "1"},
        {"delete", Qt::Key_Delete, Qt::NoModifier, true, true, "ACD"},
        {"shift+delete", Qt::Key_Delete, Qt::ShiftModifier, true, true, "B"},
        {"ctrl+delete", Qt::Key_Delete, Qt::ControlModifier, true, true, ""},
        {"alt+delete", Qt::Key_Delete, Qt::AltModifier, true, true, "ACD"},
        {"ctrl+shift+delete", Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, true, true, "ACD"},
        {"delete not allowed", Qt::Key_Delete, Qt::NoModifier, false, true, "ABCD"},
    };
    // Cases share one view, so each case first rebuilds the same four items and sets both switches
    // afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        view.RemoveAll();
        AddItems({"A", "B", "C", "D"});
        EditStore(view).SetAllowDelKey(c.AllowDelKey);
        view.SetMultiSelect(c.MultiSelect);
        Select({1});
        QTest::keyClick(&view, c.Key, c.Modifiers);
        // A key cases are judged by the selection, Delete cases by the items left.
        if (c.Key == Qt::Key_A) {
            std::string rows;
            for (const int32_t row : view.SelectedRows())
                rows += std::to_string(row);
            EXPECT_EQ(rows, c.Expected);
        } else {
            EXPECT_EQ(Names(), c.Expected);
        }
    }
}

// Only clicks in the first 18 pixels of a row toggle its box: x 17 toggles, x 18 does not. A right
// click at x 5 toggles too, and a click below the last row toggles nothing. Under the filter the
// toggled item is the one the row shows.
TEST_F(FileListView, CheckBoxesInTheFirstEighteenPixels)
{
    AddItems({"A", "B", "C"});
    view.SetCheckboxes(true);
    int events = 0;
    int32_t lastIndex = -1;
    // The stored Checked flag already holds the new state when OnCheckItem runs, so the reported
    // AChecked must equal it.
    EditStore(view).OnCheckItem = [&](int32_t, bool AChecked, int32_t AIndex, int32_t, const std::string&) {
        ++events;
        lastIndex = AIndex;
        EXPECT_EQ(AChecked, EditStore(view).Items[static_cast<size_t>(AIndex)].Checked);
    };
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0, 17));
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(EditStore(view).Items[0].Checked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0, 18));
    EXPECT_EQ(events, 1);
    // The right button toggles as the left one does; the event count rises from 1 to 2.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, RowPoint(1, 5));
    EXPECT_EQ(events, 2);
    EXPECT_TRUE(EditStore(view).Items[1].Checked);
    // Below the last row there is nothing to toggle.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 300));
    EXPECT_EQ(events, 2);

    // With the row filter on, row 0 shows the item the map names.
    EditStore(view).SetFilters({{C::flvColPath, 0, "C", 0, 1, false, 0}});
    // With only item 2 ("C") matching, row 0 shows it. The click must report index 2 and leave
    // item 0's earlier check in place, which shows the row was mapped through the filter.
    view.SetFilterOn(true);
    ASSERT_EQ(EditStore(view).RowCount(), 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0, 3));
    EXPECT_EQ(lastIndex, 2);
    EXPECT_TRUE(EditStore(view).Items[2].Checked);
    EXPECT_TRUE(EditStore(view).Items[0].Checked);
}

// The existing file is opened through OpenDocumentFunc and the deleted one is not, yet
// OnDblClickItem fires for both. A double click on the editable Note column opens an editor;
// OnCellChange decides whether its text is kept. Resizing a section closes the editor.
TEST_F(FileListView, DoubleClickOpensExistingItemsAndEditsEditableCells)
{
    QTemporaryDir dir;
    const std::string existing = dir.filePath("here.txt").toStdString();
    std::ofstream(existing) << "x";
    AddTestItem(EditStore(view), existing);
    AddTestItem(EditStore(view), dir.filePath("deleted.txt").toStdString());
    // Adds a text-editable custom string column captioned "Note" and 100 wide; the 7 given here
    // comes back as ColumnID in OnCellChange. The returned value is dereferenced as the new
    // column's index.
    const int32_t custom = *EditStore(view).AddColumn(C::flvColCustomStr, 0, "Note", 100, 7, TAlignment::taLeftJustify,
                                                      TFileListViewEditType::flvEditText,
                                                      TFileListViewFormatType::flvFormatDefault, {}, false, true);
    // The shown columns become the first shown one (Name) and Note. RefreshColumns must follow so
    // the header and model pick up the new set.
    Writable(EditStore(view)).ShownColumns = {EditStore(view).ShownColumns[0], custom};
    view.RefreshColumns(true, true, true);
    TStrArray doubleClicked;
    EditStore(view).OnDblClickItem = [&](int32_t, int32_t, int32_t, const std::string& APath) {
        doubleClicked.push_back(APath);
    };

    Select({0});
    // x 20 lies in Name, so the double click asks to open the file rather than edit.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0, 20));
    EXPECT_EQ(opened, TStrArray{existing});

    // A deleted file opens nothing and asks nothing.
    Select({1});
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, RowPoint(1, 20));
    EXPECT_EQ(opened.size(), 1U);
    // Two double clicks so far, both reported to OnDblClickItem, yet only the existing file was
    // opened.
    EXPECT_EQ(doubleClicked.size(), 2U);

    // An editable cell opens its editor instead of the file; the event still fires.
    Select({0});
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0, 180));
    EXPECT_EQ(opened.size(), 1U);
    EXPECT_EQ(doubleClicked.size(), 3U);
    // x 180 lies past Name's 150 pixels in Note, so this double click edits instead of opening,
    // and the event count still rises to 3.
    ASSERT_TRUE(view.IsEditing());
    auto* editor = qobject_cast<QLineEdit*>(view.CellEditor());
    ASSERT_NE(editor, nullptr);

    struct Change {
        std::string Old, New;
        int32_t ColumnID;
    };
    std::vector<Change> changes;
    bool consent = false;
    // The handler receives the old and new text and sets ACanChange. With consent false the new
    // text is dropped.
    view.OnCellChange = [&](const TFileListViewCellInfo& ACell, const std::string& AOld, const std::string& ANew,
                            bool& ACanChange) {
        changes.push_back({AOld, ANew, ACell.ColumnID});
        ACanChange = consent;
    };
    editor->setText("refused");
    // Return ends editing even when the change is refused; the check accepts either no custom
    // values yet or an empty first one.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(view.IsEditing());
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0].New, "refused");
    EXPECT_EQ(changes[0].ColumnID, 7);
    EXPECT_TRUE(EditStore(view).Items[0].CustomStrColumns.empty() ||
                EditStore(view).Items[0].CustomStrColumns[0].empty());

    // With consent the typed text is stored as the item's first custom string value.
    consent = true;
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0, 180));
    editor = qobject_cast<QLineEdit*>(view.CellEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText("kept");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(EditStore(view).Items[0].CustomStrColumns.size(), 1U);
    EXPECT_EQ(EditStore(view).Items[0].CustomStrColumns[0], "kept");

    // Scrolling closes an open editor.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0, 180));
    ASSERT_TRUE(view.IsEditing());
    // Widening Name to 500 moves Note's cell; afterwards no editor may remain open.
    view.horizontalHeader()->resizeSection(0, 500);
    EXPECT_FALSE(view.IsEditing());
}

// x 160 is past Name (0 to 149) and inside Date (150 to 284). Without a filter, Item and ItemIndex
// are both 1. A point below the two rows gives -1 for everything, and x 790 lies right of the 685
// pixels the columns take.
TEST_F(FileListView, CellInfoAtPoints)
{
    AddItems({"A", "B"});
    // EditItem gives write access to an item; its ID is host data that GetCellInfoAt reports back.
    EditStore(view).EditItem(1).ID = 42;
    TFileListViewCellInfo cell;
    view.GetCellInfoAt(160, view.rowViewportPosition(1) + 5, cell);
    EXPECT_EQ(cell.ID, 42);
    EXPECT_EQ(cell.Item, 1);
    EXPECT_EQ(cell.ItemIndex, 1);
    EXPECT_EQ(cell.ColumnIndex, 1); // Name is 150 wide, Date follows
    EXPECT_EQ(cell.ColumnType, C::flvColDate);

    view.GetCellInfoAt(10, 300, cell);
    EXPECT_EQ(cell.ID, -1);
    EXPECT_EQ(cell.Item, -1);
    EXPECT_EQ(cell.ColumnIndex, -1);

    // Right of the last column the row is known, the column is not.
    view.GetCellInfoAt(790, view.rowViewportPosition(0) + 5, cell);
    EXPECT_EQ(cell.ItemIndex, 0);
    EXPECT_EQ(cell.ColumnIndex, -1);
    EXPECT_EQ(cell.Content, "");
}

// Right to left the header is mirrored: the cell under a point is the one
// drawn there, counted from the right edge.
TEST_F(FileListView, CellInfoAtPointsRightToLeft)
{
    // Two items; item 1 carries ID 7 so each probe can confirm which row it hit.
    AddItems({"A", "B"});
    EditStore(view).EditItem(1).ID = 7;
    view.setLayoutDirection(Qt::RightToLeft);
    // Lets the layout direction reach the header before positions are measured.
    QApplication::processEvents();
    ASSERT_TRUE(view.horizontalHeader()->isRightToLeft());
    // Probes near both edges and at the centre of each of the four default columns. visualRect
    // gives each cell's mirrored place, and each probe must map back to that same column.
    for (int column = 0; column < 4; ++column) {
        const QRect cell = view.visualRect(view.model()->index(1, column));
        for (const int x : {cell.left() + 2, cell.center().x(), cell.right() - 2}) {
            TFileListViewCellInfo info;
            view.GetCellInfoAt(x, cell.center().y(), info);
            EXPECT_EQ(info.ColumnIndex, column) << "x " << x;
            EXPECT_EQ(info.ID, 7);
        }
    }
    // Name, the first column, is at the right edge.
    TFileListViewCellInfo info;
    // In right-to-left layout, 5 pixels from the right edge lie inside Name.
    view.GetCellInfoAt(view.viewport()->width() - 5, view.rowViewportPosition(0) + 5, info);
    EXPECT_EQ(info.ColumnType, C::flvColName);
    EXPECT_EQ(info.Content, "A");
    // Left of the last column (Path, 685 pixels from the right) lies no column.
    view.GetCellInfoAt(5, view.rowViewportPosition(0) + 5, info);
    EXPECT_EQ(info.ItemIndex, 0);
    EXPECT_EQ(info.ColumnIndex, -1);

    // A double click on an editable cell opens its editor on that cell.
    const int32_t custom = *EditStore(view).AddColumn(C::flvColCustomStr, 0, "Note", 80, 0, taLeftJustify,
                                                      TFileListViewEditType::flvEditText,
                                                      TFileListViewFormatType::flvFormatDefault, {}, false, true);
    // FindColumnInfo gives the index of the Name column's info, which ShownColumns holds.
    Writable(EditStore(view)).ShownColumns = {EditStore(view).FindColumnInfo(C::flvColName, 0, false), custom};
    view.RefreshColumns(true, true, true);
    const QRect note = view.visualRect(view.model()->index(0, 1));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, note.center());
    ASSERT_TRUE(view.IsEditing());
    // The editor covers exactly the mirrored cell drawn on screen.
    EXPECT_EQ(view.CellEditor()->geometry(), note);
    EXPECT_TRUE(opened.empty());
}

// The date columns in the locales of the program's languages and a few more:
// one day, one month, one year and the time, nothing left empty.
TEST(FileListViewDates, DateFormatAndDateCellPerLocale)
{
    // One locale and the date format string the view derives from its patterns, in the store's own
    // notation.
    struct Case {
        const char* Locale;
        const char* DateFormat; // "" where only the shape is checked
    };
    const Case cases[] = {
        {"en_US", "mm/dd/yyyy h:nn:ss"},
        {"en_GB", "dd/mm/yyyy hh:nn:ss"},
        {"de", "dd.mm.yyyy hh:nn:ss"},
        {"fr", "dd/mm/yyyy hh:nn:ss"},
        {"ru", "dd.mm.yyyy hh:nn:ss"},
        {"pl", "dd.mm.yyyy hh:nn:ss"},
        {"it", "dd/mm/yyyy hh:nn:ss"},
        {"nl", "dd-mm-yyyy hh:nn:ss"},
        {"da", "dd.mm.yyyy hh.nn.ss"},
        {"ja", "yyyy/mm/dd h\xE6\x99\x82nn\xE5\x88\x86ss\xE7\xA7\x92"},
        {"pt_BR", "dd/mm/yyyy hh:nn:ss"},
        {"C", "dd mm yyyy hh:nn:ss"},
        {"es_ES", "dd/mm/yyyy h:nn:ss"},
        {"zh_CN", "yyyy/mm/dd hh:nn:ss"},
        {"ar", ""},
        {"ja_JP", "yyyy/mm/dd h\xE6\x99\x82nn\xE5\x88\x86ss\xE7\xA7\x92"},
    };
    // The numbers a text holds, in order.
    const auto numbers = [](const std::string& AText) {
        // Collects each run of digits. The appended space flushes a run that ends the text. The
        // runs are then sorted as strings, so "07.11.2026 13:24:35" gives 07, 11, 13, 2026, 24, 35
        // whatever the locale's order.
        std::vector<std::string> runs;
        std::string run;
        for (const char c : AText + " ") {
            if (c >= '0' && c <= '9') {
                run += c;
            } else if (!run.empty()) {
                runs.push_back(run);
                run.clear();
            }
        }
        std::sort(runs.begin(), runs.end());
        return runs;
    };
    // A text fails if it holds empty brackets or a double space, starts or ends with a space, or
    // is empty.
    const auto expectClean = [](const std::string& AText, const char* ALocale) {
        for (const char* empty : {"()", "[]", "  "})
            EXPECT_EQ(AText.find(empty), std::string::npos) << ALocale << ": \"" << AText << "\"";
        EXPECT_FALSE(AText.empty() || AText.front() == ' ' || AText.back() == ' ') << ALocale << ": \"" << AText << "\"";
    };
    // 7 November 2026 at 13:24:35 makes day, month, hour, minute and second all different, so a
    // part dropped or shown twice changes the list of numbers.
    TDateTime day = 0, time = 0;
    ASSERT_TRUE(TryEncodeDate(2026, 11, 7, day));
    ASSERT_TRUE(TryEncodeTime(13, 24, 35, 0, time));
    for (const Case& c : cases) {
        // The locale's short date and long time patterns are passed to the view the way the
        // fixture passes "d/M/yy" and "HH:mm:ss".
        const TLocaleDatePatterns patterns = LocaleDatePatterns(QLocale(QString::fromLatin1(c.Locale)));
        TFileListView view{patterns.ShortDate, patterns.LongTime};
        AddTestItem(EditStore(view), "/nowhere/a.txt");
        EditStore(view).EditItem(0).Date = day + time;
        if (*c.DateFormat) {
            EXPECT_EQ(EditStore(view).Options().DateFormat, c.DateFormat) << c.Locale;
        }
        expectClean(EditStore(view).Options().DateFormat, c.Locale);

        // The Date cell as shown: every part with two digits, the year with four.
        const std::string cell = view.model()->index(0, 1).data().toString().toStdString();
        // Whatever the locale's short pattern, the shown Date cell pads day and month to two
        // digits and the year to four.
        EXPECT_EQ(numbers(cell), (std::vector<std::string>{"07", "11", "13", "2026", "24", "35"}))
            << c.Locale << ": \"" << cell << "\"";
        expectClean(cell, c.Locale);

        // The cell content in the locale's own short date and long time.
        const std::string content = GetCellContent(EditStore(view), 0, 1);
        // Removing the time parts and the month "11" leaves day and year. The locale pattern may
        // give 07 or 7 and 2026 or 26, so the four sorted pairs are all accepted, and the total of
        // six numbers shows nothing was lost.
        std::vector<std::string> parts = numbers(content);
        std::erase(parts, std::string("13"));
        std::erase(parts, std::string("24"));
        std::erase(parts, std::string("35"));
        std::erase(parts, std::string("11"));
        std::sort(parts.begin(), parts.end());
        const bool dayAndYear = parts == std::vector<std::string>{"07", "2026"} ||
                                parts == std::vector<std::string>{"2026", "7"} ||
                                parts == std::vector<std::string>{"07", "26"} || parts == std::vector<std::string>{"26", "7"};
        EXPECT_TRUE(dayAndYear && numbers(content).size() == 6) << c.Locale << ": \"" << content << "\"";
        expectClean(content, c.Locale);
    }
}

// Five items with 1, 3 and 4 recently added and a filter matching all of them. A limit of 2 cuts
// C, D and E as a removal. OnDeletionDone sees their paths, the filter map shrinks to {0, 1}, the
// recent list to {1}, and the collected paths are cleared afterwards. Setting the limit back to 0
// does not bring them back.
TEST_F(FileListView, FileLimitCutsLikeARemoval)
{
    AddItems({"A", "B", "C", "D", "E"});
    Writable(EditStore(view)).SetRecentlyAdded({1, 3, 4});
    EditStore(view).SetCollectFilesRemoved(true);
    EditStore(view).SetFilters({{C::flvColPath, 0, "/", 0, 1, false, 0}});
    view.SetFilterOn(true);
    TStrArray removed;
    EditStore(view).OnDeletionDone = [&] { removed = EditStore(view).RemovedFiles; };
    view.SetFileLimit(2);
    EXPECT_EQ(Names(), "AB");
    EXPECT_EQ(EditStore(view).RowCount(), 2);
    EXPECT_EQ(view.model()->rowCount(), 2);
    EXPECT_EQ(EditStore(view).FilterIndexMap, (TIntArray{0, 1}));
    EXPECT_EQ(EditStore(view).RecentlyAddedItems(), TIntArray{1});
    EXPECT_EQ(removed, (TStrArray{"/nowhere/C", "/nowhere/D", "/nowhere/E"}));
    EXPECT_TRUE(EditStore(view).RemovedFiles.empty());
    view.SetFileLimit(0);
    EXPECT_EQ(Names(), "AB");
}

// Target is the row dropped on. Moving down lands after it ("B on D" gives ACDB); moving up lands
// before it ("D on A" gives DABC). Dropping below the last row (-1) moves the selection to the
// end, and with no selection nothing moves.
TEST_F(FileListView, DropsRearrangeTheSelectedRows)
{
    struct Case {
        const char* Name;
        std::initializer_list<int> Selected;
        int Target; // -1 below the last row
        const char* Expected;
    };
    const Case cases[] = {
        {"B on D", {1}, 3, "ACDB"},       {"A+B on D", {0, 1}, 3, "CDAB"},
        {"D on A", {3}, 0, "DABC"},       {"below the last row", {0, 2}, -1, "BDAC"},
        {"no selection", {}, 2, "ABCD"},  {"selected target below others", {0, 1, 3}, 3, "CABD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        view.RemoveAll();
        AddItems({"A", "B", "C", "D"});
        Select(c.Selected);
        // OnRearrangingDone must fire exactly once per drop, even in the no-selection case.
        int done = 0;
        EditStore(view).OnRearrangingDone = [&] { ++done; };
        view.DropSelectedRows(c.Target);
        EXPECT_EQ(Names(), c.Expected);
        // The dropped rows stay selected where they landed.
        std::string selected;
        for (const int32_t row : view.SelectedRows())
            selected += Names()[static_cast<size_t>(row)];
        // The selected names in the order they now stand, e.g. A and B in "CDAB" give "AB".
        std::string expectedSelected;
        for (const char name : std::string(c.Expected))
            for (const int row : c.Selected)
                if (name == "ABCD"[row])
                    expectedSelected += name;
        EXPECT_EQ(selected, expectedSelected);
        EXPECT_EQ(done, 1);
    }

    // The case that used to write past the end: A, B, C, E selected, dropped on E.
    std::vector<char> items{'A', 'B', 'C', 'D', 'E'};
    // One flag per element marks the selected ones; dropped on index 4, itself selected, the
    // unselected D comes first and A, B, C, E follow in their old order.
    RearrangeDroppedItems(items, {true, true, true, false, true}, 4);
    EXPECT_EQ(std::string(items.begin(), items.end()), "DABCE");
}

// Two filters, on "C" and "D", show rows for items 2 and 3. Events carry the item index, ID and
// path, not the row. Moving the selection from row 0 to row 1 reports C deselected, then D
// selected. Select all and clear send no per-row events and set LastSelectedIndex to -1.
TEST_F(FileListView, SelectionEventMapsThroughTheFilter)
{
    AddItems({"A", "B", "C", "D"});
    EditStore(view).EditItem(2).ID = 7;
    EditStore(view).SetFilters({{C::flvColPath, 0, "C", 0, 1, false, 0}, {C::flvColPath, 0, "D", 0, 1, false, 0}});
    view.SetFilterOn(true);
    struct Event {
        int32_t Row;
        bool Selected;
        int32_t Index, ID;
        std::string Path;
    };
    std::vector<Event> events;
    EditStore(view).OnSelectFileListItem = [&](int32_t ARow, bool ASelected, int32_t AIndex, int32_t AID,
                                               const std::string& APath) {
        events.push_back({ARow, ASelected, AIndex, AID, APath});
    };
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0));
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].Index, 2);
    EXPECT_EQ(events[0].ID, 7);
    EXPECT_EQ(events[0].Path, "/nowhere/C");
    EXPECT_EQ(EditStore(view).LastSelectedIndex, 2);

    events.clear();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(1));
    ASSERT_EQ(events.size(), 2U);
    EXPECT_FALSE(events[0].Selected);
    EXPECT_EQ(events[1].Index, 3);

    // Select all and clearing are one change without an event.
    events.clear();
    view.SelectAllRows();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(EditStore(view).LastSelectedIndex, -1);
    view.ClearRowSelection();
    EXPECT_TRUE(events.empty());
}

// B has status 2, D status 1, A and C status 0. With nothing selected, RemoveNotSelected removes
// nothing. Each item to be removed is first offered to OnDeleteItem, which vetoes B, so "asked"
// counts the items offered. RemoveWithStatus(0, false) keeps the items of status 0 (A and C);
// RemoveWithStatus(1, true) removes D only. With every path missing on disk, RemoveNonexistent
// offers all four and keeps B.
TEST_F(FileListView, RemovalsAskAndCollect)
{
    struct Case {
        const char* Name;
        std::function<void(TFileListView&)> Command;
        std::initializer_list<int> Selected;
        bool Handler;
        const char* Expected;
        int Asked;
    };
    const Case cases[] = {
        {"not selected, none selected", [](TFileListView& v) { v.RemoveNotSelected(); }, {}, false, "ABCD", 0},
        {"not selected, all selected", [](TFileListView& v) { v.RemoveNotSelected(); }, {0, 1, 2, 3}, false, "ABCD",
         0},
        {"selected, all, no handler", [](TFileListView& v) { v.RemoveSelected(); }, {0, 1, 2, 3}, false, "", 0},
        {"selected, all, handler vetoes B", [](TFileListView& v) { v.RemoveSelected(); }, {0, 1, 2, 3}, true, "B",
         4},
        {"not selected, handler vetoes B", [](TFileListView& v) { v.RemoveNotSelected(); }, {2}, true, "BC", 3},
        {"status 0 kept", [](TFileListView& v) { v.RemoveWithStatus(0, false); }, {}, false, "AC", 0},
        {"status 1 removed", [](TFileListView& v) { v.RemoveWithStatus(1, true); }, {}, true, "ABC", 1},
        {"nonexistent", [](TFileListView& v) { v.RemoveNonexistent(); }, {}, true, "B", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The handlers of the last case refer to that case's locals.
        EditStore(view).OnDeleteItem = nullptr;
        EditStore(view).OnDeletionDone = nullptr;
        view.RemoveAll();
        AddItems({"A", "B", "C", "D"});
        // The statuses that the RemoveWithStatus cases select on.
        EditStore(view).EditItem(1).Status = 2;
        EditStore(view).EditItem(3).Status = 1;
        EditStore(view).SetCollectFilesRemoved(true);
        Select(c.Selected);
        int asked = 0;
        if (c.Handler)
            EditStore(view).OnDeleteItem = [&](int32_t ARow, int32_t AIndex, int32_t, bool& ACanDelete) {
                ++asked;
                EXPECT_EQ(ARow, AIndex);
                if (EditStore(view).Items[static_cast<size_t>(AIndex)].Name == "B")
                    ACanDelete = false;
            };
        const std::string before = Names();
        std::string removed;
        int done = 0;
        EditStore(view).OnDeletionDone = [&] {
            ++done;
            for (const std::string& path : EditStore(view).RemovedFiles)
                removed += path.substr(path.rfind('/') + 1);
        };
        c.Command(view);
        EXPECT_EQ(Names(), c.Expected);
        EXPECT_EQ(asked, c.Asked);
        // Names present before and gone after, in their old store order; the collected paths must
        // list exactly these, in that order.
        std::string expectRemoved;
        for (const char n : before)
            if (Names().find(n) == std::string::npos)
                expectRemoved += n;
        // Only when OnDeletionDone ran is there a collected list to compare.
        if (done > 0) {
            EXPECT_EQ(removed, expectRemoved);
        }
        // The collected paths are only available during OnDeletionDone and are empty once the
        // command returns.
        EXPECT_TRUE(EditStore(view).RemovedFiles.empty());
        // Model and store must agree on the row count after every command.
        EXPECT_EQ(view.model()->rowCount(), EditStore(view).GetItemCount());
    }
    EditStore(view).OnDeleteItem = nullptr;
    EditStore(view).OnDeletionDone = nullptr;
}

// Rows picked with the mouse (a click, a shift-click for a block, ctrl-clicks
// for single rows) and removed with Delete or kept with Shift+Delete, in the
// order the items were added, after a sort, and under the row filter: the
// list, its rows and the collected paths are those of the picked rows.
TEST_F(FileListView, BlocksOfRowsRemovedByKeys)
{
    // Clicks on row 2, Shift on row 5, and Ctrl on rows 8 and 9 pick shown rows 2 to 5, 8 and 9.
    // Sorted descending, the rows read L to A, so the picks are J I H G D C. Filtered, the rows
    // read A C D E G H I J K L, so the picks are D E G H K L, and Shift+Delete removes the
    // unpicked shown rows A C I J while hidden B and F stay.
    struct Case {
        const char* Name;
        bool Sorted;
        bool Filtered;
        Qt::KeyboardModifiers Keys;
        const char* Expected;
        const char* Removed;
    };
    // The clicks pick rows 2 to 5, 8 and 9 of the shown rows.
    const Case cases[] = {
        {"delete", false, false, Qt::NoModifier, "ABGHKL", "CDEFIJ"},
        {"keep", false, false, Qt::ShiftModifier, "CDEFIJ", "ABGHKL"},
        {"sorted, delete", true, false, Qt::NoModifier, "LKFEBA", "JIHGDC"},
        {"sorted, keep", true, false, Qt::ShiftModifier, "JIHGDC", "LKFEBA"},
        // Shown rows: A C D E G H I J K L (B and F hidden, and kept).
        {"filtered, delete", false, true, Qt::NoModifier, "ABCFIJ", "DEGHKL"},
        {"filtered, keep", false, true, Qt::ShiftModifier, "BDEFGHKL", "ACIJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Filter state from the previous case is undone before the list is rebuilt.
        view.SetFilterOn(false);
        EditStore(view).SetFilters({});
        view.RemoveAll();
        AddItems({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"});
        EditStore(view).SetAllowDelKey(true);
        EditStore(view).SetCollectFilesRemoved(true);
        // Sorts the store's items themselves, so Names() reads the sorted order.
        if (c.Sorted)
            SortDescending(EditStore(view), C::flvColName, 0);
        if (c.Filtered) {
            TFileListViewFilterArray filters;
            // One filter per shown name; B and F match none and are hidden.
            for (const char* shown : {"A", "C", "D", "E", "G", "H", "I", "J", "K", "L"})
                filters.push_back({C::flvColPath, 0, std::string("/nowhere/") + shown, 0, 1, false, 0});
            EditStore(view).SetFilters(filters);
            view.SetFilterOn(true);
        }
        std::string removed;
        EditStore(view).OnDeletionDone = [&] {
            for (const std::string& path : EditStore(view).RemovedFiles)
                removed += path.substr(path.rfind('/') + 1);
        };
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(2));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(5));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(8));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(9));
        QTest::keyClick(&view, Qt::Key_Delete, c.Keys);
        EXPECT_EQ(Names(), c.Expected);
        EXPECT_EQ(removed, c.Removed);
        EXPECT_EQ(view.model()->rowCount(), EditStore(view).RowCount());
        // No selection may remain after the removal.
        EXPECT_FALSE(view.selectionModel()->hasSelection());
        EditStore(view).OnDeletionDone = nullptr;
    }
    view.SetFilterOn(false);
    EditStore(view).SetFilters({});
}

// The filters show B and D; row 0 (B) is selected. RemoveNotSelected offers only D, at row 1, and
// hidden A and C stay, leaving "ABC" with B at item index 1 the only shown row.
TEST_F(FileListView, RemovalsUnderTheFilterKeepHiddenItems)
{
    AddItems({"A", "B", "C", "D"});
    EditStore(view).SetFilters({{C::flvColPath, 0, "B", 0, 1, false, 0}, {C::flvColPath, 0, "D", 0, 1, false, 0}});
    view.SetFilterOn(true);
    Select({0});
    std::vector<int32_t> rows;
    EditStore(view).OnDeleteItem = [&](int32_t ARow, int32_t, int32_t, bool&) { rows.push_back(ARow); };
    view.RemoveNotSelected();
    EXPECT_EQ(Names(), "ABC");
    EXPECT_EQ(rows, std::vector<int32_t>{1});
    EXPECT_EQ(EditStore(view).FilterIndexMap, TIntArray{1});

    // Removals not tied to rows consider hidden items too, with row -1.
    rows.clear();
    EditStore(view).OnDeleteItem = [&](int32_t ARow, int32_t, int32_t, bool&) { rows.push_back(ARow); };
    // All three remaining items have status 0. Hidden A and C are offered with row -1 and B with
    // its row 0; nothing vetoes, and no shown row remains.
    view.RemoveWithStatus(0, true);
    EXPECT_EQ(rows, (std::vector<int32_t>{-1, 0, -1}));
    EXPECT_EQ(EditStore(view).RowCount(), 0);
}

// The third item is the folder itself (path ending in "/"), so its containing folder is base's
// parent. An index beyond the items gives an empty text. Two selected files in one folder open
// that folder once, and the clipboard holds their URIs, each ended by CRLF, plus the GNOME
// copied-files format.
TEST_F(FileListView, ContainingFoldersAndClipboard)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    for (const char* name : {"a.txt", "b.txt"})
        std::ofstream(base + "/" + name) << "x";
    AddTestItem(EditStore(view), base + "/a.txt");
    AddTestItem(EditStore(view), base + "/b.txt");
    AddTestItem(EditStore(view), base + "/");
    EditStore(view).EditItem(2).IsFolder = true;
    EXPECT_EQ(view.GetContainingFolder(2), base.substr(0, base.rfind('/')));
    EXPECT_EQ(view.GetContainingFolder(5), "");

    Select({0, 1});
    view.OpenContainingFolders();
    EXPECT_EQ(opened, TStrArray{base});

    view.CopySelectedToClipboard();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->data("text/uri-list").toStdString(),
              "file://" + base + "/a.txt\r\nfile://" + base + "/b.txt\r\n");
    EXPECT_TRUE(mime->hasFormat("x-special/gnome-copied-files"));
}

// Only Name and Size are shown, stored at 100 and 300. With auto size the header scales those
// stored widths to the view: at 425 they stay 100 and 300, at 825 they double to 200 and 600,
// always 1 to 3.
TEST_F(FileListView, ColumnAutoSizeScalesStoredWidths)
{
    EditStore(view).SetShownColumnKindsOf({C::flvColName, C::flvColSize});
    view.horizontalHeader()->resizeSection(0, 100);
    view.horizontalHeader()->resizeSection(1, 300);
    // The widths now in the header become the base that auto sizing scales.
    EditStore(view).StoreColumnWidths();
    view.SetColumnAutoSize(true);
    struct Case {
        int Width, First, Second;
    };
    for (const Case& c : {Case{425, 100, 300}, Case{825, 200, 600}}) {
        view.resize(c.Width, 300);
        // Delivers the resize so the header is rescaled before it is measured.
        QApplication::processEvents();
        EXPECT_EQ(view.horizontalHeader()->sectionSize(0), c.First) << c.Width;
        EXPECT_EQ(view.horizontalHeader()->sectionSize(1), c.Second) << c.Width;
    }
}

TEST_F(FileListView, HeaderFollowsTheShownColumns)
{
    // Four default columns at 150, 135, 100 and 300 pixels.
    EXPECT_EQ(view.horizontalHeader()->count(), 4);
    const int widths[] = {150, 135, 100, 300};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view.horizontalHeader()->sectionSize(i), widths[i]);
    // After reordering, Name still has its 150 pixels in its new place, so a width belongs to its
    // column, not to a position.
    EditStore(view).SetShownColumnKindsOf({C::flvColSize, C::flvColName});
    ASSERT_EQ(view.horizontalHeader()->count(), 2);
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "Size");
    EXPECT_EQ(view.horizontalHeader()->sectionSize(1), 150);
}

// Both lists share a default set of Name, Ext and Size with Size hidden. The saved view also has
// Ext at 77 pixels and subfolder search off. Loading gives the other view two columns, Ext
// captioned "Format" at 77 pixels, and the search switch; ResetToDefault turns the switch back on.
TEST_F(FileListView, SavedLoadedAndResetThroughRegistration)
{
    TFileListView other{"d/M/yy", "HH:mm:ss"};
    TFileListViewColumnVisInfoArray columns;
    for (const C kind : {C::flvColName, C::flvColExt, C::flvColSize})
        columns.push_back({EditStore(view).FindColumnInfo(kind, 0, false), kind != C::flvColSize});
    for (TFileListView* list : {&view, &other}) {
        EditStore(*list).SetAllowColumnCustomization(true);
        EditStore(*list).SetDefaultColumnSet(columns);
    }
    EditStore(view).SetColumns(true, false, columns);
    view.horizontalHeader()->resizeSection(1, 77);
    EditStore(view).SetSearchSubDirectories(false);
    TConfigSaver document;
    // Settings go through TRegisteredFileListView into one TConfigSaver document under the key
    // "List", which LoadSettings then reads.
    static_cast<TRegisteredFileListView&>(view).SaveSettings(document, true, "List");
    static_cast<TRegisteredFileListView&>(other).LoadSettings(document, "List");
    ASSERT_EQ(other.horizontalHeader()->count(), 2);
    EXPECT_EQ(other.model()->headerData(1, Qt::Horizontal).toString(), "Format");
    EXPECT_EQ(other.horizontalHeader()->sectionSize(1), 77);
    EXPECT_FALSE(EditStore(other).Options().SearchSubDirectories);
    static_cast<TRegisteredFileListView&>(other).ResetToDefault();
    EXPECT_TRUE(EditStore(other).Options().SearchSubDirectories);
}

// The chosen file lies in a folder that does not exist. After the file dialog is accepted, an
// "Error" box must name "Saving Failed", and the script accepts it.
TEST_F(FileListView, FailedExportIsReported)
{
    AddItems({"A"});
    QTemporaryDir dir;
    const QString target = dir.filePath("missing/list.filelist");
    tktest::DialogScript script;
    script
        .Then([&](QDialog& ADialog) {
            auto& dialog = dynamic_cast<QFileDialog&>(ADialog);
            EXPECT_EQ(dialog.windowTitle(), "Export File List");
            dialog.selectFile(target);
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        })
        .Then([](QDialog& ADialog) {
            EXPECT_EQ(ADialog.windowTitle(), "Error");
            bool found = false;
            for (const QLabel* label : ADialog.findChildren<QLabel*>())
                found = found || label->text().contains("Saving Failed");
            EXPECT_TRUE(found);
            ADialog.accept();
        });
    view.ShowExportDialog();
}

// A name typed without an extension gets the chosen filter's, as file
// dialogs give it; a name with an extension of its own keeps it.
TEST_F(FileListView, ExportAddsTheChosenFiltersExtension)
{
    // Filter 0 is the file list format, filter 1 plain text. A bare name takes the chosen filter's
    // extension; "notes.lst" keeps its own.
    AddItems({"A"});
    struct TCase {
        const char* Typed;
        int Filter; // 0 file list, 1 text file
        const char* Saved;
    };
    const TCase cases[] = {
        {"mylist", 0, "mylist.filelist"},
        {"mylist", 1, "mylist.txt"},
        {"notes.lst", 0, "notes.lst"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        QTemporaryDir dir;
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            auto& dialog = dynamic_cast<QFileDialog&>(ADialog);
            dialog.setDirectory(dir.path());
            dialog.selectNameFilter(dialog.nameFilters().at(c.Filter));
            // The filter is picked as the user picks it, in the dialog's box.
            if (auto* box = dialog.findChild<QComboBox*>("fileTypeCombo"))
                box->activated(c.Filter);
            // The name is typed as the user types it.
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->clear();
            QTest::keyClicks(name, c.Typed);
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        });
        view.ShowExportDialog();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{c.Saved});
    }
}

// A folder holds a list; the user exports, types its name without the
// extension and presses Enter. The question comes for the name that would be
// written: No keeps the old list byte for byte and leaves the user in the
// dialog (Cancel there ends the export); Yes replaces it.
TEST_F(FileListView, ExportAsksBeforeReplacingAListTypedWithoutItsExtension)
{
    // Runs No, then Yes, each against a fresh copy of the old list. The question must name the
    // full path with ".filelist". After No, the script expects the file dialog again and cancels
    // it, leaving the bytes untouched. After Yes, the file holds the item's path. Either way no
    // second file appears.
    AddItems({"A"});
    QTemporaryDir dir;
    const std::string old = dir.filePath("mylist.filelist").toStdString();
    const std::string oldBytes = "/somewhere/else.txt\n";
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "Yes" : "No");
        std::ofstream(old, std::ios::binary | std::ios::trunc) << oldBytes;
        std::string question;
        tktest::DialogScript script;
        script
            .Then([&](QDialog& ADialog) {
                TypeFileName(dynamic_cast<QFileDialog&>(ADialog), dir.path(), "mylist");
                QTest::keyClick(ADialog.findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
            })
            .Then([&](QDialog& ADialog) {
                for (const QLabel* label : ADialog.findChildren<QLabel*>())
                    question += label->text().toStdString() + "|";
                QPushButton* answer = nullptr;
                for (QPushButton* button : ADialog.findChildren<QPushButton*>())
                    if (button->text() == (replace ? "Yes" : "No"))
                        answer = button;
                ASSERT_NE(answer, nullptr);
                QTest::mouseClick(answer, Qt::LeftButton);
            });
        if (!replace)
            script.Then([](QDialog& ADialog) {
                EXPECT_NE(dynamic_cast<QFileDialog*>(&ADialog), nullptr) << "not back in the file dialog";
                ADialog.reject();
            });
        view.ShowExportDialog();
        EXPECT_NE(question.find(old), std::string::npos) << question;
        std::ifstream in(old, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (replace)
            EXPECT_EQ(TrimRight(now), EditStore(view).Items[0].Path.str());
        else
            EXPECT_EQ(now, oldBytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"mylist.filelist"});
    }
}

// The user exports a list into a folder of their choosing; the import
// dialog then opens there, not in the program's folder.
TEST_F(FileListView, ImportOpensWhereTheLastListWasExported)
{
    // Export writes "kept.filelist" into the temporary folder, and the import dialog opened next
    // must start in that folder; the script only reads its directory and cancels.
    AddItems({"A"});
    QTemporaryDir dir;
    QString importFolder;
    tktest::DialogScript script;
    script
        .Then([&](QDialog& ADialog) {
            TypeFileName(dynamic_cast<QFileDialog&>(ADialog), dir.path(), "kept");
            QTest::keyClick(ADialog.findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
        })
        .Then([&](QDialog& ADialog) {
            importFolder = dynamic_cast<QFileDialog&>(ADialog).directory().absolutePath();
            ADialog.reject();
        });
    view.ShowExportDialog();
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("kept.filelist")));
    view.ShowImportDialog();
    EXPECT_EQ(importFolder, QDir(dir.path()).absolutePath());
}

namespace {

// Visible entries in menu order, separators as "-", each followed by "|".
std::string ShownEntries(QMenu& AMenu)
{
    std::string shown;
    for (const QAction* action : AMenu.actions())
        if (action->isVisible())
            shown += (action->isSeparator() ? std::string("-") : action->text().toStdString()) + "|";
    return shown;
}

// First entry whose text matches exactly, or nullptr.
QAction* EntryNamed(QMenu& AMenu, const QString& AText)
{
    for (QAction* action : AMenu.actions())
        if (action->text() == AText)
            return action;
    return nullptr;
}

} // namespace

// No language is set: every entry says what it does all the same (the
// Filter entry's text starts empty).
TEST_F(FileListView, PopUpMenuFollowsTheListState)
{
    ASSERT_TRUE(EditStore(view).TextRes.StrFilter.empty());
    // Three host entries, reported by OnPopUpClick with IDs 11, 12 and 13. In the states below,
    // "Top" shows only once a row is selected, "Bottom" once the list has items, and "Nowhere"
    // never.
    view.PopUpCustomItems() = {
        {"Top", 0, 11, 0, true, false}, {"Bottom", 0, 12, 1, false, true}, {"Nowhere", 0, 13, 5, false, false}};
    view.SetShowStandardPopUpMenu(true);
    QMenu* menu = view.PopUpMenu();
    ASSERT_NE(menu, nullptr);

    // A mouse context-menu event on the viewport prepares and opens the menu as a right click
    // would; the menu is hidden again before the next state.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), view.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view.viewport(), &click);
    EXPECT_EQ(ShownEntries(*menu), "Add Files...|Search Folder...|-|Import File List...|-|Filter...|");
    menu->hide();

    AddItems({"A", "B"});
    // B gets status 3, so the status submenu shows the entries for 0 and 3, the statuses some item
    // has.
    EditStore(view).EditItem(1).Status = 3;
    view.PreparePopUpMenu();
    EXPECT_EQ(ShownEntries(*menu), "Add Files...|Search Folder...|-|Remove nonexistent Files|Remove all|-|"
                                   "Import File List...|Export File List...|-|Filter...|-|Bottom|");

    // With a selection, and the status column shown, the status submenus open
    // with the statuses some item has.
    EditStore(view).SetShownColumnKindsOf({C::flvColName, C::flvColStatus});
    Select({0});
    view.PreparePopUpMenu();
    const std::string shown = ShownEntries(*menu);
    EXPECT_EQ(shown.substr(0, 12), "Top|Open...|");
    QAction* withStatus = EntryNamed(*menu, "Remove Files with Status");
    ASSERT_NE(withStatus, nullptr);
    ASSERT_TRUE(withStatus->isVisible());
    std::string statuses;
    for (const QAction* action : withStatus->menu()->actions())
        if (action->isVisible())
            statuses += std::to_string(action->data().toInt());
    EXPECT_EQ(statuses, "03");
    // The submenu's fourth entry removes B, the item with status 3.
    withStatus->menu()->actions()[3]->trigger();
    EXPECT_EQ(Names(), "A");

    // A host entry clicked with nothing selected reports no item.
    view.ClearRowSelection();
    std::vector<std::tuple<int32_t, int32_t, int32_t, std::string>> clicks;
    view.OnPopUpClick = [&](int32_t AID, int32_t, int32_t AIndex, int32_t AItemID, const std::string& APath) {
        clicks.emplace_back(AID, AIndex, AItemID, APath);
    };
    EntryNamed(*menu, "Bottom")->trigger();
    ASSERT_EQ(clicks.size(), 1U);
    // Nothing is selected, so the click reports ID 12 with item index -1, item ID 0 and an empty
    // path.
    EXPECT_EQ(clicks[0], std::make_tuple(12, -1, 0, std::string()));

    // Switching off and on builds a fresh menu with the host's new entries.
    QPointer<QMenu> old(menu);
    view.SetShowStandardPopUpMenu(false);
    // Freed once the call has returned to the loop (its code may be what runs it).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pointer being null shows the old menu object was deleted, not just hidden.
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(view.PopUpMenu(), nullptr);
    view.PopUpCustomItems().push_back({"Later", 0, 14, 1, false, false});
    view.SetShowStandardPopUpMenu(true);
    ASSERT_NE(view.PopUpMenu(), nullptr);
    EXPECT_NE(EntryNamed(*view.PopUpMenu(), "Later"), nullptr);
}

// Nine items; the filter on "7" shows only item 7, with ID 70, at row 0. The host entry must
// report index 7 and ID 70, not row 0.
TEST_F(FileListView, PopUpHostEntryReportsTheFilteredItem)
{
    for (int i = 0; i < 9; ++i)
        AddTestItem(EditStore(view), "/nowhere/" + std::to_string(i));
    EditStore(view).EditItem(7).ID = 70;
    EditStore(view).SetFilters({{C::flvColPath, 0, "7", 0, 1, false, 0}});
    view.SetFilterOn(true);
    view.PopUpCustomItems() = {{"Host", 0, 5, 0, false, false}};
    view.SetShowStandardPopUpMenu(true);
    Select({0});
    int32_t index = -1, id = -1;
    view.OnPopUpClick = [&](int32_t, int32_t, int32_t AIndex, int32_t AID, const std::string&) {
        index = AIndex;
        id = AID;
    };
    EntryNamed(*view.PopUpMenu(), "Host")->trigger();
    EXPECT_EQ(index, 7);
    EXPECT_EQ(id, 70);
}

TEST_F(FileListView, FilterOptionsDialog)
{
    // Each case fills the dialog with a general and a current extension list, edits it and closes
    // it with the given button. The current list after Execute must equal Expected.
    struct Case {
        const char* Name;
        std::string General, Current;
        std::function<void(QDialog&)> Edit;
        int Button; // kModalOK or kModalCancel
        std::string Expected;
    };
    // Free text is trimmed of outer blanks. With a general list, a box panel appears with only
    // "png" checked, and checking "jpg" gives "jpg,png". "PNG" matches no box, so none is checked
    // and the result is empty. Cancel still copies the edited text back.
    const Case cases[] = {
        {"free list trimmed", "", "",
         [](QDialog& ADialog) {
             qobject_cast<QLineEdit*>(tktest::FindDialogWidget(ADialog, "extensions"))->setText("  txt,csv \t");
         },
         kModalOK, "txt,csv"},
        {"boxes: jpg checked as well", "jpg,png,gif", "png",
         [](QDialog& ADialog) {
             auto* panel = dynamic_cast<TOptionsPanel*>(tktest::FindDialogWidget(ADialog, "formats"));
             int checked = 0;
             for (const TOptionsPanelOption& option : panel->Options())
                 checked += option.Control->isChecked() ? 1 : 0;
             EXPECT_EQ(checked, 1);
             panel->Options()[0].Control->setChecked(true);
         },
         kModalOK, "jpg,png"},
        {"boxes: case counts", "jpg,png,gif", "PNG", [](QDialog&) {}, kModalOK, ""},
        {"cancel copies back too", "", "doc",
         [](QDialog& ADialog) {
             qobject_cast<QLineEdit*>(tktest::FindDialogWidget(ADialog, "extensions"))->setText("pdf");
         },
         kModalCancel, "pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFileFilterOptionsDialog dialog;
        dialog.FilterExtensionGeneral = c.General;
        dialog.FilterExtensionCurrent = c.Current;
        dialog.AddOnlyTextFiles = true;
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            // The text-files switch is set but its box is hidden, and the switch must come back
            // unchanged.
            EXPECT_FALSE(tktest::FindDialogWidget(ADialog, "onlytext")->isVisible());
            c.Edit(ADialog);
            QTest::mouseClick(tktest::FindDialogWidget(ADialog, c.Button == kModalOK ? "ok" : "cancel"),
                              Qt::LeftButton);
        });
        EXPECT_EQ(dialog.Execute(), c.Button);
        EXPECT_EQ(dialog.FilterExtensionCurrent, c.Expected);
        EXPECT_TRUE(dialog.AddOnlyTextFiles);
    }
}

// Only "txt" is allowed. With Never, confirming the dialog leaves b.doc in the list; with Ask, the
// second script step answers Yes and b.doc is removed.
TEST_F(FileListView, FilterOptionsNeverRemovesAndAskRemovesOnYes)
{
    AddItems({"a.txt", "b.doc"});
    EditStore(view).FileExtensionFilter.SetAllowedExtensions("txt");
    struct Case {
        TAlwaysNeverAskOption Option;
        bool Answer;
        const char* Expected;
    };
    for (const Case& c : {Case{anaOptNever, false, "a.txtb.doc"}, Case{anaOptAsk, true, "a.txt"}}) {
        EditStore(view).SetUpdateFileListAfterFilterChange(c.Option);
        tktest::DialogScript script;
        script.Then([](QDialog& ADialog) {
            QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ok"), Qt::LeftButton);
        });
        if (c.Option == anaOptAsk)
            script.Then([](QDialog& ADialog) { ADialog.done(kModalYes); });
        view.ShowFilterOptionsDialog();
        EXPECT_EQ(Names(), c.Expected);
    }
}

// Allowed are "txt" and a non-ASCII extension in upper case. a.TXT and c.äbc match regardless of
// case. b.doc, d (no extension), e.txt.bak (last extension bak) and "where" (".txt" only in its
// folder) are removed.
TEST_F(FileListView, RemovalByTheAddingFilterComparesExtensionsLikeAdding)
{
    AddItems({"a.TXT", "b.doc", "c.\u00e4bc", "d", "e.txt.bak"});
    AddTestItem(EditStore(view), "/no.txt/where");
    EditStore(view).FileExtensionFilter.SetAllowedExtensions("txt,\u00c4bc");
    EXPECT_TRUE(view.AnyItemNotMatchingFilter());
    view.RemoveNotMatchingFilter();
    EXPECT_EQ(Names(), "a.TXTc.\u00e4bc");
    EXPECT_FALSE(view.AnyItemNotMatchingFilter());
}

TEST_F(FileListView, ColumnsDialogResetThenCancelKeepsTheList)
{
    // Default set: Date shown, then Name and Size hidden. Current set: Name and Size shown, Date
    // hidden, so the header has two sections.
    EditStore(view).SetAllowColumnCustomization(true);
    // A host offering three columns of its own choice: by default Date
    // alone, shown first.
    const int32_t name = EditStore(view).FindColumnInfo(C::flvColName, 0, false);
    const int32_t size = EditStore(view).FindColumnInfo(C::flvColSize, 0, false);
    const int32_t date = EditStore(view).FindColumnInfo(C::flvColDate, 0, false);
    EditStore(view).SetDefaultColumnSet({{date, true}, {name, false}, {size, false}});
    EditStore(view).SetColumns(true, false, {{name, true}, {size, true}, {date, false}});
    ASSERT_EQ(view.horizontalHeader()->count(), 2);

    tktest::DialogScript script;
    // The dialog first lists the current order with Date last and unchecked. Reset rearranges the
    // rows to the default set, but Cancel must leave the header at two sections.
    script.Then([](QDialog& ADialog) {
        auto* tree = qobject_cast<QTreeWidget*>(tktest::FindDialogWidget(ADialog, "columns"));
        ASSERT_EQ(tree->topLevelItemCount(), 3);
        EXPECT_EQ(tree->topLevelItem(2)->text(0), "Date");
        EXPECT_EQ(tree->topLevelItem(2)->checkState(0), Qt::Unchecked);
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "reset"), Qt::LeftButton);
        ASSERT_EQ(tree->topLevelItemCount(), 3);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "Date");
        EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(tree->topLevelItem(1)->text(0), "Name");
        EXPECT_EQ(tree->topLevelItem(1)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(tree->topLevelItem(2)->text(0), "Size");
        EXPECT_EQ(tree->topLevelItem(2)->checkState(0), Qt::Unchecked);
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "cancel"), Qt::LeftButton);
    });
    view.ShowColumnsDialog();
    EXPECT_EQ(view.horizontalHeader()->count(), 2);

    // Date dragged to the top and checked: Date, Name, Size, all shown.
    script.Then([](QDialog& ADialog) {
        auto* tree = qobject_cast<QTreeWidget*>(tktest::FindDialogWidget(ADialog, "columns"));
        QTreeWidgetItem* date = tree->takeTopLevelItem(2);
        tree->insertTopLevelItem(0, date);
        date->setCheckState(0, Qt::Checked);
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ok"), Qt::LeftButton);
    });
    view.ShowColumnsDialog();
    ASSERT_EQ(view.horizontalHeader()->count(), 3);
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "Date");
}

// The window is not modal and shows the path, nine characters of permissions and a size. After
// close and the deferred deletes it is gone, so closing deletes it.
TEST_F(FileListView, OwnPropertiesWindowShowsTheFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("props.txt").toStdString();
    std::ofstream(path) << "12345";
    QPointer<QWidget> window = ShowOwnFilePropertiesWindow(path, &view);
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->findChild<QLabel*>("path")->text().toStdString(), path);
    EXPECT_EQ(window->findChild<QLabel*>("permissions")->text().size(), 9);
    EXPECT_FALSE(window->findChild<QLabel*>("size")->text().isEmpty());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Progress dialog off, so the search runs without extra windows. A missing folder brings the
// "Directory not found." box and adds nothing. The real folder adds both files, the one in "sub"
// included. UpdateMode must be off after each run, and InitialDirSearch keeps the last folder
// searched.
TEST_F(FileListView, SearchFolderThroughTheChooser)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    std::filesystem::create_directories(base + "/sub");
    for (const char* name : {"/one.txt", "/sub/two.txt"})
        std::ofstream(base + name) << "x";
    EditStore(view).SetShowFileSearchProgressDialog(false);
    struct Case {
        std::string Typed;
        size_t Items;
        const char* ErrorText;
    };
    for (const Case& c : {Case{base + "/missing", 0, "Directory not found."}, Case{base, 2, nullptr}}) {
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            EXPECT_EQ(ADialog.windowTitle(), "Add Files from Folder");
            qobject_cast<QLineEdit*>(tktest::FindDialogWidget(ADialog, "PathEdit"))->setText(QString::fromStdString(c.Typed));
            QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ButtonOk"), Qt::LeftButton);
        });
        if (c.ErrorText)
            script.Then([&](QDialog& ADialog) {
                bool found = false;
                for (const QLabel* label : ADialog.findChildren<QLabel*>())
                    found = found || label->text().contains(c.ErrorText);
                EXPECT_TRUE(found);
                ADialog.accept();
            });
        view.ShowSearchFolderDialog();
        EXPECT_EQ(EditStore(view).Items.size(), c.Items);
        EXPECT_FALSE(EditStore(view).UpdateMode());
    }
    EXPECT_EQ(EditStore(view).InitialDirSearch, base);
}

// With the filter on, a drop changes nothing and OnRearrangingDone does not fire.
TEST_F(FileListView, NoRearrangingWhileTheFilterIsOn)
{
    AddItems({"A", "B", "C", "D"});
    EditStore(view).SetFilters({{C::flvColPath, 0, "/", 0, 1, false, 0}});
    view.SetFilterOn(true);
    Select({1});
    int done = 0;
    EditStore(view).OnRearrangingDone = [&] { ++done; };
    view.DropSelectedRows(3);
    EXPECT_EQ(Names(), "ABCD");
    EXPECT_EQ(done, 0);
}

// "Mood" is a drop-down column with column ID 3 and the values calm and bright. Its editor is a
// combo box that accepts no free text. A pick commits the value and closes the editor.
TEST_F(FileListView, DropDownEditorCommitsAPick)
{
    AddItems({"A"});
    const int32_t custom = *EditStore(view).AddColumn(
        C::flvColCustomStr, 0, "Mood", 120, 3, TAlignment::taLeftJustify, TFileListViewEditType::flvEditDropDownList,
        TFileListViewFormatType::flvFormatDefault, {"calm", "bright"}, false, true);
    Writable(EditStore(view)).ShownColumns = {EditStore(view).ShownColumns[0], custom};
    view.RefreshColumns(true, true, true);
    Select({0});
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0, 200));
    auto* combo = qobject_cast<QComboBox*>(view.CellEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the pick signal is sent as a user's choice
    // would send it.
    emit combo->activated(1);
    EXPECT_FALSE(view.IsEditing());
    ASSERT_EQ(EditStore(view).Items[0].CustomStrColumns.size(), 1U);
    EXPECT_EQ(EditStore(view).Items[0].CustomStrColumns[0], "bright");
}

// A cell too narrow for its text never cuts a number inside its digits, in
// any script: the unit goes first, then the whole number gives way to an
// ellipsis. Other texts keep the view's own eliding. The widths come from the
// font's own measures, so any installed font gives the same cases.
TEST(FileListViewCells, ANumberIsNeverCutInsideItsDigits)
{
    // Every width is measured with the application font, so the cases hold for whichever font is
    // installed. Width minus one pixel makes a text just too wide.
    const QFontMetrics metrics(QApplication::font());
    const QString arabicSize = QString::fromUtf8("\u0661\u066c\u0660\u0667\u0663\u066c\u0667\u0664\u0661\u066c"
                                                 "\u0668\u0662\u0664 \u0628\u0627\u064a\u062a");
    // The digits before the space, the number without its unit.
    const QString arabicNumber = arabicSize.left(arabicSize.indexOf(' '));
    const QString latinSize = "1'073'741'824 B";
    const QString isolated = QString::fromUtf8("\u20661,073,741,824\u2069 KB");
    const QString ellipsis(QChar(0x2026));
    struct TCase {
        const char* Name;
        QString Text;
        int Width;
        QString Shown;
    };
    // Width of a text in this font, used to make each case one pixel short.
    const auto width = [&](const QString& AText) { return metrics.horizontalAdvance(AText); };
    // Too narrow by one pixel, the unit is dropped. If the number alone is too wide, only an
    // ellipsis shows. An isolated number keeps its closing mark, and a text that is not a number
    // with a unit is returned unchanged for the view to elide.
    const TCase cases[] = {
        {"fits", latinSize, width(latinSize), latinSize},
        {"the unit goes", latinSize, width(latinSize) - 1, "1'073'741'824"},
        {"the number gives way whole", latinSize, width("1'073'741'824") - 1, ellipsis},
        {"Arabic: the unit goes", arabicSize, width(arabicSize) - 1, arabicNumber},
        {"Arabic: the number whole or not at all", arabicSize, width(arabicNumber) - 1, ellipsis},
        {"isolated, its closing mark kept", isolated, width(isolated) - 1,
         QString::fromUtf8("\u20661,073,741,824\u2069")},
        {"a number without a unit", "123456", width("123456") - 1, ellipsis},
        {"a name is left to the view", "report 2026.pdf", 10, "report 2026.pdf"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(WholeNumberCellText(c.Text, metrics, c.Width).toStdString(), c.Shown.toStdString());
    }
}
