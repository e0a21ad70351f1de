// pf/ui/src/watermark/headerfooter.cpp - HeaderFooterGenerator, the header/footer of PCL jobs
// The block is built from the settings at the start of the document and drawn back per
// page from what the rendering plug-in holds; when the plug-in holds none, the generator's
// own block or the spooler's job stands in.
#include "qvui/watermark/headerfooter.h"

#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/reshandler.h"
#include "qvpf/vnf_desc.h"
#include "qvui/entry/docevent_entry.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"
#include "win/text.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

namespace Qvpf {
namespace {

// Builds the header and footer texts of a print job and draws them on a page. BuildBlock gathers
// the texts from settings, login and clock into m_block, and SetDocumentName has to come before it
// for the document name to be taken up. DrawPage prefers the block returned by the device escape
// and otherwise asks BuildBlockFromJob, which reuses m_block or fills it from the spooler's job.
// The serialised block has fixed offsets, so its writer and reader must change together. Six
// items, in one fixed order, index the setting tables, the positions and the drawn texts.
constexpr const char* kToPrint[6] = {"HFUserNameToPrint",   "HFUserIDToPrint", "HFDocNameToPrint",
                                     "HFPageNumberToPrint", "HFDateToPrint",   "HFTimeToPrint"};
// Must keep the order of kToPrint, since one index picks the switch, the place and the text of an
// item.
constexpr const char* kPosition[6] = {"HFUserNamePosition", "HFUserIDPosition",
                                      "HFDocNamePosition",  "HFPageNumberPosition",
                                      "HFDatePosition",     "HFTimePosition"};

// One table serves places, owner-name choices and account modes, so a code has meaning only
// together with the setting it was read from: 0 is both "UseLoginName" and "Administrator". In the
// place codes the high byte is the column, 1 left to 3 right, and the low byte the edge, 1 top or
// 3 bottom.
struct OptionCode {
  const char* option;
  int16_t code;
};
constexpr OptionCode kOptionCodes[] = {
    {"LeftTop", 0x101},
    {"Top", 0x201},
    {"RightTop", 0x301},
    {"LeftBottom", 0x103},
    {"Bottom", 0x203},
    {"RightBottom", 0x303},
    {"UseLoginName", 0},
    {"EnterOwnerName", 1},
    {"NotUse", 2},
    {"UseLoginNameANDIPAddress", 3},
    {"OwnerNameANDIPAddressForAdministrator", 4},
    {"OwnerNameForUser", 5},
    {"OwnerNameAndIPAddressForUser", 6},
    {"OwnerNameForAllUser", 7},
    {"Administrator", 0},
    {"User", 1},
};

// A COLORREF holds blue, green and red from the high byte down, so 0x0033FF is red 0xFF, green
// 0x33 and blue 0.
struct NamedColor {
  const char* option;
  COLORREF color;
};
constexpr NamedColor kColors[] = {
    {"Black", 0x000000}, {"Red", 0x0033FF},  {"Orange", 0x3399FF}, {"Yellow", 0x00CCFF},
    {"Green", 0x658963}, {"Blue", 0xCC6633}, {"Purple", 0x93518D},
};

// Cuts the text to leave room for the terminator and clears the rest of the field, so nothing of a
// longer earlier text remains to be serialised by PutText.
template <size_t N>
void SetText(char16_t (&field)[N], const std::u16string& text) {
  const size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.begin(), n, field);
  std::fill(field + n, field + N, u'\0');
}

// Stops at the first zero or at the end of the array, so a field without a terminator is still
// read within its bounds.
template <size_t N>
std::u16string TextOf(const char16_t (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return std::u16string(field, n);
}

// Writes the whole array, low byte first, and therefore takes 2 * N bytes at out whatever the
// length of the text.
template <size_t N>
void PutText(uint8_t* out, const char16_t (&field)[N]) {
  for (size_t i = 0; i < N; ++i) {
    out[2 * i] = static_cast<uint8_t>(field[i]);
    out[2 * i + 1] = static_cast<uint8_t>(field[i] >> 8);
  }
}

template <size_t N>
void GetText(const uint8_t* in, char16_t (&field)[N]) {
  for (size_t i = 0; i < N; ++i) field[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
  // The bytes may come from the driver without a terminator, so the last character is given up to
  // guarantee one.
  field[N - 1] = 0;
}

std::u16string Decimal(unsigned v, int digits) {
  std::u16string s;
  // The loop runs at least once so that 0 gives "0". Padding only lengthens: 7 with two digits
  // gives "07", while 2024 with two digits stays "2024".
  do {
    s.insert(s.begin(), static_cast<char16_t>(u'0' + v % 10));
    v /= 10;
  } while (v != 0);
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), u'0');
  return s;
}

/// Positional formatting: "%<n>d" argument n as a number, "%<n>s" as text, "%%" one "%";
/// at most \p limit characters, a piece that does not fit left out whole.
std::u16string FormatPositional(const std::u16string& format, const std::u16string* args,
                                size_t count, size_t limit) {
  std::u16string out;
  const auto add = [&](const std::u16string& piece) {
    // A piece that is too long is skipped without ending the loop, so a shorter one after it can
    // still be added.
    if (out.size() + piece.size() <= limit) out += piece;
  };
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') {
      add(std::u16string(1, format[i]));
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == u'%') {
      add(u"%");
      ++i;
      continue;
    }
    if (i + 2 < format.size() && format[i + 1] >= u'1' && format[i + 1] <= u'9' &&
        (format[i + 2] == u'd' || format[i + 2] == u's')) {
      const size_t n = static_cast<size_t>(format[i + 1] - u'1');
      // The arguments are already text, so "d" and "s" insert them alike. A number beyond count
      // adds nothing, but its three characters are still consumed.
      if (n < count) add(args[n]);
      i += 2;
      continue;
    }
    // A "%" that starts no known sequence is kept as a character, and what follows it is copied as
    // ordinary text.
    add(u"%");
  }
  return out;
}

