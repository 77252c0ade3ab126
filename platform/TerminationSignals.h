#pragma once
// The signals that ask a program to end - SIGTERM (a logout, kill), SIGHUP
// (the terminal or session went away) and SIGINT (Ctrl+C) - turned into a
// call on the event loop. The handler itself only writes the signal's number
// into a pipe; a QSocketNotifier on the pipe's other end makes the call, so
// no Qt code ever runs inside a signal handler.

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class TTerminationSignals : public QObject {
public:
    // Installs the handlers (one object at a time per process); the signals
    // take their default action again once it is destroyed.
    explicit TTerminationSignals(QObject* AParent = nullptr);
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

    // False when no pipe could be made: the signals then end the program as
    // they would without this object.
    bool Installed() const { return FNotifier != nullptr; }

    // Called on the event loop once for every signal received, with its
    // number; it must not throw.
    std::function<void(int ASignal)> OnSignal;

private:
    void ReadSignals();

    int FRead = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
};
