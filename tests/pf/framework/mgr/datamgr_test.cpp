// tests/pf/framework/mgr/datamgr_test.cpp - the settings facade

#include "qvpf/datamgr.h"

#include "qvpf/cst_handler.h"
#include "qvpf/cst_message.h"
#include "qvpf/layouthandler_if.h"
#include "qvpf/reshandler.h"
#include "support/fake_cst_handler.h"
#include "support/fake_devicemodelmgr.h"
#include "vnf/sample_desc.h"
#include "win/error.h"

#include "host/messagebox.h"
#include "host/printcore.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace datamgr_test {

using namespace Qvpf;
using Log = std::vector<std::string>;

// What the recording services answer, so that a passed-through result is recognised.
constexpr HRESULT kAnswer = static_cast<HRESULT>(0x00000123);
// The three kinds of answer differ on purpose: kAnswer is a success code other than S_OK, this
// number is 7, and true turns into 1. A facade method that replaced a result with S_OK or true
// would therefore be noticed.
constexpr int32_t kNumber = 7;
// Makes a recognisable handle out of a small number. It is compared and never dereferenced.
HANDLE Marker(uintptr_t n) { return reinterpret_cast<HANDLE>(n); }

/// Every forwarded manager operation records its name (and its first text) and answers
/// kAnswer, true, kNumber or a marker.
class RecordingManager : public pftest::FakeDeviceModelMgr {
 public:
  // RedirectedDataMgr hands this list to its other recorders as well, so calls to all four
  // services appear here in the order in which they happen.
  Log log;
  void Rec(const std::string& what) { log.push_back(what); }

  // The setters note just their name. They do not look at the pointer, which is why the forward
  // cases can pass null.
  void SetCoreHelperPS(IPrintCoreHelperPS*) override { Rec("SetCoreHelperPS"); }
  void SetCoreHelperUni(IPrintCoreHelperUni*) override { Rec("SetCoreHelperUni"); }
  void SetDeviceDescription(CDeviceDescription_PlugIn*) override { Rec("SetDeviceDescription"); }
  void SetPublicDevmode(DEVMODEW*) override { Rec("SetPublicDevmode"); }
  void SetPrivateDevmode(BYTE*) override { Rec("SetPrivateDevmode"); }
  HRESULT GetBinaryValue(const std::string& f, BYTE*, DWORD*) override {
    Rec("GetBinaryValue " + f);
    return kAnswer;
  }
  HRESULT GetOptionWide(const std::string& f, std::u16string&) override {
    Rec("GetOptionWide " + f);
    return kAnswer;
  }
  HRESULT GetOptionInt(const std::string& f, int32_t&) override {
    Rec("GetOptionInt " + f);
    return kAnswer;
  }
  // Fills in a value besides answering kAnswer, because the facade's GetOptionString is tested for
  // both: the text must arrive and the result must become S_OK.
  HRESULT GetOptionString(const std::string& f, std::string& v) override {
    Rec("GetOptionString " + f);
    v = "o";
    return kAnswer;
  }
  // The facade reaches this operation under another name, GetDevmodeOption.
  HRESULT GetOptionInDevmode(const DEVMODEW*, DWORD, const char* f, const char**) override {
    Rec(std::string("GetOptionInDevmode ") + f);
    return kAnswer;
  }
  // Notes each pair in the order given, each with a leading space, as in "SetOptionsInDevmode
  // Duplex=None UsedPSMemory=1234". This lets the devmode test see which pairs reach the manager
  // and in what order.
  HRESULT SetOptionsInDevmode(DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION* p, DWORD n,
                              DWORD*, DWORD*) override {
    std::string pairs;
    for (DWORD i = 0; i < n; ++i)
      pairs += std::string(" ") + p[i].pszFeature + "=" + p[i].pszOption;
    Rec("SetOptionsInDevmode" + pairs);
    return kAnswer;
  }
  HRESULT SetBinaryValue(const std::string& f, const BYTE*, DWORD) override {
    Rec("SetBinaryValue " + f);
    return kAnswer;
  }
  HRESULT SetOptionWide(const std::string& f, const std::u16string&) override {
    Rec("SetOptionWide " + f);
    return kAnswer;
  }
  HRESULT SetOptionInt(const std::string& f, int32_t) override {
    Rec("SetOptionInt " + f);
    return kAnswer;
  }
  HRESULT SetOptionString(const std::string& f, const std::string& o) override {
    Rec("SetOptionString " + f + "=" + o);
    return kAnswer;
  }
  HRESULT SetOptionPair(const PRINT_FEATURE_OPTION& p, DWORD*) override {
    Rec(std::string("SetOptionPair ") + p.pszFeature + "=" + p.pszOption);
    return kAnswer;
  }
  HRESULT SetOption(const char* f, const char* o, DWORD*) override {
    Rec(std::string("SetOption ") + f + "=" + o);
    return kAnswer;
  }
  // The overloads label their records "(vector)" and "(list)", so a case can tell which one the
  // facade picked and not just that the name matched.
  HRESULT GetFeatureNames(std::vector<std::string>&) override {
    Rec("GetFeatureNames(vector)");
    return kAnswer;
  }
  HRESULT GetFeatureNames(std::list<std::string>&) override {
    Rec("GetFeatureNames(list)");
    return kAnswer;
  }
  HRESULT GetFeatureArray(const char* const**, DWORD*) override {
    Rec("GetFeatureArray");
    return kAnswer;
  }
  // The flags are part of the record, which shows that the facade passes them on unchanged.
  HRESULT GetOptionNames(const std::string& f, std::vector<std::string>&, DWORD flags) override {
    Rec("GetOptionNames(vector) " + f + " " + std::to_string(flags));
    return kAnswer;
  }
  HRESULT GetOptionNames(const std::string& f, std::list<std::string>&, DWORD flags) override {
    Rec("GetOptionNames(list) " + f + " " + std::to_string(flags));
    return kAnswer;
  }
  HRESULT GetKeywordString(const std::string& k, std::string& v) override {
    Rec("GetKeywordString " + k);
    v = "text";
    return kAnswer;
  }
  HRESULT GetKeywordValue(const char* k, DWORD*, const BYTE**, DWORD*) override {
    Rec(std::string("GetKeywordValue ") + k);
    return kAnswer;
  }
  // Reached through the facade's GetDescriptionKeywordValue.
  HRESULT OpenKeywordAttribute(const char* k, CDDAttribute*) override {
    Rec(std::string("OpenKeywordAttribute ") + k);
    return kAnswer;
  }
  // Appends to the caller's list and does not replace it. The picture tests rely on this: they
  // start with "kept" and expect it to survive in front. With an empty picture, as in the forward
  // cases, the list stays as it was.
  HRESULT GetFeatureKeywordValue(const std::string& f, const std::string& k,
                                 std::vector<std::string>& v) override {
    Rec("GetFeatureKeywordValue " + f + " " + k);
    v.insert(v.end(), picture.begin(), picture.end());
    return kAnswer;
  }
  HRESULT GetFeatureAttribute(const char* f, const char*, DWORD*, const BYTE**, DWORD*) override {
    Rec(std::string("GetFeatureAttribute ") + f);
    return kAnswer;
  }
  // Works like GetFeatureKeywordValue with the same picture list, but records the option too.
  HRESULT GetOptionKeywordValue(const std::string& f, const std::string& o, const std::string& k,
                                std::vector<std::string>& v) override {
    Rec("GetOptionKeywordValue " + f + " " + o + " " + k);
    v.insert(v.end(), picture.begin(), picture.end());
    return kAnswer;
  }
  HRESULT GetOptionAttribute(const char* f, const char*, const char*, DWORD*, const BYTE**,
                             DWORD*) override {
    Rec(std::string("GetOptionAttribute ") + f);
    return kAnswer;
  }
  // The labels "(string)" and "(raw)" separate the overloads. Forwarding a const char* through the
  // std::string version would still return 7, yet the record would differ.
  int32_t GetFeatureType(const std::string& f) override {
    Rec("GetFeatureType(string) " + f);
    return kNumber;
  }
  int32_t GetFeatureType(const char* f) override {
    Rec(std::string("GetFeatureType(raw) ") + f);
    return kNumber;
  }
  int32_t GetInputType(const std::string& f) override {
    Rec("GetInputType(string) " + f);
    return kNumber;
  }
  int32_t GetInputType(const char* f) override {
    Rec(std::string("GetInputType(raw) ") + f);
    return kNumber;
  }
  int32_t HasOption(const std::string& f, const std::string&) override {
    Rec("HasOption(string) " + f);
    return kNumber;
  }
  int32_t HasOption(const char* f, const char*) override {
    Rec(std::string("HasOption(raw) ") + f);
    return kNumber;
  }
  // The two overloads differ in result type as well: this one answers true, the raw one kAnswer.
  // The forward cases therefore expect 1 and kAnswer respectively.
  bool GetFeatureDisplayName(const std::string& f, std::u16string&) override {
    Rec("GetFeatureDisplayName(string) " + f);
    return true;
  }
  HRESULT GetFeatureDisplayName(const char* f, const WCHAR**) override {
    Rec(std::string("GetFeatureDisplayName(raw) ") + f);
    return kAnswer;
  }
  bool GetOptionDisplayName(const std::string& f, const std::string&, std::u16string&) override {
    Rec("GetOptionDisplayName(string) " + f);
    return true;
  }
  HRESULT GetOptionDisplayName(const char* f, const char*, const WCHAR**) override {
    Rec(std::string("GetOptionDisplayName(raw) ") + f);
    return kAnswer;
  }
  // One entry is enough to prove that the snapshot itself comes back, since the forward case
  // returns its size and expects 1.
  std::unique_ptr<OptionSnapshot> GetOptionSnapshot() override {
    Rec("GetOptionSnapshot");
    return std::make_unique<OptionSnapshot>(OptionSnapshot{{"f", "o"}});
  }
  void ApplyOptionSnapshot(const OptionSnapshot& s) override {
    Rec("ApplyOptionSnapshot " + std::to_string(s.size()));
  }
  // Of the arguments just the kind is recorded here and in LoadSettingsOfKind, so the handle and
  // the two flags are not covered by the forward cases.
  HRESULT SaveSettingsOfKind(HANDLE, int32_t kind) override {
    Rec("SaveSettingsOfKind " + std::to_string(kind));
    return kAnswer;
  }
  void LoadSettingsOfKind(HANDLE, int32_t kind, bool, bool) override {
    Rec("LoadSettingsOfKind " + std::to_string(kind));
  }
  void SetPrinterHandle(HANDLE) override { Rec("SetPrinterHandle"); }
  HANDLE GetPrinterHandle() override {
    Rec("GetPrinterHandle");
    return Marker(0x51);
  }
  // A marker, not an object. The value 0x52 is 82 in decimal and turns up as such in the record of
  // RecordingResources::GetString.
  CDeviceDescription_PlugIn* GetDeviceDescription() override {
    Rec("GetDeviceDescription");
    return reinterpret_cast<CDeviceDescription_PlugIn*>(0x52);
  }
  // The facade offers this operation as HasSavedChanges.
  bool IsSettingsChanged() override {
    Rec("IsSettingsChanged");
    return true;
  }
  HRESULT GetFontSubstitution(const WCHAR*, const WCHAR**) override {
    Rec("GetFontSubstitution");
    return kAnswer;
  }
  HRESULT SetFontSubstitution(const WCHAR*, const WCHAR*) override {
    Rec("SetFontSubstitution");
    return kAnswer;
  }
  DEVMODEW* GetPublicDevmode() override {
    Rec("GetPublicDevmode");
    return reinterpret_cast<DEVMODEW*>(0x53);
  }
  HRESULT GetDeviceFontNames(std::vector<std::string>&) override {
    Rec("GetDeviceFontNames");
    return kAnswer;
  }
  // The facade's counterpart is GetDeviceFontSubstitute.
  HRESULT GetSubstituteFontIds(const std::string& f, std::vector<std::u16string>&) override {
    Rec("GetSubstituteFontIds " + f);
    return kAnswer;
  }
  // The facade's GetDeviceFontAttribute with std::string arguments ends here, while its raw
  // overload goes to the method below.
  HRESULT GetDeviceFontKeywordValue(const std::string& f, const std::string& k,
                                    std::vector<std::string>&) override {
    Rec("GetDeviceFontKeywordValue " + f + " " + k);
    return kAnswer;
  }
  HRESULT GetDeviceFontAttribute(const char* f, const char*, DWORD*, const BYTE**,
                                 DWORD*) override {
    Rec(std::string("GetDeviceFontAttribute ") + f);
    return kAnswer;
  }

