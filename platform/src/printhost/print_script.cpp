// platform/src/printhost/print_script.cpp - document scripts: parsing and running
// Every line is checked before anything is printed, so a malformed script prints no job.
// A script runs on the print host (the driver's calls) or on a printer DC (an
// application's GDI calls).

#include "host/printhost.h"

#include "ddi/ddi_objects.h"
#include "host/gdi.h"
#include "host/system.h"
#include "win/devmode.h"
#include "win/gdi.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>

namespace host {
namespace {

// Thrown by the checks below with a message that has no line number. parsePrintScript and both
// runPrintScript functions catch it and put "line N: " in front, so a helper needs to say just
// what is wrong with its word.
struct ScriptError {
  std::string why;
};

/// What earlier lines defined, for the lines after them.
struct ScriptContext {
  // Base for relative image file names; when empty, such a name is used as it stands.
  std::filesystem::path folder;
  // Filled by scriptCompile as it meets image lines, so an id must be defined above the line that
  // uses it. The pointers are shared with the runners, which keep an image alive after the context
  // is gone.
  std::map<std::string, std::shared_ptr<const ImageSpec>> images;
};

// Calls \p word with each word of \p line (a quoted one from its quote mark, without the
// closing one); false for an unterminated text.
template <class Word>
bool scriptWords(std::string_view line, Word word) {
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
      if (end == std::string_view::npos) return false;
      word(line.substr(i, end - i));
      i = end + 1;
      continue;
    }
    // An unquoted word also ends at #, so a comment needs no blank before it.
    size_t end = line.find_first_of(" \t\r#", i);
    if (end == std::string_view::npos) end = line.size();
    word(line.substr(i, end - i));
    i = end;
  }
  return true;
}

// Walks the line twice, first to count and then to copy. The first pass also finds an unterminated
// text, so on failure words is left unchanged.
bool scriptSplit(std::string_view line, std::vector<std::string>& words, std::string& why) {
  // Counted first: a line of pixels holds thousands of words.
  size_t n = 0;
  if (!scriptWords(line, [&](std::string_view) { ++n; })) {
    why = "unterminated text";
    return false;
  }
  words.reserve(words.size() + n);
  // A quoted word keeps its quote mark in front, so "1" stays text.
  scriptWords(line, [&](std::string_view w) { words.emplace_back(w); });
  return true;
}

// The leading quote mark kept by scriptSplit is what tells a text from a bare word, so an empty
// text "" still counts as text.
bool isText(const std::string& w) { return !w.empty() && w[0] == '"'; }
// Expects a word that passed isText; substr(1) drops the quote mark before the UTF-8 is converted.
std::u16string textOf(const std::string& w) { return fromUtf8(std::string_view(w).substr(1)); }

