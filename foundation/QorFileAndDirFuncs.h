#pragma once
// Folder listing for folder trees, folder statistics, and the paths of the
// desktop's special folders. Every function here is safe to call from any
// thread and reports failure by its result.
//
// A hidden entry is a dot-name. Symbolic links to folders count as folders
// but are never descended into, so a link back to an ancestor cannot make a
// walk run for ever.

#include <cstdint>
#include <string>
#include <vector>

struct TDirInfoRec {
    std::string Name; // the last path component
    std::string Path; // full path without a trailing delimiter
    bool HasSubFolders = false;
};
using TDirInfoRecArr = std::vector<TDirInfoRec>;

// True when the folder holds at least one sub-folder that is not hidden.
bool HasSubFolders(const std::string& AFolder);

// Empties AList; when the folder exists, appends one record per sub-folder
// directly inside it, hidden ones included, in the order the file system
// lists them.
void GetSubFolderInfos(const std::string& AFolder, TDirInfoRecArr& AList);
// The same listing; without ACheckSubFolders only AFolder itself is read and
// every HasSubFolders stays false, so a caller can run the per-child checks
// (one folder read each, and the ones that hang on a dead mount) elsewhere.
void GetSubFolderInfos(const std::string& AFolder, TDirInfoRecArr& AList, bool ACheckSubFolders);

// Counts the folder's files and sub-folders, directly inside and at all
// levels, with the total size of all files and the depth of the deepest
// sub-folder (0 without sub-folders). False, with every output 0, when the
// folder does not exist. Hidden entries count only with AIncludeHidden.
bool GetFolderStatistics(const std::string& AFolder, int64_t& AFilesTotal, int64_t& AFilesDirect,
                         int64_t& AFoldersTotal, int64_t& AFoldersDirect, int64_t& ATotalSize, int32_t& ADepth,
                         bool AIncludeHidden);

// Kind 0: the user's desktop folder; kind 1: the user's home folder; kind 2
// (a shell folder without a file-system path here) and any other kind give
// the empty text, as does a folder that cannot be determined. Paths come
// without a trailing delimiter.
void GetSpecialFolder(int32_t AKind, std::string& APath);

// The desktop's special folders and where they live on this platform.
enum class TShellSpecialFolder {
    LocalAppData,  // $XDG_CONFIG_HOME, else ~/.config
    Desktop,       // the XDG desktop folder, else ~/Desktop
    CommonDesktop, // no counterpart: empty
    Startup,       // $XDG_CONFIG_HOME/autostart
    CommonStartup, // the first of $XDG_CONFIG_DIRS (else /etc/xdg) + /autostart
    SendTo,        // no counterpart: empty
    Profile,       // $HOME
};

// The folder's path without a trailing delimiter; the empty text when the
// platform has no such folder or HOME is unknown. The folder need not exist.
std::string GetShellSpecialFolderPath(TShellSpecialFolder AFolder);

// The XDG base folders, without a trailing delimiter. The homes fall back to
// ~/.config and ~/.local/share (empty when HOME is unknown); the lists hold the
// absolute entries of $XDG_CONFIG_DIRS and $XDG_DATA_DIRS in order, or the
// defaults (/etc/xdg; /usr/local/share, /usr/share) when none is left, so they
// are never empty. Relative entries are ignored.
std::string XdgConfigHome();
std::string XdgDataHome();
std::vector<std::string> XdgConfigDirs();
std::vector<std::string> XdgDataDirs();
