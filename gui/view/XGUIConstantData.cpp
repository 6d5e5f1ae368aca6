// Data: the shared view colours and the embedded image of each image member, transcribed as
// they stand. ARGB, alpha first.
#include "gui/view/XGUIConstant.h"

// Storage for the colours. A default juce::Colour is transparent black, 0x00000000, so anything
// painted with one before xsetColours runs is invisible rather than wrongly coloured. No
// definition here reads another, so their order carries no meaning.
juce::Colour XGUIConstant::C_objectSelectionBackgroundColour;
juce::Colour XGUIConstant::C_objectSelectionTopLevelTextColour;
juce::Colour XGUIConstant::C_objectSelectionCategoryTextColour;
juce::Colour XGUIConstant::C_objectSelectionTextColour;
juce::Colour XGUIConstant::C_objectSelectionTextDisabledColour;
juce::Colour XGUIConstant::C_objectSelectionTitleBackgroundColour;
juce::Colour XGUIConstant::C_objectSelectionDisabledBackgroundColour;
juce::Colour XGUIConstant::C_objectSelectionTitleTextColour;
juce::Colour XGUIConstant::C_propertyPanelBackgroundColour;
juce::Colour XGUIConstant::C_propertyPanelGroupBoxColour;
juce::Colour XGUIConstant::C_propertyPanelGroupTextColour;
juce::Colour XGUIConstant::C_propertyPanelTextColour;
juce::Colour XGUIConstant::C_propertyPanelTitleBackgroundColour;
juce::Colour XGUIConstant::C_propertyPanelDisabledBackgroundColour;
juce::Colour XGUIConstant::C_propertyPanelTitleTextColour;
juce::Colour XGUIConstant::C_editorColour;
juce::Colour XGUIConstant::C_dialogScreenBackgroundColour;
juce::Colour XGUIConstant::C_dialogScreenGroupBoxColour;
juce::Colour XGUIConstant::C_dialogScreenGroupTextColour;
juce::Colour XGUIConstant::C_dialogScreenTextColour;
juce::Colour XGUIConstant::C_dialogScreenLabelColour;
juce::Colour XGUIConstant::C_dialogEditorBackgroundColour;
juce::Colour XGUIConstant::C_dialogEditorDisabledBackgroundColour;
juce::Colour XGUIConstant::C_fieldEnabledColour;
juce::Colour XGUIConstant::C_fieldDisabledColour;
juce::Colour XGUIConstant::C_3rdPartyStartByteColour;
juce::Colour XGUIConstant::C_3rdPartyCheckSumColour;
juce::Colour XGUIConstant::C_3rdPartyDataColour;
juce::Colour XGUIConstant::C_componentDefaultBaseColour;
juce::Colour XGUIConstant::C_componentDefaultBodyColour;
juce::Colour XGUIConstant::C_componentDefaultTextColour;
juce::Colour XGUIConstant::C_componentDefaultBorderColour;
juce::Colour XGUIConstant::C_componentDefaultGradientSideColour;
juce::Colour XGUIConstant::C_controlOffLineColour;
juce::Colour XGUIConstant::C_controlEditingColour;
juce::Colour XGUIConstant::C_controlSelectedColour;
juce::Colour XGUIConstant::C_controlAllowDropColour;
juce::Colour XGUIConstant::C_controlMiniHasDataColour;
juce::Colour XGUIConstant::C_controlMiniNoDataColour;
juce::Colour XGUIConstant::C_controlToggleButtonCenterColour;
juce::Colour XGUIConstant::C_controlToggleButtonEdgeColour;
juce::Colour XGUIConstant::C_controlButtonOffCoverColour;
juce::Colour XGUIConstant::C_controlButtonPressedCoverColour;
juce::Colour XGUIConstant::C_controlButtonPressedCoverColour2x;
juce::Colour XGUIConstant::C_controlButtonPressedCoverColour4x;
juce::Colour XGUIConstant::C_componentMeterLedOnColour;
juce::Colour XGUIConstant::C_componentMeterLedOffColour;
juce::Colour XGUIConstant::C_componentMeterLedPeakColour;
juce::Colour XGUIConstant::C_systemModuleDefualtBaseColour;
juce::Colour XGUIConstant::C_deviceDefaultBaseColour;
juce::Colour XGUIConstant::C_deviceMappableBaseColour;
juce::Colour XGUIConstant::C_networkViewDeviceColour;
juce::Colour XGUIConstant::C_dspModuleDefaultBaseColour;
juce::Colour XGUIConstant::C_dspModuleDisabledBaseColour;
juce::Colour XGUIConstant::C_dspModuleBackgroundMessageColour;
juce::Colour XGUIConstant::C_ctlModuleDefaultBaseColour;
juce::Colour XGUIConstant::C_ctlModuleInputOutputBaseColour;
juce::Colour XGUIConstant::C_dspModulePhysicalIOCardColour;
juce::Colour XGUIConstant::C_dspModuleAnalogInputCardColour;
juce::Colour XGUIConstant::C_dspModuleAnalogOutputCardColour;
juce::Colour XGUIConstant::C_dspModuleLogicInputCardColour;
juce::Colour XGUIConstant::C_dspModuleLogicOutputCardColour;
juce::Colour XGUIConstant::C_dspModuleDanteCardColour;
juce::Colour XGUIConstant::C_dspModuleActionTriggerCardColour;
juce::Colour XGUIConstant::C_dspModuleAesEbuICardColour;
juce::Colour XGUIConstant::C_dspModuleUSBCardColour;
juce::Colour XGUIConstant::C_dspModuleSerialCardColour;
juce::Colour XGUIConstant::C_localIOColour;
juce::Colour XGUIConstant::C_networkIOColour;
juce::Colour XGUIConstant::C_systemIOColour;
juce::Colour XGUIConstant::C_physicalIOColour;
juce::Colour XGUIConstant::C_ctlIOColour;
juce::Colour XGUIConstant::C_ethernetIOColour;
juce::Colour XGUIConstant::C_danteConnectionIOColour;
juce::Colour XGUIConstant::C_danteViewConnectionDetailIOColour;
juce::Colour XGUIConstant::C_localIOConnectedColour;
juce::Colour XGUIConstant::C_networkIOConnectedColour;
juce::Colour XGUIConstant::C_systemIOConnectedColour;
juce::Colour XGUIConstant::C_physicalIOConnectedColour;
juce::Colour XGUIConstant::C_ethernetIOConnectedColour;
juce::Colour XGUIConstant::C_datneConnectionIOConnectedColour;
juce::Colour XGUIConstant::C_highlightedIOColour;
juce::Colour XGUIConstant::C_allowDropIOColour;
juce::Colour XGUIConstant::C_danteConnectionIOHighlightColour;
juce::Colour XGUIConstant::C_localLinkColour;
juce::Colour XGUIConstant::C_ctlLinkColour;
juce::Colour XGUIConstant::C_networkLinkColour;
juce::Colour XGUIConstant::C_systemLinkColour;
juce::Colour XGUIConstant::C_highlightedLinkColour;
juce::Colour XGUIConstant::C_danteConnectionLinkInProgressColour;
juce::Colour XGUIConstant::C_danteConnectionLinkColour;
juce::Colour XGUIConstant::C_danteOverviewDeviceColour;
juce::Colour XGUIConstant::C_danteOverviewIOColour;
juce::Colour XGUIConstant::C_danteOverviewIOHighlightColour;
juce::Colour XGUIConstant::C_danteOverviewNameBackgroundColour;
juce::Colour XGUIConstant::C_danteNameBackgroundColour;
juce::Colour XGUIConstant::C_danteIOLabelBackgroundColour;
juce::Colour XGUIConstant::C_danteIOLabelTextColour;
juce::Colour XGUIConstant::C_danteNameTextColour;

