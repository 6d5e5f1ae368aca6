/*
 * Declares one program-wide set of drawing resources as static members, reached through the class
 * name without an object. Colours are held by value, paths and the cursor through owning raw
 * pointers, and images as juce::Image handles with separate integers for most sizes.
 * XGUIConstantData.cpp defines the storage, the colour values and the image table;
 * XGUIConstant.cpp creates and frees the rest. The private table links each resource name to the
 * members it fills, so loading and resetting follow the same rows.
 */
#pragma once
// The colours, point shapes, images and the stop cursor that views, editors, tiles and dialogs
// share, so every view of a kind looks the same and each image is decoded once. All members exist
// from program start empty (transparent colours, null paths, images and cursor, sizes 0);
// XinitializeConstant gives them their values at start-up and XreleaseConstant frees the paths,
// images and cursor at shutdown. Message thread only: written at start-up, read by painting.

#include <juce_gui_basics/juce_gui_basics.h>

// Adding a member takes more than a declaration here. Each needs a definition in
// XGUIConstantData.cpp; a colour also needs a line in xsetColours, an image a row in C_imageSlots,
// and a path both a creation in XinitializeConstant and an entry in xdeletePaths.
class XGUIConstant
{
public:
    // Deleted because all state is static; an object would hold nothing.
    XGUIConstant() = delete;

    /** Builds the paths, sets the colours, decodes the embedded images (a name the resources do
        not hold leaves its image null and its size 0) and makes the stop cursor. Once, at start-up. */
    static void XinitializeConstant();
    /** Deletes the paths and the cursor and resets every image to null (the panel's shutdown). */
    static void XreleaseConstant();

