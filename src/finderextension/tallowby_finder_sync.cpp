/*
 * A Finder Sync extension that builds Finder's contextual and toolbar menus and hands each chosen
 * row to the main program. menuFor works out a folder and a list of paths from Finder's selection
 * and target, builds the rows from the tables below, and files each row's payload under the item's
 * tag through registerPayload. When a row is chosen, copyPaths puts a path list on the pasteboard,
 * or sendRequest turns a key-value payload into a tallowmere-finder URL with requestURL and opens
 * it with the program whose bundle holds the extension. A tag whose payload is no longer in
 * menuPayloads_ makes either handler return without doing anything.
 */
#include "finderextension/tallowby_finder_sync.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/desktop/finder_sync_controller.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/running_application.h"
#include "platform/desktop/workspace.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/image_filters.h"
#include "platform/gfx/symbol_image.h"
#include "platform/system/bundle.h"
#include "platform/system/files.h"
#include "platform/system/system_log.h"
#include "platform/ui/menu.h"

namespace tallowmere {

using namespace platform;

namespace {

constexpr const char* menuTitle = "塔洛梅";
// Used both for the blank fallback image and for the drawn toolbar image, whose bitmap is drawn
// inset by 1 on each side, leaving 22 by 22.
constexpr Size toolbarImageSize{24, 24};

// The rows built from tables, in menu order; each registers its own payload.
struct NewFileRow {
    std::string_view title;
    // Sent as the "type" query item of a create request.
    std::string_view type;
};
// Each row sends a create request carrying its type, in the folder the menu is about.
constexpr std::array<NewFileRow, 2> newFileRows = {{{"文本文档 (.txt)", "txt"}, {"Markdown (.md)", "md"}}};

struct PathActionRow {
    std::string_view title;
    // An empty symbol name gives the row no image.
    std::string_view symbol;
    // Becomes the host of the request URL built by requestURL.
    std::string_view action;
};
// All of these rows send the joined paths, and are enabled only when those paths can be sent.
constexpr std::array<PathActionRow, 3> visibilityRows = {{
    {"隐藏文件", "eye.slash", "hide"},
    {"取消隐藏文件", "eye", "unhide"},
    {"隔空投送", "airplayaudio", "airdrop"},
}};
constexpr std::array<PathActionRow, 3> arrangementRows = {{
    {"解散文件夹", "folder.badge.minus", "dissolve"},
    {"复制到", "doc.on.doc", "copy-to"},
    {"移动到", "folder", "move-to"},
}};
// Empty symbols, so these rows show only their titles.
constexpr std::array<PathActionRow, 3> hashRows = {{
    {"MD5", "", "hash-md5"},
    {"SHA-1", "", "hash-sha1"},
    {"SHA-256", "", "hash-sha256"},
}};

// What one menu is about, worked out from Finder's selection and target.
struct MenuTarget {
    // The folder that new files, the terminal and unhide-all act on; empty when Finder gives no
    // file URL to work from.
    std::optional<Url> directory;
    // For item menus, the selection, or the targeted folder when nothing is selected; for the
    // toolbar menu, only the selection, which may be empty.
    std::vector<std::string> paths;
};

// Falls back to the URL's own path when it has no file system path.
std::string pathOf(const Url& url) { return url.fileSystemPath().value_or(url.path()); }

MenuTarget menuTarget(FinderSyncMenuKind kind) {
    const auto& controller = FinderSyncController::defaultController();
    const std::vector<Url> selected = controller.selectedItemURLs();
    const std::optional<Url> targeted = controller.targetedURL();
    MenuTarget target;
    std::optional<Url> candidate = targeted;
    // For a right-click on items the first selected item decides the folder; otherwise the
    // window's targeted URL does.
    if (kind == FinderSyncMenuKind::contextualMenuForItems && !selected.empty()) candidate = selected.front();
    // A candidate that is not a file URL leaves the directory empty.
    if (candidate && candidate->isFileUrl()) {
        if (kind == FinderSyncMenuKind::contextualMenuForItems) {
            bool isDirectory = false;
            const auto path = candidate->fileSystemPath();
            if (path && Files::fileExists(*path, &isDirectory)) {
                // For example, a right-click on /Users/a/notes.txt gives /Users/a as the
                // directory, and one on the folder /Users/a/docs gives that folder itself.
                target.directory = isDirectory ? *candidate : candidate->deletingLastPathComponent();
            } else {
                // What the item is cannot be told: the window's folder stands in.
                target.directory = targeted;
            }
        } else {
            target.directory = candidate;
        }
    }
    // The toolbar menu never falls back to the targeted folder, so with nothing selected its path
    // list stays empty and the copy row asks the program instead.
    if (kind == FinderSyncMenuKind::toolbarItemMenu || !selected.empty()) {
        for (const auto& url : selected) target.paths.push_back(pathOf(url));
    } else if (targeted) {
        target.paths.push_back(pathOf(*targeted));
    }
    return target;
}

// Puts the separator only between entries: an empty list gives an empty string and one path gives
// itself.
std::string joined(const std::vector<std::string>& paths, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) text += separator;
        text += paths[i];
    }
    return text;
}

