/*
 * A table view that builds one cell view per row and column from callbacks or, in a subclass, from
 * the virtual source methods. Cells are made only by reloadData and kept in a rows-by-columns
 * grid, with null slots so that indices stay aligned with columns_. layout places the cells using
 * columnWidths, which shares any change in the table's width among the resizing columns. Selection
 * is a sorted set of row indices. Every change goes through changeSelection, which restyles the
 * text fields of the affected rows and fires onSelectionDidChange. Mouse clicks, arrow keys and
 * type-select all end in changeSelection, and keyboard moves also scroll the chosen row into view.
 */
#include "platform/ui/table_view.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/base/text.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/control_drawing.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

namespace tallowmere::platform {

namespace {

// Recurses through the whole subtree, so text fields nested inside containers in a cell get the
// style too.
void setBackgroundStyleOfTexts(View& view, BackgroundStyle style) {
    if (auto* text = dynamic_cast<TextField*>(&view)) text->setBackgroundStyle(style);
    for (const auto& subview : view.subviews()) setBackgroundStyleOfTexts(*subview, style);
}

}  // namespace

std::shared_ptr<TableView> TableView::make() { return std::shared_ptr<TableView>(new TableView()); }

TableView::TableView() : View({}) {
    setContentHuggingPriority(LayoutPriority::defaultHigh, LayoutAxis::vertical);
}

// Without numberOfRows the table has zero rows; without viewForRow every cell is empty; without
// shouldSelectRow every row can be selected.
std::size_t TableView::rowCountFromSource() { return numberOfRows ? numberOfRows() : 0; }

std::shared_ptr<View> TableView::cellFromSource(const TableColumn& column, std::size_t row) {
    return viewForRow ? viewForRow(column, row) : nullptr;
}

bool TableView::canSelect(std::size_t row) { return !shouldSelectRow || shouldSelectRow(row); }

void TableView::reloadData() {
    // Removing a cell ends an edit in it, and the edit's handler may reload
    // the table again: the old cells are taken out before they are removed,
    // and what such a nested reload made is removed in turn.
    while (!cells_.empty()) {
        // After this move and clear, cells_ is empty, so a reload nested inside a removal starts
        // from an empty grid, and the loop then removes the cells that nested reload added.
        const auto old = std::move(cells_);
        cells_.clear();
        for (const auto& row : old)
            for (const auto& cell : row)
                if (cell) cell->removeFromSuperview();
    }
    // Each row gets one slot per column, in column order, and a null cell keeps its slot.
    rowCount_ = rowCountFromSource();
    cells_.resize(rowCount_);
    for (std::size_t r = 0; r < rowCount_; ++r) {
        for (const auto& column : columns_) {
            auto cell = cellFromSource(column, r);
            if (cell) addSubview(cell);
            cells_[r].push_back(std::move(cell));
        }
    }
    // For example, a selection of {2, 7} after a reload to 5 rows becomes {2}. This trim does not
    // fire onSelectionDidChange.
    std::erase_if(selection_, [&](std::size_t row) { return row >= rowCount_; });
    // The cells are new, so selected rows need their text style applied again.
    for (std::size_t row : selection_) styleCellsOfRow(row);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

// Returns null both for indices out of range and for a slot left empty.
std::shared_ptr<View> TableView::viewAt(std::size_t column, std::size_t row) const {
    if (row >= cells_.size() || column >= cells_[row].size()) return nullptr;
    return cells_[row][column];
}

void TableView::addColumn(TableColumn column) {
    // Width is raised to at least minWidth here; maxWidth is only applied when widths are shared
    // out.
    column.width = std::max(column.width, column.minWidth);
    columns_.push_back(std::move(column));
    invalidateIntrinsicContentSize();
}

void TableView::removeColumn(const std::string& identifier) {
    auto index = columnIndex(identifier);
    if (!index) return;
    // Removes the same index from each row of cells so the grid stays aligned with columns_; rows
    // shorter than the index are left alone.
    columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(*index));
    for (auto& row : cells_) {
        if (*index < row.size()) {
            if (row[*index]) row[*index]->removeFromSuperview();
            row.erase(row.begin() + static_cast<std::ptrdiff_t>(*index));
        }
    }
    invalidateIntrinsicContentSize();
}

std::optional<std::size_t> TableView::columnIndex(const std::string& identifier) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].identifier == identifier) return i;
    return std::nullopt;
}

