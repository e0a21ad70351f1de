// pf/ui/src/featurecontrols/about_controls.cpp - the controls of the About dialog
// The comment and the version format are outside texts: the comment's "&" are doubled so
// that the static text shows them, and the version line is filled by the placeholder
// formatter, never as a printf format. The web-site string is opened only when it is an
// absolute web address.
#include "qvui/featurecontrols/about_controls.h"

#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/controls/textformat.h"
#include "win/error.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/shell.h"
#include "win/spooler.h"
#include "win/system.h"
#include "win/version.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Qvpf {
namespace {

// Builds the texts of the About dialog from driver options, keywords, string resources and version
// resources, and makes the controls that show them. CreateAboutControl picks a class by control
// name. A text control builds its text and font description once, in its constructor, and passes
// them to its window later, in Update. The logo control fits the dialog around its picture once
// initialisation is done, and paints the comment over the picture. Both web-site controls end in
// one function that checks the address before opening it.
constexpr size_t kAboutVersionLineLimit = 128;
constexpr UINT kAboutVersionResourceId = 1;
constexpr int kAboutDialogOkItem = 1;
// The items the logo's fitting scales, in order, and those it moves.
constexpr int kAboutScaledItems[] = {3801, 3802, 3807, 3805};
constexpr int kAboutMovedItems[] = {3803, kAboutDialogOkItem};

// A null data manager and a failed read both give an empty string, so a caller's comparison with
// an option name simply does not match.
std::string AboutCurrent(IDataMgr* data, const char* feature) {
  std::string value;
  if (data == nullptr || FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

// Only S_OK counts as found: another success code such as S_FALSE is treated like a missing
// keyword. The value is cleared first, so no old text survives a failure.
bool AboutReadKeyword(IDataMgr* data, const char* keyword, std::string& value) {
  value.clear();
  return data != nullptr && data->GetKeywordString(keyword, value) == S_OK;
}

std::u16string AboutUiString(IDataMgr* data, UINT id) {
  std::u16string text;
  if (data != nullptr) data->LoadString(id, text);
  return text;
}

// A customized driver is one whose "*PDCTID:" keyword exists and is not empty. The answer decides
// both the extra words on the version line and whether there is a comment at all.
bool AboutIsCustomizedDriver(IDataMgr* data) {
  std::string id;
  return AboutReadKeyword(data, "*PDCTID:", id) && !id.empty();
}

bool AboutNewCorporateIdentity(IDataMgr* data) { return AboutCurrent(data, "pfsst_NewCI") == "On"; }

// A text value of a version block: "\StringFileInfo\<lang><cp>\<name>".
std::u16string AboutVersionString(const void* block, const std::u16string& translation,
                                  const char16_t* name) {
  const std::u16string path = u"\\StringFileInfo\\" + translation + u"\\" + name;
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(block, path.c_str(), &value, &length) == FALSE || value == nullptr) return {};
  // The length counts characters; the terminator may be missing.
  std::u16string text(static_cast<const char16_t*>(value), length);
  // Cuts at the first terminator. Without one, find returns npos, the largest size_t, and min
  // keeps the whole text.
  text.resize(std::min(text.size(), text.find(u'\0')));
  return text;
}

// The first translation of a version block as "%04x%04x". False without one.
bool AboutFirstTranslation(const void* block, std::u16string& out) {
  void* value = nullptr;
  UINT length = 0;
  // The value must hold at least two 16-bit words, language and code page, hence the four bytes.
  // It points into the block, so it is read while the caller still holds that block.
  if (VerQueryValueW(block, u"\\VarFileInfo\\Translation", &value, &length) == FALSE ||
      value == nullptr || length < 4)
    return false;
  const auto* words = static_cast<const WORD*>(value);
  char text[16] = {};
  // Both words are padded to four hex digits, as the string table's name requires: 0x0409 and
  // 0x04B0 give "040904b0".
  std::snprintf(text, sizeof text, "%04x%04x", words[0], words[1]);
  out = Utf8ToWide(text);
  return true;
}

// Finds the module by the address of a function inside it, so a DLL gets its own handle and not
// that of the program that loaded it. The reference count stays unchanged, so the handle must not
// be freed.
HMODULE AboutOwnModule() {
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&BuildVersionText), &self);
  return self;
}

