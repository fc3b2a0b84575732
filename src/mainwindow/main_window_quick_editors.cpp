// The four dialogs that add and edit website and information entries of
// quick launch. They check nothing themselves: the store's rules decide,
// and a refusal comes back as the store's error.
#include <string>
#include <vector>

#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/quick_launch_editor_inputs.h"
#include "platform/base/text.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/alert.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "quicklaunch/emoji_picker_button.h"
#include "quicklaunch/paste_enabled_text_field.h"
#include "quicklaunch/quick_launch_icons.h"
#include "quicklaunch/quick_launch_store.h"
#include "shell/dialog_paste_key_monitor.h"

namespace tallowmere {

using namespace platform;

namespace {

// Shown in the empty address field of the add dialog, untranslated: an
// address and a path look the same in every language.
constexpr const char* addressPlaceholder = "https://example.com  /Users/name/Desktop";
constexpr const char* memoEmoji = "\U0001F4DD";

// Not looked up: the row reads the same in every Chinese script, and "Icon" elsewhere.
std::string iconRowTitle() { return ProductIdentity::usesChineseDisplayName() ? "图标" : "Icon"; }

// Creates a label, places it at `frame` in the accessory's coordinates, adds it to the accessory,
// and returns it, so a caller can keep a handle even though the dialogs here never do.
std::shared_ptr<Label> addLabel(View& accessory, std::string title, Rect frame, TextAlignment alignment) {
    auto label = Label::make(std::move(title));
    label->setFrame(frame);
    label->setAlignment(alignment);
    accessory.addSubview(label);
    return label;
}

// The placeholder defaults to empty, and the edit dialogs pass "" explicitly, so a field that
// already holds the entry's value shows no hint behind it.
std::shared_ptr<PasteEnabledTextField> addField(View& accessory, Rect frame, std::string text,
                                                std::string placeholder = {}) {
    auto field = PasteEnabledTextField::make(std::move(text));
    field->setFrame(frame);
    field->setPlaceholderString(std::move(placeholder));
    accessory.addSubview(field);
    return field;
}

// The field opens with the entry's emoji and an "Emoji" hint, and the picker button is built
// around it. The field is what gets returned, not the button, so the dialogs read the chosen emoji
// back from the field's text.
std::shared_ptr<PasteEnabledTextField> addEmojiField(View& accessory, Rect fieldFrame, Rect buttonFrame,
                                                     std::string emoji) {
    auto field = addField(accessory, fieldFrame, std::move(emoji), "Emoji");
    field->setAlignment(TextAlignment::center);
    auto button = EmojiPickerButton::make(field);
    button->setFrame(buttonFrame);
    accessory.addSubview(button);
    return field;
}

// --- Website dialog ------------------------------------------------------------------------

struct WebsiteDialog {
    // Made as soon as the dialog is constructed; the constructor gives it its accessory view last,
    // once every row is in place.
    std::shared_ptr<Alert> alert = Alert::make();
    std::shared_ptr<PasteEnabledTextField> address;
    std::shared_ptr<PasteEnabledTextField> name;
    std::shared_ptr<SegmentedControl> style;
    std::shared_ptr<PasteEnabledTextField> emoji;

