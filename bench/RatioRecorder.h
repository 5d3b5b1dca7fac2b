#pragma once
#include <QMap>
#include <QString>
#include <QVector>

// Collects the time per operation of each run of a measure's two sides
// ("project" and "floor") and prints one closing line per measure:
// `ratio <name> <median project / median floor>`.
class RatioRecorder {
public:
    void add(const QString &name, bool project, double secondsPerOperation);
    // Prints the ratio lines in the order the measures were first seen; a
    // measure missing one side prints nothing.
    void print() const;

private:
    struct Sides {
        QVector<double> project;
        QVector<double> floor;
    };
    QStringList m_order;
    QMap<QString, Sides> m_sides;
};
