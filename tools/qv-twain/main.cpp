// tools/qv-twain/main.cpp - a TWAIN application on the source manager, as a scanning
// program would drive the data source
// Installs the data source with the stand-ins of its outside libraries below the host root,
// then lists the sources, or opens the data source, sets the area, resolution and colour,
// enables it without its dialog and takes one page by native, file or memory transfer into
// a BMP file. --expected writes the stand-in scanner's page over the same area as a PPM,
// to compare the scan with. With --ui the source shows its dialog (owned by a parent
// window of the tool's with --modal) and the tool acts as its user from a script, a line
// at a time: the dialog actions of host/dialog_picture.h ("click ID", "choose ID INDEX",
// "type ID TEXT", "tab N"), "page N" (tab page N shown; the next ids are its controls',
// then the dialog's), "select ID TEXT" (the list entry with that text), "slide ID N" (a
// trackbar's thumb to N) and "shot NAME"
// (NAME.png of the dialog into --pictures). After each line it runs an application's
// loop: every message through MSG_PROCESSEVENT, the source's messages from TWMessage (or
// the DAT_CALLBACK callback with --callback); MSG_XFERREADY takes the page into the BMP
// (the next ones into <out>-2.bmp, ...) and ends it with MSG_ENDXFER, a close request
// disables the source. Each message is printed with the application's state.
//
// --samples writes the data source's reviewed pictures into a folder, each dialog reached as
// a user reaches it, and the preview window under a stand-in of the main dialog (tests/twain
// hold them against tests/fixtures/pictures/twain): the Basic Scanning page on the glass, on
// the feeder and in evaluation mode, and the dialogs it opens.
//
//   qv-twain list
//   qv-twain scan [--mech native|file|memory] [--dpi n] [--grey] [--orientation n]
//                 [--frame l,t,r,b] [--expected <page.ppm>]
//                 [--threshold n]  (the expected page in black and white at threshold n)
//                 [--ui [--modal] [--callback] [--script <file>] [--pictures <dir>]] <out.bmp>
//   qv-twain --samples <folder>

#include "host/dialog_picture.h"
#include "host/messagebox.h"
#include "host/module.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/registry.h"
#include "host/system.h"
#include "host/twain.h"
#include "host/window.h"
#include "qvtwain/data_source.h"
#include "qvtwain/preview_window.h"
#include "qvtwain/scan_exec.h"
#include "qvtwain/transfer_image.h"
#include "qvtwain/user_settings.h"
#include "qvtwain/twain_names.h"
#include "support/preview_parent.h"
#include "win/commctrl.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/twain.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char16_t kSourceFile[] = u"Tarvenic\\TV M318t for Ravelline TQ7140.ds";
constexpr char16_t kSourceFolder[] = u"C:\\Windows\\twain_32\\Tarvenic\\";
constexpr char16_t kTransferFile[] = u"C:\\Users\\User\\Pictures\\qv-twain.bmp";
constexpr char kProduct[] = "TV M318t for Ravelline TQ7140";

int usage() {
  std::fprintf(stderr,
               "usage: qv-twain list\n"
               "       qv-twain scan [--mech native|file|memory] [--dpi n] [--grey]\n"
               "                     [--orientation n] [--frame l,t,r,b] [--expected <page.ppm>]\n"
               "                     [--threshold n]\n"
               "                     [--ui [--modal] [--callback] [--script <file>]\n"
               "                      [--pictures <dir>]] <out.bmp>\n"
               "       qv-twain --samples <folder>\n");
  return 2;
}