/// LOCALE_IDATE of the user's locale; 2 when it cannot be read.
int DateOrder() {
  DWORD number = 0;
  // With LOCALE_RETURN_NUMBER the value is written as a DWORD into the text buffer, whose size is
  // still counted in WCHARs, here 2.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE | LOCALE_RETURN_NUMBER,
                     reinterpret_cast<LPWSTR>(&number), sizeof number / sizeof(WCHAR)) == 0)
    return 2;
  return number > 2 ? 2 : static_cast<int>(number);
}

std::u16string TimeText(unsigned hour, unsigned minute) {
  return Decimal(hour, 2) + u":" + Decimal(minute, 2);
}

// Counts the ideographic space as blank too; an empty string is also blank.
bool Blank(const std::u16string& s) {
  return std::all_of(s.begin(), s.end(), [](char16_t c) { return c == u' ' || c == u'\x3000'; });
}

// ExtEscape returns a positive value on success, 0 for an escape the driver does not implement and
// a negative value on error, hence the tests against 1 in the callers.
int Escape(HDC dc, int code, const void* in, int inSize, void* out, int outSize) {
  return ExtEscape(dc, code, inSize, static_cast<LPCSTR>(in), outSize, static_cast<LPSTR>(out));
}

bool HeaderMode(HDC dc, int32_t mode) {
  uint8_t in[4] = {static_cast<uint8_t>(mode), 0, 0, 0};
  uint8_t out[4] = {};
  return Escape(dc, kEscGetSetHeaderModeCode, in, 4, out, 4) >= 1;
}

// Leaves page unchanged on failure, so callers must look at the result before using it.
bool PageNumber(HDC dc, uint16_t& page) {
  uint8_t out[4] = {};
  if (Escape(dc, kEscGetHeaderFooterPageCode, nullptr, 0, out, 4) < 1) return false;
  page = static_cast<uint16_t>(out[0] | (out[1] << 8));
  return true;
}

struct FontSearch {
  std::u16string face;
  LOGFONTW found{};
  bool ok = false;
};