  std::vector<std::string> picture;  // what the keyword queries answer
};

// Stands in for the layout service. It writes into a list owned by someone else, which must
// outlive it, and answers true from the methods that return bool.
class RecordingLayout : public ILayoutHandler {
 public:
  explicit RecordingLayout(Log& log) : m_log(log) {}
  bool Init(CDeviceDescription_PlugIn*, IDeviceModelMgr*) override { return Rec("Init"); }
  bool GetResourceDllList(std::list<std::string>&) override { return Rec("GetResourceDllList"); }
  // Gives a library name back and records the kind, copied character by character into a narrow
  // text; that suits the plain ASCII kinds used here, such as "Layout" and "String".
  bool GetDefaultResourceDll(const std::u16string& kind, std::u16string& libraries) override {
    libraries = u"tq7140res.dll";
    return Rec("GetDefaultResourceDll " + std::string(kind.begin(), kind.end()));
  }
  bool EnumTopLevels(const std::string& k, std::list<std::string>&) override {
    return Rec("EnumTopLevels " + k);
  }
  bool EnumTabs(const std::string& k, std::list<std::string>&) override {
    return Rec("EnumTabs " + k);
  }
  // The sort flag becomes a word in the record, so a facade method that passed the wrong value
  // would give a different text.
  bool EnumHierarchy(const std::string& n, std::list<std::string>&, bool sort) override {
    return Rec("EnumHierarchy " + n + (sort ? " sorted" : ""));
  }
  bool EnumLayout(const std::string& n, std::list<std::string>&, bool documentOrder) override {
    return Rec("EnumLayout " + n + (documentOrder ? " document order" : ""));
  }
  bool GetResource(const std::string& n, const std::string&, std::u16string&, uint32_t&) override {
    return Rec("GetResource " + n);
  }
  bool GetFeature(const std::string& n, std::string&) override { return Rec("GetFeature " + n); }
  bool GetFeatures(const std::string& n, std::vector<std::string>&) override {
    return Rec("GetFeatures " + n);
  }
  int32_t GetLayoutTypeID(const std::string& n) override {
    Rec("GetLayoutTypeID " + n);
    return kNumber;
  }
  // Returns a number as text, which lets the forward case convert it and compare it like the other
  // results.
  std::string GetLayoutAttrID(std::string&, const std::string&, const std::string& n) override {
    Rec("GetLayoutAttrID " + n);
    return "7";
  }
  int32_t GetLayoutLevel(const std::string& n) override {
    Rec("GetLayoutLevel " + n);
    return kNumber;
  }

