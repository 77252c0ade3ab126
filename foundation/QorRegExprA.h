#pragma once
// Regular expressions over UTF-8 text (8-bit engine). Positions and lengths
// are bytes, counted from 1. Errors never raise: they are recorded in
// ErrorText and ErrorPos and clear OK, and matching then finds nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <array>
#include <type_traits>

template <int W> class TRegExprCore;

// The text of an engine error code; ALanguage 1 gives German, else English.
std::string RegExprErrorText(int32_t AErrorID, int32_t ALanguage);

// What the 8-bit and the wide engine have in common. W is the code-unit width
// (8 or 16): expressions, subjects and matches are texts of that width, and
// positions and lengths count its units. Error and modifier texts are UTF-8.
template <int W> class TRegExprBase {
public:
    using StrT = std::conditional_t<W == 8, std::string, std::u16string>;

    // 1 selects the German error texts, any other value the English ones.
    int32_t Language = 0;
    // Text of the last error.
    std::string ErrorText;
    // Units from the start of the expression to where compiling stopped; 0 for
    // errors outside compiling.
    int32_t ErrorPos = 0;
    // False once an error has been recorded; never set back.
    bool OK = true;

    TRegExprBase();
    explicit TRegExprBase(const StrT& AExpression);
    TRegExprBase(const TRegExprBase&) = delete;
    TRegExprBase& operator=(const TRegExprBase&) = delete;

    const StrT& Expression() const;
    void SetExpression(const StrT& AExpression);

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
    bool Exec(const StrT& AInputString);
    // The match after the current one; after an empty match the search moves
    // on by one character.
    bool ExecNext();
    // Whether the first match Exec would find in ASubject spans all of it,
    // searched where it lies (the name filter tests many names this way); a
    // subject that is no valid UTF never does. Afterwards no match is
    // current; InputString stays as it was. ASubjectIsValid: the caller knows
    // the subject is valid UTF (ASCII, say) and it is not checked again.
    // Positions after the first are not searched, as a match there could not
    // span the subject, so a work limit only they would hit is not recorded.
    bool ExecWhole(std::basic_string_view<typename StrT::value_type> ASubject, bool ASubjectIsValid = false);
    const StrT& InputString() const;

    // Number of groups of the expression; -1 without a current match.
    int32_t SubExprMatchCount() const;
    // Position (from 1) and length of group AIndex of the current match, 0 the
    // whole match; -1 when there is no match or the group took no part.
    int32_t MatchPos(int32_t AIndex = 0) const;
    int32_t MatchLen(int32_t AIndex = 0) const;
    StrT Match(int32_t AIndex = 0) const;
    // ATemplate with "$0"/"$&" (whole match), "$1".."$9" and "${nn}" expanded;
    // a backslash makes the next character literal.
    StrT Substitute(const StrT& ATemplate) const;

    void Error(int32_t AErrorID);

protected:
    // Only the two engines are ever destroyed, never through this type.
    ~TRegExprBase();

private:
    friend class TRegExprWholeA;

    bool EnsureCompiled();

    std::unique_ptr<TRegExprCore<W>> core_;
    // Where compiling stopped while an expression is being compiled, else -1.
    int32_t compilePos_ = -1;
};

extern template class TRegExprBase<8>;
extern template class TRegExprBase<16>;

class TRegExprA : public TRegExprBase<8> {
public:
    using TRegExprBase::TRegExprBase;

    std::string ErrorMsg(int32_t AErrorID) const;
};

// ExecWhole of one expression over many subjects that the caller knows are
// valid UTF-8, with the same answers and the same errors recorded (the
// name filter's loop). Once the expression's anchored code runs on the JIT,
// its one attempt is called straight, with a match block and limits of this
// object's own set once; every answer other than a match or none (the work
// limit, the JIT's stack) goes through ExecWhole itself. The expression
// must outlive this object, and stay as it is while this object is used.
class TRegExprWholeA {
public:
    explicit TRegExprWholeA(TRegExprA& AExpression);
    ~TRegExprWholeA();
    TRegExprWholeA(const TRegExprWholeA&) = delete;
    TRegExprWholeA& operator=(const TRegExprWholeA&) = delete;

    // ExecWhole(ASubject, true) of the expression.
    bool Matches(std::string_view ASubject);

private:
    bool Prepare();

    TRegExprA& expression_;
    // Null until the JIT runs the anchored code, and when this object could
    // not make its own match block.
    void* code_ = nullptr;
    void* matchData_ = nullptr;
    void* context_ = nullptr;
    const size_t* ovector_ = nullptr;
    const std::array<bool, 256>* startUnits_ = nullptr;
};
