/*
 * Runs the floating button bar shown next to a text selection: make builds a non-activating panel
 * holding a hover-tracking body and one horizontal row of buttons, and show fills it for a given
 * selection. show records the frontmost application, its focused element and the selection's
 * style, hides or enables buttons by preferences and by whether the selection is secure, sizes the
 * bar from barWidth and places it near the point within the screen's visible area. While the bar
 * is shown, a repeating timer watches the clipboard for a link to jump to, and an auto-hide work
 * item is pending whenever the pointer is outside the body. hide stops both and clears the
 * selection state; every callback in this file reaches the panel through a weak pointer, so none
 * of them keeps it alive.
 */
#include "selection/selvane_action_panel.h"

#include <algorithm>

#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "platform/base/link_detector.h"
#include "platform/base/text.h"
#include "platform/base/url.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/ax_element.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/window_level.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/path.h"
#include "platform/gfx/symbol_image.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/timer.h"
#include "platform/runtime/work_item.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/image_view.h"
#include "screen/screenshot_controller.h"
#include "selection/clip_toolbar_glyph.h"
#include "selection/selvane_exclusions.h"
#include "selection/selvane_preferences.h"

namespace tallowmere {

using platform::Color;
using platform::Font;

namespace {

// show compares a reported font name with this exact text to spot an unknown font, and then stores
// the localized unavailable text in its place.
constexpr const char* unknownFontName = "无法获取";
// Every button in the row is this tall; the row itself is fixed to the same height in show.
constexpr double itemHeight = 28;
// The gap between items in the row; barWidth adds the same 2 after each action and tool button.
constexpr double itemSpacing = 2;
constexpr double iconSide = 26;
constexpr double moreButtonWidth = 24;

platform::Desktop& desktop() { return platform::DesktopLink::desktop(); }
platform::MainQueue& mainQueue() { return platform::AppContext::current().mainQueue(); }

// The font name shown before any style arrives, after hide, and whenever the source reports none.
std::string unavailableText() { return selvaneReadsChinese() ? unknownFontName : "Unavailable"; }

// white is a grey level: 0.18 gives the dark title of a usable button and 0.6 the faded title of
// the jump button when it has no link.
platform::AttributedString buttonTitle(const std::string& title, double white) {
    platform::TextAttributes attributes;
    attributes.font = Font::systemFont(15);
    attributes.foregroundColor = Color::calibratedWhite(white, 1);
    return platform::AttributedString(title, attributes);
}

// Three dots one above the other.
platform::Image verticalEllipsis() {
    // The image is 12 by 18; each dot is 2 points across at x 5, so the dots are centred at x 6,
    // with tops at y 3, 8 and 13.
    auto image = platform::Image::withHandler({12, 18}, [](platform::Canvas& canvas, platform::Rect) {
        canvas.setFillColor(Color::black());
        for (double y : {3.0, 8.0, 13.0}) canvas.fillEllipse({5, y, 2, 2});
        return true;
    });
    image.setTemplate(true);
    return image;
}

}  // namespace

bool selvaneReadsChinese() { return ProductIdentity::isChineseReading(InterfaceLanguage::current()); }

// --- The body ------------------------------------------------------------------

std::shared_ptr<SelvaneHoverEffectView> SelvaneHoverEffectView::make(platform::Rect frame) {
    return std::shared_ptr<SelvaneHoverEffectView>(new SelvaneHoverEffectView(frame));
}

// Drops the previous tracking area before adding one for the current bounds, so enter and exit
// events come from a single area that follows the view's size.
void SelvaneHoverEffectView::updateTrackingAreas() {
    if (hoverTrackingArea_) removeTrackingArea(hoverTrackingArea_);
    hoverTrackingArea_ = platform::TrackingArea::make(
        bounds(), platform::TrackingOption::mouseEnteredAndExited | platform::TrackingOption::activeAlways |
                      platform::TrackingOptions(platform::TrackingOption::inVisibleRect));
    addTrackingArea(hoverTrackingArea_);
}

// onPointerEntered and onPointerExited are set in build; while unset, the events are ignored.
void SelvaneHoverEffectView::mouseEntered(const platform::Event&) {
    if (onPointerEntered) onPointerEntered();
}

void SelvaneHoverEffectView::mouseExited(const platform::Event&) {
    if (onPointerExited) onPointerExited();
}

// --- Construction ----------------------------------------------------------------

struct SelvaneActionPanel::Private {};

// build runs only once the shared_ptr owns the panel, because build captures weak_from_this, which
// is still empty inside the constructor.
std::shared_ptr<SelvaneActionPanel> SelvaneActionPanel::make(std::optional<platform::Image> applicationIcon) {
    auto bar = std::make_shared<SelvaneActionPanel>(Private{}, applicationIcon);
    bar->build(std::move(applicationIcon));
    return bar;
}

// Only the font-name text is set here; the icon is placed by build.
SelvaneActionPanel::SelvaneActionPanel(Private, std::optional<platform::Image>)
    : selectionFontNameDescription_(unavailableText()) {}

// Stops the timer, the pending auto-hide and the exclusion observer; the observer is removed only
// while an application context still exists to remove it from.
SelvaneActionPanel::~SelvaneActionPanel() {
    if (clipboardMonitor_) clipboardMonitor_->invalidate();
    if (autoHideWorkItem_) autoHideWorkItem_->cancel();
    if (exclusionObserver_ && platform::AppContext::hasCurrent()) {
        platform::AppContext::current().notificationCenter().removeObserver(*exclusionObserver_);
    }
}

// Makes one row button sized from its title with at least the given minimum width; clicks reach
// the panel through a weak pointer, so they do nothing once the panel is gone.
std::shared_ptr<platform::Button> SelvaneActionPanel::makeItemButton(
    const std::string& title, platform::Image glyph, int minimum,
    std::function<void(SelvaneActionPanel&, platform::Control&)> action) {
    auto button = platform::Button::make(title);
    button->setBordered(false);
    button->setControlSize(platform::ControlSize::small);
    button->setFont(Font::systemFont(15));
    button->setAttributedTitle(buttonTitle(title, 0.18));
    button->setContentTintColor(Color::system(platform::SystemColor::blue));
    button->setImage(std::move(glyph));
    button->setImagePosition(platform::ImagePosition::imageLeading);
    button->setImageScaling(platform::ImageScaling::proportionallyDown);
    button->imageHugsTitle = true;
    button->setFixedSize({static_cast<double>(selvaneToolbarItemWidth(title, minimum)), itemHeight});
    std::weak_ptr<SelvaneActionPanel> weak = weak_from_this();
    button->onAction = [weak, action = std::move(action)](platform::Control& sender) {
        if (auto self = weak.lock()) action(*self, sender);
    };
    return button;
}

void SelvaneActionPanel::build(std::optional<platform::Image> applicationIcon) {
    using Mask = platform::WindowStyleMask;
    // The 258 by 36 size is only a starting point; show resizes the panel to barWidth each time it
    // appears.
    panel_ = platform::Window::make<platform::Panel>(platform::ScreenRect{{0, 0}, {258, 36}},
                                                     Mask{Mask::nonactivatingPanel});
    panel_->setOpaque(false);
    panel_->setBackgroundColor(Color::clear());
    panel_->setHasShadow(false);  // the body draws its own
    panel_->setLevel(platform::WindowLevel::popUpMenu);
    panel_->setCollectionBehavior(platform::WindowCollectionBehavior(0x109));
    panel_->setHidesOnDeactivate(false);
    panel_->worksWhenModal = true;
    panel_->becomesKeyOnlyIfNeeded = true;

    // The body starts 318 wide and is resized by show; it draws the white rounded shape and its
    // soft shadow.
    body_ = SelvaneHoverEffectView::make({0, 0, 318, bodyHeight});
    body_->setWantsLayer(true);
    auto& layer = body_->mutableLayer();
    layer.backgroundColor = Color::white();
    layer.borderColor = Color::white();
    layer.borderWidth = 0;
    layer.cornerRadius = 11;
    layer.continuousCorners = true;
    // Children are not clipped, so the layer's shadow can draw outside the rounded body.
    layer.masksToBounds = false;
    layer.shadow = platform::Shadow{{0, -1}, 4, Color::black().withAlphaComponent(0.08)};
    body_->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);

