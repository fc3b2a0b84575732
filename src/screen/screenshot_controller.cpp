/*
 * Runs one interactive screen capture at a time and hands the picture to the pasteboard.
 * `requestCapture` marks a capture as pending, calls `onWillCapture`, and after a short delay
 * calls `runCapture`. That method checks screen-capture permission, reserves an empty file on the
 * Desktop and starts the capture tool. When the tool exits, `captureEnded` reads the file, copies
 * the image to the pasteboard and shows the toast, or deletes the placeholder if nothing was
 * saved. The optional Command+A hot key reaches the same `requestCapture` through the main queue.
 */
#include "screen/screenshot_controller.h"

#include <system_error>

#include "localization/interface_language.h"
#include "platform/base/date_formatter.h"
#include "platform/base/gregorian_calendar.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/hot_key_service.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/window_server.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/image.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/process_runner.h"
#include "platform/ui/alert.h"
#include "platform/ui/desktop_link.h"
#include "screen/screenshot_toast.h"

namespace tallowmere {

namespace {

void showAlert(const std::string& message, const std::string& informative) {
    auto alert = platform::Alert::make();
    alert->messageText = message;
    alert->informativeText = informative;
    alert->runModal();
}

}  // namespace

ScreenshotController& ScreenshotController::shared() {
    return platform::AppContext::current().shared<ScreenshotController>();
}

std::string ScreenshotController::fileName(platform::Date date) {
    auto formatter = platform::DateFormatter::make(
        "yyyyMMddHHmmss", platform::GregorianCalendar::current().timeZoneIdentifier(), "en_US_POSIX");
    // If the formatter cannot be made, the time part is left empty, which gives "tallowmeru_.png".
    return "tallowmeru_" + (formatter.ok() ? formatter->string(date) : std::string()) + ".png";
}

void ScreenshotController::capture(platform::MenuItem& /*sender*/) { requestCapture(); }

void ScreenshotController::requestCapture() {
    // Both the delay and a running tool block new requests. `runCapture` clears the pending flag
    // on every return path.
    if (capturePending_ || captureProcess_) return;
    capturePending_ = true;
    if (onWillCapture) onWillCapture();
    std::weak_ptr<ScreenshotController> weakSelf = weak_from_this();
    platform::AppContext::current().mainQueue().asyncAfter(captureDelaySeconds, [weakSelf] {
        // The weak pointer lets the delayed call be dropped if the controller has gone in the
        // meantime.
        if (auto self = weakSelf.lock()) self->runCapture();
    });
}

std::optional<std::filesystem::path> ScreenshotController::reserveFile(const std::filesystem::path& desktop,
                                                                       platform::Date date) {
    const auto name = fileName(date);
    // Drops the four-character ".png" so numbered names can be built: "tallowmeru_<time>.png"
    // first, then "tallowmeru_<time>_1.png", and so on up to "_9999".
    const auto stem = name.substr(0, name.size() - 4);
    for (int n = 0; n < 10000; ++n) {
        const auto file = desktop / (n == 0 ? name : stem + "_" + std::to_string(n) + ".png");
        auto created = platform::Files::createEmptyExclusively(file);
        if (created.ok()) return file;
        // Only an existing name moves the search on to the next number; any other creation error
        // ends the search with nothing.
        if (created.error().code != platform::ErrorCode::alreadyExists) return std::nullopt;
    }
    return std::nullopt;
}

void ScreenshotController::runCapture() {
    // Still pending while the tool starts: a tool that runs inside the
    // program is under way before `start` returns, and a request made
    // meanwhile must be ignored like any other.
    struct EndPending {
        bool& pending;
        // The destructor clears the flag however `runCapture` returns, including the early alert
        // paths.
        ~EndPending() { pending = false; }
    } endPending{capturePending_};
    auto& windowServer = platform::DesktopLink::desktop().windowServer();
    if (!windowServer.preflightScreenCaptureAccess()) {
        // Without the permission the tool would save bare wallpaper where
        // other applications' windows are: the person is told why instead.
        windowServer.requestScreenCaptureAccess();
        explainScreenRecordingNeeded();
        return;
    }
    const auto desktop = platform::Paths::desktopCreatingIfNeeded();
    if (!desktop) {
        showAlert("无法获取桌面位置", "请检查桌面文件夹是否可用后重试。");
        return;
    }
    const auto file = reserveFile(*desktop, platform::AppContext::current().clock().now());
    if (!file) {
        showAlert("无法获取桌面位置", "请检查桌面文件夹是否可用后重试。");
        return;
    }
    std::weak_ptr<ScreenshotController> weakSelf = weak_from_this();
    auto started = platform::ProcessRunner::start(
        {.executable = captureTool, .arguments = {"-i", "-x", file->string()}},
        [weakSelf, file = *file](const platform::ProcessResult& result) {
            if (auto self = weakSelf.lock()) self->captureEnded(result, file);
        });
    if (!started) {
        std::error_code error;
        // The placeholder made by `reserveFile` is removed when the tool cannot start; any error
        // from the removal is ignored.
        std::filesystem::remove(*file, error);
        showAlert(started.error().message, "");
        return;
    }
    // The tool may have ended already (and its handler be queued): it is
    // running until that handler clears it.
    captureProcess_ = std::move(*started);
}

void ScreenshotController::explainScreenRecordingNeeded() {
    auto alert = platform::Alert::make();
    alert->messageText = L("无法截图");
    alert->informativeText = L("请在系统设置中允许屏幕与系统音频录制，然后重新截图。");
    alert->addButton(L("打开系统设置"));
    alert->addButton(L("取消"), platform::AlertButtonRole::cancel);
    if (alert->runModal() != platform::ModalResponses::alertFirstButton) return;
    platform::DesktopLink::desktop().workspace().openURL(screenRecordingSettingsURL);
}

void ScreenshotController::captureEnded(const platform::ProcessResult& result, const std::filesystem::path& file) {
    // Cleared first, so even a failed or cancelled capture lets the next request through.
    captureProcess_.reset();
    std::optional<platform::Image> image;
    if (result.succeeded()) {
        // A failed exit, an unreadable file and an empty file all count as no picture.
        if (auto bytes = platform::Files::read(file); bytes.ok() && !bytes->empty()) {
            image = platform::Image::fromPngDataOnDemand(std::move(*bytes));
        }
    }
    if (!image) {
        // Cancelled: the name was only held for the capture.
        std::error_code error;
        // Only a regular file that is still zero bytes long is deleted, so anything the tool did
        // write stays in place.
        if (std::filesystem::is_regular_file(file, error) && std::filesystem::file_size(file, error) == 0) {
            std::filesystem::remove(file, error);
        }
        return;
    }
    auto& pasteboard = platform::DesktopLink::desktop().pasteboard();
    pasteboard.clearContents();
    // If the pasteboard refuses the image, the file still stays on the Desktop and an alert gives
    // its name.
    if (pasteboard.writeImage(*image)) {
        ScreenshotToast::shared().show(successMessage);
    } else {
        showAlert("截图已保存到桌面", "未能复制到剪切板，文件名：" + file.filename().string());
    }
}

void ScreenshotController::registerShortcut() {
    // Once the handler is installed, later calls return at once, even when the hot key failed to
    // register; the registration is not tried again.
    if (eventHandler_) return;
    auto& hotKeys = platform::DesktopLink::desktop().hotKeys();
    platform::HotKeyService::HandlerRef handler;
    if (hotKeys.installHandler(handleHotKey, handler) != platform::HotKeyService::noErr) return;
    eventHandler_ = handler;
    platform::HotKeyService::HotKeyRef hotKey;
    if (hotKeys.registerHotKey(hotKeyCode, hotKeyModifiers, hotKeyIdentifier, hotKey) == platform::HotKeyService::noErr) {
        hotKey_ = hotKey;
        return;
    }
    // The failure alert is posted to the main queue instead of running inside this call.
    platform::AppContext::current().mainQueue().async([] {
        auto alert = platform::Alert::make();
        alert->messageText = "截图快捷键未能注册";
        alert->informativeText = "Command + A 可能已被其他应用占用。仍可通过菜单或 Selvane 的截图按钮使用。";
        alert->addButton("好");
        alert->runModal();
    });
}

platform::HotKeyService::Status ScreenshotController::handleHotKey(const platform::HotKeyEvent* event) {
    // Events without the Command+A identity are passed on to the next handler. The capture itself
    // starts from the main queue after this handler has returned.
    if (!event || !event->directObject || *event->directObject != hotKeyIdentifier) {
        return platform::HotKeyService::eventNotHandledErr;
    }
    platform::AppContext::current().mainQueue().async([] { ScreenshotController::shared().requestCapture(); });
    return platform::HotKeyService::noErr;
}

}  // namespace tallowmere
