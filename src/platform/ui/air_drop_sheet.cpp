/*
 * Shows a floating AirDrop panel that names the items being shared and reports that no one is
 * nearby. `show` builds the panel once with `makePanel`, then refreshes the items label, centres
 * the panel on the pointer's screen and brings it to the front. Done or `close` only hides the
 * panel, so the next `show` reuses it.
 */
#include "platform/ui/air_drop_sheet.h"

#include <filesystem>

#include "platform/base/url.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window_level.h"
#include "platform/gfx/font.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace tallowmere::platform {

namespace {

constexpr double margin = 20;

// What a person calls the item: a file's name, else the address itself.
std::string itemName(const std::string& item) {
    // A URL that does not parse, or is not a file URL, is shown as given.
    if (auto url = Url::parse(item); url && url->isFileUrl()) return url->lastPathComponent();
    return item;
}

// A centred label spanning the panel between both margins; y counts up from the bottom, so the
// title at height - 50 sits near the top.
std::shared_ptr<Label> line(const std::string& text, double y, double height, const Font& font) {
    auto label = Label::make(text);
    label->setFont(font);
    label->setAlignment(TextAlignment::center);
    label->setFrame({margin, y, AirDropSheet::width - 2 * margin, height});
    return label;
}

}  // namespace

AirDropSheet& AirDropSheet::shared() { return AppContext::current().shared<AirDropSheet>(); }

std::string AirDropSheet::itemsText(const std::vector<std::string>& items) {
    const auto quoted = [&](std::size_t index) { return "\u201C" + itemName(items[index]) + "\u201D"; };
    if (items.size() == 1) return quoted(0);
    if (items.size() == 2) return quoted(0) + " and " + quoted(1);
    // Three or more items are counted; an empty list gives "0 items".
    return std::to_string(items.size()) + " items";
}

void AirDropSheet::show(const std::vector<std::string>& items) {
    // The panel is made on the first showing only.
    if (!panel_) makePanel();
    itemsLabel_->setStringValue("Sharing " + itemsText(items));
    auto& desktop = DesktopLink::desktop();
    auto screen = DesktopLink::screenContaining(desktop.input().mouseLocation());
    // Without a screen the panel keeps its last position, which starts at 0,0.
    if (screen) {
        const ScreenRect visible = screen->visibleFrame();
        const ScreenRect frame = panel_->frame();
        // Centred on the screen's visible area: a visible midX of 720 puts the 400-wide panel's
        // left edge at 520.
        panel_->setFrameOrigin({visible.midX() - frame.width() / 2, visible.midY() - frame.height() / 2});
    }
    panel_->makeKeyAndOrderFront();
    panel_->orderFrontRegardless();
}

void AirDropSheet::close() {
    if (panel_) panel_->orderOut();
}

bool AirDropSheet::isVisible() const { return panel_ && panel_->isVisible(); }

void AirDropSheet::makePanel() {
    panel_ = Window::make<Panel>(ScreenRect{0, 0, width, height},
                                 WindowStyleMask{WindowStyleMask::titled | WindowStyleMask::closable});
    panel_->setTitle("AirDrop");
    panel_->setFloatingPanel(true);
    // Above the windows of the program that asked, as the system's sheet is.
    panel_->setLevel(WindowLevel::modalPanel);
    panel_->worksWhenModal = true;
    // It stays up when the program deactivates, and it is not released on close, so `panel_`
    // remains usable for the next `show`.
    panel_->setHidesOnDeactivate(false);
    panel_->isReleasedWhenClosed = false;

    auto content = View::make({0, 0, width, height});
    content->addSubview(line("AirDrop", height - 50, 24, Font::systemFont(17, FontWeight::semibold)));
    // Left empty here; `show` fills it each time.
    itemsLabel_ = line({}, height - 80, 20, Font::systemFont(13));
    content->addSubview(itemsLabel_);
    // Fixed rows above the Done button, which stands at y 16.
    auto nobody = line("No one nearby", 100, 20, Font::systemFont(13, FontWeight::medium));
    nobody->setTextColor(Color::system(SystemColor::secondaryLabel));
    content->addSubview(nobody);
    auto hint = line("People nearby show here when their AirDrop is on.", 78, 18, Font::systemFont(11));
    hint->setTextColor(Color::system(SystemColor::secondaryLabel));
    content->addSubview(hint);
    doneButton_ = Button::make("Done");
    doneButton_->setBezelStyle(BezelStyle::push);
    // Return presses Done.
    doneButton_->setKeyEquivalent("\r");
    doneButton_->setFrame({width - margin - 90, 16, 90, 30});
    doneButton_->onAction = [this](Control&) { close(); };
    content->addSubview(doneButton_);
    panel_->setContentView(content);
}

}  // namespace tallowmere::platform
