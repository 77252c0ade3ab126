#pragma once
// The matching core shared by TRegExprA (8-bit, UTF-8) and TRegExprW (16-bit,
// UTF-16): both run PCRE2 in UTF mode with Unicode properties, tolerate invalid
// UTF in the subject, and cap the work of one match, since users type the
// patterns and run them over thousands of names.
// Private to the two engine units.

#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

template <int W> struct TPcre2;

template <> struct TPcre2<8> {
    using Char = char;
    using Code = pcre2_code_8;
    using MatchData = pcre2_match_data_8;
    using MatchContext = pcre2_match_context_8;
    static Code* Compile(std::basic_string_view<Char> p, uint32_t o, int* e, PCRE2_SIZE* off)
    {
        return pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(p.data()), p.size(), o, e, off, nullptr);
    }
    static void Free(Code* c) { pcre2_code_free_8(c); }
    static MatchData* NewMatchData(Code* c) { return pcre2_match_data_create_from_pattern_8(c, nullptr); }
    static void Free(MatchData* m) { pcre2_match_data_free_8(m); }
    static MatchContext* NewContext() { return pcre2_match_context_create_8(nullptr); }
    static void Free(MatchContext* c) { pcre2_match_context_free_8(c); }
    static void Limits(MatchContext* c, uint32_t match, uint32_t depth, uint32_t heapKiB)
    {
        pcre2_set_match_limit_8(c, match);
        pcre2_set_depth_limit_8(c, depth);
        pcre2_set_heap_limit_8(c, heapKiB);
    }
    static int Match(Code* c, std::basic_string_view<Char> s, size_t start, MatchData* m, MatchContext* x)
    {
        return pcre2_match_8(c, reinterpret_cast<PCRE2_SPTR8>(s.data()), s.size(), start, 0, m, x);
    }
    static PCRE2_SIZE* Ovector(MatchData* m) { return pcre2_get_ovector_pointer_8(m); }
    static uint32_t CaptureCount(Code* c)
    {
        uint32_t n = 0;
        pcre2_pattern_info_8(c, PCRE2_INFO_CAPTURECOUNT, &n);
        return n;
    }
    // Position of the character after the one at AOffset.
    static size_t NextChar(std::basic_string_view<Char> s, size_t AOffset)
    {
        size_t i = AOffset + 1;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
        return i;
    }
};

template <> struct TPcre2<16> {
    using Char = char16_t;
    using Code = pcre2_code_16;
    using MatchData = pcre2_match_data_16;
    using MatchContext = pcre2_match_context_16;
    static Code* Compile(std::basic_string_view<Char> p, uint32_t o, int* e, PCRE2_SIZE* off)
    {
        return pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(p.data()), p.size(), o, e, off, nullptr);
    }
    static void Free(Code* c) { pcre2_code_free_16(c); }
    static MatchData* NewMatchData(Code* c) { return pcre2_match_data_create_from_pattern_16(c, nullptr); }
    static void Free(MatchData* m) { pcre2_match_data_free_16(m); }
    static MatchContext* NewContext() { return pcre2_match_context_create_16(nullptr); }
    static void Free(MatchContext* c) { pcre2_match_context_free_16(c); }
    static void Limits(MatchContext* c, uint32_t match, uint32_t depth, uint32_t heapKiB)
    {
        pcre2_set_match_limit_16(c, match);
        pcre2_set_depth_limit_16(c, depth);
        pcre2_set_heap_limit_16(c, heapKiB);
    }
    static int Match(Code* c, std::basic_string_view<Char> s, size_t start, MatchData* m, MatchContext* x)
    {
        return pcre2_match_16(c, reinterpret_cast<PCRE2_SPTR16>(s.data()), s.size(), start, 0, m, x);
    }
    static PCRE2_SIZE* Ovector(MatchData* m) { return pcre2_get_ovector_pointer_16(m); }
    static uint32_t CaptureCount(Code* c)
    {
        uint32_t n = 0;
        pcre2_pattern_info_16(c, PCRE2_INFO_CAPTURECOUNT, &n);
        return n;
    }
    static size_t NextChar(std::basic_string_view<Char> s, size_t AOffset)
    {
        if (AOffset + 1 < s.size() && s[AOffset] >= 0xD800 && s[AOffset] <= 0xDBFF && s[AOffset + 1] >= 0xDC00 &&
            s[AOffset + 1] <= 0xDFFF)
            return AOffset + 2;
        return AOffset + 1;
    }
};

// Error codes of the engine beyond the compile errors: a match that ran into
// the work limits, and PCRE2 compile errors with no text of their own (the
// PCRE2 code is added to kRegExprErrorEngineBase).
inline constexpr int32_t kRegExprErrorMatchLimit = 1001;
inline constexpr int32_t kRegExprErrorEngineBase = 2000;

// Maps a PCRE2 compile error onto the engine's error codes.
int32_t RegExprMapCompileError(int APcre2Error);

// Modifier letters: i case-insensitive, r accepted without effect, s dot
// matches line breaks, g greedy (off: ungreedy), m multi-line anchors, x
// extended syntax.
struct TRegExprModifiers {
    bool I = false;
    bool R = true;
    bool S = false;
    bool G = true;
    bool M = false;
    bool X = false;

    uint32_t CompileOptions() const;
    // Applies a modifier text such as "i-g"; false on a letter it does not know.
    bool Apply(std::string_view AText);
    std::string Text() const;
};