 private:
  // Answers true for its callers, so most of the overrides can record and return in one statement.
  bool Rec(const std::string& what) {
    m_log.push_back(what);
    return true;
  }
  Log& m_log;
};

class RecordingCst : public pftest::FakeCstHandler {
 public:
  explicit RecordingCst(Log& log) : m_log(log) {}
  bool GetConstrainedFeatures(UINT_PTR, DWORD, CCstFeaturesInfo&) override {
    return Rec("GetConstrainedFeatures");
  }
  bool GetConstrainedOptions(UINT_PTR, DWORD, const char* f, CCstOptionsInfo&) override {
    return Rec(std::string("GetConstrainedOptions ") + f);
  }
  // The suffix " refreshing" appears when the flag is true. The facade has no such parameter on
  // CheckOptionRefreshing, so the record shows the value it supplies itself.
  bool CheckOption(UINT_PTR, DWORD, const char* f, const char* o, CWhyCstInfo&,
                   bool refresh) override {
    return Rec(std::string("CheckOption ") + f + "=" + o + (refresh ? " refreshing" : ""));
  }
  bool CheckOptionCollecting(UINT_PTR, DWORD, const char* f, const char* o, CWhyCstInfo&) override {
    return Rec(std::string("CheckOptionCollecting ") + f + "=" + o);
  }
  bool GetFinalSolutions(UINT_PTR, DWORD, const char* f, const char* o,
                         CFinalSolutionsInfo&) override {
    return Rec(std::string("GetFinalSolutions ") + f + "=" + o);
  }
  void UpdateConstrainedFeatures(UINT_PTR, DWORD, DWORD) override {
    Rec("UpdateConstrainedFeatures");
  }
  int32_t GetFeatureState(const char* f) override {
    Rec(std::string("GetFeatureState ") + f);
    return kNumber;
  }
  // The argument is quoted in the record, so that an empty one would still be visible. The base
  // class runs first and fills the output from its macro table; "|| true" then makes the answer
  // true even if the base reports that it has no result.
  bool EvaluateMacro(const char* m, const char* a, std::vector<std::string>& out) override {
    Rec(std::string("EvaluateMacro ") + m + " '" + a + "'");
    return FakeCstHandler::EvaluateMacro(m, a, out) || true;
  }

 private:
  bool Rec(const std::string& what) {
    m_log.push_back(what);
    return true;
  }
  Log& m_log;
};

class RecordingResources : public IResourceHandler {
 public:
  explicit RecordingResources(Log& log) : m_log(log) {}
  HMODULE GetModule(const std::u16string&, int id, LPCWSTR, LPARAM) override {
    m_log.push_back("GetModule " + std::to_string(id));
    return reinterpret_cast<HMODULE>(0x54);
  }
  void SetFolder(const std::u16string&) override { m_log.push_back("SetFolder"); }
  // Writes the description pointer as a decimal number. That shows whether the facade used the
  // manager's description or the one its caller gave.
  bool GetString(CDeviceDescription_PlugIn* d, UINT id, std::u16string*) override {
    m_log.push_back("GetString " + std::to_string(reinterpret_cast<uintptr_t>(d)) + " " +
                    std::to_string(id));
    return true;
  }
  bool GetStringFrom(const std::u16string&, int id, std::u16string*) override {
    m_log.push_back("GetStringFrom " + std::to_string(id));
    return true;
  }

 private:
  Log& m_log;
};

/// A facade whose own members stay null: every service comes from the getters.
class RedirectedDataMgr : public CDataMgr {
 public:
  // The three recorders keep a reference to manager.log. This works because manager is declared
  // before them, so it is built first and destroyed last; moving it below them would break that
  // order.
  RedirectedDataMgr() : layout(manager.log), cst(manager.log), resources(manager.log) {}
  // Overriding the getters proves that the facade asks them for its services on each call. An
  // operation that used its stored pointers directly would find null there.
  IDeviceModelMgr* GetDeviceModelMgr() override { return &manager; }
  ICstHandler* GetCstHandler() override { return &cst; }
  ILayoutHandler* GetLayoutHandler() override { return &layout; }
  IResourceHandler* GetResourceHandler() override { return &resources; }

  RecordingManager manager;
  RecordingLayout layout;
  RecordingCst cst;
  RecordingResources resources;
};

// One row of the forwarding table: a call on the facade, the records it must leave behind, and its
// result widened to long long so that codes, flags, numbers and pointers can share one comparison.
struct ForwardCase {
  const char* name;
  std::function<long long(IDataMgr&)> call;
  Log expected;
  long long result;
};

long long Ptr(const void* p) { return static_cast<long long>(reinterpret_cast<uintptr_t>(p)); }

