// tests/twain/support/twain_session.h - the data source installed with its outside
// libraries, and an application on the source manager
#pragma once

#include "host/host.h"
#include "host/module.h"
#include "host/system.h"
#include "host/twain.h"
#include "qvtwain/data_source.h"
#include "win/module.h"
#include "win/twain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace twaintest {

inline constexpr char16_t kSourceFile[] = u"Tarvenic\\TV M318t for Ravelline TQ7140.ds";
inline constexpr char16_t kSourceFolder[] = u"C:\\Windows\\twain_32\\Tarvenic\\";

struct Installed {
  bool scanner = true, oem = true, filter = true, resource = true;
};

inline std::filesystem::path versionResources() {
  return std::filesystem::path(QV_FIXTURES_DIR) / "ravelline_tq7140" / "twain" /
         "tq7140_twain.ds.qvres";
}

/// The pictures of the resource library.
inline std::filesystem::path pictureResources() {
  return std::filesystem::path(QV_FIXTURES_DIR) / "ravelline_tq7140" / "twain" / "tvres.dll.qvres";
}

/// Installs the data source and the outside libraries asked for beside it.
/// \returns the source's Windows path.
inline std::u16string installSource(Installed what = {}) {
  std::u16string path = host::installTwainSource(QV_TWAIN_SOURCE, kSourceFile, versionResources());
  std::u16string folder = kSourceFolder;
  if (what.scanner) host::installLibrary(QV_TWAIN_SCANNER, folder + u"tvscan.dll");
  if (what.oem) host::installLibrary(QV_TWAIN_OEM, folder + u"tvoem.dll");
  if (what.filter) host::installLibrary(QV_TWAIN_FILTER, folder + u"tvfilter.dll");
  if (what.resource) {
    host::installLibrary(QV_TWAIN_RESOURCE, folder + u"tvres.dll", pictureResources());
    // The folder's host path once: a missing file's path is looked up by a scan of its
    // folder, which grows with every picture copied.
    const std::filesystem::path into = host::hostPath(folder);
    for (const char* picture : {"tq7140.ico", "tq7140_logo.bmp"})
      std::filesystem::copy_file(
          std::filesystem::path(QV_FIXTURES_DIR) / "ravelline_tq7140" / picture, into / picture,
          std::filesystem::copy_options::overwrite_existing);
    // The drawn pictures of make_pictures.py.
    for (const auto& e :
         std::filesystem::directory_iterator(pictureResources().parent_path() / "pictures"))
      std::filesystem::copy_file(e.path(), into / e.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  return path;
}

/// Writes \p text as the file at \p windowsPath (folders made as needed).
inline bool writeHostFile(const std::u16string& windowsPath, const std::string& text) {
  auto real = host::hostPath(windowsPath);
  std::error_code ec;
  std::filesystem::create_directories(real.parent_path(), ec);
  std::ofstream out(real, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

inline void setText(char (&field)[34], const char* text) {
  std::memset(field, 0, sizeof field);
  std::strncpy(field, text, sizeof field - 1);
}

/// An application on "TWAIN_32.DLL".
class Application {
 public:
  explicit Application(const char* name = "Qv Scan App", TW_UINT16 major = 2, TW_UINT16 minor = 4) {
    manager_ = LoadLibraryW(u"TWAIN_32.DLL");
    dsm_ = reinterpret_cast<DSMENTRYPROC>(GetProcAddress(manager_, "DSM_Entry"));
    identity_.Version.MajorNum = 1;
    identity_.ProtocolMajor = major;
    identity_.ProtocolMinor = minor;
    identity_.SupportedGroups = DG_CONTROL | DG_IMAGE;
    setText(identity_.Manufacturer, "Qv");
    setText(identity_.ProductFamily, "Tests");
    setText(identity_.ProductName, name);
  }
  /// Closes the manager, and with it a source left open.
  ~Application() {
    if (dsm_ != nullptr) toManager(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr);
    if (manager_ != nullptr) FreeLibrary(manager_);
  }
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  TW_UINT16 toManager(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return dsm_(&identity_, nullptr, dg, dat, msg, data);
  }
  TW_UINT16 toSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return dsm_(&identity_, &source_, dg, dat, msg, data);
  }
  TW_UINT16 openManager() {
    HWND parent = nullptr;
    return toManager(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent);
  }
  /// Lists the sources the manager finds.
  std::vector<TW_IDENTITY> sources() {
    std::vector<TW_IDENTITY> found;
    TW_IDENTITY id{};
    for (TW_UINT16 rc = toManager(DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &id); rc == TWRC_SUCCESS;
         rc = toManager(DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &id))
      found.push_back(id);
    return found;
  }
  /// Opens the source named by the data source's product name.
  TW_UINT16 openSource(const char* productName = "TV M318t for Ravelline TQ7140") {
    source_ = TW_IDENTITY{};
    setText(source_.ProductName, productName);
    return toManager(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source_);
  }
  TW_UINT16 closeSource() { return toManager(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source_); }
  /// The manager's condition code (a failed open leaves the source's there).
  TW_UINT16 managerStatus() {
    TW_STATUS s{};
    toManager(DG_CONTROL, DAT_STATUS, MSG_GET, &s);
    return s.ConditionCode;
  }
  TW_UINT16 status() {
    TW_STATUS s{};
    toSource(DG_CONTROL, DAT_STATUS, MSG_GET, &s);
    return s.ConditionCode;
  }
  TW_UINT16 enable(TW_BOOL showUI, TW_UINT16 msg = MSG_ENABLEDS) {
    TW_USERINTERFACE ui{showUI, 0, nullptr};
    return toSource(DG_CONTROL, DAT_USERINTERFACE, msg, &ui);
  }
  TW_UINT16 disable() {
    TW_USERINTERFACE ui{0, 0, nullptr};
    return toSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  }
  TW_UINT16 registerCallback(TWAINCALLBACKPROC proc) {
    TW_CALLBACK cb{reinterpret_cast<TW_MEMREF>(proc), 0, 0};
    return toSource(DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &cb);
  }

  TW_IDENTITY& identity() { return identity_; }
  TW_IDENTITY& source() { return source_; }

 private:
  HMODULE manager_ = nullptr;
  DSMENTRYPROC dsm_ = nullptr;
  TW_IDENTITY identity_{};
  TW_IDENTITY source_{};
};

/// A reset host with the data source installed; the clock is stopped and Sleep moves it.
class TwainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    SYSTEMTIME t{2024, 5, 0, 14, 9, 30, 0, 0};
    host::setClock(t);
    host::setSleepAdvancesClock(true);
  }
  void TearDown() override { host::resetAll(); }
};

}  // namespace twaintest

