/*
 * Turns hidden-list failures and set-aside lists into sentences in the interface language, naming
 * the folder involved.
 */
#include "finder/finder_hidden_list_texts.h"

#include "localization/interface_language.h"
#include "platform/base/format.h"

namespace tallowmere {

std::string FinderHiddenListTexts::reason(const platform::HiddenFlag::Batch::Failure& failure) {
    using Cause = platform::HiddenFlag::Batch::Failure::Cause;
    // The folder is the failed item's parent, since that is where its hidden list lives.
    const std::string folder = failure.item.parent_path().string();
    switch (failure.cause) {
        case Cause::listIsLink:
            return platform::formatTemplate(L("文件夹“%@”中的隐藏列表是一个链接，不会通过它写入。"), folder);
        case Cause::listUnreadable:
            return platform::formatTemplate(L("文件夹“%@”中的隐藏列表无法读取，无法取消隐藏。"), folder);
        // A write failure has no template of its own and falls through to the error's own message.
        case Cause::writeFailed: break;
    }
    return failure.error.message;
}

std::string FinderHiddenListTexts::notice(const platform::HiddenFlag::Batch::SetAside& setAside) {
    // The first placeholder gets the whole folder path and the second gets only the kept file's
    // name.
    return platform::formatTemplate(
        L("文件夹“%1$@”中原有的隐藏列表无法读取，已另存为 %2$@；其中隐藏的项目会重新显示。"),
        setAside.folder.string(), setAside.keptAs.filename().string());
}

}  // namespace tallowmere
