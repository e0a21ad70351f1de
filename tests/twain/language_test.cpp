// tests/twain/language_test.cpp - language choice, strings by id, help files and damaged
// language files

#include "support/twain_session.h"

#include "host/htmlhelp.h"
#include "qvtwain/language.h"
#include "win/file.h"
#include "win/htmlhelp.h"
#include "win/resource.h"
#include "win/system.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace {

using twaintest::installHelpFile;
using twaintest::installLanguageFile;
using twaintest::kLocaleFolder;

// Temporary files "AIO*.tmp" in the user's temporary folder.
int temporaryLanguageFiles() {
  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileW(u"C:\\Users\\User\\AppData\\Local\\Temp\\AIO*.tmp", &data);
  // With no match there is no search handle to close, so the count ends here at zero.
  if (search == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  // FindFirstFileW has already delivered the first match, so it is counted before the next one is
  // asked for.
  do ++n;
  while (FindNextFileW(search, &data));
  FindClose(search);
  return n;
}

std::u16string text(const LanguageFile& language, int id) {
  std::u16string s;
  language.GetStringTo(id, s);
  return s;
}

// Tests use this fixture in two ways: attach() brings up the whole source and its ds().language,
// while a LanguageFile of the test's own is loaded with module() and needs no session.
class LanguageTest : public twaintest::SessionTest {
 protected:
  /// The source's module without a session: what the language object needs.
  HMODULE module() {
    // Loading as a data file gives access to the resources without running the module's entry
    // point. The handle is kept, so the loops below that call module() hundreds of times load it
    // once.
    if (module_ == nullptr)
      module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module_;
  }
  // The code becomes the file extension. Loops call this with the same code and rely on each call
  // replacing the previous file. A failed write ends only this helper, not the calling test.
  void installLanguageBytes(const std::string& code, const std::string& bytes) {
    ASSERT_TRUE(twaintest::writeHostFile(
        std::u16string(kLocaleFolder) + u"TV M318t for Ravelline TQ7140." + host::fromUtf8(code),
        bytes));
  }
};

struct ChoiceCase {
  const char* name;
  LCID locale;
  const char16_t* abbreviation;  // LOCALE_SABBREVLANGNAME override, or null
  std::vector<std::string> files;
  // Expected Code(). A question mark stands in the third place where two letters decide, so DES
  // still finds the DEU file and gives DE?.
  const char16_t* code;
  const char16_t* cancel;  // string 9001
};

// Chinese is the exception to the two-letter match: CHT with only a CHS file falls back to EN? and
// the English text. A language without its file also reports EN?, even when no language file
// exists at all.
const ChoiceCase kChoices[] = {
    {"GermanFindsDEU", 0x0407, nullptr, {"DEU", "ENU"}, u"DE?", u"&Abbrechen"},
    {"SwissGermanFindsDEU", 0x0407, u"DES", {"DEU"}, u"DE?", u"&Abbrechen"},
    {"GermanWithoutItsFile", 0x0407, nullptr, {"ENU"}, u"EN?", u"&Cancel"},
    {"TaiwanNeedsExactlyCHT", 0x0804, u"CHT", {"CHS", "CHT"}, u"CHT", u"\u53d6\u6d88"},
    {"TaiwanIgnoresCHS", 0x0804, u"CHT", {"CHS"}, u"EN?", u"&Cancel"},
    {"LowerCaseChineseKeepsItsThirdLetter", 0x0804, u"chs", {"CHS"}, u"chs", u"\u53d6\u6d88"},
    {"BritishEnglishFindsENU", 0x0809, nullptr, {"ENU", "DEU"}, u"EN?", u"&Cancel"},
    {"NoLanguageFile", 0x0409, nullptr, {}, u"EN?", u"&Cancel"},
};

class LanguageChoiceTest : public LanguageTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoiceTest, ChoosesTheFileOfTheUsersLanguage) {
  const ChoiceCase& c = GetParam();
  // Locale, abbreviation and files have to be in place before attach(), because the language is
  // chosen there.
  host::setUserLocale(c.locale);
  if (c.abbreviation != nullptr) host::setLocaleInfo(LOCALE_SABBREVLANGNAME, c.abbreviation);
  for (const auto& f : c.files) ASSERT_TRUE(installLanguageFile(f));
  ASSERT_TRUE(attach());
  EXPECT_EQ(ds().language.Code(), c.code);
  EXPECT_EQ(text(ds().language, 9001), c.cancel);
  std::u16string viaSession;
  GetStringTo(9001, viaSession);
  EXPECT_EQ(viaSession, c.cancel);
  // A loaded language file keeps one temporary file while attached; the built-in English texts
  // need none. More than one would mean that a candidate left its copy behind.
  EXPECT_EQ(temporaryLanguageFiles(), ds().language.TempPath().empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Language, LanguageChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(LanguageTest, TextsOfTheLanguageFileWithTheirEnglishFallback) {
  host::setUserLocale(0x0407);
  ASSERT_TRUE(installLanguageFile("DEU"));
  ASSERT_TRUE(attach());
  WCHAR buffer[kStringChars];
  // \ and n become CR LF in place; the length counts both characters.
  std::u16string overwrite =
      u"Der Name ist bereits vorhanden.\r\nM\u00f6chten Sie ihn \u00fcberschreiben?";
  EXPECT_EQ(GetString(60402, buffer), static_cast<int>(overwrite.size()));
  EXPECT_EQ(std::u16string(buffer), overwrite);
  // Only a backslash followed by n is converted; the doubled backslash of the path stays doubled.
  EXPECT_EQ(text(ds().language, 63000), u"Pfad C:\\\\Scan\r\nZeile zwei");
  // An empty value gives the resource string of the same id.
  EXPECT_EQ(text(ds().language, 60401), u"Do you want to delete the Favorite?");
  // Ids only in the resources, and in neither place.
  EXPECT_EQ(text(ds().language, 40101), u"Document Glass");
  // The buffer still holds the long text from above, so the zero checked next shows that an
  // unknown id clears it.
  EXPECT_EQ(GetString(12345, buffer), 0);
  EXPECT_EQ(buffer[0], 0);
  // An over-long value is cut to the buffer.
  EXPECT_EQ(text(ds().language, 63001), std::u16string(kStringChars - 1, u'L'));
}

TEST_F(LanguageTest, EnglishResourceTextsKeepTheirLineBreaks) {
  ASSERT_TRUE(attach());
  // No language file is installed here, so the text comes from the resources with a bare LF, where
  // the German file's text has CR LF.
  EXPECT_EQ(text(ds().language, 60402),
            u"The specified name already exists.\nDo you want to overwrite?");
  EXPECT_EQ(text(ds().language, 40309), u"Letter (8.5 x 11.0\")");
  EXPECT_EQ(text(ds().language, 9000), u"&OK");
}

TEST_F(LanguageTest, TheTemporaryFileLivesUntilDetach) {
  host::setUserLocale(0x0407);
  ASSERT_TRUE(installLanguageFile("DEU"));
  ASSERT_TRUE(attach());
  // A copy of the path, so that it can still be checked after the detach.
  std::u16string temp = ds().language.TempPath();
  ASSERT_FALSE(temp.empty());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(temp.rfind(u"C:\\Users\\User\\AppData\\Local\\Temp\\AIO", 0), 0u);
  EXPECT_NE(GetFileAttributesW(temp.c_str()), INVALID_FILE_ATTRIBUTES);
  DsProcessDetach();
  EXPECT_EQ(GetFileAttributesW(temp.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(temporaryLanguageFiles(), 0);
}

TEST_F(LanguageTest, AStreamOfManyChunksInflatesWhole) {
  std::u16string ini = u"\xfeff[Resource]\r\n";
  for (int id = 1; id <= 3000; ++id) {
    std::u16string line = u"=Text " + host::fromUtf8(std::to_string(id)) + u"\r\n";
    ini += host::fromUtf8(std::to_string(id)) + line;
  }
  // zlib counts bytes and each character has two, hence the doubling. The size goes in as the room
  // available and comes back as the packed length, to which the string is then cut.
  uLongf size = compressBound(static_cast<uLong>(ini.size() * 2));
  std::string packed(size, '\0');
  ASSERT_EQ(
      compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(ini.data()), static_cast<uLong>(ini.size() * 2), 1),
      Z_OK);
  packed.resize(size);
  // Guards the test itself: a stream that packed smaller would no longer need many chunks.
  ASSERT_GT(packed.size(), 4096u);
  host::setUserLocale(0x0407);
  installLanguageBytes("DEU", packed);
  LanguageFile language;
  EXPECT_EQ(language.Load(module()), 1);
  EXPECT_EQ(text(language, 1), u"Text 1");
  // The last entry is readable only if the stream was inflated to its end.
  EXPECT_EQ(text(language, 3000), u"Text 3000");
}

TEST_F(LanguageTest, EveryCutOfALanguageFileGivesTheEnglishTexts) {
  host::setUserLocale(0x0407);
  const std::string whole =
      twaintest::readFixture(twaintest::twainFixture("locale/TV M318t for Ravelline TQ7140.DEU"));
  // Runs from an empty file to one lacking just its last byte. Even that one must be refused
  // whole, not used in part.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    installLanguageBytes("DEU", whole.substr(0, cut));
    LanguageFile language;
    // Load gives 1 for a damaged file too, since the English texts take over; the empty TempPath
    // is what shows the refusal.
    EXPECT_EQ(language.Load(module()), 1);
    EXPECT_TRUE(language.TempPath().empty()) << cut;
    EXPECT_EQ(text(language, 9001), u"&Cancel") << cut;
  }
  EXPECT_EQ(temporaryLanguageFiles(), 0);
}

TEST_F(LanguageTest, RandomAndDamagedLanguageFilesReadNoFurtherThanTheirBuffers) {
  host::setUserLocale(0x0407);
  const std::string whole =
      twaintest::readFixture(twaintest::twainFixture("locale/TV M318t for Ravelline TQ7140.DEU"));
  // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
  std::mt19937 random(7140);
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    if (round % 2 == 0) {
      bytes = whole;  // a few bytes changed
      // Even rounds change one to five bytes: round 0 changes one, round 2 three, round 4 five,
      // round 6 two. The file may still load, so only bounds are checked below, not texts.
      for (int i = 0; i < 1 + round % 5; ++i)
        bytes[random() % bytes.size()] = static_cast<char>(random());
    } else {
      bytes.resize(random() % 3000);  // noise
      for (auto& b : bytes) b = static_cast<char>(random());
    }
    installLanguageBytes("DEU", bytes);
    LanguageFile language;
    EXPECT_EQ(language.Load(module()), 1);
    for (int id : {9000, 9001, 60402, 63001, 12345}) {
      // Eight extra characters hold a fill pattern that reveals a write past kStringChars.
      WCHAR buffer[kStringChars + 8];
      std::fill(std::begin(buffer), std::end(buffer), WCHAR{0x5a5a});
      int n = language.GetString(id, buffer);
      // These two stop the test on failure because n is used as an index right after.
      ASSERT_GE(n, 0);
      ASSERT_LT(n, kStringChars);
      EXPECT_EQ(buffer[n], 0);
      EXPECT_EQ(buffer[kStringChars], 0x5a5a);  // nothing written past the text buffer
    }
  }
  // A round that did load must have removed its temporary file when its LanguageFile went out of
  // scope.
  EXPECT_EQ(temporaryLanguageFiles(), 0);
}

struct HelpCase {
  const char* name;
  LCID locale;
  std::vector<std::string> languageFiles, helpFiles;
  const char16_t* helpFile;  // below the locale folder, empty for none
};

// Help follows the language code, not the locale: in the third row the German help is present, but
// without a language file the code is EN? and the English help is chosen.
const HelpCase kHelp[] = {
    {"GermanHelp", 0x0407, {"DEU"}, {"ENU", "DEU"}, u"TQ7140 Scan Help DEU.chm"},
    {"GermanFallsBackToEnglishHelp", 0x0407, {"DEU"}, {"ENU"}, u"TQ7140 Scan Help ENU.chm"},
    {"NoLanguageFileUsesENQuestionMark", 0x0407, {}, {"ENU", "DEU"}, u"TQ7140 Scan Help ENU.chm"},
    {"NoHelpFile", 0x0407, {"DEU"}, {}, u""},
};

class HelpFileTest : public LanguageTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpFileTest, FindsTheHelpFileOfTheLanguageCode) {
  const HelpCase& c = GetParam();
  host::setUserLocale(c.locale);
  for (const auto& f : c.languageFiles) ASSERT_TRUE(installLanguageFile(f));
  for (const auto& f : c.helpFiles) ASSERT_TRUE(installHelpFile(f));
  ASSERT_TRUE(attach());
  // Without a help file the expected path is empty, not the bare locale folder.
  std::u16string expected = *c.helpFile ? kLocaleFolder + std::u16string(c.helpFile) : u"";
  EXPECT_EQ(FindLocalizedChm(ds().hModule, ds().language.Code()), expected);
  CHtmlHelp& help = SessionHtmlHelp(ds());
  EXPECT_EQ(help.Path(), expected);
  EXPECT_EQ(&SessionHtmlHelp(ds()), &help);  // made once
}

