#include "stock/GridTeardown.h"
#include <QAbstractItemModel>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace stock {
namespace {

// A grid of its own model loses its parts before the model: stop has run,
// once, by the time the model goes.
TEST(GridTeardown, StopsOnceBeforeTheGridsModelGoes)
{
    auto grid = std::make_unique<QTableWidget>(3, 4);
    QObject receiver;
    int stops = 0;
    int stopsWhenTheModelWent = -1;
    onGridTeardown(grid.get(), &receiver, [&] { ++stops; });
    QObject::connect(grid->model(), &QObject::destroyed, [&] { stopsWhenTheModelWent = stops; });
    grid->show();
    EXPECT_EQ(stops, 0);
    grid.reset();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(stopsWhenTheModelWent, 1);
}

// Once the receiver is gone, nothing is called.
TEST(GridTeardown, NothingIsCalledAfterTheReceiverWent)
{
    auto grid = std::make_unique<QTableWidget>(3, 4);
    auto receiver = std::make_unique<QObject>();
    int stops = 0;
    onGridTeardown(grid.get(), receiver.get(), [&] { ++stops; });
    receiver.reset();
    grid.reset();
    EXPECT_EQ(stops, 0);
}

} // namespace
} // namespace stock
