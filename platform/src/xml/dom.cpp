// platform/src/xml/dom.cpp - documents, elements, attributes, texts and node lists
// The parser runs with MSXML 6's secure defaults: no network, no DTD (a document type
// declaration refuses the document, so no entity is ever declared or expanded) and a
// size limit. Children are linked by hand: libxml2's own linking may merge and free a
// text node that an object still points at.

#include "xml/dom.h"

#include "com/single_interface.h"
#include "host/host.h"
#include "win/error.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace qv::xml {

namespace {

// Implements the MSXML document interfaces over libxml2 trees. A reference-counted DocState owns
// the tree, and each COM object is a thin wrapper that holds a reference to that state and, except
// for documents, a raw node pointer. Nodes taken out of the tree and documents replaced by a load
// stay owned by the state until it dies, so pointers held by objects and lists outlive such
// changes. Methods that receive a node turn the interface back into its core and check that both
// share one state. Loading parses the text, refuses what breaks the rules and swaps the tree in.
void initParser() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// A real function that does nothing, because a null handler makes libxml2 go back to its default
// printing.
void discard(void*, const char*, ...) {}

/// libxml2 reports encoding and output errors on stderr (per thread); the DOM answers
/// them by its results alone.
void quietErrors() {
  initParser();
  xmlSetGenericErrorFunc(nullptr, discard);
}

// The result points into s and is good only as long as s lives; a temporary lasts to the end of
// the full expression.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// The length comes from the BSTR itself, so a null BSTR is an empty text and zeros inside are
// kept.
std::string utf8(BSTR text) { return host::toUtf8(std::u16string_view(text, SysStringLen(text))); }

// The caller owns the string it gets and frees it with SysFreeString.
HRESULT giveText(std::u16string_view text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = bstr(text);
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

// Accepts null, so callers can pass a parent pointer unchecked.
bool isElement(xmlNodePtr n) { return n != nullptr && n->type == XML_ELEMENT_NODE; }

/// Splits a QName; false when it is none (empty parts, two colons).
bool splitQName(std::string_view name, std::string* prefix, std::string* local) {
  if (name.empty()) return false;
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) {
    prefix->clear();
    *local = name;
    return true;
  }
  // Refuses ":a", "a:" and "a:b:c".
  if (colon == 0 || colon + 1 == name.size() || name.find(':', colon + 1) != std::string_view::npos)
    return false;
  *prefix = name.substr(0, colon);
  *local = name.substr(colon + 1);
  return true;
}

/// Appends \p child as the last child of \p parent without merging texts.
void linkLast(xmlNodePtr parent, xmlNodePtr child) {
  // The child must already be out of any list, since its old sibling pointers are overwritten
  // without repairing the neighbours.
  child->parent = parent;
  child->next = nullptr;
  child->prev = parent->last;
  if (parent->last != nullptr)
    parent->last->next = child;
  else
    parent->children = child;
  parent->last = child;
}

void linkAttribute(xmlNodePtr element, xmlAttrPtr attr) {
  attr->parent = element;
  attr->next = nullptr;
  attr->prev = nullptr;
  if (element->properties == nullptr) {
    element->properties = attr;
    return;
  }
  // An element keeps no pointer to its last attribute, so the end is found by walking; new
  // attributes come last in the output.
  xmlAttrPtr last = element->properties;
  while (last->next != nullptr) last = last->next;
  last->next = attr;
  attr->prev = last;
}

/// Whether an element or attribute of the tree below \p top (not \p top itself) uses \p ns.
bool usedBelow(xmlNodePtr top, xmlNsPtr ns) {
  // The attributes of top do count; just its own namespace pointer is left to the caller.
  for (xmlAttrPtr a = top->properties; a != nullptr; a = a->next)
    if (a->ns == ns) return true;
  // Walks in document order without recursion, so a deep tree costs no stack. It goes down to the
  // first child, else across, else up until a sibling is found or top is reached.
  xmlNodePtr n = top->children;
  while (n != nullptr && n != top) {
    if (isElement(n)) {
      if (n->ns == ns) return true;
      for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next)
        if (a->ns == ns) return true;
    }
    // Descends into elements alone, as other kinds of node may use their children pointer
    // differently.
    if (isElement(n) && n->children != nullptr) {
      n = n->children;
      continue;
    }
    while (n != top && n->next == nullptr) n = n->parent;
    if (n != top) n = n->next;
  }
  return false;
}

