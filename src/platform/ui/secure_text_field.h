#pragma once

#include <memory>
#include <string>

#include "platform/ui/text_field.h"

namespace tallowmere::platform {

// A text field for passwords: it edits like any field but shows one bullet
// per character, with the caret and the selection over the bullets of the
// characters they stand by; the text never goes to the pasteboard, and
// Accessibility reads it as secure.
class SecureTextField : public TextField {
public:
    static std::shared_ptr<SecureTextField> make(std::string text = {});

    std::string accessibilityRole() const override { return "AXTextField"; }
    std::string accessibilitySubrole() const { return "AXSecureTextField"; }

protected:
    explicit SecureTextField(Rect frame) : TextField(frame) {}
    std::string displayedText() const override;
    std::size_t displayedOffset(std::size_t offset) const override;
    std::size_t offsetOfDisplayed(std::size_t displayed) const override;
    bool allowsCopying() const override { return false; }
};

}  // namespace tallowmere::platform
