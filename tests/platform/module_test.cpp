// tests/platform/module_test.cpp - module table, resource libraries and version blocks

#include "host/module.h"
#include "host/sample_device.h"
#include "win/error.h"
#include "win/file.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/user.h"
#include "win/version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace module_test {

// Exercises the Win32 module, resource and version calls as the host layer answers them. Small
// resource libraries in a text form are written into the sample folder, loaded by their Windows
// path and read back through the find, load and lock calls. The module table is shared state: a
// load adds a reference and a free takes one away, so the tests pair them and check the count. The
// fixtures build on one another, first resetting the host and installing the sample files, then
// opening the sample library whose strings, dialog, bitmap, icon, cursor and version block are
// compared byte by byte.
int answer42() { return 42; }
int answer7(int x) { return 7 * x; }

// The folder as Windows code names it. Where a test touches the real file, host::hostPath turns
// such a path into one on the host's own file system.
constexpr char16_t kFolder[] = u"C:\\Drivers\\TQ";
constexpr char16_t kLibrary[] = u"C:\\Drivers\\TQ\\tq7140res.dll";

// Starts each test from a reset host with the sample files installed, so modules registered or
// files changed by one test do not decide the next.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    ASSERT_TRUE(host::installSampleFiles(kFolder));
  }
  // Replaces a file of the sample folder with the given text. Binary mode keeps line ends and
  // control bytes exactly as written, and an existing file is cut first, which the reload test
  // relies on when it rewrites a library in place.
  void write(const char* name, const std::string& text) {
    std::ofstream(host::hostPath(kFolder) / name, std::ios::binary) << text;
  }
};

