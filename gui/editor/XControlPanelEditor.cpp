/*
 * Runs the editor of a control panel page: it switches the page's views between editing and live
 * control, paints the background, and turns drops into new model objects. A drop goes from
 * itemDropped to one of three handlers by the kind of its payload; each brackets its work with
 * xbeginDrop and xendDrop. New objects pass through xplaceOrDelete to
 * XdropOrPasteComponentToContainer, which fits them into the page or refuses them, and a refused
 * object is deleted. Whether the page's parent supports Kaltor elements decides most refusals. The
 * operating mode is kept so that views added later receive it and painting can follow it.
 */
#include "gui/editor/XControlPanelEditor.h"
#include <climits>
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "gui/control/XGUIControlComponent.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIDragableComponent.h"
#include "gui/view/XGUIPicture.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/component/XMessageBox.h"
#include "model/container/XControlPanelContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "model/control/XControlPresetButtonComponent.h"
#include "model/device/XBrivantaDSPDevice.h"
#include "model/device/XBrvConsoleDevice.h"
#include "model/device/XKaltorDSPDevice.h"
#include "object/XControlDefinition.h"

namespace
{
/** Messages of the refusals and the hint of an empty page. */
constexpr int C_unsupportedTypeMessage = 226;
constexpr int C_notAddedMessage = 227;
constexpr int C_noKaltorMessage = 340;
constexpr int C_emptyPageHintMessage = 349;
/** What follows the header of a refusal before each refused description. */
const char* const C_refusedItemLead = "\n\n    - ";
/** The preset-recall button and the binding that sends its preset to every device. */
constexpr DormekObjectID C_presetButtonID = 112012;
const char* const C_presetModuleName = "CPU____0";
/** Channel or aux number meaning "none". */
constexpr int C_noNumber = 255;

int xsnap(int v)
{
    // Integer division drops the remainder, so a position moves towards zero: with a grid of 10,
    // 27 would become 20 and -7 would become 0.
    return v / XBaseEditor::C_grid * XBaseEditor::C_grid;
}

bool xisKaltorType(XControlBaseComponent& widget)
{
    if (widget.controlKind != DORMEK_CONTROL_DSP && widget.controlKind != DORMEK_CONTROL_DALMIRANTE)
        return false;
    // Only the first parameter decides the type. A widget without parameters gives a null pointer
    // here and so does not count as a Kaltor type.
    auto* first = dynamic_cast<XDSPDormekParameterID*>(widget.parameterList.isEmpty() ? nullptr
                                                                                      : widget.parameterList.getFirst());
    return first != nullptr && (first->dspType == 1 || first->dspType == 2);
}
} // namespace

XControlPanelEditor::XControlPanelEditor(XBaseContainer* page) : XBaseEditor(page)
{
    if (auto* panelPage = dynamic_cast<XControlPanelContainer*>(page))
    {
        // The handler takes non-const references, so it is given local copies. It uses only the
        // colour from its arguments and reads the picture name from the page itself.
        juce::String colourName = panelPage->backgroundColour;
        juce::String imageName = panelPage->backgroundImageName;
        XcontainerBackgroundChangedHandler(colourName, imageName);
    }
}

XControlPanelEditor::~XControlPanelEditor()
{
    backgroundImage = {};
}

// ------------------------------------------------------------------------------------------------
// Modes

void XControlPanelEditor::XsetEditingState(bool editing)
{
    XBaseEditor::XsetEditingState(editing);
    XsetGUIContainerMode(editing ? XGUI_EDIT_MODE : XGUI_CONTROL_MODE);
}

