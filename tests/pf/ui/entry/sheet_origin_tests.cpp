// tests/pf/ui/entry/sheet_origin_tests.cpp - the sheets the core opens from each origin, as
// the UI plug-in's sheet information classifies them
// The platform tests' UI plug-in keeps the flags the core gave its sheet ("SheetFlags" of
// HKEY_CURRENT_USER\Software\QvTestLib); the sheet information is made over them while the
// sheet shows, and classifies its owner.

#ifdef QV_TEST_UI_PLUGIN

#include "host/printui.h"
#include "host/propsheet.h"
#include "host/sample_device.h"
#include "qvui/controls/systemuiinfo.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>

namespace {

DWORD sheetFlags() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\QvTestLib", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return 0xFFFFFFFF;
  WCHAR text[16] = {};
  DWORD size = sizeof text - sizeof(WCHAR), type = 0;
  const LSTATUS status =
      RegQueryValueExW(key, u"SheetFlags", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return 0xFFFFFFFF;
  DWORD value = 0;
  for (const WCHAR* p = text; *p >= u'0' && *p <= u'9'; ++p) value = value * 10 + (*p - u'0');
  return value;
}

struct OriginCase {
  const char* name;
  host::SheetOrigin origin;
  int expected;  // 0 printer properties, 1 printing defaults, 2 user preferences, 3 application
};
const OriginCase kOrigins[] = {
    {"PrinterProperties", host::SheetOrigin::PrinterProperties, 0},
    {"PrintingDefaults", host::SheetOrigin::PrintingDefaults, 1},
    {"PrintingPreferences", host::SheetOrigin::PrintingPreferences, 2},
    {"Application", host::SheetOrigin::Application, 3},
};

class SheetOriginTest : public ::testing::TestWithParam<OriginCase> {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_TEST_UI_PLUGIN).empty());
  }
};

TEST_P(SheetOriginTest, SheetInformationTellsTheOriginsApart) {
  const OriginCase& c = GetParam();
  const bool device = c.origin == host::SheetOrigin::PrinterProperties;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr));
  int origin = -1;
  bool mayChange = false;
  host::scriptSheet([&](HWND sheet) {
    OEMUIPSPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = printer;
    param.dwFlags = sheetFlags();
    Qvpf::CSystemUIInfo info(nullptr, &param, nullptr,
                             device ? Qvpf::kSheetKindDevice : Qvpf::kSheetKindDocument);
    origin = info.GetSheetOrigin(GetParent(sheet), nullptr);
    mayChange = info.MayChangeSettings();
    host::clickSheetButton(sheet, IDCANCEL);
  });
  const LONG answer = host::openSettingsSheet(host::kSamplePrinterName, c.origin);
  ClosePrinter(printer);
  EXPECT_EQ(answer, device ? TRUE : IDCANCEL);
  EXPECT_EQ(origin, c.expected);
  EXPECT_TRUE(mayChange);
}
INSTANTIATE_TEST_SUITE_P(Origins, SheetOriginTest, ::testing::ValuesIn(kOrigins),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

#endif  // QV_TEST_UI_PLUGIN
