// tinkola-autostart: writes or removes entries of the all-users autostart
// folder for a program that is not root, only its own program's entries
// in a folder it chooses itself (see QorSystemAutostart.h). Run
// through pkexec; prints why it refused or failed on standard error.

#include "QorSystemAutostart.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        std::string error;
        const int code = RunSystemAutostartHelper(arguments, error);
        if (code != kSystemAutostartDone)
            std::cerr << kSystemAutostartHelperName << ": " << error << "\n";
        return code;
    } catch (const std::exception& e) {
        std::cerr << kSystemAutostartHelperName << ": " << e.what() << "\n";
        return kSystemAutostartFailed;
    }
}
