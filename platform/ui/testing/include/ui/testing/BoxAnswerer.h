#pragma once
#include <QObject>
#include <QStringList>

class QTimer;

namespace ui::testing {

// While it lives, answers every real message box that becomes the active modal
// window by pressing a key on it, as a person does, from inside the box's own
// event loop (found through QApplication::activeModalWidget from a timer).
// Keeps the texts of the boxes it answered, in order.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(int key = 0x01000004 /* Qt::Key_Return */);
    ~BoxAnswerer() override;

    const QStringList &texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

private:
    void poll();

    int m_key;
    QTimer *m_timer;
    QStringList m_texts;
};

// Types text key by key into whatever widget has the keyboard focus at each
// key, as a person's keyboard does (an editor opened by the first key gets the
// rest). Characters without a key of their own (Chinese) arrive as key events
// carrying their text.
void typeAtFocus(const QString &text);
// Presses one key on the widget that has the focus.
void pressAtFocus(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace ui::testing
