// pf/framework/src/ddmif/ddmif_watermarks.cpp - predefined and user watermarks
// Both lists are read once at load as whole records; the requests work on the maps, and
// write back makes the user map the stored user watermarks. Walking the lists changes the
// current watermark, so each walk puts the one it found back.
#include "qvpf/ddmif.h"

#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"

namespace Qvpf {

namespace ddmif_watermarks {

/// The current watermark record and "wmName", kept while the lists are walked.
class WatermarkSelectionBackup {
 public:
  WatermarkSelectionBackup(IDeviceModelMgr* manager, IDataMgr* facade)
      : m_manager(manager), m_facade(facade) {
    m_haveRecord = CWatermarkInfo(manager).GetWatermark(&m_record);
    m_haveName = SUCCEEDED(facade->GetOptionString("wmName", m_name));
  }
  WatermarkSelectionBackup(const WatermarkSelectionBackup&) = delete;
  WatermarkSelectionBackup& operator=(const WatermarkSelectionBackup&) = delete;
  ~WatermarkSelectionBackup() {
    if (m_haveRecord) CWatermarkInfo(m_manager).StoreSettings(m_record);
    if (m_haveName) m_facade->SetOptionString("wmName", m_name);
  }

 private:
  IDeviceModelMgr* m_manager;
  IDataMgr* m_facade;
  WatermarkRecord m_record;
  std::string m_name;
  bool m_haveRecord = false;
  bool m_haveName = false;
};

}  // namespace ddmif_watermarks

using namespace ddmif_watermarks;

CWaterMarkPreDef* CDdmIfHandler::PredefinedWatermarks(IDataMgr* facade) {
  return CWaterMarkPreDef::GetInstance(facade);
}

CWaterMarkUserDef* CDdmIfHandler::UserWatermarks(IDataMgr* facade) {
  return CWaterMarkUserDef::GetInstance(facade);
}

bool CDdmIfHandler::LoadWatermarkLists() {
  if (m_mgr == nullptr) return false;
  CDataMgr facade;
  facade.SetDeviceModelMgr(m_mgr.get());
  facade.SetPrinterHandle(m_printer);
  WatermarkSelectionBackup backup(m_mgr.get(), &facade);
  bool complete = true;
  m_preWatermarks.clear();
  m_userWatermarks.clear();
  if (CWaterMarkPreDef* pre = PredefinedWatermarks(&facade); pre != nullptr) {
    for (const std::u16string& name : pre->GetNames()) {
      WatermarkRecord record;
      if (FAILED(pre->Load(&facade, name)) || !CWatermarkInfo(m_mgr.get()).GetWatermark(&record)) {
        complete = false;
        continue;
      }
      m_preWatermarks.emplace(WideToAnsi(name), record);
    }
  }
  if (CWaterMarkUserDef* user = UserWatermarks(&facade); user != nullptr) {
    std::vector<std::u16string> names;
    if (FAILED(user->GetNames(names))) complete = false;
    for (const std::u16string& name : names) {
      WatermarkRecord record;
      if (FAILED(user->Load(&facade, name)) || !CWatermarkInfo(m_mgr.get()).GetWatermark(&record)) {
        complete = false;
        continue;
      }
      m_userWatermarks.emplace(WideToAnsi(name), record);
    }
  }
  return complete;
}

bool CDdmIfHandler::WriteUserWatermarks() {
  if (m_mgr == nullptr) return false;
  CDataMgr facade;
  facade.SetDeviceModelMgr(m_mgr.get());
  facade.SetPrinterHandle(m_printer);
  WatermarkSelectionBackup backup(m_mgr.get(), &facade);
  CWaterMarkUserDef* user = UserWatermarks(&facade);
  if (user == nullptr) return false;
  bool complete = true;
  std::vector<std::u16string> stored;
  if (FAILED(user->GetNames(stored))) complete = false;
  for (const std::u16string& name : stored) {
    if (m_userWatermarks.count(WideToAnsi(name)) == 0 && FAILED(user->Delete(name))) {
      complete = false;
    }
  }
  for (const auto& [name, record] : m_userWatermarks) {
    if (!CWatermarkInfo(m_mgr.get()).StoreSettings(record) ||
        FAILED(user->Store(&facade, AnsiToWide(name)))) {
      complete = false;
    }
  }
  return complete;
}

int32_t CDdmIfHandler::SelectWatermark(const std::string& name) {
  auto it = m_preWatermarks.find(name);
  if (it == m_preWatermarks.end()) {
    it = m_userWatermarks.find(name);
    if (it == m_userWatermarks.end()) return kDdmIfNoWatermark;
  }
  if (!CWatermarkInfo(m_mgr.get()).StoreSettings(it->second)) return kDdmIfFailed;
  if (FAILED(m_mgr->SetOptionString("wmName", AnsiToUtf8(name)))) return kDdmIfFailed;
  return kDdmIfOk;
}

int32_t CDdmIfHandler::StoreWatermarkAs(const std::string& name) {
  if (m_preWatermarks.count(name) != 0) return kDdmIfFailed;
  WatermarkRecord record;
  if (!CWatermarkInfo(m_mgr.get()).GetWatermark(&record)) return kDdmIfFailed;
  m_userWatermarks[name] = record;
  return kDdmIfOk;
}

int32_t CDdmIfHandler::DeleteUserWatermark(const std::string& name) {
  return m_userWatermarks.erase(name) != 0 ? kDdmIfOk : kDdmIfNoWatermark;
}

}  // namespace Qvpf
