/*
 * Exercises TableView and OutlineView by clicking and pressing through a driver on a shared root
 * view. Each test starts from the fixture's table, which has a resizing application column and a
 * fixed-width remove column of buttons, with rows fed from `names`, so a test changes the rows by
 * editing `names` and reloading. The tests check selection, double clicks, column widths, outline
 * expansion and indentation, and what happens when a cell reloads the table or selects a row as it
 * leaves.
 */
#include "platform/ui/table_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/outline_view.h"
#include "support/fixture.h"
#include "view_driver.h"

namespace tallowmere::platform {
namespace {

// A cell that runs `onLeave` as it leaves the table, as a field being
// renamed in a cell ends its edit then, and the edit's handler may reload
// the list.
class LeavingCell final : public View {
public:
    // Uses `new` because std::make_shared cannot reach the private constructor.
    static std::shared_ptr<LeavingCell> make() { return std::shared_ptr<LeavingCell>(new LeavingCell()); }
    std::function<void()> onLeave;
    // Runs the hook only once the cell has no superview, and only once. The hook is moved out and
    // explicitly cleared before it runs, because a moved-from std::function is not guaranteed
    // empty. A reload started by the hook may remove this cell again, and it must then find
    // nothing to run.
    void viewDidMoveToSuperview() override {
        if (superview() || !onLeave) return;
        auto leave = std::move(onLeave);
        onLeave = nullptr;
        leave();
    }

private:
    // The 150 by 30 frame matches the application column's width and the table's row height.
    LeavingCell() : View({0, 0, 150, 30}) {}
};

class TableViewTest : public testing::TallowmereTest {
protected:
    std::shared_ptr<View> root = View::make({0, 0, 200, 200});
    testing::ViewDriver driver{root};
    // Three rows at the start. Tests pop or push names and reload to change the row count.
    std::vector<std::string> names{"Mail", "Notes", "Safari"};
    // Names whose remove button was clicked, in click order.
    std::vector<std::string> removed;
    std::shared_ptr<TableView> table = TableView::make();