    // An empty dialog to add with, or `entry`'s values to edit.
    explicit WebsiteDialog(const QuickLaunchEntry* entry) {
        // The three rows sit 33 points apart: labels at y 74, 41 and 8. Each field sits 2 points
        // lower, so a 24-point field shares its centre with its 20-point label (74 + 10 = 72 + 12
        // = 84).
        auto accessory = View::make({0, 0, 440, 100});
        // Adding allows a local path, because addQuickWebsite may turn the address into a file
        // entry. Editing only ever calls updateWebsite, so its label names the address alone.
        addLabel(*accessory, entry ? L("网址") : L("网址或本地路径"), {0, 74, 116, 20}, TextAlignment::right);
        address = addField(*accessory, {124, 72, 316, 24}, entry ? entry->target : "", entry ? "" : addressPlaceholder);
        addLabel(*accessory, L("名称"), {0, 41, 116, 20}, TextAlignment::right);
        name = addField(*accessory, {124, 39, 316, 24}, entry ? entry->name : "",
                        entry ? "" : std::string(L("可选，默认使用域名或文件名")));
        addLabel(*accessory, iconRowTitle(), {0, 8, 116, 20}, TextAlignment::right);

        // One image per style, in the order of allWebsiteIconStyles. chosenStyle maps a segment
        // back to its style through websiteIconStyleAtSegment.
        std::vector<Image> images;
        for (const auto each : allWebsiteIconStyles) images.push_back(websiteIconStyleImage(each));
        style = SegmentedControl::makeWithImages(std::move(images), SegmentTrackingMode::selectOne);
        style->setFrame({124, 4, 208, 28});
        // The tooltips are read by segment index, and each segment is made 48 points wide inside
        // the 208-point control.
        const std::string toolTips[] = {"Edge", "Chrome", "Firefox", L("网页")};
        for (int segment = 0; segment < style->segmentCount(); ++segment) {
            style->setWidth(48, segment);
            style->setToolTip(toolTips[segment], segment);
        }
        // A missing raw value, or one that websiteIconStyleFromRawValue does not recognise, ends
        // up as nullopt. The globe segment is then selected. The selection uses the enum's integer
        // value as the segment index.
        const auto stored = entry && entry->websiteIconStyle
                                ? websiteIconStyleFromRawValue(*entry->websiteIconStyle)
                                : std::nullopt;
        style->setSelected(true, static_cast<int>(stored.value_or(WebsiteIconStyle::globe)));
        accessory->addSubview(style);

        // The emoji field starts at x 338, just right of the style control (124 + 208 = 332), and
        // its picker button sits at 408. A website with no stored emoji starts empty.
        emoji = addEmojiField(*accessory, {338, 6, 64, 24}, {408, 4, 32, 28},
                              entry ? entry->websiteEmoji.value_or("") : "");
        alert->accessoryView = accessory;
    }

    // A false return means the dialog was not confirmed. Every caller then returns without reading
    // any field, so nothing reaches the store.
    bool run() { return runEditorDialog(*alert, address, {address, name, emoji}); }
    WebsiteIconStyle chosenStyle() const { return websiteIconStyleAtSegment(style->selectedSegment()); }
};

// --- Information dialog -------------------------------------------------------------------

struct InformationDialog {
    // The information text is a multi-line text view rather than a field, because the content may
    // span several lines.
    std::shared_ptr<Alert> alert = Alert::make();
    std::shared_ptr<PasteEnabledTextField> name;
    std::shared_ptr<TextView> text;
    std::shared_ptr<PasteEnabledTextField> emoji;

    explicit InformationDialog(const QuickLaunchEntry* entry) {
        // The rows, from the top: the name row at y 147–171, the information label at 117, the
        // text area from 33 to 138, and the icon row at 5–29.
        auto accessory = View::make({0, 0, 360, 175});
        addLabel(*accessory, L("标签名"), {0, 149, 52, 20}, TextAlignment::natural);
        name = addField(*accessory, {56, 147, 304, 24}, entry ? entry->name : "",
                        entry ? "" : std::string(L("可选，例如：收货地址")));
        addLabel(*accessory, L("信息"), {0, 117, 52, 20}, TextAlignment::natural);

        auto scroll = ScrollView::make({56, 33, 304, 105});
        scroll->hasVerticalScroller = true;
        scroll->setBorderType(BorderType::bezel);
        // The text view takes the scroll view's full 304 by 105, and the scroll view supplies the
        // bezel border and the vertical scroller.
        text = TextView::make({0, 0, 304, 105});
        // Plain, editable text, so string() returns exactly the characters that are passed to the
        // store.
        text->isRichText = false;
        text->setEditable(true);
        text->setSelectable(true);
        text->setFont(Font::systemFont(13));
        text->drawsBackground = false;
        text->setTextContainerInset({5, 5});
        // For an information entry the content is held in `target`. When adding, the view starts
        // empty.
        if (entry) text->setString(entry->target);
        scroll->setDocumentView(text);
        accessory->addSubview(scroll);

        addLabel(*accessory, iconRowTitle(), {0, 7, 52, 20}, TextAlignment::natural);
        // Information entries keep their emoji in the same websiteEmoji member that websites use.
        emoji = addEmojiField(*accessory, {56, 5, 260, 24}, {324, 3, 36, 28},
                              entry ? entry->websiteEmoji.value_or("") : "");
        alert->accessoryView = accessory;
    }

