/*
 * Fills the text record's two category-name arrays with the default singular and plural names, and
 * supplies the English status texts in status order.
 */
#include "FileListViewTexts.h"

#include "FileCategories.h"

TFileListViewStrRes::TFileListViewStrRes()
{
    for (int32_t category = 0; category < kFileCategoryCount; ++category) {
        // The false flag asks for the singular name and true for the plural.
        GetDefaultCategoryName(category, false, StrCategoryNames[static_cast<size_t>(category)]);
        GetDefaultCategoryName(category, true, StrCategoryNamesPlural[static_cast<size_t>(category)]);
    }
}

TStrArray DefaultStatusTexts()
{
    return {"New",
            "Changed",
            "Not Changed",
            "Processed",
            "Error",
            "Error - File not found",
            "Error - Invalid Filename",
            "Error - File already exists",
            "Error - Loading Failed",
            "Error - Processing Failed",
            "Error - Saving Failed"};
}