/// An element made by createNode declares its own namespace; once it sits where the same
/// prefix already stands for the same URI, that declaration goes.
void dropRedundantDeclaration(xmlDocPtr doc, xmlNodePtr element) {
  xmlNsPtr own = element->ns;
  // Goes on only if the element declares exactly one namespace and that one is its own, so
  // clearing nsDef below loses no other declaration.
  if (own == nullptr || element->nsDef != own || own->next != nullptr) return;
  xmlNodePtr parent = element->parent;
  if (!isElement(parent)) return;
  // The search starts at the parent, because from the element it would find the very declaration
  // in question.
  xmlNsPtr inScope = xmlSearchNs(doc, parent, own->prefix);
  if (inScope == nullptr || !xmlStrEqual(inScope->href, own->href) || usedBelow(element, own))
    return;
  // The element is pointed at the outer declaration before its own is freed. With the same URI
  // bound to p above, a child written as <p:b xmlns:p="..."> becomes <p:b>.
  element->ns = inScope;
  element->nsDef = nullptr;
  xmlFreeNs(own);
}

// Collects in document order, comparing the name as written with its prefix, not the namespace
// URI. A null top, as from a document without a root, gives an empty list.
std::vector<xmlNodePtr> elementsBelow(xmlNodePtr top, bool withTop, const std::u16string& name) {
  std::vector<xmlNodePtr> out;
  const bool all = name == u"*";
  auto match = [&](xmlNodePtr n) { return all || qnameOf(n) == name; };
  if (top == nullptr) return out;
  if (withTop && match(top)) out.push_back(top);
  xmlNodePtr n = top->children;
  while (n != nullptr && n != top) {
    if (isElement(n) && match(n)) out.push_back(n);
    if (isElement(n) && n->children != nullptr) {
      n = n->children;
      continue;
    }
    while (n != top && n->next == nullptr) n = n->parent;
    if (n != top) n = n->next;
  }
  return out;
}

// Compares the qualified name, so "a" and "p:a" are different attributes.
xmlAttrPtr findAttribute(xmlNodePtr element, const std::u16string& name) {
  for (xmlAttrPtr a = element->properties; a != nullptr; a = a->next)
    if (qnameOf(reinterpret_cast<xmlNodePtr>(a)) == name) return a;
  return nullptr;
}

/// Replaces an attribute's value by one text node (taken as it is, no references read).
void setValue(xmlAttrPtr attr, const std::string& value) {
  if (attr->children != nullptr) xmlFreeNodeList(attr->children);
  // Cleared before the allocation, so a failure leaves an empty value and not pointers to freed
  // text.
  attr->children = attr->last = nullptr;
  xmlNodePtr t = xmlNewDocText(attr->doc, X(value));
  if (t == nullptr) return;
  t->parent = reinterpret_cast<xmlNodePtr>(attr);
  attr->children = attr->last = t;
}

std::string dump(xmlDocPtr doc) {
  // A document without a root gives an empty string instead of a lone XML declaration.
  if (xmlDocGetRootElement(doc) == nullptr) return {};
  quietErrors();
  xmlChar* mem = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc, &mem, &size, "UTF-8");
  // A failed dump leaves mem null and the result empty.
  std::string out(reinterpret_cast<const char*>(mem),
                  mem == nullptr ? 0 : static_cast<size_t>(size));
  xmlFree(mem);
  return out;
}

// For optional results: a caller that passes no pointer gets S_OK and no object is made.
HRESULT giveNode(DocState* state, xmlNodePtr node, IXMLDOMNode** out) {
  if (out == nullptr) return S_OK;
  *out = node == nullptr ? nullptr : wrap(state, node);
  return node == nullptr ? S_FALSE : S_OK;
}

