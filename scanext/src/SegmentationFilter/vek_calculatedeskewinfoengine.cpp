// scanext/src/SegmentationFilter/vek_calculatedeskewinfoengine.cpp - skew measurement of a
// region mask
// Positions along the sides are numbered clockwise (top left to right, right top to bottom,
// bottom right to left, left bottom to top), so the four fitted edges of a tilted rectangle
// all have the same slope. An upright object has straight sides and is measured from the
// mean edge distances; a tilted one is split at the corners found on the border lines, and
// each side is scanned only up to the box diagonal that keeps it off the neighbouring edge.
#include "scanext/vek_calculatedeskewinfo.h"

#include <cmath>
#include <cstdlib>

namespace vek {

namespace {

constexpr const char* kDeskewInitiate = "VEK_CalculateDeskewInfoEngine::initiate()";
constexpr const char* kDeskewEngineFile = "vek_calculatedeskewinfoengine";

// The six pairs of sides, in the order they are judged.
constexpr int kSidePairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

bool pairHasSide(int pair, int side) {
  return kSidePairs[pair][0] == side || kSidePairs[pair][1] == side;
}

int64_t deskewRound(double v) { return static_cast<int64_t>(std::llround(v)); }

/// One of two opposite edge lengths, or their mean when they agree; \p first_longer and
/// \p second_longer tell which one gave a length that stands alone.
double pickEdgeLength(double first, double second, bool first_used, bool second_used,
                      double tolerance, bool& first_longer, bool& second_longer) {
  // With a tolerance of 0.1, lengths 200 and 190 agree (20 > 10) and give 195; 200 and 170 do not
  // (20 < 30) and give 200 with its flag set. The flags are not cleared here, so the caller starts
  // them at false.
  if (first_used && second_used) {
    const double larger = std::max(first, second);
    if (larger * tolerance > std::fabs(first - second)) return (first + second) / 2;
    if (first > second) {
      first_longer = true;
      return first;
    }
    second_longer = true;
    return second;
  }
  if (first_used) {
    first_longer = true;
    return first;
  }
  // Reached when the first length is not in use. The second then must be, which holds because
  // consistency_class() drops at most one side.
  second_longer = true;
  return second;
}

}  // namespace

bool VEK_CalculateDeskewInfoEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                             const VEK_CalculateDeskewInfo::Region& region,
                                             VEK_CalculateDeskewInfo::Result* result, Rank* rank,
                                             const VEK_CalculateDeskewInfoOption& option) {
  if (!check_interface(kDeskewInitiate, kDeskewEngineFile, 225)) return false;
  if (!VEK_AnalyzePlaneEngine::initiate(header, src)) return false;
  if (header->data_type() != VEK_DataType_u_integer::instance() || header->bits_per_sample != 8 ||
      header->channels != 1 || header->color_type() != VEK_ColorType_gray_reverse::instance() ||
      !header->palette.empty()) {
    m_manager->report(kStatusUnsupported, kDeskewInitiate, kDeskewEngineFile, 234);
    return false;
  }
  m_width = header->width;
  m_height = header->height;
  m_region = region;
  m_result = result;
  m_rank = rank;
  m_option = option;
  const uint64_t entries = 2 * (m_width + m_height);
  if (entries / 2 < m_width || entries > UINT64_MAX / sizeof(int64_t)) return false;
  m_distances = static_cast<int64_t*>(m_manager->allocate(entries * sizeof(int64_t)));
  return m_distances != nullptr;
}

// Clearing the pointer keeps a repeated finish from handing the same block back twice.
bool VEK_CalculateDeskewInfoEngine::finish() {
  m_manager->free(m_distances);
  m_distances = nullptr;
  return VEK_AnalyzePlaneEngine::finish();
}

uint64_t VEK_CalculateDeskewInfoEngine::side_length(int k) const {
  return k % 2 == 0 ? m_width : m_height;
}

uint64_t VEK_CalculateDeskewInfoEngine::scan_length(int k) const {
  return k % 2 == 0 ? m_height : m_width;
}

// Turns a clockwise position and an inward depth into a pixel: in a 100 x 60 plane, side 2 at s =
// 0, depth 0 is (99, 59) and side 3 is (0, 59). Nothing is range-checked, so s must stay below
// side_length(k) and depth below scan_length(k), and the plane must be set.
bool VEK_CalculateDeskewInfoEngine::object(int k, uint64_t s, uint64_t depth) const {
  uint64_t x, y;
  switch (k) {
    case 0: x = s, y = depth; break;
    case 1: x = m_width - 1 - depth, y = s; break;
    case 2: x = m_width - 1 - s, y = m_height - 1 - depth; break;
    default: x = depth, y = m_height - 1 - s; break;
  }
  return m_plane[y * m_width + x] != 0;
}

