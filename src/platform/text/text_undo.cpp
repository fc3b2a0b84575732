/*
 * Groups a text's edits so that one undo takes back a run of typing or deleting. `record` merges
 * an edit into the newest group when `continues` finds it carries that group on, and otherwise
 * pushes a new group. `takeUndo` and `takeRedo` move whole groups between the two stacks and close
 * the open group. Any newly recorded edit empties the redo stack.
 */
#include "platform/text/text_undo.h"

namespace tallowmere::platform {

namespace {

// Only ASCII space, tab, LF and CR end a word here; other whitespace does not.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool TextUndo::continues(const Group& group, const Edit& edit, TextEditKind kind) const {
    if (!open_ || group.kind != kind || group.edits.empty()) return false;
    const Edit& last = group.edits.back();
    switch (kind) {
    case TextEditKind::typing:
        // A word's first letter after the spaces that ended the last one
        // starts a group of its own.
        if (!last.inserted.empty() && isSpace(last.inserted.back()) && !edit.inserted.empty() &&
            !isSpace(edit.inserted.front()))
            return false;
        // Typing carries on only where the last insertion ended, removing nothing: after "ab"
        // inserted at 10, the next edit must be at 12.
        return edit.removed.empty() && edit.location == last.location + last.inserted.size();
    case TextEditKind::deletingBackward:
        // Each backspace removes the bytes just before the last removal: after one at 10, the next
        // removes one byte at 9.
        return edit.inserted.empty() && edit.location + edit.removed.size() == last.location;
    case TextEditKind::deletingForward:
        // Forward deletion leaves the caret in place, so every removal starts at the same
        // location.
        return edit.inserted.empty() && edit.location == last.location;
    case TextEditKind::other:
        return false;
    }
    return false;
}

void TextUndo::record(Edit edit, TextEditKind kind, const TextSelection& before, const TextSelection& after) {
    redo_.clear();
    if (!undo_.empty() && continues(undo_.back(), edit, kind)) {
        Group& group = undo_.back();
        Edit& last = group.edits.back();
        // Merged into one replacement: typing appends, backward deletion moves the start back and
        // prepends its bytes, forward deletion appends.
        if (kind == TextEditKind::typing) {
            last.inserted += edit.inserted;
        } else if (kind == TextEditKind::deletingBackward) {
            last.location = edit.location;
            last.removed.insert(0, edit.removed);
        } else {
            last.removed += edit.removed;
        }
        // The group keeps its first `before` selection and takes the latest `after`.
        group.after = after;
        return;
    }
    push({{std::move(edit)}, before, after, kind});
}

void TextUndo::recordGroup(std::vector<Edit> edits, const TextSelection& before, const TextSelection& after) {
    redo_.clear();
    push({std::move(edits), before, after, TextEditKind::other});
}

void TextUndo::push(Group group) {
    // Whether the group is open depends only on the kind of the group pushed last.
    open_ = group.kind != TextEditKind::other;
    undo_.push_back(std::move(group));
    if (undo_.size() > levels) undo_.pop_front();
}

void TextUndo::clear() {
    undo_.clear();
    redo_.clear();
    open_ = false;
}

std::optional<TextUndo::Group> TextUndo::takeUndo() {
    // Closed so that an edit after undo or redo cannot merge into whichever group is now on top.
    open_ = false;
    if (undo_.empty()) return std::nullopt;
    Group group = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(group);
    return group;
}

std::optional<TextUndo::Group> TextUndo::takeRedo() {
    open_ = false;
    if (redo_.empty()) return std::nullopt;
    Group group = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(group);
    return group;
}

}  // namespace tallowmere::platform
