/*
 * Exercises the folder tree view against a temporary folder tree built fresh for each test, and
 * against the real home and root folders. A node's sub-folders are listed when it is filled; which
 * of those have sub-folders of their own is learned later through the event loop, and their expand
 * indicators are updated then. IsCheckingSubFolders reports whether such answers are still due,
 * and most tests wait for it so that no check outlives its tree. SetRoot shows one folder as the
 * single top node, FillRoots shows the full tree, and SetPath and Path select and report folders
 * by text within whichever is shown.
 */
#include "DirTreeView.h"

#include "QorSysIcons.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Captions of AParent's direct children, in display order.
std::vector<std::string> Captions(const QTreeWidgetItem* AParent)
{
    std::vector<std::string> result;
    for (int i = 0; i < AParent->childCount(); ++i)
        result.push_back(AParent->child(i)->text(0).toStdString());
    return result;
}

std::vector<std::string> TopCaptions(const QTreeWidget& ATree)
{
    std::vector<std::string> result;
    for (int i = 0; i < ATree.topLevelItemCount(); ++i)
        result.push_back(ATree.topLevelItem(i)->text(0).toStdString());
    return result;
}

// Finds the first child whose caption equals ACaption exactly, case included; returns nullptr if
// none does.
QTreeWidgetItem* ChildByCaption(const QTreeWidgetItem* AParent, const std::string& ACaption)
{
    for (int i = 0; i < AParent->childCount(); ++i)
        if (AParent->child(i)->text(0).toStdString() == ACaption)
            return AParent->child(i);
    return nullptr;
}

// Polls the event loop for up to ten seconds until the background checks are done; false means
// they were still running.
bool WaitForChecks(const TDirTreeView& ATree)
{
    return QTest::qWaitFor([&] { return !ATree.IsCheckingSubFolders(); }, 10000);
}

bool ShowsIndicator(const QTreeWidgetItem* AItem)
{
    // True when the node offers expansion, whether or not its children are loaded.
    return AItem->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

// A small folder tree: "Foo" and "foo" side by side, folders with and without
// sub-folders, a hidden one, one holding only a hidden one, and a name
// outside ASCII.
class DirTree : public ::testing::Test {
protected:
    // create_directories builds each nested path with its parents: alpha is three levels deep, foo
    // holds x, beta holds only the hidden .git, and .hidden holds a visible y.
    void SetUp() override
    {
        for (const char* sub :
             {"alpha/inner/deep", "Foo", "foo/x", "empty", "beta/.git", ".hidden/y", "zeta", "\xC3\x84rger"})
            fs::create_directories(root() / sub);
        // Files are never listed as nodes: zeta holds only a file, and the root's file.txt leaves
        // its folder count at eight.
        tktest::WriteFileBytes(tmp.file("zeta/file.txt"), "not a folder");
        tktest::WriteFileBytes(tmp.file("file.txt"), "not a folder");
    }

    fs::path root() const { return tmp.path(); }
    // Absolute path of a fixture entry, with no trailing delimiter.
    std::string at(const std::string& ASub) const { return (root() / ASub).string(); }

    tktest::TempDir tmp;
};

} // namespace

TEST_F(DirTree, FullTreeShowsDesktopOnlyWhenItExistsThenHomeThenRoot)
{
    // The home node's caption is the last component of HOME.
    const std::string home = std::getenv("HOME");
    const std::string homeName = fs::path(home).filename().string();
    {
        TDirTreeView tree;
        EXPECT_EQ(tree.topLevelItemCount(), 0); // empty until filled
        tree.FillRoots();
        // With no desktop configured, only home and then the root appear; the node paths of both
        // end with a delimiter.
        EXPECT_EQ(TopCaptions(tree), (std::vector<std::string>{homeName, "/"}));
        EXPECT_EQ(tree.NodePath(tree.topLevelItem(0)), home + "/");
        EXPECT_EQ(tree.NodePath(tree.topLevelItem(1)), "/");
    }

    // The desktop named by the user's folder list, inside the temporary tree.
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    const std::string desktop = at("My Desktop");
    fs::create_directories(desktop);
    // The desktop lies inside the temporary tree and is named in user-dirs.dirs under
    // XDG_CONFIG_HOME; the next tree filled shows it first, captioned "Desktop".
    tktest::WriteFileBytes(config + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop + "\"\n");
    {
        TDirTreeView tree;
        tree.FillRoots();
        EXPECT_EQ(TopCaptions(tree), (std::vector<std::string>{"Desktop", homeName, "/"}));
        EXPECT_EQ(tree.NodePath(tree.topLevelItem(0)), desktop + "/");
        // Every top node offers expansion from the start.
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            EXPECT_TRUE(ShowsIndicator(tree.topLevelItem(i)));
    }
    // Removing the file keeps later tests from seeing the desktop.
    fs::remove(config + "/user-dirs.dirs");
}