// The four sides share one block, each with a slot per position: for 100 x 60 they begin at 0,
// 100, 160 and 260, and the block ends at 320.
int64_t* VEK_CalculateDeskewInfoEngine::distances(int k) const {
  switch (k) {
    case 0: return m_distances;
    case 1: return m_distances + m_width;
    case 2: return m_distances + m_width + m_height;
    default: return m_distances + 2 * m_width + m_height;
  }
}

// Depth below which an edge still counts as lying along the box side. It grows with the side to
// allow for slight tilt: an edge_window of 5, a side of 200 and a relative_window of 0.05 give 10
// + 10 = 20.
int64_t VEK_CalculateDeskewInfoEngine::window(int k) const {
  return 2 * int64_t{m_option.edge_window} +
         static_cast<int64_t>(static_cast<double>(side_length(k)) * m_option.relative_window);
}

// Gives the depth of the first object pixel seen from side k, or -1 for none; the later steps read
// a negative distance as no edge at this position.
int64_t VEK_CalculateDeskewInfoEngine::plain_scan(int k, uint64_t s) const {
  // The right and bottom scans stop before the last pixel of their line or column.
  uint64_t limit = scan_length(k);
  if (k == 1 || k == 2) --limit;
  for (uint64_t d = 0; d < limit; ++d) {
    if (object(k, s, d)) return static_cast<int64_t>(d);
  }
  return -1;
}

int64_t VEK_CalculateDeskewInfoEngine::tilt_scan(int k, uint64_t s) const {
  const double g = static_cast<double>(m_height) / static_cast<double>(m_width);
  const bool two = m_mode == 2;
  // p is the plain image coordinate, x for top and bottom and y for the others, since sides 2 and
  // 3 are numbered backwards.
  const uint64_t p = k == 2 ? m_width - 1 - s : k == 3 ? m_height - 1 - s : s;
  uint64_t l;
  switch (k) {
    case 0: l = two ? m_width - p : p; break;
    case 1: l = two ? m_height - p : p; break;
    case 2: l = two ? p : m_width - p; break;
    default: l = two ? p : m_height - p; break;
  }
  const uint64_t across = scan_length(k);
  // The depth limit follows a box diagonal, growing with s in mode 1 and falling in mode 2. In a
  // 200 x 100 box (g = 0.5) the top scan at s = 40 may go 20 lines deep in mode 1 and 80 in mode
  // 2.
  const double reach = k % 2 == 0 ? static_cast<double>(l) * g : static_cast<double>(l) / g;
  const uint64_t depth = std::min(static_cast<uint64_t>(reach), across);
  uint64_t hit = depth;
  for (uint64_t d = 0; d < depth; ++d) {
    if (object(k, s, d)) {
      hit = d;
      break;
    }
  }
  if (hit == depth) return -1;
  // An object met again further on shows that the hit is the near edge.
  for (uint64_t t = hit + 1; t + 1 < across; ++t) {
    if (!object(k, s, t) && object(k, s, t + 1)) return static_cast<int64_t>(hit);
  }
  // With no second object behind it, the hit is kept if it lies in the near half: for 100 pixels
  // across, depths up to 49 from the top and left and up to 48 from the right and bottom.
  const bool near = (k == 0 || k == 3) ? 2 * hit < across : 2 * (across - 1 - hit) > across;
  return near ? static_cast<int64_t>(hit) : -1;
}

