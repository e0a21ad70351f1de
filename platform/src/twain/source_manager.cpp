// platform/src/twain/source_manager.cpp - "TWAIN_32.DLL", the TWAIN source manager
// Applications open the manager, list the data sources (files "*.ds" below
// "C:\Windows\twain_32", each asked for its identity), open and close one, and send it
// triplets through DSM_Entry. A source's DAT_NULL notifications go to the application's
// registered callback, or wait for its next MSG_PROCESSEVENT.

#include "module/builtin_modules.h"
#include "win/file.h"
#include "win/module.h"
#include "win/twain.h"

#include "host/module.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct ListedSource {
  std::u16string path;
  TW_IDENTITY identity{};
};

struct OpenSource {
  HMODULE module = nullptr;
  DSENTRYPROC entry = nullptr;
  TW_UINT32 appId = 0;
};

struct Manager {
  std::recursive_mutex lock;
  std::map<TW_UINT32, bool> apps;  // applications that opened the manager
  TW_UINT32 nextAppId = 1;
  std::vector<ListedSource> listed;
  size_t nextListed = 0;
  std::map<std::u16string, TW_UINT32> sourceIds;  // by path, stable for the process
  TW_UINT32 nextSourceId = 1000;
  std::map<TW_UINT32, OpenSource> open;                // by source Id
  std::map<TW_UINT32, TWAINCALLBACKPROC> callbacks;    // by application Id
  std::map<TW_UINT32, std::deque<TW_UINT16>> pending;  // by application Id
  TW_UINT16 condition = TWCC_SUCCESS;
};

Manager& manager() {
  static Manager* m = new Manager;  // lives to the end of the process
  return *m;
}

const bool kManagerResetRegistered = host::registerReset([] {
  auto& m = manager();
  std::lock_guard<std::recursive_mutex> g(m.lock);
  m.apps.clear();
  m.nextAppId = 1;
  m.listed.clear();
  m.nextListed = 0;
  m.open.clear();
  m.callbacks.clear();
  m.pending.clear();
  m.condition = TWCC_SUCCESS;
});

// Identities are packed: their Id is read by value before it goes to a container.
TW_UINT32 idOf(const TW_IDENTITY* identity) { return identity->Id; }

TW_UINT16 failWith(Manager& m, TW_UINT16 condition) {
  m.condition = condition;
  return TWRC_FAILURE;
}

void findSources(const std::u16string& folder, int depth, std::vector<std::u16string>& out) {
  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::u16string name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    std::u16string path = folder + u"\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (depth > 0) findSources(path, depth - 1, out);
      continue;
    }
    if (name.size() > 3) {
      auto ext = name.substr(name.size() - 3);
      for (auto& c : ext)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      if (ext == u".ds") out.push_back(path);
    }
  } while (FindNextFileW(search, &data));
  FindClose(search);
}

// Loads each source once to ask its identity; one that does not load is not listed.
void listSources(Manager& m, pTW_IDENTITY app) {
  m.listed.clear();
  m.nextListed = 0;
  std::vector<std::u16string> paths;
  findSources(u"C:\\Windows\\twain_32", 1, paths);
  for (const auto& path : paths) {
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) continue;
    auto entry = reinterpret_cast<DSENTRYPROC>(GetProcAddress(module, "DS_Entry"));
    ListedSource source{path, {}};
    if (entry != nullptr &&
        entry(app, DG_CONTROL, DAT_IDENTITY, MSG_GET, &source.identity) == TWRC_SUCCESS) {
      auto [it, added] = m.sourceIds.emplace(path, m.nextSourceId);
      if (added) ++m.nextSourceId;
      source.identity.Id = it->second;
      m.listed.push_back(source);
    }
    FreeLibrary(module);
  }
}

const ListedSource* findListed(Manager& m, pTW_IDENTITY app, const TW_IDENTITY& wanted) {
  if (m.listed.empty()) listSources(m, app);
  for (const auto& s : m.listed) {
    if (wanted.Id != 0 ? s.identity.Id == wanted.Id
                       : std::strncmp(s.identity.ProductName, wanted.ProductName,
                                      sizeof wanted.ProductName) == 0)
      return &s;
  }
  return nullptr;
}