// Reads a decimal or 0x number with an optional minus sign in front: 0x1F gives 31 and -0x10 gives
// -16. The whole word must be used up, so 12abc is rejected, and so are an empty word and a value
// too large for 64 bits.
int64_t scriptNumber(const std::string& w) {
  std::string_view s = w;
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  int base = 10;
  // The length test leaves a bare 0x to the decimal reader, which stops at the x and so rejects
  // the word.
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

/// A number within [\p low, \p high]; \p what names it in the error.
int64_t scriptBounded(const std::string& w, int64_t low, int64_t high, const char* what) {
  // Both limits are inclusive. Callers narrow the result to 32 bits or less, so the limits they
  // pass have to fit the type they cast to.
  int64_t v = scriptNumber(w);
  if (v < low || v > high)
    throw ScriptError{std::string(what) + " out of range " + std::to_string(low) + " to " +
                      std::to_string(high) + ": " + w};
  return v;
}

// The limit applies to both signs, so points and rectangles built from these values stay within
// kMaxDeviceCoordinate on each axis.
LONG scriptCoordinate(const std::string& w) {
  return static_cast<LONG>(
      scriptBounded(w, -kMaxDeviceCoordinate, kMaxDeviceCoordinate, "coordinate"));
}

// Colours are 0xRRGGBB, with red in the high byte; gdiColour swaps the bytes for GDI.
ULONG scriptColour(const std::string& w) {
  return static_cast<ULONG>(scriptBounded(w, 0, 0xFFFFFF, "colour"));
}

// Splits at the first comma, so 10,-20 gives x 10 and y -20, while 1,2,3 fails because "2,3" is no
// number. A blank after the comma also fails: it ends the word and leaves the y part empty.
POINTL scriptPoint(const std::string& w) {
  size_t comma = w.find(',');
  if (comma == std::string::npos) throw ScriptError{"not a point: " + w};
  return POINTL{scriptCoordinate(w.substr(0, comma)), scriptCoordinate(w.substr(comma + 1))};
}

void scriptCheckImage(const ImageSpec& img, const std::string& w) {
  const ULONG ok[] = {1, 4, 8, 16, 24, 32};
  if (img.width <= 0 || img.height <= 0 ||
      std::find(std::begin(ok), std::end(ok), img.bitsPerPixel) == std::end(ok))
    throw ScriptError{"bad image size: " + w};
  // The product is taken in 64 bits, so two large sides can't overflow before they are compared
  // with the pixel limit.
  if (img.width > kMaxImageSide || img.height > kMaxImageSide ||
      static_cast<int64_t>(img.width) * img.height > kMaxImagePixels)
    throw ScriptError{"image larger than " + std::to_string(kMaxImageSide) + " pixels a side or " +
                      std::to_string(kMaxImagePixels) + " pixels: " + w};
}

ImageSpec scriptImageSize(const std::string& w) {
  // <w>x<h>x<bpp>
  size_t a = w.find('x'), b = a == std::string::npos ? a : w.find('x', a + 1);
  if (b == std::string::npos) throw ScriptError{"not an image size: " + w};
  ImageSpec img;
  // One more than the largest side is let through, so that a side just over the limit gets the
  // fuller message of scriptCheckImage.
  img.width = static_cast<LONG>(scriptBounded(w.substr(0, a), 0, kMaxImageSide + 1, "width"));
  img.height =
      static_cast<LONG>(scriptBounded(w.substr(a + 1, b - a - 1), 0, kMaxImageSide + 1, "height"));
  img.bitsPerPixel = static_cast<ULONG>(scriptBounded(w.substr(b + 1), 0, 32, "bits per pixel"));
  scriptCheckImage(img, w);
  return img;
}

/// An image word: a size (a ramp) or the id of an image line.
std::shared_ptr<const ImageSpec> scriptImage(const ScriptContext& ctx, const std::string& w) {
  // Ids are looked up before sizes. The two can't clash, because the image line refuses an id with
  // an x in it and a size needs two of them.
  if (auto it = ctx.images.find(w); it != ctx.images.end()) return it->second;
  if (w.find('x') == std::string::npos) throw ScriptError{"no image " + w};
  return std::make_shared<const ImageSpec>(scriptImageSize(w));
}

RECTL scriptRect(const std::vector<std::string>& w, size_t at) {
  // Checks the count itself, so a caller may pass any start index. The words are left, top, right,
  // bottom, and their order is not normalised or checked here.
  if (w.size() < at + 4) throw ScriptError{"a rectangle needs four numbers"};
  return RECTL{scriptCoordinate(w[at]), scriptCoordinate(w[at + 1]), scriptCoordinate(w[at + 2]),
               scriptCoordinate(w[at + 3])};
}

/// The escapement of "angle <tenths>" at \p at (none: 0).
LONG scriptAngle(const std::vector<std::string>& w, size_t at) {
  // The caller must have made sure that w has at least at words. With exactly one word after that,
  // the count test fails and w[at] can still be named in the error.
  if (w.size() == at) return 0;
  if (w.size() != at + 2 || w[at] != "angle") throw ScriptError{"unknown word " + w[at]};
  // Tenths of a degree, so the limits are one full turn either way.
  return static_cast<LONG>(scriptBounded(w[at + 1], -3600, 3600, "angle"));
}

/// The "FIELD=VALUE" words from \p at applied to \p dm.
void scriptFields(const std::vector<std::string>& w, size_t at, std::vector<uint8_t>& dm) {
  // Fields are applied in order, so a later word wins over an earlier one for the same field.
  // Those before a bad word are already written to dm when the error is thrown.
  for (size_t i = at; i < w.size(); ++i) {
    std::string why;
    if (!setDevmodeField(dm, w[i], &why)) throw ScriptError{why};
  }
}

// Turns the words from at on into figures separated by "|". The word bezier marks the whole
// current figure, not just the points after it. Each figure returned has at least two points,
// which gdiPath relies on when it reads points[0].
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
      // The curve starts at the point already given, so bezier may not open a figure.
      if (figures.back().points.empty()) throw ScriptError{"bezier needs a start point"};
      figures.back().beziers = true;
      continue;
    }
    figures.back().points.push_back(scriptPoint(w[i]));
  }
  // Checked at the end, once the figures are complete. This also catches a leading, trailing or
  // doubled "|", which leaves a figure without points.
  for (const auto& f : figures) {
    if (f.points.size() < 2) throw ScriptError{"a figure needs two points"};
    // One start point and three points per curve: 7 points make two curves, since (7 - 1) % 3 is
    // 0, while 6 points are rejected.
    if (f.beziers && (f.points.size() - 1) % 3 != 0)
      throw ScriptError{"Bezier points come in threes"};
  }
  return figures;
}

// Counts include the call word itself. The default upper limit bounds the lines that take a list;
// the image line passes its own limit because its pixels can run to thousands of words.
void scriptNeed(const std::vector<std::string>& w, size_t atLeast, size_t atMost = 1000) {
  if (w.size() < atLeast || w.size() > atMost)
    throw ScriptError{"wrong number of words for " + w[0]};
}