// ---- node lists ----

class NodeList final : public qv::SingleInterface<IXMLDOMNodeList, IID_IXMLDOMNodeList> {
 public:
  NodeList(DocState* state, std::vector<xmlNodePtr> nodes)
      : m_state(state), m_nodes(std::move(nodes)) {
    // Keeps the tree alive for as long as the list. The list is a snapshot, so later changes to
    // the tree do not alter its length.
    m_state->addRef();
  }
  HRESULT get_item(LONG index, IXMLDOMNode** item) override {
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    // The sign is tested first, since a negative index would turn into a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= m_nodes.size()) return S_FALSE;
    *item = wrap(m_state, m_nodes[static_cast<size_t>(index)]);
    return S_OK;
  }
  HRESULT get_length(LONG* length) override {
    if (length == nullptr) return E_POINTER;
    *length = static_cast<LONG>(m_nodes.size());
    return S_OK;
  }
  HRESULT nextNode(IXMLDOMNode** item) override {
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    // At the end the position stays put, so further calls keep giving S_FALSE until reset.
    if (m_next >= m_nodes.size()) return S_FALSE;
    *item = wrap(m_state, m_nodes[m_next++]);
    return S_OK;
  }
  HRESULT reset() override {
    m_next = 0;
    return S_OK;
  }

 private:
  ~NodeList() override { m_state->release(); }
  DocState* m_state;
  std::vector<xmlNodePtr> m_nodes;
  size_t m_next = 0;
};

HRESULT giveList(DocState* state, std::vector<xmlNodePtr> nodes, IXMLDOMNodeList** out) {
  if (out == nullptr) return E_POINTER;
  *out = new NodeList(state, std::move(nodes));
  return S_OK;
}

// ---- nodes ----

