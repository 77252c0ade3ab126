// Desktop entry files and mimeapps.list come from other programs: reading and
// editing any text must not crash, and what we write must read back.
#include "XdgDesktopEntry.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string text(reinterpret_cast<const char*>(AData), ASize);

    // As a file: read, edit, read the edit back.
    std::string value;
    ReadKeyFileValue(text, "Desktop Entry", "Exec", value);
    ExecCommandLine(value);
    const std::string edited = SetKeyFileValue(text, "Default Applications", "application/x-fuzz", "ours.desktop");
    if (!ReadKeyFileValue(edited, "Default Applications", "application/x-fuzz", value) || value != "ours.desktop")
        std::abort();
    RemoveKeyFileValue(edited, "Default Applications", "application/x-fuzz");

    // As a value and a program path: escaping and Exec quoting round-trip.
    if (UnescapeDesktopString(EscapeDesktopString(text)) != text)
        std::abort();
    const size_t split = text.find('\x01');
    const std::string program = text.substr(0, split);
    const std::string arguments = split == std::string::npos ? "" : text.substr(split + 1);
    std::vector<std::string> parsed;
    bool firstQuoted = false;
    if (!ParseExecCommand(ExecCommand(program, arguments), parsed, firstQuoted) || parsed.empty() ||
        parsed[0] != program || !firstQuoted)
        std::abort();
    return 0;
}
