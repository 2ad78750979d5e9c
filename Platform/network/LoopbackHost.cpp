/*
 * Tells loopback hosts by their text alone, as a name, then IPv4, then IPv6.
 */
#include "Platform/network/LoopbackHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace orvel {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.toLatin1();
    in_addr ipv4{};
    if (inet_pton(AF_INET, text.constData(), &ipv4) == 1)
        return (ntohl(ipv4.s_addr) >> 24) == 127;
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, text.constData(), &ipv6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&ipv6))
        return true;
    // A mapped address keeps its IPv4 part in bytes 12 to 15.
    return IN6_IS_ADDR_V4MAPPED(&ipv6) && ipv6.s6_addr[12] == 127;
}

} // namespace orvel
