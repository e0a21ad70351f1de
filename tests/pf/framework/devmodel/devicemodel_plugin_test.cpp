// tests/pf/framework/devmodel/devicemodel_plugin_test.cpp - the description's device model
// Over the sample device's description: dispatch of feature, option, global and device-font
// attributes, resource strings, display-name fall-backs and the answer cache.

#include "qvpf/devicemodel_plugin.h"

#include "qvpf/vnf_attribute.h"
#include "vnf/sample_desc.h"

#include "win/error.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace devicemodel_plugin_test {

using namespace Qvpf;

/// One attribute answer.
struct Answer {
  // Starts as a failure, so an Answer that no call has filled cannot pass for a good one.
  HRESULT hr = E_FAIL;
  // Codes these tests meet: 1 a single byte, 4 one 32-bit word, 5 narrow text, 6 wide text, 7
  // bytes counted by size, 8 two words and 9 four words.
  DWORD type = 0;
  // Borrowed from the model, not owned. Tests compare this pointer between two calls: the same
  // address means that the second answer came from the cache.
  const BYTE* value = nullptr;
  // In bytes for every type. Text of types 5 and 6 counts its terminator, type 7 does not.
  DWORD size = 0;

  // Needs a successful answer with terminated narrow text; value is null after a call that set
  // nothing, so check hr first.
  std::string Text() const { return reinterpret_cast<const char*>(value); }
  std::u16string Wide() const { return reinterpret_cast<const char16_t*>(value); }
  // Copies whole 32-bit words, so 8 bytes give two entries. memcpy avoids assuming that the
  // answer's bytes are aligned for int32_t.
  std::vector<int32_t> Words() const {
    std::vector<int32_t> w(size / 4);
    std::memcpy(w.data(), value, w.size() * 4);
    return w;
  }
};

// Puts a model over the shared sample description. The helpers gather a call's result code and
// three outputs into one Answer, so that a test can ask the same question twice and compare.
class PlugInModelTest : public vnftest::SampleDescriptionTest {
 protected:
  void SetUp() override {
    SampleDescriptionTest::SetUp();
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    // No private block is given: these tests ask for what the description says about features, not
    // for values set by a user.
    m_model = std::make_unique<CDeviceModel_PlugIn>(&Desc(), nullptr, m_printer);
  }
  // The model was made with the printer handle, so it is deleted before the handle is closed. The
  // null check covers a SetUp that stopped before the printer was opened.
  void TearDown() override {
    m_model.reset();
    if (m_printer != nullptr) ClosePrinter(m_printer);
  }

  Answer Feature(const char* feature, const char* keyword) {
    Answer a;
    a.hr = m_model->QueryFeatureByName(feature, keyword, &a.type, &a.value, &a.size);
    return a;
  }
  Answer Option(const char* feature, const char* option, const char* keyword) {
    Answer a;
    a.hr = m_model->GetOptionAttribute(feature, option, keyword, &a.type, &a.value, &a.size);
    return a;
  }
  Answer Font(const char* font, const char* keyword) {
    Answer a;
    a.hr = m_model->GetDeviceFontAttribute(font, keyword, &a.type, &a.value, &a.size);
    return a;
  }

  HANDLE m_printer = nullptr;
  std::unique_ptr<CDeviceModel_PlugIn> m_model;
};

// Needs no fixture, since construction must stop at the null description. The exception text is
// the class name, which tells a caller which constructor refused.
TEST(PlugInModelConstructionTest, RefusesAMissingDescription) {
  try {
    CDeviceModel_PlugIn model(nullptr, nullptr, nullptr);
    // Reached only if the constructor returns. FAIL leaves the test without throwing, so the
    // handler below does not see it.
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "CDeviceModel_PlugIn");
  }
}

