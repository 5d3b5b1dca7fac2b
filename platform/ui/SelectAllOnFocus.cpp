#include "ui/SelectAllOnFocus.h"
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace ui {
namespace {

// Watches one box. The focus arriving by Tab or by the program selects the
// text at once. The first click into the box after the focus arrived (the
// click that brought it, or one into a box the program had focused), before
// anything is typed there, selects it when the click ends, unless the press
// dragged a selection of its own.
class SelectAllFilter final : public QObject {
public:
    explicit SelectAllFilter(QLineEdit *box)
        : QObject(box)
        , m_box(box)
    {
    }

    // Focus events the box gets from its combo box bypass event filters.
    void focusIn(Qt::FocusReason reason)
    {
        m_selectOnClick = true;
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MouseFocusReason)
            m_box->selectAll();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            focusIn(static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut:
        case QEvent::KeyPress:
            m_selectOnClick = false;
            break;
        case QEvent::MouseButtonRelease:
            if (watched == m_box && m_selectOnClick) {
                m_selectOnClick = false;
                if (!m_box->hasSelectedText())
                    m_box->selectAll();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit *m_box;
    bool m_selectOnClick = false;
};

SelectAllFilter *existingFilter(const QLineEdit *box)
{
    for (QObject *child : box->children()) {
        if (auto *filter = dynamic_cast<SelectAllFilter *>(child))
            return filter;
    }
    return nullptr;
}

// A combo box hands its focus events straight to its entry box, past the
// box's filters; they are seen on the combo box, for the entry box it has then.
class ComboFocusFilter final : public QObject {
public:
    explicit ComboFocusFilter(QComboBox *combo)
        : QObject(combo)
        , m_combo(combo)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn || !m_combo->lineEdit())
            return false;
        if (SelectAllFilter *filter = existingFilter(m_combo->lineEdit()))
            filter->focusIn(static_cast<QFocusEvent *>(event)->reason());
        return false;
    }

private:
    QComboBox *m_combo;
};

} // namespace

void selectAllOnFocus(QLineEdit *box)
{
    if (existingFilter(box))
        return;
    box->installEventFilter(new SelectAllFilter(box));
}

void selectAllOnFocus(QComboBox *box)
{
    if (QLineEdit *line = box->lineEdit())
        selectAllOnFocus(line);
    for (QObject *child : box->children()) {
        if (dynamic_cast<ComboFocusFilter *>(child))
            return;
    }
    box->installEventFilter(new ComboFocusFilter(box));
}

} // namespace ui