void XControlPanelEditor::XsetGUIContainerMode(DormekGUIOperatingMode mode)
{
    // Stored before the loop because XaddChild hands this value to views that arrive later, and
    // paint reads it too.
    operatingMode = mode;
    // A view may come or go while the widgets change binding: the count is read at every step.
    for (int i = 0; i < XgetChildren().size(); ++i)
    {
        auto* view = dynamic_cast<XGUIComponent*>(XgetChildren()[i]);
        if (view == nullptr)
            continue;
        view->XsetGUIOperatingMode(mode, supportDragAndDrop);
        auto* control = dynamic_cast<XGUIControlComponent*>(view);
        auto* widget = control != nullptr ? dynamic_cast<XControlBaseComponent*>(control->XgetModel()) : nullptr;
        if (widget == nullptr)
            continue;
        if (mode == XGUI_EDIT_MODE)
        {
            // Edit mode drops the DSP bindings first and then sets the widget's value to 0, so the
            // widget does not go on showing its last live value.
            widget->xdetachOfflineDSPModule();
            widget->xdetachAllDSPProxy();
            juce::var zero(0);
            widget->xupdateObjectDSPValue(zero);
        }
        else if (mode == XGUI_CONTROL_MODE)
        {
            // The old bindings are dropped before remapping, so entering control mode twice does
            // not start from those of the first time.
            widget->xdetachOfflineDSPModule();
            widget->xdetachAllDSPProxy();
            widget->xremapAllDSPProxy();
            // A text already present is kept. A generated one is stored in the widget, so later
            // switches find it there and do not build it again.
            if (widget->tooltipText.isEmpty()
                && (widget->controlKind == DORMEK_CONTROL_DSP || widget->controlKind == DORMEK_CONTROL_DALMIRANTE))
                XbuildDefaultTooltip(*widget);
            const bool online = widget->onlineState && !widget->onlineDisabled;
            // The loop runs over a copy because a handler may change the widget's own list. The
            // contains test skips a listener that an earlier handler has removed in the meantime.
            const auto listeners = widget->controlListeners;
            for (int k = listeners.size(); --k >= 0;)
                if (widget->controlListeners.contains(listeners.getUnchecked(k)))
                    listeners.getUnchecked(k)->XcontrolComponentOnlineStatusChangedHandler(widget, online);
            control->setTooltip(widget->tooltipText);
        }
    }
    repaint();
}

void XControlPanelEditor::XbuildDefaultTooltip(XControlBaseComponent& widget)
{
    // Climbs the parents to the nearest project. The climb ends at null or at the first parent
    // that is not an XComponent, and project is then still null, because each failed cast assigns
    // null to it.
    XProjectContainer* project = nullptr;
    for (XBaseObject* object = widget.parent; object != nullptr && dynamic_cast<XComponent*>(object) != nullptr;
         object = object->parent)
        if ((project = dynamic_cast<XProjectContainer*>(object)) != nullptr)
            break;
    // The text describes a single parameter, so a widget bound to none or to several gets no
    // default tooltip.
    if (project == nullptr || widget.parameterList.size() != 1)
        return;
    auto* parameter = dynamic_cast<XDSPDormekParameterID*>(widget.parameterList.getFirst());
    if (parameter == nullptr)
        return;

    const int channel = parameter->XgetDSPChannelID();
    const int aux = parameter->XgetDSPAuxID();
    juce::String name;
    XBaseObject* device = project->XgetChildComponent(parameter->XgetDeviceProjectPermID());
    // The name is looked up only for these three device types; for another device, or an ID that
    // is not found, it stays empty and the text holds just the numbers.
    XDSPBaseDevice* dsp = nullptr;
    if (auto* brivanta = dynamic_cast<XBrivantaDSPDevice*>(device))
        dsp = brivanta;
    else if (auto* kaltor = dynamic_cast<XKaltorDSPDevice*>(device))
        dsp = kaltor;
    else if (auto* console = dynamic_cast<XBrvConsoleDevice*>(device))
        dsp = console;
    if (dsp != nullptr)
        name = dsp->XgetDSPModuleParamName(parameter->XgetModulePermID(), parameter->XgetDSPParamID());

    // Channel and aux count from 0 and are shown from 1; 255 means none. With useAux, channel 0
    // and aux 3 give "In 1 Out 4 " and the name. Channel 255 with aux 2 gives "Band 3 " if the
    // widget is per frequency or per output, else the bare name. A real channel that did not match
    // the first case gives "Ch 1 " and so on.
    if (widget.useAux && channel != C_noNumber && aux != C_noNumber)
        widget.tooltipText = "In " + juce::String(channel + 1) + " Out " + juce::String(aux + 1) + " " + name;
    else if (channel == C_noNumber && aux != C_noNumber && (widget.perChFreq || widget.perChOutput))
        widget.tooltipText = "Band " + juce::String(aux + 1) + " " + name;
    else if (channel == C_noNumber)
        widget.tooltipText = name;
    else
        widget.tooltipText = "Ch " + juce::String(channel + 1) + " " + name;
}

