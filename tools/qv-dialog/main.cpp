// tools/qv-dialog/main.cpp - a picture of a dialog or sheet of a resource library
// Shows dialog ID of the library (the sample's by default), or a modal sheet of several
// dialogs as its pages, at the resolution given, acts as a user from a script (lines
// "click ID", "choose ID INDEX", "type ID TEXT", "tab N") and writes a PNG. With
// --samples it writes the sample's reviewed pictures into a folder instead (the goldens
// of tests/fixtures/pictures are made this way) and lists the files.
//
//   qv-dialog [--library <file>] [--dpi N] [--script <file>] [--caption <text>]
//             --out <file.png> ID [ID...]
//   qv-dialog --samples <folder>

#include "host/dialog_picture.h"
#include "host/host.h"
#include "host/picture.h"
#include "host/printhost.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

int usage() {
  std::fprintf(
      stderr,
      "usage: qv-dialog [--library <file>] [--dpi N] [--script <file>] [--caption <text>]\n"
      "                 --out <file.png> ID [ID...]\n"
      "       qv-dialog --samples <folder>\n");
  return 2;
}

bool number(const std::string& s, int& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool write(const host::Picture& p, const std::filesystem::path& path) {
  if (!host::writePng(p, path)) {
    std::fprintf(stderr, "qv-dialog: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s %dx%d\n", path.c_str(), p.width, p.height);
  return true;
}

int samples(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "qv-dialog: cannot make %s\n", folder.c_str());
    return 1;
  }
  int failed = 0;
  for (const auto& s : host::samplePictures()) {
    std::string error;
    auto p = s.make(&error);
    if (!p) {
      std::fprintf(stderr, "qv-dialog: %s: %s\n", s.name.c_str(), error.c_str());
      ++failed;
      continue;
    }
    if (!write(*p, folder / (s.name + ".png"))) ++failed;
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string library, scriptFile, out, samplesDir, caption;
  host::DialogShot shot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool valued = a == "--library" || a == "--dpi" || a == "--script" || a == "--out" ||
                        a == "--samples" || a == "--caption";
    if (valued && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--library") library = v;
      if (a == "--script") scriptFile = v;
      if (a == "--out") out = v;
      if (a == "--samples") samplesDir = v;
      if (a == "--caption") caption = v;
      if (a == "--dpi" && (!number(v, shot.dpi) || shot.dpi < 48 || shot.dpi > 480)) return usage();
    } else if (int id = 0; number(a, id) && id > 0 && id <= 0xFFFF) {
      shot.dialogs.push_back(id);
    } else {
      return usage();
    }
  }
  host::resetAll();
  host::setFontFamilies(host::systemFontFamilies());
  if (!samplesDir.empty())
    return shot.dialogs.empty() && out.empty() ? samples(samplesDir) : usage();
  if (shot.dialogs.empty() || out.empty()) return usage();

  if (!scriptFile.empty()) {
    std::ifstream in(scriptFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "qv-dialog: cannot read %s\n", scriptFile.c_str());
      return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    auto actions = host::parseDialogScript(text, &error);
    if (!actions) {
      std::fprintf(stderr, "qv-dialog: %s: %s\n", scriptFile.c_str(), error.c_str());
      return 2;
    }
    shot.actions = std::move(*actions);
  }
  if (!library.empty()) {
    // The library is copied into the host's drive, where the platform loads it from.
    const std::filesystem::path real(library);
    const std::u16string windows = u"C:\\qv-dialog\\" + host::fromUtf8(real.filename().string());
    const std::filesystem::path target = host::hostPath(windows);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (!std::filesystem::copy_file(real, target, std::filesystem::copy_options::overwrite_existing,
                                    ec)) {
      std::fprintf(stderr, "qv-dialog: cannot read %s\n", library.c_str());
      return 1;
    }
    shot.library = windows;
  }
  if (!caption.empty()) shot.sheetCaption = host::fromUtf8(caption);
  std::string error;
  auto picture = host::shootDialog(shot, &error);
  if (!picture) {
    std::fprintf(stderr, "qv-dialog: %s\n", error.c_str());
    return 1;
  }
  return write(*picture, out) ? 0 : 1;
}
