#pragma once
// Regular expressions over UTF-8 text (8-bit engine). Positions and lengths
// are bytes, counted from 1. Errors never raise: they are recorded in
// ErrorText and ErrorPos and clear OK, and matching then finds nothing.

#include <cstdint>
#include <memory>
#include <string>

template <int W> class TRegExprCore;

// The text of an engine error code; ALanguage 1 gives German, else English.
std::string RegExprErrorText(int32_t AErrorID, int32_t ALanguage);

class TRegExprA {
public:
    // 1 selects the German error texts, any other value the English ones.
    int32_t Language = 0;
    // Text of the last error.
    std::string ErrorText;
    // Bytes from the start of the expression to where compiling stopped; 0
    // for errors outside compiling.
    int32_t ErrorPos = 0;
    // False once an error has been recorded; never set back.
    bool OK = true;

    TRegExprA();
    explicit TRegExprA(const std::string& AExpression);
    ~TRegExprA();
    TRegExprA(const TRegExprA&) = delete;
    TRegExprA& operator=(const TRegExprA&) = delete;

    const std::string& Expression() const;
    void SetExpression(const std::string& AExpression);

    // Modifiers: i case-insensitive (off), r accepted without effect (on),
    // s dot matches line breaks (off), g greedy (on; off makes every
    // quantifier lazy), m "^" and "$" at line breaks (off), x extended (off).
    bool ModifierI() const;
    void SetModifierI(bool AValue);
    bool ModifierS() const;
    void SetModifierS(bool AValue);
    bool ModifierG() const;
    void SetModifierG(bool AValue);
    bool ModifierM() const;
    void SetModifierM(bool AValue);
    bool ModifierX() const;
    void SetModifierX(bool AValue);
    bool ModifierR() const;
    void SetModifierR(bool AValue);
    // "i-g" switches i on and g off; an unknown letter is error 127.
    std::string ModifierStr() const;
    void SetModifierStr(const std::string& AModifiers);

    // Compiles the expression now; true when it compiled (an error also
    // clears OK, which stays cleared).
    bool Compile();
    // First match in AInputString; compiles first when needed.
    bool Exec(const std::string& AInputString);
    // The match after the current one; after an empty match the search moves
    // on by one character.
    bool ExecNext();
    const std::string& InputString() const;

    // Number of groups of the expression; -1 without a current match.
    int32_t SubExprMatchCount() const;
    // Position (from 1) and length of group AIndex of the current match, 0 the
    // whole match; -1 when there is no match or the group took no part.
    int32_t MatchPos(int32_t AIndex = 0) const;
    int32_t MatchLen(int32_t AIndex = 0) const;
    std::string Match(int32_t AIndex = 0) const;
    // ATemplate with "$0"/"$&" (whole match), "$1".."$9" and "${nn}" expanded;
    // a backslash makes the next character literal.
    std::string Substitute(const std::string& ATemplate) const;

    std::string ErrorMsg(int32_t AErrorID) const;
    void Error(int32_t AErrorID);

private:
    bool EnsureCompiled();

    std::unique_ptr<TRegExprCore<8>> core_;
    // Where compiling stopped while an expression is being compiled, else -1.
    int32_t compilePos_ = -1;
};
