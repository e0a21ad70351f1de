// pf/jobticket/src/jclitem_colour.cpp - the colour items of the job header

#include "qvjobticket/jclitem_colour.h"

#include "jclitem_lookup.h"
#include "qvpf/devicemodelmgr.h"

#include <string_view>

namespace Qvpf {

// Writes the colour settings of a job as header attributes and PJL variables. The Output methods
// first return for page languages, job types or devices the setting does not apply to, then read
// the option and hand its code to a writer of the base item. Most codes come from small lookup
// tables, and for most items an option missing there leaves the line out. In this table the row
// order is also the order in which the balance lines appear.
const ColorBalanceCode ColorBalanceCodes[12] = {
    {"AJCH", "HighDensity_Cyan"},      {"AJCM", "MiddleDensity_Cyan"},
    {"AJCL", "LowDensity_Cyan"},       {"AJMH", "HighDensity_Magenta"},
    {"AJMM", "MiddleDensity_Magenta"}, {"AJML", "LowDensity_Magenta"},
    {"AJYH", "HighDensity_Yellow"},    {"AJYM", "MiddleDensity_Yellow"},
    {"AJYL", "LowDensity_Yellow"},     {"AJKH", "HighDensity_Black"},
    {"AJKM", "MiddleDensity_Black"},   {"AJKL", "LowDensity_Black"},
};

namespace jclitem_colour_detail {

using ValueCode = JclCodePair;

// The dual-colour modes are all sent as COLOR; "Gray" alone gives GRAYSCALE.
constexpr ValueCode kRenderModes[] = {
    {"Auto", "COLOR"},
    {"DualColorRed", "COLOR"},
    {"DualColorGreen", "COLOR"},
    {"DualColorBlue", "COLOR"},
    {"DualColorCyan", "COLOR"},
    {"DualColorMagenta", "COLOR"},
    {"DualColorYellow", "COLOR"},
    {"Gray", "GRAYSCALE"},
};
constexpr ValueCode kTonerSave[] = {
    {"On", "ON"}, {"Off", "OFF"}, {"Light", "MODE1"}, {"Lighter", "MODE2"}, {"Lightest", "MODE3"},
};
constexpr ValueCode kGamma[] = {
    {"Lightest", "10"}, {"Light", "14"}, {"Standard", "18"}, {"Dark", "22"}, {"Darkest", "26"},
};
constexpr ValueCode kBrightness[] = {
    {"-5", "-5"}, {"-4", "-4"}, {"-3", "-3"}, {"-2", "-2"}, {"-1", "-1"}, {"0", "0"},
    {"1", "1"},   {"2", "2"},   {"3", "3"},   {"4", "4"},   {"5", "5"},
};
// "TextGraphic" and "On" share one code, so the header cannot tell them apart.
constexpr ValueCode kGrayGuarantee[] = {
    {"Off", "OFF"},
    {"TextOnly", "TEXT"},
    {"GraphicOnly", "GRAPHICS"},
    {"TextGraphic", "TEXTGRAPHICS"},
    {"On", "TEXTGRAPHICS"},
};

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> list) {
  for (std::string_view entry : list) {
    if (value == entry) return true;
  }
  return false;
}

}  // namespace jclitem_colour_detail

namespace jcd = jclitem_colour_detail;

void CJclItem_ColorSwitch::Output(std::string& header) {
  if (!PassesPostScriptGate() || IsFormJob() || IsFaxJob()) return;
  // In mono the cyan, magenta and yellow rows are to be skipped. The black rows start at index 9,
  // so the constant has to follow if rows are added or moved.
  const int start = IsOptionValue("ColorSwitch", "Mono") ? kColorBalanceBlackRow : 0;
  if (!IsOptionValue("AdjustColorBalance", "On")) return;
  for (int row = start; row < static_cast<int>(std::size(ColorBalanceCodes)); ++row) {
    int32_t level = 0;
    if (m_manager == nullptr ||
        m_manager->GetOptionInt(ColorBalanceCodes[row].feature, level) != S_OK)
      level = 0;
    // A level out of range ends the whole method, not just this row; lines already written for
    // earlier rows stay in the header.
    if (level < -3 || level > 3) return;
    // The shift by 3 turns the range -3 to 3 into 0 to 6, so a level of -2 is sent as "1".
    WriteJobAttr(header, ColorBalanceCodes[row].code, std::to_string(level + 3));
  }
}

void CJclItem_RenderMode::Output(std::string& header) {
  if (!PassesPostScriptGate() || IsFaxJob() || IsFormJob()) return;
  std::string color;
  const char* mode =
      ReadOption("OutputColor", color) ? JclLookupCode(jcd::kRenderModes, color) : "GRAYSCALE";
  if (mode != nullptr) WritePjlSet(header, "RENDERMODE", mode, false);
}

void CJclItem_TonerSave::Output(std::string& header) {
  if (!PassesPostScriptGate() || IsFaxJob() || IsFormJob()) return;
  std::string option;
  if (!ReadOption("TonerSave", option)) return;
  if (const char* mode = JclLookupCode(jcd::kTonerSave, option)) {
    // This is a PJL variable and not a job attribute, so WritePjlSet leaves it out in the
    // attribute list mode.
    WritePjlSet(header, "ECONOMODE", mode, false);
  }
}

void CJclItem_RGBGamma::Output(std::string& header) {
  if (!PassesPostScriptGate() || m_pdlKind == kJclPdlPclXl || IsFaxJob() || IsFormJob()) return;
  std::string option;
  if (!ReadOption("RGBGammaCorrection", option)) return;
  const char* value = JclLookupCode(jcd::kGamma, option);
  // Unlike the other table lookups here, an unlisted option still gets a line, with the code of
  // "Dark".
  WriteJobAttr(header, "RGBG", value != nullptr ? value : "22");
}

