/*
 * Method bodies of the integer/text list, the key/value list and the text table. Lookups scan from
 * index 0 and report the first match, so a later duplicate is never found by them. Index reads
 * outside the list return 0, the empty text or a given default instead of failing. Writes past the
 * end grow the list with default pairs or empty cells.
 */
#include "QorArrayObjects.h"

#include "QorBasic.h"

// ---- TIntStrArrayObj ----

int32_t TIntStrArrayObj::Add(int32_t AInt, const std::string& AStr)
{
    Items.push_back({AInt, AStr});
    // Count() after the append is the new size, so one less is the appended pair's index.
    return Count() - 1;
}

int32_t TIntStrArrayObj::IndexOfStr(const std::string& AStr) const
{
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Str == AStr)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TIntStrArrayObj::GetInt(int32_t AIndex) const
{
    // A stored 0 and an index out of range both give 0, so callers cannot tell them apart.
    if (AIndex < 0 || AIndex >= Count())
        return 0;
    return Items[static_cast<size_t>(AIndex)].Int;
}

int32_t TIntStrArrayObj::GetIntOfStr(const std::string& AStr, int32_t ADefault) const
{
    const int32_t index = IndexOfStr(AStr);
    return index < 0 ? ADefault : Items[static_cast<size_t>(index)].Int;
}

void TIntStrArrayObj::Insert(int32_t AIndex, int32_t AInt, const std::string& AStr)
{
    if (AIndex < 0)
        return;
    // AIndex equal to Count() skips this branch and appends through the resize below.
    if (AIndex < Count()) {
        Items.insert(Items.begin() + AIndex, TIntStrArrayObjItem{AInt, AStr});
        return;
    }
    // Count 2 and AIndex 5 gives six pairs: indexes 2 to 4 hold (0, "") and index 5 the new pair.
    Items.resize(static_cast<size_t>(AIndex) + 1);
    Items[static_cast<size_t>(AIndex)] = {AInt, AStr};
}

void TIntStrArrayObj::AddToInt(int32_t AIndex, int32_t AAmount)
{
    if (AIndex < 0)
        return;
    if (AIndex < Count()) {
        // Wraps like the 32-bit integer it is instead of overflowing.
        int32_t& value = Items[static_cast<size_t>(AIndex)].Int;
        // 2147483647 plus 1 gives -2147483648 here.
        value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(AAmount));
        return;
    }
    // Beyond the count the old value counts as 0, so the stored integer is AAmount itself.
    Insert(AIndex, AAmount, std::string());
}

void TIntStrArrayObj::AddOrIncrement(const std::string& AStr, int32_t AAmount)
{
    const int32_t index = IndexOfStr(AStr);
    if (index >= 0)
        AddToInt(index, AAmount);
    else
        Add(AAmount, AStr);
}

// ---- TKeyValueArrayObj ----

int32_t TKeyValueArrayObj::Add(const std::string& AKey, const std::string& AValue)
{
    Items.push_back({AKey, AValue});
    return Count() - 1;
}

void TKeyValueArrayObj::AddList(const TKeyValueArrayObj& AOther)
{
    if (&AOther == this) {
        // Inserting a vector's own range into itself is not allowed, since growing can invalidate
        // the source iterators, so the items are copied first.
        const TKeyValueArrayObjItems copy = AOther.Items;
        Items.insert(Items.end(), copy.begin(), copy.end());
        return;
    }
    Items.insert(Items.end(), AOther.Items.begin(), AOther.Items.end());
}