/// IXMLDOMNode over one node; \p Iface is the node's own interface.
template <class Iface>
class NodeImpl : public Iface, protected NodeCore {
 public:
  NodeImpl(DocState* state, xmlNodePtr node) : NodeCore{state, node} { state->addRef(); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    // A private way back from the interface to the core, used by coreOf. It takes no reference, so
    // the pointer is borrowed and must not be released.
    if (riid == kIID_Node) {
      *ppv = static_cast<NodeCore*>(this);
      return S_OK;
    }
    if (riid != IID_IUnknown && riid != IID_IXMLDOMNode && !answers(riid)) return E_NOINTERFACE;
    *ppv = static_cast<Iface*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++m_refs); }
  ULONG Release() override {
    // The count is copied first, because no member may be read after the delete.
    const LONG r = --m_refs;
    if (r == 0) delete this;
    return static_cast<ULONG>(r);
  }

  HRESULT get_nodeName(BSTR* name) override {
    const xmlNodePtr n = self();
    // Text and document nodes have fixed DOM names; libxml2's own name fields are not used for
    // them.
    if (n->type == XML_TEXT_NODE) return giveText(u"#text", name);
    if (n->type == XML_DOCUMENT_NODE) return giveText(u"#document", name);
    return giveText(qnameOf(n), name);
  }
  HRESULT get_nodeType(DOMNodeType* type) override {
    if (type == nullptr) return E_POINTER;
    switch (self()->type) {
      case XML_ELEMENT_NODE: *type = NODE_ELEMENT; break;
      case XML_ATTRIBUTE_NODE: *type = NODE_ATTRIBUTE; break;
      case XML_TEXT_NODE: *type = NODE_TEXT; break;
      case XML_DOCUMENT_NODE: *type = NODE_DOCUMENT; break;
      // Kinds without a case here, such as comments and CDATA sections, end up as NODE_INVALID.
      default: *type = NODE_INVALID; break;
    }
    return S_OK;
  }
  HRESULT get_parentNode(IXMLDOMNode** parent) override {
    if (parent == nullptr) return E_POINTER;
    const xmlNodePtr n = self();
    // libxml2 links an attribute to its element, but in the DOM an attribute has no parent. A
    // loose node has none either, and both answer S_FALSE.
    xmlNodePtr p =
        n->type == XML_DOCUMENT_NODE || n->type == XML_ATTRIBUTE_NODE ? nullptr : n->parent;
    return giveNode(state, p, parent);
  }
  HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** out) override {
    if (out != nullptr) *out = nullptr;
    NodeCore* c = coreOf(newChild);
    // The node is null in the core of a document object, so a document can't be appended.
    if (c == nullptr || c->state != state || c->node == nullptr) return E_INVALIDARG;
    const xmlNodePtr parent = self();
    const xmlNodePtr child = c->node;
    if (child->type != XML_ELEMENT_NODE && child->type != XML_TEXT_NODE) return E_INVALIDARG;
    if (parent->type != XML_ELEMENT_NODE && parent->type != XML_DOCUMENT_NODE) return E_INVALIDARG;
    // One state can hold several trees: a node from before a load still belongs to the retired
    // document and can't enter the new one.
    if (child->doc != parent->doc) return E_INVALIDARG;
    // Climbs from the parent to the top; meeting the child on the way, or at once, means the
    // append would create a cycle.
    for (xmlNodePtr p = parent; p != nullptr; p = p->parent)
      if (p == child) return E_INVALIDARG;
    // A document takes a single element and no text, so a second root is refused.
    if (parent->type == XML_DOCUMENT_NODE &&
        (child->type != XML_ELEMENT_NODE || xmlDocGetRootElement(parent->doc) != nullptr))
      return E_FAIL;
    // A child that already has a place is moved, not copied.
    if (child->parent != nullptr) xmlUnlinkNode(child);
    // From here the tree owns the node, so the state must no longer list it as loose.
    state->forget(child);
    linkLast(parent, child);
    // Needs the child linked already, as it looks for the prefix from the new parent upwards.
    if (child->type == XML_ELEMENT_NODE) dropRedundantDeclaration(parent->doc, child);
    if (out != nullptr) *out = wrap(state, child);
    return S_OK;
  }
  HRESULT removeChild(IXMLDOMNode* childNode, IXMLDOMNode** oldChild) override {
    if (oldChild != nullptr) *oldChild = nullptr;
    NodeCore* c = coreOf(childNode);
    if (c == nullptr || c->state != state || c->node == nullptr) return E_INVALIDARG;
    const xmlNodePtr child = c->node;
    // An attribute's parent pointer is also its element, so the parent test alone would let it
    // through.
    if (child->type == XML_ATTRIBUTE_NODE || child->parent != self()) return E_INVALIDARG;
    xmlUnlinkNode(child);
    // No tree frees the node now; the state takes it over, and objects that point at it stay
    // valid.
    state->keepLoose(child);
    if (oldChild != nullptr) *oldChild = wrap(state, child);
    return S_OK;
  }
  HRESULT get_text(BSTR* text) override {
    // For an element this is the text of all its descendants joined together.
    xmlChar* content = xmlNodeGetContent(self());
    const std::u16string t = fromXml(content);
    xmlFree(content);
    return giveText(t, text);
  }
  HRESULT put_text(BSTR text) override {
    const xmlNodePtr n = self();
    const std::string t = utf8(text);
    if (n->type == XML_ATTRIBUTE_NODE) {
      setValue(reinterpret_cast<xmlAttrPtr>(n), t);
      return S_OK;
    }
    if (n->type == XML_TEXT_NODE) {
      xmlNodeSetContent(n, X(t));  // a text node's content is taken as it is
      return S_OK;
    }
    if (n->type != XML_ELEMENT_NODE) return E_FAIL;
    // The old children are unlinked and kept instead of freed, since objects may still point at
    // them or at nodes below them.
    while (n->children != nullptr) {
      xmlNodePtr c = n->children;
      xmlUnlinkNode(c);
      state->keepLoose(c);
    }
    // An empty text leaves the element without children, not with an empty text node.
    if (!t.empty()) linkLast(n, xmlNewDocText(n->doc, X(t)));
    return S_OK;
  }
  HRESULT get_xml(BSTR* xml) override {
    const xmlNodePtr n = self();
    // A document is written whole with its XML declaration; other nodes give just their own
    // markup, without added indentation.
    if (n->type == XML_DOCUMENT_NODE) return giveText(host::fromUtf8(dump(n->doc)), xml);
    xmlBufferPtr buf = xmlBufferCreate();
    if (buf == nullptr) return E_OUTOFMEMORY;
    xmlNodeDump(buf, n->doc, n, 0, 0);
    // Copied out before the buffer that holds it is freed.
    const std::u16string t = fromXml(xmlBufferContent(buf));
    xmlBufferFree(buf);
    return giveText(t, xml);
  }
  HRESULT get_namespaceURI(BSTR* uri) override {
    const xmlNodePtr n = self();
    const bool named = n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE;
    if (!named || n->ns == nullptr || n->ns->href == nullptr) {
      // No namespace still yields a valid empty string, with S_FALSE to tell the difference.
      const HRESULT hr = giveText(u"", uri);
      return FAILED(hr) ? hr : S_FALSE;
    }
    return giveText(fromXml(n->ns->href), uri);
  }
  HRESULT get_baseName(BSTR* name) override {
    const xmlNodePtr n = self();
    if (n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE) return giveText(u"", name);
    return giveText(fromXml(n->name), name);
  }

 protected:
  virtual ~NodeImpl() { state->release(); }
  virtual bool answers(REFIID riid) const = 0;
  // Methods of this template go through self() because a document object stores no node: its tree
  // can be replaced, so it asks the state each time.
  virtual xmlNodePtr self() const { return node; }

 private:
  // Starts at 1, the reference that belongs to whoever receives the new object.
  std::atomic<LONG> m_refs{1};
};

