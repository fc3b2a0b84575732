#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/attributed_string.h"

namespace tallowmere::platform {

// A selection of a text: from the anchor (where it started) to the caret
// (the end that moves), in UTF-8 bytes; empty when they meet. `upstream`
// places the caret at the end of a wrapped line rather than at the start
// of the next.
struct TextSelection {
    std::size_t anchor = 0;
    std::size_t caret = 0;
    bool upstream = false;
    TextRange range() const {
        return {std::min(anchor, caret), std::max(anchor, caret) - std::min(anchor, caret)};
    }
    bool isEmpty() const { return anchor == caret; }
    bool operator==(const TextSelection&) const = default;
};

// How an edit came about, which decides what one undo takes back.
enum class TextEditKind { typing, deletingBackward, deletingForward, other };

// The edits of a text that can be undone and redone, grouped as a person
// expects: typing runs together a word at a time (the spaces after a word
// go with it), a run of deletions in one direction is one group, anything
// else is a group of its own; moving the caret ends a group.
class TextUndo {
public:
    // `removed` at `location` was replaced by `inserted`.
    struct Edit {
        std::size_t location = 0;
        std::string removed;
        std::string inserted;
    };
    struct Group {
        std::vector<Edit> edits;
        TextSelection before;
        TextSelection after;
        TextEditKind kind = TextEditKind::other;
    };
    // Beyond this many groups the oldest are forgotten.
    static constexpr std::size_t levels = 500;

    // Records an edit made; it joins the open group when it carries it on.
    // Forgets what could be redone.
    void record(Edit edit, TextEditKind kind, const TextSelection& before, const TextSelection& after);
    // Records edits made one after the other as one group of their own
    // (text moved: taken out at one place, put in at another).
    void recordGroup(std::vector<Edit> edits, const TextSelection& before, const TextSelection& after);
    // The next edit starts a group of its own.
    void endGroup() { open_ = false; }
    void clear();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The group to take back (it becomes the one to redo), and the other way.
    std::optional<Group> takeUndo();
    std::optional<Group> takeRedo();

private:
    bool continues(const Group& group, const Edit& edit, TextEditKind kind) const;
    // A new group, the oldest forgotten beyond `levels`; an edit that is
    // not typing or deleting leaves no group open.
    void push(Group group);

    std::deque<Group> undo_;
    std::vector<Group> redo_;
    bool open_ = false;
};

}  // namespace tallowmere::platform
