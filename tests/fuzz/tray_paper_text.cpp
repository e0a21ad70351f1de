// tests/fuzz/tray_paper_text.cpp - tray values through both paper-size texts
// The input is the value of one tray's "PaperSize_Tray1" as the device reports it (a
// named size or "*Size:w,l"), read once in millimetres and once in inches through the
// summary's and the menus' size text. A text is shown only for a size, and never longer
// than its bounded buffer.
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvui/paper/traytexts.h"
#include "win/error.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class FuzzTrayData : public Qvpf::CDataMgr {
 public:
  std::string tray;
  bool inches = false;
  std::u16string base = u"A4 (210 x 297 mm)";

  HRESULT GetOptionString(const std::string& feature, std::string& option) override {
    if (feature != "PaperSize_Tray1") return E_FAIL;
    option = tray;
    return S_OK;
  }
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    if (feature != "Units" || keyword != "DefaultOption") return E_FAIL;
    values = {inches ? "Inches" : "Millimeter"};
    return S_OK;
  }
  bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                            std::u16string& name) override {
    if (feature != "PaperSize" || option.empty()) return false;
    name = std::u16string(option.begin(), option.end());
    return true;
  }
  HRESULT GetOptionDisplayName(const char* feature, const char* option,
                               const WCHAR** name) override {
    return CDataMgr::GetOptionDisplayName(feature, option, name);
  }
  HRESULT GetOptionAttribute(const char*, const char*, const char* keyword, DWORD* type,
                             const BYTE** value, DWORD* size) override {
    if (std::string(keyword) != "DisplayNameBase") return E_FAIL;
    *type = Qvpf::kAttrTypeWideText;
    *value = reinterpret_cast<const BYTE*>(base.c_str());
    *size = static_cast<DWORD>((base.size() + 1) * 2);
    return S_OK;
  }
  bool LoadString(UINT id, std::u16string& text) override {
    if (id != Qvpf::kPaperSizeBracketsString) return false;
    text = u"()";
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  static FuzzTrayData facade;
  facade.tray.assign(reinterpret_cast<const char*>(data), size);
  for (bool inches : {false, true}) {
    facade.inches = inches;
    for (auto form : {Qvpf::TrayTextForm::Summary, Qvpf::TrayTextForm::Menu}) {
      std::u16string text;
      const bool shown =
          Qvpf::MakeTrayPaperSizeText(&facade, "PaperSize_Tray1", u"|A4|", form, text);
      if (shown == text.empty()) std::abort();
      if (facade.tray.rfind("*Size:", 0) == 0 && text.size() > Qvpf::kTraySizeTextLimit)
        std::abort();
    }
  }
  return 0;
}
