/*
 * Shows one poem excerpt at a time in the window header and lets the user step through poems, mark
 * them and revisit them. make wires the buttons and the seal to member functions through weak
 * callbacks. The constructor loads the stored index, the marked set and the seal styles, and
 * refreshText puts the chosen entry into the labels; layout then rebreaks the excerpt to fit the
 * room beside the seal. Hover enter and exit events toggle the arrows and, through
 * refreshReviewState, the two action buttons. Every fade goes through animateAlpha, which keeps at
 * most one running animation per view in alphaAnimations_.
 */
#include "toys/poetry_header_view.h"

#include <algorithm>
#include <cmath>

#include "localization/interface_language.h"
#include "platform/base/text.h"
#include "platform/gfx/symbol_image.h"
#include "platform/gfx/text_measurer.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/tracking_area.h"
#include "platform/ui/window.h"
#include "toys/poetry_collection.h"
#include "toys/poetry_fonts.h"
#include "toys/poetry_history_panel.h"
#include "toys/poetry_review_button.h"
#include "toys/poetry_review_record.h"
#include "toys/poetry_reviewed_seal_view.h"

namespace tallowmere {

namespace {

using namespace platform;

// The arrows are square with sides this many points long; layout also reserves this width at each
// side edge for them.
constexpr double arrowSide = 30;
// Height of the review and history buttons along the bottom; layout keeps the text above this
// strip plus 2 points.
constexpr double actionsHeight = 30;
// Gap between the two 74-point action buttons, giving them 74 * 2 + 8 = 156 points in all.
constexpr double actionsSpacing = 8;
// Small enough for the longest excerpt's lines beside the seal.
constexpr double smallestBodySize = 10;

// The excerpt above its attribution, centred, as one block that fades.
class PoetryTextStack : public View {
public:
    // Shares both labels with the header, which changes their text while this view positions them;
    // it wants a layer so its alpha can be animated as one block.
    PoetryTextStack(std::shared_ptr<Label> body, std::shared_ptr<Label> metadata)
        : View({}), body_(std::move(body)), metadata_(std::move(metadata)) {
        setWantsLayer(true);
        addSubview(body_);
        addSubview(metadata_);
    }

    // Height of body, gap and attribution when both wrap to `width`; layout sizes the stack with
    // it, capped by the room available.
    double neededHeight(double width) {
        return lineHeight(*body_, width) + spacing + lineHeight(*metadata_, width);
    }

