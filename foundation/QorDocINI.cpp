#include "QorDocINI.h"

#include "QorBasic.h"
#include "QorTextFiles.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trimmed(std::string_view AText)
{
    size_t first = 0;
    size_t last = AText.size();
    while (first < last && IsBlank(AText[first]))
        ++first;
    while (last > first && IsBlank(AText[last - 1]))
        --last;
    return AText.substr(first, last - first);
}

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

bool ContainsEscapeOrBreak(const std::string& AText)
{
    for (size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (IsBreak(c))
            return true;
        if (c == '\\' && i + 1 < AText.size() && (AText[i + 1] == 'r' || AText[i + 1] == 'n'))
            return true;
    }
    return false;
}

// The number of "~" from APos on.
size_t TildesAt(std::string_view AText, size_t APos)
{
    size_t count = 0;
    while (APos + count < AText.size() && AText[APos + count] == '~')
        ++count;
    return count;
}

// CR and LF become \r and \n; a \r or \n already in the text gets its
// backslash doubled, so that reading can tell the two apart. A backslash
// followed by a line break, directly or after some "~", gets one "~" more
// ("\~\n" for a backslash before an LF): a doubled backslash there would
// read back as an escaped \n, which older files hold for texts such as
// "\\nas".
std::string EscapeLineBreaks(const std::string& AText)
{
    if (!ContainsEscapeOrBreak(AText))
        return AText;
    std::string result;
    result.reserve(AText.size() + 8);
    for (size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '\r') {
            result += "\\r";
        } else if (c == '\n') {
            result += "\\n";
        } else if (c == '\\' && i + 1 < AText.size() && (AText[i + 1] == 'r' || AText[i + 1] == 'n')) {
            result += "\\\\";
            result += AText[++i];
        } else if (const size_t tildes = TildesAt(AText, i + 1);
                   c == '\\' && i + 1 + tildes < AText.size() && IsBreak(AText[i + 1 + tildes])) {
            result += '\\';
            result.append(tildes + 1, '~');
            i += tildes;
        } else {
            result += c;
        }
    }
    return result;
}

// Whether a line-break escape (\r or \n, not a doubled \\r or \\n) starts at APos.
bool IsBreakEscapeAt(std::string_view AStored, size_t APos)
{
    return APos + 1 < AStored.size() && AStored[APos] == '\\' &&
           (AStored[APos + 1] == 'r' || AStored[APos + 1] == 'n');
}

// Undoes EscapeLineBreaks. A stored value without a backslash and "~" in a
// row is read by the shared unescaping routine, as files were always read.
std::string UnescapeStoredValue(const std::string& AStored)
{
    if (AStored.find("\\~") == std::string::npos)
        return UnescapeLineBreaks(AStored);
    std::string result;
    result.reserve(AStored.size());
    const std::string_view stored(AStored);
    for (size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c != '\\' || i + 1 >= stored.size()) {
            result += c;
        } else if (stored[i + 1] == '\\' && i + 2 < stored.size() && (stored[i + 2] == 'r' || stored[i + 2] == 'n')) {
            result += '\\';
            result += stored[i + 2];
            i += 2;
        } else if (stored[i + 1] == 'r' || stored[i + 1] == 'n') {
            result += stored[i + 1] == 'r' ? '\r' : '\n';
            ++i;
        } else if (const size_t tildes = TildesAt(stored, i + 1);
                   tildes > 0 && IsBreakEscapeAt(stored, i + 1 + tildes)) {
            result += '\\';
            result.append(tildes - 1, '~');
            i += tildes;
        } else {
            result += c;
        }
    }
    return result;
}