// The four texts and their fonts by control name and "pfsst_OEM".
struct AboutTextRow {
  const char* name;
  // One signature for all four builders lets the table hold them; the small functions below drop
  // the arguments that their builder does not take.
  void (*build)(IDataMgr*, CSystemUIInfo*, std::u16string&);
  // The column order must match the column index computed in the CStaticText_VersionInfo
  // constructor. Sizes are in points and become pixels only in Update.
  LONG points[3];  // "Selvo", "Own", any other
  LONG weight[3];
};
void AboutModelText(IDataMgr* d, CSystemUIInfo*, std::u16string& out) {
  BuildModelNameText(d, out);
}
void AboutVersionText(IDataMgr* d, CSystemUIInfo* i, std::u16string& out) {
  BuildVersionText(d, i, out);
}
void AboutCommentText(IDataMgr* d, CSystemUIInfo*, std::u16string& out) {
  BuildCommentText(d, out);
}
void AboutLegalText(IDataMgr* d, CSystemUIInfo*, std::u16string& out) {
  BuildLegalNoticeText(d, out);
}
// The names are the dialog's control names. The factory and the text control's constructor both
// search this table, so a new row is enough to get a new text control.
constexpr AboutTextRow kAboutTextRows[] = {
    {"TXT_D029_AboutModelName", &AboutModelText, {18, 18, 18}, {700, 700, 700}},
    {"TXT_D029_VersionInfo", &AboutVersionText, {10, 14, 10}, {400, 400, 700}},
    {"TXT_D029_CommentInfo", &AboutCommentText, {10, 14, 10}, {400, 400, 700}},
    {"TXT_D029_CopyRightInfo", &AboutLegalText, {10, 9, 10}, {400, 400, 400}},
};

}  // namespace

// --- Text builders -------------------------------------------------------------------------------

void BuildModelNameText(IDataMgr* data, std::u16string& out) {
  out.clear();
  std::string model;
  if (!AboutReadKeyword(data, "*ModelName:", model)) return;
  const std::string pdl = AboutCurrent(data, "PDLKind");
  // The printer language is cut off together with everything after it: with PDLKind "PCL", a model
  // "Model 200 PCL 6" becomes "Model 200". Other kinds, and names without the suffix, stay whole.
  const char* cut = pdl == "PCL" ? " PCL" : pdl == "PS" ? " PS" : nullptr;
  if (cut != nullptr) {
    const size_t at = model.find(cut);
    if (at != std::string::npos) model.erase(at);
  }
  out = Utf8ToWide(model);
}

// False does not mean that all outputs are empty: the version numbers are already set when the
// translation or the legal text turns out to be missing.
bool ReadModuleVersionResource(HMODULE module, DWORD& high, DWORD& low, std::u16string& legal) {
  high = low = 0;
  legal.clear();
  // Each step runs only if the one before it succeeded, so a null module or a missing resource
  // ends in the single check below.
  HRSRC found = module != nullptr
                    ? FindResourceW(module, MAKEINTRESOURCEW(kAboutVersionResourceId), RT_VERSION)
                    : nullptr;
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* block = loaded != nullptr ? LockResource(loaded) : nullptr;
  const DWORD size = found != nullptr ? SizeofResource(module, found) : 0;
  if (block == nullptr || size == 0) return false;
  // VerQueryValueW may not be given the resource itself: it works on a copy.
  std::vector<BYTE> copy(static_cast<const BYTE*>(block), static_cast<const BYTE*>(block) + size);
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(copy.data(), u"\\", &value, &length) == FALSE || value == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  // Each DWORD packs two version parts, the earlier one in its high word: 0x00050003 stands for
  // 5.3. BuildVersionText takes them apart again.
  high = fixed->dwProductVersionMS;
  low = fixed->dwProductVersionLS;
  std::u16string translation;
  if (!AboutFirstTranslation(copy.data(), translation)) return false;
  legal = AboutVersionString(copy.data(), translation, u"LegalCopyRight");
  return !legal.empty();
}

