#pragma once
// Sorting the file list by one column kind: the kind's row gives every
// item's key and its type; the keys go into the items' key caches (SortInt,
// SortFloat, SortText for the text keys that are not a field compared in
// place), an order of positions is put in order as the library's quicksort
// would, and with SortStable every run of equal keys gets back the order it
// had before, in either direction (stable sorts of numbers and of texts get
// that same order from radix sorts, in time linear in the list where they
// can). The store then takes that order (ReorderItems: the row filter is
// rebuilt when it is on, else the rows are repainted), and OnSortingDone
// fires.
//
// Text keys compare byte-wise, or as their upper-cased forms where the row
// says so (names, extensions, paths, folders, the custom texts and the
// host's content), without making those forms for plain ASCII; numbers in
// text keys stay texts ("10" sorts before "2"). A NaN float key compares
// neither smaller nor larger in the quicksort and equal to nothing in the
// stable pass, so a damaged duration cannot break the order's invariants.
// The dynamic-content handler's key is "?" when it raises.

#include "FileListViewStore.h"

// The key type of a kind; false for flvColNone, flvColMax and anything outside.
bool SortKeyTypeOf(TFileListViewColumnType AColumnType, TFileListViewSortKeyType& AKeyType);
// Writes every item's key of the kind into its key cache (the kind must be
// 1 to 73). True when the dynamic-content handler raised for some item.
bool ComputeSortKeys(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex);

// Nothing happens with fewer than two items or a kind outside 1 to 73.
void SortByColumn(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                  bool AAscending);
void SortAscending(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex);
void SortDescending(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex);
// A click on the header of the shown column at AColumnPosition: sorts in the
// direction HeaderSortDescending names and turns it, when header sorting is
// allowed and the column has a kind. Clearing the selection is the view's.
void SortByHeaderClick(TFileListViewStore& AStore, int32_t AColumnPosition);