// A path holding the separator (or a NUL) would come apart into other
// paths when the request is read: such a selection is not sent.
bool canBeJoined(const std::vector<std::string>& paths) {
    return std::none_of(paths.begin(), paths.end(), [](const std::string& path) {
        return path.find(TallowbyFinderSync::pathSeparator) != std::string::npos ||
               path.find('\0') != std::string::npos;
    });
}

// An empty name gives no image, which is how the new-file and hash rows end up without one.
std::optional<Image> symbol(std::string_view name, std::string_view description = {}) {
    return name.empty() ? std::nullopt : symbolImage(name, description);
}

// A blank image of the toolbar size whose handler draws nothing and reports success.
Image emptyToolbarImage() {
    return Image::withHandler(toolbarImageSize, [](Canvas&, Rect) { return true; });
}

}  // namespace

TallowbyFinderSync::TallowbyFinderSync() {
    // Finder shows the extension's menus and button in every folder.
    FinderSyncController::defaultController().setDirectoryURLs({Url::fileUrl("/", true)});
}

std::string TallowbyFinderSync::toolbarItemName() const { return "塔洛梅"; }

std::string TallowbyFinderSync::toolbarItemToolTip() const { return "在当前文件夹新建文件、复制路径或打开终端"; }

// Tries the bundled StatusOutline picture first; if it is missing, undecodable or has no bitmap,
// the "cat" symbol is used, and failing that a blank image.
Image TallowbyFinderSync::toolbarItemImage() const {
    const auto bytes = Bundle::main().resource("StatusOutline", "png");
    auto picture = bytes ? Image::fromPngData(Data(bytes->begin(), bytes->end()))
                         : Result<Image>(Error{ErrorCode::notFound, "no StatusOutline picture"});
    if (!picture || !picture->bitmap()) {
        if (auto cat = symbolImage("cat", "塔洛梅")) return *cat;
        return emptyToolbarImage();
    }
    // Dark strokes become alpha, so the picture turns into a mask that can be tinted.
    const Bitmap mask = ImageFilters::darkStrokesToAlpha(*picture->bitmap());
    // A mask with no pixels gives the blank image, marked as not a template.
    if (mask.pixelsWide() <= 0 || mask.pixelsHigh() <= 0) {
        Image empty = emptyToolbarImage();
        empty.setTemplate(false);
        return empty;
    }
    Image rendered = Image::fromBitmap(mask);
    // The image's size is set to the mask's pixel counts before it is drawn into the smaller
    // toolbar rectangle.
    rendered.setSize({static_cast<double>(mask.pixelsWide()), static_cast<double>(mask.pixelsHigh())});
    Image image = Image::withHandler(toolbarImageSize, [rendered](Canvas& canvas, Rect rect) {
        rendered.draw(canvas, rect.insetBy(1, 1), std::nullopt, 1, CompositingOperation::sourceOver);
        return true;
    });
    // As a template the image is tinted by the system rather than shown in its own colours.
    image.setTemplate(true);
    return image;
}

// Tags count up from nextPayloadTag_, so each row of each built menu gets a fresh one; once more
// than payloadLimit payloads are held, the entry at the start of the map is dropped, and a row
// still carrying its tag then does nothing.
std::int64_t TallowbyFinderSync::registerPayload(Payload payload) {
    const std::int64_t tag = nextPayloadTag_++;
    menuPayloads_[tag] = std::move(payload);
    if (menuPayloads_.size() > payloadLimit) menuPayloads_.erase(menuPayloads_.begin());
    return tag;
}