    // The attribution always gets its full height; the body takes what is left, never less than
    // zero, and the block is centred vertically, top-aligned when it overflows. For a
    // 100-point-tall stack with a 20-point attribution and a 50-point body, the block is 72 points
    // and its top sits 14 points below maxY.
    void layout() override {
        const auto bounds = this->bounds();
        const double metadataHeight = lineHeight(*metadata_, bounds.width());
        const double bodyHeight = std::max(0.0, std::min(lineHeight(*body_, bounds.width()),
                                                         bounds.height() - spacing - metadataHeight));
        const double blockHeight = bodyHeight + spacing + metadataHeight;
        const double top = bounds.maxY() - std::max(0.0, (bounds.height() - blockHeight) / 2);
        body_->setFrame({bounds.minX(), top - bodyHeight, bounds.width(), bodyHeight});
        metadata_->setFrame({bounds.minX(), top - bodyHeight - spacing - metadataHeight, bounds.width(), metadataHeight});
    }

private:
    static constexpr double spacing = 2;
    static double lineHeight(Label& label, double width) {
        // Sets the wrapping width only when it differs, then reads the height the label needs at
        // that width.
        if (label.preferredMaxLayoutWidth() != width) label.setPreferredMaxLayoutWidth(width);
        return label.fittingSize().height;
    }
    std::shared_ptr<Label> body_;
    std::shared_ptr<Label> metadata_;
};

// Builds an arrow from a system symbol, or a plain button when symbolImage gives nothing, tinted
// red over a clear round background. It starts transparent, hidden and disabled; setArrowsShown
// brings it in on hover.
std::shared_ptr<Button> arrowButton(const char* symbol, const char* description) {
    auto image = symbolImage(symbol, description, SymbolConfiguration{17, FontWeight::medium});
    auto button = image ? Button::makeImageButton(*image) : Button::make();
    button->setTitle({});
    button->setImagePosition(ImagePosition::imageOnly);
    button->setContentTintColor(Color::calibratedRGB(0.82, 0.10, 0.08, 1.0));
    button->setBordered(false);
    button->setBezelStyle(BezelStyle::recessed);  // 7
    button->setWantsLayer(true);
    auto& layer = button->mutableLayer();
    layer.backgroundColor = Color::clear();
    layer.cornerRadius = 15;
    layer.continuousCorners = true;
    button->setAlphaValue(0);
    button->setHidden(true);
    button->setEnabled(false);
    return button;
}

// True only for an existing, visible view whose bounds contain the event's location converted into
// that view's coordinates; mouseDown routes clicks with it.
bool hits(const std::shared_ptr<View>& view, const Event& event) {
    return view && !view->isHidden() && view->bounds().contains(view->locationInView(event));
}

// Only these three interface languages get Traditional characters; all others get Simplified.
bool writesTraditional(InterfaceLanguage language) {
    return language == InterfaceLanguage::traditionalChineseTaiwan ||
           language == InterfaceLanguage::traditionalChineseHongKong || language == InterfaceLanguage::cantonese;
}

}  // namespace

// The header is created owned by a shared_ptr, which the weak callbacks below and the
// shared_from_this calls in its methods rely on.
std::shared_ptr<PoetryHeaderView> PoetryHeaderView::make(Rect frame) {
    auto view = std::make_shared<PoetryHeaderView>(frame);
    // Callbacks hold the header weakly: they must not keep it alive.
    std::weak_ptr<PoetryHeaderView> weak = view;
    // Turns a member-function pointer into a control action that runs it on the header while the
    // header is alive and does nothing otherwise.
    const auto call = [weak](void (PoetryHeaderView::*action)()) {
        return [weak, action](Control&) {
            if (auto header = weak.lock()) (header.get()->*action)();
        };
    };
    view->previousButton_->onAction = call(&PoetryHeaderView::showPreviousPoem);
    view->nextButton_->onAction = call(&PoetryHeaderView::showNextPoem);
    view->reviewButton_->onAction = call(&PoetryHeaderView::markCurrentPoemAsReviewed);
    view->historyButton_->onAction = call(&PoetryHeaderView::showReviewHistory);
    // The seal's style change uses the same weak guard, but its callback takes no Control
    // argument.
    view->reviewedSeal_->onChangeStyle = [weak] {
        if (auto header = weak.lock()) header->changeCurrentSealStyle();
    };
    return view;
}

// Labels, buttons and seal are all created in the initializer list so the body below can configure
// and assemble them.
PoetryHeaderView::PoetryHeaderView(Rect frame)
    : View(frame),
      bodyLabel_(ShrinkingLabel::make(PoetryFonts::kaiti(22), smallestBodySize)),
      metadataLabel_(Label::make()),
      reviewButton_(PoetryReviewButton::make("已赏阅")),
      historyButton_(PoetryReviewButton::make("鉴赏录")),
      reviewedSeal_(PoetryReviewedSealView::make()),
      previousButton_(arrowButton("arrow.left", "上一首")),
      nextButton_(arrowButton("arrow.right", "下一首")) {
    // The stored state is loaded before refreshText, which reads currentIndex_ and, through
    // refreshReviewState, reviewedIndices_ and sealStyles_.
    currentIndex_ = PoetryReviewRecord::loadIndex();
    reviewedIndices_ = PoetryReviewRecord::loadReviewed();
    sealStyles_ = PoetryReviewRecord::loadSealStyles();

    // The body wraps by word and is capped at two lines, the shape brokenAtVerses aims for in
    // layout.
    bodyLabel_->setAlignment(TextAlignment::center);
    bodyLabel_->setLineBreakMode(LineBreakMode::byWordWrapping);
    bodyLabel_->setMaximumNumberOfLines(2);
    metadataLabel_->setFont(PoetryFonts::kaiti(17));
    metadataLabel_->setAlignment(TextAlignment::center);
    // The one-line attribution is cut in its middle when too long, keeping its start and end
    // visible.
    metadataLabel_->setLineBreakMode(LineBreakMode::byTruncatingMiddle);
    metadataLabel_->setMaximumNumberOfLines(1);
    textStack_ = std::make_shared<PoetryTextStack>(bodyLabel_, metadataLabel_);
    // Colours are applied once here for the starting appearance; viewDidChangeEffectiveAppearance
    // applies them again later.
    applyTextColours();

    // The review controls start hidden. refreshReviewState shows them while the pointer is over
    // the header and shows the seal for a marked poem; if the stored index is out of range,
    // refreshText returns before that and they stay hidden.
    reviewButton_->setHidden(true);
    historyButton_->setHidden(true);
    reviewedSeal_->setHidden(true);

    addSubview(previousButton_);
    addSubview(textStack_);
    addSubview(nextButton_);
    addSubview(reviewedSeal_);
    addSubview(reviewButton_);
    addSubview(historyButton_);
    setToolTip("使用正文两侧按钮切换诗词");
    setCursor(CursorShape::pointingHand);
    refreshText();
}

// Cancels every running fade so none keeps moving a subview once the header is gone, and closes an
// open history panel, whose close callback holds the header only weakly.
PoetryHeaderView::~PoetryHeaderView() {
    for (auto& [view, animation] : alphaAnimations_) animation->cancel();
    if (historyPanel_) historyPanel_->close();
}

// Chooses the table on every call from the current interface language, so a language change shows
// at the next refresh; each table is built once and kept.
const std::vector<PoetryEntry>& PoetryHeaderView::entriesInInterfaceScript() {
    return PoetryCollection::entries(writesTraditional(InterfaceLanguage::current()) ? ChineseScript::traditional
                                                                                     : ChineseScript::simplified);
}

// An index outside the table clears the excerpt and both labels and returns early, leaving the
// review controls as they were.
void PoetryHeaderView::refreshText() {
    const auto& entries = entriesInInterfaceScript();
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(entries.size())) {
        excerpt_.clear();
        bodyLabel_->setStringValue({});
        metadataLabel_->setStringValue({});
        return;
    }
    const auto& entry = entries[static_cast<std::size_t>(currentIndex_)];
    // excerpt_ keeps the text as written because layout breaks it into lines for bodyLabel_; that
    // is why a layout is requested after the text changes.
    excerpt_ = entry.excerpt;
    bodyLabel_->setStringValue(excerpt_);
    // The attribution reads as a dash, the poet, then the title in book-title brackets.
    metadataLabel_->setStringValue("——" + entry.author + "《" + entry.title + "》");
    setNeedsLayout(true);
    refreshReviewState();
}

