#pragma once
// The info element an item's slot names: the column kinds' producers read
// every info array through it.

#include "FileListViewStore.h"

#include <vector>

// The element a slot names; null for -1, -2 and a slot beyond the array (a
// damaged hand-over).
template <typename TArray> const typename TArray::value_type* InfoElement(const TArray& AInfos, int32_t ASlot)
{
    return ASlot >= 0 && static_cast<size_t>(ASlot) < AInfos.size() ? &AInfos[static_cast<size_t>(ASlot)] : nullptr;
}
