#pragma once
// One connection point of a connectivity component: an input, output or in-out pin with its signal
// type, index, labels and the group of the definition that made it. It owns the links that leave
// it (writes them inside its element, copies and deletes them) and knows, without owning, the
// links that arrive at it. Additions and removals of owned links are recorded on the undo stack of
// the container above. Created by its component through the object factory and owned by it;
// message thread only, no locks.

#include "model/component/XComponent.h"
#include "model/component/XComponentVocabulary.h"

class XLink;

/** Follows a point: the views of points and links. Called on the message thread, synchronously
    inside the point's operation, the listener added last first; a listener may remove itself
    during its call. */
class XIOListener
{
public:
    virtual ~XIOListener() = default;
    /** An in-out link leaving the point was created (drawn, pasted or given back by an undo). */
    virtual void XIONewInputAndOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short sourceID,
                                                              int sourceIndex, unsigned short destinationID,
                                                              int destinationIndex) = 0;
    /** An output link leaving the point was created. */
    virtual void XIONewOutputSourceLinkCreatedHandler(XBaseObject* link, unsigned short sourceID, int sourceIndex,
                                                      unsigned short destinationID, int destinationIndex) = 0;
    /** An in-out link leaving the point was taken away by an undo. */
    virtual void XIOInputAndOutputSourceLinkDeletedHandler(XBaseObject* link) = 0;
    /** An output link leaving the point was taken away by an undo. */
    virtual void XIOOutputSourceLinkDeletedHandler(XBaseObject* link) = 0;
    /** Network-audio connection names shown beside the point. */
    virtual void XIOClearDanteConnectionName() {}
    virtual void XIOAddDanteConnectionName(const juce::String& name) {}
};

/** The marks that point kinds draw beside their label. */
enum DormekPointMark : int
{
    DORMEK_POINT_MARK_RECTANGLE = 1,
    DORMEK_POINT_MARK_CONTROL = 2,
    DORMEK_POINT_MARK_TRIANGLE = 3
};

