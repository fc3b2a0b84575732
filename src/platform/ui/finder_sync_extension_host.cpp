/*
 * Loads a FinderSync extension from a shared-library module and hands it to the desktop's
 * FinderSyncController. A Connection maps the module with dlopen, finds its entry symbol, calls it
 * to make the principal FinderSync object, and gives that object the bundle's file URL. The host's
 * load() opens the module at once and reports errors to its caller. install() and
 * installProgramExtension() register an unopened connection, so the module is mapped only when the
 * controller first calls Connection::load(). principal() stays null until a registered connection
 * has opened.
 */
#include "platform/ui/finder_sync_extension_host.h"

#include <dlfcn.h>

#include <system_error>

#include "platform/desktop/desktop.h"
#include "platform/desktop/finder_sync_controller.h"
#include "platform/desktop/simulated_application.h"
#include "platform/runtime/app_context.h"
#include "platform/system/library_availability.h"
#include "platform/system/system_log.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/menu.h"

namespace tallowmere::platform {

// One extension module as Finder holds it: loaded once, on demand.
class FinderSyncExtensionHost::Connection final : public FinderSyncController::Extension {
public:
    // Only stores the two paths; nothing is mapped until open() or load() runs.
    Connection(std::filesystem::path modulePath, std::string bundlePath)
        : modulePath_(std::move(modulePath)), bundlePath_(std::move(bundlePath)) {}

    // Returns success straight away once a principal exists. A failure leaves principal_ null, so
    // a later open() tries again; only load() remembers the failure.
    Result<void> open() {
        if (principal_) return {};
        // A broken module is not mapped: one cut short would end the program.
        if (auto why = LibraryAvailability::whyCannotOpen(modulePath_))
            return Error{ErrorCode::parseFailed, "The Finder extension could not be loaded: " + *why};
        // Never closed: menus and images the extension made may outlive any
        // one use of it, and their code lives in the module.
        void* module = ::dlopen(modulePath_.c_str(), RTLD_NOW | RTLD_LOCAL);
        // dlerror() can return null, so a fixed text stands in for the reason.
        if (!module) {
            const char* reason = ::dlerror();
            return Error{ErrorCode::notFound, "The Finder extension " + modulePath_.string() +
                                                  " could not be loaded: " + (reason ? reason : "unknown reason")};
        }
        // The void* from dlsym is cast to the entry's function type; null means the module has no
        // such symbol.
        auto entry = reinterpret_cast<FinderSyncEntry>(::dlsym(module, finderSyncEntryName));
        if (!entry) return Error{ErrorCode::wrongShape, "The Finder extension " + modulePath_.string() + " has no entry"};
        // The connection owns the object the entry returns and deletes it with the connection.
        std::unique_ptr<FinderSync> principal(entry());
        if (!principal) {
            return Error{ErrorCode::internal,
                         "The Finder extension " + modulePath_.string() + " made no principal object"};
        }
        // The URL is set before principal_ is assigned, so no caller ever sees a principal without
        // its bundle URL.
        principal->setBundleURL(Url::fileUrl(bundlePath_, true));
        principal_ = std::move(principal);
        return {};
    }

    // True once loaded. After one failure it returns false without touching the module again, so
    // the error is logged only once.
    bool load() override {
        if (principal_) return true;
        if (failed_) return false;
        if (auto opened = open(); !opened) {
            // Finder goes on without it, and does not try again.
            failed_ = true;
            SystemLog::shared().log(opened.error().message);
            return false;
        }
        return true;
    }

    // Does not load the module itself: nothing is returned until load() or open() has succeeded.
    std::optional<FinderSyncController::ToolbarItem> toolbarItem() override {
        if (!principal_) return std::nullopt;
        return FinderSyncController::ToolbarItem{principal_->toolbarItemName(), principal_->toolbarItemToolTip(),
                                                 principal_->toolbarItemImage()};
    }

    // menuFor may give no menu, and then nothing pops up; a menu that does pop up opens at
    // `location` with no positioning item.
    void showMenu(FinderSyncMenuKind kind, ScreenPoint location) override {
        if (!principal_) return;
        if (auto menu = principal_->menuFor(kind)) menu->popUp(nullptr, location);
    }

    FinderSync* principal() const { return principal_.get(); }

private:
    std::filesystem::path modulePath_;
    std::string bundlePath_;
    std::unique_ptr<FinderSync> principal_;
    bool failed_ = false;
};

// One host per AppContext.
FinderSyncExtensionHost& FinderSyncExtensionHost::shared() {
    return AppContext::current().shared<FinderSyncExtensionHost>();
}

FinderSync* FinderSyncExtensionHost::principal() const { return connection_ ? connection_->principal() : nullptr; }

// On failure the error is returned and the previous connection stays registered; only an opened
// connection replaces it and reaches the controller.
Result<void> FinderSyncExtensionHost::load(const std::filesystem::path& modulePath, const std::string& bundlePath) {
    auto connection = std::make_shared<Connection>(modulePath, bundlePath);
    if (auto opened = connection->open(); !opened) return opened;
    connection_ = std::move(connection);
    DesktopLink::desktop().finderSync().setExtension(connection_);
    return {};
}

// Nothing is checked here; a module that cannot load fails later in Connection::load(), which logs
// it.
void FinderSyncExtensionHost::install(const std::filesystem::path& modulePath, const std::string& bundlePath) {
    connection_ = std::make_shared<Connection>(modulePath, bundlePath);
    DesktopLink::desktop().finderSync().setExtension(connection_);
}

void FinderSyncExtensionHost::installProgramExtension() {
    std::error_code error;
    // This link gives the running executable's path; if reading it fails, the error is logged and
    // no extension is installed.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        SystemLog::shared().log("The Finder extension could not be found: " + error.message());
        return;
    }
    // Trailing slashes are trimmed but a lone "/" is kept, so "/Apps/Game.app/" becomes
    // "/Apps/Game.app" and the join below has a single separator.
    auto bundle = DesktopLink::desktop().currentApplication().bundlePath();
    while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
    // The module is looked for in the executable's own directory.
    install(program.parent_path() / moduleFileName, bundle + "/" + bundleLocation);
}

}  // namespace tallowmere::platform
