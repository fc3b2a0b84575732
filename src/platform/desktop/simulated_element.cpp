/*
 * Implements the generic Accessibility element of the simulated desktop. It is a tree node with a
 * spec, a weak parent and owned children, and it answers attribute reads, writes, parameterized
 * reads and actions as Accessibility clients see them. Text elements keep a value and a selection
 * counted in UTF-16 units, clamped on every change. They handle select-all, copy, cut, paste,
 * delete and typing, using the desktop's pasteboard. Each change to the tree, a frame or the text
 * is passed to the containing window through `tellWindowOfChange`. Failures injected per name take
 * precedence over every other answer.
 */
#include "platform/desktop/simulated_element.h"

#include <algorithm>

#include "platform/desktop/ax_element.h"
#include "platform/desktop/ax_error.h"
#include "platform/desktop/ax_value.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/rich_text_writer.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/utf16_offsets.h"

namespace tallowmere::platform {

namespace {

std::uint64_t markerOwner(const SimulatedElement* element) {
    // A marker names its owning element by that element's address, so a marker range is recognised
    // only by the element that handed it out.
    return reinterpret_cast<std::uintptr_t>(element);
}

// Monospaced layout of a one-line text element, enough for the bounds of a
// range to move with the range.
constexpr double characterWidth = 8;
constexpr double lineHeight = 16;
constexpr double textInset = 4;

// Command and nothing else of the keys a person holds (Caps Lock counts,
// as it changes what the chord means to a text field).
bool isCommandChord(const Event& event) {
    // Masking to these five keys ignores any other flag bits. With Command plus Shift the masked
    // value is not equal to `command`, so Shift-Command-A is not treated as a Command chord.
    constexpr std::uint64_t held = ModifierFlags::command | ModifierFlags::shift |
                                   ModifierFlags::control | ModifierFlags::option |
                                   ModifierFlags::capsLock;
    return (event.modifierFlags.rawValue & held) == ModifierFlags::command;
}

}  // namespace

SimulatedElement::SimulatedElement(ElementSpec spec) : spec_(std::move(spec)) {
    // The initial selection is clamped to the initial value, but only when both are given.
    if (spec_.value && spec_.selectedRange) setSelectedRange(*spec_.selectedRange);
}

std::shared_ptr<SimulatedElement> SimulatedElement::addElement(ElementSpec spec) {
    auto child = std::make_shared<SimulatedElement>(std::move(spec));
    adoptChild(child);
    return child;
}

void SimulatedElement::adoptChild(const std::shared_ptr<SimulatedElement>& child) {
    // The parent link is weak and the children list is strong, so a parent keeps its subtree alive
    // but not the other way round.
    child->parent_ = weak_from_this();
    children_.push_back(child);
    // When the parent is itself a window, `window()` finds that window, so the window hears of its
    // own new child.
    tellWindowOfChange();
}

void SimulatedElement::removeFromParent() {
    auto parent = parent_.lock();
    if (!parent) return;
    // A shared pointer to self is taken first, so the element outlives its removal from the
    // parent's list even if that list held the last reference.
    auto self = shared_from_this();
    std::erase(parent->children_, self);
    parent_.reset();
    // The old parent's window is told, because this element is no longer in any window.
    parent->tellWindowOfChange();
}

void SimulatedElement::tellWindowOfChange() {
    // An element being made is in no window yet.
    if (weak_from_this().expired()) return;
    if (auto shown = window()) shown->contentDidChange();
}

std::shared_ptr<SimulatedApplication> SimulatedElement::application() const {
    // The walk starts at this element, so an application element finds itself. It needs the
    // element to be owned by a shared pointer.
    for (auto element = std::const_pointer_cast<SimulatedElement>(shared_from_this()); element;
         element = element->parent()) {
        if (auto app = std::dynamic_pointer_cast<SimulatedApplication>(element)) return app;
    }
    return nullptr;
}

std::shared_ptr<SimulatedWindow> SimulatedElement::window() const {
    for (auto element = std::const_pointer_cast<SimulatedElement>(shared_from_this()); element;
         element = element->parent()) {
        if (auto window = std::dynamic_pointer_cast<SimulatedWindow>(element)) return window;
    }
    return nullptr;
}

pid_t SimulatedElement::processIdentifier() const {
    auto app = application();
    return app ? app->processIdentifier() : 0;
}

std::shared_ptr<Desktop> SimulatedElement::desktop() const {
    auto app = application();
    return app ? app->owningDesktop() : nullptr;
}

AXRect SimulatedElement::axFrame() const {
    auto container = window();
    // A window's frame, and the frame of an element outside any window, are taken as stored. An
    // element inside a window stores its frame relative to that window: a field at 10,20 in a
    // window at 100,100 reports 110,120.
    if (!container || container.get() == this) return spec_.frame;
    const AXRect origin = container->axFrame();
    return spec_.frame.offsetBy(origin.origin.x, origin.origin.y);
}

std::shared_ptr<SimulatedElement> SimulatedElement::deepestElementAt(AXPoint point) {
    if (!axFrame().contains(point)) return nullptr;
    // Children are tried last to first, so the one added latest wins where siblings overlap. A
    // point outside this element's frame ends the search for the whole subtree, even where a child
    // reaches beyond that frame.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if (auto hit = (*it)->deepestElementAt(point)) return hit;
    }
    return shared_from_this();
}