TEST_F(DirTree, ChildrenAreSortedIgnoringCaseThenByBytes)
{
    TDirTreeView tree;
    tree.SetRoot(root().string());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // ".hidden" sorts first because '.' precedes letters; "Foo" and "foo" tie when case is ignored
    // and are then ordered by bytes, 'F' (0x46) before 'f' (0x66); the non-ASCII name comes after
    // every ASCII one. Hidden folders are listed.
    EXPECT_EQ(Captions(tree.topLevelItem(0)),
              (std::vector<std::string>{".hidden", "alpha", "beta", "empty", "Foo", "foo", "zeta", "\xC3\x84rger"}));
    // Waiting lets the background checks finish before the tree and the folders go away.
    EXPECT_TRUE(WaitForChecks(tree));
}

TEST_F(DirTree, RootShowsOneNodeExpandedOneLevel)
{
    TDirTreeView tree;
    // A spelling with "/./" and a trailing delimiter: Root normalises it, while the top node's
    // caption keeps the text as given.
    const std::string given = root().string() + "/./";
    tree.SetRoot(given);
    EXPECT_EQ(tree.Root(), root().string());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    EXPECT_EQ(top->text(0).toStdString(), given);
    EXPECT_TRUE(top->isExpanded());
    // Eight folders, without file.txt; the top is open one level, and no child is loaded or open.
    EXPECT_EQ(top->childCount(), 8);
    for (int i = 0; i < top->childCount(); ++i) {
        EXPECT_EQ(top->child(i)->childCount(), 0);
        EXPECT_FALSE(top->child(i)->isExpanded());
    }
    // The top node's path ends with a delimiter; a child's does not.
    EXPECT_EQ(tree.NodePath(top), root().string() + "/");
    EXPECT_EQ(tree.NodePath(ChildByCaption(top, "alpha")), at("alpha"));

    // Back to the full tree.
    tree.SetRoot("");
    // An empty root means the full tree, whose last top node is "/".
    EXPECT_EQ(tree.topLevelItem(tree.topLevelItemCount() - 1)->text(0).toStdString(), "/");
}

TEST_F(DirTree, RootSetWhileLoadingAppliesOnLoaded)
{
    TDirTreeView tree;
    // While loading, SetRoot builds nothing; Loaded builds the root, and when no root was set
    // Loaded fills the full tree.
    tree.BeginLoading();
    tree.SetRoot(root().string());
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    tree.Loaded();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());

    TDirTreeView full;
    full.BeginLoading();
    full.Loaded();
    EXPECT_EQ(TopCaptions(full).back(), "/");
}

TEST_F(DirTree, IndicatorsStayUntilTheChecksAnswerThenShowSubFolders)
{
    TDirTreeView tree;
    tree.SetRoot(root().string());
    QTreeWidgetItem* top = tree.topLevelItem(0);
    // No answer can have arrived yet: they come through the event loop.
    for (int i = 0; i < top->childCount(); ++i)
        EXPECT_TRUE(ShowsIndicator(top->child(i))) << top->child(i)->text(0).toStdString();
    // Checks are still pending right after the listing.
    EXPECT_TRUE(tree.IsCheckingSubFolders());
    ASSERT_TRUE(WaitForChecks(tree));
    // Expected indicator per folder once the checks are done: .hidden holds y and foo holds x,
    // while Foo, empty and zeta hold no folder at all.
    struct Case {
        const char* name;
        bool indicator;
    };
    // A folder holding only hidden folders has none to show.
    for (Case c : {Case{".hidden", true}, Case{"alpha", true}, Case{"beta", false}, Case{"empty", false},
                   Case{"Foo", false}, Case{"foo", true}, Case{"zeta", false}})
        EXPECT_EQ(ShowsIndicator(ChildByCaption(top, c.name)), c.indicator) << c.name;
}

TEST_F(DirTree, ExpandingAFolderWithoutSubFoldersAddsNothing)
{
    TDirTreeView tree;
    tree.SetRoot(root().string());
    QTreeWidgetItem* empty = ChildByCaption(tree.topLevelItem(0), "empty");
    // Expanding a folder without sub-folders lists nothing and folds the node back.
    empty->setExpanded(true);
    EXPECT_EQ(empty->childCount(), 0);
    EXPECT_FALSE(empty->isExpanded());
    // zeta holds only a file, so it cannot expand either.
    EXPECT_FALSE(tree.CanExpand(ChildByCaption(tree.topLevelItem(0), "zeta")));

    // A folder with only hidden folders still opens on them.
    QTreeWidgetItem* beta = ChildByCaption(tree.topLevelItem(0), "beta");
    beta->setExpanded(true);
    EXPECT_EQ(Captions(beta), (std::vector<std::string>{".git"}));
    EXPECT_TRUE(beta->isExpanded());
    EXPECT_TRUE(WaitForChecks(tree));
}

