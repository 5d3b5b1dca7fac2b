#pragma once
#include "IcmpSocket.h"
#include <netinet/in.h>
#include <chrono>

namespace netprobe {

enum class EchoOutcome {
    Answered, // the echo reply arrived
    Refused,  // an ICMP error or a local send failure
    TimedOut, // nothing arrived in time
};

// Sends one echo request without payload to target and waits up to timeout
// for its reply. Messages meant for others are skipped.
EchoOutcome sendEchoAndWait(IcmpSocket &socket, in_addr target,
                            std::chrono::milliseconds timeout);

} // namespace netprobe