// The table is a function-local static, so it is built on first use. The test registration below
// asks for it while the program is still starting, and the reference it returns stays valid.
const std::vector<ForwardCase>& ForwardCases() {
  static const std::vector<ForwardCase> cases = [] {
    std::vector<ForwardCase> c;
    // The default result suits operations that return the manager's HRESULT. Rows for void, bool,
    // number and pointer results have to give theirs.
    auto add = [&](const char* name, std::function<long long(IDataMgr&)> call, Log expected,
                   long long result = kAnswer) {
      c.push_back({name, std::move(call), std::move(expected), result});
    };
    // Adapts a call without a result to the table's signature by returning 0, so such rows pass 0
    // as the expected result. The inner lambda copies f, because it outlives this call.
    const auto done = [](auto&& f) {
      return [f](IDataMgr& d) -> long long {
        f(d);
        return 0;
      };
    };
    add("SetCoreHelperPS", done([](IDataMgr& d) { d.SetCoreHelperPS(nullptr); }),
        {"SetCoreHelperPS"}, 0);
    add("SetCoreHelperUni", done([](IDataMgr& d) { d.SetCoreHelperUni(nullptr); }),
        {"SetCoreHelperUni"}, 0);
    add("SetDeviceDescription", done([](IDataMgr& d) { d.SetDeviceDescription(nullptr); }),
        {"SetDeviceDescription"}, 0);
    add("SetPublicDevmode", done([](IDataMgr& d) { d.SetPublicDevmode(nullptr); }),
        {"SetPublicDevmode"}, 0);
    add("SetPrivateDevmode", done([](IDataMgr& d) { d.SetPrivateDevmode(nullptr); }),
        {"SetPrivateDevmode"}, 0);
    // Null outputs are possible here since the recorder does not touch them.
    add("GetBinaryValue", [](IDataMgr& d) { return d.GetBinaryValue("f", nullptr, nullptr); },
        {"GetBinaryValue f"});
    add("GetOptionWide",
        [](IDataMgr& d) {
          std::u16string v;
          return d.GetOptionWide("f", v);
        },
        {"GetOptionWide f"});
    add("GetOptionInt",
        [](IDataMgr& d) {
          int32_t v = 0;
          return d.GetOptionInt("f", v);
        },
        {"GetOptionInt f"});
    // The names differ on purpose: the record must show the manager's GetOptionInDevmode.
    add("GetDevmodeOption",
        [](IDataMgr& d) { return d.GetDevmodeOption(nullptr, 0, "f", nullptr); },
        {"GetOptionInDevmode f"});
    add("SetBinaryValue", [](IDataMgr& d) { return d.SetBinaryValue("f", nullptr, 0); },
        {"SetBinaryValue f"});
    add("SetOptionWide", [](IDataMgr& d) { return d.SetOptionWide("f", u"o"); },
        {"SetOptionWide f"});
    add("SetOptionInt", [](IDataMgr& d) { return d.SetOptionInt("f", 3); }, {"SetOptionInt f"});
    add("SetOptionString", [](IDataMgr& d) { return d.SetOptionString("f", "o"); },
        {"SetOptionString f=o"});
    add("SetOptionPair",
        [](IDataMgr& d) {
          return d.SetOptionPair(PRINT_FEATURE_OPTION{"f", "o"}, nullptr);
        },
        {"SetOptionPair f=o"});
    add("SetOption", [](IDataMgr& d) { return d.SetOption("f", "o", nullptr); }, {"SetOption f=o"});
    add("GetFeatureNamesList",
        [](IDataMgr& d) {
          std::list<std::string> l;
          return d.GetFeatureNames(l);
        },
        {"GetFeatureNames(list)"});
    add("GetFeatureNamesVector",
        [](IDataMgr& d) {
          std::vector<std::string> v;
          return d.GetFeatureNames(v);
        },
        {"GetFeatureNames(vector)"});
    add("GetFeatureArray", [](IDataMgr& d) { return d.GetFeatureArray(nullptr, nullptr); },
        {"GetFeatureArray"});
    // The value 5 has no meaning of its own in this test; it has to come out at the end of the
    // record.
    add("GetOptionNamesList",
        [](IDataMgr& d) {
          std::list<std::string> l;
          return d.GetOptionNames("f", l, 5);
        },
        {"GetOptionNames(list) f 5"});
    add("GetOptionNamesVector",
        [](IDataMgr& d) {
          std::vector<std::string> v;
          return d.GetOptionNames("f", v, 5);
        },
        {"GetOptionNames(vector) f 5"});
    add("GetKeywordString",
        [](IDataMgr& d) {
          std::string v;
          return d.GetKeywordString("*K:", v);
        },
        {"GetKeywordString *K:"});
    add("GetKeywordValue",
        [](IDataMgr& d) { return d.GetKeywordValue("*K:", nullptr, nullptr, nullptr); },
        {"GetKeywordValue *K:"});
    // Another change of name, from the facade's GetDescriptionKeywordValue to the manager's
    // OpenKeywordAttribute.
    add("GetDescriptionKeywordValue",
        [](IDataMgr& d) { return d.GetDescriptionKeywordValue("*K:", nullptr); },
        {"OpenKeywordAttribute *K:"});
    // For a feature, "*Icon:" is an ordinary keyword, so kAnswer comes back as it is. With
    // "*Bitmap:" the facade would treat the value as a picture and answer S_OK, as PictureTest
    // shows.
    add("GetFeatureKeywordValue",
        [](IDataMgr& d) {
          std::vector<std::string> v;
          return d.GetFeatureKeywordValue("f", "*Icon:", v);
        },
        {"GetFeatureKeywordValue f *Icon:"});
    add("GetFeatureAttribute",
        [](IDataMgr& d) { return d.GetFeatureAttribute("f", "*K:", nullptr, nullptr, nullptr); },
        {"GetFeatureAttribute f"});
    // "*Name:" is chosen because an option's picture keywords, "*Icon:" among them, take another
    // path and would not return kAnswer.
    add("GetOptionKeywordValue",
        [](IDataMgr& d) {
          std::vector<std::string> v;
          return d.GetOptionKeywordValue("f", "o", "*Name:", v);
        },
        {"GetOptionKeywordValue f o *Name:"});
    add("GetOptionAttribute",
        [](IDataMgr& d) {
          return d.GetOptionAttribute("f", "o", "*K:", nullptr, nullptr, nullptr);
        },
        {"GetOptionAttribute f"});
    // Wrapping the literal in std::string selects that overload; the bare literal in the next row
    // picks the const char* one. The same pairing is used for the input type, the option check and
    // the display names.
    add(
        "GetFeatureType", [](IDataMgr& d) { return d.GetFeatureType(std::string("f")); },
        {"GetFeatureType(string) f"}, kNumber);
    add(
        "GetFeatureTypeRaw", [](IDataMgr& d) { return d.GetFeatureType("f"); },
        {"GetFeatureType(raw) f"}, kNumber);
    add(
        "GetInputType", [](IDataMgr& d) { return d.GetInputType(std::string("f")); },
        {"GetInputType(string) f"}, kNumber);
    add(
        "GetInputTypeRaw", [](IDataMgr& d) { return d.GetInputType("f"); }, {"GetInputType(raw) f"},
        kNumber);
    add(
        "HasOption", [](IDataMgr& d) { return d.HasOption(std::string("f"), std::string("o")); },
        {"HasOption(string) f"}, kNumber);
    add(
        "HasOptionRaw", [](IDataMgr& d) { return d.HasOption("f", "o"); }, {"HasOption(raw) f"},
        kNumber);
    // The bool result true turns into 1 when widened, hence the expected value.
    add(
        "GetFeatureDisplayName",
        [](IDataMgr& d) {
          std::u16string n;
          return d.GetFeatureDisplayName(std::string("f"), n);
        },
        {"GetFeatureDisplayName(string) f"}, 1);
    add("GetFeatureDisplayNameRaw",
        [](IDataMgr& d) {
          const WCHAR* n = nullptr;
          return d.GetFeatureDisplayName("f", &n);
        },
        {"GetFeatureDisplayName(raw) f"});
    add(
        "GetOptionDisplayName",
        [](IDataMgr& d) {
          std::u16string n;
          return d.GetOptionDisplayName(std::string("f"), std::string("o"), n);
        },
        {"GetOptionDisplayName(string) f"}, 1);
    add("GetOptionDisplayNameRaw",
        [](IDataMgr& d) {
          const WCHAR* n = nullptr;
          return d.GetOptionDisplayName("f", "o", &n);
        },
        {"GetOptionDisplayName(raw) f"});
    add(
        "GetOptionSnapshot",
        [](IDataMgr& d) { return static_cast<long long>(d.GetOptionSnapshot()->size()); },
        {"GetOptionSnapshot"}, 1);
    // Two entries, so the record's count cannot be confused with the single entry that
    // GetOptionSnapshot returns.
    add("ApplyOptionSnapshot", done([](IDataMgr& d) {
          d.ApplyOptionSnapshot(OptionSnapshot{{"a", "b"}, {"c", "d"}});
        }),
        {"ApplyOptionSnapshot 2"}, 0);
    add("SaveSettingsOfKind", [](IDataMgr& d) { return d.SaveSettingsOfKind(nullptr, 4); },
        {"SaveSettingsOfKind 4"});
    add("LoadSettingsOfKind",
        done([](IDataMgr& d) { d.LoadSettingsOfKind(nullptr, 6, true, false); }),
        {"LoadSettingsOfKind 6"}, 0);
    add("SetPrinterHandle", done([](IDataMgr& d) { d.SetPrinterHandle(nullptr); }),
        {"SetPrinterHandle"}, 0);
    add(
        "GetPrinterHandle", [](IDataMgr& d) { return Ptr(d.GetPrinterHandle()); },
        {"GetPrinterHandle"}, 0x51);
    // The record must name IsSettingsChanged, the manager's operation behind this one.
    add(
        "HasSavedChanges", [](IDataMgr& d) { return static_cast<long long>(d.HasSavedChanges()); },
        {"IsSettingsChanged"}, 1);
    add("GetFontSubstitution", [](IDataMgr& d) { return d.GetFontSubstitution(u"Arial", nullptr); },
        {"GetFontSubstitution"});
    add("SetFontSubstitution", [](IDataMgr& d) { return d.SetFontSubstitution(u"Arial", u"C"); },
        {"SetFontSubstitution"});
    add(
        "GetPublicDevmode", [](IDataMgr& d) { return Ptr(d.GetPublicDevmode()); },
        {"GetPublicDevmode"}, 0x53);
    add("GetDeviceFontNames",
        [](IDataMgr& d) {
          std::vector<std::string> v;
          return d.GetDeviceFontNames(v);
        },
        {"GetDeviceFontNames"});
    add("GetDeviceFontSubstitute",
        [](IDataMgr& d) {
          std::vector<std::u16string> v;
          return d.GetDeviceFontSubstitute("Courier", v);
        },
        {"GetSubstituteFontIds Courier"});
    // The std::string form goes to a manager operation with a different name,
    // GetDeviceFontKeywordValue, while the raw form in the next row keeps the name.
    add("GetDeviceFontAttribute",
        [](IDataMgr& d) {
          std::vector<std::string> v;
          return d.GetDeviceFontAttribute(std::string("Courier"), std::string("*K:"), v);
        },
        {"GetDeviceFontKeywordValue Courier *K:"});
    add("GetDeviceFontAttributeRaw",
        [](IDataMgr& d) {
          return d.GetDeviceFontAttribute("Courier", "*K:", nullptr, nullptr, nullptr);
        },
        {"GetDeviceFontAttribute Courier"});
    // From this row on the layout recorder answers. Its records land in the same list, so the
    // comparison in the test stays the same.
    add(
        "GetLayoutResourceDlls",
        [](IDataMgr& d) {
          std::list<std::string> l;
          return static_cast<long long>(d.GetLayoutResourceDlls(l));
        },
        {"GetResourceDllList"}, 1);
    add(
        "GetResourceDllNames",
        [](IDataMgr& d) {
          std::u16string l;
          return static_cast<long long>(d.GetResourceDllNames(u"Layout", l));
        },
        {"GetDefaultResourceDll Layout"}, 1);
    add(
        "EnumTopLevels",
        [](IDataMgr& d) {
          std::list<std::string> l;
          return static_cast<long long>(d.EnumTopLevels("DOCPROP", l));
        },
        {"EnumTopLevels DOCPROP"}, 1);
    add(
        "EnumTabs",
        [](IDataMgr& d) {
          std::list<std::string> l;
          return static_cast<long long>(d.EnumTabs("DEVPROP", l));
        },
        {"EnumTabs DEVPROP"}, 1);
    // The last argument, 1, must arrive as a true sort flag, and the operation must reach
    // EnumHierarchy and not EnumLayout.
    add(
        "EnumLayoutSorted",
        [](IDataMgr& d) {
          std::list<std::string> l;
          return static_cast<long long>(d.EnumLayoutSorted("TAB", l, 1));
        },
        {"EnumHierarchy TAB sorted"}, 1);
    add(
        "EnumLayout",
        [](IDataMgr& d) {
          std::list<std::string> l;
          return static_cast<long long>(d.EnumLayout("TAB", l, true));
        },
        {"EnumLayout TAB document order"}, 1);
    add(
        "GetResource",
        [](IDataMgr& d) {
          std::u16string l;
          uint32_t id = 0;
          return static_cast<long long>(d.GetResource("BMP", "*Bitmap:", l, id));
        },
        {"GetResource BMP"}, 1);
    add(
        "GetFeature",
        [](IDataMgr& d) {
          std::string f;
          return static_cast<long long>(d.GetFeature("CMB", f));
        },
        {"GetFeature CMB"}, 1);
    add(
        "GetLayoutFeatures",
        [](IDataMgr& d) {
          std::vector<std::string> f;
          return static_cast<long long>(d.GetLayoutFeatures("CMB", f));
        },
        {"GetFeatures CMB"}, 1);
    add(
        "GetLayoutTypeID", [](IDataMgr& d) { return d.GetLayoutTypeID("TAB"); },
        {"GetLayoutTypeID TAB"}, kNumber);
    // The recorder's text "7" is converted, so that a lost or altered text shows up as a wrong
    // number or an exception.
    add(
        "GetLayoutAttrID",
        [](IDataMgr& d) {
          std::string t;
          return std::stoll(d.GetLayoutAttrID(t, "*K:", "TAB"));
        },
        {"GetLayoutAttrID TAB"}, 7);
    add(
        "GetLayoutLevel", [](IDataMgr& d) { return d.GetLayoutLevel("TAB"); },
        {"GetLayoutLevel TAB"}, kNumber);
    // The rows from here to EvaluateMacro go to the constraint recorder. The window and flag
    // arguments are passed as 0 and are not recorded.
    add(
        "GetConstrainedFeatures",
        [](IDataMgr& d) {
          CCstFeaturesInfo i;
          return static_cast<long long>(d.GetConstrainedFeatures(0, 0, i));
        },
        {"GetConstrainedFeatures"}, 1);
    add(
        "GetConstrainedOptions",
        [](IDataMgr& d) {
          CCstOptionsInfo i;
          return static_cast<long long>(d.GetConstrainedOptions(0, 0, "f", i));
        },
        {"GetConstrainedOptions f"}, 1);
    // The facade itself has to set the refresh flag; the suffix in the expected record is the
    // proof.
    add(
        "CheckOptionRefreshing",
        [](IDataMgr& d) {
          CWhyCstInfo w;
          return static_cast<long long>(d.CheckOptionRefreshing(0, 0, "f", "o", w));
        },
        {"CheckOption f=o refreshing"}, 1);
    add(
        "CheckOptionCollecting",
        [](IDataMgr& d) {
          CWhyCstInfo w;
          return static_cast<long long>(d.CheckOptionCollecting(0, 0, "f", "o", w));
        },
        {"CheckOptionCollecting f=o"}, 1);
    // A constraint pass is a request for the final solutions of the given feature and option, so
    // the record shows GetFinalSolutions.
    add(
        "RunConstraintPass",
        [](IDataMgr& d) {
          CFinalSolutionsInfo s;
          return static_cast<long long>(d.RunConstraintPass(0, 0, "DocProp", "OPEN", s));
        },
        {"GetFinalSolutions DocProp=OPEN"}, 1);
    add("UpdateConstraintState", done([](IDataMgr& d) { d.UpdateConstraintState(); }),
        {"UpdateConstrainedFeatures"}, 0);
    add(
        "GetConstraintState", [](IDataMgr& d) { return d.GetConstraintState("f"); },
        {"GetFeatureState f"}, kNumber);
    // The macro is unknown to the fake, but the recorder answers true all the same, which is the 1
    // expected here.
    add(
        "EvaluateMacro",
        [](IDataMgr& d) {
          std::vector<std::string> r;
          return static_cast<long long>(d.EvaluateMacro("@CM_X", "f", r));
        },
        {"EvaluateMacro @CM_X 'f'"}, 1);
    // The last group goes to the resource recorder. 0x54 is the module marker it returns.
    add(
        "FindResourceModule",
        [](IDataMgr& d) { return Ptr(d.FindResourceModule(u"a.dll", 31120, nullptr)); },
        {"GetModule 31120"}, 0x54);
    add("SetResourceFolder", done([](IDataMgr& d) { d.SetResourceFolder(u"C:\\x"); }),
        {"SetFolder"}, 0);
    // Without a description argument the facade first asks the manager for its own and then passes
    // it on. Two records are therefore expected, in this order, and 82 is the manager's marker
    // 0x52.
    add(
        "LoadStringOfTheDescription",
        [](IDataMgr& d) {
          std::u16string t;
          return static_cast<long long>(d.LoadString(4011u, t));
        },
        {"GetDeviceDescription", "GetString 82 4011"}, 1);
    // A description given by the caller is used directly: 85 is 0x55, and no GetDeviceDescription
    // may come before it.
    add(
        "LoadStringOfAContext",
        [](IDataMgr& d) {
          std::u16string t;
          return static_cast<long long>(
              d.LoadString(reinterpret_cast<CDeviceDescription_PlugIn*>(0x55), 4012u, t));
        },
        {"GetString 85 4012"}, 1);
    // A library list as the first argument selects the third overload, which needs no description
    // and ends in GetStringFrom.
    add(
        "LoadStringOfALibraryList",
        [](IDataMgr& d) {
          std::u16string t;
          return static_cast<long long>(d.LoadString(u"a.dll", 4013, t));
        },
        {"GetStringFrom 4013"}, 1);
    return c;
  }();
  return cases;
}

