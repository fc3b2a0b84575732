#pragma once

namespace tallowmere::platform {

// What a person asks of a text with a key, whatever key it is bound to.
// The moves keep or extend the selection as the key's Shift says.
enum class TextCommand {
    moveLeft,
    moveRight,
    moveWordLeft,
    moveWordRight,
    moveToLineStart,
    moveToLineEnd,
    moveUp,
    moveDown,
    moveToParagraphStart,
    moveToParagraphEnd,
    moveToDocumentStart,
    moveToDocumentEnd,
    movePageUp,
    movePageDown,
    deleteBackward,
    deleteForward,
    deleteWordBackward,
    deleteWordForward,
    deleteToLineStart,
    selectAll,
    insertNewline,
    insertTab,
    insertBacktab,
    cancel,
    scrollToDocumentStart,
    scrollToDocumentEnd,
    scrollPageUp,
    scrollPageDown,
    copy,
    cut,
    paste,
    undo,
    redo,
};

}  // namespace tallowmere::platform
