// The report as its runner reads it back: what a pass wrote, each name once, and nothing of a
// record that a kill cut short.
#include "common/host/pass_report.h"

#include <gtest/gtest.h>

#include <string_view>
#include <unistd.h>

namespace kavrin {
namespace {

void write_bytes(int descriptor, std::string_view bytes) {
    ASSERT_EQ(::write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

TEST(PassReport, HoldsEachWholeRecordOnceAndNothingOfOneCutShort) {
    std::optional<ReportChannel> channel = ReportChannel::open();
    ASSERT_TRUE(channel);
    using namespace std::literals;
    write_bytes(channel->descriptor(), "Tout/.kv7-0a.tmp\0Rinc\ni\0Rinc\ni\0X?\0R\0Tcut"sv);
    const PassReport report = channel->read();
    EXPECT_EQ(report.temporaries, std::vector<std::string>{"out/.kv7-0a.tmp"});
    EXPECT_EQ(report.files_read, std::vector<std::string>{"inc\ni"});

    // The next pass finds it empty, and writes from its start.
    ASSERT_TRUE(channel->clear());
    write_bytes(channel->descriptor(), "Rnext\0"sv);
    EXPECT_TRUE(channel->read().temporaries.empty());
    EXPECT_EQ(channel->read().files_read, std::vector<std::string>{"next"});
}

TEST(PassReport, NamesItselfWithATokenThatIsDrawnAnew) {
    const std::optional<ReportChannel> first = ReportChannel::open();
    const std::optional<ReportChannel> second = ReportChannel::open();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->assignment().starts_with("KAVRIN_REPORT="));
    EXPECT_NE(first->assignment().substr(first->assignment().find(':')),
              second->assignment().substr(second->assignment().find(':')));
}

} // namespace
} // namespace kavrin
