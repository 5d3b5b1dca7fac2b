#pragma once
#include "money/Money.h"
#include <QLineEdit>
#include <optional>

namespace tillora {

// An amount box: holds an amount typed or set, shown with the display format
// "#.00" (two decimals, no leading zero before the point: 0 shows ".00").
// Typing is limited to an amount without a sign and with at most two
// decimals; the whole text is selected whenever the box gets the focus (Tab,
// click or program), so what is typed replaces it; the text is formatted
// again when the box loses the focus.
class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEdit(QWidget *parent = nullptr);

    // The amount in the text to the cent, as the box shows it; 0 when the
    // text is not a number.
    money::Money value() const;
    // The text is a number ("", "-" and "." are not).
    bool hasNumber() const;
    void setValue(money::Money value);

    // value as "#.00" shows it.
    static QString formatted(money::Money value);
    // A box's text as an amount to the cent; nullopt when it is no number.
    static std::optional<money::Money> parse(const QString &text);

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace tillora
