// platform/include/host/winsock.h - the scripted network of "Ws2_32"
// What the socket library answers: the host name, its addresses in order, and failures
// to play. resetAll() returns to the default script.
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <string>
#include <vector>

namespace host {

struct NetworkScript {
  std::string hostName = "qvhost";
  /// Addresses of the host in order, as text: "192.0.2.10", "fe80::1", ...
  std::vector<std::string> addresses = {"192.0.2.10", "2001:db8::10"};
  int startupError = 0;          ///< what WSAStartup answers (0: success)
  WORD grantedVersion = 0x0202;  ///< the version WSAStartup grants
  bool hostNameFails = false;    ///< gethostname answers SOCKET_ERROR
  bool lookupFails = false;      ///< gethostbyname answers null
  bool addrInfoFails = false;    ///< getaddrinfo answers WSAHOST_NOT_FOUND
  bool nameInfoFails = false;    ///< getnameinfo answers WSAHOST_NOT_FOUND
};

void setNetwork(NetworkScript script);
NetworkScript network();
/// Start-ups not yet cleaned up.
int wsaStartupsOutstanding();

}  // namespace host
