// tests/platform/spooler_test.cpp - printers, driver information, printer data, forms, jobs

#include "host/registry.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace spooler_test {

// Runs each test against a reset host with the sample printer installed and open in h. Tests drive
// the Win32 spooler calls through that handle and, where the effect matters, look at the host's
// own records of printers, registry values and jobs. Variable-sized answers mostly go through
// twoPass(), whose buffer owns the strings that the returned structures point to.
class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    // The cast is there because the API takes a non-const name. Without printer defaults the
    // handle is one of plain use, which is not enough to delete the printer.
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &h, nullptr));
  }
  // A test that closes h itself has to open it again before it ends, or this would close the
  // handle twice.
  void TearDown() override { ClosePrinter(h); }

  // Two-pass read: the first call gives the size, the second fills.
  template <typename Call>
  std::vector<BYTE> twoPass(Call call) {
    // The callable gets a buffer, its size and the place for the needed size. Keep the returned
    // vector alive while reading the structure in it, because its string pointers lead into the
    // same block.
    DWORD needed = 0;
    EXPECT_FALSE(call(nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buf(needed);
    EXPECT_TRUE(call(buf.data(), needed, &needed));
    return buf;
  }

  HANDLE h = nullptr;
};

TEST_F(SpoolerTest, UnknownPrinterDoesNotOpen) {
  HANDLE other = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Nope"), &other, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // The stored name differs in case, and must still be found.
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"RAVELLINE tq7140"), &other, nullptr));
  ClosePrinter(other);
}

TEST_F(SpoolerTest, DriverInfo3ListsFullPathsInOrder) {
  // Level 3 returns one fixed structure followed by the strings it points to, all within buf.
  auto buf = twoPass([&](LPBYTE b, DWORD cb, LPDWORD n) {
    return GetPrinterDriverW(h, nullptr, 3, b, cb, n);
  });
  auto* di = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
  const std::u16string folder = std::u16string(host::kDriverFolder) + u"\\";
  EXPECT_EQ(di->cVersion, 3u);
  EXPECT_EQ(std::u16string(di->pName), host::kSampleDriverName);
  EXPECT_EQ(std::u16string(di->pDriverPath), folder + u"unidrv.dll");
  EXPECT_EQ(std::u16string(di->pDataFile), folder + u"tq7140.gpd");
  EXPECT_EQ(std::u16string(di->pConfigFile), folder + u"unidrvui.dll");
  EXPECT_EQ(std::u16string(di->pHelpFile), folder + u"unidrv.hlp");
  std::vector<std::u16string> deps;
  // The files form a list of null-terminated strings closed by an empty one. The step runs after
  // the body, so deps.back() is the entry just read, and its length plus 1 skips the terminator.
  for (const WCHAR* p = di->pDependentFiles; *p != 0; p += deps.back().size() + 1)
    deps.emplace_back(p);
  // Asserted before the indexing below, which reaches up to deps[12].
  ASSERT_EQ(deps.size(), 13u);
  EXPECT_EQ(deps[0], folder + u"tq7140.vnf");
  EXPECT_EQ(deps[8], folder + u"pdrender.dll");
  EXPECT_EQ(deps[9], folder + u"tq7140.ddd");  // device data
  EXPECT_EQ(deps[11], folder + u"tq7140.ini");  // the plug-in INI
  EXPECT_EQ(deps[12], folder + u"tq7140.chm");  // the help file
  EXPECT_EQ(deps[2], folder + u"tq7140.cfg");
  EXPECT_EQ(deps[7], folder + u"tq7140.vnfm");
  // The list has to name files that are present under the host root and not merely well-formed
  // paths.
  EXPECT_TRUE(std::filesystem::exists(host::hostPath(deps[0])));  // real files
  auto one = twoPass([&](LPBYTE b, DWORD cb, LPDWORD n) {
    return GetPrinterDriverW(h, nullptr, 1, b, cb, n);
  });
  EXPECT_EQ(std::u16string(reinterpret_cast<DRIVER_INFO_1W*>(one.data())->pName),
            host::kSampleDriverName);
}