// Only a single-line excerpt that does not fit is broken; an excerpt already on two lines, or one
// that fits, comes back unchanged.
std::string PoetryHeaderView::brokenAtVerses(const std::string& excerpt, double width, const Font& font) {
    const auto& measurer = TextMeasurer::shared();
    const auto lines = Text::lines(excerpt);
    const auto fits = [&](std::string_view line) { return measurer.measure(line, font).width <= width; };
    if (lines.size() != 1 || fits(lines.front())) return excerpt;
    const std::string_view line = lines.front();
    // The verse end nearest the middle.
    const auto distance = [&](std::size_t end) {
        // Distance is in bytes from the line's middle: for a 48-byte line, a mark ending at byte
        // 24 scores 0 and one ending at byte 45 scores 21.
        return std::abs(static_cast<double>(end) - static_cast<double>(line.size()) / 2);
    };
    std::size_t best = std::string_view::npos;
    // All four marks are scanned and every occurrence is compared. Because the comparison is
    // strictly less-than, the first candidate found wins a tie, and commas are scanned first.
    for (const std::string_view mark : {"，", "？", "！", "；"}) {
        for (auto at = line.find(mark); at != std::string_view::npos; at = line.find(mark, at + 1)) {
            // The break goes after the mark, so the punctuation ends the first half.
            const std::size_t end = at + mark.size();
            if (best == std::string_view::npos || distance(end) < distance(best)) best = end;
        }
    }
    // With no mark, or with the best mark at the very end of the line, the second half would be
    // empty, so the excerpt is returned as written.
    if (best == std::string_view::npos || best >= line.size()) return excerpt;
    const auto first = line.substr(0, best), second = line.substr(best);
    // Both halves must fit at this font; otherwise the caller gets the single line back.
    if (!fits(first) || !fits(second)) return excerpt;
    return std::string(first) + "\n" + std::string(second);
}

// Wraps past the last poem: index 364 becomes 0.
void PoetryHeaderView::showNextPoem() {
    currentIndex_ = (currentIndex_ + 1) % PoetryCollection::count;
    persistAndRefresh();
}

void PoetryHeaderView::showPreviousPoem() {
    // Adding count before the modulo keeps the result non-negative: from 0 this gives (0 + 364) %
    // 365 = 364.
    currentIndex_ = (currentIndex_ + PoetryCollection::count - 1) % PoetryCollection::count;
    persistAndRefresh();
}

