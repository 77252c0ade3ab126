#pragma once
// The properties of a file: the file manager's own window, asked for over
// D-Bus (org.freedesktop.FileManager1.ShowItemProperties); when no file
// manager answers, a small non-modal window of ours with the path, size,
// times and permissions. Neither blocks the caller.

#include <string>

class QWidget;

void ShowFileProperties(const std::string& APath, QWidget* AParent);
// Our own properties window, parented to AParent and freed when closed.
QWidget* ShowOwnFilePropertiesWindow(const std::string& APath, QWidget* AParent);
