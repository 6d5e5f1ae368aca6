#include "app/PokanaBaseScreen.h"
#include "gui/view/XGUIPicture.h"

PokanaBaseScreen::PokanaBaseScreen()
{
    pictures[2] = XGUIPicture::XdecodeResource("Alert_png");
    pictures[3] = XGUIPicture::XdecodeResource("Refresh_png");
    pictures[4] = XGUIPicture::XdecodeResource("PokanaHelp_png");
}

PokanaBaseScreen::~PokanaBaseScreen() = default;

void PokanaBaseScreen::xrepositionScreenElement(int height, int reserved, int& below)
{
    juce::ignoreUnused(height, reserved, below);
}

void PokanaBaseScreen::buttonClicked(juce::Button* button)
{
    juce::ignoreUnused(button);
}

int PokanaBaseScreen::xlayoutScreenHeight(int height, int reserved, int rows, int moreRows, int fixedHeight,
                                          int& below)
{
    const int n = juce::jmax(1, rows + moreRows);
    const int space = height - reserved;
    const int g = (space - fixedHeight - 65 * n - 20) / (4 * n);
    if (g < 7)
    {
        topMargin = 10;
        rowGap = 7;
        groupGap = 15;
        below = reserved + 10;
        return 87 * n + 20;
    }
    int o = 0;
    if (g >= 15)
    {
        rowGap = 15;
        groupGap = 30;
        o = (space - fixedHeight - 110 * n) / 2;
    }
    else
    {
        rowGap = g;
        groupGap = 2 * g;
        o = (n * (-65 - 3 * g) + space - (fixedHeight * g) / 7) / 2;
    }
    topMargin = (int) (0.8 * o);
    below = (int) (reserved + 1.2 * o);
    return (int) (space - 1.2 * o);
}

void PokanaBaseScreen::XaddScreenListener(XDialogScreenListener* listener)
{
    if (listener != nullptr)
        screenListeners.addIfNotAlreadyThere(listener);
}

void PokanaBaseScreen::xreportAction(DormekDialogScreenAction action)
{
    for (int i = screenListeners.size(); --i >= 0;)
    {
        screenListeners.getUnchecked(i)->XdialogScreenActionHandler(action);
        i = juce::jmin(i, screenListeners.size());
    }
}