BrushSpec scriptBrush(const std::vector<std::string>& w) {
  // Run before w[2] is read. Its default upper limit of 1000 words also holds for patterns: five
  // words come before the colours, so 31 x 32 = 992 colours fit and 32 x 32 = 1024 do not.
  scriptNeed(w, 4);
  BrushSpec b;
  if (w[2] == "solid") {
    scriptNeed(w, 4, 4);
    b.color = scriptColour(w[3]);
  } else if (w[2] == "hatch") {
    scriptNeed(w, 5, 5);
    b.kind = BrushSpec::Kind::Hatch;
    b.hatch = static_cast<ULONG>(scriptNumber(w[3]));
    if (b.hatch >= HS_DDI_MAX) throw ScriptError{"hatch style 0 to 5"};
    b.color = scriptColour(w[4]);
  } else if (w[2] == "pattern") {
    scriptNeed(w, 6);
    b.kind = BrushSpec::Kind::Pattern;
    b.patternSize =
        SIZEL{static_cast<LONG>(scriptBounded(w[3], 1, kMaxImageSide, "pattern width")),
              static_cast<LONG>(scriptBounded(w[4], 1, kMaxImageSide, "pattern height"))};
    // Colours are given row after row in one list, and the count must match the size exactly: a 2
    // by 3 pattern takes six.
    for (size_t i = 5; i < w.size(); ++i) b.pattern.push_back(scriptColour(w[i]));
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
std::function<bool(PrintHost&)> scriptCompile(const std::vector<std::string>& w,
                                              ScriptContext& ctx) {
  // w must hold at least one word, which parsePrintScript ensures by dropping empty lines. The
  // runners capture copies and shared images rather than references to w or ctx, so they can
  // outlive both. Apart from reading image files and storing images in ctx, the work is left to
  // the runner.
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
  if (op == "endpage") {
    scriptNeed(w, 1, 1);
    return [](PrintHost& h) { return h.sendPage(); };
  }
  if (op == "blank") {
    scriptNeed(w, 1, 1);
    // An empty page: the second call is skipped when the first fails.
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
    // setBrush reports nothing back, so the runner answers true. A drawing line just carries the
    // brush id; whether that id exists is not checked while compiling.
    return [id, b](PrintHost& h) {
      h.setBrush(id, b);
      return true;
    };
  }
  if (op == "clip") {
    scriptNeed(w, 2);
    std::vector<RECTL> rects;
    // With rectangles, the words after clip must come in fours: 8 numbers give two rectangles, 6
    // are an error. For none the list stays empty, and that is what setClip receives.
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
    // Any word but the two modes was refused above, so what is not winding is alternate here.
    FLONG mode = w[2] == "winding" ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    // Filled figures are closed; those of stroke below are left open.
    auto figures = scriptFigures(w, 3, true);
    std::string brush = w[1];
    return [=](PrintHost& h) { return h.fillPath(figures, brush, mode); };
  }
  if (op == "stroke") {
    scriptNeed(w, 5);
    auto width = static_cast<LONG>(scriptBounded(w[2], 0, kMaxDeviceCoordinate, "width"));
    auto figures = scriptFigures(w, 3, false);
    std::string brush = w[1];
    return [=](PrintHost& h) { return h.strokePath(figures, brush, width); };
  }
  if (op == "strokefill") {
    scriptNeed(w, 6);
    auto width = static_cast<LONG>(scriptBounded(w[3], 0, kMaxDeviceCoordinate, "width"));
    auto figures = scriptFigures(w, 4, true);
    // The stroke brush comes first and the fill brush second; gdiRunLine reads the words in the
    // same order.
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
    // Six words without an angle, eight with one. Seven pass this check and are refused by
    // scriptAngle.
    scriptNeed(w, 6, 8);
    if (!isText(w[5])) throw ScriptError{op + " needs a quoted text"};
    double em = static_cast<double>(scriptBounded(w[2], 1, 32767, "em height"));
    POINTL at = scriptPoint(w[4]);
    std::string brush = w[3];
    std::u16string text = textOf(w[5]);
    LONG angle = scriptAngle(w, 6);
    // The two calls differ in word 1: devtext takes a face number from 1, tttext a quoted family
    // name.
    if (op == "devtext") {
      auto face = static_cast<ULONG>(scriptBounded(w[1], 1, 0xFFFF, "face"));
      return [=](PrintHost& h) { return h.deviceText(face, em, brush, at, text, angle); };
    }
    if (!isText(w[1])) throw ScriptError{"tttext needs a quoted family"};
    std::u16string family = textOf(w[1]);
    return [=](PrintHost& h) { return h.trueTypeText(family, em, brush, at, text, angle); };
  }
  if (op == "image") {
    // The upper limit is lifted because a line may list each pixel of the image.
    scriptNeed(w, 3, static_cast<size_t>(-1));
    // scriptImage takes an unknown word with an x for a size, so an id must not look like one.
    if (isText(w[1]) || w[1].find('x') != std::string::npos)
      throw ScriptError{"an image id has no quote and no x: " + w[1]};
    ImageSpec img;
    if (w[2] == "file") {
      scriptNeed(w, 4, 4);
      if (!isText(w[3])) throw ScriptError{"image file needs a quoted name"};
      std::filesystem::path file = toUtf8(textOf(w[3]));
      // Relative names are resolved against the script's folder, so a script finds its images
      // whatever the current directory is.
      if (file.is_relative() && !ctx.folder.empty()) file = ctx.folder / file;
      std::string why;
      // The file is read each time the line is compiled, while parsing and again while running. A
      // file that has gone in between therefore still gives an error at run time.
      auto read = readBitmapFile(file, &why);
      if (!read) throw ScriptError{why};
      img = std::move(*read);
    } else {
      img = scriptImageSize(w[2]);
      size_t i = 3;
      if (i < w.size() && w[i] == "palette") {
        if (img.bitsPerPixel > 8) throw ScriptError{"a palette is for 1, 4 or 8 bits"};
        // The palette runs up to the word pixels or the end of the line. It may be shorter than
        // the depth allows: a 4-bit image takes 1 to 16 colours.
        for (++i; i < w.size() && w[i] != "pixels"; ++i) img.palette.push_back(scriptColour(w[i]));
        if (img.palette.empty() || img.palette.size() > (size_t{1} << img.bitsPerPixel))
          throw ScriptError{"a palette has 1 to 2^bpp colours"};
      }
      if (i < w.size()) {
        if (w[i] != "pixels") throw ScriptError{"unknown word " + w[i]};
        // The largest value for the depth: 15 for 4 bits, 65535 for 16. A 32-bit pixel may use the
        // full range.
        int64_t most = img.bitsPerPixel >= 32 ? 0xFFFFFFFFll : (int64_t{1} << img.bitsPerPixel) - 1;
        for (++i; i < w.size(); ++i)
          img.pixels.push_back(static_cast<ULONG>(scriptBounded(w[i], 0, most, "pixel")));
        if (img.pixels.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height))
          throw ScriptError{"an image needs width x height pixels"};
      }
    }
    // The image is const from here on. A later line with the same id replaces the map entry, while
    // runners made before keep the image they captured.
    auto shared = std::make_shared<const ImageSpec>(std::move(img));
    ctx.images[w[1]] = shared;
    return [](PrintHost&) { return true; };
  }
  if (op == "bitblt") {
    scriptNeed(w, 6, 10);
    auto img = scriptImage(ctx, w[1]);
    RECTL r = scriptRect(w, 2);
    // Plain source copy, used when the line has no rop word.
    ROP4 rop = 0xCCCC;
    std::string brush;
    // Optional words come as name and value pairs in either order. With a seventh word alone, i +
    // 1 reaches the end and the missing value is reported.
    for (size_t i = 6; i < w.size(); i += 2) {
      if (i + 1 >= w.size()) throw ScriptError{"missing value after " + w[i]};
      if (w[i] == "rop")
        rop = static_cast<ROP4>(scriptBounded(w[i + 1], 0, 0xFFFF, "rop"));
      else if (w[i] == "brush")
        brush = w[i + 1];
      else
        throw ScriptError{"unknown word " + w[i]};
    }
    return [=](PrintHost& h) { return h.bitBlt(*img, r, rop, brush); };
  }
  if (op == "copybits") {
    scriptNeed(w, 3, 3);
    auto img = scriptImage(ctx, w[1]);
    POINTL at = scriptPoint(w[2]);
    return [=](PrintHost& h) { return h.copyBits(*img, at); };
  }
  if (op == "stretch") {
    scriptNeed(w, 6, 6);
    auto img = scriptImage(ctx, w[1]);
    RECTL r = scriptRect(w, 2);
    return [=](PrintHost& h) { return h.stretchBlt(*img, r); };
  }
  if (op == "stretchrop") {
    scriptNeed(w, 8, 8);
    auto img = scriptImage(ctx, w[1]);
    RECTL r = scriptRect(w, 2);
    std::string brush = w[6];
    auto rop = static_cast<ROP4>(scriptBounded(w[7], 0, 0xFFFF, "rop"));
    return [=](PrintHost& h) { return h.stretchBltRop(*img, r, brush, rop); };
  }
  if (op == "plgblt") {
    scriptNeed(w, 5, 5);
    auto img = scriptImage(ctx, w[1]);
    POINTFIX pts[3];
    for (int i = 0; i < 3; ++i) {
      POINTL p = scriptPoint(w[static_cast<size_t>(2 + i)]);
      // Device pixels to 28.4 fixed point, which has four fraction bits: x 10 becomes 160.
      pts[i] = POINTFIX{p.x * 16, p.y * 16};
    }
    return [img, pts](PrintHost& h) { return h.plgBlt(*img, pts); };
  }
  if (op == "alpha") {
    scriptNeed(w, 7, 8);
    auto img = scriptImage(ctx, w[1]);
    RECTL r = scriptRect(w, 2);
    auto alpha = scriptNumber(w[6]);
    if (alpha < 0 || alpha > 255) throw ScriptError{"alpha 0 to 255"};
    if (w.size() == 8 && w[7] != "perpixel") throw ScriptError{"unknown word " + w[7]};
    // The eighth word was checked above, so its presence alone decides.
    bool perPixel = w.size() == 8;
    return [=](PrintHost& h) { return h.alphaBlend(*img, r, static_cast<BYTE>(alpha), perPixel); };
  }
  if (op == "transparent") {
    scriptNeed(w, 7, 7);
    auto img = scriptImage(ctx, w[1]);
    RECTL r = scriptRect(w, 2);
    auto colour = scriptColour(w[6]);
    return [=](PrintHost& h) { return h.transparentBlt(*img, r, colour); };
  }
  if (op == "gradient") {
    scriptNeed(w, 7, 8);
    RECTL r = scriptRect(w, 1);
    // Colour order matters: the first is the start of the gradient and the second its end.
    ULONG from = scriptColour(w[5]), to = scriptColour(w[6]);
    if (w.size() == 8 && w[7] != "vertical") throw ScriptError{"unknown word " + w[7]};
    bool vertical = w.size() == 8;
    return [=](PrintHost& h) { return h.gradientFill(r, from, to, vertical); };
  }
  if (op == "escape") {
    scriptNeed(w, 2, 5);
    auto code = static_cast<ULONG>(scriptBounded(w[1], 0, 0xFFFFFFFFll, "escape"));
    std::vector<uint8_t> in;
    ULONG out = 0;
    size_t i = 2;
    // Both the hex bytes and the out part are optional. In "escape 5 0a0b out 16" the input is the
    // two bytes 0x0A and 0x0B and the output size is 16; "escape 5 out 16" sends no input.
    if (i < w.size() && w[i] != "out") {
      const std::string& hex = w[i];
      if (hex.size() % 2 != 0) throw ScriptError{"hex bytes come in pairs"};
      for (size_t k = 0; k < hex.size(); k += 2)
        in.push_back(static_cast<uint8_t>(scriptNumber("0x" + hex.substr(k, 2))));
      ++i;
    }
    if (i < w.size()) {
      // Exactly one word must follow out, so anything left over is an error.
      if (w[i] != "out" || i + 2 != w.size()) throw ScriptError{"escape ... out <size>"};
      out = static_cast<ULONG>(scriptBounded(w[i + 1], 0, 1 << 20, "output size"));
    }
    // The result of the escape is dropped, so an escape the driver refuses doesn't stop the
    // script.
    return [=](PrintHost& h) {
      h.escape(code, in, out);
      return true;
    };
  }
  if (op == "reset" || op == "devmode") {
    size_t at = 1;
    short orientation = 0;
    // A first word without "=" must be an orientation, and the fields then start at word 2. With
    // "reset copies=2" or a bare reset, orientation stays 0 and the fields start at word 1.
    if (op == "reset" && w.size() > 1 && w[1].find('=') == std::string::npos) {
      if (w[1] == "landscape")
        orientation = DMORIENT_LANDSCAPE;
      else if (w[1] == "portrait")
        orientation = DMORIENT_PORTRAIT;
      else
        throw ScriptError{"reset landscape or portrait"};
      at = 2;
    }
    if (op == "devmode") scriptNeed(w, 2);
    // The fields are checked on a DEVMODE of the right size here and set when it runs.
    std::vector<uint8_t> probe(sizeof(DEVMODEW), 0);
    scriptFields(w, at, probe);
    std::vector<std::string> words = w;
    return [orientation, words, at](PrintHost& h) {
      // Starts from the host's DEVMODE at the time the line runs, so settings of earlier reset
      // lines carry over. The orientation goes in first, and a field later on the line can still
      // change it.
      std::vector<uint8_t> dm = h.devmode();
      if (orientation != 0) {
        std::string o =
            orientation == DMORIENT_LANDSCAPE ? "orientation=landscape" : "orientation=portrait";
        if (!setDevmodeField(dm, o)) return false;
      }
      for (size_t i = at; i < words.size(); ++i)
        if (!setDevmodeField(dm, words[i])) return false;
      return h.reset(dm);
    };
  }
  if (op == "user" || op == "computer") {
    scriptNeed(w, 2, 2);
    // The quote mark counts as one character, so a size below 2 means an empty name.
    if (!isText(w[1]) || w[1].size() < 2) throw ScriptError{op + " needs a quoted name"};
    std::u16string name = textOf(w[1]);
    bool user = op == "user";
    return [user, name](PrintHost&) {
      if (user)
        setUserName(name);
      else
        setComputerName(name);
      return true;
    };
  }
  throw ScriptError{"unknown call " + op};
}

}  // namespace

