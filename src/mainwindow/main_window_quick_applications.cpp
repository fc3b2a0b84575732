// Adding an application to quick launch: a menu of the applications that
// run now, or the chooser on /Applications, then the name prompt.
#include "localization/interface_language.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/quick_launch_application_offer.h"
#include "platform/base/format.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/symbol_image.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/file_panel.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/window.h"
#include "quicklaunch/application_bundle.h"
#include "quicklaunch/quick_launch_store.h"

namespace tallowmere {

using namespace platform;

namespace {

// Prefers the non-empty localised name, and otherwise uses the bundle file name without its
// extension. For example, "/Applications/Foo.app" gives "Foo", and no path gives an empty title.
std::string menuTitle(const RunningApplication& application) {
    if (auto name = application.localizedName(); name && !name->empty()) return *name;
    return std::filesystem::path(application.bundlePath().value_or("")).stem().string();
}

}  // namespace

// Each offered application becomes an item that carries its bundle path. Dereferencing
// bundlePath() requires applicationsToOffer to return only applications that have a path. An empty
// offer list gets a disabled placeholder, and "choose another" is always added below the
// separator.
void MainWindowController::addQuickApplication(View& sender) {
    auto menu = Menu::make(L("当前运行的应用"));
    const auto offered = applicationsToOffer(DesktopLink::desktop().workspace().runningApplications());
    if (offered.empty()) {
        auto none = MenuItem::make(L("暂无其他运行中应用"));
        none->setEnabled(false);
        menu->addItem(none);
    }
    std::weak_ptr<MainWindowController> weak = std::static_pointer_cast<MainWindowController>(shared_from_this());
    for (const auto& application : offered) {
        auto item = MenuItem::make(menuTitle(*application), [weak](MenuItem& chosen) {
            if (auto self = weak.lock()) self->selectRunningApplication(chosen);
        });
        item->setRepresentedObject(*application->bundlePath());
        if (auto icon = application->icon()) {
            icon->setSize({18, 18});
            item->setImage(std::move(icon));
        }
        menu->addItem(item);
    }
    menu->addItem(MenuItem::separator());
    auto browse = MenuItem::make(L("选择其他应用…"), [weak](MenuItem&) {
        if (auto self = weak.lock()) self->browseQuickApplication();
    });
    browse->setImage(symbolImage("folder", L("选择其他应用")));
    menu->addItem(browse);
    showQuickApplicationMenu(menu, sender);
}

// In a window, the menu opens 4 points past the sender's bottom edge. With flipped bounds {0, 0,
// 80, 24} that is y = 28; unflipped, it is y = -4.
void MainWindowController::showQuickApplicationMenu(const std::shared_ptr<Menu>& menu, View& sender) {
    // The quick-launch panel asks with a button that lies in no window:
    // the menu then opens where the person is pointing.
    if (!sender.window()) {
        menu->popUp(nullptr, DesktopLink::desktop().input().mouseLocation());
        return;
    }
    const Rect bounds = sender.bounds();
    const double below = sender.isFlipped() ? bounds.maxY() + 4 : bounds.minY() - 4;
    menu->popUp(nullptr, Point{bounds.minX(), below}, sender);
}

void MainWindowController::selectRunningApplication(const MenuItem& item) {
    // An item whose represented object is not a string adds nothing.
    const auto* path = item.representedObjectAs<std::string>();
    if (!path) return;
    finishAddingApplication(*path);
}

void MainWindowController::browseQuickApplication() {
    auto host = window();
    // The chooser is a sheet, so it needs the main window; without one, nothing opens.
    if (!host) return;
    auto panel = OpenPanel::make();
    panel->title = L("选择要快捷启动的应用");
    panel->prompt = L("添加");
    panel->directoryURL = std::filesystem::path("/Applications");
    panel->canChooseFiles = true;
    panel->canChooseDirectories = false;
    panel->allowsMultipleSelection = false;
    panel->allowedFileTypes = {"app"};
    std::weak_ptr<MainWindowController> weak = std::static_pointer_cast<MainWindowController>(shared_from_this());
    std::weak_ptr<OpenPanel> weakPanel = panel;
    panel->beginSheetModal(host, [weak, weakPanel](ModalResponse response) {
        if (response != ModalResponses::ok) return;
        auto chosen = weakPanel.lock();
        auto url = chosen ? chosen->url() : std::nullopt;
        if (!url) return;
        // Adding is handed to a later main-queue turn rather than run inside the sheet's
        // completion handler.
        AppContext::current().mainQueue().async([weak, path = *url] {
            if (auto self = weak.lock()) self->finishAddingApplication(path);
        });
    });
}

// Suggests a name and the file's icon, then prompts. Cancelling, having no store or a failed add
// all leave the list unchanged. Only a successful add refreshes the entries and reports the name.
void MainWindowController::finishAddingApplication(const std::filesystem::path& bundlePath) {
    if (!quickLaunchStore_) return;
    const std::string defaultName = preferredApplicationName(bundlePath);
    const Image icon = DesktopLink::desktop().workspace().iconForFile(bundlePath.string());
    auto name = promptForName(L("应用显示名称"), defaultName, icon);
    if (!name) return;
    if (auto added = quickLaunchStore_->addApplication(bundlePath, *name); !added) {
        reportStoreError(added.error());
        return;
    }
    refreshQuickLaunchEntries();
    statusLabel->setStringValue(formatTemplate(L("已添加快捷应用：%@"), *name));
}

}  // namespace tallowmere