// Font enumeration callback: returning 0 ends the enumeration at the first exact, case-sensitive
// match of the face name, and 1 asks for the next font.
int FindFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM param) {
  auto* search = reinterpret_cast<FontSearch*>(param);
  if (lf != nullptr && std::u16string(lf->lfFaceName) == search->face) {
    search->found = *lf;
    search->ok = true;
    return 0;
  }
  return 1;
}

}  // namespace

// Fixed little-endian layout: flag at 0, six positions from 4, then the texts, with the page
// number at 732 between document name and date. Each offset is the previous one plus the field's
// size: the user name runs from 16 to 144, which is 128 bytes or 64 characters. Changing an array
// length moves everything behind it, here and in ReadHeaderFooterBlock.
void WriteHeaderFooterBlock(const HeaderFooterBlock& block, uint8_t out[kHeaderFooterBlockBytes]) {
  std::memset(out, 0, kHeaderFooterBlockBytes);
  const auto flag = static_cast<uint32_t>(block.printFlag);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(flag >> (8 * i));
  for (int i = 0; i < 6; ++i) {
    const auto p = static_cast<uint16_t>(block.positions[i]);
    out[4 + 2 * i] = static_cast<uint8_t>(p);
    out[5 + 2 * i] = static_cast<uint8_t>(p >> 8);
  }
  PutText(out + 16, block.userName);
  PutText(out + 144, block.userId);
  PutText(out + 210, block.documentName);
  out[732] = static_cast<uint8_t>(block.pageNumber);
  out[733] = static_cast<uint8_t>(block.pageNumber >> 8);
  PutText(out + 734, block.date);
  PutText(out + 756, block.time);
}

HeaderFooterBlock ReadHeaderFooterBlock(std::span<const uint8_t> bytes) {
  HeaderFooterBlock block;
  // Too few bytes give a default block instead of a partly filled one.
  if (bytes.size() < kHeaderFooterBlockBytes) return block;
  const uint8_t* in = bytes.data();
  block.printFlag = static_cast<int32_t>(static_cast<uint32_t>(in[0]) | (uint32_t{in[1]} << 8) |
                                         (uint32_t{in[2]} << 16) | (uint32_t{in[3]} << 24));
  // The cast back to int16_t restores the sign, so the bytes FF FF become -1, the mark of an item
  // that is not drawn.
  for (int i = 0; i < 6; ++i)
    block.positions[i] = static_cast<int16_t>(in[4 + 2 * i] | (in[5 + 2 * i] << 8));
  GetText(in + 16, block.userName);
  GetText(in + 144, block.userId);
  GetText(in + 210, block.documentName);
  block.pageNumber = static_cast<uint16_t>(in[732] | (in[733] << 8));
  GetText(in + 734, block.date);
  GetText(in + 756, block.time);
  return block;
}

// Leaves code untouched for an unknown option. Callers set it to -1 beforehand and test the
// result.
bool HeaderFooterOptionCode(const std::string& option, int16_t& code) {
  for (const OptionCode& c : kOptionCodes)
    if (option == c.option) {
      code = c.code;
      return true;
    }
  return false;
}

std::u16string FormatPageNumber(const std::u16string& format, unsigned number) {
  // Replaces the first "%d" alone: "Page %d" with 12 gives "Page 12". A format without it is
  // returned as it is, and no printf-style function sees the resource text.
  const size_t at = format.find(u"%d");
  if (at == std::u16string::npos) return format;
  return format.substr(0, at) + Decimal(number, 1) + format.substr(at + 2);
}

std::u16string FormatHeaderFooterDate(int order, unsigned year, unsigned month, unsigned day) {
  // Indexed by the locale's date order. For 5 March 2024, order 0 gives "03/05/2024", 1 gives
  // "05/03/2024" and 2 gives "2024/03/05", each filling the limit of 10 characters exactly.
  static const char16_t* const kOrders[3] = {u"%2s/%3s/%1d", u"%3s/%2s/%1d", u"%1d/%2s/%3s"};
  const std::u16string args[3] = {Decimal(year, 1), Decimal(month, 2), Decimal(day, 2)};
  return FormatPositional(kOrders[std::clamp(order, 0, 2)], args, 3, 10);
}

