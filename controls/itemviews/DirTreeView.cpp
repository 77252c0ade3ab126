/*
 * Shows a folder tree whose nodes are filled when they are expanded. CanExpand lists a folder's
 * sub-folders on the UI thread, adds them as children sorted by name, and queues one CheckJob
 * holding their paths. Worker threads take chunks of that job from a channel shared with the tree
 * and ask, for each path, whether it has sub-folders. They post the answers back through a queued
 * call to ApplyChecks, which hides the indicator of each child that has none. A listing id ties
 * each answer to its expansion, and the channel's Receiver, cleared under its lock, is how threads
 * learn the tree is gone. Path helpers normalise text paths and walk the nodes for SetPath.
 */
#include "DirTreeView.h"

#include "QorBasic.h"
#include "QorFileAndDirFuncs.h"
#include "QtBridge.h"

#include <QFocusEvent>
#include <QMetaObject>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

// A node knows the folder it stands for when it is a top node of the full
// tree (so a home folder whose name happens to be "Desktop" still gives its
// own path), its image index, and the listing whose answers it awaits.
class TDirTreeNode : public QTreeWidgetItem {
public:
    // Every node starts with an expand indicator, so a folder can be opened before it is known
    // whether it has sub-folders; ItemExpanded or ApplyChecks removes the indicator later.
    TDirTreeNode(TDirTreeView* AOwner, const QString& ACaption, int32_t AImageIndex)
        : QTreeWidgetItem(QStringList{ACaption}), FOwner(AOwner), FImageIndex(AImageIndex)
    {
        setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    ~TDirTreeNode() override
    {
        // A node still waiting for answers drops its listing entry and its queued job, so answers
        // that still arrive find no entry in FListings and are ignored.
        if (FListing != 0)
            FOwner->ForgetListing(FListing);
    }

    // The image comes from the tree's icon list while the tree shows icons,
    // so switching ShowFileIcons off hides them and on shows them again.
    QVariant data(int AColumn, int ARole) const override
    {
        if (ARole == Qt::DecorationRole && AColumn == 0) {
            if (!FOwner->FShowFileIcons || FImageIndex < 0)
                return {};
            return FOwner->IconAt(FImageIndex);
        }
        return QTreeWidgetItem::data(AColumn, ARole);
    }

    TDirTreeView* FOwner;
    // An index into the owner's icon list, or -1 when the node was made while icons were off; such
    // a node shows no icon even after icons are switched on again.
    int32_t FImageIndex;
    // Set only by AddTopNode; children build their paths from their captions in NodePath.
    std::string FFolder;
    // The id of the pending check job for this node's children; 0 means none, since ids start at
    // 1.
    uint64_t FListing = 0;
};

// ---------------------------------------------------------------------------
// Sub-folder checks on worker threads
// ---------------------------------------------------------------------------

namespace {

// One expansion's children to check. Paths follow the children's order, so a path's index is its
// child's index. Next is the first index no thread has taken yet, read and written under the
// channel's lock.
struct CheckJob {
    uint64_t Listing = 0;
    std::vector<std::string> Paths;
    size_t Next = 0;
};

// Children are checked in chunks, so a child that hangs holds back only the
// rest of its chunk while other threads go on with the following ones.
constexpr size_t kCheckChunk = 64;
// A thread stuck on a dead mount never comes back; the others carry on.
constexpr int kMaxCheckThreads = 4;

} // namespace

// Shared by the tree and its threads; a thread keeps it alive after the tree
// is gone, and finds Receiver null then.
struct TSubFolderCheckChannel {
    std::mutex Lock;
    std::deque<std::shared_ptr<CheckJob>> Jobs;
    // The number of running workers, kept at or below kMaxCheckThreads by the check in CanExpand.
    int Threads = 0;
    // Set to the tree in its constructor and cleared in its destructor, both under Lock.
    TDirTreeView* Receiver = nullptr;
};

namespace {

using CheckResults = std::vector<std::pair<int32_t, bool>>;

// Repeatedly takes the next chunk of the oldest unfinished job under the lock, checks the chunk
// without the lock, then delivers under the lock. It ends, counting itself out, when no job is
// left or the tree is gone. Example: a job of 150 paths is handed out as indices 0–63, 64–127 and
// 128–149, possibly to three threads.
void RunChecks(const std::shared_ptr<TSubFolderCheckChannel>& AChannel,
               const std::function<void(uint64_t, CheckResults&&)>& ADeliver)
{
    for (;;) {
        std::shared_ptr<CheckJob> job;
        size_t begin = 0;
        size_t end = 0;
        {
            std::lock_guard guard(AChannel->Lock);
            // A job whose every chunk has been handed out leaves the queue; a thread still
            // checking part of it holds its own reference.
            while (!AChannel->Jobs.empty() && AChannel->Jobs.front()->Next >= AChannel->Jobs.front()->Paths.size())
                AChannel->Jobs.pop_front();
            // Counting out under the same lock that CanExpand pushes under means a new job is
            // either seen by this thread or finds a free slot for a new one.
            if (AChannel->Jobs.empty() || !AChannel->Receiver) {
                AChannel->Threads -= 1;
                return;
            }
            job = AChannel->Jobs.front();
            begin = job->Next;
            end = std::min(begin + kCheckChunk, job->Paths.size());
            job->Next = end;
        }
        // HasSubFolders runs without the lock, so a folder that hangs blocks only this thread.
        CheckResults results;
        results.reserve(end - begin);
        for (size_t i = begin; i < end; ++i)
            results.emplace_back(static_cast<int32_t>(i), HasSubFolders(job->Paths[i]));
        // Holding the lock while posting keeps the destructor from clearing Receiver, and so the
        // tree from going, until the call has been posted.
        std::lock_guard guard(AChannel->Lock);
        if (AChannel->Receiver)
            ADeliver(job->Listing, std::move(results));
    }
}

std::string WithDelimiter(const std::string& AFolder)
{
    // An empty folder gives the delimiter alone.
    if (!AFolder.empty() && AFolder.back() == kPathDelim)
        return AFolder;
    return AFolder + kPathDelim;
}

bool IsExistingFolder(const std::string& APath) { return !APath.empty() && IsDirectory(APath); }

// The absolute form of a path with ".", ".." and doubled delimiters resolved
// by their text (links are not followed); relative paths count from ABase.
std::string NormalisePath(const std::string& APath, const std::string& ABase)
{
    // Example: "../b/./c//" from base "/home/a" becomes "/home/a/../b/./c//"; its parts home, a,
    // .., b, ., c leave home, b, c, giving "/home/b/c". A ".." above the root is dropped.
    std::string full = APath;
    if (full.empty() || full[0] != kPathDelim)
        full = WithDelimiter(ABase) + full;
    std::vector<std::string> parts;
    size_t start = 0;
    // start may reach full.size(), so the text after the last delimiter is read as a part too.
    while (start <= full.size()) {
        size_t stop = full.find(kPathDelim, start);
        if (stop == std::string::npos)
            stop = full.size();
        const std::string part = full.substr(start, stop - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = stop + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += kPathDelim + part;
    // No parts left, as for "/" or "/..", gives the root itself.
    return result.empty() ? std::string(kPathDelimStr) : result;
}

std::string CurrentFolder()
{
    std::string buffer(4096, '\0');
    // The buffer doubles while getcwd reports ERANGE; once it is past 1 MiB, or on any other
    // error, the root is returned.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return kPathDelimStr;
        buffer.resize(buffer.size() * 2);
    }
    // Going through c_str cuts the string at getcwd's terminator, dropping the unused zeros.
    return buffer.c_str();
}

// The first of ANode and its following siblings whose caption is APart:
// spelled exactly first, so "Foo" and "foo" side by side each find their
// own, then in any letter case.
QTreeWidgetItem* FindSibling(QTreeWidgetItem* AFirst, const std::string& APart)
{
    if (!AFirst)
        return nullptr;
    QTreeWidgetItem* parent = AFirst->parent();
    QTreeWidget* tree = AFirst->treeWidget();
    // The search runs from AFirst's own index among its parent's children, or among the top-level
    // items when it has no parent.
    const int start = parent ? parent->indexOfChild(AFirst) : tree->indexOfTopLevelItem(AFirst);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    auto at = [&](int AIndex) { return parent ? parent->child(AIndex) : tree->topLevelItem(AIndex); };
    const QString exact = Utf8ToQString(APart);
    for (int i = start; i < count; ++i)
        if (at(i)->text(0) == exact)
            return at(i);
    const std::string upper = UTF8UpperCase(APart);
    for (int i = start; i < count; ++i)
        if (UTF8UpperCase(QStringToUtf8(at(i)->text(0))) == upper)
            return at(i);
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// The tree
// ---------------------------------------------------------------------------

void TDirTreeView::StartCheckThread(const std::shared_ptr<TSubFolderCheckChannel>& AChannel)
{
    // Called with the lock held; the thread takes its own reference.
    AChannel->Threads += 1;
    // Constructing std::thread throws when no thread can be had; the count is taken back in the
    // outer catch.
    try {
        // The lambda holds its own copy of the shared pointer, so the channel lives as long as the
        // thread does.
        std::thread([AChannel] {
            try {
                RunChecks(AChannel, [&AChannel](uint64_t AListing, CheckResults&& AResults) {
                    // The deliver function is only called with the lock held and Receiver
                    // non-null, so the tree is alive here.
                    TDirTreeView* receiver = AChannel->Receiver;
                    // Posted while the lock keeps the tree alive; Qt drops the call
                    // should the tree be destroyed before it runs.
                    QMetaObject::invokeMethod(
                        receiver,
                        [receiver, AListing, results = std::move(AResults)] {
                            receiver->ApplyChecks(AListing, results);
                        },
                        Qt::QueuedConnection);
                });
            } catch (...) {
                // An exception out of RunChecks skips its own decrement, so the count is taken
                // back here.
                std::lock_guard guard(AChannel->Lock);
                AChannel->Threads -= 1;
            }
        }).detach();
    } catch (...) {
        // No thread to be had: the children keep their indicators.
        AChannel->Threads -= 1;
    }
}

TDirTreeView::TDirTreeView(QWidget* AOwner)
    : QTreeWidget(AOwner), FIcons(std::make_unique<TSysIconsImageList>()),
      FChannel(std::make_shared<TSubFolderCheckChannel>())
{
    // Threads check Receiver before every chunk and every delivery.
    FChannel->Receiver = this;
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(FIcons->Width(), FIcons->Height()));

    GetSpecialFolder(0, FDesktopFolder);
    GetSpecialFolder(1, FProfileFolder);
    if (!FProfileFolder.empty()) {
        std::string folder = FProfileFolder;
        // Trailing delimiters are cut first, so "/home/user/" gets the caption "user"; a profile
        // folder of "/" keeps "/" as its caption.
        while (folder.size() > 1 && folder.back() == kPathDelim)
            folder.pop_back();
        const size_t slash = folder.rfind(kPathDelim);
        FProfileCaption = slash == std::string::npos ? folder : folder.substr(slash + 1);
        if (FProfileCaption.empty())
            FProfileCaption = kPathDelimStr;
    }

    // Every expansion reads the folder again through CanExpand.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* AItem) { ItemExpanded(AItem); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (OnSelectionChanged)
            OnSelectionChanged(this);
    });
}

TDirTreeView::~TDirTreeView()
{
    {
        std::lock_guard guard(FChannel->Lock);
        // Clearing Receiver under the lock stops each thread at its next chunk or delivery; no
        // thread is joined.
        FChannel->Receiver = nullptr;
        FChannel->Jobs.clear();
    }
    // Nodes unregister their listings as they go, which needs the members
    // that QTreeWidget's own destructor would no longer find.
    QSignalBlocker blocker(this);
    // Signals are blocked, so no OnSelectionChanged handler runs while the nodes are deleted.
    ClearNodes();
}

void TDirTreeView::ClearNodes()
{
    // Deleting the nodes runs their destructors, which forget their own listings; the clears after
    // this catch anything left over.
    clear();
    FListings.clear();
    std::lock_guard guard(FChannel->Lock);
    FChannel->Jobs.clear();
}

TDirTreeNode* TDirTreeView::AddTopNode(const std::string& ACaption, const std::string& AFolder)
{
    // The icon index is taken only once, when the node is created.
    const int32_t image = FShowFileIcons ? FIcons->GetPathIconIndex(AFolder) : -1;
    auto* node = new TDirTreeNode(this, Utf8ToQString(ACaption), image);
    node->FFolder = AFolder;
    addTopLevelItem(node);
    return node;
}

void TDirTreeView::FillRoots()
{
    ClearNodes();
    if (!FDesktopFolder.empty())
        AddTopNode("Desktop", FDesktopFolder);
    if (!FProfileFolder.empty())
        AddTopNode(FProfileCaption, FProfileFolder);
    // The "/" node is always added; the desktop and home nodes only when their folders were found.
    AddTopNode(kPathDelimStr, kPathDelimStr);
}

void TDirTreeView::SetRoot(const std::string& AValue)
{
    // The comparison is with the stored normalised form, so setting the same relative text again
    // rebuilds the tree.
    if (AValue == FRoot)
        return;
    FRoot = AValue;
    // While loading, only the text is stored; Loaded normalises and applies it.
    if (FLoading)
        return;
    ClearNodes();
    if (FRoot.empty()) {
        FillRoots();
        return;
    }
    FRoot = NormalisePath(AValue, CurrentFolder());
    // The caption is the text as given, the folder its absolute form.
    TDirTreeNode* node = AddTopNode(AValue, FRoot);
    // Expanding emits itemExpanded, whose handler runs CanExpand and fills the first level.
    node->setExpanded(true);
}

void TDirTreeView::Loaded()
{
    FLoading = false;
    if (FRoot.empty()) {
        FillRoots();
        return;
    }
    const std::string root = FRoot;
    // FRoot is cleared first so SetRoot does not return early on an unchanged value.
    FRoot.clear();
    SetRoot(root);
}

void TDirTreeView::SetShowFileIcons(bool AValue)
{
    FShowFileIcons = AValue;
    // Nodes ask for their icon at each paint through data, so a repaint shows or hides them.
    viewport()->update();
}

void TDirTreeView::SetMultiSelect(bool AValue)
{
    FMultiSelect = AValue;
    setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QIcon TDirTreeView::IconAt(int32_t AIndex) const
{
    // Each icon is converted once per index and cached; the cache grows when the icon list has
    // grown.
    if (AIndex < 0 || AIndex >= FIcons->Count())
        return {};
    if (FIconCache.size() < static_cast<size_t>(FIcons->Count()))
        FIconCache.resize(FIcons->Count());
    QIcon& icon = FIconCache[AIndex];
    if (icon.isNull())
        icon = QIcon(FIcons->Image(AIndex));
    return icon;
}

void TDirTreeView::ItemExpanded(QTreeWidgetItem* AItem)
{
    // A folder without sub-folders closes again and loses its indicator.
    if (!CanExpand(AItem)) {
        AItem->setExpanded(false);
        AItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    }
}

bool TDirTreeView::CanExpand(QTreeWidgetItem* AItem)
{
    auto* node = static_cast<TDirTreeNode*>(AItem);
    // A check still pending for the old children is dropped before those children are deleted.
    if (node->FListing != 0) {
        ForgetListing(node->FListing);
        node->FListing = 0;
    }
    for (QTreeWidgetItem* child : node->takeChildren())
        delete child;

    const std::string folder = NodePath(node);
    TDirInfoRecArr infos;
    GetSubFolderInfos(folder, infos, false);
    // No entries: the node is not filled, and ItemExpanded closes it.
    if (infos.empty())
        return false;

    // Listings come in the file system's order; users expect them by name.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(infos.size());
    for (size_t i = 0; i < infos.size(); ++i)
        keys.emplace_back(UTF8UpperCase(infos[i].Name), i);
    // Names are ordered by their upper-case form and then by their exact bytes, so "abc" comes
    // before "Abd", and "B" comes before "b".
    std::sort(keys.begin(), keys.end(), [&infos](const auto& A, const auto& B) {
        if (A.first != B.first)
            return A.first < B.first;
        return infos[A.second].Name < infos[B.second].Name;
    });

    auto job = std::make_shared<CheckJob>();
    job->Paths.reserve(infos.size());
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(infos.size()));
    for (const auto& key : keys) {
        TDirInfoRec& info = infos[key.second];
        // The icon of the entry's path: the folder being opened may be a
        // drive, whose icon would then stand for every folder.
        const int32_t image = FShowFileIcons ? FIcons->GetFolderIconIndex(info.Path) : -1;
        children.append(new TDirTreeNode(this, Utf8ToQString(info.Name), image));
        // Paths are pushed in sorted order, so path i belongs to child i, the index ApplyChecks
        // looks up.
        job->Paths.push_back(std::move(info.Path));
    }
    node->addChildren(children);

    // Ids count up and are never reused, so answers of a listing that was replaced cannot match
    // the new one.
    job->Listing = FNextListing++;
    node->FListing = job->Listing;
    // Remaining counts the answers still due; the entry is removed when it reaches zero.
    FListings[job->Listing] = PendingListing{node, job->Paths.size()};
    std::lock_guard guard(FChannel->Lock);
    FChannel->Jobs.push_back(std::move(job));
    // A new thread starts only below the limit; otherwise a running thread takes the job when it
    // is done with its own.
    if (FChannel->Threads < kMaxCheckThreads)
        StartCheckThread(FChannel);
    return true;
}

void TDirTreeView::ForgetListing(uint64_t AListing)
{
    // Removing the queued job keeps threads from starting on it; chunks already taken still
    // deliver, and ApplyChecks ignores them.
    FListings.erase(AListing);
    std::lock_guard guard(FChannel->Lock);
    auto& jobs = FChannel->Jobs;
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [AListing](const auto& J) { return J->Listing == AListing; }),
               jobs.end());
}

