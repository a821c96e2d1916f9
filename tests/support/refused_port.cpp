#include "support/refused_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace torvane::test {

int refusedPort() {
  // Bound without SO_REUSEADDR / SO_REUSEPORT and never listening: the kernel refuses
  // connections to it, and no other socket (reuse flags or not) can bind it while it is held.
  // Held until the process ends.
  static const int port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("refusedPort: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(fd);
      throw std::runtime_error("refusedPort: cannot bind 127.0.0.1");
    }
    return int(ntohs(address.sin_port));
  }();
  return port;
}

}  // namespace torvane::test
