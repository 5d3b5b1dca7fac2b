#pragma once
#include <netinet/in.h>
#include <optional>
#include <string>

namespace netprobe {

// The address to ping for a host text. A dotted IPv4 address counts only when
// the resolver has a reverse entry for it; any other text is looked up as a
// name. nullopt when the resolver has no entry.
std::optional<in_addr> resolveHost(const std::string &text);

// Names in the reserved "invalid" top-level domain never resolve (RFC 6761);
// they are refused without asking the resolver.
bool isReservedInvalidName(const std::string &name);

} // namespace netprobe