void TDirTreeView::ApplyChecks(uint64_t AListing, const std::vector<std::pair<int32_t, bool>>& AResults)
{
    // Runs on the UI thread through the queued call; a listing that was forgotten or finished is
    // ignored.
    auto found = FListings.find(AListing);
    if (found == FListings.end())
        return;
    TDirTreeNode* node = found->second.Node;
    for (const auto& [index, hasSubFolders] : AResults) {
        // child returns null for an index beyond the node's current children.
        QTreeWidgetItem* child = node->child(index);
        if (child && !hasSubFolders)
            child->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    }
    // The min keeps Remaining from wrapping below zero.
    found->second.Remaining -= std::min(found->second.Remaining, AResults.size());
    if (found->second.Remaining == 0) {
        node->FListing = 0;
        FListings.erase(found);
    }
}

std::string TDirTreeView::NodePath(const QTreeWidgetItem* ANode) const
{
    if (!ANode)
        return {};
    // The top node contributes its own folder in the full tree, or the root in a rooted one, each
    // ending in a delimiter.
    auto topPart = [this](const QTreeWidgetItem* ATop) {
        return FRoot.empty() ? WithDelimiter(static_cast<const TDirTreeNode*>(ATop)->FFolder) : WithDelimiter(FRoot);
    };
    std::string result;
    if (!ANode->parent())
        result = FRoot.empty() ? topPart(ANode) : std::string();
    else
        result = QStringToUtf8(ANode->text(0));
    for (const QTreeWidgetItem* up = ANode->parent(); up; up = up->parent()) {
        if (up->parent())
            result = QStringToUtf8(up->text(0)) + kPathDelim + result;
        else
            result = topPart(up) + result;
    }
    // A rooted top node alone is still empty here and gets the root with a delimiter.
    if ((result.empty() || result[0] != kPathDelim) && !FRoot.empty())
        result = WithDelimiter(FRoot) + result;
    return result;
}

