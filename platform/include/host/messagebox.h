// platform/include/host/messagebox.h - the scripted message box
// MessageBoxW (win/user.h) and SHMessageBoxCheckW (win/shell.h) show nothing: each box
// takes the next answer a test queued and is recorded. A box with no answer queued gets
// the unscripted answer (0, as a box that cannot be shown, unless a test sets another)
// and is recorded as unscripted. A check box's value name that the user ticked is
// remembered: later check boxes of that name show nothing and answer their default.
// resetAll() empties the queue, the records and the ticked names.
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class MessageBoxKind {
  Plain,  ///< MessageBoxW
  Check,  ///< SHMessageBoxCheckW
};

/// One box that was shown.
struct MessageBoxRecord {
  MessageBoxKind kind = MessageBoxKind::Plain;
  HWND owner = nullptr;
  std::u16string caption;
  std::u16string text;
  UINT style = 0;
  int defaultAnswer = 0;     ///< check box: the answer once ticked
  std::u16string valueName;  ///< check box: the name the tick is remembered under
  bool scripted = false;     ///< answered from the queue
  int answer = 0;            ///< the button the box returned
  bool ticked = false;       ///< check box: the user ticked "do not show again"
};

/// Queues the answer of the next box: the button pressed and, for a check box, whether
/// the user ticks it (a plain box ignores the tick).
void queueMessageBoxAnswer(int button, bool ticked = false);
/// Answers still queued.
size_t pendingMessageBoxAnswers();
/// The answer of a box with nothing queued; 0 after resetAll().
void setUnscriptedMessageBoxAnswer(int button);

/// The boxes shown so far, oldest first.
std::vector<MessageBoxRecord> messageBoxes();
/// Forgets the records (the queue and the ticked names stay).
void clearMessageBoxes();

/// Seeds (\p ticked true) or clears the tick of a check-box value name.
void setMessageBoxTicked(std::u16string_view valueName, bool ticked);
bool messageBoxTicked(std::u16string_view valueName);
/// Calls \p watcher with every plain box from now on while it is shown, before its
/// answer's button is pressed (to look at it); an empty one stops. resetAll() drops it.
void watchMessageBoxes(std::function<void(HWND box)> watcher);

}  // namespace host