void CJclItem_Brightness::Output(std::string& header) {
  if (!PassesPostScriptGate() || m_pdlKind == kJclPdlPclXl || IsFaxJob() || IsFormJob()) return;
  std::string option;
  if (!ReadOption("Brightness", option)) return;
  // The table maps each level to itself, so it serves as the list of accepted values: "5" is sent,
  // "6" is not.
  if (const char* value = JclLookupCode(jcd::kBrightness, option)) {
    WriteJobAttr(header, "PSBR", value);
  }
}

void CJclItem_InvalidateColorProfile::Output(std::string& header) {
  if (!PassesPostScriptGate() || m_pdlKind == kJclPdlPclXl || IsFaxJob() || IsFormJob()) return;
  std::string option;
  if (!ReadOption("InvalidateColorProfile", option)) return;
  if (const char* value = JclLookupCode(jclitem_lookup::kOnOffCodes, option))
    WriteJobAttr(header, "CPRO", value);
}

void CJclItem_GuaranteePrint::Output(std::string& header) {
  if (IsPostScript() || IsFormJob()) return;
  std::string imager;
  // An imager type that cannot be read lets the item go on; only a known type other than these two
  // stops it.
  if (ReadImagerType(imager) && imager != "Ordo" && imager != "OrdoV2") return;
  // Either setting forces OFF, before GradationCorrection is looked at.
  if (IsOptionValue("GuaranteePrint", "On") || IsOptionValue("ImageQuality", "HighResolution")) {
    WriteJobAttr(header, "GREN", "OFF");
    return;
  }
  std::string option;
  if (!ReadOption("GradationCorrection", option)) return;
  WriteJobAttr(header, "GREN", option == "On" ? "ON" : "OFF");
}

void CJclItem_VerdantoPrint::Output(std::string& header) {
  // Applies to this one page language only, so no further job tests are made.
  if (m_pdlKind != kJclPdlPlw) return;
  std::string option;
  if (!ReadOption("VerdantoPrint", option)) return;
  if (const char* value = JclLookupCode(jclitem_lookup::kOnOffCodes, option))
    WriteJobAttr(header, "EMOD", value);
}

void CJclItem_MonochromeFaster::Output(std::string& header) {
  if (IsPostScript() || m_pdlKind == kJclPdlPlw || IsFaxJob() || IsFormJob()) return;
  if (IsOtherFamily()) return;
  if (IsOptionValue("pfsst_ImagerType", "Mono") || IsOptionValue("OutputColor", "Gray")) return;
  std::string option;
  if (!ReadOption("MonochromeDocumentFaster", option)) return;
  // Any value that was read and is not "False" counts as ON.
  WriteJobAttr(header, "BSPM", option == "False" ? "OFF" : "ON");
}

void CJclItem_ColorConversionType::Output(std::string& header) {
  if (IsFormJob() || IsOtherFamily()) return;
  if (!IsOptionValue("pfsst_ImagerType", "ColorTolvarLM1")) return;
  std::string mode;
  // Only a colour mode that was read and differs from "Color" stops the item; an unreadable one
  // does not.
  if (ReadOption("ColorMode", mode) && mode != "Color") return;
  std::string option;
  if (!ReadOption("ImageAdjustmentMode", option)) return;
  // The recommended mode counts only while ImageType is "Off". In the remaining cases no line is
  // written, rather than an OFF.
  if (option == "ComplementaryColorConversion" ||
      (option == "Recommended" && IsOptionValue("ImageType", "Off"))) {
    WriteJobAttr(header, "FCMS", "ON");
  }
}

void CJclItem_PrintAsGray::Output(std::string& header) {
  if (IsPostScript() || IsFaxJob() || IsFormJob()) return;
  std::string option;
  if (!ReadOption("PrintAsGray", option)) return;
  if (option == "Off") {
    WriteJobAttr(header, "PBLK", "OFF");
  } else if (option == "On") {
    // The setting may be on while the device does not offer the feature; then OFF is sent instead
    // of ON.
    WriteJobAttr(header, "PBLK", IsFeatureAvailable("PrintAsGray") ? "ON" : "OFF");
  }
}

void CJclItem_GrayGuaranteed::Output(std::string& header) {
  if (!PassesPostScriptGate() || IsFaxJob() || IsFormJob()) return;
  std::string guarantee;
  if (!ReadOption("GrayGuaranteed", guarantee)) return;
  std::string imager;
  // Here an unreadable imager type stops the item, the reverse of the guarantee print item above.
  if (!ReadImagerType(imager) ||
      !jcd::IsOneOf(imager, {"Ordo", "OrdoV2", "ZERO", "VeskLED", "ColorTolvarLM1", "TolvarKWD"}))
    return;
  // On this imager the image quality can overrule the chosen guarantee: "TextOnly" with
  // "HighQuality" becomes "Off" and is sent as OFF, not TEXT.
  if (imager == "VeskLED") {
    if (IsOptionValue("ImageQuality", "Standard") && IsOptionValue("GuaranteePrint", "Off"))
      guarantee = "Off";
    if (IsOptionValue("ImageQuality", "HighQuality")) guarantee = "Off";
  }
  // Gray output overrules the choice on all the listed imagers. It must come before the lookup,
  // which then still writes a line, with OFF.
  if (IsOptionValue("OutputColor", "Gray")) guarantee = "Off";
  if (const char* value = JclLookupCode(jcd::kGrayGuarantee, guarantee)) {
    WriteJobAttr(header, "GRGU", value);
  }
}

}  // namespace Qvpf
