/*
 * Groups timings by measure and side, then compares the medians.
 */
#include "RatioRecorder.h"
#include <algorithm>
#include <cstdio>

namespace {

// Takes a copy because sorting reorders it. The values must not be empty, which print() checks
// first; 1, 2, 4, 9 give 3.
double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

void RatioRecorder::add(const QString &name, bool project, double secondsPerOperation)
{
    // QMap sorts by name, so first-seen order is kept separately.
    if (!m_sides.contains(name))
        m_order << name;
    Sides &s = m_sides[name];
    (project ? s.project : s.floor).append(secondsPerOperation);
}

void RatioRecorder::print() const
{
    for (const QString &name : m_order) {
        const Sides &s = m_sides[name];
        if (s.project.isEmpty() || s.floor.isEmpty())
            continue;
        std::printf("ratio %s %.2f\n", qPrintable(name), median(s.project) / median(s.floor));
    }
    std::fflush(stdout);
}
