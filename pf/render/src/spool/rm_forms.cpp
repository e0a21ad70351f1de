// pf/render/src/spool/rm_forms.cpp - look-ups in the spooler's forms database

#include "qvrender/rm_spool.h"

#include "qvrender/rm_memory.h"
#include "win/error.h"
#include "win/text.h"

#include <cstring>

// Looks up printer forms by name or 1-based index in the spooler's database and returns their
// names, sizes or flags. Each look-up asks EnumFormsW or GetFormW for the size first, then fills a
// block of that size. Index look-ups go through RmWithForm, which enumerates afresh, hands one
// entry to a callback and frees the block, so a callback must copy what it keeps. Blocks handed
// back through out pointers belong to the caller, who has to free them.
int RmEnumForms(HANDLE printer, FORM_INFO_1W** forms, DWORD* needed, DWORD* count) {
  if (forms == nullptr || needed == nullptr || count == nullptr) return kRmFormBadArgs;
  *forms = nullptr;
  *needed = 0;
  *count = 0;
  DWORD bytes = 0, n = 0;
  // With no buffer, only a failure with ERROR_INSUFFICIENT_BUFFER and a non-zero size means there
  // are forms to fetch; success means an empty list.
  if (EnumFormsW(printer, 1, nullptr, 0, &bytes, &n) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0)
    return kRmFormNoForms;
  auto* block = static_cast<FORM_INFO_1W*>(RmAlloc(bytes));
  if (block == nullptr) return kRmFormBadArgs;
  if (!EnumFormsW(printer, 1, reinterpret_cast<LPBYTE>(block), bytes, &bytes, &n)) {
    RmFree(block);
    return kRmFormNoForms;
  }
  *forms = block;
  *needed = bytes;
  *count = n;
  return kRmFormOk;
}

int RmGetFormByName(HANDLE printer, LPCWSTR name, FORM_INFO_1W** form) {
  if (name == nullptr || form == nullptr) return kRmFormBadArgs;
  *form = nullptr;
  DWORD bytes = 0;
  LPWSTR formName = const_cast<LPWSTR>(name);
  if (GetFormW(printer, formName, 1, nullptr, 0, &bytes)) return kRmFormNoForms;
  // Any error other than a short buffer, whatever its cause, is reported as an unknown name.
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return kRmFormNotFound;
  if (bytes == 0) return kRmFormNoForms;
  auto* block = static_cast<FORM_INFO_1W*>(RmAlloc(bytes));
  if (block == nullptr) return kRmFormBadArgs;
  if (!GetFormW(printer, formName, 1, reinterpret_cast<LPBYTE>(block), bytes, &bytes)) {
    RmFree(block);
    return kRmFormNoForms;
  }
  *form = block;
  return kRmFormOk;
}

// Form \p index (1-based) of a fresh enumeration, handed to \p use.
template <class Use>
static int RmWithForm(HANDLE printer, DWORD index, Use use) {
  if (index == 0) return kRmFormBadArgs;
  FORM_INFO_1W* forms = nullptr;
  DWORD needed = 0, count = 0;
  int r = RmEnumForms(printer, &forms, &needed, &count);
  if (r != kRmFormOk) return r;
  // With 3 forms, index 3 reads forms[2] and index 4 gives kRmFormNotFound.
  r = index > count ? kRmFormNotFound : use(forms[index - 1]);
  RmFree(forms);
  return r;
}

int RmGetFormByIndex(HANDLE printer, DWORD index, RmFormRecord** record) {
  if (record == nullptr) return kRmFormBadArgs;
  *record = nullptr;
  return RmWithForm(printer, index, [&](const FORM_INFO_1W& f) {
    size_t chars = f.pName != nullptr ? wcslen(f.pName) + 1 : 1;
    // One block holds the record and, right behind it, the name, so one free releases both; "A4"
    // adds 3 characters, 6 bytes.
    auto* r = static_cast<RmFormRecord*>(RmAlloc(sizeof(RmFormRecord) + chars * sizeof(WCHAR)));
    if (r == nullptr) return kRmFormBadArgs;
    r->form = f;
    r->name = reinterpret_cast<LPWSTR>(r + 1);
    if (f.pName != nullptr) std::memcpy(r->name, f.pName, chars * sizeof(WCHAR));
    // The pointer copied with the form still refers to the enumeration, which RmWithForm frees
    // once this callback returns.
    r->form.pName = r->name;
    *record = r;
    return kRmFormOk;
  });
}

int RmGetFormName(HANDLE printer, DWORD index, LPWSTR* name) {
  if (name == nullptr) return kRmFormBadArgs;
  *name = nullptr;
  return RmWithForm(printer, index, [&](const FORM_INFO_1W& f) {
    *name = RmDuplicateText(f.pName != nullptr ? f.pName : u"");
    return *name != nullptr ? kRmFormOk : kRmFormBadArgs;
  });
}

bool RmIsBuiltinForm(HANDLE printer, DWORD index) {
  bool builtin = false;
  // The result code is dropped, so a bad index or a failed enumeration reads as not built in.
  RmWithForm(printer, index, [&](const FORM_INFO_1W& f) {
    builtin = (f.Flags & FORM_BUILTIN) != 0;
    return kRmFormOk;
  });
  return builtin;
}

// Thousandths of a millimetre to tenths, rounded.
static WORD RmTenthsOfMm(LONG v) { return static_cast<WORD>((v + 50) / 100); }

static void RmFillFormSize(const FORM_INFO_1W& f, RmFormSize* size) {
  size->width = RmTenthsOfMm(f.Size.cx);
  size->height = RmTenthsOfMm(f.Size.cy);
  size->left = RmTenthsOfMm(f.ImageableArea.left);
  size->top = RmTenthsOfMm(f.ImageableArea.top);
  size->right = RmTenthsOfMm(f.ImageableArea.right);
  size->bottom = RmTenthsOfMm(f.ImageableArea.bottom);
  // Keeps at most 31 characters and a terminator; longer names are cut.
  lstrcpynW(size->name, f.pName != nullptr ? f.pName : u"", 32);
}

int RmGetFormSize(HANDLE printer, LPCWSTR name, DWORD index, RmFormSize* size) {
  if (size == nullptr) return kRmFormBadArgs;
  // A non-null name takes precedence, and index is then ignored.
  if (name != nullptr) {
    FORM_INFO_1W* form = nullptr;
    int r = RmGetFormByName(printer, name, &form);
    if (r != kRmFormOk) return r;
    RmFillFormSize(*form, size);
    RmFree(form);
    return kRmFormOk;
  }
  return RmWithForm(printer, index, [&](const FORM_INFO_1W& f) {
    RmFillFormSize(f, size);
    return kRmFormOk;
  });
}
