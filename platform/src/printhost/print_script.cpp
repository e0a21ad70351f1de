// platform/src/printhost/print_script.cpp - document scripts: parsing and running
// Every line is checked before anything is printed, so a malformed script prints no job.

#include "host/printhost.h"

#include "ddi/ddi_objects.h"
#include "win/devmode.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <map>

namespace host {
namespace {

struct ScriptError {
  std::string why;
};

bool scriptSplit(std::string_view line, std::vector<std::string>& words, std::string& why) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    if (c == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        why = "unterminated text";
        return false;
      }
      // A quoted word keeps its quote mark in front, so "1" stays text.
      words.push_back("\"" + std::string(line.substr(i + 1, end - i - 1)));
      i = end + 1;
      continue;
    }
    size_t end = line.find_first_of(" \t\r#", i);
    if (end == std::string_view::npos) end = line.size();
    words.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return true;
}

bool isText(const std::string& w) { return !w.empty() && w[0] == '"'; }
std::u16string textOf(const std::string& w) { return fromUtf8(std::string_view(w).substr(1)); }

int64_t scriptNumber(const std::string& w) {
  std::string_view s = w;
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size())
    throw ScriptError{"not a number: " + w};
  return negative ? -v : v;
}

POINTL scriptPoint(const std::string& w) {
  size_t comma = w.find(',');
  if (comma == std::string::npos) throw ScriptError{"not a point: " + w};
  return POINTL{static_cast<LONG>(scriptNumber(w.substr(0, comma))),
                static_cast<LONG>(scriptNumber(w.substr(comma + 1)))};
}

ImageSpec scriptImage(const std::string& w) {
  // <w>x<h>x<bpp>
  size_t a = w.find('x'), b = a == std::string::npos ? a : w.find('x', a + 1);
  if (b == std::string::npos) throw ScriptError{"not an image size: " + w};
  ImageSpec img;
  img.width = static_cast<LONG>(scriptNumber(w.substr(0, a)));
  img.height = static_cast<LONG>(scriptNumber(w.substr(a + 1, b - a - 1)));
  img.bitsPerPixel = static_cast<ULONG>(scriptNumber(w.substr(b + 1)));
  const ULONG ok[] = {1, 4, 8, 16, 24, 32};
  if (img.width <= 0 || img.height <= 0 ||
      std::find(std::begin(ok), std::end(ok), img.bitsPerPixel) == std::end(ok))
    throw ScriptError{"bad image size: " + w};
  return img;
}

RECTL scriptRect(const std::vector<std::string>& w, size_t at) {
  if (w.size() < at + 4) throw ScriptError{"a rectangle needs four numbers"};
  return RECTL{static_cast<LONG>(scriptNumber(w[at])), static_cast<LONG>(scriptNumber(w[at + 1])),
               static_cast<LONG>(scriptNumber(w[at + 2])),
               static_cast<LONG>(scriptNumber(w[at + 3]))};
}

std::vector<FigureSpec> scriptFigures(const std::vector<std::string>& w, size_t at, bool closed) {
  std::vector<FigureSpec> figures(1);
  figures.back().closed = closed;
  for (size_t i = at; i < w.size(); ++i) {
    if (w[i] == "|") {
      figures.emplace_back();
      figures.back().closed = closed;
      continue;
    }
    if (w[i] == "bezier") {
      if (figures.back().points.empty()) throw ScriptError{"bezier needs a start point"};
      figures.back().beziers = true;
      continue;
    }
    figures.back().points.push_back(scriptPoint(w[i]));
  }
  for (const auto& f : figures) {
    if (f.points.size() < 2) throw ScriptError{"a figure needs two points"};
    if (f.beziers && (f.points.size() - 1) % 3 != 0)
      throw ScriptError{"Bezier points come in threes"};
  }
  return figures;
}

void scriptNeed(const std::vector<std::string>& w, size_t atLeast, size_t atMost = 1000) {
  if (w.size() < atLeast || w.size() > atMost)
    throw ScriptError{"wrong number of words for " + w[0]};
}

