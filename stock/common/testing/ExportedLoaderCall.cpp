/*
 * Runs an exported loader with no host form set and message boxes recorded, expects no box to
 * appear, and returns the text left in ErrMsg, or an empty string.
 */
#include "stock/testing/ExportedLoaderCall.h"
#include "stock/ExportUnit.h"
#include "ui/testing/RecordingDialogs.h"
#include <gtest/gtest.h>

namespace stock::testing {

QString callExportedLoader(const std::function<void(const char **ErrMsg)> &load)
{
    if (HostForm) {
        ADD_FAILURE() << "HostForm is set";
        return {};
    }
    ui::testing::RecordingDialogs boxes;
    const char *error = nullptr;
    load(&error);
    EXPECT_EQ(boxes.count(), 0) << "exports report through ErrMsg only";
    return error ? QString::fromUtf8(error) : QString();
}

} // namespace stock::testing