TEST_F(SpoolerTest, PrinterLevelsCarryNameAttributesAndDevmode) {
  auto l2 = twoPass([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); });
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(l2.data());
  EXPECT_EQ(std::u16string(p2->pPrinterName), host::kSamplePrinterName);
  // Masked because other attribute bits may be set as well; 0x40 is the value of the local flag.
  EXPECT_EQ(p2->Attributes & PRINTER_ATTRIBUTE_LOCAL, 0x40u);
  ASSERT_NE(p2->pDevMode, nullptr);
  // The size of the public DEVMODEW alone. The driver's private bytes follow it and are counted by
  // dmDriverExtra.
  EXPECT_EQ(p2->pDevMode->dmSize, 220);
  EXPECT_EQ(p2->pDevMode->dmDriverExtra, host::kUnidrvCorePrivateSize);
  WORD coreSize = 0;
  // Copied and not read through a cast, since a WORD at an offset in the private bytes need not be
  // aligned. The private data states its own size, which must agree with dmDriverExtra.
  std::memcpy(&coreSize, DevmodeDriverExtra(p2->pDevMode) + kUnidrvPrivateSizeOffset, 2);
  EXPECT_EQ(coreSize, host::kUnidrvCorePrivateSize);
  auto l9 = twoPass([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 9, b, cb, n); });
  // Level 9 holds the per-user DEVMODE, which is null until someone sets it, while level 2 above
  // already had the printer's own.
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_9W*>(l9.data())->pDevMode, nullptr);  // no user one
  // The structure borrows the DEVMODE inside l2, so that buffer has to live until SetPrinterW
  // returns.
  PRINTER_INFO_9W set{p2->pDevMode};
  ASSERT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&set), 0));
  // Reassigning l9 frees the earlier buffer, so pointers taken from it are no longer valid.
  l9 = twoPass([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 9, b, cb, n); });
  EXPECT_NE(reinterpret_cast<PRINTER_INFO_9W*>(l9.data())->pDevMode, nullptr);

  DWORD needed = 0, count = 0;
  // EnumPrintersW has an extra count output and so does not fit twoPass(); the two calls are
  // written out.
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count));
  std::vector<BYTE> e(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, e.data(), needed, &needed, &count));
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_4W*>(e.data())->pPrinterName),
            host::kSamplePrinterName);
}

// One combination of stored size and offered buffer size. The expected result depends on whether
// the stored bytes fit.
struct ProbeCase {
  const char* name;
  DWORD stored;     // bytes stored
  DWORD bufSize;    // size passed
  DWORD expected;   // result
};

class PrinterDataProbe : public SpoolerTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(PrinterDataProbe, AnswersByStoredAndBufferSize) {
  const auto& c = GetParam();
  std::vector<BYTE> data(c.stored, 0x5A);
  // Printer data calls return the error code directly and do not report it through GetLastError().
  ASSERT_EQ(SetPrinterDataExW(h, u"PrinterDriverData", u"Value", REG_BINARY, data.data(),
                              c.stored),
            ERROR_SUCCESS);
  std::vector<BYTE> buf(c.bufSize + 1, 0);
  // Starts at a size that no case stores, so that even the zero-byte case proves the call wrote
  // it.
  DWORD type = 0, needed = 0xFFFF;
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", u"Value", &type,
                              c.bufSize ? buf.data() : nullptr, c.bufSize, &needed),
            c.expected);
  // Reports the stored size on success and on failure alike: with 4 bytes stored and 9 offered the
  // answer is 4.
  EXPECT_EQ(needed, c.stored);
  EXPECT_EQ(type, REG_BINARY);
}

