/*
 * Each function here ends in one round trip with the reader: a temporary CommandExchange opens the
 * link, send puts the command frame out and receive waits for the answer on that same link. The
 * overloads only convert arguments until exchange_requiring does the work. Both halves use the one
 * frame object in library_state(), so a later exchange replaces what an earlier one left there.
 * Helpers that look at the answer therefore do so straight after their own exchange.
 */
#include "command_exchange.h"

#include "library_state.h"
#include "tagrw32.h"

#include <algorithm>
#include <cstring>

namespace tagrw32 {

int16_t CommandExchange::send(uint8_t command, std::span<const uint8_t> request)
{
    if (handle_ == 0)
        return RF_ERR_NO_HANDLE;
    return static_cast<int16_t>(
        send_command_frame(link_, library_state().frame, command, request));
}

int16_t CommandExchange::receive(std::span<uint8_t> reply, std::size_t required)
{
    if (handle_ == 0)
        return RF_ERR_NO_HANDLE;
    return static_cast<int16_t>(
        receive_reply_frame(link_, library_state().frame, reply, required));
}

namespace {

int16_t exchange_requiring(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                           std::span<uint8_t> reply, std::size_t required)
{
    CommandExchange exchange(handle);
    if (const int16_t sent = exchange.send(command, request); sent != RF_OK)
        return sent;
    // Reached only after a successful send, so a failed send never waits for an answer.
    return exchange.receive(reply, required);
}

}  // namespace

int16_t exchange(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                 std::span<uint8_t> reply)
{
    // Zero required bytes means a short or empty reply still succeeds; the caller can tell its
    // size from last_reply_length().
    return exchange_requiring(handle, command, request, reply, 0);
}

int16_t exchange_full(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                      std::span<uint8_t> answer)
{
    return exchange_requiring(handle, command, request, answer, answer.size());
}

int16_t exchange_full(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request,
                      std::span<uint8_t> answer)
{
    // The list's backing array lives until the caller's full expression ends, so the span stays
    // valid for the whole call.
    return exchange_full(handle, command,
                         std::span<const uint8_t>(request.begin(), request.size()), answer);
}

int16_t exchange(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request,
                 std::span<uint8_t> reply)
{
    return exchange(handle, command, std::span<const uint8_t>(request.begin(), request.size()),
                    reply);
}

int16_t exchange(int32_t handle, uint8_t command, std::span<const uint8_t> request)
{
    ReplyArea discarded{};
    return exchange(handle, command, request, discarded);
}

int16_t exchange(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request)
{
    return exchange(handle, command, std::span<const uint8_t>(request.begin(), request.size()));
}

int16_t read_into(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                  unsigned char *data, std::size_t count)
{
    ReplyArea reply{};
    const int16_t result = exchange(handle, command, request, reply);
    // On failure `data` is untouched, and with a count of 0 it may be null because memcpy is
    // skipped.
    if (result == RF_OK && count > 0)
        std::memcpy(data, reply.data(), std::min(count, reply.size()));
    return result;
}

int16_t read_into(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request,
                  unsigned char *data, std::size_t count)
{
    return read_into(handle, command, std::span<const uint8_t>(request.begin(), request.size()),
                     data, count);
}

int16_t exchange_echoed(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                        uint8_t expected, int16_t not_echoed)
{
    ReplyArea reply{};
    const int16_t result = exchange(handle, command, request, reply);
    if (result != RF_OK)
        return result;
    return reply_begins_with(reply, expected) ? RF_OK : not_echoed;
}

std::size_t last_reply_length()
{
    return library_state().frame.last_reply_len;
}

bool reply_begins_with(std::span<const uint8_t> reply, uint8_t expected)
{
    // The length test matters because reply areas start zeroed: without it, an empty reply would
    // pass as an echo of 0.
    return last_reply_length() >= 1 && !reply.empty() && reply[0] == expected;
}

}  // namespace tagrw32
