#include "stock/ReadOnlyCombo.h"
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

namespace stock {
namespace {

// Swallows what would open a drop-down list or change its item.
class ReadOnlyFilter : public QObject {
public:
    explicit ReadOnlyFilter(QComboBox *combo) : QObject(combo) { setObjectName(kName); }

    static inline const QString kName = QStringLiteral("readOnlyComboFilter");

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress:
            return !passesOn(*static_cast<QKeyEvent *>(event));
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    // Keys that move the focus or belong to the window, not to the list.
    static bool passesOn(const QKeyEvent &key)
    {
        switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        default:
            return (key.modifiers() & Qt::ControlModifier) && key.key() != Qt::Key_Up && key.key() != Qt::Key_Down;
        }
    }
};

QObject *filterOf(const QComboBox *combo)
{
    return combo->findChild<QObject *>(ReadOnlyFilter::kName, Qt::FindDirectChildrenOnly);
}

} // namespace

void setComboReadOnly(QComboBox *combo, bool readOnly)
{
    QObject *filter = filterOf(combo);
    if (readOnly && !filter)
        combo->installEventFilter(new ReadOnlyFilter(combo));
    else if (!readOnly && filter)
        delete filter; // a deleted filter is removed from the combo's filters
}

bool isComboReadOnly(const QComboBox *combo)
{
    return filterOf(combo) != nullptr;
}

} // namespace stock