int32_t TKeyValueArrayObj::IndexOfKey(const std::string& AKey) const
{
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Key == AKey)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TKeyValueArrayObj::IndexOfKeyCI(const std::string& AKey) const
{
    // The wanted key is lower-cased once, but each stored key is lower-cased again on every call,
    // up to the match.
    const std::string wanted = UTF8LowerCase(AKey);
    for (size_t i = 0; i < Items.size(); ++i)
        if (UTF8LowerCase(Items[i].Key) == wanted)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TKeyValueArrayObj::SetValue(const std::string& AKey, const std::string& AValue)
{
    const int32_t index = IndexOfKey(AKey);
    // Only the first pair with the key is updated; later duplicates keep their values.
    if (index < 0)
        return Add(AKey, AValue);
    Items[static_cast<size_t>(index)].Value = AValue;
    return index;
}

int32_t TKeyValueArrayObj::SetValueCI(const std::string& AKey, const std::string& AValue)
{
    const int32_t index = IndexOfKeyCI(AKey);
    if (index < 0)
        return Add(AKey, AValue);
    Items[static_cast<size_t>(index)].Value = AValue;
    return index;
}

int32_t TKeyValueArrayObj::ReplaceValue(const std::string& AKey, const std::string& AValue)
{
    const int32_t index = IndexOfKey(AKey);
    if (index >= 0)
        Items[static_cast<size_t>(index)].Value = AValue;
    return index;
}

std::string TKeyValueArrayObj::GetKey(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return std::string();
    return Items[static_cast<size_t>(AIndex)].Key;
}

std::string TKeyValueArrayObj::GetValueAt(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return std::string();
    return Items[static_cast<size_t>(AIndex)].Value;
}

std::string TKeyValueArrayObj::GetValueDef(const std::string& AKey, const std::string& ADefault) const
{
    const int32_t index = IndexOfKey(AKey);
    return index < 0 ? ADefault : Items[static_cast<size_t>(index)].Value;
}

bool TKeyValueArrayObj::TryGetValue(const std::string& AKey, std::string& AValue, const std::string& ADefault) const
{
    const int32_t index = IndexOfKey(AKey);
    if (index < 0) {
        // AValue is overwritten on a miss too, so it never keeps what the caller passed in.
        AValue = ADefault;
        return false;
    }
    AValue = Items[static_cast<size_t>(index)].Value;
    return true;
}

bool TKeyValueArrayObj::TryGetValueCI(const std::string& AKey, std::string& AValue, const std::string& ADefault) const
{
    const int32_t index = IndexOfKeyCI(AKey);
    if (index < 0) {
        AValue = ADefault;
        return false;
    }
    AValue = Items[static_cast<size_t>(index)].Value;
    return true;
}

std::string TKeyValueArrayObj::GetKeyOfValue(const std::string& AValue, const std::string& ADefault) const
{
    for (const TKeyValueArrayObjItem& item : Items)
        if (item.Value == AValue)
            return item.Key;
    return ADefault;
}

void TKeyValueArrayObj::ParseAttributes(const std::string& AText)
{
    constexpr size_t kUnknown = std::string::npos;
    bool inDouble = false;
    bool inSingle = false;
    // nameStart is where the next attribute name begins; it becomes kUnknown once an "=" has used
    // it and is set again just after each closing quote.
    size_t nameStart = 0;
    size_t valueStart = kUnknown;
    std::string key;

    // A closing mark ends a value; an opening one starts it. The key stays the
    // last one read, so a quoted value without its own "=" lands under it.
    const auto quoteMark = [&](size_t APos, bool& AInside) {
        if (AInside && valueStart != kUnknown) {
            Add(key, AText.substr(valueStart, APos - valueStart));
            nameStart = APos + 1;
        }
        if (!AInside)
            valueStart = APos + 1;
        AInside = !AInside;
    };

    for (size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '"' && !inSingle) {
            quoteMark(i, inDouble);
        } else if (c == '\'' && !inDouble) {
            quoteMark(i, inSingle);
        } else if (c == '=' && !inDouble && !inSingle && nameStart != kUnknown) {
            key = Trim(AText.substr(nameStart, i - nameStart));
            nameStart = kUnknown;
        }
    }
    // A quote left open at the end takes the rest of the text as its value: a="x gives ("a","x").
    if ((inDouble || inSingle) && valueStart != kUnknown)
        Add(key, AText.substr(valueStart));
}

std::string TKeyValueArrayObj::ToAttributes() const
{
    std::string result;
    for (size_t i = 0; i < Items.size(); ++i) {
        // Blanks go only between pairs, so an empty list gives the empty text.
        if (i > 0)
            result += ' ';
        result += Items[i].Key;
        result += "=\"";
        result += Items[i].Value;
        result += '"';
    }
    return result;
}

// ---- TStrArray2DObj ----

void TStrArray2DObj::Clear()
{
    for (TStrArray& row : Items)
        row.clear();
    Items.clear();
}

void TStrArray2DObj::EnsureCell(int32_t ARow, int32_t AColumn)
{
    if (ARow < 0 || AColumn < 0)
        return;
    const size_t row = static_cast<size_t>(ARow);
    const size_t width = static_cast<size_t>(AColumn) + 1;
    // Added rows start with no cells.
    if (row >= Items.size())
        Items.resize(row + 1);
    // Rows longer than the width are never shortened. On an empty table, EnsureCell(3, 2) gives
    // four rows of three cells here; otherwise only row 3 gets three cells and rows 0 to 2 stay
    // empty.
    if (ExpandLinesToSameLength) {
        for (TStrArray& line : Items)
            if (line.size() < width)
                line.resize(width);
    } else if (Items[row].size() < width) {
        Items[row].resize(width);
    }
}

int32_t TStrArray2DObj::CountFilledCells() const
{
    int32_t count = 0;
    for (const TStrArray& row : Items)
        for (const std::string& cell : row)
            if (!cell.empty())
                ++count;
    return count;
}