// Zero stored bytes fit into a zero-sized buffer, so that probe succeeds, while 4 stored bytes
// with a buffer of 0 or 3 give ERROR_MORE_DATA.
const ProbeCase kProbeCases[] = {
    {"ZeroByteProbeSucceeds", 0, 0, ERROR_SUCCESS},
    {"ProbeOfDataIsMoreData", 4, 0, ERROR_MORE_DATA},
    {"SmallBufferIsMoreData", 4, 3, ERROR_MORE_DATA},
    {"ExactBufferReads", 4, 4, ERROR_SUCCESS},
    {"LargerBufferReads", 4, 9, ERROR_SUCCESS},
};
TEST_F(SpoolerTest, AddPrinterTakesAnInstalledDriverAndDeletePrinterNeedsDeleteAccess) {
  const std::u16string second = u"Ravelline TQ7140 (Copy 1)";
  // The structure borrows the strings passed in, so they must outlive it. That holds for the
  // literals and for second, which lives to the end of the test.
  auto info2 = [&](LPCWSTR name, LPCWSTR port, LPCWSTR driver, LPCWSTR processor) {
    PRINTER_INFO_2W i{};
    i.pPrinterName = const_cast<LPWSTR>(name);
    i.pPortName = const_cast<LPWSTR>(port);
    i.pDriverName = const_cast<LPWSTR>(driver);
    i.pPrintProcessor = const_cast<LPWSTR>(processor);
    i.pComment = const_cast<LPWSTR>(u"second queue");
    return i;
  };
  struct Refused {
    PRINTER_INFO_2W info;
    DWORD level;
    DWORD error;
  };
  // Each row spoils one thing: the level, the port, the print processor, a name already taken in
  // another case, or the driver name.
  const Refused refused[] = {
      {info2(second.c_str(), u"LPT2:", host::kSampleDriverName, u"winprint"), 1,
       ERROR_INVALID_LEVEL},
      {info2(second.c_str(), nullptr, host::kSampleDriverName, u"winprint"), 2,
       ERROR_INVALID_PARAMETER},
      {info2(second.c_str(), u"LPT2:", host::kSampleDriverName, u""), 2, ERROR_INVALID_PARAMETER},
      {info2(u"RAVELLINE TQ7140", u"LPT2:", host::kSampleDriverName, u"winprint"), 2,
       ERROR_PRINTER_ALREADY_EXISTS},
      {info2(second.c_str(), u"LPT2:", u"No Such Driver", u"winprint"), 2,
       ERROR_UNKNOWN_PRINTER_DRIVER},
  };
  for (const Refused& r : refused) {
    // The API takes a non-const pointer and the table is const, so each call gets a copy. Its
    // strings are still the shared ones.
    PRINTER_INFO_2W copy = r.info;
    EXPECT_EQ(AddPrinterW(nullptr, r.level, reinterpret_cast<LPBYTE>(&copy)), nullptr);
    EXPECT_EQ(GetLastError(), r.error);
  }

  PRINTER_INFO_2W good = info2(second.c_str(), u"LPT2:", host::kSampleDriverName, u"winprint");
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&good));
  ASSERT_NE(added, nullptr);
  auto setup = host::printer(second);
  ASSERT_TRUE(setup);
  // The host's record has to carry the port and comment from the structure, while the file list
  // comes from the installed driver.
  EXPECT_EQ(setup->portName, u"LPT2:");
  EXPECT_EQ(setup->comment, u"second queue");
  EXPECT_EQ(setup->dependentFiles, host::printer(host::kSamplePrinterName)->dependentFiles)
      << "the driver's files, as the sample's printer has them";
  // Attributes merely lends a DWORD, which is 0 from the {} initialiser. What matters is that a
  // value exists, so that its removal can be checked later.
  ASSERT_EQ(SetPrinterDataExW(added, u"PrinterDriverData", u"Kept", REG_DWORD,
                              reinterpret_cast<LPBYTE>(&good.Attributes), sizeof(DWORD)),
            ERROR_SUCCESS);

  // Through a handle of plain use the printer stays.
  HANDLE use = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(second.c_str()), &use, nullptr));
  EXPECT_FALSE(DeletePrinter(use));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ClosePrinter(use);
  // The handle from AddPrinterW carries delete access, unlike the one opened above without
  // defaults.
  EXPECT_TRUE(DeletePrinter(added));
  // Deleting the printer does not close the handle, which must still be closable afterwards.
  EXPECT_TRUE(ClosePrinter(added));
  EXPECT_FALSE(host::printer(second));
  // Looked up in the registry directly, as no spooler handle to the deleted printer can be opened
  // any more.
  EXPECT_FALSE(host::regValue(HKEY_LOCAL_MACHINE,
                              host::printerKeyPath(second) + u"\\PrinterDriverData", u"Kept"))
      << "its printer data went with it";
  // The driver stays installed: the name can be added again.
  added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&good));
  EXPECT_NE(added, nullptr);
  ClosePrinter(added);
}

