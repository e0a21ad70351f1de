// platform/include/win/rpc.h - UUIDs
#pragma once

#include "win/types.h"

using RPC_STATUS = LONG;
using UUID = GUID;
using RPC_WSTR = WCHAR*;

inline constexpr RPC_STATUS RPC_S_OK = 0;
inline constexpr RPC_STATUS RPC_S_OUT_OF_MEMORY = 14;
inline constexpr RPC_STATUS RPC_S_INVALID_STRING_UUID = 1705;
inline constexpr RPC_STATUS RPC_S_UUID_NO_ADDRESS = 1739;
inline constexpr RPC_STATUS RPC_S_UUID_LOCAL_ONLY = 1824;

/// A random (version 4) UUID; the host can queue fixed ones and a status.
RPC_STATUS UuidCreate(UUID* uuid);
/// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case, freed with RpcStringFreeW.
RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* text);
RPC_STATUS UuidFromStringW(RPC_WSTR text, UUID* uuid);
/// Frees the text and sets *\p text to null.
RPC_STATUS RpcStringFreeW(RPC_WSTR* text);