bool ReadOwnVersionResource(DWORD& high, DWORD& low, std::u16string& legal) {
  return ReadModuleVersionResource(AboutOwnModule(), high, low, legal);
}

void BuildVersionText(IDataMgr* data, CSystemUIInfo* info, std::u16string& out) {
  DWORD high = 0, low = 0;
  std::u16string legal;
  // The result is ignored on purpose of the line's layout: numbers that could not be read stay 0
  // and the line is still built. The legal text is not used here.
  ReadOwnVersionResource(high, low, legal);
  // Stays 0 when there is no info object; the call below fills it as a side result.
  int detail = 0;
  if (info != nullptr) info->GetSheetOrigin(info->GetSheetWindow(), &detail);
  out = AboutUiString(data, kAboutVersionLabelId) + u"\n";
  // The order of the inserts is part of the contract with the format string: four version parts,
  // the kind text, then the detail number. The limit bounds this formatted part only, as the label
  // and the tail are joined outside it.
  out += FormatPlaceholders(
      AboutUiString(data, kAboutVersionFormatId),
      {FormatInsert::Number(HIWORD(high)), FormatInsert::Number(LOWORD(high)),
       FormatInsert::Number(HIWORD(low)), FormatInsert::Number(LOWORD(low)),
       FormatInsert::Text(AboutUiString(data, kAboutVersionKindId)), FormatInsert::Number(detail)},
      kAboutVersionLineLimit);
  out += u" " + AboutUiString(data, kAboutVersionTailId);
  if (AboutIsCustomizedDriver(data)) out += u" " + AboutUiString(data, kAboutCustomizedId);
}

void BuildCommentText(IDataMgr* data, std::u16string& out) {
  out.clear();
  // An empty result also switches off the overlay that the logo would otherwise paint.
  if (!AboutIsCustomizedDriver(data)) return;
  out = AboutUiString(data, kAboutCommentLabelId);
  std::string comment;
  if (AboutReadKeyword(data, "*AdditionalVersionComment:", comment)) {
    std::u16string text = Utf8ToWide(comment);
    // Static controls and DrawTextW read a single "&" as the mark of an underlined letter. Only
    // the keyword's text is doubled; the label keeps its own marks.
    DoubleAmpersands(text);
    out += text;
  }
}

void BuildLegalNoticeText(IDataMgr* data, std::u16string& out) {
  out.clear();
  // For "Selvo" the module's own legal text is left out, so the notice then holds only line breaks
  // and, for PostScript, the core driver's lines.
  if (AboutCurrent(data, "pfsst_OEM") != "Selvo") {
    DWORD high = 0, low = 0;
    // Only the legal text is wanted; the two numbers exist to satisfy the call. If the read fails,
    // the text may stay empty and the layout below still applies.
    ReadOwnVersionResource(high, low, out);
  }
  // Without PostScript there are no core driver lines, and two line breaks push the notice down
  // instead. With PostScript the core version follows on the next line, if it can be read.
  if (AboutCurrent(data, "PDLKind") != "PS") {
    out = u"\n\n" + out;
    return;
  }
  out += u"\n";
  std::u16string core;
  if (ReadCoreDriverVersionText(data, core)) out += core;
}