// ------------------------------------------------------------------------------------------------
// Background and painting

void XControlPanelEditor::XcontainerBackgroundChangedHandler(juce::String& colourName, juce::String&)
{
    auto* page = dynamic_cast<XControlPanelContainer*>(modelContainer);
    if (page == nullptr)
        return;

    if (page->backgroundImageName.isEmpty())
    {
        backgroundImage = {};
        backgroundImageWidth = backgroundImageHeight = 0;
    }
    else
    {
        // Picture data the page already holds is used again unless the page asks for a reload.
        bool haveData = page->backgroundImageData.getSize() > 0 && !page->imageReload;
        if (!haveData)
        {
            // The page looks the name up among the application folder's pictures and the built-in
            // ones; a name is never opened as a path.
            juce::String error;
            haveData = page->XloadBackgroundImageDataFromImageName(error);
        }
        // When no data can be obtained this block is skipped, and the picture shown so far stays.
        if (haveData)
        {
            // A picture that does not decode (or exceeds the pixel budget) leaves the one shown.
            juce::Image previous = backgroundImage;
            // The editor's own reference is dropped before the new picture is decoded, while the
            // local copy keeps the old one alive as the fallback.
            backgroundImage = {};
            XGUIPicture::XreleaseUnused();
            juce::Image decoded = XGUIPicture::XdecodeData(page->backgroundImageData.getData(),
                                                           page->backgroundImageData.getSize(), 0, 0);
            backgroundImage = decoded.isValid() ? decoded : previous;
            // The stored size follows the picture really in use, which after a failed decode is
            // the previous one.
            backgroundImageWidth = backgroundImage.isValid() ? backgroundImage.getWidth() : 0;
            backgroundImageHeight = backgroundImage.isValid() ? backgroundImage.getHeight() : 0;
        }
    }

    const bool hasImage = backgroundImage.isValid();
    // A valid picture wins over any colour. This comparison is case-sensitive, so only the exact
    // transparent-black name ends here; the same name in other casing goes to the next branch,
    // where plainBackground becomes true.
    if (colourName.isEmpty() || colourName == XComponent::C_transparentBlackName || hasImage)
    {
        plainBackground = false;
        darkTiles = hasImage;
    }
    else if (colourName.equalsIgnoreCase(XComponent::C_transparentBlackName)
             || colourName.equalsIgnoreCase(XComponent::C_transparentWhiteName)
             || colourName.equalsIgnoreCase(XComponent::C_transparentName))
    {
        backgroundColour = juce::Colours::transparentBlack;
        plainBackground = true;
        darkTiles = false;
    }
    else
    {
        // A name JUCE does not know falls back to transparent black but still counts as a plain
        // background.
        backgroundColour = juce::Colours::findColourForName(colourName, juce::Colours::transparentBlack);
        plainBackground = true;
        darkTiles = true;
    }
    repaint();
}