std::shared_ptr<Menu> TallowbyFinderSync::menuFor(FinderSyncMenuKind kind) {
    const MenuTarget target = menuTarget(kind);
    const bool isToolbar = kind == FinderSyncMenuKind::toolbarItemMenu;
    // The toolbar menu keeps these rows enabled even without a folder or paths; the request then
    // carries an empty directory.
    const bool canUseDirectory = target.directory.has_value() || isToolbar;
    const bool canUsePaths = !target.paths.empty() || isToolbar;
    // An empty path list passes canBeJoined, so the toolbar's path rows stay enabled with nothing
    // selected.
    const bool canSendPaths = canUsePaths && canBeJoined(target.paths);
    const std::string directory = target.directory ? pathOf(*target.directory) : std::string();
    const std::string joinedPaths = joined(target.paths, std::string_view(&pathSeparator, 1));

    auto menu = Menu::make(menuTitle);
    // Without this the menu would decide enabling itself, overriding the setEnabled calls below.
    menu->autoenablesItems = false;
    // The closures hold a raw this; locking the weak pointer first keeps a row chosen after the
    // extension is gone from reaching it.
    std::weak_ptr<bool> alive = alive_;
    // Items reach back to the extension only while it exists.
    auto send = [this, alive](MenuItem& sender) {
        if (alive.lock()) sendRequest(sender);
    };
    auto copy = [this, alive](MenuItem& sender) {
        if (alive.lock()) copyPaths(sender);
    };
    // Every request payload has both "action" and "directory", which requestURL needs or it sends
    // nothing.
    auto request = [&](std::string_view action) {
        return std::map<std::string, std::string>{{"action", std::string(action)}, {"directory", directory}};
    };
    // Each row gets its own tag for its payload; with describe set, the title is passed on as the
    // symbol's description.
    auto addRow = [&](Menu& into, std::string_view title, std::string_view symbolName, bool describe, Payload payload,
                      bool enabled) {
        auto item = MenuItem::make(std::string(title), send);
        item->setImage(symbol(symbolName, describe ? title : std::string_view()));
        item->setTag(registerPayload(std::move(payload)));
        item->setEnabled(enabled);
        into.addItem(item);
        return item;
    };
    // Adds the paths joined by the separator to the request; such rows are enabled only when
    // canSendPaths holds.
    auto pathRow = [&](Menu& into, const PathActionRow& row) {
        auto payload = request(row.action);
        payload["paths"] = joinedPaths;
        addRow(into, row.title, row.symbol, true, std::move(payload), canSendPaths);
    };

    // 1: new files, a submenu.
    auto newFile = MenuItem::make("新建文件");
    newFile->setImage(symbol("doc.badge.plus"));
    newFile->setEnabled(canUseDirectory);
    auto newFileMenu = Menu::make("新建文件");
    newFileMenu->autoenablesItems = false;
    for (const auto& row : newFileRows) {
        auto payload = request("create");
        payload["type"] = std::string(row.type);
        addRow(*newFileMenu, row.title, {}, false, std::move(payload), canUseDirectory);
    }
    newFile->setSubmenu(newFileMenu);
    menu->addItem(newFile);

    // 2: copy paths here, or, from the toolbar with nothing selected, let the
    // program find out what to copy.
    auto copyPath = addRow(*menu, "复制路径", "doc.on.doc", false, target.paths, canUsePaths);
    copyPath->action = copy;
    // From the toolbar with nothing selected, the row instead sends a copy request with an empty
    // directory; the path-list payload registered for it stays in the map unused.
    if (target.paths.empty() && isToolbar) {
        copyPath->action = send;
        copyPath->setTag(registerPayload(std::map<std::string, std::string>{{"action", "copy"}, {"directory", ""}}));
    }
    // 3
    addRow(*menu, "在终端打开", "terminal", false, request("terminal"), canUseDirectory);

    menu->addSeparator();
    for (const auto& row : visibilityRows) pathRow(*menu, row);
    // Needs only the folder, not a selection.
    addRow(*menu, "取消隐藏全部文件", "eye.circle", true, request("unhide-all"), canUseDirectory);

    menu->addSeparator();
    for (const auto& row : arrangementRows) pathRow(*menu, row);
    auto hashes = MenuItem::make("哈希值");
    auto hashIcon = symbol("number", "哈希值");
    hashes->setImage(hashIcon);
    // The submenu's rows are added by pathRow, each enabled by canSendPaths as well.
    hashes->setEnabled(canSendPaths);
    auto hashMenu = Menu::make("哈希值");
    for (const auto& row : hashRows) pathRow(*hashMenu, row);
    hashes->setSubmenu(hashMenu);
    menu->addItem(hashes);

    // Only item and folder menus without a usable folder get the disabled hint at the end.
    if (!target.directory && !isToolbar) {
        menu->addSeparator();
        auto hint = MenuItem::make("请先打开一个实际文件夹");
        hint->setEnabled(false);
        menu->addItem(hint);
    }
    return menu;
}

