#pragma once
#include <QWidget>

class QComboBox;
class QToolButton;

namespace ui {

// An up-down spinner bound to an edit box: the arrows step the position and
// write it into the box; typing a number in range into the box moves the position.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);

    void setAssociate(QComboBox *edit);
    void setMin(int value);
    void setMax(int value);
    int min() const { return m_min; }
    int max() const { return m_max; }
    void setPosition(int value); // clamped to [min, max]; does not write into the box
    int position() const { return m_position; }

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    void stepUp();
    void stepDown();

signals:
    void positionChanged(int position);

private:
    void step(int delta);
    void followText(const QString &text);

    QComboBox *m_edit = nullptr;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
};

} // namespace ui