bool install() {
  const std::filesystem::path fixtures = std::filesystem::path(QV_FIXTURES_DIR) / "ravelline_tq7140";
  if (host::installTwainSource(QV_TWAIN_SOURCE, kSourceFile,
                               fixtures / "twain" / "tq7140_twain.ds.qvres")
          .empty())
    return false;
  const std::u16string folder = kSourceFolder;
  if (!host::installLibrary(QV_TWAIN_SCANNER, folder + u"tvscan.dll") ||
      !host::installLibrary(QV_TWAIN_OEM, folder + u"tvoem.dll") ||
      !host::installLibrary(QV_TWAIN_FILTER, folder + u"tvfilter.dll") ||
      !host::installLibrary(QV_TWAIN_RESOURCE, folder + u"tvres.dll",
                            fixtures / "twain" / "tvres.dll.qvres"))
    return false;
  // The resource library's pictures lie beside it.
  std::vector<std::filesystem::path> pictures = {fixtures / "tq7140.ico", fixtures / "tq7140_logo.bmp"};
  for (const auto& e : std::filesystem::directory_iterator(fixtures / "twain" / "pictures"))
    pictures.push_back(e.path());
  std::error_code ec;
  for (const auto& picture : pictures)
    std::filesystem::copy_file(picture, host::hostPath(folder + host::fromUtf8(picture.filename().string())),
                               std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

void put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

class App {
 public:
  App() {
    manager_ = LoadLibraryW(u"TWAIN_32.DLL");
    if (manager_ != nullptr)
      dsm_ = reinterpret_cast<DSMENTRYPROC>(GetProcAddress(manager_, "DSM_Entry"));
    id_.Version.MajorNum = 1;
    id_.ProtocolMajor = 2;
    id_.ProtocolMinor = 4;
    id_.SupportedGroups = DG_CONTROL | DG_IMAGE;
    std::strcpy(id_.Manufacturer, "Qv");
    std::strcpy(id_.ProductFamily, "Tools");
    std::strcpy(id_.ProductName, "qv-twain");
  }
  ~App() {
    if (dsm_ != nullptr) dsm_(&id_, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr);
    if (manager_ != nullptr) FreeLibrary(manager_);
  }
  bool ready() const { return dsm_ != nullptr; }
  TW_UINT16 manager(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return dsm_(&id_, nullptr, dg, dat, msg, data);
  }
  TW_UINT16 source(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return dsm_(&id_, &source_, dg, dat, msg, data);
  }
  TW_IDENTITY& sourceId() { return source_; }
  /// The condition code of the source's last failure.
  TW_UINT16 status() {
    TW_STATUS s{};
    source(DG_CONTROL, DAT_STATUS, MSG_GET, &s);
    return s.ConditionCode;
  }
  /// MSG_SET of a one-value capability.
  TW_UINT16 setCap(TW_UINT16 cap, TW_UINT16 type, uint32_t item) {
    HGLOBAL h = GlobalAlloc(GHND, 6);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    p[0] = static_cast<uint8_t>(type), p[1] = static_cast<uint8_t>(type >> 8);
    std::memcpy(p + 2, &item, 4);
    GlobalUnlock(h);
    TW_CAPABILITY c{cap, TWON_ONEVALUE, h};
    TW_UINT16 rc = source(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &c);
    GlobalFree(h);
    return rc;
  }

 private:
  HMODULE manager_ = nullptr;
  DSMENTRYPROC dsm_ = nullptr;
  TW_IDENTITY id_{};
  TW_IDENTITY source_{};
};

TW_FIX32 fix32(double v) {
  auto whole = static_cast<TW_INT32>(v * 65536.0 + 0.5);
  return TW_FIX32{static_cast<TW_INT16>(whole >> 16), static_cast<TW_UINT16>(whole & 0xFFFF)};
}

// A BMP file image of top-down rows in red, green, blue order (or grey).
std::vector<uint8_t> bmpOfRows(const std::vector<uint8_t>& rows, uint32_t width, uint32_t height,
                               uint32_t rowBytes, bool grey) {
  const uint32_t stride = grey ? (width + 3) / 4 * 4 : (3 * width + 3) / 4 * 4;
  const uint32_t palette = grey ? 1024 : 0;
  std::vector<uint8_t> f;
  put(f, 0x4D42, 2);
  put(f, 54 + palette + stride * height, 4);
  put(f, 0, 4);
  put(f, 54 + palette, 4);
  put(f, 40, 4);
  put(f, width, 4);
  put(f, height, 4);
  put(f, 1, 2);
  put(f, grey ? 8 : 24, 2);
  put(f, 0, 4);
  put(f, stride * height, 4);
  put(f, 0, 4);
  put(f, 0, 4);
  put(f, grey ? 256 : 0, 4);
  put(f, grey ? 256 : 0, 4);
  for (uint32_t i = 0; grey && i < 256; ++i) put(f, i * 0x010101u, 4);
  for (uint32_t r = height; r-- > 0;) {
    const uint8_t* row = rows.data() + static_cast<size_t>(r) * rowBytes;
    size_t start = f.size();
    for (uint32_t x = 0; x < width; ++x) {
      if (grey) {
        f.push_back(row[x]);
      } else {
        f.push_back(row[3 * x + 2]), f.push_back(row[3 * x + 1]), f.push_back(row[3 * x]);
      }
    }
    f.resize(start + stride, 0);
  }
  return f;
}

// The area, resolution, colour and orientation of the scan. \returns false when refused.
bool applySettings(App& app, double dpi, bool grey, int orientation, const double frame[4]) {
  TW_IMAGELAYOUT layout{};
  layout.Frame = {fix32(frame[0]), fix32(frame[1]), fix32(frame[2]), fix32(frame[3])};
  TW_UINT32 dpiFix = 0;
  TW_FIX32 d = fix32(dpi);
  std::memcpy(&dpiFix, &d, 4);
  if (app.setCap(ICAP_PIXELTYPE, TWTY_UINT16, grey ? TWPT_GRAY : TWPT_RGB) != TWRC_SUCCESS ||
      app.setCap(ICAP_BITDEPTH, TWTY_UINT16, grey ? 8 : 24) != TWRC_SUCCESS ||
      app.setCap(ICAP_XRESOLUTION, TWTY_FIX32, dpiFix) != TWRC_SUCCESS ||
      app.setCap(ICAP_ORIENTATION, TWTY_UINT16, static_cast<uint32_t>(orientation)) != TWRC_SUCCESS ||
      app.source(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout) != TWRC_SUCCESS) {
    std::fprintf(stderr, "qv-twain: the settings were refused (condition %d)\n", app.status());
    return false;
  }
  return true;
}

// One page by \p mech into the BMP file \p out, ended with MSG_ENDXFER. \returns 0, or 1
// when the transfer failed. \p pending gets the count MSG_ENDXFER leaves.
int transfer(App& app, const std::string& mech, bool grey, const std::string& out,
             TW_INT16& pending) {
  TW_IMAGEINFO info{};
  app.source(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
  std::vector<uint8_t> bmp;
  TW_UINT16 rc = TWRC_FAILURE;
  if (mech == "native") {
    HGLOBAL dib = nullptr;
    rc = app.source(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
    if (rc == TWRC_XFERDONE && dib != nullptr) {
      const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
      const size_t size = GlobalSize(dib);
      uint32_t colours = 0, bits = 0;
      std::memcpy(&bits, p + 14, 2);
      std::memcpy(&colours, p + 32, 4);
      put(bmp, 0x4D42, 2);
      put(bmp, static_cast<uint32_t>(14 + size), 4);
      put(bmp, 0, 4);
      put(bmp, 54 + 4 * colours, 4);
      bmp.insert(bmp.end(), p, p + size);
      GlobalUnlock(dib);
      GlobalFree(dib);
    }
  } else if (mech == "file") {
    TW_SETUPFILEXFER setup{};
    std::strcpy(setup.FileName, "C:\\Users\\User\\Pictures\\qv-twain.bmp");
    setup.Format = TWFF_BMP;
    std::error_code ec;
    std::filesystem::create_directories(host::hostPath(kTransferFile).parent_path(), ec);
    std::filesystem::remove(host::hostPath(kTransferFile), ec);
    app.source(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup);
    rc = app.source(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr);
    std::ifstream in(host::hostPath(kTransferFile), std::ios::binary);
    bmp.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    TW_SETUPMEMXFER setup{};
    app.source(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup);
    std::vector<uint8_t> block(setup.Preferred), rows;
    uint32_t columns = 0, rowBytes = 0, blocks = 0;
    do {
      TW_IMAGEMEMXFER x{};
      x.Memory = {TWMF_APPOWNS | TWMF_POINTER, setup.Preferred, block.data()};
      rc = app.source(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x);
      if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) break;
      columns = x.Columns, rowBytes = x.BytesPerRow, ++blocks;
      rows.insert(rows.end(), block.begin(), block.begin() + x.BytesWritten);
    } while (rc == TWRC_SUCCESS);
    if (rc == TWRC_XFERDONE && rowBytes != 0) {
      bmp = bmpOfRows(rows, columns, static_cast<uint32_t>(rows.size() / rowBytes), rowBytes, grey);
      std::printf("blocks: %u of at most %u bytes\n", blocks, setup.Preferred);
    }
  }
  if (rc != TWRC_XFERDONE || bmp.empty()) {
    std::fprintf(stderr, "qv-twain: the %s transfer failed (return %d, condition %d)\n",
                 mech.c_str(), rc, app.status());
    return 1;
  }
  TW_PENDINGXFERS ended{};
  app.source(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &ended);
  pending = ended.Count;
  std::printf("%s transfer: %d x %d, %d bits, %u bytes\n", mech.c_str(), info.ImageWidth,
              info.ImageLength, info.BitsPerPixel, static_cast<unsigned>(bmp.size()));
  return writeFile(out, bmp) ? 0 : 1;
}

int scan(App& app, const std::string& mech, double dpi, bool grey, int orientation,
         const double frame[4], const std::string& out) {
  if (!applySettings(app, dpi, grey, orientation, frame)) return 1;
  TW_USERINTERFACE ui{FALSE, FALSE, nullptr};
  if (app.source(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) != TWRC_SUCCESS) {
    std::fprintf(stderr, "qv-twain: the source could not be enabled (condition %d)\n", app.status());
    return 1;
  }
  TW_INT16 pending = 0;
  const int result = transfer(app, mech, grey, out, pending);
  app.source(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  return result;
}

// ---- The source's dialog with a scripted user ----

bool writePicture(const std::optional<host::Picture>& picture, const std::filesystem::path& file);
HWND shownDialogWith(int id);

struct UiOptions {
  bool modal = false, callback = false;
  std::string script, pictures;
};

// The source's messages as its callback delivers them, handled by the loop.
std::vector<TW_UINT16>& callbackMessages() {
  static std::vector<TW_UINT16> messages;
  return messages;
}

TW_UINT16 onSourceMessage(pTW_IDENTITY, pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16 msg, TW_MEMREF) {
  callbackMessages().push_back(msg);
  return TWRC_SUCCESS;
}

class UiSession {
 public:
  UiSession(App& app, const std::string& mech, bool grey, std::string out, const UiOptions& o)
      : app_(app), mech_(mech), grey_(grey), out_(std::move(out)), options_(o) {}

  int run() {
    if (options_.callback) {
      TW_CALLBACK cb{reinterpret_cast<TW_MEMREF>(&onSourceMessage), 0, 0};
      if (app_.source(DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &cb) != TWRC_SUCCESS) {
        std::fprintf(stderr, "qv-twain: the callback was refused\n");
        return 1;
      }
    }
    if (options_.modal)
      parent_ = CreateWindowExW(0, u"Static", u"qv-twain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                640, 480, nullptr, nullptr, nullptr, nullptr);
    TW_USERINTERFACE ui{TRUE, static_cast<TW_BOOL>(options_.modal ? 1 : 0), parent_};
    if (app_.source(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) != TWRC_SUCCESS) {
      std::fprintf(stderr, "qv-twain: the source could not be enabled (condition %d)\n", app_.status());
      return 1;
    }
    enabled_ = true;
    std::printf("MSG_ENABLEDS: state 5\n");
    reportParent();
    dialog_ = shownDialogWith(1009);
    if (!loop()) return 1;
    std::string text;
    if (!options_.script.empty()) {
      std::ifstream in(options_.script, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "qv-twain: cannot read %s\n", options_.script.c_str());
        return 1;
      }
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; enabled_ && std::getline(lines, line); ++number) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string why;
      if (!act(line, why)) {
        std::fprintf(stderr, "qv-twain: %s: line %d: %s\n", options_.script.c_str(), number,
                     why.c_str());
        return 2;
      }
      if (!loop()) return 1;
    }
    if (enabled_) disable();
    return failed_ ? 1 : 0;
  }

 private:
  HWND currentPage() const {
    if (page_ < 0 || dialog_ == nullptr) return nullptr;
    TCITEMW item{};
    item.mask = TCIF_PARAM;
    if (SendMessageW(GetDlgItem(dialog_, 1009), TCM_GETITEMW, static_cast<WPARAM>(page_),
                     reinterpret_cast<LPARAM>(&item)) == 0)
      return nullptr;
    return reinterpret_cast<HWND>(item.lParam);
  }

  // The control \p id of the current page, else of the dialog.
  HWND control(int id) const {
    if (HWND p = currentPage())
      if (HWND c = GetDlgItem(p, id)) return c;
    return dialog_ != nullptr ? GetDlgItem(dialog_, id) : nullptr;
  }

  void reportParent() const {
    if (parent_ != nullptr)
      std::printf("parent %s\n", IsWindowEnabled(parent_) ? "enabled" : "disabled");
  }

  static bool readNumber(std::istringstream& words, int& n) {
    std::string w;
    if (!(words >> w)) return false;
    char* end = nullptr;
    const long v = std::strtol(w.c_str(), &end, 10);
    n = static_cast<int>(v);
    return end != nullptr && *end == 0 && v >= 0 && v <= 0xFFFF;
  }

  static std::string rest(std::istringstream& words) {
    std::string r;
    std::getline(words, r);
    const size_t start = r.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : r.substr(start);
  }

  bool act(const std::string& line, std::string& why) {
    std::istringstream words(line);
    std::string verb;
    if (!(words >> verb) || verb[0] == '#') return true;
    if (dialog_ == nullptr) {
      why = "the dialog is not shown";
      return false;
    }
    int n = 0;
    if (verb == "page") {
      if (!readNumber(words, n) || !rest(words).empty()) return (why = "page N", false);
      page_ = n;
      if (currentPage() == nullptr) return (why = "no page " + std::to_string(n), false);
      return host::choose(GetDlgItem(dialog_, 1009), n) || (why = "the tab cannot be reached", false);
    }
    if (verb == "select") {
      if (!readNumber(words, n)) return (why = "select ID TEXT", false);
      const std::u16string wanted = host::fromUtf8(rest(words));
      HWND list = control(n);
      if (list == nullptr) return (why = "no control " + std::to_string(n), false);
      WCHAR cls[32] = {};
      GetClassNameW(list, cls, 32);
      const bool combo = std::u16string(cls) == u"ComboBox";
      const auto index = SendMessageW(list, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                                      static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wanted.c_str()));
      if (index < 0) return (why = "no entry \"" + host::toUtf8(wanted) + "\"", false);
      return host::choose(list, static_cast<int>(index)) || (why = "the list cannot be reached", false);
    }
    // The Image Quality page's slider: "slide ID N" drags a trackbar's thumb to N.
    if (verb == "slide") {
      int position = 0;
      if (!readNumber(words, n) || !readNumber(words, position) || !rest(words).empty())
        return (why = "slide ID N", false);
      HWND bar = control(n);
      if (bar == nullptr) return (why = "no control " + std::to_string(n), false);
      return host::slide(bar, position) || (why = "the slider cannot be reached", false);
    }
    if (verb == "shot") {
      const std::string name = rest(words);
      if (name.empty() || options_.pictures.empty()) return (why = "shot NAME needs --pictures", false);
      std::error_code ec;
      std::filesystem::create_directories(options_.pictures, ec);
      return writePicture(host::renderWindow(dialog_), std::filesystem::path(options_.pictures) / (name + ".png")) ||
             (why = "the picture was not made", false);
    }
    auto actions = host::parseDialogScript(line, &why);
    if (!actions) {
      const size_t colon = why.find(": ");
      if (colon != std::string::npos) why = why.substr(colon + 2);  // our own line number
      return false;
    }
    for (const host::DialogAction& a : *actions) {
      HWND root = dialog_;
      if (HWND p = currentPage(); p != nullptr && a.kind != host::DialogAction::Kind::Tab && GetDlgItem(p, a.id) != nullptr)
        root = p;
      if (!host::actOnDialog(root, false, a, &why)) {
        if (why.empty()) why = "the control cannot be reached";
        return false;
      }
    }
    return true;
  }

  // The application's message loop until nothing is left for it.
  bool loop() {
    for (int rounds = 0; rounds < 100000 && enabled_; ++rounds) {
      MSG m{};
      const bool got = PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE) != FALSE;
      TW_EVENT event{&m, MSG_NULL};
      const TW_UINT16 rc = app_.source(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
      if (got && rc == TWRC_NOTDSEVENT) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      std::vector<TW_UINT16> messages;
      messages.swap(callbackMessages());
      if (event.TWMessage != MSG_NULL) messages.push_back(event.TWMessage);
      for (TW_UINT16 msg : messages)
        if (!handle(msg)) return false;
      if (!got && messages.empty()) break;
    }
    host::pump();
    return true;
  }

  bool handle(TW_UINT16 msg) {
    if (msg == MSG_XFERREADY) {
      std::printf("%s: state 6\n", MsgName(msg).c_str());
      std::string out = out_;
      if (++scans_ > 1) {
        const auto dot = out.rfind('.');
        out = out.substr(0, dot) + "-" + std::to_string(scans_) + (dot == std::string::npos ? "" : out.substr(dot));
      }
      TW_INT16 pending = 0;
      if (transfer(app_, mech_, grey_, out, pending) != 0) failed_ = true;
      std::printf("MSG_ENDXFER: state %d\n", pending == 0 ? 5 : 6);
      return true;
    }
    if (msg == MSG_CLOSEDSREQ || msg == MSG_CLOSEDSOK) {
      std::printf("%s\n", MsgName(msg).c_str());
      disable();
    }
    return true;
  }

  void disable() {
    TW_USERINTERFACE ui{TRUE, FALSE, parent_};
    const TW_UINT16 rc = app_.source(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    enabled_ = false;
    dialog_ = nullptr;
    if (rc != TWRC_SUCCESS) failed_ = true;
    std::printf("MSG_DISABLEDS: state 4\n");
    reportParent();
  }

  App& app_;
  std::string mech_;
  bool grey_;
  std::string out_;
  UiOptions options_;
  HWND parent_ = nullptr, dialog_ = nullptr;
  int page_ = -1, scans_ = 0;
  bool enabled_ = false, failed_ = false;
};

// The stand-in's page over the frame at \p dpi, as the scanner delivers it.
// With \p threshold (1-255) the page in black and white as a line-art scan delivers it:
// white where its grey is at least the threshold.
bool writeExpected(const std::string& path, double dpi, bool grey, const double frame[4],
                   int threshold = 0) {
  if (threshold > 0) grey = true;
  const auto x0 = static_cast<long>((frame[0] + 1e-10) * dpi), y0 = static_cast<long>((frame[1] + 1e-10) * dpi);
  const auto w = static_cast<long>((frame[2] - frame[0] + 1e-10) * dpi);
  const auto h = static_cast<long>((frame[3] - frame[1] + 1e-10) * dpi);
  std::ostringstream head;
  head << (grey ? "P5\n" : "P6\n") << w << " " << h << "\n255\n";
  std::string text = head.str();
  std::vector<uint8_t> out(text.begin(), text.end());
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x) {
      uint8_t rgb[3];
      host::twainTestPagePixel(static_cast<double>(x0 + x) / dpi, static_cast<double>(y0 + y) / dpi, rgb);
      const auto level = static_cast<uint8_t>((rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000);
      if (threshold > 0)
        out.push_back(level >= threshold ? 255 : 0);
      else if (grey)
        out.push_back(level);
      else
        out.insert(out.end(), rgb, rgb + 3);
    }
  return writeFile(path, out);
}

// ---- The reviewed pictures ----

constexpr char16_t kGuideFile[] = u"C:\\Program Files\\Tarvenic\\TQ7140 Scanner\\TQ7140 User Guide.chm";

// A fresh host with the data source installed, its fonts and an application on the manager.
bool freshSession(App*& app, bool reset = true) {
  if (reset) {
    host::resetAll();
    host::setFontFamilies(host::systemFontFamilies());
    if (!install()) return false;
  }
  app = new App;
  HWND parent = nullptr;
  if (!app->ready() || app->manager(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent) != TWRC_SUCCESS)
    return false;
  std::strcpy(app->sourceId().ProductName, kProduct);
  return app->manager(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &app->sourceId()) == TWRC_SUCCESS;
}

void endSession(App*& app) {
  if (app != nullptr) app->manager(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &app->sourceId());
  delete app;
  app = nullptr;
}

// The shown top-level dialog that holds control \p id.
HWND shownDialogWith(int id) {
  for (HWND w = FindWindowExW(nullptr, nullptr, u"#32770", nullptr); w != nullptr;
       w = FindWindowExW(nullptr, w, u"#32770", nullptr))
    if (IsWindowVisible(w) && GetDlgItem(w, id) != nullptr) return w;
  return nullptr;
}

// The password field on the Settings dialog's page.
HWND passwordField(HWND settings) {
  TCITEMW item{};
  item.mask = TCIF_PARAM;
  SendMessageW(GetDlgItem(settings, 61000), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return GetDlgItem(reinterpret_cast<HWND>(item.lParam), 61004);
}

bool writePicture(const std::optional<host::Picture>& picture, const std::filesystem::path& file) {
  if (!picture || !host::writePng(*picture, file)) {
    std::fprintf(stderr, "qv-twain: %s was not made\n", file.string().c_str());
    return false;
  }
  std::printf("%s\n", file.string().c_str());
  return true;
}

const double kInch[4] = {0, 0, 1, 1};
const double kFrame[4] = {1, 1, 3, 2.5};

// A scan the scanner refuses for its password: Yes to the question, the password typed
// into the Settings dialog, which is taken before OK.
bool settingsPicture(const std::filesystem::path& dir) {
  App* app = nullptr;
  bool ok = freshSession(app);
  std::optional<host::Picture> picture;
  if (ok) {
    auto& scan = host::twainOutside().device.scan;
    scan.checkPassword = true;
    scan.expectedPassword = u"right";
    host::queueMessageBoxAnswer(IDYES);
    host::scriptDialog(u"#60929", [&](HWND d) {
      host::type(passwordField(d), u"right");
      picture = host::renderWindow(d);
      host::click(GetDlgItem(d, IDOK));
    });
    ok = ::scan(*app, "native", 150, false, 0, kInch, (dir / "scan.bmp").string()) == 0;
  }
  endSession(app);
  std::error_code ec;
  std::filesystem::remove(dir / "scan.bmp", ec);
  return ok && writePicture(picture, dir / "twain_settings.png");
}

// Runs \p scene on the data source's own code in this process on the installed source: the
// session attached with the source's module and opened for an application. \returns
// whether the session could be opened.
bool inSession(const std::function<void(CDataSource&)>& scene) {
  HMODULE module = LoadLibraryExW((std::u16string(kSourceFolder) + u"TV M318t for Ravelline TQ7140.ds").c_str(),
                                  nullptr, LOAD_LIBRARY_AS_DATAFILE);
  bool opened = false;
  if (module != nullptr && DsProcessAttach(module) && TheDataSource() != nullptr) {
    TW_IDENTITY app{}, id{};
    app.Id = 1;
    app.ProtocolMajor = 2;
    app.ProtocolMinor = 4;
    id.Id = 1000;
    opened = DsEntry(&app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &id) == TWRC_SUCCESS;
    if (opened) scene(*TheDataSource());
  }
  DsProcessDetach();
  if (module != nullptr) FreeLibrary(module);
  return opened;
}

// A document jam at the start of a scan with the user guide installed. No triplet reaches
// a device message while the source shows no user interface, so this one runs the data
// source's own code, as its main dialog's Scan button will, with its user interface on.
bool deviceErrorPicture(const std::filesystem::path& dir) {
  host::resetAll();
  host::setFontFamilies(host::systemFontFamilies());
  if (!install()) return false;
  host::setRegString(HKEY_LOCAL_MACHINE, host::twainOutside().oem.guideKey, u"GUIDEPATH", kGuideFile);
  host::twainOutside().device.scan.startResults = {0x25300};
  std::optional<host::Picture> picture;
  inSession([&](CDataSource& ds) {
    ds.ShowUI = 1;
    ds.sizeCheckFlag = 2;
    host::scriptDialog(u"#120", [&](HWND d) {
      picture = host::renderWindow(d);
      host::click(GetDlgItem(d, IDOK));
    });
    TW_UINT16 rc = 0;
    BYTE* image = nullptr;
    ScanImageToHandle(ds, rc, image);
    if (image != nullptr) GlobalFree(image);
    ResetScanDialogs();
  });
  return writePicture(picture, dir / "twain_device_error.png");
}

// A native transfer without the source's user interface: the progress dialog shows on its
// own; the scanner delivers 300 lines in blocks of 111 for 150, so the bar stands at 37 %
// before the third block.
bool progressPicture(const std::filesystem::path& dir) {
  App* app = nullptr;
  bool ok = freshSession(app);
  std::optional<host::Picture> picture;
  if (ok) {
    auto& scan = host::twainOutside().device.scan;
    scan.deliveredHeight = 300;
    scan.deviceYResolution = 300;
    scan.blockLines = 111;
    scan.beforeBlock = [&](int block) {
      if (block == 2) picture = host::renderWindow(shownDialogWith(1097));
    };
    ok = ::scan(*app, "native", 150, false, 0, kInch, (dir / "scan.bmp").string()) == 0;
  }
  endSession(app);
  std::error_code ec;
  std::filesystem::remove(dir / "scan.bmp", ec);
  return ok && writePicture(picture, dir / "twain_progress_37.png");
}

// The preview window under a stand-in of the main dialog, after a preview scan of the
// test page, the frame at 1, 1.5, 4.5, 6 in.
struct PreviewScene {
  const char* file;
  TW_UINT16 units = TWUN_INCHES;
  int zoom = 100;
  bool rtl = false;
  bool feeder = false;
  bool dragging = false;
};

// The preview frame's dashes move on a timer: the pictures are taken on a stopped clock
// that only Sleep moves, so a slow machine makes the same picture as a fast one.
void stopClock() {
  host::setClock(SYSTEMTIME{2024, 5, 0, 14, 9, 30, 0, 0});
  host::setSleepAdvancesClock(true);
}

bool previewPicture(const std::filesystem::path& dir, const PreviewScene& scene) {
  host::resetAll();
  stopClock();
  host::setFontFamilies(host::systemFontFamilies());
  if (!install()) return false;
  std::optional<host::Picture> picture;
  inSession([&](CDataSource& ds) {
    SetScanProgressDialog(&HeadlessProgressDialog());
    ds.PreviewZoomMode = 1;
    ds.PreviewZoomed = 100;
    ds.PreviewButtonEnabled = scene.feeder ? 0 : 1;
    ds.UnitsUI = scene.units;
    ds.XResolution = ds.YResolution = 300;
    ds.Frame = DsFrame{1, 1.5, 4.5, 6};
    if (!scene.feeder && !ScanImageToHandlePreview(ds)) return;
    twaintest::PreviewParent parent = twaintest::makePreviewParent(ds, 330, 420, scene.rtl);
    if (parent.preview == nullptr) return;
    SendMessageW(parent.preview, 0x8200, 0, reinterpret_cast<LPARAM>(RenderStoredPreview(ds)));
    if (scene.zoom != 100) {
      ds.PreviewZoomed = scene.zoom;
      SendMessageW(parent.preview, 0x8205, 0, 0);
      SendMessageW(parent.preview, WM_HSCROLL, MAKELONG(SB_THUMBPOSITION, 60), 0);
      SendMessageW(parent.preview, WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, 90), 0);
    }
    host::pump();
    if (scene.dragging) {
      // The bottom-right corner on its way out, the button still down.
      const RECT r = PreviewFrameToScreen(ds, ds.Frame);
      host::mousePress(parent.preview, POINT{r.right, r.bottom});
      host::mouseMove(parent.preview, POINT{r.right + 20, r.bottom + 15}, MK_LBUTTON);
      host::mouseMove(parent.preview, POINT{r.right + 40, r.bottom + 30}, MK_LBUTTON);
    } else {
      host::mouseMove(parent.preview, POINT{250, 330});  // the guide on the rulers
    }
    picture = host::renderWindow(parent.preview);
    if (scene.dragging) host::mouseRelease(parent.preview, POINT{0, 0});
    DestroyWindow(parent.dialog);
    ResetScanDialogs();
  });
  return writePicture(picture, dir / scene.file);
}

// The main dialog as the application's user sees it through the source manager: as it
// opens, with the OEM banner, after a preview scan of the test page (frame 1, 1, 3, 2.5 in),
// and in evaluation mode.
struct MainDialogScene {
  const char* file;
  int banner = 0;
  bool preview = false, evaluation = false;
};

bool mainDialogPicture(const std::filesystem::path& dir, const MainDialogScene& scene) {
  host::resetAll();
  stopClock();
  host::setFontFamilies(host::systemFontFamilies());
  if (!install()) return false;
  host::twainOutside().oem.bannerHeight = scene.banner;
  if (scene.evaluation) {
    const auto def = host::hostPath(std::u16string(kSourceFolder) + u"TV M318t for Ravelline TQ7140.def");
    std::ofstream(def, std::ios::binary) << "[PREFERENCE]\r\nEVALUATION=1\r\n";
  }
  App* app = nullptr;
  std::optional<host::Picture> picture;
  if (freshSession(app, false) && applySettings(*app, 150, false, 0, kFrame)) {
    TW_USERINTERFACE ui{TRUE, FALSE, nullptr};
    if (app->source(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) == TWRC_SUCCESS) {
      HWND dialog = shownDialogWith(1009);
      if (scene.preview && dialog != nullptr) host::click(GetDlgItem(dialog, 5));
      host::pump();
      if (dialog != nullptr) picture = host::renderWindow(dialog);
      app->source(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    }
  }
  endSession(app);
  return writePicture(picture, dir / scene.file);
}

// ---- The Basic Scanning page and its dialogs ----

// The main dialog through the source manager, its first page handed to \p user; in
// evaluation mode with \p evaluation.
bool withBasicPage(bool evaluation, const std::function<void(HWND dialog, HWND page)>& user) {
  host::resetAll();
  stopClock();
  host::setFontFamilies(host::systemFontFamilies());
  if (!install()) return false;
  if (evaluation) {
    const auto def = host::hostPath(std::u16string(kSourceFolder) + u"TV M318t for Ravelline TQ7140.def");
    std::ofstream(def, std::ios::binary) << "[PREFERENCE]\r\nEVALUATION=1\r\n";
  }
  App* app = nullptr;
  bool ok = false;
  if (freshSession(app, false) && applySettings(*app, 150, false, 0, kFrame)) {
    TW_USERINTERFACE ui{TRUE, FALSE, nullptr};
    if (app->source(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) == TWRC_SUCCESS) {
      HWND dialog = shownDialogWith(1009);
      TCITEMW item{};
      item.mask = TCIF_PARAM;
      if (dialog != nullptr &&
          SendMessageW(GetDlgItem(dialog, 1009), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != 0) {
        host::pump();
        user(dialog, reinterpret_cast<HWND>(item.lParam));
        ok = true;
      }
      app->source(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    }
  }
  endSession(app);
  return ok;
}

// Chooses the entry \p text of list \p id, as a user does with the mouse.
void chooseEntry(HWND parent, int id, const std::u16string& text) {
  HWND list = GetDlgItem(parent, id);
  const auto index =
      SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  if (index >= 0) host::choose(list, static_cast<int>(index));
  host::pump();
}

// The page on the glass, on the feeder (both sides) and in evaluation mode.
bool basicPagePicture(const std::filesystem::path& dir, const char* file, bool evaluation, bool feeder) {
  std::optional<host::Picture> picture;
  const bool ok = withBasicPage(evaluation, [&](HWND, HWND page) {
    if (feeder) chooseEntry(page, 1012, u"Document Feeder (Scan both sides)");
    picture = host::renderWindow(page);
  });
  return ok && writePicture(picture, dir / file);
}

// A dialog the page opens: \p open acts on the page (and the main dialog); the dialog of
// template \p name is taken, then cancelled.
bool pageDialogPicture(const std::filesystem::path& dir, const char* file, bool evaluation,
                       const char16_t* name, const std::function<void(HWND dialog, HWND page)>& open) {
  std::optional<host::Picture> picture;
  const bool ok = withBasicPage(evaluation, [&](HWND dialog, HWND page) {
    host::scriptDialog(name, [&](HWND d) {
      picture = host::renderWindow(d);
      host::click(GetDlgItem(d, IDCANCEL));
    });
    open(dialog, page);
    host::pump();
  });
  return ok && writePicture(picture, dir / file);
}

// Dialog 114 (the page offers "Custom..." in evaluation mode only, with dialog 121).
bool customResolutionPicture(const std::filesystem::path& dir) {
  host::resetAll();
  host::setFontFamilies(host::systemFontFamilies());
  if (!install()) return false;
  std::optional<host::Picture> picture;
  inSession([&](CDataSource& ds) {
    ds.Resolution_Custom[0] = 200;
    ds.Resolution_Custom[1] = 300;
    ds.Resolution_Custom[2] = 400;
    host::scriptDialog(u"#114", [&](HWND d) {
      picture = host::renderWindow(d);
      host::click(GetDlgItem(d, IDCANCEL));
    });
    RunCustomResolutionDialog(ds, nullptr);
  });
  return writePicture(picture, dir / "twain_custom_resolution.png");
}

bool basicSamples(const std::filesystem::path& dir) {
  bool ok = basicPagePicture(dir, "twain_basic_glass.png", false, false);
  ok = basicPagePicture(dir, "twain_basic_feeder.png", false, true) && ok;
  ok = basicPagePicture(dir, "twain_basic_evaluation.png", true, false) && ok;
  ok = pageDialogPicture(dir, "twain_save_favorite.png", false, u"#111",
                         [](HWND, HWND page) { host::click(GetDlgItem(page, 1033)); }) && ok;
  auto customSize = [](bool inches) {
    return [inches](HWND dialog, HWND page) {
      if (inches) chooseEntry(dialog, 1005, u"Inches");
      chooseEntry(page, 1012, u"Document Feeder (Scan one side)");
      chooseEntry(page, 1018, u"Typical size");
    };
  };
  ok = pageDialogPicture(dir, "twain_custom_size_mm.png", false, u"#112", customSize(false)) && ok;
  ok = pageDialogPicture(dir, "twain_custom_size_inches.png", false, u"#112", customSize(true)) && ok;
  ok = customResolutionPicture(dir) && ok;
  ok = pageDialogPicture(dir, "twain_custom_resolution_pairs.png", true, u"#121",
                         [](HWND, HWND page) { chooseEntry(page, 1021, u"Custom..."); }) && ok;
  ok = pageDialogPicture(dir, "twain_custom_scaling.png", false, u"#115",
                         [](HWND, HWND page) { chooseEntry(page, 1024, u"User Settings (100)"); }) && ok;
  return ok;
}

// ---- The Image Quality and Image Option pages ----

// A page of the main dialog as its user leaves it: the source enabled with its dialog,
// the colour mode \p colour chosen on the Basic Scanning page (null: the application's
// colour), a preview of the test page taken, tab \p tab chosen and \p act done on it.
struct SettingPageScene {
  const char* file;
  int tab;
  const char16_t* colour;
  std::function<void(HWND page)> act;
};

// TEXT typed into the cleared field \p id of \p page, which the user then leaves (Enter
// would press the dialog's default button, Scan).
void enterOnPage(HWND page, int id, const char16_t* text) {
  HWND field = GetDlgItem(page, id);
  SetWindowTextW(field, u"");
  host::focus(field);
  host::type(field, text);
  host::focus(GetDlgItem(page, 1034));
  host::pump();
}

bool settingPagePicture(const std::filesystem::path& dir, const SettingPageScene& scene) {
  host::resetAll();
  stopClock();
  host::setFontFamilies(host::systemFontFamilies());
  if (!install()) return false;
  App* app = nullptr;
  std::optional<host::Picture> picture;
  if (freshSession(app, false) && applySettings(*app, 150, false, 0, kFrame)) {
    TW_USERINTERFACE ui{TRUE, FALSE, nullptr};
    if (app->source(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) == TWRC_SUCCESS) {
      if (HWND dialog = shownDialogWith(1009)) {
        HWND tabs = GetDlgItem(dialog, 1009);
        TCITEMW basic{};
        basic.mask = TCIF_PARAM;
        SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&basic));
        if (scene.colour != nullptr) chooseEntry(reinterpret_cast<HWND>(basic.lParam), 1015, scene.colour);
        host::click(GetDlgItem(dialog, 5));
        host::pump();
        host::choose(tabs, scene.tab);
        host::pump();
        TCITEMW item{};
        item.mask = TCIF_PARAM;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(scene.tab),
                     reinterpret_cast<LPARAM>(&item));
        auto page = reinterpret_cast<HWND>(item.lParam);
        if (page != nullptr) {
          if (scene.act) scene.act(page);
          host::pump();
          picture = host::renderWindow(page);
        }
      }
      app->source(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    }
  }
  endSession(app);
  return writePicture(picture, dir / scene.file);
}

bool settingPagePictures(const std::filesystem::path& dir) {
  const SettingPageScene scenes[] = {
      // Line art: the threshold slider at 160.
      {"twain_quality_threshold.png", 1, u"Black (Line Art)",
       [](HWND page) { enterOnPage(page, 1049, u"160"); }},
      // Colour: the test page's histogram with the curve of bent levels.
      {"twain_quality_levels.png", 1, nullptr,
       [](HWND page) {
         enterOnPage(page, 1042, u"30");
         enterOnPage(page, 1045, u"220");
         enterOnPage(page, 1044, u"1.60");
         enterOnPage(page, 1047, u"235");
       }},
      // Grey: the levels without the channel list and the correction.
      {"twain_quality_grey.png", 1, u"8-bit Grayscale", nullptr},
      {"twain_option_reset.png", 2, nullptr, nullptr},
      // The top and the left edges switched off.
      {"twain_option_edges_off.png", 2, nullptr,
       [](HWND page) {
         host::click(GetDlgItem(page, 1040));
         host::click(GetDlgItem(page, 1041));
       }},
  };
  bool ok = true;
  for (const SettingPageScene& scene : scenes) ok = settingPagePicture(dir, scene) && ok;
  return ok;
}

int samples(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = settingsPicture(dir);
  ok = deviceErrorPicture(dir) && ok;
  ok = progressPicture(dir) && ok;
  const PreviewScene scenes[] = {
      {"twain_preview_inches.png", TWUN_INCHES},
      {"twain_preview_millimetres.png", TWUN_CENTIMETERS},  // the dialog's "Millimeters"
      {"twain_preview_pixels.png", TWUN_PIXELS},
      {"twain_preview_zoom200.png", TWUN_INCHES, 200},
      {"twain_preview_drag.png", TWUN_INCHES, 100, false, false, true},
      {"twain_preview_rtl.png", TWUN_INCHES, 100, true},
      {"twain_preview_feeder.png", TWUN_INCHES, 100, false, true},
  };
  for (const PreviewScene& scene : scenes) ok = previewPicture(dir, scene) && ok;
  const MainDialogScene dialogs[] = {
      {"twain_main_dialog.png"},
      {"twain_main_dialog_banner.png", 40},
      {"twain_main_dialog_preview.png", 0, true},
      {"twain_main_dialog_evaluation.png", 0, false, true},
  };
  for (const MainDialogScene& scene : dialogs) ok = mainDialogPicture(dir, scene) && ok;
  ok = basicSamples(dir) && ok;
  ok = settingPagePictures(dir) && ok;
  host::resetAll();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "--samples") return argc == 3 ? samples(argv[2]) : usage();
  std::string mech = "native", out, expected;
  double dpi = 150, frame[4] = {1, 1, 3, 2.5};
  bool grey = false, withUi = false;
  int threshold = 0;
  UiOptions ui;
  int orientation = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--mech" && (v = next())) {
      mech = v;
    } else if (a == "--dpi" && (v = next())) {
      dpi = std::atof(v);
    } else if (a == "--grey") {
      grey = true;
    } else if (a == "--threshold" && (v = next())) {
      threshold = std::atoi(v);
    } else if (a == "--orientation" && (v = next())) {
      orientation = std::atoi(v);
    } else if (a == "--frame" && (v = next())) {
      if (std::sscanf(v, "%lf,%lf,%lf,%lf", &frame[0], &frame[1], &frame[2], &frame[3]) != 4)
        return usage();
    } else if (a == "--expected" && (v = next())) {
      expected = v;
    } else if (a == "--ui") {
      withUi = true;
    } else if (a == "--modal") {
      ui.modal = true;
    } else if (a == "--callback") {
      ui.callback = true;
    } else if (a == "--script" && (v = next())) {
      ui.script = v;
    } else if (a == "--pictures" && (v = next())) {
      ui.pictures = v;
    } else if (!a.empty() && a[0] != '-' && out.empty()) {
      out = a;
    } else {
      return usage();
    }
  }
  if ((command != "list" && command != "scan") || (command == "scan" && out.empty()) ||
      (mech != "native" && mech != "file" && mech != "memory") || dpi <= 0)
    return usage();
  if (withUi) host::setFontFamilies(host::systemFontFamilies());  // for the pictures
  if (!install()) {
    std::fprintf(stderr, "qv-twain: the data source could not be installed\n");
    return 1;
  }
  App app;
  HWND parent = nullptr;
  if (!app.ready() || app.manager(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent) != TWRC_SUCCESS) {
    std::fprintf(stderr, "qv-twain: no source manager\n");
    return 1;
  }
  if (command == "list") {
    TW_IDENTITY id{};
    for (TW_UINT16 rc = app.manager(DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &id); rc == TWRC_SUCCESS;
         rc = app.manager(DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &id))
      std::printf("%u: %.34s / %.34s / %.34s\n", id.Id, id.Manufacturer, id.ProductFamily,
                  id.ProductName);
    return 0;
  }
  std::strcpy(app.sourceId().ProductName, kProduct);
  if (app.manager(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &app.sourceId()) != TWRC_SUCCESS) {
    std::fprintf(stderr, "qv-twain: the source could not be opened\n");
    return 1;
  }
  if (!withUi && (ui.modal || ui.callback || !ui.script.empty() || !ui.pictures.empty())) return usage();
  int result = 1;
  if (!withUi) {
    result = scan(app, mech, dpi, grey, orientation, frame, out);
  } else if (applySettings(app, dpi, grey, orientation, frame)) {
    result = UiSession(app, mech, grey, out, ui).run();
  }
  app.manager(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &app.sourceId());
  if (result == 0 && !expected.empty() && !writeExpected(expected, dpi, grey, frame, threshold))
    result = 1;
  return result;
}