INSTANTIATE_TEST_SUITE_P(Language, HelpFileTest, ::testing::ValuesIn(kHelp),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(LanguageTest, HtmlHelpInitialisesShowsTopicsAndClosesAtDetach) {
  ASSERT_TRUE(installHelpFile("ENU"));
  ASSERT_TRUE(attach());
  const std::u16string chm = kLocaleFolder + std::u16string(u"TQ7140 Scan Help ENU.chm");
  CHtmlHelp& help = SessionHtmlHelp(ds());
  ASSERT_TRUE(help.Bound());
  // A made-up handle, only compared with the recorded caller.
  HWND owner = reinterpret_cast<HWND>(0x1234);
  ShowSettingsHelp(owner);
  // The calls are read after the detach because the last two are made during it.
  DsProcessDetach();

  auto calls = host::htmlHelpCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].command, HH_INITIALIZE);
  EXPECT_EQ(calls[1].command, HH_DISPLAY_TOPIC);
  EXPECT_EQ(calls[1].caller, owner);
  EXPECT_EQ(calls[1].file, chm + u"::/html\\scan_settings_tool.htm");
  EXPECT_NE(calls[1].answer, nullptr);
  EXPECT_EQ(calls[2].command, HH_CLOSE_ALL);
  EXPECT_EQ(calls[3].command, HH_UNINITIALIZE);
  // HH_INITIALIZE hands out a cookie that HH_UNINITIALIZE must give back, so zero would mean it
  // was lost.
  EXPECT_NE(calls[3].data, 0u);
  EXPECT_EQ(host::moduleLoadCount(u"HHCtrl.ocx"), 0);
}

