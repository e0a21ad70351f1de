// platform/src/xml/namespace_manager.cpp - IMXNamespaceManager: contexts of declarations
// Each context holds every binding in scope, newest first, one per prefix; the base
// context binds only "xml".

#include "xml/dom.h"

#include "com/single_interface.h"
#include "host/host.h"
#include "win/error.h"

#include <string>
#include <utility>
#include <vector>

namespace qv::xml {

namespace {

using Bindings = std::vector<std::pair<std::u16string, std::u16string>>;  // prefix, URI

// Keeps a stack of namespace contexts and answers prefix and URI lookups from the top one, or from
// an element's own scope when getURI is given a node. Each push builds a complete list of
// bindings, so a lookup reads one context and a pop simply discards it. Both lookups return their
// text through giveText, which also serves callers that only ask for the length.
constexpr char16_t kXmlUri[] = u"http://www.w3.org/XML/1998/namespace";

// The first binding added for a prefix wins, so callers must add the innermost declarations first.
void addBinding(Bindings& b, std::u16string prefix, std::u16string uri) {
  for (const auto& e : b)
    if (e.first == prefix) return;  // an inner declaration already stands for the prefix
  b.emplace_back(std::move(prefix), std::move(uri));
}

/// The declarations of \p element, in the order written.
void declarationsOf(xmlNodePtr element, Bindings& b) {
  for (xmlNsPtr ns = element->nsDef; ns != nullptr; ns = ns->next)
    addBinding(b, fromXml(ns->prefix), fromXml(ns->href));
}

HRESULT giveText(const std::u16string& text, WCHAR* buffer, INT* count) {
  if (count == nullptr) return E_POINTER;
  // With no buffer this is a length query, and the length leaves out the terminator. For "xml" it
  // gives 3, but the second call must pass a count of at least 4; on success count is set to 3
  // again.
  if (buffer == nullptr) {
    *count = static_cast<INT>(text.size());
    return S_OK;
  }
  if (*count < 0 || static_cast<size_t>(*count) < text.size() + 1) return E_INVALIDARG;
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  *count = static_cast<INT>(text.size());
  return S_OK;
}

class NamespaceManager final
    : public qv::SingleInterface<IMXNamespaceManager, IID_IMXNamespaceManager> {
 public:
  NamespaceManager() { m_contexts.push_back({{u"xml", kXmlUri}}); }


  HRESULT pushContext() override {
    m_contexts.push_back(m_contexts.back());
    return S_OK;
  }
  HRESULT pushNodeContext(IXMLDOMNode* contextNode, VARIANT_BOOL deep) override {
    NodeCore* c = coreOf(contextNode);
    if (c == nullptr || c->node == nullptr || c->node->type != XML_ELEMENT_NODE)
      return E_INVALIDARG;
    Bindings b;
    declarationsOf(c->node, b);
    // A deep push takes declarations from the element and its ancestors, nearest first, and
    // ignores the current context. A shallow one takes only the element's own and then inherits
    // whatever the current context binds to other prefixes.
    if (deep != VARIANT_FALSE) {
      for (xmlNodePtr p = c->node->parent; p != nullptr && p->type == XML_ELEMENT_NODE;
           p = p->parent)
        declarationsOf(p, b);
      addBinding(b, u"xml", kXmlUri);
    } else {
      for (const auto& e : m_contexts.back()) addBinding(b, e.first, e.second);
    }
    m_contexts.push_back(std::move(b));
    return S_OK;
  }
  HRESULT popContext() override {
    // The base context stays, which keeps m_contexts.back() valid in the other methods.
    if (m_contexts.size() <= 1) return E_FAIL;
    m_contexts.pop_back();
    return S_OK;
  }
  HRESULT getPrefix(const WCHAR* uri, LONG index, WCHAR* prefix, INT* count) override {
    if (uri == nullptr || count == nullptr) return E_INVALIDARG;
    if (index < 0) return E_INVALIDARG;
    const std::u16string_view u(uri);
    LONG seen = 0;
    // The index counts only prefixes bound to this URI. If a, b and c are bound in that order and
    // a and c share the URI, index 1 gives c and index 2 gives E_FAIL.
    for (const auto& e : m_contexts.back()) {
      if (e.second != u) continue;
      if (seen++ == index) return giveText(e.first, prefix, count);
    }
    return E_FAIL;
  }
  HRESULT getURI(const WCHAR* prefix, IXMLDOMNode* contextNode, WCHAR* uri, INT* count) override {
    if (count == nullptr) return E_INVALIDARG;
    const std::u16string p = prefix == nullptr ? std::u16string() : std::u16string(prefix);
    std::u16string found;
    bool bound = false;
    if (contextNode != nullptr) {
      NodeCore* c = coreOf(contextNode);
      if (c == nullptr || c->node == nullptr || c->node->type != XML_ELEMENT_NODE)
        return E_INVALIDARG;
      const std::string narrow = host::toUtf8(p);
      xmlNsPtr ns =
          xmlSearchNs(c->node->doc, c->node,
                      p.empty() ? nullptr : reinterpret_cast<const xmlChar*>(narrow.c_str()));
      if (ns != nullptr && ns->href != nullptr) {
        found = fromXml(ns->href);
        bound = true;
      }
    } else {
      for (const auto& e : m_contexts.back())
        if (e.first == p) {
          found = e.second;
          bound = true;
          break;
        }
    }
    const HRESULT hr = giveText(found, uri, count);
    // An unbound prefix yields empty text with S_FALSE, but a failure from giveText takes
    // precedence.
    return FAILED(hr) || bound ? hr : S_FALSE;
  }

 private:
  ~NamespaceManager() override = default;
  std::vector<Bindings> m_contexts;
};

}  // namespace

IMXNamespaceManager* newNamespaceManager() { return new NamespaceManager; }

}  // namespace qv::xml
