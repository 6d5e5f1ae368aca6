#pragma once
// The base of every object placed inside a design document: its identity in the container (the
// component ID and display order of the root object), a cached link to its definition record, the
// modified flag that climbs the containment chain, change messages for its views, the listeners
// told when it is destroyed, and the requests it hands up to the component that contains it.
// Owned by its container; used on the message thread only.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>
#include "object/XBaseObject.h"
#include "model/component/XBOMData.h"

class XObjectDefinition;
class XComponentContainer;

/** Told when a component is destroyed. Views and widget models that bind to a component add
    themselves to its list and take themselves out when they let go. Called on the message thread,
    from the component's destructor: only the identity of the component may be used then. */
class XComponentDestroyedListener
{
public:
    virtual ~XComponentDestroyedListener() = default;
    virtual void XcomponentDestroyedHandler(XBaseObject* destroyed) = 0;
};

class XComponent : public XBaseObject,
                   public juce::ChangeBroadcaster,
                   public juce::ChangeListener,
                   public juce::ActionListener
{
public:
    // Colour names that components keep (never colours as numbers).
    static const juce::String C_blackColourName;       // "black"
    static const juce::String C_whiteColourName;       // "white"
    static const juce::String C_darkGreyColourName;    // "darkslategrey"
    static const juce::String C_limeColourName;        // "lime"
    static const juce::String C_transparentBlackName;  // "transparentBlack"
    static const juce::String C_transparentWhiteName;  // "transparentWhite"
    static const juce::String C_transparentName;       // "transparent"

    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_componentIDTag;          // COMP_ID
    static const juce::String C_displayOrderTag;         // DISPLAY_ORDER
    static const juce::String C_nonEditTag;              // NON_EDITABLE
    static const juce::String C_overrideModelTag;        // O_MODEL
    static const juce::String C_overrideManufacturerTag; // O_MANUFACTURER

    /** The colour a view paints for a stored colour name: full transparency for an empty name and
        for the three transparent names (ignoring case), the named colour of the graphics library
        (ignoring case), else fallback. */
    static juce::Colour XresolveColourName(const juce::String& name, juce::Colour fallback);

    XComponent();
    /** Tells every destroyed listener, last first, before anything is freed. */
    ~XComponent() override;

    // ------------------------------------------------------------------ operations of the root
    /** Definition record of the object ID, parent container, flags and overrides cleared, then the
        root's own initialisation. */
    void XobjectInitialize() override;
    /** The root's identity fields, then definition, non-editable flag and the two overrides. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    bool XloadXML(juce::XmlElement* element) override;
    /** COMP_ID (16 bits kept), DISPLAY_ORDER, NON_EDITABLE ("TRUE" only), O_MODEL, O_MANUFACTURER. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** DEF_ID, then COMP_ID, DISPLAY_ORDER, NON_EDITABLE, O_MODEL and O_MANUFACTURER when set. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** Row 0 (component ID) and row 2 (description of the definition), both read-only. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Rows 20 (manufacturer override) and 42 (model override). */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    void XreMapObjectID(DormekObjectID id) override;

    // ------------------------------------------------------------------ operations of components
    virtual void XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list,
                              bool advanceNumber, int& rowNumber, int& rowCount);
    /** Whether the component may be deleted from / copied out of its document. */
    virtual bool XallowDelete();
    virtual bool XallowCopy();
    /** Stores the flag; a change climbs to the parent component, a set flag always sends a change. */
    virtual void XpropagateParentModifiedState(bool modified);
    // Requests answered higher up (the project or device); passed unchanged to the parent
    // component, false without one.
    virtual bool XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short deviceProjectID,
                                                                        juce::String& name);
    virtual bool XpropagateParentCheck3rdPartyControlConfigCountRequest(unsigned short deviceProjectID);
    virtual bool XpropagateParentSet3rdPartyControlConfigRequest(int index, unsigned short deviceProjectID,
                                                                 unsigned short configID, juce::String& name);
    virtual bool XpropagateParentRemove3rdPartyControlConfigRequest(int index, unsigned short deviceProjectID,
                                                                    unsigned short configID);
    virtual bool XpropagateParentCheckConfigIPUsedRequest(juce::String& address, juce::String& user);
    /** Stores the flag as set from above; true when it changed. Does not climb. */
    virtual bool XpropagateChildModifiedState(bool modified);
    /** Hands the call to the parent component; sizable components redraw instead. */
    virtual void XtriggerSizableComponentDataModelUpdatedCallback();
    // Label operations of connection points, answered by connectivity components and devices.
    virtual bool XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint,
                                                             XComponent* originPoint, juce::String& name,
                                                             juce::String& result);
    virtual bool XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* fromPoint,
                                                          XComponent* originPoint, bool flag, juce::String& name);
    /** True without a parent component. */
    virtual bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* fromPoint,
                                                                       XComponent* originPoint,
                                                                       juce::String& name);
    /** The component that contains this one; null here. */
    virtual XComponent* XgetContainerComponent();
    /** The component ID of the device or schematic that holds the component; 0 without one. */
    virtual unsigned short XgetAssociatedDeviceProjectID();
    /** Removes the component's links; nothing here. */
    virtual void XdisconnectComponent();
    virtual void XupdateParentContainer(XComponent* container);

    /** Something the component listens to changed: marks it modified and sends a change. */
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    /** Components handle no action here: one log line. */
    void actionListenerCallback(const juce::String& message) override;

    // ------------------------------------------------------------------ services
    /** The design project that holds the component (its component part), or null. */
    XComponent* XgetContainerProject();
    /** Adds a destroyed listener (once); null is ignored. */
    void XaddDestroyedListener(XComponentDestroyedListener* listener);
    void XremoveDestroyedListener(XComponentDestroyedListener* listener);

    // ------------------------------------------------------------------ fields
    /** The component, or something it contains, has unsaved changes. */
    bool modified = false;
    /** Definition record of the object ID (not owned; owned by the definition libraries). */
    XObjectDefinition* definition = nullptr;
    /** The component that contains this one (not owned; the container outlives its children). */
    XComponent* parentContainer = nullptr;
    /** Texts that replace the definition's model and manufacturer; empty = none. */
    juce::String overrideModel;
    juce::String overrideManufacturer;
    /** The component's property rows are read-only. */
    bool nonEditable = false;
    /** Told at destruction, last first (not owned). */
    juce::Array<XComponentDestroyedListener*> destroyedListeners;

protected:
    /** The parent as a component, or null. */
    XComponent* xparentComponent() const;
    /** Writes text to the stream; false when the write fails. */
    static bool xwrite(juce::FileOutputStream* stream, const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE(XComponent)
};
