// What the bar's buttons do with the selection they were shown for.
#include "selection/selvane_action_panel.h"

#include "platform/base/url.h"
#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/ax_element.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/event.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/workspace.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/system_beep.h"
#include "screen/color_picker_controller.h"
#include "screen/screen_ruler_controller.h"
#include "selection/selvane_exclusions.h"

namespace tallowmere {

namespace {

// Every byte outside the unreserved characters becomes %XX, so the text
// stays one value whatever the page does with "&", "=" or "#".
std::string percentEncodedUnreserved(std::string_view text) {
    // Each byte is encoded on its own, so "a b&" becomes "a%20b%26" and the UTF-8 bytes of "é"
    // become "%C3%A9".
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                                c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
    }
    return out;
}

// Gives the character for key codes 7, 8 and 9, used for cut, copy and paste; any other code gives
// empty text.
std::string characterOf(std::uint16_t keyCode) {
    switch (keyCode) {
    case 7: return "x";
    case 8: return "c";
    case 9: return "v";
    default: return {};
    }
}

}  // namespace

// Every base here is opened, each with the encoded selection appended.
const std::vector<std::string_view>& SelvaneActionPanel::searchBases() {
    static const std::vector<std::string_view> bases = {
        "https://www.baidu.com/s?wd=",
        "https://www.google.com/search?q=",
        "https://www.bing.com/search?q=",
    };
    return bases;
}

const std::vector<std::string_view>& SelvaneActionPanel::translationBases() {
    static const std::vector<std::string_view> bases = {
        "https://fanyi.baidu.com/#auto/zh/",
        "https://translate.google.com/?sl=auto&tl=zh-CN&op=translate&text=",
        "https://www.bing.com/translator?from=auto&to=zh-Hans&text=",
    };
    return bases;
}

// A secure selection is copied by sending the command key to the source field rather than writing
// selectedText_; a failed clipboard write hides the bar.
void SelvaneActionPanel::copySelectedText() {
    if (isSecureSelection_) {
        performSourceCommandKey(8);
        return;
    }
    auto& pasteboard = platform::DesktopLink::desktop().pasteboard();
    pasteboard.clearContents();
    if (!pasteboard.setString(selectedText_)) {
        hide();
        return;
    }
    // When the copied text is itself a link, the bar stays open with the jump button ready; any
    // other copy hides it.
    if (auto address = webURL(selectedText_)) {
        // The bar's own write is no new copy for the clipboard watch.
        clipboardChangeCount_ = pasteboard.changeCount();
        updateJumpURL(address);
        if (!isPointerInside_) scheduleAutoHide();
        return;
    }
    hide();
}

void SelvaneActionPanel::cutSelectedText() { performSourceCommandKey(7); }

void SelvaneActionPanel::pasteSelectedText() { performSourceCommandKey(9); }

// Hides the bar, then after keyPostDelaySeconds posts a command key down and up to the source
// process, but only when the same process is frontmost and its focused element is unchanged;
// otherwise it beeps.
void SelvaneActionPanel::performSourceCommandKey(std::uint16_t keyCode) {
    if (!sourceProcessIdentifier_ || !sourceFocusedElement_) {
        hide();
        platform::systemBeep();
        return;
    }
    // Both values are copied out first because hide clears these fields.
    const pid_t pid = *sourceProcessIdentifier_;
    const platform::AXElement element = *sourceFocusedElement_;
    hide();
    std::weak_ptr<SelvaneActionPanel> weak = weak_from_this();
    platform::AppContext::current().mainQueue().asyncAfter(keyPostDelaySeconds, [weak, pid, element, keyCode] {
        // Nothing is sent once the panel is gone.
        if (!weak.lock()) return;
        auto& desk = platform::DesktopLink::desktop();
        // The keys go to whatever has the focus then; only the same field may get them.
        const auto front = desk.frontmostApplication();
        const bool samePlace = desk.accessibility().isProcessTrusted() && front && front->processIdentifier() == pid &&
                               focusedElement(pid) == element;
        if (!samePlace) {
            platform::systemBeep();
            return;
        }
        const platform::ModifierFlags command{platform::ModifierFlags::command};
        auto down = platform::Event::key(platform::EventType::keyDown, keyCode, characterOf(keyCode), command);
        down.charactersIgnoringModifiers = characterOf(keyCode);
        auto up = down;
        up.type = platform::EventType::keyUp;
        // The key up is sent only after the key down was posted.
        if (!desk.postToProcess(pid, down).ok()) return;
        (void)desk.postToProcess(pid, up);
    });
}

// One address is built per base; a base whose result does not parse as a URL is skipped, and the
// bar hides afterwards.
void SelvaneActionPanel::openWebActions(const std::vector<std::string_view>& bases) {
    const std::string encoded = percentEncodedUnreserved(selectedText_);
    for (std::string_view base : bases) {
        const std::string address = std::string(base) + encoded;
        if (platform::Url::parse(address)) platform::DesktopLink::desktop().workspace().openURL(address);
    }
    hide();
}

void SelvaneActionPanel::searchSelectedText() { openWebActions(searchBases()); }

void SelvaneActionPanel::translateSelectedText() { openWebActions(translationBases()); }

// Does nothing while there is no link.
void SelvaneActionPanel::jumpToURL() {
    if (!jumpURL_) return;
    const std::string address = *jumpURL_;
    hide();
    platform::DesktopLink::desktop().workspace().openURL(address);
}

// Needs a bundle identifier; the exclusion change is also observed in build, which hides the bar
// too.
void SelvaneActionPanel::excludeSourceApplication() {
    if (!sourceBundleID_) return;
    SelvaneExclusions::add(*sourceBundleID_, sourceApplicationName_);
    hide();
}

// The bar hides before the picker starts.
void SelvaneActionPanel::openColorPicker() {
    hide();
    ColorPickerController::shared().pick();
}

void SelvaneActionPanel::openScreenRuler() {
    hide();
    ScreenRulerController::shared().showFromMenu();
}

}  // namespace tallowmere
