// scanext/src/imageprocessingtableselector.cpp - the per-model table selectors
// One selector class serves every model; each model's class hands it that model's set.
#include "scanext/imageprocessingtable.h"

#include "modeltables.h"

#include <algorithm>
#include <new>

namespace vek {
namespace {

// Hands out lookup tables, tone curves and parameter records for a scanner model.
// ConstructTableSelector() picks the class for the model, whose constructor passes a constant
// ModelTableSet to the shared ModelTableSelector. Nearly every getter first checks the image kind,
// and those that take a level or index bring it into range through Pick(). The returned pointers
// refer to constant static data: they outlive the selector and must not be freed.
int32_t Pick(int32_t level, int32_t offset, int32_t count) {
  // Levels far outside the range must not overflow on the way to the clamp.
  int64_t i = static_cast<int64_t>(level) + offset;
  // With offset 5 and count 11, level 3 gives index 8, level -7 gives 0 and level 9 gives 10. The
  // count must be at least 1, or the clamp's bounds would cross.
  return static_cast<int32_t>(std::clamp<int64_t>(i, 0, count - 1));
}

// Has to pass before the record getters use the kind as a row number, since the record arrays have
// just three rows.
bool KnownKind(int32_t kind) { return kind >= kImageKindColor && kind <= kImageKindMono; }

// The parameter type accepts four-character literals with their closing zero. The zero is not
// stored, so the tag in a record must not be read as a C string.
constexpr ParameterRecord Record(const char (&tag)[5], int32_t kind, int32_t index) {
  return {{tag[0], tag[1], tag[2], tag[3]}, kind, index};
}

template <int N>
struct Records {
  // One row per image kind, without gaps, so that a getter holding a pointer to the first record
  // can reach any other by kind * N + i.
  ParameterRecord r[3][N];
};

// Every kind gets the same records, numbered upwards from the first index: a first of -1 with N =
// 3 gives -1, 0, 1.
template <int N>
constexpr Records<N> MakeRecords(const char (&tag)[5], int32_t first) {
  Records<N> out{};
  for (int32_t k = 0; k < 3; ++k)
    for (int32_t i = 0; i < N; ++i) out.r[k][i] = Record(tag, k, first + i);
  return out;
}

constexpr auto kTumAes = MakeRecords<4>("AES_", 0);
constexpr auto kTumAer = MakeRecords<4>("AER_", 0);
// The first index is the negative of the set's df_offset, here 1, so that level 0 finds the record
// with index 0.
constexpr auto kTumDf = MakeRecords<3>("DF55", -1);
constexpr auto kKobAes = MakeRecords<2>("AES_", 0);
constexpr auto kKobAer = MakeRecords<2>("AER_", 0);
// Goes with a df_offset of 2 and a count of 5.
constexpr auto kKobDf = MakeRecords<5>("DF55", -2);

struct InversionCurve {
  uint8_t v[256];
};
// Filled at compile time: 0 maps to 255 and 200 to 55, and applying the curve twice gives the
// input back.
constexpr InversionCurve MakeInversion() {
  InversionCurve c{};
  for (int i = 0; i < 256; ++i) c.v[i] = static_cast<uint8_t>(255 - i);
  return c;
}
constexpr InversionCurve kInversion = MakeInversion();

// The values are matched to members by position. Each count must equal the length of a row in the
// array before it, or the lookups would land in another kind's or family's data. An offset of 5
// with 11 curves covers levels -5 to 5.
const ModelTableSet kTum2_8Set = {&tum2_8::kColorInputTable,
                                  &tum2_8::kColorOutputTable,
                                  &tum2_8::kGrayInputTable,
                                  &kGrayOutputTable,
                                  &tum2_8::kBrightnessCurves[0][0][0],
                                  5,
                                  11,
                                  &tum2_8::kContrastCurves[0][0][0],
                                  5,
                                  11,
                                  &kTumAes.r[0][0],
                                  &kTumAer.r[0][0],
                                  4,
                                  &kTumDf.r[0][0],
                                  1,
                                  3};

// Narrower than the set above: brightness has levels -3 to 3, contrast -2 to 2, and there are two
// records per kind instead of four.
const ModelTableSet kKob4eSet = {&kob4e::kColorInputTable,
                                 &kob4e::kColorOutputTable,
                                 &kob4e::kGrayInputTable,
                                 &kGrayOutputTable,
                                 &kob4e::kBrightnessCurves[0][0][0],
                                 3,
                                 7,
                                 &kob4e::kContrastCurves[0][0][0],
                                 2,
                                 5,
                                 &kKobAes.r[0][0],
                                 &kKobAer.r[0][0],
                                 2,
                                 &kKobDf.r[0][0],
                                 2,
                                 5};

// Has the same ranges as kKob4eSet and shares its records, but brings its own curves and input
// tables. The gray output table is common to all three sets.
const ModelTableSet kKob9hSet = {&kob9h::kColorInputTable,
                                 &kob9h::kColorOutputTable,
                                 &kob9h::kGrayInputTable,
                                 &kGrayOutputTable,
                                 &kob9h::kBrightnessCurves[0][0][0],
                                 3,
                                 7,
                                 &kob9h::kContrastCurves[0][0][0],
                                 2,
                                 5,
                                 &kKobAes.r[0][0],
                                 &kKobAer.r[0][0],
                                 2,
                                 &kKobDf.r[0][0],
                                 2,
                                 5};

// Sets the three outputs to the curves of one level: the colour channels' for colour, the
// gray curve three times for gray and mono.
void PickCurves(const uint8_t* curves, int32_t count, int32_t index, int32_t kind,
                const uint8_t** c0, const uint8_t** c1, const uint8_t** c2) {
  // Curves are stored by family, then level, at 256 bytes each: family 1, count 11, index 8 starts
  // at (11 + 8) * 256 = 4864.
  auto curve = [&](int family) { return curves + (family * count + index) * 256; };
  if (kind == kImageKindColor) {
    *c0 = curve(kCurveColor0);
    *c1 = curve(kCurveColor1);
    *c2 = curve(kCurveColor2);
  } else {
    *c0 = *c1 = *c2 = curve(kCurveGray);
  }
}

}  // namespace

// An index out of range gives the nearest record instead of null: with four records, 9 returns the
// last and -1 the first. Null is returned just for an unknown kind.
const ParameterRecord* ModelTableSelector::GetAesRecord(int32_t kind, int32_t index) const {
  if (!KnownKind(kind)) return nullptr;
  return m_set.aes + kind * m_set.record_count + Pick(index, 0, m_set.record_count);
}

const ParameterRecord* ModelTableSelector::GetAerRecord(int32_t kind, int32_t index) const {
  if (!KnownKind(kind)) return nullptr;
  return m_set.aer + kind * m_set.record_count + Pick(index, 0, m_set.record_count);
}

// Takes a signed level, not an index: with offset 1 and count 3, level 0 picks the middle record
// and level 2 is held at the last.
const ParameterRecord* ModelTableSelector::GetDfRecord(int32_t kind, int32_t level) const {
  if (!KnownKind(kind)) return nullptr;
  return m_set.df + kind * m_set.df_count + Pick(level, m_set.df_offset, m_set.df_count);
}

const uint8_t* ModelTableSelector::GetInversionCurve() const { return kInversion.v; }

// Mono shares the gray table.
const Table3D* ModelTableSelector::GetInputTable(int32_t kind) const {
  if (!KnownKind(kind)) return nullptr;
  return kind == kImageKindColor ? m_set.color_input : m_set.gray_input;
}

const Table3D* ModelTableSelector::GetOutputTable(int32_t kind) const {
  if (!KnownKind(kind)) return nullptr;
  return kind == kImageKindColor ? m_set.color_output : m_set.gray_output;
}

// For an unknown kind the three outputs are left untouched, so a caller has to set them beforehand
// to notice it.
void ModelTableSelector::GetContrastCurves(int32_t kind, int32_t level, const uint8_t** c0,
                                           const uint8_t** c1, const uint8_t** c2) const {
  if (!KnownKind(kind)) return;
  PickCurves(m_set.contrast, m_set.contrast_count,
             Pick(level, m_set.contrast_offset, m_set.contrast_count), kind, c0, c1, c2);
}

// Offset and count are separate from the contrast ones because the ranges can differ: in the kob4e
// set, level 3 is the last brightness curve at index 6, while contrast stops at index 4.
void ModelTableSelector::GetBrightnessCurves(int32_t kind, int32_t level, const uint8_t** c0,
                                             const uint8_t** c1, const uint8_t** c2) const {
  if (!KnownKind(kind)) return;
  PickCurves(m_set.brightness, m_set.brightness_count,
             Pick(level, m_set.brightness_offset, m_set.brightness_count), kind, c0, c1, c2);
}

namespace tum2_8 {
Tum2_8_ImageProcessingTableSelector::Tum2_8_ImageProcessingTableSelector()
    : ModelTableSelector(kTum2_8Set) {}
}  // namespace tum2_8

namespace kob4e {
Kob4e_ImageProcessingTableSelector::Kob4e_ImageProcessingTableSelector()
    : ModelTableSelector(kKob4eSet) {}
}  // namespace kob4e

namespace kob9h {
Kob9h_ImageProcessingTableSelector::Kob9h_ImageProcessingTableSelector()
    : ModelTableSelector(kKob9hSet) {}
}  // namespace kob9h

// The placement new below cannot check how much memory it was given, so a selector growing past
// the constant has to stop the build here.
static_assert(sizeof(kob4e::Kob4e_ImageProcessingTableSelector) <= kTableSelectorSize);
static_assert(sizeof(kob9h::Kob9h_ImageProcessingTableSelector) <= kTableSelectorSize);

// Builds the selector in the caller's memory, which must be non-null, suitably aligned and large
// enough. Nothing is allocated, so the result must not be passed to delete. Any model other than 1
// or 2 gets the tum2_8 tables, so an unknown number is not reported.
IImageProcessingTableSelector* ConstructTableSelector(int32_t model, void* memory) {
  switch (model) {
    case 1: return new (memory) kob9h::Kob9h_ImageProcessingTableSelector();
    case 2: return new (memory) kob4e::Kob4e_ImageProcessingTableSelector();
    default: return new (memory) tum2_8::Tum2_8_ImageProcessingTableSelector();
  }
}

}  // namespace vek
