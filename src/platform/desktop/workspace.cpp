/*
 * Resolves URLs and paths to the owning Desktop's simulated applications, launches them, and
 * records what was asked in the vectors the header exposes for tests. File URLs and absolute paths
 * go through filePathOf and extensionOf; any other URL goes through schemeOf. Launch callbacks
 * hold only weak pointers to the application and reach a workspace again through the application's
 * owning desktop. Completions run inside the launch callback or are posted to the context's main
 * queue, and Trash moves finish within the call, before their completion is posted.
 */
#include "platform/desktop/workspace.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/file_icon_painter.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/simulated_application.h"
#include "platform/runtime/app_context.h"
#include "platform/system/trash.h"

namespace tallowmere::platform {

namespace {

// "%20" and friends decoded; a malformed escape leaves the text as it is.
std::optional<std::string> percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A '%' needs two hex digits after it; one without them, as in "50%" or "%G1", makes the
        // whole decode return no value.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            return std::nullopt;
        }
        // Two hex digits become one byte, so "a%2Fb" decodes to "a/b".
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// The scheme of a URL ("https"), or none when the text has no valid one.
std::optional<std::string> schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    // A scheme needs at least one character before the colon and must start with a letter, so
    // "://x" and "1ab:x" have none.
    if (colon == std::string::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    return Text::lowercasedAscii(url.substr(0, colon));
}

// The local path of a file URL or an absolute path.
std::optional<std::string> filePathOf(const std::string& url) {
    // An absolute path is returned as given, without percent decoding.
    if (url.rfind('/', 0) == 0) return url;
    // An unparsable URL gives no scheme, which also compares unequal to "file".
    if (schemeOf(url) != "file") return std::nullopt;
    // The scheme matched "file" case-insensitively, so the first five characters are "file:".
    std::string rest = url.substr(5);
    if (rest.rfind("//", 0) == 0) {
        rest = rest.substr(2);
        const auto slash = rest.find('/');
        const std::string host = slash == std::string::npos ? rest : rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return std::nullopt;
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    auto decoded = percentDecoded(rest);
    // The decoded path must be absolute, so "file:tmp/a" gives none.
    if (!decoded || decoded->empty() || decoded->front() != '/') return std::nullopt;
    return decoded;
}

// Drops trailing slashes, then takes the last component's text after its last dot, lowercased:
// "/Apps/Mail.APP/" gives "app" and "a.tar.gz" gives "gz", while ".profile" or a name with no dot
// gives an empty string.
std::string extensionOf(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const auto slash = trimmed.find_last_of('/');
    const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : Text::lowercasedAscii(name.substr(dot + 1));
}

}  // namespace

Workspace& Workspace::shared() {
    return Desktop::shared().workspace();
}

std::vector<std::shared_ptr<RunningApplication>> Workspace::runningApplications() const {
    return desktop_.runningApplications();
}

std::shared_ptr<RunningApplication> Workspace::frontmostApplication() const {
    auto app = desktop_.frontmostApplication();
    return app ? app->runningApplication() : nullptr;
}

std::shared_ptr<RunningApplication> Workspace::runningApplication(pid_t pid) const {
    auto app = desktop_.application(pid);
    return app ? app->runningApplication() : nullptr;
}

std::shared_ptr<SimulatedApplication> Workspace::applicationToOpen(const std::string& url) const {
    // A file URL with a host other than localhost has no path here, so it falls through to the
    // lookup by its "file" scheme.
    if (auto path = filePathOf(url)) {
        const std::string extension = extensionOf(*path);
        if (extension == "app") {
            // Bundles are looked up by exact path, so trailing slashes are trimmed first; a lone
            // "/" is kept.
            std::string bundle = *path;
            while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
            return desktop_.applicationAtPath(bundle);
        }
        // A file with no extension is looked up with an empty extension.
        return desktop_.applicationForExtension(extension);
    }
    auto scheme = schemeOf(url);
    return scheme ? desktop_.applicationForScheme(*scheme) : nullptr;
}

bool Workspace::openURL(const std::string& url) {
    // Recorded before any check, so URLs that fail to open are listed too.
    openedURLs_.push_back(url);
    auto app = applicationToOpen(url);
    if (!app) return false;
    auto path = filePathOf(url);
    std::error_code error;
    // The non-throwing overload means a path that cannot be checked counts as missing; URLs
    // without a file path skip the check.
    if (path && !std::filesystem::exists(*path, error)) return false;
    if (path && extensionOf(*path) == "app") {
        // A bundle goes through openApplication with the default configuration, so it is activated
        // and also listed in openRequests.
        openApplication(app->bundlePath(), {});
        return true;
    }
    // Only a weak pointer enters the callback, so a pending launch does not keep the application
    // alive, and the URL opens only if it still runs then. True means a launch was started, not
    // that the URL was opened.
    std::weak_ptr<SimulatedApplication> weak = app;
    app->launch([weak, url](const std::shared_ptr<RunningApplication>&) {
        auto target = weak.lock();
        if (!target || !target->isRunning()) return;
        target->openURL(url);
        if (auto desktop = target->owningDesktop()) desktop->activate(*target);
    });
    return true;
}

void Workspace::openApplication(const std::string& bundlePath, OpenConfiguration configuration,
                                OpenCompletion completion) {
    openURLs({}, bundlePath, std::move(configuration), std::move(completion));
}

void Workspace::openURLs(std::vector<std::string> urls, const std::string& bundlePath,
                         OpenConfiguration configuration, OpenCompletion completion) {
    // Both records are made before the lookup, so requests for unknown bundles are kept too.
    openedApplications_.push_back(bundlePath);
    openRequests_.push_back({urls, bundlePath, configuration});
    auto app = desktop_.applicationAtPath(bundlePath);
    if (!app) {
        if (completion) {
            // A missing application reports notFound on the main queue, never from within this
            // call.
            desktop_.context().mainQueue().async([completion, bundlePath] {
                completion(Error{ErrorCode::notFound,
                                 "The application \"" + bundlePath + "\" could not be found."});
            });
        }
        return;
    }
    // Read before launching, so launch arguments are recorded only for an application this call
    // starts.
    const bool wasRunning = app->isRunning();
    std::weak_ptr<SimulatedApplication> weak = app;
    app->launch(
        [weak, wasRunning, urls = std::move(urls), configuration = std::move(configuration),
         completion = std::move(completion)](const std::shared_ptr<RunningApplication>& running) {
            auto target = weak.lock();
            // An application that ended before the callback gets cancelled; here the completion is
            // called directly, not posted.
            if (!target || !target->isRunning()) {
                if (completion)
                    completion(
                        Error{ErrorCode::cancelled, "The application quit while it was opened."});
                return;
            }
            // Arguments reach a process only when it starts.
            if (!wasRunning) target->recordLaunchArguments(configuration.arguments);
            if (configuration.addsToRecentItems) {
                if (auto desktop = target->owningDesktop()) {
                    // Reached through the application's owning desktop because the callback holds
                    // no pointer to this workspace; without a desktop nothing is added.
                    auto& recent = desktop->workspace().recentItems_;
                    recent.insert(recent.end(), urls.begin(), urls.end());
                }
            }
            for (const auto& url : urls) target->openURL(url);
            // Hiding wins over activating when both are set.
            if (configuration.hides) {
                target->setHidden(true);
            } else if (configuration.activates) {
                if (auto desktop = target->owningDesktop()) desktop->activate(*target);
            }
            if (completion) completion(running);
        });
}

std::optional<std::string> Workspace::urlForApplication(const std::string& bundleIdentifier) const {
    auto app = desktop_.application(bundleIdentifier);
    if (!app) return std::nullopt;
    return app->bundlePath();
}

// Same lookup as openURL, without the existence check and without recording anything.
std::optional<std::string> Workspace::urlForApplicationToOpen(const std::string& url) const {
    auto app = applicationToOpen(url);
    if (!app) return std::nullopt;
    return app->bundlePath();
}

Image Workspace::iconForFile(const std::string& path) const {
    // Trimmed for the bundle lookup only; kindOf and extensionOf still receive the path as given.
    std::string bundle = path;
    while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
    if (auto app = desktop_.applicationAtPath(bundle)) {
        if (const auto& icon = app->applicationSpec().icon) return *icon;
        return FileIconPainter::applicationTile(app->name());
    }
    return FileIconPainter::icon(FileIconPainter::kindOf(path), extensionOf(path));
}

bool Workspace::activateFileViewerSelecting(std::vector<std::string> fileURLs) {
    // An empty list is neither shown nor recorded.
    if (fileURLs.empty()) return false;
    std::vector<std::filesystem::path> selection;
    for (const auto& url : fileURLs) {
        auto path = filePathOf(url);
        // Items that are not file URLs or absolute paths are skipped; the call is still recorded
        // and returns true even when none is left.
        if (!path) continue;
        std::filesystem::path item(*path);
        // A trailing slash leaves an empty filename, so taking the parent turns "/a/b/" into
        // "/a/b"; "/" stays the root.
        if (!item.has_filename() && item != item.root_path()) item = item.parent_path();
        selection.push_back(std::move(item));
    }
    if (!selection.empty()) {
        // The front window shows only the first item's folder; items in other folders still join
        // the selection.
        desktop_.finder().setFrontWindowTarget(selection.front().parent_path());
        desktop_.finder().setSelection(std::move(selection));
    }
    fileViewerSelections_.push_back(std::move(fileURLs));
    return true;
}

void Workspace::recycleURLs(std::vector<std::string> urls, RecycleCompletion completion) {
    std::map<std::string, std::string> moved;
    std::optional<Error> firstError;
    // One time stamp serves every item in the call.
    const Date now = desktop_.context().clock().now();
    for (const auto& url : urls) {
        const auto path = filePathOf(url);
        // Every item is tried even after a failure; one that is not a file fails with
        // invalidArgument without touching the disk.
        auto trashed = path ? Trash::moveToTrash(*path, now)
                            : Result<std::filesystem::path>(Error{ErrorCode::invalidArgument, "“" + url + "” is not a file.", 0});
        if (trashed) {
            // Keyed by the string as asked, so a path and its file URL stay separate entries.
            moved[url] = trashed->string();
        } else if (!firstError) {
            firstError = trashed.error();
        }
    }
    // The moves have already happened even when there is no completion to tell.
    if (!completion) return;
    desktop_.context().mainQueue().async(
        [completion = std::move(completion), moved = std::move(moved), firstError = std::move(firstError)] {
            completion(moved, firstError);
        });
}

void Workspace::noteFileSystemChanged(const std::string& path) {
    // Only recorded; no viewer is told here.
    fileSystemChanges_.push_back(path);
}

}  // namespace tallowmere::platform
