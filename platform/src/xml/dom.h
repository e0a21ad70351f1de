// platform/src/xml/dom.h - the MSXML DOM stand-in over libxml2, inside the platform
// A document's libxml2 tree lives in a shared state that every node object of it holds a
// reference on; nodes taken out of the tree or never put in stay owned by that state
// until the last object goes, so a node object never outlives its node.
#pragma once

#include "win/msxml.h"

#include <libxml/tree.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace qv::xml {

/// Documents longer than this (bytes as given to the parser) are refused.
inline constexpr size_t kMaxDocumentBytes = 4 * 1024 * 1024;

class DocState {
 public:
  DocState();
  ~DocState();
  DocState(const DocState&) = delete;
  DocState& operator=(const DocState&) = delete;

  void addRef() { ++m_refs; }
  void release() {
    if (--m_refs == 0) delete this;
  }

  xmlDocPtr doc() const { return m_doc; }
  /// Puts \p doc in place of the current tree (an empty one for null); the old tree stays
  /// until the state goes, as node objects may still point into it.
  void replace(xmlDocPtr doc);
  /// Keeps a node that is not in the tree; forget() when it goes back in.
  void keepLoose(xmlNodePtr node);
  void forget(xmlNodePtr node);
  /// Keeps a namespace declaration that belongs to no element.
  void keepLooseNs(xmlNsPtr ns) { m_looseNs.push_back(ns); }

 private:
  std::atomic<LONG> m_refs{1};
  xmlDocPtr m_doc = nullptr;
  std::vector<xmlDocPtr> m_retired;
  std::vector<xmlNodePtr> m_loose;
  std::vector<xmlNsPtr> m_looseNs;
};

/// What every node object is below its interface: found with QueryInterface(kIID_Node).
struct NodeCore {
  DocState* state;
  xmlNodePtr node;  ///< for the document object: null (the state's current tree)
};
inline constexpr IID kIID_Node = {
    0x51a7e0c3, 0x2d4b, 0x4f7e, {0x9b, 0x61, 0x0e, 0x3c, 0x55, 0xa2, 0x17, 0x90}};

/// The node object behind an interface of this DOM; nullptr for anything else.
NodeCore* coreOf(IUnknown* node);
/// A new object for \p node of the matching class (element, attribute, text).
IXMLDOMNode* wrap(DocState* state, xmlNodePtr node);
/// A new empty document.
IXMLDOMDocument2* newDocument();
/// Parses \p bytes (encoding from the text, \p forcedEncoding when given) with the
/// secure defaults into \p doc. \returns false, the document left empty, when refused.
bool load(IXMLDOMDocument2* doc, std::string_view bytes, const char* forcedEncoding);
/// The whole document as libxml2 writes it (UTF-8, with the XML declaration); empty for
/// an empty document.
std::string text(IXMLDOMDocument2* doc);

/// The QName of an element or attribute.
std::u16string qnameOf(xmlNodePtr node);
/// A new BSTR of \p text; nullptr when it cannot be made.
BSTR bstr(std::u16string_view text);
std::u16string fromXml(const xmlChar* text);

/// The namespace manager (IMXNamespaceManager).
IMXNamespaceManager* newNamespaceManager();

}  // namespace qv::xml