bool HeaderFooterLoginName(std::u16string& name) {
  name.clear();
  WCHAR buffer[257] = {};
  DWORD size = 257;
  bool obtained = false;
  if (GetUserNameW(buffer, &size)) {
    name = buffer;
    // Under the SYSTEM account the name says nothing about the person printing, so the Winlogon
    // default user is tried next.
    obtained = name != u"SYSTEM";
  }
  if (!obtained) {
    name.clear();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0, KEY_READ,
                      &key) == ERROR_SUCCESS) {
      DWORD type = 0, bytes = 0;
      // The first query asks for type and size alone, so that values of another type or above 1024
      // bytes are passed over before anything is allocated.
      if (RegQueryValueExW(key, u"DefaultUserName", nullptr, &type, nullptr, &bytes) ==
              ERROR_SUCCESS &&
          bytes <= 1024 && type == REG_SZ) {
        // Registry strings need not be terminated. The extra zeroed character ends the text in any
        // case: 10 bytes give 6 characters, the last one untouched by the query.
        std::vector<WCHAR> value(bytes / 2 + 1, 0);
        if (RegQueryValueExW(key, u"DefaultUserName", nullptr, &type,
                             reinterpret_cast<LPBYTE>(value.data()), &bytes) == ERROR_SUCCESS) {
          name = value.data();
          obtained = true;
        }
      }
      RegCloseKey(key);
    }
  }
  if (!obtained) {
    name.clear();
    return false;
  }
  // A name of nothing but spaces counts as obtained and is replaced; false is returned only when
  // neither source gave a name.
  if (Blank(name)) name = u"UnknownUser";
  return true;
}

// Limits the text by its length in the ANSI code page without splitting a character. With two-byte
// characters and a limit of 5, two of them are kept and the fifth byte stays unused. The result is
// converted back from that code page, so a character it lacks returns as the substitute.
std::u16string CutAnsi(const std::u16string& text, size_t bytes) {
  std::string ansi;
  for (size_t i = 0; i < text.size();) {
    // A surrogate pair is one character.
    const size_t units =
        text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() ? size_t{2} : size_t{1};
    char piece[8] = {};
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data() + i, static_cast<int>(units), piece,
                                      sizeof piece, nullptr, nullptr);
    // Stops at the first character that does not fit or convert; later, shorter ones are not
    // tried, so the result is a plain prefix.
    if (n <= 0 || ansi.size() + static_cast<size_t>(n) > bytes) break;
    ansi.append(piece, static_cast<size_t>(n));
    i += units;
  }
  if (ansi.empty()) return {};
  std::u16string back(ansi.size() + 1, u'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                    back.data(), static_cast<int>(back.size()));
  back.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return back;
}

// The pointers and the printer handle are stored as given and used by later calls, so they must
// stay valid as long as the generator is in use.
HeaderFooterGenerator::HeaderFooterGenerator(IDeviceModelMgr* manager,
                                             CDeviceDescription_PlugIn* description,
                                             DEVMODEW* devmode, HANDLE printer)
    : m_manager(manager), m_description(description), m_devmode(devmode), m_printer(printer) {}

void HeaderFooterGenerator::SetDocumentName(const std::u16string& name) {
  m_documentName = name.substr(0, 260);
}

bool HeaderFooterGenerator::On(const char* feature) const {
  return SettingEquals(m_manager, feature, "On");
}

