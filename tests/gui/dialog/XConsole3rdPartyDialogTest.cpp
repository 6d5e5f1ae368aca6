// The 3rd-party command dialog and its byte view outside a window: what UDP and the port hide and
// refuse, the range checks, the value lengths and positions the lists offer, the reset of a value
// position that no longer fits, end type 3 kept, what Ok and Cancel leave in the caller's
// identity, a second connection test while one runs, and the cells of the byte grid with their role colours.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "core/XSystemSetting.h"
#include "net/X3rdPartyService.h"
#include "gui/dialog/XConsole3rdPartyDialog.h"
#include "gui/dialog/XConsole3rdPartyTestDialog.h"
#include "tests/gui/dialog/XDialogTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/net/X3rdPartyTestSupport.h"

namespace
{
// Drives the 3rd-party dialog by calling its listener callbacks directly, without a window. The
// fixture loads an identity into the screen; its helpers change a control silently and then call
// the matching callback, and the tests read the working copy, the controls and the recorded
// message boxes. Edits gather in the working copy, and the tests of Ok and Cancel check what
// reaches the caller's identity. The byte grid tests call static functions and need no dialog. The
// last test runs a real connection attempt against a loopback socket and polls the screen by hand.
juce::StringArray xitemTexts(const juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add(box.getItemText(i));
    return texts;
}

// The dialog is a single shared instance, so each test deletes it in TearDown and the next one
// starts with a new one. The widget and the identity are members and outlive it, which matters
// because the dialog holds raw pointers to them.
struct XConsole3rdPartyDialogTest : ::testing::Test
{
    void SetUp() override
    {
        dialog.XaddDialogButtonListener(&results);
        X3rdPartyVolumeParameter(identity, 4001, 0);
        identity.readEnable = true;
        widget = control_test::makeWidget();
        widget->controlKind = DORMEK_CONTROL_3RD_PARTY;
    }
    void TearDown() override
    {
        // The listener is a member of this fixture, so it is taken off before the dialog is
        // deleted.
        dialog.XremoveDialogButtonListener(&results);
        XConsole3rdPartyDialog::XdeleteInstance();
    }

    void Xload(bool readAllowed = true, bool writeAllowed = true)
    {
        // The dialog and its screen are given the same widget and identity, because the tests edit
        // through the screen but press Ok and Cancel on the dialog.
        dialog.widgetModel = widget.get();
        dialog.parameterID = &identity;
        screen.XloadScreen(&identity, widget.get(), readAllowed, writeAllowed);
    }
    void Xcommit(juce::TextEditor& editor, const juce::String& text)
    {
        // With false the editor sends no change message, so the only callback that runs is the
        // return key one below. Editors that react while typing need textEditorTextChanged
        // instead.
        editor.setText(text, false);
        screen.textEditorReturnKeyPressed(editor);
    }
    void Xchoose(juce::ComboBox& box, int item)
    {
        // The number is the item's id, not its index or the stored value: id 2 of the protocol
        // list is stored as transport 1. The silent selection keeps comboBoxChanged from running
        // twice.
        box.setSelectedId(item, juce::dontSendNotification);
        screen.comboBoxChanged(&box);
    }

    XRecordingMessageBoxPresenter boxes;
    XConsole3rdPartyDialog& dialog = XdialogInstance<XConsole3rdPartyDialog>();
    // Members are initialised in declaration order, so the dialog instance above is obtained
    // before this static pointer is dereferenced.
    XConsole3rdPartyScreen& screen = *XConsole3rdPartyDialog::C_3rdPartyScreen;
    XDialogResults results;
    XDSP3rdPartyParameterID identity;
    std::unique_ptr<XControlBaseComponent> widget;
};
} // namespace

TEST_F(XConsole3rdPartyDialogTest, UDPHidesTheConnectionControlsAndTurnsReadingOff)
{
    Xload();
    EXPECT_EQ(screen.getHeight(), 965);
    EXPECT_TRUE(screen.keepConnectedToggle.isVisible());
    EXPECT_TRUE(screen.connectionTestButton.isVisible());
    EXPECT_TRUE(screen.statusLabel.isVisible());
    EXPECT_EQ(screen.statusLabel.getText(), "Press Test button to start test.");
    EXPECT_TRUE(screen.readToggle.getToggleState());
    EXPECT_TRUE(screen.testReadButton.isVisible());

    // This one choice also clears readEnable, so the read controls go off with it, while the write
    // test stays available.
    Xchoose(screen.protocolList, 2);
    EXPECT_EQ(screen.workingCopy.transport, 1);
    EXPECT_FALSE(screen.workingCopy.readEnable);
    EXPECT_FALSE(screen.keepConnectedToggle.isVisible());
    EXPECT_FALSE(screen.connectionTestButton.isVisible());
    EXPECT_FALSE(screen.statusLabel.isVisible());
    EXPECT_FALSE(screen.readToggle.getToggleState());
    EXPECT_FALSE(screen.readToggle.isEnabled());
    EXPECT_FALSE(screen.readEditor.isEnabled());
    EXPECT_FALSE(screen.replyEditor.isEnabled());
    EXPECT_FALSE(screen.testReadButton.isVisible());
    EXPECT_FALSE(screen.replyStartList.isVisible());
    EXPECT_TRUE(screen.testWriteButton.isVisible());
}

