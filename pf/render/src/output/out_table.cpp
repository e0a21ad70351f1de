// pf/render/src/output/out_table.cpp - tables of fixed-size entries that grow by a step
// The page tables of the output stream are kept in these.

#include "qvrender/rm_output.h"

#include "win/memory.h"

#include <cstring>

using Qvpf::GrowableTable;

int TableAlloc(GrowableTable* table, WORD entrySize, WORD count) {
  if (table == nullptr || count == 0) return -1;
  void* data = GlobalAlloc(GPTR, SIZE_T(entrySize) * count);
  if (data == nullptr) {
    *table = GrowableTable{};
    return -1;
  }
  *table = GrowableTable{count, entrySize, count, data};
  return 0;
}

int TableGrow(GrowableTable* table) {
  if (table == nullptr || table->data == nullptr) return -1;
  const DWORD count = DWORD(table->capacity) + table->growBy;
  if (table->growBy == 0 || count > 0xFFFF) return -1;  // the count is 16-bit
  void* data = GlobalAlloc(GPTR, SIZE_T(count) * table->entrySize);
  if (data == nullptr) return -1;
  std::memcpy(data, table->data, SIZE_T(table->capacity) * table->entrySize);
  GlobalFree(table->data);
  table->data = data;
  table->capacity = static_cast<WORD>(count);
  return 0;
}

void TableFree(GrowableTable* table) {
  if (table == nullptr) return;
  if (table->data != nullptr) GlobalFree(table->data);
  *table = GrowableTable{};
}