class DataMgrForwardTest : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(DataMgrForwardTest, GoesThroughTheGettersWithItsResultUnchanged) {
  // A fresh facade for each row starts with an empty record, so the list compared below belongs to
  // this one call. An extra call to a service fails the test just as a missing one does.
  RedirectedDataMgr data;
  EXPECT_EQ(GetParam().call(data), GetParam().result);
  EXPECT_EQ(data.manager.log, GetParam().expected);
}

// The name given in each row becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Operations, DataMgrForwardTest, ::testing::ValuesIn(ForwardCases()),
                         [](const auto& i) { return std::string(i.param.name); });

// Covers the plain CDataMgr, which the other tests mostly replace by RedirectedDataMgr: the
// getters return null until the setters are called and then exactly the pointers that were set.
TEST(DataMgrTest, DeclaresItsOperationsWithoutStateOfItsOwn) {
  CDataMgr data;
  EXPECT_EQ(data.GetDeviceModelMgr(), nullptr);
  EXPECT_EQ(data.GetCstHandler(), nullptr);
  EXPECT_EQ(data.GetLayoutHandler(), nullptr);
  EXPECT_EQ(data.GetResourceHandler(), nullptr);
  RecordingManager manager;
  Log log;
  // These recorders write to a local list. Here just their addresses matter, so the list is not
  // examined.
  RecordingLayout layout(log);
  RecordingCst cst(log);
  RecordingResources resources(log);
  data.SetDeviceModelMgr(&manager);
  data.SetLayoutHandler(&layout);
  data.SetCstHandler(&cst);
  data.SetResourceHandler(&resources);
  EXPECT_EQ(data.GetDeviceModelMgr(), &manager);
  EXPECT_EQ(data.GetCstHandler(), &cst);
  EXPECT_EQ(data.GetLayoutHandler(), &layout);
  EXPECT_EQ(data.GetResourceHandler(), &resources);
  // GetOptionString answers S_OK for any success, and E_FAIL with an empty text otherwise.
  std::string option = "stale";
  EXPECT_EQ(data.GetOptionString("f", option), S_OK);
  EXPECT_EQ(option, "o");
  // The plain fake has no option to offer. Setting it replaces the recording manager, which shows
  // that a later call uses the new pointer.
  pftest::FakeDeviceModelMgr none;
  data.SetDeviceModelMgr(&none);
  option = "stale";
  EXPECT_EQ(data.GetOptionString("f", option), E_FAIL);
  EXPECT_TRUE(option.empty());
}

