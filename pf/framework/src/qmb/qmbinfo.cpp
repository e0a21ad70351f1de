// pf/framework/src/qmb/qmbinfo.cpp - anti-copy marking data holder
// Printer data and the per-user store keep the block as "QMBInfoSize" (DWORD) and
// "QMBInfo" (binary) in a sub-key "QMBInfo". The document-properties file keeps both in
// section "QMBInfo" under hexadecimal key names: the size as hexadecimal text of its
// decimal digits, the block in the struct form with its checksum.

#include "qvpf/qmbinfo.h"

#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/printerdata.h"
#include "qvpf/qvfile.h"
#include "qvpf/textutil.h"
#include "qvpf/userreg.h"
#include "win/error.h"
#include "win/profile.h"

#include <algorithm>

namespace Qvpf {

namespace {

constexpr char kDocPropFileFeature[] = "DocPropFileName";
constexpr char16_t kQmbNoData[] = u"NoData";

std::u16string hexKey(const std::u16string& name) {
  const std::string hex = WStringToHex(name);
  return std::u16string(hex.begin(), hex.end());
}

}  // namespace

CQmbInfo::CQmbInfo(IDeviceModelMgr* owner) : m_owner(owner) {}

std::vector<BYTE>* CQmbInfo::GetData() { return &m_data; }

void CQmbInfo::SetData(const std::vector<BYTE>& data) {
  m_data = data;
  m_size = static_cast<DWORD>(data.size());
  m_changed = true;
}

bool CQmbInfo::Load(HANDLE printer, int storeKind) {
  m_printer = printer;
  m_data.clear();
  bool loaded = true;
  switch (storeKind) {
    case kPrinterData: loaded = LoadPrinterData(); break;
    case kUserStore: loaded = LoadUserStore(); break;
    case kDocPropFile:
    case kDocPropFileRO: loaded = LoadDocPropFile() || LoadUserStore(); break;
    default: break;
  }
  // A size read from one place never claims more than the bytes held.
  m_size = std::min<DWORD>(m_size, static_cast<DWORD>(m_data.size()));
  return loaded;
}

bool CQmbInfo::LoadPrinterData() {
  DWORD size = 0;
  const bool sizeRead = GetPrinterDataDword(m_printer, m_subKey, m_sizeName, size);
  if (sizeRead) m_size = size;
  std::vector<BYTE> bytes;
  const bool dataRead = GetPrinterDataBinary(m_printer, m_subKey, m_dataName, bytes);
  if (dataRead) m_data = std::move(bytes);
  return sizeRead && dataRead;
}

bool CQmbInfo::LoadUserStore() {
  DWORD size = 0;
  if (ReadUserRegDword(m_printer, m_subKey, m_sizeName, size)) {
    m_size = size;
    std::vector<BYTE> bytes;
    if (ReadUserRegBinary(m_printer, m_subKey, m_dataName, bytes)) {
      m_data = std::move(bytes);
      return true;
    }
  }
  return LoadPrinterData();
}

bool CQmbInfo::LoadDocPropFile() {
  const std::u16string file = DocPropFileName();
  if (file.empty()) return false;
  const DWORD fileSize = GetFileSizeByFind(file.c_str());
  if (fileSize == 0) return false;
  std::u16string text(fileSize, u'\0');
  const DWORD n = GetPrivateProfileStringW(m_subKey.c_str(), hexKey(m_sizeName).c_str(), kQmbNoData,
                                           text.data(), fileSize, file.c_str());
  text.resize(n);
  if (text == kQmbNoData) return false;
  uint32_t size = 0;
  if (!ParseUInt(WideToUtf8(HexToWString(text)).c_str(), &size)) return false;
  m_size = size;
  // The struct form takes two digits a byte and a checksum: a size the file cannot hold
  // is not worth a buffer.
  if (uint64_t(size) * 2 + 2 > fileSize) return false;
  std::vector<BYTE> bytes(size == 0 ? 1 : size);
  if (!GetPrivateProfileStructW(m_subKey.c_str(), hexKey(m_dataName).c_str(), bytes.data(), size,
                                file.c_str()))
    return false;
  bytes.resize(size);
  m_data = std::move(bytes);
  return true;
}

bool CQmbInfo::Save(HANDLE printer, int storeKind) {
  if (!m_changed) return true;
  m_printer = printer;
  switch (storeKind) {
    case kPrinterData: {
      const bool sizeWritten = SetPrinterDataDword(m_printer, m_subKey, m_sizeName, m_size);
      const bool dataWritten = SetPrinterDataBinary(m_printer, m_subKey, m_dataName, m_data);
      return sizeWritten && dataWritten;
    }
    case kUserStore: {
      const bool sizeWritten = WriteUserRegDword(m_printer, m_subKey, m_sizeName, m_size);
      const bool dataWritten = WriteUserRegBinary(m_printer, m_subKey, m_dataName, m_data);
      return sizeWritten && dataWritten;
    }
    case kDocPropFile: return SaveDocPropFile();
    default: return true;
  }
}

bool CQmbInfo::SaveDocPropFile() {
  const std::u16string file = DocPropFileName();
  if (file.empty()) return false;
  const std::string decimal = std::to_string(m_size);
  const std::u16string sizeText = hexKey(std::u16string(decimal.begin(), decimal.end()));
  if (!WritePrivateProfileStringW(m_subKey.c_str(), hexKey(m_sizeName).c_str(), sizeText.c_str(),
                                  file.c_str()))
    return false;
  const BYTE none = 0;  // a null block would delete the key
  return WritePrivateProfileStructW(m_subKey.c_str(), hexKey(m_dataName).c_str(),
                                    m_data.empty() ? &none : m_data.data(),
                                    static_cast<UINT>(m_data.size()), file.c_str()) != FALSE;
}

std::u16string CQmbInfo::DocPropFileName() const {
  std::u16string name;
  if (m_owner == nullptr || FAILED(m_owner->GetOptionWide(kDocPropFileFeature, name))) return {};
  // The name comes from a DEVMODE that an application handed over.
  if (!IsNonPipePath(name.c_str()) || !IsLocalFilePath(name.c_str())) return {};
  return name;
}

}  // namespace Qvpf
