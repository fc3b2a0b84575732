#include "screen/blackboard_sign_fitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/deterministic_text_measurer.h"
#include "platform/gfx/pango_text_measurer.h"
#include "support/fixture.h"
#include "support/stepwise_sign_fit.h"

namespace tallowmere::testing {
namespace {

using platform::Size;

std::string repeated(const std::string& piece, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
}

class BlackboardSignFittingTest : public TallowmereTest {};

// Over short and long texts, words and no spaces, lines of their own, a
// character wider than the box, and boards from tiny to large: the size is
// the one the stepwise search finds, with the machine's fonts and with the
// tests' own, in a handful of layouts.
TEST_F(BlackboardSignFittingTest, TheSizeIsTheStepwiseSearchsInAHandfulOfLayouts) {
    const std::vector<std::string> texts = {
        "字",
        "开会中，稍后回来",
        "🚬",
        "Back in ten minutes, please wait at the door.",
        "开会\n稍后回来\n请在门口稍等一下",
        std::string(600, 'w') + " " + std::string(600, 'w'),
        repeated("会议进行中，请稍候片刻再来。", 1500),
        repeated("Back in a minute, please wait. ", 1500),
        repeated("a", 700),
        repeated("back soon\n", 600),
    };
    platform::PangoTextMeasurer pango;
    platform::DeterministicTextMeasurer deterministic;
    // The stepwise search lays a long text out with the machine's fonts up
    // to a hundred times: the tests' own fonts take the widest range.
    struct Measurer {
        const char* name;
        const platform::TextMeasurer& measurer;
        std::vector<double> requests;
        std::vector<Size> boxes;
    } measurers[] = {
        {"the machine's fonts", pango, {96, 10.5}, {{1340, 800}, {5020, 2780}}},
        {"the tests' fonts", deterministic, {200, 97.5, 13, 10}, {{1340, 800}, {5020, 2780}, {300, 120}, {1, 1}}},
    };
    for (const auto& [name, measurer, requests, boxes] : measurers) {
        for (const auto& text : texts) {
            for (const Size box : boxes) {
                for (const double requested : requests) {
                    SCOPED_TRACE(::testing::Message() << name << ", " << text.substr(0, 24) << " (" << text.size()
                                                      << " bytes) at " << requested << " in " << box.width << " × "
                                                      << box.height);
                    CountingMeasurer counted(measurer);
                    const double fitted = fittedBlackboardFontSize(text, "PingFang SC", requested, box, counted);
                    EXPECT_EQ(fitted, stepwiseSignFit(text, "PingFang SC", requested, box, measurer));
                    EXPECT_LE(counted.layouts, 6);
                }
            }
        }
    }
}

TEST_F(BlackboardSignFittingTest, AStoppedSearchEndsBeforeItsNextLayout) {
    platform::DeterministicTextMeasurer deterministic;
    CountingMeasurer counted(deterministic);
    int asked = 0;
    (void)fittedBlackboardFontSize(repeated("字", 3000), "PingFang SC", 200, {1340, 800}, counted,
                                   [&] { return ++asked > 2; });
    EXPECT_EQ(counted.layouts, 2);
}

}  // namespace
}  // namespace tallowmere::testing