// True means that the settings name a source for the owner name, not that there is text: an
// unreadable source gives true with empty text. A popup name wins over an entered one, and an
// account mode other than "Administrator" is handled as a user.
bool HeaderFooterGenerator::ChosenOwnerName(std::u16string& text) const {
  const char* source = nullptr;
  if (SettingEquals(m_manager, "AccountMode", "Administrator")) {
    if (On("AccountPopup_Admin"))
      source = "JobOwnerName_Popup";
    else if (SettingEquals(m_manager, "SpecifyJobOwnerName_Admin", "EnterName"))
      source = "JobOwnerName_Admin";
  } else if (On("AccountPopup_User")) {
    source = "JobOwnerName_Popup";
  } else if (SettingEquals(m_manager, "SpecifyJobOwnerName_User", "EnterName")) {
    source = "JobOwnerName_User";
  }
  if (source == nullptr) return false;
  if (m_manager == nullptr || FAILED(m_manager->GetOptionWide(source, text))) text.clear();
  return true;
}

void HeaderFooterGenerator::BuildBlock() {
  HeaderFooterBlock& b = m_block;
  std::u16string login;
  const bool haveLogin = HeaderFooterLoginName(login);
  const bool on[6] = {On(kToPrint[0]), On(kToPrint[1]), On(kToPrint[2]),
                      On(kToPrint[3]), On(kToPrint[4]), On(kToPrint[5])};
  // login is empty when no name was obtained, so the field is then cleared as well.
  SetText(b.userName, on[kHfUserName] ? CutAnsi(login, 63) : std::u16string());
  if (!on[kHfUserId]) {
    SetText(b.userId, u"");
  } else if (::IsModelKeywordTrue(m_manager, "CapSupport_TQR")) {
    std::u16string chosen;
    const bool applies = ChosenOwnerName(chosen);
    // An owner name that applies but is empty gives way to the login name, and is used itself only
    // when there is no login either.
    if (applies && !chosen.empty())
      SetText(b.userId, CutAnsi(chosen, 32));
    else if (haveLogin)
      SetText(b.userId, CutAnsi(login, 32));
    else if (applies)
      SetText(b.userId, chosen);
  } else {
    WCHAR computer[256] = {};
    DWORD size = 256;
    const std::u16string host = GetComputerNameW(computer, &size) ? std::u16string(computer)
                                                                  : std::u16string(u"UnkownHost");
    // Here the ID is login and host joined by a backslash, and the limit of 32 bytes covers both,
    // so a long login pushes out the host.
    SetText(b.userId, CutAnsi((haveLogin ? login : std::u16string()) + u"\\" + host, 32));
  }
  if (!on[kHfDocumentName])
    SetText(b.documentName, u"");
  else if (!m_documentName.empty())
    SetText(b.documentName, m_documentName);
  if (on[kHfDate] || on[kHfTime]) {
    // The clock is read once for both fields, so date and time cannot fall on different sides of
    // midnight.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (on[kHfDate])
      SetText(b.date, FormatHeaderFooterDate(DateOrder(), now.wYear, now.wMonth, now.wDay));
    if (on[kHfTime]) SetText(b.time, TimeText(now.wHour, now.wMinute));
  }
  if (!on[kHfDate]) SetText(b.date, u"");
  if (!on[kHfTime]) SetText(b.time, u"");
  // Date, time and page number count as soon as they are switched on, the names only if they have
  // text. BuildBlockFromJob takes a flag of 0 as a sign to go to the spooler.
  b.printFlag = on[kHfDate] || on[kHfTime] || on[kHfPageNumber] || b.userName[0] != 0 ||
                        b.userId[0] != 0 || b.documentName[0] != 0
                    ? 1
                    : 0;
}

// Writes only the places of items that are switched on and have a known option. Others keep their
// value, so the caller resets the positions to -1 first.
void HeaderFooterGenerator::FillPositions(HeaderFooterBlock& block, bool fromSettings) const {
  for (int i = 0; i < 6; ++i) {
    if (!fromSettings || !On(kToPrint[i])) continue;
    std::string option;
    int16_t code = -1;
    if (m_manager != nullptr && SUCCEEDED(m_manager->GetOptionString(kPosition[i], option)) &&
        HeaderFooterOptionCode(option, code))
      block.positions[i] = code;
  }
}

