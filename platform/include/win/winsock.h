// platform/include/win/winsock.h - network-name types of the socket library "Ws2_32"
// The functions are reached through the module table (LoadLibraryW(u"Ws2_32") and
// GetProcAddress), as the system does; these are their types and the structures in the
// platform's layouts. Names and addresses come from a list the host scripts: no traffic
// leaves the process.
#pragma once

#include "win/types.h"

inline constexpr int AF_UNSPEC = 0;
inline constexpr int AF_INET = 2;
inline constexpr int AF_INET6 = 23;
inline constexpr int AI_PASSIVE = 0x01;
inline constexpr int AI_CANONNAME = 0x02;
inline constexpr int AI_NUMERICHOST = 0x04;
inline constexpr int NI_NUMERICHOST = 0x02;
inline constexpr int NI_NAMEREQD = 0x04;
inline constexpr int NI_MAXHOST = 1025;
inline constexpr int SOCKET_ERROR = -1;
inline constexpr ULONG INADDR_NONE = 0xFFFFFFFFu;

inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSASYSNOTREADY = 10091;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSANO_DATA = 11004;
inline constexpr int EAI_NONAME = WSAHOST_NOT_FOUND;
inline constexpr int EAI_FAMILY = WSAEAFNOSUPPORT;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[257];
  char szSystemStatus[129];
};
using LPWSADATA = WSADATA*;

struct in_addr {
  union {
    struct {
      UCHAR s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    ULONG S_addr;  ///< network byte order
  } S_un;
};

struct in6_addr {
  union {
    UCHAR Byte[16];
    USHORT Word[8];
  } u;
};

struct sockaddr {
  USHORT sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  short sin_family;
  USHORT sin_port;
  in_addr sin_addr;
  char sin_zero[8];
};

struct sockaddr_in6 {
  short sin6_family;
  USHORT sin6_port;
  ULONG sin6_flowinfo;
  in6_addr sin6_addr;
  ULONG sin6_scope_id;
};
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr_in6) == 28, "socket address layouts");

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;  ///< null-ended list of h_length-byte addresses
};

/// The platform's ADDRINFOA: the canonical name comes before the address.
struct addrinfo {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  size_t ai_addrlen;
  char* ai_canonname;
  sockaddr* ai_addr;
  addrinfo* ai_next;
};
using ADDRINFOA = addrinfo;
using PADDRINFOA = addrinfo*;

// Entry points of "Ws2_32", by the names GetProcAddress takes.
using LPFN_WSASTARTUP = int (*)(WORD wVersionRequested, LPWSADATA lpWSAData);
using LPFN_WSACLEANUP = int (*)();
using LPFN_WSAGETLASTERROR = int (*)();
using LPFN_GETHOSTNAME = int (*)(char* name, int namelen);
using LPFN_GETHOSTBYNAME = hostent* (*)(const char* name);
using LPFN_INET_NTOA = char* (*)(in_addr in);
using LPFN_INET_ADDR = ULONG (*)(const char* cp);
using LPFN_GETADDRINFO = int (*)(const char* pNodeName, const char* pServiceName,
                                 const addrinfo* pHints, addrinfo** ppResult);
using LPFN_GETNAMEINFO = int (*)(const sockaddr* pSockaddr, int SockaddrLength, char* pNodeBuffer,
                                 DWORD NodeBufferSize, char* pServiceBuffer,
                                 DWORD ServiceBufferSize, int Flags);
using LPFN_FREEADDRINFO = void (*)(addrinfo* pAddrInfo);
