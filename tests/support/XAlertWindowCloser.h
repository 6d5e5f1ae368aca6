#pragma once
// Closes the toolkit's modal alert window from the message thread, as a user answering it would,
// for tests that run code which shows a real box and waits for it.

#include <juce_gui_basics/juce_gui_basics.h>

/** Waits on the message thread for the modal alert window, records what it shows and a picture of
    it, then presses its first button. Gives up (closing whatever is modal) after a bounded number
    of ticks. */
class XAlertWindowCloser : public juce::Timer
{
public:
    XAlertWindowCloser() { startTimer(20); }
    ~XAlertWindowCloser() override { stopTimer(); }

    void timerCallback() override
    {
        auto* box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        if (box != nullptr && box->isShowing())
        {
            stopTimer();
            title = box->getName();
            juce::TextButton* first = nullptr;
            for (auto* child : box->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*>(child))
                {
                    buttons.add(button->getButtonText());
                    first = first != nullptr ? first : button;
                }
            picture = box->createComponentSnapshot(box->getLocalBounds());
            if (first != nullptr)
                first->triggerClick();
            else
                box->exitModalState(0);
        }
        else if (++ticks > 1000)
        {
            stopTimer();
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState(0);
        }
    }

    int ticks = 0;
    juce::String title;
    juce::StringArray buttons;
    juce::Image picture;
};