template <int W> class TRegExprCore {
public:
    using P = TPcre2<W>;
    using CharT = typename P::Char;
    using StrT = std::basic_string<CharT>;

    TRegExprCore()
    {
        context_ = P::NewContext();
        if (context_)
            P::Limits(context_, 1000000, 100000, 64 * 1024);
    }
    ~TRegExprCore()
    {
        FreeCode();
        if (context_)
            P::Free(context_);
    }
    TRegExprCore(const TRegExprCore&) = delete;
    TRegExprCore& operator=(const TRegExprCore&) = delete;

    void SetExpression(const StrT& AExpression)
    {
        expression_ = AExpression;
        FreeCode();
    }
    const StrT& Expression() const { return expression_; }

    TRegExprModifiers& Modifiers() { return modifiers_; }
    const TRegExprModifiers& Modifiers() const { return modifiers_; }
    void ModifiersChanged() { FreeCode(); }

    bool IsCompiled() const { return code_ != nullptr; }

    // 0 on success, else the engine's error code with AErrorOffset set (units).
    int32_t Compile(size_t& AErrorOffset)
    {
        FreeCode();
        AErrorOffset = 0;
        if (expression_.empty())
            return 100;
        int err = 0;
        PCRE2_SIZE off = 0;
        code_ = P::Compile(expression_, modifiers_.CompileOptions(), &err, &off);
        if (!code_) {
            AErrorOffset = off;
            return RegExprMapCompileError(err);
        }
        matchData_ = P::NewMatchData(code_);
        if (!matchData_) {
            FreeCode();
            return kRegExprErrorEngineBase + PCRE2_ERROR_HEAP_FAILED;
        }
        groupCount_ = P::CaptureCount(code_);
        return 0;
    }

    // Sets the subject (kept by the core) and clears the last match.
    void SetInput(StrT AInput)
    {
        input_ = std::move(AInput);
        matched_ = false;
    }
    const StrT& Input() const { return input_; }

    // Searches from AStart; 1 found, 0 not found, -1 the work limit was hit.
    int Search(size_t AStart)
    {
        matched_ = false;
        if (!code_ || AStart > input_.size())
            return 0;
        const int rc = P::Match(code_, input_, AStart, matchData_, context_);
        if (rc > 0) {
            matched_ = true;
            return 1;
        }
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
            rc == PCRE2_ERROR_NOMEMORY)
            return -1;
        return 0;
    }

    // Where the search after the current match begins: its end, or one
    // character further after an empty match so that the search moves on.
    bool NextStart(size_t& AStart) const
    {
        if (!matched_)
            return false;
        const PCRE2_SIZE* ov = P::Ovector(matchData_);
        size_t start = ov[1];
        if (ov[1] <= ov[0]) {
            if (start >= input_.size())
                return false;
            start = P::NextChar(input_, start);
        }
        AStart = start;
        return true;
    }

    bool Matched() const { return matched_; }
    int32_t GroupCount() const { return matched_ ? static_cast<int32_t>(groupCount_) : -1; }

    // Start and length of a group in units; false when the group took no part.
    bool Group(int32_t AIndex, size_t& AStart, size_t& ALength) const
    {
        if (!matched_ || AIndex < 0 || static_cast<uint32_t>(AIndex) > groupCount_)
            return false;
        const PCRE2_SIZE* ov = P::Ovector(matchData_);
        const PCRE2_SIZE s = ov[2 * AIndex];
        const PCRE2_SIZE e = ov[2 * AIndex + 1];
        if (s == PCRE2_UNSET || e == PCRE2_UNSET || e < s)
            return false;
        AStart = s;
        ALength = e - s;
        return true;
    }

    StrT GroupText(int32_t AIndex) const
    {
        size_t s = 0, n = 0;
        return Group(AIndex, s, n) ? input_.substr(s, n) : StrT();
    }

    // Expands "$0", "$&", "$1".."$9" and "${nn}" with the groups of the current
    // match; a backslash makes the next character literal.
    StrT Substitute(const StrT& ATemplate) const
    {
        StrT out;
        const size_t n = ATemplate.size();
        for (size_t i = 0; i < n; ++i) {
            const CharT c = ATemplate[i];
            if (c == CharT('\\') && i + 1 < n) {
                out += ATemplate[++i];
            } else if (c == CharT('$') && i + 1 < n && ATemplate[i + 1] == CharT('&')) {
                out += GroupText(0);
                ++i;
            } else if (c == CharT('$') && i + 1 < n && ATemplate[i + 1] >= CharT('0') &&
                       ATemplate[i + 1] <= CharT('9')) {
                out += GroupText(static_cast<int32_t>(ATemplate[i + 1] - CharT('0')));
                ++i;
            } else if (c == CharT('$') && i + 2 < n && ATemplate[i + 1] == CharT('{')) {
                size_t j = i + 2;
                int32_t group = 0;
                bool digits = false;
                while (j < n && ATemplate[j] >= CharT('0') && ATemplate[j] <= CharT('9') && group < 100000) {
                    group = group * 10 + static_cast<int32_t>(ATemplate[j] - CharT('0'));
                    digits = true;
                    ++j;
                }
                if (digits && j < n && ATemplate[j] == CharT('}')) {
                    out += GroupText(group);
                    i = j;
                } else {
                    out += c;
                }
            } else {
                out += c;
            }
        }
        return out;
    }

private:
    void FreeCode()
    {
        if (matchData_)
            P::Free(matchData_);
        if (code_)
            P::Free(code_);
        matchData_ = nullptr;
        code_ = nullptr;
        matched_ = false;
        groupCount_ = 0;
    }

    StrT expression_;
    TRegExprModifiers modifiers_;
    StrT input_;
    typename P::Code* code_ = nullptr;
    typename P::MatchData* matchData_ = nullptr;
    typename P::MatchContext* context_ = nullptr;
    uint32_t groupCount_ = 0;
    bool matched_ = false;
};
