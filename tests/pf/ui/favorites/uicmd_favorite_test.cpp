// tests/pf/ui/favorites/uicmd_favorite_test.cpp - the favourites store over the sample
// The sample printer's store below HKEY_CURRENT_USER, seeded and read back through the
// host registry: creation, the repair of impossible orders, the upgrade after another
// driver version, the list operations with their refusals, values with their defaults,
// the built-in favourites of "FavoriteDefaultList" (tq7140_favorites.vnfi), the paper-form
// match, the header/footer comparison and the favourite scope of each description.
#include "qvui/favorites/uicmd_favorite.h"

#include "control_bench.h"
#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "win/registry.h"

#include "host/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace uicmd_favorite_test {
namespace {

using namespace Qvpf;

// The display names of the sample's built-in favourites (options Standard, Previous,
// EcoDuplex).
const std::u16string kStandard = u"Standard";
const std::u16string kPrevious = u"Previous Settings";
const std::u16string kEco = u"Eco Duplex";

// A favourite's sub-key is named by the hexadecimal digits of its UTF-16 units, not by its display
// name. Digits hold no backslash, so whatever characters a name has, it stays a single level below
// the favourites key. An empty name gives an empty string here.
std::u16string Hex(const std::u16string& name) { return Utf8ToWide(WStringToHex(name)); }

/// One stored value as a test writes it: REG_SZ text with its terminator by default.
struct RawValue {
  // The type and the bytes are kept apart so that a case can pair them wrongly on purpose, such as
  // REG_SZ with an odd byte count, which a helper that takes a string could not express.
  DWORD type = REG_SZ;
  std::vector<BYTE> bytes;
};
// Copies the text's units as raw bytes, two for each unit, and adds a two-byte terminator on
// request. "1" thus becomes four bytes, or two with terminated set to false, which is how the
// unterminated cases are made.
RawValue Text(std::u16string_view text, bool terminated = true) {
  RawValue v;
  const BYTE* p = reinterpret_cast<const BYTE*>(text.data());
  v.bytes.assign(p, p + text.size() * 2);
  if (terminated) v.bytes.insert(v.bytes.end(), {0, 0});
  return v;
}
// The four bytes of the number in the machine's own byte order, for cases where a value has a type
// other than text.
RawValue Dword(DWORD value) {
  RawValue v;
  v.type = REG_DWORD;
  const BYTE* p = reinterpret_cast<const BYTE*>(&value);
  v.bytes.assign(p, p + 4);
  return v;
}

/// A favourite seen through IFavoriteInterfaceForCstMsg, from a map.
class MapFavorite : public IFavoriteInterfaceForCstMsg {
 public:
  std::map<std::string, std::u16string> values;
  // The value is overwritten on a miss as well: an absent feature leaves an empty string and
  // returns false, so nothing from an earlier call can pass for this favourite's setting.
  bool GetValue(const std::string& feature, std::u16string& value) override {
    const auto it = values.find(feature);
    value = it != values.end() ? it->second : u"";
    return it != values.end();
  }
  bool DeleteValue(const std::string& feature) override { return values.erase(feature) != 0; }
};

// Fixture over the sample printer. Its helpers read and write the registry directly, past the
// store object, so that a test can plant values the store would refuse and can check what the
// store really wrote instead of what it reports.
class FavoriteTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    // A fatal assertion in the base's SetUp returns from that function alone. Without this check
    // the code below would go on and use a printer handle that may not have been opened.
    if (HasFatalFailure()) return;
    std::u16string id;
    ASSERT_TRUE(GetPrinterUniqueId(m_printer, &id));
    // The path contains the printer's unique id, so it can be put together only after the bench
    // has its printer.
    m_key = u"Software\\Ravelline\\TQ7140\\" + id + u"\\Favorite";
  }

  /// A store object, as callers build one.
  CUICmd_Favorite Store() { return CUICmd_Favorite(&m_data); }

  std::u16string SubKey(const std::u16string& name) const { return m_key + u"\\" + Hex(name); }
  // Writes one value with any type and bytes. The tests rely on this creating the favourite's
  // sub-key too: after Replace has emptied the store, a single Put is enough to make a favourite
  // exist.
  void Put(const std::u16string& name, const std::u16string& value, const RawValue& raw) {
    host::setRegValue(HKEY_CURRENT_USER, SubKey(name), value, raw.type, raw.bytes);
  }
  // Gives nothing when the value is absent, which differs from a stored empty text. Tests of
  // removed values and of empty comments depend on that difference.
  std::optional<std::u16string> Stored(const std::u16string& name, const std::u16string& value) {
    return host::regString(HKEY_CURRENT_USER, SubKey(name), value);
  }
  std::vector<std::u16string> Values(const std::u16string& name) {
    return host::regValueNames(HKEY_CURRENT_USER, SubKey(name));
  }
  bool Exists(const std::u16string& name) {
    return host::regKeyExists(HKEY_CURRENT_USER, SubKey(name));
  }
  /// The store holds exactly \p favorites, each with "Order" = its position.
  void Replace(const std::vector<std::u16string>& favorites) {
    // A store object must have been constructed before, since the constructor is what creates this
    // key. Note that a failed ASSERT here leaves this helper only; the calling test continues.
    ASSERT_TRUE(host::regKeyExists(HKEY_CURRENT_USER, m_key));
    // Only the sub-keys are deleted. The "DriverVersion" value on the favourites key itself stays,
    // so the next store object finds the current version and does not start an upgrade over the
    // planted favourites.
    for (const std::u16string& key : host::regSubKeys(HKEY_CURRENT_USER, m_key))
      ASSERT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, (m_key + u"\\" + key).c_str()), ERROR_SUCCESS);
    for (size_t i = 0; i < favorites.size(); ++i)
      Put(favorites[i], u"Order", Text(Utf8ToWide(std::to_string(i))));
  }
  /// Each listed favourite's stored "Order".
  std::vector<std::u16string> Orders(const FavoriteNames& names) {
    // A favourite without a readable "Order" gives "-" instead of being skipped, so the result has
    // one entry for each name and a lost order shows up at its own position.
    std::vector<std::u16string> orders;
    for (const std::u16string& name : names)
      orders.push_back(Stored(name, u"Order").value_or(u"-"));
    return orders;
  }

  std::u16string m_key;
};

