// pf/ui/src/featurecontrols/bitmapctrl_imagetypepreview.cpp - the image-type preview
// Rows of the picture table are key bases, columns add the quality value 0 to 4; a cell
// holds the PostScript number and the number of every other kind.
#include "qvui/featurecontrols/bitmapctrl_imagetypepreview.h"

#include "qvpf/datamgr.h"
#include "win/error.h"

#include <utility>

namespace Qvpf {
namespace {

// Chooses the preview bitmap that fits the current colour, image type and quality settings. The
// constructor fills two maps, one from option names to small numbers and one from keys to bitmap
// numbers. GetBitmapId reads the settings afresh, joins their numbers into a key and looks it up;
// a key without a picture gives 0. The bitmap column is fixed by PDLKind at construction, while
// the key's form follows PDLKind at each call, so both expect the same kind.
struct PictureRow {
  int32_t base;
  uint32_t postScript[5];
  uint32_t other[5];
};
// clang-format off
constexpr PictureRow kPictureRows[] = {
    {0,   {59029, 59029, 59030, 59031, 59031}, {59029, 59029, 59030, 59031, 59031}},
    {128, {59026, 59026, 59027, 59028, 59028}, {59063, 59063, 59065, 59064, 59064}},
    {136, {59032, 59032, 59033, 59034, 59034}, {59066, 59066, 59068, 59067, 59067}},
    {144, {59035, 59035, 59036, 59037, 59037}, {59072, 59072, 59074, 59073, 59073}},
    {152, {59038, 59038, 59039, 59040, 59040}, {59078, 59078, 59080, 59079, 59079}},
    {160, {59041, 59041, 59042, 59043, 59043}, {59075, 59075, 59077, 59076, 59076}},
    {168, {59044, 59044, 59045, 59046, 59046}, {59069, 59069, 59071, 59070, 59070}},
    {192, {59038, 59038, 59039, 59040, 59040}, {59078, 59078, 59080, 59079, 59079}},
    {200, {59047, 59047, 59048, 59049, 59049}, {59047, 59047, 59048, 59049, 59049}},
    {208, {59032, 59032, 59033, 59034, 59034}, {59066, 59066, 59068, 59067, 59067}},
    {216, {59050, 59050, 59051, 59052, 59052}, {59050, 59050, 59051, 59052, 59052}},
};
// clang-format on
// The image adjustment modes, the same for every kind.
constexpr std::pair<int32_t, uint32_t> kAdjustmentPictures[] = {
    {384, 59054}, {640, 59053}, {896, 59055}};

// Option names and their values, in the order they are inserted ("Standard" twice).
constexpr std::pair<const char*, int32_t> kOptionValues[] = {
    // OutputColor
    {"Gray", 0},
    {"Auto", 128},
    // ImageType
    {"Standard", 0},
    {"Photo", 8},
    {"Presentation", 16},
    {"Web", 24},
    {"CAD", 32},
    {"POP", 40},
    // ImageQuality
    {"HighSpeed", 1},
    {"Standard", 0},
    {"HighQuality", 3},
    {"HighResolution", 2},
    {"HalfSpeed", 4},
    // GraphicsMode
    {"General", 0},
    {"Expert", 64},
    // RGBColorCorrection
    {"Perceptual", 0},
    {"Saturation", 8},
    {"RelativeColorimetric", 16},
    {"AbsoluteColorimetric", 24},
    // ImageAdjustmentMode
    {"Recommended", 0},
    {"ICMAdjustment", 256},
    {"CMSAdjustment", 512},
    {"ComplementaryColorConversion", 768},
};

}  // namespace

CBitmapCtrl_ImageTypePreview::CBitmapCtrl_ImageTypePreview(CSystemUIInfo* owner, IDataMgr* data,
                                                           HWND dialog, const std::string& name)
    : CBitmapCtrl(owner, data, dialog, name) {
  std::string kind;
  const bool postScript = SUCCEEDED(data->GetOptionString("PDLKind", kind)) && kind == "PS";
  // Bases are at least 8 apart and quality adds at most 4, so no two rows share a key.
  for (const PictureRow& row : kPictureRows)
    for (int32_t quality = 0; quality < 5; ++quality)
      m_pictures.emplace(row.base + quality,
                         postScript ? row.postScript[quality] : row.other[quality]);
  // These keys are an adjustment mode's value plus 128: 256 gives 384, 512 gives 640 and 768 gives
  // 896.
  for (const auto& [key, number] : kAdjustmentPictures) m_pictures.emplace(key, number);
  // emplace keeps the first entry of a repeated name, so one number has to serve every feature
  // that uses the name. "Standard" works because it is 0 both times.
  for (const auto& [option, value] : kOptionValues) m_values.emplace(option, value);
}

int32_t CBitmapCtrl_ImageTypePreview::ValueOf(const std::string& name) const {
  const auto it = m_values.find(name);
  // An unknown name counts as 0, which is also the number of the default options.
  return it != m_values.end() ? it->second : 0;
}

uint32_t CBitmapCtrl_ImageTypePreview::PictureOf(int32_t key) const {
  const auto it = m_pictures.find(key);
  return it != m_pictures.end() ? it->second : 0;
}

int32_t CBitmapCtrl_ImageTypePreview::ValueOfSetting(const char* feature) {
  std::string option;
  if (FAILED(GetDataMgr()->GetOptionString(feature, option))) return 0;
  return ValueOf(option);
}

uint32_t CBitmapCtrl_ImageTypePreview::GetBitmapId() {
  std::string kind;
  if (FAILED(GetDataMgr()->GetOptionString("PDLKind", kind))) kind.clear();
  const bool postScript = kind == "PS";
  // Only these kinds have a preview; any other kind, or an unreadable one, has no picture.
  if (!postScript && kind != "PLW" && kind != "PCL" && kind != "HBPL") return 0;
  const int32_t quality = ValueOfSetting("ImageQuality");
  // For gray output the key is the quality alone, 0 to 4, which is the first row of the table.
  int32_t key = quality;
  if (ValueOfSetting("OutputColor") != 0) {
    if (postScript) {
      // The parts use separate bits: quality the lowest three, the image type or colour correction
      // steps of 8, and 128 marks colour; 192 adds 64 for the correction rows. "Photo" with
      // "HighQuality" gives 8 | 128 | 3 = 139, which is row 136, column 3, and so 59034.
      key = ValueOfSetting("GraphicsMode") == 0
                ? ValueOfSetting("ImageType") | 128 | quality
                : ValueOfSetting("RGBColorCorrection") | 192 | quality;
    } else {
      const int32_t adjustment = ValueOfSetting("ImageAdjustmentMode");
      // A chosen adjustment mode replaces image type and quality altogether: "ICMAdjustment" gives
      // 256 | 128 = 384 and picture 59054.
      key = adjustment != 0 ? adjustment | 128 : ValueOfSetting("ImageType") | 128 | quality;
    }
  }
  return PictureOf(key);
}

}  // namespace Qvpf
