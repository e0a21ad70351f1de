// tests/pf/ui/printticket/ptdomhelper_test.cpp - the PrintSchema DOM toolkit over the
// platform's DOM: QNames from the document element's prefixes, the exact feature search,
// the node wrappers and their text reads

#include "host/printcore.h"
#include "host/sample_device.h"
#include "host/xml.h"
#include "qvui/printticket/ptdomhelper.h"
#include "qvui/printticket/ptnode.h"
#include "support/printticket_fixture.h"
#include "support/xmllint.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Exercises the PrintSchema wrappers on tickets loaded from fixture files: making qualified names,
// finding, creating, renaming and removing features, options and values, and reading their texts
// into caller buffers. The fixture sets up the sample printer and its core helper; Open then loads
// a document and puts the root wrapper over it, from which the tests reach the other nodes.
// Wrappers are held in unique_ptr, while the document and the helper are counted by hand and
// released in TearDown. Texts that come back as BSTR belong to the caller, and this function
// copies and frees them.
std::u16string TakeBstr(BSTR b) {
  std::u16string s(b, SysStringLen(b));
  SysFreeString(b);
  return s;
}

class PtToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    IUnknown* helper = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(helper, nullptr);
    // QueryInterface adds a reference of its own, so the one from createCoreHelper is given back
    // below and TearDown releases only m_helper.
    ASSERT_EQ(helper->QueryInterface(IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&m_helper)),
              S_OK);
    helper->Release();
  }
  void TearDown() override {
    // The root wrapper goes first, as it works on the document and the helper. Both of those may
    // still be null if the set-up or a test stopped early.
    m_root.reset();
    if (m_doc != nullptr) m_doc->Release();
    if (m_helper != nullptr) m_helper->Release();
  }
  // Overwrites m_doc without releasing it, so a test that opens a second document must first reset
  // m_root and release the old one. The pointer returned belongs to m_root.
  CPtDocumentNode* Open(const std::string& text) {
    bool loaded = false;
    m_doc = host::loadXmlDocument(text, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(CPtDocumentNode::Create(m_doc, m_helper, &m_root), S_OK);
    return m_root.get();
  }
  std::u16string QName(LPCWSTR uri, LPCWSTR name) {
    BSTR out = nullptr;
    EXPECT_EQ(m_root->GetHelper()->MakeQName(uri, name, &out), S_OK);
    EXPECT_EQ(SysStringLen(out), std::u16string(out).size()) << "BSTR as long as its text";
    return TakeBstr(out);
  }
  IPrintCoreHelperUni* m_helper = nullptr;
  IXMLDOMDocument2* m_doc = nullptr;
  std::unique_ptr<CPtDocumentNode> m_root;
};

TEST_F(PtToolkitTest, QNamesTakeTheFirstPrefixTheDocumentElementGives) {
  Open(qvtest::PrintTicketFixture("ticket_two_prefixes.xml"));
  EXPECT_EQ(QName(kPtKeywordsNamespace, u"Copies"), u"psk:Copies");
  EXPECT_EQ(QName(kPtPrivateNamespace, u"JobIsSetByPrintTicket"), u"ns0000:JobIsSetByPrintTicket");
  // A null namespace and an undeclared one both give the bare name with S_OK, not an error.
  EXPECT_EQ(QName(nullptr, u"name"), u"name");
  EXPECT_EQ(QName(u"urn:undeclared", u"Copies"), u"Copies");
  // The default namespace has the empty prefix.
  m_root.reset();
  m_doc->Release();
  Open("<PrintTicket xmlns=\"" + host::toUtf8(kPtFrameworkNamespace) + "\"/>");
  EXPECT_EQ(QName(kPtFrameworkNamespace, u"Feature"), u"Feature");
}

