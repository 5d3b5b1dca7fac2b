#pragma once
#include <QMetaObject>
#include <QObject>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

class QWidget;

namespace ui {

// Shows the exception in flight in the application's error box, its parent
// being parent or, when that is null, the active window (call inside a catch
// block). Application::notify reports exceptions the same way.
void showCurrentException(QWidget *parent = nullptr);

// Runs a handler entered from Qt (a slot, an event override, a timer) so that
// no exception unwinds through Qt's frames: an exception escaping it is shown
// by showCurrentException(parent). Returns false when the handler threw.
template <typename Handler>
bool runGuarded(Handler &&handler, QWidget *parent = nullptr)
{
    try {
        std::invoke(std::forward<Handler>(handler));
        return true;
    } catch (...) {
        showCurrentException(parent);
        return false;
    }
}

// runGuarded for an event filter's body: returns its answer, or true (the
// event goes no further) when it threw.
template <typename Filter>
bool runGuardedFilter(Filter &&filter, QWidget *parent = nullptr)
{
    bool filtered = true;
    runGuarded([&] { filtered = std::invoke(std::forward<Filter>(filter)); }, parent);
    return filtered;
}

namespace detail {

template <typename T> struct CallShape : CallShape<decltype(&T::operator())> {};
template <typename R, typename C, typename... A> struct CallShape<R (C::*)(A...)> {
    using Args = std::tuple<A...>;
};
template <typename R, typename C, typename... A> struct CallShape<R (C::*)(A...) const> {
    using Args = std::tuple<A...>;
};
template <typename R, typename C, typename... A> struct CallShape<R (C::*)(A...) noexcept> {
    using Args = std::tuple<A...>;
};
template <typename R, typename C, typename... A> struct CallShape<R (C::*)(A...) const noexcept> {
    using Args = std::tuple<A...>;
};

// The slot Qt calls: takes the leading signal arguments the handler takes and
// runs the handler guarded.
template <typename Call, typename SignalArgs, typename Indices> struct GuardedSlot;
template <typename Call, typename SignalArgs, std::size_t... I>
struct GuardedSlot<Call, SignalArgs, std::index_sequence<I...>> {
    Call call;
    void operator()(std::tuple_element_t<I, SignalArgs>... args)
    {
        runGuarded([&] { call(args...); });
    }
};

} // namespace detail

// QObject::connect for a handler that may throw: a member function of
// receiver or a functor, taking the leading arguments of the signal. The
// handler runs through runGuarded; the connection ends with receiver.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, Receiver *receiver,
                                       Handler handler, Qt::ConnectionType type = Qt::AutoConnection)
{
    using SignalArgs = typename detail::CallShape<Signal>::Args;
    constexpr std::size_t count = std::tuple_size_v<typename detail::CallShape<Handler>::Args>;
    static_assert(count <= std::tuple_size_v<SignalArgs>, "the handler takes more arguments than the signal gives");
    using Indices = std::make_index_sequence<count>;
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        auto call = [receiver, handler](auto &...args) { std::invoke(handler, receiver, args...); };
        return QObject::connect(sender, signal, receiver,
                                detail::GuardedSlot<decltype(call), SignalArgs, Indices>{call}, type);
    } else {
        return QObject::connect(sender, signal, receiver,
                                detail::GuardedSlot<Handler, SignalArgs, Indices>{std::move(handler)}, type);
    }
}

} // namespace ui