BrushSpec scriptBrush(const std::vector<std::string>& w) {
  scriptNeed(w, 4);
  BrushSpec b;
  if (w[2] == "solid") {
    scriptNeed(w, 4, 4);
    b.color = static_cast<ULONG>(scriptNumber(w[3]));
  } else if (w[2] == "hatch") {
    scriptNeed(w, 5, 5);
    b.kind = BrushSpec::Kind::Hatch;
    b.hatch = static_cast<ULONG>(scriptNumber(w[3]));
    if (b.hatch >= HS_DDI_MAX) throw ScriptError{"hatch style 0 to 5"};
    b.color = static_cast<ULONG>(scriptNumber(w[4]));
  } else if (w[2] == "pattern") {
    scriptNeed(w, 6);
    b.kind = BrushSpec::Kind::Pattern;
    b.patternSize =
        SIZEL{static_cast<LONG>(scriptNumber(w[3])), static_cast<LONG>(scriptNumber(w[4]))};
    for (size_t i = 5; i < w.size(); ++i)
      b.pattern.push_back(static_cast<ULONG>(scriptNumber(w[i])));
    if (b.patternSize.cx <= 0 || b.patternSize.cy <= 0 ||
        b.pattern.size() !=
            static_cast<size_t>(b.patternSize.cx) * static_cast<size_t>(b.patternSize.cy))
      throw ScriptError{"a pattern needs width x height colours"};
  } else {
    throw ScriptError{"brush kind solid, hatch or pattern"};
  }
  return b;
}

