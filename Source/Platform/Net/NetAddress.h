// Socket addresses and error words of the network layer: numeric addresses from text, a name
// lookup, the text of a socket address and the words for an error code. Depends on POSIX
// sockets and getaddrinfo.
#pragma once

#include <sys/socket.h>

#include <string>

namespace Platform {

// "No Error" for 0, otherwise the system's words for the error number.
std::string SocketErrorText(int error);

// A numeric IPv4 or IPv6 address and a port number as a socket address; no name is looked up.
bool NumericSocketAddress(const std::string& address, const std::string& port,
                          sockaddr_storage& socketAddress, socklen_t& length);

// The numeric text of a host name's first address, IPv4 before IPv6; answers 0 or the
// lookup's error code. Names other than numeric ones may wait for the system's resolver.
int LookupHost(const std::string& host, std::string& numericAddress);
// The resolver's words for an error code of LookupHost.
std::string LookupErrorText(int error);

// "address:port", IPv6 addresses in brackets.
std::string SocketAddressText(const sockaddr* socketAddress, socklen_t length);

}  // namespace Platform
