#pragma once

#include <QString>

namespace orvel {

// Whether a URL's host names this machine's loopback interface: "localhost",
// an IPv4 address in 127.0.0.0/8, ::1, or such an IPv4 address written as an
// IPv6 one (::ffff:127.0.0.1). Names are not looked up.
bool isLoopbackHost(const QString& host);

} // namespace orvel