class TextNode final : public NodeImpl<IXMLDOMNode> {
 public:
  using NodeImpl::NodeImpl;

 private:
  bool answers(REFIID) const override { return false; }
};

class Attribute final : public NodeImpl<IXMLDOMAttribute> {
 public:
  using NodeImpl::NodeImpl;
  HRESULT get_name(BSTR* name) override { return get_nodeName(name); }
  HRESULT get_value(VARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    VariantInit(value);
    BSTR t = nullptr;
    const HRESULT hr = get_text(&t);
    if (FAILED(hr)) return hr;
    // The type is set once the text exists; on failure the caller gets an empty VARIANT.
    value->vt = VT_BSTR;
    value->bstrVal = t;
    return S_OK;
  }
  HRESULT put_value(VARIANT value) override {
    VARIANT t;
    VariantInit(&t);
    // Converts into a separate VARIANT, so the caller's value is untouched; the number 5 is stored
    // as "5".
    const HRESULT hr = VariantChangeType(&t, &value, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    const HRESULT put = put_text(t.bstrVal);
    VariantClear(&t);
    return put;
  }

 private:
  bool answers(REFIID riid) const override { return riid == IID_IXMLDOMAttribute; }
};

class Element final : public NodeImpl<IXMLDOMElement> {
 public:
  using NodeImpl::NodeImpl;
  HRESULT get_tagName(BSTR* name) override { return get_nodeName(name); }
  HRESULT getAttribute(BSTR name, VARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    VariantInit(value);
    xmlAttrPtr a = findAttribute(node, std::u16string(name, SysStringLen(name)));
    if (a == nullptr) {
      // A missing attribute gives VT_NULL with S_FALSE, which sets it apart from one with an empty
      // value.
      value->vt = VT_NULL;
      return S_FALSE;
    }
    xmlChar* content = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
    value->bstrVal = bstr(fromXml(content));
    xmlFree(content);
    if (value->bstrVal == nullptr) return E_OUTOFMEMORY;
    value->vt = VT_BSTR;
    return S_OK;
  }
  HRESULT setAttribute(BSTR name, VARIANT value) override {
    VARIANT t;
    VariantInit(&t);
    HRESULT hr = VariantChangeType(&t, &value, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    const std::string v = utf8(t.bstrVal);
    VariantClear(&t);
    const std::u16string qname(name, SysStringLen(name));
    // An existing attribute keeps its node and changes only its value, so objects that wrap it see
    // the new text.
    if (xmlAttrPtr a = findAttribute(node, qname)) {
      setValue(a, v);
      return S_OK;
    }
    std::string prefix, local;
    // Namespace declarations are not attributes in libxml2's tree, so they can't be made this way.
    if (!splitQName(host::toUtf8(qname), &prefix, &local) || prefix == "xmlns" || local == "xmlns")
      return E_INVALIDARG;
    xmlNsPtr ns = nullptr;
    if (!prefix.empty()) {
      // The prefix must be declared on this element or above it; "p:a" without such a declaration
      // fails.
      ns = xmlSearchNs(node->doc, node, X(prefix));
      if (ns == nullptr) return E_FAIL;
    }
    return xmlNewNsProp(node, ns, X(local), X(v)) == nullptr ? E_OUTOFMEMORY : S_OK;
  }
  HRESULT getAttributeNode(BSTR name, IXMLDOMAttribute** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    xmlAttrPtr a = findAttribute(node, std::u16string(name, SysStringLen(name)));
    if (a == nullptr) return S_FALSE;
    *out = new Attribute(state, reinterpret_cast<xmlNodePtr>(a));
    return S_OK;
  }
  HRESULT setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** old) override {
    if (old != nullptr) *old = nullptr;
    NodeCore* c = coreOf(attribute);
    // The attribute must be loose: one that still sits on an element is refused, as is one from
    // another document.
    if (c == nullptr || c->state != state || c->node == nullptr ||
        c->node->type != XML_ATTRIBUTE_NODE || c->node->parent != nullptr ||
        c->node->doc != node->doc)
      return E_INVALIDARG;
    auto* attr = reinterpret_cast<xmlAttrPtr>(c->node);
    // A loose attribute may point at a namespace no element declares. It is bound to a matching
    // declaration in scope, or a new one is added here, so that the written XML declares the
    // prefix.
    if (attr->ns != nullptr) {
      xmlNsPtr ns = xmlSearchNs(node->doc, node, attr->ns->prefix);
      if (ns == nullptr || !xmlStrEqual(ns->href, attr->ns->href))
        ns = xmlNewNs(node, attr->ns->href, attr->ns->prefix);
      if (ns == nullptr) return E_FAIL;  // the prefix is declared here for another URI
      attr->ns = ns;
    }
    xmlAttrPtr existing = findAttribute(node, qnameOf(c->node));
    if (existing != nullptr) {
      // The attribute with the same name leaves the list before the new one enters, so the name
      // stays unique; it is kept because old or other objects may refer to it.
      xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(existing));
      state->keepLoose(reinterpret_cast<xmlNodePtr>(existing));
    }
    state->forget(c->node);
    linkAttribute(node, attr);
    if (old != nullptr && existing != nullptr)
      *old = new Attribute(state, reinterpret_cast<xmlNodePtr>(existing));
    return S_OK;
  }
  HRESULT getElementsByTagName(BSTR name, IXMLDOMNodeList** out) override {
    return giveList(state, elementsBelow(node, false, std::u16string(name, SysStringLen(name))),
                    out);
  }

