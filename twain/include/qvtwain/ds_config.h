// twain/include/qvtwain/ds_config.h - product identity of the data source's own files
// The folder names below the user's application data belong to the product's identity;
// they are set here, once.
#pragma once

/// "Scan.log" and "Scan.bak" live in this folder below CSIDL_APPDATA.
inline constexpr char16_t kTraceLogSubfolder[] =
    u"Tarvenic\\TV M318t for Ravelline TQ7140\\Scanner Driver";
