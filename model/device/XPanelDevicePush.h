#pragma once
// The steps that the panel device models (control device, touch, mini, PC and wall controller)
// share when they turn their design into the images a device proxy sends: the device file written
// through safe saving (readable by its owner alone, since it may hold the panel's codes), read back
// whole within a bound and removed on every path; the generic-protocol library of the widgets; the
// Lua driver list; the failure lines of a push; the hand-over of the queued command with the ready
// status 3; the page compile and the page editors by display order. Message thread only.

#include <functional>
#include <juce_core/juce_core.h>
#include "core/XXMLUtility.h"
#include "model/device/XBaseDevice.h"
#include "model/device/XKaltorBaseDevice.h"

class XBrivantaPanelConfig;
class XBrivantaWebFileListConfig;
class XPhysicalDevice;
class XDeviceProxy;
class XControlBaseComponent;
class XKaltorDeviceDefinition;

class XPanelDevicePush
{
public:
    XPanelDevicePush() = delete;

    /** Name part of the generic-protocol library file of a push. */
    static const juce::String C_genericProtocolFileName; // "ControlGenericProtocol.xml"

    /** The application folder's file of that name. */
    static juce::File XapplicationFile(const juce::String& name);
    /** The application folder's file of the mapped ID in signed decimal, "temp_" and the name. */
    static juce::File XdeviceFile(juce::int64 mappedDeviceID, const juce::String& namePart);
    /** Takes the bytes of every local file of the list into it, as the push queues it: a file
        outside the application folder, missing, unreadable or larger than limit gets no entry. */
    static void XtakeWebFileContents(XBrivantaWebFileListConfig& list, juce::int64 limit);

    /** Appends text entry, the device name and a line feed. */
    static void XappendFailure(juce::String& message, int entry, const juce::String& deviceName);
    /** Appends text entry 12, the device name, text entry 15 and a line feed. */
    static void XappendNotMapped(juce::String& message, const juce::String& deviceName);

    /** The save step: the common header of that type, the element (writeElement) and the footer
        into target through safe saving, owner-only; a failed save leaves the target as it was and no
        temporary file. Logs the prefix followed by ": Error creating temp file", ": Error writing
        header", elementFailure (": Error writing panel XML"), ": Error writing footer" or ": Error
        copying temp file". */
    static bool XsaveDeviceFile(const juce::File& target, const char* logPrefix, DormekXMLType type,
                                const std::function<bool(juce::FileOutputStream*)>& writeElement,
                                const char* elementFailure = ": Error writing panel XML");
    /** Reads the whole file into bytes when it holds at most limit bytes, then deletes it (also
        when the read fails). False for a missing, unreadable or larger file. */
    static bool XreadBackAndDelete(const juce::File& file, juce::MemoryBlock& bytes,
                                   juce::int64 limit = (juce::int64) XXMLUtility::C_maxDocumentSize);
    /** Save step and read-back of one device file: 0 on success, 1 when the save failed, 2 when
        the file could not be read back. The file is gone afterwards in every case. */
    static int XbuildDeviceBytes(const juce::File& deviceFile, const char* logPrefix, DormekXMLType type,
                                 const std::function<bool(juce::FileOutputStream*)>& writeElement,
                                 juce::MemoryBlock& bytes);

    /** The element of a card-based panel model: "\n<" and the tag, the card-based body
        (attributes, pages, points, card), "\n</" tag ">"; false at the first failed write. */
    static bool XwriteElement(XKaltorBaseDevice& model, const juce::String& tag, juce::FileOutputStream* stream,
                              bool first, bool second, bool third);
    /** A text attribute (opener, escaped value, quote); nothing for the empty text. */
    static bool XwriteTextAttribute(juce::FileOutputStream* stream, const juce::String& opener, const juce::String& value);
    /** An ID list attribute (unsigned decimal, single blanks, as stored); nothing for an empty list. */
    static bool XwriteIDListAttribute(juce::FileOutputStream* stream, const juce::String& opener,
                                      const juce::Array<DormekObjectID>& ids);
    /** An ID list value: every token of the blank-separated list read as its leading integer (an
        empty token as 0), duplicates kept; none for the empty text. */
    static juce::Array<DormekObjectID> XreadIDList(const juce::String& value);

    /** Steps of a push from the new configuration to its hashed panel buffer: the model's element
        (XupdateXML with the flags) in a document of that type through the device file of the
        mapped ID and the name part. A save that got as far as the read-back leaves the model
        saved. False, with saveFailureEntry (save) or 68 (read-back) appended and no
        configuration, on failure. */
    static bool XbuildPanelConfig(XKaltorBaseDevice& model, const juce::String& fileName, const char* logPrefix,
                                  DormekXMLType type, bool first, bool second, bool third, int saveFailureEntry,
                                  juce::ReferenceCountedObjectPtr<XBrivantaPanelConfig>& config, juce::String& message);
    /** The configuration's panel buffer replaced by bytes, then hashed. */
    static void XsetPanelBytes(XBrivantaPanelConfig& config, const juce::MemoryBlock& bytes);
    /** The generic protocols the widgets of the model's pages name, as the configuration's library
        (through the generic-protocol file of the mapped ID). */
    static void XaddGenericProtocols(XKaltorBaseDevice& model, const std::function<bool(XBaseObject*)>& isPage,
                                     XBrivantaPanelConfig& config);