void TableView::setHeaderHidden(bool hidden) {
    headerHidden_ = hidden;
    invalidateIntrinsicContentSize();
}

void TableView::setRowHeight(double height) {
    // Kept at one or more, which also keeps the division in rowAt away from zero.
    rowHeight_ = std::max(1.0, height);
    invalidateIntrinsicContentSize();
}

std::optional<std::size_t> TableView::selectedRow() const {
    // The set is ordered, so this is the lowest selected index.
    return selection_.empty() ? std::nullopt : std::optional<std::size_t>(*selection_.begin());
}

// The current selection is merged in only when multiple selection is allowed. Rows past the end
// are dropped, and with single selection only the lowest remains: {3, 1} becomes {1}.
void TableView::selectRowIndexes(std::set<std::size_t> rows, bool extend) {
    if (extend && allowsMultipleSelection) rows.insert(selection_.begin(), selection_.end());
    std::erase_if(rows, [&](std::size_t row) { return row >= rowCount_; });
    if (!allowsMultipleSelection && rows.size() > 1) rows = {*rows.begin()};
    changeSelection(std::move(rows));
}

void TableView::deselectAll() { changeSelection({}); }

void TableView::changeSelection(std::set<std::size_t> rows) {
    // With empty selection disallowed, clearing a non-empty selection is ignored, so deselectAll
    // does nothing then.
    if (rows.empty() && !allowsEmptySelection && !selection_.empty()) return;
    if (rows == selection_) return;
    const auto previous = std::exchange(selection_, std::move(rows));
    // Both the old and the new rows are restyled, so deselected rows go back to normal text.
    for (std::size_t row : previous) styleCellsOfRow(row);
    for (std::size_t row : selection_) styleCellsOfRow(row);
    setNeedsDisplay();
    // Holds a strong reference, when the table has an owner, so the callback can drop that owner
    // without destroying the table mid-call.
    auto self = weak_from_this().lock();
    if (onSelectionDidChange) onSelectionDidChange(*this);
}

void TableView::styleCellsOfRow(std::size_t row) {
    if (row >= cells_.size()) return;
    // The sourceList and none styles leave the texts in their normal style even on selected rows.
    const bool emphasized = selection_.count(row) && selectionHighlightStyle == SelectionHighlightStyle::regular;
    for (const auto& cell : cells_[row])
        if (cell) setBackgroundStyleOfTexts(*cell, emphasized ? BackgroundStyle::emphasized : BackgroundStyle::normal);
}

// For example, with 500 available, columns of 100 and 150 and lastColumnOnly, the last column
// becomes 150 + 250 = 400, capped by its maxWidth. With uniform, each resizing column gets 125
// more. Clamping can leave the sum short of or over the table's width.
std::vector<double> TableView::columnWidths() const {
    std::vector<double> widths;
    for (const auto& column : columns_) widths.push_back(column.width);
    const double available = bounds().width();
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (widths.empty() || available <= 0 || columnAutoresizing == ColumnAutoresizing::none) return widths;
    const double delta = available - total;
    const auto clampColumn = [&](std::size_t i, double width) {
        const auto& column = columns_[i];
        width = std::max(width, column.minWidth);
        if (column.maxWidth) width = std::min(width, *column.maxWidth);
        return width;
    };
    std::vector<std::size_t> resizing;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].resizesWithTable) resizing.push_back(i);
    if (resizing.empty()) return widths;
    if (columnAutoresizing == ColumnAutoresizing::firstColumnOnly) resizing = {resizing.front()};
    if (columnAutoresizing == ColumnAutoresizing::lastColumnOnly) resizing = {resizing.back()};
    for (std::size_t i : resizing) widths[i] = clampColumn(i, widths[i] + delta / double(resizing.size()));
    return widths;
}

