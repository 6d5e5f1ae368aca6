#pragma once
// The editor of the design project: one page on which the device models of the installation and
// the equipment boxes of the system diagram are placed, dragged from the device-model and
// system-component libraries of the object library tree or pasted. A dropped device model with
// configurable option-card slots opens the option-card choice for the new device at once. The rest
// (selection, moves, clipboard, keys, undo, the title block) is the document editor's. Listens to
// the project's changes while it lives; owned by its host; message thread only.

#include "gui/editor/XDocumentEditor.h"

class XDeviceCardConfigScreen;
class XKaltorBaseDevice;

class XProjectEditor : public XDocumentEditor
{
public:
    /** The dialog ID the option-card choice is shown with, and the other dialog ID whose result
        also refreshes the side panels and the property sheet. */
    static constexpr int C_cardConfigDialogID = 2;
    static constexpr int C_otherDeviceDialogID = 3;
    /** Height of the option-card screen without any group. */
    static constexpr int C_emptyScreenHeight = 45;

    /** The title block on; a change listener of the project when the container is one. */
    explicit XProjectEditor(XBaseContainer* project);
    /** Leaves the project's change listeners. */
    ~XProjectEditor() override;

    /** A card-based device's points rebuilt from its definition and, when it holds no documents,
        its default children made; a system component's points rebuilt; then the page rule and the
        project takes it. False (logged) without a component or a project. */
    bool XdropOrPasteComponentToContainer(XSizableComponent* component) override;
    /** While editing with drag and drop on: a device model, a system component or dragged points. */
    bool isInterestedInDragSource(const SourceDetails& details) override;
    /** Places a dropped device model or system component; a device model with configurable slots
        then opens the option-card choice. Dropped points change nothing. */
    void itemDropped(const SourceDetails& details) override;
    /** Leaves the result listeners; the option-card choice refreshes the property sheet, the
        document data repaints. */
    void XmodalDialogResultCallback(int dialogID, int result) override;

    /** Binds the screen to the device and lays out its groups from the device's definition, then
        shows the device's choices; the screen's height follows the groups shown. */
    static void XprepareCardConfigScreen(XDeviceCardConfigScreen& screen, XKaltorBaseDevice& device);
    /** Registers for the result, prepares the single option-card dialog for the device and shows
        it with dialog ID 2. */
    void XopenCardConfigDialog(XKaltorBaseDevice& device);

private:
    JUCE_DECLARE_NON_COPYABLE(XProjectEditor)
};
