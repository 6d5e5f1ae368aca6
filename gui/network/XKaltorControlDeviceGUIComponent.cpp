/*
 * Builds and carries out the pop-ups of the two panel-type cards, and reads, stores and paints the
 * wall controller's logo. XpreparePopup fills the candidate lists while it builds the menu, and
 * XperformPopupAction turns the chosen id back into an index into those lists, so an id has
 * meaning only for the menu built last. For the logo, an edited file name goes through
 * xreadLogoFile into the model's logoData and logoName, and paint draws from logoData alone. The
 * overrides do their own part and leave the rest to the card base or the model.
 */
#include "gui/network/XKaltorControlDeviceGUIComponent.h"
#include "BinaryData.h"
#include <cstring>
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XJPEGImage.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "core/XWallPanelLogo.h"
#include "gui/network/XNVDeviceTileActions.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectContainer.h"
#include "model/device/XKaltorControlDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "model/device/XPlavoDevice.h"
#include "object/XObjectDefinition.h"
#include "object/XPropertyDataList.h"

namespace
{
constexpr int C_mapMenuText = 246, C_physicalDevicesText = 827, C_associateText = 828;
constexpr int C_fileNotFoundMessage = 80, C_fileTooLargeMessage = 81, C_imageTooLargeMessage = 476;
/** Where the logo starts below the top, and the margin kept at the bottom. */
constexpr int C_logoTop = 18;
/** Below this card width the logo starts 15 in and is clipped 15 before the right edge. */
constexpr int C_fullLogoWidth = 143;
constexpr int C_fullLogoHeight = 149;
// Equals the centred start at C_fullLogoWidth, (143 - 112) / 2 = 15, so the logo does not jump
// sideways when a resize crosses that width.
constexpr int C_narrowMargin = 15;

// Every mode except control counts as editing; in control mode the mapping, association and export
// items are left out.
bool xinEditMode(const XGUIComponent& view)
{
    return view.XgetGUIOperatingMode() != XGUI_CONTROL_MODE;
}

bool xsuperUser()
{
    // Initialises the settings on first use, so superUser is not read before they are set up.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    return XSystemSetting::C_Singleton.superUser;
}
} // namespace

const juce::String XKaltorControlDeviceGUIComponent::C_exportText = "Export Universal Control Panel";
const juce::String XPlavoDeviceGUIComponent::C_defaultLogoName = "defaultLogo.png";
const juce::String XPlavoDeviceGUIComponent::C_unsupportedFormatMessage = "Image file format not supported (PNG or JPEG only): ";

// ------------------------------------------------------------------------------------------------
// Kaltor control card

bool XKaltorControlDeviceGUIComponent::xcollectAssociationCandidates()
{
    // Clearing comes before the early returns, so a card without model or project keeps no
    // candidates from an earlier menu.
    xclearAssociationCandidates();
    if (model == nullptr)
        return false;
    auto* project = XProjectContainer::XfindAbove(*model);
    if (project == nullptr)
        return false;
    // Looks at the project's direct children only. Their order here fixes the item ids: the first
    // DSP device found becomes 2000001, the second 2000002.
    for (auto* child : project->XgetChildren())
        if (auto* dsp = dynamic_cast<XKaltorDSPDevice*>(child))
            xaddAssociationCandidate(dsp);
    return !associationCandidates.isEmpty();
}