 private:
  bool answers(REFIID riid) const override { return riid == IID_IXMLDOMElement; }
};

class Document final : public NodeImpl<IXMLDOMDocument2> {
 public:
  // NodeImpl takes its own reference to the new state, so the one it was created with is given
  // back here and the document object holds the state alone.
  Document() : NodeImpl(new DocState, nullptr) { state->release(); }
  /// Another object of a document that exists.
  explicit Document(DocState* state) : NodeImpl(state, nullptr) {}

  HRESULT get_documentElement(IXMLDOMElement** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    xmlNodePtr root = xmlDocGetRootElement(state->doc());
    if (root == nullptr) return S_FALSE;
    *out = new Element(state, root);
    return S_OK;
  }
  HRESULT createNode(VARIANT type, BSTR name, BSTR uri, IXMLDOMNode** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    VARIANT t;
    VariantInit(&t);
    // The type may come as any VARIANT that converts to a number.
    if (FAILED(VariantChangeType(&t, &type, 0, VT_I4))) return E_INVALIDARG;
    const std::string u = utf8(uri);
    xmlDocPtr doc = state->doc();
    xmlNodePtr made = nullptr;
    if (t.lVal == NODE_TEXT) {
      made = xmlNewDocText(doc, X(std::string()));
    } else if (t.lVal == NODE_ELEMENT || t.lVal == NODE_ATTRIBUTE) {
      std::string prefix, local;
      if (!splitQName(utf8(name), &prefix, &local)) return E_INVALIDARG;
      // A prefix needs a URI to stand for; a URI without a prefix is fine and becomes an element's
      // default namespace.
      if (!prefix.empty() && u.empty()) return E_INVALIDARG;
      if (t.lVal == NODE_ELEMENT) {
        made = xmlNewDocNode(doc, nullptr, X(local), nullptr);
        if (made != nullptr && !u.empty()) {
          xmlNsPtr ns = xmlNewNs(made, X(u), prefix.empty() ? nullptr : X(prefix));
          if (ns == nullptr) {
            // Not yet handed to the state, so the failing path has to free it.
            xmlFreeNode(made);
            return E_INVALIDARG;
          }
          xmlSetNs(made, ns);
        }
      } else {
        xmlAttrPtr a = xmlNewDocProp(doc, X(local), nullptr);
        made = reinterpret_cast<xmlNodePtr>(a);
        // An attribute without a prefix is in no namespace.
        if (a != nullptr && !prefix.empty()) {
          // Made without an element, so no tree will free this namespace; the state keeps it for
          // the attribute.
          xmlNsPtr ns = xmlNewNs(nullptr, X(u), X(prefix));
          if (ns == nullptr) {
            xmlFreeProp(a);
            return E_OUTOFMEMORY;
          }
          state->keepLooseNs(ns);
          a->ns = ns;
        }
      }
    } else {
      return E_INVALIDARG;
    }
    if (made == nullptr) return E_OUTOFMEMORY;
    // A new node has no parent. The state owns it until it is linked into the tree, and frees it
    // at the end if that never happens.
    state->keepLoose(made);
    *out = wrap(state, made);
    return S_OK;
  }
  HRESULT getElementsByTagName(BSTR name, IXMLDOMNodeList** out) override {
    return giveList(state,
                    elementsBelow(xmlDocGetRootElement(state->doc()), true,
                                  std::u16string(name, SysStringLen(name))),
                    out);
  }
  HRESULT loadXML(BSTR xml, VARIANT_BOOL* ok) override {
    // The text has just been converted to UTF-8, so that encoding is forced, whatever the XML
    // declaration claims.
    const bool loaded = load(this, utf8(xml), "UTF-8");
    if (ok != nullptr) *ok = loaded ? VARIANT_TRUE : VARIANT_FALSE;
    return loaded ? S_OK : S_FALSE;
  }

