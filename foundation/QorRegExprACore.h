#pragma once
// The matching core shared by TRegExprA (8-bit, UTF-8) and TRegExprW (16-bit,
// UTF-16): both run PCRE2 in UTF mode with Unicode properties, tolerate invalid
// UTF in the subject, and cap the work of one search, since users type the
// patterns and run them over thousands of names and whole files.
//
// A subject is checked for valid UTF once when it is set. A valid one is
// matched by code compiled without PCRE2_MATCH_INVALID_UTF and with
// PCRE2_NO_UTF_CHECK, so going through its matches does not check the rest of
// the text again at each one; only an invalid subject takes the tolerant
// code.
//
// The code for valid subjects (and valid runs) is compiled for PCRE2's JIT,
// where the library has it, once it has searched a few thousand units; until
// then, without a JIT, or when the JIT refuses a pattern, the interpreter
// runs it, with the same results. The JIT counts its match limit
// in its own steps, and its stack is small and fixed: a match that needs more
// runs again on the interpreter, within the heap limit.
// Private to the two engine units.

#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include "QorBasic.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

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
    static bool JitCompile(Code* c) { return pcre2_jit_compile_8(c, PCRE2_JIT_COMPLETE) == 0; }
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
    static void MatchLimit(MatchContext* c, uint32_t match) { pcre2_set_match_limit_8(c, match); }
    static void OffsetLimit(MatchContext* c, PCRE2_SIZE offset) { pcre2_set_offset_limit_8(c, offset); }
    static int Match(Code* c, std::basic_string_view<Char> s, size_t start, uint32_t o, MatchData* m, MatchContext* x)
    {
        return pcre2_match_8(c, reinterpret_cast<PCRE2_SPTR8>(s.data()), s.size(), start, o, m, x);
    }
    static int JitMatch(Code* c, std::basic_string_view<Char> s, size_t start, uint32_t o, MatchData* m,
                        MatchContext* x)
    {
        return pcre2_jit_match_8(c, reinterpret_cast<PCRE2_SPTR8>(s.data()), s.size(), start, o, m, x);
    }
    static PCRE2_SIZE* Ovector(MatchData* m) { return pcre2_get_ovector_pointer_8(m); }
    static void StartInfo(Code* c, uint32_t& AType, uint32_t& AUnit, const uint8_t*& ABitmap)
    {
        pcre2_pattern_info_8(c, PCRE2_INFO_FIRSTCODETYPE, &AType);
        pcre2_pattern_info_8(c, PCRE2_INFO_FIRSTCODEUNIT, &AUnit);
        pcre2_pattern_info_8(c, PCRE2_INFO_FIRSTBITMAP, &ABitmap);
    }
    static uint32_t CaptureCount(Code* c)
    {
        uint32_t n = 0;
        pcre2_pattern_info_8(c, PCRE2_INFO_CAPTURECOUNT, &n);
        return n;
    }
    // Position of the character after the one at AOffset.
    static size_t NextChar(std::basic_string_view<Char> s, size_t AOffset) { return CharStart(s, AOffset + 1); }
    // AOffset, or the start of the next character when AOffset is inside one.
    static size_t CharStart(std::basic_string_view<Char> s, size_t AOffset)
    {
        while (AOffset < s.size() && (static_cast<unsigned char>(s[AOffset]) & 0xC0) == 0x80)
            ++AOffset;
        return AOffset;
    }
    // Past bytes that cannot start a character: a search never starts on one.
    static size_t SkipFollowUnits(std::basic_string_view<Char> s, size_t AOffset) { return CharStart(s, AOffset); }
    // True when the text is well-formed UTF-8 as PCRE2 checks it: the
    // foundation's decoder has the same rules.
    static bool IsValid(std::basic_string_view<Char> s) { return IsValidUTF8(s); }
    // The end of the well-formed character at AOffset, AOffset for a stray byte.
    static size_t ValidCharEnd(std::basic_string_view<Char> s, size_t AOffset)
    {
        if (static_cast<unsigned char>(s[AOffset]) < 0x80)
            return AOffset + 1;
        uint32_t codePoint = 0;
        return AOffset + DecodeUTF8(s, AOffset, codePoint);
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
    static bool JitCompile(Code* c) { return pcre2_jit_compile_16(c, PCRE2_JIT_COMPLETE) == 0; }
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
    static void MatchLimit(MatchContext* c, uint32_t match) { pcre2_set_match_limit_16(c, match); }
    static void OffsetLimit(MatchContext* c, PCRE2_SIZE offset) { pcre2_set_offset_limit_16(c, offset); }
    static int Match(Code* c, std::basic_string_view<Char> s, size_t start, uint32_t o, MatchData* m, MatchContext* x)
    {
        return pcre2_match_16(c, reinterpret_cast<PCRE2_SPTR16>(s.data()), s.size(), start, o, m, x);
    }
    static int JitMatch(Code* c, std::basic_string_view<Char> s, size_t start, uint32_t o, MatchData* m,
                        MatchContext* x)
    {
        return pcre2_jit_match_16(c, reinterpret_cast<PCRE2_SPTR16>(s.data()), s.size(), start, o, m, x);
    }
    static PCRE2_SIZE* Ovector(MatchData* m) { return pcre2_get_ovector_pointer_16(m); }
    static void StartInfo(Code* c, uint32_t& AType, uint32_t& AUnit, const uint8_t*& ABitmap)
    {
        pcre2_pattern_info_16(c, PCRE2_INFO_FIRSTCODETYPE, &AType);
        pcre2_pattern_info_16(c, PCRE2_INFO_FIRSTCODEUNIT, &AUnit);
        pcre2_pattern_info_16(c, PCRE2_INFO_FIRSTBITMAP, &ABitmap);
    }
    static uint32_t CaptureCount(Code* c)
    {
        uint32_t n = 0;
        pcre2_pattern_info_16(c, PCRE2_INFO_CAPTURECOUNT, &n);
        return n;
    }
    static size_t NextChar(std::basic_string_view<Char> s, size_t AOffset)
    {
        if (AOffset + 1 < s.size() && IsHigh(s[AOffset]) && IsLow(s[AOffset + 1]))
            return AOffset + 2;
        return AOffset + 1;
    }
    static size_t CharStart(std::basic_string_view<Char> s, size_t AOffset)
    {
        if (AOffset > 0 && AOffset < s.size() && IsLow(s[AOffset]) && IsHigh(s[AOffset - 1]))
            return AOffset + 1;
        return AOffset;
    }
    // True when every surrogate in the text is part of a pair.
    static bool IsValid(std::basic_string_view<Char> s)
    {
        for (size_t i = 0; i < s.size();) {
            const size_t next = ValidCharEnd(s, i);
            if (next == i)
                return false;
            i = next;
        }
        return true;
    }
    // The end of the character at AOffset, AOffset for a lone surrogate.
    static size_t ValidCharEnd(std::basic_string_view<Char> s, size_t AOffset)
    {
        if (s[AOffset] < 0xD800 || s[AOffset] > 0xDFFF)
            return AOffset + 1;
        if (IsHigh(s[AOffset]) && AOffset + 1 < s.size() && IsLow(s[AOffset + 1]))
            return AOffset + 2;
        return AOffset;
    }
    // Past units that cannot start a character: a search never starts on one.
    static size_t SkipFollowUnits(std::basic_string_view<Char> s, size_t AOffset)
    {
        while (AOffset < s.size() && IsLow(s[AOffset]))
            ++AOffset;
        return AOffset;
    }
    static bool IsHigh(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
    static bool IsLow(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }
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
            P::Limits(context_, static_cast<uint32_t>(kAttemptLimit), 100000, 64 * 1024);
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
        code_ = P::Compile(expression_, modifiers_.CompileOptions() | PCRE2_USE_OFFSET_LIMIT, &err, &off);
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
        usesSubjectAnchors_ = FindSubjectAnchors();
        return 0;
    }

    // Sets the subject (kept by the core) and clears the last match.
    void SetInput(StrT AInput)
    {
        input_ = std::move(AInput);
        inputValid_ = P::IsValid(input_);
        strayRuns_.clear();
        if (!inputValid_)
            FindStrayRuns();
        matched_ = false;
    }
    const StrT& Input() const { return input_; }

    // Whether the first match in ASubject spans all of it: 1 yes, 0 no, -1
    // the work limit was hit. The subject is searched where it lies, without
    // becoming the core's subject; afterwards no match is current.
    // AKnownValid: the caller has seen that the subject is valid UTF (ASCII,
    // say), so it is not checked again.
    //
    // Only a match that starts at 0 can span the subject, and the search's
    // attempt at 0 is the same whether or not later positions follow: the
    // first match spans the subject exactly when an attempt anchored at 0
    // finds a match that ends at its end (\K cannot move a match's start
    // before where it was tried, as PCRE2 refuses it in lookarounds). So the
    // later positions are not tried; a work limit they might have hit is
    // not met either.
    int MatchWhole(std::basic_string_view<CharT> ASubject, bool AKnownValid = false)
    {
        matched_ = false;
        if (!code_ || !context_)
            return 0;
        typename P::Code* anchored = AnchoredCode();
        // A first unit that no match can start with fails the attempt at 0
        // before PCRE2 is called, and before the subject is checked (neither
        // answer could be other than no); most names of a filter end here.
        if (anchored && !ASubject.empty() && !MayStartWith(ASubject[0]))
            return 0;
        // No match takes in a unit that is no valid UTF, so a subject that
        // holds one is never matched whole.
        if (!AKnownValid && !P::IsValid(ASubject))
            return 0;
        // The anchored code's one attempt straight through the JIT. The
        // search would try it with limits growing fourfold up to the attempt
        // limit (one attempt stays far within the search's budget), and the
        // last of those answers alone: it is made at once, without the work
        // of the smaller ones. Only a JIT that runs out of stack goes on the
        // careful way.
        if (anchored && anchoredJitCompiled_) {
            SetMatchLimit(kAttemptLimit);
            SetOffsetLimit(PCRE2_UNSET);
            const int rc = P::JitMatch(anchored, ASubject, 0, PCRE2_NO_UTF_CHECK, matchData_, context_);
            if (rc == PCRE2_ERROR_NOMATCH)
                return 0;
            if (rc > 0)
                return SpansWhole(ASubject);
            if (IsWorkLimit(rc))
                return -1;
        }
        uint64_t spent = 0;
        const int rc = anchored ? SearchIn(anchored, ASubject, 0, PCRE2_NO_UTF_CHECK, spent, true)
                                : SearchIn(code_, ASubject, 0, PCRE2_NO_UTF_CHECK, spent);
        if (rc <= 0)
            return rc;
        return SpansWhole(ASubject);
    }

    // For TRegExprWholeA: the anchored code once the JIT has compiled it
    // (null before, or when it never will), the units a match of it may
    // start with, and a new context with the limits MatchWhole's attempt
    // runs under (the caller frees it).
    typename P::Code* AnchoredJitCode()
    {
        return code_ && AnchoredCode() && anchoredJitCompiled_ ? anchoredCode_ : nullptr;
    }
    const std::array<bool, 256>& StartUnits() const { return startUnits_; }
    typename P::MatchContext* NewWholeContext() const
    {
        typename P::MatchContext* context = P::NewContext();
        if (context)
            P::Limits(context, static_cast<uint32_t>(kAttemptLimit), 100000, 64 * 1024);
        return context;
    }

    // Whether the match just found spans the subject (1) or not (0); it is
    // not kept as the object's match.
    int SpansWhole(std::basic_string_view<CharT> ASubject)
    {
        matched_ = false;
        const PCRE2_SIZE* ov = P::Ovector(matchData_);
        return ov[0] == 0 && ov[1] == ASubject.size() ? 1 : 0;
    }

    // Searches from AStart; 1 found, 0 not found, -1 the work limit was hit.
    int Search(size_t AStart)
    {
        matched_ = false;
        matchBase_ = 0;
        if (!code_ || !context_ || AStart > input_.size())
            return 0;
        typename P::Code* code = CodeForInput();
        if (!code)
            return 0;
        const std::basic_string_view<CharT> input(input_);
        uint64_t spent = 0;
        size_t position = P::SkipFollowUnits(input, AStart);
        for (;;) {
            // An invalid subject is searched one valid run at a time, as PCRE2's
            // tolerant matching does, but without checking the rest of the
            // subject again at every call: stray units are barriers that no
            // match crosses, and a run's ends are no line ends.
            size_t first = 0;
            size_t last = input.size();
            size_t next = input.size();
            uint32_t options = PCRE2_NO_UTF_CHECK;
            if (code == tolerantCode_) {
                options = 0;
            } else if (!inputValid_) {
                RunAt(position, first, last, next);
                options |= (first > 0 ? PCRE2_NOTBOL : 0) | (last < input.size() ? PCRE2_NOTEOL : 0);
            }
            const int rc = SearchIn(code, input.substr(first, last - first), position - first, options, spent);
            if (rc != 0) {
                matchBase_ = first;
                return rc;
            }
            if (next >= input.size())
                return 0;
            position = next;
        }
    }

    // Where the search after the current match begins: its end, or one
    // character further after an empty match so that the search moves on.
    bool NextStart(size_t& AStart) const
    {
        if (!matched_)
            return false;
        const PCRE2_SIZE* ov = P::Ovector(matchData_);
        size_t start = matchBase_ + ov[1];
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
        AStart = matchBase_ + s;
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
    // Work of one start position that is not counted, the most one position may
    // take, and the counted work of one search.
    static constexpr uint64_t kFreeSteps = 100;
    static constexpr uint64_t kAttemptLimit = 1000000;
    static constexpr uint64_t kSearchBudget = 20000000;
    // Every limit of one position's attempts together stays within the budget.
    static_assert(kAttemptLimit * 2 <= kSearchBudget);
    // A JIT compile costs what interpreting a few thousand units does: a
    // code is compiled for the JIT once its searches have covered this many,
    // so an expression run once over a short text never pays for it.
    static constexpr uint64_t kJitAfterUnits = 4096;

    static bool IsWorkLimit(int ARc)
    {
        return ARc == PCRE2_ERROR_MATCHLIMIT || ARc == PCRE2_ERROR_DEPTHLIMIT || ARc == PCRE2_ERROR_HEAPLIMIT ||
            ARc == PCRE2_ERROR_NOMEMORY;
    }

    int Found()
    {
        matched_ = true;
        return 1;
    }

    int Match(typename P::Code* ACode, std::basic_string_view<CharT> ASubject, size_t AStart, uint32_t AOptions)
    {
        // The JIT's own entry skips the option checks: only options it takes
        // are ever passed.
        const bool jit = ACode == code_ ? jitCompiled_ : ACode == anchoredCode_ && anchoredJitCompiled_;
        if (!jit)
            return P::Match(ACode, ASubject, AStart, AOptions, matchData_, context_);
        const int rc = P::JitMatch(ACode, ASubject, AStart, AOptions, matchData_, context_);
        if (rc != PCRE2_ERROR_JIT_STACKLIMIT)
            return rc;
        return P::Match(ACode, ASubject, AStart, AOptions | PCRE2_NO_JIT, matchData_, context_);
    }

    // Searches ASubject from AStart on.
    //
    // PCRE2's match limit holds for one start position and starts afresh at the
    // next, so a pattern that costs a little more at every position (\s+$ over
    // a long run of blanks) could work for minutes. Every start position gets
    // kFreeSteps; the work a position needs beyond that, tried with limits
    // growing fourfold, is counted against kSearchBudget for the whole search
    // (ASpent). Positions are tried in windows (PCRE2's offset limit) that
    // double while they stay cheap, so an ordinary search stays one or a few
    // calls.
    //
    // AOnlyHere: ACode is anchored and only the attempt at AStart counts.
    int SearchIn(typename P::Code* ACode, std::basic_string_view<CharT> ASubject, size_t AStart, uint32_t AOptions,
                 uint64_t& ASpent, bool AOnlyHere = false)
    {
        if (ACode == code_ && !jitTried_) {
            unitsSearched_ += ASubject.size() - std::min(AStart, ASubject.size());
            if (unitsSearched_ >= kJitAfterUnits) {
                jitTried_ = true;
                jitCompiled_ = P::JitCompile(code_);
            }
        } else if (ACode == anchoredCode_ && !anchoredJitTried_) {
            unitsSearched_ += ASubject.size() - std::min(AStart, ASubject.size());
            if (unitsSearched_ >= kJitAfterUnits) {
                anchoredJitTried_ = true;
                anchoredJitCompiled_ = P::JitCompile(anchoredCode_);
            }
        }
        size_t from = AStart;
        size_t window = 0; // 0: every position up to the end
        for (;;) {
            SetMatchLimit(kFreeSteps);
            // The anchored code tries AStart alone, with no window, and is
            // compiled without offset limits (which cost its JIT code time).
            SetOffsetLimit(window == 0 || AOnlyHere ? PCRE2_UNSET : from + window - 1);
            int rc = Match(ACode, ASubject, from, AOptions);
            if (rc > 0)
                return Found();
            if (rc != PCRE2_ERROR_MATCHLIMIT) {
                if (rc != PCRE2_ERROR_NOMATCH)
                    return IsWorkLimit(rc) ? -1 : 0;
                if (window == 0 || from + window >= ASubject.size())
                    return 0;
                from = P::CharStart(ASubject, from + window);
                window *= 2;
                continue;
            }
            if (window != 1) {
                window = 1;
                continue;
            }
            // The position at from needs more than the free steps. A failed try
            // used all its steps; they count as well.
            uint64_t limit = kFreeSteps;
            do {
                const uint64_t previous = limit;
                limit = std::min({limit * 4, kAttemptLimit, kSearchBudget - ASpent});
                if (limit <= previous)
                    return -1;
                SetMatchLimit(limit);
                rc = Match(ACode, ASubject, from, AOptions);
                ASpent += limit;
            } while (rc == PCRE2_ERROR_MATCHLIMIT);
            if (rc > 0)
                return Found();
            if (rc != PCRE2_ERROR_NOMATCH)
                return IsWorkLimit(rc) ? -1 : 0;
            if (AOnlyHere || from >= ASubject.size())
                return 0;
            from = P::NextChar(ASubject, from);
        }
    }

    // The context's limits, set only when they change (most searches of a
    // name filter set the same ones as the search before).
    void SetMatchLimit(uint64_t ALimit)
    {
        if (ALimit != contextMatchLimit_) {
            P::MatchLimit(context_, static_cast<uint32_t>(ALimit));
            contextMatchLimit_ = ALimit;
        }
    }
    void SetOffsetLimit(PCRE2_SIZE AOffset)
    {
        if (AOffset != contextOffsetLimit_) {
            P::OffsetLimit(context_, AOffset);
            contextOffsetLimit_ = AOffset;
        }
    }

    // The valid run [AFirst, ALast) a search from APosition runs in, and where
    // the next non-empty run starts (ANext), following PCRE2's tolerant
    // matching: the position just after a run still belongs to it, and a
    // position inside stray units is an empty run of its own, so empty matches
    // can be found there.
    void RunAt(size_t APosition, size_t& AFirst, size_t& ALast, size_t& ANext) const
    {
        auto gap =
            std::partition_point(strayRuns_.begin(), strayRuns_.end(),
                                 [&](const std::pair<size_t, size_t>& ARun) { return ARun.second <= APosition; });
        const bool inside = gap != strayRuns_.end() && gap->first < APosition;
        AFirst = inside ? APosition : gap == strayRuns_.begin() ? 0 : std::prev(gap)->second;
        ALast = inside ? APosition : gap == strayRuns_.end() ? input_.size() : gap->first;
        ANext = gap == strayRuns_.end() ? input_.size() : gap->second;
    }

    // The code for the current subject. The anchors \A, \z and \Z see the
    // whole subject, which a search run by run cannot show them: an invalid
    // subject then takes PCRE2's own tolerant matching, compiled when first
    // needed.
    typename P::Code* CodeForInput()
    {
        if (inputValid_ || !usesSubjectAnchors_)
            return code_;
        if (!tolerantCode_) {
            int err = 0;
            PCRE2_SIZE off = 0;
            tolerantCode_ =
                P::Compile(expression_, modifiers_.CompileOptions() | PCRE2_USE_OFFSET_LIMIT | PCRE2_MATCH_INVALID_UTF,
                           &err, &off);
            // Not for the JIT: this PCRE2's JIT finds other matches than its
            // interpreter for \z on invalid UTF (tests compare them), and
            // the case is rare enough to run on the interpreter.
        }
        return tolerantCode_;
    }

    // The code anchored at the start of the subject, for MatchWhole, compiled
    // when first needed; null when it does not compile, and MatchWhole then
    // searches with the ordinary code.
    typename P::Code* AnchoredCode() { return anchoredTried_ ? anchoredCode_ : CompileAnchored(); }
    typename P::Code* CompileAnchored()
    {
        anchoredTried_ = true;
        int err = 0;
        PCRE2_SIZE off = 0;
        anchoredCode_ = P::Compile(expression_, modifiers_.CompileOptions() | PCRE2_ANCHORED, &err, &off);
        if (anchoredCode_)
            FindStartUnits();
        return anchoredCode_;
    }

    // The units below 256 a match of the anchored code can start with, from
    // PCRE2's own start information (the first code unit, or the set of
    // first units it found), which PCRE2 itself trusts to skip start
    // positions. PCRE2 does not tell whether a first code unit is caseless,
    // so an ASCII letter lets its other case in too; a first unit outside
    // ASCII, one that may start a line, or no information lets every unit in.
    void FindStartUnits()
    {
        startUnits_.fill(true);
        uint32_t type = 0;
        uint32_t unit = 0;
        const uint8_t* bitmap = nullptr;
        P::StartInfo(anchoredCode_, type, unit, bitmap);
        if (type == 1 && unit < 0x80) {
            startUnits_.fill(false);
            startUnits_[unit] = true;
            if ((unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z'))
                startUnits_[unit ^ 0x20] = true;
        } else if (type == 0 && bitmap) {
            for (uint32_t c = 0; c < 256; ++c)
                startUnits_[c] = (bitmap[c / 8] & (1u << (c % 8))) != 0;
        }
    }

    bool MayStartWith(CharT AUnit) const
    {
        const auto unit = static_cast<std::make_unsigned_t<CharT>>(AUnit);
        return unit >= 256 || startUnits_[unit];
    }

    // True when the expression may hold \A, \z or \Z (a literal one too).
    bool FindSubjectAnchors() const
    {
        for (size_t i = 0; i + 1 < expression_.size(); ++i) {
            if (expression_[i] != CharT('\\'))
                continue;
            const CharT next = expression_[++i];
            if (next == CharT('A') || next == CharT('z') || next == CharT('Z'))
                return true;
        }
        return false;
    }

    // The runs of units that are no valid UTF, in order.
    void FindStrayRuns()
    {
        strayRuns_.clear();
        const std::basic_string_view<CharT> input(input_);
        size_t i = 0;
        while (i < input.size()) {
            const size_t next = P::ValidCharEnd(input, i);
            if (next > i) {
                i = next;
                continue;
            }
            const size_t start = i;
            while (i < input.size() && P::ValidCharEnd(input, i) == i)
                ++i;
            strayRuns_.emplace_back(start, i);
        }
    }

    void FreeCode()
    {
        if (matchData_)
            P::Free(matchData_);
        if (code_)
            P::Free(code_);
        if (tolerantCode_)
            P::Free(tolerantCode_);
        if (anchoredCode_)
            P::Free(anchoredCode_);
        matchData_ = nullptr;
        code_ = nullptr;
        tolerantCode_ = nullptr;
        anchoredCode_ = nullptr;
        anchoredTried_ = false;
        anchoredJitCompiled_ = false;
        anchoredJitTried_ = false;
        matched_ = false;
        jitCompiled_ = false;
        jitTried_ = false;
        unitsSearched_ = 0;
        groupCount_ = 0;
    }

    StrT expression_;
    TRegExprModifiers modifiers_;
    StrT input_;
    bool inputValid_ = true;
    // Where the units that are no valid UTF lie, for an invalid subject.
    std::vector<std::pair<size_t, size_t>> strayRuns_;
    bool usesSubjectAnchors_ = false;
    size_t matchBase_ = 0;
    typename P::Code* code_ = nullptr;
    typename P::Code* tolerantCode_ = nullptr;
    typename P::Code* anchoredCode_ = nullptr;
    // Which units below 256 may start a match of anchoredCode_.
    std::array<bool, 256> startUnits_{};
    typename P::MatchData* matchData_ = nullptr;
    typename P::MatchContext* context_ = nullptr;
    uint32_t groupCount_ = 0;
    bool matched_ = false;
    bool jitCompiled_ = false;
    bool jitTried_ = false;
    bool anchoredTried_ = false;
    bool anchoredJitCompiled_ = false;
    bool anchoredJitTried_ = false;
    uint64_t unitsSearched_ = 0;
    // What the context holds (PCRE2's default offset limit is unset).
    uint64_t contextMatchLimit_ = kAttemptLimit;
    PCRE2_SIZE contextOffsetLimit_ = PCRE2_UNSET;
};
