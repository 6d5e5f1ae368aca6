/*
 * Ties a view to its model and supplies the defaults that concrete views override. The constructor
 * joins two of the model's lists; from then on a change leads to XobtainDataFromModel and then
 * XrefreshGUIObject, while the model's destruction clears the pointer. Code here that uses the
 * model therefore tests it for null first.
 */
#include "gui/view/XGUIComponent.h"
#include "core/XLogger.h"

XGUIComponent::XGUIComponent(XComponent* boundModel) : model(boundModel)
{
    if (model != nullptr)
    {
        model->XaddDestroyedListener(this);
        model->addChangeListener(this);
    }
}

XGUIComponent::~XGUIComponent()
{
    // After the model's destruction XcomponentDestroyedHandler has already cleared the pointer, so
    // the lists of a dead model are not touched.
    if (model != nullptr)
    {
        model->XremoveDestroyedListener(this);
        model->removeChangeListener(this);
        model = nullptr;
    }
    listeners.clear();
    image = juce::Image();
}

void XGUIComponent::XobjectInitialize()
{
    operatingMode = XGUI_EDIT_MODE;
    supportDragAndDrop = true;
    container = nullptr;
    selectState = false;
    presetHighlight = false;
    thirdPartyControlHighlight = false;
    // A view without a model keeps the component ID it had.
    if (model != nullptr)
        componentID = model->componentID;
    XBaseObject::XobjectInitialize();
}

void XGUIComponent::XobjectClone(XBaseObject*, bool)
{
    XLogger::Xlog(XLOG_ERROR, "XGUIComponent::XobjectClone: Does NOT support object clone for GUI Component!");
}

bool XGUIComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // Without a model there are no rows to add, which counts as success; an edit in
    // XupdatePropertyAttributes then has nowhere to go and counts as failure.
    return model == nullptr || model->XloadPropertyAttributes(list, first, second);
}

bool XGUIComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    return model != nullptr && model->XupdatePropertyAttributes(id, value);
}

XComponent* XGUIComponent::XgetGUIContainerComponent()
{
    return nullptr;
}

void XGUIComponent::XsetGUIOperatingMode(DormekGUIOperatingMode mode, bool dragAndDrop)
{
    operatingMode = mode;
    supportDragAndDrop = dragAndDrop;
}

void XGUIComponent::XsetSelectState(bool selected)
{
    selectState = selected;
}

void XGUIComponent::XsetPresetHighlightState(bool highlighted)
{
    presetHighlight = highlighted;
}

void XGUIComponent::Xset3rdPartyControlHighlightState(bool highlighted)
{
    thirdPartyControlHighlight = highlighted;
}

void XGUIComponent::XcalculateBoundingBox(int&, int&, int&, int&, int&, int&, int&, int&) {}

bool XGUIComponent::XcheckMultipleSelect(int, int, int, int, bool)
{
    return false;
}

void XGUIComponent::XstartMoveResize() {}
void XGUIComponent::XendMoveResize() {}
void XGUIComponent::XdragMoveResize(int, int, int, int, bool) {}
void XGUIComponent::XperformThumbAction(DormekThumbType, DormekThumbAction, double, double, int) {}

bool XGUIComponent::XpreparePopup(juce::PopupMenu*)
{
    return false;
}

void XGUIComponent::XperformPopupAction(int itemID)
{
    if (itemID == 0)
        return;
    XLogger::Xlog(XLOG_ERROR, "XGUIComponent->XperformPopupAction : Invalid Popup menu action ID=" + juce::String(itemID));
}

void XGUIComponent::XupdateToDataModel() {}
void XGUIComponent::XobtainDataFromModel() {}
void XGUIComponent::XdisconnectGUIComponent() {}

void XGUIComponent::XcomponentDestroyedHandler(XBaseObject* destroyed)
{
    // A notice about another object is ignored, so only the end of the bound model clears the
    // pointer.
    if (destroyed == nullptr || destroyed != static_cast<XBaseObject*>(model))
        return;
    // The model is inside its destructor: its lists may still be changed, nothing else read.
    model->removeChangeListener(this);
    model = nullptr;
}

void XGUIComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The view reads the model before it refreshes, so the refresh works with the new values.
    XobtainDataFromModel();
    XrefreshGUIObject();
}