void XControlPanelEditor::paint(juce::Graphics& g)
{
    // The picture is stretched to the whole editor in both modes, while the plain colour is filled
    // in edit mode only. Both come before the base class paints, so that its drawing lies on top.
    if (backgroundImage.isValid())
    {
        g.drawImage(backgroundImage, 0, 0, getWidth(), getHeight(), 0, 0, backgroundImage.getWidth(),
                    backgroundImage.getHeight());
    }
    else if (operatingMode == XGUI_EDIT_MODE && plainBackground)
    {
        g.setColour(backgroundColour);
        g.fillRect(g.getClipBounds());
    }
    XBaseEditor::paint(g);

    // The hint depends on the model's children, not on the views, and is drawn last so that
    // nothing painted here covers it.
    if (modelContainer != nullptr && modelContainer->XgetChildren().isEmpty())
    {
        g.setColour(juce::Colours::grey);
        g.setFont(XLookAndFeel::C_fontSizeTitle);
        g.drawFittedText(XLiteral::XgetText(C_emptyPageHintMessage), 10, 10, getWidth(), getHeight(),
                         juce::Justification::topLeft, 10, 0.0f);
    }
}

// ------------------------------------------------------------------------------------------------
// Children

void XControlPanelEditor::XaddChild(XBaseObject* view)
{
    XBaseEditor::XaddChild(view);
    // A new control view is brought to the mode the page is in; XsetGUIContainerMode reached only
    // the views present when it ran.
    if (auto* control = dynamic_cast<XGUIControlComponent*>(view))
        control->XsetGUIOperatingMode(operatingMode, supportDragAndDrop);
    // Exactly one child means that the page has just stopped being empty, so the hint has to be
    // painted away. XremoveChild does the reverse when the last child goes.
    if (modelContainer != nullptr && modelContainer->XgetChildren().size() == 1)
        repaint();
}

void XControlPanelEditor::XremoveChild(XBaseObject* view)
{
    XBaseEditor::XremoveChild(view);
    if (modelContainer != nullptr && modelContainer->XgetChildren().isEmpty())
        repaint();
}

// ------------------------------------------------------------------------------------------------
// Placing

bool XControlPanelEditor::xsupportsKaltor() const
{
    auto* page = dynamic_cast<XControlPanelContainer*>(modelContainer);
    // The page's parent gives the answer. A container that is not a control panel page also yields
    // false, so callers that refuse objects on this result test the page type as well.
    return page != nullptr && XControlPanelContainer::XisSupportKaltorControlElement(page->parent);
}

bool XControlPanelEditor::xrefusesDefinition(const XObjectDefinition* definition)
{
    auto* control = dynamic_cast<const XControlDefinition*>(definition);
    // A null definition fails the cast and is refused, as is one of another type.
    return control == nullptr || control->kaltorOnly;
}

bool XControlPanelEditor::XdropOrPasteComponentToContainer(XSizableComponent* component)
{
    // False means that the component was not taken and still belongs to the caller; xplaceOrDelete
    // relies on this to delete it.
    if (component == nullptr || modelContainer == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlPanelEditor::XdropOrPasteComponentToContainer: Null object or container");
        return false;
    }
    // On a page without Kaltor support both the definition and the widget's first parameter are
    // checked, since a widget can be bound to a Kaltor type although its definition is not limited
    // to it.
    if (dynamic_cast<XControlPanelContainer*>(modelContainer) != nullptr && !xsupportsKaltor())
    {
        if (auto* dragable = dynamic_cast<XDragableComponent*>(component))
            if (xrefusesDefinition(dragable->definition))
                return false;
        if (auto* widget = dynamic_cast<XControlBaseComponent*>(component))
            if (xisKaltorType(*widget))
                return false;
    }

    const int pageWidth = modelContainer->XgetContainerWidth(), pageHeight = modelContainer->XgetContainerHeight();
    auto& c = *component;
    // A component over the right edge is pulled back: on a page 1000 wide, one 100 wide at x 950
    // moves to 900. The bottom edge is corrected in the same branch, because the else branch below
    // is reached only when the width fits. Snapping rounds down, so it does not push the component
    // over the edge again. One that already fits is not snapped here.
    if (c.x + c.width > pageWidth)
    {
        c.x = pageWidth - c.width;
        if (c.y + c.height > pageHeight)
            c.y = pageHeight - c.height;
        c.x = xsnap(c.x);
        c.y = xsnap(c.y);
    }
    else if (c.y + c.height > pageHeight)
    {
        c.y = pageHeight - c.height;
        c.x = xsnap(c.x);
        c.y = xsnap(c.y);
    }
    modelContainer->XaddChild(component);
    return true;
}

