// The log's one line per message: the program's name, the subsystem, the level's word, the text.
#include <gtest/gtest.h>

#include <string>

#include "log/log.h"

namespace {

// The Debug row holds only while the environment that runs the tests leaves NOVAVANGUARD_LOG unset
// or at another value. Info is the one printed level that adds no word of its own.
TEST(Log, OneLineWithOnePrefix) {
    struct Case {
        nv::Level level;
        const char* expected;
    };
    const Case cases[] = {
        {nv::Level::Info, "novavanguard: records: data/settings.dat 48\n"},
        {nv::Level::Warn, "novavanguard: records: warning: data/settings.dat 48\n"},
        {nv::Level::Error, "novavanguard: records: error: data/settings.dat 48\n"},
        {nv::Level::Debug, ""}, // only when NOVAVANGUARD_LOG=debug
    };
    for (const Case& c : cases) {
        // Each capture is closed by its own GetCapturedStderr, so a case sees only the line it
        // caused.
        testing::internal::CaptureStderr();
        nv::log(c.level, "records", "%s %d", "data/settings.dat", 48);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
    }
}

TEST(Log, LongTextIsWrittenWhole) {
    // With "cannot load " the text comes to 5012 characters; a log that formats into a smaller
    // fixed buffer would lose the end and the newline.
    const std::string text(5000, 'x');
    testing::internal::CaptureStderr();
    nv::log(nv::Level::Warn, "engine", "cannot load %s", text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "novavanguard: engine: warning: cannot load " + text + "\n");
}

} // namespace
