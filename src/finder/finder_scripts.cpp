/*
 * Registers the script texts selection and frontFolder with the desktop's Finder model, pairing
 * each with the query it answers: the selected items' paths and the front folder's path.
 */
#include "finder/finder_scripts.h"

#include <string>

#include "platform/desktop/desktop.h"
#include "platform/desktop/finder_model.h"
#include "platform/ui/desktop_link.h"

namespace tallowmere::FinderScripts {

void teachFinder() {
    auto& finder = platform::DesktopLink::desktop().finder();
    finder.acceptScript(std::string(selection), platform::FinderModel::Query::selectionPaths);
    finder.acceptScript(std::string(frontFolder), platform::FinderModel::Query::frontFolderPath);
}

}  // namespace tallowmere::FinderScripts