/// Checks one line and makes what runs it. Runners answer false when the call failed.
std::function<bool(PrintHost&)> scriptCompile(const std::vector<std::string>& w) {
  const std::string& op = w[0];
  if (op == "doc") {
    scriptNeed(w, 2, 2);
    if (!isText(w[1])) throw ScriptError{"doc needs a quoted name"};
    std::u16string name = textOf(w[1]);
    return [name](PrintHost& h) { return h.startDoc(name); };
  }
  if (op == "page") {
    scriptNeed(w, 1, 1);
    return [](PrintHost& h) { return h.startPage(); };
  }
  if (op == "blank") {
    scriptNeed(w, 1, 1);
    return [](PrintHost& h) { return h.startPage() && h.sendPage(); };
  }
  if (op == "end" || op == "abort") {
    scriptNeed(w, 1, 1);
    bool abort = op == "abort";
    return [abort](PrintHost& h) { return h.endDoc(abort); };
  }
  if (op == "brush") {
    BrushSpec b = scriptBrush(w);
    std::string id = w[1];
    return [id, b](PrintHost& h) {
      h.setBrush(id, b);
      return true;
    };
  }
  if (op == "clip") {
    scriptNeed(w, 2);
    std::vector<RECTL> rects;
    if (w[1] != "none") {
      if ((w.size() - 1) % 4 != 0) throw ScriptError{"clip takes rectangles of four numbers"};
      for (size_t i = 1; i < w.size(); i += 4) rects.push_back(scriptRect(w, i));
    } else {
      scriptNeed(w, 2, 2);
    }
    return [rects](PrintHost& h) {
      h.setClip(rects);
      return true;
    };
  }
  if (op == "fill") {
    scriptNeed(w, 5);
    if (w[2] != "alternate" && w[2] != "winding")
      throw ScriptError{"fill mode alternate or winding"};
    FLONG mode = w[2] == "winding" ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    auto figures = scriptFigures(w, 3, true);
    std::string brush = w[1];
    return [=](PrintHost& h) { return h.fillPath(figures, brush, mode); };
  }
  if (op == "stroke") {
    scriptNeed(w, 5);
    LONG width = static_cast<LONG>(scriptNumber(w[2]));
    auto figures = scriptFigures(w, 3, false);
    std::string brush = w[1];
    return [=](PrintHost& h) { return h.strokePath(figures, brush, width); };
  }
  if (op == "strokefill") {
    scriptNeed(w, 6);
    LONG width = static_cast<LONG>(scriptNumber(w[3]));
    auto figures = scriptFigures(w, 4, true);
    std::string stroke = w[1], fill = w[2];
    return [=](PrintHost& h) { return h.strokeAndFillPath(figures, stroke, fill, width); };
  }
  if (op == "line") {
    scriptNeed(w, 4, 4);
    POINTL a = scriptPoint(w[2]), b = scriptPoint(w[3]);
    std::string brush = w[1];
    return [=](PrintHost& h) { return h.lineTo(brush, a, b); };
  }
  if (op == "devtext" || op == "tttext") {
    scriptNeed(w, 6, 6);
    if (!isText(w[5])) throw ScriptError{op + " needs a quoted text"};
    double em = static_cast<double>(scriptNumber(w[2]));
    POINTL at = scriptPoint(w[4]);
    std::string brush = w[3];
    std::u16string text = textOf(w[5]);
    if (op == "devtext") {
      auto face = static_cast<ULONG>(scriptNumber(w[1]));
      return [=](PrintHost& h) { return h.deviceText(face, em, brush, at, text); };
    }
    if (!isText(w[1])) throw ScriptError{"tttext needs a quoted family"};
    std::u16string family = textOf(w[1]);
    return [=](PrintHost& h) { return h.trueTypeText(family, em, brush, at, text); };
  }
  if (op == "bitblt") {
    scriptNeed(w, 6, 10);
    ImageSpec img = scriptImage(w[1]);
    RECTL r = scriptRect(w, 2);
    ROP4 rop = 0xCCCC;
    std::string brush;
    for (size_t i = 6; i < w.size(); i += 2) {
      if (i + 1 >= w.size()) throw ScriptError{"missing value after " + w[i]};
      if (w[i] == "rop")
        rop = static_cast<ROP4>(scriptNumber(w[i + 1]));
      else if (w[i] == "brush")
        brush = w[i + 1];
      else
        throw ScriptError{"unknown word " + w[i]};
    }
    return [=](PrintHost& h) { return h.bitBlt(img, r, rop, brush); };
  }
  if (op == "copybits") {
    scriptNeed(w, 3, 3);
    ImageSpec img = scriptImage(w[1]);
    POINTL at = scriptPoint(w[2]);
    return [=](PrintHost& h) { return h.copyBits(img, at); };
  }
  if (op == "stretch") {
    scriptNeed(w, 6, 6);
    ImageSpec img = scriptImage(w[1]);
    RECTL r = scriptRect(w, 2);
    return [=](PrintHost& h) { return h.stretchBlt(img, r); };
  }
  if (op == "stretchrop") {
    scriptNeed(w, 8, 8);
    ImageSpec img = scriptImage(w[1]);
    RECTL r = scriptRect(w, 2);
    std::string brush = w[6];
    ROP4 rop = static_cast<ROP4>(scriptNumber(w[7]));
    return [=](PrintHost& h) { return h.stretchBltRop(img, r, brush, rop); };
  }
  if (op == "plgblt") {
    scriptNeed(w, 5, 5);
    ImageSpec img = scriptImage(w[1]);
    POINTFIX pts[3];
    for (int i = 0; i < 3; ++i) {
      POINTL p = scriptPoint(w[static_cast<size_t>(2 + i)]);
      pts[i] = POINTFIX{p.x * 16, p.y * 16};
    }
    return [img, pts](PrintHost& h) { return h.plgBlt(img, pts); };
  }
  if (op == "alpha") {
    scriptNeed(w, 7, 8);
    ImageSpec img = scriptImage(w[1]);
    RECTL r = scriptRect(w, 2);
    auto alpha = scriptNumber(w[6]);
    if (alpha < 0 || alpha > 255) throw ScriptError{"alpha 0 to 255"};
    if (w.size() == 8 && w[7] != "perpixel") throw ScriptError{"unknown word " + w[7]};
    bool perPixel = w.size() == 8;
    return [=](PrintHost& h) { return h.alphaBlend(img, r, static_cast<BYTE>(alpha), perPixel); };
  }
  if (op == "transparent") {
    scriptNeed(w, 7, 7);
    ImageSpec img = scriptImage(w[1]);
    RECTL r = scriptRect(w, 2);
    auto colour = static_cast<ULONG>(scriptNumber(w[6]));
    return [=](PrintHost& h) { return h.transparentBlt(img, r, colour); };
  }
  if (op == "gradient") {
    scriptNeed(w, 7, 8);
    RECTL r = scriptRect(w, 1);
    auto from = static_cast<ULONG>(scriptNumber(w[5])), to = static_cast<ULONG>(scriptNumber(w[6]));
    if (w.size() == 8 && w[7] != "vertical") throw ScriptError{"unknown word " + w[7]};
    bool vertical = w.size() == 8;
    return [=](PrintHost& h) { return h.gradientFill(r, from, to, vertical); };
  }
  if (op == "escape") {
    scriptNeed(w, 2, 5);
    auto code = static_cast<ULONG>(scriptNumber(w[1]));
    std::vector<uint8_t> in;
    ULONG out = 0;
    size_t i = 2;
    if (i < w.size() && w[i] != "out") {
      const std::string& hex = w[i];
      if (hex.size() % 2 != 0) throw ScriptError{"hex bytes come in pairs"};
      for (size_t k = 0; k < hex.size(); k += 2)
        in.push_back(static_cast<uint8_t>(scriptNumber("0x" + hex.substr(k, 2))));
      ++i;
    }
    if (i < w.size()) {
      if (w[i] != "out" || i + 2 != w.size()) throw ScriptError{"escape ... out <size>"};
      out = static_cast<ULONG>(scriptNumber(w[i + 1]));
    }
    return [=](PrintHost& h) {
      h.escape(code, in, out);
      return true;
    };
  }
  if (op == "reset") {
    scriptNeed(w, 1, 2);
    short orientation = 0;
    if (w.size() == 2) {
      if (w[1] == "landscape")
        orientation = DMORIENT_LANDSCAPE;
      else if (w[1] == "portrait")
        orientation = DMORIENT_PORTRAIT;
      else
        throw ScriptError{"reset landscape or portrait"};
    }
    return [orientation](PrintHost& h) {
      std::vector<uint8_t> dm = h.devmode();
      if (orientation != 0 && dm.size() >= sizeof(DEVMODEW)) {
        DEVMODEW pub;
        std::memcpy(&pub, dm.data(), sizeof pub);
        pub.dmOrientation = orientation;
        std::memcpy(dm.data(), &pub, sizeof pub);
      }
      return h.reset(dm);
    };
  }
  throw ScriptError{"unknown call " + op};
}

}  // namespace