    // Colours (see XGUIConstantData.cpp for the values).
    static juce::Colour C_objectSelectionBackgroundColour;
    static juce::Colour C_objectSelectionTopLevelTextColour;
    static juce::Colour C_objectSelectionCategoryTextColour;
    static juce::Colour C_objectSelectionTextColour;
    static juce::Colour C_objectSelectionTextDisabledColour;
    static juce::Colour C_objectSelectionTitleBackgroundColour;
    // Translucent, unlike C_objectSelectionBackgroundColour: drawn over a finished view it dims
    // the content, while filling with it alone would let whatever lies beneath show through.
    static juce::Colour C_objectSelectionDisabledBackgroundColour;
    static juce::Colour C_objectSelectionTitleTextColour;
    static juce::Colour C_propertyPanelBackgroundColour;
    static juce::Colour C_propertyPanelGroupBoxColour;
    static juce::Colour C_propertyPanelGroupTextColour;
    static juce::Colour C_propertyPanelTextColour;
    static juce::Colour C_propertyPanelTitleBackgroundColour;
    static juce::Colour C_propertyPanelDisabledBackgroundColour;
    static juce::Colour C_propertyPanelTitleTextColour;
    static juce::Colour C_editorColour;
    static juce::Colour C_dialogScreenBackgroundColour;
    static juce::Colour C_dialogScreenGroupBoxColour;
    static juce::Colour C_dialogScreenGroupTextColour;
    static juce::Colour C_dialogScreenTextColour;
    static juce::Colour C_dialogScreenLabelColour;
    static juce::Colour C_dialogEditorBackgroundColour;
    // Opaque, unlike the disabled backgrounds of the object selection and property panel, so it
    // replaces the normal background instead of dimming it.
    static juce::Colour C_dialogEditorDisabledBackgroundColour;
    static juce::Colour C_fieldEnabledColour;
    static juce::Colour C_fieldDisabledColour;
    static juce::Colour C_3rdPartyStartByteColour;
    static juce::Colour C_3rdPartyCheckSumColour;
    static juce::Colour C_3rdPartyDataColour;
    // Fully transparent even after XinitializeConstant, so its value can't tell whether the
    // colours have been set. The same holds for C_controlEditingColour.
    static juce::Colour C_componentDefaultBaseColour;
    static juce::Colour C_componentDefaultBodyColour;
    static juce::Colour C_componentDefaultTextColour;
    static juce::Colour C_componentDefaultBorderColour;
    static juce::Colour C_componentDefaultGradientSideColour;
    static juce::Colour C_controlOffLineColour;
    static juce::Colour C_controlEditingColour;
    static juce::Colour C_controlSelectedColour;
    static juce::Colour C_controlAllowDropColour;
    static juce::Colour C_controlMiniHasDataColour;
    static juce::Colour C_controlMiniNoDataColour;
    static juce::Colour C_controlToggleButtonCenterColour;
    static juce::Colour C_controlToggleButtonEdgeColour;
    static juce::Colour C_controlButtonOffCoverColour;
    static juce::Colour C_controlButtonPressedCoverColour;
    // Set independently of C_controlButtonPressedCoverColour: nothing computes one pressed cover
    // from another, so a change to one has to be carried to the others by hand.
    static juce::Colour C_controlButtonPressedCoverColour2x;
    static juce::Colour C_controlButtonPressedCoverColour4x;
    static juce::Colour C_componentMeterLedOnColour;
    static juce::Colour C_componentMeterLedOffColour;
    static juce::Colour C_componentMeterLedPeakColour;
    static juce::Colour C_systemModuleDefualtBaseColour;
    static juce::Colour C_deviceDefaultBaseColour;
    static juce::Colour C_deviceMappableBaseColour;
    static juce::Colour C_networkViewDeviceColour;
    static juce::Colour C_dspModuleDefaultBaseColour;
    static juce::Colour C_dspModuleDisabledBaseColour;
    static juce::Colour C_dspModuleBackgroundMessageColour;
    static juce::Colour C_ctlModuleDefaultBaseColour;
    static juce::Colour C_ctlModuleInputOutputBaseColour;
    static juce::Colour C_dspModulePhysicalIOCardColour;
    static juce::Colour C_dspModuleAnalogInputCardColour;
    static juce::Colour C_dspModuleAnalogOutputCardColour;
    static juce::Colour C_dspModuleLogicInputCardColour;
    static juce::Colour C_dspModuleLogicOutputCardColour;
    static juce::Colour C_dspModuleDanteCardColour;
    static juce::Colour C_dspModuleActionTriggerCardColour;
    static juce::Colour C_dspModuleAesEbuICardColour;
    static juce::Colour C_dspModuleUSBCardColour;
    static juce::Colour C_dspModuleSerialCardColour;
    // The point colours from here to C_danteViewConnectionDetailIOColour are translucent, and the
    // connected ones further down are opaque.
    static juce::Colour C_localIOColour;
    static juce::Colour C_networkIOColour;
    static juce::Colour C_systemIOColour;
    static juce::Colour C_physicalIOColour;
    static juce::Colour C_ctlIOColour;
    static juce::Colour C_ethernetIOColour;
    static juce::Colour C_danteConnectionIOColour;
    static juce::Colour C_danteViewConnectionDetailIOColour;
    // For local, network, system, physical and ethernet points the connected colour is the
    // unconnected one with full alpha. Keep red, green and blue equal in both when changing
    // either. C_ctlIOColour has no connected counterpart.
    static juce::Colour C_localIOConnectedColour;
    static juce::Colour C_networkIOConnectedColour;
    static juce::Colour C_systemIOConnectedColour;
    static juce::Colour C_physicalIOConnectedColour;
    static juce::Colour C_ethernetIOConnectedColour;
    // Breaks the pattern of its neighbours: it has a different hue from C_danteConnectionIOColour,
    // not just a higher alpha.
    static juce::Colour C_datneConnectionIOConnectedColour;
    static juce::Colour C_highlightedIOColour;
    static juce::Colour C_allowDropIOColour;
    static juce::Colour C_danteConnectionIOHighlightColour;
    static juce::Colour C_localLinkColour;
    static juce::Colour C_ctlLinkColour;
    static juce::Colour C_networkLinkColour;
    static juce::Colour C_systemLinkColour;
    static juce::Colour C_highlightedLinkColour;
    static juce::Colour C_danteConnectionLinkInProgressColour;
    static juce::Colour C_danteConnectionLinkColour;
    static juce::Colour C_danteOverviewDeviceColour;
    static juce::Colour C_danteOverviewIOColour;
    static juce::Colour C_danteOverviewIOHighlightColour;
    static juce::Colour C_danteOverviewNameBackgroundColour;
    static juce::Colour C_danteNameBackgroundColour;
    static juce::Colour C_danteIOLabelBackgroundColour;
    static juce::Colour C_danteIOLabelTextColour;
    static juce::Colour C_danteNameTextColour;

    // Point shapes: owned here, null before XinitializeConstant and after XreleaseConstant.
    static juce::Path* C_audioInputPath;
    // Code that draws with these pointers must not delete them or keep a copy past
    // XreleaseConstant, since only the member is set to null and a copy would dangle.
    static juce::Path* C_audioOutputPath;
    static juce::Path* C_audioInputOutputPath;
    static juce::Path* C_logicInputPath;
    static juce::Path* C_logicOutputPath;
    static juce::Path* C_logicInputOutputPath;
    static juce::Path* C_controlInputPath;
    static juce::Path* C_controlOutputPath;
    // A diamond 10 units high, while the control input and output ellipses are 8 high, so code
    // that places points can't assume one height for a kind.
    static juce::Path* C_controlInputOutputPath;
    static juce::Path* C_numericInputPath;
    static juce::Path* C_numericOutputPath;
    static juce::Path* C_numericInputOutputPath;
    // The three byte stream shapes and the two physical ones have the same 15 by 8 outline but are
    // five separate objects. Changing one path leaves the others as they are.
    static juce::Path* C_byteStreamInputPath;
    static juce::Path* C_byteStreamOutputPath;
    static juce::Path* C_byteStreamInputOutputPath;
    static juce::Path* C_physicalInputPath;
    static juce::Path* C_physicalOutputPath;
    // An arrow 12 wide and 20 high with its tip at the bottom, (6, 20).
    static juce::Path* C_danteDetailTransmitPath;
    // An arrow 20 wide and 12 high with its tip at the left, (0, 6), so its width and height are
    // those of the transmit arrow swapped.
    static juce::Path* C_danteDetailReceivePath;
    // Its coordinates already contain an offset, with the tip at (257, 50); drawing it needs a
    // different translation from the shapes that begin at the origin.
    static juce::Path* C_danteOverviewIOPath;

