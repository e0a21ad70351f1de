// pf/framework/src/layout/layouthandler.cpp - the sheet layout of the description
// The element map and the hierarchy are built once by Init; switches follow the current
// settings and are evaluated at each question.
#include "qvpf/layouthandler.h"

#include "layout_interpreter.h"

#include <algorithm>
#include <stdexcept>

namespace Qvpf {
namespace {

// Answers questions about the sheet layout by element name. Init has to run first: it creates the
// access object and the three interpreters, then records the elements by name and the pages as a
// flat list of name and parent. An element question finds the record, picks an interpreter by the
// element's kind and passes the question on; an unknown name throws std::invalid_argument.
// Questions about a whole sheet go straight to the root interpreter, and hierarchy questions walk
// the flat list.
constexpr const char* kSheetKinds[] = {"DOCPROP", "DEVPROP"};
constexpr char kHierarchyRoot[] = "Root";

}  // namespace

CLayoutHandler::CLayoutHandler() = default;
CLayoutHandler::~CLayoutHandler() = default;

// The access object comes first because each interpreter is given its raw pointer; it has to live
// as long as they do.
bool CLayoutHandler::Init(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) {
  m_access = std::make_unique<CVNFLayoutAccess>(description);
  m_root = std::make_unique<CRootInterpreter>(m_access.get(), manager);
  m_dialog = std::make_unique<CDlgInterpreter>(m_access.get(), manager);
  m_control = std::make_unique<CCtrlInterpreter>(m_access.get(), manager);
  BuildElements();
  BuildHierarchy();
  return true;
}

// --- Building ---------------------------------------------------------------------------

void CLayoutHandler::BuildElements() {
  std::vector<CLayoutInfo*> working;
  // Level 1 kinds are searched from the top of the description. In the level 2 pass a newly found
  // element is itself searched for level 2 kinds, which picks up nesting; the level 3 pass then
  // visits everything found so far. The loop uses an index because AddElements appends to working
  // and may reallocate it.
  AddElements(nullptr, 1, working);
  // Each pass walks the list as it grows, so elements found in it are searched too.
  for (uint32_t level : {2u, 3u})
    for (size_t i = 0; i < working.size(); ++i) AddElements(working[i], level, working);
  // The pointers stay good after working is gone, since m_records owns each element as a separate
  // heap object.
  for (const CLayoutInfo* element : working) m_elements.emplace(element->GetName(), element);
}

uint32_t CLayoutHandler::AddElements(const CLayoutInfo* parent, uint32_t level,
                                     std::vector<CLayoutInfo*>& working) {
  uint32_t made = 0;
  const VnfNodeHandle* under = parent != nullptr ? &parent->GetNode() : nullptr;
  // A kind none of the children has finds nothing: it is not asked for.
  std::vector<std::string_view> present;
  // The binary search below needs these keywords in sorted order. If they cannot be listed, every
  // kind of the level is tried.
  const bool listed = m_access->GetChildKeywords(under, &present);
  for (const LayoutKind& kind : kLayoutKinds) {
    if (kind.level != level) continue;
    if (listed &&
        !std::binary_search(present.begin(), present.end(), std::string_view(kind.keyword)))
      continue;
    std::list<VnfNodeHandle> nodes;
    m_access->CollectNodeList(under, kind.keyword, &nodes);
    for (const VnfNodeHandle& node : nodes) {
      std::string name;
      // A node whose text cannot be read is still recorded, and its children are still searched.
      m_access->GetNodeText(&node, &name);
      // The address passed on is that of the table's own row, so kind has to remain a reference; a
      // loop copy would be gone after the iteration.
      m_records.push_back(std::make_unique<CLayoutInfo>(node, parent, &kind, std::move(name)));
      working.push_back(m_records.back().get());
      ++made;
    }
  }
  return made;
}

void CLayoutHandler::BuildHierarchy() {
  // Keeps a second call from entering each page twice.
  if (!m_hierarchy.empty()) return;
  // Pages of both sheets get the same parent "Root", so a walk from "Root" lists them together. A
  // sheet missing from the description is skipped.
  for (const char* sheet : kSheetKinds) {
    VnfNodeHandle root;
    if (m_access->HasValue(nullptr, "*LayoutHierarchy:", sheet, &root))
      AddHierarchyEntries(root, kHierarchyRoot);
  }
}

void CLayoutHandler::AddHierarchyEntries(const VnfNodeHandle& node, const std::string& parent) {
  std::list<VnfNodeHandle> pages;
  m_access->CollectLevelNodes(&node, 1, &pages, false);
  for (const VnfNodeHandle& page : pages) {
    auto entry = std::make_unique<LayoutHierarchyEntry>();
    m_access->GetNodeText(&page, &entry->name);
    entry->parent = parent;
    // Copied before the move, which leaves entry null; the recursion still needs the name as the
    // parent of the next level.
    const std::string name = entry->name;
    m_hierarchy.push_back(std::move(entry));
    // Depth first: page A holding B, followed by page C, is stored as (A, Root), (B, A), (C,
    // Root).
    AddHierarchyEntries(page, name);
  }
}

// --- Lookup -----------------------------------------------------------------------------

const CLayoutInfo& CLayoutHandler::Find(const std::string& name, const char* where) const {
  const auto it = m_elements.find(name);
  if (it == m_elements.end()) throw std::invalid_argument(where);
  return *it->second;
}

CVNFInterpreter& CLayoutHandler::GetInterpreter(const CLayoutInfo& element) const {
  // The order decides: root is asked first, then dialog. The control interpreter takes whatever is
  // left without being asked, so each element gets an interpreter.
  if (m_root->Accepts(element)) return *m_root;
  if (m_dialog->Accepts(element)) return *m_dialog;
  return *m_control;
}

// --- Questions --------------------------------------------------------------------------

bool CLayoutHandler::GetResourceDllList(std::list<std::string>& libraries) {
  return m_root->GetResourceDllList(libraries);
}

bool CLayoutHandler::GetDefaultResourceDll(const std::u16string& kind, std::u16string& libraries) {
  return m_root->GetDefaultResourceDll(kind, libraries);
}

bool CLayoutHandler::EnumTopLevels(const std::string& sheetKind, std::list<std::string>& names) {
  return m_root->EnumTopLevels(sheetKind, names);
}

bool CLayoutHandler::EnumTabs(const std::string& sheetKind, std::list<std::string>& names) {
  return m_root->EnumTabs(sheetKind, names);
}

bool CLayoutHandler::EnumHierarchy(const std::string& name, std::list<std::string>& names,
                                   bool sort) {
  CollectHierarchy(name, names);
  // Sorting also drops repeats and covers names the caller already had in the list; without it the
  // names follow the walk, repeats included.
  if (sort) SortUnique(names);
  return true;
}

bool CLayoutHandler::CollectHierarchy(const std::string& name, std::list<std::string>& names) {
  // The start name is on the path from the beginning, so a page below it with the same name is
  // listed but not followed.
  std::vector<std::string> path{name};
  CollectBelow(name, names, path);
  return true;
}

void CLayoutHandler::CollectBelow(const std::string& name, std::list<std::string>& names,
                                  std::vector<std::string>& path) {
  // Links are made by name alone. With (A, Root), (B, A) and (A, B), a walk from "Root" lists A,
  // B, A and stops there, because A is already on the path.
  for (const auto& entry : m_hierarchy) {
    if (entry->parent != name) continue;
    names.push_back(entry->name);
    // A page that stands below itself would be followed without end: it is listed, and
    // that branch ends there.
    if (std::find(path.begin(), path.end(), entry->name) != path.end()) continue;
    path.push_back(entry->name);
    CollectBelow(entry->name, names, path);
    // Only the pages above the current one count as a loop, so a page reached through two separate
    // branches is followed in both.
    path.pop_back();
  }
}

bool CLayoutHandler::EnumLayout(const std::string& name, std::list<std::string>& names,
                                bool documentOrder) {
  const CLayoutInfo& element = Find(name, "CLayoutHandler::GetInterpreter()");
  return GetInterpreter(element).EnumChildren(element, names, documentOrder);
}

bool CLayoutHandler::GetResource(const std::string& name, const std::string& attribute,
                                 std::u16string& libraries, uint32_t& id) {
  const CLayoutInfo& element = Find(name, "CLayoutHandler::GetInterpreter()");
  return GetInterpreter(element).GetResource(element, attribute, libraries, id);
}

bool CLayoutHandler::GetFeature(const std::string& name, std::string& feature) {
  const CLayoutInfo& element = Find(name, "CLayoutHandler::GetInterpreter()");
  return GetInterpreter(element).GetFeature(element, feature);
}

bool CLayoutHandler::GetFeatures(const std::string& name, std::vector<std::string>& features) {
  const CLayoutInfo& element = Find(name, "CLayoutHandler::GetInterpreter()");
  return GetInterpreter(element).GetFeatures(element, features);
}

int32_t CLayoutHandler::GetLayoutTypeID(const std::string& name) {
  // The type comes from the element's kind, so no interpreter is involved.
  return static_cast<int32_t>(Find(name, "CLayoutHandler::GetLayoutTypeID()").GetKind().typeId);
}

std::string CLayoutHandler::GetLayoutAttrID(std::string& text, const std::string& keyword,
                                            const std::string& name) {
  const CLayoutInfo& element = Find(name, "CLayoutHandler::GetInterpreter()");
  // A missing attribute gives an empty string in both text and the return value, so the caller
  // cannot tell it from an attribute that is present but empty.
  if (!GetInterpreter(element).GetAttributeText(element, keyword, text)) text.clear();
  return text;
}

int32_t CLayoutHandler::GetLayoutLevel(const std::string& name) {
  const CLayoutInfo& element = Find(name, "CLayoutHandler::GetInterpreter()");
  // This is the depth in the chain of parents, which can exceed the level of the element's kind
  // when elements of one level are nested.
  return GetInterpreter(element).GetLevel(element);
}

}  // namespace Qvpf