bool XKaltorControlDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (menu == nullptr)
        return true;
    auto* device = XgetDevice();
    if (xinEditMode(*this) && device != nullptr && device->XisSupportConfigMapping())
    {
        juce::PopupMenu devices;
        const bool found = xaddMappingItems(devices);
        const bool associated = xcollectAssociationCandidates();
        juce::PopupMenu associations;
        for (int j = 0; j < associationCandidates.size(); ++j)
        {
            // Cannot be null here: the list was refilled just above with DSP devices only, and
            // nothing has run since that could destroy one.
            auto* dsp = dynamic_cast<XKaltorDSPDevice*>(associationCandidates.getUnchecked(j));
            const juce::String model = dsp->definition != nullptr ? dsp->definition->name : juce::String();
            associations.addItem(C_menuFirstAssociationCandidate + j, dsp->name + " (" + model + ")", true,
                                 dsp->XgetAssociatedControlDeviceList().contains(device));
        }
        // Three shapes of menu. Without a DSP device in the project the mapping list is shown
        // directly, even if it holds just the disabled "No Device Available." item; with both
        // kinds they become two submenus of one; with DSP devices but no network device the
        // mapping list is dropped.
        if (!associated)
            menu->addSubMenu(XLabelText::XgetText(C_mapMenuText), devices);
        else if (found)
        {
            juce::PopupMenu both;
            both.addSubMenu(XLabelText::XgetText(C_physicalDevicesText), devices);
            both.addSubMenu(XLabelText::XgetText(C_associateText), associations);
            menu->addSubMenu(XLabelText::XgetText(C_mapMenuText), both);
        }
        else
            menu->addSubMenu(XLabelText::XgetText(C_associateText), associations);
        menu->addSeparator();
    }
    // Separate from the mapping block, so a model that cannot be mapped still offers the export.
    if (xinEditMode(*this) && xsuperUser())
    {
        menu->addItem(C_menuExport, C_exportText);
        menu->addSeparator();
    }
    return XDeviceGUIComponent::XpreparePopup(menu);
}

void XKaltorControlDeviceGUIComponent::XperformPopupAction(int itemID)
{
    // Must be tested before xperformMappingAction, which claims every id from 1000001 up and would
    // take an association id for a mapping candidate. Example: 2000003 gives j = 2, the third DSP
    // device.
    if (itemID >= C_menuFirstAssociationCandidate)
    {
        const int j = itemID - C_menuFirstAssociationCandidate;
        auto* device = XgetDevice();
        if (device == nullptr || !juce::isPositiveAndBelow(j, associationCandidates.size()))
            return;
        // Null once the DSP device has been destroyed since the menu was built.
        auto* dsp = dynamic_cast<XKaltorDSPDevice*>(associationCandidates.getUnchecked(j));
        if (dsp == nullptr)
            return;
        // Asks the DSP device again instead of relying on the tick in the menu, so the choice
        // toggles the association as it stands now.
        if (dsp->XgetAssociatedControlDeviceList().contains(device))
            dsp->XremoveAssoicatedControlDevice(device);
        else
            dsp->XaddAssociatedControlDevice(device);
        repaint();
        return;
    }
    if (xperformMappingAction(itemID))
        return;
    if (itemID == C_menuExport)
    {
        xexportDesign();
        return;
    }
    XDeviceGUIComponent::XperformPopupAction(itemID);
}

void XKaltorControlDeviceGUIComponent::xexportDesign()
{
    if (dynamic_cast<XKaltorControlDevice*>(model) == nullptr)
        return;
    // The card is alive when the answer comes (the chooser checks); its model may have gone.
    XNVDeviceTileActions::XexportDesign(
        this,
        [this](const juce::File& file)
        {
            auto* design = dynamic_cast<XKaltorControlDevice*>(model);
            return design != nullptr && design->XexportUniversalControlDesign(file);
        },
        "*.xml");
}

// ------------------------------------------------------------------------------------------------
// Wall-controller card

bool XPlavoDeviceGUIComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (menu == nullptr)
        return true;
    auto* device = XgetDevice();
    if (xinEditMode(*this) && device != nullptr && device->XisSupportConfigMapping())
    {
        juce::PopupMenu devices;
        // The result is not needed: with no device found, the submenu still appears with its
        // disabled item.
        xaddMappingItems(devices);
        menu->addSubMenu(XLabelText::XgetText(C_mapMenuText), devices);
        menu->addSeparator();
    }
    return XDeviceGUIComponent::XpreparePopup(menu);
}

