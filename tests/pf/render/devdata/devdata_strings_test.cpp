// tests/pf/render/devdata/devdata_strings_test.cpp - string entries, resource references
// and header fields

#include "render_test_base.h"

#include "qvrender/rm_memory.h"

namespace devdata_strings_test {

using pftest::Bytes;
using pftest::DdBytes;
using rendertest::RecordHolder;

// Checks how string entries become text, using label names as the carrier, and how header fields
// are read. An entry holds text with its bytes inverted, and it may end in a reference that names
// a library from header field 35 and a string id inside it. openLabels writes both parts into a
// pair, and label() reads a name back through the record reader. Whether references are followed
// is a flag shared by the whole pair, so one failed look-up can change later ones and the order of
// label() calls matters.
class DevDataStringTest : public rendertest::OpenPairTest {
 protected:
  /// A pair whose header field 35 names \p libraries and whose labels (kind 19, ids 1, 2,
  /// ...) hold \p names as their name entries.
  void openLabels(const std::vector<std::string>& libraries, const std::vector<Bytes>& names) {
    pftest::DevDataWriter w(1024);
    std::vector<Bytes> entries;
    for (const auto& l : libraries) entries.push_back(pftest::ddComplement(l));
    w.setTextField(35, entries);
    uint16_t id = 1;
    // Ids follow the order of the names, so label(1) is the first entry. The bytes go in as given,
    // which lets a test pass malformed entries.
    for (const auto& n : names) w.addRecord(19, id++, DdBytes().entry(n).u8(0).u16(0).bytes());
    openWriter(w);
  }
  std::u16string label(WORD id) {
    RecordHolder r;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. The
    // marker text below keeps a failed read apart from a name that is really empty.
    EXPECT_EQ(readId(19, id, &r.record), kDevDataOk);
    return r.record != nullptr ? r.as<DevDataLabelRecord>().name : u"<none>";
  }
};

TEST_F(DevDataStringTest, ComplementedTextReadsBack) {
  Bytes unterminated = pftest::ddComplement("AB");
  // Drops the inverted terminator, so only the length of the entry tells the reader where to stop.
  unterminated.pop_back();
  openLabels({"tq7140res.dll"}, {pftest::ddComplement("A4"), unterminated, pftest::ddComplement(""),
                                 pftest::ddComplement("A\0B")});
  EXPECT_EQ(label(1), u"A4");
  EXPECT_EQ(label(2), u"AB");  // decoded within its length
  EXPECT_EQ(label(3), u"");
  EXPECT_EQ(label(4), u"A");  // up to the first terminator
}

TEST_F(DevDataStringTest, ReferenceReadsTheMainLibrarysString) {
  openLabels({"tq7140res.dll"},
             {pftest::ddResourceRef("Toner", 1, 7), pftest::ddResourceRef("Absent", 1, 9999)});
  EXPECT_EQ(label(1), u"Toner saving");
  // A string the library lacks reads as complemented text; references stay enabled.
  EXPECT_EQ(label(2).substr(0, 6), u"Absent");
  // A missing string affects only its own entry. The flag goes off when the main library itself
  // cannot be loaded, as the next test shows.
  EXPECT_TRUE(m_data->ddd.shared->resourceStrings);
  EXPECT_EQ(label(1), u"Toner saving");
}

TEST_F(DevDataStringTest, MissingMainLibraryDisablesReferences) {
  openLabels({"missing.dll", "tq7140res.dll"},
             {pftest::ddResourceRef("Toner", 1, 7), pftest::ddResourceRef("Second", 2, 7)});
  // Complemented text: "Toner", the terminator, then the reference's own five bytes.
  std::u16string text = label(1);
  EXPECT_EQ(text.substr(0, 5), u"Toner");
  EXPECT_EQ(text.size(), 5u);
  // This depends on label(1) having been read first, since that look-up is what turns the flag
  // off. Library 2 exists, and the next test reads the same reference through it successfully.
  EXPECT_FALSE(m_data->ddd.shared->resourceStrings);
  // Disabled for the whole pair: library 2 is not asked either.
  EXPECT_EQ(label(2), u"Second");
}

TEST_F(DevDataStringTest, OtherLibrariesAreLoadedForOneLookUp) {
  openLabels({"missing.dll", "tq7140res.dll"}, {pftest::ddResourceRef("Second", 2, 7)});
  EXPECT_EQ(label(1), u"Toner saving");
  // The library is released again after the look-up, so its load count is back at 0. The flag
  // stays on although library 1 is missing, because nothing asked for library 1.
  EXPECT_EQ(host::moduleLoadCount(rendertest::driverFile(u"tq7140res.dll")), 0);
  EXPECT_TRUE(m_data->ddd.shared->resourceStrings);
}

struct BadLibraryCase {
  const char* name;
  const char* library;
};

class DevDataLibraryNameTest : public DevDataStringTest,
                               public ::testing::WithParamInterface<BadLibraryCase> {};

TEST_P(DevDataLibraryNameTest, NameOutsideThePluginFolderIsNotLoaded) {
  // The library exists where the name points, so only the name's form refuses it.
  pftest::writeHostFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\tq7140res.dll",
                        Bytes{'Q', 'V', 'R', 'E', 'S', ' ', '1', '\n'});
  // The reference uses index 1, so a refused name acts like a main library that is missing: the
  // entry falls back to its own text and references go off for the pair.
  openLabels({GetParam().library}, {pftest::ddResourceRef("Plain", 1, 7)});
  EXPECT_EQ(label(1), u"Plain");
  EXPECT_FALSE(m_data->ddd.shared->resourceStrings);
}

