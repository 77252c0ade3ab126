/*
 * Converts strings to and from the escaped form of desktop-entry values, builds and parses Exec
 * commands, and reads or edits single keys of a key-file text. EscapeDesktopString and
 * UnescapeDesktopString form the outer layer. Quoted and DoublePercent form the Exec layer inside
 * it, which ParseExecCommand undoes and ExecCommandLine joins again for display. The key-file
 * functions split the text with SplitLines, compare lines through WithoutCR, IsGroupLine, IsGroup
 * and KeyOf, and rejoin with JoinLines. Each call works on the whole text it is given and keeps no
 * state between calls.
 */
#include "XdgDesktopEntry.h"

#include "QorBasic.h"

#include <cstring>

namespace {

// The '\0' test is needed because strchr also finds the string's terminator, so without it a NUL
// byte in a word would count as reserved.
bool IsReservedInExec(char AChar) { return AChar != '\0' && std::strchr(" \t\n\"'\\><~|&;$*?#()`", AChar) != nullptr; }

// The one set of characters that takes a backslash inside double quotes. Quoted and
// ParseExecCommand both use it, so whatever one writes the other reads back.
bool TakesBackslashInQuotes(char AChar) { return AChar == '"' || AChar == '`' || AChar == '$' || AChar == '\\'; }

// A literal percent is doubled so it cannot be read as a field code: "50%" becomes "50%%". It is
// applied after quoting, so it also doubles any "%" inside the quotes.
std::string DoublePercent(const std::string& AText) { return StringReplaceAll(AText, "%", "%%"); }

// Wraps the text in double quotes and puts a backslash before each of the four quote-sensitive
// characters. For example, a"b$ becomes "a\"b\$". Blanks and other reserved characters need no
// escape inside the quotes.
std::string Quoted(const std::string& AText)
{
    std::string quoted = "\"";
    for (char c : AText) {
        if (TakesBackslashInQuotes(c))
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// A trailing LF yields no empty last line: "a\nb\n" gives {"a","b"}, "a\n\nb" gives {"a","","b"}
// and "" gives no lines. Together with JoinLines, every edited text therefore ends with LF even
// when the input did not.
std::vector<std::string> SplitLines(const std::string& AText)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < AText.size()) {
        size_t end = AText.find('\n', start);
        if (end == std::string::npos)
            end = AText.size();
        lines.push_back(AText.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& ALines)
{
    std::string text;
    for (const std::string& line : ALines)
        text += line + '\n';
    return text;
}

// Only one trailing CR is dropped, for comparison. The edit functions keep the original line, CR
// included, unless they replace it.
std::string WithoutCR(const std::string& ALine)
{
    return !ALine.empty() && ALine.back() == '\r' ? ALine.substr(0, ALine.size() - 1) : ALine;
}

// Only the first character is checked, so an indented "[Group]" is not a group line, while IsGroup
// trims before it compares the whole line.
bool IsGroupLine(const std::string& ALine) { return !ALine.empty() && ALine[0] == '['; }

bool IsGroup(const std::string& ALine, const std::string& AGroup) { return Trim(ALine) == "[" + AGroup + "]"; }

// The key of an entry line ("Key = value" allows blanks around "="), else "".
std::string KeyOf(const std::string& ALine, std::string* AValue = nullptr)
{
    // Comments, group lines and empty lines have no key. A line without "=" has none either.
    if (ALine.empty() || ALine[0] == '#' || IsGroupLine(ALine))
        return {};
    const size_t equals = ALine.find('=');
    if (equals == std::string::npos)
        return {};
    // The value is trimmed on the left only and the key on the right only. "Name = x " gives key
    // "Name" and value "x ", and a line starting with a blank has a key that starts with one, so
    // it matches no plain key.
    if (AValue)
        *AValue = TrimLeft(ALine.substr(equals + 1));
    return TrimRight(ALine.substr(0, equals));
}

} // namespace

// Only a blank at position 0 becomes "\s"; later blanks stay as they are. For example, " a b" is
// written "\sa b". The leading escape matters because KeyOf trims blanks on the left of a value,
// so a plain leading blank would be lost on reading.
std::string EscapeDesktopString(const std::string& AValue)
{
    std::string escaped;
    for (size_t i = 0; i < AValue.size(); ++i) {
        const char c = AValue[i];
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case ' ':
            escaped += i == 0 ? "\\s" : " ";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A backslash at the very end is kept as it is. An unknown escape such as "\x" keeps both
// characters. "\s" becomes a blank wherever it appears, not only at the start.
std::string UnescapeDesktopString(const std::string& AValue)
{
    std::string text;
    for (size_t i = 0; i < AValue.size(); ++i) {
        if (AValue[i] != '\\' || i + 1 == AValue.size()) {
            text += AValue[i];
            continue;
        }
        switch (AValue[++i]) {
        case '\\':
            text += '\\';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case 's':
            text += ' ';
            break;
        default: // not an escape of the format: kept as written
            text += '\\';
            text += AValue[i];
        }
    }
    return text;
}

// The program is always quoted, then its percents are doubled. AArguments is cut at single blanks
// only, so tabs stay inside words, and empty words from runs of blanks are skipped. A word is
// quoted only when it holds a reserved character. For example, program "/opt/a b/app" with "--x
// 50% $HOME" gives "/opt/a b/app" --x 50%% "\$HOME" (the program in quotes).
std::string ExecCommand(const std::string& AProgram, const std::string& AArguments)
{
    std::string command = DoublePercent(Quoted(AProgram));
    size_t start = 0;
    while (start < AArguments.size()) {
        size_t end = AArguments.find(' ', start);
        if (end == std::string::npos)
            end = AArguments.size();
        const std::string word = AArguments.substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        bool reserved = false;
        for (char c : word)
            reserved = reserved || IsReservedInExec(c);
        command += ' ' + DoublePercent(reserved ? Quoted(word) : word);
    }
    return command;
}

// Arguments are separated by blank, tab or LF outside quotes. Quoted and unquoted parts that touch
// form one argument: a"b c"d gives "ab cd". On an unterminated quote it returns false with the
// arguments read so far still in AArguments. AFirstQuoted is set when any quote occurred in the
// first argument.
bool ParseExecCommand(const std::string& ACommand, std::vector<std::string>& AArguments, bool& AFirstQuoted)
{
    AArguments.clear();
    AFirstQuoted = false;
    size_t i = 0;
    const size_t n = ACommand.size();
    while (i < n) {
        if (ACommand[i] == ' ' || ACommand[i] == '\t' || ACommand[i] == '\n') {
            ++i;
            continue;
        }
        std::string argument;
        bool quoted = false;
        while (i < n && ACommand[i] != ' ' && ACommand[i] != '\t' && ACommand[i] != '\n') {
            const char c = ACommand[i];
            if (c == '"') {
                quoted = true;
                ++i;
                for (;;) {
                    if (i >= n)
                        return false;
                    if (ACommand[i] == '"')
                        break;
                    // Inside quotes a backslash is dropped only before the four quote-sensitive
                    // characters, and "%%" becomes "%". Any other backslash or percent is kept.
                    // The i + 1 < n test keeps a backslash or percent at the very end from reading
                    // past the text.
                    if (ACommand[i] == '\\' && i + 1 < n && TakesBackslashInQuotes(ACommand[i + 1]))
                        ++i;
                    else if (ACommand[i] == '%' && i + 1 < n && ACommand[i + 1] == '%')
                        ++i;
                    argument += ACommand[i++];
                }
                ++i;
            } else if (c == '%' && i + 1 < n && ACommand[i + 1] == '%') {
                argument += '%';
                i += 2;
            } else {
                argument += c;
                ++i;
            }
        }
        // Only the first argument decides AFirstQuoted; later quoting is not recorded.
        if (AArguments.empty())
            AFirstQuoted = quoted;
        AArguments.push_back(argument);
    }
    return true;
}

// For display, the program is quoted again when the file quoted it, but without its backslashes,
// and the other arguments are joined by one blank with their quotes gone. For example, "/a b/app"
// "x y" %f (program in quotes) gives "/a b/app" x y %f. A command that does not parse, or has no
// words, comes back unchanged.
std::string ExecCommandLine(const std::string& ACommand)
{
    std::vector<std::string> arguments;
    bool firstQuoted = false;
    if (!ParseExecCommand(ACommand, arguments, firstQuoted) || arguments.empty())
        return ACommand;
    std::string line = firstQuoted ? "\"" + arguments[0] + "\"" : arguments[0];
    for (size_t i = 1; i < arguments.size(); ++i)
        line += ' ' + arguments[i];
    return line;
}

// Keys are written in the given order, unescaped and with no duplicate check; only the values are
// escaped.
std::string BuildDesktopEntry(const TDesktopEntryKeys& AKeys)
{
    std::string text = "[Desktop Entry]\n";
    for (const auto& [key, value] : AKeys)
        text += key + '=' + EscapeDesktopString(value) + '\n';
    return text;
}

// Every block headed by AGroup is searched, so a group split in two parts is read in both, and the
// first matching line wins. When the key is absent, AValue is emptied.
bool ReadKeyFileValue(const std::string& AText, const std::string& AGroup, const std::string& AKey, std::string& AValue)
{
    bool inGroup = false;
    for (const std::string& raw : SplitLines(AText)) {
        const std::string line = WithoutCR(raw);
        if (IsGroupLine(line)) {
            inGroup = IsGroup(line, AGroup);
            continue;
        }
        std::string value;
        if (inGroup && KeyOf(line, &value) == AKey) {
            AValue = UnescapeDesktopString(value);
            return true;
        }
    }
    AValue.clear();
    return false;
}

// Only the first block of AGroup is edited. The key's first line there is replaced by Key=Value
// without blanks, which also drops that line's CR, and later lines with the key in the same block
// are erased. AValue is not escaped here.
std::string SetKeyFileValue(const std::string& AText, const std::string& AGroup, const std::string& AKey,
                            const std::string& AValue)
{
    std::vector<std::string> lines = SplitLines(AText);
    const std::string entry = AKey + '=' + AValue;
    bool inGroup = false, done = false;
    // groupEnd is the index of the header that ends the group's first block. It stays npos while
    // that block runs to the end of the text or the group is never met.
    size_t groupEnd = std::string::npos; // the line after the group's last entry
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = WithoutCR(lines[i]);
        if (IsGroupLine(line)) {
            if (inGroup && groupEnd == std::string::npos)
                groupEnd = i;
            // Once the first block has ended (groupEnd set), a later block of the same group is
            // never entered, so neither its lines nor duplicates in it are touched.
            inGroup = IsGroup(line, AGroup) && !done && groupEnd == std::string::npos;
            continue;
        }
        if (!inGroup || KeyOf(line) != AKey)
            continue;
        if (!done) {
            lines[i] = entry;
            done = true;
        } else {
            // The index is stepped back after the erase, so the line that moved into slot i is
            // still examined.
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i--));
        }
    }
    // If the group was the last block, its end is the end of the text. If the group was never
    // seen, a new header and the entry go at the end. For example, "[A]\nx=1\n\n[B]\n" with y=2 in
    // A: groupEnd is 3, the blank line moves it back to 2, and the result is
    // "[A]\nx=1\ny=2\n\n[B]\n".
    if (!done) {
        if (inGroup && groupEnd == std::string::npos)
            groupEnd = lines.size();
        if (groupEnd == std::string::npos) {
            lines.push_back("[" + AGroup + "]");
            lines.push_back(entry);
        } else {
            // After the group's last non-blank line, so a blank line before the next group stays there.
            while (groupEnd > 0 && Trim(lines[groupEnd - 1]).empty())
                --groupEnd;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(groupEnd), entry);
        }
    }
    return JoinLines(lines);
}

// Unlike SetKeyFileValue, this removes the key's lines in every block of the group. Apart from
// those lines, the text changes only in that it now ends with LF; an empty text stays empty.
std::string RemoveKeyFileValue(const std::string& AText, const std::string& AGroup, const std::string& AKey)
{
    std::vector<std::string> lines = SplitLines(AText);
    bool inGroup = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = WithoutCR(lines[i]);
        if (IsGroupLine(line))
            inGroup = IsGroup(line, AGroup);
        else if (inGroup && KeyOf(line) == AKey)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i--));
    }
    return JoinLines(lines);
}