    std::weak_ptr<SelvaneActionPanel> weak = weak_from_this();
    // Hide the bar before any screenshot, so it is never in one.
    ScreenshotController::shared().onWillCapture = [weak] {
        if (auto self = weak.lock()) self->hide();
    };
    // When the exclusion list changes and now holds the application the bar was shown for, the bar
    // hides; the token is kept so the destructor can remove the observer.
    exclusionObserver_ = platform::AppContext::current().notificationCenter().addObserver(
        std::string(SelvaneExclusions::changed), nullptr, [weak](const platform::Notification&) {
            auto self = weak.lock();
            if (self && SelvaneExclusions::contains(self->sourceBundleID_)) self->hide();
        });
    // Entering the body stops any pending auto-hide, and leaving it starts a new countdown.
    body_->onPointerEntered = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->isPointerInside_ = true;
        self->cancelAutoHide();
    };
    body_->onPointerExited = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->isPointerInside_ = false;
        self->scheduleAutoHide();
    };

    // Hidden views are detached, so a button hidden by preferences takes no space or gap, which
    // barWidth relies on when it counts only enabled items.
    actionStack_ = platform::StackView::makeHorizontal();
    actionStack_->setAlignment(platform::StackAlignment::centerY);
    actionStack_->setSpacing(itemSpacing);
    actionStack_->setDetachesHiddenViews(true);

    auto icon = platform::ImageView::make(std::move(applicationIcon));
    icon->setImageScaling(platform::ImageScaling::proportionallyUpOrDown);
    icon->setFixedSize({iconSide, iconSide});
    icon->setToolTip(selvaneReadsChinese() ? "塔洛梅百宝箱" : "Tallowmere Sparkwell");
    actionStack_->addArrangedSubview(icon);

    using Action = std::function<void(SelvaneActionPanel&, platform::Control&)>;
    // The handler table is static and built on first use; at() throws if an action in
    // allSelvaneActions has no entry, so the two lists must stay in step.
    for (SelvaneAction action : allSelvaneActions) {
        static const std::map<SelvaneAction, Action> handlers = {
            {SelvaneAction::cut, [](SelvaneActionPanel& bar, platform::Control&) { bar.cutSelectedText(); }},
            {SelvaneAction::copy, [](SelvaneActionPanel& bar, platform::Control&) { bar.copySelectedText(); }},
            {SelvaneAction::paste, [](SelvaneActionPanel& bar, platform::Control&) { bar.pasteSelectedText(); }},
            {SelvaneAction::search, [](SelvaneActionPanel& bar, platform::Control&) { bar.searchSelectedText(); }},
            {SelvaneAction::translate, [](SelvaneActionPanel& bar, platform::Control&) { bar.translateSelectedText(); }},
        };
        auto button = makeItemButton(title(action), ClipToolbarGlyph::image(rawValue(action)), 58, handlers.at(action));
        actionButtons_[action] = button;
        actionStack_->addArrangedSubview(button);
    }
    for (SelvaneTool tool : allSelvaneTools) {
        const std::string toolTitle(title(tool));
        // The font-info tool prefers a system symbol and falls back to its own glyph when none is
        // returned.
        platform::Image glyph = tool == SelvaneTool::fontInfo
                                    ? platform::symbolImage("textformat", toolTitle).value_or(ClipToolbarGlyph::image("fontInfo"))
                                    : ClipToolbarGlyph::image(rawValue(tool));
        Action handler = tool == SelvaneTool::colorPicker ? Action([](SelvaneActionPanel& bar, platform::Control&) { bar.openColorPicker(); })
                         : tool == SelvaneTool::screenRuler
                             ? Action([](SelvaneActionPanel& bar, platform::Control&) { bar.openScreenRuler(); })
                             : Action([](SelvaneActionPanel& bar, platform::Control& sender) { bar.showFontInfoMenu(sender); });
        // These minimum widths must match the ones in barWidth, or the computed bar width stops
        // fitting the row.
        const int minimum = tool == SelvaneTool::colorPicker ? 70 : tool == SelvaneTool::screenRuler ? 88 : 96;
        auto button = makeItemButton(toolTitle, glyph, minimum, handler);
        toolButtons_[tool] = button;
        actionStack_->addArrangedSubview(button);
    }

    // The menu item is kept only to be handed to the screenshot controller as the capture's
    // sender.
    screenshotSender_ = platform::MenuItem::make(selvaneReadsChinese() ? "截图" : "Screenshot");
    screenshotButton_ = makeItemButton(screenshotSender_->title(), ClipToolbarGlyph::image("screenshot"), 58,
                                       [](SelvaneActionPanel& bar, platform::Control&) {
                                           ScreenshotController::shared().capture(*bar.screenshotSender_);
                                       });
    screenshotButton_->setToolTip(selvaneReadsChinese() ? "框选截图并复制"
                                                        : "Capture an area, copy it to the clipboard, and save it to the Desktop.");
    actionStack_->addArrangedSubview(screenshotButton_);

    const std::string jumpTitle(std::string_view(L("跳转")));
    jumpButton_ = makeItemButton(jumpTitle, platform::symbolImage("arrow.up.right", jumpTitle).value_or(ClipToolbarGlyph::drawing("jump")), 58,
                                 [](SelvaneActionPanel& bar, platform::Control&) { bar.jumpToURL(); });
    actionStack_->addArrangedSubview(jumpButton_);
    // The jump button starts disabled and faded until show or the clipboard watch finds a link.
    updateJumpURL(std::nullopt);

    // The more button has no title and a fixed width of 24; barWidth counts it as 24 plus a
    // 2-point gap.
    moreButton_ = platform::Button::make();
    moreButton_->setBordered(false);
    moreButton_->setToolTip(selvaneReadsChinese() ? "更多" : "More");
    moreButton_->setImage(verticalEllipsis());
    moreButton_->setImagePosition(platform::ImagePosition::imageOnly);
    moreButton_->setContentTintColor(Color::system(platform::SystemColor::blue));
    moreButton_->setFixedSize({moreButtonWidth, itemHeight});
    moreButton_->onAction = [weak](platform::Control& sender) {
        if (auto self = weak.lock()) self->showMoreMenu(sender);
    };
    actionStack_->addArrangedSubview(moreButton_);

    actionStack_->setPlacement(platform::Placement::centered());
    body_->addSubview(actionStack_);

    // The content view is wider and taller than the body by margin on each side, leaving room for
    // the body's shadow.
    auto content = platform::View::make({0, 0, 402, bodyHeight + 2 * margin});
    body_->setFrame({margin, margin, 402 - 2 * margin, bodyHeight});
    content->addSubview(body_);
    panel_->setContentView(content);
}

