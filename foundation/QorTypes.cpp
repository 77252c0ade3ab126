#include "QorTypes.h"
#include "QorBasic.h"

#include "QorRegExprA.h"
#include "QorRegExprW.h"

#include <string_view>

bool IsNotPlainText(const std::string& AText)
{
    for (const char ch : AText) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 128)
            return true;
        if (b < 32 && b != 9 && b != 10 && b != 13 && b != 26)
            return true;
    }
    return false;
}

TAlignmentVertical AlignmentVerticalFromText(const std::string& AText, TAlignmentVertical ADefault)
{
    if (AText == "top")
        return tavTop;
    if (AText == "center")
        return tavCenter;
    if (AText == "bottom")
        return tavBottom;
    return ADefault;
}

TAlignmentVertical AlignmentVerticalFromIndex(int32_t AIndex)
{
    switch (AIndex) {
    case 1:
        return tavCenter;
    case 2:
        return tavBottom;
    default:
        return tavTop;
    }
}

namespace {

// Replaces the engine's current match and every next one; positions are in
// the engine's units.
template <class TEngine, class TStr> TStr ReplaceAllWith(TEngine& AEngine, const TStr& AText, const TStr& AReplacement)
{
    TStr result;
    size_t copyPos = 0;
    do {
        const size_t pos = static_cast<size_t>(AEngine.MatchPos(0) - 1);
        const size_t len = static_cast<size_t>(AEngine.MatchLen(0));
        if (pos >= copyPos) {
            result.append(AText, copyPos, pos - copyPos);
            copyPos = pos + len;
        }
        result += AEngine.Substitute(AReplacement);
    } while (AEngine.ExecNext());
    if (copyPos < AText.size())
        result.append(AText, copyPos, TStr::npos);
    return result;
}

// The UTF-8 bytes of the character at APos (a lone byte that starts no valid
// sequence is re-encoded as the character of its value); false at the end
// or at the character 0.
bool NextCharacter(const std::string& AText, size_t& APos, std::string& AChar)
{
    if (APos >= AText.size() || AText[APos] == '\0')
        return false;
    uint32_t codePoint = 0;
    const size_t length = DecodeUTF8(AText, APos, codePoint);
    if (length > 0) {
        AChar.assign(AText, APos, length);
        APos += length;
        return true;
    }
    // The byte read as a code point from U+0080 to U+00FF.
    AChar.clear();
    AppendUTF8(AChar, static_cast<unsigned char>(AText[APos]));
    ++APos;
    return true;
}

} // namespace

std::string RegExReplaceAll(const std::string& AText, const std::string& AExpression, const std::string& AReplacement)
{
    if (!AExpression.empty() && AExpression.back() == '[')
        return AText;
    if (IsNotPlainText(AExpression + AReplacement)) {
        TRegExprW engine(TRegExprW::ToWide(AExpression));
        const std::u16string text = TRegExprW::ToWide(AText);
        if (!engine.Exec(text))
            return AText;
        return TRegExprW::FromWide(ReplaceAllWith(engine, text, TRegExprW::ToWide(AReplacement)));
    }
    TRegExprA engine(AExpression);
    if (!engine.Exec(AText))
        return AText;
    return ReplaceAllWith(engine, AText, AReplacement);
}

TRegExFullMatch::TRegExFullMatch(const std::string& AExpression)
{
    // The wide engine only where the expression needs it, as everywhere else.
    if (IsNotPlainText(AExpression)) {
        wide_ = std::make_unique<TRegExprW>(TRegExprW::ToWide(AExpression));
        compiled_ = wide_->Compile();
    } else {
        narrow_ = std::make_unique<TRegExprA>(AExpression);
        compiled_ = narrow_->Compile();
    }
}

TRegExFullMatch::~TRegExFullMatch() = default;

bool TRegExFullMatch::Matches(const std::string& AText, bool ATextIsValid)
{
    if (!compiled_)
        return false;
    // ExecWhole answers as Exec does with a first match at 1 over the whole
    // text, without making the text the engine's subject.
    if (wide_)
        return wide_->ExecWhole(TRegExprW::ToWide(AText), ATextIsValid);
    return narrow_->ExecWhole(AText, ATextIsValid);
}

bool RegExIsFullMatch(const std::string& AText, const std::string& AExpression)
{
    return TRegExFullMatch(AExpression).Matches(AText);
}

std::string AddCharsToSet(const std::string& ASet, const std::string& AChars)
{
    std::string result = ASet;
    std::string ch;
    size_t pos = 0;
    while (NextCharacter(AChars, pos, ch))
        if (result.find(ch) == std::string::npos)
            result += ch;
    return result;
}

std::string RemoveCharsFromSet(const std::string& ASet, const std::string& AChars)
{
    std::string result;
    std::string ch;
    size_t pos = 0;
    while (NextCharacter(ASet, pos, ch))
        if (AChars.find(ch) == std::string::npos)
            result += ch;
    return result;
}

bool AllCharsInSet(const std::string& ASet, const std::string& AText)
{
    std::string ch;
    size_t pos = 0;
    while (NextCharacter(AText, pos, ch))
        if (ASet.find(ch) == std::string::npos)
            return false;
    return true;
}
