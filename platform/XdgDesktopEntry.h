#pragma once
// Desktop entry files (the freedesktop.org key files behind launchers,
// autostart entries and mimeapps.list), without Qt.
//
// Values are stored escaped as string values: "\\" for a backslash, "\n",
// "\t", "\r" for the control characters and "\s" for a leading blank. An Exec
// value is a command: the program always in double quotes (inside them '"',
// '`', '$' and '\' take a backslash), every other argument quoted only when it
// holds a reserved character, a literal "%" as "%%" everywhere, field codes
// such as %f never inside quotes. ExecCommand builds the command; the file
// writer escapes it like any value, so a path's backslash is written as four.
//
// Reading undoes both layers. The command line of an Exec value is the
// program in double quotes when the file quoted it, then the other arguments
// joined by one blank (field codes as they stand); a value that does not
// parse (an open quote) is its unescaped text.

#include <string>
#include <utility>
#include <vector>

using TDesktopEntryKeys = std::vector<std::pair<std::string, std::string>>;

std::string EscapeDesktopString(const std::string& AValue);
std::string UnescapeDesktopString(const std::string& AValue);

// The Exec command of AProgram with AArguments; AArguments is a command-line
// fragment whose blank-separated words are the arguments.
std::string ExecCommand(const std::string& AProgram, const std::string& AArguments);

// The arguments of an Exec command (after UnescapeDesktopString); False for an
// unterminated quote. AFirstQuoted tells whether the program was quoted.
bool ParseExecCommand(const std::string& ACommand, std::vector<std::string>& AArguments, bool& AFirstQuoted);
std::string ExecCommandLine(const std::string& ACommand);

// A whole file: "[Desktop Entry]" and the keys in order, values escaped, LF endings.
std::string BuildDesktopEntry(const TDesktopEntryKeys& AKeys);

// The unescaped value of AKey in AGroup of a key-file text; False when absent.
// Localised keys ("Name[de]") are other keys; the first occurrence counts.
bool ReadKeyFileValue(const std::string& AText, const std::string& AGroup, const std::string& AKey,
                      std::string& AValue);

// Line-preserving edits of a key-file text: every other line, comment and
// group stays as it was. Setting replaces the key's first line in the group
// (dropping later duplicates there) or adds it at the group's end, adding the
// group at the end of the text when missing. AValue is stored as given.
std::string SetKeyFileValue(const std::string& AText, const std::string& AGroup, const std::string& AKey,
                            const std::string& AValue);
std::string RemoveKeyFileValue(const std::string& AText, const std::string& AGroup, const std::string& AKey);
