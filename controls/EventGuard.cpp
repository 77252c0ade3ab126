/*
 * Implements the exception barrier: Guarded runs the action, and on any throw Report writes one
 * line to standard error.
 */
#include "EventGuard.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace {

void Report(const char* AWhere, const char* AReason)
{
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    // An empty application name falls back to a fixed program name.
    const char* program = name.isEmpty() ? "Tinkola" : name.constData();
    // Only std::exception carries a reason; for anything else the line ends after "failed".
    if (AReason)
        std::fprintf(stderr, "%s: %s failed: %s\n", program, AWhere, AReason);
    else
        std::fprintf(stderr, "%s: %s failed\n", program, AWhere);
}

} // namespace

bool Guarded(const char* AWhere, const std::function<void()>& AAction)
{
    try {
        AAction();
        return true;
    } catch (const std::exception& e) {
        Report(AWhere, e.what());
    } catch (...) {
        Report(AWhere, nullptr);
    }
    return false;
}