TEST_F(XConsole3rdPartyDialogTest, PortsAndRangesAreCheckedWithTheirMessages)
{
    Xload();
    // The rows build on each other: a refused text leaves the port of the row before. So 0, 65536
    // and -3 all keep 65535, the port that is accepted but hides the connection test, and the
    // button returns only with 65534.
    const struct
    {
        const char* text;
        unsigned int stored;
        bool refused, testShown;
    } ports[] = { { "65535", 65535, false, false }, { "0", 65535, true, false },     { "65536", 65535, true, false },
                  { "-3", 65535, true, false },     { "65534", 65534, false, true }, { "1", 1, false, true } };
    for (const auto& c : ports)
    {
        const auto before = boxes.boxes.size();
        Xcommit(screen.portEditor, c.text);
        EXPECT_EQ(screen.workingCopy.port, c.stored) << c.text;
        // After a refusal the editor shows the stored port again, not the rejected text.
        EXPECT_EQ(screen.portEditor.getText(), juce::String(c.stored)) << c.text;
        EXPECT_EQ(boxes.boxes.size() - before, c.refused ? 1u : 0u) << c.text;
        EXPECT_EQ(screen.connectionTestButton.isVisible(), c.testShown) << c.text;
    }
    // The last two rows raise no box, so this is still the one for -3.
    EXPECT_EQ(boxes.boxes.back().message, "Invalid TCP/UDP port: must be between 1 - 65535. Please retry.");
    EXPECT_EQ(boxes.boxes.back().title, "Warning Detected.");

    // One decimal: the texts are scaled by ten; max below min and min above max are refused.
    Xchoose(screen.decimalList, 2);
    ASSERT_EQ(screen.workingCopy.dspDecimal, 1);
    // 2.55 times 10 is 25.5, which rounds to 26 and is shown again as 2.6.
    Xcommit(screen.maxEditor, "2.55");
    EXPECT_EQ(screen.workingCopy.dspMax, 26);
    EXPECT_EQ(screen.maxEditor.getText(), "2.6");
    Xcommit(screen.minEditor, "1.2.3"); // no number: ignored
    Xcommit(screen.minEditor, "-0.5");
    EXPECT_EQ(screen.workingCopy.dspMin, -5);
    // Emptied so that indexes 0 and 1 below are the two refusals: -1 becomes -10, below the
    // minimum of -5, and 3 becomes 30, above the maximum of 26.
    boxes.boxes.clear();
    Xcommit(screen.maxEditor, "-1");
    Xcommit(screen.minEditor, "3");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].message, "Max value cannot be smaller than the min value");
    EXPECT_EQ(boxes.boxes[1].message, "Min value cannot be larger than the max value");
    EXPECT_EQ(screen.workingCopy.dspMax, 26);
    EXPECT_EQ(screen.workingCopy.dspMin, -5);
    // Four valid numbers, yet refused as an address; the earlier one stays.
    Xcommit(screen.ipEditor, "0.0.0.0");
    EXPECT_EQ(boxes.boxes.back().message, "Invalid IP address format. Please retry.");
    EXPECT_EQ(screen.workingCopy.deviceIP, "127.0.0.1");
}