    void SetUp() override {
        TableColumn application("application", 150);
        application.minWidth = 70;
        TableColumn remove("remove", 48);
        // This column stays 48 wide, so the application column takes the rest: 200 - 48 = 152, as
        // the first test checks.
        remove.resizesWithTable = false;
        table->addColumn(application);
        table->addColumn(remove);
        table->setHeaderHidden(true);
        table->setRowHeight(30);
        table->numberOfRows = [this] { return names.size(); };
        table->viewForRow = [this](const TableColumn& column, std::size_t row) -> std::shared_ptr<View> {
            if (column.identifier == "remove") {
                auto button = Button::make("移除");
                // The name is captured by value when the cell is made, so a click reports the
                // row's name from that moment even after `names` changes.
                button->onAction = [this, name = names[row]](Control&) { removed.push_back(name); };
                return button;
            }
            return Label::make(names[row]);
        };
        // Frame, add, reload and lay out, in that order, so every cell has a frame before a test
        // queries viewAt.
        table->setFrame({0, 0, 200, 200});
        root->addSubview(table);
        table->reloadData();
        root->layoutSubtreeIfNeeded();
    }
};

TEST_F(TableViewTest, ClickingARowSelectsItAndButtonsInCellsTakeTheirOwnClicks) {
    int selectionChanges = 0, doubleClicks = 0;
    table->onSelectionDidChange = [&](TableView&) { ++selectionChanges; };
    // A double click on row 1 adds 1 and on any other row adds 100, so a wrong row shows as a
    // count far from 1.
    table->onDoubleClick = [&](TableView&, std::size_t row) { doubleClicks += row == 1 ? 1 : 100; };

    // viewAt takes the column first: column 0, row 1 is the "Notes" label.
    driver.click(*table->viewAt(0, 1));
    EXPECT_EQ(table->selectedRow(), 1u) << "a click on the label selects its row";
    EXPECT_EQ(selectionChanges, 1);
    // A press with a count of 2 at the cell's center acts as a double click.
    driver.press(driver.centerOf(*table->viewAt(0, 1)), 2);
    EXPECT_EQ(doubleClicks, 1);

    // Column 1, row 2 is Safari's remove button. Its click runs the button's action, not just a
    // row selection.
    driver.click(*table->viewAt(1, 2));
    EXPECT_EQ(removed, std::vector<std::string>{"Safari"});
    EXPECT_EQ(table->viewAt(0, 0)->frame(), (Rect{0, 0, 152, 30})) << "the first column takes the width the fixed one leaves";

    // Leaves only "Mail", so the selected row 1 no longer exists after the reload.
    names.pop_back();
    names.pop_back();
    table->reloadData();
    EXPECT_EQ(table->rowCount(), 1u);
    EXPECT_EQ(table->selectedRow(), std::nullopt) << "a selected row that went away is no longer selected";
    // A predicate that refuses every row makes the click leave nothing selected.
    table->shouldSelectRow = [](std::size_t) { return false; };
    driver.click(*table->viewAt(0, 0));
    EXPECT_EQ(table->selectedRow(), std::nullopt);
}

// A node of a sidebar tree.
struct Node {
    std::string title;
    std::vector<std::shared_ptr<Node>> children;
};

TEST_F(TableViewTest, OutlinesShowExpandedChildrenIndentedAndKeepTheSelectedItem) {
    auto system = std::make_shared<Node>(Node{"System", {}});
    auto work = std::make_shared<Node>(Node{"Work", {}});
    auto office = std::make_shared<Node>(Node{"Office", {}});
    auto home = std::make_shared<Node>(Node{"Home", {}});
    work->children = {office, home};
    auto outline = OutlineView::make();
    outline->addColumn(TableColumn("sidebar", 200));
    outline->setHeaderHidden(true);
    // A null parent stands for the root and yields the two top nodes. Otherwise the type-erased
    // item is cast back to Node and its children are returned.
    outline->childrenOf = [&](const OutlineView::Item& parent) {
        std::vector<OutlineView::Item> items;
        if (!parent) return std::vector<OutlineView::Item>{system, work};
        for (auto& child : static_cast<Node*>(parent.get())->children) items.push_back(child);
        return items;
    };
    // Only nodes with children are expandable, so Work is the only item with a disclosure
    // triangle.
    outline->isItemExpandable = [](const OutlineView::Item& item) { return !static_cast<Node*>(item.get())->children.empty(); };
    outline->viewForItem = [](const TableColumn&, const OutlineView::Item& item) -> std::shared_ptr<View> {
        return Label::make(static_cast<Node*>(item.get())->title);
    };
    outline->setFrame({0, 0, 200, 200});
    root->addSubview(outline);
    outline->reloadData();
    EXPECT_EQ(outline->rowCount(), 2u);

    // Work is selected at row 1. After expansion the rows are System, Work, Office, Home, and the
    // selection must stay on Work.
    outline->selectRow(1);
    outline->expandItem(work);
    EXPECT_EQ(outline->rowCount(), 4u);
    EXPECT_EQ(outline->itemAtRow(2), office);
    // Home, at row 3, sits one level below the top items.
    EXPECT_EQ(outline->levelForRow(3), 1u);
    EXPECT_EQ(outline->selectedItem(), work);
    // Layout must run before the cell frames can be compared.
    root->layoutSubtreeIfNeeded();
    EXPECT_GT(outline->viewAt(0, 2)->frame().minX(), outline->viewAt(0, 1)->frame().minX()) << "children are indented";

    // Selecting Home and then collapsing its parent hides the selected row.
    outline->selectRow(3);
    outline->collapseItem(work);
    EXPECT_EQ(outline->rowCount(), 2u);
    EXPECT_EQ(outline->selectedItem(), nullptr) << "a hidden child is no longer selected";

    // The disclosure triangle sits just before the indented cell.
    driver.click(outline->convertToWindow({6, 24 + 12}));
    // The click at (6, 36) falls left of Work's indented cell, on its triangle, which expands Work
    // back to four rows.
    EXPECT_TRUE(outline->isItemExpanded(work));
    EXPECT_EQ(outline->rowCount(), 4u);
}

TEST_F(TableViewTest, AReloadFromACellLeavingTheTableStartsClean) {
    // The first cell reloads the table as the next reload takes it away.
    bool leaving = true;
    // Both columns get a LeavingCell. Only the first row-0 cell built carries the hook, because
    // `leaving` is cleared right away.
    table->viewForRow = [&](const TableColumn&, std::size_t row) -> std::shared_ptr<View> {
        auto cell = LeavingCell::make();
        if (row == 0 && leaving) {
            leaving = false;
            cell->onLeave = [this] { table->reloadData(); };
        }
        return cell;
    };
    // The first reload builds the cells, including the hooked one.
    table->reloadData();
    names.push_back("Maps");
    // This reload removes the hooked cell, whose hook starts a nested reload in the middle of this
    // one.
    table->reloadData();

    EXPECT_EQ(table->rowCount(), 4u);
    // Counts only LeavingCell subviews, ignoring any other views the table holds.
    const auto cells = std::count_if(table->subviews().begin(), table->subviews().end(),
                                     [](const auto& view) { return dynamic_cast<LeavingCell*>(view.get()); });
    // 4 rows times 2 columns gives 8 cells. Leftovers from the nested reload would push the count
    // higher.
    EXPECT_EQ(cells, 8) << "each row's cells once: the nested reload's cells were replaced";
}

TEST_F(TableViewTest, ACellLeavingTheTableMaySelectAnotherRow) {
    // The first row's cell selects the last row as a reload takes it away,
    // as a rename's end selects the renamed item.
    bool leaving = true;
    table->viewForRow = [&](const TableColumn&, std::size_t row) -> std::shared_ptr<View> {
        if (row != 0) return Label::make(names[row]);
        auto cell = LeavingCell::make();
        // std::exchange returns the old flag and sets it to false, so the hook is attached once.
        if (std::exchange(leaving, false)) cell->onLeave = [this] { table->selectRowIndexes({2}); };
        return cell;
    };
    table->reloadData();
    table->selectRowIndexes({1});
    // Row 1 is selected when this reload removes the hooked cell. The hook moves the selection to
    // row 2 in the middle of the reload.
    table->reloadData();

    EXPECT_EQ(table->selectedRow(), 2u);
    // Returns an empty optional for cells that are not Labels, such as row 0's LeavingCell.
    const auto style = [&](std::size_t row) {
        auto label = std::dynamic_pointer_cast<Label>(table->viewAt(0, row));
        return label ? label->backgroundStyle() : std::optional<BackgroundStyle>();
    };
    EXPECT_EQ(style(1), BackgroundStyle::normal);
    EXPECT_EQ(style(2), BackgroundStyle::emphasized) << "the new cells of the selected row stand on its highlight";
}

}  // namespace
}  // namespace tallowmere::platform
