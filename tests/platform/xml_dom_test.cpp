// tests/platform/xml_dom_test.cpp - the XML DOM stand-in and its namespace manager
// Documents of tests/fixtures/printticket, loaded and written back as the platform's DOM
// does, searched and changed through the MSXML interfaces.

#if defined(QV_HAVE_XML_DOM)

#include "host/printcore.h"
#include "host/sample_device.h"
#include "host/xml.h"
#include "support/printticket_fixture.h"
#include "support/xmllint.h"
#include "win/error.h"
#include "win/msxml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A BSTR for the length of one call.
class XmlText {
 public:
  // Copies by length, so the view needs no terminating zero.
  explicit XmlText(std::u16string_view s)
      : m_b(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
  ~XmlText() { SysFreeString(m_b); }
  // Lends the string without giving it away. A temporary passed as an argument lives until the
  // full expression ends, which covers the call.
  operator BSTR() const { return m_b; }

 private:
  BSTR m_b;
};

// Takes over the string: it is copied by its stored length and then freed. Each BSTR a getter
// hands out must come here exactly once and not be used afterwards.
std::u16string XmlTake(BSTR b) {
  std::u16string s(b, SysStringLen(b));
  SysFreeString(b);
  return s;
}

// Owns one COM reference and releases it when the scope ends, also when an ASSERT leaves the test
// early. It never calls AddRef, so what goes into p must be a reference the caller already owns.
template <class T>
struct XmlRef {
  T* p = nullptr;
  ~XmlRef() {
    if (p != nullptr) p->Release();
  }
  // Releases what it held: the pointer is written anew.
  T** put() {
    if (p != nullptr) p->Release();
    // Cleared before the address goes out, so that a call which fails without writing leaves null
    // here and not a pointer already released.
    p = nullptr;
    return &p;
  }
  // Does not check for null, which is why the tests ASSERT on the call that fills the pointer
  // before they use it.
  T* operator->() const { return p; }
};

// In the two-prefix fixture this namespace is bound to both psk and kw, in that order.
constexpr char16_t kXmlKeywords[] =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
constexpr char16_t kXmlFramework[] =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";

// Holds the document under test in m_doc for the whole test, so the raw pointers that Load returns
// are borrowed and must not be released by the caller.
class XmlDomTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  // A second Load releases the document before it, and pointers returned earlier go stale unless
  // something else holds a reference.
  IXMLDOMDocument2* Load(const std::string& text) {
    bool loaded = false;
    *m_doc.put() = host::loadXmlDocument(text, &loaded);
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
    EXPECT_TRUE(loaded);
    return m_doc.p;
  }
  LONG Count(IXMLDOMDocument2* doc, const char16_t* name) {
    XmlRef<IXMLDOMNodeList> list;
    EXPECT_EQ(doc->getElementsByTagName(XmlText(name), list.put()), S_OK);
    // Starts at a value that is no count, so a get_length that writes nothing cannot pass for an
    // empty list.
    LONG n = -1;
    list->get_length(&n);
    return n;
  }
  XmlRef<IXMLDOMDocument2> m_doc;
};

TEST_F(XmlDomTest, WritesALoadedDocumentBackUnchanged) {
  for (const char* name : {"ticket.xml", "ticket_two_prefixes.xml", "capabilities.xml"}) {
    const std::string text = qvtest::PrintTicketFixture(name);
    ASSERT_FALSE(text.empty()) << name;
    IXMLDOMDocument2* doc = Load(text);
    // Compares byte for byte, so the declaration, the white space, the attribute order and the
    // prefixes must all survive the round trip.
    EXPECT_EQ(host::xmlDocumentText(doc), text) << name;
  }
}

