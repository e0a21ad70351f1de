// scanext/include/scanext/imageprocessingtable.h - 3D tables, curves and the table selectors
// The scanner's tone and colour correction data: 17x17x17 tables of three doubles, 256-byte
// curves, and one selector a scanner model that hands out that model's constant tables by
// image kind and level.
#pragma once

#include <array>
#include <cstdint>

namespace vek {

/// Nodes per axis of a 3D table; node k stands for the sample value 16k.
inline constexpr int kTableGridNodes = 17;
/// Entries of a 3D table.
inline constexpr int kTableEntries = kTableGridNodes * kTableGridNodes * kTableGridNodes;

/// A 3D table: node (a, b, c) is entry (a * 17 + b) * 17 + c, a belonging to the first
/// coordinate; each entry holds three output values.
struct Table3D {
  double entry[kTableEntries][3];
};

using Point3 = std::array<double, 3>;

/// Image kinds of the correction.
enum ImageKind : int32_t {
  kImageKindColor = 0,  ///< three channels
  kImageKindGray = 1,   ///< one channel
  kImageKindMono = 2,   ///< one channel bound for binarisation
};

/// A parameter record of a model, beginning with its four-character tag ("AES_", "AER_",
/// "DF55"). Handed out by the selectors; nothing in this library reads it.
struct ParameterRecord {
  char tag[4];
  int32_t kind;
  int32_t index;
};

/// \returns the interpolation of \p table at \p point (x0 the slowest axis): the point is cut
/// to integers toward zero and lies in the tetrahedron of its cell picked by the order of the
/// three fractions.
Point3 InterpolateTetrahedral(const Point3& point, const Table3D& table);

/// The per-model tables. Every table is constant data of the library; a kind other than
/// 0, 1 and 2 gives null (records, 3D tables) or leaves the curve outputs unchanged. Kinds 1
/// and 2 share every table and get the gray curve three times.
class IImageProcessingTableSelector {
 public:
  virtual const ParameterRecord* GetAesRecord(int32_t kind, int32_t index) const = 0;
  virtual const ParameterRecord* GetAerRecord(int32_t kind, int32_t index) const = 0;
  virtual const ParameterRecord* GetDfRecord(int32_t kind, int32_t level) const = 0;
  /// \returns a 256-byte curve.
  virtual const uint8_t* GetInversionCurve() const = 0;
  virtual const Table3D* GetInputTable(int32_t kind) const = 0;
  virtual const Table3D* GetOutputTable(int32_t kind) const = 0;
  /// Sets \p c0, \p c1, \p c2 to the contrast curves of \p level (clamped to the model's range).
  virtual void GetContrastCurves(int32_t kind, int32_t level, const uint8_t** c0,
                                 const uint8_t** c1, const uint8_t** c2) const = 0;
  /// Sets \p c0, \p c1, \p c2 to the brightness curves of \p level (clamped).
  virtual void GetBrightnessCurves(int32_t kind, int32_t level, const uint8_t** c0,
                                   const uint8_t** c1, const uint8_t** c2) const = 0;
  virtual ~IImageProcessingTableSelector() = default;
};

/// What a model's selector reads: its tables and the level ranges of its curves.
struct ModelTableSet;

/// A selector over one model's table set; the three models below are its instances.
class ModelTableSelector : public IImageProcessingTableSelector {
 public:
  const ParameterRecord* GetAesRecord(int32_t kind, int32_t index) const override;
  const ParameterRecord* GetAerRecord(int32_t kind, int32_t index) const override;
  const ParameterRecord* GetDfRecord(int32_t kind, int32_t level) const override;
  const uint8_t* GetInversionCurve() const override;
  const Table3D* GetInputTable(int32_t kind) const override;
  const Table3D* GetOutputTable(int32_t kind) const override;
  void GetContrastCurves(int32_t kind, int32_t level, const uint8_t** c0, const uint8_t** c1,
                         const uint8_t** c2) const override;
  void GetBrightnessCurves(int32_t kind, int32_t level, const uint8_t** c0, const uint8_t** c1,
                           const uint8_t** c2) const override;

 protected:
  explicit ModelTableSelector(const ModelTableSet& set) : m_set(set) {}

 private:
  const ModelTableSet& m_set;
};

namespace tum2_8 {
/// The default model: brightness levels -5..+5, contrast -5..+5, records 0..3, DF55 -1..+1.
class Tum2_8_ImageProcessingTableSelector final : public ModelTableSelector {
 public:
  Tum2_8_ImageProcessingTableSelector();
};
}  // namespace tum2_8

namespace kob4e {
/// Model index 2: brightness -3..+3, contrast -2..+2, records 0..1, DF55 -2..+2.
class Kob4e_ImageProcessingTableSelector final : public ModelTableSelector {
 public:
  Kob4e_ImageProcessingTableSelector();
};
}  // namespace kob4e

namespace kob9h {
/// Model index 1: ranges as model 2.
class Kob9h_ImageProcessingTableSelector final : public ModelTableSelector {
 public:
  Kob9h_ImageProcessingTableSelector();
};
}  // namespace kob9h

/// Bytes and alignment that hold the selector of any model.
inline constexpr std::size_t kTableSelectorSize =
    sizeof(tum2_8::Tum2_8_ImageProcessingTableSelector);
inline constexpr std::size_t kTableSelectorAlign =
    alignof(tum2_8::Tum2_8_ImageProcessingTableSelector);

/// Constructs in \p memory (kTableSelectorSize bytes, kTableSelectorAlign aligned) the
/// selector of \p model: 1 Kob9h, 2 Kob4e, any other value the default model. End it with
/// its destructor; it owns nothing.
IImageProcessingTableSelector* ConstructTableSelector(int32_t model, void* memory);

}  // namespace vek