// The null start matters: the first XinitializeConstant calls xdeletePaths before it has created
// anything, and deleting null has no effect.
juce::Path* XGUIConstant::C_audioInputPath = nullptr;
juce::Path* XGUIConstant::C_audioOutputPath = nullptr;
juce::Path* XGUIConstant::C_audioInputOutputPath = nullptr;
juce::Path* XGUIConstant::C_logicInputPath = nullptr;
juce::Path* XGUIConstant::C_logicOutputPath = nullptr;
juce::Path* XGUIConstant::C_logicInputOutputPath = nullptr;
juce::Path* XGUIConstant::C_controlInputPath = nullptr;
juce::Path* XGUIConstant::C_controlOutputPath = nullptr;
juce::Path* XGUIConstant::C_controlInputOutputPath = nullptr;
juce::Path* XGUIConstant::C_numericInputPath = nullptr;
juce::Path* XGUIConstant::C_numericOutputPath = nullptr;
juce::Path* XGUIConstant::C_numericInputOutputPath = nullptr;
juce::Path* XGUIConstant::C_byteStreamInputPath = nullptr;
juce::Path* XGUIConstant::C_byteStreamOutputPath = nullptr;
juce::Path* XGUIConstant::C_byteStreamInputOutputPath = nullptr;
juce::Path* XGUIConstant::C_physicalInputPath = nullptr;
juce::Path* XGUIConstant::C_physicalOutputPath = nullptr;
juce::Path* XGUIConstant::C_danteDetailTransmitPath = nullptr;
juce::Path* XGUIConstant::C_danteDetailReceivePath = nullptr;
juce::Path* XGUIConstant::C_danteOverviewIOPath = nullptr;