TEST_F(XmlDomTest, FindsElementsByQNameAtAnyDepthAndRemovesOne) {
  IXMLDOMDocument2* doc = Load(qvtest::PrintTicketFixture("ticket.xml"));
  // Five features under the ticket and one inside JobNUpAllDocumentsContiguously.
  EXPECT_EQ(Count(doc, u"psf:Feature"), 6);
  EXPECT_EQ(Count(doc, u"Feature"), 0) << "the QName as written, not the local name";
  // A search from the document counts the document element itself as well.
  EXPECT_EQ(Count(doc, u"psf:PrintTicket"), 1);
  XmlRef<IXMLDOMElement> root;
  ASSERT_EQ(doc->get_documentElement(root.put()), S_OK);
  XmlRef<IXMLDOMNodeList> features;
  ASSERT_EQ(root->getElementsByTagName(XmlText(u"psf:Feature"), features.put()), S_OK);
  // The walk: second feature is JobNUp, its sub-feature comes next in document order.
  XmlRef<IXMLDOMNode> first, second, third, end;
  ASSERT_EQ(features->nextNode(first.put()), S_OK);
  ASSERT_EQ(features->nextNode(second.put()), S_OK);
  ASSERT_EQ(features->nextNode(third.put()), S_OK);
  XmlRef<IXMLDOMElement> nup;
  // QueryInterface gives a reference of its own, so nup and second each release one on the same
  // node.
  ASSERT_EQ(second->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(nup.put())), S_OK);
  VARIANT name;
  ASSERT_EQ(nup->getAttribute(XmlText(u"name"), &name), S_OK);
  ASSERT_EQ(name.vt, VT_BSTR);
  // The getter's BSTR belongs to the caller and XmlTake frees it. The variant must not be cleared
  // after this, and may be reused for the next call.
  EXPECT_EQ(XmlTake(name.bstrVal), u"psk:JobNUpAllDocumentsContiguously");
  // A missing attribute is no error: the call answers S_FALSE and turns the variant into VT_NULL.
  ASSERT_EQ(nup->getAttribute(XmlText(u"missing"), &name), S_FALSE);
  EXPECT_EQ(name.vt, VT_NULL);
  // Not a child of the ticket: refused. The child itself goes.
  XmlRef<IXMLDOMNode> removed;
  EXPECT_EQ(root->removeChild(third.p, removed.put()), E_INVALIDARG);
  ASSERT_EQ(root->removeChild(second.p, removed.put()), S_OK);
  // The removed feature takes its nested one with it: 6 - 2 = 4.
  EXPECT_EQ(Count(doc, u"psf:Feature"), 4);
  const std::string written = host::xmlDocumentText(doc);
  EXPECT_EQ(written.find("JobNUpAllDocumentsContiguously"), std::string::npos);
  EXPECT_EQ(written.find("PresentationDirection"), std::string::npos);
  // The node outlives its removal; the list keeps walking.
  BSTR base = nullptr;
  ASSERT_EQ(removed->get_baseName(&base), S_OK);
  EXPECT_EQ(XmlTake(base), u"Feature");
  BSTR uri = nullptr;
  ASSERT_EQ(removed->get_namespaceURI(&uri), S_OK);
  // The removed node still knows its namespace, although the declaration stands on the ticket it
  // was taken from.
  EXPECT_EQ(XmlTake(uri), kXmlFramework);
  XmlRef<IXMLDOMNode> fourth;
  EXPECT_EQ(features->nextNode(fourth.put()), S_OK);
  features->reset();
  XmlRef<IXMLDOMNode> again;
  ASSERT_EQ(features->nextNode(again.put()), S_OK);
  // Comes last on purpose: skipping leaves the test here, after the checks that need no external
  // tool have run.
  if (!qvtest::HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_TRUE(qvtest::XmllintAccepts({written}));
}

