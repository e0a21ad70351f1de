// tests/pf/framework/devmode/featureondevmode_test.cpp - packed store fields and their layout
#include "qvpf/featureondevmode.h"

#include <gtest/gtest.h>

namespace {

using namespace Qvpf;

struct TypeCase {
  const char* name;
  uint8_t code;
  uint8_t size;
};
constexpr TypeCase kTypes[] = {{"CHAR", 0, 1},   {"SHORT", 1, 2}, {"LONG", 2, 4}, {"FLOAT", 3, 4},
                               {"DOUBLE", 4, 8}, {"BOOL", 5, 1},  {"BIT", 6, 0},  {"BYTE", 7, 1},
                               {"WORD", 8, 2},   {"DWORD", 9, 4}, {"STR", 10, 2}};

TEST(DataTypeTableTest, NamesCodesAndElementSizes) {
  for (const TypeCase& t : kTypes) {
    const DataTypeInfo* row = FindDataType(t.name);
    ASSERT_NE(row, nullptr) << t.name;
    EXPECT_EQ(row->code, t.code) << t.name;
    EXPECT_EQ(row->elementSize, t.size) << t.name;
    EXPECT_EQ(DataTypeOf(t.code), row);
  }
  EXPECT_EQ(FindDataType("INT"), nullptr);
  EXPECT_EQ(DataTypeOf(11), nullptr);
}

}  // namespace
