// tests/wia/scanuiext/initialize_test.cpp - CShellExt::Initialize and AddPages

#include "scanuiext_fixture.h"

#include "host/propsheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using qvtest::kSampleScanner;
using qvtest::kShellExtClass;

// Checks which selections IShellExtInit::Initialize accepts and what AddPages does before and
// after it has succeeded. Each InitCase sets the simulated administrator right, the still-image
// faults and the scanner's root item, and one parameterized test feeds its names to a new object
// through a WIAItemNames data object. The other tests pass unusable data objects, then follow who
// keeps the pages and the module alive. References must be given back before a test ends, because
// the fixture's TearDown expects the module to be unloadable.
struct InitCase {
  const char* name;
  std::vector<std::u16string> names;  ///< the selection
  bool truncated;                     ///< the list without its ending empty string
  bool admin;
  host::StiFaults faults;
  LONG rootType;
  HRESULT expected;
};

// NoRootItem uses the same flags without WiaItemTypeRoot, so its E_FAIL hangs on that one bit.
const LONG kRoot = WiaItemTypeRoot | WiaItemTypeFolder | WiaItemTypeDevice;

std::vector<InitCase> initCases() {
  std::vector<InitCase> cases = {
      {"TheSampleScanner", {kSampleScanner}, false, true, {}, kRoot, S_OK},
      {"ColonsAroundTheName",
       {std::u16string(u":") + kSampleScanner + u"::"},
       false,
       true,
       {},
       kRoot,
       S_OK},
      {"TwoPiecesGiveNoDevice",
       {std::u16string(kSampleScanner) + u":Other"},
       false,
       true,
       {},
       kRoot,
       E_FAIL},
      {"TwoDevices",
       {kSampleScanner, u"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0001"},
       false,
       true,
       {},
       kRoot,
       E_FAIL},
      {"NoDevice", {}, false, true, {}, kRoot, E_FAIL},
      {"UnknownDevice",
       {u"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0009"},
       false,
       true,
       {},
       kRoot,
       E_FAIL},
      {"ListWithoutItsEnd", {kSampleScanner}, true, true, {}, kRoot, E_FAIL},
      {"NotAnAdministrator", {kSampleScanner}, false, false, {}, kRoot, E_FAIL},
      {"NoStillImageObject", {kSampleScanner}, false, true, {}, kRoot, E_FAIL},
      {"NoRootItem",
       {kSampleScanner},
       false,
       true,
       {},
       WiaItemTypeFolder | WiaItemTypeDevice,
       E_FAIL},
  };
  // Index 8 is NoStillImageObject, counting from 0; a row inserted above it would move the fault
  // to another case.
  cases[8].faults.create = E_OUTOFMEMORY;
  return cases;
}

class InitializeTest : public qvtest::ScanuiextTest,
                       public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitializeTest, AnswersForTheSelection) {
  const InitCase& c = GetParam();
  host::setUserIsAdmin(c.admin);
  host::setStiFaults(c.faults);
  // Works on a copy of the scanner that SetUp added, so that only its root item type is changed.
  auto device = *host::stiDevice(kSampleScanner);
  device.rootItemType = c.rootType;
  host::addStiDevice(device);
  auto bytes = host::itemNamesList(c.names);
  // Two bytes are one UTF-16 zero: the last name keeps its own terminator, but the list loses the
  // one that closes it.
  if (c.truncated) bytes.resize(bytes.size() - 2);  // the ending empty string
  IDataObject* data = host::makeDataObject(u"WIAItemNames", bytes);
  IShellExtInit* init = create<IShellExtInit>(kShellExtClass, IID_IShellExtInit);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->Initialize(nullptr, data, nullptr), c.expected);
  init->Release();
  data->Release();
}

INSTANTIATE_TEST_SUITE_P(Selections, InitializeTest, ::testing::ValuesIn(initCases()),
                         [](const auto& i) { return std::string(i.param.name); });

class ShellExtTest : public qvtest::ScanuiextTest {};

TEST_F(ShellExtTest, RefusesANullDataObjectAndOneWithoutNames) {
  IShellExtInit* init = create<IShellExtInit>(kShellExtClass, IID_IShellExtInit);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), E_INVALIDARG);
  // The names are valid but offered under another format name, so the refusal comes from the
  // missing WIAItemNames format.
  IDataObject* other =
      host::makeDataObject(u"Shell IDList Array", host::itemNamesList({kSampleScanner}));
  EXPECT_EQ(init->Initialize(nullptr, other, nullptr), E_FAIL);
  other->Release();
  // Here the format name is right and the data object is set to fail; Initialize is expected to
  // answer E_FAIL, not to pass on E_OUTOFMEMORY.
  IDataObject* failing =
      host::makeDataObject(u"WIAItemNames", host::itemNamesList({kSampleScanner}), E_OUTOFMEMORY);
  EXPECT_EQ(init->Initialize(nullptr, failing, nullptr), E_FAIL);
  failing->Release();
  init->Release();
}

BOOL CALLBACK keepPage(HPROPSHEETPAGE page, LPARAM lp);

TEST_F(ShellExtTest, AddsNoPagesBeforeASuccessfulInitialize) {
  IShellPropSheetExt* ext = create<IShellPropSheetExt>(kShellExtClass, IID_IShellPropSheetExt);
  ASSERT_NE(ext, nullptr);
  std::vector<HPROPSHEETPAGE> pages;
  EXPECT_EQ(ext->AddPages(keepPage, reinterpret_cast<LPARAM>(&pages)), E_FAIL);
  EXPECT_TRUE(pages.empty());
  ext->Release();
}

// Accepts the page: lp carries the address of the caller's vector, and whoever collects the
// handles must destroy them.
BOOL CALLBACK keepPage(HPROPSHEETPAGE page, LPARAM lp) {
  reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(lp)->push_back(page);
  return TRUE;
}
BOOL CALLBACK refusePage(HPROPSHEETPAGE, LPARAM) { return FALSE; }

TEST_F(ShellExtTest, AddsTwoPagesThatHoldTheObjectUntilReleased) {
  IDataObject* data = host::makeDataObject(u"WIAItemNames", host::itemNamesList({kSampleScanner}));
  IShellExtInit* init = create<IShellExtInit>(kShellExtClass, IID_IShellExtInit);
  ASSERT_EQ(init->Initialize(nullptr, data, nullptr), S_OK);
  data->Release();
  IShellPropSheetExt* ext = nullptr;
  ASSERT_EQ(init->QueryInterface(IID_IShellPropSheetExt, reinterpret_cast<void**>(&ext)), S_OK);
  init->Release();

  // Refused pages are destroyed at once and hold nothing.
  EXPECT_EQ(ext->AddPages(refusePage, 0), E_FAIL);
  std::vector<HPROPSHEETPAGE> pages;
  // E_FAIL comes back even though both pages were taken, so the page count and not the result
  // tells whether they were added.
  EXPECT_EQ(ext->AddPages(keepPage, reinterpret_cast<LPARAM>(&pages)), E_FAIL);
  ASSERT_EQ(pages.size(), 2u);
  ext->Release();
  EXPECT_EQ(canUnloadNow(), S_FALSE);  // the pages keep the object
  // The pages go one at a time: with one left the module must still refuse to unload, and TearDown
  // checks that the second frees it.
  EXPECT_TRUE(DestroyPropertySheetPage(pages[0]));
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  EXPECT_TRUE(DestroyPropertySheetPage(pages[1]));
  // TearDown: unloadable, the still-image object and the root item released.
}

}  // namespace
