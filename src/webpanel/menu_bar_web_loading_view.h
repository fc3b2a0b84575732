#pragma once

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace tallowmere {

namespace platform {
class Label;
}

// What the web panel shows where its page goes while the web engine starts:
// a ring with a gap over a line saying so, or, when the engine cannot run,
// that line alone saying why. The line is a label, read out and listed as
// any text on screen is.
class MenuBarWebLoadingView : public platform::View {
public:
    static std::shared_ptr<MenuBarWebLoadingView> make(std::string message);

    const std::string& message() const;
    // The engine could not start: the ring goes, the line says so.
    void showFailure(std::string message);
    bool isShowingFailure() const { return failed_; }

    void layout() override;
    void draw(platform::Canvas& canvas, platform::Rect dirty) override;

protected:
    explicit MenuBarWebLoadingView(std::string message);

private:
    std::shared_ptr<platform::Label> line_;
    bool failed_ = false;
};

}  // namespace tallowmere
