// platform/src/twain/twain_host.cpp - execution state and the outside-library script

#include "win/power.h"

#include "host/twain.h"

#include <mutex>

namespace {

// Keeps one process-wide record, the execution-state flags and the outside-library script, and
// adds a PNM page reader and a test page painter that do not use it. The registered reset puts
// both parts of the record back to their defaults. readPnmPage takes width, height and maxval from
// pnmNumber in that order, then expands the pixels to RGB.
struct TwainHost {
  std::mutex lock;
  DWORD executionState = 0;
  host::TwainOutside outside;
};

TwainHost& twainHost() {
  static TwainHost* h = new TwainHost;  // lives to the end of the process
  return *h;
}

const bool kTwainHostResetRegistered = host::registerReset([] {
  auto& h = twainHost();
  std::lock_guard<std::mutex> g(h.lock);
  h.executionState = 0;
  h.outside = host::TwainOutside{};
});

}  // namespace

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags) {
  auto& h = twainHost();
  std::lock_guard<std::mutex> g(h.lock);
  EXECUTION_STATE previous = h.executionState;
  h.executionState = flags;
  return previous;
}

namespace host {

DWORD threadExecutionState() {
  auto& h = twainHost();
  std::lock_guard<std::mutex> g(h.lock);
  return h.executionState;
}

// A reset assigns a new value into this same object, so a reference held across it still refers to
// the current script.
TwainOutside& twainOutside() { return twainHost().outside; }

}  // namespace host

namespace host {

namespace {

// The next whitespace-separated number of a PNM header, comments skipped.
bool pnmNumber(const std::string& b, size_t& at, int& value) {
  while (at < b.size()) {
    if (b[at] == '#') {
      while (at < b.size() && b[at] != '\n') ++at;
    } else if (b[at] == ' ' || b[at] == '\t' || b[at] == '\r' || b[at] == '\n') {
      ++at;
    } else {
      break;
    }
  }
  // Digits are taken while v is below 1000000, so v ends at 9999999 at most and fits an int; a
  // value of 1000000 or more is refused, as is a field with no digit.
  long long v = 0;
  size_t start = at;
  while (at < b.size() && b[at] >= '0' && b[at] <= '9' && v < 1000000) v = v * 10 + (b[at++] - '0');
  value = static_cast<int>(v);
  return at > start && v < 1000000;
}

}  // namespace

bool readPnmPage(const std::string& bytes, double dpi, TwainPageImage& page) {
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return false;
  bool colour = bytes[1] == '6';
  size_t at = 2;
  int w = 0, h = 0, maxval = 0;
  if (!pnmNumber(bytes, at, w) || !pnmNumber(bytes, at, h) || !pnmNumber(bytes, at, maxval))
    return false;
  if (w < 1 || h < 1 || maxval != 255 || at >= bytes.size()) return false;
  ++at;  // the one whitespace after maxval
  // A 2 x 3 page needs 18 bytes in "P6" and 6 in "P5"; extra bytes after the pixels are ignored.
  size_t need = static_cast<size_t>(w) * static_cast<size_t>(h) * (colour ? 3 : 1);
  if (bytes.size() - at < need) return false;
  // The page is first written here, after the checks, so a refused file leaves it as it was.
  page.width = w;
  page.height = h;
  page.dpi = dpi;
  page.rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i)
    for (size_t c = 0; c < 3; ++c)
      page.rgb[3 * i + c] = static_cast<uint8_t>(bytes[at + (colour ? 3 * i + c : i)]);
  return true;
}

void twainTestPagePixel(double x, double y, uint8_t rgb[3]) {
  uint8_t r = 255, g = 255, b = 255;
  double fy = y - static_cast<double>(static_cast<long long>(y));
  // Tested before the squares, so black wins where they overlap: y = 1.95 has the fraction 0.95
  // and is black even at x = 1.5.
  if ((x >= 0.2 && x < 0.3) || fy >= 0.9) {
    r = g = b = 0;
  } else if (y >= 1 && y < 2 && x >= 1 && x < 2) {
    r = g = b = 128;
  } else if (y >= 1 && y < 2 && x >= 3 && x < 4) {
    r = 200, g = 40, b = 60;
  }
  rgb[0] = r, rgb[1] = g, rgb[2] = b;
}

}  // namespace host
