// Address text and lookups with getaddrinfo and getnameinfo.
#include "Platform/Net/NetAddress.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Platform {

std::string SocketErrorText(int error) {
  if (error == 0) return "No Error";
  return std::generic_category().message(error);
}

bool NumericSocketAddress(const std::string& address, const std::string& port,
                          sockaddr_storage& socketAddress, socklen_t& length) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // These flags make a host or service name fail at once instead of waiting for a resolver.
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.c_str(), port.c_str(), &hints, &found) != 0 || !found) return false;
  // sockaddr_storage has room for either family; length tells the caller how much of it is used.
  // The copy must come before the list is freed.
  std::memcpy(&socketAddress, found->ai_addr, found->ai_addrlen);
  length = found->ai_addrlen;
  freeaddrinfo(found);
  return true;
}

int LookupHost(const std::string& host, std::string& numericAddress) {
  // Failures here are EAI codes, not errno values, so their words come from LookupErrorText and
  // not SocketErrorText.
  if (host.empty()) return EAI_NONAME;  // no name: nothing to ask the resolver
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int error = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (error != 0) return error;
  // The first entry stands unless an IPv4 one turns up: a list of IPv6, IPv4, IPv4 gives the
  // second entry, a list of IPv6 alone its first.
  const addrinfo* chosen = found;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET) {
      chosen = entry;
      break;
    }
  }
  char text[NI_MAXHOST];
  const int nameError = getnameinfo(chosen->ai_addr, chosen->ai_addrlen, text, sizeof text, nullptr,
                                    0, NI_NUMERICHOST);
  // chosen points into this list, so it is freed only after the text is made.
  freeaddrinfo(found);
  if (nameError != 0) return nameError;
  numericAddress = text;
  return 0;
}

std::string LookupErrorText(int error) { return gai_strerror(error); }

std::string SocketAddressText(const sockaddr* socketAddress, socklen_t length) {
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (getnameinfo(socketAddress, length, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return "?";
  }
  // The brackets keep the colon before the port apart from the colons within the address.
  if (socketAddress->sa_family == AF_INET6) return std::string("[") + host + "]:" + service;
  return std::string(host) + ":" + service;
}

}  // namespace Platform
