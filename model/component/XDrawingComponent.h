#pragma once
// The passive drawing items of panel pages, diagrams and schematics: the common base that saves an
// item as one COMPONENT element and carries the paste mask, and the three shape items (ellipse,
// rectangle, line) with their thickness, fill and line-type settings, property rows and drawings.
// Owned by the container that holds them; message thread only.

#include "model/component/XExpandableComponent.h"

class XDrawingComponent : public XDragableComponent
{
public:
    /** Element name of every drawing item. */
    static const juce::String C_elementName; // COMPONENT
    // Attribute texts of the shape items: a blank, the attribute name, an equals sign and a quote.
    static const juce::String C_lineThicknessTag; // LINE_THICKNESS
    static const juce::String C_fillAreaTag;      // FILL_AREA
    static const juce::String C_lineTypeTag;      // LINE_TYPE
    static const juce::String C_imageTag;         // IMAGE
    static const juce::String C_imageDataTag;     // IMAGE_DATA
    static const juce::String C_sysTag;           // SYS

    /** Container kinds (one bit each) into which a copied item may be pasted. */
    static constexpr juce::uint32 C_shapePasteMask = 0x01DBu;
    static constexpr juce::uint32 C_panelPasteMask = 0x00D9u;

    XDrawingComponent() = default;
    ~XDrawingComponent() override = default;

    /** A line feed and "<COMPONENT", the attributes and ">", then (for a container) its content,
        then a line feed and the closing tag; false at the first failed write. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** Nothing: a drawing item draws only what its own class draws, so page buttons, logout buttons
        and web browsers leave no trace in a drawing. Always true. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;

    /** Set by the item's initialisation; not saved. */
    juce::uint32 pasteMask = 0;

protected:
    /** The drawing item on a web page: opens its script entry (index from the counter, which is
        raised), writes its kind and name, the sizable members, then beforeMembers, members and the
        close of the entry, and its HTML block (rows carrying "{id}" for its name). False after the
        first two lines when the sizable part refuses. */
    bool xgenerateDrawingWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                  XWebControlMap& controls, int& pageIndex, int& counter, const juce::String& type,
                                  const juce::String& beforeMembers, const juce::String& members,
                                  const char* const* block, int blockRows);

    /** Expandable initialisation, then the default size and the paste mask. */
    void xinitialiseDrawing(int defaultWidth, int defaultHeight, juce::uint32 mask);
    /** The sizable and expandable parts of a clone; false (with the log line naming className) when
        the target is not of the class tested by isSameClass. */
    bool xcloneDrawing(XBaseObject* target, bool deep, bool isSameClass, const char* className);
    /** Read-only flag of the item's own property rows. */
    bool xrowsReadOnly(bool first, bool second) const;
    /** The item's top-left corner in drawing coordinates (y upwards). */
    juce::Point<int> xdrawingCorner(const juce::Point<int>* origin) const;

    static bool xwriteFlag(juce::FileOutputStream* stream, const juce::String& tag, bool value);
    static bool xwriteNumber(juce::FileOutputStream* stream, const juce::String& tag, int value);
    static bool xwriteText(juce::FileOutputStream* stream, const juce::String& tag, const juce::String& value);
    /** True only for the exact text "TRUE". */
    static bool xreadFlag(const juce::XmlElement& element, const char* name);

    /** IMAGE when the name is set, IMAGE_DATA when there are bytes and the name is no embedded
        picture, SYS when the flag is set; false at the first failed write. */
    static bool xwritePicture(juce::FileOutputStream* stream, const juce::String& name, const juce::MemoryBlock& data,
                              bool locationFlag);
    /** IMAGE, IMAGE_DATA (a malformed text leaves data as it was) and SYS. */
    static void xreadPicture(const juce::XmlElement& element, juce::String& name, juce::MemoryBlock& data,
                             bool& locationFlag);
    /** Reads the picture file called name inside the application folder into data (never more
        than the picture size limit); false with the message in error and data untouched. */
    static bool xloadPictureFile(const juce::String& name, juce::MemoryBlock& data, juce::String& error);

private:
    JUCE_DECLARE_NON_COPYABLE(XDrawingComponent)
};

/** Ellipse and rectangle: an outline in the border colour, optionally filled with the component colour. */
class XDrawingAreaComponent : public XDrawingComponent
{
public:
    XDrawingAreaComponent() = default;
    ~XDrawingAreaComponent() override = default;

    void XobjectInitialize() override;
    /** The base parts, then thickness and fill (into an item of the same class only). */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The expandable attributes, then LINE_THICKNESS (missing: 1) and FILL_AREA. Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The sizable rows, then 71 (thickness) and 72 (fill). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    int lineThickness = 1;
    bool fillArea = false;

protected:
    virtual bool xisSameShape(XBaseObject* target) const = 0;
    virtual const char* xcloneLogLine() const = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XDrawingAreaComponent)
};

class XDrawingEllipseComponent : public XDrawingAreaComponent
{
public:
    XDrawingEllipseComponent() = default;
    ~XDrawingEllipseComponent() override = default;

    void XobjectInitialize() override;
    /** The item's script entry and HTML block on a web page. */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;
    /** The fill (when set) as a hatch bounded by the ellipse, then the ellipse itself under the
        handle reserved before the hatch. Always true. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;

protected:
    bool xisSameShape(XBaseObject* target) const override;
    const char* xcloneLogLine() const override;

private:
    JUCE_DECLARE_NON_COPYABLE(XDrawingEllipseComponent)
};

class XDrawingRectangleComponent : public XDrawingAreaComponent
{
public:
    XDrawingRectangleComponent() = default;
    ~XDrawingRectangleComponent() override = default;

    void XobjectInitialize() override;
    /** The item's script entry and HTML block on a web page. */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;
    /** The fill (when set), then the square-cornered outline. Always true. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;

protected:
    bool xisSameShape(XBaseObject* target) const override;
    const char* xcloneLogLine() const override;

private:
    JUCE_DECLARE_NON_COPYABLE(XDrawingRectangleComponent)
};

/** A straight line across the item's box: horizontal (with optional arrow heads), vertical, upward
    or downward, by its line type 1 to 16. */
class XDrawingLineComponent : public XDrawingComponent
{
public:
    /** Arrow heads are this long; their height is the thickness plus C_arrowExtra. */
    static constexpr int C_arrowLength = 15;
    static constexpr int C_arrowExtra = 10;

    XDrawingLineComponent() = default;
    ~XDrawingLineComponent() override = default;

    void XobjectInitialize() override;
    /** The item's script entry and HTML block on a web page. */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The expandable attributes, then LINE_THICKNESS and LINE_TYPE (missing: 1). Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The sizable rows, then 71 (thickness) and 89 (line type). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** Arrow heads of the horizontal types, then the line; an unknown type gives a line of no length
        at the drawing's zero point. Always true. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;

    /** Arrow heads of a line type: at the start (left) and at the end (right). */
    static bool XhasStartArrow(int type) { return type == 2 || type == 4; }
    static bool XhasEndArrow(int type) { return type == 3 || type == 4; }

    int lineType = 1;
    int lineThickness = 1;

private:
    JUCE_DECLARE_NON_COPYABLE(XDrawingLineComponent)
};