TEST_F(DirTree, ListingAgainOrDestroyingDropsTheOldAnswers)
{
    {
        TDirTreeView tree;
        tree.SetRoot(root().string());
        QTreeWidgetItem* top = tree.topLevelItem(0);
        // Read again at once: the first listing's answers must find no node.
        ASSERT_TRUE(tree.CanExpand(top));
        ASSERT_TRUE(tree.CanExpand(top));
        ASSERT_TRUE(WaitForChecks(tree));
        // After the checks, the indicators follow the second listing: alpha has sub-folders, and
        // beta, with only a hidden one, shows none.
        EXPECT_TRUE(ShowsIndicator(ChildByCaption(top, "alpha")));
        EXPECT_FALSE(ShowsIndicator(ChildByCaption(top, "beta")));
    }
    // Trees destroyed before their answers arrive.
    for (int i = 0; i < 20; ++i) {
        auto tree = std::make_unique<TDirTreeView>();
        tree->SetRoot(root().string());
        tree.reset();
        // Each tree goes away with its checks still pending; processing events gives late answers
        // a chance to arrive after their tree is gone.
        QCoreApplication::processEvents();
    }
    // A last wait for stragglers before the temporary folders are removed.
    QTest::qWait(50);
}

TEST_F(DirTree, PathSelectsTheExactSpellingFirst)
{
    // In a rooted tree and in the full tree alike, each SetPath must select the folder spelled
    // exactly so: "Foo" and "foo" are told apart in either order, and a deep path opens the levels
    // above it.
    for (bool rooted : {true, false}) {
        TDirTreeView tree;
        if (rooted)
            tree.SetRoot(root().string());
        else
            tree.FillRoots();
        for (const char* name : {"Foo", "foo", "alpha/inner/deep", "Foo"}) {
            tree.SetPath(at(name));
            EXPECT_EQ(tree.Path(), at(name)) << name << (rooted ? " rooted" : " full");
        }
        // A trailing delimiter names the same folder.
        tree.SetPath(at("beta") + "/");
        EXPECT_EQ(tree.Path(), at("beta"));
        EXPECT_TRUE(WaitForChecks(tree));
    }
}

TEST_F(DirTree, FullTreeReachesFoldersThroughTheRootNode)
{
    TDirTreeView tree;
    tree.FillRoots();
    tree.SetPath(at("alpha/inner"));
    // The last top node is "/"; reaching alpha/inner opened it and selected exactly one node,
    // whose topmost ancestor is that node.
    QTreeWidgetItem* slash = tree.topLevelItem(tree.topLevelItemCount() - 1);
    EXPECT_TRUE(slash->isExpanded());
    EXPECT_EQ(tree.selectedItems().size(), 1);
    EXPECT_EQ(tree.NodePath(tree.selectedItems().value(0)), at("alpha/inner"));
    QTreeWidgetItem* node = tree.selectedItems().value(0);
    while (node->parent())
        node = node->parent();
    EXPECT_EQ(node, slash);

    tree.SetPath("/");
    EXPECT_EQ(tree.Path(), "/");
    EXPECT_TRUE(WaitForChecks(tree));
}

// Every folder shows the folder icon, also below the root node, which is a
// drive: the icon comes from the entries, not from the folder being opened.
TEST_F(DirTree, FoldersShowTheFolderIconBelowADrive)
{
    TSysIconsImageList references;
    const QImage folder = references.Image(references.GetPathIconIndex(at("alpha"))).toImage();
    // Reference icons for a plain folder and for "/"; they must differ, or the comparisons below
    // prove nothing.
    const QImage drive = references.Image(references.GetPathIconIndex("/")).toImage();
    ASSERT_FALSE(folder.isNull());
    ASSERT_NE(folder, drive) << "the style draws folders and drives alike";
    // Renders at 16 by 16 and converts to the reference's format, so that images compare pixel by
    // pixel.
    const auto iconOf = [&folder](const QTreeWidgetItem* AItem) {
        return AItem->icon(0).pixmap(16, 16).toImage().convertToFormat(folder.format());
    };

    TDirTreeView tree;
    tree.FillRoots();
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QTreeWidgetItem* slash = tree.topLevelItem(tree.topLevelItemCount() - 1);
    EXPECT_EQ(iconOf(slash), drive);
    // Opened with the keyboard, as a user does.
    tree.setCurrentItem(slash);
    // Right on the current node opens it.
    QTest::keyClick(tree.viewport(), Qt::Key_Right);
    ASSERT_TRUE(slash->isExpanded());
    ASSERT_GT(slash->childCount(), 0);
    // Only those of these common folders that exist are checked.
    for (const char* name : {"usr", "etc", "tmp"})
        if (QTreeWidgetItem* child = ChildByCaption(slash, name)) {
            EXPECT_EQ(iconOf(child), folder) << name;
        }
    // Deeper down too.
    tree.SetPath(at("alpha"));
    QTreeWidgetItem* alpha = tree.selectedItems().value(0);
    ASSERT_NE(alpha, nullptr);
    tree.setCurrentItem(alpha);
    QTest::keyClick(tree.viewport(), Qt::Key_Right);
    // alpha's only sub-folder is inner.
    ASSERT_EQ(Captions(alpha), (std::vector<std::string>{"inner"}));
    EXPECT_EQ(iconOf(alpha->child(0)), folder);
    EXPECT_TRUE(WaitForChecks(tree));
}

