/*
 * Keeps five buttons and three pop-up items in step with the options of the DSP model and turns a
 * click or item into a request to the card's listeners. xreadFlags copies the model's state into
 * the shown flags and sets the height the buttons need; initialisation and refresh call it first,
 * then add or remove the buttons, and resized stacks those shown. Nothing is opened here: xrequest
 * passes on the action with the object it concerns, which is the card itself or, for the panels
 * button, the chosen control device model.
 */
#include "gui/network/XKaltorDSPDeviceGUIComponent.h"

#include "core/XLabelText.h"
#include "core/XTooltips.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "object/XKaltorDeviceDefinition.h"

namespace
{
// Button texts (labels) and tooltips; the tooltips are also the texts of items 56 to 58.
constexpr int C_webText = 718, C_schedulerText = 719, C_controllerText = 720, C_canText = 867, C_panelsText = 825,
              C_editPanelText = 826;
constexpr int C_webTip = 34, C_schedulerTip = 35, C_controllerTip = 36, C_canTip = 206;
} // namespace

// Empty by default, in which case xopenAssociatedPanel shows the menu itself.
XKaltorDSPDeviceGUIComponent::XMenuPresenter XKaltorDSPDeviceGUIComponent::C_panelMenuPresenter;

XKaltorDSPDeviceGUIComponent::~XKaltorDSPDeviceGUIComponent()
{
    for (auto& [button, shown] : xbuttons())
        button->removeListener(this);
}

// The order matters: the text table in XobjectInitialize and the saved flags in
// XobtainDataFromModel are matched to it by position. The pointers lead to the card's own members,
// so reading a flag through them gives its current value.
std::array<std::pair<juce::TextButton*, bool*>, 5> XKaltorDSPDeviceGUIComponent::xbuttons()
{
    return { { { &webButton, &webShown },
             { &schedulerButton, &schedulerShown },
             { &controllerButton, &controllerShown },
             { &canButton, &canShown },
             { &panelsButton, &panelsShown } } };
}

bool XKaltorDSPDeviceGUIComponent::xreadFlags()
{
    // With any other model the flags and the button height stay as they were.
    auto* dsp = dynamic_cast<XKaltorDSPDevice*>(model);
    if (dsp == nullptr)
        return false;
    auto* definition = dynamic_cast<XKaltorDeviceDefinition*>(dsp->definition);
    webShown = dsp->webOption;
    schedulerShown = dsp->scheduleOption;
    controllerShown = dsp->controllerOption;
    // The CAN button depends on the device definition, the same for every device of that
    // definition, while the first three flags are options of the single device.
    canShown = definition != nullptr && definition->can;
    // Both lists must have entries, because xopenAssociatedPanel pairs device and id by index.
    panelsShown = !dsp->XgetAssociatedControlDeviceIDList().isEmpty() && !dsp->XgetAssociatedControlDeviceList().isEmpty();
    int shown = 0;
    for (auto& [button, flag] : xbuttons())
        shown += *flag ? 1 : 0;
    // Three shown buttons, for example, reserve 3 * 20 = 60.
    buttonAreaHeight = C_buttonHeight * shown;
    return true;
}

void XKaltorDSPDeviceGUIComponent::XobjectInitialize()
{
    // Comes before the base's initialisation, so that buttonAreaHeight is already set when the
    // base runs.
    xreadFlags();
    // One row per entry of xbuttons, in the same order. The panels button shares the controller's
    // tooltip.
    const std::pair<int, int> texts[] = { { C_webText, C_webTip },
                                          { C_schedulerText, C_schedulerTip },
                                          { C_controllerText, C_controllerTip },
                                          { C_canText, C_canTip },
                                          { C_panelsText, C_controllerTip } };
    int i = 0;
    for (auto& [button, shown] : xbuttons())
    {
        button->removeListener(this); // registered once, however often the card is initialised
        button->addListener(this);
        button->setButtonText(XLabelText::XgetText(texts[i].first));
        button->setColour(juce::TextButton::buttonColourId, XGUIConstant::C_propertyPanelBackgroundColour);
        button->setTooltip(XTooltips::XgetTooltip(texts[i].second));
        // A button that is not shown is fully configured but not made a child; a later refresh
        // then only has to add it.
        if (*shown)
            addAndMakeVisible(button);
        ++i;
    }
    XKaltorDeviceGUIComponent::XobjectInitialize();
}

void XKaltorDSPDeviceGUIComponent::XobtainDataFromModel()
{
    // Saved before xreadFlags overwrites the flags; the order must be that of xbuttons.
    const bool before[] = { webShown, schedulerShown, controllerShown, canShown, panelsShown };
    if (!xreadFlags())
    {
        XKaltorDeviceGUIComponent::XobtainDataFromModel();
        return;
    }
    bool changed = false;
    int i = 0;
    for (auto& [button, shown] : xbuttons())
    {
        changed = changed || before[i++] != *shown;
        if (*shown)
            addAndMakeVisible(button);
        else if (button->getParentComponent() == this)
            removeChildComponent(button);
    }
    XKaltorDeviceGUIComponent::XobtainDataFromModel();
    // An explicit call, because a change of flags need not change the card's size, and without a
    // size change the toolkit would not lay it out again. A newly added button would then keep
    // empty bounds. One button replacing another leaves the height the same but still moves them.
    if (changed)
        resized();
}

