#pragma once
// List types, small enumerations and the error type shared by every subsystem.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using TStrArray = std::vector<std::string>;
using TStrArray2D = std::vector<TStrArray>;
using TIntArray = std::vector<int32_t>;
using TIntArray2D = std::vector<TIntArray>;
using TBooleanArray = std::vector<bool>;
using TBooleanArray2D = std::vector<TBooleanArray>;
using TIntIntArray = std::vector<std::pair<int32_t, int32_t>>;
using TInt64Array = std::vector<int64_t>;
using TByteArr = std::vector<uint8_t>;

enum TSizeType { sizeTypeBestUnit, sizeTypeByte, sizeTypeKB, sizeTypeMB, sizeTypeGB, sizeTypeTB };
enum TAlwaysNeverAskOption { anaOptAlways, anaOptNever, anaOptAsk };
enum TAlignmentVertical { tavTop, tavCenter, tavBottom };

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