// ------------------------------------------------------------------------------------------------
// Drops

bool XControlPanelEditor::XisAcceptedKind(int kind)
{
    // The same five kinds are listed in xpayload and handled in the switch of itemDropped, so a
    // new kind must be added in all three places.
    return kind == XDRAG_CONTROL_DEFINITION || kind == XDRAG_COMPONENTS || kind == XDRAG_THIRD_PARTY_CONTROL_DEFINITION
           || kind == XDRAG_GENERIC_CONTROL_DEFINITION || kind == XDRAG_PRESET;
}

XDragAndDropData* XControlPanelEditor::xpayload(const SourceDetails& details)
{
    // The description is tried against one kind after another and the first match is returned;
    // null means that the drag is not for this editor.
    for (int kind : { XDRAG_CONTROL_DEFINITION, XDRAG_COMPONENTS, XDRAG_THIRD_PARTY_CONTROL_DEFINITION,
                      XDRAG_GENERIC_CONTROL_DEFINITION, XDRAG_PRESET })
        if (auto* data = XDragAndDropData::XfromDescription(details.description, (XDragAndDropType) kind))
            return data;
    return nullptr;
}

bool XControlPanelEditor::isInterestedInDragSource(const SourceDetails& details)
{
    return editingState && supportDragAndDrop && xpayload(details) != nullptr;
}

void XControlPanelEditor::itemDropped(const SourceDetails& details)
{
    // The state is tested again at the drop itself, so a drop does nothing if editing ended after
    // the drag began.
    if (!editingState || !supportDragAndDrop)
        return;
    XDragAndDropData* data = xpayload(details);
    if (data == nullptr)
        return;
    const juce::Point<int> at = details.localPosition;
    switch (data->XgetKind())
    {
        case XDRAG_CONTROL_DEFINITION:
        case XDRAG_THIRD_PARTY_CONTROL_DEFINITION:
        case XDRAG_GENERIC_CONTROL_DEFINITION:
            // The item is cast without a runtime check; the payload's kind is all that vouches for
            // its type.
            xdropDefinition(data->XgetKind(), static_cast<XObjectDefinition*>(data->XgetItem()), at);
            break;
        case XDRAG_PRESET:
            xdropPreset(*data, at);
            break;
        case XDRAG_COMPONENTS:
            xdropViews(*data, at);
            break;
        default:
            break;
    }
}

// Clears the old selection before new views start to be selected automatically. Every path after
// this call has to reach xendDrop, or the flag stays on and later views are affected too.
void XControlPanelEditor::xbeginDrop()
{
    xsetDisplaySelected();
    xdeSelectAll();
    autoSelectNewViews = true;
}

void XControlPanelEditor::xendDrop()
{
    autoSelectNewViews = false;
    xupdatePropertyEditor(editingState);
    grabKeyboardFocus();
}

// Takes over the object: afterwards it either belongs to the page or is deleted, so callers must
// not use it again. Null is allowed, because the cast fails and deleting null does nothing.
void XControlPanelEditor::xplaceOrDelete(XBaseObject* object, juce::Point<int> at)
{
    auto* placeable = dynamic_cast<XSizableComponent*>(object);
    if (placeable == nullptr)
    {
        delete object;
        return;
    }
    // The position is set before the placing call, which reads it to fit the object into the page.
    placeable->x = xsnap(at.x);
    placeable->y = xsnap(at.y);
    if (!XdropOrPasteComponentToContainer(placeable))
        delete object;
}

