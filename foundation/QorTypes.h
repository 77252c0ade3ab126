#pragma once
// List types, small enumerations and the error type shared by every subsystem.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class TRegExprA;
class TRegExprW;

using TStrArray = std::vector<std::string>;
using TStrArray2D = std::vector<TStrArray>;
using TIntArray = std::vector<int32_t>;
using TIntArray2D = std::vector<TIntArray>;
using TBooleanArray = std::vector<bool>;
using TBooleanArray2D = std::vector<TBooleanArray>;
using TIntIntArray = std::vector<std::pair<int32_t, int32_t>>;
using TInt64Array = std::vector<int64_t>;
using TByteArr = std::vector<uint8_t>;

enum TSizeType : int32_t { sizeTypeBestUnit, sizeTypeByte, sizeTypeKB, sizeTypeMB, sizeTypeGB, sizeTypeTB };
enum TAlwaysNeverAskOption { anaOptAlways, anaOptNever, anaOptAsk };
enum TAlignmentVertical : int32_t { tavTop, tavCenter, tavBottom };
// Horizontal alignment of a text or control, in the platform's order.
enum TAlignment : int32_t { taLeftJustify, taRightJustify, taCenter };

// "top", "center" and "bottom" (exact, with case) as stored in settings;
// any other text gives ADefault.
TAlignmentVertical AlignmentVerticalFromText(const std::string& AText, TAlignmentVertical ADefault);
// 0 top, 1 center, 2 bottom; other indexes give tavTop.
TAlignmentVertical AlignmentVerticalFromIndex(int32_t AIndex);

// The one-character text made of the byte 0: "no value given" where the empty
// text is a valid value.
inline const std::string kAbsentText(1, '\0');

// Path delimiter of this platform, used wherever a folder text ends in a delimiter.
inline constexpr char kPathDelim = '/';
inline constexpr const char* kPathDelimStr = "/";

// Raised by the few foundation routines that are meant to raise (text files that
// exist but cannot be opened or written, damaged or missing zip archives).
class EFoundationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when some byte is 128 or more, or a control byte other than TAB, LF,
// CR and 26: such a text needs the wide regular-expression engine.
bool IsNotPlainText(const std::string& AText);

// AText with every match of AExpression replaced by AReplacement, in which
// "$0" or "$&" stand for the whole match, "$1".."$9" and "${nn}" for groups,
// and a backslash makes the next character literal. An expression that does
// not compile, or one that ends in "[", leaves the text unchanged.
std::string RegExReplaceAll(const std::string& AText, const std::string& AExpression, const std::string& AReplacement);

// True when the first match of AExpression in AText is the whole text; False
// also when the expression does not compile.
bool RegExIsFullMatch(const std::string& AText, const std::string& AExpression);

// RegExIsFullMatch with the expression compiled once, for testing many texts.
// An expression that does not compile matches nothing.
class TRegExFullMatch {
public:
    explicit TRegExFullMatch(const std::string& AExpression);
    ~TRegExFullMatch();
    TRegExFullMatch(const TRegExFullMatch&) = delete;
    TRegExFullMatch& operator=(const TRegExFullMatch&) = delete;
    bool Compiled() const { return compiled_; }
    // ATextIsValid: the caller knows AText is valid UTF-8 (ASCII, say), and it
    // is not checked again.
    bool Matches(const std::string& AText, bool ATextIsValid = false);

private:
    std::unique_ptr<TRegExprA> narrow_;
    std::unique_ptr<TRegExprW> wide_;
    bool compiled_ = false;
};

// Texts as sets of UTF-8 characters (lists of allowed characters). A byte
// that starts no valid sequence counts as the character of its value; a
// walk stops at the character 0.
// ASet followed by every character of AChars it does not yet contain.
std::string AddCharsToSet(const std::string& ASet, const std::string& AChars);
// The characters of ASet, in order and with repeats, that are not in AChars.
std::string RemoveCharsFromSet(const std::string& ASet, const std::string& AChars);
// True when every character of AText occurs in ASet; True for an empty text.
bool AllCharsInSet(const std::string& ASet, const std::string& AText);
