/*
 * Builds the texts that a file list view shows in its cells. The first part is a set of value
 * formatters: plain integers, two-decimal numbers, dates from a Delphi-style format string, colour
 * depths, resolutions and custom integer columns. RowToDataIndex maps a shown row to an item index
 * through the filter map. GetCellText looks up the column kind of a column info and lets it
 * produce the text, and GetRowTexts gathers a whole row into a caption and sub-items. Dynamic
 * columns call the store's handler, which may change the items and columns, so the row code
 * re-checks indexes and walks copies.
 */
#include "FileListViewCellTexts.h"

#include "QorAudioInfoConsts.h"
#include "QorBasic.h"
#include "QorRegional.h"
#include "QorTextFiles.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

std::string IntText(int64_t AValue) { return PlainIntText(AValue); }

} // namespace

std::string PlainIntText(int64_t AValue)
{
    // 24 bytes hold any int64_t in decimal, which needs at most 20 characters with its sign, so
    // to_chars always fits.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
    return {buffer, result.ptr};
}

std::string TwoDecimalsText(long double AValue, bool ATrimZeros)
{
    const std::string separator = RegionalSettings().DecimalSeparator;
    std::string text = FormatFixed(AValue, 2, separator);
    // Trimming happens only when exactly two digits follow the separator.
    if (ATrimZeros && text.size() > separator.size() + 2 &&
        text.compare(text.size() - 2 - separator.size(), separator.size(), separator) == 0) {
        // Zeros stop at the separator, so the integer's zeros stay: "10.00" becomes "10." and then
        // "10", and "12.50" becomes "12.5".
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (text.size() >= separator.size() && text.compare(text.size() - separator.size(), separator.size(), separator) == 0)
            text.resize(text.size() - separator.size());
    }
    return text;
}

namespace {

void AppendDigits(std::string& AOut, int64_t AValue, int AMinDigits)
{
    // The sign goes before the padding zeros, so -5 with at least two digits gives "-05".
    const std::string digits = IntText(AValue < 0 ? -AValue : AValue);
    if (AValue < 0)
        AOut += '-';
    for (int i = static_cast<int>(digits.size()); i < AMinDigits; ++i)
        AOut += '0';
    AOut += digits;
}

std::string RoundedText(long double AValue)
{
    const long double rounded = std::nearbyint(AValue);
    // Written as a negated "<", this test also rejects NaN, and it keeps the cast to int64_t
    // within range; such values give an empty text.
    if (!(std::fabs(rounded) < 9e18L))
        return {};
    return IntText(static_cast<int64_t>(rounded));
}

} // namespace

std::string FormatListDateTime(TDateTime AValue, const std::string& AFormat)
{
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeDateTime(AValue, year, month, day, hour, minute, second, millisecond);
    std::string out;
    out.reserve(AFormat.size() + 8);
    const size_t size = AFormat.size();
    for (size_t i = 0; i < size;) {
        const char c = AFormat[i];
        // A doubled letter pads to two digits: day 5 gives "5" under "d" and "05" under "dd";
        // "ddd" reads as "dd" and then "d".
        const bool doubled = i + 1 < size && AFormat[i + 1] == c;
        int32_t value = 0;
        switch (c) {
        case 'y':
            // "yyyy" writes the year padded to four digits and "yy" its last two digits; a single
            // 'y' is copied as a letter.
            if (AFormat.compare(i, 4, "yyyy") == 0) {
                AppendDigits(out, year, 4);
                i += 4;
            } else if (doubled) {
                AppendDigits(out, std::abs(year) % 100, 2);
                i += 2;
            } else {
                out += c;
                ++i;
            }
            continue;
        case 'd': value = day; break;
        // 'm' is the month and 'n' the minute, as in Delphi formats.
        case 'm': value = month; break;
        case 'h': value = hour; break;
        case 'n': value = minute; break;
        case 's': value = second; break;
        case '\'':
        case '"': {
            // Text between matching quotes is copied without the quotes; an unclosed quote copies
            // the rest of the format.
            const size_t end = AFormat.find(c, i + 1);
            const size_t stop = end == std::string::npos ? size : end;
            out.append(AFormat, i + 1, stop - i - 1);
            i = stop == size ? size : stop + 1;
            continue;
        }
        default:
            out += c;
            ++i;
            continue;
        }
        AppendDigits(out, value, doubled ? 2 : 1);
        i += doubled ? 2 : 1;
    }
    return out;
}

