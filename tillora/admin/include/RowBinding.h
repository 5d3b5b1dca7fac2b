#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace db {
class Dataset;
}

namespace tillora {

// Ties the entry controls of an administration form to the columns of a data
// set's current row: load() shows the row, values() gives what the controls
// hold (column -> value) for TDMod::SaveRow, and edited() tells that the user
// changed a control (not load()). Check boxes give 1 or 0; a blank box bound
// with Blank::Null gives NULL. Throws nothing.
class RowBinding : public QObject {
    Q_OBJECT
public:
    enum class Blank { Text, Null };

    explicit RowBinding(QObject *parent = nullptr) : QObject(parent) {}

    void bind(QLineEdit *edit, const QString &column, Blank blank = Blank::Text);
    void bind(QCheckBox *box, const QString &column);
    void bind(QComboBox *box, const QString &column); // its current text

    // The current row's values into the controls; every control empty without a row.
    void load(const db::Dataset &ds);
    QVariantMap values() const;
    bool loading() const { return m_loading; }

signals:
    void edited();

private:
    struct Edit {
        QLineEdit *edit;
        QString column;
        Blank blank;
    };
    QList<Edit> m_edits;
    QList<QPair<QCheckBox *, QString>> m_checks;
    QList<QPair<QComboBox *, QString>> m_combos;
    bool m_loading = false;
};

} // namespace tillora