INSTANTIATE_TEST_SUITE_P(Probes, PrinterDataProbe, ::testing::ValuesIn(kProbeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpoolerTest, PrinterDataLivesInSubKeysAndEnumerates) {
  DWORD v = 7;
  ASSERT_EQ(SetPrinterDataExW(h, u"PrinterDriverData\\DriverSettings", u"N", REG_DWORD,
                              reinterpret_cast<BYTE*>(&v), 4),
            ERROR_SUCCESS);
  const char16_t text[] = u"abc";
  // The 8 bytes are three characters and the terminator at 2 bytes each.
  ASSERT_EQ(SetPrinterDataExW(h, u"PrinterDriverData\\DriverSettings", u"S", REG_SZ,
                              reinterpret_cast<const BYTE*>(text), 8),
            ERROR_SUCCESS);
  auto key = host::printerKeyPath(host::kSamplePrinterName) + u"\\PrinterDriverData\\DriverSettings";
  // Shows that printer data and the registry are two views of one store: the value set by the
  // spooler call is readable under the printer's key.
  EXPECT_TRUE(host::regValue(HKEY_LOCAL_MACHINE, key, u"N"));
  DWORD needed = 0, count = 0;
  // The probe without a buffer returns ERROR_MORE_DATA as its result, where the form and printer
  // calls return FALSE and set ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(EnumPrinterDataExW(h, u"PrinterDriverData\\DriverSettings", nullptr, 0, &needed,
                               &count),
            ERROR_MORE_DATA);
  std::vector<BYTE> buf(needed);
  ASSERT_EQ(EnumPrinterDataExW(h, u"PrinterDriverData\\DriverSettings", buf.data(), needed,
                               &needed, &count),
            ERROR_SUCCESS);
  ASSERT_EQ(count, 2u);
  auto* vals = reinterpret_cast<PRINTER_ENUM_VALUESW*>(buf.data());
  EXPECT_EQ(std::u16string(vals[0].pValueName), u"N");
  // Counted in bytes with the terminator: one character plus the null makes 4.
  EXPECT_EQ(vals[0].cbValueName, 4u);
  EXPECT_EQ(vals[1].dwType, REG_SZ);
  EXPECT_EQ(vals[1].cbData, 8u);
  EXPECT_EQ(DeletePrinterDataExW(h, u"PrinterDriverData\\DriverSettings", u"N"), ERROR_SUCCESS);
  // The second delete of the same value must fail, which proves that the first one removed it.
  EXPECT_EQ(DeletePrinterDataExW(h, u"PrinterDriverData\\DriverSettings", u"N"),
            ERROR_FILE_NOT_FOUND);
  DWORD type = 0;
  // A missing value has to be told apart from a value that is merely larger than the empty buffer,
  // which would give ERROR_MORE_DATA.
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", u"Missing", &type, nullptr, 0, &needed),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(SpoolerTest, PredefinedFormsComeFirstInPaperOrder) {
  const auto& pre = host::predefinedForms();
  // Checked first because the rows below index this list by paper number.
  ASSERT_EQ(pre.size(), 118u);
  struct Row {
    int paper;
    const char16_t* name;
    LONG cx, cy;
  };
  // Sizes are in thousandths of a millimetre: A4 is 210 mm wide and gives 210000, Letter is 8.5
  // inches at 25400 each and gives 215900.
  const Row rows[] = {{DMPAPER_LETTER, u"Letter", 215900, 279400},
                      {DMPAPER_A3, u"A3", 297000, 420000},
                      {DMPAPER_A4, u"A4", 210000, 297000},
                      {DMPAPER_LEGAL, u"Legal", 215900, 355600},
                      {DMPAPER_ENV_DL, u"Envelope DL", 110000, 220000},
                      {DMPAPER_A6, u"A6", 105000, 148000},
                      {DMPAPER_PENV_10_ROTATED, u"PRC Envelope #10 Rotated", 458000, 324000}};
  for (const auto& r : rows) {
    // Paper numbers start at 1 and the list at 0, so A4, paper 9, is entry 8.
    const auto& f = pre[r.paper - 1];
    EXPECT_EQ(f.name, r.name);
    EXPECT_EQ(f.size.cx, r.cx) << host::toUtf8(r.name);
    EXPECT_EQ(f.size.cy, r.cy) << host::toUtf8(r.name);
    EXPECT_EQ(f.flags, FORM_BUILTIN);
  }
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumFormsW(h, 1, buf.data(), needed, &needed, &count));
  ASSERT_EQ(count, 119u);  // with the driver's printer form
  auto* forms = reinterpret_cast<FORM_INFO_1W*>(buf.data());
  // The same order must survive the enumeration, so A4 is entry 8 here as well.
  EXPECT_EQ(std::u16string(forms[8].pName), u"A4");
  EXPECT_EQ(forms[8].ImageableArea.right, 210000);
  // The 118 predefined forms take entries 0 to 117, which puts the driver's own form last at 118.
  EXPECT_EQ(std::u16string(forms[118].pName), u"TQ Postcard");
  EXPECT_EQ(forms[118].Flags, FORM_PRINTER);
}