void XControlPanelEditor::xdropDefinition(int kind, XObjectDefinition* definition, juce::Point<int> at)
{
    if (definition == nullptr)
        return;
    xbeginDrop();
    // On a panel page without Kaltor support, third-party and generic definitions are refused
    // outright, and a plain control definition only when it is marked kaltorOnly. The check comes
    // before creation, so nothing has to be undone.
    const bool refused = dynamic_cast<XControlPanelContainer*>(modelContainer) != nullptr && !xsupportsKaltor()
                         && (kind != XDRAG_CONTROL_DEFINITION
                             || (dynamic_cast<XControlDefinition*>(definition) != nullptr
                                 && static_cast<XControlDefinition*>(definition)->kaltorOnly));
    if (refused)
    {
        // The description goes into the box as plain text.
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_unsupportedTypeMessage) + C_refusedItemLead
                                         + definition->description);
    }
    else if (XBaseObject* object = XBaseObject::XcreateObject((DormekObjectID) definition->definitionID,
                                                              modelContainer != nullptr
                                                                  ? modelContainer->XgetContainerObject()
                                                                  : nullptr,
                                                              nullptr))
    {
        if (auto* widget = dynamic_cast<XControlBaseComponent*>(object))
        {
            if (kind == XDRAG_THIRD_PARTY_CONTROL_DEFINITION)
            {
                widget->controlKind = DORMEK_CONTROL_3RD_PARTY;
                auto* identity = new XDSP3rdPartyParameterID();
                identity->XgenerateProxyKey();
                widget->parameterList.add(identity);
                // The key is stored as its own value, so the table serves as a set; the test keeps
                // an existing entry from being written again.
                const int key = identity->XgenerateParamKey();
                if (!widget->parameterKeySet.contains(key))
                    widget->parameterKeySet.set(key, key);
                widget->xobtainDSPParameterCache(identity);
            }
            else if (kind == XDRAG_GENERIC_CONTROL_DEFINITION)
            {
                widget->XcreateInitialLuaDriverControlParameter();
            }
        }
        xplaceOrDelete(object, at);
    }
    xendDrop();
}

void XControlPanelEditor::xdropPreset(XDragAndDropData& data, juce::Point<int> at)
{
    auto* preset = static_cast<XProjectPreset*>(data.XgetItem());
    if (preset == nullptr)
        return;
    xbeginDrop();
    XBaseObject* object = XBaseObject::XcreateObject(
        C_presetButtonID, modelContainer != nullptr ? modelContainer->XgetContainerObject() : nullptr, nullptr);
    // If creation gave null or some other type, the else branch deletes the result and nothing is
    // placed.
    if (auto* button = dynamic_cast<XControlPresetButtonComponent*>(object))
    {
        button->presetID = preset->presetID;
        button->XsetPresetName(preset->name);
        // The recall binding names device 0 and no channel, since the preset is meant for all
        // devices and not for a single one.
        auto recall = std::make_unique<XDSPDormekParameterID>();
        recall->XsetDeviceProjectPermID(0);
        recall->XsetModulePermID(1);
        recall->XsetModuleDefinitionName(juce::String(C_presetModuleName));
        recall->XsetDSPModType(7);
        recall->XsetDSPChannelID((unsigned char) C_noNumber);
        recall->XsetDSPAuxID(0);
        recall->XsetDSPParamID(0);
        // The unique_ptr lets go only after the button has accepted the parameter; if it refuses,
        // the parameter is deleted at the end of this block.
        if (button->XaddDSPParameter(recall.get()))
            recall.release(); // the button owns it now
        button->toAllDevices = true;
        xplaceOrDelete(object, at);
    }
    else
    {
        delete object;
    }
    xendDrop();
}

