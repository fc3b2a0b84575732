/*
 * Keeps a button's shown choice in step with its Menu. Items get an action that selects them and
 * sends the control's action; selected_ holds the chosen item weakly; in a pop-up, refreshMarks
 * turns on the mark of that item alone. performClick pops the menu up below a pull-down, or with
 * the selected row laid over a pop-up, and the chosen item's action comes back through choose.
 * Sizes come from item titles measured in the control's font, plus fixed padding and room for the
 * arrows.
 */
#include "platform/ui/pop_up_button.h"

#include <algorithm>

#include "platform/gfx/canvas.h"
#include "platform/ui/control_drawing.h"
#include "platform/ui/menu_layout.h"

namespace tallowmere::platform {

namespace {
constexpr double arrowsWidth = 16;
constexpr double titlePadding = 10;

// The button's width for a title `titleWidth` wide: its padding and arrows added.
double widthAroundTitle(double titleWidth) { return titleWidth + 2 * titlePadding + arrowsWidth; }
}  // namespace

std::shared_ptr<PopUpButton> PopUpButton::make(bool pullsDown) {
    return std::shared_ptr<PopUpButton>(new PopUpButton(pullsDown));
}

// menu_ starts as a fresh menu and setMenu replaces a null menu with one, so the rest of the class
// uses it without checks.
PopUpButton::PopUpButton(bool pullsDown) : Control({}), pullsDown_(pullsDown), menu_(Menu::make()) {}

void PopUpButton::setPullsDown(bool pullsDown) {
    pullsDown_ = pullsDown;
    refreshMarks();
    invalidateIntrinsicContentSize();
}

void PopUpButton::setMenu(std::shared_ptr<Menu> menu) {
    menu_ = menu ? std::move(menu) : Menu::make();
    selected_.reset();
    // A pop-up takes the new menu's first item as its choice; a pull-down selects nothing.
    if (!pullsDown_ && menu_->numberOfItems() > 0) selectItem(menu_->item(0));
    refreshMarks();
    invalidateIntrinsicContentSize();
}

void PopUpButton::installSelectionAction(MenuItem& item) {
    // The action holds the button weakly: the button owns the menu, which holds its items, so a
    // strong hold here would make a cycle. Once the button is gone, choosing the item does
    // nothing.
    item.action = [weak = std::weak_ptr<PopUpButton>(std::static_pointer_cast<PopUpButton>(weak_from_this().lock()))](
                      MenuItem& chosen) {
        if (auto popUp = weak.lock()) popUp->choose(chosen);
    };
}

std::shared_ptr<MenuItem> PopUpButton::addItem(std::string title) {
    return insertItem(std::move(title), menu_->numberOfItems());
}

void PopUpButton::addItems(const std::vector<std::string>& titles) {
    for (const auto& title : titles) addItem(title);
}

std::shared_ptr<MenuItem> PopUpButton::insertItem(std::string title, std::size_t index) {
    auto item = MenuItem::make(std::move(title));
    installSelectionAction(*item);
    // An index past the end appends: inserting at 7 into 3 items puts the item at index 3.
    menu_->insertItem(item, std::min(index, menu_->numberOfItems()));
    // A pop-up always shows a choice once it has one.
    if (!pullsDown_ && !selectedItem()) selectItem(item);
    invalidateIntrinsicContentSize();
    return item;
}

void PopUpButton::removeItem(std::size_t index) {
    auto item = menu_->item(index);
    if (!item) return;
    const bool wasSelected = item == selectedItem();
    menu_->removeItem(item);
    // Removing the selected item moves a pop-up's choice to the first remaining item. For a
    // pull-down or an emptied menu it clears the choice. Removing any other item keeps the
    // selection.
    if (wasSelected) selectItem(pullsDown_ || menu_->numberOfItems() == 0 ? std::nullopt : std::optional<std::size_t>(0));
    invalidateIntrinsicContentSize();
}

void PopUpButton::removeAllItems() {
    menu_->removeAllItems();
    // Cleared outright, because a weak reference stays valid while anything else still owns a
    // removed item.
    selected_.reset();
    invalidateIntrinsicContentSize();
}

std::shared_ptr<MenuItem> PopUpButton::lastItem() const {
    const auto count = menu_->numberOfItems();
    return count == 0 ? nullptr : menu_->item(count - 1);
}

std::vector<std::string> PopUpButton::itemTitles() const {
    std::vector<std::string> titles;
    for (const auto& item : menu_->items()) titles.push_back(item->title());
    return titles;
}

std::optional<std::size_t> PopUpButton::indexOfItem(const std::string& title) const {
    for (std::size_t i = 0; i < menu_->numberOfItems(); ++i)
        if (menu_->item(i)->title() == title) return i;
    return std::nullopt;
}

std::optional<std::size_t> PopUpButton::indexOfItemWithTag(int tag) const {
    for (std::size_t i = 0; i < menu_->numberOfItems(); ++i)
        if (menu_->item(i)->tag() == tag) return i;
    return std::nullopt;
}

std::optional<std::size_t> PopUpButton::indexOfSelectedItem() const {
    auto selected = selectedItem();
    return selected ? menu_->indexOf(*selected) : std::nullopt;
}

std::string PopUpButton::titleOfSelectedItem() const {
    auto selected = selectedItem();
    return selected ? selected->title() : std::string();
}

void PopUpButton::selectItem(std::optional<std::size_t> index) {
    selectItem(index ? menu_->item(*index) : nullptr);
}

void PopUpButton::selectItem(const std::shared_ptr<MenuItem>& item) {
    // An item not in this menu is ignored and the selection stays as it was; null clears the
    // selection.
    if (item && !menu_->indexOf(*item)) return;  // not one of ours
    selected_ = item;
    refreshMarks();
    setNeedsDisplay();
}

bool PopUpButton::selectItemWithTitle(const std::string& title) {
    auto index = indexOfItem(title);
    if (index) selectItem(index);
    return index.has_value();
}

bool PopUpButton::selectItemWithTag(int tag) {
    auto index = indexOfItemWithTag(tag);
    if (index) selectItem(index);
    return index.has_value();
}

void PopUpButton::refreshMarks() {
    // A pull-down leaves every item's state as it is.
    if (pullsDown_) return;
    auto selected = selectedItem();
    for (const auto& item : menu_->items()) item->setState(item == selected ? MenuItemState::on : MenuItemState::off);
}

std::string PopUpButton::displayedTitle() const {
    // A pull-down always shows its first item, whatever was chosen.
    if (pullsDown_) return menu_->numberOfItems() > 0 ? menu_->item(0)->displayedTitle() : std::string();
    auto selected = selectedItem();
    return selected ? selected->displayedTitle() : std::string();
}

void PopUpButton::choose(MenuItem& item) {
    // Keeps the button alive while selectItem and sendAction run, even if the action drops the
    // last other owner of the button.
    auto self = weak_from_this().lock();
    selectItem(item.shared_from_this());
    sendAction();
}

void PopUpButton::performClick() {
    if (!isEnabled()) return;
    // Items put into the menu directly, with no action, no submenu and not a separator, get the
    // selecting action before the list opens. Items with their own action keep it.
    for (const auto& item : menu_->items())
        if (!item->action && !item->isSeparatorItem() && !item->hasSubmenu()) installSelectionAction(*item);
    const Rect b = bounds();
    if (pullsDown_) {
        // A pull-down list hangs below the button.
        menu_->popUp(nullptr, Point{b.minX(), isFlipped() ? b.maxY() : b.minY()}, *this);
        return;
    }
    // A pop-up list opens with the chosen row over the button, under the
    // pointer: its title where the button's is, the row over all of the
    // button.
    const double x = b.minX() + titlePadding - MenuLayout::stateColumnWidth;
    // x moves left by the state column so the row's title lines up with the button's. overhang is
    // half the height difference, which centres the row over the button: a row 4 points taller
    // than the button reaches 2 points past each edge.
    const double overhang = (MenuLayout::rowHeight - b.height()) / 2;
    const Point rowTopLeft{x, isFlipped() ? b.minY() - overhang : b.maxY() + overhang};
    const double minimumWidth = menu_->minimumWidth;
    // Widened only for this pop-up so the row covers the whole button, then put back, so the
    // menu's own minimum width stays as it was.
    menu_->minimumWidth = std::max(minimumWidth, b.maxX() - x);
    menu_->popUp(selectedItem(), rowTopLeft, *this);
    menu_->minimumWidth = minimumWidth;
}

double PopUpButton::heightForControlSize() const {
    // Large is 28 points tall, small is 19, and any other size is 22.
    return controlSize() == ControlSize::large ? 28 : controlSize() == ControlSize::small ? 19 : 22;
}

Size PopUpButton::intrinsicContentSize() const {
    double widest = 0;
    const Font font = this->font();
    for (const auto& item : menu_->items()) {
        if (item->isSeparatorItem()) continue;
        widest = std::max(widest, ControlDrawing::measure(item->displayedTitle(), font).width);
    }
    // Example: a widest title of 80 points gives 80 + 2 × 10 + 16 = 116 points of width.
    // Separators add nothing to the width.
    return {widthAroundTitle(widest), heightForControlSize()};
}

double PopUpButton::widthShowingDisplayedTitle() const {
    return widthAroundTitle(ControlDrawing::measure(displayedTitle(), font()).width);
}

double PopUpButton::measureFittingHeightForWidth(double width) const {
    (void)width;
    // The height depends on the control size alone; the width passed in is ignored.
    return sizeConstraints().apply(LayoutAxis::vertical, heightForControlSize());
}

void PopUpButton::draw(Canvas& canvas, Rect dirty) {
    (void)dirty;
    const Rect b = bounds();
    ControlDrawing::drawBezel(canvas, b.insetBy(0.5, 0.5), 5, isHighlighted(), isEnabled());
    TextAttributes attributes;
    attributes.font = font();
    attributes.foregroundColor = enabledColor(Color::system(SystemColor::controlText));
    // The title box leaves padding on the left, and padding plus the arrows' room on the right,
    // never below zero width. A longer title is truncated to fit.
    const Rect titleBox{b.minX() + titlePadding, b.minY(), std::max(0.0, b.width() - 2 * titlePadding - arrowsWidth), b.height()};
    const std::string title = ControlDrawing::truncatedToWidth(displayedTitle(), font(), titleBox.width());
    ControlDrawing::drawText(canvas, AttributedString(title, attributes), titleBox, TextAlignment::left, isFlipped());

    // The arrows: a chevron pair for a pop-up, one down chevron for a pull-down.
    canvas.save();
    canvas.setStrokeColor(enabledColor(Color::system(SystemColor::secondaryLabel)));
    canvas.setLineWidth(1.5);
    canvas.setLineCap(LineCap::round);
    // The arrows are centred 12 points in from the right edge (half of arrowsWidth plus 4).
    const double cx = b.maxX() - arrowsWidth / 2 - 4, cy = b.midY();
    const double up = isFlipped() ? -1 : 1;
    // The arms end 3 points from the tip, on the side away from where it points. Unflipped,
    // direction +1 puts the tip above the arms.
    const auto chevron = [&](double tipY, double direction) {
        Path path;
        path.moveTo({cx - 3, tipY - 3 * direction});
        path.lineTo({cx, tipY});
        path.lineTo({cx + 3, tipY - 3 * direction});
        canvas.stroke(path);
    };
    if (pullsDown_) {
        chevron(cy - 1.5 * up, -up);
    } else {
        // Two chevrons with tips 10 points apart, one pointing up and one down. `up` flips both in
        // flipped views, so they look the same either way.
        chevron(cy + 5 * up, up);
        chevron(cy - 5 * up, -up);
    }
    canvas.restore();
}

void PopUpButton::mouseDown(const Event& event) {
    (void)event;
    // Any press opens the list at once; the event itself is not looked at.
    performClick();
}

}  // namespace tallowmere::platform
