/*
 * Sets up the settings window's controller and keeps its pop-ups and status line in step with the
 * stores and the trust state. `make` builds the controller, then the interface, then fills it; the
 * refresh steps depend on the controls that `buildInterface` creates. The quick-launch store's
 * write failures and the input controller's action texts are routed back through weak pointers, so
 * neither of them keeps the controller alive. The destructor stops the permission poll and removes
 * the title-bar double-click monitor.
 */
#include "mainwindow/main_window_controller.h"

#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "mainwindow/deferred_build.h"
#include "mainwindow/horizontal_paging_coordinator.h"
#include "mainwindow/main_window_view_kit.h"
#include "platform/base/format.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/timer.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "quicklaunch/quick_launch_entry.h"
#include "quicklaunch/quick_launch_store.h"
#include "windows/input_controller.h"
#include "windows/layout_store.h"

namespace tallowmere {

using namespace platform;

namespace {

std::string quickLaunchKindName(QuickLaunchKind kind) {
    switch (kind) {
    // Every kind maps to a localised word. A value outside the enum falls through to an empty
    // string.
    case QuickLaunchKind::application: return L("应用");
    case QuickLaunchKind::website: return L("网页");
    case QuickLaunchKind::information: return L("信息");
    case QuickLaunchKind::file: return L("文件");
    case QuickLaunchKind::newFile: return L("新建文件");
    }
    return {};
}

// This is called only when `keptAs` is set. It returns just the file name, not the full path.
std::string keptName(const UnreadableFile& file) { return file.keptAs->filename().string(); }

}  // namespace

std::shared_ptr<MainWindowController> MainWindowController::make(
    std::shared_ptr<SnapEngine> snapEngine, std::shared_ptr<LayoutStore> layoutStore,
    std::shared_ptr<QuickLaunchStore> quickLaunchStore, std::shared_ptr<InputController> inputController,
    PreferredPID preferredPID, std::shared_ptr<Window> window) {
    // The monitor and the interface come first, because the refresh steps and the unreadable-store
    // report write into controls that `buildInterface` creates.
    auto controller = WindowController::make<MainWindowController>(
        std::move(snapEngine), std::move(layoutStore), std::move(quickLaunchStore), inputController,
        std::move(preferredPID), std::move(window));
    controller->installTitleBarDoubleClickMonitor();
    controller->buildInterface();
    controller->installQuickLaunchActions();
    controller->refreshPermission();
    controller->refreshLayouts();
    controller->refreshQuickLaunchEntries();
    controller->reportUnreadableStores();
    if (auto store = controller->quickLaunchStore_) {
        // The edits of a burst after its first are written a turn later.
        store->onWriteFailure = [weak = std::weak_ptr<MainWindowController>(controller)](const Error& error) {
            if (auto owner = weak.lock()) owner->reportStoreError(error);
        };
    }
    if (inputController) {
        // The input controller's action texts become the status line.
        inputController->onAction = [weak = std::weak_ptr<MainWindowController>(controller)](const std::string& text) {
            if (auto owner = weak.lock()) owner->statusLabel->setStringValue(text);
        };
        inputController->setMainWindow(controller->window());
    }
    return controller;
}

MainWindowController::MainWindowController(std::shared_ptr<SnapEngine> snapEngine,
                                           std::shared_ptr<LayoutStore> layoutStore,
                                           std::shared_ptr<QuickLaunchStore> quickLaunchStore,
                                           std::shared_ptr<InputController> inputController,
                                           PreferredPID preferredPID, std::shared_ptr<Window> window)
    : WindowController(std::move(window)),
      selvaneChromeStyleButton(Button::makeCheckBox(
          mainwindowkit::byLanguage("Chrome 增强读取（可选）", "Enhanced Chrome Reading (Optional)"))),
      dialThemePreviewView(MousePaletteView::make({})),
      quickLaunchIconStrip(QuickLaunchIconStripView::make({})),
      statusLabel(Label::make(L("就绪"))),
      permissionButton(Button::make(L("授权辅助功能"))),
      snapEngine_(std::move(snapEngine)),
      layoutStore_(std::move(layoutStore)),
      quickLaunchStore_(std::move(quickLaunchStore)),
      inputController_(std::move(inputController)),
      preferredPID_(std::move(preferredPID)) {}

MainWindowController::~MainWindowController() {
    if (permissionPollingTimer_) permissionPollingTimer_->invalidate();
    // The monitor is removed only while an application context exists and its monitor registry has
    // already been made. `sharedIfMade` avoids creating a registry during teardown.
    if (!titleBarDoubleClickMonitor_ || !AppContext::hasCurrent()) return;
    if (auto* monitors = AppContext::current().sharedIfMade<EventMonitors>()) {
        monitors->removeMonitor(*titleBarDoubleClickMonitor_);
    }
}

void MainWindowController::installTitleBarDoubleClickMonitor() {
    std::weak_ptr<Window> weakWindow = window();
    titleBarDoubleClickMonitor_ = EventMonitors::shared().addLocalMonitor(
        eventMask(EventType::leftMouseDown), [weakWindow](const Event& event) -> std::optional<Event> {
            auto window = weakWindow.lock();
            // Every other left-mouse-down is passed through untouched: other windows, single
            // clicks, clicks after the window has gone, and clicks in full screen.
            if (!window || event.windowNumber != window->windowNumber() || event.clickCount != 2) return event;
            if (window->isFullScreen()) return event;
            // Only the transparent title-bar strip above the content layout rectangle.
            if (window->locationInWindow(event.location).y < window->contentLayoutRect().maxY()) return event;
            window->toggleFullScreen();
            // Returning nothing swallows the double click, so it has no other effect.
            return std::nullopt;
        });
}

std::shared_ptr<HorizontalPagingCoordinator> MainWindowController::pagingCoordinator() const {
    // Until page construction has produced the pages host, there is no coordinator.
    return pagesHost_ ? HorizontalPagingCoordinator::installedOn(*pagesHost_) : nullptr;
}

void MainWindowController::reportUnreadableStores() {
    std::string notice;
    // Both store notices join with a single space. If both stores read cleanly, the status line is
    // left as it was.
    const auto add = [&notice](std::string text) { notice += (notice.empty() ? "" : " ") + text; };
    if (const auto file = layoutStore_ ? layoutStore_->unreadableFile() : std::nullopt) {
        add(file->keptAs ? formatTemplate(L("保存的布局无法读取，已另存为 %@。"), keptName(*file))
                         : std::string(L("保存的布局无法读取，也无法另存，不会被覆盖。")));
    }
    if (const auto file = quickLaunchStore_ ? quickLaunchStore_->unreadableFile() : std::nullopt) {
        add(file->keptAs ? formatTemplate(L("快捷启动列表无法读取，已另存为 %@。"), keptName(*file))
                         : std::string(L("快捷启动列表无法读取，也无法另存，不会被覆盖。")));
    }
    if (!notice.empty()) statusLabel->setStringValue(notice);
}

std::string MainWindowController::statusText() const { return statusLabel->stringValue(); }

void MainWindowController::refreshPermission() {
    const bool trusted = DesktopLink::desktop().accessibility().isProcessTrusted();
    permissionLabel->setStringValue(trusted ? L("辅助功能已授权") : L("辅助功能未授权"));
    permissionButton->setHidden(false);
    // The button stays in the layout, invisible and disabled when trusted, so the row keeps its
    // size.
    permissionButton->setAlphaValue(trusted ? 0 : 1);
    permissionButton->setEnabled(!trusted);
    permissionButton->setContentTintColor(Color::system(SystemColor::controlAccent));
    permissionDotView->setHidden(trusted);
    permissionDotView->updateAnimationState();
    permissionDotView->setNeedsDisplay();
    refreshAuthorizationTitleVisibility();
    applyAccessibilityFeatureState(trusted);
    updateAccessibilitySwitchAppearance(trusted);
    // Once trust arrives, the poll is no longer needed and is stopped.
    if (trusted && permissionPollingTimer_) {
        permissionPollingTimer_->invalidate();
        permissionPollingTimer_.reset();
    }
    if (inputController_) {
        inputController_->updateGestureMonitor();
        inputController_->updateMouseMonitor();
    }
}

void MainWindowController::refreshLayouts() {
    layoutPopup->removeAllItems();
    // A missing store behaves like an empty one: there is a disabled placeholder item.
    const auto layouts = layoutStore_ ? layoutStore_->layouts : std::vector<WorkspaceLayout>{};
    if (layouts.empty()) {
        layoutPopup->addItem(L("暂无已保存布局"));
        layoutPopup->setEnabled(false);
    } else {
        for (const auto& layout : layouts) {
            const auto count = static_cast<long long>(layout.windows.size());
            // For example, a layout named "办公" holding 3 windows reads "办公 · 3 个窗口". The item
            // carries the layout's identifier for `selectedLayoutID`.
            auto item = layoutPopup->addItem(formatTemplate(L("%@ · %d 个窗口", count), layout.name, count));
            item->setRepresentedObject(layout.id.uuidString());
        }
    }
    updateWorkspaceControlsState();
}

void MainWindowController::updateWorkspaceControlsState() {
    // The layout controls need the feature enabled and at least one saved layout.
    const bool usable = WorkspaceMemoryPreference::isEnabled() && layoutStore_ && !layoutStore_->layouts.empty();
    for (const auto& control : workspaceControls) control->setEnabled(usable);
}

// Once trusted, the Accessibility-note is erased at every place it occurs. Each search restarts at
// `at`, because the text after an erased note slides back into that position.
void MainWindowController::refreshQuickLaunchEntries() {
    // Rebuilt from the store: the first entry is chosen again.
    quickLaunchPopup->removeAllItems();
    const auto entries = quickLaunchStore_ ? quickLaunchStore_->entries() : std::vector<QuickLaunchEntry>{};
    if (entries.empty()) {
        quickLaunchPopup->addItem(L("暂无快捷启动项"));
        quickLaunchPopup->setEnabled(false);
        // The strip is cleared and the edit/rename state is recomputed before the early return.
        quickLaunchIconStrip->update({});
        updateQuickLaunchActionState();
        return;
    }
    quickLaunchPopup->setEnabled(true);
    for (const auto& entry : entries) {
        auto item = quickLaunchPopup->addItem(entry.name + " · " + quickLaunchKindName(entry.kind));
        item->setRepresentedObject(entry.id.uuidString());
    }
    quickLaunchIconStrip->update(entries);
    // The strip marks whichever entry the rebuilt pop-up now selects.
    quickLaunchIconStrip->setSelected(selectedQuickLaunchID());
    updateQuickLaunchActionState();
}

}  // namespace tallowmere
