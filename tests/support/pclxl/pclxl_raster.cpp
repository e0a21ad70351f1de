// tests/support/pclxl/pclxl_raster.cpp - the strict PCL XL rasterizer
// Written from the public format. The graphics state holds the page matrix (user units to
// device pixels), the path in device pixels, the clip as a mask of the page, the brush and
// pen (solid colour or raster pattern), the ROP3, the transparency modes and the font
// settings. Fills, strokes, images and text meet in one pixel step: P (paint), S (source:
// black for paths and glyphs, the image's pixel for images) and D give the ROP3's result,
// unless a transparency mode leaves D.

#include "pclxl_raster.h"

#include "pclxl_softfont.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace pclxl {
namespace {

// Attribute ids.
enum : uint16_t {
  aPaletteDepth = 0x02,
  aColorSpace = 0x03,
  aNullBrush = 0x04,
  aNullPen = 0x05,
  aPaletteData = 0x06,
  aPatternSelectID = 0x08,
  aGrayLevel = 0x09,
  aRGBColor = 0x0B,
  aPatternOrigin = 0x0C,
  aNewDestinationSize = 0x0D,
  aPrimaryArray = 0x0E,
  aPrimaryDepth = 0x0F,
  aColorimetricColorSpace = 0x11,
  aXYChromaticities = 0x12,
  aWhiteReferencePoint = 0x13,
  aCRGBMinMax = 0x14,
  aGammaGain = 0x15,
  aDeviceMatrix = 0x21,
  aDitherMatrixDataType = 0x22,
  aDitherOrigin = 0x23,
  aMediaDestination = 0x24,
  aMediaSize = 0x25,
  aMediaSource = 0x26,
  aMediaType = 0x27,
  aOrientation = 0x28,
  aPageAngle = 0x29,
  aPageOrigin = 0x2A,
  aPageScale = 0x2B,
  aROP3 = 0x2C,
  aTxMode = 0x2D,
  aCustomMediaSize = 0x2F,
  aCustomMediaSizeUnits = 0x30,
  aPageCopies = 0x31,
  aDitherMatrixSize = 0x32,
  aDitherMatrixDepth = 0x33,
  aSimplexPageMode = 0x34,
  aDuplexPageMode = 0x35,
  aDuplexPageSide = 0x36,
  aArcDirection = 0x41,
  aBoundingBox = 0x42,
  aDashOffset = 0x43,
  aEllipseDimension = 0x44,
  aEndPoint = 0x45,
  aFillMode = 0x46,
  aLineCapStyle = 0x47,
  aLineJoinStyle = 0x48,
  aMiterLength = 0x49,
  aLineDashStyle = 0x4A,
  aPenWidth = 0x4B,
  aPoint = 0x4C,
  aNumberOfPoints = 0x4D,
  aSolidLine = 0x4E,
  aStartPoint = 0x4F,
  aPointType = 0x50,
  aControlPoint1 = 0x51,
  aControlPoint2 = 0x52,
  aClipRegion = 0x53,
  aClipMode = 0x54,
  aColorDepth = 0x62,
  aBlockHeight = 0x63,
  aColorMapping = 0x64,
  aCompressMode = 0x65,
  aDestinationBox = 0x66,
  aDestinationSize = 0x67,
  aPatternPersistence = 0x68,
  aPatternDefineID = 0x69,
  aSourceHeight = 0x6B,
  aSourceWidth = 0x6C,
  aStartLine = 0x6D,
  aPadBytesMultiple = 0x6E,
  aBlockByteLength = 0x6F,
  aNumberOfScanLines = 0x73,
  aColorTreatment = 0x78,
  aCommentData = 0x81,
  aDataOrg = 0x82,
  aMeasure = 0x86,
  aSourceType = 0x88,
  aUnitsPerMeasure = 0x89,
  aStreamName = 0x8B,
  aStreamDataLength = 0x8C,
  aErrorReport = 0x8F,
  aCharAngle = 0xA1,
  aCharCode = 0xA2,
  aCharDataSize = 0xA3,
  aCharScale = 0xA4,
  aCharShear = 0xA5,
  aCharSize = 0xA6,
  aFontHeaderLength = 0xA7,
  aFontName = 0xA8,
  aFontFormat = 0xA9,
  aSymbolSet = 0xAA,
  aTextData = 0xAB,
  aCharSubModeArray = 0xAC,
  aWritingMode = 0xAD,
  aXSpacingData = 0xAF,
  aYSpacingData = 0xB0,
  aCharBoldValue = 0xB1,
};

// Operators.
enum : uint8_t {
  oBeginSession = 0x41,
  oEndSession = 0x42,
  oBeginPage = 0x43,
  oEndPage = 0x44,
  oVendorUnique = 0x46,
  oComment = 0x47,
  oOpenDataSource = 0x48,
  oCloseDataSource = 0x49,
  oBeginFontHeader = 0x4F,
  oReadFontHeader = 0x50,
  oEndFontHeader = 0x51,
  oBeginChar = 0x52,
  oReadChar = 0x53,
  oEndChar = 0x54,
  oRemoveFont = 0x55,
  oSetCharAttributes = 0x56,
  oSetDefaultGS = 0x57,
  oSetColorTreatment = 0x58,
  oBeginStream = 0x5B,
  oReadStream = 0x5C,
  oEndStream = 0x5D,
  oExecStream = 0x5E,
  oRemoveStream = 0x5F,
  oPopGS = 0x60,
  oPushGS = 0x61,
  oSetClipReplace = 0x62,
  oSetBrushSource = 0x63,
  oSetCharAngle = 0x64,
  oSetCharScale = 0x65,
  oSetCharShear = 0x66,
  oSetClipIntersect = 0x67,
  oSetClipRectangle = 0x68,
  oSetClipToPage = 0x69,
  oSetColorSpace = 0x6A,
  oSetCursor = 0x6B,
  oSetCursorRel = 0x6C,
  oSetHalftoneMethod = 0x6D,
  oSetFillMode = 0x6E,
  oSetFont = 0x6F,
  oSetLineDash = 0x70,
  oSetLineCap = 0x71,
  oSetLineJoin = 0x72,
  oSetMiterLimit = 0x73,
  oSetPageDefaultCTM = 0x74,
  oSetPageOrigin = 0x75,
  oSetPageRotation = 0x76,
  oSetPageScale = 0x77,
  oSetPaintTxMode = 0x78,
  oSetPenSource = 0x79,
  oSetPenWidth = 0x7A,
  oSetROP = 0x7B,
  oSetSourceTxMode = 0x7C,
  oSetCharBoldValue = 0x7D,
  oSetNeutralAxis = 0x7E,
  oSetClipMode = 0x7F,
  oSetPathToClip = 0x80,
  oSetCharSubMode = 0x81,
  oCloseSubPath = 0x84,
  oNewPath = 0x85,
  oPaintPath = 0x86,
  oArcPath = 0x91,
  oSetColorTrapping = 0x92,
  oBezierPath = 0x93,
  oSetAdaptiveHalftoning = 0x94,
  oBezierRelPath = 0x95,
  oChord = 0x96,
  oChordPath = 0x97,
  oEllipse = 0x98,
  oEllipsePath = 0x99,
  oLinePath = 0x9B,
  oLineRelPath = 0x9D,
  oPie = 0x9E,
  oPiePath = 0x9F,
  oRectangle = 0xA0,
  oRectanglePath = 0xA1,
  oRoundRectangle = 0xA2,
  oRoundRectanglePath = 0xA3,
  oText = 0xA8,
  oTextPath = 0xA9,
  oBeginImage = 0xB0,
  oReadImage = 0xB1,
  oEndImage = 0xB2,
  oBeginRastPattern = 0xB3,
  oReadRastPattern = 0xB4,
  oEndRastPattern = 0xB5,
  oBeginScan = 0xB6,
  oEndScan = 0xB8,
  oScanLineRel = 0xB9,
  oPassThrough = 0xBF,
};

// The attributes each operator must have and may have; an operator not listed takes any.
struct OpRule {
  uint8_t op;
  std::vector<uint16_t> required, optional;
};

// Built once on the first call. findRule hands out pointers into this vector, which stay valid
// because it is never changed afterwards.
const std::vector<OpRule>& opRules() {
  static const std::vector<OpRule> rules = {
      {oBeginSession, {aMeasure, aUnitsPerMeasure}, {aErrorReport}},
      {oEndSession, {}, {}},
      {oOpenDataSource, {aSourceType, aDataOrg}, {}},
      {oCloseDataSource, {}, {}},
      {oBeginPage,
       {},
       {aOrientation, aMediaSource, aMediaSize, aCustomMediaSize, aCustomMediaSizeUnits, aMediaType,
        aMediaDestination, aSimplexPageMode, aDuplexPageMode, aDuplexPageSide}},
      {oEndPage, {}, {aPageCopies}},
      {oComment, {}, {aCommentData}},
      {oSetPageDefaultCTM, {}, {}},
      {oSetPageOrigin, {aPageOrigin}, {}},
      {oSetPageRotation, {aPageAngle}, {}},
      {oSetPageScale, {}, {aPageScale, aMeasure, aUnitsPerMeasure}},
      {oSetClipToPage, {}, {}},
      {oSetROP, {aROP3}, {}},
      {oSetPaintTxMode, {aTxMode}, {}},
      {oSetSourceTxMode, {aTxMode}, {}},
      {oSetColorSpace,
       {},
       {aColorSpace, aPaletteDepth, aPaletteData, aColorimetricColorSpace, aXYChromaticities,
        aWhiteReferencePoint, aCRGBMinMax, aGammaGain}},
      {oSetBrushSource,
       {},
       {aRGBColor, aGrayLevel, aNullBrush, aPatternSelectID, aPatternOrigin, aNewDestinationSize,
        aPrimaryArray, aPrimaryDepth}},
      {oSetPenSource,
       {},
       {aRGBColor, aGrayLevel, aNullPen, aPatternSelectID, aPatternOrigin, aNewDestinationSize,
        aPrimaryArray, aPrimaryDepth}},
      {oSetFillMode, {aFillMode}, {}},
      {oSetLineJoin, {aLineJoinStyle}, {}},
      {oSetLineCap, {aLineCapStyle}, {}},
      {oSetMiterLimit, {aMiterLength}, {}},
      {oSetPenWidth, {aPenWidth}, {}},
      {oSetLineDash, {}, {aLineDashStyle, aDashOffset, aSolidLine}},
      {oSetClipMode, {aClipMode}, {}},
      {oSetClipReplace, {aClipRegion}, {}},
      {oSetClipIntersect, {aClipRegion}, {}},
      {oSetClipRectangle, {aClipRegion, aBoundingBox}, {}},
      {oSetPathToClip, {}, {}},
      {oNewPath, {}, {}},
      {oCloseSubPath, {}, {}},
      {oPaintPath, {}, {}},
      {oPushGS, {}, {}},
      {oPopGS, {}, {}},
      {oSetCursor, {aPoint}, {}},
      {oSetCursorRel, {aPoint}, {}},
      {oLinePath, {}, {aEndPoint, aNumberOfPoints, aPointType}},
      {oLineRelPath, {}, {aEndPoint, aNumberOfPoints, aPointType}},
      {oBezierPath, {}, {aControlPoint1, aControlPoint2, aEndPoint, aNumberOfPoints, aPointType}},
      {oBezierRelPath,
       {},
       {aControlPoint1, aControlPoint2, aEndPoint, aNumberOfPoints, aPointType}},
      {oRectangle, {aBoundingBox}, {}},
      {oRectanglePath, {aBoundingBox}, {}},
      {oEllipse, {aBoundingBox}, {}},
      {oEllipsePath, {aBoundingBox}, {}},
      {oRoundRectangle, {aBoundingBox, aEllipseDimension}, {}},
      {oRoundRectanglePath, {aBoundingBox, aEllipseDimension}, {}},
      {oArcPath, {aBoundingBox, aStartPoint, aEndPoint}, {aArcDirection}},
      {oChord, {aBoundingBox, aStartPoint, aEndPoint}, {}},
      {oChordPath, {aBoundingBox, aStartPoint, aEndPoint}, {}},
      {oPie, {aBoundingBox, aStartPoint, aEndPoint}, {}},
      {oPiePath, {aBoundingBox, aStartPoint, aEndPoint}, {}},
      {oBeginImage,
       {aColorMapping, aColorDepth, aSourceWidth, aSourceHeight},
       {aDestinationSize, aDestinationBox}},
      {oReadImage,
       {aStartLine, aBlockHeight, aCompressMode},
       {aPadBytesMultiple, aBlockByteLength}},
      {oEndImage, {}, {}},
      {oBeginRastPattern,
       {aColorMapping, aColorDepth, aSourceWidth, aSourceHeight, aDestinationSize, aPatternDefineID,
        aPatternPersistence},
       {}},
      {oReadRastPattern,
       {aStartLine, aBlockHeight, aCompressMode},
       {aPadBytesMultiple, aBlockByteLength}},
      {oEndRastPattern, {}, {}},
      {oSetCharAttributes, {aWritingMode}, {}},
      {oSetCharBoldValue, {aCharBoldValue}, {}},
      {oSetCharShear, {aCharShear}, {}},
      {oSetCharScale, {aCharScale}, {}},
      {oSetCharSubMode, {aCharSubModeArray}, {}},
      {oSetCharAngle, {aCharAngle}, {}},
      {oSetFont, {aFontName, aCharSize, aSymbolSet}, {}},
      {oText, {aTextData}, {aXSpacingData, aYSpacingData}},
      {oBeginFontHeader, {aFontName, aFontFormat}, {}},
      {oReadFontHeader, {aFontHeaderLength}, {}},
      {oEndFontHeader, {}, {}},
      {oBeginChar, {aFontName}, {}},
      {oReadChar, {aCharCode, aCharDataSize}, {}},
      {oEndChar, {}, {}},
      {oRemoveFont, {aFontName}, {}},
      {oBeginStream, {aStreamName}, {}},
      {oReadStream, {aStreamDataLength}, {}},
      {oEndStream, {}, {}},
      {oExecStream, {aStreamName}, {}},
      {oRemoveStream, {aStreamName}, {}},
  };
  return rules;
}

// Null means that the operator has no rule, as for SetHalftoneMethod or VendorUnique;
// checkAttributes then accepts whatever attributes it carries.
const OpRule* findRule(uint8_t op) {
  for (const OpRule& r : opRules())
    if (r.op == op) return &r;
  return nullptr;
}

// ---- geometry ----

struct Pt {
  double x = 0, y = 0;
};

// device = (a x + c y + e, b x + d y + f)
struct Matrix {
  // The default is the identity. apply is for positions; applyVector leaves out e and f and is for
  // sizes and directions.
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Pt apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Pt applyVector(Pt p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  // This matrix after \p m is applied first (m in user space).
  Matrix times(const Matrix& m) const {
    // The argument acts first, so ctm.times(translate(10, 0)) moves the origin by 10 user units
    // along the current x axis, whatever scale or rotation the matrix already has.
    return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
  }
  double det() const { return a * d - b * c; }
  std::optional<Matrix> inverse() const {
    const double k = det();
    // A matrix that flattens the plane has no inverse. drawImage and drawGlyph draw nothing in
    // that case, and CloseSubPath leaves the cursor where it was.
    if (std::fabs(k) < 1e-12) return std::nullopt;
    Matrix r{d / k, -b / k, -c / k, a / k, 0, 0};
    // Chosen so that the inverse takes the device point (e, f) back to the user origin.
    r.e = -(r.a * e + r.c * f);
    r.f = -(r.b * e + r.d * f);
    return r;
  }
  static Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
  // Turns x towards y: in the y-down page space that is clockwise as seen.
  static Matrix rotate(double degrees) {
    const double r = degrees * M_PI / 180.0;
    double c = std::cos(r), s = std::sin(r);
    // cos(90 degrees) comes out near 6e-17. Snapping it to 0 makes a quarter turn exactly {0, 1,
    // -1, 0}, so horizontal edges become truly vertical and the other way round.
    if (std::fabs(c) < 1e-12) c = 0;
    if (std::fabs(s) < 1e-12) s = 0;
    return {c, s, -s, c, 0, 0};
  }
};

// closed matters for strokes, which then get a joining segment and no end caps. forEachSpan joins
// the last point to the first in either case.
struct SubPath {
  std::vector<Pt> points;  // device pixels, Béziers flattened
  bool closed = false;
};

using Path = std::vector<SubPath>;

// Appends the curve without p0, which the caller has already placed. The points come in by value,
// so passing out.back() is fine although out grows here.
void flattenBezier(std::vector<Pt>& out, Pt p0, Pt p1, Pt p2, Pt p3) {
  const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                     std::hypot(p3.x - p2.x, p3.y - p2.y);
  // About one segment for two pixels of control polygon: a length of 20 gives 11 segments. The
  // bounds of 1 and 256 cover degenerate and huge curves.
  const int n = int(std::clamp(len / 2 + 1, 1.0, 256.0));
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    out.push_back({w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                   w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
  }
}

// Spans of a path's interior by the fill rule, at pixel centres: fn(y, x0, x1) for
// x0 <= x < x1, clipped to the page.
void forEachSpan(const Path& path, bool evenOdd, int width, int height,
                 const std::function<void(int, int, int)>& fn) {
  // Edges are stored from top to bottom, y0 < y1; dir remembers the original direction, 1 for down
  // and -1 for up, for the nonzero rule.
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  double top = 1e300, bottom = -1e300;
  for (const SubPath& s : path) {
    const size_t n = s.points.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      const Pt a = s.points[i], b = s.points[(i + 1) % n];
      // Horizontal edges cross no scan line between its ends and would divide by zero in the
      // intersection below.
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      else
        edges.push_back({b.x, b.y, a.x, a.y, -1});
      top = std::min({top, a.y, b.y});
      bottom = std::max({bottom, a.y, b.y});
    }
  }
  if (edges.empty()) return;
  // Only rows that the path can touch are scanned. A path wholly below the page gives y0 = height
  // and y1 = height - 1, so the loop does not run.
  const int y0 = int(std::clamp(std::floor(top - 0.5), 0.0, double(height)));
  const int y1 = int(std::clamp(std::ceil(bottom + 0.5), -1.0, double(height - 1)));
  std::vector<std::pair<double, int>> xs;
  for (int y = y0; y <= y1; ++y) {
    const double cy = y + 0.5;
    xs.clear();
    // An edge owns its top end but not its bottom end. A scan line through a vertex where one edge
    // ends and the next goes on downwards thus meets one edge, not two, and the winding stays
    // right.
    for (const Edge& e : edges)
      if (cy >= e.y0 && cy < e.y1)
        xs.push_back({e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    std::sort(xs.begin(), xs.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // With even-odd the counter is just the number of crossings and its parity decides. With
      // nonzero the directions add up, so two overlapping shapes of the same direction reach 2 and
      // stay inside.
      winding += evenOdd ? 1 : xs[i].second;
      const bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
      if (!inside) continue;
      // ceil(x - 0.5) is the first pixel whose centre is at or right of x. A span from 2.3 to 5.5
      // gives a = 2 and b = 5, pixels 2 to 4. Shapes that share an edge therefore neither overlap
      // nor leave a gap.
      const int a = int(std::clamp(std::ceil(xs[i].first - 0.5), 0.0, double(width)));
      const int b = int(std::clamp(std::ceil(xs[i + 1].first - 0.5), 0.0, double(width)));
      if (a < b) fn(y, a, b);
    }
  }
}

// Shoelace sum; only its sign is used, by addPolygon, to tell the direction in which the points
// run.
double signedArea(const std::vector<Pt>& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Pt a = p[i], b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2;
}

// Gives the stroke pieces one common direction. With opposite directions the windings of two
// overlapping pieces would cancel to 0 under the nonzero rule and leave a hole.
void addPolygon(Path& out, std::vector<Pt> p) {
  if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
  out.push_back({std::move(p), true});
}

void addDisc(Path& out, Pt c, double r) {
  std::vector<Pt> p;
  // The number of sides grows with the radius between 8 and 64: a radius of 10 gives 28.
  const int n = int(std::clamp(r * 2 + 8, 8.0, 64.0));
  for (int i = 0; i < n; ++i)
    p.push_back({c.x + r * std::cos(2 * M_PI * i / n), c.y + r * std::sin(2 * M_PI * i / n)});
  addPolygon(out, std::move(p));
}

// The area a pen of \p width device pixels covers along \p path (nonzero fill), with
// round or square ends and joins.
Path strokeOutline(const Path& path, double width, unsigned cap, unsigned join) {
  Path out;
  // Strokes thinner than one pixel are drawn one pixel wide, so a pen width of 0 still shows.
  const double h = std::max(width, 1.0) / 2;
  for (const SubPath& s : path) {
    std::vector<Pt> pts;
    for (const Pt& p : s.points)
      if (pts.empty() || std::hypot(p.x - pts.back().x, p.y - pts.back().y) > 1e-9)
        pts.push_back(p);
    if (s.closed && pts.size() > 1) pts.push_back(pts.front());
    // A subpath that shrinks to one point has no direction for a segment; with a round cap it
    // leaves a dot, with the other caps nothing.
    if (pts.size() == 1) {
      if (cap == 1) addDisc(out, pts[0], h);
      continue;
    }
    const size_t segments = pts.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
      Pt a = pts[i], b = pts[i + 1];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
      // Caps belong to the ends of an open subpath. On a closed one both flags stay false and the
      // end point gets a join instead.
      const bool first = i == 0 && !s.closed, last = i + 1 == segments && !s.closed;
      // The square cap lengthens the first and last segment by half the pen width.
      if (cap == 2 && first) a = {a.x - ux * h, a.y - uy * h};
      if (cap == 2 && last) b = {b.x + ux * h, b.y + uy * h};
      // The unit direction turned by a quarter and scaled to half the width; the segment's
      // rectangle lies between +n and -n.
      const double nx = -uy * h, ny = ux * h;
      addPolygon(
          out,
          {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
      // Joins are drawn round (eNoJoin leaves the gap); round caps at open ends.
      if (i + 1 < segments || s.closed) {
        if (join != 3) addDisc(out, pts[i + 1], h);
      } else if (cap == 1) {
        addDisc(out, pts[i + 1], h);
      }
      if (first && cap == 1) addDisc(out, pts[0], h);
    }
  }
  return out;
}

// ---- colour and paint ----

struct Pattern {
  unsigned width = 0, height = 0;
  double destWidth = 0, destHeight = 0;  // device pixels of one tile
  std::vector<uint32_t> pixels;
};

// The source that the brush or pen supplies. fillPath and strokePath skip Null; drawImage does not
// look at kind, so there a Null brush counts as colour 0.
struct Paint {
  enum Kind { Null, Solid, Tiled } kind = Solid;
  uint32_t color = 0;  // 0x00BBGGRR
  std::shared_ptr<const Pattern> pattern;
  Pt origin;  // device
  double tileW = 0, tileH = 0;
  uint32_t at(int x, int y) const {
    if (kind != Tiled) return color;
    const Pattern& p = *pattern;
    // Position of the pixel centre in tiles. Subtracting the floor wraps points left of or above
    // the origin as well: with origin 10 and tileW 4, x = 8 gives -0.375, wrapped to 0.625, column
    // 5 of an 8-pixel pattern.
    const double fx = (x + 0.5 - origin.x) / tileW, fy = (y + 0.5 - origin.y) / tileH;
    const double ux = fx - std::floor(fx), uy = fy - std::floor(fy);
    // The minimum guards the case where rounding brings the fraction up to 1, which would index
    // one past the last column.
    const unsigned i = std::min(p.width - 1, unsigned(ux * p.width));
    const unsigned j = std::min(p.height - 1, unsigned(uy * p.height));
    return p.pixels[size_t(j) * p.width + i];
  }
};

// Red sits in the low byte. Components are cut to 8 bits, so a value of 256 becomes 0.
uint32_t rgb(unsigned r, unsigned g, unsigned b) {
  return uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16;
}
constexpr uint32_t kWhite = 0x00FFFFFF;

// Bit k of rop is the result for P = k & 4, S = k & 2 and D = k & 1, worked out on 24 bits at
// once. The default 252 has bits 2 to 7 set, which is P | S: a black source gives the paint, and a
// black paint gives the source.
uint32_t rop3(unsigned rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (unsigned k = 0; k < 8; ++k) {
    if (((rop >> k) & 1) == 0) continue;
    r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  }
  // The complements also set the unused top byte. Clearing it keeps comparisons with kWhite exact.
  return r & kWhite;
}

struct SoftGlyph {
  // TrueType: the glyph index; bitmap: its box and rows.
  uint16_t glyph = 0;
  // Offset from the cursor in pixels of the font's resolution; top counts upwards, so drawGlyph
  // places the first row at -top.
  int16_t left = 0, top = 0;
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> bits;
};

struct Font {
  std::string name;
  bool bitmap = false;
  double resolution = 300;  // bitmap fonts
  std::map<uint16_t, SoftGlyph> glyphs;
  std::vector<uint8_t> header;                         // the joined ReadFontHeader data
  std::map<uint16_t, std::vector<uint8_t>> glyphData;  // TrueType glyf records by index
  // Class 1 characters' left side bearing and advance width, by glyph index.
  std::map<uint16_t, std::pair<int16_t, uint16_t>> glyphMetrics;
  // FreeType reads a memory face in place without copying, so these bytes must not change or go
  // away while face is open.
  std::vector<uint8_t> sfnt;  // rebuilt for FreeType
  bool resident = false;      // drawn from a file, codes through its Unicode map
  FT_Face face = nullptr;
  // Set after the first attempt, successful or not, so an unreadable font is not rebuilt for each
  // character. readChar clears it when a TrueType glyph arrives.
  bool faceTried = false;
  // Runs before the members are destroyed, so the face is closed while sfnt still exists. The
  // FreeType library must be alive too, which ~Machine sees to.
  ~Font() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

// PushGS copies this whole and PopGS puts it back, path and cursor included. Path points are
// already device pixels and stay put when ctm changes; the cursor is in user units and moves with
// it.
struct GState {
  Matrix ctm;
  Pt cursor;  // user units
  bool cursorSet = false;
  Path path;
  bool pathOpen = false;                       // the last subpath still takes points
  // Copies of the state share one mask. clip() therefore builds a new vector and does not write
  // into this one.
  std::shared_ptr<std::vector<uint8_t>> clip;  // null: the whole page
  unsigned colorSpace = 1;                     // eGray
  std::vector<uint32_t> palette;
  Paint brush, pen;
  unsigned rop = 252;
  bool sourceTransparent = false, paintTransparent = false;
  bool evenOdd = false;  // eNonZeroWinding
  bool clipEvenOdd = false;
  double penWidth = 1;  // user units
  unsigned cap = 0, join = 0;
  std::string fontName;
  double charSize = 0, charAngle = 0, boldValue = 0;
  unsigned symbolSet = 0;
  Pt charScale{1, 1}, charShear{0, 0};
};

// Thrown by fail from wherever a check breaks, to end the run. execStream wraps it with the
// position inside the stream, and run turns it into the result.
struct Failure {
  size_t offset;
  std::string op, why;
};

// Gathers an image or raster pattern between its begin and end operators. Decoding waits until
// endImage, when the rows are complete.
struct ImageBuild {
  bool pattern = false;
  const Element* begin = nullptr;
  std::vector<Element> elements;  // the begin and its blocks, for decodeImages
  unsigned nextLine = 0;
};

// Runs the operators in order. exec checks attributes and nesting and handles session, font and
// stream operators; pageOp changes the graphics state; pathOp builds and paints shapes. A broken
// rule throws Failure, which ends the run but keeps the pages already in the result.
class Machine {
 public:
  Machine(const RasterOptions& o, RasterResult& r) : m_opt(o), m_r(r) {
    // If FreeType does not start, m_ft stays null and faces stay null. That surfaces as an error
    // when text is drawn, so jobs without outline text still run.
    if (FT_Init_FreeType(&m_ft) != 0) m_ft = nullptr;
    for (const auto& [name, file] : o.residentFonts) {
      auto f = std::make_unique<Font>();
      f->name = name;
      f->resident = true;
      // A resident face comes from its file; marking it as tried keeps it apart from the
      // rebuilding of downloaded fonts.
      f->faceTried = true;
      if (m_ft != nullptr && FT_New_Face(m_ft, file.c_str(), 0, &f->face) != 0) f->face = nullptr;
      m_resident[name] = std::move(f);
    }
  }
  ~Machine() {
    // The fonts have to go before the library: FT_Done_FreeType frees the faces still open, and a
    // later FT_Done_Face in ~Font would work on freed memory.
    m_fonts.clear();
    m_resident.clear();
    m_fontHeader.reset();
    if (m_ft != nullptr) FT_Done_FreeType(m_ft);
  }

  bool run(const Stream& s) {
    try {
      for (const Element& e : s.elements) exec(e, 0);
      // Reaching the end is an error unless EndSession has brought the state back to kNone.
      if (m_session != kNone)
        fail(s.elements.empty() ? nullptr : &s.elements.back(), "the stream ends inside a session");
    } catch (const Failure& f) {
      m_r.ok = false;
      m_r.offset = f.offset;
      m_r.op = f.op;
      char buf[32];
      std::snprintf(buf, sizeof buf, " at 0x%zx: ", f.offset);
      m_r.error = f.op + buf + f.why;
      return false;
    }
    m_r.ok = true;
    return true;
  }

 private:
  // Nesting of the job: BeginSession leads from kNone to kSession, OpenDataSource on to kSource,
  // and CloseDataSource and EndSession lead back. Pages, fonts and streams need kSource.
  enum State { kNone, kSession, kSource };

  // Passing null reports offset 0 and the operator name "stream", for errors that belong to no
  // element.
  [[noreturn]] void fail(const Element* e, const std::string& why) {
    const char* n = e != nullptr ? operatorName(e->op) : nullptr;
    throw Failure{e != nullptr ? e->offset + m_offsetBase : 0, n != nullptr ? n : "stream", why};
  }

  // ---- attribute access ----
  const Attribute* attr(const Element& e, uint16_t id) const { return e.find(id); }
  double num(const Element& e, uint16_t id, size_t i = 0) {
    const Attribute* a = e.find(id);
    if (a == nullptr) fail(&e, std::string("missing ") + attributeName(id));
    if (a->value.numbers.size() <= i) fail(&e, std::string(attributeName(id)) + " too short");
    const double v = a->value.numbers[i];
    // Refuses NaN and infinities, and keeps the magnitude within what an int holds, since callers
    // convert the result to integers.
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
      fail(&e, std::string(attributeName(id)) + " out of range");
    return v;
  }
  // Accepts 0 to last inclusive. The comparison is written positively so that a value failing both
  // tests cannot slip through to the cast.
  unsigned enumValue(const Element& e, uint16_t id, unsigned last) {
    const double v = num(e, id);
    if (!(v >= 0 && v <= last)) fail(&e, std::string(attributeName(id)) + " out of range");
    return unsigned(v);
  }
  Pt xy(const Element& e, uint16_t id) { return {num(e, id, 0), num(e, id, 1)}; }
  std::string text(const Element& e, uint16_t id) {
    const Attribute* a = e.find(id);
    if (a == nullptr) fail(&e, std::string("missing ") + attributeName(id));
    // The tag test accepts arrays of the plain element types. The text is built from the element
    // numbers, one character each, so a name sent as 16-bit elements equals the same name sent as
    // bytes as long as its codes fit 8 bits.
    if ((a->value.tag & 0xF8) != 0xC8) fail(&e, std::string(attributeName(id)) + " not an array");
    std::string s;
    for (double v : a->value.numbers) s += char(uint8_t(v));
    return s;
  }

  // Runs before the sequence checks in exec, so an operator that is both misplaced and badly
  // formed is reported for its attributes.
  void checkAttributes(const Element& e) {
    const OpRule* rule = findRule(e.op);
    if (rule == nullptr) return;
    for (const Attribute& a : e.attributes) {
      const bool known =
          std::find(rule->required.begin(), rule->required.end(), a.id) != rule->required.end() ||
          std::find(rule->optional.begin(), rule->optional.end(), a.id) != rule->optional.end();
      if (!known) fail(&e, std::string("illegal attribute ") + attributeName(a.id));
      // Compares addresses to skip the attribute itself. A repeat has to be refused because find
      // gives back one attribute per id and would hide the other.
      for (const Attribute& b : e.attributes)
        if (&b != &a && b.id == a.id) fail(&e, std::string("repeated ") + attributeName(a.id));
    }
    for (uint16_t id : rule->required)
      if (e.find(id) == nullptr) fail(&e, std::string("missing ") + attributeName(id));
  }

  // ---- sequence ----
  bool painting() const { return m_page != nullptr && m_page->painted; }

  // For operators that touch m_page or rely on the page matrix; past this point m_page may be
  // dereferenced.
  void needPage(const Element& e) {
    if (m_page == nullptr) fail(&e, "outside a page");
  }

  // The order of the stages matters: attributes first, then open constructs, then operators valid
  // without a data source, then those valid between pages, and last those that need a page. depth
  // counts nested ExecStream calls and is 0 for the job itself.
  void exec(const Element& e, int depth) {
    checkAttributes(e);
    // While an image or pattern is open just its own read and end operators pass, so the graphics
    // state, palette included, cannot change before endImage uses it. Even a Comment is refused
    // here.
    if (m_image) {
      const uint8_t read = m_image->pattern ? oReadRastPattern : oReadImage;
      const uint8_t end = m_image->pattern ? oEndRastPattern : oEndImage;
      if (e.op == read) return readBlock(e);
      if (e.op == end) return endImage(e);
      fail(&e, m_image->pattern ? "inside a raster pattern" : "inside an image");
    }
    if (m_fontHeader && e.op != oReadFontHeader && e.op != oEndFontHeader)
      fail(&e, "inside a font header");
    // Because RemoveFont is refused in this state, m_charFont cannot be left pointing at a deleted
    // font.
    if (m_charFont && e.op != oReadChar && e.op != oEndChar) fail(&e, "inside BeginChar");
    if (m_streamName && e.op != oReadStream && e.op != oEndStream)
      fail(&e, "inside a stream definition");
    switch (e.op) {
      case oBeginSession: return beginSession(e);
      case oEndSession:
        if (m_session == kNone) fail(&e, "no session");
        if (m_session == kSource) fail(&e, "data source still open");
        if (m_page != nullptr) fail(&e, "page still open");
        m_session = kNone;
        return;
      case oOpenDataSource:
        if (m_session != kSession) fail(&e, m_session == kNone ? "no session" : "already open");
        if (num(e, aSourceType) != 0) fail(&e, "SourceType out of range");
        if (num(e, aDataOrg) > 1) fail(&e, "DataOrg out of range");
        m_session = kSource;
        return;
      case oCloseDataSource:
        if (m_session != kSource) fail(&e, "no data source");
        if (m_page != nullptr) fail(&e, "page still open");
        m_session = kSession;
        return;
      // Accepted wherever no image, font or stream definition is open, even before BeginSession.
      case oComment:
      case oVendorUnique:
      case oPassThrough: return;
      default: break;
    }
    if (m_session != kSource) fail(&e, "no open data source");
    switch (e.op) {
      case oBeginPage: return beginPage(e);
      case oEndPage: return endPage(e);
      case oBeginFontHeader: return beginFontHeader(e);
      case oReadFontHeader:
        if (!m_fontHeader) fail(&e, "no font header begun");
        // The declared length has to match the embedded data, here as in ReadStream and ReadChar.
        // Header data may come in several blocks, which are joined in order.
        if (num(e, aFontHeaderLength) != e.data.size()) fail(&e, "FontHeaderLength differs");
        m_fontHeader->header.insert(m_fontHeader->header.end(), e.data.begin(), e.data.end());
        return;
      case oEndFontHeader: return endFontHeader(e);
      case oBeginChar: {
        const std::string n = text(e, aFontName);
        auto it = m_fonts.find(n);
        if (it == m_fonts.end()) fail(&e, "no font \"" + n + "\"");
        m_charFont = it->second.get();
        return;
      }
      case oReadChar:
        if (m_charFont == nullptr) fail(&e, "no BeginChar");
        return readChar(e);
      case oEndChar:
        if (m_charFont == nullptr) fail(&e, "no BeginChar");
        m_charFont = nullptr;
        return;
      case oRemoveFont: {
        const std::string n = text(e, aFontName);
        if (m_fonts.erase(n) == 0) fail(&e, "no font \"" + n + "\"");
        return;
      }
      case oBeginStream:
        m_streamName = text(e, aStreamName);
        // Redefining a name is refused; a RemoveStream has to come first. The same holds for fonts
        // in beginFontHeader.
        if (m_streams.count(*m_streamName) != 0) fail(&e, "stream defined twice");
        m_streamData.clear();
        return;
      case oReadStream:
        if (!m_streamName) fail(&e, "no BeginStream");
        if (num(e, aStreamDataLength) != e.data.size()) fail(&e, "StreamDataLength differs");
        m_streamData.insert(m_streamData.end(), e.data.begin(), e.data.end());
        return;
      case oEndStream:
        if (!m_streamName) fail(&e, "no BeginStream");
        // The stream becomes visible to ExecStream here, complete. Clearing m_streamName leaves
        // the definition state that exec tests.
        m_streams[*m_streamName] = std::move(m_streamData);
        m_streamName.reset();
        m_streamData.clear();
        return;
      case oRemoveStream:
        if (m_streams.erase(text(e, aStreamName)) == 0) fail(&e, "no such stream");
        return;
      case oExecStream: return execStream(e, depth);
      default: break;
    }
    needPage(e);
    pageOp(e);
  }

  void beginSession(const Element& e) {
    if (m_session != kNone) fail(&e, "session already begun");
    const unsigned measure = enumValue(e, aMeasure, 2);
    const Pt u = xy(e, aUnitsPerMeasure);
    if (u.x <= 0 || u.y <= 0) fail(&e, "UnitsPerMeasure out of range");
    // Factor from units per measure to units per inch: 1 for inches, 25.4 for millimetres, 254 for
    // tenths of a millimetre. 10 units per millimetre make 254 per inch.
    const double perInch = measure == 0 ? 1 : measure == 1 ? 25.4 : 254;
    m_unitsX = u.x * perInch;
    m_unitsY = u.y * perInch;
    // Without a resolution in the options one session unit becomes one pixel across, and the
    // vertical resolution follows the horizontal one.
    m_dpi = m_opt.dpi > 0 ? m_opt.dpi : m_unitsX;
    m_dpiY = m_opt.dpiY > 0 ? m_opt.dpiY : m_dpi;
    m_session = kSession;
  }

  void beginPage(const Element& e) {
    if (m_page != nullptr) fail(&e, "page already begun");
    RasterPage page;
    page.dpi = m_dpi;
    page.dpiY = m_dpiY;
    page.orientation = e.find(aOrientation) ? enumValue(e, aOrientation, 3) : 0;
    // Either a listed size, a custom size or neither may be given. With neither, entry 0 of the
    // size table is used.
    const bool named = e.find(aMediaSize) != nullptr, custom = e.find(aCustomMediaSize) != nullptr;
    if (named && custom) fail(&e, "MediaSize with CustomMediaSize");
    if (custom) {
      if (e.find(aCustomMediaSizeUnits) == nullptr) fail(&e, "missing CustomMediaSizeUnits");
      const unsigned units = enumValue(e, aCustomMediaSizeUnits, 2);
      // Millimetres per custom unit: 25.4 for inches, 1 for millimetres and 0.1 for tenths.
      const double mm = units == 0 ? 25.4 : units == 1 ? 1 : 0.1;
      const Pt s = xy(e, aCustomMediaSize);
      if (s.x <= 0 || s.y <= 0) fail(&e, "CustomMediaSize out of range");
      page.mediaWidthMm = s.x * mm;
      page.mediaHeightMm = s.y * mm;
    } else if (named) {
      const Attribute* a = e.find(aMediaSize);
      if ((a->value.tag & 0xF8) == 0xC8) fail(&e, "MediaSize by name not read");
      if (!mediaSizeMm(unsigned(a->value.numbers[0]), &page.mediaWidthMm, &page.mediaHeightMm))
        fail(&e, "MediaSize out of range");
      page.mediaSize = int(a->value.numbers[0]);
    } else {
      if (e.find(aCustomMediaSizeUnits) != nullptr) fail(&e, "CustomMediaSizeUnits alone");
      mediaSizeMm(0, &page.mediaWidthMm, &page.mediaHeightMm);  // the printer's default
      page.mediaSize = 0;
    }
    if (e.find(aMediaSource)) enumValue(e, aMediaSource, 255);
    if (e.find(aSimplexPageMode) && e.find(aDuplexPageMode))
      fail(&e, "SimplexPageMode with DuplexPageMode");
    if (e.find(aSimplexPageMode)) enumValue(e, aSimplexPageMode, 0);
    if (e.find(aDuplexPageMode)) page.duplexMode = int(enumValue(e, aDuplexPageMode, 1));
    if (e.find(aDuplexPageSide)) enumValue(e, aDuplexPageSide, 1);
    if (page.mediaWidthMm > 10000 || page.mediaHeightMm > 10000)
      fail(&e, "CustomMediaSize out of range");
    // Letter at 300 dpi: 215.9 / 25.4 x 300 = 2550 by 3300 pixels. The minimum of 1 keeps tiny
    // media from giving an empty page.
    const double w = std::max(1.0, std::round(page.mediaWidthMm / 25.4 * m_dpi));
    const double h = std::max(1.0, std::round(page.mediaHeightMm / 25.4 * m_dpiY));
    // Compared as doubles, before the casts to int and before memory for the pixels is taken.
    if (w * h > double(m_opt.pixelLimit)) fail(&e, "page larger than the rasterizer paints");
    page.width = int(w);
    page.height = int(h);
    const size_t index = m_r.pages.size();
    // A page that the caller does not want keeps an empty pixel vector. Its operators are still
    // checked in full; painting() keeps the drawing code away from the missing pixels.
    page.painted = !m_opt.paintPage || m_opt.paintPage(index);
    if (page.painted) page.pixels.assign(size_t(page.width) * size_t(page.height), kWhite);
    m_r.pages.push_back(std::move(page));
    // Points into m_r.pages. The next push_back could move the pages, but it comes after EndPage
    // has set this to null, because a second BeginPage on an open page is refused.
    m_page = &m_r.pages.back();
    // States pushed on the previous page cannot be popped on this one.
    m_stack.clear();
    // A new page starts from default state, except that the colour space and palette carry over
    // from the page before.
    const Colorspace keep{m_gs.colorSpace, m_gs.palette};
    m_gs = GState{};
    m_gs.colorSpace = keep.space;
    m_gs.palette = keep.palette;
    // Has to follow the reset, which puts the identity into ctm, and needs m_page already set for
    // its size and orientation.
    m_gs.ctm = defaultCtm();
  }

  struct Colorspace {
    unsigned space;
    std::vector<uint32_t> palette;
  };

  // Session units to device pixels: the scale acts first, then the quarter turn of the
  // orientation. For orientation 1 a scaled point (x, y) lands at (y, height - x), so the user
  // origin is the lower left corner and x runs up the page.
  Matrix defaultCtm() const {
    const RasterPage& p = *m_page;
    const Matrix s = Matrix::scale(m_dpi / m_unitsX, m_dpiY / m_unitsY);
    Matrix o;
    switch (p.orientation) {
      case 1: o = {0, -1, 1, 0, 0, double(p.height)}; break;
      case 2: o = {-1, 0, 0, -1, double(p.width), double(p.height)}; break;
      case 3: o = {0, 1, -1, 0, double(p.width), 0}; break;
      default: break;
    }
    return o.times(s);
  }

  void endPage(const Element& e) {
    needPage(e);
    if (e.find(aPageCopies)) {
      const double n = num(e, aPageCopies);
      if (n < 1) fail(&e, "PageCopies out of range");
      m_page->copies = unsigned(n);
    }
    // The pixels stay in the result; a null m_page means that no page is open.
    m_page = nullptr;
  }

  void execStream(const Element& e, int depth) {
    needPage(e);
    auto it = m_streams.find(text(e, aStreamName));
    if (it == m_streams.end()) fail(&e, "no such stream");
    // Stops a stream that runs itself. Depths 0 to 8 pass, so nine levels can be nested.
    if (depth > 8) fail(&e, "streams nested too deep");
    const std::vector<uint8_t>& bytes = it->second;
    size_t at = 0;
    // A stored stream may begin with its own header line, which starts with ')' and ends at the
    // first line feed; the operators follow it.
    if (!bytes.empty() && bytes[0] == ')') {
      const auto lf = std::find(bytes.begin(), bytes.end(), '\n');
      if (lf == bytes.end()) fail(&e, "stream header without line end");
      at = size_t(lf - bytes.begin()) + 1;
    }
    // Decoded as a whole before the first operator runs, so a malformed stream paints nothing. The
    // operators then act on the caller's graphics state directly, without a push or pop around
    // them.
    Result r = decodeOperators(bytes.data() + at, bytes.size() - at);
    if (!r.ok) fail(&e, "stream: " + r.error);
    const size_t base = m_offsetBase;
    const size_t here = e.offset + base;
    for (const Element& inner : r.stream.elements) {
      // The stream runs inside an open page, so operators that open or close a page, data source
      // or session are refused.
      if (inner.op == oBeginSession || inner.op == oEndSession || inner.op == oBeginPage ||
          inner.op == oEndPage || inner.op == oOpenDataSource || inner.op == oCloseDataSource)
        fail(&e, std::string("stream holds ") + operatorName(inner.op));
      try {
        m_offsetBase = 0;
        exec(inner, depth + 1);
      } catch (const Failure& f) {
        char buf[48];
        std::snprintf(buf, sizeof buf, " (at 0x%zx in the stream)", f.offset);
        m_offsetBase = base;
        // Reported at the ExecStream operator, since that offset lies in the job. The failing
        // inner operator and its own offset go into the text, and nested streams add one such
        // layer each.
        throw Failure{here, "ExecStream", f.op + ": " + f.why + buf};
      }
    }
    m_offsetBase = base;
  }

  // ---- fonts ----
  void beginFontHeader(const Element& e) {
    const std::string n = text(e, aFontName);
    if (num(e, aFontFormat) != 0) fail(&e, "FontFormat out of range");
    if (m_fonts.count(n) != 0) fail(&e, "font \"" + n + "\" already defined");
    // The font is kept aside until EndFontHeader has checked it; drawText and BeginChar cannot
    // find it before.
    m_fontHeader = std::make_unique<Font>();
    m_fontHeader->name = n;
  }

  // Big-endian, unlike the PCL XL stream around it. Callers have to make sure that the two bytes
  // exist.
  static uint16_t be16(const std::vector<uint8_t>& v, size_t at) {
    return uint16_t(v[at] << 8 | v[at + 1]);
  }
  static uint32_t be32(const std::vector<uint8_t>& v, size_t at) {
    return uint32_t(v[at]) << 24 | uint32_t(v[at + 1]) << 16 | uint32_t(v[at + 2]) << 8 | v[at + 3];
  }

  void endFontHeader(const Element& e) {
    if (!m_fontHeader) fail(&e, "no font header begun");
    Font& f = *m_fontHeader;
    const auto& h = f.header;
    if (h.size() < 8) fail(&e, "font header shorter than 8 bytes");
    if (h[0] != 0) fail(&e, "font header format not 0");
    // Byte 4 tells the two font kinds apart: 1 for TrueType and 254 for bitmap.
    const unsigned scaling = h[4];
    if (scaling != 1 && scaling != 254) fail(&e, "font scaling technology unknown");
    f.bitmap = scaling == 254;
    size_t at = 8;
    bool nullSegment = false;
    // After the 8 fixed bytes come segments of a 2-byte tag, a 4-byte length and that many bytes.
    // The length is checked against what is left before it is used.
    while (at + 6 <= h.size()) {
      const std::string tag(h.begin() + long(at), h.begin() + long(at) + 2);
      const uint32_t size = be32(h, at + 2);
      at += 6;
      if (size > h.size() - at) fail(&e, "font segment " + tag + " beyond the header");
      // The first two bytes are taken as dots per inch; without this segment the resolution stays
      // at 300.
      if (tag == "BR" && size >= 4) f.resolution = be16(h, at);
      if (tag == "GT") f.sfnt.assign(h.begin() + long(at), h.begin() + long(at + size));
      at += size;
      if (tag == "\xFF\xFF") {
        nullSegment = true;
        break;
      }
    }
    // The closing FF FF segment has to end exactly at the end of the header, so both a cut header
    // and surplus bytes are refused.
    if (!nullSegment || at != h.size()) fail(&e, "font header without its null segment");
    // 12 bytes are the fixed start of a TrueType file; face() reads the table count from it
    // without a further check.
    if (!f.bitmap && f.sfnt.size() < 12) fail(&e, "TrueType font without a GT segment");
    if (f.resolution <= 0) fail(&e, "bitmap resolution out of range");
    // The move empties m_fontHeader, which also tells exec that no header is open any more. f
    // stays valid because the Font object itself does not move.
    m_fonts[f.name] = std::move(m_fontHeader);
  }

  void readChar(const Element& e) {
    Font& f = *m_charFont;
    const uint16_t code = uint16_t(num(e, aCharCode));
    const auto& d = e.data;
    if (num(e, aCharDataSize) != d.size()) fail(&e, "CharDataSize differs from the data");
    if (d.size() < 2) fail(&e, "character record too short");
    SoftGlyph g;
    if (f.bitmap) {
      if (d[0] != 0 || d[1] != 0) fail(&e, "bitmap character format unknown");
      if (d.size() < 10) fail(&e, "bitmap character too short");
      g.left = int16_t(be16(d, 2));
      g.top = int16_t(be16(d, 4));
      g.width = be16(d, 6);
      g.height = be16(d, 8);
      // Ten bytes of head, then rows padded to whole bytes: 12 x 16 pixels need 10 + 16 x 2 = 42.
      // drawGlyph indexes bits on the strength of this check.
      if (d.size() != 10 + size_t(g.height) * ((g.width + 7u) / 8))
        fail(&e, "bitmap character of another size");
      g.bits.assign(d.begin() + 10, d.end());
    } else {
      if (d[0] != 1) fail(&e, "TrueType character format unknown");
      const size_t head = d[1] == 0 ? 6 : d[1] == 1 ? 10 : d[1] == 2 ? 6 : 0;
      if (head == 0) fail(&e, "TrueType character class unknown");
      if (d.size() < head) fail(&e, "TrueType character too short");
      // The length field counts from byte 2 on, itself included, hence the 2 taken off the record
      // size.
      if (be16(d, 2) != d.size() - 2) fail(&e, "TrueType character length differs");
      // The glyph index is the last field of the head: at byte 4 for class 0, and at byte 8 for
      // class 1, whose side bearing and advance lie at 4 and 6.
      g.glyph = be16(d, head - 2);
      f.glyphData[g.glyph].assign(d.begin() + long(head), d.end());
      if (d[1] == 1) f.glyphMetrics[g.glyph] = {int16_t(be16(d, 4)), be16(d, 6)};
      // An open face knows just the glyphs downloaded before. Closing it makes the next drawGlyph
      // rebuild the font with this one added.
      if (f.face != nullptr) {
        FT_Done_Face(f.face);
        f.face = nullptr;
      }
      f.faceTried = false;
    }
    // A code sent again replaces its earlier character.
    f.glyphs[code] = std::move(g);
  }

  // The downloaded tables with loca and glyf made of the downloaded glyphs, for FreeType.
  FT_Face face(Font& f) {
    // A failed attempt also returns here, with a null face, which drawGlyph reports as unreadable.
    if (f.faceTried) return f.face;
    f.faceTried = true;
    const auto& s = f.sfnt;
    const unsigned n = be16(s, 4);
    if (12 + size_t(n) * 16 > s.size()) return nullptr;
    std::map<std::string, std::vector<uint8_t>> tables;
    for (unsigned i = 0; i < n; ++i) {
      const size_t at = 12 + size_t(i) * 16;
      const std::string tag(s.begin() + long(at), s.begin() + long(at) + 4);
      const uint32_t off = be32(s, at + 8), len = be32(s, at + 12);
      // Written so that off + len is not computed before it is known to fit the data.
      if (off > s.size() || len > s.size() - off) return nullptr;
      tables[tag].assign(s.begin() + long(off), s.begin() + long(off + len));
    }
    // Bytes 50 and 51 of head are overwritten below, so a full 54-byte table is required.
    if (tables.count("head") == 0 || tables["head"].size() < 54) return nullptr;
    // Glyph numbers can be sparse. The count reaches the highest downloaded index plus one, or the
    // header's own count where that is larger.
    unsigned glyphs = f.glyphData.empty() ? 1 : f.glyphData.rbegin()->first + 1u;
    if (tables.count("maxp") != 0 && tables["maxp"].size() >= 6)
      glyphs = std::max<unsigned>(glyphs, be16(tables["maxp"], 4));
    // glyf and long loca
    std::vector<uint8_t> glyf, loca;
    auto put32 = [](std::vector<uint8_t>& v, uint32_t x) {
      for (int k = 3; k >= 0; --k) v.push_back(uint8_t(x >> (8 * k)));
    };
    // loca gets one offset per glyph plus a closing one. A glyph that was not downloaded adds no
    // data, so its offset equals the next one, which means an empty glyph.
    for (unsigned g = 0; g < glyphs; ++g) {
      put32(loca, uint32_t(glyf.size()));
      auto it = f.glyphData.find(uint16_t(g));
      if (it != f.glyphData.end()) {
        glyf.insert(glyf.end(), it->second.begin(), it->second.end());
        while (glyf.size() % 4 != 0) glyf.push_back(0);
      }
    }
    put32(loca, uint32_t(glyf.size()));
    tables["glyf"] = glyf;
    tables["loca"] = loca;
    // Sets indexToLocFormat to 1, the long form, to match the 32-bit offsets just written.
    tables["head"][50] = 0;
    tables["head"][51] = 1;
    if (tables.count("maxp") == 0) {
      // The smallest form of the table, version 0.5: four version bytes and the glyph count, which
      // is filled in below.
      std::vector<uint8_t> maxp = {0, 0, 0x50, 0, 0, 0};
      tables["maxp"] = maxp;
    }
    tables["maxp"][4] = uint8_t(glyphs >> 8);
    tables["maxp"][5] = uint8_t(glyphs);
    // Characters of class 1 carry their own metrics, which stand over any in the header
    // (and over those of an earlier rebuild); without either, every glyph gets none.
    if (!f.glyphMetrics.empty() || tables.count("hhea") == 0 || tables.count("hmtx") == 0) {
      std::vector<uint8_t> hhea(36, 0), hmtx;
      hhea[1] = 1;
      // With class 1 metrics there is one entry for each glyph. Without them a single zero entry
      // is enough, because a font's last advance holds for the glyphs after it.
      const unsigned metrics = f.glyphMetrics.empty() ? 1 : glyphs;
      // Bytes 34 and 35 of hhea hold the number of entries in hmtx and have to agree with the loop
      // below.
      hhea[34] = uint8_t(metrics >> 8);
      hhea[35] = uint8_t(metrics);
      for (unsigned g = 0; g < metrics; ++g) {
        const auto it = f.glyphMetrics.find(uint16_t(g));
        const uint16_t advance = it == f.glyphMetrics.end() ? 0 : it->second.second;
        const uint16_t lsb = it == f.glyphMetrics.end() ? 0 : uint16_t(it->second.first);
        for (uint16_t v : {advance, lsb}) {
          hmtx.push_back(uint8_t(v >> 8));
          hmtx.push_back(uint8_t(v));
        }
      }
      tables["hhea"] = hhea;
      tables["hmtx"] = hmtx;
    }
    std::vector<uint8_t> out;
    put32(out, 0x00010000);
    const unsigned count = unsigned(tables.size());
    out.push_back(uint8_t(count >> 8));
    out.push_back(uint8_t(count));
    out.insert(out.end(), 6, 0);
    // Table data starts behind the directory: with 7 tables at 12 + 16 x 7 = 124.
    size_t offset = 12 + 16 * size_t(count);
    for (const auto& [tag, data] : tables) {
      out.insert(out.end(), tag.begin(), tag.end());
      put32(out, 0);
      put32(out, uint32_t(offset));
      put32(out, uint32_t(data.size()));
      // Rounds up to 4 bytes just as the padding in the next loop does. Both loops walk the same
      // sorted map, so the offsets written here match where the data lands.
      offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto& [tag, data] : tables) {
      out.insert(out.end(), data.begin(), data.end());
      while (out.size() % 4 != 0) out.push_back(0);
    }
    // The glyph data stays: a ReadChar after this rebuilds glyf and loca from all of it.
    f.sfnt = std::move(out);
    if (m_ft == nullptr ||
        FT_New_Memory_Face(m_ft, f.sfnt.data(), FT_Long(f.sfnt.size()), 0, &f.face) != 0)
      f.face = nullptr;
    return f.face;
  }

  // ---- colour ----
  uint32_t colorFrom(const Element& e, bool pen) {
    const Attribute* rgbA = e.find(aRGBColor);
    const Attribute* gray = e.find(aGrayLevel);
    if (rgbA != nullptr) {
      if (m_gs.colorSpace == 1) fail(&e, "RGBColor in a gray colour space");
      if (rgbA->value.numbers.size() != 3) fail(&e, "RGBColor not 3 values");
      // Real components run from 0 to 1 and are scaled to 255, so 0.5 becomes 128. Integer
      // components are taken as they are, and rgb cuts them to 8 bits.
      const bool real = (rgbA->value.tag & 7) == 5;
      unsigned c[3];
      for (int i = 0; i < 3; ++i) {
        double v = rgbA->value.numbers[size_t(i)];
        if (real) {
          if (v < 0 || v > 1) fail(&e, "RGBColor out of range");
          v = std::lround(v * 255);
        }
        c[i] = unsigned(v);
      }
      return rgb(c[0], c[1], c[2]);
    }
    if (gray != nullptr) {
      // The colour attribute has to suit the current space: GrayLevel needs space 1, RGBColor one
      // of the others.
      if (m_gs.colorSpace != 1) fail(&e, "GrayLevel in a colour space not gray");
      double v = gray->value.numbers[0];
      if ((gray->value.tag & 7) == 5) {
        if (v < 0 || v > 1) fail(&e, "GrayLevel out of range");
        v = std::lround(v * 255);
      }
      return rgb(unsigned(v), unsigned(v), unsigned(v));
    }
    (void)pen;
    fail(&e, "no colour");
  }

  void setSource(const Element& e, Paint& paint, bool pen) {
    int given = 0;
    const uint16_t sources[] = {aRGBColor, aGrayLevel,
                                pen ? uint16_t(aNullPen) : uint16_t(aNullBrush), aPatternSelectID,
                                aPrimaryArray};
    // Exactly one source has to be given; none and several are both refused.
    for (uint16_t id : sources) given += e.find(id) != nullptr;
    if (given != 1) fail(&e, given == 0 ? "no source" : "more than one source");
    if ((e.find(aPatternOrigin) || e.find(aNewDestinationSize)) && !e.find(aPatternSelectID))
      fail(&e, "PatternOrigin without PatternSelectID");
    // Built aside and moved in at the end, so the brush or pen changes in one step.
    Paint p;
    if (e.find(pen ? aNullPen : aNullBrush)) {
      p.kind = Paint::Null;
    } else if (e.find(aPatternSelectID)) {
      const int id = int(num(e, aPatternSelectID));
      // A page pattern hides a session pattern with the same id.
      auto it = m_pagePatterns.find(id);
      std::shared_ptr<const Pattern> pat;
      if (it != m_pagePatterns.end())
        pat = it->second;
      else if (auto s = m_sessionPatterns.find(id); s != m_sessionPatterns.end())
        pat = s->second;
      if (!pat) fail(&e, "no pattern " + std::to_string(id));
      p.kind = Paint::Tiled;
      // Shared ownership: redefining the id later does not change a brush or pen that already uses
      // the old pattern.
      p.pattern = pat;
      // The tile is sized by the page's default matrix, not the current one, so SetPageScale and
      // SetPageRotation do not resize tiles. The origin below does go through the current matrix,
      // as it stands at this moment.
      const Matrix base = defaultCtm();
      Pt size{pat->destWidth, pat->destHeight};
      if (e.find(aNewDestinationSize)) {
        size = xy(e, aNewDestinationSize);
        if (size.x <= 0 || size.y <= 0) fail(&e, "NewDestinationSize out of range");
      }
      const Pt dv = base.applyVector(size);
      // Takes the tile's extent along the device axis, without sign, since the orientation can
      // mirror it. The lower bound keeps Paint::at from dividing by zero.
      p.tileW = std::max(1e-3, std::fabs(dv.x) > 1e-9 ? std::fabs(dv.x) : std::fabs(dv.y));
      p.tileH = std::max(1e-3, std::fabs(dv.y) > 1e-9 ? std::fabs(dv.y) : std::fabs(dv.x));
      p.origin =
          e.find(aPatternOrigin) ? m_gs.ctm.apply(xy(e, aPatternOrigin)) : m_gs.ctm.apply({0, 0});
    } else if (e.find(aPrimaryArray)) {
      fail(&e, "PrimaryArray not read");
    } else {
      p.kind = Paint::Solid;
      p.color = colorFrom(e, pen);
    }
    paint = std::move(p);
  }

  void setColorSpace(const Element& e) {
    if (e.find(aColorimetricColorSpace)) fail(&e, "colorimetric colour space not read");
    if (!e.find(aColorSpace)) fail(&e, "missing ColorSpace");
    const unsigned space = unsigned(num(e, aColorSpace));
    if (space != 1 && space != 2 && space != 6) fail(&e, "ColorSpace out of range");
    const bool depth = e.find(aPaletteDepth) != nullptr, data = e.find(aPaletteData) != nullptr;
    if (depth != data)
      fail(&e, depth ? "PaletteDepth without PaletteData" : "PaletteData without PaletteDepth");
    // A new colour space drops the old palette. Brush and pen keep their colours, which are
    // already stored as RGB.
    m_gs.colorSpace = space;
    m_gs.palette.clear();
    if (!depth) return;
    if (num(e, aPaletteDepth) != 2) fail(&e, "PaletteDepth out of range");
    const auto& v = e.find(aPaletteData)->value.numbers;
    // Values for one palette entry: 6 bytes make 6 gray entries or 2 RGB entries.
    const size_t comps = space == 1 ? 1 : 3;
    if (v.empty() || v.size() % comps != 0 || v.size() / comps > 256)
      fail(&e, "PaletteData length does not fit the colour space");
    for (size_t i = 0; i < v.size(); i += comps)
      m_gs.palette.push_back(comps == 1
                                 ? rgb(unsigned(v[i]), unsigned(v[i]), unsigned(v[i]))
                                 : rgb(unsigned(v[i]), unsigned(v[i + 1]), unsigned(v[i + 2])));
  }

  // ---- painting ----
  void paintPixel(int x, int y, const Paint& paint, uint32_t s) {
    // The caller has to have checked painting(), as an unpainted page has no pixels, and has to
    // pass coordinates on the page; forEachSpan clips to that.
    uint32_t& d = m_page->pixels[size_t(y) * size_t(m_page->width) + size_t(x)];
    if (m_gs.clip && (*m_gs.clip)[size_t(y) * size_t(m_page->width) + size_t(x)] == 0) return;
    // With a transparent source, white image pixels leave the page as it is. Paths and glyphs pass
    // s = 0, so this does not touch them.
    if (m_gs.sourceTransparent && s == kWhite) return;
    const uint32_t p = paint.at(x, y);
    // With transparent paint, white paint leaves the page alone where the source is not white. For
    // a path that means a white fill vanishes.
    if (m_gs.paintTransparent && p == kWhite && s != kWhite) return;
    d = rop3(m_gs.rop, p, s, d);
  }

  void fillPath(const Path& path, const Paint& paint, bool evenOdd) {
    if (!painting() || paint.kind == Paint::Null) return;
    // The source of a fill is black (0), so under the default ROP3 the paint's colour comes
    // through unchanged.
    forEachSpan(path, evenOdd, m_page->width, m_page->height, [&](int y, int x0, int x1) {
      for (int x = x0; x < x1; ++x) paintPixel(x, y, paint, 0);
    });
  }

  void paintCurrentPath() {
    // Fill first, stroke second, so the pen lies over the inner half of the outline. The path is
    // kept for later operators.
    fillPath(m_gs.path, m_gs.brush, m_gs.evenOdd);
    strokePath(m_gs.path);
  }

  void strokePath(const Path& path) {
    if (!painting() || m_gs.pen.kind == Paint::Null) return;
    // The pen width follows the matrix along the user x axis; where x and y are scaled
    // differently, the x scale sets the width in all directions.
    const Pt w = m_gs.ctm.applyVector({m_gs.penWidth, 0});
    const Path outline = strokeOutline(path, std::hypot(w.x, w.y), m_gs.cap, m_gs.join);
    // The pieces of the outline are filled as one shape, so a pixel under two overlapping segments
    // is combined once. Painting them one by one would undo itself under an XOR-like ROP3.
    fillPath(outline, m_gs.pen, false);
  }

  // ---- paths ----
  Pt dev(Pt user) const { return m_gs.ctm.apply(user); }

  void needCursor(const Element& e) {
    // Zero is a legal cursor position, so a flag records whether a cursor has been set on this
    // page.
    if (!m_gs.cursorSet) fail(&e, "no current cursor");
  }

  void moveTo(Pt user) {
    m_gs.cursor = user;
    m_gs.cursorSet = true;
    // Starts a subpath with one point. It is skipped by fills until a second point arrives.
    m_gs.path.push_back({{dev(user)}, false});
    m_gs.pathOpen = true;
  }
  void lineTo(Pt user) {
    // After a closed figure or CloseSubPath the next segment begins a new subpath at the cursor.
    if (!m_gs.pathOpen) {
      m_gs.path.push_back({{dev(m_gs.cursor)}, false});
      m_gs.pathOpen = true;
    }
    m_gs.path.back().points.push_back(dev(user));
    m_gs.cursor = user;
  }
  void curveTo(Pt c1, Pt c2, Pt end) {
    if (!m_gs.pathOpen) {
      m_gs.path.push_back({{dev(m_gs.cursor)}, false});
      m_gs.pathOpen = true;
    }
    auto& pts = m_gs.path.back().points;
    flattenBezier(pts, pts.back(), dev(c1), dev(c2), dev(end));
    m_gs.cursor = end;
  }

  // The points of a path operator: EndPoint, or the embedded list.
  std::vector<Pt> points(const Element& e, bool bezier) {
    // A point list and single points exclude each other. PointType belongs to the list, whose
    // values the decoder has already placed in e.points.
    const bool list = e.find(aNumberOfPoints) != nullptr;
    if (list) {
      if (e.find(aEndPoint) || e.find(aControlPoint1) || e.find(aControlPoint2))
        fail(&e, "a point list with single points");
      if (!e.find(aPointType)) fail(&e, "missing PointType");
      if (num(e, aPointType) > 3) fail(&e, "PointType out of range");
      std::vector<Pt> out;
      for (const Point& p : e.points) out.push_back({p.x, p.y});
      if (out.empty()) fail(&e, "NumberOfPoints out of range");
      // A curve takes two control points and an end from the list, so pathOp can step by 3 without
      // a bounds check.
      if (bezier && out.size() % 3 != 0) fail(&e, "NumberOfPoints not a multiple of 3");
      return out;
    }
    if (e.find(aPointType)) fail(&e, "PointType without NumberOfPoints");
    if (bezier) {
      for (uint16_t id : {uint16_t(aControlPoint1), uint16_t(aControlPoint2), uint16_t(aEndPoint)})
        if (!e.find(id)) fail(&e, std::string("missing ") + attributeName(id));
      return {xy(e, aControlPoint1), xy(e, aControlPoint2), xy(e, aEndPoint)};
    }
    if (!e.find(aEndPoint)) fail(&e, "missing EndPoint");
    return {xy(e, aEndPoint)};
  }

  struct Box {
    double x0, y0, x1, y1;
  };
  Box box(const Element& e, uint16_t id = aBoundingBox) {
    Box b{num(e, id, 0), num(e, id, 1), num(e, id, 2), num(e, id, 3)};
    // The corners may come in any order; later code relies on x0 <= x1 and y0 <= y1 for radii and
    // sizes.
    if (b.x0 > b.x1) std::swap(b.x0, b.x1);
    if (b.y0 > b.y1) std::swap(b.y0, b.y1);
    return b;
  }

  // Transforms the points and adds them as a finished figure. A LinePath after it does not extend
  // the figure but starts at the cursor.
  void addClosed(const std::vector<Pt>& user) {
    SubPath s;
    for (const Pt& p : user) s.points.push_back(dev(p));
    s.closed = true;
    m_gs.path.push_back(std::move(s));
    m_gs.pathOpen = false;
  }

  std::vector<Pt> ellipsePoints(const Box& b, double from, double to, int steps) {
    const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    const double rx = (b.x1 - b.x0) / 2, ry = (b.y1 - b.y0) / 2;
    std::vector<Pt> p;
    // Gives steps + 1 points, since both ends are included.
    for (int i = 0; i <= steps; ++i) {
      const double t = from + (to - from) * i / steps;
      p.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return p;
  }

  int steps(const Box& b) const {
    const Pt d = m_gs.ctm.applyVector({b.x1 - b.x0, b.y1 - b.y0});
    // Grows with the diagonal of the box in device pixels: 300 x 400 gives 516 steps.
    return int(std::clamp(std::hypot(d.x, d.y) + 16, 16.0, 720.0));
  }

  void ellipse(const Box& b) {
    auto p = ellipsePoints(b, 0, 2 * M_PI, steps(b));
    // The last point of a full turn repeats the first. Dropping it avoids a closing segment of no
    // length, for which strokeOutline could find no direction.
    p.pop_back();
    addClosed(p);
    m_gs.cursor = {b.x0, b.y0};
  }

  void roundRect(const Element& e, const Box& b) {
    const Pt d = xy(e, aEllipseDimension);
    // EllipseDimension gives full diameters. They are limited to the box, so opposite corners meet
    // at most in the middle.
    const double rx = std::min(d.x, b.x1 - b.x0) / 2, ry = std::min(d.y, b.y1 - b.y0) / 2;
    std::vector<Pt> p;
    auto corner = [&](double cx, double cy, double from) {
      const auto q = ellipsePoints({cx - rx, cy - ry, cx + rx, cy + ry}, from, from + M_PI / 2, 16);
      p.insert(p.end(), q.begin(), q.end());
    };
    // Corners run clockwise as seen from the top right, each a quarter turn. The straight sides
    // arise between the end of one arc and the start of the next.
    corner(b.x1 - rx, b.y0 + ry, -M_PI / 2);
    corner(b.x1 - rx, b.y1 - ry, 0);
    corner(b.x0 + rx, b.y1 - ry, M_PI / 2);
    corner(b.x0 + rx, b.y0 + ry, M_PI);
    addClosed(p);
  }

  // Arc of the ellipse in \p b from the ray to \p start to the ray to \p end,
  // counterclockwise as seen (the default ArcDirection).
  std::vector<Pt> arc(const Element& e, const Box& b, bool clockwise) {
    const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    // The lower bound lets a flat box pass without a division by zero in the angles below.
    const double rx = std::max(1e-9, (b.x1 - b.x0) / 2), ry = std::max(1e-9, (b.y1 - b.y0) / 2);
    const Pt s = xy(e, aStartPoint), t = xy(e, aEndPoint);
    // The ray is scaled by the radii first, so the angle is the parameter that ellipsePoints uses
    // and not the geometric angle, which differs unless the ellipse is a circle.
    double a0 = std::atan2((s.y - cy) / ry, (s.x - cx) / rx);
    double a1 = std::atan2((t.y - cy) / ry, (t.x - cx) / rx);
    // y grows down: counterclockwise as seen is decreasing angle.
    if (!clockwise) {
      while (a1 >= a0) a1 -= 2 * M_PI;
    } else {
      while (a1 <= a0) a1 += 2 * M_PI;
    }
    // Start and end on the same ray give a full ellipse: equal angles fail the strict test above
    // and are moved apart by one whole turn.
    return ellipsePoints(b, a0, a1, steps(b));
  }

  void pathOp(const Element& e) {
    switch (e.op) {
      case oNewPath:
        m_gs.path.clear();
        m_gs.pathOpen = false;
        return;
      case oCloseSubPath:
        if (!m_gs.path.empty() && m_gs.pathOpen) {
          m_gs.path.back().closed = true;
          // Closing returns the cursor to the start of the subpath. That point is stored in device
          // pixels, so it goes back through the inverse matrix.
          const Pt start = m_gs.path.back().points.front();
          m_gs.pathOpen = false;
          if (auto inv = m_gs.ctm.inverse()) m_gs.cursor = inv->apply(start);
        }
        return;
      case oSetCursor: moveTo(xy(e, aPoint)); return;
      case oSetCursorRel: {
        needCursor(e);
        const Pt d = xy(e, aPoint);
        moveTo({m_gs.cursor.x + d.x, m_gs.cursor.y + d.y});
        return;
      }
      case oLinePath:
      case oLineRelPath: {
        needCursor(e);
        for (Pt p : points(e, false)) {
          // Each relative point counts from the one before, because lineTo moves the cursor: (10,
          // 0), (10, 0) ends 20 to the right.
          if (e.op == oLineRelPath) p = {m_gs.cursor.x + p.x, m_gs.cursor.y + p.y};
          lineTo(p);
        }
        return;
      }
      case oBezierPath:
      case oBezierRelPath: {
        needCursor(e);
        const auto p = points(e, true);
        for (size_t i = 0; i < p.size(); i += 3) {
          Pt c1 = p[i], c2 = p[i + 1], end = p[i + 2];
          if (e.op == oBezierRelPath) {
            // The two control points and the end of a relative curve all count from where that
            // curve starts, so the cursor is read once for the three.
            const Pt o = m_gs.cursor;
            c1 = {o.x + c1.x, o.y + c1.y};
            c2 = {o.x + c2.x, o.y + c2.y};
            end = {o.x + end.x, o.y + end.y};
          }
          curveTo(c1, c2, end);
        }
        return;
      }
      case oRectangle:
      case oRectanglePath: {
        const Box b = box(e);
        // The plain operator drops the current path, adds its shape and paints; the ...Path form
        // adds to the path and leaves painting to PaintPath. Ellipses, rounded rectangles, chords
        // and pies work the same way.
        if (e.op == oRectangle) m_gs.path.clear();
        addClosed({{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}});
        m_gs.cursor = {b.x0, b.y0};
        m_gs.cursorSet = true;
        if (e.op == oRectangle) paintCurrentPath();
        return;
      }
      case oEllipse:
      case oEllipsePath: {
        if (e.op == oEllipse) m_gs.path.clear();
        ellipse(box(e));
        m_gs.cursorSet = true;
        if (e.op == oEllipse) paintCurrentPath();
        return;
      }
      case oRoundRectangle:
      case oRoundRectanglePath:
        if (e.op == oRoundRectangle) m_gs.path.clear();
        roundRect(e, box(e));
        m_gs.cursorSet = true;
        if (e.op == oRoundRectangle) paintCurrentPath();
        return;
      case oArcPath: {
        const bool cw = e.find(aArcDirection) && enumValue(e, aArcDirection, 1) == 1;
        const auto p = arc(e, box(e), cw);
        // An arc starts a subpath of its own, with no line from the previous cursor, and leaves
        // the cursor at its end so that lines can go on from there.
        moveTo(p.front());
        for (size_t i = 1; i < p.size(); ++i) lineTo(p[i]);
        return;
      }
      case oChord:
      case oChordPath:
      case oPie:
      case oPiePath: {
        const Box b = box(e);
        auto p = arc(e, b, false);
        // Closing the figure joins the ends of the arc: through the centre for a pie, straight
        // across for a chord.
        if (e.op == oPie || e.op == oPiePath) p.push_back({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
        if (e.op == oChord || e.op == oPie) m_gs.path.clear();
        addClosed(p);
        m_gs.cursorSet = true;
        if (e.op == oChord || e.op == oPie) paintCurrentPath();
        return;
      }
      case oPaintPath: paintCurrentPath(); return;
      default: return;
    }
  }

  // ---- clipping ----
  std::vector<uint8_t> maskOf(const Path& path, bool evenOdd, bool interior) {
    const size_t n = size_t(m_page->width) * size_t(m_page->height);
    // One byte per page pixel, 1 where painting is allowed. For the exterior the mask starts full
    // and the spans of the path are cleared.
    std::vector<uint8_t> m(n, interior ? 0 : 1);
    forEachSpan(path, evenOdd, m_page->width, m_page->height, [&](int y, int x0, int x1) {
      std::fill(m.begin() + long(size_t(y) * size_t(m_page->width) + size_t(x0)),
                m.begin() + long(size_t(y) * size_t(m_page->width) + size_t(x1)),
                uint8_t(interior ? 1 : 0));
    });
    return m;
  }

  void clip(const Path& path, bool evenOdd, bool interior, bool replace) {
    if (!painting()) return;
    std::vector<uint8_t> m = maskOf(path, evenOdd, interior);
    // A null clip stands for the whole page, so intersecting with it leaves the new mask as it is.
    if (!replace && m_gs.clip)
      for (size_t i = 0; i < m.size(); ++i) m[i] &= (*m_gs.clip)[i];
    // Stored as a new object: states on the stack that share the old mask get it back unchanged on
    // PopGS.
    m_gs.clip = std::make_shared<std::vector<uint8_t>>(std::move(m));
  }

  // ---- images and patterns ----
  void beginImage(const Element& e, bool pattern) {
    const unsigned mapping = enumValue(e, aColorMapping, 1);
    const unsigned depth = enumValue(e, aColorDepth, 2);
    const double w = num(e, aSourceWidth), h = num(e, aSourceHeight);
    if (w < 1 || h < 1) fail(&e, "source size out of range");
    if (mapping == 1) {
      if (m_gs.palette.empty()) fail(&e, "indexed pixels without a palette");
      // Indexed pixels of 1, 4 or 8 bits reach 2, 16 or 256 entries. A smaller palette is
      // accepted; colors() gives black for indices beyond it.
      if (m_gs.palette.size() > (size_t(1) << (depth == 0 ? 1 : depth == 1 ? 4 : 8)))
        fail(&e, "palette larger than the pixels can index");
    } else if (depth != 2) {
      fail(&e, "direct pixels of less than 8 bits");
    }
    if (!pattern) {
      needCursor(e);
      const bool size = e.find(aDestinationSize) != nullptr,
                 boxed = e.find(aDestinationBox) != nullptr;
      if (size == boxed)
        fail(&e, size ? "DestinationSize with DestinationBox" : "missing DestinationSize");
      if (size) {
        const Pt d = xy(e, aDestinationSize);
        if (d.x < 1 || d.y < 1) fail(&e, "DestinationSize out of range");
      }
    } else {
      const Pt d = xy(e, aDestinationSize);
      if (d.x < 1 || d.y < 1) fail(&e, "DestinationSize out of range");
      enumValue(e, aPatternPersistence, 2);
    }
    m_image = std::make_unique<ImageBuild>();
    m_image->pattern = pattern;
    m_image->begin = &e;
    // decodeImages learns the number of components from the last SetColorSpace it meets, so the
    // current space is placed in front as an element of its own.
    Element cs;
    cs.op = oSetColorSpace;
    Attribute a;
    a.id = aColorSpace;
    a.value.tag = 0xC0;
    a.value.numbers = {double(m_gs.colorSpace)};
    cs.attributes.push_back(a);
    m_image->elements.push_back(cs);
    Element b = e;
    // Pattern operators are rewritten as image operators here and in readBlock, so one decoder
    // serves both.
    b.op = oBeginImage;
    m_image->elements.push_back(b);
  }

  void readBlock(const Element& e) {
    const unsigned start = unsigned(num(e, aStartLine));
    const unsigned rows = unsigned(num(e, aBlockHeight));
    // Sequence and range are checked as the block arrives, which lets the error point at this
    // operator. The compressed data is decoded later, in endImage.
    if (start != m_image->nextLine) fail(&e, "StartLine out of sequence");
    if (rows == 0 || start + rows > unsigned(num(*m_image->begin, aSourceHeight)))
      fail(&e, "BlockHeight out of range");
    if (num(e, aCompressMode) > 3) fail(&e, "CompressMode out of range");
    if (e.find(aPadBytesMultiple)) {
      const double pad = num(e, aPadBytesMultiple);
      if (pad < 1 || pad > 4) fail(&e, "PadBytesMultiple out of range");
    }
    m_image->nextLine = start + rows;
    Element b = e;
    b.op = oReadImage;
    m_image->elements.push_back(std::move(b));
  }

  void endImage(const Element& e) {
    // Taking the build out of m_image first means that no image is open any more, whichever way
    // this function ends.
    std::unique_ptr<ImageBuild> build = std::move(m_image);
    const Element& begin = *build->begin;
    const unsigned h = unsigned(num(begin, aSourceHeight));
    if (build->nextLine != h) fail(&e, "image rows missing");
    Element end;
    end.op = oEndImage;
    build->elements.push_back(end);
    Stream mini;
    mini.elements = build->elements;
    ImageResult images = decodeImages(mini);
    if (!images.ok || images.images.size() != 1) {
      // The list holds the colour space at 0, the begin at 1, the blocks from 2 on and the end
      // last. An error index among the blocks is reported at that block's own operator, anything
      // else at this one.
      const size_t at = images.element < build->elements.size() ? images.element : 0;
      if (at >= 2 && at + 1 < build->elements.size()) {
        const Element& block = build->elements[at];
        throw Failure{block.offset + m_offsetBase, build->pattern ? "ReadRastPattern" : "ReadImage",
                      "image data: " + images.error};
      }
      fail(&e, "image data: " + images.error);
    }
    const Image& im = images.images[0];
    std::vector<uint32_t> pixels = colors(im);
    if (build->pattern) {
      auto p = std::make_shared<Pattern>();
      p->width = im.width;
      p->height = im.height;
      const Pt d = xy(begin, aDestinationSize);
      p->destWidth = d.x;
      p->destHeight = d.y;
      p->pixels = std::move(pixels);
      const int id = int(num(begin, aPatternDefineID));
      const unsigned persistence = unsigned(num(begin, aPatternPersistence));
      // Persistence 0 files the pattern with the page patterns, which setSource searches first; 1
      // and 2 both file it for the session.
      if (persistence == 0) {
        if (m_page == nullptr) fail(&begin, "temporary pattern outside a page");
        m_pagePatterns[id] = std::move(p);
      } else {
        m_sessionPatterns[id] = std::move(p);
      }
      return;
    }
    drawImage(begin, im.width, im.height, pixels);
  }

  std::vector<uint32_t> colors(const Image& im) const {
    std::vector<uint32_t> out(size_t(im.width) * im.height);
    const unsigned bits = im.colorDepth == 0 ? 1 : im.colorDepth == 1 ? 4 : 8;
    for (unsigned y = 0; y < im.height; ++y) {
      const uint8_t* row = im.pixels.data() + size_t(y) * im.rowBytes;
      for (unsigned x = 0; x < im.width; ++x) {
        uint32_t c;
        if (im.colorMapping == 1) {
          unsigned i;
          // The leftmost pixel is in the high bits. At 4 bits x = 3 is the low half of byte 1; at
          // 1 bit x = 10 is byte 1 shifted right by 5.
          if (bits == 8)
            i = row[x];
          else if (bits == 4)
            i = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
          else
            i = (row[x / 8] >> (7 - x % 8)) & 1;
          c = i < m_gs.palette.size() ? m_gs.palette[i] : 0;
        } else if (im.components == 3) {
          c = rgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
        } else {
          c = rgb(row[x], row[x], row[x]);
        }
        out[size_t(y) * im.width + x] = c;
      }
    }
    return out;
  }

  void drawImage(const Element& begin, unsigned w, unsigned h, const std::vector<uint32_t>& px) {
    if (!painting()) return;
    Pt size;
    Pt at = m_gs.cursor;
    if (begin.find(aDestinationSize)) {
      size = xy(begin, aDestinationSize);
    } else {
      const Box b = box(begin, aDestinationBox);
      at = {b.x0, b.y0};
      size = {b.x1 - b.x0, b.y1 - b.y0};
    }
    // Takes source pixels to device pixels. Read from the right: scale the w x h pixels to the
    // destination size, move to the cursor or box corner, then apply the page matrix.
    const Matrix m =
        m_gs.ctm.times(Matrix::translate(at.x, at.y)).times(Matrix::scale(size.x / w, size.y / h));
    const auto inv = m.inverse();
    if (!inv) return;
    Path outline;
    outline.push_back({{m.apply({0, 0}), m.apply({double(w), 0}), m.apply({double(w), double(h)}),
                        m.apply({0, double(h)})},
                       true});
    // Walks the covered device pixels and looks up the source pixel under each centre, so an
    // enlarged or turned image has no holes. Reduced images take the nearest pixel without
    // averaging.
    forEachSpan(outline, false, m_page->width, m_page->height, [&](int y, int x0, int x1) {
      for (int x = x0; x < x1; ++x) {
        const Pt s = inv->apply({x + 0.5, y + 0.5});
        // Rounding can put a centre on the rim slightly outside the source, so the index is held
        // within 0 to w - 1.
        const int sx = int(std::clamp(std::floor(s.x), 0.0, double(w) - 1));
        const int sy = int(std::clamp(std::floor(s.y), 0.0, double(h) - 1));
        paintPixel(x, y, m_gs.brush, px[size_t(sy) * w + size_t(sx)]);
      }
    });
  }

  // ---- text ----
  void drawText(const Element& e) {
    if (m_gs.fontName.empty()) fail(&e, "no font set");
    Font* found = nullptr;
    // A downloaded font wins over a resident one with the same name. The lookup is repeated for
    // each Text because RemoveFont may have come after SetFont.
    if (auto it = m_fonts.find(m_gs.fontName); it != m_fonts.end()) found = it->second.get();
    if (auto it = m_resident.find(m_gs.fontName); !found && it != m_resident.end())
      found = it->second.get();
    if (found == nullptr) fail(&e, "font \"" + m_gs.fontName + "\" removed");
    Font& f = *found;
    needCursor(e);
    const auto& codes = e.find(aTextData)->value.numbers;
    const Attribute* xs = e.find(aXSpacingData);
    const Attribute* ys = e.find(aYSpacingData);
    // Spacing arrays hold one advance for each character code, the last included.
    if (xs && xs->value.numbers.size() != codes.size()) fail(&e, "XSpacingData length differs");
    if (ys && ys->value.numbers.size() != codes.size()) fail(&e, "YSpacingData length differs");
    for (size_t i = 0; i < codes.size(); ++i) {
      SoftGlyph resident;
      const SoftGlyph* glyph = &resident;
      double advance = 0;
      if (f.resident) {
        if (f.face == nullptr) fail(&e, "resident font \"" + f.name + "\" has no file");
        resident.glyph = uint16_t(FT_Get_Char_Index(f.face, FT_ULong(codes[i])));
        // FT_LOAD_NO_SCALE gives the advance in font units: 1024 in a font of 2048 units to the em
        // at CharSize 50 moves the cursor by 25 user units. Spacing arrays take the place of this.
        if (!xs && !ys && FT_Load_Glyph(f.face, resident.glyph, FT_LOAD_NO_SCALE) == 0)
          advance = double(f.face->glyph->advance.x) * m_gs.charSize / f.face->units_per_EM;
      } else {
        const auto g = f.glyphs.find(uint16_t(codes[i]));
        if (g == f.glyphs.end())
          fail(&e, "character " + std::to_string(unsigned(codes[i])) + " not downloaded");
        glyph = &g->second;
        if (!xs && !ys) fail(&e, "soft-font text without spacing data");
      }
      // Missing characters are found and the cursor moves even on a page that is not painted.
      if (painting()) drawGlyph(e, f, *glyph);
      const double dx = xs ? xs->value.numbers[i] : advance, dy = ys ? ys->value.numbers[i] : 0;
      // The advance runs along the user axes. CharAngle turns the characters but not the line they
      // stand on.
      m_gs.cursor = {m_gs.cursor.x + dx, m_gs.cursor.y + dy};
    }
  }

  // Em space (y down) to user units at the cursor. A positive CharAngle turns the
  // characters counter-clockwise as seen, in the sense of SetPageRotation.
  Matrix glyphMatrix() const {
    // Shear adds charShear.x times y to x and charShear.y times x to y.
    const Matrix shear{1, m_gs.charShear.y, m_gs.charShear.x, 1, 0, 0};
    // Read from the right: a glyph is scaled, sheared, turned and only then moved to the cursor,
    // so the turn is about the character's own origin.
    return Matrix::translate(m_gs.cursor.x, m_gs.cursor.y)
        .times(Matrix::rotate(-m_gs.charAngle))
        .times(shear)
        .times(Matrix::scale(m_gs.charScale.x, m_gs.charScale.y));
  }

  void drawGlyph(const Element& e, Font& f, const SoftGlyph& g) {
    const Matrix user = glyphMatrix();
    const Matrix m = m_gs.ctm.times(user);
    if (f.bitmap) {
      // Pixels of the font's resolution, top-left at (left, -top) from the cursor.
      const double k = m_unitsX / f.resolution;
      const Matrix bm = m.times(Matrix::scale(k, k)).times(Matrix::translate(g.left, -g.top));
      const auto inv = bm.inverse();
      // A blank character, such as a space, has no rows; drawText still moves the cursor for it.
      if (!inv || g.width == 0 || g.height == 0) return;
      Path outline;
      outline.push_back(
          {{bm.apply({0, 0}), bm.apply({double(g.width), 0}),
            bm.apply({double(g.width), double(g.height)}), bm.apply({0, double(g.height)})},
           true});
      const size_t stride = (g.width + 7u) / 8;
      forEachSpan(outline, false, m_page->width, m_page->height, [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
          const Pt s = inv->apply({x + 0.5, y + 0.5});
          // Centres that rounding puts outside the box are skipped, not clamped, so border pixels
          // are not smeared.
          if (!(s.x >= 0 && s.y >= 0 && s.x < g.width && s.y < g.height)) continue;
          const int sx = int(s.x), sy = int(s.y);
          // Set bits are painted as black source; clear bits leave the page untouched whatever the
          // transparency mode.
          if ((g.bits[size_t(sy) * stride + size_t(sx) / 8] >> (7 - sx % 8)) & 1)
            paintPixel(x, y, m_gs.brush, 0);
        }
      });
      return;
    }
    FT_Face face = f.resident ? f.face : this->face(f);
    if (face == nullptr) fail(&e, "downloaded TrueType font \"" + f.name + "\" not readable");
    // The outline is wanted in font units, unhinted, because the matrix below does the scaling,
    // turning and shearing.
    if (FT_Load_Glyph(face, g.glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
            0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      fail(&e, "glyph " + std::to_string(g.glyph) + " not readable");
    const double k = m_gs.charSize / face->units_per_EM;
    // Font units grow upwards and user space downwards, hence the minus on y.
    const Matrix em = m.times(Matrix::scale(k, -k));
    Path path;
    struct Ctx {
      Path* path;
      Matrix m;
      Pt last;
    } ctx{&path, em, {}};
    // FreeType walks the contours through these callbacks; returning 0 tells it to go on. The
    // captureless lambdas reach path and matrix through the user pointer. The zeroed struct also
    // leaves coordinate shift and delta at 0.
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* u) {
      auto* c = static_cast<Ctx*>(u);
      c->last = c->m.apply({double(to->x), double(to->y)});
      // Glyph contours are closed by definition, so they are marked closed from the start.
      c->path->push_back({{c->last}, true});
      return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* u) {
      auto* c = static_cast<Ctx*>(u);
      c->last = c->m.apply({double(to->x), double(to->y)});
      c->path->back().points.push_back(c->last);
      return 0;
    };
    funcs.conic_to = [](const FT_Vector* ctl, const FT_Vector* to, void* u) {
      auto* c = static_cast<Ctx*>(u);
      const Pt q = c->m.apply({double(ctl->x), double(ctl->y)});
      const Pt t = c->m.apply({double(to->x), double(to->y)});
      const Pt p0 = c->last;
      // Raises the quadratic curve to a cubic one, with control points two thirds of the way from
      // the ends to q. With p0 = 0, q = 3 and t = 6 along x they lie at 2 and 4.
      const Pt c1{p0.x + 2.0 / 3 * (q.x - p0.x), p0.y + 2.0 / 3 * (q.y - p0.y)};
      const Pt c2{t.x + 2.0 / 3 * (q.x - t.x), t.y + 2.0 / 3 * (q.y - t.y)};
      flattenBezier(c->path->back().points, p0, c1, c2, t);
      c->last = t;
      return 0;
    };
    funcs.cubic_to = [](const FT_Vector* a, const FT_Vector* b, const FT_Vector* to, void* u) {
      auto* c = static_cast<Ctx*>(u);
      const Pt t = c->m.apply({double(to->x), double(to->y)});
      flattenBezier(c->path->back().points, c->last, c->m.apply({double(a->x), double(a->y)}),
                    c->m.apply({double(b->x), double(b->y)}), t);
      c->last = t;
      return 0;
    };
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &ctx);
    // Glyphs are filled with the nonzero rule whatever SetFillMode says, as overlapping contours
    // would otherwise show holes.
    fillPath(path, m_gs.brush, false);
  }

  // ---- the page's state ----
  void pageOp(const Element& e) {
    switch (e.op) {
      case oPushGS:
        // At most 32 states can be on the stack at once.
        if (m_stack.size() >= 32) fail(&e, "graphics state stack full");
        m_stack.push_back(m_gs);
        return;
      case oPopGS:
        if (m_stack.empty()) fail(&e, "graphics state stack empty");
        m_gs = std::move(m_stack.back());
        m_stack.pop_back();
        return;
      case oSetDefaultGS: {
        // Apart from the page matrix the whole state goes back to its defaults: path, cursor,
        // clip, colour space with palette, sources and font.
        const Matrix ctm = m_gs.ctm;
        m_gs = GState{};
        m_gs.ctm = ctm;
        return;
      }
      case oSetPageDefaultCTM:
        m_page->pageAngle = 0;
        m_gs.ctm = defaultCtm();
        return;
      case oSetPageOrigin: {
        const Pt o = xy(e, aPageOrigin);
        // Origin, rotation and scale are applied within the current user space, so they accumulate
        // and their order matters: an origin set after a scale of 2 moves twice as many pixels.
        m_gs.ctm = m_gs.ctm.times(Matrix::translate(o.x, o.y));
        return;
      }
      case oSetPageRotation: {
        const double a = num(e, aPageAngle);
        if (a < -360 || a > 360) fail(&e, "PageAngle out of range");
        // A positive PageAngle turns the user space counter-clockwise as seen on the page
        // (x towards -y), as SetCharAngle turns characters.
        m_gs.ctm = m_gs.ctm.times(Matrix::rotate(-a));
        // The sum of the turns is kept for uprightPage, which turns the finished raster back.
        // SetPageDefaultCTM sets it to 0 again together with the matrix.
        m_page->pageAngle += a;
        return;
      }
      case oSetPageScale: {
        Pt s;
        if (e.find(aPageScale)) {
          if (e.find(aMeasure) || e.find(aUnitsPerMeasure)) fail(&e, "PageScale with Measure");
          s = xy(e, aPageScale);
        } else {
          if (!e.find(aMeasure) || !e.find(aUnitsPerMeasure)) fail(&e, "missing PageScale");
          const unsigned measure = enumValue(e, aMeasure, 2);
          const Pt u = xy(e, aUnitsPerMeasure);
          if (u.x <= 0 || u.y <= 0) fail(&e, "UnitsPerMeasure out of range");
          const double perInch = measure == 0 ? 1 : measure == 1 ? 25.4 : 254;
          // Session units per new unit: from a session of 600 units per inch, 300 per inch gives a
          // scale of 2.
          s = {m_unitsX / (u.x * perInch), m_unitsY / (u.y * perInch)};
        }
        if (s.x <= 0 || s.y <= 0) fail(&e, "PageScale out of range");
        m_gs.ctm = m_gs.ctm.times(Matrix::scale(s.x, s.y));
        return;
      }
      case oSetROP: m_gs.rop = unsigned(num(e, aROP3)); return;
      case oSetPaintTxMode: m_gs.paintTransparent = enumValue(e, aTxMode, 1) == 1; return;
      case oSetSourceTxMode: m_gs.sourceTransparent = enumValue(e, aTxMode, 1) == 1; return;
      case oSetColorSpace: return setColorSpace(e);
      case oSetBrushSource: return setSource(e, m_gs.brush, false);
      case oSetPenSource: return setSource(e, m_gs.pen, true);
      case oSetFillMode: m_gs.evenOdd = enumValue(e, aFillMode, 1) == 1; return;
      case oSetClipMode: m_gs.clipEvenOdd = enumValue(e, aClipMode, 1) == 1; return;
      case oSetLineCap: m_gs.cap = enumValue(e, aLineCapStyle, 3); return;
      case oSetLineJoin: m_gs.join = enumValue(e, aLineJoinStyle, 3); return;
      case oSetMiterLimit: return;
      case oSetPenWidth: m_gs.penWidth = num(e, aPenWidth); return;
      case oSetLineDash:
        if (e.find(aSolidLine) && (e.find(aLineDashStyle) || e.find(aDashOffset)))
          fail(&e, "SolidLine with a dash style");
        if (e.find(aSolidLine) && num(e, aSolidLine) != 0) fail(&e, "SolidLine out of range");
        if (!e.find(aSolidLine) && !e.find(aLineDashStyle)) fail(&e, "missing LineDashStyle");
        return;
      case oSetClipToPage: m_gs.clip.reset(); return;
      case oSetClipRectangle: {
        const bool interior = enumValue(e, aClipRegion, 1) == 0;
        const Box b = box(e);
        // The corners are transformed one by one, so the rectangle may stand at an angle on the
        // page. The result is intersected with the present clip.
        Path p;
        p.push_back(
            {{dev({b.x0, b.y0}), dev({b.x1, b.y0}), dev({b.x1, b.y1}), dev({b.x0, b.y1})}, true});
        clip(p, false, interior, false);
        return;
      }
      case oSetClipReplace:
      case oSetClipIntersect: {
        // Region 0 keeps the inside of the path, 1 the outside. The path is read with the rule
        // from SetClipMode, which is separate from the fill mode.
        const bool interior = enumValue(e, aClipRegion, 1) == 0;
        if (e.op == oSetClipIntersect || interior)
          clip(m_gs.path, m_gs.clipEvenOdd, interior, e.op == oSetClipReplace);
        else
          clip(m_gs.path, m_gs.clipEvenOdd, interior, true);
        return;
      }
      case oSetPathToClip: fail(&e, "SetPathToClip not read");
      case oSetCharAttributes: enumValue(e, aWritingMode, 1); return;
      case oSetCharBoldValue:
        m_gs.boldValue = num(e, aCharBoldValue);
        if (m_gs.boldValue < 0 || m_gs.boldValue > 1) fail(&e, "CharBoldValue out of range");
        return;
      case oSetCharShear:
        m_gs.charShear = xy(e, aCharShear);
        if (std::fabs(m_gs.charShear.x) > 16383 || std::fabs(m_gs.charShear.y) > 16383)
          fail(&e, "CharShear out of range");
        return;
      case oSetCharScale: m_gs.charScale = xy(e, aCharScale); return;
      case oSetCharSubMode: return;
      case oSetCharAngle:
        m_gs.charAngle = num(e, aCharAngle);
        if (m_gs.charAngle < -360 || m_gs.charAngle > 360) fail(&e, "CharAngle out of range");
        return;
      case oSetFont: {
        m_gs.fontName = text(e, aFontName);
        m_gs.charSize = num(e, aCharSize);
        if (m_gs.charSize < 0) fail(&e, "CharSize out of range");
        // The font has to exist already when it is set. Its name is stored rather than a pointer,
        // so removing the font afterwards leaves nothing dangling.
        if (m_fonts.count(m_gs.fontName) == 0 && m_resident.count(m_gs.fontName) == 0)
          fail(&e, "font \"" + m_gs.fontName + "\" unknown");
        m_gs.symbolSet = unsigned(num(e, aSymbolSet));
        return;
      }
      case oText: return drawText(e);
      case oBeginImage: return beginImage(e, false);
      case oBeginRastPattern: return beginImage(e, true);
      case oReadImage:
      case oEndImage:
      case oReadRastPattern:
      case oEndRastPattern: fail(&e, "no image begun");
      case oTextPath:
      case oBeginScan:
      case oEndScan:
      case oScanLineRel: fail(&e, "operator not read");
      case oSetHalftoneMethod:
      case oSetColorTreatment:
      case oSetNeutralAxis:
      case oSetAdaptiveHalftoning:
      case oSetColorTrapping: return;
      default: return pathOp(e);
    }
  }

  // Held by reference, as is the result, so both have to outlive the machine.
  const RasterOptions& m_opt;
  RasterResult& m_r;
  FT_Library m_ft = nullptr;
  State m_session = kNone;
  double m_unitsX = 300, m_unitsY = 300, m_dpi = 300, m_dpiY = 300;
  // Null between pages, otherwise the last element of m_r.pages.
  RasterPage* m_page = nullptr;
  GState m_gs;
  std::vector<GState> m_stack;
  std::map<std::string, std::unique_ptr<Font>> m_fonts, m_resident;
  // A value in m_fontHeader, m_charFont, m_streamName or m_image means that this construct is
  // open, and exec then admits just its own operators.
  std::unique_ptr<Font> m_fontHeader;
  Font* m_charFont = nullptr;
  std::map<std::string, std::vector<uint8_t>> m_streams;
  std::optional<std::string> m_streamName;
  std::vector<uint8_t> m_streamData;
  std::unique_ptr<ImageBuild> m_image;
  std::map<int, std::shared_ptr<const Pattern>> m_pagePatterns, m_sessionPatterns;
  size_t m_offsetBase = 0;
};

}  // namespace

bool mediaSizeMm(unsigned mediaSize, double* width, double* height) {
  // The position in the table is the MediaSize number of the stream, so entries must not be moved
  // or left out.
  static const std::array<std::pair<double, double>, 22> kSizes = {{
      {215.9, 279.4},    // eLetterPaper
      {215.9, 355.6},    // eLegalPaper
      {210, 297},        // eA4Paper
      {184.15, 266.7},   // eExecPaper
      {279.4, 431.8},    // eLedgerPaper
      {297, 420},        // eA3Paper
      {104.775, 241.3},  // eCOM10Envelope
      {98.425, 190.5},   // eMonarchEnvelope
      {162, 229},        // eC5Envelope
      {110, 220},        // eDLEnvelope
      {257, 364},        // eJB4Paper
      {182, 257},        // eJB5Paper
      {176, 250},        // eB5Envelope
      {176, 250},        // eB5Paper
      {100, 148},        // eJPostcard
      {200, 148},        // eJDoublePostcard
      {148, 210},        // eA5Paper
      {105, 148},        // eA6Paper
      {128, 182},        // eJB6Paper
      {270, 390},        // eJIS8KPaper
      {195, 270},        // eJIS16KPaper
      {216, 330},        // eJISExecPaper
  }};
  if (mediaSize == 96) mediaSize = 0;  // eDefaultPaperSize: the printer's, letter here
  // An unknown number returns false and leaves both outputs as they were.
  if (mediaSize >= kSizes.size()) return false;
  *width = kSizes[mediaSize].first;
  *height = kSizes[mediaSize].second;
  return true;
}

namespace {

/// Whether the job's PJL asks the printer to print in grey ("@PJL SET RENDERMODE=GRAYSCALE").
bool printsGrey(const std::string& pjl) {
  // Blanks and tabs are dropped and letters raised, so "@PJL SET RENDERMODE = grayscale" matches
  // too. Line ends stay, which keeps commands on different lines apart.
  std::string upper;
  for (char c : pjl)
    if (c != ' ' && c != '\t') upper += char(std::toupper(static_cast<unsigned char>(c)));
  size_t at = 0;
  bool grey = false;
  while ((at = upper.find("@PJLSETRENDERMODE=", at)) != std::string::npos) {
    // The searched text is 18 characters long; at now stands on the value. The loop goes on, so
    // the last RENDERMODE in the job decides.
    at += 18;
    grey = upper.compare(at, 9, "GRAYSCALE") == 0;
  }
  return grey;
}

}  // namespace

RasterResult rasterize(const Stream& stream, const RasterOptions& options) {
  RasterResult r;
  Machine m(options, r);
  // The return value is not needed, since run records success or failure in r. Pages drawn before
  // a failure are kept and still get the grey conversion below.
  m.run(stream);
  // A printer told to render in grey prints each colour at its luminance.
  if (printsGrey(stream.pjl))
    for (RasterPage& page : r.pages)
      for (uint32_t& c : page.pixels) {
        // The weights add up to 1000, so white stays 255 and black 0; pure red becomes 255 x 299 /
        // 1000 = 76.
        const uint32_t g =
            ((c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114) / 1000;
        c = g << 16 | g << 8 | g;
      }
  return r;
}

RasterResult rasterizeJob(const uint8_t* data, size_t size, const RasterOptions& options) {
  Result d = decodeJob(data, size);
  if (!d.ok) {
    // A job that does not decode gives a result without pages; ok is left at its default and the
    // offset is that of the decoder.
    RasterResult r;
    r.offset = d.errorOffset;
    char buf[48];
    std::snprintf(buf, sizeof buf, "stream at 0x%zx: ", d.errorOffset);
    r.error = buf + d.error;
    r.op = "stream";
    return r;
  }
  return rasterize(d.stream, options);
}

RasterPage uprightPage(const RasterPage& page) {
  // Quarter turns clockwise as seen that the drawing was given.
  long turns = std::lround(-page.pageAngle / 90.0) % 4;
  // The remainder of a negative number is negative in C++: a PageAngle of 90 gives -1, which
  // becomes 3 quarter turns clockwise.
  if (turns < 0) turns += 4;
  // Upright and unpainted pages come back as they are, the recorded pageAngle included.
  if (turns == 0 || page.pixels.empty()) return page;
  RasterPage out = page;
  const int w = page.width, h = page.height;
  // A quarter turn exchanges width with height and the horizontal with the vertical resolution; a
  // half turn keeps both.
  if (turns % 2 == 1) {
    std::swap(out.width, out.height);
    std::swap(out.dpi, out.dpiY);
  }
  out.pageAngle = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int nx, ny;
      // The drawing was turned x towards y by quarter turns; turn it back.
      if (turns == 1) {
        // On a page 4 wide and 3 high the top right pixel (3, 0) goes to (0, 0), the top left
        // corner of the new 3 x 4 page.
        nx = y;
        ny = w - 1 - x;
      } else if (turns == 2) {
        nx = w - 1 - x;
        ny = h - 1 - y;
      } else {
        // The opposite turn: on the same 4 x 3 page the bottom left pixel (0, 2) goes to (0, 0).
        nx = h - 1 - y;
        ny = x;
      }
      // The row length is that of the turned page. The mapping is one to one, so the loop
      // overwrites the whole copy and no old pixel is left behind.
      out.pixels[size_t(ny) * size_t(out.width) + size_t(nx)] = page.at(x, y);
    }
  return out;
}

}  // namespace pclxl