  DocState* docState() const { return state; }

 private:
  bool answers(REFIID riid) const override {
    return riid == IID_IXMLDOMDocument || riid == IID_IXMLDOMDocument2;
  }
  // libxml2 gives xmlDoc and xmlNode the same leading fields, type, links and doc among them, so
  // the shared node code can work on a document through this cast.
  xmlNodePtr self() const override { return reinterpret_cast<xmlNodePtr>(state->doc()); }
};

}  // namespace

// ---- the shared state ----

DocState::DocState() {
  initParser();
  m_doc = xmlNewDoc(X("1.0"));
}

DocState::~DocState() {
  // Loose nodes that went back into a tree, or into another loose node, are freed with it.
  for (xmlNodePtr n : m_loose) {
    if (n->parent != nullptr) continue;
    if (n->type == XML_ATTRIBUTE_NODE)
      xmlFreeProp(reinterpret_cast<xmlAttrPtr>(n));
    else
      xmlFreeNode(n);
  }
  for (xmlNsPtr ns : m_looseNs) xmlFreeNs(ns);
  // Documents go after the loose nodes, because freeing a node consults its document's string
  // dictionary.
  for (xmlDocPtr d : m_retired) xmlFreeDoc(d);
  xmlFreeDoc(m_doc);
}

void DocState::replace(xmlDocPtr doc) {
  // The old tree is kept, not freed, since objects and lists may still point into it; repeated
  // loads therefore add up until the state dies.
  m_retired.push_back(m_doc);
  // Null stands for a failed load and gives an empty document, so m_doc does not keep the old
  // content.
  m_doc = doc != nullptr ? doc : xmlNewDoc(X("1.0"));
}