    /** Empties the configuration's generic-protocol buffer; with protocols, writes their library
        (header, each known definition in list order, footer) to file, reads it back into the
        buffer and deletes the file. A file that cannot be written leaves the buffer empty. */
    static void XfillGenericProtocols(XBrivantaPanelConfig& config, const juce::File& file,
                                      const juce::Array<DormekObjectID>& protocols);
    /** The library of the protocols (header, each known definition in list order, footer) written
        to file through safe saving (owner-only), read back whole into bytes and the file deleted
        unless keepFile; false, with bytes empty, when it could not be written or read. With
        keepFile a folder of that name is left alone (false), and a file that was written stays. */
    static bool XbuildGenericProtocolLibrary(const juce::File& file, const juce::Array<DormekObjectID>& protocols,
                                             juce::MemoryBlock& bytes, bool keepFile = false);
    /** The distinct IDs in first-seen order. */
    static juce::Array<DormekObjectID> XdistinctIDs(const juce::Array<DormekObjectID>& ids);
    /** The distinct IDs as unsigned decimal numbers joined by single blanks. */
    static juce::String XdriverListText(const juce::Array<DormekObjectID>& ids);
    /** Calls visit on every widget directly on every page of the children that isPage accepts. */
    static void XforEachWidget(const juce::Array<XBaseObject*>& children,
                               const std::function<bool(XBaseObject*)>& isPage,
                               const std::function<void(XControlBaseComponent&)>& visit);

    /** Queues the command through queue with the ready status 3 set beforehand on the device and
        (with its action message when it changes) on the proxy, so that 3 can never replace an
        outcome the worker reports; when queuing fails both get their earlier values back. */
    static bool XhandOver(XPhysicalDevice& device, XDeviceProxy& proxy, const std::function<bool()>& queue);

    /** The device name in the bound device's proxy record; empty without proxy or record. */
    static juce::String XboundDeviceName(XPhysicalDevice* device);
    /** Sets online when the device is online (its proxy's flag, else its own copy); never clears. */
    static void XmarkOnline(XPhysicalDevice* device, bool& online);

    /** XcompilePanel on every control-panel page of children in child order that isPage accepts
        (all pages when null); false at the first page that fails. */
    static bool XcompilePages(const juce::Array<XBaseObject*>& children, XDeviceIDMap& deviceIDs,
                              XControlIDMap& controlIDs, XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes,
                              DormekResultStatus& status, juce::String& detail,
                              const std::function<bool(XBaseObject*)>& isPage = nullptr);

    /** A page of that object ID made by the factory with the device as parent, filled from the
        embedded resource the definition's CHILD names and added; null (nothing added) when any of
        that fails. */
    static XBaseObject* XcreateDefaultPageFromResource(XKaltorBaseDevice& device, DormekObjectID pageID,
                                                       const XKaltorDeviceDefinition* definition);
    /** The same for any device model (owner and into are the model's object and container sides)
        and a resource name; an empty name fails. */
    static XBaseObject* XcreateDefaultPageFromResource(XBaseObject& owner, XBaseContainer& into, DormekObjectID pageID,
                                                       const juce::String& resource);
    /** A new page of class Page (object ID pageID, no view) named "Page 1", added to device. */
    template <class Page, class Device>
    static Page* XaddNamedPage(Device& device, DormekObjectID pageID)
    {
        auto* page = new Page();
        page->objectID = pageID;
        page->parent = &device;
        page->XobjectInitialize();
        page->guiObjectID = XBaseObject::C_noObjectID;
        page->XsetName(XBaseDevice::C_deviceDefaultScreenName);
        device.XaddChild(page);
        return page;
    }
    /** A new editor of that object ID on document, parented to owner, without a view; null when
        the factory has no such class. */
    static XBaseObject* XcreateEditor(DormekObjectID editorID, XBaseObject* owner, XBaseObject* document);
    /** One editor per page of display order 0, 1, ... up to the first order no child carries;
        children of that order that isPage refuses get none. */
    static void XcreateEditorsByDisplayOrder(const juce::Array<XBaseObject*>& children, DormekObjectID editorID,
                                             XBaseObject* owner, const std::function<bool(XBaseObject*)>& isPage,
                                             juce::Array<XBaseObject*>& editors);
};