void SimulatedElement::setFrame(AXRect frame) {
    spec_.frame = frame;
    tellWindowOfChange();
}

void SimulatedElement::setValue(std::string text) {
    spec_.value = std::move(text);
    // The old selection is clamped again to the new text. For example, with value "hello" and
    // selection {3,2}, setting "hi" leaves {2,0}.
    if (spec_.selectedRange) setSelectedRange(*spec_.selectedRange);
    tellWindowOfChange();
}

void SimulatedElement::setSelectedRange(AXRange range) {
    const std::int64_t total = spec_.value ? Utf16::length(*spec_.value) : 0;
    const std::int64_t location = std::clamp<std::int64_t>(range.location, 0, total);
    // For example, with value "abc", range {5,3} becomes {3,0} and {1,9} becomes {1,2}; negative
    // fields clamp to zero.
    const std::int64_t length = std::clamp<std::int64_t>(range.length, 0, total - location);
    spec_.selectedRange = AXRange{location, length};
    tellWindowOfChange();
}

std::string SimulatedElement::selectedText() const {
    if (!spec_.value || !spec_.selectedRange) return {};
    // A range that `Utf16::slice` cannot supply gives empty text.
    return Utf16::slice(*spec_.value, spec_.selectedRange->location, spec_.selectedRange->length)
        .value_or("");
}

bool SimulatedElement::isSecure() const {
    if (spec_.role == AXRole::secureTextField || spec_.subrole == AXSubrole::secureTextField)
        return true;
    auto it = spec_.attributes.find(AXAttribute::protectedContent);
    // An element is secure by its role, by its subrole, or by a `protectedContent` attribute
    // holding true. A non-boolean value in that attribute counts as false.
    return it != spec_.attributes.end() && it->second.asBool().value_or(false);
}

AXAttributedString SimulatedElement::attributedValue() const {
    return AXAttributedString(spec_.value.value_or(""), spec_.styleRuns);
}

void SimulatedElement::focus() {
    // Focus is held by the application, so an element outside any application cannot take it.
    if (auto app = application()) app->setFocusedElement(shared_from_this());
}

void SimulatedElement::setAttribute(std::string name, AXValue value) {
    spec_.attributes[std::move(name)] = std::move(value);
}

void SimulatedElement::removeAttribute(const std::string& name) {
    spec_.attributes.erase(name);
}

void SimulatedElement::failAttribute(std::string name, AXError error) {
    // An injected failure is looked up by name for reads, writes, settability, parameterized reads
    // and actions alike.
    failures_[std::move(name)] = error;
}

