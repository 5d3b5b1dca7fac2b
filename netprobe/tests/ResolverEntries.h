#pragma once
#include <arpa/inet.h>
#include <netdb.h>

// Whether this machine's resolver has a reverse entry for a dotted address;
// tests that need an address without one skip when it has.
inline bool resolverNamesAddress(const char *dotted)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    inet_aton(dotted, &sa.sin_addr);
    char name[NI_MAXHOST];
    return getnameinfo(reinterpret_cast<sockaddr *>(&sa), sizeof sa, name, sizeof name, nullptr, 0,
                       NI_NAMEREQD)
        == 0;
}