// A tilted side meets the border line not in a point but along a run as long as the side
// takes to climb one pixel (8 pixels at 7 degrees); the document's corner is the end of the
// run where the steep side leaves the line: its last pixel when the corner is met first
// (mode 2), its first when the run leads up to it (mode 1).
void VEK_CalculateDeskewInfoEngine::find_corners() {
  // The mode is shared by the sides: the first transition met fixes it, and the sides after it are
  // read in that mode. The caller must therefore enter with mode 0 for the direction to be chosen
  // afresh.
  for (int k = 0; k < 4; ++k) {
    const uint64_t n = side_length(k);
    uint64_t corner = 0;
    bool found = false, in_run = false, ended = false;
    for (uint64_t s = 0; s + 1 < n && !ended; ++s) {
      const bool a = object(k, s, 0), b = object(k, s + 1, 0);
      const bool rise = !a && b, fall = a && !b;
      switch (m_mode) {
        case 0:
          // A run starting in the second half of the side means mode 2. With 100 pixels, a rise at
          // s = 60 gives mode 2, while one at s = 30 gives mode 1 with its corner at 31.
          if (rise && 2 * (s + 1) > n) {
            m_mode = 2;
            corner = n - 1;
            in_run = true;
          } else if (rise) {
            m_mode = 1;
            corner = s + 1;
          } else if (fall) {
            m_mode = 1;
            corner = 0;
          }
          found = rise || fall;
          break;
        case 1:
          if (rise) corner = s + 1;
          found = found || rise || fall;
          break;
        default:
          // A fall counts only after a rise on this side, so an object already present at the
          // first pixel does not set the corner; the first completed run ends the search.
          if (in_run && fall) {
            corner = s;
            ended = true;
          } else if (rise) {
            corner = n - 1;
            in_run = true;
          }
          break;
      }
    }
    // A side without a transition gets its last position as corner, which leaves fit() no pair of
    // neighbours and so makes the side unusable.
    if (m_mode == 1 && !found && n > 0) corner = n - 1;
    m_corners[k] = corner;
  }
}

void VEK_CalculateDeskewInfoEngine::measure_distances() {
  for (int k = 0; k < 4; ++k) {
    int64_t* d = distances(k);
    const uint64_t n = side_length(k);
    for (uint64_t s = 0; s < n; ++s) {
      // Mode 3 keeps the distances analyze() has already stored and drops those too deep to be the
      // edge. The tilted modes scan again, on the corner's own part of the side; mode 0 leaves no
      // distance at all.
      if (m_mode == 3) {
        if (d[s] >= window(k)) d[s] = -1;
      } else if ((m_mode == 1 && s >= m_corners[k]) || (m_mode == 2 && s < m_corners[k])) {
        d[s] = tilt_scan(k, s);
      } else {
        d[s] = -1;
      }
    }
  }
}

// Least-squares line of distance over position. A point enters when it and its successor both have
// a distance and differ by less than the jump limit, which keeps out gaps and steps. Distances 0,
// 1, 2, 3 at s = 0..3 with a limit of 3 give three points and (3 x 5 - 3 x 3) / (3 x 5 - 3 x 3) =
// slope 1.
void VEK_CalculateDeskewInfoEngine::fit(int k) {
  const int64_t* d = distances(k);
  uint64_t begin = 0, end = side_length(k);
  if (m_mode == 1) begin = m_corners[k];
  if (m_mode == 2) end = m_corners[k];
  if (m_mode == 0) end = 0;
  double n = 0, sum_s = 0, sum_d = 0, sum_sd = 0, sum_ss = 0;
  for (uint64_t s = begin; s + 1 < end; ++s) {
    if (d[s] < 0 || d[s + 1] < 0 || std::llabs(d[s] - d[s + 1]) >= m_option.jump_limit) continue;
    const double ds = static_cast<double>(s), dd = static_cast<double>(d[s]);
    n += 1;
    sum_s += ds;
    sum_d += dd;
    sum_sd += ds * dd;
    sum_ss += ds * ds;
  }
  SideFit& f = m_fits[k];
  f = SideFit();
  // Set even when no slope can be found, because compute_result() takes the means of neighbouring
  // sides in mode 3.
  if (n > 0) f.mean = sum_d / n;
  const double denominator = n * sum_ss - sum_s * sum_s;
  // A single point gives a denominator of 0 and no slope; two adjacent points give exactly 1 and
  // pass.
  if (n == 0 || std::fabs(denominator) < 1) return;
  f.slope = (n * sum_sd - sum_s * sum_d) / denominator;
  f.usable = true;
}