TEST_F(PlugInModelTest, ListsFeaturesOptionsAndFonts) {
  const char* const* names = nullptr;
  DWORD count = 0;
  EXPECT_EQ(m_model->GetFeatureNameArray(nullptr, &count), E_INVALIDARG);
  ASSERT_EQ(m_model->GetFeatureNameArray(&names, &count), S_OK);
  // Copied into strings because names and count are used again for the option and font lists
  // below.
  std::vector<std::string> features(names, names + count);
  EXPECT_EQ(features.front(), "RESDLL");
  EXPECT_NE(std::find(features.begin(), features.end(), "JobCopies"), features.end());
  std::vector<VnfNodeHandle> nodes;
  ASSERT_EQ(m_model->GetFeatureNodes(&nodes), S_OK);
  // The node list and the name list must have the same length, so neither may drop a feature that
  // the other reports.
  EXPECT_EQ(nodes.size(), count);

  ASSERT_EQ(m_model->GetOptionNameArray("InputBin", &names, &count), S_OK);
  // Compared in order, not as a set: the first entry matters, because a feature's default option
  // can fall back to it.
  EXPECT_EQ(std::vector<std::string>(names, names + count),
            (std::vector<std::string>{"Auto", "Tray1", "Tray2", "Manual"}));
  // An unknown or null feature name gives E_FAIL, while missing output pointers give E_INVALIDARG,
  // so the two codes are not interchangeable for callers.
  EXPECT_EQ(m_model->GetOptionNameArray("NoSuchFeature", &names, &count), E_FAIL);
  EXPECT_EQ(m_model->GetOptionNameArray(nullptr, &names, &count), E_FAIL);

  ASSERT_EQ(m_model->GetDeviceFontNameArray(&names, &count), S_OK);
  EXPECT_EQ(std::vector<std::string>(names, names + count),
            (std::vector<std::string>{"Courier", "LinePrinter"}));
  EXPECT_EQ(m_model->GetDeviceFontNameArray(nullptr, nullptr), E_INVALIDARG);
}

// One display-name question with its expected wide text. Rows with a null option go to the feature
// query, the others to the option query.
struct DisplayCase {
  const char* name;
  const char* feature;
  const char* option;  // null: the feature's own name
  const char16_t* text;
};

const DisplayCase kDisplayCases[] = {
    {"FeatureName", "JobCopies", nullptr, u"Job Copies"},
    {"FeatureWithoutName", "RESDLL", nullptr, u"unknown"},
    // Only "RESDLL.StringRes." texts are string references; others are shown as written.
    {"StringResText", "PaperSize", nullptr, u"Paper Size"},
    {"StringResOptionText", "Duplex", "DuplexLongEdge", u"Long Edge"},
    {"OtherResdllText", "RESDLL", "Layout", u"RESDLL.Strings.105"},
    {"IntegerOptionIsItsName", "JobCopies", "2", u"2"},
    {"PickOneOptionWithoutName", "Collate", "On", u"unknown"},
};

class PlugInDisplayNameTest : public PlugInModelTest,
                              public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(PlugInDisplayNameTest, AnswersWideTextAndCachesIt) {
  const DisplayCase& c = GetParam();
  // The same question is asked twice through this one lambda, so the two calls cannot differ in
  // their arguments.
  auto ask = [&] {
    return c.option == nullptr ? Feature(c.feature, "DisplayName")
                               : Option(c.feature, c.option, "DisplayName");
  };
  const Answer a = ask();
  ASSERT_EQ(a.hr, S_OK);
  EXPECT_EQ(a.type, 6u);
  EXPECT_EQ(a.Wide(), c.text);
  // Two bytes per character plus the terminator: "Job Copies" has 10 characters and gives 22
  // bytes, "2" gives 4.
  EXPECT_EQ(a.size, (std::char_traits<char16_t>::length(c.text) + 1) * 2);
  // The same address on the second call shows a cached answer. This holds for the "unknown"
  // fall-back rows too.
  EXPECT_EQ(ask().value, a.value);
}