// The forms-database probe: add a test form, change it, delete it.
struct AccessCase {
  const char* name;
  host::FormAccess access;
  bool add, set, del;
};

// Runs the same add, change and delete sequence once for each access level.
class FormAccessTest : public SpoolerTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(FormAccessTest, AnswersEachLevel) {
  const auto& c = GetParam();
  // Set after SetUp() has opened the printer, so the level has to take effect on a handle that is
  // already open.
  host::setFormAccess(c.access);
  FORM_INFO_1W f{FORM_USER, const_cast<LPWSTR>(u"FormForTryDBAccess"), {210000, 297000},
                 {0, 0, 210000, 297000}};
  // A BOOL is an integer, so it is compared with 0 first to give a true bool for the match with
  // the expected value.
  EXPECT_EQ(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&f)) != 0, c.add);
  // The page grows by 2 mm each way while the imageable area stays, which keeps that area inside
  // the page.
  f.Size = {212000, 299000};
  EXPECT_EQ(SetFormW(h, f.pName, 1, reinterpret_cast<LPBYTE>(&f)) != 0, c.set);
  // In each row deleting is allowed exactly when adding is, so a form that was added does not
  // remain.
  EXPECT_EQ(DeleteFormW(h, f.pName) != 0, c.del);
  DWORD needed = 0;
  EXPECT_FALSE(GetFormW(h, f.pName, 1, nullptr, 0, &needed));  // nothing left behind
  // An unknown form must be reported as such and not as a buffer that is too small, although the
  // call passes none.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_NAME);
}

// The middle level is the telling one: a form can be added and deleted there but not changed.
const AccessCase kAccessCases[] = {
    {"ReadOnly", host::FormAccess::ReadOnly, false, false, false},
    {"AddDelete", host::FormAccess::AddDelete, true, false, true},
    {"Full", host::FormAccess::Full, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(Levels, FormAccessTest, ::testing::ValuesIn(kAccessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpoolerTest, FormsRefuseDuplicatesAndBuiltinChanges) {
  // Differs from the predefined A4 in case alone, so accepting it would mean that form names are
  // compared by case.
  FORM_INFO_1W f{FORM_USER, const_cast<LPWSTR>(u"a4"), {1000, 1000}, {0, 0, 1000, 1000}};
  EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&f)));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_FALSE(DeleteFormW(h, const_cast<LPWSTR>(u"A4")));
  // Built-in forms are fixed: changing one is refused just as deleting one is.
  EXPECT_FALSE(SetFormW(h, const_cast<LPWSTR>(u"Letter"), 1, reinterpret_cast<LPBYTE>(&f)));
  auto buf = twoPass([&](LPBYTE b, DWORD cb, LPDWORD n) {
    return GetFormW(h, const_cast<LPWSTR>(u"tq postcard"), 1, b, cb, n);
  });
  // The driver's form is found in lower case too, and its height is 148 mm.
  EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(buf.data())->Size.cy, 148000);
}

