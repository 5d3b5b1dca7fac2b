#pragma once
#include "Venue.h"
#include "db/Connection.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh campaign venue on the selected engine and a folder of the test's own.
class VenueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TILLORA_REQUIRE_TEST_ENGINE();
        ASSERT_TRUE(dir.isValid());
        venue = std::make_unique<killcampaign::Venue>(dir.path());
    }

    QTemporaryDir dir;
    std::unique_ptr<killcampaign::Venue> venue;
};
