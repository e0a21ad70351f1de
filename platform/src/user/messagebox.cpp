// platform/src/user/messagebox.cpp - MessageBoxW and SHMessageBoxCheckW over the scripted box

#include "win/shell.h"
#include "win/user.h"

#include "host/messagebox.h"

#include <deque>
#include <mutex>
#include <set>

namespace messagebox_state {

struct Script {
  std::mutex lock;
  std::deque<host::MessageBoxRecord> queue;  // only button and tick are used
  int unscripted = 0;
  std::vector<host::MessageBoxRecord> shown;
  std::set<std::u16string> ticked;
};

Script& script() {
  static Script s;
  return s;
}

[[maybe_unused]] const bool kMessageBoxResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(script().lock);
  script().queue.clear();
  script().unscripted = 0;
  script().shown.clear();
  script().ticked.clear();
});

std::u16string textOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : u""; }

// Answers one box from the queue and records it; the caller holds the lock.
int answer(host::MessageBoxRecord box) {
  Script& s = script();
  if (!s.queue.empty()) {
    box.scripted = true;
    box.answer = s.queue.front().answer;
    box.ticked = box.kind == host::MessageBoxKind::Check && s.queue.front().ticked;
    s.queue.pop_front();
  } else {
    box.answer = s.unscripted;
  }
  if (box.ticked) s.ticked.insert(box.valueName);
  s.shown.push_back(box);
  return box.answer;
}

}  // namespace messagebox_state

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  host::MessageBoxRecord box;
  box.owner = hWnd;
  box.text = textOf(lpText);
  box.caption = textOf(lpCaption);
  box.style = uType;
  return answer(std::move(box));
}

int SHMessageBoxCheckW(HWND hwnd, LPCWSTR pszText, LPCWSTR pszCaption, UINT uType, int iDefault,
                       LPCWSTR pszRegVal) {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  const std::u16string name = textOf(pszRegVal);
  if (script().ticked.count(name) != 0) return iDefault;
  host::MessageBoxRecord box;
  box.kind = host::MessageBoxKind::Check;
  box.owner = hwnd;
  box.text = textOf(pszText);
  box.caption = textOf(pszCaption);
  box.style = uType;
  box.defaultAnswer = iDefault;
  box.valueName = name;
  return answer(std::move(box));
}

namespace host {

void queueMessageBoxAnswer(int button, bool ticked) {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  MessageBoxRecord next;
  next.answer = button;
  next.ticked = ticked;
  script().queue.push_back(next);
}

size_t pendingMessageBoxAnswers() {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  return script().queue.size();
}

void setUnscriptedMessageBoxAnswer(int button) {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  script().unscripted = button;
}

std::vector<MessageBoxRecord> messageBoxes() {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  return script().shown;
}

void clearMessageBoxes() {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  script().shown.clear();
}

void setMessageBoxTicked(std::u16string_view valueName, bool ticked) {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  if (ticked)
    script().ticked.insert(std::u16string(valueName));
  else
    script().ticked.erase(std::u16string(valueName));
}

bool messageBoxTicked(std::u16string_view valueName) {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  return script().ticked.count(std::u16string(valueName)) != 0;
}

}  // namespace host
