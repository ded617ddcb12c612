// Tables of named set records whose removed records are parked right behind the live
// ones, so that an undo can take them back in their old order: the parking of the
// records not kept and the restoring by their numbers.
#pragma once

#include <cstdint>

// From the last record to the first, every record for which keep(record, position) is
// false leaves the live run and is parked in the slot at the new count; both runs keep
// their order. Returns the new live count.
template <typename T, typename Keep>
int32_t parkUnkeptRecords(T** slots, int32_t count, Keep keep) {
    for (int32_t i = count - 1; i >= 0; --i) {
        T* record = slots[i];
        if (keep(record, i)) continue;
        for (int32_t k = i; k < count - 1; ++k) slots[k] = slots[k + 1];
        --count;
        slots[count] = record;
    }
    return count;
}

// The live count becomes the number of filled slots from the start (within the
// capacity); then, for each position j, the record numbered j moves back to j, the
// records between moving up one slot. Returns the new count.
template <typename T, typename Number>
int32_t restoreNumberedOrder(T** slots, int32_t capacity, Number T::*number) {
    int32_t count = 0;
    while (slots && count < capacity && slots[count]) ++count;
    for (int32_t j = 0; j < count; ++j) {
        int32_t found = -1;
        for (int32_t i = j; i < count && found < 0; ++i)
            if (slots[i]->*number == j) found = i;
        if (found <= j) continue;
        T* moved = slots[found];
        for (int32_t i = found; i > j; --i) slots[i] = slots[i - 1];
        slots[j] = moved;
    }
    return count;
}
