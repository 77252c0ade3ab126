#pragma once
// Action-list file names of an options page, free of Qt. A name typed by the
// user becomes part of a path that is created and later deleted, so a name
// may not leave its folder: no "/", no NUL or other control character, not
// "." or "..", not empty.
//
// The page offers the lists of its folder by name: the file name without its
// final "." + extension ("v1.tkal.old.qal" is "v1.tkal.old"). A hidden file
// (a name starting with ".") is not offered, so New refuses such a name: the
// list would be made and never shown again.

#include <string>

bool IsSafeActionListName(const std::string& AName);
// AFolder (ending in "/") + AName + "." + AExtension into APath; false, with
// APath empty, when the name is unsafe or the path would not lie directly in AFolder.
bool ActionListPath(const std::string& AFolder, const std::string& AName, const std::string& AExtension,
                    std::string& APath);

// The list name of a file found in AFolder (ending in "/"): the path without
// the folder and the final "." + AExtension; "" for a file elsewhere, with
// another extension or with a name the page does not offer.
std::string ActionListNameOf(const std::string& AFolder, const std::string& APath, const std::string& AExtension);
// Whether the page offers a list of this name, so it can be picked again after a restart.
bool IsOfferedActionListName(const std::string& AName);
