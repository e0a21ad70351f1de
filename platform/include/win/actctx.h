// platform/include/win/actctx.h - activation contexts
// A context is made from a manifest: a manifest file, or a manifest resource (type 24) of
// a library. Each thread keeps a stack of activated contexts; a cookie names one
// activation, and only the innermost may be deactivated.
#pragma once

#include "win/types.h"

struct ACTCTXW {
  ULONG cbSize;
  DWORD dwFlags;
  LPCWSTR lpSource;
  USHORT wProcessorArchitecture;
  LANGID wLangId;
  LPCWSTR lpAssemblyDirectory;
  LPCWSTR lpResourceName;
  LPCWSTR lpApplicationName;
  HMODULE hModule;
};
using PACTCTXW = ACTCTXW*;
using PCACTCTXW = const ACTCTXW*;

inline constexpr DWORD ACTCTX_FLAG_PROCESSOR_ARCHITECTURE_VALID = 0x001;
inline constexpr DWORD ACTCTX_FLAG_LANGID_VALID = 0x002;
inline constexpr DWORD ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID = 0x004;
inline constexpr DWORD ACTCTX_FLAG_RESOURCE_NAME_VALID = 0x008;
inline constexpr DWORD ACTCTX_FLAG_SET_PROCESS_DEFAULT = 0x010;
inline constexpr DWORD ACTCTX_FLAG_APPLICATION_NAME_VALID = 0x020;
inline constexpr DWORD ACTCTX_FLAG_HMODULE_VALID = 0x080;

inline constexpr ULONG_PTR CREATEPROCESS_MANIFEST_RESOURCE_ID = 1;
inline constexpr ULONG_PTR ISOLATIONAWARE_MANIFEST_RESOURCE_ID = 2;

/// A context from the manifest file \p pActCtx->lpSource, or with
/// ACTCTX_FLAG_RESOURCE_NAME_VALID from the manifest resource lpResourceName of that library
/// (of hModule with ACTCTX_FLAG_HMODULE_VALID). INVALID_HANDLE_VALUE when there is none
/// (ERROR_RESOURCE_TYPE_NOT_FOUND / ..._NAME_NOT_FOUND, ERROR_FILE_NOT_FOUND) or the record
/// is refused (ERROR_INVALID_PARAMETER).
HANDLE CreateActCtxW(PCACTCTXW pActCtx);
void AddRefActCtx(HANDLE hActCtx);
void ReleaseActCtx(HANDLE hActCtx);
/// Pushes \p hActCtx (null: no context) on the calling thread's stack.
BOOL ActivateActCtx(HANDLE hActCtx, ULONG_PTR* lpCookie);
/// Pops the activation \p ulCookie; one that is not the innermost is refused with
/// ERROR_SXS_INVALID_DEACTIVATION and the stack stays as it was.
BOOL DeactivateActCtx(DWORD dwFlags, ULONG_PTR ulCookie);
/// The innermost active context (a reference the caller releases), null when none.
BOOL GetCurrentActCtx(HANDLE* lphActCtx);