bool HeaderFooterGenerator::BuildBlockFromJob(HDC dc, HeaderFooterBlock& out) {
  if (m_block.printFlag != 0) {
    // Built at the start of the document: the page number is fresh, and the places come
    // from their settings, as they do for a block made from the job.
    std::fill(std::begin(m_block.positions), std::end(m_block.positions), int16_t{-1});
    FillPositions(m_block, true);
    uint16_t page = 0;
    if (PageNumber(dc, page))
      m_block.pageNumber = page;
    else
      m_block.positions[kHfPageNumber] = -1;
    out = m_block;
    return true;
  }
  uint8_t idBytes[4] = {};
  if (Escape(dc, kEscGetJobIdCode, nullptr, 0, idBytes, 4) < 1) return false;
  const DWORD jobId = static_cast<DWORD>(idBytes[0] | (idBytes[1] << 8) | (idBytes[2] << 16) |
                                         (static_cast<uint32_t>(idBytes[3]) << 24));
  // Job ID 0 stands for no job, and there is then nothing to ask the spooler for.
  if (jobId == 0) return false;
  DWORD needed = 0;
  // Called without a buffer to learn the size. The structure is followed by the strings it points
  // to, so needed is usually larger than JOB_INFO_1W itself.
  GetJobW(m_printer, jobId, 1, nullptr, 0, &needed);
  if (needed < sizeof(JOB_INFO_1W)) return false;
  // GMEM_FIXED makes the handle the address itself, so it needs no lock. The job's strings lie in
  // this block, which therefore stays allocated until the last of them is copied.
  HGLOBAL memory = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, needed);
  if (memory == nullptr) return false;
  auto* job = static_cast<JOB_INFO_1W*>(static_cast<void*>(memory));
  if (!GetJobW(m_printer, jobId, 1, reinterpret_cast<LPBYTE>(job), needed, &needed)) {
    GlobalFree(memory);
    return false;
  }
  const auto text = [](LPWSTR s) { return s != nullptr ? std::u16string(s) : std::u16string(); };
  // b is m_block itself, so a block filled here with its flag set is reused for the next page,
  // where just the places and the page number are renewed.
  HeaderFooterBlock& b = m_block;
  b = HeaderFooterBlock{};
  std::fill(std::begin(b.positions), std::end(b.positions), int16_t{-1});
  const auto position = [&](int i) {
    std::string option;
    int16_t code = -1;
    if (m_manager != nullptr && SUCCEEDED(m_manager->GetOptionString(kPosition[i], option)) &&
        HeaderFooterOptionCode(option, code))
      b.positions[i] = code;
    // Set even if the place is unknown; the item then keeps position -1 and is not drawn.
    b.printFlag = 1;
  };
  const std::u16string user = text(job->pUserName);
  if (On(kToPrint[kHfUserName])) {
    SetText(b.userName, CutAnsi(user, 63));
    position(kHfUserName);
  }
  if (On(kToPrint[kHfUserId])) {
    std::u16string id;
    if (::IsModelKeywordTrue(m_manager, "CapSupport_TQR")) {
      if (!ChosenOwnerName(id)) id = user;
    } else {
      std::string mode;
      int16_t modeCode = -1, kind = -1;
      // The chain also fills modeCode, which userMode reads below, so the order of the two
      // matters. Codes 0 and 1 are the administrator and user entries of kOptionCodes.
      const bool admin = m_manager != nullptr &&
                         SUCCEEDED(m_manager->GetOptionString("AccountMode", mode)) &&
                         HeaderFooterOptionCode(mode, modeCode) && modeCode == 0;
      const bool userMode = modeCode == 1;
      std::string specify;
      const char* source = nullptr;
      if ((admin || userMode) && m_manager != nullptr &&
          SUCCEEDED(m_manager->GetOptionString(
              admin ? "SpecifyJobOwnerName_Admin" : "SpecifyJobOwnerName_User", specify)) &&
          HeaderFooterOptionCode(specify, kind) && kind == 7)
        source = admin ? "JobOwnerName_Admin" : "JobOwnerName_User";
      if (source == nullptr || FAILED(m_manager->GetOptionWide(source, id)))
        id = user + u"\\" + text(job->pMachineName);
    }
    SetText(b.userId, CutAnsi(id, 32));
    position(kHfUserId);
  }
  if (On(kToPrint[kHfDocumentName])) {
    SetText(b.documentName, text(job->pDocument).substr(0, 260));
    position(kHfDocumentName);
  }
  if (On(kToPrint[kHfPageNumber])) {
    uint16_t page = 0;
    if (PageNumber(dc, page)) {
      b.pageNumber = page;
      position(kHfPageNumber);
    }
  }
  if (On(kToPrint[kHfDate]) || On(kToPrint[kHfTime])) {
    // The submission time is UTC.
    FILETIME utc{}, local{};
    // Starts as the UTC value and keeps it if the conversion to local time fails.
    SYSTEMTIME t = job->Submitted;
    if (SystemTimeToFileTime(&job->Submitted, &utc) && FileTimeToLocalFileTime(&utc, &local))
      FileTimeToSystemTime(&local, &t);
    if (On(kToPrint[kHfDate])) {
      SetText(b.date, FormatHeaderFooterDate(DateOrder(), t.wYear, t.wMonth, t.wDay));
      position(kHfDate);
    }
    if (On(kToPrint[kHfTime])) {
      SetText(b.time, TimeText(t.wHour, t.wMinute));
      position(kHfTime);
    }
  }
  out = b;
  GlobalFree(memory);
  return true;
}