INSTANTIATE_TEST_SUITE_P(Names, PlugInDisplayNameTest, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlugInModelTest, StringReferencesNarrowAndWide) {
  // Narrow: the loaded string, cached under the reference text.
  const Answer narrow = Font("Courier", "*rcNameID:");
  ASSERT_EQ(narrow.hr, S_OK);
  EXPECT_EQ(narrow.type, 5u);
  EXPECT_EQ(narrow.Text(), "2-Sided Printing");
  // 16 characters and the terminator, one byte each.
  EXPECT_EQ(narrow.size, 17u);
  EXPECT_EQ(Font("Courier", "*rcNameID:").value, narrow.value);
  // Wide: the same string through the font's display name.
  const Answer wide = Font("Courier", "DisplayName");
  ASSERT_EQ(wide.hr, S_OK);
  EXPECT_EQ(wide.Wide(), u"2-Sided Printing");
  // A font without a name still succeeds with the text "unknown", so callers cannot tell a missing
  // display name from hr.
  EXPECT_EQ(Font("LinePrinter", "DisplayName").Wide(), u"unknown");
  // Watermark list texts are wide; other keywords of it narrow.
  const Answer name = Option("WaterMarkDefaultList", "Draft", "*Name:");
  ASSERT_EQ(name.hr, S_OK);
  EXPECT_EQ(name.type, 6u);
  EXPECT_EQ(name.Wide(), u"Draft");
  EXPECT_EQ(Option("WaterMarkDefaultList", "Draft", "*Name:").value, name.value);
  const Answer size = Option("WaterMarkDefaultList", "Draft", "*Size:");
  ASSERT_EQ(size.hr, S_OK);
  EXPECT_EQ(size.type, 5u);
  EXPECT_EQ(size.Text(), "48");
  // A string no library holds fails, and is not cached.
  EXPECT_EQ(Option("WaterMarkDefaultList", "Draft", "*Comment:").hr, E_FAIL);
  EXPECT_EQ(Option("WaterMarkDefaultList", "Draft", "*Comment:").hr, E_FAIL);
  // An option that does not exist gives E_INVALIDARG, unlike the E_FAIL above for an option whose
  // string could not be loaded.
  EXPECT_EQ(Option("WaterMarkDefaultList", "Missing", "*Name:").hr, E_INVALIDARG);
  // Every keyword of the watermark list is an entry of the option, "DisplayName" too.
  EXPECT_EQ(Option("WaterMarkDefaultList", "Draft", "DisplayName").hr, E_INVALIDARG);
}

TEST_F(PlugInModelTest, ResolvesResdllReferences) {
  // Filled beforehand so that the check below also shows the old text being replaced, not appended
  // to.
  std::u16string module = u"prior";
  uint32_t id = 0;
  // The middle part selects a library entry and the last part is the string id. The module text is
  // the entry's whole library list, so a caller may get several names separated by commas.
  ASSERT_TRUE(m_model->ResolveResDllReference("RESDLL.StringRes.20836", &module, &id));
  EXPECT_EQ(module, u"tq7140res.dll, tq7140ui.dll");
  EXPECT_EQ(id, 20836u);
  // Without a third part there is no id, and "Missing" is no library entry; both are refused.
  EXPECT_FALSE(m_model->ResolveResDllReference("RESDLL.StringRes", &module, &id));
  EXPECT_FALSE(m_model->ResolveResDllReference("RESDLL.Missing.5", &module, &id));
}

// Every name the sample gives a feature or an option loads as the printer's model reads it:
// a "RESDLL.<other>." reference would show as its raw text on every sheet.
TEST_F(PlugInModelTest, EveryNameOfTheSampleLoads) {
  const char* const* features = nullptr;
  DWORD featureCount = 0;
  ASSERT_EQ(m_model->GetFeatureNameArray(&features, &featureCount), S_OK);
  // Collected rather than asserted one by one, so a single run reports every bad name in the
  // sample.
  std::vector<std::string> faults;
  // E_FAIL means that a string was referenced but not found. Other failures pass, because a
  // feature or option need not have a name. A success is still a fault if the text keeps its
  // reference, as "RESDLL.Strings.105" would.
  auto check = [&](const std::string& where, const Answer& a) {
    if (a.hr == E_FAIL)
      faults.push_back(where + ": no library holds it");
    else if (SUCCEEDED(a.hr) && a.Text().find("RESDLL.") != std::string::npos)
      faults.push_back(where + ": " + a.Text());
  };
  for (DWORD f = 0; f < featureCount; ++f) {
    if (std::strcmp(features[f], "RESDLL") == 0) continue;  // the library table, never shown
    check(features[f], Feature(features[f], "*rcNameID:"));
    const char* const* options = nullptr;
    DWORD optionCount = 0;
    // A feature whose options cannot be listed is skipped here; its own name has already been
    // checked.
    if (FAILED(m_model->GetOptionNameArray(features[f], &options, &optionCount))) continue;
    for (DWORD o = 0; o < optionCount; ++o)
      check(std::string(features[f]) + "." + options[o],
            Option(features[f], options[o], "*rcNameID:"));
  }
  EXPECT_EQ(faults, std::vector<std::string>{});
}