TEST_F(XConsole3rdPartyDialogTest, ValueFormatsAndFramingDecideTheOfferedPositions)
{
    Xload();
    // "VOL:000" + CR: positions 1 to 8 - 1 - 3 + 1 = 5, lengths 1 to 8 - 1 - 5 + 1 = 3.
    EXPECT_EQ(xitemTexts(screen.writeStartList), juce::StringArray({ "1", "2", "3", "4", "5" }));
    EXPECT_EQ(xitemTexts(screen.writeLengthList), juce::StringArray({ "1", "2", "3" }));

    Xchoose(screen.valueFormatList, 3); // 32 bit
    // A 32 bit value has a fixed size of four bytes, so both length lists shrink to that single
    // entry.
    EXPECT_EQ(screen.workingCopy.writeValueLength, 4);
    EXPECT_EQ(screen.workingCopy.readResultValueLength, 4);
    EXPECT_EQ(xitemTexts(screen.writeLengthList), juce::StringArray({ "4" }));
    EXPECT_EQ(xitemTexts(screen.replyLengthList), juce::StringArray({ "4" }));

    // A start byte comes first: positions start at 2, and the end byte is never offered.
    Xchoose(screen.startByteList, 0x02);
    EXPECT_TRUE(screen.hasStartByte);
    EXPECT_EQ(screen.workingCopy.writeBytes.getSize(), 9u);
    // The command is now 1 + 7 + 1 = 9 bytes, so the last start for a four byte value is 9 - 1 - 4
    // + 1 = 5.
    EXPECT_EQ(xitemTexts(screen.writeStartList), juce::StringArray({ "2", "3", "4", "5" }));
    // A write command shorter than its value position resets both fields.
    screen.writeEditor.setText("VO", false); // typing takes effect at once
    screen.textEditorTextChanged(screen.writeEditor);
    EXPECT_EQ(screen.workingCopy.writeRawString, "VO");
    // With its start and end bytes "VO" makes 4 bytes, and only 3 of them lie before the end byte,
    // too few for a four byte value. Start and length are both set to -1, not just the one that no
    // longer fits.
    EXPECT_EQ(screen.workingCopy.writeValueStart, -1);
    EXPECT_EQ(screen.workingCopy.writeValueLength, -1);

    // The checksum positions also start after the start byte.
    Xchoose(screen.checkSumTypeList, 2);
    ASSERT_GT(screen.checkSumStartList.getNumItems(), 0);
    EXPECT_EQ(screen.checkSumStartList.getItemText(0), "2");
    EXPECT_TRUE(screen.checkSumStartList.isVisible());
}

TEST_F(XConsole3rdPartyDialogTest, EndTypeThreeAndFourDecimalsStayAsStored)
{
    bool changed = false;
    identity.XsetEndByteType(DORMEK_3RD_END_CR_LF, changed);
    identity.dspDecimal = 4;
    Xload();
    // Id 0 means that no item is selected, as the list has no entry for this end type. Ok must not
    // take that 0 for a choice and store it.
    EXPECT_EQ(screen.endByteList.getSelectedId(), 0);
    EXPECT_EQ(screen.decimalList.getText(), "4");
    EXPECT_EQ(screen.decimalList.getSelectedId(), 0);
    // A real edit shows that Ok did copy the working copy, so the two values checked after it were
    // kept and not just left alone.
    Xcommit(screen.descriptionEditor, "Lobby volume");
    dialog.buttonClicked(&dialog.buttons.okButton);
    EXPECT_EQ(identity.endType, DORMEK_3RD_END_CR_LF);
    EXPECT_EQ(identity.dspDecimal, 4);
    EXPECT_EQ(identity.paramDescName, "Lobby volume");
}

TEST_F(XConsole3rdPartyDialogTest, CancelLeavesTheIdentityAndOkCopiesAndFillsTheUnsetRange)
{
    // The widget takes ownership of this identity; bound is only a plain pointer to it and is
    // valid as long as the widget keeps it.
    auto* bound = control_test::bind(*widget, std::make_unique<XDSP3rdPartyParameterID>());
    X3rdPartyVolumeParameter(*bound, 4001, 0);
    bound->dspMax = 100;
    bound->dspMin = 10;
    dialog.widgetModel = widget.get();
    dialog.parameterID = bound;
    screen.XloadScreen(bound, widget.get(), true, true);
    Xcommit(screen.portEditor, "5000");
    screen.writeEditor.setText("VOL:0000", false);
    screen.textEditorTextChanged(screen.writeEditor);
    screen.workingCopy.testCommandBytes.append("x", 1); // what a test left behind
    dialog.buttonClicked(&dialog.buttons.cancelButton);
    EXPECT_EQ(bound->port, 4001u);
    EXPECT_EQ(bound->writeRawString, "VOL:000");
    EXPECT_EQ(widget->maxValue, XControlBaseComponent::C_unsetMax);

    // Loading again has to start from the identity: the port is back at 4001, not the 5000 typed
    // before Cancel.
    screen.XloadScreen(bound, widget.get(), true, true);
    EXPECT_EQ(screen.workingCopy.port, 4001u);
    Xcommit(screen.portEditor, "5000");
    dialog.buttonClicked(&dialog.buttons.okButton);
    EXPECT_EQ(bound->port, 5000u);
    // The widget's range was still unset, so Ok fills it from the identity's 100 and 10, with a
    // step of 1.
    EXPECT_EQ(widget->maxValue, 100);
    EXPECT_EQ(widget->minValue, 10);
    EXPECT_EQ(widget->stepValue, 1);
    // One result per press, in order: 1 for Cancel, then 0 for Ok.
    EXPECT_EQ(results.results, juce::Array<int>({ 1, 0 }));
}

