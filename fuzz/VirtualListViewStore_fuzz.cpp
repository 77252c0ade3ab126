// Drives the list's item store with operations read from the input: adding
// items (also at the top), importing tables, sorting, filtering, deleting,
// rearranging, item limits and cell writes. After every step each item has
// exactly the store's cell counts, the row list names valid items in item
// order, rearranging keeps every item, and an export imported into a fresh
// store exports the same table.

#include "VirtualListViewStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using enum TVirtualListViewColumnType;
using enum TVirtualListViewFormatType;
using enum TVirtualListViewEditType;

// Prints the broken invariant to stderr and aborts, so the fuzzer keeps the input.
void Fail(const char* AWhat)
{
    std::fprintf(stderr, "VirtualListViewStore fuzz: %s\n", AWhat);
    std::abort();
}

// Reads the fuzz input front to back as a stream of operation codes and arguments; once the input
// runs out every read yields zero, so a cut-off input still decodes into whole operations.
class TInput {
public:
    TInput(const uint8_t* AData, size_t ASize) : data_(AData), size_(ASize) { }
    bool Empty() const { return position_ >= size_; }
    uint8_t Byte() { return Empty() ? 0 : data_[position_++]; }
    // Joins four bytes into one signed value; any bytes past the end count as zero.
    int32_t Int()
    {
        return static_cast<int32_t>(static_cast<uint32_t>(Byte()) << 24 | Byte() << 16 | Byte() << 8 | Byte());
    }
    std::string Text()
    {
        // The length, 0 to 11, comes from one byte, so 25 gives 1; the text comes out shorter when
        // the input ends first.
        const size_t length = Byte() % 12;
        std::string text;
        for (size_t i = 0; i < length && !Empty(); ++i)
            text += static_cast<char>(Byte());
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// Adds ATexts string columns, alternating the two custom string types, then AInts integer columns
// whose format cycles through the first ten format values; the fresh store at the end is built
// with the same call, so its columns match.
void AddColumns(TVirtualListViewStore& AStore, int32_t ATexts, int32_t AInts)
{
    for (int32_t i = 0; i < ATexts; ++i)
        AStore.AddColumn(i % 2 == 0 ? vlvColCustomStr : vlvColCustomStrDynamic, i, "T", 10, i, taLeftJustify,
                         vlvEditText, vlvFormatShowOption, {"a=Alpha", "b"});
    for (int32_t i = 0; i < AInts; ++i)
        AStore.AddColumn(vlvColCustomInt, i, "I", 10, i, taRightJustify, vlvEditText,
                         static_cast<TVirtualListViewFormatType>(i % 10), {"x", "y"});
}

void Check(const TVirtualListViewStore& AStore)
{
    // Every item must hold exactly as many string and integer cells as the store declares,
    // whatever count it was added or imported with.
    for (const TVirtualListViewItem& item : AStore.Items()) {
        if (static_cast<int32_t>(item.StrCells.size()) != AStore.GetStrCellCount() ||
            static_cast<int32_t>(item.IntCells.size()) != AStore.GetIntCellCount())
            Fail("cell count");
    }
    const TIntArray& rows = AStore.RowList();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows must name valid items and be strictly increasing, which rules out duplicates and
        // keeps the rows in item order.
        if (!AStore.IsItemIndex(rows[i]) || (i > 0 && rows[i - 1] >= rows[i]))
            Fail("row list");
    }
}

// Sorting the ids makes the comparison ignore order, so it detects only lost or doubled items.
TIntArray SortedIDs(const TVirtualListViewStore& AStore)
{
    TIntArray ids;
    for (const TVirtualListViewItem& item : AStore.Items())
        ids.push_back(item.ID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    TInput input(AData, ASize);
    // The first two bytes choose 0 to 3 string columns and 0 to 10 integer columns.
    const int32_t texts = input.Byte() % 4;
    const int32_t ints = input.Byte() % 11;
    TVirtualListViewStore store;
    AddColumns(store, texts, ints);
    int32_t steps = 0;
    // At most 199 operations run, which bounds the time spent on each input.
    while (!input.Empty() && ++steps < 200) {
        // The item count is taken before the operation, so erase and move read one flag byte for
        // each item that existed at that point.
        const int32_t count = store.GetItemCount();
        switch (input.Byte() % 10) {
        case 0: {
            TStrArray cells;
            // Gives up to 4 string cells and 11 integer cells, which may be fewer or more than the
            // columns declare; Check then demands that the store brings each item to its own
            // counts.
            for (uint8_t n = input.Byte() % 5; n > 0; --n)
                cells.push_back(input.Text());
            TIntArray numbers;
            for (uint8_t n = input.Byte() % 12; n > 0; --n)
                numbers.push_back(input.Int());
            store.AddItem(input.Int(), (input.Byte() & 1) != 0, cells, numbers);
            break;
        }
        case 1: {
            // Builds up to 3 rows of up to 15 cells each, with rows of differing lengths; the
            // three low bits of the flags byte set the import's boolean options.
            TStrArray2D table(input.Byte() % 4);
            for (TStrArray& row : table)
                for (uint8_t n = input.Byte() % 16; n > 0; --n)
                    row.push_back(input.Text());
            const uint8_t flags = input.Byte();
            store.ImportFromArray2D((flags & 1) != 0, (flags & 2) != 0, table, (flags & 4) != 0);
            break;
        }
        case 2: {
            const uint8_t flags = input.Byte();
            // The sort's cell index is 0 to 11, which may exceed the number of columns present.
            store.Sort(static_cast<TVirtualListViewColumnType>(flags % 4), input.Byte() % 12, (flags & 4) != 0,
                       (flags & 8) != 0);
            break;
        }
        case 3: {
            TVirtualListViewFilterRec filter;
            filter.Kind = input.Byte() % 3;
            filter.ColumnType = input.Byte() % 4;
            // byte % 12 is computed as an int, so subtracting 1 gives -1 to 10; a byte of 12 gives
            // -1.
            filter.CellIndex = input.Byte() % 12 - 1;
            filter.Comparison = input.Byte() % 5;
            filter.StrValue = input.Text();
            filter.IntValue = input.Int();
            store.AddFilter(filter);
            store.SetFilterOn(true);
            store.ApplyFilter();
            break;
        }
        case 4: {
            std::vector<bool> erase(static_cast<size_t>(count));
            for (size_t i = 0; i < erase.size(); ++i)
                erase[i] = (input.Byte() & 1) != 0;
            store.EraseItems(erase);
            break;
        }
        case 5: {
            const TIntArray before = SortedIDs(store);
            TIntArray selected;
            for (int32_t i = 0; i < count; ++i)
                if ((input.Byte() & 1) != 0)
                    selected.push_back(i);
            // The target is -1 to 254, reaching one below the first item and far past the last;
            // the sorted ids before and after the move must match.
            store.MoveItems(selected, static_cast<int32_t>(input.Byte()) - 1);
            if (SortedIDs(store) != before)
                Fail("rearranging lost or doubled an item");
            break;
        }
        case 6:
            // Sets item limits from 0 to 7.
            store.SetItemLimit(input.Byte() % 8);
            break;
        case 7:
            // The item index is -1 to 254 and the cell index 0 to 15, either of which may be out
            // of range.
            store.WriteCellText(static_cast<int32_t>(input.Byte()) - 1, input.Byte() % 16, input.Text());
            break;
        case 8:
            // Asks for the shown text of each row's item in every column up to one past
            // VisibleColumnCount; the texts are discarded.
            for (int32_t row = 0; row < store.RowCount(); ++row)
                for (int32_t column = 0; column <= store.VisibleColumnCount(); ++column)
                    store.ShownText(store.RowToItem(row), column, {});
            break;
        default:
            store.SetFilterOn((input.Byte() & 1) != 0);
            break;
        }
        // The invariants are checked after every operation, not only at the end.
        Check(store);
    }

    TStrArray2D exported;
    // The final table is exported, imported into a fresh store with the same columns, and exported
    // again with the same flags; the two tables must be equal.
    store.ExportToArray2D(true, true, false, exported);
    TVirtualListViewStore copy;
    AddColumns(copy, texts, ints);
    copy.ImportFromArray2D(true, true, exported, true);
    TStrArray2D again;
    copy.ExportToArray2D(true, true, false, again);
    if (again != exported)
        Fail("export and import differ");
    return 0;
}