// --- The PostScript memory -------------------------------------------------------------

class PSMemoryTest : public ::testing::Test {
 protected:
  // The recording core UI is handed to the facade together with the object that each of its calls
  // must carry. TearDown releases the reference obtained here.
  void SetUp() override {
    host::resetAll();
    m_ui = host::createRecordingCoreUI();
    m_data.SetCoreUI(m_ui, &m_object);
  }
  void TearDown() override { m_ui->Release(); }
  // Returns the calls by value, so a stored result does not grow. Tests call it again after
  // further settings to see the new ones.
  std::vector<host::CoreUISetOptionsCall> Calls() { return host::coreUISetOptionsCalls(m_ui); }

  IPrintCoreUI2* m_ui = nullptr;
  OEMUIOBJ m_object{sizeof(OEMUIOBJ), nullptr};
  RedirectedDataMgr m_data;
};

// The memory size is not a feature: it goes to the core UI as a list of zero-terminated texts, a
// name followed by its value. For "1234" that makes 10 + 5 + 1 = 16 bytes, and the manager must
// not be asked at all.
TEST_F(PSMemoryTest, AFourDigitValueSendsTheSixteenByteOptionList) {
  EXPECT_EQ(m_data.SetOptionString("UsedPSMemory", "1234"), S_OK);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  const std::vector<uint8_t> expected = {
      0x25, 0x50, 0x53, 0x4D, 0x65, 0x6D, 0x6F, 0x72, 0x79, 0x00,  // "%PSMemory" and its zero
      0x31, 0x32, 0x33, 0x34, 0x00,                                // "1234" and its zero
      0x00,                                                        // the list's closing zero
  };
  EXPECT_EQ(calls[0].bytes, expected);
  EXPECT_EQ(calls[0].size, 16u);
  EXPECT_EQ(calls[0].flags, SETOPTIONS_FLAG_KEEP_CONFLICT);
  EXPECT_EQ(calls[0].object, &m_object);
  EXPECT_TRUE(m_data.manager.log.empty()) << "no feature changes";
}

TEST_F(PSMemoryTest, TheCoresResultReachesTheCallersWordAndOtherSpellingsAreFeatures) {
  // Makes the core refuse and report a remaining conflict, so that both the returned code and the
  // result word differ from their starting values.
  host::scriptCoreUISetOptions(m_ui, E_FAIL, SETOPTION_RESULT_CONFLICT_REMAINED);
  DWORD result = 0;
  EXPECT_EQ(m_data.SetOption("UsedPSMemory", "8", &result), E_FAIL);
  EXPECT_EQ(result, SETOPTION_RESULT_CONFLICT_REMAINED);
  // Set back to 0, or the value left by the first call would hide a second call that does not
  // write the word.
  result = 0;
  EXPECT_EQ(m_data.SetOptionPair(PRINT_FEATURE_OPTION{"UsedPSMemory", "16"}, &result), E_FAIL);
  EXPECT_EQ(result, SETOPTION_RESULT_CONFLICT_REMAINED);
  // The name is matched in full and with its case. A lower-case spelling and a longer name that
  // merely begins the same way both go to the manager like any other feature.
  EXPECT_EQ(m_data.SetOptionString("usedpsmemory", "1234"), kAnswer);
  EXPECT_EQ(m_data.SetOption("UsedPSMemoryX", "1", nullptr), kAnswer);
  EXPECT_EQ(m_data.manager.log,
            (Log{"SetOptionString usedpsmemory=1234", "SetOption UsedPSMemoryX=1"}));
  ASSERT_EQ(Calls().size(), 2u);
  // Twelve bytes are fixed: ten for the name and its zero, one for the value's zero and one that
  // closes the list. The value "16" adds two, which gives 14.
  EXPECT_EQ(Calls()[1].size, 2u + 12u);
}

