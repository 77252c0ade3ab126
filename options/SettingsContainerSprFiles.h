#pragma once
// Action-list file names of an options page, free of Qt. A name typed by the
// user becomes part of a path that is created and later deleted, so a name
// may not leave its folder: no "/", no NUL or other control character, not
// "." or "..", not empty.

#include <string>

bool IsSafeActionListName(const std::string& AName);
// AFolder (ending in "/") + AName + "." + AExtension into APath; false, with
// APath empty, when the name is unsafe or the path would not lie directly in AFolder.
bool ActionListPath(const std::string& AFolder, const std::string& AName, const std::string& AExtension,
                    std::string& APath);
