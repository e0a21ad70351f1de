// tests/pf/framework/res/reshandler_test.cpp - resource libraries of the description
#include "qvpf/reshandler.h"

#include "qvpf/vnf_access.h"
#include "../vnf/sample_desc.h"

#include "host/module.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace reshandler_test {

using namespace Qvpf;
using vnftest::kSampleFolder;

// Both names are relative to the sample folder, which the handler puts in front of them itself.
const std::u16string kRes = u"tq7140res.dll";
const std::u16string kUi = u"tq7140ui.dll";

// Dialog 1000 is only in tq7140res.dll, dialog 1100 only in tq7140ui.dll.
bool HoldsDialog(HMODULE module, int id) {
  // FindResourceW only looks the entry up and loads nothing. With a null module it would search
  // the test program itself, so the callers assert the handle first.
  return FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG) != nullptr;
}

// The base supplies the sample description through Desc(). This class adds the load count, which
// lets a test tell a library that was reused from one that was loaded again.
class ResourceHandlerTest : public vnftest::SampleDescriptionTest {
 protected:
  // How many references the library of that name, loaded from the sample folder (the
  // folder, "\\" and the name), holds.
  int LoadCount(const std::u16string& name) {
    return host::moduleLoadCount(kSampleFolder + u"\\" + name);
  }
};

