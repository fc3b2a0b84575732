/*
 * Handles to accessibility elements of the simulated desktop. Each AXElement keeps a weak
 * reference to its element, the raw pointer as identity, and the process identifier it was made
 * for. Every request goes through reach(), which locks the element and checks that it exists under
 * a current AppContext, that this process is trusted, and that its application still runs under
 * that pid, speaks Accessibility and responds; only then does the element answer. Equality and
 * hash use identity when present and the pid otherwise.
 */
#include "platform/desktop/ax_element.h"

#include <cmath>

#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/ax_error.h"
#include "platform/desktop/ax_value.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_element.h"
#include "platform/runtime/app_context.h"

namespace tallowmere::platform {

namespace {

// The checks every request goes through before the element's application
// sees it: the element exists, this process is trusted, and the application
// speaks Accessibility and answers.
Result<std::shared_ptr<SimulatedElement>> reach(const std::shared_ptr<SimulatedElement>& element,
                                                pid_t pid) {
    // The order sets which error wins: a missing element reports invalidElement even when the
    // process is untrusted.
    if (!element || !AppContext::hasCurrent()) return axFailure(AXError::invalidElement);
    Desktop& desktop = Desktop::shared();
    if (!desktop.accessibility().isProcessTrusted()) return axFailure(AXError::apiDisabled);
    if (element == desktop.systemWideElement()) return element;
    // An element taken out of its application (a closed window) is gone.
    auto app = element->application();
    if (!app) return axFailure(AXError::invalidElement);
    {
        // A pid of 0 means none was recorded; otherwise it must still match the application's.
        if (!app->isRunning() || (pid != 0 && app->processIdentifier() != pid)) {
            return axFailure(AXError::invalidElement);
        }
        if (!app->isAccessibilityEnabled()) return axFailure(AXError::notImplemented);
        if (!app->isResponsive()) return axFailure(AXError::cannotComplete);
    }
    return element;
}

}  // namespace

// The pid is taken once here, and later checks compare against it. A null element gives a null
// identity and pid 0.
AXElement::AXElement(const std::shared_ptr<SimulatedElement>& element)
    : element_(element),
      identity_(element.get()),
      pid_(element ? element->processIdentifier() : 0) {}

AXElement AXElement::systemWide() {
    return AXElement(Desktop::shared().systemWideElement());
}

// With no running application, the handle keeps only the pid. processIdentifier() still answers
// with it, every request fails with invalidElement, and it equals any other such handle with the
// same pid.
AXElement AXElement::application(pid_t pid) {
    if (auto app = Desktop::shared().application(pid); app && app->isRunning())
        return AXElement(app);
    AXElement handle;
    handle.pid_ = pid;
    return handle;
}

// Runs the existence and application checks of reach(), but not trust, Accessibility or
// responsiveness, so a valid handle can still fail requests.
bool AXElement::isValid() const {
    auto element = element_.lock();
    if (!element) return false;
    if (AppContext::hasCurrent() && element == Desktop::shared().systemWideElement()) return true;
    auto app = element->application();
    return app && app->isRunning() && (pid_ == 0 || app->processIdentifier() == pid_);
}

// Each request below follows this pattern: reach, then hand the arguments to the element.
Result<AXValue> AXElement::attribute(std::string_view name) const {
    auto element = reach(element_.lock(), pid_);
    if (!element) return element.error();
    return (*element)->readAttribute(name);
}

Result<std::vector<std::string>> AXElement::attributeNames() const {
    auto element = reach(element_.lock(), pid_);
    if (!element) return element.error();
    return (*element)->attributeNames();
}

Result<bool> AXElement::isAttributeSettable(std::string_view name) const {
    auto element = reach(element_.lock(), pid_);
    if (!element) return element.error();
    return (*element)->isAttributeSettable(name);
}

Result<void> AXElement::setAttribute(std::string_view name, const AXValue& value) const {
    auto element = reach(element_.lock(), pid_);
    if (!element) return element.error();
    return (*element)->writeAttribute(name, value);
}

Result<AXValue> AXElement::parameterizedAttribute(std::string_view name,
                                                  const AXValue& parameter) const {
    auto element = reach(element_.lock(), pid_);
    if (!element) return element.error();
    return (*element)->readParameterizedAttribute(name, parameter);
}

Result<std::vector<std::string>> AXElement::parameterizedAttributeNames() const {
    auto element = reach(element_.lock(), pid_);
    if (!element) return element.error();
    return (*element)->parameterizedAttributeNames();
}

Result<std::vector<std::string>> AXElement::actionNames() const {
    auto element = reach(element_.lock(), pid_);
    if (!element) return element.error();
    return (*element)->actionNames();
}

Result<void> AXElement::performAction(std::string_view name) const {
    auto element = reach(element_.lock(), pid_);
    if (!element) return element.error();
    return (*element)->performAction(name);
}

// Needs no trust. The system-wide element has no application and reports illegalArgument.
Result<pid_t> AXElement::processIdentifier() const {
    auto element = element_.lock();
    if (!element) {
        if (pid_ != 0) return pid_;
        return axFailure(AXError::invalidElement);
    }
    if (!element->application())
        return axFailure(AXError::illegalArgument);  // the system-wide element
    return pid_;
}

Result<AXElement> AXElement::elementAtPosition(AXPoint point) const {
    auto element = reach(element_.lock(), pid_);
    if (!element) return element.error();
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return axFailure(AXError::illegalArgument);
    Desktop& desktop = Desktop::shared();
    auto hit = desktop.elementAt(point);
    // An application sees only hits in its own process (others become noValue), the system-wide
    // element sees any hit, and every other role is refused.
    if ((*element)->role() == AXRole::application) {
        if (hit && hit->processIdentifier() != (*element)->processIdentifier()) hit = nullptr;
    } else if ((*element)->role() != AXRole::systemWide) {
        return axFailure(AXError::illegalArgument);
    }
    if (!hit) return axFailure(AXError::noValue);
    if (auto app = hit->application(); app && !app->isAccessibilityEnabled()) {
        return axFailure(AXError::notImplemented);
    }
    return AXElement(hit);
}

Result<void> AXElement::setMessagingTimeout(double seconds) const {
    // The argument is checked before the element, and trust is not checked. The timeout is kept
    // system-wide for the system-wide element, otherwise under the element's pid.
    if (!std::isfinite(seconds) || seconds < 0) return axFailure(AXError::illegalArgument);
    auto element = element_.lock();
    if (!element || !AppContext::hasCurrent()) return axFailure(AXError::invalidElement);
    Desktop& desktop = Desktop::shared();
    if (element == desktop.systemWideElement()) {
        desktop.accessibility().setMessagingTimeout(seconds);
    } else {
        desktop.accessibility().setMessagingTimeout(element->processIdentifier(), seconds);
    }
    return {};
}

bool AXElement::operator==(const AXElement& other) const {
    if (identity_ == nullptr || other.identity_ == nullptr) {
        return identity_ == other.identity_ && pid_ == other.pid_;
    }
    // Both owner_before tests false means one control block, which still holds after the elements
    // expire.
    return !element_.owner_before(other.element_) && !other.element_.owner_before(element_);
}

std::size_t AXElement::hash() const {
    // Hashes what == compares: the identity, else the pid.
    return identity_ ? std::hash<const void*>()(identity_) : std::hash<pid_t>()(pid_);
}

}  // namespace tallowmere::platform
