/*
 * Builds and runs a centred panel holding the current application's icon, a title, a wrapped
 * message, an optional content view and a column of buttons, and reports which button was pressed.
 * make creates the object inside a shared pointer and then calls build, which sizes the window
 * with centeredActivationPanelHeight and lays the views out in stacks. runModal centres the panel
 * and blocks until selectButton stops the modal loop, then returns the pressed button's index,
 * taken from its tag. When modelessSelectionHandler is set, selectButton instead closes the panel
 * and hands the index to that handler once.
 */
#include "shell/centered_activation_panel.h"

#include <algorithm>

#include "localization/interface_language.h"
#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_application.h"
#include "platform/gfx/font.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/stack_view.h"
#include "platform/ui/window.h"

namespace tallowmere {

using namespace platform;

namespace {

constexpr double shortMessageHeight = 34;
constexpr double longMessageHeight = 54;
constexpr double heightPerButton = 38;
constexpr double fixedHeight = 144;
constexpr double messageWidth = 500;

double messageHeight(const std::string& message) {
    // The message gets 54 points when the text has more than shortMessageLength graphemes, and 34
    // otherwise; graphemes are counted, so one Chinese character counts as one.
    return Text::graphemeCount(message) > CenteredActivationPanel::shortMessageLength ? longMessageHeight
                                                                                       : shortMessageHeight;
}

std::optional<Image> applicationIcon() {
    auto running = DesktopLink::desktop().currentApplication().runningApplication();
    // With no running application behind the current one, the image view gets no image.
    return running ? running->icon() : std::nullopt;
}

}  // namespace

double centeredActivationPanelHeight(const std::string& message, double contentHeight, std::size_t buttonCount) {
    // For no content, a short message and two buttons: 0 + 34 + 2 × 38 + 144 = 254, which is then
    // raised to minimumHeight if that is larger.
    const double height = contentHeight + messageHeight(message) + heightPerButton * static_cast<double>(buttonCount) +
                          fixedHeight;
    return std::max(height, CenteredActivationPanel::minimumHeight);
}

std::shared_ptr<CenteredActivationPanel> CenteredActivationPanel::make(std::string title, std::string message,
                                                                       std::shared_ptr<View> content, double iconSize,
                                                                       Color titleColor,
                                                                       std::vector<std::string> buttonTitles) {
    // The object is placed in a shared pointer before build runs, because build hands
    // weak_from_this to each button's action, and that needs shared ownership already in place.
    auto dialog = std::make_shared<CenteredActivationPanel>(Private{});
    dialog->build(title, message, std::move(content), iconSize, titleColor, buttonTitles);
    return dialog;
}

void CenteredActivationPanel::build(const std::string& title, const std::string& message,
                                    std::shared_ptr<View> content, double iconSize, const Color& titleColor,
                                    const std::vector<std::string>& buttonTitles) {
    // The content's size is the frame it was handed over with, or what its
    // layout would give it: a view sized by constraints alone has an empty
    // frame until it is laid out.
    Size contentSize;
    if (content) {
        const Size frame = content->frame().size, fitting = content->fittingSize();
        // Each side is the larger of the frame and the fitting size, so a view sized by frame and
        // one sized by constraints both get a usable size.
        contentSize = {std::max(frame.width, fitting.width), std::max(frame.height, fitting.height)};
    }
    const double height = centeredActivationPanelHeight(message, contentSize.height, buttonTitles.size());

    panel_ = Window::make<Panel>(ScreenRect{0, 0, width, height}, WindowStyleMask{WindowStyleMask::titled});
    panel_->titleVisibility = WindowTitleVisibility::hidden;
    panel_->titlebarAppearsTransparent = true;
    panel_->showsTitlebarSeparator = false;
    // Kept after closing, so runModal can order it out and show it again.
    panel_->isReleasedWhenClosed = false;
    panel_->setHasShadow(true);
    panel_->isMovableByWindowBackground = true;

    auto icon = ImageView::make(applicationIcon());
    icon->setImageScaling(ImageScaling::proportionallyUpOrDown);
    icon->setFixedSize({iconSize, iconSize});

    auto titleLabel = Label::make(title);
    titleLabel->setFont(Font::systemFont(17, FontWeight::semibold));
    titleLabel->setTextColor(titleColor);
    titleLabel->setAlignment(TextAlignment::center);

    auto messageLabel = Label::makeWrapping(message);
    messageLabel->setFont(Font::systemFont(13));
    messageLabel->setTextColor(Color::system(SystemColor::secondaryLabel));
    messageLabel->setAlignment(TextAlignment::center);
    messageLabel->setMaximumNumberOfLines(3);
    messageLabel->setFixedSize({messageWidth, messageHeight(message)});

    auto buttonColumn = StackView::makeVertical();
    buttonColumn->setAlignment(StackAlignment::centerX);
    buttonColumn->setSpacing(5);
    const std::string cancelTitle = L("取消");
    for (std::size_t index = 0; index < buttonTitles.size(); ++index) {
        auto button = Button::make(buttonTitles[index]);
        button->setBezelStyle(BezelStyle::rounded);
        button->setControlSize(ControlSize::large);
        // The tag carries the button's index in buttonTitles, which selectButton reports as the
        // result.
        button->setTag(static_cast<int>(index));
        button->setFixedWidth(buttonWidth);
        button->onAction = [weak = weak_from_this()](Control& sender) {
            if (auto owner = weak.lock()) owner->selectButton(static_cast<const Button&>(sender));
        };
        // Return first, so a lone cancel button ends up with Escape instead.
        if (index == 0) button->setKeyEquivalent("\r");
        // Escape goes only to a last button titled exactly as the localised "Cancel".
        if (index + 1 == buttonTitles.size() && buttonTitles[index] == cancelTitle) button->setKeyEquivalent("\x1b");
        buttonColumn->addArrangedSubview(button);
        buttons_.push_back(std::move(button));
    }

    auto column = StackView::makeVertical();
    column->setAlignment(StackAlignment::centerX);
    column->setSpacing(10);
    column->addArrangedSubview(icon);
    column->addArrangedSubview(titleLabel);
    column->addArrangedSubview(messageLabel);
    if (content) {
        // Fixed to the measured size, so the stack does not shrink it below the size the height
        // was computed from.
        content->setFixedSize(contentSize);
        column->addArrangedSubview(std::move(content));
    }
    column->addArrangedSubview(buttonColumn);
    column->setPlacement(Placement{20.0, 20.0, std::nullopt, std::nullopt, std::nullopt, 0.0});

    auto root = View::make();
    root->addSubview(column);
    panel_->setContentView(root);
}

std::optional<int> CenteredActivationPanel::runModal(const std::shared_ptr<Window>& window) {
    // Cleared so that a modal session ended without any button returns nullopt rather than the
    // previous choice.
    selectedIndex_.reset();
    centerOn(window);
    // Hold on to ourselves: a caller may drop its reference from a button's action.
    auto keepAlive = shared_from_this();
    Application::shared().runModal(panel_);
    // Hidden here after the modal loop ends, since the modal path of selectButton only stops the
    // loop.
    panel_->orderOut();
    return selectedIndex_;
}

void CenteredActivationPanel::centerOn(const std::shared_ptr<Window>& window) {
    // Layout runs first so the panel's frame is settled before its size is used to centre it.
    if (auto content = panel_->contentView()) content->layoutSubtreeIfNeeded();
    if (!window) {
        panel_->center();
        return;
    }
    const ScreenRect target = window->frame();
    const ScreenRect frame = panel_->frame();
    // The midpoints are aligned: a 1000 by 800 window at (0, 0) and a 400 by 300 panel give the
    // origin (300, 250).
    panel_->setFrameOrigin({target.midX() - frame.width() / 2, target.midY() - frame.height() / 2});
}

void CenteredActivationPanel::selectButton(const Button& sender) {
    // Recorded in both paths, so runModal sees the index too.
    selectedIndex_ = sender.tag();
    if (modelessSelectionHandler) {
        // The handler is moved out and cleared before it runs, so it is called once and may set a
        // new handler without that one being wiped.
        auto handler = std::move(modelessSelectionHandler);
        modelessSelectionHandler = nullptr;
        panel_->orderOut();
        handler(sender.tag());
        return;
    }
    // Ends the loop in runModal, which then hides the panel and returns selectedIndex_.
    Application::shared().stopModal();
}

}  // namespace tallowmere
