// platform/src/user/messagebox.cpp - MessageBoxW and SHMessageBoxCheckW over the scripted box

#include "win/error.h"
#include "win/shell.h"
#include "win/user.h"

#include "host/messagebox.h"
#include "host/window.h"
#include "window_state.h"

#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <algorithm>
#include <vector>

namespace messagebox_state {

// The lock guards all the other members and is not recursive, so neither a dialog nor the watcher
// may run while it is held.
struct Script {
  std::mutex lock;
  std::deque<host::MessageBoxRecord> queue;  // only button and tick are used
  // The answer given when the queue is empty; 0 is the id of no button.
  int unscripted = 0;
  std::vector<host::MessageBoxRecord> shown;
  // Value names whose box was ticked; SHMessageBoxCheckW does not ask again for these.
  std::set<std::u16string> ticked;
  std::function<void(HWND)> watcher;
};

Script& script() {
  static Script s;
  return s;
}

// Registered once during static initialization; the hook also drops the watcher, so that it does
// not outlive a reset.
[[maybe_unused]] const bool kMessageBoxResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(script().lock);
  script().queue.clear();
  script().unscripted = 0;
  script().shown.clear();
  script().ticked.clear();
  script().watcher = nullptr;
});

std::u16string textOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : u""; }

// Answers one box from the queue and records it; the caller holds the lock.
int answer(host::MessageBoxRecord box) {
  Script& s = script();
  if (!s.queue.empty()) {
    box.scripted = true;
    box.answer = s.queue.front().answer;
    // Only a check box can be ticked; a tick queued for a plain message box is dropped.
    box.ticked = box.kind == host::MessageBoxKind::Check && s.queue.front().ticked;
    s.queue.pop_front();
  } else {
    box.answer = s.unscripted;
  }
  // Remembers the tick, so the next SHMessageBoxCheckW with this name returns its default at once.
  if (box.ticked) s.ticked.insert(box.valueName);
  // Stored last, so the record holds the answer and tick that were actually given.
  s.shown.push_back(box);
  return box.answer;
}

// The buttons of a box type, left to right.
struct BoxButton {
  int id;
  const char16_t* label;
};
std::vector<BoxButton> buttonsOf(UINT type) {
  // The low four bits hold the button set; icon and default button flags lie above. MB_YESNO |
  // MB_ICONQUESTION is 0x24, which leaves 4, MB_YESNO. Unknown sets fall through to a lone OK.
  switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
  }
  return {{IDOK, u"OK"}};
}

// Low byte first, as templates are laid out in memory: 0x1234 becomes 34 12.
void putWord(std::vector<BYTE>& b, WORD v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}
void putDword(std::vector<BYTE>& b, DWORD v) {
  putWord(b, static_cast<WORD>(v));
  putWord(b, static_cast<WORD>(v >> 16));
}
// UTF-16 units followed by a zero; empty text is the zero alone.
void putText(std::vector<BYTE>& b, const std::u16string& t) {
  for (char16_t c : t) putWord(b, c);
  putWord(b, 0);
}
void putItem(std::vector<BYTE>& b, DWORD style, short x, short y, short cx, short cy, WORD id,
             WORD atom, const std::u16string& text) {
  while (b.size() % 4 != 0) b.push_back(0);
  // The padding above is required: each item of a dialog template starts on a four byte boundary,
  // and the text before it may end anywhere. The fields must follow in exactly this order.
  putDword(b, style);
  putDword(b, 0);
  for (short v : {x, y, cx, cy}) putWord(b, static_cast<WORD>(v));
  putWord(b, id);
  // 0xFFFF announces that the class is given as a number and not as a name: 0x0080 is a button,
  // 0x0082 a static text.
  putWord(b, 0xFFFF);
  putWord(b, atom);
  putText(b, text);
  putWord(b, 0);  // no creation data
}

