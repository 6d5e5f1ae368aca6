// The control dialogs of other makers' devices outside a window: the 3rd-party control
// configuration name with its checks, limits and module requests; the native control-string
// groups; and the generic-protocol binding with its protocol, messages, range and key rows.
#include <gtest/gtest.h>
#include <map>
#include "gui/dialog/XConsole3rdPartyControlConfigDialog.h"
#include "gui/dialog/XConsoleGenericControlDialog.h"
#include "gui/dialog/XConsoleNativeControlStringDialog.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/container/XProjectMember.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestPaths.h"

namespace
{
/** The device above a DSP module: keeps the names it is asked to set, and a count. */
struct XNameKeepingDevice : XComponent, XProjectMember
{
    // Uniqueness is case-sensitive and covers every kept name whatever its key, so the asking
    // control's own stored name counts as used too. The first argument plays no part.
    bool XpropagateParentCheck3rdPartyControlConfigNameRequest(unsigned short, juce::String& name) override
    {
        for (const auto& [key, kept] : names)
            if (kept == name)
                return false;
        return true;
    }
    // A plain number set by the test, not the size of names, so a full device can be imitated
    // without storing a hundred names.
    int XgetProject3rdPartyCount() override { return count; }
    // Creating and renaming are the same request here: operator[] adds the key or overwrites its
    // name, so one key never holds two names.
    bool XpropagateParentSet3rdPartyControlConfigRequest(int key, unsigned short, unsigned short, juce::String& name) override
    {
        names[key] = name;
        return true;
    }
    // erase gives the number of entries removed, so a key that was never set answers false.
    bool XpropagateParentRemove3rdPartyControlConfigRequest(int key, unsigned short, unsigned short) override
    {
        return names.erase(key) == 1;
    }
    std::map<int, juce::String> names;
    int count = 0;
};

struct XDesignModule : XDSPModuleComponent
{
    XDesignModule() { XobjectInitialize(); }
};

// Joins the singleton dialog to a widget whose parameter belongs to a DSP module, with the device
// above that module. What the dialog stores is read back from device.names, its refusals from
// boxes and its answers to the caller from results.
struct XConsole3rdPartyControlConfigDialogTest : ::testing::Test
{
    void SetUp() override
    {
        dialog.XaddDialogButtonListener(&results);
        // Name requests climb from the module to its parent; without this link none would reach
        // the device.
        module.parent = &device;
        widget = control_test::makeWidget();
        widget->dataMode = DORMEK_DATA_OFFLINE;
        // The identity is filled while the fixture still owns it. bind then takes the unique_ptr
        // and hands back a plain pointer, which the tests use to change the bound parameter
        // without owning it.
        auto id = std::make_unique<XDSPDormekParameterID>();
        id->XsetModuleDefinitionName("Gain");
        id->XsetDSPParamID(6);
        id->dspType = DORMEK_DSP_TYPE_BRIVANTA;
        parameter = control_test::bind(*widget, std::move(id));
        widget->xattachOfflineDSPModule(&module);
    }
    // The order matters: the widget goes while its module and the dialog still exist, and the
    // listener is taken off before the dialog is deleted. The dialog and screen members refer to
    // deleted objects after the last call.
    void TearDown() override
    {
        widget.reset();
        dialog.XremoveDialogButtonListener(&results);
        XConsole3rdPartyControlConfigDialog::XdeleteInstance();
    }
    /** Types the text as the user does: the field tells its listener of the change. */
    void Xtype(const juce::String& typed)
    {
        // With false, setText sends no change message, so the direct call below runs the listener
        // exactly once and at once, with no message loop.
        screen.nameField.setText(typed, false);
        screen.textEditorTextChanged(screen.nameField);
    }
    void Xok(const juce::String& typed)
    {
        Xtype(typed);
        dialog.buttonClicked(&dialog.buttons.okButton);
    }

