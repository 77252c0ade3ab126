#include "QorDocINI.h"

#include "QorBasic.h"
#include "QorTextFiles.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>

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

bool ContainsEscapeOrBreak(const std::string& AText)
{
    for (size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '\r' || c == '\n')
            return true;
        if (c == '\\' && i + 1 < AText.size() && (AText[i + 1] == 'r' || AText[i + 1] == 'n'))
            return true;
    }
    return false;
}

// CR and LF become \r and \n; a \r or \n already in the text gets its
// backslash doubled, so that reading can tell the two apart.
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
        } else {
            result += c;
        }
    }
    return result;
}

// A list key: AName, "|" and decimal digits.
bool IsListKeyOf(const std::string& AKey, const std::string& AName)
{
    if (AKey.size() <= AName.size() + 1 || AKey.compare(0, AName.size(), AName) != 0 || AKey[AName.size()] != '|')
        return false;
    return std::all_of(AKey.begin() + static_cast<std::ptrdiff_t>(AName.size()) + 1, AKey.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool StartsWith(const std::string& AText, const std::string& APrefix)
{
    return AText.size() >= APrefix.size() && AText.compare(0, APrefix.size(), APrefix) == 0;
}

} // namespace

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
    if (!AForce && SectionExists(AName))
        return;
    AppendSection(AName);
}

int32_t TDocINI::AddParsedSection(const std::string& AName, const TKeyValueArrayObj& AEntries, bool AAllowDuplicate)
{
    TKeyValueArrayObjItems entries = AEntries.Items;
    return AddParsedSection(AName, std::move(entries), AAllowDuplicate);
}

int32_t TDocINI::AddParsedSection(const std::string& AName, TKeyValueArrayObjItems&& AEntries, bool AAllowDuplicate)
{
    int32_t index = AAllowDuplicate ? -1 : IndexOfSection(AName);
    if (index < 0)
        index = AppendSection(AName);
    FSections[static_cast<size_t>(index)].Entries = std::move(AEntries);
    return index;
}

// ---- reading ----

const std::string* TDocINI::FindFirst(const std::string& ASection, const std::string& AKey) const
{
    const TIntArray* indexes = SectionsNamed(ASection);
    if (indexes == nullptr)
        return nullptr;
    for (int32_t index : *indexes)
        for (const TKeyValueArrayObjItem& entry : FSections[static_cast<size_t>(index)].Entries)
            if (entry.Key == AKey)
                return &entry.Value;
    return nullptr;
}

const std::string* TDocINI::FindLast(const std::string& ASection, const std::string& AKey) const
{
    const TIntArray* indexes = SectionsNamed(ASection);
    if (indexes == nullptr)
        return nullptr;
    for (auto index = indexes->rbegin(); index != indexes->rend(); ++index)
        for (const TKeyValueArrayObjItem& entry : FSections[static_cast<size_t>(*index)].Entries)
            if (entry.Key == AKey)
                return &entry.Value;
    return nullptr;
}

std::string TDocINI::ReadString(const std::string& ASection, const std::string& AKey, const std::string& ADefault) const
{
    const std::string* stored = FindFirst(ASection, AKey);
    return stored == nullptr ? ADefault : UnescapeLineBreaks(*stored);
}

bool TDocINI::TryReadString(const std::string& ASection, const std::string& AKey, std::string& AValue) const
{
    const std::string* stored = FindFirst(ASection, AKey);
    if (stored == nullptr) {
        AValue.clear();
        return false;
    }
    AValue = UnescapeLineBreaks(*stored);
    return true;
}

bool TDocINI::ReadBool(const std::string& ASection, const std::string& AKey, bool ADefault) const
{
    const std::string* stored = FindLast(ASection, AKey);
    if (stored == nullptr)
        return ADefault;
    if (*stored == "1")
        return true;
    if (*stored == "0")
        return false;
    return ADefault;
}

bool TDocINI::TryReadBool(const std::string& ASection, const std::string& AKey, bool& AValue) const
{
    const std::string* stored = FindLast(ASection, AKey);
    AValue = stored != nullptr && *stored == "1";
    return stored != nullptr;
}

int32_t TDocINI::ReadInteger(const std::string& ASection, const std::string& AKey, int32_t ADefault) const
{
    int32_t value = 0;
    return TryReadInteger(ASection, AKey, value) ? value : ADefault;
}