// A list key: AName, "|" and decimal digits.
bool IsListKeyOf(const std::string& AKey, const std::string& AName)
{
    if (AKey.size() <= AName.size() + 1 || !AKey.starts_with(AName) || AKey[AName.size()] != '|')
        return false;
    return std::all_of(AKey.begin() + static_cast<std::ptrdiff_t>(AName.size()) + 1, AKey.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// A trimmed line "[name]": longer than two bytes, its first "]" its last byte.
bool IsHeaderLine(std::string_view ATrimmed)
{
    return ATrimmed.size() > 2 && ATrimmed.front() == '[' && ATrimmed.find(']') == ATrimmed.size() - 1;
}

// A name that comes back from its header line "[name]".
bool IsReadableSectionName(const std::string& AName)
{
    return !AName.empty() && AName.find_first_of("]\r\n") == std::string::npos;
}

// A key whose line "key=value" comes back as this entry, not as a comment,
// a header or a different key.
bool IsReadableEntry(const std::string& AKey, const std::string& AStoredValue, char ACommentChar)
{
    if (AKey.empty() || AKey[0] == ACommentChar || AKey.find_first_of("=\r\n") != std::string::npos ||
        AStoredValue.find_first_of("\r\n") != std::string::npos)
        return false;
    // Only a key that opens with "[" can make its line look like a header.
    const std::string_view key = Trimmed(AKey);
    if (key.empty() || key.front() != '[')
        return true;
    return !IsHeaderLine(Trimmed(AKey + "=" + AStoredValue));
}

// The next line of AText from APos on, cut at CR LF, LF or CR alike, so that a
// hand-edited file with mixed line breaks keeps every line; APos moves past the
// break. A text without CR and LF is cut at the line break it holds.
class TLineCutter {
public:
    explicit TLineCutter(std::string_view AText) : text_(AText)
    {
        if (AText.find_first_of("\r\n") == std::string_view::npos)
            otherBreak_ = DetectLineBreakChars(std::string(AText));
    }
    bool Next(std::string_view& ALine)
    {
        if (position_ > text_.size())
            return false;
        size_t end;
        size_t breakLength = 1;
        if (otherBreak_.empty()) {
            end = text_.find_first_of("\r\n", position_);
            if (end != std::string_view::npos && text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')
                breakLength = 2;
        } else {
            end = text_.find(otherBreak_, position_);
            breakLength = otherBreak_.size();
        }
        if (end == std::string_view::npos)
            end = text_.size();
        ALine = text_.substr(position_, end - position_);
        position_ = end + breakLength;
        return true;
    }

private:
    std::string_view text_;
    std::string otherBreak_;
    size_t position_ = 0;
};

} // namespace

// ---- entries ----

std::string_view TDocINIEntries::KeyAt(size_t AIndex) const
{
    const std::string_view line = std::string_view(FText).substr(FStarts[AIndex]);
    return line.substr(0, line.find('='));
}

std::string_view TDocINIEntries::ValueAt(size_t AIndex) const
{
    const std::string_view line = std::string_view(FText).substr(FStarts[AIndex]);
    const size_t equals = line.find('=');
    return line.substr(equals + 1, line.find('\n') - equals - 1);
}

bool TDocINIEntries::Fits(size_t ABytes) const
{
    return FText.size() + ABytes <= std::numeric_limits<uint32_t>::max();
}

bool TDocINIEntries::Append(std::string_view AKey, std::string_view AValue)
{
    const size_t bytes = AKey.size() + AValue.size() + 2;
    if (!Fits(bytes)) {
        Compact();
        if (!Fits(bytes))
            return false;
    }
    FStarts.push_back(static_cast<uint32_t>(FText.size()));
    FText.append(AKey);
    FText += '=';
    FText.append(AValue);
    FText += '\n';
    return true;
}

bool TDocINIEntries::SetValue(size_t AIndex, std::string_view AValue)
{
    const std::string key(KeyAt(AIndex));
    const size_t oldBytes = key.size() + ValueAt(AIndex).size() + 2;
    const size_t bytes = key.size() + AValue.size() + 2;
    if (!Fits(bytes)) {
        Compact();
        if (!Fits(bytes))
            return false;
    }
    FStarts[AIndex] = static_cast<uint32_t>(FText.size());
    FText += key;
    FText += '=';
    FText.append(AValue);
    FText += '\n';
    FUnused += oldBytes;
    if (FUnused > FText.size() / 2 && FUnused > 4096)
        Compact();
    return true;
}

void TDocINIEntries::Reserve(size_t AEntries, size_t ABytes)
{
    FStarts.reserve(AEntries);
    FText.reserve(ABytes);
}

void TDocINIEntries::Clear()
{
    FText.clear();
    FStarts.clear();
    FUnused = 0;
}

void TDocINIEntries::Compact()
{
    if (FUnused == 0)
        return;
    Rewrite([](size_t, std::string&) { return true; });
}

void TDocINIEntries::Rewrite(const std::function<bool(size_t AIndex, std::string& AKey)>& AKeep)
{
    TDocINIEntries kept;
    kept.Reserve(FStarts.size(), FText.size() - FUnused);
    std::string key;
    for (size_t i = 0; i < FStarts.size(); ++i) {
        key.assign(KeyAt(i));
        if (AKeep(i, key))
            kept.Append(key, ValueAt(i));
    }
    *this = std::move(kept);
}

TDocINI::TDocINI()
{
    // Comment cells are addressed per section and entry; widening every row to
    // the longest one would cost memory for nothing.
    Comments.ExpandLinesToSameLength = false;
}

TDocINI::~TDocINI() = default;

std::unique_ptr<TDocINI> TDocINI::CreateFromFile(const std::string& AFileName)
{
    auto document = std::make_unique<TDocINI>();
    document->LoadFromFile(AFileName);
    return document;
}

// ---- sections ----

const TIntArray* TDocINI::SectionsNamed(const std::string& AName) const
{
    const auto found = FSectionsByName.find(AName);
    return found == FSectionsByName.end() ? nullptr : &found->second;
}

int32_t TDocINI::IndexOfSection(const std::string& AName) const
{
    const TIntArray* indexes = SectionsNamed(AName);
    return indexes == nullptr ? -1 : indexes->front();
}

bool TDocINI::SectionExists(const std::string& AName) const { return IndexOfSection(AName) >= 0; }

int32_t TDocINI::AppendSection(const std::string& AName)
{
    const auto index = static_cast<int32_t>(FSections.size());
    FSections.push_back(TDocINISection{AName, {}});
    TIntArray& sameName = FSectionsByName[AName];
    sameName.push_back(index);

    // Only the first section of a name is listed under its parent, once.
    const size_t bar = AName.find('|');
    if (bar != std::string::npos && sameName.size() == 1) {
        const std::string parent = AName.substr(0, bar);
        auto found = FParentByName.find(parent);
        if (found == FParentByName.end()) {
            found = FParentByName.emplace(parent, FParentIndex.size()).first;
            FParentIndex.push_back(TDocINIParent{parent, {}});
        }
        FParentIndex[found->second].SectionIndexes.push_back(index);
    }
    return index;
}

void TDocINI::AddSection(const std::string& AName, bool AForce)
{
    if (!IsReadableSectionName(AName) || (!AForce && SectionExists(AName)))
        return;
    AppendSection(AName);
}

int32_t TDocINI::AddParsedSection(const std::string& AName, const TKeyValueArrayObj& AEntries, bool AAllowDuplicate)
{
    if (!IsReadableSectionName(AName))
        return -1;
    for (const TKeyValueArrayObjItem& entry : AEntries.Items)
        if (!IsReadableEntry(entry.Key, entry.Value, CommentChar))
            return -1;
    TDocINIEntries entries;
    for (const TKeyValueArrayObjItem& entry : AEntries.Items)
        if (!entries.Append(entry.Key, entry.Value))
            return -1;
    return AddParsedSection(AName, std::move(entries), AAllowDuplicate);
}

int32_t TDocINI::AddParsedSection(const std::string& AName, TDocINIEntries&& AEntries, bool AAllowDuplicate)
{
    int32_t index = AAllowDuplicate ? -1 : IndexOfSection(AName);
    if (index < 0)
        index = AppendSection(AName);
    FSections[static_cast<size_t>(index)].Entries = std::move(AEntries);
    return index;
}

// ---- reading ----

std::optional<std::string_view> TDocINI::FindFirst(const std::string& ASection, const std::string& AKey) const
{
    const TIntArray* indexes = SectionsNamed(ASection);
    if (indexes == nullptr)
        return std::nullopt;
    for (int32_t index : *indexes) {
        const TDocINIEntries& entries = FSections[static_cast<size_t>(index)].Entries;
        for (size_t e = 0; e < entries.size(); ++e)
            if (entries.KeyAt(e) == AKey)
                return entries.ValueAt(e);
    }
    return std::nullopt;
}

std::optional<std::string_view> TDocINI::FindLast(const std::string& ASection, const std::string& AKey) const
{
    const TIntArray* indexes = SectionsNamed(ASection);
    if (indexes == nullptr)
        return std::nullopt;
    for (auto index = indexes->rbegin(); index != indexes->rend(); ++index) {
        const TDocINIEntries& entries = FSections[static_cast<size_t>(*index)].Entries;
        for (size_t e = 0; e < entries.size(); ++e)
            if (entries.KeyAt(e) == AKey)
                return entries.ValueAt(e);
    }
    return std::nullopt;
}

std::string TDocINI::ReadString(const std::string& ASection, const std::string& AKey, const std::string& ADefault) const
{
    const std::optional<std::string_view> stored = FindFirst(ASection, AKey);
    return stored ? UnescapeStoredValue(std::string(*stored)) : ADefault;
}

bool TDocINI::TryReadString(const std::string& ASection, const std::string& AKey, std::string& AValue) const
{
    const std::optional<std::string_view> stored = FindFirst(ASection, AKey);
    if (!stored) {
        AValue.clear();
        return false;
    }
    AValue = UnescapeStoredValue(std::string(*stored));
    return true;
}

bool TDocINI::ReadBool(const std::string& ASection, const std::string& AKey, bool ADefault) const
{
    const std::optional<std::string_view> stored = FindLast(ASection, AKey);
    if (!stored)
        return ADefault;
    if (*stored == "1")
        return true;
    if (*stored == "0")
        return false;
    return ADefault;
}

bool TDocINI::TryReadBool(const std::string& ASection, const std::string& AKey, bool& AValue) const
{
    const std::optional<std::string_view> stored = FindLast(ASection, AKey);
    AValue = stored && *stored == "1";
    return stored.has_value();
}

int32_t TDocINI::ReadInteger(const std::string& ASection, const std::string& AKey, int32_t ADefault) const
{
    int32_t value = 0;
    return TryReadInteger(ASection, AKey, value) ? value : ADefault;
}

bool TDocINI::TryReadInteger(const std::string& ASection, const std::string& AKey, int32_t& AValue) const
{
    AValue = 0;
    const std::optional<std::string_view> stored = FindLast(ASection, AKey);
    int32_t value = 0;
    if (!stored || !TryStrToIntOrHex(std::string(*stored), value))
        return false;
    AValue = value;
    return true;
}

void TDocINI::ReadStrArray2D(const std::string& ASection, const std::string& AName, TStrArray2D& ATable) const
{
    ATable.clear();
    const TIntArray* indexes = SectionsNamed(ASection);
    if (indexes == nullptr)
        return;
    // One pass over the cells of the table (the first entry of each key wins,
    // as with ReadString) instead of one scan of the sections per cell.
    const std::string prefix = AName + "|";
    std::unordered_map<std::string_view, std::string_view> cells;
    for (int32_t index : *indexes) {
        const TDocINIEntries& entries = FSections[static_cast<size_t>(index)].Entries;
        for (size_t e = 0; e < entries.size(); ++e)
            if (const std::string_view key = entries.KeyAt(e); key.starts_with(prefix))
                cells.emplace(key.substr(prefix.size()), entries.ValueAt(e));
    }
    if (cells.empty())
        return;
    for (size_t row = 0;; ++row) {
        TStrArray cellsOfRow;
        const std::string rowPrefix = std::to_string(row) + "|";
        for (size_t column = 0;; ++column) {
            const auto found = cells.find(rowPrefix + std::to_string(column));
            if (found == cells.end())
                break;
            cellsOfRow.push_back(UnescapeStoredValue(std::string(found->second)));
        }
        if (cellsOfRow.empty())
            return;
        ATable.push_back(std::move(cellsOfRow));
    }
}

bool TDocINI::TryReadStrArray2D(const std::string& ASection, const std::string& AName, TStrArray2D& ATable) const
{
    ReadStrArray2D(ASection, AName, ATable);
    return !ATable.empty();
}

// ---- writing ----

void TDocINI::WriteString(const std::string& ASection, const std::string& AKey, const std::string& AValue)
{
    // What could not be read back is not written: it would be lost, or read
    // back as something else, at the next load.
    std::string stored = EscapeLineBreaks(AValue);
    if (!IsReadableSectionName(ASection) || !IsReadableEntry(AKey, stored, CommentChar))
        return;
    int32_t index = IndexOfSection(ASection);
    if (index < 0)
        index = AppendSection(ASection);
    TDocINIEntries& entries = FSections[static_cast<size_t>(index)].Entries;
    for (size_t e = 0; e < entries.size(); ++e) {
        if (entries.KeyAt(e) == AKey) {
            entries.SetValue(e, stored);
            return;
        }
    }
    entries.Append(AKey, stored);
}

void TDocINI::WriteBool(const std::string& ASection, const std::string& AKey, bool AValue)
{
    WriteString(ASection, AKey, AValue ? "1" : "0");
}

void TDocINI::WriteInteger(const std::string& ASection, const std::string& AKey, int32_t AValue)
{
    WriteString(ASection, AKey, std::to_string(AValue));
}

void TDocINI::WriteStrArray2D(const std::string& ASection, const std::string& AName, const TStrArray2D& ATable)
{
    const std::string prefix = AName + "|";
    TKeyValueArrayObjItems cells;
    for (size_t row = 0; row < ATable.size(); ++row) {
        const std::string rowPrefix = prefix + std::to_string(row) + "|";
        for (size_t column = 0; column < ATable[row].size(); ++column)
            cells.push_back({rowPrefix + std::to_string(column), EscapeLineBreaks(ATable[row][column])});
    }
    if (!IsReadableSectionName(ASection))
        return;
    for (const TKeyValueArrayObjItem& cell : cells)
        if (!IsReadableEntry(cell.Key, cell.Value, CommentChar))
            return;
    DeleteList(ASection, prefix);
    if (cells.empty())
        return;
    // No key of the table is left and the new keys are all different, so
    // they go straight to the section's end without a search each.
    int32_t index = IndexOfSection(ASection);
    if (index < 0)
        index = AppendSection(ASection);
    TDocINIEntries& entries = FSections[static_cast<size_t>(index)].Entries;
    for (const TKeyValueArrayObjItem& cell : cells)
        if (!entries.Append(cell.Key, cell.Value))
            return;
}

bool TDocINI::DeleteKey(const std::string& ASection, const std::string& AKey)
{
    const int32_t sectionIndex = IndexOfSection(ASection);
    if (sectionIndex < 0)
        return false;
    TDocINIEntries& entries = FSections[static_cast<size_t>(sectionIndex)].Entries;
    size_t entryIndex = 0;
    while (entryIndex < entries.size() && entries.KeyAt(entryIndex) != AKey)
        ++entryIndex;
    if (entryIndex == entries.size())
        return false;

    // The comment lines after the removed entry stay with the line before it,
    // and the cells of the following entries move up with their entries.
    const auto commentRow = static_cast<size_t>(sectionIndex) + 1;
    if (commentRow < Comments.Items.size()) {
        TStrArray& cells = Comments.Items[commentRow];
        const size_t cell = entryIndex + 1;
        if (cell < cells.size()) {
            if (!cells[cell].empty()) {
                std::string& previous = cells[cell - 1];
                previous += previous.empty() ? "" : "\r\n";
                previous += cells[cell];
            }
            cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(cell));
        }
    }

    // Removing an item of a list closes the gap in that list's numbering; the
    // list keys of other names, tables and plain keys keep their names.
    const size_t bar = AKey.find('|');
    const std::string name = bar == std::string::npos ? std::string() : AKey.substr(0, bar);
    const bool renumber = bar != std::string::npos && IsListKeyOf(AKey, name);
    size_t number = 0;
    entries.Rewrite([&](size_t AIndex, std::string& AEntryKey) {
        if (AIndex == entryIndex)
            return false;
        if (renumber && IsListKeyOf(AEntryKey, name))
            AEntryKey = name + "|" + std::to_string(number++);
        return true;
    });
    return true;
}

bool TDocINI::DeleteList(const std::string& ASection, const std::string& APrefix)
{
    const int32_t sectionIndex = IndexOfSection(ASection);
    if (sectionIndex < 0)
        return false;
    TDocINIEntries& entries = FSections[static_cast<size_t>(sectionIndex)].Entries;
    bool any = false;
    for (size_t k = 0; k < entries.size() && !any; ++k)
        any = entries.KeyAt(k).starts_with(APrefix);
    if (!any)
        return true;

    // The matching entries are chosen first and removed in one pass, and the
    // lists they belonged to are renumbered in the same pass: renumbering
    // after each removal would move other keys under the prefix.
    const auto commentRow = static_cast<size_t>(sectionIndex) + 1;
    TStrArray* cells = commentRow < Comments.Items.size() ? &Comments.Items[commentRow] : nullptr;
    const size_t oldCellCount = cells ? cells->size() : 0;
    const auto cellOf = [&](size_t ACell) -> std::string {
        return cells && ACell < cells->size() ? std::move((*cells)[ACell]) : std::string();
    };
    TStrArray keptCells{cellOf(0)};
    std::unordered_map<std::string, size_t> listsToRenumber;
    for (size_t k = 0; k < entries.size(); ++k) {
        std::string cell = cellOf(k + 1);
        const std::string_view key = entries.KeyAt(k);
        if (!key.starts_with(APrefix)) {
            keptCells.push_back(std::move(cell));
            continue;
        }
        // The comment lines after a removed entry stay with the line before it.
        if (!cell.empty()) {
            std::string& previous = keptCells.back();
            previous += previous.empty() ? "" : "\r\n";
            previous += cell;
        }
        const size_t bar = key.find('|');
        if (bar != std::string_view::npos) {
            std::string name(key.substr(0, bar));
            if (IsListKeyOf(std::string(key), name))
                listsToRenumber.emplace(std::move(name), 0);
        }
    }
    entries.Rewrite([&](size_t, std::string& AKey) {
        if (AKey.starts_with(APrefix))
            return false;
        const size_t bar = AKey.find('|');
        if (bar == std::string::npos || listsToRenumber.empty())
            return true;
        const auto list = listsToRenumber.find(AKey.substr(0, bar));
        if (list != listsToRenumber.end() && IsListKeyOf(AKey, list->first))
            AKey = list->first + "|" + std::to_string(list->second++);
        return true;
    });
    if (cells) {
        while (keptCells.size() > oldCellCount && keptCells.back().empty())
            keptCells.pop_back();
        *cells = std::move(keptCells);
    }
    return true;
}

// ---- text form ----

std::string TDocINI::GetText() const
{
    const bool withComments = KeepComments && Comments.CountFilledCells() > 0;
    const auto commentCell = [&](size_t ARow, size_t AColumn) -> const std::string* {
        if (!withComments || ARow >= Comments.Items.size() || AColumn >= Comments.Items[ARow].size())
            return nullptr;
        const std::string& cell = Comments.Items[ARow][AColumn];
        return cell.empty() ? nullptr : &cell;
    };

    size_t size = 0;
    for (const TDocINISection& section : FSections) {
        size += section.Name.size() + 4;
        for (size_t k = 0; k < section.Entries.size(); ++k)
            size += section.Entries.KeyAt(k).size() + section.Entries.ValueAt(k).size() + 3;
    }
    std::string text;
    text.reserve(size);

    const auto appendCell = [&](size_t ARow, size_t AColumn) {
        if (const std::string* cell = commentCell(ARow, AColumn)) {
            text += *cell;
            text += "\r\n";
        }
    };
    appendCell(0, 0);
    for (size_t s = 0; s < FSections.size(); ++s) {
        const TDocINISection& section = FSections[s];
        text += '[';
        text += section.Name;
        text += "]\r\n";
        appendCell(s + 1, 0);
        for (size_t k = 0; k < section.Entries.size(); ++k) {
            text += section.Entries.KeyAt(k);
            text += '=';
            text += section.Entries.ValueAt(k);
            text += "\r\n";
            appendCell(s + 1, k + 1);
        }
    }
    return text;
}

void TDocINI::AddCommentLine(int32_t ARow, int32_t AColumn, const std::string& ALine)
{
    Comments.EnsureCell(ARow, AColumn);
    std::string& cell = Comments.Items[static_cast<size_t>(ARow)][static_cast<size_t>(AColumn)];
    if (!cell.empty())
        cell += "\r\n";
    cell += ALine;
}

bool TDocINI::SetText(const std::string& AText)
{
    if (AText.empty())
        return false;
    const bool allowDuplicates = FSections.empty();
    TDocINIEntries entries;
    std::string currentName;
    bool seenHeader = false;
    // Comment lines after a header wait until their section is filed and its
    // index known: merged into a filled document, a section lands wherever its
    // name already is. The column is -1 for the header, else the entry's.
    struct TPendingComment {
        int32_t column;
        std::string line;
    };
    std::vector<TPendingComment> pending;
    int32_t lastFiled = -1;

    const auto addCollected = [&]() {
        if (entries.empty())
            return;
        const int32_t index = AddParsedSection(currentName, std::move(entries), allowDuplicates);
        entries = TDocINIEntries();
        const auto row = static_cast<size_t>(index) + 1;
        // The section's entries were replaced, and with them the comments that
        // went with the old ones.
        if (!allowDuplicates && row < Comments.Items.size())
            for (std::string& cell : Comments.Items[row])
                cell.clear();
        if (KeepComments)
            for (const TPendingComment& comment : pending)
                AddCommentLine(index + 1, comment.column + 1, comment.line);
        pending.clear();
        lastFiled = index;
    };

    TLineCutter lines(AText);
    std::string_view line;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty())
            continue;

        if (IsHeaderLine(trimmed)) {
            addCollected();
            seenHeader = true;
            currentName.assign(trimmed.substr(1, trimmed.size() - 2));
            continue;
        }

        const size_t equals = line.find('=');
        if (equals != std::string_view::npos && equals >= 1 && !currentName.empty() && line[0] != CommentChar) {
            entries.Append(line.substr(0, equals), line.substr(equals + 1));
            continue;
        }

        if (!KeepComments)
            continue;
        // Comment lines in a row after one line become one pending cell.
        const int32_t column = static_cast<int32_t>(entries.size()) - 1;
        if (seenHeader && !pending.empty() && pending.back().column == column)
            pending.back().line.append("\r\n").append(line);
        else if (seenHeader)
            pending.push_back({column, std::string(line)});
        else
            AddCommentLine(0, 0, std::string(line));
    }
    addCollected();
    // Comments after a last header without entries: that section is dropped,
    // its comment lines go after the last entry filed.
    if (!pending.empty()) {
        if (lastFiled < 0 && !FSections.empty())
            lastFiled = static_cast<int32_t>(FSections.size()) - 1;
        for (const TPendingComment& comment : pending) {
            if (lastFiled < 0)
                AddCommentLine(0, 0, comment.line);
            else
                AddCommentLine(lastFiled + 1,
                               static_cast<int32_t>(FSections[static_cast<size_t>(lastFiled)].Entries.size()),
                               comment.line);
        }
    }
    return true;
}

// ---- files ----

bool TDocINI::SaveToFile(const std::string& AFileName) const
{
    // The text-file writer replaces the file through a temporary one beside it
    // and creates missing folders; its result is the save's real result.
    try {
        return SaveTextFile(GetText(), AFileName, kEncodingUTF8, TSaveMode::Replace, TBOMMode::NoBOM);
    } catch (const std::exception&) {
        return false;
    }
}

bool TDocINI::LoadFromFile(const std::string& AFileName)
{
    FLoadError.clear();
    std::error_code error;
    if (AFileName.empty() || !std::filesystem::exists(AFileName, error))
        return false;
    std::string text;
    try {
        // The size is checked on the open file, so a file swapped or grown
        // after the check above is refused all the same.
        text = LoadTextFileWithEncodingBounded(AFileName, kEncodingUTF8, kDocINIMaxFileSize);
    } catch (const std::exception& e) {
        // A file that exists but cannot be read, or is too large, leaves the
        // document as it was.
        FLoadError = e.what();
        return false;
    }
    return SetText(text);
}
