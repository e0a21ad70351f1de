// tests/pf/support/ps_page_harness.h - PostScript drawing text on a page, rendered by Ghostscript
// psPage wraps drawing text written in device dots (y down, origin at the page's top left)
// into a one-page document of the paper's size; renderPsPage runs Ghostscript over a
// document, first as a check (no PostScript error may be reported), then to a png16m
// picture. Ghostscript is Debian's gs; tests skip where it is missing.
#pragma once

#include "host/picture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace pftest {

inline bool hasGhostscript() { return std::system("command -v gs >/dev/null 2>&1") == 0; }

/// A number as PostScript reads it, whatever the C locale.
inline std::string psNumber(double v) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s.precision(8);
  s << v;
  return s.str();
}

/// A page of \p widthPt x \p heightPt points whose user space is one unit a dot at
/// \p dotsPerInch, y down from the top left, holding \p setup and then \p body.
inline std::string psPage(const std::string& body, int dotsPerInch, double widthPt, double heightPt,
                          const std::string& setup = {}) {
  const std::string unit = psNumber(72.0 / dotsPerInch);
  return "%!PS-Adobe-3.0\n<< /PageSize [" + psNumber(widthPt) + " " + psNumber(heightPt) +
         "] >> setpagedevice\n" + setup + "0 " + psNumber(heightPt) + " translate " + unit + " -" +
         unit + " scale\n" + body + "\nshowpage\n";
}

struct PsRendering {
  std::optional<host::Picture> picture;
  std::string messages;  ///< what Ghostscript printed while checking
};

/// Writes \p document to \p dir, checks it and renders its first page at \p pictureDpi.
inline PsRendering renderPsPage(const std::string& document, const std::filesystem::path& dir,
                                int pictureDpi) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  const fs::path ps = dir / "page.ps", png = dir / "page.png", log = dir / "gs.txt";
  {
    std::ofstream out(ps, std::ios::binary);
    out << document;
  }
  PsRendering result;
  const std::string check =
      "gs -q -dSAFER -dNODISPLAY -dBATCH -dNOPAUSE " + ps.string() + " > " + log.string() + " 2>&1";
  const int checked = std::system(check.c_str());
  {
    std::ifstream in(log, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    result.messages = s.str();
  }
  if (checked != 0 || result.messages.find("Error") != std::string::npos) return result;
  const std::string render = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" +
                             std::to_string(pictureDpi) + " -sOutputFile=" + png.string() + " " +
                             ps.string() + " > /dev/null 2>&1";
  if (std::system(render.c_str()) != 0) return result;
  result.picture = host::readPng(png);
  return result;
}

}  // namespace pftest