void SimulatedElement::setParameterizedAttribute(std::string name, ParameterizedHandler handler) {
    // Registering again under the same name replaces the earlier handler.
    parameterized_[std::move(name)] = std::move(handler);
}

void SimulatedElement::setAction(std::string name, ActionHandler handler) {
    actions_[std::move(name)] = std::move(handler);
}

std::optional<AXError> SimulatedElement::injectedFailure(std::string_view name) const {
    auto it = failures_.find(name);
    if (it == failures_.end()) return std::nullopt;
    return it->second;
}

std::optional<AXValue> SimulatedElement::textAttribute(std::string_view name) const {
    // An element without a value answers no text attributes at all.
    if (!spec_.value) return std::nullopt;
    if (name == AXAttribute::numberOfCharacters)
        return AXValue(static_cast<double>(Utf16::length(*spec_.value)));
    // A secure field never gives its text away.
    if (name == AXAttribute::value) return isSecure() ? AXValue() : AXValue(*spec_.value);
    // Without a selection, only the value and the character count are answered.
    if (!spec_.selectedRange) return std::nullopt;
    if (spec_.usesTextMarkers) {
        if (name == AXAttribute::selectedTextMarkerRange) {
            // The marker range carries this element's address together with the selection in
            // UTF-16 units.
            return AXValue(AXTextMarkerRange{markerOwner(this), *spec_.selectedRange});
        }
        // A marker-based element answers only the marker range, so range and selected-text
        // requests fall through to unsupported.
        return std::nullopt;
    }
    if (name == AXAttribute::selectedTextRange) return AXValue(*spec_.selectedRange);
    if (name == AXAttribute::selectedText)
        return isSecure() ? AXValue(std::string()) : AXValue(selectedText());
    return std::nullopt;
}

Result<AXValue> SimulatedElement::readAttribute(std::string_view name) const {
    if (auto failure = injectedFailure(name)) return axFailure(*failure);
    // An explicit spec attribute overrides every computed answer below, including role and value.
    if (auto it = spec_.attributes.find(std::string(name)); it != spec_.attributes.end())
        return it->second;
    if (name == AXAttribute::role) return AXValue(spec_.role);
    if (name == AXAttribute::subrole) {
        // An empty string counts as no value for subrole, title and description.
        if (spec_.subrole.empty()) return axFailure(AXError::noValue);
        return AXValue(spec_.subrole);
    }
    if (name == AXAttribute::title) {
        if (spec_.title.empty()) return axFailure(AXError::noValue);
        return AXValue(spec_.title);
    }
    if (name == AXAttribute::description) {
        if (spec_.description.empty()) return axFailure(AXError::noValue);
        return AXValue(spec_.description);
    }
    if (name == AXAttribute::parent) {
        auto parent = parent_.lock();
        if (!parent) return axFailure(AXError::noValue);
        return AXValue(AXElement(parent));
    }
    if (name == AXAttribute::children) {
        std::vector<AXElement> handles;
        for (const auto& child : children_) handles.emplace_back(child);
        return AXValue(std::move(handles));
    }
    if (name == AXAttribute::window) {
        auto container = window();
        // A window is not its own window, and an element outside any window has none; both cases
        // report unsupported.
        if (!container || container.get() == this) return axFailure(AXError::attributeUnsupported);
        return AXValue(AXElement(std::static_pointer_cast<SimulatedElement>(container)));
    }
    if (name == AXAttribute::position) return AXValue(axFrame().origin);
    if (name == AXAttribute::size) return AXValue(axFrame().size);
    if (name == AXAttribute::focused) {
        auto app = application();
        auto focused = app ? app->focusedElement() : nullptr;
        // True only for the element the application currently reports as focused; without an
        // application, this is false.
        return AXValue(focused.get() == this);
    }
    if (auto text = textAttribute(name)) {
        // A null text value, which is how a secure field's value comes back, is reported as
        // `noValue`.
        if (text->isNull()) return axFailure(AXError::noValue);
        return *text;
    }
    return axFailure(AXError::attributeUnsupported);
}