// Every option picture of the sample reads as "<libraries>=<id>" in the printer's model: a
// value written in another form fails there and its picture is missing from every sheet.
TEST_F(PlugInModelTest, EveryOptionPictureOfTheSampleLoads) {
  const char* const* features = nullptr;
  DWORD featureCount = 0;
  ASSERT_EQ(m_model->GetFeatureNameArray(&features, &featureCount), S_OK);
  std::vector<std::string> faults;
  // Counts the pictures found, so that the test cannot pass by finding none.
  int pictures = 0;
  for (DWORD f = 0; f < featureCount; ++f) {
    VnfNodeHandle feature;
    // The description is searched directly, next to the model, because the written text is needed
    // for comparison. The feature's node then limits the option search to that feature.
    if (FAILED(Desc().FindKeywordValue(nullptr, &feature, "*Feature:", features[f]))) continue;
    const char* const* options = nullptr;
    DWORD optionCount = 0;
    if (FAILED(m_model->GetOptionNameArray(features[f], &options, &optionCount))) continue;
    for (DWORD o = 0; o < optionCount; ++o) {
      VnfNodeHandle option;
      if (FAILED(Desc().FindKeywordValue(&feature, &option, "*Option:", options[o]))) continue;
      for (const char* keyword : {"*Icon:", "*Bitmap:", "*Bitmap2:"}) {
        const char* written = nullptr;
        uint32_t length = 0;
        // Separates a picture that was never written from one the model cannot read: only a
        // keyword present in the description goes on to the model.
        if (Desc().GetAttribute(&option, &written, &length, keyword, 0) != S_OK) continue;
        ++pictures;
        const std::string where = std::string(features[f]) + "." + options[o] + " " + keyword;
        const Answer a = Option(features[f], options[o], keyword);
        // A failed call becomes an empty text, so the parsing below runs without touching a null
        // value.
        const std::string text = SUCCEEDED(a.hr) ? a.Text() : std::string();
        // The id: a number, or a constraint macro's name.
        const size_t equals = text.find('=');
        const std::string id =
            equals == std::string::npos ? std::string() : text.substr(equals + 1);
        // Faulty when the call failed, nothing stands before "=", the id is empty, or the id has a
        // non-digit without starting with "@". "tq7140res.dll=64062" passes: "=" is at position 13
        // and the id is "64062". Text without "=" gives an empty id and is reported.
        if (FAILED(a.hr) || equals == 0 || id.empty() ||
            (id[0] != '@' && id.find_first_not_of("0123456789") != std::string::npos))
          faults.push_back(where + ": " + written);
      }
    }
  }
  EXPECT_GT(pictures, 0);
  EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(PlugInModelTest, ReferenceFormsAndRegisterNames) {
  const Answer bitmap = Feature("JobCopies", "*Bitmap:");
  ASSERT_EQ(bitmap.hr, S_OK);
  EXPECT_EQ(bitmap.type, 5u);
  EXPECT_EQ(bitmap.Text(), "tq7140res.dll=31120");
  // 13 characters of library name, "=", five digits and the terminator.
  EXPECT_EQ(bitmap.size, 20u);
  EXPECT_EQ(Feature("JobCopies", "*Bitmap:").value, bitmap.value);
  EXPECT_EQ(Option("JobCopies", "2", "*Icon:").Text(), "tq7140res.dll=64062");
  // A missing icon is an error, whereas a missing register name further down succeeds with
  // "unknown"; a caller has to handle the two differently.
  EXPECT_EQ(Option("JobCopies", "1", "*Icon:").hr, E_FAIL);

  const Answer reg = Option("JobCopies", "1", "*rcRegisterNameID:");
  ASSERT_EQ(reg.hr, S_OK);
  EXPECT_EQ(reg.Wide(), u"Paper Source");
  EXPECT_EQ(Option("JobCopies", "2", "*rcRegisterNameID:").Wide(), u"unknown");
}

TEST_F(PlugInModelTest, DefaultOptionFallsBackToTheFirstOption) {
  EXPECT_EQ(Feature("InputBin", "DefaultOption").Text(), "Auto");
  // "Draft" is the list's first option, given because the feature names no default of its own.
  const Answer first = Feature("WaterMarkDefaultList", "DefaultOption");
  ASSERT_EQ(first.hr, S_OK);
  EXPECT_EQ(first.Text(), "Draft");
  EXPECT_EQ(Feature("InputBin", "*InputType:").Text(), "PickOne");
  EXPECT_EQ(Feature("NoSuchFeature", "DisplayName").hr, E_FAIL);
  // An empty keyword is looked up and not found, giving E_INVALIDARG; a null keyword or an unknown
  // feature gives E_FAIL.
  EXPECT_EQ(Feature("InputBin", "").hr, E_INVALIDARG);
  EXPECT_EQ(Feature("InputBin", nullptr).hr, E_FAIL);
}

TEST_F(PlugInModelTest, OpensAttributeLists) {
  CDDAttribute attribute;
  // Opening yields a list object from which single entries are then read by keyword. The same
  // object is opened again below for another option.
  ASSERT_EQ(m_model->OpenFeatureAttribute("RESDLL", "*Option:", &attribute), S_OK);
  std::string name;
  ASSERT_EQ(attribute.GetString("*Name:", &name), S_OK);
  EXPECT_EQ(name, "tq7140res.dll, tq7140ui.dll");
  ASSERT_EQ(m_model->OpenOptionAttribute("RESDLL", "Layout", "*Name:", &attribute), S_OK);
  // A null keyword gives E_FAIL; an empty or absent one gives E_INVALIDARG, the same split as for
  // the attribute queries.
  EXPECT_EQ(m_model->OpenKeywordAttribute(nullptr, &attribute), E_FAIL);
  EXPECT_EQ(m_model->OpenChildAttribute(nullptr, "", &attribute), E_INVALIDARG);
  EXPECT_EQ(m_model->OpenFeatureAttribute("RESDLL", "*Missing:", &attribute), E_INVALIDARG);
}

TEST_F(PlugInModelTest, SetOptionsWithConflictResolutionTakesOnePairOnly) {
  // Both pairs name options that the sample has, so the count of two is what makes the call fail.
  const PRINT_FEATURE_OPTION pairs[] = {{"InputBin", "Tray1"}, {"Duplex", "DuplexLongEdge"}};
  DWORD written = 5;
  DWORD result = 5;
  EXPECT_EQ(m_model->SetOptionsInDevmode(nullptr, 0, TRUE, pairs, 2, &written, &result), E_FAIL);
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(result, 5u);
}

TEST_F(PlugInModelTest, KeysAndInternedTexts) {
  EXPECT_EQ(m_model->MakeKeyword("ColorDevice"), "*ColorDevice:");
  EXPECT_EQ(m_model->MakeKeyword(nullptr), "");
  // The null option leaves nothing between the two middle "*%*" marks but keeps its place, so a
  // feature's answer and an option's answer do not share a key.
  EXPECT_EQ(m_model->MakeAnswerKey("PaperSize", nullptr, "DisplayName"),
            "*%*PaperSize*%**%*DisplayName*%*");
  const WCHAR* a = m_model->InternText("12");
  EXPECT_EQ(std::u16string(a), u"12");
  // Equal texts give the same pointer, so interned texts can be compared by address; "13" must get
  // another one.
  EXPECT_EQ(m_model->InternText("12"), a);
  EXPECT_NE(m_model->InternText("13"), a);
}

// Global keywords and the fixed "PageSize" answers, over a description of their own.
class PlugInGlobalsTest : public PlugInModelTest {
 protected:
  // Replaces both description and model, so the fixture's sample model is gone afterwards.
  // Pointers in an Answer taken before this call must not be read after it.
  void Use(const char* text) {
    m_inline = vnftest::DescriptionOf(text);
    m_model = std::make_unique<CDeviceModel_PlugIn>(m_inline.get(), nullptr, m_printer);
  }
  Answer Keyword(const char* keyword) {
    Answer a;
    a.hr = m_model->GetKeywordValue(keyword, &a.type, &a.value, &a.size);
    return a;
  }
  // The base deletes the model first; only then may the description it was built over go.
  void TearDown() override {
    PlugInModelTest::TearDown();
    m_inline.reset();
  }
  // Owns the description that the current model refers to, so it has to outlive that model.
  std::unique_ptr<CDeviceDescription_PlugIn_bin> m_inline;
};

TEST_F(PlugInGlobalsTest, ColorDeviceAndProduct) {
  struct Case {
    const char* text;
    BYTE expected;
  };
  // Spelling decides: "False" and "FALSE" give 0, but lower-case "false" gives 1, just as "True"
  // does. A description must therefore use one of the first two forms to mark a monochrome device.
  for (const Case& c :
       {Case{"*ColorDevice: \"False\"\n", 0}, Case{"*ColorDevice: \"FALSE\"\n", 0},
        Case{"*ColorDevice: \"false\"\n", 1}, Case{"*ColorDevice: \"True\"\n", 1}}) {
    Use(c.text);
    const Answer a = Keyword("ColorDevice");
    ASSERT_EQ(a.hr, S_OK) << c.text;
    EXPECT_EQ(a.type, 1u);
    EXPECT_EQ(a.size, 1u);
    EXPECT_EQ(a.value[0], c.expected) << c.text;
  }
  Use("*Product: \"TQ7140\"\n*ModelName: \"Ravelline\"\n");
  const Answer product = Keyword("Product");
  ASSERT_EQ(product.hr, S_OK);
  EXPECT_EQ(product.type, 7u);
  // Six characters without a terminator, so the text is built from value and size instead of
  // through Text().
  EXPECT_EQ(product.size, 6u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(product.value), product.size), "TQ7140");
  // The keyword is accepted in its written form, with star and colon, as well as in the bare form
  // used for "Product".
  const Answer model = Keyword("*ModelName:");
  ASSERT_EQ(model.hr, S_OK);
  EXPECT_EQ(model.type, 5u);
  EXPECT_EQ(model.Text(), "Ravelline");
  EXPECT_EQ(Keyword("ColorDevice").hr, E_INVALIDARG);  // not in this description
  EXPECT_EQ(m_model->GetKeywordValue("Product", nullptr, nullptr, nullptr), E_FAIL);
}