bool HeaderFooterGenerator::UiString(UINT id, std::u16string& text) const {
  if (m_description == nullptr) return false;
  CResourceHandler resources(m_description->GetFolder());
  return resources.GetString(m_description, id, &text);
}

std::u16string HeaderFooterGenerator::PageNumberFormat() const {
  std::u16string format;
  // The fallback has 7 characters, so the cut below leaves its "%d" whole.
  if (!UiString(kPageNumberFormatString, format)) format = u"Page %d";
  // The format's buffer holds 10 characters with the terminator.
  return format.substr(0, 9);
}

COLORREF HeaderFooterGenerator::Color() const {
  std::string option;
  if (m_manager != nullptr && SUCCEEDED(m_manager->GetOptionString("HFFontColor", option)))
    for (const NamedColor& c : kColors)
      if (option == c.option) return c.color;
  // Black also stands in for a colour that cannot be read or is not in the table.
  return 0x000000;
}

LOGFONTW HeaderFooterGenerator::Font() const {
  FontSearch search;
  if (m_manager != nullptr) m_manager->GetOptionWide("HFFont", search.face);
  if (!search.face.empty()) {
    HWND desktop = GetDesktopWindow();
    HDC screen = GetDC(desktop);
    if (screen != nullptr) {
      // The callback runs before this call returns, so it may safely write to the search object on
      // the stack.
      EnumFontFamiliesW(screen, search.face.c_str(), FindFamily, reinterpret_cast<LPARAM>(&search));
      ReleaseDC(desktop, screen);
    }
  }
  LOGFONTW lf{};
  if (search.ok) {
    lf = search.found;
  } else {
    const size_t n = std::min<size_t>(search.face.size(), LF_FACESIZE - 1);
    // The structure was zeroed and at most LF_FACESIZE - 1 characters are copied, so the face name
    // stays terminated.
    std::copy_n(search.face.begin(), n, lf.lfFaceName);
    std::u16string charset;
    unsigned value = 0;
    if (UiString(kHeaderFooterCharSetString, charset))
      for (char16_t c : charset) {
        // Reads leading digits up to the first other character; a missing string leaves 0.
        if (c < u'0' || c > u'9') break;
        value = value * 10 + static_cast<unsigned>(c - u'0');
        if (value > 255) break;
      }
    lf.lfCharSet = static_cast<BYTE>(value);
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = 0;
  }
  int32_t points = 0;
  if (m_manager != nullptr) m_manager->GetOptionInt("HFFontSize", points);
  const int resolution = m_devmode != nullptr ? m_devmode->dmPrintQuality : 0;
  // A negative height asks GDI for character height without internal leading. 10 points at 600
  // dots per inch give 10 * 600 / 72, rounded to 83, so -83.
  lf.lfHeight = -MulDiv(points, resolution, 72);
  // Width 0 lets GDI pick the width that suits the height, instead of the one stored with the
  // enumerated font.
  lf.lfWidth = 0;
  if (On("HFFontBold")) lf.lfWeight = FW_BOLD;
  if (On("HFFontItalic")) lf.lfItalic = 1;
  return lf;
}