// The position in this list is also the "Order" expected in a fresh store: 0, 1 and 2. It copies
// the strings above, which are initialised first because they are defined earlier in the same
// translation unit.
const FavoriteNames kBuiltIns = {kStandard, kPrevious, kEco};

// --- Creation --------------------------------------------------------------------------------

TEST_F(FavoriteTest, ANewUserAndPrinterGetTheVersionAndTheBuiltInsOnly) {
  // Creation can be tested only from an absent key, so this precondition is checked before the
  // first store object is built.
  ASSERT_FALSE(host::regKeyExists(HKEY_CURRENT_USER, m_key));
  CUICmd_Favorite store = Store();
  EXPECT_EQ(store.Execute(), 0);
  EXPECT_EQ(store.GetPropertyKind(), 1);
  EXPECT_EQ(store.GetFlag(), 1);
  EXPECT_EQ(store.GetKeyPath(), m_key);
  EXPECT_EQ(host::regValueNames(HKEY_CURRENT_USER, m_key),
            (std::vector<std::u16string>{u"DriverVersion"}));
  EXPECT_EQ(host::regString(HKEY_CURRENT_USER, m_key, u"DriverVersion"), u"6.7.5.1");
  // "Standard": four lower-case hexadecimal digits a UTF-16 unit.
  const std::u16string standardKey = u"005300740061006e0064006100720064";
  EXPECT_TRUE(host::regKeyExists(HKEY_CURRENT_USER, m_key + u"\\" + standardKey));
  EXPECT_EQ(host::regSubKeys(HKEY_CURRENT_USER, m_key).size(), 3u);
  // A new built-in holds its place and nothing else. Its settings and its comment are not copied
  // into the registry.
  for (size_t i = 0; i < kBuiltIns.size(); ++i) {
    EXPECT_EQ(Values(kBuiltIns[i]), (std::vector<std::u16string>{u"Order"}));
    EXPECT_EQ(Stored(kBuiltIns[i], u"Order"), Utf8ToWide(std::to_string(i)));
  }
  EXPECT_EQ(store.LoadNameList(), kBuiltIns);
  EXPECT_EQ(store.GetBuiltInNames(), kBuiltIns);
  EXPECT_EQ(store.GetPreviousName(), kPrevious);
  EXPECT_TRUE(store.CollectNames().empty()) << "no built-in has a stored comment";
  EXPECT_FALSE(store.CreateInitialSet(m_key)) << "the key exists";
}

// --- The list and its repair -------------------------------------------------------------------

struct OrderCase {
  const char* label;
  // The three are planted in the order A, B, C, so the first entry belongs to "A". An empty
  // optional leaves the sub-key in place but without an "Order", which is not the same case as an
  // "Order" of the wrong type.
  std::vector<std::optional<RawValue>> orders;  ///< of "A", "B", "C"; nothing: no "Order"
  bool repaired;
  FavoriteNames list;  ///< when not repaired
};

class FavoriteOrderTest : public FavoriteTest, public ::testing::WithParamInterface<OrderCase> {};

// Plants three favourites with the given orders and loads the list. An order outside 0 to 2 makes
// the loader discard the whole store and write the built-in set again; other orders are accepted
// and sorted.
TEST_P(FavoriteOrderTest, ImpossibleOrdersRepairToTheBuiltInSet) {
  // The temporary is built for its side effect: it creates the favourites key, which Replace
  // requires.
  Store();
  Replace({});
  const char16_t* names[] = {u"A", u"B", u"C"};
  for (size_t i = 0; i < 3; ++i) {
    // The comment makes the sub-key exist even in the case that plants no "Order". It also shows
    // that a repair removes favourites with a comment, which an upgrade would keep.
    host::setRegValue(HKEY_CURRENT_USER, SubKey(names[i]), u"Comment", REG_SZ, Text(u"x").bytes);
    if (GetParam().orders[i]) Put(names[i], u"Order", *GetParam().orders[i]);
  }
  CUICmd_Favorite store = Store();
  const FavoriteNames list = store.LoadNameList();
  if (!GetParam().repaired) {
    EXPECT_EQ(list, GetParam().list);
    // The loader writes the places back as plain decimal text. In HexOne the "0x1" of "B" is
    // stored as "1" afterwards, and in MissingIsZero "B" receives a "0" it did not have.
    EXPECT_EQ(Orders(list), (std::vector<std::u16string>{u"0", u"1", u"2"}))
        << "each listed favourite keeps its place";
    return;
  }
  EXPECT_EQ(list, kBuiltIns);
  EXPECT_EQ(host::regSubKeys(HKEY_CURRENT_USER, m_key).size(), 3u) << "the user's favourites go";
  EXPECT_FALSE(Exists(u"A"));
  EXPECT_EQ(Orders(kBuiltIns), (std::vector<std::u16string>{u"0", u"1", u"2"}));
  EXPECT_EQ(store.LoadNameList(), kBuiltIns) << "the repaired store is consistent";
}