TEST_F(SpoolerTest, JobKeepsItsBytesAndPages) {
  // Both names are set before the document starts, because the job takes them over at that moment.
  host::setUserName(u"mirela");
  host::setComputerName(u"DESK42");
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Report"), nullptr, const_cast<LPWSTR>(u"RAW")};
  DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(id, 0u);
  // The job names who submitted it, not who asks later.
  host::setUserName(u"other");
  host::setComputerName(u"ELSEWHERE");
  ASSERT_TRUE(StartPagePrinter(h));
  DWORD written = 0;
  // 13 bytes are sent: the escape, the 8 characters up to X, and the 4 of @PJL. The terminator of
  // the array is not part of the job.
  char part1[] = "\x1b%-12345X@PJL";
  ASSERT_TRUE(WritePrinter(h, part1, 13, &written));
  EXPECT_EQ(written, 13u);
  // A second, one-byte write must be appended, which makes 13 + 1 = 14 bytes in total.
  ASSERT_TRUE(WritePrinter(h, part1, 1, &written));
  ASSERT_TRUE(EndPagePrinter(h));

  // The job is read while it is still open, so its data has to be available before EndDocPrinter.
  auto j1 = twoPass([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetJobW(h, id, 1, b, cb, n); });
  auto* info = reinterpret_cast<JOB_INFO_1W*>(j1.data());
  EXPECT_EQ(std::u16string(info->pDocument), u"Report");
  EXPECT_EQ(std::u16string(info->pUserName), u"mirela");
  // The machine name is reported with two leading backslashes, although it was set without them.
  EXPECT_EQ(std::u16string(info->pMachineName), u"\\\\DESK42");
  EXPECT_EQ(info->TotalPages, 1u);
  // A shallow copy: its strings still point into j1, which therefore has to live until SetJobW is
  // done.
  JOB_INFO_1W change = *info;
  change.pDocument = const_cast<LPWSTR>(u"Renamed");
  change.Priority = 5;
  ASSERT_TRUE(SetJobW(h, id, 1, reinterpret_cast<LPBYTE>(&change), 0));
  auto j2 = twoPass([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetJobW(h, id, 2, b, cb, n); });
  const auto* info2 = reinterpret_cast<JOB_INFO_2W*>(j2.data());
  EXPECT_EQ(std::u16string(info2->pDocument), u"Renamed");
  // The changed document name must not disturb the submitter, nor may the names set since then
  // show up here.
  EXPECT_EQ(std::u16string(info2->pUserName), u"mirela");
  EXPECT_EQ(std::u16string(info2->pNotifyName), u"mirela");
  EXPECT_EQ(std::u16string(info2->pMachineName), u"\\\\DESK42");
  EXPECT_EQ(reinterpret_cast<JOB_INFO_2W*>(j2.data())->Size, 14u);
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_FALSE(WritePrinter(h, part1, 1, &written));  // no job open

  auto jobs = host::jobs(host::kSamplePrinterName);
  ASSERT_EQ(jobs.size(), 1u);
  // Ending the document keeps the job on record, so its contents can be checked afterwards.
  EXPECT_EQ(jobs[0].bytes.size(), 14u);
  EXPECT_EQ(jobs[0].bytes[0], 0x1b);
  EXPECT_EQ(jobs[0].pages, 1u);
  EXPECT_TRUE(jobs[0].ended);
  EXPECT_FALSE(jobs[0].aborted);
}

TEST_F(SpoolerTest, AbortedJobIsMarked) {
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Gone"), nullptr, nullptr};
  ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  char b = 'x';
  DWORD written = 0;
  WritePrinter(h, &b, 1, &written);
  // Aborting marks the job and leaves it in the list with the byte already written.
  ASSERT_TRUE(AbortPrinter(h));
  auto jobs = host::jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].aborted);
  EXPECT_EQ(jobs[0].bytes.size(), 1u);
}