    XRecordingMessageBoxPresenter boxes;
    // Members are initialised in declaration order: the dialog must exist before the next member
    // dereferences the static screen pointer.
    XConsole3rdPartyControlConfigDialog& dialog = XdialogInstance<XConsole3rdPartyControlConfigDialog>();
    XConsole3rdPartyControlConfigScreen& screen = *XConsole3rdPartyControlConfigDialog::C_3rdPartyScreen;
    XDialogResults results;
    // Declared before the module, and so destroyed after it, because the module's parent points
    // here.
    XNameKeepingDevice device;
    XDesignModule module;
    std::unique_ptr<XControlBaseComponent> widget;
    XDSPDormekParameterID* parameter = nullptr;
};
} // namespace

TEST_F(XConsole3rdPartyControlConfigDialogTest, NamesAreCheckedAsTheyAreTyped)
{
    XConsole3rdPartyControlConfigDialog::XsetupDialog(widget.get());
    EXPECT_EQ(screen.getHeight(), 325);
    EXPECT_EQ(screen.valueFields[0].getText(), "None"); // no definition
    EXPECT_EQ(screen.valueFields[1].getText(), "Read Only");
    EXPECT_EQ(screen.valueFields[6].getText(), "Yes");
    EXPECT_FALSE(screen.valueFields[2].isEnabled());

    // The limit is inclusive: 32 characters pass silently, while the 33rd brings a box and empties
    // the whole field instead of cutting the name to length.
    Xtype(juce::String::repeatedString("n", 32));
    EXPECT_TRUE(boxes.boxes.empty());
    Xtype(juce::String::repeatedString("n", 33));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "3rd party control string name can only be max 32 characters long. Please "
                                      "re-enter a shorter name.");
    EXPECT_EQ(screen.nameField.getText(), "");

    // A space, = and a quotation mark come in one text, and the box count goes from 1 to 2: one
    // change gives one box, however many characters are refused.
    Xtype("a b=\"c");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].message, "Name not valid. Cannot contain invalid char : =\" ");
    EXPECT_EQ(boxes.boxes[1].title, "Warning Detected.");
    EXPECT_EQ(screen.nameField.getText(), "");
}

TEST_F(XConsole3rdPartyControlConfigDialogTest, CreateRenameAndRemoveGoThroughTheModule)
{
    XConsole3rdPartyControlConfigDialog::XsetupDialog(widget.get());
    dialog.buttonClicked(&dialog.buttons.okButton); // both empty: nothing
    EXPECT_TRUE(results.results.isEmpty());
    Xok("Lobby");
    // The device files names under the key generated from the bound parameter, so the same key
    // finds the entry after the create, the rename and the removal.
    const int key = parameter->XgenerateParamKey();
    EXPECT_EQ(device.names[key], "Lobby");
    // Ok compares the field with loadedName, so it has to follow each save; otherwise the repeated
    // name below would be sent again.
    EXPECT_EQ(screen.loadedName, "Lobby");
    Xok("Lobby"); // unchanged: nothing
    Xok("Hall");
    EXPECT_EQ(device.names[key], "Hall");
    // An emptied field over a loaded name asks for removal. With nothing loaded, as at the start
    // of this test, the same empty field does nothing.
    Xok("");
    EXPECT_EQ(device.names.count(key), 0u);
    // Five presses of Ok give three results: the create, the rename and the removal. The empty and
    // the unchanged press report nothing, so the caller never hears of a change that did not
    // happen.
    EXPECT_EQ(results.results, juce::Array<int>({ 1, 1, 1 }));
    dialog.buttonClicked(&dialog.buttons.cancelButton);
    EXPECT_EQ(results.results.getLast(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(XConsole3rdPartyControlConfigDialogTest, TheDeviceLimitAppliesToNewNamesOnly)
{
    XConsole3rdPartyControlConfigDialog::XsetupDialog(widget.get());
    // Set after the dialog was loaded, yet it still counts: the number is asked for at Ok, not
    // remembered from the setup. With 100 already there, a new name would be the 101st.
    device.count = 100; // a Brivanta-family device holds at most 100
    Xok("Lobby");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].message.endsWith("has reached its maximum of : 100"));
    EXPECT_EQ(screen.nameField.getText(), "");
    EXPECT_TRUE(results.results.isEmpty());

    // The type is changed on the bound parameter without another setup, so the limit follows the
    // dspType found at Ok. The count is still 100, now well below 1000.
    parameter->dspType = DORMEK_DSP_TYPE_KALTOR; // others hold 1000
    Xok("Lobby");
    EXPECT_EQ(results.results, juce::Array<int>({ 1 }));
    // The count now equals the higher limit, which would stop a new name. Lobby is already loaded,
    // so Hall replaces it and adds nothing to the device.
    device.count = 1000;
    Xok("Hall"); // a rename is not counted
    EXPECT_EQ(results.results, juce::Array<int>({ 1, 1 }));
}

TEST_F(XConsole3rdPartyControlConfigDialogTest, ReturnOnAUsedNameIsRefusedAndOnANewOneActsAsOk)
{
    // The name sits under a key of the test's own choosing, as if another control had taken it;
    // the check looks at names only.
    device.names[12345] = "Taken";
    XConsole3rdPartyControlConfigDialog::XsetupDialog(widget.get());
    Xtype("Taken");
    screen.textEditorReturnKeyPressed(screen.nameField);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "Name already used. Please select a different name.");
    EXPECT_EQ(screen.nameField.getText(), "");
    Xtype("Fresh");
    screen.textEditorReturnKeyPressed(screen.nameField);
    EXPECT_EQ(results.results, juce::Array<int>({ 1 }));
    EXPECT_EQ(device.names[parameter->XgenerateParamKey()], "Fresh");
}

