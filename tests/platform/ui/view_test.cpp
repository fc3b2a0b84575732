/*
 * Tests the view tree itself: hit testing, converting points and rects between flipped and
 * scrolled views, placement and autoresizing layout, fitting size, superview links, drawing, and
 * the record of marked parts. Each test builds a small tree of plain views, often driven by a
 * table of cases checked under SCOPED_TRACE. The results are frames, points or recorded canvas
 * operations compared with worked values. The marking tests use latestDisplayMark, a static
 * counter, so each painter is stood for by the mark taken when it painted, and areasMarkedAfter
 * reports what was marked since then.
 */
#include "platform/ui/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/gfx/recording_canvas.h"
#include "support/fixture.h"
#include "view_driver.h"

namespace tallowmere::platform {
namespace {

class ViewTest : public testing::TallowmereTest {};

// Gives a plain view an identifier so hit results can be compared by name.
std::shared_ptr<View> named(const char* identifier, Rect frame) {
    auto view = View::make(frame);
    view->setIdentifier(identifier);
    return view;
}

TEST_F(ViewTest, HitTestReturnsTheDeepestVisibleViewAndSkipsHiddenOnes) {
    auto root = named("root", {0, 0, 200, 200});
    auto panel = named("panel", {10, 10, 100, 100});
    auto button = named("button", {10, 10, 50, 50});
    auto overlay = named("overlay", {50, 50, 100, 100});
    panel->addSubview(button);
    root->addSubview(panel);
    root->addSubview(overlay);
    overlay->setHidden(true);

    // button sits at (10, 10) inside panel, so in root coordinates it spans 20 to 70. That makes
    // (15, 15) panel only, and (100, 100) lies in both panel and the hidden overlay. (200, 100) is
    // on the root's right edge, which counts as outside.
    struct Case {
        const char* what;
        Point point;
        const char* expected;  // null: nothing is hit
    } cases[] = {
        {"inside the nested view", {25, 25}, "button"},
        {"inside its parent only", {15, 15}, "panel"},
        {"under the hidden overlay", {100, 100}, "panel"},
        {"on the root only", {190, 5}, "root"},
        {"max edges are outside", {200, 100}, nullptr},
        {"outside everything", {250, 10}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = root->hitTest(c.point);
        if (!c.expected) {
            EXPECT_EQ(hit, nullptr);
        } else {
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->identifier(), c.expected);
        }
    }

    overlay->setHidden(false);
    // overlay was added after panel, so it is in front where the two overlap.
    EXPECT_EQ(root->hitTest({100, 100})->identifier(), "overlay") << "the front sibling wins once visible";
    panel->setHidden(true);
    EXPECT_EQ(root->hitTest({25, 25})->identifier(), "root") << "a hidden parent hides its subviews";
}

TEST_F(ViewTest, ConvertsPointsBetweenNestedFlippedAndScrolledViews) {
    auto root = View::make({0, 0, 400, 300});
    auto outer = View::make({50, 40, 200, 100});
    auto inner = View::make({10, 20, 100, 50});
    inner->setFlipped(true);
    auto deep = View::make({5, 5, 20, 10});
    root->addSubview(outer);
    outer->addSubview(inner);
    inner->addSubview(deep);

    // outer's origin is (50, 40) in the window and inner's is (60, 60). inner is flipped and 50
    // high, so its (0, 0) is the top-left at window y 110 and its (0, 50) is at y 60. deep's y of
    // 5 is measured down from that top, giving a bottom edge at 110 - 5 - 10 = 95 and x 60 + 5 =
    // 65. Relative to outer that is (15, 55).
    struct Case {
        const char* what;
        const View* from;
        Point point;
        const View* to;  // null: window coordinates
        Point expected;
    } cases[] = {
        {"y-up view to window", outer.get(), {0, 0}, nullptr, {50, 40}},
        {"flipped view's top-left to window", inner.get(), {0, 0}, nullptr, {60, 110}},
        {"flipped view's bottom-left to window", inner.get(), {0, 50}, nullptr, {60, 60}},
        {"y-up view inside a flipped one", deep.get(), {0, 0}, nullptr, {65, 95}},
        {"between non-adjacent views", deep.get(), {0, 0}, outer.get(), {15, 55}},
        {"window to the deepest view", nullptr, {65, 95}, deep.get(), {0, 0}},
        {"down then up again", outer.get(), {15, 55}, deep.get(), {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null from means the point starts in window coordinates.
        const Point result = c.from ? c.from->convert(c.point, c.to) : c.to->convertFromWindow(c.point);
        EXPECT_DOUBLE_EQ(result.x, c.expected.x);
        EXPECT_DOUBLE_EQ(result.y, c.expected.y);
    }

    EXPECT_EQ(deep->convert(deep->bounds(), nullptr), (Rect{65, 95, 20, 10}));

    // Scrolls outer by moving its bounds origin, so its bounds point (5, 5) now appears at its
    // frame's corner (50, 40).
    outer->setBoundsOrigin({5, 5});
    EXPECT_EQ(outer->convertToWindow({5, 5}), (Point{50, 40})) << "a scrolled view shows its bounds origin at its corner";
    // After the scroll, inner's frame starts at window (50 + 10 - 5, 40 + 20 - 5) = (55, 55), so
    // (56, 56) falls in inner. Before the scroll inner began at (60, 60), and the same point would
    // have hit outer.
    EXPECT_EQ(root->hitTest({56, 56}).get(), inner.get()) << "hit testing follows the scroll";
}

TEST_F(ViewTest, PlacementPinsSubviewsToVisualEdgesInEitherOrientation) {
    const std::optional<double> none;
    // The parent is 200 by 100. filling takes insets as top, leading, bottom, trailing, so (10, 5,
    // 20, 15) leaves 180 by 70 at (5, 20). The braced form begins with leading, trailing, top,
    // bottom, so trailing 8 and top 4 put the child at x 200 - 8 - 40 = 152 and y 100 - 4 - 20 =
    // 76, or y 4 when flipped. centered's 8 gives y 40 - 8 = 32, or 48 when flipped.
    struct Case {
        const char* what;
        bool flipped;
        Placement placement;
        bool fixedSize;  // 40 x 20
        Rect expected;
    } cases[] = {
        {"filling with insets", false, Placement::filling({10, 5, 20, 15}), false, {5, 20, 180, 70}},
        {"a fixed size wins over stretching", false, Placement::filling({10, 5, 20, 15}), true, {5, 20, 40, 20}},
        {"top and trailing", false, {none, 8, 4, none, none, none}, true, {152, 76, 40, 20}},
        {"centred, 8 below the middle", false, Placement::centered(0, 8), true, {80, 32, 40, 20}},
        {"leading and bottom", false, {10, none, none, 6, none, none}, true, {10, 6, 40, 20}},
        {"top in a flipped view", true, {none, 8, 4, none, none, none}, true, {152, 4, 40, 20}},
        {"centred in a flipped view", true, Placement::centered(0, 8), true, {80, 48, 40, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = View::make({0, 0, 200, 100});
        parent->setFlipped(c.flipped);
        auto child = View::make();
        // With filling, a fixed size keeps the child 40 by 20 at the leading and bottom insets
        // instead of stretching it.
        if (c.fixedSize) child->setFixedSize({40, 20});
        child->setPlacement(c.placement);
        parent->addSubview(child);
        // The frames are read only after this layout pass.
        parent->layoutSubtreeIfNeeded();
        EXPECT_EQ(child->frame(), c.expected);
    }
}

TEST_F(ViewTest, FittingSizeOfAContainerComesFromItsPlacedSubviews) {
    auto card = View::make();
    auto content = View::make();
    content->setFixedSize({40, 20});
    // A 40 by 20 content with leading and trailing 10 and top and bottom 5 needs 60 by 30.
    content->setPlacement(Placement::filling({5, 10, 5, 10}));
    card->addSubview(content);
    EXPECT_EQ(card->fittingSize(), (Size{60, 30}));

    auto spacer = View::make({0, 0, 300, 300});
    EXPECT_EQ(spacer->fittingSize(), (Size{0, 0})) << "a view without content needs no room, whatever its frame";
    EXPECT_LT(spacer->contentHuggingPriority(LayoutAxis::horizontal), card->contentHuggingPriority(LayoutAxis::horizontal));
}

TEST_F(ViewTest, AutoresizingFollowsTheSuperviewsSize) {
    auto parent = View::make({0, 0, 100, 50});
    auto header = View::make({10, 10, 80, 30});
    header->setAutoresizingMask(AutoresizingMask::widthSizable | AutoresizingMask::minYMargin);
    auto fixed = View::make({5, 5, 10, 10});
    parent->addSubview(header);
    parent->addSubview(fixed);

    // The parent grows 100 wider and 50 taller. widthSizable gives header all the extra width (80
    // to 180), and minYMargin puts all the extra height below it (y 10 to 60). Its top margin
    // therefore stays 100 - 60 - 30 = 10.
    parent->setFrameSize({200, 100});
    EXPECT_EQ(header->frame(), (Rect{10, 60, 180, 30})) << "keeps its margins left, right and top";
    EXPECT_EQ(fixed->frame(), (Rect{5, 5, 10, 10}));
}

TEST_F(ViewTest, TreeLinksStaySoundAcrossRemovalAndDestruction) {
    auto root = View::make({0, 0, 100, 100});
    auto child = View::make({0, 0, 10, 10});
    auto grandchild = View::make({0, 0, 5, 5});
    root->addSubview(child);
    child->addSubview(grandchild);

    // addSubview returns false and leaves the tree as it was when the new subview would form a
    // cycle.
    EXPECT_FALSE(grandchild->addSubview(root)) << "a view cannot contain its own ancestor";
    EXPECT_FALSE(child->addSubview(child));
    EXPECT_EQ(grandchild->rootView(), root);

    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_TRUE(root->subviews().empty());

    // grandchild is still held by this test, so it outlives the view it was added to.
    child.reset();  // the last owner of the middle view
    EXPECT_EQ(grandchild->superview(), nullptr) << "no link to a destroyed superview survives";
    EXPECT_EQ(grandchild->rootView(), grandchild);
}

TEST_F(ViewTest, DisplayDrawsLayerBackgroundAndBorderAndSkipsHiddenViews) {
    auto root = View::make({0, 0, 100, 100});
    auto card = View::make({10, 10, 50, 40});
    card->mutableLayer().backgroundColor = Color::white();
    card->mutableLayer().cornerRadius = 8;
    card->mutableLayer().borderWidth = 1;
    auto hidden = View::make({0, 0, 10, 10});
    hidden->mutableLayer().backgroundColor = Color::black();
    hidden->setHidden(true);
    root->addSubview(card);
    root->addSubview(hidden);

    RecordingCanvas canvas({100, 100});
    root->display(canvas);
    const auto fills = canvas.operationsOf<RecordingCanvas::FillOp>();
    // The only fill is the card's white background; the hidden view's black one is never drawn.
    ASSERT_EQ(fills.size(), 1u) << "the hidden view draws nothing";
    EXPECT_EQ(fills[0].state.fillColor, Color::white());
    EXPECT_EQ(fills[0].state.transform.apply({0, 0}), (Point{10, 10})) << "drawn in the card's own coordinates";
    ASSERT_EQ(canvas.operationsOf<RecordingCanvas::StrokeOp>().size(), 1u);
    EXPECT_FALSE(root->subtreeNeedsDisplay()) << "displaying cleared every visible view's flag";
    card->setNeedsDisplayInRect({0, 0, 4, 4});
    EXPECT_TRUE(root->subtreeNeedsDisplay()) << "a part marked";
    root->display(canvas);
    // Changing a layer property after display marks the view for display again.
    card->mutableLayer().borderWidth = 2;
    EXPECT_TRUE(root->subtreeNeedsDisplay());
}

// Painters that paint at their own pace each ask what was marked since
// they last painted: whatever the parts marked and however they were kept,
// each is told of every part marked after it painted, and of all of the
// view when all of it was.
TEST_F(ViewTest, EveryPainterIsToldOfEachPartMarkedSinceItPainted) {
    auto view = View::make({0, 0, 400, 400});
    // The fixed seed makes the 400 steps the same on every run.
    std::mt19937 random(5);
    // marked pairs each part with the latest mark taken just before it was marked, and painters
    // holds each painter's mark.
    std::vector<std::pair<std::uint64_t, Rect>> marked;  // every part, by the mark it came after
    std::vector<std::uint64_t> painters{View::latestDisplayMark()};
    for (int step = 0; step < 400; ++step) {
        // About one step in 50 marks the whole view; earlier parts then need no checking, and only
        // a painter painting right now is kept.
        if (random() % 50 == 0) {
            view->setNeedsDisplay();
            marked.clear();
            painters.assign(1, View::latestDisplayMark());
            continue;
        }
        if (random() % 6 == 0) painters.push_back(View::latestDisplayMark());
        // x below 360 plus a width up to 40, and y below 380 plus a height up to 20, keep each
        // part inside the 400 by 400 view.
        const Rect part{double(random() % 360), double(random() % 380), double(1 + random() % 40), double(1 + random() % 20)};
        marked.emplace_back(View::latestDisplayMark(), part);
        view->setNeedsDisplayInRect(part);
        for (const std::uint64_t painted : painters) {
            const auto areas = view->areasMarkedAfter(painted);
            for (const auto& [before, rect] : marked) {
                // Parts marked before this painter painted need not be reported to it.
                if (before < painted) continue;
                const bool covered = std::any_of(areas.begin(), areas.end(), [&](const Rect& area) { return area.contains(rect); });
                ASSERT_TRUE(covered) << "step " << step << ": a part marked after a painter painted is not told";
            }
        }
    }
    // The front painter is the oldest kept, so it is told of the most parts; even so, at most
    // eight areas come back.
    ASSERT_LE(view->areasMarkedAfter(painters.front()).size(), 8u) << "the parts are not kept few";
    view->setNeedsDisplay();
    // painters.back() predates this whole mark, so it is told of the view's bounds as one rect.
    EXPECT_EQ(view->areasMarkedAfter(painters.back()), std::vector<Rect>{view->bounds()});
    EXPECT_TRUE(view->areasMarkedAfter(View::latestDisplayMark()).empty());
}

// Past the parts it keeps apart, a view joins the two nearest: what is
// repainted grows by as little as it can, not by a band across the view.
TEST_F(ViewTest, PastItsLimitTheTwoNearestMarkedPartsAreJoined) {
    // Seven carets down the view's two sides, and two parts side by side or
    // overlapping (joined, they add less than nothing) marked first or after
    // the first caret.
    const Rect sideBySide[] = {{10, 10, 2, 20}, {14, 10, 2, 20}};
    // Joining the side-by-side pair turns two 2 by 20 parts into one 6 by 20 (120 from 80). The
    // overlapping pair also becomes 6 by 20, now from 160, so each pair is the cheapest join.
    const Rect overlapping[] = {{10, 10, 4, 20}, {12, 10, 4, 20}};
    for (const auto* pair : {sideBySide, overlapping}) {
        for (const std::ptrdiff_t pairAt : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << (pair == sideBySide ? "side by side" : "overlapping") << ", at "
                                            << pairAt);
            auto view = View::make({0, 0, 400, 400});
            const auto before = View::latestDisplayMark();
            std::vector<Rect> carets;
            // Carets alternate between x 100 and x 380 at y 50 to 350, so joining any two of them
            // would cover far more than joining the pair.
            for (int i = 0; i < 7; ++i) carets.push_back({i % 2 ? 380.0 : 100.0, 50.0 + 50 * i, 2, 20});
            std::vector<Rect> parts = carets;
            // pairAt 0 marks the pair first and 1 marks it after the first caret, so the result
            // must not depend on marking order.
            parts.insert(parts.begin() + pairAt, {pair[0], pair[1]});
            for (const Rect& part : parts) view->setNeedsDisplayInRect(part);

            // Nine parts come back as eight: the joined pair at (10, 10, 6, 20) and the seven
            // carets untouched.
            std::vector<Rect> expected{{10, 10, 6, 20}};
            expected.insert(expected.end(), carets.begin(), carets.end());
            auto areas = view->areasMarkedAfter(before);
            const auto byPlace = [](const Rect& a, const Rect& b) {
                return std::pair(a.minX(), a.minY()) < std::pair(b.minX(), b.minY());
            };
            // Both lists are sorted by place because the order of the returned areas is not relied
            // on.
            std::sort(areas.begin(), areas.end(), byPlace);
            std::sort(expected.begin(), expected.end(), byPlace);
            EXPECT_EQ(areas, expected);
        }
    }
}

// Marked whole, a view forgets the parts marked before it: the parts marked
// next are kept apart, never joined with ones a painter already drew.
TEST_F(ViewTest, AWholeMarkForgetsThePartsMarkedBeforeIt) {
    auto view = View::make({0, 0, 400, 400});
    // Eight parts at x 100 marked before the whole mark; none of them may be joined with what
    // follows.
    for (int i = 0; i < 8; ++i) view->setNeedsDisplayInRect({100, 10.0 + 45 * i, 2, 20});
    view->setNeedsDisplay(true);
    const auto drawn = View::latestDisplayMark();
    std::vector<Rect> carets;
    for (int i = 0; i < 8; ++i) carets.push_back({300, 10.0 + 45 * i, 2, 20});
    for (const Rect& caret : carets) view->setNeedsDisplayInRect(caret);
    // With the earlier parts forgotten, eight carets fit within the limit and come back unjoined,
    // in the order marked.
    EXPECT_EQ(view->areasMarkedAfter(drawn), carets);
    // Told it needs no drawing, it marks nothing for any painter.
    const auto cleared = View::latestDisplayMark();
    view->setNeedsDisplay(false);
    EXPECT_TRUE(view->areasMarkedAfter(cleared).empty());
    // Clearing does not take back what a painter from before the clear is told.
    EXPECT_EQ(view->areasMarkedAfter(drawn), carets);
}

}  // namespace
}  // namespace tallowmere::platform