int VEK_CalculateDeskewInfoEngine::consistency_class(const bool bad[6], const double value[6],
                                                     bool used[4]) {
  int bad_count = 0;
  for (int i = 0; i < 6; ++i) bad_count += bad[i] ? 1 : 0;
  for (int k = 0; k < 4; ++k) used[k] = true;
  // Classes 0 and 1 mean that the remaining sides agree on one tilt; from 2 up the measurement is
  // given up. With one or two bad pairs, the side is dropped whose absence leaves three good pairs
  // with the smallest sum. Bad pairs (0, 1) and (2, 3) share no side, so no choice clears both and
  // the class is 4.
  switch (bad_count) {
    case 0: return 0;
    case 1:
    case 2: {
      int best = -1;
      double best_sum = 0;
      for (int without = 0; without < 4; ++without) {
        double sum = 0;
        bool good = true;
        for (int i = 0; i < 6; ++i) {
          if (pairHasSide(i, without)) continue;
          good = good && !bad[i];
          sum += value[i];
        }
        if (good && (best < 0 || sum < best_sum)) {
          best = without;
          best_sum = sum;
        }
      }
      if (best < 0) return 4;
      used[best] = false;
      return 1;
    }
    case 3:
      for (int side = 0; side < 4; ++side) {
        bool exactly = true;
        // The three bad pairs must be just those containing this side, as pairs 0, 1 and 2 are for
        // side 0.
        for (int i = 0; i < 6; ++i) exactly = exactly && bad[i] == pairHasSide(i, side);
        if (exactly) {
          used[side] = false;
          return 1;
        }
      }
      // Three bad pairs spread over the sides leave none to drop: no tilt can be trusted.
      return 2;
    case 4: return 3;
    case 5: return 2;
    default: return 4;
  }
}

void VEK_CalculateDeskewInfoEngine::compute_result() {
  VEK_CalculateDeskewInfo::Result& r = *m_result;
  // Without a trusted tilt the region goes back unchanged, and a deskew point of (0, height)
  // stands for upright.
  if (m_class >= 2) {
    r.x = m_region.x;
    r.y = m_region.y;
    r.width = m_region.width;
    r.height = m_region.height;
    r.deskew_x = 0;
    r.deskew_y = m_region.height;
    return;
  }
  double length[4] = {};
  double slope_sum = 0;
  int used = 0;
  for (int k = 0; k < 4; ++k) {
    if (!m_used[k]) continue;
    // Converts a length along the box side into one along the tilted edge: a slope of 0.75 gives
    // 1.25, so 100 positions become an edge of 125.
    const double stretch = std::sqrt(1 + m_fits[k].slope * m_fits[k].slope);
    if (m_mode == 3) {
      const double across = k % 2 == 0
                                ? static_cast<double>(m_width) - m_fits[1].mean - m_fits[3].mean
                                : static_cast<double>(m_height) - m_fits[0].mean - m_fits[2].mean;
      length[k] = std::fabs(across) * (m_class == 1 ? stretch : 1.0);
    } else if (m_mode == 2) {
      length[k] = std::fabs(stretch * static_cast<double>(m_corners[k]));
    } else {
      length[k] = std::fabs(stretch * static_cast<double>(side_length(k) - m_corners[k]));
    }
    slope_sum += m_fits[k].slope;
    ++used;
  }
  bool top = false, right = false, bottom = false, left = false;
  const double tol = m_option.length_tolerance;
  const double a = pickEdgeLength(length[0], length[2], m_used[0], m_used[2], tol, top, bottom);
  const double b = pickEdgeLength(length[1], length[3], m_used[1], m_used[3], tol, right, left);
  // At least three sides are in use for classes 0 and 1, so the division is defined.
  const double mean_slope = slope_sum / used;
  const double t = std::fabs(mean_slope);
  // Cosine and sine of the tilt from its tangent: 0.75 gives c = 0.8 and sn = 0.6. Edges a = 100
  // and b = 50 then need a box of about 110 x 100.
  const double c = 1 / std::sqrt(1 + t * t), sn = t / std::sqrt(1 + t * t);
  int64_t u, v, x, y, dx, dy;
  if (m_mode == 3) {
    u = static_cast<int64_t>(b * sn) + static_cast<int64_t>(a * c);
    v = static_cast<int64_t>(a * sn) + static_cast<int64_t>(b * c);
    if (mean_slope <= 0) {
      dx = deskewRound(a * c);
      dy = deskewRound(a * sn);
      // A tilt too small to climb one pixel, or a point outside the box, falls back to the upright
      // form (0, v).
      if (dx >= u || dy == 0 || dy > v) dx = 0, dy = v;
    } else {
      dx = deskewRound(b * sn);
      dy = deskewRound(b * c);
      // Keeps the point inside the box after rounding; the pixel taken off one coordinate is added
      // to the other.
      if (dx >= u) dx = u - 1, dy = dy + 1;
      if (m_class == 1) {
        if (dy >= v) dy = v - 1, dx = dx + 1;
      } else {
        dy = std::min(dy, v);
      }
    }
    x = deskewRound(m_fits[3].mean) + m_region.x;
    y = deskewRound(m_fits[0].mean) + m_region.y;
  } else {
    const auto rw = static_cast<int64_t>(m_region.width);
    const auto rh = static_cast<int64_t>(m_region.height);
    if (t >= m_option.relative_window) {
      u = deskewRound(b * sn + a * c);
      v = deskewRound(a * sn + b * c);
    } else {
      u = rw;
      v = rh;
    }
    const bool two = m_mode == 2;
    dx = two ? deskewRound(a * c) : deskewRound(b * sn);
    dy = two ? deskewRound(a * sn) : deskewRound(b * c);
    // The box is centred in the region first. Where one edge of an opposite pair stood alone in
    // both directions, the lines below move the box to the region's border instead: with rw = 120
    // and u = 110 the offset is 5 centred and 10 at the right.
    x = (rw - u) / 2 + m_region.x;
    y = (rh - v) / 2 + m_region.y;
    if ((two && right && bottom) || (!two && right && top)) x = m_region.x + rw - u;
    if ((two && left && top) || (!two && left && bottom)) x = m_region.x;
    if ((two && top && right) || (!two && top && left)) y = m_region.y;
    if ((two && bottom && left) || (!two && bottom && right)) y = m_region.y + rh - v;
  }
  r.x = x;
  r.y = y;
  // The fields are unsigned, so a negative value has to be cut to 0 before the cast or it would
  // turn into a huge size.
  r.width = static_cast<uint64_t>(std::max<int64_t>(u, 0));
  r.height = static_cast<uint64_t>(std::max<int64_t>(v, 0));
  r.deskew_x = static_cast<uint64_t>(std::max<int64_t>(dx, 0));
  r.deskew_y = static_cast<uint64_t>(std::max<int64_t>(dy, 0));
}

