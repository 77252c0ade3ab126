#pragma once
// The row filter: shows only the items that match at least one active entry
// of Filters, in item order, through FilterIndexMap. Path and six audio tags
// are compared (equal, contains, starts with, or a regular expression over
// the whole text; upper-cased on both sides with IgnoreCase). A mode outside
// 0 to 3 and a pattern that does not compile match nothing; each pattern is
// compiled once per ApplyFilter. ApplyFilter always ends with the row count
// following the map while FilterOn, so no row points outside it.

#include "FileListViewStore.h"

// Rebuilds FilterIndexMap (not while FilterSuspended).
void ApplyFilter(TFileListViewStore& AStore);
// FilterOn's setter: on rebuilds the map, off shows every item again; setting
// the current value does nothing.
void SetFilterOn(TFileListViewStore& AStore, bool AValue);