// With three favourites the valid places are 0, 1 and 2, so 5 and -1 are impossible. 4294967297 is
// 2^32 + 1 and would become 1 if cut to 32 bits, and 0x100000000 would become 0; both must count
// as out of range instead of wrapping into a valid place. In UnterminatedIsAbsent "B" counts as 0,
// "C" has 1 and "A" has 2, which gives B, C, A.
const OrderCase kOrderCases[] = {
    {"FiveOfThree", {Text(u"0"), Text(u"5"), Text(u"1")}, true, {}},
    {"MinusOne", {Text(u"-1"), Text(u"0"), Text(u"1")}, true, {}},
    {"HexOne", {Text(u"2"), Text(u"0x1"), Text(u"0")}, false, {u"C", u"B", u"A"}},
    {"MissingIsZero", {Text(u"1"), std::nullopt, Text(u"2")}, false, {u"B", u"A", u"C"}},
    {"PastThirtyTwoBits", {Text(u"0"), Text(u"4294967297"), Text(u"1")}, true, {}},
    {"HexPastThirtyTwoBits", {Text(u"0"), Text(u"0x100000000"), Text(u"1")}, true, {}},
    // Values that do not read as bounded REG_SZ text count as absent, so as 0.
    {"DwordIsAbsent", {Text(u"1"), Dword(2), Text(u"2")}, false, {u"B", u"A", u"C"}},
    {"UnterminatedIsAbsent",
     {Text(u"2"), Text(u"1", false), Text(u"1")},
     false,
     {u"B", u"C", u"A"}},
};
// GoogleTest builds each case's name from its label, so labels must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Orders, FavoriteOrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& i) { return std::string(i.param.label); });

// Two favourites on one place are no reason for a repair. "A" keeps 0 and "C" keeps 1, and "B"
// then moves to 2. It does not take 1, although that follows its own place, because "C" claims it:
// a displaced favourite is placed after those with a valid claim.
TEST_F(FavoriteTest, ASharedOrderLosesNoFavouriteAndListsNoEmptyName) {
  Store();
  Replace({});
  Put(u"A", u"Order", Text(u"0"));
  Put(u"B", u"Order", Text(u"0"));  // enumerated after "A": moves to the first free place
  Put(u"C", u"Order", Text(u"1"));
  CUICmd_Favorite store = Store();
  EXPECT_EQ(store.LoadNameList(), (FavoriteNames{u"A", u"C", u"B"}));
  EXPECT_EQ(Stored(u"B", u"Order"), u"2") << "its new place is kept";
  EXPECT_EQ(store.LoadNameList(), (FavoriteNames{u"A", u"C", u"B"}));

  // A sub-key whose name is no favourite's takes no place and gives no name.
  host::setRegString(HKEY_CURRENT_USER, m_key + u"\\zz", u"Order", u"1");
  const FavoriteNames list = store.LoadNameList();
  EXPECT_EQ(list, (FavoriteNames{u"A", u"C", u"B"}));
  EXPECT_EQ(std::count(list.begin(), list.end(), u""), 0);
  EXPECT_EQ(Orders(list), (std::vector<std::u16string>{u"0", u"1", u"2"}));
}

// --- Upgrade ---------------------------------------------------------------------------------

TEST_F(FavoriteTest, AnUpgradeKeepsCommentedFavouritesInOrderAndAppendsMissingBuiltIns) {
  // Starts from Standard 0, Mine 1, Scratch 2, Later 3, Previous 4. "Scratch" has no comment and
  // is dropped, so "Later" moves to 2 and "Previous" to 3, and the absent "Eco Duplex" is appended
  // at 4. Standard and Previous stay without a comment because they are built-ins.
  Store();
  Replace({kStandard, u"Mine", u"Scratch", u"Later", kPrevious});
  Put(u"Mine", u"Comment", Text(u"kept"));
  Put(u"Later", u"Comment", Text(u""));  // an empty comment is a comment
  Put(u"Mine", u"Duplex", Text(u"DuplexLongEdge"));
  // Set after the favourites are planted and before the next store object is built, because it is
  // that construction which compares the versions and upgrades.
  host::setRegString(HKEY_CURRENT_USER, m_key, u"DriverVersion", u"6.6.0.0");

  CUICmd_Favorite store = Store();
  const FavoriteNames expected = {kStandard, u"Mine", u"Later", kPrevious, kEco};
  EXPECT_EQ(store.LoadNameList(), expected);
  EXPECT_EQ(Orders(expected), (std::vector<std::u16string>{u"0", u"1", u"2", u"3", u"4"}));
  EXPECT_FALSE(Exists(u"Scratch"));
  EXPECT_EQ(Stored(u"Mine", u"Duplex"), u"DuplexLongEdge");
  EXPECT_EQ(host::regString(HKEY_CURRENT_USER, m_key, u"DriverVersion"), u"6.7.5.1");
  EXPECT_EQ(store.CollectNames(), (FavoriteNames{u"Mine", u"Later"}));

  // The current version upgrades nothing.
  Put(u"Other", u"Order", Text(u"5"));
  // "Other" has no comment, so an upgrade would delete it. That it survives shows the call found
  // the current version and did nothing, which still counts as success.
  EXPECT_TRUE(store.UpgradeStore(m_key));
  EXPECT_TRUE(Exists(u"Other"));
}

class FavoriteCustomizedTest : public FavoriteTest {
 protected:
  // Merged into the sample's description, this file makes the driver count as customised, which
  // the test below asserts first.
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_customized.vnfi"}; }
};

// On a customised driver the third built-in is neither reported nor created in the registry, so
// "Eco Duplex" is not merely hidden from the list.
TEST_F(FavoriteCustomizedTest, ACustomisedDriverHasStandardAndPreviousOnly) {
  ASSERT_TRUE(m_mgr.IsDriverCustomized());
  CUICmd_Favorite store = Store();
  EXPECT_EQ(store.GetBuiltInNames(), (FavoriteNames{kStandard, kPrevious}));
  EXPECT_EQ(host::regSubKeys(HKEY_CURRENT_USER, m_key).size(), 2u);
  EXPECT_EQ(store.LoadNameList(), (FavoriteNames{kStandard, kPrevious}));
  EXPECT_FALSE(store.IsListed(kEco));
}