bool VEK_CalculateDeskewInfoEngine::analyze(const void* plane) {
  m_plane = static_cast<const uint8_t*>(plane);
  m_mode = 0;
  for (uint64_t& c : m_corners) c = 0;
  int straight = 0;
  for (int k = 0; k < 4; ++k) {
    int64_t* d = distances(k);
    const uint64_t n = side_length(k);
    const int64_t inside = window(k);
    uint64_t count = 0;
    for (uint64_t s = 0; s < n; ++s) {
      d[s] = plain_scan(k, s);
      if (d[s] >= 0 && d[s] < inside) ++count;
    }
    // The share is taken of the side without its two ends: 200 positions, an edge_window of 5 and
    // a straight_share of 0.5 need more than 95 near distances.
    const auto needed = static_cast<int64_t>((static_cast<double>(n) - 2.0 * m_option.edge_window) *
                                             m_option.straight_share);
    if (static_cast<int64_t>(count) > needed) ++straight;
  }
  // One side may fail, for instance through a damaged edge, and the object still counts as
  // upright.
  if (straight >= 3) {
    m_mode = 3;
  } else {
    find_corners();
  }
  // Needs the mode and corners settled above, and must precede fit(), which reads the distances it
  // leaves.
  measure_distances();
  for (int k = 0; k < 4; ++k) fit(k);
  double value[6];
  bool bad[6];
  for (int i = 0; i < 6; ++i) {
    const SideFit& a = m_fits[kSidePairs[i][0]];
    const SideFit& b = m_fits[kSidePairs[i][1]];
    const double across = a.slope * b.slope + 1;
    // Tangent of the angle between two fitted edges; slopes 0.1 and 0.05 give about 0.05.
    // Perpendicular edges would divide by zero and count as infinitely far apart.
    value[i] = across == 0 ? INFINITY : std::fabs((a.slope - b.slope) / across);
    bad[i] = !a.usable || !b.usable || !(value[i] <= m_option.relative_window);
  }
  m_class = consistency_class(bad, value, m_used);
  if (m_mode == 3 && m_class < 2) {
    double sum = 0;
    int used = 0;
    for (int k = 0; k < 4; ++k) {
      if (m_used[k]) sum += m_fits[k].slope, ++used;
    }
    // The sides looked straight but their common slope is too steep for that. The mode is reset so
    // that find_corners() can choose a direction; the slopes already fitted stay in use.
    if (std::fabs(sum / used) >= m_option.relative_window) {
      m_mode = 0;
      find_corners();
      // No transition on any border line: the object fills its box, keep it upright.
      if (m_mode == 0) m_mode = 3;
    }
  }
  *m_rank = m_class > 1 ? kRankIrregular : kRankRegular;
  compute_result();
  // The plane is borrowed for this call, and object() must not be used after it.
  m_plane = nullptr;
  return true;
}

}  // namespace vek