std::string LocaleDateTimeText(const TFileListViewStore& AStore, TDateTime AValue)
{
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeDateTime(AValue, year, month, day, hour, minute, second, millisecond);
    std::string text = FormatListDateTime(AValue, AStore.LocaleShortDateFormat);
    // The time is added only when it is not midnight; milliseconds are not considered.
    if (hour != 0 || minute != 0 || second != 0)
        text += " " + FormatListDateTime(AValue, AStore.LocaleLongTimeFormat);
    return text;
}

std::string PackedFileDateText(const TFileListViewStore& AStore, int32_t AValue)
{
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    TDateTime date = 0;
    TDateTime time = 0;
    // A packed value that does not unpack, or that names an impossible date or time, gives an
    // empty text.
    if (!UnpackFileDate(AValue, year, month, day, hour, minute, second) || !TryEncodeDate(year, month, day, date) ||
        !TryEncodeTime(hour, minute, second, 0, time))
        return {};
    return LocaleDateTimeText(AStore, date + time);
}

std::string FileSizeText(const TFileListViewStore& AStore, int64_t ASize)
{
    return FileSizeToStrEx(AStore.Options().FileSizeType, AStore.Options().FileSizeDecimalPlaces,
                           AStore.Options().FileSizeIncludeUnit, ASize, true);
}

std::string ColourDepthText(int32_t ADepth, int32_t AFormat, bool AUnit, const std::string& AStrColors)
{
    // Format 0 shows bits, 1 the colour count (depth 24 gives 16777216) and 2 a name; other format
    // codes give an empty text.
    switch (AFormat) {
    case 0: return AUnit ? IntText(ADepth) + " bit" : IntText(ADepth);
    case 1:
        // A depth read from a damaged header can be any number; 2 to its
        // power exists as a whole number only from 0 to 63.
        if (ADepth < 0 || ADepth > 63)
            return IntText(ADepth) + " bit";
        return AUnit ? std::to_string(uint64_t{1} << ADepth) + " " + AStrColors : std::to_string(uint64_t{1} << ADepth);
    case 2:
        switch (ADepth) {
        case 1: return "Monochrom";
        case 15:
        case 16: return "High Color";
        case 24: return "True Color";
        case 30:
        case 32:
        case 36:
        case 42:
        case 48: return "Deep Color";
        default: return IntText(ADepth) + " bit";
        }
    default: return {};
    }
}

