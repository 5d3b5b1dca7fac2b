/*
 * Runs one ping from host text to yes or no: resolve, open a socket, probe, pause after an answer.
 * Each failure on the way, exceptions included, becomes false, so the caller cannot tell an
 * unknown host from a silent one.
 */
#include "netprobe/netprobe.h"
#include "EchoProbe.h"
#include "HostResolver.h"
#include "IcmpSocket.h"
#include <chrono>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kReplyTimeout{5000};
constexpr std::chrono::milliseconds kPauseAfterAnswer{200};

bool ping(const char *host)
{
    const auto target = netprobe::resolveHost(host != nullptr ? host : "");
    if (!target)
        return false;
    // The inner block closes the socket before the pause, so no descriptor is held while sleeping.
    bool answered = false;
    {
        auto socket = netprobe::IcmpSocket::openPreferred();
        if (!socket)
            return false;
        answered = netprobe::sendEchoAndWait(*socket, *target, kReplyTimeout)
            == netprobe::EchoOutcome::Answered;
    }
    if (answered)
        std::this_thread::sleep_for(kPauseAfterAnswer);
    return answered;
}

} // namespace

extern "C" bool PingEx(const char *host)
{
    try {
        return ping(host);
    } catch (...) {
        return false; // nothing may cross the C boundary
    }
}