// --- Showing ---------------------------------------------------------------------

int SelvaneActionPanel::barWidth() const {
    // Starts with 26 for the icon plus 16 of padding, then adds each enabled action and tool with
    // its 2-point gap, the screenshot and jump buttons, and 4 + 12 at the end.
    int width = 26 + 16;
    for (SelvaneAction action : SelvanePreferences::enabledActions()) width += selvaneToolbarItemWidth(title(action), 58) + 2;
    const auto tools = SelvanePreferences::enabledTools();
    for (SelvaneTool tool : tools) {
        const int minimum = tool == SelvaneTool::colorPicker ? 70 : tool == SelvaneTool::screenRuler ? 88 : 96;
        width += selvaneToolbarItemWidth(title(tool), minimum) + 2;
    }
    width += selvaneToolbarItemWidth(selvaneReadsChinese() ? "截图" : "Screenshot", 58);
    width += selvaneToolbarItemWidth(std::string_view(L("跳转")), 58);
    width += 4 + 12;
    // The more button shows only when font info is not an enabled tool, adding its 24 width and 2
    // gap; this mirrors the hiding rule in show.
    if (std::find(tools.begin(), tools.end(), SelvaneTool::fontInfo) == tools.end()) width += 26;
    return width;
}

void SelvaneActionPanel::show(std::string text, platform::ScreenPoint near,
                              const std::shared_ptr<platform::Screen>& screen, bool isSecure,
                              std::optional<Accessibility::TextStyle> textStyle,
                              std::optional<std::string> textStyleNote) {
    // The frontmost application at this moment is taken as the source of the selection.
    auto front = desktop().frontmostApplication();
    std::optional<std::string> bundleID;
    // An empty bundle identifier counts as none.
    if (front && !front->bundleIdentifier().empty()) bundleID = front->bundleIdentifier();
    // For an excluded application the bar hides and none of the selection state is recorded.
    if (SelvaneExclusions::contains(bundleID)) {
        hide();
        return;
    }
    sourceBundleID_ = bundleID;
    if (front) {
        sourceProcessIdentifier_ = front->processIdentifier();
        // The focused element is stored so later cut, copy and paste keys go only to this same
        // field.
        sourceFocusedElement_ = focusedElement(front->processIdentifier());
        // The name falls back to the bundle identifier, or to empty text when there is neither.
        sourceApplicationName_ = !front->name().empty() ? front->name() : bundleID.value_or("");
    } else {
        sourceProcessIdentifier_.reset();
        sourceFocusedElement_.reset();
        sourceApplicationName_ = bundleID.value_or("");
    }
    isSecureSelection_ = isSecure;
    // Text from another application may carry broken UTF-8; it is mended before any use.
    text = platform::Text::repairUtf8(text);

    // With no style, or with a style whose font name is the unknown marker, the font name becomes
    // the localized unavailable text.
    if (!textStyle || textStyle->fontNameDescription == unknownFontName) {
        selectionFontNameDescription_ = unavailableText();
    } else {
        selectionFontNameDescription_ = textStyle->fontNameDescription;
    }
    selectionFontSizeDescriptions_ = textStyle ? textStyle->fontSizeDescriptions : std::vector<std::string>{};
    selectionFontWeightDescriptions_ = textStyle ? textStyle->fontWeightDescriptions : std::vector<std::string>{};
    selectionColors_ = textStyle ? textStyle->colors : std::vector<Accessibility::TextColor>{};
    // Without a screen the scale is taken as 1.
    selectionBackingScale_ = screen ? screen->backingScaleFactor() : 1.0;
    selectionStyleNote_ = std::move(textStyleNote);

    const auto actions = SelvanePreferences::enabledActions();
    const bool hasText = !platform::Text::trimmingWhitespaceAndNewlines(text).empty();
    // A secure selection enables only cut, copy and paste; otherwise paste is always enabled and
    // the rest need text that is not blank, so a selection of only spaces leaves paste alone
    // usable.
    for (SelvaneAction action : allSelvaneActions) {
        auto& button = actionButtons_.at(action);
        button->setHidden(std::find(actions.begin(), actions.end(), action) == actions.end());
        bool enabled = false;
        if (isSecure) {
            enabled = action == SelvaneAction::cut || action == SelvaneAction::copy || action == SelvaneAction::paste;
        } else {
            enabled = action == SelvaneAction::paste || hasText;
        }
        button->setEnabled(enabled);
        button->setAlphaValue(enabled ? 1.0 : disabledAlpha);
    }
    const auto tools = SelvanePreferences::enabledTools();
    for (SelvaneTool tool : allSelvaneTools) {
        toolButtons_.at(tool)->setHidden(std::find(tools.begin(), tools.end(), tool) == tools.end());
    }
    // The more button and the font-info tool never show together.
    moreButton_->setHidden(std::find(tools.begin(), tools.end(), SelvaneTool::fontInfo) != tools.end());

    const double width = barWidth();
    panel_->setContentSize({width, bodyHeight + 2 * margin});
    // The row is exactly as wide as its visible items and their gaps.
    actionStack_->setFixedSize({width - 2 * margin - 16, itemHeight});
    // The body fills the resized content view less a margin on each side.
    body_->setFrame({margin, margin, panel_->contentView()->frame().size.width - 2 * margin, bodyHeight});
    selectedText_ = std::move(text);

    auto& pasteboard = desktop().pasteboard();
    std::optional<std::string> address;
    // A secure selection never looks for a link; otherwise the selection itself is tried first and
    // the clipboard text second.
    if (!isSecure) {
        address = webURL(selectedText_);
        if (!address) address = webURL(pasteboard.string());
    }
    updateJumpURL(address);

    // The current change count is the baseline, so only later clipboard writes reach
    // clipboardTick.
    clipboardChangeCount_ = pasteboard.changeCount();
    watchClipboard();

    // The bar is centred on the point and placed 24 points above it; if its top would pass within
    // 8 of the visible top, it goes 24 below instead, then both axes are clamped 8 inside the
    // visible frame. For example, with the point at x 100, a 300-wide bar and a visible left edge
    // of 0, x starts at -50 and is clamped to 8.
    const platform::Size size = panel_->frame().size;
    double x = near.x - size.width / 2;
    double y = near.y + 24;
    if (screen) {
        const auto visible = screen->visibleFrame();
        if (x <= visible.minX() + 8) x = visible.minX() + 8;
        if (x > visible.maxX() - size.width - 8) x = visible.maxX() - size.width - 8;
        if (y + size.height > visible.maxY() - 8) y = near.y - size.height - 24;
        if (y <= visible.minY() + 8) y = visible.minY() + 8;
        if (y > visible.maxY() - size.height - 8) y = visible.maxY() - size.height - 8;
    }
    panel_->setFrameOrigin({x, y});
    panel_->contentView()->layoutSubtreeIfNeeded();
    panel_->orderFrontRegardless();

    // If the bar appears under the pointer, no auto-hide starts until the pointer leaves the body.
    isPointerInside_ = panel_->frame().contains(desktop().input().mouseLocation());
    if (!isPointerInside_) scheduleAutoHide();
}