TEST(XConsoleNativeControlStringDialog, TheGroupsFollowThePeriodicBroadcastFlag)
{
    XinitializeDialogLook();
    auto* dialog = XConsoleNativeControlStringDialog::XgetInstance();
    auto& screen = *XConsoleNativeControlStringDialog::C_nativeScreen;
    auto widget = control_test::makeWidget();
    // A periodic broadcast leaves only the read group, which moves up into the place of the write
    // group. Each group takes 90 pixels below a fixed 90: one group gives 180, two give 270 and
    // none gives 90.
    widget->periodicBroadcast = true;
    XConsoleNativeControlStringDialog::XsetupDialog(widget.get());
    EXPECT_FALSE(screen.showWrite);
    EXPECT_TRUE(screen.showRead);
    EXPECT_EQ(screen.readGroupTop, 90);
    EXPECT_EQ(screen.getHeight(), 180);
    EXPECT_EQ(screen.writeField.getParentComponent(), nullptr);

    widget->periodicBroadcast = false;
    // The same dialog is set up again without being deleted, so the setup has to put back the
    // write field that the previous one took off the screen.
    XConsoleNativeControlStringDialog::XsetupDialog(widget.get());
    EXPECT_EQ(screen.writeGroupTop, 90);
    EXPECT_EQ(screen.readGroupTop, 180);
    EXPECT_EQ(screen.getHeight(), 270);
    EXPECT_EQ(screen.writeField.getParentComponent(), &screen);
    EXPECT_FALSE(screen.writeField.isEnabled());
    EXPECT_TRUE(screen.readField.isMultiLine());
    EXPECT_EQ(screen.readField.getBounds(), juce::Rectangle<int>(75, 200, 435, 40));

    // A null widget is accepted and leaves the screen without either group.
    XConsoleNativeControlStringDialog::XsetupDialog(nullptr);
    EXPECT_EQ(screen.getHeight(), 90);
    XDialogResults results;
    dialog->XaddDialogButtonListener(&results);
    dialog->buttonClicked(&dialog->okButton);
    EXPECT_EQ(results.results, juce::Array<int>({ 1 }));
    // The dialog is deleted while results is still in scope, so it never holds a listener that is
    // gone.
    XConsoleNativeControlStringDialog::XdeleteInstance();
}

