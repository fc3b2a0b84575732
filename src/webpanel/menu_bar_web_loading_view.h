#pragma once

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace tallowmere {

// What the web panel shows where its page goes while the web engine starts:
// a ring with a gap and a line saying so, or, when the engine cannot run,
// that line alone saying why.
class MenuBarWebLoadingView : public platform::View {
public:
    static std::shared_ptr<MenuBarWebLoadingView> make(std::string message);

    const std::string& message() const { return message_; }
    // The engine could not start: the ring goes, the line says so.
    void showFailure(std::string message);
    bool isShowingFailure() const { return failed_; }

    void draw(platform::Canvas& canvas, platform::Rect dirty) override;

protected:
    explicit MenuBarWebLoadingView(std::string message);

private:
    std::string message_;
    bool failed_ = false;
};

}  // namespace tallowmere