std::optional<PrintScript> parsePrintScript(std::string_view text, std::string* error) {
  PrintScript script;
  int number = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++number;
    ScriptLine l;
    l.number = number;
    std::string why;
    try {
      if (!scriptSplit(line, l.words, why)) throw ScriptError{why};
      if (l.words.empty()) continue;
      scriptCompile(l.words);
    } catch (const ScriptError& e) {
      if (error != nullptr) *error = "line " + std::to_string(number) + ": " + e.why;
      return std::nullopt;
    }
    script.lines.push_back(std::move(l));
  }
  return script;
}

ScriptResult runPrintScript(PrintHost& host, const PrintScript& script) {
  ScriptResult r;
  size_t firstCall = printCalls().size();
  for (const auto& line : script.lines) {
    std::function<bool(PrintHost&)> run;
    try {
      run = scriptCompile(line.words);
    } catch (const ScriptError& e) {
      r.error = "line " + std::to_string(line.number) + ": " + e.why;
      break;
    }
    const std::string& op = line.words[0];
    if (!run(host)) {
      r.error = "line " + std::to_string(line.number) + ": " + op + " failed: " + host.lastError();
      break;
    }
    if (op == "end" || op == "abort") r.pages += host.pages();
  }
  if (host.documentOpen()) {
    host.endDoc(!r.error.empty());
    r.pages += host.pages();
  }
  auto calls = printCalls();
  for (size_t i = firstCall; i < calls.size(); ++i) {
    if (calls[i].side == CallSide::Hook) ++r.hookedCalls;
    if (calls[i].side == CallSide::Engine && calls[i].name.rfind("Eng", 0) == 0) ++r.engineCalls;
  }
  r.ok = r.error.empty();
  return r;
}

}  // namespace host
