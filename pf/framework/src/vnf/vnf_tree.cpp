// pf/framework/src/vnf/vnf_tree.cpp - description text parser, merge rule and macros
// A description file is read as logical lines of at most three tokens (keyword, two
// values); braces open and close the block of the entry placed last.
#include "qvpf/vnf_tree.h"

#include "qvpf/codepage.h"
#include "qvpf/qvfile.h"
#include "qvpf/vnf_block.h"
#include "vnf/vnf_file.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace Qvpf {
namespace {

// Includes nest at most this many files deep (the outermost file counts as one).
constexpr size_t kMaxIncludeDepth = 32;

constexpr std::array<std::string_view, 7> kKeyedByValue = {
    "*Feature:",       "*Option:",         "*MinMaxSb:",      "*MinMaxDb:",
    "*MinMaxUnicode:", "*InhibitCharsSb:", "*InhibitCharsDb:"};
constexpr std::array<std::string_view, 7> kListKeywords = {
    "*Tab:", "*Dialog:", "*PropSheet:", "*PropPage:", "*Menu:", "*Constraint:", "*MenuSeparator:"};

enum CharClass {
  kQuote = 0,
  kOpenList = 1,
  kCloseList = 2,
  kOpenBrace = 3,
  kCloseBrace = 4,
  kOther = 5,
  kBlank = 6,
  kLineEnd = 7,
  kEscape = 8,
};

// Paths name the same file when they differ only in ASCII case, as on the platform.
bool SamePath(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

// FNV-1a, so that the merge rule's walk along a list compares a word before a string.
uint32_t KeywordHash(std::string_view keyword) {
  uint32_t h = 2166136261u;
  for (char c : keyword) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// A list gets its index once it is this long; a shorter one is walked.
constexpr uint32_t kIndexedListLength = 16;

uint64_t EntryHash(uint32_t keywordHash, uint32_t valueHash) {
  return (uint64_t{keywordHash} << 32) | valueHash;
}

}  // namespace

// The nodes of one list by keyword hash and by keyword and value hash, each in list order,
// so that the merge rule finds an entry of a long list without walking it.
struct CParseNode::ListIndex {
  std::unordered_map<uint32_t, std::vector<CParseNode*>> byKeyword;
  std::unordered_map<uint64_t, std::vector<CParseNode*>> byEntry;

  static void Insert(std::vector<CParseNode*>& nodes, CParseNode* n) {
    auto at = std::upper_bound(
        nodes.begin(), nodes.end(), n->m_ordinal,
        [](uint32_t ordinal, const CParseNode* other) { return ordinal < other->m_ordinal; });
    nodes.insert(at, n);
  }
  void Add(CParseNode* n) {
    byKeyword[n->m_keywordHash].push_back(n);
    Insert(byEntry[EntryHash(n->m_keywordHash, n->m_valueHash)], n);
  }
  void RemoveEntry(CParseNode* n) {
    auto it = byEntry.find(EntryHash(n->m_keywordHash, n->m_valueHash));
    if (it == byEntry.end()) return;
    auto& nodes = it->second;
    nodes.erase(std::remove(nodes.begin(), nodes.end(), n), nodes.end());
  }
};

CParseNode::~CParseNode() {
  // Frees the child list and, for the first node of a list, the rest of the list; with
  // a work list rather than recursion, so that deep or long trees cannot exhaust the stack.
  std::vector<CParseNode*> work;
  if (m_firstChild != nullptr) work.push_back(m_firstChild);
  if (m_previous == nullptr) {
    if (m_next != nullptr) work.push_back(m_next);
    if (m_parent != nullptr) m_parent->m_firstChild = nullptr;
  } else {
    m_previous->m_next = m_next;
    if (m_next != nullptr) m_next->m_previous = m_previous;
    if (m_head->m_tail == this) m_head->m_tail = m_previous;
    m_head->m_index.reset();  // the list is walked again
  }
  while (!work.empty()) {
    CParseNode* n = work.back();
    work.pop_back();
    if (n->m_firstChild != nullptr) work.push_back(n->m_firstChild);
    if (n->m_next != nullptr) work.push_back(n->m_next);
    n->m_parent = n->m_firstChild = n->m_previous = n->m_next = nullptr;
    delete n;
  }
}

CVnfTree::CVnfTree() : m_root(new CParseNode), m_current(m_root) {}

CVnfTree::CVnfTree(const std::u16string& path) : CVnfTree() { AddFile(path); }

CVnfTree::~CVnfTree() { delete m_root; }

void CVnfTree::StartFile() {
  m_current = m_root;
  m_depth = 0;
  m_macros.clear();
}

void CVnfTree::AddFile(const std::u16string& path) {
  StartFile();
  if (IsCompiledFile(path)) {
    m_compiledFileAdded = true;
    VnfBlockPtr block = ReadVnfBlockFile(path);
    if (!block->IsRejected()) AddBlockNodes(*block, 0);
    return;
  }
  ParseTextFile(path);
}

void CVnfTree::AddText(std::string_view text, const std::u16string& folder,
                       const std::u16string& name) {
  StartFile();
  m_pushedBack = -1;
  m_input = std::make_unique<Input>();
  m_input->bytes.assign(text);
  ParseInput(name, folder);
}

bool CVnfTree::IsCompiledFile(const std::u16string& path) {
  if (GetFileSizeByFind(path.c_str()) <= sizeof(VnfBlockHeader)) return false;
  std::string head;
  if (!vnf::ReadFileBytes(path, head, sizeof(VnfBlockHeader)))
    throw std::invalid_argument(WideToUtf8(path) + " is not found");
  return head.size() == sizeof(VnfBlockHeader) && head[0] == 0 && head[1] == 0;
}

void CVnfTree::ParseTextFile(const std::u16string& path) {
  for (const auto& open : m_includeChain)
    if (SamePath(open, path))
      throw std::invalid_argument(WideToUtf8(path) + " is included recursively");
  if (m_includeChain.size() >= kMaxIncludeDepth)
    throw std::invalid_argument(WideToUtf8(path) + " is nested too deeply");

  m_pushedBack = -1;
  auto input = std::make_unique<Input>();
  if (!vnf::ReadFileBytes(path, input->bytes))
    throw std::invalid_argument(WideToUtf8(path) + " is not found");
  m_filesRead.push_back({path, input->bytes});
  m_input = std::move(input);
  ParseInput(path, GetFolderOf(path));
}

namespace {

// An include name stays in the including file's folder: no ".." part (nor one of dots and
// blanks, which the file system reads as one) and no drive or stream.
bool IsInsideFolder(const std::string& name) {
  if (name.find(':') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.find_first_not_of(". ") == std::string::npos && part.find("..") != std::string::npos)
      return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

void CVnfTree::ParseInput(const std::u16string& path, const std::u16string& folder) {
  struct ChainEntry {
    std::vector<std::u16string>& chain;
    ~ChainEntry() { chain.pop_back(); }
  };
  m_includeChain.push_back(path);
  ChainEntry entry{m_includeChain};

  while (ReadLine()) {
    const std::string& keyword = m_tokens[0];
    if (IsInclude(keyword)) {
      if (!IsInsideFolder(m_tokens[1]))
        throw std::invalid_argument(m_tokens[1] + " is outside the description's folder");
      std::u16string included = folder + Utf8ToWide(m_tokens[1]);
      std::unique_ptr<Input> outer = std::move(m_input);
      ParseTextFile(included);
      m_input = std::move(outer);
    } else if (IsDefine(keyword)) {
      m_macros.emplace(m_tokens[1], m_tokens[2]);  // the first definition stays
    } else if (IsKeyword(keyword)) {
      AddEntry(keyword, ExpandMacros(m_tokens[1]));
    } else if (IsOpenBrace(keyword)) {
      OpenBlock();
    } else if (IsCloseBrace(keyword)) {
      if (!CloseBlock()) throw std::invalid_argument("too many close braces");
    }
  }
  if (GetDepth() > 0) throw std::invalid_argument("lack of close brace");
  m_input.reset();
}

void CVnfTree::AddBlockNodes(const VnfBlock& block, uint32_t start) {
  // Each stack entry is the next node to add of one open run; the walk is iterative so a
  // deeply nested block cannot exhaust the stack.
  std::vector<uint32_t> runs{start == 0 ? 1u : start};
  while (!runs.empty()) {
    const uint32_t pos = runs.back();
    const VnfBlockNode node = block.Node(pos);  // a terminator past the table's end
    if (node.keywordId == 0) {
      runs.pop_back();
      if (!runs.empty()) CloseBlock();
      continue;
    }
    runs.back() = pos + 1;
    AddEntry(std::string(block.String(node.keywordId)), std::string(block.String(node.valueId)));
    if (node.childIndex != 0) {
      OpenBlock();
      runs.push_back(node.childIndex);
    }
  }
}

void CVnfTree::AddEntry(const std::string& keyword, const std::string& value) {
  if (IsKeyedByValue(keyword)) {
    if (FindEntry(keyword, value)) return;  // a following block merges into this entry
  } else if (FindKeyword(keyword)) {
    if (m_current->m_firstChild == nullptr && !IsListKeyword(keyword)) {
      SetValue(value);  // a later single attribute overrides the earlier one
      return;
    }
    if (FindEntry(keyword, value)) {
      delete m_current->m_firstChild;  // a block defined again replaces the earlier one
      return;
    }
  }
  AppendSibling();
  SetEntry(keyword, value);
}

void CVnfTree::OpenBlock() {
  if (CParseNode* list = m_current->m_firstChild) {
    m_current = list->m_tail != nullptr ? list->m_tail : list;
  } else {
    auto* head = new CParseNode;
    head->m_parent = m_current;
    m_current->m_firstChild = head;
    m_current = head;
  }
  ++m_depth;
}

bool CVnfTree::CloseBlock() {
  if (m_depth < 1) return false;
  m_current = m_current->m_head->m_parent;
  --m_depth;
  return true;
}

void CVnfTree::AppendSibling() {
  CParseNode* head = m_current->m_head;
  CParseNode* last = head->m_tail != nullptr ? head->m_tail : head;
  auto* n = new CParseNode;
  last->m_next = n;
  n->m_previous = last;
  n->m_head = head;
  n->m_ordinal = ++head->m_count;
  head->m_tail = n;
  m_current = n;
}

void CVnfTree::SetEntry(const std::string& keyword, const std::string& value) {
  // m_current is the node AppendSibling has just placed.
  CParseNode* n = m_current;
  CParseNode* head = n->m_head;
  n->m_keyword = keyword;
  n->m_keywordHash = KeywordHash(keyword);
  n->m_value = value;
  n->m_valueHash = KeywordHash(value);
  if (head->m_index != nullptr) {
    head->m_index->Add(n);
  } else if (head->m_count >= kIndexedListLength) {
    head->m_index = std::make_unique<CParseNode::ListIndex>();
    for (CParseNode* each = head->m_next; each != nullptr; each = each->m_next)
      head->m_index->Add(each);
  }
}

void CVnfTree::SetValue(const std::string& value) {
  CParseNode* n = m_current;
  CParseNode::ListIndex* index = n->m_head->m_index.get();
  if (index != nullptr) index->RemoveEntry(n);
  n->m_value = value;
  n->m_valueHash = KeywordHash(value);
  if (index != nullptr)
    CParseNode::ListIndex::Insert(index->byEntry[EntryHash(n->m_keywordHash, n->m_valueHash)], n);
}

bool CVnfTree::FindEntry(const std::string& keyword, const std::string& value) {
  return FindInList(keyword, &value);
}

bool CVnfTree::FindKeyword(const std::string& keyword) { return FindInList(keyword, nullptr); }

bool CVnfTree::FindInList(const std::string& keyword, const std::string* value) {
  const uint32_t hash = KeywordHash(keyword);
  auto matches = [&](const CParseNode* n) {
    return n->m_keywordHash == hash && n->m_keyword == keyword &&
           (value == nullptr || n->m_value == *value);
  };
  // From the current node back to the head, then on from the node after it: in a long
  // list, the last match placed no later than the current node, else the first after it.
  if (const CParseNode::ListIndex* index = m_current->m_head->m_index.get();
      index != nullptr && !keyword.empty()) {
    const std::vector<CParseNode*>* nodes = nullptr;
    if (value == nullptr) {
      auto it = index->byKeyword.find(hash);
      if (it != index->byKeyword.end()) nodes = &it->second;
    } else {
      auto it = index->byEntry.find(EntryHash(hash, KeywordHash(*value)));
      if (it != index->byEntry.end()) nodes = &it->second;
    }
    if (nodes == nullptr) return false;
    const uint32_t ordinal = m_current->m_ordinal;
    auto after = std::upper_bound(
        nodes->begin(), nodes->end(), ordinal,
        [](uint32_t place, const CParseNode* other) { return place < other->m_ordinal; });
    for (auto it = after; it != nodes->begin();) {
      if (matches(*--it)) {
        m_current = *it;
        return true;
      }
    }
    for (auto it = after; it != nodes->end(); ++it) {
      if (matches(*it)) {
        m_current = *it;
        return true;
      }
    }
    return false;
  }
  for (CParseNode* n = m_current; n != nullptr; n = n->m_previous) {
    if (matches(n)) {
      m_current = n;
      return true;
    }
  }
  for (CParseNode* n = m_current->m_next; n != nullptr; n = n->m_next) {
    if (matches(n)) {
      m_current = n;
      return true;
    }
  }
  return false;
}

bool CVnfTree::IsKeyedByValue(std::string_view keyword) {
  return std::find(kKeyedByValue.begin(), kKeyedByValue.end(), keyword) != kKeyedByValue.end();
}

bool CVnfTree::IsListKeyword(std::string_view keyword) {
  return std::find(kListKeywords.begin(), kListKeywords.end(), keyword) != kListKeywords.end();
}

bool CVnfTree::IsKeyword(const std::string& token) { return !token.empty() && token.back() == ':'; }

bool CVnfTree::IsInclude(const std::string& token) {
  return token == "*INCLUDE:" || token == "#INCLUDE";
}

bool CVnfTree::IsDefine(const std::string& token) { return token == "#DEFINE"; }

std::vector<std::string> CVnfTree::SplitAtDots(std::string_view text) {
  std::vector<std::string> segments;
  size_t from = 0;
  for (;;) {
    size_t dot = text.find('.', from);
    segments.emplace_back(text.substr(from, dot == std::string_view::npos ? dot : dot - from));
    if (dot == std::string_view::npos) return segments;
    from = dot + 1;
  }
}

bool CVnfTree::IsWholeSegment(std::string_view text, size_t pos, size_t len) {
  if (pos > text.size() || len > text.size() - pos) return false;
  return (pos == 0 || text[pos - 1] == '.') && (pos + len == text.size() || text[pos + len] == '.');
}

std::string CVnfTree::ExpandMacros(const std::string& value) const {
  if (m_macros.empty()) return value;
  const std::string_view text = value;
  std::string out;
  out.reserve(text.size());
  for (size_t from = 0;;) {
    const size_t dot = text.find('.', from);
    const std::string_view segment =
        text.substr(from, dot == std::string_view::npos ? dot : dot - from);
    auto it = m_macros.find(segment);
    if (it == m_macros.end())
      out += segment;
    else
      out += it->second;
    if (dot == std::string_view::npos) return out;
    out += '.';
    from = dot + 1;
  }
}

std::u16string CVnfTree::GetFolderOf(const std::u16string& path) {
  size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

// --- tokenizer ---
// The per-character steps are inline: a description of some hundred kilobytes passes
// through them byte by byte.

bool CVnfTree::ReadLine() {
  for (auto& t : m_tokens) t.clear();
  m_tokenIndex = 0;
  m_listDepth = 0;
  if (IsEndOfInput()) return false;

  State state = State::BetweenTokens;
  while (state != State::LineComplete) {
    if (state == State::InWord && m_tokenIndex < 3 && m_pushedBack == -1) {
      // The bytes a word simply takes, in one step: none starts a comment, ends the word
      // or the line, or opens a list or a block.
      const std::string& bytes = m_input->bytes;
      size_t end = m_input->pos;
      while (end < bytes.size() && IsPlainWordByte(bytes[end])) ++end;
      m_tokens[m_tokenIndex].append(bytes, m_input->pos, end - m_input->pos);
      m_input->pos = end;
      if (IsEndOfInput()) break;
    }
    const int c = SkipComment(GetChar(), state);
    const int cls = ClassifyChar(c);
    if (cls == kLineEnd && state != State::InQuotes) {
      state = State::BetweenTokens;
      break;
    }
    if (m_tokenIndex < 3) {
      switch (state) {
        case State::BetweenTokens: state = OnBlankChar(c, cls); break;
        case State::InWord: state = OnWordChar(c, cls); break;
        case State::InList: state = OnListChar(c, cls); break;
        case State::InQuotes: state = OnQuotedChar(c, cls); break;
        case State::LineComplete: break;
      }
    }
    if (IsEndOfInput()) break;
  }
  if (state != State::BetweenTokens) ++m_tokenIndex;
  return true;
}

bool CVnfTree::IsPlainWordByte(char c) {
  switch (c) {
    case '"':
    case '(':
    case '{':
    case '}':
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '*':
    case '/': return false;
    default: return true;
  }
}

inline int CVnfTree::SkipComment(int c, State state) {
  if (state == State::InQuotes || (c != '*' && c != '/')) return c;
  const int next = GetChar();
  if ((c == '*' && next == '%') || (c == '/' && next == '/')) {
    GetChar();  // the character after the mark is not examined
    int skipped;
    do {
      skipped = GetChar();
    } while (skipped != -1 && skipped != '\r' && skipped != '\n');
    return GetChar();
  }
  UngetChar(next);
  return c;
}

inline int CVnfTree::GetChar() {
  if (m_pushedBack != -1) return std::exchange(m_pushedBack, -1);
  if (IsEndOfInput()) return -1;
  return static_cast<unsigned char>(m_input->bytes[m_input->pos++]);
}

inline void CVnfTree::UngetChar(int c) {
  if (m_pushedBack == -1) m_pushedBack = c;
}

inline bool CVnfTree::IsEndOfInput() const {
  return m_input == nullptr || m_input->pos >= m_input->bytes.size();
}

inline int CVnfTree::ClassifyChar(int c) {
  switch (c) {
    case '"': return kQuote;
    case '(': return kOpenList;
    case ')': return kCloseList;
    case '{': return kOpenBrace;
    case '}': return kCloseBrace;
    case ' ':
    case '\t': return kBlank;
    case '\r':
    case '\n': return kLineEnd;
    case '%': return kEscape;
    default: return kOther;
  }
}

inline void CVnfTree::AppendChar(int c) {
  // The end-of-input value classifies as an ordinary character but is no byte of the file.
  if (c < 0) return;
  m_tokens[m_tokenIndex] += static_cast<char>(c);
}

inline CVnfTree::State CVnfTree::OnBlankChar(int c, int cls) {
  switch (cls) {
    case kQuote: return State::InQuotes;
    case kOpenList:
      AppendChar(c);
      m_listDepth = 1;
      return State::InList;
    case kOpenBrace:
    case kCloseBrace:
      if (m_tokenIndex == 0)
        AppendChar(c);
      else
        UngetChar(c);
      return State::LineComplete;
    case kBlank: return State::BetweenTokens;
    default:  // ')', '%' and every other character start a word
      AppendChar(c);
      return State::InWord;
  }
}

inline CVnfTree::State CVnfTree::OnWordChar(int c, int cls) {
  switch (cls) {
    case kQuote:
      ++m_tokenIndex;
      m_listDepth = 0;
      return State::InQuotes;
    case kOpenList:
      AppendChar(c);
      m_listDepth = 1;
      return State::InList;
    case kOpenBrace:
    case kCloseBrace:
      if (m_tokenIndex == 0 && m_tokens[0].empty())
        AppendChar(c);
      else
        UngetChar(c);
      return State::LineComplete;
    case kBlank:
      ++m_tokenIndex;
      m_listDepth = 0;
      return State::BetweenTokens;
    default: AppendChar(c); return State::InWord;
  }
}

inline CVnfTree::State CVnfTree::OnListChar(int c, int cls) {
  switch (cls) {
    case kBlank: return State::InList;  // blanks inside a list are dropped
    case kOpenList:
      AppendChar(c);
      ++m_listDepth;
      return State::InList;
    case kCloseList:
      AppendChar(c);
      if (--m_listDepth == 0) {
        ++m_tokenIndex;
        return State::BetweenTokens;
      }
      return State::InList;
    default: AppendChar(c); return State::InList;
  }
}

inline CVnfTree::State CVnfTree::OnQuotedChar(int c, int cls) {
  switch (cls) {
    case kQuote:
      if (m_quoteEscape) {
        AppendChar(c);
        m_quoteEscape = false;
        return State::InQuotes;
      }
      ++m_tokenIndex;
      return State::BetweenTokens;
    case kEscape:
      if (m_quoteEscape) {
        AppendChar(c);
        m_quoteEscape = false;
      } else {
        m_quoteEscape = true;  // this "%" is not stored
      }
      return State::InQuotes;
    case kLineEnd:
      AppendChar(c);  // quoted tokens span lines
      return State::InQuotes;
    default:
      AppendChar(c);
      m_quoteEscape = false;
      return State::InQuotes;
  }
}

}  // namespace Qvpf
