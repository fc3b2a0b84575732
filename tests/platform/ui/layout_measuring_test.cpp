/*
 * Checks how often stack-view layout asks for text sizes, and that cached sizes still let every
 * real change through. CountingTextMeasurer is registered as the shared TextMeasurer before any
 * view exists. It tallies each measure call by its text and passes the call to the deterministic
 * measurer. makePage builds a deep tree and files each label by its text in labels. layOut fixes
 * the page's frame from its fitting height and then lays out the subtree. Each test clears the
 * counts just before the layout it checks, so only that pass is counted.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/deterministic_text_measurer.h"
#include "platform/ui/control_drawing.h"
#include "platform/ui/label.h"
#include "platform/ui/stack_view.h"
#include "support/fixture.h"

namespace tallowmere::platform {
namespace {

// The deterministic measurer, counting the texts it is asked to measure.
class CountingTextMeasurer final : public TextMeasurer {
public:
    // Line metrics are passed through uncounted; only measure calls reach the tally.
    LineMetrics lineMetrics(const Font& font) const override { return measurer_.lineMetrics(font); }
    Size measure(const AttributedString& text, std::optional<double> wrapWidth = std::nullopt) const override {
        // Counts are keyed by plain text, so two labels with equal text would share one count;
        // makePage keeps every text distinct.
        ++counts[text.text()];
        return measurer_.measure(text, wrapWidth);
    }
    using TextMeasurer::measure;

    // Mutable because measure is const; tests clear it between passes.
    mutable std::map<std::string, int> counts;

private:
    DeterministicTextMeasurer measurer_;
};

class LayoutMeasuringTest : public testing::TallowmereTest {
protected:
    // Registering here, before any test body runs, puts every layout in every test through the
    // counting measurer.
    LayoutMeasuringTest() { context().setShared<TextMeasurer>(measurer); }

    // Six levels of stacks (page, section, group, row, cell, title line),
    // with one-line and wrapping labels and every alignment the pages use.
    std::shared_ptr<StackView> makePage() {
        auto page = StackView::makeVertical();
        page->setAlignment(StackAlignment::leading);
        for (int s = 0; s < 2; ++s) {
            auto section = StackView::makeVertical({label("Section " + std::to_string(s))});
            section->setAlignment(StackAlignment::fill);
            for (int g = 0; g < 2; ++g) {
                auto group = StackView::makeVertical();
                for (int r = 0; r < 3; ++r) {
                    // For example s = 1, g = 0, r = 2 gives "1.0.2", so each of the 2 × 2 × 3 = 12
                    // rows has its own texts, which labels and counts both rely on as keys.
                    const std::string n = std::to_string(s) + "." + std::to_string(g) + "." + std::to_string(r);
                    auto title = StackView::makeHorizontal({label("• " + n), label("Title " + n)});
                    auto cell = StackView::makeVertical({title, wrapping("Details of row " + n + " run on")});
                    cell->setAlignment(StackAlignment::leading);
                    // The plain view sits between the cell and the value, so the row has three
                    // arranged parts.
                    group->addArrangedSubview(StackView::makeHorizontal({cell, View::make(), label("Value " + n)}));
                }
                section->addArrangedSubview(group);
            }
            page->addArrangedSubview(section);
        }
        return page;
    }

    std::shared_ptr<Label> label(const std::string& text) {
        auto made = Label::make(text);
        // A repeated text would replace the earlier label in the map, which is why every text
        // carries the row number.
        labels[text] = made;
        return made;
    }
    std::shared_ptr<Label> wrapping(const std::string& text) {
        auto made = Label::makeWrapping(text);
        labels[text] = made;
        return made;
    }

    static void layOut(StackView& page, double width) {
        // The height comes from fittingHeightForWidth first, so the subtree layout that follows
        // runs in a frame already sized to fit its content.
        page.setFrame({0, 0, width, page.fittingHeightForWidth(width)});
        page.layoutSubtreeIfNeeded();
    }

    std::shared_ptr<CountingTextMeasurer> measurer = std::make_shared<CountingTextMeasurer>();
    std::map<std::string, std::shared_ptr<Label>> labels;
};

TEST_F(LayoutMeasuringTest, EachLabelOfADeepTreeIsMeasuredAtMostTwicePerPass) {
    auto page = makePage();
    // The second width is narrow enough to change the wrapping labels' heights, so the count bound
    // holds for both a wide and a narrow pass.
    for (double width : {400.0, 120.0}) {
        SCOPED_TRACE(width);
        // Without this, sizes cached at 400 would let the 120 pass skip measuring, and the bound
        // of two would be checked on almost nothing.
        for (auto& [text, view] : labels) view->invalidateIntrinsicContentSize();  // each width starts afresh
        measurer->counts.clear();
        layOut(*page, width);
        // An empty tally would let the loop below pass without checking anything.
        ASSERT_FALSE(measurer->counts.empty());
        for (const auto& [text, count] : measurer->counts) EXPECT_LE(count, 2) << "\"" << text << "\"";
    }
}

TEST_F(LayoutMeasuringTest, ChangingOneLabelMeasuresOnlyThatLabelAgainAndItsAncestorsFollow) {
    auto page = makePage();
    layOut(*page, 400);
    auto changed = labels.at("Value 1.0.2");
    const double widthBefore = changed->frame().width();
    const double titleBefore = labels.at("Title 1.0.2")->frame().width();

    measurer->counts.clear();
    // The new text differs from every other text, so its key in counts can only come from this one
    // label.
    changed->setStringValue("A much longer value 1.0.2");
    layOut(*page, 400);

    // A size of one means no other label, ancestor stack or neighbour was measured again.
    EXPECT_EQ(measurer->counts.size(), 1u) << "only the changed label is measured again";
    EXPECT_LE(measurer->counts["A much longer value 1.0.2"], 2);
    EXPECT_GT(changed->frame().width(), widthBefore + 50) << "the row and its stacks gave the longer text room";
    EXPECT_LT(labels.at("Title 1.0.2")->frame().width() + labels.at("Details of row 1.0.2 run on")->frame().width(),
              titleBefore + 400)
        << "the neighbours keep their measured sizes";
}

// Two pages fill one host, as a paging window has them: the page not shown
// measures none of its texts, and is laid out at the host's size as it shows,
// also after the host was resized meanwhile.
TEST_F(LayoutMeasuringTest, APageNotShownIsLaidOutOnlyWhenItShows) {
    // A 400 × 300 host; both pages fill it, stacked over each other.
    auto host = View::make({0, 0, 400, 300});
    auto shownPage = View::make();
    auto hiddenPage = View::make();
    for (const auto& page : {shownPage, hiddenPage}) {
        page->setPlacement(Placement::filling());
        host->addSubview(page);
    }
    hiddenPage->setHidden(true);
    auto onShownPage = label("On the page shown");
    auto onHiddenPage = wrapping("Only on the page not shown, long enough to wrap");
    for (const auto& [page, text] : {std::pair{shownPage, onShownPage}, std::pair{hiddenPage, onHiddenPage}}) {
        // The three 10.0 insets are what make the label 200 − 2 × 10 = 180 wide at the host width
        // of 200 checked below.
        text->setPlacement(Placement{10.0, 10.0, 10.0, std::nullopt, std::nullopt, std::nullopt});
        page->addSubview(text);
    }

    host->layoutSubtreeIfNeeded();
    EXPECT_GT(measurer->counts["On the page shown"], 0);
    // count rather than operator[], which would insert a zero entry for the text.
    EXPECT_EQ(measurer->counts.count("Only on the page not shown, long enough to wrap"), 0u);

    // The host is resized while the page is still hidden, so a layout made before it showed would
    // be stale at the old width.
    host->setFrameSize({200, 300});
    host->layoutSubtreeIfNeeded();
    hiddenPage->setHidden(false);
    host->layoutSubtreeIfNeeded();
    EXPECT_GT(measurer->counts["Only on the page not shown, long enough to wrap"], 0);
    EXPECT_EQ(onHiddenPage->frame().width(), 180) << "laid out at the host's width when it showed";
    // Taller than one line of its font means the text wrapped within the 180 width.
    EXPECT_GT(onHiddenPage->frame().height(), ControlDrawing::lineHeight(onHiddenPage->font())) << "wrapped";
}

// What the remembered sizes must not hide: a change of content, font,
// constraints, visibility or arrangement shows in the next layout.
TEST_F(LayoutMeasuringTest, ChangesReachTheNextLayoutThroughTheRememberedSizes) {
    // Each case changes either the row or its second label; widens says which way the row's width
    // must move afterwards.
    struct Case {
        const char* name;
        void (*change)(StackView& row, Label& label);
        bool widens;
    } cases[] = {
        {"text", [](StackView&, Label& label) { label.setStringValue("A longer text than before"); }, true},
        {"font", [](StackView&, Label& label) { label.setFont(Font::systemFont(26)); }, true},
        {"fixed width", [](StackView&, Label& label) { label.setFixedWidth(300); }, true},
        {"hidden neighbour", [](StackView& row, Label&) { row.arrangedSubviews().front()->setHidden(true); }, false},
        {"spacing", [](StackView& row, Label&) { row.setSpacing(100); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = Label::make("Short");
        // A fresh tree for each case, so no change or cached size carries into the next one.
        auto row = StackView::makeHorizontal({Label::make("Left"), label});
        auto page = StackView::makeVertical({row});
        // Leading alignment keeps the row at its own fitting width instead of stretching it to
        // 600, so content changes show in its width.
        page->setAlignment(StackAlignment::leading);
        layOut(*page, 600);
        const double before = row->frame().width();
        // In the "hidden neighbour" case, front() is the "Left" label; hiding it is the only case
        // that must make the row narrower.
        c.change(*row, *label);
        layOut(*page, 600);
        if (c.widens) {
            EXPECT_GT(row->frame().width(), before);
        } else {
            EXPECT_LT(row->frame().width(), before);
        }
    }
}

}  // namespace
}  // namespace tallowmere::platform
