// Page 1: the switches' first states, the one-time migration, and the
// three columns of cards in their build order.
#include <regex>

#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "mainwindow/finder_toolbar_line_icon.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/main_window_view_kit.h"
#include "mainwindow/mouse_drag_usage_icon_view.h"
#include "mainwindow/setting_row_view.h"
#include "mainwindow/wrapping_columns_view.h"
#include "platform/gfx/symbol_image.h"
#include "platform/system/user_defaults.h"
#include "platform/ui/bundle_image.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/stack_view.h"
#include "quicklaunch/new_file_type.h"
#include "selection/selvane_exclusions_window_controller.h"
#include "selection/selvane_preferences.h"
#include "shell/appearance_preferences.h"
#include "shell/launch_at_login_manager.h"
#include "shell/status_bar_icon_images.h"
#include "shell/status_bar_icon_preference.h"
#include "windows/layout_store.h"
#include "windows/long_press_destination.h"
#include "windows/window_dial_theme.h"

namespace tallowmere {

using namespace platform;
using namespace mainwindowkit;

namespace {

// The dial preview is a little smaller than the palette, inside its 80-point square.
constexpr double dialPreviewDisplayScale = 0.9;

// Builds the main window's first page: it loads stored preferences into the controller's switches,
// pop-ups and check boxes, points each control's action at a controller method, and arranges the
// controls into cards placed in three wrapping columns. buildFirstPageColumns configures views the
// controller already owns and fills controller collections (professionalOnlyControls,
// selvaneActionButtons, selvaneToolButtons, workspaceControls) that other methods can read later.
// Switch states are set, and the one-time quick-launch migration runs, before
// handSwitchStatesToInputController is called. Callbacks stored in long-lived views capture a weak
// pointer to the controller and do nothing once it is gone. authorizationTitle appends a localized
// marker in full-width parentheses to a localized title, for cards whose features need permission.
std::string authorizationTitle(std::string_view title) { return std::string(L(title)) + "（" + std::string(L("需授权")) + "）"; }

// Gives every symbol icon the same look: a 16-point regular symbol tinted system blue, only ever
// scaled down, in a fixed side-by-side square. Callers pass {} as the description for purely
// decorative icons.
std::shared_ptr<ImageView> makeSymbolView(std::string_view symbol, const std::string& description, double side) {
    auto view = ImageView::make(symbolImage(symbol, description, {16, FontWeight::regular}));
    view->setContentTintColor(Color::system(SystemColor::blue));
    view->setImageScaling(ImageScaling::proportionallyDown);
    view->setFixedSize({side, side});
    return view;
}

// A pop-up's title for a dial theme: its name without the scheme number
// before the first separator dot.
std::string dialThemePopupTitle(WindowDialTheme theme) {
    // Compiled once, on the first call. The lazy ".*?" stops at the first of the three dot
    // characters, and format_first_only removes only that one match. For example, "3 · Name"
    // becomes "Name". A title with no dot is returned unchanged.
    static const std::regex prefix("^.*?(·|•|・)\\s*");
    return std::regex_replace(title(theme), prefix, "", std::regex_constants::format_first_only);
}

}  // namespace

// Reads the style afresh on every call, so calling it after the preference changes refreshes both
// the small image and the large preview together.
void MainWindowController::updateStatusIconPreview() {
    const auto style = StatusBarIconPreference::style();
    statusIconPreviewView->setImage(StatusBarIconImages::statusBarIconImage(style));
    statusIconPreviewView->largePreviewImage = StatusBarIconImages::statusBarIconLargePreviewImage(style);
}

std::shared_ptr<View> MainWindowController::buildFirstPageColumns() {
    // Used below for the migration flag and for the Chrome-style switch's stored state.
    auto& defaults = UserDefaults::standard();

    // Switches' first states. The long-press destination is written back
    // once, which brings its older keys in line (a fresh domain has none).
    gestureSwitch->setOn(storedSwitchState("gestureEnabled"));
    naturalDirectionSwitch->setOn(storedSwitchState("naturalDirectionEnabled"));
    mouseSwitch->setOn(storedSwitchState("mouseEnabled"));
    edgeSnapSwitch->setOn(storedSwitchState("edgeSnapEnabled"));
    // Quick launch once needed Accessibility and was stored off without it;
    // it no longer does, so it comes back on once.
    if (!defaults.storedBoolean("quickLaunchPermissionDecoupledV1").value_or(false)) {
        defaults.set(LongPressDestinationPreference::quickLaunchEnabledKey, true);
        defaults.set("quickLaunchPermissionDecoupledV1", true);
    }
    quickLaunchSwitch->setOn(storedSwitchState(LongPressDestinationPreference::quickLaunchEnabledKey));
    LongPressDestinationPreference::storeCurrentInLine();
    quickLaunchLongPressSwitch->setOn(LongPressDestinationPreference::current() == LongPressDestination::quickLaunch);
    selvaneSwitch->setOn(SelvanePreferences::isEnabled());
    workspaceMemorySwitch->setOn(WorkspaceMemoryPreference::isEnabled());
    launchSwitch->setOn(LaunchAtLoginManager::isEnabled());
    selvaneLongPressSwitch->setOn(LongPressDestinationPreference::current() == LongPressDestination::selvane);
    // These seven switches share a single handler. Quick launch, launch at login and Selvane
    // long-press each get their own handler below.
    for (const auto& toggle : {gestureSwitch, naturalDirectionSwitch, mouseSwitch, edgeSnapSwitch,
                               quickLaunchLongPressSwitch, selvaneSwitch, workspaceMemorySwitch}) {
        toggle->onAction = action(&MainWindowController::togglePermissionFeature);
    }
    quickLaunchSwitch->onAction = action(&MainWindowController::toggleQuickLaunch);
    launchSwitch->onAction = action(&MainWindowController::toggleLaunchAtLogin);
    selvaneLongPressSwitch->onAction = action(&MainWindowController::toggleSelvaneLongPress);
    // Called only after every switch has its first state and its action.
    handSwitchStatesToInputController();

    // Permission controls.
    permissionButton->onAction = action(&MainWindowController::requestPermission);
    permissionButton->setBezelStyle(BezelStyle::push);
    permissionButton->setControlSize(ControlSize::large);
    permissionLabel->setFont(Font::systemFont(15, FontWeight::medium));
    // Required vertical compression resistance stops the row layout from squeezing the permission
    // text.
    permissionLabel->setCompressionResistancePriority(LayoutPriority::required, LayoutAxis::vertical);

    // Appearance controls.
    outlineColorWell->setColor(AppearancePreferences::outlineColor());
    outlineColorWell->setFixedSize({28, 28});
    outlineColorWell->onAction = action(&MainWindowController::changeOutlineColor);
    themePopup->addItems({L("跟随系统"), L("浅色"), L("深色")});
    // The theme mode's numeric value is used as the item index, so the enum's order must match the
    // three items added just above: follow system, light, dark.
    themePopup->selectItem(static_cast<std::size_t>(AppearancePreferences::themeMode()));
    themePopup->setControlSize(ControlSize::regular);
    setWidthKeepingTitleWhole(*themePopup, 104);
    themePopup->onAction = action(&MainWindowController::changeThemeMode);
    for (const auto style : StatusBarIconPreference::allStyles) statusIconPopup->addItem(StatusBarIconPreference::title(style));
    // The style's numeric value selects the item, so allStyles must list the styles in enum order
    // starting at zero, the same order the items were added in.
    statusIconPopup->selectItem(static_cast<std::size_t>(StatusBarIconPreference::style()));
    statusIconPopup->setControlSize(ControlSize::regular);
    setWidthKeepingTitleWhole(*statusIconPopup, 164);
    statusIconPopup->onAction = action(&MainWindowController::changeStatusBarIconStyle);
    statusIconPreviewView->setImageScaling(ImageScaling::proportionallyUpOrDown);
    statusIconPreviewView->setFixedSize({28, 28});
    updateStatusIconPreview();

    // --- Window gestures -----------------------------------------------------------
    std::vector<std::shared_ptr<View>> gestureRows = {
        makeSettingRow("TitlebarTwoFingerBlue", L("手指拖动窗口"), "", gestureSwitch),
        makeSettingRow("cursorarrow.motionlines", L("鼠标拖动窗口"), "", mouseSwitch),
        makeSettingRow("rectangle.inset.filled", L("窗口边缘贴靠"), "", edgeSnapSwitch),
    };
    // 464 points, the same as the usage row and the Finder row, so all three line up inside the
    // 500-point first column.
    for (const auto& gestureRow : gestureRows) gestureRow->setFixedWidth(464);

    // Items are added in table order. position(storedTheme) must return the index in that same
    // order for the right item to be selected.
    for (std::size_t i = 0; i < windowDialThemeCount; ++i) {
        dialThemePopup->addItem(dialThemePopupTitle(windowDialThemeTable[i].theme));
    }
    const auto storedTheme = WindowDialThemePreference::stored();
    dialThemePopup->selectItem(position(storedTheme));
    setWidthKeepingTitleWhole(*dialThemePopup, 168);
    dialThemePopup->onAction = action(&MainWindowController::changeDialTheme);
    dialThemePreviewView->setTheme(storedTheme);
    dialThemePreviewView->setDisplayScale(dialPreviewDisplayScale);
    dialThemePreviewView->setFixedSize({80, 80});
    // The closure is kept by a view the controller owns, so a strong capture would create a
    // reference cycle. shared_from_this requires the controller to be held by a std::shared_ptr
    // while this runs.
    dialThemePreviewView->setOnThemeStep([weak = std::weak_ptr<MainWindowController>(
                                              std::static_pointer_cast<MainWindowController>(shared_from_this()))](int step) {
        if (auto self = weak.lock()) self->stepDialTheme(step);
    });
    // The row is given 80.0, matching the preview's 80-point square.
    auto dialRow = makeSettingRow("circle.grid.3x3.fill", L("表盘样式"), "",
                                  row({dialThemePreviewView, dialThemePopup}, 12), 80.0);

    auto twoFingerIcon = ImageView::make(bundleImage("TwoFingerSwipe", "png"));
    twoFingerIcon->setImageScaling(ImageScaling::proportionallyUpOrDown);
    auto usage = row({makeUsageItem(std::nullopt, twoFingerIcon, L("双指手势"), L("在标题栏使用双指上下或左右滑动")),
                      makeUsageItem(std::nullopt, MouseDragUsageIconView::make(), L("鼠标操作"),
                                    L("按住标题栏，拖入布局面板后松开"))},
                     16, StackAlignment::top);
    // fillEqually gives the two usage items equal widths within the 464 points.
    usage->setDistribution(StackDistribution::fillEqually);
    usage->setFixedWidth(464);
    // The gesture rows are stacked with 9-point spacing, then followed by the dial row and the
    // usage row inside one card.
    auto gesturesCard = makeCard(authorizationTitle("窗口手势控制"), {column(gestureRows, 9), dialRow, usage});

    // --- General settings ------------------------------------------------------------
    auto accessibilityIcon = makeSymbolView("shield.lefthalf.filled", L("辅助功能未授权"), 28);
    permissionDotView->setFixedSize({28, 28});
    setWidthKeepingTitleWhole(*permissionButton, 104);
    auto permissionControls = row({permissionDotView, permissionButton}, 8);
    permissionControls->setFixedWidth(28 + 8 + *permissionButton->sizeConstraints().width);
    // beforeControls is 24 here, twice the 12-point icon gap. The advice and Finder rows below use
    // the same doubling with 10 and 8.
    auto accessibilityRow = SettingRowView::make(accessibilityIcon, textColumn({permissionLabel}, 2), permissionControls,
                                                 {.afterIcon = 12, .beforeControls = 12 + 12}, 34);

    auto guideButton = makePushButton(L("查看截图"), ControlSize::regular);
    auto settingsButton = makePushButton(L("去设置"), ControlSize::regular);
    for (const auto& button : {guideButton, settingsButton}) setWidthKeepingTitleWhole(*button, 104);
    guideButton->onAction = action(&MainWindowController::showWindowSettingsGuide);
    settingsButton->onAction = action(&MainWindowController::openWindowSettings);
    auto adviceRow = SettingRowView::make(makeSymbolView("info.circle.fill", {}, 28),
                                          textColumn({makeLabel(L("建议关闭系统设置"), 15)}, 5),
                                          row({guideButton, settingsButton}, 8), {.afterIcon = 10, .beforeControls = 10 + 10},
                                          34);

    auto finderIcon = ImageView::make(finderToolbarLineIcon());
    finderIcon->setContentTintColor(Color::system(SystemColor::blue));
    finderIcon->setImageScaling(ImageScaling::proportionallyDown);
    finderIcon->setFixedSize({28, 28});
    // byLanguage picks between two literal strings rather than looking up a localization key as L
    // does.
    auto finderButton = makePushButton(byLanguage("启用 / 管理", "Enable / Manage"), ControlSize::regular);
    setWidthKeepingTitleWhole(*finderButton, 104);
    finderButton->onAction = action(&MainWindowController::openFinderExtensionSettings);
    auto finderRow = SettingRowView::make(
        finderIcon, textColumn({makeLabel(byLanguage("Finder 工具栏", "Finder Toolbar"), 15)}, 3), finderButton,
        {.afterIcon = 8, .beforeControls = 8 + 8}, 34);
    finderRow->setFixedWidth(464);

    auto generalRows = column({makeSettingRow("power", L("登录时自动启动"), "", launchSwitch),
                               makeSettingRow("menubar.rectangle", L("状态栏图标"), "",
                                              row({statusIconPreviewView, statusIconPopup}, 8)),
                               makeSettingRow("circle.lefthalf.filled", L("外观与框线颜色"), "",
                                              row({outlineColorWell, themePopup}, 8)),
                               accessibilityRow, adviceRow, finderRow},
                              6);
    // Rows are spaced 6 points apart by default. The accessibility and advice rows get 8 points
    // after them instead.
    generalRows->setCustomSpacing(8, *accessibilityRow);
    generalRows->setCustomSpacing(8, *adviceRow);
    // Every general row is stretched to the column's full width.
    for (const auto& generalRow : generalRows->arrangedSubviews()) generalRows->setFillsCrossAxis(*generalRow, true);
    auto generalCard = makeCard("", {generalRows});

    // --- Quick launch -------------------------------------------------------------------
    quickLaunchEditButton->setTitle(L("编辑"));
    // The edit button starts disabled when the page is built.
    quickLaunchEditButton->setEnabled(false);
    quickLaunchRenameButton->setTitle(L("重命名"));
    auto quickLaunchDeleteButton = Button::make(L("删除"));
    quickLaunchDeleteButton->onAction = action(&MainWindowController::deleteQuickEntry);
    auto addApplication = Button::make(std::string("+").append(L("应用")));
    addApplication->onAction = [weak = std::weak_ptr<MainWindowController>(
                                    std::static_pointer_cast<MainWindowController>(shared_from_this()))](Control& sender) {
        if (auto self = weak.lock()) self->addQuickApplication(static_cast<Button&>(sender));
    };
    auto addWebsite = Button::make(std::string("+").append(L("网页")));
    addWebsite->onAction = action(&MainWindowController::addQuickWebsite);
    auto addInformation = Button::make(std::string("+").append(L("信息")));
    addInformation->onAction = action(&MainWindowController::addQuickInformation);
    for (const auto& button : {quickLaunchEditButton, quickLaunchRenameButton, quickLaunchDeleteButton, addApplication,
                               addWebsite, addInformation}) {
        button->setBezelStyle(BezelStyle::push);
        button->setControlSize(ControlSize::small);
    }
    // The editing buttons at the left, the add buttons at the right edge;
    // where a language's words make both too wide for the card, the add
    // buttons go onto a line of their own, still at the right.
    auto editButtons = row({quickLaunchEditButton, quickLaunchRenameButton, quickLaunchDeleteButton}, 7);
    auto addButtons = row({addApplication, addWebsite, addInformation}, 7);
    auto quickLaunchBar = WrappingColumnsView::make(
        {{editButtons, editButtons->fittingSize().width}, {addButtons, addButtons->fittingSize().width}}, 7 + 7,
        StackAlignment::centerY, true);
    quickLaunchIconStrip->setWantsLayer(true);
    quickLaunchIconStrip->mutableLayer().cornerRadius = 10;
    quickLaunchIconStrip->mutableLayer().borderWidth = 1;
    quickLaunchIconStrip->mutableLayer().borderColor = Color::system(SystemColor::separator);
    // 444 points, which is the middle column's 480 less 36. The bar and the icon strip get the
    // same width.
    quickLaunchBar->setFixedWidth(480 - 36);
    quickLaunchIconStrip->setFixedWidth(480 - 36);
    auto quickLaunchCard = makeCard(
        L("快捷启动"),
        {quickLaunchBar, makeNote(L("选择图标后可编辑，拖动可排序。可将文件、文件夹直接拖入应用区。"), 12),
         quickLaunchIconStrip,
         makeSettingRow("cursorarrow.click", L("左键长按快捷启动"), L("按住鼠标左键 1 秒调出快捷启动面板"),
                        quickLaunchLongPressSwitch)},
        quickLaunchSwitch);

    // --- New-file types -------------------------------------------------------------------
    const auto selectedTypes = NewFilePreferences::selectedTypes();
    std::vector<std::shared_ptr<View>> typeBoxes;
    for (const auto type : allNewFileTypes) {
        // A type's box starts checked only if the type appears among the stored selected types.
        const bool on = std::find(selectedTypes.begin(), selectedTypes.end(), type) != selectedTypes.end();
        auto box = Button::makeCheckBox(dottedExtension(type), on);
        // Every box shares one handler, and the identifier carries the type's raw value so each
        // box can be told apart.
        box->setIdentifier(std::string(rawValue(type)));
        box->setControlSize(ControlSize::small);
        box->setFont(Font::systemFont(13));
        box->onAction = action(&MainWindowController::toggleNewFileType);
        professionalOnlyControls.push_back(box);
        typeBoxes.push_back(box);
    }
    auto finderExtensionButton = Button::make(byLanguage("启用 Finder 扩展", "Enable Finder Extension"));
    finderExtensionButton->setBordered(false);
    finderExtensionButton->setFont(Font::systemFont(13));
    finderExtensionButton->setContentTintColor(Color::system(SystemColor::blue));
    finderExtensionButton->setContentHuggingPriority(LayoutPriority::required, LayoutAxis::horizontal);
    finderExtensionButton->onAction = action(&MainWindowController::openFinderExtensionSettings);
    // The Finder extension button is passed as the card's extra control, next to the row of type
    // boxes.
    auto newFileCard = makeCard(L("新建文件类型"), {row(typeBoxes, 12)}, finderExtensionButton);

    // --- Window memory ----------------------------------------------------------------------
    layoutPopup->setControlSize(ControlSize::large);
    layoutPopup->setContentHuggingPriority(LayoutPriority::defaultLow, LayoutAxis::horizontal);
    auto restoreButton = makePushButton(L("恢复"), ControlSize::large);
    auto deleteLayoutButton = makePushButton(L("删除"), ControlSize::large);
    restoreButton->onAction = action(&MainWindowController::restoreLayout);
    deleteLayoutButton->onAction = action(&MainWindowController::deleteLayout);
    // Replaces any previous contents with these three controls.
    workspaceControls = {layoutPopup, restoreButton, deleteLayoutButton};
    auto memoryCard = makeCard(authorizationTitle("窗口记忆"),
                               {layoutPopup, row({View::make(), restoreButton, deleteLayoutButton}, 8),
                                makeNote(L("从菜单栏图标中保存当前工作区，在这里恢复或删除。"), 13)},
                               workspaceMemorySwitch);
    // Takes the card's first subview as its content stack. If that subview is not a StackView, the
    // controls keep their own widths.
    if (auto content = memoryCard->subviews().front(); auto stack = std::dynamic_pointer_cast<StackView>(content)) {
        for (const auto& view : stack->arrangedSubviews()) stack->setFillsCrossAxis(*view, true);
    }

    // --- Support row ----------------------------------------------------------------------------
    auto thanksButton = Button::make(L("感谢名单"));
    thanksButton->setBordered(false);
    thanksButton->setFont(Font::systemFont(15, FontWeight::semibold));
    thanksButton->setContentTintColor(Color::system(SystemColor::label));
    thanksButton->onAction = action(&MainWindowController::showSupporterRoster);
    auto supportRow = row({makeSupportActionCard(thanksButton)}, 12);
    supportRow->setDistribution(StackDistribution::fillEqually);

    // --- Selvane ----------------------------------------------------------------------------------
    constexpr double selvaneToggleWidth = 116;
    // Looked up once here. Each check box below is on only if its action or tool appears in these
    // lists.
    const auto enabledActions = SelvanePreferences::enabledActions();
    const auto enabledTools = SelvanePreferences::enabledTools();
    std::vector<std::shared_ptr<View>> toggles;
    for (const auto selvaneAction : allSelvaneActions) {
        const bool on = std::find(enabledActions.begin(), enabledActions.end(), selvaneAction) != enabledActions.end();
        auto box = Button::makeCheckBox(title(selvaneAction), on);
        box->setIdentifier(std::string(rawValue(selvaneAction)));
        box->setFont(Font::systemFont(13));
        box->setFixedWidth(selvaneToggleWidth);
        box->onAction = action(&MainWindowController::toggleSelvaneAction);
        // Keyed by action, so a later lookup finds the box for a given action. Assigning to the
        // same key replaces the earlier box.
        selvaneActionButtons[selvaneAction] = box;
        toggles.push_back(box);
    }
    for (const auto tool : allSelvaneTools) {
        const bool on = std::find(enabledTools.begin(), enabledTools.end(), tool) != enabledTools.end();
        auto box = Button::makeCheckBox(std::string(title(tool)), on);
        box->setIdentifier(std::string(rawValue(tool)));
        box->setFont(Font::systemFont(13));
        box->setFixedWidth(selvaneToggleWidth);
        box->onAction = action(&MainWindowController::toggleSelvaneTool);
        // Tools are appended after the actions in the same toggles list, so the grid shows all
        // actions first and then the tools.
        selvaneToolButtons[tool] = box;
        toggles.push_back(box);
    }
    // As many equal toggles side by side as the grid's width holds.
    constexpr double toggleGridWidth = 344 - 36;
    constexpr double toggleSpacing = 8;
    // Evaluated at compile time: (308 + 8) / (116 + 8) = 316 / 124 ≈ 2.55, which truncates to 2.
    // That gives two toggles per row.
    constexpr auto togglesPerRow =
        static_cast<std::size_t>((toggleGridWidth + toggleSpacing) / (selvaneToggleWidth + toggleSpacing));
    auto toggleGrid = GridView::make();
    for (std::size_t first = 0; first < toggles.size(); first += togglesPerRow) {
        // Each row holds exactly togglesPerRow slots. When the toggle count is not a multiple of
        // that, the last row's remaining slots stay null pointers.
        std::vector<std::shared_ptr<View>> cells(togglesPerRow);
        for (std::size_t i = 0; i < togglesPerRow && first + i < toggles.size(); ++i) cells[i] = toggles[first + i];
        toggleGrid->addRow(cells);
    }
    toggleGrid->setRowSpacing(7);
    toggleGrid->setColumnSpacing(toggleSpacing);
    // 308 points, the right column's 344 less 36. The same value is used for the long-press line
    // and the hint.
    toggleGrid->setFixedWidth(toggleGridWidth);

    auto longPressLine = SettingRowView::make(
        makeSymbolView("cursorarrow.click", {}, 20),
        textColumn({makeLabel(byLanguage("长按呼出控件", "Long-Press for Selvane"), 13)}, 0), selvaneLongPressSwitch,
        {.afterIcon = 8, .beforeControls = 8 + 8}, 0);
    longPressLine->setFixedWidth(308);
    longPressLine->setToolTip(byLanguage("按住鼠标左键 1 秒呼出 Selvane；开启后自动关闭快捷启动长按。",
                                         "Hold the left mouse button for 1 second to open Selvane. Enabling this "
                                         "turns off long-press Quick Launch."));

    auto setupGuide = makePushButton(byLanguage("开启引导", "Setup Guide"), ControlSize::small);
    setupGuide->onAction = action(&MainWindowController::showSelvaneTextStyleGuide);
    auto chromeNote = makeNote(byLanguage("基础读取无需 Chrome 开关；读取不到字体等信息时，可选增强读取。",
                                          "Basic reading needs no Chrome setting. Try enhanced reading if font "
                                          "details are unavailable."),
                               12);
    chromeNote->setCompressionResistancePriority(LayoutPriority::required, LayoutAxis::vertical);
    selvaneChromeStyleButton->setFont(Font::systemFont(12));
    selvaneChromeStyleButton->onAction = action(&MainWindowController::toggleSelvaneChromeStyle);
    // A missing key counts as off.
    selvaneChromeStyleButton->setState(defaults.storedBoolean("selvaneChromeStyleEnabled").value_or(false)
                                           ? ControlState::on
                                           : ControlState::off);
    selvaneChromeStyleButton->setToolTip(
        byLanguage("仅在基础读取无结果时尝试。此选项不会自动开启 Chrome 或系统权限，请查看开启引导。",
                   "Only used when basic reading returns no result. This option does not grant Chrome or system "
                   "permissions. See the setup guide."));
    auto textDetailsLine = row({makeLabel(byLanguage("文字信息", "Text Details"), 13), View::make(), setupGuide}, 8);
    auto textDetails = column({textDetailsLine, chromeNote, selvaneChromeStyleButton}, 5);
    // Only the title line and the note stretch to the column's width. The Chrome-style check box
    // keeps its own width.
    textDetails->setFillsCrossAxis(*textDetailsLine, true);
    textDetails->setFillsCrossAxis(*chromeNote, true);

    auto exclusionsButton = makePushButton(byLanguage("排除应用", "Excluded Apps"), ControlSize::small);
    exclusionsButton->setFont(Font::systemFont(13));
    // The lambda captures nothing. It opens the shared exclusions window, so it needs no reference
    // to this controller.
    exclusionsButton->onAction = [](Control&) { SelvaneExclusionsWindowController::shared().open(); };
    auto selvaneHint = makeNote(L("控件显示功能"), 13, 2);
    selvaneHint->setFixedWidth(308);
    auto selvaneCard = makeCard(authorizationTitle("Selvane"), {selvaneHint, toggleGrid, longPressLine, textDetails},
                                selvaneSwitch, exclusionsButton);

    // --- Columns -------------------------------------------------------------------------------------
    auto makeColumn = [](std::vector<std::shared_ptr<View>> cards) {
        auto stack = column(cards, 18);
        for (const auto& card : cards) stack->setFillsCrossAxis(*card, true);
        // Added after the loop, so this empty view is the last arranged subview and is not set to
        // fill the column's width.
        stack->addArrangedSubview(View::make());
        return stack;
    };
    // Column widths are 500, 480 and 344. Each is 36 points wider than the fixed widths its cards
    // use inside (464, 444 and 308).
    return WrappingColumnsView::make({{makeColumn({gesturesCard, generalCard}), 500},
                                      {makeColumn({newFileCard, quickLaunchCard}), 480},
                                      {makeColumn({selvaneCard, memoryCard, supportRow}), 344}});
}

}  // namespace tallowmere