// The new index is stored first. The text and seal are set clear and start fading in before
// refreshText swaps their contents, so the new poem appears through the fade; fadeIn does nothing
// when the header has no window or the view is hidden.
void PoetryHeaderView::persistAndRefresh() {
    PoetryReviewRecord::storeIndex(currentIndex_);
    fadeIn(textStack_, "poetryTextFade", textFadeSeconds);
    fadeIn(reviewedSeal_, "poetrySealFade", textFadeSeconds);
    refreshText();
}

// --- Review ---------------------------------------------------------------------

void PoetryHeaderView::refreshReviewState() {
    // A style exists only for positions inside sealStyles_; any other index shows style 0.
    const bool reviewed = reviewedIndices_.contains(currentIndex_);
    const bool inRange = currentIndex_ >= 0 && currentIndex_ < static_cast<int>(sealStyles_.size());
    const int style = inRange ? sealStyles_[static_cast<std::size_t>(currentIndex_)] : 0;
    // The seal fades in only when its style actually changes, for example when stepping from a
    // poem stamped in style 1 to one in style 0.
    if (style != reviewedSeal_->styleIndex()) {
        reviewedSeal_->setStyleIndex(style);
        fadeIn(reviewedSeal_, "sealStyleFade", 0.6);
    }
    reviewedSeal_->setHidden(!reviewed);
    // Each refresh takes a new generation. A fade-out started now hides its button only if no
    // later refresh has started by the time the fade ends.
    const int generation = ++buttonAnimationGeneration_;
    // The review button shows only while hovering over an unmarked poem; the history button shows
    // whenever the pointer is over the header.
    setReviewActionButton(reviewButton_, isHovering_ && !reviewed, generation);
    setReviewActionButton(historyButton_, isHovering_, generation);
}

// The enabled state follows `visible` at once; only the alpha and the hidden flag are animated.
void PoetryHeaderView::setReviewActionButton(const std::shared_ptr<Button>& button, bool visible, int generation) {
    button->setEnabled(visible);
    // Without a window nothing is animated: any running fade is cancelled, and the button jumps
    // straight to its final alpha and hidden state.
    if (!window()) {
        if (auto running = alphaAnimations_.find(button.get()); running != alphaAnimations_.end()) {
            running->second->cancel();
            alphaAnimations_.erase(running);
        }
        button->setAlphaValue(visible ? 1 : 0);
        button->setHidden(!visible);
        return;
    }
    if (visible) {
        // A hidden button is made clear before it is unhidden, so it fades in from 0 instead of
        // appearing at its last alpha.
        if (button->isHidden()) {
            button->setAlphaValue(0);
            button->setHidden(false);
        }
        animateAlpha(button, 1, reviewButtonInSeconds);
    } else if (!button->isHidden()) {
        // Weak pointers keep the completion from extending the life of the header or the button.
        std::weak_ptr<PoetryHeaderView> weak = std::static_pointer_cast<PoetryHeaderView>(shared_from_this());
        std::weak_ptr<Button> weakButton = button;
        animateAlpha(button, 0, reviewButtonOutSeconds, [weak, weakButton, generation] {
            auto header = weak.lock();
            auto shown = weakButton.lock();
            // A later refresh (the pointer came back) owns the button now.
            if (header && shown && header->buttonAnimationGeneration_ == generation) shown->setHidden(true);
        });
    }
}

// Marking an index that is already marked leaves the set unchanged, but the set is still stored
// and the seal is stamped again. The seal is set clear before refreshReviewState unhides it, then
// fades to full over 0.9 seconds.
void PoetryHeaderView::markCurrentPoemAsReviewed() {
    reviewedIndices_.insert(currentIndex_);
    PoetryReviewRecord::storeReviewed(reviewedIndices_);
    reviewedSeal_->setAlphaValue(0);
    refreshReviewState();
    animateAlpha(reviewedSeal_, 1, 0.9);
}

// Toggles between styles 0 and 1, and any larger stored value becomes (value + 1) % 2. An unmarked
// poem, or a position with no stored style, changes nothing.
void PoetryHeaderView::changeCurrentSealStyle() {
    if (!reviewedIndices_.contains(currentIndex_)) return;
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(sealStyles_.size())) return;
    auto& style = sealStyles_[static_cast<std::size_t>(currentIndex_)];
    style = (style + 1) % 2;
    PoetryReviewRecord::storeSealStyles(sealStyles_);
    refreshReviewState();
}