// The box as a dialog template: its text, then its buttons in a row at the right.
std::vector<BYTE> boxTemplate(const std::u16string& text, const std::u16string& caption,
                              UINT type) {
  const auto buttons = buttonsOf(type);
  // Clamped to the last button: MB_DEFBUTTON3 gives 2, but a box with two buttons uses 1.
  const size_t def = std::min<size_t>((type >> 8) & 3, buttons.size() - 1);  // MB_DEFBUTTON1 to 4
  constexpr short kWidth = 200, kButton = 50, kGap = 4;
  std::vector<BYTE> b;
  putDword(b, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  putDword(b, 0);
  // Must equal the number of putItem calls below, one for the text and one per button, or the
  // template is misread.
  putWord(b, static_cast<WORD>(buttons.size() + 1));
  for (short v : {short(0), short(0), kWidth, short(62)}) putWord(b, static_cast<WORD>(v));
  putWord(b, 0);  // no menu
  putWord(b, 0);  // the dialog class
  putText(b, caption);
  putItem(b, WS_CHILD | WS_VISIBLE | SS_LEFT | 0x80 /* SS_NOPREFIX */, 10, 10, kWidth - 20, 24,
          0xFFFF, 0x0082, text);
  // Puts the last button's right edge 10 units from the border. Two buttons: 200 - 10 - 2 * 54 + 4
  // = 86, so they span 86 to 136 and 140 to 190.
  short x = static_cast<short>(kWidth - 10 - static_cast<short>(buttons.size()) * (kButton + kGap) +
                               kGap);
  for (size_t i = 0; i < buttons.size(); ++i, x = static_cast<short>(x + kButton + kGap))
    putItem(b,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
            x, 42, kButton, 14, static_cast<WORD>(buttons[i].id), 0x0080, buttons[i].label);
  return b;
}

// A box ends with the button pressed. Escape and the close box give Cancel, or OK for a
// box whose only button is OK; without either they do nothing.
INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  // TRUE lets the dialog manager set the focus itself.
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(static_cast<DWORD>(wp));
  if (id == IDCANCEL && GetDlgItem(dlg, IDCANCEL) == nullptr) {
    // Yes/No and Abort/Retry/Ignore have neither OK nor Cancel, so Escape is swallowed and a real
    // choice is needed.
    if (GetDlgItem(dlg, IDOK) == nullptr || GetDlgItem(dlg, IDNO) != nullptr) return TRUE;
    id = IDOK;
  }
  // A command for an id with no control in the box does not end it.
  if (GetDlgItem(dlg, id) == nullptr) return TRUE;
  EndDialog(dlg, id);
  return TRUE;
}

}  // namespace messagebox_state

// The answer is settled and recorded first; the dialog then only acts it out. What is returned is
// that answer, even if the dialog was closed in another way.
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  using namespace messagebox_state;
  host::MessageBoxRecord box;
  box.owner = hWnd;
  box.text = textOf(lpText);
  box.caption = textOf(lpCaption);
  box.style = uType;
  int result = 0;
  {
    std::lock_guard<std::mutex> g(script().lock);
    // Passes a copy, as the text and caption are still needed for the template. The lock ends here
    // because the dialog pumps messages, and a handler may open another box.
    result = answer(box);
  }
  // The box is shown as a dialog; the user presses the answer's button (a box whose
  // answer is no button of it is ended with the answer, as a box that cannot be shown).
  const DWORD lastError = GetLastError();
  // A null caption is shown as "Error", while the record keeps it empty.
  const auto bytes = boxTemplate(box.text, lpCaption != nullptr ? box.caption : u"Error", uType);
  user_impl::runHostModal(bytes.data(), bytes.size(), IsWindow(hWnd) ? hWnd : nullptr, BoxProc, 0,
                          [result](HWND dlg) {
                            std::function<void(HWND)> watcher;
                            {
                              std::lock_guard<std::mutex> g(script().lock);
                              // Copied out and called without the lock, so the watcher may itself
                              // queue answers, read the records or replace itself.
                              watcher = script().watcher;
                            }
                            if (watcher) watcher(dlg);
                            // The watcher may have closed the box already.
                            if (!IsWindow(dlg)) return;
                            HWND button = result != 0 ? GetDlgItem(dlg, result) : nullptr;
                            if (button == nullptr || !host::click(button)) EndDialog(dlg, result);
                          });
  SetLastError(lastError);
  return result;
}

// Shows no dialog: it only takes an answer and records the box.
int SHMessageBoxCheckW(HWND hwnd, LPCWSTR pszText, LPCWSTR pszCaption, UINT uType, int iDefault,
                       LPCWSTR pszRegVal) {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  const std::u16string name = textOf(pszRegVal);
  // A ticked name returns the default with no record made and no queued answer used up.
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

// Answers are used first in, first out, one per box that asks.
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
  // Returns a copy, in the order the boxes were answered, which later boxes do not change.
  return script().shown;
}

// Forgets only the records; queued answers, ticks and the watcher stay.
void clearMessageBoxes() {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  script().shown.clear();
}

// Sets or removes the tick without any box; removing it makes SHMessageBoxCheckW ask again.
void setMessageBoxTicked(std::u16string_view valueName, bool ticked) {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  if (ticked)
    script().ticked.insert(std::u16string(valueName));
  else
    script().ticked.erase(std::u16string(valueName));
}

// Replaces the earlier watcher, and an empty function turns watching off. Only MessageBoxW calls
// it, with the dialog's window, before the answer's button is pressed.
void watchMessageBoxes(std::function<void(HWND box)> watcher) {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  script().watcher = std::move(watcher);
}

bool messageBoxTicked(std::u16string_view valueName) {
  using namespace messagebox_state;
  std::lock_guard<std::mutex> g(script().lock);
  return script().ticked.count(std::u16string(valueName)) != 0;
}

}  // namespace host
