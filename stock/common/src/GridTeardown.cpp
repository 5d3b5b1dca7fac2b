/*
 * Runs a callback once, as soon as the first of a grid's scroll bars, headers or viewport is
 * destroyed.
 */
#include "stock/GridTeardown.h"
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <initializer_list>
#include <memory>

namespace stock {

void onGridTeardown(QTableView *grid, QObject *receiver, const std::function<void()> &stop)
{
    // Shared by the five connections, since each holds its own copy of the lambda; a plain
    // captured bool would let stop run five times.
    auto stopped = std::make_shared<bool>(false);
    for (QObject *part : std::initializer_list<QObject *>{grid->horizontalScrollBar(), grid->verticalScrollBar(),
                                                         grid->horizontalHeader(), grid->verticalHeader(),
                                                         grid->viewport()})
        QObject::connect(part, &QObject::destroyed, receiver, [stopped, stop] {
            if (*stopped)
                return;
            *stopped = true;
            stop();
        });
}

} // namespace stock
