// tests/platform/core_ui_test.cpp - the recording core UI (IPrintCoreUI2)

#include "host/printcore.h"
#include "win/error.h"

#include <gtest/gtest.h>

namespace core_ui_test {

// Drives the recording core UI through its COM interface. SetOptions answers S_OK with no conflict
// until it is scripted, then gives the scripted HRESULT and result code, and keeps each call's
// arguments for reading back afterwards. GetOptions and EnumFeatures answer E_NOTIMPL.
TEST(CoreUITest, RecordsSetOptionsAndAnswersAsScripted) {
  host::resetAll();
  IPrintCoreUI2* ui = host::createRecordingCoreUI();
  ASSERT_NE(ui, nullptr);
  OEMUIOBJ object{sizeof(OEMUIOBJ), nullptr};
  const char list[] = "Duplex\0None\0";  // with the literal's zero: the closing zero
  DWORD result = 99;
  EXPECT_EQ(ui->SetOptions(&object, SETOPTIONS_FLAG_KEEP_CONFLICT, list, sizeof(list), &result),
            S_OK);
  EXPECT_EQ(result, SETOPTION_RESULT_NO_CONFLICT);
  host::scriptCoreUISetOptions(ui, E_FAIL, SETOPTION_RESULT_CONFLICT_REMAINED);
  EXPECT_EQ(ui->SetOptions(&object, SETOPTIONS_FLAG_RESOLVE_CONFLICT, list, 7, &result), E_FAIL);
  EXPECT_EQ(result, SETOPTION_RESULT_CONFLICT_REMAINED);
  // A null result pointer is accepted: the scripted failure still comes back, and this call is the
  // third one counted below.
  EXPECT_EQ(ui->SetOptions(&object, 0, list, 7, nullptr), E_FAIL);

  const auto calls = host::coreUISetOptionsCalls(ui);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].object, &object);
  EXPECT_EQ(calls[0].flags, SETOPTIONS_FLAG_KEEP_CONFLICT);
  // 7 units for "Duplex" with its zero, 5 for "None" with its zero, 1 for the closing zero.
  EXPECT_EQ(calls[0].size, 13u);
  EXPECT_EQ(calls[0].bytes, std::vector<uint8_t>(list, list + 13));
  EXPECT_EQ(calls[1].flags, SETOPTIONS_FLAG_RESOLVE_CONFLICT);
  EXPECT_EQ(calls[1].bytes, std::vector<uint8_t>(list, list + 7));

  DWORD needed = 0;
  EXPECT_EQ(ui->GetOptions(&object, 0, nullptr, 0, nullptr, 0, &needed), E_NOTIMPL);
  EXPECT_EQ(ui->EnumFeatures(&object, 0, nullptr, 0, &needed), E_NOTIMPL);
  void* same = nullptr;
  EXPECT_EQ(ui->QueryInterface(IID_IPrintCoreUI2, &same), S_OK);
  EXPECT_EQ(same, ui);
  // QueryInterface added a reference; without this Release the final one could not reach 0.
  static_cast<IUnknown*>(same)->Release();
  EXPECT_EQ(ui->Release(), 0u);
}

}  // namespace core_ui_test