TEST_F(PtToolkitTest, TextsMustEndWithinTheLimit) {
  Open(qvtest::PrintTicketFixture("ticket.xml"));
  CPtSchemaHelper* h = m_root->GetHelper();
  BSTR out = reinterpret_cast<BSTR>(1);
  // The limit counts the terminator: a name of kPtMaxText - 1 characters passes, while kPtMaxText
  // characters fail in the name and in the namespace.
  const std::u16string longest(kPtMaxText - 1, u'a');
  const std::u16string tooLong(kPtMaxText, u'a');
  EXPECT_EQ(h->MakeQName(nullptr, longest.c_str(), &out), S_OK);
  EXPECT_EQ(SysStringLen(out), kPtMaxText - 1);
  SysFreeString(out);
  EXPECT_EQ(h->MakeQName(nullptr, tooLong.c_str(), &out), E_INVALIDARG);
  EXPECT_EQ(h->MakeQName(tooLong.c_str(), u"a", &out), E_INVALIDARG);
  // "psk:" and the name together must stay within the limit too.
  EXPECT_EQ(h->MakeQName(kPtKeywordsNamespace, longest.c_str(), &out), E_INVALIDARG);
  EXPECT_EQ(h->MakeQName(kPtKeywordsNamespace, nullptr, &out), E_INVALIDARG);
  EXPECT_EQ(h->MakeQName(kPtKeywordsNamespace, u"a", nullptr), E_INVALIDARG);
}