TW_UINT16 openSource(Manager& m, pTW_IDENTITY app, pTW_IDENTITY wanted) {
  if (wanted == nullptr) return failWith(m, TWCC_BADVALUE);
  const ListedSource* listed = findListed(m, app, *wanted);
  if (listed == nullptr) return failWith(m, TWCC_NODS);
  std::u16string path = listed->path;
  TW_UINT32 id = listed->identity.Id;
  // A source already open stays open, untouched.
  if (m.open.count(id) != 0) return failWith(m, TWCC_SEQERROR);
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) return failWith(m, TWCC_NODS);
  auto entry = reinterpret_cast<DSENTRYPROC>(GetProcAddress(module, "DS_Entry"));
  if (entry == nullptr) {
    FreeLibrary(module);
    return failWith(m, TWCC_NODS);
  }
  *wanted = listed->identity;
  wanted->Id = id;
  TW_UINT16 rc = entry(app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, wanted);
  if (rc != TWRC_SUCCESS) {
    // The source's condition code is the manager's answer to DAT_STATUS.
    TW_STATUS status{};
    m.condition = entry(app, DG_CONTROL, DAT_STATUS, MSG_GET, &status) == TWRC_SUCCESS
                      ? status.ConditionCode
                      : TWCC_BUMMER;
    FreeLibrary(module);
    return rc;
  }
  m.open[id] = OpenSource{module, entry, idOf(app)};
  return rc;
}

bool hasOpenSource(const Manager& m, TW_UINT32 appId) {
  for (const auto& [id, source] : m.open)
    if (source.appId == appId) return true;
  return false;
}

TW_UINT16 closeSource(Manager& m, pTW_IDENTITY app, pTW_IDENTITY source) {
  if (source == nullptr) return failWith(m, TWCC_BADVALUE);
  // With no source open there is nothing to close; otherwise the source named must be one.
  if (!hasOpenSource(m, idOf(app))) return failWith(m, TWCC_SEQERROR);
  auto it = m.open.find(idOf(source));
  if (it == m.open.end() || it->second.appId != idOf(app)) return failWith(m, TWCC_BADDEST);
  TW_UINT16 rc = it->second.entry(app, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, source);
  if (rc == TWRC_SUCCESS) {
    HMODULE module = it->second.module;
    m.open.erase(it);
    FreeLibrary(module);
  }
  return rc;
}

TW_UINT16 identityMsg(Manager& m, pTW_IDENTITY app, TW_UINT16 msg, TW_MEMREF data) {
  auto* identity = static_cast<pTW_IDENTITY>(data);
  switch (msg) {
    case MSG_GETFIRST:
    case MSG_GETDEFAULT:
    case MSG_USERSELECT: listSources(m, app); [[fallthrough]];
    case MSG_GETNEXT: {
      if (identity == nullptr) return failWith(m, TWCC_BADVALUE);
      if (m.nextListed >= m.listed.size()) {
        if (msg != MSG_GETNEXT) return failWith(m, TWCC_NODS);
        // The end of the list is no failure: the condition code stays as it was.
        return TWRC_ENDOFLIST;
      }
      *identity = m.listed[m.nextListed++].identity;
      return TWRC_SUCCESS;
    }
    case MSG_OPENDS: return openSource(m, app, identity);
    case MSG_CLOSEDS: return closeSource(m, app, identity);
  }
  return failWith(m, TWCC_BADPROTOCOL);
}

// A source's notification to its application.
TW_UINT16 notify(Manager& m, pTW_IDENTITY source, pTW_IDENTITY app, TW_UINT16 msg) {
  auto cb = m.callbacks.find(idOf(app));
  if (cb != m.callbacks.end() && cb->second != nullptr) {
    TWAINCALLBACKPROC proc = cb->second;
    return proc(source, app, DG_CONTROL, DAT_NULL, msg, nullptr);
  }
  m.pending[idOf(app)].push_back(msg);
  return TWRC_SUCCESS;
}