// --- Add, delete, rename, reorder --------------------------------------------------------------

TEST_F(FavoriteTest, AddAppendsAndDeleteClosesUpTheOrder) {
  CUICmd_Favorite store = Store();
  // The new favourite gets the first place after the list: the built-ins hold 0 to 2, so "Mine" is
  // stored with 3.
  EXPECT_TRUE(store.Add(u"Mine"));
  EXPECT_EQ(Stored(u"Mine", u"Order"), u"3");
  EXPECT_FALSE(store.Add(u"Mine")) << "stored already";
  EXPECT_FALSE(store.Add(u"")) << "an empty name would be the favourites key";
  // Had the empty name been accepted, its "Order" would have landed beside "DriverVersion" and
  // would appear here as a second value.
  EXPECT_EQ(host::regValueNames(HKEY_CURRENT_USER, m_key),
            (std::vector<std::u16string>{u"DriverVersion"}));
  EXPECT_EQ(store.CountStored(), 4u);

  // Replaces the store beneath the living object, which keeps no list of its own that could go
  // stale. Deleting "Two" at place 1 moves "Three" from 2 to 1 and "Four" from 3 to 2. Loading
  // does not bring the absent built-ins back; that is left to a repair or an upgrade.
  Replace({u"One", u"Two", u"Three", u"Four"});
  EXPECT_TRUE(store.Delete(u"Two"));
  EXPECT_FALSE(Exists(u"Two"));
  EXPECT_EQ(store.LoadNameList(), (FavoriteNames{u"One", u"Three", u"Four"}));
  EXPECT_EQ(Orders({u"One", u"Three", u"Four"}), (std::vector<std::u16string>{u"0", u"1", u"2"}));
  EXPECT_FALSE(store.Delete(u"Two")) << "gone";
  // Replace removed "Standard" above. It is put back so that the refusal comes from its being a
  // built-in and not from its being absent.
  Put(kStandard, u"Order", Text(u"3"));
  EXPECT_FALSE(store.Delete(kStandard)) << "built-in";
  EXPECT_TRUE(Exists(kStandard));
}

// Reorder accepts a permutation of the current list and nothing else. The refused lists fail in
// different ways: one is too short, one has the right length but an unknown name, and one has the
// right length and known names but a duplicate. The last would drop "Standard" if length and
// membership were the whole test.
TEST_F(FavoriteTest, ReorderTakesTheListInAnotherOrderOnly) {
  CUICmd_Favorite store = Store();
  ASSERT_TRUE(store.Add(u"Mine"));
  const FavoriteNames reordered = {u"Mine", kEco, kStandard, kPrevious};
  EXPECT_TRUE(store.Reorder(reordered));
  EXPECT_EQ(store.LoadNameList(), reordered);
  for (const FavoriteNames& refused :
       {FavoriteNames{kEco, kStandard, kPrevious},            // one short
        FavoriteNames{u"Mine", kEco, kStandard, u"Unknown"},  // not listed
        FavoriteNames{u"Mine", kEco, kEco, kPrevious}}) {     // twice, one left out
    EXPECT_FALSE(store.Reorder(refused));
    EXPECT_EQ(store.LoadNameList(), reordered);
  }
}

struct RenameCase {
  const char* label;
  std::u16string from, to;
};

class FavoriteRenameTest : public FavoriteTest, public ::testing::WithParamInterface<RenameCase> {};

// The list is compared before and after, so a refusal must neither remove the old name nor leave a
// half-made new one behind.
TEST_P(FavoriteRenameTest, RefusedRenamesChangeNothing) {
  CUICmd_Favorite store = Store();
  ASSERT_TRUE(store.Add(u"Mine"));
  ASSERT_TRUE(store.Add(u"Yours"));
  const FavoriteNames before = store.LoadNameList();
  EXPECT_FALSE(store.Rename(GetParam().from, GetParam().to));
  EXPECT_EQ(store.LoadNameList(), before);
}

// The source must be stored and must not be a built-in; the target must be non-empty and not yet
// stored. ToItself falls under the last rule: the favourite's own name is already taken.
const RenameCase kRenameCases[] = {
    {"NotStored", u"Nobody", u"Somebody"},
    {"BuiltIn", kStandard, u"Somebody"},
    {"PreviousBuiltIn", kPrevious, u"Somebody"},
    {"ToAStoredName", u"Mine", u"Yours"},
    {"ToABuiltIn", u"Mine", kEco},
    {"ToItself", u"Mine", u"Mine"},
    {"ToAnEmptyName", u"Mine", u""},
};
INSTANTIATE_TEST_SUITE_P(Refusals, FavoriteRenameTest, ::testing::ValuesIn(kRenameCases),
                         [](const auto& i) { return std::string(i.param.label); });