std::string ResolutionText(int32_t APixels, int32_t AResolution, int32_t AUnitCode, int32_t AFormat, bool AUnit)
{
    // A zero resolution gives a single blank rather than an empty text.
    if (AResolution == 0)
        return " ";
    constexpr long double kCentimetresPerInch = 2.54L;
    const long double pixels = APixels;
    const long double resolution = AResolution;
    // The code shows unit 1 as per inch and unit 2 as per centimetre; unit 0 is taken as already
    // in whatever unit the format asks for.
    const bool knownUnit = AUnitCode >= 0 && AUnitCode <= 2;
    std::string text;
    switch (AFormat) {
    case 0:
        if (!AUnit)
            return IntText(AResolution);
        switch (AUnitCode) {
        case 0: return IntText(AResolution);
        case 1: return IntText(AResolution) + " dpi";
        case 2: return IntText(AResolution) + " dpc";
        default: return {};
        }
    case 1:
        // With an unknown unit code, text stays empty, so only " dpi" is returned when a unit is
        // asked for; format 2 does the same with " dpc".
        if (AUnitCode == 0 || AUnitCode == 1)
            text = IntText(AResolution);
        else if (AUnitCode == 2)
            text = RoundedText(resolution * kCentimetresPerInch);
        return AUnit ? text + " dpi" : text;
    case 2:
        if (AUnitCode == 0 || AUnitCode == 2)
            text = IntText(AResolution);
        else if (AUnitCode == 1)
            text = RoundedText(resolution / kCentimetresPerInch);
        return AUnit ? text + " dpc" : text;
    case 3:
    case 4:
        if (knownUnit) {
            if (APixels < 1 || AResolution < 1)
                text = "0";
            else {
                // Pixels divided by resolution give the length in the resolution's own unit, and
                // it is then converted: 3000 pixels at 300 per inch give 10, and format 4 turns
                // that into "25.40".
                long double size = pixels / resolution;
                if (AFormat == 3 && AUnitCode == 2)
                    size /= kCentimetresPerInch;
                else if (AFormat == 4 && AUnitCode == 1)
                    size *= kCentimetresPerInch;
                text = TwoDecimalsText(size, false);
            }
        }
        if (AUnit)
            text += AFormat == 3 ? " in" : " cm";
        return text;
    default: return {};
    }
}

std::string CustomIntText(const TFileListViewStore& AStore, int64_t AValue, const TFileListViewColumnInfo& AColumn)
{
    using enum TFileListViewFormatType;
    // The low 32 bits, read as signed, are used by the formats that take an int, so 0x100000005
    // gives 5; the default, byte-size and percent formats use the whole value.
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(AValue)));
    switch (AColumn.FormatType) {
    case flvFormatDefault: return IntText(AValue);
    case flvFormatShowOption:
        // An option index outside the dropdown list falls back to the number.
        if (low >= 0 && static_cast<size_t>(low) < AColumn.DropDownItems.size())
            return AColumn.DropDownItems[static_cast<size_t>(low)];
        return IntText(low);
    case flvFormatSecToHMS: return SecondsToHMS(low, ":");
    case flvFormatSecToMSorHMS: return SecondsToMS(low, ":");
    case flvFormatBytesToBestUnit: return FileSizeText(AStore, AValue);
    case flvFormatFileDate: return PackedFileDateText(AStore, low);
    case flvFormatLeadingZeros2: return PadLeft(IntText(low), '0', 2);
    case flvFormatLeadingZeros3: return PadLeft(IntText(low), '0', 3);
    case flvFormatLeadingZeros4: return PadLeft(IntText(low), '0', 4);
    case flvFormatPercentFromInt: return IntText(AValue) + " %";
    default: return {};
    }
}

int32_t RowToDataIndex(const TFileListViewStore& AStore, int32_t ARow)
{
    // With the filter off the row is returned unchecked; callers compare it with the item count.
    if (!AStore.FilterOn)
        return ARow;
    if (ARow < 0 || static_cast<size_t>(ARow) >= AStore.FilterIndexMap.size())
        return -1;
    return AStore.FilterIndexMap[static_cast<size_t>(ARow)];
}

std::string FetchDynamicContent(TFileListViewStore& AStore, int32_t AIndex, int32_t AFetchID, bool& AHandlerFailed)
{
    // "?" stands for content that could not be fetched: no handler, or an owner that is shutting
    // down.
    if (!AStore.OnFetchDynamicColumnContent || AStore.IsOwnerEnding())
        return "?";
    const TFileListViewItem& item = AStore.Items[static_cast<size_t>(AIndex)];
    // The ID and path are copied before the call, and the item is not read afterwards. The handler
    // receives id by reference and may change it.
    int32_t id = item.ID;
    const std::string path = item.Path.str();
    std::string content;
    try {
        AStore.CallEvent(AStore.OnFetchDynamicColumnContent, AIndex, AFetchID, path, id, content);
    } catch (...) {
        // A throwing handler is recorded for the caller and its cell shows "?".
        AHandlerFailed = true;
        return "?";
    }
    // The handler may have added or removed items.
    if (AIndex < AStore.GetItemCount())
        AStore.EditItem(AIndex).ID = id;
    return content;
}

