#pragma once
// Types into the text box of a message box while its modal loop runs, as a user would.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "model/component/XMessageBox.h"
#include "tests/support/XTestWindow.h"

/** While a text box runs its modal loop: once the box shows, notes its title and its field's mask
    character and moves the pointer onto the field, off the spot and back, until the field has seen
    it (again every half second: a busy display can take a while, and a pointer already standing
    there makes no motion). Then it clicks (again when the field has not taken the keyboard focus a
    second later) and runs the xdotool commands one after the other (a "type" takes the rest of its
    command as text). Nothing waits inside the timer: each step starts xdotool and looks again on a
    later tick. A box still open well after the typing ended is closed (forced is then set), so a
    lost key cannot hang the test. */
class XBoxTyper : public juce::Timer
{
public:
    explicit XBoxTyper(std::vector<juce::StringArray> commands) : steps(std::move(commands)) { startTimer(20); }
    ~XBoxTyper() override { stopTimer(); }

    void timerCallback() override
    {
        auto* box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        if (++ticks > 750 && box != nullptr)
        {
            stopTimer();
            forced = true;
            box->exitModalState(0);
            return;
        }
        if (box == nullptr || !box->isShowing() || box->getPeer() == nullptr)
            return;
        auto* field = box->getTextEditor(XMessageBox::C_inputFieldName);
        if (field == nullptr || (typing != nullptr && typing->isRunning()))
            return;
        if (!clicked)
        {
            title = box->getName();
            mask = field->getPasswordCharacter();
            if (field->isMouseOver(true))
            {
                clicked = true;
                typing = XstartXdotool({ "click", "1" });
            }
            else if (pointing++ % 25 == 0)
            {
                const auto at = field->getScreenBounds().getCentre();
                typing = XstartXdotool({ "mousemove", juce::String(at.x + 1), juce::String(at.y + 1),
                                         "mousemove", juce::String(at.x), juce::String(at.y) });
            }
        }
        else if (next < steps.size() && (next > 0 || field->hasKeyboardFocus(true)))
        {
            ticks = 0;
            typing = XstartXdotool(steps[next++]);
        }
        else if (next == 0 && ++unfocused % 50 == 0)
            clicked = false; // the click was lost: point and click again
    }

    std::vector<juce::StringArray> steps;
    size_t next = 0;
    std::unique_ptr<juce::ChildProcess> typing;
    bool clicked = false;
    int pointing = 0;
    int unfocused = 0;
    int ticks = 0;
    bool forced = false;
    juce::String title;
    juce::juce_wchar mask = 0;
};
