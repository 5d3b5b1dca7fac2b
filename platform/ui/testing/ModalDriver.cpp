#include "ui/testing/ModalDriver.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace ui::testing {

namespace {

// The modal window on top, or a dialog shown as a popup (a look-up), which
// keeps its own event loop as a modal one does and lies above any modal window.
QWidget *activeModal()
{
    // A popup opened from a modal window lies above it.
    if (auto *popup = qobject_cast<QDialog *>(QApplication::activePopupWidget()))
        return popup;
    return QApplication::activeModalWidget();
}

} // namespace

void onNextModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    QPointer<QWidget> before = activeModal();
    auto timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        QWidget *modal = activeModal();
        if (modal && modal != before.data() && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            try {
                action(modal);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "action on modal window failed: " << e.what();
                modal->close();
            }
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window appeared within " << timeoutMs << " ms";
        }
    });
    timer->start();
}

} // namespace ui::testing
