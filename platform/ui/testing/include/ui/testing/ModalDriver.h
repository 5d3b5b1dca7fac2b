#pragma once
#include <QWidget>
#include <functional>

namespace ui::testing {

// Runs action on the next modal window (or dialog shown as a popup) that opens (one that is not already the
// active modal window when this is called), from inside that window's event loop.
// The action types, clicks and closes it as a user would. Fails the running test
// when no such window appears within timeoutMs.
void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 5000);

// Same, for a modal window of class T; the action receives it typed.
template <typename T>
void onNextModal(std::function<void(T *)> action, int timeoutMs = 5000)
{
    onNextModal([action](QWidget *w) {
        auto *typed = qobject_cast<T *>(w);
        if (!typed)
            throw std::logic_error(std::string("next modal window is a ") + w->metaObject()->className());
        action(typed);
    }, timeoutMs);
}

} // namespace ui::testing
