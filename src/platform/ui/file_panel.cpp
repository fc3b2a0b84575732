/*
 * Runs open and save panels as modal sessions. ask gives the panel's single window a fresh
 * FilePanelBrowser, shows it centred or as a sheet and runs the modal session. It then takes OK or
 * Cancel from the subclass's askResponder and records what was shown and answered in the UI trace.
 * begin and beginSheetModal put ask on a later turn of the main queue and hand its response to the
 * completion. OpenPanel keeps the responder's answer only when its own choosing rules accept it.
 * SavePanel appends the first allowed extension to a name that has none of them.
 */
#include "platform/ui/file_panel.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/runtime/app_context.h"
#include "platform/ui/application.h"
#include "platform/ui/file_panel_browser.h"
#include "platform/ui/view.h"
#include "platform/ui/ui_trace.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

std::string lowered(std::string text) {
    // Each char goes through unsigned char, because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string extensionOf(const std::filesystem::path& path) {
    auto extension = path.extension().string();
    // "photo.PNG" gives "png". A name with no extension, or a dotfile such as ".profile" (whose
    // extension std::filesystem reports as empty), gives "".
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    return lowered(extension);
}

// A folder is one on disk, or a path written with a trailing separator.
bool looksLikeDirectory(const std::filesystem::path& path) {
    // The error_code overload makes a missing or unreadable path answer false instead of throwing.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return true;
    const auto text = path.string();
    // "Drafts/" counts as a folder even when nothing exists there yet.
    return !text.empty() && text.back() == '/';
}

}  // namespace

FilePanel::FilePanel() {
    // The window is built once per panel and reused on every ask.
    window_ = Window::make<Panel>(ScreenRect{0, 0, 640, 420}, WindowStyleMask::titled | WindowStyleMask::resizable);
    window_->setLevel(WindowLevel::modalPanel);
    window_->setTracesOrdering(false);
    // The panel stays on screen while the program is inactive.
    window_->setHidesOnDeactivate(false);
    window_->setContentView(View::make(Rect{0, 0, 640, 420}));
}

FilePanel::~FilePanel() = default;

std::shared_ptr<Window> FilePanel::window() const { return window_; }

bool FilePanel::allowsFileType(const std::filesystem::path& path) const {
    // Both sides are lowered, so an allowed "PNG" matches "shot.png".
    if (allowedFileTypes.empty()) return true;
    const auto extension = extensionOf(path);
    return std::any_of(allowedFileTypes.begin(), allowedFileTypes.end(),
                       [&](const std::string& type) { return lowered(type) == extension; });
}

ModalResponse FilePanel::ask(const std::string& how, const std::shared_ptr<Window>& sheetParent) {
    // Keeps the panel alive through the session, even if the caller drops its last reference
    // meanwhile.
    auto keepAlive = shared_from_this();
    auto& application = Application::shared();
    window_->setTitle(title);
    FilePanelBrowser::Options options;
    options.forSaving = isForSaving();
    options.message = message;
    options.prompt = prompt;
    options.initialName = initialName();
    options.allowsMultipleSelection = allowsMultipleOnScreen();
    // The lambda captures `this`. It lives in the browser, which ask resets before returning.
    options.accepts = [this](const std::vector<std::filesystem::path>& choice) { return acceptsOnScreen(choice); };
    // A panel asked again starts from a fresh set of controls.
    const auto previous = window_->contentView()->subviews();
    for (const auto& view : previous) view->removeFromSuperview();
    browser_ = std::make_unique<FilePanelBrowser>(window_, std::move(options));
    browser_->show(directoryURL);
    // A sheet is tried only on a visible parent. With no parent, a hidden one, or a refused sheet,
    // the window is centred instead.
    if (!(sheetParent && sheetParent->isVisible() && sheetParent->beginSheet(window_))) window_->center();
    UiTrace::shared().record(kindForTrace() + " shown " + how + quotedForTrace(title) + " " + quotedForTrace(message));
    Application::ModalSession session(application, window_);
    window_->makeKeyAndOrderFront();
    // Pending work runs inside the session before the responder is asked.
    session.runPendingWork();
    // OK or Cancel comes from the subclass's askResponder.
    const bool chosen = askResponder();
    UiTrace::shared().record(kindForTrace() + (chosen ? " answered OK" : " answered Cancel"));
    // A sheet's window has the keys back as it was.
    if (auto parent = window_->sheetParent()) {
        parent->endSheet(window_);
    } else {
        window_->orderOut();
    }
    // The browser goes after the window is put away, and with it the controls and the lambda
    // holding `this`.
    browser_.reset();
    return chosen ? ModalResponses::ok : ModalResponses::cancel;
}