TEST_F(PSMemoryTest, AValueBeyondFiftyTwoCharactersIsRefusedWithoutACall) {
  // 52 digits are the longest value accepted, since 52 + 12 fills exactly 64 bytes. The value
  // starts at index 10 and ends at 61, and the two zeros take 62 and 63.
  EXPECT_EQ(m_data.SetOptionString("UsedPSMemory", std::string(52, '9')), S_OK);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].size, 64u);
  EXPECT_EQ(Calls()[0].bytes[61], '9');
  EXPECT_EQ(Calls()[0].bytes[62], 0);
  EXPECT_EQ(Calls()[0].bytes[63], 0);
  // One character more is refused before anything is sent, so the number of calls stays at 1.
  EXPECT_EQ(m_data.SetOptionString("UsedPSMemory", std::string(53, '9')), E_INVALIDARG);
  EXPECT_EQ(Calls().size(), 1u);
}

// No core UI has been set here. The memory size then fails and does not fall back to being set as
// a feature, as the empty record shows.
TEST(PSMemoryWithoutCoreUITest, Fails) {
  RedirectedDataMgr data;
  EXPECT_EQ(data.SetOptionString("UsedPSMemory", "1234"), E_FAIL);
  EXPECT_TRUE(data.manager.log.empty());
}

// Says how a list of pairs is divided: the number of calls the core UI must see and what the
// manager must record.
struct DevmodePairsCase {
  const char* name;
  std::vector<PRINT_FEATURE_OPTION> pairs;
  size_t coreCalls;
  Log managerLog;
};

// Combines the memory fixture with a parameter, so that each case can watch both the core UI and
// the manager.
class SetDevmodeOptionsTest : public PSMemoryTest,
                              public ::testing::WithParamInterface<DevmodePairsCase> {};

// The position of the memory pair decides. When it comes first, the core gets one call and the
// manager none, not even for the "Duplex" pair behind it. When it comes second, the whole list
// goes to the manager, memory pair included.
TEST_P(SetDevmodeOptionsTest, OnlyAFirstMemoryPairGoesToTheCoreAlone) {
  const auto& pairs = GetParam().pairs;
  DWORD written = 0, result = 0;
  m_data.SetDevmodeOptions(nullptr, 0, FALSE, pairs.data(), static_cast<DWORD>(pairs.size()),
                           &written, &result);
  EXPECT_EQ(Calls().size(), GetParam().coreCalls);
  EXPECT_EQ(m_data.manager.log, GetParam().managerLog);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SetDevmodeOptionsTest,
    ::testing::Values(
        DevmodePairsCase{"MemoryFirst", {{"UsedPSMemory", "1234"}, {"Duplex", "None"}}, 1, {}},
        DevmodePairsCase{"MemorySecond",
                         {{"Duplex", "None"}, {"UsedPSMemory", "1234"}},
                         0,
                         {"SetOptionsInDevmode Duplex=None UsedPSMemory=1234"}},
        DevmodePairsCase{"NoMemory", {{"Collate", "On"}}, 0, {"SetOptionsInDevmode Collate=On"}}),
    [](const auto& i) { return std::string(i.param.name); });

// --- Picture keywords ------------------------------------------------------------------

class PictureTest : public ::testing::Test {
 protected:
  // The two macros cover both outcomes of an evaluation: one gives two texts, of which the first
  // is used, and the other gives none, so the macro's name stays in the value.
  void SetUp() override {
    m_data.cst.macros["@CM_Picture"] = {"staple_on.bmp", "staple_off.bmp"};
    m_data.cst.macros["@CM_Empty"] = {};
  }
  // Loads the manager's answer, runs the query on a list that already holds "kept", checks the
  // result code and returns the list. The first element lets the tests see that earlier content is
  // preserved.
  std::vector<std::string> Feature(const char* keyword, std::vector<std::string> value,
                                   HRESULT expected = S_OK) {
    m_data.manager.picture = std::move(value);
    std::vector<std::string> out{"kept"};
    EXPECT_EQ(m_data.GetFeatureKeywordValue("Staple", keyword, out), expected);
    return out;
  }
  // The counterpart of Feature for the "On" option, with the same starting list.
  std::vector<std::string> Option(const char* keyword, std::vector<std::string> value,
                                  HRESULT expected = S_OK) {
    m_data.manager.picture = std::move(value);
    std::vector<std::string> out{"kept"};
    EXPECT_EQ(m_data.GetOptionKeywordValue("Staple", "On", keyword, out), expected);
    return out;
  }
  using V = std::vector<std::string>;
  RedirectedDataMgr m_data;
};

// A feature's picture is a pair of library and picture, and just the second text is replaced. From
// "@CM_Picture" comes "staple_on.bmp", the first of the macro's two texts. "*Bitmap2:" is handled
// like "*Bitmap:", and both answer S_OK in place of the manager's kAnswer.
TEST_F(PictureTest, AFeaturesMacroPictureBecomesItsFirstText) {
  EXPECT_EQ(Feature("*Bitmap:", {"res.dll", "@CM_Picture"}),
            (V{"kept", "res.dll", "staple_on.bmp"}));
  EXPECT_EQ(Feature("*Bitmap2:", {"res.dll", "staple.bmp"}), (V{"kept", "res.dll", "staple.bmp"}));
  // Kept as read: a macro without result, a value of one text.
  EXPECT_EQ(Feature("*Bitmap:", {"res.dll", "@CM_Empty"}), (V{"kept", "res.dll", "@CM_Empty"}));
  // With one text there is no picture in second place, so even a macro name stays as it is.
  EXPECT_EQ(Feature("*Bitmap:", {"@CM_Picture"}), (V{"kept", "@CM_Picture"}));
  // "*Icon:" is an ordinary keyword of a feature: no macro is evaluated.
  EXPECT_EQ(Feature("*Icon:", {"res.dll", "@CM_Picture"}, kAnswer),
            (V{"kept", "res.dll", "@CM_Picture"}));
}

// An option's picture is a single text that is split at its first "=", so "a=b=c" gives "a" and
// "b=c". Without an "=" the text serves as both name and value. A macro is looked up in the value
// part.
TEST_F(PictureTest, AnOptionsPictureIsANameAndAValue) {
  EXPECT_EQ(Option("*Icon:", {"icon=@CM_Picture"}), (V{"kept", "icon", "staple_on.bmp"}));
  EXPECT_EQ(Option("*Bitmap:", {"staple.bmp"}), (V{"kept", "staple.bmp", "staple.bmp"}));
  EXPECT_EQ(Option("*Bitmap2:", {"a=b=c"}), (V{"kept", "a", "b=c"}));
  EXPECT_EQ(Option("*Icon:", {"icon=@CM_Empty"}), (V{"kept", "icon", "@CM_Empty"}));
  // Exactly one text is required. Two or none give E_FAIL, and the caller's list keeps what it had
  // before.
  EXPECT_EQ(Option("*Icon:", {"a", "b"}, E_FAIL), V{"kept"});
  EXPECT_EQ(Option("*Icon:", {}, E_FAIL), V{"kept"});
  // Other keywords are the manager's answer, unchanged.
  EXPECT_EQ(Option("*Name:", {"x=@CM_Picture"}, kAnswer), (V{"kept", "x=@CM_Picture"}));
}

