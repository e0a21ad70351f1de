// tests/pf/render/entry/rm_access_test.cpp - the render module's utilities over the sample
// printer

#include "render_test_base.h"

#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/vnf_cache.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/rm_access.h"

#include "host/system.h"
#include "win/error.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/registry.h"
#include "win/system.h"

#include <cstring>
#include <string>

namespace {

using rendertest::RenderTest;

// Sets up one piece of host state at a time, such as the locale, the command line or a printer
// data value, then calls a render module helper and compares its result. The country tests start
// their outputs at 9, a value that is never expected, so a call that succeeds without writing is
// noticed. The resource library tests share the fixture's printer, and the loaded module is held
// outside the PDEV with a use count, so each successful load needs its own release.
class RmAccessTest : public RenderTest {};

TEST_F(RmAccessTest, CountryTablesForChina) {
  host::setLocaleInfo(LOCALE_ICOUNTRY, u"86");
  BYTE a = 9;
  ASSERT_TRUE(RmGetCountryValueA(&a, false));
  EXPECT_EQ(a, 2);
  ASSERT_TRUE(RmGetCountryValueA(&a, true));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(RmGetCountryValueB(), 1);
  DWORD cls = 9;
  ASSERT_TRUE(RmGetCountryClass(&cls));
  EXPECT_EQ(cls, 1u);
}

TEST_F(RmAccessTest, CountryValueAAndClassByCode) {
  struct Case {
    const char16_t* code;
    BYTE a;
    BYTE mapped;
    DWORD cls;
  };
  // The flag changes some values only: 3 becomes 0, while 4 and 1 stay. The class is looked up
  // separately, as 999 shows with value 0 but class 1. The neighbours 593 and 594 mark an edge,
  // the first giving 3 and the second 0.
  for (const Case& c : {Case{u"1", 4, 4, 0}, Case{u"55", 3, 0, 1}, Case{u"52", 3, 0, 0},
                        Case{u"81", 1, 1, 1}, Case{u"593", 3, 0, 1}, Case{u"594", 0, 0, 0},
                        Case{u"999", 0, 0, 1}}) {
    SCOPED_TRACE(host::toUtf8(c.code));
    host::setLocaleInfo(LOCALE_ICOUNTRY, c.code);
    BYTE a = 9;
    ASSERT_TRUE(RmGetCountryValueA(&a, false));
    EXPECT_EQ(a, c.a);
    ASSERT_TRUE(RmGetCountryValueA(&a, true));
    EXPECT_EQ(a, c.mapped);
    DWORD cls = 9;
    ASSERT_TRUE(RmGetCountryClass(&cls));
    EXPECT_EQ(cls, c.cls);
  }
}

TEST_F(RmAccessTest, CapabilitiesAlwaysAndNeverSupportedWithoutADescription) {
  // A null description still gets an answer: the first two codes are supported regardless, and the
  // rest, including the arbitrary 0x12345, are not.
  EXPECT_TRUE(RmIsCapabilitySupported(nullptr, 0x10000));
  EXPECT_TRUE(RmIsCapabilitySupported(nullptr, 0x40000));
  EXPECT_FALSE(RmIsCapabilitySupported(nullptr, 0x2000));
  EXPECT_FALSE(RmIsCapabilitySupported(nullptr, 0x400));
  EXPECT_FALSE(RmIsCapabilitySupported(nullptr, 0x12345));
}

TEST_F(RmAccessTest, ScrambledPasswordFitsSixteenCharactersOrIsRefused) {
  // Sixteen characters and the terminating null. The lengths fit four output characters per
  // started group of three: 12 give 16, 4 give 8, and 13 would need 20.
  char out[17];
  ASSERT_EQ(RmScramblePassword("123456789012", out), 1);
  EXPECT_EQ(std::strlen(out), 16u);
  // Filling the buffer first proves that the refused call itself leaves an empty string.
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(RmScramblePassword("1234567890123", out), 0);
  EXPECT_EQ(out[0], 0);
  ASSERT_EQ(RmScramblePassword("1234", out), 1);
  EXPECT_EQ(std::strlen(out), 8u);
}

TEST_F(RmAccessTest, ProcessFileNameAndDebugLogFolder) {
  host::setCommandLine(u"\"C:\\Program Files\\Office\\WINWORD.EXE\" /n doc.docx");
  LPWSTR name = RmGetProcessFileName();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"WINWORD.EXE");
  // The returned name is allocated for the caller, who has to free it.
  GlobalFree(name);

