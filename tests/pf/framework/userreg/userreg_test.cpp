// tests/pf/framework/userreg/userreg_test.cpp - per-user registry store

#include "qvpf/userreg.h"

#include "host/registry.h"
#include "host/spooler.h"
#include "qvpf/printerdata.h"
#include "sample_printer.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace userreg_test {

using namespace Qvpf;
using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::u16string>;

// The sample description's "*RegSubKey:" is "Ravelline\TQ7140".
constexpr char16_t kDriverKey[] = u"Software\\Ravelline\\TQ7140";

// Checks the per-user store, which keeps each printer's settings under the driver's key in a
// sub-key named by the printer's unique id. The id lives with the printer as "PRNID" and is made
// on first request; the first write for a printer then creates its key, records the printer's
// attributes as the default value and purges keys of local printers that are gone. Order therefore
// matters: asking for the id, or writing once, changes what later calls do. The helpers plant
// foreign keys and a second printer through the host, so the purge has something to judge.
class UserRegTest : public pftest::SamplePrinterTest {
 protected:
  // Not a plain getter: the first call creates "PRNID" for the sample printer. Tests about a
  // printer without an id must not call it, nor printerKey, which uses it.
  std::u16string id() {
    std::u16string text;
    EXPECT_TRUE(GetPrinterUniqueId(m_printer, &text));
    return text;
  }
  std::u16string printerKey() { return std::u16string(kDriverKey) + u"\\" + id(); }
  /// A stored printer key with \p attributes as its default value (none for -1).
  static void storeKey(std::u16string_view printerId, int64_t attributes) {
    // Only the low 16 bits of the attributes are stored, which is enough for the local (0x40) and
    // network (0x10) flags the purge tests use.
    const std::u16string path = std::u16string(kDriverKey) + u"\\" + std::u16string(printerId);
    if (attributes >= 0)
      host::setRegValue(HKEY_CURRENT_USER, path, u"", REG_BINARY,
                        {uint8_t(attributes), uint8_t(attributes >> 8), 0, 0});
    // Writing a value below NonDev makes the printer key exist even when no default value was
    // stored, and gives it a sub-key that a deletion must remove too.
    host::setRegString(HKEY_CURRENT_USER, path + u"\\NonDev", u"Duplex", u"On");
  }
  static bool stored(std::u16string_view printerId) {
    return host::regKeyExists(HKEY_CURRENT_USER,
                              std::u16string(kDriverKey) + u"\\" + std::u16string(printerId));
  }
  /// Adds a second local printer, with \p printerId as its "PRNID" unless empty.
  static void addOtherPrinter(std::u16string_view printerId) {
    host::PrinterSetup s;
    s.name = u"Other";
    s.driverName = host::kSampleDriverName;
    s.driverFolder = host::kDriverFolder;
    host::addPrinter(s);
    // With an empty id the printer is installed but has no "PRNID", the case in which the purge
    // must hold back.
    if (!printerId.empty())
      host::setRegString(HKEY_LOCAL_MACHINE,
                         host::printerKeyPath(u"Other") + u"\\PrinterDriverData", u"PRNID",
                         printerId);
  }
};

TEST_F(UserRegTest, PathsUseTheDriverKeyAndThePrinterId) {
  std::u16string path = u"untouched";
  ASSERT_TRUE(GetUserPrinterRegPath(m_printer, path));
  // "PRNID" was created on first use: driver name, ":" and a 36-character UUID.
  const std::u16string printerId = id();
  // The prefix is 21 characters: 9 + 1 + 6 + 1 + 3 for the driver name, and the colon.
  EXPECT_EQ(printerId.substr(0, 21), u"Ravelline TQ7140 PCL:");
  EXPECT_EQ(printerId.size(), 21u + 36u);
  EXPECT_EQ(path, std::u16string(kDriverKey) + u"\\" + printerId);
  EXPECT_EQ(GetFavoritesRegPath(m_printer), path + u"\\Favorite");
  // A favourite's name becomes four hex digits for each UTF-16 unit: 'A' is 0041 and '4' is 0034.
  // So a name containing a backslash cannot split into nested keys.
  EXPECT_EQ(GetFavoriteRegSubKey(u"A4"), u"Favorite\\00410034");
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, path));  // paths make no keys
}

