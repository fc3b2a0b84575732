#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tallowmere::platform {

class Button;
class Label;
class Panel;

// The system's AirDrop sheet on the simulated desktop, shown when a program
// hands items to the AirDrop sharing service: which items go, and the
// people nearby, of whom the simulated Mac has none. "Done" closes it; what
// became of the items is not the program's to know. One per AppContext;
// made on first showing and reused.
class AirDropSheet {
public:
    static constexpr double width = 400;
    static constexpr double height = 230;

    static AirDropSheet& shared();
    AirDropSheet() = default;
    AirDropSheet(const AirDropSheet&) = delete;
    AirDropSheet& operator=(const AirDropSheet&) = delete;

    // Shows the sheet for `items` (file URLs or other URLs) in the middle of
    // the screen under the pointer, in front of every window.
    void show(const std::vector<std::string>& items);
    void close();
    bool isVisible() const;

    // "“photo 1.png”", "“a.txt” and “b.txt”", "3 items".
    static std::string itemsText(const std::vector<std::string>& items);

    const std::shared_ptr<Panel>& panel() const { return panel_; }
    const std::shared_ptr<Label>& itemsLabel() const { return itemsLabel_; }
    const std::shared_ptr<Button>& doneButton() const { return doneButton_; }

private:
    void makePanel();

    std::shared_ptr<Panel> panel_;
    std::shared_ptr<Label> itemsLabel_;
    std::shared_ptr<Button> doneButton_;
};

}  // namespace tallowmere::platform