class XIO : public XComponent
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_ioLabelTag;      // LBL
    static const juce::String C_ioBaseLabelTag;  // BLBL
    static const juce::String C_ioPointTypeTag;  // PT
    static const juce::String C_ioInOutTag;      // IO
    static const juce::String C_ioPointNumTag;   // NU
    static const juce::String C_ioGroupTypeTag;  // GT
    static const juce::String C_ioGroupIndexTag; // GI

    /** "PT" and "IO" values that leave the class's own type and behaviour in place. */
    static constexpr int C_keepPointType = 21;
    static constexpr int C_keepBehavior = 99;
    /** Object ID of the plain link. */
    static constexpr int C_plainLinkObjectID = 90000;
    /** Colour of the label in drawings unless a point class sets another. */
    static constexpr unsigned int C_defaultLabelColour = 0xFFFFFFFFu;

    /** The empty point: no definition, no links, empty labels. */
    XIO();
    /** Deletes the owned links (output and in-out source); neither disconnects nor notifies. */
    ~XIO() override;

    // ------------------------------------------------------------------ object operations
    /** Index, type, behaviour, group cleared, labels emptied, link holders emptied (nothing
        deleted); then the component initialisation. */
    void XobjectInitialize() override;
    /** The component part, then the point fields; with deep, copies of the owned links. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The attributes, then (output and in-out points) the older "LNK" link children. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The component attributes, then PT (21 keeps the type), IO (99 keeps the behaviour), NU, GT,
        GI, LBL and BLBL. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Attributes and ">", then the owned links' elements; the point class writes the element name
        around it. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The component attributes, then LBL, BLBL, GT, GI, PT, IO and NU when not empty or 0. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The component rows, row 73 (the label) and, for an output point, row 74 (a label passed down
        the signal chain). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Rows 73 and 74 run the label sequence without or with propagation. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The label, then the owned links. */
    bool XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                   unsigned int& handle) override;
    /** The label (or base label) as one text, right of an input, left of an output. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;

    // ------------------------------------------------------------------ component operations
    /** One row per link arriving at the point: "Input n(type)". */
    void XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list, bool advanceNumber,
                      int& rowNumber, int& rowCount) override;
    /** Stores the flag (a set flag sends a change) and passes it to the owned links. */
    bool XpropagateChildModifiedState(bool modified) override;
    bool XtriggerConnectivityComponentCheckLabelName(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                     juce::String& name, juce::String& result) override;
    /** Stores the label (white space only: empty) and passes it down the chain when asked. */
    bool XtriggerConnectivityComponentLabelChange(bool propagate, XComponent* fromPoint, XComponent* originPoint,
                                                  bool flag, juce::String& name) override;
    bool XtriggerConnectivityComponentPostLabelChangeProcessing(bool propagate, XComponent* fromPoint,
                                                               XComponent* originPoint, juce::String& name) override;
    /** The container of the point's component. */
    XComponent* XgetContainerComponent() override;
    /** Detaches the point from every link, deleting the links the undo stack does not hold. */
    void XdisconnectComponent() override;
    /** Stores the container and passes it to the owned links. */
    void XupdateParentContainer(XComponent* container) override;

    // ------------------------------------------------------------------ operations of points
    /** Object ID of the link class this point creates; the plain link here. */
    virtual int XgetLinkObjectID();
    /** The link holders. Adding a link already held changes nothing and succeeds; an input holds
        one link only. Owned links (output, in-out source) are recorded for undo. */
    virtual bool XaddOutputLink(XComponent* link);
    virtual bool XaddInputLink(XComponent* link);
    virtual bool XaddInOutSourceLink(XComponent* link);
    virtual bool XaddInOutDestLink(XComponent* link);
    virtual bool XremoveOutputLink(XComponent* link);
    virtual bool XremoveInputLink(XComponent* link);
    virtual bool XremoveInOutSourceLink(XComponent* link);
    virtual bool XremoveInOutDestLink(XComponent* link);

    /** Connects every owned link to its destination (after a document loaded); true when all did. */
    bool XreConnectIOLinks();
    /** Re-creates the links of copiedPoint among pasted components (old IDs mapped to new IDs),
        their routes moved by (dx, dy). */
    bool XreConnectIOLinksFromPastedObjects(XIO* copiedPoint, juce::Array<unsigned short>& oldIDs,
                                            juce::Array<unsigned short>& newIDs, int dx, int dy);
    /** A link the user drew from this output (in-out) point; owned by the point, or null. */
    XBaseObject* XcreateNewOutputLink(unsigned short sourceID, int sourceIndex, unsigned short destinationID,
                                      int destinationIndex);
    XBaseObject* XcreateNewInputAndOutputSourceLink(unsigned short sourceID, int sourceIndex,
                                                    unsigned short destinationID, int destinationIndex);
    /** Stores the index and moves the ends of the point's links with it. */
    void XsetPointIndex(int index);
    /** Removes and deletes later links with the same four end values as an earlier one. */
    void XremoveDuplicateOutputLinks();

    /** Gives back a link that an undo restores to this (output / in-out) point: connects it again,
        adds it and tells the listeners. False (and a log line) when it does not fit. */
    bool XreConnectRemovedOutputLink(XLink* link);
    bool XreConnectRemovedInputAndOutputLink(XLink* link);
    /** Tells the listeners that an undo took away an output / in-out link of this point. */
    void XnotifyOutputLinkDeleted(XBaseObject* link);
    void XnotifyInputAndOutputLinkDeleted(XBaseObject* link);

    /** Listeners of the point (once each; null ignored). */
    void XaddIOListener(XIOListener* listener);
    void XremoveIOListener(XIOListener* listener);

    /** The label shown: the user label, or the base label when that is empty. */
    const juce::String& XgetDisplayLabel() const;

    /** Draws a point's mark at the position: a filled 13 x 6 rectangle (any behaviour); a filled
        13 x 6 triangle pointing in for an input and out for an output; or, for control points, a
        9 x 6 rectangle and a 4 x 6 triangle in the order of the signal's flow. */
    static void XdrawPointMark(juce::FileOutputStream* stream, unsigned int& handle, juce::Point<int> position,
                               DormekPointMark mark, int behavior, unsigned int colour);

    // ------------------------------------------------------------------ fields
    /** Signal type 0 to 20 (DormekIOType); the point class sets it. */
    int ioPointType = 0;
    /** DormekIOBehavior: 0 input, 1 output, 2 in-out. */
    int ioBehavior = DORMEK_IO_INPUT;
    /** Index in the component's input (inputs and in-out points) or output list. */
    int ioPointNum = 0;
    /** Links leaving an output point (owned). */
    juce::Array<XLink*> outputLinks;
    /** The one link arriving at an input or in-out point (owned by its source point). */
    XLink* inputLink = nullptr;
    /** Links leaving an in-out point (owned). */
    juce::Array<XLink*> inOutSourceLinks;
    /** In-out links arriving at an in-out point (owned by their source points). */
    juce::Array<XLink*> inOutDestLinks;
    /** Views following the point (not owned; they remove themselves before they go). */
    juce::Array<XIOListener*> ioListeners;
    juce::String ioLabel;
    juce::String ioBaseLabel;
    /** Definition group that made the point (0 component, 1 input, 2 output) and its repetition. */
    int ioGroupType = 0;
    int ioGroupIndex = 0;
    /** The point holds at least one link in any holder. */
    bool hasLink = false;
    /** Card slot the point comes from on a card-based device: 1 to 24, -1 for the master card and
        the option cards outside the slots (and for points of other components). Not saved. */
    int ioSlotNumber = -1;
    /** Running number, from 0, of the point within its run of consecutive points of one type on
        its side; card-based device models set it when they order their points. Not saved. */
    int ioPinIndex = 0;
    unsigned int labelColour = C_defaultLabelColour;
    /** Distance, in points, of this point from the first selected point of a drag of several
        points; written by the point's view when the drag starts. Not saved. */
    int ioDragOffset = 0;

protected:
    /** Reads the link children of an output or in-out point whose tag is linkTag (any case): each
        is made from its DEF_ID (absent or 9999999: skipped), read and added to the point's own
        links. False at the first link that cannot be made or read, and, with refusedLine logged,
        at the first the point refuses; links added before stay. */
    bool xloadTypedLinks(juce::XmlElement* element, const juce::String& linkTag, const juce::String& refusedLine);
    /** hasLink from the holders. */
    void xrecomputeHasLink();
    /** The point's component when the parent is one. */
    XComponent* xcomponent() const;

private:
    template <typename Call>
    void xcallListeners(Call call);

    JUCE_DECLARE_NON_COPYABLE(XIO)
};