// A default juce::Image is null and its isValid() is false. Loading a resource later replaces the
// handle, not the member, so the addresses held in C_imageSlots stay good for the whole run.
juce::Image XGUIConstant::C_interfaceOnImageData;
// Sizes start at 0 and are written only when an image turns out valid, so a picture that fails at
// the first start-up leaves 0 here.
int XGUIConstant::C_interfaceImageWidth = 0;
int XGUIConstant::C_interfaceImageHeight = 0;
juce::Image XGUIConstant::C_interfaceOffImageData;
juce::Image XGUIConstant::C_interfaceIOImageData;
int XGUIConstant::C_interfaceIOImageWidth = 0;
int XGUIConstant::C_interfaceIOImageHeight = 0;
juce::Image XGUIConstant::C_rs232IOImageData;
int XGUIConstant::C_rs232IOImageWidth = 0;
int XGUIConstant::C_rs232IOImageHeight = 0;
juce::Image XGUIConstant::C_rs485IOImageData;
int XGUIConstant::C_rs485IOImageWidth = 0;
int XGUIConstant::C_rs485IOImageHeight = 0;
juce::Image XGUIConstant::C_potIOImageData;
int XGUIConstant::C_potIOImageWidth = 0;
int XGUIConstant::C_potIOImageHeight = 0;
juce::Image XGUIConstant::C_usbIOImageData;
int XGUIConstant::C_usbIOImageWidth = 0;
int XGUIConstant::C_usbIOImageHeight = 0;
juce::Image XGUIConstant::C_deviceBusyImageData;
int XGUIConstant::C_deviceBusyImageWidth = 0;
int XGUIConstant::C_deviceBusyImageHeight = 0;
juce::Image XGUIConstant::C_readyIconImageData;
int XGUIConstant::C_readyIconImageWidth = 0;
int XGUIConstant::C_readyIconImageHeight = 0;
juce::Image XGUIConstant::C_deviceMuteImageData;
int XGUIConstant::C_deviceMuteImageWidth = 0;
int XGUIConstant::C_deviceMuteImageHeight = 0;
juce::Image XGUIConstant::C_deviceClockOKImageData;
int XGUIConstant::C_deviceClockOKImageWidth = 0;
int XGUIConstant::C_deviceClockOKImageHeight = 0;
juce::Image XGUIConstant::C_deviceClockErrorImageData;
int XGUIConstant::C_deviceClockErrorImageWidth = 0;
int XGUIConstant::C_deviceClockErrorImageHeight = 0;
juce::Image XGUIConstant::C_lockImageData;
int XGUIConstant::C_lockImageWidth = 0;
int XGUIConstant::C_lockImageHeight = 0;
juce::Image XGUIConstant::C_unlockImageData;
int XGUIConstant::C_unlockImageWidth = 0;
int XGUIConstant::C_unlockImageHeight = 0;
juce::Image XGUIConstant::C_warningIconImageData;
int XGUIConstant::C_warningIconImageWidth = 0;
int XGUIConstant::C_warningIconImageHeight = 0;
juce::Image XGUIConstant::C_errorIconImageData;
int XGUIConstant::C_errorIconImageWidth = 0;
int XGUIConstant::C_errorIconImageHeight = 0;
juce::Image XGUIConstant::C_heatInfoIconImageData;
int XGUIConstant::C_heatInfoIconImageWidth = 0;
int XGUIConstant::C_heatInfoIconImageHeight = 0;
juce::Image XGUIConstant::C_heatWarningIconImageData;
int XGUIConstant::C_heatWarningIconImageWidth = 0;
int XGUIConstant::C_heatWarningIconImageHeight = 0;
juce::Image XGUIConstant::C_heatErrorIconImageData;
int XGUIConstant::C_heatErrorIconImageWidth = 0;
int XGUIConstant::C_heatErrorIconImageHeight = 0;
juce::Image XGUIConstant::C_danteIconImageData;
int XGUIConstant::C_danteIconImageWidth = 0;
int XGUIConstant::C_danteIconImageHeight = 0;
juce::Image XGUIConstant::C_danteErrorIconImageData;
int XGUIConstant::C_danteErrorIconImageWidth = 0;
int XGUIConstant::C_danteErrorIconImageHeight = 0;
// The last three images have no size integers; their table rows carry null pointers in those
// places.
juce::Image XGUIConstant::C_editorTileImageData;
juce::Image XGUIConstant::C_editorTileBlackImageData;
juce::Image XGUIConstant::C_customStopCursorImageData;
// XinitializeConstant deletes the old cursor before making a new one, so this has to begin as null
// and not undefined.
juce::MouseCursor* XGUIConstant::C_customStopCursorPtr = nullptr;

