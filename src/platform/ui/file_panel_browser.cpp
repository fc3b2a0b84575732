/*
 * Builds and drives the controls in a file panel's window. These are a message, an up button
 * beside a path field, a one-column list of the shown folder's items, a name field when saving,
 * and Cancel and confirm buttons. The list mixes what the disk holds with the simulated Mac's
 * installed applications and the folders leading to them, so isFolder asks the disk first and the
 * installed items second. Double clicks, the path field and the buttons go through open, goTo,
 * confirm and choose. choose checks the panel's accepts rule, keeps the choice and stops the modal
 * session with OK; cancel stops it with Cancel.
 */
#include "platform/ui/file_panel_browser.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_application.h"
#include "platform/gfx/color.h"
#include "platform/system/files.h"
#include "platform/system/hidden_flag.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace fs = std::filesystem;

namespace {

constexpr double browserWidth = 640;
constexpr double browserMargin = 16;
// The list keeps this fixed height; the window grows with the message instead.
constexpr double listHeight = 240;

// The system's own applications, which /Applications shows as well, as
// the Mac's does.
const fs::path applicationsFolder = "/Applications";
const fs::path systemApplicationsFolder = "/System/Applications";

// Where a bundle of the simulated Mac shows: at its path, and under
// /Applications too when it is one of the system's applications.
std::vector<fs::path> placesShowing(const fs::path& bundle) {
    std::vector<fs::path> places{bundle};
    // "/System/Applications/Utilities/Tool.app" gives "Utilities/Tool.app", so it also shows as
    // "/Applications/Utilities/Tool.app". A bundle outside that folder gives a path starting with
    // "..", or an empty one, and adds nothing.
    const fs::path inSystem = bundle.lexically_relative(systemApplicationsFolder);
    if (!inSystem.empty() && *inSystem.begin() != "..") places.push_back(applicationsFolder / inSystem);
    return places;
}

// The simulated Mac's installed applications in `folder`, and the folders
// that lead to them there: their bundles live in folders such as
// /Applications or /System/Applications/Utilities that this machine may not
// have, yet a person browsing expects to find them and to reach them from
// the disk's root. A bundle is listed at its own path wherever it shows.
std::vector<fs::path> installedItemsIn(const fs::path& folder) {
    std::vector<fs::path> items;
    for (const auto& application : DesktopLink::desktop().applications()) {
        const fs::path bundle = fs::path(application->bundlePath()).lexically_normal();
        // A bundle the disk really has is left out, because the disk listing shows it already.
        if (Files::fileExists(bundle)) continue;
        for (const fs::path& place : placesShowing(bundle)) {
            const fs::path inFolder = place.lexically_relative(folder);
            // Empty means no common root, ".." means the place lies outside the folder, and "."
            // means the place is the folder itself.
            if (inFolder.empty() || *inFolder.begin() == ".." || *inFolder.begin() == ".") continue;
            const fs::path first = *inFolder.begin();
            // For the folder "/Applications" and the place "/Applications/Utilities/Tool.app",
            // first is "Utilities", so "/Applications/Utilities" is listed unless the disk has it.
            // For "/Applications/Utilities", first is the whole relative path, so the bundle is
            // listed at its /System path.
            if (first == inFolder) {
                items.push_back(bundle);
            } else if (!Files::fileExists(folder / first)) {
                items.push_back(folder / first);
            }
        }
    }
    // Sorting and then unique drops the duplicates, such as a folder reached through several
    // bundles.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

bool isFolder(const fs::path& path) {
    bool directory = false;
    if (Files::fileExists(path, &directory)) return directory;
    // A path the disk lacks is a folder only when installed items lie under it, and answering that
    // walks every installed application again.
    return !installedItemsIn(fs::path(path).lexically_normal()).empty();
}

// The list of the folder's items. Typing "/" or "~" starts a path instead of
// picking a name: the path field takes the keys, with what was typed.
class FilePanelItemList final : public TableView {
public:
    static std::shared_ptr<FilePanelItemList> make() {
        return std::shared_ptr<FilePanelItemList>(new FilePanelItemList());
    }
    std::function<void(const std::string& typed)> onPathStarted;

    void keyDown(const Event& event) override {
        const auto typed = event.typedText();
        // Without a handler, and for other keys, the table's own key handling runs.
        if ((typed.starts_with('/') || typed.starts_with('~')) && onPathStarted) {
            onPathStarted(typed);
            return;
        }
        TableView::keyDown(event);
    }
};

}  // namespace

FilePanelBrowser::FilePanelBrowser(std::shared_ptr<Window> window, Options options)
    : window_(std::move(window)), options_(std::move(options)) {}

FilePanelBrowser::~FilePanelBrowser() = default;

void FilePanelBrowser::show(std::optional<fs::path> folder) {
    build();
    // A missing directoryURL, or one that is not a folder, starts at the home folder.
    open(folder && isFolder(*folder) ? *folder : Paths::home());
    if (!nameField_) {
        // Typing picks an item by its name.
        window_->makeFirstResponder(table_);
        return;
    }
    // Typing replaces the name and keeps its extension.
    window_->makeFirstResponder(nameField_);
    const auto& name = nameField_->stringValue();
    const auto extension = fs::path(name).extension().string();
    // "Report.pdf" selects {0, 6}, which is "Report". A name with no extension, or a dotfile, is
    // selected whole.
    nameField_->setSelectedRange({0, name.size() - extension.size()});
}

void FilePanelBrowser::build() {
    auto content = window_->contentView();
    // The message as tall as its lines wrapped to the panel's width need:
    // its last lines name what the panel acts on.
    const double messageWidth = browserWidth - 2 * browserMargin;
    auto message = options_.message.empty() ? nullptr : Label::makeWrapping(options_.message);
    // Rounded up so the last wrapped line is not clipped.
    const double messageHeight = message ? std::ceil(message->fittingHeightForWidth(messageWidth)) : 0;
    const double nameHeight = options_.forSaving ? 32 : 0;
    // Rows from the bottom: buttons, the name row, the list, the path row and the message, with
    // margins and 8-point gaps. An open panel without a message gives 16+0+8+28+8+240+8+0+28+16 =
    // 352.
    const double height = browserMargin + messageHeight + 8 + 28 + 8 + listHeight + 8 + nameHeight + 28 + browserMargin;
    window_->setContentSize({browserWidth, height});
    // Origins are at the bottom, so each row is placed below `top`, and `top` then drops past it.
    double top = height - browserMargin;

    if (message) {
        message->setFrame({browserMargin, top - messageHeight, messageWidth, messageHeight});
        content->addSubview(message);
        labels_.push_back(message);
        top -= messageHeight + 8;
    }

    auto up = Button::make("\u2191");
    up->setFrame({browserMargin, top - 26, 36, 26});
    up->onAction = [this](Control&) { openEnclosingFolder(); };
    pathField_ = TextField::make();
    pathField_->setFrame({browserMargin + 44, top - 26, browserWidth - 2 * browserMargin - 44, 24});
    // Return in the path field goes to the typed path.
    pathField_->onAction = [this](Control& field) { goTo(static_cast<TextField&>(field).stringValue()); };
    content->addSubview(up);
    content->addSubview(pathField_);
    buttons_.push_back(up);
    top -= 28 + 8;

    auto list = FilePanelItemList::make();
    list->onPathStarted = [this](const std::string& typed) {
        window_->makeFirstResponder(pathField_);
        pathField_->setStringValue(typed);
        // The caret goes after the typed character, so the person keeps typing the path.
        pathField_->setSelectedRange({typed.size(), 0});
    };
    table_ = list;
    TableColumn column("name", browserWidth - 2 * browserMargin - 20);
    table_->addColumn(column);
    table_->setHeaderHidden(true);
    table_->allowsMultipleSelection = options_.allowsMultipleSelection;
    // The rows read items_ live, so each change to items_ needs reloadData.
    table_->numberOfRows = [this] { return items_.size(); };
    table_->viewForRow = [this](const TableColumn&, std::size_t row) -> std::shared_ptr<View> {
        const auto& item = items_[row];
        auto label = Label::make(item.filename().string() + (isFolder(item) ? "/" : ""));
        // Items the panel would not accept are greyed out. Folders stay normal, since they can
        // still be opened.
        if (!isSelectable(item) && !isFolder(item)) label->setTextColor(Color::system(SystemColor::secondaryLabel));
        return label;
    };
    // The same rule keeps unacceptable files from being selected at all.
    table_->shouldSelectRow = [this](std::size_t row) { return row < items_.size() && (isSelectable(items_[row]) || isFolder(items_[row])); };
    table_->typeSelectString = [this](std::size_t row) { return items_[row].filename().string(); };
    table_->onDoubleClick = [this](TableView&, std::size_t row) {
        if (row >= items_.size()) return;
        // A folder opens; any other item is chosen, and choose may refuse it.
        if (isFolder(items_[row]))
            open(items_[row]);
        else
            choose({items_[row]});
    };
    scroll_ = ScrollView::make({browserMargin, top - listHeight, browserWidth - 2 * browserMargin, listHeight});
    scroll_->setDocumentView(table_);
    // As tall as its rows, and the list scrolls through them.
    scroll_->setDocumentTracksWidth(true);
    content->addSubview(scroll_);
    top -= listHeight + 8;

    if (options_.forSaving) {
        auto label = Label::make("Save As:");
        label->setFrame({browserMargin, top - 22, 70, 18});
        nameField_ = TextField::make(options_.initialName);
        nameField_->setFrame({browserMargin + 76, top - 24, browserWidth - 2 * browserMargin - 76, 24});
        content->addSubview(label);
        content->addSubview(nameField_);
        labels_.push_back(label);
    }

    // An empty prompt falls back to "Save" or "Open".
    const std::string prompt = !options_.prompt.empty() ? options_.prompt : options_.forSaving ? "Save" : "Open";
    auto confirmButton = Button::make(prompt);
    confirmButton->setKeyEquivalent("\r");
    // At least 90 wide, or the title's width plus 24. A title 100 wide gives 124.
    const double confirmWidth = std::max(90.0, confirmButton->intrinsicContentSize().width + 24);
    confirmButton->setFrame({browserWidth - browserMargin - confirmWidth, browserMargin, confirmWidth, 28});
    confirmButton->onAction = [this](Control&) { confirm(); };
    auto cancelButton = Button::make("Cancel");
    cancelButton->setKeyEquivalent("\x1b");
    // Cancel sits 12 to the left of the confirm button.
    cancelButton->setFrame({browserWidth - browserMargin - confirmWidth - 12 - 90, browserMargin, 90, 28});
    cancelButton->onAction = [this](Control&) { cancel(); };
    content->addSubview(cancelButton);
    content->addSubview(confirmButton);
    buttons_.push_back(cancelButton);
    buttons_.push_back(confirmButton);
}

void FilePanelBrowser::open(const fs::path& folder) {
    // A path that is not a folder leaves the shown folder as it was.
    if (!isFolder(folder)) return;
    folder_ = fs::path(folder).lexically_normal();
    // "/Users/me/" normalises with an empty file name and becomes "/Users/me"; the root keeps its
    // "/".
    if (!folder_.has_filename() && folder_ != folder_.root_path()) folder_ = folder_.parent_path();
    reload();
}

void FilePanelBrowser::reload() {
    // Folders first, then files, each by name, with the installed
    // applications and the folders that hold them among them.
    struct Listed {
        bool isFolder;
        fs::path item;
    };
    std::vector<Listed> listed;
    for (auto& item : Files::shownItemsOfFolder(folder_)) listed.push_back({isFolder(item), std::move(item)});
    // installedItemsIn leaves out whatever the disk has, so no item is listed twice.
    for (auto& item : installedItemsIn(folder_)) listed.push_back({isFolder(item), std::move(item)});
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        // Folders before files, then by file name compared as paths.
        return a.isFolder != b.isFolder ? a.isFolder : a.item.filename() < b.item.filename();
    });
    items_.clear();
    for (auto& each : listed) items_.push_back(std::move(each.item));
    if (pathField_) pathField_->setStringValue(folder_.string());
    if (table_) {
        // The selection is cleared, because its row indexes belonged to the old list.
        table_->deselectAll();
        table_->reloadData();
    }
}

