// scanext/src/imageprocessorcore.cpp - the colour, gray and mono processors
#include "scanext/imageprocessorcore.h"

#include <new>

namespace vek {
namespace {

// Table results are cut toward zero; tables hold 0..255, so the byte never wraps.
uint8_t ToByte(double v) { return static_cast<uint8_t>(static_cast<int>(v)); }

}  // namespace

// Must run before the Apply steps, which dereference what it stores. The processor keeps the
// selector's input and output tables by pointer and frees none of them.
void ImageProcessorCore::SelectTables(int32_t brightness, int32_t contrast,
                                      const IImageProcessingTableSelector& selector) {
  selector.GetBrightnessCurves(m_kind, brightness, &m_brightness[0], &m_brightness[1],
                               &m_brightness[2]);
  selector.GetContrastCurves(m_kind, contrast, &m_contrast[0], &m_contrast[1], &m_contrast[2]);
  m_input = selector.GetInputTable(m_kind);
  m_output = selector.GetOutputTable(m_kind);
}

// The axes run opposite to the pixel bytes: byte 2 is the first coordinate, while the results go
// out in byte order. The point is complete before out is written, so in and out may be the same
// pixel.
void Color3chImageProcessor::ApplyInputTable(const uint8_t* in, uint8_t* out) const {
  const Point3 r = InterpolateTetrahedral({double(in[2]), double(in[1]), double(in[0])}, *m_input);
  for (int c = 0; c < 3; ++c) out[c] = ToByte(r[c]);
}

void Color3chImageProcessor::ApplyOutputTable(const uint8_t* in, uint8_t* out) const {
  const Point3 r = InterpolateTetrahedral({double(in[2]), double(in[1]), double(in[0])}, *m_output);
  for (int c = 0; c < 3; ++c) out[c] = ToByte(r[c]);
}

void Color3chImageProcessor::ApplyContrastCurve(const uint8_t* in, uint8_t* out) const {
  for (int c = 0; c < 3; ++c) out[c] = m_contrast[c][in[c]];
}

void Color3chImageProcessor::ApplyBrightnessCurve(const uint8_t* in, uint8_t* out) const {
  for (int c = 0; c < 3; ++c) out[c] = m_brightness[c][in[c]];
}

void Gray1chImageProcessor::ApplyInputTable(const uint8_t* in, uint8_t* out) const {
  // Three equal coordinates lie on the cell's main diagonal, so only its two end nodes carry
  // weight. For 100 the node index is 6 and the fraction 0.25, giving 0.75 of node 6 and 0.25 of
  // node 7.
  const double g = in[0];
  out[0] = ToByte(InterpolateTetrahedral({g, g, g}, *m_input)[0]);
}

void Gray1chImageProcessor::ApplyOutputTable(const uint8_t* in, uint8_t* out) const {
  out[0] = in[0];
}

void Gray1chImageProcessor::ApplyContrastCurve(const uint8_t* in, uint8_t* out) const {
  out[0] = m_contrast[0][in[0]];
}

void Gray1chImageProcessor::ApplyBrightnessCurve(const uint8_t* in, uint8_t* out) const {
  out[0] = m_brightness[0][in[0]];
}

void Mono1chImageProcessor::ApplyContrastCurve(const uint8_t* in, uint8_t* out) const {
  out[0] = in[0];
}

// Placement new does not check the block's size, so a class that outgrows it has to fail the build
// here.
static_assert(sizeof(Gray1chImageProcessor) <= kImageProcessorSize);
static_assert(sizeof(Mono1chImageProcessor) <= kImageProcessorSize);

// The object lives in the caller's block: the caller runs the destructor and frees the memory. An
// unknown kind constructs nothing and gives nullptr.
ImageProcessorCore* ConstructImageProcessor(ImageKind kind, void* memory) {
  switch (kind) {
    case kImageKindColor: return new (memory) Color3chImageProcessor();
    case kImageKindGray: return new (memory) Gray1chImageProcessor();
    case kImageKindMono: return new (memory) Mono1chImageProcessor();
  }
  return nullptr;
}

}  // namespace vek