TEST_F(UserRegTest, FirstWriteCreatesTheKeyWithTheAttributesAndPurges) {
  storeKey(u"Gone:1", PRINTER_ATTRIBUTE_LOCAL);    // a deleted local printer
  storeKey(u"Conn:2", PRINTER_ATTRIBUTE_NETWORK);  // a printer connection
  storeKey(u"Bare:3", -1);                         // no default value
  // This first write creates the sample printer's key, and that is what sets off the purge of the
  // three keys above.
  ASSERT_TRUE(WriteUserRegString(m_printer, u"NonDev", u"Duplex", u"On"));

  const auto def = host::regValue(HKEY_CURRENT_USER, printerKey(), u"");
  ASSERT_TRUE(def.has_value());
  EXPECT_EQ(def->type, REG_BINARY);
  const DWORD attributes = host::printer(host::kSamplePrinterName)->attributes;
  EXPECT_EQ(def->data, (Bytes{uint8_t(attributes), uint8_t(attributes >> 8),
                              uint8_t(attributes >> 16), uint8_t(attributes >> 24)}));
  EXPECT_EQ(host::regString(HKEY_CURRENT_USER, printerKey() + u"\\NonDev", u"Duplex"), u"On");
  // Of the three, only the key marked local with no installed printer goes. Connections are kept,
  // and so is a key without attributes, since nothing shows it was local.
  EXPECT_FALSE(stored(u"Gone:1"));
  EXPECT_TRUE(stored(u"Conn:2"));
  EXPECT_TRUE(stored(u"Bare:3"));

  // The key exists now: a later write runs no purge.
  storeKey(u"Gone:4", PRINTER_ATTRIBUTE_LOCAL);
  // Writes to another sub-key, yet the printer key itself exists, so Gone:4 survives although it
  // is as stale as Gone:1 was.
  ASSERT_TRUE(WriteUserRegDword(m_printer, u"QMBInfo", u"QMBInfoSize", 3));
  EXPECT_TRUE(stored(u"Gone:4"));
}

TEST_F(UserRegTest, PurgeKeepsInstalledPrintersAndStopsOnUnknownIds) {
  storeKey(u"Other:1", PRINTER_ATTRIBUTE_LOCAL);
  storeKey(u"Gone:1", PRINTER_ATTRIBUTE_LOCAL);
  addOtherPrinter(u"Other:1");
  // Called for its side effect: without "PRNID" on the sample printer, the purge would have a
  // local printer it cannot match, the case tested below.
  id();  // the sample printer has its id as well
  PurgeStaleUserPrinterKeys(m_printer);
  EXPECT_TRUE(stored(u"Other:1"));
  EXPECT_FALSE(stored(u"Gone:1"));

  // A local printer without "PRNID" could own any key: nothing is purged.
  ClosePrinter(m_printer);
  // Starts over with a fresh device, as both ids were set above. The old handle is closed first
  // and m_printer is opened again, because the calls below go through it.
  host::resetAll();
  host::installSampleDevice();
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
  storeKey(u"Gone:1", PRINTER_ATTRIBUTE_LOCAL);
  addOtherPrinter(u"");
  // An empty sub-key name means the printer key itself. This is again a first write, so it would
  // purge Gone:1 if the other printer had an id.
  ASSERT_TRUE(WriteUserRegString(m_printer, u"", u"Seen", u"1"));
  EXPECT_TRUE(stored(u"Gone:1"));
  EXPECT_TRUE(host::regKeyExists(HKEY_CURRENT_USER, printerKey()));
}