TEST_F(PtToolkitTest, InitNeedsADocumentAnElementAndTheManager) {
  CPtSchemaHelper h;
  bool loaded = false;
  m_doc = host::loadXmlDocument(qvtest::PrintTicketFixture("ticket.xml"), &loaded);
  EXPECT_EQ(h.Init(nullptr, m_helper), E_INVALIDARG);
  EXPECT_EQ(h.Init(m_doc, nullptr), E_INVALIDARG);
  // The refusal stays on until it is taken back, and the Init calls further down need it off.
  host::refuseMsxmlObjects(true);
  EXPECT_EQ(h.Init(m_doc, m_helper), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(h.Document(), nullptr) << "everything released";
  host::refuseMsxmlObjects(false);
  IXMLDOMDocument2* empty = host::newXmlDocument();
  // A document without a document element fails with E_FAIL. The same helper object can be tried
  // again after each failure, and the last Init succeeds on it.
  EXPECT_EQ(h.Init(empty, m_helper), E_FAIL);
  EXPECT_EQ(h.Document(), nullptr);
  empty->Release();
  EXPECT_EQ(h.Init(m_doc, m_helper), S_OK);
  EXPECT_EQ(h.Document(), m_doc);
}

TEST_F(PtToolkitTest, FeaturesAreFoundByTheExactQName) {
  CPtDocumentNode* root = Open(qvtest::PrintTicketFixture("ticket_two_prefixes.xml"));
  std::unique_ptr<CPtFeatureNode> feature;
  ASSERT_EQ(root->FindFeature(kPtKeywordsNamespace, u"JobNUpAllDocumentsContiguously", &feature),
            S_OK);
  std::unique_ptr<CPtOptionNode> option;
  ASSERT_EQ(feature->GetFirstOption(&option), S_OK);
  WCHAR name[32] = {};
  // Goes in as the buffer's size in characters, with room for the terminator.
  DWORD count = 32;
  ASSERT_TRUE(option->GetName(name, &count));
  EXPECT_EQ(std::u16string(name), u"psk:First") << "not kw:, which comes first in the document";
  // S_FALSE means not found, and the output is cleared although it held the feature from the
  // search above. The name must match in full and by case: neither one changed letter nor the
  // shorter "JobNUp" finds anything.
  EXPECT_EQ(root->FindFeature(kPtKeywordsNamespace, u"JobNUpAllDocumentscontiguously", &feature),
            S_FALSE);
  EXPECT_EQ(feature, nullptr);
  EXPECT_EQ(root->FindFeature(kPtKeywordsNamespace, u"JobNUp", &feature), S_FALSE);
  EXPECT_FALSE(root->RemoveFeature(kPtKeywordsNamespace, u"Missing"));
  EXPECT_TRUE(root->RemoveFeature(kPtKeywordsNamespace, u"JobNUpAllDocumentsContiguously"));
  EXPECT_FALSE(root->RemoveFeature(kPtKeywordsNamespace, u"JobNUpAllDocumentsContiguously"))
      << "gone; kw: and the lower-case one are other names";
}

TEST_F(PtToolkitTest, ASubFeatureIsFoundButOnlyItsParentTakesItOut) {
  CPtDocumentNode* root = Open(qvtest::PrintTicketFixture("ticket.xml"));
  std::unique_ptr<CPtFeatureNode> sub;
  // The search reaches nested features, but removal looks at direct children only, so it has to be
  // asked of JobNUpAllDocumentsContiguously, the parent.
  ASSERT_EQ(root->FindFeature(kPtKeywordsNamespace, u"PresentationDirection", &sub), S_OK);
  EXPECT_FALSE(root->RemoveFeature(kPtKeywordsNamespace, u"PresentationDirection"))
      << "not a child of the ticket: nothing removed";
  std::unique_ptr<CPtFeatureNode> nup;
  ASSERT_EQ(root->FindFeature(kPtKeywordsNamespace, u"JobNUpAllDocumentsContiguously", &nup), S_OK);
  EXPECT_TRUE(nup->RemoveFeature(kPtKeywordsNamespace, u"PresentationDirection"));
  EXPECT_EQ(root->FindFeature(kPtKeywordsNamespace, u"PresentationDirection", &sub), S_FALSE);
}

TEST_F(PtToolkitTest, BuildsFeaturesOptionsPropertiesAndValues) {
  CPtDocumentNode* root = Open(qvtest::PrintTicketFixture("ticket.xml"));
  std::unique_ptr<CPtFeatureNode> feature;
  ASSERT_EQ(root->CreateFeature(kPtKeywordsNamespace, u"JobStapleAllDocuments", &feature), S_OK);
  std::unique_ptr<CPtOptionNode> option;
  // The option is made without a name, which the first GetName below depends on.
  ASSERT_EQ(feature->CreateOption(nullptr, nullptr, kPtKeywordsNamespace, u"None", &option), S_OK);
  std::unique_ptr<CPtPropertyNode> scored;
  ASSERT_EQ(option->CreateScoredProperty(kPtKeywordsNamespace, u"OptionName", &scored), S_OK);
  std::unique_ptr<CPtValueNode> value;
  ASSERT_EQ(scored->CreateStringValue(u"StapleTopLeft", &value), S_OK);
  std::unique_ptr<CPtPropertyNode> count;
  ASSERT_EQ(option->CreateScoredProperty(kPtKeywordsNamespace, u"StapleCount", &count), S_OK);
  // The variable is reused for each new value: the old wrapper is freed, while its node stays in
  // the document, as reading StapleCount back shows.
  ASSERT_EQ(count->CreateIntegerValue(-2, &value), S_OK);
  std::unique_ptr<CPtPropertyNode> property;
  ASSERT_EQ(feature->CreateProperty(kPtFrameworkNamespace, u"SelectionType", &property), S_OK);
  ASSERT_EQ(property->CreateQNameValue(kPtKeywordsNamespace, u"PickOne", &value), S_OK);

  // Without a "name", the option is named by its OptionName value.
  WCHAR text[32] = {};
  DWORD n = 32;
  ASSERT_TRUE(option->GetName(text, &n));
  EXPECT_EQ(std::u16string(text), u"StapleTopLeft");
  BSTR uri = nullptr, local = nullptr;
  // TakeBstr frees both texts after the comparison, so uri and local can be filled again after the
  // option is renamed.
  ASSERT_EQ(option->GetNameParts(&uri, &local), S_OK);
  EXPECT_EQ(TakeBstr(uri), u"") << "an unprefixed name outside any default namespace";
  EXPECT_EQ(TakeBstr(local), u"StapleTopLeft");
  std::unique_ptr<CPtValueNode> number;
  ASSERT_EQ(count->GetFirstValue(&number), S_OK);
  n = 32;
  ASSERT_TRUE(number->GetText(text, &n));
  EXPECT_EQ(std::u16string(text), u"-2");
  // Naming it replaces OptionName.
  ASSERT_EQ(option->SetName(kPtKeywordsNamespace, u"StapleTopLeft"), S_OK);
  std::unique_ptr<CPtPropertyNode> gone;
  EXPECT_EQ(option->FindScoredProperty(kPtKeywordsNamespace, u"OptionName", &gone), S_FALSE);
  n = 32;
  ASSERT_TRUE(option->GetName(text, &n));
  EXPECT_EQ(std::u16string(text), u"psk:StapleTopLeft");
  ASSERT_EQ(option->GetNameParts(&uri, &local), S_OK);
  EXPECT_EQ(TakeBstr(uri), kPtKeywordsNamespace);
  EXPECT_EQ(TakeBstr(local), u"StapleTopLeft");
  ASSERT_EQ(feature->SetName(kPtKeywordsNamespace, u"JobStapleAllDocuments"), S_OK);
  // Found again by name, and taken out again.
  std::unique_ptr<CPtOptionNode> found;
  ASSERT_EQ(feature->FindOption(kPtKeywordsNamespace, u"StapleTopLeft", &found), S_OK);
  // StapleCount holds one value, so the second removal finds nothing and answers false.
  EXPECT_TRUE(count->RemoveFirstValue());
  EXPECT_FALSE(count->RemoveFirstValue());
  EXPECT_TRUE(feature->RemoveOption(kPtKeywordsNamespace, u"StapleTopLeft"));
  // The only option is gone, so the feature is left with just its SelectionType property, which is
  // what the written text below must show.
  EXPECT_FALSE(feature->RemoveFirstOption());

  const std::string written = host::xmlDocumentText(m_doc);
  EXPECT_NE(written.find("<psf:Feature name=\"psk:JobStapleAllDocuments\"><psf:Property "
                         "name=\"psf:SelectionType\"><psf:Value xsi:type=\"xsd:QName\">psk:PickOne"
                         "</psf:Value></psf:Property></psf:Feature>"),
            std::string::npos)
      << written;
  // The skip comes after the other checks, so without the tool only the xmllint check is left out.
  if (!qvtest::HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_TRUE(qvtest::XmllintAccepts({written}));
}

struct ReadCase {
  const char* name;
  DWORD count;
  bool ok;
  // The count after the call: the size needed when the read fails, the size passed in when it
  // succeeds.
  DWORD countAfter;
};
// "psk:ISOA4" is 9 characters: 10 with its terminator.
constexpr ReadCase kReads[] = {{"Zero", 0, false, 10},
                               {"OneShort", 9, false, 10},
                               {"Exact", 10, true, 10},
                               {"More", 40, true, 40}};

// SetUp runs for each row, so each count is tried on a newly installed sample device.
class PtReadTest : public PtToolkitTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(PtReadTest, ShortCountsAnswerTheNeededCount) {
  CPtDocumentNode* root = Open(qvtest::PrintTicketFixture("ticket.xml"));
  std::unique_ptr<CPtFeatureNode> feature;
  ASSERT_EQ(root->FindFeature(kPtKeywordsNamespace, u"PageMediaSize", &feature), S_OK);
  std::unique_ptr<CPtOptionNode> option;
  ASSERT_EQ(feature->GetFirstOption(&option), S_OK);
  std::unique_ptr<CPtPropertyNode> width;
  ASSERT_EQ(option->FindScoredProperty(kPtKeywordsNamespace, u"MediaSizeWidth", &width), S_OK);
  std::unique_ptr<CPtValueNode> value;
  ASSERT_EQ(width->GetFirstValue(&value), S_OK);
  const ReadCase& c = GetParam();
  struct Reader {
    const char* what;
    std::function<bool(WCHAR*, DWORD*)> read;
    std::u16string text;
  };
  const Reader readers[] = {
      {"option name", [&](WCHAR* b, DWORD* n) { return option->GetName(b, n); }, u"psk:ISOA4"},
      {"qname text", [&](WCHAR* b, DWORD* n) { return option->GetQNameText(b, n); }, u"psk:ISOA4"},
      {"value", [&](WCHAR* b, DWORD* n) { return value->GetText(b, n); }, u"210000"},
  };
  for (const Reader& r : readers) {
    // For "210000" this is 7, so OneShort passes 9 - 10 + 7 = 6 and More passes 37. DWORD is
    // unsigned: 9 - 10 wraps, and adding 7 brings it back to 6.
    const DWORD needed = static_cast<DWORD>(r.text.size()) + 1;
    // The same rule for each text; the table is for the 10-character one, scaled.
    DWORD count = c.count == 0 ? 0 : c.count - 10 + needed;
    // The buffer is longer than the largest count passed, 40, and its filling shows up writes:
    // after a failed read all 64 characters must still be "#".
    std::u16string buffer(64, u'#');
    const bool ok = r.read(buffer.data(), &count);
    EXPECT_EQ(ok, c.ok) << r.what;
    // A row that ends at 10 expects the needed count; the one that ends at 40 is scaled like the
    // input.
    EXPECT_EQ(count, c.countAfter == 10 ? needed : c.countAfter - 10 + needed) << r.what;
    if (ok) {
      EXPECT_EQ(std::u16string(buffer.c_str()), r.text) << r.what;
    } else {
      EXPECT_EQ(buffer, std::u16string(64, u'#')) << r.what << ": nothing written";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, PtReadTest, ::testing::ValuesIn(kReads),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
