#pragma once
// Regular expressions over UTF-16 text (wide engine). Positions and lengths
// are UTF-16 units, counted from 1. Errors never raise: they are recorded in
// ErrorText (UTF-8) and ErrorPos and clear OK, and matching then finds nothing.

#include "QorRegExprA.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TRegExprW {
public:
    int32_t Language = 0;
    std::string ErrorText;
    // UTF-16 units from the start of the expression to where compiling stopped.
    int32_t ErrorPos = 0;
    bool OK = true;

    TRegExprW();
    explicit TRegExprW(const std::u16string& AExpression);
    ~TRegExprW();
    TRegExprW(const TRegExprW&) = delete;
    TRegExprW& operator=(const TRegExprW&) = delete;

    const std::u16string& Expression() const;
    void SetExpression(const std::u16string& AExpression);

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
    std::string ModifierStr() const;
    void SetModifierStr(const std::string& AModifiers);

    bool Compile();
    bool Exec(const std::u16string& AInputString);
    bool ExecNext();
    const std::u16string& InputString() const;

    int32_t SubExprMatchCount() const;
    int32_t MatchPos(int32_t AIndex = 0) const;
    int32_t MatchLen(int32_t AIndex = 0) const;
    std::u16string Match(int32_t AIndex = 0) const;
    std::u16string Substitute(const std::u16string& ATemplate) const;

    std::u16string ErrorMsg(int32_t AErrorID) const;
    void Error(int32_t AErrorID);

    // UTF-8 to UTF-16 and back without loss: a byte that is not part of valid
    // UTF-8 becomes the lone surrogate U+DC80 + (byte - 0x80), which matches
    // nothing, and turns back into the same byte.
    static std::u16string ToWide(std::string_view AText);
    static std::string FromWide(std::u16string_view AText);

private:
    bool EnsureCompiled();

    std::unique_ptr<TRegExprCore<16>> core_;
    int32_t compilePos_ = -1;
};