bool TDocINI::TryReadInteger(const std::string& ASection, const std::string& AKey, int32_t& AValue) const
{
    AValue = 0;
    const std::string* stored = FindLast(ASection, AKey);
    int32_t value = 0;
    if (stored == nullptr || !TryStrToIntOrHex(*stored, value))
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
    std::unordered_map<std::string_view, const std::string*> cells;
    for (int32_t index : *indexes)
        for (const TKeyValueArrayObjItem& entry : FSections[static_cast<size_t>(index)].Entries)
            if (StartsWith(entry.Key, prefix))
                cells.emplace(std::string_view(entry.Key).substr(prefix.size()), &entry.Value);
    if (cells.empty())
        return;
    for (size_t row = 0;; ++row) {
        TStrArray cellsOfRow;
        const std::string rowPrefix = std::to_string(row) + "|";
        for (size_t column = 0;; ++column) {
            const auto found = cells.find(rowPrefix + std::to_string(column));
            if (found == cells.end())
                break;
            cellsOfRow.push_back(UnescapeLineBreaks(*found->second));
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
    int32_t index = IndexOfSection(ASection);
    if (index < 0)
        index = AppendSection(ASection);
    TKeyValueArrayObjItems& entries = FSections[static_cast<size_t>(index)].Entries;
    std::string stored = EscapeLineBreaks(AValue);
    for (TKeyValueArrayObjItem& entry : entries) {
        if (entry.Key == AKey) {
            entry.Value = std::move(stored);
            return;
        }
    }
    entries.push_back({AKey, std::move(stored)});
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
    DeleteList(ASection, prefix);
    for (size_t row = 0; row < ATable.size(); ++row) {
        const std::string rowPrefix = prefix + std::to_string(row) + "|";
        for (size_t column = 0; column < ATable[row].size(); ++column)
            WriteString(ASection, rowPrefix + std::to_string(column), ATable[row][column]);
    }
}

bool TDocINI::DeleteKey(const std::string& ASection, const std::string& AKey)
{
    const int32_t sectionIndex = IndexOfSection(ASection);
    if (sectionIndex < 0)
        return false;
    TKeyValueArrayObjItems& entries = FSections[static_cast<size_t>(sectionIndex)].Entries;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const TKeyValueArrayObjItem& entry) { return entry.Key == AKey; });
    if (found == entries.end())
        return false;
    const auto entryIndex = static_cast<size_t>(found - entries.begin());
    entries.erase(found);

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
    if (bar != std::string::npos) {
        const std::string name = AKey.substr(0, bar);
        if (IsListKeyOf(AKey, name)) {
            size_t number = 0;
            for (TKeyValueArrayObjItem& entry : entries)
                if (IsListKeyOf(entry.Key, name))
                    entry.Key = name + "|" + std::to_string(number++);
        }
    }
    return true;
}

bool TDocINI::DeleteList(const std::string& ASection, const std::string& APrefix)
{
    const int32_t sectionIndex = IndexOfSection(ASection);
    if (sectionIndex < 0)
        return false;
    const TKeyValueArrayObjItems& entries = FSections[static_cast<size_t>(sectionIndex)].Entries;
    for (size_t i = entries.size(); i-- > 0;) {
        if (i < entries.size() && StartsWith(entries[i].Key, APrefix)) {
            const std::string key = entries[i].Key;
            DeleteKey(ASection, key);
        }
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
        for (const TKeyValueArrayObjItem& entry : section.Entries)
            size += entry.Key.size() + entry.Value.size() + 3;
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
            text += section.Entries[k].Key;
            text += '=';
            text += section.Entries[k].Value;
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
    TKeyValueArrayObjItems entries;
    std::string currentName;
    bool seenHeader = false;
    int32_t commentRow = -1;
    int32_t commentColumn = -1;

    const auto addCollected = [&]() {
        if (entries.empty())
            return;
        const int32_t index = AddParsedSection(currentName, std::move(entries), allowDuplicates);
        entries = TKeyValueArrayObjItems();
        commentRow = index + 1;
        commentColumn = -1;
    };

    // Cut at the text's own kind of line break, as ExplodeByLineBreak does, but
    // in place: a large file is not copied line by line first.
    const std::string_view text(AText);
    const std::string lineBreak = DetectLineBreakChars(AText);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(lineBreak, start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + lineBreak.size();

        if (line.size() < 2)
            continue;
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty())
            continue;

        if (trimmed.size() > 2 && trimmed.front() == '[' && trimmed.find(']') == trimmed.size() - 1) {
            addCollected();
            if (!seenHeader) {
                // The place the first section takes in a document that was empty.
                commentRow = 0;
                commentColumn = -1;
                seenHeader = true;
            }
            currentName.assign(trimmed.substr(1, trimmed.size() - 2));
            continue;
        }

        const size_t equals = line.find('=');
        if (equals != std::string_view::npos && equals >= 1 && !currentName.empty() && line[0] != CommentChar) {
            entries.push_back({std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))});
            commentColumn = static_cast<int32_t>(entries.size()) - 1;
            continue;
        }

        if (KeepComments)
            AddCommentLine(commentRow + 1, commentColumn + 1, std::string(line));
    }
    addCollected();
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
    std::error_code error;
    if (AFileName.empty() || !std::filesystem::exists(AFileName, error))
        return false;
    std::string text;
    try {
        text = LoadTextFileWithEncoding(AFileName, kEncodingUTF8);
    } catch (const std::exception&) {
        // A file that exists but cannot be read leaves the document as it was.
        return false;
    }
    return SetText(text);
}