namespace
{
/** A generic protocol read from the fixture, in the library under ID 2000001 while the test runs. */
struct XConsoleGenericControlDialogTest : ::testing::Test
{
    // A failed ASSERT leaves this method early and skips the test body, but TearDown still runs.
    // That is why the pointers start as null and added is set only once the library has accepted
    // the definition.
    void SetUp() override
    {
        auto* definition = new XGenericProtocolDefinition();
        definition->definitionID = 2000001;
        definition->name = "TEST-PROJECTOR";
        // The derived class has a description of its own, the parsed protocol, which hides the
        // text of the base class. The cast reaches that text, which the protocol list shows as
        // "Projector".
        static_cast<XObjectDefinition*>(definition)->description = "Projector";
        auto root = juce::parseXML(juce::File(DZ_TEST_FIXTURES).getChildFile("generic/protocol.xml"));
        ASSERT_NE(root, nullptr);
        definition->description.XloadXML(root.get());
        ASSERT_TRUE(library->xaddDefinition(definition));
        added = definition;
        XConsoleGenericControlDialog::XdeleteInstance(); // the protocol list is made with the dialog
        dialog = &XdialogInstance<XConsoleGenericControlDialog>();
        screen = XConsoleGenericControlDialog::C_genericScreen;
        dialog->XaddDialogButtonListener(&results);
        widget = control_test::makeWidget();
        widget->controlKind = DORMEK_CONTROL_GENERIC;
        parameter = control_test::bind(*widget, std::make_unique<XDSPGenericParameterID>());
        parameter->deviceIP = "10.0.0.9";
        parameter->dspMax = 100;
        parameter->dspMin = 0;
    }
    void TearDown() override
    {
        if (dialog != nullptr)
            dialog->XremoveDialogButtonListener(&results);
        // The dialog goes before the definition, since its protocol list was made from the
        // library. The library is shared by the whole process, so a definition left there would
        // reach later tests.
        XConsoleGenericControlDialog::XdeleteInstance();
        if (added != nullptr)
            library->xremoveDefinition(added);
    }
    void Xcommit(juce::TextEditor& editor, const juce::String& text)
    {
        editor.setText(text, false);
        screen->textEditorReturnKeyPressed(editor);
    }
    // item is an item ID, not an index: 1 stands for no protocol and 2000001 for the definition.
    // Selecting silently and calling the listener directly keeps the change synchronous.
    void Xchoose(juce::ComboBox& box, int item)
    {
        box.setSelectedId(item, juce::dontSendNotification);
        screen->comboBoxChanged(&box);
    }

    XRecordingMessageBoxPresenter boxes;
    XObjectDefinitionLibrary* library = XDefinitionLibraryManager::C_Singleton.XgetGenericProtocolLibrary();
    XGenericProtocolDefinition* added = nullptr;
    XConsoleGenericControlDialog* dialog = nullptr;
    XConsoleGenericControlScreen* screen = nullptr;
    XDialogResults results;
    std::unique_ptr<XControlBaseComponent> widget;
    XDSPGenericParameterID* parameter = nullptr;
};
} // namespace

TEST_F(XConsoleGenericControlDialogTest, RangeTextsAreRoundedAndCheckedAndEscapeRestores)
{
    dialog->XsetupDialog(widget.get(), parameter);
    EXPECT_EQ(screen->getHeight(), 360);
    // The rows build on each other: max and min are what the working copy holds after that row.
    // Halves round upwards, so 2.5 gives 3 and -2.5 gives -2. Malformed texts change nothing:
    // "1.2.3" and "2-" leave 3 in place, not 1 or 2.
    const struct
    {
        juce::TextEditor* editor;
        const char* text;
        int max, min;
    } cases[] = { { &screen->maxEditor, "2.5", 3, 0 },   { &screen->minEditor, "-2.5", 3, -2 },
                  { &screen->maxEditor, "1.2.3", 3, -2 }, { &screen->maxEditor, "2-", 3, -2 },
                  { &screen->maxEditor, "abc", 3, -2 },   { &screen->minEditor, "3", 3, 3 },
                  { &screen->maxEditor, "3", 3, 3 } };
    for (const auto& c : cases)
    {
        Xcommit(*c.editor, c.text);
        EXPECT_EQ(screen->workingCopy.dspMax, c.max) << c.text;
        EXPECT_EQ(screen->workingCopy.dspMin, c.min) << c.text;
    }
    EXPECT_TRUE(boxes.boxes.empty()); // max equal to min is accepted
    // The table ended with both limits at 3, so a max of 1 falls below the min and is refused.
    Xcommit(screen->maxEditor, "1");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "Max value cannot be smaller than the min value");
    Xcommit(screen->ipEditor, "");
    EXPECT_EQ(screen->ipEditor.getText(), "10.0.0.9");
    // The text is set but never committed, so Escape has the stored address to go back to.
    screen->ipEditor.setText("10.0.0.77", false);
    screen->textEditorEscapeKeyPressed(screen->ipEditor);
    EXPECT_EQ(screen->ipEditor.getText(), "10.0.0.9");

    dialog->buttonClicked(&dialog->buttons.cancelButton);
    EXPECT_EQ(parameter->dspMax, 100);
    EXPECT_EQ(parameter->dspMin, 0);
    // Here Cancel reports 1 and Ok reports 0, the reverse of the configuration name dialog.
    EXPECT_EQ(results.results, juce::Array<int>({ 1 }));
}