// Replaces any earlier timer, so only one repeating check runs every clipboardWatchSeconds.
void SelvaneActionPanel::watchClipboard() {
    if (clipboardMonitor_) clipboardMonitor_->invalidate();
    std::weak_ptr<SelvaneActionPanel> weak = weak_from_this();
    clipboardMonitor_ = platform::Timer::scheduledTimer(clipboardWatchSeconds, true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->clipboardTick();
    });
}

void SelvaneActionPanel::clipboardTick() {
    auto& pasteboard = desktop().pasteboard();
    if (pasteboard.changeCount() == clipboardChangeCount_) return;
    clipboardChangeCount_ = pasteboard.changeCount();
    // A new clipboard write either sets a new jump link or clears it; for a secure selection it
    // always clears it.
    updateJumpURL(isSecureSelection_ ? std::nullopt : webURL(pasteboard.string()));
}

// The button, its grey level and its tool tip all follow whether a link is present.
void SelvaneActionPanel::updateJumpURL(std::optional<std::string> url) {
    jumpURL_ = std::move(url);
    jumpButton_->setEnabled(jumpURL_.has_value());
    jumpButton_->setAttributedTitle(buttonTitle("跳转", jumpURL_ ? 0.18 : 0.6));
    jumpButton_->setToolTip(jumpURL_ ? "用默认浏览器打开：" + *jumpURL_ : "复制网址后可跳转");
}