TEST_F(LanguageTest, WithoutAHelpFileHtmlHelpStaysEmpty) {
  ASSERT_TRUE(attach());
  CHtmlHelp& help = SessionHtmlHelp(ds());
  EXPECT_FALSE(help.Bound());
  EXPECT_EQ(help.ShowTopic(nullptr, u"::/x.htm"), nullptr);
  // Asking for help without a help file does nothing, and no HTML Help call is recorded.
  ShowSettingsHelp(nullptr);
  EXPECT_TRUE(host::htmlHelpCalls().empty());
  EXPECT_EQ(host::moduleLoadCount(u"HHCtrl.ocx"), 0);
}

TEST_F(LanguageTest, AppPathComesFromTheOemLibrary) {
  ASSERT_TRUE(attach());
  WCHAR path[MAX_PATH];
  EXPECT_EQ(GetAppPath(path), 1);
  EXPECT_EQ(std::u16string(path), host::twainOutside().oem.appPath);
}

}  // namespace

namespace {

TEST_F(LanguageTest, ResourceImagesComeFromTheResourceLibrary) {
  ASSERT_TRUE(attach());
  // Attaching alone does not load the resource library; the first image request does.
  EXPECT_EQ(ds().resource.Module(), nullptr);
  EXPECT_NE(LoadResourceImage(MAKEINTRESOURCEW(4000), IMAGE_ICON), nullptr);
  EXPECT_NE(ds().resource.Module(), nullptr);  // bound on first use
  EXPECT_NE(LoadResourceImage(MAKEINTRESOURCEW(4100), IMAGE_BITMAP), nullptr);
  // An unknown id gives null even though the library is bound by now.
  EXPECT_EQ(LoadResourceImage(MAKEINTRESOURCEW(4999), IMAGE_ICON), nullptr);
}

}  // namespace