bool ReadCoreDriverVersionText(IDataMgr* data, std::u16string& out) {
  out.clear();
  HANDLE printer = data != nullptr ? data->GetPrinterHandle() : nullptr;
  DWORD needed = 0;
  // The first call passes no buffer and is expected to fail; it only reports the size needed. If
  // it fails for another reason, such as a missing printer handle, the size stays too small and
  // the next line gives up.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return false;
  // The driver's strings lie in this same buffer behind the structure, and pConfigFile points into
  // it. The buffer must therefore live until the file's version block has been read.
  std::vector<BYTE> buffer(needed);
  if (GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed) == FALSE) return false;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  if (info->pConfigFile == nullptr) return false;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(info->pConfigFile, &handle);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  if (GetFileVersionInfoW(info->pConfigFile, 0, size, block.data()) == FALSE) return false;
  std::u16string translation;
  if (!AboutFirstTranslation(block.data(), translation)) return false;
  // A missing version or legal string just leaves its place empty; the function still returns
  // true, because the label and line break are there.
  out = AboutUiString(data, kAboutCoreVersionLabelId) +
        AboutVersionString(block.data(), translation, u"ProductVersion") + u"\n" +
        AboutVersionString(block.data(), translation, u"LegalCopyRight");
  return true;
}

// Builds a second string, since growing the text while looping over it would invalidate the loop:
// "A & B" becomes "A && B". Running it twice would double the marks again.
void DoubleAmpersands(std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    out += c;
    if (c == u'&') out += u'&';
  }
  text = std::move(out);
}

COLORREF GetLogoTextColor(IDataMgr*) { return RGB(0, 0, 0); }