std::optional<std::string> SelvaneActionPanel::webURL(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string trimmed = platform::Text::trimmingWhitespaceAndNewlines(*text);
    if (trimmed.empty()) return std::nullopt;
    for (char c : trimmed) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return std::nullopt;
    }
    // Other whitespace (no-break and wide spaces) splits the text too.
    if (platform::Text::trimmingWhitespaceAndNewlines(trimmed) != trimmed ||
        trimmed.find("\xC2\xA0") != std::string::npos || trimmed.find("\xE3\x80\x80") != std::string::npos) {
        return std::nullopt;
    }
    const auto found = platform::LinkDetector::matches(trimmed);
    if (found.empty()) return std::nullopt;
    const auto& match = found.front();
    // A link covering only part of the text is refused.
    if (match.location != 0 || match.length != trimmed.size()) return std::nullopt;
    auto url = platform::Url::parse(match.url);
    if (!url) return std::nullopt;
    std::string scheme = url->scheme();
    // The scheme is lowercased first, so "HTTPS" passes the check.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return std::nullopt;
    if (!url->host() || url->host()->empty()) return std::nullopt;
    return match.url;
}

// Gives none unless the process has accessibility trust and the application reports a focused
// element.
std::optional<platform::AXElement> SelvaneActionPanel::focusedElement(pid_t pid) {
    if (!desktop().accessibility().isProcessTrusted()) return std::nullopt;
    auto value = platform::AXElement::application(pid).attribute(platform::AXAttribute::focusedUIElement);
    if (!value || !value->asElement()) return std::nullopt;
    return *value->asElement();
}

