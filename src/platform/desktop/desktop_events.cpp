#include "platform/desktop/desktop.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/base/url.h"
#include "platform/desktop/dock.h"
#include "platform/desktop/finder_model.h"
#include "platform/desktop/finder_sync_controller.h"
#include "platform/desktop/finder_window_layout.h"
#include "platform/desktop/hot_key_service.h"
#include "platform/desktop/input_state.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/screen_lock_service.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/status_area.h"
#include "platform/desktop/text_element_layout.h"
#include "platform/desktop/utf16_offsets.h"
#include "platform/desktop/window_server.h"
#include "platform/runtime/app_context.h"

namespace tallowmere::platform {

namespace {

constexpr std::size_t postedEventsKept = 4096;

// Further than this from the press, a press on a Finder item drags it.
constexpr double dragThreshold = 3.0;

// A second press counts as a double click within this time and distance.
constexpr double doubleClickDistance = 4.0;

}  // namespace

void Desktop::post(Event event) {
    if (event.timestamp <= 0) event.timestamp = context_.clock().uptime();
    // The status items go to the menu bar of the screen pressed on first,
    // so a press on one in that bar lands on it.
    if (isMouseDown(event.type)) statusArea_->followPress(event.location);
    // Key events carry where the pointer is, as every event does.
    if (isKeyEvent(event.type)) event.location = input_->mouseLocation();
    if (isMouseDown(event.type) && event.clickCount <= 0) {
        const bool continues =
            lastClick_ && lastClick_->buttonNumber == event.buttonNumber &&
            event.timestamp - lastClick_->timestamp <= doubleClickInterval_ &&
            lastClick_->location.distanceTo(event.location) <= doubleClickDistance;
        event.clickCount = continues ? lastClick_->clickCount + 1 : 1;
    }
    if (isMouseDown(event.type)) {
        lastClick_ =
            ClickRecord{event.timestamp, event.location, event.buttonNumber, event.clickCount};
    }
    // A release counts the clicks of its press.
    if (isMouseUp(event.type) && event.clickCount <= 0) {
        const bool ofLastPress = lastClick_ && lastClick_->buttonNumber == event.buttonNumber;
        event.clickCount = ofLastPress ? lastClick_->clickCount : 1;
    }
    if (event.windowNumber == 0) {
        if (isMouseDown(event.type)) {
            auto window = windowServer_->windowAt(event.location);
            mouseDownWindow_ = window ? window->windowNumber() : 0;
            event.windowNumber = mouseDownWindow_;
        } else if (isMouseDragged(event.type) || isMouseUp(event.type)) {
            // A drag belongs to the window it started in, wherever it goes.
            auto window = windowServer_->windowAt(event.location);
            event.windowNumber =
                mouseDownWindow_ ? mouseDownWindow_ : (window ? window->windowNumber() : 0);
        } else if (isKeyEvent(event.type)) {
            auto front = frontmostApplication();
            if (!front || front->isCurrentProcess()) {
                event.windowNumber = windowServer_->keyWindowNumber();
            } else if (auto focused = front->focusedWindow()) {
                event.windowNumber = focused->windowNumber();
            }
        } else if (auto window = windowServer_->windowAt(event.location)) {
            event.windowNumber = window->windowNumber();
        }
    }
    input_->apply(event);
    // The record keeps the recent events only: with a person at the viewer
    // the program runs for days.
    if (posted_.size() >= postedEventsKept) {
        posted_.erase(posted_.begin(), posted_.begin() + postedEventsKept / 2);
    }
    posted_.push_back(event);
    if (ScreenLockService::shared().isLocked()) {
        // The sign-in screen takes everything: neither the program's
        // monitors nor other applications see what is typed there.
        if (dragged_) endDragging(DragStep::cancelled, event.location);
        signInIfAsked(event);
        if (isMouseUp(event.type)) mouseDownWindow_ = 0;
        return;
    }
    // A hot key reaches neither the program's monitors nor the frontmost
    // application: the system hands it to its owner alone.
    if (hotKeys_->deliver(event)) return;
    // The window server moves status items itself; no application sees it.
    if (statusArea_->handle(event)) {
        if (isMouseUp(event.type)) mouseDownWindow_ = 0;
        return;
    }
    // So is a click on the Dock, which the program sees as another
    // application's.
    if (dock_->handle(event)) {
        if (dockEventObserver_) dockEventObserver_(event);
        if (isMouseUp(event.type)) mouseDownWindow_ = 0;
        return;
    }
    const bool taken = router_ && router_(event);
    if (!taken) deliverToOtherApplication(event);
    // The events still reach their window and the monitors, which see the
    // pointer move as in any drag.
    continueDragging(event);
    if (isMouseUp(event.type)) mouseDownWindow_ = 0;
}

bool Desktop::beginDragging(std::shared_ptr<Pasteboard> contents) {
    if (!contents || dragged_ || (input_->pressedMouseButtons() & 1u) == 0) return false;
    dragged_ = std::move(contents);
    lastDrop_.reset();
    if (dragDestination_) dragDestination_(DragStep::moved, input_->mouseLocation(), *dragged_);
    return true;
}

void Desktop::continueDragging(const Event& event) {
    if (!dragged_) return;
    if (event.type == EventType::leftMouseDragged) {
        if (dragDestination_) dragDestination_(DragStep::moved, event.location, *dragged_);
    } else if (event.type == EventType::leftMouseUp) {
        endDragging(DragStep::dropped, event.location);
    } else if (event.type == EventType::keyDown && event.keyCode == KeyCode::escape) {
        endDragging(DragStep::cancelled, event.location);
    }
}

void Desktop::endDragging(DragStep step, ScreenPoint location) {
    // Let go first: a destination's drop may start something that posts.
    auto dragged = std::move(dragged_);
    dragged_.reset();
    const DragOperation done = dragDestination_ ? dragDestination_(step, location, *dragged) : DragOperation::none;
    lastDrop_ = step == DragStep::dropped ? done : DragOperation::none;
}

void Desktop::pressFinderItem(const SimulatedWindow& window, AXPoint point,
                              const std::vector<std::filesystem::path>& selectedBefore, bool command) {
    finderPress_.reset();
    auto layout = FinderWindowLayout::of(window);
    if (!layout) return;
    const auto hit = layout->hitTest(point);
    if (hit.part != FinderWindowLayout::Hit::Part::item) return;
    auto isIn = [&](const std::vector<std::filesystem::path>& items) {
        return std::find(items.begin(), items.end(), hit.target) != items.end();
    };
    FinderPress press{screens_->toScreen(point), finder_->selection(), std::nullopt};
    if (!command && isIn(selectedBefore)) {
        // A press on a selected item drags the whole selection; only a
        // release without a drag narrows it to that item.
        finder_->setSelection(selectedBefore);
        press.items = selectedBefore;
        press.narrowsTo = hit.target;
    }
    if (isIn(press.items)) finderPress_ = std::move(press);
}

void Desktop::signInIfAsked(const Event& event) {
    auto primary = screens_->primaryScreen();
    const bool onField = event.type == EventType::leftMouseDown && primary &&
                         ScreenLockService::signInFieldFrame(primary->frame()).contains(event.location);
    const bool pressedReturn = event.type == EventType::keyDown && event.keyCode == KeyCode::returnKey;
    if (onField || pressedReturn) ScreenLockService::shared().unlock();
}

Result<void> Desktop::postToProcess(pid_t pid, Event event) {
    auto app = application(pid);
    if (!app)
        return Error{ErrorCode::notFound, "No process " + std::to_string(pid) + " is running"};
    if (event.timestamp <= 0) event.timestamp = context_.clock().uptime();
    if (app->isCurrentProcess()) {
        if (router_) router_(event);
        return {};
    }
    app->deliver(event);
    return {};
}

void Desktop::deliverToOtherApplication(const Event& event) {
    std::shared_ptr<SimulatedApplication> target;
    if (isKeyEvent(event.type)) {
        target = frontmostApplication();
    } else if (auto window = windowServer_->window(event.windowNumber)) {
        target = window->application();
    }
    if (!target || target->isCurrentProcess()) {
        if (isMouseUp(event.type)) {
            titleBarDrag_.reset();
            scrollerDrag_.reset();
        }
        return;
    }
    target->deliver(event);
    if (isMouseEvent(event.type)) applyDefaultMouseBehaviour(*target, event);
    if (target->bundleIdentifier() != finderBundleIdentifier) return;
    // A scroll goes to the window under the pointer, front or not; keys to
    // the front window.
    if (event.type == EventType::scrollWheel) {
        if (auto window = windowServer_->window(event.windowNumber)) finderWindowScrolled(*window, event);
    } else if (event.type == EventType::keyDown) {
        if (auto window = target->focusedWindow()) finderKeyPressed(*window, event);
    }
}

void Desktop::applyDefaultMouseBehaviour(SimulatedApplication& app, const Event& event) {
    auto window = windowServer_->window(event.windowNumber);
    const AXPoint point = screens_->toAX(event.location);
    switch (event.type) {
        case EventType::leftMouseDown:
        case EventType::rightMouseDown: {
            // The window pressed comes forward alone, in front of the
            // application's others as well as everyone else's.
            if (frontmostApplication().get() != &app) activate(app, {.raisesNoWindow = true});
            if (!window) return;
            window->raise();
            const auto selectedBefore = finder_->selection();
            const bool isFinder = app.bundleIdentifier() == finderBundleIdentifier;
            // A folder opened by the press shows other items under the pointer.
            const bool wentToFolder = isFinder && finderWindowPressed(*window, event, point);
            auto hit = window->deepestElementAt(point);
            if (hit && hit->isTextElement()) {
                hit->focus();
                if (event.type == EventType::leftMouseDown) selectText(*hit, point, event.clickCount);
            }
            const bool plainPress = event.type == EventType::leftMouseDown &&
                                    (event.modifierFlags.deviceIndependent().rawValue & ModifierFlags::control) == 0;
            if (plainPress && isFinder && !wentToFolder) {
                pressFinderItem(*window, point, selectedBefore,
                                (event.modifierFlags.deviceIndependent().rawValue & ModifierFlags::command) != 0);
            }
            const bool onControl = hit && hit->role() == AXRole::button;
            pressedButton_ = onControl && event.type == EventType::leftMouseDown ? hit : nullptr;
            if (event.type == EventType::leftMouseDown && !onControl &&
                window->windowSpec().movable && window->titleBarFrame().contains(point)) {
                titleBarDrag_ = TitleBarDrag{window, event.location, window->axFrame()};
            }
            return;
        }
        case EventType::leftMouseDragged: {
            if (scrollerDrag_) {
                finderScrollerDragged(event);
                return;
            }
            if (finderPress_ && event.location.distanceTo(finderPress_->start) > dragThreshold) {
                std::vector<std::string> urls;
                for (const auto& item : finderPress_->items) {
                    std::error_code error;
                    urls.push_back(Url::fileUrl(item.string(), std::filesystem::is_directory(item, error)).string());
                }
                finderPress_.reset();
                auto contents = std::make_shared<Pasteboard>();
                contents->clearContents();
                if (contents->writeFileURLs(std::move(urls))) beginDragging(std::move(contents));
                return;
            }
            if (auto text = textSelection_ ? textSelection_->element.lock() : nullptr) {
                // The selection runs from where the press went down to the pointer.
                const auto offset = caretOffsetAt(*text, point);
                const auto anchor = textSelection_->anchor;
                text->setSelectedRange({std::min(anchor, offset), std::abs(offset - anchor)});
                return;
            }
            if (!titleBarDrag_) return;
            auto dragged = titleBarDrag_->window.lock();
            if (!dragged || dragged != window) return;
            const double dx = event.location.x - titleBarDrag_->start.x;
            const double dy = event.location.y - titleBarDrag_->start.y;
            dragged->setFrame(titleBarDrag_->startFrame.offsetBy(dx, -dy));
            return;
        }
        case EventType::leftMouseUp: {
            if (finderPress_ && finderPress_->narrowsTo) finder_->setSelection({*finderPress_->narrowsTo});
            finderPress_.reset();
            titleBarDrag_.reset();
            scrollerDrag_.reset();
            textSelection_.reset();
            // A window button acts when the press that went down on it
            // comes up on it too, as buttons do.
            auto pressed = pressedButton_.lock();
            pressedButton_.reset();
            if (pressed && window && window->deepestElementAt(point) == pressed) {
                (void)pressed->performAction(AXAction::press);
            }
            return;
        }
        default:
            return;
    }
}

void Desktop::selectText(SimulatedElement& text, AXPoint point, int clickCount) {
    const std::string value = text.value().value_or("");
    const auto caret = caretOffsetAt(text, point);
    const std::size_t at = Utf16::byteOffset(value, caret);
    auto select = [&](std::size_t from, std::size_t to) {
        const auto start = Utf16::length(std::string_view(value).substr(0, from));
        text.setSelectedRange({start, Utf16::length(std::string_view(value).substr(from, to - from))});
    };
    textSelection_.reset();
    if (clickCount == 2) {
        // Past a line's end the press lands on its line break: the word before it is meant.
        const bool onLineEnd = at > 0 && (at == value.size() || value[at] == '\n');
        const auto [from, to] = Text::wordAround(value, onLineEnd ? at - 1 : at);
        select(from, to);
    } else if (clickCount >= 3) {
        // The whole line, its line end included, as a triple click takes it.
        const std::size_t previousEnd = at == 0 ? std::string::npos : value.rfind('\n', at - 1);
        const std::size_t from = previousEnd == std::string::npos ? 0 : previousEnd + 1;
        const std::size_t end = value.find('\n', at);
        select(from, end == std::string::npos ? value.size() : end + 1);
    } else {
        text.setSelectedRange({caret, 0});
        textSelection_ = TextSelection{std::static_pointer_cast<SimulatedElement>(text.shared_from_this()), caret};
    }
}

std::int64_t Desktop::caretOffsetAt(const SimulatedElement& text, AXPoint point) {
    const AXRect frame = text.axFrame();
    return TextElementLayout(text.value().value_or("")).offsetAt({point.x - frame.minX(), point.y - frame.minY()});
}

}  // namespace tallowmere::platform