// Any open panel is closed first, so historyPanel_ refers to one panel at a time. The list is
// built from the marked set as it stands now, so later marks do not reach an open panel.
void PoetryHeaderView::showReviewHistory() {
    if (historyPanel_) historyPanel_->close();
    std::weak_ptr<PoetryHeaderView> weak = std::static_pointer_cast<PoetryHeaderView>(shared_from_this());
    historyPanel_ = PoetryHistoryPanel::make(reviewedIndices_, [weak] {
        if (auto header = weak.lock()) header->closeReviewHistory();
    });
    if (auto owner = window()) {
        const auto frame = owner->frame();
        const auto size = historyPanel_->frame().size;
        // Centres the panel on the window frame: for a window at (100, 100) sized 800 × 600 and a
        // 600 × 470 panel, the origin is (500 − 300, 400 − 235) = (200, 165).
        historyPanel_->setFrameOrigin({frame.midX() - size.width / 2, frame.midY() - size.height / 2});
    } else {
        // Without a window the panel uses its own centring.
        historyPanel_->center();
    }
    historyPanel_->makeKeyAndOrderFront();
}

// Releases the panel after closing it; a second call finds no panel and returns.
void PoetryHeaderView::closeReviewHistory() {
    if (!historyPanel_) return;
    historyPanel_->close();
    historyPanel_.reset();
}

// --- Hover and clicks -------------------------------------------------------------

void PoetryHeaderView::updateTrackingAreas() {
    // The old area is removed and a new one is made from the current bounds, so hover tracking
    // follows changes of size.
    if (hoverTrackingArea_) removeTrackingArea(hoverTrackingArea_);
    hoverTrackingArea_ = TrackingArea::make(bounds(), TrackingOption::mouseEnteredAndExited |
                                                         TrackingOption::activeAlways | TrackingOption::inVisibleRect);
    addTrackingArea(hoverTrackingArea_);
}

// The enabled state changes at once while both arrows fade. A fade-out hides its arrow at the end
// only if the pointer has not come back in the meantime.
void PoetryHeaderView::setArrowsShown(bool shown) {
    std::weak_ptr<PoetryHeaderView> weak = std::static_pointer_cast<PoetryHeaderView>(shared_from_this());
    for (const auto& arrow : {previousButton_, nextButton_}) {
        arrow->setEnabled(shown);
        if (shown) {
            arrow->setHidden(false);
            animateAlpha(arrow, 1, arrowsInSeconds);
        } else {
            std::weak_ptr<Button> weakArrow = arrow;
            animateAlpha(arrow, 0, arrowsOutSeconds, [weak, weakArrow] {
                auto header = weak.lock();
                auto button = weakArrow.lock();
                if (header && button && !header->isHovering_) button->setHidden(true);
            });
        }
    }
}

// isHovering_ is set before the arrows and review buttons are refreshed, since both read it;
// observers get the new state under isHoveringKey, with the header as sender.
void PoetryHeaderView::mouseEntered(const Event&) {
    isHovering_ = true;
    setArrowsShown(true);
    AppContext::current().notificationCenter().post(hoverStateDidChangeNotification, this, {{isHoveringKey, true}});
    refreshReviewState();
}

void PoetryHeaderView::mouseExited(const Event&) {
    isHovering_ = false;
    setArrowsShown(false);
    AppContext::current().notificationCenter().post(hoverStateDidChangeNotification, this, {{isHoveringKey, false}});
    refreshReviewState();
}

// Calls the base class first, then recolours the labels for the new appearance.
void PoetryHeaderView::viewDidChangeEffectiveAppearance() {
    View::viewDidChangeEffectiveAppearance();
    applyTextColours();
}

void PoetryHeaderView::applyTextColours() {
    // Any appearance other than dark gets the light colours.
    const bool dark = effectiveAppearance() == Appearance::dark;
    bodyLabel_->setTextColor(dark ? Color::sRGB(0.95, 0.92, 0.86) : Color::black());
    metadataLabel_->setTextColor(dark ? Color::sRGB(0.76, 0.72, 0.66) : Color::calibratedWhite(0.25, 1));
}

// Routes a click by position, in this priority: review button, history button, seal, and otherwise
// the base handler.
void PoetryHeaderView::mouseDown(const Event& event) {
    if (hits(reviewButton_, event)) {
        markCurrentPoemAsReviewed();
    } else if (hits(historyButton_, event)) {
        showReviewHistory();
    } else if (hits(reviewedSeal_, event)) {
        changeCurrentSealStyle();
    } else {
        View::mouseDown(event);
    }
}