  WCHAR folder[MAX_PATH] = {};
  ASSERT_EQ(RmEnsureDebugLogFolder(folder), 1);
  EXPECT_EQ(std::u16string(folder), u"C:\\DEBUG_LOG\\WIN2000");
  EXPECT_NE(GetFileAttributesW(folder), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(RmEnsureDebugLogFolder(folder), 1);  // already there
}

TEST_F(RmAccessTest, ResourceLibraryNameIsABareFileNameFromPrinterData) {
  Qvpf::COemPDEVUni pdev;
  pdev.m_printer = m_printer;
  // The size is in bytes and counts the terminating null: 13 characters give (13 + 1) * 2 = 28.
  auto set = [&](const std::u16string& v) {
    ASSERT_EQ(SetPrinterDataExW(m_printer, u"PrinterDriverData", u"ResourseStringdll", REG_SZ,
                                reinterpret_cast<const BYTE*>(v.c_str()),
                                static_cast<DWORD>((v.size() + 1) * 2)),
              ERROR_SUCCESS);
  };
  WCHAR name[MAX_PATH] = {};
  set(u"tq7140res.dll");
  ASSERT_EQ(PdevGetResourceDllName(&pdev, name), 1);
  EXPECT_EQ(std::u16string(name), u"tq7140res.dll");
  // Loaded as a data file from the plug-in folder, one use per load.
  RmLoadResourceModule(&pdev);
  HMODULE loaded = RmGetResourceModule();
  ASSERT_NE(loaded, nullptr);
  RmLoadResourceModule(&pdev);
  RmReleaseResourceModule();
  // Two loads less one release leave one use, so the handle must survive until the second release.
  EXPECT_EQ(RmGetResourceModule(), loaded);
  RmReleaseResourceModule();
  EXPECT_EQ(RmGetResourceModule(), nullptr);
  // Any path part makes the name unacceptable, whether parent folders, a drive or a forward slash,
  // and loading then leaves no module.
  for (const char16_t* bad : {u"..\\..\\evil.dll", u"C:\\evil.dll", u"sub/evil.dll"}) {
    set(bad);
    EXPECT_EQ(PdevGetResourceDllName(&pdev, name), 0) << host::toUtf8(bad);
    RmLoadResourceModule(&pdev);
    EXPECT_EQ(RmGetResourceModule(), nullptr);
  }
}

TEST_F(RmAccessTest, ResourceLibraryNameFromTheDescriptionIsWrittenBack) {
  Qvpf::COemPDEVUni pdev;
  pdev.m_printer = m_printer;
  WCHAR name[MAX_PATH] = {};
  EXPECT_EQ(PdevGetResourceDllName(&pdev, name), 0);  // no description
  pdev.m_description = Qvpf::CVNFSingleton::GetInstance()->Get(m_printer);
  ASSERT_NE(pdev.m_description, nullptr);
  ASSERT_EQ(PdevGetResourceDllName(&pdev, name), 1);
  EXPECT_NE(name[0], 0);
  WCHAR stored[MAX_PATH] = {};
  DWORD type = 0, needed = 0;
  // Reading the value directly shows that the lookup stored the name it took from the description.
  ASSERT_EQ(GetPrinterDataExW(m_printer, u"PrinterDriverData", u"ResourseStringdll", &type,
                              reinterpret_cast<LPBYTE>(stored), sizeof stored, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(stored), std::u16string(name));

}

}  // namespace
