// Feeds arbitrary "columns" and "columnwidths" values (split at the first
// line feed) to the file list's settings, on a store with selectable and
// custom columns, and checks that the column set stays consistent and that
// what is saved loads back to the same order, visibility and widths.
#include "FileListViewStore.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <string>

namespace {

using C = TFileListViewColumnType;

void Declare(TFileListViewStore& AStore)
{
    AStore.SetAllowColumnCustomization(true);
    TFileListViewColumnVisInfoArray offered;
    for (const C kind : {C::flvColName, C::flvColSize, C::flvColDate, C::flvColPath})
        offered.push_back({AStore.FindColumnInfo(kind, 0, false), true});
    AStore.SetDefaultColumnSet(offered);
    // The four are the shown columns after construction: shown, with no
    // column order set yet.
    AStore.MarkShownColumns();
    AStore.AddColumn(C::flvColCustomStr, 0, "S0", 50, 1, taLeftJustify, TFileListViewEditType::flvEditNone,
                     TFileListViewFormatType::flvFormatDefault, {}, true, false);
    AStore.AddColumn(C::flvColCustomInt, 12, "I12", 50, 2, taRightJustify, TFileListViewEditType::flvEditNone,
                     TFileListViewFormatType::flvFormatDefault, {}, true, true);
    AStore.AddColumn(C::flvColCustomDynamicContent, -3, "D", 50, 3, taLeftJustify,
                     TFileListViewEditType::flvEditNone, TFileListViewFormatType::flvFormatDefault, {}, false, true);
}

void CheckConsistent(const TFileListViewStore& AStore)
{
    const auto count = static_cast<int32_t>(AStore.ColumnInfos.size());
    for (const int32_t index : AStore.ColumnOrder) {
        FuzzCheck(index >= 0 && index < count, "FileListSettings", "column order outside the columns");
        FuzzCheck(AStore.ColumnInfos[static_cast<size_t>(index)].Selectable, "FileListSettings",
                  "a column that is not offered entered the order");
    }
    for (const int32_t index : AStore.ShownColumns) {
        FuzzCheck(index >= 0 && index < count, "FileListSettings", "shown column outside the columns");
        FuzzCheck(AStore.ColumnInfos[static_cast<size_t>(index)].Visible, "FileListSettings",
                  "a hidden column is shown");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string input(reinterpret_cast<const char*>(AData), ASize);
    const size_t split = input.find('\n');
    const std::string columns = input.substr(0, split);
    const std::string widths = split == std::string::npos ? std::string() : input.substr(split + 1);

    TFileListViewStore store;
    Declare(store);
    TDocINI doc;
    doc.WriteString("s", "columns", columns);
    doc.WriteString("s", "columnwidths", widths);
    store.LoadSettings(doc, "s");
    CheckConsistent(store);

    TDocINI saved;
    store.SaveSettings(saved, true, "s");
    TFileListViewStore again;
    Declare(again);
    again.LoadSettings(saved, "s");
    CheckConsistent(again);
    if (!store.ColumnOrder.empty())
        FuzzCheck(again.ColumnOrder == store.ColumnOrder && again.ShownColumns == store.ShownColumns,
                  "FileListSettings", "the saved column set does not load back");
    for (size_t i = 0; i < store.ColumnInfos.size(); ++i)
        FuzzCheck(again.ColumnInfos[i].Width == store.ColumnInfos[i].Width, "FileListSettings",
                  "a saved width does not load back");
    return 0;
}
