// The device IP-mapping dialog outside a window: the groups and heights by description count, the
// address check with its warning, values typed into the working copy, and what Ok and Cancel
// leave in the caller's parameters.
#include <gtest/gtest.h>
#include "gui/dialog/XConsoleDeviceIPMappingDialog.h"
#include "ids/XGenericParameterIDDescription.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"

namespace
{
// The dialog and its screen are references to shared objects, so state left by one test is still
// there in the next. A test therefore calls XsetupDialog before it looks at anything. Only the
// listener, the descriptions and the parameters are built anew for each test.
struct XConsoleDeviceIPMappingDialogTest : ::testing::Test
{
    void SetUp() override
    {
        dialog.XaddDialogButtonListener(&results);
        // Descriptions and parameters pair up by index: "Unit" goes with the byte 3, "Password"
        // with the text "secret" and "Prefix" with the byte block. The order here must match the
        // order of the XaddDeviceAttr calls below.
        const std::pair<int, const char*> declared[] = { { 2, "Unit" }, { 12, "Password" }, { 1, "Prefix" } };
        for (const auto& [type, name] : declared)
        {
            // The object belongs to owned; descriptions holds the bare pointer, which is the kind
            // of list XsetupDialog takes.
            auto* d = owned.add(new XGenericParameterIDDescription());
            d->dataType = type;
            d->name = name;
            descriptions.add(d);
        }
        parameters.XaddDeviceAttr((unsigned char) 3);
        parameters.XaddDeviceAttr(juce::String("secret"));
        // A block of one byte, which its editor shows as the hexadecimal text "a5".
        const unsigned char prefix[] = { 0xa5 };
        parameters.XaddDeviceAttr(prefix, 1);
    }
    // The listener is a member and ends with the test, while the dialog is merely referenced here.
    // Without this the dialog would keep a pointer to a destroyed listener.
    void TearDown() override { dialog.XremoveDialogButtonListener(&results); }

    /** Types text into the editor and commits it as Return does. */
    void Xcommit(juce::TextEditor& editor, const juce::String& text)
    {
        // The false suppresses the text change notification, so the handler call below is the one
        // thing that commits the text. It is called directly because no window delivers key
        // presses here.
        editor.setText(text, false);
        screen.textEditorReturnKeyPressed(editor);
    }

    XRecordingMessageBoxPresenter boxes;
    // Must stay above screen: members are initialised in declaration order, and the next line
    // dereferences C_genericScreen, which needs the dialog to exist.
    XConsoleDeviceIPMappingDialog& dialog = XdialogInstance<XConsoleDeviceIPMappingDialog>();
    XConsoleDeviceIPMappingScreen& screen = *XConsoleDeviceIPMappingDialog::C_genericScreen;
    XDialogResults results;
    juce::OwnedArray<XGenericParameterIDDescription> owned;
    juce::Array<XGenericParameterIDDescription*> descriptions;
    XDeviceGenericParameterID parameters;
    juce::String address = "192.168.1.20";
};
} // namespace

TEST_F(XConsoleDeviceIPMappingDialogTest, TheParameterGroupFollowsTheDescriptions)
{
    juce::Array<XGenericParameterIDDescription*> none;
    // A null list and an empty one must give the same layout. The cast is there because nullptr
    // and &none have no common type for the loop to deduce.
    for (auto* list : { (juce::Array<XGenericParameterIDDescription*>*) nullptr, &none })
    {
        dialog.XsetupDialog(address, &parameters, list);
        EXPECT_EQ(screen.getHeight(), 65);
        EXPECT_FALSE(screen.parameterGroupShown);
        EXPECT_EQ(XConsoleDeviceIPMappingDialog::XgetDialogHeight(list == nullptr ? 0 : list->size()), 130);
    }
    dialog.XsetupDialog(address, &parameters, &descriptions);
    EXPECT_TRUE(screen.parameterGroupShown);
    // The group's part of the height is measured from its own top, so this checks the room three
    // descriptions take whatever lies above them.
    EXPECT_EQ(screen.getHeight() - XConsoleDeviceIPMappingScreen::C_parameterGroupTop, 105);
    EXPECT_EQ(XConsoleDeviceIPMappingDialog::XgetDialogHeight(3), 255);
    EXPECT_EQ(screen.addressEditor.getText(), "192.168.1.20");
    EXPECT_EQ(screen.rows.XgetValueEditor(0).getText(), "3");
    EXPECT_EQ(screen.rows.XgetValueEditor(1).getText(), "secret");
    EXPECT_EQ(screen.rows.XgetValueEditor(2).getText(), "a5");
    // The rows start at 95 and are 25 apart, so the third, index 2, lies at 145.
    EXPECT_EQ(screen.rows.XgetValueEditor(2).getY(), 95 + 2 * 25);
}