std::optional<PrintScript> parsePrintScript(std::string_view text, std::string* error,
                                            const std::filesystem::path& folder) {
  PrintScript script;
  script.folder = folder;
  ScriptContext ctx{folder, {}};
  // One line more than there are line breaks, as the last may have none.
  script.lines.reserve(1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
  int number = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // Counted for blank and comment lines too, so the number in an error matches the line in the
    // text.
    ++number;
    ScriptLine l;
    l.number = number;
    std::string why;
    try {
      if (!scriptSplit(line, l.words, why)) throw ScriptError{why};
      // Empty and comment lines are dropped here, which is why the code that runs a script may
      // read words[0] without a check.
      if (l.words.empty()) continue;
      // Compiled for its checks and for the images it adds to ctx; the runner itself is thrown
      // away. Running compiles each line again with a fresh context.
      scriptCompile(l.words, ctx);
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
  // Marks the end of the call log before the run, so that the counts below cover the entries added
  // after it.
  size_t firstCall = printCalls().size();
  ScriptContext ctx{script.folder, {}};
  for (const auto& line : script.lines) {
    std::function<bool(PrintHost&)> run;
    try {
      // Lines are compiled and run one at a time. A line that passed while parsing can still fail
      // here, for instance when its image file can no longer be read.
      run = scriptCompile(line.words, ctx);
    } catch (const ScriptError& e) {
      r.error = "line " + std::to_string(line.number) + ": " + e.why;
      break;
    }
    const std::string& op = line.words[0];
    bool ok = false;
    std::string why;
    try {
      ok = run(host);
      if (!ok) why = host.lastError();
    } catch (const std::bad_alloc&) {
      why = "out of memory";
    }
    if (!ok) {
      r.error = "line " + std::to_string(line.number) + ": " + op + " failed: " + why;
      break;
    }
    // Added up as each document is closed, so a script with several documents reports the sum. One
    // left open is counted after the loop.
    if (op == "end" || op == "abort") r.pages += host.pages();
  }
  // A document the script left open is closed here: ended normally if all lines ran, aborted if
  // one failed.
  if (host.documentOpen()) {
    host.endDoc(!r.error.empty());
    r.pages += host.pages();
  }
  auto calls = printCalls();
  for (size_t i = firstCall; i < calls.size(); ++i) {
    if (calls[i].side == CallSide::Hook) ++r.hookedCalls;
    // rfind with position 0 looks at the start of the name alone, which makes this a prefix test.
    if (calls[i].side == CallSide::Engine && calls[i].name.rfind("Eng", 0) == 0) ++r.engineCalls;
  }
  r.ok = r.error.empty();
  return r;
}

}  // namespace host

// --- The application road: the script as GDI calls on a printer DC ---------------------

namespace host {
namespace {

// 0xRRGGBB as a COLORREF (0x00BBGGRR).
COLORREF gdiColour(ULONG rgb) {
  // Swaps red and blue and leaves green in place: 0xFF8000 becomes 0x0080FF.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

/// What the lines before have set on the DC.
struct GdiRun {
  HDC dc = nullptr;
  // Kept by id because GDI has no named brushes. Pens, brushes and text colours are made from
  // these when a line draws.
  std::map<std::string, BrushSpec> brushes;
  bool pageOpen = false;
  bool docOpen = false;
  std::string why;

  // Returns false so that a call and its error fit in one expression, as in "done > 0 ||
  // r.fail(...)".
  bool fail(std::string w) {
    why = std::move(w);
    return false;
  }
  // Returns null with why already set, so callers just return false. The pointer is to the map's
  // own entry and stays valid until that id is defined again.
  const BrushSpec* brush(const std::string& id) {
    auto it = brushes.find(id);
    if (it == brushes.end()) {
      why = "unknown brush " + id;
      return nullptr;
    }
    if (it->second.kind == BrushSpec::Kind::Pattern) {
      why = "a pattern brush has no GDI call here";
      return nullptr;
    }
    return &it->second;
  }
};

/// Selects a new object into the DC and deletes it when done.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ obj) : m_dc(dc), m_obj(obj), m_old(SelectObject(dc, obj)) {}
  ~Selected() {
    // The old object goes back first, because GDI doesn't delete an object properly while it is
    // selected in a DC.
    SelectObject(m_dc, m_old);
    DeleteObject(m_obj);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_obj;
  HGDIOBJ m_old;
};

// The caller owns the brush and here hands it to Selected. Patterns don't get this far, as
// GdiRun::brush refuses them.
HBRUSH gdiBrush(const BrushSpec& b) {
  return b.kind == BrushSpec::Kind::Hatch
             ? CreateHatchBrush(static_cast<int>(b.hatch), gdiColour(b.color))
             : CreateSolidBrush(gdiColour(b.color));
}

/// The figures recorded as the DC's path.
void gdiPath(HDC dc, const std::vector<FigureSpec>& figures) {
  BeginPath(dc);
  for (const FigureSpec& f : figures) {
    // Moving first starts a new figure in the path, so the figures don't get joined to each other.
    MoveToEx(dc, f.points[0].x, f.points[0].y, nullptr);
    std::vector<POINT> rest;
    for (size_t i = 1; i < f.points.size(); ++i)
      rest.push_back(POINT{f.points[i].x, f.points[i].y});
    // PolyBezierTo starts from the current position and needs points in multiples of three, which
    // scriptFigures has checked without counting the start point.
    if (f.beziers) {
      PolyBezierTo(dc, rest.data(), static_cast<DWORD>(rest.size()));
    } else {
      for (const POINT& p : rest) LineTo(dc, p.x, p.y);
    }
    if (f.closed) CloseFigure(dc);
  }
  EndPath(dc);
}

/// An image as a bottom-up 24-bit DIB: its colours, or the host's ramp.
std::vector<uint8_t> gdiImageBits(const ImageSpec& img, BITMAPINFO& bmi) {
  bmi = BITMAPINFO{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = img.width;
  bmi.bmiHeader.biHeight = img.height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16, a
  // width of 4 needs 12 and takes 12.
  const size_t stride = (static_cast<size_t>(img.width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> bits(stride * static_cast<size_t>(img.height), 0);
  const uint64_t most =
      img.bitsPerPixel >= 32 ? 0xFFFFFFFFull : (uint64_t{1} << img.bitsPerPixel) - 1;
  for (LONG y = 0; y < img.height; ++y)
    for (LONG x = 0; x < img.width; ++x) {
      const size_t i =
          static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x);
      // Without pixels each row is a ramp from 0 to the largest value: 8 bits at width 5 give 0,
      // 63, 127, 191 and 255. The max keeps a width of 1 from dividing by zero.
      const uint64_t v = img.pixels.empty()
                             ? static_cast<uint64_t>(x) * most /
                                   static_cast<uint64_t>(std::max<LONG>(img.width - 1, 1))
                             : img.pixels[i];
      ULONG rgb = 0;
      if (img.bitsPerPixel <= 8) {
        // A value beyond the palette falls back to grey, scaled so that the largest value is
        // white. With 4 bits, 8 becomes 8 * 255 / 15 = 136, that is 0x888888.
        const ULONG n = 1u << img.bitsPerPixel, g = static_cast<ULONG>(v) * 255 / (n - 1);
        rgb = v < img.palette.size() ? img.palette[v] : g | (g << 8) | (g << 16);
      } else if (img.bitsPerPixel == 16) {
        // 5-5-5
        const auto c = static_cast<ULONG>(v);
        // Each 5-bit part is scaled to 0 to 255, so 0x7C00 (red 31, the others 0) becomes
        // 0xFF0000.
        rgb = (((c >> 10) & 31) * 255 / 31) << 16 | (((c >> 5) & 31) * 255 / 31) << 8 |
              ((c & 31) * 255 / 31);
      } else {
        rgb = static_cast<ULONG>(v) & 0xFFFFFF;
      }
      // A positive height in the header means the last row comes first in memory, so image row 0
      // is written at the end of the buffer. Each pixel is stored as blue, green, red.
      uint8_t* p = bits.data() + static_cast<size_t>(img.height - 1 - y) * stride +
                   static_cast<size_t>(x) * 3;
      p[0] = static_cast<uint8_t>(rgb & 0xFF);
      p[1] = static_cast<uint8_t>((rgb >> 8) & 0xFF);
      p[2] = static_cast<uint8_t>((rgb >> 16) & 0xFF);
    }
  return bits;
}

bool gdiImage(GdiRun& r, const ImageSpec& img, RECTL to) {
  BITMAPINFO bmi;
  const std::vector<uint8_t> bits = gdiImageBits(img, bmi);
  // Source and target sizes are passed separately, so the image is scaled to the rectangle
  // whatever its own size is.
  const int done =
      StretchDIBits(r.dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, img.width,
                    img.height, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
  return done > 0 || r.fail("StretchDIBits failed");
}

bool gdiEndPage(GdiRun& r) {
  // With no page open this succeeds without a GDI call, so gdiStartPage and the reset line can
  // call it without asking first.
  if (!r.pageOpen) return true;
  r.pageOpen = false;
  return EndPage(r.dc) > 0 || r.fail("EndPage failed");
}

bool gdiStartPage(GdiRun& r) {
  // A page line while a page is open ends that page first, so a script needs no endpage between
  // pages.
  if (!gdiEndPage(r)) return false;
  if (StartPage(r.dc) <= 0) return r.fail("StartPage failed");
  r.pageOpen = true;
  return true;
}

/// Runs one line (checked by parsePrintScript) on the DC.
bool gdiRunLine(GdiRun& r, const std::vector<std::string>& w, ScriptContext& ctx) {
  // The compile step below throws ScriptError on a bad line and puts images into ctx. After it the
  // word counts and kinds are known to be right, so the branches index w directly and parse the
  // words again without their own checks. The runner it returns is not used.
  const std::string& op = w[0];
  // The same checks and the same images as on the print host's road.
  scriptCompile(w, ctx);
  if (op == "doc") {
    const std::u16string name = textOf(w[1]);
    // The struct points into name, which lives until the call has returned.
    DOCINFOW di{sizeof di, name.c_str(), nullptr, nullptr, 0};
    if (StartDocW(r.dc, &di) <= 0) return r.fail("StartDocW failed");
    r.docOpen = true;
    return true;
  }
  if (op == "page") return gdiStartPage(r);
  if (op == "endpage") return gdiEndPage(r);
  if (op == "blank") return gdiStartPage(r) && gdiEndPage(r);
  if (op == "end") {
    r.docOpen = false;
    if (!gdiEndPage(r)) return false;
    return EndDoc(r.dc) > 0 || r.fail("EndDoc failed");
  }
  if (op == "abort") {
    r.docOpen = false;
    // No EndPage for an aborted document: AbortDoc drops the open page too, so the flag is just
    // cleared.
    r.pageOpen = false;
    return AbortDoc(r.dc) > 0 || r.fail("AbortDoc failed");
  }
  if (op == "brush") {
    r.brushes[w[1]] = scriptBrush(w);
    return true;
  }
  if (op == "clip") {
    if (w[1] == "none")
      return SelectClipRgn(r.dc, nullptr) != ERROR_REGION || r.fail("SelectClipRgn");
    // CombineRgn needs an existing region as its target, so the union starts from an empty one and
    // grows by one rectangle per turn.
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    for (size_t i = 1; i < w.size(); i += 4) {
      const RECTL c = scriptRect(w, i);
      HRGN one = CreateRectRgn(c.left, c.top, c.right, c.bottom);
      CombineRgn(all, all, one, RGN_OR);
      DeleteObject(one);
    }
    // The DC takes a copy of the region, so ours can be deleted straight after.
    const int done = SelectClipRgn(r.dc, all);
    DeleteObject(all);
    return done != ERROR_REGION || r.fail("SelectClipRgn failed");
  }
  if (op == "fill" || op == "stroke" || op == "strokefill") {
    const bool fill = op != "stroke", stroke = op != "fill";
    // Word 1 is the pen's brush for stroke and strokefill but the fill brush for fill. A null is
    // an error just for the parts the call uses, and the message has been set by r.brush.
    const BrushSpec* pen = stroke ? r.brush(w[1]) : nullptr;
    const BrushSpec* brush = fill ? r.brush(op == "fill" ? w[1] : w[2]) : nullptr;
    if ((stroke && pen == nullptr) || (fill && brush == nullptr)) return false;
    // First word of the figures: after brush and mode for fill, after brush and width for stroke,
    // after two brushes and width for strokefill.
    const size_t at = op == "fill" ? 3 : op == "stroke" ? 3 : 4;
    const int width = op == "fill" ? 0 : static_cast<int>(scriptNumber(w[op == "stroke" ? 2 : 3]));
    // A fill gets a null pen and a stroke a plain brush, so the same two guards serve all three
    // calls. Both must stay in scope until the path is drawn. A width of 0 gives a pen one pixel
    // wide.
    Selected p(r.dc, stroke
                         ? static_cast<HGDIOBJ>(CreatePen(PS_SOLID, width, gdiColour(pen->color)))
                         : static_cast<HGDIOBJ>(CreatePen(PS_NULL, 0, 0)));
    Selected b(r.dc, fill ? static_cast<HGDIOBJ>(gdiBrush(*brush))
                          : static_cast<HGDIOBJ>(CreateSolidBrush(0)));
    if (op == "fill") SetPolyFillMode(r.dc, w[2] == "winding" ? WINDING : ALTERNATE);
    // Closed for fill and strokefill, open for stroke, as scriptCompile has it.
    gdiPath(r.dc, scriptFigures(w, at, fill));
    const BOOL done = op == "fill"     ? FillPath(r.dc)
                      : op == "stroke" ? StrokePath(r.dc)
                                       : StrokeAndFillPath(r.dc);
    // Set back because strokefill has no mode word and is drawn with alternate filling.
    if (op == "fill") SetPolyFillMode(r.dc, ALTERNATE);
    return done != FALSE || r.fail(op + " failed");
  }
  if (op == "line") {
    const BrushSpec* pen = r.brush(w[1]);
    if (pen == nullptr) return false;
    const POINTL a = scriptPoint(w[2]), b = scriptPoint(w[3]);
    Selected p(r.dc, CreatePen(PS_SOLID, 1, gdiColour(pen->color)));
    MoveToEx(r.dc, a.x, a.y, nullptr);
    return LineTo(r.dc, b.x, b.y) != FALSE || r.fail("LineTo failed");
  }
  if (op == "devtext" || op == "tttext") {
    const BrushSpec* ink = r.brush(w[3]);
    if (ink == nullptr) return false;
    std::u16string face;
    if (op == "devtext") {
      // GDI selects fonts by name, so the face number is looked up for this DC; an empty name
      // means there is none with that number.
      face = printerDcDeviceFont(r.dc, static_cast<ULONG>(scriptNumber(w[1])));
      if (face.empty()) return r.fail("no device font " + w[1]);
    } else {
      face = textOf(w[1]);
    }
    LOGFONTW lf{};
    // A negative height asks for the em height; a positive one would mean the cell height, which
    // includes the internal leading.
    lf.lfHeight = -static_cast<LONG>(scriptNumber(w[2]));
    lf.lfEscapement = scriptAngle(w, 6);
    lf.lfOrientation = lf.lfEscapement;
    // At most LF_FACESIZE - 1 characters are copied. The struct was zeroed, so a name that is cut
    // off still ends in a null.
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    const POINTL at = scriptPoint(w[4]);
    const std::u16string text = textOf(w[5]);
    Selected f(r.dc, CreateFontIndirectW(&lf));
    SetTextColor(r.dc, gdiColour(ink->color));
    SetBkMode(r.dc, TRANSPARENT);
    // The script's point is the left end of the baseline. The alignment is put back after the text
    // is drawn.
    SetTextAlign(r.dc, TA_BASELINE | TA_LEFT);
    const BOOL done = ExtTextOutW(r.dc, at.x, at.y, 0, nullptr, text.c_str(),
                                  static_cast<UINT>(text.size()), nullptr);
    SetTextAlign(r.dc, TA_TOP | TA_LEFT);
    return done != FALSE || r.fail("ExtTextOutW failed");
  }
  // Nothing to draw: the compile step above has already stored the image in ctx.
  if (op == "image") return true;
  if (op == "user" || op == "computer") {
    if (op == "user")
      setUserName(textOf(w[1]));
    else
      setComputerName(textOf(w[1]));
    return true;
  }
  if (op == "bitblt") {
    if (w.size() > 6) {
      // Only a plain source copy has its GDI call here.
      const bool copy = w.size() == 8 && w[6] == "rop" && scriptNumber(w[7]) == 0xCCCC;
      if (!copy) return r.fail("bitblt with a rop or a brush has no GDI call here");
    }
    return gdiImage(r, *scriptImage(ctx, w[1]), scriptRect(w, 2));
  }
  if (op == "stretch") return gdiImage(r, *scriptImage(ctx, w[1]), scriptRect(w, 2));
  if (op == "escape") {
    std::vector<char> in;
    size_t i = 2;
    if (i < w.size() && w[i] != "out") {
      for (size_t k = 0; k < w[i].size(); k += 2)
        in.push_back(static_cast<char>(scriptNumber("0x" + w[i].substr(k, 2))));
      ++i;
    }
    // At this point w[i], if present, is the word out, and the size after it has been checked to
    // be there.
    std::vector<char> out(i < w.size() ? static_cast<size_t>(scriptNumber(w[i + 1])) : 0);
    ExtEscape(r.dc, static_cast<int>(scriptNumber(w[1])), static_cast<int>(in.size()),
              in.empty() ? nullptr : in.data(), static_cast<int>(out.size()),
              out.empty() ? nullptr : out.data());
    return true;
  }
  if (op == "reset" || op == "devmode") {
    auto rec = printerDc(r.dc);
    if (!rec) return r.fail("not a printer DC");
    // A copy of the DC's DEVMODE, so fields not named on the line keep their values. It is padded
    // to a full DEVMODEW if shorter, as the fields are set and read through that layout.
    std::vector<uint8_t> dm = rec->devmode;
    if (dm.size() < sizeof(DEVMODEW)) dm.resize(sizeof(DEVMODEW), 0);
    size_t at = 1;
    if (op == "reset" && w.size() > 1 && w[1].find('=') == std::string::npos) {
      setDevmodeField(dm, w[1] == "landscape" ? "orientation=landscape" : "orientation=portrait");
      at = 2;
    }
    scriptFields(w, at, dm);
    // ResetDC is not allowed between StartPage and EndPage, so an open page is ended first.
    if (!gdiEndPage(r)) return false;
    return ResetDCW(r.dc, reinterpret_cast<const DEVMODEW*>(dm.data())) != nullptr ||
           r.fail("ResetDCW failed");
  }
  return r.fail(op + " has no GDI call here");
}

}  // namespace

ScriptResult runPrintScript(HDC dc, const PrintScript& script) {
  ScriptResult r;
  const size_t firstCall = printCalls().size();
  ScriptContext ctx{script.folder, {}};
  GdiRun run;
  run.dc = dc;
  for (const auto& line : script.lines) {
    bool ok = false;
    try {
      // A line reports failure either by returning false with why set or by throwing; the handlers
      // turn the second into the first, so one place below builds the message.
      ok = gdiRunLine(run, line.words, ctx);
    } catch (const ScriptError& e) {
      run.why = e.why;
    } catch (const std::bad_alloc&) {
      run.why = "out of memory";
    }
    if (!ok) {
      r.error =
          "line " + std::to_string(line.number) + ": " + line.words[0] + " failed: " + run.why;
      break;
    }
  }
  if (run.docOpen) {
    // EndPage has to come before EndDoc for a page still open. After an error the document is
    // aborted instead, so the half-done job isn't printed.
    if (r.error.empty()) {
      gdiEndPage(run);
      EndDoc(dc);
    } else {
      AbortDoc(dc);
    }
  }
  // Taken from the StartPage calls counted for this DC, not from the script's page lines.
  r.pages = static_cast<decltype(r.pages)>(printerDcCallCount(dc, "StartPage"));
  const auto calls = printCalls();
  for (size_t i = firstCall; i < calls.size(); ++i) {
    if (calls[i].side == CallSide::Hook) ++r.hookedCalls;
    if (calls[i].side == CallSide::Engine && calls[i].name.rfind("Eng", 0) == 0) ++r.engineCalls;
  }
  r.ok = r.error.empty();
  return r;
}

}  // namespace host