TEST_F(DirTree, PathOfAMissingFolderChangesNothing)
{
    TDirTreeView tree;
    tree.SetRoot(root().string());
    tree.SetPath(at("alpha"));
    int changes = 0;
    // Counts selection changes from here on; none of the failing paths may cause one.
    tree.OnSelectionChanged = [&](QObject*) { ++changes; };
    // A missing folder, a missing one inside an existing folder, a file and an empty text all
    // leave alpha selected.
    for (const std::string& text : {at("missing"), at("alpha/missing"), at("file.txt"), std::string()}) {
        tree.SetPath(text);
        EXPECT_EQ(tree.Path(), at("alpha")) << text;
    }
    EXPECT_EQ(changes, 0);
    // These lookups loaded no other folder: beta still has no children.
    EXPECT_EQ(ChildByCaption(tree.topLevelItem(0), "beta")->childCount(), 0);
    EXPECT_TRUE(WaitForChecks(tree));
}

TEST_F(DirTree, RelativeTextsCountFromTheRootAndStayInside)
{
    TDirTreeView tree;
    tree.SetRoot(at("alpha"));
    // A relative text counts from the root, not from the selection.
    tree.SetPath("inner/deep");
    EXPECT_EQ(tree.Path(), at("alpha/inner/deep"));

    // The root itself: its node, selected and open.
    tree.SetPath(at("alpha"));
    EXPECT_EQ(tree.Path(), at("alpha") + "/");
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));

    // Places outside the root, relative or absolute, are ignored.
    for (const std::string& text :
         {std::string("../beta"), std::string("inner/../../beta"), at("beta"), std::string("/")}) {
        // "inner/../../beta" climbs out once it is normalised; each of these texts leaves the root
        // selected.
        tree.SetPath(text);
        EXPECT_EQ(tree.Path(), at("alpha") + "/") << text;
    }
    EXPECT_TRUE(WaitForChecks(tree));
}

TEST_F(DirTree, MultiSelectAddsEachPathAndListsThemInTreeOrder)
{
    TDirTreeView tree;
    tree.SetMultiSelect(true);
    tree.SetRoot(root().string());
    int changes = 0;
    tree.OnSelectionChanged = [&](QObject* ASender) {
        EXPECT_EQ(ASender, &tree);
        ++changes;
    };
    tree.SetPath(at("zeta"));
    tree.SetPath(at("alpha/inner"));
    // Paths lists the selected folders in tree order, not in the order they were set: alpha/inner
    // comes before zeta.
    EXPECT_EQ(tree.Paths(), (TStrArray{at("alpha/inner"), at("zeta")}));
    // At least one change per SetPath, each sent by the tree itself.
    EXPECT_GE(changes, 2);

    TDirTreeView single;
    single.SetRoot(root().string());
    single.SetPath(at("zeta"));
    single.SetPath(at("alpha/inner"));
    // Without multi-select, the second path replaces the first.
    EXPECT_EQ(single.Paths(), (TStrArray{at("alpha/inner")}));
    EXPECT_TRUE(WaitForChecks(tree));
    EXPECT_TRUE(WaitForChecks(single));
}

TEST_F(DirTree, EnterAndExitFollowTheFocus)
{
    // Two trees share one window so that the focus can move between them; the window must be
    // active for focus events.
    QWidget window;
    auto* tree = new TDirTreeView(&window);
    auto* other = new TDirTreeView(&window);
    std::vector<std::string> events;
    tree->OnEnter = [&](QObject*) { events.push_back("enter"); };
    tree->OnExit = [&](QObject*) { events.push_back("exit"); };
    window.show();
    QApplication::setActiveWindow(&window);
    tree->setFocus();
    other->setFocus();
    // Taking the focus fires OnEnter, and losing it to the other tree fires OnExit, once each.
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
}