// Rename works as a copy to a new sub-key followed by deletion of the old one. If either step
// fails, the new sub-key is removed, so the favourite exists under exactly one name afterwards.
TEST_F(FavoriteTest, RenameCopiesEveryValueAndAFailedOneLeavesTheOldFavourite) {
  CUICmd_Favorite store = Store();
  ASSERT_TRUE(store.Add(u"Mine"));
  ASSERT_TRUE(store.SetComment(u"Mine", u"Two-sided"));
  ASSERT_TRUE(store.StoreValue(u"Mine", "Duplex", u"DuplexLongEdge"));
  EXPECT_TRUE(store.Rename(u"Mine", u"Ours"));
  EXPECT_FALSE(Exists(u"Mine"));
  // "Order" is copied like any other value, which is why the renamed favourite keeps its place at
  // the end of the list.
  EXPECT_EQ(Stored(u"Ours", u"Order"), u"3");
  EXPECT_EQ(Stored(u"Ours", u"Comment"), u"Two-sided");
  EXPECT_EQ(Stored(u"Ours", u"Duplex"), u"DuplexLongEdge");
  EXPECT_EQ(store.LoadNameList(), (FavoriteNames{kStandard, kPrevious, kEco, u"Ours"}));

  // A value that does not read as text stops the copy: the begun sub-key goes again.
  Put(u"Ours", u"Zoom", Dword(7));
  EXPECT_FALSE(store.Rename(u"Ours", u"Theirs"));
  EXPECT_FALSE(Exists(u"Theirs"));
  // "Zoom" is listed after the three readable values, and the source must still hold all four: a
  // failed copy takes nothing away from it.
  EXPECT_EQ(Values(u"Ours"),
            (std::vector<std::u16string>{u"Order", u"Comment", u"Duplex", u"Zoom"}));
  // Makes the value readable again. Otherwise the next rename would fail for the same reason as
  // the last and would not reach the deletion of the old sub-key.
  host::setRegValue(HKEY_CURRENT_USER, SubKey(u"Ours"), u"Zoom", REG_SZ, Text(u"100").bytes);

  // The old sub-key cannot go while it holds a key of its own: the copy goes instead.
  host::setRegString(HKEY_CURRENT_USER, SubKey(u"Ours") + u"\\Inner", u"x", u"y");
  EXPECT_FALSE(store.Rename(u"Ours", u"Theirs"));
  EXPECT_FALSE(Exists(u"Theirs"));
  EXPECT_EQ(store.LoadNameList(), (FavoriteNames{kStandard, kPrevious, kEco, u"Ours"}));

  // A favourite without any value moves as well.
  HKEY bare = nullptr;
  // Created through the registry API because Put would write a value along with the sub-key.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SubKey(u"Bare").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &bare, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(bare);
  EXPECT_TRUE(store.Rename(u"Bare", u"Clothed"));
  EXPECT_TRUE(Exists(u"Clothed"));
  EXPECT_FALSE(Exists(u"Bare"));
}

// --- Values ------------------------------------------------------------------------------------

TEST_F(FavoriteTest, ADefaultValueIsRemovedAndReadsBackAsTheDefault) {
  // ReadValue has three outcomes. A stored value gives true with fromDefault false; an absent one
  // gives false with the default and fromDefault true; an unknown favourite gives false and
  // touches neither output. A caller that ignores fromDefault cannot tell the last two apart.
  CUICmd_Favorite store = Store();
  ASSERT_TRUE(store.Add(u"Mine"));
  std::u16string value;
  bool fromDefault = false;
  EXPECT_TRUE(store.StoreValue(u"Mine", "Duplex", u"DuplexLongEdge"));
  EXPECT_EQ(Stored(u"Mine", u"Duplex"), u"DuplexLongEdge");
  EXPECT_TRUE(store.ReadValue(u"Mine", "Duplex", value, fromDefault));
  EXPECT_EQ(value, u"DuplexLongEdge");
  EXPECT_FALSE(fromDefault);

  // Storing the default deletes the value instead of writing it, so a favourite holds only its
  // differences from the defaults. Deleting a value that is absent succeeds too.
  EXPECT_TRUE(store.StoreValue(u"Mine", "Duplex", u"None")) << "the sample's default";
  EXPECT_FALSE(Stored(u"Mine", u"Duplex").has_value());
  EXPECT_FALSE(store.ReadValue(u"Mine", "Duplex", value, fromDefault));
  EXPECT_EQ(value, u"None");
  EXPECT_TRUE(fromDefault);
  EXPECT_TRUE(store.StoreValue(u"Mine", "Duplex", u"None")) << "absent already";

  // Both outputs are preset to values the call would not produce itself, so that any write to them
  // would be noticed.
  fromDefault = false;
  value = u"kept";
  EXPECT_FALSE(store.ReadValue(u"Nobody", "Duplex", value, fromDefault));
  EXPECT_FALSE(fromDefault) << "left as it was";
  EXPECT_EQ(value, u"kept");

  // Byte features default to their bytes in hexadecimal; texts to their text.
  EXPECT_EQ(store.GetDefaultValue("SpecialPagesSummary"), std::u16string(2 * 8283, u'0'));
  EXPECT_EQ(store.GetDefaultValue("HFFont"), u"Arial");
  EXPECT_EQ(store.GetDefaultValue("SelectedFormName"), u"") << "no default";
  EXPECT_TRUE(store.IsDefaultValue("Collate", u"On"));
}

// Each malformed value is planted both as a setting and as the comment. The setting must read as
// its default and the comment as absent, with no part of the malformed text coming through.
TEST_F(FavoriteTest, ValuesThatAreNotBoundedTextCountAsAbsent) {
  CUICmd_Favorite store = Store();
  ASSERT_TRUE(store.Add(u"Mine"));
  struct Case {
    const char* label;
    RawValue raw;
  };
  // 40000 units and the terminator make 80002 bytes. The text is well formed, so it is its length
  // alone that makes it count as absent.
  RawValue huge = Text(std::u16string(40000, u'x'));
  RawValue odd = Text(u"DuplexLongEdge");
  // The 14 units and the terminator take 30 bytes; the extra one makes 31, which is no whole
  // number of UTF-16 units.
  odd.bytes.push_back(0);
  const Case cases[] = {{"unterminated", Text(u"DuplexLongEdge", false)},
                        {"dword", Dword(1)},
                        {"huge", huge},
                        {"odd size", odd}};
  for (const Case& c : cases) {
    Put(u"Mine", u"Duplex", c.raw);
    Put(u"Mine", u"Comment", c.raw);
    std::u16string value;
    bool fromDefault = false;
    EXPECT_FALSE(store.ReadValue(u"Mine", "Duplex", value, fromDefault)) << c.label;
    EXPECT_EQ(value, u"None") << c.label;
    EXPECT_TRUE(fromDefault) << c.label;
    EXPECT_FALSE(store.HasComment(u"Mine")) << c.label;
    EXPECT_FALSE(store.GetComment(u"Mine", value)) << c.label;
  }
}