// The drive-relative name contains no slash at all, so looking for separators alone would let it
// through; the colon has to count too.
INSTANTIATE_TEST_SUITE_P(
    Names, DevDataLibraryNameTest,
    ::testing::Values(
        BadLibraryCase{"ParentFolder", "..\\tq7140res.dll"},
        BadLibraryCase{"ForwardSlash", "../tq7140res.dll"},
        BadLibraryCase{"DriveRelative", "C:tq7140res.dll"},
        BadLibraryCase{"Absolute", "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tq7140res.dll"},
        BadLibraryCase{"Empty", ""}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(DevDataStringTest, ZeroIndexOrIdIsText) {
  openLabels({"tq7140res.dll"},
             {pftest::ddResourceRef("Zero", 0, 7), pftest::ddResourceRef("Nil", 1, 0)});
  EXPECT_EQ(label(1), u"Zero");
  EXPECT_EQ(label(2), u"Nil");
  // An index or id of 0 makes no look-up, so it cannot fail one and the flag stays on.
  EXPECT_TRUE(m_data->ddd.shared->resourceStrings);
}

TEST_F(DevDataStringTest, ShortEntryEndingInZeroIsNoReference) {
  // Five bytes ending in 0 are too short for a reference: they read as complemented text.
  const Bytes five = {static_cast<uint8_t>(~'O'), static_cast<uint8_t>(~'K'), 0xFF, 0x07, 0x00};
  // Inverting 0xFF gives 0, which ends the text after "OK", so the 0x07 behind it never shows.
  openLabels({"tq7140res.dll"}, {five});
  EXPECT_EQ(label(1), u"OK");
}

TEST_F(DevDataStringTest, HeaderFields27And28And35) {
  pftest::DevDataWriter w(1024);
  w.setFixedField(2, {0x12345678});
  w.setFixedField(27, {1, 2});
  w.setTextField(28, {pftest::ddComplement("tq7140.fnt")});
  w.setTextField(35, {pftest::ddComplement("tq7140res.dll"), pftest::ddComplement("tq7140ui.dll")});
  openWriter(w);
  DevDataView* v = &m_data->ddd;
  // The arguments after the field are the element size in bytes and an index that counts from 0.
  EXPECT_EQ(DevDataGetRecordValue(v, 27, 2, 0), 1u);
  EXPECT_EQ(DevDataGetRecordValue(v, 27, 2, 1), 2u);
  EXPECT_EQ(DevDataGetRecordValue(v, 27, 2, 2), 0u);  // beyond the count
  // The caller's element size, zero-extended.
  EXPECT_EQ(DevDataGetRecordValue(v, 2, 4, 0), 0x12345678u);
  // A smaller size reads the low bytes of the same number: 0x12345678 gives 0x5678 for two bytes
  // and 0x78 for one.
  EXPECT_EQ(DevDataGetRecordValue(v, 2, 2, 0), 0x5678u);
  EXPECT_EQ(DevDataGetRecordValue(v, 2, 1, 0), 0x78u);
  EXPECT_EQ(DevDataGetRecordValue(v, 2, 4, 1), 0u);
  // A text field, an unknown field and an index past the end all give 0, so a caller cannot tell
  // them from a stored 0.
  EXPECT_EQ(DevDataGetRecordValue(v, 28, 2, 0), 0u);  // a text field
  EXPECT_EQ(DevDataGetRecordValue(v, 42, 2, 0), 0u);
  auto entry = [&](int field, DWORD index) {
    LPWSTR t = DevDataGetRecordEntry(v, field, index);
    std::u16string s = t != nullptr ? std::u16string(t) : u"<null>";
    // The entry is an allocation that belongs to the caller, so it is freed once its text has been
    // copied.
    RmFree(t);
    return s;
  };
  EXPECT_EQ(entry(28, 0), u"tq7140.fnt");
  EXPECT_EQ(entry(35, 0), u"tq7140res.dll");
  // Entries count from 0 here, while references count libraries from 1: this one is library 2 to a
  // reference.
  EXPECT_EQ(entry(35, 1), u"tq7140ui.dll");
  EXPECT_EQ(entry(35, 2), u"<null>");
  EXPECT_EQ(entry(27, 0), u"<null>");  // a fixed-size field
  EXPECT_EQ(entry(0, 0), u"<null>");
  EXPECT_EQ(entry(42, 0), u"<null>");
}

TEST_F(DevDataStringTest, SamplePairNamesItsLibraryAndFonts) {
  // Opens the printer's own sample pair directly, without a writer, so the values below come from
  // its files.
  m_data = DriverDataOpen(m_printer);
  ASSERT_NE(m_data, nullptr);
  EXPECT_EQ(DevDataGetRecordValue(&m_data->ddd, 27, 2, 0), 1u);
  EXPECT_EQ(DevDataGetRecordValue(&m_data->ddd, 27, 2, 1), 2u);
  LPWSTR font = DevDataGetRecordEntry(&m_data->ddd, 28, 0);
  LPWSTR library = DevDataGetRecordEntry(&m_data->ddd, 35, 0);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(std::u16string(font), u"tq7140.fnt");
  EXPECT_EQ(std::u16string(library), u"tq7140res.dll");
  RmFree(font);
  RmFree(library);
  EXPECT_EQ(label(5), u"Toner saving");
}

}  // namespace devdata_strings_test