// In a kept root the spooler keeps its printers' data on disk: a later process (here the
// registry without the printer's key and the printer added again) reads what was written
// and not what was deleted; a deleted printer leaves nothing for the next one.
TEST_F(SpoolerTest, PrinterDataOutlivesTheProcessInAKeptRoot) {
  // A path on the emulated drive. hostPath() maps it below the current root, so the same constant
  // means a different file once the root is switched.
  const char16_t kStore[] = u"C:\\Windows\\System32\\spool\\printerdata.qvreg";
  const BYTE value[] = {0x01, 0x00, 0xff};
  // Checked only when the run does not itself use a kept root, since the store may exist in that
  // case.
  if (!host::rootKept()) {
    ASSERT_EQ(SetPrinterDataExW(h, u"NonDev", u"V", REG_BINARY, value, 3), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(host::hostPath(kStore)));  // removed at exit anyway
  }
  // Closed before the reset below, which rebuilds the host state that this handle belongs to.
  ClosePrinter(h);
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto kept =
      std::filesystem::temp_directory_path() / ("qvkept-" + std::to_string(::getpid()));
  host::setRootDir(kept);
  // The reset follows the change of root, so the state is built anew for the new location.
  host::resetAll();
  ASSERT_TRUE(host::rootKept());
  host::installSampleDevice();
  const std::u16string key = host::printerKeyPath(host::kSamplePrinterName);
  // Full access is needed for DeletePrinter further down; a handle opened without defaults would
  // be refused.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // Stands in for a new process. With the printer and its registry key gone, any value found after
  // the printer is added again must have come from the store on disk. It overwrites h, so the
  // caller closes the old handle first.
  auto reopen = [&] {
    host::removePrinter(host::kSamplePrinterName);
    SHDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
    host::addSamplePrinter();
    return OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &h, &all);
  };
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &h, &all));
  ASSERT_EQ(SetPrinterDataExW(h, u"NonDev", u"V", REG_BINARY, value, 3), ERROR_SUCCESS);
  ASSERT_EQ(SetPrinterDataExW(h, u"PrinterDriverData", u"Gone", REG_BINARY, value, 1),
            ERROR_SUCCESS);
  // Written and then deleted, so that the later check can tell whether the deletion reached the
  // disk too.
  ASSERT_EQ(DeletePrinterDataExW(h, u"PrinterDriverData", u"Gone"), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::exists(host::hostPath(kStore)));
  ClosePrinter(h);

  ASSERT_TRUE(reopen());
  BYTE read[8] = {};
  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataExW(h, u"NonDev", u"V", &type, read, sizeof read, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  // Compares the number of bytes reported as well as their values: 3 bytes, including the zero in
  // the middle.
  EXPECT_EQ(std::vector<BYTE>(read, read + needed), std::vector<BYTE>(value, value + 3));
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", u"Gone", &type, read, sizeof read, &needed),
            ERROR_FILE_NOT_FOUND);
  // What this process holds already is not replaced by the store.
  host::setRegValue(HKEY_LOCAL_MACHINE, key + u"\\NonDev", u"V", REG_BINARY, {0x07});
  host::addSamplePrinter();
  EXPECT_EQ(host::regValue(HKEY_LOCAL_MACHINE, key + u"\\NonDev", u"V")->data,
            std::vector<uint8_t>{0x07});

  // Deleting has to clear the stored data too, or the reopened printer would find V again.
  ASSERT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  ASSERT_TRUE(reopen());
  EXPECT_EQ(GetPrinterDataExW(h, u"NonDev", u"V", &type, read, sizeof read, &needed),
            ERROR_FILE_NOT_FOUND);

  // The way back mirrors the start: close the handle, return to the default root, reset, and then
  // remove the folder that is no longer in use.
  ClosePrinter(h);
  host::setRootDir({});
  host::resetAll();
  std::error_code ec;
  // The error-code overload is used so that a failed cleanup does not throw and fail the test.
  std::filesystem::remove_all(kept, ec);
  host::installSampleDevice();
  // TearDown() closes h, so it must hold an open handle again by the end of the test.
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &h, nullptr));
}

// Needs no open printer handle, so it does without the fixture and resets the host itself.
TEST(SampleDeviceTest, AddSamplePrinterKeepsTheInstalledFiles) {
  host::resetAll();
  host::installSampleDevice();
  const auto cfg = host::hostPath(std::u16string(host::kDriverFolder) + u"\\tq7140.cfg");
  // The changed text is a marker: if adding the printer installed the files again, it would be
  // overwritten. The temporary stream closes at the end of the statement, so the text is on disk
  // before the next step.
  std::ofstream(cfg, std::ios::trunc) << "changed";
  host::removePrinter(host::kSamplePrinterName);
  // Adds the printer under the same name but with the other core driver, so the driver name below
  // shows that the record really is new.
  EXPECT_EQ(host::addSamplePrinter(host::CoreDriver::PScript5), host::kSamplePrinterName);
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->driverName, host::kSamplePsDriverName);
  std::string text;
  std::getline(std::ifstream(cfg), text);
  EXPECT_EQ(text, "changed");
}

}  // namespace spooler_test