    // Images and, for most, their width and height (0 while the image is null).
    static juce::Image C_interfaceOnImageData;
    // Width and height are taken from C_interfaceOnImageData only.
    static int C_interfaceImageWidth;
    static int C_interfaceImageHeight;
    // Has no size members of its own. If its picture differs in size from the "on" picture,
    // C_interfaceImageWidth and C_interfaceImageHeight won't show it.
    static juce::Image C_interfaceOffImageData;
    static juce::Image C_interfaceIOImageData;
    static int C_interfaceIOImageWidth;
    static int C_interfaceIOImageHeight;
    static juce::Image C_rs232IOImageData;
    static int C_rs232IOImageWidth;
    static int C_rs232IOImageHeight;
    static juce::Image C_rs485IOImageData;
    static int C_rs485IOImageWidth;
    static int C_rs485IOImageHeight;
    static juce::Image C_potIOImageData;
    static int C_potIOImageWidth;
    static int C_potIOImageHeight;
    static juce::Image C_usbIOImageData;
    static int C_usbIOImageWidth;
    static int C_usbIOImageHeight;
    static juce::Image C_deviceBusyImageData;
    static int C_deviceBusyImageWidth;
    static int C_deviceBusyImageHeight;
    static juce::Image C_readyIconImageData;
    static int C_readyIconImageWidth;
    static int C_readyIconImageHeight;
    static juce::Image C_deviceMuteImageData;
    static int C_deviceMuteImageWidth;
    static int C_deviceMuteImageHeight;
    static juce::Image C_deviceClockOKImageData;
    static int C_deviceClockOKImageWidth;
    static int C_deviceClockOKImageHeight;
    static juce::Image C_deviceClockErrorImageData;
    static int C_deviceClockErrorImageWidth;
    static int C_deviceClockErrorImageHeight;
    static juce::Image C_lockImageData;
    static int C_lockImageWidth;
    static int C_lockImageHeight;
    static juce::Image C_unlockImageData;
    static int C_unlockImageWidth;
    static int C_unlockImageHeight;
    static juce::Image C_warningIconImageData;
    static int C_warningIconImageWidth;
    static int C_warningIconImageHeight;
    static juce::Image C_errorIconImageData;
    static int C_errorIconImageWidth;
    static int C_errorIconImageHeight;
    static juce::Image C_heatInfoIconImageData;
    static int C_heatInfoIconImageWidth;
    static int C_heatInfoIconImageHeight;
    static juce::Image C_heatWarningIconImageData;
    static int C_heatWarningIconImageWidth;
    static int C_heatWarningIconImageHeight;
    static juce::Image C_heatErrorIconImageData;
    static int C_heatErrorIconImageWidth;
    static int C_heatErrorIconImageHeight;
    static juce::Image C_danteIconImageData;
    static int C_danteIconImageWidth;
    static int C_danteIconImageHeight;
    static juce::Image C_danteErrorIconImageData;
    static int C_danteErrorIconImageWidth;
    static int C_danteErrorIconImageHeight;
    // No size is stored for the two tile images; ask the image itself, which reports 0 by 0 while
    // null.
    static juce::Image C_editorTileImageData;
    static juce::Image C_editorTileBlackImageData;
    // Source picture for C_customStopCursorPtr. If it can't be loaded, the cursor is still
    // created, as the default juce::MouseCursor.
    static juce::Image C_customStopCursorImageData;

    /** The stop cursor (hot spot 10, 10); owned here. */
    static juce::MouseCursor* C_customStopCursorPtr;

private:
    // One row of the image table: which resource to decode and which static members receive the
    // result. The pointers refer to those members and own nothing.
    struct XImageSlot
    {
        // Passed as it stands to XObjectDefinitionLibrary::XgetEmbeddedResource.
        const char* resourceName;
        // Must not be null: loading and resetting both write through it without a check.
        juce::Image* image;
        int* width;  // null for images without size members
        // Null exactly when width is null. The code tests width alone and then writes both.
        int* height;
    };
    // Declared without a length, so sizeof can't be applied to it outside the file that defines
    // it.
    static const XImageSlot C_imageSlots[];
    // Carries the table's length to the loops in XGUIConstant.cpp, which see only the incomplete
    // array type.
    static const int C_imageSlotCount;
    /** Sets the colours to their values (data table). */
    static void xsetColours();
    // Deletes every path and sets its pointer to null. Run before building as well as at release,
    // so it must cope with pointers that are already null.
    static void xdeletePaths();
};