// Uses the plain fake, whose keyword queries fail, and sets no constraint handler. The manager's
// E_FAIL has to come back before a macro could be evaluated.
TEST_F(PictureTest, TheManagersFailureIsReturnedWithTheListUntouched) {
  pftest::FakeDeviceModelMgr none;
  CDataMgr data;
  data.SetDeviceModelMgr(&none);
  std::vector<std::string> out{"kept"};
  EXPECT_EQ(data.GetFeatureKeywordValue("Staple", "*Bitmap:", out), E_FAIL);
  EXPECT_EQ(data.GetOptionKeywordValue("Staple", "On", "*Icon:", out), E_FAIL);
  EXPECT_EQ(out, V{"kept"});
}

// --- Choices ---------------------------------------------------------------------------

/// Records the option each action is asked for and the creator it gets.
class ChoiceCst : public pftest::FakeCstHandler {
 public:
  // Notes the request and leaves the answer to the base class, whose actionKind decides which
  // action is returned.
  CConstraintAction* GetConstraintAction(const char* f, const char* o, CWhyCstInfo& why) override {
    asked.push_back(std::string(f) + "=" + o);
    return FakeCstHandler::GetConstraintAction(f, o, why);
  }
  Log asked;
};

// The number becomes text before the handler and the manager see it. -1 covers the sign and
// 2147483647 the largest 32-bit value.
TEST(DataMgrChoiceTest, AnOptionNumberIsChosenAsItsDecimalText) {
  RedirectedDataMgr data;
  ChoiceCst handler;
  CCstMessageCreator creator(&data, u"", nullptr);
  EXPECT_TRUE(data.SelectOption("JobCopies", -1, &handler, &creator));
  // The cast is needed to choose the overload: SelectOption also takes a window handle in this
  // position, and a bare nullptr would fit both.
  EXPECT_TRUE(data.SelectOption("JobCopies", 2147483647, &handler,
                                static_cast<CCstMessageCreator*>(nullptr)));
  // With a window in place of a creator, the facade asks the layout service for the "String"
  // library before it sets the option. That is the extra record expected between the last two
  // settings.
  EXPECT_TRUE(data.SelectOption("Duplex", std::string("None"), &handler, HWND{}));
  EXPECT_EQ(handler.asked, (Log{"JobCopies=-1", "JobCopies=2147483647", "Duplex=None"}));
  // NORMAL: set through the facade's manager.
  EXPECT_EQ(data.manager.log,
            (Log{"SetOptionString JobCopies=-1", "SetOptionString JobCopies=2147483647",
                 "GetDefaultResourceDll String", "SetOptionString Duplex=None"}));
}

// An action that dims the option out or does not allow it must give false and leave the option
// unset, both with and without messages. The empty record confirms that the manager was not
// touched.
TEST(DataMgrChoiceTest, ARefusalAnswersFalse) {
  RedirectedDataMgr data;
  ChoiceCst handler;
  handler.actionKind = kCstDimOut;
  EXPECT_FALSE(data.ApplyConstraintAction("Duplex", "None", &handler, nullptr));
  EXPECT_FALSE(data.ApplyConstraintActionSilently("Duplex", "None", &handler));
  // Changed on the same handler, so the second refusal is read from the action returned now and
  // not remembered from before.
  handler.actionKind = kCstNotAllow;
  EXPECT_FALSE(data.ApplyConstraintActionSilently("Duplex", "None", &handler));
  EXPECT_TRUE(data.manager.log.empty());
}

// --- Over the sample's rules ------------------------------------------------------------

/// Answers "Duplex" and the pictures of "Staple"; records the options set.
class SampleManager : public pftest::FakeDeviceModelMgr {
 public:
  // Features other than "Duplex" fall through to the base class, so the rules see them as not
  // readable here.
  HRESULT GetOptionString(const std::string& feature, std::string& value) override {
    if (feature != "Duplex") return FakeDeviceModelMgr::GetOptionString(feature, value);
    value = "DuplexLongEdge";
    return S_OK;
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    set.push_back(feature + "=" + option);
    return S_OK;
  }
  // Replaces the list and does not append to it. A keyword other than the two bitmaps is answered
  // with its own name, which makes an unchanged pass through the facade easy to recognise.
  // Features other than "Staple" fail.
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    if (feature != "Staple") return E_FAIL;
    if (keyword == "*Bitmap:")
      values = {"tq7140res.dll", "@CM_StaplePicture"};
    else if (keyword == "*Bitmap2:")
      values = {"tq7140res.dll", "staple.bmp"};
    else
      values = {keyword};
    return S_OK;
  }
  std::vector<std::string> set;
};

// Joins the facade to a real constraint handler that works on the sample description, where the
// tests above use recorders. The handler keeps working with m_manager, so the manager is declared
// first and destroyed after it.
class DataMgrSampleTest : public vnftest::SampleDescriptionTest {
 protected:
  void SetUp() override {
    // Comes first, because the handler created next is built from the description that the base
    // fixture provides.
    SampleDescriptionTest::SetUp();
    m_handler.reset(CCstHandler::Create(&Desc(), &m_manager));
    ASSERT_NE(m_handler, nullptr);
    m_data.SetDeviceModelMgr(&m_manager);
    m_data.SetCstHandler(m_handler.get());
  }
  SampleManager m_manager;
  std::unique_ptr<ICstHandler> m_handler;
  CDataMgr m_data;
};

// Here the macro comes from the sample's own rules and not from a table in a fake: its first
// option, "staple_on.bmp", takes the place of "@CM_StaplePicture".
TEST_F(DataMgrSampleTest, AMacroPictureBecomesTheMacrosFirstOption) {
  std::vector<std::string> values;
  ASSERT_EQ(m_data.GetFeatureKeywordValue("Staple", "*Bitmap:", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"tq7140res.dll", "staple_on.bmp"}));
  // Emptied so that the next comparison covers the result of that call alone.
  values.clear();
  ASSERT_EQ(m_data.GetFeatureKeywordValue("Staple", "DefaultOption", values), S_OK);
  EXPECT_EQ(values, std::vector<std::string>{"DefaultOption"});
  // The manager has no pictures for "Duplex", and its failure comes back through the facade
  // unchanged.
  EXPECT_EQ(m_data.GetFeatureKeywordValue("Duplex", "*Bitmap:", values), E_FAIL);
}

TEST_F(DataMgrSampleTest, AConstraintPassFillsTheSolutions) {
  // The sample's start rule: its condition on the device configuration, which this
  // manager does not list, counts as met; Duplex already is long-edge.
  CFinalSolutionsInfo s;
  EXPECT_TRUE(m_data.RunConstraintPass(0, 0, "Printing", "START", s));
  // Turns the solutions into short texts, so that features, options and their order are compared
  // at once. The pass is expected to give the rule's change first and the triggering
  // "Printing=START" last.
  std::vector<std::string> changes;
  for (const auto& c : s.GetList()) changes.push_back(c.feature + "=" + c.option);
  EXPECT_EQ(changes, (std::vector<std::string>{"PagePerSheet=2", "Printing=START"}));
}

}  // namespace datamgr_test