// For example, with a 24 header and 24 rows, y 60 gives (60 - 24) / 24 = 1.5, so row 1. Points in
// the header, outside the width or below the last row give none.
std::optional<std::size_t> TableView::rowAt(Point point) const {
    const double y = point.y - headerHeight();
    if (y < 0 || point.x < 0 || point.x >= bounds().width()) return std::nullopt;
    const auto row = static_cast<std::size_t>(y / rowHeight_);
    return row < rowCount_ ? std::optional<std::size_t>(row) : std::nullopt;
}

// Does not check the row against rowCount_.
Rect TableView::rectOfRow(std::size_t row) const {
    return {0, headerHeight() + double(row) * rowHeight_, bounds().width(), rowHeight_};
}

// Uses the nearest ancestor scroll view that has a document view, and converts the row's rect into
// that document view's coordinates.
void TableView::scrollRowToVisible(std::size_t row) {
    if (row >= rowCount_) return;
    for (auto ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(ancestor.get());
        if (!scroll || !scroll->documentView()) continue;
        scroll->scrollRectToVisible(convert(rectOfRow(row), scroll->documentView().get()));
        return;
    }
}

// The width is the sum of the column widths before any autoresizing, then clamped by the size
// constraints.
Size TableView::measureFittingSize() const {
    double width = 0;
    for (const auto& column : columns_) width += column.width;
    width = sizeConstraints().apply(LayoutAxis::horizontal, width);
    return {width, fittingHeightForWidth(width)};
}

double TableView::measureFittingHeightForWidth(double width) const {
    (void)width;
    // The width plays no part: 10 rows of 24 under a visible header give 24 + 240 = 264 before the
    // constraints.
    return sizeConstraints().apply(LayoutAxis::vertical, headerHeight() + double(rowCount_) * rowHeight_);
}

// Each cell is moved right by its indent and narrowed by it, never below zero width; cells past
// the number of widths are not placed.
void TableView::layout() {
    const auto widths = columnWidths();
    for (std::size_t r = 0; r < cells_.size(); ++r) {
        double x = 0;
        for (std::size_t c = 0; c < cells_[r].size() && c < widths.size(); ++c) {
            if (auto& cell = cells_[r][c]) {
                const double indent = cellIndent(c, r);
                cell->setFrame({x + indent, headerHeight() + double(r) * rowHeight_, std::max(0.0, widths[c] - indent), rowHeight_});
            }
            x += widths[c];
        }
    }
}

void TableView::draw(Canvas& canvas, Rect dirty) {
    (void)dirty;
    const Rect b = bounds();
    canvas.save();
    // The sourceList style with no backgroundColor leaves the background unfilled.
    if (backgroundColor || selectionHighlightStyle != SelectionHighlightStyle::sourceList) {
        canvas.setFillColor(backgroundColor.value_or(Color::system(SystemColor::controlBackground)));
        canvas.fillRect(b);
    }
    for (std::size_t r = 0; r < rowCount_; ++r) {
        const Rect row = rectOfRow(r);
        // The sourceList style draws an inset rounded highlight, and the regular style fills the
        // whole row.
        if (selection_.count(r) && selectionHighlightStyle != SelectionHighlightStyle::none) {
            const bool sourceList = selectionHighlightStyle == SelectionHighlightStyle::sourceList;
            canvas.setFillColor(Color::system(sourceList ? SystemColor::unemphasizedSelectedContentBackground
                                                         : SystemColor::selectedContentBackground));
            canvas.fill(sourceList ? Path::roundedRect(row.insetBy(4, 1), 5) : Path::rect(row));
        } else if (usesAlternatingRowBackgroundColors && r % 2 == 1) {
            canvas.setFillColor(Color::system(SystemColor::label).withAlphaComponent(0.04));
            canvas.fillRect(row);
        }
    }
    if (!headerHidden_) {
        const auto widths = columnWidths();
        double x = 0;
        TextAttributes attributes;
        attributes.font = Font::systemFont(Font::smallSystemFontSize);
        attributes.foregroundColor = Color::system(SystemColor::secondaryLabel);
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            // Each title is inset by 4 on both sides within its column.
            ControlDrawing::drawText(canvas, AttributedString(columns_[c].title, attributes), {x + 4, 0, widths[c] - 8, headerHeight()},
                                     TextAlignment::left, true);
            x += widths[c];
        }
        canvas.setStrokeColor(Color::system(SystemColor::separator));
        // The half-point offset centres a one-point line on the header's last point row.
        canvas.strokeLine({0, headerHeight() - 0.5}, {b.maxX(), headerHeight() - 0.5});
    }
    canvas.restore();
}