TEST_F(UserRegTest, TypedHelpersFollowTheTypeRules) {
  ASSERT_TRUE(WriteUserRegDword(m_printer, u"Printer Bidi", u"PollingInterval", 30));
  ASSERT_TRUE(WriteUserRegString(m_printer, u"Printer Bidi", u"Long", u"ab"));
  ASSERT_TRUE(WriteUserRegString(m_printer, u"Printer Bidi", u"Short", u"a"));
  std::u16string text;
  EXPECT_FALSE(ReadUserRegString(m_printer, u"Printer Bidi", u"PollingInterval", text));
  DWORD v = 0;
  // "ab" with its terminator takes 6 bytes, too many for a DWORD; "a" takes 4 and is accepted
  // whatever its type.
  EXPECT_FALSE(ReadUserRegDword(m_printer, u"Printer Bidi", u"Long", v));
  EXPECT_TRUE(ReadUserRegDword(m_printer, u"Printer Bidi", u"Short", v));
  EXPECT_TRUE(ReadUserRegDword(m_printer, u"Printer Bidi", u"PollingInterval", v));
  EXPECT_EQ(v, 30u);

  ASSERT_TRUE(WriteUserRegBinary(m_printer, u"QMBInfo", u"QMBInfo", {1, 2, 3}));
  ASSERT_TRUE(WriteUserRegBinary(m_printer, u"QMBInfo", u"Empty", {}));
  // The 9 shows that this read adds to the vector rather than replacing its content, so a caller
  // reusing a vector must clear it first.
  std::vector<BYTE> bytes{9};
  ASSERT_TRUE(ReadUserRegBinary(m_printer, u"QMBInfo", u"QMBInfo", bytes));
  EXPECT_EQ(bytes, (std::vector<BYTE>{1, 2, 3, 9}));  // inserted at the start
  // An empty value counts as a failed read here.
  EXPECT_FALSE(ReadUserRegBinary(m_printer, u"QMBInfo", u"Empty", bytes));
  DWORD size = 77;
  // The allocating read does tell the cases apart: an empty value gives a non-null pointer with
  // size 0, and null is left for failures such as the wrong type below.
  auto empty = ReadUserRegBinaryAlloc(m_printer, u"QMBInfo", u"Empty", size);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(ReadUserRegBinaryAlloc(m_printer, u"Printer Bidi", u"Long", size), nullptr);
  auto three = ReadUserRegBinaryAlloc(m_printer, u"QMBInfo", u"QMBInfo", size);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(Bytes(three.get(), three.get() + size), (Bytes{1, 2, 3}));
  const BYTE raw[] = {5, 6};
  ASSERT_TRUE(WriteUserRegBytes(m_printer, u"", u"Raw", raw, 2));
  EXPECT_EQ(host::regValue(HKEY_CURRENT_USER, printerKey(), u"Raw")->data, (Bytes{5, 6}));

  ASSERT_TRUE(
      WriteUserRegMultiString(m_printer, u"DriverSettings\\DeviceOptions", u"List", {u"x", u"y"}));
  Strings list;
  ASSERT_TRUE(ReadUserRegMultiString(m_printer, u"DriverSettings\\DeviceOptions", u"List", list));
  EXPECT_EQ(list, (Strings{u"x", u"y"}));
  EXPECT_TRUE(DeleteUserRegValue(m_printer, u"Printer Bidi", u"Long"));
  EXPECT_FALSE(ReadUserRegString(m_printer, u"Printer Bidi", u"Long", text));
}

TEST_F(UserRegTest, ReadsMakeNoKey) {
  std::u16string text;
  EXPECT_FALSE(ReadUserRegString(m_printer, u"NonDev", u"Duplex", text));
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, printerKey()));
  // With no printer key there is nothing to delete, and the call reports false instead of creating
  // one.
  EXPECT_FALSE(DeleteUserRegValue(m_printer, u"NonDev", u"Duplex"));
}

TEST_F(UserRegTest, DeletedPrinterLosesItsKeyAndWarningValues) {
  const std::u16string dontShow =
      u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";
  ASSERT_TRUE(WriteUserRegString(m_printer, u"NonDev", u"Duplex", u"On"));
  // Two warning values belong to a printer, one named by its id and one with IsInitialized
  // appended. Another stands for a different printer and must survive.
  host::setRegString(HKEY_CURRENT_USER, dontShow, id(), u"Yes");
  host::setRegString(HKEY_CURRENT_USER, dontShow, id() + u"IsInitialized", u"Yes");
  host::setRegString(HKEY_CURRENT_USER, dontShow, u"Another", u"Yes");
  // Taken before the deletion, so the later checks look at the very path the write created.
  const std::u16string key = printerKey();
  EXPECT_TRUE(DeleteUserPrinterData(m_printer));
  EXPECT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, key));
  EXPECT_EQ(host::regValueNames(HKEY_CURRENT_USER, dontShow), (Strings{u"Another"}));

  // The key of a printer connection stays, and so do its warning values.
  storeKey(id(), PRINTER_ATTRIBUTE_NETWORK);
  host::setRegString(HKEY_CURRENT_USER, dontShow, id(), u"Yes");
  // Reports success although the connection's key is kept; the result does not say that anything
  // was deleted.
  EXPECT_TRUE(DeleteUserPrinterData(m_printer));
  EXPECT_TRUE(host::regKeyExists(HKEY_CURRENT_USER, key));
  EXPECT_TRUE(host::regString(HKEY_CURRENT_USER, dontShow, id()).has_value());
  // The lower-level call differs: asked for the key of a connection, it returns false.
  EXPECT_FALSE(DeleteUserPrinterKeys(m_printer, {id()}));
}