// The previous arrow takes the left 30 points and the next arrow the right 30. The seal sits 4
// points left of the next arrow, and the text runs from 4 points past the previous arrow to 8
// points before the seal. For a 600-point-wide header at x 0, nextX is 570 and the text starts at
// 34.
void PoetryHeaderView::layout() {
    const auto bounds = this->bounds();
    const double top = bounds.maxY() - 2;
    const double textRoomBottom = bounds.minY() + actionsHeight + 2;
    const double actionsWidth = 74 * 2 + actionsSpacing;
    const double nextX = bounds.maxX() - arrowSide;
    const double sealX = nextX - 4 - PoetryReviewedSealView::side;
    const double textX = bounds.minX() + arrowSide + 4;
    const double textWidth = std::max(0.0, sealX - 8 - textX);
    // Most excerpts are one line of two verses, wider than the room beside
    // the seal at full size: the verses go one under the other. An excerpt
    // that would take more than two lines so keeps each line whole in a
    // smaller size rather than lose one.
    const std::string shown = brokenAtVerses(excerpt_, textWidth - 2 * bodyLabel_->textInset().width, PoetryFonts::kaiti(22));
    // The body text is reset only when the broken result differs from what the label already
    // holds.
    if (bodyLabel_->stringValue() != shown) bodyLabel_->setStringValue(shown);
    bodyLabel_->fitToWidth(textWidth);
    auto* stack = static_cast<PoetryTextStack*>(textStack_.get());
    // The stack gets the height it needs, capped by the space between 2 points below the top and
    // the action strip, and it hangs from the top.
    const double textHeight = std::min(stack->neededHeight(textWidth), std::max(0.0, top - textRoomBottom));
    textStack_->setFrame({textX, top - textHeight, textWidth, textHeight});
    // Arrows and seal are centred on the text block's vertical centre, not on the header's.
    const double centreY = top - textHeight / 2;
    previousButton_->setFrame({bounds.minX(), centreY - arrowSide / 2, arrowSide, arrowSide});
    nextButton_->setFrame({nextX, centreY - arrowSide / 2, arrowSide, arrowSide});
    reviewedSeal_->setFrame({sealX, centreY - PoetryReviewedSealView::side / 2, PoetryReviewedSealView::side,
                             PoetryReviewedSealView::side});
    // The two action buttons end 4 points left of the next arrow, sit on the bottom edge and are 8
    // points apart; with nextX at 570 they start at 570 − 4 − 156 = 410.
    const double actionsX = nextX - 4 - actionsWidth;
    reviewButton_->setFrame({actionsX, bounds.minY(), 74, actionsHeight});
    historyButton_->setFrame({actionsX + 74 + actionsSpacing, bounds.minY(), 74, actionsHeight});
}

// --- Animation ------------------------------------------------------------------------

void PoetryHeaderView::animateAlpha(const std::shared_ptr<View>& view, double to, double seconds,
                                    std::function<void()> completion) {
    // Any running animation on the same view is cancelled and dropped first. The new one starts
    // from the current alpha, so a reversed fade continues from where the old one stopped.
    if (auto running = alphaAnimations_.find(view.get()); running != alphaAnimations_.end()) {
        running->second->cancel();
        alphaAnimations_.erase(running);
    }
    const double from = view->alphaValue();
    std::weak_ptr<View> weakView = view;
    // Holds the view weakly, so a view released mid-fade is no longer updated.
    auto animation = Animation::make({seconds, TimingFunction::easeInEaseOut}, [weakView, from, to](double progress) {
        if (auto shown = weakView.lock()) shown->setAlphaValue(from + (to - from) * progress);
    });
    std::weak_ptr<PoetryHeaderView> weak = std::static_pointer_cast<PoetryHeaderView>(shared_from_this());
    const View* key = view.get();
    // The map is keyed by the view's address. On completion the entry is removed if the header is
    // still alive, and then the caller's completion runs.
    animation->onComplete = [weak, key, completion = std::move(completion)] {
        if (auto header = weak.lock()) header->alphaAnimations_.erase(key);
        if (completion) completion();
    };
    alphaAnimations_[key] = animation;
    animation->start();
}

// Does nothing for a view that is hidden or not yet in a window; otherwise it sets the view clear
// and fades it back to full.
void PoetryHeaderView::fadeIn(const std::shared_ptr<View>& view, const std::string& /*key*/, double seconds) {
    if (!window() || view->isHidden()) return;
    view->setAlphaValue(0);
    animateAlpha(view, 1, seconds);
}

}  // namespace tallowmere
