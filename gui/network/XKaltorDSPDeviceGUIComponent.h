#pragma once
// The project cards of the Kaltor DSP and Dalmirante DSP processors: the family card with its whole
// pop-up, plus up to five buttons under the ports that ask the design editor to open the project
// parts the processor hosts (web interface, scheduler, controller design, CAN bus controller and
// the associated touch panels). The model's options decide which buttons show; the card follows
// changes of them at each refresh. Message thread only.

#include <array>
#include <functional>

#include "gui/network/XBrivantaDeviceGUIComponent.h"
#include "gui/view/XGUIComponentListener.h"

/** The family card under the Kaltor name; never made by the object factory itself. */
class XKaltorDeviceGUIComponent : public XBrivantaDeviceGUIComponent
{
public:
    explicit XKaltorDeviceGUIComponent(XComponent* model) : XBrivantaDeviceGUIComponent(model) {}
    ~XKaltorDeviceGUIComponent() override = default;
};

class XKaltorDSPDeviceGUIComponent : public XKaltorDeviceGUIComponent, public juce::Button::Listener
{
public:
    // Pop-up items that lead the card's pop-up.
    static constexpr int C_menuWebInterface = 56;
    static constexpr int C_menuScheduler = 57;
    static constexpr int C_menuController = 58;
    /** Size of a button, and the room each shown button adds under the ports. */
    static constexpr int C_buttonWidth = 90;
    static constexpr int C_buttonHeight = 20;
    /** Entry of the associated-device IDs that stands for the processor's own embedded panel. */
    static constexpr juce::uint16 C_embeddedPanelID = 0xFFFF;

    /** Shows the associated-panels menu and waits for the chosen item (0: dismissed). The toolkit's
        synchronous menu unless a test put another in its place. */
    using XMenuPresenter = std::function<int(juce::PopupMenu&)>;
    static XMenuPresenter C_panelMenuPresenter;

    /** The card base and the five buttons (not yet configured nor shown). */
    explicit XKaltorDSPDeviceGUIComponent(XComponent* model) : XKaltorDeviceGUIComponent(model) {}
    ~XKaltorDSPDeviceGUIComponent() override;

    /** Reads the flags, configures and shows the buttons, then the card base's initialisation. */
    void XobjectInitialize() override;
    /** Items 56 to 58 as the options say, then the family pop-up; true. */
    bool XpreparePopup(juce::PopupMenu* menu) override;
    void XperformPopupAction(int itemID) override;
    /** Reads the flags again, shows or removes the buttons, then the card base's refresh; lays the
        card out again when a flag changed. */
    void XobtainDataFromModel() override;
    /** The card base's layout, then the shown buttons stacked upward from the bottom. */
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    juce::TextButton webButton, schedulerButton, controllerButton, canButton, panelsButton;
    bool webShown = false, schedulerShown = false, controllerShown = false, canShown = false, panelsShown = false;

private:
    /** Reads the five flags from the model; false when the model is no Kaltor DSP device. */
    bool xreadFlags();
    /** The buttons in the order they are configured and shown, with their flags. */
    std::array<std::pair<juce::TextButton*, bool*>, 5> xbuttons();
    void xrequest(XBaseObject* object, DormekGUIAction action);
    void xopenAssociatedPanel();

    JUCE_DECLARE_NON_COPYABLE(XKaltorDSPDeviceGUIComponent)
};

/** The Kaltor DSP card under the Dalmirante name. */
class XDalmiranteDSPDeviceGUIComponent : public XKaltorDSPDeviceGUIComponent
{
public:
    explicit XDalmiranteDSPDeviceGUIComponent(XComponent* model) : XKaltorDSPDeviceGUIComponent(model) {}
    ~XDalmiranteDSPDeviceGUIComponent() override = default;
};
