/*
 * Runs the brightness submenu: one slider row per screen, rebuilt whenever the menu updates and
 * then filled from a hardware reading made on ioQueue_. A slider move either goes to the monitor
 * through the endpoint the last scan found, after writeDelaySeconds and only for the latest move,
 * or dims the screen in software with a translucent black panel. scanGeneration_,
 * topologyGeneration_ and the per-screen revisions_ let late scan and write results be dropped.
 * Screen changes and termination cancel queued writes and move or close the panels.
 */
#include "screen/display_brightness_controller.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/desktop/desktop.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/symbol_image.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/serial_queue.h"
#include "platform/runtime/work_item.h"
#include "platform/ui/alert.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/slider.h"
#include "screen/brightness_slider_row.h"

namespace tallowmere {

namespace resources {
extern const std::string_view brightnessCreditsText;
}

using namespace platform;

namespace {

constexpr const char* readingText = "正在读取亮度…";
constexpr const char* adjustingText = "正在调整硬件亮度…";
constexpr const char* failedText = "调节失败，请检查显示器或连接线";
constexpr const char* softwareText = "软件调暗 · 不改变背光";

// Cuts toward zero: 57.9 shows as "57%".
std::string percentText(double percent) { return std::to_string(static_cast<int>(percent)) + "%"; }

MainQueue& mainQueue() { return AppContext::current().mainQueue(); }

std::vector<std::shared_ptr<Screen>> currentScreens() { return Desktop::shared().screens().screens(); }

}  // namespace

DisplayBrightnessController& DisplayBrightnessController::shared() {
    return AppContext::current().shared<DisplayBrightnessController>();
}

// The observers hold only a weak reference, so the notification centre never keeps the controller
// alive; the tokens are kept so the destructor can remove them.
std::shared_ptr<DisplayBrightnessController> DisplayBrightnessController::makeShared() {
    auto controller = std::make_shared<DisplayBrightnessController>();
    auto& notifications = AppContext::current().notificationCenter();
    std::weak_ptr<DisplayBrightnessController> weak = controller;
    controller->observers_.push_back(notifications.addObserver(
        ScreenArrangement::didChangeScreenParametersNotification, nullptr, [weak](const Notification&) {
            if (auto self = weak.lock()) self->screensChanged();
        }));
    controller->observers_.push_back(
        notifications.addObserver(Application::willTerminateNotification, nullptr, [weak](const Notification&) {
            if (auto self = weak.lock()) self->applicationWillTerminate();
        }));
    return controller;
}

DisplayBrightnessController::DisplayBrightnessController()
    : ioQueue_(std::make_unique<SerialQueue>(queueLabel)) {}

// Leaves nothing behind: no observer calls into a freed controller, no delayed write runs and no
// dimming panel stays on screen.
DisplayBrightnessController::~DisplayBrightnessController() {
    for (const auto& token : observers_) AppContext::current().notificationCenter().removeObserver(token);
    for (auto& [id, write] : pendingWrites_) write->cancel();
    for (auto& [id, shade] : shades_) shade->close();
}

std::shared_ptr<MenuItem> DisplayBrightnessController::makeMenuItem() {
    auto item = MenuItem::make("亮度调节");
    item->setImage(symbolImage("sun.max", "亮度调节"));
    auto submenu = Menu::make();
    // Off, so each item's setEnabled stands; the placeholder is replaced once menuNeedsUpdate
    // calls populate.
    submenu->autoenablesItems = false;
    submenu->setDelegate(weak_from_this());
    submenu->addItem("打开后读取显示器亮度")->setEnabled(false);
    item->setSubmenu(submenu);
    return item;
}

void DisplayBrightnessController::menuNeedsUpdate(Menu& menu) { populate(menu); }

// menuIsOpen_ tells screensChanged whether a rebuild is worth doing.
void DisplayBrightnessController::menuWillOpen(Menu& menu) {
    currentMenu_ = menu.weak_from_this();
    menuIsOpen_ = true;
}

void DisplayBrightnessController::menuDidClose(Menu&) { menuIsOpen_ = false; }

// --- Scanning ------------------------------------------------------------------

void DisplayBrightnessController::populate(Menu& menu) {
    currentMenu_ = menu.weak_from_this();
    // Each populate starts a new scan; finishScan drops any result whose generation is no longer
    // the latest, so only the last of overlapping scans fills the rows.
    const std::uint64_t generation = ++scanGeneration_;
    // These snapshots record the sliders as they were when the scan began. finishScan compares
    // against them to tell whether the user moved a slider, or had a write waiting, while the
    // monitor was being read.
    const auto revisionSnapshot = revisions_;
    std::set<DisplayID> pendingSnapshot;
    for (const auto& [id, write] : pendingWrites_) pendingSnapshot.insert(id);

    rows_.clear();
    menu.removeAllItems();
    // Another brightness tool, found by its bundle identifier, gets a disabled warning at the top;
    // one match is enough.
    for (const auto& running : Workspace::shared().runningApplications()) {
        if (running->bundleIdentifier() == monitorControlBundleIdentifier) {
            menu.addItem("MonitorControl 正在运行，建议只用一个工具调节")->setEnabled(false);
            menu.addSeparator();
            break;
        }
    }

    std::weak_ptr<DisplayBrightnessController> weak = weak_from_this();
    std::vector<DisplayBrightnessHardware::Screen> scanList;
    for (const auto& screen : currentScreens()) {
        const DisplayID id = screen->displayID();
        // A screen without a display ID gets neither a row nor a scan.
        if (id == 0) continue;
        scanList.push_back({id, screen->localizedName(), screen->isBuiltIn()});
        auto row = BrightnessSliderRow::make(screen->localizedName());
        row->onChange = [weak, id](double level) {
            if (auto self = weak.lock()) self->change(id, level);
        };
        // Until the scan answers, a row shows the software level if one is set, else the last
        // hardware level, else full: a software level of 0.4 starts the slider at 40. The slider
        // stays disabled, with the reading text, in the meantime.
        double level = 1.0;
        if (auto software = softwareLevels_.find(id); software != softwareLevels_.end()) {
            level = software->second;
        } else if (auto hardware = hardwareLevels_.find(id); hardware != hardwareLevels_.end()) {
            level = hardware->second;
        }
        row->slider().setRange(20, 100);
        row->slider().setDoubleValue(std::clamp(level * 100, 20.0, 100.0));
        row->slider().setEnabled(false);
        row->percent().setStringValue(percentText(level * 100));
        row->setDetail(readingText);
        rows_[id] = row;
        auto item = MenuItem::make("");
        item->setView(row);
        menu.addItem(item);
    }
    if (scanList.empty()) menu.addItem("未找到可用显示器")->setEnabled(false);

    menu.addSeparator();
    menu.addItem("重新读取显示器", [weak](MenuItem& sender) {
        if (auto self = weak.lock()) self->refresh(sender);
    });
    menu.addItem("取消所有软件调暗", [weak](MenuItem& sender) {
        if (auto self = weak.lock()) self->clearSoftwareDimming(sender);
    });
    menu.addItem("软件调暗不改变背光，退出应用后自动取消")->setEnabled(false);
    menu.addSeparator();
    menu.addItem("开源致谢 · MonitorControl", [weak](MenuItem& sender) {
        if (auto self = weak.lock()) self->showCredits(sender);
    });

    // The looked-up functions are had here, on the main thread, once.
    auto interfaces = DisplayBrightnessHardware::Interfaces::shared();
    // The scan list and snapshots go to the I/O queue by copy; the readings come back on the main
    // queue and reach finishScan only if the controller still exists.
    ioQueue_->async([weak, interfaces, scanList, generation, revisionSnapshot, pendingSnapshot] {
        auto readings = DisplayBrightnessHardware::read(scanList, interfaces);
        AppContext::current().mainQueue().async(
            [weak, scanList, generation, revisionSnapshot, pendingSnapshot, readings = std::move(readings)] {
                if (auto self = weak.lock()) {
                    self->finishScan(generation, scanList, readings, revisionSnapshot, pendingSnapshot);
                }
            });
    });
}

void DisplayBrightnessController::finishScan(std::uint64_t generation,
                                             const std::vector<DisplayBrightnessHardware::Screen>& screens,
                                             const Readings& readings, const std::map<DisplayID, int>& revisionSnapshot,
                                             const std::set<DisplayID>& pendingSnapshot) {
    // Stale scans, and any scan that ends after termination, change nothing.
    if (isStopping_ || generation != scanGeneration_) return;
    for (const auto& screen : screens) {
        auto found = rows_.find(screen.id);
        if (found == rows_.end()) continue;
        BrightnessSliderRow& row = *found->second;
        auto reading = readings.find(screen.id);
        // A screen dimmed in software keeps its software row even when the monitor answered.
        if (reading != readings.end() && !shades_.contains(screen.id)) {
            endpoints_[screen.id] = reading->second.endpoint;
            auto revision = revisions_.find(screen.id);
            auto snapshot = revisionSnapshot.find(screen.id);
            // The reading is stored only if the screen's revision matches the one at the scan's
            // start (both absent, or equal) and no write was waiting then. Otherwise the level the
            // user chose stays: a move from revision 3 to 4 during the scan keeps the moved level.
            const bool sameRevision = (revision == revisions_.end() && snapshot == revisionSnapshot.end()) ||
                                      (revision != revisions_.end() && snapshot != revisionSnapshot.end() &&
                                       revision->second == snapshot->second);
            if (sameRevision && !pendingSnapshot.contains(screen.id)) hardwareLevels_[screen.id] = reading->second.value;
            auto known = hardwareLevels_.find(screen.id);
            showHardwareLevel(row, known != hardwareLevels_.end() ? known->second : reading->second.value,
                              reading->second.endpoint->label());
        } else {
            // Without an endpoint, change sends later moves of this slider to software dimming.
            endpoints_.erase(screen.id);
            auto software = softwareLevels_.find(screen.id);
            showSoftwareLevel(row, software != softwareLevels_.end() ? software->second * 100 : 100);
        }
    }
}

void DisplayBrightnessController::showHardwareLevel(BrightnessSliderRow& row, double level, const std::string& detail) {
    // Hardware rows bottom out at lowestHardwareLevel and software rows at lowestSoftwareLevel;
    // the percent text is not clamped.
    row.slider().setRange(lowestHardwareLevel * 100, 100);
    row.slider().setDoubleValue(std::clamp(level * 100, lowestHardwareLevel * 100, 100.0));
    row.slider().setEnabled(true);
    row.percent().setStringValue(percentText(level * 100));
    row.setDetail(detail);
}

void DisplayBrightnessController::showSoftwareLevel(BrightnessSliderRow& row, double percent) {
    row.slider().setRange(lowestSoftwareLevel * 100, 100);
    row.slider().setDoubleValue(std::clamp(percent, lowestSoftwareLevel * 100, 100.0));
    row.slider().setEnabled(true);
    row.percent().setStringValue(percentText(percent));
    row.setDetail(softwareText);
}

// --- Changing a level ------------------------------------------------------------

void DisplayBrightnessController::change(DisplayID id, double level) {
    // NaN and infinite slider values are ignored. A screen with an endpoint from the last scan is
    // changed in hardware, and any other screen in software.
    if (isStopping_ || !std::isfinite(level)) return;
    if (endpoints_.contains(id)) {
        changeHardware(id, level);
    } else {
        changeSoftware(id, level);
    }
}

void DisplayBrightnessController::changeHardware(DisplayID id, double level) {
    // Every move gets a new revision; the delayed write and finishWrite both check it, so only the
    // latest move counts.
    const int revision = ++revisions_[id];
    level = std::min(level, 1.0);
    const std::uint64_t topology = topologyGeneration_;
    // Debounce: a write still waiting for this screen is cancelled and replaced, so moves less
    // than writeDelaySeconds apart send only the last level.
    if (auto pending = pendingWrites_.find(id); pending != pendingWrites_.end()) {
        pending->second->cancel();
        pendingWrites_.erase(pending);
    }
    level = std::max(level, lowestHardwareLevel);
    if (auto row = rows_.find(id); row != rows_.end()) row->second->setDetail(adjustingText);

    std::weak_ptr<DisplayBrightnessController> weak = weak_from_this();
    auto write = WorkItem::make([weak, id, revision, topology, level] {
        auto self = weak.lock();
        // The write is dropped if the controller is gone or stopping, if the screens changed, or
        // if the slider moved again since this write was scheduled.
        if (!self || self->isStopping_ || self->topologyGeneration_ != topology || self->revisions_[id] != revision) {
            return;
        }
        // The write is no longer pending once it runs, so a scan starting now stores its reading.
        self->pendingWrites_.erase(id);
        // A rescan since the move may have lost the monitor: the write has
        // nowhere to go.
        auto found = self->endpoints_.find(id);
        if (found == self->endpoints_.end()) return;
        // The write holds its endpoint, so the display hears every write that
        // started; only a weak reference to the controller goes to the
        // brightness thread, which must never be the one to destroy it (its
        // queue would wait for itself).
        self->ioQueue_->async([weak, endpoint = found->second, id, revision, topology, level] {
            const bool succeeded = endpoint->set(level);
            AppContext::current().mainQueue().async([weak, id, revision, topology, level, succeeded] {
                if (auto self = weak.lock()) self->finishWrite(id, revision, topology, level, succeeded);
            });
        });
    });
    pendingWrites_[id] = write;
    mainQueue().asyncAfter(writeDelaySeconds, write);
}

void DisplayBrightnessController::finishWrite(DisplayID id, int revision, std::uint64_t topology, double level,
                                              bool succeeded) {
    // A write from before a screen change, or one finishing during termination, is ignored
    // entirely.
    if (isStopping_ || topology != topologyGeneration_) return;
    // A successful level is kept even when a newer move is waiting, since the monitor now has it;
    // the row is redrawn only for the latest revision.
    if (succeeded) hardwareLevels_[id] = level;
    auto row = rows_.find(id);
    if (revisions_[id] != revision || row == rows_.end()) return;
    auto known = hardwareLevels_.find(id);
    auto endpoint = endpoints_.find(id);
    const std::string label = endpoint != endpoints_.end() ? endpoint->second->label() : std::string();
    // After a failure the row shows the last level that did get through, or the requested level if
    // none did, with failedText as the detail.
    showHardwareLevel(*row->second, known != hardwareLevels_.end() ? known->second : level,
                      succeeded ? label : failedText);
}

void DisplayBrightnessController::changeSoftware(DisplayID id, double level) {
    // The last screen with this ID is used; with no match, no panel is made.
    std::shared_ptr<Screen> screen;
    for (const auto& candidate : currentScreens()) {
        if (candidate->displayID() == id) screen = candidate;
    }
    if (!screen) return;
    level = std::max(std::min(level, 1.0), lowestSoftwareLevel);
    // At or above undimmedLevel, the panel is closed and no software level is kept for the screen.
    if (level >= undimmedLevel) {
        if (auto shade = shades_.find(id); shade != shades_.end()) {
            shade->second->close();
            shades_.erase(shade);
        }
        softwareLevels_.erase(id);
    } else {
        // One panel per screen, made once and reused. It ignores the mouse and stays when the app
        // is inactive, so clicks pass through to whatever is under it.
        auto& shade = shades_[id];
        if (!shade) {
            shade = Window::make<BrightnessShadePanel>(screen->frame(),
                                                       WindowStyleMask{WindowStyleMask::nonactivatingPanel});
            shade->isReleasedWhenClosed = false;
            shade->setOpaque(false);
            shade->setBackgroundColor(Color::black());
            shade->setHasShadow(false);
            shade->setIgnoresMouseEvents(true);
            shade->setHidesOnDeactivate(false);
            shade->setLevel(shadeLevel);
            shade->setCollectionBehavior(shadeCollectionBehavior);
        }
        // The panel is reframed on every change, then given alpha 1 − level: a level of 0.7 lays
        // black at 0.3 over the screen.
        shade->setFrame(screen->frame(), false);
        shade->setAlphaValue(1 - level);
        shade->orderFrontRegardless();
        softwareLevels_[id] = level;
    }
    if (auto row = rows_.find(id); row != rows_.end()) showSoftwareLevel(*row->second, level * 100);
}

// --- Actions ------------------------------------------------------------------------

void DisplayBrightnessController::refresh(MenuItem& sender) {
    if (auto menu = sender.menu()) populate(*menu);
}

void DisplayBrightnessController::clearSoftwareDimming(MenuItem& sender) {
    // Every panel closes and every software level is forgotten before the rebuild, so each row
    // comes back as hardware or at full.
    closeShades();
    softwareLevels_.clear();
    if (auto menu = sender.menu()) populate(*menu);
}

void DisplayBrightnessController::showCredits(MenuItem&) {
    // The alert runs on a later main-queue turn, not inside the menu action; trailing newlines of
    // the credits text are trimmed.
    mainQueue().async([] {
        auto alert = Alert::make();
        alert->messageText = "亮度调节 · 开源致谢";
        alert->informativeText = std::string(resources::brightnessCreditsText);
        while (!alert->informativeText.empty() && alert->informativeText.back() == '\n') {
            alert->informativeText.pop_back();
        }
        alert->addButton("好");
        alert->runModal();
    });
}

// --- Screens and termination ----------------------------------------------------

void DisplayBrightnessController::cancelPendingWrites() {
    for (auto& [id, write] : pendingWrites_) write->cancel();
    pendingWrites_.clear();
}

void DisplayBrightnessController::closeShades() {
    for (auto& [id, shade] : shades_) shade->close();
    shades_.clear();
}

void DisplayBrightnessController::screensChanged() {
    // Both generations advance, so writes and scans begun for the old arrangement are dropped when
    // they finish. Endpoints are cleared, so slider moves go to software until a scan finds the
    // monitors again.
    ++topologyGeneration_;
    ++scanGeneration_;
    cancelPendingWrites();
    endpoints_.clear();
    std::map<DisplayID, std::shared_ptr<Screen>> present;
    for (const auto& screen : currentScreens()) present[screen->displayID()] = screen;
    // Levels and panels of screens that are gone are dropped; a panel whose screen is still there
    // is moved to the screen's new frame.
    std::erase_if(hardwareLevels_, [&](const auto& entry) { return !present.contains(entry.first); });
    std::erase_if(softwareLevels_, [&](const auto& entry) { return !present.contains(entry.first); });
    for (auto it = shades_.begin(); it != shades_.end();) {
        if (auto screen = present.find(it->first); screen != present.end()) {
            it->second->setFrame(screen->second->frame(), true);
            ++it;
        } else {
            it->second->close();
            it = shades_.erase(it);
        }
    }
    // The menu is rebuilt, with a fresh scan, only while it is open.
    if (auto menu = currentMenu_.lock(); menu && menuIsOpen_) populate(*menu);
}

void DisplayBrightnessController::applicationWillTerminate() {
    // From here on, change, finishScan, finishWrite and any queued write return at once; the
    // panels close, so software dimming ends with the app.
    isStopping_ = true;
    ++topologyGeneration_;
    ++scanGeneration_;
    cancelPendingWrites();
    closeShades();
}

// --- Readers ------------------------------------------------------------------------

std::shared_ptr<BrightnessSliderRow> DisplayBrightnessController::row(DisplayID id) const {
    // Each reader returns null or nullopt for an unknown screen.
    auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

std::shared_ptr<BrightnessShadePanel> DisplayBrightnessController::shade(DisplayID id) const {
    auto found = shades_.find(id);
    return found == shades_.end() ? nullptr : found->second;
}

std::optional<double> DisplayBrightnessController::hardwareLevel(DisplayID id) const {
    auto found = hardwareLevels_.find(id);
    return found == hardwareLevels_.end() ? std::nullopt : std::optional<double>(found->second);
}

std::optional<double> DisplayBrightnessController::softwareLevel(DisplayID id) const {
    auto found = softwareLevels_.find(id);
    return found == softwareLevels_.end() ? std::nullopt : std::optional<double>(found->second);
}

}  // namespace tallowmere