void SelvaneActionPanel::cancelAutoHide() {
    if (autoHideWorkItem_) autoHideWorkItem_->cancel();
    autoHideWorkItem_.reset();
}

// Cancelling first keeps at most one pending hide; when it fires after autoHideSeconds, it hides
// only if the pointer is still outside.
void SelvaneActionPanel::scheduleAutoHide() {
    cancelAutoHide();
    std::weak_ptr<SelvaneActionPanel> weak = weak_from_this();
    autoHideWorkItem_ = mainQueue().asyncAfter(autoHideSeconds, [weak] {
        auto self = weak.lock();
        if (self && !self->isPointerInside_) self->hide();
    });
}

void SelvaneActionPanel::resetStyle() {
    selectionFontNameDescription_ = unavailableText();
    selectionFontSizeDescriptions_.clear();
    selectionFontWeightDescriptions_.clear();
    selectionColors_.clear();
    selectionStyleNote_.reset();
}

// Stops the timer and any pending hide, takes the panel off screen and clears the text, source
// process, focused element and style; the source bundle identifier, application name and jump link
// are left as they were.
void SelvaneActionPanel::hide() {
    cancelAutoHide();
    if (clipboardMonitor_) clipboardMonitor_->invalidate();
    clipboardMonitor_.reset();
    isPointerInside_ = false;
    panel_->orderOut();
    selectedText_.clear();
    sourceProcessIdentifier_.reset();
    sourceFocusedElement_.reset();
    resetStyle();
}

}  // namespace tallowmere
