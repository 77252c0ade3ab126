#pragma once
// Every match of a pattern as PCRE2's own tolerant matching of invalid UTF
// finds them over the whole subject, moving on by one character after an
// empty match: what the engines' run-by-run search of invalid subjects must
// give.

#include "QorRegExprACore.h"

#include <random>
#include <string>
#include <utility>
#include <vector>

template <int W>
std::vector<std::pair<size_t, size_t>> TolerantMatches(const typename TRegExprCore<W>::StrT& APattern,
                                                       const typename TRegExprCore<W>::StrT& ASubject)
{
    using P = TPcre2<W>;
    std::vector<std::pair<size_t, size_t>> found;
    int error = 0;
    PCRE2_SIZE offset = 0;
    typename P::Code* code = P::Compile(APattern, PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset);
    if (!code)
        return found;
    typename P::MatchData* data = P::NewMatchData(code);
    size_t start = 0;
    while (P::Match(code, ASubject, start, 0, data, nullptr) > 0) {
        const PCRE2_SIZE* ov = P::Ovector(data);
        found.emplace_back(ov[0], ov[1] - ov[0]);
        start = ov[1];
        if (ov[1] <= ov[0]) {
            if (start >= ASubject.size())
                break;
            start = P::NextChar(ASubject, start);
        }
    }
    P::Free(data);
    P::Free(code);
    return found;
}

// The first subject, made at random of APieces, on which TEngine's matches of
// a pattern differ from TolerantMatches: its pattern and subject; none found
// gives false.
template <int W, class TEngine, class TStr>
bool FindDisagreement(const std::vector<TStr>& APatterns, const std::vector<TStr>& APieces, unsigned ASeed,
                      TStr& APattern, TStr& ASubject)
{
    std::mt19937 random(ASeed);
    for (const TStr& pattern : APatterns) {
        TEngine engine(pattern);
        for (int round = 0; round < 1500; ++round) {
            TStr subject;
            const int length = static_cast<int>(random() % 10);
            for (int k = 0; k < length; ++k)
                subject += APieces[random() % APieces.size()];
            std::vector<std::pair<size_t, size_t>> found;
            for (bool ok = engine.Exec(subject); ok; ok = engine.ExecNext())
                found.emplace_back(static_cast<size_t>(engine.MatchPos(0) - 1),
                                   static_cast<size_t>(engine.MatchLen(0)));
            if (found != TolerantMatches<W>(pattern, subject)) {
                APattern = pattern;
                ASubject = subject;
                return true;
            }
        }
    }
    return false;
}