TEST_F(FavoriteTest, PaperValuesStoreTheFormBesideThem) {
  CUICmd_Favorite store = Store();
  ASSERT_TRUE(store.Add(u"Mine"));
  // The form type is taken from the current settings and not from the arguments, so it has to be
  // set before the paper value is stored.
  ASSERT_EQ(m_data.SetOptionWide("SelectedFormType", u"Local"), S_OK);
  // One call writes three values: the paper option and the name and type of its form. Unlike
  // StoreValue, it does not drop a value for being the default.
  EXPECT_TRUE(store.StorePaperValue(u"Mine", "PaperSize", u"A4"));
  EXPECT_EQ(Stored(u"Mine", u"PaperSize"), u"A4") << "no default test";
  EXPECT_EQ(Stored(u"Mine", u"SelectedFormName"), u"A4");
  EXPECT_EQ(Stored(u"Mine", u"SelectedFormType"), u"Local");
  EXPECT_FALSE(store.StorePaperValue(kStandard, "PaperSize", u"A4"));
}

// Covers the two kinds of built-in. The user can rename, delete or comment none of them, but
// "Previous Settings" takes values in the registry like a user's favourite, while the other two
// read theirs from the description and refuse writes.
TEST_F(FavoriteTest, OnlyPreviousOfTheBuiltInsStoresAndTheOthersAnswerFromTheDescription) {
  CUICmd_Favorite store = Store();
  std::u16string text;
  for (const std::u16string& builtIn : kBuiltIns) {
    EXPECT_FALSE(store.Rename(builtIn, u"Other"));
    EXPECT_FALSE(store.Delete(builtIn));
    EXPECT_FALSE(store.SetComment(builtIn, u"mine"));
    EXPECT_TRUE(store.IsListed(builtIn));
  }
  EXPECT_TRUE(store.GetComment(kEco, text));
  EXPECT_EQ(text, u"Both sides of the sheet");
  std::string option;
  EXPECT_TRUE(store.GetBuiltInOption(kEco, option));
  EXPECT_EQ(option, "EcoDuplex");
  EXPECT_FALSE(store.GetBuiltInOption(u"Nothing", option));

  EXPECT_FALSE(store.StoreValue(kStandard, "Duplex", u"DuplexLongEdge"));
  EXPECT_FALSE(store.StoreValue(kEco, "Collate", u"Off"));
  EXPECT_FALSE(store.RemoveValues(kEco));
  // Checked after the refused calls above: they must not have left a value behind, nor may
  // RemoveValues have taken the "Order" away.
  EXPECT_EQ(Values(kEco), (std::vector<std::u16string>{u"Order"}));

  std::u16string value;
  bool fromDefault = true;
  EXPECT_TRUE(store.ReadValue(kEco, "Duplex", value, fromDefault));
  EXPECT_EQ(value, u"DuplexLongEdge");
  EXPECT_FALSE(fromDefault);
  // The option says nothing about "Collate", so the printer's default answers, just as for a
  // user's favourite without that value.
  EXPECT_FALSE(store.ReadValue(kEco, "Collate", value, fromDefault));
  EXPECT_EQ(value, u"On");
  EXPECT_TRUE(fromDefault);
  FeatureList listed;
  EXPECT_TRUE(store.ListStoredSettings(kEco, listed));
  EXPECT_EQ(listed, FeatureList{"Duplex"}) << "\"*Quillmark:\" is no favourite setting";

  // "Previous" keeps its values in the registry, not in its option's attributes.
  EXPECT_FALSE(store.ReadValue(kPrevious, "Duplex", value, fromDefault));
  EXPECT_EQ(value, u"None");
  EXPECT_TRUE(store.StoreValue(kPrevious, "Duplex", u"DuplexLongEdge"));
  EXPECT_TRUE(store.StoreValue(kPrevious, "Collate", u"Off"));
  EXPECT_TRUE(store.ReadValue(kPrevious, "Duplex", value, fromDefault));
  EXPECT_EQ(value, u"DuplexLongEdge");
  listed.clear();
  EXPECT_TRUE(store.ListStoredSettings(kPrevious, listed));
  EXPECT_EQ(listed, (FeatureList{"Duplex", "Collate"})) << "\"Order\" is left out";
  // Clears the settings but keeps "Order", which is the favourite's place in the list and not one
  // of its settings.
  EXPECT_TRUE(store.RemoveValues(kPrevious));
  EXPECT_EQ(Values(kPrevious), (std::vector<std::u16string>{u"Order"}));
}

// --- Paper forms ---------------------------------------------------------------------------------

class FavoritePaperTest : public FavoriteTest {
 protected:
  /// The raw "FormName" bytes of \p option of \p feature.
  std::vector<BYTE> FormBytes(const char* feature, const std::string& option) {
    // A failed query and a null pointer both give an empty vector, so callers treat an option
    // without a form and an unknown option alike.
    DWORD type = 0, size = 0;
    const BYTE* bytes = nullptr;
    if (FAILED(
            m_data.GetOptionAttribute(feature, option.c_str(), "FormName", &type, &bytes, &size)) ||
        bytes == nullptr)
      return {};
    return std::vector<BYTE>(bytes, bytes + size);
  }
  std::u16string FormName(const char* feature, const std::string& option) {
    const std::vector<BYTE> bytes = FormBytes(feature, option);
    // Copies the bytes into a string instead of casting the pointer, so their alignment does not
    // matter; an odd last byte is left out. The text ends at the first zero unit, or at the end of
    // the bytes if there is none.
    std::u16string text(bytes.size() / 2, u'\0');
    std::copy(bytes.begin(), bytes.begin() + text.size() * 2, reinterpret_cast<BYTE*>(text.data()));
    return text.substr(0, text.find(u'\0'));
  }
};

