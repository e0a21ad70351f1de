// tests/pf/support/numedit_bench.h - the number-box bench: dialog 1560 and its items
// The control bench over the number-box bench's dialog with the user's decimal separator
// seeded as a sheet seeds it (the locale's LOCALE_SDECIMAL as "DecimalComma"; German, a
// comma, unless a test asks for another locale), and the two decimal spin boxes as the
// name tables of the screens make them: the shift with 1 place of scale 10 and the margin
// with 0 places of scale 10, both following the unit.
#pragma once

#include "control_bench.h"

#include "qvui/controls/numeditbox.h"
#include "win/system.h"

#include "host/system.h"

#include <string>

namespace pftest {

inline constexpr int kNumBench = 1560;
inline constexpr int kNumCopiesLabel = 1561, kNumCopies = 1562, kNumSheetsLabel = 1563,
                     kNumSheets = 1564, kNumSheetsSpin = 1565, kNumShiftLabel = 1566,
                     kNumShift = 1567, kNumShiftSpin = 1568, kNumMarginLabel = 1569,
                     kNumMargin = 1570, kNumMarginSpin = 1571;
inline constexpr LCID kGermanLocale = 0x0407;
inline constexpr LCID kUsLocale = 0x0409;

class NumEditBenchTest : public ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    SeedDecimalSeparator(kGermanLocale);
    MakeSheet(Qvpf::kSheetKindDocument, true, kNumBench);
  }
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }
  /// The user's locale becomes \p locale and its decimal separator "DecimalComma".
  void SeedDecimalSeparator(LCID locale) {
    host::setUserLocale(locale);
    WCHAR text[8] = {};
    ASSERT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 8), 2);
    ASSERT_EQ(m_data.SetOptionWide("DecimalComma", text), S_OK);
  }
  Qvpf::CSpinEditBox_Decimal* AddShift() {
    return Add<Qvpf::CSpinEditBox_Decimal>("SPN_D908_Shift", int16_t{1}, 10, true);
  }
  Qvpf::CSpinEditBox_Decimal* AddMargin() {
    return Add<Qvpf::CSpinEditBox_Decimal>("SPN_D908_Margin", int16_t{0}, 10, true);
  }
  HWND Item(int id) { return m_screen->Item(id); }
  std::u16string Text(int id) { return m_screen->ItemText(id); }
  /// The up-down's range as UDM_GETRANGE32 gives it.
  std::pair<int, int> SpinRange(int id) {
    int low = 0, high = 0;
    SendMessageW(Item(id), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                 reinterpret_cast<LPARAM>(&high));
    return {low, high};
  }
};

}  // namespace pftest