Result<void> SimulatedElement::writeAttribute(std::string_view name, const AXValue& value) {
    if (auto failure = injectedFailure(name)) return axFailure(*failure);
    if (name == AXAttribute::value && spec_.value && spec_.editable &&
        !spec_.attributes.contains(AXAttribute::value)) {
        const std::string* text = value.asString();
        if (!text) return axFailure(AXError::illegalArgument);
        setValue(*text);
        return {};
    }
    if (name == AXAttribute::selectedTextRange && spec_.value && !spec_.usesTextMarkers) {
        auto range = value.asRange();
        // Negative fields are rejected here, while ranges past the end are clamped by
        // `setSelectedRange`.
        if (!range || range->location < 0 || range->length < 0)
            return axFailure(AXError::illegalArgument);
        setSelectedRange(*range);
        return {};
    }
    if (name == AXAttribute::focused) {
        auto focus = value.asBool();
        if (!focus) return axFailure(AXError::illegalArgument);
        // Writing false is accepted and does nothing; focus moves only when true is written.
        if (*focus) this->focus();
        return {};
    }
    return axFailure(AXError::attributeUnsupported);
}

bool SimulatedElement::isAttributeSettable(std::string_view name) const {
    if (injectedFailure(name)) return false;
    // Only the value of editable text, the selected range of range-based text, and focused are
    // ever settable.
    if (name == AXAttribute::value) return spec_.value && spec_.editable;
    if (name == AXAttribute::selectedTextRange) return spec_.value && !spec_.usesTextMarkers;
    return name == AXAttribute::focused;
}

std::vector<std::string> SimulatedElement::attributeNames() const {
    // Role, parent, children, position, size and focused are listed for every element; the
    // remaining names depend on the spec.
    std::vector<std::string> names = {AXAttribute::role,     AXAttribute::parent,
                                      AXAttribute::children, AXAttribute::position,
                                      AXAttribute::size,     AXAttribute::focused};
    if (!spec_.subrole.empty()) names.push_back(AXAttribute::subrole);
    if (!spec_.title.empty()) names.push_back(AXAttribute::title);
    if (!spec_.description.empty()) names.push_back(AXAttribute::description);
    if (auto container = window(); container && container.get() != this)
        names.push_back(AXAttribute::window);
    if (spec_.value) {
        names.push_back(AXAttribute::value);
        names.push_back(AXAttribute::numberOfCharacters);
        if (spec_.usesTextMarkers) {
            names.push_back(AXAttribute::selectedTextMarkerRange);
        } else {
            names.push_back(AXAttribute::selectedText);
            names.push_back(AXAttribute::selectedTextRange);
        }
    }
    for (const auto& [key, value] : spec_.attributes) {
        if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
    }
    return names;
}

