#pragma once
// Netprobe: tells whether a host answers one ICMP echo request.
//
// Load libnetprobe.so by name and look up "PingEx".

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#if defined(__GNUC__)
#define NETPROBE_API __attribute__((visibility("default")))
#else
#define NETPROBE_API
#endif

// host: a host name or a dotted IPv4 address; NULL counts as "".
// A name is looked up forward, a dotted address in reverse; when the resolver
// has no entry, nothing is sent and the result is false.
// Sends one echo request (TTL 255, no payload) and waits up to 5000 ms for the
// answer; after an answer it pauses 200 ms. Returns true when the host answered.
// Keeps no state between calls; safe to call from several threads at once.
NETPROBE_API bool PingEx(const char *host);

#ifdef __cplusplus
}
#endif