namespace twaintest {

/// The session of the data source's code linked into the test, attached with the
/// installed source's module (loaded as data) so that it finds the libraries beside it.
class SessionTest : public TwainTest {
 protected:
  void SetUp() override {
    TwainTest::SetUp();
    path_ = installSource(installed_);
  }
  void TearDown() override {
    DsProcessDetach();
    if (module_ != nullptr) FreeLibrary(module_);
    TwainTest::TearDown();
  }
  /// Attaches the session. \returns false when the attach fails.
  bool attach() {
    module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module_ != nullptr && DsProcessAttach(module_) && TheDataSource() != nullptr;
  }
  /// Attaches and opens the source for an application of protocol \p major.\p minor.
  void open(TW_UINT16 major = 2, TW_UINT16 minor = 4) {
    ASSERT_TRUE(attach());
    TW_IDENTITY app{};
    app.Id = 1;
    app.ProtocolMajor = major;
    app.ProtocolMinor = minor;
    TW_IDENTITY id{};
    id.Id = 1000;
    ASSERT_EQ(DsEntry(&app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &id), TWRC_SUCCESS);
  }
  CDataSource& ds() { return *TheDataSource(); }

  Installed installed_;
  std::u16string path_;
  HMODULE module_ = nullptr;
};

}  // namespace twaintest

namespace twaintest {

/// The folder of the data source's language and help files.
inline constexpr char16_t kLocaleFolder[] = u"C:\\Windows\\twain_32\\Tarvenic\\locale\\";
/// Where "Scan.log" lives for the host's user.
inline constexpr char16_t kLogFolder[] =
    u"C:\\Users\\User\\AppData\\Roaming\\Tarvenic\\TV M318t for Ravelline TQ7140\\Scanner Driver\\";
/// Where the tests install the user guide named by "GUIDEPATH".
inline constexpr char16_t kGuideFile[] =
    u"C:\\Program Files\\Tarvenic\\TQ7140 Scanner\\TQ7140 User Guide.chm";

inline std::filesystem::path twainFixture(const std::string& relative) {
  return std::filesystem::path(QV_FIXTURES_DIR) / "ravelline_tq7140" / "twain" / relative;
}

inline std::string readFixture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
  if (size < 0)
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // In one read: a scanned page is megabytes, too many for a character at a time.
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), size);
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

/// Copies the language file of \p code ("DEU") from the sample into the source's folder.
inline bool installLanguageFile(const std::string& code) {
  return writeHostFile(
      std::u16string(kLocaleFolder) + u"TV M318t for Ravelline TQ7140." + host::fromUtf8(code),
      readFixture(twainFixture("locale/TV M318t for Ravelline TQ7140." + code)));
}

/// Copies the sample's help file "TQ7140 Scan Help <code>.chm" beside the language files.
inline bool installHelpFile(const std::string& code) {
  std::string name = "TQ7140 Scan Help " + code + ".chm";
  return writeHostFile(std::u16string(kLocaleFolder) + host::fromUtf8(name),
                       readFixture(twainFixture("locale/" + name)));
}

/// Installs the sample's user guide at kGuideFile.
inline bool installUserGuide() {
  return writeHostFile(kGuideFile, readFixture(twainFixture("TQ7140 User Guide.chm")));
}

/// A Windows file's bytes; empty when it is missing.
inline std::string readHostFile(const std::u16string& windowsPath) {
  return readFixture(host::hostPath(windowsPath));
}

/// A UTF-16LE log file as UTF-8, without its byte-order mark; CR LF become LF.
inline std::string readLog(const std::u16string& name = u"Scan.log") {
  std::string bytes = readHostFile(kLogFolder + name);
  if (bytes.size() >= 2 && bytes[0] == '\xff' && bytes[1] == '\xfe') bytes.erase(0, 2);
  std::u16string wide(bytes.size() / 2, u'\0');
  std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
  std::string text = host::toUtf8(wide);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

/// The lines of readLog().
inline std::vector<std::string> logLines(const std::u16string& name = u"Scan.log") {
  std::vector<std::string> lines;
  std::string text = readLog(name);
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace twaintest
