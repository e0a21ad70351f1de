// tests/pf/support/ps_page_harness.h - PostScript drawing text on a page, rendered by Ghostscript
// psPage wraps drawing text written in device dots (y down, origin at the page's top left)
// into a one-page document of the paper's size, psJob a job of pages as the PostScript side
// injects the watermark texts into it; renderPsPage runs Ghostscript over a document, first
// as a check (no PostScript error may be reported), then to a png16m picture of its first
// page, renderPsPages to one of each page. Ghostscript is Debian's gs; tests skip where it is
// missing.
#pragma once

#include "host/picture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

/// One page of a job as the PostScript side injects the watermark texts.
struct PsJobPage {
  std::string background;  ///< sent at the end of the page set-up
  std::string content;     ///< the page's own drawing
  std::string foreground;  ///< sent at show-page
};

/// A job of \p pages on paper of \p widthPt x \p heightPt points: \p setup at the end of the
/// document set-up, then per page the background, the content and the foreground in the
/// page system of the core driver: one unit a dot at \p dotsPerInch, y down, origin at the
/// imageable area's top-left corner (\p left, \p top dots in from the paper's). A page fitted
/// onto other paper is drawn \p zoom times its size, its point (\p fromX, \p fromY) at
/// (\p left, \p top).
inline std::string psJob(const std::string& setup, const std::vector<PsJobPage>& pages,
                         int dotsPerInch, double widthPt, double heightPt, int left, int top,
                         double zoom = 1, int fromX = 0, int fromY = 0) {
  const std::string unit = psNumber(72.0 / dotsPerInch);
  const std::string fit = zoom == 1 && fromX == 0 && fromY == 0
                              ? std::string()
                              : " " + psNumber(zoom) + " " + psNumber(zoom) + " scale " +
                                    std::to_string(-fromX) + " " + std::to_string(-fromY) +
                                    " translate";
  std::string job = "%!PS-Adobe-3.0\n<< /PageSize [" + psNumber(widthPt) + " " +
                    psNumber(heightPt) + "] >> setpagedevice\n" + setup + "\n";
  for (const PsJobPage& page : pages) {
    job += "gsave\n0 " + psNumber(heightPt) + " translate " + unit + " -" + unit + " scale " +
           std::to_string(left) + " " + std::to_string(top) + " translate" + fit + "\n";
    job += page.background + "\n" + page.content + "\n" + page.foreground;
    job += "\ngrestore\nshowpage\n";
  }
  return job;
}

/// Writes \p document to \p dir, checks it and renders every page at \p pictureDpi.
inline std::vector<host::Picture> renderPsPages(const std::string& document,
                                                const std::filesystem::path& dir, int pictureDpi,
                                                std::string* messages = nullptr) {
  namespace fs = std::filesystem;
  std::vector<host::Picture> pictures;
  PsRendering first = renderPsPage(document, dir, pictureDpi);
  if (messages != nullptr) *messages = first.messages;
  if (!first.picture) return pictures;
  const std::string render = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" +
                             std::to_string(pictureDpi) +
                             " -sOutputFile=" + (dir / "page-%d.png").string() + " " +
                             (dir / "page.ps").string() + " > /dev/null 2>&1";
  if (std::system(render.c_str()) != 0) return pictures;
  for (int i = 1;; ++i) {
    const fs::path png = dir / ("page-" + std::to_string(i) + ".png");
    if (!fs::exists(png)) break;
    auto picture = host::readPng(png);
    if (!picture) break;
    pictures.push_back(std::move(*picture));
  }
  return pictures;
}

}  // namespace pftest
