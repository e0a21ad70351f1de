// pf/jobticket/include/qvjobticket/jclitem_colour.h - the colour items of the job header
// Colour balance, rendering colour mode, toner saving, RGB gamma, brightness, colour-profile
// invalidation, gradation correction, the saving print mode, fast monochrome printing,
// complementary colour conversion, print-as-gray and gray guarantee.
#pragma once

#include "qvjobticket/jclitem_gated.h"

namespace Qvpf {

/// One row of the colour-balance table: a job-attribute code and the level's feature.
struct ColorBalanceCode {
  const char* code;
  const char* feature;
};

/// The twelve colour-balance rows: cyan, magenta, yellow (rows 0-8), then black (9-11),
/// each high, middle, low.
extern const ColorBalanceCode ColorBalanceCodes[12];

/// First row of the black levels, where a "Mono" job starts.
inline constexpr int kColorBalanceBlackRow = 9;

#define QV_JCL_COLOUR_ITEM(Name)               \
  class Name : public CJclGatedItem {          \
   public:                                     \
    using CJclGatedItem::CJclGatedItem;        \
                                               \
   protected:                                  \
    void Output(std::string& header) override; \
  }

/// Colour-balance levels -3..3 as "0".."6"; a level outside the range ends the item.
QV_JCL_COLOUR_ITEM(CJclItem_ColorSwitch);
/// "RENDERMODE" COLOR or GRAYSCALE (also for a missing "OutputColor").
QV_JCL_COLOUR_ITEM(CJclItem_RenderMode);
/// "ECONOMODE" ON, OFF or MODE1-3.
QV_JCL_COLOUR_ITEM(CJclItem_TonerSave);
/// "RGBG", not for PCL XL; an unlisted gamma writes "22".
QV_JCL_COLOUR_ITEM(CJclItem_RGBGamma);
/// "PSBR" -5..5, not for PCL XL.
QV_JCL_COLOUR_ITEM(CJclItem_Brightness);
/// "CPRO", not for PCL XL.
QV_JCL_COLOUR_ITEM(CJclItem_InvalidateColorProfile);
/// Gradation correction "GREN" for the Ordo engines; the guarantee print turns it off.
QV_JCL_COLOUR_ITEM(CJclItem_GuaranteePrint);
/// The saving print mode "EMOD", PLW only.
QV_JCL_COLOUR_ITEM(CJclItem_VerdantoPrint);
/// Fast printing of monochrome documents "BSPM".
QV_JCL_COLOUR_ITEM(CJclItem_MonochromeFaster);
/// Complementary colour conversion "FCMS"; only ever "ON".
QV_JCL_COLOUR_ITEM(CJclItem_ColorConversionType);
/// Print-as-gray "PBLK"; "On" while dimmed writes "OFF".
QV_JCL_COLOUR_ITEM(CJclItem_PrintAsGray);
/// Gray guarantee "GRGU" for the colour engines; gray output writes "OFF".
QV_JCL_COLOUR_ITEM(CJclItem_GrayGuaranteed);

#undef QV_JCL_COLOUR_ITEM

}  // namespace Qvpf