TEST_F(UserRegTest, PrinterWithoutIdHasNothingToDelete) {
  // No id has been requested yet in this test, so there is no key name to work with and the
  // deletion fails.
  EXPECT_FALSE(DeleteUserPrinterData(m_printer));
  std::u16string none;
  // Looks up "PRNID" directly, since id() would create it and spoil the check that the deletion
  // did not.
  EXPECT_FALSE(GetPrinterDataString(m_printer, u"", kPrinterIdValue, none));  // not created
  // An id with no stored key counts as done, so deleting absent keys succeeds, unlike the kept
  // connection in the test above.
  EXPECT_TRUE(DeleteUserPrinterKeys(m_printer, {u"Missing:1"}));
}

TEST_F(UserRegTest, WaterMarkAndCustomFormsKeysGoWithAllBelow) {
  host::setRegString(HKEY_CURRENT_USER, std::u16string(kDriverKey) + u"\\WaterMark\\1\\x", u"v",
                     u"1");
  host::setRegDword(HKEY_CURRENT_USER, std::u16string(kDriverKey) + u"\\CustomForms\\Card",
                    u"FormWidth", 85000);
  // Both keys have sub-keys of their own, so these deletions must recurse. They sit under the
  // driver key, not under a printer's, so all printers of the driver share them.
  EXPECT_TRUE(DeleteUserWaterMarkKey(m_printer));
  EXPECT_TRUE(DeleteUserCustomFormsKey(m_printer));
  EXPECT_EQ(host::regSubKeys(HKEY_CURRENT_USER, kDriverKey), Strings{});
  // The key went with the first call, so a second one reports false.
  EXPECT_FALSE(DeleteUserWaterMarkKey(m_printer));
}

TEST_F(UserRegTest, Favourites) {
  ASSERT_TRUE(WriteUserRegString(m_printer, GetFavoriteRegSubKey(u"A4"), u"PaperSize", u"A4"));
  ASSERT_TRUE(WriteUserRegString(m_printer, GetFavoriteRegSubKey(u"Büro"), u"Duplex", u"On"));
  EXPECT_TRUE(host::regKeyExists(HKEY_CURRENT_USER, printerKey() + u"\\Favorite\\00410034"));
  // "Büro": 0042 00fc 0072 006f.
  EXPECT_TRUE(
      host::regKeyExists(HKEY_CURRENT_USER, printerKey() + u"\\Favorite\\004200fc0072006f"));

  // Built after both writes, so that it finds the two favourites already stored.
  CFavoriteRegInfo favorites(m_printer);
  ASSERT_EQ(favorites.GetCount(), 2u);
  // Starts out of range, so GetName returns the right name only if IndexOf really sets the index.
  // The test looks the index up and assumes no order.
  size_t at = 9;
  ASSERT_TRUE(favorites.IndexOf(u"Büro", at));
  EXPECT_EQ(favorites.GetName(at), u"Büro");
  EXPECT_FALSE(favorites.IndexOf(u"a4", at));  // exact names only
  // With two entries, 2 is the first index past the end; it gives an empty name rather than an
  // error.
  EXPECT_EQ(favorites.GetName(2), u"");
  // The deletion also updates the object's own list, moving the remaining name to index 0. Indexes
  // obtained earlier are no longer valid.
  EXPECT_TRUE(favorites.DeleteFavorite(u"A4"));
  EXPECT_EQ(favorites.GetCount(), 1u);
  EXPECT_EQ(favorites.GetName(0), u"Büro");
  // Deleting an unknown favourite counts as success.
  EXPECT_TRUE(favorites.DeleteFavorite(u"Missing"));

  Strings names{u"old"};
  // Reads the registry afresh, which shows that A4 was deleted there too and not just from the
  // object's list. The old entry is replaced.
  ListFavoriteNames(GetFavoritesRegPath(m_printer), names);
  EXPECT_EQ(names, (Strings{u"Büro"}));
  ListFavoriteNames(u"Software\\Missing", names);
  EXPECT_TRUE(names.empty());
}

}  // namespace userreg_test