void XControlPanelEditor::xdropViews(XDragAndDropData& data, juce::Point<int> at)
{
    juce::Array<XGUIDragableComponent*> views;
    // Leaving before xbeginDrop keeps the current selection when the payload holds no usable
    // views.
    if (!data.XgetObjects(views))
        return;
    xbeginDrop();
    const bool kaltor = xsupportsKaltor();
    const bool panelPage = dynamic_cast<XControlPanelContainer*>(modelContainer) != nullptr;

    // A Kaltor-less page refuses the whole group when any member is a Kaltor-type widget.
    if (panelPage && !kaltor)
        for (auto* view : views)
            if (auto* widget = dynamic_cast<XControlBaseComponent*>(view->XgetModel()))
                if (widget->XgetDSPDeviceType() == 1 || widget->XgetDSPDeviceType() == 2)
                {
                    // The whole group is turned down before any copy is made, and xendDrop still
                    // runs to balance xbeginDrop.
                    XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_noKaltorMessage));
                    xendDrop();
                    return;
                }

    // The group's box, moved as one so that its layout stays.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (auto* view : views)
        if (auto* model = dynamic_cast<XDragableComponent*>(view->XgetModel()))
        {
            left = juce::jmin(left, model->x);
            top = juce::jmin(top, model->y);
            right = juce::jmax(right, model->x + model->width);
            bottom = juce::jmax(bottom, model->y + model->height);
        }
    const int pageWidth = modelContainer != nullptr ? modelContainer->XgetContainerWidth() : 0;
    const int pageHeight = modelContainer != nullptr ? modelContainer->XgetContainerHeight() : 0;
    int dx = 0, dy = 0;
    // If no view had a dragable model, left is still INT_MAX. The subtraction below would then
    // overflow, so the offsets stay 0.
    if (left != INT_MAX)
    {
        const int groupWidth = right - left, groupHeight = bottom - top;
        const int gx = xsnap(at.x), gy = xsnap(at.y);
        // On a page 1000 wide, a group 300 wide dropped at 800 would end at 1100, so it starts at
        // 700 instead. A group as wide as the page or wider leaves no room to shift and keeps the
        // drop position.
        const int newLeft = gx + groupWidth <= pageWidth ? gx : (pageWidth - groupWidth >= 1 ? pageWidth - groupWidth : gx);
        const int newTop = gy + groupHeight <= pageHeight ? gy : (pageHeight - groupHeight >= 1 ? pageHeight - groupHeight : gy);
        // One offset serves all members: if the group began at 200 and now begins at 700, each
        // moves by 500 and the distances between them stay.
        dx = newLeft - left;
        dy = newTop - top;
    }

    juce::String refusals;
    for (auto* view : views)
    {
        auto* model = dynamic_cast<XDragableComponent*>(view->XgetModel());
        if (model != nullptr)
        {
            // Each member is then held inside the page on its own. This matters mainly when the
            // group is too large to fit, and its members may then lose their relative places.
            int nx = juce::jmax(0, model->x + dx), ny = juce::jmax(0, model->y + dy);
            if (nx + model->width > pageWidth)
                nx = pageWidth - model->width;
            if (ny + model->height > pageHeight)
                ny = pageHeight - model->height;
            // A refusal here concerns one member only; the others are still copied. The header
            // text is added with the first refusal, and a missing definition is listed with an
            // empty description.
            if (!kaltor && xrefusesDefinition(model->definition))
            {
                if (refusals.isEmpty())
                    refusals = XLiteral::XgetText(C_unsupportedTypeMessage);
                refusals << C_refusedItemLead << (model->definition != nullptr ? model->definition->description : juce::String())
                         << "\n";
            }
            else if (XBaseObject* copy = XBaseObject::XcreateObject(
                         model->objectID, modelContainer != nullptr ? modelContainer->XgetContainerObject() : nullptr,
                         nullptr))
            {
                // The ID and display order are set after the clone, so whatever the clone wrote
                // there from the source is replaced and the copy does not pass for the original.
                model->XobjectClone(copy, true);
                copy->componentID = 0;
                copy->displayOrder = -1;
                xplaceOrDelete(copy, { nx, ny });
            }
        }
        // The source view is deselected whether its copy was placed or refused.
        view->XtriggerContainerDeSelect();
    }
    // The refusals are collected and shown in one box after the loop, so a large group does not
    // raise a box for each member.
    if (refusals.isNotEmpty())
        XMessageBox::XshowWarningMessage(refusals + "\n" + XLiteral::XgetText(C_notAddedMessage));
    xendDrop();
}