// Puts the paths on the general pasteboard one per line; a payload that is not a path list, or is
// empty, leaves the pasteboard untouched.
void TallowbyFinderSync::copyPaths(MenuItem& sender) {
    const auto found = menuPayloads_.find(sender.tag());
    if (found == menuPayloads_.end()) return;
    const auto* paths = std::get_if<std::vector<std::string>>(&found->second);
    if (!paths || paths->empty()) return;
    auto& pasteboard = Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(joined(*paths, "\n"));
}

// Builds the request from the payload; for example, action hide, directory /a and paths "/a/x",
// separator, "/a/y" give a tallowmere-finder URL with host hide and the query items directory=/a,
// path=/a/x and path=/a/y.
std::optional<Url> TallowbyFinderSync::requestURL(const std::map<std::string, std::string>& payload) {
    const auto action = payload.find("action");
    const auto directory = payload.find("directory");
    if (action == payload.end() || directory == payload.end()) return std::nullopt;
    Url url;
    // If the scheme cannot be set, no URL is returned and sendRequest gives up.
    if (!url.setScheme("tallowmere-finder")) return std::nullopt;
    url.setHost(action->second);
    std::vector<UrlQueryItem> items{{"directory", directory->second}};
    if (const auto type = payload.find("type"); type != payload.end()) items.push_back({"type", type->second});
    if (const auto paths = payload.find("paths"); paths != payload.end()) {
        const std::string& text = paths->second;
        std::size_t start = 0;
        // Empty pieces, from adjacent separators or an empty string, add no item; the last piece
        // ends at the string's end, after which start passes the size and the loop stops.
        while (start <= text.size()) {
            std::size_t end = text.find(pathSeparator, start);
            if (end == std::string::npos) end = text.size();
            if (end > start) items.push_back({"path", text.substr(start, end - start)});
            start = end + 1;
        }
    }
    url.setQueryItems(items);
    return url;
}

// Removes three path components from the extension's bundle URL, so
// X.app/Contents/PlugIns/Ext.appex gives X.app; an empty string when there is no file system path.
std::string TallowbyFinderSync::programBundlePath() const {
    Url bundle = bundleURL();
    for (int level = 0; level < 3; ++level) bundle = bundle.deletingLastPathComponent();
    return bundle.fileSystemPath().value_or(std::string());
}

// Opens the request URL with the program without bringing it to the front or adding it to recent
// items, passing finderActionArgument; a missing payload or URL sends nothing.
void TallowbyFinderSync::sendRequest(MenuItem& sender) {
    const auto found = menuPayloads_.find(sender.tag());
    if (found == menuPayloads_.end()) return;
    const auto* payload = std::get_if<std::map<std::string, std::string>>(&found->second);
    if (!payload || payload->empty()) return;
    const auto url = requestURL(*payload);
    if (!url) return;
    const std::string program = programBundlePath();
    OpenConfiguration configuration;
    configuration.activates = false;
    configuration.addsToRecentItems = false;
    configuration.arguments = {finderActionArgument};
    // The request is whole before anything is opened; a program that cannot
    // be reached leaves a line in the log and nothing else.
    Workspace::shared().openURLs({url->string()}, program, configuration,
                                 [program](Result<std::shared_ptr<RunningApplication>> opened) {
                                     // Success needs no further action.
                                     if (opened) return;
                                     SystemLog::shared().log("Finder extension: could not open " + program + ": " +
                                                             opened.error().message);
                                 });
}

}  // namespace tallowmere

// The module's entry: Finder makes the principal object through it.
extern "C" __attribute__((visibility("default"))) tallowmere::platform::FinderSync* tallowmereFinderSyncPrincipal() {
    // The object is allocated here and never deleted here; whoever calls this takes it.
    return new tallowmere::TallowbyFinderSync();
}
