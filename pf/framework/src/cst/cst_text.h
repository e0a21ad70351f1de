// pf/framework/src/cst/cst_text.h - text helpers and nesting bounds of the rule engine
#pragma once

#include <string>
#include <vector>

namespace Qvpf::cstdetail {

/// How deep targets may nest (logic pieces, macro results, cases) in one evaluation.
inline constexpr int kMaxNesting = 64;

/// The current nesting depth of the calling thread's evaluation.
int& NestingDepth();

/// Counts one level of nesting for its lifetime; ok() is false beyond the limit.
class NestingGuard {
 public:
  NestingGuard() : m_ok(++NestingDepth() <= kMaxNesting) {}
  ~NestingGuard() { --NestingDepth(); }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool ok() const { return m_ok; }

 private:
  bool m_ok;
};

/// The macros the calling thread is evaluating, innermost last.
std::vector<std::string>& ActiveMacros();

/// Set when the calling thread's macro evaluation led back to a macro being evaluated or
/// nested too deep: the whole evaluation then fails. Cleared by the outermost macro.
bool& MacroAborted();

/// The texts between the first "(" after "LIST" and each following "," or ")": a plain
/// search, not depth-aware. Empty items are kept.
std::vector<std::string> ListItems(const std::string& text);

/// The decimal number at the start of \p text, read as atof reads it (0 when there is
/// none). \returns false when it is too large for a double.
bool DecimalPrefix(const std::string& text, double& value);

}  // namespace Qvpf::cstdetail