Result<AXValue> SimulatedElement::readParameterizedAttribute(std::string_view name,
                                                             const AXValue& parameter) const {
    if (auto failure = injectedFailure(name)) return axFailure(*failure);
    // A registered handler wins over a built-in text request of the same name; only an injected
    // failure comes first.
    if (auto it = parameterized_.find(name); it != parameterized_.end())
        return it->second(parameter);

    if (name == AXParameterizedAttribute::stringForTextMarkerRange ||
        name == AXParameterizedAttribute::attributedStringForTextMarkerRange) {
        auto markers = parameter.asTextMarkerRange();
        if (!markers) return axFailure(AXError::illegalArgument);
        // The element that handed the markers out, or an ancestor of it.
        const SimulatedElement* owner = nullptr;
        // The search covers this element and its whole subtree, depth first, for an element whose
        // address matches the marker owner and which uses markers. Markers from outside the
        // subtree are not found.
        std::vector<const SimulatedElement*> pending{this};
        while (!pending.empty() && !owner) {
            const SimulatedElement* element = pending.back();
            pending.pop_back();
            if (markerOwner(element) == markers->owner && element->spec_.usesTextMarkers)
                owner = element;
            for (const auto& child : element->children_) pending.push_back(child.get());
        }
        // An unknown owner, an owner without a value and a secure owner all give `noValue`.
        if (!owner || !owner->spec_.value || owner->isSecure()) return axFailure(AXError::noValue);
        auto text =
            Utf16::slice(*owner->spec_.value, markers->range.location, markers->range.length);
        // A range that the owner's text cannot supply is rejected.
        if (!text) return axFailure(AXError::illegalArgument);
        if (name == AXParameterizedAttribute::stringForTextMarkerRange) return AXValue(*text);
        // The plain string is always offered, but the styled string only with `offersStyledText`.
        if (!owner->spec_.offersStyledText) return axFailure(AXError::parameterizedAttributeUnsupported);
        return AXValue(owner->attributedValue().substring(markers->range));
    }

    const bool rangeRequest = name == AXParameterizedAttribute::stringForRange ||
                              name == AXParameterizedAttribute::attributedStringForRange ||
                              name == AXParameterizedAttribute::rtfForRange ||
                              name == AXParameterizedAttribute::boundsForRange;
    // Range requests need a range-based text element; a marker-based element answers only through
    // markers.
    if (!rangeRequest || !spec_.value || spec_.usesTextMarkers) {
        return axFailure(AXError::parameterizedAttributeUnsupported);
    }
    auto range = parameter.asRange();
    if (!range) return axFailure(AXError::illegalArgument);
    auto text = Utf16::slice(*spec_.value, range->location, range->length);
    if (!text) return axFailure(AXError::illegalArgument);
    // The range is checked against the text first. A secure field then still gives its bounds, but
    // every other range request fails with `noValue`.
    if (isSecure() && name != AXParameterizedAttribute::boundsForRange)
        return axFailure(AXError::noValue);
    if (name == AXParameterizedAttribute::stringForRange) return AXValue(*text);
    const bool styled = name == AXParameterizedAttribute::attributedStringForRange ||
                        name == AXParameterizedAttribute::rtfForRange;
    if (styled && !spec_.offersStyledText) return axFailure(AXError::parameterizedAttributeUnsupported);
    if (name == AXParameterizedAttribute::attributedStringForRange) {
        return AXValue(attributedValue().substring(*range));
    }
    if (name == AXParameterizedAttribute::rtfForRange) {
        return AXValue(RichTextWriter::write(attributedValue().substring(*range)));
    }
    // Bounds follow the monospaced layout. For example, with the element at x 50, y 30, range
    // {3,2} gives x 50+4+24 = 78, y 32, width 16 and height 16.
    const AXRect frame = axFrame();
    return AXValue(
        AXRect{frame.minX() + textInset + characterWidth * static_cast<double>(range->location),
               frame.minY() + 2, characterWidth * static_cast<double>(range->length), lineHeight});
}

std::vector<std::string> SimulatedElement::parameterizedAttributeNames() const {
    std::vector<std::string> names;
    if (spec_.value) {
        if (spec_.usesTextMarkers) {
            names = {AXParameterizedAttribute::stringForTextMarkerRange};
            if (spec_.offersStyledText) names.push_back(AXParameterizedAttribute::attributedStringForTextMarkerRange);
        } else {
            names = {AXParameterizedAttribute::stringForRange, AXParameterizedAttribute::boundsForRange};
            if (spec_.offersStyledText) {
                names.push_back(AXParameterizedAttribute::attributedStringForRange);
                names.push_back(AXParameterizedAttribute::rtfForRange);
            }
        }
    }
    for (const auto& [key, handler] : parameterized_) {
        if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
    }
    return names;
}

std::vector<std::string> SimulatedElement::actionNames() const {
    std::vector<std::string> names;
    for (const auto& [key, handler] : actions_) names.push_back(key);
    return names;
}

Result<void> SimulatedElement::performAction(std::string_view name) {
    if (auto failure = injectedFailure(name)) return axFailure(*failure);
    auto it = actions_.find(name);
    if (it == actions_.end()) return axFailure(AXError::actionUnsupported);
    // Copied: the action may remove this element and its actions.
    auto action = it->second;
    return action();
}

