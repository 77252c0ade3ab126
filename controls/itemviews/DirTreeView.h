#pragma once
// A read-only tree of folders for choosing one folder or several. The full
// tree holds the desktop folder (when it exists), the home folder and the
// root "/"; a rooted tree holds one folder. Sub-folders are read only when a
// node is expanded, and read afresh at every expansion.
//
// An expansion lists its folder once on the UI thread, without looking into
// the children. Whether each child has sub-folders of its own (one folder
// read per child: the costly part, and the one that hangs on a dead mount)
// is asked on worker threads; a child keeps its expand indicator until its
// answer arrives. Answers carry the listing they belong to, so a node that
// was deleted or listed again meanwhile ignores them, and destroying the tree
// never waits for a check still running.
//
// Paths use "/" and a folder of a top node ends in "/": the root node "/"
// has the path "/", its child usr the path "/usr".

#include "QorSysIcons.h"
#include "QorTypes.h"

#include <QIcon>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TDirTreeNode;
struct TSubFolderCheckChannel;

class TDirTreeView : public QTreeWidget {
public:
    explicit TDirTreeView(QWidget* AOwner = nullptr);
    ~TDirTreeView() override;

    // Rebuilds the top level of the full tree.
    void FillRoots();

    // The selected folder; empty without selection. Writing selects the folder
    // of an existing path (added to the selection with MultiSelect) and
    // expands the nodes on the way; anything else changes nothing.
    std::string Path() const;
    void SetPath(const std::string& AValue);
    // Every selected folder, in the order of the tree's nodes.
    TStrArray Paths() const;

    // Empty: the full tree. Otherwise the tree shows this one folder as its
    // single top node, expanded one level.
    const std::string& Root() const { return FRoot; }
    void SetRoot(const std::string& AValue);

    bool ShowFileIcons() const { return FShowFileIcons; }
    void SetShowFileIcons(bool AValue);

    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool AValue);

    // While loading, a new Root is only stored; Loaded applies it (or fills
    // the full tree when Root is empty) and ends the loading state.
    void BeginLoading() { FLoading = true; }
    void Loaded();

    // Reads the node's sub-folders in place of its children; False (and the
    // node stays closed) when it has none.
    bool CanExpand(QTreeWidgetItem* ANode);

    // The path of a node (empty for none).
    std::string NodePath(const QTreeWidgetItem* ANode) const;

    // True while answers of the sub-folder checks are still to come.
    bool IsCheckingSubFolders() const { return !FListings.empty(); }

    std::function<void(QObject* Sender)> OnSelectionChanged;
    std::function<void(QObject* Sender)> OnEnter;
    std::function<void(QObject* Sender)> OnExit;

protected:
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    friend class TDirTreeNode;

    struct PendingListing {
        TDirTreeNode* Node = nullptr;
        size_t Remaining = 0;
    };

    TDirTreeNode* AddTopNode(const std::string& ACaption, const std::string& AFolder);
    void ClearNodes();
    void ForgetListing(uint64_t AListing);
    void ApplyChecks(uint64_t AListing, const std::vector<std::pair<int32_t, bool>>& AResults);
    static void StartCheckThread(const std::shared_ptr<TSubFolderCheckChannel>& AChannel);
    void ItemExpanded(QTreeWidgetItem* AItem);
    QIcon IconAt(int32_t AIndex) const;

    std::unique_ptr<TSysIconsImageList> FIcons;
    std::string FRoot;
    bool FShowFileIcons = true;
    std::string FDesktopFolder;
    std::string FProfileFolder;
    std::string FProfileCaption;

    bool FMultiSelect = false;
    bool FLoading = false;
    mutable std::vector<QIcon> FIconCache;
    uint64_t FNextListing = 1;
    std::unordered_map<uint64_t, PendingListing> FListings;
    std::shared_ptr<TSubFolderCheckChannel> FChannel;
};