TEST_F(XmlDomTest, NewNodesTakeTheirNamespaceAndWriteWellFormed) {
  IXMLDOMDocument2* doc = Load(qvtest::PrintTicketFixture("ticket.xml"));
  XmlRef<IXMLDOMElement> root;
  ASSERT_EQ(doc->get_documentElement(root.put()), S_OK);
  VARIANT element, attribute;
  VariantInit(&element);
  VariantInit(&attribute);
  // createNode takes the node type as a variant, here a 32-bit integer read from lVal.
  element.vt = attribute.vt = VT_I4;
  element.lVal = NODE_ELEMENT;
  attribute.lVal = NODE_ATTRIBUTE;
  // psf is declared on the ticket: the new element adds no declaration of its own.
  XmlRef<IXMLDOMNode> feature;
  ASSERT_EQ(
      doc->createNode(element, XmlText(u"psf:Feature"), XmlText(kXmlFramework), feature.put()),
      S_OK);
  XmlRef<IXMLDOMNode> appended;
  // The call returns the appended node with a new reference. The later uses of appended release
  // the one before through put().
  ASSERT_EQ(root->appendChild(feature.p, appended.put()), S_OK);
  // A prefix the document does not know is declared where it is used.
  XmlRef<IXMLDOMNode> own;
  ASSERT_EQ(doc->createNode(element, XmlText(u"qv:Extra"), XmlText(u"urn:qv:test"), own.put()),
            S_OK);
  ASSERT_EQ(feature->appendChild(own.p, appended.put()), S_OK);
  XmlRef<IXMLDOMNode> attrNode;
  ASSERT_EQ(doc->createNode(attribute, XmlText(u"xsi:type"),
                            XmlText(u"http://www.w3.org/2001/XMLSchema-instance"), attrNode.put()),
            S_OK);
  // The value is set through the general node interface, and the same object is then queried for
  // the attribute interface that setAttributeNode needs.
  ASSERT_EQ(attrNode->put_text(XmlText(u"xsd:string")), S_OK);
  XmlRef<IXMLDOMAttribute> attr;
  ASSERT_EQ(attrNode->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(attr.put())),
            S_OK);
  XmlRef<IXMLDOMElement> featureElement;
  ASSERT_EQ(
      feature->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(featureElement.put())),
      S_OK);
  XmlRef<IXMLDOMAttribute> old;
  ASSERT_EQ(featureElement->setAttributeNode(attr.p, old.put()), S_OK);
  // setAttributeNode hands back the attribute it replaced, and the new feature had none of that
  // name.
  EXPECT_EQ(old.p, nullptr);
  // Texts are kept as given, markup characters included.
  ASSERT_EQ(own->put_text(XmlText(u"a < b & \"c\"")), S_OK);
  BSTR text = nullptr;
  ASSERT_EQ(own->get_text(&text), S_OK);
  EXPECT_EQ(XmlTake(text), u"a < b & \"c\"");
  BSTR xml = nullptr;
  // The text of a single node leans on its ancestors: psf and xsi appear without a declaration,
  // while qv is declared on its own element. In the content the less-than sign and the ampersand
  // are escaped and the quotes stay.
  ASSERT_EQ(feature->get_xml(&xml), S_OK);
  EXPECT_EQ(XmlTake(xml),
            u"<psf:Feature xsi:type=\"xsd:string\"><qv:Extra xmlns:qv=\"urn:qv:test\">"
            u"a &lt; b &amp; \"c\"</qv:Extra></psf:Feature>");
  // A node cannot go below itself, nor a second element under the document.
  EXPECT_EQ(own->appendChild(feature.p, appended.put()), E_INVALIDARG);
  // The two refusals differ: a cycle is a bad argument, while a second document element is a plain
  // failure.
  EXPECT_EQ(doc->appendChild(own.p, appended.put()), E_FAIL);
  // What is no QName is refused.
  XmlRef<IXMLDOMNode> bad;
  // Besides the empty name these are an empty prefix, an empty local part and a second colon.
  for (const char16_t* name : {u"", u":a", u"a:", u"a:b:c"})
    EXPECT_EQ(doc->createNode(element, XmlText(name), XmlText(kXmlFramework), bad.put()),
              E_INVALIDARG)
        << host::toUtf8(name);
  EXPECT_EQ(doc->createNode(element, XmlText(u"p:a"), XmlText(u""), bad.put()), E_INVALIDARG);
  if (!qvtest::HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_TRUE(qvtest::XmllintAccepts({host::xmlDocumentText(doc)}));
}

// The name becomes the end of the test's name, so it must be unique and hold only letters and
// digits.
struct RefusedCase {
  const char* name;
  std::string text;
};

// Each text must be refused for its own reason. The internal entity would grow to only 3 x 8 = 24
// characters, so size is not what stops it. The last text is well formed, but its tags put it 3 +
// 4 = 7 bytes over the limit.
std::vector<RefusedCase> RefusedCases() {
  return {
      {"NotWellFormed", "<a><b></a>"},
      {"Empty", ""},
      {"InternalEntities",
       "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"xxxxxxxx\"><!ENTITY y \"&x;&x;&x;\">]>"
       "<a>&y;</a>"},
      {"ExternalEntity",
       "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"},
      {"ExternalDtd", "<!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\"><a/>"},
      {"UndeclaredEntity", "<a>&x;</a>"},
      {"AboveTheLimit", "<a>" + std::string(host::kMaxXmlDocumentBytes, ' ') + "</a>"},
  };
}