// The form name stored with the favourite decides the paper, not the option passed in. With
// Letter's form stored, "A4" becomes "LETTER" both in the argument and in the registry.
TEST_F(FavoritePaperTest, APaperChoiceMovesToTheOptionWithTheStoredForm) {
  CUICmd_Favorite store = Store();
  ASSERT_TRUE(store.Add(u"Mine"));
  const std::u16string letter = FormName("PaperSize", "LETTER");
  ASSERT_FALSE(letter.empty());
  // If both options shared one form, "A4" would match at once and the move to another option would
  // go untested.
  ASSERT_NE(letter, FormName("PaperSize", "A4"));

  std::u16string value = u"A4";
  EXPECT_FALSE(store.MatchPaperForm(u"Mine", "PaperSize", value)) << "no stored form";
  EXPECT_EQ(value, u"A4");

  Put(u"Mine", u"SelectedFormName", Text(letter));
  EXPECT_TRUE(store.MatchPaperForm(u"Mine", "PaperSize", value));
  EXPECT_EQ(value, u"LETTER");
  EXPECT_EQ(Stored(u"Mine", u"PaperSize"), u"LETTER");
  EXPECT_TRUE(store.MatchPaperForm(u"Mine", "PaperSize", value)) << "already there";
  EXPECT_EQ(value, u"LETTER");

  // A stored form that no option has clears the value, whereas no stored form at all, as above,
  // leaves it alone. Both return false, so the caller has to look at the value as well.
  Put(u"Mine", u"SelectedFormName", Text(u"No Such Form"));
  EXPECT_FALSE(store.MatchPaperForm(u"Mine", "PaperSize", value));
  EXPECT_EQ(value, u"");

  value = u"A4";
  EXPECT_FALSE(store.MatchPaperForm(u"Mine", "Duplex", value)) << "no companion";
  EXPECT_FALSE(store.MatchPaperForm(u"Mine", "", value));
  EXPECT_EQ(value, u"A4");
}

// Output sizes are matched by a checksum over the raw bytes of the form attribute instead of by
// its text.
TEST_F(FavoritePaperTest, AnOutputSizeMatchesByTheSignedCrcOfItsForm) {
  CUICmd_Favorite store = Store();
  ASSERT_TRUE(store.Add(u"Mine"));
  std::vector<std::string> options;
  ASSERT_EQ(m_data.GetOptionNames("OutputPaperSize", options), S_OK);
  std::vector<std::string> withForms;
  for (const std::string& option : options)
    if (!option.empty() && option != "NotDefined" && !FormBytes("OutputPaperSize", option).empty())
      withForms.push_back(option);
  // Two are needed because the search starts from the first option and has to end at the last.
  ASSERT_GE(withForms.size(), 2u);
  const std::string target = withForms.back();
  const std::vector<BYTE> form = FormBytes("OutputPaperSize", target);
  // The checksum is stored as a signed 16-bit decimal number: 0x8001, which is 32769 unsigned, is
  // written as "-32767". A comparison with the unsigned value would miss every checksum from
  // 0x8000 up.
  const int16_t crc = static_cast<int16_t>(CalcCrc16(form.data(), form.size()));
  Put(u"Mine", u"SelectedOutputFormCRC", Text(Utf8ToWide(std::to_string(crc))));

  std::u16string value = Utf8ToWide(withForms.front());
  EXPECT_TRUE(store.MatchPaperForm(u"Mine", "OutputPaperSize", value));
  EXPECT_EQ(value, Utf8ToWide(target));
  EXPECT_EQ(Stored(u"Mine", u"OutputPaperSize"), Utf8ToWide(target));
}

// --- Header and footer ---------------------------------------------------------------------------