void FilePanelBrowser::openEnclosingFolder() {
    // The root has no enclosing folder, so the up button does nothing there.
    if (folder_ != folder_.root_path()) open(folder_.parent_path());
}

fs::path FilePanelBrowser::resolved(const std::string& typed) const {
    if (typed == "~") return Paths::home();
    if (typed.starts_with("~/")) return Paths::home() / typed.substr(2);
    if (typed.starts_with('/')) return fs::path(typed).lexically_normal();
    // "~" is home and "~/Docs" is under home. "/a/../b" becomes "/b". Anything else, "~me"
    // included, is taken relative to the shown folder.
    return (folder_ / typed).lexically_normal();
}

void FilePanelBrowser::goTo(const std::string& typed) {
    if (typed.empty()) return;
    auto target = resolved(typed);
    // A trailing separator is trimmed, as in open.
    if (!target.has_filename() && target != target.root_path()) target = target.parent_path();
    if (isFolder(target)) return open(target);
    // When saving, a typed path that is not a folder is a file name in its parent: the parent
    // opens, the name is filled in and confirm runs. A parent that is not a folder does nothing.
    if (options_.forSaving) {
        if (!isFolder(target.parent_path())) return;
        open(target.parent_path());
        setName(target.filename().string());
        confirm();
        return;
    }
    if (Files::fileExists(target)) {
        // The file still has to pass the accepts rule inside choose.
        choose({target});
        return;
    }
    // An installed application, by the path it shows at.
    for (const auto& item : installedItemsIn(target.parent_path())) {
        if (item.filename() != target.filename()) continue;
        choose({item});
        return;
    }
}