void XPlavoDeviceGUIComponent::XperformPopupAction(int itemID)
{
    if (!xperformMappingAction(itemID))
        XDeviceGUIComponent::XperformPopupAction(itemID);
}

bool XPlavoDeviceGUIComponent::XloadPropertyAttributes(XPropertyDataList& list, bool editing, bool editable)
{
    if (model == nullptr)
        return true;
    // A refusal by the model ends the sheet here, without the logo row.
    if (!model->XloadPropertyAttributes(list, editing, editable))
        return false;
    // The flag passed with the row is false only when the sheet is being edited and is also
    // editable.
    if (auto* plavo = dynamic_cast<XPlavoDevice*>(model))
        list.XaddPropertyData(C_logoProperty, !(editing && editable), juce::var(plavo->logoName));
    return true;
}

juce::String XPlavoDeviceGUIComponent::xreadLogoFile(const juce::String& name, juce::MemoryBlock& bitmap)
{
    // A relative name becomes the empty File and is reported as not found, so a name never depends
    // on the current working directory.
    const juce::File file = juce::File::isAbsolutePath(name) ? juce::File(name) : juce::File();
    if (name.isEmpty() || file == juce::File() || !file.existsAsFile())
        return XLiteral::XgetText(C_fileNotFoundMessage) + name;
    const juce::int64 size = file.getSize();
    // A file of exactly 2097152 bytes still passes; one byte more is refused, before any memory is
    // reserved for it.
    if (size > C_maxLogoFileSize)
        return XLiteral::XgetText(C_fileTooLargeMessage) + juce::String(size);

    // At most the size checked above is read, even when the file grows meanwhile.
    juce::MemoryBlock bytes((size_t) size);
    juce::FileInputStream in(file);
    const juce::int64 read = in.openedOk() ? XUtility::XreadFully(in, bytes.getData(), size) : 0;
    // Shrinks the block to what was really read, so a short read leaves no unread tail for the
    // decoder; a negative result counts as nothing read.
    bytes.setSize((size_t) juce::jmax((juce::int64) 0, read));

    // A GIF has no reader made for outside data here: it is refused rather than taken as no picture.
    if (bytes.getSize() >= 4 && std::memcmp(bytes.getData(), "GIF8", 4) == 0)
        return C_unsupportedFormatMessage + name;
    // PNG and JPEG through the readers of outside images, the header checked against the logo's
    // size first; a file that is no picture gives the all-background logo.
    juce::Image image;
    if (XJPEGImage::XdecodePicture(bytes.getData(), bytes.getSize(), C_logoSide, C_logoSide, image)
        == DORMEK_IMAGE_TOO_LARGE)
        return XLiteral::XgetText(C_imageTooLargeMessage) + juce::String(C_logoSide) + " X " + juce::String(C_logoSide);
    XWallPanelLogo::XfromImage(image, bitmap);
    return {};
}

bool XPlavoDeviceGUIComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (model == nullptr)
        return false;
    // The model gets every edit first; only what it does not take can reach the logo branch.
    if (model->XupdatePropertyAttributes(id, value))
        return true;
    auto* plavo = dynamic_cast<XPlavoDevice*>(model);
    if (id != C_logoProperty || plavo == nullptr)
        return false;

    const juce::String name = value.toString();
    // Clearing the name here is what lets the block further down load the default logo. An empty
    // name while none is stored goes to the other branch and is answered with the file-not-found
    // warning.
    if (name.isEmpty() && plavo->logoName.isNotEmpty())
    {
        plavo->logoData.reset();
        plavo->logoName.clear();
    }
    else
    {
        juce::MemoryBlock bitmap;
        const juce::String error = xreadLogoFile(name, bitmap);
        if (error.isNotEmpty())
        {
            XMessageBox::XshowWarningMessage(error);
            return false;
        }
        // Reached only after a successful read: the picture is built in a local block, so a failed
        // file leaves the old logo and its name untouched.
        plavo->logoData = std::move(bitmap);
        plavo->logoName = name;
    }
    if (plavo->logoName.isEmpty())
    {
        int size = 0;
        // If the resource is not found, the model is left with an empty name and no bitmap, and
        // paint then draws no logo.
        if (const char* data = BinaryData::getNamedResource("PLAVO_INIT_LOGO_png", size))
        {
            XUtility::XloadPNGImageDataToBitmap(data, size, plavo->logoData, C_logoSide, C_logoSide);
            plavo->logoName = C_defaultLogoName;
        }
    }
    plavo->XpropagateParentModifiedState(true);
    repaint();
    return true;
}

