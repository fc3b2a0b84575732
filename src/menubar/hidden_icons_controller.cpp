/*
 * Adds two status bar items, an arrow and a thin separator to its left, and hides the icons placed
 * left of the separator by stretching the separator very wide. start records the item to protect,
 * subscribes once to screen-arrangement changes, and installs the items when the stored enabled
 * flag allows it; that flag defaults to on. A left click on the arrow toggles the collapsed state,
 * while a right click, or a click on the separator, opens a settings menu. Collapsing is refused
 * unless the separator sits left of both the arrow and the protected item, so that the protected
 * item stays visible. The menu also writes a global icon spacing with the defaults tool on a
 * serial queue, then posts a note back on the main queue.
 */
#include "menubar/hidden_icons_controller.h"

#include <algorithm>

#include "platform/desktop/desktop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/font.h"
#include "platform/gfx/symbol_image.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/serial_queue.h"
#include "platform/system/process_runner.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/popover.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "platform/ui/system_beep.h"
#include "platform/ui/window.h"

namespace tallowmere {

using namespace platform;

namespace {

// Used as the arrow's tooltip, the menu title, the symbol image description, and the stem of the
// separator's tooltip.
constexpr std::string_view title = "Hidden Icons";
constexpr std::string_view defaultsPath = "/usr/bin/defaults";
// Shown in a popover when a collapse is refused; it spells out the left-to-right order that
// canSafelyCollapse checks for.
constexpr std::string_view unsafeOrderText = "顺序放反啦，请这样排列：\n想隐藏的图标  |  <  🐱\n按住 ⌘ 拖动，排好后再收起。";
constexpr std::string_view spacingSavedText =
    "图标间距已保存\nmacOS 26 需要退出登录或重新启动后，所有状态栏图标才会使用新间距。";

// Collapsing stretches the separator over every screen, within bounds the
// status bar copes with.
constexpr double collapsedLengthWithoutScreens = 2880;
// Bounds for collapsedLength: a widest screen of 200 points gives 400, which is raised to 500,
// while one of 6016 gives 12032, which is cut to 10000.
constexpr double shortestCollapsedLength = 500;
constexpr double longestCollapsedLength = 10000;

// The chevron points left while expanded and right while collapsed. It is made a template only
// when the symbol exists; otherwise the button receives an empty image.
std::optional<Image> arrowImage(bool collapsed) {
    auto image = symbolImage(collapsed ? "chevron.right" : "chevron.left", title);
    if (image) image->setTemplate(true);
    return image;
}

// A thin upright line: where the hidden icons begin.
Image separatorImage() {
    // On a 5 by 16 canvas, the line runs at x 2.5 from y 2 to y 14, which leaves 2 points of
    // margin at each end.
    auto image = Image::withHandler({5, 16}, [](Canvas& canvas, Rect rect) {
        canvas.setStrokeColor(Color::system(SystemColor::label));
        canvas.setLineWidth(1);
        canvas.strokeLine({rect.midX(), 2}, {rect.midX(), rect.height() - 2});
        return true;
    });
    image.setTemplate(true);
    return image;
}

// Does a linear search of globalSpacingPresets by id and returns nullptr when no preset has that
// id, so callers must check before dereferencing.
const GlobalSpacingPreset* presetNamed(std::string_view id) {
    const auto& presets = HiddenIconsController::globalSpacingPresets;
    const auto found = std::find_if(presets.begin(), presets.end(), [&](const auto& preset) { return preset.id == id; });
    return found == presets.end() ? nullptr : &*found;
}

// Launched and waited for; whether it worked is not asked.
void runProcess(std::string_view path, std::vector<std::string> arguments) {
    (void)ProcessRunner::run(ProcessRequest{
        .executable = std::string(path), .arguments = std::move(arguments), .output = ProcessOutput::discarded});
}

// Gives the centre of the item's window frame in screen coordinates; callers check isOnScreen
// first, because this reads the window without a null test.
double midX(const std::shared_ptr<StatusItem>& item) {
    const auto window = item->window();
    return window->frame().midX();
}

// A null item, such as a protected item whose weak reference has expired, counts as off screen,
// and so does an item with no window or a hidden one.
bool isOnScreen(const std::shared_ptr<StatusItem>& item) {
    const auto window = item ? item->window() : nullptr;
    return window && window->isVisible();
}

}  // namespace

// Building through make_shared gives each instance a shared owner, which the weak_from_this calls
// in the callbacks rely on.
std::shared_ptr<HiddenIconsController> HiddenIconsController::make() {
    return std::make_shared<HiddenIconsController>(Private{});
}

// The queue is serial, so the defaults writes for consecutive preset choices run one after another
// in the order they were chosen.
HiddenIconsController::HiddenIconsController(Private)
    : spacingQueue_(std::make_unique<SerialQueue>("com.quenlow.tallowmere.hidden-icons")) {}

// The observer exists only after start; the hasCurrent check avoids reaching an application
// context that is already gone.
HiddenIconsController::~HiddenIconsController() {
    if (started_ && AppContext::hasCurrent()) AppContext::current().notificationCenter().removeObserver(screensObserver_);
}

// A missing key counts as enabled, so a first run shows the items.
bool HiddenIconsController::isEnabled() const {
    return UserDefaults::standard().storedBoolean(enabledKey).value_or(true);
}

// This may be called again: each call replaces the protected item, but the screen observer is
// added only once. The observer holds the controller weakly, so it does not keep the controller
// alive.
void HiddenIconsController::start(const std::shared_ptr<StatusItem>& protecting) {
    protectedStatusItem_ = protecting;
    if (!started_) {
        started_ = true;
        const std::weak_ptr<HiddenIconsController> weakSelf = weak_from_this();
        screensObserver_ = AppContext::current().notificationCenter().addObserver(
            ScreenArrangement::didChangeScreenParametersNotification, nullptr, [weakSelf](const Notification&) {
                if (auto self = weakSelf.lock()) self->screenConfigurationChanged();
            });
    }
    // When the feature is disabled the items are not created; toggleEnabled creates them later.
    if (isEnabled()) installStatusItems();
}

// Recreates the items if they were removed, then forces the expanded state so the separator is
// narrow again; it does nothing while disabled.
void HiddenIconsController::expand() {
    if (!isEnabled()) return;
    if (!arrowItem_ || !separatorItem_) installStatusItems();
    isCollapsed_ = false;
    applyCollapsedState();
}

// When the items already exist they are only made visible again, and their collapsed state is
// kept. Both items are built only when neither exists.
void HiddenIconsController::installStatusItems() {
    if (arrowItem_) {
        arrowItem_->setVisible(true);
        if (separatorItem_) separatorItem_->setVisible(true);
        return;
    }
    if (separatorItem_) {
        separatorItem_->setVisible(true);
        return;
    }
    auto& statusBar = StatusBar::shared();
    const std::weak_ptr<HiddenIconsController> weakSelf = weak_from_this();

    arrowItem_ = statusBar.statusItem(arrowLength);
    arrowItem_->setAutosaveName(std::string(arrowAutosaveName));
    arrowItem_->setVisible(true);
    auto arrow = arrowItem_->button();
    arrow->setImage(arrowImage(false));
    arrow->setToolTip(std::string(title));
    // The arrow acts on both left and right mouse-up, so that handleArrowClick can tell the two
    // apart through the current event.
    arrow->sendActionOn(eventMask(EventType::leftMouseUp) | eventMask(EventType::rightMouseUp));
    arrow->onAction = [weakSelf](Control&) {
        if (auto self = weakSelf.lock()) self->handleArrowClick();
    };

    // Made second, so the status bar puts it left of the arrow.
    separatorItem_ = statusBar.statusItem(expandedSeparatorLength);
    separatorItem_->setAutosaveName(std::string(separatorAutosaveName));
    separatorItem_->setVisible(true);
    auto separator = separatorItem_->button();
    separator->setImage(separatorImage());
    separator->setToolTip(std::string(title) + " 分隔线");
    separator->onAction = [weakSelf](Control&) {
        if (auto self = weakSelf.lock()) self->showSettingsMenu();
    };
    // New items start expanded at expandedSeparatorLength, and the flag is set to match.
    isCollapsed_ = false;
}

// Resetting isCollapsed_ keeps the flag consistent with the next install, which always starts
// expanded.
void HiddenIconsController::removeStatusItems() {
    auto& statusBar = StatusBar::shared();
    if (arrowItem_) statusBar.removeStatusItem(arrowItem_);
    if (separatorItem_) statusBar.removeStatusItem(separatorItem_);
    arrowItem_.reset();
    separatorItem_.reset();
    isCollapsed_ = false;
}

// Takes the widest screen's width doubled and clamps it to the bounds. For example, screens 1512
// and 1920 wide give 3840. With no screens the result is the fixed 2880.
double HiddenIconsController::collapsedLength() const {
    const auto screens = DesktopLink::desktop().screens().screens();
    if (screens.empty()) return collapsedLengthWithoutScreens;
    double widest = 0;
    for (const auto& screen : screens) widest = std::max(widest, screen->frame().width());
    return std::clamp(widest * 2, shortestCollapsedLength, longestCollapsedLength);
}

// Only mirrors isCollapsed_ onto the items, so callers set the flag first. Either item may be
// missing.
void HiddenIconsController::applyCollapsedState() {
    if (separatorItem_) separatorItem_->setLength(isCollapsed_ ? collapsedLength() : expandedSeparatorLength);
    if (arrowItem_) arrowItem_->button()->setImage(arrowImage(isCollapsed_));
}

// All three items must be visible, and the separator's centre must lie strictly left of both other
// centres. For example, separator 900, arrow 920 and protected item 950 gives true; moving the
// protected item to 880 gives false.
bool HiddenIconsController::canSafelyCollapse() const {
    const auto protectedItem = protectedStatusItem_.lock();
    if (!isOnScreen(separatorItem_) || !isOnScreen(arrowItem_) || !isOnScreen(protectedItem)) return false;
    const double separator = midX(separatorItem_);
    return separator < midX(arrowItem_) && separator < midX(protectedItem);
}

// A right mouse-up opens the menu; any other event, or no event at all, toggles the collapsed
// state.
void HiddenIconsController::handleArrowClick() {
    const Event* event = Application::shared().currentEvent();
    if (event && event->type == EventType::rightMouseUp) {
        showSettingsMenu();
        return;
    }
    toggleCollapsed();
}

// Only collapsing is checked; expanding is always allowed while the feature is enabled.
void HiddenIconsController::toggleCollapsed() {
    if (!isEnabled()) return;
    // Collapsing in the wrong order would hide the program's own icon.
    if (!isCollapsed_ && !canSafelyCollapse()) {
        showUnsafeOrderWarning();
        return;
    }
    isCollapsed_ = !isCollapsed_;
    applyCollapsedState();
}

// The beep plays even without an arrow, but the note is shown only when the arrow exists.
void HiddenIconsController::showUnsafeOrderWarning() {
    systemBeep();
    if (!arrowItem_) return;
    // The popover is 328 by 86 and the label 300 by 66, placed at 14,10; 14 + 300 + 14 = 328 and
    // 10 + 66 + 10 = 86.
    showNote(328, 86, 14, 10, 300, 66, std::string(unsafeOrderText));
}

// Anchors on the arrow's button, or on the separator's button when there is no arrow, and returns
// without effect when neither exists. The transient popover hangs from the button's minY edge.
void HiddenIconsController::showNote(double width, double height, double labelX, double labelY, double labelWidth,
                                     double labelHeight, const std::string& text) {
    std::shared_ptr<StatusBarButton> anchor = arrowItem_ ? arrowItem_->button() : nullptr;
    if (!anchor && separatorItem_) anchor = separatorItem_->button();
    if (!anchor) return;
    auto content = View::make({0, 0, width, height});
    auto label = Label::makeWrapping(text);
    label->setFrame({labelX, labelY, labelWidth, labelHeight});
    label->setFont(Font::systemFont(13));
    label->setAlignment(TextAlignment::center);
    content->addSubview(label);
    // One note at a time: the new one replaces the last.
    if (safetyPopover_) safetyPopover_->close();
    auto popover = Popover::make();
    popover->behavior = Popover::Behavior::transient;
    popover->contentSize = {width, height};
    popover->contentView = content;
    popover->show(anchor->bounds(), *anchor, RectEdge::minY);
    // The reference is kept only so the next note can close this one.
    safetyPopover_ = popover;
}

// popUpContextMenu needs the triggering event, so without a current event no menu appears.
void HiddenIconsController::showSettingsMenu() {
    std::shared_ptr<StatusBarButton> anchor = arrowItem_ ? arrowItem_->button() : nullptr;
    if (!anchor && separatorItem_) anchor = separatorItem_->button();
    const Event* event = Application::shared().currentEvent();
    if (!anchor || !event) return;
    Menu::popUpContextMenu(makeSettingsMenu(), *event, *anchor);
}

// A fresh menu is built on each opening, so its check marks reflect the current enabled flag,
// collapsed state and stored preset. act turns a member taking MenuItem& into a handler that holds
// only a weak reference.
std::shared_ptr<Menu> HiddenIconsController::makeSettingsMenu() {
    const bool enabled = isEnabled();
    const std::weak_ptr<HiddenIconsController> weakSelf = weak_from_this();
    const auto act = [weakSelf](void (HiddenIconsController::*method)(MenuItem&)) {
        return [weakSelf, method](MenuItem& sender) {
            if (auto self = weakSelf.lock()) ((*self).*method)(sender);
        };
    };
    auto menu = Menu::make(std::string(title));
    // Turning off auto-enabling lets the explicit setEnabled calls below take effect.
    menu->autoenablesItems = false;
    menu->addItem("启用 Hidden Icons", act(&HiddenIconsController::toggleEnabled))
        ->setState(enabled ? MenuItemState::on : MenuItemState::off);
    menu->addItem(isCollapsed_ ? "展开隐藏图标" : "收起隐藏图标",
                  [weakSelf](MenuItem&) {
                      if (auto self = weakSelf.lock()) self->toggleCollapsed();
                  })
        ->setEnabled(enabled);
    menu->addSeparator();

    auto spacing = Menu::make("全局图标间距");
    spacing->autoenablesItems = false;
    // When nothing is stored, the preset whose id is "system" is the one checked, if such a preset
    // exists.
    const std::string stored = UserDefaults::standard().string(spacingPresetKey).value_or("system");
    for (const auto& preset : globalSpacingPresets) {
        auto item = spacing->addItem(std::string(preset.title), act(&HiddenIconsController::changeSpacing));
        // The id is stored on the item so changeSpacing can find the preset; having a string here
        // is also how changeSpacing tells preset items apart from the note item.
        item->setRepresentedObject(std::string(preset.id));
        item->setState(preset.id == stored ? MenuItemState::on : MenuItemState::off);
    }
    spacing->addSeparator();
    // A disabled item that serves only as an explanation.
    spacing->addItem("macOS 26：重新登录或重启后生效")->setEnabled(false);
    auto spacingItem = menu->addItem("全局图标间距");
    spacingItem->setSubmenu(spacing);
    spacingItem->setEnabled(enabled);

    menu->addSeparator();
    menu->addItem("想隐藏的图标  |  <  🐱（按住 ⌘ 拖动）")->setEnabled(false);
    return menu;
}

// Flips the stored flag and updates the check mark of the open menu. Disabling removes both items,
// so any collapsed state is lost.
void HiddenIconsController::toggleEnabled(MenuItem& item) {
    const bool enabled = !isEnabled();
    UserDefaults::standard().set(enabledKey, PropertyValue(enabled));
    item.setState(enabled ? MenuItemState::on : MenuItemState::off);
    if (enabled) {
        installStatusItems();
    } else {
        removeStatusItems();
    }
}

// Items without a string id, or with an id that matches no preset, are ignored. Check marks move
// only among the submenu's preset items.
void HiddenIconsController::changeSpacing(MenuItem& item) {
    const auto* id = item.representedObjectAs<std::string>();
    const GlobalSpacingPreset* preset = id ? presetNamed(*id) : nullptr;
    if (!preset) return;
    UserDefaults::standard().set(spacingPresetKey, PropertyValue(std::string(preset->id)));
    if (auto menu = item.menu()) {
        for (const auto& other : menu->items()) {
            if (!other->representedObjectAs<std::string>()) continue;
            other->setState(other.get() == &item ? MenuItemState::on : MenuItemState::off);
        }
    }
    applyGlobalSpacing(*preset);
}

// The preset is captured by value, so the queued work does not depend on the caller's reference.
// Presets that define both values write them as integers to the current host's global domain; any
// other preset deletes both keys.
void HiddenIconsController::applyGlobalSpacing(const GlobalSpacingPreset& preset) {
    const std::weak_ptr<HiddenIconsController> weakSelf = weak_from_this();
    spacingQueue_->async([weakSelf, preset] {
        // Each step is skipped once the controller has gone. Only asked, never
        // locked: a reference taken here could be the last one, and the
        // controller would be destroyed on its own queue's thread.
        const auto step = [&](std::vector<std::string> arguments) {
            if (!weakSelf.expired()) runProcess(defaultsPath, std::move(arguments));
        };
        if (preset.spacing && preset.selectionPadding) {
            step({"-currentHost", "write", "-globalDomain", "NSStatusItemSpacing", "-int",
                  std::to_string(*preset.spacing)});
            step({"-currentHost", "write", "-globalDomain", "NSStatusItemSelectionPadding", "-int",
                  std::to_string(*preset.selectionPadding)});
        } else {
            step({"-currentHost", "delete", "-globalDomain", "NSStatusItemSpacing"});
            step({"-currentHost", "delete", "-globalDomain", "NSStatusItemSelectionPadding"});
        }
        AppContext::current().mainQueue().async([weakSelf] {
            // The note is 358 by 78 with the label at 14,12, 330 by 54: 14 + 330 + 14 = 358 and 12
            // + 54 + 12 = 78. It appears only if the controller still exists.
            if (auto self = weakSelf.lock()) self->showNote(358, 78, 14, 12, 330, 54, std::string(spacingSavedText));
        });
    });
}

// Only a collapsed separator depends on screen width; the expanded length is fixed.
void HiddenIconsController::screenConfigurationChanged() {
    if (isCollapsed_ && separatorItem_) separatorItem_->setLength(collapsedLength());
}

}  // namespace tallowmere