TEST_F(XConsoleDeviceIPMappingDialogTest, OnlyADottedAddressOtherThanZeroIsTaken)
{
    dialog.XsetupDialog(address, &parameters, &descriptions);
    // One input for each way to fail: a part above 255, three parts instead of four, the zero
    // address, and a text without numbers. After each the editor is back at the address given to
    // the setup.
    for (const char* refused : { "192.168.1.300", "10.0.0", "0.0.0.0", "ten" })
    {
        Xcommit(screen.addressEditor, refused);
        EXPECT_EQ(screen.addressEditor.getText(), "192.168.1.20") << refused;
    }
    // One box for each refused text. The setup and the restoring of the editor raise none.
    ASSERT_EQ(boxes.boxes.size(), 4u);
    for (const auto& box : boxes.boxes)
    {
        EXPECT_EQ(box.message, "Invalid IP address format. Please retry.");
        EXPECT_EQ(box.title, "Warning Detected.");
    }
    Xcommit(screen.addressEditor, ""); // an empty text keeps the address
    EXPECT_EQ(screen.controlIP, "192.168.1.20");
    Xcommit(screen.addressEditor, "10.0.0.5");
    EXPECT_EQ(screen.controlIP, "10.0.0.5");
    screen.addressEditor.setText("10.9.9.9", false);
    screen.textEditorEscapeKeyPressed(screen.addressEditor);
    EXPECT_EQ(screen.addressEditor.getText(), "10.0.0.5");
    EXPECT_EQ(boxes.boxes.size(), 4u);
}

TEST_F(XConsoleDeviceIPMappingDialogTest, OkCopiesTheWorkingCopyBackAndCancelLeavesTheParameters)
{
    dialog.XsetupDialog(address, &parameters, &descriptions);
    // The value is a single byte, so 300 wraps to 300 - 256 = 44, and the editor shows the stored
    // value after the commit.
    Xcommit(screen.rows.XgetValueEditor(0), "300");
    Xcommit(screen.rows.XgetValueEditor(1), "open sesame");
    EXPECT_EQ(screen.rows.XgetValueEditor(0).getText(), "44");
    dialog.buttonClicked(&dialog.buttons.cancelButton);
    EXPECT_EQ(parameters.deviceAttr.XgetValueText(0), "3");
    EXPECT_EQ(parameters.deviceAttr.XgetValueText(1), "secret");

    dialog.XsetupDialog(address, &parameters, &descriptions);
    EXPECT_EQ(screen.rows.XgetValueEditor(0).getText(), "3"); // the working copy starts again
    Xcommit(screen.rows.XgetValueEditor(1), "open sesame");
    dialog.buttonClicked(&dialog.buttons.okButton);
    // The edited value has reached the caller's parameters, and the byte block nobody touched
    // comes through the copy unchanged.
    EXPECT_EQ(parameters.deviceAttr.XgetValueText(1), "open sesame");
    EXPECT_EQ(parameters.deviceAttr.XgetValueText(2), "a5");

    // Without parameters Ok copies nothing and still ends with 0.
    dialog.XsetupDialog(address, nullptr, &descriptions);
    dialog.buttonClicked(&dialog.buttons.okButton);
    // One entry for each button click above. In this dialog Cancel ends with 1 and Ok with 0, the
    // reverse of the document data dialog.
    EXPECT_EQ(results.results, juce::Array<int>({ 1, 0, 0 }));
}

// A plain TEST, because the fixture's references would dangle once the dialog is deleted and its
// TearDown would still use them. The instance is fetched first so that there is one to destroy and
// the null checks prove something.
TEST(XConsoleDeviceIPMappingDialog, ADestroyedDialogClearsItsPointers)
{
    XinitializeDialogLook();
    XConsoleDeviceIPMappingDialog::XgetInstance();
    XConsoleDeviceIPMappingDialog::XdeleteInstance();
    EXPECT_EQ(XConsoleDeviceIPMappingDialog::C_Singleton, nullptr);
    EXPECT_EQ(XConsoleDeviceIPMappingDialog::C_genericScreen, nullptr);
    EXPECT_EQ(XConsoleDeviceIPMappingDialog::C_genericScroll, nullptr);
}