    bool run() { return runEditorDialog(*alert, text, {text, name, emoji}); }
};

// The confirm button is added first and the cancel button second, with the cancel role. Every
// caller fills in these texts before run().
void setTexts(Alert& alert, std::string message, std::string information, std::string confirm, Image icon) {
    alert.messageText = std::move(message);
    alert.informativeText = std::move(information);
    alert.icon = std::move(icon);
    alert.addButton(std::move(confirm));
    alert.addButton(L("取消"), AlertButtonRole::cancel);
}

}  // namespace

// Nothing happens without a store. Only this add path trims the address. For example, "
// /Users/name/Desktop\n" becomes "/Users/name/Desktop", and if existingLocalItem finds that item,
// it is stored as a file entry and the chosen style and emoji are not passed on.
void MainWindowController::addQuickWebsite() {
    if (!quickLaunchStore_) return;
    WebsiteDialog dialog(nullptr);
    setTexts(*dialog.alert, L("添加快捷网页"), L("输入网页地址、本地文件或文件夹路径和显示名称。"), L("添加"),
             quickLaunchWebsiteIcon(WebsiteIconStyle::globe));
    if (!dialog.run()) return;
    const std::string address = Text::trimmingWhitespaceAndNewlines(dialog.address->stringValue());
    std::string status;
    // Holds an error until one of the two branches below replaces it with the store's answer.
    Result<void> added = Error{};
    if (auto local = existingLocalItem(address)) {
        added = quickLaunchStore_->addFile(local->string(), dialog.name->stringValue());
        status = L("已添加本地文件或文件夹。");
    } else {
        added = quickLaunchStore_->addWebsite(address, dialog.name->stringValue(), dialog.chosenStyle(),
                                              dialog.emoji->stringValue());
        status = L("已添加快捷网页。");
    }
    // A refusal is shown through reportStoreError, and the list is not refreshed on this path.
    if (!added) {
        reportStoreError(added.error());
        return;
    }
    statusLabel->setStringValue(status);
    refreshQuickLaunchEntries();
}

// The dialog is filled from `entry` and the alert shows the entry's current icon. The store is
// addressed by `entry.id`, with the address passed untrimmed.
void MainWindowController::editQuickWebsite(const QuickLaunchEntry& entry) {
    if (!quickLaunchStore_) return;
    WebsiteDialog dialog(&entry);
    setTexts(*dialog.alert, L("编辑快捷网页"), L("修改网页地址和显示名称。"), L("保存快捷网页"),
             quickLaunchIcon(entry));
    if (!dialog.run()) return;
    if (auto updated = quickLaunchStore_->updateWebsite(entry.id, dialog.address->stringValue(),
                                                        dialog.name->stringValue(), dialog.chosenStyle(),
                                                        dialog.emoji->stringValue());
        !updated) {
        reportStoreError(updated.error());
        return;
    }
    refreshQuickLaunchEntries();
    statusLabel->setStringValue(L("已更新快捷网页。"));
}

void MainWindowController::addQuickInformation() {
    if (!quickLaunchStore_) return;
    InformationDialog dialog(nullptr);
    // The add dialog has no entry to take an icon from, so its icon is drawn from the emoji and
    // sized to 29 by 29 points.
    auto memo = quickLaunchWebsiteEmojiIcon(memoEmoji);
    memo.setSize({29, 29});
    setTexts(*dialog.alert, L("添加粘贴信息"), L("输入最多 100 字的信息内容，点击快捷图标即可复制。"), L("添加"), memo);
    if (!dialog.run()) return;
    // The text is passed as typed. The length named in the dialog's text is not checked here.
    if (auto added = quickLaunchStore_->addInformation(dialog.text->string(), dialog.name->stringValue(),
                                                       dialog.emoji->stringValue());
        !added) {
        reportStoreError(added.error());
        return;
    }
    refreshQuickLaunchEntries();
    statusLabel->setStringValue(L("已添加粘贴信息。"));
}

void MainWindowController::editQuickInformation(const QuickLaunchEntry& entry) {
    if (!quickLaunchStore_) return;
    InformationDialog dialog(&entry);
    setTexts(*dialog.alert, L("编辑粘贴信息"), L("修改最多 100 字的信息内容和标签名。"), L("保存"),
             quickLaunchIcon(entry));
    if (!dialog.run()) return;
    // The entry is updated by id with the text view's string, the label name and the emoji.
    if (auto updated = quickLaunchStore_->updateInformation(entry.id, dialog.text->string(),
                                                            dialog.name->stringValue(), dialog.emoji->stringValue());
        !updated) {
        reportStoreError(updated.error());
        return;
    }
    refreshQuickLaunchEntries();
    statusLabel->setStringValue(L("已更新粘贴信息。"));
}

}  // namespace tallowmere