void DocState::keepLoose(xmlNodePtr node) {
  // Listed once at most, since a second entry would have the destructor free the node twice.
  if (std::find(m_loose.begin(), m_loose.end(), node) == m_loose.end()) m_loose.push_back(node);
}

void DocState::forget(xmlNodePtr node) {
  m_loose.erase(std::remove(m_loose.begin(), m_loose.end(), node), m_loose.end());
}

// ---- helpers ----

NodeCore* coreOf(IUnknown* node) {
  // An object of another implementation doesn't know kIID_Node and gives null, which callers turn
  // into an error. The result is valid only while the node object lives.
  void* p = nullptr;
  if (node == nullptr || FAILED(node->QueryInterface(kIID_Node, &p))) return nullptr;
  return static_cast<NodeCore*>(p);
}

// Makes a new object on each call, so two objects can stand for one node; compare their node
// pointers, not the interfaces. The node must not be null.
IXMLDOMNode* wrap(DocState* state, xmlNodePtr node) {
  switch (node->type) {
    case XML_ELEMENT_NODE: return new Element(state, node);
    case XML_ATTRIBUTE_NODE: return new Attribute(state, node);
    case XML_DOCUMENT_NODE: return new Document(state);
    // Kinds without a class of their own, comments for example, get the plain node interface too.
    default: return new TextNode(state, node);
  }
}

IXMLDOMDocument2* newDocument() { return new Document; }

bool load(IXMLDOMDocument2* doc, std::string_view bytes, const char* forcedEncoding) {
  NodeCore* c = coreOf(doc);
  if (c == nullptr) return false;
  DocState* state = c->state;
  xmlDocPtr parsed = nullptr;
  // An oversized text is not parsed at all and then counts as a failed load.
  if (bytes.size() <= kMaxDocumentBytes) {
    quietErrors();
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // A text handed over as characters says nothing true about its bytes' encoding.
    if (forcedEncoding != nullptr) options |= XML_PARSE_IGNORE_ENC;
    parsed = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, forcedEncoding,
                           options);
  }
  // The parser may accept a document type declaration, so the finished tree is checked for one and
  // thrown away.
  if (parsed != nullptr && (parsed->intSubset != nullptr || parsed->extSubset != nullptr ||
                            xmlDocGetRootElement(parsed) == nullptr)) {
    xmlFreeDoc(parsed);
    parsed = nullptr;
  }
  // Runs on failure too: the previous content is gone and the document is empty.
  state->replace(parsed);
  return parsed != nullptr;
}

std::string text(IXMLDOMDocument2* doc) {
  NodeCore* c = coreOf(doc);
  return c == nullptr ? std::string() : dump(c->state->doc());
}

std::u16string qnameOf(xmlNodePtr node) {
  std::u16string name = fromXml(node->name);
  // An element in a default namespace has no prefix and is named by its local part alone.
  if (node->ns != nullptr && node->ns->prefix != nullptr)
    return fromXml(node->ns->prefix) + u":" + name;
  return name;
}

BSTR bstr(std::u16string_view text) {
  // Copies by length, so the view needs no terminator.
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::u16string fromXml(const xmlChar* text) {
  if (text == nullptr) return {};
  return host::fromUtf8(reinterpret_cast<const char*>(text));
}

}  // namespace qv::xml
