// tests/fuzz/adc_answers.cpp - device answers through the answer mapping
// Outside bytes as what a device answers: each value query takes a result byte (0 and 8
// answer) and four value bytes, each tray record its 552 (or 576) bytes. The per-name rules
// over every listed name, the colour limit, the diffusion values and the tray records run
// over a settings map with paper sizes, media and colour names; no rule may read past the
// answers or leave an entry whose text is unterminated or wider than its record.

#include "support/settings_mgr.h"

#include "qvpf/adcmap.h"
#include "qvpf/datamgr.h"

#include <cstring>
#include <span>

namespace {

/// A channel that answers from the fuzz bytes, then 1 (unanswered) once they run out.
class BytesChannel : public Qvpf::CADCInterface {
 public:
  explicit BytesChannel(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  bool SetLibrary(const char*) override { return true; }
  void* OpenDevice(const char*, const char*, int32_t) override { return this; }
  int32_t CloseDevice(void*) override { return 0; }
  int32_t SelectDevice(void*, HWND, const char*, const char*, const char*) override { return 0; }
  int32_t SetAttribute(void*, const char*, const void*) override { return 0; }
  int32_t GetValueBoolean(void*, const char*, WORD, WORD* value) override {
    return Value(value, sizeof *value);
  }
  int32_t GetValueInteger(void*, const char*, WORD, int32_t* value) override {
    return Value(value, sizeof *value);
  }
  int32_t GetValueUInteger(void*, const char*, WORD, uint32_t* value) override {
    return Value(value, sizeof *value);
  }
  int32_t GetValueString(void*, const char*, WORD, char* buffer, uint32_t size) override {
    const int32_t result = Value(buffer, size);
    buffer[size - 1] = '\0';
    return result;
  }
  int32_t GetNumberOfInputTrayInfo(void*, uint32_t* count) override {
    return Value(count, sizeof *count);
  }
  int32_t GetNumberOfInputTrayInfoEx(void*, uint32_t* count) override {
    return Value(count, sizeof *count);
  }
  int32_t GetInputTrayInfo(void*, WORD, Qvpf::TrayInfoRecord* record) override {
    return Value(record, sizeof *record);
  }
  int32_t GetInputTrayInfoEx(void*, WORD, Qvpf::TrayInfoRecordEx* record) override {
    return Value(record, 556);
  }

 private:
  int32_t Value(void* out, size_t size) {
    if (m_bytes.size() < 1 + size) return 1;
    const int32_t result = m_bytes[0] < 128 ? 0 : m_bytes[0] < 192 ? 8 : m_bytes[0];
    std::memcpy(out, m_bytes.data() + 1, size);
    m_bytes = m_bytes.subspan(1 + size);
    return result;
  }
  std::span<const uint8_t> m_bytes;
};

const std::vector<std::string> kListed = {
    "ROMVersion", "HardDisk", "EnvelopeTraySetting", "InstalledMemory", "TrayComposition",
    "OffsetCatchTray", "HCFTray", "Finisher", "HolePunchingSettings", "MaxBookletNumber",
    "PermissionMailbox1", "PermissionMailbox10", "PhonebookExpansion", "RegionalPaperSetting",
    "SwitchPaperSize", "MinDigitPasscode", "SelectAccountingID", "NormalPaperCreepSize",
    "ThickPaperCreepSize"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pftest::SettingsMgr settings;
  settings.options = {{"pfsst_DevicePF", size % 2 == 0 ? "Tolvar" : "Standard"},
                      {"TrimmerSquareFold", "True"}};
  settings.optionNames["PaperSize"] = {"A4", "LETTER", "SpecifySize"};
  settings.optionKeywords["PaperSize A4 *pfvMediumSize:"] = {"9"};
  settings.optionNames["PaperType"] = {"Plain"};
  settings.optionKeywords["PaperType Plain *CorvathName:"] = {"plain"};
  settings.optionNames["InstalledMemory"] = {"512MB"};
  settings.optionKeywords["InstalledMemory 512MB *DdmMap:"] = {"512"};
  settings.optionNames["ROMVersion"] = {"A", "B", "C"};
  settings.optionKeywords["ROMVersion A *Corvath_ROMLimit:"] = {"1.5.0"};
  settings.optionKeywords["ROMVersion B *Corvath_ROMLimit:"] = {"2.3.0"};
  settings.optionNames["TrayComposition"] = {"2Tray", "3Tray", "4Tray", "4TrayHC"};
  Qvpf::CDataMgr dm;
  dm.SetDeviceModelMgr(&settings);
  BytesChannel channel({data, size});
  const Qvpf::AdcDevice device{&dm, &channel, &channel};
  Qvpf::AnswerMap answers, trays;
  Qvpf::MapInstallableOptions(device, kListed, &answers);
  Qvpf::MapDualColorPrint(device, &answers);
  Qvpf::MapDiffusionValues(device, &answers);
  if (Qvpf::MapTrayInformation(device, answers, &trays) != 0 && !trays.empty()) std::abort();
  for (const auto& [feature, option] : trays)
    if (option.size() > 64 || option.find('\0') != std::string::npos) std::abort();
  return 0;
}
