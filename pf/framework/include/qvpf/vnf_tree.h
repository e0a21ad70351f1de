// pf/framework/include/qvpf/vnf_tree.h - description text parser and its merged tree
// CVnfTree reads description files (text, or already compiled) into one tree of
// CParseNode entries, merging entries that name the same thing. Parse errors throw
// std::invalid_argument with the parser's message.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

class VnfBlock;

/// One entry of the description tree. Every list starts with an empty head node that
/// carries no data; readers skip it. Deleting the first node of a list frees the whole
/// list and everything below it.
class CParseNode {
 public:
  CParseNode() = default;
  CParseNode(const CParseNode&) = delete;
  CParseNode& operator=(const CParseNode&) = delete;
  virtual ~CParseNode();

  /// First node (the empty head) of the child list; null when the entry has no block.
  virtual CParseNode* GetFirstChild() const { return m_firstChild; }
  /// Next node of the same list; null for the last.
  virtual CParseNode* GetNext() const { return m_next; }
  virtual const std::string& GetKeyword() const { return m_keyword; }
  virtual const std::string& GetValue() const { return m_value; }

 private:
  friend class CVnfTree;

  struct ListIndex;

  CParseNode* m_parent = nullptr;  // set on the head of a child list only
  CParseNode* m_firstChild = nullptr;
  CParseNode* m_previous = nullptr;
  CParseNode* m_next = nullptr;
  CParseNode* m_head = this;     // the head of the node's list
  CParseNode* m_tail = nullptr;  // on a head: the last node of its list
  uint32_t m_ordinal = 0;        // place in the list (the head: 0)
  uint32_t m_count = 0;          // on a head: the nodes after it
  std::string m_value;
  std::string m_keyword;
  uint32_t m_keywordHash = 2166136261u;  // FNV-1a of m_keyword (this value: empty)
  uint32_t m_valueHash = 2166136261u;    // FNV-1a of m_value
  std::unique_ptr<ListIndex> m_index;    // on the head of a long list: its nodes by hash
};

/// The description parser and its tree.
class CVnfTree {
 public:
  /// An empty tree (the root head only), to be filled with AddFile or AddText.
  CVnfTree();
  /// A tree holding the file at \p path (AddFile). Throws as AddFile does.
  explicit CVnfTree(const std::u16string& path);
  CVnfTree(const CVnfTree&) = delete;
  CVnfTree& operator=(const CVnfTree&) = delete;
  virtual ~CVnfTree();

  /// Head of the top-level list.
  virtual CParseNode* GetRoot() const { return m_root; }

  /// Adds one description file at the top level, merged into what the tree holds.
  /// Macros start empty for each added file. A compiled file adds its nodes, or nothing
  /// when the block reader rejects it; any other file is parsed as text. Throws
  /// std::invalid_argument "<path> is not found", "too many close braces", "lack of
  /// close brace", or the include-chain errors.
  virtual void AddFile(const std::u16string& path);

  /// Parses \p text as a description file at the top level, exactly as AddFile would
  /// parse a text file with those bytes. \p folder (with its final "\") resolves
  /// includes; \p name stands for the file in error messages.
  virtual void AddText(std::string_view text, const std::u16string& folder = {},
                       const std::u16string& name = {});

  /// Adds the nodes of the run at \p start of a compiled block (0 = the top level) at
  /// the current place, by the merge rule, without macro expansion.
  virtual void AddBlockNodes(const VnfBlock& block, uint32_t start);

  /// True when \p path names a file of more than 44 bytes whose first 16-bit word is 0.
  /// Throws "<path> is not found" when such a file cannot be opened.
  virtual bool IsCompiledFile(const std::u16string& path);

  /// Places one entry at the current place by the merge rule.
  virtual void AddEntry(const std::string& keyword, const std::string& value);
  /// Number of braces currently open.
  virtual int32_t GetDepth() const { return m_depth; }
  /// Enters the child list of the current node, creating its empty head when it has none.
  virtual void OpenBlock();
  /// Leaves the current child list; false when no brace is open.
  virtual bool CloseBlock();

  /// The keyword tests of the merge rule.
  static bool IsKeyedByValue(std::string_view keyword);
  static bool IsListKeyword(std::string_view keyword);

  /// Splits \p text at every "."; empty segments are kept.
  static std::vector<std::string> SplitAtDots(std::string_view text);
  /// Whether text[pos, pos + len) is a whole dot-separated segment of \p text.
  static bool IsWholeSegment(std::string_view text, size_t pos, size_t len);
  /// Each whole segment of \p value that names a macro is replaced; no re-expansion.
  std::string ExpandMacros(const std::string& value) const;

  /// The part of \p path up to and including its last "\"; empty when there is none.
  static std::u16string GetFolderOf(const std::u16string& path);

  /// A description file the tree was built from, with the bytes it held when read.
  struct FileRead {
    std::u16string path;
    std::string bytes;
  };
  /// The text files read so far (each included file too), in the order read.
  const std::vector<FileRead>& GetFilesRead() const { return m_filesRead; }
  /// True once a compiled file was added: its bytes are not kept in GetFilesRead.
  bool HasCompiledFile() const { return m_compiledFileAdded; }

 private:
  enum class State { BetweenTokens, InWord, InList, InQuotes, LineComplete };

  /// Bytes of the file being read, with the read position.
  struct Input {
    std::string bytes;
    size_t pos = 0;
  };

  void ParseTextFile(const std::u16string& path);
  void ParseInput(const std::u16string& path, const std::u16string& folder);
  void AddBlockRun(const VnfBlock& block, uint32_t start);
  void StartFile();

  void AppendSibling();
  void SetEntry(const std::string& keyword, const std::string& value);
  void SetValue(const std::string& value);
  bool FindEntry(const std::string& keyword, const std::string& value);
  bool FindKeyword(const std::string& keyword);
  bool FindInList(const std::string& keyword, const std::string* value);

  static bool IsOpenBrace(const std::string& token) { return token == "{"; }
  static bool IsCloseBrace(const std::string& token) { return token == "}"; }
  static bool IsKeyword(const std::string& token);
  static bool IsInclude(const std::string& token);
  static bool IsDefine(const std::string& token);

  bool ReadLine();
  // The steps of ReadLine, defined inline beside it.
  inline int SkipComment(int c, State state);
  inline int GetChar();
  inline void UngetChar(int c);
  inline bool IsEndOfInput() const;
  static inline int ClassifyChar(int c);
  /// Whether a word in progress takes the byte as it is (OnWordChar appends it, and it
  /// starts no comment).
  static inline bool IsPlainWordByte(char c);
  inline void AppendChar(int c);

  inline State OnBlankChar(int c, int cls);
  inline State OnWordChar(int c, int cls);
  inline State OnListChar(int c, int cls);
  inline State OnQuotedChar(int c, int cls);

  std::string m_tokens[3];
  int32_t m_tokenIndex = 0;
  int32_t m_listDepth = 0;
  int32_t m_pushedBack = -1;
  std::unique_ptr<Input> m_input;
  std::map<std::string, std::string, std::less<>> m_macros;
  CParseNode* m_root = nullptr;
  int32_t m_depth = 0;
  CParseNode* m_current = nullptr;
  bool m_quoteEscape = false;
  std::vector<std::u16string> m_includeChain;  // files being parsed, outermost first
  std::vector<FileRead> m_filesRead;
  bool m_compiledFileAdded = false;
};

}  // namespace Qvpf
