#pragma once
// The file list's language layer, a companion of the list: the view
// (TFileListView) owns the store and holds one of these, private, over it;
// the language layer does not own it. SetLanguage copies the current
// texts of LanguageStrings into every caption and text of the list by fixed
// text ids; the column category captions the columns dialog groups by come
// from the same table. The view relabels itself once when it is built, so a
// list made after the program chose its language speaks it from the start.
//
// SetLanguage refreshes the header once, for captions only: widths and the
// column set stay as they are. Before any language table is loaded it does
// nothing.

#include "FileListViewStore.h"

#include <functional>
#include <string>
#include <vector>

// A popup entry of the host; a text id above 0 takes its caption from the
// language table, otherwise the host's caption stays.
struct TFileListViewPopUpCustomItem {
    std::string Caption;
    int32_t CaptionTextID = 0;
    int32_t ID = 0;
    // 0 at the top of the popup menu, 1 at the bottom, anything else not placed.
    int32_t Position = 0;
    bool OnlyWithSelection = false;
    // Read only without OnlyWithSelection.
    bool OnlyWithItems = false;
};

// The caption a kind gets from the language table ("" for the custom kinds
// and anything outside 1 to 73); fixed captions are the same in every language.
std::string ColumnCaptionText(TFileListViewColumnType AColumnType);
// The category caption of a kind from the language table at the moment of the call.
void ColumnCategoryCaption(TFileListViewColumnType AColumnType, std::string& ACaption);

class TFileListViewSpr {
public:
    // Over a store, which must outlive the companion; installs the category
    // captions of the language table in the store.
    explicit TFileListViewSpr(TFileListViewStore& AStore);
    TFileListViewSpr(const TFileListViewSpr&) = delete;
    TFileListViewSpr& operator=(const TFileListViewSpr&) = delete;

    std::vector<TFileListViewPopUpCustomItem> PopUpCustomItems;
    // Sets the standard popup menu's captions from TextRes; the view installs it.
    std::function<void()> OnSetPopUpMenuCaptions;

    void SetLanguage();

private:
    TFileListViewStore& store_;
};