void FilePanelBrowser::select(const std::vector<std::string>& names) {
    std::set<std::size_t> rows;
    for (std::size_t row = 0; row < items_.size(); ++row) {
        if (std::find(names.begin(), names.end(), items_[row].filename().string()) != names.end() &&
            (isSelectable(items_[row]) || isFolder(items_[row])))
            rows.insert(row);
    }
    // The rows sit in an ordered set, so with single selection the lowest matching row is kept.
    if (!options_.allowsMultipleSelection && rows.size() > 1) rows = {*rows.begin()};
    table_->selectRowIndexes(rows);
}

void FilePanelBrowser::setName(const std::string& name) {
    if (nameField_) nameField_->setStringValue(name);
}

bool FilePanelBrowser::isSelectable(const fs::path& item) const {
    // With no accepts rule, every item is selectable.
    return !options_.accepts || options_.accepts({item});
}

bool FilePanelBrowser::confirm() {
    if (options_.forSaving) {
        const std::string name = nameField_ ? nameField_->stringValue() : std::string();
        // A name that is empty, holds a separator, or is "." or ".." is refused, and the panel
        // stays open.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
        return choose({folder_ / name});
    }
    std::vector<fs::path> selected;
    for (auto row : table_->selectedRowIndexes()) {
        // Indexes past the current items are skipped.
        if (row < items_.size()) selected.push_back(items_[row]);
    }
    // Nothing selected chooses the folder shown, where folders may be chosen.
    if (selected.empty()) selected.push_back(folder_);
    return choose(std::move(selected));
}

bool FilePanelBrowser::choose(std::vector<fs::path> items) {
    // Save choices skip the accepts rule. A refused choice returns false and the modal session
    // keeps running.
    if (!options_.forSaving && options_.accepts && !options_.accepts(items)) {
        // A folder that cannot be chosen is opened instead, as a double click would.
        if (items.size() == 1 && isFolder(items.front())) open(items.front());
        return false;
    }
    choice_ = std::move(items);
    // The choice is kept before the session stops with OK.
    Application::shared().stopModal(ModalResponses::ok);
    return true;
}

void FilePanelBrowser::cancel() {
    // Cancel drops any earlier choice.
    choice_.reset();
    Application::shared().stopModal(ModalResponses::cancel);
}

}  // namespace tallowmere::platform