TEST_F(XConsole3rdPartyDialogTest, TheWriteAreaOfAReadOnlyWidgetIsOffAndCovered)
{
    Xload(true, false);
    EXPECT_FALSE(screen.writeToggle.isEnabled());
    EXPECT_FALSE(screen.writeOn);
    EXPECT_FALSE(screen.testWriteButton.isVisible());
    juce::Image picture(juce::Image::RGB, screen.getWidth(), screen.getHeight(), true);
    juce::Graphics g(picture);
    // Calling paint directly draws the screen itself without its child controls, so the sampled
    // pixels show the background and its cover.
    screen.paint(g);
    // Inside the write area: background darkened by half-transparent dark grey.
    const auto covered = picture.getPixelAt(100, XConsole3rdPartyScreen::C_top3 + 250);
    // The same column 200 pixels lower lies outside the covered area and gives the plain
    // background to compare with.
    const auto open = picture.getPixelAt(100, XConsole3rdPartyScreen::C_top3 + 450);
    EXPECT_LT(covered.getRed(), open.getRed() - 40);
}

TEST(XConsole3rdPartyByteGrid, CellsSitFifteenToARowWithTheStartByteLeftOfTheFirst)
{
    using Grid = XConsole3rdPartyByteGrid;
    // "ab" with start byte 02 and end CR: 02 at 232, 61 and 62 from 262, then 0d.
    EXPECT_EQ(Grid::XgetCommandCellOrigin(0, true, 460), juce::Point<int>(232, 460));
    EXPECT_EQ(Grid::XgetCommandCellOrigin(1, true, 460), juce::Point<int>(262, 460));
    EXPECT_EQ(Grid::XgetCommandCellOrigin(2, true, 460), juce::Point<int>(292, 460));
    EXPECT_EQ(Grid::XgetCommandCellOrigin(3, true, 460), juce::Point<int>(322, 460));
    // 31 bytes without a start byte: two rows of 15 and one cell.
    EXPECT_EQ(Grid::XgetCommandCellOrigin(14, false, 0), juce::Point<int>(682, 0));
    EXPECT_EQ(Grid::XgetCommandCellOrigin(15, false, 0), juce::Point<int>(262, 30));
    EXPECT_EQ(Grid::XgetCommandCellOrigin(30, false, 0), juce::Point<int>(262, 60));
    // The start byte has its own column at 262 - 30 = 232 and takes none of the fifteen places.
    // Cell 16 is therefore number 15 after it, which opens the second row.
    EXPECT_EQ(Grid::XgetCommandCellOrigin(16, true, 0), juce::Point<int>(262, 30));
    EXPECT_EQ(Grid::XgetTestCellOrigin(15, 55), juce::Point<int>(180, 85));

    XinitializeDialogLook();
    XConsole3rdPartyByteRoles roles;
    roles.hasStartByte = roles.hasEndByte = true;
    EXPECT_EQ(Grid::XgetRoleColour(roles, 0, 4, false, 0, 0), XGUIConstant::C_3rdPartyStartByteColour);
    EXPECT_TRUE(Grid::XgetRoleColour(roles, 1, 4, false, 0, 0).isTransparent());
    // The last of the four cells is the end byte, which shares the start byte's colour.
    EXPECT_EQ(Grid::XgetRoleColour(roles, 3, 4, false, 0, 0), XGUIConstant::C_3rdPartyStartByteColour);
    roles.hasCheckSum = roles.varnDuskCheckSum = true; // the byte before the end byte
    EXPECT_EQ(Grid::XgetRoleColour(roles, 2, 4, false, 0, 0), XGUIConstant::C_3rdPartyCheckSumColour);
    // varnDuskCheckSum stays set, yet cell 2 comes out transparent below: it counts only while
    // hasCheckSum is on.
    roles.hasCheckSum = false;
    roles.hasValueFormat = true;
    // Positions count from 1 and the end is exclusive: 2 to 3 covers cell 1 alone, and cell 2
    // stays uncoloured.
    EXPECT_EQ(Grid::XgetRoleColour(roles, 1, 4, true, 2, 3), XGUIConstant::C_3rdPartyDataColour);
    EXPECT_TRUE(Grid::XgetRoleColour(roles, 2, 4, true, 2, 3).isTransparent());
}