TEST_F(XConsoleGenericControlDialogTest, ProtocolChoiceResetsTheKeysButKeepsTheStoredMessages)
{
    parameter->readMsgID = 2;
    parameter->writeMsgID = 0;
    dialog->XsetupDialog(widget.get(), parameter);
    // No protocol: "None" everywhere and no rows.
    EXPECT_EQ(screen->protocolList.getSelectedId(), 1);
    EXPECT_EQ(screen->protocolList.getItemText(1), "Projector");
    EXPECT_EQ(screen->messageLists[0].getNumItems(), 1);
    EXPECT_EQ(screen->messageLists[0].getItemText(0), "None");
    EXPECT_EQ(screen->rows.XgetRowCount(), 0);

    Xchoose(screen->protocolList, 2000001);
    EXPECT_EQ(screen->workingCopy.protocol, 2000001u);
    ASSERT_EQ(screen->rows.XgetRowCount(), 2);
    EXPECT_EQ(screen->rows.XgetNameLabel(0).getText(), "Channel :");
    EXPECT_EQ(screen->rows.XgetValueEditor(0).getText(), "1"); // the protocol's default
    // Without a protocol the height is 330 + 30 = 360; the two key rows add the 50.
    EXPECT_EQ(screen->getHeight(), 330 + 50 + 30);
    EXPECT_EQ(screen->messageLists[2].getSelectedId(), 2); // the stored read message kept
    EXPECT_EQ(screen->messageLists[0].getSelectedId(), 0); // message 0: no selection
    EXPECT_EQ(screen->messageLists[0].indexOfItemId(-1), -1); // no "None" after a change
    Xcommit(screen->rows.XgetValueEditor(0), "300");
    // The key keeps the low eight bits of the number: 300 - 256 = 44.
    EXPECT_EQ(screen->rows.XgetValueEditor(0).getText(), "44");

    Xchoose(screen->protocolList, 1);
    EXPECT_EQ(screen->workingCopy.protocol, 0u);
    for (auto& box : screen->messageLists)
    {
        ASSERT_EQ(box.getNumItems(), 1);
        EXPECT_EQ(box.getItemText(0), "Unknown");
    }
    EXPECT_EQ(screen->rows.XgetRowCount(), 0);

    Xchoose(screen->protocolList, 2000001);
    Xchoose(screen->messageLists[0], 4);
    dialog->buttonClicked(&dialog->buttons.okButton);
    EXPECT_EQ(parameter->protocol, 2000001u);
    EXPECT_EQ(parameter->writeMsgID, 4u);
    // The read message was never chosen in the dialog: the stored 2 outlived the switch to no
    // protocol and back.
    EXPECT_EQ(parameter->readMsgID, 2u);
    EXPECT_EQ(widget->maxValue, 100); // the unset range came from the parameter
    EXPECT_EQ(results.results, juce::Array<int>({ 0 }));

    // Opened again on the stored protocol: its messages with "None" first, and the rows.
    dialog->XsetupDialog(widget.get(), parameter);
    EXPECT_EQ(screen->messageLists[1].getItemText(0), "None");
    EXPECT_EQ(screen->messageLists[1].getSelectedId(), -1);
    EXPECT_EQ(screen->rows.XgetRowCount(), 2);
}