TEST_F(ModuleTest, RegisteredLibraryAnswersByNameWithEntryPoints) {
  // The second entry has no name and can be reached only by its ordinal, 3. The module gives no
  // path of its own, so the name query below has to supply the system folder.
  host::registerModule(
      {u"Helper.dll", u"", {host::entry("Answer", &answer42), host::entry("", &answer7, 3)}, u""});
  HMODULE a = LoadLibraryW(u"helper");  // ".dll" is added, case does not matter
  ASSERT_NE(a, nullptr);
  // A full system path in other letter case must reach the module already loaded by its bare name,
  // so this adds a second reference instead of a second module.
  HMODULE b = LoadLibraryExW(u"C:\\Windows\\System32\\HELPER.DLL", nullptr, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(host::moduleLoadCount(u"Helper.dll"), 2);
  // Looking a module up adds no reference: the two frees below still bring the count to 0.
  EXPECT_EQ(GetModuleHandleW(u"helper.dll"), a);

  auto fn = reinterpret_cast<int (*)()>(GetProcAddress(a, "Answer"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), 42);
  // An ordinal travels in the pointer argument itself, with no string behind it. The entry found
  // is answer7, so an argument of 2 gives 14.
  auto byOrdinal = reinterpret_cast<int (*)(int)>(GetProcAddress(a, MAKEINTRESOURCEA(3)));
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_EQ(byOrdinal(2), 14);
  EXPECT_EQ(GetProcAddress(a, "answer"), nullptr);  // entry names are exact
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

  WCHAR path[64];
  // The result counts characters without the terminator: 20 for the system folder with its last
  // backslash and 10 for the file name. The name keeps the spelling it was registered with, not
  // the one used to load it.
  EXPECT_EQ(GetModuleFileNameW(a, path, 64), 30u);
  EXPECT_EQ(std::u16string(path), u"C:\\Windows\\System32\\Helper.dll");

  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(host::moduleLoadCount(u"Helper.dll"), 0);
  EXPECT_EQ(GetModuleHandleW(u"helper.dll"), nullptr);
  // With both references returned the handle is no longer a loaded module, so one free too many
  // reports failure.
  EXPECT_FALSE(FreeLibrary(a));
}

TEST_F(ModuleTest, PathSpellingsOfOneLibraryShareOneModule) {
  HMODULE a = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(a, nullptr) << host::moduleLoadError();
  // Doubled separators, forward slashes and letter case are folded before the module is looked up.
  // Without that, one file would get several modules with separate counts.
  for (const char16_t* spelling :
       {u"C:\\Drivers\\\\TQ\\tq7140res.dll", u"c:/drivers//tq/TQ7140RES.DLL"}) {
    EXPECT_EQ(LoadLibraryExW(spelling, nullptr, LOAD_LIBRARY_AS_DATAFILE), a);
    EXPECT_EQ(GetModuleHandleW(spelling), a);
  }
  // One load before the loop and two inside it make 3, since the handle lookups do not count. As
  // many frees follow to leave the table empty.
  EXPECT_EQ(host::moduleLoadCount(u"C:/Drivers/TQ/tq7140res.dll"), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(FreeLibrary(a));
}

TEST_F(ModuleTest, MissingAndForeignFilesFailToLoad) {
  // Clearing the error first makes sure that the code read below was set by the failed load.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"nothere.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // The file exists but does not begin with the QVRES header of a resource library, so the error
  // is a bad format and not a missing module.
  write("plain.dll", "MZ not a resource library");
  EXPECT_EQ(LoadLibraryExW(u"C:\\Drivers\\TQ\\plain.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  EXPECT_EQ(LoadLibraryExW(u"C:\\Drivers\\TQ\\", nullptr, 9), nullptr);  // empty name
  // The header is right, but the quote and the block are never closed. Parsing fails the whole
  // load, and the message kept by the host has to name the file.
  write("broken.dll", "QVRES 1\nSTRINGTABLE\n{\n  12 \"open\n");
  EXPECT_EQ(LoadLibraryExW(u"C:\\Drivers\\TQ\\broken.dll", nullptr, 9), nullptr);
  EXPECT_NE(host::moduleLoadError().find("broken.dll"), std::string::npos);
}

// Form feed and vertical tab separate like any blank; a broken file names its line.
TEST_F(ModuleTest, EveryWhitespaceByteSeparatesTokens) {
  // Only form feeds and vertical tabs stand between several of these tokens, so a reader that
  // splits at spaces and line ends alone would not find the string.
  write("blanks.dll", "QVRES 1\f\nSTRINGTABLE\v{\f12\v\"open\"\f}\n");
  HMODULE lib = LoadLibraryExW(u"C:\\Drivers\\TQ\\blanks.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(lib, nullptr) << host::moduleLoadError();
  char16_t text[16] = {};
  EXPECT_EQ(LoadStringW(lib, 12, text, 16), 4);
  EXPECT_EQ(std::u16string(text), u"open");
  FreeLibrary(lib);
  // The closing brace is absent and the text ends in blanks, so the reader has to stop at the end
  // of the file and still report a line.
  write("unclosed.dll", "QVRES 1\n\f\v\nSTRINGTABLE\n{\n  12 \"open\"\n\v\f");
  EXPECT_EQ(LoadLibraryExW(u"C:\\Drivers\\TQ\\unclosed.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE),
            nullptr);
  EXPECT_NE(host::moduleLoadError().find("line "), std::string::npos) << host::moduleLoadError();
}

// A string's block number is 16 bits: ids up to 16 * 0xFFFF - 1 are reached through it.
TEST_F(ModuleTest, StringIdsBeyondSixteenBitsLoadThroughTheirBlock) {
  // The two ids differ by 5 * 65536, so 352501 cut to 16 bits would be 24821. Their blocks differ:
  // 352501 / 16 + 1 is 22032 and 24821 / 16 + 1 is 1552, each with the string at index 5.
  write("wide.dll", "QVRES 1\nSTRINGTABLE\n{\n  352501 \"far\"\n  24821 \"near\"\n}\n");
  HMODULE lib = LoadLibraryExW(u"C:\\Drivers\\TQ\\wide.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(lib, nullptr) << host::moduleLoadError();
  char16_t text[16] = {};
  // The texts differ in length, so a result of 4 here would show that the id had been cut to 16
  // bits.
  EXPECT_EQ(LoadStringW(lib, 352501, text, 16), 3);
  EXPECT_EQ(std::u16string(text), u"far");
  EXPECT_EQ(LoadStringW(lib, 24821, text, 16), 4) << "the id's low 16 bits name another string";
  FreeLibrary(lib);
  // 1048560 is 16 * 65535, which would need block 65536, one more than 16 bits hold. The load is
  // refused instead of letting the block number wrap to 0.
  write("toofar.dll", "QVRES 1\nSTRINGTABLE\n{\n  1048560 \"x\"\n}\n");
  EXPECT_EQ(LoadLibraryExW(u"C:\\Drivers\\TQ\\toofar.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE),
            nullptr);
}

TEST_F(ModuleTest, BuiltinRegistrationsSurviveReset) {
  // A module registered by a test is dropped by the reset, while Ws2_32, which no test registers,
  // can still be loaded afterwards.
  host::registerModule({u"Passing.dll", u"", {}, u""});
  host::resetAll();
  EXPECT_EQ(LoadLibraryW(u"Passing"), nullptr);
  HMODULE ws = LoadLibraryW(u"Ws2_32");
  ASSERT_NE(ws, nullptr);
  EXPECT_NE(GetProcAddress(ws, "WSAStartup"), nullptr);
  FreeLibrary(ws);
}

// Holds one reference to the sample library for the length of a test. The base SetUp has to run
// first, because it installs the file that is loaded here; TearDown returns the reference.
class ResourceTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    lib = LoadLibraryExW(kLibrary, nullptr,
                         DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(lib, nullptr) << host::moduleLoadError();
  }
  void TearDown() override { FreeLibrary(lib); }
  HMODULE lib = nullptr;
};

TEST_F(ResourceTest, DataLibraryHasNoEntryPoints) {
  EXPECT_EQ(GetProcAddress(lib, "DllMain"), nullptr);
  // Other load flags still give the same module and one more reference. The free below returns
  // that one and leaves the fixture's own for TearDown.
  EXPECT_EQ(LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE), lib);
  FreeLibrary(lib);
}

// One LoadStringW call and its outcome: buffer is the size passed in characters, with room for the
// terminator, and expected is the returned length without it.
struct StringCase {
  const char* name;
  UINT id;
  int buffer;
  int expected;
  const char16_t* text;
};

class LoadStringTest : public ResourceTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(LoadStringTest, CopiesCutsOrMisses) {
  const auto& c = GetParam();
  WCHAR buf[128];
  // The buffer starts without any zero, so the terminator found by the comparison must have been
  // written by LoadStringW, also when the string is missing and the result is empty.
  std::fill(std::begin(buf), std::end(buf), u'#');
  EXPECT_EQ(LoadStringW(lib, c.id, buf, c.buffer), c.expected);
  EXPECT_EQ(std::u16string(buf), c.text);
}

// The whole string has 16 characters; a buffer of 6 leaves 5 of them and one of 1 leaves only the
// terminator. Id 106 lies in the same bundle as 100 but has no text, while 999 falls in bundle 63,
// which the library does not have.
const StringCase kStringCases[] = {
    {"Whole", 100, 128, 16, u"Ravelline TQ7140"}, {"CutToBufferLessOne", 100, 6, 5, u"Ravel"},
    {"BufferOfOneGivesEmpty", 100, 1, 0, u""},    {"MissingInExistingBundle", 106, 128, 0, u""},
    {"MissingBundle", 999, 128, 0, u""},          {"FormName", 20129, 128, 12, u"TQ Custom 15"},
};
INSTANTIATE_TEST_SUITE_P(Strings, LoadStringTest, ::testing::ValuesIn(kStringCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourceTest, LoadStringWithZeroBufferGivesReadOnlyPointer) {
  const WCHAR* p = nullptr;
  // With a size of 0 the call stores a pointer to the resource's own characters where the buffer
  // would be, which is why the address of p is passed as the buffer.
  EXPECT_EQ(LoadStringW(lib, 101, reinterpret_cast<LPWSTR>(&p), 0), 10);
  ASSERT_NE(p, nullptr);
  // The returned length has to bound the read, because counted strings in a bundle carry no
  // terminator and the next string's count follows directly.
  EXPECT_EQ(std::u16string(p, 10), u"Paper Size");
}

// The bundle number is id / 16 + 1 and the index is id % 16, so 100 gives 7 and 4. An empty string
// takes just its zero count word, which puts the count of string 100 at p[4] and its first letter
// at p[5].
TEST_F(ResourceTest, StringBundleHasThePlatformLayout) {
  // Strings 96..111 form bundle 7: sixteen counted strings, 100 at index 4.
  HRSRC r = FindResourceW(lib, MAKEINTRESOURCEW(7), RT_STRING);
  ASSERT_NE(r, nullptr);
  auto* p = static_cast<const WORD*>(LockResource(LoadResource(lib, r)));
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[4], 16);  // four empty strings before it
  EXPECT_EQ(p[5], u'R');
}

TEST_F(ResourceTest, FindsByIntegerAndTextNames) {
  EXPECT_NE(FindResourceW(lib, MAKEINTRESOURCEW(1000), RT_DIALOG), nullptr);
  // A text of '#' and decimal digits stands for the integer, for names and types alike; RT_DIALOG
  // is type 5, so these two lookups reach the same dialog.
  EXPECT_NE(FindResourceW(lib, u"#1000", MAKEINTRESOURCEW(5)), nullptr);
  EXPECT_NE(FindResourceW(lib, MAKEINTRESOURCEW(1000), u"#5"), nullptr);
  SetLastError(0);
  // The two errors tell the cases apart: dialogs exist but none is numbered 1001, whereas the
  // library has no LAYOUT type at all.
  EXPECT_EQ(FindResourceW(lib, MAKEINTRESOURCEW(1001), RT_DIALOG), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceW(lib, MAKEINTRESOURCEW(1), u"LAYOUT"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST_F(ResourceTest, TextTypesAndNamesIgnoreCase) {
  // Resource data can come from bytes listed in braces or from a named file. The type and name are
  // written in mixed case here and looked up below in other cases.
  write("extra.dll", "QVRES 1\nRESOURCE Layout Main { 01 02 ff }\nRCDATA 7 \"tq7140_logo.bmp\"\n");
  HMODULE extra = LoadLibraryExW(u"C:\\Drivers\\TQ\\extra.dll", nullptr, 9);
  ASSERT_NE(extra, nullptr) << host::moduleLoadError();
  HRSRC r = FindResourceW(extra, u"MAIN", u"layout");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(SizeofResource(extra, r), 3u);
  auto* b = static_cast<const BYTE*>(LockResource(LoadResource(extra, r)));
  EXPECT_EQ(b[2], 0xFF);
  HRSRC raw = FindResourceW(extra, MAKEINTRESOURCEW(7), RT_RCDATA);
  // As RCDATA the file is stored unchanged. The same 78 bytes used as a bitmap resource lose the
  // 14-byte file header.
  EXPECT_EQ(SizeofResource(extra, raw), 78u);  // the whole file
  FreeLibrary(extra);
}

TEST_F(ResourceTest, DialogIsADlgTemplate) {
  HRSRC r = FindResourceW(lib, MAKEINTRESOURCEW(1000), RT_DIALOG);
  const BYTE* d = static_cast<const BYTE*>(LockResource(LoadResource(lib, r)));
  // Values are put together from single bytes, low byte first, so reading at an odd or unaligned
  // offset is no concern.
  auto u16 = [&](size_t at) { return static_cast<unsigned>(d[at] | d[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(u32(0), 0x40000044u);  // WS_CHILD | DS_SETFONT | DS_3DLOOK
  EXPECT_EQ(u32(4), 0u);           // extended style
  EXPECT_EQ(u16(8), 7u);           // controls
  EXPECT_EQ(u16(14), 252u);        // cx
  EXPECT_EQ(u16(16), 218u);        // cy
  // After the 18-byte fixed header come the menu, class and caption as variable parts. A single
  // zero word means none or default, so each takes two bytes and the caption starts at 22.
  EXPECT_EQ(u16(18), 0u);          // no menu
  EXPECT_EQ(u16(20), 0u);          // default class
  EXPECT_EQ(u16(22), u'P');        // caption "Paper" at 22..33
  EXPECT_EQ(u16(32), 0u);
  EXPECT_EQ(u16(34), 8u);  // point size, then "MS Shell Dlg"
  // Controls start on a 4-byte boundary. The font name at 36 takes 12 characters and a terminator,
  // 26 bytes, so the text ends at 62 and the first control begins at 64.
  size_t item = (36 + 13 * 2 + 3) & ~size_t{3};
  EXPECT_EQ(u32(item), 0x50000000u);   // first control's style
  EXPECT_EQ(u16(item + 16), 1001u);    // its id
  // The word 0xFFFF announces that a class atom follows instead of a class name, so the control's
  // text begins two words later.
  EXPECT_EQ(u16(item + 18), 0xFFFFu);  // class by atom:
  EXPECT_EQ(u16(item + 20), 0x0082u);  // STATIC
  EXPECT_EQ(u16(item + 22), u'P');     // "Paper size:"
}

TEST_F(ResourceTest, BitmapIsTheDibOfItsFile) {
  HRSRC r = FindResourceW(lib, MAKEINTRESOURCEW(31120), RT_BITMAP);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(lib, r), 78u - 14u);  // the file without BITMAPFILEHEADER
  auto* dib = static_cast<const BYTE*>(LockResource(LoadResource(lib, r)));
  EXPECT_EQ(dib[0], 40);  // biSize
  EXPECT_EQ(dib[4], 4);   // biWidth
  EXPECT_NE(LoadBitmapW(lib, MAKEINTRESOURCEW(31120)), nullptr);
  EXPECT_EQ(LoadBitmapW(lib, MAKEINTRESOURCEW(31121)), nullptr);
}

// A bitmap's file is read when the bitmap is first found: a library naming a missing or
// wrong file loads, and that bitmap alone is not there; the first read is kept.
TEST_F(ResourceTest, BitmapFileIsReadWhenFirstFound) {
  write("late.dll",
        "QVRES 1\nBITMAP 1 \"late.bmp\"\nBITMAP 2 \"gone.bmp\"\nBITMAP 3 \"notbmp.bin\"\n"
        "STRINGTABLE { 1 \"kept\" }\n");
  HMODULE late = LoadLibraryExW(u"C:\\Drivers\\TQ\\late.dll", nullptr, 9);
  ASSERT_NE(late, nullptr) << host::moduleLoadError();
  // The picture appears only after the library was loaded, so finding it below proves that the
  // load itself did not read it.
  std::filesystem::copy_file(host::hostPath(u"C:\\Drivers\\TQ\\tq7140_logo.bmp"),
                             host::hostPath(u"C:\\Drivers\\TQ\\late.bmp"));
  write("notbmp.bin", "not a bitmap");
  HRSRC r = FindResourceW(late, MAKEINTRESOURCEW(1), RT_BITMAP);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(late, r), 78u - 14u);
  std::filesystem::remove(host::hostPath(u"C:\\Drivers\\TQ\\late.bmp"));
  // The file is gone by now; the same handle shows that the data from the first find is kept for
  // as long as the module stays loaded.
  EXPECT_EQ(FindResourceW(late, MAKEINTRESOURCEW(1), RT_BITMAP), r);
  EXPECT_EQ(FindResourceW(late, MAKEINTRESOURCEW(2), RT_BITMAP), nullptr);
  EXPECT_EQ(FindResourceW(late, MAKEINTRESOURCEW(3), RT_BITMAP), nullptr);
  WCHAR text[8] = {};
  // Two bitmaps without usable files do not affect the library's other resources.
  EXPECT_EQ(LoadStringW(late, 1, text, 8), 4);
  FreeLibrary(late);
}

// A library loaded again is parsed again only when its file or a file its text names has
// changed (at once, with the same size, or later); each load reads its bitmaps itself.
TEST_F(ResourceTest, ALibraryLoadedAgainShowsItsFilesAsTheyStand) {
  constexpr char16_t kAgain[] = u"C:\\Drivers\\TQ\\again.dll";
  // Loads the library, joins its string, raw data and bitmap state into one text such as
  // "one|AAAA|none", and frees it. The bytes are copied before the free because the resource
  // memory belongs to the module, and giving the reference back makes the next call a new load.
  auto loadText = [&](UINT id) {
    HMODULE m = LoadLibraryExW(kAgain, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(m, nullptr) << host::moduleLoadError();
    WCHAR text[16] = {};
    LoadStringW(m, id, text, 16);
    HRSRC data = FindResourceW(m, MAKEINTRESOURCEW(5), RT_RCDATA);
    std::string bytes;
    if (data != nullptr)
      bytes.assign(static_cast<const char*>(LockResource(LoadResource(m, data))),
                   SizeofResource(m, data));
    HRSRC bitmap = FindResourceW(m, MAKEINTRESOURCEW(1), RT_BITMAP);
    FreeLibrary(m);
    return host::toUtf8(text) + "|" + bytes + "|" + (bitmap != nullptr ? "bitmap" : "none");
  };
  write("named.bin", "AAAA");
  write("again.dll",
        "QVRES 1\nSTRINGTABLE { 1 \"one\" }\nRCDATA 5 \"named.bin\"\n"
        "BITMAP 1 \"again.bmp\"\n");
  EXPECT_EQ(loadText(1), "one|AAAA|none");
  EXPECT_EQ(loadText(1), "one|AAAA|none");
  write("again.dll",
        "QVRES 1\nSTRINGTABLE { 1 \"two\" }\nRCDATA 5 \"named.bin\"\n"
        "BITMAP 1 \"again.bmp\"\n");
  EXPECT_EQ(loadText(1), "two|AAAA|none");
  // Neither the library's text nor the size of the named file changes here, so a check of sizes
  // alone would go on showing AAAA.
  write("named.bin", "BBBB");  // the same size, at once
  EXPECT_EQ(loadText(1), "two|BBBB|none");
  std::filesystem::copy_file(host::hostPath(u"C:\\Drivers\\TQ\\tq7140_logo.bmp"),
                             host::hostPath(u"C:\\Drivers\\TQ\\again.bmp"));
  // The library's text is unchanged, yet the bitmap now shows; the earlier answer that it was
  // missing must not outlive the module that gave it.
  EXPECT_EQ(loadText(1), "two|BBBB|bitmap");
  std::filesystem::remove(host::hostPath(u"C:\\Drivers\\TQ\\again.bmp"));
  EXPECT_EQ(loadText(1), "two|BBBB|none");
  std::filesystem::remove(host::hostPath(u"C:\\Drivers\\TQ\\named.bin"));
  // A missing RCDATA file fails the whole load, unlike a missing bitmap, and an earlier successful
  // load does not stand in for it. Writing the file again makes the library loadable.
  EXPECT_EQ(LoadLibraryExW(kAgain, nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  write("named.bin", "CCCC");
  EXPECT_EQ(loadText(1), "two|CCCC|none");
}

TEST_F(ResourceTest, IconGroupPointsAtItsImage) {
  HRSRC g = FindResourceW(lib, MAKEINTRESOURCEW(64062), RT_GROUP_ICON);
  ASSERT_NE(g, nullptr);
  // A group is a 6-byte directory and one 14-byte entry per image. The entry's last word, at
  // offset 18, is the id of the RT_ICON resource with the image itself.
  EXPECT_EQ(SizeofResource(lib, g), 6u + 14u);
  auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(lib, g)));
  EXPECT_EQ(dir[4], 1);  // one image
  EXPECT_EQ(dir[6], 2);  // 2 x 2
  WORD id = static_cast<WORD>(dir[18] | dir[19] << 8);
  HRSRC image = FindResourceW(lib, MAKEINTRESOURCEW(id), RT_ICON);
  // The 40 bytes are the BITMAPINFOHEADER and the last 8 the mask, two rows of one-bit pixels
  // padded to 4 bytes each. No file header is stored.
  EXPECT_EQ(SizeofResource(lib, image), 40u + 16u + 8u);
  HICON icon = LoadIconW(lib, MAKEINTRESOURCEW(64062));
  EXPECT_NE(icon, nullptr);
  EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(ResourceTest, VersionBlockAnswersFixedStringAndTranslation) {
  // Starts as 1 so that the check for 0 proves the call wrote it.
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSizeW(kLibrary, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(kLibrary, 0, size, block.data()));

  void* p = nullptr;
  UINT len = 0;
  // The pointer returned leads into block itself, so the vector has to stay alive and unmoved
  // while p is read.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &p, &len));
  ASSERT_EQ(len, 52u);
  auto* fixed = static_cast<VS_FIXEDFILEINFO*>(p);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00060007u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00050001u);

  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\FileVersion", &p, &len));
  EXPECT_EQ(len, 8u);  // "6.7.5.1" and its terminator
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(p)), u"6.7.5.1");

  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &p, &len));
  // Binary values are measured in bytes and text values in characters. The pair is language and
  // code page; 1200 is 0x04B0, which together with 0409 spells the 040904b0 key used above.
  ASSERT_EQ(len, 4u);
  EXPECT_EQ(static_cast<WORD*>(p)[0], 0x0409);
  EXPECT_EQ(static_cast<WORD*>(p)[1], 1200);

  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\Nothing", &p, &len));
  EXPECT_EQ(GetFileVersionInfoSizeW(u"C:\\Drivers\\TQ\\none.dll", &handle), 0u);
}

TEST_F(ResourceTest, VersionValueIsCutToItsNode) {
  // Root "V" with one text child "Name" that claims 200 characters but holds "abc",
  // without a terminator.
  std::vector<BYTE> block = {34, 0,   0, 0,   0, 0,   'V', 0,   0, 0, 0, 0,   22, 0,   200, 0,   1,
                             0,  'N', 0, 'a', 0, 'm', 0,   'e', 0, 0, 0, 'a', 0,  'b', 0,   'c', 0};
  void* p = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\Name", &p, &len));
  EXPECT_EQ(len, 3u);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(p), len), u"abc");
  // Byte 14 is the low half of the child's value length and the high half is already 0, so the
  // count falls from 200 to 0.
  block[14] = 0;  // a value of no characters is no value
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\Name", &p, &len));
}

}  // namespace module_test

namespace module_test {

// Needs no sample files, so it resets the host itself instead of using the fixture. Kernel32 has
// to answer without being registered by the test.
TEST(Kernel32Module, AnswersTheFunctionsLookedUpByName) {
  host::resetAll();
  HMODULE k = LoadLibraryW(u"Kernel32.dll");
  ASSERT_NE(k, nullptr);
  EXPECT_NE(GetProcAddress(k, "GetNativeSystemInfo"), nullptr);
  EXPECT_NE(GetProcAddress(k, "GetUserPreferredUILanguages"), nullptr);
  FreeLibrary(k);
}

TEST_F(ResourceTest, CursorIsAGroupAndItsImages) {
  HRSRC g = FindResourceW(lib, MAKEINTRESOURCEW(3100), RT_GROUP_CURSOR);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(SizeofResource(lib, g), 6u + 14u);
  const BYTE* d = static_cast<const BYTE*>(LockResource(LoadResource(lib, g)));
  auto u16 = [](const BYTE* p, size_t at) { return static_cast<unsigned>(p[at] | p[at + 1] << 8); };
  EXPECT_EQ(u16(d, 0), 0u);     // reserved
  EXPECT_EQ(u16(d, 2), 2u);     // a cursor directory
  EXPECT_EQ(u16(d, 4), 1u);     // one image
  EXPECT_EQ(u16(d, 6), 32u);    // width
  // Cursor entries hold width and height as words, not bytes as icon entries do. The height counts
  // both masks, so a 32-pixel cursor says 64.
  EXPECT_EQ(u16(d, 8), 64u);    // height: both masks
  EXPECT_EQ(u16(d, 10), 1u);    // planes
  EXPECT_EQ(u16(d, 12), 1u);    // bits per pixel
  // The image is a 40-byte header, 8 bytes for two colours and two masks of 32 rows by 4 bytes,
  // 304 in all; the hot spot's two words in front make 308.
  EXPECT_EQ(u16(d, 14), 308u);  // bytes: the hot spot and the 304-byte image
  EXPECT_EQ(u16(d, 16), 0u);
  const unsigned id = u16(d, 18);
  HRSRC img = FindResourceW(lib, MAKEINTRESOURCEW(id), RT_CURSOR);
  ASSERT_NE(img, nullptr);
  ASSERT_EQ(SizeofResource(lib, img), 308u);
  const BYTE* c = static_cast<const BYTE*>(LockResource(LoadResource(lib, img)));
  EXPECT_EQ(u16(c, 0), 3u);   // hot spot x
  EXPECT_EQ(u16(c, 2), 1u);   // hot spot y
  EXPECT_EQ(u16(c, 4), 40u);  // then the image's BITMAPINFOHEADER

  EXPECT_NE(LoadCursorW(lib, MAKEINTRESOURCEW(3100)), nullptr);
  EXPECT_EQ(LoadCursorW(lib, MAKEINTRESOURCEW(3101)), nullptr);
  // The id exists, but as an icon group. A cursor request looks only among cursor groups and must
  // not fall back to it.
  EXPECT_EQ(LoadImageW(lib, MAKEINTRESOURCEW(64062), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE),
            nullptr);  // an icon
  // A predefined cursor needs no library, and its handle is the identifier itself, so it can be
  // compared directly.
  EXPECT_EQ(LoadImageW(nullptr, IDC_SIZEWE, IMAGE_CURSOR, 0, 0, LR_SHARED),
            static_cast<HANDLE>(const_cast<LPWSTR>(IDC_SIZEWE)));
  EXPECT_NE(LoadImageW(nullptr, u"C:\\Drivers\\TQ\\tq7140_pointer.cur", IMAGE_CURSOR, 0, 0,
                       LR_LOADFROMFILE),
            nullptr);
  // The same file loads as a cursor just above; the kind asked for has to match the kind stored in
  // the file.
  EXPECT_EQ(LoadImageW(nullptr, u"C:\\Drivers\\TQ\\tq7140_pointer.cur", IMAGE_ICON, 0, 0,
                       LR_LOADFROMFILE),
            nullptr);
}

}  // namespace module_test
