#pragma once
#include <QLineEdit>

// An amount box: holds a number typed or set, shown with the display format
// "#.00" (two decimals, no leading zero before the point: 0 shows ".00").
// Typing is limited to a sign, digits and one decimal point; the text is
// formatted again when the box loses the focus.
class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEdit(QWidget *parent = nullptr);

    // The number in the text; 0 when the text is not a number.
    double value() const;
    // The text is a number ("", "-" and "." are not).
    bool hasNumber() const;
    void setValue(double value);

    // value as "#.00" shows it.
    static QString formatted(double value);
    // Parses a box's text as a number; false when it is none.
    static bool parse(const QString &text, double &value);

protected:
    void focusOutEvent(QFocusEvent *event) override;
};