void XKaltorDSPDeviceGUIComponent::resized()
{
    XKaltorDeviceGUIComponent::resized();
    const int x = (getWidth() - C_buttonWidth) / 2; // truncates toward zero, as a narrow card needs
    // Leaves 12 free at the bottom. On a card 200 high showing only controller and web, y starts
    // at 188: the controller button takes 168 to 188 and the web button 148 to 168.
    int y = getHeight() - 12;
    // From bottom to top, an order of its own that differs from xbuttons. A hidden button uses no
    // room, so the others close up.
    for (auto* button : { &controllerButton, &schedulerButton, &canButton, &webButton, &panelsButton })
    {
        const bool shown = button == &controllerButton ? controllerShown
                           : button == &schedulerButton ? schedulerShown
                           : button == &canButton       ? canShown
                           : button == &webButton       ? webShown
                                                        : panelsShown;
        if (!shown)
            continue;
        y -= C_buttonHeight;
        button->setBounds(x, y, C_buttonWidth, C_buttonHeight);
    }
}

bool XKaltorDSPDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (menu != nullptr && dynamic_cast<XKaltorDSPDevice*>(model) != nullptr)
    {
        bool any = false;
        // Only three of the five buttons have a pop-up item; the CAN controller and the panels are
        // reached by their buttons alone. The separator follows only if at least one item was
        // added.
        for (auto [id, shown, tip] : { std::tuple<int, bool, int>(C_menuWebInterface, webShown, C_webTip),
                                       { C_menuScheduler, schedulerShown, C_schedulerTip },
                                       { C_menuController, controllerShown, C_controllerTip } })
            if (shown)
            {
                menu->addItem(id, XTooltips::XgetTooltip(tip));
                any = true;
            }
        if (any)
            menu->addSeparator();
    }
    return XKaltorDeviceGUIComponent::XpreparePopup(menu);
}

void XKaltorDSPDeviceGUIComponent::XperformPopupAction(int itemID)
{
    // The three items send the same actions as their buttons; other ids go on to the family card.
    switch (itemID)
    {
        case C_menuWebInterface:
            xrequest(this, XGUI_ACTION_OPEN_WEB_SERVER);
            return;
        case C_menuScheduler:
            xrequest(this, XGUI_ACTION_OPEN_SCHEDULER);
            return;
        case C_menuController:
            xrequest(this, XGUI_ACTION_OPEN_CONTROLLER_DESIGN);
            return;
        default:
            XKaltorDeviceGUIComponent::XperformPopupAction(itemID);
    }
}

void XKaltorDSPDeviceGUIComponent::xrequest(XBaseObject* object, DormekGUIAction action)
{
    // The callback holds the object and action by value and does not use the card itself.
    xcallListenersChecked([object, action](XGUIComponentListener& l) { l.XguiComponentSpecialActionRequestHandler(object, action); });
}

void XKaltorDSPDeviceGUIComponent::buttonClicked(juce::Button* button)
{
    if (button == &webButton)
        xrequest(this, XGUI_ACTION_OPEN_WEB_SERVER);
    else if (button == &schedulerButton)
        xrequest(this, XGUI_ACTION_OPEN_SCHEDULER);
    else if (button == &controllerButton)
        xrequest(this, XGUI_ACTION_OPEN_CONTROLLER_DESIGN);
    else if (button == &canButton)
        xrequest(this, XGUI_ACTION_OPEN_CAN_CONTROLLER);
    else if (button == &panelsButton && panelsShown)
        xopenAssociatedPanel();
}

// Offers the associated panels in a menu and requests the chosen one to be opened. The menu can
// stay open while the project changes, so the card, the model and the chosen device are each
// checked again afterwards.
void XKaltorDSPDeviceGUIComponent::xopenAssociatedPanel()
{
    auto* dsp = dynamic_cast<XKaltorDSPDevice*>(model);
    if (dsp == nullptr)
        return;
    // Copies taken before the menu opens, so the chosen number still refers to the entries that
    // were offered even if the model's lists change meanwhile.
    const auto devices = dsp->XgetAssociatedControlDeviceList();
    const auto ids = dsp->XgetAssociatedControlDeviceIDList();
    if (devices.isEmpty())
        return;
    juce::PopupMenu menu;
    // Ids start at 1 because 0 means dismissed. An entry that is no control device gets no item
    // but keeps its number, so chosen - 1 is always the index in both lists.
    for (int i = 0; i < devices.size(); ++i)
        if (auto* control = dynamic_cast<XKaltorControlDevice*>(devices.getUnchecked(i)))
            menu.addItem(i + 1, XLabelText::XgetText(C_editPanelText) + control->name);

    // The menu runs a nested loop on the message thread; the card may be gone when it returns.
    const juce::Component::SafePointer<juce::Component> alive(this);
    const int chosen = C_panelMenuPresenter ? C_panelMenuPresenter(menu) : menu.show();
    if (alive == nullptr || chosen < 1 || chosen > devices.size() || chosen > ids.size())
        return;
    // A panel deleted while the menu was open is no longer in the processor's list.
    auto* chosenDevice = devices.getUnchecked(chosen - 1);
    // The model is read anew, and the chosen pointer is only compared with the current list until
    // it is found there; casting it earlier could touch a destroyed device.
    dsp = dynamic_cast<XKaltorDSPDevice*>(model);
    if (dsp == nullptr || !dsp->XgetAssociatedControlDeviceList().contains(chosenDevice))
        return;
    // The id at the same index decides the action: 0xFFFF opens the panel as part of the
    // processor, any other id as a control device of its own.
    if (auto* control = dynamic_cast<XKaltorControlDevice*>(chosenDevice))
        xrequest(static_cast<XComponent*>(control), ids.getUnchecked(chosen - 1) == C_embeddedPanelID ? XGUI_ACTION_OPEN_CONTROL_DEVICE_UNDER_DSP
                                                                          : XGUI_ACTION_OPEN_CONTROL_DEVICE);
}
