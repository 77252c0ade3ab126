#pragma once
// While a save waits for another process's lock on its file: after a moment
// a small window says what it waits for and offers to stop, the owner window
// is disabled and the others take no input, and the events go on (the windows repaint, the button
// answers). With nobody to answer (the display went away) the wait only
// waits.

#include <functional>
#include <string>

class QWidget;

struct TLockWaitTexts {
    // "<X>" stands for the file's path.
    std::string Waiting = "Waiting for another window of the program that saves <X>…";
    std::string StopWaiting = "Stop waiting";
    // When the lock's holder is not this program, or cannot be told.
    std::string WaitingForOther = "Waiting for another program that saves <X>…";
};

// The poll for TFileLock's wait (TMergedSave::WhileWaiting) on APath: false
// once the user chose to stop waiting. The window shows from the first poll
// 300 ms after this call, as a child of AOwner ("LockWait", its text
// "la_text", its button "bt_stopwaiting", the default one), and goes, with
// the owner enabled again, once the poll is destroyed. Escape, Return and
// the window's close stop the wait as the button does. AUnattended: polls
// only say go on.
std::function<bool()> LockWaitPoll(QWidget& AOwner, const std::string& APath, const TLockWaitTexts& ATexts,
                                   bool AUnattended);