TW_UINT16 DSM_Entry(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 dg, TW_UINT16 dat,
                    TW_UINT16 msg, TW_MEMREF data) {
  auto& m = manager();
  std::lock_guard<std::recursive_mutex> g(m.lock);
  if (origin == nullptr) return failWith(m, TWCC_BADVALUE);
  // A loaded source sends DAT_NULL to the application it belongs to.
  if (dat == DAT_NULL && dest != nullptr && m.open.count(idOf(origin)) != 0)
    return notify(m, origin, dest, msg);
  if (dg == DG_CONTROL && dat == DAT_PARENT) {
    const bool opened = origin->Id != 0 && m.apps.count(idOf(origin)) != 0;
    if (msg == MSG_OPENDSM) {
      if (opened) return failWith(m, TWCC_SEQERROR);
      if (origin->Id == 0) origin->Id = m.nextAppId++;
      m.apps[idOf(origin)] = true;
      return TWRC_SUCCESS;
    }
    if (msg == MSG_CLOSEDSM) {
      if (!opened) return failWith(m, TWCC_SEQERROR);
      // Sources the application left open are closed and released with it.
      for (auto it = m.open.begin(); it != m.open.end();) {
        if (it->second.appId != idOf(origin)) {
          ++it;
          continue;
        }
        TW_IDENTITY source{};
        source.Id = it->first;
        it->second.entry(origin, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
        FreeLibrary(it->second.module);
        it = m.open.erase(it);
      }
      m.apps.erase(idOf(origin));
      m.callbacks.erase(idOf(origin));
      m.pending.erase(idOf(origin));
      return TWRC_SUCCESS;
    }
    return failWith(m, TWCC_BADPROTOCOL);
  }
  // The manager's condition code is there from state 2 on, so a refused MSG_OPENDSM or
  // MSG_CLOSEDSM can be asked why.
  if (dest == nullptr && dg == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET &&
      data != nullptr) {
    auto* status = static_cast<TW_STATUS*>(data);
    status->ConditionCode = m.condition;
    status->Reserved = 0;
    m.condition = TWCC_SUCCESS;
    return TWRC_SUCCESS;
  }
  if (m.apps.count(idOf(origin)) == 0) return failWith(m, TWCC_SEQERROR);
  if (dg == DG_CONTROL && dat == DAT_CALLBACK && msg == MSG_REGISTER_CALLBACK) {
    // A callback belongs to an open source of the application.
    if (!hasOpenSource(m, idOf(origin))) return failWith(m, TWCC_SEQERROR);
    if (dest != nullptr) {
      auto it = m.open.find(idOf(dest));
      if (it == m.open.end() || it->second.appId != idOf(origin)) return failWith(m, TWCC_BADDEST);
    }
    auto* cb = static_cast<TW_CALLBACK*>(data);
    if (cb == nullptr) return failWith(m, TWCC_BADVALUE);
    m.callbacks[idOf(origin)] = reinterpret_cast<TWAINCALLBACKPROC>(cb->CallBackProc);
    return TWRC_SUCCESS;
  }
  if (dest == nullptr) {
    if (dg == DG_CONTROL && dat == DAT_IDENTITY) return identityMsg(m, origin, msg, data);
    return failWith(m, TWCC_BADPROTOCOL);
  }
  auto it = m.open.find(idOf(dest));
  if (it == m.open.end() || it->second.appId != idOf(origin)) return failWith(m, TWCC_BADDEST);
  DSENTRYPROC entry = it->second.entry;
  TW_UINT16 rc = entry(origin, dg, dat, msg, data);
  if (msg == MSG_PROCESSEVENT && data != nullptr) {
    auto& queue = m.pending[idOf(origin)];
    if (!queue.empty()) {
      static_cast<TW_EVENT*>(data)->TWMessage = queue.front();
      queue.pop_front();
      rc = TWRC_DSEVENT;
    }
  }
  return rc;
}

}  // namespace

namespace qv {

host::ModuleSpec twainManagerModule() {
  return {
      u"TWAIN_32.DLL", u"C:\\Windows\\TWAIN_32.DLL", {host::entry("DSM_Entry", &DSM_Entry)}, u""};
}

}  // namespace qv
