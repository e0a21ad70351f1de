// tools/qv-prefs/prefs_script.cpp - the script a settings sheet is played with

#include "prefs_script.h"

#include "win/user.h"

#include <charconv>
#include <sstream>

namespace prefs {
namespace {

// Turns the text of a settings sheet script into a list of steps, one line at a time. parseSteps
// splits each line into words and chooses by the first: dialog blocks and sheet endings are
// handled there, item and answer lines go to parseOwn, and the rest goes to the host's dialog
// script parser. Between "dialog" and "end", actions collect inside the block's single step
// instead of becoming steps of their own. The first bad line stops the parse with an error naming
// that line.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole word must be a number: "12x" stops before the end, an empty or overflowing word fails,
// and "-1" parses but is refused by the range check. The output may already be changed when this
// returns false.
bool number(const std::string& s, int& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

// An item or answer line into \p s; empty on success, else what was wrong.
std::string parseOwn(const std::vector<std::string>& w, Step& s) {
  // The caller skips lines without words, so the first word exists here.
  if (w[0] == "answer") {
    static const struct {
      const char* name;
      int button;
    } kButtons[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
    if (w.size() != 2) return "answer takes one button";
    for (const auto& b : kButtons)
      if (w[1] == b.name) {
        s.kind = Step::Kind::Answer;
        s.value = b.button;
        return {};
      }
    return "unknown button " + w[1];
  }
  // A bare "item" gives an empty verb, which is then refused as an unknown action.
  const std::string verb = w.size() > 1 ? w[1] : std::string();
  const size_t numbers = verb == "choose" ? 2 : 1;
  if (verb != "choose" && verb != "check" && verb != "push") return "unknown item action";
  // Counts "item" and the verb too: "item choose 1 3" has 2 + 2 words, "item push 4" has 2 + 1.
  if (w.size() != 2 + numbers)
    return "item " + verb + " takes " + std::to_string(numbers) +
           (numbers == 1 ? " number" : " numbers");
  if (!number(w[2], s.item) || (numbers == 2 && !number(w[3], s.value))) return "malformed number";
  s.kind = verb == "choose" ? Step::Kind::Choose
                            : (verb == "check" ? Step::Kind::Check : Step::Kind::Push);
  return {};
}

}  // namespace

// Steps are appended, and those read before a bad line stay in the list when this returns false.
bool parseSteps(std::string_view text, std::vector<Step>& steps, std::string& error) {
  std::istringstream in{std::string(text)};
  int number = 0;
  Step* block = nullptr;  // the open dialog block
  for (std::string l; std::getline(in, l);) {
    // Counted before blank lines and # comments are skipped, so the numbers match the script's own
    // lines.
    ++number;
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (l.size() > 1000) return fail("line longer than 1000 characters");
    const auto w = words(l);
    if (w.empty() || w[0][0] == '#') continue;
    Step s;
    s.line = number;
    if (w[0] == "dialog" || w[0] == "end") {
      if (w.size() != 1) return fail(w[0] + " takes nothing");
      // Equal sides mean a misplaced word: "dialog" while a block is open, or "end" while none is.
      if ((w[0] == "dialog") == (block != nullptr))
        return fail(w[0] == "dialog" ? "dialog inside a dialog block" : "end without dialog");
      if (w[0] == "end") {
        if (block->inDialog.empty()) return fail("empty dialog block");
        block = nullptr;
        continue;
      }
      s.kind = Step::Kind::Dialog;
      steps.push_back(s);
      // The pointer into the vector stays valid because nothing is appended to steps until "end"
      // clears it.
      block = &steps.back();
      continue;
    }
    if (block != nullptr) {
      std::string why;
      // Inside a block each line goes to the host's parser, so "ok" or "item" has no sheet meaning
      // there.
      auto actions = host::parseDialogScript(l, &why);
      if (!actions || actions->size() != 1) {
        if (why.rfind("line 1: ", 0) == 0) why.erase(0, 8);
        return fail(why.empty() ? "no action" : why);
      }
      block->inDialog.push_back(actions->front());
      continue;
    }
    if (w[0] == "ok" || w[0] == "cancel" || w[0] == "apply") {
      if (w.size() != 1) return fail(w[0] + " takes nothing");
      s.kind = w[0] == "ok" ? Step::Kind::Ok
                            : (w[0] == "cancel" ? Step::Kind::Cancel : Step::Kind::Apply);
    } else if (w[0] == "item" || w[0] == "answer") {
      if (const std::string why = parseOwn(w, s); !why.empty()) return fail(why);
    } else {
      std::string why;
      auto actions = host::parseDialogScript(l, &why);
      if (!actions || actions->size() != 1) {
        // The dialog actions' own line number is always 1 here.
        if (why.rfind("line 1: ", 0) == 0) why.erase(0, 8);
        return fail(why.empty() ? "no action" : why);
      }
      // The kind is not assigned on this path; the step keeps the one a new Step starts with.
      s.action = actions->front();
    }
    steps.push_back(s);
  }
  // Names the line that opened the block, not the last line of the script.
  if (block != nullptr) {
    error = "line " + std::to_string(block->line) + ": dialog without end";
    return false;
  }
  return true;
}

}  // namespace prefs