class XmlRefusedTest : public XmlDomTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(XmlRefusedTest, LeavesTheDocumentEmpty) {
  // Starts as true, so the refusal has to write false itself.
  bool loaded = true;
  // Set directly and without put(): the fixture is new for each case, so p is still null and there
  // is nothing to release.
  m_doc.p = host::loadXmlDocument(GetParam().text, &loaded);
  EXPECT_FALSE(loaded);
  XmlRef<IXMLDOMElement> root;
  // A refused load still gives a document object, one that can be asked and used again. Its
  // missing root is reported as S_FALSE with a null pointer.
  EXPECT_EQ(m_doc->get_documentElement(root.put()), S_FALSE);
  EXPECT_EQ(root.p, nullptr);
  EXPECT_EQ(host::xmlDocumentText(m_doc.p), "");
  // loadXML answers the same way, and a good text loads after a refused one.
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(m_doc->loadXML(XmlText(host::fromUtf8(GetParam().text)), &ok), S_FALSE);
  EXPECT_EQ(ok, VARIANT_FALSE);
  // The declared encoding fits the UTF-16 string passed in, but the text written back names UTF-8,
  // so the declaration follows the output and not the source.
  EXPECT_EQ(m_doc->loadXML(XmlText(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>"), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  EXPECT_EQ(host::xmlDocumentText(m_doc.p), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>\n");
}

INSTANTIATE_TEST_SUITE_P(Secure, XmlRefusedTest, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& i) { return std::string(i.param.name); });

// Adds the print core helper through which the namespace manager is created. Both interface
// pointers are plain owned references, released in TearDown.
class NamespaceManagerTest : public XmlDomTest {
 protected:
  void SetUp() override {
    // The base resets the host, so it has to run before the sample device is installed.
    XmlDomTest::SetUp();
    host::installSampleDevice();
    m_helper = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helper, nullptr);
    ASSERT_EQ(m_helper->QueryInterface(IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&m_uni)),
              S_OK);
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT in SetUp has failed, so either pointer may still be null.
    if (m_uni != nullptr) m_uni->Release();
    if (m_helper != nullptr) m_helper->Release();
  }
  HRESULT Make(IMXNamespaceManager** out) {
    return m_uni->CreateInstanceOfMSXMLObject(CLSID_MXNamespaceManager60, nullptr, 0,
                                              IID_IMXNamespaceManager,
                                              reinterpret_cast<void**>(out));
  }
  IUnknown* m_helper = nullptr;
  IPrintCoreHelperUni* m_uni = nullptr;
};

