// Asks the name filter about generated names and patterns, the names placed
// right after and right before a page that may not be read, and compares each
// answer with the plain test of the bare name: the quick paths (a head of
// characters, the bare name taken apart in vector loads) answer alike.
#include "QorFileFilterObjects.h"
#include "QorBasic.h"
#include "GuardedPage.h"
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

static const char* kPat[] = {"d", "s", "c", "0", "?",    "*", "*", ".", "S", "K",
                             "a", "ſ", "ı", "é", "\xff", "x", "?", "*", "A", "\xE2\x84\xAA"};
static const char* kName[] = {
    "d",  "s", "c", "0", ".", "/", "a", "A", "ſ", "é", "\xff", "\xC3", "x", "S", "k", "ı", "\xE2\x84\xAA",
    "中", "D", "C"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tktest::TGuardedText guard;
    if (size < 2)
        return 0;
    const bool matchCase = data[0] & 1;
    const int place = (data[0] >> 1) % 80 - 40;
    std::string pattern, path;
    size_t i = 1;
    for (; i < size && data[i] != 0xFF; ++i)
        pattern += kPat[data[i] % 20];
    for (++i; i < size; ++i)
        path += (data[i] & 0x80) ? std::string(1, char(data[i] & 0x7f)) : std::string(kName[data[i] % 20]);
    if (pattern.size() > 80 || path.size() > 3000)
        return 0;
    const TFileNameFilterObj filter(pattern, false, matchCase);
    const std::string name = GetFileNameOnly(path);
    bool expected;
    if (pattern.empty())
        expected = true;
    else if (pattern.find_first_of("*?") != std::string::npos)
        expected = matchCase ? MatchesWildcard(name, pattern, false)
                             : MatchesWildcard(UTF8UpperCase(name), UTF8UpperCase(pattern), false);
    else
        expected = matchCase ? name.find(pattern) != std::string::npos
                             : UTF8UpperCase(name).find(UTF8UpperCase(pattern)) != std::string::npos;
    const bool got = path.size() < 4000 ? filter.IsAllowedName(guard.Place(path, place)) : filter.IsAllowedName(path);
    if (got != expected) {
        fprintf(stderr, "MISMATCH pattern=[%s] case=%d path=[%s] got=%d expected=%d\n", pattern.c_str(), matchCase,
                path.c_str(), got, expected);
        abort();
    }
    return 0;
}
