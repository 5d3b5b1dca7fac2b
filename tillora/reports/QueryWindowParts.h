#pragma once
#include <QString>

class QDateEdit;
class QDialog;
class QGroupBox;
class QToolButton;
class QWidget;

namespace tillora {

// Pieces the query windows share.

// A borderless window with its caption, filling the screen's work area.
void makeWorkAreaWindow(QDialog *window, const QString &caption);
// A flat button with a caption.
QToolButton *flatButton(QWidget *parent, const QString &caption);
// A date picker showing 'yyyy-MM-dd' with a calendar.
QDateEdit *datePicker(QWidget *parent);
// A titled frame around one widget.
QGroupBox *titledBox(const QString &title, QWidget *content);

} // namespace tillora