void XPlavoDeviceGUIComponent::paint(juce::Graphics& g)
{
    XDeviceGUIComponent::paint(g);
    auto* plavo = dynamic_cast<XPlavoDevice*>(model);
    // With no bitmap, not even the background box is drawn; a bitmap of the wrong size gets the
    // box but no pixels.
    if (plavo == nullptr || plavo->logoData.isEmpty())
        return;
    const int W = getWidth(), H = getHeight();
    const bool wide = W >= C_fullLogoWidth;
    // A card 200 wide starts the logo at (200 - 112) / 2 = 44 with the full 112 columns; one 100
    // wide starts it at 15 and leaves 100 - 30 = 70.
    const int x0 = wide ? (W - C_logoSide) / 2 : C_narrowMargin;
    const int boxWidth = wide ? C_logoSide : W - 2 * C_narrowMargin;
    // The 36 is C_logoTop kept free above and below. A card 148 high gives 148 - 36 = 112, the
    // full side, so both cases agree at the limit; one 70 high leaves 34 rows.
    const int boxHeight = H >= C_fullLogoHeight ? C_logoSide : H - 36;
    g.setColour(baseColour);
    g.fillRect(x0, C_logoTop, boxWidth, boxHeight);

    // A bitmap of another size (a damaged design file) is drawn as none: only whole rows are read.
    if (plavo->logoData.getSize() != (size_t) XPlavoDevice::C_logoDataSize)
        return;
    const auto* bits = static_cast<const unsigned char*>(plavo->logoData.getData());
    // 112 / 8 = 14 bytes a row, and 14 * 112 rows make the 1568 bytes checked above.
    constexpr int rowBytes = C_logoSide / 8;
    // Each set bit is one dark pixel; a run of them in a row is filled as one rectangle.
    juce::RectangleList<int> dark;
    // Stops at the same bottom margin as the box: at height 70 the last row is r = 33, since 33 +
    // 18 = 51 is still below 52.
    for (int r = 0; r < C_logoSide && r + C_logoTop < H - C_logoTop; ++r)
    {
        int runStart = -1;
        const int columns = juce::jlimit(0, C_logoSide, W - 2 * x0);
        // Goes one step past the last column; that step counts as unset and so closes a run that
        // reaches the right edge.
        for (int c = 0; c <= columns; ++c)
        {
            // The column test must come first: at c = 112 the byte index would already belong to
            // the next row, or lie past the end of the bitmap in the last one. The highest bit is
            // the leftmost pixel, so column 10 is bit 0x20 of byte 1.
            const bool set = c < columns && (bits[r * rowBytes + c / 8] & (0x80 >> (c % 8))) != 0;
            if (set && runStart < 0)
                runStart = c;
            else if (!set && runStart >= 0)
            {
                // Runs never overlap, so the cheaper add without merging is enough.
                dark.addWithoutMerging({ x0 + runStart, r + C_logoTop, c - runStart, 1 });
                runStart = -1;
            }
        }
    }
    g.setColour(juce::Colours::black);
    g.fillRectList(dark);
}