TEST_F(PlugInGlobalsTest, FixedPageSizeAnswers) {
  // Neither option has any attribute here, so the values expected below cannot come from the
  // description and must be the model's fixed answers.
  Use("*Feature: PageSize\n{\n    *Option: CustomPageSize\n    *Option: A4\n}\n");
  struct Case {
    const char* option;
    const char* keyword;
    DWORD type;
    // The expected length is checked with the values: two words for PaperDimension, four for the
    // areas and one for each maximum.
    std::vector<int32_t> words;
  };
  const Case cases[] = {
      {"CustomPageSize", "PaperDimension", 8, {210000, 297000}},
      {"CustomPageSize", "ImageableArea", 9, {0, 0, 210000, 297000}},
      {"A4", "HWMargins", 9, {0, 0, 210000, 297000}},
      {"A4", "MaxMediaHeight", 4, {1116000}},
      {"A4", "MaxMediaWidth", 4, {840000}},
  };
  for (const Case& c : cases) {
    const Answer a = Option("PageSize", c.option, c.keyword);
    ASSERT_EQ(a.hr, S_OK) << c.keyword;
    EXPECT_EQ(a.type, c.type) << c.keyword;
    EXPECT_EQ(a.Words(), c.words) << c.keyword;
    // Fixed answers keep their address between calls as well, so asking again does not produce a
    // new copy.
    EXPECT_EQ(Option("PageSize", c.option, c.keyword).value, a.value) << c.keyword;
  }
  // Margins of the custom size are not fixed: they are looked up, and missing here.
  EXPECT_EQ(Option("PageSize", "CustomPageSize", "HWMargins").hr, E_INVALIDARG);
}

}  // namespace devicemodel_plugin_test