TEST_F(NamespaceManagerTest, TheCoreHelperMakesOnlyTheManager) {
  XmlRef<IMXNamespaceManager> manager;
  ASSERT_EQ(Make(manager.put()), S_OK);
  ASSERT_NE(manager.p, nullptr);
  // Not null at first, to prove that a refused call clears the output.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(m_uni->CreateInstanceOfMSXMLObject(IID_IXMLDOMDocument2, nullptr, 0,
                                               IID_IMXNamespaceManager, &out),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);
  // A non-null outer object asks for aggregation, which is refused even though the class itself is
  // known.
  EXPECT_EQ(m_uni->CreateInstanceOfMSXMLObject(CLSID_MXNamespaceManager60, manager.p, 0,
                                               IID_IMXNamespaceManager, &out),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(m_uni->CreateInstanceOfMSXMLObject(CLSID_MXNamespaceManager60, nullptr, 0,
                                               IID_IXMLDOMNode, &out),
            E_NOINTERFACE);
  host::refuseMsxmlObjects(true);
  XmlRef<IMXNamespaceManager> refused;
  EXPECT_EQ(Make(refused.put()), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(refused.p, nullptr);
  // The reset lifts the refusal, and the helper made before it goes on working.
  host::resetAll();
  XmlRef<IMXNamespaceManager> again;
  EXPECT_EQ(Make(again.put()), S_OK);
}

TEST_F(NamespaceManagerTest, GivesTheDocumentElementsPrefixesInOrder) {
  IXMLDOMDocument2* doc = Load(qvtest::PrintTicketFixture("ticket_two_prefixes.xml"));
  XmlRef<IXMLDOMElement> root;
  ASSERT_EQ(doc->get_documentElement(root.put()), S_OK);
  XmlRef<IMXNamespaceManager> manager;
  ASSERT_EQ(Make(manager.put()), S_OK);
  EXPECT_EQ(manager->popContext(), E_FAIL) << "only the base context";
  ASSERT_EQ(manager->pushNodeContext(root.p, VARIANT_TRUE), S_OK);
  WCHAR buffer[16] = {};
  // On entry count is the room in the buffer in characters, on return the length without the
  // closing zero. It must be set again before each call.
  INT count = 16;
  ASSERT_EQ(manager->getPrefix(kXmlKeywords, 0, buffer, &count), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"psk");
  EXPECT_EQ(count, 3);
  count = 16;
  ASSERT_EQ(manager->getPrefix(kXmlKeywords, 1, buffer, &count), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"kw");
  count = 16;
  EXPECT_EQ(manager->getPrefix(kXmlKeywords, 2, buffer, &count), E_FAIL);
  // The three letters of psk need four places with the zero, so a room of 3 is too small.
  count = 3;
  EXPECT_EQ(manager->getPrefix(kXmlKeywords, 0, buffer, &count), E_INVALIDARG)
      << "no room for the zero";
  // A null buffer asks for the length alone, and then the room given does not matter.
  count = 0;
  EXPECT_EQ(manager->getPrefix(kXmlKeywords, 0, nullptr, &count), S_OK);
  EXPECT_EQ(count, 3);
  count = 16;
  EXPECT_EQ(manager->getPrefix(u"urn:none", 0, buffer, &count), E_FAIL);
  WCHAR uri[128] = {};
  count = 128;
  ASSERT_EQ(manager->getURI(u"kw", nullptr, uri, &count), S_OK);
  EXPECT_EQ(std::u16string(uri), kXmlKeywords);
  count = 128;
  // An unknown prefix gives S_FALSE and length 0, whereas an unknown namespace in getPrefix gives
  // E_FAIL.
  EXPECT_EQ(manager->getURI(u"zz", nullptr, uri, &count), S_FALSE);
  EXPECT_EQ(count, 0);
  count = 128;
  // The xml prefix is bound by the XML namespaces standard and needs no declaration in the
  // document.
  ASSERT_EQ(manager->getURI(u"xml", nullptr, uri, &count), S_OK);
  EXPECT_EQ(manager->popContext(), S_OK);
  count = 128;
  EXPECT_EQ(manager->getURI(u"kw", nullptr, uri, &count), S_FALSE) << "the context went";
}

TEST_F(NamespaceManagerTest, DeepContextsTakeTheAncestorsDeclarations) {
  IXMLDOMDocument2* doc =
      Load("<r xmlns=\"urn:d\" xmlns:a=\"urn:a\"><c xmlns:a=\"urn:inner\" xmlns:b=\"urn:a\"/></r>");
  XmlRef<IXMLDOMNodeList> list;
  ASSERT_EQ(doc->getElementsByTagName(XmlText(u"c"), list.put()), S_OK);
  XmlRef<IXMLDOMNode> child;
  ASSERT_EQ(list->get_item(0, child.put()), S_OK);
  XmlRef<IMXNamespaceManager> manager;
  ASSERT_EQ(Make(manager.put()), S_OK);
  ASSERT_EQ(manager->pushNodeContext(child.p, VARIANT_TRUE), S_OK);
  WCHAR buffer[16] = {};
  INT count = 16;
  // The outer "a" is overridden below, so urn:a has "b" only; urn:d is the default.
  ASSERT_EQ(manager->getPrefix(u"urn:a", 0, buffer, &count), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"b");
  count = 16;
  EXPECT_EQ(manager->getPrefix(u"urn:a", 1, buffer, &count), E_FAIL);
  count = 16;
  ASSERT_EQ(manager->getPrefix(u"urn:d", 0, buffer, &count), S_OK);
  // The default namespace is found with success and a prefix of length 0, which differs from the
  // E_FAIL of a namespace that is not there.
  EXPECT_EQ(count, 0);
  ASSERT_EQ(manager->popContext(), S_OK);
  // Without deep, only the node's own declarations over the context below.
  ASSERT_EQ(manager->pushNodeContext(child.p, VARIANT_FALSE), S_OK);
  count = 16;
  // urn:d is declared on the parent only, so a push that is not deep does not see it.
  EXPECT_EQ(manager->getPrefix(u"urn:d", 0, buffer, &count), E_FAIL);
}

}  // namespace

#endif  // QV_HAVE_XML_DOM