// Assigns fixed values and reads no other state, so it can run again at any time with the same
// result. XreleaseConstant does not undo it. Equal colours are written out separately for each
// member, so changing one leaves its lookalikes unchanged.
void XGUIConstant::xsetColours()
{
    // Reading a literal: 0xffbfc6cd is alpha 0xff (opaque), red 0xbf = 191, green 0xc6 = 198 and
    // blue 0xcd = 205. The property panel and the dialog screen use the same background; change
    // all three to keep them matching.
    C_objectSelectionBackgroundColour = juce::Colour(0xffbfc6cdu);
    C_objectSelectionTopLevelTextColour = juce::Colour(0xff262626u);
    // Same value as the top level text, so colour alone does not separate the two levels.
    C_objectSelectionCategoryTextColour = juce::Colour(0xff262626u);
    C_objectSelectionTextColour = juce::Colour(0xff323232u);
    // Darker than the normal text (18 against 50 per channel), not paler.
    C_objectSelectionTextDisabledColour = juce::Colour(0xff121212u);
    C_objectSelectionTitleBackgroundColour = juce::Colour(0xff828282u);
    // Alpha 0x99 is 153 of 255, or 60 % black. Over the background 0xffbfc6cd it leaves 40 % of
    // each channel, about (76, 79, 82).
    C_objectSelectionDisabledBackgroundColour = juce::Colour(0x99000000u);
    C_objectSelectionTitleTextColour = juce::Colour(0xffd2d2d2u);
    C_propertyPanelBackgroundColour = juce::Colour(0xffbfc6cdu);
    // The dialog group box further down has this same light grey, 221 per channel.
    C_propertyPanelGroupBoxColour = juce::Colour(0xffddddddu);
    // Differs from the dialog's group text, which is the lighter 0x5d5d5d.
    C_propertyPanelGroupTextColour = juce::Colour(0xff323232u);
    C_propertyPanelTextColour = juce::Colour(0xff4d4d4du);
    C_propertyPanelTitleBackgroundColour = juce::Colour(0xff828282u);
    // The same 60 % black as in the object selection, so both dim by an equal amount.
    C_propertyPanelDisabledBackgroundColour = juce::Colour(0x99000000u);
    C_propertyPanelTitleTextColour = juce::Colour(0xffd2d2d2u);
    C_editorColour = juce::Colour(0xffeaeaeau);
    C_dialogScreenBackgroundColour = juce::Colour(0xffbfc6cdu);
    C_dialogScreenGroupBoxColour = juce::Colour(0xffddddddu);
    C_dialogScreenGroupTextColour = juce::Colour(0xff5d5d5du);
    C_dialogScreenTextColour = juce::Colour(0xff323232u);
    C_dialogScreenLabelColour = juce::Colour(0xff494949u);
    C_dialogEditorBackgroundColour = juce::Colour(0xffeeeeeeu);
    // Alpha 0xff: this grey hides what is below it, so text has to be drawn after it.
    C_dialogEditorDisabledBackgroundColour = juce::Colour(0xff9a9a9au);
    C_fieldEnabledColour = juce::Colour(0xffedededu);
    // 170 per channel against 237 for an enabled field; both are opaque, so the order of drawing
    // background and text matters for each.
    C_fieldDisabledColour = juce::Colour(0xffaaaaaau);
    C_3rdPartyStartByteColour = juce::Colour(0xff87a7ffu);
    // The start byte colour with red and green lowered by 0x50 each: 0x87 to 0x37 and 0xa7 to
    // 0x57. Blue stays at 0xff.
    C_3rdPartyCheckSumColour = juce::Colour(0xff3757ffu);
    C_3rdPartyDataColour = juce::Colour(0xff37ffffu);
    // Alpha 0, so filling with it changes no pixel and the parent shows through. The body colour
    // on the next line is opaque black instead.
    C_componentDefaultBaseColour = juce::Colour(0x00000000u);
    C_componentDefaultBodyColour = juce::Colour(0xff000000u);
    C_componentDefaultTextColour = juce::Colour(0xffffffffu);
    C_componentDefaultBorderColour = juce::Colour(0xff2f4f4fu);
    C_componentDefaultGradientSideColour = juce::Colour(0xff000000u);
    // Alpha 0xb2 is 178 of 255, about 70 %. White at that strength over black gives 178 per
    // channel.
    C_controlOffLineColour = juce::Colour(0xb2ffffffu);
    // Also alpha 0: painting it as a cover leaves the control looking as it did.
    C_controlEditingColour = juce::Colour(0x00000000u);
    // Alpha 0x4c is 76 of 255, about 30 %, so the orange tints a selected control and its content
    // stays readable.
    C_controlSelectedColour = juce::Colour(0x4cffa500u);
    // About 70 % green, strong enough to stand out over the control below it.
    C_controlAllowDropColour = juce::Colour(0xb2008000u);
    // The same green as the drop colour at alpha 0x80, about 50 %, so the two differ in strength
    // and not in hue.
    C_controlMiniHasDataColour = juce::Colour(0x80008000u);
    // Pink at about 30 %, weaker than the green used when there is data.
    C_controlMiniNoDataColour = juce::Colour(0x4cffc0cbu);
    C_controlToggleButtonCenterColour = juce::Colour(0xffff0000u);
    // The centre's pure red darkened from 255 to 99, with green and blue still 0.
    C_controlToggleButtonEdgeColour = juce::Colour(0xff630000u);
    // Black at about 50 % halves what is below it: a channel of 200 becomes about 100.
    C_controlButtonOffCoverColour = juce::Colour(0x80000000u);
    // Three separate covers: pink at 40 % here, then red at about 30 % (0x4c) and red at about 50
    // % (0x80). The strength does not rise steadily from the first to the last.
    C_controlButtonPressedCoverColour = juce::Colour(0x66ffc0cbu);
    C_controlButtonPressedCoverColour2x = juce::Colour(0x4cff0000u);
    C_controlButtonPressedCoverColour4x = juce::Colour(0x80ff0000u);
    // The three meter colours are opaque, so a lit or peak segment painted over an unlit one
    // replaces it completely and no mixing occurs.
    C_componentMeterLedOnColour = juce::Colour(0xff00a0dcu);
    C_componentMeterLedOffColour = juce::Colour(0xff003232u);
    C_componentMeterLedPeakColour = juce::Colour(0xffff0000u);
    C_systemModuleDefualtBaseColour = juce::Colour(0xff808080u);
    C_deviceDefaultBaseColour = juce::Colour(0xffc0c0c0u);
    // 32 steps darker per channel than the default device colour, 160 against 192.
    C_deviceMappableBaseColour = juce::Colour(0xffa0a0a0u);
    // C_danteOverviewDeviceColour below has the same value; change both if devices are to match in
    // the two places.
    C_networkViewDeviceColour = juce::Colour(0xff57578eu);
    C_dspModuleDefaultBaseColour = juce::Colour(0xff555555u);
    // Dark red at about 70 %, where the default base is opaque grey. Used as the only fill it lets
    // about 30 % of the background through.
    C_dspModuleDisabledBaseColour = juce::Colour(0xb25a0a0au);
    C_dspModuleBackgroundMessageColour = juce::Colour(0xff808080u);
    C_ctlModuleDefaultBaseColour = juce::Colour(0xff8a8a8au);
    C_ctlModuleInputOutputBaseColour = juce::Colour(0xffa0a0ffu);
    // The card colours are all opaque. Several coincide with each other or with colours set above,
    // so a card's kind can't be worked out from its colour.
    C_dspModulePhysicalIOCardColour = juce::Colour(0xff6060ffu);
    C_dspModuleAnalogInputCardColour = juce::Colour(0xff60a060u);
    C_dspModuleAnalogOutputCardColour = juce::Colour(0xff8273ffu);
    C_dspModuleLogicInputCardColour = juce::Colour(0xffe0a050u);
    C_dspModuleLogicOutputCardColour = juce::Colour(0xffd06a3eu);
    C_dspModuleDanteCardColour = juce::Colour(0xffc0c0ffu);
    // Identical to the Dante card colour on the line before.
    C_dspModuleActionTriggerCardColour = juce::Colour(0xffc0c0ffu);
    // Mid grey, the same as C_systemModuleDefualtBaseColour and
    // C_dspModuleBackgroundMessageColour.
    C_dspModuleAesEbuICardColour = juce::Colour(0xff808080u);
    // Equal to C_deviceDefaultBaseColour.
    C_dspModuleUSBCardColour = juce::Colour(0xffc0c0c0u);
    C_dspModuleSerialCardColour = juce::Colour(0xffe4cd05u);
    // Alpha 0x66 is 102 of 255, or 40 %, for unconnected points. Over white this pink becomes
    // about (255, 230, 234). The ctl and ethernet points use the same value, so these three kinds
    // need their shape or place to tell them apart.
    C_localIOColour = juce::Colour(0x66ffc0cbu);
    C_networkIOColour = juce::Colour(0x66202020u);
    C_systemIOColour = juce::Colour(0x662020a0u);
    C_physicalIOColour = juce::Colour(0x66009000u);
    C_ctlIOColour = juce::Colour(0x66ffc0cbu);
    C_ethernetIOColour = juce::Colour(0x66ffc0cbu);
    C_danteConnectionIOColour = juce::Colour(0x66ffa500u);
    // A pale blue at the same 40 %, while the other Dante point colour above is orange.
    C_danteViewConnectionDetailIOColour = juce::Colour(0x6684a0e8u);
    // Alpha rises to 0xff and the pink keeps its channels, so connecting a point makes it look
    // solid without changing its hue.
    C_localIOConnectedColour = juce::Colour(0xffffc0cbu);
    C_networkIOConnectedColour = juce::Colour(0xff202020u);
    C_systemIOConnectedColour = juce::Colour(0xff2020a0u);
    C_physicalIOConnectedColour = juce::Colour(0xff009000u);
    C_ethernetIOConnectedColour = juce::Colour(0xffffc0cbu);
    // Green (74, 180, 54), where the unconnected point is orange: this kind changes hue when it is
    // connected.
    C_datneConnectionIOConnectedColour = juce::Colour(0xff4ab436u);
    C_highlightedIOColour = juce::Colour(0xffc6802fu);
    // Opaque red, while C_controlAllowDropColour marks the same state on controls in translucent
    // green.
    C_allowDropIOColour = juce::Colour(0xffff0000u);
    C_danteConnectionIOHighlightColour = juce::Colour(0xff1187d4u);
    // Local and ctl links share this dark blue, which is unrelated to the pink of their points.
    C_localLinkColour = juce::Colour(0xff00008bu);
    C_ctlLinkColour = juce::Colour(0xff00008bu);
    // Network and system links repeat the channels of their connected points, 0x202020 and
    // 0x2020a0, so line and end points look like one piece. Change them together.
    C_networkLinkColour = juce::Colour(0xff202020u);
    C_systemLinkColour = juce::Colour(0xff2020a0u);
    // The orange of C_controlSelectedColour and C_danteConnectionIOColour, here fully opaque.
    C_highlightedLinkColour = juce::Colour(0xffffa500u);
    // Red at 40 % while a link is in progress; the finished link on the next line is opaque green,
    // so both hue and strength change.
    C_danteConnectionLinkInProgressColour = juce::Colour(0x66ff0000u);
    C_danteConnectionLinkColour = juce::Colour(0xff00ff00u);
    C_danteOverviewDeviceColour = juce::Colour(0xff57578eu);
    C_danteOverviewIOColour = juce::Colour(0xff000000u);
    // Pairs with the opaque black of the normal overview point; being opaque too, it covers that
    // point fully when drawn in the same place.
    C_danteOverviewIOHighlightColour = juce::Colour(0xff008000u);
    // Darker than C_danteNameBackgroundColour on the next line, 64 against 96 per channel.
    C_danteOverviewNameBackgroundColour = juce::Colour(0xff404040u);
    C_danteNameBackgroundColour = juce::Colour(0xff606060u);
    C_danteIOLabelBackgroundColour = juce::Colour(0xff999999u);
    // White, as is the name text below; both rely on the mid or dark greys set above for contrast,
    // so lightening those backgrounds makes the text hard to read.
    C_danteIOLabelTextColour = juce::Colour(0xffffffffu);
    C_danteNameTextColour = juce::Colour(0xffffffffu);
}