TEST_F(FavoriteTest, HeaderFooterChangesAreCollectedOnlyWhenTheyMayChange) {
  // Compares a favourite's header and footer settings with the current ones. It fills two lists:
  // the solutions, made of features with the option each would get, and the names of the
  // favourite's own settings involved.
  CUICmd_Favorite store = Store();
  struct Case {
    const char* label;
    const char* enabled;
    std::map<std::string, std::u16string> favorite;
    const char* currentPosition;
    std::u16string currentFont;
    bool changed;
    std::vector<std::string> solutions;  ///< "feature=option"
    FeatureList names;
  };
  // In PositionOffItsDefault the favourite has no position, so the default stands in for it. That
  // differs from the current "BottomRight" and counts as a change, yet only "HFUserNameToPrint" is
  // named, as the favourite holds no position. SameSettings lacks the position too, but the
  // current "TopLeft" equals the default. In OtherFont the size is 10 on both sides, so only the
  // font is reported.
  const Case cases[] = {
      {"NotChangeable", "False", {{"HFUserNameToPrint", u"On"}}, "TopLeft", u"", false, {}, {}},
      {"OtherToPrint",
       "True",
       {{"HFUserNameToPrint", u"On"}, {"HFUserNamePosition", u"BottomRight"}},
       "TopLeft",
       u"",
       true,
       {"HFUserNamePosition="},
       {"HFUserNameToPrint", "HFUserNamePosition"}},
      {"OtherPosition",
       "True",
       {{"HFUserNameToPrint", u"Off"}, {"HFUserNamePosition", u"BottomRight"}},
       "TopLeft",
       u"",
       true,
       {"HFUserNamePosition=TopLeft"},
       {"HFUserNameToPrint", "HFUserNamePosition"}},
      {"PositionOffItsDefault",
       "True",
       {{"HFUserNameToPrint", u"Off"}},
       "BottomRight",
       u"",
       true,
       {"HFUserNamePosition=BottomRight"},
       {"HFUserNameToPrint"}},
      {"SameSettings", "True", {{"HFUserNameToPrint", u"Off"}}, "TopLeft", u"", false, {}, {}},
      // An empty current font is the UI's default font (string 20540).
      {"EmptyFontIsTheDefaultFont",
       "True",
       {{"HFFont", u"DejaVu Sans"}},
       "TopLeft",
       u"",
       false,
       {},
       {}},
      {"OtherFont",
       "True",
       {{"HFFont", u"Courier"}, {"HFFontSize", u"10"}},
       "TopLeft",
       u"",
       true,
       {"HFFont=DejaVu Sans"},
       {"HFFont"}},
  };
  for (const Case& c : cases) {
    // The settings live in the shared m_data and outlast a pass of the loop, so each pass sets all
    // five again and no case inherits from the one before.
    ASSERT_EQ(m_data.SetOptionString("IsEnableChangeHF", c.enabled), S_OK);
    ASSERT_EQ(m_data.SetOptionString("HFUserNameToPrint", "Off"), S_OK);
    ASSERT_EQ(m_data.SetOptionString("HFUserNamePosition", c.currentPosition), S_OK);
    ASSERT_EQ(m_data.SetOptionWide("HFFont", c.currentFont), S_OK);
    ASSERT_EQ(m_data.SetOptionInt("HFFontSize", 10), S_OK);
    // The reader and all the outputs are new in each pass, so no result of an earlier case can be
    // counted again.
    MapFavorite reader;
    reader.values = c.favorite;
    CFinalSolutionsInfo solutions;
    FeatureList names;
    bool changed = false;
    store.CollectHeaderFooterChanges(reader, solutions, names, changed);
    std::vector<std::string> got;
    for (const auto& change : solutions.GetList())
      got.push_back(change.feature + "=" + change.option);
    EXPECT_EQ(changed, c.changed) << c.label;
    EXPECT_EQ(got, c.solutions) << c.label;
    EXPECT_EQ(names, c.names) << c.label;
  }
}

// --- The favourite scope
// ---------------------------------------------------------------------------

bool Has(const FeatureList& list, const char* feature) {
  return std::find(list.begin(), list.end(), feature) != list.end();
}

TEST_F(FavoriteTest, TheScopeHoldsKeptDocumentSettingsAndNeverQuillmark) {
  CUICmd_Favorite store = Store();
  EXPECT_TRUE(store.IsPersistentFeature("Booklet"));
  const FeatureList& scope = store.GetFeatureScope();
  EXPECT_TRUE(Has(scope, "Duplex"));
  EXPECT_TRUE(Has(scope, "Collate"));
  EXPECT_FALSE(Has(scope, "Quillmark")) << "kept in the DEVMODE, yet never a favourite's";
  EXPECT_FALSE(Has(scope, "UICmdFirst")) << "TEMPORARY";
  EXPECT_FALSE(Has(scope, "UICmdExternal")) << "EXTERNAL";
  EXPECT_FALSE(Has(scope, "WarningDisplaying"));
  // A copy, because the filter takes a list it may change while the scope is reached through a
  // const reference. Everything in the scope must pass as storable.
  FeatureList storable(scope);
  EXPECT_TRUE(store.FilterStorableFeatures(storable));

  // The scope depends on the PDL kind in force, so a new store object is built after each change
  // instead of asking the earlier one again.
  ASSERT_EQ(m_data.SetOptionString("PDLKind", "PLW"), S_OK);
  CUICmd_Favorite plw = Store();
  EXPECT_TRUE(Has(plw.GetFeatureScope(), "WarningDisplaying"));
  EXPECT_FALSE(Has(plw.GetFeatureScope(), "Quillmark"));
  ASSERT_EQ(m_data.SetOptionString("PDLKind", "HBPL"), S_OK);
  EXPECT_FALSE(Has(Store().GetFeatureScope(), "WarningDisplaying")) << "per PDL kind";
}

// Guards against a scope shared by the whole process. The first store's scope is fetched before
// the second description exists, then each is checked for "MediaSize", which belongs to the
// customised description alone.
TEST_F(FavoriteTest, ASecondDescriptionInTheProcessHasAScopeOfItsOwn) {
  CUICmd_Favorite first = Store();
  ASSERT_FALSE(Has(first.GetFeatureScope(), "MediaSize"));

  // The sample as its administrator customised it, over the same printer.
  const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
  CVnfTree tree(path);
  tree.AddFile(vnftest::kSampleFolder + u"tq7140_customized.vnfi");
  CDeviceDescription_PlugIn_bin description(CompileVnfTree(tree));
  description.SetFolder(path);
  mgrtest::TestManager manager;
  std::vector<uint8_t> devmode =
      host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
  // The same printer handle as the fixture's, so the two stores differ in their description and
  // not in the printer. The handle, the description, the DEVMODE and the core helper are all set
  // before Initialize is called.
  manager.SetPrinterHandle(m_printer);
  manager.SetDeviceDescription(&description);
  manager.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(devmode.data()));
  manager.SetCoreHelperUni(m_uni);
  ASSERT_EQ(manager.Initialize(false), S_OK);
  pftest::SampleDataMgr data;
  data.SetDeviceModelMgr(&manager);
  data.SetResourceHandler(m_resources.get());
  data.description = &description;

  CUICmd_Favorite second(&data);
  EXPECT_TRUE(Has(second.GetFeatureScope(), "MediaSize")) << "kept by its core mapping";
  // Built after the second store, so a scope that the second had left behind for the whole process
  // would show up here.
  EXPECT_FALSE(Has(Store().GetFeatureScope(), "MediaSize")) << "the first keeps its own";
}

}  // namespace
}  // namespace uicmd_favorite_test