std::string GetCellText(TFileListViewStore& AStore, int32_t ADataIndex, int32_t AColumnInfo, bool AFirstColumn,
                        bool& AHandlerFailed)
{
    // A bad item index, a bad column info index or a column type with no kind gives an empty cell.
    if (ADataIndex < 0 || ADataIndex >= AStore.GetItemCount() || AColumnInfo < 0 ||
        static_cast<size_t>(AColumnInfo) >= AStore.ColumnInfos.size())
        return {};
    const TFileListViewColumnInfo& column = AStore.ColumnInfos[static_cast<size_t>(AColumnInfo)];
    const TFileListViewColumnKind* kind = FindColumnKind(column.ColumnType);
    if (!kind)
        return {};
    const TFileListViewItem& item = AStore.Items[static_cast<size_t>(ADataIndex)];
    // The column kind produces the text from a context holding the store, the item, its index, the
    // column, whether it is the first column, and the failure flag.
    return kind->Text({AStore, item, ADataIndex, column, AFirstColumn, AHandlerFailed});
}

bool GetRowTexts(TFileListViewStore& AStore, int32_t ARow, TFileListViewRowTexts& ARowTexts, bool& AHandlerFailed)
{
    const int32_t index = RowToDataIndex(AStore, ARow);
    // A row outside the filter map, a stale index or no shown columns returns false and leaves
    // ARowTexts as it was.
    if (index < 0 || index >= AStore.GetItemCount() || AStore.ShownColumns.empty())
        return false;
    // A dynamic-content handler may change the columns; walk a copy.
    const TIntArray shown = AStore.ShownColumns;
    TFileListViewRowTexts row;
    row.ImageIndex = AStore.Items[static_cast<size_t>(index)].ImageIndex;
    // The first shown column becomes the caption and every later one a sub-item.
    row.Caption = GetCellText(AStore, index, shown.front(), true, AHandlerFailed);
    for (size_t i = 1; i < shown.size(); ++i)
        row.SubItems.push_back(GetCellText(AStore, index, shown[i], false, AHandlerFailed));
    // The index is checked again because a handler called for the cells may have removed items.
    if (AStore.Checkboxes && index < AStore.GetItemCount()) {
        row.HasCheckState = true;
        row.Checked = AStore.Items[static_cast<size_t>(index)].Checked;
    }
    // The row is built locally and moved in at the end, so ARowTexts changes only on success.
    ARowTexts = std::move(row);
    return true;
}

std::string GetColumnContent(const TFileListViewStore& AStore, int32_t AItemIndex, TFileListViewColumnType AColumnType,
                             int32_t ACustomIndex)
{
    if (AItemIndex < 0 || AItemIndex >= AStore.GetItemCount())
        return {};
    const TFileListViewColumnKind* kind = FindColumnKind(AColumnType);
    // A known type with no Content function gives "?", whereas a bad item index gives an empty
    // text.
    if (!kind || !kind->Content)
        return "?";
    return kind->Content(AStore, AStore.Items[static_cast<size_t>(AItemIndex)], AItemIndex, ACustomIndex);
}

std::string GetCellContent(const TFileListViewStore& AStore, int32_t AItemIndex, int32_t AColumnPosition)
{
    TFileListViewColumnType kind = TFileListViewColumnType::flvColNone;
    int32_t customIndex = 0;
    // A column position that does not resolve to a type and custom index gives an empty text.
    if (!AStore.GetColumnTypeAt(AColumnPosition, kind, customIndex))
        return {};
    return GetColumnContent(AStore, AItemIndex, kind, customIndex);
}