std::string TDirTreeView::Path() const
{
    // The current item counts only while it is selected; otherwise the first selected item is
    // used, and with none the path is empty.
    return NodePath(currentItem() && currentItem()->isSelected() ? currentItem() : selectedItems().value(0));
}

TStrArray TDirTreeView::Paths() const
{
    TStrArray result;
    // Walks the whole tree in display order, keeping only selected nodes.
    for (QTreeWidgetItemIterator it(const_cast<TDirTreeView*>(this), QTreeWidgetItemIterator::Selected); *it; ++it)
        result.push_back(NodePath(*it));
    return result;
}

void TDirTreeView::SetPath(const std::string& AValue)
{
    if (AValue.empty())
        return;
    const std::string rootText = FRoot.empty() ? std::string() : NormalisePath(FRoot, kPathDelimStr);
    std::string full;
    // Relative text counts from the root when that folder exists there, otherwise from the working
    // folder.
    if (AValue[0] == kPathDelim)
        full = NormalisePath(AValue, kPathDelimStr);
    else if (!rootText.empty() && IsExistingFolder(WithDelimiter(rootText) + AValue))
        full = NormalisePath(AValue, rootText);
    else
        full = NormalisePath(AValue, CurrentFolder());
    // Only existing folders are selected; anything else leaves the tree as it is.
    if (!IsExistingFolder(full))
        return;

    std::string relative = full;
    // With a root, the path becomes relative to it: root "/home/a" and path "/home/a/b/c" give
    // "b/c".
    if (!rootText.empty()) {
        if (full == rootText)
            relative.clear();
        else if (full.rfind(WithDelimiter(rootText), 0) == 0)
            relative = full.substr(WithDelimiter(rootText).size());
        else
            return; // outside the root
    }

    QTreeWidgetItem* first = topLevelItem(0);
    if (!first)
        return;
    auto select = [this](QTreeWidgetItem* ANode) {
        if (FMultiSelect) {
            ANode->setSelected(true);
            // In MultiSelect the node joins the selection and becomes current without clearing the
            // other selected nodes.
            setCurrentItem(ANode, 0, QItemSelectionModel::NoUpdate);
        } else {
            setCurrentItem(ANode);
        }
        scrollToItem(ANode);
    };
    if (relative.empty()) {
        select(first);
        first->setExpanded(true);
        return;
    }

    TStrArray parts;
    ExplodeByChar(parts, kPathDelim, relative);
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back();
    // An empty first part, as from a leading delimiter, names the top node "/".
    if (parts[0].empty())
        parts[0] = kPathDelimStr;

    // Updates stay off while the nodes are expanded one after another, and are switched on again
    // at the end.
    setUpdatesEnabled(false);
    // In a rooted tree the walk starts among the root node's children; in the full tree among the
    // top nodes.
    QTreeWidgetItem* current = FRoot.empty() ? first : first->child(0);
    for (size_t i = 0; i < parts.size() && current; ++i) {
        QTreeWidgetItem* match = FindSibling(current, parts[i]);
        // A part that is not found stops the walk; the nodes opened so far stay open and nothing
        // is selected.
        if (!match)
            break;
        if (i + 1 == parts.size())
            select(match);
        // Expanding a match fills its children through CanExpand, so the next part can be found
        // among them.
        match->setExpanded(true);
        current = match->child(0);
    }
    setUpdatesEnabled(true);
}

void TDirTreeView::focusInEvent(QFocusEvent* AEvent)
{
    // Qt's own handling runs first, then the callback, if one is set.
    QTreeWidget::focusInEvent(AEvent);
    if (OnEnter)
        OnEnter(this);
}

void TDirTreeView::focusOutEvent(QFocusEvent* AEvent)
{
    QTreeWidget::focusOutEvent(AEvent);
    if (OnExit)
        OnExit(this);
}