TEST(XConsole3rdPartyByteGrid, TheTestGridShowsCharactersOnlyFor33To126)
{
    XinitializeDialogLook();
    // The cells start at x 180 and are 30 wide, so four of them end exactly at 300.
    juce::Image picture(juce::Image::ARGB, 300, 40, true);
    {
        // The inner block ends the Graphics object before the pixels are read.
        juce::Graphics g(picture);
        // 32 and 127 lie just outside the printable range, and '~' is 126, its upper end.
        const unsigned char bytes[] = { 32, 127, 'A', '~' };
        XConsole3rdPartyByteGrid::XpaintTestGrid(g, {}, juce::MemoryBlock(bytes, sizeof(bytes)), 0, false, 0, 0);
    }
    const auto redInUpperLine = [&](int cell) {
        int red = 0;
        // Only the top 14 rows are searched for reddish pixels, the mark of a drawn character; the
        // thresholds let softened glyph edges count too.
        for (int y = 0; y < 14; ++y)
            for (int x = 180 + 30 * cell; x < 210 + 30 * cell; ++x)
                if (auto c = picture.getPixelAt(x, y); c.getAlpha() > 0 && c.getRed() > 150 && c.getGreen() < 100)
                    ++red;
        return red;
    };
    EXPECT_EQ(redInUpperLine(0), 0);
    EXPECT_EQ(redInUpperLine(1), 0);
    EXPECT_GT(redInUpperLine(2), 0);
    EXPECT_GT(redInUpperLine(3), 0);
}

namespace
{
/** A device on loopback whose accept queue is full: a connection attempt waits until it times
    out, so a connection test stays in progress for a while and then fails. */
struct XBusyDevice
{
    XBusyDevice()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The braces zero the port, so the system picks a free one at bind; getsockname then reads
        // it back in network byte order.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener, 0);
        socklen_t length = sizeof(address);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // This connection completes without an accept call and occupies the queue, so it has to
        // stay open as long as the device is used.
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    ~XBusyDevice()
    {
        ::close(filler);
        ::close(listener);
    }
    int listener = -1, filler = -1, port = 0;
};
} // namespace

TEST_F(XConsole3rdPartyDialogTest, ASecondConnectionTestWhileOneRunsIsRefused)
{
    // The settings are set up once per process, and an earlier test may have done it already.
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    X3rdPartyService::XstartClient();
    XBusyDevice device;
    // The port has to be set before Xload, since the screen works on its own copy of the identity.
    identity.port = (unsigned int) device.port;
    Xload();
    screen.buttonClicked(&screen.connectionTestButton);
    EXPECT_EQ(screen.statusLabel.getText(), "Test in Progress ...");
    EXPECT_FALSE(screen.connectionTestButton.isEnabled());
    ASSERT_TRUE(screen.XisConnectionTestRunning());
    // The button is disabled by now, but the direct call passes that by and reaches the handler's
    // own check for a running test.
    screen.buttonClicked(&screen.connectionTestButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "Previous network test running. Please wait a while before retry.");

    // The limit of 20 seconds keeps a connection test that does not end from hanging the run.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    int before = 1;
    while (screen.XisConnectionTestRunning() && juce::Time::getMillisecondCounter() < deadline)
    {
        // The status stays "in progress" until the thread has its result (which it may have a
        // moment before the thread itself ends); the result then stays.
        screen.timerCallback();
        const int now = screen.workingCopy.connectionTestResult;
        EXPECT_TRUE(now == 1 || now == 3) << now;
        // Once the result has gone from 1, in progress, to 3, failed, a later poll must not turn
        // it back.
        EXPECT_FALSE(before == 3 && now == 1);
        before = now;
        juce::Thread::sleep(50);
    }
    // The thread can end between the last poll and the loop condition, so one more call picks up
    // the result and enables the button again.
    screen.timerCallback();
    EXPECT_EQ(screen.statusLabel.getText(), "Failed. Please check IP or port.");
    EXPECT_TRUE(screen.connectionTestButton.isEnabled());
    dialog.buttonClicked(&dialog.buttons.cancelButton);
    X3rdPartyService::XstopClient();
}