TEST_F(ResourceHandlerTest, NamesAreTrimmedAndTriedInOrder) {
  CResourceHandler handler(kSampleFolder);
  // Id 0 with a null type asks for no particular resource, so the first library that loads is the
  // answer. The blanks around a name have to go before the lookup, or neither file would be found.
  HMODULE first = handler.GetModule(u" tq7140res.dll , tq7140ui.dll ", 0, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(HoldsDialog(first, 1000));
  EXPECT_EQ(LoadCount(kUi), 0) << "the first library that loads is taken";

  // A resource only the second library holds picks the second, though the first loads.
  HMODULE second = handler.GetModule(u" tq7140res.dll , tq7140ui.dll ", 1100, RT_DIALOG);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(HoldsDialog(second, 1100));
  EXPECT_NE(second, first);
  // Both libraries are loaded by now, and the resource alone decides which handle comes back.
  EXPECT_EQ(handler.GetModule(u"tq7140res.dll, tq7140ui.dll", 1000, RT_DIALOG), first);
  // When no listed library holds the resource the result is null; there is no falling back to the
  // first one that loads.
  EXPECT_EQ(handler.GetModule(u"tq7140res.dll, tq7140ui.dll", 1999, RT_DIALOG), nullptr);
  // Dialog 1100 sits in a library that is already loaded, but only the names in the list passed
  // are searched.
  EXPECT_EQ(handler.GetModule(u"tq7140res.dll", 1100, RT_DIALOG), nullptr);
}

// The loaded libraries are shared between handlers, so a second handler gets the same module
// without adding a reference.
TEST_F(ResourceHandlerTest, EachLibraryIsLoadedOnce) {
  CResourceHandler one(kSampleFolder);
  CResourceHandler two(kSampleFolder);
  HMODULE a = one.GetModule(kRes, 0, nullptr);
  ASSERT_NE(a, nullptr);
  // The name is trimmed before it is looked up, so the leading blanks do not make a new entry.
  EXPECT_EQ(two.GetModule(u"  tq7140res.dll", 0, nullptr), a);
  EXPECT_EQ(one.GetModule(kRes, 1000, RT_DIALOG), a);
  // Three calls through two handlers leave one reference.
  EXPECT_EQ(LoadCount(kRes), 1);

  // Another spelling is another entry: loaded again.
  HMODULE upper = one.GetModule(u"TQ7140RES.DLL", 0, nullptr);
  EXPECT_NE(upper, nullptr);
  // The count is asked with the lower-case name and still rises from 1 to 2: both spellings are
  // one module to the host, while the handler's entries tell case apart.
  EXPECT_EQ(LoadCount(kRes), 2);
}

TEST_F(ResourceHandlerTest, NamesOutsideTheDriverFolderAreNotLoaded) {
  CResourceHandler handler(kSampleFolder);
  // A copy of the library one folder up, reachable by a relative or an absolute path.
  const std::u16string up = kSampleFolder + u"..\\tq7140res.dll";
  // With a real file at that path, a null result below cannot be put down to a missing file.
  // copy_file throws when the target exists, so no copy may be left over from an earlier run.
  std::filesystem::copy_file(host::hostPath(kSampleFolder + kRes), host::hostPath(up));
  for (const std::u16string& name : std::initializer_list<std::u16string>{
           u"..\\tq7140res.dll", u"../tq7140res.dll", up, u"3\\..\\tq7140res.dll", u".."}) {
    // The name itself is judged, not the place it leads to: "3\\..\\tq7140res.dll" resolves to the
    // sample folder again and is still refused.
    EXPECT_EQ(handler.GetModule(name, 0, nullptr), nullptr) << std::string(name.begin(), name.end());
  }
  // The plain name loads afterwards, so the refusals above came from the paths and not from a
  // wrong folder.
  EXPECT_NE(handler.GetModule(kRes, 0, nullptr), nullptr);
}

// A failed load keeps its entry just as a successful one does.
TEST_F(ResourceHandlerTest, FailedLoadIsRememberedAndSkipped) {
  CResourceHandler handler(kSampleFolder);
  // The first name has no file and the second, between the two commas, is empty. Both are passed
  // over and the third one loads.
  HMODULE found = handler.GetModule(u"tq7140extra.dll,,tq7140res.dll", 0, nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(HoldsDialog(found, 1000));
  // The missing library appears later; it is not tried again in this process.
  std::filesystem::copy_file(host::hostPath(kSampleFolder + kUi),
                             host::hostPath(kSampleFolder + u"tq7140extra.dll"));
  EXPECT_EQ(handler.GetModule(u"tq7140extra.dll", 0, nullptr), nullptr);
  EXPECT_EQ(LoadCount(u"tq7140extra.dll"), 0);
}

// The folder belongs to the process, not to one handler: the last constructor or SetFolder call
// sets it for all of them.
TEST_F(ResourceHandlerTest, HandlersShareTheLatestFolder) {
  CResourceHandler sample(kSampleFolder);
  CResourceHandler elsewhere(u"C:\\Elsewhere\\");
  EXPECT_EQ(sample.GetModule(kRes, 0, nullptr), nullptr) << "resolved in C:\\Elsewhere";
  // The one CResourceAccess instance holds the folder, here the one given to the second handler.
  EXPECT_EQ(CResourceAccess::GetInstance()->GetFolder(), u"C:\\Elsewhere\\");
  // Only libraries not loaded yet are affected by a later folder.
  elsewhere.SetFolder(kSampleFolder);
  // The switch to the sample folder was made through the other handler. kUi has not been asked for
  // yet in this test, so no earlier failure stands for it.
  HMODULE ui = sample.GetModule(kUi, 0, nullptr);
  ASSERT_NE(ui, nullptr);
  sample.SetFolder(u"C:\\Elsewhere\\");
  // The entry made under the old folder answers, so the new folder is not consulted for this name.
  EXPECT_EQ(sample.GetModule(kUi, 0, nullptr), ui);
}

struct StringCase {
  // Becomes the suffix of the test name, so it has to be unique and made of letters and digits
  // only.
  const char* name;
  const char16_t* libraries;
  int id;
  bool found;
  // Null when nothing is found; the test then expects the caller's text unchanged.
  const char16_t* text;
};

// A library that does not load is passed over and does not end the search: 210 is found behind
// missing.dll. An empty list and a list of missing libraries both just give false.
const StringCase kStringCases[] = {
    {"FirstLibrary", u"tq7140res.dll, tq7140ui.dll", 101, true, u"Paper Size"},
    {"SecondLibrary", u"tq7140res.dll, tq7140ui.dll", 201, true, u"Top Left"},
    {"AfterAMissingOne", u"missing.dll,tq7140ui.dll", 210, true, u"Finishing"},
    {"NoLibraryHoldsIt", u"tq7140res.dll, tq7140ui.dll", 999, false, nullptr},
    {"EmptyList", u"", 101, false, nullptr},
    {"OnlyMissing", u"missing.dll", 101, false, nullptr},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one of the fixture.
class StringFromTest : public ResourceHandlerTest,
                       public ::testing::WithParamInterface<StringCase> {};

TEST_P(StringFromTest, LoadsFromTheFirstLibraryHoldingTheString) {
  const StringCase& c = GetParam();
  CResourceHandler handler(kSampleFolder);
  std::u16string text = u"untouched";
  // The text is filled beforehand so that a write on failure would show up below.
  ASSERT_EQ(handler.GetStringFrom(c.libraries, c.id, &text), c.found);
  EXPECT_EQ(text, c.found ? c.text : u"untouched");
}
INSTANTIATE_TEST_SUITE_P(Sample, StringFromTest, ::testing::ValuesIn(kStringCases),
                         [](const auto& i) { return std::string(i.param.name); });

// GetString takes no library list: it uses the default "String" list of the description it is
// given.
TEST_F(ResourceHandlerTest, GetStringUsesTheDescriptionsStringLibraries) {
  CResourceHandler handler(Desc().GetFolder());
  std::u16string text;
  ASSERT_TRUE(handler.GetString(&Desc(), 4117, &text));
  EXPECT_EQ(text, u"Ravelline TQ7140");
  ASSERT_TRUE(handler.GetString(&Desc(), 202, &text));
  EXPECT_EQ(text, u"Dual Left");
  // Id 1 is in neither library of that list.
  EXPECT_FALSE(handler.GetString(&Desc(), 1, &text));
}

TEST_F(ResourceHandlerTest, DefaultListsOfTheDescription) {
  std::u16string list;
  ASSERT_TRUE(GetDefaultResourceDll(&Desc(), u"String", &list));
  // The list comes back as written, with the blank after the comma; trimming is left to the step
  // that loads the names.
  EXPECT_EQ(list, u"tq7140res.dll, tq7140ui.dll");
  ASSERT_TRUE(GetDefaultResourceDll(&Desc(), u"Layout", &list));
  EXPECT_EQ(list, u"tq7140res.dll");
  list = u"kept";
  // There is no list to give for "Bitmap", so the result is false and the caller's value stays.
  EXPECT_FALSE(GetDefaultResourceDll(&Desc(), u"Bitmap", &list));
  EXPECT_EQ(list, u"kept");
}

// The order of the calls matters: the description without entries must be asked first, because the
// first answer found is kept for the process.
TEST_F(ResourceHandlerTest, DefaultListIsCachedOnceTheDescriptionAnswers) {
  // Without the entries nothing is cached: a later description is asked again.
  auto bare = vnftest::DescriptionOf("*ModelName: \"Bare\"\n");
  std::u16string list;
  EXPECT_FALSE(GetDefaultResourceDll(bare.get(), u"String", &list));
  CResourceHandler handler(kSampleFolder);
  std::u16string text;
  // Without a default list GetString has no library to search and fails as well.
  EXPECT_FALSE(handler.GetString(bare.get(), 101, &text));

  ASSERT_TRUE(GetDefaultResourceDll(&Desc(), u"String", &list));
  EXPECT_EQ(list, u"tq7140res.dll, tq7140ui.dll");
  // From now on the process's list stands, whatever description is asked.
  auto other = vnftest::DescriptionOf(
      "*DefaultStringDLL: S\n*Feature: RESDLL\n{\n*Option: S\n{\n*Name: \"other.dll\"\n}\n}\n");
  // This description would lead to other.dll through its option S, but the cached list is
  // returned.
  ASSERT_TRUE(GetDefaultResourceDll(other.get(), u"String", &list));
  EXPECT_EQ(list, u"tq7140res.dll, tq7140ui.dll");
  // The layout list has a cache of its own.
  EXPECT_FALSE(GetDefaultResourceDll(other.get(), u"Layout", &list));
}

struct ResolveCase {
  const char* name;
  const char* text;  // the description's entries, then the keyword asked
  const char* keyword;
  bool found;
  const char16_t* list;
};

// Resolving takes four links: the default entry names an option, that option is looked up in the
// feature RESDLL, and its *Name is the list. "Complete" goes S, RESDLL, S, " a.dll , b.dll " and
// keeps the blanks. Each other case breaks one link; in "NoOption" the entry says L while the
// feature has only S.
const ResolveCase kResolveCases[] = {
    {"Complete",
     "*DefaultStringDLL: S\n*Feature: RESDLL\n{\n*Option: S\n{\n*Name: \" a.dll , b.dll \"\n}\n}\n",
     "*DefaultStringDLL:", true, u" a.dll , b.dll "},
    {"NoEntry", "*Feature: RESDLL\n{\n*Option: S\n{\n*Name: a.dll\n}\n}\n",
     "*DefaultStringDLL:", false, nullptr},
    {"NoFeature", "*DefaultStringDLL: S\n*Feature: Other\n{\n*Option: S\n{\n*Name: a.dll\n}\n}\n",
     "*DefaultStringDLL:", false, nullptr},
    {"NoOption", "*DefaultLayoutDLL: L\n*Feature: RESDLL\n{\n*Option: S\n{\n*Name: a.dll\n}\n}\n",
     "*DefaultLayoutDLL:", false, nullptr},
    {"NoName", "*DefaultLayoutDLL: L\n*Feature: RESDLL\n{\n*Option: L\n{\n*Size: 1\n}\n}\n",
     "*DefaultLayoutDLL:", false, nullptr},
};

class ResolveDefaultTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveDefaultTest, FollowsEntryFeatureOptionAndName) {
  const ResolveCase& c = GetParam();
  auto desc = vnftest::DescriptionOf(c.text);
  // The access object gets only a raw pointer, so desc has to stay in scope as long as it is used.
  CVNFAccess access(desc.get());
  std::u16string list = u"kept";
  ASSERT_EQ(ResolveDefaultResourceDll(&access, c.keyword, &list), c.found);
  EXPECT_EQ(list, c.found ? c.list : u"kept");
}
INSTANTIATE_TEST_SUITE_P(Texts, ResolveDefaultTest, ::testing::ValuesIn(kResolveCases),
                         [](const auto& i) { return std::string(i.param.name); });

// A reference reads RESDLL, option and number, joined by dots. The option's *Name gives the
// libraries and the number gives the resource id.
struct ReferenceCase {
  const char* name;
  const char* value;
  bool found;
  const char16_t* libraries;  // "prior" when left as passed
  uint32_t id;                // 7 when left as passed
};

// The prefix may stand after other text but must match in case. A true result does not prove that
// a number was read: "0x65" leaves the id at 7, and an empty number sets it to 0. The failing
// cases change neither output.
const ReferenceCase kReferenceCases[] = {
    {"StringReference", "RESDLL.Strings.101", true, u"tq7140res.dll, tq7140ui.dll", 101},
    {"LayoutReference", "RESDLL.Layout.1000", true, u"tq7140res.dll", 1000},
    {"AfterOtherText", "see RESDLL.Strings.20110", true, u"tq7140res.dll, tq7140ui.dll", 20110},
    {"NumberNotDecimal", "RESDLL.Strings.0x65", true, u"tq7140res.dll, tq7140ui.dll", 7},
    {"EmptyNumber", "RESDLL.Strings.", true, u"tq7140res.dll, tq7140ui.dll", 0},
    {"NoSecondDot", "RESDLL.Strings", false, u"prior", 7},
    {"NoPrefix", "Strings.101", false, u"prior", 7},
    {"PrefixInOtherCase", "resdll.Strings.101", false, u"prior", 7},
    {"UnknownOption", "RESDLL.Bitmaps.1", false, u"prior", 7},
};

class ResDllReferenceTest : public vnftest::SampleDescriptionTest,
                            public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ResDllReferenceTest, SplitsIntoLibrariesAndId) {
  const ReferenceCase& c = GetParam();
  // Both outputs start with marker values, so an output left alone can be told from one that was
  // written.
  std::u16string libraries = u"prior";
  uint32_t id = 7;
  ASSERT_EQ(ResolveResDllReference(&Desc(), c.value, &libraries, &id), c.found);
  EXPECT_EQ(libraries, c.libraries);
  EXPECT_EQ(id, c.id);
}
INSTANTIATE_TEST_SUITE_P(Sample, ResDllReferenceTest, ::testing::ValuesIn(kReferenceCases),
                         [](const auto& i) { return std::string(i.param.name); });

// An option that exists without a *Name still succeeds and sets the id, unlike an unknown option,
// which fails. The id 64062 is above 32767 and would turn negative in a signed 16-bit value.
TEST(ResDllReferenceNameTest, OptionWithoutNameLeavesTheLibraries) {
  auto desc = vnftest::DescriptionOf("*Feature: RESDLL\n{\n*Option: Icons\n{\n*Size: 1\n}\n}\n");
  std::u16string libraries = u"prior";
  uint32_t id = 0;
  ASSERT_TRUE(ResolveResDllReference(desc.get(), "RESDLL.Icons.64062", &libraries, &id));
  EXPECT_EQ(libraries, u"prior");
  EXPECT_EQ(id, 64062u);
}

// Only the space character counts. In "\ta.dll " the tab stays and shields what follows it, so
// just the last character goes; blanks inside a name are kept.
TEST(TrimBlanksTest, RemovesOnlySpacesAtBothEnds) {
  const std::pair<std::u16string, std::u16string> kCases[] = {
      {u" a.dll ", u"a.dll"},    {u"   ", u""},    {u"", u""},
      {u"\ta.dll ", u"\ta.dll"}, {u"a b", u"a b"}, {u" a\n", u"a\n"}};
  for (const auto& [in, out] : kCases) {
    std::u16string text = in;
    TrimBlanks(text);
    EXPECT_EQ(text, out);
  }
}

}  // namespace reshandler_test
