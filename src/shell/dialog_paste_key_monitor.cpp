/*
 * Adds Command+V pasting to modal editor dialogs. The constructor registers handle as a local
 * key-down monitor. handle acts only when the key went to the dialog's window, is plain Command+V,
 * the pasteboard holds text and the focused view is one of the listed inputs; it then inserts the
 * text and swallows the event. runEditorDialog sets the first responder, queues a second focus on
 * the main queue and keeps a monitor on its stack for the alert's modal run.
 */
#include "shell/dialog_paste_key_monitor.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/desktop/pasteboard.h"
#include "platform/runtime/app_context.h"
#include "platform/ui/alert.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"

namespace tallowmere {

using namespace platform;

namespace {

// Command alone: Command+Shift+V and the other combinations keep their own meaning.
bool isPlainCommandV(const Event& event) {
    // Flags are compared exactly, so Shift, Option or Control held with Command makes them differ
    // and the chord passes through.
    if (event.modifierFlags.deviceIndependent() != ModifierFlags{ModifierFlags::command}) return false;
    std::string key = event.charactersIgnoringModifiers;
    // Lower-cased so that "V" matches as well as "v".
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key == "v";
}

}  // namespace

DialogPasteKeyMonitor::DialogPasteKeyMonitor(std::weak_ptr<Window> dialogWindow, std::vector<std::weak_ptr<View>> inputs)
    : dialogWindow_(std::move(dialogWindow)), inputs_(std::move(inputs)) {
    // The handler runs only while this object lives: the token is removed in the destructor.
    token_ = EventMonitors::shared().addLocalMonitor(eventMask(EventType::keyDown),
                                                     [this](const Event& event) { return handle(event); });
}

DialogPasteKeyMonitor::~DialogPasteKeyMonitor() {
    // With no current app context, or no EventMonitors ever made, there is no monitor to remove,
    // and none is created just to tear one down.
    if (!token_ || !AppContext::hasCurrent()) return;
    if (auto* monitors = AppContext::current().sharedIfMade<EventMonitors>()) monitors->removeMonitor(*token_);
}

std::optional<Event> DialogPasteKeyMonitor::handle(const Event& event) const {
    auto window = dialogWindow_.lock();
    // Events for another window, or any other key, are returned unchanged so normal handling
    // continues.
    if (!window || event.windowNumber != window->windowNumber() || !isPlainCommandV(event)) return event;
    const auto text = Pasteboard::general().string();
    if (!text) return event;
    const auto focused = window->firstResponder();
    if (!focused) return event;
    // Only the listed input that is the focused view pastes; a focused view not in the list, or an
    // input whose weak pointer has expired, leaves the event alone.
    for (const auto& weakInput : inputs_) {
        auto input = weakInput.lock();
        if (input != focused) continue;
        if (auto field = std::dynamic_pointer_cast<TextField>(input); field && field->isEditing()) {
            field->insertText(*text);
            return std::nullopt;
        }
        if (auto view = std::dynamic_pointer_cast<TextView>(input); view && view->isEditable()) {
            view->insertText(*text);
            return std::nullopt;
        }
        // The focused input is neither an editing field nor an editable text view, so the search
        // ends and the key goes on.
        return event;
    }
    return event;
}

bool runEditorDialog(Alert& alert, const std::shared_ptr<View>& firstInput, std::vector<std::weak_ptr<View>> inputs) {
    auto window = alert.window();
    if (window) window->initialFirstResponder = firstInput;
    AppContext::current().mainQueue().async(
        [weakWindow = std::weak_ptr<Window>(window), weakInput = std::weak_ptr<View>(firstInput)] {
            auto shown = weakWindow.lock();
            auto input = weakInput.lock();
            if (shown && input) shown->makeFirstResponder(input);
        });
    // Destroyed when this function returns, right after runModal, so the monitor is installed only
    // for the modal run.
    const DialogPasteKeyMonitor pasteKeys(window, std::move(inputs));
    return alert.runModal() == ModalResponses::alertFirstButton;
}

}  // namespace tallowmere
