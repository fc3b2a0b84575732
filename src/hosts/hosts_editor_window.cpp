// The editor window of HostsEditorController: building it, the sidebar, the
// editor's loads and saves, and adding and renaming rows.
#include <algorithm>

#include "hosts/hosts_editor_controller.h"
#include "hosts/hosts_editor_layout.h"
#include "platform/base/text.h"
#include "platform/gfx/symbol_image.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/system/files.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/outline_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/stack_view.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_controller.h"

namespace tallowmere {

using platform::Color;
using platform::Font;
using platform::FontWeight;
using platform::SystemColor;

namespace {

// Keys are "system" or a prefix followed by a uuid string. The add and rename code builds and
// parses keys in this form, so these must match the keys the sidebar nodes carry.
constexpr std::string_view systemKey = "system";
constexpr std::string_view categoryPrefix = "category-";
constexpr std::string_view profilePrefix = "profile-";

Color secondary() { return Color::system(SystemColor::secondaryLabel); }

// Every item the outline is given comes from rootNodes or their children, so the static cast
// holds.
std::shared_ptr<HostsSidebarNode> nodeOf(const platform::OutlineView::Item& item) {
    return std::static_pointer_cast<HostsSidebarNode>(item);
}

std::shared_ptr<platform::Label> makeLabel(std::string text, Font font, std::optional<Color> color = std::nullopt) {
    auto label = platform::Label::make(std::move(text));
    label->setFont(font);
    if (color) label->setTextColor(*color);
    return label;
}

std::shared_ptr<platform::Button> makeSidebarButton(std::string title) {
    auto button = platform::Button::make(std::move(title));
    button->setBezelStyle(platform::BezelStyle::rounded);
    button->setControlSize(platform::ControlSize::small);
    button->setFont(Font::systemFont(11, FontWeight::medium));
    return button;
}

// The uuid after `prefix` in a sidebar key.
std::optional<platform::Uuid> idAfter(std::string_view key, std::string_view prefix) {
    // A key with another prefix gives nothing. For example, a profile key tried against
    // categoryPrefix fails, which lets the rename code try the next prefix.
    if (!key.starts_with(prefix)) return std::nullopt;
    return platform::Uuid::fromString(std::string(key.substr(prefix.size())));
}

}  // namespace

// --- Window ---------------------------------------------------------------------------

void HostsEditorController::show() {
    // The library must be in memory before the sidebar is built from it.
    loadLibraryIfNeeded();
    const bool firstShow = !windowController;
    if (firstShow) buildWindow();
    // This reselects the previous row, or the system row on the first show. Reselecting a row with
    // unsaved edits keeps them.
    rebuildSidebar(selectedNode ? selectedNode->key : std::string(systemKey));
    // A kept-aside library is reported only on the first show, once the status line exists. The
    // notice is cleared either way.
    if (firstShow && libraryNotice_) setStatus(libraryNotice_->first, libraryNotice_->second);
    libraryNotice_.reset();
    auto window = windowController->window();
    // Centred until the person puts it somewhere; from then on it comes
    // back where they left it.
    if (!window->setFrameUsingName(window->frameAutosaveName())) window->center();
    window->makeKeyAndOrderFront();
    platform::Application::shared().activate(true);
}

void HostsEditorController::buildWindow() {
    using Mask = platform::WindowStyleMask;
    // This is only the starting frame; show then centres the window or restores its saved frame.
    auto window = platform::Window::make(platform::ScreenRect{0, 0, 1040, 700},
                                         Mask{Mask::titled | Mask::closable | Mask::miniaturizable | Mask::resizable |
                                              Mask::fullSizeContentView});
    window->setTitle("Hosts 编辑");
    window->titlebarAppearsTransparent = true;
    window->showsTitlebarSeparator = false;
    window->setMinSize({820, 540});
    // The window is kept on close, so every later show reuses it.
    window->isReleasedWhenClosed = false;
    window->setFrameAutosaveName(std::string(frameAutosaveName));

    auto content = platform::View::make();
    content->setWantsLayer(true);
    content->mutableLayer().backgroundColor = Color::system(SystemColor::windowBackground);
    auto sidebar = makeSidebar();
    // The 250 here and in the pane's placement below must change together.
    sidebar->setFixedWidth(250);
    sidebar->setPlacement(platform::Placement{0.0, std::nullopt, 0.0, 0.0, std::nullopt, std::nullopt});
    auto pane = makeEditorPane();
    pane->setPlacement(platform::Placement{250.0, 0.0, 0.0, 0.0, std::nullopt, std::nullopt});
    content->addSubview(sidebar);
    content->addSubview(pane);
    window->setContentView(content);
    // windowController is assigned last; show treats its absence as meaning the window is not
    // built yet.
    windowController = platform::WindowController::make(window);
}

std::shared_ptr<platform::View> HostsEditorController::makeSidebar() {
    const std::weak_ptr<HostsEditorController> weak = weak_from_this();
    // The actions hold the controller weakly, so the buttons do not keep it alive. Each calls its
    // member function only if the controller still exists.
    auto action = [weak](void (HostsEditorController::*method)()) {
        return [weak, method](platform::Control&) {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };

    auto sidebar = HostsSidebarView::make();
    sidebar->blendingMode = platform::VisualEffectBlendingMode::behindWindow;
    sidebar->state = platform::VisualEffectState::active;

    sidebar->header = makeLabel("HOSTS 方案", Font::systemFont(11, FontWeight::semibold), secondary());

    // The outline is configured before it becomes the scroll view's document view.
    configureOutline();
    auto scroll = platform::ScrollView::make();
    scroll->setBorderType(platform::BorderType::none);
    scroll->drawsBackground = false;
    scroll->hasVerticalScroller = true;
    scroll->autohidesScrollers = true;
    scroll->setDocumentView(outlineView);
    scroll->setDocumentTracksWidth(true);
    sidebar->outlineScroll = scroll;

    auto addCategoryButton = makeSidebarButton("+ 分类");
    addCategoryButton->onAction = action(&HostsEditorController::addCategory);
    auto addProfileButton = makeSidebarButton("+ Hosts");
    addProfileButton->onAction = action(&HostsEditorController::addHostsProfile);
    auto buttons = platform::StackView::makeHorizontal({addCategoryButton, addProfileButton});
    buttons->setDistribution(platform::StackDistribution::fillEqually);
    buttons->setSpacing(6);
    sidebar->buttonRow = buttons;

    auto restore = platform::Button::make("还原备份");
    restore->setImage(platform::symbolImage("clock.arrow.circlepath", "还原备份"));
    restore->setImagePosition(platform::ImagePosition::imageLeading);
    restore->setAlignment(platform::TextAlignment::left);
    restore->setBordered(false);
    restore->setFont(Font::systemFont(12, FontWeight::medium));
    restore->onAction = action(&HostsEditorController::showRestoreBackups);
    sidebar->restoreButton = restore;

    auto note = platform::Label::makeWrapping("应用和还原前均会强制备份当前系统 Hosts。");
    note->setFont(Font::systemFont(10.5));
    note->setTextColor(Color::system(SystemColor::tertiaryLabel));
    sidebar->note = note;

    sidebar->install();
    return sidebar;
}

std::shared_ptr<platform::View> HostsEditorController::makeEditorPane() {
    const std::weak_ptr<HostsEditorController> weak = weak_from_this();
    auto action = [weak](void (HostsEditorController::*method)()) {
        return [weak, method](platform::Control&) {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };

    // These labels and buttons are controller fields that exist before the window; here they are
    // only styled and placed.
    titleLabel->setFont(Font::systemFont(22, FontWeight::semibold));
    subtitleLabel->setFont(Font::monospacedSystemFont(11));
    subtitleLabel->setTextColor(secondary());
    auto titles = platform::StackView::makeVertical({titleLabel, subtitleLabel});
    titles->setAlignment(platform::StackAlignment::leading);
    titles->setSpacing(3);

    auto reload = platform::Button::make("重新载入");
    reload->setImage(platform::symbolImage("arrow.clockwise", "重新载入"));
    reload->setImagePosition(platform::ImagePosition::imageLeading);
    reload->setBezelStyle(platform::BezelStyle::rounded);
    reload->onAction = action(&HostsEditorController::reloadCurrent);
    // Save and apply share a style. Their titles, enabling and visibility are set per row by the
    // load methods.
    for (const auto& button : {saveButton, applyButton}) {
        button->setBezelStyle(platform::BezelStyle::rounded);
        button->setBezelColor(Color::system(SystemColor::controlAccent));
    }
    saveButton->onAction = action(&HostsEditorController::saveCurrent);
    applyButton->onAction = action(&HostsEditorController::applyCurrentProfile);
    auto buttons = platform::StackView::makeHorizontal({reload, saveButton, applyButton});
    buttons->setSpacing(8);
    auto header = platform::StackView::makeHorizontal({titles, platform::View::make(), buttons});
    header->setAlignment(platform::StackAlignment::centerY);
    header->setSpacing(12);

    // Plain text without substitutions or corrections, so hosts lines keep exactly the characters
    // typed.
    textView->isRichText = false;
    textView->isAutomaticQuoteSubstitutionEnabled = false;
    textView->isAutomaticDashSubstitutionEnabled = false;
    textView->isAutomaticSpellingCorrectionEnabled = false;
    textView->isContinuousSpellCheckingEnabled = false;
    textView->setFont(Font::monospacedSystemFont(14));
    textView->setTextContainerInset({16, 14});
    textView->setBackgroundColor(Color::system(SystemColor::textBackground));
    // Every edit goes through textDidChange, which shows or clears the unsaved state.
    textView->onTextDidChange = [weak](platform::TextView&) {
        if (auto self = weak.lock()) self->textDidChange();
    };
    auto scroll = platform::ScrollView::make();
    scroll->hasVerticalScroller = true;
    scroll->autohidesScrollers = true;
    scroll->setBorderType(platform::BorderType::none);
    scroll->setDocumentView(textView);
    scroll->setDocumentTracksWidth(true);
    // A layer is needed for the rounded border; masksToBounds clips the text view to the corners.
    scroll->setWantsLayer(true);
    auto& layer = scroll->mutableLayer();
    layer.cornerRadius = 12;
    layer.borderWidth = 1;
    layer.borderColor = Color::system(SystemColor::separator).withAlphaComponent(0.55);
    layer.masksToBounds = true;

    statusLabel->setFont(Font::systemFont(12, FontWeight::medium));
    auto footer = platform::StackView::makeHorizontal(
        {statusLabel, platform::View::make(),
         makeLabel("系统写入时才请求管理员授权。", Font::systemFont(11), Color::system(SystemColor::tertiaryLabel))});
    footer->setAlignment(platform::StackAlignment::centerY);

    auto pane = HostsEditorPane::make();
    pane->header = header;
    pane->editorScroll = scroll;
    pane->footer = footer;
    pane->install();
    return pane;
}

void HostsEditorController::configureOutline() {
    const std::weak_ptr<HostsEditorController> weak = weak_from_this();
    // The single column is also the outline column, so profile rows are indented under their
    // category.
    platform::TableColumn column("HostsSidebarColumn");
    outlineView->addColumn(column);
    outlineView->outlineColumnIdentifier = "HostsSidebarColumn";
    outlineView->setHeaderHidden(true);
    outlineView->setRowHeight(32);
    outlineView->indentationPerLevel = 14;
    outlineView->selectionHighlightStyle = platform::SelectionHighlightStyle::sourceList;
    outlineView->backgroundColor = Color::clear();
    // A null parent is the root: the system row and the categories.
    outlineView->childrenOf = [weak](const platform::OutlineView::Item& parent) {
        std::vector<platform::OutlineView::Item> items;
        auto self = weak.lock();
        if (!self) return items;
        const auto& nodes = parent ? nodeOf(parent)->children : self->rootNodes;
        items.assign(nodes.begin(), nodes.end());
        return items;
    };
    // Only a category with profiles gets a disclosure triangle; the system row and profiles have
    // no children.
    outlineView->isItemExpandable = [](const platform::OutlineView::Item& item) {
        return !nodeOf(item)->children.empty();
    };
    // Rows cannot be selected while an apply runs or while the person is being asked about the
    // system file's edits.
    outlineView->shouldSelectItem = [weak](const platform::OutlineView::Item&) {
        auto self = weak.lock();
        return self && !self->isSaving && !self->pendingLeave_;
    };
    outlineView->onSelectionDidChange = [weak](platform::TableView&) {
        auto self = weak.lock();
        // Selection changes made while rebuildSidebar_ is set (by reloads, rebuilds and
        // stayOnSelectedRow) are not the person's and are ignored.
        if (!self || self->rebuildingSidebar_) return;
        if (auto item = self->outlineView->selectedItem()) self->select(nodeOf(item));
    };
    outlineView->viewForItem = [weak](const platform::TableColumn&, const platform::OutlineView::Item& item) {
        auto self = weak.lock();
        return self ? self->makeCell(*nodeOf(item)) : platform::View::make();
    };
    // renameSelectedSidebarItem prefers the clicked row over the selected one.
    outlineView->onDoubleClick = [weak](platform::TableView&, std::size_t) {
        if (auto self = weak.lock()) self->renameSelectedSidebarItem();
    };
}

std::shared_ptr<platform::View> HostsEditorController::makeCell(const HostsSidebarNode& node) {
    struct Look {
        const char* symbol;
        Color tint;
        Font font;
    };
    // A profile is shown as active only when its id equals the library's activeProfileID.
    const bool isActive = [&] {
        const auto* profile = std::get_if<HostsSidebarNode::Profile>(&node.kind);
        return profile && library.activeProfileID == profile->profileID;
    }();
    // The checks run in order: category, system, active profile, then any other profile.
    const Look look = std::holds_alternative<HostsSidebarNode::Category>(node.kind)
                          ? Look{"folder", secondary(), Font::systemFont(12, FontWeight::semibold)}
                      : std::holds_alternative<HostsSidebarNode::System>(node.kind)
                          ? Look{"network", Color::system(SystemColor::controlAccent),
                                 Font::systemFont(12.5, FontWeight::semibold)}
                      : isActive ? Look{"checkmark.circle.fill", Color::system(SystemColor::green),
                                        Font::systemFont(12.5, FontWeight::semibold)}
                                 : Look{"doc.plaintext", secondary(), Font::systemFont(12.5)};

    auto cell = platform::View::make();
    auto image = platform::ImageView::make(platform::symbolImage(look.symbol, node.title));
    image->setContentTintColor(look.tint);
    image->setFixedSize({15, 15});
    image->setPlacement(platform::Placement{4.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0});
    cell->addSubview(image);

    auto label = makeLabel(node.title, look.font);
    // The identifier is the row's key. editRow finds the field by it, and controlTextDidEndEditing
    // reads it back to know what to rename.
    label->setIdentifier(node.key);
    label->setBordered(false);
    label->setDrawsBackground(false);
    label->showsFocusRing = false;
    label->setLineBreakMode(platform::LineBreakMode::byTruncatingTail);
    // Editable only while renaming: at rest a click selects the row.
    label->setEditable(false);
    label->setSelectable(false);
    const std::weak_ptr<HostsEditorController> weak = weak_from_this();
    label->onTextDidEndEditing = [weak](platform::TextField& field) {
        // Only a field in rename state goes on. Turning it uneditable first makes any further end
        // notification for the same edit return here.
        if (!field.isEditable()) return;
        field.setEditable(false);
        if (auto self = weak.lock()) self->controlTextDidEndEditing(field);
    };
    label->setPlacement(platform::Placement{26.0, 5.0, std::nullopt, std::nullopt, std::nullopt, 0.0});
    cell->addSubview(label);
    return cell;
}

// --- Sidebar --------------------------------------------------------------------------

void HostsEditorController::rebuildSidebar(const std::string& key) {
    // The system row is always first, so row 0 is the system row.
    std::vector<std::shared_ptr<HostsSidebarNode>> nodes{HostsSidebarNode::makeSystem()};
    for (const auto& category : library.categories) {
        std::vector<std::shared_ptr<HostsSidebarNode>> profiles;
        for (const auto& profile : category.profiles) {
            profiles.push_back(HostsSidebarNode::makeProfile(category.id, profile.id, profile.name));
        }
        nodes.push_back(HostsSidebarNode::makeCategory(category.id, category.name, std::move(profiles)));
    }
    rootNodes = std::move(nodes);

    // The flag covers the reload and selectRow, so the outline's own selection changes do not call
    // select; select is called once below instead.
    rebuildingSidebar_ = true;
    outlineView->reloadData();
    for (const auto& node : rootNodes) {
        // Categories with profiles are expanded, so their profile rows exist and rowForNode can
        // find them.
        if (!node->children.empty()) outlineView->expandItem(node);
    }
    // A key with no row, such as that of a refused add, falls back to row 0, the system row.
    const std::size_t row = rowForNode(key).value_or(0);
    outlineView->selectRow(row);
    rebuildingSidebar_ = false;
    outlineView->scrollRowToVisible(row);
    // When the rebuilt row is the one in view and it has unsaved edits, select keeps them instead
    // of reloading.
    select(nodeOf(outlineView->itemAtRow(row)));
}

std::optional<std::size_t> HostsEditorController::rowForNode(const std::string& key) const {
    // This scans only visible rows, so a profile under a collapsed category is not found.
    for (std::size_t row = 0; row < outlineView->rowCount(); ++row) {
        if (nodeOf(outlineView->itemAtRow(row))->key == key) return row;
    }
    return std::nullopt;
}

void HostsEditorController::select(const std::shared_ptr<HostsSidebarNode>& node) {
    if (!node) return;
    // Keys are compared, not pointers, because rebuildSidebar makes new node objects for the same
    // rows.
    const bool sameNode = selectedNode && selectedNode->key == node->key;
    if (sameNode && hasUnsavedEdits()) {
        // The row in view chosen again (the window shown again, the row
        // renamed, the sidebar rebuilt): loading it would throw the
        // person's typing away.
        selectedNode = node;
        keepUnsavedEdits(*node);
        return;
    }
    // The outline has already moved to the new row, so it is moved back and the person is asked.
    // The answer continues to node->key.
    if (!sameNode && hasUnsavedSystemEdits()) {
        stayOnSelectedRow();
        askAboutUnsavedSystemEdits(node->key);
        return;
    }
    // Typed back to the file's text: a draft of it is no longer wanted.
    if (!sameNode && selectedNode && std::holds_alternative<HostsSidebarNode::System>(selectedNode->kind)) {
        forgetSystemDraft();
    }
    platform::Result<void> stored;
    // Only a profile's edits are stored on the way out; a category's editor is never editable.
    if (selectedNode && !sameNode && hasUnsavedEdits()) {
        if (const auto* profile = std::get_if<HostsSidebarNode::Profile>(&selectedNode->kind)) {
            stored = storeProfile(profile->categoryID, profile->profileID, textView->string());
        }
    }
    // Only a refusal keeps the person on the row. Other write failures leave the edits in memory,
    // the move goes on, and the status reports the failure.
    if (!stored && isRefusal(stored.error())) {
        // The library refused the edits being left: leaving would lose
        // them, so the row in view stays, and the status says why.
        stayOnSelectedRow();
        reportLibraryWriteFailure(stored);
        return;
    }
    // selectedNode changes before the load, so the load and later checks see the new row.
    selectedNode = node;
    loadNode(*node);
    reportLibraryWriteFailure(stored);
}

void HostsEditorController::stayOnSelectedRow() {
    // Callers reach this only with selectedNode set. A row no longer in the sidebar leaves the
    // outline as it is.
    const auto row = rowForNode(selectedNode->key);
    if (!row) return;
    rebuildingSidebar_ = true;
    outlineView->selectRow(*row);
    rebuildingSidebar_ = false;
}

bool HostsEditorController::hasUnsavedEdits() const { return !textView->isUnchangedSinceMark(loadedContent); }

void HostsEditorController::noteSaved(std::string text) {
    loadedContent = std::move(text);
    // loadedContent and the text view's mark move together; if either lagged, hasUnsavedEdits
    // would answer wrongly.
    textView->markTextUnchanged();
}

void HostsEditorController::keepUnsavedEdits(const HostsSidebarNode& node) {
    if (const auto* ids = std::get_if<HostsSidebarNode::Profile>(&node.kind)) {
        // A rename shows over the kept text.
        const auto* category = library.category(ids->categoryID);
        if (const auto* profile = category ? library.profile(ids->categoryID, ids->profileID) : nullptr) {
            // Only the titles change; the text and the unsaved state are left alone.
            titleLabel->setStringValue(profile->name);
            subtitleLabel->setStringValue(category->name);
        }
    }
    // While an apply waits its controls stay off; its end shows the state.
    if (!isSaving) showUnsavedEdits();
}

void HostsEditorController::showUnsavedEdits() {
    saveButton->setEnabled(true);
    setStatus("有未保存的更改", Color::system(SystemColor::orange));
}

void HostsEditorController::showEditor(std::string text, bool editable) {
    loadedContent = std::move(text);
    textView->setString(loadedContent);
    textView->setEditable(editable);
}

void HostsEditorController::loadSystemHosts() {
    // systemHostsFile seeds the simulated file from this machine's hosts file the first time it is
    // used.
    auto text = platform::Files::readText(systemHostsFile());
    // A missing or unreadable file, or one that is not valid UTF-8, leaves the editor empty and
    // locked with saving off.
    if (!text || !platform::Text::isValidUtf8(*text)) {
        // The editor may still hold a profile's text; the save button here
        // writes the system file, so nothing of it may stay editable.
        showEditor({}, false);
        titleLabel->setStringValue("当前系统 Hosts");
        subtitleLabel->setStringValue("/private/etc/hosts");
        setStatus("无法读取系统 Hosts", Color::system(SystemColor::red));
        saveButton->setTitle("保存并应用");
        saveButton->setEnabled(false);
        applyButton->setHidden(true);
        return;
    }
    showEditor(std::move(*text), true);
    titleLabel->setStringValue("当前系统 Hosts");
    subtitleLabel->setStringValue("/private/etc/hosts");
    setStatus("已载入当前系统配置", secondary());
    saveButton->setTitle("保存并应用");
    saveButton->setEnabled(false);
    applyButton->setHidden(true);
    // The draft is offered last, after loadedContent holds the file's text, so it is compared with
    // that text and shown over it.
    offerSystemDraft();
}

void HostsEditorController::loadProfile(const platform::Uuid& categoryID, const platform::Uuid& profileID) {
    auto* category = library.category(categoryID);
    auto* profile = category ? library.profile(categoryID, profileID) : nullptr;
    if (!profile) return;
    showEditor(profile->content, true);
    titleLabel->setStringValue(profile->name);
    subtitleLabel->setStringValue(category->name);
    // The green status marks the profile the system currently uses, matching the checkmark in its
    // sidebar cell.
    if (library.activeProfileID == profile->id) {
        setStatus("当前系统正在使用此方案", Color::system(SystemColor::green));
    } else {
        setStatus("本地方案，尚未应用到系统", secondary());
    }
    saveButton->setTitle("保存方案");
    saveButton->setEnabled(false);
    applyButton->setHidden(false);
    // Apply is enabled even with no edits, so the stored profile can be applied as it is.
    applyButton->setEnabled(true);
}

void HostsEditorController::loadCategory(const platform::Uuid& categoryID) {
    const auto* category = library.category(categoryID);
    if (!category) return;
    showEditor({}, false);
    titleLabel->setStringValue(category->name);
    // Three profiles, for example, give "3 个 Hosts 方案".
    subtitleLabel->setStringValue(std::to_string(category->profiles.size()) + " 个 Hosts 方案");
    setStatus("点击 + Hosts 可直接在此分类中新建", secondary());
    saveButton->setEnabled(false);
    applyButton->setHidden(true);
}

void HostsEditorController::textDidChange() {
    // While an apply waits, the controls stay off and its end sets the state.
    if (isSaving) return;
    if (hasUnsavedEdits()) {
        showUnsavedEdits();
    } else {
        // Typed back to what was loaded: nothing to save, the status stays.
        saveButton->setEnabled(false);
    }
}

void HostsEditorController::saveCurrent() {
    if (!selectedNode) return;
    const std::string text = textView->string();
    // The system file's text goes straight to applyToSystem, which does its own validation, backup
    // and privileged write.
    if (std::holds_alternative<HostsSidebarNode::System>(selectedNode->kind)) {
        applyToSystem(text, std::nullopt, "已保存并应用");
        return;
    }
    const auto* profile = std::get_if<HostsSidebarNode::Profile>(&selectedNode->kind);
    if (!profile) return;
    // Invalid text is neither stored nor marked saved; it stays in the editor as unsaved edits.
    if (auto message = validate(text)) {
        presentAlert("Hosts 格式有误", *message);
        return;
    }
    if (auto stored = storeProfile(profile->categoryID, profile->profileID, text); !stored) {
        // Kept in memory but not on disk: the person must not be told it is saved.
        setStatus("方案未能保存", Color::system(SystemColor::red));
        presentAlert("无法保存 Hosts", stored.error().message);
        return;
    }
    // The text is marked saved only after the write succeeded.
    noteSaved(text);
    saveButton->setEnabled(false);
    setStatus("方案已保存", Color::system(SystemColor::green));
}

void HostsEditorController::reloadCurrent() {
    const auto node = selectedNode;
    if (!node) return;
    // Reloading the system file drops its draft too; otherwise offerSystemDraft would put the
    // draft back over the file.
    if (std::holds_alternative<HostsSidebarNode::System>(node->kind)) forgetSystemDraft();
    loadNode(*node);
}

void HostsEditorController::loadNode(const HostsSidebarNode& node) {
    std::visit(
        [this](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            // Any kind other than System or Category is loaded as a profile.
            if constexpr (std::is_same_v<Kind, HostsSidebarNode::System>) loadSystemHosts();
            else if constexpr (std::is_same_v<Kind, HostsSidebarNode::Category>) loadCategory(kind.categoryID);
            else loadProfile(kind.categoryID, kind.profileID);
        },
        node.kind);
}

void HostsEditorController::reportLibraryWriteFailure(const platform::Result<void>& written) {
    // On success nothing is written, so the status set by the load stays.
    if (!written) setStatus("Hosts 方案库保存失败：" + written.error().message, Color::system(SystemColor::red));
}

// --- Adding and renaming ----------------------------------------------------------------

std::string HostsEditorController::uniqueName(const std::string& base, const std::vector<std::string>& existing) {
    // For example, base "新分类" with "新分类" and "新分类 2" taken returns "新分类 3". The loop ends because
    // `existing` is finite.
    auto taken = [&](const std::string& name) { return std::find(existing.begin(), existing.end(), name) != existing.end(); };
    if (!taken(base)) return base;
    for (std::size_t number = 2;; ++number) {
        std::string candidate = base + " " + std::to_string(number);
        if (!taken(candidate)) return candidate;
    }
}

void HostsEditorController::addCategory() {
    std::vector<std::string> names;
    for (const auto& category : library.categories) names.push_back(category.name);
    const auto id = platform::Uuid::random();
    // The name is unique among all categories. changeLibrary undoes the push if the library
    // refuses it.
    const auto written = changeLibrary([&] { library.categories.push_back({id, uniqueName("新分类", names), {}}); });
    // A category still present after the change was kept. A refused one gives no key, so the row
    // in view stays.
    showAdded(library.category(id) ? std::optional(std::string(categoryPrefix) + id.uuidString()) : std::nullopt,
              written);
}

void HostsEditorController::showAdded(const std::optional<std::string>& key, const platform::Result<void>& written) {
    // A row the library refused is gone again: the row in view stays.
    rebuildSidebar(key.value_or(selectedNode ? selectedNode->key : std::string(systemKey)));
    reportLibraryWriteFailure(written);
    // Not while the person is asked about the system file's edits first.
    if (key && selectedNode && selectedNode->key == *key) beginRenaming(*key);
}

void HostsEditorController::addHostsProfile() {
    // Working on a copy means a refused change leaves the library untouched, and a default
    // category only ever comes with its first profile.
    HostsLibrary added = library;
    if (added.categories.empty()) added.categories.push_back({platform::Uuid::random(), "我的 Hosts", {}});
    // The target is the first category unless the selected row is a category or a profile, whose
    // category is then used; the system row keeps the first.
    platform::Uuid target = added.categories.front().id;
    if (selectedNode) {
        if (const auto* category = std::get_if<HostsSidebarNode::Category>(&selectedNode->kind)) {
            target = category->categoryID;
        } else if (const auto* profile = std::get_if<HostsSidebarNode::Profile>(&selectedNode->kind)) {
            target = profile->categoryID;
        }
    }
    auto* category = added.category(target);
    // A target that is not in the copy adds nothing.
    if (!category) return;
    std::vector<std::string> names;
    // The name is unique only within the target category.
    for (const auto& profile : category->profiles) names.push_back(profile.name);
    const std::string name = uniqueName("新 Hosts", names);
    const auto id = platform::Uuid::random();
    // The starting text is a comment with the name, plus localhost lines for IPv4 and IPv6.
    category->profiles.push_back({id, name, "# " + name + "\n127.0.0.1 localhost\n::1 localhost\n",
                                  platform::AppContext::current().clock().now()});
    // The whole copy is moved in, including any category made for it above.
    const auto written = changeLibrary([&] { library = std::move(added); });
    showAdded(library.profile(target, id) ? std::optional(std::string(profilePrefix) + id.uuidString()) : std::nullopt,
              written);
}

void HostsEditorController::beginRenaming(const std::string& key) {
    const std::weak_ptr<HostsEditorController> weak = weak_from_this();
    // The edit starts after the current event has run. The row is looked up by key at that time,
    // and a key no longer in the sidebar does nothing.
    platform::AppContext::current().mainQueue().async([weak, key] {
        auto self = weak.lock();
        if (!self) return;
        if (auto row = self->rowForNode(key)) self->editRow(*row);
    });
}

void HostsEditorController::renameSelectedSidebarItem() {
    // No renaming while the person is asked about the system file's edits or while the chosen
    // apply runs.
    if (pendingLeave_) return;
    const auto row = outlineView->clickedRow() ? outlineView->clickedRow() : outlineView->selectedRow();
    if (!row) return;
    if (std::holds_alternative<HostsSidebarNode::System>(nodeOf(outlineView->itemAtRow(*row))->kind)) return;
    editRow(*row);
}

void HostsEditorController::editRow(std::size_t row) {
    auto item = outlineView->itemAtRow(row);
    // The system row is checked here too, since beginRenaming reaches this without
    // renameSelectedSidebarItem's check.
    if (!item || std::holds_alternative<HostsSidebarNode::System>(nodeOf(item)->kind)) return;
    // The cell of column 0; a row with no cell view is skipped below.
    auto cell = outlineView->viewAt(0, row);
    auto field = cell ? std::dynamic_pointer_cast<platform::TextField>(cell->findView(nodeOf(item)->key)) : nullptr;
    auto window = windowController ? windowController->window() : nullptr;
    if (!field || !window) return;
    field->setEditable(true);
    // If the field cannot take the keys, it goes back to uneditable, so a click selects the row
    // again.
    if (!window->makeFirstResponder(field)) field->setEditable(false);
}

void HostsEditorController::controlTextDidEndEditing(platform::TextField& field) {
    const std::string key = field.identifier();
    // A field with no identifier names no row to rename.
    if (key.empty()) return;
    const std::string name = platform::Text::trimmingWhitespaceAndNewlines(field.stringValue());
    // A blank name renames nothing; the rebuild puts the old title back in the field.
    if (name.empty()) {
        rebuildSidebar(selectedNode ? selectedNode->key : std::string(systemKey));
        return;
    }
    const auto written = changeLibrary([&] {
        // The key's prefix decides what is renamed: a category, or a profile in whichever category
        // holds it, which is also dated.
        if (auto id = idAfter(key, categoryPrefix)) {
            if (auto* category = library.category(*id)) category->name = name;
        } else if (auto profileID = idAfter(key, profilePrefix)) {
            for (auto& category : library.categories) {
                auto found = std::find_if(category.profiles.begin(), category.profiles.end(),
                                          [&](const HostsProfile& profile) { return profile.id == *profileID; });
                if (found == category.profiles.end()) continue;
                found->name = name;
                found->updatedAt = platform::AppContext::current().clock().now();
                break;
            }
        }
    });
    // The rebuild shows the new name and reselects the renamed row. A row in view with unsaved
    // edits keeps them and has its titles refreshed.
    rebuildSidebar(key);
    reportLibraryWriteFailure(written);
}

}  // namespace tallowmere
