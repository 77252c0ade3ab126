#pragma once
// Tests build a view's states directly (items, info elements, the filter map,
// the sort keys) through the store behind it, as the store's own tests do
// through TFileListViewStoreTestAccess; a host changes it through Change.

#include "FileListView.h"

struct TFileListViewTestAccess {
    static TFileListViewStore& Store(TFileListView& AView) { return AView.store_; }
};

inline TFileListViewStore& EditStore(TFileListView& AView) { return TFileListViewTestAccess::Store(AView); }