// Each row stands alone, so rows may be reordered freely, but every image member needs one or it
// stays null. The resource name need not resemble the member: PleaseWait_png fills
// C_deviceBusyImageData and ClockWarningIcon_png fills C_deviceClockErrorImageData. The two size
// pointers are given together or are both null, as in four rows. The StopCursor_png row must
// remain, since the cursor is made from its image after the loop. The table holds only addresses,
// so it is complete before any image object is constructed.
const XGUIConstant::XImageSlot XGUIConstant::C_imageSlots[] = {
    { "NetworkPortOn_png", &C_interfaceOnImageData, &C_interfaceImageWidth, &C_interfaceImageHeight },
    { "NetworkPortOff_png", &C_interfaceOffImageData, nullptr, nullptr },
    { "NetworkInterface_png", &C_interfaceIOImageData, &C_interfaceIOImageWidth, &C_interfaceIOImageHeight },
    { "RS232_png", &C_rs232IOImageData, &C_rs232IOImageWidth, &C_rs232IOImageHeight },
    { "RS485_png", &C_rs485IOImageData, &C_rs485IOImageWidth, &C_rs485IOImageHeight },
    { "Pot_png", &C_potIOImageData, &C_potIOImageWidth, &C_potIOImageHeight },
    { "Usb_png", &C_usbIOImageData, &C_usbIOImageWidth, &C_usbIOImageHeight },
    { "PleaseWait_png", &C_deviceBusyImageData, &C_deviceBusyImageWidth, &C_deviceBusyImageHeight },
    { "ReadyIcon_png", &C_readyIconImageData, &C_readyIconImageWidth, &C_readyIconImageHeight },
    { "MuteIcon_png", &C_deviceMuteImageData, &C_deviceMuteImageWidth, &C_deviceMuteImageHeight },
    { "ClockOkIcon_png", &C_deviceClockOKImageData, &C_deviceClockOKImageWidth, &C_deviceClockOKImageHeight },
    { "ClockWarningIcon_png", &C_deviceClockErrorImageData, &C_deviceClockErrorImageWidth, &C_deviceClockErrorImageHeight },
    { "LockIcon_png", &C_lockImageData, &C_lockImageWidth, &C_lockImageHeight },
    { "UnlockIcon_png", &C_unlockImageData, &C_unlockImageWidth, &C_unlockImageHeight },
    { "WarningIcon_png", &C_warningIconImageData, &C_warningIconImageWidth, &C_warningIconImageHeight },
    { "ErrorIcon_png", &C_errorIconImageData, &C_errorIconImageWidth, &C_errorIconImageHeight },
    { "HeatInfoIcon_png", &C_heatInfoIconImageData, &C_heatInfoIconImageWidth, &C_heatInfoIconImageHeight },
    { "HeatWarningIcon_png", &C_heatWarningIconImageData, &C_heatWarningIconImageWidth, &C_heatWarningIconImageHeight },
    { "HeatErrorIcon_png", &C_heatErrorIconImageData, &C_heatErrorIconImageWidth, &C_heatErrorIconImageHeight },
    { "DanteIcon_png", &C_danteIconImageData, &C_danteIconImageWidth, &C_danteIconImageHeight },
    { "DanteErrorIcon_png", &C_danteErrorIconImageData, &C_danteErrorIconImageWidth, &C_danteErrorIconImageHeight },
    { "Tile_png", &C_editorTileImageData, nullptr, nullptr },
    { "TransparentTileBlack_png", &C_editorTileBlackImageData, nullptr, nullptr },
    { "StopCursor_png", &C_customStopCursorImageData, nullptr, nullptr },
};

// Total bytes divided by the bytes of one row, so adding or removing a row needs no change here.
// With four 8-byte pointers per row that is 24 * 32 / 32 = 24. It has to come after the table,
// where the array's length is known, and the cast matches the int index of the loops that use it.
const int XGUIConstant::C_imageSlotCount = (int) (sizeof(C_imageSlots) / sizeof(C_imageSlots[0]));