// An empty `how` leaves the sheet part out of the trace.
ModalResponse FilePanel::runModal() { return ask(""); }

void FilePanel::begin(std::function<void(ModalResponse)> completion) {
    beginSheetModal(nullptr, std::move(completion));
}

void FilePanel::beginSheetModal(const std::shared_ptr<Window>& parent, std::function<void(ModalResponse)> completion) {
    // The trace text is built now, while the parent is surely alive.
    const std::string how = parent ? "as a sheet on " + quotedForTrace(parent->title()) + " " : "";
    auto self = shared_from_this();
    // Held weakly so the panel does not keep the parent alive until the queued turn. A parent gone
    // by then locks to null, and the panel shows centred.
    std::weak_ptr<Window> weakParent = parent;
    // `self` keeps the panel alive until the queued task has run.
    AppContext::current().mainQueue().async([self, how, weakParent, completion = std::move(completion)] {
        const auto response = self->ask(how, weakParent.lock());
        if (completion) completion(response);
    });
}

// --- OpenPanel ------------------------------------------------------------------

struct OpenPanel::Private {};
// Private is complete only in this file, so only make can build a panel, and make always has a
// shared_ptr own it, as shared_from_this needs.
OpenPanel::OpenPanel(Private) {}

std::shared_ptr<OpenPanel> OpenPanel::make() { return std::make_shared<OpenPanel>(Private{}); }

std::optional<std::filesystem::path> OpenPanel::url() const {
    if (urls_.empty()) return std::nullopt;
    return urls_.front();
}

bool OpenPanel::accepts(const std::vector<std::filesystem::path>& choice) const {
    if (choice.empty()) return false;
    // An empty choice is refused, and so is more than one item unless multiple selection is
    // allowed.
    if (choice.size() > 1 && !allowsMultipleSelection) return false;
    for (const auto& path : choice) {
        // A package (an .app, say) counts as a file unless packages are
        // browsed as folders.
        const bool isPackage = !treatsFilePackagesAsDirectories && !allowedFileTypes.empty() && allowsFileType(path);
        const bool isDirectory = looksLikeDirectory(path) && !isPackage;
        if (isDirectory && !canChooseDirectories) return false;
        if (!isDirectory && (!canChooseFiles || !allowsFileType(path))) return false;
    }
    return true;
}

bool OpenPanel::askResponder() {
    // Cleared first, so Cancel or a refused answer leaves urls() empty.
    urls_.clear();
    auto responder = Application::shared().modalResponder();
    if (!responder) return false;
    auto answer = responder->answerOpenPanel(*this);
    if (!answer) return false;
    // The responder's answer must pass the same rules as a choice made on screen. A refused answer
    // is traced and counts as Cancel.
    if (!accepts(*answer)) {
        UiTrace::shared().record("open panel answer refused: not something this panel lets a person choose");
        return false;
    }
    urls_ = std::move(*answer);
    return true;
}

// --- SavePanel ------------------------------------------------------------------

struct SavePanel::Private {};
SavePanel::SavePanel(Private) {}

std::shared_ptr<SavePanel> SavePanel::make() { return std::make_shared<SavePanel>(Private{}); }

bool SavePanel::askResponder() {
    // Reset first, so Cancel leaves url() empty.
    url_.reset();
    auto responder = Application::shared().modalResponder();
    if (!responder) return false;
    auto answer = responder->answerSavePanel(*this);
    // An answer with no file name part, such as "/tmp/", counts as Cancel.
    if (!answer || answer->filename().empty()) return false;
    auto path = std::move(*answer);
    // With allowed {"png", "jpg"}: "/tmp/Shot" becomes "/tmp/Shot.png", "/tmp/Shot.JPG" is kept as
    // it is, and "/tmp/Shot.txt" becomes "/tmp/Shot.txt.png".
    if (!allowedFileTypes.empty() && !allowsFileType(path)) path += "." + allowedFileTypes.front();
    url_ = std::move(path);
    return true;
}

}  // namespace tallowmere::platform