void SimulatedElement::replaceSelection(const std::string& text) {
    if (!spec_.value) return;
    // With no selection, the text goes at the end of the value.
    const AXRange selection = spec_.selectedRange.value_or(AXRange{Utf16::length(*spec_.value), 0});
    const std::string& value = *spec_.value;
    // UTF-16 offsets are converted to byte offsets so that the UTF-8 string is cut on character
    // boundaries.
    const std::size_t begin = Utf16::byteOffset(value, selection.location);
    const std::size_t end = Utf16::byteOffset(value, selection.location + selection.length);
    spec_.value = value.substr(0, begin) + text + value.substr(end);
    // The caret ends collapsed after the inserted text. For example, "hello" with selection {1,3}
    // replaced by "X" gives "hXo" and caret {2,0}.
    spec_.selectedRange = AXRange{selection.location + Utf16::length(text), 0};
    tellWindowOfChange();
}

bool SimulatedElement::handleKeyDown(const Event& event) {
    if (!spec_.value) return false;
    // The pasteboard comes from the desktop. Without one, copy, cut and paste decline, while
    // select-all, delete and typing still work.
    auto owner = desktop();
    if (isCommandChord(event)) {
        const std::string key = event.charactersIgnoringModifiers;
        const bool hasSelection = spec_.selectedRange && spec_.selectedRange->length > 0;
        // Each chord matches by either the key code or the character the key produces, and
        // select-all works even on a non-editable element.
        if (event.keyCode == KeyCode::a || key == "a") {
            setSelectedRange({0, Utf16::length(*spec_.value)});
            return true;
        }
        // Secure fields refuse to hand their text out.
        if ((event.keyCode == KeyCode::c || key == "c") && hasSelection && !isSecure() && owner) {
            owner->pasteboard().clearContents();
            owner->pasteboard().setString(selectedText());
            return true;
        }
        if ((event.keyCode == KeyCode::x || key == "x") && hasSelection && !isSecure() &&
            spec_.editable && owner) {
            owner->pasteboard().clearContents();
            owner->pasteboard().setString(selectedText());
            replaceSelection("");
            return true;
        }
        if ((event.keyCode == KeyCode::v || key == "v") && spec_.editable && owner) {
            auto text = owner->pasteboard().string();
            // An empty pasteboard leaves the key unhandled.
            if (!text) return false;
            replaceSelection(*text);
            return true;
        }
        // Other Command chords are left unhandled for other handlers.
        return false;
    }
    // A non-editable element refuses everything past the Command chords. Any key held with Command
    // or Control is also refused, so Shift-Command-V ends here.
    if (!spec_.editable ||
        (event.modifierFlags.rawValue & (ModifierFlags::command | ModifierFlags::control))) {
        return false;
    }
    if (event.keyCode == KeyCode::deleteKey) {
        // With a caret after the first character, the selection first widens back over one
        // character, and an existing selection is deleted as it stands. With a caret at 0, or no
        // selection at all, nothing is removed, but the key still counts as handled.
        if (spec_.selectedRange && spec_.selectedRange->length == 0 &&
            spec_.selectedRange->location > 0) {
            // The whole character before the caret, however many units it takes.
            const std::string_view value = *spec_.value;
            const std::int64_t caret = spec_.selectedRange->location;
            std::size_t previous = Utf16::byteOffset(value, caret);
            do {
                --previous;
            } while (previous > 0 && (static_cast<unsigned char>(value[previous]) & 0xC0) == 0x80);
            const std::int64_t start = Utf16::length(value.substr(0, previous));
            spec_.selectedRange = AXRange{start, caret - start};
        }
        replaceSelection("");
        return true;
    }
    const std::string& typed = event.characters;
    // Text starting with a control character or DEL is not typed, so such keys are left unhandled.
    if (typed.empty() || static_cast<unsigned char>(typed[0]) < 0x20 || typed[0] == 0x7f)
        return false;
    replaceSelection(typed);
    return true;
}

}  // namespace tallowmere::platform
