#pragma once
// A helper program started to live on its own - the desktop's opener, which
// may wait for the browser it starts - whose end is learnt on the event loop.
// It is never killed from here (a QProcess kills what it started when it goes,
// and with it the browser its opener waits for): it outlives the watch, and
// the program, when it must.

#include <QObject>

#include <functional>
#include <string>
#include <vector>

// Starts AArguments[0], looked up on PATH, with AArguments as its arguments
// (no shell), in the program's environment. When it ends, AOnEnd is called on
// the event loop with its exit code (128 + the signal's number when a signal
// ended it); not at all when AOwner is destroyed first, or when its end
// could not be learnt (it was collected elsewhere). Returns 0, or the
// error number that kept it from starting (ENOENT: no such program).
int StartWatchedProcess(const std::vector<std::string>& AArguments, QObject* AOwner,
                        std::function<void(int AExitCode)> AOnEnd);
