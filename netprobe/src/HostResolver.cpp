/*
 * Turns a host text into one IPv4 address by asking the system resolver. Text that parses as an
 * address takes the reverse path, which only checks that a name exists and hands the same address
 * back. Other text takes the forward path, where reserved names are turned away first and the
 * first address found wins.
 */
#include "HostResolver.h"
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <algorithm>
#include <cctype>

namespace netprobe {

namespace {

std::optional<in_addr> reverseEntry(in_addr address)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = address;
    char name[NI_MAXHOST];
    // NI_NAMEREQD makes the call fail when there is no name. Without it the numeric text would be
    // returned and an address without an entry would pass.
    if (::getnameinfo(reinterpret_cast<const sockaddr *>(&sa), sizeof sa, name, sizeof name,
                      nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return address;
}

std::optional<in_addr> forwardEntry(const std::string &name)
{
    if (isReservedInvalidName(name))
        return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM; // one entry per address
    addrinfo *found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    std::optional<in_addr> first;
    if (found->ai_family == AF_INET && found->ai_addr != nullptr)
        first = reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return first;
}

} // namespace

bool isReservedInvalidName(const std::string &name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!lower.empty() && lower.back() == '.')
        lower.pop_back();
    static constexpr std::string_view kDomain = "invalid";
    if (lower == kDomain)
        return true;
    // The size test comes first so that the index cannot wrap below zero. In "nosuch.invalid" it
    // is 14 - 7 - 1 = 6, the dot; in "notinvalid" it is 2, a "t", so that name is not reserved.
    return lower.size() > kDomain.size() && lower.ends_with(kDomain)
        && lower[lower.size() - kDomain.size() - 1] == '.';
}

std::optional<in_addr> resolveHost(const std::string &text)
{
    in_addr address{};
    if (::inet_aton(text.c_str(), &address) != 0)
        return reverseEntry(address);
    return forwardEntry(text);
}

} // namespace netprobe
