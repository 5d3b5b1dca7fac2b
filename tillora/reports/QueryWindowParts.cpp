/*
 * Small builders for query windows: one shapes an existing dialog, the others return new widgets
 * that the caller places and connects.
 */
#include "QueryWindowParts.h"
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace tillora {

void makeWorkAreaWindow(QDialog *window, const QString &caption)
{
    window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    window->setWindowTitle(caption);
    // With no primary screen the window keeps the geometry it had.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
}

QToolButton *flatButton(QWidget *parent, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    return button;
}

QDateEdit *datePicker(QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

QGroupBox *titledBox(const QString &title, QWidget *content)
{
    // The box starts without a parent, so the caller must put it in a layout or own it; addWidget
    // makes the content a child of the box.
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
    return box;
}

} // namespace tillora
