// pf/ui/src/paper/envowiz.cpp - helpers of the envelope and postcard guide
#include "qvui/paper/envowiz.h"

#include "win/gdi.h"
#include "win/user.h"

#include <string>

namespace Qvpf {

void CentreTextVertically(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return;
  std::u16string text(257, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), 257)));
  RECT client{};
  GetClientRect(item, &client);
  RECT measured = client;
  HDC dc = GetDC(item);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(item, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
            DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(item, dc);
  const int spare = (client.bottom - client.top) - (measured.bottom - measured.top);
  if (spare / 2 < 1) return;
  RECT window{};
  GetWindowRect(item, &window);
  POINT origin{window.left, window.top};
  ScreenToClient(dialog, &origin);
  MoveWindow(item, origin.x, origin.y + spare / 2, window.right - window.left,
             (window.bottom - window.top) - spare, FALSE);
}

}  // namespace Qvpf
