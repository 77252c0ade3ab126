#pragma once
// Small objects around the shared list types, handed around by reference:
// a list of texts, integer/text pairs, an ordered key/value list and a table
// of texts whose rows may differ in length.

#include "QorTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A list of texts; the holder works on Items directly.
class TStrArrayObj {
public:
    TStrArray Items;

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
};

struct TIntStrArrayObjItem {
    int32_t Int = 0;
    std::string Str;
};
using TIntStrArrayObjItems = std::vector<TIntStrArrayObjItem>;

// Integer/text pairs, typically a counter per text.
// Indexes count from 0; negative indexes are outside the contract and are
// ignored (reads give 0).
class TIntStrArrayObj {
public:
    TIntStrArrayObjItems Items;

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    // Appends the pair; returns its index.
    int32_t Add(int32_t AInt, const std::string& AStr);
    // Index of the first pair whose text equals AStr exactly, -1 when none.
    int32_t IndexOfStr(const std::string& AStr) const;
    // The integer at AIndex; 0 when AIndex is not below the count.
    int32_t GetInt(int32_t AIndex) const;
    int32_t GetIntOfStr(const std::string& AStr, int32_t ADefault) const;
    // Below the count the pairs from AIndex on move up one place; beyond it the
    // list grows to AIndex + 1 with (0, "") pairs first.
    void Insert(int32_t AIndex, int32_t AInt, const std::string& AStr);
    // Adds AAmount to the integer at AIndex; beyond the count stores
    // (AAmount, "") there through Insert.
    void AddToInt(int32_t AIndex, int32_t AAmount);
    void AddOrIncrement(const std::string& AStr, int32_t AAmount);
};

struct TKeyValueArrayObjItem {
    std::string Key;
    std::string Value;
};
using TKeyValueArrayObjItems = std::vector<TKeyValueArrayObjItem>;

// An ordered list of key/value texts; a key may occur more than once.
// Exact lookups compare bytes; the CI lookups compare the UTF-8 lower-case
// forms of both keys.
class TKeyValueArrayObj {
public:
    TKeyValueArrayObjItems Items;

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    // Appends the pair, also when the key is present; returns its index.
    int32_t Add(const std::string& AKey, const std::string& AValue);
    void AddList(const TKeyValueArrayObj& AOther);
    int32_t IndexOfKey(const std::string& AKey) const;
    int32_t IndexOfKeyCI(const std::string& AKey) const;
    // Sets the value of the first pair with that key, or appends the pair;
    // returns the index. The CI form keeps the found key's spelling.
    int32_t SetValue(const std::string& AKey, const std::string& AValue);
    int32_t SetValueCI(const std::string& AKey, const std::string& AValue);
    // Sets the value of the first pair with that key; -1 and no change when missing.
    int32_t ReplaceValue(const std::string& AKey, const std::string& AValue);
    // The key or value at AIndex; the empty text when AIndex is not below the count.
    std::string GetKey(int32_t AIndex) const;
    std::string GetValueAt(int32_t AIndex) const;
    std::string GetValueDef(const std::string& AKey, const std::string& ADefault) const;
    // True and the value of the first pair with that key; False and ADefault when missing.
    bool TryGetValue(const std::string& AKey, std::string& AValue, const std::string& ADefault) const;
    bool TryGetValueCI(const std::string& AKey, std::string& AValue, const std::string& ADefault) const;
    // The key of the first pair whose value equals AValue exactly, else ADefault.
    std::string GetKeyOfValue(const std::string& AValue, const std::string& ADefault) const;
    // Appends the name="value" and name='value' pairs of a tag's attribute text.
    void ParseAttributes(const std::string& AText);
    // key="value" pairs joined by one blank; nothing is escaped.
    std::string ToAttributes() const;
};

// A table of texts whose rows may differ in length.
class TStrArray2DObj {
public:
    TStrArray2D Items;
    // EnsureCell lengthens every row, not only the addressed one.
    bool ExpandLinesToSameLength = true;

    int32_t LineCount() const { return static_cast<int32_t>(Items.size()); }
    void Clear();
    // Makes the cell exist; new rows are empty and new cells hold the empty text.
    // Negative indexes are ignored.
    void EnsureCell(int32_t ARow, int32_t AColumn);
    int32_t CountFilledCells() const;
};