bool IsWebAddress(const std::u16string& address) {
  auto startsWith = [&](std::u16string_view prefix) {
    // Asks for at least one character beyond the prefix. That makes the index of the first host
    // character valid further down.
    if (address.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char16_t c = address[i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
      if (c != prefix[i]) return false;
    }
    return true;
  };
  const size_t scheme = startsWith(u"https://") ? 8 : startsWith(u"http://") ? 7 : 0;
  if (scheme == 0) return false;
  // A host must follow, and the address is one word: no blank or control character.
  if (address[scheme] == u'/' || address[scheme] == u'?' || address[scheme] == u'#') return false;
  for (char16_t c : address)
    if (c <= u' ' || c == 0x7F) return false;
  return true;
}

void OpenMakerWebSite(IDataMgr* data) {
  const std::u16string address = AboutUiString(data, kAboutWebSiteId);
  // The string goes to the shell, which would also start programs or open files, so anything but a
  // web address is dropped without a message.
  if (!IsWebAddress(address)) return;
  ShellExecuteW(nullptr, u"open", address.c_str(), u"", u"", SW_SHOW);  // a failure is ignored
}

// --- CStaticText_VersionInfo ---------------------------------------------------------------------

CStaticText_VersionInfo::CStaticText_VersionInfo(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                                 const std::string& name,
                                                 const std::string& templateName)
    : CStaticText(owner, data, dialog, name, templateName, 0) {
  // These defaults hold for a name that has no row in the table. The height is in points at this
  // stage.
  m_logFont.lfHeight = 10;
  m_logFont.lfWeight = FW_NORMAL;
  const char16_t face[] = u"Arial";
  // The size counts the terminator as well, so the face name ends properly: six 16-bit characters,
  // 12 bytes.
  std::memcpy(m_logFont.lfFaceName, face, sizeof face);
  const std::string oem = AboutCurrent(data, "pfsst_OEM");
  // Unknown and unreadable OEM values share the last column, so every case has a size and a
  // weight.
  const int column = oem == "Selvo" ? 0 : oem == "Own" ? 1 : 2;
  for (const AboutTextRow& row : kAboutTextRows) {
    if (name != row.name) continue;
    row.build(data, owner, m_text);
    m_logFont.lfHeight = row.points[column];
    m_logFont.lfWeight = row.weight[column];
  }
}

CStaticText_VersionInfo::~CStaticText_VersionInfo() {
  // The control window only borrows the font it was sent, so this object has to delete it.
  if (m_font != nullptr) DeleteObject(m_font);
}

bool CStaticText_VersionInfo::Update() {
  if (GetChangeFlags() != 0) {
    HWND dialog = GetDialogWindow();
    HDC dc = GetDC(dialog);
    // The new corporate identity uses a fixed 96 dpi, so its text does not grow with the screen
    // setting. Otherwise the screen's own vertical resolution counts.
    const int dpi = AboutNewCorporateIdentity(GetDataMgr()) ? 96 : GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(dialog, dc);
    // The font is made once and reused by later updates, which avoids leaking one per call.
    if (m_font == nullptr) {
      LOGFONTW font = m_logFont;
      // A negative height asks for the character height without the internal leading. At 96 dpi,
      // 18 points give -24 and 10 points give -13.
      font.lfHeight = -MulDiv(m_logFont.lfHeight, dpi, 72);
      m_font = CreateFontIndirectW(&font);
    }
    if (m_font != nullptr && GetControlWindow() != nullptr) {
      SendMessageW(GetControlWindow(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
      SetWindowTextW(GetControlWindow(), m_text.c_str());
    }
  }
  RefreshShowState();
  return true;
}

LRESULT CStaticText_VersionInfo::OnCtlColorStatic(CMsgInfo& message) {
  if (!AboutNewCorporateIdentity(GetDataMgr())) return 0;
  HDC dc = reinterpret_cast<HDC>(message.GetWParam());
  SetTextColor(dc, GetLogoTextColor(GetDataMgr()));
  SetBkMode(dc, TRANSPARENT);
  // The hollow brush and the transparent mode together let the background show behind the text. It
  // is a stock object, so nobody has to delete it.
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

int32_t CStaticText_VersionInfo::GetShowState(HWND) { return GetDisplayState(); }

// --- CBitmapCtrl_CorporationLogo -----------------------------------------------------------------

CBitmapCtrl_CorporationLogo::CBitmapCtrl_CorporationLogo(CSystemUIInfo* owner, IDataMgr* data,
                                                         HWND dialog, const std::string& name,
                                                         std::u16string overlay)
    : CBitmapCtrl(owner, data, dialog, name), m_overlay(std::move(overlay)) {}

// The base class goes first, and its answer is returned on every path; a failed picture or layout
// step does not change it.
int CBitmapCtrl_CorporationLogo::OnInitDone() {
  const int answer = CBitmapCtrl::OnInitDone();
  const uint32_t id = GetBitmapId();
  HBITMAP picture = LoadPicture(FindBitmapModule(id), id);
  HWND logo = GetControlWindow();
  if (picture != nullptr && logo != nullptr) {
    // The static control returns its previous bitmap and does not free it, so it is deleted here,
    // unless it is the very same handle. If there is no control to take the new picture, that one
    // is deleted instead.
    auto old = reinterpret_cast<HGDIOBJ>(
        SendMessageW(logo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
    if (old != nullptr && old != picture) DeleteObject(old);
  } else if (picture != nullptr) {
    DeleteObject(picture);
  }

  HWND dialog = GetDialogWindow();
  RECT client{}, logoRect{}, background{}, window{};
  // All four rectangles are needed before anything moves; if one is missing, the dialog keeps its
  // layout.
  if (GetClientRect(dialog, &client) == FALSE || logo == nullptr ||
      !GetWindowRectInParent(logo, logoRect) ||
      !GetWindowRectInParent(GetDlgItem(dialog, kAboutBackgroundItem), background) ||
      GetWindowRect(dialog, &window) == FALSE)
    return answer;
  // The growth is what the logo sticks out beyond the client area: a right edge at 420 in a client
  // 400 wide gives dx 20, and a smaller logo gives a negative value. In a mirrored dialog left and
  // right are swapped, hence the max.
  const int dx = std::max(logoRect.left, logoRect.right) - (client.right - client.left);
  const int dy = logoRect.bottom - background.bottom;
  const int width = window.right - window.left, height = window.bottom - window.top;
  // Both values are divisors below.
  if (width <= 0 || height <= 0) return answer;
  MoveWindow(dialog, window.left, window.top, width + dx, height + dy, FALSE);
  // The ratio compares whole window sizes, frame included: a window 400 wide that grows by 100
  // gives 1.25.
  const float sx = static_cast<float>(width + dx) / static_cast<float>(width);
  const float sy = static_cast<float>(height + dy) / static_cast<float>(height);
  for (int item : kAboutScaledItems) ScaleItem(item, sx, sy);
  for (int item : kAboutMovedItems) MoveItemBy(item, dx, dy);
  return answer;
}

bool CBitmapCtrl_CorporationLogo::GetWindowRectInParent(HWND window, RECT& out) {
  if (window == nullptr || GetWindowRect(window, &out) == FALSE) return false;
  HWND parent = GetParent(window);
  if (parent == nullptr) return false;
  POINT corners[2] = {{out.left, out.top}, {out.right, out.bottom}};
  // The corners are converted one by one, so in a right-to-left parent left may come out greater
  // than right. OnInitDone and ScaleItem allow for that with max, min and abs.
  ScreenToClient(parent, &corners[0]);
  ScreenToClient(parent, &corners[1]);
  out = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return true;
}

bool CBitmapCtrl_CorporationLogo::ScaleItem(int id, float sx, float sy) {
  HWND item = GetDlgItem(GetDialogWindow(), id);
  RECT r{};
  if (item == nullptr || !GetWindowRectInParent(item, r)) return false;
  // Edges are scaled and cut to whole pixels, and the size is taken from the results, so items
  // that share an edge still share it. With 1.25, edges 100 and 150 become 125 and 187, a width of
  // 62.
  const auto left = static_cast<int>(static_cast<float>(r.left) * sx);
  const auto right = static_cast<int>(static_cast<float>(r.right) * sx);
  const auto top = static_cast<int>(static_cast<float>(r.top) * sy);
  const auto bottom = static_cast<int>(static_cast<float>(r.bottom) * sy);
  return MoveWindow(item, std::min(left, right), top, std::abs(right - left), bottom - top,
                    FALSE) != FALSE;
}

bool CBitmapCtrl_CorporationLogo::MoveItemBy(int id, int dx, int dy) {
  HWND item = GetDlgItem(GetDialogWindow(), id);
  RECT r{};
  if (item == nullptr || !GetWindowRectInParent(item, r)) return false;
  // Keeps the size and shifts the position, unlike ScaleItem, which changes both.
  return MoveWindow(item, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, FALSE) !=
         FALSE;
}

void CBitmapCtrl_CorporationLogo::DrawLogo(HDC dc) {
  const uint32_t id = GetBitmapId();
  // The picture is loaded anew for each paint and belongs to this call, so every way out below has
  // to delete it.
  HBITMAP picture = LoadPicture(FindBitmapModule(id), id);
  if (picture == nullptr) return;
  HDC memory = CreateCompatibleDC(dc);
  if (memory == nullptr) {
    DeleteObject(picture);
    return;
  }
  HGDIOBJ old = SelectObject(memory, picture);
  RECT client{};
  GetClientRect(GetControlWindow(), &client);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  // The old bitmap must go back first, because a bitmap cannot be deleted while it is selected
  // into a device context.
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
}

LRESULT CBitmapCtrl_CorporationLogo::OnPaint(CMsgInfo&) {
  HWND logo = GetControlWindow();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(logo, &paint);
  if (dc != nullptr) {
    DrawLogo(dc);
    HWND comment = GetDlgItem(GetDialogWindow(), kAboutCommentItem);
    RECT place{};
    // The comment control only lends its place and font here; the text comes from the overlay
    // built when the control was created. An empty overlay leaves the plain logo.
    if (!m_overlay.empty() && GetWindowRectInParent(comment, place)) {
      HGDIOBJ oldFont =
          SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(comment, WM_GETFONT, 0, 0)));
      SetTextColor(dc, GetLogoTextColor(GetDataMgr()));
      const int oldMode = SetBkMode(dc, TRANSPARENT);
      // Prefix handling is left on, so the doubled "&" of the comment is drawn as one.
      DrawTextW(dc, m_overlay.c_str(), static_cast<int>(m_overlay.size()), &place,
                DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
      SetBkMode(dc, oldMode);
      SelectObject(dc, oldFont);
    }
  }
  // Ends the painting even if no device context came back. The font and mode were restored before
  // this, while the context was still valid.
  EndPaint(logo, &paint);
  return 1;
}

// --- The web site
// ------------------------------------------------------------------------------------

int CActionBitmap_Corporation::OnInitDone() {
  const int answer = CBitmapCtrl::Update() ? 1 : 0;
  std::vector<std::string> values;
  // The keyword must give two values, the module's name and the bitmap's decimal number. Otherwise
  // the control keeps its size.
  if (FAILED(GetDataMgr()->GetFeatureKeywordValue(GetFeatureName(), "*Bitmap:", values)) ||
      values.size() < 2)
    return answer;
  char* end = nullptr;
  const unsigned long id = std::strtoul(values[1].c_str(), &end, 10);
  // Rejects text without digits, zero, and numbers beyond the 16 bits that an integer resource id
  // can hold.
  if (end == values[1].c_str() || id == 0 || id > 0xFFFF) return answer;
  HMODULE module =
      GetDataMgr()->FindResourceModule(Utf8ToWide(values[0]), static_cast<int>(id), RT_BITMAP);
  HBITMAP picture = LoadPicture(module, static_cast<uint32_t>(id));
  BITMAP info{};
  // This copy is loaded only to measure it and is deleted below. The window takes the bitmap's
  // size, while the flags make the zero position and the null order handle count for nothing.
  if (picture != nullptr && GetObjectW(picture, sizeof info, &info) != 0 &&
      GetControlWindow() != nullptr)
    SetWindowPos(GetControlWindow(), nullptr, 0, 0, info.bmWidth, info.bmHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
  if (picture != nullptr) DeleteObject(picture);
  return answer;
}

LRESULT CActionBitmap_Corporation::OnClick(CMsgInfo&) {
  OpenMakerWebSite(GetDataMgr());
  return 1;
}

LRESULT CButton_ExecuteWebSite::OnCommand(CMsgInfo&) {
  OpenMakerWebSite(GetDataMgr());
  return 1;
}

// --- The factory's rows --------------------------------------------------------------------------

CCtrlBase* CreateAboutControl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                              const std::string& name, const std::string& templateName) {
  // Names in the text table are tried first, then the single controls. The caller receives a newly
  // allocated object, to which this function keeps no reference.
  for (const AboutTextRow& row : kAboutTextRows)
    if (name == row.name)
      return new CStaticText_VersionInfo(owner, data, dialog, name, templateName);
  if (name == "BTN_D029_ExecuteWebSite")
    return new CButton_ExecuteWebSite(owner, data, dialog, name, templateName);
  if (name == "BMP_D029_CORPORATELOGO2")
    return new CActionBitmap_Corporation(owner, data, dialog, name);
  if (name == "BMP_D029_CORPORATELOGO") {
    std::u16string comment;
    // The comment is fixed at creation, with its "&" already doubled, and is moved into the logo
    // control for painting.
    BuildCommentText(data, comment);
    return new CBitmapCtrl_CorporationLogo(owner, data, dialog, name, std::move(comment));
  }
  // Tells the caller that the name belongs to none of the controls made here.
  return nullptr;
}

}  // namespace Qvpf