// Returns 1 when the page is done or has nothing to print, 0 when page information or drawing
// failed, and -1 when no block was obtained or header mode could not be switched on. pageInfo is
// overwritten for booklets with several pages per sheet.
int HeaderFooterGenerator::DrawPage(HDC dc, uint8_t pageInfo[kPageInfoBytes], int pass) {
  const std::u16string format = PageNumberFormat();
  int result = 1;
  HeaderFooterBlock block;
  uint8_t bytes[kHeaderFooterBlockBytes] = {};
  if (Escape(dc, kEscGetHeaderFooterCode, nullptr, 0, bytes, sizeof bytes) >= 1) {
    block = ReadHeaderFooterBlock(bytes);
  } else if (!BuildBlockFromJob(dc, block)) {
    HeaderMode(dc, 0);
    return -1;
  }
  if (block.printFlag == 0) {
    HeaderMode(dc, 0);
    return 1;
  }
  if (!HeaderMode(dc, 1)) {
    // Every way out after this point, as before it, switches header mode off, so that the page's
    // own content is not taken for header text.
    HeaderMode(dc, 0);
    return -1;
  }
  const COLORREF color = Color();
  const LOGFONTW font = Font();
  const bool bookletLayout = SettingEquals(m_manager, "PageLayout", "Booklet");
  const bool bookletFlag = bookletLayout && SettingEquals(m_manager, "MultipleUp", "None");
  std::u16string document = TextOf(block.documentName);
  StripAppNamePrefix(m_manager, document);
  // Same order as block.positions, because the loop below uses one index for both.
  const std::u16string texts[6] = {TextOf(block.userName),
                                   TextOf(block.userId),
                                   document,
                                   FormatPageNumber(format, block.pageNumber),
                                   TextOf(block.date),
                                   TextOf(block.time)};
  const PageDrawContext context{m_manager, m_devmode, 1};
  for (int i = 0; i < 6 && result == 1; ++i) {
    const int16_t position = block.positions[i];
    if (position == -1) continue;
    std::u16string text = texts[i];
    // Items sharing a place are joined into the first of them and marked -1 so they are not drawn
    // again. A user name "user1" and a date both at 0x201 give "user1 : 03/05/2024" in one call.
    for (int j = i + 1; j < 6; ++j) {
      if (block.positions[j] != position) continue;
      block.positions[j] = -1;
      // An empty user ID is dropped without its separator, though its position has already been
      // cleared.
      if (j == kHfUserId && texts[j].empty()) continue;
      text += u" : " + texts[j];
    }
    // Only booklets with several pages per sheet need page information for this pass; otherwise
    // the caller's bytes are used.
    if (bookletLayout && !bookletFlag) {
      uint8_t in[4] = {static_cast<uint8_t>(pass), static_cast<uint8_t>(pass >> 8),
                       static_cast<uint8_t>(pass >> 16), static_cast<uint8_t>(pass >> 24)};
      if (Escape(dc, kEscGetPageInfoCode, in, 4, pageInfo, static_cast<int>(kPageInfoBytes)) < 1) {
        result = 0;
        break;
      }
    }
    const PageInfo info = ReadPageInfo(std::span<const uint8_t>(pageInfo, kPageInfoBytes));
    if (!DrawPageText(context, dc, info, static_cast<uint16_t>(position), font, text, color,
                      kBorderNone, bookletFlag ? 1 : 0))
      result = 0;
  }
  // Also reached after a failed item, since the loop ends by its condition or by break and does
  // not return.
  HeaderMode(dc, 0);
  return result;
}

}  // namespace Qvpf
