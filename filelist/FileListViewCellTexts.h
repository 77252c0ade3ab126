#pragma once
// What the file list shows in its cells and hands to a cell editor, computed
// from the store on every call: nothing is cached, no file is touched, and
// every producer is total. A slot that names no element (negative, or beyond
// its info array after a damaged hand-over) shows the kind's placeholder;
// codes outside their range give the empty text or "?" as the kind says; no
// producer raises. The host's dynamic-content handler is the only outside
// code called: an exception from it shows "?" and is reported through
// AHandlerFailed, never passed on.
//
// Numbers that carry separators (sizes, print sizes, frame rates) take them
// from the regional settings; dates in the list's pattern language (below).

#include "FileListViewStore.h"

#include <string>

// A date-time in the list's pattern language: d dd (day), m mm (month), yy
// yyyy (year), h hh (hour, 0 to 23), n nn (minute), s ss (second); text in
// single or double quotes is copied without its quotes; every other character
// stands for itself. Day 0 is 30 December 1899, midnight.
std::string FormatListDateTime(TDateTime AValue, const std::string& AFormat);
// The locale's short date, then its long time unless the time of day is
// 00:00:00, by the patterns the store was made with.
std::string LocaleDateTimeText(const TFileListViewStore& AStore, TDateTime AValue);
// A packed MS-DOS date and time in the locale's form; the empty text for a
// value no file system writes.
std::string PackedFileDateText(const TFileListViewStore& AStore, int32_t AValue);

// A whole number in digits, without separators.
std::string PlainIntText(int64_t AValue);
// "0.00" with the regional separator, or "#.##" without trailing zeros.
std::string TwoDecimalsText(long double AValue, bool ATrimZeros);
// The size column's text of a byte count, by the store's size options.
std::string FileSizeText(const TFileListViewStore& AStore, int64_t ASize);
// Colour depth by format 0 (bits), 1 (number of colours; a depth outside 0 to
// 63 shows as bits, since no whole number holds it) or 2 (class name).
std::string ColourDepthText(int32_t ADepth, int32_t AFormat, bool AUnit, const std::string& AStrColors);
// Resolution R of a side of APixels pixels, stored with the unit code (0 none,
// 1 per inch, 2 per centimetre), shown by format 0 (as stored), 1 (dpi), 2
// (dpc), 3 (print size in inches) or 4 (in centimetres).
std::string ResolutionText(int32_t APixels, int32_t AResolution, int32_t AUnitCode, int32_t AFormat, bool AUnit);
// A custom integer cell by its column's format.
std::string CustomIntText(const TFileListViewStore& AStore, int64_t AValue, const TFileListViewColumnInfo& AColumn);

// The item a row shows: the row itself, or its entry of FilterIndexMap while
// FilterOn; -1 for a row the map does not reach.
int32_t RowToDataIndex(const TFileListViewStore& AStore, int32_t ARow);
// The text of one cell: the item at ADataIndex under the column description at
// AColumnInfo (an index into ColumnInfos); AFirstColumn picks the first
// column's rules. The empty text for an index outside the items or columns.
std::string GetCellText(TFileListViewStore& AStore, int32_t ADataIndex, int32_t AColumnInfo, bool AFirstColumn,
                        bool& AHandlerFailed);

// A row as the platform's owner-data list takes it.
struct TFileListViewRowTexts {
    int32_t ImageIndex = -1;
    std::string Caption;
    TStrArray SubItems;
    bool HasCheckState = false;
    bool Checked = false;
};
// False, with ARowTexts untouched, for a row whose item is not below the item
// count, and while no column is shown.
bool GetRowTexts(TFileListViewStore& AStore, int32_t ARow, TFileListViewRowTexts& ARowTexts, bool& AHandlerFailed);

// The plain value of a cell for a cell editor or the host: the item's own
// fields, audio tags and custom values; "?" for kinds whose cells derive from
// read file information. The empty text for an item index outside the items.
std::string GetColumnContent(const TFileListViewStore& AStore, int32_t AItemIndex, TFileListViewColumnType AColumnType,
                             int32_t ACustomIndex);
// The same for the shown column at AColumnPosition (0 the first).
std::string GetCellContent(const TFileListViewStore& AStore, int32_t AItemIndex, int32_t AColumnPosition);

// Calls the dynamic-content handler for an item (AIndex valid): its content,
// "?" without a handler or when it raises (AHandlerFailed then set). The
// handler may change the item's ID.
std::string FetchDynamicContent(TFileListViewStore& AStore, int32_t AIndex, int32_t AFetchID, bool& AHandlerFailed);