void TableView::mouseDown(const Event& event) {
    // The click lands on a cell; the table takes the keys.
    if (!isFirstResponder()) makeFirstResponder();
    const Point point = locationInView(event);
    const auto row = rowAt(point);
    // Set only for the duration of this click, so handlers and subclasses can read it, and reset
    // at the end.
    clickedRow_ = row;
    auto self = weak_from_this().lock();
    // A click outside any row, in the header or below the last row, clears the selection when
    // empty selection is allowed.
    if (!row) {
        deselectAll();
    } else if (!handleClick(*row, point) && canSelect(*row)) {
        const bool toggle = allowsMultipleSelection && event.modifierFlags.contains(ModifierFlags::command);
        if (toggle) {
            auto rows = selection_;
            // erase returns 0 when the row was not selected, and then the row is added, so
            // Command-click toggles it.
            if (!rows.erase(*row)) rows.insert(*row);
            changeSelection(std::move(rows));
        } else {
            changeSelection({*row});
        }
    }
    // Fires for any row under the click, even when handleClick took the click or the row cannot be
    // selected.
    if (row && event.clickCount >= 2 && onDoubleClick) onDoubleClick(*this, *row);
    clickedRow_.reset();
}

void TableView::keyDown(const Event& event) {
    if (event.keyCode == KeyCode::downArrow || event.keyCode == KeyCode::upArrow) {
        moveSelection(event.keyCode == KeyCode::downArrow ? +1 : -1);
        return;
    }
    // Typing selects rows only when typeSelectString is set; other keys go on to View.
    if (typeSelectString && !event.typedText().empty()) {
        typeSelect(event);
        return;
    }
    View::keyDown(event);
}

// Moving down starts after the last selected row and moving up before the first. With nothing
// selected, with 5 rows and step -1, the start is 5, so row 4 is tried first. Rows that canSelect
// refuses are skipped, and at the end nothing changes.
void TableView::moveSelection(int step) {
    const auto count = static_cast<std::ptrdiff_t>(rowCount_);
    std::ptrdiff_t at = step > 0 ? -1 : count;
    if (!selection_.empty()) at = static_cast<std::ptrdiff_t>(step > 0 ? *selection_.rbegin() : *selection_.begin());
    for (at += step; at >= 0 && at < count; at += step) {
        if (canSelect(static_cast<std::size_t>(at))) {
            selectAndShow(static_cast<std::size_t>(at));
            return;
        }
    }
}

void TableView::typeSelect(const Event& event) {
    // Keys within typeSelectPause of each other build one string: "a" then "b" 0.3 later searches
    // "ab", and after 1.5 only "b". When no row matches, the selection stays.
    if (event.timestamp - lastTypedAt_ > typeSelectPause) typedSoFar_.clear();
    lastTypedAt_ = event.timestamp;
    typedSoFar_ += event.typedText();
    for (std::size_t row = 0; row < rowCount_; ++row) {
        if (canSelect(row) && Text::startsWithIgnoringCase(typeSelectString(row), typedSoFar_)) {
            selectAndShow(row);
            return;
        }
    }
}

void TableView::selectAndShow(std::size_t row) {
    // Keeps the table alive, when it has an owner, through the selection callback and the scroll.
    auto self = weak_from_this().lock();
    changeSelection({row});
    scrollRowToVisible(row);
}

}  // namespace tallowmere::platform
